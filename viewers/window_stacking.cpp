#include "window_stacking.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace window_stacking {
namespace {

QWindow* nativeWindowOf(QWidget* widget)
{
    QWidget* top = widget->window();
    top->winId();
    return top->windowHandle();
}

bool isFree(const QPoint& spot, const QList<QPoint>& taken)
{
    return std::none_of(taken.begin(), taken.end(), [&spot](const QPoint& corner) {
        return std::abs(corner.x() - spot.x()) < kCascadeStep / 2
            && std::abs(corner.y() - spot.y()) < kCascadeStep / 2;
    });
}

// The spots from `start` one cascade step at a time while a window of `size` stays inside.
QList<QPoint> cascadeFrom(const QPoint& start, const QRect& available, const QSize& size)
{
    QList<QPoint> spots;
    for (QPoint spot = start; available.contains(QRect(spot, size)); spot += QPoint(kCascadeStep, kCascadeStep))
        spots << spot;
    return spots;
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
    const QList<QPoint> spots =
        cascadeFrom(centred, available, counted) + cascadeFrom(available.topLeft(), available, counted);
    for (const QPoint& spot : spots)
        if (isFree(spot, taken))
            return spot;
    return centred;
}

void placeClearOf(QWidget* window, const QList<QWidget*>& others, const QWidget* reference)
{
    const QWindow* referenceWindow = reference ? reference->window()->windowHandle() : nullptr;
    const QScreen* screen = referenceWindow ? referenceWindow->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Compared by their inner top-left corners: before a window is first shown its frame is not
    // known, and a move then places its inside.
    QList<QPoint> taken;
    for (const QWidget* other : others)
        if (other && other != window && other->isVisible())
            taken << other->geometry().topLeft();
    window->move(cascadePosition(screen->availableGeometry(), window->frameGeometry().size(), taken));
}

}  // namespace window_stacking
