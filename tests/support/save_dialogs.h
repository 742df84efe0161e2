// Answers to the save dialogs of the viewers' exports, as a person gives them, what the dialog
// showed, and a watchdog that closes a dialog nobody answers.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "dialog_support.h"
#include "modal_guard.h"

namespace save_dialogs {

using dialog_support::realClick;

// The settings of the file dialog as it was shown.
struct SaveDialogSeen {
    bool fileDialog = false;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;
    QString title;
    QStringList nameFilters;
    QString defaultSuffix;
    QString acceptText;
};

// Whether `modal` is a file dialog in save mode, as every export's dialog must be.
inline bool inSaveMode(const QWidget* modal)
{
    const auto* dialog = qobject_cast<const QFileDialog*>(modal);
    return dialog && dialog->acceptMode() == QFileDialog::AcceptSave;
}

inline SaveDialogSeen seenOf(QFileDialog* dialog)
{
    SaveDialogSeen seen;
    seen.fileDialog = true;
    seen.mode = dialog->acceptMode();
    seen.fileMode = dialog->fileMode();
    seen.title = dialog->windowTitle();
    seen.nameFilters = dialog->nameFilters();
    seen.defaultSuffix = dialog->defaultSuffix();
    if (auto* box = dialog->findChild<QDialogButtonBox*>()) {
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                seen.acceptText = button->text().remove(QLatin1Char('&'));
    }
    return seen;
}

// Closes a modal widget unanswered, as Escape does.
inline void dismiss(QWidget* modal)
{
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

// A ModalDriver action: types `path` into the real file dialog and presses its accept button, as
// a person does, so that the dialog's own checks run (a question before an existing file is
// replaced); anything else than a file dialog fails the test and is closed.
inline std::function<void(QWidget*)> typeAndSave(const QString& path, SaveDialogSeen* seen = nullptr)
{
    return [path, seen](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return modal_guard::refuse(modal, QStringLiteral("a save dialog"));
        if (seen)
            *seen = seenOf(dialog);
        dialog->setDirectory(QFileInfo(path).absolutePath());
        dialog->selectFile(QFileInfo(path).fileName());
        // Clicked from a timer of its own: the overwrite question that the click may open runs
        // its own event loop, in which the driver's timer must be free to answer it.
        QTimer::singleShot(0, dialog, [dialog] {
            auto* box = dialog->findChild<QDialogButtonBox*>();
            for (QAbstractButton* button : box ? box->buttons() : QList<QAbstractButton*>())
                if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    realClick(button);
        });
    };
}

// A ModalDriver action: enters `path` in the real file dialog and closes it as accepted without
// the dialog's own checks (which would step into a folder or ask before overwriting), so that a
// test can hand the window a name that cannot be written.
inline std::function<void(QWidget*)> chooseUnchecked(const QString& path)
{
    return [path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return modal_guard::refuse(modal, QStringLiteral("a save dialog"));
        dialog->selectFile(path);
        dialog->QDialog::accept();
    };
}

// Closes every modal dialog that is still open `seconds` after it was armed (and again each
// `seconds` after that), so that a dialog nobody answers fails the test instead of hanging it.
// Arm it before the call that opens the dialog; `fired` says afterwards whether it had to act.
class ModalWatchdog {
public:
    explicit ModalWatchdog(int seconds = 5)
    {
        m_timer.setInterval(seconds * 1000);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { closeModals(); });
        m_timer.start();
    }
    bool fired() const { return m_fired; }

private:
    void closeModals()
    {
        for (int i = 0; i < 16; ++i) {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            m_fired = true;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
    }

    QTimer m_timer;
    bool m_fired = false;
};

}  // namespace save_dialogs
