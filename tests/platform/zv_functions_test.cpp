// The exported zv functions over real files: records filled byte-exactly, the sample layout,
// documents and ids, linked protocols, failures, and the functions the stand-in leaves out.

#include "host_core.h"
#include "host_files.h"
#include "record_bytes.h"
#include "workspace.h"
#include "zv_api.h"
#include "zv_records.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

// Drives the exported zv functions against small files written to a temporary folder and checks
// the return codes, records, pointers and log lines that come back. A typical test writes a file,
// opens a VMR so that a current document exists, links or loads more files, then reads the result
// through Record buffers sized by the kSize constants. Host::instance() is shared by the tests, so
// the fixture resets it before each of its own. The ZV_FUNCTIONS table is expanded three times:
// here for prototypes, later for the functions left out and for the exported names.
#define ZV_DECLARE(kind, name, ret, params) extern "C" ret name params;
// Each table row becomes an extern "C" prototype, with the kind column dropped. C linkage keeps
// the names unmangled, which the dlsym lookup by plain name at the end depends on.
ZV_FUNCTIONS(ZV_DECLARE)
#undef ZV_DECLARE

using standin::Host;
using standin_test::Record;

namespace {

class ZvFunctions : public ::testing::Test {
protected:
    // Documents and log lines left by an earlier test, even one cut short by an ASSERT, would
    // otherwise shift the indexes and counts expected below.
    void SetUp() override { Host::instance().reset(); }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Creates missing parent folders first, so names such as run/a.vtc work. The check is an
    // EXPECT because ASSERT macros return without a value and can't be used in a function that
    // returns a QString; the path is therefore returned even if writing failed.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QString error;
        EXPECT_TRUE(standin::writeFile(file, bytes, &error)) << error.toStdString();
        return file;
    }

    // Voxel i holds i * 7 modulo 256, so the position shows in the value: voxel 23 of a 4 x 3 x 2
    // file holds 161.
    QString writeVmr(const QString& name, int x, int y, int z)
    {
        standin::VmrFile vmr;
        vmr.dimX = x, vmr.dimY = y, vmr.dimZ = z;
        for (int i = 0; i < x * y * z; ++i)
            vmr.voxels.push_back(std::uint8_t(i * 7));
        return write(name, standin::formatVmr(vmr));
    }

    // 4 x 3 x 2 voxels of resolution 3, 5 volumes.
    static standin::VtcFile smallVtc(int dataType, const QString& protocol = QString())
    {
        standin::VtcFile vtc;
        vtc.volumes = 5;
        // Each extent is end minus start over the resolution: (22 - 10) / 3 = 4, (29 - 20) / 3 = 3
        // and (36 - 30) / 3 = 2, which with 5 volumes makes 120 samples.
        vtc.xStart = 10, vtc.xEnd = 22;
        vtc.yStart = 20, vtc.yEnd = 29;
        vtc.zStart = 30, vtc.zEnd = 36;
        vtc.resolution = 3;
        vtc.dataType = dataType;
        vtc.linkedProtocol = protocol;
        // Taken after the extents, resolution and volumes are set, since the count depends on
        // them. Only one sample vector is filled, and any dataType other than kInt16 takes the
        // float branch.
        const auto count = std::size_t(vtc.sampleCount());
        if (dataType == standin::VtcFile::kInt16)
            vtc.int16Samples.assign(count, 0);
        else
            vtc.floatSamples.assign(count, 0.0f);
        return vtc;
    }

    static QByteArray protocolText()
    {
        return "STANDIN-PRT 1\nname Two conditions\ntiming 1\nconditions 2\n"
               "condition 2 Cue\n5 5\n10 20\ncondition 0 Nothing\n";
    }

    // The number after "voi" counts the coordinate lines that follow, so the empty VOI is followed
    // directly by the next one. The escape \xa9 ends before the t because t is no hex digit; a
    // letter from a to f there would be read into the escape.
    static QByteArray voiText()
    {
        return "STANDIN-VOI 1\nspace 3\nvoxel-size 1 1 1.5\nvois 3\n"
               "voi 2 Left \xc3\xa9toile\n130 100 90\n-4 0 7\nvoi 0 Empty one\nvoi 1 Third\n1 2 3\n";
    }

