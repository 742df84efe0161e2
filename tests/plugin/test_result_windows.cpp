// The windows of a result come up in front of the main dialog, which stays on top of the host's
// windows while "Keep on top" is ticked (as it is at start). The plug-in is loaded with dlopen
// into this process, which plays the host with the generated sample workspace; everything is
// driven through the dialog with the defaults, as a new user would. Each test function starts the
// plug-in afresh and opens the windows it looks at.
//
// Offscreen, the test checks what the plug-in tells the window system: which window each result
// window is tied to, its window type and the dialog's hint. Run on an X display with a window
// manager (tests/run-with-window-manager does that with Xvfb and openbox, and CTest runs it so as
// test_result_windows_openbox), it also checks what the window manager made of it: the stacking
// order, that each window is fully visible when it opens, and its title bar buttons.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegion>
#include <QScreen>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

#include "dialog_support.h"
#include "inspector_support.h"
#include "plugin_session.h"
#include "qtest_main.h"
#include "window_stacking.h"

using namespace dialog_support;

namespace {

// Every wait on a real display is for what the window manager reports, never for a time; this
// bound only ends a wait that would hang, so it is set far above what a busy machine needs.
constexpr int kWindowManagerTimeout = 60000;

// Charts enough to fill the centred diagonal and go on along others, both offscreen (on a screen
// smaller than a chart) and on a 1600 x 1000 display.
constexpr int kManyCharts = 10;

constexpr int kHalfStep = window_stacking::kCascadeStep / 2;

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// ---- What the X window manager reports (read with xprop, from x11-utils) ----

// What an x11-utils program prints; empty if it could not tell.
QString x11Tool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(kWindowManagerTimeout)) {
        qWarning("%s %s did not finish", qPrintable(program), qPrintable(arguments.join(QLatin1Char(' '))));
        process.kill();
        process.waitForFinished();
    }
    return QString::fromLatin1(process.readAllStandardOutput());
}

QString xprop(const QStringList& arguments) { return x11Tool(QStringLiteral("xprop"), arguments); }

// The window ids after the '#' of an xprop line.
QList<WId> windowIds(const QString& line)
{
    QList<WId> ids;
    const int hash = line.indexOf(QLatin1Char('#'));
    if (hash < 0)
        return ids;
    for (const QString& id : line.mid(hash + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids << id.trimmed().toULong(nullptr, 16);
    return ids;
}

// The managed windows, bottom to top.
QList<WId> stackingOrder() { return windowIds(xprop({"-root", "-notype", "_NET_CLIENT_LIST_STACKING"})); }

// The window that has the focus as the window manager reports it; 0 for none.
WId activeWindowId()
{
    const QList<WId> ids = windowIds(xprop({"-root", "-notype", "_NET_ACTIVE_WINDOW"}));
    return ids.size() == 1 ? ids.front() : 0;
}

// Where the X server has the window's inside, in root coordinates; empty if it could not tell.
QRect serverGeometry(const QWidget* window)
{
    const QString info = x11Tool(QStringLiteral("xwininfo"), {"-id", QString::number(window->winId())});
    const auto value = [&info](const char* label) {
        const QRegularExpression field(QLatin1String(label) + QLatin1String(":\\s*(-?\\d+)"));
        const QRegularExpressionMatch match = field.match(info);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    const int width = value("Width"), height = value("Height");
    if (width < 0 || height < 0)
        return QRect();
    return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), width, height);
}

QString propertyOf(const QWidget* window, const char* property)
{
    return xprop({"-id", QString::number(window->winId()), "-notype", QString::fromLatin1(property)});
}

QWidget* visibleWindowWithId(WId id)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->internalWinId() == id)
            return window;
    return nullptr;
}

bool stackedAbove(const QWidget* upper, const QWidget* lower)
{
    const QList<WId> order = stackingOrder();
    const int up = order.indexOf(upper->winId()), low = order.indexOf(lower->winId());
    return up >= 0 && low >= 0 && up > low;
}

