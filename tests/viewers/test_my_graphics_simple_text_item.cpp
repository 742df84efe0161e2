// The region label of the circular plot: its item type, text colour, and the hover signal that
// comes once per entry and once per leave, with the pointing-hand cursor in between.
#include <QtTest>

#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>

#include "my_graphics_simple_text_item.h"
#include "qtest_main.h"

namespace {

// Delivers the event straight to the item, past the scene's own hover tracking, so a test can send
// two entries in a row. The item must already be in this scene, or sendEvent refuses it.
void hover(QGraphicsScene& scene, QGraphicsItem* item, QEvent::Type type)
{
    QGraphicsSceneHoverEvent event(type);
    scene.sendEvent(item, &event);
}

}  // namespace

class TestMyGraphicsSimpleTextItem : public QObject {
    Q_OBJECT
private slots:
    void typeAndTextColour();
    void hoveringOncePerEntryAndLeave();
};

void TestMyGraphicsSimpleTextItem::typeAndTextColour()
{
    MyGraphicsSimpleTextItem fromParent;
    MyGraphicsSimpleTextItem fromText(QStringLiteral("L-Motor"));
    QGraphicsTextItem plain(QStringLiteral("L-Motor"));
    // UserType is 65536, so this literal and the UserType + 1 below pin the same number.
    QCOMPARE(fromParent.type(), 65537);
    QCOMPARE(fromText.type(), QGraphicsItem::UserType + 1);
    QCOMPARE(fromParent.defaultTextColor(), QColor(Qt::black));
    // Only the constructor without text is expected to set black; this one keeps Qt's default,
    // read from a plain item rather than fixed here.
    QCOMPARE(fromText.defaultTextColor(), plain.defaultTextColor());
    QCOMPARE(fromText.toPlainText(), QStringLiteral("L-Motor"));
    QVERIFY(fromParent.acceptHoverEvents());
    // The cast compares type() with the class's Type constant, so it yields null if the two
    // disagree.
    QVERIFY(qgraphicsitem_cast<MyGraphicsSimpleTextItem*>(static_cast<QGraphicsItem*>(&fromParent)));
}

void TestMyGraphicsSimpleTextItem::hoveringOncePerEntryAndLeave()
{
    QGraphicsScene scene;
    auto* item = new MyGraphicsSimpleTextItem(QStringLiteral("R-Visual"));
    // The scene takes ownership and deletes the item.
    scene.addItem(item);
    QSignalSpy hovering(item, &MyGraphicsSimpleTextItem::hovering);

    // A leave without an entry says nothing.
    hover(scene, item, QEvent::GraphicsSceneHoverLeave);
    QVERIFY(hovering.isEmpty());

    hover(scene, item, QEvent::GraphicsSceneHoverEnter);
    hover(scene, item, QEvent::GraphicsSceneHoverEnter);
    QCOMPARE(hovering.size(), 1);
    QCOMPARE(hovering.at(0).at(0).toBool(), true);
    QVERIFY(item->hasCursor());
    QCOMPARE(item->cursor().shape(), Qt::PointingHandCursor);

    hover(scene, item, QEvent::GraphicsSceneHoverLeave);
    hover(scene, item, QEvent::GraphicsSceneHoverLeave);
    // The spy accumulates: one signal from the two entries plus one from the two leaves.
    QCOMPARE(hovering.size(), 2);
    QCOMPARE(hovering.at(1).at(0).toBool(), false);
    QVERIFY(!item->hasCursor());
}

PLEXARA_QTEST_MAIN(TestMyGraphicsSimpleTextItem)
#include "test_my_graphics_simple_text_item.moc"
