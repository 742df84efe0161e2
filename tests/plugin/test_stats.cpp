// Statistics on matrices: hand-checked small inputs, the degenerate shapes and the
// partial-correlation formula.
#include "stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

Eigen::MatrixXf rows(std::initializer_list<std::initializer_list<float>> values)
{
    Eigen::MatrixXf m(static_cast<Eigen::Index>(values.size()),
                      static_cast<Eigen::Index>(values.begin()->size()));
    Eigen::Index r = 0;
    for (const auto& row : values) {
        Eigen::Index c = 0;
        for (float v : row)
            m(r, c++) = v;
        ++r;
    }
    return m;
}

// The correlation of two rows straight from the textbook, in double, as a reference.
double pearson(const Eigen::MatrixXf& m, Eigen::Index i, Eigen::Index j)
{
    const Eigen::VectorXd a = m.row(i).cast<double>().transpose();
    const Eigen::VectorXd b = m.row(j).cast<double>().transpose();
    const Eigen::VectorXd ac = a.array() - a.mean();
    const Eigen::VectorXd bc = b.array() - b.mean();
    return ac.dot(bc) / std::sqrt(ac.squaredNorm() * bc.squaredNorm());
}

Eigen::MatrixXf randomMatrix(int n, int t, unsigned seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<float> normal;
    Eigen::MatrixXf m(n, t);
    for (Eigen::Index c = 0; c < m.cols(); ++c)
        for (Eigen::Index r = 0; r < m.rows(); ++r)
            m(r, c) = normal(rng);
    return m;
}

TEST(StatsFromRaw, CopiesRowPointersAndToleratesEmptyShapes)
{
    float first[] = {1, 2, 3};
    float second[] = {4, 5, 6};
    float* data[] = {first, second};
    EXPECT_EQ(stats::from_raw(data, 2, 3), rows({{1, 2, 3}, {4, 5, 6}}));

    EXPECT_EQ(stats::from_raw(data, 0, 3).size(), 0);
    const Eigen::MatrixXf noColumns = stats::from_raw(data, 2, 0);
    EXPECT_EQ(noColumns.rows(), 2);
    EXPECT_EQ(noColumns.cols(), 0);

    float* withHole[] = {first, nullptr};
    EXPECT_EQ(stats::from_raw(withHole, 2, 3), rows({{1, 2, 3}, {0, 0, 0}}));
}

TEST(StatsColumns, MeanAndSampleDeviationPerColumn)
{
    const Eigen::MatrixXf m = rows({{1, 2}, {3, 4}});
    EXPECT_EQ(stats::mean(m), Eigen::Vector2f(2, 3));
    EXPECT_NEAR(stats::stddev(m)(0), 1.4142135f, 1e-6f);
    EXPECT_NEAR(stats::stddev(m)(1), 1.4142135f, 1e-6f);

    // Degenerate: no rows (mean 0/0), one row (divisor 0).
    const Eigen::VectorXf noRows = stats::mean(Eigen::MatrixXf(0, 2));
    ASSERT_EQ(noRows.size(), 2);
    EXPECT_TRUE(noRows.array().isNaN().all());
    EXPECT_TRUE(stats::stddev(rows({{1, 2, 3}})).array().isNaN().all());
}

