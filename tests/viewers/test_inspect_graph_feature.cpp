// Charting stored graph measures from the inspector, on results of the real estimation: one line
// per block for every per-node measure, the global efficiency over a Rest/Task/Rest protocol
// with every block visible, the block colours the matrix browser uses, results whose subject's
// protocol flag or protocol changed after the estimation, and hand-made results with more
// matrices than blocks.
#include <QFile>
#include <QGridLayout>
#include <QPainter>
#include <QScreen>
#include <QPointer>
#include <QTemporaryDir>
#include <QTableView>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

#include "connectivity_object.h"
#include "connectivity_object_ui.h"
#include "dialog_support.h"
#include "graph_features_model.h"
#include "graph_measures.h"
#include "line_plot.h"
#include "chart_support.h"
#include "inspector_support.h"
#include "my_label.h"
#include "qtest_main.h"
#include "subject.h"
#include "timeseries_line_plot.h"
#include "view_matrix.h"
#include "viewer_fixtures.h"

using namespace QtCharts;
using namespace chart_support;
using dialog_support::realClick;
using viewer_fixtures::Block;

namespace {

// A hand-made subject estimated as the main dialog estimates it, over all of its regions.
std::unique_ptr<Subject> estimatedFixture(const std::vector<Block>& blocks, QObject* parent, ConnectivityObject** object)
{
    // The subject has the four regions that regionNames(4) names, so the seed indices 0 to 3 below
    // cover all of them. A different region count needs the seed list changed along with it.
    auto subject = viewer_fixtures::makeSubject(viewer_fixtures::regionNames(4), blocks, true);
    ConnectivityConfiguration configuration = subject->connectivityConfiguration();
    // The seeds are set on a local copy of the configuration, so the copy has to be handed back to
    // the subject before the estimation runs.
    configuration.seedVois = {0, 1, 2, 3};
    subject->setConnectivityConfiguration(configuration);
    *object = viewer_fixtures::estimate(subject.get(), parent);
    // The subject goes to the caller by ownership, the result through the out-parameter. Tests
    // keep the subject in a variable declared before the inspector, so the inspector is destroyed
    // first.
    return subject;
}

// Reads the values the inspector's table holds, so that a chart is compared with the stored
// numbers instead of a second calculation. A per-node measure has one row per block and one value
// per region in it; the global efficiency has a single row with one value per block.
MeasureValueTable storedResult(ConnectivityObjectUI* inspector, const QString& key)
{
    // The cast is unchecked: it relies on the view being given the GraphFeaturesModel itself, with
    // no proxy model in between.
    auto* model = static_cast<GraphFeaturesModel*>(
        inspector->findChild<QTableView*>(QStringLiteral("tblView_GraphFeatures"))->model());
    // QVariant::value gives a default-constructed table when the variant holds nothing of that
    // type, so an uncomputed measure shows up as a wrong size rather than as an error here.
    return model->fetchComputeResult(model->measureIndexByName(key)).value<MeasureValueTable>();
}

// Presses "compute", then "inspect", and returns the chart window the press opened.
template <typename Window>
Window* computeAndInspect(ConnectivityObjectUI* inspector, const QString& key)
{
    // The buttons are looked up by measure key. If either is missing the result is null, which the
    // calling test reports through its own QVERIFY.
    QPushButton* compute = inspector_support::computeButton(inspector, key);
    QPushButton* inspect = inspector_support::inspectButton(inspector, key);
    if (!compute || !inspect)
        return nullptr;
    // Computing comes first because the inspect button is disabled until its measure has a result.
    // Nothing waits between the two clicks, so the result must be stored by the time the first
    // click returns.
    realClick(compute);
    // Charts from earlier presses stay children of the inspector, so the new one can only be told
    // apart by comparing the children before and after the press. With one strength chart open,
    // for example, the list grows from one to two and the window absent from the first list is
    // returned.
    const QList<Window*> before = inspector->findChildren<Window*>(QString(), Qt::FindDirectChildrenOnly);
    realClick(inspect);
    for (Window* window : inspector->findChildren<Window*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!before.contains(window))
            return window;
    }
    // The press opened no window of the requested type; a chart of another class counts as none.
    return nullptr;
}

