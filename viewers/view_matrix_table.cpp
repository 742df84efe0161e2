/*
 * Turns header titles by exchanging the size hints and painting each section in rotated
 * coordinates, and ties overview squares to table cells by row and column alone.
 */
#include "view_matrix_table.h"

#include <QAbstractScrollArea>
#include <QPainter>

VerticalHeaderView::VerticalHeaderView(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
{
}

QSize VerticalHeaderView::sizeHint() const { return QHeaderView::sizeHint().transposed(); }

QSize VerticalHeaderView::minimumSizeHint() const { return QAbstractScrollArea::minimumSizeHint().transposed(); }

void VerticalHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    // The origin moves to the section's top right corner, from where the clockwise turn runs x
    // downwards and y leftwards. A section 15 wide and 80 high is then painted as one 80 wide and
    // 15 high.
    painter->translate(rect.x() + rect.width(), rect.y());
    painter->rotate(90);
    QHeaderView::paintSection(painter, QRect(0, 0, rect.height(), rect.width()), logicalIndex);
    painter->restore();
}

ViewMatrixTable::ViewMatrixTable(QWidget* parent) : QTableWidget(parent) {}

void ViewMatrixTable::leaveEvent(QEvent* event)
{
    QTableWidget::leaveEvent(event);
    emit mouseLeave();
}

ConnectivityMatrixWidgetRect::ConnectivityMatrixWidgetRect(QGraphicsItem* parent) : QGraphicsRectItem(parent) {}

void ConnectivityMatrixWidgetRect::setRowCol(int row, int col)
{
    cellRow = row;
    cellColumn = col;
}

void ConnectivityMatrixWidgetRect::setTable(QTableWidget* table) { targetTable = table; }

void ConnectivityMatrixWidgetRect::mousePressEvent(QGraphicsSceneMouseEvent*)
{
    if (!targetTable)
        return;
    // The item is looked up at each press, so a cleared table simply ignores it.
    if (QTableWidgetItem* item = targetTable->item(cellRow, cellColumn))
        targetTable->scrollToItem(item, QAbstractItemView::PositionAtCenter);
}
