// The Graph Analysis page of the inspector: the table's rows and cells, the compute buttons run
// the library's measures on every matrix, global efficiency is the average inverse path length,
// the confirmation before expensive measures on large graphs, and odd result shapes.
#include <QAbstractItemModelTester>
#include <QMessageBox>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

#include <cmath>
#include <memory>

#include <tarvik/tarvik.h>

#include "dialog_support.h"
#include "graph_measures.h"
#include "inspector_support.h"
#include "qtest_main.h"
#include "viewer_fixtures.h"

using namespace inspector_support;
using namespace viewer_fixtures;

namespace {

// Keys whose stored result is a table with one row per matrix and one value per node.
// "global_efficiency" is left out because its result has another shape, a single float or one row
// over the blocks; tests that need all seven measures append it.
const QStringList kPerNodeKeys{QStringLiteral("clustering_coeff"), QStringLiteral("local_efficiency"),
                               QStringLiteral("degree"), QStringLiteral("eigenvector_centrality"),
                               QStringLiteral("strength"), QStringLiteral("nodal_ge")};

// Gives the expected values for one key by calling the library directly. The last return has no
// test of its key, so a key added to kPerNodeKeys without a branch here would be compared with
// nodal global efficiency.
Eigen::ArrayXf libraryValues(const QString& key, const Eigen::MatrixXf& m)
{
    if (key == QLatin1String("clustering_coeff"))
        return tarvik::clustering_coeff(m);
    if (key == QLatin1String("local_efficiency"))
        return tarvik::local_efficiency(m);
    if (key == QLatin1String("degree"))
        return tarvik::degree(m);
    if (key == QLatin1String("eigenvector_centrality"))
        return tarvik::eigenvector_centrality(m);
    if (key == QLatin1String("strength"))
        return tarvik::strength(m);
    return tarvik::nodal_global_efficiency(m);
}

// Compares exactly, without a tolerance, because both sides should come from the same library call
// on the same input. NaN needs its own case: it is unequal to itself, yet it is the expected
// clustering coefficient of a node with a single neighbour.
bool sameFloat(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// Takes the matrix by value, so the caller's matrix keeps its diagonal and can still be used for
// comparisons with it.
Eigen::MatrixXf withoutDiagonal(Eigen::MatrixXf m)
{
    m.diagonal().setZero();
    return m;
}

// A triangle 0-1-2 with weights 1 (0-1), 0.5 (0-2) and 0.25 (1-2), whose product is a cube, and a
// pendant node 3 on node 2 with weight 0.6; 1 on the diagonal, as an estimation leaves it.
Eigen::MatrixXf triangleWithPendant()
{
    // Each weight is written at (i, j) and (j, i), which keeps the matrix symmetric. The
    // triangle's product is 1 * 0.5 * 0.25 = 0.125, whose cube root is exactly 0.5, so the
    // clustering values can be worked out by hand.
    Eigen::MatrixXf m = Eigen::MatrixXf::Identity(4, 4);
    m(0, 1) = m(1, 0) = 1.0f;
    m(0, 2) = m(2, 0) = 0.5f;
    m(1, 2) = m(2, 1) = 0.25f;
    m(2, 3) = m(3, 2) = 0.6f;
    return m;
}

// Returns the first matrix's row, for inspectors opened on a single matrix. A result that is
// absent or of another type converts to an empty table, and at(0) then throws instead of reading
// past the end.
std::vector<float> perNodeResult(ConnectivityObjectUI* inspector, const QString& key)
{
    return storedResult(inspector, key).value<MeasureValueTable>().at(0);
}

// An inspector on its own object, shown like the real one.
struct Inspected {
    // The order of the members matters: object is built from subject and owner, so both must be
    // declared before it. Members are destroyed in reverse, so subject goes last, after owner and
    // whatever it owns.
    std::unique_ptr<Subject> subject;
    QObject owner;
    ConnectivityObject* object = nullptr;
    // A QPointer, because closing the window deletes the inspector (WA_DeleteOnClose). The pointer
    // then turns null and the destructor's delete does nothing, where a plain pointer would be
    // deleted twice.
    QPointer<ConnectivityObjectUI> inspector;

    Inspected(std::unique_ptr<Subject> s, std::vector<Eigen::MatrixXf> matrices)
        : subject(std::move(s)), object(makeObject(subject.get(), std::move(matrices), &owner))
    {
        open();
    }
    explicit Inspected(std::unique_ptr<Subject> s) : subject(std::move(s)), object(estimate(subject.get(), &owner))
    {
        open();
    }
    // Shared by both constructors. A failing QVERIFY returns only from this function: the failure
    // is recorded, but the test that is constructing the object carries on.
    void open()
    {
        inspector = new ConnectivityObjectUI(object, nullptr);
        inspector->setAttribute(Qt::WA_DeleteOnClose);
        inspector->show();
        QVERIFY(QTest::qWaitForWindowExposed(inspector));
    }
    // The inspector has no parent to delete it, so it is deleted here, before the members it works
    // on are destroyed.
    ~Inspected() { delete inspector.data(); }
};

// Answers the confirmation box with `answer`, recording its texts.
// The box has no parent widget, but the window system must keep it in front of the inspector
// (its transient parent): a modal box behind a window that stays on top cannot be answered.
dialog_support::ModalDriver::Action answerConfirmation(QMessageBox::StandardButton answer, QString* title,
                                                       QString* text, QMessageBox::Icon* icon,
                                                       const QWidget* inspector)
{
    // The pointers are captured by value and written when the box appears, so the strings, the
    // icon and the inspector must outlive the driver that holds this action.
    return [=](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY2(box, "the confirmation should be a message box");
        *title = box->windowTitle();
        *text = box->text();
        *icon = box->icon();
        QVERIFY(box->parentWidget() == nullptr);
        // Read while the box is still open, but checked only after the click. A failed check
        // returns at once, and returning before the click would leave the modal box unanswered and
        // the compute call waiting on it.
        const bool inFront = box->windowHandle() && box->windowHandle()->transientParent()
            && box->windowHandle()->transientParent() == inspector->windowHandle();
        click(box->button(answer));
        QVERIFY2(inFront, "the question should be kept in front of the inspector");
    };
}

}  // namespace

// Each test opens its own Inspected, so no stored result carries over to another test. The usual
// path is to click a measure's compute button, read what the inspector stored under that key, and
// compare it with the library, graph_measures or values worked out by hand. A slot ending in _data
// supplies the rows for the slot of the same name.
class GraphFeaturesTest : public QObject {
    Q_OBJECT
private slots:
    void tableRowsHeadingsAndTooltips();
    void buttonsStartAsSpecified_data();
    void buttonsStartAsSpecified();
    void resultColumnOutsideAndInsideProtocolMode();
    void unknownKeysGiveTheMeasureCountAndAnEmptyRecord();
    void perNodeMeasuresMatchTheLibraryOnEveryBlock();
    void measuresLeaveTheDiagonalOut();
    void globalEfficiencyPerBlockIsTheAverageInversePathLength();
    void globalEfficiencyDiffersFromTheMeanWeight();
    void singleMatrixGlobalEfficiencyIsOneValueWithNothingToChart();
    void recomputingReplacesTheResultAndRefreshesTheCell();
    void expensiveMeasuresAskFromFiftyOneNodes_data();
    void expensiveMeasuresAskFromFiftyOneNodes();
    void oddShapesNeverCrash_data();
    void oddShapesNeverCrash();
};

void GraphFeaturesTest::tableRowsHeadingsAndTooltips()
{
    Inspected inspected(makeSubject(regionNames(4)), {randomConnectivity(4, 1)});
    GraphFeaturesModel* model = featuresModel(inspected.inspector);
    // Checks the model's consistency on construction and again whenever the model signals a
    // change, and reports a violation as a failure of this test.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    // Eleven rows are four group headings (0, 3, 5 and 8) and seven measures.
    QCOMPARE(model->rowCount(), 11);
    QCOMPARE(model->columnCount(), 5);
    const QStringList headers{"Type", "Name", "Description", "", "Result"};
    for (int c = 0; c < 5; ++c)
        QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), headers[c]);
    QVERIFY(!model->headerData(0, Qt::Vertical).isValid());
    // The type column is hidden in the view only; the model still returns the type for measure
    // rows, as checked further down.
    QVERIFY(featuresView(inspected.inspector)->isColumnHidden(0));

    const std::vector<std::pair<int, QString>> groups{
        {0, "Segragation"}, {3, "Integration"}, {5, "Centrality"}, {8, "Nodal Features"}};
    for (const auto& [row, heading] : groups) {
        QCOMPARE(model->data(model->index(row, 1)).toString(), heading);
        QCOMPARE(model->data(model->index(row, 1), Qt::ToolTipRole).toString(), heading);
        QCOMPARE(model->data(model->index(row, 1), Qt::FontRole).value<QFont>().weight(), 75);
        QVERIFY(!model->data(model->index(row, 0)).isValid());
        // A heading stretches over columns 1 to 4, which is everything except the hidden column 0,
        // so a heading row has no place for a compute button.
        QCOMPARE(featuresView(inspected.inspector)->columnSpan(row, 1), 4);
        QVERIFY(!rowButton(inspected.inspector, row, 3));
    }

    struct Row {
        int row;
        const char* type;
        const char* name;
        const char* key;
    };
    // The row numbers skip 0, 3, 5 and 8, where the headings stand. A measure added or moved in
    // the model shifts these numbers and those in the list of groups.
    const Row rows[] = {{1, "Segragation", "Clustering coefficient", "clustering_coeff"},
                        {2, "Segragation", "Local efficiency", "local_efficiency"},
                        {4, "Integration", "Global efficiency", "global_efficiency"},
                        {6, "Centrality", "Degree", "degree"},
                        {7, "Centrality", "Eigenvector centrality", "eigenvector_centrality"},
                        {9, "Nodal Features", "Strength", "strength"},
                        {10, "Nodal Features", "Nodal Global Efficiency", "nodal_ge"}};
    for (const Row& r : rows) {
        QCOMPARE(model->data(model->index(r.row, 0)).toString(), QString(r.type));
        QCOMPARE(model->data(model->index(r.row, 1)).toString(), QString(r.name));
        const GraphFeatureModelMeasure measure = model->measureByName(r.key);
        QCOMPARE(model->data(model->index(r.row, 2)).toString(), measure.description);
        QCOMPARE(model->data(model->index(r.row, 2), Qt::ToolTipRole).toString(), measure.description);
        QCOMPARE(model->data(model->index(r.row, 2), Qt::WhatsThisRole).toString(), measure.description);
        QPushButton* compute = rowButton(inspected.inspector, r.row, 3);
        QVERIFY2(compute, r.key);
        // The button carries its key and row as dynamic properties. A missing "row" property would
        // read as 0, which is a heading row and not in this list, so it cannot pass unnoticed.
        QCOMPARE(compute->property("measure").toString(), QString(r.key));
        QCOMPARE(compute->property("row").toInt(), r.row);
    }
    // The loop compared the cells only with the model's own record, which would also pass if the
    // record were altered. These two descriptions are therefore compared with literal text.
    QCOMPARE(model->measureByName("clustering_coeff").description,
             QString::fromUtf8("The clustering coefficient of a node is the probability that the neighors of this "
                               "node are also connected to each other. It is considered to be a measure of the "
                               "local connectivity or \u201Ccliqueness\u201D of a graph."));
    QCOMPARE(model->measureByName("nodal_ge").description,
             QString("The average of the inverse shortest path length from a node to all the other in the graph."));
}

