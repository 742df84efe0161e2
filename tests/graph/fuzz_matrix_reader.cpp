// libFuzzer target for the matrix file reader: any byte string must either be refused, leaving
// the matrix empty, or yield exactly the values the bytes hold. Built and run by
// scripts/fuzz-matrix-reader; not part of the CTest suite.

#include "eigen_extensions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Eigen::MatrixXf m = Eigen::MatrixXf::Ones(2, 2);
    const bool accepted = eigen_extensions::deserialize(in, m);
    if (!accepted) {
        if (m.size() != 0)
            std::abort();
        return 0;
    }
    const std::size_t value_bytes = static_cast<std::size_t>(m.size()) * sizeof(float);
    if (size < 12 + value_bytes)
        std::abort();
    // Values are the little-endian floats right after the header, column by column.
    if (value_bytes > 0 && std::memcmp(m.data(), data + 12, value_bytes) != 0)
        std::abort();
    return 0;
}
