// Subject loading through the stand-in host: real files of the sample workspace and of small
// fixtures, real zv calls bound by zv_access from this executable's exports, and host functions
// replaced one at a time to play a host that fails.
#include "host_core.h"
#include "host_files.h"
#include "plexum_plugin.h"
#include "registry.h"
#include "sample_workspace.h"
#include "stats.h"
#include "subject.h"
#include "zv_access.h"
#include "zv_records.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <ostream>

#if defined(__SANITIZE_ADDRESS__)
// An allocation the address space cannot hold answers null, as it does without the sanitizer,
// instead of ending the process with a report: the loading tests look at what the plug-in makes
// of a failed allocation.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    // The sanitizer's runtime looks this function up by its plain name when the process starts,
    // which is why it has C linkage and is kept visible.
    return "allocator_may_return_null=1";
}
#endif

// Readable failure messages for Qt texts.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using standin::Host;

// Replaces one host function pointer for the life of the object.
template <typename Fn>
class HostFunctionSwap {
public:
    // The old pointer is copied into m_saved by the initialiser, before the body overwrites the
    // slot. The slot is held by reference, so it must outlive this object; the zv_access pointers
    // do.
    HostFunctionSwap(Fn& slot, Fn replacement) : m_slot(slot), m_saved(slot) { slot = replacement; }
    ~HostFunctionSwap() { m_slot = m_saved; }
    // A copy would write the saved pointer back a second time, possibly over a replacement
    // installed in between, so copying is ruled out.
    HostFunctionSwap(const HostFunctionSwap&) = delete;
    HostFunctionSwap& operator=(const HostFunctionSwap&) = delete;

private:
    Fn& m_slot;
    Fn m_saved;
};

// Picks the plug-in's own messages out of the host log, in order. The progress line of a load
// starts with a line feed and asterisks, so it is not among them, and an empty list means that the
// plug-in reported nothing.
QStringList pluginLines()
{
    QStringList lines;
    for (const QString& line : Host::instance().log())
        if (line.startsWith(QStringLiteral("Plugin>")))
            lines << line;
    return lines;
}

Eigen::MatrixXf toMatrix(const standin::TimeSeriesMatrix& truth)
{
    Eigen::MatrixXf m(truth.rows, truth.cols);
    for (int r = 0; r < truth.rows; ++r)
        for (int c = 0; c < truth.cols; ++c)
            m(r, c) = truth.at(r, c);
    return m;
}

// The sample workspace and its truth are made once for the suite and only read by the tests. Each
// test has its own plug-in, fixture folder and freshly reset host.
class Loading : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The tests and the plug-in reach the host through the zv_access pointers, so these must
        // be bound before anything else; a failure here stops the suite's set-up.
        ASSERT_TRUE(zv_access::InitZVAccess());
        ASSERT_TRUE(zv_access::calledFunctionsBound());
        workspaceDir = new QTemporaryDir();
        QString error;
        ASSERT_TRUE(standin::writeSampleWorkspace(workspaceDir->path(), &error)) << error.toStdString();
        // The truth is read back from the workspace folder, so the workspace has to be written
        // first.
        truth = new standin::SampleTruth(standin::readSampleTruth(workspaceDir->path()));
        ASSERT_TRUE(truth->ok()) << truth->error.toStdString();
    }

    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the folder from disk. If the set-up stopped
        // early these pointers are still null, and deleting null does nothing.
        delete truth;
        delete workspaceDir;
    }

    // Log lines, message boxes and open documents from an earlier test would otherwise show up in
    // this one's expectations. Tests that loop over subjects reset again in the loop for the same
    // reason.
    void SetUp() override { Host::instance().reset(); }

    // A subject of the sample workspace, its VMR opened in the host.
    std::unique_ptr<Subject> sampleSubject(const standin::SampleSubject& sample)
    {
        // The subject points to the fixture's plug-in without owning it, so it must not outlive
        // the test.
        auto subject = std::make_unique<Subject>();
        subject->plugin = &plugin;
        subject->setName(sample.name);
        QString error;
        const int id = Host::instance().openVMR(sample.vmrPath, &error);
        EXPECT_GE(id, 0) << error.toStdString();
        subject->setVMRDocumentID(id);
        subject->setVTC(sample.vtcPath);
        subject->setVOI(sample.voiPath);
        return subject;
    }

    // A subject on fixture files, linked to an empty 256^3 VMR document.
    std::unique_ptr<Subject> fixtureSubject(const QString& vtc, const QString& voi)
    {
        // No VMR file is needed, because the document is added to the host directly. It gives the
        // subject a VMR to link the VTC to.
        auto subject = std::make_unique<Subject>();
        subject->plugin = &plugin;
        subject->setName(QStringLiteral("Fixture"));
        subject->setVMRDocumentID(Host::instance().addVMRDocument(QStringLiteral("fixture.vmr"), 256, 256, 256));
        subject->setVTC(vtc);
        subject->setVOI(voi);
        return subject;
    }

    // Writes into this test's own temporary folder, so fixture names need to be unique only within
    // one test. A failed write is recorded, but the path is returned all the same.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = fixtures.filePath(name);
        QString error;
        EXPECT_TRUE(standin::writeFile(path, bytes, &error)) << error.toStdString();
        return path;
    }

    // A 16-bit VTC of 5 x 1 x 1 voxels (x from 10 to 20, resolution 2) and 3 volumes; the
    // sample of voxel ix and volume t is 10 * ix + t, except voxel 0, volume 0, which is -1.
    QString writeSmallVtc()
    {
        standin::VtcFile vtc;
        vtc.volumes = 3;
        vtc.xStart = 10, vtc.xEnd = 20, vtc.yStart = 0, vtc.yEnd = 2, vtc.zStart = 0, vtc.zEnd = 2;
        vtc.resolution = 2;
        vtc.dataType = standin::VtcFile::kInt16;
        // The volume runs fastest, which is the order of samples in a VTC: voxel 3, volume 1 is
        // sample 3 * 3 + 1 = 10 and holds 31. A row of a gathered matrix therefore reveals which
        // voxel it came from.
        for (int ix = 0; ix < 5; ++ix)
            for (int t = 0; t < 3; ++t)
                vtc.int16Samples.push_back(std::int16_t(10 * ix + t));
        vtc.int16Samples[0] = -1;
        return write(QStringLiteral("small.vtc"), standin::formatVtc(vtc));
    }

    // A 16-bit VTC of one voxel (the VMR voxel 0, 0, 0) and 100000 volumes; the sample of
    // volume t is t % 1000.
    QString writeLongVtc()
    {
        standin::VtcFile vtc;
        vtc.volumes = 100000;
        vtc.xEnd = vtc.yEnd = vtc.zEnd = 1;
        vtc.dataType = standin::VtcFile::kInt16;
        // The remainder keeps the samples within 16 bits; t itself would pass 32767. The last
        // volume, 99999, holds 999.
        for (int t = 0; t < vtc.volumes; ++t)
            vtc.int16Samples.push_back(std::int16_t(t % 1000));
        return write(QStringLiteral("long.vtc"), standin::formatVtc(vtc));
    }

    // Just the third voxel size can be set, which is enough for a file whose voxels are not the
    // same size along all axes.
    QString writeVois(const QString& name, std::vector<standin::Voi> vois, float thirdSize = 1.0f)
    {
        standin::VoiFile file;
        file.voxelSize[2] = thirdSize;
        file.vois = std::move(vois);
        return write(name, standin::formatVois(file));
    }

    // Voxels are given as one flat list, three numbers to a voxel in the order x, y, z.
    static standin::Voi voi(const QString& name, std::vector<std::int32_t> voxels)
    {
        standin::Voi v;
        v.name = name;
        v.voxels = std::move(voxels);
        return v;
    }

    // Static because SetUpTestSuite runs before any test object exists.
    static QTemporaryDir* workspaceDir;
    static standin::SampleTruth* truth;
    QTemporaryDir fixtureDir;
    // Built from fixtureDir, so it has to stay declared after it: members are initialised in the
    // order of declaration.
    QDir fixtures{fixtureDir.path()};
    Plexum_Plugin plugin;
};

