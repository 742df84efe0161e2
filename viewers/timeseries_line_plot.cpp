/*
 * Builds a one-line chart from a list of floats and exports it. The line receives only the finite
 * values, while the whole list is kept beside it for the category count and the text export. The
 * chart must exist before data is added or axes are built, since neither step checks for it.
 */
#include "timeseries_line_plot.h"

#include <QDebug>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>

#include "chart_categories.h"
#include "chart_export.h"
#include "chart_view.h"
#include "file_saving.h"
#include "ui_timeserieslineplot.h"
#include "window_stacking.h"

using namespace QtCharts;

TimeseriesLinePlot::TimeseriesLinePlot(QWidget* parent)
    : QMainWindow(parent, window_stacking::ownedWindowFlags()),
      ui(new Ui_TimeseriesLineplot)
{
    ui->setupUi(this);
}

TimeseriesLinePlot::TimeseriesLinePlot(QString title, QWidget* parent) : TimeseriesLinePlot(parent)
{
    this->title = std::move(title);
}

// The form object has no parent to delete it; the widgets it points to belong to the window.
TimeseriesLinePlot::~TimeseriesLinePlot() { delete ui; }

void TimeseriesLinePlot::prepare()
{
    chart = new QChart();
    chartView = titledChartView(chart, title);
    connect(chartView, SIGNAL(customContextMenuRequested(const QPoint&)), this, SLOT(showContextMenu(const QPoint&)));
    ui->horizontalLayout->addWidget(chartView);
}

void TimeseriesLinePlot::addData(std::vector<float>& values, QString name)
{
    series = new QLineSeries();
    appendFinitePoints(series, values);
    series->setName(name);
    series->setPointsVisible(true);
    chart->addSeries(series);
    // Each call overwrites the kept list and the series pointer, so after two calls the chart
    // holds both lines while the categories and the export follow the second.
    pointValues = values;
}

void TimeseriesLinePlot::plotAll(QStringList labels)
{
    // Default axes are derived from the series already in the chart, so the line has to be added
    // before this.
    chart->createDefaultAxes();
    chart->legend()->hide();
    qDebug() << labels;

    // A category axis keeps each distinct label once: in a block design the block names repeat,
    // and every block after the first of its name would lose its point.
    const QStringList categories = uniqueCategories(labels, int(pointValues.size()));
    auto* axis = new QBarCategoryAxis();
    axis->append(categories);
    axis->setTitleText(QStringLiteral("Conditions"));
    axis->setLabelsAngle(90);
    useCategoryAxis(chart, axis);

    // The window title is read once here; changing it later does not reach the axis.
    for (QAbstractAxis* vertical : chart->axes(Qt::Vertical))
        vertical->setTitleText(windowTitle());
    useChartLabelFont(chart);
    chartView->repaint();
}

void TimeseriesLinePlot::showContextMenu(const QPoint& pos)
{
    file_saving::execExportMenu(this, chartView, pos, [this] { saveImage(); }, [this] { saveCSV(); });
}

void TimeseriesLinePlot::saveImage() { file_saving::saveImage(this, chartView); }

void TimeseriesLinePlot::saveCSV() { file_saving::saveText(this, chart_export::csvLine(pointValues)); }
