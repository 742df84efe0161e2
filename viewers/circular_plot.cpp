/*
 * Shows one connectivity matrix at a time as a circular plot, with a slider to choose the block.
 * The data stays with the object behind the parent inspector and is looked up again for each plot,
 * so the window keeps no copy of its own. Slider slots turn a one-based value into a slice index;
 * plotSlice then has sliceOf gather the matrix, type and properties and passes them to the plot
 * widget. The constructor only prepares the slider: region labels and the first plot come from
 * separate calls to setLabels and plotFirst.
 */
#include "circular_plot.h"

#include <QCloseEvent>
#include <QDebug>

#include <exception>

#include "circular_plot_widget.h"
#include "connectivity_object.h"
#include "connectivity_object_ui.h"
#include "file_saving.h"
#include "gui_mutex_guard.h"
#include "my_slider.h"
#include "subject.h"
#include "ui_circularplotwindow.h"
#include "window_stacking.h"

namespace {

using ConditionType = Subject::Protocol::Condition::Type;

// The drawing of slice k: its matrix, plot type and the properties the plot widget receives.
struct Slice {
    Eigen::MatrixXf matrix;
    int type = ConditionType::Interval;
    QVariantMap properties;
};

// Everything is read through checked lookups: matrices, block names and types and spanning
// trees of a hand-made result may disagree in number, so each part of the slice is taken only
// when it exists. A spanning tree of another size than the matrix is not drawn.
Slice sliceOf(ConnectivityObject& object, int k)
{
    const bool perBlock = object.estimatedPerBlock();
    const QStringList names = perBlock ? object.conditions().values() : QStringList();
    const QList<ConditionType> types = perBlock ? object.types().values() : QList<ConditionType>();
    const std::vector<Eigen::MatrixXf> matrices = object.connectivityMatrix();

    Slice slice;
    // The sign is tested before the cast, since a negative k would turn into a huge index. Out of
    // range, the matrix stays empty.
    if (k >= 0 && std::size_t(k) < matrices.size())
        slice.matrix = matrices[std::size_t(k)];
    slice.properties.insert(QStringLiteral("slice"), k);
    // Set up front so that each early return below still carries the key, with an empty list when
    // there is no tree to draw.
    slice.properties.insert(QStringLiteral("mst"), QVariant::fromValue(QVector<int>()));

    // A whole-run result (no block list) is drawn as an interval without spanning tree.
    if (types.isEmpty() || k < 0 || k >= types.size())
        return slice;
    slice.type = types.at(k);
    slice.properties.insert(QStringLiteral("condition_str"), names.value(k));
    slice.properties.insert(QStringLiteral("condition_type"), slice.type);

    if (!object.hasMST())
        return slice;
    const std::vector<Eigen::MatrixXi> trees = object.mstBinary();
    if (std::size_t(k) >= trees.size())
        return slice;
    const Eigen::MatrixXi& tree = trees[std::size_t(k)];
    if (tree.rows() != slice.matrix.rows() || tree.cols() != slice.matrix.cols())
        return slice;
    // The tree is flattened in Eigen's default column-major order: in a 3 x 3 tree, row 1, column
    // 2 lands at index 1 + 2 * 3 = 7. The vector copies the numbers, so it outlives the local list
    // of trees.
    slice.properties.insert(QStringLiteral("mst"),
                            QVariant::fromValue(QVector<int>(tree.data(), tree.data() + tree.size())));
    return slice;
}

}  // namespace

CircularPlot::CircularPlot(QWidget* parent) : QMainWindow(parent, window_stacking::ownedWindowFlags())
{
    ui = new Ui_CircularPlotWindow;
    plotWidget = new CircularPlotWidget(this);
    ui->setupUi(this);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, SIGNAL(customContextMenuRequested(QPoint)), this, SLOT(showContextMenu(QPoint)));
    // The layout exists only after setupUi, so the plot widget is put in here, above what the form
    // already holds.
    ui->mainVLayout->insertWidget(0, plotWidget, 0, Qt::Alignment());
    setupConditions();
}

