#include "numerics/selection.h"

#include <utility>

namespace {

using Index = std::uint64_t;

// Median of arr[low], arr[(low + high) / 2] and arr[high] moved to arr[low + 1], with
// arr[low] <= arr[low + 1] <= arr[high]; the two outer values then bound the partition scans.
void place_median_of_three(std::uint16_t *arr, Index low, Index high)
{
    const Index middle = low + (high - low) / 2;
    std::swap(arr[middle], arr[low + 1]);
    if (arr[low] > arr[high])
        std::swap(arr[low], arr[high]);
    if (arr[low + 1] > arr[high])
        std::swap(arr[low + 1], arr[high]);
    if (arr[low] > arr[low + 1])
        std::swap(arr[low], arr[low + 1]);
}

// Partitions arr[low + 1 ... high] around the pivot arr[low + 1]; the pivot ends at the returned
// position, with no larger value before it and no smaller one after it. first_above is where the
// upward scan stopped.
Index partition(std::uint16_t *arr, Index low, Index high, Index &first_above)
{
    const std::uint16_t pivot = arr[low + 1];
    Index up = low + 1;
    Index down = high;
    for (;;) {
        do
            ++up;
        while (arr[up] < pivot);
        do
            --down;
        while (arr[down] > pivot);
        if (down < up)
            break;
        std::swap(arr[up], arr[down]);
    }
    arr[low + 1] = arr[down];
    arr[down] = pivot;
    first_above = up;
    return down;
}

}  // namespace

std::uint16_t select_ushort(std::uint64_t k, std::uint64_t n, std::uint16_t *arr)
{
    if (k < 1 || k > n)
        return 0;

    Index low = 1;
    Index high = n;
    while (high > low + 1) {
        place_median_of_three(arr, low, high);
        Index first_above = 0;
        const Index pivot_position = partition(arr, low, high, first_above);
        if (pivot_position >= k)
            high = pivot_position - 1;
        if (pivot_position <= k)
            low = first_above;
    }
    if (high == low + 1 && arr[high] < arr[low])
        std::swap(arr[low], arr[high]);
    return arr[k];
}
