/*
 * Runs a modal dialog in which the user picks VOIs from a list, and writes their indexes back only
 * when it is accepted. Each selection change passes through voiSelectionLimitHandler, which
 * decides whether OK is available and locks the list once the limit is reached. A later click on
 * the locked list unlocks it through voiItemClickedHandler, which relies on VoiPressRecorder to
 * know how the list stood when the mouse went down.
 */
#include "voi_picker.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

void selectAllVoisHandler::operator()() const
{
    list->selectAll();
}

void clearVoisHandler::operator()() const
{
    // Also works on a locked list, as clearing does not depend on the selection mode; the change
    // it causes then unlocks the list.
    list->clearSelection();
}

VoiPressRecorder::VoiPressRecorder(QListWidget* list) : QObject(list), m_list(list)
{
    // Mouse events of a Qt item view arrive at its viewport, so a filter on the list itself would
    // miss the presses.
    list->viewport()->installEventFilter(this);
}

bool VoiPressRecorder::eventFilter(QObject*, QEvent* event)
{
    // Seen before the list handles the press, so before the press changes the selection.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        m_offAtPress = m_list->selectionMode() == QAbstractItemView::NoSelection;
    // The event is only observed; returning true would keep the press from the list.
    return false;
}

void voiItemClickedHandler::operator()(QListWidgetItem*) const
{
    // The press that selects the last permitted VOI locks the list before its click arrives. The
    // mode at the press was still MultiSelection, so that click leaves the lock alone; the next
    // click starts on a locked list and opens it, and the one after can deselect.
    if (presses->selectionWasOffAtPress() && list->selectionMode() == QAbstractItemView::NoSelection)
        list->setSelectionMode(QAbstractItemView::MultiSelection);
}

void currentVoiChangedHandler::operator()(QListWidgetItem*, QListWidgetItem*) const {}

void voiSelectionLimitHandler::operator()() const
{
    const int selected = list->selectedItems().size();
    // One selected VOI is too few and leaves OK disabled; two enable it. Exactly kMaxSeedVois is
    // still accepted although the list locks, while Select All on a longer list goes past the
    // limit and disables OK.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(selected >= 2 && selected <= kMaxSeedVois);
    list->setSelectionMode(selected >= kMaxSeedVois ? QAbstractItemView::NoSelection
                                                    : QAbstractItemView::MultiSelection);
}

namespace {

QListWidget* createVoiList(QWidget* parent, const QStringList& names, int count,
                           const QVector<int>& selection)
{
    auto* list = new QListWidget(parent);
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    for (int i = 0; i < count; ++i) {
        // A VOI without a name still gets a row, with blank text, so that row and VOI index stay
        // equal.
        auto* item = new QListWidgetItem(i < names.size() ? names.at(i) : QString(), list);
        item->setData(Qt::UserRole, i);
    }
    // In the stored order, so that the list reports an unchanged selection in that order.
    for (int voi : selection) {
        // Stored indexes may come from a longer VOI list; those beyond this one are dropped.
        if (voi >= 0 && voi < count)
            list->item(voi)->setSelected(true);
    }
    return list;
}

QPushButton* addFlatButton(QDialogButtonBox* buttons, const QString& text)
{
    // With the reset role a click emits neither accepted nor rejected, so the dialog stays open.
    QPushButton* button = buttons->addButton(text, QDialogButtonBox::ResetRole);
    button->setFlat(true);
    return button;
}

}  // namespace

bool pickSeedVois(QWidget* parent, const QStringList& names, int count, QVector<int>& selection)
{
    QDialog picker(parent);
    picker.setModal(true);
    picker.setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    auto* layout = new QVBoxLayout(&picker);
    layout->addWidget(
        new QLabel(QStringLiteral("Select the VOIs (max 10) to include to your analysis."), &picker));
    QListWidget* list = createVoiList(&picker, names, count, selection);
    layout->addWidget(list);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &picker);
    // The stored selection was applied before the limit handler is connected, so OK stays disabled
    // until the selection changes.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    QPushButton* selectAll = addFlatButton(buttons, QStringLiteral("Select All"));
    QPushButton* selectNone = addFlatButton(buttons, QStringLiteral("Select None"));
    layout->addWidget(buttons);

    QObject::connect(buttons, &QDialogButtonBox::accepted, &picker, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &picker, &QDialog::reject);
    QObject::connect(selectAll, &QPushButton::clicked, &picker, selectAllVoisHandler{list});
    QObject::connect(selectNone, &QPushButton::clicked, &picker, clearVoisHandler{list});
    // Owned by the list, and so alive as long as the handlers that hold the pointer can run.
    const auto* presses = new VoiPressRecorder(list);
    QObject::connect(list, &QListWidget::itemClicked, &picker, voiItemClickedHandler{list, presses});
    QObject::connect(list, &QListWidget::currentItemChanged, &picker,
                     currentVoiChangedHandler{list});
    QObject::connect(list, &QListWidget::itemSelectionChanged, &picker,
                     voiSelectionLimitHandler{list, buttons});
    picker.setWindowTitle(QStringLiteral("Select VOIs"));

    if (picker.exec() != QDialog::Accepted)
        return false;
    // Reached only after OK, so cancelling leaves the caller's selection as it was.
    selection.clear();
    for (const QListWidgetItem* item : list->selectedItems())
        selection.append(item->data(Qt::UserRole).toInt());
    return true;
}
