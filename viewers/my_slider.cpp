#include "my_slider.h"

#include <QDebug>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

namespace {
// Blank pixels kept between a label and the groove or handle, so antialiased text never touches them.
constexpr int trackGap = 3;
// Blank pixels kept between a label and the slider's left and right edges.
constexpr int edgeGap = 1;
}  // namespace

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
    update();
}

// The groove and the handle share one band of rows wherever the handle stands; the labels take
// the taller of the strips above and below it (above when both are equal).
MySlider::LabelStrip MySlider::labelStrip(const QStyleOptionSlider& option) const
{
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const QRect track = groove.united(handle);
    if (track.isEmpty())
        return {0, height()};

    const LabelStrip above{0, track.top() - trackGap};
    const LabelStrip below{track.bottom() + 1 + trackGap, height() - (track.bottom() + 1 + trackGap)};
    return below.length > above.length ? below : above;
}

// Where the middle of the handle stands when the slider shows `value`.
int MySlider::tickCentre(QStyleOptionSlider option, int value) const
{
    option.sliderPosition = value;
    option.sliderValue = value;
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this).center().x();
}

void MySlider::paintEvent(QPaintEvent* event)
{
    QSlider::paintEvent(event);
    if (strings.isEmpty() || orientation() != Qt::Horizontal)
        return;

    // 64-bit so that extreme ranges cannot overflow; the labels bound the loop, not the range.
    const qint64 interval = tickInterval() > 0 ? tickInterval() : 1;
    const qint64 ticks = (qint64(maximum()) - qint64(minimum())) / interval;
    if (ticks < 0)
        return;
    const qint64 lastLabel = std::min<qint64>(ticks, strings.size() - 1);

    QStyleOptionSlider option;
    initStyleOption(&option);
    const LabelStrip strip = labelStrip(option);
    if (strip.length <= 0)
        return;

    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    // Turned clockwise, a label's glyphs reach `ascent` pixels right of its origin and
    // `descent` pixels left of it.
    const int thickness = metrics.ascent() + metrics.descent();
    const int rightmostLeft = std::max(edgeGap, width() - thickness - edgeGap);
    for (qint64 i = 0; i <= lastLabel; ++i) {
        const int value = int(minimum() + interval * i);
        const int left = std::clamp(tickCentre(option, value) - thickness / 2, edgeGap, rightmostLeft);
        const QString label = metrics.elidedText(strings.at(int(i)), Qt::ElideRight, strip.length);
        painter.save();
        painter.translate(left + metrics.descent(), strip.top);
        painter.rotate(90);
        painter.drawText(0, 0, label);
        painter.restore();
    }
}
