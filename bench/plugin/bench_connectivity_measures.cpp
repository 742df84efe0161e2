// The two connectivity measures an estimation runs on every block: Pearson and partial
// correlation of region time series (regions x volumes), on random series around a baseline.
#include "stats.h"

#include <benchmark/benchmark.h>

#include <Eigen/Dense>

namespace {

// Regions of noise around a large baseline, as averaged VOI signals are.
Eigen::MatrixXf regionSeries(Eigen::Index regions, Eigen::Index volumes)
{
    std::srand(7);
    return (Eigen::MatrixXf::Random(regions, volumes).array() * 20.0f + 1000.0f).matrix();
}

void BM_corr(benchmark::State& state)
{
    const Eigen::MatrixXf series = regionSeries(state.range(0), state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(stats::corr(series));
}

void BM_partial_corr(benchmark::State& state)
{
    const Eigen::MatrixXf series = regionSeries(state.range(0), state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(stats::partial_corr(series));
}

// A block of 20 volumes, a whole run of 400 and a long run of 4096, for 10 and 50 regions.
void shapes(benchmark::internal::Benchmark* b)
{
    for (int regions : {10, 50})
        for (int volumes : {20, 400, 4096})
            if (volumes > regions)
                b->Args({regions, volumes});
    b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_corr)->Apply(shapes);
BENCHMARK(BM_partial_corr)->Apply(shapes);

BENCHMARK_MAIN();
