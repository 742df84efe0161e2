// The sample workspace and its ground truth, read back through the host as a plug-in reads it.

#include "host_core.h"
#include "host_files.h"
#include "record_bytes.h"
#include "sample_workspace.h"
#include "zv_api.h"
#include "zv_records.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// ZV_FUNCTIONS applies the macro to each entry of its list, which here gives one C declaration per
// function. The kind is ignored. The tests then call the functions directly by their C names, and
// an entry without a definition shows as a link error when it is used.
#define ZV_DECLARE(kind, name, ret, params) extern "C" ret name params;
ZV_FUNCTIONS(ZV_DECLARE)
#undef ZV_DECLARE

using standin::Host;
using standin::SampleSubject;
using standin::SampleTruth;
using standin::TimeSeriesMatrix;
using standin_test::Record;

namespace {

// The workspace is written once for the whole suite and only read by the tests, while the host is
// a single shared object that has to be reset before each of them.
class SampleWorkspace : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        QString error;
        // The truth is read from the same directory, so writing has to succeed first.
        ASSERT_TRUE(standin::writeSampleWorkspace(s_dir->path(), &error)) << error.toStdString();
        s_truth = new SampleTruth(standin::readSampleTruth(s_dir->path()));
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the directory with its files, so it has to stay
        // alive until the last test has run.
        delete s_truth;
        delete s_dir;
    }
    void SetUp() override
    {
        // An unreadable truth stops each test here with the reader's own message, before any test
        // indexes into it.
        ASSERT_TRUE(s_truth->ok()) << s_truth->error.toStdString();
        Host::instance().reset();
    }

    static QTemporaryDir* s_dir;
    static SampleTruth* s_truth;
};

QTemporaryDir* SampleWorkspace::s_dir = nullptr;
SampleTruth* SampleWorkspace::s_truth = nullptr;

// What a plug-in builds from the host for one VOI: the mapping from VOI voxels to VTC voxels
// (centred coordinates converted first), rounding halves up.
struct Loaded {
    TimeSeriesMatrix matrix;
    // Needed because an empty VOI still has one row of zeros in the matrix, so the row count
    // cannot tell it from a VOI with one voxel.
    bool empty = false;
    QString name;
    double worstRoundingMargin = 0.5;  // distance of a quotient's fraction from one half
};

