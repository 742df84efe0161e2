#include "plugin_session.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <algorithm>

#include "dialog_support.h"
#include "host_core.h"
#include "plugin_library.h"

namespace plugin_session {

namespace {

// Column 0 takes the subject's name, which addSubject() sets through the model.
enum Column { VmrColumn = 1, VtcColumn = 2, VoiColumn = 3 };

}  // namespace

bool SampleSession::prepare(QString* error)
{
    m_workspace = std::make_unique<QTemporaryDir>();
    if (!m_workspace->isValid()) {
        *error = QStringLiteral("no temporary folder for the sample workspace");
        return false;
    }
    if (!standin::writeSampleWorkspace(m_workspace->path(), error))
        return false;
    m_truth = standin::readSampleTruth(m_workspace->path());
    *error = m_truth.error;
    return m_truth.ok();
}

QWidget* SampleSession::start(QString* error)
{
    // The old plug-in goes before the host is reset, so it never outlives the state it was started
    // on.
    stop();
    standin::Host& host = standin::Host::instance();
    host.reset();
    host.setInteractive(false);
    m_vmrIds.clear();
    // The VMRs are opened before the plug-in executes, so it finds them already in the host. A
    // negative id ends the start.
    for (const standin::SampleSubject& subject : m_truth.subjects) {
        const int id = host.openVMR(subject.vmrPath, error);
        if (id < 0)
            return nullptr;
        m_vmrIds.insert(QFileInfo(subject.vmrPath).fileName(), id);
    }
    if (!plugin_library::handle()) {
        *error = QString::fromStdString(plugin_library::loadError());
        return nullptr;
    }
    m_plugin.reset(plugin_library::createPlugin());
    // Evaluated left to right: execute() runs only after initPlugin() has succeeded.
    if (!m_plugin || !m_plugin->initPlugin() || !m_plugin->execute()) {
        *error = QStringLiteral("the plug-in did not start");
        return nullptr;
    }
    m_dialog = dialog_support::topLevelNamed(QStringLiteral("Plexum"));
    if (!m_dialog)
        *error = QStringLiteral("the plug-in showed no main dialog");
    return m_dialog;
}

void SampleSession::stop()
{
    // Inspectors have no parent; the windows opened from them are their children.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("ConnectivityObjectUI"))
            window->deleteLater();
    if (m_dialog)
        m_dialog->close();
    // Deferred deletions normally wait for the event loop, so they are sent by hand. This round
    // removes the inspectors while the plug-in still exists; the one after the reset removes what
    // its destruction left pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_plugin.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int SampleSession::addSubject(const standin::SampleSubject& sample, const QString& name)
{
    auto* table = dialog_support::child<QTableView>(m_dialog, QStringLiteral("tbl_Subjects"));
    auto* add = dialog_support::child<QPushButton>(m_dialog, QStringLiteral("btn_AddSubject"));
    if (!table || !add)
        return -1;
    add->click();
    QAbstractItemModel* subjects = table->model();
    // The click is expected to append, so the new subject is the last row.
    const int row = subjects->rowCount() - 1;
    if (!name.isEmpty())
        subjects->setData(subjects->index(row, 0), name, Qt::EditRole);
    if (auto* vmr = qobject_cast<QComboBox*>(table->indexWidget(subjects->index(row, VmrColumn)))) {
        const QString file = QFileInfo(sample.vmrPath).fileName();
        // Entry 0 is passed over; the others are matched by their ending, so text before the file
        // name does not matter.
        for (int i = 1; i < vmr->count(); ++i)
            if (vmr->itemText(i).endsWith(file))
                vmr->setCurrentIndex(i);
    }
    const bool chosen = dialog_support::pickSubjectFile(m_dialog, row, VtcColumn, sample.vtcPath)
                        && dialog_support::pickSubjectFile(m_dialog, row, VoiColumn, sample.voiPath);
    return chosen ? row : -1;
}

QVector<int> nonEmptyVois(const standin::SampleSubject& sample, int count)
{
    QVector<int> vois;
    // With five VOIs, VOI 1 empty and a count of 3, this gives 0, 2, 3. Fewer come back when the
    // sample runs out.
    for (int v = 0; v < sample.voiNames.size() && vois.size() < count; ++v)
        if (std::find(sample.emptyVois.begin(), sample.emptyVois.end(), v) == sample.emptyVois.end())
            vois << v;
    return vois;
}

void doubleClickItem(QListWidget* list, int row)
{
    // The item's rectangle is in viewport coordinates, so the events go to the viewport, not to
    // the list.
    const QPoint centre = list->visualItemRect(list->item(row)).center();
    dialog_support::realClick(list->viewport(), centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QCoreApplication::processEvents();
}

}  // namespace plugin_session
