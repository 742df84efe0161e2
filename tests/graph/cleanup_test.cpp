/*
 * Checks the matrix clean-up functions of tarvik on small hand-worked matrices and, for some of
 * them, on random matrices of the sizes given by property_sizes. The hand-worked cases pin down
 * the edges: NaN, infinities, ties, empty and non-square input. The random ones check a general
 * property against the input or an independent calculation. The tests share only the two constants
 * below and can run in any order.
 */
#include <tarvik/cleanup.h>

#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Eigen::MatrixXf;
using Eigen::MatrixXi;
using tarvik_test::random_connectivity;

// NaN compares unequal to itself, so a matrix expected to hold NaN cannot be checked with
// EXPECT_EQ; such results go through std::isnan.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(Treatment, ZeroesEveryNonFiniteEntryAndKeepsTheRest)
{
    MatrixXf m{{kNaN, 1.0f}, {kInf, -kInf}};
    tarvik::treatment(m);
    EXPECT_EQ(m, (MatrixXf{{0.0f, 1.0f}, {0.0f, 0.0f}}));

    MatrixXf rectangular{{-3.5f, kNaN, 2.0f}};
    tarvik::treatment(rectangular);
    EXPECT_EQ(rectangular, (MatrixXf{{-3.5f, 0.0f, 2.0f}}));

    // A default-constructed matrix is 0 x 0 and must pass through without an element being
    // touched.
    MatrixXf empty;
    tarvik::treatment(empty);
    EXPECT_EQ(empty.size(), 0);
}

TEST(MakeSymmetric, MirrorsTheUpperTriangleAndSetsTheDiagonal)
{
    // All four cells differ, so the result shows where each value came from: only the upper 2
    // survives, the lower 7 is overwritten, and the diagonal 5 and 9 give way to 1 or 0 by the
    // flag.
    const MatrixXf m{{5, 2}, {7, 9}};
    EXPECT_EQ(tarvik::make_symmetric(m, true), (MatrixXf{{1, 2}, {2, 1}}));
    EXPECT_EQ(tarvik::make_symmetric(m, false), (MatrixXf{{0, 2}, {2, 0}}));
}

TEST(MakeSymmetric, KeepsTheUpperTriangleOfAnyMatrix)
{
    for (const Eigen::Index n : tarvik_test::property_sizes()) {
        const MatrixXf m = MatrixXf::Random(n, n);
        const MatrixXf s = tarvik::make_symmetric(m, false);
        ASSERT_EQ(s.rows(), n);
        EXPECT_EQ(s, s.transpose());
        EXPECT_TRUE(s.diagonal().isZero(0.0f));
        for (Eigen::Index i = 0; i < n; ++i)
            for (Eigen::Index j = i + 1; j < n; ++j)
                EXPECT_EQ(s(i, j), m(i, j));
    }
}

TEST(AdjacencyBinaryMatrix, MarksPositiveCellsAndAlwaysTheDiagonal)
{
    // Neither -1 nor NaN is greater than zero, so both count as unmarked, yet the NaN cell gives 1
    // because it lies on the diagonal. With mirroring, the 1 at (0, 1) replaces the 0 at (1, 0).
    const MatrixXf m{{0.0f, 0.5f}, {-1.0f, kNaN}};
    EXPECT_EQ(tarvik::adjacency_binary_matrix(m, false), (MatrixXi{{1, 1}, {0, 1}}));
    EXPECT_EQ(tarvik::adjacency_binary_matrix(m, true), (MatrixXi{{1, 1}, {1, 1}}));

    // Mirroring replaces the lower triangle, also where it was set and the upper cell is not.
    const MatrixXf lower_only{{0, 0}, {3, 0}};
    EXPECT_EQ(tarvik::adjacency_binary_matrix(lower_only, true), (MatrixXi{{1, 0}, {0, 1}}));
}

