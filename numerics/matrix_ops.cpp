/*
 * Implements dense products, transposition, row scaling and block copies as plain loops over row
 * pointers. Both products of a matrix with its own transpose share one helper, and the copy modes
 * share another that differs only in index offsets. No storage is allocated and no state is kept
 * between calls.
 */
#include "numerics/matrix_ops.h"

namespace {

// C = A · Aᵀ over the first columns of A, lower triangle then mirrored.
void gram_matrix(float **A, float **C, int n, int columns)
{
    // C must not share storage with A, since later rows still read A after C is written.
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j <= i; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < columns; ++k)
                sum += A[i][k] * A[j][k];
            C[i][j] = sum;
            C[j][i] = sum;
        }
    }
}

void copy_block(float **source, float **destination, int n, int m, int source_offset,
                int destination_offset)
{
    // Each offset shifts rows and columns alike. Blocks that overlap at different offsets would be
    // read after being overwritten: from 0 to 1, element (0, 0) replaces (1, 1) before it is
    // copied.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j)
            destination[i + destination_offset][j + destination_offset] =
                source[i + source_offset][j + source_offset];
}

}  // namespace

void matrix_matrix_mult(float **A, float **B, float **C, int n, int m, int p)
{
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < p; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < m; ++k)
                sum += A[i][k] * B[k][j];
            // Later elements still read A and B, so C must be separate from both.
            C[i][j] = sum;
        }
    }
}

void transposematrix_matrix_mult(float **A, float **C, int n, int m)
{
    gram_matrix(A, C, n, m);
}

void fast_matrix_matrix_mult(float **A, float ** /*B*/, float **C, int n, int /*m*/, int p,
                             bool /*first_flag*/, bool /*second_flag*/)
{
    // Here p, not m, is the number of columns summed over.
    gram_matrix(A, C, n, p);
}

void matrix_vector_mult(float **A, const float *x, float *y, int n, int m)
{
    for (int i = 0; i < n; ++i) {
        float sum = 0.0f;
        for (int j = 0; j < m; ++j)
            sum += A[i][j] * x[j];
        // x is read again for the next row, so y must not overlap it.
        y[i] = sum;
    }
}

float vector_vector_mult(const float *x, const float *y, int n)
{
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
        sum += x[i] * y[i];
    return sum;
}

void matrix_transpose(float **A, float **B, int n, int m)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j)
            B[j][i] = A[i][j];
}

void diagmatrix_matrix_mult(const float *d, float **A, int n, int m)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j)
            A[i][j] = d[i] * A[i][j];
}

void copy_matrix(float **source, float **destination, int n, int m, int mode)
{
    // As unsigned, -1 becomes a huge value and reaches the default branch.
    switch (static_cast<unsigned>(mode)) {
    case 0:
        copy_block(source, destination, n, m, 0, 0);
        break;
    case 1:
        copy_block(source, destination, n, m, 1, 1);
        break;
    // The destination needs row pointers up to index n and columns up to index m.
    case 2:
        copy_block(source, destination, n, m, 0, 1);
        break;
    case 3:
        copy_block(source, destination, n, m, 1, 0);
        break;
    default:
        break;
    }
}
