// The host's file readers: round trips of what the writers produce, and a table of malformed
// files that each must be refused with a reason, never read past their end.

#include "host_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <vector>

using namespace standin;

namespace {

using Parser = std::function<bool(const QByteArray&, QString*)>;
using Reader = std::function<bool(const QString&, QString*)>;

// These wrappers give the four parsers one signature, so that a table row can point at its parser.
// The parsed file is dropped on return; what remains is the result and the message.
const Parser parseAsVmr = [](const QByteArray& b, QString* e) { VmrFile f; return parseVmr(b, &f, e); };
const Parser parseAsVtc = [](const QByteArray& b, QString* e) { VtcFile f; return parseVtc(b, &f, e); };
const Parser parseAsVois = [](const QByteArray& b, QString* e) { VoiFile f; return parseVois(b, &f, e); };
const Parser parseAsProtocol = [](const QByteArray& b, QString* e) { ProtocolFile f; return parseProtocol(b, &f, e); };

// A file's bytes and the whole message its reader refuses them with.
struct Refusal {
    const char* name;
    const Parser* parser;
    QByteArray bytes;
    QString error;
};

// Compares the whole message, line number included, so a change of wording in a reader shows here.
// A row that fails does not stop the ones after it.
void expectEachRefused(const std::vector<Refusal>& refusals)
{
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        QString error;
        EXPECT_FALSE((*refusal.parser)(refusal.bytes, &error));
        EXPECT_EQ(error.toStdString(), refusal.error.toStdString());
    }
}

const QString kMacText = "classic Mac line ends (CR alone) are not accepted; lines must end in LF or CR LF";
const QString kMacBinary =
    "classic Mac line ends (CR alone) are not accepted in a binary file; lines must end in LF alone";

// Joins the pieces directly, so the last of the lines must end in its own LF, or "data" would
// merge with it.
QByteArray vtcHeader(const QByteArray& lines)
{
    return "STANDIN-VTC 1\n" + lines + "data\n";
}

const QByteArray kGoodVtcKeys = "volumes 2\nx 0 6\ny 0 3\nz 0 3\nresolution 3\ntype int16\n";

const QByteArray kGoodVoi = "STANDIN-VOI 1\nspace 1\nvoxel-size 1 1 1\nvois 2\n"
                            "voi 2 First\n1 2 3\n4 5 6\nvoi 0 Second\n";
const QByteArray kGoodPrt = "STANDIN-PRT 1\nname Blocks\ntiming 0\nconditions 2\n"
                            "condition 2 Rest\n1 10\n21 30\ncondition 1 Task\n11 20\n";

// 3 * 2 * 2 = 12 voxels with values from 250 down to 239. They all differ, so a shifted or
// reordered copy shows, and they lie above 127, so a sign mistake would too.
VmrFile smallVmr()
{
    VmrFile vmr;
    vmr.dimX = 3, vmr.dimY = 2, vmr.dimZ = 2;
    for (int i = 0; i < 12; ++i)
        vmr.voxels.push_back(std::uint8_t(250 - i));
    return vmr;
}

// Fills just the sample vector that belongs to dataType. The other stays empty, and the round trip
// checks that it comes back empty.
VtcFile smallVtc(int dataType)
{
    VtcFile vtc;
    vtc.volumes = 3;
    vtc.xStart = 10, vtc.xEnd = 16;
    vtc.yStart = 20, vtc.yEnd = 24;  // rounded down to one row
    vtc.zStart = 30, vtc.zEnd = 32;
    vtc.resolution = 2;
    vtc.dataType = dataType;
    vtc.linkedProtocol = QString::fromUtf8("run \xc3\xa9.prt");
    // The box holds (16 - 10) / 2 = 3 by (24 - 20) / 2 = 2 by (32 - 30) / 2 = 1 voxels, and 3
    // volumes make 18 samples.
    for (int i = 0; i < 3 * 2 * 1 * 3; ++i) {
        // Odd int16 samples are large and negative, even ones small: i = 17 gives -17000, still
        // inside the int16 range, and i = 16 gives 16. Sign and both bytes of a sample thus
        // matter.
        if (dataType == VtcFile::kInt16)
            vtc.int16Samples.push_back(std::int16_t(i % 2 ? -i * 1000 : i));
        else
            vtc.floatSamples.push_back(float(i) * -0.5f);
    }
    return vtc;
}

