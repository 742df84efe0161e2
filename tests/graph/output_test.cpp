/*
 * Checks that tarvik::to_csv turns a matrix into exact CSV text and treats its target path with
 * care, then checks the version string and the loading of a sample matrix. Two fixtures carry the
 * CSV tests: one works on a single fixed path and compares text, the other gives a test its own
 * folder so that stray files, permissions and links can be seen too. Expected text is either
 * spelled out or rebuilt by an independent printf-based reference. Failing writes are provoked
 * with real file system obstacles and with a child process under a file-size limit. Several tests
 * change process-wide state, such as the umask or a captured stderr, and put it back before they
 * end.
 */
#include <tarvik/output.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Eigen::MatrixXf;

std::string read_file(const std::string& path)
{
    // Binary mode keeps line feeds as they are on disk. A file that cannot be opened reads as an
    // empty string, just like an empty one.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ToCsv : public testing::Test {
protected:
    std::string path_ = testing::TempDir() + "tarvik_to_csv_test.csv";
    // The path is the same for each test of this fixture, so it is removed afterwards; the result
    // is ignored because a test may have left no file.
    void TearDown() override { std::remove(path_.c_str()); }

    std::string written(const MatrixXf& m)
    {
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and this
        // function returns a string.
        EXPECT_TRUE(tarvik::to_csv(m, path_));
        return read_file(path_);
    }
};

TEST_F(ToCsv, WritesRowsAndValuesWithoutPaddingOrFinalLineFeed)
{
    const std::string text = written(MatrixXf{{1.0f, 0.5f}, {-0.25f, 3.0f}});
    EXPECT_EQ(text, "1, 0.5\n-0.25, 3");
    // Six characters, a line feed and eight characters: 6 + 1 + 8 = 15, so no byte trails the last
    // value.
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
    // Six significant digits: 123.4567 is rounded to 123.457. The exponent form starts below 1e-04
    // and at 1e+06, so 0.00001 becomes 1e-05 and 1234567 becomes 1.23457e+06.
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
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before to_csv runs.
    std::ofstream(path_) << "previous content";
    EXPECT_EQ(written(MatrixXf()), "");
    std::ofstream(path_) << "previous content";
    // Three columns without a row still give no text, not even separators.
    EXPECT_EQ(written(MatrixXf(0, 3)), "");
}

TEST_F(ToCsv, ReplacesLongerPreviousContent)
{
    // 25 characters against the single one written next, so any remainder of the old text would
    // show in the comparison.
    std::ofstream(path_) << "1, 2, 3, 4, 5, 6, 7, 8, 9";
    EXPECT_EQ(written(MatrixXf{{7}}), "7");
}

// A folder of its own for each test, removed with everything in it.
class ToCsvFolder : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, and the
        // folder's name is known only after the call.
        std::string pattern = testing::TempDir() + "tarvik_to_csv_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override
    {
        // entries() returns a set of its own, so deleting files does not disturb the loop. A
        // subfolder is not removed by unlink and needs rmdir, and the outer folder can go only
        // once it is empty.
        for (const std::string& name : entries())
            ::unlink(path(name).c_str());
        ::rmdir((folder_ + "/folder").c_str());
        ::rmdir(folder_.c_str());
    }

    std::string path(const std::string& name) const { return folder_ + "/" + name; }

    // Every name in the folder, hidden ones included.
    std::set<std::string> entries() const
    {
        std::set<std::string> names;
        if (DIR* dir = ::opendir(folder_.c_str())) {
            // The next readdir call may overwrite the entry, so the name is copied into the set at
            // once.
            while (const dirent* entry = ::readdir(dir))
                if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                    names.insert(entry->d_name);
            ::closedir(dir);
        }
        return names;
    }

    static mode_t mode_of(const std::string& file)
    {
        // The keyword struct is needed because stat is also the name of a function.
        struct stat status {};
        // The mask drops the file type bits and keeps the permissions. A failed stat gives 0,
        // which differs from the modes the tests expect.
        return ::stat(file.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
    }

    std::string folder_;
};

// Runs to_csv in a child process whose files may not grow beyond `limit` bytes, as on a full
// disk; SIGXFSZ is ignored there, so that the write fails instead of ending the process. The
// child's answer, or -1 when it did not finish normally.
int to_csv_with_file_limit(const MatrixXf& m, const std::string& path, rlim_t limit)
{
    const pid_t child = ::fork();
    // The limit is set only in the child, since it would otherwise hold for the rest of the test
    // run. The child leaves through _exit, so output buffered before the fork is not flushed a
    // second time. Exit code 3 keeps a failed setup apart from the answers 0 and 1.
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
            ::_exit(3);
        ::_exit(tarvik::to_csv(m, path) ? 1 : 0);
    }
    int status = 0;
    // The fork result is tested first: waitpid with -1 would wait for whichever child ends next.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The CSV text of `m` built value by value with printf's %g, which is how a stream writes a