void GraphFeaturesTest::buttonsStartAsSpecified_data()
{
    QTest::addColumn<bool>("useProto");
    QTest::newRow("whole run") << false;
    QTest::newRow("protocol") << true;
}

void GraphFeaturesTest::buttonsStartAsSpecified()
{
    QFETCH(bool, useProto);
    Inspected inspected(makeSubject(regionNames(4), restTaskRest(), useProto),
                        {randomConnectivity(4, 1), randomConnectivity(4, 2), randomConnectivity(4, 3)});
    for (const QString& key : kPerNodeKeys + QStringList{"global_efficiency"}) {
        QPushButton* compute = computeButton(inspected.inspector, key);
        QVERIFY(compute && compute->isEnabled() && compute->isFlat());
        QCOMPARE(compute->text(), QString("compute"));
        QPushButton* inspect = inspectButton(inspected.inspector, key);
        // Outside protocol mode the row of global efficiency has no inspect button at all, so the
        // checks below would dereference null; its value appears in the Result column instead.
        if (key == QLatin1String("global_efficiency") && !useProto) {
            QVERIFY(!inspect);
            continue;
        }
        // Nothing has been computed yet, so there is nothing to inspect: the button exists but
        // stays disabled until its measure has a result to chart.
        QVERIFY(inspect && !inspect->isEnabled() && inspect->isFlat());
        QCOMPARE(inspect->text(), QString("inspect"));
        QCOMPARE(inspect->property("measure").toString(), key);
    }
}

