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

// The matrices of one estimation that hold undefined entries, and why, for one line of the host
// log: those whose measure, correlation or partial correlation, is undefined in whole or in the
// rows and columns of some regions, entries that the clean-up sets to 0. The measure it hands out
// notes them while the task runs (matrix k is the measure's k-th call); read the line only once
// the task has finished.
class UndefinedMatrices {
public:
    UndefinedMatrices();

    // measureFor(type), noting every matrix that is not wholly defined here. The line names the
    // measure of the latest call.
    ConnectivityMeasure notingMeasure(ConnectivityType type) const;

    // "Plugin> <subject>: <measure> undefined, set to 0, in <u> of <n> matrices (<reason>:
    // <matrices>; ...)." in UTF-8, cut on a character boundary to the 255 bytes the host log
    // takes; empty when every matrix is defined. <measure> is "correlation" or "partial
    // correlation"; u counts the matrices named, n all of them ("matrix" when it is 1). Matrices
    // and regions are numbered from 0 (a region by its row), in ascending order with runs
    // written as 0-11. One reason per status, and per set of constant regions:
    // - "fewer than two volumes" (correlation), "no more volumes than regions" (partial
    //   correlation): the whole matrix;
    // - "singular correlation, a region repeats or combines others" (partial correlation): the
    //   whole matrix;
    // - "constant region 4, its row and column only", "constant regions 2, 4, their rows and
    //   columns only": the rows and columns of regions without a correlation (constant, or
    //   holding a non-finite value); partial correlation leaves them out of the others' estimate.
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
// through the host, and it must have at least one selected seed VOI, each among its time series.
QString estimationRefusal(const Subject& subject);

}  // namespace estimation
