// Pearson correlation of samples and the running correlation and regression sums.
#include "numerics/correlation_sums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Samples are 1-based: element 0 carries a value that must never be read.
std::vector<float> one_based(std::initializer_list<float> values)
{
    // The value is so large that a sum including it would swamp the real samples and push r far
    // from its expected value.
    std::vector<float> v{1e30f};
    v.insert(v.end(), values);
    return v;
}

// Preset into output variables: one that still holds this value after a call was not written.
constexpr float kUntouched = -12345.0f;

// x and y include the unused element 0, so the number of samples is size() - 1.
struct SampleCase {
    const char *name;
    std::vector<float> x;
    std::vector<float> y;
    float r;
    double prob;  // two-tailed, from scipy.stats.pearsonr; < 0 when not checked
};

// Constant y has no spread, and the expected r is 0 rather than NaN. In the weak case both columns
// are orderings of 1 to 10 whose squared differences add up to 108, so r = 1 - 6 * 108 / 990 =
// 0.34545.
std::vector<SampleCase> sample_cases()
{
    return {
        {"proportional", one_based({1, 2, 3}), one_based({2, 4, 6}), 1.0f, -1.0},
        {"constant y", one_based({1, 2, 3}), one_based({5, 5, 5}), 0.0f, -1.0},
        {"anti-proportional", one_based({1, 2, 3, 4}), one_based({8, 6, 4, 2}), -1.0f, -1.0},
        {"strong", one_based({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
         one_based({2.1f, 3.9f, 6.2f, 7.8f, 9.7f, 12.5f, 13.1f, 16.4f, 17.7f, 20.6f}), 0.9972756f,
         2.4023505997850014e-10},
        {"weak", one_based({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), one_based({5, 3, 8, 1, 9, 2, 7, 4, 6, 10}),
         0.34545454f, 0.32822651147136744},
    };
}

TEST(Pearson, WritesOnlyR)
{
    for (const SampleCase &c : sample_cases()) {
        SCOPED_TRACE(c.name);
        float r = kUntouched, prob = kUntouched, z = kUntouched;
        // The vector's own pointer is passed, not one moved back by one, because the routine
        // itself starts at index 1.
        pearsn(c.x.data(), c.y.data(), c.x.size() - 1, &r, &prob, &z);
        EXPECT_NEAR(r, c.r, 1e-6f);
        // pearsn takes the same pointers as pearsn_prob but must leave prob and z alone.
        EXPECT_EQ(prob, kUntouched);
        EXPECT_EQ(z, kUntouched);
    }
}

TEST(Pearson, WithProbabilityWritesRAndItsTwoTailedProbability)
{
    for (const SampleCase &c : sample_cases()) {
        SCOPED_TRACE(c.name);
        float r = kUntouched, prob = kUntouched, z = kUntouched;
        pearsn_prob(c.x.data(), c.y.data(), c.x.size() - 1, &r, &prob, &z);
        EXPECT_NEAR(r, c.r, 1e-6f);
        EXPECT_EQ(z, kUntouched);
        // The tolerance is relative because the strong case expects about 2.4e-10; a fixed 1e-6
        // would accept 0 there. The cases without a reference value are the exact ones, where r =
        // 0 gives probability 1 and r = 1 or -1 gives 0.
        if (c.prob >= 0.0)
            EXPECT_NEAR(prob, c.prob, 1e-4 * c.prob);
        else
            EXPECT_NEAR(prob, c.r == 0.0f ? 1.0f : 0.0f, 1e-6f);
    }
}

// Running state that pearsn_inc and regr_inc update through references. It must start at zero, and
// each sequence needs its own instance.
struct Sums {
    float count = 0, sum_x = 0, sum_y = 0, sxx = 0, syy = 0, sxy = 0;
};

// The centred sums, r and the least-squares line of the first n pairs, by two passes in double.
struct TwoPass {
    double mean_x = 0, mean_y = 0, sxx = 0, syy = 0, sxy = 0, r = 0, slope = 0, intercept = 0;
};

// The first loop finds the means and the second adds up deviations from them, so it needs all n
// pairs at hand, unlike the incremental routines it checks. n must not exceed pairs.size().
TwoPass two_pass(const std::vector<std::pair<float, float>> &pairs, std::size_t n)
{
    TwoPass t;
    for (std::size_t j = 0; j < n; ++j) {
        t.mean_x += pairs[j].first / double(n);
        t.mean_y += pairs[j].second / double(n);
    }
    for (std::size_t j = 0; j < n; ++j) {
        const double dx = pairs[j].first - t.mean_x, dy = pairs[j].second - t.mean_y;
        t.sxx += dx * dx;
        t.syy += dy * dy;
        t.sxy += dx * dy;
    }
    // Without spread in x or y the quotient would be 0 / 0, so r is defined as 0.
    t.r = t.sxx * t.syy > 0 ? t.sxy / std::sqrt(t.sxx * t.syy) : 0.0;
    // Constant x gives slope 0, which makes the intercept below equal to the mean of y.
    t.slope = t.sxx > 0 ? t.sxy / t.sxx : 0.0;
    t.intercept = t.mean_y - t.slope * t.mean_x;
    return t;
}

struct SequenceCase {
    const char *name;
    std::vector<std::pair<float, float>> pairs;
};

std::vector<SequenceCase> sequence_cases()
{
    // The squares of x add up to about 4e7, where neighbouring floats are 4 apart, while the
    // centred sum is only about 10. A formula that subtracts raw sums in float would lose nearly
    // all its digits here.
    std::vector<std::pair<float, float>> far_from_zero;  // a large mean, small spread
    for (int j = 0; j < 40; ++j)
        far_from_zero.emplace_back(1000.0f + 0.25f * float(j % 7), -500.0f + 0.5f * float((j * 5) % 11));
    return {
        {"proportional", {{1, 2}, {2, 4}, {3, 6}}},
        {"alternating", {{1, 2}, {2, 1}, {3, 4}, {4, 3}, {5, 6}, {6, 5}}},
        {"a late outlier", {{0, 0}, {0, 1}, {3, -2}, {0.5f, 0.5f}, {10, 7}}},
        {"mixed signs", {{0.3f, 1.0f}, {-1.2f, 0.2f}, {2.5f, -0.6f}, {0.7f, 3.3f}, {4.1f, 2.2f}}},
        {"far from zero", far_from_zero},
    };
}

TEST(RunningSums, EqualTheTwoPassValuesAfterEveryPair)
{
    for (const SequenceCase &c : sequence_cases()) {
        // Each routine gets its own state, so an error in one cannot leak into the other.
        Sums s, t;
        float r = kUntouched, intercept = kUntouched, slope = kUntouched, mean_y = kUntouched;
        for (std::size_t n = 1; n <= c.pairs.size(); ++n) {
            SCOPED_TRACE(testing::Message() << c.name << ", after pair " << n);
            const auto [x, y] = c.pairs[n - 1];
            pearsn_inc(x, y, s.count, s.sum_x, s.sum_y, s.sxx, s.syy, s.sxy, r);
            regr_inc(x, y, t.count, t.sum_x, t.sum_y, t.sxx, t.syy, t.sxy, intercept, slope, mean_y);
            const TwoPass expected = two_pass(c.pairs, n);
            // Rounding in float grows with the size of the sums, so the tolerance does too.
            const double scale = 1e-5 * (1.0 + expected.sxx + expected.syy);
            EXPECT_EQ(s.count, float(n));
            EXPECT_NEAR(s.sxx, expected.sxx, scale);
            EXPECT_NEAR(s.syy, expected.syy, scale);
            EXPECT_NEAR(s.sxy, expected.sxy, scale);
            EXPECT_NEAR(r, expected.r, 1e-5);
            EXPECT_NEAR(slope, expected.slope, 1e-4 * (1.0 + std::fabs(expected.slope)));
            EXPECT_NEAR(mean_y, expected.mean_y, 1e-6 * (1.0 + std::fabs(expected.mean_y)));
            // The intercept is the difference of mean_y and slope * mean_x, so a small slope error
            // is multiplied by mean_x, about 1000 in the last sequence. The tolerance therefore
            // includes that product.
            EXPECT_NEAR(intercept, expected.intercept,
                        1e-4 * (1.0 + std::fabs(expected.intercept) + std::fabs(expected.slope * expected.mean_x)));
        }
    }
}

TEST(RunningSums, HandWorkedSums)
{
    // x = 1, 2, 3 and y = 2x: deviations -1, 0, 1 give sxx = 2, syy = 8, sxy = 4.
    Sums s;
    float r = kUntouched;
    pearsn_inc(1, 2, s.count, s.sum_x, s.sum_y, s.sxx, s.syy, s.sxy, r);
    EXPECT_EQ(r, 0.0f);  // one pair: no spread yet
    pearsn_inc(2, 4, s.count, s.sum_x, s.sum_y, s.sxx, s.syy, s.sxy, r);
    pearsn_inc(3, 6, s.count, s.sum_x, s.sum_y, s.sxx, s.syy, s.sxy, r);
    EXPECT_EQ(s.count, 3.0f);
    // sum_x and sum_y are plain totals, 1 + 2 + 3 and 2 + 4 + 6, whereas the three sums checked
    // next are taken about the means.
    EXPECT_EQ(s.sum_x, 6.0f);
    EXPECT_EQ(s.sum_y, 12.0f);
    EXPECT_FLOAT_EQ(s.sxx, 2.0f);
    EXPECT_FLOAT_EQ(s.syy, 8.0f);
    EXPECT_FLOAT_EQ(s.sxy, 4.0f);
    EXPECT_FLOAT_EQ(r, 1.0f);

    // x = 1..6, y = 2, 1, 4, 3, 6, 5: sxx = 17.5, syy = 17.5, sxy = 14.5, r = 14.5 / 17.5.
    Sums a;
    // Odd x gives x + 1 and even x gives x - 1, which swaps neighbours. r still holds 1 from the
    // first sequence and must be overwritten.
    for (int x = 1; x <= 6; ++x)
        pearsn_inc(float(x), float(x % 2 == 1 ? x + 1 : x - 1), a.count, a.sum_x, a.sum_y, a.sxx, a.syy, a.sxy, r);
    // About the mean 3.5 the squares are 2 * (6.25 + 2.25 + 0.25) = 17.5, and y holds the same six
    // numbers in another order. The six differences of 1 then take 6 / 2 = 3 off the products:
    // 17.5 - 3 = 14.5.
    EXPECT_FLOAT_EQ(a.sxx, 17.5f);
    EXPECT_FLOAT_EQ(a.syy, 17.5f);
    EXPECT_FLOAT_EQ(a.sxy, 14.5f);
    EXPECT_FLOAT_EQ(r, 14.5f / 17.5f);
}

// The expected line and mean are those after the last pair, not after each one.
struct RegressionCase {
    const char *name;
    std::vector<std::pair<float, float>> pairs;
    float intercept;
    float slope;
    float mean_y;
};

TEST(RunningSums, RegressionIncrementGivesTheCurrentLine)
{
    // Constant x and a single pair both leave x without spread; the line is then flat at the mean
    // of y, 5 and 3 here.
    const RegressionCase cases[] = {
        {"through origin", {{1, 2}, {2, 4}, {3, 6}}, 0.0f, 2.0f, 4.0f},
        {"offset line", {{0, 1}, {1, 4}, {2, 7}, {3, 10}}, 1.0f, 3.0f, 5.5f},
        // Least squares through (0, 0), (1, 0), (2, 3): sxx = 2, sxy = 3, slope 1.5.
        {"three points off a line", {{0, 0}, {1, 0}, {2, 3}}, -0.5f, 1.5f, 1.0f},
        {"constant x", {{2, 1}, {2, 5}, {2, 9}}, 5.0f, 0.0f, 5.0f},
        {"single pair", {{4, 3}}, 3.0f, 0.0f, 3.0f},
    };
    for (const RegressionCase &c : cases) {
        SCOPED_TRACE(c.name);
        Sums s;
        float intercept = kUntouched, slope = kUntouched, mean_y = kUntouched;
        for (const auto &[x, y] : c.pairs)
            regr_inc(x, y, s.count, s.sum_x, s.sum_y, s.sxx, s.syy, s.sxy, intercept, slope, mean_y);
        EXPECT_NEAR(slope, c.slope, 1e-5f);
        EXPECT_NEAR(intercept, c.intercept, 1e-5f);
        EXPECT_NEAR(mean_y, c.mean_y, 1e-5f);
        EXPECT_EQ(s.count, static_cast<float>(c.pairs.size()));
    }
}

TEST(RunningSums, RegressionUpdatesTheSumsLikePearson)
{
    Sums a, b;
    float r = 0, intercept = 0, slope = 0, mean_y = 0;
    const float xs[] = {0.3f, -1.2f, 2.5f, 0.7f, 4.1f};
    const float ys[] = {1.0f, 0.2f, -0.6f, 3.3f, 2.2f};
    for (int i = 0; i < 5; ++i) {
        pearsn_inc(xs[i], ys[i], a.count, a.sum_x, a.sum_y, a.sxx, a.syy, a.sxy, r);
        regr_inc(xs[i], ys[i], b.count, b.sum_x, b.sum_y, b.sxx, b.syy, b.sxy, intercept, slope, mean_y);
    }
    // Exact equality is intended: both routines must do the same float operations in the same
    // order, so rearranging one update alone can break this test even if its result is as
    // accurate.
    EXPECT_EQ(a.sxx, b.sxx);
    EXPECT_EQ(a.syy, b.syy);
    EXPECT_EQ(a.sxy, b.sxy);
}

}  // namespace
