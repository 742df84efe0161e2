/*
 * Turns the single-valued QSlider into a span with two handles that it draws, hit-tests and drags
 * itself. Mouse and key handlers work out a value and pass it to setHandleValue, which holds it
 * between the range limit and the other handle; setSpan treats both ends at once. Both finish in
 * applySpan, which stores the span and emits the signals. Geometry, hit tests and painting all
 * rest on styleOption, which describes one handle to the style. A drag runs from beginDrag through
 * dragTo until the left button is released.
 */
#include "qxtspanslider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cstdlib>

namespace {

// The highlighted span is a band along the groove's middle, at most this thick, so that it stays
// inside the groove line that the style draws even where the style's groove rectangle is wider.
constexpr int kMaxSpanBandThickness = 3;
// Room left on each side between the band and a tight groove rectangle, for the groove's outline.
constexpr int kGrooveOutline = 2;

// Takes 64 bits so that a sum beyond the int range is clamped before it is narrowed. std::clamp
// requires minimum <= maximum.
int clampToRange(qint64 value, int minimum, int maximum)
{
    return static_cast<int>(std::clamp<qint64>(value, minimum, maximum));
}

}  // namespace

QxtSpanSlider::QxtSpanSlider(QWidget* parent) : QxtSpanSlider(Qt::Horizontal, parent) {}

// The base class is built before the members, so minimum() and maximum() already give QSlider's
// defaults here.
QxtSpanSlider::QxtSpanSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent), m_lower(minimum()), m_upper(maximum())
{
}

void QxtSpanSlider::setSpan(int lower, int upper)
{
    // Swapping comes before clamping, which keeps the order: in a range of 0 to 99, setSpan(120,
    // 30) gives 30 and 99.
    if (lower > upper)
        std::swap(lower, upper);
    applySpan(clampToRange(lower, minimum(), maximum()), clampToRange(upper, minimum(), maximum()));
}

void QxtSpanSlider::setLowerValue(int lower)
{
    setHandleValue(Handle::Lower, lower);
}

void QxtSpanSlider::setUpperValue(int upper)
{
    setHandleValue(Handle::Upper, upper);
}

// The other handle is the limit on the inner side: with a span of 20 to 60, asking the lower
// handle for 75 gives 60. Handle::None changes nothing.
void QxtSpanSlider::setHandleValue(Handle handle, qint64 value)
{
    if (handle == Handle::Lower)
        applySpan(clampToRange(value, minimum(), m_upper), m_upper);
    else if (handle == Handle::Upper)
        applySpan(m_lower, clampToRange(value, m_lower, maximum()));
}

int QxtSpanSlider::handleValue(Handle handle) const
{
    // Handle::None answers minimum(), a neutral position for style options that describe no
    // handle.
    return handle == Handle::Upper ? m_upper : handle == Handle::Lower ? m_lower : minimum();
}

// Stores what it is given, so callers must pass bounds already ordered and clamped.
void QxtSpanSlider::applySpan(int lower, int upper)
{
    const bool lowerChanged = lower != m_lower;
    const bool upperChanged = upper != m_upper;
    if (!lowerChanged && !upperChanged)
        return;
    // Both ends are stored before the first signal, so a slot that reads lowerValue() and
    // upperValue() sees the finished span. A slot that sets the span again nests its signals
    // inside these, which go on with the older arguments.
    m_lower = lower;
    m_upper = upper;
    update();
    if (lowerChanged)
        emit lowerValueChanged(lower);
    if (upperChanged)
        emit upperValueChanged(upper);
    emit spanChanged(lower, upper);
}

void QxtSpanSlider::sliderChange(SliderChange change)
{
    QSlider::sliderChange(change);
    // The new range is already in force here. A span of 20 to 80 becomes 20 to 50 when the range
    // shrinks to 0 to 50.
    if (change == SliderRangeChange)
        setSpan(m_lower, m_upper);
}

QStyleOptionSlider QxtSpanSlider::styleOption(Handle handle) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    // QSlider fills in its own single value, which is replaced by that of the handle asked for.
    option.sliderPosition = handleValue(handle);
    option.sliderValue = option.sliderPosition;
    // Drops the pressed look that belongs to QSlider's own handle; it is set again below for the
    // handle held here.
    option.activeSubControls = QStyle::SC_None;
    option.state &= ~QStyle::State_Sunken;
    if (handle == Handle::None)
        return option;
    // A held handle looks pressed, and hovering highlights a handle only while none is held.
    if (handle == m_pressed) {
        option.activeSubControls = QStyle::SC_SliderHandle;
        option.state |= QStyle::State_Sunken;
    } else if (handle == m_hovered && m_pressed == Handle::None) {
        option.activeSubControls = QStyle::SC_SliderHandle;
    }
    // Focus is shown on the active handle alone, which tells the user which one the keys will
    // move.
    if (handle != m_active)
        option.state &= ~QStyle::State_HasFocus;
    return option;
}

