// Probability conversions, their inverse searches and the special functions behind them.
// Reference values come from scipy.stats / scipy.special (Student t, F, betainc) and lgamma.
#include "numerics/probability.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Single-precision results agree with the double-precision references to a few float ulps,
// a little more where the log-gamma terms cancel.
constexpr double kRelativeTolerance = 2e-5;

void expect_relatively_near(double actual, double expected, double relative = kRelativeTolerance)
{
    EXPECT_NEAR(actual, expected, relative * std::fabs(expected) + 1e-12);
}

struct TCase {
    float t;
    std::uint64_t df;
    double p;
};

TEST(ProbabilityConversion, TToPMatchesTwoTailedStudentT)
{
    const TCase cases[] = {
        {0.5f, 1, 0.704832765},    {1.0f, 1, 0.5},           {2.0f, 5, 0.101939479},
        {-2.0f, 5, 0.101939479},   {2.5f, 10, 0.0314468442}, {1.96f, 1000, 0.050273185},
        {3.0f, 30, 0.00538996407}, {0.1f, 3, 0.926652349},   {10.0f, 8, 8.48818153e-06},
        {6.0f, 50, 2.18893949e-07},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " df " << c.df);
        expect_relatively_near(t_to_p(c.t, c.df), c.p);
    }
}

TEST(ProbabilityConversion, TToPOfZeroIsOne)
{
    for (std::uint64_t df : {1u, 2u, 17u, 500u})
        EXPECT_FLOAT_EQ(t_to_p(0.0f, df), 1.0f) << "df " << df;
}

struct FCase {
    float F;
    std::uint64_t d1;
    std::uint64_t d2;
    double p;
};

TEST(ProbabilityConversion, FToPMatchesUpperTailOfF)
{
    const FCase cases[] = {
        {0.0f, 3, 10, 1.0},           {0.5f, 2, 8, 0.624295077},   {1.0f, 1, 1, 0.5},
        {1.0f, 4, 20, 0.430681554},   {2.5f, 3, 15, 0.099081924},  {5.0f, 1, 30, 0.0329363059},
        {10.0f, 5, 5, 0.0122419165},  {0.2f, 10, 40, 0.995135827}, {3.0f, 2, 100, 0.0542883618},
    };
    for (const FCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "F " << c.F << " d1 " << c.d1 << " d2 " << c.d2);
        expect_relatively_near(F_to_p(c.F, c.d1, c.d2), c.p);
    }
}

TEST(ProbabilityConversion, NegativeFGivesZero)
{
    EXPECT_EQ(F_to_p(-1.0f, 3, 10), 0.0f);
    EXPECT_EQ(F_to_p(-1e-6f, 1, 1), 0.0f);
}

struct RCase {
    float r;
    std::uint64_t n;
    double p;
};

TEST(ProbabilityConversion, RToPMatchesTwoTailedCorrelationTest)
{
    const RCase cases[] = {
        {0.3f, 10, 0.399691469},   {-0.3f, 10, 0.399691469},   {0.5f, 20, 0.0247695588},
        {0.9f, 5, 0.0373860735},   {0.05f, 100, 0.621289978},  {0.99f, 12, 7.74459129e-10},
        {-0.7f, 30, 1.66479101e-05},
    };
    for (const RCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "r " << c.r << " n " << c.n);
        expect_relatively_near(r_to_p(c.r, c.n), c.p, 1e-4);
    }
}

TEST(ProbabilityConversion, RToPShortcutsAreExact)
{
    for (std::uint64_t n : {3u, 10u, 1000u}) {
        EXPECT_EQ(r_to_p(0.0f, n), 1.0f) << "n " << n;
        EXPECT_EQ(r_to_p(1.0f, n), 0.0f) << "n " << n;
    }
}

struct BetaCase {
    float a;
    float b;
    float x;
    double value;
};

