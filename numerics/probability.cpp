/*
 * The t, r and F conversions reduce their statistic to an argument x and, special values aside,
 * end in betai, which scales the continued fraction of betacf by a factor built from gammln. Their
 * inverses hand the matching forward function to one stepping search, so changing a forward
 * function also moves its inverse. p_to_z stands apart and relies on Boost's inverse complementary
 * error function. No state is kept between calls.
 */
#include "numerics/probability.h"

#include "numerics/probability_internal.h"

#include <boost/math/constants/constants.hpp>
#include <boost/math/special_functions/erf.hpp>

#include <cmath>
#include <limits>

namespace {

constexpr int kMaxIterations = 100;      // MAXIT of the continued fraction
constexpr double kEpsilon = 3e-7;        // EPS: relative size of the last factor at convergence
constexpr double kFloorMagnitude = 1e-30;  // FPMIN: smallest denominator magnitude allowed
constexpr int kSearchMoves = 25;

// Lentz keeps its running quotients away from zero.
double away_from_zero(double value)
{
    return std::fabs(value) < kFloorMagnitude ? kFloorMagnitude : value;
}

// A probability that falls as the statistic grows; the searches below invert it.
template <typename Forward>
float search_statistic(float p, float start, float start_step, Forward forward)
{
    float value = start;
    float step = start_step;
    float previous = 1.0f;
    for (int move = 0; move < kSearchMoves; ++move) {
        const float q = forward(value);
        const float direction = p > q ? 1.0f : -1.0f;
        const float this_step = step;
        // previous holds the negated last direction, so equality means a reversal, and its initial
        // 1 makes a first move down count as one. The reversing move still uses the old step;
        // later ones are halved. For p = 0.05 and 10 degrees of freedom, t goes 4, 2, 3, 2.5.
        if (direction == previous)
            step *= 0.5f;
        value -= direction * this_step;
        previous = -direction;
    }
    return value;
}

}  // namespace

namespace numerics_internal {

float t_of_correlation(float r, float df)
{
    // Keeps the quotient finite at r = 1 and r = -1, where a factor is exactly zero; for |r| < 1
    // its effect is far below float precision.
    constexpr double kTiny = 1e-20;
    return static_cast<float>(r * std::sqrt(df / ((r + 1.0 + kTiny) * (1.0 - r + kTiny))));
}

float two_tailed_t_probability(float t, float df)
{
    return betai(0.5f * df, 0.5f, df / (t * t + df));
}

}  // namespace numerics_internal

double gammln(double x)
{
    static const double kCoefficients[6] = {76.18009172947146,     -86.50532032941677,
                                            24.01409824083091,     -1.231739572450155,
                                            0.1208650973866179e-2, -0.5395239384953e-5};
    const double shifted = x + 5.5;
    const double log_term = (x + 0.5) * std::log(shifted) - shifted;
    double series = 1.000000000190015;
    double denominator = x;
    for (double c : kCoefficients) {
        denominator += 1.0;
        series += c / denominator;
    }
    // Dividing by x turns gamma(x + 1) into gamma(x). Staying in logarithms lets betai combine
    // gammas that would overflow a double.
    return log_term + std::log(2.5066282746310005 * series / x);
}

