// Products, transposes, row scaling and block copies on plain float matrices.
//
// A matrix is an array of row pointers, element (i, j) being row i, column j; the caller owns
// and sizes every array. Indexes are 0-based (except where copy_matrix's mode says otherwise).
// Loops run with ascending indexes and sums accumulate in float from the first term to the last.
// A size below 1 makes a routine do nothing.
#pragma once

#include "numerics/numerics_export.h"

// C (n x p) = A (n x m) · B (m x p). With m <= 0, C is filled with zeros. Cost: O(n·m·p).
NUMERICS_API void matrix_matrix_mult(float **A, float **B, float **C, int n, int m, int p);

// C (n x n) = A · Aᵀ for A of n x m; the lower triangle is computed and mirrored, so C is exactly
// symmetric. Cost: O(n²·m / 2).
NUMERICS_API void transposematrix_matrix_mult(float **A, float **C, int n, int m);

// C (n x n) = A · Aᵀ over the first p columns of A, as transposematrix_matrix_mult(A, C, n, p).
// B, m and both flags are accepted and not read. Cost: O(n²·p / 2).
NUMERICS_API void fast_matrix_matrix_mult(float **A, float **B, float **C, int n, int m, int p,
                                          bool first_flag, bool second_flag);

// y (n) = A (n x m) · x (m). Cost: O(n·m).
NUMERICS_API void matrix_vector_mult(float **A, const float *x, float *y, int n, int m);

// Dot product of x[0..n-1] and y[0..n-1]; 0 when n < 1. Cost: O(n).
NUMERICS_API float vector_vector_mult(const float *x, const float *y, int n);

// B (m x n) = Aᵀ for A of n x m. A and B must not share storage. Cost: O(n·m).
NUMERICS_API void matrix_transpose(float **A, float **B, int n, int m);

// In place: row i of A (n x m) multiplied by d[i]. Cost: O(n·m).
NUMERICS_API void diagmatrix_matrix_mult(const float *d, float **A, int n, int m);

// Copies an n x m block from source to destination. The mode chooses the layouts:
//   0: source[i][j] -> destination[i][j], 0-based to 0-based;
//   1: source[i][j] -> destination[i][j], 1-based to 1-based (i = 1 ... n, j = 1 ... m);
//   2: source[i][j] -> destination[i + 1][j + 1], 0-based to 1-based;
//   3: source[i + 1][j + 1] -> destination[i][j], 1-based to 0-based.
// Any other mode, negative ones included (the mode is taken as unsigned), copies nothing.
// Cost: O(n·m).
NUMERICS_API void copy_matrix(float **source, float **destination, int n, int m, int mode);
