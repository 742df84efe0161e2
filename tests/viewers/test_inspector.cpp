// The inspector window: one per connectivity object, built fresh after it is closed, deleted
// with its object or the main dialog; the form's initial state, the metadata and range labels,
// the disabled Filter and Nodes pages; grabs of every page after computing every measure.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QChart>
#include <QtTest>

#include <memory>

#include "connectivity_object.h"
#include "inspector_support.h"
#include "line_plot.h"
#include "nodes_model.h"
#include "plexum.h"
#include "qtest_main.h"
#include "qxtspanslider.h"
#include "viewer_fixtures.h"

using namespace inspector_support;
using namespace viewer_fixtures;

namespace {

// Looks through the application's top-level widgets rather than at any object's record, so an
// inspector that was left behind is found too, even a hidden one.
QList<ConnectivityObjectUI*> openInspectors()
{
    QList<ConnectivityObjectUI*> inspectors;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* inspector = qobject_cast<ConnectivityObjectUI*>(widget))
            inspectors << inspector;
    return inspectors;
}

// Gives the first inspector that belongs to the object, or null when none is open.
ConnectivityObjectUI* inspectorOf(ConnectivityObject* object)
{
    for (ConnectivityObjectUI* inspector : openInspectors())
        if (inspector->parentConnectivityObject() == object)
            return inspector;
    return nullptr;
}

// A window with WA_DeleteOnClose is deleted through a posted event, which ordinary event
// processing inside a test function does not deliver. Sending those events here makes the deletion
// happen at a known point.
void deleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Counts all visible top-level windows of the application, dialogs and charts included, so a
// window opened by mistake changes the number whatever its class.
int visibleWindows()
{
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        count += window->isVisible();
    return count;
}

// A person's click on the tab of `page`.
void chooseTab(QTabWidget* tabs, const char* page)
{
    // An unknown page name makes findChild return null and indexOf return -1, which the next check
    // reports.
    const int index = tabs->indexOf(tabs->findChild<QWidget*>(QLatin1String(page)));
    QVERIFY(index >= 0);
    dialog_support::realClick(tabs->tabBar(), tabs->tabBar()->tabRect(index).center());
    QCOMPARE(tabs->currentIndex(), index);
}

// A person's click into a spin box, then a new value typed over the old one.
void typeInto(QAbstractSpinBox* field, const QString& value)
{
    // The field must be enabled beforehand; the circular plot's options are disabled until that
    // plot has been opened.
    QVERIFY(field && field->isEnabled());
    auto* text = field->findChild<QLineEdit*>();
    // The click goes to the line edit inside the spin box, while the focus is expected on the spin
    // box itself, which handles the keys.
    dialog_support::realClick(text, text->rect().center());
    QVERIFY(field->hasFocus());
    // Selecting everything first makes the typed text replace the old value. Without it, typing 3
    // into a field showing 10 would insert a digit beside the old ones.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, value);
}

// A missing widget ends the whole run with its name in the message, so callers use the result
// without a null check.
template <typename T>
T* child(QWidget* inspector, const char* name)
{
    T* widget = inspector->findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("inspector widget %s not found", name);
    return widget;
}

}  // namespace

// Each test starts with a fresh subject and a fresh owner, and must leave no inspector open. Tests
// either open inspectors through the object's show(), which manages their lifetime, or build one
// on the stack to look at its widgets.
class InspectorTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void oneInspectorPerObjectAndAFreshOneAfterClosing();
    void closeButtonDeletesTheInspector();
    void destroyingTheObjectOrTheMainDialogDeletesInspectors();
    void freshInspectorShowsTheFormsInitialState();
    void everyWindowOfAResultIsTitledAfterIt();
    void metadataShowsTheSubjectsFiles();
    void rangeLabelsFollowTheSpanSlider();
    void filterAndNodesPagesStayDisabled();
    void nodesModelKeepsItsLabelsButAcceptsNoEdits();
    void returnPressesNoButton();
    void grabsOfEveryPageAfterComputingEveryMeasure();

private:
    std::unique_ptr<Subject> m_subject;
    // Parent of the results a test makes. It is declared after the subject so that it is destroyed
    // first, and the results never outlast the subject they were made from.
    std::unique_ptr<QObject> m_owner;
};

