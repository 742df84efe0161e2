/*
 * Turns Qt's hover events into one signal per change: the enter and leave handlers share a flag,
 * and each emits only when its event flips that flag.
 */
#include "my_graphics_simple_text_item.h"

#include <QCursor>

MyGraphicsSimpleTextItem::MyGraphicsSimpleTextItem(QGraphicsItem* parent) : QGraphicsTextItem(parent)
{
    setDefaultTextColor(Qt::black);
}

MyGraphicsSimpleTextItem::MyGraphicsSimpleTextItem(const QString& text, QGraphicsItem* parent)
    : QGraphicsTextItem(text, parent)
{
}

// qgraphicsitem_cast compares this value with the class's Type to recognise the item.
int MyGraphicsSimpleTextItem::type() const { return Type; }

void MyGraphicsSimpleTextItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    QGraphicsTextItem::hoverEnterEvent(event);
    // A repeated enter without a leave in between stops here.
    if (hovered)
        return;
    hovered = true;
    setCursor(Qt::PointingHandCursor);
    emit hovering(true);
}

void MyGraphicsSimpleTextItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    QGraphicsTextItem::hoverLeaveEvent(event);
    if (!hovered)
        return;
    hovered = false;
    unsetCursor();
    emit hovering(false);
}
