// Selection of the k-th smallest unsigned 16-bit value.
#include "numerics/selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Checks that select_ushort returns the k-th smallest value and rearranges its array around it.
// Both k and the array are 1-based: values occupy arr[1] to arr[n], and arr[0] is padding. The
// larger tests go through expect_selects, which builds that layout from a plain vector and
// compares with the standard library. Arguments outside 1 <= k <= n are tested separately, because
// the helper itself indexes with k - 1.
TEST(SelectUshort, SecondOfThree)
{
    std::vector<std::uint16_t> arr = {0, 30, 10, 20};
    EXPECT_EQ(select_ushort(2, 3, arr.data()), 20);
    EXPECT_EQ(arr[2], 20);
}

// Checks the result against std::nth_element and the partial order the routine promises.
void expect_selects(std::vector<std::uint16_t> values, std::uint64_t k)
{
    // Works on a copy, since the untouched input is needed again for the permutation check at the
    // end.
    std::vector<std::uint16_t> expected = values;
    std::nth_element(expected.begin(), expected.begin() + (k - 1), expected.end());

    std::vector<std::uint16_t> arr(values.size() + 1);
    std::copy(values.begin(), values.end(), arr.begin() + 1);
    const std::uint16_t selected = select_ushort(k, values.size(), arr.data());

    // A failed ASSERT leaves this helper but not the calling loop, so later cases still run.
    ASSERT_EQ(selected, expected[k - 1]);
    ASSERT_EQ(arr[k], selected);
    for (std::uint64_t i = 1; i < k; ++i)
        ASSERT_LE(arr[i], selected) << "index " << i;
    for (std::uint64_t i = k + 1; i <= values.size(); ++i)
        ASSERT_GE(arr[i], selected) << "index " << i;
    std::vector<std::uint16_t> reordered(arr.begin() + 1, arr.end());
    std::sort(reordered.begin(), reordered.end());
    std::sort(values.begin(), values.end());
    ASSERT_EQ(reordered, values);  // a permutation of the input
}

TEST(SelectUshort, MatchesNthElementOnRandomArrays)
{
    std::mt19937 engine(1234);
    // Full range, few distinct values (many ties), and a single repeated value.
    const std::uint16_t ceilings[] = {65535, 5, 0};
    for (std::uint16_t ceiling : ceilings) {
        std::uniform_int_distribution<int> value(0, ceiling);
        // Covers every length from 1 to 20, then steps by 37: 57, 94 and so on up to 279.
        for (std::size_t n = 1; n <= 300; n += (n < 20 ? 1 : 37)) {
            std::vector<std::uint16_t> values(n);
            for (auto &v : values)
                v = static_cast<std::uint16_t>(value(engine));
            std::uniform_int_distribution<std::uint64_t> pick(1, n);
            // Takes the minimum, the maximum and a random rank; for n = 1 all three are 1.
            for (std::uint64_t k : {std::uint64_t{1}, static_cast<std::uint64_t>(n), pick(engine)}) {
                SCOPED_TRACE(testing::Message() << "ceiling " << ceiling << " n " << n << " k " << k);
                expect_selects(values, k);
            }
        }
    }
}

TEST(SelectUshort, SortedAndReversedInputs)
{
    std::vector<std::uint16_t> ascending(101);
    // The largest value is 100 · 600 = 60000, which still fits in 16 bits, so the sequence stays
    // strictly ascending.
    for (std::size_t i = 0; i < ascending.size(); ++i)
        ascending[i] = static_cast<std::uint16_t>(i * 600);
    std::vector<std::uint16_t> descending(ascending.rbegin(), ascending.rend());
    for (std::uint64_t k : {1u, 2u, 50u, 51u, 100u, 101u}) {
        SCOPED_TRACE(testing::Message() << "k " << k);
        // The vector is passed by value, so the reordering never reaches the next k.
        expect_selects(ascending, k);
        expect_selects(descending, k);
    }
}

TEST(SelectUshort, KOutsideTheArrayReturnsZeroAndTouchesNothing)
{
    const std::vector<std::uint16_t> original = {7, 9, 3, 5};
    // Pairs of k and n: rank zero, rank past the end, and an empty array with and without a
    // valid-looking rank.
    const std::uint64_t cases[][2] = {{0, 3}, {4, 3}, {1, 0}, {0, 0}};
    for (const auto &c : cases) {
        std::vector<std::uint16_t> arr = original;
        EXPECT_EQ(select_ushort(c[0], c[1], arr.data()), 0) << "k " << c[0] << " n " << c[1];
        EXPECT_EQ(arr, original);
    }
}

}  // namespace
