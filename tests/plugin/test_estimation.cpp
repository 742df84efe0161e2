// The estimation without widgets: measure choice, per-onset blocks, value rule, clean-up, dumps
// and the refusals of subjects that cannot be estimated.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

#include "estimation.h"
#include "stats.h"
#include "subject.h"

namespace {

using estimation::VolumeBlock;
// A NaN compares unequal to everything, itself included, so the tests below look for it with
// isnan() or through Same(), not with a plain ==.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// An interval is a pair of first and last volume, counted from 1 with both ends included, while
// matrix columns count from 0: {5, 6} stands for columns 4 and 5.
Subject::Protocol::Condition condition(int index, std::vector<std::pair<int, int>> intervals)
{
    Subject::Protocol::Condition c;
    c.index = index;
    c.name = QStringLiteral("condition %1").arg(index);
    c.intervals = std::move(intervals);
    // The count is read from c.intervals because the parameter has just been moved from, and it
    // has to agree with the list it describes.
    c.intervalCount = static_cast<int>(c.intervals.size());
    return c;
}

// The order of the list matters: when two conditions have an interval starting at the same volume,
// the condition added last supplies the block for that onset.
Subject::Protocol protocolOf(std::vector<Subject::Protocol::Condition> conditions)
{
    Subject::Protocol protocol;
    for (auto& c : conditions)
        protocol.addCondition(c);
    return protocol;
}

// Three regions over 24 volumes: 0 and 1 move together, 2 against them, with some noise.
Eigen::MatrixXf plantedSeries()
{
    // The values come from fixed formulas without random numbers, so tests can call this again for
    // a fresh, equal copy instead of keeping the first one.
    Eigen::MatrixXf ts(3, 24);
    for (int t = 0; t < 24; ++t) {
        const float s = std::sin(0.7f * t);
        const float noise = std::cos(2.3f * t * t);
        ts(0, t) = s + 0.1f * noise;
        // The factor 2 and the offset 3 do not weaken the correlation with region 0, which ignores
        // positive scale and shift; just the noise, added with opposite signs, keeps it below 1.
        ts(1, t) = 2.0f * s - 0.1f * noise + 3.0f;
        ts(2, t) = -s + 0.2f * std::sin(5.1f * t);
    }
    return ts;
}

// The identity "measure": returns the block it was given, so tests see which volumes it got.
const ConnectivityMeasure kBlockItself = [](const Eigen::MatrixXf& m) { return m; };

Eigen::MatrixXf matrix2(float a, float b, float c, float d)
{
    Eigen::MatrixXf m(2, 2);
    // Eigen's comma initializer fills row by row, whatever the storage order, so the arguments
    // read as the matrix is written: a b above c d.
    m << a, b, c, d;
    return m;
}

// Equal sizes and equal entries (NaN equal to NaN), with both matrices shown on failure.
::testing::AssertionResult Same(const Eigen::MatrixXf& got, const Eigen::MatrixXf& expected)
{
    // The sizes are compared first because Eigen does not allow comparing arrays of different
    // sizes entry by entry. Infinities match by ==, NaN needs the second test, and two 0 x 0
    // matrices count as equal.
    const bool equal = got.rows() == expected.rows() && got.cols() == expected.cols()
        && ((got.array() == expected.array()) || (got.array().isNaN() && expected.array().isNaN())).all();
    if (equal)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got\n" << got << "\nexpected\n" << expected;
}

// Returns a marker text when the file cannot be opened, so that a dump that was not written is
// told apart from one that is written but empty.
QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(file.readAll());
}

TEST(EstimationMeasure, TypeChoosesCorrelationOrPartialCorrelation)
{
    const Eigen::MatrixXf ts = plantedSeries();
    // isApprox() is false as soon as an entry is NaN, so this also shows that both measures are
    // defined on the planted series.
    EXPECT_TRUE(estimation::measureFor(Correlation)(ts).isApprox(stats::corr(ts)));
    EXPECT_TRUE(estimation::measureFor(PartialCorrelation)(ts).isApprox(stats::partial_corr(ts)));
}

