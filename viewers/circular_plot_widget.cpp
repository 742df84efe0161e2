#include "circular_plot_widget.h"

#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QSplineSeries>

#include <algorithm>
#include <cmath>

#include "colormap.h"
#include "gui_mutex_guard.h"
#include "my_graphics_simple_text_item.h"

using namespace QtCharts;

namespace {

// Chart value coordinates: the circle is centred on (320, 320) in a 640 x 640 value square.
constexpr double kValueRange = 640.0;
constexpr float kRadius = 213.3333282470703f;            // 640 / 3 in single precision
constexpr float kDegreesToRadians = 0.01745329238474369f;  // pi / 180 in single precision
const QPointF kControlPull(320.0, 330.0);                   // edges bend towards this point
constexpr int kChartSize = 660;
// No pen is drawn wider than this, however large a weight or multiplier gets.
constexpr double kWidestPen = 4096.0;

// A pen width in whole pixels, truncated towards zero. A NaN, negative or absurd width never
// reaches the integer conversion.
int wholePixels(double width)
{
    if (!(width > 0.0))
        return 0;
    return int(std::min(width, kWidestPen));
}

QPen penProperty(const QObject* edge, const char* name) { return edge->property(name).value<QPen>(); }

void storePen(QSplineSeries* edge, const char* name, const QPen& pen) { edge->setProperty(name, QVariant::fromValue(pen)); }

bool isTreeEdge(const QObject* edge) { return edge->property("mst_sig").toBool(); }

// How a label stands beside its node: turned by `rotation` degrees, its origin `radial` x 60
// units away from the centre and shifted by `shift` in both directions.
struct LabelPlacement {
    double rotation;
    double radial;
    double shift;
};

LabelPlacement labelPlacement(float ux, float uy, double degrees)
{
    if (ux > 0 && uy != 0)
        return {degrees + 180.0, 2.0, 0.0};
    if (ux < 0 && uy != 0)
        return {degrees, 1.25, 0.0};
    return {0.0, 1.0, 5.0};
}

}  // namespace

bool sort_splines(const QSplineSeries* first, const QSplineSeries* second)
{
    const double a = first->property("value").toDouble();
    const double b = second->property("value").toDouble();
    if (std::isnan(a))
        return !std::isnan(b);
    if (std::isnan(b))
        return false;
    return a < b;
}

CircularPlotWidget::CircularPlotWidget(QWidget* parent)
    : QGraphicsView(parent),
      labelFont(QStringLiteral("Arial"), 10),
      highlightPen(QColor(Qt::blue), 1),
      edgeColor(0, 0, 0, 30)
{
    setScene(new QGraphicsScene(this));
    edgePen = QPen(edgeColor, 1);
    mstPen = QPen(QColor(Qt::red), 1);

    setRenderHint(QPainter::Antialiasing);
    setDragMode(QGraphicsView::NoDrag);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);

    plotChart = new QChart(nullptr, Qt::WindowFlags());
    plotChart->legend()->hide();
    plotChart->layout()->setContentsMargins(0, 0, 0, 0);
    plotChart->setMargins(QMargins(0, 0, 0, 0));
    plotChart->setBackgroundRoundness(0);
    plotChart->setAcceptHoverEvents(true);
    scene()->addItem(plotChart);
    plotChart->setPreferredSize(kChartSize, kChartSize);
    plotChart->resize(kChartSize, kChartSize);

    valueTip = new QGraphicsSimpleTextItem(plotChart);
    QFont tipFont(QStringLiteral("Arial"), 10);
    tipFont.setWeight(75);
    valueTip->setFont(tipFont);
}

QChart* CircularPlotWidget::chart() const { return plotChart; }

void CircularPlotWidget::setLabels(const QStringList& labels) { regionNames = labels; }

void CircularPlotWidget::plotMatrix(const Eigen::MatrixXf& matrix, int type, const QVariant& properties)
{
    hasMst = false;
    conditionType = type;
    const QVariantMap map = properties.toMap();

    if (type != 0) {
        GuiMutexGuard guard(mutex, "CircularPlotWidget::plotMatrix");
        if (!guard.locked())
            return;
        clear();
        const QSize size = plotChart->size().toSize();
        if (!triggerTitle)
            triggerTitle = new QGraphicsSimpleTextItem(plotChart);
        triggerTitle->setText(QStringLiteral("Trigger \"%1\"").arg(map.value(QStringLiteral("condition_str")).toString()));
        triggerTitle->setFont(QFont(QStringLiteral("Arial"), 14));
        triggerTitle->setPos(size.width() * 0.5, size.height() * 0.5);
        triggerTitle->show();
        fitPlotInView();
        return;
    }

    if (triggerTitle)
        triggerTitle->hide();
    const QVector<int> tree = map.value(QStringLiteral("mst")).value<QVector<int>>();
    if (!tree.isEmpty()) {
        hasMst = true;
        const int side = int(std::sqrt(double(tree.size())));
        mstMask = Eigen::Map<const Eigen::MatrixXi>(tree.constData(), side, side);
    }
    plotMatrix(matrix);
}