TEST(IncompleteBeta, MatchesRegularisedIncompleteBeta)
{
    const BetaCase cases[] = {
        {0.5f, 0.5f, 0.3f, 0.36901012},  {2.0f, 3.0f, 0.4f, 0.5248},
        {5.0f, 1.0f, 0.9f, 0.59049},     {1.0f, 1.0f, 0.25f, 0.25},
        {10.0f, 20.0f, 0.3f, 0.364004081}, {0.5f, 5.0f, 0.01f, 0.242841891},
        {3.0f, 0.5f, 0.97f, 0.681677207}, {50.0f, 50.0f, 0.5f, 0.5},
    };
    for (const BetaCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "a " << c.a << " b " << c.b << " x " << c.x);
        expect_relatively_near(betai(c.a, c.b, c.x), c.value, 1e-4);
        // The symmetry the routine switches on holds across the switch point.
        expect_relatively_near(betai(c.b, c.a, 1.0f - c.x), 1.0 - c.value, 2e-4);
    }
}

TEST(IncompleteBeta, EndsAndOutOfRangeArguments)
{
    const float shapes[][2] = {{0.5f, 0.5f}, {2.0f, 7.0f}, {30.0f, 1.5f}};
    for (const auto &s : shapes) {
        SCOPED_TRACE(testing::Message() << "a " << s[0] << " b " << s[1]);
        EXPECT_EQ(betai(s[0], s[1], -0.1f), 0.0f);
        EXPECT_EQ(betai(s[0], s[1], 1.5f), 0.0f);
        EXPECT_EQ(betai(s[0], s[1], 0.0f), 0.0f);
        EXPECT_EQ(betai(s[0], s[1], 1.0f), 1.0f);
    }
}

TEST(IncompleteBeta, ContinuedFractionStopsAtItsLimitWithoutError)
{
    // Far beyond its fast region the fraction needs more than 100 iterations; it still returns
    // a finite value.
    EXPECT_TRUE(std::isfinite(betacf(5000.0, 5000.0, 0.9)));
}

