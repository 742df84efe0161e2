// Pearson correlation of samples and the running correlation and regression sums.
#include "numerics/correlation_sums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Samples are 1-based: element 0 carries a value that must never be read.
std::vector<float> one_based(std::initializer_list<float> values)
{
    std::vector<float> v{1e30f};
    v.insert(v.end(), values);
    return v;
}

constexpr float kUntouched = -12345.0f;

struct SampleCase {
    const char *name;
    std::vector<float> x;
    std::vector<float> y;
    float r;
    double prob;  // two-tailed, from scipy.stats.pearsonr; < 0 when not checked
};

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
        pearsn(c.x.data(), c.y.data(), c.x.size() - 1, &r, &prob, &z);
        EXPECT_NEAR(r, c.r, 1e-6f);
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
        if (c.prob >= 0.0)
            EXPECT_NEAR(prob, c.prob, 1e-4 * c.prob);
        else
            EXPECT_NEAR(prob, c.r == 0.0f ? 1.0f : 0.0f, 1e-6f);
    }
}

struct Sums {
    float count = 0, sum_x = 0, sum_y = 0, sxx = 0, syy = 0, sxy = 0;
};

TEST(RunningSums, PearsonIncrementTakesDeviationsFromTheCurrentMeans)
{
    Sums s;
    float r = kUntouched;
    pearsn_inc(1, 2, s.count, s.sum_x, s.sum_y, s.sxx, s.syy, s.sxy, r);
    EXPECT_EQ(r, 0.0f);  // one pair: no spread yet
    pearsn_inc(2, 4, s.count, s.sum_x, s.sum_y, s.sxx, s.syy, s.sxy, r);
    pearsn_inc(3, 6, s.count, s.sum_x, s.sum_y, s.sxx, s.syy, s.sxy, r);

    EXPECT_EQ(s.count, 3.0f);
    EXPECT_EQ(s.sum_x, 6.0f);
    EXPECT_EQ(s.sum_y, 12.0f);
    EXPECT_FLOAT_EQ(s.sxx, 0.0f + 0.25f + 1.0f);  // deviations from the means 1, 1.5 and 2
    EXPECT_FLOAT_EQ(s.syy, 0.0f + 1.0f + 4.0f);
    EXPECT_FLOAT_EQ(s.sxy, 0.0f + 0.5f + 2.0f);
    EXPECT_FLOAT_EQ(r, 1.0f);
}

TEST(RunningSums, EarlierDeviationsAreNotRevised)
{
    // x = 0, 0, 3: the exact sum of squared deviations is 6, the running one 0 + 0 + 2² = 4.
    Sums s;
    float r = 0;
    for (float x : {0.0f, 0.0f, 3.0f})
        pearsn_inc(x, -x, s.count, s.sum_x, s.sum_y, s.sxx, s.syy, s.sxy, r);
    EXPECT_FLOAT_EQ(s.sxx, 4.0f);
    EXPECT_FLOAT_EQ(r, -1.0f);
}

struct RegressionCase {
    const char *name;
    std::vector<std::pair<float, float>> pairs;
    float intercept;
    float slope;
    float mean_y;
};

TEST(RunningSums, RegressionIncrementGivesTheCurrentLine)
{
    const RegressionCase cases[] = {
        {"through origin", {{1, 2}, {2, 4}, {3, 6}}, 0.0f, 2.0f, 4.0f},
        {"offset line", {{0, 1}, {1, 4}, {2, 7}, {3, 10}}, 1.0f, 3.0f, 5.5f},
        // Running sums: sxx = 0.25 + 1, sxy = 0 + 2, so slope 1.6 where least squares gives 1.5.
        {"running deviations", {{0, 0}, {1, 0}, {2, 3}}, -0.6f, 1.6f, 1.0f},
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
    EXPECT_EQ(a.sxx, b.sxx);
    EXPECT_EQ(a.syy, b.syy);
    EXPECT_EQ(a.sxy, b.sxy);
}

}  // namespace
