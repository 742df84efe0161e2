// A result describes what it was estimated with, whatever its subject says later. The plug-in is
// loaded with dlopen into this process, which plays the host with the generated sample workspace.
// Subject 1 is estimated per protocol block; then, as a user may do, "use protocol" is unticked,
// the VOI picker opened and cancelled (Compute stays greyed), and other seeds picked.
// The result's inspector must still show its own regions and twelve blocks: chart lines, the
// circular plot's labels, blocks and spanning tree, and one exported file per block.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableView>
#include <QTemporaryDir>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QSplineSeries>
#include <QtTest>

#include <algorithm>

#include "dialog_support.h"
#include "host_core.h"
#include "plugin_library.h"
#include "sample_workspace.h"

using namespace dialog_support;
using namespace QtCharts;

namespace {

enum Column { VmrColumn = 1, VtcColumn = 2, VoiColumn = 3 };

// The circular plot's region labels carry this item type.
constexpr int kRegionLabelType = QGraphicsItem::UserType + 1;

void doubleClick(QListWidget* list, int row)
{
    const QPoint centre = list->visualItemRect(list->item(row)).center();
    realClick(list->viewport(), centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QCoreApplication::processEvents();
}

// Block names of a sample protocol in onset order.
QStringList blockNames(const standin::SampleProtocol& protocol)
{
    QMap<int, QString> byOnset;
    for (const standin::SampleCondition& condition : protocol.conditions)
        for (const auto& interval : condition.intervals)
            byOnset.insert(interval.first, condition.name);
    return byOnset.values();
}

QStringList seriesNames(const QChart* chart)
{
    QStringList names;
    for (const QAbstractSeries* series : chart->series())
        names << series->name();
    return names;
}

// The measure button of a row ("compute" in column 3, "inspect" in column 4).
QPushButton* measureButton(const QWidget* inspector, const QString& key, int column)
{
    auto* view = inspector->findChild<QTableView*>(QStringLiteral("tblView_GraphFeatures"));
    for (int row = 0; view && row < view->model()->rowCount(); ++row) {
        auto* button = qobject_cast<QPushButton*>(view->indexWidget(view->model()->index(row, column)));
        if (button && button->property("measure").toString() == key)
            return button;
    }
    return nullptr;
}

}  // namespace

class ResultRecordsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void estimatePerBlockThenChangeTheSubject();
    void chartsNameTheEstimatedBlocks();
    void circularPlotShowsTheEstimatedRegionsBlocksAndTrees();
    void exportWritesOneFilePerEstimatedBlock();

private:
    template <typename T>
    T* find(const char* name) const
    {
        return requiredChild<T>(dialog, name);
    }
    QStringList namesOf(const QVector<int>& vois) const;

    QTemporaryDir workspace;
    standin::SampleTruth truth;
    std::unique_ptr<HLZVPluginInterface> plugin;
    QPointer<QWidget> dialog;
    QPointer<QWidget> inspector;
    QVector<int> estimatedSeeds;
    QStringList estimatedBlocks;
};

