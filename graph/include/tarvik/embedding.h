#pragma once
// Row distances, multidimensional scaling and a small-world generator.

#include <tarvik/export.h>

#include <Eigen/Core>

namespace tarvik {

// Euclidean distances between the rows of X (n rows, any number m of columns): with G = X X^T,
// entry (i, j) = sqrt(G(i, i) + (G(j, j) - 2 G(i, j))). The diagonal is exactly 0; a value
// that rounding made slightly negative gives NaN (no clamping).
// Degenerate: a matrix with zero rows gives 0 x 0. Cost: O(n^2 m).
TARVIK_EXPORT Eigen::MatrixXf distance_matrix(const Eigen::MatrixXf& x);

// Classical scaling of a distance matrix D into `dims` dimensions, with J = I - (1/n) 1:
// B = -0.5 ((J D) o D) J (o element-wise), eigen-decomposed by Eigen's general solver.
// The eigenvalues are ordered by magnitude, largest first (equal magnitudes keep ascending
// index); the result is n x dims, column c the real part of the c-th eigenvector scaled by
// the real part of its eigenvalue (no square root, negative eigenvalues kept).
// Prints to standard output an empty line, the complex eigenvalues in Eigen's default matrix
// layout, then two line feeds.
// Degenerate: dims = 0 gives n x 0 after the print; an empty D prints three line feeds and
// gives 0 x 0. A non-square D, or dims > n, gives an empty
// (0 x 0) matrix and prints nothing.
// Cost: O(n^3).
TARVIK_EXPORT Eigen::MatrixXf mds(const Eigen::MatrixXf& distances, unsigned dims);

// Random small-world 0/1 matrix: a ring lattice of n nodes joined to their (int)(k / 2)
// nearest neighbours on each side, then for k >= 3 every distance d from 1 to k - 2 and every
// node i may rewire row i with probability p on each side. Seeded afresh from /dev/urandom on
// every call, so results are not reproducible. Only row i changes while node i is processed:
// the result is in general not symmetric and may hold self-loops.
// Degenerate: n = 0 gives 0 x 0; k = 1 gives n x n zeros; k = 0 or k > n + 2 (an offset beyond
// one turn of the ring) gives an empty (0 x 0) matrix.
// Cost: O(n^2 + n k).
TARVIK_EXPORT Eigen::MatrixXf watts_strogatz(unsigned n, unsigned k, float p);

}  // namespace tarvik
