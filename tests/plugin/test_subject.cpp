// Subject, protocol and configuration records without a host: defaults, selection queries,
// voxel averages, the onset maps and copying.
#include "subject.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Condition = Subject::Protocol::Condition;

Condition condition(const QString& name, int index, std::vector<std::pair<int, int>> intervals,
                    Condition::Type type = Condition::Interval)
{
    Condition c;
    c.name = name;
    c.index = index;
    // The count is taken before the move on the next line; afterwards the vector's size can no
    // longer be relied on.
    c.intervalCount = static_cast<int>(intervals.size());
    c.intervals = std::move(intervals);
    c.type = type;
    return c;
}

// Reads the whole configuration, replaces only the seeds and writes it back, so the mode and the
// voxel-to-voxel index keep the values they had.
void selectSeeds(Subject& subject, QVector<int> seeds)
{
    ConnectivityConfiguration configuration = subject.connectivityConfiguration();
    configuration.seedVois = std::move(seeds);
    subject.setConnectivityConfiguration(configuration);
}

TEST(SubjectRecord, DefaultsOfANewSubject)
{
    const Subject s;
    EXPECT_EQ(s.connectivityConfiguration().mode, 1);
    EXPECT_EQ(s.connectivityConfiguration().voxelToVoxelVoi, -1);
    EXPECT_TRUE(s.connectivityConfiguration().seedVois.isEmpty());
    EXPECT_EQ(s.connectivityType(), Correlation);
    EXPECT_EQ(s.matrixValues(), Absolute);
    EXPECT_TRUE(s.computeMst());
    EXPECT_EQ(s.vmrDocumentID(), -1);
    EXPECT_TRUE(s.isMuttable());
    EXPECT_FALSE(s.loaded);
    EXPECT_FALSE(s.hasComputedConnectivity());
    EXPECT_FALSE(s.useProto());
    EXPECT_FALSE(s.hasProtoFile());
    EXPECT_FALSE(s.hasLinkedProtoFile());
    EXPECT_EQ(s.plugin, nullptr);
    EXPECT_TRUE(s.ts().empty());

    const Subject::Protocol p = s.protocol();
    EXPECT_TRUE(p.name.isEmpty());
    EXPECT_EQ(p.timingMode, 0);
    EXPECT_EQ(p.conditionCount, 0);
    EXPECT_TRUE(p.conditions.empty());
    EXPECT_TRUE(p.onsetToCondition.empty());
    EXPECT_FALSE(p.hasTriggers);

    // Pins the numeric values of the enumerators, so inserting or reordering one fails here even
    // where the code still compiles.
    EXPECT_EQ(int(Correlation), 1);
    EXPECT_EQ(int(PartialCorrelation), 2);
    EXPECT_EQ(int(Positive), 1);
    EXPECT_EQ(int(Negative), 2);
    EXPECT_EQ(int(Condition::Trigger), 1);
}

// Three of the rows leave out exactly one of the three fields, which shows that no pair is enough.
// No row sets a PRT, so the single valid row also proves that a protocol is not required.
TEST(SubjectRecord, ValidNeedsNameVtcAndVoiButNoProtocol)
{
    struct Case {
        const char* name;
        const char* vtc;
        const char* voi;
        bool valid;
    };
    const Case cases[] = {
        {"", "", "", false},      {"S", "", "", false},    {"S", "a.vtc", "", false},
        {"S", "", "a.voi", false}, {"", "a.vtc", "a.voi", false}, {"S", "a.vtc", "a.voi", true},
    };
    for (const Case& c : cases) {
        Subject s;
        s.setName(QString::fromLatin1(c.name));
        s.setVTC(QString::fromLatin1(c.vtc));
        s.setVOI(QString::fromLatin1(c.voi));
        // All rows share this one check, so the streamed fields tell which row failed.
        EXPECT_EQ(s.valid(), c.valid) << c.name << "|" << c.vtc << "|" << c.voi;
    }
}

// Setting the path is enough to report a protocol file; the linked state is separate and stays
// false.
TEST(SubjectRecord, SetPrtMarksTheProtocol)
{
    Subject s;
    s.setPRT(QStringLiteral("block.prt"));
    EXPECT_EQ(s.prt(), QStringLiteral("block.prt"));
    EXPECT_TRUE(s.hasProtoFile());
    EXPECT_FALSE(s.hasLinkedProtoFile());
}

