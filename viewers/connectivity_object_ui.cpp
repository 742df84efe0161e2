/*
 * Builds the inspector dialog from its form and serves its graph-measure table, range labels and
 * CSV exports. The table's rows come from a static list, and the buttons of a measure row carry
 * their row number and measure key as dynamic properties. A compute click reads these, runs the
 * measure on the object's matrices and stores the result in the table's model; a chartable result
 * then enables the row's inspect button. The exports check that there is something to write before
 * asking for a name, then hand the matrices and the file names derived from it to file_saving.
 */
#include "connectivity_object_ui.h"

#include <QApplication>
#include <QDebug>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QCheckBox>

#include "connectivity_object.h"
#include "data_export.h"
#include "graph_features_model.h"
#include "graph_measures.h"
#include "nodes_model.h"
#include "file_saving.h"
#include "result_window_title.h"
#include "subject.h"
#include "ui_connectivityobjectui.h"
#include "window_stacking.h"

namespace {

// Model columns that hold the buttons of a measure row. In a heading row the span set by
// addGroupRow covers both of them.
constexpr int kComputeColumn = 3;
constexpr int kInspectColumn = 4;

// One measure of the table. The key is what links the parts: it finds the algorithm in
// graph_measures, finds the stored result in the model and picks the kind of chart, so it must
// match in all three places.
struct MeasureRow {
    const char* name;
    const char* description;
    const char* key;
    bool showResult;
};

// A heading row followed by its measures, in display order.
struct MeasureGroup {
    const char* heading;
    std::vector<MeasureRow> rows;
};

// The table of the Graph Analysis page, top to bottom.
const std::vector<MeasureGroup>& measureGroups()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<MeasureGroup> groups{
        {"Segragation",
         {{"Clustering coefficient",
           "The clustering coefficient of a node is the probability that the neighors of this node are also "
           "connected to each other. It is considered to be a measure of the local connectivity or "
           "\u201Ccliqueness\u201D of a graph.",
           "clustering_coeff", false},
          {"Local efficiency",
           "The local efficiency is the global efficiency computed on the neighborhood of the node, and is "
           "related to the clustering coefficient.",
           "local_efficiency", false}}},
        {"Integration",
         {{"Global efficiency",
           "The global efficiency is the average inverse shortest path length in the network, and is inversely "
           "related to the characteristic path length.",
           "global_efficiency", true}}},
        {"Centrality",
         {{"Degree", "Measure the importance of each node through their number/weights of connections.", "degree",
           false},
          {"Eigenvector centrality",
           "Eigenector centrality is a self-referential measure of centrality; nodes have higher values if they "
           "connect to other nodes that also exhibit high eigenvector centrality.",
           "eigenvector_centrality", false}}},
        {"Nodal Features",
         {{"Strength", "The sum of the weights of the connections of each node.", "strength", false},
          {"Nodal Global Efficiency", "The average of the inverse shortest path length from a node to all the other in the graph.",
           "nodal_ge", false}}},
    };
    return groups;
}

// Makes a flat table button. The two properties are how the shared click slots tell which measure
// was meant, since a clicked signal carries no row; their names must match those the slots read
// back.
QPushButton* measureButton(const QString& text, int row, const QString& key, bool enabled)
{
    auto* button = new QPushButton(text);
    button->setProperty("row", row);
    button->setProperty("measure", key);
    button->setFlat(true);
    // Return in an option field applies the value; it must not press a button of the table.
    button->setAutoDefault(false);
    button->setEnabled(enabled);
    return button;
}

// Asks before an expensive measure runs on a large graph; true unless the answer is No. The box
// has no parent window but is kept in front of the inspector: a modal box behind a window that
// stays on top would leave the user with a plug-in that no longer answers.
bool confirmLargeComputation(QWidget* inspector)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Caution."),
                    QStringLiteral("The matrix is too big and the computation might take too long. Continue?"),
                    QMessageBox::Yes | QMessageBox::No);
    window_stacking::keepInFrontOf(&box, inspector);
    // Escape or closing the box counts as No, because Qt takes the only button with the No role as
    // the escape button.
    return box.exec() != QMessageBox::No;
}

}  // namespace