TEST(EstimationUndefinedMatrices, OneLineNamesTheUndefinedBlocksByReason)
{
    // Five onsets over the planted series: blocks of 3, 2, 12, 6 and 1 volumes, the third with
    // region 1 constant, the fourth with region 2 a copy of region 0. Correlation is undefined
    // only for the single volume and the constant region; partial correlation also for the
    // regions that repeat and the blocks with no more volumes than regions.
    Eigen::MatrixXf ts = plantedSeries();
    // Start column 5 and 12 columns are volumes 6 to 17, exactly the second interval of condition
    // 0, so no other block sees the constant region.
    ts.block(1, 5, 1, 12).setConstant(2.5f);
    // Columns 17 to 22 are volumes 18 to 23, the second interval of condition 1. Inside that block
    // regions 0 and 2 correlate at 1, which makes the correlation matrix singular.
    ts.block(2, 17, 1, 6) = ts.block(0, 17, 1, 6);
    // The conditions interleave in time. Sorted by onset, 1, 4, 6, 18 and 24 become matrices 0 to
    // 4, and those are the numbers the log lines use.
    const Subject::Protocol protocol =
        protocolOf({condition(0, {{1, 3}, {6, 17}}), condition(1, {{4, 5}, {18, 23}}), condition(2, {{24, 24}})});

    // Matrices are grouped by reason and neighbouring numbers are joined, as in "0-1, 4". With
    // three regions, the blocks of 3, 2 and 1 volumes are too short for partial correlation, while
    // plain correlation loses just the one of 1 volume. Matrix 2 counts as undefined although a
    // single row and column of it are affected.
    const struct {
        ConnectivityType type;
        QByteArray line;
    } cases[] = {
        {Correlation, "Plugin> Subject 1: correlation undefined, set to 0, in 2 of 5 matrices (fewer than two "
                      "volumes: 4; constant region 1, its row and column only: 2)."},
        {PartialCorrelation, "Plugin> Subject 1: partial correlation undefined, set to 0, in 5 of 5 matrices (no "
                             "more volumes than regions: 0-1, 4; singular correlation, a region repeats or combines "
                             "others: 3; constant region 1, its row and column only: 2)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // A new record for each measure, so that the matrix numbers start at 0 again and the first
        // measure's reasons do not show up in the second line.
        estimation::UndefinedMatrices undefined;
        const auto matrices = estimation::estimatePerOnset(protocol, undefined.notingMeasure(c.type), ts);
        ASSERT_EQ(matrices.size(), 5u);
        // The measure's own values, noted or not.
        for (std::size_t k = 0; k < matrices.size(); ++k) {
            // onsetBlocks() lists the blocks in the same order as estimatePerOnset() returns its
            // matrices, which is what lets index k pair the two.
            const VolumeBlock block = estimation::onsetBlocks(protocol, ts.cols())[k];
            const Eigen::MatrixXf expected =
                estimation::measureFor(c.type)(ts.middleCols(block.firstColumn, block.columns));
            // An exact comparison that accepts NaN: undefined entries are still NaN at this stage,
            // since the zeros the log line speaks of come from the later finishMatrices().
            EXPECT_TRUE(Same(matrices[k], expected)) << k;
        }
        EXPECT_EQ(undefined.logLine(QStringLiteral("Subject 1")), c.line);
    }
}

// Regions left undefined within a matrix are named by their rows, one reason per set of them.
TEST(EstimationUndefinedMatrices, ConstantRegionsAreNamedByTheirRows)
{
    // With 24 volumes for 5 regions there are enough volumes for partial correlation too, so
    // constant regions are the one reason that can appear for either measure.
    Eigen::MatrixXf varying(5, 24);
    for (int r = 0; r < 5; ++r)
        for (int t = 0; t < 24; ++t)
            varying(r, t) = std::sin(0.3f * (r + 1) * t + r) + 0.1f * std::cos(2.3f * t * t + r);
    Eigen::MatrixXf lastButOneConstant = varying;
    lastButOneConstant.row(3).setZero();
    Eigen::MatrixXf threeConstant = lastButOneConstant;
    // Averaging 24 copies of 0.1 or -3.3 in float can round, unlike averaging zeros, so a region
    // has to be recognised as constant even where its computed variance might not be exactly 0.
    threeConstant.row(0).setConstant(0.1f);
    threeConstant.row(1).setConstant(-3.3f);

    const std::pair<ConnectivityType, const char*> measures[] = {{Correlation, "correlation"},
                                                                 {PartialCorrelation, "partial correlation"}};
    for (const auto& [type, measure] : measures) {
        SCOPED_TRACE(type);
        estimation::UndefinedMatrices undefined;
        const ConnectivityMeasure noting = undefined.notingMeasure(type);
        // The record numbers the matrices by call. Calls 0 and 2 lack region 3, call 1 lacks
        // regions 0, 1 and 3, and call 3 is fully defined, hence 3 of 4. The expected text lists
        // the set starting at region 0 first, although it was met second.
        for (const Eigen::MatrixXf& m : {lastButOneConstant, threeConstant, lastButOneConstant, varying})
            noting(m);
        EXPECT_EQ(undefined.logLine(QStringLiteral("S")),
                  QByteArray("Plugin> S: ") + measure
                      + " undefined, set to 0, in 3 of 4 matrices (constant regions 0-1, 3, their rows and columns "
                        "only: 1; constant region 3, its row and column only: 0, 2).");
    }
}

TEST(EstimationUndefinedMatrices, NothingToSayGivesNoLine)
{
    Eigen::MatrixXf identical = plantedSeries();
    identical.row(2) = identical.row(0);

    estimation::UndefinedMatrices defined;
    defined.notingMeasure(PartialCorrelation)(plantedSeries());
    // An empty line means there is nothing to log.
    EXPECT_TRUE(defined.logLine(QStringLiteral("S")).isEmpty());

    // Correlation is defined whatever the regions repeat, and from two volumes on.
    estimation::UndefinedMatrices correlation;
    EXPECT_TRUE(correlation.notingMeasure(Correlation)(identical).isApprox(stats::corr(identical)));
    // Two volumes are the least that correlation accepts: two points lie on a line, so regions
    // that vary correlate at 1 or -1, up to rounding, and no entry is NaN.
    EXPECT_TRUE(correlation.notingMeasure(Correlation)(plantedSeries().leftCols(2)).allFinite());
    EXPECT_TRUE(correlation.logLine(QStringLiteral("S")).isEmpty());

    estimation::UndefinedMatrices wholeRun;
    // A repeated region leaves the whole partial correlation matrix undefined, unlike a constant
    // region, which costs just its own row and column.
    EXPECT_TRUE(wholeRun.notingMeasure(PartialCorrelation)(identical).array().isNaN().all());
    EXPECT_EQ(wholeRun.logLine(QStringLiteral("S")),
              QByteArray("Plugin> S: partial correlation undefined, set to 0, in 1 of 1 matrix (singular "
                         "correlation, a region repeats or combines others: 0)."));
}

TEST(EstimationUndefinedMatrices, SubjectNamesAreTakenAsTheyAreAndTheLineFitsTheHostLog)
{
    Eigen::MatrixXf identical = plantedSeries();
    // Two equal regions are enough to get a non-empty line; the rest of the test looks at how the
    // subject name is put into it.
    identical.row(1) = identical.row(0);
    estimation::UndefinedMatrices undefined;
    undefined.notingMeasure(PartialCorrelation)(identical);

    // The name holds text that looks like QString::arg() place markers. It has to come out
    // unchanged, so it must not be put in before another arg() call fills the template.
    EXPECT_TRUE(undefined.logLine(QStringLiteral("Run %2 of %1")).startsWith("Plugin> Run %2 of %1: partial"));

    // 300 two-byte characters after one byte, so that byte 252 falls inside one: the line is
    // cut before that character, within the host log's 255 bytes, and the cut is marked.
    const QByteArray longLine = undefined.logLine(QStringLiteral("x") + QString(300, QChar(0xE9)));
    EXPECT_LE(longLine.size(), 255);
    EXPECT_TRUE(longLine.endsWith("..."));
    // A character cut in half would decode to the replacement character and encode back to other
    // bytes, so the round trip shows that the cut fell between characters.
    const QString decoded = QString::fromUtf8(longLine);
    EXPECT_EQ(decoded.toUtf8(), longLine);
    EXPECT_FALSE(decoded.contains(QChar::ReplacementCharacter));
}

TEST(EstimationTask, WithoutProtocolOneMatrixOfTheWholeRun)
{
    Subject subject;
    Eigen::MatrixXf ts = plantedSeries();
    const auto result = callback_EstimateConnectivity(&subject, &stats::corr, ts);
    ASSERT_EQ(result.size(), 1u);
    // The expected value is computed from a fresh series, so the check does not depend on what the
    // call leaves in ts.
    EXPECT_TRUE(result[0].isApprox(stats::corr(plantedSeries())));
    EXPECT_GT(result[0](0, 1), 0.9f);
    EXPECT_LT(result[0](0, 2), -0.9f);
}

TEST(EstimationTask, UseProtocolWithoutIntervalsGivesNoMatrices)
{
    Subject subject;
    // Asking for the protocol when there are no onsets gives an empty result; it does not fall
    // back to one matrix of the whole run.
    subject.setUseProto(true);
    Eigen::MatrixXf ts = plantedSeries();
    EXPECT_TRUE(callback_EstimateConnectivity(&subject, &stats::corr, ts).empty());
}

TEST(EstimationTask, EmptySelectionGivesEmptyMatrices)
{
    Subject subject;
    // No regions but still 24 volumes, the shape that averaging an empty seed list gives.
    Eigen::MatrixXf none(0, 24);
    const auto whole = callback_EstimateConnectivity(&subject, &stats::corr, none);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].rows(), 0);
    EXPECT_EQ(whole[0].cols(), 0);

    const auto perOnset = estimation::estimatePerOnset(
        protocolOf({condition(0, {{1, 5}, {10, 12}})}), &stats::partial_corr, none);
    // The number of matrices follows the onsets, even when there are no regions to fill them.
    ASSERT_EQ(perOnset.size(), 2u);
    EXPECT_EQ(perOnset[1].size(), 0);
}

