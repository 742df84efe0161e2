// The inspector's circular plot window and the options it forwards to the plot.
#include "connectivity_object_ui.h"

void ConnectivityObjectUI::plotCircular(bool) {}

void ConnectivityObjectUI::circularPlot_toggleLabels(bool) {}

void ConnectivityObjectUI::circularPlot_setNodesSize(int) {}

void ConnectivityObjectUI::circularPlot_toggleUseWeights(bool) {}

void ConnectivityObjectUI::circularPlot_thicknessMultiplierChanged(double) {}

void ConnectivityObjectUI::circularPlot_setFixedThickness(double) {}

void ConnectivityObjectUI::circularPlot_toggleColorizeEdges(bool) {}
