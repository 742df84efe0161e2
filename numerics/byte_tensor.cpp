#include "numerics/byte_tensor.h"

#include "nr/nr_kit.h"

#include <cstdlib>

namespace {

// count · factor, or -1 when either is -1 or the product overflows.
std::int64_t times(std::int64_t count, std::int64_t factor)
{
    std::int64_t product = 0;
    if (count < 0 || factor < 0 || __builtin_mul_overflow(count, factor, &product))
        return -1;
    return product;
}

// A block of count elements (at least one, so that an empty array still has the slots through
// which it is freed); ends the process with message when it cannot be allocated.
template <typename Element>
Element *allocate_block(std::int64_t count, const char *message)
{
    std::size_t bytes = 0;
    const std::int64_t slots = count == 0 ? 1 : count;
    if (slots < 0 || __builtin_mul_overflow(static_cast<std::size_t>(slots), sizeof(Element), &bytes) ||
        bytes > static_cast<std::size_t>(PTRDIFF_MAX))
        nrerror(message);
    auto *block = static_cast<Element *>(std::malloc(bytes));
    if (block == nullptr)
        nrerror(message);
    return block;
}

}  // namespace

unsigned char ***c3tensor(std::int64_t row_low, std::int64_t row_high, std::int64_t column_low,
                          std::int64_t column_high, std::int64_t depth_low, std::int64_t depth_high)
{
    const std::int64_t rows = nr_range_count(row_low, row_high);
    const std::int64_t columns = nr_range_count(column_low, column_high);
    const std::int64_t depth = nr_range_count(depth_low, depth_high);

    auto **row_block = allocate_block<unsigned char **>(rows, "allocation failure 1 in c3tensor()");
    const std::int64_t cells = times(rows, columns);
    auto *column_block = allocate_block<unsigned char *>(cells, "allocation failure 2 in c3tensor()");
    auto *data = allocate_block<unsigned char>(times(cells, depth), "allocation failure 3 in c3tensor()");

    // The first slots always lead to the next block, so free_c3tensor finds all three.
    row_block[0] = column_block - column_low;
    column_block[0] = data - depth_low;
    for (std::int64_t r = 0; r < rows; ++r) {
        row_block[r] = column_block + r * columns - column_low;
        for (std::int64_t c = 0; c < columns; ++c)
            column_block[r * columns + c] = data + (r * columns + c) * depth - depth_low;
    }
    return row_block - row_low;
}

void free_c3tensor(unsigned char ***t, std::int64_t row_low, std::int64_t /*row_high*/,
                   std::int64_t column_low, std::int64_t /*column_high*/, std::int64_t depth_low,
                   std::int64_t /*depth_high*/)
{
    unsigned char ***row_block = t + row_low;
    unsigned char **column_block = row_block[0] + column_low;
    std::free(column_block[0] + depth_low);
    std::free(column_block);
    std::free(row_block);
}
