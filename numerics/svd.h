// Singular value decomposition of a 1-based float matrix, and the pseudo-inverse built on it.
#pragma once

#include "numerics/numerics_export.h"

// Set by svdcmp when one of its singular values missed the iteration limit; cleared at the start
// of every decomposition, so after a call it tells whether that decomposition converged.
extern NUMERICS_API bool NoConvergenceInSVD;

// Decomposes the 1-based m x n matrix a (rows 1 ... m, columns 1 ... n) in place as
// A = U · diag(w) · Vᵀ: afterwards a holds U (m x n), w[1 ... n] the singular values and the 1-based
// n x n matrix v holds V. Golub-Reinsch: Householder reduction to bidiagonal form, accumulation of
// the transformations, then implicit-shift QR sweeps from the last singular value to the first.
// The singular values are not sorted and are made non-negative (a negative one is flipped
// together with its column of V). Each singular value gets at most 100 sweeps; one that still has
// not converged when its 100th sweep begins sets NoConvergenceInSVD, the sweep is completed and the
// decomposition goes on with the next value. NaN input ends that way.
// Works in single precision with one work vector from the numeric kit (which ends the process if
// it cannot be allocated). m < 1 or n < 1 does nothing. Cost: O(m·n²) per pass, a few passes.
NUMERICS_API void svdcmp(float **a, int m, int n, float *w, float **v);

// Pseudo-inverse of the n x n 0-based matrix A into the 0-based n x n matrix Ainv:
// Ainv = V · diag(w⁺) · Uᵀ, where w⁺ is 1 / w for singular values of at least 1e-6 times the
// largest and 0 for smaller ones and for zero ones (so a zero matrix inverts to a zero matrix).
// After a decomposition that did not converge, the singular values are taken by magnitude.
// Always returns true. Allocates its work arrays from the numeric kit. Cost: O(n³).
NUMERICS_API bool getInverseMatrixUsingSVD(float **A, float **Ainv, int n);
