// The main dialog as the host shows it: the plug-in is loaded with dlopen, started through its
// interface, and its dialog is driven through its widgets, files being chosen in the real file
// dialog. The test functions tell one story: subjects are added and completed, profiles
// configured, seeds picked, a subject estimated, another removed and one renamed. Each starts on
// a fresh dialog and takes the named set-up steps of the story it continues, so that any one of
// them can run alone.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <algorithm>

#include "dialog_support.h"
#include "host_core.h"
#include "host_files.h"
#include "plugin_session.h"
#include "qtest_main.h"

using namespace dialog_support;

namespace {

enum Column { VmrColumn = 1, VtcColumn = 2, VoiColumn = 3, PrtColumn = 4 };

// A VOI file with more regions than the picker accepts: the sample's non-empty VOIs, repeated
// under new names.
QString writeManyVois(const standin::SampleTruth& truth, const QString& dir, int count)
{
    standin::VoiFile source;
    QString error;
    if (!standin::readVois(truth.subjects[0].voiPath, &source, &error))
        return {};
    standin::VoiFile many = source;
    many.vois.clear();
    for (int i = 0; many.vois.size() < std::size_t(count); ++i) {
        standin::Voi voi = source.vois[std::size_t(i) % source.vois.size()];
        if (voi.voxels.empty())
            continue;
        voi.name = QStringLiteral("Region-%1").arg(many.vois.size() + 1);
        many.vois.push_back(voi);
    }
    const QString path = dir + QStringLiteral("/many.voi");
    return standin::writeFile(path, standin::formatVois(many), &error) ? path : QString();
}

QStringList itemTexts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

QList<int> itemRows(const QComboBox* combo)
{
    QList<int> rows;
    for (int i = 0; i < combo->count(); ++i)
        rows << combo->itemData(i, Qt::UserRole).toInt();
    return rows;
}

bool isHeading(const QComboBox* combo, int index)
{
    const auto* model = qobject_cast<const QStandardItemModel*>(combo->model());
    const QStandardItem* item = model ? model->item(index) : nullptr;
    return item && item->font().weight() == 75 && !(item->flags() & Qt::ItemIsSelectable);
}

// What the VOI picker showed at one moment.
struct PickerState {
    int selected = -1;
    bool okEnabled = false;
    QAbstractItemView::SelectionMode mode = QAbstractItemView::NoSelection;
    QList<int> selectedVois;  // in the order the list reports them

    bool operator==(const PickerState& other) const
    {
        return selected == other.selected && okEnabled == other.okEnabled && mode == other.mode;
    }
};

struct Picker {
    QDialog* dialog = nullptr;
    QListWidget* list = nullptr;
    QDialogButtonBox* buttons = nullptr;

    explicit Picker(QWidget* modal)
        : dialog(qobject_cast<QDialog*>(modal)),
          list(modal->findChild<QListWidget*>()),
          buttons(modal->findChild<QDialogButtonBox*>())
    {
    }
    bool valid() const { return dialog && list && buttons; }

    PickerState state() const
    {
        PickerState s;
        s.selected = list->selectedItems().size();
        s.okEnabled = buttons->button(QDialogButtonBox::Ok)->isEnabled();
        s.mode = list->selectionMode();
        for (const QListWidgetItem* item : list->selectedItems())
            s.selectedVois << item->data(Qt::UserRole).toInt();
        return s;
    }
    // Clicks an entry as a person does: press, the event loop running, release.
    void clickEntry(int row) const
    {
        QListWidgetItem* item = list->item(row);
        list->scrollToItem(item);
        realClick(list->viewport(), list->visualItemRect(item).center());
        settle();
    }
    // Lets the list finish what a click or button started, as the event loop would.
    void settle() const { QCoreApplication::sendPostedEvents(list, QEvent::MetaCall); }
    void clickButton(const QString& text) const
    {
        for (QAbstractButton* button : buttons->buttons()) {
            if (button->text() == text)
                button->click();
        }
        settle();
    }
    void ok() const { buttons->button(QDialogButtonBox::Ok)->click(); }
    void cancel() const { buttons->button(QDialogButtonBox::Cancel)->click(); }
};

}  // namespace

class DialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsWithFormStateAndKeepsOnTop();
    void addingSubjectListsHostVmrs();
    void pickingFilesCompletesSubject();
    void useProtocolHoldsCompletionUntilProtocolOrCancel();
    void profilesShowStoredSettingsWithoutStoringThem();
    void voiPickerKeepsSelectionAtTen();
    void estimatedSubjectCannotBeRemoved();
    void removeSelectedRenumbersLaterRows();
    void renamedProfileFollowsItsSubject();
    void savesTabImages();

