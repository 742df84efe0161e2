// The context menu of the chart windows and what its two entries write: the chart as a PNG
// image and one list of values as a line of comma-separated text.
#pragma once

#include <QPoint>
#include <QString>

#include <vector>

class QWidget;

namespace chart_export {

// Runs the menu "Export to image...", "Export to CSV..." at `pos` of `view`, where the user asked
// for it. The entries call the slots saveImage() and saveCSV() of `window`, which must have both.
void execMenu(QWidget* window, QWidget* view, const QPoint& pos);

// Asks for a PNG file name and saves an image of `view` (any widget: the matrix browser and the
// circular plot save theirs this way too); a file that cannot be written is reported.
// Cancelling writes nothing.
void saveImage(QWidget* window, QWidget* view);

// Asks for a CSV file name and writes the values as one csvLine, without a line break at the
// end; a file that cannot be written is reported. Cancelling writes nothing.
void saveValues(QWidget* window, const std::vector<float>& values);

// The values in order, separated by "," without spaces: finite values with six significant
// digits (0.1234567 gives 0.123457), the others as "nan", "inf" or "-inf", so that every value
// keeps its place.
QString csvLine(const std::vector<float>& values);

}  // namespace chart_export
