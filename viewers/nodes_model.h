// The node table of the inspector's Nodes page: a label and an inclusion check box per node.
// The page is a placeholder: the inspector builds it without nodes and keeps it disabled.
#pragma once

#include <QAbstractTableModel>
#include <QSize>
#include <QStringList>

class QStyleOptionViewItem;

class NodesModel : public QAbstractTableModel {
public:
    explicit NodesModel(QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Accepts every edit and stores nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Replaces the labels without telling any view: call it before the model is attached.
    void setLabels(const QStringList& labels);
    // Always 0.
    int numberOfNodes() const;
    // 32 pixels wide in the inclusion column; invalid elsewhere.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    int nodeCount = 0;
    QStringList labels;
    QStringList headers;
};