private:
    // Clicks the row's button while the driver answers the dialogs it opens.
    void clickRowButton(int row, int column, std::vector<ModalDriver::Action> answers,
                        int expectedDialogs);
    QWidget* rowWidget(int row, int column) const;
    QPushButton* rowButton(int row, int column) const
    {
        return qobject_cast<QPushButton*>(rowWidget(row, column));
    }
    template <typename T>
    T* find(const char* name) const
    {
        return child<T>(dialog, QString::fromLatin1(name));
    }
    void chooseProfile(const QString& name);
    void addSubjectRow();
    // Set-up steps of the story, each what the test function of that name leaves behind, its
    // checks left out; each says whether it succeeded (see STEP_REQUIRE).
    // Row 0 with subject1.vmr chosen.
    bool addFirstSubjectRow();
    // Row 0 completed with the first sample subject's VTC and VOI file: profile "Subject 1".
    bool completeFirstSubject();
    // With "use protocol" ticked for a while: row 1, the second sample subject with its PRT
    // file; row 2, the same completed by a cancelled file dialog once "use protocol" is
    // unticked; row 3, the first subject's VTC with twelve VOIs. Profiles "Subject 2" to
    // "Subject 4".
    bool addProtocolSubjects();
    // Subject 4's seeds: VOIs 5, 1 and 7, in that order.
    bool pickFourthSubjectSeeds();
    // Subject 1 estimated on VOIs 0 and 1, its inspector not shown.
    bool estimateFirstSubject();
    // Row 4 added, row 1 removed, and the moved row 3 completed with the second subject's VTC
    // and VOI file.
    bool removeSecondSubject();
    // Rows 4 and 5 added and completed by their protocol, row 5 first, and row 5 renamed
    // "Patient 6".
    bool renameSixthSubject();

    plugin_session::SampleSession session;
    standin::SampleTruth truth;
    QString manyVoisPath;
    QPointer<QWidget> dialog;
    QTableView* table = nullptr;
    QMap<QString, int> vmrIds;  // file name -> host document id
};

void DialogTest::initTestCase()
{
    recordConnectWarnings();
    QString error;
    QVERIFY2(session.prepare(&error), qPrintable(error));
    truth = session.truth();
    QCOMPARE(int(truth.subjects.size()), 2);
    manyVoisPath = writeManyVois(truth, session.folder(), 12);
    QVERIFY(!manyVoisPath.isEmpty());
}

void DialogTest::init()
{
    QString error;
    dialog = session.start(&error);
    QVERIFY2(dialog, qPrintable(error));
    vmrIds = session.vmrIds();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    table = find<QTableView>("tbl_Subjects");
    QVERIFY(table);
}

void DialogTest::cleanup()
{
    QVERIFY2(connectWarnings().isEmpty(), qPrintable(connectWarnings().join('\n')));
    if (dialog) {
        find<QPushButton>("btn_CloseDialog")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!dialog);  // closing deletes the dialog
    }
    session.stop();
    QVERIFY2(connectWarnings().isEmpty(), qPrintable(connectWarnings().join('\n')));
}

QWidget* DialogTest::rowWidget(int row, int column) const
{
    return table->indexWidget(table->model()->index(row, column));
}

void DialogTest::clickRowButton(int row, int column, std::vector<ModalDriver::Action> answers,
                                int expectedDialogs)
{
    QPushButton* button = rowButton(row, column);
    QVERIFY(button);
    ModalDriver driver(std::move(answers));
    button->click();
    QCOMPARE(driver.handled(), expectedDialogs);
}

void DialogTest::chooseProfile(const QString& name)
{
    auto* profiles = find<QComboBox>("cBox_connectivityProfile");
    const int index = profiles->findText(name);
    QVERIFY2(index >= 0, qPrintable(name));
    profiles->setCurrentIndex(index);
}

void DialogTest::addSubjectRow()
{
    find<QPushButton>("btn_AddSubject")->click();
}

bool DialogTest::addFirstSubjectRow()
{
    addSubjectRow();
    auto* vmr = qobject_cast<QComboBox*>(rowWidget(0, VmrColumn));
    STEP_REQUIRE(vmr);
    vmr->setCurrentIndex(vmr->findText(QStringLiteral("subject1.vmr")));
    STEP_REQUIRE(vmr->currentIndex() > 0);
    return true;
}

bool DialogTest::completeFirstSubject()
{
    STEP_REQUIRE(addFirstSubjectRow());
    const standin::SampleSubject& first = truth.subjects[0];
    STEP_REQUIRE(pickSubjectFile(dialog, 0, VtcColumn, first.vtcPath));
    STEP_REQUIRE(pickSubjectFile(dialog, 0, VoiColumn, first.voiPath));
    STEP_REQUIRE(find<QComboBox>("cBox_connectivityProfile")->count() == 2);
    return true;
}

