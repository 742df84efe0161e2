// Small helpers for the matrix browser and chart tests: a person's click (press, event loop,
// release), pointer entry and exit, colours read from grabs, the inspector's measure buttons
// and whether a chart point is drawn inside the plot area.
#pragma once

#include <QApplication>
#include <QColor>
#include <QEnterEvent>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QtCharts/QChart>
#include <QtCharts/QXYSeries>

#include <cstdlib>

namespace matrix_browser_test {

inline void realClick(QWidget* widget, QPoint at = QPoint())
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
}

inline void sendEnter(QWidget* widget, QPoint at = QPoint(1, 1))
{
    QEnterEvent enter(at, widget->mapTo(widget->window(), at), widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &enter);
}

inline void sendLeave(QWidget* widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

inline void sendMouseMove(QWidget* widget, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Channels within `tolerance` of each other (antialiasing and rounding).
inline bool sameColor(const QColor& a, const QColor& b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

inline QString describe(const QColor& c)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// The inspector's "compute" or "inspect" button of a measure row.
inline QPushButton* measureButton(QWidget* inspector, const QString& key, const QString& text)
{
    for (QPushButton* button : inspector->findChildren<QPushButton*>()) {
        if (button->property("measure").toString() == key && button->text() == text)
            return button;
    }
    return nullptr;
}

// The point lies inside the chart's plot area once mapped through the series' axes.
inline bool drawnInPlotArea(QtCharts::QChart* chart, QtCharts::QXYSeries* series, const QPointF& point)
{
    return chart->plotArea().adjusted(-0.5, -0.5, 0.5, 0.5).contains(chart->mapToPosition(point, series));
}

}  // namespace matrix_browser_test