void GraphFeaturesTest::resultColumnOutsideAndInsideProtocolMode()
{
    for (bool useProto : {false, true}) {
        // A single matrix is used in both modes, so the two passes differ only in the protocol
        // flag and any difference in the Result cell comes from that flag.
        Inspected inspected(makeSubject(regionNames(4), restTaskRest(), useProto), {randomConnectivity(4, 5)});
        GraphFeaturesModel* model = featuresModel(inspected.inspector);
        const QModelIndex result = model->index(measureRow(inspected.inspector, "global_efficiency"), 4);
        // Before any computation the cell reads 0 outside protocol mode and is empty inside it. In
        // protocol mode it stays empty after the computation too, even though the value is stored.
        if (useProto)
            QVERIFY(!model->data(result).isValid());
        else
            QCOMPARE(model->data(result), QVariant(0.0f));

        click(computeButton(inspected.inspector, "global_efficiency"));
        const float expected = graph_measures::globalEfficiency(inspected.object->connectivityMatrix().front());
        if (useProto)
            QVERIFY(!model->data(result).isValid());
        else
            QCOMPARE(model->data(result).toFloat(), expected);

        // A per-node table is kept but never shown.
        click(computeButton(inspected.inspector, "degree"));
        // The stored result is checked first, so that the empty cell below means "kept but not
        // shown" and not "never computed".
        QVERIFY(storedResult(inspected.inspector, "degree").canConvert<MeasureValueTable>());
        QVERIFY(!model->data(model->index(measureRow(inspected.inspector, "degree"), 4)).isValid());
    }
}

