// How long a researcher waits for a viewer to open: the inspector itself, its matrix browser and
// its circular plot, on a per-block result of 12 blocks with 10 regions (the plug-in's limit of
// selected seeds) and 116 regions (a whole atlas, the size the browser's overview is made for).
// Runs on Qt's offscreen platform; painting to the screen is not included.
#include <QApplication>
#include <QMetaObject>

#include <benchmark/benchmark.h>

#include <random>

#include "connectivity_object.h"
#include "connectivity_object_ui.h"
#include "subject.h"

namespace {

constexpr int kBlocks = 12;

Eigen::MatrixXf randomConnectivity(int n, std::mt19937& generator)
{
    std::uniform_real_distribution<float> weight(0.0f, 1.0f);
    Eigen::MatrixXf matrix = Eigen::MatrixXf::Zero(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            matrix(i, j) = matrix(j, i) = weight(generator);
    return matrix;
}

// A subject with n named regions and a protocol of alternating Rest and Task blocks.
Subject blockDesignSubject(int n)
{
    Subject subject;
    QStringList names;
    for (int i = 0; i < n; ++i)
        names << QStringLiteral("Region %1").arg(i + 1);
    subject.setVOIsNames(names);
    Subject::Protocol protocol;
    for (int c = 0; c < 2; ++c) {
        Subject::Protocol::Condition condition;
        condition.name = c == 0 ? QStringLiteral("Rest") : QStringLiteral("Task");
        condition.index = c;
        for (int block = c; block < kBlocks; block += 2)
            condition.intervals.emplace_back(block * 20 + 1, block * 20 + 20);
        condition.intervalCount = int(condition.intervals.size());
        protocol.addCondition(condition);
    }
    subject.setProtocol(protocol);
    subject.setUseProto(true);
    return subject;
}

struct Result {
    explicit Result(int n) : subject(blockDesignSubject(n)), object(QStringLiteral("Bench"), nullptr)
    {
        std::mt19937 generator(1);
        std::vector<Eigen::MatrixXf> matrices;
        for (int k = 0; k < kBlocks; ++k)
            matrices.push_back(randomConnectivity(n, generator));
        object.setSubject(&subject);
        object.prepare(matrices);
        object.computeMST();
    }
    Subject subject;
    ConnectivityObject object;
};

void openViewer(benchmark::State& state, const char* slot)
{
    Result result(int(state.range(0)));
    for (auto _ : state) {
        ConnectivityObjectUI inspector(&result.object, nullptr);
        if (slot)
            QMetaObject::invokeMethod(&inspector, slot, Q_ARG(bool, false));
        QCoreApplication::processEvents();
    }
}

void BM_OpenInspector(benchmark::State& state) { openViewer(state, nullptr); }
void BM_OpenMatrixBrowser(benchmark::State& state) { openViewer(state, "plotConnectivityMatrix"); }
void BM_OpenCircularPlot(benchmark::State& state) { openViewer(state, "plotCircular"); }

BENCHMARK(BM_OpenInspector)->Arg(10)->Arg(116)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMatrixBrowser)->Arg(10)->Arg(116)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCircularPlot)->Arg(10)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});  // the viewers' debug lines
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
