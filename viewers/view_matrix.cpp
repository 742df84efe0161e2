/*
 * Shows one matrix at a time from two stores: `matrix` holds the entries, and cellRecords, built
 * from it by fillTable, holds value, text and colour per cell. Cell painting and the read-out use
 * the records, whereas the overview reads `matrix` again. A press on a condition label reaches
 * browseMatrix, which replaces `matrix` and rebuilds both views. The value range is taken over all
 * matrices in useFirstMatrix, not per block, so switching blocks leaves the colour bar valid.
 */
#include "view_matrix.h"

#include <QGraphicsScene>
#include <QHeaderView>
#include <QLabel>
#include <QSpacerItem>
#include <QTransform>
#include <QVBoxLayout>

#include <cmath>

#include "colormap.h"
#include "condition_colors.h"
#include "connectivity_object.h"
#include "connectivity_object_ui.h"
#include "my_label.h"
#include "ui_viewmatrix.h"

namespace {

// The overview scene holds 116 regions of 10 units; the view shows it 245 pixels wide.
constexpr int kOverviewCell = 10;
constexpr double kOverviewSide = 1160.0;
// 245 / 1160 is about 0.21, so a region of 10 units is drawn about 2.1 pixels wide.
constexpr double kOverviewScale = 245.0 / 1160.0;
constexpr int kCellSize = 15;
constexpr int kColorbarSteps = 10;

}  // namespace

ViewMatrix::ViewMatrix(QWidget* parent) : QDialog(parent, Qt::WindowFlags()), ui(new Ui_ViewMatrix)
{
    ui->setupUi(this);
    // Without mouse tracking cellEntered would come only while a button is held down, and the
    // read-out would not follow a hovering pointer.
    ui->tableMatrix->setMouseTracking(true);
    ui->groupBox_Histogram->hide();
    ui->groupBox_Visualization->hide();
    connect(ui->tableMatrix, SIGNAL(cellEntered(int, int)), this, SLOT(pickValue(int, int)));
    connect(ui->tableMatrix, SIGNAL(mouseLeave()), this, SLOT(clearPickValue()));
    ui->tableMatrix->setHorizontalHeader(new VerticalHeaderView(Qt::Horizontal));
    clearTable();
    updateGeometry();
}

ViewMatrix::~ViewMatrix()
{
    // Has to run before `ui` is deleted, because clearTable reaches the table through it.
    clearTable();
    delete ui;
}

void ViewMatrix::setConditions(const QStringList& names) { conditions = names; }

void ViewMatrix::setTimings(const QList<int>& onsets) { timings = onsets; }

void ViewMatrix::setLabels(const QStringList& names) { labels = names; }

ConnectivityObject* ViewMatrix::inspectedObject() const
{
    const auto* inspector = qobject_cast<const ConnectivityObjectUI*>(parent());
    return inspector ? inspector->parentConnectivityObject() : nullptr;
}

int ViewMatrix::matrixCount() const
{
    const ConnectivityObject* object = inspectedObject();
    return object ? int(object->connectivityMatrix().size()) : 0;
}

// ---------------------------------------------------------------------------------------------
// Condition list and switching

void ViewMatrix::prepareConditions()
{
    if (conditions.isEmpty()) {
        ui->gridLayout_Conditions->addWidget(new QLabel(QStringLiteral("No protocol loaded.")), 0, 0);
        return;
    }
    const QHash<QString, QColor> colors = conditionColors(conditions);
    const ConnectivityObject* object = inspectedObject();
    const QList<Subject::Protocol::Condition::Type> types =
        object ? object->types().values() : QList<Subject::Protocol::Condition::Type>();
    const int matrices = matrixCount();
    for (int k = 0; k < conditions.size(); ++k) {
        // Types are matched to blocks by position; a block past the end of the list counts as no
        // trigger. With 3 matrices and 4 interval blocks, blocks 0 to 2 respond to a press and
        // block 3 is inert. A trigger is inert even when its index has a matrix.
        const bool trigger = k < types.size() && types.at(k) != Subject::Protocol::Condition::Interval;
        // A block without a matrix (the protocol changed after the estimation) stays inert.
        addConditionRow(k, conditions.at(k), colors.value(conditions.at(k)), !trigger && k < matrices, trigger);
    }
}

