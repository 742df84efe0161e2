// The plug-in started the way the host starts it, on the generated sample workspace: the result
// tests drive its main dialog from a state of their own, one fresh dialog per test function.
#pragma once

#include <QListWidget>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

#include "plugin_interface.h"
#include "sample_workspace.h"

namespace plugin_session {

class SampleSession {
public:
    // Writes the sample workspace into a temporary folder; once per test program. The folder is
    // made here, not with the session, so that a program only asked for its function names
    // (which exits without destroying the session) leaves none behind.
    bool prepare(QString* error);
    const standin::SampleTruth& truth() const { return m_truth; }
    QString folder() const { return m_workspace ? m_workspace->path() : QString(); }

    // Starts afresh: the host reset and not interactive, each sample subject's VMR open in it,
    // the plug-in created and executed. Returns its main dialog, or null with `error` set.
    QWidget* start(QString* error);
    // Closes every window of the plug-in and deletes the plug-in, so that nothing is left for the
    // next test function.
    void stop();
    QWidget* dialog() const { return m_dialog; }
    // The host's document id of each VMR opened by start(), by file name.
    QMap<QString, int> vmrIds() const { return m_vmrIds; }

    // Adds a subject row, renames it when `name` is given, and chooses the sample subject's VMR,
    // VTC and VOI in it. The row, or -1 when a file could not be chosen.
    int addSubject(const standin::SampleSubject& sample, const QString& name = QString());

private:
    std::unique_ptr<QTemporaryDir> m_workspace;
    standin::SampleTruth m_truth;
    std::unique_ptr<HLZVPluginInterface> m_plugin;
    QPointer<QWidget> m_dialog;
    QMap<QString, int> m_vmrIds;
};

// The sample subject's VOIs that hold voxels, in file order, at most `count` of them.
QVector<int> nonEmptyVois(const standin::SampleSubject& sample, int count);

// A person's double click on a list entry: press and release, the event loop, then the second
// press and release.
void doubleClickItem(QListWidget* list, int row);

}  // namespace plugin_session
