// The condition slider under the circular plot: a horizontal slider that paints one label per
// tick, turned by 90 degrees, so each position carries the name of the protocol block it picks.
#pragma once

#include <QSlider>
#include <QStringList>

class QStyleOptionSlider;

class MySlider : public QSlider {
    Q_OBJECT
public:
    explicit MySlider(QWidget* parent = nullptr);

    // The tick labels, position 0 first; the maximum becomes their number. Minimum, page step
    // and tick interval stay as they are (the circular plot sets minimum 1 and interval 1, so
    // value v carries label v - 1).
    void setStrings(QStringList strings);

protected:
    // The base slider, then each label turned to run downwards, centred on the place where the
    // handle stands at its tick's value. Labels keep to the taller strip beside the groove and
    // handle, are shifted inwards at the slider's ends and shortened with an ellipsis when the
    // strip is too short, so the text is never cut off nor painted over the groove or handle.
    // Painting never reads past the labels it has: ticks without a label stay bare, a single
    // tick carries its label at the handle's first position, and a tick interval of 0 counts as one.
    void paintEvent(QPaintEvent* event) override;

private:
    // The rows that labels may use: from `top`, `length` pixels down.
    struct LabelStrip {
        int top = 0;
        int length = 0;
    };

    LabelStrip labelStrip(const QStyleOptionSlider& option) const;
    int tickCentre(QStyleOptionSlider option, int value) const;

    QStringList strings;
};