// Fills row k of the matrix with the time course of voxel k. The samples are shorts or floats
// according to the data type in the header, so both must come from the same VTC.
Loaded loadVoi(int index, const Record& header, const Record& vois, const void* samples)
{
    using namespace zv::vtc_header;
    const int volumes = header.int32(kVolumes), res = header.int32(kResolution);
    // Start and end are in VMR voxels, and the resolution is the edge of a VTC voxel in the same
    // unit. From 57 to 231 at resolution 3 there are 174 / 3 = 58 voxels.
    const int dimX = (header.int32(kXEnd) - header.int32(kXStart)) / res;
    const int dimY = (header.int32(kYEnd) - header.int32(kYStart)) / res;
    const int dimZ = (header.int32(kZEnd) - header.int32(kZStart)) / res;
    const int start[3] = {header.int32(kXStart), header.int32(kYStart), header.int32(kZStart)};
    const bool centred = vois.int32(zv::vois_record::kReferenceSpace) >= 3;

    Loaded loaded;
    Record voi(zv::voi_record::kSize);
    const int* voxels = zvGetVOI(index, voi.data());
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
    // returns one.
    EXPECT_NE(voxels, nullptr);
    const int count = voi.int32(zv::voi_record::kVoxels);
    loaded.name = QString::fromUtf8(voi.text(zv::voi_record::kName).c_str());
    loaded.empty = count == 0;
    // An empty VOI becomes a single row of zeros, the same shape as the truth is expected to have.
    loaded.matrix.rows = std::max(count, 1);
    loaded.matrix.cols = volumes;
    loaded.matrix.values.assign(std::size_t(loaded.matrix.rows) * std::size_t(volumes), 0.0f);
    for (int k = 0; k < count; ++k) {
        const int* c = voxels + 3 * k;
        // Centred coordinates run the other way, have their origin at 128 and name the axes in
        // another order. The triple (10, -20, 30) gives 128 + 20 = 148, 128 - 30 = 98 and 128 - 10
        // = 118.
        const int vmr[3] = {centred ? 128 - c[1] : c[0], centred ? 128 - c[2] : c[1], centred ? 128 - c[0] : c[2]};
        int index3[3];
        for (int axis = 0; axis < 3; ++axis) {
            const float quotient = float(vmr[axis] - start[axis]) / float(res);
            // Adding a half and taking the floor rounds halves up for negative numbers as well:
            // -0.5 gives 0, where std::round would give -1.
            index3[axis] = int(std::floor(double(quotient) + 0.5));
            const double fraction = quotient - std::floor(quotient);
            // Keeps the smallest distance over all voxels and axes. With 148, start 57 and
            // resolution 3 the quotient is 30.333, which rounds to 30 with a margin of 0.167. A
            // quotient of exactly 30.5 would bring the margin to 0.
            loaded.worstRoundingMargin = std::min(loaded.worstRoundingMargin, std::abs(fraction - 0.5));
        }
        // Rounding can leave the box even when the voxel itself is inside. In a box from 57 to 231
        // at resolution 3, voxel 230 gives 57.667, which rounds to 58 although the last index is
        // 57.
        EXPECT_TRUE(index3[0] >= 0 && index3[0] < dimX && index3[1] >= 0 && index3[1] < dimY && index3[2] >= 0
                    && index3[2] < dimZ)
            << "a voxel of VOI " << index << " lies outside the VTC box";
        // Time runs fastest, then x, y and z, so the volumes of one voxel lie next to each other.
        // With 58 by 40 voxels in a slice and 100 volumes, index (1, 2, 3) starts at ((3 * 40 + 2)
        // * 58 + 1) * 100 = 707700.
        const std::size_t base = std::size_t((index3[2] * dimY + index3[1]) * dimX + index3[0]) * std::size_t(volumes);
        for (int t = 0; t < volumes; ++t) {
            // Every 16-bit integer has an exact float value, so the conversion loses nothing and
            // the result can be compared for equality.
            loaded.matrix.values[std::size_t(k) * std::size_t(volumes) + std::size_t(t)] =
                header.int32(kDataType) == kDataTypeInt16 ? float(static_cast<const short*>(samples)[base + std::size_t(t)])
                                                          : static_cast<const float*>(samples)[base + std::size_t(t)];
        }
    }
    return loaded;
}

// Averages over the voxels and keeps one value per volume, which gives a region's mean time
// course.
std::vector<float> rowMeans(const TimeSeriesMatrix& m)
{
    std::vector<float> mean(std::size_t(m.cols), 0.0f);
    for (int r = 0; r < m.rows; ++r)
        for (int c = 0; c < m.cols; ++c)
            mean[std::size_t(c)] += m.at(r, c) / float(m.rows);
    return mean;
}

// Pearson correlation of two series of equal length. For (1, 2, 3) and (6, 4, 2) the sums are -4,
// 2 and 8, giving -4 / 4 = -1. A constant series gives 0 / 0, and the NaN fails every comparison
// made with it.
double correlation(const std::vector<float>& a, const std::vector<float>& b)
{
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        ma += a[i] / double(a.size()), mb += b[i] / double(b.size());
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return sab / std::sqrt(saa * sbb);
}

