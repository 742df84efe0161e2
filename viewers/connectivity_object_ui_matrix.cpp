// The inspector's matrix browser and graph-measure charts.
#include "connectivity_object_ui.h"

#include <QDebug>

void ConnectivityObjectUI::plotConnectivityMatrix(bool)
{
    qDebug() << "void ConnectivityObjectUI::plotConnectivityMatrix(bool)";
}

void ConnectivityObjectUI::inspectGraphFeature(bool) {}
