// The numeric kit's bounded vectors and matrices, its error exit, and the three-dimensional byte
// arrays allocated in the same style.
#include "numerics/byte_tensor.h"
#include "nr/nr_kit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// Exercises allocators that return pointers indexed by inclusive bounds of the caller's choice,
// which may be negative or start above zero. The layout tests fill each block with values derived
// from the position, read them back and compare element addresses to show that the storage is
// contiguous and row by row. Each block is released with the same bounds it was allocated with.
// The death tests run the failing call in a child process and check for exit code 1 and the
// message on standard error.
constexpr std::int64_t kHuge = std::int64_t{1} << 62;

TEST(NrKit, VectorCoversItsBounds)
{
    const long bounds[][2] = {{1, 5}, {0, 0}, {-3, 2}, {10, 12}};
    for (const auto &b : bounds) {
        // Both bounds count, so {-3, 2} is six elements and {0, 0} is one.
        float *v = vector(b[0], b[1]);
        for (long i = b[0]; i <= b[1]; ++i)
            v[i] = static_cast<float>(i);
        // Reading back in a second loop shows up a later write that landed on an earlier element.
        for (long i = b[0]; i <= b[1]; ++i)
            EXPECT_EQ(v[i], static_cast<float>(i));
        free_vector(v, b[0], b[1]);
    }
}

TEST(NrKit, MatrixRowsLieInOneBlock)
{
    const long rl = -1, rh = 2, cl = 1, ch = 4;
    float **m = matrix(rl, rh, cl, ch);
    for (long i = rl; i <= rh; ++i)
        for (long j = cl; j <= ch; ++j)
            m[i][j] = static_cast<float>(10 * i + j);
    for (long i = rl; i <= rh; ++i)
        for (long j = cl; j <= ch; ++j) {
            EXPECT_EQ(m[i][j], static_cast<float>(10 * i + j));
            // Rows follow one another without gaps: m[0][2] lies 1 * 4 + 1 = 5 floats after
            // m[-1][1].
            EXPECT_EQ(&m[i][j], &m[rl][cl] + (i - rl) * (ch - cl + 1) + (j - cl));
        }
    free_matrix(m, rl, rh, cl, ch);
}

TEST(NrKit, EmptyRangesAllocateAndFree)
{
    // A high bound exactly one below the low one means zero elements and must not count as a
    // failure; vector(5, 2) in the death test below shows that a wider inversion does.
    float *v = vector(1, 0);
    free_vector(v, 1, 0);
    float **no_rows = matrix(1, 0, 1, 3);
    free_matrix(no_rows, 1, 0, 1, 3);
    float **no_columns = matrix(0, 2, 0, -1);
    free_matrix(no_columns, 0, 2, 0, -1);
}

TEST(NrKitDeathTest, ErrorExitWritesTheMessageAndEndsTheProcess)
{
    EXPECT_EXIT(nrerror("something went wrong"), testing::ExitedWithCode(1), "something went wrong");
}

TEST(NrKitDeathTest, AllocationFailureEndsTheProcess)
{
    // The range holds 2^62 + 1 floats, and four times that wraps to 4 in 64 bits, so an unguarded
    // size computation would ask for a tiny block and succeed. The message is a regular
    // expression, hence the escaped parentheses.
    EXPECT_EXIT(vector(0, kHuge), testing::ExitedWithCode(1), "allocation failure in vector\\(\\)");
    // 2 - 5 + 1 gives -2 elements, which is refused rather than treated as empty.
    EXPECT_EXIT(vector(5, 2), testing::ExitedWithCode(1), "allocation failure in vector\\(\\)");
    EXPECT_EXIT(matrix(0, kHuge, 1, 2), testing::ExitedWithCode(1), "allocation failure 1 in matrix\\(\\)");
    // As many rows as a long can count leave no room for the row block's extra slot.
    EXPECT_EXIT(matrix(0, std::numeric_limits<long>::max() - 1, 1, 2), testing::ExitedWithCode(1),
                "allocation failure 1 in matrix\\(\\)");
    // Two row pointers are easily allocated, so the failure moves on to the element block and its
    // message carries the number 2.
    EXPECT_EXIT(matrix(1, 2, 0, kHuge), testing::ExitedWithCode(1), "allocation failure 2 in matrix\\(\\)");
}

