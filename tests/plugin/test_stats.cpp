// Statistics on matrices: hand-checked small inputs, the degenerate shapes, and partial
// correlation checked against its definition by regression residuals.
#include "stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

// A constant has no deviation whatever its value, also where its float mean is inexact and the
// centred values keep a rounding offset. Each constant row sits between two varying ones, over
// run lengths whose means round differently.
TEST(StatsCorr, EveryConstantRowGivesNaNWhateverItsValue)
{
    const float constants[] = {0.1f, 3.3f, 1000.1f, 0.7f, -2.5e-3f, 12345.678f, 0.0f, 5.0f};
    const int lengths[] = {3, 7, 10, 100, 1000};
    for (const float constant : constants) {
        for (const int length : lengths) {
            SCOPED_TRACE(testing::Message() << "constant " << constant << ", " << length << " volumes");
            Eigen::MatrixXf m = randomMatrix(3, length, static_cast<unsigned>(length));
            m.row(1).setConstant(constant);
            const Eigen::MatrixXf c = stats::corr(m);
            ASSERT_EQ(c.rows(), 3);
            ASSERT_EQ(c.cols(), 3);
            EXPECT_TRUE(c.row(1).array().isNaN().all()) << c;
            EXPECT_TRUE(c.col(1).array().isNaN().all()) << c;
            for (const Eigen::Index i : {0, 2})
                for (const Eigen::Index j : {0, 2})
                    EXPECT_NEAR(c(i, j), pearson(m, i, j), 1e-5) << i << "," << j;
        }
    }
}

// Non-finite values leave a row without a deviation too: NaN, never inf.
TEST(StatsCorr, NonFiniteValuesGiveNaNInTheirRowAndColumn)
{
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (const float value : values) {
        Eigen::MatrixXf m = randomMatrix(3, 20, 5);
        m(2, 7) = value;
        const Eigen::MatrixXf c = stats::corr(m);
        EXPECT_TRUE(c.row(2).array().isNaN().all()) << value << "\n" << c;
        EXPECT_TRUE(c.col(2).array().isNaN().all()) << value << "\n" << c;
        EXPECT_NEAR(c(0, 1), pearson(m, 0, 1), 1e-5) << value;
    }
}

// Correlation does not depend on a row's scale: signals far below or above unit amplitude, where
// squares and products leave the range of single precision, correlate as they do at unit scale.
TEST(StatsCorr, AnyAmplitudeCorrelatesAsAtUnitScale)
{
    const float amplitudes[] = {1e-30f, 1e-20f, 1e-15f, 1e15f, 1e20f, 1e30f};
    for (const float amplitude : amplitudes) {
        SCOPED_TRACE(testing::Message() << "amplitude " << amplitude);
        Eigen::MatrixXf m = randomMatrix(4, 200, 11);
        m.row(0) *= amplitude;
        m.row(1) *= amplitude;
        m.row(2) /= amplitude;
        const Eigen::MatrixXf c = stats::corr(m);
        for (Eigen::Index i = 0; i < 4; ++i)
            for (Eigen::Index j = 0; j < 4; ++j)
                EXPECT_NEAR(c(i, j), pearson(m, i, j), 1e-5) << i << "," << j << "\n" << c;
    }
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
    EXPECT_EQ(stats::partial_corr(Eigen::MatrixXf(0, 4)).size(), 0);
}

// The partial correlation of rows i and j straight from its definition, in double: the Pearson
// correlation of what is left of each after a least-squares fit on every other row and a
// constant. A constant row adds nothing to the fit (the constant already spans it).
double residualCorrelation(const Eigen::MatrixXf& m, Eigen::Index i, Eigen::Index j)
{
    const Eigen::MatrixXd series = m.cast<double>();
    Eigen::MatrixXd design(series.cols(), series.rows() - 1);
    design.col(0).setOnes();
    for (Eigen::Index r = 0, c = 1; r < series.rows(); ++r)
        if (r != i && r != j)
            design.col(c++) = series.row(r).transpose();
    const auto fit = design.completeOrthogonalDecomposition();
    const auto residual = [&](Eigen::Index r) -> Eigen::VectorXd {
        const Eigen::VectorXd y = series.row(r).transpose();
        return y - design * fit.solve(y);
    };
    const Eigen::VectorXd ri = residual(i);
    const Eigen::VectorXd rj = residual(j);
    return ri.dot(rj) / std::sqrt(ri.squaredNorm() * rj.squaredNorm());
}

bool exactlySymmetricWithUnitDiagonal(const Eigen::MatrixXf& pc)
{
    return pc == pc.transpose() && (pc.diagonal().array() == 1.0f).all();
}

struct PartialCase {
    const char* name;
    Eigen::MatrixXf series;
    double tolerance;
};