void ResultRecordsTest::initTestCase()
{
    QVERIFY(workspace.isValid());
    QString error;
    QVERIFY2(standin::writeSampleWorkspace(workspace.path(), &error), qPrintable(error));
    truth = standin::readSampleTruth(workspace.path());
    QVERIFY2(truth.ok(), qPrintable(truth.error));

    standin::Host& host = standin::Host::instance();
    host.reset();
    host.setInteractive(false);
    for (const standin::SampleSubject& subject : truth.subjects)
        QVERIFY2(host.openVMR(subject.vmrPath, &error) >= 0, qPrintable(error));

    QVERIFY2(plugin_library::handle(), plugin_library::loadError().c_str());
    plugin.reset(plugin_library::createPlugin());
    QVERIFY(plugin && plugin->initPlugin() && plugin->execute());
    dialog = topLevelNamed(QStringLiteral("Plexum"));
    QVERIFY(dialog);
    find<QCheckBox>("chkBox_ShowResults")->setChecked(false);

    // Subject 1 on the block-design run, whose VTC links the block protocol.
    const standin::SampleSubject& sample = truth.subjects[0];
    find<QPushButton>("btn_AddSubject")->click();
    auto* table = find<QTableView>("tbl_Subjects");
    auto* vmr = qobject_cast<QComboBox*>(table->indexWidget(table->model()->index(0, VmrColumn)));
    QVERIFY(vmr);
    for (int i = 1; i < vmr->count(); ++i)
        if (vmr->itemText(i).endsWith(QFileInfo(sample.vmrPath).fileName()))
            vmr->setCurrentIndex(i);
    QVERIFY(pickSubjectFile(dialog, 0, VtcColumn, sample.vtcPath));
    QVERIFY(pickSubjectFile(dialog, 0, VoiColumn, sample.voiPath));

    const QString prtName = QFileInfo(sample.prtPath).fileName();
    for (const standin::SampleProtocol& protocol : truth.protocols)
        if (QFileInfo(protocol.path).fileName() == prtName)
            estimatedBlocks = blockNames(protocol);
    QCOMPARE(estimatedBlocks.size(), 12);
}

void ResultRecordsTest::cleanupTestCase()
{
    delete inspector.data();
    if (dialog)
        dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    plugin.reset();
}

QStringList ResultRecordsTest::namesOf(const QVector<int>& vois) const
{
    QStringList names;
    for (int voi : vois)
        names << truth.subjects[0].voiNames.at(voi);
    return names;
}

void ResultRecordsTest::estimatePerBlockThenChangeTheSubject()
{
    auto* profiles = find<QComboBox>("cBox_connectivityProfile");
    profiles->setCurrentIndex(profiles->findData(0));
    QVector<int> nonEmpty;
    for (int v = 0; v < truth.subjects[0].voiNames.size(); ++v)
        if (std::find(truth.subjects[0].emptyVois.begin(), truth.subjects[0].emptyVois.end(), v)
            == truth.subjects[0].emptyVois.end())
            nonEmpty << v;
    QVERIFY(nonEmpty.size() >= 8);
    estimatedSeeds = nonEmpty.mid(0, 4);
    QVERIFY(pickSeeds(dialog, estimatedSeeds));
    find<QRadioButton>("rbtn_Correlation")->click();
    find<QRadioButton>("rbtn_AbsoluteMtx")->click();
    auto* trees = find<QCheckBox>("chkBox_ComputeMST");
    if (!trees->isChecked())
        trees->click();
    find<QCheckBox>("cbox_UseProtocol")->setChecked(true);
    find<QPushButton>("btn_Compute")->click();
    QCOMPARE(find<QListWidget>("list_ConnObjs")->count(), 1);

    // The user turns to a whole-run estimation of the same subject: Compute stays greyed, since
    // the subject has its result.
    find<QCheckBox>("cbox_UseProtocol")->setChecked(false);
    QVERIFY(pickSeeds(dialog, {}));
    QVERIFY(!find<QPushButton>("btn_Compute")->isEnabled());

    // And picks other seeds, in another order.
    QVERIFY(pickSeeds(dialog, nonEmpty.mid(4, 3)));
    QCOMPARE(find<QListWidget>("list_ConnObjs")->count(), 1);

    find<QTabWidget>("tabWidget")->setCurrentWidget(find<QWidget>("tab_Graphs"));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    doubleClick(find<QListWidget>("list_ConnObjs"), 0);
    inspector = topLevelNamed(QStringLiteral("ConnectivityObjectUI"));
    QVERIFY(inspector);
    QVERIFY(QTest::qWaitForWindowExposed(inspector));
}