void GraphFeaturesTest::unknownKeysGiveTheMeasureCountAndAnEmptyRecord()
{
    Inspected inspected(makeSubject(regionNames(2)), {randomConnectivity(2, 1)});
    GraphFeaturesModel* model = featuresModel(inspected.inspector);
    // "Degree" is the name shown in the table, not the key "degree", so it counts as unknown.
    // Unknown names give 7, one past the last valid index, and callers must check for it before
    // using the index.
    QCOMPARE(model->measureIndexByName("Degree"), 7);
    QCOMPARE(model->measureIndexByName(""), 7);
    const GraphFeatureModelMeasure none = model->measureByName("closeness");
    QVERIFY(none.type.isEmpty() && none.name.isEmpty() && none.description.isEmpty() && none.key.isEmpty());
    QVERIFY(!none.showResult);

    // Every key has its own index, the same on every call.
    QSet<int> indexes;
    for (const QString& key : kPerNodeKeys + QStringList{"global_efficiency"}) {
        const int index = model->measureIndexByName(key);
        QVERIFY(index >= 0 && index < 7);
        QCOMPARE(model->measureIndexByName(key), index);
        indexes.insert(index);
    }
    // Seven different indexes, each from 0 to 6, mean that every index is taken exactly once and
    // none is shared by two keys.
    QCOMPARE(indexes.size(), 7);
}

