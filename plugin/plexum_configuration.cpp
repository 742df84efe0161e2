// The "Functional Connectivity" tab: the profile combo box and the controls that set, for the
// chosen profile's subject, how its connectivity is estimated.
#include "plexum.h"

#include <QDebug>
#include <QPushButton>

#include <initializer_list>

#include "registry.h"
#include "subject.h"
#include "subjects_model.h"
#include "ui_plexum.h"
#include "voi_picker.h"

namespace {

// The setting is read from the registry at each call, so no copy of it is kept here.
bool verbose()
{
    return Registry::instance().plugin_verbose_logging();
}

}  // namespace

// A currentSubject of -1 stands for the "All" entry; any other value is used as a row of
// subjectsModel. That lookup can come back null, which is why callers test the result before
// touching it.
Subject* Plexum::profileSubject()
{
    return currentSubject == -1 ? Subject::AllSubjects() : subjectsModel->subject(currentSubject);
}

// Loads the chosen profile's settings into the controls. currentSubject has to be set first,
// because profileSubject(), updateComputeButton() and setVOIsList() all work from it.
void Plexum::subjectProfile_Changed(int index)
{
    // Entry 0 and a negative index both mean "All". For later entries the table row comes from the
    // item's user data, not from its position in the combo box.
    currentSubject = index > 0
        ? ui->cBox_connectivityProfile->itemData(index, Qt::UserRole).toInt()
        : -1;
    Subject* subject = profileSubject();
    if (!subject)
        return;

    ui->btn_Compute->setText(currentSubject == -1 ? QStringLiteral("Compute All")
                                                  : QStringLiteral("Compute"));
    updateComputeButton();

    // Copied before setVOIsList() rebuilds the combo box, so the code below works with the values
    // the subject had on entry.
    const ConnectivityConfiguration configuration = subject->connectivityConfiguration();
    setVOIsList();

    // Mode 1 is seed to seed; every other value is shown as voxel to voxel.
    if (configuration.mode == 1) {
        ui->rbtn_SeedToSeed->setChecked(true);
        ui->rbtn_VoxelToVoxel->setChecked(false);
        ui->btn_ConfigureVOIs->setEnabled(true);
    } else {
        // voxelToVoxelVoi is a position in this combo box, where "select" takes position 0, so 1
        // means the first VOI. The entries must already be filled in for it to take effect.
        ui->cbox_ConfigureVOI->setCurrentIndex(configuration.voxelToVoxelVoi);
        ui->rbtn_SeedToSeed->setChecked(false);
        ui->rbtn_VoxelToVoxel->setChecked(true);
        ui->btn_ConfigureVOIs->setEnabled(false);
    }

    if (subject->connectivityType() == Correlation)
        ui->rbtn_Correlation->setChecked(true);
    else if (subject->connectivityType() == PartialCorrelation)
        ui->rbtn_PartialCorrelation->setChecked(true);

    switch (subject->matrixValues()) {
    case Absolute: ui->rbtn_AbsoluteMtx->setChecked(true); break;
    case Positive: ui->rbtn_PositiveMtx->setChecked(true); break;
    case Negative: ui->rbtn_NegativeMtx->setChecked(true); break;
    }

    ui->chkBox_ComputeMST->setChecked(subject->computeMst());
}

// Rebuilds the list from scratch. For "All", or a subject with fewer than two VOIs, "select" stays
// as the sole entry.
void Plexum::setVOIsList()
{
    ui->cbox_ConfigureVOI->clear();
    ui->cbox_ConfigureVOI->addItem(QStringLiteral("select"));
    if (currentSubject == -1)
        return;
    Subject* subject = profileSubject();
    if (!subject)
        return;

    const int count = subject->numberOfVois(true);
    const ConnectivityConfiguration configuration = subject->connectivityConfiguration();
    if (count < 2)
        return;

    if (verbose())
        qDebug().noquote() << subject->toString();
    const QStringList names = subject->voisNames(true);
    if (verbose())
        qDebug() << "void Plexum::setVOIsList()" << names;

    // A missing name gives a blank entry rather than a shorter list, so positions stay in step
    // with VOI numbers. With count 3 and two names, positions 1, 2 and 3 carry the data 0, 1 and
    // 2, and the last has no text.
    for (int i = 0; i < count; ++i)
        ui->cbox_ConfigureVOI->addItem(i < names.size() ? names.at(i) : QString(), i);
    if (configuration.voxelToVoxelVoi >= 0)
        ui->cbox_ConfigureVOI->setCurrentIndex(configuration.voxelToVoxelVoi);
    // clear() dropped the earlier entries, so the heading has to be marked again after each
    // refill.
    makeHeadingItem(ui->cbox_ConfigureVOI, 0);
}