void InspectorTest::init()
{
    m_subject = makeSubject(regionNames(4), restTaskRest(), true);
    m_owner = std::make_unique<QObject>();
}

void InspectorTest::cleanup()
{
    // Deleting the owner deletes its results, and each result takes its open inspector along. The
    // subject stays until the next init() replaces it, so it is still there while they go.
    m_owner.reset();
    deleteClosedWindows();
    // A test that leaves an inspector behind fails here, instead of disturbing the counts of the
    // next test.
    QVERIFY(openInspectors().isEmpty());
}

void InspectorTest::oneInspectorPerObjectAndAFreshOneAfterClosing()
{
    ConnectivityObject* object = makeObject(m_subject.get(), {randomConnectivity(4, 1)}, m_owner.get());
    object->show();
    // The second call must bring back the open inspector, not build another; the count below would
    // otherwise be 2.
    object->show();
    QCOMPARE(openInspectors().size(), 1);
    QPointer<ConnectivityObjectUI> first = inspectorOf(object);
    QVERIFY(first && first->isVisible() && first->isWindow() && !first->parentWidget());
    QVERIFY(first->testAttribute(Qt::WA_DeleteOnClose));

    // A computed measure lives only in this inspector.
    QVERIFY(QTest::qWaitForWindowExposed(first));
    click(computeButton(first, "degree"));
    // This gives the later check its meaning: the value is present now, so its absence in the
    // second inspector shows that it went with the first.
    QVERIFY(storedResult(first, "degree").isValid());

    first->close();
    // close() alone only schedules the deletion, so the pointer would still be set without this
    // step.
    deleteClosedWindows();
    QVERIFY(first.isNull());
    QVERIFY(openInspectors().isEmpty());

    object->show();
    ConnectivityObjectUI* second = inspectorOf(object);
    QVERIFY(second && second->isVisible());
    // The second inspector starts without results, and its inspect button is disabled again until
    // the measure is computed anew.
    QVERIFY(!storedResult(second, "degree").isValid());
    QPushButton* inspect = inspectButton(second, "degree");
    QVERIFY(inspect);
    QVERIFY(!inspect->isEnabled());
    QVERIFY(!child<QGroupBox>(second, "groupbox_CircularPlot")->isEnabled());

    // Two objects, two inspectors.
    ConnectivityObject* other = makeObject(m_subject.get(), {randomConnectivity(4, 2)}, m_owner.get());
    other->show();
    QCOMPARE(openInspectors().size(), 2);
}

void InspectorTest::closeButtonDeletesTheInspector()
{
    ConnectivityObject* object = makeObject(m_subject.get(), {randomConnectivity(4, 1)}, m_owner.get());
    object->show();
    QPointer<ConnectivityObjectUI> inspector = inspectorOf(object);
    QVERIFY(QTest::qWaitForWindowExposed(inspector));
    // The form names this button plainly "pushButton"; its text is checked to make sure it is the
    // one that closes the window.
    auto* close = child<QPushButton>(inspector, "pushButton");
    QCOMPARE(close->text(), QString("Close"));
    click(close);
    deleteClosedWindows();
    QVERIFY(inspector.isNull());
    // The object survives its inspector and can open a new one.
    object->show();
    QVERIFY(inspectorOf(object));
}

void InspectorTest::destroyingTheObjectOrTheMainDialogDeletesInspectors()
{
    ConnectivityObject* object = makeObject(m_subject.get(), {randomConnectivity(4, 1)}, m_owner.get());
    object->show();
    QPointer<ConnectivityObjectUI> inspector = inspectorOf(object);
    // No events are processed between this and the next check, so the inspector has to be deleted
    // within the object's destruction and not later.
    delete object;
    QVERIFY(inspector.isNull());

    // The main dialog is the parent of its results: closing it takes open inspectors along.
    auto* dialog = new Plexum();
    // The dialog is on the heap and no other code here deletes it; with this attribute, closing it
    // does.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    ConnectivityObject* a = makeObject(m_subject.get(), {randomConnectivity(4, 1)}, dialog);
    // A result without matrices must open and close like the other one.
    ConnectivityObject* b = makeObject(m_subject.get(), {}, dialog);
    a->show();
    b->show();
    QCOMPARE(openInspectors().size(), 2);
    dialog->show();
    dialog->close();
    // The dialog's own deletion is deferred. Carrying it out destroys the two results as its
    // children, and with them their inspectors.
    deleteClosedWindows();
    QVERIFY(openInspectors().isEmpty());
}

