/*
 * Holds the set-up steps for chart windows: a titled view, line points without gaps in their
 * numbering, and one label size for the axes.
 */
#include "chart_view.h"

#include <QtCharts/QAbstractAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>

#include <cmath>

QtCharts::QChartView* titledChartView(QtCharts::QChart* chart, const QString& title)
{
    chart->setTitle(QStringLiteral("<b>%1</b>").arg(title));
    QFont font = chart->titleFont();
    font.setPixelSize(18);
    font.setWeight(75);
    chart->setTitleFont(font);
    // Narrow margins leave the plot the width that upright category labels need.
    chart->setMargins(QMargins(8, 8, 8, 8));

    // The view takes ownership of the chart but has no parent itself, so the caller must place or
    // delete it.
    auto* view = new QtCharts::QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    return view;
}

void appendFinitePoints(QtCharts::QLineSeries* series, const std::vector<float>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Values 1, NaN, 3 give the points (0, 1) and (2, 3), which the line joins directly across
        // the gap.
        if (std::isfinite(values[i]))
            series->append(double(i), double(values[i]));
    }
}

void useChartLabelFont(QtCharts::QChart* chart)
{
    for (QtCharts::QAbstractAxis* axis : chart->axes()) {
        QFont font = axis->labelsFont();
        font.setPixelSize(kChartLabelPixels);
        axis->setLabelsFont(font);
    }
}
