// The circular plot's chart widget on hand-made slices: node and label geometry, the edges and
// their display state, spanning-tree edges, trigger slices, hover, the range filter, the display
// options and degenerate input (NaN weights, missing names, empty and non-square matrices).
#include <QtTest>
#include <QtCharts/QChart>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QSplineSeries>

#include <QGraphicsSimpleTextItem>

#include <cmath>
#include <limits>

#include "circular_plot_widget.h"
#include "colormap.h"
#include "grab_colors.h"
#include "my_graphics_simple_text_item.h"
#include "qtest_main.h"
#include "viewer_fixtures.h"

using namespace QtCharts;

namespace {

// Stands for a missing weight. NaN compares unequal to everything, itself included, so the tests
// find such edges by their node pair or with std::isnan instead of by value.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Colour of ordinary edges while some other edge is hovered. It differs from the resting
// kEdgeBlack below only in its alpha, 10 against 30, so a comparison that ignored alpha could not
// tell a faded edge from a restored one.
const QColor kFadedBlack(0, 0, 0, 10);
const QColor kEdgeBlack(0, 0, 0, 30);

// Where one node's label should stand: the name it shows, its rotation, and its origin `radial`
// x 60 units from the node, away from the centre of the label size, plus `shift` in x and y.
struct LabelExpectation {
    // The region whose label stands beside the node, which is mostly not the node's own number:
    // with four nodes, node 0 has the label of region 2 beside it.
    int nameIndex;
    // In degrees and not reduced to one turn, so 360.0038 and 450.0028 are proper expected values
    // and 0 is a different result from 360.
    double rotation;
    double radial;
    double shift;
};

// Keeps the order of the chart's series list, which is the order in which the edges were added;
// the weight-order tests index into the result and depend on this. The pointers stay owned by the
// chart, so tests collect them again after a new plot.
QList<QSplineSeries*> edgesOf(const CircularPlotWidget& widget)
{
    QList<QSplineSeries*> edges;
    for (QAbstractSeries* series : widget.chart()->series())
        if (auto* edge = qobject_cast<QSplineSeries*>(series))
            edges << edge;
    return edges;
}

// Returns the first scatter series, or null when the chart has none, as on a trigger slice. Spline
// series fail the cast because both types only share QXYSeries as a base.
QScatterSeries* nodesOf(const CircularPlotWidget& widget)
{
    for (QAbstractSeries* series : widget.chart()->series())
        if (auto* nodes = qobject_cast<QScatterSeries*>(series))
            return nodes;
    return nullptr;
}

// Labels are picked by their item type number, which is what makes the static_cast valid. Only
// direct children of the chart are searched, so a label parented to another item would not be
// found. Hidden labels are included.
QList<MyGraphicsSimpleTextItem*> labelsOf(const CircularPlotWidget& widget)
{
    QList<MyGraphicsSimpleTextItem*> labels;
    for (QGraphicsItem* item : widget.chart()->childItems())
        if (item->type() == MyGraphicsSimpleTextItem::Type)
            labels << static_cast<MyGraphicsSimpleTextItem*>(item);
    return labels;
}

// Looks a label up by its "index" property, the region number, not by its place among the child
// items. A label lacking the property would read as region 0, because an invalid QVariant converts
// to 0.
MyGraphicsSimpleTextItem* labelOfRegion(const CircularPlotWidget& widget, int region)
{
    for (MyGraphicsSimpleTextItem* label : labelsOf(widget))
        if (label->property("index").toInt() == region)
            return label;
    return nullptr;
}

// Takes the two regions in either order, so callers need not know that the widget stores the
// higher one as "emitting-from". Null means that the cell produced no edge; a hidden edge is still
// found.
QSplineSeries* edgeBetween(const CircularPlotWidget& widget, int a, int b)
{
    for (QSplineSeries* edge : edgesOf(widget)) {
        const int from = edge->property("emitting-from").toInt();
        const int to = edge->property("emitting-to").toInt();
        if ((from == a && to == b) || (from == b && to == a))
            return edge;
    }
    return nullptr;
}

// The simple text items of the chart that are not region labels: the value tip and the
// trigger title.
QList<QGraphicsSimpleTextItem*> textItemsOf(const CircularPlotWidget& widget)
{
    QList<QGraphicsSimpleTextItem*> items;
    for (QGraphicsItem* item : widget.chart()->childItems())
        if (item->type() == QGraphicsSimpleTextItem::Type)
            items << static_cast<QGraphicsSimpleTextItem*>(item);
    return items;
}

// Matches on the text alone and also returns hidden items, so callers check isVisible()
// separately.
QGraphicsSimpleTextItem* textItemWith(const CircularPlotWidget& widget, const QString& text)
{
    for (QGraphicsSimpleTextItem* item : textItemsOf(widget))
        if (item->text() == text)
            return item;
    return nullptr;
}

// Builds the property map that plotMatrix() takes. "mst" is present even without a tree, then as
// an empty vector, while "condition_str" is left out unless a block name is given.
QVariantMap sliceProperties(const Eigen::MatrixXi& tree = {}, const QString& block = {})
{
    QVariantMap properties;
    properties.insert(QStringLiteral("slice"), 0);
    // Eigen stores a matrix column by column by default, so tree(r, c) of an n x n tree becomes
    // element r + c * n. For n = 4, cell (3, 1) lands at 3 + 1 * 4 = 7. A row-major tree type
    // would swap the indices here.
    properties.insert(QStringLiteral("mst"), QVariant::fromValue(QVector<int>(tree.data(), tree.data() + tree.size())));
    if (!block.isEmpty())
        properties.insert(QStringLiteral("condition_str"), block);
    return properties;
}

// Writes each weight to both cells of the pair; a pair listed twice keeps the last weight. Pairs
// that are not listed stay 0, which means no edge.
Eigen::MatrixXf symmetric(int n, const std::vector<std::tuple<int, int, float>>& cells)
{
    Eigen::MatrixXf matrix = Eigen::MatrixXf::Zero(n, n);
    for (const auto& [i, j, w] : cells)
        matrix(i, j) = matrix(j, i) = w;
    return matrix;
}

// Unlike symmetric(), this sets just the listed cell and leaves its mirror at 0, so that tests can
// mark an edge from below the diagonal alone.
Eigen::MatrixXi treeOf(int n, const std::vector<std::pair<int, int>>& cells)
{
    Eigen::MatrixXi tree = Eigen::MatrixXi::Zero(n, n);
    for (const auto& [r, c] : cells)
        tree(r, c) = 1;
    return tree;
}

// A widget sized like the circular plot window's, showing the matrix with names R1..Rn.
struct Plot {
    // A negative `names` means one name per matrix row. Zero cannot serve as that default, because
    // it is a case of its own: a plot with no names at all.
    explicit Plot(const Eigen::MatrixXf& matrix, const Eigen::MatrixXi& tree = {}, int names = -1)
    {
        widget.resize(646, 600);
        // The names are set before plotMatrix(), which builds the labels from them.
        widget.setLabels(viewer_fixtures::regionNames(names < 0 ? int(matrix.rows()) : names));
        // The second argument 0 draws an interval slice with nodes and edges; the trigger test
        // passes 1 to get the title instead.
        widget.plotMatrix(matrix, 0, sliceProperties(tree));
    }
    // Held by value, so the widget ends with the Plot. Edge, label and node pointers taken from it
    // must not outlive that object.
    CircularPlotWidget widget;
};

// Reads the pen that is drawn, as opposed to the pens the widget keeps in the edge's "pen",
// "original-pen" and "fadein-pen" properties.
QColor penColour(const QSplineSeries* edge) { return edge->pen().color(); }

}  // namespace

// addColumn() and QFETCH need these types known to the meta-type system. The macro specialises a
// template of the global namespace, so it has to stand outside the anonymous one, and before the
// first use as a column type.
Q_DECLARE_METATYPE(LabelExpectation)
Q_DECLARE_METATYPE(Eigen::MatrixXf)
Q_DECLARE_METATYPE(QVector<LabelExpectation>)

