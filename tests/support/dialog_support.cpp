/*
 * Answers modal dialogs while the test itself is blocked in the call that opened them. The
 * dialog's nested event loop lets the driver's timer fire, and poll() hands the dialog to the next
 * action, which fills it in and closes it. The functions that pick files or seeds arm a driver on
 * the stack, click, and read afterwards how many actions ran, so the driver has to exist before
 * the click. The recorded connection warnings are shared by the whole program.
 */
#include "dialog_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QWindow>

namespace dialog_support {

ModalDriver::ModalDriver(std::vector<Action> actions) : m_actions(std::move(actions))
{
    // With an empty list the driver is done from the start, so it expects no dialog and its first
    // poll stops the timer.
    if (!done())
        m_expecting = std::make_unique<modal_guard::ExpectModals>();
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start();
}

ModalDriver::~ModalDriver()
{
    m_timer.stop();
}

void ModalDriver::poll()
{
    if (done()) {
        m_timer.stop();
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    // A dialog stays active over several polls; m_last keeps it from using up a second action. As
    // a QPointer it turns null when the dialog is deleted, so a new dialog at the same address
    // still counts as new.
    if (!modal || modal == m_last || !modal->isVisible())
        return;
    m_last = modal;
    // The counter moves on before the action runs, so handled() also counts an action that refused
    // its dialog.
    const Action action = m_actions[std::size_t(m_next++)];
    action(modal);
    // The expectation ends with the last action, not with the driver, so one dialog too many is
    // reported even while the driver still lives.
    if (done())
        m_expecting.reset();
}

ModalDriver::Action chooseFile(const QString& path, FileDialogSeen* seen)
{
    return [path, seen](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return modal_guard::refuse(modal, QStringLiteral("a file dialog"));
        if (seen)
            *seen = {dialog->windowTitle(), dialog->nameFilters()};
        const QFileInfo file(path);
        // A relative path is resolved against the working directory: from /tmp, "a/b.vtc" gives
        // the directory /tmp/a and the file b.vtc.
        dialog->setDirectory(file.absolutePath());
        dialog->selectFile(file.fileName());
        // accept() is protected in QFileDialog but public in QDialog; the cast lets it be called,
        // and virtual dispatch still reaches the override.
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept checks the choice
    };
}

ModalDriver::Action cancelFileDialog(FileDialogSeen* seen)
{
    return [seen](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return modal_guard::refuse(modal, QStringLiteral("a file dialog"));
        if (seen)
            *seen = {dialog->windowTitle(), dialog->nameFilters()};
        dialog->reject();
    };
}

ModalDriver::Action acknowledgeMessage(QString* title, QString* text)
{
    return [title, text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return modal_guard::refuse(modal, QStringLiteral("a message box"));
        if (title)
            *title = box->windowTitle();
        if (text)
            *text = box->text();
        // Without a default button the first one is pressed, and a box with no buttons is
        // accepted, so the box does not stay open and block the test.
        QAbstractButton* button = box->defaultButton();
        if (!button && !box->buttons().isEmpty())
            button = box->buttons().constFirst();
        if (button)
            button->click();
        else
            box->accept();
    };
}

bool pickSubjectFile(QWidget* mainDialog, int row, int column, const QString& path)
{
    auto* table = child<QTableView>(mainDialog, QStringLiteral("tbl_Subjects"));
    auto* button = table ? qobject_cast<QPushButton*>(table->indexWidget(table->model()->index(row, column)))
                         : nullptr;
    if (!button)
        return false;
    // The count is read as soon as click() returns, which relies on the dialog running to its end
    // inside the click.
    ModalDriver driver(chooseFile(path));
    button->click();
    return driver.handled() == 1;
}

bool pickSeeds(QWidget* mainDialog, const QVector<int>& vois)
{
    auto* configure = child<QPushButton>(mainDialog, QStringLiteral("btn_ConfigureVOIs"));
    if (!configure)
        return false;
    ModalDriver driver([&vois](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>();
        auto* buttons = modal->findChild<QDialogButtonBox*>();
        if (!list || !buttons)
            return modal_guard::refuse(modal, QStringLiteral("the seed picker"));
        list->clearSelection();
        // Each entry of vois must be an existing row, since item() returns null for any other.
        for (int voi : vois)
            list->item(voi)->setSelected(true);
        buttons->button(vois.isEmpty() ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok)->click();
    });
    configure->click();
    return driver.handled() == 1;
}

bool clickSeeds(QWidget* mainDialog, const QVector<int>& vois, PickerAnswer answer)
{
    auto* configure = child<QPushButton>(mainDialog, QStringLiteral("btn_ConfigureVOIs"));
    if (!configure)
        return false;
    // Written by the action while the click below is still blocked, and false if no picker came.
    bool answered = false;
    ModalDriver driver([&vois, answer, &answered](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>();
        auto* buttons = modal->findChild<QDialogButtonBox*>();
        if (!list || !buttons)
            return modal_guard::refuse(modal, QStringLiteral("the seed picker"));
        // The button is found by its exact visible text; if none matches, the selection stays as
        // the picker opened with it.
        for (QAbstractButton* button : buttons->buttons()) {
            if (button->text() == QLatin1String("Select None"))
                realClick(button);
        }
        for (int voi : vois) {
            QListWidgetItem* item = list->item(voi);
            // A row scrolled out of view has its rectangle outside the viewport, where a click
            // would miss it.
            list->scrollToItem(item);
            realClick(list->viewport(), list->visualItemRect(item).center());
        }
        QPushButton* button = buttons->button(answer == PickerAnswer::Ok ? QDialogButtonBox::Ok
                                                                         : QDialogButtonBox::Cancel);
        // A disabled button ignores clicks, so the picker is cancelled instead to end its event
        // loop, and the function returns false.
        answered = button->isEnabled();
        if (answered)
            realClick(button);
        else
            buttons->button(QDialogButtonBox::Cancel)->click();
    });
    realClick(configure);
    return driver.handled() == 1 && answered;
}

bool rowWidgetsInTheirCells(const QTableView* table)
{
    const QAbstractItemModel* model = table->model();
    int placed = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex cell = model->index(row, column);
            const QWidget* widget = table->indexWidget(cell);
            if (!widget || table->isColumnHidden(column))
                continue;
            // Both rectangles are in viewport coordinates. In a cell 100 wide starting at x 0, a
            // widget at x 2 with width 96 fits, and one with width 110 does not.
            if (!table->visualRect(cell).contains(widget->geometry()))
                return false;
            ++placed;
        }
    }
    return placed > 0;
}

