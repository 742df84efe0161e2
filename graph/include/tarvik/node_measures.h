#pragma once
// Per-node measures: one float per node, in node order.

#include <tarvik/export.h>

#include <Eigen/Core>

namespace tarvik {

// Binary degree: entry i = number of entries of row i that are not 0.0 (the diagonal entry
// counts, and so does NaN). Any shape. Cost: O(rows * cols).
TARVIK_EXPORT Eigen::ArrayXf degree(const Eigen::MatrixXf& matrix);

// Strength: entry j = sum of column j, diagonal included. Any shape. Cost: O(rows * cols).
TARVIK_EXPORT Eigen::ArrayXf strength(const Eigen::MatrixXf& matrix);

// Weighted degree: entry i = sum of row i, diagonal included. Any shape.
// Cost: O(rows * cols).
TARVIK_EXPORT Eigen::ArrayXf degree_weighted_undirected(const Eigen::MatrixXf& matrix);

// Weighted clustering coefficient: with k = degree(matrix) and C the element-wise cube root of
// the matrix (in double precision; negative entries give NaN),
// entry i = (C * C * C)(i, i) / ((k(i) - 1) * k(i)).
// Degenerate: no guard, so k(i) = 0 or 1 gives inf or NaN; a unit diagonal raises k by one and
// adds closed walks through the node's loop. A non-square matrix gives an empty array.
// Cost: O(n^3).
TARVIK_EXPORT Eigen::ArrayXf clustering_coeff(const Eigen::MatrixXf& matrix);

// Eigenvector centrality: the moduli of the entries of the unit eigenvector, from Eigen's
// general (non-self-adjoint) eigen-solver, of the leading eigenvalue. The leading eigenvalue
// has the largest real part (the Perron root for non-negative weights); among equal real parts
// the largest modulus leads, so the pair +-i of [[0, 1], [-1, 0]] goes before a 0; ties then go
// to the eigenvalue the solver lists first. For a real eigenvalue the moduli are the absolute
// values of its real eigenvector; for a complex one they do not depend on the complex factor
// the solver chose ([[0, 1], [-1, 0]] gives 1 / sqrt(2) at both nodes). The vector has unit
// length.
// Prints to standard output an empty line, the eigenvalues as a complex column in the solver's
// order in Eigen's default matrix layout, then two line feeds.
// Degenerate: an empty or non-square matrix gives an empty array and prints nothing. A
// leading eigenvalue of 0 gives NaN for every node: that is so when the non-zero entries, as
// directed links i -> j (a diagonal entry a loop), close no cycle, as in an all-zero matrix or
// a strictly triangular one, and is taken so when the eigenvalue's modulus is within rounding
// of 0, n * epsilon * (Frobenius norm of the matrix), as for [[-1, 1], [1, -1]]. A non-finite
// weight (NaN or +-inf), a solver that does not converge or reports a numerical issue (weights
// near the float limit), and an eigenvector that is not finite also give NaN for every node.
// The eigenvalues are printed whenever the solver ran and succeeded, a leading 0 included; for
// non-finite weights and links that close no cycle it is not run, and nothing is printed.
// Cost: O(n^3).
TARVIK_EXPORT Eigen::ArrayXf eigenvector_centrality(const Eigen::MatrixXf& matrix);

// Placeholder: always an empty (0 x 0) matrix. Cost: O(1).
TARVIK_EXPORT Eigen::MatrixXf triangles(const Eigen::MatrixXf& matrix);

// Placeholder: always an empty array. Cost: O(1).
TARVIK_EXPORT Eigen::ArrayXf closeness_centrality(const Eigen::MatrixXf& matrix);

// Placeholder: always an empty array. Cost: O(1).
TARVIK_EXPORT Eigen::ArrayXf within_module_degree_z_score(const Eigen::MatrixXf& matrix);

}  // namespace tarvik
