// Products, transposes, row scaling and block copies on row-pointer matrices.
#include "numerics/matrix_ops.h"

#include "row_matrix.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Runs the matrix routines on small RowMatrix inputs and compares every result cell with a
// double-precision reference or with values worked out by hand. Each test fills its matrices,
// hands their rows() pointers to the routine and reads the result back through at(), which stays
// 0-based whatever layout rows() presents. Outputs prefilled with the sentinel reveal cells that
// were skipped, or added to instead of assigned. It is exactly representable as a float and
// outside the range of the test data, so comparing with EXPECT_EQ is sound.
constexpr float kSentinel = -777.0f;

// Takes the inner dimension from A, so B needs at least as many rows as A has columns.
double product_entry(const RowMatrix &A, const RowMatrix &B, int i, int j)
{
    // Casting one factor makes each product and the running sum double, so the rounding error of
    // the reference is negligible beside that of the float result.
    double sum = 0.0;
    for (int k = 0; k < A.column_count(); ++k)
        sum += static_cast<double>(A.at(i, k)) * B.at(k, j);
    return sum;
}

TEST(MatrixProduct, MatchesDoublePrecisionProductOverShapes)
{
    std::mt19937 engine(11);
    // Each triple is n, m, p: A is n x m, B is m x p and C is n x p. Unequal sizes expose swapped
    // dimensions, which 7 x 7 x 7 alone would hide.
    const int shapes[][3] = {{1, 1, 1}, {2, 3, 4}, {5, 1, 3}, {7, 7, 7}, {12, 9, 5}};
    for (const auto &s : shapes) {
        const int n = s[0], m = s[1], p = s[2];
        SCOPED_TRACE(testing::Message() << n << " x " << m << " x " << p);
        RowMatrix A(n, m), B(m, p), C(n, p, 0, kSentinel);
        A.fill_random(engine);
        B.fill_random(engine);
        matrix_matrix_mult(A.rows(), B.rows(), C.rows(), n, m, p);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < p; ++j)
                EXPECT_NEAR(C.at(i, j), product_entry(A, B, i, j), 1e-5 * m);
    }
}

TEST(MatrixProduct, EmptyInnerDimensionGivesZeros)
{
    RowMatrix C(3, 2, 0, kSentinel);
    // With m = 0 there is nothing to read from either factor, so null is acceptable, yet the 3 x 2
    // result must still be overwritten with empty sums.
    matrix_matrix_mult(nullptr, nullptr, C.rows(), 3, 0, 2);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            EXPECT_EQ(C.at(i, j), 0.0f);
}

TEST(MatrixProduct, NoRowsOrColumnsLeavesCUntouched)
{
    RowMatrix C(2, 2, 0, kSentinel);
    matrix_matrix_mult(nullptr, nullptr, C.rows(), 0, 3, 2);
    // A negative column count has to behave like zero: no write to C and no access through the
    // null factors.
    matrix_matrix_mult(nullptr, nullptr, C.rows(), 2, 3, -1);
    EXPECT_EQ(C.at(0, 0), kSentinel);
    EXPECT_EQ(C.at(1, 1), kSentinel);
}

TEST(GramProduct, TwoByTwoExample)
{
    RowMatrix A(2, 2), C(2, 2);
    A.at(0, 0) = 1, A.at(0, 1) = 2, A.at(1, 0) = 3, A.at(1, 1) = 4;
    // The result is A·Aᵀ, the dot products of rows: cell (0, 1) is 1·3 + 2·4 = 11. Aᵀ·A would give
    // 10 instead of 5 in cell (0, 0).
    transposematrix_matrix_mult(A.rows(), C.rows(), 2, 2);
    EXPECT_EQ(C.at(0, 0), 5.0f);
    EXPECT_EQ(C.at(0, 1), 11.0f);
    EXPECT_EQ(C.at(1, 0), 11.0f);
    EXPECT_EQ(C.at(1, 1), 25.0f);
}

TEST(GramProduct, RectangularIsExactlySymmetricAndMatchesProduct)
{
    std::mt19937 engine(5);
    const int n = 6, m = 9;
    RowMatrix A(n, m), At(m, n), C(n, n);
    A.fill_random(engine);
    matrix_transpose(A.rows(), At.rows(), n, m);
    transposematrix_matrix_mult(A.rows(), C.rows(), n, m);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Compared exactly: both halves must hold the same float, not merely values that agree
            // within rounding.
            EXPECT_EQ(C.at(i, j), C.at(j, i));
            EXPECT_NEAR(C.at(i, j), product_entry(A, At, i, j), 1e-5);
        }
}

