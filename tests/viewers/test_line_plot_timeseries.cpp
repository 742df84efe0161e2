// The time-series chart window: one marked line over block names, each block at a category of
// its own even where names repeat, its titles, values and labels that do not match, and the
// context menu's exports of the inspector's global efficiency.
#include <QFile>
#include <QFont>
#include <QGridLayout>
#include <QTemporaryDir>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QtTest>

#include <limits>
#include <memory>

#include "chart_support.h"
#include "dialog_support.h"
#include "grab_colors.h"
#include "inspector_support.h"
#include "qtest_main.h"
#include "timeseries_line_plot.h"
#include "viewer_fixtures.h"

using namespace QtCharts;
using namespace chart_support;
using dialog_support::realClick;
using grab_colors::sameColor;

namespace {

std::unique_ptr<TimeseriesLinePlot> makePlot(std::vector<float> values, const QStringList& labels, bool withSeries = true)
{
    auto plot = std::make_unique<TimeseriesLinePlot>(QStringLiteral("Global Efficiency"), nullptr);
    plot->setWindowTitle(QStringLiteral("Plot: Global Efficiency"));
    plot->prepare();
    if (withSeries)
        plot->addData(values, QString());
    plot->plotAll(labels);
    plot->show();
    return plot;
}

QBarCategoryAxis* categoryAxis(TimeseriesLinePlot* plot)
{
    const QList<QAbstractAxis*> horizontal = plot->lineChart()->axes(Qt::Horizontal);
    return horizontal.size() == 1 ? qobject_cast<QBarCategoryAxis*>(horizontal.front()) : nullptr;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A weighted graph of n regions, edges (i, j, weight) set both ways.
Eigen::MatrixXf graphOf(int n, std::initializer_list<std::tuple<int, int, float>> edges)
{
    Eigen::MatrixXf m = Eigen::MatrixXf::Zero(n, n);
    for (const auto& [i, j, weight] : edges)
        m(i, j) = m(j, i) = weight;
    return m;
}

}  // namespace

Q_DECLARE_METATYPE(std::vector<Eigen::MatrixXf>)

class TimeseriesLinePlotTest : public QObject {
    Q_OBJECT

private slots:
    // Every value keeps its own visible point, whatever the labels repeat or miss.
    void everyValueHasAVisiblePoint_data()
    {
        QTest::addColumn<int>("values");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("categories");
        QTest::newRow("three distinct blocks") << 3 << QStringList{"Rest", "Task", "Cue"}
                                               << QStringList{"Rest", "Task", "Cue"};
        QTest::newRow("Rest, Task, Rest") << 3 << QStringList{"Rest", "Task", "Rest"}
                                          << QStringList{"Rest (1)", "Task", "Rest (3)"};
        QTest::newRow("alternating names") << 4 << QStringList{"Rest", "Task", "Rest", "Task"}
                                           << QStringList{"Rest (1)", "Task (2)", "Rest (3)", "Task (4)"};
        QTest::newRow("fewer labels than values") << 3 << QStringList{"Rest"} << QStringList{"Rest", "(2)", "(3)"};
        QTest::newRow("no labels") << 2 << QStringList{} << QStringList{"(1)", "(2)"};
        QTest::newRow("more labels than values") << 2 << QStringList{"Rest", "Task", "Cue"}
                                                 << QStringList{"Rest", "Task", "Cue"};
    }

    void everyValueHasAVisiblePoint()
    {
        QFETCH(int, values);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, categories);
        std::vector<float> efficiency;
        for (int i = 0; i < values; ++i)
            efficiency.push_back(0.3f + 0.1f * float(i % 3));
        auto plot = makePlot(efficiency, labels);
        QVERIFY(QTest::qWaitForWindowExposed(plot.get()));
        QBarCategoryAxis* axis = categoryAxis(plot.get());
        QVERIFY(axis);
        QCOMPARE(axis->categories(), categories);
        QCOMPARE(axis->titleText(), QStringLiteral("Conditions"));
        QCOMPARE(axis->labelsAngle(), 90);
        QLineSeries* series = plot->lineSeries();
        QVERIFY(series->pointsVisible());
        QVERIFY(series->attachedAxes().contains(axis));
        QCOMPARE(series->count(), values);
        for (const QPointF& point : series->pointsVector())
            QVERIFY2(drawnInPlotArea(plot->lineChart(), series, point), qPrintable(QString::number(point.x())));
    }