    QStringList logSince(int first) const { return Host::instance().log().mid(first); }

    QTemporaryDir m_dir;
};

TEST_F(ZvFunctions, VersionLogPaneAndMessageBoxes)
{
    int version[3] = {-1, -1, -1};
    zvGetVersionOfHalvernZV(&version[0], &version[1], &version[2]);
    // Two pointers in the braces can't form a list of ints, so the vector takes them as a range
    // and copies the three elements. The outer parentheses keep the macro from splitting the
    // expression at its commas.
    EXPECT_EQ((std::vector<int>{version, version + 3}), (std::vector<int>{2, 8, 0}));
    Host::instance().setVersion(3, 1, 4);
    zvGetVersionOfHalvernZV(&version[0], &version[1], &version[2]);
    EXPECT_EQ((std::vector<int>{version, version + 3}), (std::vector<int>{3, 1, 4}));

    QStringList heard;
    int shown = 0;
    Host::instance().setLogListener([&](const QString& line) { heard << line; });
    Host::instance().setShowLogPaneListener([&] { ++shown; });
    EXPECT_FALSE(Host::instance().logPaneShown());
    zvShowLogPane();
    EXPECT_TRUE(Host::instance().logPaneShown());
    EXPECT_EQ(shown, 1);

    // The leading newline must survive inside one log entry rather than start a second. A message
    // box is recorded twice: in the log with a prefix, and in messageBoxes() as the bare text.
    zvLogText("\n Starting caf\xc3\xa9");
    zvMessageBox("Something is wrong.");
    EXPECT_EQ(Host::instance().log(), (QStringList{QString::fromUtf8("\n Starting caf\xc3\xa9"),
                                                   "MessageBox: Something is wrong."}));
    EXPECT_EQ(heard, Host::instance().log());
    EXPECT_EQ(Host::instance().messageBoxes(), QStringList{"Something is wrong."});
}

TEST_F(ZvFunctions, DocumentIdsAreWorkspaceIndexes)
{
    int dims[3] = {-1, -1, -1};
    EXPECT_EQ(zvGetCurrentVMR(&dims[0], &dims[1], &dims[2]), nullptr);
    EXPECT_EQ(zvGetIDOfCurrentDocument(), -1);
    Record header(zv::vmr_main_header::kSize);
    EXPECT_EQ(zvGetMainHeaderOfCurrentVMR(header.data()), 0);

    const QString first = writeVmr("first.vmr", 4, 3, 2);
    const QString second = writeVmr("second.vmr", 2, 2, 5);
    ASSERT_EQ(Host::instance().openVMR(first), 0);
    ASSERT_EQ(Host::instance().openVMR(second), 1);
    // Registers a document from a path and dimensions alone, without any voxel file having been
    // written for it. The newest document becomes the current one, hence the id 2 below.
    EXPECT_EQ(Host::instance().addVMRDocument("/nowhere/third.vmr", 256, 256, 255), 2);
    EXPECT_EQ(zvGetNumberOfDocsInWorkspace(), 3);
    EXPECT_EQ(zvGetIDOfCurrentDocument(), 2);

    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(zvGetDocumentType(index), zv::kDocumentTypeVMR);
        EXPECT_STREQ(zvGetDocumentTypeName(index), "VMR");
    }

    // Listing by index, then coming back by the id read while listing.
    ASSERT_EQ(zvSetAsCurrentDocument(0), 1);
    // The id is passed back as an index further down, which works only while ids and workspace
    // indexes are the same numbers.
    const int firstId = zvGetIDOfCurrentDocument();
    ASSERT_EQ(zvSetAsCurrentDocument(1), 1);
    ASSERT_EQ(zvSetAsCurrentDocument(firstId), 1);
    const unsigned char* voxels = zvGetCurrentVMR(&dims[0], &dims[1], &dims[2]);
    ASSERT_NE(voxels, nullptr);
    EXPECT_EQ((std::vector<int>{dims, dims + 3}), (std::vector<int>{4, 3, 2}));
    EXPECT_EQ(voxels[23], std::uint8_t(23 * 7));
    ASSERT_EQ(zvGetMainHeaderOfCurrentVMR(header.data()), 1);
    EXPECT_EQ(header.text(0), QFileInfo(first).absoluteFilePath().toStdString());
    EXPECT_TRUE(header.guardIntact());

    // A document without voxel data still answers with a stable pointer and its dimensions.
    ASSERT_EQ(zvSetAsCurrentDocument(2), 1);
    const unsigned char* placeholder = zvGetCurrentVMR(&dims[0], &dims[1], &dims[2]);
    EXPECT_NE(placeholder, nullptr);
    EXPECT_EQ(zvGetCurrentVMR(nullptr, nullptr, nullptr), placeholder);
    EXPECT_EQ((std::vector<int>{dims, dims + 3}), (std::vector<int>{256, 256, 255}));
}

