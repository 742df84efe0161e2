/*
 * Drives the dialog in which subjects are put together row by row and then loaded through the
 * host. A table row joins a subject of the SubjectsModel to a set of widgets, and each of these
 * carries its row number as the property "row", by which the slots find the subject they act on.
 * The file pickers store a path in the subject and then call completeSubject, which does nothing
 * until the row is valid and then freezes it, lists it as a profile and links its files. Profile
 * entries store the subject's row too, so a removal must renumber widgets, entries and the chosen
 * profile together.
 */
#include "plexum.h"

#include <QComboBox>
#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QMessageBox>
#include <QMutexLocker>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>

#include "connectivity_object.h"
#include "plexum_plugin.h"
#include "registry.h"
#include "subject.h"
#include "subjects_model.h"
#include "ui_plexum.h"
#include "window_stacking.h"

namespace {

// The table's column numbers. Loops run from VmrColumn or VtcColumn to PrtColumn, and addSubject
// uses the distance from VtcColumn as an array index, so the file columns must stay adjacent and
// in this order.
enum Column { NameColumn = 0, VmrColumn = 1, VtcColumn = 2, VoiColumn = 3, PrtColumn = 4 };

bool verbose()
{
    // Asked anew on each call, so a changed setting takes effect with the next message.
    return Registry::instance().plugin_verbose_logging();
}

void debugLine(const QString& text)
{
    if (verbose())
        qDebug().noquote() << text;
}

bool isReadableFile(const QString& path)
{
    const QFileInfo info(path);
    // The file test keeps out folders, which can be readable as well.
    return info.isFile() && info.isReadable();
}

void showPicked(QPushButton* button, const QString& text, const QString& path)
{
    // The button shows just a short state; the tooltip tells which file was picked, by name
    // without its folder.
    button->setText(text);
    button->setToolTip(QFileInfo(path).fileName());
}

}  // namespace

void Plexum::makeHeadingItem(QComboBox* combo, int index)
{
    // Works on the item model a QComboBox has by default. With another kind of model, or an index
    // that has no item, the combo box is left as it is.
    auto* model = qobject_cast<QStandardItemModel*>(combo->model());
    if (!model || !model->item(index))
        return;
    QStandardItem* item = model->item(index);
    QFont font = item->font();
    font.setWeight(75);
    item->setFont(font);
    // Only the selectable flag is cleared. The heading stays enabled and can still be the current
    // entry at the start, but it cannot be chosen from the list.
    item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
}

bool __matchPair()
{
    return true;
}

Plexum::Plexum(QWidget* parent) : QDialog(parent), ui(new Ui_Plexum)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("Plexum"));
    setWindowFlags(Qt::WindowStaysOnTopHint);

    applySettings();

    subjectsModel = new SubjectsModel(ui->tbl_Subjects);
    ui->tbl_Subjects->setModel(subjectsModel);
    // The protocol column stays hidden until toggled_useProtocol shows it.
    ui->tbl_Subjects->setColumnHidden(PrtColumn, true);
    connect(subjectsModel, SIGNAL(subjectNameChanged(QString, int)), this,
            SLOT(subjectNameChanged(QString, int)));
    // The name takes what the file columns leave; they start at their headers' widths and grow
    // with their widgets (fitRowWidgetColumns).
    QHeaderView* header = ui->tbl_Subjects->horizontalHeader();
    // The call without a column sets the mode of all sections, so it must come before the one for
    // the name column, which it would otherwise undo.
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    for (int column = VmrColumn; column <= PrtColumn; ++column)
        header->resizeSection(column, header->sectionSizeHint(column));

    // The heading gets a row no subject can have. Real profiles start at entry 1, which is why the
    // searches through this box start there.
    ui->cBox_connectivityProfile->setItemData(0, -1, Qt::UserRole);
}

Plexum::~Plexum()
{
    // Frees only the struct of pointers; the widgets themselves are children of the dialog and are
    // still there until the QDialog base is destroyed.
    delete ui;
    ui = nullptr;
    plugin = nullptr;
    // The results and their inspectors go before the subjects they point to; as Qt children
    // they would otherwise outlive the subjects model, which dies with the table.
    const QVector<ConnectivityObject*> objects = connectivityObjects;
    // The member is emptied before the deletions, so that code reacting to them finds no pointer
    // to an object that is already gone.
    connectivityObjects.clear();
    qDeleteAll(objects);
}

