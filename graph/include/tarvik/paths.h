#pragma once
// Shortest paths and efficiency measures. Edge length is 1 / weight, so strong connections are
// short. shortest_paths(), nodal_global_efficiency() and local_efficiency() print diagnostics
// to standard output, described per function.

#include <tarvik/export.h>

#include <Eigen/Core>

namespace tarvik {

// All-pairs shortest paths over the undirected graph of the upper triangle and the diagonal of
// `matrix`, edge (i, j) having length 1 / matrix(i, j) (a zero weight is an edge of infinite
// length), by Floyd-Warshall.
// Result: n x n; entry (i, j) with i < j is the path length, or 1 / length when `invert` is set
// (an unreachable pair: +inf, inverted 0.0); the lower triangle is 0.0 and the diagonal 1.0.
// On success the result is printed to standard output in Eigen's default matrix layout,
// followed by a line feed (an empty matrix prints an empty line).
// Degenerate: a non-square matrix, or any negative entry in the upper triangle or on the
// diagonal (a negative cycle), gives an empty (0 x 0) matrix and prints nothing. Entries below
// the diagonal are never read.
// Cost: O(n^3).
TARVIK_EXPORT Eigen::MatrixXf shortest_paths(const Eigen::MatrixXf& matrix, bool invert);

// Global efficiency of a matrix of inverse path lengths E with a unit diagonal:
// (sum of all entries - n) / (n * n - n), n = row count, computed in 32-bit unsigned
// arithmetic and converted to float. No paths are computed.
// Degenerate: n = 1 divides by zero (NaN for [1]); an empty matrix gives NaN.
// Cost: O(rows * cols).
TARVIK_EXPORT float global_efficiency(const Eigen::MatrixXf& matrix);

// Nodal global efficiency: entry i = sum over j != i of 1 / (path length between i and j),
// divided by n - 1. Prints the inverted path matrix once (see shortest_paths()).
// Degenerate: a non-square matrix or a negative upper or diagonal entry gives an empty array;
// n = 1 divides by zero. Cost: O(n^3).
TARVIK_EXPORT Eigen::ArrayXf nodal_global_efficiency(const Eigen::MatrixXf& matrix);

// Weighted local efficiency of every node within its neighbourhood (the nodes k, i itself
// included, with matrix(i, k) > 0 or matrix(k, i) > 0), from cube roots of the weights and of
// the neighbourhood's inverse path lengths. Requires non-negative weights.
// Per node it prints to standard output the neighbourhood's inverse path matrix (an empty line
// for no neighbours), then "Numerator \t<value>" and "Denumerator \t<value>" lines.
// Degenerate: a non-square matrix gives an empty array and prints nothing. A node without
// neighbours gets NaN (0 / 0). A node with a negative weight matrix(a, b), a <= b, between two
// of its neighbours (a negative cycle for the neighbourhood's shortest paths) has no defined
// value: it gets NaN and prints nothing.
// Cost: O(n * c^3), c the largest neighbourhood size (O(n^4) for a dense matrix).
TARVIK_EXPORT Eigen::ArrayXf local_efficiency(const Eigen::MatrixXf& matrix);

}  // namespace tarvik
