#include "host_files.h"

#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QTextCodec>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace standin {

namespace {

constexpr const char* kVmrMagic = "STANDIN-VMR 1";
constexpr const char* kVtcMagic = "STANDIN-VTC 1";
constexpr const char* kVoiMagic = "STANDIN-VOI 1";
constexpr const char* kPrtMagic = "STANDIN-PRT 1";

constexpr qint64 kMaxHeaderBytes = 4096;
constexpr int kMaxVmrDim = 512;
constexpr int kMaxCoordinate = 1024;  // VTC box bounds, in VMR voxels
constexpr int kMaxResolution = 64;
constexpr int kMaxVolumes = 100000;
constexpr int kMaxVoiCoordinate = 65536;
constexpr int kMaxReferenceSpace = 255;
constexpr int kMaxVolumeNumber = 10000000;
constexpr qint64 kMaxVmrFileBytes = kMaxHeaderBytes + qint64(kMaxVmrDim) * kMaxVmrDim * kMaxVmrDim;
constexpr qint64 kMaxVtcFileBytes = qint64(1) << 30;
constexpr qint64 kMaxTextFileBytes = qint64(256) << 20;

// Name slots of the host records, without their terminating NUL.
constexpr int kMaxProtocolFileNameBytes = 523;
constexpr int kMaxVoiNameBytes = 259;
constexpr int kMaxProtocolNameBytes = 302;
constexpr int kMaxConditionNameBytes = 255;

struct Line {
    int number = 0;
    QByteArray text;  // without the line end
    QList<QByteArray> fields() const { return text.simplified().split(' '); }
    QByteArray key() const { return fields().value(0); }
    // Everything after the first `skip` fields, trimmed.
    QByteArray rest(int skip) const
    {
        QByteArray t = text.trimmed();
        for (int i = 0; i < skip; ++i) {
            int space = 0;
            while (space < t.size() && t[space] != ' ' && t[space] != '\t')
                ++space;
            t = t.mid(space).trimmed();
        }
        return t;
    }
};

QString lineError(const Line& line, const QString& what)
{
    return QStringLiteral("line %1: %2").arg(line.number).arg(what);
}

bool fail(QString* error, const QString& what)
{
    if (error)
        *error = what;
    return false;
}

// The number of the line (counted by line feeds, from 1) that holds the byte at `offset`.
int lineNumberAt(const QByteArray& bytes, int offset)
{
    return int(bytes.left(offset).count('\n')) + 1;
}

// Whether the byte at `at` is a carriage return that no line feed follows.
bool isLoneCarriageReturn(const QByteArray& bytes, int at)
{
    return bytes[at] == '\r' && (at + 1 == bytes.size() || bytes[at + 1] != '\n');
}

// The offset of the first carriage return that no line feed follows, or -1.
int loneCarriageReturn(const QByteArray& bytes)
{
    for (int at = bytes.indexOf('\r'); at >= 0; at = bytes.indexOf('\r', at + 1)) {
        if (isLoneCarriageReturn(bytes, at))
            return at;
    }
    return -1;
}

QString binaryLineEndsError(int lineNumber, const char* lineEnds)
{
    return QStringLiteral("line %1: %2 are not accepted in a binary file; lines must end in LF alone")
        .arg(lineNumber)
        .arg(QLatin1String(lineEnds));
}

constexpr const char* kWindowsLineEnds = "Windows line ends (CR LF)";
constexpr const char* kClassicMacLineEnds = "classic Mac line ends (CR alone)";

// Editors that save "UTF-8 with BOM" put these bytes before the magic line; name them rather than
// calling the file one of another kind.
bool checkNoByteOrderMark(const QByteArray& bytes, const char* magic, QString* error)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return fail(error, QStringLiteral("line 1: a UTF-8 byte-order mark (EF BB BF) is not accepted; the file "
                                          "must begin with \"%1\"")
                               .arg(QLatin1String(magic)));
    return true;
}