TEST_F(ZvFunctions, BadDocumentIndexesFailAndLeaveTheCurrentDocument)
{
    Host::instance().addVMRDocument("a.vmr", 256, 256, 256);
    // One document is open, so 0 is the sole valid index: 1 is just past the end and -1 just
    // before the start. Each of the three failing calls logs one line, which makes three per
    // round.
    for (int bad : {-1, 1, 1000}) {
        const int logged = Host::instance().log().size();
        EXPECT_EQ(zvSetAsCurrentDocument(bad), 0) << bad;
        EXPECT_EQ(zvGetDocumentType(bad), 0) << bad;
        EXPECT_EQ(zvGetDocumentTypeName(bad), nullptr) << bad;
        EXPECT_EQ(logSince(logged).size(), 3) << bad;
        EXPECT_EQ(zvGetIDOfCurrentDocument(), 0);
    }
}

TEST_F(ZvFunctions, OpeningABadVmrLeavesTheWorkspaceAlone)
{
    QString error;
    EXPECT_EQ(Host::instance().openVMR(write("bad.vmr", "STANDIN-VMR 1\ndims 2 2 2\ndata\nabc"), &error), -1);
    EXPECT_TRUE(error.contains("truncated")) << error.toStdString();
    EXPECT_EQ(Host::instance().openVMR(path("missing.vmr"), &error), -1);
    EXPECT_EQ(Host::instance().documentCount(), 0);
    EXPECT_EQ(Host::instance().currentDocumentId(), -1);
}

TEST_F(ZvFunctions, VmrPathIsCutOnACharacterBoundary)
{
    QString longPath = "/x";
    // After the two ASCII bytes of /x each step adds two, so the path ends at exactly 600 bytes
    // and its character boundaries fall on even byte counts.
    while (longPath.toUtf8().size() < 600)
        longPath += QString::fromUtf8("\xc3\xa9");  // two bytes each, so 367 bytes would split one
    Host::instance().addVMRDocument(longPath, 256, 256, 256);
    Record header(zv::vmr_main_header::kSize);
    ASSERT_EQ(zvGetMainHeaderOfCurrentVMR(header.data()), 1);
    const std::string text = header.text(0);
    EXPECT_EQ(text.size(), 366u);
    // left() counts UTF-16 units, not bytes: 184 units are 2 ASCII characters plus 182 accented
    // ones, or 2 + 2 * 182 = 366 bytes.
    EXPECT_EQ(QString::fromUtf8(text.c_str()), longPath.left(184));
    EXPECT_TRUE(header.guardIntact());
}

TEST_F(ZvFunctions, VtcHeaderIsFilledByteExactly)
{
    Host::instance().openVMR(writeVmr("a.vmr", 2, 2, 2));
    write("run/prot\xc3\xa9.prt", protocolText());
    ASSERT_EQ(zvLinkVTCToCurrentVMR(
                  write("run/a.vtc", standin::formatVtc(smallVtc(standin::VtcFile::kInt16, QString::fromUtf8("prot\xc3\xa9.prt"))))
                      .toUtf8(),
                  1),
              1);
    Record header(zv::vtc_header::kSize);
    ASSERT_EQ(zvGetHeaderOfVTCOfCurrentVMR(header.data()), 1);
    using namespace zv::vtc_header;
    EXPECT_EQ(header.int32(kVolumes), 5);
    EXPECT_EQ(header.int32(kXStart), 10);
    EXPECT_EQ(header.int32(kXEnd), 22);
    EXPECT_EQ(header.int32(kYStart), 20);
    EXPECT_EQ(header.int32(kYEnd), 29);
    EXPECT_EQ(header.int32(kZStart), 30);
    EXPECT_EQ(header.int32(kZEnd), 36);
    EXPECT_EQ(header.int32(kResolution), 3);
    EXPECT_EQ(header.int32(kDataType), kDataTypeInt16);
    EXPECT_EQ(header.int32(kLinkedProtocols), 1);
    // The two UTF-8 bytes of the accented letter become the single byte e9 in this field, unlike
    // the VMR path and the VOI names, which stay UTF-8.
    EXPECT_EQ(header.text(kLinkedProtocolName), "prot\xe9.prt");  // Latin-1
    EXPECT_TRUE(header.guardIntact());
}

