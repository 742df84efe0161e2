// The stand-in host's main window: the open documents and a dockable log pane that shows
// everything the host and its plug-ins log.
#pragma once

#include <QMainWindow>

class QDockWidget;
class QListWidget;
class QPlainTextEdit;

namespace standin {

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Lists the workspace's documents again.
    void refreshDocuments();
    // One log entry; leading line feeds are dropped, the pane shows one line per entry.
    void appendLogLine(const QString& text);
    void showLogPane();

private:

    QListWidget* m_documents{nullptr};
    QPlainTextEdit* m_log{nullptr};
    QDockWidget* m_logDock{nullptr};
};

}  // namespace standin
