/*
 * Computes Pearson correlation and a regression line from centred sums of squares and products.
 * The whole-sample functions make two passes over the arrays, means first and deviations second,
 * while the incremental ones fold a single pair into sums that the caller owns and must pass back
 * unchanged. Both correlation routes end in the same division, so they treat zero variance alike.
 */
#include "numerics/correlation_sums.h"

#include "numerics/probability_internal.h"

#include <cmath>

namespace {

float correlation_from_sums(float sxx, float syy, float sxy)
{
    // A zero or NaN product fails the test below and gives 0 instead of a division by zero. Sums
    // 4, 9 and 3 give d = 6 and r = 0.5.
    const float d = std::sqrt(sxx * syy);
    return d > 0.0f ? sxy / d : 0.0f;
}

float sample_correlation(const float *x, const float *y, std::uint64_t n)
{
    float sum_x = 0.0f;
    float sum_y = 0.0f;
    for (std::uint64_t j = 1; j <= n; ++j) {
        sum_x += x[j];
        sum_y += y[j];
    }
    // With n = 0 both means are NaN, but the second loop never runs, so the sums stay 0 and r is
    // 0.
    const float mean_x = sum_x / static_cast<float>(n);
    const float mean_y = sum_y / static_cast<float>(n);

    float sxx = 0.0f;
    float syy = 0.0f;
    float sxy = 0.0f;
    for (std::uint64_t j = 1; j <= n; ++j) {
        const float dx = x[j] - mean_x;
        const float dy = y[j] - mean_y;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    return correlation_from_sums(sxx, syy, sxy);
}

// Welford's one-pass update: the new pair's deviations from the means before it, scaled by
// (count - 1) / count, which equals its deviation from the old mean times its deviation from the
// new one. The sums then hold the exact centred sums of all pairs so far.
void add_pair(float x, float y, float &count, float &sum_x, float &sum_y, float &sxx, float &syy,
              float &sxy)
{
    const float previous = count;
    count += 1.0f;
    // The first pair has no earlier mean to deviate from, so it only enters the plain sums. Adding
    // (3, 6) after (1, 2) gives dx = 2, dy = 4 and weight 0.5, hence sxx = 2, syy = 8, sxy = 4.
    if (previous > 0.0f) {
        const float dx = x - sum_x / previous;
        const float dy = y - sum_y / previous;
        const float weight = previous / count;
        sxx += weight * dx * dx;
        syy += weight * dy * dy;
        sxy += weight * dx * dy;
    }
    // Added last, because the deviations above need the means without the new pair.
    sum_x += x;
    sum_y += y;
}

}  // namespace

void pearsn(const float *x, const float *y, std::uint64_t n, float *r, float * /*prob*/, float * /*z*/)
{
    *r = sample_correlation(x, y, n);
}

void pearsn_prob(const float *x, const float *y, std::uint64_t n, float *r, float *prob, float * /*z*/)
{
    *r = sample_correlation(x, y, n);
    const float df = static_cast<float>(n - 2);
    *prob = numerics_internal::two_tailed_t_probability(numerics_internal::t_of_correlation(*r, df), df);
}

void pearsn_inc(float x, float y, float &count, float &sum_x, float &sum_y, float &sxx, float &syy,
                float &sxy, float &r)
{
    add_pair(x, y, count, sum_x, sum_y, sxx, syy, sxy);
    r = correlation_from_sums(sxx, syy, sxy);
}

void regr_inc(float x, float y, float &count, float &sum_x, float &sum_y, float &sxx, float &syy,
              float &sxy, float &intercept, float &slope, float &mean_y)
{
    add_pair(x, y, count, sum_x, sum_y, sxx, syy, sxy);
    slope = sxx > 0.0f ? sxy / sxx : 0.0f;
    mean_y = sum_y / count;
    intercept = sum_y / count - (slope * sum_x) / count;
}