void Plexum::forceDisableFutureFunctionality()
{
    // The modes that are not finished, and Compute until a profile is chosen or VOIs are picked.
    const std::initializer_list<QWidget*> disabled = {
        ui->rbtn_Covariance,      ui->rbtn_Tangent,      ui->rdBtn_Dynamic,
        ui->btn_ConfigureDynamic, ui->rbtn_VoxelToVoxel, ui->cbox_ConfigureVOI,
        ui->btn_Compute};
    for (QWidget* widget : disabled)
        widget->setEnabled(false);
    ui->btn_ConfigureVOIs->setEnabled(true);
}

void Plexum::click_VoxelToVoxel() {}

// Only a local copy is edited, so the new mode reaches the subject through
// setConnectivityConfiguration(). Starting from the current configuration keeps the chosen seeds
// and the voxel-to-voxel VOI.
void Plexum::click_SeedToSeed()
{
    if (Subject* subject = profileSubject()) {
        ConnectivityConfiguration configuration = subject->connectivityConfiguration();
        configuration.mode = 1;
        subject->setConnectivityConfiguration(configuration);
    }
    ui->btn_ConfigureVOIs->setEnabled(true);
}

// The index is stored as it arrives, with no shift for the "select" entry, and the mode is left as
// it was.
void Plexum::configureVoxelToVoxel(int index)
{
    if (Subject* subject = profileSubject()) {
        ConnectivityConfiguration configuration = subject->connectivityConfiguration();
        configuration.voxelToVoxelVoi = index;
        subject->setConnectivityConfiguration(configuration);
    }
}

void Plexum::configurationSeedToSeedVOIs(bool)
{
    if (verbose())
        qDebug() << "void Plexum::configurationSeedToSeedVOIs(bool)";
    if (currentSubject == -1)
        return;
    Subject* subject = profileSubject();
    if (!subject)
        return;

    ConnectivityConfiguration configuration = subject->connectivityConfiguration();
    const int count = subject->numberOfVois(true);
    // The picker works on the seeds of the local copy. Unless it returns true, that copy is
    // dropped and the subject keeps its former selection.
    if (pickSeedVois(this, subject->voisNames(true), count, configuration.seedVois))
        subject->setConnectivityConfiguration(configuration);
    updateComputeButton();
}

void Plexum::updateComputeButton()
{
    // "All" estimates no subject, so no seed selection holds it back.
    const Subject* subject = currentSubject == -1 ? nullptr : profileSubject();
    // A subject is estimated once: its result stands, whatever seeds are picked afterwards.
    const bool estimated = subject && subject->hasComputedConnectivity();
    // False without a subject or once a result exists, so the tool tip appears only when seeds are
    // what is missing. With no result, empty seedVois disables Compute and shows the hint, while
    // seeds 2 and 5 enable it; with a result, Compute is disabled without a hint.
    const bool needsSeeds =
        subject && !estimated && subject->connectivityConfiguration().seedVois.isEmpty();
    ui->btn_Compute->setEnabled(!estimated && !needsSeeds);
    ui->btn_Compute->setToolTip(
        needsSeeds ? QStringLiteral("Pick seed regions first: press \"select\" beside \"Seed to seed\".")
                   : QString());
}

// The choice is stored in the subject at once and read when computeConnectivityForSubject() starts
// a run.
void Plexum::click_MeasureCorrelation()
{
    if (Subject* subject = profileSubject())
        subject->setConnectivityType(Correlation);
}

void Plexum::click_MeasurePartCorrelation()
{
    if (Subject* subject = profileSubject())
        subject->setConnectivityType(PartialCorrelation);
}

// The sign choice is applied by finishMatrices() after the estimation, so it does not alter the
// task itself.
void Plexum::click_MtxAbsolute()
{
    if (Subject* subject = profileSubject())
        subject->setMatrixValues(Absolute);
}

void Plexum::click_MtxPositive()
{
    if (Subject* subject = profileSubject())
        subject->setMatrixValues(Positive);
}

void Plexum::click_MtxNegative()
{
    if (Subject* subject = profileSubject())
        subject->setMatrixValues(Negative);
}

// Read once the result object has been prepared, where it decides whether computeMST() is called.
void Plexum::click_FilterMst(bool state)
{
    if (Subject* subject = profileSubject())
        subject->setComputeMst(state);
}
