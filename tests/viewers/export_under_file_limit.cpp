// A helper program of test_file_saving: runs one export of the viewers as a person does (the
// window's own slot or button, the save dialog answered, every question answered Yes) in a
// process whose files may not grow beyond a few bytes, as on a full disk, and prints every
// message box it met. A fresh process of its own, so that the limit reaches nothing else.
//
//   export_under_file_limit <kind> <chosen file> <limit in bytes>
//
// Kinds: "time series", "per block", "whole run" (the inspector's Data page), "line chart CSV",
// "line chart image", "time-series chart CSV", "time-series chart image", "matrix widget CSV",
// "matrix widget image", "circular plot image", "dumps" (the estimation's dump files, into the
// chosen file's folder). The data are fixed, so the test knows which files outgrow the limit.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTextStream>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include "circular_plot.h"
#include "connectivity_matrix_widget.h"
#include "connectivity_object_ui.h"
#include "dialog_support.h"
#include "estimation.h"
#include "line_plot.h"
#include "save_dialogs.h"
#include "timeseries_line_plot.h"
#include "viewer_fixtures.h"

using namespace viewer_fixtures;

namespace {

// Values whose CSV line is far longer than the limits the test sets.
std::vector<float> manyValues()
{
    std::vector<float> values;
    for (int i = 0; i < 30; ++i)
        values.push_back(0.0123457f * float(i + 1));
    return values;
}

// The inspected result of the Data page and the circular plot: VOI V1 with a long time series,
// V2 with the one value 7 (a file of one byte), three blocks of 8 x 8 matrices (or one matrix
// for the whole run).
struct Inspected {
    std::unique_ptr<Subject> subject;
    QObject owner;
    std::unique_ptr<ConnectivityObjectUI> inspector;

    explicit Inspected(bool perBlock)
    {
        subject = makeSubject({"V1", "V2"}, restTaskRest(), perBlock);
        subject->timeSeries = {randomConnectivity(8, 1), Eigen::MatrixXf::Constant(1, 1, 7.0f)};
        std::vector<Eigen::MatrixXf> matrices;
        for (unsigned k = 0; k < (perBlock ? 3u : 1u); ++k)
            matrices.push_back(randomConnectivity(8, 10 + k));
        inspector = std::make_unique<ConnectivityObjectUI>(makeObject(subject.get(), matrices, &owner), nullptr);
        inspector->show();
    }

    void click(const char* button) const
    {
        dialog_support::realClick(dialog_support::requiredChild<QPushButton>(inspector.get(), button));
    }
};

void limitFileSizes(rlim_t bytes)
{
    const rlimit limit{bytes, bytes};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        qFatal("the file size limit could not be set");
}

}  // namespace

int main(int argc, char** argv)
{
    // Beyond the limit a write fails (EFBIG) instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    if (argc != 4)
        qFatal("usage: export_under_file_limit <kind> <chosen file> <limit in bytes>");
    const QString kind = QString::fromLocal8Bit(argv[1]);
    const QString chosen = QString::fromLocal8Bit(argv[2]);
    const rlim_t limit = QByteArray(argv[3]).toULongLong();

    QStringList messages;
    const dialog_support::ModalDriver::Action answer = [&chosen, &messages](QWidget* modal) {
        if (qobject_cast<QFileDialog*>(modal)) {
            save_dialogs::typeAndSave(chosen)(modal);
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box && box->button(QMessageBox::Yes)) {
            dialog_support::realClick(box->button(QMessageBox::Yes));
            return;
        }
        if (box)
            messages << box->windowTitle() + QStringLiteral(": ") + box->text();
        save_dialogs::dismiss(modal);
    };

    const auto lineChart = [] {
        auto plot = std::make_shared<LinePlot>(QStringLiteral("Strength"), nullptr);
        std::vector<float> values = manyValues();
        plot->prepare();
        plot->addData(values, QStringLiteral("Rest"), Subject::Protocol::Condition::Interval);
        plot->plotAll({}, true);
        plot->show();
        return std::shared_ptr<QWidget>(plot);
    };
    const auto timeSeriesChart = [] {
        auto plot = std::make_shared<TimeseriesLinePlot>(QStringLiteral("Global Efficiency"), nullptr);
        std::vector<float> values = manyValues();
        plot->prepare();
        plot->addData(values, QString());
        plot->plotAll({});
        plot->show();
        return std::shared_ptr<QWidget>(plot);
    };
    const auto matrixWidget = [] {
        auto widget = std::make_shared<ConnectivityMatrixWidget>();
        widget->setMatrix(randomConnectivity(8, 3));
        widget->show();
        return std::shared_ptr<QWidget>(widget);
    };
    // Each kind prepares its window and returns what starts the export.
    std::shared_ptr<Inspected> inspected;
    std::shared_ptr<QWidget> window;
    const auto slot = [&window](std::shared_ptr<QWidget> made, const char* name) {
        window = std::move(made);
        return std::function<void()>([&window, name] { QMetaObject::invokeMethod(window.get(), name); });
    };
    const auto button = [&inspected](bool perBlock, const char* name) {
        inspected = std::make_shared<Inspected>(perBlock);
        return std::function<void()>([&inspected, name] { inspected->click(name); });
    };
    const std::map<QString, std::function<std::function<void()>()>> kinds{
        {"time series", [&] { return button(true, "btn_exportFMRITS"); }},
        {"per block", [&] { return button(true, "btn_exportConnectivityMatrix"); }},
        {"whole run", [&] { return button(false, "btn_exportConnectivityMatrix"); }},
        {"line chart CSV", [&] { return slot(lineChart(), "saveCSV"); }},
        {"line chart image", [&] { return slot(lineChart(), "saveImage"); }},
        {"time-series chart CSV", [&] { return slot(timeSeriesChart(), "saveCSV"); }},
        {"time-series chart image", [&] { return slot(timeSeriesChart(), "saveImage"); }},
        {"matrix widget CSV", [&] { return slot(matrixWidget(), "saveCSV"); }},
        {"matrix widget image", [&] { return slot(matrixWidget(), "saveImage"); }},
        {"circular plot image",
         [&] {
             button(true, "btn_CircularPlotConnMtx")();
             auto* plot = inspected->inspector->findChild<CircularPlot*>();
             if (!plot)
                 qFatal("no circular plot opened");
             return std::function<void()>([plot] { plot->saveImage(); });
         }},
        {"dumps",
         [&] {
             return std::function<void()>([&chosen] {
                 const estimation::EstimationDump dump(QFileInfo(chosen).absolutePath());
                 dump.timeSeries(Eigen::MatrixXf::Constant(1, 2, 1.0f));
                 dump.matrices({randomConnectivity(8, 4), randomConnectivity(8, 5)}, estimation::DumpStage::Estimated);
             });
         }},
    };
    const auto made = kinds.find(kind);
    if (made == kinds.end())
        qFatal("unknown kind of export: %s", argv[1]);
    const std::function<void()> startExport = made->second();
    QApplication::processEvents();

    save_dialogs::ModalWatchdog watchdog;
    dialog_support::ModalDriver driver(std::vector<dialog_support::ModalDriver::Action>(4, answer));
    if (limit > 0)
        limitFileSizes(limit);
    startExport();
    if (watchdog.fired())
        messages << QStringLiteral("<a dialog was left unanswered>");

    QTextStream out(stdout);
    for (const QString& message : messages)
        out << message << '\n';
    return 0;
}