// Keeps the order of the series and any repeated names, so a comparison with a list checks which
// block each line belongs to and not just which names occur.
QStringList seriesNames(LinePlot* plot)
{
    QStringList names;
    for (QLineSeries* series : plot->series())
        names << series->name();
    return names;
}

// The texts of the legend rows' names, top to bottom.
QStringList legendNames(LinePlot* plot)
{
    // Column 1 of the legend grid holds the names. QGridLayout can count rows that hold nothing,
    // and itemAtPosition gives null for those, so a row adds a name only if it really has a label
    // there.
    auto* grid = plot->findChild<QGridLayout*>(QStringLiteral("gridLayoutAll"));
    QStringList names;
    for (int row = 0; row < grid->rowCount(); ++row)
        if (QLayoutItem* item = grid->itemAtPosition(row, 1))
            if (auto* label = qobject_cast<QLabel*>(item->widget()))
                names << label->text();
    return names;
}

// Returns an empty list when the chart has no horizontal axis or its first one is not a category
// axis, so the caller's comparison fails with a readable difference instead of a null access.
QStringList categoriesOf(QChart* chart)
{
    auto* axis = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    return axis ? axis->categories() : QStringList();
}

// Callers wait until the window is exposed before using this, since where a point lands depends on
// the laid-out plot area. A failing QVERIFY2 leaves only this helper; the calling test is marked
// failed but runs on.
void expectEveryPointDrawn(QChart* chart, QXYSeries* series)
{
    for (const QPointF& point : series->pointsVector())
        QVERIFY2(drawnInPlotArea(chart, series, point), qPrintable(QStringLiteral("point %1").arg(point.x())));
}

}  // namespace

// The tests on the sample share one estimated result. Tests that change a subject's flag or
// protocol build their own subject, so the order in which the tests run does not matter.
class InspectGraphFeatureTest : public QObject {
    Q_OBJECT

    QObject results;
    std::unique_ptr<Subject> sample;  // sample subject 0 with its block protocol, 12 blocks
    ConnectivityObject* sampleObject = nullptr;

    // The inspector is built directly and without a parent instead of through the object's show(),
    // so the returned pointer owns it and the test decides when it is destroyed, together with the
    // charts opened from it.
    std::unique_ptr<ConnectivityObjectUI> shownInspector(ConnectivityObject* object)
    {
        auto inspector = std::make_unique<ConnectivityObjectUI>(object, nullptr);
        inspector->show();
        return inspector;
    }

private slots:
    // QtTest runs this once before the first test, so the sample is estimated a single time for
    // the whole class.
    void initTestCase()
    {
        sample = viewer_fixtures::SampleWorkspace::instance().loadSubject(0, true);
        sample->numberOfVois(true);  // the dialog's estimation reads the VOI names so
        sampleObject = viewer_fixtures::estimate(sample.get(), &results);
    }