// The form must be set up first: the title is composed from the one the form gives the dialog, and
// the prepare methods work on the form's widgets. The object is used here without a null check.
ConnectivityObjectUI::ConnectivityObjectUI(ConnectivityObject* object, QWidget* parent)
    : QDialog(parent), ui(nullptr), connectivityObject(object)
{
    ui = new Ui_ConnectivityObjectUI;
    ui->setupUi(this);
    setWindowTitle(resultWindowTitle(connectivityObject->subjectName(), windowTitle()));

    prepareGraphFeatures();
    prepareNodesTable();
    forceDisableFutureFunctionality();

    const Subject* subject = connectivityObject->subject();
    ui->lbl_VOI_filename->setText(subject->voi());
    ui->lbl_VTC_filename->setText(subject->vtc());
    ui->lbl_PRT_filename->setText(subject->prt());

    // The slider counts in thousandths, so 0 to 1000 stands for 0 to 1;
    // circularPlot_displayRangeChanged divides by 1000 to show it.
    ui->widget_CircPlot_Spanner->setRange(0, 1000);
    ui->widget_CircPlot_Spanner->setSpan(0, 1000);
    ui->widget_CircPlot_Spanner->setOrientation(Qt::Horizontal);
}

// Frees only the structure of widget pointers. The widgets are children of the dialog and go with
// it, and the connectivity object is not owned.
ConnectivityObjectUI::~ConnectivityObjectUI() { delete ui; }

ConnectivityObject* ConnectivityObjectUI::parentConnectivityObject() const { return connectivityObject; }

// Walks the application's top-level widgets, hidden ones included, and keeps inspectors and
// windows whose direct parent is one. A window without a parent is handled by the cast, which
// gives null for null. A window opened from a chart, one level deeper, is not found.
QList<QWidget*> ConnectivityObjectUI::resultWindows()
{
    QList<QWidget*> found;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<ConnectivityObjectUI*>(window) || qobject_cast<ConnectivityObjectUI*>(window->parentWidget()))
            found << window;
    return found;
}

void ConnectivityObjectUI::forceDisableFutureFunctionality()
{
    ui->tab_Filter->setEnabled(false);
    ui->tab_Nodes->setEnabled(false);
}

// Valid only once prepareGraphFeatures has set the model. The unchecked cast relies on the view
// holding that model directly, with no proxy in between.
GraphFeaturesModel* ConnectivityObjectUI::graphFeaturesModel() const
{
    return static_cast<GraphFeaturesModel*>(ui->tblView_GraphFeatures->model());
}

// Null for a heading row and for a measure without an inspect button, so the caller has to test
// the result.
QPushButton* ConnectivityObjectUI::inspectButtonAt(int row) const
{
    const QModelIndex cell = graphFeaturesModel()->index(row, kInspectColumn);
    return qobject_cast<QPushButton*>(ui->tblView_GraphFeatures->indexWidget(cell));
}

// ---------------------------------------------------------------------------------------------
// Graph Analysis and Nodes pages

void ConnectivityObjectUI::prepareGraphFeatures()
{
    ui->pb_ComputingGraphFeature->hide();
    auto* model = new GraphFeaturesModel(ui->tblView_GraphFeatures);
    const bool useProto = connectivityObject->estimatedPerBlock();
    if (useProto)
        model->setUseProto(true);
    // The view needs its model before any row is added: addGroupRow and addMeasureRow fetch the
    // model through the view, and spans and index widgets refer to its cells.
    ui->tblView_GraphFeatures->setModel(model);
    ui->tblView_GraphFeatures->hideColumn(0);

    for (const MeasureGroup& group : measureGroups()) {
        addGroupRow(QString::fromUtf8(group.heading));
        for (const MeasureRow& row : group.rows) {
            const QString key = QString::fromUtf8(row.key);
            // Global efficiency is one number per matrix. With a single estimate there is nothing
            // to chart and the row gets no inspect button; with one matrix per block the values
            // form a line, and it does.
            const bool withInspect = key != QLatin1String("global_efficiency") || useProto;
            addMeasureRow(QString::fromUtf8(group.heading), QString::fromUtf8(row.name),
                          QString::fromUtf8(row.description), key, row.showResult, withInspect);
        }
    }

    // Resize modes can be set only for sections that exist, hence after the model is attached.
    // Column 2 takes the width that the others leave.
    QHeaderView* header = ui->tblView_GraphFeatures->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
}