// The window's frame (left, right, top, bottom) as the window manager announces it; empty until
// the window manager has framed the window. Read from the server each time: Qt reads it once
// and may keep a value read before the window manager set it.
QVector<int> frameExtents(const QWidget* window)
{
    const QString line = propertyOf(window, "_NET_FRAME_EXTENTS");
    const int equals = line.indexOf(QLatin1Char('='));
    QVector<int> extents;
    if (equals < 0)
        return extents;
    for (const QString& value : line.mid(equals + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        extents << value.trimmed().toInt();
    return extents.size() == 4 ? extents : QVector<int>();
}

// The window with its frame: on a real display from the window manager's frame extents.
QRect frameOf(const QWidget* window)
{
    if (!onX11())
        return window->frameGeometry();
    const QVector<int> extents = frameExtents(window);
    if (extents.isEmpty())
        return window->geometry();
    return window->geometry().adjusted(-extents[0], -extents[2], extents[1], extents[3]);
}

// No window stacked above `window` covers any part of its frame, and the frame is on the screen.
bool fullyVisible(const QWidget* window)
{
    const QRect frame = frameOf(window);
    if (!window->screen()->geometry().contains(frame))
        return false;
    const QList<WId> order = stackingOrder();
    const int at = order.indexOf(window->winId());
    if (at < 0)
        return false;
    for (int i = at + 1; i < order.size(); ++i)
        if (const QWidget* above = visibleWindowWithId(order[i]))
            if (frameOf(above).intersects(frame))
                return false;
    return true;
}

// For failure messages: where the window is and how the window manager stacks it.
QString describe(const QWidget* window)
{
    const QRect frame = frameOf(window), inside = window->geometry(), server = serverGeometry(window);
    QStringList order;
    for (WId id : stackingOrder())
        order << QString::number(id, 16);
    return QStringLiteral("%1 (%2): frame %3,%4 %5x%6, inside %7,%8 %9x%10 (on the server %11,%12 %13x%14); "
                          "stacking %15")
        .arg(window->objectName(), QString::number(window->winId(), 16))
        .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
        .arg(inside.x()).arg(inside.y()).arg(inside.width()).arg(inside.height())
        .arg(server.x()).arg(server.y()).arg(server.width()).arg(server.height())
        .arg(order.join(QLatin1Char(' ')));
}

// The windows seen in the window manager's stacking order since the test function began: each
// stays there while it is shown, so it need not be looked up again.
QSet<WId> takenOn;

// The window manager has framed the window and stacked it, and Qt has heard where it put it.
bool managed(const QWidget* window)
{
    if (frameExtents(window).isEmpty() || !stackingOrder().contains(window->winId()))
        return false;
    takenOn << window->winId();
    return serverGeometry(window) == window->geometry();
}

// Every window the program shows has been taken on by the window manager, which gives a new
// window the focus as it does so: once all are in its stacking order, no focus change of that
// kind is to come.
bool everyWindowTakenOn()
{
    QList<WId> shown;
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && (window->windowType() == Qt::Dialog || window->windowType() == Qt::Window)
            && !takenOn.contains(window->winId()))
            shown << window->winId();
    if (shown.isEmpty())
        return true;
    const QList<WId> order = stackingOrder();
    for (WId id : shown) {
        if (!order.contains(id))
            return false;
        takenOn << id;
    }
    return true;
}

// Waits until Qt and the window manager both have `window` as the active window, with every
// window of the program taken on. The focus is asked for again while Qt has it elsewhere: a
// request the window manager handled before giving a new window the focus is spent.
bool settleFocusOn(QWidget* window)
{
    if (!QTest::qWaitFor(everyWindowTakenOn, kWindowManagerTimeout))
        return false;
    window->activateWindow();
    return QTest::qWaitFor(
        [window] {
            if (window->isActiveWindow())
                return activeWindowId() == window->winId();
            window->activateWindow();
            return false;
        },
        kWindowManagerTimeout);
}

// A person's click in a window: the window system gives the window the focus first, then the
// press, the event loop, the release. On a real display the focus is settled on the window
// before the press, since a synthetic press does not move it. A focus change from the window
// manager between press and release cancels a button's press; only then is the click made
// again. A press cancelled while the focus stayed where it was is a click the program lost,
// and fails the test.
void clickInWindow(QWidget* widget, QPoint at = QPoint())
{
    QVERIFY(widget);
    if (!onX11()) {
        realClick(widget, at);
        return;
    }
    auto* button = qobject_cast<QAbstractButton*>(widget);
    for (int attempt = 0; attempt < 5; ++attempt) {
        QVERIFY2(settleFocusOn(widget->window()), qPrintable(widget->window()->objectName() + " never got the focus"));
        bool focusMoved = false;
        const QMetaObject::Connection watch = QObject::connect(
            qApp, &QGuiApplication::focusWindowChanged, [&focusMoved] { focusMoved = true; });
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
        const bool pressHeld = !button || button->isDown();
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
        QObject::disconnect(watch);
        if (pressHeld)
            return;
        QVERIFY2(focusMoved, qPrintable(widget->objectName() + ": the press was lost while the focus stayed"));
    }
    QFAIL(qPrintable(widget->objectName() + ": every press was cancelled by a focus change"));
}

// Whether no two of `windows` stand on one spot: the corners of their frames lie at least half a
// cascade step apart, and so do the corners of their insides.
bool eachOnASpotOfItsOwn(const QList<QWidget*>& windows)
{
    const auto apart = [](const QPoint& a, const QPoint& b) {
        return std::max(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())) >= kHalfStep;
    };
    for (int i = 0; i < windows.size(); ++i)
        for (int j = i + 1; j < windows.size(); ++j)
            if (!apart(frameOf(windows[i]).topLeft(), frameOf(windows[j]).topLeft())
                || !apart(windows[i]->geometry().topLeft(), windows[j]->geometry().topLeft())) {
                qWarning("%s and %s", qPrintable(describe(windows[i])), qPrintable(describe(windows[j])));
                return false;
            }
    return true;
}

}  // namespace

class ResultWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void computeOpensTheInspectorInFrontOfTheDialog();
    void everyWindowOfTheResultComesUpInFront();
    void keepOnTopKeepsTheResultWindowsInFront();
    void aSecondInspectorOpensClearOfTheFirst();
    void askingForAnOpenInspectorBringsItToTheFront();
    void everyKindOfWindowOpensOnASpotOfItsOwn();
    void manyChartsKeepTheirTitleBarsInView();

private:
    template <typename T>
    T* find(const char* name) const
    {
        return requiredChild<T>(dialog, name);
    }
    QWidget* computeAndWaitForInspector(int subject);
    // Clicks the buttons one after another, each once the window the last one opened is up.
    void openWindowsFrom(const QList<QAbstractButton*>& buttons);
    // Opens the inspector of subject 1 and from it the matrix browser, the circular plot and a
    // chart, checking that each comes up in front.
    void openEveryWindowOfTheResult();
    // Checks that `window` just came up in front of the dialog.
    void verifyInFront(QWidget* window);
    // Checks that `window`, opened from `inspector`, came up in front of the dialog, and that the
    // inspector can still be brought in front of it.
    void verifyOpenedInFront(QWidget* window, QWidget* inspector);
    // Clicks the inspector's `button` and checks that its window `name` came up in front.
    template <typename Window>
    QWidget* openInFront(QWidget* inspector, const char* button, const char* name)
    {
        clickInWindow(inspector->findChild<QPushButton*>(QLatin1String(button)));
        if (QTest::currentTestFailed())
            return nullptr;
        QWidget* window = inspector->findChild<Window*>(QLatin1String(name));
        verifyOpenedInFront(window, inspector);
        return window;
    }
    void verifyAllResultWindowsInFront();
    QList<QWidget*> resultWindows() const;

    plugin_session::SampleSession session;
    QPointer<QWidget> dialog;
    QList<QPointer<QWidget>> inspectors;
};