void ResultRecordsTest::chartsNameTheEstimatedBlocks()
{
    QVERIFY(inspector);
    QPushButton* compute = measureButton(inspector, QStringLiteral("strength"), 3);
    QPushButton* inspect = measureButton(inspector, QStringLiteral("strength"), 4);
    QVERIFY(compute && inspect);
    realClick(compute);
    QVERIFY(inspect->isEnabled());
    realClick(inspect);

    QChart* chart = nullptr;
    for (QWidget* window : inspector->findChildren<QMainWindow*>())
        if (window->objectName() == QLatin1String("LinePlot") && window->isVisible())
            if (auto* view = window->findChild<QChartView*>())
                chart = view->chart();
    QVERIFY(chart);
    QCOMPARE(seriesNames(chart), estimatedBlocks);
    for (const QAbstractSeries* series : chart->series())
        QCOMPARE(static_cast<const QXYSeries*>(series)->count(), estimatedSeeds.size());
}

void ResultRecordsTest::circularPlotShowsTheEstimatedRegionsBlocksAndTrees()
{
    QVERIFY(inspector);
    realClick(inspector->findChild<QPushButton*>(QStringLiteral("btn_CircularPlotConnMtx")));
    auto* window = inspector->findChild<QMainWindow*>(QStringLiteral("CircularPlotWindow"));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* slider = window->findChild<QSlider*>(QStringLiteral("hSlider_Conditions"));
    QVERIFY(slider && slider->isVisible());
    QCOMPARE(slider->maximum(), estimatedBlocks.size());

    // The plot is a graphics view whose scene holds one chart.
    QChart* chart = nullptr;
    for (QGraphicsView* view : window->findChildren<QGraphicsView*>())
        for (QGraphicsItem* item : view->scene() ? view->scene()->items() : QList<QGraphicsItem*>())
            if (item->isWidget() && qobject_cast<QChart*>(static_cast<QGraphicsWidget*>(item)))
                chart = static_cast<QChart*>(static_cast<QGraphicsWidget*>(item));
    QVERIFY(chart);
    const int regions = estimatedSeeds.size();
    for (int block : {1, 3}) {
        slider->setValue(block);
        QMetaObject::invokeMethod(slider, "sliderReleased");
        QCoreApplication::processEvents();

        QStringList labels;
        for (QGraphicsItem* item : chart->childItems())
            if (item->type() == kRegionLabelType)
                if (auto* label = qobject_cast<QGraphicsTextItem*>(item->toGraphicsObject()))
                    labels << label->toPlainText();
        QStringList expected = namesOf(estimatedSeeds);
        labels.sort();
        expected.sort();
        QCOMPARE(labels, expected);

        int treeEdges = 0, edges = 0;
        for (QAbstractSeries* series : chart->series())
            if (auto* edge = qobject_cast<QSplineSeries*>(series)) {
                ++edges;
                treeEdges += edge->property("mst_sig").toBool() && edge->pen().color() == QColor(Qt::red);
            }
        QVERIFY(edges >= regions - 1);
        QCOMPARE(treeEdges, regions - 1);
    }
}

void ResultRecordsTest::exportWritesOneFilePerEstimatedBlock()
{
    QVERIFY(inspector);
    QTemporaryDir out;
    {
        ModalDriver driver(chooseFile(out.filePath(QStringLiteral("blocks.csv"))));
        realClick(inspector->findChild<QPushButton*>(QStringLiteral("btn_exportConnectivityMatrix")));
        QCOMPARE(driver.handled(), 1);
    }
    QStringList expected;
    for (int k = 0; k < estimatedBlocks.size(); ++k)
        expected << QStringLiteral("blocks_%1_%2.csv").arg(k).arg(estimatedBlocks.at(k));
    QStringList written = QDir(out.path()).entryList(QDir::Files);
    std::sort(expected.begin(), expected.end());
    std::sort(written.begin(), written.end());
    QCOMPARE(written, expected);
}

QTEST_MAIN(ResultRecordsTest)
#include "test_result_records.moc"