bool DialogTest::addProtocolSubjects()
{
    const standin::SampleSubject& second = truth.subjects[1];
    auto* useProtocol = find<QCheckBox>("cbox_UseProtocol");
    useProtocol->setChecked(true);
    addSubjectRow();
    STEP_REQUIRE(pickSubjectFile(dialog, 1, VtcColumn, second.vtcPath));
    STEP_REQUIRE(pickSubjectFile(dialog, 1, VoiColumn, second.voiPath));
    STEP_REQUIRE(pickSubjectFile(dialog, 1, PrtColumn, second.prtPath));
    addSubjectRow();
    STEP_REQUIRE(pickSubjectFile(dialog, 2, VtcColumn, second.vtcPath));
    STEP_REQUIRE(pickSubjectFile(dialog, 2, VoiColumn, second.voiPath));
    useProtocol->setChecked(false);
    {
        QPushButton* vtc = rowButton(2, VtcColumn);
        STEP_REQUIRE(vtc);
        ModalDriver driver(cancelFileDialog());
        vtc->click();
        STEP_REQUIRE(driver.done());
    }
    addSubjectRow();
    STEP_REQUIRE(pickSubjectFile(dialog, 3, VtcColumn, truth.subjects[0].vtcPath));
    STEP_REQUIRE(pickSubjectFile(dialog, 3, VoiColumn, manyVoisPath));
    STEP_REQUIRE(itemTexts(find<QComboBox>("cBox_connectivityProfile"))
                 == (QStringList{"All", "Subject 1", "Subject 2", "Subject 3", "Subject 4"}));
    return true;
}

bool DialogTest::pickFourthSubjectSeeds()
{
    chooseProfile(QStringLiteral("Subject 4"));
    STEP_REQUIRE(!QTest::currentTestFailed());
    STEP_REQUIRE(clickSeeds(dialog, {5, 1, 7}, PickerAnswer::Ok));
    return true;
}

bool DialogTest::estimateFirstSubject()
{
    chooseProfile(QStringLiteral("Subject 1"));
    STEP_REQUIRE(!QTest::currentTestFailed());
    STEP_REQUIRE(clickSeeds(dialog, {0, 1}, PickerAnswer::Ok));
    find<QCheckBox>("chkBox_ShowResults")->setChecked(false);
    find<QPushButton>("btn_Compute")->click();
    STEP_REQUIRE(find<QListWidget>("list_ConnObjs")->count() == 1);
    return true;
}

bool DialogTest::removeSecondSubject()
{
    addSubjectRow();
    table->setCurrentIndex(table->model()->index(1, 0));
    find<QPushButton>("btn_RemoveSubject")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    STEP_REQUIRE(table->model()->rowCount() == 4);
    STEP_REQUIRE(pickSubjectFile(dialog, 3, VtcColumn, truth.subjects[1].vtcPath));
    STEP_REQUIRE(pickSubjectFile(dialog, 3, VoiColumn, truth.subjects[1].voiPath));
    return true;
}

bool DialogTest::renameSixthSubject()
{
    const standin::SampleSubject& second = truth.subjects[1];
    auto* useProtocol = find<QCheckBox>("cbox_UseProtocol");
    addSubjectRow();
    addSubjectRow();
    useProtocol->setChecked(true);
    for (int row : {4, 5}) {
        STEP_REQUIRE(pickSubjectFile(dialog, row, VtcColumn, second.vtcPath));
        STEP_REQUIRE(pickSubjectFile(dialog, row, VoiColumn, second.voiPath));
    }
    STEP_REQUIRE(pickSubjectFile(dialog, 5, PrtColumn, second.prtPath));
    STEP_REQUIRE(pickSubjectFile(dialog, 4, PrtColumn, second.prtPath));
    useProtocol->setChecked(false);
    STEP_REQUIRE(table->model()->setData(table->model()->index(5, 0), QStringLiteral("Patient 6"), Qt::EditRole));
    return true;
}

