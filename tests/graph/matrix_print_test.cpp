// The shortest-path print must be byte for byte what Eigen's own operator<< writes.

#include "matrix_print.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <ios>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Eigen::MatrixXf;

// A NaN compares unequal even to itself, so results holding it are compared as text.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Copies the bits instead of converting the number: 0x3F800000 becomes 1.0f, whereas a cast would
// give about 1.07e9. The copy also avoids reading an integer through a float pointer, which the
// aliasing rules forbid.
float from_bits(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Every float bit pattern is equally likely: all exponents, denormals, NaN payloads, both signs.
MatrixXf random_bits(Eigen::Index rows, Eigen::Index cols, unsigned seed)
{
    // A fixed seed gives the same matrix on every run, so a mismatch can be reproduced from the
    // seed alone.
    std::mt19937 generator(seed);
    MatrixXf m(rows, cols);
    // Eigen stores the cells of a MatrixXf contiguously, so one index over size() fills them all
    // whatever the shape, and an empty matrix skips the loop.
    for (Eigen::Index i = 0; i < m.size(); ++i)
        m.data()[i] = from_bits(static_cast<std::uint32_t>(generator()));
    return m;
}

// Values of one scale with mixed signs, as a distance or efficiency matrix holds them.
MatrixXf random_scaled(Eigen::Index rows, Eigen::Index cols, float scale, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    MatrixXf m(rows, cols);
    // The draw lies within -1 and 1, so scale bounds the magnitude: a scale of 1e-3 gives cells
    // from about -0.001 to 0.001.
    for (Eigen::Index i = 0; i < m.size(); ++i)
        m.data()[i] = value(generator) * scale;
    return m;
}

// Number punctuation that differs from the classic locale in each part that can show up in a
// float. The grouping string holds the group size as a character value, not as a digit, so "\3"
// means groups of three and 123456 prints as 123'456.
struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
    char do_thousands_sep() const override { return '\''; }
};

// One way to prepare a stream before printing; what labels it in failure messages.
struct StreamState {
    const char* what;
    std::function<void(std::ostream&)> apply;
};

// The states that each matrix is printed under. They are built once, on the first call, and shared
// by reference afterwards. Each entry changes a fresh stream, so the settings don't add up from
// one entry to the next. The locale made for the last entry takes ownership of its Comma facet and
// deletes it with the last locale that uses it.
const std::vector<StreamState>& stream_states()
{
    static const std::vector<StreamState> states{
        {"default", [](std::ostream&) {}},
        {"precision 0", [](std::ostream& s) { s.precision(0); }},
        {"precision 1", [](std::ostream& s) { s.precision(1); }},
        {"precision 3", [](std::ostream& s) { s.precision(3); }},
        {"precision 9", [](std::ostream& s) { s.precision(9); }},
        {"precision 17", [](std::ostream& s) { s.precision(17); }},
        {"precision 40", [](std::ostream& s) { s.precision(40); }},
        {"precision 41", [](std::ostream& s) { s.precision(41); }},
        {"precision 120", [](std::ostream& s) { s.precision(120); }},
        {"negative precision", [](std::ostream& s) { s.precision(-3); }},
        {"fixed", [](std::ostream& s) { s << std::fixed; }},
        {"scientific", [](std::ostream& s) { s << std::scientific; }},
        {"hexfloat", [](std::ostream& s) { s << std::hexfloat; }},
        {"showpoint", [](std::ostream& s) { s << std::showpoint; }},
        {"showpos", [](std::ostream& s) { s << std::showpos; }},
        {"uppercase", [](std::ostream& s) { s << std::uppercase; }},
        {"left", [](std::ostream& s) { s << std::left; }},
        {"right", [](std::ostream& s) { s << std::right; }},
        {"internal", [](std::ostream& s) { s << std::internal; }},
        {"fill character", [](std::ostream& s) { s.fill('*'); }},
        {"width already set", [](std::ostream& s) { s.width(12); }},
        {"decimal comma and grouping",
         [](std::ostream& s) { s.imbue(std::locale(std::locale::classic(), new Comma)); }},
    };
    return states;
}

// The text together with the formatting state left on the stream, so that a printer which writes
// the right characters but leaves, say, a changed precision behind is still caught.
struct Printed {
    std::string text;
    std::streamsize precision;
    std::streamsize width;
    char fill;
    std::ios_base::fmtflags flags;
};

