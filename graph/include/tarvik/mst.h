#pragma once
// Minimum spanning tree of a connectivity matrix, and listings of its non-zero cells.

#include <tarvik/export.h>

#include <Eigen/Core>

#include <utility>

namespace tarvik {

// A spanning tree over the input's n x n cells: `first` holds the weight of each tree cell and
// 0.0 elsewhere, `second` holds 1 in each tree cell and 0 elsewhere. Each tree edge occupies one
// cell, (u, v) or (v, u), never both.
using mst_result = std::pair<Eigen::MatrixXf, Eigen::MatrixXi>;

namespace mst {

// Kruskal's minimum spanning tree over the complete graph of `matrix` (all n * n cells, both
// directions and the self-loops, added row by row).
// With `use_distance` the weights are first replaced by distance_matrix(matrix), the Euclidean
// distances between rows; with `invert` every weight w becomes 1 / w (0 becomes +inf), so that
// with (false, true) on non-negative weights the tree is a maximum spanning tree of the input.
// Result: for each tree edge (u, v) as Kruskal returns it, second(u, v) = 1 and first(u, v) is
// the input weight, or with `use_distance` the distance, inverted when `invert` is also set;
// non-finite values in `first` become 0.0. Among equal weights the edge order decides.
// Degenerate: 0 x 0 gives two 0 x 0 matrices, 1 x 1 gives [[0]] and [[0]]; an isolated node
// joins through an edge of infinite length (written 0.0); a NaN weight ranks as +inf, joining
// only when nothing else does; a non-square matrix gives two empty matrices.
// Cost: O(n^2 log n) (plus O(n^2 m) for the distances of an n x m matrix).
TARVIK_EXPORT mst_result minimum_spanning_tree(const Eigen::MatrixXf& matrix, bool use_distance,
                                               bool invert);

// Row and column index of every entry that is not 0.0 (NaN counts), row by row, ascending
// columns within a row: a c x 2 matrix. Any shape. Cost: O(rows * cols).
TARVIK_EXPORT Eigen::MatrixXi links(const Eigen::MatrixXf& matrix);

// The values of the same entries, in the same order as links(): a vector of length c.
// Any shape. Cost: O(rows * cols).
TARVIK_EXPORT Eigen::VectorXf weights(const Eigen::MatrixXf& matrix);

}  // namespace mst
}  // namespace tarvik
