// Category labels for the chart windows' horizontal axes, and names for their legend rows. A
// category axis keeps each distinct label once, so repeated block or region names would hide
// every point after the first one of that name; these labels keep one category per point. The
// line plot's legend names its rows the same way, so that no two rows read the same.
#pragma once

#include <QString>
#include <QStringList>

namespace QtCharts {
class QBarCategoryAxis;
class QChart;
}  // namespace QtCharts

// One label per position for max(labels.size(), count) positions: label i as it is when it is
// non-empty and occurs once, otherwise "<label> (<i + 1>)" (or "(<i + 1>)" for an empty or
// missing label), with further " (<i + 1>)" added until it differs from every other label.
// "Rest", "Task", "Rest" gives "Rest (1)", "Task", "Rest (3)".
QStringList uniqueCategories(const QStringList& labels, int count = 0);

// Replaces the chart's horizontal axes by `axis` (taken over by the chart), attached to every
// series.
void useCategoryAxis(QtCharts::QChart* chart, QtCharts::QBarCategoryAxis* axis);