TEST(EstimationPerOnset, OneMatrixPerDistinctOnsetInAscendingOrder)
{
    // Intervals starting at 5, 1 and 20, in three conditions, plus a second interval at 5.
    const Subject::Protocol protocol = protocolOf(
        {condition(0, {{5, 8}}), condition(1, {{1, 3}}), condition(2, {{20, 24}, {5, 6}})});
    const Eigen::MatrixXf ts = plantedSeries();

    // The onsets sort to 1, 5 and 20 whatever the order of the conditions. {1, 3} gives columns 0
    // to 2 and {20, 24} gives columns 19 to 23, while the two intervals at 5 share one block.
    const auto blocks = estimation::estimatePerOnset(protocol, kBlockItself, ts);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_TRUE(Same(blocks[0], ts.middleCols(0, 3)));
    // Onset 5 belongs to the condition added last, whose interval there is (5, 6).
    EXPECT_TRUE(Same(blocks[1], ts.middleCols(4, 2)));
    EXPECT_TRUE(Same(blocks[2], ts.middleCols(19, 5)));

    const auto correlations = estimation::estimatePerOnset(protocol, &stats::corr, ts);
    ASSERT_EQ(correlations.size(), 3u);
    EXPECT_TRUE(correlations[2].isApprox(stats::corr(ts.middleCols(19, 5))));
}

