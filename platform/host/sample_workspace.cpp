/*
 * Generates a synthetic data set whose right answers are known: anatomies, time courses, VOI
 * files, protocols and a JSON truth file. Regions lie on a lattice of VTC voxel centres;
 * makeSubject() draws one signal per network, adds it to the voxels of that network's regions and
 * copies the resulting samples as the expected time series. The truth thus comes from the very
 * samples written to the VTC. Fixed seeds make runs repeatable, but the data also depends on the
 * order of the Noise calls, so reordering them changes every later sample.
 */
#include "sample_workspace.h"

#include "host_files.h"

#include <QDir>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <tuple>

namespace standin {

namespace {

// Gaussian numbers from the Mersenne twister by Box-Muller: the engine's sequence is fixed by
// the C++ standard, the library's distributions are not, and the workspace must be the same
// everywhere.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : m_engine(seed) {}
    double gaussian()
    {
        // The engine yields 0 to 2^32 - 1. Adding a half before dividing by 2^32 keeps u1 strictly
        // between 0 and 1, so log(u1) is finite. The two draws are separate statements because
        // their order within one expression would be unspecified.
        const double u1 = (double(m_engine()) + 0.5) / 4294967296.0;
        const double u2 = (double(m_engine()) + 0.5) / 4294967296.0;
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    }

private:
    std::mt19937 m_engine;
};

// VMR voxels per VTC voxel along an axis. Box lengths and the distance from a box start to
// kLatticeOrigin must be multiples of it.
constexpr int kResolution = 3;
constexpr int kVmrDim = 256;
// Regions sit on a lattice of VTC voxel centres with this origin; every subject's box starts on
// the lattice, so each VOI voxel lies within a third of a VTC voxel of exactly one centre.
constexpr int kLatticeOrigin[3] = {104, 80, 64};
// Offsets of a region's 1 mm voxels from their VTC voxel's centre.
constexpr int kVoxelOffsets[3][3] = {{0, 0, 0}, {1, -1, 0}, {-1, 0, 1}};
// The cells of a region, in order, from its corner cell.
constexpr int kCellOrder[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}};

// NoNetwork must stay last: it doubles as the number of real networks in the loops below, and the
// values before it index kNetworkNames and the latent signals.
enum Network { Visual, Motor, Default, NoNetwork };

struct Region {
    const char* name;
    int corner[3];  // lattice cell
    // Takes the first entries of kCellOrder, so at most 4.
    int cells;      // 0: an empty VOI
    Network network;
    int sign;  // -1: driven by the negated network signal
};

// Two regions must not share a cell, since makeSubject() keeps one driver per VTC voxel. Cells
// must also lie inside both subjects' boxes; the highest lattice index in use is 11, and the
// shortest box side is 16 VTC voxels.
const Region kRegions[] = {
    {"L-Visual", {2, 2, 3}, 4, Visual, 1},      {"R-Visual", {10, 2, 3}, 3, Visual, 1},
    {"L-Motor", {2, 10, 10}, 2, Motor, 1},      {"R-Motor", {10, 10, 10}, 4, Motor, 1},
    {"Empty-Region", {0, 0, 0}, 0, NoNetwork, 1}, {"Precuneus", {6, 4, 8}, 3, Default, 1},
    {"L-Angular", {2, 6, 6}, 2, Default, 1},    {"R-Angular", {10, 6, 6}, 1, Default, 1},
    {"Cingulate", {6, 10, 3}, 4, Visual, -1},
};
const char* const kNetworkNames[] = {"visual", "motor", "default"};

struct SubjectSpec {
    const char* name;
    int box[3][2];  // [start, end) per axis, in VMR voxels
    int volumes;
    int dataType;
    float baseline;
    // Standard deviation of the network signal in a driven voxel, as the latent signals have unit
    // variance; noise below is that of the independent noise added to each sample.
    float amplitude;
    float noise;
    const char* voiFile;
    int referenceSpace;  // of the VOI file
    const char* prtFile;
    bool protocolLinked;
    std::uint32_t seed;
};