void InspectorTest::freshInspectorShowsTheFormsInitialState()
{
    ConnectivityObject* object = makeObject(m_subject.get(), {randomConnectivity(4, 1)}, m_owner.get());
    // Built on the stack and not shown, so the checks see the form as it was set up, before any
    // click or event.
    ConnectivityObjectUI inspector(object, nullptr);
    QCOMPARE(inspector.objectName(), QString("ConnectivityObjectUI"));
    QCOMPARE(inspector.windowTitle(), QString("Fixture subject - Dialog"));
    QCOMPARE(inspector.size(), QSize(641, 640));

    auto* tabs = child<QTabWidget>(&inspector, "tabWidget");
    QCOMPARE(tabs->currentIndex(), 0);
    // The order matters as much as the texts: the test that grabs the pages reaches the graph
    // measures by index 1.
    const QStringList titles{"Visualization", "Graph Analysis", "Nodes", "Fliter", "Data", "Metadata"};
    for (int i = 0; i < titles.size(); ++i)
        QCOMPARE(tabs->tabText(i), titles[i]);

    QVERIFY(!child<QGroupBox>(&inspector, "groupbox_CircularPlot")->isEnabled());
    // In a title a doubled ampersand stands for one visible "&", while a single one, as in
    // "W&ithin Range", marks the shortcut letter.
    QCOMPARE(child<QGroupBox>(&inspector, "groupbox_CircularPlot")->title(), QString("Nodes && Edges"));
    QCOMPARE(child<QLabel>(&inspector, "lbl_Spanner_Low")->text(), QString("0.0"));
    QCOMPARE(child<QLabel>(&inspector, "lbl_Spanner_Upper")->text(), QString("1.0"));
    QVERIFY(child<QCheckBox>(&inspector, "chkBox_CircPlot_ShowLabels")->isChecked());
    QVERIFY(child<QCheckBox>(&inspector, "chkBox_CircPlot_ConnWeights")->isChecked());
    QVERIFY(!child<QCheckBox>(&inspector, "chkBox_CircPlot_ConnColors")->isChecked());
    // The texts are compared instead of the values because they also show the number of decimals:
    // two for this field, one for the next.
    QCOMPARE(child<QDoubleSpinBox>(&inspector, "sBox_CircPlot_ThicknessMultiplier")->text(), QString("5.00"));
    QCOMPARE(child<QDoubleSpinBox>(&inspector, "dsBox_CircPlot_EdgesThickness")->text(), QString("1.0"));
    QCOMPARE(child<QSpinBox>(&inspector, "sBox_CircPlot_NodesSize")->value(), 10);

    // The slider works in whole steps from 0 to 1000, each a thousandth of the range from 0 to 1
    // that the labels show.
    auto* spanner = child<QxtSpanSlider>(&inspector, "widget_CircPlot_Spanner");
    QCOMPARE(spanner->minimum(), 0);
    QCOMPARE(spanner->maximum(), 1000);
    QCOMPARE(spanner->lowerValue(), 0);
    QCOMPARE(spanner->upperValue(), 1000);
    QCOMPARE(spanner->orientation(), Qt::Horizontal);

    QVERIFY(!child<QPushButton>(&inspector, "btn_exportMSTMatrix")->isEnabled());
    QVERIFY(!child<QCheckBox>(&inspector, "ckBox_UseFilteredMatrix")->isEnabled());
    QCOMPARE(child<QSpinBox>(&inspector, "sBox_FilterPerc_Perc")->text(), QString("85%"));
    QCOMPARE(child<QDoubleSpinBox>(&inspector, "sBox_FilterRange_LowBound")->text(), QString("0.00"));
    QCOMPARE(child<QDoubleSpinBox>(&inspector, "sBox_FilterRange_UpperBound")->text(), QString("1.00"));
    QCOMPARE(child<QGroupBox>(&inspector, "groupBox")->title(), QString("W&ithin Range"));
    QCOMPARE(child<QGroupBox>(&inspector, "groupBox_2")->title(), QString("Percen&tage"));
    // isHidden() asks whether the bar itself was hidden. In a window that is not shown,
    // isVisible() would be false for every widget and prove nothing.
    QVERIFY(child<QProgressBar>(&inspector, "pb_ComputingGraphFeature")->isHidden());
}