// Modified Lentz evaluation of
//   1 / (1 + d1 / (1 + d2 / (1 + ...)))   with
//   d(2m+1) = -(a + m)(a + b + m) x / ((a + 2m)(a + 2m + 1)),
//   d(2m)   = m (b - m) x / ((a + 2m - 1)(a + 2m)).
// Each iteration folds in one even and one odd term.
float betacf(double a, double b, double x)
{
    const double sum_ab = a + b;
    const double a_plus_1 = a + 1.0;
    const double a_minus_1 = a - 1.0;

    double c = 1.0;
    // The first odd term, d1 = -(a + b) x / (a + 1), is folded in here, so the loop can start with
    // d2.
    double d = 1.0 / away_from_zero(1.0 - sum_ab * x / a_plus_1);
    double fraction = d;

    auto fold_term = [&](double coefficient) {
        d = 1.0 / away_from_zero(1.0 + coefficient * d);
        c = away_from_zero(1.0 + coefficient / c);
        const double factor = d * c;
        fraction *= factor;
        return factor;
    };

    for (int m = 1; m <= kMaxIterations; ++m) {
        const double two_m = 2.0 * m;
        fold_term(m * (b - m) * x / ((a_minus_1 + two_m) * (a + two_m)));
        const double last = fold_term(-(a + m) * (sum_ab + m) * x / ((a + two_m) * (a_plus_1 + two_m)));
        if (std::fabs(last - 1.0) < kEpsilon)
            break;
    }
    return static_cast<float>(fraction);
}

float betai(float a, float b, float x)
{
    if (x < 0.0f || x > 1.0f)
        return 0.0f;

    const float sum_ab = a + b;
    float front = 0.0f;
    // At x = 0 or 1 a logarithm would be infinite; with front left at 0 the branches below give
    // exactly 0 and 1.
    if (x != 0.0f && x != 1.0f)
        front = static_cast<float>(std::exp(gammln(sum_ab) - gammln(a) - gammln(b) +
                                            static_cast<double>(std::log(x) * a) +
                                            std::log(1.0 - x) * b));

    // front is unchanged when a and b swap and x becomes 1 - x, so it serves both branches. For t
    // = 2 with 10 degrees of freedom, x = 10/14 = 0.714 is below 6/7.5 = 0.8 and goes direct; t =
    // 1 gives 0.909 and is reflected.
    if ((a + 1.0) / (sum_ab + 2.0) > x)
        return front * betacf(a, b, x) / a;
    return 1.0f - front * betacf(b, a, 1.0 - x) / b;
}

float t_to_p(float t, std::uint64_t df)
{
    return numerics_internal::two_tailed_t_probability(t, static_cast<float>(df));
}

float r_to_p(float r, std::uint64_t n)
{
    // Also covers n = 2, where df = 0 would make the beta argument 0/0.
    if (r == 0.0f)
        return 1.0f;
    if (r == 1.0f)
        return 0.0f;
    const float df = static_cast<float>(n - 2);
    return numerics_internal::two_tailed_t_probability(numerics_internal::t_of_correlation(r, df), df);
}

float F_to_p(float F, std::uint64_t d1, std::uint64_t d2)
{
    if (F < 0.0f)
        return 0.0f;
    const float fd1 = static_cast<float>(d1);
    const float fd2 = static_cast<float>(d2);
    // With d1 = 1 and F = t² this is the same call as t_to_p(t, d2).
    return betai(0.5f * fd2, 0.5f * fd1, fd2 / (F * fd1 + fd2));
}

float p_to_t(float p, std::uint64_t df)
{
    return search_statistic(p, 4.0f, 2.0f, [df](float t) { return t_to_p(t, df); });
}

float p_to_r(float p, std::uint64_t n)
{
    return search_statistic(p, 0.4f, 0.2f, [n](float r) { return r_to_p(r, n); });
}

float p_to_F(float p, std::uint64_t d1, std::uint64_t d2)
{
    return search_statistic(p, 10.0f, 2.0f, [d1, d2](float F) { return F_to_p(F, d1, d2); });
}

float p_to_z(float p)
{
    if (p == 0.0f)
        return std::numeric_limits<float>::infinity();
    // Written as a negation so that NaN, which fails every comparison, is caught too.
    if (!(p > 0.0f && p <= 1.0f))
        return std::numeric_limits<float>::quiet_NaN();
    // P(|Z| > z) = erfc(z / sqrt(2)) for a standard normal Z.
    return static_cast<float>(boost::math::constants::root_two<double>() *
                              boost::math::erfc_inv(static_cast<double>(p)));
}
