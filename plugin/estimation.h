// Connectivity estimation without widgets: the measure a subject asks for, the worker function
// that applies it to the whole run or to every protocol interval onset, the value rule and
// clean-up applied afterwards, and the dump files of the intermediate matrices.
#pragma once

#include <QByteArray>
#include <QString>

#include <Eigen/Dense>

#include <functional>
#include <memory>
#include <vector>

#include "subject.h"

// Takes a regions x volumes matrix and returns the regions x regions connectivity matrix.
using ConnectivityMeasure = std::function<Eigen::MatrixXf(const Eigen::MatrixXf&)>;

// The estimation task. Without the subject's use-protocol flag: one matrix, the measure of the
// whole time series. With it: one matrix per distinct interval onset of the subject's protocol,
// in ascending onset order, each the measure of the volumes of the interval starting there
// (see estimation::onsetBlocks). Reads only the subject's use-protocol flag and protocol.
std::vector<Eigen::MatrixXf> callback_EstimateConnectivity(const Subject* subject,
                                                           ConnectivityMeasure measure,
                                                           Eigen::MatrixXf& timeSeries);

namespace estimation {

// stats::corr for Correlation, stats::partial_corr for PartialCorrelation.
ConnectivityMeasure measureFor(ConnectivityType type);

// The matrices of one estimation whose partial correlation is undefined, and why, for one line of
// the host log. The measure it hands out notes them while the task runs (matrix k is the
// measure's k-th call); read the line only once the task has finished.
class UndefinedMatrices {
public:
    UndefinedMatrices();

    // measureFor(type); for PartialCorrelation it also notes every undefined matrix here.
    ConnectivityMeasure notingMeasure(ConnectivityType type) const;

    // "Plugin> <subject>: partial correlation undefined, set to 0, in <u> of <n> matrices
    // (<reason>: <matrix numbers from 0, runs as 0-11>; ...)." in UTF-8, cut on a character
    // boundary to the 255 bytes the host log takes; empty when no matrix is undefined.
    QByteArray logLine(const QString& subjectName) const;

private:
    struct Notes;
    std::shared_ptr<Notes> m_notes;
};

// A run of consecutive columns (volumes) of a time-series matrix, counted from 0.
struct VolumeBlock {
    Eigen::Index firstColumn = 0;
    Eigen::Index columns = 0;
};

// The measure of every block of onsetBlocks(protocol, volumes of timeSeries), in that order.
std::vector<Eigen::MatrixXf> estimatePerOnset(const Subject::Protocol& protocol,
                                              const ConnectivityMeasure& measure,
                                              const Eigen::MatrixXf& timeSeries);

// One block per distinct interval onset of the protocol, in ascending onset order: the volumes
// start through end (1-based, inclusive) of the first interval of the onset's condition that
// starts there. An interval reaching outside volumes 1..`volumes` is clipped to the volumes that
// exist; one with nothing left (end below start, or wholly outside the run), or an onset whose
// condition has no such interval, gives an empty block. So block k always belongs to onset k.
std::vector<VolumeBlock> onsetBlocks(const Subject::Protocol& protocol, Eigen::Index volumes);

// The value rule on every entry: Absolute |x| (NaN stays NaN); Positive keeps x >= 0, anything
// else (NaN included) becomes 0; Negative gives |x| for x < 0, anything else becomes 0.
void applyValueRule(Eigen::MatrixXf& matrix, MatrixValues values);
void applyValueRule(std::vector<Eigen::MatrixXf>& matrices, MatrixValues values);

// tarvik::treatment on every matrix: non-finite entries become 0.
void cleanUp(std::vector<Eigen::MatrixXf>& matrices);

// What a dump file of matrix k holds.
enum class DumpStage { Estimated, ValueRule, CleanUp, SpanningTree };

// "/connectivity_ts.csv".
QString timeSeriesDumpName();
// "/correlation_mtx_<k>.csv", "..._treatment_pass_1.csv", "..._treatment_pass_2.csv" or
// "..._mst.csv".
QString matrixDumpName(int k, DumpStage stage);

// Writes the intermediate matrices of an estimation as CSV files into one folder, or nothing
// when disabled. Every estimation writes the same names, so the folder holds the latest one.
// Each file is written whole or not at all; one that cannot be written keeps what stood there
// and is named in a warning of the debug output, without a message to the user.
class EstimationDump {
public:
    // Disabled.
    EstimationDump() = default;
    // Enabled, writing into `folder`.
    explicit EstimationDump(QString folder);
    // Enabled exactly while the settings turn dumping on, into this run's dump folder.
    static EstimationDump fromRegistry();

    bool enabled() const { return m_enabled; }
    QString folder() const { return m_folder; }

    void timeSeries(const Eigen::MatrixXf& timeSeries) const;
    // Matrix k of `matrices` into matrixDumpName(k, stage).
    void matrices(const std::vector<Eigen::MatrixXf>& matrices, DumpStage stage) const;

private:
    void write(const Eigen::MatrixXf& matrix, const QString& name) const;

    bool m_enabled = false;
    QString m_folder;
};

// The estimated matrices after the value rule and the clean-up, each stage dumped on the way
// (estimated, after the value rule, after the clean-up).
std::vector<Eigen::MatrixXf> finishMatrices(std::vector<Eigen::MatrixXf> estimated,
                                            MatrixValues values, const EstimationDump& dump);

// Why the subject cannot be estimated, or an empty text when it can: it must have been loaded
// through the host, and every selected seed VOI must be among its time series. An empty
// selection is estimated on zero regions.
QString estimationRefusal(const Subject& subject);

}  // namespace estimation