class TestCircularPlotWidget : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots one by one and pairs a test with its table through the exact
    // suffix "_data"; renaming one of the two alone breaks the pairing. The class has no members,
    // so no test depends on another having run before.
    void startsEmpty();
    void nodeAndLabelGeometry_data();
    void nodeAndLabelGeometry();
    void labelsStandBesideTheirNodes();
    void edgesOnlyForNonZeroUpperCellsInWeightOrder();
    void edgeCreationNumbersCountCreatedEdges();
    void edgeWidthsTruncatedToWholePixels_data();
    void edgeWidthsTruncatedToWholePixels();
    void spanningTreeEdgesAreRed();
    void spanningTreeMaskShapes_data();
    void spanningTreeMaskShapes();
    void triggerSliceShowsOnlyItsTitle();
    void replottingAndResizingKeepOneSet();
    void labelHoverShowsOnlyThatRegion();
    void labelHoverByPointer();
    void edgeHoverHighlightsAndRestores();
    void edgeHoverOnTreeHiddenAndNaNEdges();
    void rangeFilterHasOpenEnds_data();
    void rangeFilterHasOpenEnds();
    void optionsChangeDrawnEdges();
    void newPlotKeepsTheOptions();
    void theViewScalesDownOnlyWhenThePlotDoesNotFit_data();
    void theViewScalesDownOnlyWhenThePlotDoesNotFit();
    void grabsShowTheDrawnEdges();
    void optionsWithoutNodesDoNothing();
    void degenerateSlicesDrawWhatExists_data();
    void degenerateSlicesDrawWhatExists();
    void nanWeightsOrderFirstAndStayOutOfIntegers();
    void sortSplinesIsAStrictOrder();
};

void TestCircularPlotWidget::startsEmpty()
{
    CircularPlotWidget widget;
    QVERIFY(widget.chart()->series().isEmpty());
    QVERIFY(labelsOf(widget).isEmpty());
    // The chart starts at its full size before anything is plotted. Half of it, (330, 330), is the
    // label centre that the 660 x 660 geometry rows below use.
    QCOMPARE(widget.chart()->size(), QSizeF(660, 660));
    // Before any plot a resize builds no labels.
    widget.resize(500, 500);
    // A hidden widget receives its resize event only once it is shown, so without show() the
    // resize above would not reach the handler under test.
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QVERIFY(labelsOf(widget).isEmpty());
}

// Worked for n = 4: the radius is 213.3333, node 0 lies at a quarter turn, (320, 320 + 213.3333),
// and node 3 at a full turn, (533.3333, 320). Against the 660 x 660 label centre at x = 330, nodes
// 0 to 2 lie left, so their rotation gains 180 and their labels stand 2.0 x 60 = 120 units off;
// node 3 lies right and has 1.25 x 60 = 75.
void TestCircularPlotWidget::nodeAndLabelGeometry_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QSize>("labelSize");
    QTest::addColumn<QVector<QPointF>>("positions");
    QTest::addColumn<QVector<LabelExpectation>>("labels");

    // Node i lies at angle (i + 1) * 2 pi / n on the circle of radius 640 / 3 around (320, 320);
    // the rotations are angle * 180 / 3.14156 (+ 180 on the left of the label centre).
    QTest::newRow("n = 1") << 1 << QSize(660, 660) << QVector<QPointF>{{533.3333, 320.0}}
                           << QVector<LabelExpectation>{{0, 360.0038, 1.25, 0}};
    // The constant 3.14156 is slightly below pi, which adds about 0.0019 degrees per half turn.
    // Node 0 at pi gives 180.0019 + 180 = 360.0019, and node 1 at 2 pi gives 360.0038 without the
    // extra half turn.
    QTest::newRow("n = 2") << 2 << QSize(660, 660) << QVector<QPointF>{{106.6667, 320.0}, {533.3333, 320.0}}
                           << QVector<LabelExpectation>{{0, 360.0019, 2.0, 0}, {1, 360.0038, 1.25, 0}};
    // Shared by both four-node rows, since the label size moves the labels only and not the nodes.
    // Node 0 has x = 320, left of centre 330 for size 660 but exactly on the centre line for size
    // 640, which is why its expected label differs between the rows.
    const QVector<QPointF> four{{320.0, 533.3333}, {106.6667, 320.0}, {320.0, 106.6667}, {533.3333, 320.0}};
    QTest::newRow("n = 4") << 4 << QSize(660, 660) << four
                           << QVector<LabelExpectation>{{2, 270.0009, 2.0, 0},
                                                        {1, 360.0019, 2.0, 0},
                                                        {0, 450.0028, 2.0, 0},
                                                        {3, 360.0038, 1.25, 0}};
    // Labels for a 640 x 640 size, whose centre is the circle's: the nodes above and below it
    // lie exactly on its vertical line, so their labels are not turned but shifted by 5; the
    // single-precision sine leaves the left and right nodes a hair off the horizontal line.
    QTest::newRow("n = 4, centred size") << 4 << QSize(640, 640) << four
                                         << QVector<LabelExpectation>{{2, 0, 1.0, 5.0},
                                                                      {1, 360.0019, 2.0, 0},
                                                                      {0, 0, 1.0, 5.0},
                                                                      {3, 360.0038, 1.25, 0}};
}

void TestCircularPlotWidget::nodeAndLabelGeometry()
{
    QFETCH(int, n);
    QFETCH(QSize, labelSize);
    QFETCH(QVector<QPointF>, positions);
    QFETCH(QVector<LabelExpectation>, labels);

    Plot plot(viewer_fixtures::randomConnectivity(n, 11));
    // Lays the labels out again for the size of the row. The count check further down also proves
    // that this replaces the labels built by plotMatrix() and does not add a second set.
    plot.widget.updateLabelsPosition(labelSize);
    const QStringList names = viewer_fixtures::regionNames(n);

    QScatterSeries* nodes = nodesOf(plot.widget);
    QVERIFY(nodes);
    QCOMPARE(nodes->count(), n);
    QCOMPARE(labelsOf(plot.widget).size(), n);
    // The centre follows the label size, not the circle, whose centre stays at (320, 320). For 660
    // x 660 the labels therefore point away from (330, 330), slightly off the circle's own radius.
    const QPointF centre(labelSize.width() * 0.5, labelSize.height() * 0.5);
    for (int i = 0; i < n; ++i) {
        const QPointF node = nodes->at(i);
        QVERIFY2(std::abs(node.x() - positions[i].x()) < 1e-3 && std::abs(node.y() - positions[i].y()) < 1e-3,
                 qPrintable(QStringLiteral("node %1 at (%2, %3)").arg(i).arg(node.x()).arg(node.y())));

        // Entry i describes the label beside node i, so the label is fetched through nameIndex and
        // never through i.
        const LabelExpectation& expected = labels[i];
        MyGraphicsSimpleTextItem* label = labelOfRegion(plot.widget, expected.nameIndex);
        QVERIFY2(label, qPrintable(QStringLiteral("no label for region %1").arg(expected.nameIndex)));
        QCOMPARE(label->toPlainText(), names[expected.nameIndex]);
        // The tolerance must stay below 0.0019, or 360.0019 and 360.0038 would pass for each other
        // and a label on the wrong side could go unnoticed.
        QVERIFY2(std::abs(label->rotation() - expected.rotation) < 1e-3,
                 qPrintable(QStringLiteral("label of node %1 turned by %2").arg(i).arg(label->rotation())));

        // Its origin: radial x 60 away from the centre, plus the shift in both directions.
        const QPointF away = label->pos() - node - QPointF(expected.shift, expected.shift);
        // Once the shift is taken off, only the radial offset is left, so its length can be
        // compared with 60 units times the factor: 75, 120 or 60 in the table.
        const double distance = std::hypot(away.x(), away.y());
        QVERIFY2(std::abs(distance - 60.0 * expected.radial) < 1e-3,
                 qPrintable(QStringLiteral("label of node %1 is %2 away").arg(i).arg(distance)));
        const QPointF outwards = node - centre;
        const double outwardsLength = std::hypot(outwards.x(), outwards.y());
        // Compares unit vectors, which checks the direction separately from the length. The
        // distance check above has already ruled out a division by zero.
        QVERIFY(std::abs(away.x() / distance - outwards.x() / outwardsLength) < 1e-4);
        QVERIFY(std::abs(away.y() / distance - outwards.y() / outwardsLength) < 1e-4);
    }
}