// Prints m on a new stream prepared by state, through Eigen's operator or through print_matrix.
// Both paths share everything except the printing call, so a difference between two results comes
// from the printer.
Printed print(const MatrixXf& m, const StreamState& state, bool with_eigen)
{
    std::ostringstream out;
    state.apply(out);
    if (with_eigen)
        out << m;
    else
        tarvik::detail::print_matrix(out, m);
    // The state is read after printing, because what matters is what the printer leaves for the
    // next output.
    return {out.str(), out.precision(), out.width(), out.fill(), out.flags()};
}

// Crosses each matrix with each stream state and takes Eigen's output as the expected value, so no
// text is written out by hand here.
TEST(PrintMatrix, WritesWhatEigenWritesForEveryMatrixAndStreamState)
{
    const float denormal = std::numeric_limits<float>::denorm_min();
    // The values sit around the points where the default format changes. With six digits 1e-4
    // prints as 0.0001 but 1e-5 as 1e-05, and 999999.9 rounds up to 1e+06 while 123456 keeps its
    // plain form.
    const struct {
        const char* what;
        MatrixXf matrix;
    } matrices[] = {
        {"0 x 0", MatrixXf()},
        {"0 x 3", MatrixXf(0, 3)},
        {"3 x 0", MatrixXf(3, 0)},
        {"1 x 1", MatrixXf::Constant(1, 1, 0.25f)},
        {"1 x 1 negative", MatrixXf::Constant(1, 1, -7.0f)},
        {"1 x 1 NaN", MatrixXf::Constant(1, 1, kNaN)},
        {"special values",
         MatrixXf{{kNaN, -kNaN, kInf, -kInf},
                  {0.0f, -0.0f, 1.0f, -1.0f},
                  {std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                   std::numeric_limits<float>::min(), denormal},
                  {-denormal, 1e-5f, 1e-4f, 123456.0f}}},
        {"exponents", MatrixXf{{1e38f, 1e-38f, 3.5e-12f, 9.999999e5f, 9.9999999e5f},
                               {1e6f, 1e7f, -1e-7f, 0.1f, 1.0f / 3.0f},
                               {100.0f, 123.4567f, -2.0f / 3.0f, 0.5f, 4.0e15f}}},
        {"one row", random_scaled(1, 7, 10.0f, 3)},
        {"one column", random_scaled(9, 1, 1e-3f, 4)},
        {"unit scale", random_scaled(12, 12, 1.0f, 5)},
        {"large scale", random_scaled(8, 11, 1e30f, 6)},
        {"small scale", random_scaled(11, 8, 1e-30f, 7)},
        {"integers", MatrixXf{{1, 1, 3}, {0, 1, 2}, {0, 0, 1}}},
        {"random bit patterns", random_bits(64, 48, 8)},
    };
    for (const auto& m : matrices)
        for (const StreamState& state : stream_states()) {
            const Printed expected = print(m.matrix, state, true);
            const Printed actual = print(m.matrix, state, false);
            // These checks don't stop the test, so one run lists each failing pair of matrix and
            // state.
            EXPECT_EQ(actual.text, expected.text) << m.what << ", " << state.what;
            EXPECT_EQ(actual.precision, expected.precision) << m.what << ", " << state.what;
            EXPECT_EQ(actual.width, expected.width) << m.what << ", " << state.what;
            EXPECT_EQ(actual.fill, expected.fill) << m.what << ", " << state.what;
            EXPECT_EQ(actual.flags, expected.flags) << m.what << ", " << state.what;
        }
}

TEST(PrintMatrix, WritesWhatEigenWritesForManyRandomFloats)
{
    // Wide enough a sample to meet the rounding corner cases of every digit count.
    for (unsigned seed = 0; seed < 8; ++seed) {
        // Each seed gives 65,536 floats, and the eight seeds together 524,288.
        const MatrixXf m = random_bits(256, 256, 100 + seed);
        // 6 is the default precision of a stream, 1 rounds hardest, and 9 digits are enough to
        // tell any two different finite floats apart.
        for (const int precision : {6, 1, 9}) {
            std::ostringstream expected, actual;
            expected.precision(precision);
            actual.precision(precision);
            expected << m;
            tarvik::detail::print_matrix(actual, m);
            // Stops at the first mismatch, since each text holds 65,536 numbers and further
            // failures would flood the log.
            ASSERT_EQ(actual.str(), expected.str()) << "seed " << seed << ", precision " << precision;
        }
    }
}

}  // namespace
