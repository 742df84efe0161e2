// A deterministic sample workspace for demonstrations and tests, and the ground truth that
// describes what a plug-in must read from it.
//
// The workspace holds two anatomical volumes (subject1.vmr, subject2.vmr, 256 x 256 x 256), two
// subjects' time courses (subject1.vtc: 16-bit samples, names block.prt as its linked protocol;
// subject2.vtc: float samples, no linked protocol), VOI files (regions.voi in VMR coordinates,
// regions_centred.voi with the same regions in centred coordinates, regions_2mm.voi with 2 mm
// voxels), two protocols (block.prt: blocks, timing mode 0; events.prt, timing mode 1: events of
// 20 volumes and single-volume triggers) and ground_truth.json. The layout is described in
// platform/host/README.md.
#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace standin {

// A voxels x volumes matrix, row-major.
struct TimeSeriesMatrix {
    int rows = 0;
    int cols = 0;
    std::vector<float> values;
    float at(int row, int col) const { return values[std::size_t(row) * std::size_t(cols) + std::size_t(col)]; }
};

struct SampleCondition {
    QString name;
    std::vector<std::pair<int, int>> intervals;  // (start, end), volumes from 1, inclusive
};

struct SampleProtocol {
    QString path;
    QString name;
    int timingMode = 0;
    std::vector<SampleCondition> conditions;
};

struct SampleSubject {
    QString name;
    QString vmrPath;
    QString vtcPath;
    QString voiPath;
    QString prtPath;
    bool protocolLinked = false;  // the VTC names prtPath as its linked protocol
    int volumes = 0;
    int dataType = 0;        // VtcFile::kInt16 or VtcFile::kFloat32
    int referenceSpace = 0;  // of the VOI file
    QStringList voiNames;    // in file order
    std::vector<int> emptyVois;
    // One matrix per VOI, in file order: row k holds the samples of the VTC voxel that the VOI's
    // k-th voxel maps to, as floats. A VOI without voxels has one row of zeros.
    std::vector<TimeSeriesMatrix> timeSeries;
};

// VOIs driven by one shared latent signal; the anticorrelated ones by its negation.
struct SampleNetwork {
    QString name;
    QStringList vois;
    QStringList anticorrelatedVois;
};

struct SampleTruth {
    QString error;  // empty when the truth was read
    std::vector<SampleSubject> subjects;
    std::vector<SampleProtocol> protocols;
    QString coarseVoiPath;  // the VOI file with 2 mm voxels
    std::vector<SampleNetwork> networks;
    bool ok() const { return error.isEmpty(); }
};

// Writes the sample workspace into dir (created when missing). Paths in the ground truth are
// relative to dir.
bool writeSampleWorkspace(const QString& dir, QString* error);

// Reads dir/ground_truth.json; the paths come back absolute. On failure, error says why.
SampleTruth readSampleTruth(const QString& dir);

// Writes a truth as JSON; paths are stored relative to the file's folder.
bool writeSampleTruth(const QString& path, const SampleTruth& truth, QString* error);

}  // namespace standin