    // A NaN or infinite value has no point, but keeps its category and its place: the points
    // that are drawn stand at their own blocks.
    void nonFiniteValuesKeepTheirCategory()
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const std::vector<float> values{nan, 0.4f, std::numeric_limits<float>::infinity(), 0.5f, nan};
        auto plot = makePlot(values, {"Rest", "Task"});
        QVERIFY(QTest::qWaitForWindowExposed(plot.get()));
        QCOMPARE(categoryAxis(plot.get())->categories(), (QStringList{"Rest", "Task", "(3)", "(4)", "(5)"}));
        QLineSeries* series = plot->lineSeries();
        QCOMPARE(series->pointsVector(), (QVector<QPointF>{{1.0, double(0.4f)}, {3.0, double(0.5f)}}));
        for (const QPointF& point : series->pointsVector())
            QVERIFY(drawnInPlotArea(plot->lineChart(), series, point));
    }

    // The sample's twelve blocks, numbered where names repeat, are readable at the window's
    // first size, beside the legend box.
    void twelveBlockNamesAreReadable()
    {
        QStringList blocks;
        for (int cycle = 0; cycle < 3; ++cycle)
            blocks << "Rest" << "Left hand" << "Rest" << "Right hand";
        std::vector<float> values;
        for (int i = 0; i < 12; ++i)
            values.push_back(0.37f + 0.013f * float(i % 5));
        auto plot = makePlot(values, blocks);
        QVERIFY(QTest::qWaitForWindowExposed(plot.get()));
        QCOMPARE(plot->size(), QSize(800, 600));
        QCoreApplication::processEvents();
        const QImage grab = plot->grab().toImage();
        QVERIFY(grab.save(viewer_fixtures::grabFolder() + QStringLiteral("/timeseries_twelve_blocks.png")));
        QCOMPARE(categoryAxis(plot.get())->categories().size(), 12);
        QCOMPARE(elidedCategories(plot->lineChart()), QStringList());
    }

    void titlesAndLegend()
    {
        auto plot = makePlot({0.4f, 0.5f, 0.45f}, {"Rest", "Task", "Rest"});
        QChart* chart = plot->lineChart();
        QCOMPARE(chart->title(), QStringLiteral("<b>Global Efficiency</b>"));
        QCOMPARE(chart->titleFont().pixelSize(), 18);
        QCOMPARE(chart->titleFont().weight(), 75);
        QVERIFY(!chart->legend()->isVisible());
        QAbstractAxis* vertical = chart->axes(Qt::Vertical).value(0);
        QCOMPARE(vertical->titleText(), QStringLiteral("Plot: Global Efficiency"));
        plot->setWindowTitle(QStringLiteral("Another title"));
        QCOMPARE(vertical->titleText(), QStringLiteral("Plot: Global Efficiency"));
        QCOMPARE(plot->lineChartView()->contextMenuPolicy(), Qt::CustomContextMenu);
        auto* grid = plot->findChild<QGridLayout*>(QStringLiteral("gridLayoutAll"));
        QCOMPARE(grid->count(), 0);
        QCOMPARE(plot->size(), QSize(800, 600));
    }

    void emptyInputsDrawAnEmptyChart()
    {
        auto noValues = makePlot({}, {"Rest", "Task"});
        QCOMPARE(noValues->lineSeries()->count(), 0);
        QCOMPARE(categoryAxis(noValues.get())->categories(), (QStringList{"Rest", "Task"}));
        auto nothing = makePlot({}, {});
        QCOMPARE(categoryAxis(nothing.get())->categories(), QStringList());
        auto noSeries = makePlot({}, {"Rest"}, false);
        QVERIFY(!noSeries->lineSeries());
        QVERIFY(!noSeries->grab().isNull());
    }

    // The inspector's global efficiency, one value per block in block order, exported from the
    // chart's context menu. Edge length is the inverse weight; the expected values are worked
    // by hand from the shortest paths.
    void globalEfficiencyExportsOneValuePerBlock_data()
    {
        QTest::addColumn<std::vector<Eigen::MatrixXf>>("blocks");
        QTest::addColumn<QByteArray>("csv");
        // Rest: a triangle of weight 1, every path 1 long: (1 + 1 + 1) / 3 = 1.
        // Task: a chain 0 -1- 1 -0.5- 2, paths 1, 2 and 3 long: (1 + 1/2 + 1/3) / 3 = 11/18.
        // Rest: no connection, every pair unreachable: 0.
        QTest::newRow("three blocks") << std::vector<Eigen::MatrixXf>{graphOf(3, {{0, 1, 1}, {1, 2, 1}, {0, 2, 1}}),
                                                                      graphOf(3, {{0, 1, 1}, {1, 2, 0.5f}}),
                                                                      graphOf(3, {})}
                                      << QByteArray("1,0.611111,0");
        // One region has no pair of regions: the efficiency is undefined in every block.
        QTest::newRow("one region") << std::vector<Eigen::MatrixXf>(3, Eigen::MatrixXf::Zero(1, 1))
                                    << QByteArray("nan,nan,nan");
    }

    void globalEfficiencyExportsOneValuePerBlock()
    {
        QFETCH(std::vector<Eigen::MatrixXf>, blocks);
        QFETCH(QByteArray, csv);
        const int regions = int(blocks.front().rows());
        auto subject = viewer_fixtures::makeSubject(viewer_fixtures::regionNames(regions), viewer_fixtures::restTaskRest(),
                                                    true);
        QObject owner;
        ConnectivityObject* object = viewer_fixtures::makeObject(subject.get(), blocks, &owner);
        ConnectivityObjectUI inspector(object, nullptr);
        inspector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&inspector));
        realClick(inspector_support::computeButton(&inspector, QStringLiteral("global_efficiency")));
        realClick(inspector_support::inspectButton(&inspector, QStringLiteral("global_efficiency")));
        auto* plot = inspector.findChild<TimeseriesLinePlot*>();
        QVERIFY(plot);
        QVERIFY(QTest::qWaitForWindowExposed(plot));

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("efficiency.csv"));
        QVERIFY2(exportThroughMenu(plot->lineChartView(), QStringLiteral("Export to CSV..."), file), "no menu or no save dialog");
        QCOMPARE(contents(file), csv);
    }

    // The image is the chart as it is shown: a PNG of the chart view's size.
    void globalEfficiencyExportsTheChartAsAnImage()
    {
        QStringList blocks;
        for (int cycle = 0; cycle < 3; ++cycle)
            blocks << "Rest" << "Left hand" << "Rest" << "Right hand";
        auto plot = makePlot({0.41f, 0.52f, 0.40f, 0.55f, 0.42f, 0.50f, 0.39f, 0.56f, 0.43f, 0.51f, 0.40f, 0.54f}, blocks);
        QVERIFY(QTest::qWaitForWindowExposed(plot.get()));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("efficiency.png"));
        QVERIFY2(exportThroughMenu(plot->lineChartView(), QStringLiteral("Export to image..."), file), "no menu or no save dialog");

        QImage image;
        QVERIFY(image.load(file, "PNG"));
        QCOMPARE(image.size(), plot->lineChartView()->size());
        // Saved over any earlier copy in one step: the runs of each style may keep it at once.
        QVERIFY(image.save(viewer_fixtures::grabFolder() + QStringLiteral("/global_efficiency_export.png")));
        // The marked line runs in the chart's series colour across the plot area.
        const QColor line = plot->lineSeries()->color();
        int linePixels = 0;
        const QRect area = plot->lineChart()->plotArea().toRect();
        for (int y = area.top(); y < area.bottom(); ++y)
            for (int x = area.left(); x < area.right(); ++x)
                linePixels += sameColor(image.pixelColor(x, y), line, 8) ? 1 : 0;
        QVERIFY2(linePixels > area.width(), qPrintable(QString::number(linePixels)));
    }
};

PLEXARA_QTEST_MAIN(TimeseriesLinePlotTest)
#include "test_line_plot_timeseries.moc"
