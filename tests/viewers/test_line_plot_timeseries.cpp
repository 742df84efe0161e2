// The time-series chart window: one marked line over block names, each block at a category of
// its own even where names repeat, its titles, and values and labels that do not match.
#include <QFont>
#include <QGridLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QtTest>

#include <limits>
#include <memory>

#include "chart_support.h"
#include "timeseries_line_plot.h"
#include "viewer_fixtures.h"

using namespace QtCharts;
using namespace chart_support;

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

}  // namespace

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
};

QTEST_MAIN(TimeseriesLinePlotTest)
#include "test_line_plot_timeseries.moc"