// ---------------------------------------------------------------------------------------------
// Subject rows

void Plexum::addSubject(bool)
{
    QMutexLocker locker(&mutex);
    debugLine(QStringLiteral("void Plexum::addSubject(bool)"));

    ui->btn_RemoveSubject->setEnabled(true);
    // The model answers with the new number of subjects, and the new one is last: a count of 3
    // means row 2.
    const int row = subjectsModel->addSubject() - 1;

    auto* vmrCombo = new QComboBox();
    // senderRow reads this property when the widget sends a signal, and renumberAfterRemoval keeps
    // it current.
    vmrCombo->setProperty("row", row);
    vmrCombo->addItem(QStringLiteral("select"));
    makeHeadingItem(vmrCombo, 0);
    // Without a plug-in the list holds just the heading.
    if (plugin) {
        const QHash<int, QString> vmrs = plugin->fetchOpenVMRs();
        // A QHash has no defined order, so an entry's position says nothing about the document;
        // its ID travels as the entry's user data.
        for (auto it = vmrs.cbegin(); it != vmrs.cend(); ++it) {
            vmrCombo->addItem(it.value(), it.key());
            vmrCombo->setItemData(vmrCombo->count() - 1, it.value(), Qt::ToolTipRole);
        }
    }
    ui->tbl_Subjects->setIndexWidget(subjectsModel->index(row, VmrColumn), vmrCombo);
    // As wide as its longest document name: the column is fitted to it.
    vmrCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Connected after the list is filled: adding the first entry makes it current, which would
    // already call the slot while the row is being built.
    connect(vmrCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(vmrDocumentChanged(int)));

    // In the order of the columns from VtcColumn on. The loop picks the slot by column -
    // VtcColumn, so VoiColumn (3) takes entry 1.
    const char* fileSlots[] = {SLOT(openVTCFile(bool)), SLOT(openVOIFile(bool)),
                               SLOT(openPRTFile(bool))};
    for (int column = VtcColumn; column <= PrtColumn; ++column) {
        auto* button = new QPushButton(QStringLiteral("select"));
        button->setProperty("row", row);
        button->setFlat(true);
        connect(button, SIGNAL(clicked(bool)), this, fileSlots[column - VtcColumn]);
        ui->tbl_Subjects->setIndexWidget(subjectsModel->index(row, column), button);
    }
    // A protocol can be picked only after a VTC: openVTCFile enables this button.
    rowButton(row, PrtColumn)->setEnabled(false);

    subjectsModel->subject(row)->plugin = plugin;
    // With -1 the counter is refreshed and nothing is renumbered, as no row has moved.
    updateSubjectsCounterAndList(-1);
    fitRowWidgetColumns();
}

void Plexum::removeSubject(bool)
{
    // Carries the outcome out of the locked block, so that the message can wait until the lock is
    // gone.
    bool refused = false;
    {
        QMutexLocker locker(&mutex);
        const QModelIndex current = ui->tbl_Subjects->currentIndex();
        const int count = subjectsModel->numberOfSubjects();
        if (count > 0 && current.isValid() && current.row() < count)
            refused = !removeSubjectRow(current.row());
    }
    // Shown after the lock is released: the box's event loop may deliver another click on
    // "Add subject" or "Remove selected".
    if (refused)
        QMessageBox::warning(this, QStringLiteral("Error"),
                             QStringLiteral("Connectivity was estimated for the selected subject; "
                                            "it cannot be removed."));
}

// Goes from the last row up, because a removal shifts the rows below it and would make a downward
// loop skip some. With results on row 1 of 0-2, row 2 goes, row 1 is refused and row 0 goes; the
// remaining subject ends up on row 0.
void Plexum::removeAllSubjects(bool)
{
    // Subjects with estimated results stay, because their results point to them.
    for (int row = subjectsModel->numberOfSubjects() - 1; row >= 0; --row)
        removeSubjectRow(row);
}