// Samples are addressed as ((iz * dimY + iy) * dimX + ix) * volumes + t. The file is written
// here by hand in that order so that a host that reorders them is caught.
TEST_F(ZvFunctions, SampleLayoutIsVolumeFastestThenXYZ)
{
    // Each index gets its own decimal digit, so no two positions share a value and a swapped axis
    // shows at once. Values run from -1500 to 4 + 30 + 200 + 1000 - 1500 = -266, which fits 16
    // bits and also exercises the sign.
    auto value = [](int ix, int iy, int iz, int t) { return t + 10 * ix + 100 * iy + 1000 * iz - 1500; };
    for (int dataType : {standin::VtcFile::kInt16, standin::VtcFile::kFloat32}) {
        // SetUp runs once per test, not per loop pass, so the second data type needs its own
        // reset.
        Host::instance().reset();
        Host::instance().openVMR(writeVmr("a.vmr", 2, 2, 2));
        const standin::VtcFile shape = smallVtc(dataType);
        QByteArray bytes = standin::formatVtc(shape);
        // The marker is 6 bytes long with its two newlines, so the header is kept through the end
        // of the marker and the samples written by formatVtc are cut off.
        bytes.truncate(bytes.indexOf("\ndata\n") + 6);
        for (int iz = 0; iz < 2; ++iz)
            for (int iy = 0; iy < 3; ++iy)
                for (int ix = 0; ix < 4; ++ix)
                    for (int t = 0; t < 5; ++t) {
                        char sample[4];
                        if (dataType == standin::VtcFile::kInt16)
                            qToLittleEndian<qint16>(qint16(value(ix, iy, iz, t)), sample);
                        else
                            qToLittleEndian<float>(float(value(ix, iy, iz, t)) + 0.25f, sample);
                        bytes.append(sample, dataType == standin::VtcFile::kInt16 ? 2 : 4);
                    }
        ASSERT_EQ(zvLinkVTCToCurrentVMR(write("a.vtc", bytes).toUtf8(), 1), 1);
        const short* shorts = zvGetVTCIntDataOfCurrentVMR();
        const float* floats = zvGetVTCFloatDataOfCurrentVMR();
        // The cast gives both branches of the conditional the type const void*. Just the accessor
        // matching the file's data type may answer; the other has to be null.
        ASSERT_NE(dataType == standin::VtcFile::kInt16 ? static_cast<const void*>(shorts) : floats, nullptr);
        EXPECT_EQ(dataType == standin::VtcFile::kInt16 ? static_cast<const void*>(floats) : shorts, nullptr);
        for (int iz = 0; iz < 2; ++iz)
            for (int iy = 0; iy < 3; ++iy)
                for (int ix = 0; ix < 4; ++ix)
                    for (int t = 0; t < 5; ++t) {
                        // For the last sample this gives ((1 * 3 + 2) * 4 + 3) * 5 + 4 = 119, the
                        // end of the 120 samples.
                        const int at = ((iz * 3 + iy) * 4 + ix) * 5 + t;
                        if (shorts)
                            ASSERT_EQ(shorts[at], value(ix, iy, iz, t));
                        else
                            ASSERT_EQ(floats[at], float(value(ix, iy, iz, t)) + 0.25f);
                    }
    }
}

