#include "window_stacking.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace window_stacking {
namespace {

QWindow* nativeWindowOf(QWidget* widget)
{
    QWidget* top = widget->window();
    top->winId();
    return top->windowHandle();
}

// How far the nearest taken corner lies from `spot`, the larger of its two distances along the
// axes; a spot with nothing taken is as far as can be.
int clearance(const QPoint& spot, const QList<QPoint>& taken)
{
    int nearest = std::numeric_limits<int>::max();
    for (const QPoint& corner : taken)
        nearest = std::min(nearest, std::max(std::abs(corner.x() - spot.x()), std::abs(corner.y() - spot.y())));
    return nearest;
}

bool isFree(const QPoint& spot, const QList<QPoint>& taken) { return clearance(spot, taken) >= kCascadeStep / 2; }

// The spots from `start` one cascade step at a time while a window of `size` stays inside.
QList<QPoint> cascadeFrom(const QPoint& start, const QRect& available, const QSize& size)
{
    QList<QPoint> spots;
    for (QPoint spot = start; available.contains(QRect(spot, size)); spot += QPoint(kCascadeStep, kCascadeStep))
        spots << spot;
    return spots;
}

// The cascades from `first`, then from one `step` further at a time while the window still fits
// where the cascade starts.
QList<QPoint> diagonalsFrom(const QPoint& first, const QPoint& step, const QRect& available, const QSize& size)
{
    QList<QPoint> spots;
    for (QPoint start = first;; start += step) {
        const QList<QPoint> diagonal = cascadeFrom(start, available, size);
        if (diagonal.isEmpty())
            return spots;
        spots += diagonal;
    }
}

}  // namespace

Qt::WindowFlags ownedWindowFlags()
{
    return Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
}

void keepInFrontOf(QWidget* window, QWidget* owner)
{
    if (!window || !owner)
        return;
    nativeWindowOf(window)->setTransientParent(nativeWindowOf(owner));
}

void keepBeside(QWidget* window, QWidget* sibling)
{
    if (!window || !sibling)
        return;
    QWindow* owner = nativeWindowOf(sibling)->transientParent();
    if (owner)
        nativeWindowOf(window)->setTransientParent(owner);
}

void bringToFront(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void setStaysOnTop(QWidget* window, bool onTop)
{
    const Qt::WindowFlags flags = window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, onTop);
    window->overrideWindowFlags(flags);
    if (QWindow* native = window->windowHandle())
        native->setFlags(flags);
}

QPoint cascadePosition(const QRect& available, const QSize& size, const QList<QPoint>& taken)
{
    const QSize room = (available.size() - QSize(3 * kCascadeStep, 3 * kCascadeStep)).expandedTo(QSize(0, 0));
    const QSize counted = size.boundedTo(room);
    const QPoint centred(available.left() + (available.width() - counted.width()) / 2,
                         available.top() + (available.height() - counted.height()) / 2);
    // A step below the corner: window managers ignore a request for the screen's origin, and a
    // title bar above the spot stays inside the area.
    const QPoint corner = available.topLeft() + QPoint(0, kCascadeStep);
    const QList<QPoint> spots = cascadeFrom(centred, available, counted)
                                + diagonalsFrom(corner, QPoint(0, kCascadeStep), available, counted)
                                + diagonalsFrom(corner + QPoint(kCascadeStep, 0), QPoint(kCascadeStep, 0), available,
                                                counted);
    for (const QPoint& spot : spots)
        if (isFree(spot, taken))
            return spot;
    // Crowded: the spot farthest from every open window, so that a new window is never put
    // exactly on another while some room is left.
    QPoint best = centred;
    int widest = clearance(centred, taken);
    for (const QPoint& spot : spots) {
        const int room = clearance(spot, taken);
        if (room > widest) {
            best = spot;
            widest = room;
        }
    }
    return best;
}

void placeClearOf(QWidget* window, const QList<QWidget*>& others, const QWidget* reference)
{
    const QWindow* referenceWindow = reference ? reference->window()->windowHandle() : nullptr;
    const QScreen* screen = referenceWindow ? referenceWindow->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Before a window is first shown its frame is not known: depending on the window system the
    // spot it is moved to becomes the corner of its inside or of its frame. Both corners of every
    // open window count as taken, so that a spot is never given twice either way.
    QList<QPoint> taken;
    for (const QWidget* other : others)
        if (other && other != window && other->isVisible())
            taken << other->geometry().topLeft() << other->frameGeometry().topLeft();
    window->move(cascadePosition(screen->availableGeometry(), window->frameGeometry().size(), taken));
}

}  // namespace window_stacking
