// Timings of every libtarvik function the plug-in calls, on random symmetric non-negative
// connectivity matrices of 10, 90 and 264 regions. The diagnostics the measures print are sent
// to /dev/null while the clock runs, so terminal speed does not enter the figures.

#include <tarvik/tarvik.h>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <random>
#include <string>

namespace {

// Redirects file descriptor 1 to /dev/null for its lifetime.
class SilencedStdout {
public:
    SilencedStdout()
    {
        // Text buffered before the switch belongs to the real standard output, so it must leave
        // the buffers while descriptor 1 still points there.
        flush();
        saved_ = ::dup(STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    ~SilencedStdout()
    {
        // Whatever the measures left in the buffers has to drain into /dev/null first; after the
        // dup2 below it would appear on the restored output.
        flush();
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }
    // A copy would hold the same saved descriptor, and both destructors would restore and close
    // it.
    SilencedStdout(const SilencedStdout&) = delete;
    SilencedStdout& operator=(const SilencedStdout&) = delete;

private:
    // The C++ stream and C stdio can each hold pending text, and dup2 moves neither buffer, so
    // both are emptied.
    static void flush()
    {
        std::cout.flush();
        std::fflush(stdout);
    }
    int saved_;
};

// The fixed default seed gives the same matrix on each call for a given n. Each pair is drawn once
// and written to both cells, and the diagonal stays 0: n = 10 takes 45 draws.
Eigen::MatrixXf random_connectivity(Eigen::Index n, unsigned seed = 2024)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> weight(0.0f, 1.0f);
    Eigen::MatrixXf m = Eigen::MatrixXf::Zero(n, n);
    for (Eigen::Index i = 0; i < n; ++i)
        for (Eigen::Index j = i + 1; j < n; ++j)
            m(i, j) = m(j, i) = weight(generator);
    return m;
}

template <typename Measure>
void run_measure(benchmark::State& state, Measure measure)
{
    const Eigen::MatrixXf m = random_connectivity(state.range(0));
    // Held from here until return, so redirecting and restoring stay outside the timed loop.
    const SilencedStdout silenced;
    for (auto _ : state)
        benchmark::DoNotOptimize(measure(m));
}

void BM_shortest_paths(benchmark::State& state)
{
    run_measure(state, [](const Eigen::MatrixXf& m) { return tarvik::shortest_paths(m, true); });
}

void BM_nodal_global_efficiency(benchmark::State& state)
{
    run_measure(state, [](const Eigen::MatrixXf& m) { return tarvik::nodal_global_efficiency(m); });
}

void BM_local_efficiency(benchmark::State& state)
{
    run_measure(state, [](const Eigen::MatrixXf& m) { return tarvik::local_efficiency(m); });
}

void BM_global_efficiency(benchmark::State& state)
{
    run_measure(state, [](const Eigen::MatrixXf& m) { return tarvik::global_efficiency(m); });
}

void BM_clustering_coeff(benchmark::State& state)
{
    run_measure(state, [](const Eigen::MatrixXf& m) { return tarvik::clustering_coeff(m); });
}

void BM_eigenvector_centrality(benchmark::State& state)
{
    run_measure(state, [](const Eigen::MatrixXf& m) { return tarvik::eigenvector_centrality(m); });
}

void BM_degree(benchmark::State& state)
{
    run_measure(state, [](const Eigen::MatrixXf& m) { return tarvik::degree(m); });
}

void BM_strength(benchmark::State& state)
{
    run_measure(state, [](const Eigen::MatrixXf& m) { return tarvik::strength(m); });
}

void BM_treatment(benchmark::State& state)
{
    // treatment() changes its argument and returns nothing, so run_measure, which passes a const
    // matrix and consumes a result, does not fit. The weights are finite, so the matrix stays the
    // same across iterations.
    Eigen::MatrixXf m = random_connectivity(state.range(0));
    for (auto _ : state) {
        tarvik::treatment(m);
        benchmark::ClobberMemory();
    }
}

void BM_minimum_spanning_tree(benchmark::State& state)
{
    // With distances off and inversion on, a weight of 0.5 counts as length 2, so the strongest
    // links form the tree.
    run_measure(state, [](const Eigen::MatrixXf& m) { return tarvik::mst::minimum_spanning_tree(m, false, true); });
}

void BM_spectral_euclidean(benchmark::State& state)
{
    // The signature needs non-constant lvalues; seeds 1 and 2 give two different matrices. With k
    // = 1 zero filling is on, but equal sizes leave nothing to fill.
    Eigen::MatrixXf a = random_connectivity(state.range(0), 1);
    Eigen::MatrixXf b = random_connectivity(state.range(0), 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(tarvik::distances::spectral_euclidean(a, b, 1));
}

void BM_to_csv(benchmark::State& state)
{
    const Eigen::MatrixXf m = random_connectivity(state.range(0));
    const std::string path = "/tmp/bench_tarvik_to_csv_" + std::to_string(::getpid()) + ".csv";
    for (auto _ : state)
        benchmark::DoNotOptimize(tarvik::to_csv(m, path));
    std::remove(path.c_str());
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10)->Arg(90)->Arg(264)->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_shortest_paths)->Apply(sizes);
BENCHMARK(BM_nodal_global_efficiency)->Apply(sizes);
// The later Unit call replaces the microseconds that sizes has set, so it must follow Apply.
BENCHMARK(BM_local_efficiency)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_global_efficiency)->Apply(sizes);
BENCHMARK(BM_clustering_coeff)->Apply(sizes);
BENCHMARK(BM_eigenvector_centrality)->Apply(sizes);
BENCHMARK(BM_degree)->Apply(sizes);
BENCHMARK(BM_strength)->Apply(sizes);
BENCHMARK(BM_treatment)->Apply(sizes);
BENCHMARK(BM_minimum_spanning_tree)->Apply(sizes);
BENCHMARK(BM_spectral_euclidean)->Apply(sizes);
BENCHMARK(BM_to_csv)->Apply(sizes);

BENCHMARK_MAIN();