// float by default.
std::string csv_reference(const MatrixXf& m)
{
    std::string text;
    char value[32];
    for (Eigen::Index r = 0; r < m.rows(); ++r) {
        for (Eigen::Index c = 0; c < m.cols(); ++c) {
            std::snprintf(value, sizeof value, "%g", double(m(r, c)));
            text += (c > 0 ? ", " : "") + std::string(value);
        }
        if (r + 1 < m.rows())
            text += "\n";
    }
    return text;
}

// Each way a write can fail leaves what stood at the target as it was, leaves no temporary
// file, and answers false.
TEST_F(ToCsvFolder, AFailedWriteKeepsTheTargetAndLeavesNothingBehind)
{
    // 1600 values of 8 characters, 1560 separators of 2 and 39 line feeds make 15959 bytes.
    const MatrixXf large = MatrixXf::Constant(40, 40, 0.123456f);  // far more than 64 bytes of text
    struct Case {
        const char* what;
        std::string target;
        // Stored as a function so that the write runs inside the loop, after the obstacles have
        // been put in place.
        std::function<bool()> attempt;
    };
    const std::string file = path("old.csv");
    const Case cases[] = {
        {"the disk fills up part-way", file,
         [&] { return to_csv_with_file_limit(large, file, 64) == 1; }},
        {"a folder stands at the target", path("folder"), [&] { return tarvik::to_csv(large, path("folder")); }},
        {"a pipe stands at the target", path("pipe"), [&] { return tarvik::to_csv(large, path("pipe")); }},
        {"the folder is missing", path("missing/new.csv"),
         [&] { return tarvik::to_csv(large, path("missing/new.csv")); }},
        {"no path", "", [&] { return tarvik::to_csv(large, ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written afresh for each case, so one case cannot hand a changed file to the next.
        std::ofstream(file) << "old content, kept";
        ASSERT_EQ(::mkdir(path("folder").c_str(), 0755), 0);
        ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0644), 0);
        // A reader on the pipe, so that a writer that opens it goes on instead of waiting.
        const int reader = ::open(path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        // Taken once the old file, the folder and the pipe exist, so a leftover temporary file
        // would be the only new name.
        const std::set<std::string> before = entries();

        EXPECT_FALSE(c.attempt());
        EXPECT_EQ(entries(), before);
        EXPECT_EQ(read_file(file), "old content, kept");
        struct stat status {};
        EXPECT_TRUE(::stat(path("folder").c_str(), &status) == 0 && S_ISDIR(status.st_mode));
        EXPECT_TRUE(::stat(path("pipe").c_str(), &status) == 0 && S_ISFIFO(status.st_mode));
        ::close(reader);
        ::rmdir(path("folder").c_str());
        ::unlink(path("pipe").c_str());
    }
}

TEST_F(ToCsvFolder, AWholeWriteReplacesTheTargetAndLeavesNoOtherFile)
{
    const std::string file = path("matrix.csv");
    std::ofstream(file) << "old content";
    EXPECT_TRUE(tarvik::to_csv(MatrixXf{{1, 2}, {3, 4}}, file));
    EXPECT_EQ(read_file(file), "1, 2\n3, 4");
    EXPECT_EQ(entries(), std::set<std::string>{"matrix.csv"});
    // Under the file-size limit a file that fits is written as usual.
    EXPECT_EQ(to_csv_with_file_limit(MatrixXf{{5, 6}}, file, 64), 1);
    EXPECT_EQ(read_file(file), "5, 6");
    EXPECT_EQ(entries(), std::set<std::string>{"matrix.csv"});
}

// The text goes to the file in pieces; a matrix of several pieces reads as one text.
TEST_F(ToCsvFolder, ALargeMatrixIsWrittenWhole)
{
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
    // Storing the expression in a plain matrix draws the random values once; to_csv and
    // csv_reference then read the same numbers.
    const MatrixXf m = MatrixXf::NullaryExpr(400, 300, [&] { return value(generator); });
    ASSERT_TRUE(tarvik::to_csv(m, path("large.csv")));
    const std::string text = read_file(path("large.csv"));
    // The separators and at least one character per value already make 359599 bytes, above the
    // 262144 asked for here.
    EXPECT_GT(text.size(), 4u << 16);
    EXPECT_EQ(text, csv_reference(m));
}

TEST_F(ToCsvFolder, ANewFileGetsTheUsualPermissionsAndAReplacedFileKeepsItsOwn)
{
    // The umask belongs to the whole process, so the old one is kept and restored at the end.
    const mode_t previous = ::umask(027);
    EXPECT_TRUE(tarvik::to_csv(MatrixXf{{1}}, path("new.csv")));
    // The usual 0666 without the bits of 027 is 0640.
    EXPECT_EQ(mode_of(path("new.csv")), mode_t(0640));

    std::ofstream(path("kept.csv")) << "old";
    // 0604 lets others read, which the umask 027 would take away from a newly created file, so
    // finding it later shows that the old mode was carried over.
    ASSERT_EQ(::chmod(path("kept.csv").c_str(), 0604), 0);
    EXPECT_TRUE(tarvik::to_csv(MatrixXf{{2}}, path("kept.csv")));
    EXPECT_EQ(mode_of(path("kept.csv")), mode_t(0604));
    EXPECT_EQ(read_file(path("kept.csv")), "2");
    ::umask(previous);
}

TEST_F(ToCsvFolder, ASymbolicLinkIsFollowedToItsFile)
{
    std::ofstream(path("real.csv")) << "old";
    // A relative link target is resolved from the link's own folder, not from the current
    // directory.
    ASSERT_EQ(::symlink("real.csv", path("link.csv").c_str()), 0);
    EXPECT_TRUE(tarvik::to_csv(MatrixXf{{3}}, path("link.csv")));
    EXPECT_EQ(read_file(path("real.csv")), "3");
    // lstat describes the link itself, where stat would follow it and report the regular file.
    struct stat status {};
    EXPECT_TRUE(::lstat(path("link.csv").c_str(), &status) == 0 && S_ISLNK(status.st_mode));
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(entries(), (std::set<std::string>{"link.csv", "real.csv"}));
}

// Threads writing the same file never mix their texts: the file is one of them, whole.
TEST_F(ToCsvFolder, ConcurrentWritesToOnePathLeaveOneWholeText)
{
    const std::string file = path("shared.csv");
    // Each matrix repeats one digit from 1 to 8, so all the texts have the same length and only a
    // comparison of the contents can reveal a mixture.
    std::vector<MatrixXf> matrices;
    for (int k = 0; k < 8; ++k)
        matrices.push_back(MatrixXf::Constant(60, 60, float(k + 1)));
    std::vector<std::thread> writers;
    // Elements of type char can be written by different threads at once; vector<bool> packs its
    // elements into shared bytes, where such writes would race.
    std::vector<char> results(matrices.size(), 0);
    // k is captured by value because it changes while the threads run; the rest is shared by
    // reference and outlives them through the joins below.
    for (std::size_t k = 0; k < matrices.size(); ++k)
        writers.emplace_back([&, k] { results[k] = tarvik::to_csv(matrices[k], file) ? 1 : 0; });
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(results, std::vector<char>(matrices.size(), 1));
    const std::string text = read_file(file);
    bool one_of_them = false;
    // Which thread finishes last is left to the scheduler, so each of the texts is accepted.
    for (const MatrixXf& m : matrices)
        one_of_them = one_of_them || text == csv_reference(m);
    EXPECT_TRUE(one_of_them);
    EXPECT_EQ(entries(), std::set<std::string>{"shared.csv"});
}

TEST(Version, IsOneZeroZeroAlpha)
{
    EXPECT_EQ(tarvik::get_full_version(), "1.0.0-alpha");
}

TEST(SampleRatings, ReadsCitiesRatingsFromTheCurrentDirectory)
{
    const char* name = "cities_ratings.eig";
    // A file left in the current directory would defeat the first half of the test, which needs
    // the name to be absent.
    std::remove(name);
    testing::internal::CaptureStderr();
    // Despite the wording of the message, the call returns, with an empty matrix.
    EXPECT_EQ(tarvik::sample_ratings().size(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "File cities_ratings.eig could not be opened.  Dying badly.\n");

    {
        // The inner block ends the stream's life, so the bytes are on file before sample_ratings
        // reads them.
        std::ofstream file(name, std::ios::binary);
        // The last two numbers match the 1 x 2 shape expected below; the values follow directly
        // after these 12 bytes.
        const std::int32_t header[] = {4, 1, 2};
        const float values[] = {1.5f, -2.0f};
        file.write(reinterpret_cast<const char*>(header), sizeof header);
        file.write(reinterpret_cast<const char*>(values), sizeof values);
    }
    EXPECT_EQ(tarvik::sample_ratings(), (MatrixXf{{1.5f, -2.0f}}));
    std::remove(name);
}

}  // namespace
