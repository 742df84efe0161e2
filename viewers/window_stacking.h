// How the plug-in's windows stack on the desktop. The main dialog may stay on top of the host's
// windows; every window of a result must still come up in front of it. A result window is tied
// to the window it was opened from through the window system (a transient window), never through
// a Qt parent, so ownership and lifetime stay as they are.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

class QWidget;

namespace window_stacking {

// Window flags for a top-level window that belongs to another window: a dialog-type window, which
// the window system keeps in front of the window it is tied to and in that window's layer, with
// the title bar buttons of an ordinary window (minimise, maximise, close).
Qt::WindowFlags ownedWindowFlags();

// Keeps the top-level `window` in front of `owner`'s top-level window: `window` becomes transient
// for it. Neither widget becomes the other's Qt parent. Both native windows are created if they
// do not exist yet; nothing happens when either widget is null.
void keepInFrontOf(QWidget* window, QWidget* owner);

// Ties the top-level `window` to the window that `sibling` is kept in front of: `window` comes up
// in front of the same owner, while it and `sibling` stack freely (a click on either brings it
// forward). A window opened from an inspector is tied this way, not to the inspector, so that a
// large chart cannot bury the inspector for good. Nothing changes when `sibling` is not kept in
// front of any window.
void keepBeside(QWidget* window, QWidget* sibling);

// Shows the top-level `window` and brings it in front of its siblings, as when the user asks
// again for a window that is already open but hidden behind others.
void bringToFront(QWidget* window);

// Sets or clears the stay-on-top hint of the top-level `window` in place. QWidget::setWindowFlags
// would destroy and recreate the native window, and the windows kept in front of it would lose
// that tie; here the native window stays and only its hint changes.
void setStaysOnTop(QWidget* window, bool onTop);

// Cascade step between windows placed by `cascadePosition`: enough to leave each title bar in view.
constexpr int kCascadeStep = 40;

// Top-left corner for a new window of frame size `size` inside `available` (a screen's available
// area), clear of the top-left corners in `taken`. The spots tried, in this order, each a
// diagonal that goes one cascade step down and to the right at a time while the window stays
// inside: from the centred position; from the point one step below the area's top-left corner
// and then from points one step apart further down the left edge (each such diagonal lies below
// the earlier ones, whose title bars therefore stay in view); last from points one step apart to
// the right of that first point. A spot is free when no taken corner lies within half a step of
// it in both directions; the first free spot is chosen. A window nearly as large as the area, or
// larger, counts as three steps smaller than the area, so that it can still be cascaded (its
// lower right part then lies outside). When no spot is free, the spot whose nearest taken corner
// is farthest away, the first such in the order above (the centred position when every spot is
// taken exactly).
QPoint cascadePosition(const QRect& available, const QSize& size, const QList<QPoint>& taken);

// Moves the top-level `window`, not yet shown, to `cascadePosition` on the screen of `reference`
// (or the primary screen), clear of the visible windows in `others`: clear of both the corner of
// each one's inside and that of its frame, whichever of them the window system put on the spot
// it was moved to.
void placeClearOf(QWidget* window, const QList<QWidget*>& others, const QWidget* reference);

}  // namespace window_stacking