void TestCircularPlotWidget::labelsStandBesideTheirNodes()
{
    // The label of region k is anchored at the value numbers of node i, read as chart-item
    // coordinates; the chart draws node k exactly there.
    for (int n : {1, 2, 4, 7}) {
        Plot plot(viewer_fixtures::randomConnectivity(n, 5));
        QScatterSeries* nodes = nodesOf(plot.widget);
        for (int i = 0; i < n; ++i) {
            // Region k beside node i. Values grow upwards on the chart while item coordinates grow
            // downwards, so the circle appears mirrored top to bottom: for n = 4, i = 0, 1, 2 give
            // k = 2, 1, 0. The last node lies on the mirror line and keeps its own number, 3.
            const int k = i == n - 1 ? n - 1 : n - 2 - i;
            // mapToPosition() turns a series value into chart-item coordinates, the same system
            // the labels are placed in, so both points can be compared directly.
            const QPointF drawn = plot.widget.chart()->mapToPosition(nodes->at(k), nodes);
            QVERIFY2(std::abs(drawn.x() - nodes->at(i).x()) < 1e-3 && std::abs(drawn.y() - nodes->at(i).y()) < 1e-3,
                     qPrintable(QStringLiteral("n = %1: node %2 drawn at (%3, %4)")
                                    .arg(n).arg(k).arg(drawn.x()).arg(drawn.y())));
        }
    }
}

void TestCircularPlotWidget::edgesOnlyForNonZeroUpperCellsInWeightOrder()
{
    // Only cell (i, j) with i < j counts: (2, 3) holds 0.9 below the diagonal only.
    Eigen::MatrixXf matrix = symmetric(4, {{0, 1, 0.4f}, {0, 2, 0.7f}, {1, 3, 0.2f}, {2, 3, 0.0f}});
    // Makes the matrix asymmetric on purpose. If the widget read the lower half, or the larger of
    // the two cells, an edge between 2 and 3 would appear.
    matrix(3, 2) = 0.9f;
    Plot plot(matrix);

    const QList<QSplineSeries*> edges = edgesOf(plot.widget);
    QCOMPARE(edges.size(), 3);
    QVERIFY(!edgeBetween(plot.widget, 2, 3));
    // Added to the chart from the lightest to the heaviest, so the heaviest is drawn on top.
    QCOMPARE(edges[0]->property("value").toDouble(), double(0.2f));
    // Weights are floats widened to double, so the expected value is widened in the same way; the
    // double literal 0.4 is a slightly different number.
    QCOMPARE(edges[1]->property("value").toDouble(), double(0.4f));
    QCOMPARE(edges[2]->property("value").toDouble(), double(0.7f));

    QScatterSeries* nodes = nodesOf(plot.widget);
    for (QSplineSeries* edge : edges) {
        const int from = edge->property("emitting-from").toInt();
        const int to = edge->property("emitting-to").toInt();
        // The higher region is the source, so (to, from) is the cell above the diagonal that the
        // edge was made from.
        QVERIFY(from > to);
        QCOMPARE(edge->property("value").toDouble(), double(matrix(to, from)));
        // From the higher region's node, bent towards the centre, to the lower one's.
        QCOMPARE(edge->count(), 3);
        QCOMPARE(edge->at(0), nodes->at(from));
        QCOMPARE(edge->at(2), nodes->at(to));
        const QPointF chordMiddle = (nodes->at(from) + nodes->at(to)) * 0.5;
        // The control point lies halfway between the middle of the chord and (320, 330). For nodes
        // 0 and 2 of four, the chord middle is (320, 320), which gives (320, 325).
        QCOMPARE(edge->at(1), chordMiddle + (QPointF(320, 330) - chordMiddle) * 0.5);

        const double w = edge->property("value").toDouble();
        // Both colours are kept on the edge, whichever one is drawn, so that colouring can be
        // switched later without a new plot.
        QCOMPARE(edge->property("cmap-color").value<QColor>(), Colormap::jet(w));
        QCOMPARE(edge->property("default-color").value<QColor>(), kEdgeBlack);
        // On a fresh plot the stored pens all equal the drawn one. Hovering and the options make
        // them differ later, as the hover test shows for "pen".
        QCOMPARE(edge->property("pen").value<QPen>(), edge->pen());
        QCOMPARE(edge->property("original-pen").value<QPen>(), edge->pen());
        QCOMPARE(edge->property("fadein-pen").value<QPen>(), edge->pen());
        QCOMPARE(penColour(edge), kEdgeBlack);
        // For an ordinary edge this property is absent, not false. The same goes for
        // "filtered-out" as long as no range has been applied.
        QVERIFY(!edge->property("mst_sig").isValid());
        QVERIFY(!edge->property("filtered-out").isValid());
    }
}

void TestCircularPlotWidget::edgeCreationNumbersCountCreatedEdges()
{
    // Cell (0, 1) is zero and uses up no number: the two edges get 0 and 1. Counting the cells
    // visited would give 1 and 2.
    Plot plot(symmetric(3, {{0, 2, 0.5f}, {1, 2, 0.6f}}));
    QCOMPARE(edgeBetween(plot.widget, 0, 2)->property("index").toInt(), 0);
    QCOMPARE(edgeBetween(plot.widget, 1, 2)->property("index").toInt(), 1);
}

void TestCircularPlotWidget::edgeWidthsTruncatedToWholePixels_data()
{
    QTest::addColumn<float>("weight");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<double>("unrounded");

    // The weight is multiplied by the default multiplier 5, and the fraction is cut off, not
    // rounded: 1.5 gives 1 and 4.95 gives 4. The "pen-width" property keeps the uncut product.
    QTest::newRow("0.3 x 5") << 0.3f << 1 << 1.5;
    QTest::newRow("0.15 x 5") << 0.15f << 0 << 0.75;
    QTest::newRow("0.99 x 5") << 0.99f << 4 << 4.95;
    // The product -2.5 is raised to 0 for the pen, while the property keeps the sign.
    QTest::newRow("negative") << -0.5f << 0 << -2.5;
    // 5e30 is far beyond the range of int, where a plain conversion has undefined behaviour. The
    // pen therefore stops at 4096, and the property still holds 5e30.
    QTest::newRow("huge") << 1e30f << 4096 << 5e30;
}

void TestCircularPlotWidget::edgeWidthsTruncatedToWholePixels()
{
    QFETCH(float, weight);
    QFETCH(int, penWidth);
    QFETCH(double, unrounded);

    Plot plot(symmetric(2, {{0, 1, weight}}));
    QSplineSeries* edge = edgeBetween(plot.widget, 0, 1);
    QVERIFY(edge);
    QCOMPARE(edge->pen().width(), penWidth);
    // A relative comparison, since the expected values run from 0.75 to 5e30 and one absolute
    // tolerance could not suit both. The quotient also checks the sign: 2.5 / -2.5 would give -1
    // and fail.
    QVERIFY(std::abs(edge->property("pen-width").toDouble() / unrounded - 1.0) < 1e-6);
}