void ResultWindowsTest::initTestCase()
{
    QString error;
    QVERIFY2(session.prepare(&error), qPrintable(error));
    QVERIFY(session.truth().subjects.size() >= 2);
    // The pointer rests in a corner where no window opens, so that no tool tip or hover effect
    // depends on where the windows happen to come up.
    if (onX11())
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().topLeft());
}

void ResultWindowsTest::init()
{
    inspectors.clear();
    QString error;
    dialog = session.start(&error);
    QVERIFY2(dialog, qPrintable(error));
    QVERIFY(QTest::qWaitForWindowExposed(dialog, kWindowManagerTimeout));
    QVERIFY(find<QCheckBox>("cbox_KeepOnTop")->isChecked());
    QVERIFY(find<QCheckBox>("chkBox_ShowResults")->isChecked());
    if (onX11()) {
        QTRY_VERIFY2_WITH_TIMEOUT(managed(dialog), qPrintable(describe(dialog)), kWindowManagerTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(propertyOf(dialog, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"),
                                 kWindowManagerTimeout);
    }
    for (int row = 0; row < 2; ++row)
        QCOMPARE(session.addSubject(session.truth().subjects[row]), row);
}

void ResultWindowsTest::cleanup()
{
    takenOn.clear();
    session.stop();
}

// Chooses the subject's profile, picks its first five non-empty regions as seeds and presses
// Compute with every other setting as it is; returns the inspector that opened.
QWidget* ResultWindowsTest::computeAndWaitForInspector(int subject)
{
    const QList<QWidget*> before = resultWindows();
    auto* profiles = find<QComboBox>("cBox_connectivityProfile");
    find<QTabWidget>("tabWidget")->setCurrentWidget(find<QWidget>("tab_Connectivity"));
    profiles->setCurrentIndex(profiles->findData(subject));
    if (!pickSeeds(dialog, plugin_session::nonEmptyVois(session.truth().subjects[subject], 5)))
        return nullptr;
    QPushButton* compute = find<QPushButton>("btn_Compute");
    if (!compute->isEnabled())
        return nullptr;
    clickInWindow(compute);
    if (QTest::currentTestFailed())
        return nullptr;

    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("ConnectivityObjectUI") && window->isVisible()
            && !before.contains(window)) {
            inspectors << window;
            return window;
        }
    return nullptr;
}

// The visible windows other than the main dialog; tool tips and pop-ups are left out (on a real
// display the pointer may rest over a widget with a tool tip while windows open under it).
QList<QWidget*> ResultWindowsTest::resultWindows() const
{
    QList<QWidget*> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != dialog && window->isVisible()
            && (window->windowType() == Qt::Dialog || window->windowType() == Qt::Window))
            windows << window;
    return windows;
}

void ResultWindowsTest::verifyInFront(QWidget* window)
{
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window, kWindowManagerTimeout));
    QVERIFY2(keptInFrontOf(window, dialog), qPrintable(window->objectName() + " is not tied to the main dialog"));
    QCOMPARE(window->windowHandle()->type(), Qt::Dialog);
    if (!onX11())
        return;
    QTRY_VERIFY2_WITH_TIMEOUT(managed(window), qPrintable(describe(window)), kWindowManagerTimeout);
    QTRY_VERIFY2_WITH_TIMEOUT(stackedAbove(window, dialog),
                              qPrintable(window->objectName() + " is behind the main dialog"), kWindowManagerTimeout);
    QTRY_VERIFY2_WITH_TIMEOUT(fullyVisible(window), qPrintable(window->objectName() + " is not fully visible"),
                              kWindowManagerTimeout);
}

