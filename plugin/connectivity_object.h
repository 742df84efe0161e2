// The result of one connectivity estimation for one subject: its connectivity matrices (one per
// protocol interval onset in ascending order, or one for the whole run), the minimum spanning
// trees derived from them on request, a link to the subject and the object's inspector window.
#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <Eigen/Dense>

#include <string>
#include <vector>

#include "subject.h"

class ConnectivityObject : public QObject {
    Q_OBJECT
public:
    // A child of `parent` named after the subject; no subject, matrices, trees or inspector yet.
    ConnectivityObject(QString name, QObject* parent);
    // Deletes a still open inspector first.
    ~ConnectivityObject() override;

    // The subject is not owned; its owner keeps it alive while this object may read it.
    // Also records what the result is estimated with, as the subject says at this moment: the
    // names of the selected regions in matrix order, whether the estimation runs per protocol
    // block, and the protocol's blocks. The subject's settings may change afterwards (a new seed
    // selection, the protocol flag); the result keeps describing its own matrices.
    void setSubject(Subject* subject);
    Subject* subject() const;
    QString subjectName();

    // Replaces the matrices by a copy of `matrices`.
    void prepare(std::vector<Eigen::MatrixXf>& matrices);
    std::vector<Eigen::MatrixXf> connectivityMatrix() const;

    // One maximum-weight spanning tree per matrix (weights inverted, no distance transform).
    // Runs at most once per object; afterwards hasMST() is true, also without matrices.
    void computeMST();
    std::vector<Eigen::MatrixXf> mst();
    std::vector<Eigen::MatrixXi> mstBinary();
    bool hasMST();

    // The recorded region names, one per matrix row, in matrix order.
    QStringList regionNames() const;
    // Whether the matrices were estimated one per protocol block onset (else: one whole run).
    bool estimatedPerBlock() const;
    // The recorded protocol: onset -> condition name or type, in ascending onset order.
    QMap<int, QString> conditions() const;
    QMap<int, Subject::Protocol::Condition::Type> types() const;
    // All VOI names of the subject.
    QStringList voisNames() const;
    // Always 0: the condition names are never filled.
    int numberOfConditions() const;

    // Placeholders kept for the inspector's interface: empty results.
    Eigen::MatrixXf ViewMatrix(bool);
    QStringList ViewLabels();
    std::string describe();

    // Opens the inspector (a top-level window that deletes itself when closed), or shows the
    // open one again.
    void show();

private slots:
    void connectivityObjectUIDestroyed(QObject* qobject);

private:
    QString name;
    Subject* subject_ = nullptr;  // not owned
    QStringList estimatedRegionNames;
    bool perBlock = false;
    QMap<int, QString> estimatedBlockNames;
    QMap<int, Subject::Protocol::Condition::Type> estimatedBlockTypes;
    Eigen::MatrixXf unusedMatrix;
    std::vector<Eigen::MatrixXf> matrices;
    std::vector<std::string> conditionNames;  // never filled
    std::vector<Eigen::MatrixXf> mstMatrices;
    std::vector<Eigen::MatrixXi> mstBinaryMatrices;
    bool mstComputed = false;
    QStringList unusedLabels;
    // The inspector window while one exists; it deletes itself when closed.
    QPointer<QWidget> inspector;
};
