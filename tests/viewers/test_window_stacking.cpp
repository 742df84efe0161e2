// Window stacking helpers: where a new window is cascaded, the transient tie that keeps a window
// in front of its owner, and the stay-on-top switch that must keep the native window.
#include <QDialog>
#include <QMainWindow>
#include <QRegion>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

#include "dialog_support.h"
#include "qtest_main.h"
#include "window_stacking.h"

using window_stacking::cascadePosition;

namespace {

// On a display with a window manager (tests/run-with-window-manager), a window is exposed and
// framed when the window manager gets to it; the bound only ends a wait that would hang.
constexpr int kWindowSystemTimeout = 60000;

}  // namespace

class WindowStackingTest : public QObject {
    Q_OBJECT

private slots:
    void cascadePositions_data();
    void cascadePositions();
    void windowsOpenedOneAfterAnother_data();
    void windowsOpenedOneAfterAnother();
    void keptInFrontWithoutAQtParent();
    void ownedWindowsFollowTheirParent();
    void stayOnTopChangesInPlace();
    void newWindowsStepAsideOnlyForVisibleOnes();
    void aFrameInTheWayCountsLikeAnInside();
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

    // 800 x 600: from (100, 100) three spots fit, then the cascade starts a step below the corner.
    const QRect small(0, 0, 800, 600);
    const QList<QPoint> centredDiagonal{{100, 100}, {140, 140}, {180, 180}};
    QTest::newRow("cascade full: a step below the corner") << small << window << centredDiagonal << QPoint(0, 40);
    QTest::newRow("last spot of that diagonal, touching the bottom")
        << small << window << centredDiagonal + QList<QPoint>{{0, 40}, {40, 80}, {80, 120}, {120, 160}}
        << QPoint(160, 200);
    // The window fits with its corner anywhere in (0, 40)..(200, 200): 6 x 5 spots a step apart.
    QList<QPoint> everyStep, belowTheCornerDiagonal;
    for (int x = 0; x <= 200; x += 40)
        for (int y = 40; y <= 200; y += 40) {
            everyStep << QPoint(x, y);
            if (y - 40 >= x)
                belowTheCornerDiagonal << QPoint(x, y);
        }
    const QList<QPoint> bothDiagonals =
        centredDiagonal + QList<QPoint>{{0, 40}, {40, 80}, {80, 120}, {120, 160}, {160, 200}};
    QTest::newRow("both diagonals full: a step further down") << small << window << bothDiagonals << QPoint(0, 80);
    QTest::newRow("that one full too: the next step down")
        << small << window << bothDiagonals + QList<QPoint>{{0, 80}, {40, 120}, {80, 160}, {120, 200}}
        << QPoint(0, 120);
    QTest::newRow("left edge used up: a step to the right")
        << small << window << centredDiagonal + belowTheCornerDiagonal << QPoint(40, 40);
    QTest::newRow("every spot taken: centred") << small << window << centredDiagonal + everyStep << QPoint(100, 100);
    // Every window drawn 2 pixels below and right of where it was put, the one at 160, 40 by 12:
    // every spot lies within half a step of one of them; 160, 40 keeps 12 pixels from all, the
    // others 2.
    QList<QPoint> shifted;
    for (const QPoint& spot : centredDiagonal + everyStep)
        shifted << spot + (spot == QPoint(160, 40) ? QPoint(12, 12) : QPoint(2, 2));
    QTest::newRow("every spot crowded: the least crowded") << small << window << shifted << QPoint(160, 40);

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

void WindowStackingTest::windowsOpenedOneAfterAnother_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("fits");  // the area holds the whole window with three steps to spare

    QTest::newRow("charts") << QRect(0, 0, 1600, 1000) << QSize(1114, 632) << 20 << true;
    QTest::newRow("charts with their frames, many") << QRect(0, 0, 1600, 1000) << QSize(1116, 657) << 40 << true;
    QTest::newRow("small windows, second screen") << QRect(1600, 24, 1280, 976) << QSize(600, 400) << 60 << true;
    // Counted as 680 x 480: 4 x 3 spots a step apart below the corner and 2 from the centre.
    QTest::newRow("larger than the screen") << QRect(0, 0, 800, 600) << QSize(1114, 632) << 14 << false;
}