QRect QxtSpanSlider::handleRect(Handle handle) const
{
    const QStyleOptionSlider option = styleOption(handle);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

int QxtSpanSlider::pickAxis(const QPoint& pos) const
{
    return orientation() == Qt::Horizontal ? pos.x() : pos.y();
}

// The value that puts a handle's leading edge at `pixel` along the slider axis.
int QxtSpanSlider::valueAtPixel(int pixel) const
{
    const QStyleOptionSlider option = styleOption(Handle::None);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const bool horizontal = orientation() == Qt::Horizontal;
    const int handleLength = horizontal ? handle.width() : handle.height();
    const int first = horizontal ? groove.x() : groove.y();
    // The leading edge can travel only the groove's length less one handle. With a groove from
    // pixel 0 to 99 and a 10-pixel handle, last is 90, so 0 and 90 stand for the two ends of the
    // range. Pixels beyond them give the end values.
    const int last = (horizontal ? groove.right() : groove.bottom()) - handleLength + 1;
    return QStyle::sliderValueFromPosition(minimum(), maximum(), pixel - first, last - first,
                                           option.upsideDown);
}

// The handle under `pos`, the nearer one where both overlap there. `tie` tells that both lie
// under `pos` at the same distance, as they do when the two values are equal.
QxtSpanSlider::Handle QxtSpanSlider::handleAt(const QPoint& pos, bool* tie) const
{
    *tie = false;
    const QRect lower = handleRect(Handle::Lower);
    const QRect upper = handleRect(Handle::Upper);
    const bool onLower = lower.contains(pos);
    const bool onUpper = upper.contains(pos);
    if (!onLower || !onUpper)
        return onLower ? Handle::Lower : onUpper ? Handle::Upper : Handle::None;
    const int toLower = std::abs(pickAxis(pos) - pickAxis(lower.center()));
    const int toUpper = std::abs(pickAxis(pos) - pickAxis(upper.center()));
    if (toLower == toUpper) {
        *tie = true;
        // Only a provisional answer: mousePressEvent keeps the tie, and dragTo settles it.
        return m_active;
    }
    return toLower < toUpper ? Handle::Lower : Handle::Upper;
}

void QxtSpanSlider::beginDrag(Handle handle, int grabOffset)
{
    m_pressed = handle;
    m_active = handle;
    m_grabOffset = grabOffset;
    update();
}

void QxtSpanSlider::mousePressEvent(QMouseEvent* event)
{
    // With a range of one value there is nothing to drag, so the press is left to the parent.
    if (event->button() != Qt::LeftButton || minimum() == maximum()) {
        event->ignore();
        return;
    }
    event->accept();
    const int at = pickAxis(event->pos());
    bool tie = false;
    const Handle hit = handleAt(event->pos(), &tie);
    if (hit != Handle::None) {
        // Remembers how far into the handle the mouse took hold. Pressed 4 pixels past its edge,
        // dragTo subtracts 4, so the handle does not jump on the first move.
        beginDrag(hit, at - pickAxis(handleRect(hit).topLeft()));
        m_pressUndecided = tie;
        return;
    }
    // A press on the groove brings the nearer handle there and holds it by its middle.
    const QRect anyHandle = handleRect(Handle::Lower);
    // valueAtPixel expects a leading edge, so half a handle is subtracted to centre the handle on
    // the mouse.
    const int halfHandle = (orientation() == Qt::Horizontal ? anyHandle.width() : anyHandle.height()) / 2;
    const qint64 value = valueAtPixel(at - halfHandle);
    // With a span of 20 to 60, 30 moves the lower handle, 50 the upper, and 40, halfway, the
    // lower. The first test and the value < m_upper guard also settle presses outside the span,
    // even when both values are equal.
    const bool lowerIsNearer = value <= m_lower || (value < m_upper && value - m_lower <= m_upper - value);
    const Handle nearer = lowerIsNearer ? Handle::Lower : Handle::Upper;
    setHandleValue(nearer, value);
    beginDrag(nearer, halfHandle);
    m_pressUndecided = false;
}

void QxtSpanSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressed == Handle::None) {
        event->ignore();
        return;
    }
    event->accept();
    dragTo(event->pos());
}