TEST(HostFiles, WrittenFilesReadBackUnchanged)
{
    QString error;
    const VmrFile vmr = smallVmr();
    VmrFile vmrBack;
    ASSERT_TRUE(parseVmr(formatVmr(vmr), &vmrBack, &error)) << error.toStdString();
    EXPECT_EQ(std::tie(vmrBack.dimX, vmrBack.dimY, vmrBack.dimZ), std::tie(vmr.dimX, vmr.dimY, vmr.dimZ));
    EXPECT_EQ(vmrBack.voxels, vmr.voxels);

    for (int dataType : {VtcFile::kInt16, VtcFile::kFloat32}) {
        const VtcFile vtc = smallVtc(dataType);
        VtcFile back;
        ASSERT_TRUE(parseVtc(formatVtc(vtc), &back, &error)) << error.toStdString();
        EXPECT_EQ(std::tie(back.volumes, back.xStart, back.xEnd, back.yStart, back.yEnd, back.zStart, back.zEnd,
                           back.resolution, back.dataType),
                  std::tie(vtc.volumes, vtc.xStart, vtc.xEnd, vtc.yStart, vtc.yEnd, vtc.zStart, vtc.zEnd,
                           vtc.resolution, vtc.dataType));
        EXPECT_EQ(back.dimY(), 2);
        EXPECT_EQ(back.linkedProtocol, vtc.linkedProtocol);
        EXPECT_EQ(back.int16Samples, vtc.int16Samples);
        EXPECT_EQ(back.floatSamples, vtc.floatSamples);
    }

    VoiFile vois;
    vois.referenceSpace = 4;
    vois.voxelSize[2] = 0.1f;  // a value with no short decimal form
    // Two spaces in a row must survive in the name. A voxel is three coordinates, so six numbers
    // are two voxels; 65536 is accepted here, while 70000 is refused in the table of malformed
    // files. A VOI with no voxels must keep its place in the list.
    vois.vois = {{QString::fromUtf8("\xc3\xa9 with  spaces"), {-65536, 0, 65536, 1, 2, 3}}, {"empty", {}}};
    VoiFile voisBack;
    ASSERT_TRUE(parseVois(formatVois(vois), &voisBack, &error)) << error.toStdString();
    EXPECT_EQ(voisBack.referenceSpace, 4);
    // The comparison is exact, so the writer must print enough digits to give back the same float.
    EXPECT_EQ(voisBack.voxelSize[2], 0.1f);
    ASSERT_EQ(voisBack.vois.size(), 2u);
    EXPECT_EQ(voisBack.vois[0].name, vois.vois[0].name);
    EXPECT_EQ(voisBack.vois[0].voxels, vois.vois[0].voxels);
    EXPECT_EQ(voisBack.vois[1].voxelCount(), 0);

    ProtocolFile protocol;
    protocol.name = QString::fromUtf8("Caf\xc3\xa9 blocks");
    protocol.timingMode = 1;
    // Starts and ends run in parallel: "Cue" has the intervals 5 to 5 and 10 to 20. One that
    // starts and ends on the same volume is valid, as is a condition without intervals.
    protocol.conditions = {{"Cue", {5, 10}, {5, 20}}, {"None", {}, {}}};
    ProtocolFile protocolBack;
    ASSERT_TRUE(parseProtocol(formatProtocol(protocol), &protocolBack, &error)) << error.toStdString();
    EXPECT_EQ(protocolBack.name, protocol.name);
    EXPECT_EQ(protocolBack.timingMode, 1);
    ASSERT_EQ(protocolBack.conditions.size(), 2u);
    EXPECT_EQ(protocolBack.conditions[0].starts, protocol.conditions[0].starts);
    EXPECT_EQ(protocolBack.conditions[0].ends, protocol.conditions[0].ends);
}

TEST(HostFiles, CommentsBlankLinesAndCarriageReturnsAreAllowed)
{
    QString error;
    VoiFile vois;
    ASSERT_TRUE(parseVois("STANDIN-VOI 1\r\n# made by hand\r\n\r\n \t\nspace 1\r\nvoxel-size 1 1 1\r\nvois 1\r\n"
                          "voi 1 A\r\n  1   2 3 \r\n",
                          &vois, &error))
        << error.toStdString();
    EXPECT_EQ(vois.vois[0].voxels, (std::vector<std::int32_t>{1, 2, 3}));
}