// The expected block is a column counted from 0 and a number of columns. Over 10 volumes {8, 15}
// starts at column 7 and keeps volumes 8 to 10, so it is {7, 3}; {-2, 2} keeps volumes 1 and 2, so
// it is {0, 2}. An interval with nothing left is expected as {0, 0}, wherever it lay.
struct ClipCase {
    const char* what;
    std::pair<int, int> interval;
    VolumeBlock expected;
};

class EstimationBlocks : public ::testing::TestWithParam<ClipCase> {};

TEST_P(EstimationBlocks, IntervalsAreClippedToTheRun)
{
    const ClipCase& c = GetParam();
    const auto blocks =
        estimation::onsetBlocks(protocolOf({condition(0, {c.interval})}), /*volumes=*/10);
    // Even an interval with no volume inside the run yields a block, so that the later matrices
    // keep their numbers.
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].firstColumn, c.expected.firstColumn);
    EXPECT_EQ(blocks[0].columns, c.expected.columns);
}

INSTANTIATE_TEST_SUITE_P(
    Intervals, EstimationBlocks,
    ::testing::Values(ClipCase{"inside", {3, 6}, {2, 4}},
                      ClipCase{"whole run", {1, 10}, {0, 10}},
                      ClipCase{"single volume", {5, 5}, {4, 1}},
                      ClipCase{"starts at zero", {0, 4}, {0, 4}},
                      ClipCase{"starts below zero", {-2, 2}, {0, 2}},
                      ClipCase{"ends past the run", {8, 15}, {7, 3}},
                      ClipCase{"wholly past the run", {12, 15}, {0, 0}},
                      ClipCase{"wholly before the run", {-5, 0}, {0, 0}},
                      ClipCase{"end below start", {6, 4}, {0, 0}}),
    [](const auto& info) {
        // GoogleTest takes no spaces in the names of parameterized tests, so they become
        // underscores. The names must also differ from one another, which a new case has to
        // respect.
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

TEST(EstimationPerOnset, BlocksOutsideTheRunKeepTheirPlaceAndCleanToZeros)
{
    // Onsets 1, 8 and 30 over 10 volumes: the last lies past the run, the middle one is cut.
    const Subject::Protocol protocol =
        protocolOf({condition(0, {{1, 4}, {30, 33}}), condition(1, {{8, 40}})});
    const Eigen::MatrixXf ts = plantedSeries().leftCols(10);

    auto matrices = estimation::estimatePerOnset(protocol, &stats::corr, ts);
    ASSERT_EQ(matrices.size(), 3u);
    EXPECT_TRUE(matrices[1].isApprox(stats::corr(ts.middleCols(7, 3))));
    // The empty braces stand for a dump without a folder, which writes nothing.
    matrices = estimation::finishMatrices(matrices, Absolute, {});
    for (const auto& m : matrices) {
        EXPECT_EQ(m.rows(), 3);
        EXPECT_EQ(m.cols(), 3);
    }
    // The block past the run has no columns, yet its matrix is 3 x 3, because the size comes from
    // the regions and not from the volumes; its undefined entries end as zeros.
    EXPECT_TRUE(matrices[2].isZero());
}

TEST(EstimationPerOnset, OnsetWithoutMatchingIntervalGivesAnEmptyBlock)
{
    // The onset map names a condition index that the conditions do not hold.
    Subject::Protocol protocol = protocolOf({condition(0, {{2, 5}})});
    // The entry is written straight into the map, past addCondition(), so that onset 7 points to
    // condition 3 while the protocol holds just condition 0. The onset still gets its place in the
    // result, with no columns.
    protocol.onsetToCondition[7] = 3;
    const auto blocks = estimation::onsetBlocks(protocol, 10);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].columns, 4);
    EXPECT_EQ(blocks[1].columns, 0);
}

