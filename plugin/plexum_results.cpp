// The main dialog's "Group Analysis" tab: the results list and the group comparison.
#include "plexum.h"

#include <QDebug>
#include <QListWidgetItem>
#include <QMessageBox>

#include <vector>

#include "connectivity_object.h"
#include "group_comparison.h"
#include "registry.h"
#include "ui_plexum.h"

void Plexum::subjects_OpenSelected() {}

void Plexum::subjects_OpenSelected(QModelIndex index)
{
    if (Registry::instance().plugin_verbose_logging())
        qDebug() << "void Plexum::subjects_OpenSelected(QModelIndex)";
    if (index.row() < 0 || index.row() >= connectivityObjects.size())
        return;
    connectivityObjects[index.row()]->show();
}

void Plexum::subjects_ReleaseSelected() {}

void Plexum::subjects_ReleaseAll() {}

void Plexum::group_SelectedSubjects()
{
    const bool verbose = Registry::instance().plugin_verbose_logging();
    if (verbose)
        qDebug() << "void Plexum::group_SelectedSubjects()";
    const int selected = ui->list_ConnObjs->selectedItems().size();
    if (verbose)
        qDebug().nospace() << "select subjects = " << selected;

    if (selected > 0) {
        ui->btn_OpenSubject->setEnabled(true);
        ui->btn_ReleaseSubject->setEnabled(true);
        ui->btn_ReleaseAllSubjects->setEnabled(true);
        ui->btn_ComputeGraphDistance->setEnabled(false);
        if (selected >= 2) {
            ui->btn_ComputeGraphDistance->setEnabled(true);
            ui->cbox_GraphDistance->setEnabled(true);
        }
        return;
    }
    ui->btn_OpenSubject->setEnabled(false);
    ui->btn_ReleaseSubject->setEnabled(false);
    ui->btn_ReleaseAllSubjects->setEnabled(false);
    ui->btn_ComputeGraphDistance->setEnabled(false);
    ui->cbox_GraphDistance->setEnabled(false);
}

void Plexum::group_ComputeDistance()
{
    if (Registry::instance().plugin_verbose_logging())
        qDebug() << "void Plexum::group_ComputeDistance()";
    const bool filtered = ui->cbox_grp_useFilteredMatrix->isChecked();

    std::vector<ConnectivityObject*> objects;
    for (QListWidgetItem* item : ui->list_ConnObjs->selectedItems()) {
        const int index = item->data(Qt::UserRole).toInt();
        if (index >= 0 && index < connectivityObjects.size())
            objects.push_back(connectivityObjects[index]);
    }
    if (objects.empty())
        return;

    const QString refusal = group::comparisonRefusal(objects, filtered);
    if (!refusal.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Error"), refusal);
        return;
    }
    for (const QString& paragraph : group::compareResults(objects, filtered))
        ui->plain_GraphResults->appendPlainText(paragraph);
}