CircularPlot::~CircularPlot() { delete ui; }

// Gives null when the parent is not an inspector; the methods that use it then return without
// doing anything.
ConnectivityObject* CircularPlot::connectivityObject() const
{
    auto* inspector = qobject_cast<ConnectivityObjectUI*>(parent());
    return inspector ? inspector->parentConnectivityObject() : nullptr;
}

void CircularPlot::setupConditions()
{
    ConnectivityObject* object = connectivityObject();
    if (!object)
        return;
    const QMap<int, QString> conditions = object->conditions();
    if (!object->estimatedPerBlock() || conditions.isEmpty()) {
        ui->hSlider_Conditions->hide();
        // Hiding the slider does not remove the spacers beside it, so they are shrunk to nothing.
        // A changed spacer takes effect only once its layout is invalidated.
        ui->leftSpacer->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
        ui->rightSpacer->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
        ui->hLayout_Conditions->invalidate();
        return;
    }
    // QMap lists its values in key order, the same order sliceOf uses, so the slider's position
    // and the slice's name agree.
    ui->hSlider_Conditions->setStrings(conditions.values());
}

void CircularPlot::setLabels()
{
    ConnectivityObject* object = connectivityObject();
    if (!object)
        return;
    plotWidget->setLabels(object->regionNames());
}

void CircularPlot::plotFirst() { plotSlice(0); }

void CircularPlot::valueChanged()
{
    GuiMutexGuard guard(mutex, "CircularPlot::valueChanged");
    if (!guard.locked())
        return;
    // The value is read from the sending slider, so a direct call, which has no sender, plots
    // nothing.
    auto* slider = qobject_cast<MySlider*>(sender());
    if (!slider)
        return;
    plotSlice(slider->value() - 1);
}

void CircularPlot::blockSliderValueChanged(int value)
{
    auto* slider = qobject_cast<MySlider*>(sender());
    // Changes made while the handle is held down are skipped, so dragging does not redraw the plot
    // at every step through this slot.
    if (!slider || slider->isSliderDown())
        return;
    GuiMutexGuard guard(mutex, "CircularPlot::blockSliderValueChanged");
    if (!guard.locked())
        return;
    // The slider counts from 1 and slices from 0: value 3 plots slice 2.
    plotSlice(value - 1);
}

void CircularPlot::plotSlice(int k)
{
    ConnectivityObject* object = connectivityObject();
    if (!object)
        return;
    // A slot must not let an exception reach the event loop; a failed plot keeps the old one.
    try {
        // The slice is complete before the widget is touched, so an exception while gathering it
        // leaves the widget as it was.
        const Slice slice = sliceOf(*object, k);
        plotWidget->plotMatrix(slice.matrix, slice.type, slice.properties);
    } catch (const std::exception& error) {
        qWarning() << "CircularPlot: slice" << k << "could not be plotted:" << error.what();
    }
}

void CircularPlot::plotMatrix(const Eigen::MatrixXf& matrix, int conditionType, const QVariant& properties)
{
    plotWidget->plotMatrix(matrix, conditionType, QVariant(properties));
}

void CircularPlot::plotMatrix(const Eigen::MatrixXf& matrix) { plotWidget->plotMatrix(matrix); }

CircularPlotWidget* CircularPlot::circularWidget() const { return plotWidget; }

void CircularPlot::displayRangeChanged(int l, int u)
{
    GuiMutexGuard guard(mutex, "CircularPlot::displayRangeChanged");
    if (!guard.locked())
        return;
    // The bounds arrive in thousandths: 250 and 900 filter the weights with 0.25 and 0.9.
    plotWidget->filterWeights(l / 1000.0, u / 1000.0);
    plotWidget->update();
}

void CircularPlot::showContextMenu(const QPoint& pos)
{
    file_saving::execExportMenu(this, this, pos, [this] { saveImage(); });
}

void CircularPlot::saveImage() { file_saving::saveImage(this, plotWidget); }

void CircularPlot::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    // Sent after the base class has handled the event, whether or not the event was accepted.
    emit closingWindow();
}