TEST(EstimationPerOnset, SingleVolumeIntervalGivesZerosAfterCleanUp)
{
    const Subject::Protocol protocol = protocolOf({condition(0, {{12, 12}})});
    for (auto measure : {&stats::corr, &stats::partial_corr}) {
        auto matrices = estimation::estimatePerOnset(protocol, measure, plantedSeries());
        // One volume has no variance, so neither measure is defined. The positive rule already
        // turns NaN into 0, and the clean-up finds nothing more to change.
        matrices = estimation::finishMatrices(matrices, Positive, {});
        ASSERT_EQ(matrices.size(), 1u);
        EXPECT_TRUE(Same(matrices[0], Eigen::MatrixXf::Zero(3, 3)));
    }
}

struct RuleCase {
    MatrixValues values;
    Eigen::MatrixXf expected;
};

TEST(EstimationValueRule, KeepsTheChosenValues)
{
    const std::vector<RuleCase> cases{
        {Absolute, matrix2(1, 0.5f, 0.5f, 1)},
        {Positive, matrix2(1, 0, 0, 1)},
        {Negative, matrix2(0, 0.5f, 0.5f, 0)},
    };
    for (const RuleCase& c : cases) {
        // Built anew for each case because applyValueRule() changes the matrix in place. With both
        // signs present the three rules give three different results: the negative rule drops the
        // 1s and keeps -0.5 as its magnitude, 0.5.
        Eigen::MatrixXf m = matrix2(1, -0.5f, -0.5f, 1);
        estimation::applyValueRule(m, c.values);
        EXPECT_TRUE(Same(m, c.expected)) << "values " << c.values;
    }
}