// Two results open side by side: every window says which result it shows, and keeps the object
// name by which it is found.
void InspectorTest::everyWindowOfAResultIsTitledAfterIt()
{
    // Maps each window's object name to its title, with %1 standing for the subject's name. The
    // number of entries is also the number of windows each result must have open.
    const QHash<QString, QString> titles{{"ConnectivityObjectUI", "%1 - Dialog"},
                                         {"ViewMatrix", "%1 - Browse Connectivity Map"},
                                         {"CircularPlotWindow", "%1 - Connectivity Plot"},
                                         {"LinePlot", "%1 - Plot: Degree"},
                                         {"TimeseriesLineplot", "%1 - Plot: Global Efficiency"}};
    QStringList seen;
    std::vector<std::unique_ptr<Subject>> subjects;
    auto owner = std::make_unique<QObject>();  // goes first, with the inspectors, then the subjects
    QPointer<LinePlot> firstChart;
    for (const QString& name : {QStringLiteral("subject1"), QStringLiteral("subject2")}) {
        subjects.push_back(makeSubject(regionNames(4), restTaskRest(), true));
        subjects.back()->setName(name);
        ConnectivityObject* object = makeObject(
            subjects.back().get(), {randomConnectivity(4, 1), randomConnectivity(4, 2), randomConnectivity(4, 3)},
            owner.get());
        object->show();
        ConnectivityObjectUI* inspector = inspectorOf(object);
        QVERIFY(inspector);
        click(child<QPushButton>(inspector, "btn_PlotConnMtx"));
        click(child<QPushButton>(inspector, "btn_CircularPlotConnMtx"));
        // One measure with a value per region and one with a value per block, so that both chart
        // classes open.
        for (const char* key : {"degree", "global_efficiency"}) {
            click(computeButton(inspector, key));
            click(inspectButton(inspector, key));
        }

        // The inspector is put in by hand because findChildren does not return the widget it is
        // called on.
        QList<QWidget*> windows{inspector};
        // Ordinary child widgets are not windows, and popups that belong to a control may be
        // windows but are hidden, so both conditions are needed to keep just the open windows.
        for (QWidget* window : inspector->findChildren<QWidget*>())
            if (window->isWindow() && window->isVisible())
                windows << window;
        QCOMPARE(windows.size(), titles.size());
        for (QWidget* window : windows) {
            QVERIFY2(titles.contains(window->objectName()), qPrintable(window->objectName()));
            QCOMPARE(window->windowTitle(), titles.value(window->objectName()).arg(name));
            seen << window->windowTitle();
        }
        // Only the first subject's chart is kept; its axis is checked after the loop.
        if (!firstChart)
            firstChart = inspector->findChild<LinePlot*>();
    }
    // Two results with five windows each give ten titles. Equal titles would merge in the set and
    // make it smaller.
    QCOMPARE(QSet<QString>(seen.begin(), seen.end()).size(), seen.size());
    // The chart's value axis keeps the chart's own title.
    QVERIFY(firstChart);
    // The subject's name belongs to the window title alone and must not get into the axis title.
    QCOMPARE(firstChart->lineChart()->axes(Qt::Vertical).value(0)->titleText(), QString("Plot: Degree"));
}

void InspectorTest::metadataShowsTheSubjectsFiles()
{
    std::unique_ptr<Subject> sample = SampleWorkspace::instance().loadSubject(0, true);
    ConnectivityObject* object = estimate(sample.get(), m_owner.get());
    ConnectivityObjectUI inspector(object, nullptr);
    QCOMPARE(child<QLabel>(&inspector, "lbl_VTC_filename")->text(), sample->vtc());
    QCOMPARE(child<QLabel>(&inspector, "lbl_VOI_filename")->text(), sample->voi());
    QCOMPARE(child<QLabel>(&inspector, "lbl_PRT_filename")->text(), sample->prt());
    // The comparisons above would also pass with empty labels and empty paths. These two checks
    // make sure that there was a file name to show.
    QVERIFY(sample->vtc().endsWith("subject1.vtc"));
    QVERIFY(!sample->prt().isEmpty());
}

