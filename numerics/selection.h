// Selection of the k-th smallest value of an unsigned 16-bit array.
#pragma once

#include "numerics/numerics_export.h"

#include <cstdint>

// Returns the k-th smallest of arr[1 ... n] (1-based: k = 1 is the minimum), partially reordering
// arr so that arr[k] holds it, no element before index k is larger and no element after it is
// smaller. Median-of-three partitioning, narrowed to the side holding k. Expected cost O(n).
// k outside 1 ... n (n = 0 included) returns 0 and leaves arr untouched.
NUMERICS_API std::uint16_t select_ushort(std::uint64_t k, std::uint64_t n, std::uint16_t *arr);
