// Window stacking helpers: where a new window is cascaded, the transient tie that keeps a window
// in front of its owner, and the stay-on-top switch that must keep the native window.
#include <QDialog>
#include <QMainWindow>
#include <QWindow>
#include <QtTest>

#include "dialog_support.h"
#include "window_stacking.h"

using window_stacking::cascadePosition;

class WindowStackingTest : public QObject {
    Q_OBJECT

private slots:
    void cascadePositions_data();
    void cascadePositions();
    void keptInFrontWithoutAQtParent();
    void ownedWindowsFollowTheirParent();
    void stayOnTopChangesInPlace();
    void newWindowsStepAsideOnlyForVisibleOnes();
};

void WindowStackingTest::cascadePositions_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QPoint>>("taken");
    QTest::addColumn<QPoint>("expected");

    const QRect wide(0, 0, 1600, 1000);
    const QSize window(600, 400);
    QTest::newRow("first window: centred") << wide << window << QList<QPoint>{} << QPoint(500, 300);
    QTest::newRow("one open: a step down and right")
        << wide << window << QList<QPoint>{{500, 300}} << QPoint(540, 340);
    QTest::newRow("two open") << wide << window << QList<QPoint>{{500, 300}, {540, 340}} << QPoint(580, 380);
    QTest::newRow("the first one closed: its spot again")
        << wide << window << QList<QPoint>{{540, 340}} << QPoint(500, 300);
    QTest::newRow("moved a little: still in the way")
        << wide << window << QList<QPoint>{{519, 281}} << QPoint(540, 340);
    QTest::newRow("moved half a step: out of the way")
        << wide << window << QList<QPoint>{{520, 300}} << QPoint(500, 300);

    // 800 x 600: from (100, 100) three spots fit, then the cascade starts at the corner.
    const QRect small(0, 0, 800, 600);
    QTest::newRow("cascade full: from the corner")
        << small << window << QList<QPoint>{{100, 100}, {140, 140}, {180, 180}} << QPoint(0, 0);
    QTest::newRow("last spot touching the edges")
        << small << window
        << QList<QPoint>{{100, 100}, {140, 140}, {180, 180}, {0, 0}, {40, 40}, {80, 80}, {120, 120}, {160, 160}}
        << QPoint(200, 200);
    QList<QPoint> everySpot{{100, 100}, {140, 140}, {180, 180}};
    for (int corner = 0; corner <= 200; corner += 40)
        everySpot << QPoint(corner, corner);
    QTest::newRow("every spot taken: centred") << small << window << everySpot << QPoint(100, 100);
    // Six windows, each drawn 2 pixels below and right of where it was put: every spot lies within
    // half a step of one of them; 120, 120 keeps 18 pixels from all, the others 2.
    const QList<QPoint> shifted{{102, 102}, {142, 142}, {182, 182}, {2, 2}, {42, 42}, {82, 82}};
    QTest::newRow("every spot crowded: the least crowded")
        << small << window << shifted << QPoint(120, 120);

    // Taller than the area less three steps: counted as 641 x 480, so it can still cascade.
    QTest::newRow("window taller than the screen") << small << QSize(641, 640) << QList<QPoint>{} << QPoint(79, 60);
    QTest::newRow("window taller than the screen, one open")
        << small << QSize(641, 640) << QList<QPoint>{{79, 60}} << QPoint(119, 100);

    QTest::newRow("second screen with a panel on top")
        << QRect(1600, 24, 1280, 976) << window << QList<QPoint>{} << QPoint(1940, 312);
}

void WindowStackingTest::cascadePositions()
{
    QFETCH(QRect, available);
    QFETCH(QSize, size);
    QFETCH(QList<QPoint>, taken);
    QFETCH(QPoint, expected);
    QCOMPARE(cascadePosition(available, size, taken), expected);
}

