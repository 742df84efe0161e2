// The text item that shows one region's name around the circular plot. It tells its owner when
// the pointer enters or leaves it (so the plot can show only that region's connections) and
// shows a pointing hand while hovered.
#pragma once

#include <QGraphicsTextItem>

class MyGraphicsSimpleTextItem : public QGraphicsTextItem {
    Q_OBJECT
public:
    enum { Type = UserType + 1 };

    // Black text; the circular plot builds its labels this way.
    explicit MyGraphicsSimpleTextItem(QGraphicsItem* parent = nullptr);
    // The text in the base item's default colour.
    MyGraphicsSimpleTextItem(const QString& text, QGraphicsItem* parent = nullptr);

    int type() const override;

signals:
    // True once when the pointer enters, false once when it leaves again.
    void hovering(bool state);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    bool hovered = false;
};