    // The global efficiency is not among the keys: it has one value per block instead of one per
    // region, and opens a TimeseriesLinePlot rather than a LinePlot.
    void everyPerNodeMeasureHasOneLinePerBlock_data()
    {
        QTest::addColumn<QString>("key");
        for (const char* key : {"clustering_coeff", "local_efficiency", "degree", "eigenvector_centrality", "strength",
                                "nodal_ge"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }

    // Runs once per key. Titles, legend and axis are compared with the measure's registered title
    // and the subject's names, then each point with the stored table.
    void everyPerNodeMeasureHasOneLinePerBlock()
    {
        QFETCH(QString, key);
        auto inspector = shownInspector(sampleObject);
        auto* plot = computeAndInspect<LinePlot>(inspector.get(), key);
        QVERIFY(plot);
        QVERIFY(plot->isVisible());
        const QString title = graph_measures::find(key)->title;
        QCOMPARE(plot->windowTitle(), QStringLiteral("subject1 - Plot: %1").arg(title));
        QCOMPARE(plot->lineChart()->title(), QStringLiteral("<b>%1</b>").arg(title));
        QCOMPARE(plot->lineChart()->axes(Qt::Vertical).value(0)->titleText(), QStringLiteral("Plot: %1").arg(title));
        // The lines keep the plain protocol names, so several of them are called "Rest". It is the
        // legend that adds the block number to tell them apart.
        QCOMPARE(seriesNames(plot), sample->protocol().onsetToName.values());
        // Twelve legend rows, none reading like another.
        const QStringList rows = legendNames(plot);
        // A set drops equal texts, so its size reaches 12 only if each of the twelve rows reads
        // differently.
        QCOMPARE(rows.size(), 12);
        QCOMPARE(QSet<QString>(rows.begin(), rows.end()).size(), 12);
        QCOMPARE(rows.front(), QStringLiteral("Rest (1)"));
        // In this chart the categories are the regions and the lines are the blocks; in the global
        // efficiency chart the blocks are the categories.
        QCOMPARE(categoriesOf(plot->lineChart()), sample->voisNames(false));

        // Twelve blocks with six regions each give 72 values. Both counts are checked before the
        // indexing that depends on them, and a drawn y is narrowed back to float because the table
        // stores floats.
        const MeasureValueTable stored = storedResult(inspector.get(), key);
        QCOMPARE(int(stored.size()), 12);
        for (int i = 0; i < 12; ++i) {
            QLineSeries* series = plot->series()[i];
            QVERIFY(series->isVisible());
            QCOMPARE(series->count(), 6);
            for (int node = 0; node < 6; ++node)
                QCOMPARE(float(series->at(node).y()), stored[std::size_t(i)][std::size_t(node)]);
        }
        // Blocks can be picked here because the result has named ones. The whole-run result in a
        // later test has this control disabled.
        QVERIFY(plot->findChild<QWidget*>(QStringLiteral("cbox_Conditions"))->isEnabled());
        // One picture is enough for the six data rows.
        if (key == QLatin1String("strength"))
            QVERIFY(plot->grab().save(viewer_fixtures::grabFolder() + QStringLiteral("/line_plot_strength.png")));
    }

    // One block name, one colour: the browser's swatch and the chart's line of each block agree.
    void blocksHaveTheSameColourInTheBrowserAndTheChart()
    {
        // The matrix browser and the chart are opened from the same inspector, so both colour the
        // blocks of the same result.
        auto inspector = shownInspector(sampleObject);
        realClick(inspector->findChild<QPushButton*>(QStringLiteral("btn_PlotConnMtx")));
        auto* browser = inspector->findChild<ViewMatrix*>();
        auto* plot = computeAndInspect<LinePlot>(inspector.get(), QStringLiteral("degree"));
        QVERIFY(browser && plot);
        QSet<QRgb> colours;
        for (MyLabel* swatch : browser->findChildren<MyLabel*>()) {
            // The swatches are the browser labels without text; labels that carry a text are
            // passed over.
            if (!swatch->text().isEmpty())
                continue;
            // The swatch's row is its block index, and the same index picks the chart's line and
            // the legend box named Colorbox0, Colorbox1 and so on.
            const int block = swatch->property("row").toInt();
            const QColor line = plot->series()[block]->color();
            // Style sheets are compared as text, so spacing and the final semicolon count. A line
            // with red 10, green 20 and blue 30 must give "background-color: rgb(10, 20, 30);" on
            // both the swatch and the legend box.
            const QString expected =
                QStringLiteral("background-color: rgb(%1, %2, %3);").arg(line.red()).arg(line.green()).arg(line.blue());
            QCOMPARE(swatch->styleSheet(), expected);
            auto* box = plot->findChild<QLabel*>(QStringLiteral("Colorbox%1").arg(block));
            QCOMPARE(box->styleSheet(), expected);
            colours.insert(line.rgb());
        }
        // This also catches a loop that found no swatch at all, since the set would then be empty.
        QCOMPARE(colours.size(), 3);  // Rest, Left hand, Right hand
    }

    // Rest, Task, Rest: three points, each at a category of its own.
    void globalEfficiencyShowsEveryBlock()
    {
        // The protocol has the name Rest twice, which is the case where two blocks could fall
        // together on one category.
        ConnectivityObject* object = nullptr;
        auto subject = estimatedFixture(viewer_fixtures::restTaskRest(), &results, &object);
        auto inspector = shownInspector(object);
        auto* plot = computeAndInspect<TimeseriesLinePlot>(inspector.get(), QStringLiteral("global_efficiency"));
        QVERIFY(plot);
        // The points are checked against the plot area further down, so the window has to be on
        // the screen first.
        QVERIFY(QTest::qWaitForWindowExposed(plot));
        QCOMPARE(plot->windowTitle(), QStringLiteral("Fixture subject - Plot: Global Efficiency"));
        QCOMPARE(plot->lineChart()->axes(Qt::Vertical).value(0)->titleText(), QStringLiteral("Plot: Global Efficiency"));
        // A category axis needs distinct labels, so a repeated name gets its block's position:
        // Rest is block 1 and block 3. Task occurs once and stays without a number.
        QCOMPARE(categoriesOf(plot->lineChart()), (QStringList{"Rest (1)", "Task", "Rest (3)"}));

        const MeasureValueTable stored = storedResult(inspector.get(), QStringLiteral("global_efficiency"));
        // One row holds the whole course: its values 0, 1 and 2 belong to the three blocks and
        // become the three points of a single line.
        QCOMPARE(int(stored.size()), 1);
        QLineSeries* series = plot->lineSeries();
        QCOMPARE(series->count(), 3);
        for (int k = 0; k < 3; ++k)
            QCOMPARE(float(series->at(k).y()), stored.front()[std::size_t(k)]);
        expectEveryPointDrawn(plot->lineChart(), series);
        QVERIFY(plot->grab().save(viewer_fixtures::grabFolder() + QStringLiteral("/global_efficiency_rest_task_rest.png")));
    }

    void globalEfficiencyOfTheSampleShowsAllTwelveBlocks()
    {
        auto inspector = shownInspector(sampleObject);
        auto* plot = computeAndInspect<TimeseriesLinePlot>(inspector.get(), QStringLiteral("global_efficiency"));
        QVERIFY(plot);
        QVERIFY(QTest::qWaitForWindowExposed(plot));
        const QStringList categories = categoriesOf(plot->lineChart());
        QCOMPARE(categories.size(), 12);
        QCOMPARE(categories.front(), QStringLiteral("Rest (1)"));
        // The number is the position among all blocks, not a count per name. The first Left hand
        // block is the second block of the run, hence 2.
        QCOMPARE(categories.at(1), QStringLiteral("Left hand (2)"));
        QCOMPARE(plot->lineSeries()->count(), 12);
        expectEveryPointDrawn(plot->lineChart(), plot->lineSeries());
        QVERIFY(plot->grab().save(viewer_fixtures::grabFolder() + QStringLiteral("/global_efficiency_sample.png")));
        // The twelve block names are shown in full at the window's first size.
        QCOMPARE(plot->size(), QSize(800, 600));
        // The check on the window size comes before this one because whether a label is shortened
        // depends on the width it gets.
        QCOMPARE(elidedCategories(plot->lineChart()), QStringList());
    }

    // Charts name the blocks the result was estimated with, whatever the subject says later; a
    // whole-run result has unnamed lines and no block actions.
    void chartsKeepTheBlocksTheResultWasEstimatedWith()
    {
        ConnectivityObject* object = nullptr;
        auto subject = estimatedFixture(viewer_fixtures::restTaskRest(), &results, &object);
        auto inspector = shownInspector(object);
        // The subject changes after the estimation and before any chart is opened. A chart that
        // read its names from the subject would now show Cue, or no blocks at all.
        subject->setUseProto(false);
        subject->setProtocol(viewer_fixtures::protocolOf({{QStringLiteral("Cue"), 5, 5, Subject::Protocol::Condition::Trigger}}));
        auto* named = computeAndInspect<LinePlot>(inspector.get(), QStringLiteral("strength"));
        QVERIFY(named);
        QCOMPARE(seriesNames(named), (QStringList{"Rest", "Task", "Rest"}));
        QCOMPARE(categoriesOf(named->lineChart()), (QStringList{"R1", "R2", "R3", "R4"}));
        auto* efficiency = computeAndInspect<TimeseriesLinePlot>(inspector.get(), QStringLiteral("global_efficiency"));
        QVERIFY(efficiency);
        QCOMPARE(categoriesOf(efficiency->lineChart()), (QStringList{"Rest (1)", "Task", "Rest (3)"}));

        // With the flag still off, the same subject now gives a whole-run result. The flag is
        // switched back on right afterwards, so a chart that asked the subject instead of the
        // result would wrongly take it for one with blocks.
        ConnectivityObject* wholeRun = viewer_fixtures::estimate(subject.get(), &results);
        subject->setUseProto(true);
        auto wholeRunInspector = shownInspector(wholeRun);
        auto* plain = computeAndInspect<LinePlot>(wholeRunInspector.get(), QStringLiteral("strength"));
        QVERIFY(plain);
        // There is one matrix and no block to name it after, so the line is named by its index,
        // which starts at 0.
        QCOMPARE(seriesNames(plain), (QStringList{"Series 0"}));
        QVERIFY(!plain->findChild<QWidget*>(QStringLiteral("cbox_Conditions"))->isEnabled());
        QVERIFY(!plain->findChild<QWidget*>(QStringLiteral("btn_Show"))->isEnabled());
        QVERIFY(!plain->findChild<QWidget*>(QStringLiteral("btn_Hide"))->isEnabled());
    }

    // A hand-made result with fewer blocks than matrices: lines and points without a block are
    // still shown, under a name of their own.
    void moreMatricesThanBlocks()
    {
        ConnectivityObject* estimated = nullptr;
        auto subject = estimatedFixture(viewer_fixtures::restTaskRest(), &results, &estimated);
        // The case rests on having three matrices. With the single Cue block set next, the
        // matrices at index 1 and 2 are left without a block.
        QCOMPARE(int(estimated->connectivityMatrix().size()), 3);
        subject->setProtocol(viewer_fixtures::protocolOf({{QStringLiteral("Cue"), 5, 5, Subject::Protocol::Condition::Trigger}}));
        // The result is made after the protocol was replaced, so it pairs the three matrices with
        // the new protocol of one block.
        ConnectivityObject* object = viewer_fixtures::makeObject(subject.get(), estimated->connectivityMatrix(), &results);
        auto inspector = shownInspector(object);

        auto* plot = computeAndInspect<LinePlot>(inspector.get(), QStringLiteral("degree"));
        QVERIFY(plot);
        // Only the first matrix has a block. The others are named by their index from 0 here, but
        // by their position from 1 on the efficiency axis below: the second matrix is "Series 1"
        // in one chart and "(2)" in the other.
        QCOMPARE(seriesNames(plot), (QStringList{"Cue", "Series 1", "Series 2"}));
        QVERIFY(!plot->series()[0]->isVisible());  // the trigger's line
        QVERIFY(plot->series()[1]->isVisible() && plot->series()[2]->isVisible());

        auto* efficiency = computeAndInspect<TimeseriesLinePlot>(inspector.get(), QStringLiteral("global_efficiency"));
        QVERIFY(efficiency);
        QVERIFY(QTest::qWaitForWindowExposed(efficiency));
        QCOMPARE(categoriesOf(efficiency->lineChart()), (QStringList{"Cue", "(2)", "(3)"}));
        // The trigger's point is among those that must be drawn, although its line starts hidden
        // in the per-node chart.
        expectEveryPointDrawn(efficiency->lineChart(), efficiency->lineSeries());
    }

    void aTriggerBlocksLineStartsHidden()
    {
        ConnectivityObject* object = nullptr;
        auto subject = estimatedFixture(viewer_fixtures::restTaskRestWithTrigger(), &results, &object);
        auto inspector = shownInspector(object);
        auto* plot = computeAndInspect<LinePlot>(inspector.get(), QStringLiteral("strength"));
        QVERIFY(plot);
        // The trigger is the fourth block, so its line has index 3. The series name is the bare
        // block name; the "Trigger: " prefix looked for below belongs to the legend.
        QCOMPARE(seriesNames(plot), (QStringList{"Rest", "Task", "Rest", "Cue"}));
        QVERIFY(!plot->series()[3]->isVisible());
        // The row is searched by its text alone, so the test does not depend on where the legend
        // places it.
        bool triggerRow = false;
        for (QLabel* label : plot->findChildren<MyLabel*>())
            triggerRow = triggerRow || label->text() == QLatin1String("Trigger: Cue");
        QVERIFY(triggerRow);
    }

    // All of the sample's regions, the empty one among them: its clustering coefficient is
    // undefined. The chart's CSV export, through its context menu into a real file, still holds
    // one value per region in region order, the undefined one written "nan".
    void theExportKeepsTheUndefinedValueOfAnEmptyRegion()
    {
        // The protocol is left out and all nine regions are asked for, which gives a single matrix
        // and therefore a single line.
        auto subject = viewer_fixtures::SampleWorkspace::instance().loadSubject(0, false, {0, 1, 2, 3, 4, 5, 6, 7, 8});
        const QStringList names = subject->voisNames(false);
        // If no name matches, find_if returns the end and the index becomes 9, which the next
        // check rejects.
        const int empty = int(std::find_if(names.begin(), names.end(),
                                           [](const QString& name) { return name.startsWith(QLatin1String("Empty-Region")); })
                              - names.begin());
        // The empty region must have a neighbour on both sides. Only then would leaving out its
        // value move later values to the wrong field: with the empty region at 4, region 5 would
        // end up in field 4.
        QVERIFY(empty > 0 && empty < 8);
        ConnectivityObject* object = viewer_fixtures::estimate(subject.get(), &results);
        auto inspector = shownInspector(object);
        auto* plot = computeAndInspect<LinePlot>(inspector.get(), QStringLiteral("clustering_coeff"));
        QVERIFY(plot);
        QVERIFY(QTest::qWaitForWindowExposed(plot));
        const std::vector<float> stored = storedResult(inspector.get(), QStringLiteral("clustering_coeff")).front();
        QCOMPARE(int(stored.size()), 9);
        // The premise of the test: without an undefined value in the stored result, the export
        // would have nothing special to keep.
        QVERIFY2(std::isnan(stored[std::size_t(empty)]), qPrintable(QString::number(double(stored[std::size_t(empty)]))));

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("clustering.csv"));
        QVERIFY2(exportChartCsv(plot->lineChartView(), file), "no menu or no save dialog came");
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QStringList fields = QString::fromLatin1(written.readAll()).split(QLatin1Char(','));
        QCOMPARE(fields.size(), 9);
        for (int region = 0; region < 9; ++region) {
            // The file holds rounded text, so values are compared with a tolerance of 1e-5, taken
            // relative to the value once it exceeds 1. A stored 0.4 may differ by 0.00001, a
            // stored 200 by 0.002.
            const float value = stored[std::size_t(region)];
            // NaN compares unequal to everything, itself included, so this field is compared as
            // text.
            if (region == empty)
                QCOMPARE(fields.at(region), QStringLiteral("nan"));
            else
                QVERIFY2(std::abs(fields.at(region).toDouble() - double(value)) <= 1e-5 * std::max(1.0, std::abs(double(value))),
                         qPrintable(QStringLiteral("region %1: %2 for %3").arg(region).arg(fields.at(region)).arg(double(value))));
        }
        // Every drawn point stands at its own region.
        for (const QPointF& point : plot->series().front()->pointsVector())
            QCOMPARE(float(point.y()), stored.at(std::size_t(point.x())));
    }

    // Charts opened one after another open clear of each other, each on the screen, as new
    // inspectors do.
    void chartsOpenClearOfTheOpenOnes()
    {
        auto inspector = shownInspector(sampleObject);
        QList<QWidget*> charts;
        for (const char* key : {"clustering_coeff", "local_efficiency", "degree", "eigenvector_centrality", "strength",
                                "nodal_ge"}) {
            LinePlot* plot = computeAndInspect<LinePlot>(inspector.get(), QString::fromLatin1(key));
            QVERIFY(plot);
            // The frame's position is only dependable once the window system has shown the window,
            // so each chart is waited for before the next one opens.
            QVERIFY(QTest::qWaitForWindowExposed(plot));
            charts << plot;
        }
        const QRect screen = charts.front()->screen()->availableGeometry();
        for (int i = 0; i < charts.size(); ++i) {
            // The frame's corner is used rather than the content's, because it includes the title
            // bar by which a window is grabbed.
            const QPoint corner = charts[i]->frameGeometry().topLeft();
            const QString where = QStringLiteral("chart %1 at %2, %3").arg(i).arg(corner.x()).arg(corner.y());
            QVERIFY2(screen.contains(corner), qPrintable(where));
            // No two at one place: the one behind keeps an edge of its title bar in view, even on
            // a screen smaller than the charts.
            for (int j = 0; j < i; ++j) {
                const QPoint apart = charts[j]->frameGeometry().topLeft() - corner;
                // The larger of the two offsets decides. Charts 0 across and 30 down apart pass;
                // charts 6 across and 8 down apart fail, although their straight distance is 10.
                QVERIFY2(std::max(std::abs(apart.x()), std::abs(apart.y())) >= 10,
                         qPrintable(where + QStringLiteral(", chart %1 too close").arg(j)));
            }
        }
        // The screen as it looks, the charts drawn in the order they opened.
        QImage desktop(screen.size(), QImage::Format_RGB32);
        // A new QImage has undefined pixels, so the background is filled before any chart is drawn
        // on it.
        desktop.fill(Qt::darkGray);
        QPainter painter(&desktop);
        for (QWidget* chart : charts)
            painter.drawPixmap(chart->geometry().topLeft() - screen.topLeft(), chart->grab());
        // The painter has to be finished before the image it draws on is saved.
        painter.end();
        QVERIFY(desktop.save(viewer_fixtures::grabFolder() + QStringLiteral("/six_charts.png")));
    }

    void eachPressOpensAWindowThatLivesWithTheInspector()
    {
        auto inspector = shownInspector(sampleObject);
        // QPointer turns null when its window is deleted, which lets the checks below tell a
        // closed chart from a destroyed one.
        QPointer<LinePlot> first = computeAndInspect<LinePlot>(inspector.get(), QStringLiteral("strength"));
        QPointer<LinePlot> second = computeAndInspect<LinePlot>(inspector.get(), QStringLiteral("strength"));
        QVERIFY(first && second && first != second);
        QCOMPARE(seriesNames(first), seriesNames(second));
        first->close();
        // Had closing the chart scheduled its deletion, it would be carried out here. The pointer
        // staying valid shows that closing only hides the chart.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first);
        QVERIFY(!first->isVisible());

        // A signal that does not come from a push button opens nothing.
        QMetaObject::invokeMethod(inspector.get(), "inspectGraphFeature", Q_ARG(bool, false));
        // The slot was called by name and not through a button's signal. The count covers the
        // closed chart too, so two means that no third one was made.
        QCOMPARE(inspector->findChildren<LinePlot*>().size(), 2);

        // Destroying the inspector takes both charts along, the hidden one as well as the visible
        // one.
        inspector.reset();
        QVERIFY(!first && !second);
    }
};

PLEXARA_QTEST_MAIN(InspectGraphFeatureTest)
#include "test_inspect_graph_feature.moc"
