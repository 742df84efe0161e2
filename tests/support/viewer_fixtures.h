// Results for the viewer tests: connectivity objects estimated from the generated sample
// workspace exactly as the main dialog estimates them (real VOI names, the block protocol,
// spanning trees), and small hand-made objects for shapes the workspace cannot give (no
// matrices, 0 x 0 matrices, mismatched lists, large graphs).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <Eigen/Dense>

#include <memory>
#include <vector>

#include "connectivity_object.h"
#include "sample_workspace.h"
#include "subject.h"

namespace viewer_fixtures {

// One protocol block: a condition name, its volumes (1-based, inclusive) and its type.
struct Block {
    QString name;
    int start = 1;
    int end = 1;
    Subject::Protocol::Condition::Type type = Subject::Protocol::Condition::Interval;
};

// A protocol whose conditions are the distinct block names in first-seen order; timing mode 1
// when any block is a trigger.
Subject::Protocol protocolOf(const std::vector<Block>& blocks);

// Rest (1-10), Task (11-20), Rest (21-30).
std::vector<Block> restTaskRest();
// Rest, Task, Rest and a trigger "Cue" at volume 35.
std::vector<Block> restTaskRestWithTrigger();

// A subject that was not loaded through the host: VOI names, optional protocol (used when
// `useProto`), time series of `volumes` columns per VOI (one voxel row per VOI, seeded noise),
// VTC "/data/run.vtc", VOI "/data/regions.voi".
std::unique_ptr<Subject> makeSubject(const QStringList& voiNames, const std::vector<Block>& blocks = {},
                                     bool useProto = false, int volumes = 40);

// "R1", "R2", ... "Rn".
QStringList regionNames(int n);

// A symmetric n x n matrix with zero diagonal and weights in (0, 1), reproducible from `seed`.
Eigen::MatrixXf randomConnectivity(int n, unsigned seed);

// A connectivity object, child of `parent`, on `subject` with the matrices; trees on request.
ConnectivityObject* makeObject(Subject* subject, std::vector<Eigen::MatrixXf> matrices, QObject* parent,
                               bool withTrees = true);

// The generated sample workspace, written once per process into a temporary folder, with the
// host functions bound. The test executable must carry the stand-in host (its zv exports).
class SampleWorkspace {
public:
    static SampleWorkspace& instance();

    const standin::SampleTruth& truth() const { return m_truth; }

    // Sample subject `index` loaded through the stand-in host, its VMR opened there. With
    // `useProtocol` the protocol linked to its VTC is read and used (the first subject's VTC
    // links the block protocol: Rest, Left hand, Rest, Right hand, three times). `seeds` are
    // the selected VOIs; empty selects the first `defaultSeeds` VOIs that are not empty.
    std::unique_ptr<Subject> loadSubject(int index, bool useProtocol, QVector<int> seeds = {},
                                         int defaultSeeds = 6);

private:
    SampleWorkspace();
    QString m_dir;
    standin::SampleTruth m_truth;
};

// Estimates the subject as the main dialog does (its measure over the whole run or per
// protocol onset, value rule, clean-up), creates the object as a child of `parent` and computes
// its spanning trees when the subject asks for them.
ConnectivityObject* estimate(Subject* subject, QObject* parent);

// The folder where tests leave their PNG grabs: "grabs" in the working folder, created.
QString grabFolder();

}  // namespace viewer_fixtures
