// Mapping VOI voxels onto a VTC and gathering their time courses, on hand-made sample arrays.
#include "vtc_sampling.h"
#include "zv_records.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

using vtc_sampling::VtcBox;

// Builds the VTC header under test. The defaults describe a box of 3 x 2 x 2 voxels with two
// volumes of float samples, so a test sets just the fields it is about.
struct Header {
    int volumes = 2;
    int xStart = 0, xEnd = 3, yStart = 0, yEnd = 2, zStart = 0, zEnd = 2;
    int resolution = 1;
    int dataType = 2;

    // The record starts zero-filled, so header fields not put here read as 0. Values go in by
    // memcpy because a field's byte offset need not suit the alignment of an int.
    std::array<unsigned char, zv::vtc_header::kSize> bytes() const
    {
        namespace h = zv::vtc_header;
        std::array<unsigned char, h::kSize> record{};
        const auto put = [&](std::size_t offset, int value) {
            std::memcpy(record.data() + offset, &value, sizeof value);
        };
        put(h::kVolumes, volumes);
        put(h::kXStart, xStart);
        put(h::kXEnd, xEnd);
        put(h::kYStart, yStart);
        put(h::kYEnd, yEnd);
        put(h::kZStart, zStart);
        put(h::kZEnd, zEnd);
        put(h::kResolution, resolution);
        put(h::kDataType, dataType);
        return record;
    }
};

// A refused header is recorded as a failure here, but the box is still returned, since an ASSERT
// cannot be used in a function that returns a value.
VtcBox boxOf(const Header& header)
{
    VtcBox box;
    EXPECT_TRUE(vtc_sampling::boxFromHeader(header.bytes().data(), &box));
    return box;
}

// The VTC voxel index, or -1 when outside.
std::int64_t voxelIndex(const VtcBox& box, int x, int y, int z)
{
    // Tests that expect a voxel outside compare with -1, which cannot be mistaken for a real
    // index, as those start at 0.
    std::int64_t index = -1;
    return vtc_sampling::vtcVoxel(box, x, y, z, &index) ? index : -1;
}

TEST(VtcBox, ReadsTheHeaderAndRefusesUnusableBoxes)
{
    Header header;
    header.xStart = 100, header.xEnd = 130, header.yStart = 80, header.yEnd = 101;
    // Extents divide by the resolution: (130 - 100) / 3 = 10, (101 - 80) / 3 = 7 and (63 - 60) / 3
    // = 1. Data type 1 marks 16-bit samples.
    header.zStart = 60, header.zEnd = 63, header.resolution = 3, header.dataType = 1;
    const VtcBox box = boxOf(header);
    EXPECT_EQ(box.dimX, 10);
    EXPECT_EQ(box.dimY, 7);
    EXPECT_EQ(box.dimZ, 1);
    EXPECT_TRUE(box.int16Samples);

    struct Case {
        const char* what;
        void (*change)(Header&);
    };
    // Each case spoils one field of the default header, which is accepted as it stands, so a
    // refusal can only come from that field.
    const Case refused[] = {
        {"resolution 0", [](Header& h) { h.resolution = 0; }},
        {"negative resolution", [](Header& h) { h.resolution = -2; }},
        {"negative volumes", [](Header& h) { h.volumes = -1; }},
        {"no z extent", [](Header& h) { h.zEnd = h.zStart; }},
        {"x end before start", [](Header& h) { h.xEnd = -5; }},
    };
    for (const Case& c : refused) {
        Header bad;
        c.change(bad);
        VtcBox unused;
        EXPECT_FALSE(vtc_sampling::boxFromHeader(bad.bytes().data(), &unused)) << c.what;
    }
}