// subject1's box starts on the lattice origin and measures 16 x 18 x 16 VTC voxels. subject2's
// starts one VTC voxel earlier on each axis (101 = 104 - 3) and measures 18 x 16 x 18, so the same
// region has indices one higher there.
const SubjectSpec kSubjects[] = {
    {"subject1", {{104, 152}, {80, 134}, {64, 112}}, 240, VtcFile::kInt16, 100.0f, 60.0f, 20.0f,
     "regions.voi", 1, "block.prt", true, 1001},
    {"subject2", {{101, 155}, {77, 125}, {61, 115}}, 200, VtcFile::kFloat32, 500.0f, 30.0f, 10.0f,
     "regions_centred.voi", 3, "events.prt", false, 2002},
};

// One 1 mm voxel of a region in VMR coordinates, with the lattice cell it belongs to.
struct RegionVoxel {
    int vmr[3];
    int cell[3];
};

// Voxels in file order: offset by offset, cell by cell, so that the rows of one cell are not
// neighbours.
std::vector<RegionVoxel> regionVoxels(const Region& region)
{
    // A region of two cells A and B yields A B A B A B, one pair per offset. A region without
    // cells yields an empty list.
    std::vector<RegionVoxel> voxels;
    for (const auto& offset : kVoxelOffsets) {
        for (int c = 0; c < region.cells; ++c) {
            RegionVoxel voxel;
            for (int axis = 0; axis < 3; ++axis) {
                voxel.cell[axis] = region.corner[axis] + kCellOrder[c][axis];
                // The first cell of L-Visual is (2, 2, 3), so its first voxel is 104 + 6, 80 + 6,
                // 64 + 9 = (110, 86, 73), and the second offset gives (111, 85, 73) in that cell.
                voxel.vmr[axis] = kLatticeOrigin[axis] + kResolution * voxel.cell[axis] + offset[axis];
            }
            voxels.push_back(voxel);
        }
    }
    return voxels;
}

// Converts VMR coordinates (x, y, z) to the centred space: c0 = 128 - z, c1 = 128 - x,
// c2 = 128 - y.
void toCentred(const int vmr[3], std::int32_t out[3])
{
    // The axes are reordered as well as flipped: (110, 86, 73) becomes (55, 18, 42).
    out[0] = 128 - vmr[2];
    out[1] = 128 - vmr[0];
    out[2] = 128 - vmr[1];
}

VoiFile makeVois(int referenceSpace, float voxelSize)
{
    VoiFile file;
    file.referenceSpace = referenceSpace;
    // Goes into the header only; the coordinates below do not depend on it.
    file.voxelSize[0] = file.voxelSize[1] = file.voxelSize[2] = voxelSize;
    for (const Region& region : kRegions) {
        Voi voi;
        voi.name = QString::fromLatin1(region.name);
        for (const RegionVoxel& voxel : regionVoxels(region)) {
            std::int32_t c[3] = {voxel.vmr[0], voxel.vmr[1], voxel.vmr[2]};
            if (referenceSpace >= 3)
                toCentred(voxel.vmr, c);
            voi.voxels.insert(voi.voxels.end(), c, c + 3);
        }
        // An empty region is added too, so that a VOI's index equals its index in kRegions, which
        // makeSubject() relies on.
        file.vois.push_back(std::move(voi));
    }
    return file;
}

ProtocolFile makeBlockProtocol()
{
    ProtocolFile protocol;
    protocol.name = QStringLiteral("Finger tapping blocks");
    protocol.timingMode = 0;
    protocol.conditions = {{QStringLiteral("Rest"), {}, {}},
                           {QStringLiteral("Left hand"), {}, {}},
                           {QStringLiteral("Right hand"), {}, {}}};
    // Twelve blocks of 20 volumes: rest, left, rest, right, three times.
    const int pattern[4] = {0, 1, 0, 2};
    for (int block = 0; block < 12; ++block) {
        ProtocolCondition& condition = protocol.conditions[std::size_t(pattern[block % 4])];
        // Volumes count from 1 and ends are inclusive: block 0 covers 1 to 20, block 1 (left hand)
        // 21 to 40, and block 11 ends at 240, the last volume of subject1.
        condition.starts.push_back(block * 20 + 1);
        condition.ends.push_back(block * 20 + 20);
    }
    return protocol;
}