void TestCircularPlotWidget::spanningTreeEdgesAreRed()
{
    const Eigen::MatrixXf matrix = symmetric(4, {{0, 1, 0.3f}, {0, 2, 0.8f}, {1, 2, 0.5f}, {2, 3, 0.6f}, {1, 3, 0.2f}});
    // A tree stores each edge once, in either of the pair's two cells: (3, 1) marks (1, 3).
    Plot plot(matrix, treeOf(4, {{0, 2}, {1, 2}, {3, 1}}));

    for (QSplineSeries* edge : edgesOf(plot.widget)) {
        const int a = edge->property("emitting-to").toInt();
        const int b = edge->property("emitting-from").toInt();
        // The three marked pairs with the lower region first; (1, 3) was marked through cell (3,
        // 1). Edges (0, 1) and (2, 3) are drawn but belong to no tree cell.
        const bool tree = (a == 0 && b == 2) || (a == 1 && b == 2) || (a == 1 && b == 3);
        QCOMPARE(edge->property("mst_sig").isValid(), tree);
        QCOMPARE(penColour(edge), tree ? QColor(Qt::red) : kEdgeBlack);
        if (tree)
            QCOMPARE(edge->property("mst_sig").toBool(), true);
    }
}

// The mask is a bare vector, so its side m has to come from its length. The rows cover lengths
// that are square, not square, and smaller than the matrix.
void TestCircularPlotWidget::spanningTreeMaskShapes_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QVector<int>>("mst");
    QTest::addColumn<QVector<QPoint>>("redPairs");

    // Column order: entry (r, c) of an m x m mask is element r + c * m.
    QTest::newRow("16 entries, 4 x 4") << 4 << QVector<int>{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}
                                       << QVector<QPoint>{{0, 1}, {2, 3}};
    // The side is the whole part of the square root: 10 entries give m = 3. Element 7 = 1 + 2 * 3
    // is cell (1, 2) and turns red; element 9 is set too but lies past the nine cells, so it must
    // mark nothing.
    QTest::newRow("10 entries give 3 x 3") << 3 << QVector<int>{0, 0, 0, 0, 0, 0, 0, 1, 0, 1}
                                           << QVector<QPoint>{{1, 2}};
    // Four entries give a 2 x 2 mask, whose element 2 = 0 + 1 * 2 is cell (0, 1). Regions 2 and 3
    // lie outside the mask, and their edges must stay ordinary.
    QTest::newRow("mask smaller than the matrix") << 4 << QVector<int>{0, 0, 1, 0} << QVector<QPoint>{{0, 1}};
    QTest::newRow("cell below the diagonal") << 3 << QVector<int>{0, 0, 1, 0, 0, 0, 0, 0, 0}
                                             << QVector<QPoint>{{0, 2}};
    // The only cell is (0, 0), on the diagonal, where there is no edge to mark.
    QTest::newRow("one entry") << 3 << QVector<int>{1} << QVector<QPoint>{};
}

void TestCircularPlotWidget::spanningTreeMaskShapes()
{
    QFETCH(int, n);
    QFETCH(QVector<int>, mst);
    QFETCH(QVector<QPoint>, redPairs);

    // Plot is not used here because it builds "mst" from a matrix, and these rows need lengths
    // that no square matrix has.
    CircularPlotWidget widget;
    widget.setLabels(viewer_fixtures::regionNames(n));
    QVariantMap properties;
    properties.insert(QStringLiteral("mst"), QVariant::fromValue(mst));
    widget.plotMatrix(viewer_fixtures::randomConnectivity(n, 3), 0, properties);

    QCOMPARE(edgesOf(widget).size(), n * (n - 1) / 2);
    for (QSplineSeries* edge : edgesOf(widget)) {
        const QPoint pair(edge->property("emitting-to").toInt(), edge->property("emitting-from").toInt());
        const bool red = redPairs.contains(pair);
        // toBool() on a missing property is false, so this one line covers both the marked and the
        // unmarked edges.
        QCOMPARE(edge->property("mst_sig").toBool(), red);
        QCOMPARE(penColour(edge), red ? QColor(Qt::red) : kEdgeBlack);
    }
}

void TestCircularPlotWidget::triggerSliceShowsOnlyItsTitle()
{
    Plot plot(viewer_fixtures::randomConnectivity(4, 2));
    // The widget is shown first so that the resize further down reaches it at once and not only on
    // a later show().
    plot.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot.widget));

    // A full matrix is passed along with the trigger kind, so the empty chart proves that the
    // weights are ignored and not merely absent.
    plot.widget.plotMatrix(viewer_fixtures::randomConnectivity(4, 2), 1, sliceProperties({}, QStringLiteral("Cue")));
    QVERIFY(plot.widget.chart()->series().isEmpty());
    QVERIFY(labelsOf(plot.widget).isEmpty());
    QGraphicsSimpleTextItem* title = textItemWith(plot.widget, QStringLiteral("Trigger \"Cue\""));
    QVERIFY(title);
    QVERIFY(title->isVisible());
    QCOMPARE(title->pos(), QPointF(330, 330));
    QCOMPARE(title->font().family(), QStringLiteral("Arial"));
    QCOMPARE(title->font().pointSize(), 14);

    // A resize on a trigger slice builds no labels.
    plot.widget.resize(700, 620);
    QCoreApplication::processEvents();
    QVERIFY(labelsOf(plot.widget).isEmpty());

    // The next interval slice hides the title again.
    plot.widget.plotMatrix(viewer_fixtures::randomConnectivity(3, 2), 0, sliceProperties());
    // Uses the pointer taken before the new plot, so the title item has to survive plotMatrix()
    // and be hidden, not deleted.
    QVERIFY(!title->isVisible());
    // Four names are still set from the first plot, yet only three labels appear: the number of
    // nodes limits them too.
    QCOMPARE(labelsOf(plot.widget).size(), 3);
    QCOMPARE(edgesOf(plot.widget).size(), 3);
}

void TestCircularPlotWidget::replottingAndResizingKeepOneSet()
{
    const Eigen::MatrixXf matrix = viewer_fixtures::randomConnectivity(5, 9);
    Plot plot(matrix);
    plot.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot.widget));
    // Plots the same slice a second time. If the old items stayed, the counts below would double
    // to 20 edges and 10 labels.
    plot.widget.plotMatrix(matrix, 0, sliceProperties());

    QCOMPARE(edgesOf(plot.widget).size(), 10);
    QCOMPARE(labelsOf(plot.widget).size(), 5);
    QCOMPARE(plot.widget.chart()->series().size(), 11);  // ten edges and the nodes

    plot.widget.resize(800, 700);
    QCoreApplication::processEvents();
    QCOMPARE(labelsOf(plot.widget).size(), 5);
    QCOMPARE(edgesOf(plot.widget).size(), 10);

    plot.widget.clear();
    QVERIFY(plot.widget.chart()->series().isEmpty());
    QVERIFY(labelsOf(plot.widget).isEmpty());
    // A resize after clear() finds no laid-out nodes to label.
    plot.widget.resize(640, 640);
    QCoreApplication::processEvents();
    QVERIFY(labelsOf(plot.widget).isEmpty());
}

void TestCircularPlotWidget::labelHoverShowsOnlyThatRegion()
{
    Plot plot(viewer_fixtures::randomConnectivity(5, 4));
    // Edge (0, 1) is filtered away first: hovering label 1 must not bring it back.
    QSplineSeries* filtered = edgeBetween(plot.widget, 0, 1);
    // The range starts just above this weight, so the edge itself is hidden, along with any edge
    // that is lighter still.
    const double w = filtered->property("value").toDouble();
    plot.widget.filterWeights(w + 1e-3, 1.0);
    // The reference for the rest of the test: hovering may only narrow this set, and leaving the
    // label must bring back exactly this set.
    QList<QSplineSeries*> shownBefore;
    for (QSplineSeries* edge : edgesOf(plot.widget))
        if (edge->isVisible())
            shownBefore << edge;
    QVERIFY(!filtered->isVisible());

    MyGraphicsSimpleTextItem* label = labelOfRegion(plot.widget, 1);
    // Emitted on the label so that the widget can tell from the sender which region is meant.
    emit label->hovering(true);
    for (QSplineSeries* edge : edgesOf(plot.widget)) {
        const bool touches = edge->property("emitting-from").toInt() == 1 || edge->property("emitting-to").toInt() == 1;
        QCOMPARE(edge->isVisible(), touches && shownBefore.contains(edge));
    }

    emit label->hovering(false);
    for (QSplineSeries* edge : edgesOf(plot.widget))
        QCOMPARE(edge->isVisible(), shownBefore.contains(edge));

    // A call that does not come from a label item changes nothing.
    plot.widget.hoveringLabel(true);
    for (QSplineSeries* edge : edgesOf(plot.widget))
        QCOMPARE(edge->isVisible(), shownBefore.contains(edge));
}

