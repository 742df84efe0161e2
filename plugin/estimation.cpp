/*
 * Turns a regions x volumes time series into connectivity matrices and brings them to their final
 * form. callback_EstimateConnectivity applies a measure once to the whole run or, through
 * estimatePerOnset, once to each block that onsetBlocks cuts out of the protocol. finishMatrices
 * then runs the value rule and the clean-up over the results, with a dump after each stage. A
 * measure from notingMeasure also records which of its calls gave undefined entries, in notes it
 * shares with its UndefinedMatrices. Those notes number matrices by call, so the calls must come
 * one after another in matrix order, and logLine must wait until they are over.
 */
#include "estimation.h"

#include <QDebug>
#include <QFile>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include <tarvik/tarvik.h>

#include "log_text.h"
#include "registry.h"
#include "stats.h"

std::vector<Eigen::MatrixXf> callback_EstimateConnectivity(const Subject* subject,
                                                           ConnectivityMeasure measure,
                                                           Eigen::MatrixXf& timeSeries)
{
    // The whole run gives a list of one matrix, so the later stages treat both kinds of estimation
    // alike.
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
    // An index without a condition gives the default block of zero columns instead of an error,
    // which keeps the onset's place in the list.
    const auto condition = protocol.conditions.find(conditionIndex);
    if (condition == protocol.conditions.end())
        return {};
    const auto& intervals = condition->second.intervals;
    const auto interval = std::find_if(intervals.begin(), intervals.end(),
                                       [onset](const auto& i) { return i.first == onset; });
    if (interval == intervals.end())
        return {};

    // Clipping works on the 1-based volume numbers. With 100 volumes, an interval 95-120 becomes
    // 95-100, and an interval starting at 0 starts at 1.
    const Eigen::Index first = std::max<Eigen::Index>(interval->first, 1);
    const Eigen::Index last = std::min<Eigen::Index>(interval->second, volumes);
    // Catches reversed intervals and those wholly outside the run: 120-130 with 100 volumes leaves
    // first = 120 and last = 100. Without this test the column count could be negative.
    if (last < first)
        return {};
    // From 1-based inclusive volumes to a 0-based start and a length: 95-100 becomes firstColumn
    // 94 and 6 columns.
    return {first - 1, last - first + 1};
}

// Ascending numbers as runs: "0-3, 5, 7-11".
QString numberRuns(const QVector<int>& ascending)
{
    QStringList runs;
    // Each pass writes one run and jumps past it. For 0, 1, 2, 3, 5 the inner loop stops at
    // position 3, giving "0-3"; the next pass starts at position 4 and gives "5". A repeated
    // number would end a run, so the input should hold each number once.
    for (int first = 0; first < ascending.size();) {
        int last = first;
        while (last + 1 < ascending.size() && ascending[last + 1] == ascending[last] + 1)
            ++last;
        runs << (last == first ? QString::number(ascending[first])
                               : QStringLiteral("%1-%2").arg(ascending[first]).arg(ascending[last]));
        first = last + 1;
    }
    return runs.join(QStringLiteral(", "));
}

QString measureName(ConnectivityType type)
{
    return type == PartialCorrelation ? QStringLiteral("partial correlation") : QStringLiteral("correlation");
}

// Why the matrices of one group of the log line are undefined. `regions` are the constant ones.
QString undefinedReason(ConnectivityType type, stats::MeasureStatus status, const QVector<int>& regions)
{
    // The first three statuses that return concern the whole matrix and ignore `regions`.
    // ConstantRegions leaves the switch for the region texts below; Computed is listed for
    // completeness, as notingMeasure records no matrix with that status.
    switch (status) {
    case stats::MeasureStatus::TooFewVolumes:
        return type == PartialCorrelation ? QStringLiteral("no more volumes than regions")
                                          : QStringLiteral("fewer than two volumes");
    case stats::MeasureStatus::Singular:
        return QStringLiteral("singular correlation, a region repeats or combines others");
    case stats::MeasureStatus::ConstantRegions:
    case stats::MeasureStatus::Computed:
        break;
    }
    if (regions.size() == 1)
        return QStringLiteral("constant region %1, its row and column only").arg(regions.front());
    return QStringLiteral("constant regions %1, their rows and columns only").arg(numberRuns(regions));
}

// The regions whose correlation is undefined: a NaN on the diagonal.
QVector<int> undefinedRegions(const Eigen::MatrixXf& values)
{
    // Has to see the matrix as the measure returned it: the later clean-up replaces NaN by 0,
    // after which these regions could not be told apart. The matrix must be square, since the row
    // index is used for both coordinates.
    QVector<int> regions;
    for (Eigen::Index i = 0; i < values.rows(); ++i)
        if (std::isnan(values(i, i)))
            regions << static_cast<int>(i);
    return regions;
}

// Comparisons with NaN are false, so Positive and Negative turn NaN into 0, while Absolute passes
// it on. For x = -0.4 the results are 0 (Positive), 0.4 (Negative) and 0.4 (Absolute).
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

