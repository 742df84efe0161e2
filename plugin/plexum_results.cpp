// The main dialog's "Group Analysis" tab: the results list and the group comparison.
#include "plexum.h"

#include <QDebug>
#include <QFontMetricsF>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QPlainTextEdit>

#include <algorithm>
#include <vector>

#include "connectivity_object.h"
#include "group_comparison.h"
#include "registry.h"
#include "ui_plexum.h"

namespace {

// Widens the pane's tab stops to clear the widest cell of a tab-separated paragraph, so that
// every name of a distance table stands over its column. The stops only grow: tables
// appended before keep their alignment.
void clearTabStopsFor(QPlainTextEdit* pane, const QString& paragraph)
{
    // Text without a tab has no columns to align, so ordinary messages leave the tab stops as they
    // are.
    if (!paragraph.contains(QLatin1Char('\t')))
        return;
    const QFontMetricsF metrics(pane->font());
    qreal widest = 0;
    // Cells are measured over the whole paragraph because the pane has one tab distance for all
    // its columns, so the widest cell sets it for every column.
    for (const QString& line : paragraph.split(QLatin1Char('\n')))
        for (const QString& cell : line.split(QLatin1Char('\t')))
            widest = std::max(widest, metrics.horizontalAdvance(cell));
    // Two spaces keep the widest cell apart from the next column: with a widest cell of 80 and a
    // space of 4, the stop is at 88.
    const qreal stop = widest + 2 * metrics.horizontalAdvance(QLatin1Char(' '));
    if (stop > pane->tabStopDistance())
        pane->setTabStopDistance(stop);
}

}  // namespace

void Plexum::subjects_OpenSelected() {}

// The clicked row is used directly as the position in connectivityObjects. An invalid index has
// row -1, so the range check drops it as well as a row past the end.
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

// Sets the buttons from the number of selected results. One result can be opened or released, but
// a distance needs at least two.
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
        // Switched off first, so that going from two selected results down to one also takes the
        // button back.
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
        // The position comes from the item's user data, not from its row in the list. A position
        // outside connectivityObjects is left out.
        const int index = item->data(Qt::UserRole).toInt();
        if (index >= 0 && index < connectivityObjects.size())
            objects.push_back(connectivityObjects[index]);
    }
    // Also reached when results are selected but none of their positions was usable.
    if (objects.empty())
        return;

    // The refusal is asked for before comparing. A non-empty text is shown as the reason, and the
    // results pane stays unchanged.
    const QString refusal = group::comparisonRefusal(objects, filtered);
    if (!refusal.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Error"), refusal);
        return;
    }
    for (const QString& paragraph : group::compareResults(objects, filtered)) {
        clearTabStopsFor(ui->plain_GraphResults, paragraph);
        ui->plain_GraphResults->appendPlainText(paragraph);
    }
}