// A file saved with Windows line ends has the right first line followed by a carriage return.
// The text formats read it as they always did; the binary ones, whose data such a conversion
// would have damaged, refuse it and give the line ends as the reason.
TEST(HostFiles, WindowsLineEndsAreReadInTextFilesAndRefusedAsSuchInBinaryOnes)
{
    const QByteArray vmrHeader = "STANDIN-VMR 1\ndims 1 2 2\ndata\n";
    // The payloads are made of the very bytes under test: the VMR's four voxels are CRs and the
    // VTC's eight bytes LFs. They must pass as data, since line ends matter in the header alone.
    const struct {
        const char* file;
        Reader read;
        QByteArray header;  // its line ends are made CR LF
        QByteArray payload;
        bool binary;
    } cases[] = {
        {"a.vmr", [](const QString& p, QString* e) { VmrFile f; return readVmr(p, &f, e); }, vmrHeader,
         QByteArray(4, '\r'), true},
        {"a.vtc", [](const QString& p, QString* e) { VtcFile f; return readVtc(p, &f, e); }, vtcHeader(kGoodVtcKeys),
         QByteArray(2 * 2 * 2, '\n'), true},
        {"a.voi", [](const QString& p, QString* e) { VoiFile f; return readVois(p, &f, e); }, kGoodVoi, {}, false},
        {"a.prt", [](const QString& p, QString* e) { ProtocolFile f; return readProtocol(p, &f, e); }, kGoodPrt, {},
         false},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(c.file);
        QString error;
        // First with LF ends, where each file must be read. The second pass changes the header's
        // line ends alone, so a refusal can have no other cause.
        ASSERT_TRUE(writeFile(path, c.header + c.payload, &error));
        EXPECT_TRUE(c.read(path, &error)) << error.toStdString();

        // Copies the header, since replace() works in place. The payload is added after the
        // replacement and keeps its size; otherwise the VTC's LF bytes would double and the file
        // could be refused for its length.
        ASSERT_TRUE(writeFile(path, QByteArray(c.header).replace("\n", "\r\n") + c.payload, &error));
        error.clear();
        EXPECT_EQ(c.read(path, &error), !c.binary) << error.toStdString();
        // The read functions put the path before the message, unlike the parse functions, which
        // are given no file name.
        if (c.binary)
            EXPECT_EQ(error.toStdString(), (path + ": line 1: Windows line ends (CR LF) are not accepted in a binary "
                                                   "file; lines must end in LF alone")
                                               .toStdString());
    }
}

// Line ends that a reader refuses are named as such, with the line they end: never taken for a
// file cut short, for one of another kind, or for a header without its "data" line.
TEST(HostFiles, RefusedLineEndsAreNamed)
{
    const QByteArray vmr = "STANDIN-VMR 1\ndims 1 2 2\ndata\n" + QByteArray(4, '\x01');
    const QByteArray vtc = vtcHeader(kGoodVtcKeys) + QByteArray(8, '\0');
    // The argument is a copy that replace() changes in place. The data bytes in these files are
    // 0x01 or 0x00, so no LF among them is altered by mistake.
    const auto crAlone = [](QByteArray text) { return text.replace('\n', '\r'); };
    // Swaps the last byte, the final LF, for a CR. The lines before keep their LF, so the reader
    // must name the last line: 8 in kGoodVoi, 9 in kGoodPrt.
    const auto lastLineEndsInCr = [](const QByteArray& text) { return text.chopped(1) + '\r'; };
    // The LF in front of "data" makes the pattern match a whole line. Only that line changes, so
    // the message must give its number, 3 in the VMR and 8 in the VTC.
    const auto dataLineInCrLf = [](QByteArray file) { return file.replace("\ndata\n", "\ndata\r\n"); };
    const QString windowsBinary =
        "Windows line ends (CR LF) are not accepted in a binary file; lines must end in LF alone";
    expectEachRefused({
        {"VOI with CR line ends", &parseAsVois, crAlone(kGoodVoi), "line 1: " + kMacText},
        {"PRT with CR line ends", &parseAsProtocol, crAlone(kGoodPrt), "line 1: " + kMacText},
        {"VOI whose last line ends in CR", &parseAsVois, lastLineEndsInCr(kGoodVoi), "line 8: " + kMacText},
        {"PRT whose last line ends in CR", &parseAsProtocol, lastLineEndsInCr(kGoodPrt), "line 9: " + kMacText},
        {"VMR with CR line ends", &parseAsVmr, crAlone(vmr), "line 1: " + kMacBinary},
        {"VTC with CR line ends", &parseAsVtc, crAlone(vtc), "line 1: " + kMacBinary},
        {"VMR whose data line ends in CR LF", &parseAsVmr, dataLineInCrLf(vmr), "line 3: " + windowsBinary},
        {"VTC whose data line ends in CR LF", &parseAsVtc, dataLineInCrLf(vtc), "line 8: " + windowsBinary},
    });
}

