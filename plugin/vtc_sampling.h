// Reading VOI voxel time courses out of a VTC sample array: the VTC's box in VMR space, the
// mapping of a VOI voxel onto a VTC voxel, and the gathering of one VOI's voxels x volumes
// matrix.
//
// The host stores the samples of VTC voxel (ix, iy, iz) and volume t at element
// ((iz * dimY + iy) * dimX + ix) * volumes + t: the volume index varies fastest.
#pragma once

#include <Eigen/Dense>

#include <cstddef>
#include <cstdint>

namespace vtc_sampling {

// The VTC's placement in VMR space, read from a VTC header record.
struct VtcBox {
    int volumes = 0;
    int xStart = 0;
    int yStart = 0;
    int zStart = 0;
    int resolution = 0;  // edge length of one VTC voxel in VMR voxels
    int dimX = 0;
    int dimY = 0;
    int dimZ = 0;
    bool int16Samples = false;
};

// The box described by a VTC header record (zv::vtc_header layout). False when the header
// describes no usable box: resolution 0 or less, a negative volume count, or an empty extent.
bool boxFromHeader(const unsigned char* header, VtcBox* box);

// The VTC voxel that VMR voxel (x, y, z) falls in: each coordinate minus the box start,
// divided by the resolution in single precision and rounded half up. False when it lies
// outside the box.
bool vtcVoxel(const VtcBox& box, std::int64_t x, std::int64_t y, std::int64_t z,
              std::int64_t* index);

// The samples of one VOI.
struct Gathered {
    Eigen::MatrixXf timeSeries;  // voxels inside the box x volumes, or one row of zeros
    int outside = 0;             // voxels left out because they fall outside the box
};

// Gathers the time course of each voxel of a VOI, rows in voxel-list order. `voxels` holds
// `count` int32 triples; with `centred`, a triple (c0, c1, c2) is first converted to the VMR
// coordinates (128 - c1, 128 - c2, 128 - c0). `samples` points to float or int16 samples
// after box.int16Samples. Voxels outside the box are left out; a VOI without voxels inside
// gives one row of zeros.
Gathered gather(const VtcBox& box, const std::int32_t* voxels, int count, bool centred,
                const void* samples);

}  // namespace vtc_sampling