QTemporaryDir* Loading::workspaceDir = nullptr;
standin::SampleTruth* Loading::truth = nullptr;

TEST_F(Loading, TimeSeriesMatchTheGroundTruth)
{
    for (const standin::SampleSubject& sample : truth->subjects) {
        SCOPED_TRACE(sample.name.toStdString());
        Host::instance().reset();
        auto subject = sampleSubject(sample);
        ASSERT_TRUE(subject->linkFiles());
        EXPECT_TRUE(subject->loaded);
        ASSERT_EQ(subject->timeSeries.size(), sample.timeSeries.size());
        // Matrices are compared for exact equality, since loading copies samples and does no
        // arithmetic on them.
        for (std::size_t v = 0; v < sample.timeSeries.size(); ++v)
            EXPECT_EQ(subject->timeSeries[v], toMatrix(sample.timeSeries[v])) << "VOI " << v;
        EXPECT_EQ(std::vector<int>(subject->emptyVois.begin(), subject->emptyVois.end()), sample.emptyVois);
        EXPECT_TRUE(pluginLines().isEmpty()) << pluginLines().join('\n').toStdString();
        EXPECT_TRUE(Host::instance().log().contains(
            QStringLiteral("\n** Loading subject data: %1...").arg(sample.name)));

        // The names, with the empty VOIs marked.
        QStringList expected = sample.voiNames;
        // The mark is added to the names that voisNames returns; the count and the positions are
        // unaffected by empty VOIs.
        for (int e : sample.emptyVois)
            expected[e] += QStringLiteral(" (empty)");
        EXPECT_EQ(subject->numberOfVois(true), sample.voiNames.size());
        EXPECT_EQ(subject->voisNames(true), expected);
    }
}

TEST_F(Loading, AnEmptyVoiIsOneRowOfZeros)
{
    const standin::SampleSubject& sample = truth->subjects.front();
    ASSERT_FALSE(sample.emptyVois.empty());
    auto subject = sampleSubject(sample);
    ASSERT_TRUE(subject->linkFiles());
    // An empty VOI keeps its place in timeSeries, so index v means the same VOI here as in the
    // list of names. The single row spans all volumes.
    const Eigen::MatrixXf& empty = subject->timeSeries[std::size_t(sample.emptyVois.front())];
    EXPECT_EQ(empty, Eigen::MatrixXf::Zero(1, sample.volumes));
}

