// A result describes what it was estimated with, whatever its subject says later. The plug-in is
// loaded with dlopen into this process, which plays the host with the generated sample workspace.
// Subject 1 is estimated per protocol block; then, as a user may do, "use protocol" is unticked,
// the VOI picker opened and cancelled (Compute stays greyed), and other seeds picked.
// The result's inspector must still show its own regions and twelve blocks: chart lines, the
// circular plot's labels, blocks and spanning tree, and one exported file per block. Each test
// function starts the plug-in afresh and goes through that story before it looks.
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
#include "inspector_support.h"
#include "plugin_session.h"
#include "qtest_main.h"

using namespace dialog_support;
using namespace QtCharts;

namespace {

// The circular plot's region labels carry this item type.
constexpr int kRegionLabelType = QGraphicsItem::UserType + 1;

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

}  // namespace

class ResultRecordsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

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
    // Subject 1 estimated per block, then changed as a user may change it; its inspector opened.
    void estimateThenChangeTheSubject();

    plugin_session::SampleSession session;
    QStringList estimatedBlocks;
    QPointer<QWidget> dialog;
    QPointer<QWidget> inspector;
    QVector<int> estimatedSeeds;
};

void ResultRecordsTest::initTestCase()
{
    QString error;
    QVERIFY2(session.prepare(&error), qPrintable(error));
    const standin::SampleSubject& sample = session.truth().subjects[0];
    const QString prtName = QFileInfo(sample.prtPath).fileName();
    for (const standin::SampleProtocol& protocol : session.truth().protocols)
        if (QFileInfo(protocol.path).fileName() == prtName)
            estimatedBlocks = blockNames(protocol);
    QCOMPARE(estimatedBlocks.size(), 12);
}

void ResultRecordsTest::init()
{
    QString error;
    dialog = session.start(&error);
    QVERIFY2(dialog, qPrintable(error));
    find<QCheckBox>("chkBox_ShowResults")->setChecked(false);
    // Subject 1 on the block-design run, whose VTC links the block protocol.
    QCOMPARE(session.addSubject(session.truth().subjects[0]), 0);
    estimateThenChangeTheSubject();
}

void ResultRecordsTest::cleanup()
{
    session.stop();
}

QStringList ResultRecordsTest::namesOf(const QVector<int>& vois) const
{
    QStringList names;
    for (int voi : vois)
        names << session.truth().subjects[0].voiNames.at(voi);
    return names;
}

void ResultRecordsTest::estimateThenChangeTheSubject()
{
    auto* profiles = find<QComboBox>("cBox_connectivityProfile");
    profiles->setCurrentIndex(profiles->findData(0));
    const QVector<int> nonEmpty = plugin_session::nonEmptyVois(session.truth().subjects[0], 7);
    QCOMPARE(nonEmpty.size(), 7);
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

    find<QTabWidget>("tabWidget")->setCurrentWidget(find<QWidget>("tab_Graphs"));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    plugin_session::doubleClickItem(find<QListWidget>("list_ConnObjs"), 0);
    inspector = topLevelNamed(QStringLiteral("ConnectivityObjectUI"));
    QVERIFY(inspector);
    QVERIFY(QTest::qWaitForWindowExposed(inspector));
}

void ResultRecordsTest::estimatePerBlockThenChangeTheSubject()
{
    // Compute stayed greyed for the estimated subject, and the new seeds added no result.
    QVERIFY(!find<QPushButton>("btn_Compute")->isEnabled());
    QCOMPARE(find<QListWidget>("list_ConnObjs")->count(), 1);
    QVERIFY(inspector);
}

void ResultRecordsTest::chartsNameTheEstimatedBlocks()
{
    QVERIFY(inspector);
    QPushButton* compute = inspector_support::computeButton(inspector, QStringLiteral("strength"));
    QPushButton* inspect = inspector_support::inspectButton(inspector, QStringLiteral("strength"));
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

PLEXARA_QTEST_MAIN(ResultRecordsTest)
#include "test_result_records.moc"
