// Singular value decomposition and the pseudo-inverse built on it.
#include "numerics/svd.h"

#include "row_matrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Decomposes matrices with svdcmp, inverts them with getInverseMatrixUsingSVD, and checks the
// defining properties of the results rather than particular factors. decompose copies A into a
// 1-based Decomposition, where svdcmp replaces u and fills w and v; the two error functions then
// measure how well the factors rebuild A and how orthonormal their columns are. NoConvergenceInSVD
// is shared state that describes the latest decomposition, so it has to be read before the next
// one runs. The inverse tests pass 0-based matrices and multiply the result back with A.
struct Decomposition {
    RowMatrix u;  // 1-based m x n, holds A on input
    std::vector<float> w;  // w[1 ... n]; w[0] unused
    RowMatrix v;  // 1-based n x n

    // The -1 fill makes a singular value that was never written fail the tests for non-negative or
    // exact values.
    Decomposition(int m, int n) : u(m, n, 1), w(static_cast<std::size_t>(n) + 1, -1.0f), v(n, n, 1) {}
};

// Largest |A - U·diag(w)·Vᵀ| entry.
double reconstruction_error(const RowMatrix &A, const Decomposition &d)
{
    const int m = A.row_count(), n = A.column_count();
    double worst = 0.0;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            double sum = 0.0;
            // at() is 0-based even on these 1-based matrices, but w is a plain vector, hence w[k +
            // 1]. V is stored untransposed, so its row index is j, the column of A.
            for (int k = 0; k < n; ++k)
                sum += static_cast<double>(d.u.at(i, k)) * d.w[k + 1] * d.v.at(j, k);
            worst = std::max(worst, std::fabs(sum - A.at(i, j)));
        }
    return worst;
}

// Largest |XᵀX - I| entry over the columns of X that are to be orthonormal.
double orthonormality_error(const RowMatrix &X, const std::vector<int> &columns)
{
    // The caller names the columns because those of U that belong to zero singular values need not
    // be orthonormal.
    double worst = 0.0;
    for (int a : columns)
        for (int b : columns) {
            double dot = 0.0;
            for (int r = 0; r < X.row_count(); ++r)
                dot += static_cast<double>(X.at(r, a)) * X.at(r, b);
            // A column with itself must give 1, and two different columns 0.
            worst = std::max(worst, std::fabs(dot - (a == b ? 1.0 : 0.0)));
        }
    return worst;
}

std::vector<int> all_columns(int n)
{
    std::vector<int> c(n);
    for (int i = 0; i < n; ++i)
        c[i] = i;
    return c;
}

Decomposition decompose(const RowMatrix &A)
{
    Decomposition d(A.row_count(), A.column_count());
    for (int i = 0; i < A.row_count(); ++i)
        for (int j = 0; j < A.column_count(); ++j)
            d.u.at(i, j) = A.at(i, j);
    // svdcmp takes A in u and overwrites it with U, so it works on the copy and leaves A available
    // for the reconstruction check.
    svdcmp(d.u.rows(), A.row_count(), A.column_count(), d.w.data(), d.v.rows());
    // RowMatrix cannot be copied, so the result is moved or built in place; in both cases its row
    // pointers keep pointing at the same storage.
    return d;
}

TEST(Svd, ReconstructsRandomMatrices)
{
    std::mt19937 engine(2024);
    const int shapes[][2] = {{1, 1}, {2, 2}, {3, 2}, {4, 4}, {7, 3}, {10, 10},
                             {20, 12}, {33, 33}, {50, 20}, {50, 50}};
    for (const auto &s : shapes) {
        const int m = s[0], n = s[1];
        SCOPED_TRACE(testing::Message() << m << " x " << n);
        RowMatrix A(m, n);
        A.fill_random(engine);
        const Decomposition d = decompose(A);

        EXPECT_FALSE(NoConvergenceInSVD);
        // The allowance grows with the size, as rounding accumulates over more steps: 4e-6 for 1 x
        // 1 and 2e-4 for 50 x 50.
        EXPECT_LT(reconstruction_error(A, d), 2e-6 * (m + n));
        EXPECT_LT(orthonormality_error(d.u, all_columns(n)), 2e-6 * (m + n));
        EXPECT_LT(orthonormality_error(d.v, all_columns(n)), 2e-6 * (m + n));
        // Checks the sign alone; no order among the singular values is assumed.
        for (int k = 1; k <= n; ++k)
            EXPECT_GE(d.w[k], 0.0f) << "w[" << k << "]";
    }
}

