// The main dialog as a researcher meets it with the sample workspace: the subject table shows its
// file names and statuses in full at the dialog's default size and keeps column widths set by
// hand, "Compute" waits for seed regions and stays greyed for a subject that has its result, and
// the group comparison names the results it compares. Every test function starts its own host
// and dialog; the plug-in is loaded with dlopen into this process, which plays the host. A
// function that measures a style sets it; the others run under the style the program started
// with, which cleanup() puts back.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

#include "dialog_support.h"
#include "plugin_session.h"
#include "qtest_main.h"
#include "sample_workspace.h"

using namespace dialog_support;

namespace {

enum Column { NameColumn = 0, VmrColumn = 1, VtcColumn = 2, VoiColumn = 3, PrtColumn = 4 };

// The room a push button gives its text: the style's contents rectangle at the button's size.
int textRoom(const QPushButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    if (button->isFlat())
        option.features |= QStyleOptionButton::Flat;
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
}

// The room a combo box gives its current text: the style's edit field at the box's size, less
// the pixel the label keeps clear on either side.
int textRoom(const QComboBox* combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.currentText = combo->currentText();
    option.subControls = QStyle::SC_All;
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width() - 2;
}

// A person's choice in a combo box: a click opens the list, a click on the entry chooses it.
bool chooseEntry(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text);
    if (index < 0)
        return false;
    realClick(combo);
    QAbstractItemView* list = combo->view();
    if (!list->isVisible())
        return false;
    // The open list ignores a release that follows its opening within a double-click's time.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QRect entry = list->visualRect(combo->model()->index(index, 0));
    realClick(list->viewport(), entry.center());
    return combo->currentIndex() == index;
}

// Where each cell of the pane's last `lines` tab-separated lines starts on screen, line by line.
QList<QList<int>> cellStarts(const QPlainTextEdit* pane, int lines)
{
    QList<QList<int>> starts;
    for (QTextBlock block = pane->document()->lastBlock(); block.isValid() && starts.size() < lines;
         block = block.previous()) {
        const QString text = block.text();
        if (!text.contains(QLatin1Char('\t')))
            continue;
        QList<int> line;
        int offset = 0;
        while (offset < text.size()) {
            QTextCursor cursor(block);
            cursor.setPosition(block.position() + offset);
            line << pane->cursorRect(cursor).left();
            const int tab = text.indexOf(QLatin1Char('\t'), offset);
            if (tab < 0)
                break;
            offset = tab + 1;
        }
        starts.prepend(line);
    }
    return starts;
}

// A person dragging the right edge of a column's header `dx` pixels: a press on the edge, a
// move with the button held, the release.
void dragColumnEdge(QHeaderView* header, int column, int dx)
{
    QWidget* viewport = header->viewport();
    const QPoint edge(header->sectionViewportPosition(column) + header->sectionSize(column) - 1,
                      header->height() / 2);
    const QPoint to = edge + QPoint(dx, 0);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, edge);
    QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QCoreApplication::processEvents();
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
}

// A person's click on a tab of a tab widget.
void clickTab(QTabWidget* tabs, QWidget* page)
{
    QTabBar* bar = tabs->tabBar();
    realClick(bar, bar->tabRect(tabs->indexOf(page)).center());
}

const QString kPickSeedsFirst = QStringLiteral("Pick seed regions first: press \"select\" beside \"Seed to seed\".");

}  // namespace

class SubjectsAndResultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void dataTabShowsEveryNameAndStatusInFull_data();
    void dataTabShowsEveryNameAndStatusInFull();
    void dataTabColumnsGrowButKeepWidthsSetByHand();
    void computeWaitsForSeeds();
    void computeStaysGreyedForASubjectWithAResult();
    void groupPaneNamesRowsAndColumnsInClickOrder();

private:
    // Set-up steps; each says whether it succeeded (see STEP_REQUIRE).
    // A fresh host with the sample's two documents, the plug-in started as the host starts it,
    // and its dialog shown.
    bool startDialog();
    // Adds a row and completes it with the sample subject's document, VTC and VOI file; with
    // "use protocol" ticked and no protocol linked to the VTC, also its PRT file.
    // A new name, when given, is typed into the row's name cell first.
    bool completeSubject(const standin::SampleSubject& sample, const QString& name = QString());
    bool chooseProfile(const QString& name);
    // Chooses the profile, picks the seeds and presses Compute: one more result.
    bool estimate(const QString& name, const QVector<int>& seeds);
    QWidget* rowWidget(int row, int column) const;
    template <typename T>
    T* find(const char* name) const
    {
        return requiredChild<T>(dialog, name);
    }

    const standin::SampleTruth& truth() const { return session.truth(); }

    plugin_session::SampleSession session;
    QPointer<QWidget> dialog;
    QString startStyle;  // the style the program started with
};

