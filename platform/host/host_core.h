// The stand-in host's core: its workspace of open documents, its log pane and message boxes,
// and the state behind the exported zv functions. The host executable and every test that plays
// the host link this core; the zv functions it exports operate on Host::instance().
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace standin {

class Workspace;

class Host {
public:
    static Host& instance();

    // Back to a fresh host: no documents, empty log, version 2.8.0, non-interactive, no
    // listeners.
    void reset();

    // The documents, the linked VTCs, the loaded VOIs and the current protocol. A document's id
    // is its workspace index.
    Workspace& workspace();

    // What zvGetVersionOfHalvernZV reports.
    void setVersion(int major, int minor, int subMinor);
    void version(int* major, int* minor, int* subMinor) const;

    // Interactive: message boxes are modal QMessageBoxes. Otherwise they are only recorded
    // (messageBoxes()) and written to the log as "MessageBox: <text>".
    void setInteractive(bool interactive);

    // Opens a VMR file as a new document and makes it current. Returns the document id, or -1
    // with a reason in *error.
    int openVMR(const QString& path, QString* error = nullptr);

    // Adds a VMR document with the given dimensions and no voxel data (for tests of the
    // plug-in's start-up checks) and makes it current. Returns its id.
    int addVMRDocument(const QString& path, int dimX, int dimY, int dimZ);

    int documentCount() const;
    int currentDocumentId() const;  // -1 when there is none

    // Everything written to the log pane (zvLogText, message boxes, the host's own lines).
    QStringList log() const;
    void appendLog(const QString& text);
    QStringList messageBoxes() const;
    bool logPaneShown() const;

    // What zvMessageBox and zvShowLogPane do.
    void messageBox(const QString& text);
    void showLogPane();

    // Called for every log line as it is written (the host window's log pane).
    void setLogListener(std::function<void(const QString&)> listener);
    // Called by zvShowLogPane.
    void setShowLogPaneListener(std::function<void()> listener);

private:
    Host();
    struct State;
    State* d;
};

}  // namespace standin
