// The chart view and the lines of the line and time-series chart windows.
#pragma once

#include <QString>

#include <vector>

namespace QtCharts {
class QChart;
class QChartView;
class QLineSeries;
}  // namespace QtCharts

// The pixel size of axis labels in the chart windows. At this size twelve category labels
// turned upright fit side by side in the time-series window at its first size (800 x 600,
// beside its legend box), so block names stay readable instead of being elided.
constexpr int kChartLabelPixels = 12;

// Titles `chart` in bold 18-pixel type, narrows its margins and returns a new antialiased view
// of it whose context menu is left to its owner (custom context-menu policy).
QtCharts::QChartView* titledChartView(QtCharts::QChart* chart, const QString& title);

// Appends point (i, values[i]) for every finite value, so that each point stands at its value's
// index; NaN and infinite values get no point (Qt Charts would drop them with a warning).
void appendFinitePoints(QtCharts::QLineSeries* series, const std::vector<float>& values);

// Gives every axis of `chart` labels of kChartLabelPixels pixels; call once the axes are set.
void useChartLabelFont(QtCharts::QChart* chart);
