/*
 * Paints a matrix as a grid of coloured cells stretched to the widget, and exports it as a picture
 * or as numbers. The setters only store their values, which show at the next paint event.
 * Painting, the size hint and the numeric export all read that one stored matrix.
 */
#include "connectivity_matrix_widget.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include "colormap.h"
#include "file_saving.h"
#include "view_matrix_table.h"

ConnectivityMatrixWidget::ConnectivityMatrixWidget(QWidget* parent) : QWidget(parent)
{
    resize(250, 250);
}

void ConnectivityMatrixWidget::setMatrix(const Eigen::MatrixXf& values) { matrix = values; }

void ConnectivityMatrixWidget::setSize(unsigned int size) { cellSize = size; }

QSize ConnectivityMatrixWidget::sizeHint() const
{
    const auto columns = static_cast<unsigned int>(matrix.cols());
    const auto rows = static_cast<unsigned int>(matrix.rows());
    return QSize(int(columns * cellSize + (horizontalMargin + cellSize)), int(rows * cellSize + (cellSize + verticalMargin)));
}

// Asks for a square, which a layout heeds only when the size policy enables height-for-width.
int ConnectivityMatrixWidget::heightForWidth(int width) const { return width; }

void ConnectivityMatrixWidget::mouseMoveEvent(QMouseEvent*) {}

void ConnectivityMatrixWidget::highlightTable(QGraphicsSceneMouseEvent*) {}

void ConnectivityMatrixWidget::paintEvent(QPaintEvent*)
{
    const auto rows = static_cast<unsigned int>(matrix.rows());
    const auto columns = static_cast<unsigned int>(matrix.cols());
    // For a square matrix, two margins plus the cells fill the widget exactly: with margins of 25
    // and ten cells of 20, a width of 250 gives scale 1.
    const float sx = float(width()) / float(2 * horizontalMargin + float(columns * cellSize));
    const float sy = float(height()) / float(2 * verticalMargin + float(rows * cellSize));

    QPainter painter(this);
    painter.scale(sx, sy);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    painter.setBrush(painterBrush);
    painter.setPen(painterPen);
    if (rows == 0)
        return;

    const int left = int(horizontalMargin);
    const int top = int(verticalMargin);
    const int side = int(cellSize);
    const QStyleOptionGraphicsItem option;
    for (unsigned int i = 0; i < rows; ++i) {
        for (unsigned int j = 0; j < columns; ++j) {
            ConnectivityMatrixWidgetRect cell;
            cell.setBrush(QBrush(Colormap::jet(double(matrix(i, j))), Qt::SolidPattern));
            // Row i runs left to right and column j downwards.
            cell.setRect(left + int(i) * side, top + int(j) * side, side, side);
            // The item belongs to no scene, so its paint is called directly.
            cell.paint(&painter, &option, nullptr);
        }
    }
}

void ConnectivityMatrixWidget::showContextMenu(const QPoint& point)
{
    file_saving::execExportMenu(this, this, point, [this] { saveImage(); }, [this] { saveCSV(); });
}

void ConnectivityMatrixWidget::saveImage() { file_saving::saveImage(this, this); }

void ConnectivityMatrixWidget::saveCSV() { file_saving::saveMatrix(this, matrix); }
