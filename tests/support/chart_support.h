// Helpers for the chart windows: whether a point is drawn inside the plot area, which category
// labels are cut, the context menu's entries clicked as a person does, and exports through that
// menu.
#pragma once

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QXYSeries>

#include "dialog_support.h"
#include "save_dialogs.h"

namespace chart_support {

using dialog_support::realClick;

// The point lies inside the chart's plot area once mapped through the series' axes.
inline bool drawnInPlotArea(QtCharts::QChart* chart, QtCharts::QXYSeries* series, const QPointF& point)
{
    return chart->plotArea().adjusted(-0.5, -0.5, 0.5, 0.5).contains(chart->mapToPosition(point, series));
}

// The categories of the chart's horizontal category axis that are not shown in full: Qt Charts
// elides a label that does not fit its room ("Left h...", or a lone ellipsis).
inline QStringList elidedCategories(QtCharts::QChart* chart)
{
    auto* axis = qobject_cast<QtCharts::QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    if (!axis)
        return {QStringLiteral("<no category axis>")};
    QStringList shown;
    for (QGraphicsItem* item : chart->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item))
            shown << text->toPlainText();
    QStringList elided;
    for (const QString& category : axis->categories())
        if (!shown.contains(category))
            elided << category;
    return elided;
}

// Clicks the entry `text` of the next context menu that pops up within a few seconds (press,
// event loop, release, as a person does); a menu without that entry is closed. Arm it before the
// call that opens the menu; `clicked` says afterwards whether a menu with that entry came.
class PopupClicker {
public:
    explicit PopupClicker(const QString& text) : m_text(text)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    bool clicked() const { return m_clicked; }
    // The entries of the menu that came, in order.
    QStringList entries() const { return m_entries; }

private:
    void poll()
    {
        if (++m_polls > 600) {
            m_timer.stop();
            return;
        }
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        m_timer.stop();
        for (QAction* action : menu->actions())
            m_entries << action->text();
        for (QAction* action : menu->actions()) {
            if (action->text() == m_text) {
                m_clicked = true;
                realClick(menu, menu->actionGeometry(action).center());
                return;
            }
        }
        menu->close();  // without the entry: closed, so that the test goes on
    }

    QString m_text;
    QStringList m_entries;
    QTimer m_timer;
    int m_polls = 0;
    bool m_clicked = false;
};

// A right-click on a chart view, as the window system delivers it: a context-menu request at a
// point of the view's viewport.
inline void rightClick(QAbstractScrollArea* view, QPoint at)
{
    QWidget* viewport = view->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
}

// Exports from a chart window as a person does: a right-click on `view`, `entry` chosen in the
// context menu, `file` typed into the save dialog. False when no menu with that entry or no save
// dialog came, or a dialog had to be closed unanswered.
inline bool exportThroughMenu(QAbstractScrollArea* view, const QString& entry, const QString& file)
{
    save_dialogs::ModalWatchdog watchdog;
    dialog_support::ModalDriver driver(save_dialogs::typeAndSave(file));
    PopupClicker clicker(entry);
    rightClick(view, QPoint(60, 60));
    return clicker.clicked() && driver.done() && !watchdog.fired();
}

// The chart window's values saved through its menu's "Export to CSV...".
inline bool exportChartCsv(QAbstractScrollArea* view, const QString& file)
{
    return exportThroughMenu(view, QStringLiteral("Export to CSV..."), file);
}

}  // namespace chart_support