// What an editor or a conversion leaves in a file is named, with its line: a byte-order mark
// before the magic line, a carriage return alone among LF line ends (never read as part of a
// value), and a VOI name that is neither UTF-8 nor printable Latin-1 or that would not fit its
// record once written as UTF-8.
TEST(HostFiles, StrayBytesAreNamed)
{
    const QByteArray vmr = "STANDIN-VMR 1\ndims 1 2 2\ndata\n" + QByteArray(4, '\x01');
    const QByteArray vtc = vtcHeader(kGoodVtcKeys) + QByteArray(8, '\0');
    const QByteArray byteOrderMark = "\xEF\xBB\xBF";
    const auto crOnlyButTheLast = [](QByteArray text) { return text.replace('\n', '\r').chopped(1) + '\n'; };
    const auto bomError = [](const char* magic) {
        return QStringLiteral("line 1: a UTF-8 byte-order mark (EF BB BF) is not accepted; the file must begin "
                              "with \"%1\"")
            .arg(QLatin1String(magic));
    };
    // Rows with a CR inside a name show that the text after it is not dropped as a comment, even
    // where it starts with '#'. Bytes 0x93 and 0x94 are not valid UTF-8 here, so that name falls
    // back to Latin-1, where they are control characters. In the last row 130 bytes of 0xE9 fall
    // back too; at two UTF-8 bytes each they make 260, one over the limit of 259.
    expectEachRefused({
        {"VMR after a byte-order mark", &parseAsVmr, byteOrderMark + vmr, bomError("STANDIN-VMR 1")},
        {"VTC after a byte-order mark", &parseAsVtc, byteOrderMark + vtc, bomError("STANDIN-VTC 1")},
        {"VOI after a byte-order mark", &parseAsVois, byteOrderMark + kGoodVoi, bomError("STANDIN-VOI 1")},
        {"PRT after a byte-order mark", &parseAsProtocol, byteOrderMark + kGoodPrt, bomError("STANDIN-PRT 1")},
        {"VOI name followed by a CR and a comment", &parseAsVois,
         "STANDIN-VOI 1\nspace 1\nvoxel-size 1 1 1\nvois 1\nvoi 1 Right\r# old name: Left\n1 2 3\n",
         "line 5: " + kMacText},
        {"PRT condition name followed by a CR and a comment", &parseAsProtocol,
         QByteArray(kGoodPrt).replace("Task", "Task\r# was Cue"), "line 8: " + kMacText},
        {"VOI with CR line ends but an LF at the end", &parseAsVois, crOnlyButTheLast(kGoodVoi), "line 1: " + kMacText},
        {"PRT with CR line ends but an LF at the end", &parseAsProtocol, crOnlyButTheLast(kGoodPrt),
         "line 1: " + kMacText},
        {"VMR whose dims line ends in CR", &parseAsVmr, QByteArray(vmr).replace("dims 1 2 2\n", "dims 1 2 2\r"),
         "line 2: " + kMacBinary},
        {"VTC whose volumes line ends in CR", &parseAsVtc, QByteArray(vtc).replace("volumes 2\n", "volumes 2\r"),
         "line 2: " + kMacBinary},
        {"VMR whose data line ends in CR", &parseAsVmr, QByteArray(vmr).replace("\ndata\n", "\ndata\r"),
         "line 3: " + kMacBinary},
        {"VTC whose data line ends in CR", &parseAsVtc, QByteArray(vtc).replace("\ndata\n", "\ndata\r"),
         "line 8: " + kMacBinary},
        {"VOI name in Windows quotes", &parseAsVois, QByteArray(kGoodVoi).replace("Second", "\x93Second\x94"),
         "line 8: the name holds the byte 0x93, a control character in Latin-1, not a printable one"},
        {"VOI name of 130 Latin-1 bytes, 260 in UTF-8", &parseAsVois,
         QByteArray(kGoodVoi).replace("Second", QByteArray(130, '\xe9')), "line 8: the name is longer than 259 bytes"},
    });
}

// After the "data" line every byte is data: carriage returns there end no line, even where the
// bytes spell another "data" line.
TEST(HostFiles, CarriageReturnsInBinaryDataAreData)
{
    // Eight bytes: CR, LF, "data", CR, CR. They fill both the 2 x 2 x 2 voxels of the VMR and the
    // four int16 samples of the VTC, so a reader that went on to the later "data" line would come
    // out with too few.
    const QByteArray payload = "\r\ndata\r\r";
    QString error;
    VmrFile vmr;
    ASSERT_TRUE(parseVmr("STANDIN-VMR 1\ndims 2 2 2\ndata\n" + payload, &vmr, &error)) << error.toStdString();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(vmr.voxels.data()), int(vmr.voxels.size())), payload);
    VtcFile vtc;
    ASSERT_TRUE(parseVtc(vtcHeader(kGoodVtcKeys) + payload, &vtc, &error)) << error.toStdString();
    // Samples are little-endian: the first pair, 0x0d then 0x0a, reads as 0x0a0d, and "da", 0x64
    // then 0x61, as 0x6164.
    EXPECT_EQ(vtc.int16Samples, (std::vector<std::int16_t>{0x0a0d, 0x6164, 0x6174, 0x0d0d}));
}

