// Plexum_Plugin's operations that load a subject's documents and files through the host.
#include "plexum_plugin.h"

#include <QByteArray>
#include <QDebug>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "registry.h"
#include "subject.h"
#include "vtc_sampling.h"
#include "zv_access.h"
#include "zv_records.h"

namespace {

// Calls a host function; a function the host lacks counts as a failed call (0, null).
template <typename R, typename... P, typename... A>
R host(R (*fn)(P...), A&&... args)
{
    if (fn == nullptr) {
        if constexpr (std::is_void_v<R>)
            return;
        else
            return R{};
    }
    return fn(std::forward<A>(args)...);
}

std::int32_t readInt(const unsigned char* record, std::size_t offset)
{
    std::int32_t value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

float readFloat(const unsigned char* record, std::size_t offset)
{
    float value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

// A text field of a record, up to its NUL or the end of its capacity.
QByteArray readText(const unsigned char* record, std::size_t offset, std::size_t capacity)
{
    const char* text = reinterpret_cast<const char*>(record + offset);
    return QByteArray(text, static_cast<int>(strnlen(text, capacity)));
}

// "\n** Loading subject data: <name>..."; the host log cuts a long name short before the dots.
void logLoadingLine(const QString& name)
{
    const QByteArray utf8(name.toUtf8().constData());  // as a C text, the name ends at a NUL
    zv_access::logText(("\n** Loading subject data: " + utf8 + "...").constData());
}

bool verbose() { return Registry::instance().plugin_verbose_logging(); }

// Links the subject's VTC to the current VMR and reads its header into the subject.
bool linkVTCAndReadHeader(Subject* subject)
{
    const QByteArray vtcPath = subject->vtc().toUtf8();
    if (host(zv_access::zvLinkVTCToCurrentVMR, vtcPath.constData(), 1) == 0) {
        zv_access::logText("Plugin> Failed to load VTC file. Please retry.");
        return false;
    }
    if (host(zv_access::zvGetHeaderOfVTCOfCurrentVMR, subject->vtcHeader.data()) == 0) {
        zv_access::logText("Plugin> Trouble with VTC file. Please retry.");
        return false;
    }
    subject->vtcHeader.back() = 0;  // the linked protocol name always ends in the record
    return true;
}

// Makes the subject's VMR current and links its VTC, VOI file and header records.
bool linkSubjectFiles(Subject* subject)
{
    host(zv_access::zvSetAsCurrentDocument, subject->vmrDocumentID());
    int dimX = 0, dimY = 0, dimZ = 0;
    if (host(zv_access::zvGetCurrentVMR, &dimX, &dimY, &dimZ) == nullptr) {
        host(zv_access::zvMessageBox,
             "This plugin requires a VMR to operate. Make sure that a VMR is open and that its "
             "window is selected.");
        return false;
    }
    if (!linkVTCAndReadHeader(subject))
        return false;
    const QByteArray voiPath = subject->voi().toUtf8();
    if (host(zv_access::zvLoadVOIs, voiPath.constData()) == 0) {
        zv_access::logText("Plugin> Could not load VOI file. Please retry.");
        return false;
    }
    if (host(zv_access::zvGetVOIs, subject->voisRecord.data()) == 0) {
        zv_access::logText("Plugin>  Trouble with VOI. Please retry.");
        return false;
    }
    return true;
}

const void* vtcSamples(const vtc_sampling::VtcBox& box)
{
    if (box.int16Samples)
        return host(zv_access::zvGetVTCIntDataOfCurrentVMR);
    return host(zv_access::zvGetVTCFloatDataOfCurrentVMR);
}

// Gathers every VOI's matrix into `series`, in VOI order. False (after a log line) when the
// host does not deliver a VOI's voxels.
bool gatherVois(Subject* subject, const vtc_sampling::VtcBox& box, const void* samples,
                int count, bool verboseLines, std::vector<Eigen::MatrixXf>* series,
                QVector<int>* empty)
{
    namespace vr = zv::voi_record;
    const bool centred = readInt(subject->voisRecord.data(), zv::vois_record::kReferenceSpace)
                         >= zv::vois_record::kFirstCentredSpace;
    unsigned char* record = subject->voiRecord.data();
    for (int i = 0; i < count; ++i) {
        // Asked twice, as the host's examples do; the voxel list of the second answer is used.
        const int* voxels = host(zv_access::zvGetVOI, i, record);
        if (voxels != nullptr)
            voxels = host(zv_access::zvGetVOI, i, record);
        if (voxels == nullptr) {
            zv_access::logText("Plugin>  Trouble with VOI. Please retry.");
            return false;
        }
        const int voxelCount = readInt(record, vr::kVoxels);
        if (verboseLines && verbose()) {
            qDebug().noquote() << "voi name = " + QString::fromUtf8(readText(record, vr::kName, vr::kNameCapacity));
            qDebug().noquote() << QStringLiteral("voxels = %1").arg(voxelCount);
            qDebug().noquote() << QStringLiteral("volumes = %1").arg(box.volumes);
        }
        vtc_sampling::Gathered gathered;
        try {
            gathered = vtc_sampling::gather(box, voxels, voxelCount, centred, samples);
        } catch (const std::bad_alloc&) {
            // Every listed voxel is a row, repeated ones too: a short VOI file can ask for more
            // than the memory holds. The caller fails the load.
            // Formatted on the stack: the heap has just failed us.
            char line[128] = {};
            std::snprintf(line, sizeof line,
                          "Plugin> VOI %d: the time series of %d voxels over %d volumes do not fit in memory.",
                          i + 1, voxelCount, box.volumes);
            zv_access::logText(line);
            throw;
        }
        if (gathered.outside > 0) {
            zv_access::logText(QStringLiteral("Plugin> VOI %1: %2 of %3 voxels lie outside the VTC and were left out.")
                                   .arg(i + 1)
                                   .arg(gathered.outside)
                                   .arg(voxelCount)
                                   .toUtf8()
                                   .constData());
        }
        if (gathered.outside == voxelCount || voxelCount <= 0) {
            if (verboseLines && verbose())
                qDebug().noquote() << "Found empty VOI...";
            empty->append(i);
        }
        series->push_back(std::move(gathered.timeSeries));
    }
    return true;
}

bool loadSubjectData(Subject* subject, bool verboseLines)
{
    if (subject == nullptr)
        return false;
    logLoadingLine(subject->name());
    if (!linkSubjectFiles(subject))
        return false;

    vtc_sampling::VtcBox box;
    if (!vtc_sampling::boxFromHeader(subject->vtcHeader.data(), &box)) {
        zv_access::logText("Plugin> Trouble with VTC file. Please retry.");
        return false;
    }
    const void* samples = vtcSamples(box);
    if (verboseLines) {
        qDebug() << "";
        qDebug() << "";
        qDebug().noquote() << "Accessing voxels...";
    }
    const int count = readInt(subject->voisRecord.data(), zv::vois_record::kCount);
    if (count <= 0)
        return true;
    if (samples == nullptr) {
        zv_access::logText("Plugin> Trouble with VTC file. Please retry.");
        return false;
    }

    // Built aside and appended only once every VOI has its matrix, so that the time series
    // never holds matrices of half a VOI file. Matrices that do not fit in memory fail the load
    // like any other trouble with the VOIs.
    try {
        std::vector<Eigen::MatrixXf> series;
        QVector<int> empty;
        if (!gatherVois(subject, box, samples, count, verboseLines, &series, &empty))
            return false;
        subject->timeSeries.reserve(subject->timeSeries.size() + series.size());
        subject->emptyVois.reserve(subject->emptyVois.size() + empty.size());
        for (Eigen::MatrixXf& matrix : series)
            subject->timeSeries.push_back(std::move(matrix));
        subject->emptyVois += empty;
    } catch (const std::bad_alloc&) {
        zv_access::logText("Plugin>  Trouble with VOI. Please retry.");
        return false;
    }
    return true;
}

}  // namespace

bool Plexum_Plugin::loadSubject(Subject* subject)
{
    return loadSubjectData(subject, false);
}

bool Plexum_Plugin::loadSubject_withVerboseLogging(Subject* subject)
{
    return loadSubjectData(subject, true);
}

int Plexum_Plugin::numberOfVois(Subject* subject)
{
    namespace vr = zv::voi_record;
    if (subject == nullptr || subject->voi().isEmpty())
        return 0;
    const QByteArray path = subject->voi().toUtf8();
    if (host(zv_access::zvLoadVOIs, path.constData()) == 0) {
        zv_access::logText("Plugin> Could not load VOI file. Please retry.");
        return 0;
    }
    if (host(zv_access::zvGetVOIs, subject->voisRecord.data()) == 0) {
        zv_access::logText("Plugin>  Trouble with VOI. Please retry.");
        return 0;
    }
    const int count = readInt(subject->voisRecord.data(), zv::vois_record::kCount);
    QStringList names;
    unsigned char* record = subject->voiRecord.data();
    for (int i = 0; i < count; ++i) {
        // Without an answer the record still holds the previous VOI: no name to take.
        if (host(zv_access::zvGetVOI, i, record) == nullptr) {
            zv_access::logText("Plugin>  Trouble with VOI. Please retry.");
            return 0;
        }
        QString name = QString::fromUtf8(readText(record, vr::kName, vr::kNameCapacity));
        // Also empty: a VOI whose voxels all fell outside the VTC when the subject was loaded.
        if (readInt(record, vr::kVoxels) <= 0 || subject->emptyVois.contains(i))
            name += QStringLiteral(" (empty)");
        names << name;
    }
    subject->setVOIsNames(names);
    return count;
}

namespace {

// The host's current protocol, from the protocol record and one condition record per
// condition.
Subject::Protocol readProtocol(const unsigned char* record)
{
    namespace pr = zv::protocol_record;
    namespace cr = zv::condition_record;
    using Condition = Subject::Protocol::Condition;

    Subject::Protocol protocol;
    protocol.name = QString::fromLatin1(readText(record, pr::kName, pr::kNameCapacity));
    protocol.timingMode = readInt(record, pr::kTimingMode);
    protocol.conditionCount = readInt(record, pr::kConditions);

    for (int c = 0; c < protocol.conditionCount; ++c) {
        unsigned char conditionRecord[cr::kSize] = {};
        host(zv_access::zvGetProtocolCondition, c, conditionRecord);
        Condition condition;
        condition.name = QString::fromLatin1(readText(conditionRecord, cr::kName, cr::kNameCapacity));
        condition.intervalCount = readInt(conditionRecord, cr::kIntervals);
        condition.index = c;
        const std::int32_t* starts = nullptr;
        const std::int32_t* ends = nullptr;
        std::memcpy(&starts, conditionRecord + cr::kStarts, sizeof starts);
        std::memcpy(&ends, conditionRecord + cr::kEnds, sizeof ends);
        if (starts != nullptr && ends != nullptr) {
            for (int i = 0; i < condition.intervalCount; ++i) {
                condition.intervals.emplace_back(starts[i], ends[i]);
                if (starts[i] == ends[i] && protocol.timingMode == 1) {
                    condition.type = Condition::Trigger;
                    protocol.hasTriggers = true;
                }
            }
        }
        protocol.addCondition(std::move(condition));
    }
    protocol.printConditionsTimeseries();
    return protocol;
}

}  // namespace

bool Plexum_Plugin::parseLinkedPRT(Subject* subject)
{
    if (subject == nullptr)
        return false;
    if (!linkVTCAndReadHeader(subject))
        return false;
    if (readInt(subject->vtcHeader.data(), zv::vtc_header::kLinkedProtocols) == 0)
        return false;
    if (host(zv_access::zvGetProtocol, subject->protocolRecord.data()) == 0) {
        zv_access::logText("Plugin> Trouble with PRT file. Please retry.");
        return false;
    }
    subject->m_protocol = readProtocol(subject->protocolRecord.data());
    return true;
}

const char* Plexum_Plugin::linkedProtosFile(Subject* subject)
{
    if (subject == nullptr)
        return nullptr;
    subject->vtcHeader.back() = 0;
    return reinterpret_cast<const char*>(subject->vtcHeader.data() + zv::vtc_header::kLinkedProtocolName);
}

bool Plexum_Plugin::linkProtoFile(Subject* subject, const char* path)
{
    if (subject == nullptr || path == nullptr)
        return false;
    if (host(zv_access::zvLoadProtocol, path) == 0)
        return false;
    if (host(zv_access::zvGetProtocol, subject->protocolRecord.data()) == 0) {
        zv_access::logText("Plugin> Trouble with PRT file. Please retry.");
        return false;
    }
    subject->m_protocol = readProtocol(subject->protocolRecord.data());
    return true;
}

bool Plexum_Plugin::verifyVOIResolution(const char* path)
{
    namespace vr = zv::vois_record;
    if (path == nullptr || host(zv_access::zvLoadVOIs, path) == 0) {
        zv_access::logText("Plugin> Could not load VOI file. Please retry.");
        return false;
    }
    unsigned char record[vr::kSize] = {};
    if (host(zv_access::zvGetVOIs, record) == 0) {
        zv_access::logText("Plugin>  Trouble with VOI. Please retry.");
        return false;
    }
    return readFloat(record, vr::kVoxelSize1) == 1.0f && readFloat(record, vr::kVoxelSize2) == 1.0f
           && readFloat(record, vr::kVoxelSize3) == 1.0f;
}

QHash<int, QString> Plexum_Plugin::fetchOpenVMRs()
{
    namespace vh = zv::vmr_main_header;
    QHash<int, QString> vmrs;
    const int documents = host(zv_access::zvGetNumberOfDocsInWorkspace);
    for (int i = 0; i < documents; ++i) {
        const int type = host(zv_access::zvGetDocumentType, i);
        host(zv_access::zvGetDocumentTypeName, i);
        if (type != zv::kDocumentTypeVMR)
            continue;
        host(zv_access::zvSetAsCurrentDocument, i);
        const int id = host(zv_access::zvGetIDOfCurrentDocument);
        unsigned char header[vh::kSize] = {};
        host(zv_access::zvGetMainHeaderOfCurrentVMR, header);
        const QString path = QString::fromUtf8(readText(header, vh::kPath, vh::kPathCapacity));
        vmrs.insert(id, QFileInfo(path).fileName());
    }
    return vmrs;
}

void Plexum_Plugin::setCurrentVMRDocument(int id)
{
    host(zv_access::zvSetAsCurrentDocument, id);
}
