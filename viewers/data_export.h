// File names and contents of the inspector's CSV exports, which file_saving writes. Names read
// from files (VOI and block names) become part of a file name, so they are made safe first: an
// export never writes outside the folder the user chose and never writes two of its files under
// one name.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <Eigen/Dense>

#include <vector>

namespace data_export {

// The chosen file name without its trailing ".csv" suffixes ("/tmp/a.csv.csv" gives "/tmp/a");
// a ".csv" anywhere else, in a folder name say, stays.
QString baseName(const QString& chosen);

// `name` usable as part of one file name: "/", "\" and control characters (NUL included)
// become "_", and the result is cut to at most `maxBytes` bytes of UTF-8. A safe name is kept.
QString safeNamePart(const QString& name, int maxBytes = 200);

// One file name per part: base + "_" + the safe part + ".csv". A name that an earlier part
// already gave gets "_2", "_3", ... before ".csv", so no two files share a name.
QStringList fileNames(const QString& base, const QStringList& parts);

// The parts of the time-series files: the VOI name of each of `count` matrices; a matrix
// without a name gets its VOI number.
QStringList timeSeriesParts(const QStringList& voiNames, int count);

// The parts of the per-block connectivity files: "<k>_<block name>" for matrix k; a matrix
// without a block gets "<k>" alone.
QStringList blockParts(const QStringList& blockNames, int count);

// The time series as they are written: the matrix of each VOI listed in `emptyVois` (a VOI
// without voxels, which loading gives one row of zeros so that its average is defined) has no
// rows, so that its file holds no line that could be read as a voxel.
std::vector<Eigen::MatrixXf> voxelTimeSeries(std::vector<Eigen::MatrixXf> timeSeries, const QVector<int>& emptyVois);

// Whether the matrices give nothing to write: there are none, or none has an entry.
bool nothingToWrite(const std::vector<Eigen::MatrixXf>& matrices);

}  // namespace data_export
