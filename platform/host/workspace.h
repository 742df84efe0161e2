// The documents open in the stand-in host and what is loaded into it: the anatomical (VMR)
// documents with the VTC linked to each, the current VOI file and the current protocol.
//
// A document's id is its index in the workspace. Documents are never closed, so an id stays
// valid and keeps naming the same document for the life of the workspace.
#pragma once

#include "host_files.h"

#include <QString>

#include <memory>
#include <vector>

namespace standin {

struct VmrDocument {
    QString path;
    int dimX = 0;
    int dimY = 0;
    int dimZ = 0;
    std::vector<std::uint8_t> voxels;  // empty for a document added without voxel data
    QString vtcPath;
    std::unique_ptr<VtcFile> vtc;  // the linked VTC, if any
};

class Workspace {
public:
    // Closes every document and unloads the VOIs and the protocol.
    void clear();

    // Both make the new document current and return its id; openVmr answers -1 with a reason
    // when the file cannot be read.
    int openVmr(const QString& path, QString* error);
    int addVmr(const QString& path, int dimX, int dimY, int dimZ);

    int documentCount() const { return int(m_documents.size()); }
    const VmrDocument* document(int id) const;
    int currentId() const { return m_current; }
    VmrDocument* current();
    bool setCurrent(int id);

    // Links a VTC file to the current document. A VTC that names a protocol file (relative to
    // the VTC's folder) makes that protocol current; if it cannot be read the link fails.
    // On failure the current document is left without a VTC.
    bool linkVtc(const QString& path, QString* error);

    // On failure nothing stays loaded, so a stale file is never mistaken for the one asked for.
    bool loadVois(const QString& path, QString* error);
    bool loadProtocol(const QString& path, QString* error);

    const VoiFile* vois() const { return m_vois.get(); }
    const ProtocolFile* protocol() const { return m_protocol.get(); }

private:
    std::vector<std::unique_ptr<VmrDocument>> m_documents;
    int m_current = -1;
    std::unique_ptr<VoiFile> m_vois;
    std::unique_ptr<ProtocolFile> m_protocol;
};

}  // namespace standin