// Splits text into lines; blank lines and lines starting with '#' carry nothing. A text that
// contains a NUL byte is refused, and so is one that holds a carriage return alone, wherever it
// stands: left in, it would join two lines into one value. A text whose last line lacks its line
// feed is refused too: that is how a file cut short in the middle of a line shows.
bool splitLines(const QByteArray& bytes, std::vector<Line>* lines, QString* error)
{
    if (bytes.contains('\0'))
        return fail(error, QStringLiteral("contains a NUL byte"));
    const int carriageReturn = loneCarriageReturn(bytes);
    if (carriageReturn >= 0)
        return fail(error, QStringLiteral("line %1: %2 are not accepted; lines must end in LF or CR LF")
                               .arg(lineNumberAt(bytes, carriageReturn))
                               .arg(QLatin1String(kClassicMacLineEnds)));
    if (!bytes.endsWith('\n'))
        return fail(error, QStringLiteral("truncated: the last line does not end with a line feed"));
    int number = 0;
    for (const QByteArray& raw : bytes.split('\n')) {
        ++number;
        QByteArray text = raw;
        if (text.endsWith('\r'))
            text.chop(1);
        const QByteArray trimmed = text.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        lines->push_back(Line{number, text});
    }
    return true;
}

bool parseInt(const QByteArray& token, int low, int high, int* out)
{
    bool ok = false;
    const qlonglong value = token.toLongLong(&ok);
    if (!ok || value < low || value > high)
        return false;
    *out = int(value);
    return true;
}

// "key a b c" with exactly `count` integers in [low, high].
bool parseInts(const Line& line, int count, int low, int high, int* out, QString* error)
{
    const QList<QByteArray> fields = line.fields();
    if (fields.size() != count + 1)
        return fail(error, lineError(line, QStringLiteral("'%1' takes %2 value(s)")
                                               .arg(QString::fromLatin1(fields[0]))
                                               .arg(count)));
    for (int i = 0; i < count; ++i) {
        if (!parseInt(fields[i + 1], low, high, &out[i]))
            return fail(error, lineError(line, QStringLiteral("'%1' must be an integer from %2 to %3")
                                                   .arg(QString::fromLatin1(fields[i + 1]))
                                                   .arg(low)
                                                   .arg(high)));
    }
    return true;
}

// A line of exactly `count` integers in [low, high], without a key.
bool parseRow(const Line& line, int count, int low, int high, std::int32_t* out, QString* error)
{
    const QList<QByteArray> fields = line.fields();
    bool ok = fields.size() == count;
    for (int i = 0; ok && i < count; ++i) {
        int value = 0;
        ok = parseInt(fields[i], low, high, &value);
        out[i] = value;
    }
    if (!ok)
        return fail(error, lineError(line, QStringLiteral("expected %1 integers from %2 to %3")
                                               .arg(count)
                                               .arg(low)
                                               .arg(high)));
    return true;
}

// The first byte of a Latin-1 text that is a control character rather than a printable one
// (tabs aside), or -1. Such a byte usually means the file was written in another encoding.
int controlByte(const QByteArray& latin1)
{
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t') || (byte >= 0x7f && byte <= 0x9f))
            return byte;
    }
    return -1;
}

// How a name is read, and how its record slot holds it.
enum class NameEncoding {
    Latin1,        // each byte one character; the record holds Latin-1
    Utf8OrLatin1,  // UTF-8 when the bytes are valid UTF-8, Latin-1 otherwise; the record holds UTF-8
};

// `bytes` decoded as UTF-8, or false when they are not valid UTF-8 (a bad or cut sequence). A
// leading U+FEFF is kept, so that the text encodes back to the same bytes.
bool decodeUtf8(const QByteArray& bytes, QString* text)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    *text = QTextCodec::codecForMib(106)->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

