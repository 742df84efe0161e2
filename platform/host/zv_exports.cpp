// The host's C function interface. Every function of the SDK's list is exported from any
// executable that links this core with its exports enabled; plug-ins find them by name.
// The functions that plug-ins call work on Host::instance(); the others answer 0 and log that
// the stand-in host does not provide them.

#include "host_core.h"
#include "records.h"
#include "workspace.h"
#include "zv_api.h"
#include "zv_records.h"

// C linkage keeps each name unmangled, which lookup by name depends on, and default visibility
// keeps the symbol exported even in a build that hides symbols by default.
#define ZV_EXPORT extern "C" __attribute__((visibility("default")))

// Declarations of all 150, so that a definition below that strays from its SDK signature is
// a compile error.
#define ZV_DECLARE(kind, name, ret, params) ZV_EXPORT ret name params;
ZV_FUNCTIONS(ZV_DECLARE)
#undef ZV_DECLARE

namespace {

using standin::Host;
using standin::VmrDocument;
using standin::VtcFile;

Host& host()
{
    return Host::instance();
}

standin::Workspace& workspace()
{
    return Host::instance().workspace();
}

// Writes one line in a fixed form, for example "Host> zvLoadVOIs: no path". The function name is
// read as Latin-1, the reason as a full QString.
void logFailure(const char* function, const QString& reason)
{
    host().appendLog(QStringLiteral("Host> %1: %2").arg(QLatin1String(function), reason));
}

// A null pointer gives a null QString here, so a caller that must tell null from empty text tests
// the pointer first.
QString fromUtf8(const char* text)
{
    return QString::fromUtf8(text);
}

// The current document's linked VTC, or null with a logged reason.
const VtcFile* currentVtc(const char* function)
{
    const VmrDocument* document = workspace().current();
    if (!document) {
        logFailure(function, QStringLiteral("no VMR document is current"));
        return nullptr;
    }
    if (!document->vtc) {
        logFailure(function, QStringLiteral("no VTC is linked to the current VMR"));
        return nullptr;
    }
    // The document keeps ownership; the pointer is good only as long as this VTC stays linked.
    return document->vtc.get();
}

// Stops a null record before a fill routine writes through it. The pointer is untyped, so a record
// of the wrong kind or size cannot be noticed here.
bool requireRecord(const char* function, const void* record)
{
    if (!record)
        logFailure(function, QStringLiteral("no record to fill"));
    return record != nullptr;
}

// What zvGetVOI hands out for a VOI without voxels: a valid, host-owned empty list.
std::int32_t emptyVoxelList[3] = {0, 0, 0};

// What zvGetCurrentVMR hands out for a document added without voxel data.
unsigned char noVoxelData[1] = {0};

}  // namespace

