/*
 * Shows a window with one chart line per data series and a legend row for each, where hovering
 * highlights a line and a check box shows or hides it. prepare builds the chart, addData then adds
 * the lines one by one, and plotAll afterwards fits axes and condition colours to what was added.
 * A line's position in lineSeries is its row number: it also indexes the stored values and legend
 * lists, and the legend widgets carry it in their "row" property, by which the slots find the
 * line.
 */
#include "line_plot.h"

#include <QCheckBox>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include "chart_categories.h"
#include "chart_export.h"
#include "chart_view.h"
#include "condition_colors.h"
#include "file_saving.h"
#include "my_label.h"
#include "ui_lineplot.h"
#include "window_stacking.h"

#include <algorithm>

using namespace QtCharts;

namespace {

constexpr int kMaxTicks = 50;

QPen seriesPen(const QColor& color, qreal alpha)
{
    QColor c = color;
    c.setAlphaF(alpha);
    return QPen(c, 2);
}

// Keeps both pens on the series itself, so that hovering can switch between them without working
// out the colour again.
void setSeriesPens(QLineSeries* series, const QColor& color)
{
    series->setProperty("default-pen", QVariant::fromValue(seriesPen(color, color.alphaF())));
    series->setProperty("fadein-pen", QVariant::fromValue(seriesPen(color, 0.25)));
}

QPen storedPen(const QLineSeries* series, const char* name) { return series->property(name).value<QPen>(); }

}  // namespace

LinePlot::LinePlot(QWidget* parent)
    : QMainWindow(parent, window_stacking::ownedWindowFlags()), ui(new Ui_LinePlot)
{
    ui->setupUi(this);
    ui->dw_Sources->hide();
}

// The parameter hides the member of the same name, hence this->.
LinePlot::LinePlot(QString title, QWidget* parent) : LinePlot(parent) { this->title = std::move(title); }

LinePlot::~LinePlot() { delete ui; }

void LinePlot::prepare()
{
    chart = new QChart();
    chart->createDefaultAxes();
    chartView = titledChartView(chart, title);
    // Signal and slot are named as text here, so a renamed slot still compiles and the connection
    // fails only at run time.
    connect(chartView, SIGNAL(customContextMenuRequested(const QPoint&)), this, SLOT(showContextMenu(const QPoint&)));
    ui->horizontalLayout->addWidget(chartView);
}

