// A horizontal or vertical slider with two handles that select a span [lower, upper] of its range.
// The range, steps, orientation and tick marks are the QSlider ones; the slider's own single
// value is not used. The widget keeps minimum() <= lowerValue() <= upperValue() <= maximum():
// a new slider spans its whole range, and a change of range clamps the span into the new one.
//
// Mouse: a press takes the handle under it (or, on the groove, brings the nearer handle there)
// and dragging moves that handle up to the other one, never past it. Keys move the handle the
// user took last: arrows by singleStep(), Page Up/Down by pageStep(), Home/End to the limits.
// The wheel is left to the parent.
#pragma once

#include <QSlider>

class QStyleOptionSlider;

class QxtSpanSlider : public QSlider {
    Q_OBJECT

public:
    explicit QxtSpanSlider(QWidget* parent = nullptr);
    explicit QxtSpanSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    int lowerValue() const { return m_lower; }
    int upperValue() const { return m_upper; }

public slots:
    // Bounds given in the wrong order are swapped; both are clamped to the range.
    void setSpan(int lower, int upper);
    // Clamped to [minimum(), upperValue()]: the lower handle never passes the upper one.
    void setLowerValue(int lower);
    // Clamped to [lowerValue(), maximum()].
    void setUpperValue(int upper);

signals:
    // Emitted once for every change of the span, by code, mouse or keyboard; never for a no-op.
    void spanChanged(int lower, int upper);
    void lowerValueChanged(int lower);
    void upperValueChanged(int upper);

protected:
    void sliderChange(SliderChange change) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    enum class Handle { None, Lower, Upper };

    void applySpan(int lower, int upper);
    void setHandleValue(Handle handle, qint64 value);
    int handleValue(Handle handle) const;

    QStyleOptionSlider styleOption(Handle handle) const;
    QRect handleRect(Handle handle) const;
    Handle handleAt(const QPoint& pos, bool* tie) const;
    int pickAxis(const QPoint& pos) const;
    int valueAtPixel(int pixel) const;
    void beginDrag(Handle handle, int grabOffset);
    void dragTo(const QPoint& pos);

    void drawSpanHighlight(QPainter& painter) const;

    int m_lower{0};
    int m_upper{0};
    // The handle the keys move: the one the user pressed last.
    Handle m_active{Handle::Lower};
    Handle m_pressed{Handle::None};
    Handle m_hovered{Handle::None};
    // Where on the pressed handle the mouse took hold, along the slider axis.
    int m_grabOffset{0};
    // Both handles lay under the press: the first move's direction chooses between them.
    bool m_pressUndecided{false};
    QPoint m_pressPos;
};