TEST(VtcVoxel, RoundsTheSinglePrecisionQuotientHalfUp)
{
    Header header;
    header.xStart = 100, header.xEnd = 160, header.yStart = 80, header.yEnd = 140;
    header.zStart = 60, header.zEnd = 120, header.resolution = 3;
    const VtcBox box = boxOf(header);  // 20 x 20 x 20
    // (130, 100, 90): quotients 10, 6.67, 10.
    EXPECT_EQ(voxelIndex(box, 130, 100, 90), (10 * 20 + 7) * 20 + 10);

    // Five voxels along x and one along y and z, so with y = z = 0 the flat index equals the x
    // index and the cases can state it directly.
    Header unit;
    unit.xStart = 10, unit.xEnd = 20, unit.yEnd = 2, unit.zEnd = 2, unit.resolution = 2;
    const VtcBox halves = boxOf(unit);
    struct Case {
        int x;
        std::int64_t ix;
    };
    // (x - 10) / 2: -1 -> -0.5 -> 0; 5 -> 2.5 -> 3; -3 -> -1.5 -> -1 and 9 -> 4.5 -> 5: outside.
    for (const Case& c : {Case{9, 0}, Case{15, 3}, Case{13, 2}, Case{10, 0}, Case{7, -1}, Case{18, 4}, Case{19, -1},
                          Case{20, -1}})
        EXPECT_EQ(voxelIndex(halves, c.x, 0, 0), c.ix) << c.x;
}

TEST(VtcVoxel, EveryAxisIsBoundedByTheBox)
{
    // The last voxel (2, 1, 1) has index (1 * 2 + 1) * 3 + 2 = 11. Of the int limits, the largest
    // becomes 2147483648 in single precision, one more than an int holds, and must still come out
    // as outside.
    const VtcBox box = boxOf(Header{});  // 3 x 2 x 2
    EXPECT_EQ(voxelIndex(box, 2, 1, 1), 11);
    for (auto [x, y, z] : {std::array<int, 3>{3, 0, 0}, {-1, 0, 0}, {0, 2, 0}, {0, -1, 0},
                           {0, 0, 2}, {0, 0, -1}, {std::numeric_limits<int>::max(), 0, 0},
                           {std::numeric_limits<int>::min(), 0, 0}})
        EXPECT_EQ(voxelIndex(box, x, y, z), -1) << x << "," << y << "," << z;
}

TEST(VoiGather, FloatAndSignExtendedInt16Samples)
{
    // Samples are stored voxel by voxel with the volumes of a voxel side by side, so voxel i
    // starts at sample 2 * i. Voxel (2, 1, 1) has index 11 and gives samples 22 and 23; (1, 0, 1)
    // has index 7 and gives 14 and 15. Rows follow the order of the voxel list.
    Header header;  // 3 x 2 x 2 voxels, 2 volumes
    const VtcBox floats = boxOf(header);
    std::vector<float> samples(12 * 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i) + 0.25f;
    const std::int32_t voxels[] = {2, 1, 1, 0, 0, 0, 1, 0, 1};
    const auto gathered = vtc_sampling::gather(floats, voxels, 3, false, samples.data());
    Eigen::MatrixXf expected(3, 2);
    expected << 22.25f, 23.25f,
                0.25f, 1.25f,
                14.25f, 15.25f;
    EXPECT_EQ(gathered.timeSeries, expected);
    EXPECT_EQ(gathered.outside, 0);

    header.dataType = zv::vtc_header::kDataTypeInt16;
    const VtcBox ints = boxOf(header);
    std::vector<std::int16_t> shorts(24, 0);
    shorts[0] = -1;  // 0xFFFF
    shorts[1] = std::numeric_limits<std::int16_t>::min();
    shorts[22] = 32767;
    // Just the first two voxels are gathered: index 11, whose first volume is sample 22, and index
    // 0. Read without the sign, the -1 would come out as 65535.
    const auto fromInts = vtc_sampling::gather(ints, voxels, 2, false, shorts.data());
    EXPECT_EQ(fromInts.timeSeries(0, 0), 32767.0f);
    EXPECT_EQ(fromInts.timeSeries(1, 0), -1.0f);
    EXPECT_EQ(fromInts.timeSeries(1, 1), -32768.0f);
}

TEST(VoiGather, CentredCoordinatesAreTurnedIntoVmrCoordinates)
{
    // The axes change places as well as direction: 128 - 100 = 28 is the VMR x, 128 - 90 = 38 the
    // y and 128 - 130 = -2 the z. Less the box starts, that is (1, 1, 1), with flat index (1 * 3 +
    // 1) * 3 + 1 = 13. Taken without the conversion, x = 130 is far beyond the box.
    Header header;
    header.xStart = 27, header.xEnd = 30, header.yStart = 37, header.yEnd = 40;
    header.zStart = -3, header.zEnd = 0, header.volumes = 1;
    const VtcBox box = boxOf(header);  // 3 x 3 x 3
    std::vector<float> samples(27);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i);
    // (130, 100, 90) in centred space is the VMR voxel (28, 38, -2): VTC voxel (1, 1, 1).
    const std::int32_t voxel[] = {130, 100, 90};
    EXPECT_EQ(vtc_sampling::gather(box, voxel, 1, true, samples.data()).timeSeries(0, 0), 13.0f);
    EXPECT_EQ(vtc_sampling::gather(box, voxel, 1, false, samples.data()).outside, 1);
}

