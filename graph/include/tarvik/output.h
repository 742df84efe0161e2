#pragma once
// Matrix text output, the sample matrix and the library version.

#include <tarvik/export.h>

#include <Eigen/Core>

#include <string>

namespace tarvik {

// Writes `matrix` to the file at `path` (created or truncated) in the CSV matrix format:
// values separated by ", ", rows by one line feed, no line feed after the last row, no header,
// no padding, each value as the stream writes a float by default (six significant digits,
// exponent form where the general notation picks it, nan, inf, -inf). A matrix with no
// entries gives an empty file.
// Result: always true, also when the file cannot be opened or written; a failure is silent.
// Safe to call from several threads (on different paths). Cost: O(rows * cols).
TARVIK_EXPORT bool to_csv(const Eigen::MatrixXf& matrix, const std::string& path);

// The matrix stored in "cities_ratings.eig" in the current directory (matrix file format:
// int32 element size 4, int32 rows, int32 columns, float32 values column by column, all
// little-endian). When the file cannot be opened the reader writes
// "File cities_ratings.eig could not be opened.  Dying badly." to standard error.
// Degenerate: an unopenable, truncated or malformed file gives an empty (0 x 0) matrix.
// Cost: O(rows * cols).
TARVIK_EXPORT Eigen::MatrixXf sample_ratings();

// The library version, "1.0.0-alpha". Cost: O(1).
TARVIK_EXPORT std::string get_full_version();

}  // namespace tarvik
