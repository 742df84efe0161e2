// The modal VOI picker of the main dialog: a list of a subject's VOIs from which the user
// selects between 2 and 10 seed regions, and the small handlers its widgets are connected to.
#pragma once

#include <QStringList>
#include <QVector>

class QDialogButtonBox;
class QListWidget;
class QListWidgetItem;
class QWidget;

// The largest seed selection OK accepts; reaching it switches the list's selection off.
constexpr int kMaxSeedVois = 10;

struct selectAllVoisHandler {
    QListWidget* list;
    void operator()() const;
};

struct clearVoisHandler {
    QListWidget* list;
    void operator()() const;
};

// A click on the list while selection is switched off switches it back on.
struct voiItemClickedHandler {
    QListWidget* list;
    void operator()(QListWidgetItem* item) const;
};

struct currentVoiChangedHandler {
    QListWidget* list;
    void operator()(QListWidgetItem* current, QListWidgetItem* previous) const;
};

// Keeps the selection at the limit by switching selection off once it is reached (as soon as
// the event that changed the selection is over), and allows OK only for 2 to 10 entries.
struct voiSelectionLimitHandler {
    QListWidget* list;
    QDialogButtonBox* buttons;
    void operator()() const;
};

// Shows the picker modally over `parent` with one entry per VOI (names[i], VOI index i) for
// i < count and the entries of `selection` selected. When the user accepts, `selection` becomes
// the selected VOI indexes in the order the list reports them and the result is true; after
// Cancel `selection` is unchanged and the result is false.
bool pickSeedVois(QWidget* parent, const QStringList& names, int count, QVector<int>& selection);
