// The condition slider under the circular plot: a horizontal slider that paints one label per
// tick, turned by 90 degrees, so each position carries the name of the protocol block it picks.
#pragma once

#include <QSlider>
#include <QStringList>

class MySlider : public QSlider {
    Q_OBJECT
public:
    explicit MySlider(QWidget* parent = nullptr);

    // The tick labels, position 0 first; the maximum becomes their number. Minimum, page step
    // and tick interval stay as they are (the circular plot sets minimum 1 and interval 1, so
    // value v carries label v - 1).
    void setStrings(QStringList strings);

protected:
    // The base slider, then the labels at equal steps of the width. Painting never reads past
    // the labels it has: ticks without a label stay bare, a single tick carries its label at the
    // left end, and a tick interval of 0 counts as one.
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList strings;
};