TEST(Svd, WideMatrixReconstructs)
{
    // Fewer rows than columns: n - m singular values are zero, and only the columns of U that
    // belong to non-zero ones are orthonormal.
    std::mt19937 engine(9);
    RowMatrix A(3, 6);
    A.fill_random(engine);
    const Decomposition d = decompose(A);
    EXPECT_FALSE(NoConvergenceInSVD);
    EXPECT_LT(reconstruction_error(A, d), 1e-5);
    EXPECT_LT(orthonormality_error(d.v, all_columns(6)), 1e-5);
    std::vector<int> kept;
    // The cutoff separates true singular values from zeros blurred by rounding. The index kept is
    // the 0-based column, one less than the index into w.
    for (int k = 0; k < 6; ++k)
        if (d.w[k + 1] > 1e-4f)
            kept.push_back(k);
    // A random 3 x 6 matrix has rank 3, so three values must survive.
    EXPECT_EQ(kept.size(), 3u);
    EXPECT_LT(orthonormality_error(d.u, kept), 1e-5);
}

TEST(Svd, RankDeficientMatrixHasZeroSingularValues)
{
    // Rank 2: rows are combinations of two random vectors.
    std::mt19937 engine(77);
    RowMatrix basis(2, 6), A(8, 6);
    basis.fill_random(engine);
    std::uniform_real_distribution<float> weight(-1.0f, 1.0f);
    for (int i = 0; i < 8; ++i) {
        const float a = weight(engine), b = weight(engine);
        for (int j = 0; j < 6; ++j)
            A.at(i, j) = a * basis.at(0, j) + b * basis.at(1, j);
    }
    const Decomposition d = decompose(A);
    EXPECT_LT(reconstruction_error(A, d), 1e-5);
    // Skips w[0], whose filler of -1 would otherwise sort to the front and shift every index
    // below.
    std::vector<float> w(d.w.begin() + 1, d.w.end());
    std::sort(w.begin(), w.end());
    // Six values of a rank 2 matrix leave four zeros, which after sorting come first; they are
    // judged relative to the largest, w[5].
    for (int k = 0; k < 4; ++k)
        EXPECT_LT(w[k], 1e-5f * w[5]) << "sorted w[" << k << "]";
    // The second largest must be clearly non-zero, so a result that lost one of the two real
    // dimensions fails too.
    EXPECT_GT(w[4], 1e-3f);
}

struct DiagonalCase {
    std::vector<float> diagonal;
    std::vector<float> singular_values;  // unsorted, in diagonal order
};

TEST(Svd, DiagonalInputsGiveAbsoluteValuesInDiagonalOrder)
{
    const DiagonalCase cases[] = {
        {{-3, 2}, {3, 2}},
        {{2, 5}, {2, 5}},
        {{0, -1, 4}, {0, 1, 4}},
        {{-7}, {7}},
    };
    for (const DiagonalCase &c : cases) {
        const int n = static_cast<int>(c.diagonal.size());
        SCOPED_TRACE(testing::Message() << "n " << n << ", first " << c.diagonal[0]);
        RowMatrix A(n, n);
        for (int i = 0; i < n; ++i)
            A.at(i, i) = c.diagonal[i];
        const Decomposition d = decompose(A);
        EXPECT_FALSE(NoConvergenceInSVD);
        // Exact equality holds the routine to no rounding at all on diagonal input, and to leaving
        // the values unsorted: 2, 5 must not come back as 5, 2.
        for (int k = 0; k < n; ++k)
            EXPECT_EQ(d.w[k + 1], c.singular_values[k]) << "w[" << k + 1 << "]";
        // Singular values carry no sign, so for -3 the minus has to end up in U or V; rebuilding A
        // confirms that it did.
        EXPECT_LT(reconstruction_error(A, d), 1e-6);
    }
}

TEST(Svd, NonFiniteInputSetsTheFlagAndTheNextDecompositionClearsIt)
{
    RowMatrix bad(3, 3, 0, 1.0f);
    bad.at(1, 2) = std::numeric_limits<float>::quiet_NaN();
    // The factors are discarded, as only the flag matters here. This call must come first, so that
    // the good matrix starts with the flag set.
    decompose(bad);
    EXPECT_TRUE(NoConvergenceInSVD);

    RowMatrix good(3, 3);
    for (int i = 0; i < 3; ++i)
        good.at(i, i) = static_cast<float>(i + 1);
    decompose(good);
    EXPECT_FALSE(NoConvergenceInSVD);
}

TEST(Svd, EmptySizesDoNothing)
{
    RowMatrix a(1, 1, 1, 5.0f), v(1, 1, 1, 6.0f);
    float w[2] = {7.0f, 7.0f};
    // First no rows, then no columns. The buffers are large enough for a 1 x 1 problem, so an
    // unwanted write changes a known value instead of going out of bounds.
    svdcmp(a.rows(), 0, 1, w, v.rows());
    svdcmp(a.rows(), 1, 0, w, v.rows());
    EXPECT_EQ(a.at(0, 0), 5.0f);
    EXPECT_EQ(v.at(0, 0), 6.0f);
    EXPECT_EQ(w[1], 7.0f);
}

