// ConnectivityObject: copies in and out, spanning trees computed once, and a record of what the
// result was estimated with that later changes to the subject leave alone.
#include <gtest/gtest.h>

#include <QObject>

#include <memory>

#include "connectivity_object.h"
#include "subject.h"

namespace {

// Takes a ConnectivityObject through prepare(), computeMST() and setSubject(), and changes the
// inputs afterwards to show which results stay fixed. Matrices are copied on the way in and out,
// spanning trees are computed a single time, and the estimation settings are those the subject had
// when it was set. The matrix built here is symmetric with edge weights 0.9, 0.5 and 0.1, so its
// maximum spanning tree keeps the first two and drops 0.1.
Eigen::MatrixXf threeNodes()
{
    Eigen::MatrixXf m(3, 3);
    m << 0.0f, 0.9f, 0.1f,
         0.9f, 0.0f, 0.5f,
         0.1f, 0.5f, 0.0f;
    return m;
}

class ConnectivityObjectTest : public ::testing::Test {
protected:
    // Declared before object because the initialiser of object takes its address. As the Qt parent
    // it also deletes the object when the fixture is destroyed, so no test does.
    QObject parent;
    ConnectivityObject* object = new ConnectivityObject(QStringLiteral("Subject 1"), &parent);
};

TEST_F(ConnectivityObjectTest, StartsEmptyAsChildOfItsParent)
{
    EXPECT_EQ(object->parent(), &parent);
    EXPECT_EQ(object->subjectName(), QStringLiteral("Subject 1"));
    EXPECT_EQ(object->subject(), nullptr);
    EXPECT_TRUE(object->connectivityMatrix().empty());
    EXPECT_TRUE(object->mst().empty());
    EXPECT_TRUE(object->mstBinary().empty());
    EXPECT_FALSE(object->hasMST());
    EXPECT_EQ(object->numberOfConditions(), 0);
    EXPECT_EQ(object->ViewMatrix(true).size(), 0);
    EXPECT_TRUE(object->ViewLabels().isEmpty());
    EXPECT_TRUE(object->describe().empty());
}

TEST_F(ConnectivityObjectTest, PrepareAndGettersCopyTheMatrices)
{
    std::vector<Eigen::MatrixXf> source{threeNodes(), Eigen::MatrixXf::Identity(3, 3)};
    object->prepare(source);
    source[0].setZero();
    source.push_back(Eigen::MatrixXf::Ones(2, 2));

    std::vector<Eigen::MatrixXf> got = object->connectivityMatrix();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].isApprox(threeNodes()));
    // Overwrites the returned vector; the next getter call must still show the original weights.
    got[0].setConstant(7.0f);
    EXPECT_TRUE(object->connectivityMatrix()[0].isApprox(threeNodes()));
}

TEST_F(ConnectivityObjectTest, SpanningTreesAreComputedOncePerMatrix)
{
    std::vector<Eigen::MatrixXf> source{threeNodes(), threeNodes()};
    object->prepare(source);
    object->computeMST();
    // The repeated call must change nothing: appending a second set of trees would give four
    // entries instead of two.
    object->computeMST();

    ASSERT_TRUE(object->hasMST());
    const std::vector<Eigen::MatrixXf> trees = object->mst();
    const std::vector<Eigen::MatrixXi> cells = object->mstBinary();
    ASSERT_EQ(trees.size(), 2u);
    ASSERT_EQ(cells.size(), 2u);
    // Maximum spanning tree of the weights: edges {0, 1} and {1, 2}, one cell per edge.
    EXPECT_EQ(cells[0].sum(), 2);
    // Adding both mirrored cells accepts the edge in either triangle, since only one cell per edge
    // is filled.
    EXPECT_EQ(cells[0](0, 1) + cells[0](1, 0), 1);
    EXPECT_EQ(cells[0](1, 2) + cells[0](2, 1), 1);
    EXPECT_FLOAT_EQ(trees[0](0, 1) + trees[0](1, 0), 0.9f);
    EXPECT_FLOAT_EQ(trees[0](1, 2) + trees[0](2, 1), 0.5f);
    // The total 0.9 + 0.5 shows that no other cell holds a weight; storing both directions would
    // give 2.8.
    EXPECT_FLOAT_EQ(trees[0].sum(), 1.4f);
}