TEST(StatsPartialCorr, EqualsTheCorrelationOfRegressionResiduals)
{
    const PartialCase cases[] = {
        {"two regions: the plain correlation", randomMatrix(2, 30, 1), 1e-5},
        {"three regions", randomMatrix(3, 40, 11), 1e-5},
        {"five regions, twelve volumes", randomMatrix(5, 12, 5), 1e-4},
        {"eight regions, long run", randomMatrix(8, 200, 8), 1e-5},
        {"one volume more than regions", randomMatrix(4, 5, 21), 1e-3},
    };
    for (const PartialCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Eigen::MatrixXf pc = stats::partial_corr(c.series);
        const Eigen::Index n = c.series.rows();
        ASSERT_EQ(pc.rows(), n);
        ASSERT_EQ(pc.cols(), n);
        EXPECT_TRUE(exactlySymmetricWithUnitDiagonal(pc)) << pc;
        EXPECT_TRUE((pc.array().abs() <= 1.0f).all()) << pc;
        for (Eigen::Index i = 0; i < n; ++i)
            for (Eigen::Index j = i + 1; j < n; ++j)
                EXPECT_NEAR(pc(i, j), residualCorrelation(c.series, i, j), c.tolerance) << i << "," << j;
    }
}

TEST(StatsPartialCorr, ConstantRegionKeepsNaNAndTheOthersAreComputedWithoutIt)
{
    // Zero is what an empty VOI averages to; the others are constants with an inexact float mean.
    for (const float constant : {0.0f, 0.1f, 3.3f, 1000.1f}) {
        SCOPED_TRACE(testing::Message() << "constant " << constant);
        Eigen::MatrixXf m = randomMatrix(5, 30, 4);
        m.row(2).setConstant(constant);
        const stats::PartialCorrelation result = stats::partial_corr_with_status(m);
        EXPECT_EQ(result.status, stats::PartialCorrelationStatus::Computed);
        const Eigen::MatrixXf& pc = result.values;
        ASSERT_EQ(pc.rows(), 5);
        for (Eigen::Index k = 0; k < 5; ++k) {
            EXPECT_TRUE(std::isnan(pc(2, k))) << k;
            EXPECT_TRUE(std::isnan(pc(k, 2))) << k;
        }
        for (Eigen::Index i = 0; i < 5; ++i) {
            for (Eigen::Index j = 0; j < 5; ++j) {
                if (i == 2 || j == 2)
                    continue;
                EXPECT_EQ(pc(i, j), pc(j, i));
                if (i == j)
                    EXPECT_EQ(pc(i, i), 1.0f);
                else
                    EXPECT_NEAR(pc(i, j), residualCorrelation(m, i, j), 1e-5) << i << "," << j;
            }
        }
    }
}

TEST(StatsPartialCorr, SingularCorrelationGivesNaNEverywhereAndSaysWhy)
{
    using Status = stats::PartialCorrelationStatus;
    Eigen::MatrixXf identical = randomMatrix(4, 30, 2);
    identical.row(3) = identical.row(1);
    Eigen::MatrixXf nearlyIdentical = randomMatrix(4, 30, 3);
    nearlyIdentical.row(3) = nearlyIdentical.row(0) + 1e-7f * randomMatrix(1, 30, 9);
    Eigen::MatrixXf sum = randomMatrix(4, 30, 6);
    sum.row(3) = sum.row(0) + sum.row(2);

    const struct {
        PartialCase input;
        Status status;
    } cases[] = {
        {{"identical regions", identical, 0}, Status::Singular},
        {{"nearly identical regions", nearlyIdentical, 0}, Status::Singular},
        {{"a region that is the sum of two others", sum, 0}, Status::Singular},
        {{"more regions than volumes", randomMatrix(6, 5, 7), 0}, Status::TooFewVolumes},
        {{"as many regions as volumes", randomMatrix(5, 5, 8), 0}, Status::TooFewVolumes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.name);
        const stats::PartialCorrelation pc = stats::partial_corr_with_status(c.input.series);
        EXPECT_EQ(pc.status, c.status);
        ASSERT_EQ(pc.values.rows(), c.input.series.rows());
        ASSERT_EQ(pc.values.cols(), c.input.series.rows());
        EXPECT_TRUE(pc.values.array().isNaN().all()) << pc.values;
        EXPECT_TRUE(stats::partial_corr(c.input.series).array().isNaN().all());
    }
}

TEST(StatsPartialCorr, OnlyRegionsWithADefinedCorrelationCountAgainstTheVolumes)
{
    // Five varying regions and an empty one over six volumes: five regions fit.
    Eigen::MatrixXf m = randomMatrix(6, 6, 12);
    m.row(0).setConstant(3.0f);
    const stats::PartialCorrelation pc = stats::partial_corr_with_status(m);
    EXPECT_EQ(pc.status, stats::PartialCorrelationStatus::Computed);
    EXPECT_TRUE(pc.values.row(0).array().isNaN().all());
    EXPECT_NEAR(pc.values(1, 2), residualCorrelation(m, 1, 2), 1e-3);
}

TEST(StatsPartialCorr, NothingToInvertIsNotASingularity)
{
    // No volume or a single one leaves no region with a defined correlation: NaN, as from corr.
    for (const Eigen::MatrixXf& m : {Eigen::MatrixXf(3, 0), randomMatrix(3, 1, 1)}) {
        const stats::PartialCorrelation pc = stats::partial_corr_with_status(m);
        EXPECT_EQ(pc.status, stats::PartialCorrelationStatus::Computed);
        EXPECT_TRUE(pc.values.array().isNaN().all());
    }
    // A single varying region is its own partial correlation.
    Eigen::MatrixXf one = randomMatrix(2, 4, 2);
    one.row(1).setZero();
    EXPECT_EQ(stats::partial_corr(one)(0, 0), 1.0f);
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
