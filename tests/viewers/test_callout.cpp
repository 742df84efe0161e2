// The chart callout on its own: the text box measured around its text, the pointer towards
// the anchor (absent when the anchor lies inside the box, along the nearer edge at a corner),
// moving to the anchor, and dragging with the left button only.
#include <QtTest>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include "callout.h"
#include "qtest_main.h"
#include "viewer_fixtures.h"

using namespace QtCharts;

namespace {

// A 400 x 300 chart with value axes 0..10 in a scene, for the callout to point into.
struct ChartScene {
    ChartScene()
    {
        chart = new QChart();
        auto* series = new QLineSeries();
        series->append(0, 0);
        series->append(10, 10);
        chart->addSeries(series);
        chart->createDefaultAxes();
        chart->resize(400, 300);
        scene.addItem(chart);
    }
    QGraphicsScene scene;
    QChart* chart = nullptr;
};

// The box the callout draws for `text` in the default font.
QRectF boxFor(const QString& text)
{
    const QFontMetrics metrics{QFont()};
    const QRectF textRect = QRectF(metrics.boundingRect(QRect(0, 0, 150, 150), Qt::AlignLeft, text)).translated(5, 5);
    return textRect.adjusted(-5, -5, 5, 5);
}

// Places the callout so that its anchor maps to `tip` in the callout's own coordinates.
void pointAt(Callout& callout, QChart* chart, QPointF anchor, QPointF tip)
{
    callout.setAnchor(anchor);
    callout.setPos(chart->mapToPosition(anchor) - tip);
}

// Alpha of the callout painted alone on a transparent image, at `point` of its coordinates.
int paintedAlpha(Callout& callout, QPointF point)
{
    const QRectF bounds = callout.boundingRect().adjusted(-2, -2, 2, 2);
    QImage image(bounds.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(-bounds.topLeft());
    callout.paint(&painter, nullptr, nullptr);
    painter.end();
    return qAlpha(image.pixel((point - bounds.topLeft()).toPoint()));
}

}  // namespace

class TestCallout : public QObject {
    Q_OBJECT
private slots:
    void boxFitsTheText_data();
    void boxFitsTheText();
    void pointerTowardsAnAnchorOutsideTheBox_data();
    void pointerTowardsAnAnchorOutsideTheBox();
    void updateGeometryMovesToTheAnchor();
    void dragsWithTheLeftButtonOnly();
    void grabOnAChart();
};

void TestCallout::boxFitsTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("one line") << QStringLiteral("Peak 0.82");
    QTest::newRow("two lines") << QStringLiteral("Left hand\nR-Motor");
    QTest::newRow("empty") << QString();
    QTest::newRow("wider than 150 pixels") << QStringLiteral("A rather long callout text that runs past the box");
}

void TestCallout::boxFitsTheText()
{
    QFETCH(QString, text);
    ChartScene chart;
    Callout callout(chart.chart);
    QCOMPARE(callout.parentItem(), static_cast<QGraphicsItem*>(chart.chart));
    callout.setText(text);
    // With the anchor inside the box the bounds are the box itself.
    pointAt(callout, chart.chart, QPointF(5, 5), QPointF(3, 3));
    QCOMPARE(callout.boundingRect(), boxFor(text));
    QCOMPARE(callout.boundingRect().topLeft(), QPointF(0, 0));
}

void TestCallout::pointerTowardsAnAnchorOutsideTheBox_data()
{
    QTest::addColumn<QPointF>("tip");
    QTest::addColumn<QPointF>("insidePointer");
    QTest::addColumn<QPointF>("besidePointer");

    const QRectF box = boxFor(QStringLiteral("Peak"));
    const double w = box.width();
    const double h = box.height();
    // Below and right of the box, further right than down: the pointer leaves the right edge
    // between H - 20 and H - 10.
    QTest::newRow("corner, mostly right") << QPointF(w + 100, h + 20) << QPointF(w + 50, h + 2.5)
                                          << QPointF(w + 50, h + 30);
    // Below and right, further down than right: it leaves the bottom edge between W - 20 and
    // W - 10.
    QTest::newRow("corner, mostly down") << QPointF(w + 20, h + 100) << QPointF(w + 2.5, h + 50)
                                         << QPointF(w + 30, h + 50);
    // Straight above the box's left half: it leaves the top edge between 10 and 20.
    QTest::newRow("above") << QPointF(w * 0.25, -60.0) << QPointF((15 + w * 0.25) / 2, -30.0)
                           << QPointF((15 + w * 0.25) / 2 + 20, -30.0);
}