struct TensorBounds {
    std::int64_t rl, rh, cl, ch, dl, dh;
};

TEST(ByteTensor, CoversItsBoundsInOneContiguousBlock)
{
    const TensorBounds cases[] = {
        {1, 3, 1, 4, 1, 5},
        {-2, 1, 3, 5, -1, 2},
        {0, 0, 0, 0, 0, 0},
        {5, 6, -4, -4, 10, 16},
    };
    for (const TensorBounds &b : cases) {
        SCOPED_TRACE(testing::Message() << "rows " << b.rl << ".." << b.rh << " columns " << b.cl << ".."
                                        << b.ch << " depth " << b.dl << ".." << b.dh);
        unsigned char ***t = c3tensor(b.rl, b.rh, b.cl, b.ch, b.dl, b.dh);
        const std::int64_t columns = b.ch - b.cl + 1, depth = b.dh - b.dl + 1;
        unsigned char *first = &t[b.rl][b.cl][b.dl];
        for (std::int64_t i = b.rl; i <= b.rh; ++i)
            for (std::int64_t j = b.cl; j <= b.ch; ++j)
                for (std::int64_t k = b.dl; k <= b.dh; ++k) {
                    // In the first case t[2][3][4] has offset (1 * 4 + 2) * 5 + 3 = 33.
                    const std::int64_t offset = ((i - b.rl) * columns + (j - b.cl)) * depth + (k - b.dl);
                    // Stopping at the first wrong address keeps the write below from landing
                    // outside the block.
                    ASSERT_EQ(&t[i][j][k], first + offset) << i << ", " << j << ", " << k;
                    // As 7 is odd, the truncated values repeat only after 256 elements; the
                    // largest case holds 3 * 4 * 5 = 60, so each byte in a case is distinct.
                    t[i][j][k] = static_cast<unsigned char>(offset * 7);
                }
        for (std::int64_t i = b.rl; i <= b.rh; ++i)
            for (std::int64_t j = b.cl; j <= b.ch; ++j)
                for (std::int64_t k = b.dl; k <= b.dh; ++k) {
                    const std::int64_t offset = ((i - b.rl) * columns + (j - b.cl)) * depth + (k - b.dl);
                    ASSERT_EQ(t[i][j][k], static_cast<unsigned char>(offset * 7));
                }
        free_c3tensor(t, b.rl, b.rh, b.cl, b.ch, b.dl, b.dh);
    }
}

TEST(ByteTensor, EmptyRangesAllocateAndFree)
{
    // Each dimension is empty in turn while the other two are not.
    const TensorBounds cases[] = {
        {1, 0, 1, 3, 1, 2},
        {1, 2, 1, 0, 1, 2},
        {1, 2, 1, 3, 5, 4},
    };
    for (const TensorBounds &b : cases) {
        unsigned char ***t = c3tensor(b.rl, b.rh, b.cl, b.ch, b.dl, b.dh);
        free_c3tensor(t, b.rl, b.rh, b.cl, b.ch, b.dl, b.dh);
    }
}

TEST(ByteTensorDeathTest, EachBlockReportsItsOwnAllocationFailure)
{
    EXPECT_EXIT(c3tensor(0, kHuge, 1, 2, 1, 2), testing::ExitedWithCode(1),
                "allocation failure 1 in c3tensor\\(\\)");
    EXPECT_EXIT(c3tensor(3, 1, 1, 2, 1, 2), testing::ExitedWithCode(1),
                "allocation failure 1 in c3tensor\\(\\)");
    EXPECT_EXIT(c3tensor(1, 2, 0, kHuge, 1, 2), testing::ExitedWithCode(1),
                "allocation failure 2 in c3tensor\\(\\)");
    // The 4 x 4 pointer blocks succeed first. The depth gives 16 * (2^62 + 1) bytes, which wraps
    // to 16 in 64 bits, so the product has to be guarded as well as the depth.
    EXPECT_EXIT(c3tensor(1, 4, 1, 4, 0, kHuge), testing::ExitedWithCode(1),
                "allocation failure 3 in c3tensor\\(\\)");
}

}  // namespace
