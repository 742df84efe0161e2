// Pearson correlation of two samples, with and without its probability, and running sums that
// grow a correlation or a simple linear regression by one sample pair at a time.
//
// Sample arrays are float and indexed from 1: x[1] ... x[n] (element 0 is not read).
#pragma once

#include "numerics/numerics_export.h"

#include <cstdint>

// Pearson r of x[1..n] and y[1..n] from their centred sums of squares and products (sums in
// float, ascending index). Writes *r only; prob and z are not touched. A zero variance in either
// sample gives r = 0, as does n = 0. Cost: O(n).
NUMERICS_API void pearsn(const float *x, const float *y, std::uint64_t n, float *r, float *prob, float *z);

// As pearsn, and also writes *prob, the two-tailed probability of r with n - 2 degrees of freedom
// (see r_to_p, without its shortcuts for r = 0 and r = 1). z is not touched. Cost: O(n).
NUMERICS_API void pearsn_prob(const float *x, const float *y, std::uint64_t n, float *r, float *prob,
                              float *z);

// Adds the pair (x, y) to running sums kept by the caller, all starting at 0: count, sum_x, sum_y
// and the sums of squared and crossed deviations from the means, sxx, syy and sxy, by Welford's
// one-pass update, then writes the current r (0 while sxx·syy is 0). After every pair the sums
// equal the two-pass sums of squared and crossed deviations over all pairs so far. Cost: O(1).
NUMERICS_API void pearsn_inc(float x, float y, float &count, float &sum_x, float &sum_y, float &sxx,
                             float &syy, float &sxy, float &r);

// Adds the pair (x, y) to the running sums exactly as pearsn_inc does, then writes the current
// least-squares regression line of y on x: slope = sxy / sxx (0 while sxx is 0),
// mean_y = sum_y / count and intercept = mean_y - slope · mean of x. Cost: O(1).
NUMERICS_API void regr_inc(float x, float y, float &count, float &sum_x, float &sum_y, float &sxx,
                           float &syy, float &sxy, float &intercept, float &slope, float &mean_y);
