// Statistics on matrices: hand-checked small inputs, the degenerate shapes, and partial
// correlation checked against its definition by regression residuals.
#include "stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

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

// Pearson's r of two rows by the textbook two-pass formula, written out in long double, as a
// reference; NaN when either row has no deviation.
double pearson(const Eigen::MatrixXf& m, Eigen::Index i, Eigen::Index j)
{
    const Eigen::Index T = m.cols();
    long double meanA = 0.0L, meanB = 0.0L;
    for (Eigen::Index t = 0; t < T; ++t) {
        meanA += m(i, t);
        meanB += m(j, t);
    }
    meanA /= T;
    meanB /= T;
    long double ab = 0.0L, aa = 0.0L, bb = 0.0L;
    for (Eigen::Index t = 0; t < T; ++t) {
        const long double a = m(i, t) - meanA;
        const long double b = m(j, t) - meanB;
        ab += a * b;
        aa += a * a;
        bb += b * b;
    }
    if (aa == 0.0L || bb == 0.0L)
        return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(ab / std::sqrt(aa * bb));
}

// Whether (i, j) and (j, i) hold the same bits, NaN included.
bool bitwiseSymmetric(const Eigen::MatrixXf& c)
{
    for (Eigen::Index i = 0; i < c.rows(); ++i)
        for (Eigen::Index j = 0; j < i; ++j)
            if (std::memcmp(&c(i, j), &c(j, i), sizeof(float)) != 0)
                return false;
    return true;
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

// A row of the baseline table: its level and the amplitude of its fluctuation around it.
struct Level {
    double baseline;
    double fluctuation;
};

struct BaselineCase {
    const char* name;
    std::vector<Level> rows;
};

// Rows of `levels` over `length` volumes, rounded to float: row r is its baseline plus its
// fluctuation times a signal that shares a common part with every other row, with alternating
// signs, so that the correlations spread over (-1, 1).
Eigen::MatrixXf levelledRows(const std::vector<Level>& levels, int length, unsigned seed)
{
    const auto n = static_cast<Eigen::Index>(levels.size());
    std::mt19937 rng(seed);
    std::normal_distribution<double> normal;
    Eigen::MatrixXf m(n, length);
    for (Eigen::Index t = 0; t < length; ++t) {
        const double common = normal(rng);
        for (Eigen::Index r = 0; r < n; ++r) {
            const double angle = 0.35 * static_cast<double>(r + 1);
            const double sign = r % 2 == 0 ? 1.0 : -1.0;
            const double signal = sign * (std::cos(angle) * common + std::sin(angle) * normal(rng));
            const Level& level = levels[static_cast<std::size_t>(r)];
            m(r, t) = static_cast<float>(level.baseline + level.fluctuation * signal);
        }
    }
    return m;
}

// Correlation does not depend on a row's baseline: against a long double reference on the same
// float input, every defined entry agrees within 1e-5, the diagonal is 1, |r| <= 1 and the
// matrix is symmetric bit for bit. A row that rounds to a constant at its baseline (1e8 +- 8
// over a few volumes may) has no correlation, as in the reference.
TEST(StatsCorr, AnyBaselineMatchesADoublePrecisionPearson)
{
    const BaselineCase cases[] = {
        {"baseline 0", {{0, 1}, {0, 1}, {0, 1}}},
        {"baseline 1e3", {{1e3, 1}, {1e3, 1}, {1e3, 1}}},
        {"3000 +- 0.3", {{3000, 0.3}, {3000, 0.3}, {3000, 0.3}}},
        {"baseline 1e6", {{1e6, 1}, {1e6, 1}, {1e6, 1}}},
        {"1e8 +- 8", {{1e8, 8}, {1e8, 8}, {1e8, 8}}},
        {"negative baselines", {{-3000, 0.3}, {-1e6, 1}, {-1e8, 8}}},
        {"mixed rows", {{0, 1}, {3000, 0.3}, {1e8, 8}, {-1e6, 1}, {-2.5e-3, 1e-7}}},
        {"near the float range's ends", {{-3e38, 1e32}, {0, 2e37}, {0, 1e-40}, {1e-30, 1e-37}}},
    };
    for (const BaselineCase& c : cases) {
        for (const int length : {2, 3, 1000, 4096}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << length << " volumes");
            const Eigen::MatrixXf m = levelledRows(c.rows, length, static_cast<unsigned>(length));
            const Eigen::MatrixXf r = stats::corr(m);
            const Eigen::Index n = m.rows();
            ASSERT_EQ(r.rows(), n);
            ASSERT_EQ(r.cols(), n);
            EXPECT_TRUE(bitwiseSymmetric(r)) << r;
            int defined = 0;
            for (Eigen::Index i = 0; i < n; ++i) {
                const bool rowDefined = !std::isnan(pearson(m, i, i));
                defined += rowDefined;
                if (rowDefined)
                    EXPECT_EQ(r(i, i), 1.0f) << i;
                for (Eigen::Index j = 0; j < n; ++j) {
                    const double expected = pearson(m, i, j);
                    if (std::isnan(expected)) {
                        EXPECT_TRUE(std::isnan(r(i, j))) << i << "," << j << "\n" << r;
                        continue;
                    }
                    EXPECT_LE(std::abs(r(i, j)), 1.0f) << i << "," << j;
                    EXPECT_NEAR(r(i, j), expected, 1e-5) << i << "," << j << "\n" << r;
                }
            }
            if (length >= 1000)
                EXPECT_EQ(defined, n) << "every row of a long run varies";
        }
    }
}