TEST_F(SampleWorkspace, TruthDescribesTheWorkspace)
{
    // Asserted and not just expected, since the checks below index both subjects.
    ASSERT_EQ(s_truth->subjects.size(), 2u);
    for (const SampleSubject& subject : s_truth->subjects) {
        for (const QString& file : {subject.vmrPath, subject.vtcPath, subject.voiPath, subject.prtPath})
            EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
        EXPECT_GE(subject.voiNames.size(), 8);
        EXPECT_EQ(subject.emptyVois.size(), 1u);
        EXPECT_EQ(subject.timeSeries.size(), std::size_t(subject.voiNames.size()));
    }
    // Between them the two subjects cover both sample types, both coordinate conventions, and a
    // VTC with and without a linked protocol, so the time series test goes through each branch of
    // loadVoi.
    EXPECT_EQ(s_truth->subjects[0].dataType, standin::VtcFile::kInt16);
    EXPECT_EQ(s_truth->subjects[1].dataType, standin::VtcFile::kFloat32);
    EXPECT_LT(s_truth->subjects[0].referenceSpace, 3);
    EXPECT_GE(s_truth->subjects[1].referenceSpace, 3);
    EXPECT_TRUE(s_truth->subjects[0].protocolLinked);
    EXPECT_FALSE(s_truth->subjects[1].protocolLinked);
    EXPECT_EQ(s_truth->subjects[0].voiNames, s_truth->subjects[1].voiNames);

    standin::VoiFile coarse;
    QString error;
    ASSERT_TRUE(standin::readVois(s_truth->coarseVoiPath, &coarse, &error)) << error.toStdString();
    // This file differs from the subjects' own VOI files, whose voxel size is expected to be 1
    // further down.
    EXPECT_EQ(coarse.voxelSize[0], 2.0f);

    ASSERT_EQ(s_truth->protocols.size(), 2u);
    for (const standin::SampleProtocol& expected : s_truth->protocols) {
        standin::ProtocolFile protocol;
        ASSERT_TRUE(standin::readProtocol(expected.path, &protocol, &error)) << error.toStdString();
        EXPECT_EQ(protocol.name, expected.name);
        EXPECT_EQ(protocol.timingMode, expected.timingMode);
        ASSERT_EQ(protocol.conditions.size(), expected.conditions.size());
        for (std::size_t c = 0; c < protocol.conditions.size(); ++c) {
            EXPECT_EQ(protocol.conditions[c].name, expected.conditions[c].name);
            // The sizes must agree before the loop indexes both. The file keeps starts and ends in
            // two parallel vectors, the truth keeps them as pairs.
            ASSERT_EQ(protocol.conditions[c].starts.size(), expected.conditions[c].intervals.size());
            for (std::size_t i = 0; i < protocol.conditions[c].starts.size(); ++i) {
                EXPECT_EQ(protocol.conditions[c].starts[i], expected.conditions[c].intervals[i].first);
                EXPECT_EQ(protocol.conditions[c].ends[i], expected.conditions[c].intervals[i].second);
            }
        }
    }
    EXPECT_EQ(s_truth->protocols[0].timingMode, 0);
    EXPECT_EQ(s_truth->protocols[1].timingMode, 1);
}

// Subject 2 with its event protocol: one condition's events are long enough to estimate a
// matrix on, another's are single-volume triggers, and no two events overlap, so that each
// onset starts one block within the run.
TEST_F(SampleWorkspace, EventProtocolHoldsEstimableEventsAndTriggers)
{
    const SampleSubject& subject = s_truth->subjects[1];
    const standin::SampleProtocol& events = s_truth->protocols[1];
    // The VTC of this subject has no linked protocol, so the path in the truth is what ties the
    // events to it.
    ASSERT_EQ(subject.prtPath, events.path);
    EXPECT_EQ(events.timingMode, 1);

    // Both ends of an interval belong to it, hence the + 1: 5 to 14 lasts 10 volumes. The check
    // for an empty condition is needed because all_of is true when there is nothing to test.
    auto everyEventLasts = [](const standin::SampleCondition& condition, auto lengthFits) {
        return !condition.intervals.empty()
               && std::all_of(condition.intervals.begin(), condition.intervals.end(),
                              [&](const std::pair<int, int>& i) { return lengthFits(i.second - i.first + 1); });
    };
    const auto& conditions = events.conditions;
    EXPECT_TRUE(std::any_of(conditions.begin(), conditions.end(), [&](const standin::SampleCondition& c) {
        return everyEventLasts(c, [](int volumes) { return volumes >= 10; });
    }));
    EXPECT_TRUE(std::any_of(conditions.begin(), conditions.end(), [&](const standin::SampleCondition& c) {
        return everyEventLasts(c, [](int volumes) { return volumes == 1; });
    }));

    std::vector<std::pair<int, int>> timeline;
    for (const standin::SampleCondition& condition : conditions)
        timeline.insert(timeline.end(), condition.intervals.begin(), condition.intervals.end());
    // Once the events of all conditions are sorted by start, comparing neighbours is enough to
    // find any overlap.
    std::sort(timeline.begin(), timeline.end());
    ASSERT_FALSE(timeline.empty());
    // Volumes are counted from 1. The last event by start is also the last to end only if none
    // overlap, which the loop below establishes.
    EXPECT_GE(timeline.front().first, 1);
    EXPECT_LE(timeline.back().second, subject.volumes);
    // Strictly less, because the ends are inclusive: after 5 to 14 the next event may start at 15
    // but not at 14.
    for (std::size_t i = 1; i < timeline.size(); ++i)
        EXPECT_LT(timeline[i - 1].second, timeline[i].first) << "events " << i - 1 << " and " << i << " overlap";
}

