// The inspector of one connectivity object: a modeless dialog from which the user opens the
// matrix browser and the circular plot, sets the circular plot's options, computes and charts
// graph measures and exports the subject's time series and the object's matrices as CSV.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <Eigen/Core>

#include <vector>

class CircularPlot;
class ConnectivityObject;
class GraphFeaturesModel;
class QPushButton;
class ViewMatrix;
class Ui_ConnectivityObjectUI;

class ConnectivityObjectUI : public QDialog {
    Q_OBJECT
public:
    // `object` must not be null and must have a subject. Builds the form, fills the graph
    // features and nodes tables, disables the Filter and Nodes pages, shows the VTC, VOI and
    // protocol names and sets the display-range slider to 0..1000.
    ConnectivityObjectUI(ConnectivityObject* object, QWidget* parent);
    ~ConnectivityObjectUI() override;

    // The object shown. The matrix browser and the circular plot reach their data through it.
    ConnectivityObject* parentConnectivityObject() const;
    // Disables the Filter and Nodes pages.
    void forceDisableFutureFunctionality();

    // The windows of every result, shown or hidden: each inspector and the windows opened from it
    // (matrix browser, circular plot, charts). A new one is placed clear of those in view.
    static QList<QWidget*> resultWindows();

private slots:
    void prepareNodesTable();
    void prepareGraphFeatures();
    void inspectGraphFeature(bool state);
    void computeGraphFeature(bool state);
    void graphfeatures_useFilteredMatrix(bool state);
    void plotConnectivityMatrix(bool state);
    void plotCircular(bool state);
    void circularPlot_disableOptions();
    void circularPlot_displayRangeChanged(int l, int u);
    void circularPlot_toggleLabels(bool state);
    void circularPlot_setNodesSize(int value);
    void circularPlot_toggleUseWeights(bool state);
    void circularPlot_thicknessMultiplierChanged(double value);
    void circularPlot_setFixedThickness(double value);
    void circularPlot_toggleColorizeEdges(bool state);
    void data_exportTimeseries();
    void data_exportConnectivityMatrix();
    void data_exportMSTMatrix();

private:
    GraphFeaturesModel* graphFeaturesModel() const;
    QPushButton* inspectButtonAt(int row) const;
    void addMeasureRow(const QString& group, const QString& name, const QString& description,
                       const QString& key, bool showResult, bool withInspectButton);
    void addGroupRow(const QString& heading);
    // The save dialog of the exports; an empty text when the user cancels.
    QString askCsvFileName();

    Ui_ConnectivityObjectUI* ui = nullptr;
    ConnectivityObject* connectivityObject = nullptr;  // not owned
    CircularPlot* circularPlot = nullptr;              // child window, created on first request
    ViewMatrix* viewMatrix = nullptr;                  // child window, created on first request
};
