// The values of a chart window as its "Export to CSV..." writes them: one line of
// comma-separated text.
#pragma once

#include <QString>

#include <vector>

namespace chart_export {

// The values in order, separated by "," without spaces: finite values with six significant
// digits (0.1234567 gives 0.123457), the others as "nan", "inf" or "-inf", so that every value
// keeps its place.
QString csvLine(const std::vector<float>& values);

}  // namespace chart_export