// Uncalled functions.
#define ZV_DEFINE_UNCALLED(name)                                                                   \
    ZV_EXPORT int name(void)                                                                       \
    {                                                                                              \
        logFailure(#name, QStringLiteral("not provided by the stand-in host"));                    \
        return 0;                                                                                  \
    }
// Pastes the kind from the list onto the macro name: an UNCALLED entry becomes a logging stub, a
// CALLED one expands to nothing and needs a hand-written body below. The stub has the signature
// int(void), so an entry listed as UNCALLED with another signature conflicts with its declaration
// above.
#define ZV_DEFINE(kind, name, ret, params) ZV_DEFINE_##kind(name)
#define ZV_DEFINE_CALLED(name)
ZV_FUNCTIONS(ZV_DEFINE)
#undef ZV_DEFINE_CALLED
#undef ZV_DEFINE
#undef ZV_DEFINE_UNCALLED

// Application.

ZV_EXPORT void zvGetVersionOfHalvernZV(int* major, int* minor, int* subMinor)
{
    // The host fills three local values first, so a caller may pass null for each part it does not
    // want.
    int version[3];
    host().version(&version[0], &version[1], &version[2]);
    if (major)
        *major = version[0];
    if (minor)
        *minor = version[1];
    if (subMinor)
        *subMinor = version[2];
}

ZV_EXPORT void zvShowLogPane(void)
{
    host().showLogPane();
}

ZV_EXPORT void zvLogText(const char* text)
{
    // Null text is dropped without a log line, whereas zvMessageBox turns it into an empty
    // message.
    if (text)
        host().appendLog(fromUtf8(text));
}

ZV_EXPORT void zvMessageBox(const char* text)
{
    host().messageBox(text ? fromUtf8(text) : QString());
}

// Documents.

ZV_EXPORT int zvGetNumberOfDocsInWorkspace(void)
{
    return workspace().documentCount();
}

ZV_EXPORT int zvGetDocumentType(int index)
{
    // The index is also the document's id. Documents here are all VMRs, so the lookup decides only
    // whether one exists.
    if (!workspace().document(index)) {
        logFailure("zvGetDocumentType", QStringLiteral("no document %1").arg(index));
        return 0;
    }
    return zv::kDocumentTypeVMR;
}

ZV_EXPORT const char* zvGetDocumentTypeName(int index)
{
    if (!workspace().document(index)) {
        logFailure("zvGetDocumentTypeName", QStringLiteral("no document %1").arg(index));
        return nullptr;
    }
    // A string literal with static lifetime: the caller must not free or change it.
    return "VMR";
}

ZV_EXPORT int zvGetIDOfCurrentDocument(void)
{
    // The workspace starts with -1 as its current id, so that is the answer before a document is
    // opened; 0 is a valid id and no sign of failure.
    return workspace().currentId();
}

// The result is a success flag, not an id: making document 0 current answers 1.
ZV_EXPORT int zvSetAsCurrentDocument(int idOrIndex)
{
    if (!workspace().setCurrent(idOrIndex)) {
        logFailure("zvSetAsCurrentDocument", QStringLiteral("no document %1").arg(idOrIndex));
        return 0;
    }
    return 1;
}

// The current VMR.

ZV_EXPORT unsigned char* zvGetCurrentVMR(int* dimX, int* dimY, int* dimZ)
{
    VmrDocument* document = workspace().current();
    // The sizes are written before the null return, so without a current document the caller reads
    // 0 for each size instead of leftover values.
    if (dimX)
        *dimX = document ? document->dimX : 0;
    if (dimY)
        *dimY = document ? document->dimY : 0;
    if (dimZ)
        *dimZ = document ? document->dimZ : 0;
    if (!document)
        return nullptr;
    // data() of an empty vector may be null, which a caller would take for "no document". The
    // placeholder keeps the two cases apart, while the sizes still tell what the document was
    // added with.
    return document->voxels.empty() ? noVoxelData : document->voxels.data();
}

ZV_EXPORT int zvGetMainHeaderOfCurrentVMR(void* vmrMainHeader)
{
    const VmrDocument* document = workspace().current();
    if (!document) {
        logFailure("zvGetMainHeaderOfCurrentVMR", QStringLiteral("no VMR document is current"));
        return 0;
    }
    if (!requireRecord("zvGetMainHeaderOfCurrentVMR", vmrMainHeader))
        return 0;
    // Only the path goes into the header routine; the sizes and voxels held by the workspace are
    // not passed on.
    standin::records::fillVmrMainHeader(document->path, vmrMainHeader);
    return 1;
}

// The VTC linked to the current VMR.

ZV_EXPORT int zvLinkVTCToCurrentVMR(const char* path, int /*updateDisplay*/)
{
    QString reason;
    // A null path ends the test before linkVtc runs, so a VTC linked earlier stays. A path that
    // fails to link leaves the document without one.
    if (!path || !workspace().linkVtc(fromUtf8(path), &reason)) {
        logFailure("zvLinkVTCToCurrentVMR", path ? reason : QStringLiteral("no path"));
        return 0;
    }
    return 1;
}

ZV_EXPORT int zvGetHeaderOfVTCOfCurrentVMR(void* vtcHeader)
{
    const VtcFile* vtc = currentVtc("zvGetHeaderOfVTCOfCurrentVMR");
    // currentVtc runs first and logs its own reason; the record is checked only once there is a
    // VTC, so a failed call logs a single reason.
    if (!vtc || !requireRecord("zvGetHeaderOfVTCOfCurrentVMR", vtcHeader))
        return 0;
    standin::records::fillVtcHeader(*vtc, vtcHeader);
    return 1;
}

ZV_EXPORT float* zvGetVTCFloatDataOfCurrentVMR(void)
{
    const VtcFile* vtc = currentVtc("zvGetVTCFloatDataOfCurrentVMR");
    if (!vtc)
        return nullptr;
    // The sample type decides which of the two data functions answers: kInt16 belongs to
    // zvGetVTCIntDataOfCurrentVMR, and every other type is treated as float here.
    if (vtc->dataType == VtcFile::kInt16) {
        logFailure("zvGetVTCFloatDataOfCurrentVMR", QStringLiteral("the linked VTC holds 16-bit samples"));
        return nullptr;
    }
    // The cast is needed because the SDK signature returns a writable pointer. It points into the
    // host's own samples, so a plug-in's write changes what later readers of this VTC see, and the
    // caller must not free it.
    return const_cast<float*>(vtc->floatSamples.data());
}

ZV_EXPORT short* zvGetVTCIntDataOfCurrentVMR(void)
{
    const VtcFile* vtc = currentVtc("zvGetVTCIntDataOfCurrentVMR");
    if (!vtc)
        return nullptr;
    if (vtc->dataType != VtcFile::kInt16) {
        logFailure("zvGetVTCIntDataOfCurrentVMR", QStringLiteral("the linked VTC holds float samples"));
        return nullptr;
    }
    return const_cast<short*>(vtc->int16Samples.data());
}

// Protocols.

ZV_EXPORT int zvLoadProtocol(const char* path)
{
    QString reason;
    // As with the VTC, a null path never reaches the workspace and the current protocol stays; a
    // file that cannot be read leaves none loaded.
    if (!path || !workspace().loadProtocol(fromUtf8(path), &reason)) {
        logFailure("zvLoadProtocol", path ? reason : QStringLiteral("no path"));
        return 0;
    }
    return 1;
}

ZV_EXPORT int zvGetProtocol(void* protocolRecord)
{
    const standin::ProtocolFile* protocol = workspace().protocol();
    if (!protocol) {
        logFailure("zvGetProtocol", QStringLiteral("no protocol is current"));
        return 0;
    }
    if (!requireRecord("zvGetProtocol", protocolRecord))
        return 0;
    standin::records::fillProtocolRecord(*protocol, protocolRecord);
    return 1;
}

ZV_EXPORT int zvGetProtocolCondition(int index, void* conditionRecord)
{
    // This check comes first, unlike in zvGetProtocol, because the failure branch below writes to
    // the record too.
    if (!requireRecord("zvGetProtocolCondition", conditionRecord))
        return 0;
    const standin::ProtocolFile* protocol = workspace().protocol();
    // Indexes count from 0: with three conditions, 0 to 2 are valid, and 3 or -1 goes to the
    // failure branch.
    if (!protocol || index < 0 || std::size_t(index) >= protocol->conditions.size()) {
        // Clearing keeps a caller that ignores the 0 from reading the condition of an earlier
        // call.
        standin::records::clearConditionRecord(conditionRecord);
        logFailure("zvGetProtocolCondition",
                   protocol ? QStringLiteral("no condition %1").arg(index) : QStringLiteral("no protocol is current"));
        return 0;
    }
    standin::records::fillConditionRecord(protocol->conditions[std::size_t(index)], conditionRecord);
    return 1;
}

// VOIs.

ZV_EXPORT int zvLoadVOIs(const char* path)
{
    QString reason;
    if (!path || !workspace().loadVois(fromUtf8(path), &reason)) {
        logFailure("zvLoadVOIs", path ? reason : QStringLiteral("no path"));
        return 0;
    }
    return 1;
}

ZV_EXPORT int zvGetVOIs(void* voisRecord)
{
    const standin::VoiFile* vois = workspace().vois();
    if (!vois) {
        logFailure("zvGetVOIs", QStringLiteral("no VOI file is loaded"));
        return 0;
    }
    if (!requireRecord("zvGetVOIs", voisRecord))
        return 0;
    standin::records::fillVoisRecord(*vois, voisRecord);
    return 1;
}

ZV_EXPORT int* zvGetVOI(int index, void* voiRecord)
{
    const standin::VoiFile* vois = workspace().vois();
    if (!vois) {
        logFailure("zvGetVOI", QStringLiteral("no VOI file is loaded"));
        return nullptr;
    }
    // The sign is tested before the conversion to an unsigned type.
    if (index < 0 || std::size_t(index) >= vois->vois.size()) {
        logFailure("zvGetVOI", QStringLiteral("no VOI %1").arg(index));
        return nullptr;
    }
    if (!requireRecord("zvGetVOI", voiRecord))
        return nullptr;
    const standin::Voi& voi = vois->vois[std::size_t(index)];
    standin::records::fillVoiRecord(voi, voiRecord);
    // Null means failure to the caller, so a VOI that exists but has no voxels answers with a
    // non-null list instead.
    if (voi.voxels.empty())
        return emptyVoxelList;
    // Points into the loaded VOI file's own storage, so it must not be used after other VOIs are
    // loaded.
    return const_cast<int*>(voi.voxels.data());
}