// Adds a heading as a model row of its own, with empty name, description and key, so table rows
// and measures are not numbered alike.
void ConnectivityObjectUI::addGroupRow(const QString& heading)
{
    const int row = graphFeaturesModel()->addMeasure(heading, QString(), QString(), QString(), true);
    // The span is one row high and four columns wide from column 1, thus columns 1 to 4; column 0
    // is hidden.
    ui->tblView_GraphFeatures->setSpan(row, 1, 1, 4);
}

// Adds the model row first, because its number goes into the buttons and their cell indexes. The
// number is not updated later, so inserting or removing rows above would make the buttons point at
// the wrong row.
void ConnectivityObjectUI::addMeasureRow(const QString& group, const QString& name, const QString& description,
                                         const QString& key, bool showResult, bool withInspectButton)
{
    GraphFeaturesModel* model = graphFeaturesModel();
    const int row = model->addMeasure(group, name, description, key, showResult);

    QPushButton* compute = measureButton(QStringLiteral("compute"), row, key, true);
    connect(compute, SIGNAL(clicked(bool)), this, SLOT(computeGraphFeature(bool)));
    // The view takes ownership of the button, which is why it is created without a parent.
    ui->tblView_GraphFeatures->setIndexWidget(model->index(row, kComputeColumn), compute);

    if (!withInspectButton)
        return;
    // Starts disabled, as there is no result yet; computeGraphFeature enables it.
    QPushButton* inspect = measureButton(QStringLiteral("inspect"), row, key, false);
    connect(inspect, SIGNAL(clicked(bool)), this, SLOT(inspectGraphFeature(bool)));
    ui->tblView_GraphFeatures->setIndexWidget(model->index(row, kInspectColumn), inspect);
}

void ConnectivityObjectUI::prepareNodesTable()
{
    auto* model = new NodesModel(ui->tblView_Nodes);
    const QStringList labels;
    model->setLabels(labels);
    ui->tblView_Nodes->setModel(model);
    qDebug() << "void ConnectivityObjectUI::prepareNodesTable()"
             << "labels =" << labels;

    for (int i = 0; i < labels.size(); ++i) {
        auto* box = new QCheckBox();
        box->setProperty("row", i);
        box->setChecked(true);
        box->setStyleSheet(QStringLiteral("margin-left:50%; margin-right:50%;"));
        ui->tblView_Nodes->setIndexWidget(model->index(i, 1), box);
    }

    QHeaderView* header = ui->tblView_Nodes->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
}

// Runs the measure of the clicked button. The button is found through sender(), so a direct call
// that no signal triggered does nothing.
void ConnectivityObjectUI::computeGraphFeature(bool)
{
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return;
    const int row = button->property("row").toInt();
    const QString key = button->property("measure").toString();
    GraphFeaturesModel* model = graphFeaturesModel();
    // The result is filed under the index found by key, while the row serves only to find the
    // inspect button.
    const int index = model->measureIndexByName(key);

    const std::vector<Eigen::MatrixXf> matrices = connectivityObject->connectivityMatrix();
    // The first matrix stands for all in the size check; an empty list counts as zero nodes.
    const Eigen::Index nodes = matrices.empty() ? 0 : matrices.front().rows();
    const graph_measures::Measure* measure = graph_measures::find(key);
    if (!measure)
        return;
    // The question is asked only when the measure needs it at this size. Answering No leaves an
    // earlier result and the state of the inspect button as they were.
    if (graph_measures::needsConfirmation(*measure, nodes) && !confirmLargeComputation(this))
        return;

    const QVariant result = graph_measures::compute(*measure, matrices);
    model->setComputeResult(index, result);

    // A single global efficiency has nothing to chart.
    if (!result.canConvert<MeasureValueTable>())
        return;
    // The title is kept on the button because inspectGraphFeature heads the chart with it. A row
    // without an inspect button is skipped.
    if (QPushButton* inspect = inspectButtonAt(row)) {
        inspect->setProperty("win_title", measure->title);
        inspect->setEnabled(true);
    }
}