TEST_F(ZvFunctions, EachVmrKeepsItsOwnVtc)
{
    Host::instance().openVMR(writeVmr("a.vmr", 2, 2, 2));
    ASSERT_EQ(zvLinkVTCToCurrentVMR(write("a.vtc", standin::formatVtc(smallVtc(standin::VtcFile::kInt16))).toUtf8(), 1), 1);
    Host::instance().openVMR(writeVmr("b.vmr", 2, 2, 2));
    Record header(zv::vtc_header::kSize);
    EXPECT_EQ(zvGetHeaderOfVTCOfCurrentVMR(header.data()), 0);
    EXPECT_EQ(zvGetVTCIntDataOfCurrentVMR(), nullptr);
    ASSERT_EQ(zvLinkVTCToCurrentVMR(write("b.vtc", standin::formatVtc(smallVtc(standin::VtcFile::kFloat32))).toUtf8(), 1), 1);
    zvSetAsCurrentDocument(0);
    ASSERT_EQ(zvGetHeaderOfVTCOfCurrentVMR(header.data()), 1);
    // The header's code is compared with the file format's own constant, so the two numberings
    // have to agree.
    EXPECT_EQ(header.int32(zv::vtc_header::kDataType), standin::VtcFile::kInt16);
    zvSetAsCurrentDocument(1);
    ASSERT_EQ(zvGetHeaderOfVTCOfCurrentVMR(header.data()), 1);
    EXPECT_EQ(header.int32(zv::vtc_header::kDataType), standin::VtcFile::kFloat32);
    EXPECT_EQ(header.int32(zv::vtc_header::kLinkedProtocols), 0);
    EXPECT_EQ(header.text(zv::vtc_header::kLinkedProtocolName), "");
}

TEST_F(ZvFunctions, LinkingAVtcMakesItsProtocolCurrent)
{
    Host::instance().openVMR(writeVmr("a.vmr", 2, 2, 2));
    write("runs/linked.prt", protocolText());
    const QString linked = write("runs/linked.vtc", standin::formatVtc(smallVtc(standin::VtcFile::kInt16, "linked.prt")));
    const QString plain = write("runs/plain.vtc", standin::formatVtc(smallVtc(standin::VtcFile::kInt16)));
    const QString dangling = write("runs/dangling.vtc", standin::formatVtc(smallVtc(standin::VtcFile::kInt16, "gone.prt")));
    Record protocol(zv::protocol_record::kSize);
    EXPECT_EQ(zvGetProtocol(protocol.data()), 0);

    // The protocol is found next to the VTC, not in the working directory.
    ASSERT_EQ(zvLinkVTCToCurrentVMR(linked.toUtf8(), 1), 1);
    ASSERT_EQ(zvGetProtocol(protocol.data()), 1);
    EXPECT_EQ(protocol.text(zv::protocol_record::kName), "Two conditions");

    // A VTC without a protocol leaves the current protocol alone.
    ASSERT_EQ(zvLinkVTCToCurrentVMR(plain.toUtf8(), 1), 1);
    EXPECT_EQ(zvGetProtocol(protocol.data()), 1);

    const int logged = Host::instance().log().size();
    EXPECT_EQ(zvLinkVTCToCurrentVMR(dangling.toUtf8(), 1), 0);
    ASSERT_EQ(logSince(logged).size(), 1);
    EXPECT_TRUE(logSince(logged)[0].contains("gone.prt")) << logSince(logged)[0].toStdString();
    Record header(zv::vtc_header::kSize);
    // plain.vtc was linked successfully before this, so an answer of 0 means that the failed link
    // also dropped the earlier VTC.
    EXPECT_EQ(zvGetHeaderOfVTCOfCurrentVMR(header.data()), 0);
}