// A name for a record slot of `maxBytes` bytes. A name read as Latin-1 must not hold a control
// byte, and a name that is not UTF-8 is read as Latin-1 rather than with replacement characters,
// so that what the host shows is always what the file holds. The limit counts the bytes the
// record holds.
bool parseName(const Line& line, const QByteArray& raw, NameEncoding encoding, int maxBytes, QString* name,
               QString* error)
{
    const bool utf8 = encoding == NameEncoding::Utf8OrLatin1 && decodeUtf8(raw, name);
    if (!utf8)
        *name = QString::fromLatin1(raw);
    if (name->isEmpty())
        return fail(error, lineError(line, QStringLiteral("a name is missing")));
    const int control = utf8 ? -1 : controlByte(raw);
    if (control >= 0)
        return fail(error, lineError(line, QStringLiteral("the name holds the byte 0x%1, a control character "
                                                          "in Latin-1, not a printable one")
                                               .arg(control, 2, 16, QLatin1Char('0'))));
    const int recordBytes = encoding == NameEncoding::Latin1 ? raw.size() : name->toUtf8().size();
    if (recordBytes > maxBytes)
        return fail(error, lineError(line, QStringLiteral("the name is longer than %1 bytes").arg(maxBytes)));
    return true;
}

// The header of a binary file: the magic line, then "key values" lines up to the line "data".
struct BinaryHeader {
    std::vector<Line> lines;
    qint64 payloadOffset = 0;
};

// The offset of the first carriage return alone among the first `headBytes` bytes of a binary
// file's header, or -1. The header is walked line by line, a line ending in LF or in a CR alone,
// up to the first line whose key is "data": past that line, a carriage return is a byte of data.
int headerCarriageReturn(const QByteArray& bytes, int headBytes)
{
    const auto isLineEnd = [](char c) { return c == '\n' || c == '\r'; };
    const char* const head = bytes.constData();
    const char* const headEnd = head + headBytes;
    for (const char* start = head; start < headEnd;) {
        const char* const end = std::find_if(start, headEnd, isLineEnd);
        if (end == headEnd)
            return -1;
        const int offset = int(end - head);
        if (isLoneCarriageReturn(bytes, offset))
            return offset;
        if (Line{0, QByteArray(start, int(end - start))}.key() == "data")
            return -1;
        start = end + 1;
    }
    return -1;
}

bool splitBinaryHeader(const QByteArray& bytes, const char* magic, BinaryHeader* header, QString* error)
{
    if (!checkNoByteOrderMark(bytes, magic, error))
        return false;
    // Binary data cannot survive a conversion of its line ends; say so rather than calling the
    // file one of another kind, or one without data.
    if (bytes.startsWith(QByteArray(magic) + "\r\n"))
        return fail(error, binaryLineEndsError(1, kWindowsLineEnds));
    if (bytes.startsWith(QByteArray(magic) + '\r'))
        return fail(error, binaryLineEndsError(1, kClassicMacLineEnds));
    if (!bytes.startsWith(QByteArray(magic) + '\n'))
        return fail(error, QStringLiteral("not a file of this kind (the first line must be \"%1\")")
                               .arg(QString::fromLatin1(magic)));
    const QByteArray head = bytes.left(int(kMaxHeaderBytes));
    const int dataMark = head.indexOf("\ndata\n");
    const int windowsDataMark = head.indexOf("\ndata\r\n");
    const int carriageReturn = headerCarriageReturn(bytes, head.size());
    if (carriageReturn >= 0)
        return fail(error, binaryLineEndsError(lineNumberAt(head, carriageReturn), kClassicMacLineEnds));
    if (windowsDataMark >= 0 && (dataMark < 0 || windowsDataMark < dataMark))
        return fail(error, binaryLineEndsError(lineNumberAt(head, windowsDataMark + 1), kWindowsLineEnds));
    if (dataMark < 0)
        return fail(error, QStringLiteral("no \"data\" line within the first %1 bytes").arg(kMaxHeaderBytes));
    const QByteArray text = bytes.left(dataMark + 1);
    std::vector<Line> lines;
    if (!splitLines(text, &lines, error))
        return false;
    lines.erase(lines.begin());  // the magic line
    header->lines = std::move(lines);
    header->payloadOffset = dataMark + 6;
    return true;
}

