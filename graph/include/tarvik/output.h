#pragma once
// Matrix text output, the sample matrix and the library version.

#include <tarvik/export.h>

#include <Eigen/Core>

#include <string>

namespace tarvik {

// Writes `matrix` to the file at `path` in the CSV matrix format: values separated by ", ",
// rows by one line feed, no line feed after the last row, no header, no padding, each value as
// the stream writes a float by default (six significant digits, exponent form where the general
// notation picks it, nan, inf, -inf). A matrix with no entries gives an empty file.
// The file is written whole or not at all: the text goes to a new file in the target's folder,
// named "." + the target's name + "." + six letters, which is flushed to the disk and then
// renamed over the target. It has the permissions of the file it replaces, or those of any new
// file (0666 less the umask). A symbolic link is followed to the file it names.
// Result: true when the whole file was written and replaced the target; false otherwise, the
// target untouched and no temporary file left. False for an empty path, a missing folder or one
// that cannot be written, a target that is a folder or another non-regular file, an existing
// file without write permission, or a failed write, flush or rename (a full disk, a file-size
// limit). The signal a file-size limit raises (SIGXFSZ) is the program's to handle: the library
// leaves signal dispositions alone.
// Safe to call from several threads, on the same path too: each call writes a file of its own,
// and the last rename wins. Cost: O(rows * cols), text held about 64 KiB at a time, one fsync.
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