// Windows of one size opened one after another, none closed: each comes up clear of all the
// earlier ones by half a step, inside the area; while the diagonals down the left edge hold them,
// each leaves a piece of every earlier one's title bar (the top half step of the window) in view.
void WindowStackingTest::windowsOpenedOneAfterAnother()
{
    QFETCH(QRect, available);
    QFETCH(QSize, size);
    QFETCH(int, count);
    QFETCH(bool, fits);
    const int halfStep = window_stacking::kCascadeStep / 2;
    QList<QPoint> open;
    for (int i = 0; i < count; ++i) {
        const QPoint spot = cascadePosition(available, size, open);
        for (const QPoint& earlier : open)
            QVERIFY2(std::max(std::abs(spot.x() - earlier.x()), std::abs(spot.y() - earlier.y())) >= halfStep,
                     qPrintable(QStringLiteral("window %1 at %2,%3 next to one at %4,%5")
                                    .arg(i).arg(spot.x()).arg(spot.y()).arg(earlier.x()).arg(earlier.y())));
        const QRect onScreen = QRect(spot, size).intersected(available);
        QCOMPARE(onScreen.topLeft(), spot);
        if (fits)
            QCOMPARE(onScreen.size(), size);
        else
            QVERIFY(onScreen.width() >= 3 * window_stacking::kCascadeStep
                    && onScreen.height() >= 3 * window_stacking::kCascadeStep);
        open << spot;
    }
    if (!fits)
        return;
    for (int i = 0; i < count; ++i) {
        QRegion titleBar(QRect(open[i], QSize(size.width(), halfStep)));
        for (int later = i + 1; later < count; ++later)
            titleBar -= QRect(open[later], size);
        int inView = 0;
        for (const QRect& piece : titleBar)
            inView += piece.width() * piece.height();
        QVERIFY2(inView >= halfStep * halfStep,
                 qPrintable(QStringLiteral("the title bar of window %1 at %2,%3 is covered")
                                .arg(i).arg(open[i].x()).arg(open[i].y())));
    }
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
    QVERIFY(QTest::qWaitForWindowExposed(window, kWindowSystemTimeout));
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
    QVERIFY(QTest::qWaitForWindowExposed(&chart, kWindowSystemTimeout));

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
    QVERIFY(QTest::qWaitForWindowExposed(&other, kWindowSystemTimeout));
    QCOMPARE(other.windowHandle()->transientParent(), alone.windowHandle());
}

void WindowStackingTest::stayOnTopChangesInPlace()
{
    QDialog mainDialog;
    mainDialog.setWindowFlags(Qt::WindowStaysOnTopHint);
    mainDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainDialog, kWindowSystemTimeout));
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
    QVERIFY(QTest::qWaitForWindowExposed(&shown, kWindowSystemTimeout));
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

// Before a window is shown, it is not known whether the spot it is moved to becomes the corner of
// its frame or of its inside. An open window whose frame lies within half a step of the first
// spot, its inside just half a step away, keeps the next window off that spot.
void WindowStackingTest::aFrameInTheWayCountsLikeAnInside()
{
    QDialog open, probe, placed;
    for (QDialog* window : {&open, &probe, &placed})
        window->resize(300, 200);
    open.show();
    QVERIFY(QTest::qWaitForWindowExposed(&open, kWindowSystemTimeout));
    // On a real display the frame is known once the window manager has put one round the window.
    QTRY_VERIFY2_WITH_TIMEOUT(open.frameGeometry() != open.geometry(), "the window system draws no frame to test with",
                              kWindowSystemTimeout);
    const QPoint frame = open.geometry().topLeft() - open.frameGeometry().topLeft();
    QVERIFY2(frame.x() > 0 || frame.y() > 0, "the window system draws no frame to test with");

    window_stacking::placeClearOf(&probe, {}, nullptr);
    const QPoint first = probe.pos();
    const int offset = window_stacking::kCascadeStep / 2 - std::max(frame.x(), frame.y());
    open.move(first + QPoint(offset, offset));
    QTRY_COMPARE_WITH_TIMEOUT(open.frameGeometry().topLeft(), first + QPoint(offset, offset), kWindowSystemTimeout);
    const QPoint inside = open.geometry().topLeft() - first;
    QCOMPARE(std::max(inside.x(), inside.y()), window_stacking::kCascadeStep / 2);

    window_stacking::placeClearOf(&placed, {&open}, nullptr);
    QVERIFY(placed.pos() != first);
}

PLEXARA_QTEST_MAIN(WindowStackingTest)
#include "test_window_stacking.moc"
