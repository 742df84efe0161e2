/*
 * Turns a VTC header record into a box and uses that box to pull a VOI's voxel time courses out of
 * a flat sample array. boxFromHeader must succeed first, since the later steps rely on its
 * positive resolution and extents. gather then sends each voxel through vtcVoxel, which rounds the
 * three axes with axisIndex, and copies the samples of those that hit the box. No state is kept
 * between calls.
 */
#include "vtc_sampling.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "zv_records.h"

namespace vtc_sampling {

namespace {

// The record is plain bytes, so the value is copied out with memcpy, which needs no alignment at
// the offset.
std::int32_t readInt(const unsigned char* record, std::size_t offset)
{
    std::int32_t value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

// R(q): the quotient in single precision, rounded with halves going up (the + 0.5 in double).
// False when the result is not a valid index below `dim`.
bool axisIndex(std::int64_t coordinate, int start, int resolution, int dim, std::int64_t* index)
{
    const float quotient = static_cast<float>(coordinate - start) / static_cast<float>(resolution);
    const double rounded = std::floor(static_cast<double>(quotient) + 0.5);
    // The range is tested as a double before the cast to an integer, and the negated form also
    // rejects NaN. With resolution 2 and dim 3, start - 1 gives -0.5 and still lands on index 0,
    // while start + 5 gives 2.5, rounds to 3 and is rejected.
    if (!(rounded >= 0.0 && rounded < static_cast<double>(dim)))
        return false;
    *index = static_cast<std::int64_t>(rounded);
    return true;
}

template <typename Sample>
void copyTimeCourse(const Sample* samples, std::int64_t voxel, int volumes,
                    Eigen::MatrixXf& timeSeries, Eigen::Index row)
{
    using Course = Eigen::Matrix<Sample, 1, Eigen::Dynamic>;
    const Sample* first = samples + voxel * volumes;
    timeSeries.row(row) = Eigen::Map<const Course>(first, volumes).template cast<float>();
}

}  // namespace

bool boxFromHeader(const unsigned char* header, VtcBox* box)
{
    namespace h = zv::vtc_header;
    // Filled locally, so *box keeps its old contents when the header is rejected.
    VtcBox b;
    b.volumes = readInt(header, h::kVolumes);
    b.xStart = readInt(header, h::kXStart);
    b.yStart = readInt(header, h::kYStart);
    b.zStart = readInt(header, h::kZStart);
    b.resolution = readInt(header, h::kResolution);
    b.int16Samples = readInt(header, h::kDataType) == h::kDataTypeInt16;
    // Has to come before the extents, which divide by the resolution.
    if (b.resolution <= 0 || b.volumes < 0)
        return false;
    // The subtraction is done in 64 bits so that extreme header values cannot overflow it. The
    // division drops a partial voxel: 10 to 20 at resolution 3 gives 3.
    const auto extent = [&](std::size_t start, std::size_t end) {
        return static_cast<int>((static_cast<std::int64_t>(readInt(header, end)) - readInt(header, start))
                                / b.resolution);
    };
    b.dimX = extent(h::kXStart, h::kXEnd);
    b.dimY = extent(h::kYStart, h::kYEnd);
    b.dimZ = extent(h::kZStart, h::kZEnd);
    if (b.dimX <= 0 || b.dimY <= 0 || b.dimZ <= 0)
        return false;
    *box = b;
    return true;
}

bool vtcVoxel(const VtcBox& box, std::int64_t x, std::int64_t y, std::int64_t z,
              std::int64_t* index)
{
    std::int64_t ix, iy, iz;
    if (!axisIndex(x, box.xStart, box.resolution, box.dimX, &ix)
        || !axisIndex(y, box.yStart, box.resolution, box.dimY, &iy)
        || !axisIndex(z, box.zStart, box.resolution, box.dimZ, &iz))
        return false;
    *index = (iz * box.dimY + iy) * box.dimX + ix;
    return true;
}

Gathered gather(const VtcBox& box, const std::int32_t* voxels, int count, bool centred,
                const void* samples)
{
    // First map every voxel, so that the matrix is sized once for the voxels inside the box.
    std::vector<std::int64_t> inside;
    inside.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int k = 0; k < count; ++k) {
        const std::int64_t c0 = voxels[3 * k], c1 = voxels[3 * k + 1], c2 = voxels[3 * k + 2];
        std::int64_t voxel;
        // The centred triple (10, -20, 30) becomes (148, 98, 118).
        const bool found = centred ? vtcVoxel(box, 128 - c1, 128 - c2, 128 - c0, &voxel)
                                   : vtcVoxel(box, c0, c1, c2, &voxel);
        if (found)
            inside.push_back(voxel);
    }

    Gathered result;
    result.outside = (count > 0 ? count : 0) - static_cast<int>(inside.size());
    if (inside.empty()) {
        // One zero row keeps the result at box.volumes columns for the caller.
        result.timeSeries = Eigen::MatrixXf::Zero(1, box.volumes);
        return result;
    }
    // Each voxel's volumes lie next to each other in the samples: read them in one run.
    result.timeSeries.resize(static_cast<Eigen::Index>(inside.size()), box.volumes);
    for (std::size_t k = 0; k < inside.size(); ++k) {
        const auto row = static_cast<Eigen::Index>(k);
        if (box.int16Samples)
            copyTimeCourse(static_cast<const std::int16_t*>(samples), inside[k], box.volumes,
                           result.timeSeries, row);
        else
            copyTimeCourse(static_cast<const float*>(samples), inside[k], box.volumes,
                           result.timeSeries, row);
    }
    return result;
}

}  // namespace vtc_sampling
