// Three-dimensional byte arrays indexed between caller-given bounds.
#pragma once

#include "numerics/numerics_export.h"

#include <cstdint>

// Allocates t[i][j][k] for i in row_low ... row_high, j in column_low ... column_high and
// k in depth_low ... depth_high, uninitialised. Three blocks are allocated: the row pointers,
// the column pointers (rows x columns) and the data (rows x columns x depth bytes), so rows lie
// one after another and the data is one contiguous block in row, column, depth order; nothing is
// allocated beyond the high bounds. A block that cannot be allocated ends the process through
// nrerror with "allocation failure 1 in c3tensor()", "... 2 ..." or "... 3 ..." (row pointers,
// column pointers, data). Cost: three allocations and O(rows·columns) pointer set-up.
NUMERICS_API unsigned char ***c3tensor(std::int64_t row_low, std::int64_t row_high,
                                       std::int64_t column_low, std::int64_t column_high,
                                       std::int64_t depth_low, std::int64_t depth_high);

// Frees an array made by c3tensor with the same bounds: data, column pointers, then row pointers.
NUMERICS_API void free_c3tensor(unsigned char ***t, std::int64_t row_low, std::int64_t row_high,
                                std::int64_t column_low, std::int64_t column_high,
                                std::int64_t depth_low, std::int64_t depth_high);