void InspectorTest::rangeLabelsFollowTheSpanSlider()
{
    ConnectivityObject* object = makeObject(m_subject.get(), {randomConnectivity(4, 1)}, m_owner.get());
    ConnectivityObjectUI inspector(object, nullptr);
    // A slider position for each handle and the label texts expected for them.
    struct Case {
        int lower, upper;
        const char* low;
        const char* up;
    };
    // A label shows its position divided by 1000 without trailing zeros: 250 gives "0.25" and 1
    // gives "0.001". The upper end therefore reads "1" after a change, while the untouched form
    // reads "1.0".
    const Case cases[] = {{250, 1000, "0.25", "1"}, {0, 1000, "0", "1"}, {1, 999, "0.001", "0.999"}, {333, 334, "0.333", "0.334"}};
    for (const Case& c : cases) {
        // The slot is called by name, and invokeMethod returns false when no slot with that name
        // and these arguments exists, so a renamed slot fails here instead of being skipped.
        QVERIFY(QMetaObject::invokeMethod(&inspector, "circularPlot_displayRangeChanged", Q_ARG(int, c.lower),
                                          Q_ARG(int, c.upper)));
        QCOMPARE(child<QLabel>(&inspector, "lbl_Spanner_Low")->text(), QString(c.low));
        QCOMPARE(child<QLabel>(&inspector, "lbl_Spanner_Upper")->text(), QString(c.up));
    }
    // The options are already disabled in a fresh inspector, so this checks that the slot can be
    // called and leaves them so.
    QVERIFY(QMetaObject::invokeMethod(&inspector, "circularPlot_disableOptions"));
    QVERIFY(!child<QGroupBox>(&inspector, "groupbox_CircularPlot")->isEnabled());
}

void InspectorTest::filterAndNodesPagesStayDisabled()
{
    ConnectivityObject* object = makeObject(m_subject.get(), {randomConnectivity(4, 1)}, m_owner.get());
    ConnectivityObjectUI inspector(object, nullptr);
    auto* tabs = child<QTabWidget>(&inspector, "tabWidget");
    // The page's content is disabled but its tab is not, so the page can still be opened and
    // looked at.
    for (const char* page : {"tab_Filter", "tab_Nodes"}) {
        QWidget* widget = child<QWidget>(&inspector, page);
        QVERIFY(!widget->isEnabled());
        QVERIFY(tabs->isTabEnabled(tabs->indexOf(widget)));  // the tab itself can still be chosen
    }
    QVERIFY(!child<QPushButton>(&inspector, "btn_HideAllNodes")->isEnabled());
    auto* nodes = child<QTableView>(&inspector, "tblView_Nodes");
    QCOMPARE(nodes->model()->rowCount(), 0);
    QCOMPARE(nodes->model()->headerData(0, Qt::Horizontal).toString(), QString("Node"));
    QCOMPARE(nodes->model()->headerData(1, Qt::Horizontal).toString(), QString("Inclusion"));
    // The rows have no header text of their own; the labels are in the Node column.
    QVERIFY(!nodes->model()->headerData(0, Qt::Vertical).isValid());
}

void InspectorTest::nodesModelKeepsItsLabelsButAcceptsNoEdits()
{
    NodesModel model(nullptr);
    model.setLabels({"V1", "V2"});
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.data(model.index(1, 0)).toString(), QString("V2"));
    // The label column reports itself as editable and setData returns true, yet the label read
    // back below is still the old one. The edit is accepted and dropped.
    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));
    QVERIFY(model.setData(model.index(0, 0), "renamed"));
    QCOMPARE(model.data(model.index(0, 0)).toString(), QString("V1"));
    QCOMPARE(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignHCenter));
    // The node count stays 0 although the model has two rows, so the two numbers cannot stand in
    // for each other.
    QCOMPARE(model.numberOfNodes(), 0);
    QCOMPARE(model.flags(QModelIndex()), Qt::ItemIsEnabled);
}

