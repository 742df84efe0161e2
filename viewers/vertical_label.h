// A label that paints its text turned by 90 degrees (reading downwards) and reports its size
// hints with width and height exchanged. A ready component: no window of the plug-in uses it yet.
#pragma once

#include <QLabel>

class VerticalLabel : public QLabel {
    Q_OBJECT
public:
    explicit VerticalLabel(QWidget* parent = nullptr);
    explicit VerticalLabel(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // Only the text, at the origin of the turned painter: frame, alignment, margin and indent
    // of the label are not honoured.
    void paintEvent(QPaintEvent* event) override;
};
