// The main dialog's estimation road: from "Compute" to a new entry in the results list.
#include "plexum.h"

#include <QDebug>
#include <QFutureWatcher>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QProgressDialog>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>

#include "connectivity_object.h"
#include "estimation.h"
#include "registry.h"
#include "subject.h"
#include "subjects_model.h"
#include "ui_plexum.h"
#include "zv_access.h"

namespace {

using Matrices = std::vector<Eigen::MatrixXf>;

// Runs the estimation task in the global thread pool behind a modal "Processing..." dialog.
// However the dialog closes, the task is waited for; a run the user cancelled gives nothing.
std::optional<Matrices> runEstimationTask(QWidget* parent, const Subject* subject,
                                          ConnectivityMeasure measure,
                                          const Eigen::MatrixXf& timeSeries)
{
    QProgressDialog progress(parent);
    progress.setLabelText(QStringLiteral("Processing..."));
    QFutureWatcher<Matrices> watcher;
    // The signals are connected before setFuture(), so even a task that ends at once still resets
    // the dialog and lets exec() return.
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &progress, &QProgressDialog::reset);
    QObject::connect(&progress, &QProgressDialog::canceled, &watcher, &QFutureWatcherBase::cancel);
    QObject::connect(&watcher, &QFutureWatcherBase::progressRangeChanged, &progress,
                     &QProgressDialog::setRange);
    QObject::connect(&watcher, &QFutureWatcherBase::progressValueChanged, &progress,
                     &QProgressDialog::setValue);

    // The task keeps its own copies of the subject pointer, the measure and the time series.
    watcher.setFuture(QtConcurrent::run(
        QThreadPool::globalInstance(),
        [subject, measure = std::move(measure), series = timeSeries]() mutable {
            // Only the subject's pointer is copied, so the subject must stay alive until the task
            // ends.
            return callback_EstimateConnectivity(subject, measure, series);
        }));

    progress.exec();
    // Closed before the task finished (cancel button, Escape, close, a programmatic cancel):
    // the run counts as cancelled.
    if (!watcher.isFinished())
        watcher.cancel();
    // cancel() cannot stop a function already running under QtConcurrent::run; it only marks the
    // future. Waiting here keeps the task from outliving the objects the caller lent it.
    watcher.waitForFinished();
    // Checked before result(), since a cancelled future may hold no matrices to fetch.
    if (watcher.isCanceled())
        return std::nullopt;
    return watcher.result();
}

// Names are compared exactly, so two that differ only in letter case count as different.
bool hasResultNamed(const QVector<ConnectivityObject*>& objects, const QString& name)
{
    for (ConnectivityObject* object : objects) {
        if (object->subjectName() == name)
            return true;
    }
    return false;
}

}  // namespace

// With "All" chosen, currentSubject is -1 and nothing is estimated.
void Plexum::computeConnectivity()
{
    if (currentSubject == -1)
        return;
    computeConnectivityForSubject(currentSubject);
}

// Runs all checks first, then averages the seeds, estimates, finishes the matrices and registers
// the result. The subject is marked as computed only at the end, so an early return leaves it open
// for another run.
void Plexum::computeConnectivityForSubject(int row)
{
    Subject* subject = subjectsModel->subject(row);
    if (subject == nullptr)
        return;
    // Set ahead of estimationRefusal() and avg_vois(), so the subject carries the current protocol
    // choice when they are called.
    subject->setUseProto(ui->cbox_UseProtocol->isChecked());
    const QString name = subject->name();

    // Results are told apart by subject name, so a second subject with the same name is refused
    // before any work is done.
    if (hasResultNamed(connectivityObjects, name)) {
        QMessageBox box(this);
        box.setWindowTitle(QStringLiteral("Cannot continue..."));
        box.setText(QStringLiteral("Duplicate subject name found. Aborting."));
        box.exec();
        return;
    }
    // An empty text means the subject can be estimated; otherwise the text is shown to the user as
    // the reason.
    const QString refusal = estimation::estimationRefusal(*subject);
    if (!refusal.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Cannot continue..."), refusal);
        return;
    }

    const QVector<int> selection = subject->connectivityConfiguration().seedVois;
    if (Registry::instance().plugin_verbose_logging()) {
        qDebug() << "";
        qDebug().nospace() << "Available vois: " << subject->numberOfVois(true);
        qDebug().nospace() << "Selected vois: " << selection.size();
        qDebug() << "";
    }

    const Eigen::MatrixXf timeSeries =
        subject->avg_vois(std::vector<int>(selection.begin(), selection.end()));
    const estimation::EstimationDump dump = estimation::EstimationDump::fromRegistry();
    dump.timeSeries(timeSeries);

    // Declared outside the call because the measure it hands out is used during the run and
    // logLine() reads it afterwards. runEstimationTask() waits for the task, so this object
    // outlasts it.
    estimation::UndefinedMatrices undefined;
    std::optional<Matrices> estimated = runEstimationTask(
        this, subject, undefined.notingMeasure(subject->connectivityType()), timeSeries);
    // A cancelled run creates no result object and no list entry.
    if (!estimated)
        return;
    const QByteArray undefinedLine = undefined.logLine(name);
    if (!undefinedLine.isEmpty())
        zv_access::logText(undefinedLine.constData());

    // The matrices are moved out of estimated, so only results may be used from here on.
    Matrices results = estimation::finishMatrices(std::move(*estimated), subject->matrixValues(), dump);

    auto* object = new ConnectivityObject(name, this);
    object->setSubject(subject);
    object->prepare(results);
    // The tree is computed after prepare() has given the object its matrices, and before the
    // window may be shown.
    if (subject->computeMst()) {
        object->computeMST();
        dump.matrices(object->mst(), estimation::DumpStage::SpanningTree);
    }
    if (ui->chkBox_ShowResults->isChecked())
        object->show();

    connectivityObjects.append(object);
    auto* item = new QListWidgetItem(name);
    // The item stores its object's position in connectivityObjects, so append() must come first:
    // the first result gets 0, the third gets 2. Removing an object from the vector shifts the
    // positions after it.
    item->setData(Qt::UserRole, connectivityObjects.size() - 1);
    ui->list_ConnObjs->addItem(item);

    ui->tab_Graphs->setEnabled(true);
    // Each new result switches the distance controls off, even if they were enabled before.
    ui->cbox_GraphDistance->setEnabled(false);
    ui->btn_ComputeGraphDistance->setEnabled(false);
    // updateComputeButton() reads this mark, so Compute stays disabled when the profile is chosen
    // again.
    subject->setHasComputedConnectivity(true);
    ui->btn_Compute->setEnabled(false);
}
