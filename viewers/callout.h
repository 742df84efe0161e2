// A text box on a chart with a pointed tip towards an anchor point (a value on the chart); it can
// be dragged with the left mouse button. A ready component: no window of the plug-in uses it yet.
#pragma once

#include <QFont>
#include <QGraphicsItem>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace QtCharts {
class QChart;
}

class Callout : public QGraphicsItem {
public:
    // A child item of `chart`, which it keeps (not owned) to map the anchor.
    explicit Callout(QtCharts::QChart* chart);

    // Measures the text inside a 150 x 150 box and sizes the box 5 pixels around it.
    void setText(const QString& text);
    // The chart value the tip points at; nothing is redrawn.
    void setAnchor(QPointF point);
    // Moves the item to the anchor, taken as a position in the parent's coordinates.
    void updateGeometry();

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;

private:
    // The anchor in the item's coordinates.
    QPointF tipPoint() const;

    QString m_text;
    QRectF m_textRect;
    QRectF m_rect;
    QPointF m_anchor;
    QFont m_font;
    QtCharts::QChart* m_chart;
};