void TestCircularPlotWidget::labelHoverByPointer()
{
    Plot plot(viewer_fixtures::randomConnectivity(4, 8));
    // Enlarged before showing, so that the label is likely to be mapped well inside the viewport.
    plot.widget.resize(800, 800);
    plot.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot.widget));
    MyGraphicsSimpleTextItem* label = labelOfRegion(plot.widget, 3);
    QSignalSpy hovering(label, &MyGraphicsSimpleTextItem::hovering);

    const QPointF inside = label->mapToScene(label->boundingRect().center());
    // A graphics view receives its mouse events on the viewport, and mapFromScene() gives viewport
    // coordinates, so the move must go there and not to the widget itself.
    QTest::mouseMove(plot.widget.viewport(), plot.widget.mapFromScene(inside));
    QCoreApplication::processEvents();
    QCOMPARE(hovering.size(), 1);
    QCOMPARE(hovering.at(0).at(0).toBool(), true);
    // Region 3 is the highest of four, so it is the "emitting-from" end of each of its edges and
    // checking that one end is enough.
    for (QSplineSeries* edge : edgesOf(plot.widget))
        QCOMPARE(edge->isVisible(), edge->property("emitting-from").toInt() == 3);

    // A corner point away from the labels, which makes the pointer leave label 3 and triggers the
    // second signal.
    QTest::mouseMove(plot.widget.viewport(), QPoint(2, 2));
    QCoreApplication::processEvents();
    QCOMPARE(hovering.size(), 2);
    QCOMPARE(hovering.at(1).at(0).toBool(), false);
    for (QSplineSeries* edge : edgesOf(plot.widget))
        QVERIFY(edge->isVisible());
}

void TestCircularPlotWidget::edgeHoverHighlightsAndRestores()
{
    const Eigen::MatrixXf matrix = symmetric(4, {{0, 1, 0.3f}, {0, 2, 0.8f}, {1, 2, 0.5f}, {2, 3, 0.6f}, {1, 3, 0.2f}});
    Plot plot(matrix, treeOf(4, {{0, 2}, {2, 3}, {1, 2}}));
    // With colours on, the resting pens of ordinary edges differ from any black. A restore that
    // fell back to the default colour would then fail the comparison at the end.
    plot.widget.toggleColorizeEdges(true);

    QMap<QSplineSeries*, QPen> before;
    for (QSplineSeries* edge : edgesOf(plot.widget))
        before.insert(edge, edge->pen());

    QSplineSeries* hovered = edgeBetween(plot.widget, 0, 1);
    // The signal is emitted by hand with the control point as its position, which is also where
    // the value tip is expected.
    emit hovered->hovered(hovered->at(1), true);
    QCOMPARE(hovered->pen().color(), QColor(Qt::blue));
    QCOMPARE(hovered->pen().width(), 1);  // 0.3 x 5 truncated
    for (QSplineSeries* edge : edgesOf(plot.widget)) {
        if (edge == hovered)
            continue;
        QCOMPARE(penColour(edge), edge->property("mst_sig").toBool() ? QColor(Qt::red) : kFadedBlack);
    }
    // The hovered edge's stored pen is the faded one; its blue pen is not stored.
    QCOMPARE(hovered->property("pen").value<QPen>().color(), kFadedBlack);
    // The tip reads "0.3" although the weight is a widened float near 0.30000001, so the text has
    // to be shortened for display.
    QGraphicsSimpleTextItem* tip = textItemWith(plot.widget, QStringLiteral("0.3"));
    QVERIFY(tip);
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->pos(), plot.widget.chart()->mapToPosition(hovered->at(1), hovered));
    QCOMPARE(tip->font().bold(), true);

    emit hovered->hovered(hovered->at(1), false);
    // Compares whole pens, so the width and style must come back as well as the colour.
    for (QSplineSeries* edge : edgesOf(plot.widget))
        QCOMPARE(edge->pen(), before.value(edge));
    QVERIFY(!tip->isVisible());
}

void TestCircularPlotWidget::edgeHoverOnTreeHiddenAndNaNEdges()
{
    const Eigen::MatrixXf matrix = symmetric(4, {{0, 1, 0.3f}, {0, 2, 0.8f}, {1, 2, kNaN}, {2, 3, 0.6f}});
    // Edges (0, 2) and (2, 3) are in the tree, (0, 1) is ordinary and (1, 2) has the NaN weight,
    // giving one edge for each case tested below.
    Plot plot(matrix, treeOf(4, {{0, 2}, {2, 3}}));
    QMap<QSplineSeries*, QPen> before;
    for (QSplineSeries* edge : edgesOf(plot.widget))
        before.insert(edge, edge->pen());

    // A spanning-tree edge keeps its red pen; ordinary edges fade, other tree edges stay red.
    QSplineSeries* tree = edgeBetween(plot.widget, 0, 2);
    emit tree->hovered(tree->at(1), true);
    QCOMPARE(penColour(tree), QColor(Qt::red));
    QCOMPARE(penColour(edgeBetween(plot.widget, 2, 3)), QColor(Qt::red));
    QCOMPARE(penColour(edgeBetween(plot.widget, 0, 1)), kFadedBlack);
    QVERIFY(textItemWith(plot.widget, QStringLiteral("0.8")));
    emit tree->hovered(tree->at(1), false);
    for (QSplineSeries* edge : edgesOf(plot.widget))
        QCOMPARE(edge->pen(), before.value(edge));

    // A NaN edge and a hidden edge ignore the hover.
    QSplineSeries* nanEdge = edgeBetween(plot.widget, 1, 2);
    // No leave signal follows, so a hover that did take effect would still be visible in the pens
    // compared below. The same holds for the hidden edge.
    emit nanEdge->hovered(nanEdge->at(1), true);
    QSplineSeries* hidden = edgeBetween(plot.widget, 0, 1);
    // Hides the 0.3 edge. The pens are compared afterwards as well, so filtering may change
    // visibility only.
    plot.widget.filterWeights(0.5, 1.0);
    QVERIFY(!hidden->isVisible());
    emit hidden->hovered(hidden->at(1), true);
    for (QSplineSeries* edge : edgesOf(plot.widget))
        QCOMPARE(edge->pen(), before.value(edge));
    // Either no tip with this text was ever made, or it exists and is hidden; both mean that
    // nothing is shown for the hidden edge.
    QVERIFY(!textItemWith(plot.widget, QStringLiteral("0.3")) || !textItemWith(plot.widget, QStringLiteral("0.3"))->isVisible());
}

