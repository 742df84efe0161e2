// A small chart view of the distribution of a float matrix's values: ten bars over [0, 1.1).
#pragma once

#include <QtCharts/QChartView>

#include <Eigen/Dense>

namespace QtCharts {
class QBarCategoryAxis;
class QBarSeries;
class QBarSet;
}  // namespace QtCharts

class Histogram : public QtCharts::QChartView {
    Q_OBJECT
public:
    explicit Histogram(QWidget* parent = nullptr);
    ~Histogram() override;

    // Counts every value into ten bins of width 0.11 from 0; values below 0, from 1.1 up and
    // NaN are in no bar. The first call also labels the bins.
    void plot(const Eigen::MatrixXf& matrix);
    // Discards the bar heights and starts again from ten zeros; the bin labels stay.
    void clear();

    // The bar heights, in bin order.
    QtCharts::QBarSet* bars() const { return barSet; }

signals:
    void barValue(QString text);

public slots:
    void barHovered(bool status, int index, QtCharts::QBarSet* barset);

private:
    void startBarSet();

    QtCharts::QChart* histogramChart = nullptr;
    QtCharts::QBarSet* barSet = nullptr;
    QtCharts::QBarSeries* barSeries = nullptr;
    QtCharts::QBarCategoryAxis* axis = nullptr;
};
