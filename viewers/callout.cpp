/*
 * Draws a rounded text box on a chart with a pointer to a chart value that stays put while the box
 * is dragged. setText sizes the box, setAnchor stores the value and updateGeometry moves the item.
 * The tip is worked out afresh on each use, so boundingRect and paint follow both the box's
 * position and the chart's current scale.
 */
#include "callout.h"

#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QtCharts/QChart>

#include <cmath>

Callout::Callout(QtCharts::QChart* chart) : QGraphicsItem(chart), m_chart(chart) {}

void Callout::setText(const QString& text)
{
    m_text = text;
    const QFontMetrics metrics(m_font);
    m_textRect = QRectF(metrics.boundingRect(QRect(0, 0, 150, 150), Qt::AlignLeft, m_text));
    m_textRect.translate(5, 5);
    // The scene has to be told before m_rect changes, because boundingRect depends on it and the
    // old area must be repainted.
    prepareGeometryChange();
    m_rect = m_textRect.adjusted(-5, -5, 5, 5);
}

void Callout::setAnchor(QPointF point) { m_anchor = point; }

void Callout::updateGeometry()
{
    prepareGeometryChange();
    setPos(m_anchor);
}

// mapToPosition answers in the chart's coordinates; the chart is the parent item, so mapFromParent
// completes the step.
QPointF Callout::tipPoint() const { return mapFromParent(m_chart->mapToPosition(m_anchor)); }

QRectF Callout::boundingRect() const
{
    const QPointF tip = tipPoint();
    QRectF rect;
    rect.setLeft(std::min(m_rect.left(), tip.x()));
    rect.setRight(std::max(m_rect.right(), tip.x()));
    rect.setTop(std::min(m_rect.top(), tip.y()));
    rect.setBottom(std::max(m_rect.bottom(), tip.y()));
    return rect;
}

void Callout::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    QPainterPath path;
    path.addRoundedRect(m_rect, 5, 5);

    const QPointF tip = tipPoint();
    if (!m_rect.contains(tip)) {
        const double left = m_rect.left();
        const double top = m_rect.top();
        const double right = m_rect.right();
        const double bottom = m_rect.bottom();
        const double width = m_rect.width();
        const double height = m_rect.height();
        const double centreX = left + 0.5 * width;
        const double centreY = top + 0.5 * height;
        const double ax = tip.x();
        const double ay = tip.y();

        const int above = ay <= top;
        const int aboveCenter = ay > top && ay <= centreY;
        const int belowCenter = ay > centreY && ay <= bottom;
        const int below = ay > bottom;
        const int onLeft = ax <= left;
        const int leftOfCenter = ax > left && ax <= centreX;
        const int rightOfCenter = ax > centreX && ax <= right;
        const int onRight = ax > right;

        // The pointer's base is measured from the item's origin, not from the box's corner.
        const double x = (onRight + rightOfCenter) * width;
        const double y = (below + belowCenter) * height;
        const bool corner = (above || below) && (onLeft || onRight);
        // Beyond a corner, the pointer's base lies on the side edge when the tip is farther off
        // sideways than up or down, otherwise on the top or bottom edge.
        const bool vertical = std::abs(ax - x) > std::abs(ay - y);
        const bool shiftX = corner && !vertical;
        const bool shiftY = corner && vertical;

        // For a 100 x 40 box at the origin, a tip at (30, 80) gives a base from (10, 40) to (20,
        // 40); a tip at (150, 60) gives one on the right edge, from (100, 20) to (100, 30).
        const double x1 = x + leftOfCenter * 10 - rightOfCenter * 20 + (shiftX ? onLeft * 10 - onRight * 20 : 0);
        const double y1 = y + aboveCenter * 10 - belowCenter * 20 + (shiftY ? above * 10 - below * 20 : 0);
        const double x2 = x + leftOfCenter * 20 - rightOfCenter * 10 + (shiftX ? onLeft * 20 - onRight * 10 : 0);
        const double y2 = y + aboveCenter * 20 - belowCenter * 10 + (shiftY ? above * 20 - below * 10 : 0);

        path.moveTo(x1, y1);
        path.lineTo(tip);
        path.lineTo(x2, y2);
        path = path.simplified();
    }
    painter->setBrush(QColor(255, 255, 255, 255));
    painter->drawPath(path);
    painter->drawText(m_textRect, m_text);
}

// Accepting the press makes the item the mouse grabber, so that the move events reach it.
void Callout::mousePressEvent(QGraphicsSceneMouseEvent* event) { event->setAccepted(true); }

void Callout::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        // The item moves along with the cursor, so this difference is just the step still to go:
        // at (100, 50), grabbed at (10, 10) with the cursor now at (15, 12), it goes to (105, 52).
        setPos(mapToParent(event->pos() - event->buttonDownPos(Qt::LeftButton)));
        event->setAccepted(true);
    } else {
        event->setAccepted(false);
    }
}