TEST(EstimationValueRule, NonFiniteEntries)
{
    // The absolute rule passes NaN on and makes both infinities positive, whereas the positive and
    // negative rules below turn NaN into 0 and keep an infinity of their own sign as +infinity.
    // Removing what is still not finite is left to the clean-up.
    Eigen::MatrixXf absolute = matrix2(kNaN, -kInf, kInf, -2);
    estimation::applyValueRule(absolute, Absolute);
    EXPECT_TRUE(std::isnan(absolute(0, 0)));
    EXPECT_EQ(absolute(0, 1), kInf);
    EXPECT_EQ(absolute(1, 1), 2.0f);

    Eigen::MatrixXf positive = matrix2(kNaN, -kInf, kInf, -2);
    estimation::applyValueRule(positive, Positive);
    EXPECT_TRUE(Same(positive, matrix2(0, 0, kInf, 0)));

    Eigen::MatrixXf negative = matrix2(kNaN, -kInf, kInf, -2);
    estimation::applyValueRule(negative, Negative);
    EXPECT_TRUE(Same(negative, matrix2(0, kInf, 0, 2)));
}

TEST(EstimationFinish, ValueRuleThenCleanUpOfEveryMatrix)
{
    // In the first matrix NaN stays NaN and -infinity becomes +infinity under the absolute rule,
    // and the clean-up then sets both to 0; -0.25 just changes its sign. The second matrix shows
    // that finite values pass the clean-up unchanged.
    std::vector<Eigen::MatrixXf> estimated{matrix2(kNaN, -kInf, -0.25f, 1),
                                           matrix2(1, -0.5f, -0.5f, 1)};
    const auto finished = estimation::finishMatrices(estimated, Absolute, {});
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_TRUE(Same(finished[0], matrix2(0, 0, 0.25f, 1)));
    EXPECT_TRUE(Same(finished[1], matrix2(1, 0.5f, 0.5f, 1)));
}

TEST(EstimationDumpNames, NamesOfEveryStage)
{
    using estimation::DumpStage;
    // The names start with a slash because they are appended directly to the folder path. Matrix
    // numbers start at 0 and are not padded; pass 1 is the value rule and pass 2 the clean-up.
    EXPECT_EQ(estimation::timeSeriesDumpName(), QStringLiteral("/connectivity_ts.csv"));
    EXPECT_EQ(estimation::matrixDumpName(0, DumpStage::Estimated), QStringLiteral("/correlation_mtx_0.csv"));
    EXPECT_EQ(estimation::matrixDumpName(1, DumpStage::ValueRule),
              QStringLiteral("/correlation_mtx_1_treatment_pass_1.csv"));
    EXPECT_EQ(estimation::matrixDumpName(2, DumpStage::CleanUp),
              QStringLiteral("/correlation_mtx_2_treatment_pass_2.csv"));
    EXPECT_EQ(estimation::matrixDumpName(12, DumpStage::SpanningTree),
              QStringLiteral("/correlation_mtx_12_mst.csv"));
}