TEST(VoiGather, VoxelsOutsideTheBoxAreLeftOut)
{
    const VtcBox box = boxOf(Header{});
    std::vector<float> samples(24, 1.0f);
    // Voxel (2, 1, 0) has index (0 * 2 + 1) * 3 + 2 = 5, so its first volume is sample 10. The
    // marked value shows that the single remaining row belongs to the voxel inside.
    samples[2 * 5] = 9.0f;
    // Inside, beyond x (would alias voxel (0, 1, 0) in the flat index), beyond z (past the end).
    const std::int32_t voxels[] = {2, 1, 0, 3, 0, 0, 0, 0, 2};
    const auto gathered = vtc_sampling::gather(box, voxels, 3, false, samples.data());
    EXPECT_EQ(gathered.outside, 2);
    ASSERT_EQ(gathered.timeSeries.rows(), 1);
    EXPECT_EQ(gathered.timeSeries(0, 0), 9.0f);

    // With no voxel left, the result is still one row of zeros as wide as the number of volumes,
    // not a matrix without rows. An empty voxel list gives the same, and its pointer may then be
    // null.
    const std::int32_t allOutside[] = {-4, 0, 0};
    const auto none = vtc_sampling::gather(box, allOutside, 1, false, samples.data());
    EXPECT_EQ(none.outside, 1);
    EXPECT_EQ(none.timeSeries, Eigen::MatrixXf::Zero(1, 2));

    const auto empty = vtc_sampling::gather(box, nullptr, 0, false, samples.data());
    EXPECT_EQ(empty.outside, 0);
    EXPECT_EQ(empty.timeSeries, Eigen::MatrixXf::Zero(1, 2));
}

// The gather reads each voxel's volumes in one run; the result must be what the volume-major
// loop over voxels with the index formula gives.
TEST(VoiGather, EqualsTheVolumeMajorLoopWithTheIndexFormula)
{
    Header header;
    header.volumes = 7;
    header.xStart = 10, header.xEnd = 40, header.yStart = 20, header.yEnd = 44;
    header.zStart = 5, header.zEnd = 32, header.resolution = 3;
    const VtcBox box = boxOf(header);
    const int dimX = 10, dimY = 8, dimZ = 9;
    std::vector<float> samples(std::size_t(dimX) * dimY * dimZ * 7);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    for (float& s : samples)
        s = value(rng);
    // The upper limits keep every rounded index inside: (38 - 10) / 3 = 9.33 gives 9, while x = 39
    // would give 9.67 and round to 10, one past the end.
    std::uniform_int_distribution<int> x(10, 38), y(20, 42), z(5, 30);
    std::vector<std::int32_t> voxels;
    for (int k = 0; k < 300; ++k)
        voxels.insert(voxels.end(), {x(rng), y(rng), z(rng)});

    Eigen::MatrixXf reference = Eigen::MatrixXf::Zero(300, 7);
    for (int t = 0; t < 7; ++t) {
        for (int k = 0; k < 300; ++k) {
            // The quotient is taken in single precision and the 0.5 added in double. Doing both in
            // one precision could round differently close to a half and pick another voxel.
            const auto R = [](int c, int start) {
                return static_cast<int>(std::floor(static_cast<double>(float(c - start) / 3.0f) + 0.5));
            };
            const int ix = R(voxels[3 * k], 10), iy = R(voxels[3 * k + 1], 20), iz = R(voxels[3 * k + 2], 5);
            ASSERT_LT(ix, dimX);
            ASSERT_LT(iy, dimY);
            ASSERT_LT(iz, dimZ);
            reference(k, t) = samples[std::size_t(((iz * dimY + iy) * dimX + ix) * 7 + t)];
        }
    }
    // Exact equality is right here, since gathering float samples copies them without arithmetic.
    const auto gathered = vtc_sampling::gather(box, voxels.data(), 300, false, samples.data());
    EXPECT_EQ(gathered.outside, 0);
    EXPECT_EQ(gathered.timeSeries, reference);
}

}  // namespace
