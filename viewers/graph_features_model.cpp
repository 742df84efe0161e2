/*
 * Serves the measure table to Qt views from an ordered list of row keys: a row's text is either a
 * group heading or a key that looks up the measure's details in a hash. Results live in a second
 * hash under the number measureIndexByName gives for the key. That number follows the hash's
 * order, not the row order, and can shift when a measure is added, so the rows have to be added
 * before results are stored.
 */
#include "graph_features_model.h"

#include <QFont>

#include <algorithm>

namespace {
// Has to match the place of "Result" in the constructor's headers.
constexpr int kResultColumn = 4;
}

GraphFeaturesModel::GraphFeaturesModel(QObject* parent)
    : QAbstractTableModel(parent),
      headers{QStringLiteral("Type"), QStringLiteral("Name"), QStringLiteral("Description"), QString(),
              QStringLiteral("Result")}
{
    // Makes the table type known to Qt's meta-object system at run time, which queued signals
    // carrying it need.
    qRegisterMetaType<MeasureValueTable>();
}

// A table: cells have no children.
int GraphFeaturesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rowKeys.size(); }

int GraphFeaturesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : headers.size(); }

QVariant GraphFeaturesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headers.size())
        return {};
    return headers.at(section);
}

bool GraphFeaturesModel::isGroupRow(int row) const
{
    return std::find(groupRows.begin(), groupRows.end(), row) != groupRows.end();
}

QVariant GraphFeaturesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowKeys.size())
        return {};
    const int row = index.row();
    const int column = index.column();
    const bool group = isGroupRow(row);

    switch (role) {
    case Qt::DisplayRole:
        return displayData(row, column);
    case Qt::ToolTipRole:
    case Qt::WhatsThisRole:
        if (group && column == 1)
            return rowKeys.at(row);
        if (!group && column == 2)
            return measures.value(rowKeys.at(row)).description;
        return {};
    case Qt::FontRole:
        if (group && column == 1) {
            QFont font;
            font.setWeight(75);
            return font;
        }
        return {};
    default:
        return {};
    }
}

QVariant GraphFeaturesModel::displayData(int row, int column) const
{
    if (isGroupRow(row))
        return column == 1 ? QVariant(rowKeys.at(row)) : QVariant();

    const GraphFeatureModelMeasure measure = measures.value(rowKeys.at(row));
    switch (column) {
    case 0:
        return measure.type;
    case 1:
        return measure.name;
    case 2:
        return measure.description;
    case kResultColumn: {
        const bool shown = !measure.type.isEmpty() && !measure.name.isEmpty() && !measure.key.isEmpty() &&
                           measure.showResult && !useProto;
        if (!shown)
            return {};
        // Until a result is stored the cell shows 0; a blank cell means that the result is not to
        // be shown.
        const QVariant result = results.value(measureIndexByName(measure.key));
        return result.isValid() ? result : QVariant(0.0f);
    }
    default:
        return {};
    }
}

int GraphFeaturesModel::addMeasure(QString type, QString name, QString description, QString key, bool flag)
{
    // Rows are only appended, so nextRow equals the current row count. Qt requires this
    // announcement before the data changes and endInsertRows after it.
    beginInsertRows(QModelIndex(), nextRow, nextRow);
    if (name.isEmpty() && description.isEmpty() && key.isEmpty()) {
        rowKeys.append(type);
        groupRows.push_back(nextRow);
    } else {
        // A repeated key overwrites the details but still appends a row, so both rows then show
        // the newer measure.
        measures.insert(key, GraphFeatureModelMeasure{type, name, description, key, flag});
        rowKeys.append(key);
        ++measureCount;
    }
    endInsertRows();
    return nextRow++;
}

// Walks the hash and returns the key's position: with three measures that is 0, 1 or 2, and 3 for
// an unknown key. The copy is cheap because Qt containers share their data until one is changed.
int GraphFeaturesModel::measureIndexByName(QString key) const
{
    const QHash<QString, GraphFeatureModelMeasure> copy = measures;
    int position = 0;
    for (auto it = copy.cbegin(); it != copy.cend(); ++it, ++position)
        if (it.value().key == key)
            return position;
    return copy.size();
}

GraphFeatureModelMeasure GraphFeaturesModel::measureByName(QString key) const
{
    return measures.value(key, GraphFeatureModelMeasure{QString(), QString(), QString(), QString(), false});
}

void GraphFeaturesModel::setComputeResult(int index, QVariant value)
{
    results.insert(index, value);
    // Several rows can share a key, so the loop goes on after a match. Group rows are skipped
    // because their text is a heading, not a key.
    for (int row = 0; row < rowKeys.size(); ++row) {
        if (isGroupRow(row) || measureIndexByName(rowKeys.at(row)) != index)
            continue;
        const QModelIndex cell = this->index(row, kResultColumn);
        emit dataChanged(cell, cell, {Qt::DisplayRole});
    }
}

QVariant GraphFeaturesModel::fetchComputeResult(int index) { return results.value(index); }

void GraphFeaturesModel::setUseProto(bool use)
{
    if (useProto == use)
        return;
    useProto = use;
    // An empty table has no last row to name in the signal.
    if (!rowKeys.isEmpty())
        emit dataChanged(index(0, kResultColumn), index(rowKeys.size() - 1, kResultColumn), {Qt::DisplayRole});
}