void realClick(QWidget* widget, QPoint at)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    // If the click opens a modal dialog with its own event loop, this call returns only once that
    // dialog is closed.
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
}

bool keptInFrontOf(const QWidget* window, const QWidget* owner)
{
    // windowHandle() is null until the native window has been created, so the answer is false for
    // a window that was never shown.
    const QWindow* target = owner ? owner->window()->windowHandle() : nullptr;
    const QWindow* own = window ? window->window()->windowHandle() : nullptr;
    // The walk starts at the window's parent, so a window is not in front of itself.
    for (const QWindow* step = own ? own->transientParent() : nullptr; target && step; step = step->transientParent())
        if (step == target)
            return true;
    return false;
}

QWidget* topLevelNamed(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name)
            return widget;
    }
    return nullptr;
}

namespace {

QtMessageHandler previousHandler = nullptr;
QStringList recordedWarnings;

void recordingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("QObject::connect")))
        recordedWarnings << message;
    if (previousHandler)
        previousHandler(type, context, message);
}

}  // namespace

void recordConnectWarnings()
{
    // Call this once: a second call would store recordingHandler as its own predecessor, and
    // passing a message on would never end.
    previousHandler = qInstallMessageHandler(recordingHandler);
}

QStringList connectWarnings()
{
    // The list is never cleared, so it covers everything since recording began.
    return recordedWarnings;
}

}  // namespace dialog_support