// Return presses no button of the inspector, with the focus in an option field, in the measures
// table, or wherever a click on a tab leaves it. Every push button of the shown inspector is
// watched: those of the form and the compute and inspect buttons of the table, after some of the
// latter were clicked (a clicked button that may be a default one becomes the default).
void InspectorTest::returnPressesNoButton()
{
    // Three matrices match the three blocks of the fixture's protocol.
    ConnectivityObject* object = makeObject(
        m_subject.get(), {randomConnectivity(4, 1), randomConnectivity(4, 2), randomConnectivity(4, 3)}, m_owner.get());
    object->show();
    QPointer<ConnectivityObjectUI> inspector = inspectorOf(object);
    QVERIFY(QTest::qWaitForWindowExposed(inspector));
    auto* tabs = child<QTabWidget>(inspector, "tabWidget");
    click(child<QPushButton>(inspector, "btn_CircularPlotConnMtx"));  // enables the option fields
    // Keys go to the widget with the focus, and a widget has the focus only in the active window.
    inspector->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(inspector));
    // The compute buttons can be clicked only while their page is the one shown.
    chooseTab(tabs, "tab_GraphFeatures");
    for (const char* key : {"degree", "global_efficiency"})
        click(computeButton(inspector, key));

    QStringList pressed;
    // Context object of the connections below. It is declared after the list they write to, so it
    // is destroyed first and no click can reach the list once it is gone.
    QObject watching;  // the watch ends with this test
    const QList<QPushButton*> buttons = inspector->findChildren<QPushButton*>();
    int inTable = 0;
    for (QPushButton* button : buttons) {
        // The buttons in the table have no object name, so they are reported by their text and
        // measure key instead.
        const QString name = button->objectName().isEmpty()
                                 ? button->text() + QLatin1Char(' ') + button->property("measure").toString()
                                 : button->objectName();
        // The comparison result adds 1 for a button inside the measures table and 0 for one of the
        // form.
        inTable += featuresView(inspector)->isAncestorOf(button);
        connect(button, &QPushButton::clicked, &watching, [&pressed, name] { pressed << name; });
    }
    // These checks prove that the search found buttons of the form as well as of the table. If it
    // had missed some, Return could press them unnoticed.
    QVERIFY(buttons.contains(child<QPushButton>(inspector, "pushButton")));
    QVERIFY(buttons.contains(child<QPushButton>(inspector, "btn_exportFMRITS")));
    QVERIFY(buttons.contains(inspectButton(inspector, "global_efficiency")));
    QVERIFY(inspectButton(inspector, "degree")->isEnabled());
    // Seven measures with a compute and an inspect button each.
    QCOMPARE(inTable, 7 + 7);
    // A pressed export button would wait for an answer in a modal dialog: close it.
    QStringList dialogs;
    // A modal dialog runs its own event loop inside the key press, so the test could not go on to
    // close it. The timer still fires in that loop and rejects the dialog, and its title is kept
    // for the message.
    QTimer dismiss;
    connect(&dismiss, &QTimer::timeout, [&dialogs] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogs << dialog->windowTitle();
            dialog->reject();
        }
    });
    dismiss.start(10);
    // Counted after all the windows this test needs are open, so any increase comes from a Return.
    const int windows = visibleWindows();

    // Sends Return to whatever has the focus, then checks that no button was clicked, no dialog
    // came, the inspector is still open and the number of windows is unchanged.
    const auto pressReturn = [&](const QString& where) {
        // A failed check in chooseTab() or typeInto() leaves only that helper, so the failure is
        // looked up here before a key is sent from the wrong state.
        if (QTest::currentTestFailed())
            return;
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus && inspector->isAncestorOf(focus), qPrintable(where + ": the focus left the inspector"));
        const QString seen = where + QStringLiteral(" (focus on %1): Return ").arg(focus->objectName());
        QTest::keyClick(focus, Qt::Key_Return);
        // Lets anything the key press has queued run before the results are looked at.
        QCoreApplication::processEvents();
        QVERIFY2(pressed.isEmpty(), qPrintable(seen + "pressed " + pressed.join(", ")));
        QVERIFY2(dialogs.isEmpty(), qPrintable(seen + "opened " + dialogs.join(", ")));
        QVERIFY(inspector && inspector->isVisible());
        QCOMPARE(visibleWindows(), windows);
    };
    for (const char* field : {"sBox_CircPlot_NodesSize", "sBox_CircPlot_ThicknessMultiplier",
                              "dsBox_CircPlot_EdgesThickness"}) {
        chooseTab(tabs, "tab_Visualization");
        typeInto(child<QAbstractSpinBox>(inspector, field), QStringLiteral("3"));
        pressReturn(QLatin1String(field));
        // The lambda's checks return from the lambda alone, so the test has to stop itself after a
        // failure.
        if (QTest::currentTestFailed())
            return;
    }

    QTableView* table = featuresView(inspector);
    chooseTab(tabs, "tab_GraphFeatures");
    // The click lands on the cell in column 1, away from the compute and inspect buttons, so the
    // table itself takes the focus and no button is pressed by the click.
    const QModelIndex name = table->model()->index(measureRow(inspector, "strength"), 1);
    dialog_support::realClick(table->viewport(), table->visualRect(name).center());
    QVERIFY(table->hasFocus());
    pressReturn(QStringLiteral("the measures table"));
    if (QTest::currentTestFailed())
        return;

    // A click on a tab moves the focus from the field into the page shown.
    for (const char* page :
         {"tab_Visualization", "tab_GraphFeatures", "tab_Nodes", "tab_Filter", "tab", "tab_Metadata"}) {
        // Each round starts in an option field with a freshly typed value, so the focus always
        // moves to the page from the same place.
        chooseTab(tabs, "tab_Visualization");
        typeInto(child<QAbstractSpinBox>(inspector, "sBox_CircPlot_NodesSize"), QStringLiteral("12"));
        chooseTab(tabs, page);
        pressReturn(QStringLiteral("the page ") + QLatin1String(page));
        if (QTest::currentTestFailed())
            return;
    }
}

