#include "nr/nr_kit.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Byte count of count elements of element_size bytes, or false when it cannot be allocated.
bool byte_count(long count, std::size_t element_size, std::size_t &bytes)
{
    if (count < 0)
        return false;
    return !__builtin_mul_overflow(static_cast<std::size_t>(count), element_size, &bytes) &&
           bytes <= static_cast<std::size_t>(PTRDIFF_MAX);
}

// malloc of count elements; null when the size is out of reach or the allocation fails.
// An empty block still gets its own non-null address.
void *allocate(long count, std::size_t element_size)
{
    std::size_t bytes = 0;
    if (!byte_count(count, element_size, bytes))
        return nullptr;
    return std::malloc(bytes == 0 ? 1 : bytes);
}

}  // namespace

long nr_range_count(long low, long high)
{
    const auto ulow = static_cast<std::uint64_t>(low);
    const auto uhigh = static_cast<std::uint64_t>(high);
    if (high < low)
        return ulow - uhigh == 1 ? 0 : -1;
    const std::uint64_t span = uhigh - ulow;
    if (span >= static_cast<std::uint64_t>(PTRDIFF_MAX))
        return -1;
    return static_cast<long>(span + 1);
}

extern "C" {

void nrerror(const char *error_text)
{
    std::fprintf(stderr, "%s\n", error_text);
    std::exit(EXIT_FAILURE);
}

float *vector(long low, long high)
{
    auto *block = static_cast<float *>(allocate(nr_range_count(low, high), sizeof(float)));
    if (block == nullptr)
        nrerror("allocation failure in vector()");
    return block - low;
}

// The row pointer block has one hidden slot in front of the rows that keeps the data block's
// address, so that free_matrix finds it even when there are no rows.
float **matrix(long row_low, long row_high, long column_low, long column_high)
{
    const long rows = nr_range_count(row_low, row_high);
    const long columns = nr_range_count(column_low, column_high);

    // One slot more than there are rows; a row count at the very top of long has no room for it.
    long slots = -1;
    if (rows >= 0 && __builtin_add_overflow(rows, 1L, &slots))
        slots = -1;
    auto *pointer_block = static_cast<float **>(allocate(slots, sizeof(float *)));
    if (pointer_block == nullptr)
        nrerror("allocation failure 1 in matrix()");

    long cells = -1;
    if (columns < 0 || __builtin_mul_overflow(rows, columns, &cells))
        cells = -1;
    auto *data = static_cast<float *>(allocate(cells, sizeof(float)));
    if (data == nullptr)
        nrerror("allocation failure 2 in matrix()");

    pointer_block[0] = data;
    float **m = pointer_block + 1 - row_low;
    for (long r = 0; r < rows; ++r)
        m[row_low + r] = data + r * columns - column_low;
    return m;
}

void free_vector(float *v, long low, long /*high*/)
{
    std::free(v + low);
}

void free_matrix(float **m, long row_low, long /*row_high*/, long /*column_low*/, long /*column_high*/)
{
    float **pointer_block = m + row_low - 1;
    std::free(pointer_block[0]);
    std::free(pointer_block);
}

}
