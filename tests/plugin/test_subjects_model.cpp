// The subjects table model: naming by counter, removal, stable subject addresses, the name
// column and its edit rules.
#include "subject.h"
#include "subjects_model.h"

#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

namespace {

// Reads the names through index and data in the default display role, as a view would, rather than
// from the subjects themselves.
QStringList names(SubjectsModel& model)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result << model.data(model.index(row, 0)).toString();
    return result;
}

TEST(SubjectsModel, NamesFollowTheCounterAndMayRepeatAfterRemoval)
{
    SubjectsModel model;
    QSignalSpy layout(&model, &SubjectsModel::layoutChanged);
    EXPECT_EQ(model.addSubject(), 1);
    EXPECT_EQ(model.addSubject(), 2);
    EXPECT_EQ(model.addSubject(), 3);
    EXPECT_EQ(names(model), QStringList({"Subject 1", "Subject 2", "Subject 3"}));
    // Each addition emits the layout signal once; the removal below brings the count to 4.
    EXPECT_EQ(layout.count(), 3);

    // Taken before the removal, to show that the same object moves up to row 0 rather than a copy
    // of it.
    Subject* second = model.subject(1);
    model.removeSubject(0);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.numberOfSubjects(), 2);
    EXPECT_EQ(model.subject(0), second);
    EXPECT_EQ(layout.count(), 4);

    // Two subjects are left, so the number 3 is handed out again although a "Subject 3" still
    // exists. Names are therefore no unique key; use the row or the address.
    EXPECT_EQ(model.addSubject(), 3);
    EXPECT_EQ(names(model), QStringList({"Subject 2", "Subject 3", "Subject 3"}));

    // Rows out of range are ignored.
    model.removeSubject(5);
    model.removeSubject(-1);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.subject(3), nullptr);
    EXPECT_EQ(model.subject(-1), nullptr);
}

TEST(SubjectsModel, SubjectsKeepTheirAddressWhileRowsComeAndGo)
{
    SubjectsModel model;
    model.addSubject();
    Subject* first = model.subject(0);
    first->setVTC(QStringLiteral("/d/first.vtc"));
    // Enough additions to make a growing array reallocate several times; subjects stored by value
    // in one would move and leave the pointer dangling.
    for (int i = 0; i < 200; ++i)
        model.addSubject();
    EXPECT_EQ(model.subject(0), first);
    EXPECT_EQ(first->vtc(), QStringLiteral("/d/first.vtc"));

    Subject* last = model.subject(200);
    model.removeSubject(100);
    model.removeSubject(0);
    // There were 201 rows, so the last was row 200; two removals above it bring it to 198.
    EXPECT_EQ(model.subject(198), last);
}

// Qt keeps persistent indexes right only if the model reports its row changes, so this guards the
// notification as well as the removal.
TEST(SubjectsModel, PersistentIndexesFollowRemoval)
{
    SubjectsModel model;
    for (int i = 0; i < 3; ++i)
        model.addSubject();
    QPersistentModelIndex removed(model.index(1, 0));
    QPersistentModelIndex below(model.index(2, 0));
    model.removeSubject(1);
    EXPECT_FALSE(removed.isValid());
    // The index moves from row 2 to row 1 and still leads to the same subject.
    EXPECT_EQ(below.row(), 1);
    EXPECT_EQ(below.data().toString(), QStringLiteral("Subject 3"));
}

TEST(SubjectsModel, OnlyTheNameColumnCarriesData)
{
    SubjectsModel model;
    model.addSubject();
    EXPECT_EQ(model.columnCount(), 5);
    const QStringList headers = {"Subject", "VMR", "VTC", "VOI", "PRT"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), headers[c]);
    EXPECT_FALSE(model.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());

    EXPECT_EQ(model.data(model.index(0, 0), Qt::EditRole).toString(), QStringLiteral("Subject 1"));
    EXPECT_FALSE(model.data(model.index(0, 2)).isValid());
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::ToolTipRole).isValid());

    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 50, 23);
    EXPECT_EQ(model.sizeHint(option, model.index(0, 0)), QSize(-1, -1));
    // The width is fixed at 128 and the height comes from the option's rectangle; its width of 50
    // is not used. The name column returns an invalid size, meaning it has no hint of its own.
    EXPECT_EQ(model.sizeHint(option, model.index(0, 3)), QSize(128, 23));
}

TEST(SubjectsModel, NameEditsAndTheSignal)
{
    SubjectsModel model;
    model.addSubject();
    model.addSubject();
    QSignalSpy renamed(&model, &SubjectsModel::subjectNameChanged);

    // Setting data returns true even when nothing changes, here for an empty name and then for a
    // role other than edit. The return value does not tell whether the rename happened; the signal
    // does.
    EXPECT_TRUE(model.setData(model.index(1, 0), QString(), Qt::EditRole));
    EXPECT_EQ(model.subject(1)->name(), QStringLiteral("Subject 2"));
    EXPECT_TRUE(model.setData(model.index(1, 0), QStringLiteral("Ann"), Qt::DisplayRole));
    EXPECT_EQ(model.subject(1)->name(), QStringLiteral("Subject 2"));
    EXPECT_EQ(renamed.count(), 0);

    EXPECT_TRUE(model.setData(model.index(1, 0), QStringLiteral("Ann"), Qt::EditRole));
    EXPECT_EQ(model.subject(1)->name(), QStringLiteral("Ann"));
    ASSERT_EQ(renamed.count(), 1);
    // The signal carries the new name first, then the row.
    EXPECT_EQ(renamed.at(0).at(0).toString(), QStringLiteral("Ann"));
    EXPECT_EQ(renamed.at(0).at(1).toInt(), 1);
}

TEST(SubjectsModel, NameIsEditableUntilTheSubjectIsFrozen)
{
    SubjectsModel model;
    model.addSubject();
    model.addSubject();
    const QModelIndex name = model.index(0, 0);
    EXPECT_TRUE(model.flags(name) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(name) & Qt::ItemIsSelectable);

    // There are two ways to freeze a subject: by row through the model, or on the subject itself.
    // Both must show in the flags, which are asked for again after each change.
    model.makeSubjetImmutable(0);
    EXPECT_FALSE(model.flags(name) & Qt::ItemIsEditable);
    model.subject(1)->setMuttable(false);
    EXPECT_FALSE(model.flags(model.index(1, 0)) & Qt::ItemIsEditable);

    // An invalid index is neither selectable nor editable.
    EXPECT_EQ(model.flags(QModelIndex()), Qt::ItemIsEnabled);
}

TEST(SubjectsModel, PathSettersByRow)
{
    SubjectsModel model;
    model.addSubject();
    model.addSubjectVTC(0, QStringLiteral("/d/a.vtc"));
    model.addSubjectVOI(0, QStringLiteral("/d/a.voi"));
    // Row 4 does not exist: the call must be ignored, leaving the path of row 0 as it was.
    model.addSubjectVTC(4, QStringLiteral("/d/ignored.vtc"));
    EXPECT_EQ(model.subject(0)->vtc(), QStringLiteral("/d/a.vtc"));
    EXPECT_EQ(model.subject(0)->voi(), QStringLiteral("/d/a.voi"));
}

}  // namespace