void DialogTest::startsWithFormStateAndKeepsOnTop()
{
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Plexara Plugin"));
    // The stay-on-top hint replaced the dialog's own flags: a plain window, no dialog type.
    QVERIFY(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(dialog->windowType(), Qt::Window);
    QVERIFY(table->isColumnHidden(PrtColumn));
    QCOMPARE(table->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
    QCOMPARE(find<QLabel>("lbl_SubjectsCounter")->text(), QStringLiteral("0"));
    auto* tabs = find<QTabWidget>("tabWidget");
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabText(1), QStringLiteral("Functional Connectivity"));
    QVERIFY(!find<QWidget>("tab_Connectivity")->isEnabled());
    QVERIFY(!find<QWidget>("tab_Graphs")->isEnabled());
    QVERIFY(!find<QPushButton>("btn_RemoveSubject")->isEnabled());
    QVERIFY(!find<QPushButton>("btn_RemoveAll")->isEnabled());
    auto* profiles = find<QComboBox>("cBox_connectivityProfile");
    QCOMPARE(itemTexts(profiles), QStringList{QStringLiteral("All")});
    QCOMPARE(profiles->itemData(0, Qt::UserRole).toInt(), -1);
    QVERIFY(find<QLabel>("label_7")->text().contains(QStringLiteral("visualization strucrtures")));

    // "Keep on top" reports clicks: unticking clears the hint and the window comes back.
    auto* keepOnTop = find<QCheckBox>("cbox_KeepOnTop");
    keepOnTop->click();
    QVERIFY(!(dialog->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(dialog->isVisible());
    keepOnTop->click();
    QVERIFY(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(dialog->isVisible());
    keepOnTop->setChecked(false);  // no click, no change
    QVERIFY(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    keepOnTop->setChecked(true);
}

void DialogTest::addingSubjectListsHostVmrs()
{
    addSubjectRow();
    QCOMPARE(find<QLabel>("lbl_SubjectsCounter")->text(), QStringLiteral("1"));
    QVERIFY(find<QPushButton>("btn_RemoveSubject")->isEnabled());
    QCOMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("Subject 1"));

    auto* vmr = qobject_cast<QComboBox*>(rowWidget(0, VmrColumn));
    QVERIFY(vmr);
    QCOMPARE(vmr->property("row").toInt(), 0);
    QCOMPARE(vmr->count(), 3);
    QCOMPARE(vmr->itemText(0), QStringLiteral("select"));
    QVERIFY(isHeading(vmr, 0));
    QMap<QString, int> listed;
    for (int i = 1; i < vmr->count(); ++i) {
        listed.insert(vmr->itemText(i), vmr->itemData(i, Qt::UserRole).toInt());
        QCOMPARE(vmr->itemData(i, Qt::ToolTipRole).toString(), vmr->itemText(i));
    }
    QCOMPARE(listed, vmrIds);
    // Listing made every VMR current in turn; the last one opened stays current.
    QCOMPARE(standin::Host::instance().currentDocumentId(), vmrIds.value("subject2.vmr"));

    for (int column : {VtcColumn, VoiColumn, PrtColumn}) {
        QPushButton* button = rowButton(0, column);
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("select"));
        QVERIFY(button->isFlat());
        QCOMPARE(button->property("row").toInt(), 0);
        QCOMPARE(button->isEnabled(), column != PrtColumn);
    }

    // Choosing a VMR makes it current in the host at once.
    vmr->setCurrentIndex(vmr->findText(QStringLiteral("subject1.vmr")));
    QCOMPARE(standin::Host::instance().currentDocumentId(), vmrIds.value("subject1.vmr"));
}

void DialogTest::pickingFilesCompletesSubject()
{
    QVERIFY(addFirstSubjectRow());
    const standin::SampleSubject& first = truth.subjects[0];
    FileDialogSeen seen;
    clickRowButton(0, VtcColumn, {chooseFile(first.vtcPath, &seen)}, 1);
    QCOMPARE(seen.title, QStringLiteral("Select VTC"));
    QCOMPARE(seen.nameFilters, QStringList{QStringLiteral("Volume Time Course (*.vtc)")});
    QCOMPARE(rowButton(0, VtcColumn)->text(), QStringLiteral("ok"));
    QCOMPARE(rowButton(0, VtcColumn)->toolTip(), QStringLiteral("subject1.vtc"));
    // The VTC names its protocol, which the host read: the PRT button says so.
    QVERIFY(first.protocolLinked);
    QVERIFY(rowButton(0, PrtColumn)->isEnabled());
    QCOMPARE(rowButton(0, PrtColumn)->text(), QStringLiteral("ok - autoloaded"));
    QVERIFY(find<QComboBox>("cBox_connectivityProfile")->count() == 1);

    // A VOI file with 2 mm voxels is refused and stores nothing.
    QString title, text;
    clickRowButton(0, VoiColumn,
                   {chooseFile(truth.coarseVoiPath, &seen), acknowledgeMessage(&title, &text)}, 2);
    QCOMPARE(seen.title, QStringLiteral("Select VOI"));
    QCOMPARE(seen.nameFilters, QStringList{QStringLiteral("Volume of Interest (*.voi)")});
    QCOMPARE(title, QStringLiteral("Error"));
    QCOMPARE(text, QStringLiteral("VOI's resolution must be 1.0mm."));
    QCOMPARE(rowButton(0, VoiColumn)->text(), QStringLiteral("select"));
    QVERIFY(rowButton(0, VoiColumn)->isEnabled());
    QVERIFY(!find<QWidget>("tab_Connectivity")->isEnabled());

    clickRowButton(0, VoiColumn, {chooseFile(first.voiPath)}, 1);
    QCOMPARE(rowButton(0, VoiColumn)->toolTip(), QStringLiteral("regions.voi"));

    // Complete: the row is frozen, the subject is a profile, the tab opens with the unfinished
    // modes disabled.
    for (int column : {VmrColumn, VtcColumn, VoiColumn, PrtColumn})
        QVERIFY(!rowWidget(0, column)->isEnabled());
    QVERIFY(!(table->model()->flags(table->model()->index(0, 0)) & Qt::ItemIsEditable));
    auto* profiles = find<QComboBox>("cBox_connectivityProfile");
    QCOMPARE(itemTexts(profiles), (QStringList{"All", "Subject 1"}));
    QCOMPARE(itemRows(profiles), (QList<int>{-1, 0}));
    QVERIFY(find<QWidget>("tab_Connectivity")->isEnabled());
    for (const char* name : {"rbtn_Covariance", "rbtn_Tangent", "rdBtn_Dynamic",
                             "btn_ConfigureDynamic", "rbtn_VoxelToVoxel", "cbox_ConfigureVOI",
                             "btn_Compute"})
        QVERIFY2(!find<QWidget>(name)->isEnabled(), name);
    QVERIFY(find<QPushButton>("btn_ConfigureVOIs")->isEnabled());
}

void DialogTest::useProtocolHoldsCompletionUntilProtocolOrCancel()
{
    QVERIFY(completeFirstSubject());
    const standin::SampleSubject& second = truth.subjects[1];
    auto* useProtocol = find<QCheckBox>("cbox_UseProtocol");
    auto* profiles = find<QComboBox>("cBox_connectivityProfile");
    useProtocol->setChecked(true);  // toggles report programmatic changes too
    QVERIFY(!table->isColumnHidden(PrtColumn));

    // Row 1: a VTC without a linked protocol waits for a PRT file.
    addSubjectRow();
    clickRowButton(1, VtcColumn, {chooseFile(second.vtcPath)}, 1);
    QCOMPARE(rowButton(1, PrtColumn)->text(), QStringLiteral("select"));
    QVERIFY(rowButton(1, PrtColumn)->isEnabled());
    clickRowButton(1, VoiColumn, {chooseFile(second.voiPath)}, 1);
    QVERIFY(rowButton(1, VoiColumn)->isEnabled());
    QCOMPARE(profiles->count(), 2);

    FileDialogSeen seen;
    clickRowButton(1, PrtColumn, {chooseFile(second.prtPath, &seen)}, 1);
    QCOMPARE(seen.title, QStringLiteral("Select PRT"));
    QCOMPARE(seen.nameFilters, QStringList{QStringLiteral("Protocol File (*.prt)")});
    QCOMPARE(rowButton(1, PrtColumn)->text(), QStringLiteral("ok"));
    QCOMPARE(rowButton(1, PrtColumn)->toolTip(), QFileInfo(second.prtPath).fileName());
    QCOMPARE(itemTexts(profiles), (QStringList{"All", "Subject 1", "Subject 2"}));
    QVERIFY(!rowButton(1, VtcColumn)->isEnabled());
    // Completed by its protocol, the subject keeps an editable name.
    QVERIFY(table->model()->flags(table->model()->index(1, 0)) & Qt::ItemIsEditable);

    // Row 2 waits for a protocol; once "use protocol" is unticked, even a cancelled dialog
    // completes it.
    addSubjectRow();
    clickRowButton(2, VtcColumn, {chooseFile(second.vtcPath)}, 1);
    clickRowButton(2, VoiColumn, {chooseFile(second.voiPath)}, 1);
    QCOMPARE(profiles->count(), 3);
    useProtocol->setChecked(false);
    QVERIFY(table->isColumnHidden(PrtColumn));
    QCOMPARE(profiles->count(), 3);
    clickRowButton(2, VtcColumn, {cancelFileDialog()}, 1);
    QCOMPARE(rowButton(2, VtcColumn)->text(), QStringLiteral("ok"));  // cancel keeps the VTC
    QCOMPARE(itemTexts(profiles), (QStringList{"All", "Subject 1", "Subject 2", "Subject 3"}));
    QCOMPARE(itemRows(profiles), (QList<int>{-1, 0, 1, 2}));
    QVERIFY(!rowWidget(2, VmrColumn)->isEnabled());

    // Row 3 has more VOIs than the picker accepts at once.
    addSubjectRow();
    clickRowButton(3, VtcColumn, {chooseFile(truth.subjects[0].vtcPath)}, 1);
    clickRowButton(3, VoiColumn, {chooseFile(manyVoisPath)}, 1);
    QCOMPARE(profiles->itemText(4), QStringLiteral("Subject 4"));
    QCOMPARE(find<QLabel>("lbl_SubjectsCounter")->text(), QStringLiteral("4"));
}

void DialogTest::profilesShowStoredSettingsWithoutStoringThem()
{
    QVERIFY(completeFirstSubject());
    QVERIFY(addProtocolSubjects());
    auto* compute = find<QPushButton>("btn_Compute");
    auto* correlation = find<QRadioButton>("rbtn_Correlation");
    auto* partial = find<QRadioButton>("rbtn_PartialCorrelation");
    auto* absolute = find<QRadioButton>("rbtn_AbsoluteMtx");
    auto* negative = find<QRadioButton>("rbtn_NegativeMtx");
    auto* mst = find<QCheckBox>("chkBox_ComputeMST");
    auto* vois = find<QComboBox>("cbox_ConfigureVOI");

    chooseProfile(QStringLiteral("Subject 1"));
    QCOMPARE(compute->text(), QStringLiteral("Compute"));
    QVERIFY(!compute->isEnabled());  // no seeds picked yet
    QStringList names{QStringLiteral("select")};
    const standin::SampleSubject& first = truth.subjects[0];
    for (int i = 0; i < first.voiNames.size(); ++i) {
        const bool empty = std::count(first.emptyVois.begin(), first.emptyVois.end(), i) > 0;
        names << first.voiNames.at(i) + (empty ? QStringLiteral(" (empty)") : QString());
    }
    QCOMPARE(itemTexts(vois), names);
    QVERIFY(isHeading(vois, 0));
    QCOMPARE(vois->itemData(3, Qt::UserRole).toInt(), 2);

    partial->click();
    negative->click();
    mst->click();
    QVERIFY(!mst->isChecked());

    // Subject 2 shows its own (default) settings; showing them stores nothing into Subject 1,
    // and coming back shows Subject 1's settings again.
    chooseProfile(QStringLiteral("Subject 2"));
    QVERIFY(correlation->isChecked());
    QVERIFY(absolute->isChecked());
    QVERIFY(mst->isChecked());
    chooseProfile(QStringLiteral("Subject 1"));
    QVERIFY(partial->isChecked());
    QVERIFY(negative->isChecked());
    QVERIFY(!mst->isChecked());
    chooseProfile(QStringLiteral("Subject 2"));
    QVERIFY(correlation->isChecked());
    QVERIFY(mst->isChecked());

    // "All" keeps its own settings and offers no VOI picker.
    chooseProfile(QStringLiteral("All"));
    QCOMPARE(compute->text(), QStringLiteral("Compute All"));
    QCOMPARE(itemTexts(vois), QStringList{QStringLiteral("select")});
    partial->click();
    chooseProfile(QStringLiteral("Subject 2"));
    QVERIFY(correlation->isChecked());
    chooseProfile(QStringLiteral("All"));
    QVERIFY(partial->isChecked());
    correlation->click();
    {
        ModalDriver driver([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
        find<QPushButton>("btn_ConfigureVOIs")->click();
        QCOMPARE(driver.handled(), 0);
    }
}

void DialogTest::voiPickerKeepsSelectionAtTen()
{
    QVERIFY(completeFirstSubject());
    QVERIFY(addProtocolSubjects());
    chooseProfile(QStringLiteral("Subject 4"));
    auto* compute = find<QPushButton>("btn_Compute");
    auto* configure = find<QPushButton>("btn_ConfigureVOIs");

    QString title, label;
    int entries = 0;
    std::vector<PickerState> seen;
    {
        ModalDriver driver([&](QWidget* modal) {
            const Picker picker(modal);
            if (!picker.valid())
                return;
            title = modal->windowTitle();
            label = modal->findChild<QLabel*>()->text();
            entries = picker.list->count();
            seen.push_back(picker.state());                         // 0: nothing selected
            for (int i = 0; i < 10; ++i)
                picker.clickEntry(i);
            seen.push_back(picker.state());                         // 1: ten, selection off
            picker.clickButton(QStringLiteral("Select All"));
            seen.push_back(picker.state());                         // 2: still ten
            picker.clickEntry(10);
            seen.push_back(picker.state());                         // 3: switched back on
            picker.clickEntry(10);
            seen.push_back(picker.state());                         // 4: eleven
            picker.clickButton(QStringLiteral("Select None"));
            seen.push_back(picker.state());                         // 5: none
            picker.clickButton(QStringLiteral("Select All"));
            seen.push_back(picker.state());                         // 6: all twelve
            picker.clickButton(QStringLiteral("Select None"));
            for (int i : {5, 1, 7})
                picker.clickEntry(i);
            seen.push_back(picker.state());                         // 7: three, in order
            picker.ok();
        });
        configure->click();
        QCOMPARE(driver.handled(), 1);
    }
    QCOMPARE(title, QStringLiteral("Select VOIs"));
    QCOMPARE(label, QStringLiteral("Select the VOIs (max 10) to include to your analysis."));
    QCOMPARE(entries, 12);
    using Mode = QAbstractItemView::SelectionMode;
    const std::vector<PickerState> expected = {
        {0, false, Mode::MultiSelection, {}},  {10, true, Mode::NoSelection, {}},
        {10, true, Mode::NoSelection, {}},     {10, true, Mode::MultiSelection, {}},
        {11, false, Mode::NoSelection, {}},    {0, false, Mode::MultiSelection, {}},
        {12, false, Mode::NoSelection, {}},    {3, true, Mode::MultiSelection, {}},
    };
    QCOMPARE(int(seen.size()), int(expected.size()));
    for (std::size_t i = 0; i < seen.size(); ++i)
        QVERIFY2(seen[i] == expected[i],
                 qPrintable(QStringLiteral("step %1: %2 selected, OK %3, mode %4")
                                .arg(i)
                                .arg(seen[i].selected)
                                .arg(seen[i].okEnabled)
                                .arg(int(seen[i].mode))));
    QCOMPARE(seen.back().selectedVois, (QList<int>{5, 1, 7}));
    QVERIFY(compute->isEnabled());

    // Opened again: the stored selection in its order, OK disabled until it changes; Cancel
    // keeps it and leaves Compute enabled.
    PickerState reopened;
    {
        ModalDriver driver([&](QWidget* modal) {
            const Picker picker(modal);
            if (!picker.valid())
                return;
            reopened = picker.state();
            picker.clickButton(QStringLiteral("Select None"));
            picker.cancel();
        });
        compute->setEnabled(false);
        configure->click();
        QCOMPARE(driver.handled(), 1);
    }
    QCOMPARE(reopened.selectedVois, (QList<int>{5, 1, 7}));
    QVERIFY(!reopened.okEnabled);
    QVERIFY(compute->isEnabled());
}

void DialogTest::estimatedSubjectCannotBeRemoved()
{
    QVERIFY(completeFirstSubject());
    QVERIFY(addProtocolSubjects());
    // Subject 1 estimated on two seeds, without opening its inspector.
    QVERIFY(estimateFirstSubject());
    auto* results = find<QListWidget>("list_ConnObjs");
    QCOMPARE(results->count(), 1);
    QVERIFY(find<QWidget>("tab_Graphs")->isEnabled());

    // Its result points to it, so "Remove selected" refuses it.
    table->setCurrentIndex(table->model()->index(0, 0));
    QString title, text;
    {
        ModalDriver driver(acknowledgeMessage(&title, &text));
        find<QPushButton>("btn_RemoveSubject")->click();
        QCOMPARE(driver.handled(), 1);
    }
    QCOMPARE(title, QStringLiteral("Error"));
    QVERIFY(!text.isEmpty());
    QCOMPARE(find<QLabel>("lbl_SubjectsCounter")->text(), QStringLiteral("4"));
    QCOMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("Subject 1"));
    QCOMPARE(find<QComboBox>("cBox_connectivityProfile")->itemText(1), QStringLiteral("Subject 1"));
}

void DialogTest::removeSelectedRenumbersLaterRows()
{
    QVERIFY(completeFirstSubject());
    QVERIFY(addProtocolSubjects());
    QVERIFY(pickFourthSubjectSeeds());
    QVERIFY(estimateFirstSubject());
    auto* profiles = find<QComboBox>("cBox_connectivityProfile");
    addSubjectRow();  // row 4, still waiting for its files
    chooseProfile(QStringLiteral("Subject 4"));

    table->setCurrentIndex(table->model()->index(1, 0));
    find<QPushButton>("btn_RemoveSubject")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(find<QLabel>("lbl_SubjectsCounter")->text(), QStringLiteral("4"));
    QCOMPARE(itemTexts(profiles), (QStringList{"All", "Subject 1", "Subject 3", "Subject 4"}));
    QCOMPARE(itemRows(profiles), (QList<int>{-1, 0, 1, 2}));
    QCOMPARE(profiles->currentText(), QStringLiteral("Subject 4"));
    for (int row = 0; row < 4; ++row) {
        for (int column : {VmrColumn, VtcColumn, VoiColumn, PrtColumn}) {
            QWidget* widget = rowWidget(row, column);
            QVERIFY(widget);
            QCOMPARE(widget->property("row").toInt(), row);
        }
    }

    // The chosen profile still names Subject 4: its picker shows its own twelve VOIs and seeds.
    PickerState shown;
    int entries = 0;
    {
        ModalDriver driver([&](QWidget* modal) {
            const Picker picker(modal);
            if (!picker.valid())
                return;
            entries = picker.list->count();
            shown = picker.state();
            picker.cancel();
        });
        find<QPushButton>("btn_ConfigureVOIs")->click();
        QCOMPARE(driver.handled(), 1);
    }
    QCOMPARE(entries, 12);
    QCOMPARE(shown.selectedVois, (QList<int>{5, 1, 7}));

    // The moved row's buttons reach their own subject.
    clickRowButton(3, VtcColumn, {chooseFile(truth.subjects[1].vtcPath)}, 1);
    QCOMPARE(rowButton(3, VtcColumn)->text(), QStringLiteral("ok"));
    clickRowButton(3, VoiColumn, {chooseFile(truth.subjects[1].voiPath)}, 1);
    QCOMPARE(profiles->count(), 5);
    QCOMPARE(profiles->itemData(4, Qt::UserRole).toInt(), 3);
}

void DialogTest::renamedProfileFollowsItsSubject()
{
    QVERIFY(completeFirstSubject());
    QVERIFY(addProtocolSubjects());
    QVERIFY(removeSecondSubject());
    const standin::SampleSubject& second = truth.subjects[1];
    auto* profiles = find<QComboBox>("cBox_connectivityProfile");
    auto* useProtocol = find<QCheckBox>("cbox_UseProtocol");
    QAbstractItemModel* subjects = table->model();

    // Names count the subjects, which fell with the removal: the new row 4 repeats row 3's.
    addSubjectRow();
    addSubjectRow();
    QCOMPARE(subjects->index(3, 0).data().toString(), QStringLiteral("Subject 5"));
    QCOMPARE(subjects->index(4, 0).data().toString(), QStringLiteral("Subject 5"));

    // Row 5 becomes a profile before row 4, both completed by their protocol.
    useProtocol->setChecked(true);
    for (int row : {4, 5}) {
        clickRowButton(row, VtcColumn, {chooseFile(second.vtcPath)}, 1);
        clickRowButton(row, VoiColumn, {chooseFile(second.voiPath)}, 1);
    }
    clickRowButton(5, PrtColumn, {chooseFile(second.prtPath)}, 1);
    clickRowButton(4, PrtColumn, {chooseFile(second.prtPath)}, 1);
    useProtocol->setChecked(false);
    QCOMPARE(itemRows(profiles).mid(5), (QList<int>{5, 4}));

    // Its name stays editable; the rename reaches its own profile entry.
    const QModelIndex name = subjects->index(5, 0);
    QVERIFY(subjects->flags(name) & Qt::ItemIsEditable);
    QVERIFY(subjects->setData(name, QStringLiteral("Patient 6"), Qt::EditRole));
    QCOMPARE(itemTexts(profiles).mid(5), (QStringList{"Patient 6", "Subject 5"}));
}

void DialogTest::savesTabImages()
{
    QVERIFY(completeFirstSubject());
    QVERIFY(addProtocolSubjects());
    QVERIFY(pickFourthSubjectSeeds());
    QVERIFY(estimateFirstSubject());
    QVERIFY(removeSecondSubject());
    QVERIFY(renameSixthSubject());
    auto* tabs = find<QTabWidget>("tabWidget");
    const char* files[] = {"dialog_tab_data.png", "dialog_tab_connectivity.png",
                           "dialog_tab_group.png"};
    // The table lays out its row widgets after the last column change.
    tabs->setCurrentIndex(0);
    QTRY_VERIFY(rowWidgetsInTheirCells(table));
    for (int i = 0; i < 3; ++i) {
        tabs->setCurrentIndex(i);
        const QString path = QDir::current().filePath(QString::fromLatin1(files[i]));
        QVERIFY2(dialog->grab().save(path), qPrintable(path));
    }
    tabs->setCurrentIndex(0);
}

PLEXARA_QTEST_MAIN(DialogTest)

#include "test_dialog.moc"
