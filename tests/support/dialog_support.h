// Helpers for tests that drive the plug-in's main dialog as a user would: modal dialogs answered
// from a polling timer, the real file dialog, widgets found by object name, and a record of Qt's
// connection warnings.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "modal_guard.h"

class QTableView;

// In a set-up step, a function that says whether it succeeded so that its caller can QVERIFY
// it: a condition that does not hold is logged with its line, and the step returns false.
#define STEP_REQUIRE(condition)                                                      \
    do {                                                                             \
        if (!(condition)) {                                                          \
            qWarning("set-up step failed at line %d: %s", __LINE__, #condition);     \
            return false;                                                            \
        }                                                                            \
    } while (false)

namespace dialog_support {

// Answers the modal dialogs that appear while it lives, one action per dialog, in order: every
// few milliseconds it looks at QApplication::activeModalWidget() and hands a widget it has not
// handled yet to the next action. Create it before the call that opens the first dialog. While
// it has actions left, modal dialogs are expected (see modal_guard.h); one more fails the test.
class ModalDriver {
public:
    using Action = std::function<void(QWidget*)>;
    explicit ModalDriver(std::vector<Action> actions);
    explicit ModalDriver(Action action) : ModalDriver(std::vector<Action>{std::move(action)}) {}
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // How many actions ran; all of them once every expected dialog was answered.
    int handled() const { return m_next; }
    bool done() const { return m_next == int(m_actions.size()); }

private:
    void poll();

    std::vector<Action> m_actions;
    int m_next = 0;
    QPointer<QWidget> m_last;
    QTimer m_timer;
    std::unique_ptr<modal_guard::ExpectModals> m_expecting;
};

// What a file dialog showed when it was answered.
struct FileDialogSeen {
    QString title;
    QStringList nameFilters;
};

// Actions for ModalDriver: choose `path` in the real QFileDialog and accept, or cancel it. An
// action handed another kind of dialog fails the test and closes that dialog.
ModalDriver::Action chooseFile(const QString& path, FileDialogSeen* seen = nullptr);
ModalDriver::Action cancelFileDialog(FileDialogSeen* seen = nullptr);
// Reads a message box's title and text, then presses its default button.
ModalDriver::Action acknowledgeMessage(QString* title, QString* text);

// In the main dialog's subject table, presses the "select" button of `row` in `column` (2 VTC,
// 3 VOI, 4 PRT) and chooses `path` in the real file dialog; false when there is no such button
// or no dialog opened.
bool pickSubjectFile(QWidget* mainDialog, int row, int column, const QString& path);
// Presses "select" beside "Seed to seed" and picks the VOIs at rows `vois` of the picker's list,
// then "OK"; with no VOIs it cancels the picker. False when no picker opened.
bool pickSeeds(QWidget* mainDialog, const QVector<int>& vois);
// The seed picker as a person uses it, with real clicks: "select" beside "Seed to seed", in the
// picker "Select None", the entries at rows `vois` in that order, then `answer`. False when no
// picker opened or the answer's button was greyed (the picker is then cancelled).
enum class PickerAnswer { Ok, Cancel };
bool clickSeeds(QWidget* mainDialog, const QVector<int>& vois, PickerAnswer answer);

// Whether every widget of the table's shown cells lies in its cell, as the table places them
// once laid out; false when there is none.
bool rowWidgetsInTheirCells(const QTableView* table);

// A person's click: press, the event loop runs, release; at the widget's centre when `at` is null.
void realClick(QWidget* widget, QPoint at = QPoint());

// Whether the window system is told to keep `window`'s window in front of `owner`'s window:
// `owner`'s window is its transient parent, directly or through the windows it is tied to.
bool keptInFrontOf(const QWidget* window, const QWidget* owner);

// The top-level widget with that object name, or null.
QWidget* topLevelNamed(const QString& name);

template <typename T>
T* child(const QWidget* parent, const QString& name)
{
    return parent ? parent->findChild<T*>(name) : nullptr;
}

// The child that a test cannot go on without: a missing one ends the test program with its name.
template <typename T>
T* requiredChild(const QWidget* parent, const char* name)
{
    T* found = child<T>(parent, QString::fromLatin1(name));
    if (!found)
        qFatal("widget %s not found", name);
    return found;
}

// Records every Qt warning that mentions QObject::connect (a signal or slot that does not
// exist) and passes all messages on to the handler that was installed before.
void recordConnectWarnings();
QStringList connectWarnings();

}  // namespace dialog_support
