// The inspector's circular plot window and the options it forwards to the plot.
#include "connectivity_object_ui.h"

#include "circular_plot.h"
#include "circular_plot_widget.h"
#include "connectivity_object.h"
#include "result_window_title.h"
#include "ui_connectivityobjectui.h"
#include "window_stacking.h"

// Creates the plot on the first request; later requests only enable the options again and raise
// the same window.
void ConnectivityObjectUI::plotCircular(bool)
{
    if (!connectivityObject)
        return;
    ui->groupbox_CircularPlot->setEnabled(true);
    if (circularPlot) {
        window_stacking::bringToFront(circularPlot);
        return;
    }

    circularPlot = new CircularPlot(this);
    // Closing must not delete the window: the pointer is kept for the next request and for the
    // option slots below, and would otherwise dangle.
    circularPlot->setAttribute(Qt::WA_DeleteOnClose, false);
    circularPlot->setWindowTitle(resultWindowTitle(connectivityObject->subjectName(), circularPlot->windowTitle()));
    window_stacking::keepBeside(circularPlot, this);
    // Closing greys out the options, which the next request enables again before raising the
    // window.
    connect(circularPlot, SIGNAL(closingWindow()), this, SLOT(circularPlot_disableOptions()));
    // Connected once, when the plot is created. Connecting on each request would deliver every
    // slider move several times.
    connect(ui->widget_CircPlot_Spanner, SIGNAL(spanChanged(int,int)), circularPlot, SLOT(displayRangeChanged(int,int)));
    connect(ui->widget_CircPlot_Spanner, SIGNAL(spanChanged(int,int)), this,
            SLOT(circularPlot_displayRangeChanged(int,int)));
    circularPlot->setLabels();
    circularPlot->plotFirst();
    window_stacking::placeClearOf(circularPlot, resultWindows(), this);
    window_stacking::bringToFront(circularPlot);
}

// Like the other option slots, does nothing before the first plot exists, and the change is not
// remembered here for later. A closed plot still receives it.
void ConnectivityObjectUI::circularPlot_toggleLabels(bool state)
{
    if (circularPlot)
        circularPlot->circularWidget()->toggleLabels(state);
}

void ConnectivityObjectUI::circularPlot_setNodesSize(int value)
{
    if (circularPlot)
        circularPlot->circularWidget()->setNodesSize(value);
}

void ConnectivityObjectUI::circularPlot_toggleUseWeights(bool state)
{
    if (circularPlot)
        circularPlot->circularWidget()->setUseWeights(state);
}

void ConnectivityObjectUI::circularPlot_thicknessMultiplierChanged(double value)
{
    if (circularPlot)
        circularPlot->circularWidget()->setThicknessMultiplier(value);
}

void ConnectivityObjectUI::circularPlot_setFixedThickness(double value)
{
    if (circularPlot)
        circularPlot->circularWidget()->setFixedThickness(float(value));
}

void ConnectivityObjectUI::circularPlot_toggleColorizeEdges(bool state)
{
    if (circularPlot)
        circularPlot->circularWidget()->toggleColorizeEdges(state);
}
