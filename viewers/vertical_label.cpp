/*
 * Exchanges the size hints so that layouts reserve a tall, narrow area for the turned text.
 */
#include "vertical_label.h"

#include <QPainter>

VerticalLabel::VerticalLabel(QWidget* parent) : QLabel(parent) {}

VerticalLabel::VerticalLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

QSize VerticalLabel::sizeHint() const { return QLabel::sizeHint().transposed(); }

QSize VerticalLabel::minimumSizeHint() const { return QLabel::minimumSizeHint().transposed(); }

void VerticalLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::Dense1Pattern);
    // After the clockwise turn, what rises above the baseline extends rightwards from the widget's
    // left edge.
    painter.rotate(90.0);
    painter.drawText(QPointF(0, 0), text());
}