// Events of two kinds over subject 2's 200 volumes: four checkerboard events of 20 volumes,
// long enough to estimate a matrix on each, and four single-volume targets between them, which
// a timing-mode-1 protocol makes triggers.
ProtocolFile makeEventProtocol()
{
    ProtocolFile protocol;
    protocol.name = QStringLiteral("Visual events");
    protocol.timingMode = 1;
    ProtocolCondition checkerboard{QStringLiteral("Checkerboard"), {}, {}};
    ProtocolCondition target{QStringLiteral("Target"), {}, {}};
    // Onsets are 11, 61, 111 and 161. The last checkerboard event covers 161 to 180 and the last
    // target falls on 191, so both fit into 200 volumes.
    for (int onset = 11; onset < 200; onset += 50) {
        checkerboard.starts.push_back(onset);
        checkerboard.ends.push_back(onset + 19);
        target.starts.push_back(onset + 30);
        // Start and end are equal, which makes the target a single volume.
        target.ends.push_back(onset + 30);
    }
    protocol.conditions = {checkerboard, target};
    return protocol;
}

// A smooth signal of unit variance: first-order autoregressive noise.
std::vector<double> latentSignal(Noise& noise, int volumes)
{
    constexpr double phi = 0.7;
    std::vector<double> signal(static_cast<std::size_t>(volumes));
    double value = noise.gaussian();
    for (double& sample : signal) {
        // The second factor keeps the variance at 1: 0.7 squared gives 0.49 and the new noise adds
        // 0.51. As the starting value already has unit variance, no warm-up samples are needed.
        value = phi * value + std::sqrt(1.0 - phi * phi) * noise.gaussian();
        sample = value;
    }
    return signal;
}

// A head-like ellipsoid of tissue in an empty volume, slightly different per subject.
VmrFile makeAnatomy(int subject)
{
    VmrFile vmr;
    vmr.dimX = vmr.dimY = vmr.dimZ = kVmrDim;
    vmr.voxels.assign(std::size_t(kVmrDim) * kVmrDim * kVmrDim, 0);
    const double radii[3] = {70.0 + 4 * subject, 90.0, 75.0 - 3 * subject};
    std::size_t i = 0;
    for (int z = 0; z < kVmrDim; ++z) {
        for (int y = 0; y < kVmrDim; ++y) {
            // i advances with x, the innermost loop, which gives the x, y, z storage order of
            // VmrFile.
            for (int x = 0; x < kVmrDim; ++x, ++i) {
                const double dx = (x - 128) / radii[0], dy = (y - 128) / radii[1], dz = (z - 128) / radii[2];
                const double r2 = dx * dx + dy * dy + dz * dz;
                // r2 is below 1 inside the ellipsoid. The outer shell above 0.85 gets 200; the
                // inside gets 90 to 121, as the mask with 31 adds 0 to 31 in a fixed pattern.
                if (r2 < 1.0)
                    vmr.voxels[i] = std::uint8_t(r2 > 0.85 ? 200 : 90 + ((x ^ y ^ z) & 31));
            }
        }
    }
    return vmr;
}

struct GeneratedSubject {
    VtcFile vtc;
    SampleSubject truth;
};