TEST_F(Loading, CentredAndVmrCoordinatesGiveTheSameMatrices)
{
    const standin::SampleSubject& sample = truth->subjects.front();
    auto plain = sampleSubject(sample);
    ASSERT_TRUE(plain->linkFiles());
    auto centred = sampleSubject(sample);
    // The same regions written in centred coordinates lie next to the first subject's VOI file.
    // Both loads must pick the same voxels in the same order, or the rows would differ.
    centred->setVOI(QFileInfo(sample.voiPath).dir().filePath(QStringLiteral("regions_centred.voi")));
    ASSERT_TRUE(centred->linkFiles());
    ASSERT_EQ(plain->timeSeries.size(), centred->timeSeries.size());
    for (std::size_t v = 0; v < plain->timeSeries.size(); ++v)
        EXPECT_EQ(plain->timeSeries[v], centred->timeSeries[v]) << "VOI " << v;
}

TEST_F(Loading, RoundingHalvesUpAndSixteenBitSignExtension)
{
    // x = 9: (9 - 10) / 2 = -0.5 -> voxel 0; x = 15: 2.5 -> voxel 3.
    auto subject = fixtureSubject(writeSmallVtc(),
                                  writeVois(QStringLiteral("halves.voi"), {voi("Halves", {9, 0, 0, 15, 0, 0})}));
    ASSERT_TRUE(subject->linkFiles());
    ASSERT_EQ(subject->timeSeries.size(), 1u);
    // The rows follow the voxel list. The -1 in the first cell would read 65535 if the 16-bit
    // sample were widened without its sign.
    Eigen::MatrixXf expected(2, 3);
    expected << -1, 1, 2,
                30, 31, 32;
    EXPECT_EQ(subject->timeSeries[0], expected);
}

TEST_F(Loading, VoxelsOutsideTheVtcAreLeftOutAndLogged)
{
    // With x from 10 and resolution 2, x = 21 gives 5.5 and rounds to 6, beyond the last index 4;
    // y = 3 gives 1.5 and z = 2 gives 1, both past the single voxel of those axes. x = 17 gives
    // 3.5, rounds to 4 and is the one voxel of "Partly" that stays.
    auto subject = fixtureSubject(
        writeSmallVtc(),
        writeVois(QStringLiteral("outside.voi"),
                  {voi("Inside", {12, 0, 0}),
                   // x beyond the box, y beyond the box, z beyond the box (past the samples), inside
                   voi("Partly", {21, 0, 0, 10, 3, 0, 10, 0, 2, 17, 0, 0}),
                   voi("Beyond", {40, 0, 0, 10, 0, 7})}));
    ASSERT_TRUE(subject->linkFiles());
    ASSERT_EQ(subject->timeSeries.size(), 3u);
    EXPECT_EQ(subject->timeSeries[0], (Eigen::MatrixXf(1, 3) << 10, 11, 12).finished());
    EXPECT_EQ(subject->timeSeries[1], (Eigen::MatrixXf(1, 3) << 40, 41, 42).finished());
    EXPECT_EQ(subject->timeSeries[2], Eigen::MatrixXf::Zero(1, 3));
    // emptyVois counts from 0 while the log counts from 1: "Beyond" is 2 here and VOI 3 in the
    // message. "Partly" lost three voxels but kept one, so it is not empty.
    EXPECT_EQ(subject->emptyVois, QVector<int>({2}));
    EXPECT_EQ(pluginLines(),
              QStringList({"Plugin> VOI 2: 3 of 4 voxels lie outside the VTC and were left out.",
                           "Plugin> VOI 3: 2 of 2 voxels lie outside the VTC and were left out."}));
    EXPECT_EQ(subject->numberOfVois(true), 3);
    EXPECT_EQ(subject->voisNames(true), QStringList({"Inside", "Partly", "Beyond (empty)"}));
}

TEST_F(Loading, VoxelSizesDecideTheResolutionTest)
{
    const QString vtcFolder = QFileInfo(truth->subjects.front().voiPath).dir().path();
    EXPECT_TRUE(plugin.verifyVOIResolution(QDir(vtcFolder).filePath(QStringLiteral("regions.voi")).toUtf8().constData()));
    EXPECT_FALSE(plugin.verifyVOIResolution(truth->coarseVoiPath.toUtf8().constData()));
    // One differing size is enough to refuse the file. The refusal is silent: the log is still
    // empty after both coarse files.
    const QString oneTwo = writeVois(QStringLiteral("one_two.voi"), {voi("A", {1, 1, 1})}, 2.0f);
    EXPECT_FALSE(plugin.verifyVOIResolution(oneTwo.toUtf8().constData()));
    EXPECT_TRUE(pluginLines().isEmpty());

    // A file that cannot be loaded also answers false, but unlike a wrong resolution it leaves a
    // log line. That line is how the two cases can be told apart.
    EXPECT_FALSE(plugin.verifyVOIResolution(fixtures.filePath(QStringLiteral("missing.voi")).toUtf8().constData()));
    EXPECT_EQ(pluginLines(), QStringList({"Plugin> Could not load VOI file. Please retry."}));
}