TEST_F(ZvFunctions, ProtocolAndConditionRecords)
{
    ASSERT_EQ(zvLoadProtocol(write("p.prt", protocolText()).toUtf8()), 1);
    Record protocol(zv::protocol_record::kSize);
    ASSERT_EQ(zvGetProtocol(protocol.data()), 1);
    EXPECT_EQ(protocol.int32(zv::protocol_record::kConditions), 2);
    EXPECT_EQ(protocol.text(zv::protocol_record::kName), "Two conditions");
    EXPECT_EQ(protocol.int32(zv::protocol_record::kTimingMode), 1);
    EXPECT_TRUE(protocol.guardIntact());

    using namespace zv::condition_record;
    Record condition(kSize);
    ASSERT_EQ(zvGetProtocolCondition(0, condition.data()), 1);
    EXPECT_EQ(condition.text(kName), "Cue");
    ASSERT_EQ(condition.int32(kIntervals), 2);
    const auto* starts = static_cast<const std::int32_t*>(condition.pointer(kStarts));
    const auto* ends = static_cast<const std::int32_t*>(condition.pointer(kEnds));
    ASSERT_TRUE(starts && ends);
    // Starts and ends are parallel arrays: interval i runs from starts[i] to ends[i].
    EXPECT_EQ((std::vector<int>{starts[0], ends[0], starts[1], ends[1]}), (std::vector<int>{5, 5, 10, 20}));
    EXPECT_TRUE(condition.guardIntact());

    ASSERT_EQ(zvGetProtocolCondition(1, condition.data()), 1);
    EXPECT_EQ(condition.text(kName), "Nothing");
    EXPECT_EQ(condition.int32(kIntervals), 0);

    // Conditions 0 and 1 exist, so 2 is the first index past the end. Each round fills the record
    // with real data first; otherwise the zeros and nulls could be left from the previous round
    // instead of coming from the failure.
    for (int bad : {-1, 2, 99}) {
        ASSERT_EQ(zvGetProtocolCondition(0, condition.data()), 1);
        EXPECT_EQ(zvGetProtocolCondition(bad, condition.data()), 0) << bad;
        EXPECT_EQ(condition.int32(kIntervals), 0) << bad;
        EXPECT_EQ(condition.pointer(kStarts), nullptr) << bad;
        EXPECT_EQ(condition.pointer(kEnds), nullptr) << bad;
        EXPECT_EQ(condition.text(kName), "") << bad;
    }
}

TEST_F(ZvFunctions, VoiRecordsAndVoxelLists)
{
    ASSERT_EQ(zvLoadVOIs(write("a.voi", voiText()).toUtf8()), 1);
    Record vois(zv::vois_record::kSize);
    ASSERT_EQ(zvGetVOIs(vois.data()), 1);
    EXPECT_EQ(vois.int32(zv::vois_record::kCount), 3);
    EXPECT_EQ(vois.int32(zv::vois_record::kReferenceSpace), 3);
    EXPECT_EQ(vois.float32(zv::vois_record::kVoxelSize1), 1.0f);
    EXPECT_EQ(vois.float32(zv::vois_record::kVoxelSize2), 1.0f);
    EXPECT_EQ(vois.float32(zv::vois_record::kVoxelSize3), 1.5f);
    EXPECT_TRUE(vois.guardIntact());

    Record voi(zv::voi_record::kSize);
    const int* voxels = zvGetVOI(0, voi.data());
    ASSERT_NE(voxels, nullptr);
    EXPECT_EQ(voi.int32(zv::voi_record::kVoxels), 2);
    EXPECT_EQ(voi.text(zv::voi_record::kName), "Left \xc3\xa9toile");  // UTF-8
    // Two voxels of three coordinates each make six ints, in file order and with negative values
    // kept.
    EXPECT_EQ((std::vector<int>{voxels, voxels + 6}), (std::vector<int>{130, 100, 90, -4, 0, 7}));
    EXPECT_EQ(zvGetVOI(0, voi.data()), voxels);  // stable until the next load
    EXPECT_TRUE(voi.guardIntact());

    // An empty VOI still answers with a (valid, empty) list.
    EXPECT_NE(zvGetVOI(1, voi.data()), nullptr);
    EXPECT_EQ(voi.int32(zv::voi_record::kVoxels), 0);
    EXPECT_EQ(voi.text(zv::voi_record::kName), "Empty one");

    for (int bad : {-1, 3})
        EXPECT_EQ(zvGetVOI(bad, voi.data()), nullptr) << bad;
}