void TestCircularPlotWidget::rangeFilterHasOpenEnds_data()
{
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<QVector<float>>("weights");
    QTest::addColumn<QVector<bool>>("shown");

    // The ends come from the range slider (0..1000) divided by 1000.
    QTest::newRow("full range") << 0 << 1000 << QVector<float>{1.0f, -0.4f, 0.5f, 0.001f}
                                << QVector<bool>{false, false, true, true};
    // The weight 0.2f is slightly above the double 0.2 once widened, so comparing in double would
    // let it through. It is expected to be hidden, which requires the ends to be compared in
    // single precision.
    QTest::newRow("0.2 to 0.8") << 200 << 800 << QVector<float>{0.2f, 0.8f, 0.5f, 0.2001f}
                                << QVector<bool>{false, false, true, true};
    // 0.25 and 0.75 are exact in binary, so this row tests the open ends without any rounding.
    QTest::newRow("0.25 to 0.75") << 250 << 750 << QVector<float>{0.25f, 0.75f, 0.7499f, 0.26f}
                                  << QVector<bool>{false, false, true, true};
    // With equal ends no number lies strictly between them, so even the weight 0.5 on the end
    // itself is hidden.
    QTest::newRow("empty range") << 500 << 500 << QVector<float>{0.5f, 0.4f, 0.6f, 0.9f}
                                 << QVector<bool>{false, false, false, false};
    // Every ordered comparison with NaN is false, so such a weight is neither at or below the low
    // end nor at or above the high end, and its edge stays visible.
    QTest::newRow("NaN passes") << 100 << 900 << QVector<float>{kNaN, 0.95f, 0.5f, 0.05f}
                                << QVector<bool>{true, false, true, false};
}

void TestCircularPlotWidget::rangeFilterHasOpenEnds()
{
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(QVector<float>, weights);
    QFETCH(QVector<bool>, shown);

    // A star: region 0 linked to regions 1..4 with the weights.
    Eigen::MatrixXf matrix = Eigen::MatrixXf::Zero(5, 5);
    for (int k = 0; k < weights.size(); ++k)
        matrix(0, k + 1) = matrix(k + 1, 0) = weights[k];
    Plot plot(matrix);

    // Divides by 1000.0 in double, as for the slider; an integer division would turn 200 / 1000
    // into 0.
    plot.widget.filterWeights(low / 1000.0, high / 1000.0);
    for (int k = 0; k < weights.size(); ++k) {
        QSplineSeries* edge = edgeBetween(plot.widget, 0, k + 1);
        QVERIFY(edge);
        QVERIFY2(edge->isVisible() == shown[k], qPrintable(QStringLiteral("weight %1").arg(double(weights[k]))));
        // The flag has to agree with the visibility, since label hovering hides edges too and the
        // filter's result must remain known apart from that.
        QCOMPARE(edge->property("filtered-out").toBool(), !shown[k]);
    }
    // Widening again shows every edge the new range holds.
    plot.widget.filterWeights(-10.0, 10.0);
    for (QSplineSeries* edge : edgesOf(plot.widget))
        QVERIFY(edge->isVisible());
}

void TestCircularPlotWidget::optionsChangeDrawnEdges()
{
    const Eigen::MatrixXf matrix = symmetric(4, {{0, 1, 0.3f}, {0, 2, 0.8f}, {1, 2, 0.5f}, {2, 3, 0.6f}});
    Plot plot(matrix, treeOf(4, {{0, 2}}));

    plot.widget.toggleLabels(false);
    for (MyGraphicsSimpleTextItem* label : labelsOf(plot.widget))
        QVERIFY(!label->isVisible());
    plot.widget.toggleLabels(true);
    for (MyGraphicsSimpleTextItem* label : labelsOf(plot.widget))
        QVERIFY(label->isVisible());

    plot.widget.setNodesSize(23);
    QCOMPARE(nodesOf(plot.widget)->markerSize(), 23.0);

    // Colouring by weight: jet colours on ordinary edges, spanning-tree edges stay red.
    plot.widget.toggleColorizeEdges(true);
    for (QSplineSeries* edge : edgesOf(plot.widget)) {
        const bool tree = edge->property("mst_sig").toBool();
        QCOMPARE(penColour(edge), tree ? QColor(Qt::red) : Colormap::jet(edge->property("value").toDouble()));
        QCOMPARE(edge->property("pen").value<QPen>(), edge->pen());
    }
    // The multiplier changes widths and keeps the colours.
    plot.widget.setThicknessMultiplier(10.0);
    for (QSplineSeries* edge : edgesOf(plot.widget)) {
        // The expected width uses the widened float, as the widget does: for 0.3 the product is
        // just above 3, and cutting it gives 3.
        const double w = edge->property("value").toDouble();
        QCOMPARE(edge->pen().width(), int(w * 10.0));
        QVERIFY(std::abs(edge->property("pen-width").toDouble() - w * 10.0) < 1e-5);
        const bool tree = edge->property("mst_sig").toBool();
        QCOMPARE(penColour(edge), tree ? QColor(Qt::red) : Colormap::jet(w));
    }
    plot.widget.toggleColorizeEdges(false);
    for (QSplineSeries* edge : edgesOf(plot.widget))
        QCOMPARE(penColour(edge), edge->property("mst_sig").toBool() ? QColor(Qt::red) : kEdgeBlack);

    // Fixed thickness while weights are not used: 3.5 draws 3 pixels, tree edges included.
    plot.widget.setUseWeights(false);
    // The pen gets the whole part, 3, while "pen-width" keeps 3.5. The order matters in this test:
    // weights are switched off first, so the fixed value takes effect at once.
    plot.widget.setFixedThickness(3.5f);
    for (QSplineSeries* edge : edgesOf(plot.widget)) {
        QCOMPARE(edge->pen().width(), 3);
        QCOMPARE(edge->property("pen-width").toDouble(), 3.5);
    }
    // The multiplier is kept but not applied while weights are off.
    plot.widget.setThicknessMultiplier(2.0);
    for (QSplineSeries* edge : edgesOf(plot.widget))
        QCOMPARE(edge->pen().width(), 3);
    plot.widget.setUseWeights(true);
    // Shows that the multiplier set while weights were off was remembered: with 2.0 the weight 0.8
    // gives int(1.6) = 1 and 0.3 gives 0. The earlier multiplier 10 would give 8 and 3.
    for (QSplineSeries* edge : edgesOf(plot.widget))
        QCOMPARE(edge->pen().width(), int(edge->property("value").toDouble() * 2.0));
}

void TestCircularPlotWidget::newPlotKeepsTheOptions()
{
    Plot plot(viewer_fixtures::randomConnectivity(4, 1));
    plot.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot.widget));
    plot.widget.toggleLabels(false);
    plot.widget.setNodesSize(30);
    plot.widget.toggleColorizeEdges(true);
    plot.widget.setUseWeights(false);
    plot.widget.setFixedThickness(4.5f);
    plot.widget.filterWeights(0.5, 1.0);

    // The next slice is drawn with every option as it was last set, and a resize keeps them.
    const Eigen::MatrixXf next = viewer_fixtures::randomConnectivity(5, 2);
    plot.widget.setLabels(viewer_fixtures::regionNames(5));
    // A chain through all five regions, so the new slice has four tree edges and six ordinary ones
    // to check the colours on.
    plot.widget.plotMatrix(next, 0, sliceProperties(treeOf(5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}})));
    // The first pass checks the plot as just drawn and the second checks it after the resize at
    // the end of the loop body.
    for (int resized = 0; resized < 2; ++resized) {
        QCOMPARE(labelsOf(plot.widget).size(), 5);
        for (MyGraphicsSimpleTextItem* label : labelsOf(plot.widget))
            QVERIFY(!label->isVisible());
        QCOMPARE(nodesOf(plot.widget)->markerSize(), 30.0);
        QCOMPARE(edgesOf(plot.widget).size(), 10);
        for (QSplineSeries* edge : edgesOf(plot.widget)) {
            // Read back as float so that the range check below compares in single precision, like
            // the filter.
            const float w = edge->property("value").toFloat();
            const bool tree = edge->property("mst_sig").toBool();
            QCOMPARE(penColour(edge), tree ? QColor(Qt::red) : Colormap::jet(double(w)));
            QCOMPARE(edge->pen().width(), 4);
            QCOMPARE(edge->property("pen-width").toDouble(), 4.5);
            QCOMPARE(edge->isVisible(), 0.5f < w && w < 1.0f);
            QCOMPARE(edge->property("filtered-out").toBool(), !edge->isVisible());
        }
        plot.widget.resize(700, 650);
        QCoreApplication::processEvents();
    }

    // Weights used again: the next slice's widths follow the multiplier.
    plot.widget.setUseWeights(true);
    plot.widget.setThicknessMultiplier(8.0);
    // An empty tree this time, so no edge is marked; colour and range still apply, and only the
    // widths are checked.
    plot.widget.plotMatrix(next, 0, sliceProperties());
    for (QSplineSeries* edge : edgesOf(plot.widget))
        QCOMPARE(edge->pen().width(), int(edge->property("value").toDouble() * 8.0));
}

