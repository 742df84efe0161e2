/*
 * Decodes a binary float matrix from a stream in three steps: a 12-byte header, its checks, then
 * the values. load opens the file and hands the stream to deserialize, which collects the whole
 * payload in a byte buffer through read_exactly before it allocates the matrix. Fields are
 * assembled from single bytes, so the host's byte order does not matter.
 */
#include "eigen_extensions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <vector>

namespace eigen_extensions {

namespace {

constexpr std::int32_t kFloatElementSize = 4;
constexpr std::size_t kHeaderBytes = 12;
constexpr std::size_t kChunkBytes = std::size_t{1} << 16;

std::uint32_t little_endian_u32(const unsigned char* bytes)
{
    // Each byte is widened before the shift, since a promoted int could not hold 0x80 shifted by
    // 24.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::int32_t little_endian_i32(const unsigned char* bytes)
{
    const std::uint32_t bits = little_endian_u32(bytes);
    std::int32_t value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

float little_endian_float(const unsigned char* bytes)
{
    const std::uint32_t bits = little_endian_u32(bytes);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Reads exactly `wanted` bytes, growing the buffer chunk by chunk as data arrives so that an
// untrusted size never turns into one large allocation. False when the stream ends early.
bool read_exactly(std::istream& in, std::uint64_t wanted, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    while (bytes.size() < wanted) {
        // For 150000 wanted bytes the chunks are 65536, 65536 and 18928; for 0 the loop is skipped
        // and nothing is read.
        const std::size_t chunk =
            static_cast<std::size_t>(std::min<std::uint64_t>(kChunkBytes, wanted - bytes.size()));
        const std::size_t offset = bytes.size();
        bytes.resize(offset + chunk);
        in.read(reinterpret_cast<char*>(bytes.data() + offset), static_cast<std::streamsize>(chunk));
        if (static_cast<std::size_t>(in.gcount()) != chunk)
            return false;
    }
    return true;
}

}  // namespace

bool deserialize(std::istream& in, Eigen::MatrixXf& target)
{
    // Emptied first, so that each early return below leaves the target 0 x 0.
    target.resize(0, 0);

    unsigned char header[kHeaderBytes];
    if (!in.read(reinterpret_cast<char*>(header), kHeaderBytes))
        return false;
    const std::int32_t element_size = little_endian_i32(header);
    const std::int32_t rows = little_endian_i32(header + 4);
    const std::int32_t cols = little_endian_i32(header + 8);
    // Signs are tested before the casts below, where -1 would turn into a huge unsigned count.
    if (element_size != kFloatElementSize || rows < 0 || cols < 0)
        return false;

    // Both factors are below 2^31, so neither the count nor the byte size overflows 64 bits.
    const std::uint64_t count = static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(cols);
    const std::uint64_t byte_count = count * kFloatElementSize;
    if (byte_count > static_cast<std::uint64_t>(std::numeric_limits<std::streamsize>::max()))
        return false;

    std::vector<unsigned char> bytes;
    if (!read_exactly(in, byte_count, bytes))
        return false;

    Eigen::MatrixXf values(rows, cols);
    // Eigen stores columns one after another by default, as the file does, so one running index
    // fits both: with 2 rows, i = 2 is row 0 of column 1.
    for (std::uint64_t i = 0; i < count; ++i)
        values.data()[i] = little_endian_float(bytes.data() + i * kFloatElementSize);
    target.swap(values);
    return true;
}

bool load(const std::string& path, Eigen::MatrixXf& target)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        target.resize(0, 0);
        std::cerr << "File " << path << " could not be opened.  Dying badly." << std::endl;
        return false;
    }
    return deserialize(file, target);
}

}  // namespace eigen_extensions
