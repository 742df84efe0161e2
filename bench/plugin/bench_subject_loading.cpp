// Subject loading: the plug-in's loadSubject against a plain gather of the same samples.
//
// A float VTC of 60 x 70 x 55 voxels (resolution 3) and 400 volumes sits in the stand-in host's
// memory, and ten VOIs of about 2,000 1 mm voxels each are loaded into it once. Linking the VTC
// and loading the VOI file (the host's file reading) are replaced by no-ops, so loadSubject
// times the host's record calls and the plug-in's own work. The plain gather copies each
// voxel's 400 samples from precomputed offsets into preallocated matrices.
#include "host_core.h"
#include "host_files.h"
#include "plexum_plugin.h"
#include "subject.h"
#include "vtc_sampling.h"
#include "workspace.h"
#include "zv_access.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>

namespace {

constexpr int kDim[3] = {60, 70, 55};
constexpr int kVolumes = 400;
constexpr int kResolution = 3;
constexpr int kStart[3] = {40, 30, 45};
constexpr int kVois = 10;
constexpr int kCube[3] = {13, 13, 12};  // 2,028 voxels per VOI

struct Fixture {
    QTemporaryDir dir;
    QString voiPath;
    standin::VoiFile vois;
    const float* samples = nullptr;
    vtc_sampling::VtcBox box;
};

Fixture* fixture = nullptr;

std::unique_ptr<standin::VtcFile> makeVtc()
{
    auto vtc = std::make_unique<standin::VtcFile>();
    vtc->volumes = kVolumes;
    vtc->xStart = kStart[0], vtc->xEnd = kStart[0] + kDim[0] * kResolution;
    vtc->yStart = kStart[1], vtc->yEnd = kStart[1] + kDim[1] * kResolution;
    vtc->zStart = kStart[2], vtc->zEnd = kStart[2] + kDim[2] * kResolution;
    vtc->resolution = kResolution;
    vtc->dataType = standin::VtcFile::kFloat32;
    vtc->floatSamples.resize(std::size_t(vtc->sampleCount()));
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> value(0.0f, 1000.0f);
    for (float& s : vtc->floatSamples)
        s = value(rng);
    return vtc;
}

// Ten cubes of 1 mm voxels spread over the box, x fastest.
standin::VoiFile makeVois()
{
    standin::VoiFile file;
    for (int v = 0; v < kVois; ++v) {
        standin::Voi voi;
        voi.name = QStringLiteral("Region %1").arg(v + 1);
        const int corner[3] = {kStart[0] + 10 + 15 * v, kStart[1] + 20 + 17 * v, kStart[2] + 5 + 14 * v};
        for (int z = 0; z < kCube[2]; ++z)
            for (int y = 0; y < kCube[1]; ++y)
                for (int x = 0; x < kCube[0]; ++x)
                    voi.voxels.insert(voi.voxels.end(), {corner[0] + x, corner[1] + y, corner[2] + z});
        file.vois.push_back(std::move(voi));
    }
    return file;
}

void setUp()
{
    fixture = new Fixture;
    if (!zv_access::InitZVAccess())
        std::abort();
    standin::Host& host = standin::Host::instance();
    host.reset();
    host.addVMRDocument(QStringLiteral("bench.vmr"), 256, 256, 256);
    std::unique_ptr<standin::VtcFile> vtc = makeVtc();
    fixture->samples = vtc->floatSamples.data();
    host.workspace().current()->vtc = std::move(vtc);

    fixture->vois = makeVois();
    fixture->voiPath = fixture->dir.filePath(QStringLiteral("bench.voi"));
    QString error;
    if (!standin::writeFile(fixture->voiPath, standin::formatVois(fixture->vois), &error)
        || zv_access::zvLoadVOIs(fixture->voiPath.toUtf8().constData()) == 0)
        std::abort();

    // From here on the VTC and the VOIs stay where they are: no file is read again.
    zv_access::zvLinkVTCToCurrentVMR = [](const char*, int) { return 1; };
    zv_access::zvLoadVOIs = [](const char*) { return 1; };

    unsigned char header[848] = {};
    zv_access::zvGetHeaderOfVTCOfCurrentVMR(header);
    if (!vtc_sampling::boxFromHeader(header, &fixture->box))
        std::abort();
}

constexpr std::int64_t kBytesPerLoad =
    std::int64_t(kVois) * kCube[0] * kCube[1] * kCube[2] * kVolumes * std::int64_t(sizeof(float));

void BM_LoadSubject(benchmark::State& state)
{
    Plexum_Plugin plugin;
    for (auto _ : state) {
        Subject subject;
        subject.setName(QStringLiteral("Bench"));
        subject.setVMRDocumentID(0);
        subject.setVTC(QStringLiteral("bench.vtc"));
        subject.setVOI(fixture->voiPath);
        if (!plugin.loadSubject(&subject))
            state.SkipWithError("loading failed");
        benchmark::DoNotOptimize(subject.timeSeries.data());
    }
    state.SetBytesProcessed(state.iterations() * kBytesPerLoad);
}

// The plug-in's gather alone, its matrices kept as the loader keeps them.
void BM_PluginGather(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<Eigen::MatrixXf> series;
        for (const standin::Voi& voi : fixture->vois.vois)
            series.push_back(vtc_sampling::gather(fixture->box, voi.voxels.data(), voi.voxelCount(), false,
                                                  fixture->samples).timeSeries);
        benchmark::DoNotOptimize(series.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytesPerLoad);
}

// Each VOI's sample offsets, as the plain gathers use them.
std::vector<std::vector<std::int64_t>> sampleOffsets()
{
    std::vector<std::vector<std::int64_t>> offsets;
    for (const standin::Voi& voi : fixture->vois.vois) {
        std::vector<std::int64_t> voiOffsets;
        for (int k = 0; k < voi.voxelCount(); ++k) {
            std::int64_t index = 0;
            vtc_sampling::vtcVoxel(fixture->box, voi.voxels[3 * k], voi.voxels[3 * k + 1], voi.voxels[3 * k + 2],
                                   &index);
            voiOffsets.push_back(index * kVolumes);
        }
        offsets.push_back(std::move(voiOffsets));
    }
    return offsets;
}

void plainGather(const std::vector<std::vector<std::int64_t>>& offsets, std::vector<Eigen::MatrixXf>& matrices)
{
    for (std::size_t v = 0; v < offsets.size(); ++v) {
        Eigen::MatrixXf& m = matrices[v];
        for (std::size_t k = 0; k < offsets[v].size(); ++k)
            m.row(Eigen::Index(k)) = Eigen::Map<const Eigen::RowVectorXf>(fixture->samples + offsets[v][k], kVolumes);
    }
}

// The floor: offsets known in advance, matrices already allocated (and touched), one run of
// samples per voxel.
void BM_PlainGather(benchmark::State& state)
{
    const auto offsets = sampleOffsets();
    std::vector<Eigen::MatrixXf> matrices;
    for (const auto& voiOffsets : offsets)
        matrices.push_back(Eigen::MatrixXf::Zero(Eigen::Index(voiOffsets.size()), kVolumes));
    for (auto _ : state) {
        plainGather(offsets, matrices);
        benchmark::DoNotOptimize(matrices.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytesPerLoad);
}

// The same plain gather into matrices allocated afresh each time, as any loader must: the
// difference to BM_PlainGather is the cost of memory that was never touched before.
void BM_PlainGatherFreshMatrices(benchmark::State& state)
{
    const auto offsets = sampleOffsets();
    for (auto _ : state) {
        std::vector<Eigen::MatrixXf> matrices;
        for (const auto& voiOffsets : offsets)
            matrices.emplace_back(Eigen::Index(voiOffsets.size()), kVolumes);
        plainGather(offsets, matrices);
        benchmark::DoNotOptimize(matrices.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytesPerLoad);
}

BENCHMARK(BM_LoadSubject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PluginGather)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainGather)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainGatherFreshMatrices)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    setUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
