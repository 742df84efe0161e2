// The matrix browser of one inspector ("Browse Connectivity Map"): one connectivity matrix of
// the inspected object as a colour-coded table with rotated column titles, a small overview
// picture of the whole matrix, a ten-step colour bar and a read-out of the value under the
// pointer. On the left it lists the subject's protocol blocks; a press on an interval block's
// swatch or name shows that block's matrix, and the name of the block shown stands out.
//
// The inspector feeds a new browser in this order: setConditions and setTimings (only when the
// subject uses its protocol), prepareConditions, useFirstMatrix, setLabels, fillTable,
// colorizeMatrix, fillOverview, prepareColorbar. prepareConditions and prepareColorbar add their
// widgets each time, so each runs once per browser. The browser reaches the object only through
// its parent inspector and never changes it.
#pragma once

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <Eigen/Dense>

#include <memory>
#include <vector>

#include "view_matrix_table.h"

class ConnectivityObject;
class MyLabel;
class Ui_ViewMatrix;

class ViewMatrix : public QDialog {
    Q_OBJECT
public:
    explicit ViewMatrix(QWidget* parent);
    ~ViewMatrix() override;

    // Block names and onsets (in TR), one per block in ascending onset order. Block k stands for
    // the object's matrix k. None of the setters changes what is shown.
    void setConditions(const QStringList& names);
    void setTimings(const QList<int>& onsets);
    // Region names, the titles of the rows and of the columns.
    void setLabels(const QStringList& names);

    // Builds the condition list: "No protocol loaded." without block names, otherwise one row
    // per block (swatch, name, onset). Blocks without a matrix of the object are listed inert.
    void prepareConditions();
    // Shows the object's first matrix, marking the first block when it can be browsed, and
    // takes the value range over all of its matrices.
    void useFirstMatrix();
    // One empty cell item and one record per entry of the matrix shown, titles and cell sizes.
    void fillTable();
    // Paints every cell in its record's colour.
    void colorizeMatrix();
    // Rebuilds the overview picture of the matrix shown (its first 116 regions are visible).
    void fillOverview();
    // The ten swatches from the largest value down, with whole-number end labels.
    void prepareColorbar();
    // Empties the table and frees the per-cell records.
    void clearTable();
    // Removes every square from the overview.
    void clearOverview();
    // The histogram view is not filled.
    void fillHistogram();

    // The matrix shown and the value range of all matrices.
    const Eigen::MatrixXf& shownMatrix() const { return matrix; }
    double minimum() const { return minValue; }
    double maximum() const { return maxValue; }

public slots:
    // Shows the matrix of the block whose condition label sent the press; a block without a
    // matrix leaves the table as it is.
    void browseMatrix();
    // Shows colour and value of the cell at table row x, column y.
    void pickValue(int x, int y);
    void clearPickValue();

private:
    ConnectivityObject* inspectedObject() const;
    int matrixCount() const;
    void addConditionRow(int block, const QString& name, const QColor& color, bool clickable, bool trigger);
    void markShownBlock(int block);

    Ui_ViewMatrix* ui = nullptr;
    std::vector<std::vector<std::unique_ptr<ViewMatrixItemData>>> cellRecords;
    Eigen::MatrixXf matrix;
    double minValue = 0.0;
    double maxValue = 0.0;
    QStringList labels;
    QStringList conditions;
    QList<int> timings;
    // The name labels of the blocks a press can show, by block.
    QMap<int, MyLabel*> browsableNames;
};