void GraphFeaturesTest::perNodeMeasuresMatchTheLibraryOnEveryBlock()
{
    Inspected inspected(SampleWorkspace::instance().loadSubject(0, true));
    const std::vector<Eigen::MatrixXf> matrices = inspected.object->connectivityMatrix();
    QCOMPARE(int(matrices.size()), 12);

    for (const QString& key : kPerNodeKeys) {
        click(computeButton(inspected.inspector, key));
        const MeasureValueTable table = storedResult(inspected.inspector, key).value<MeasureValueTable>();
        // The outer size is the number of matrices and the inner size the number of nodes:
        // table[k][i] belongs to node i of block k.
        QCOMPARE(table.size(), matrices.size());
        for (std::size_t k = 0; k < matrices.size(); ++k) {
            // The inspector clears the diagonal before it measures, so the expected values must be
            // computed on a cleared copy. The comparison below is exact, and using matrices[k] as
            // it is could change degree and strength.
            const Eigen::ArrayXf expected = libraryValues(key, withoutDiagonal(matrices[k]));
            QCOMPARE(int(table[k].size()), int(expected.size()));
            for (int i = 0; i < expected.size(); ++i)
                QVERIFY2(sameFloat(table[k][std::size_t(i)], expected(i)),
                         qPrintable(QString("%1, block %2, node %3").arg(key).arg(k).arg(i)));
        }
        QPushButton* inspect = inspectButton(inspected.inspector, key);
        QVERIFY2(inspect, qPrintable(key));
        QVERIFY(inspect->isEnabled());
        // The expected title comes from the same table of measures that describes the key, so this
        // checks the link between the two; the literal check after the loop pins the text for one
        // key.
        QCOMPARE(inspect->property("win_title").toString(), graph_measures::find(key)->title);
    }
    QPushButton* nodalInspect = inspectButton(inspected.inspector, "nodal_ge");
    QVERIFY(nodalInspect);
    QCOMPARE(nodalInspect->property("win_title").toString(), QString("Nodal Global Efficiency"));
}

void GraphFeaturesTest::measuresLeaveTheDiagonalOut()
{
    // The ones on the diagonal make the test sensitive: if they were counted, every weight sum
    // would grow by 1, for instance from 1.5 to 2.5 for node 0.
    const Eigen::MatrixXf unitDiagonal = triangleWithPendant();
    Inspected inspected(makeSubject(regionNames(4)), {unitDiagonal});
    ConnectivityObjectUI* inspector = inspected.inspector;
    for (const QString& key : kPerNodeKeys + QStringList{"global_efficiency"})
        click(computeButton(inspector, key));

    // By hand: neighbours, weight sums, and the weighted clustering coefficient
    // 2 * (1 * 0.5 * 0.25)^(1/3) / (k (k - 1)) of the triangle's nodes; the pendant node has no
    // pair of neighbours (0 / 0).
    const std::vector<float> degree = perNodeResult(inspector, "degree");
    // Node 2 has three neighbours (0, 1 and 3), and the pendant node 3 has only node 2.
    QCOMPARE(degree, (std::vector<float>{2, 2, 3, 1}));
    const std::vector<float> strength = perNodeResult(inspector, "strength");
    // Row sums without the diagonal: 1 + 0.5, 1 + 0.25, 0.5 + 0.25 + 0.6, and 0.6.
    const float strengths[] = {1.5f, 1.25f, 1.35f, 0.6f};
    const std::vector<float> clustering = perNodeResult(inspector, "clustering_coeff");
    // Nodes 0 and 1 have k = 2, giving 2 * 0.5 / (2 * 1) = 0.5. Node 2 has k = 3, giving 2 * 0.5 /
    // (3 * 2) = 1/6. There is no entry for node 3, which is why the loop stops comparing at i < 3
    // and NaN is checked separately.
    const float coefficients[] = {0.5f, 0.5f, 1.0f / 6.0f};
    for (int i = 0; i < 4; ++i) {
        QVERIFY2(std::abs(strength[i] - strengths[i]) < 1e-6f, qPrintable(QString::number(i)));
        if (i < 3)
            QVERIFY2(std::abs(clustering[i] - coefficients[i]) < 1e-6f, qPrintable(QString::number(clustering[i])));
    }
    QVERIFY(std::isnan(clustering[3]));

    // Every value is the library's on the matrix without its diagonal.
    const Eigen::MatrixXf zeroDiagonal = withoutDiagonal(unitDiagonal);
    for (const QString& key : kPerNodeKeys) {
        const Eigen::ArrayXf expected = libraryValues(key, zeroDiagonal);
        const std::vector<float> values = perNodeResult(inspector, key);
        QCOMPARE(int(values.size()), 4);
        for (int i = 0; i < 4; ++i)
            QVERIFY2(sameFloat(values[i], expected(i)), qPrintable(QString("%1, node %2").arg(key).arg(i)));
    }

    // Path lengths and the leading eigenvector do not depend on the diagonal.
    QCOMPARE(storedResult(inspector, "global_efficiency").toFloat(), graph_measures::globalEfficiency(unitDiagonal));
    const std::vector<float> nodal = perNodeResult(inspector, "nodal_ge");
    const std::vector<float> centrality = perNodeResult(inspector, "eigenvector_centrality");
    const Eigen::ArrayXf nodalWithDiagonal = tarvik::nodal_global_efficiency(unitDiagonal);
    // Adding 1 along the whole diagonal raises every eigenvalue by 1 and leaves the eigenvectors
    // as they are. The numerical results may still differ slightly, hence the tolerance in the
    // loop instead of an exact comparison.
    const Eigen::ArrayXf centralityWithDiagonal = tarvik::eigenvector_centrality(unitDiagonal);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(nodal[i], nodalWithDiagonal(i));
        QVERIFY2(std::abs(centrality[i] - centralityWithDiagonal(i)) < 1e-5f, qPrintable(QString::number(i)));
    }
}

