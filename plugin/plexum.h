// The plug-in's main window: the subject table, the connectivity configuration of each profile,
// the estimation runs and the results list with group comparison.
#pragma once

#include <QDialog>
#include <QModelIndex>
#include <QMutex>
#include <QString>
#include <QVector>

class ConnectivityObject;
class Plexum_Plugin;
class QComboBox;
class QPushButton;
class Subject;
class SubjectsModel;
class Ui_Plexum;

class Plexum : public QDialog {
    Q_OBJECT
public:
    explicit Plexum(QWidget* parent = nullptr);
    ~Plexum() override;

    Plexum_Plugin* plugin = nullptr;

private slots:
    // Subject table (plexum.cpp)
    void addSubject(bool state);
    void removeSubject(bool state);
    void removeAllSubjects(bool state);
    void openVTCFile(bool state);
    void openVOIFile(bool state);
    void openPRTFile(bool state);
    void subjectNameChanged(QString name, int row);
    void toggled_useProtocol(bool state);
    void vmrDocumentChanged(int index);
    void makeSubjectImmutable(int index);

    // Profiles and configuration controls (plexum_configuration.cpp)
    void subjectProfile_Changed(int index);
    void click_VoxelToVoxel();
    void click_SeedToSeed();
    void configurationSeedToSeedVOIs(bool);
    void click_MeasureCorrelation();
    void click_MeasurePartCorrelation();
    void click_MtxAbsolute();
    void click_MtxPositive();
    void click_MtxNegative();
    void click_FilterMst(bool state);
    void configureVoxelToVoxel(int index);

    // Estimation (plexum_estimation.cpp)
    void computeConnectivity();

    // Results list and group comparison (plexum_results.cpp)
    void subjects_OpenSelected();
    void subjects_OpenSelected(QModelIndex index);
    void subjects_ReleaseSelected();
    void subjects_ReleaseAll();
    void group_ComputeDistance();
    void group_SelectedSubjects();

    // Window (plexum.cpp)
    void closeDialog(bool);
    void toggled_keepWindowOnTop(bool state);

private:
    bool subjectIsValid(int row);
    void updateSubjectsCounterAndList(int row);
    void addSubjectToList(const QString& name, int row);
    void forceDisableFutureFunctionality();
    void setVOIsList();
    // Compute is offered for a subject that has seed regions and no result yet, and for "All";
    // while seeds are missing its tool tip says to pick them.
    void updateComputeButton();
    void computeConnectivityForSubject(int row);

    // Subject table helpers (plexum.cpp)
    // The file chooser behind the row buttons; an empty path means the user cancelled.
    QString chooseFile(const QString& caption, const QString& filter);
    int senderRow() const;
    QWidget* rowWidget(int row, int column) const;
    QPushButton* rowButton(int row, int column) const;
    void completeSubject(int row, bool freezeName);
    // Removes the subject of `row` unless results were estimated from it; false when refused.
    bool removeSubjectRow(int row);
    void renumberAfterRemoval(int removedRow);
    // Widens each shown file column to its widest row widget or its header, so that no document
    // name or file status is cut; a column never narrows, so a width the user dragged it to
    // stays. The name column takes the remaining width.
    void fitRowWidgetColumns();
    int profileEntryOf(int row) const;
    // Makes a combo box entry a bold heading that cannot be chosen.
    static void makeHeadingItem(QComboBox* combo, int index);

    // The subject the configuration controls act on: the chosen profile's, or the shared one of
    // "All"; null when the profile row holds no subject.
    Subject* profileSubject();

    int currentSubject = -1;
    Ui_Plexum* ui = nullptr;
    QMutex mutex;
    SubjectsModel* subjectsModel = nullptr;
    QVector<ConnectivityObject*> connectivityObjects;
};