void ViewMatrix::addConditionRow(int block, const QString& name, const QColor& color, bool clickable, bool trigger)
{
    auto* swatch = new MyLabel(this);
    // browseMatrix reads this property from the sender to learn which block was pressed, so swatch
    // and name must both carry it.
    swatch->setProperty("row", block);
    swatch->setStyleSheet(colorStyle(QStringLiteral("background-color"), color));
    swatch->setMaximumWidth(40);

    auto* nameLabel = new MyLabel(this);
    nameLabel->setProperty("row", block);
    nameLabel->setText(trigger ? QStringLiteral("Trigger: %1").arg(name) : name);

    auto* onset = new QLabel(block < timings.size() ? QString::number(timings.at(block)) : QString());
    onset->setToolTip(QStringLiteral("in TR"));
    onset->setMaximumWidth(40);

    ui->gridLayout_Conditions->addWidget(swatch, block, 0, Qt::AlignVCenter);
    ui->gridLayout_Conditions->addWidget(nameLabel, block, 1, Qt::AlignLeft | Qt::AlignVCenter);
    ui->gridLayout_Conditions->addWidget(onset, block, 2, Qt::AlignRight | Qt::AlignVCenter);

    // Returning here also keeps the block out of browsableNames, so markShownBlock cannot
    // highlight a row that does not respond to presses.
    if (!clickable) {
        swatch->enableMouseEvents(false);
        nameLabel->enableMouseEvents(false);
        return;
    }
    browsableNames.insert(block, nameLabel);
    connect(swatch, SIGNAL(clicked()), this, SLOT(browseMatrix()));
    connect(nameLabel, SIGNAL(clicked()), this, SLOT(browseMatrix()));
}

void ViewMatrix::browseMatrix()
{
    const int block = sender() ? sender()->property("row").toInt() : -1;
    const ConnectivityObject* object = inspectedObject();
    if (!object) {
        clearTable();
        clearOverview();
        return;
    }
    // A block without a matrix (a hand-made result with fewer matrices than blocks) leaves the
    // matrix shown as it is.
    const std::vector<Eigen::MatrixXf> matrices = object->connectivityMatrix();
    if (block < 0 || block >= int(matrices.size()))
        return;
    clearTable();
    clearOverview();
    // `matrix` has to be set first, because fillTable and fillOverview read it, and colorizeMatrix
    // needs the records that fillTable makes.
    matrix = matrices[std::size_t(block)];
    fillTable();
    colorizeMatrix();
    fillOverview();
    markShownBlock(block);
}

// The shown block's name reads like a selected list entry, so that a reader (or a screenshot)
// knows which matrix is on screen.
void ViewMatrix::markShownBlock(int block)
{
    static const QString marked = QStringLiteral(
        "font-weight: bold; background-color: palette(highlight); color: palette(highlighted-text);");
    // Restyling every entry also removes the former mark. A block that is not in the map, such as
    // a trigger at index 0, leaves no name marked.
    for (auto entry = browsableNames.cbegin(); entry != browsableNames.cend(); ++entry)
        entry.value()->setStyleSheet(entry.key() == block ? marked : QString());
}

// ---------------------------------------------------------------------------------------------
// Table, overview, colour bar and read-out

void ViewMatrix::useFirstMatrix()
{
    const ConnectivityObject* object = inspectedObject();
    if (!object)
        return;
    const std::vector<Eigen::MatrixXf> matrices = object->connectivityMatrix();
    if (matrices.empty())
        return;
    matrix = matrices.front();
    markShownBlock(0);
    // The first usable matrix must replace the range, not widen it, or the starting 0 would count
    // as a value: 0.2 to 0.8 and 0.3 to 0.9 give 0.2 to 0.9, not 0 to 0.9. With no usable matrix
    // the range stays unchanged.
    bool first = true;
    for (const Eigen::MatrixXf& m : matrices) {
        if (m.size() == 0)
            continue;
        // NaN entries are left out of the range; a matrix of nothing but NaN has none.
        const double low = double(m.minCoeff<Eigen::PropagateNumbers>());
        const double high = double(m.maxCoeff<Eigen::PropagateNumbers>());
        if (std::isnan(low))
            continue;
        minValue = first ? low : std::min(minValue, low);
        maxValue = first ? high : std::max(maxValue, high);
        first = false;
    }
}

void ViewMatrix::clearTable()
{
    // clearContents deletes the items but keeps rows, columns and titles. The records go together
    // with the items, so pickValue finds nothing for the emptied cells.
    ui->tableMatrix->clearContents();
    cellRecords.clear();
}

