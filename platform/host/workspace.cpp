/*
 * Keeps the state that a host session works on: a list of VMR documents with one of them current,
 * plus one VOI set and one protocol shared by the whole workspace. A document's id is its index in
 * the list, and opening or adding a document makes it current. A VTC belongs to the document that
 * was current when it was linked, so a document has to be opened or added before linkVtc can
 * succeed. Linking can also replace the shared protocol, because a VTC may name one. The VTC, VOI
 * and protocol loaders discard the old data before reading, so a failed load leaves nothing stale
 * behind.
 */
#include "workspace.h"

#include <QDir>
#include <QFileInfo>

namespace standin {

// Destroys the documents along with their linked VTCs, so pointers obtained earlier from
// document() or current() dangle afterwards. Ids start again at 0 with the next document.
void Workspace::clear()
{
    // The index has to go back to -1 together with the list, since current() checks only for a
    // negative value and would otherwise index into an empty list.
    m_documents.clear();
    m_current = -1;
    m_vois.reset();
    m_protocol.reset();
}

// Returns the new document's id, or -1 when the file cannot be read. The file is read before the
// list is touched, so a failure keeps both the documents and the current one as they were. Opening
// the same path twice gives two separate documents.
int Workspace::openVmr(const QString& path, QString* error)
{
    VmrFile file;
    if (!readVmr(path, &file, error))
        return -1;
    // Each document is a separate heap object, so its address stays the same when the list grows
    // and moves its pointers.
    auto document = std::make_unique<VmrDocument>();
    document->path = QFileInfo(path).absoluteFilePath();
    document->dimX = file.dimX;
    document->dimY = file.dimY;
    document->dimZ = file.dimZ;
    // Moved rather than copied: a 256 x 256 x 256 volume has 16,777,216 voxels.
    document->voxels = std::move(file.voxels);
    m_documents.push_back(std::move(document));
    // The last index is the new id: with two documents already present, the count is now 3 and the
    // id is 2.
    m_current = documentCount() - 1;
    return m_current;
}

// Registers a document without reading a file: the path is stored exactly as given, not made
// absolute, the dimensions are not checked, and no voxel values are assigned. It cannot report
// failure, unlike openVmr.
int Workspace::addVmr(const QString& path, int dimX, int dimY, int dimZ)
{
    auto document = std::make_unique<VmrDocument>();
    document->path = path;
    document->dimX = dimX;
    document->dimY = dimY;
    document->dimZ = dimZ;
    m_documents.push_back(std::move(document));
    m_current = documentCount() - 1;
    return m_current;
}

// Accepts any id and gives null when it is out of range; with two documents, 0 and 1 are valid
// while -1 and 2 give null. The workspace keeps ownership.
const VmrDocument* Workspace::document(int id) const
{
    return id >= 0 && id < documentCount() ? m_documents[std::size_t(id)].get() : nullptr;
}

// Null when no document is current. There is no upper bound check, so m_current must be either -1
// or a valid index, which the methods here maintain.
VmrDocument* Workspace::current()
{
    return m_current >= 0 ? m_documents[std::size_t(m_current)].get() : nullptr;
}

// An unknown id returns false and keeps the previous selection. The VOIs and protocol stay loaded,
// since they do not depend on the current document.
bool Workspace::setCurrent(int id)
{
    if (!document(id))
        return false;
    m_current = id;
    return true;
}

// Succeeds only if the VTC and any protocol it names can both be read. On failure after a document
// was found, that document is left without a VTC, even if it had one before.
bool Workspace::linkVtc(const QString& path, QString* error)
{
    VmrDocument* document = current();
    if (!document) {
        if (error)
            *error = QStringLiteral("no VMR document is current");
        return false;
    }
    // Data and path are dropped together, so the path never describes a VTC that is no longer
    // there.
    document->vtc.reset();
    document->vtcPath.clear();
    auto vtc = std::make_unique<VtcFile>();
    if (!readVtc(path, vtc.get(), error))
        return false;
    // A VTC that names no protocol leaves the currently loaded one in place.
    if (!vtc->linkedProtocol.isEmpty()) {
        // The protocol name is resolved against the VTC's own folder, not the working directory:
        // block.prt named by /data/subject1.vtc becomes /data/block.prt. An absolute name is used
        // unchanged.
        const QString protocolPath = QFileInfo(path).absoluteDir().filePath(vtc->linkedProtocol);
        // Collected separately so that the message can name the VTC as well as the cause, and so
        // that the caller may pass a null error.
        QString reason;
        if (!loadProtocol(protocolPath, &reason)) {
            if (error)
                *error = QStringLiteral("%1: its linked protocol cannot be read: %2").arg(path, reason);
            return false;
        }
    }
    // The document receives the VTC only after the protocol has loaded; the early returns above
    // destroy the local object instead.
    document->vtc = std::move(vtc);
    document->vtcPath = QFileInfo(path).absoluteFilePath();
    return true;
}

// Replaces the VOI set for the whole workspace and needs no current document. After a failure no
// VOIs are loaded, so a caller cannot mistake the previous file's regions for the requested ones.
bool Workspace::loadVois(const QString& path, QString* error)
{
    m_vois.reset();
    auto vois = std::make_unique<VoiFile>();
    if (!readVois(path, vois.get(), error))
        return false;
    m_vois = std::move(vois);
    return true;
}

// Also called by linkVtc, so a protocol loaded by hand is replaced when a VTC with a linked
// protocol follows. A failed read leaves the workspace without a protocol, and a partly read file
// is never kept.
bool Workspace::loadProtocol(const QString& path, QString* error)
{
    m_protocol.reset();
    auto protocol = std::make_unique<ProtocolFile>();
    if (!readProtocol(path, protocol.get(), error))
        return false;
    m_protocol = std::move(protocol);
    return true;
}

}  // namespace standin