TEST(StatsCov, SampleCovarianceBetweenRows)
{
    const Eigen::MatrixXf m = rows({{1, 2, 3, 4}, {2, 4, 6, 8}, {4, 3, 2, 1}});
    const Eigen::MatrixXf c = stats::cov(m);
    // Var of (1, 2, 3, 4) with divisor 3 is 5/3.
    EXPECT_NEAR(c(0, 0), 5.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(c(0, 1), 10.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(c(1, 1), 20.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(c(0, 2), -5.0f / 3.0f, 1e-6f);
    EXPECT_TRUE(c.isApprox(c.transpose()));
}

TEST(StatsCorr, HandCheckedPairs)
{
    const Eigen::MatrixXf same = stats::corr(rows({{1, 2, 3}, {2, 4, 6}}));
    ASSERT_EQ(same.rows(), 2);
    ASSERT_EQ(same.cols(), 2);
    EXPECT_TRUE(same.isApprox(Eigen::Matrix2f::Ones(), 1e-6f));

    const Eigen::MatrixXf opposite = stats::corr(rows({{1, 2, 3}, {3, 2, 1}}));
    EXPECT_NEAR(opposite(0, 0), 1.0f, 1e-6f);
    EXPECT_NEAR(opposite(1, 1), 1.0f, 1e-6f);
    EXPECT_NEAR(opposite(0, 1), -1.0f, 1e-6f);
    EXPECT_NEAR(opposite(1, 0), -1.0f, 1e-6f);
}

TEST(StatsCorr, MatchesTextbookPearsonOnRandomInput)
{
    const Eigen::MatrixXf m = randomMatrix(6, 50, 7);
    const Eigen::MatrixXf c = stats::corr(m);
    for (Eigen::Index i = 0; i < 6; ++i)
        for (Eigen::Index j = 0; j < 6; ++j)
            EXPECT_NEAR(c(i, j), pearson(m, i, j), 1e-5) << i << "," << j;
}

TEST(StatsCorr, ConstantRowGivesNaNRowAndColumnOnly)
{
    const Eigen::MatrixXf c = stats::corr(rows({{1, 2, 4, 3}, {5, 5, 5, 5}, {2, 1, 0, 1}}));
    for (Eigen::Index k = 0; k < 3; ++k) {
        EXPECT_TRUE(std::isnan(c(1, k))) << k;
        EXPECT_TRUE(std::isnan(c(k, 1))) << k;
    }
    EXPECT_FALSE(std::isnan(c(0, 0)));
    EXPECT_FALSE(std::isnan(c(0, 2)));
    EXPECT_FALSE(std::isnan(c(2, 2)));
}

TEST(StatsCorr, DegenerateShapes)
{
    EXPECT_EQ(stats::corr(Eigen::MatrixXf(0, 5)).size(), 0);

    // One observation: every entry is 0/0.
    const Eigen::MatrixXf single = stats::corr(rows({{1}, {2}, {3}}));
    ASSERT_EQ(single.rows(), 3);
    EXPECT_TRUE(single.array().isNaN().all());

    // No observations at all: a defined n x n result of NaN, which clean-up turns into zeros.
    const Eigen::MatrixXf none = stats::corr(Eigen::MatrixXf(3, 0));
    ASSERT_EQ(none.rows(), 3);
    ASSERT_EQ(none.cols(), 3);
    EXPECT_TRUE(none.array().isNaN().all());
    const Eigen::MatrixXf partialNone = stats::partial_corr(Eigen::MatrixXf(3, 0));
    ASSERT_EQ(partialNone.rows(), 3);
    EXPECT_TRUE(partialNone.array().isNaN().all());

    EXPECT_EQ(stats::partial_corr(Eigen::MatrixXf(0, 4)).size(), 0);
}

TEST(StatsPartialCorr, UsesTheCorrelationDiagonalInTheDenominator)
{
    const Eigen::MatrixXf m = randomMatrix(3, 40, 11);
    const Eigen::MatrixXf C = stats::corr(m);
    const Eigen::MatrixXf P = C.inverse();
    const Eigen::MatrixXf pc = stats::partial_corr(m);
    for (Eigen::Index i = 0; i < 3; ++i) {
        for (Eigen::Index j = 0; j < 3; ++j) {
            const float expected = -P(i, j) / std::sqrt(P(i, i) * C(j, j));
            EXPECT_NEAR(pc(i, j), expected, 1e-5f) << i << "," << j;
        }
        EXPECT_LT(pc(i, i), 0.0f);
    }
}

TEST(StatsPartialCorr, SeparatesADirectLinkFromAnIndirectOne)
{
    // x drives y, y drives z: x and z correlate, but only through y.
    std::mt19937 rng(3);
    std::normal_distribution<float> noise;
    Eigen::MatrixXf m(3, 2000);
    for (Eigen::Index t = 0; t < m.cols(); ++t) {
        m(0, t) = noise(rng);
        m(1, t) = m(0, t) + 0.5f * noise(rng);
        m(2, t) = m(1, t) + 0.5f * noise(rng);
    }
    EXPECT_GT(stats::corr(m)(0, 2), 0.7f);
    const Eigen::MatrixXf pc = stats::partial_corr(m);
    EXPECT_GT(pc(0, 1), 0.0f);
    EXPECT_GT(pc(1, 2), 0.0f);
    EXPECT_LT(std::abs(pc(0, 2)), 0.1f * std::abs(pc(0, 1)));
}

}  // namespace