GeneratedSubject makeSubject(const SubjectSpec& spec, const VoiFile& vois, const QDir& root)
{
    Noise noise(spec.seed);
    VtcFile vtc;
    vtc.volumes = spec.volumes;
    vtc.xStart = spec.box[0][0], vtc.xEnd = spec.box[0][1];
    vtc.yStart = spec.box[1][0], vtc.yEnd = spec.box[1][1];
    vtc.zStart = spec.box[2][0], vtc.zEnd = spec.box[2][1];
    vtc.resolution = kResolution;
    vtc.dataType = spec.dataType;
    if (spec.protocolLinked)
        vtc.linkedProtocol = QString::fromLatin1(spec.prtFile);

    // Drawn before any voxel noise. Moving this below the sample loop would change the whole data
    // set.
    std::vector<std::vector<double>> latents;
    for (int n = 0; n < NoNetwork; ++n)
        latents.push_back(latentSignal(noise, spec.volumes));

    // VTC voxel index -> (network, sign) of the region that owns it.
    auto voxelIndex = [&vtc](const int cell[3], const int box[3][2]) {
        // Gives the voxel's position in the VTC, x fastest, then y, then z. The cell (2, 2, 3) has
        // these same indices in subject1, so it maps to (3 * 18 + 2) * 16 + 2 = 898; in subject2
        // it sits at (3, 3, 4), which gives (4 * 16 + 3) * 18 + 3 = 1209.
        int index[3];
        for (int axis = 0; axis < 3; ++axis)
            index[axis] = (kLatticeOrigin[axis] + kResolution * cell[axis] - box[axis][0]) / kResolution;
        return (std::int64_t(index[2]) * vtc.dimY() + index[1]) * vtc.dimX() + index[0];
    };
    // The three offsets of a cell write the same entry again. The region without a network has no
    // voxels and adds none, so each stored network is a valid index into latents.
    std::map<std::int64_t, std::pair<int, int>> drivers;
    for (const Region& region : kRegions) {
        for (const RegionVoxel& voxel : regionVoxels(region))
            drivers[voxelIndex(voxel.cell, spec.box)] = {region.network, region.sign};
    }

    const std::int64_t voxels = std::int64_t(vtc.dimX()) * vtc.dimY() * vtc.dimZ();
    std::vector<float> samples(std::size_t(voxels * spec.volumes));
    for (std::int64_t v = 0; v < voxels; ++v) {
        const auto driver = drivers.find(v);
        for (int t = 0; t < spec.volumes; ++t) {
            // Noise is drawn for each voxel, driven or not, so adding or moving a region does not
            // shift the random sequence of the others.
            double value = spec.baseline + spec.noise * noise.gaussian();
            // The sign flips the signal for an anticorrelated region: with a latent value of 0.5,
            // subject1's baseline of 100 moves to 130 in L-Visual and to 70 in Cingulate, before
            // noise.
            if (driver != drivers.end())
                value += driver->second.second * spec.amplitude * latents[std::size_t(driver->second.first)][std::size_t(t)];
            // Rounded here and not when the int16 samples are made, so that the truth copied from
            // this array below equals what the file stores.
            samples[std::size_t(v * spec.volumes + t)] =
                spec.dataType == VtcFile::kInt16 ? float(std::lround(value)) : float(value);
        }
    }
    if (spec.dataType == VtcFile::kInt16)
        vtc.int16Samples.assign(samples.begin(), samples.end());
    else
        vtc.floatSamples = samples;

    SampleSubject truth;
    truth.name = QString::fromLatin1(spec.name);
    truth.vmrPath = root.filePath(truth.name + QStringLiteral(".vmr"));
    truth.vtcPath = root.filePath(truth.name + QStringLiteral(".vtc"));
    truth.voiPath = root.filePath(QString::fromLatin1(spec.voiFile));
    truth.prtPath = root.filePath(QString::fromLatin1(spec.prtFile));
    truth.protocolLinked = spec.protocolLinked;
    truth.volumes = spec.volumes;
    truth.dataType = spec.dataType;
    truth.referenceSpace = vois.referenceSpace;
    for (std::size_t r = 0; r < std::size(kRegions); ++r) {
        const std::vector<RegionVoxel> regionVoxelList = regionVoxels(kRegions[r]);
        truth.voiNames.append(vois.vois[r].name);
        TimeSeriesMatrix matrix;
        // An empty VOI is expected to give one row of zeros and not a matrix without rows.
        matrix.rows = regionVoxelList.empty() ? 1 : int(regionVoxelList.size());
        matrix.cols = spec.volumes;
        matrix.values.assign(std::size_t(matrix.rows) * std::size_t(matrix.cols), 0.0f);
        if (regionVoxelList.empty())
            truth.emptyVois.push_back(int(r));
        for (std::size_t k = 0; k < regionVoxelList.size(); ++k) {
            // Voxels that share a cell lie in the same VTC voxel and get identical rows: L-Visual
            // has 12 rows but only 4 different ones.
            const std::int64_t v = voxelIndex(regionVoxelList[k].cell, spec.box);
            // Samples are stored volume fastest, so a voxel's time course is one contiguous run.
            std::copy_n(&samples[std::size_t(v * spec.volumes)], spec.volumes,
                        &matrix.values[k * std::size_t(spec.volumes)]);
        }
        truth.timeSeries.push_back(std::move(matrix));
    }
    return {std::move(vtc), std::move(truth)};
}