TEST_F(Loading, LinkedProtocolIsReadThroughTheVtc)
{
    for (const standin::SampleSubject& sample : truth->subjects) {
        SCOPED_TRACE(sample.name.toStdString());
        Host::instance().reset();
        auto subject = sampleSubject(sample);
        // The subject is given no protocol path: the name can only come from the VTC that gets
        // linked to the VMR. A VTC without one answers false and logs nothing.
        const bool linked = subject->checkAndLinkProto();
        EXPECT_EQ(linked, sample.protocolLinked);
        EXPECT_EQ(subject->hasLinkedProtoFile(), sample.protocolLinked);
        EXPECT_EQ(subject->hasProtoFile(), sample.protocolLinked);
        EXPECT_TRUE(pluginLines().isEmpty());
        if (!linked)
            continue;
        // prt() holds the bare file name, without its folder, so the truth below is looked up by
        // the full path from the sample instead.
        EXPECT_EQ(subject->prt(), QFileInfo(sample.prtPath).fileName());
        EXPECT_EQ(subject->linkedProtoFiles(), subject->prt());

        const standin::SampleProtocol* expected = nullptr;
        for (const standin::SampleProtocol& p : truth->protocols)
            if (p.path == sample.prtPath)
                expected = &p;
        ASSERT_NE(expected, nullptr);
        const Subject::Protocol protocol = subject->protocol();
        EXPECT_EQ(protocol.name, expected->name);
        EXPECT_EQ(protocol.timingMode, expected->timingMode);
        // Asserted rather than expected, because the loop below indexes both lists up to this
        // count.
        ASSERT_EQ(protocol.conditionCount, int(expected->conditions.size()));
        for (int c = 0; c < protocol.conditionCount; ++c) {
            EXPECT_EQ(protocol.conditions.at(c).name, expected->conditions[std::size_t(c)].name);
            EXPECT_EQ(protocol.conditions.at(c).intervals, expected->conditions[std::size_t(c)].intervals);
        }
    }
}

TEST_F(Loading, VtcWithoutLinkedProtocolFailsSilentlyAfterLinking)
{
    const standin::SampleSubject* unlinked = nullptr;
    for (const standin::SampleSubject& s : truth->subjects)
        if (!s.protocolLinked)
            unlinked = &s;
    ASSERT_NE(unlinked, nullptr);
    auto subject = sampleSubject(*unlinked);
    // Called directly, not through the subject, to see how far it gets before giving up.
    EXPECT_FALSE(plugin.parseLinkedPRT(subject.get()));
    EXPECT_TRUE(pluginLines().isEmpty());
    int volumes = 0;
    // The volume count is copied out of the raw header bytes. Its presence shows that the VTC was
    // linked and its header read before the missing protocol ended the call.
    std::memcpy(&volumes, subject->vtcHeader.data() + zv::vtc_header::kVolumes, sizeof volumes);
    EXPECT_EQ(volumes, unlinked->volumes);  // the header was read
    EXPECT_FALSE(subject->hasProtoFile());
}

TEST_F(Loading, TriggersOnlyWithTimingModeOne)
{
    for (int timingMode : {1, 0}) {
        SCOPED_TRACE(timingMode);
        standin::ProtocolFile file;
        file.name = QStringLiteral("Events");
        file.timingMode = timingMode;
        // Each condition lists its starts and then its ends: "Cue" covers volumes 5 to 5 and 10 to
        // 20, "Rest" 30 to 40. The interval that starts and ends at 5 is what can make "Cue" a
        // trigger condition, and it does so only with timing mode 1.
        file.conditions = {{QStringLiteral("Cue"), {5, 10}, {5, 20}}, {QStringLiteral("Rest"), {30}, {40}}};
        const QString path = write(QStringLiteral("events_%1.prt").arg(timingMode), standin::formatProtocol(file));
        Subject subject;
        ASSERT_TRUE(plugin.linkProtoFile(&subject, path.toUtf8().constData()));
        const Subject::Protocol protocol = subject.protocol();
        EXPECT_EQ(protocol.hasTriggers, timingMode == 1);
        EXPECT_EQ(protocol.conditions.at(0).type,
                  timingMode == 1 ? Subject::Protocol::Condition::Trigger : Subject::Protocol::Condition::Interval);
        EXPECT_EQ(protocol.conditions.at(1).type, Subject::Protocol::Condition::Interval);
        // The onset table does not depend on the timing mode: each interval's start leads to the
        // index of its condition, so both starts of "Cue" lead to 0.
        EXPECT_EQ(protocol.onsetToCondition, (std::map<int, int>{{5, 0}, {10, 0}, {30, 1}}));
    }
    Subject subject;
    // A protocol file that does not exist answers false without a log line; the caller has to act
    // on the return value.
    EXPECT_FALSE(plugin.linkProtoFile(&subject, fixtures.filePath(QStringLiteral("none.prt")).toUtf8().constData()));
    EXPECT_TRUE(pluginLines().isEmpty());
}

TEST_F(Loading, SampleEventProtocolHasTriggers)
{
    for (const standin::SampleProtocol& p : truth->protocols) {
        Subject subject;
        ASSERT_TRUE(plugin.linkProtoFile(&subject, p.path.toUtf8().constData()));
        // The expectation is worked out from the truth: a protocol has triggers when its timing
        // mode is 1 and at least one interval in any of its conditions starts and ends at the same
        // value.
        bool anySingleVolume = false;
        for (const auto& c : p.conditions)
            for (const auto& interval : c.intervals)
                anySingleVolume = anySingleVolume || interval.first == interval.second;
        EXPECT_EQ(subject.protocol().hasTriggers, p.timingMode == 1 && anySingleVolume) << p.name.toStdString();
    }
}