void GraphFeaturesTest::globalEfficiencyPerBlockIsTheAverageInversePathLength()
{
    Inspected inspected(SampleWorkspace::instance().loadSubject(0, true));
    const std::vector<Eigen::MatrixXf> matrices = inspected.object->connectivityMatrix();
    click(computeButton(inspected.inspector, "global_efficiency"));

    const MeasureValueTable table = storedResult(inspected.inspector, "global_efficiency").value<MeasureValueTable>();
    // The table lies the other way round from a per-node result: one row holding one value per
    // block, not one row per block.
    QCOMPARE(table.size(), std::size_t(1));
    QCOMPARE(table[0].size(), matrices.size());
    for (std::size_t k = 0; k < matrices.size(); ++k) {
        // The mean of the nodal global efficiencies.
        const float nodalMean = tarvik::nodal_global_efficiency(matrices[k]).mean();
        // The two averages may add their terms in a different order, so they are compared within a
        // tolerance.
        QVERIFY2(std::abs(table[0][k] - nodalMean) < 1e-5f, qPrintable(QString::number(k)));
    }
    QPushButton* inspect = inspectButton(inspected.inspector, "global_efficiency");
    QVERIFY(inspect);
    QVERIFY(inspect->isEnabled());
    QCOMPARE(inspect->property("win_title").toString(), QString("Global Efficiency"));
}

void GraphFeaturesTest::globalEfficiencyDiffersFromTheMeanWeight()
{
    // A path 0 - 1 - 2 with weights 1 and 0.5: path lengths 1, 2 and 3, so the efficiency is
    // (1 + 1/2 + 1/3) / 3, while the mean weight over ordered pairs is (1 + 0.5) / 3.
    Eigen::MatrixXf path = Eigen::MatrixXf::Zero(3, 3);
    // The length of an edge is the inverse of its weight: 1 / 1 = 1 and 1 / 0.5 = 2. Nodes 0 and 2
    // are joined only through node 1, at length 3.
    path(0, 1) = path(1, 0) = 1.0f;
    path(1, 2) = path(2, 1) = 0.5f;
    const float efficiency = graph_measures::globalEfficiency(path);
    QVERIFY(std::abs(efficiency - (1.0f + 0.5f + 1.0f / 3.0f) / 3.0f) < 1e-6f);
    QVERIFY(std::abs(efficiency - tarvik::nodal_global_efficiency(path).mean()) < 1e-6f);
    // The efficiency is 1.8333 / 3 = 0.6111 and the mean weight 0.5, so the gap of 0.1111 only
    // just clears the bound. Other weights in the path would need a new bound.
    QVERIFY(std::abs(tarvik::global_efficiency(path) - efficiency) > 0.1f);

    // Unreachable pairs count 0; one node or none has no pairs.
    Eigen::MatrixXf split = Eigen::MatrixXf::Zero(4, 4);
    // One edge among four nodes: two of the 12 ordered pairs are connected, each with an inverse
    // length of 0.5, so the result is 1 / 12. Leaving unreachable pairs out of the count would
    // give 0.5.
    split(0, 1) = split(1, 0) = 0.5f;
    QVERIFY(std::abs(graph_measures::globalEfficiency(split) - 2 * 0.5f / 12) < 1e-6f);
    QVERIFY(std::isnan(graph_measures::globalEfficiency(Eigen::MatrixXf::Zero(1, 1))));
    QVERIFY(std::isnan(graph_measures::globalEfficiency(Eigen::MatrixXf())));

    Inspected inspected(makeSubject(regionNames(3)), {path});
    click(computeButton(inspected.inspector, "global_efficiency"));
    QCOMPARE(storedResult(inspected.inspector, "global_efficiency").toFloat(), efficiency);
}