void CircularPlotWidget::plotMatrix(const Eigen::MatrixXf& matrix)
{
    GuiMutexGuard guard(mutex, "CircularPlotWidget::plotMatrix");
    if (!guard.locked())
        return;
    clear();

    // A matrix that is not square is drawn by its leading square block.
    const Eigen::Index n = std::min(matrix.rows(), matrix.cols());
    weights = matrix.topLeftCorner(n, n).transpose();
    nodeCount = int(n);

    const float step = nodeCount > 0 ? (360.0f / float(nodeCount)) * kDegreesToRadians : 0.0f;
    float angle = 0.0f;
    for (int i = 0; i < nodeCount; ++i) {
        angle += step;
        angles.push_back(double(angle));
        const float x = float(320.0 + double(kRadius) * std::cos(double(angle)));
        const float y = float(320.0 + double(kRadius) * std::sin(double(angle)));
        positions.emplace_back(double(x), double(y));
    }

    plotLabels(plotChart->size().toSize());
    makeConnectionsSplines();
    plotConnections();
    plotPoints();
    applyWeightRange();

    plotChart->createDefaultAxes();
    for (QAbstractAxis* axis : plotChart->axes())
        axis->setRange(0.0, kValueRange);
    removeGridAxis();
    // Value (x, y) is drawn at chart-item point (x, 640 - y): each label, placed at its node's
    // mirrored value numbers, then stands exactly beside the node it names.
    plotChart->setPlotArea(QRectF(0.0, 0.0, kValueRange, kValueRange));
    fitPlotInView();
}

void CircularPlotWidget::clear()
{
    deleteLabels();
    positions.clear();
    angles.clear();
    edgesByKey.clear();
    sortedEdges.clear();
    plotChart->removeAllSeries();
    nodeSeries = nullptr;
}

void CircularPlotWidget::deleteLabels()
{
    for (MyGraphicsSimpleTextItem* item : labelItems)
        delete item;
    labelItems.clear();
}

void CircularPlotWidget::plotLabels(QSize size)
{
    if (conditionType == 1 || nodeCount == 0)
        return;
    const int n = nodeCount;
    const float centreX = float(size.width() * 0.5);
    const float centreY = float(size.height() * 0.5);
    // positions can be shorter than nodeCount after clear(): label only the laid-out nodes.
    for (int i = 0; i < int(positions.size()); ++i) {
        const QPointF node = positions[std::size_t(i)];
        float ux = centreX - float(node.x());
        float uy = centreY - float(node.y());
        const float length = std::sqrt(ux * ux + uy * uy);
        // A node on the centre has no direction (and would give NaN positions).
        ux = length > 0.0f ? ux / length : 0.0f;
        uy = length > 0.0f ? uy / length : 0.0f;

        // The label stands at node i's value numbers taken as chart-item coordinates, i.e. at
        // the mirror image of node i about the horizontal centre line, where node k is drawn.
        const int k = i == n - 1 ? n - 1 : n - 2 - i;
        if (k < 0 || k >= regionNames.size())
            continue;  // no name to show for this region

        auto* item = new MyGraphicsSimpleTextItem(plotChart);
        connect(item, &MyGraphicsSimpleTextItem::hovering, this, &CircularPlotWidget::hoveringLabel);
        item->setProperty("index", k);
        item->setPlainText(regionNames.at(k));
        item->setFont(labelFont);

        const double degrees = angles[std::size_t(i)] * 180.0 / 3.14156;
        const LabelPlacement placement = labelPlacement(ux, uy, degrees);
        item->setRotation(placement.rotation);
        const float offsetX = float(placement.shift + placement.radial * double(-60.0f * ux));
        const float offsetY = float(placement.shift + placement.radial * double(-60.0f * uy));
        item->setPos(node + QPointF(double(offsetX), double(offsetY)));
        item->setVisible(labelsShown);
        labelItems.push_back(item);
    }
}

bool CircularPlotWidget::isMstPair(int i, int j) const
{
    // A spanning tree stores each of its edges in one of the pair's two cells, whichever
    // direction the tree search took, so either cell marks the edge. A mask smaller than the
    // matrix marks only the pairs it holds.
    if (!hasMst || i >= mstMask.rows() || j >= mstMask.cols())
        return false;
    return mstMask(i, j) != 0 || mstMask(j, i) != 0;
}