void TestCallout::pointerTowardsAnAnchorOutsideTheBox()
{
    QFETCH(QPointF, tip);
    QFETCH(QPointF, insidePointer);
    QFETCH(QPointF, besidePointer);
    ChartScene chart;
    Callout callout(chart.chart);
    callout.setText(QStringLiteral("Peak"));

    pointAt(callout, chart.chart, QPointF(5, 5), tip);
    const QRectF box = boxFor(QStringLiteral("Peak"));
    const QRectF bounds(QPointF(std::min(box.left(), tip.x()), std::min(box.top(), tip.y())),
                        QPointF(std::max(box.right(), tip.x()), std::max(box.bottom(), tip.y())));
    QCOMPARE(callout.boundingRect(), bounds);
    QVERIFY2(paintedAlpha(callout, insidePointer) > 0, "the pointer is not painted");
    QCOMPARE(paintedAlpha(callout, besidePointer), 0);

    // The same anchor inside the box: no pointer.
    pointAt(callout, chart.chart, QPointF(5, 5), QPointF(4, 4));
    QCOMPARE(callout.boundingRect(), boxFor(QStringLiteral("Peak")));
}

void TestCallout::updateGeometryMovesToTheAnchor()
{
    ChartScene chart;
    Callout callout(chart.chart);
    callout.setText(QStringLiteral("Peak"));
    callout.setAnchor(QPointF(4, 7));
    QCOMPARE(callout.pos(), QPointF(0, 0));  // storing the anchor moves nothing
    callout.updateGeometry();
    // The anchor taken as a position, not mapped through the chart.
    QCOMPARE(callout.pos(), QPointF(4, 7));
}

void TestCallout::dragsWithTheLeftButtonOnly()
{
    ChartScene chart;
    auto* callout = new Callout(chart.chart);
    callout->setText(QStringLiteral("Peak"));
    callout->setPos(50, 40);

    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::LeftButton);
    press.setAccepted(false);
    chart.scene.sendEvent(callout, &press);
    QVERIFY(press.isAccepted());

    QGraphicsSceneMouseEvent rightDrag(QEvent::GraphicsSceneMouseMove);
    rightDrag.setButtons(Qt::RightButton);
    rightDrag.setPos(QPointF(30, 20));
    rightDrag.setButtonDownPos(Qt::RightButton, QPointF(10, 10));
    chart.scene.sendEvent(callout, &rightDrag);
    QVERIFY(!rightDrag.isAccepted());
    QCOMPARE(callout->pos(), QPointF(50, 40));

    QGraphicsSceneMouseEvent leftDrag(QEvent::GraphicsSceneMouseMove);
    leftDrag.setButtons(Qt::LeftButton);
    leftDrag.setPos(QPointF(30, 20));
    leftDrag.setButtonDownPos(Qt::LeftButton, QPointF(10, 10));
    chart.scene.sendEvent(callout, &leftDrag);
    QVERIFY(leftDrag.isAccepted());
    // Moved by the drag: the point (20, 10) of the callout, in the chart's coordinates.
    QCOMPARE(callout->pos(), QPointF(70, 50));
}

void TestCallout::grabOnAChart()
{
    ChartScene chart;
    auto* callout = new Callout(chart.chart);
    callout->setText(QStringLiteral("X: 6.0\nY: 6.0"));
    callout->setAnchor(QPointF(6, 6));
    callout->updateGeometry();
    callout->setPos(chart.chart->mapToPosition(QPointF(6, 6)) + QPointF(30, -90));
    QImage image(400, 300, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    chart.scene.render(&painter, QRectF(0, 0, 400, 300), QRectF(0, 0, 400, 300));
    painter.end();
    QVERIFY(image.save(viewer_fixtures::grabFolder() + QStringLiteral("/callout.png")));
}

PLEXARA_QTEST_MAIN(TestCallout)
#include "test_callout.moc"