// A VOI name is UTF-8 when its bytes are valid UTF-8; otherwise the whole name is read as the
// names of a PRT file are, one Latin-1 character per byte, never with replacement characters.
TEST(HostFiles, VoiNamesAreUtf8OrElseLatin1)
{
    // 129 characters at two bytes plus one 'x' reach the limit exactly: 258 + 1 = 259. With a
    // 130th é in place of the x, the name is refused in StrayBytesAreNamed.
    const QByteArray longestLatin1 = QByteArray(129, '\xe9') + 'x';  // 259 bytes in UTF-8
    QString error;
    VoiFile vois;
    ASSERT_TRUE(parseVois("STANDIN-VOI 1\nspace 1\nvoxel-size 1 1 1\nvois 4\nvoi 0 R\xe9gion\n"
                          "voi 0 \xc3\xa9t\xc3\xa9\nvoi 0 caf\xc3\xa9 \xe9\nvoi 0 "
                              + longestLatin1 + "\n",
                          &vois, &error))
        << error.toStdString();
    ASSERT_EQ(vois.vois.size(), 4u);
    EXPECT_EQ(vois.vois[0].name, QString::fromUtf8("R\xc3\xa9gion"));
    EXPECT_EQ(vois.vois[1].name, QString::fromUtf8("\xc3\xa9t\xc3\xa9"));
    // This name holds a valid UTF-8 é but ends in a lone 0xE9. One invalid byte makes the whole
    // name Latin-1, so the first é comes out as two characters, "Ã©", and the last as one.
    EXPECT_EQ(vois.vois[2].name, QString::fromUtf8("caf\xc3\x83\xc2\xa9 \xc3\xa9"));
    EXPECT_EQ(vois.vois[3].name, QString(129, QChar(0xe9)) + 'x');
}

// Protocol names, and the linked protocol's file name in a VTC, are Latin-1: each byte one
// character, whatever UTF-8 would make of it.
TEST(HostFiles, ProtocolNamesAreLatin1Bytes)
{
    QString error;
    ProtocolFile protocol;
    // The literal is split after \xab because the b of "blocks" is a hex digit and would be read
    // as part of the escape. The condition name also holds a tab and 0xFF, both accepted, while a
    // vertical tab is refused among the malformed files.
    ASSERT_TRUE(parseProtocol("STANDIN-PRT 1\nname Caf\xe9 \xab" "blocks\xbb\ntiming 0\nconditions 1\n"
                              "condition 1 \xc3\xa9t\xe9\t\xff\n1 10\n",
                              &protocol, &error))
        << error.toStdString();
    EXPECT_EQ(protocol.name, QString::fromUtf8("Caf\xc3\xa9 \xc2\xab" "blocks\xc2\xbb"));
    ASSERT_EQ(protocol.conditions.size(), 1u);
    // A name saved as UTF-8 reads byte by byte: "é" becomes "Ã©".
    EXPECT_EQ(protocol.conditions[0].name, QString::fromUtf8("\xc3\x83\xc2\xa9t\xc3\xa9\t\xc3\xbf"));

    VtcFile vtc;
    ASSERT_TRUE(parseVtc(vtcHeader(kGoodVtcKeys + "protocol r\xe9sum\xe9.prt\n") + QByteArray(2 * 2 * 2, '\0'), &vtc,
                         &error))
        << error.toStdString();
    EXPECT_EQ(vtc.linkedProtocol, QString::fromUtf8("r\xc3\xa9sum\xc3\xa9.prt"));

    // The longest names count bytes, which are characters.
    const QByteArray longest(302, '\xe9');
    ASSERT_TRUE(parseProtocol("STANDIN-PRT 1\nname " + longest + "\ntiming 0\nconditions 0\n", &protocol, &error))
        << error.toStdString();
    EXPECT_EQ(protocol.name, QString(302, QChar(0xe9)));
    EXPECT_EQ(formatProtocol(protocol).split('\n').value(1), "name " + longest);
    // One byte more, 303, is refused, which fixes the limit from both sides.
    EXPECT_FALSE(parseProtocol("STANDIN-PRT 1\nname " + longest + "x\ntiming 0\nconditions 0\n", &protocol, &error));
    EXPECT_TRUE(error.contains("longer than 302 bytes")) << error.toStdString();
}

// Looser than Refusal: the error has to contain the reason, not equal it, so the wording around it
// may change.
struct Malformed {
    const char* name;
    const Parser* parser;
    QByteArray bytes;
    const char* reason;  // a part of the error
};