void QxtSpanSlider::dragTo(const QPoint& pos)
{
    const int value = valueAtPixel(pickAxis(pos) - m_grabOffset);
    // With both handles at 40, a move to 43 takes the upper one, 37 the lower one, and 40 leaves
    // the choice open.
    if (m_pressUndecided) {
        // Both handles were under the press: the one that can follow the mouse takes it.
        if (value > m_upper)
            m_pressed = Handle::Upper;
        else if (value < m_lower)
            m_pressed = Handle::Lower;
        else
            return;
        m_active = m_pressed;
        m_pressUndecided = false;
    }
    setHandleValue(m_pressed, value);
}

void QxtSpanSlider::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button during a drag does not end it.
    if (m_pressed == Handle::None || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // m_active is kept, so the keys go on moving the handle just released.
    m_pressed = Handle::None;
    m_pressUndecided = false;
    update();
}

void QxtSpanSlider::keyPressEvent(QKeyEvent* event)
{
    const qint64 single = singleStep();
    const qint64 page = pageStep();
    qint64 step = 0;
    switch (event->key()) {
    // Left and Right are mirrored in right-to-left layouts; the other keys are not.
    case Qt::Key_Left: step = isRightToLeft() ? single : -single; break;
    case Qt::Key_Right: step = isRightToLeft() ? -single : single; break;
    case Qt::Key_Up: step = single; break;
    case Qt::Key_Down: step = -single; break;
    case Qt::Key_PageUp: step = page; break;
    case Qt::Key_PageDown: step = -page; break;
    // Home and End return at once, so invertedControls() does not affect them. End on the lower
    // handle stops at the upper one.
    case Qt::Key_Home: setHandleValue(m_active, minimum()); return;
    case Qt::Key_End: setHandleValue(m_active, maximum()); return;
    // Goes past QSlider, whose own key handling would move the unused single value.
    default: QWidget::keyPressEvent(event); return;
    }
    if (invertedControls())
        step = -step;
    setHandleValue(m_active, handleValue(m_active) + step);
}

void QxtSpanSlider::wheelEvent(QWheelEvent* event)
{
    // The wheel would move the slider's own single value, which this widget does not show.
    event->ignore();
}

bool QxtSpanSlider::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave: {
        bool tie = false;
        const Handle hovered = event->type() == QEvent::HoverLeave
            ? Handle::None
            : handleAt(static_cast<QHoverEvent*>(event)->pos(), &tie);
        if (hovered != m_hovered) {
            m_hovered = hovered;
            update();
        }
        // Leaves the switch without returning, so QSlider still gets the hover event.
        break;
    }
    default: break;
    }
    return QSlider::event(event);
}

void QxtSpanSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionSlider groove = styleOption(Handle::None);
    groove.subControls = QStyle::SC_SliderGroove;
    if (tickPosition() != NoTicks)
        groove.subControls |= QStyle::SC_SliderTickmarks;
    style()->drawComplexControl(QStyle::CC_Slider, &groove, &painter, this);

    drawSpanHighlight(painter);

    // The active handle last, so that it lies on top where the two overlap.
    const Handle inactive = m_active == Handle::Lower ? Handle::Upper : Handle::Lower;
    for (const Handle handle : {inactive, m_active}) {
        QStyleOptionSlider option = styleOption(handle);
        option.subControls = QStyle::SC_SliderHandle;
        style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
    }
}

void QxtSpanSlider::drawSpanHighlight(QPainter& painter) const
{
    const QStyleOptionSlider option = styleOption(Handle::None);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QPoint lower = handleRect(Handle::Lower).center();
    const QPoint upper = handleRect(Handle::Upper).center();
    QRect band;
    if (orientation() == Qt::Horizontal) {
        // A groove 20 high gives a band of 3, one of 6 gives 2, and one of 4 would give 0 and is
        // raised to 1.
        const int thickness = std::clamp(groove.height() - 2 * kGrooveOutline, 1, kMaxSpanBandThickness);
        // Right-to-left or inverted sliders can put the lower handle on the far side, hence min
        // and max. Both corners are inclusive: a thickness of 3 covers one row on each side of the
        // centre.
        band = QRect(QPoint(std::min(lower.x(), upper.x()), groove.center().y() - (thickness - 1) / 2),
                     QPoint(std::max(lower.x(), upper.x()), groove.center().y() + thickness / 2));
    } else {
        const int thickness = std::clamp(groove.width() - 2 * kGrooveOutline, 1, kMaxSpanBandThickness);
        band = QRect(QPoint(groove.center().x() - (thickness - 1) / 2, std::min(lower.y(), upper.y())),
                     QPoint(groove.center().x() + thickness / 2, std::max(lower.y(), upper.y())));
    }
    painter.fillRect(band & groove, palette().brush(QPalette::Highlight));
}
