// The inspector's table of graph measures: group headings and measure rows, and the computed
// result of every measure, kept under the measure's index.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// A computed measure result is a variant holding either one float (global efficiency of a single
// matrix) or a value table: one list per matrix with one value per node, or, for global
// efficiency over several matrices, one list with one value per matrix.
using MeasureValueTable = std::vector<std::vector<float>>;
Q_DECLARE_METATYPE(MeasureValueTable)

// One measure row of the table.
struct GraphFeatureModelMeasure {
    QString type;         // the group heading
    QString name;         // the display name
    QString description;  // the explanatory text, also the row's tool tip
    QString key;          // the measure key, e.g. "clustering_coeff"
    bool showResult;      // the Result column shows the stored single value (outside protocol mode)
};

class GraphFeaturesModel : public QAbstractTableModel {
public:
    explicit GraphFeaturesModel(QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Appends a row and returns its number: a group row headed `type` when name, description
    // and key are all empty, otherwise a measure row (replacing a measure with the same key).
    int addMeasure(QString type, QString name, QString description, QString key, bool flag);

    // The fixed index under which the measure's result is kept; the number of measures for an
    // unknown key.
    int measureIndexByName(QString key) const;
    GraphFeatureModelMeasure measureByName(QString key) const;

    // Stores (or replaces) a result and refreshes the Result cells that show it.
    void setComputeResult(int index, QVariant value);
    // The stored result, or an invalid variant.
    QVariant fetchComputeResult(int index);

    // In protocol mode the Result column stays empty.
    void setUseProto(bool useProto);

private:
    bool isGroupRow(int row) const;
    QVariant displayData(int row, int column) const;

    QHash<QString, GraphFeatureModelMeasure> measures;
    std::vector<int> groupRows;
    QHash<int, QVariant> results;
    QStringList rowKeys;
    QStringList headers;
    bool useProto = false;
    int measureCount = 0;
    int nextRow = 0;
};
