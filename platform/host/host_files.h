// The stand-in host's own document files: anatomical volumes (VMR), volume time courses (VTC),
// volumes of interest (VOI) and stimulation protocols (PRT). The formats are described in
// platform/host/README.md.
//
// Every reader is strict: a file that breaks the format in any way (bad magic, unknown or
// repeated key, a value out of range, a declared size that disagrees with the file) is refused
// with a one-line reason, and nothing is allocated from a size the file has not proven it holds.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace standin {

// An anatomical volume: one byte per voxel, x fastest, then y, then z.
struct VmrFile {
    int dimX = 0;
    int dimY = 0;
    int dimZ = 0;
    std::vector<std::uint8_t> voxels;
};

// A volume time course over a box of the anatomical space. The box spans [start, end) on each
// axis in VMR voxels and is cut into cubes of `resolution` voxels; samples are stored volume
// fastest, then x, then y, then z.
struct VtcFile {
    static constexpr int kInt16 = 1;
    static constexpr int kFloat32 = 2;

    int volumes = 0;
    int xStart = 0, xEnd = 0;
    int yStart = 0, yEnd = 0;
    int zStart = 0, zEnd = 0;
    int resolution = 1;
    int dataType = kFloat32;
    QString linkedProtocol;  // file name, relative to the VTC's folder, Latin-1; empty: none
    std::vector<std::int16_t> int16Samples;  // when dataType == kInt16
    std::vector<float> floatSamples;         // otherwise

    int dimX() const { return (xEnd - xStart) / resolution; }
    int dimY() const { return (yEnd - yStart) / resolution; }
    int dimZ() const { return (zEnd - zStart) / resolution; }
    std::int64_t sampleCount() const
    {
        return std::int64_t(dimX()) * dimY() * dimZ() * volumes;
    }
};

struct Voi {
    QString name;
    std::vector<std::int32_t> voxels;  // (c0, c1, c2) triples
    int voxelCount() const { return int(voxels.size() / 3); }
};

// A set of VOIs in one reference space (3 or more: centred coordinates).
struct VoiFile {
    int referenceSpace = 1;
    float voxelSize[3] = {1.0f, 1.0f, 1.0f};
    std::vector<Voi> vois;
};

struct ProtocolCondition {
    QString name;
    std::vector<std::int32_t> starts;  // volume numbers from 1
    std::vector<std::int32_t> ends;    // inclusive
};

// A stimulation protocol. Timing mode 0: blocks; 1: events (single-volume triggers allowed).
// Its names are Latin-1 in the file, one byte per character.
struct ProtocolFile {
    QString name;
    int timingMode = 0;
    std::vector<ProtocolCondition> conditions;
};

// Parsers over a file's whole contents; on failure they return false and set *error.
bool parseVmr(const QByteArray& bytes, VmrFile* out, QString* error);
bool parseVtc(const QByteArray& bytes, VtcFile* out, QString* error);
bool parseVois(const QByteArray& bytes, VoiFile* out, QString* error);
bool parseProtocol(const QByteArray& bytes, ProtocolFile* out, QString* error);

// Readers: refuse anything but a regular file (a folder, FIFO or device) and files larger than
// any valid file of their kind before reading them, read no more than the size the file had when
// it was opened, then parse. The error names the file.
bool readVmr(const QString& path, VmrFile* out, QString* error);
bool readVtc(const QString& path, VtcFile* out, QString* error);
bool readVois(const QString& path, VoiFile* out, QString* error);
bool readProtocol(const QString& path, ProtocolFile* out, QString* error);

// Serialisers. They write what the parsers accept, given valid contents (protocol, condition
// and linked protocol names within Latin-1).
QByteArray formatVmr(const VmrFile& vmr);
QByteArray formatVtc(const VtcFile& vtc);
QByteArray formatVois(const VoiFile& vois);
QByteArray formatProtocol(const ProtocolFile& protocol);

// Writes bytes to path (atomically); false with a reason on failure.
bool writeFile(const QString& path, const QByteArray& bytes, QString* error);

}  // namespace standin