TEST_F(Loading, FileFailuresAreLoggedAndNothingIsKept)
{
    const standin::SampleSubject& sample = truth->subjects.front();
    struct Case {
        const char* what;
        void (*spoil)(Subject&);
        const char* line;
    };
    // The lambdas capture nothing, so they convert to plain function pointers. Each spoils one
    // path and leaves the other files usable.
    const Case cases[] = {
        {"missing VTC", [](Subject& s) { s.setVTC(s.vtc() + ".gone"); }, "Plugin> Failed to load VTC file. Please retry."},
        {"missing VOI", [](Subject& s) { s.setVOI(s.voi() + ".gone"); }, "Plugin> Could not load VOI file. Please retry."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host::instance().reset();
        auto subject = sampleSubject(sample);
        // Done after the VMR has been opened, so the load gets as far as the spoiled file. The log
        // must then hold exactly one line: the first failure ends the load and nothing after it
        // reports again.
        c.spoil(*subject);
        EXPECT_FALSE(subject->linkFiles());
        EXPECT_FALSE(subject->loaded);
        EXPECT_TRUE(subject->timeSeries.empty());
        EXPECT_EQ(pluginLines(), QStringList({c.line}));
    }
}

TEST_F(Loading, WithoutAVmrTheHostShowsAMessage)
{
    Subject subject;
    subject.plugin = &plugin;
    subject.setVTC(truth->subjects.front().vtcPath);
    subject.setVOI(truth->subjects.front().voiPath);
    EXPECT_FALSE(subject.linkFiles());
    EXPECT_EQ(Host::instance().messageBoxes(),
              QStringList({"This plugin requires a VMR to operate. Make sure that a VMR is open and that its "
                           "window is selected."}));
}

TEST_F(Loading, VoiCountFollowsTheSelectionOrAsksTheHost)
{
    const standin::SampleSubject& sample = truth->subjects.front();
    ASSERT_GE(sample.voiNames.size(), 3);
    auto subject = sampleSubject(sample);
    ConnectivityConfiguration configuration;
    // Three seeds in mixed order. The assertion above makes sure that the indices 0 to 2 exist in
    // the sample.
    configuration.seedVois = {2, 0, 1};
    subject->setConnectivityConfiguration(configuration);
    {
        // Any attempt to load VOIs fails the test while this object lives: with a selection, the
        // count has to come from the selection alone. The block ends its life before the next
        // call, which does need the host.
        HostFunctionSwap<zv_access::zvLoadVOIs_fn> noLoad(zv_access::zvLoadVOIs,
                                                          [](const char*) -> int { ADD_FAILURE(); return 0; });
        EXPECT_EQ(subject->numberOfVois(false), 3);
    }
    // With true, the selection is ignored and the full number of VOIs is given.
    EXPECT_EQ(subject->numberOfVois(true), sample.voiNames.size());

    // Without a selection the host is asked and the names are stored anew.
    subject->setConnectivityConfiguration(ConnectivityConfiguration());
    // The stored names are cleared first, so those found afterwards must have been set by
    // numberOfVois.
    subject->setVOIsNames({});
    EXPECT_EQ(subject->numberOfVois(false), sample.voiNames.size());
    EXPECT_EQ(subject->voisNames(false).size(), sample.voiNames.size());
}

TEST_F(Loading, VoiCountWithoutPathAsksNothing)
{
    Subject subject;
    subject.plugin = &plugin;
    // Without a VOI path the count is 0 and the host is never asked, so even the log stays empty.
    HostFunctionSwap<zv_access::zvLoadVOIs_fn> noLoad(zv_access::zvLoadVOIs,
                                                      [](const char*) -> int { ADD_FAILURE(); return 0; });
    EXPECT_EQ(subject.numberOfVois(true), 0);
    EXPECT_TRUE(Host::instance().log().isEmpty());
}

TEST_F(Loading, LongNamesAreCutToTheLogBuffer)
{
    const standin::SampleSubject& sample = truth->subjects.front();
    auto subject = sampleSubject(sample);
    // The name alone takes 600 bytes. The text before it takes 26 and the dots 3, so within 255
    // bytes at most 226 remain, which is 113 of the 300 characters.
    subject->setName(QString(300, QChar(0x00e9)));  // two bytes each in UTF-8
    ASSERT_TRUE(subject->linkFiles());
    QString line;
    for (const QString& l : Host::instance().log())
        if (l.startsWith(QStringLiteral("\n** Loading subject data: ")))
            line = l;
    ASSERT_FALSE(line.isEmpty());
    EXPECT_LE(line.toUtf8().size(), 255);
    // The name is what gets shortened, not the end of the line. A cut through the middle of a
    // two-byte character would decode as the replacement character, which the next check rules
    // out.
    EXPECT_TRUE(line.endsWith(QStringLiteral("...")));
    EXPECT_FALSE(line.contains(QChar::ReplacementCharacter));
}

TEST_F(Loading, ListsOpenVmrsAndLeavesTheLastCurrent)
{
    QString error;
    const int first = Host::instance().openVMR(truth->subjects[0].vmrPath, &error);
    const int second = Host::instance().openVMR(truth->subjects[1].vmrPath, &error);
    // The first document is made current on purpose, so that the last check sees a change caused
    // by fetchOpenVMRs and not what opening the files left behind. Code that needs a particular
    // VMR must set it again after this call.
    plugin.setCurrentVMRDocument(first);
    ASSERT_EQ(Host::instance().currentDocumentId(), first);
    const QHash<int, QString> vmrs = plugin.fetchOpenVMRs();
    EXPECT_EQ(vmrs.size(), 2);
    EXPECT_EQ(vmrs.value(first), QFileInfo(truth->subjects[0].vmrPath).fileName());
    EXPECT_EQ(vmrs.value(second), QFileInfo(truth->subjects[1].vmrPath).fileName());
    EXPECT_EQ(Host::instance().currentDocumentId(), second);
}

// Collects the debug lines written while it lives, with verbose logging set as asked.
class DebugLines {
public:
    explicit DebugLines(bool verbose)
    {
        // The setting and the pointer to the list are in place before the handler is installed, so
        // the first message already finds somewhere to go.
        Registry::instance().verbose_logging = verbose;
        collected = &lines;
        previous = qInstallMessageHandler(&DebugLines::collect);
    }
    ~DebugLines()
    {
        // The old handler goes back before the pointer is cleared. Verbose logging is then
        // switched off whatever it was before, which leaves it off for the tests that follow.
        qInstallMessageHandler(previous);
        collected = nullptr;
        Registry::instance().verbose_logging = false;
    }
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;

    int countStartingWith(const QString& prefix) const
    {
        int n = 0;
        for (const QString& line : lines)
            n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }

    QStringList lines;

private:
    // While this is installed, messages of other types are dropped, not passed on to the previous
    // handler.
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtDebugMsg && collected != nullptr)
            collected->append(text);
    }
    // Qt takes a plain function as message handler, with no room for an object, so the list is
    // reached through a static pointer. Only one DebugLines can therefore live at a time.
    static QStringList* collected;
    QtMessageHandler previous = nullptr;
};