// False means one thing: the subject has results and must stay. A row without a subject counts as
// done, so the caller shows no message for it.
bool Plexum::removeSubjectRow(int row)
{
    Subject* subject = subjectsModel->subject(row);
    if (!subject)
        return true;
    if (subject->hasComputedConnectivity())
        return false;
    // The row's widgets go with it, unusable at once: until the table lets them go they would
    // still carry the row, which now belongs to the next subject.
    for (int column = VmrColumn; column <= PrtColumn; ++column) {
        if (QWidget* widget = rowWidget(row, column)) {
            widget->setEnabled(false);
            widget->hide();
            // Must happen while the model still has the row. After removeSubject the same index
            // would name the next subject, and that one would lose its widgets.
            ui->tbl_Subjects->setIndexWidget(subjectsModel->index(row, column), nullptr);
        }
    }
    // The model goes first: the counter, the renumbering and the column fitting below all read its
    // new number of subjects.
    subjectsModel->removeSubject(row);
    updateSubjectsCounterAndList(row);
    fitRowWidgetColumns();
    return true;
}

void Plexum::fitRowWidgetColumns()
{
    QTableView* table = ui->tbl_Subjects;
    QHeaderView* header = table->horizontalHeader();
    // The row widgets cover their cells less the grid line.
    const int grid = table->showGrid() ? 1 : 0;
    for (int column = VmrColumn; column <= PrtColumn; ++column) {
        // A hidden column reports no width; it keeps the one it had and is fitted when shown.
        if (header->isSectionHidden(column))
            continue;
        // Starts from the present width, so a column grows but does not shrink here, and a width
        // set by the user is not reduced. With a section of 60, a header hint of 70, a widget hint
        // of 120 and the grid shown, the result is 121.
        int width = std::max(header->sectionSize(column), header->sectionSizeHint(column));
        for (int row = 0; row < subjectsModel->numberOfSubjects(); ++row) {
            if (const QWidget* widget = rowWidget(row, column))
                width = std::max(width, widget->sizeHint().width() + grid);
        }
        header->resizeSection(column, width);
    }
}

void Plexum::updateSubjectsCounterAndList(int row)
{
    ui->lbl_SubjectsCounter->setText(QString::number(subjectsModel->numberOfSubjects()));
    // A row number here means that this row has already left the model.
    if (row >= 0)
        renumberAfterRemoval(row);
}

// After the subject of `removedRow` left the model, every later subject sits one row higher:
// its row widgets, its profile entry and the chosen profile follow it, and the removed
// subject's profile entry goes.
void Plexum::renumberAfterRemoval(int removedRow)
{
    // Starts at the removed row itself, whose number now belongs to the next subject. After
    // removing row 2 of five, the widgets marked 3 and 4 are marked 2 and 3.
    for (int row = removedRow; row < subjectsModel->numberOfSubjects(); ++row) {
        for (int column = VmrColumn; column <= PrtColumn; ++column) {
            if (QWidget* widget = rowWidget(row, column))
                widget->setProperty("row", row);
        }
    }

    // No profile is chosen any more when its subject went; a chosen one further down moves up by
    // one with its subject.
    if (currentSubject == removedRow)
        currentSubject = -1;
    else if (currentSubject > removedRow)
        --currentSubject;

    QComboBox* profiles = ui->cBox_connectivityProfile;
    // Looked up before the loop changes the stored rows. Afterwards the next subject's entry would
    // carry the removed row's number as well, and the search could return that one instead.
    const int removedEntry = profileEntryOf(removedRow);
    for (int entry = 1; entry < profiles->count(); ++entry) {
        // Entries are tested one by one by their stored row, whatever their position. With entries
        // for rows 2, 0 and 3 and row 0 removed, they store 1, 0 and 2, and the middle one is then
        // taken out.
        const int entryRow = profiles->itemData(entry, Qt::UserRole).toInt();
        if (entryRow > removedRow)
            profiles->setItemData(entry, entryRow - 1, Qt::UserRole);
    }
    // Removing the chosen entry makes another one current, which shows that profile.
    if (removedEntry > 0)
        profiles->removeItem(removedEntry);
}

int Plexum::profileEntryOf(int row) const
{
    const QComboBox* profiles = ui->cBox_connectivityProfile;
    for (int entry = 1; entry < profiles->count(); ++entry) {
        if (profiles->itemData(entry, Qt::UserRole).toInt() == row)
            return entry;
    }
    // The subject has no profile yet, because its row is not complete.
    return -1;
}

void Plexum::addSubjectToList(const QString& name, int row)
{
    // The row goes in as the entry's user data, where profileEntryOf and renumberAfterRemoval look
    // for it.
    ui->cBox_connectivityProfile->addItem(name, row);
}

