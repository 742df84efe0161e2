// The modal VOI picker of the main dialog: a list of a subject's VOIs from which the user
// selects between 2 and 10 seed regions, and the small handlers its widgets are connected to.
#pragma once

#include <QObject>
#include <QStringList>
#include <QVector>

class QDialogButtonBox;
class QEvent;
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

// Remembers, for the latest mouse press on the list's entries, whether the list's selection
// was switched off when the press arrived. A click is judged by the mode it started in: the
// selection change of its press may switch selection off long before its release reports the
// click.
class VoiPressRecorder : public QObject {
public:
    explicit VoiPressRecorder(QListWidget* list);
    bool selectionWasOffAtPress() const { return m_offAtPress; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* m_list;
    bool m_offAtPress = false;
};

// A click whose press came while selection was switched off switches it back on.
struct voiItemClickedHandler {
    QListWidget* list;
    const VoiPressRecorder* presses;
    void operator()(QListWidgetItem* item) const;
};

struct currentVoiChangedHandler {
    QListWidget* list;
    void operator()(QListWidgetItem* current, QListWidgetItem* previous) const;
};

// Keeps the selection at the limit by switching selection off as soon as it is reached, and
// allows OK only for 2 to 10 entries.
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