TEST_F(ConnectivityObjectTest, SpanningTreesOfNoMatricesAreEmptyButComputed)
{
    object->computeMST();
    // Having computed is tracked apart from the result, so an empty list of trees still counts as
    // done.
    EXPECT_TRUE(object->hasMST());
    EXPECT_TRUE(object->mst().empty());
    EXPECT_TRUE(object->mstBinary().empty());

    // Matrices arriving later do not bring trees: the trees were computed already.
    std::vector<Eigen::MatrixXf> source{threeNodes()};
    object->prepare(source);
    object->computeMST();
    EXPECT_TRUE(object->mst().empty());
}

TEST_F(ConnectivityObjectTest, ReadsVoiNamesThroughItsSubject)
{
    Subject subject;
    subject.setVOIsNames({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    ConnectivityConfiguration configuration;
    configuration.seedVois = {2};
    subject.setConnectivityConfiguration(configuration);
    object->setSubject(&subject);

    EXPECT_EQ(object->subject(), &subject);
    EXPECT_TRUE(object->conditions().isEmpty());
    EXPECT_TRUE(object->types().isEmpty());
    // All the subject's names come back in its own order, although only index 2 is a seed.
    EXPECT_EQ(object->voisNames(),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
}

TEST_F(ConnectivityObjectTest, KeepsWhatItWasEstimatedWithWhenTheSubjectChanges)
{
    Subject subject;
    subject.setVOIsNames({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    ConnectivityConfiguration configuration;
    configuration.seedVois = {2, 0};
    subject.setConnectivityConfiguration(configuration);
    Subject::Protocol protocol;
    Subject::Protocol::Condition rest;
    rest.name = QStringLiteral("Rest");
    // Conditions are later keyed by interval start, so Rest appears twice, at 1 and 21, with Cue
    // between them at 15.
    rest.intervals = {{1, 10}, {21, 30}};
    Subject::Protocol::Condition cue;
    cue.name = QStringLiteral("Cue");
    cue.index = 1;
    cue.intervals = {{15, 15}};
    cue.type = Subject::Protocol::Condition::Trigger;
    protocol.addCondition(rest);
    protocol.addCondition(cue);
    subject.setProtocol(protocol);
    subject.setUseProto(true);
    object->setSubject(&subject);

    // The user sets the subject up for another estimation.
    configuration.seedVois = {1};
    // From here on, reading the subject live would give region B, no per-block estimation and no
    // conditions, so the checks below can pass only on values kept from setSubject().
    subject.setConnectivityConfiguration(configuration);
    subject.setUseProto(false);
    subject.setProtocol(Subject::Protocol());

    // Names follow the order of the seeds, not of the VOI list: {2, 0} gives C, then A.
    EXPECT_EQ(object->regionNames(), (QStringList{QStringLiteral("C"), QStringLiteral("A")}));
    EXPECT_TRUE(object->estimatedPerBlock());
    EXPECT_EQ(object->conditions().keys(), (QList<int>{1, 15, 21}));
    EXPECT_EQ(object->conditions().values(),
              (QStringList{QStringLiteral("Rest"), QStringLiteral("Cue"), QStringLiteral("Rest")}));
    EXPECT_EQ(object->types().values(),
              (QList<Subject::Protocol::Condition::Type>{Subject::Protocol::Condition::Interval,
                                                         Subject::Protocol::Condition::Trigger,
                                                         Subject::Protocol::Condition::Interval}));
}

}  // namespace
