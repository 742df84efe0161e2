/*
 * Keeps the subjects in a deque and serves them to Qt views as a table with five fixed headers,
 * where only the first column returns data. A row number is a position in the deque, checked with
 * hasRow before each access. m_counter repeats the deque's size and is what rowCount reports, so
 * addSubject and removeSubject change both between the two layout signals. A rename through
 * setData is stored first and then announced with subjectNameChanged.
 */
#include "subjects_model.h"

#include <QDebug>
#include <QStyleOptionViewItem>

#include "subject.h"

SubjectsModel::SubjectsModel(QObject* parent)
    : QAbstractTableModel(parent),
      m_headers{QStringLiteral("Subject"), QStringLiteral("VMR"), QStringLiteral("VTC"),
                QStringLiteral("VOI"), QStringLiteral("PRT")}
{
}

SubjectsModel::~SubjectsModel() = default;

int SubjectsModel::rowCount(const QModelIndex&) const { return m_counter; }

int SubjectsModel::columnCount(const QModelIndex&) const { return m_headers.size(); }

QVariant SubjectsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !hasRow(index.row()) || index.column() != 0)
        return {};
    // The edit role returns the same text as the display role, so an editor opens with the current
    // name.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return m_subjects[static_cast<std::size_t>(index.row())]->name();
}

bool SubjectsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !hasRow(index.row()))
        return true;
    const QString name = value.toString();
    if (name.isEmpty())
        return true;
    m_subjects[static_cast<std::size_t>(index.row())]->setName(name);
    // Reached by each non-empty name, even one equal to the old name; ignored edits have returned
    // before this point.
    emit subjectNameChanged(name, index.row());
    return true;
}

QVariant SubjectsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section < 0 || section >= m_headers.size())
        return {};
    return m_headers.at(section);
}

Qt::ItemFlags SubjectsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !hasRow(index.row()))
        return Qt::ItemIsEnabled;
    Qt::ItemFlags itemFlags = QAbstractTableModel::flags(index);
    // makeSubjetImmutable takes effect here: without this flag a Qt view opens no editor on the
    // row.
    if (m_subjects[static_cast<std::size_t>(index.row())]->isMuttable())
        itemFlags |= Qt::ItemIsEditable;
    return itemFlags;
}

int SubjectsModel::addSubject()
{
    emit layoutAboutToBeChanged();
    ++m_counter;
    auto subject = std::make_unique<Subject>();
    // The number is the row count after the addition, not a lasting id: with three subjects,
    // removing the first and adding one yields "Subject 3" again.
    subject->setName(QStringLiteral("Subject %1").arg(m_counter));
    m_subjects.push_back(std::move(subject));
    emit layoutChanged();
    return m_counter;
}

void SubjectsModel::removeSubject(int row)
{
    if (!hasRow(row))
        return;
    // Must come before the persistent indexes are listed, because views and selection models may
    // create some in response to this signal.
    emit layoutAboutToBeChanged();
    // Indexes into the removed row become invalid; those below it move up one row.
    const QModelIndexList persistent = persistentIndexList();
    // Filled in step with the persistent list, since Qt pairs old and new indexes by position.
    // Removing row 1 of three keeps an index on row 0, invalidates one on row 1 and turns row 2
    // into row 1.
    QModelIndexList moved;
    for (const QModelIndex& index : persistent) {
        if (index.row() < row)
            moved << index;
        else if (index.row() == row)
            moved << QModelIndex();
        else
            moved << createIndex(index.row() - 1, index.column());
    }
    changePersistentIndexList(persistent, moved);
    m_subjects.erase(m_subjects.begin() + row);
    --m_counter;
    emit layoutChanged();
}

Subject* SubjectsModel::subject(int row)
{
    return hasRow(row) ? m_subjects[static_cast<std::size_t>(row)].get() : nullptr;
}

int SubjectsModel::numberOfSubjects() const { return m_counter; }

void SubjectsModel::addSubjectVTC(int row, QString path)
{
    qDebug() << "void SubjectsModel::addSubjectVTC(int, QString)";
    if (hasRow(row))
        m_subjects[static_cast<std::size_t>(row)]->setVTC(path);
}

void SubjectsModel::addSubjectVOI(int row, QString path)
{
    qDebug() << "void SubjectsModel::addSubjectVOI(int, QString)";
    if (hasRow(row))
        m_subjects[static_cast<std::size_t>(row)]->setVOI(path);
}

void SubjectsModel::makeSubjetImmutable(int row)
{
    if (hasRow(row))
        m_subjects[static_cast<std::size_t>(row)]->setMuttable(false);
}

QSize SubjectsModel::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Qt treats a negative size as invalid, so the name column states no preference; the others
    // ask for a width of 128 at the height the option brings.
    if (index.column() == 0)
        return QSize(-1, -1);
    return QSize(128, option.rect.height());
}

bool SubjectsModel::hasRow(int row) const
{
    return row >= 0 && row < static_cast<int>(m_subjects.size());
}