TEST(EstimationDumpFiles, EveryStageOfEveryMatrixIsWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const estimation::EstimationDump dump(dir.path());
    ASSERT_TRUE(dump.enabled());

    dump.timeSeries(matrix2(1, 2, 3, 4));
    std::vector<Eigen::MatrixXf> estimated{matrix2(1, -0.5f, kNaN, 1), matrix2(1, 0, 0, 1),
                                           matrix2(0.25f, 0, 0, 1)};
    // The returned matrices are not needed here: finishMatrices() writes the three stages to the
    // dump as it goes.
    estimation::finishMatrices(estimated, Absolute, dump);

    // One file of time series plus three stages for each of three matrices: 1 + 3 x 3 = 10.
    // finishMatrices() writes no spanning trees.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 10);
    // Values are separated by a comma and a space and rows by a line feed, with none after the
    // last row.
    EXPECT_EQ(readText(dir.path() + "/connectivity_ts.csv"), QStringLiteral("1, 2\n3, 4"));
    EXPECT_EQ(readText(dir.path() + "/correlation_mtx_0.csv"), QStringLiteral("1, -0.5\nnan, 1"));
    // NaN is still in the file of the value rule and becomes 0 in the file of the clean-up, so the
    // dumps show which step changed an entry.
    EXPECT_EQ(readText(dir.path() + "/correlation_mtx_0_treatment_pass_1.csv"),
              QStringLiteral("1, 0.5\nnan, 1"));
    EXPECT_EQ(readText(dir.path() + "/correlation_mtx_0_treatment_pass_2.csv"),
              QStringLiteral("1, 0.5\n0, 1"));
    EXPECT_EQ(readText(dir.path() + "/correlation_mtx_2_treatment_pass_2.csv"),
              QStringLiteral("0.25, 0\n0, 1"));
}

// The warnings of the debug output while it lives.
class RecordedWarnings {
public:
    // The handler applies to the whole process, so the previous one is kept and put back by the
    // destructor.
    RecordedWarnings() { m_previous = qInstallMessageHandler(record); }
    ~RecordedWarnings()
    {
        qInstallMessageHandler(m_previous);
        // The list outlives the object, so it is emptied here for the next recorder to start
        // clean.
        lines().clear();
    }
    static QStringList& lines()
    {
        // A Qt message handler is a plain function that gets no object, so the lines are kept in a
        // static list and not in a member.
        static QStringList recorded;
        return recorded;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // Messages of other types are dropped while the recorder lives; they are not passed on to
        // the previous handler.
        if (type == QtWarningMsg)
            lines() << text;
    }
    QtMessageHandler m_previous = nullptr;
};

// A dump file that cannot be written (a folder stands at its name) is named in a warning; the
// others are written, and nothing else is left in the folder.
TEST(EstimationDumpFiles, AFileThatCannotBeWrittenIsNamedInAWarning)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString blocked = dir.path() + "/correlation_mtx_1.csv";
    // A file cannot be opened for writing at a path where a folder stands, so this makes the
    // second of the three files fail.
    ASSERT_TRUE(QDir().mkpath(blocked));
    const estimation::EstimationDump dump(dir.path());
    // Created after the set-up, so that the list holds just the warnings from writing the dump.
    RecordedWarnings warnings;
    dump.matrices({matrix2(1, 0, 0, 1), matrix2(2, 0, 0, 2), matrix2(3, 0, 0, 3)}, estimation::DumpStage::Estimated);

    EXPECT_EQ(RecordedWarnings::lines(), QStringList{"Dump file not written: " + blocked});
    // Hidden entries are listed too, so a leftover temporary file would show up here. The middle
    // name is the blocking folder itself.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"correlation_mtx_0.csv", "correlation_mtx_1.csv", "correlation_mtx_2.csv"}));
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    EXPECT_EQ(readText(dir.path() + "/correlation_mtx_2.csv"), QStringLiteral("3, 0\n0, 3"));
}