// The record behind one UndefinedMatrices, held jointly by that object and by the measures it has
// handed out. The map's key order, status first and then region list, also fixes the order of the
// reasons in the log line.
struct UndefinedMatrices::Notes {
    ConnectivityType type = Correlation;
    // Calls made so far, and therefore also the number of the next matrix.
    int matrices = 0;
    // The matrices by status and, for ConstantRegions, by the regions left undefined.
    std::map<std::pair<stats::MeasureStatus, QVector<int>>, QVector<int>> byReason;
};

UndefinedMatrices::UndefinedMatrices() : m_notes(std::make_shared<Notes>()) {}

ConnectivityMeasure UndefinedMatrices::notingMeasure(ConnectivityType type) const
{
    // Only the type is replaced. The count and the reasons carry on, so a second estimation that
    // is to be numbered from 0 needs a new UndefinedMatrices.
    m_notes->type = type;
    const auto measured = type == PartialCorrelation ? &stats::partial_corr_with_status : &stats::corr_with_status;
    // The captured shared pointer keeps the notes alive as long as any copy of the measure exists,
    // even past the UndefinedMatrices itself. The notes have no lock, so calls must not overlap
    // with each other or with logLine.
    return [notes = m_notes, measured](const Eigen::MatrixXf& series) {
        stats::MeasuredMatrix result = measured(series);
        if (result.status != stats::MeasureStatus::Computed) {
            // The other statuses get an empty region list, so that all matrices with the same
            // status fall under one key and share one reason in the line.
            const QVector<int> regions = result.status == stats::MeasureStatus::ConstantRegions
                ? undefinedRegions(result.values)
                : QVector<int>();
            // Noted before the counter moves on, so numbers start at 0. If the second of three
            // calls is singular, the Singular entry holds 1 and the counter ends at 3.
            notes->byReason[{result.status, regions}] << notes->matrices;
        }
        ++notes->matrices;
        // A member of a local object is not moved implicitly on return; without std::move the
        // matrix would be copied.
        return std::move(result.values);
    };
}

QByteArray UndefinedMatrices::logLine(const QString& subjectName) const
{
    if (m_notes->byReason.empty())
        return {};
    // A matrix is noted under one key only, so adding up the list sizes counts none twice: two
    // matrices under one reason and one under another make 3.
    int undefined = 0;
    QStringList reasons;
    for (const auto& [reason, matrices] : m_notes->byReason) {
        undefined += matrices.size();
        reasons << undefinedReason(m_notes->type, reason.first, reason.second) + QStringLiteral(": ")
                + numberRuns(matrices);
    }
    // One arg() call, so that a "%1" in the subject's name is not taken for a place holder.
    return log_text::fit(
        QStringLiteral("Plugin> %1: %2 undefined, set to 0, in %3 of %4 %5 (%6).")
            .arg(subjectName, measureName(m_notes->type), QString::number(undefined),
                 QString::number(m_notes->matrices),
                 m_notes->matrices == 1 ? QStringLiteral("matrix") : QStringLiteral("matrices"),
                 reasons.join(QStringLiteral("; ")))
            .toUtf8());
}

std::vector<Eigen::MatrixXf> estimatePerOnset(const Subject::Protocol& protocol,
                                              const ConnectivityMeasure& measure,
                                              const Eigen::MatrixXf& timeSeries)
{
    std::vector<Eigen::MatrixXf> result;
    // An empty block is measured too, as a matrix with zero columns, rather than skipped. Skipping
    // it would shift the later results away from their onsets.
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
    // Each entry depends only on its own old value, so the result can be written straight back
    // into the same matrix.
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
    // The leading slash, here and in matrixDumpName, is the separator: write() joins folder and
    // name with nothing in between.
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
    // The settings are read once, here. A dump object already made keeps its state and folder when
    // they change later.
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
    // The one test of the enabled state, so callers can hand over each stage unconditionally.
    if (!m_enabled)
        return;
    const QString path = m_folder + name;
    // No message box in the middle of an estimation: a dump that cannot be written (it is
    // written whole or not at all) is named in the debug output only.
    if (!tarvik::to_csv(matrix, QFile::encodeName(path).toStdString()))
        qWarning().noquote() << "Dump file not written:" << path;
}

std::vector<Eigen::MatrixXf> finishMatrices(std::vector<Eigen::MatrixXf> estimated,
                                            MatrixValues values, const EstimationDump& dump)
{
    // The value rule comes before the clean-up because it may leave NaN behind. Under Absolute,
    // the entries NaN and -0.3 are dumped as estimated, become NaN and 0.3 after the rule, and 0
    // and 0.3 after the clean-up.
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
    // Zero regions would give 0 x 0 matrices, a result nothing can use.
    const QVector<int> seeds = subject.connectivityConfiguration().seedVois;
    // Needs its own test: the range check below uses std::all_of, which is true for an empty list
    // and would let the subject through.
    if (seeds.isEmpty())
        return QStringLiteral("No seed regions are picked for this subject. Aborting.");
    // Valid seeds run from 0 to one less than the number of time series; with 5 series, seed 5 is
    // refused.
    const int vois = static_cast<int>(subject.timeSeries.size());
    const bool known = std::all_of(seeds.begin(), seeds.end(),
                                   [vois](int seed) { return seed >= 0 && seed < vois; });
    if (!known)
        return QStringLiteral("The selected VOIs do not match the subject's data. Aborting.");
    return {};
}

}  // namespace estimation