// Checks that every key is known and given once; returns the line of each key (or null).
bool indexKeys(const std::vector<Line>& lines, const QList<QByteArray>& known,
               std::vector<const Line*>* byKey, QString* error)
{
    byKey->assign(known.size(), nullptr);
    for (const Line& line : lines) {
        const int k = known.indexOf(line.key());
        if (k < 0)
            return fail(error, lineError(line, QStringLiteral("unknown key '%1'").arg(QString::fromUtf8(line.key()))));
        if ((*byKey)[k])
            return fail(error, lineError(line, QStringLiteral("'%1' is given twice").arg(QString::fromUtf8(line.key()))));
        (*byKey)[k] = &line;
    }
    return true;
}

bool requireKeys(const std::vector<const Line*>& byKey, const QList<QByteArray>& known, int required,
                 QString* error)
{
    for (int k = 0; k < required; ++k) {
        if (!byKey[k])
            return fail(error, QStringLiteral("the header lacks '%1'").arg(QString::fromLatin1(known[k])));
    }
    return true;
}

bool checkPayloadSize(qint64 available, qint64 expected, QString* error)
{
    if (available < expected)
        return fail(error, QStringLiteral("truncated: the header declares %1 bytes of data, the file holds %2")
                               .arg(expected)
                               .arg(available));
    if (available > expected)
        return fail(error, QStringLiteral("%1 bytes follow the %2 bytes of data that the header declares")
                               .arg(available - expected)
                               .arg(expected));
    return true;
}

// Sequential reading of a text format's lines.
class LineCursor {
public:
    explicit LineCursor(const std::vector<Line>& lines) : m_lines(lines) {}
    bool atEnd() const { return m_next >= m_lines.size(); }
    std::size_t remaining() const { return m_lines.size() - m_next; }
    const Line& take() { return m_lines[m_next++]; }
    int lastLineNumber() const { return m_lines.empty() ? 0 : m_lines.back().number; }

private:
    const std::vector<Line>& m_lines;
    std::size_t m_next = 0;
};

bool expectKey(LineCursor& cursor, const char* key, const Line** line, QString* error)
{
    if (cursor.atEnd())
        return fail(error, QStringLiteral("truncated: '%1' is missing").arg(QString::fromLatin1(key)));
    *line = &cursor.take();
    if ((*line)->key() != key)
        return fail(error, lineError(**line, QStringLiteral("expected '%1'").arg(QString::fromLatin1(key))));
    return true;
}

// A declared count of entries that each take at least one of the remaining lines.
bool checkCount(const Line& line, int count, const LineCursor& cursor, const QString& what, QString* error)
{
    if (std::size_t(count) > cursor.remaining())
        return fail(error, lineError(line, QStringLiteral("declares %1 %2 but only %3 line(s) follow")
                                               .arg(count)
                                               .arg(what)
                                               .arg(cursor.remaining())));
    return true;
}

bool expectMagic(LineCursor& cursor, const char* magic, QString* error)
{
    if (cursor.atEnd() || cursor.take().text.trimmed() != magic)
        return fail(error, QStringLiteral("not a file of this kind (the first line must be \"%1\")")
                               .arg(QString::fromLatin1(magic)));
    return true;
}

bool expectEnd(LineCursor& cursor, QString* error)
{
    if (!cursor.atEnd())
        return fail(error, lineError(cursor.take(), QStringLiteral("unexpected text after the last entry")));
    return true;
}

// What a path names when it is not a regular file, for the refusal.
QString kindOfFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a plain file");
}