void Plexum::subjectNameChanged(QString name, int row)
{
    // Profile entries follow completion order, not row order, so the entry is found by its row.
    const int entry = profileEntryOf(row);
    // A subject without an entry needs nothing here: completeSubject takes the name the subject
    // has at that time.
    if (entry > 0)
        ui->cBox_connectivityProfile->setItemText(entry, name);
}

QWidget* Plexum::rowWidget(int row, int column) const
{
    return ui->tbl_Subjects->indexWidget(subjectsModel->index(row, column));
}

QPushButton* Plexum::rowButton(int row, int column) const
{
    // Null when the cell holds no widget or one that is not a push button, such as the combo box
    // in the VMR column.
    return qobject_cast<QPushButton*>(rowWidget(row, column));
}

int Plexum::senderRow() const
{
    // sender() is set only while a slot runs in answer to a signal. On a direct call it is null,
    // and the result is -1.
    const QObject* widget = sender();
    if (!widget)
        return -1;
    bool ok = false;
    const int row = widget->property("row").toInt(&ok);
    // A sender without a numeric "row" property also gives -1, rather than the 0 that toInt
    // returns on failure, which would point at the first subject.
    return ok ? row : -1;
}

QString Plexum::chooseFile(const QString& caption, const QString& filter)
{
    // Cancelling gives an empty text, which the pickers take as "change nothing".
    return QFileDialog::getOpenFileName(this, caption, QString(), filter);
}

// ---------------------------------------------------------------------------------------------
// File pickers

void Plexum::openVTCFile(bool)
{
    debugLine(QStringLiteral("void Plexum::openVTCFile(bool)"));
    const int row = senderRow();
    Subject* subject = subjectsModel->subject(row);
    if (!subject)
        return;

    const QString path =
        chooseFile(QStringLiteral("Select VTC"), QStringLiteral("Volume Time Course (*.vtc)"));
    if (!path.isEmpty()) {
        if (isReadableFile(path)) {
            showPicked(rowButton(row, VtcColumn), QStringLiteral("ok"), path);
            debugLine(QStringLiteral("Selected VTC: ") + path);
            subject->setVTC(path);
            const bool linked = subject->checkAndLinkProto();
            if (QPushButton* prtButton = rowButton(row, PrtColumn)) {
                // Done before completeSubject at the end: if the VTC completes the row, that call
                // disables this button again together with the others.
                prtButton->setEnabled(true);
                if (linked) {
                    prtButton->setText(QStringLiteral("ok - autoloaded"));
                    prtButton->setToolTip(subject->linkedProtoFiles());
                }
            }
        } else {
            QMessageBox::warning(this, QStringLiteral("Error"),
                                 QStringLiteral("Unable to read the selected VTC."));
        }
    }
    // The button text may have become longer, for example "ok - autoloaded". This and the next
    // call also run after a cancelled or failed pick, which does no harm because completeSubject
    // tests the row itself.
    fitRowWidgetColumns();
    completeSubject(row, true);
}

void Plexum::openVOIFile(bool)
{
    debugLine(QStringLiteral("void Plexum::openVOIFile(bool)"));
    const int row = senderRow();
    Subject* subject = subjectsModel->subject(row);
    if (!subject)
        return;

    const QString path =
        chooseFile(QStringLiteral("Select VOI"), QStringLiteral("Volume of Interest (*.voi)"));
    if (!path.isEmpty()) {
        // The subject receives the path only after both tests. Without a plug-in the resolution
        // cannot be checked, so the file is turned down with the resolution message.
        if (!isReadableFile(path)) {
            QMessageBox::warning(this, QStringLiteral("Error"),
                                 QStringLiteral("Unable to read the selected VOI."));
        } else if (!plugin || !plugin->verifyVOIResolution(path.toUtf8().constData())) {
            QMessageBox::warning(this, QStringLiteral("Error"),
                                 QStringLiteral("VOI's resolution must be 1.0mm."));
        } else {
            showPicked(rowButton(row, VoiColumn), QStringLiteral("ok"), path);
            debugLine(QStringLiteral("Selected VOI: ") + path);
            subject->setVOI(path);
        }
    }
    fitRowWidgetColumns();
    completeSubject(row, true);
}

