/*
 * Turns presses and pointer crossings into signals; one switch gates all of them, and a flag pairs
 * each reported leave with an earlier enter.
 */
#include "my_label.h"

MyLabel::MyLabel(QWidget* parent) : QLabel(parent, Qt::WindowFlags())
{
    setAttribute(Qt::WA_Hover);
}

void MyLabel::enableMouseEvents(bool enabled) { mouseEventsEnabled = enabled; }

void MyLabel::mousePressEvent(QMouseEvent*)
{
    if (mouseEventsEnabled)
        emit clicked();
}

void MyLabel::enterEvent(QEvent* event)
{
    if (mouseEventsEnabled && !hovered) {
        setCursor(Qt::PointingHandCursor);
        hovered = true;
        emit hoverLabel(true);
    }
    QLabel::enterEvent(event);
}

void MyLabel::leaveEvent(QEvent* event)
{
    // A leave that arrives while switched off keeps the flag set, so the next enter emits nothing.
    if (mouseEventsEnabled && hovered) {
        unsetCursor();
        hovered = false;
        emit hoverLabel(false);
    }
    QLabel::leaveEvent(event);
}
