// The chart window of a per-node graph measure: one line per connectivity matrix (one per
// protocol block, or one for the whole run) over the regions. A dock lists one legend row per
// line (colour box, name, visibility check box; a name that several lines share is numbered
// after the line's position, "Rest (1)", "Rest (3)"); hovering a row's box or name highlights
// its line, the check box shows or hides it, and the condition box with Show and Hide shows or
// hides every line of one block name at once. The chart's context menu exports it as a PNG
// image or the first line's values as one line of comma-separated text. A NaN or infinite value
// has no point on its line (the line passes over it) but keeps its place in the export.
//
// Calling order: construct, set the window title (it heads the value axis), prepare, addData
// once per line, plotAll, show.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <vector>

#include "subject.h"

namespace QtCharts {
class QChart;
class QChartView;
class QLineSeries;
}  // namespace QtCharts

class MyLabel;
class Ui_LinePlot;

class LinePlot : public QMainWindow {
    Q_OBJECT
public:
    explicit LinePlot(QWidget* parent);
    LinePlot(QString title, QWidget* parent);
    ~LinePlot() override;

    // Creates the chart, titled with the construction title, and its view.
    void prepare();
    // One line of the values (x = node index) and its legend row; an empty name becomes
    // "Series <n>". The rows of lines that share a name are numbered after their positions. A
    // trigger's line starts hidden and its row is inert. Non-finite values get no point.
    void addData(std::vector<float>& values, QString name, Subject::Protocol::Condition::Type type);
    // The axes: a "Voxels" value axis without labels, otherwise a "VOIs" category axis with one
    // category per node (repeated or missing names made unique). With useConditions the
    // condition box lists "All" and the block names, and every line takes its block's colour.
    void plotAll(QStringList labels, bool useConditions);
    // Greys out the condition box and its Show and Hide buttons.
    void disableConditionsActions();

    QtCharts::QChart* lineChart() const { return chart; }
    QtCharts::QChartView* lineChartView() const { return chartView; }
    const QList<QtCharts::QLineSeries*>& series() const { return lineSeries; }

public slots:
    void highlightLineSeries(bool state);
    void toggleLineSeries(int state);
    void conditionsShow();
    void conditionsHide();
    void showContextMenu(const QPoint& pos);
    void saveImage();
    // Writes every value of the first line, in order, separated by commas: finite values with
    // six significant digits, the others as "nan", "inf" or "-inf".
    void saveCSV();

private:
    QtCharts::QLineSeries* senderSeries() const;
    void nameLegendRows();
    void setConditionVisible(bool visible);

    Ui_LinePlot* ui = nullptr;
    QtCharts::QChart* chart = nullptr;
    QtCharts::QChartView* chartView = nullptr;
    QList<QtCharts::QLineSeries*> lineSeries;
    // The values each line was made from, in addData order. A series keeps only its finite
    // points, so everything that needs every value (the axis, the CSV export) reads these.
    QList<std::vector<float>> lineValues;
    // The name label of each legend row and whether the row is a trigger's, in addData order.
    QList<MyLabel*> legendNames;
    QList<bool> triggerRows;
    QString title;
};