void ResultWindowsTest::verifyOpenedInFront(QWidget* openedFromIt, QWidget* inspector)
{
    verifyInFront(openedFromIt);
    if (QTest::currentTestFailed())
        return;
    inspector->raise();
    inspector->activateWindow();
    if (onX11())
        QTRY_VERIFY2_WITH_TIMEOUT(stackedAbove(inspector, openedFromIt),
                                  qPrintable("the inspector stays behind " + openedFromIt->objectName()),
                                  kWindowManagerTimeout);
    // Tied to the main dialog beside the inspector, not to the inspector, which a window tied to
    // it would cover for good.
    QVERIFY2(openedFromIt->windowHandle()->transientParent() == dialog->windowHandle(),
             qPrintable(openedFromIt->objectName() + " is not tied to the main dialog beside the inspector"));
}

void ResultWindowsTest::verifyAllResultWindowsInFront()
{
    for (QWidget* window : resultWindows()) {
        QVERIFY2(keptInFrontOf(window, dialog), qPrintable(window->objectName() + " is not tied to the main dialog"));
        if (onX11())
            QTRY_VERIFY2_WITH_TIMEOUT(stackedAbove(window, dialog),
                                      qPrintable(window->objectName() + " is behind the main dialog"),
                                      kWindowManagerTimeout);
    }
}

void ResultWindowsTest::computeOpensTheInspectorInFrontOfTheDialog()
{
    QWidget* inspector = computeAndWaitForInspector(0);
    QVERIFY(inspector);
    QVERIFY(inspector->parent() == nullptr);
    QVERIFY(inspector->testAttribute(Qt::WA_DeleteOnClose));
    verifyInFront(inspector);
    if (QTest::currentTestFailed())
        return;
}

void ResultWindowsTest::everyWindowOfTheResultComesUpInFront()
{
    openEveryWindowOfTheResult();
}

