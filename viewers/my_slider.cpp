#include "my_slider.h"

#include <QDebug>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

MySlider::MySlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void MySlider::setStrings(QStringList labels)
{
    strings = std::move(labels);
    qDebug() << "";
    qDebug() << "";
    qDebug() << "";
    qDebug() << strings;
    qDebug() << "";
    qDebug() << "";
    qDebug() << "";
    setMaximum(strings.size());
}

void MySlider::paintEvent(QPaintEvent* event)
{
    QSlider::paintEvent(event);
    if (strings.isEmpty())
        return;

    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setFont(font());

    // 64-bit so that extreme ranges cannot overflow; the labels bound the loop, not the range.
    const qint64 interval = tickInterval() > 0 ? tickInterval() : 1;
    const qint64 ticks = (qint64(maximum()) - qint64(minimum())) / interval;
    if (orientation() != Qt::Horizontal || ticks < 0)
        return;

    const qint64 step = ticks > 0 ? width() / ticks : 0;
    const qint64 lastLabel = std::min<qint64>(ticks, strings.size() - 1);
    const QFontMetrics metrics(font());
    for (qint64 i = 0; i <= lastLabel; ++i) {
        const qint64 tickValue = interval * i + minimum();
        const int numberWidth = metrics.horizontalAdvance(QString::number(tickValue));
        const qint64 x = step * i - numberWidth / 2;
        painter.save();
        painter.translate(double(x), 0.0);
        painter.rotate(90);
        painter.drawText(0, 0, strings.at(int(i)));
        painter.restore();
    }
}
