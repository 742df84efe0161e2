// A plain widget that draws a float matrix as a grid of square cells coloured by the jet colour
// map, scaled to fill the widget, with a context menu that exports it as a PNG image or as a
// CSV matrix file. Row i of the matrix runs down the grid's column i (for the symmetric
// matrices of the system, the grid is the matrix itself).
#pragma once

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QWidget>

#include <Eigen/Dense>

class QGraphicsSceneMouseEvent;

class ConnectivityMatrixWidget : public QWidget {
    Q_OBJECT
public:
    explicit ConnectivityMatrixWidget(QWidget* parent = nullptr);

    // Keeps a copy; the widget is not repainted by it.
    void setMatrix(const Eigen::MatrixXf& matrix);
    // The edge of one cell in grid units (10 to start with); no repaint.
    void setSize(unsigned int size);

    QSize sizeHint() const override;
    int heightForWidth(int width) const override;

signals:
    void pickValue(QString text);
    void clearValue();

public slots:
    // The menu with "Export to image..." and "Export to CSV...", at `point` in widget
    // coordinates; nothing connects it by itself.
    void showContextMenu(const QPoint& point);
    void highlightTable(QGraphicsSceneMouseEvent* event);
    // Asks for a PNG file and saves the widget as it looks now.
    void saveImage();
    // Asks for a CSV file and writes the matrix in the library's CSV matrix format.
    void saveCSV();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    double horizontalMargin = 5.0;
    double verticalMargin = 5.0;
    QPen painterPen = QPen(Qt::white);
    QBrush painterBrush = QBrush(Qt::black, Qt::SolidPattern);
    Eigen::MatrixXf matrix;
    unsigned int cellSize = 10;
    QFont font;
};