void WindowStackingTest::keptInFrontWithoutAQtParent()
{
    QWidget owner;
    auto* window = new QDialog;
    window->setAttribute(Qt::WA_DeleteOnClose);
    QVERIFY(!dialog_support::keptInFrontOf(window, &owner));

    window_stacking::keepInFrontOf(window, &owner);
    QVERIFY(window->parent() == nullptr);
    QVERIFY(window->windowHandle() && owner.windowHandle());
    QCOMPARE(window->windowHandle()->transientParent(), owner.windowHandle());
    QVERIFY(dialog_support::keptInFrontOf(window, &owner));

    // A child widget stands for its window.
    auto* inside = new QWidget(&owner);
    QDialog other;
    window_stacking::keepInFrontOf(&other, inside);
    QCOMPARE(other.windowHandle()->transientParent(), owner.windowHandle());

    window_stacking::keepInFrontOf(nullptr, &owner);
    window_stacking::keepInFrontOf(window, nullptr);
    QCOMPARE(window->windowHandle()->transientParent(), owner.windowHandle());

    // Closing the window deletes it; the owner is untouched.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QPointer<QDialog> watched(window);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(watched.isNull());
}

// A window opened from an inspector, with it as Qt parent and the owned flags: dialog type (which
// the window system keeps in front of the window it is tied to), the buttons of an ordinary
// window, and tied beside the inspector to the inspector's owner.
void WindowStackingTest::ownedWindowsFollowTheirParent()
{
    QWidget mainDialog;
    QDialog inspector;
    window_stacking::keepInFrontOf(&inspector, &mainDialog);
    QMainWindow chart(&inspector, window_stacking::ownedWindowFlags());
    window_stacking::keepBeside(&chart, &inspector);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));

    QVERIFY(chart.isWindow());
    QCOMPARE(chart.parentWidget(), &inspector);
    QCOMPARE(chart.windowHandle()->type(), Qt::Dialog);
    QCOMPARE(chart.windowHandle()->transientParent(), mainDialog.windowHandle());
    QVERIFY(dialog_support::keptInFrontOf(&chart, &mainDialog));
    QVERIFY(!dialog_support::keptInFrontOf(&chart, &inspector));
    const Qt::WindowFlags flags = chart.windowHandle()->flags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!dialog_support::keptInFrontOf(&mainDialog, &chart));

    // An inspector tied to nothing leaves its windows as Qt ties them: to the inspector.
    QDialog alone;
    QMainWindow other(&alone, window_stacking::ownedWindowFlags());
    window_stacking::keepBeside(&other, &alone);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QCOMPARE(other.windowHandle()->transientParent(), alone.windowHandle());
}

void WindowStackingTest::stayOnTopChangesInPlace()
{
    QDialog mainDialog;
    mainDialog.setWindowFlags(Qt::WindowStaysOnTopHint);
    mainDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainDialog));
    QDialog result;
    window_stacking::keepInFrontOf(&result, &mainDialog);
    const WId native = mainDialog.winId();
    const QWindow* handle = mainDialog.windowHandle();

    for (bool onTop : {false, true, false, true}) {
        window_stacking::setStaysOnTop(&mainDialog, onTop);
        QCOMPARE(mainDialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        QCOMPARE(mainDialog.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        QCOMPARE(mainDialog.windowType(), Qt::Window);
        QVERIFY(mainDialog.isVisible());
        QCOMPARE(mainDialog.windowHandle(), handle);
        QCOMPARE(mainDialog.winId(), native);
        QCOMPARE(result.windowHandle()->transientParent(), handle);
    }
}

// A window in the list that is not shown takes no place: the new window goes where it would go
// if that window were not listed at all, which is not where the shown one stands.
void WindowStackingTest::newWindowsStepAsideOnlyForVisibleOnes()
{
    QDialog shown, hidden, placed, unlisted;
    for (QDialog* window : {&shown, &hidden, &placed, &unlisted})
        window->resize(300, 200);
    window_stacking::placeClearOf(&shown, {}, nullptr);
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    // Where the next window goes with the shown one open; one left there unshown.
    window_stacking::placeClearOf(&hidden, {&shown}, nullptr);
    QVERIFY(hidden.pos() != shown.pos());
    QVERIFY(!hidden.isVisible());

    window_stacking::placeClearOf(&placed, {&shown, &hidden}, nullptr);
    window_stacking::placeClearOf(&unlisted, {&shown}, nullptr);
    QCOMPARE(placed.pos(), unlisted.pos());
    QCOMPARE(placed.pos(), hidden.pos());
    QVERIFY(placed.pos() != shown.pos());
}

QTEST_MAIN(WindowStackingTest)
#include "test_window_stacking.moc"
