// A chart window that draws one list of values as a single line over named categories: the
// inspector's global efficiency over the blocks of a protocol, one point per matrix. Its legend
// box stays empty. The chart's context menu, as in the line charts, exports it as a PNG image or
// its values as one line of comma-separated text, in block order, "nan" where a value is
// undefined.
//
// Calling order: construct, set the window title (it heads the value axis), prepare, addData,
// plotAll, show.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <vector>

namespace QtCharts {
class QChart;
class QChartView;
class QLineSeries;
}  // namespace QtCharts

class Ui_TimeseriesLineplot;

class TimeseriesLinePlot : public QMainWindow {
    Q_OBJECT
public:
    explicit TimeseriesLinePlot(QWidget* parent);
    TimeseriesLinePlot(QString title, QWidget* parent);
    ~TimeseriesLinePlot() override;

    // Creates the chart, titled with the construction title, and its view.
    void prepare();
    // One marked line of the values, point i at x = i; a non-finite value gets no point.
    void addData(std::vector<float>& values, QString name);
    // A "Conditions" category axis with one category per point: block names that repeat (or
    // are missing) are made unique, so every point keeps a visible place of its own.
    void plotAll(QStringList labels);

    QtCharts::QChart* lineChart() const { return chart; }
    QtCharts::QChartView* lineChartView() const { return chartView; }
    QtCharts::QLineSeries* lineSeries() const { return series; }

public slots:
    void showContextMenu(const QPoint& pos);
    void saveImage();
    // Writes every value of the line, in order, separated by commas (see chart_export::csvLine).
    void saveCSV();

private:
    Ui_TimeseriesLineplot* ui = nullptr;
    QtCharts::QChart* chart = nullptr;
    QtCharts::QChartView* chartView = nullptr;
    QtCharts::QLineSeries* series = nullptr;
    // The values the line was made from; the series keeps only the finite ones, the axis and
    // the CSV export need them all.
    std::vector<float> pointValues;
    QString title;
};
