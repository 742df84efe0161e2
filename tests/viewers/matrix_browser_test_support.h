// Small helpers for the matrix browser and chart tests: a person's click (press, event loop,
// release), pointer entry and exit, colours read from grabs, the inspector's measure buttons,
// whether a chart point is drawn inside the plot area, and answers to the save dialogs.
#pragma once

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QXYSeries>

#include <cstdlib>
#include <functional>

#include "dialog_support.h"

namespace matrix_browser_test {

using dialog_support::realClick;

inline void sendEnter(QWidget* widget, QPoint at = QPoint(1, 1))
{
    QEnterEvent enter(at, widget->mapTo(widget->window(), at), widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &enter);
}

inline void sendLeave(QWidget* widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

inline void sendMouseMove(QWidget* widget, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Channels within `tolerance` of each other (antialiasing and rounding).
inline bool sameColor(const QColor& a, const QColor& b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

inline QString describe(const QColor& c)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// The inspector's "compute" or "inspect" button of a measure row.
inline QPushButton* measureButton(QWidget* inspector, const QString& key, const QString& text)
{
    for (QPushButton* button : inspector->findChildren<QPushButton*>()) {
        if (button->property("measure").toString() == key && button->text() == text)
            return button;
    }
    return nullptr;
}

// The point lies inside the chart's plot area once mapped through the series' axes.
inline bool drawnInPlotArea(QtCharts::QChart* chart, QtCharts::QXYSeries* series, const QPointF& point)
{
    return chart->plotArea().adjusted(-0.5, -0.5, 0.5, 0.5).contains(chart->mapToPosition(point, series));
}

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

// Closes an unexpected modal widget so that the test goes on.
inline void dismiss(QWidget* modal)
{
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

// A ModalDriver action: types `path` into the real file dialog and presses its accept button, as
// a person does, so that the dialog's own checks run (a question before an existing file is
// replaced); anything else than a file dialog is dismissed so that the test goes on.
inline std::function<void(QWidget*)> typeAndSave(const QString& path, SaveDialogSeen* seen = nullptr)
{
    return [path, seen](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            dismiss(modal);
            return;
        }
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
            return;
        dialog->selectFile(path);
        dialog->QDialog::accept();
    };
}

// The categories of the chart's horizontal category axis that are not shown in full: Qt Charts
// elides a label that does not fit its room ("Left h...", or a lone ellipsis).
inline QStringList elidedCategories(QtCharts::QChart* chart)
{
    auto* axis = qobject_cast<QtCharts::QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    if (!axis)
        return {QStringLiteral("<no category axis>")};
    QStringList shown;
    for (QGraphicsItem* item : chart->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item))
            shown << text->toPlainText();
    QStringList elided;
    for (const QString& category : axis->categories())
        if (!shown.contains(category))
            elided << category;
    return elided;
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

// Clicks the entry `text` of the next context menu that pops up within a few seconds (press,
// event loop, release, as a person does). Arm it before the call that opens the menu; `clicked`
// says afterwards whether a menu with that entry came.
class PopupClicker {
public:
    explicit PopupClicker(const QString& text) : m_text(text)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    bool clicked() const { return m_clicked; }

private:
    void poll()
    {
        if (++m_polls > 600) {
            m_timer.stop();
            return;
        }
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        for (QAction* action : menu->actions()) {
            if (action->text() != m_text)
                continue;
            m_timer.stop();
            m_clicked = true;
            realClick(menu, menu->actionGeometry(action).center());
            return;
        }
    }

    QString m_text;
    QTimer m_timer;
    int m_polls = 0;
    bool m_clicked = false;
};

// Saves a chart window's values as a person does: the context menu of `view`, "Export to CSV...",
// `file` typed into the save dialog. False when no menu or no save dialog came, or a dialog had
// to be closed unanswered.
inline bool exportChartCsv(QWidget* view, const QString& file)
{
    ModalWatchdog watchdog;
    dialog_support::ModalDriver driver(typeAndSave(file));
    PopupClicker clicker(QStringLiteral("Export to CSV..."));
    emit view->customContextMenuRequested(QPoint(40, 40));
    return clicker.clicked() && driver.done() && !watchdog.fired();
}

}  // namespace matrix_browser_test
