// Small helpers for tests that use the inspector as a person does.
#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "connectivity_object_ui.h"
#include "dialog_support.h"
#include "graph_features_model.h"

namespace inspector_support {

// A real click on a button; a missing button fails the test instead of crashing it.
inline void click(QAbstractButton* button)
{
    if (!button)
        QFAIL("no button to click");
    dialog_support::realClick(button);
}

inline QTableView* featuresView(const QWidget* inspector)
{
    return inspector->findChild<QTableView*>(QStringLiteral("tblView_GraphFeatures"));
}

inline GraphFeaturesModel* featuresModel(const QWidget* inspector)
{
    return static_cast<GraphFeaturesModel*>(featuresView(inspector)->model());
}

// The button in column 3 (compute) or 4 (inspect) of a table row, or null.
inline QPushButton* rowButton(const QWidget* inspector, int row, int column)
{
    QTableView* view = featuresView(inspector);
    return qobject_cast<QPushButton*>(view->indexWidget(view->model()->index(row, column)));
}

// The row of a measure key.
inline int measureRow(const QWidget* inspector, const QString& key)
{
    QAbstractItemModel* model = featuresView(inspector)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (QPushButton* button = rowButton(inspector, row, 3))
            if (button->property("measure").toString() == key)
                return row;
    return -1;
}

inline QPushButton* computeButton(const QWidget* inspector, const QString& key)
{
    return rowButton(inspector, measureRow(inspector, key), 3);
}

inline QPushButton* inspectButton(const QWidget* inspector, const QString& key)
{
    return rowButton(inspector, measureRow(inspector, key), 4);
}

// The stored result of a measure.
inline QVariant storedResult(const QWidget* inspector, const QString& key)
{
    GraphFeaturesModel* model = featuresModel(inspector);
    return model->fetchComputeResult(model->measureIndexByName(key));
}

}  // namespace inspector_support
