// Fixed-layout records that the host fills into memory the plug-in reserves.
//
// Offsets are bytes from the start of a record; int32 and float32 are little-endian and
// pointers are 8 bytes wide. Bytes not listed here carry nothing a plug-in reads.
#pragma once

#include <cstddef>

namespace zv {

// VTC header, filled by zvGetHeaderOfVTCOfCurrentVMR.
namespace vtc_header {
constexpr std::size_t kSize = 848;
constexpr std::size_t kVolumes = 4;
constexpr std::size_t kXStart = 20;
constexpr std::size_t kXEnd = 24;
constexpr std::size_t kYStart = 28;
constexpr std::size_t kYEnd = 32;
constexpr std::size_t kZStart = 36;
constexpr std::size_t kZEnd = 40;  // filled by the stand-in host; not part of the fixed contract
constexpr std::size_t kResolution = 44;
constexpr std::size_t kDataType = 48;  // 1 = int16 samples, anything else = float32
constexpr std::size_t kLinkedProtocols = 320;
constexpr std::size_t kLinkedProtocolName = 324;  // NUL-terminated, Latin-1
constexpr std::size_t kLinkedProtocolNameCapacity = kSize - kLinkedProtocolName;
constexpr int kDataTypeInt16 = 1;
}  // namespace vtc_header

// VOI file summary, filled by zvGetVOIs.
namespace vois_record {
constexpr std::size_t kSize = 312;
constexpr std::size_t kCount = 0;
constexpr std::size_t kReferenceSpace = 272;  // 3 or more: centred coordinates
constexpr std::size_t kVoxelSize1 = 280;
constexpr std::size_t kVoxelSize2 = 284;
constexpr std::size_t kVoxelSize3 = 288;
constexpr int kFirstCentredSpace = 3;
}  // namespace vois_record

// One VOI, filled by zvGetVOI.
namespace voi_record {
constexpr std::size_t kSize = 264;
constexpr std::size_t kVoxels = 0;
constexpr std::size_t kName = 4;  // NUL-terminated, UTF-8
constexpr std::size_t kNameCapacity = kSize - kName;
}  // namespace voi_record

// The current protocol, filled by zvGetProtocol.
namespace protocol_record {
constexpr std::size_t kSize = 596;
constexpr std::size_t kConditions = 0;
constexpr std::size_t kName = 265;  // NUL-terminated, Latin-1
constexpr std::size_t kNameCapacity = 568 - kName;
constexpr std::size_t kTimingMode = 568;
}  // namespace protocol_record

// One protocol condition, filled by zvGetProtocolCondition.
namespace condition_record {
constexpr std::size_t kSize = 288;
constexpr std::size_t kName = 0;  // NUL-terminated, Latin-1
constexpr std::size_t kNameCapacity = 256;
constexpr std::size_t kIntervals = 256;
constexpr std::size_t kStarts = 264;  // int32* owned by the host
constexpr std::size_t kEnds = 272;    // int32* owned by the host
}  // namespace condition_record

// VMR main header, filled by zvGetMainHeaderOfCurrentVMR.
namespace vmr_main_header {
constexpr std::size_t kSize = 368;
constexpr std::size_t kPath = 0;  // NUL-terminated, UTF-8
constexpr std::size_t kPathCapacity = kSize;
}  // namespace vmr_main_header

constexpr int kDocumentTypeVMR = 3;

}  // namespace zv