void ViewMatrix::fillTable()
{
    ViewMatrixTable* table = ui->tableMatrix;
    const int rows = int(matrix.rows());
    const int columns = int(matrix.cols());
    // The counts come before the titles, because titles are applied only to rows and columns that
    // exist; surplus names are ignored.
    table->setRowCount(rows);
    table->setColumnCount(columns);
    table->setHorizontalHeaderLabels(labels);
    table->setVerticalHeaderLabels(labels);

    cellRecords.clear();
    cellRecords.resize(std::size_t(rows));
    for (int i = 0; i < rows; ++i) {
        cellRecords[std::size_t(i)].resize(std::size_t(columns));
        for (int j = 0; j < columns; ++j) {
            const double value = double(matrix(i, j));
            auto record = std::make_unique<ViewMatrixItemData>();
            record->value = value;
            record->text = QString::number(value, 'g', 6);
            // The value goes in unscaled by minValue and maxValue, here as in the overview and the
            // colour bar, so equal values get equal colours in all three.
            record->color = Colormap::jet(value);
            // The cell shows no number; the read-out takes it from the record. setItem deletes an
            // earlier item at that place.
            table->setItem(i, j, new QTableWidgetItem(QString()));
            cellRecords[std::size_t(i)][std::size_t(j)] = std::move(record);
        }
    }

    table->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    for (QHeaderView* header : {table->horizontalHeader(), table->verticalHeader()}) {
        // The header's own minimum follows its font and would make the cells larger.
        header->setMinimumSectionSize(kCellSize);
        header->setDefaultSectionSize(kCellSize);
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setStyleSheet(QStringLiteral("QHeaderView { font-family: arial; font-size: 10px;}"));
        header->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

void ViewMatrix::colorizeMatrix()
{
    ViewMatrixTable* table = ui->tableMatrix;
    // Bounded by table and records alike: after clearTable the table still has its rows while the
    // records are gone, and nothing is painted.
    for (int i = 0; i < table->rowCount() && i < int(cellRecords.size()); ++i) {
        const auto& row = cellRecords[std::size_t(i)];
        for (int j = 0; j < table->columnCount() && j < int(row.size()); ++j) {
            QTableWidgetItem* item = table->item(i, j);
            if (!item || !row[std::size_t(j)])
                continue;
            item->setText(QString());
            item->setBackground(QBrush(row[std::size_t(j)]->color, Qt::SolidPattern));
        }
    }
}

void ViewMatrix::fillOverview()
{
    const QRectF sceneRect(0.0, 0.0, kOverviewSide, kOverviewSide);
    ui->graphicsView->setSceneRect(sceneRect);
    // The view does not own its scene: the view parents it, and a replaced one is deleted.
    auto* scene = new QGraphicsScene(sceneRect, ui->graphicsView);
    for (int i = 0; i < matrix.rows(); ++i) {
        for (int j = 0; j < matrix.cols(); ++j) {
            auto* square = new ConnectivityMatrixWidgetRect();
            square->setTable(ui->tableMatrix);
            // The square at x = 10 * i, y = 10 * j leads to table row j, column i, the same place
            // in the table as in the picture: a press at x 30, y 70 scrolls to row 7, column 3.
            square->setRowCol(j, i);
            square->setBrush(QBrush(Colormap::jet(double(matrix(i, j))), Qt::SolidPattern));
            square->setPen(Qt::NoPen);
            square->setRect(kOverviewCell * i, kOverviewCell * j, kOverviewCell, kOverviewCell);
            scene->addItem(square);
        }
    }
    // The old scene is remembered before setScene and deleted after it, so the view has already
    // switched when the scene and its squares go. On the first fill it may be null, which delete
    // accepts.
    QGraphicsScene* previous = ui->graphicsView->scene();
    ui->graphicsView->setScene(scene);
    delete previous;
    ui->graphicsView->show();
    // Sets the scale outright; a relative scale() would shrink the picture further with each block
    // browsed.
    ui->graphicsView->setTransform(QTransform::fromScale(kOverviewScale, kOverviewScale));
}

void ViewMatrix::clearOverview()
{
    if (QGraphicsScene* scene = ui->graphicsView->scene())
        scene->clear();
    ui->graphicsView->viewport()->update();
}

void ViewMatrix::prepareColorbar()
{
    ui->groupbox_Legend->setStyleSheet(QStringLiteral("border: 0px;"));
    // The swatches stand for maxValue - k * step with k from 0 to 9, so the last lies one step
    // above minValue. For a range of -1 to 1 the step is 0.2, the swatches run from 1 to -0.8, and
    // the end labels round to 1 and -1.
    const double step = (maxValue - minValue) / double(kColorbarSteps);
    ui->horizontalLayout_4->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Fixed));
    for (int k = 0; k < kColorbarSteps; ++k) {
        const double value = maxValue - k * step;
        auto* swatch = new QLabel(this);
        swatch->setFixedSize(15, 15);
        swatch->setStyleSheet(colorStyle(QStringLiteral("background"), Colormap::jet(value)));
        auto* text = new QLabel(this);
        if (k == 0 || k == kColorbarSteps - 1)
            text->setText(QString::number(std::round(value) + 0.0, 'g', 6));  // + 0.0: no "-0"
        text->setStyleSheet(QStringLiteral("font-size: 8px;"));
        auto* column = new QVBoxLayout();
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(swatch);
        column->addWidget(text);
        ui->horizontalLayout_4->addLayout(column);
    }
    ui->horizontalLayout_4->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Fixed));
}

void ViewMatrix::fillHistogram() {}

void ViewMatrix::pickValue(int x, int y)
{
    // x is tested before it indexes cellRecords for the row's length. A rejected cell leaves the
    // last read-out standing.
    if (x < 0 || y < 0 || x >= int(cellRecords.size()) || y >= int(cellRecords[std::size_t(x)].size()))
        return;
    const ViewMatrixItemData* record = cellRecords[std::size_t(x)][std::size_t(y)].get();
    if (!record)
        return;
    ui->lbl_Color->setStyleSheet(colorStyle(QStringLiteral("background"), record->color));
    ui->lbl_Value->setText(record->text);
}

void ViewMatrix::clearPickValue()
{
    ui->lbl_Color->setStyleSheet(QString());
    ui->lbl_Value->setText(QString());
}