// Closes a file descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Reads a regular file whole. Opened without blocking, because opening a FIFO for reading
// waits for a writer; anything but a regular file is then refused, and no more than the size
// the file had when it was opened is read, so that neither a device nor a file that grows
// meanwhile can make the read endless.
bool readWholeFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error)
{
    const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        return fail(error, QStringLiteral("%1: cannot open: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return fail(error, QStringLiteral("%1: cannot open: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISREG(status.st_mode))
        return fail(error, QStringLiteral("%1: not a regular file (%2)").arg(path, kindOfFile(status.st_mode)));
    const qint64 size = status.st_size;
    if (size > maxBytes)
        return fail(error, QStringLiteral("%1: %2 bytes is larger than any valid file of this kind")
                               .arg(path)
                               .arg(size));
    bytes->resize(int(size));
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = ::read(file.get(), bytes->data() + done, std::size_t(size - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fail(error, QStringLiteral("%1: read error: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        if (got == 0)
            return fail(error, QStringLiteral("%1: read error: the file shrank from %2 to %3 bytes while it was read")
                                   .arg(path)
                                   .arg(size)
                                   .arg(done));
        done += got;
    }
    return true;
}

template <typename File, typename Parser>
bool readWith(const QString& path, qint64 maxBytes, Parser parse, File* out, QString* error)
{
    QByteArray bytes;
    if (!readWholeFile(path, maxBytes, &bytes, error))
        return false;
    QString reason;
    if (!parse(bytes, out, &reason))
        return fail(error, QStringLiteral("%1: %2").arg(path, reason));
    return true;
}

QByteArray number(float value)
{
    return QByteArray::number(double(value), 'g', 9);
}

}  // namespace

bool parseVmr(const QByteArray& bytes, VmrFile* out, QString* error)
{
    BinaryHeader header;
    if (!splitBinaryHeader(bytes, kVmrMagic, &header, error))
        return false;
    const QList<QByteArray> keys{"dims"};
    std::vector<const Line*> byKey;
    if (!indexKeys(header.lines, keys, &byKey, error) || !requireKeys(byKey, keys, 1, error))
        return false;
    int dims[3];
    if (!parseInts(*byKey[0], 3, 1, kMaxVmrDim, dims, error))
        return false;
    const qint64 expected = qint64(dims[0]) * dims[1] * dims[2];
    if (!checkPayloadSize(bytes.size() - header.payloadOffset, expected, error))
        return false;
    VmrFile vmr;
    vmr.dimX = dims[0];
    vmr.dimY = dims[1];
    vmr.dimZ = dims[2];
    const auto* payload = reinterpret_cast<const std::uint8_t*>(bytes.constData() + header.payloadOffset);
    vmr.voxels.assign(payload, payload + expected);
    *out = std::move(vmr);
    return true;
}

bool parseVtc(const QByteArray& bytes, VtcFile* out, QString* error)
{
    BinaryHeader header;
    if (!splitBinaryHeader(bytes, kVtcMagic, &header, error))
        return false;
    const QList<QByteArray> keys{"volumes", "x", "y", "z", "resolution", "type", "protocol"};
    std::vector<const Line*> byKey;
    if (!indexKeys(header.lines, keys, &byKey, error) || !requireKeys(byKey, keys, 6, error))
        return false;
    VtcFile vtc;
    int x[2], y[2], z[2];
    if (!parseInts(*byKey[0], 1, 1, kMaxVolumes, &vtc.volumes, error)
        || !parseInts(*byKey[1], 2, 0, kMaxCoordinate, x, error)
        || !parseInts(*byKey[2], 2, 0, kMaxCoordinate, y, error)
        || !parseInts(*byKey[3], 2, 0, kMaxCoordinate, z, error)
        || !parseInts(*byKey[4], 1, 1, kMaxResolution, &vtc.resolution, error))
        return false;
    vtc.xStart = x[0], vtc.xEnd = x[1];
    vtc.yStart = y[0], vtc.yEnd = y[1];
    vtc.zStart = z[0], vtc.zEnd = z[1];
    if (vtc.dimX() < 1 || vtc.dimY() < 1 || vtc.dimZ() < 1)
        return fail(error, QStringLiteral("the box holds no voxel: each end must lie at least one "
                                          "resolution step beyond its start"));
    const QList<QByteArray> type = byKey[5]->fields();
    if (type.size() != 2 || (type[1] != "int16" && type[1] != "float32"))
        return fail(error, lineError(*byKey[5], QStringLiteral("the type must be int16 or float32")));
    vtc.dataType = type[1] == "int16" ? VtcFile::kInt16 : VtcFile::kFloat32;
    if (byKey[6] && !parseName(*byKey[6], byKey[6]->rest(1), NameEncoding::Latin1, kMaxProtocolFileNameBytes,
                               &vtc.linkedProtocol, error))
        return false;

    const int sampleBytes = vtc.dataType == VtcFile::kInt16 ? 2 : 4;
    const qint64 expected = vtc.sampleCount() * sampleBytes;
    if (!checkPayloadSize(bytes.size() - header.payloadOffset, expected, error))
        return false;
    const char* payload = bytes.constData() + header.payloadOffset;
    if (vtc.dataType == VtcFile::kInt16) {
        vtc.int16Samples.resize(std::size_t(vtc.sampleCount()));
        qFromLittleEndian<qint16>(payload, vtc.sampleCount(), vtc.int16Samples.data());
    } else {
        vtc.floatSamples.resize(std::size_t(vtc.sampleCount()));
        qFromLittleEndian<float>(payload, vtc.sampleCount(), vtc.floatSamples.data());
    }
    *out = std::move(vtc);
    return true;
}

bool parseVois(const QByteArray& bytes, VoiFile* out, QString* error)
{
    std::vector<Line> lines;
    if (!checkNoByteOrderMark(bytes, kVoiMagic, error) || !splitLines(bytes, &lines, error))
        return false;
    LineCursor cursor(lines);
    if (!expectMagic(cursor, kVoiMagic, error))
        return false;
    VoiFile file;
    const Line* line = nullptr;
    if (!expectKey(cursor, "space", &line, error)
        || !parseInts(*line, 1, 0, kMaxReferenceSpace, &file.referenceSpace, error))
        return false;
    if (!expectKey(cursor, "voxel-size", &line, error))
        return false;
    const QList<QByteArray> sizes = line->fields();
    if (sizes.size() != 4)
        return fail(error, lineError(*line, QStringLiteral("'voxel-size' takes 3 values")));
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        file.voxelSize[i] = sizes[i + 1].toFloat(&ok);
        if (!ok || !std::isfinite(file.voxelSize[i]) || file.voxelSize[i] <= 0.0f)
            return fail(error, lineError(*line, QStringLiteral("voxel sizes must be positive numbers")));
    }
    int count = 0;
    if (!expectKey(cursor, "vois", &line, error)
        || !parseInts(*line, 1, 0, std::numeric_limits<int>::max(), &count, error)
        || !checkCount(*line, count, cursor, QStringLiteral("VOIs"), error))
        return false;
    file.vois.reserve(std::size_t(count));
    for (int v = 0; v < count; ++v) {
        if (!expectKey(cursor, "voi", &line, error))
            return false;
        const QList<QByteArray> fields = line->fields();
        Voi voi;
        int voxels = 0;
        if (fields.size() < 3 || !parseInt(fields[1], 0, std::numeric_limits<int>::max(), &voxels))
            return fail(error, lineError(*line, QStringLiteral("expected 'voi <voxel count> <name>'")));
        if (!parseName(*line, line->rest(2), NameEncoding::Utf8OrLatin1, kMaxVoiNameBytes, &voi.name, error)
            || !checkCount(*line, voxels, cursor, QStringLiteral("voxels"), error))
            return false;
        voi.voxels.resize(std::size_t(voxels) * 3);
        for (int k = 0; k < voxels; ++k) {
            if (!parseRow(cursor.take(), 3, -kMaxVoiCoordinate, kMaxVoiCoordinate, &voi.voxels[std::size_t(k) * 3],
                          error))
                return false;
        }
        file.vois.push_back(std::move(voi));
    }
    if (!expectEnd(cursor, error))
        return false;
    *out = std::move(file);
    return true;
}

bool parseProtocol(const QByteArray& bytes, ProtocolFile* out, QString* error)
{
    std::vector<Line> lines;
    if (!checkNoByteOrderMark(bytes, kPrtMagic, error) || !splitLines(bytes, &lines, error))
        return false;
    LineCursor cursor(lines);
    if (!expectMagic(cursor, kPrtMagic, error))
        return false;
    ProtocolFile protocol;
    const Line* line = nullptr;
    if (!expectKey(cursor, "name", &line, error)
        || !parseName(*line, line->rest(1), NameEncoding::Latin1, kMaxProtocolNameBytes, &protocol.name, error))
        return false;
    if (!expectKey(cursor, "timing", &line, error)
        || !parseInts(*line, 1, 0, 1, &protocol.timingMode, error))
        return false;
    int count = 0;
    if (!expectKey(cursor, "conditions", &line, error)
        || !parseInts(*line, 1, 0, std::numeric_limits<int>::max(), &count, error)
        || !checkCount(*line, count, cursor, QStringLiteral("conditions"), error))
        return false;
    protocol.conditions.reserve(std::size_t(count));
    for (int c = 0; c < count; ++c) {
        if (!expectKey(cursor, "condition", &line, error))
            return false;
        const QList<QByteArray> fields = line->fields();
        ProtocolCondition condition;
        int intervals = 0;
        if (fields.size() < 3 || !parseInt(fields[1], 0, std::numeric_limits<int>::max(), &intervals))
            return fail(error, lineError(*line, QStringLiteral("expected 'condition <interval count> <name>'")));
        if (!parseName(*line, line->rest(2), NameEncoding::Latin1, kMaxConditionNameBytes, &condition.name, error)
            || !checkCount(*line, intervals, cursor, QStringLiteral("intervals"), error))
            return false;
        condition.starts.reserve(std::size_t(intervals));
        condition.ends.reserve(std::size_t(intervals));
        for (int i = 0; i < intervals; ++i) {
            const Line& row = cursor.take();
            std::int32_t interval[2];
            if (!parseRow(row, 2, 1, kMaxVolumeNumber, interval, error))
                return false;
            if (interval[1] < interval[0])
                return fail(error, lineError(row, QStringLiteral("an interval ends before it starts")));
            condition.starts.push_back(interval[0]);
            condition.ends.push_back(interval[1]);
        }
        protocol.conditions.push_back(std::move(condition));
    }
    if (!expectEnd(cursor, error))
        return false;
    *out = std::move(protocol);
    return true;
}

bool readVmr(const QString& path, VmrFile* out, QString* error)
{
    return readWith(path, kMaxVmrFileBytes, parseVmr, out, error);
}

bool readVtc(const QString& path, VtcFile* out, QString* error)
{
    return readWith(path, kMaxVtcFileBytes, parseVtc, out, error);
}

bool readVois(const QString& path, VoiFile* out, QString* error)
{
    return readWith(path, kMaxTextFileBytes, parseVois, out, error);
}

bool readProtocol(const QString& path, ProtocolFile* out, QString* error)
{
    return readWith(path, kMaxTextFileBytes, parseProtocol, out, error);
}

QByteArray formatVmr(const VmrFile& vmr)
{
    QByteArray bytes = QByteArray(kVmrMagic) + '\n';
    bytes += "dims " + QByteArray::number(vmr.dimX) + ' ' + QByteArray::number(vmr.dimY) + ' '
             + QByteArray::number(vmr.dimZ) + "\ndata\n";
    bytes.append(reinterpret_cast<const char*>(vmr.voxels.data()), int(vmr.voxels.size()));
    return bytes;
}

QByteArray formatVtc(const VtcFile& vtc)
{
    auto pair = [](int a, int b) { return QByteArray::number(a) + ' ' + QByteArray::number(b); };
    QByteArray bytes = QByteArray(kVtcMagic) + '\n';
    bytes += "volumes " + QByteArray::number(vtc.volumes) + '\n';
    bytes += "x " + pair(vtc.xStart, vtc.xEnd) + '\n';
    bytes += "y " + pair(vtc.yStart, vtc.yEnd) + '\n';
    bytes += "z " + pair(vtc.zStart, vtc.zEnd) + '\n';
    bytes += "resolution " + QByteArray::number(vtc.resolution) + '\n';
    bytes += vtc.dataType == VtcFile::kInt16 ? "type int16\n" : "type float32\n";
    if (!vtc.linkedProtocol.isEmpty())
        bytes += "protocol " + vtc.linkedProtocol.toLatin1() + '\n';
    bytes += "data\n";
    const int header = bytes.size();
    if (vtc.dataType == VtcFile::kInt16) {
        bytes.resize(header + int(vtc.int16Samples.size()) * 2);
        qToLittleEndian<qint16>(vtc.int16Samples.data(), qsizetype(vtc.int16Samples.size()), bytes.data() + header);
    } else {
        bytes.resize(header + int(vtc.floatSamples.size()) * 4);
        qToLittleEndian<float>(vtc.floatSamples.data(), qsizetype(vtc.floatSamples.size()), bytes.data() + header);
    }
    return bytes;
}

QByteArray formatVois(const VoiFile& vois)
{
    QByteArray bytes = QByteArray(kVoiMagic) + '\n';
    bytes += "space " + QByteArray::number(vois.referenceSpace) + '\n';
    bytes += "voxel-size " + number(vois.voxelSize[0]) + ' ' + number(vois.voxelSize[1]) + ' '
             + number(vois.voxelSize[2]) + '\n';
    bytes += "vois " + QByteArray::number(int(vois.vois.size())) + '\n';
    for (const Voi& voi : vois.vois) {
        bytes += "voi " + QByteArray::number(voi.voxelCount()) + ' ' + voi.name.toUtf8() + '\n';
        for (int k = 0; k < voi.voxelCount(); ++k) {
            const std::int32_t* c = &voi.voxels[std::size_t(k) * 3];
            bytes += QByteArray::number(c[0]) + ' ' + QByteArray::number(c[1]) + ' ' + QByteArray::number(c[2])
                     + '\n';
        }
    }
    return bytes;
}

QByteArray formatProtocol(const ProtocolFile& protocol)
{
    QByteArray bytes = QByteArray(kPrtMagic) + '\n';
    bytes += "name " + protocol.name.toLatin1() + '\n';
    bytes += "timing " + QByteArray::number(protocol.timingMode) + '\n';
    bytes += "conditions " + QByteArray::number(int(protocol.conditions.size())) + '\n';
    for (const ProtocolCondition& condition : protocol.conditions) {
        bytes += "condition " + QByteArray::number(int(condition.starts.size())) + ' ' + condition.name.toLatin1()
                 + '\n';
        for (std::size_t i = 0; i < condition.starts.size(); ++i)
            bytes += QByteArray::number(condition.starts[i]) + ' ' + QByteArray::number(condition.ends[i]) + '\n';
    }
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("%1: cannot write: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit())
        return fail(error, QStringLiteral("%1: write error: %2").arg(path, file.errorString()));
    return true;
}

}  // namespace standin