TEST(LogGamma, MatchesLgamma)
{
    const double cases[][2] = {
        {0.5, 0.57236494292470042},  {1.0, 0.0},
        {1.5, -0.12078223763524543}, {2.0, 0.0},
        {3.7, 1.4280723266653883},   {10.0, 12.801827480081467},
        {100.25, 360.28455963776429}, {0.001, 6.9071788853838543},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(gammln(c[0]), c[1], 1e-9 * std::fmax(1.0, std::fabs(c[1]))) << "x " << c[0];
}

// Two-tailed standard normal quantiles, -NormalDist().inv_cdf(p / 2) from Python's statistics
// module.
TEST(ZFromProbability, IsTheTwoTailedNormalQuantile)
{
    const double cases[][2] = {
        {1.0, 0.0},
        {0.9, 0.125661346855074},
        {0.5, 0.6744897501960817},
        {0.2, 1.2815515655446008},
        {0.1, 1.6448536269514726},
        {0.05, 1.9599639845400538},
        {0.01, 2.5758293035489},
        {0.001, 3.2905267314918945},
        {1e-4, 3.890591886413094},
        {1e-6, 4.89163847569859},
        {1e-10, 6.466951087240515},
        {1e-20, 9.336044849234058},
        {1e-38, 13.01541312674178},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(p_to_z(static_cast<float>(c[0])), c[1], 1e-6 * (1.0 + c[1])) << "p " << c[0];
}

// Independently of the quantile: the two-tailed normal probability of the returned z, by erfc,
// gives p back, and a smaller p always gives a larger z.
TEST(ZFromProbability, GivesBackItsProbabilityAndGrowsWithTheEvidence)
{
    float previous = 0.0f;
    for (float p = 1.0f; p > 1e-30f; p *= 0.8f) {
        const float z = p_to_z(p);
        // Rounding z to float moves p by a relative z² times the rounding error.
        EXPECT_NEAR(std::erfc(static_cast<double>(z) / std::sqrt(2.0)), p, 2.5e-7 * (1.0 + z * z) * p) << "p " << p;
        if (p < 1.0f)
            EXPECT_GT(z, previous) << "p " << p;
        previous = z;
    }
}

TEST(ZFromProbability, LimitsAndProbabilitiesOutsideTheUnitInterval)
{
    EXPECT_EQ(p_to_z(1.0f), 0.0f);
    EXPECT_EQ(p_to_z(0.0f), std::numeric_limits<float>::infinity());
    for (float p : {-0.1f, 1.5f, 2.0f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_TRUE(std::isnan(p_to_z(p))) << "p " << p;
}

// Inverse searches against exact quantiles. 25 moves land within about 1e-4 of them.
struct TQuantile {
    float p;
    std::uint64_t df;
    double t;
};

TEST(InverseSearch, PToTFindsStudentTQuantile)
{
    const TQuantile cases[] = {
        {0.05f, 10, 2.22813885}, {0.01f, 5, 4.03214298},   {0.5f, 20, 0.686954495},
        {0.2f, 3, 1.63774436},   {0.001f, 30, 3.64595863},
    };
    for (const TQuantile &c : cases)
        EXPECT_NEAR(p_to_t(c.p, c.df), c.t, 2e-4) << "p " << c.p << " df " << c.df;
}

struct FQuantile {
    float p;
    std::uint64_t d1;
    std::uint64_t d2;
    double F;
};

TEST(InverseSearch, PToFFindsFQuantile)
{
    const FQuantile cases[] = {
        {0.05f, 3, 20, 3.09839121}, {0.01f, 2, 10, 7.55943216},
        {0.5f, 4, 40, 0.853565849}, {0.1f, 1, 12, 3.17654893},
    };
    for (const FQuantile &c : cases)
        EXPECT_NEAR(p_to_F(c.p, c.d1, c.d2), c.F, 2e-4) << "p " << c.p;
}

TEST(InverseSearch, PToRFindsCriticalCorrelation)
{
    const RCase cases[] = {
        {0.631896865f, 10, 0.05}, {0.462892325f, 30, 0.01},
        {0.216072315f, 12, 0.5},  {0.184343459f, 50, 0.2},
    };
    for (const RCase &c : cases)
        EXPECT_NEAR(p_to_r(static_cast<float>(c.p), c.n), c.r, 2e-5) << "p " << c.p;
}

// A p no probability can reach drives all 25 moves one way: downwards (p > 1), where the first
// move halves the step at once and later ones keep it, or upwards (p < 0) with the full step.
// (r cannot run downwards for long: below -1 its probability is NaN, which sends it back up.)
struct OneWayCase {
    const char *name;
    float (*search)(float p);
    float p;
    double expected;
};

TEST(InverseSearch, MakesExactlyTwentyFiveMoves)
{
    const OneWayCase cases[] = {
        {"t down", [](float p) { return p_to_t(p, 10); }, 2.0f, 4.0 - 2.0 - 24 * 1.0},
        {"t up", [](float p) { return p_to_t(p, 10); }, -1.0f, 4.0 + 25 * 2.0},
        {"F down", [](float p) { return p_to_F(p, 3, 20); }, 2.0f, 10.0 - 2.0 - 24 * 1.0},
        {"F up", [](float p) { return p_to_F(p, 3, 20); }, -1.0f, 10.0 + 25 * 2.0},
        {"r up", [](float p) { return p_to_r(p, 12); }, -1.0f, 0.4 + 25 * 0.2},
    };
    for (const OneWayCase &c : cases)
        EXPECT_NEAR(c.search(c.p), c.expected, 1e-5) << c.name;
}

TEST(InverseSearch, FirstMoveGoesDownFromFourWhenPIsAboveItsProbability)
{
    // p just above t_to_p(4): the first move lands on 2 with the step halved, and the search then
    // closes in from there instead of ever going above 4.
    const std::uint64_t df = 6;
    const float p = t_to_p(4.0f, df) * 1.001f;
    const float t = p_to_t(p, df);
    EXPECT_LT(t, 4.0f);
    EXPECT_NEAR(t_to_p(t, df), p, 1e-3 * p);

    // p equal to the probability at the start counts as "not above": the first move goes up.
    EXPECT_GT(p_to_t(t_to_p(4.0f, df), df), 4.0f - 2e-3f);
}

TEST(InverseSearch, RoundTripsThroughForwardConversion)
{
    for (float t : {0.3f, 1.0f, 2.7f, 5.5f, 9.0f}) {
        const float back = p_to_t(t_to_p(t, 15), 15);
        EXPECT_NEAR(back, t, 2e-4 * (1.0f + t)) << "t " << t;
    }
}

}  // namespace