RowMatrix pseudo_inverse(RowMatrix &A)
{
    const int n = A.row_count();
    RowMatrix inverse(n, n, 0, -999.0f);
    // A failure is recorded without stopping, so the matrix is returned regardless and cells never
    // written still show -999. Callers multiply A with the result afterwards, so they rely on the
    // call leaving A unchanged.
    EXPECT_TRUE(getInverseMatrixUsingSVD(A.rows(), inverse.rows(), n));
    return inverse;
}

RowMatrix diagonal_matrix(const std::vector<float> &diagonal)
{
    const int n = static_cast<int>(diagonal.size());
    RowMatrix A(n, n);
    for (int i = 0; i < n; ++i)
        A.at(i, i) = diagonal[i];
    return A;
}

struct ThresholdCase {
    std::vector<float> diagonal;
    std::vector<float> inverse_diagonal;
};

TEST(PseudoInverse, SmallSingularValuesAreDroppedRelativeToTheLargest)
{
    // The cutoff is 1e-6 times the largest singular value. In the fourth case 4e-6 would pass a
    // fixed limit of 1e-6 but lies below 8 · 1e-6, so its inverse is 0.
    const ThresholdCase cases[] = {
        {{2, 4}, {0.5f, 0.25f}},
        {{1, 1e-7f}, {1, 0}},           // below 1e-6 · 1
        {{1, 2e-6f}, {1, 5e5f}},        // above it: kept
        {{-8, 4e-6f}, {-0.125f, 0}},    // threshold from |-8|: 8e-6
        {{3, 0}, {1.0f / 3.0f, 0}},
    };
    for (const ThresholdCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "diag(" << c.diagonal[0] << ", " << c.diagonal[1] << ")");
        RowMatrix A = diagonal_matrix(c.diagonal);
        RowMatrix inverse = pseudo_inverse(A);
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                const float expected = i == j ? c.inverse_diagonal[i] : 0.0f;
                // The tolerance is relative: 5e5 may be off by 0.5, while an expected 0 allows no
                // deviation, so dropped values and off-diagonal cells must be exactly zero.
                EXPECT_NEAR(inverse.at(i, j), expected, 1e-6f * std::fabs(expected)) << i << ", " << j;
            }
    }
}

TEST(PseudoInverse, ZeroMatrixInvertsToZero)
{
    // With every singular value zero the threshold is zero too; the zeros are still dropped
    // rather than inverted to infinity.
    RowMatrix A(3, 3);
    RowMatrix inverse = pseudo_inverse(A);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(inverse.at(i, j), 0.0f);
}

TEST(PseudoInverse, InvertsRandomNonSingularMatrices)
{
    std::mt19937 engine(31);
    for (int n : {1, 2, 5, 12, 30}) {
        SCOPED_TRACE(testing::Message() << "n " << n);
        RowMatrix A(n, n);
        A.fill_random(engine);
        for (int i = 0; i < n; ++i)
            A.at(i, i) += 2.0f;  // well conditioned
        RowMatrix inverse = pseudo_inverse(A);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                double sum = 0.0;
                for (int k = 0; k < n; ++k)
                    sum += static_cast<double>(A.at(i, k)) * inverse.at(k, j);
                // Cell (i, j) of A times its inverse must match the identity; the tolerance
                // follows the number of summed terms, 3e-4 for n = 30.
                EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-5 * n);
            }
    }
}

TEST(PseudoInverse, SatisfiesPenroseConditionsOnSingularMatrix)
{
    // Rank 1: A = a·bᵀ. Then X = A⁺ satisfies A·X·A = A and X·A·X = X.
    const int n = 4;
    const float a[n] = {1, -2, 0.5f, 3}, b[n] = {2, 1, -1, 0.25f};
    RowMatrix A(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            A.at(i, j) = a[i] * b[j];
    RowMatrix X = pseudo_inverse(A);

    // Computes one cell in double from float matrices, so two calls in sequence give a triple
    // product once the first result is stored.
    auto product = [n](const RowMatrix &P, const RowMatrix &Q, int i, int j) {
        double sum = 0.0;
        for (int k = 0; k < n; ++k)
            sum += static_cast<double>(P.at(i, k)) * Q.at(k, j);
        return sum;
    };
    // Holds the inner products A·X and X·A as float matrices, the form the lambda accepts for the
    // second multiplication.
    RowMatrix AX(n, n), XA(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            AX.at(i, j) = static_cast<float>(product(A, X, i, j));
            XA.at(i, j) = static_cast<float>(product(X, A, i, j));
        }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // The limits reflect the sizes of the entries: A reaches 3 · 2 = 6, whereas X is b·aᵀ
            // divided by |a|²·|b|² = 14.25 · 6.0625, about 86.4, so its largest entry is near
            // 0.07.
            EXPECT_NEAR(product(AX, A, i, j), A.at(i, j), 1e-4);
            EXPECT_NEAR(product(XA, X, i, j), X.at(i, j), 1e-5);
        }
}

}  // namespace
