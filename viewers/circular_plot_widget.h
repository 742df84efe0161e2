// The drawing surface of the circular plot: one connectivity matrix laid out on a circle, one
// marker per region, one curved edge per non-zero connection (spanning-tree edges in red), the
// region names around the circle and the weight of a hovered edge. A trigger slice shows only
// its title. Hovering, the weight range and the display options act on the drawn edges without
// re-plotting; each edge keeps its display state in dynamic properties:
//   "value" (weight), "pen-width" (unrounded width), "cmap-color" (jet colour of the weight),
//   "default-color", "pen" (current pen), "original-pen", "fadein-pen" (pen to restore after an
//   edge hover), "index" (creation number), "emitting-from" / "emitting-to" (the higher and the
//   lower region index), "mst_sig" (true on spanning-tree edges only), "filtered-out" (set by
//   the range filter).
#pragma once

#include <QColor>
#include <QFont>
#include <QGraphicsView>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPen>
#include <QPointF>
#include <QStringList>
#include <QVariant>

#include <Eigen/Dense>

#include <vector>

class MyGraphicsSimpleTextItem;
class QGraphicsSimpleTextItem;

namespace QtCharts {
class QChart;
class QScatterSeries;
class QSplineSeries;
}  // namespace QtCharts

// The ordering of the drawn edges: ascending "value". A NaN weight orders before every number,
// so the order stays a strict weak ordering.
bool sort_splines(const QtCharts::QSplineSeries* first, const QtCharts::QSplineSeries* second);

class CircularPlotWidget : public QGraphicsView {
    Q_OBJECT
public:
    explicit CircularPlotWidget(QWidget* parent = nullptr);

    QtCharts::QChart* chart() const;

    // The region names, index = matrix row; set before the first interval plot.
    void setLabels(const QStringList& labels);

    // Draws one slice. `conditionType` is the block's Subject::Protocol::Condition::Type: a
    // trigger slice (1) shows only the title "Trigger "<condition_str>"". `properties` is a
    // QVariantMap; "mst" (QVector<int>, column order) marks the spanning-tree edges of an
    // interval slice, "condition_str" names a trigger block; other keys are carried unread.
    void plotMatrix(const Eigen::MatrixXf& matrix, int conditionType, const QVariant& properties);
    // Draws an interval slice with the spanning-tree mask already set.
    void plotMatrix(const Eigen::MatrixXf& matrix);
    // Removes the current slice's labels, edges and nodes.
    void clear();

    // The steps of an interval plot, in the order plotMatrix runs them.
    void plotLabels(QSize size);
    void makeConnectionsSplines();
    void plotConnections();
    void plotPoints();
    void removeGridAxis();

    // Rebuilds the labels for `size`, as a resize does.
    void updateLabelsPosition(QSize size);
    void updateLabelsZoom();
    void updateScaleButtonPosition(QSize size);

    // Display options; each repaints at once. They keep their values across plots and
    // resizes: a new slice is drawn with the options last set (labels, node size, edge widths
    // and colours, and the weight range once one was set).
    void toggleLabels(bool shown);
    void setNodesSize(int size);
    void setUseWeights(bool use);
    void setThicknessMultiplier(double multiplier);
    void setFixedThickness(float thickness);
    void toggleColorizeEdges(bool colorize);

    // Shows exactly the edges whose weight lies in the open range (low, high), the ends taken in
    // single precision like the weights; NaN weights stay shown. The range also filters every
    // later slice (before the first call nothing is filtered). The caller updates the view.
    void filterWeights(double low, double high);

    // Shared passes over the edges, in ascending weight.
    void updateEdgesWidth();
    void updateEdgesColor();
    void edgesFadeOut();
    void edgesFadeIn();

public slots:
    // A label item's pointer entered (only that region's edges stay) or left (unfiltered edges
    // show again).
    void hoveringLabel(bool state);
    // An edge series' pointer entered (edge in blue, others faded, weight shown) or left.
    void highlightEdge(const QPointF& point, bool state);

protected:
    void wheelEvent(QWheelEvent* event) override;
    // Rebuilds the labels and scales the plot down to the view when the view is too small.
    void resizeEvent(QResizeEvent* event) override;

private:
    void deleteLabels();
    // Scales the view down when the chart and its labels do not fit it; 1 when they do.
    void fitPlotInView();
    // The width of an edge of weight w with the current options, before truncation.
    double edgeWidth(double w) const;
    void applyWeightRange();
    void repaintNow();
    bool isMstPair(int i, int j) const;

    QtCharts::QChart* plotChart = nullptr;
    QtCharts::QScatterSeries* nodeSeries = nullptr;
    QHash<int, QtCharts::QSplineSeries*> edgesByKey;
    QList<QtCharts::QSplineSeries*> sortedEdges;
    std::vector<MyGraphicsSimpleTextItem*> labelItems;
    QGraphicsSimpleTextItem* valueTip = nullptr;
    QGraphicsSimpleTextItem* triggerTitle = nullptr;
    QStringList regionNames;
    int nodeCount = 0;
    std::vector<QPointF> positions;
    std::vector<double> angles;
    Eigen::MatrixXf weights;
    Eigen::MatrixXi mstMask;
    bool hasMst = false;
    QFont labelFont;
    double markerSize = 10.0;  // the node size option
    bool labelsShown = true;
    QPen highlightPen;
    QPen edgePen;
    QPen mstPen;
    QColor edgeColor;
    bool useWeights = true;
    float thicknessMultiplier = 5.0f;
    float fixedThickness = 1.0f;
    bool colorizeEdges = false;
    bool hasWeightRange = false;  // set by the first filterWeights
    float lowestWeight = 0.0f;    // the open weight range of filterWeights
    float highestWeight = 0.0f;
    QMutex mutex;
    int conditionType = 0;
};
