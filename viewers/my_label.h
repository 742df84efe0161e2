// A text label that reports presses and pointer hovering, so that it can act as a button and as
// a hover target (the matrix browser's condition list, the line plot's legend).
#pragma once

#include <QLabel>

class MyLabel : public QLabel {
    Q_OBJECT
public:
    explicit MyLabel(QWidget* parent = nullptr);

    // Switches the reporting of presses and hovering on or off; nothing else changes, so a
    // label switched off while hovered keeps its cursor until it is on again and left.
    void enableMouseEvents(bool enabled);

signals:
    void clicked();
    void hoverLabel(bool state);

protected:
    // Presses never reach the base label, reported or not.
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hovered = false;
    bool mouseEventsEnabled = true;
};