void InspectorTest::grabsOfEveryPageAfterComputingEveryMeasure()
{
    std::unique_ptr<Subject> sample = SampleWorkspace::instance().loadSubject(1, false);
    ConnectivityObject* object = estimate(sample.get(), m_owner.get());
    object->show();
    ConnectivityObjectUI* inspector = inspectorOf(object);
    QVERIFY(QTest::qWaitForWindowExposed(inspector));
    auto* tabs = child<QTabWidget>(inspector, "tabWidget");
    // Index 1 is the Graph Analysis page; it must be in front for the clicks on the compute
    // buttons to land.
    tabs->setCurrentIndex(1);
    for (const char* key : {"clustering_coeff", "local_efficiency", "global_efficiency", "degree",
                            "eigenvector_centrality", "strength", "nodal_ge"})
        click(computeButton(inspector, key));
    // Column 4 of a measure's row holds its value. Without a protocol the result has a single
    // matrix, so this is one number.
    const float efficiency = featuresModel(inspector)
                                 ->data(featuresModel(inspector)->index(measureRow(inspector, "global_efficiency"), 4))
                                 .toFloat();
    // An efficiency of 0 would mean that no two regions are connected, so the lower bound is
    // exclusive; 1 is the highest allowed value.
    QVERIFY(efficiency > 0.0f && efficiency <= 1.0f);

    const QString folder = grabFolder();
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        // Gives the page just chosen a moment to be laid out and painted before its picture is
        // taken.
        QTest::qWait(20);
        // The number keeps the pictures in tab order and spaces become underscores: page 1 is
        // saved as inspector_1_Graph_Analysis.png. The replacement works on a copy of the tab's
        // text, so the tab itself is unchanged.
        const QString name = QStringLiteral("%1/inspector_%2_%3.png").arg(folder).arg(page).arg(tabs->tabText(page).replace(' ', '_'));
        QVERIFY2(inspector->grab().save(name), qPrintable(name));
    }
}

PLEXARA_QTEST_MAIN(InspectorTest)
#include "test_inspector.moc"
