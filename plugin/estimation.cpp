#include "estimation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <tarvik/tarvik.h>

#include "registry.h"
#include "stats.h"

std::vector<Eigen::MatrixXf> callback_EstimateConnectivity(const Subject* subject,
                                                           ConnectivityMeasure measure,
                                                           Eigen::MatrixXf& timeSeries)
{
    if (!subject->useProto())
        return {measure(timeSeries)};
    return estimation::estimatePerOnset(subject->protocol(), measure, timeSeries);
}

namespace estimation {

namespace {

// The first interval of the condition that starts at `onset`, clipped to volumes 1..volumes.
VolumeBlock blockAt(const Subject::Protocol& protocol, int onset, int conditionIndex,
                    Eigen::Index volumes)
{
    const auto condition = protocol.conditions.find(conditionIndex);
    if (condition == protocol.conditions.end())
        return {};
    const auto& intervals = condition->second.intervals;
    const auto interval = std::find_if(intervals.begin(), intervals.end(),
                                       [onset](const auto& i) { return i.first == onset; });
    if (interval == intervals.end())
        return {};

    const Eigen::Index first = std::max<Eigen::Index>(interval->first, 1);
    const Eigen::Index last = std::min<Eigen::Index>(interval->second, volumes);
    if (last < first)
        return {};
    return {first - 1, last - first + 1};
}

float valueRule(float x, MatrixValues values)
{
    switch (values) {
    case Positive:
        return x >= 0.0f ? x : 0.0f;
    case Negative:
        return x < 0.0f ? -x : 0.0f;
    case Absolute:
        break;
    }
    return std::abs(x);
}

}  // namespace

ConnectivityMeasure measureFor(ConnectivityType type)
{
    if (type == PartialCorrelation)
        return &stats::partial_corr;
    return &stats::corr;
}

std::vector<Eigen::MatrixXf> estimatePerOnset(const Subject::Protocol& protocol,
                                              const ConnectivityMeasure& measure,
                                              const Eigen::MatrixXf& timeSeries)
{
    std::vector<Eigen::MatrixXf> result;
    for (const VolumeBlock& block : onsetBlocks(protocol, timeSeries.cols()))
        result.push_back(measure(timeSeries.middleCols(block.firstColumn, block.columns)));
    return result;
}

std::vector<VolumeBlock> onsetBlocks(const Subject::Protocol& protocol, Eigen::Index volumes)
{
    std::vector<VolumeBlock> blocks;
    for (const auto& [onset, conditionIndex] : protocol.orderedConditions())
        blocks.push_back(blockAt(protocol, onset, conditionIndex, volumes));
    return blocks;
}

void applyValueRule(Eigen::MatrixXf& matrix, MatrixValues values)
{
    matrix = matrix.unaryExpr([values](float x) { return valueRule(x, values); });
}

void applyValueRule(std::vector<Eigen::MatrixXf>& matrices, MatrixValues values)
{
    for (Eigen::MatrixXf& matrix : matrices)
        applyValueRule(matrix, values);
}

void cleanUp(std::vector<Eigen::MatrixXf>& matrices)
{
    for (Eigen::MatrixXf& matrix : matrices)
        tarvik::treatment(matrix);
}

QString timeSeriesDumpName()
{
    return QStringLiteral("/connectivity_ts.csv");
}

QString matrixDumpName(int k, DumpStage stage)
{
    switch (stage) {
    case DumpStage::ValueRule:
        return QStringLiteral("/correlation_mtx_%1_treatment_pass_1.csv").arg(k);
    case DumpStage::CleanUp:
        return QStringLiteral("/correlation_mtx_%1_treatment_pass_2.csv").arg(k);
    case DumpStage::SpanningTree:
        return QStringLiteral("/correlation_mtx_%1_mst.csv").arg(k);
    case DumpStage::Estimated:
        break;
    }
    return QStringLiteral("/correlation_mtx_%1.csv").arg(k);
}

EstimationDump::EstimationDump(QString folder) : m_enabled(true), m_folder(std::move(folder)) {}

EstimationDump EstimationDump::fromRegistry()
{
    const Registry& registry = Registry::instance();
    if (!registry.tarvik_dump_all())
        return {};
    return EstimationDump(registry.tarvik_dump_edir());
}

void EstimationDump::timeSeries(const Eigen::MatrixXf& timeSeries) const
{
    write(timeSeries, timeSeriesDumpName());
}

void EstimationDump::matrices(const std::vector<Eigen::MatrixXf>& matrices, DumpStage stage) const
{
    for (std::size_t k = 0; k < matrices.size(); ++k)
        write(matrices[k], matrixDumpName(static_cast<int>(k), stage));
}

void EstimationDump::write(const Eigen::MatrixXf& matrix, const QString& name) const
{
    if (!m_enabled)
        return;
    const std::string path = (m_folder + name).toUtf8().toStdString();
    tarvik::to_csv(matrix, path);
}

std::vector<Eigen::MatrixXf> finishMatrices(std::vector<Eigen::MatrixXf> estimated,
                                            MatrixValues values, const EstimationDump& dump)
{
    dump.matrices(estimated, DumpStage::Estimated);
    applyValueRule(estimated, values);
    dump.matrices(estimated, DumpStage::ValueRule);
    cleanUp(estimated);
    dump.matrices(estimated, DumpStage::CleanUp);
    return estimated;
}

QString estimationRefusal(const Subject& subject)
{
    if (!subject.loaded)
        return QStringLiteral("The subject's data could not be loaded. Aborting.");
    // An empty selection is estimated on zero regions: 0 x 0 matrices.
    const QVector<int> seeds = subject.connectivityConfiguration().seedVois;
    const int vois = static_cast<int>(subject.timeSeries.size());
    const bool known = std::all_of(seeds.begin(), seeds.end(),
                                   [vois](int seed) { return seed >= 0 && seed < vois; });
    if (!known)
        return QStringLiteral("The selected VOIs do not match the subject's data. Aborting.");
    return {};
}

}  // namespace estimation
