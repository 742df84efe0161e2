#pragma once
// Shortest paths and efficiency measures. Edge length is 1 / weight, so strong connections are
// short. shortest_paths(), nodal_global_efficiency() and local_efficiency() print diagnostics
// to standard output, described per function.

#include <tarvik/export.h>

#include <Eigen/Core>

namespace tarvik {

// All-pairs shortest paths over the undirected graph of the upper triangle and the diagonal of
// `matrix`, edge (i, j) having length 1 / matrix(i, j) (a zero weight, 0.0 or -0.0, is an edge
// of infinite length, and +inf one of length 0), by Floyd-Warshall.
// Result: n x n; entry (i, j) with i < j is the path length, or 1 / length when `invert` is set
// (an unreachable pair: +inf, inverted 0.0); the lower triangle is 0.0 and the diagonal 1.0.
// On success the result is printed to standard output in Eigen's default matrix layout,
// followed by a line feed (an empty matrix prints an empty line).
// Degenerate: a non-square matrix, or any negative entry in the upper triangle or on the
// diagonal, -inf included (a negative cycle), gives an empty (0 x 0) matrix and prints
// nothing. A NaN weight, which may stand for any length, a negative one too, leaves unknown
// the length of every pair a walk through it can join: entry (i, j), i < j, is NaN when i and j
// lie in the component of that weight, the links being every weight other than 0, NaN
// included (a NaN diagonal entry is a loop of its node). Pairs of other components keep their
// lengths, and a pair between two components stays unreachable. Entries below the diagonal
// are never read.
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
// Degenerate: a non-square matrix or a negative upper or diagonal entry, -inf included, gives
// an empty array; a NaN weight gives NaN at every node of its component that has another node
// there (see shortest_paths()); n = 1 divides by zero. Cost: O(n^3).
TARVIK_EXPORT Eigen::ArrayXf nodal_global_efficiency(const Eigen::MatrixXf& matrix);

// Weighted local efficiency of every node (Rubinov and Sporns 2010, cube-root form): for node i
// with neighbours N(i) (the nodes k != i with matrix(i, k) > 0 or matrix(k, i) > 0) and k(i) of
// them,
//   E(i) = sum over ordered pairs j != h in N(i) of (w(i, j) w(i, h) / d(j, h))^(1/3)
//          / (k(i) (k(i) - 1)),
// d(j, h) being the shortest path length (length 1 / weight) inside the subgraph of N(i) alone,
// as shortest_paths() finds it from that subgraph's upper triangle. A complete graph of weight w gives w at every node, so unit
// weights give 1. For a non-symmetric matrix the spokes count by direction: each neighbour
// weighs cbrt(matrix(i, j)) + cbrt(matrix(j, i)), and the denominator becomes
// (sum s)^2 - sum s^2, s(j) being 1 for a one-way and 2 for a two-way link between i and j.
// Requires non-negative weights.
// Per node it prints to standard output the neighbourhood's inverse path matrix (an empty line
// for no neighbours), then "Numerator \t<value>" and "Denumerator \t<value>" lines, the fraction
// whose quotient is E(i).
// Degenerate: a non-square matrix gives an empty array and prints nothing. A node with fewer
// than two neighbours gets 0. A node with a negative weight matrix(a, b), a <= b, -inf
// included, between two of its neighbours (a negative cycle for the neighbourhood's shortest
// paths) has no defined value: it gets NaN and prints nothing. A NaN weight matrix(a, b),
// a <= b, among its neighbours gets the node NaN when it leaves a path length between two of
// them unknown (see shortest_paths()), as it always does for a < b.
// Cost: O(n * c^3), c the largest neighbourhood size (O(n^4) for a dense matrix).
TARVIK_EXPORT Eigen::ArrayXf local_efficiency(const Eigen::MatrixXf& matrix);

}  // namespace tarvik