void GraphFeaturesTest::singleMatrixGlobalEfficiencyIsOneValueWithNothingToChart()
{
    // A one-block protocol in protocol mode: the row has an inspect button, which stays disabled.
    Inspected inspected(makeSubject(regionNames(4), {{"Task", 1, 30}}, true), {randomConnectivity(4, 9)});
    click(computeButton(inspected.inspector, "global_efficiency"));
    const QVariant result = storedResult(inspected.inspector, "global_efficiency");
    // With one matrix the result is a plain float and not a table with one entry, so code that
    // reads it must handle both types.
    QCOMPARE(result.userType(), int(QMetaType::Float));
    QPushButton* inspect = inspectButton(inspected.inspector, "global_efficiency");
    QVERIFY(inspect);
    QVERIFY(!inspect->isEnabled());
}

void GraphFeaturesTest::recomputingReplacesTheResultAndRefreshesTheCell()
{
    Inspected inspected(makeSubject(regionNames(4)), {randomConnectivity(4, 3)});
    GraphFeaturesModel* model = featuresModel(inspected.inspector);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Created after the inspector has opened, so signals sent while it was being set up are not
    // counted.
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    const int row = measureRow(inspected.inspector, "global_efficiency");

    click(computeButton(inspected.inspector, "global_efficiency"));
    click(computeButton(inspected.inspector, "global_efficiency"));
    // One signal per computation, the second included. Its two corners are the same index, so only
    // the Result cell is refreshed and the rest of the table is left alone.
    QCOMPARE(changed.count(), 2);
    for (const QList<QVariant>& signal : changed) {
        QCOMPARE(signal[0].toModelIndex(), model->index(row, 4));
        QCOMPARE(signal[1].toModelIndex(), model->index(row, 4));
    }
    QCOMPARE(model->rowCount(), 11);

    click(computeButton(inspected.inspector, "strength"));
    click(computeButton(inspected.inspector, "strength"));
    // The single matrix gives one row. If the second computation were appended to the first, the
    // table would have two.
    QCOMPARE(storedResult(inspected.inspector, "strength").value<MeasureValueTable>().size(), std::size_t(1));
}

void GraphFeaturesTest::expensiveMeasuresAskFromFiftyOneNodes_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("nodes");
    QTest::addColumn<int>("answer");  // 0: no question expected
    QTest::addColumn<bool>("computed");
    // The rows sit on both sides of the limit: 50 nodes pass without a question and 51 ask.
    // Degree, clustering and global efficiency are run at 51 to show that they never ask at a size
    // where the other three do.
    QTest::newRow("eigenvector centrality, 51, yes") << "eigenvector_centrality" << 51 << int(QMessageBox::Yes) << true;
    QTest::newRow("eigenvector centrality, 51, no") << "eigenvector_centrality" << 51 << int(QMessageBox::No) << false;
    QTest::newRow("nodal global efficiency, 51, no") << "nodal_ge" << 51 << int(QMessageBox::No) << false;
    QTest::newRow("local efficiency, 51, no") << "local_efficiency" << 51 << int(QMessageBox::No) << false;
    QTest::newRow("local efficiency, 50") << "local_efficiency" << 50 << 0 << true;
    QTest::newRow("nodal global efficiency, 50") << "nodal_ge" << 50 << 0 << true;
    QTest::newRow("degree, 51") << "degree" << 51 << 0 << true;
    QTest::newRow("clustering, 51") << "clustering_coeff" << 51 << 0 << true;
    QTest::newRow("global efficiency, 51") << "global_efficiency" << 51 << 0 << true;
}

