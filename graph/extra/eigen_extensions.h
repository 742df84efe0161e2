#pragma once
// Reader of the binary matrix file (".eig"): int32 element size (must be 4), int32 rows,
// int32 columns, then rows * columns float32 values column by column; every field
// little-endian. Internal to libtarvik; nothing here is exported.
//
// The header is not trusted: memory grows only as values actually arrive, so a header that
// announces more than the file holds costs at most one read chunk.

#include <Eigen/Core>

#include <istream>
#include <string>

namespace eigen_extensions {

// Reads one matrix from `in` into `target`, which takes the size rows x columns.
// Result: true on success. An element size other than 4, a negative row or column count, or a
// stream that ends before the announced values is refused: the result is false and `target`
// is left empty (0 x 0). Bytes after the values are not read. Cost: O(rows * columns).
bool deserialize(std::istream& in, Eigen::MatrixXf& target);

// Opens `path` and deserializes it into `target`. When the file cannot be opened, writes
// "File <path> could not be opened.  Dying badly." and a line feed to standard error (flushed),
// leaves `target` empty and returns false. Otherwise as deserialize().
bool load(const std::string& path, Eigen::MatrixXf& target);

}  // namespace eigen_extensions