TEST(SubjectSelection, CountAndNamesFollowTheSeedSelection)
{
    Subject s;
    s.setVOIsNames({"A", "B", "C", "D"});
    // Three seeds against four names, and not in ascending order, so a result taken from the name
    // list would differ from one taken from the selection.
    selectSeeds(s, {2, 0, 3});
    // Answered from the selection: no plug-in is set, so a host call would give 0.
    EXPECT_EQ(s.numberOfVois(false), 3);
    // The count of all VOIs does not come from the names: four are set, yet without a plug-in it
    // is 0.
    EXPECT_EQ(s.numberOfVois(true), 0);

    selectSeeds(s, {2, 0});
    // Names come in selection order: seed 2 gives C, then seed 0 gives A.
    EXPECT_EQ(s.voisNames(false), QStringList({"C", "A"}));
    EXPECT_EQ(s.voisNames(true), QStringList({"A", "B", "C", "D"}));

    // An index beyond the names keeps its place with an empty name.
    selectSeeds(s, {1, 9});
    EXPECT_EQ(s.voisNames(false), QStringList({"B", ""}));

    selectSeeds(s, {});
    // With no seeds the names fall back to the full list while the count stays 0. The two calls
    // therefore disagree here, and one must not be used to size a loop over the other.
    EXPECT_EQ(s.voisNames(false), QStringList({"A", "B", "C", "D"}));
    EXPECT_EQ(s.numberOfVois(false), 0);
}

// Each matrix holds one voxel per row and one volume per column. The result has one row per
// requested index, filled with the column means of that matrix.
TEST(SubjectAverages, VoxelMeanPerVolumeInRequestedOrder)
{
    Subject s;
    Eigen::MatrixXf first(2, 3);
    first << 1, 2, 3,
             3, 4, 5;
    // This matrix is not without rows: it has one voxel of zeros, so its mean is a row of zeros.
    Eigen::MatrixXf empty = Eigen::MatrixXf::Zero(1, 3);
    Eigen::MatrixXf third(3, 3);
    third << 1, 1, 1,
             2, 2, 2,
             6, 0, 3;
    s.timeSeries = {first, empty, third};

    Eigen::MatrixXf expected(4, 3);
    // The rows answer indexes 2, 0, 1, 0. For the third matrix the columns give (1+2+6)/3 = 3,
    // (1+2+0)/3 = 1 and (1+2+3)/3 = 2; for the first, (1+3)/2 = 2, then 3 and 4. The repeated
    // index 0 gets its row twice.
    expected << 3, 1, 2,
                2, 3, 4,
                0, 0, 0,
                2, 3, 4;
    EXPECT_TRUE(s.avg_vois({2, 0, 1, 0}).isApprox(expected));

    const Eigen::MatrixXf none = s.avg_vois({});
    // An empty request still reports the number of volumes as its column count.
    EXPECT_EQ(none.rows(), 0);
    EXPECT_EQ(none.cols(), 3);

    // Indexes without a matrix keep their row, as zeros.
    const Eigen::MatrixXf outside = s.avg_vois({-1, 0, 3});
    // Must stop the test on failure, because the row accesses below would be out of bounds in a
    // shorter matrix.
    ASSERT_EQ(outside.rows(), 3);
    EXPECT_TRUE(outside.row(0).isZero());
    EXPECT_TRUE(outside.row(1).isApprox(expected.row(1)));
    EXPECT_TRUE(outside.row(2).isZero());

    // Without any time series the number of volumes is unknown: rows still follow the request,
    // columns are 0.
    EXPECT_EQ(Subject().avg_vois({0, 1}).rows(), 2);
    EXPECT_EQ(Subject().avg_vois({0, 1}).cols(), 0);
}

TEST(SubjectAverages, TimeSeriesAccessByIndex)
{
    Subject s;
    s.timeSeries = {Eigen::MatrixXf::Constant(2, 4, 7.0f)};
    EXPECT_EQ(s.ts(0), s.timeSeries[0]);
    // An index past either end yields an empty matrix, so callers can test the size instead of
    // checking the range first.
    EXPECT_EQ(s.ts(1).size(), 0);
    EXPECT_EQ(s.ts(-1).size(), 0);
}

