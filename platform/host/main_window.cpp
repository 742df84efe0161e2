/*
 * Shows the workspace's documents in a list and the log in a read-only pane docked below it. The
 * constructor builds the widgets; refreshDocuments() then pulls its rows from the Host's
 * workspace, while log text is pushed in entry by entry. Nothing here watches the workspace, so
 * the list stays as it is until refreshDocuments() is called again.
 */
#include "main_window.h"

#include "host_core.h"
#include "workspace.h"

#include <QDockWidget>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>

namespace standin {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Halvern (stand-in)"));
    m_documents = new QListWidget(this);
    setCentralWidget(m_documents);

    // Created without a parent; setWidget() below makes the dock its owner.
    m_log = new QPlainTextEdit;
    m_log->setReadOnly(true);
    m_log->setObjectName(QStringLiteral("logPane"));
    m_logDock = new QDockWidget(QStringLiteral("Log"), this);
    m_logDock->setObjectName(QStringLiteral("logDock"));
    m_logDock->setWidget(m_log);
    addDockWidget(Qt::BottomDockWidgetArea, m_logDock);
    resize(900, 600);
}

void MainWindow::refreshDocuments()
{
    m_documents->clear();
    const Workspace& workspace = Host::instance().workspace();
    // Ids run from 0 without gaps, so a document's row equals its id, which setCurrentRow() below
    // relies on.
    for (int id = 0; id < workspace.documentCount(); ++id) {
        const VmrDocument* document = workspace.document(id);
        m_documents->addItem(QStringLiteral("%1  VMR  %2 x %3 x %4  %5")
                                 .arg(id)
                                 .arg(document->dimX)
                                 .arg(document->dimY)
                                 .arg(document->dimZ)
                                 .arg(QFileInfo(document->path).fileName()));
    }
    // A negative id means there is no current document, and no row is selected.
    if (workspace.currentId() >= 0)
        m_documents->setCurrentRow(workspace.currentId());
}

void MainWindow::appendLogLine(const QString& text)
{
    QString line = text;
    while (line.startsWith(QLatin1Char('\n')))
        line.remove(0, 1);
    m_log->appendPlainText(line);
}

void MainWindow::showLogPane()
{
    m_logDock->show();
    m_logDock->raise();
}

}  // namespace standin