void CircularPlotWidget::makeConnectionsSplines()
{
    int key = 0;
    for (int i = 0; i < nodeCount - 1; ++i) {
        for (int j = i + 1; j < nodeCount; ++j) {
            const float w = weights(j, i);
            if (w == 0.0f)
                continue;
            // The pen follows the current options; spanning-tree edges stay red.
            const bool tree = isMstPair(i, j);
            QPen pen = tree ? mstPen : edgePen;
            const double width = edgeWidth(double(w));
            pen.setWidth(wholePixels(width));
            if (!tree && colorizeEdges)
                pen.setColor(Colormap::jet(double(w)));

            const QPointF& from = positions[std::size_t(j)];
            const QPointF& to = positions[std::size_t(i)];
            const QPointF middle = (from + to) * 0.5;
            const QPointF control = middle + (kControlPull - middle) * 0.5;

            auto* edge = new QSplineSeries();
            edge->setPen(pen);
            edge->append(from);
            edge->append(control);
            edge->append(to);

            edge->setProperty("value", double(w));
            edge->setProperty("pen-width", width);
            edge->setProperty("cmap-color", QVariant::fromValue(Colormap::jet(double(w))));
            edge->setProperty("default-color", QVariant::fromValue(edgeColor));
            storePen(edge, "pen", pen);
            storePen(edge, "original-pen", pen);
            storePen(edge, "fadein-pen", pen);
            edge->setProperty("index", key);
            edge->setProperty("emitting-from", j);
            edge->setProperty("emitting-to", i);
            if (tree)
                edge->setProperty("mst_sig", true);
            edgesByKey.insert(key, edge);
            ++key;
        }
    }
    for (int k = 0; k < key; ++k)
        sortedEdges.append(edgesByKey.value(k));
    std::stable_sort(sortedEdges.begin(), sortedEdges.end(), sort_splines);
}

void CircularPlotWidget::plotConnections()
{
    for (QSplineSeries* edge : sortedEdges) {
        plotChart->addSeries(edge);
        connect(edge, &QSplineSeries::hovered, this, &CircularPlotWidget::highlightEdge);
    }
}

void CircularPlotWidget::plotPoints()
{
    nodeSeries = new QScatterSeries();
    nodeSeries->setColor(Qt::black);
    nodeSeries->setBorderColor(Qt::white);
    nodeSeries->setMarkerSize(markerSize);
    for (const QPointF& position : positions)
        nodeSeries->append(position);
    plotChart->addSeries(nodeSeries);
}

void CircularPlotWidget::removeGridAxis()
{
    auto* axis = new QCategoryAxis();
    axis->setGridLineVisible(false);
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    plotChart->setAxisX(axis);
    plotChart->setAxisY(axis);
    QT_WARNING_POP
}

void CircularPlotWidget::resizeEvent(QResizeEvent* event)
{
    updateLabelsPosition(plotChart->size().toSize());
    QGraphicsView::resizeEvent(event);
    fitPlotInView();
}

void CircularPlotWidget::fitPlotInView()
{
    // The chart keeps its 660 x 660 size and the labels stand partly outside it. A view too
    // small for all of that shows it scaled down, so that no label is cut off at the window's
    // edge; a larger view shows it at its natural size. Only the chart and the texts count: an
    // edge's bounds grow with its pen (an infinite weight draws the widest pen), but the chart
    // clips what it draws to its plot area.
    QRectF contents = plotChart->sceneBoundingRect();
    for (const MyGraphicsSimpleTextItem* label : labelItems)
        contents |= label->sceneBoundingRect();
    if (triggerTitle && triggerTitle->isVisible())
        contents |= triggerTitle->sceneBoundingRect();
    const QSize room = viewport()->size();
    if (contents.isEmpty() || room.isEmpty())
        return;
    setSceneRect(contents);
    const double scale = std::min({1.0, room.width() / contents.width(), room.height() / contents.height()});
    setTransform(QTransform::fromScale(scale, scale));
}

void CircularPlotWidget::updateLabelsPosition(QSize size)
{
    deleteLabels();
    plotLabels(size);
}

void CircularPlotWidget::updateLabelsZoom() {}

void CircularPlotWidget::updateScaleButtonPosition(QSize) {}

void CircularPlotWidget::wheelEvent(QWheelEvent*) {}

void CircularPlotWidget::repaintNow()
{
    update();
    repaint();
}

// ---------------------------------------------------------------------------------------------
// Display options

void CircularPlotWidget::toggleLabels(bool shown)
{
    labelsShown = shown;
    for (MyGraphicsSimpleTextItem* item : labelItems)
        item->setVisible(shown);
    repaintNow();
}

void CircularPlotWidget::setNodesSize(int size)
{
    // Before the first interval slice and on a trigger slice there are no nodes to resize; the
    // next slice's nodes take the size.
    markerSize = double(size);
    if (nodeSeries)
        nodeSeries->setMarkerSize(double(size));
    repaintNow();
}