void ConnectivityObjectUI::graphfeatures_useFilteredMatrix(bool) {}

// ---------------------------------------------------------------------------------------------
// Circular plot options that do not need the plot itself

void ConnectivityObjectUI::circularPlot_disableOptions() { ui->groupbox_CircularPlot->setEnabled(false); }

// Turns slider steps into the shown fractions: 250 and 1000 give "0.25" and "1", since the 'g'
// format drops trailing zeros.
void ConnectivityObjectUI::circularPlot_displayRangeChanged(int l, int u)
{
    ui->lbl_Spanner_Low->setText(QString::number(l / 1000.0, 'g', 6));
    ui->lbl_Spanner_Upper->setText(QString::number(u / 1000.0, 'g', 6));
}

// ---------------------------------------------------------------------------------------------
// Data page

QString ConnectivityObjectUI::askCsvFileName()
{
    // The exports write names derived from the chosen one and ask about those themselves.
    return file_saving::askSaveFileName(this, QStringLiteral("Comma-separated values (*.csv)"), QStringLiteral(".csv"),
                                        file_saving::ReplaceQuestion::ByCaller);
}

void ConnectivityObjectUI::data_exportTimeseries()
{
    const Subject* subject = connectivityObject->subject();
    // The function works on its own copy, so emptying the matrices of regions without voxels does
    // not touch the subject's data.
    const std::vector<Eigen::MatrixXf> timeSeries = data_export::voxelTimeSeries(subject->ts(), subject->emptyVois);
    if (data_export::nothingToWrite(timeSeries)) {
        file_saving::reportNothingToExport(
            this, QStringLiteral("The subject has no region with voxels: there is no time series to export."));
        return;
    }
    const QString chosen = askCsvFileName();
    if (chosen.isEmpty())
        return;
    // The count comes from the matrices, so there is exactly one name part for each of them even
    // when names are missing.
    const QStringList parts = data_export::timeSeriesParts(subject->voisNames(true), int(timeSeries.size()));
    file_saving::saveMatrices(this, timeSeries, data_export::fileNames(data_export::baseName(chosen), parts));
}

// Writes one file for a single estimate and one file per matrix for a per-block result.
void ConnectivityObjectUI::data_exportConnectivityMatrix()
{
    std::vector<Eigen::MatrixXf> matrices = connectivityObject->connectivityMatrix();
    const bool perBlock = connectivityObject->estimatedPerBlock();
    // Only the first matrix is exported for a single estimate. The emptiness test matters because
    // resize(1) on an empty list would add a matrix instead of cutting the list.
    if (!perBlock && !matrices.empty())
        matrices.resize(1);
    if (data_export::nothingToWrite(matrices)) {
        file_saving::reportNothingToExport(
            this, QStringLiteral("The result holds no connectivity matrix with regions: there is nothing to export."));
        return;
    }
    const QString chosen = askCsvFileName();
    if (chosen.isEmpty())
        return;
    // Stripping the suffix and adding it again leaves exactly one: "r.csv.csv" is written as
    // "r.csv". The final name can thus differ from the chosen one, so the replace question is left
    // to saveMatrices.
    const QString base = data_export::baseName(chosen);
    if (!perBlock) {
        file_saving::saveMatrices(this, matrices, {base + QStringLiteral(".csv")});
        return;
    }
    // The names are matched to the matrices by position. With "/tmp/r.csv" chosen, matrix 0 of a
    // block named "Rest" goes to "/tmp/r_0_Rest.csv".
    const QStringList blocks = connectivityObject->conditions().values();
    file_saving::saveMatrices(this, matrices,
                              data_export::fileNames(base, data_export::blockParts(blocks, int(matrices.size()))));
}

void ConnectivityObjectUI::data_exportMSTMatrix()
{
    // The spanning-tree export is not offered yet (its button stays disabled): the name is
    // asked for and nothing is written.
    askCsvFileName();
}