TEST(EstimationDumpFiles, DisabledDumpWritesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Without a folder the dump is disabled, and its calls can stay in place without a check by
    // the caller.
    const estimation::EstimationDump dump;
    EXPECT_FALSE(dump.enabled());
    dump.timeSeries(matrix2(1, 2, 3, 4));
    estimation::finishMatrices({matrix2(1, 0, 0, 1)}, Absolute, dump);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(EstimationRefusal, OnlyLoadedSubjectsWithKnownSeedsAreEstimated)
{
    const QString noSeeds = QStringLiteral("No seed regions are picked for this subject. Aborting.");
    Subject subject;
    // An empty text means that the subject can be estimated. The checks have an order: first
    // whether the data is loaded, then whether seeds are picked, then whether they match the time
    // series.
    EXPECT_EQ(estimation::estimationRefusal(subject),
              QStringLiteral("The subject's data could not be loaded. Aborting."));

    // Loaded from a VOI file without VOIs: nothing can be estimated.
    subject.loaded = true;
    EXPECT_EQ(estimation::estimationRefusal(subject), noSeeds);
    ConnectivityConfiguration configuration;
    // Seed 0 is refused because there are no time series yet, so even the first index is out of
    // range.
    configuration.seedVois = {0};
    subject.setConnectivityConfiguration(configuration);
    EXPECT_EQ(estimation::estimationRefusal(subject),
              QStringLiteral("The selected VOIs do not match the subject's data. Aborting."));

    // Two VOIs make 0 and 1 the valid seeds. {1, 2} fails on the 2 although the 1 is fine, and {1,
    // 0} is accepted, so seeds need not be in ascending order.
    subject.timeSeries = {Eigen::MatrixXf::Ones(4, 10), Eigen::MatrixXf::Ones(2, 10)};
    configuration.seedVois = {1, 2};
    subject.setConnectivityConfiguration(configuration);
    EXPECT_FALSE(estimation::estimationRefusal(subject).isEmpty()) << "seed without time series";

    configuration.seedVois = {1, 0};
    subject.setConnectivityConfiguration(configuration);
    EXPECT_TRUE(estimation::estimationRefusal(subject).isEmpty());

    configuration.seedVois = {};
    subject.setConnectivityConfiguration(configuration);
    EXPECT_EQ(estimation::estimationRefusal(subject), noSeeds) << "seeds cleared";

    // The seeds are still cleared here, but the failed load is reported, as it is checked before
    // them.
    subject.loaded = false;
    EXPECT_EQ(estimation::estimationRefusal(subject),
              QStringLiteral("The subject's data could not be loaded. Aborting."));
}

// No seeds: zero regions, so every matrix is 0 x 0, whatever the measure, with or without a
// protocol, through the value rule, the clean-up and the dumps (empty files).
TEST(EmptySelection, GivesZeroByZeroMatrices)
{
    Subject subject;
    subject.timeSeries = {plantedSeries(), plantedSeries()};
    // Averaging no VOIs gives no rows but keeps the 24 columns of the run, so the blocks of a
    // protocol can still be cut from it.
    Eigen::MatrixXf regions = subject.avg_vois({});
    EXPECT_EQ(regions.rows(), 0);
    EXPECT_EQ(regions.cols(), 24);

    for (ConnectivityType type : {Correlation, PartialCorrelation}) {
        SCOPED_TRACE(type);
        const ConnectivityMeasure measure = estimation::measureFor(type);
        subject.setUseProto(false);
        std::vector<Eigen::MatrixXf> matrices = callback_EstimateConnectivity(&subject, measure, regions);
        ASSERT_EQ(matrices.size(), 1u);
        EXPECT_EQ(matrices[0].size(), 0);

        const Subject::Protocol protocol =
            protocolOf({condition(0, {{1, 8}, {17, 24}}), condition(1, {{9, 16}})});
        // The intervals cut the 24 volumes into three blocks of 8, so a result of size 0 comes
        // from the empty selection and not from an empty block.
        matrices = estimation::estimatePerOnset(protocol, measure, regions);
        ASSERT_EQ(matrices.size(), 3u);
        for (const Eigen::MatrixXf& m : matrices)
            EXPECT_EQ(m.size(), 0);
    }

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const estimation::EstimationDump dump(dir.path());
    dump.timeSeries(regions);
    const std::vector<Eigen::MatrixXf> finished =
        estimation::finishMatrices({Eigen::MatrixXf(), Eigen::MatrixXf()}, Negative, dump);
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[1].size(), 0);
    // One file of time series and three stages for each of two matrices: 1 + 2 x 3 = 7. Empty
    // matrices are written like others.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 7);
    // readText() gives its marker text for a file it cannot open, so an empty text shows that the
    // file exists and has no content.
    EXPECT_EQ(readText(dir.path() + "/connectivity_ts.csv"), QString());
    EXPECT_EQ(readText(dir.path() + "/correlation_mtx_1_treatment_pass_2.csv"), QString());
}

}  // namespace
