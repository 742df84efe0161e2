// The chart view and the lines of the line and time-series chart windows.
#pragma once

#include <QString>

#include <vector>

namespace QtCharts {
class QChart;
class QChartView;
class QLineSeries;
}  // namespace QtCharts

// Titles `chart` in bold 18-pixel type and returns a new antialiased view of it whose context
// menu is left to its owner (custom context-menu policy).
QtCharts::QChartView* titledChartView(QtCharts::QChart* chart, const QString& title);

// Appends point (i, values[i]) for every finite value, so that each point stands at its value's
// index; NaN and infinite values get no point (Qt Charts would drop them with a warning).
void appendFinitePoints(QtCharts::QLineSeries* series, const std::vector<float>& values);
