// The subject table's model and the owner of every subject of the main dialog: one row per
// subject, the name in column 0 (editable until the subject is frozen), four columns that the
// dialog covers with widgets.
#pragma once

#include <QAbstractTableModel>
#include <QSize>
#include <QStringList>

#include <deque>
#include <memory>

class QStyleOptionViewItem;
class Subject;

class SubjectsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SubjectsModel(QObject* parent = nullptr);
    ~SubjectsModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Edits a name; an empty text, another role or a row out of range changes nothing.
    // Always true.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Appends a default subject named "Subject <n>", n the new number of subjects; returns n.
    int addSubject();
    // Removes and destroys the subject of that row; later rows move up. A row out of range is
    // ignored.
    void removeSubject(int row);
    // The subject of that row, valid until it is removed; null for a row out of range.
    Subject* subject(int row);
    int numberOfSubjects() const;

    void addSubjectVTC(int row, QString path);
    void addSubjectVOI(int row, QString path);
    void makeSubjetImmutable(int row);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const;

signals:
    void subjectNameChanged(QString name, int row);

private:
    bool hasRow(int row) const;

    int m_counter{0};
    // Each subject in its own allocation, so that adding or removing rows never moves one.
    std::deque<std::unique_ptr<Subject>> m_subjects;
    QStringList m_headers;
};
