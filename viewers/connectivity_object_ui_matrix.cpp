// The inspector's matrix browser and graph-measure charts.
#include "connectivity_object_ui.h"

#include <QDebug>
#include <QPushButton>

#include "connectivity_object.h"
#include "graph_features_model.h"
#include "line_plot.h"
#include "result_window_title.h"
#include "subject.h"
#include "timeseries_line_plot.h"
#include "view_matrix.h"
#include "window_stacking.h"

namespace {

using ConditionType = Subject::Protocol::Condition::Type;

// Shows a new chart window clear of the result windows in view, titled after the result: its own
// title (which heads the value axis) stays what the chart was plotted with.
void showChart(QMainWindow* plot, QWidget* inspector, ConnectivityObject& object)
{
    // The callers have already set "Plot: <title>" as the window title, and this wraps it with the
    // subject's name.
    plot->setWindowTitle(resultWindowTitle(object.subjectName(), plot->windowTitle()));
    window_stacking::placeClearOf(plot, ConnectivityObjectUI::resultWindows(), inspector);
    plot->show();
}

// Charts the first row of the table as a single unnamed line, one value per matrix, with the block
// names handed over for the axis.
void showGlobalEfficiency(QWidget* inspector, const QString& title, const MeasureValueTable& values,
                          ConnectivityObject& object)
{
    auto* plot = new TimeseriesLinePlot(title, inspector);
    window_stacking::keepBeside(plot, inspector);
    plot->setWindowTitle(QStringLiteral("Plot: %1").arg(title));
    plot->prepare();
    // An empty table gives an empty line; front() must not be called on it.
    std::vector<float> perMatrix = values.empty() ? std::vector<float>() : values.front();
    plot->addData(perMatrix, QString());
    plot->plotAll(object.conditions().values());
    showChart(plot, inspector, object);
}

// One line per matrix. For a per-block result, line i carries the name and type of block i;
// lines without a block (a hand-made result with more matrices than blocks) keep "Series <i>".
void showPerNodeMeasure(QWidget* inspector, const QString& title, const MeasureValueTable& values,
                        ConnectivityObject& object)
{
    const bool perBlock = object.estimatedPerBlock();
    const QStringList blockNames = perBlock ? object.conditions().values() : QStringList();
    // Types are matched to matrices by position, as the names are, but the two lists are not
    // assumed to be equally long.
    const QList<ConditionType> blockTypes = object.types().values();

    auto* plot = new LinePlot(title, inspector);
    window_stacking::keepBeside(plot, inspector);
    plot->setWindowTitle(QStringLiteral("Plot: %1").arg(title));
    plot->prepare();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int block = int(i);
        std::vector<float> nodeValues = values[i];
        QString name = QStringLiteral("Series %1").arg(block);
        ConditionType type = Subject::Protocol::Condition::Interval;
        if (perBlock && block < blockNames.size()) {
            name = blockNames.at(block);
            if (block < blockTypes.size())
                type = blockTypes.at(block);
        }
        plot->addData(nodeValues, name, type);
    }
    plot->plotAll(object.regionNames(), perBlock);
    // Without blocks every line has the default type, so there are no conditions for these actions
    // to work on.
    if (!perBlock)
        plot->disableConditionsActions();
    showChart(plot, inspector, object);
}

}  // namespace

// Opens the matrix browser, created and filled on the first request only. A later request raises
// the existing window without filling it again.
void ConnectivityObjectUI::plotConnectivityMatrix(bool)
{
    qDebug() << "void ConnectivityObjectUI::plotConnectivityMatrix(bool)";
    if (viewMatrix) {
        window_stacking::bringToFront(viewMatrix);
        return;
    }
    viewMatrix = new ViewMatrix(this);
    // A closed browser must survive, because viewMatrix keeps pointing at it and the next request
    // raises it.
    viewMatrix->setAttribute(Qt::WA_DeleteOnClose, false);
    viewMatrix->setWindowTitle(resultWindowTitle(connectivityObject->subjectName(), viewMatrix->windowTitle()));
    window_stacking::keepBeside(viewMatrix, this);

    if (connectivityObject->estimatedPerBlock()) {
        // Names and timings come from one map, and QMap lists values and keys in the same
        // ascending key order, so entry i of both lists belongs to the same block.
        const QMap<int, QString> blocks = connectivityObject->conditions();
        viewMatrix->setConditions(blocks.values());
        viewMatrix->setTimings(blocks.keys());
    }
    // The conditions have to be handed over before this call. The steps after it then choose the
    // matrix and set the labels before the table is filled, and colour the table only once it has
    // cells.
    viewMatrix->prepareConditions();
    viewMatrix->useFirstMatrix();
    viewMatrix->setLabels(connectivityObject->regionNames());
    viewMatrix->fillTable();
    viewMatrix->colorizeMatrix();
    viewMatrix->fillOverview();
    viewMatrix->prepareColorbar();
    window_stacking::placeClearOf(viewMatrix, resultWindows(), this);
    window_stacking::bringToFront(viewMatrix);
}

// Charts what computeGraphFeature stored, without computing again. It relies on that slot having
// set "win_title" on the button, which it does just before enabling it.
void ConnectivityObjectUI::inspectGraphFeature(bool)
{
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return;
    const QString key = button->property("measure").toString();
    const QString title = button->property("win_title").toString();
    GraphFeaturesModel* model = graphFeaturesModel();
    const QVariant stored = model->fetchComputeResult(model->measureIndexByName(key));
    // A stored value of another kind, such as a single number, becomes an empty table rather than
    // a failed conversion.
    const MeasureValueTable values =
        stored.canConvert<MeasureValueTable>() ? stored.value<MeasureValueTable>() : MeasureValueTable();

    // Global efficiency keeps the values of all matrices in one row, while the other measures have
    // one row of node values per matrix and need a line for each.
    if (key == QLatin1String("global_efficiency"))
        showGlobalEfficiency(this, title, values, *connectivityObject);
    else
        showPerNodeMeasure(this, title, values, *connectivityObject);
}
