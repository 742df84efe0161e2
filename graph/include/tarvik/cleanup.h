#pragma once
// Matrix clean-up and small utilities that the measures build on.
//
// Conventions of the whole library: a connectivity matrix is n x n, node i is row i and
// column i, and entry (i, j) is the weight between nodes i and j. Functions that read one
// triangle read the upper one (row < column). Arguments are taken by constant reference and
// every result is a new value owned by the caller; treatment() alone works in place. Row and
// column counts are compared as 32-bit signed integers; a matrix with a count beyond that range
// is never taken as square. No function throws an exception of
// its own; a function either checks its input and answers with an empty or neutral result,
// or documents a precondition.

#include <tarvik/export.h>

#include <Eigen/Core>

namespace tarvik {

// Replaces every NaN, +inf and -inf entry of `matrix` by 0.0, in place; other entries stay.
// Any shape, including empty. Cost: O(rows * cols).
TARVIK_EXPORT void treatment(Eigen::MatrixXf& matrix);

// Mirrors the upper triangle into the lower one.
// Result (r, c) = matrix(r, c) for r < c and matrix(c, r) for r > c; every diagonal entry is
// 1.0 when `diagonal_one` is true and 0.0 otherwise, whatever the input diagonal holds.
// Cost: O(n^2).
// Degenerate: a non-square matrix gives an empty (0 x 0) matrix.
TARVIK_EXPORT Eigen::MatrixXf make_symmetric(const Eigen::MatrixXf& matrix, bool diagonal_one);

// Binary adjacency: cell (r, c) is 1 when 0.0 < matrix(r, c), else 0 (zero, negative and NaN
// give 0). With `mirror` the strictly lower triangle then copies the upper one. Every diagonal
// cell is 1, whatever the input diagonal holds. Cost: O(n^2).
// Degenerate: a non-square matrix gives an empty (0 x 0) matrix.
TARVIK_EXPORT Eigen::MatrixXi adjacency_binary_matrix(const Eigen::MatrixXf& matrix, bool mirror);

// True when the float sum of the strictly upper entries minus the strictly lower entries is
// exactly 0.0, that is when both strict triangles have the same sum (not a cell-by-cell test).
// The diagonal takes no part; a NaN off the diagonal gives false. Any shape; empty gives true.
// Cost: O(rows * cols).
TARVIK_EXPORT bool is_symmetric(const Eigen::MatrixXf& matrix);

// True when `a` and `b` have the same row count and the same column count. Cost: O(1).
TARVIK_EXPORT bool are_equal_size(const Eigen::MatrixXf& a, const Eigen::MatrixXf& b);

// Keeps every entry x with low <= x <= high (both bounds inclusive); every other entry, NaN
// included, becomes 0.0. Any shape. Cost: O(rows * cols).
TARVIK_EXPORT Eigen::MatrixXf filter_matrix(const Eigen::MatrixXf& matrix, float low, float high);

// Rank filter: keeps the `count` largest entries and zeroes the rest, where
// count = floor((float)(n * n) * fraction) (n * n also when the diagonal is skipped).
// Cells are visited row by row, skipping r == c when `skip_diagonal` is set; equal weights keep
// visit order, so ties favour the smaller row, then the smaller column. NaN ranks below every
// number. Kept weights may be zero or negative when count is large.
// Degenerate: count <= 0 gives all zeros; a count above the number of visited cells keeps every
// visited cell; a non-square matrix is returned unchanged.
// Cost: O(n^2 log n).
TARVIK_EXPORT Eigen::MatrixXf filter_percentage_matrix(const Eigen::MatrixXf& matrix, float fraction,
                                                       bool skip_diagonal);

// Graph Laplacian D - matrix, D being the diagonal of row sums (each row's own diagonal entry
// included), so each result diagonal entry is the sum of the row's off-diagonal entries.
// `normalised` is accepted and not used. Cost: O(n^2).
// Degenerate: a non-square matrix gives an empty (0 x 0) matrix.
TARVIK_EXPORT Eigen::MatrixXf laplacian(const Eigen::MatrixXf& matrix, bool normalised);

// x raised to the single-precision power 0.33333334 (the float nearest 1/3) by powf.
// A negative x gives NaN; 0 gives 0. Cost: O(1).
TARVIK_EXPORT float cuberoot(float x);

}  // namespace tarvik