SampleProtocol protocolTruth(const ProtocolFile& protocol, const QString& path)
{
    SampleProtocol truth{path, protocol.name, protocol.timingMode, {}};
    for (const ProtocolCondition& condition : protocol.conditions) {
        SampleCondition entry{condition.name, {}};
        // starts and ends are parallel arrays, so one index pairs them up.
        for (std::size_t i = 0; i < condition.starts.size(); ++i)
            entry.intervals.emplace_back(condition.starts[i], condition.ends[i]);
        truth.conditions.push_back(std::move(entry));
    }
    return truth;
}

std::vector<SampleNetwork> networkTruth()
{
    std::vector<SampleNetwork> networks;
    for (int n = 0; n < NoNetwork; ++n) {
        SampleNetwork network{QString::fromLatin1(kNetworkNames[n]), {}, {}};
        for (const Region& region : kRegions) {
            // Regions marked NoNetwork match no n and appear in no network. Cingulate, with sign
            // -1, goes to the visual network's anticorrelated list.
            if (region.network == n)
                (region.sign > 0 ? network.vois : network.anticorrelatedVois).append(QString::fromLatin1(region.name));
        }
        networks.push_back(std::move(network));
    }
    return networks;
}

}  // namespace

bool writeSampleWorkspace(const QString& dir, QString* error)
{
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("%1: cannot create the folder").arg(dir);
        return false;
    }
    // Made absolute, so the paths kept in the truth do not depend on the current folder.
    const QDir root(QDir(dir).absolutePath());
    const VoiFile plainVois = makeVois(1, 1.0f);
    const VoiFile centredVois = makeVois(3, 1.0f);
    // Holds the same coordinates as plainVois and differs only in the voxel size of its header.
    const VoiFile coarseVois = makeVois(1, 2.0f);
    const ProtocolFile block = makeBlockProtocol();
    const ProtocolFile events = makeEventProtocol();

    SampleTruth truth;
    truth.coarseVoiPath = root.filePath(QStringLiteral("regions_2mm.voi"));
    truth.protocols = {protocolTruth(block, root.filePath(QStringLiteral("block.prt"))),
                       protocolTruth(events, root.filePath(QStringLiteral("events.prt")))};
    truth.networks = networkTruth();

    // The chain stops at the first failure, so the error belongs to the file that failed. Files
    // written before it stay on disk.
    bool ok = writeFile(root.filePath(QStringLiteral("regions.voi")), formatVois(plainVois), error)
              && writeFile(root.filePath(QStringLiteral("regions_centred.voi")), formatVois(centredVois), error)
              && writeFile(truth.coarseVoiPath, formatVois(coarseVois), error)
              && writeFile(truth.protocols[0].path, formatProtocol(block), error)
              && writeFile(truth.protocols[1].path, formatProtocol(events), error);
    for (int s = 0; ok && s < int(std::size(kSubjects)); ++s) {
        const SubjectSpec& spec = kSubjects[s];
        // The VOI set must be the one stored under spec.voiFile, because the truth takes its
        // reference space from it.
        GeneratedSubject subject = makeSubject(spec, spec.referenceSpace >= 3 ? centredVois : plainVois, root);
        ok = writeFile(subject.truth.vmrPath, formatVmr(makeAnatomy(s)), error)
             && writeFile(subject.truth.vtcPath, formatVtc(subject.vtc), error);
        // Moved only after both writes, which still use the paths inside it.
        truth.subjects.push_back(std::move(subject.truth));
    }
    // Written last, so a run that failed earlier writes no truth file.
    return ok && writeSampleTruth(root.filePath(QStringLiteral("ground_truth.json")), truth, error);
}

}  // namespace standin