// Many rows take a good file and replace one piece of it, so the refusal can be put down to that
// piece. A replacement whose pattern no longer occurs leaves the good file, which parses, and the
// row then fails instead of passing unnoticed.
TEST(HostFiles, MalformedFilesAreRefusedWithAReason)
{
    const QByteArray payload4(4, '\x01');
    // The largest VTC box needs 100000 * 1024 * 1024 * 1024 * 4 bytes, a multiple of 2^32: in
    // 32-bit arithmetic it would come to 0 and match the missing data. The interval count
    // 4294967297 is 2^32 + 1, which cut to 32 bits would be 1, the true count. The 5000 '#' push
    // "data" beyond the part searched for the header, so it counts as absent. The name with a NUL
    // needs an explicit length, as QByteArray otherwise stops at the NUL.
    const Malformed cases[] = {
        // VMR
        {"empty VMR", &parseAsVmr, "", "first line"},
        {"VMR bad magic", &parseAsVmr, "STANDIN-VTC 1\ndims 1 1 1\ndata\n\x01", "first line"},
        {"VMR without data line", &parseAsVmr, "STANDIN-VMR 1\ndims 1 1 1\n", "no \"data\" line"},
        {"VMR truncated", &parseAsVmr, "STANDIN-VMR 1\ndims 2 2 2\ndata\n" + payload4, "truncated"},
        {"VMR oversized", &parseAsVmr, "STANDIN-VMR 1\ndims 1 2 2\ndata\n" + payload4 + "x", "follow"},
        {"VMR negative dimension", &parseAsVmr, "STANDIN-VMR 1\ndims 2 -2 1\ndata\n" + payload4, "from 1 to 512"},
        {"VMR zero dimension", &parseAsVmr, "STANDIN-VMR 1\ndims 0 2 2\ndata\n", "from 1 to 512"},
        {"VMR absurd dimension", &parseAsVmr, "STANDIN-VMR 1\ndims 99999999999 1 1\ndata\n", "from 1 to 512"},
        {"VMR largest dimensions, no data", &parseAsVmr, "STANDIN-VMR 1\ndims 512 512 512\ndata\n", "truncated"},
        {"VMR two dimensions", &parseAsVmr, "STANDIN-VMR 1\ndims 2 2\ndata\n" + payload4, "takes 3"},
        {"VMR text dimension", &parseAsVmr, "STANDIN-VMR 1\ndims 2 2 x\ndata\n" + payload4, "integer"},
        {"VMR repeated key", &parseAsVmr, "STANDIN-VMR 1\ndims 1 2 2\ndims 1 2 2\ndata\n" + payload4, "twice"},
        {"VMR unknown key", &parseAsVmr, "STANDIN-VMR 1\ndims 1 2 2\ncolour red\ndata\n" + payload4, "unknown key"},
        {"VMR missing dims", &parseAsVmr, "STANDIN-VMR 1\ndata\n", "lacks 'dims'"},
        {"VMR header too long", &parseAsVmr, "STANDIN-VMR 1\n" + QByteArray(5000, '#') + "\ndims 1 1 1\ndata\n\x01",
         "no \"data\" line"},
        // VTC
        {"VTC bad magic", &parseAsVtc, "STANDIN-VTC 2\n" + kGoodVtcKeys + "data\n", "first line"},
        {"VTC truncated", &parseAsVtc, vtcHeader(kGoodVtcKeys) + QByteArray(7, '\0'), "truncated"},
        {"VTC oversized", &parseAsVtc, vtcHeader(kGoodVtcKeys) + QByteArray(10, '\0'), "follow"},
        {"VTC absurd volumes", &parseAsVtc, vtcHeader("volumes 2147483647\nx 0 6\ny 0 3\nz 0 3\nresolution 3\ntype int16\n"),
         "from 1 to 100000"},
        {"VTC largest box, no data", &parseAsVtc,
         vtcHeader("volumes 100000\nx 0 1024\ny 0 1024\nz 0 1024\nresolution 1\ntype float32\n"), "truncated"},
        {"VTC zero volumes", &parseAsVtc, vtcHeader("volumes 0\nx 0 6\ny 0 3\nz 0 3\nresolution 3\ntype int16\n"),
         "from 1"},
        {"VTC negative start", &parseAsVtc, vtcHeader("volumes 2\nx -3 6\ny 0 3\nz 0 3\nresolution 3\ntype int16\n"),
         "from 0 to 1024"},
        {"VTC end before start", &parseAsVtc, vtcHeader("volumes 2\nx 6 0\ny 0 3\nz 0 3\nresolution 3\ntype int16\n"),
         "holds no voxel"},
        {"VTC box smaller than a voxel", &parseAsVtc,
         vtcHeader("volumes 2\nx 0 6\ny 0 2\nz 0 3\nresolution 3\ntype int16\n"), "holds no voxel"},
        {"VTC zero resolution", &parseAsVtc, vtcHeader("volumes 2\nx 0 6\ny 0 3\nz 0 3\nresolution 0\ntype int16\n"),
         "from 1 to 64"},
        {"VTC unknown type", &parseAsVtc, vtcHeader("volumes 2\nx 0 6\ny 0 3\nz 0 3\nresolution 3\ntype int8\n"),
         "int16 or float32"},
        {"VTC missing type", &parseAsVtc, vtcHeader("volumes 2\nx 0 6\ny 0 3\nz 0 3\nresolution 3\n"), "lacks 'type'"},
        {"VTC protocol name with a control byte", &parseAsVtc, vtcHeader(kGoodVtcKeys + "protocol \xe2\x82\xac.prt\n"),
         "line 8: the name holds the byte 0x82, a control character in Latin-1"},
        {"VTC protocol name too long", &parseAsVtc, vtcHeader(kGoodVtcKeys + "protocol " + QByteArray(600, 'p') + "\n"),
         "longer than"},
        {"VTC empty protocol name", &parseAsVtc, vtcHeader(kGoodVtcKeys + "protocol \n"), "name is missing"},
        // VOI
        {"VOI bad magic", &parseAsVois, "STANDIN-PRT 1\n", "first line"},
        {"VOI missing line feed", &parseAsVois, kGoodVoi.chopped(1), "line feed"},
        {"VOI NUL byte", &parseAsVois, QByteArray(kGoodVoi).replace("First", QByteArray("Fi\0st", 5)), "NUL"},
        {"VOI absurd count", &parseAsVois, "STANDIN-VOI 1\nspace 1\nvoxel-size 1 1 1\nvois 2000000000\nvoi 0 A\n",
         "only 1 line"},
        {"VOI negative count", &parseAsVois, "STANDIN-VOI 1\nspace 1\nvoxel-size 1 1 1\nvois -1\n", "integer"},
        {"VOI absurd voxel count", &parseAsVois,
         "STANDIN-VOI 1\nspace 1\nvoxel-size 1 1 1\nvois 1\nvoi 999999999 A\n1 2 3\n", "only 1 line"},
        {"VOI fewer VOIs than declared", &parseAsVois, QByteArray(kGoodVoi).replace("vois 2", "vois 3"), "voi"},
        {"VOI more VOIs than declared", &parseAsVois, QByteArray(kGoodVoi).replace("vois 2", "vois 1"), "unexpected text"},
        {"VOI short voxel line", &parseAsVois, QByteArray(kGoodVoi).replace("4 5 6", "4 5"), "3 integers"},
        {"VOI coordinate out of range", &parseAsVois, QByteArray(kGoodVoi).replace("4 5 6", "4 5 70000"), "3 integers"},
        {"VOI zero voxel size", &parseAsVois, QByteArray(kGoodVoi).replace("voxel-size 1 1 1", "voxel-size 1 0 1"),
         "positive"},
        {"VOI NaN voxel size", &parseAsVois, QByteArray(kGoodVoi).replace("voxel-size 1 1 1", "voxel-size nan 1 1"),
         "positive"},
        {"VOI unnamed", &parseAsVois, QByteArray(kGoodVoi).replace("voi 0 Second", "voi 0"), "voi <voxel count> <name>"},
        {"VOI name too long", &parseAsVois, QByteArray(kGoodVoi).replace("Second", QByteArray(260, 'n')), "longer than"},
        {"VOI keys out of order", &parseAsVois, "STANDIN-VOI 1\nvoxel-size 1 1 1\nspace 1\nvois 0\n", "expected 'space'"},
        {"VOI missing count", &parseAsVois, "STANDIN-VOI 1\nspace 1\nvoxel-size 1 1 1\n", "truncated"},
        // PRT
        {"PRT bad magic", &parseAsProtocol, "STANDIN-PRT\n", "first line"},
        {"PRT missing line feed", &parseAsProtocol, kGoodPrt.chopped(1), "line feed"},
        {"PRT unknown timing", &parseAsProtocol, QByteArray(kGoodPrt).replace("timing 0", "timing 2"), "from 0 to 1"},
        {"PRT interval ends first", &parseAsProtocol, QByteArray(kGoodPrt).replace("11 20", "20 11"), "ends before"},
        {"PRT volume 0", &parseAsProtocol, QByteArray(kGoodPrt).replace("1 10", "0 10"), "2 integers"},
        {"PRT absurd conditions", &parseAsProtocol, QByteArray(kGoodPrt).replace("conditions 2", "conditions 99999999"),
         "declares 99999999 conditions"},
        {"PRT absurd intervals", &parseAsProtocol, QByteArray(kGoodPrt).replace("condition 1 Task", "condition 2147483647 Task"),
         "declares 2147483647 intervals"},
        {"PRT interval count overflows int", &parseAsProtocol,
         QByteArray(kGoodPrt).replace("condition 1 Task", "condition 4294967297 Task"), "interval count"},
        {"PRT condition name in Windows quotes", &parseAsProtocol,
         QByteArray(kGoodPrt).replace("Task", "\x93Task\x94"), "line 8: the name holds the byte 0x93"},
        {"PRT name with a vertical tab", &parseAsProtocol, QByteArray(kGoodPrt).replace("Blocks", "Bl\vocks"),
         "byte 0x0b"},
        {"PRT missing name", &parseAsProtocol, QByteArray(kGoodPrt).replace("name Blocks", "name"), "name is missing"},
        {"PRT trailing text", &parseAsProtocol, kGoodPrt + "21 30\n", "unexpected text"},
        {"a Windows text of another kind", &parseAsVois, "name,value\r\nA,1\r\n", "first line"},
        {"an image of another kind", &parseAsVmr, "\x89PNG\r\n\x1a\n", "first line"},
    };
    for (const Malformed& c : cases) {
        QString error;
        EXPECT_FALSE((*c.parser)(c.bytes, &error)) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << c.name << ": " << error.toStdString();
    }
}

