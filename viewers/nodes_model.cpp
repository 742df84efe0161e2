/*
 * Serves a two-column table to Qt views. The row count follows the label list, the first column
 * shows those labels, and the second supplies only an alignment. Edits leave the labels as they
 * were; only setLabels replaces them.
 */
#include "nodes_model.h"

#include <QStyleOptionViewItem>

NodesModel::NodesModel(QObject* parent)
    : QAbstractTableModel(parent), headers{QStringLiteral("Node"), QStringLiteral("Inclusion")}
{
}

// A table: cells have no children.
int NodesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : labels.size(); }

int NodesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant NodesModel::data(const QModelIndex& index, int role) const
{
    // The row is checked against the current list because setLabels can shrink it while a view
    // still holds indexes past its new end.
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && index.column() == 0 && index.row() >= 0 &&
        index.row() < labels.size())
        return labels.at(index.row());
    if (role == Qt::TextAlignmentRole && index.column() == 1)
        return int(Qt::AlignHCenter);
    return {};
}

bool NodesModel::setData(const QModelIndex&, const QVariant&, int) { return true; }

QVariant NodesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headers.size())
        return {};
    return headers.at(section);
}

Qt::ItemFlags NodesModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsEnabled;
    // The base class supplies the usual flags of a cell; only the label column adds editing to
    // them.
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (index.column() == 0)
        result |= Qt::ItemIsEditable;
    return result;
}

void NodesModel::setLabels(const QStringList& newLabels) { labels = newLabels; }

int NodesModel::numberOfNodes() const { return nodeCount; }

QSize NodesModel::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Only the width is fixed: an option rectangle 20 pixels high gives 32 by 20.
    if (index.column() == 1)
        return QSize(32, option.rect.height());
    return QSize();
}