void CircularPlotWidget::setUseWeights(bool use)
{
    useWeights = use;
    updateEdgesWidth();
    repaintNow();
}

void CircularPlotWidget::setThicknessMultiplier(double multiplier)
{
    thicknessMultiplier = float(multiplier);
    updateEdgesWidth();
    repaintNow();
}

void CircularPlotWidget::setFixedThickness(float thickness)
{
    fixedThickness = thickness;
    updateEdgesWidth();
    repaintNow();
}

void CircularPlotWidget::toggleColorizeEdges(bool colorize)
{
    colorizeEdges = colorize;
    updateEdgesColor();
    repaintNow();
}

double CircularPlotWidget::edgeWidth(double w) const
{
    return useWeights ? w * double(thicknessMultiplier) : double(fixedThickness);
}

void CircularPlotWidget::updateEdgesWidth()
{
    for (QSplineSeries* edge : sortedEdges) {
        const double w = edge->property("value").toDouble();
        QPen pen = penProperty(edge, "pen");
        const double width = edgeWidth(w);
        pen.setWidth(wholePixels(width));
        edge->setPen(pen);
        storePen(edge, "pen", pen);
        edge->setProperty("pen-width", width);
    }
}

void CircularPlotWidget::updateEdgesColor()
{
    for (QSplineSeries* edge : sortedEdges) {
        if (isTreeEdge(edge))
            continue;
        QPen pen = penProperty(edge, "pen");
        const char* source = colorizeEdges ? "cmap-color" : "default-color";
        pen.setColor(edge->property(source).value<QColor>());
        edge->setPen(pen);
        storePen(edge, "pen", pen);
    }
}

void CircularPlotWidget::edgesFadeOut()
{
    for (QSplineSeries* edge : sortedEdges) {
        if (isTreeEdge(edge))
            continue;
        QPen pen = penProperty(edge, "pen");
        storePen(edge, "fadein-pen", pen);
        pen.setColor(QColor(0, 0, 0, 10));
        edge->setPen(pen);
        storePen(edge, "pen", pen);
    }
}

void CircularPlotWidget::edgesFadeIn()
{
    for (QSplineSeries* edge : sortedEdges) {
        if (isTreeEdge(edge))
            continue;
        const QPen pen = penProperty(edge, "fadein-pen");
        edge->setPen(pen);
        storePen(edge, "pen", pen);
    }
    if (colorizeEdges)
        updateEdgesColor();
}

void CircularPlotWidget::filterWeights(double low, double high)
{
    // The weights are single precision: the ends are compared as such, so that an end of 0.2
    // excludes the weight 0.2 itself.
    hasWeightRange = true;
    lowestWeight = float(low);
    highestWeight = float(high);
    applyWeightRange();
}

void CircularPlotWidget::applyWeightRange()
{
    if (!hasWeightRange)
        return;
    for (QSplineSeries* edge : sortedEdges) {
        const float w = edge->property("value").toFloat();
        const bool filteredOut = lowestWeight >= w || w >= highestWeight;
        edge->setVisible(!filteredOut);
        edge->setProperty("filtered-out", filteredOut);
    }
}

// ---------------------------------------------------------------------------------------------
// Hover

void CircularPlotWidget::hoveringLabel(bool state)
{
    auto* label = qobject_cast<MyGraphicsSimpleTextItem*>(sender());
    if (!label)
        return;
    const int region = label->property("index").toInt();
    for (QSplineSeries* edge : sortedEdges) {
        if (edge->property("filtered-out").toBool())
            continue;
        if (!state) {
            edge->setVisible(true);
            continue;
        }
        const bool touchesRegion =
            edge->property("emitting-from").toInt() == region || edge->property("emitting-to").toInt() == region;
        if (!touchesRegion)
            edge->setVisible(false);
    }
}

void CircularPlotWidget::highlightEdge(const QPointF&, bool state)
{
    auto* edge = qobject_cast<QSplineSeries*>(sender());
    if (!edge || !edge->isVisible())
        return;
    const float penWidth = edge->property("pen-width").toFloat();
    const float w = edge->property("value").toFloat();
    if (std::isnan(w))
        return;

    valueTip->setText(QString::number(double(w), 'g', 6));
    if (edge->count() > 1)
        valueTip->setPos(plotChart->mapToPosition(edge->at(1), edge));
    const bool tree = isTreeEdge(edge);

    if (state) {
        QPen pen = highlightPen;
        pen.setWidth(wholePixels(double(penWidth)));
        edgesFadeOut();
        if (!tree)
            edge->setPen(pen);
        valueTip->show();
    } else {
        edgesFadeIn();
        edge->setPointLabelsVisible(false);
        valueTip->hide();
    }
}