TEST(SubjectProtocol, LaterIntervalOwnsASharedOnset)
{
    Subject::Protocol p;
    p.addCondition(condition("Rest", 0, {{1, 10}, {21, 30}}));
    p.addCondition(condition("Task", 1, {{11, 20}, {21, 25}}, Condition::Trigger));

    ASSERT_EQ(p.conditions.size(), 2u);
    EXPECT_EQ(p.conditions.at(0).name, QStringLiteral("Rest"));
    // The keys are interval starts; the ends play no part. Rest enters 1 and 21 with index 0, then
    // Task enters 11 and overwrites 21 with index 1. The name and type maps must agree with this
    // owner.
    EXPECT_EQ(p.onsetToCondition, (std::map<int, int>{{1, 0}, {11, 1}, {21, 1}}));
    EXPECT_EQ(p.onsetToName.value(21), QStringLiteral("Task"));
    EXPECT_EQ(p.onsetToType.value(21), Condition::Trigger);
    EXPECT_EQ(p.onsetToType.value(1), Condition::Interval);
    EXPECT_EQ(p.orderedConditions(), p.onsetToCondition);

    // Within one condition the last interval with a start wins as well; the same index replaces.
    p.addCondition(condition("Rest again", 0, {{40, 45}, {40, 50}}));
    EXPECT_EQ(p.conditions.size(), 2u);
    EXPECT_EQ(p.conditions.at(0).name, QStringLiteral("Rest again"));
    EXPECT_EQ(p.onsetToCondition.at(40), 0);
    // Replacing condition 0 adds its new onset but does not remove those of the condition it
    // replaced, so onset 1 still carries the old name.
    EXPECT_EQ(p.onsetToName.value(1), QStringLiteral("Rest"));
}

TEST(SubjectText, ToStringHasFiveLines)
{
    Subject s;
    s.setName(QStringLiteral("Subject 1"));
    s.setVTC(QStringLiteral("/d/run.vtc"));
    s.setVOI(QStringLiteral("/d/regions.voi"));
    EXPECT_EQ(s.toString(), QStringLiteral("  Name: Subject 1\n   VTC: /d/run.vtc\n"
                                           "   VOI: /d/regions.voi\nLoaded: No\nNum TS: 0\n"));
    s.loaded = true;
    // Five empty matrices are enough: the text reports how many there are, not what they contain.
    s.timeSeries.resize(5);
    EXPECT_TRUE(s.toString().endsWith(QStringLiteral("Loaded: Yes\nNum TS: 5\n")));
}

TEST(SubjectCopy, CopiesEveryFieldAndTheHostRecordsByteForByte)
{
    Subject s;
    s.setName(QStringLiteral("S"));
    s.setVOIsNames({"A"});
    s.emptyVois = {0};
    s.timeSeries = {Eigen::MatrixXf::Constant(1, 2, 3.0f)};
    // A varying pattern reveals shifted or partly copied bytes, which a constant fill could hide.
    // Multiplying by 7 runs through all 256 byte values before it repeats.
    for (std::size_t i = 0; i < s.vtcHeader.size(); ++i)
        s.vtcHeader[i] = static_cast<unsigned char>(i * 7);
    for (std::size_t i = 0; i < s.protocolRecord.size(); ++i)
        s.protocolRecord[i] = static_cast<unsigned char>(i * 3 + 1);
    // The two fills differ, so a copy that mixed up these records would fail the comparisons
    // below.
    s.voisRecord.fill(0x5a);
    s.voiRecord.fill(0xa5);

    const Subject copy = s;
    EXPECT_EQ(copy.name(), QStringLiteral("S"));
    EXPECT_EQ(copy.voisNames(true), QStringList({"A"}));
    EXPECT_EQ(copy.emptyVois, s.emptyVois);
    EXPECT_EQ(copy.timeSeries[0], s.timeSeries[0]);
    EXPECT_EQ(std::memcmp(copy.vtcHeader.data(), s.vtcHeader.data(), 848), 0);
    EXPECT_EQ(std::memcmp(copy.voisRecord.data(), s.voisRecord.data(), 312), 0);
    EXPECT_EQ(std::memcmp(copy.voiRecord.data(), s.voiRecord.data(), 264), 0);
    EXPECT_EQ(std::memcmp(copy.protocolRecord.data(), s.protocolRecord.data(), 596), 0);
    // Ties the literal sizes in the comparisons to the fields: if a record changes size the build
    // stops, instead of a comparison reading past its end or leaving bytes unchecked.
    static_assert(sizeof(Subject::vtcHeader) == 848 && sizeof(Subject::voisRecord) == 312
                  && sizeof(Subject::voiRecord) == 264 && sizeof(Subject::protocolRecord) == 596);
}

TEST(SubjectAll, OneSharedProfileSubjectWithDefaults)
{
    Subject* all = Subject::AllSubjects();
    ASSERT_NE(all, nullptr);
    // A second call returns the same object, so anything a test changed on it would still be there
    // for later users in the same process.
    EXPECT_EQ(all, Subject::AllSubjects());
    EXPECT_EQ(all->plugin, nullptr);
    EXPECT_FALSE(all->loaded);
    EXPECT_FALSE(all->linkFiles());  // nothing can load it
}

}  // namespace