void GraphFeaturesTest::expensiveMeasuresAskFromFiftyOneNodes()
{
    QFETCH(QString, key);
    QFETCH(int, nodes);
    QFETCH(int, answer);
    QFETCH(bool, computed);
    // Two matrices in protocol mode make global efficiency a table as well. With one matrix its
    // inspect button would stay disabled after a computation, and the last check would not hold
    // for that row.
    Inspected inspected(makeSubject(regionNames(nodes), restTaskRest(), true),
                        {randomConnectivity(nodes, 11), randomConnectivity(nodes, 12)});

    QString title, text;
    // Starts at a value other than the expected NoIcon, so the comparison can pass only if the box
    // was really seen and its icon recorded.
    QMessageBox::Icon icon = QMessageBox::Warning;
    {
        // The driver must exist before the click, because a modal box keeps the click from
        // returning until it is answered. It is also set up when no question is expected: an
        // unexpected box is then answered with Yes and shows up in the count, instead of hanging
        // the test.
        dialog_support::ModalDriver driver(
            answerConfirmation(answer ? QMessageBox::StandardButton(answer) : QMessageBox::Yes, &title, &text, &icon,
                               inspected.inspector));
        click(computeButton(inspected.inspector, key));
        // The count is 1 although there are two matrices: the question is asked once per
        // computation, not once per matrix.
        QCOMPARE(driver.handled(), answer ? 1 : 0);
    }
    if (answer) {
        QCOMPARE(title, QString("Caution."));
        QCOMPARE(text, QString("The matrix is too big and the computation might take too long. Continue?"));
        QCOMPARE(icon, QMessageBox::NoIcon);
    }
    // Answering No must leave no trace: no result is stored and the inspect button stays disabled.
    QCOMPARE(storedResult(inspected.inspector, key).isValid(), computed);
    QPushButton* inspect = inspectButton(inspected.inspector, key);
    QVERIFY(inspect);
    QCOMPARE(inspect->isEnabled(), computed);
}

void GraphFeaturesTest::oddShapesNeverCrash_data()
{
    QTest::addColumn<int>("shape");
    QTest::newRow("no matrices") << 0;
    QTest::newRow("0 x 0 matrices") << 1;
    QTest::newRow("a 1 x 1 matrix") << 2;
    QTest::newRow("NaN weights") << 3;
}

void GraphFeaturesTest::oddShapesNeverCrash()
{
    QFETCH(int, shape);
    // Shape 0 matches none of the branches below, so the vector stays empty and the inspector
    // opens on an object without matrices.
    std::vector<Eigen::MatrixXf> matrices;
    if (shape == 1)
        matrices = {Eigen::MatrixXf(), Eigen::MatrixXf()};
    if (shape == 2)
        matrices = {Eigen::MatrixXf::Constant(1, 1, 0.5f)};
    if (shape == 3) {
        Eigen::MatrixXf nan = randomConnectivity(4, 2);
        nan(0, 1) = nan(1, 0) = std::numeric_limits<float>::quiet_NaN();
        matrices = {nan, nan};
    }
    // The subject always has four regions, so for the 0 x 0 and 1 x 1 shapes the region names
    // outnumber the nodes, and nothing may index the values by region.
    Inspected inspected(makeSubject(regionNames(4), restTaskRest(), true), matrices);

    for (const QString& key : kPerNodeKeys + QStringList{"global_efficiency"}) {
        click(computeButton(inspected.inspector, key));
        const QVariant result = storedResult(inspected.inspector, key);
        // Not crashing is not enough: every measure must also store a valid result, even when
        // there was no matrix to measure.
        QVERIFY2(result.isValid(), qPrintable(key));
    }
    const MeasureValueTable degree = storedResult(inspected.inspector, "degree").value<MeasureValueTable>();
    QCOMPARE(degree.size(), matrices.size());
    // Indexing both rows relies on the size check above, which returns from the test on a
    // mismatch. A 0 x 0 matrix still gets its own row, an empty one, so row numbers keep matching
    // block numbers.
    if (shape == 1)
        QVERIFY(degree[0].empty() && degree[1].empty());
}

PLEXARA_QTEST_MAIN(GraphFeaturesTest)
#include "test_graph_features.moc"