void LinePlot::addData(std::vector<float>& values, QString name, Subject::Protocol::Condition::Type type)
{
    auto* series = new QLineSeries();
    appendFinitePoints(series, values);
    // The line is not in the list yet, so an unnamed first line becomes "Series 1".
    // setConditionVisible relies on no series having an empty name.
    if (name.isEmpty())
        name = QStringLiteral("Series %1").arg(lineSeries.size() + 1);
    series->setName(name);
    series->setPointsVisible(true);
    chart->addSeries(series);
    lineSeries.append(series);
    // A copy of the values as received, so the CSV export does not depend on the points in the
    // chart.
    lineValues.append(values);
    const int row = lineSeries.size() - 1;

    // The chart's theme colours the series in addSeries, so the colour can be read only after that
    // call.
    const QColor color = series->color();
    setSeriesPens(series, color);

    auto* colorBox = new MyLabel(this);
    colorBox->setProperty("row", row);
    // plotAll finds the box by this name to recolour it.
    colorBox->setObjectName(QStringLiteral("Colorbox%1").arg(row));
    colorBox->setStyleSheet(colorStyle(QStringLiteral("background-color"), color));

    const bool trigger = type == Subject::Protocol::Condition::Trigger;
    auto* nameLabel = new MyLabel(this);
    nameLabel->setProperty("row", row);
    legendNames.append(nameLabel);
    triggerRows.append(trigger);
    // All rows are named again, since the new name may repeat an earlier one. The series, label
    // and trigger flag must be in their lists by now, because they are read by the same row
    // number.
    nameLegendRows();

    auto* visible = new QCheckBox(this);
    visible->setProperty("row", row);
    visible->setTristate(false);
    visible->setChecked(true);

    // A trigger's line starts hidden, without a check box or hover. Its widgets still go into the
    // grid, so grid rows and line numbers keep agreeing.
    if (trigger) {
        colorBox->enableMouseEvents(false);
        nameLabel->enableMouseEvents(false);
        visible->hide();
        series->hide();
    }
    ui->gridLayoutAll->addWidget(colorBox, row, 0, Qt::AlignVCenter);
    ui->gridLayoutAll->addWidget(nameLabel, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
    ui->gridLayoutAll->addWidget(visible, row, 2, Qt::AlignRight | Qt::AlignVCenter);
    if (trigger)
        return;
    connect(colorBox, SIGNAL(hoverLabel(bool)), this, SLOT(highlightLineSeries(bool)));
    connect(nameLabel, SIGNAL(hoverLabel(bool)), this, SLOT(highlightLineSeries(bool)));
    connect(visible, SIGNAL(stateChanged(int)), this, SLOT(toggleLineSeries(int)));
}

// A block name that several lines carry is numbered in every row after the line's position,
// as the global efficiency chart numbers its blocks; the lines keep the block name itself, by
// which the condition box shows and hides them.
void LinePlot::nameLegendRows()
{
    QStringList names;
    for (const QLineSeries* series : lineSeries)
        names << series->name();
    const QStringList rowNames = uniqueCategories(names);
    for (int row = 0; row < legendNames.size(); ++row)
        legendNames.at(row)->setText(triggerRows.at(row) ? QStringLiteral("Trigger: ") + rowNames.at(row)
                                                         : rowNames.at(row));
}

void LinePlot::plotAll(QStringList labels, bool useConditions)
{
    // Default axes are derived from the series already in the chart, so this has to follow the
    // addData calls.
    chart->createDefaultAxes();
    chart->legend()->hide();
    const int points = lineValues.isEmpty() ? 0 : int(lineValues.constFirst().size());

    if (labels.isEmpty()) {
        const QList<QAbstractAxis*> horizontal = chart->axes(Qt::Horizontal);
        // A chart without lines gets no default axes, so the list can be empty.
        if (auto* axis = horizontal.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(horizontal.constFirst())) {
            // Up to 50 points get as many ticks as points, beyond that ten: 30 points give 30
            // ticks, 200 give 10.
            axis->setTickCount(points <= kMaxTicks ? points : 10);
            axis->setLabelFormat(QStringLiteral("%i"));
            axis->setTitleText(QStringLiteral("Voxels"));
        }
    } else {
        // A category axis keeps each distinct label once: repeated or missing region names
        // would put several nodes on one category and push the rest off the axis.
        const QStringList categories = uniqueCategories(labels, points);
        auto* axis = new QBarCategoryAxis();
        axis->append(categories);
        axis->setTitleText(QStringLiteral("VOIs"));
        axis->setRange(categories.constFirst(), categories.constLast());
        axis->setLabelsAngle(90);
        useCategoryAxis(chart, axis);
    }
    // This is the window's title, not the chart's, so it has to be set before plotAll runs.
    for (QAbstractAxis* axis : chart->axes(Qt::Vertical))
        axis->setTitleText(windowTitle());

    if (useConditions) {
        QStringList names;
        for (const QLineSeries* series : lineSeries)
            names << series->name();
        QStringList sorted = distinctConditionNames(names);
        std::sort(sorted.begin(), sorted.end());
        // setConditionVisible reads the item data, not the shown text. Items are added to those
        // already in the box, so this branch should run once per window.
        ui->cbox_Conditions->addItem(QStringLiteral("All"), QStringLiteral("All"));
        for (const QString& name : sorted)
            ui->cbox_Conditions->addItem(name, name);

        const QHash<QString, QColor> colors = conditionColors(names);
        for (int i = 0; i < lineSeries.size(); ++i) {
            QLineSeries* series = lineSeries.at(i);
            const QColor color = colors.value(series->name());
            series->setColor(color);
            if (auto* box = findChild<MyLabel*>(QStringLiteral("Colorbox%1").arg(i)))
                box->setStyleSheet(colorStyle(QStringLiteral("background-color"), color));
            // The stored pens must take the new colour too, or the next hover would bring the old
            // one back. Their width is kept.
            QPen defaultPen = storedPen(series, "default-pen");
            defaultPen.setColor(color);
            QPen fadeinPen = storedPen(series, "fadein-pen");
            QColor faded = color;
            faded.setAlphaF(0.25);
            fadeinPen.setColor(faded);
            series->setProperty("default-pen", QVariant::fromValue(defaultPen));
            series->setProperty("fadein-pen", QVariant::fromValue(fadeinPen));
        }
    }
    useChartLabelFont(chart);
    chartView->repaint();
}

void LinePlot::disableConditionsActions()
{
    ui->cbox_Conditions->setEnabled(false);
    ui->btn_Hide->setEnabled(false);
    ui->btn_Show->setEnabled(false);
}

// ---------------------------------------------------------------------------------------------
// Visibility and highlighting

QLineSeries* LinePlot::senderSeries() const
{
    if (!sender())
        return nullptr;
    bool ok = false;
    // A sender without the property makes toInt report failure, so it is not mistaken for row 0.
    const int row = sender()->property("row").toInt(&ok);
    return ok && row >= 0 && row < lineSeries.size() ? lineSeries.at(row) : nullptr;
}

void LinePlot::toggleLineSeries(int state)
{
    if (QLineSeries* series = senderSeries())
        series->setVisible(state != 0);
}

void LinePlot::setConditionVisible(bool visible)
{
    // With nothing selected this text is empty and matches no line.
    const QString selected = ui->cbox_Conditions->currentData().toString();
    for (QLineSeries* series : lineSeries) {
        if (selected == QLatin1String("All") || series->name() == selected)
            series->setVisible(visible);
    }
}

void LinePlot::conditionsShow() { setConditionVisible(true); }

void LinePlot::conditionsHide() { setConditionVisible(false); }

// On entering, all lines are faded and the hovered one then gets its full pen back; on leaving,
// all return to their default pens. The legend entry of a hidden line does nothing, which keeps
// the others from fading for a line that cannot be seen.
void LinePlot::highlightLineSeries(bool state)
{
    QLineSeries* hovered = senderSeries();
    if (!hovered || !hovered->isVisible())
        return;
    for (QLineSeries* series : lineSeries)
        series->setPen(storedPen(series, state ? "fadein-pen" : "default-pen"));
    if (state)
        hovered->setPen(storedPen(hovered, "default-pen"));
}

// ---------------------------------------------------------------------------------------------
// Export

void LinePlot::showContextMenu(const QPoint& pos)
{
    file_saving::execExportMenu(this, chartView, pos, [this] { saveImage(); }, [this] { saveCSV(); });
}

void LinePlot::saveImage() { file_saving::saveImage(this, chartView); }

void LinePlot::saveCSV()
{
    // Only the first line is exported; a window without lines writes an empty file.
    const std::vector<float> first = lineValues.isEmpty() ? std::vector<float>() : lineValues.constFirst();
    file_saving::saveText(this, chart_export::csvLine(first));
}