// The plot is scaled down when the view is too small for the chart and its labels, and shown at
// its natural size (scale exactly 1) when it fits. An edge's pen does not count: a slice with an
// infinite weight (the widest pen) is scaled as the same slice with a finite weight there.
void TestCircularPlotWidget::theViewScalesDownOnlyWhenThePlotDoesNotFit_data()
{
    QTest::addColumn<QSize>("view");
    QTest::addColumn<float>("weight");
    QTest::addColumn<bool>("fits");
    const float inf = std::numeric_limits<float>::infinity();
    // The chart alone is 660 high, so a 600 high view allows a scale of at most about 0.91, and
    // labels that reach past the chart can lower it further.
    QTest::newRow("small view") << QSize(646, 600) << 0.5f << false;
    QTest::newRow("small view, infinite weight") << QSize(646, 600) << inf << false;
    QTest::newRow("large view") << QSize(1600, 1600) << 0.5f << true;
    QTest::newRow("large view, infinite weight") << QSize(1600, 1600) << inf << true;
    QTest::newRow("large view, huge weight") << QSize(1600, 1600) << 1e30f << true;
}

void TestCircularPlotWidget::theViewScalesDownOnlyWhenThePlotDoesNotFit()
{
    QFETCH(QSize, view);
    QFETCH(float, weight);
    QFETCH(bool, fits);
    Eigen::MatrixXf matrix = viewer_fixtures::randomConnectivity(6, 4);
    matrix(0, 3) = matrix(3, 0) = weight;

    CircularPlotWidget widget;
    widget.resize(view);
    // Names of realistic length, because the labels extend outwards from the circle and take part
    // in deciding whether the plot fits.
    widget.setLabels({"L-Visual", "R-Visual", "L-Motor", "R-Motor", "Precuneus", "L-Angular"});
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // Plotted after the window is exposed, so the viewport already has its final size when the
    // scale is worked out.
    widget.plotMatrix(matrix, 0, sliceProperties());
    QCoreApplication::processEvents();

    const double scale = widget.transform().m11();
    // m11 is the horizontal factor and m22 the vertical one; equal values mean that the circle is
    // not squashed.
    QCOMPARE(widget.transform().m22(), scale);
    if (fits)
        QCOMPARE(scale, 1.0);
    else
        QVERIFY2(scale < 1.0 && scale > 0.5, qPrintable(QString::number(scale)));

    // Nothing the user must read is cut off: the chart and every label lie inside the view.
    const QRect room = widget.viewport()->rect().adjusted(-1, -1, 1, 1);
    QVERIFY(room.contains(widget.mapFromScene(widget.chart()->sceneBoundingRect()).boundingRect()));
    for (MyGraphicsSimpleTextItem* label : labelsOf(widget))
        QVERIFY2(room.contains(widget.mapFromScene(label->sceneBoundingRect()).boundingRect()),
                 qPrintable(label->toPlainText()));

    // The same slice with a finite weight in that cell is scaled alike.
    Eigen::MatrixXf finite = matrix;
    // Replots in the same widget, which also checks that the scale does not shrink further from
    // one plot to the next.
    finite(0, 3) = finite(3, 0) = 0.5f;
    widget.plotMatrix(finite, 0, sliceProperties());
    QCOMPARE(widget.transform().m11(), scale);
}

// Grabs of a small slice whose edges stand apart, read at each edge's control point (the curve
// passes through it): the spanning-tree edge is red, a coloured edge has its weight's colour, an
// edge hidden by the range leaves the background and the hovered edge is blue.
void TestCircularPlotWidget::grabsShowTheDrawnEdges()
{
    // Four nodes on the circle; the chords (0, 1), (2, 3) and (0, 2) bend towards the centre
    // at points far apart.
    const Eigen::MatrixXf matrix = symmetric(4, {{0, 1, 0.9f}, {2, 3, 0.5f}, {0, 2, 0.2f}});
    CircularPlotWidget widget;
    widget.resize(1000, 1000);
    widget.setLabels(viewer_fixtures::regionNames(4));
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.setThicknessMultiplier(10.0);  // widths 9, 5 and 2
    widget.toggleColorizeEdges(true);
    widget.plotMatrix(matrix, 0, sliceProperties(treeOf(4, {{0, 1}})));
    QCoreApplication::processEvents();
    // At scale 1 the pens keep their width in pixels; a scaled view would blend thin curves with
    // the background and blur the sampled colours.
    QCOMPARE(widget.transform().m11(), 1.0);

    // Follows the control point from series value to chart item, then scene, then viewport pixel.
    // Each call takes a new grab, so it reads the state after the latest change.
    auto colourAt = [&widget](const QSplineSeries* edge) {
        const QPointF onChart = widget.chart()->mapToPosition(edge->at(1), const_cast<QSplineSeries*>(edge));
        const QPoint inView = widget.mapFromScene(widget.chart()->mapToScene(onChart));
        return widget.viewport()->grab().toImage().pixelColor(inView);
    };
    QSplineSeries* tree = edgeBetween(widget, 0, 1);
    QSplineSeries* coloured = edgeBetween(widget, 2, 3);
    QSplineSeries* light = edgeBetween(widget, 0, 2);
    QVERIFY(tree && coloured && light);
    // Sampled near the corner of the 1000 x 1000 view, outside the 660 x 660 chart in its middle.
    const QColor background = widget.viewport()->grab().toImage().pixelColor(5, 5);

    QVERIFY2(grab_colors::sameColor(colourAt(tree), Qt::red, 3), qPrintable(colourAt(tree).name()));
    QVERIFY2(grab_colors::sameColor(colourAt(coloured), Colormap::jet(0.5), 3), qPrintable(colourAt(coloured).name()));
    // The colour is computed from 0.2f, as the stored weight is a float; 0.5 above is exact in
    // both precisions and needs no such care.
    QVERIFY2(grab_colors::sameColor(colourAt(light), Colormap::jet(0.2f), 3), qPrintable(colourAt(light).name()));

    // Removes only the 0.2 edge; the weights 0.5 and 0.9 lie inside the range.
    widget.filterWeights(0.3, 1.0);
    widget.viewport()->update();
    QVERIFY2(grab_colors::sameColor(colourAt(light), background, 3), qPrintable(colourAt(light).name()));
    QVERIFY(grab_colors::sameColor(colourAt(coloured), Colormap::jet(0.5), 3));

    emit coloured->hovered(coloured->at(1), true);
    QVERIFY2(grab_colors::sameColor(colourAt(coloured), Qt::blue, 3), qPrintable(colourAt(coloured).name()));
    QVERIFY(grab_colors::sameColor(colourAt(tree), Qt::red, 3));
    emit coloured->hovered(coloured->at(1), false);
    QVERIFY(grab_colors::sameColor(colourAt(coloured), Colormap::jet(0.5), 3));
    QVERIFY(widget.grab().save(viewer_fixtures::grabFolder() + QStringLiteral("/circular_plot_small_slice.png")));
}