TEST(IsSymmetric, ComparesTheSumsOfTheStrictTriangles)
{
    struct Case {
        const char* what;
        MatrixXf matrix;
        bool expected;
    };
    // In the first case the upper cells 1 + 2 + 0 and the lower cells 2 + 1 + 0 both sum to 3, so
    // the matrix passes although its cells do not mirror. A NaN off the diagonal makes one sum
    // NaN, which equals nothing; on the diagonal it enters neither sum.
    const Case cases[] = {
        {"equal sums, different cells", MatrixXf{{0, 1, 2}, {2, 0, 0}, {1, 0, 0}}, true},
        {"symmetric", MatrixXf{{4, 1}, {1, -4}}, true},
        {"different sums", MatrixXf{{0, 1}, {2, 0}}, false},
        {"NaN off the diagonal", MatrixXf{{0, kNaN}, {1, 0}}, false},
        {"NaN on the diagonal", MatrixXf{{kNaN, 1}, {1, 0}}, true},
        {"empty", MatrixXf(), true},
        {"non-square", MatrixXf{{0, 1, 5}, {1, 0, 0}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tarvik::is_symmetric(c.matrix), c.expected) << c.what;
}

TEST(AreEqualSize, ComparesRowsAndColumns)
{
    EXPECT_TRUE(tarvik::are_equal_size(MatrixXf(2, 3), MatrixXf(2, 3)));
    EXPECT_FALSE(tarvik::are_equal_size(MatrixXf(2, 3), MatrixXf(3, 2)));
    EXPECT_FALSE(tarvik::are_equal_size(MatrixXf(2, 3), MatrixXf(2, 4)));
    EXPECT_TRUE(tarvik::are_equal_size(MatrixXf(), MatrixXf()));
}

TEST(FilterMatrix, KeepsTheClosedRangeOnly)
{
    // Both bounds belong to the range: 0.2 and 0.5 stay, 0.19 and 0.51 become 0. NaN lies in no
    // range and becomes 0 too.
    const MatrixXf m{{0.2f, 0.5f, 0.19f}, {0.51f, kNaN, 0.3f}};
    EXPECT_EQ(tarvik::filter_matrix(m, 0.2f, 0.5f), (MatrixXf{{0.2f, 0.5f, 0.0f}, {0.0f, 0.0f, 0.3f}}));
}

TEST(FilterPercentageMatrix, KeepsTheLargestWeightsInVisitOrder)
{
    const MatrixXf equal = MatrixXf::Constant(2, 2, 0.7f);
    struct Case {
        const char* what;
        MatrixXf matrix;
        float fraction;
        bool skip_diagonal;
        MatrixXf expected;
    };
    // The number of cells kept is the fraction of all n * n cells, even when the diagonal is
    // skipped: 0.5 of 4 is 2, which keeps both off-diagonal cells. Ties are settled row by row, so
    // equal weights keep (0, 0) and (0, 1).
    const Case cases[] = {
        {"ties favour the first visited", equal, 0.5f, false, MatrixXf{{0.7f, 0.7f}, {0, 0}}},
        {"diagonal skipped", equal, 0.5f, true, MatrixXf{{0, 0.7f}, {0.7f, 0}}},
        {"zero fraction", equal, 0.0f, false, MatrixXf::Zero(2, 2)},
        {"negative fraction", equal, -1.0f, false, MatrixXf::Zero(2, 2)},
        {"largest first", MatrixXf{{1, 4}, {3, 2}}, 0.5f, false, MatrixXf{{0, 4}, {3, 0}}},
        {"large count keeps zeros and negatives", MatrixXf{{-1, 0}, {3, 2}}, 1.0f, false,
         MatrixXf{{-1, 0}, {3, 2}}},
        {"fraction above one keeps every visited cell", MatrixXf{{1, 4}, {3, 2}}, 7.5f, false,
         MatrixXf{{1, 4}, {3, 2}}},
        {"count beyond the off-diagonal cells", MatrixXf{{1, 4}, {3, 2}}, 1.0f, true, MatrixXf{{0, 4}, {3, 0}}},
        {"NaN fraction keeps nothing", MatrixXf{{1, 4}, {3, 2}}, kNaN, false, MatrixXf::Zero(2, 2)},
        {"empty", MatrixXf(), 1.0f, false, MatrixXf()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tarvik::filter_percentage_matrix(c.matrix, c.fraction, c.skip_diagonal), c.expected) << c.what;
}

TEST(FilterPercentageMatrix, RanksNaNBelowEveryNumber)
{
    const MatrixXf m{{kNaN, -5}, {1, 2}};
    // 0.75 of 4 cells keeps 3, and the NaN is the one dropped, behind even -5. At fraction 1
    // nothing is dropped and the NaN itself comes back.
    EXPECT_EQ(tarvik::filter_percentage_matrix(m, 0.75f, false), (MatrixXf{{0, -5}, {1, 2}}));
    const MatrixXf all = tarvik::filter_percentage_matrix(m, 1.0f, false);
    EXPECT_TRUE(std::isnan(all(0, 0)));
}

TEST(FilterPercentageMatrix, ReturnsANonSquareMatrixUnchanged)
{
    const MatrixXf m{{1, 2, 3}, {4, 5, 6}};
    // A fraction of 0.1 would remove most cells of a square matrix, so equality shows that no
    // filtering took place.
    EXPECT_EQ(tarvik::filter_percentage_matrix(m, 0.1f, false), m);
}

TEST(FilterPercentageMatrix, KeepsExactlyTheCountLargestOfDistinctWeights)
{
    for (const Eigen::Index n : tarvik_test::property_sizes()) {
        const MatrixXf m = MatrixXf::Random(n, n);
        const float fraction = 0.3f;
        // Calculated in single precision and rounded down: n = 5 gives 25 * 0.3 = 7.5, so 7 cells
        // are kept.
        const auto count = static_cast<Eigen::Index>(std::floor(static_cast<float>(n * n) * fraction));
        const MatrixXf kept = tarvik::filter_percentage_matrix(m, fraction, false);

        std::vector<float> sorted(m.data(), m.data() + m.size());
        std::sort(sorted.begin(), sorted.end(), std::greater<float>());
        for (Eigen::Index i = 0; i < n; ++i)
            for (Eigen::Index j = 0; j < n; ++j) {
                // The count-th largest weight serves as the threshold, which picks exactly count
                // cells only while the weights are distinct. For n = 1 the count is 0, and testing
                // it first avoids indexing before the start of sorted.
                const bool among_largest = count > 0 && m(i, j) >= sorted[static_cast<std::size_t>(count - 1)];
                EXPECT_EQ(kept(i, j), among_largest ? m(i, j) : 0.0f) << "n=" << n;
            }
    }
}

TEST(Laplacian, IsRowSumsMinusTheMatrix)
{
    const MatrixXf expected{{2, -2}, {-2, 2}};
    EXPECT_EQ(tarvik::laplacian(MatrixXf{{0, 2}, {2, 0}}, true), expected);
    // The diagonal weight cancels out: the row sum 3 + 2 minus the cell 3 leaves 2, as in the
    // matrix without it.
    EXPECT_EQ(tarvik::laplacian(MatrixXf{{3, 2}, {2, 3}}, false), expected);
    // Zero weights give +0.0, not -0.0, which would print as "-0".
    EXPECT_FALSE(std::signbit(tarvik::laplacian(MatrixXf::Zero(2, 2), true)(0, 1)));
}

TEST(Laplacian, RowsSumToZero)
{
    for (const Eigen::Index n : tarvik_test::property_sizes()) {
        const MatrixXf m = random_connectivity(n, static_cast<unsigned>(n));
        const MatrixXf l = tarvik::laplacian(m, true);
        // The sums are rounded in single precision, hence the tolerance; the symmetry below has to
        // hold exactly.
        EXPECT_TRUE(l.rowwise().sum().isZero(1e-5f)) << "n=" << n;
        EXPECT_EQ(l, l.transpose());
    }
}

TEST(Cuberoot, IsTheSinglePrecisionPowerOfOneThird)
{
    EXPECT_NEAR(tarvik::cuberoot(8.0f), 2.0f, 1e-6f);
    EXPECT_NEAR(tarvik::cuberoot(0.001f), 0.1f, 1e-7f);
    EXPECT_EQ(tarvik::cuberoot(0.0f), 0.0f);
    // A power with a fractional exponent has no real value for a negative base, so the result is
    // NaN, where std::cbrt would return -2.
    EXPECT_TRUE(std::isnan(tarvik::cuberoot(-8.0f)));
}

}  // namespace
