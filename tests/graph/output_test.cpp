#include <tarvik/output.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>

namespace {

using Eigen::MatrixXf;

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ToCsv : public testing::Test {
protected:
    std::string path_ = testing::TempDir() + "tarvik_to_csv_test.csv";
    void TearDown() override { std::remove(path_.c_str()); }

    std::string written(const MatrixXf& m)
    {
        EXPECT_TRUE(tarvik::to_csv(m, path_));
        return read_file(path_);
    }
};

TEST_F(ToCsv, WritesRowsAndValuesWithoutPaddingOrFinalLineFeed)
{
    const std::string text = written(MatrixXf{{1.0f, 0.5f}, {-0.25f, 3.0f}});
    EXPECT_EQ(text, "1, 0.5\n-0.25, 3");
    EXPECT_EQ(text.size(), 15u);

    EXPECT_EQ(written(MatrixXf{{1, 2, 3}}), "1, 2, 3");
    EXPECT_EQ(written(MatrixXf{{1}, {2}, {3}}), "1\n2\n3");
}

TEST_F(ToCsv, WritesEachValueInTheStreamsDefaultNotation)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.5f, "0.5"},         {1.0f / 3.0f, "0.333333"}, {-2.0f / 3.0f, "-0.666667"},
        {0.00001f, "1e-05"},   {1e-7f, "1e-07"},          {1234567.0f, "1.23457e+06"},
        {100.0f, "100"},       {0.1f, "0.1"},             {123.4567f, "123.457"},
        {nan, "nan"},          {inf, "inf"},              {-inf, "-inf"},
        {0.0f, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(written(MatrixXf::Constant(1, 1, c.value)), c.text) << c.text;
}

TEST_F(ToCsv, EmptiesTheFileForAMatrixWithoutEntries)
{
    std::ofstream(path_) << "previous content";
    EXPECT_EQ(written(MatrixXf()), "");
    std::ofstream(path_) << "previous content";
    EXPECT_EQ(written(MatrixXf(0, 3)), "");
}

TEST_F(ToCsv, ReplacesLongerPreviousContent)
{
    std::ofstream(path_) << "1, 2, 3, 4, 5, 6, 7, 8, 9";
    EXPECT_EQ(written(MatrixXf{{7}}), "7");
}

TEST(ToCsvFailure, ReportsSuccessEvenWhenTheFileCannotBeOpened)
{
    EXPECT_TRUE(tarvik::to_csv(MatrixXf{{1}}, "/nonexistent-folder/sub/file.csv"));
}

TEST(Version, IsOneZeroZeroAlpha)
{
    EXPECT_EQ(tarvik::get_full_version(), "1.0.0-alpha");
}

TEST(SampleRatings, ReadsCitiesRatingsFromTheCurrentDirectory)
{
    const char* name = "cities_ratings.eig";
    std::remove(name);
    testing::internal::CaptureStderr();
    EXPECT_EQ(tarvik::sample_ratings().size(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "File cities_ratings.eig could not be opened.  Dying badly.\n");

    {
        std::ofstream file(name, std::ios::binary);
        const std::int32_t header[] = {4, 1, 2};
        const float values[] = {1.5f, -2.0f};
        file.write(reinterpret_cast<const char*>(header), sizeof header);
        file.write(reinterpret_cast<const char*>(values), sizeof values);
    }
    EXPECT_EQ(tarvik::sample_ratings(), (MatrixXf{{1.5f, -2.0f}}));
    std::remove(name);
}

}  // namespace
