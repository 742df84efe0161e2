// Conversions between t, F and correlation statistics and their probabilities, their inverses by
// search, the z value of a two-tailed probability, and the special functions behind them.
//
// Degrees of freedom and sample counts are unsigned 64-bit and enter the formulas as float; a
// count below 2 makes n - 2 wrap to a huge value, which is used as it stands. Arithmetic is single
// precision except where a function says otherwise. No function reports an error: arguments
// outside a function's domain give 0, infinities or NaN as stated or as the arithmetic gives them.
#pragma once

#include "numerics/numerics_export.h"

#include <cstdint>

// Natural logarithm of the gamma function for x > 0, by the six-term Lanczos series, in double
// precision (relative error below 2e-10). Cost: O(1). x <= 0 gives NaN or infinity.
NUMERICS_API double gammln(double x);

// Continued fraction of the regularised incomplete beta function I_x(a, b), evaluated by the
// modified Lentz method in double precision (tiny denominators replaced by 1e-30), stopping when a
// factor is within 3e-7 of 1 or after 100 iterations, whichever comes first; reaching the limit is
// not reported. Converges quickly for x < (a + 1) / (a + b + 2). Cost: O(iterations) <= 100.
NUMERICS_API float betacf(double a, double b, double x);

// Regularised incomplete beta function I_x(a, b) for a, b > 0. Returns 0 for x < 0 or x > 1 (no
// error), 0 at x = 0 and 1 at x = 1. Uses the continued fraction directly or through the symmetry
// I_x(a, b) = 1 - I_{1-x}(b, a), whichever converges faster. Cost: one betacf.
NUMERICS_API float betai(float a, float b, float x);

// Two-tailed probability of Student's t with df degrees of freedom: I_{df/(t²+df)}(df/2, 1/2).
// t = 0 gives 1. Cost: one betai.
NUMERICS_API float t_to_p(float t, std::uint64_t df);

// Two-tailed probability of a sample correlation r over n samples (n - 2 degrees of freedom),
// through its t value r·sqrt(df / ((1 + r)(1 - r))) (computed in double, with 1e-20 added to
// both factors). r = 0 gives exactly 1 and r = 1 exactly 0; |r| > 1 gives NaN. Cost: one betai.
NUMERICS_API float r_to_p(float r, std::uint64_t n);

// Upper-tail probability of F with (d1, d2) degrees of freedom: I_{d2/(F·d1+d2)}(d2/2, d1/2).
// A negative F gives 0. Cost: one betai.
NUMERICS_API float F_to_p(float F, std::uint64_t d1, std::uint64_t d2);

// Inverse searches: the statistic whose probability is p, found by exactly 25 moves from a fixed
// start (t: 4 by steps of 2; r: 0.4 by 0.2; F: 10 by 2). Each move goes down when p is above the
// probability of the current value and up otherwise; the step halves whenever the direction
// reverses, and on a first move downwards. There is no convergence test: the result is the value
// after the 25th move, typically within 1e-4 of the exact inverse when the answer is inside the
// range the moves can reach. p outside [0, 1] drives every move one way.
// Cost: 25 forward conversions.
NUMERICS_API float p_to_t(float p, std::uint64_t df);
NUMERICS_API float p_to_r(float p, std::uint64_t n);
NUMERICS_API float p_to_F(float p, std::uint64_t d1, std::uint64_t d2);

// z value whose two-tailed probability is p, the same convention as t_to_p and p_to_t (z is the
// limit of t for infinitely many degrees of freedom): P(|Z| > z) = p for a standard normal Z, so
// 0.05 gives 1.959964 and 0.001 gives 3.290527. Computed in double as sqrt(2)·erfc⁻¹(p) and
// rounded to float. p = 1 gives 0 and p = 0 gives +infinity; p outside [0, 1] or NaN gives NaN.
// Cost: O(1).
NUMERICS_API float p_to_z(float p);