// Loads every subject through the zv functions and compares with the truth, value for value.
TEST_F(SampleWorkspace, TimeSeriesReadThroughTheHostEqualTheTruth)
{
    for (const SampleSubject& subject : s_truth->subjects) {
        SCOPED_TRACE(subject.name.toStdString());
        // The order matters: the VMR has to be open before a VTC can be linked to the current one,
        // and the header and samples are read from that VTC. The host is not reset between
        // subjects, so the second one is loaded over the first.
        ASSERT_GE(Host::instance().openVMR(subject.vmrPath), 0);
        int dims[3];
        ASSERT_NE(zvGetCurrentVMR(&dims[0], &dims[1], &dims[2]), nullptr);
        EXPECT_EQ((std::vector<int>{dims, dims + 3}), (std::vector<int>{256, 256, 256}));
        ASSERT_EQ(zvLinkVTCToCurrentVMR(subject.vtcPath.toUtf8(), 1), 1);
        Record header(zv::vtc_header::kSize);
        ASSERT_EQ(zvGetHeaderOfVTCOfCurrentVMR(header.data()), 1);
        EXPECT_EQ(header.int32(zv::vtc_header::kVolumes), subject.volumes);
        EXPECT_EQ(header.int32(zv::vtc_header::kLinkedProtocols), subject.protocolLinked ? 1 : 0);
        if (subject.protocolLinked)
            EXPECT_EQ(header.text(zv::vtc_header::kLinkedProtocolName), QFileInfo(subject.prtPath).fileName().toStdString());
        // The header decides which of the two getters is asked. The cast gives both branches of
        // the conditional a common pointer type.
        const void* samples = header.int32(zv::vtc_header::kDataType) == zv::vtc_header::kDataTypeInt16
                                  ? static_cast<const void*>(zvGetVTCIntDataOfCurrentVMR())
                                  : zvGetVTCFloatDataOfCurrentVMR();
        ASSERT_NE(samples, nullptr);
        ASSERT_EQ(zvLoadVOIs(subject.voiPath.toUtf8()), 1);
        Record vois(zv::vois_record::kSize);
        ASSERT_EQ(zvGetVOIs(vois.data()), 1);
        ASSERT_EQ(vois.int32(zv::vois_record::kCount), subject.voiNames.size());
        EXPECT_EQ(vois.float32(zv::vois_record::kVoxelSize1), 1.0f);

        for (int v = 0; v < subject.voiNames.size(); ++v) {
            const Loaded loaded = loadVoi(v, header, vois, samples);
            EXPECT_EQ(loaded.name, subject.voiNames[v]);
            // The index of a VOI must occur exactly once among the empty ones if it is empty, and
            // otherwise not at all.
            EXPECT_EQ(loaded.empty, std::count(subject.emptyVois.begin(), subject.emptyVois.end(), v) == 1);
            // At resolution 3 the possible margins are 0.5 and 0.167, which pass. An odd distance
            // at resolution 2 would fall on a half, and the voxel would then depend on how a
            // reader rounds.
            EXPECT_GT(loaded.worstRoundingMargin, 0.1) << "VOI " << v << " maps ambiguously";
            const TimeSeriesMatrix& expected = subject.timeSeries[std::size_t(v)];
            ASSERT_EQ(loaded.matrix.rows, expected.rows) << v;
            ASSERT_EQ(loaded.matrix.cols, expected.cols) << v;
            // Exact equality is intended: the values are copied or converted without loss, so a
            // single wrong voxel or volume shows.
            EXPECT_EQ(loaded.matrix.values, expected.values) << "VOI " << v;
        }
        if (subject.protocolLinked) {
            Record protocol(zv::protocol_record::kSize);
            // The test never loads this protocol itself; it has to arrive with the VTC it is
            // linked to.
            ASSERT_EQ(zvGetProtocol(protocol.data()), 1);
            EXPECT_EQ(protocol.text(zv::protocol_record::kName), s_truth->protocols[0].name.toStdString());
        }
    }
}

