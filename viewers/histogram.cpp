#include "histogram.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QGraphicsLayout>
#include <QtCharts/QChart>

#include <boost/histogram.hpp>

using namespace QtCharts;

namespace {

constexpr int kBins = 10;
constexpr double kLowest = 0.0;
constexpr double kHighest = 1.1;

}  // namespace

Histogram::Histogram(QWidget* parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    setAutoFillBackground(true);

    histogramChart = new QChart();
    histogramChart->legend()->hide();
    histogramChart->createDefaultAxes();
    histogramChart->setBackgroundRoundness(0);
    histogramChart->layout()->setContentsMargins(0, 0, 0, 0);
    histogramChart->setMargins(QMargins(2, 2, 2, 2));
    histogramChart->setFont(QFont(QStringLiteral("Arial"), 6));
    histogramChart->createDefaultAxes();

    startBarSet();
    // Owned by this view until the chart takes it at the first plot.
    barSeries = new QBarSeries(this);
    // The view releases the chart it was built with when it is given another one.
    QChart* initial = chart();
    setChart(histogramChart);
    delete initial;
}

Histogram::~Histogram() = default;

void Histogram::startBarSet()
{
    // Owned by this view until the series takes it.
    barSet = new QBarSet(QString(), this);
    for (int i = 0; i < kBins; ++i)
        barSet->insert(i, 0.0);
}

void Histogram::plot(const Eigen::MatrixXf& matrix)
{
    using namespace boost::histogram;
    auto counts = make_histogram(axis::regular<>(kBins, kLowest, kHighest, "x"));
    for (Eigen::Index k = 0; k < matrix.size(); ++k)
        counts(double(matrix.data()[k]));

    for (int i = 0; i < kBins; ++i)
        barSet->replace(i, double(counts.at(i)));
    if (!barSeries->barSets().contains(barSet))
        barSeries->append(barSet);
    if (!barSeries->chart())
        histogramChart->addSeries(barSeries);

    if (axis)
        return;
    QStringList labels;
    for (int i = 0; i < kBins; ++i) {
        const auto bin = counts.axis().bin(i);
        labels << QString::asprintf("[%0.1f, %0.1f)", double(float(bin.lower())), double(float(bin.upper())));
    }
    axis = new QBarCategoryAxis();
    axis->append(labels);
    axis->setLabelsAngle(90);
    histogramChart->addAxis(axis, Qt::AlignBottom);
    barSeries->attachAxis(axis);
}

void Histogram::clear()
{
    // Removing a set from its series deletes it; a set never shown is still ours.
    if (!barSeries->remove(barSet))
        delete barSet;
    startBarSet();
}

// The hovered bar is not shown anywhere yet.
void Histogram::barHovered(bool, int, QBarSet*) {}
