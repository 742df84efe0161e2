/*
 * Feeds hand-built byte strings and temporary files to the matrix reader and checks both what it
 * accepts and what it refuses. matrix_file builds the bytes from a header and a list of values
 * without checking that they agree, so one helper yields valid and malformed input alike. Where a
 * refusal is expected the target starts out non-empty, so a size of 0 afterwards shows that the
 * reader cleared it.
 */
#include "eigen_extensions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Eigen::MatrixXf;

// Little-endian bytes of a matrix file with the given header and values.
std::string matrix_file(std::int32_t element_size, std::int32_t rows, std::int32_t cols,
                        const std::vector<float>& values)
{
    std::string bytes;
    // Shifting out the low byte first gives the same file on any host: 4 becomes the bytes 04 00
    // 00 00. A negative count wraps on conversion to unsigned, so -1 becomes four FF bytes.
    const auto put = [&bytes](std::uint32_t word) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((word >> shift) & 0xFFu));
    };
    put(static_cast<std::uint32_t>(element_size));
    put(static_cast<std::uint32_t>(rows));
    put(static_cast<std::uint32_t>(cols));
    for (const float v : values) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        put(bits);
    }
    return bytes;
}

TEST(Deserialize, ReadsValuesColumnByColumn)
{
    std::istringstream in(matrix_file(4, 2, 3, {1, 2, 3, 4, 5, 6}));
    MatrixXf m;
    ASSERT_TRUE(eigen_extensions::deserialize(in, m));
    EXPECT_EQ(m, (MatrixXf{{1, 3, 5}, {2, 4, 6}}));
}

TEST(Deserialize, ReadsMatricesLargerThanOneReadChunk)
{
    // The two sides differ, so swapped dimensions would show. Cell (r, c) holds (c * 300 + r) *
    // 0.5, which puts 150 at (0, 1) and 29999.5 in the last cell, both exact as floats.
    const Eigen::Index rows = 300, cols = 200;  // 240,000 bytes of values
    std::vector<float> values(static_cast<std::size_t>(rows * cols));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float>(i) * 0.5f;
    std::istringstream in(matrix_file(4, static_cast<std::int32_t>(rows), static_cast<std::int32_t>(cols), values));
    MatrixXf m;
    ASSERT_TRUE(eigen_extensions::deserialize(in, m));
    ASSERT_EQ(m.rows(), rows);
    ASSERT_EQ(m.cols(), cols);
    EXPECT_EQ(m(0, 0), 0.0f);
    EXPECT_EQ(m(1, 0), 0.5f);
    EXPECT_EQ(m(0, 1), static_cast<float>(rows) * 0.5f);
    EXPECT_EQ(m(rows - 1, cols - 1), static_cast<float>(rows * cols - 1) * 0.5f);

    // The same file one byte short is refused.
    std::string cut = matrix_file(4, static_cast<std::int32_t>(rows), static_cast<std::int32_t>(cols), values);
    cut.pop_back();
    std::istringstream short_in(cut);
    // m still holds the 300 x 200 values from the first read, so the size check below also covers
    // clearing a large target.
    EXPECT_FALSE(eigen_extensions::deserialize(short_in, m));
    EXPECT_EQ(m.size(), 0);
}

TEST(Deserialize, ReadsEmptyShapesAndStopsAfterTheValues)
{
    // Two files and some text share one stream. The first is a 12-byte header with no values, so
    // the second read works only if the first consumed exactly those bytes.
    std::istringstream in(matrix_file(4, 0, 5, {}) + matrix_file(4, 1, 1, {7}) + "trailer");
    MatrixXf m;
    ASSERT_TRUE(eigen_extensions::deserialize(in, m));
    EXPECT_EQ(m.rows(), 0);
    EXPECT_EQ(m.cols(), 5);
    ASSERT_TRUE(eigen_extensions::deserialize(in, m));
    EXPECT_EQ(m, MatrixXf::Constant(1, 1, 7));
    std::string rest;
    in >> rest;
    EXPECT_EQ(rest, "trailer");
}

TEST(Deserialize, RefusesMalformedFilesAndLeavesTheTargetEmpty)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Several cases get past a weaker check. -2 times -2 is 4 and four values follow, so only a
    // sign test refuses it. 65536 times 65536 is 2^32, which is 0 in 32 bits and would pass for an
    // empty matrix. The file cut at 19 bytes lacks one of its 12 + 8.
    const Case cases[] = {
        {"element size 8", matrix_file(8, 1, 1, {1, 2})},
        {"element size 0", matrix_file(0, 1, 1, {1})},
        {"negative rows", matrix_file(4, -1, 2, {1, 2})},
        {"negative columns", matrix_file(4, 2, -3, {1, 2})},
        {"both negative (positive product)", matrix_file(4, -2, -2, {1, 2, 3, 4})},
        {"values cut short", matrix_file(4, 2, 2, {1, 2, 3})},
        {"last value cut inside", matrix_file(4, 1, 2, {1, 2}).substr(0, 19)},
        {"header cut short", matrix_file(4, 1, 1, {}).substr(0, 10)},
        {"nothing at all", ""},
        {"product wraps to zero in 32 bits", matrix_file(4, 65536, 65536, {})},
        {"huge announced size", matrix_file(4, kMax, kMax, {1, 2, 3})},
        {"size past the data", matrix_file(4, 1000, 1000, {1, 2, 3, 4})},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.bytes);
        MatrixXf m = MatrixXf::Ones(3, 3);
        EXPECT_FALSE(eigen_extensions::deserialize(in, m)) << c.what;
        EXPECT_EQ(m.size(), 0) << c.what;
    }
}

TEST(Load, ReportsAnUnopenableFileOnStandardError)
{
    const std::string path = testing::TempDir() + "no-such-dir/missing.eig";
    MatrixXf m = MatrixXf::Ones(2, 2);
    // Capture has to begin before the load, or the message would go to the real standard error.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(eigen_extensions::load(path, m));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "File " + path + " could not be opened.  Dying badly.\n");
    EXPECT_EQ(m.size(), 0);
}

TEST(Load, ReadsAFileFromDisk)
{
    const std::string path = testing::TempDir() + "tarvik_reader_test.eig";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before load opens it. Binary mode keeps bytes equal to a newline from being translated.
    std::ofstream(path, std::ios::binary) << matrix_file(4, 2, 1, {0.25f, -8.0f});
    MatrixXf m;
    EXPECT_TRUE(eigen_extensions::load(path, m));
    EXPECT_EQ(m, (MatrixXf{{0.25f}, {-8.0f}}));
    std::remove(path.c_str());
}

}  // namespace