// Every file cut short anywhere is refused: the binary formats by their data size, the text
// formats by their counts and their final line feed.
TEST(HostFiles, EveryTruncationIsRefused)
{
    const std::pair<const Parser*, QByteArray> files[] = {
        {&parseAsVmr, formatVmr(smallVmr())},
        {&parseAsVtc, formatVtc(smallVtc(VtcFile::kInt16))},
        {&parseAsVtc, formatVtc(smallVtc(VtcFile::kFloat32))},
        {&parseAsVois, kGoodVoi},
        {&parseAsProtocol, kGoodPrt},
    };
    for (const auto& [parser, bytes] : files) {
        QString error;
        // The uncut file must parse, or the refusals below would prove nothing.
        ASSERT_TRUE((*parser)(bytes, &error)) << error.toStdString();
        // Starts with the empty file and stops one byte short of the full size. A text cut inside
        // "Second" still has a plausible name and the right counts; there the missing LF gives it
        // away. Cut right after the line "4 5 6", it ends in LF but lacks a declared VOI.
        for (int length = 0; length < bytes.size(); ++length)
            EXPECT_FALSE((*parser)(bytes.left(length), &error)) << bytes.left(20).constData() << " cut at " << length;
    }
}

TEST(HostFiles, ReadersNameTheFile)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.voi");
    VoiFile vois;
    QString error;
    EXPECT_FALSE(readVois(missing, &vois, &error));
    EXPECT_TRUE(error.startsWith(missing + ": cannot open")) << error.toStdString();

    const QString bad = dir.filePath("bad.prt");
    ASSERT_TRUE(writeFile(bad, QByteArray(kGoodPrt).replace("timing 0", "timing x"), &error));
    ProtocolFile protocol;
    EXPECT_FALSE(readProtocol(bad, &protocol, &error));
    EXPECT_EQ(error, bad + ": line 3: 'x' must be an integer from 0 to 1");
}