TEST(GramProduct, FastVariantUsesPColumnsAndReadsNeitherBNorM)
{
    std::mt19937 engine(8);
    const int n = 4, p = 3;
    RowMatrix A(n, 5), expected(n, n), C(n, n, 0, kSentinel);
    A.fill_random(engine);
    transposematrix_matrix_mult(A.rows(), expected.rows(), n, p);
    // A has 5 columns and B is null, so using m = 1000 as a bound or touching B would go out of
    // range. The result must equal the Gram product over the first 3 columns bit for bit.
    fast_matrix_matrix_mult(A.rows(), nullptr, C.rows(), n, 1000, p, true, false);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            EXPECT_EQ(C.at(i, j), expected.at(i, j));
}

TEST(VectorProducts, MatrixVectorAndDot)
{
    RowMatrix A(2, 3);
    const float values[2][3] = {{1, 2, 3}, {-4, 0.5f, 2}};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            A.at(i, j) = values[i][j];
    const float x[3] = {2, -1, 0.5f};
    float y[2] = {kSentinel, kSentinel};
    // Row 0 gives 1·2 + 2·(-1) + 3·0.5 = 1.5 and row 1 gives -8 - 0.5 + 1 = -7.5. All terms are
    // exact in binary, which permits EXPECT_EQ.
    matrix_vector_mult(A.rows(), x, y, 2, 3);
    EXPECT_EQ(y[0], 1.5f);
    EXPECT_EQ(y[1], -7.5f);

    EXPECT_EQ(vector_vector_mult(x, values[0], 3), 1.5f);
    EXPECT_EQ(vector_vector_mult(x, values[0], 0), 0.0f);
    // A negative length counts as empty, so neither null pointer may be read.
    EXPECT_EQ(vector_vector_mult(nullptr, nullptr, -2), 0.0f);
}

TEST(Transpose, SwapsIndexes)
{
    std::mt19937 engine(3);
    RowMatrix A(3, 5), B(5, 3);
    A.fill_random(engine);
    matrix_transpose(A.rows(), B.rows(), 3, 5);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(B.at(j, i), A.at(i, j));
}

TEST(RowScaling, ScalesRowIByDI)
{
    RowMatrix A(3, 2, 0, 2.0f);
    const float d[3] = {0.5f, -1.0f, 3.0f};
    // Scales A in place; the rows of twos become 1, -2 and 6.
    diagmatrix_matrix_mult(d, A.rows(), 3, 2);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            EXPECT_EQ(A.at(i, j), 2.0f * d[i]);
}

// Source 0-based (3 x 4 block of a 4 x 5 array) numbered 10·i + j; every destination is 4 x 5
// filled with the sentinel, so the written cells show where a mode puts the block.
struct CopyCase {
    int mode;
    int source_offset;       // block read from source[i + offset][j + offset]
    int destination_offset;  // written to destination[i + offset][j + offset]
    // False for modes that must leave the destination entirely at the sentinel.
    bool copies;
};

TEST(CopyMatrix, ModesPlaceTheBlock)
{
    const CopyCase cases[] = {
        {0, 0, 0, true}, {1, 1, 1, true},   {2, 0, 1, true},   {3, 1, 0, true},
        {4, 0, 0, false}, {-1, 0, 0, false}, {99, 0, 0, false},
    };
    const int n = 3, m = 4;
    for (const CopyCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        // One row and column more than the block: a block shifted by 1 still fits, and an
        // unshifted one leaves a border where stray writes show.
        RowMatrix source(n + 1, m + 1), destination(n + 1, m + 1, 0, kSentinel);
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= m; ++j)
                source.at(i, j) = static_cast<float>(10 * i + j);
        copy_matrix(source.rows(), destination.rows(), n, m, c.mode);
        for (int i = 0; i <= n; ++i) {
            for (int j = 0; j <= m; ++j) {
                // Maps the destination cell back to block coordinates. In mode 2 cell (1, 1) is
                // block cell (0, 0) and expects 0, while cell (0, 0) maps to -1 and must keep the
                // sentinel. In mode 3 cell (0, 0) expects source (1, 1), which is 11.
                const int bi = i - c.destination_offset, bj = j - c.destination_offset;
                const bool in_block = c.copies && bi >= 0 && bi < n && bj >= 0 && bj < m;
                const float expected =
                    in_block ? source.at(bi + c.source_offset, bj + c.source_offset) : kSentinel;
                EXPECT_EQ(destination.at(i, j), expected) << "cell " << i << ", " << j;
            }
        }
    }
}

TEST(CopyMatrix, ZeroToOneBasedAndBackRoundTrips)
{
    std::mt19937 engine(21);
    const int n = 4, m = 3;
    RowMatrix A(n, m), one_based(n, m, 1), C(n, m);
    A.fill_random(engine);
    // The row pointers of one_based are already shifted, so mode 2 writes indexes 1 to n and 1 to
    // m, exactly its storage, and mode 3 reads the same range back.
    copy_matrix(A.rows(), one_based.rows(), n, m, 2);
    copy_matrix(one_based.rows(), C.rows(), n, m, 3);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j)
            EXPECT_EQ(C.at(i, j), A.at(i, j));
}

}  // namespace
