// The chart view of the line and time-series chart windows.
#pragma once

#include <QString>

namespace QtCharts {
class QChart;
class QChartView;
}  // namespace QtCharts

// Titles `chart` in bold 18-pixel type and returns a new antialiased view of it whose context
// menu is left to its owner (custom context-menu policy).
QtCharts::QChartView* titledChartView(QtCharts::QChart* chart, const QString& title);