// Runs read(path) on a thread of its own and waits for it at most two seconds. Opening a FIFO
// for reading waits for a writer; should the reader wait like that, the test fails and opens the
// FIFO for writing itself, which lets the reader go on and the test end.
bool readWithoutBlocking(const Reader& read, const QString& path, QString* error)
{
    // launch::async forces a thread; a deferred task would run only in get(), and the wait would
    // not report a timeout. The captured references stay valid because this function does not
    // return before get() has the result.
    auto reading = std::async(std::launch::async, [&] { return read(path, error); });
    if (reading.wait_for(std::chrono::seconds(2)) == std::future_status::timeout) {
        ADD_FAILURE() << "reading " << path.toStdString() << " blocks";
        do {
            // O_NONBLOCK makes the open fail at once while no reader has the FIFO open, instead of
            // making the test wait too. Closing right after a successful open gives the reader an
            // end of file. The loop tries again every 100 ms until the reader is done.
            const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                ::close(writer);
        } while (reading.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout);
    }
    return reading.get();
}

// Only regular files are read: a FIFO would block the reader (no writer ever comes), a device
// such as /dev/zero never ends, a folder holds no data. Each is refused by every reader, at once.
TEST(HostFiles, ReadersRefuseAnythingButARegularFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath("pipe.vtc");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const Reader readers[] = {
        [](const QString& p, QString* e) { VmrFile f; return readVmr(p, &f, e); },
        [](const QString& p, QString* e) { VtcFile f; return readVtc(p, &f, e); },
        [](const QString& p, QString* e) { VoiFile f; return readVois(p, &f, e); },
        [](const QString& p, QString* e) { ProtocolFile f; return readProtocol(p, &f, e); },
    };
    const struct {
        QString path;
        const char* kind;
    } cases[] = {
        {fifo, "a FIFO"},
        {QStringLiteral("/dev/zero"), "a device"},
        {dir.path(), "a folder"},
    };
    for (const auto& c : cases) {
        for (const Reader& read : readers) {
            QString error;
            EXPECT_FALSE(readWithoutBlocking(read, c.path, &error)) << c.kind;
            // Both values go into a single arg() call, so a "%2" inside the path would not be
            // taken for the second placeholder.
            EXPECT_EQ(error, QStringLiteral("%1: not a regular file (%2)").arg(c.path, QLatin1String(c.kind)));
        }
    }
}

}  // namespace
