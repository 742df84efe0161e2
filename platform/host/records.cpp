/*
 * Writes documents' data into raw byte records whose sizes, offsets and text capacities come from
 * zv_records.h. A fill function clears the record and then places its fields with the put helpers,
 * which work on byte offsets and need no alignment. Text is copied into the record, while a
 * condition's interval arrays are only pointed at. The caller must supply at least kSize bytes.
 */
#include "records.h"

#include "zv_records.h"

#include <QtEndian>

#include <cstring>

namespace standin::records {

namespace {

char* bytes(void* record)
{
    return static_cast<char*>(record);
}

void putInt32(void* record, std::size_t offset, std::int32_t value)
{
    qToLittleEndian<qint32>(value, bytes(record) + offset);
}

void putFloat32(void* record, std::size_t offset, float value)
{
    qToLittleEndian<float>(value, bytes(record) + offset);
}

void putPointer(void* record, std::size_t offset, const void* pointer)
{
    static_assert(sizeof(pointer) == 8, "host records hold 8-byte pointers");
    // memcpy because the offset need not be aligned for a pointer.
    std::memcpy(bytes(record) + offset, &pointer, sizeof(pointer));
}

// Copies text into a slot of `capacity` bytes, NUL included. A cut never splits a UTF-8
// sequence when `utf8` is set.
void putText(void* record, std::size_t offset, std::size_t capacity, const QByteArray& text, bool utf8)
{
    // One byte is kept back for the NUL, so the capacity must be at least 1.
    std::size_t length = std::min<std::size_t>(std::size_t(text.size()), capacity - 1);
    if (utf8 && length < std::size_t(text.size())) {
        // text[length] is the first byte left out. If it is a continuation byte (10xxxxxx), the
        // cut falls inside a character, so the length steps back to that character's lead byte and
        // drops it whole. With capacity 4, "abé" (61 62 C3 A9) starts at length 3, sees A9, steps
        // to 2, sees C3 and stores "ab".
        while (length > 0 && (static_cast<unsigned char>(text[int(length)]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(bytes(record) + offset, text.constData(), length);
    bytes(record)[offset + length] = '\0';
}

}  // namespace

void fillVtcHeader(const VtcFile& vtc, void* record)
{
    using namespace zv::vtc_header;
    std::memset(record, 0, kSize);
    putInt32(record, kVolumes, vtc.volumes);
    putInt32(record, kXStart, vtc.xStart);
    putInt32(record, kXEnd, vtc.xEnd);
    putInt32(record, kYStart, vtc.yStart);
    putInt32(record, kYEnd, vtc.yEnd);
    putInt32(record, kZStart, vtc.zStart);
    putInt32(record, kZEnd, vtc.zEnd);
    putInt32(record, kResolution, vtc.resolution);
    putInt32(record, kDataType, vtc.dataType);
    // The count is 0 or 1, since a VtcFile holds a single linked name.
    putInt32(record, kLinkedProtocols, vtc.linkedProtocol.isEmpty() ? 0 : 1);
    // Latin-1 uses one byte per character, so a cut can fall anywhere and needs no UTF-8 care.
    putText(record, kLinkedProtocolName, kLinkedProtocolNameCapacity, vtc.linkedProtocol.toLatin1(), false);
}

void fillVoisRecord(const VoiFile& vois, void* record)
{
    using namespace zv::vois_record;
    std::memset(record, 0, kSize);
    putInt32(record, kCount, std::int32_t(vois.vois.size()));
    putInt32(record, kReferenceSpace, vois.referenceSpace);
    putFloat32(record, kVoxelSize1, vois.voxelSize[0]);
    putFloat32(record, kVoxelSize2, vois.voxelSize[1]);
    putFloat32(record, kVoxelSize3, vois.voxelSize[2]);
}

void fillVoiRecord(const Voi& voi, void* record)
{
    using namespace zv::voi_record;
    std::memset(record, 0, kSize);
    // Counts triples and not integers: 12 stored coordinates are 4 voxels.
    putInt32(record, kVoxels, voi.voxelCount());
    putText(record, kName, kNameCapacity, voi.name.toUtf8(), true);
}

void fillProtocolRecord(const ProtocolFile& protocol, void* record)
{
    using namespace zv::protocol_record;
    std::memset(record, 0, kSize);
    putInt32(record, kConditions, std::int32_t(protocol.conditions.size()));
    putText(record, kName, kNameCapacity, protocol.name.toLatin1(), false);
    putInt32(record, kTimingMode, protocol.timingMode);
}

void fillConditionRecord(const ProtocolCondition& condition, void* record)
{
    using namespace zv::condition_record;
    std::memset(record, 0, kSize);
    putText(record, kName, kNameCapacity, condition.name.toLatin1(), false);
    // This one count serves both arrays, so starts and ends must have equal length.
    putInt32(record, kIntervals, std::int32_t(condition.starts.size()));
    // These are the vectors' own buffers. Growing either vector later may move its buffer and
    // leave the record pointing at freed memory.
    putPointer(record, kStarts, condition.starts.data());
    putPointer(record, kEnds, condition.ends.data());
}

void clearConditionRecord(void* record)
{
    std::memset(record, 0, zv::condition_record::kSize);
}

void fillVmrMainHeader(const QString& path, void* record)
{
    using namespace zv::vmr_main_header;
    std::memset(record, 0, kSize);
    putText(record, kPath, kPathCapacity, path.toUtf8(), true);
}

}  // namespace standin::records
