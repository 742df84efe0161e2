/*
 * Keeps one connectivity result together with the window that shows it. setSubject copies names
 * and block data from the subject, prepare stores the matrices, and computeMST derives the trees
 * from them, so the matrices must be in place first. Most getters return copies of this state.
 * show creates the window on demand, and its destroyed signal clears the pointer again.
 */
#include "connectivity_object.h"

#include <set>

#include <tarvik/tarvik.h>

#include "connectivity_object_ui.h"
#include "window_stacking.h"

ConnectivityObject::ConnectivityObject(QString name, QObject* parent)
    : QObject(parent), name(std::move(name))
{
}

ConnectivityObject::~ConnectivityObject()
{
    // The window has no Qt parent to delete it, so it goes here; deleting null does nothing when
    // none is open.
    delete inspector.data();
}

void ConnectivityObject::setSubject(Subject* subject)
{
    subject_ = subject;
    // A null subject leaves the names and blocks copied earlier in place.
    if (subject == nullptr)
        return;
    estimatedRegionNames = subject->voisNames(false);
    perBlock = subject->useProto();
    const Subject::Protocol protocol = subject->protocol();
    estimatedBlockNames = protocol.onsetToName;
    estimatedBlockTypes = protocol.onsetToType;
}

Subject* ConnectivityObject::subject() const { return subject_; }

QString ConnectivityObject::subjectName() { return name; }

void ConnectivityObject::prepare(std::vector<Eigen::MatrixXf>& source)
{
    // Skips the copy when the caller passes this object's own vector.
    if (&source != &matrices)
        matrices = source;
}

std::vector<Eigen::MatrixXf> ConnectivityObject::connectivityMatrix() const { return matrices; }

void ConnectivityObject::computeMST()
{
    // The results are appended, so a second run would double both lists.
    if (mstComputed)
        return;
    for (const Eigen::MatrixXf& matrix : matrices) {
        auto tree = tarvik::mst::minimum_spanning_tree(matrix, false, true);
        // Entry i of both lists belongs to matrices[i].
        mstMatrices.push_back(tree.first);
        mstBinaryMatrices.push_back(tree.second);
    }
    mstComputed = true;
}

std::vector<Eigen::MatrixXf> ConnectivityObject::mst() { return mstMatrices; }

std::vector<Eigen::MatrixXi> ConnectivityObject::mstBinary() { return mstBinaryMatrices; }

bool ConnectivityObject::hasMST() { return mstComputed; }

QStringList ConnectivityObject::regionNames() const { return estimatedRegionNames; }

bool ConnectivityObject::estimatedPerBlock() const { return perBlock; }

QMap<int, QString> ConnectivityObject::conditions() const { return estimatedBlockNames; }

QMap<int, Subject::Protocol::Condition::Type> ConnectivityObject::types() const { return estimatedBlockTypes; }

// Asks the subject itself, unlike regionNames(), which answers from the copy, so a subject must be
// set.
QStringList ConnectivityObject::voisNames() const { return subject_->voisNames(true); }

int ConnectivityObject::numberOfConditions() const
{
    // The set drops repeats: A, B, A counts as 2.
    return static_cast<int>(std::set<std::string>(conditionNames.begin(), conditionNames.end()).size());
}

Eigen::MatrixXf ConnectivityObject::ViewMatrix(bool) { return {}; }

QStringList ConnectivityObject::ViewLabels() { return {}; }

std::string ConnectivityObject::describe() { return {}; }

// The inspector has no Qt parent; the window system keeps it in front of the window that owns
// this result (the main dialog), which may stay on top of every other window. It opens clear of
// the windows of every result in view.
void ConnectivityObject::show()
{
    if (!inspector) {
        auto* created = new ConnectivityObjectUI(this, nullptr);
        // Closing deletes the window, so a later show() builds a new one.
        created->setAttribute(Qt::WA_DeleteOnClose);
        connect(created, SIGNAL(destroyed(QObject*)), this, SLOT(connectivityObjectUIDestroyed(QObject*)));
        // Null when the parent is not a widget.
        auto* owner = qobject_cast<QWidget*>(parent());
        window_stacking::keepInFrontOf(created, owner);
        window_stacking::placeClearOf(created, ConnectivityObjectUI::resultWindows(), owner);
        inspector = created;
    }
    window_stacking::bringToFront(inspector);
}

void ConnectivityObject::connectivityObjectUIDestroyed(QObject*)
{
    inspector = nullptr;
}