void Plexum::openPRTFile(bool)
{
    debugLine(QStringLiteral("void Plexum::openPRTFile(bool)"));
    const int row = senderRow();
    Subject* subject = subjectsModel->subject(row);
    if (!subject)
        return;

    const QString path =
        chooseFile(QStringLiteral("Select PRT"), QStringLiteral("Protocol File (*.prt)"));
    if (!path.isEmpty()) {
        if (isReadableFile(path)) {
            QPushButton* button = rowButton(row, PrtColumn);
            showPicked(button, QStringLiteral("ok"), path);
            if (plugin && plugin->linkProtoFile(subject, path.toUtf8().constData())) {
                showPicked(button, QStringLiteral("ok"), path);
                // Recorded only once the host has linked the protocol, and as a bare file name,
                // whereas the VTC and VOI are stored with their full paths.
                subject->setPRT(QFileInfo(path).fileName());
            } else {
                QMessageBox::warning(
                    this, QStringLiteral("Error"),
                    QStringLiteral("Faild to parse and link the selected protocol file."));
            }
        } else {
            QMessageBox::warning(this, QStringLiteral("Error"),
                                 QStringLiteral("Unable to read the selected PRT."));
        }
    }
    fitRowWidgetColumns();
    // A subject completed here keeps its name editable.
    completeSubject(row, false);
}

bool Plexum::subjectIsValid(int row)
{
    Subject* subject = subjectsModel->subject(row);
    if (!subject || !subject->valid())
        return false;
    // A protocol is required only while the box is ticked. Either source will do: one linked along
    // with the VTC or one picked by hand.
    if (!ui->cbox_UseProtocol->isChecked())
        return true;
    return subject->hasLinkedProtoFile() || subject->hasProtoFile();
}

// The completion step: a row that now names everything it needs is frozen, becomes a profile
// and loads its data through the host.
void Plexum::completeSubject(int row, bool freezeName)
{
    // The pickers call this after every attempt, so an incomplete row is the normal case and
    // simply waits for its next file.
    if (!subjectIsValid(row))
        return;
    Subject* subject = subjectsModel->subject(row);
    if (freezeName)
        subject->setMuttable(false);
    // Besides fixing the choices, this keeps the row from being completed twice: its disabled
    // pickers can no longer be clicked, so no second profile entry is added.
    makeSubjectImmutable(row);
    ui->tab_Connectivity->setEnabled(true);
    forceDisableFutureFunctionality();
    addSubjectToList(subject->name(), row);
    // The document is stored in the subject here, not when the choice changes. If the heading is
    // still current, it has no user data and the ID becomes 0.
    if (auto* vmrCombo = qobject_cast<QComboBox*>(rowWidget(row, VmrColumn)))
        subject->setVMRDocumentID(vmrCombo->currentData(Qt::UserRole).toInt());
    // Comes last, when the paths and the VMR document ID are all in the subject.
    subject->linkFiles();
}

void Plexum::makeSubjectImmutable(int index)
{
    for (int column = VmrColumn; column <= PrtColumn; ++column) {
        // The widgets stay in place, greyed out, and still show what was picked. The name column
        // is not covered; setMuttable deals with the name.
        if (QWidget* widget = rowWidget(index, column))
            widget->setEnabled(false);
    }
}

void Plexum::vmrDocumentChanged(int index)
{
    const int row = senderRow();
    auto* vmrCombo = qobject_cast<QComboBox*>(rowWidget(row, VmrColumn));
    if (!vmrCombo)
        return;
    // The argument is a position in the list, so it is translated into the document ID stored
    // there; the heading gives 0.
    const int id = vmrCombo->itemData(index, Qt::UserRole).toInt();
    debugLine(QStringLiteral("documentID = ") + QString::number(id));
    if (plugin)
        plugin->setCurrentVMRDocument(id);
}

void Plexum::toggled_useProtocol(bool state)
{
    // The column is shown before the fitting, which passes over hidden columns and would otherwise
    // leave this one at its old width.
    ui->tbl_Subjects->setColumnHidden(PrtColumn, !state);
    fitRowWidgetColumns();
    ui->tbl_Subjects->viewport()->update();
}

// ---------------------------------------------------------------------------------------------
// Window

void Plexum::closeDialog(bool)
{
    debugLine(QStringLiteral("void Plexum::closeDialog(bool)"));
    close();
}

void Plexum::toggled_keepWindowOnTop(bool state)
{
    // The hint changes in place: recreating the native window (as QWidget::setWindowFlags does)
    // would cut the result windows loose from it, and the dialog would cover them again.
    window_stacking::setStaysOnTop(this, state);
    show();
}