void TestCircularPlotWidget::optionsWithoutNodesDoNothing()
{
    // No slice is plotted, so there is no node series and no edge. Each setter has to cope with
    // that and must not create a series by itself.
    CircularPlotWidget widget;
    widget.setNodesSize(12);
    widget.toggleLabels(false);
    widget.setUseWeights(false);
    widget.setThicknessMultiplier(3.0);
    widget.setFixedThickness(2.0f);
    widget.toggleColorizeEdges(true);
    widget.filterWeights(0.1, 0.2);
    QVERIFY(widget.chart()->series().isEmpty());

    // A trigger slice leaves the chart without nodes as well, but after a plot, so the missing
    // node series is tested in that state too.
    widget.plotMatrix(Eigen::MatrixXf::Zero(3, 3), 1, sliceProperties({}, QStringLiteral("Cue")));
    widget.setNodesSize(12);
    QVERIFY(widget.chart()->series().isEmpty());
}

void TestCircularPlotWidget::degenerateSlicesDrawWhatExists_data()
{
    QTest::addColumn<Eigen::MatrixXf>("matrix");
    QTest::addColumn<int>("names");
    QTest::addColumn<int>("nodes");
    QTest::addColumn<int>("labels");
    QTest::addColumn<int>("edges");

    Eigen::MatrixXf withNaN = viewer_fixtures::randomConnectivity(4, 6);
    withNaN(0, 3) = withNaN(3, 0) = kNaN;
    withNaN(1, 2) = withNaN(2, 1) = kNaN;
    // NaN is not equal to zero, so each of the three cells above the diagonal counts as an edge;
    // the NaN diagonal must add none.
    Eigen::MatrixXf allNaN = Eigen::MatrixXf::Constant(3, 3, kNaN);
    Eigen::MatrixXf infinite = viewer_fixtures::randomConnectivity(3, 6);
    // Only the upper cell is set, and that is the one an edge is made from.
    infinite(0, 1) = std::numeric_limits<float>::infinity();

    QTest::newRow("0 x 0") << Eigen::MatrixXf(0, 0) << 0 << 0 << 0 << 0;
    // Constant() returns an Eigen expression, so it is converted to a real MatrixXf, the type the
    // column was declared with.
    QTest::newRow("1 x 1") << Eigen::MatrixXf(Eigen::MatrixXf::Constant(1, 1, 0.5f)) << 1 << 1 << 1 << 0;
    // Each node is drawn whether or not it has a name, but a label needs one: four nodes, two
    // labels, and all 4 * 3 / 2 = 6 edges.
    QTest::newRow("fewer names than nodes") << viewer_fixtures::randomConnectivity(4, 6) << 2 << 4 << 2 << 6;
    QTest::newRow("no names") << viewer_fixtures::randomConnectivity(4, 6) << 0 << 4 << 0 << 6;
    QTest::newRow("NaN weights") << withNaN << 4 << 4 << 4 << 6;
    QTest::newRow("all NaN") << allNaN << 3 << 3 << 3 << 3;
    QTest::newRow("infinite weight") << infinite << 3 << 3 << 3 << 3;
    // The rows decide the number of nodes. Columns 3 and 4 have no node, so their cells give no
    // edge, and the last two names go unused.
    QTest::newRow("3 x 5, not square") << Eigen::MatrixXf(Eigen::MatrixXf::Constant(3, 5, 0.4f)) << 5 << 3 << 3 << 3;
    QTest::newRow("all zero") << Eigen::MatrixXf(Eigen::MatrixXf::Zero(6, 6)) << 6 << 6 << 6 << 0;
}

void TestCircularPlotWidget::degenerateSlicesDrawWhatExists()
{
    QFETCH(Eigen::MatrixXf, matrix);
    QFETCH(int, names);
    QFETCH(int, nodes);
    QFETCH(int, labels);
    QFETCH(int, edges);

    Plot plot(matrix, {}, names);
    plot.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot.widget));

    // An empty slice may have no node series at all, which counts as zero nodes.
    QCOMPARE(nodesOf(plot.widget) ? nodesOf(plot.widget)->count() : 0, nodes);
    QCOMPARE(labelsOf(plot.widget).size(), labels);
    QCOMPARE(edgesOf(plot.widget).size(), edges);

    // Everything the user can do on the slice, then a repaint and a resize.
    for (MyGraphicsSimpleTextItem* label : labelsOf(plot.widget)) {
        emit label->hovering(true);
        emit label->hovering(false);
    }
    for (QSplineSeries* edge : edgesOf(plot.widget)) {
        // An empty point that need not lie on the curve, so the handler cannot rely on the
        // position matching the edge.
        emit edge->hovered(QPointF(), true);
        emit edge->hovered(QPointF(), false);
    }
    plot.widget.filterWeights(0.1, 0.9);
    plot.widget.setUseWeights(false);
    plot.widget.setUseWeights(true);
    plot.widget.setThicknessMultiplier(7.5);
    plot.widget.toggleColorizeEdges(true);
    plot.widget.setNodesSize(4);
    plot.widget.toggleLabels(false);
    // Rendering the widget runs the paint code on the odd weights, which the property checks alone
    // would not reach.
    QVERIFY(!plot.widget.grab().isNull());
    plot.widget.resize(500, 480);
    QCoreApplication::processEvents();
    // Labels were switched off above, yet the count is unchanged: hidden labels still exist and
    // the resize keeps their number.
    QCOMPARE(labelsOf(plot.widget).size(), labels);
}

void TestCircularPlotWidget::nanWeightsOrderFirstAndStayOutOfIntegers()
{
    Eigen::MatrixXf matrix = symmetric(4, {{0, 1, 0.6f}, {0, 2, kNaN}, {1, 2, 0.1f}, {1, 3, kNaN}, {2, 3, 0.4f}});
    Plot plot(matrix);
    const QList<QSplineSeries*> edges = edgesOf(plot.widget);
    QCOMPARE(edges.size(), 5);
    // The two NaN edges share the first two places. Their order between themselves is not checked,
    // as neither sorts before the other.
    QVERIFY(std::isnan(edges[0]->property("value").toDouble()));
    QVERIFY(std::isnan(edges[1]->property("value").toDouble()));
    QCOMPARE(edges[2]->property("value").toDouble(), double(0.1f));
    QCOMPARE(edges[3]->property("value").toDouble(), double(0.4f));
    QCOMPARE(edges[4]->property("value").toDouble(), double(0.6f));
    // Converting NaN to int has undefined behaviour, so the width must be settled as 0 before any
    // conversion.
    QCOMPARE(edges[0]->pen().width(), 0);
    QCOMPARE(penColour(edges[0]), kEdgeBlack);
    plot.widget.toggleColorizeEdges(true);
    // Uses the pointer taken before the switch, so toggling the colours has to restyle the
    // existing edges and not rebuild them.
    QCOMPARE(penColour(edges[0]), QColor(Qt::black));  // the jet colour of NaN
}

void TestCircularPlotWidget::sortSplinesIsAStrictOrder()
{
    // These series never join a chart, so the test has to own them.
    std::vector<std::unique_ptr<QSplineSeries>> series;
    for (float w : {0.5f, kNaN, 0.1f, kNaN, 0.9f}) {
        series.push_back(std::make_unique<QSplineSeries>());
        series.back()->setProperty("value", double(w));
    }
    for (const auto& a : series) {
        // std::sort requires a strict weak order: nothing before itself, and no two elements each
        // before the other. A plain < on the weights would break it with NaN, which would count as
        // equivalent to both 0.1 and 0.5 although those two differ.
        QVERIFY(!sort_splines(a.get(), a.get()));
        for (const auto& b : series)
            QVERIFY(!(sort_splines(a.get(), b.get()) && sort_splines(b.get(), a.get())));
    }
    QVERIFY(sort_splines(series[2].get(), series[0].get()));   // 0.1 before 0.5
    QVERIFY(sort_splines(series[1].get(), series[2].get()));   // NaN before 0.1
    QVERIFY(!sort_splines(series[1].get(), series[3].get()));  // NaNs are equivalent
}

// The moc include has to follow the class, because a Q_OBJECT class defined in a .cpp file needs
// its generated code compiled into the same unit.
PLEXARA_QTEST_MAIN(TestCircularPlotWidget)
#include "test_circular_plot_widget.moc"