TEST_F(SampleWorkspace, RegionsCarryThePlantedNetworks)
{
    for (const SampleSubject& subject : s_truth->subjects) {
        SCOPED_TRACE(subject.name.toStdString());
        // A name that is not found gives -1, which is reported. The index is then raised to 0 so
        // that the lookup stays in bounds and the test can go on.
        auto mean = [&](const QString& name) {
            const int v = subject.voiNames.indexOf(name);
            EXPECT_GE(v, 0) << name.toStdString();
            return rowMeans(subject.timeSeries[std::size_t(std::max(v, 0))]);
        };
        for (const standin::SampleNetwork& network : s_truth->networks) {
            // The first VOI stands for its network and is compared with the others, so at least
            // two are needed for the loop to check anything.
            ASSERT_GE(network.vois.size(), 2);
            for (const QString& other : network.vois.mid(1))
                EXPECT_GT(correlation(mean(network.vois[0]), mean(other)), 0.7) << other.toStdString();
            for (const QString& anti : network.anticorrelatedVois)
                EXPECT_LT(correlation(mean(network.vois[0]), mean(anti)), -0.7) << anti.toStdString();
            for (const standin::SampleNetwork& otherNetwork : s_truth->networks) {
                // Different networks must be nearly uncorrelated. The absolute value matters, as a
                // strong negative correlation would tie them together just as much.
                if (otherNetwork.name != network.name)
                    EXPECT_LT(std::abs(correlation(mean(network.vois[0]), mean(otherNetwork.vois[0]))), 0.4);
            }
        }
    }
    // Without one network that has such VOIs, the check for negative correlation above would pass
    // without testing anything.
    EXPECT_TRUE(std::any_of(s_truth->networks.begin(), s_truth->networks.end(),
                            [](const standin::SampleNetwork& n) { return !n.anticorrelatedVois.isEmpty(); }));
}

// Two runs into different directories must give the same file names and the same bytes, so the
// contents may not depend on the path or the time of writing.
TEST_F(SampleWorkspace, GenerationIsDeterministic)
{
    QTemporaryDir again;
    QString error;
    ASSERT_TRUE(standin::writeSampleWorkspace(again.path(), &error)) << error.toStdString();
    const QStringList files = QDir(s_dir->path()).entryList(QDir::Files);
    EXPECT_EQ(files, QDir(again.path()).entryList(QDir::Files));
    for (const QString& name : files) {
        QFile a(QDir(s_dir->path()).filePath(name)), b(QDir(again.path()).filePath(name));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // Compared inside EXPECT_TRUE so that a difference reports the file's name and not its
        // whole contents.
        EXPECT_TRUE(a.readAll() == b.readAll()) << name.toStdString();
    }
}

// Uses no fixture, since it works on its own directory and needs no sample workspace. The
// directory is still empty at the first read.
TEST(SampleTruthReader, ReportsAMissingOrBrokenTruth)
{
    QTemporaryDir dir;
    EXPECT_FALSE(standin::readSampleTruth(dir.path()).ok());
    QString error;
    // The JSON is valid and has a format entry but no subjects, so the reader gets past parsing
    // and has to name the missing part in its error.
    ASSERT_TRUE(standin::writeFile(dir.filePath("ground_truth.json"), R"({"format": "standin-sample-truth 1"})", &error));
    const SampleTruth truth = standin::readSampleTruth(dir.path());
    EXPECT_FALSE(truth.ok());
    EXPECT_TRUE(truth.error.contains("subjects")) << truth.error.toStdString();
}

}  // namespace