QStringList* DebugLines::collected = nullptr;

TEST_F(Loading, VerboseLoadingOnlyAddsDebugLines)
{
    const standin::SampleSubject& sample = truth->subjects.front();
    auto plain = sampleSubject(sample);
    {
        // Even with the setting on, loadSubject writes neither of the lines looked for here; they
        // belong to loadSubject_withVerboseLogging. The subject loaded here is the reference for
        // both runs below.
        const DebugLines debug(true);
        ASSERT_TRUE(plugin.loadSubject(plain.get()));
        EXPECT_FALSE(debug.lines.contains(QStringLiteral("Accessing voxels...")));
        EXPECT_EQ(debug.countStartingWith(QStringLiteral("voi name = ")), 0);
    }
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose);
        auto subject = sampleSubject(sample);
        const DebugLines debug(verbose);
        ASSERT_TRUE(plugin.loadSubject_withVerboseLogging(subject.get()));
        ASSERT_EQ(subject->timeSeries.size(), plain->timeSeries.size());
        for (std::size_t v = 0; v < plain->timeSeries.size(); ++v)
            EXPECT_EQ(subject->timeSeries[v], plain->timeSeries[v]) << "VOI " << v;
        EXPECT_EQ(subject->emptyVois, plain->emptyVois);

        // Written whatever the setting, after two empty lines.
        const int accessing = debug.lines.indexOf(QStringLiteral("Accessing voxels..."));
        ASSERT_GE(accessing, 2);
        EXPECT_TRUE(debug.lines[accessing - 1].isEmpty());
        EXPECT_TRUE(debug.lines[accessing - 2].isEmpty());

        // The lines per VOI appear once for each VOI, empty ones included, and only when the
        // setting is on.
        const int vois = verbose ? sample.voiNames.size() : 0;
        EXPECT_EQ(debug.countStartingWith(QStringLiteral("voi name = ")), vois);
        EXPECT_EQ(debug.countStartingWith(QStringLiteral("voxels = ")), vois);
        EXPECT_EQ(debug.countStartingWith(QStringLiteral("volumes = ")), vois);
        EXPECT_EQ(debug.countStartingWith(QStringLiteral("Found empty VOI...")),
                  verbose ? int(sample.emptyVois.size()) : 0);
        if (verbose)
            EXPECT_TRUE(debug.lines.filter(QStringLiteral("voi name = ")).first().contains(sample.voiNames.first()));
    }
}

TEST_F(Loading, ProtocolDebugLines)
{
    const standin::SampleSubject* linked = nullptr;
    for (const standin::SampleSubject& s : truth->subjects)
        if (s.protocolLinked)
            linked = &s;
    ASSERT_NE(linked, nullptr);
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose);
        Host::instance().reset();
        auto subject = sampleSubject(*linked);
        const DebugLines debug(verbose);
        ASSERT_TRUE(subject->checkAndLinkProto());
        // The linked protocol's name, whatever the setting.
        EXPECT_TRUE(debug.lines.contains(QStringLiteral("Linked proto file: ") + subject->prt()));

        // With verbose logging, the onset table: onset, tab, condition index, by ascending onset.
        std::map<int, int> printed;
        std::vector<int> order;
        // A line with exactly one tab is taken for a row of the onset table and the others are
        // passed over.
        for (const QString& line : debug.lines) {
            const QStringList parts = line.split(QLatin1Char('\t'));
            if (parts.size() != 2)
                continue;
            order.push_back(parts[0].trimmed().toInt());
            printed[order.back()] = parts[1].trimmed().toInt();
        }
        const std::map<int, int> expected = subject->protocol().onsetToCondition;
        // With an empty table the verbose run would expect the same as the quiet one and prove
        // nothing.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(printed, (verbose ? expected : std::map<int, int>()));
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
        // An onset printed twice would be stored once in the map but twice in the vector.
        EXPECT_EQ(order.size(), printed.size());
    }
}

