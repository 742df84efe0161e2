#pragma once
// Spectral distances between two connectivity matrices.

#include <tarvik/export.h>

#include <Eigen/Core>

namespace tarvik {
namespace distances {

// Euclidean distance between the eigenvalue spectra of `a` and `b`, from Eigen's self-adjoint
// solver (only the lower triangle and the diagonal are read), the eigenvalues compared in
// descending order, largest with largest. When `k` > 0 or `k` == -1 the shorter spectrum is
// first filled with zeros up to the length of the longer one, and the zeros take their sorted
// place, as the eigenvalues of added unconnected regions would: a matrix and the same matrix
// with isolated regions added are at distance 0. Other values of k only switch the filling off.
// The matrices are taken by non-constant reference and are not changed.
// Result: sqrt(sum((ea - eb)^2)) in float; two empty spectra give 0.
// Degenerate: sizes that differ without filling, a non-square matrix, a non-finite weight (NaN
// or +-inf) in the lower triangle or on the diagonal, or a solver that fails or gives a
// non-finite eigenvalue (weights near the float limit) give a quiet NaN.
// Cost: O(n^3).
TARVIK_EXPORT float spectral_euclidean(Eigen::MatrixXf& a, Eigen::MatrixXf& b, int k);

// Normalised distance between the k largest Laplacian eigenvalues ha, hb of two matrices of
// equal size: sqrt(sum((ha - hb)^2) / min(sum(ha^2), sum(hb^2))).
// Degenerate: k = 0, or k largest eigenvalues all 0, gives NaN (0 / 0). Unequal or non-square
// sizes, k < 0 or k > n, a non-finite weight, or a solver that fails or gives a non-finite
// eigenvalue give a quiet NaN.
// Cost: O(n^3).
TARVIK_EXPORT float spectral_k_euclidean(const Eigen::MatrixXf& a, const Eigen::MatrixXf& b, int k);

}  // namespace distances
}  // namespace tarvik
