/*
 * Keeps the host's state in one State object behind the single Host instance and forwards document
 * work to its Workspace. Results of opening a VMR and message box texts pass through appendLog,
 * which stores the line and then tells the listener. Settings and listeners last until they are
 * replaced or reset is called.
 */
#include "host_core.h"

#include "workspace.h"

#include <QApplication>
#include <QMessageBox>

namespace standin {

struct Host::State {
    Workspace workspace;
    int version[3] = {2, 8, 0};
    bool interactive = false;
    bool logPaneShown = false;
    QStringList log;
    QStringList messageBoxes;
    std::function<void(const QString&)> logListener;
    std::function<void()> showLogPaneListener;
};

Host& Host::instance()
{
    static Host host;
    return host;
}

Host::Host() : d(new State) {}

// Assigns a fresh State into the existing object, so references obtained from workspace() stay
// bound while the documents, log and listeners are dropped.
void Host::reset()
{
    *d = State();
}

Workspace& Host::workspace()
{
    return d->workspace;
}

void Host::setVersion(int major, int minor, int subMinor)
{
    d->version[0] = major;
    d->version[1] = minor;
    d->version[2] = subMinor;
}

void Host::version(int* major, int* minor, int* subMinor) const
{
    *major = d->version[0];
    *minor = d->version[1];
    *subMinor = d->version[2];
}

void Host::setInteractive(bool interactive)
{
    d->interactive = interactive;
}

int Host::openVMR(const QString& path, QString* error)
{
    // The local reason lets a failure reach the log even when the caller passes no error pointer;
    // on success *error is left untouched.
    QString reason;
    const int id = d->workspace.openVmr(path, &reason);
    if (id < 0) {
        appendLog(QStringLiteral("Host> Cannot open the VMR %1").arg(reason));
        if (error)
            *error = reason;
        return -1;
    }
    appendLog(QStringLiteral("Host> Opened VMR %1 as document %2").arg(path).arg(id));
    return id;
}

int Host::addVMRDocument(const QString& path, int dimX, int dimY, int dimZ)
{
    return d->workspace.addVmr(path, dimX, dimY, dimZ);
}

int Host::documentCount() const
{
    return d->workspace.documentCount();
}

int Host::currentDocumentId() const
{
    return d->workspace.currentId();
}

QStringList Host::log() const
{
    return d->log;
}

void Host::appendLog(const QString& text)
{
    // Stored before the listener runs, so a listener that reads log() finds the new line.
    d->log.append(text);
    if (d->logListener)
        d->logListener(text);
}

QStringList Host::messageBoxes() const
{
    return d->messageBoxes;
}

bool Host::logPaneShown() const
{
    return d->logPaneShown;
}

void Host::messageBox(const QString& text)
{
    // Recorded and logged first because the modal box blocks until it is dismissed. The cast below
    // yields null without a QApplication, which widgets need, so such a process only records the
    // text.
    d->messageBoxes.append(text);
    appendLog(QStringLiteral("MessageBox: %1").arg(text));
    if (d->interactive && qobject_cast<QApplication*>(QCoreApplication::instance()))
        QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Halvern"), text);
}

void Host::showLogPane()
{
    d->logPaneShown = true;
    if (d->showLogPaneListener)
        d->showLogPaneListener();
}

void Host::setLogListener(std::function<void(const QString&)> listener)
{
    d->logListener = std::move(listener);
}

void Host::setShowLogPaneListener(std::function<void()> listener)
{
    d->showLogPaneListener = std::move(listener);
}

}  // namespace standin