// Limits the address space of this process to what it uses now and `headroom` bytes more.
bool limitAddressSpace(rlim_t headroom)
{
    // The first number in statm is the total size of the process in pages, so it has to be
    // multiplied by the page size to give bytes.
    unsigned long long pages = 0;
    std::ifstream statm("/proc/self/statm");
    if (!(statm >> pages))
        return false;
    const rlim_t used = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
    // The hard limit is lowered along with the soft one, and an ordinary process cannot raise it
    // again. Call this only in a child process that is about to end.
    const rlimit limit{used + headroom, used + headroom};
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

TEST_F(Loading, RepeatedVoxelsEachGiveARow)
{
    // The same voxel three times, nine numbers in all. Repeats are not merged: each listing gives
    // its own row.
    auto subject = fixtureSubject(writeLongVtc(),
                                  writeVois(QStringLiteral("repeated.voi"), {voi("Thrice", {0, 0, 0, 0, 0, 0, 0, 0, 0})}));
    ASSERT_TRUE(subject->linkFiles());
    ASSERT_EQ(subject->timeSeries.size(), 1u);
    const Eigen::MatrixXf& rows = subject->timeSeries[0];
    ASSERT_EQ(rows.rows(), 3);
    EXPECT_EQ(rows.row(0), rows.row(2));
    // The last volume, t = 99999, holds 99999 % 1000 = 999, so the row reaches the end of the
    // samples.
    EXPECT_EQ(rows(1, 99999), 999.0f);
}

// One voxel listed 20000 times over 100000 volumes asks for 8 GB from files of a few hundred KB.
// In a child process whose address space cannot hold that, the load must fail like any other
// (the host keeps running, the subject keeps nothing) instead of ending the process.
using LoadingDeathTest = Loading;

TEST_F(LoadingDeathTest, MatricesBeyondTheMemoryFailTheLoad)
{
    // All zeros, so each of the 20000 entries is the one voxel of the VTC. The matrix would need
    // 20000 * 100000 floats of 4 bytes, 8 GB.
    std::vector<std::int32_t> repeated(3 * 20000, 0);
    // "Small" comes first and fits, so one matrix can already exist when "Repeated" fails. That
    // makes the check for kept data meaningful.
    auto subject = fixtureSubject(writeLongVtc(),
                                  writeVois(QStringLiteral("huge.voi"),
                                            {voi("Small", {0, 0, 0}), voi("Repeated", std::move(repeated))}));
    const auto loadInLimitedMemory = [&] {
        // 256 MiB above current use leaves room for the files and the small matrix of 400 KB, but
        // not for 8 GB. Exit code 2 sets a limit that could not be applied apart from a load that
        // went wrong, which gives 1.
        if (!limitAddressSpace(rlim_t(256) << 20)) {
            std::fprintf(stderr, "cannot limit the address space\n");
            std::_Exit(2);
        }
        const bool loaded = subject->linkFiles();
        const bool kept = subject->loaded || !subject->timeSeries.empty() || !subject->emptyVois.isEmpty();
        // The parent sees nothing of the child's memory, so the outcome travels as text on stderr
        // and as the exit code.
        std::fprintf(stderr, "loaded %d, kept %d\n%s\n", int(loaded), int(kept),
                     pluginLines().join('\n').toUtf8().constData());
        // _Exit ends the child without running exit handlers or static destructors, which belong
        // to the parent's state.
        std::_Exit(loaded || kept ? 1 : 0);
    };
    // The statement runs in a child process, so the limit does not touch the tests that follow.
    // The expected text is matched as a regular expression against the child's stderr, and the
    // exit code must be 0 as well.
    EXPECT_EXIT(loadInLimitedMemory(), ::testing::ExitedWithCode(0),
                "loaded 0, kept 0\n"
                "Plugin> VOI 2: the time series of 20000 voxels over 100000 volumes do not fit in memory.\n"
                "Plugin>  Trouble with VOI. Please retry.\n");
}

// A host that fails in ways the stand-in host never does on its own.

zv_access::zvGetHeaderOfVTCOfCurrentVMR_fn realHeader = nullptr;
// Lets the real call fill the record and then overwrites just the resolution. The call still
// reports success, so the plug-in has to notice the unusable value itself.
int headerWithResolutionZero(void* record)
{
    const int ok = realHeader(record);
    const int zero = 0;
    std::memcpy(static_cast<unsigned char*>(record) + zv::vtc_header::kResolution, &zero, sizeof zero);
    return ok;
}

zv_access::zvGetVOI_fn realVoi = nullptr;
// Indices count from 0, so the first VOI is answered normally and the failure comes when the load
// is already under way.
int* noSecondVoi(int index, void* record)
{
    return index == 1 ? nullptr : realVoi(index, record);
}

TEST_F(Loading, HostFailuresEndTheLoadWithALogLine)
{
    const standin::SampleSubject& sample = truth->subjects.front();
    // Saved before any case is installed, as the two replacements above call on to these.
    realHeader = zv_access::zvGetHeaderOfVTCOfCurrentVMR;
    realVoi = zv_access::zvGetVOI;
    struct Case {
        const char* what;
        // The swaps have different types, one for each function signature. A shared_ptr<void> can
        // hold them all and still runs the right destructor, which puts the host function back.
        std::function<std::shared_ptr<void>()> install;
        const char* line;
    };
    // The slot is taken by reference so that the zv_access pointer itself is replaced and not a
    // copy; decay_t then gives the pointer type for the template.
    const auto swap = [](auto& slot, auto replacement) -> std::shared_ptr<void> {
        return std::make_shared<HostFunctionSwap<std::decay_t<decltype(slot)>>>(slot, replacement);
    };
    const Case cases[] = {
        {"resolution 0", [&] { return swap(zv_access::zvGetHeaderOfVTCOfCurrentVMR, &headerWithResolutionZero); },
         "Plugin> Trouble with VTC file. Please retry."},
        {"no int samples", [&] { return swap(zv_access::zvGetVTCIntDataOfCurrentVMR, +[]() -> short* { return nullptr; }); },
         "Plugin> Trouble with VTC file. Please retry."},
        {"no answer for VOI 1", [&] { return swap(zv_access::zvGetVOI, &noSecondVoi); },
         "Plugin>  Trouble with VOI. Please retry."},
        {"host lacks zvGetVOIs", [&] { return swap(zv_access::zvGetVOIs, zv_access::zvGetVOIs_fn(nullptr)); },
         "Plugin>  Trouble with VOI. Please retry."},
        {"host lacks zvLinkVTCToCurrentVMR",
         [&] { return swap(zv_access::zvLinkVTCToCurrentVMR, zv_access::zvLinkVTCToCurrentVMR_fn(nullptr)); },
         "Plugin> Failed to load VTC file. Please retry."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host::instance().reset();
        auto subject = sampleSubject(sample);
        // Installed after the VMR was opened, so that only the load meets the failure. It goes out
        // of scope at the end of each round, and the next case starts with the real functions
        // again.
        const std::shared_ptr<void> installed = c.install();
        EXPECT_FALSE(subject->linkFiles());
        // Also holds where the first VOI was answered before the second failed: a load that fails
        // leaves no partial result.
        EXPECT_TRUE(subject->timeSeries.empty());
        EXPECT_TRUE(subject->emptyVois.isEmpty());
        EXPECT_EQ(pluginLines(), QStringList({c.line}));
    }
}

TEST_F(Loading, VoiCountKeepsItsNamesWhenTheHostFailsForOneVoi)
{
    const standin::SampleSubject& sample = truth->subjects.front();
    auto subject = sampleSubject(sample);
    // This first count succeeds and stores the names that the failed one must leave alone.
    ASSERT_EQ(subject->numberOfVois(true), sample.voiNames.size());
    const QStringList before = subject->voisNames(true);
    realVoi = zv_access::zvGetVOI;
    HostFunctionSwap<zv_access::zvGetVOI_fn> failing(zv_access::zvGetVOI, &noSecondVoi);
    // A failure for one VOI makes the whole count 0, not the number answered so far, and the
    // stored names are not replaced by a partial list.
    EXPECT_EQ(subject->numberOfVois(true), 0);
    EXPECT_EQ(subject->voisNames(true), before);
    EXPECT_EQ(pluginLines(), QStringList({"Plugin>  Trouble with VOI. Please retry."}));
}

// The sample's regions follow planted networks: correlated within a network, anticorrelated
// with the regions driven by its negated signal, unrelated across networks.
TEST_F(Loading, CorrelationsRecoverThePlantedNetworks)
{
    for (const standin::SampleSubject& sample : truth->subjects) {
        SCOPED_TRACE(sample.name.toStdString());
        Host::instance().reset();
        auto subject = sampleSubject(sample);
        ASSERT_TRUE(subject->linkFiles());
        // Empty VOIs are left out: their row is constant zero, has no variance and so no defined
        // correlation.
        std::vector<int> all;
        for (int v = 0; v < sample.voiNames.size(); ++v)
            if (std::find(sample.emptyVois.begin(), sample.emptyVois.end(), v) == sample.emptyVois.end())
                all.push_back(v);
        const Eigen::MatrixXf regions = subject->avg_vois(all);
        const Eigen::MatrixXf r = stats::corr(regions);
        const Eigen::MatrixXf pr = stats::partial_corr(regions);
        // Gives the matrix row for a name. That is the position in the list without empty VOIs,
        // not the VOI number: if VOI 2 were empty, VOI 3 would be row 2.
        const auto row = [&](const QString& name) {
            const int voi = sample.voiNames.indexOf(name);
            return int(std::find(all.begin(), all.end(), voi) - all.begin());
        };
        // Gives the index of the network a region belongs to and sets the sign to 1, or to -1 for
        // a region driven by the negated signal. For a region in no network it gives -1 and leaves
        // the sign as it was.
        const auto networkOf = [&](const QString& name, int* sign) {
            for (std::size_t n = 0; n < truth->networks.size(); ++n) {
                if (truth->networks[n].vois.contains(name)) { *sign = 1; return int(n); }
                if (truth->networks[n].anticorrelatedVois.contains(name)) { *sign = -1; return int(n); }
            }
            return -1;
        };
        for (int a : all) {
            for (int b : all) {
                // The matrices are symmetric, so each pair is looked at once and the diagonal is
                // skipped.
                if (a >= b)
                    continue;
                const QString na = sample.voiNames[a], nb = sample.voiNames[b];
                int sa = 0, sb = 0;
                const int netA = networkOf(na, &sa), netB = networkOf(nb, &sb);
                const float c = r(row(na), row(nb));
                const float p = pr(row(na), row(nb));
                SCOPED_TRACE((na + " / " + nb).toStdString());
                // Two regions outside all networks both have -1, so equality alone would count
                // them as sharing one; they belong in the other branch.
                if (netA >= 0 && netA == netB) {
                    // Multiplying by both signs turns an expected negative correlation positive:
                    // with signs 1 and -1, c = -0.8 becomes 0.8 and passes. For the partial
                    // correlation only the direction is checked, since it removes what the other
                    // regions of the network explain and can be much smaller.
                    EXPECT_GT(sa * sb * c, 0.5f);
                    EXPECT_GT(sa * sb * p, 0.0f);
                } else {
                    EXPECT_LT(std::abs(c), 0.3f);
                }
            }
        }
    }
}

}  // namespace