// A failed load unloads what was there, so a stale file is never read in its place.
TEST_F(ZvFunctions, FailedLoadsLogTheReasonAndUnload)
{
    // Good files of all three kinds go in first; without them the empty answers at the end would
    // prove nothing about unloading.
    Host::instance().openVMR(writeVmr("a.vmr", 2, 2, 2));
    ASSERT_EQ(zvLoadVOIs(write("good.voi", voiText()).toUtf8()), 1);
    ASSERT_EQ(zvLoadProtocol(write("good.prt", protocolText()).toUtf8()), 1);
    ASSERT_EQ(zvLinkVTCToCurrentVMR(write("good.vtc", standin::formatVtc(smallVtc(2))).toUtf8(), 1), 1);

    const QString badVoi = write("bad.voi", "STANDIN-VOI 1\nspace 1\n");
    const QString badPrt = write("bad.prt", "STANDIN-PRT 1\nname x\ntiming 7\nconditions 0\n");
    const QString badVtc = write("bad.vtc", "STANDIN-VTC 1\nvolumes 1\n");
    const int logged = Host::instance().log().size();
    EXPECT_EQ(zvLoadVOIs(badVoi.toUtf8()), 0);
    EXPECT_EQ(zvLoadProtocol(badPrt.toUtf8()), 0);
    EXPECT_EQ(zvLinkVTCToCurrentVMR(badVtc.toUtf8(), 1), 0);
    EXPECT_EQ(zvLoadVOIs(nullptr), 0);
    const QStringList lines = logSince(logged);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("Host> zvLoadVOIs: " + badVoi)) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(badPrt)) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(badVtc)) << lines[2].toStdString();

    Record big(zv::vtc_header::kSize);
    EXPECT_EQ(zvGetVOIs(big.data()), 0);
    EXPECT_EQ(zvGetVOI(0, big.data()), nullptr);
    EXPECT_EQ(zvGetProtocol(big.data()), 0);
    EXPECT_EQ(zvGetHeaderOfVTCOfCurrentVMR(big.data()), 0);
    EXPECT_EQ(zvGetVTCFloatDataOfCurrentVMR(), nullptr);
}

TEST_F(ZvFunctions, CallsWithoutACurrentVmrFail)
{
    EXPECT_EQ(zvLinkVTCToCurrentVMR(write("a.vtc", standin::formatVtc(smallVtc(1))).toUtf8(), 1), 0);
    EXPECT_TRUE(Host::instance().log().last().contains("no VMR document is current"));
    Record header(zv::vtc_header::kSize);
    EXPECT_EQ(zvGetHeaderOfVTCOfCurrentVMR(header.data()), 0);
    EXPECT_EQ(zvGetVTCIntDataOfCurrentVMR(), nullptr);
}

// Turns a table row into a name and a function pointer, with null for rows of kind Called. The
// enum and constants below give the kind column a value, and need to be declared only before the
// macro is expanded.
#define ZV_UNCALLED_ENTRY(kind, name, ret, params) {#name, kind == Called ? nullptr : reinterpret_cast<int (*)()>(&name)},
enum Kind { Called, Uncalled };
constexpr Kind CALLED = Called;
constexpr Kind UNCALLED = Uncalled;

TEST_F(ZvFunctions, FunctionsTheStandInLeavesOutAnswerZeroAndLog)
{
    const std::pair<const char*, int (*)()> functions[] = {ZV_FUNCTIONS(ZV_UNCALLED_ENTRY)};
    int uncalled = 0;
    for (const auto& [name, function] : functions) {
        if (!function)
            continue;
        ++uncalled;
        const int logged = Host::instance().log().size();
        EXPECT_EQ(function(), 0) << name;
        ASSERT_EQ(logSince(logged).size(), 1) << name;
        EXPECT_EQ(logSince(logged)[0], QString("Host> %1: not provided by the stand-in host").arg(name));
    }
    // 21 is the number of rows of kind Called. Adding a Called row or changing a row's kind alters
    // the difference and has to be matched here, while adding an Uncalled row raises both sides
    // alike.
    EXPECT_EQ(uncalled, ZV_FUNCTION_COUNT - 21);
}

// This test executable links the core with its exports enabled, as the host does.
TEST(ZvExports, AllFunctionsAreExportedFromTheExecutable)
{
    // A null file name yields a handle for the running program and the libraries loaded with it.
    // dlsym sees only dynamic symbols, so a function that is linked in but not exported would come
    // back null.
    void* self = dlopen(nullptr, RTLD_LAZY);
    ASSERT_NE(self, nullptr);
#define ZV_NAME(kind, name, ret, params) #name,
    const char* names[] = {ZV_FUNCTIONS(ZV_NAME)};
#undef ZV_NAME
    ASSERT_EQ(std::size(names), std::size_t(ZV_FUNCTION_COUNT));
    for (const char* name : names)
        EXPECT_NE(dlsym(self, name), nullptr) << name;
}

}  // namespace