void ResultWindowsTest::openEveryWindowOfTheResult()
{
    QWidget* inspector = computeAndWaitForInspector(0);
    QVERIFY(inspector);

    QWidget* browser = openInFront<QDialog>(inspector, "btn_PlotConnMtx", "ViewMatrix");
    if (QTest::currentTestFailed())
        return;
    QWidget* circular = openInFront<QMainWindow>(inspector, "btn_CircularPlotConnMtx", "CircularPlotWindow");
    if (QTest::currentTestFailed())
        return;

    QPushButton* compute = inspector_support::computeButton(inspector, QStringLiteral("strength"));
    QPushButton* inspect = inspector_support::inspectButton(inspector, QStringLiteral("strength"));
    QVERIFY(compute && inspect);
    clickInWindow(compute);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(inspect->isEnabled());
    const QList<QWidget*> before = resultWindows();
    clickInWindow(inspect);
    if (QTest::currentTestFailed())
        return;
    QWidget* chart = nullptr;
    for (QWidget* window : resultWindows())
        if (!before.contains(window) && window->objectName() == QLatin1String("LinePlot"))
            chart = window;
    QVERIFY(chart);
    verifyOpenedInFront(chart, inspector);
    if (QTest::currentTestFailed())
        return;

    if (onX11())
        for (const QWidget* window : {circular, chart}) {
            const QString actions = propertyOf(window, "_NET_WM_ALLOWED_ACTIONS");
            for (const char* action : {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                                       "_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_RESIZE"})
                QVERIFY2(actions.contains(QLatin1String(action)), qPrintable(window->objectName() + " " + actions));
        }

    // Asked for again while open, the browser comes back in front of the inspector and the chart.
    clickInWindow(inspector->findChild<QPushButton*>(QStringLiteral("btn_PlotConnMtx")));
    if (QTest::currentTestFailed())
        return;
    if (onX11()) {
        QTRY_VERIFY_WITH_TIMEOUT(stackedAbove(browser, chart), kWindowManagerTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(stackedAbove(browser, inspector), kWindowManagerTimeout);
    }
}

void ResultWindowsTest::keepOnTopKeepsTheResultWindowsInFront()
{
    QCheckBox* keepOnTop = find<QCheckBox>("cbox_KeepOnTop");
    const QWindow* handle = dialog->windowHandle();
    const WId native = dialog->winId();
    openEveryWindowOfTheResult();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(resultWindows().size() >= 4);

    for (bool onTop : {false, true}) {
        clickInWindow(keepOnTop);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(keepOnTop->isChecked(), onTop);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        QCOMPARE(dialog->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        // The same native window: the ties of the result windows to it still hold.
        QCOMPARE(dialog->windowHandle(), handle);
        QCOMPARE(dialog->winId(), native);
        if (onX11())
            QTRY_COMPARE_WITH_TIMEOUT(propertyOf(dialog, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"), onTop,
                                      kWindowManagerTimeout);
        verifyAllResultWindowsInFront();
    }
}

void ResultWindowsTest::aSecondInspectorOpensClearOfTheFirst()
{
    QWidget* first = computeAndWaitForInspector(0);
    QVERIFY(first);
    QWidget* second = computeAndWaitForInspector(1);
    QVERIFY(second);
    QVERIFY(second != first);
    verifyInFront(second);
    if (QTest::currentTestFailed())
        return;

    // The first one's title bar stays in view beside or above the second: the strip of its frame
    // above its contents, as high as the window system made it.
    const QRect firstFrame = frameOf(first), secondFrame = frameOf(second);
    const QRect titleBar(firstFrame.topLeft(), QPoint(firstFrame.right(), first->geometry().top() - 1));
    QVERIFY2(!titleBar.isEmpty(), qPrintable(describe(first) + " has no title bar"));
    QVERIFY2(!(QRegion(titleBar) - QRegion(secondFrame)).isEmpty(),
             qPrintable(QStringLiteral("first at %1,%2, second at %3,%4")
                            .arg(firstFrame.x()).arg(firstFrame.y())
                            .arg(secondFrame.x()).arg(secondFrame.y())));
    QVERIFY(second->screen()->availableGeometry().contains(secondFrame.topLeft()));
}

void ResultWindowsTest::askingForAnOpenInspectorBringsItToTheFront()
{
    QVERIFY(computeAndWaitForInspector(0));
    QVERIFY(computeAndWaitForInspector(1));
    auto* results = find<QListWidget>("list_ConnObjs");
    find<QTabWidget>("tabWidget")->setCurrentWidget(find<QWidget>("tab_Graphs"));
    QCOMPARE(results->count(), 2);

    const QPoint centre = results->visualItemRect(results->item(0)).center();
    clickInWindow(results->viewport(), centre);
    if (QTest::currentTestFailed())
        return;
    QTest::mouseDClick(results->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(results->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QCoreApplication::processEvents();

    int open = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        open += window->objectName() == QLatin1String("ConnectivityObjectUI") && window->isVisible();
    QCOMPARE(open, 2);  // one inspector per result
    if (onX11())
        QTRY_VERIFY_WITH_TIMEOUT(stackedAbove(inspectors[0], inspectors[1]), kWindowManagerTimeout);
    else
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), inspectors[0].data(), kWindowManagerTimeout);
}

void ResultWindowsTest::openWindowsFrom(const QList<QAbstractButton*>& buttons)
{
    for (QAbstractButton* button : buttons) {
        QVERIFY(button && button->isEnabled());
        const QList<QWidget*> before = resultWindows();
        clickInWindow(button);
        if (QTest::currentTestFailed())
            return;
        QList<QWidget*> opened = resultWindows();
        for (QWidget* window : before)
            opened.removeOne(window);
        QCOMPARE(opened.size(), 1);
        QVERIFY(QTest::qWaitForWindowExposed(opened.front(), kWindowManagerTimeout));
        if (onX11())
            QTRY_VERIFY2_WITH_TIMEOUT(managed(opened.front()), qPrintable(describe(opened.front())),
                                      kWindowManagerTimeout);
    }
}

// Two results, each with its inspector, circular plot and charts (the global efficiency chart
// among them, twice), and a matrix browser: every window comes up on a spot of its own.
void ResultWindowsTest::everyKindOfWindowOpensOnASpotOfItsOwn()
{
    using inspector_support::computeButton;
    using inspector_support::inspectButton;
    QCheckBox* useProtocol = find<QCheckBox>("cbox_UseProtocol");
    for (int subject : {0, 1}) {
        // The first result per block, so that it charts global efficiency; the second whole-run.
        if (useProtocol->isChecked() != (subject == 0))
            clickInWindow(useProtocol);
        QCOMPARE(useProtocol->isChecked(), subject == 0);
        QWidget* inspector = computeAndWaitForInspector(subject);
        QVERIFY(inspector);
        auto* tabs = inspector->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        const QStringList charted = subject == 0 ? QStringList{"global_efficiency", "strength", "global_efficiency"}
                                                 : QStringList{"strength", "degree"};
        openWindowsFrom({inspector->findChild<QPushButton*>(QStringLiteral("btn_CircularPlotConnMtx"))});
        tabs->setCurrentIndex(1);
        QList<QAbstractButton*> inspect;
        for (const QString& key : charted) {
            clickInWindow(computeButton(inspector, key));
            inspect << inspectButton(inspector, key);
        }
        openWindowsFrom(inspect);
        tabs->setCurrentIndex(0);
        if (QTest::currentTestFailed())
            return;
    }
    openWindowsFrom({inspectors[1]->findChild<QPushButton*>(QStringLiteral("btn_PlotConnMtx"))});
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(resultWindows().size(), 2 + 2 + 3 + 2 + 1);
    QVERIFY(eachOnASpotOfItsOwn(resultWindows()));
}

// Many charts of one result, more than one diagonal holds: each comes up on a spot of its own,
// and on a real display every chart keeps a piece of its title bar in view (the screen is saved
// as result_windows_many_charts.png to look at).
void ResultWindowsTest::manyChartsKeepTheirTitleBarsInView()
{
    QWidget* inspector = computeAndWaitForInspector(0);
    QVERIFY(inspector);
    inspector->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(1);
    const QStringList keys{"clustering_coeff", "local_efficiency", "degree", "eigenvector_centrality", "strength",
                           "nodal_ge"};
    for (const QString& key : keys)
        clickInWindow(inspector_support::computeButton(inspector, key));
    QList<QAbstractButton*> inspect;
    for (int chart = 0; chart < kManyCharts; ++chart)
        inspect << inspector_support::inspectButton(inspector, keys[chart % keys.size()]);
    openWindowsFrom(inspect);
    if (QTest::currentTestFailed())
        return;
    QList<QWidget*> charts = resultWindows();
    charts.removeOne(inspector);
    QCOMPARE(charts.size(), kManyCharts);
    QVERIFY(eachOnASpotOfItsOwn(resultWindows()));
    if (!onX11())
        return;

    const QString shot = QDir::current().filePath(QStringLiteral("result_windows_many_charts.png"));
    QVERIFY2(QGuiApplication::primaryScreen()->grabWindow(0).save(shot), qPrintable(shot));
    const QList<WId> order = stackingOrder();
    for (const QWidget* chart : charts) {
        const QRect frame = frameOf(chart);
        QRegion titleBar(QRect(frame.topLeft(), QPoint(frame.right(), chart->geometry().top() - 1)));
        QVERIFY2(!titleBar.isEmpty(), qPrintable(describe(chart) + " has no title bar"));
        for (int above = order.indexOf(chart->winId()) + 1; above < order.size(); ++above)
            if (const QWidget* other = visibleWindowWithId(order[above]))
                titleBar -= frameOf(other);
        int inView = 0;
        for (const QRect& piece : titleBar)
            inView += piece.width() * piece.height();
        QVERIFY2(inView >= kHalfStep * kHalfStep, qPrintable(describe(chart) + ": its title bar is covered"));
    }
}

PLEXARA_QTEST_MAIN(ResultWindowsTest)
#include "test_result_windows.moc"
