// The pieces the matrix browser shows a connectivity matrix with: the record behind each table
// cell, the header whose titles read downwards, the table that says when the pointer leaves it
// and the square of the overview picture that scrolls the table to its cell.
#pragma once

#include <QColor>
#include <QGraphicsRectItem>
#include <QHeaderView>
#include <QString>
#include <QTableWidget>

// One table cell: its value, the value as text ('g', 6 significant digits) and its jet colour.
struct ViewMatrixItemData {
    double value = 0.0;
    QString text;
    QColor color;
};

// A header that paints each section title turned by 90 degrees (reading from top to bottom);
// as a horizontal header it is as tall as its widest title.
class VerticalHeaderView : public QHeaderView {
public:
    VerticalHeaderView(Qt::Orientation orientation, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

// The browser's table: a table widget that emits mouseLeave whenever the pointer leaves it.
class ViewMatrixTable : public QTableWidget {
    Q_OBJECT
public:
    explicit ViewMatrixTable(QWidget* parent = nullptr);

signals:
    void mouseLeave();

protected:
    void leaveEvent(QEvent* event) override;
};

// One square of the overview picture; a press scrolls its table so that the cell at
// (cellRow, cellColumn) stands in the centre. Presses are not passed on.
class ConnectivityMatrixWidgetRect : public QGraphicsRectItem {
public:
    explicit ConnectivityMatrixWidgetRect(QGraphicsItem* parent = nullptr);

    void setRowCol(int row, int col);
    // The table to scroll; not owned.
    void setTable(QTableWidget* table);

    int row() const { return cellRow; }
    int column() const { return cellColumn; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    int cellRow = 0;
    int cellColumn = 0;
    QTableWidget* targetTable = nullptr;
};