// Copies of a row scaled by a power of two, negated or shifted: |r| never exceeds 1.
TEST(StatsCorr, LinearCopiesCorrelateAtMostOne)
{
    for (const int length : {3, 1000, 4096}) {
        SCOPED_TRACE(testing::Message() << length << " volumes");
        const Eigen::MatrixXf original = levelledRows({{3000, 0.3}}, length, 3);
        Eigen::MatrixXf m(5, length);
        m << original, 4.0f * original, -original, 0.5f * original, original.array() - 3000.0f;
        const Eigen::MatrixXf r = stats::corr(m);
        EXPECT_TRUE((r.array().abs() <= 1.0f).all()) << r;
        const float signs[] = {1, 1, -1, 1, 1};
        for (Eigen::Index i = 0; i < 5; ++i)
            for (Eigen::Index j = 0; j < 5; ++j)
                EXPECT_NEAR(r(i, j), signs[i] * signs[j], 1e-6) << i << "," << j;
    }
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
    const int lengths[] = {3, 7, 10, 100, 1000, 4096};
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

// The status says whether the whole matrix, some regions' rows and columns, or nothing is
// undefined, and the values agree with it.
TEST(StatsCorr, StatusSaysWhereTheCorrelationIsUndefined)
{
    using Status = stats::MeasureStatus;
    Eigen::MatrixXf constant = randomMatrix(4, 30, 2);
    constant.row(1).setConstant(3.3f);
    Eigen::MatrixXf nonFinite = randomMatrix(4, 30, 2);
    nonFinite(3, 4) = std::numeric_limits<float>::infinity();
    Eigen::MatrixXf twoConstants = randomMatrix(4, 2, 2);
    twoConstants.row(0).setConstant(1.0f);
    twoConstants.row(2).setZero();

    const struct {
        const char* name;
        Eigen::MatrixXf series;
        Status status;
        std::vector<Eigen::Index> undefinedRegions;
    } cases[] = {
        {"varying regions", randomMatrix(4, 30, 1), Status::Computed, {}},
        {"two volumes", randomMatrix(4, 2, 1), Status::Computed, {}},
        {"a constant region", constant, Status::ConstantRegions, {1}},
        {"a non-finite value", nonFinite, Status::ConstantRegions, {3}},
        {"two constant regions over two volumes", twoConstants, Status::ConstantRegions, {0, 2}},
        {"every region constant", Eigen::MatrixXf::Zero(3, 30), Status::ConstantRegions, {0, 1, 2}},
        {"a single volume", randomMatrix(4, 1, 1), Status::TooFewVolumes, {0, 1, 2, 3}},
        {"a single volume of a single region", randomMatrix(1, 1, 1), Status::TooFewVolumes, {0}},
        {"no volume", Eigen::MatrixXf(4, 0), Status::TooFewVolumes, {0, 1, 2, 3}},
        {"no region", Eigen::MatrixXf(0, 30), Status::Computed, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const stats::MeasuredMatrix r = stats::corr_with_status(c.series);
        EXPECT_EQ(r.status, c.status);
        ASSERT_EQ(r.values.rows(), c.series.rows());
        ASSERT_EQ(r.values.cols(), c.series.rows());
        for (Eigen::Index i = 0; i < r.values.rows(); ++i) {
            const bool undefined =
                std::find(c.undefinedRegions.begin(), c.undefinedRegions.end(), i) != c.undefinedRegions.end();
            EXPECT_EQ(r.values.row(i).array().isNaN().all(), undefined) << i << "\n" << r.values;
            EXPECT_EQ(r.values.col(i).array().isNaN().all(), undefined) << i << "\n" << r.values;
            EXPECT_EQ(std::isnan(r.values(i, i)), undefined) << i;
        }
        EXPECT_TRUE(bitwiseSymmetric(r.values));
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
        const stats::MeasuredMatrix result = stats::partial_corr_with_status(m);
        EXPECT_EQ(result.status, stats::MeasureStatus::ConstantRegions);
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
    using Status = stats::MeasureStatus;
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
        {{"a single volume", randomMatrix(3, 1, 1), 0}, Status::TooFewVolumes},
        {{"a single volume of a single region", randomMatrix(1, 1, 1), 0}, Status::TooFewVolumes},
        {{"no volume", Eigen::MatrixXf(3, 0), 0}, Status::TooFewVolumes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.name);
        const stats::MeasuredMatrix pc = stats::partial_corr_with_status(c.input.series);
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
    const stats::MeasuredMatrix pc = stats::partial_corr_with_status(m);
    EXPECT_EQ(pc.status, stats::MeasureStatus::ConstantRegions);
    EXPECT_TRUE(pc.values.row(0).array().isNaN().all());
    EXPECT_NEAR(pc.values(1, 2), residualCorrelation(m, 1, 2), 1e-3);
}

TEST(StatsPartialCorr, NothingToInvertIsNotASingularity)
{
    // Every region constant: none has a correlation, so there is nothing to invert.
    const stats::MeasuredMatrix constant = stats::partial_corr_with_status(Eigen::MatrixXf::Ones(3, 10));
    EXPECT_EQ(constant.status, stats::MeasureStatus::ConstantRegions);
    EXPECT_TRUE(constant.values.array().isNaN().all());
    // A single varying region is its own partial correlation.
    Eigen::MatrixXf one = randomMatrix(2, 4, 2);
    one.row(1).setZero();
    const stats::MeasuredMatrix single = stats::partial_corr_with_status(one);
    EXPECT_EQ(single.status, stats::MeasureStatus::ConstantRegions);
    EXPECT_EQ(single.values(0, 0), 1.0f);
    // No regions: an empty matrix, with nothing undefined in it.
    const stats::MeasuredMatrix none = stats::partial_corr_with_status(Eigen::MatrixXf(0, 1));
    EXPECT_EQ(none.status, stats::MeasureStatus::Computed);
    EXPECT_EQ(none.values.size(), 0);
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
