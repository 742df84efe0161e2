#pragma once
// Printing a float matrix in Eigen's default text layout, fast. Internal to libtarvik.

#include <Eigen/Core>

#include <ostream>

namespace tarvik::detail {

// Writes `matrix` to `out` byte for byte as `out << matrix` does with Eigen's default IOFormat:
// each value as the stream writes a float, right-aligned in a field as wide as the widest value
// text of the whole matrix, one blank between the values of a row, a line feed between rows and
// none after the last; an empty matrix writes nothing. The stream's state is left as it was.
// Eigen formats every value twice, the first time through a new string stream per value to find
// the width; here each value is formatted once into one buffer. A stream whose state changes how
// a float is written (float field, showpoint, showpos, uppercase, internal adjustment, a width
// already set, a locale other than the classic one, a precision above 40) is handed to Eigen.
// Cost: O(rows * cols).
void print_matrix(std::ostream& out, const Eigen::MatrixXf& matrix);

}  // namespace tarvik::detail
