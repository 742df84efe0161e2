// The "Connectivity Plot" window of one inspector: the circular plot of one slice (the matrix of
// one protocol block, or of the whole run) above a slider that picks the block. The window is a
// child of the inspector, reads the result through it and only hides when closed. Its context
// menu exports the plot as a PNG image.
#pragma once

#include <QMainWindow>
#include <QMutex>
#include <QVariant>

#include <Eigen/Dense>

class CircularPlotWidget;
class ConnectivityObject;
class Ui_CircularPlotWindow;

class CircularPlot : public QMainWindow {
    Q_OBJECT
public:
    // `parent` is the inspector (ConnectivityObjectUI); with any other parent the window shows
    // nothing.
    explicit CircularPlot(QWidget* parent = nullptr);
    ~CircularPlot() override;

    // Fills the block slider with the result's block names, or hides it for a whole-run result.
    void setupConditions();
    // Gives the plot the result's region names.
    void setLabels();
    // Plots slice 0.
    void plotFirst();

    void plotMatrix(const Eigen::MatrixXf& matrix, int conditionType, const QVariant& properties);
    void plotMatrix(const Eigen::MatrixXf& matrix);

    CircularPlotWidget* circularWidget() const;

signals:
    // The window was closed (it is only hidden).
    void closingWindow();

public slots:
    // Plots the slice of the block slider that sent it (slider value v shows slice v - 1); the
    // slider sends it when its handle is let go after a drag.
    void valueChanged();
    // The block slider's value changed: plots that slice unless the handle is being dragged
    // (a key, a page step, a click on the groove or the wheel set the value; a drag is drawn
    // when it ends).
    void blockSliderValueChanged(int value);
    // Shows only the edges with l / 1000 < weight < u / 1000.
    void displayRangeChanged(int l, int u);
    void showContextMenu(const QPoint& pos);
    // Asks for a file name and saves a picture of the plot as PNG; a file that cannot be
    // written is reported in a message box titled "Error".
    void saveImage();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ConnectivityObject* connectivityObject() const;
    // Slice k as far as the result holds it: the matrix, the block's name and type, the
    // spanning tree of a block; an empty drawing when there is no matrix k.
    void plotSlice(int k);

    QMutex mutex;
    Ui_CircularPlotWindow* ui = nullptr;
    CircularPlotWidget* plotWidget = nullptr;
};