void SubjectsAndResultsTest::initTestCase()
{
    QString error;
    QVERIFY2(session.prepare(&error), qPrintable(error));
    QCOMPARE(int(truth().subjects.size()), 2);
    startStyle = QApplication::style()->objectName();
    QVERIFY(!startStyle.isEmpty());
}

void SubjectsAndResultsTest::cleanup()
{
    session.stop();
    QVERIFY(!dialog);  // closing deletes the dialog
    if (QApplication::style()->objectName().compare(startStyle, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(startStyle));
    QCOMPARE(QApplication::style()->objectName(), startStyle);
}

bool SubjectsAndResultsTest::startDialog()
{
    QString error;
    dialog = session.start(&error);
    if (!dialog)
        qWarning("%s", qPrintable(error));
    STEP_REQUIRE(dialog);
    STEP_REQUIRE(QTest::qWaitForWindowExposed(dialog));
    find<QCheckBox>("chkBox_ShowResults")->setChecked(false);
    return true;
}

QWidget* SubjectsAndResultsTest::rowWidget(int row, int column) const
{
    auto* table = find<QTableView>("tbl_Subjects");
    return table->indexWidget(table->model()->index(row, column));
}

bool SubjectsAndResultsTest::completeSubject(const standin::SampleSubject& sample, const QString& name)
{
    realClick(find<QPushButton>("btn_AddSubject"));
    auto* table = find<QTableView>("tbl_Subjects");
    const int row = table->model()->rowCount() - 1;
    if (!name.isEmpty()) {
        const QPoint cell = table->visualRect(table->model()->index(row, NameColumn)).center();
        realClick(table->viewport(), cell);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        STEP_REQUIRE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the view takes the typed name from its queue
        STEP_REQUIRE(table->model()->index(row, NameColumn).data().toString() == name);
    }
    auto* vmr = qobject_cast<QComboBox*>(rowWidget(row, VmrColumn));
    STEP_REQUIRE(vmr);
    STEP_REQUIRE(chooseEntry(vmr, QFileInfo(sample.vmrPath).fileName()));
    STEP_REQUIRE(pickSubjectFile(dialog, row, VtcColumn, sample.vtcPath));
    STEP_REQUIRE(pickSubjectFile(dialog, row, VoiColumn, sample.voiPath));
    if (find<QCheckBox>("cbox_UseProtocol")->isChecked() && !sample.protocolLinked)
        STEP_REQUIRE(pickSubjectFile(dialog, row, PrtColumn, sample.prtPath));
    STEP_REQUIRE(!vmr->isEnabled());  // the row is complete
    return true;
}

bool SubjectsAndResultsTest::chooseProfile(const QString& name)
{
    return chooseEntry(find<QComboBox>("cBox_connectivityProfile"), name);
}

bool SubjectsAndResultsTest::estimate(const QString& name, const QVector<int>& seeds)
{
    STEP_REQUIRE(chooseProfile(name));
    STEP_REQUIRE(pickSeeds(dialog, seeds));
    auto* compute = find<QPushButton>("btn_Compute");
    STEP_REQUIRE(compute->isEnabled());
    const int before = find<QListWidget>("list_ConnObjs")->count();
    realClick(compute);
    STEP_REQUIRE(find<QListWidget>("list_ConnObjs")->count() == before + 1);
    return true;
}

void SubjectsAndResultsTest::dataTabShowsEveryNameAndStatusInFull_data()
{
    QTest::addColumn<QString>("style");
    for (const char* style : {"fusion", "windows"})
        QTest::newRow(style) << QString::fromLatin1(style);
}

// Both sample subjects with "use protocol" ticked: one VTC links its protocol ("ok -
// autoloaded"), the other takes a PRT file; the table is measured at the dialog's default size.
void SubjectsAndResultsTest::dataTabShowsEveryNameAndStatusInFull()
{
    QFETCH(QString, style);
    QVERIFY(QStyleFactory::keys().contains(style, Qt::CaseInsensitive));
    QApplication::setStyle(QStyleFactory::create(style));
    QVERIFY(startDialog());
    find<QCheckBox>("cbox_UseProtocol")->click();
    for (const standin::SampleSubject& sample : truth().subjects)
        QVERIFY(completeSubject(sample));
    auto* table = find<QTableView>("tbl_Subjects");
    QTRY_VERIFY(rowWidgetsInTheirCells(table));  // the table places its row widgets once laid out

    const QString grab = QDir::current().filePath(QStringLiteral("dialog_subject_table_%1.png").arg(style));
    QVERIFY2(dialog->grab().save(grab), qPrintable(grab));

    QStringList seen;
    for (int row = 0; row < 2; ++row) {
        const QModelIndex nameCell = table->model()->index(row, NameColumn);
        const QString name = nameCell.data().toString();
        const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
        QVERIFY2(table->fontMetrics().horizontalAdvance(name) + 2 * margin <= table->visualRect(nameCell).width(),
                 qPrintable(name));

        auto* vmr = qobject_cast<QComboBox*>(rowWidget(row, VmrColumn));
        QVERIFY(vmr);
        QVERIFY(vmr->isVisible());
        seen << vmr->currentText();
        QVERIFY2(vmr->fontMetrics().horizontalAdvance(vmr->currentText()) <= textRoom(vmr),
                 qPrintable(QStringLiteral("%1: %2 px of text in %3 px")
                                .arg(vmr->currentText())
                                .arg(vmr->fontMetrics().horizontalAdvance(vmr->currentText()))
                                .arg(textRoom(vmr))));
        for (int column : {VtcColumn, VoiColumn, PrtColumn}) {
            auto* button = qobject_cast<QPushButton*>(rowWidget(row, column));
            QVERIFY(button);
            QVERIFY(button->isVisible());
            seen << button->text();
            const int text = button->fontMetrics().horizontalAdvance(button->text());
            QVERIFY2(text <= textRoom(button), qPrintable(QStringLiteral("%1: %2 px of text in %3 px")
                                                             .arg(button->text())
                                                             .arg(text)
                                                             .arg(textRoom(button))));
            // The widget lies within its own cell.
            QVERIFY(table->visualRect(table->model()->index(row, column)).contains(button->geometry()));
        }
    }
    // What the sample shows: its documents, and every status a file button takes.
    QCOMPARE(seen, (QStringList{"subject1.vmr", "ok", "ok", "ok - autoloaded",
                                "subject2.vmr", "ok", "ok", "ok"}));
    QVERIFY(!table->horizontalScrollBar()->isVisible());
}

// A subject with a result keeps Compute greyed through everything a user may do next; a subject
// without one gets it from the seed picker.
void SubjectsAndResultsTest::computeStaysGreyedForASubjectWithAResult()
{
    QVERIFY(startDialog());
    for (const standin::SampleSubject& sample : truth().subjects)
        QVERIFY(completeSubject(sample));
    QVERIFY(estimate(QStringLiteral("Subject 1"), {0, 1, 2}));
    auto* compute = find<QPushButton>("btn_Compute");
    QVERIFY(!compute->isEnabled());

    // Each action says whether it could be taken.
    const auto click = [](QWidget* widget) {
        realClick(widget);
        return true;
    };
    const struct {
        const char* what;
        std::function<bool()> act;
        bool enabled;
    } steps[] = {
        {"seed picker cancelled", [&] { return pickSeeds(dialog, {}); }, false},
        {"other seeds chosen with OK", [&] { return pickSeeds(dialog, {3, 4}); }, false},
        {"partial correlation", [&] { return click(find<QRadioButton>("rbtn_PartialCorrelation")); }, false},
        {"positive values", [&] { return click(find<QRadioButton>("rbtn_PositiveMtx")); }, false},
        {"spanning trees toggled", [&] { return click(find<QCheckBox>("chkBox_ComputeMST")); }, false},
        {"use protocol toggled", [&] { find<QTabWidget>("tabWidget")->setCurrentIndex(0);
                                       click(find<QCheckBox>("cbox_UseProtocol"));
                                       find<QTabWidget>("tabWidget")->setCurrentIndex(1);
                                       return true; }, false},
        {"the subject without a result or seeds", [&] { return chooseProfile(QStringLiteral("Subject 2")); }, false},
        {"its seed picker cancelled with no seeds", [&] { return pickSeeds(dialog, {}); }, false},
        {"its seeds chosen with OK", [&] { return pickSeeds(dialog, {0, 1}); }, true},
        {"back to the estimated subject", [&] { return chooseProfile(QStringLiteral("Subject 1")); }, false},
        {"its seed picker cancelled again", [&] { return pickSeeds(dialog, {}); }, false},
        {"\"All\" chosen", [&] { return chooseProfile(QStringLiteral("All")); }, true},
        {"the estimated subject once more", [&] { return chooseProfile(QStringLiteral("Subject 1")); }, false},
    };
    find<QTabWidget>("tabWidget")->setCurrentIndex(1);
    for (const auto& step : steps) {
        QVERIFY2(step.act(), step.what);
        QVERIFY2(compute->isEnabled() == step.enabled, step.what);
    }
    QCOMPARE(find<QListWidget>("list_ConnObjs")->count(), 1);
}

// The file columns fit what their widgets show after every pick, but a column the user widened
// keeps its width, also while the PRT column is hidden; one narrowed below its widgets is fitted
// again at the next pick.
void SubjectsAndResultsTest::dataTabColumnsGrowButKeepWidthsSetByHand()
{
    QVERIFY(startDialog());
    auto* table = find<QTableView>("tbl_Subjects");
    QHeaderView* header = table->horizontalHeader();
    auto* useProtocol = find<QCheckBox>("cbox_UseProtocol");
    realClick(useProtocol);
    QVERIFY(!table->isColumnHidden(PrtColumn));
    realClick(find<QPushButton>("btn_AddSubject"));
    QTRY_VERIFY(rowWidgetsInTheirCells(table));  // the table places its row widgets once laid out
    const int grid = table->showGrid() ? 1 : 0;
    const auto fitted = [&](int column) {
        return std::max(header->sectionSizeHint(column), rowWidget(0, column)->sizeHint().width() + grid);
    };

    const int widened = header->sectionSize(VtcColumn) + 60;
    dragColumnEdge(header, VtcColumn, 60);
    QCOMPARE(header->sectionSize(VtcColumn), widened);
    const int voiFit = fitted(VoiColumn);
    dragColumnEdge(header, VoiColumn, -20);
    QVERIFY(header->sectionSize(VoiColumn) < voiFit);
    const int prtBefore = header->sectionSize(PrtColumn);

    // The VTC links its protocol: the PRT button reads "ok - autoloaded", wider than "select".
    const standin::SampleSubject& sample = truth().subjects[0];
    QVERIFY(sample.protocolLinked);
    QVERIFY(pickSubjectFile(dialog, 0, VtcColumn, sample.vtcPath));
    QCOMPARE(qobject_cast<QPushButton*>(rowWidget(0, PrtColumn))->text(), QStringLiteral("ok - autoloaded"));
    QCOMPARE(header->sectionSize(VtcColumn), widened);
    QCOMPARE(header->sectionSize(VoiColumn), voiFit);
    QVERIFY(header->sectionSize(PrtColumn) > prtBefore);
    QCOMPARE(header->sectionSize(PrtColumn), fitted(PrtColumn));

    // Widened, hidden while the row completes, shown again: the PRT column kept its width.
    const int prtWidened = header->sectionSize(PrtColumn) + 40;
    dragColumnEdge(header, PrtColumn, 40);
    QCOMPARE(header->sectionSize(PrtColumn), prtWidened);
    realClick(useProtocol);
    QVERIFY(table->isColumnHidden(PrtColumn));
    QVERIFY(pickSubjectFile(dialog, 0, VoiColumn, sample.voiPath));
    QVERIFY(!rowWidget(0, VoiColumn)->isEnabled());  // complete
    realClick(useProtocol);
    QVERIFY(!table->isColumnHidden(PrtColumn));
    QCOMPARE(header->sectionSize(PrtColumn), prtWidened);
    QCOMPARE(header->sectionSize(VtcColumn), widened);
}

// Choosing a subject's profile offers no Compute until the subject has seed regions: greyed, with
// a tool tip that says what to do, also after a picker cancelled with entries clicked; seeds
// taken with OK offer it, and it estimates them.
void SubjectsAndResultsTest::computeWaitsForSeeds()
{
    QVERIFY(startDialog());
    QVERIFY(completeSubject(truth().subjects[0]));
    auto* tabs = find<QTabWidget>("tabWidget");
    clickTab(tabs, find<QWidget>("tab_Connectivity"));
    QCOMPARE(tabs->currentWidget(), find<QWidget>("tab_Connectivity"));
    QVERIFY(chooseProfile(QStringLiteral("Subject 1")));
    auto* compute = find<QPushButton>("btn_Compute");
    QCOMPARE(compute->text(), QStringLiteral("Compute"));
    QVERIFY(!compute->isEnabled());
    QCOMPARE(compute->toolTip(), kPickSeedsFirst);

    QVERIFY(clickSeeds(dialog, {0, 1, 2}, PickerAnswer::Cancel));
    QVERIFY(!compute->isEnabled());
    QCOMPARE(compute->toolTip(), kPickSeedsFirst);

    QVERIFY(clickSeeds(dialog, {0, 1, 2}, PickerAnswer::Ok));
    QVERIFY(compute->isEnabled());
    QCOMPARE(compute->toolTip(), QString());
    realClick(compute);
    auto* results = find<QListWidget>("list_ConnObjs");
    QCOMPARE(results->count(), 1);
    QCOMPARE(results->item(0)->text(), QStringLiteral("Subject 1"));
    QVERIFY(!compute->isEnabled());
    QCOMPARE(compute->toolTip(), QString());
}

// Results selected in the order 2, 1 and then 1, 2: each pane table names its rows and columns
// in that order, and the distance between two named results reads the same in both. The first
// subject's name is longer than a default tab stop: the names still stand over their columns.
void SubjectsAndResultsTest::groupPaneNamesRowsAndColumnsInClickOrder()
{
    const QString first = QStringLiteral("Patient 1 (rest, eyes closed)");
    const QString second = QStringLiteral("Subject 2");
    QVERIFY(startDialog());
    QVERIFY(completeSubject(truth().subjects[0], first));
    QVERIFY(completeSubject(truth().subjects[1]));
    QVERIFY(estimate(first, {0, 1, 2, 3}));
    QVERIFY(estimate(second, {0, 2, 4, 6}));

    auto* tabs = find<QTabWidget>("tabWidget");
    tabs->setCurrentWidget(find<QWidget>("tab_Graphs"));
    auto* results = find<QListWidget>("list_ConnObjs");
    auto* pane = find<QPlainTextEdit>("plain_GraphResults");
    QCOMPARE(results->selectionMode(), QAbstractItemView::MultiSelection);

    // The pane's table for a selection clicked in `order`: its lines, each split into cells
    // without the empty text after the last tab.
    const auto compare = [&](const QList<int>& order) {
        results->clearSelection();
        for (int row : order)
            realClick(results->viewport(), results->visualItemRect(results->item(row)).center());
        const int before = pane->toPlainText().split('\n').size();
        realClick(find<QPushButton>("btn_ComputeGraphDistance"));
        QList<QStringList> table;
        for (const QString& line : pane->toPlainText().split('\n').mid(before - 1)) {
            if (!line.contains('\t'))
                continue;  // the paragraphs before the table, and the empty end
            QStringList cells = line.split('\t');
            if (cells.takeLast() != QString())
                return QList<QStringList>();
            table << cells;
        }
        return table;
    };

    const QList<QStringList> reversed = compare({1, 0});
    const QList<QStringList> inOrder = compare({0, 1});
    const QString grab = QDir::current().filePath(QStringLiteral("dialog_group_pane.png"));
    QVERIFY2(dialog->grab().save(grab), qPrintable(grab));

    const QStringList header21{"", second, first};
    const QStringList header12{"", first, second};
    QCOMPARE(reversed.size(), 3);
    QCOMPARE(inOrder.size(), 3);
    QCOMPARE(reversed[0], header21);
    QCOMPARE(inOrder[0], header12);
    for (int r = 1; r <= 2; ++r) {
        QCOMPARE(reversed[r].size(), 3);
        QCOMPARE(inOrder[r].size(), 3);
        QCOMPARE(reversed[r][0], header21[r]);
        QCOMPARE(inOrder[r][0], header12[r]);
        QCOMPARE(reversed[r][r], QStringLiteral("0"));
        QCOMPARE(inOrder[r][r], QStringLiteral("0"));
    }
    // The second subject against the first in one table, the first against the second in the
    // other, on both sides of the diagonal: one distance, written the same way.
    const QString distance = reversed[1][2];
    QVERIFY2(distance.toDouble() > 0.0, qPrintable(distance));
    for (const QString& cell : {reversed[2][1], inOrder[1][2], inOrder[2][1]})
        QCOMPARE(cell, distance);
    QCOMPARE(QString::number(distance.toDouble(), 'g', 6), distance);

    // On screen every line of the last table starts its cells at the same places, and no cell
    // runs into the next.
    const QList<QList<int>> starts = cellStarts(pane, 3);
    QCOMPARE(starts.size(), 3);
    for (const QList<int>& line : starts) {
        QCOMPARE(line, starts[0]);
    }
    const QFontMetrics metrics(pane->font());
    for (int c = 0; c + 1 < starts[0].size(); ++c)
        for (const QStringList& line : inOrder)
            QVERIFY2(starts[0][c] + metrics.horizontalAdvance(line[c]) < starts[0][c + 1], qPrintable(line[c]));
}

PLEXARA_QTEST_MAIN(SubjectsAndResultsTest)

#include "test_dialog_subjects_and_results.moc"
