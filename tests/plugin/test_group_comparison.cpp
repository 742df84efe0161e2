// Group comparison of results: the pane's paragraphs and the distance matrix text.
#include <gtest/gtest.h>

#include <QObject>

#include <cmath>
#include <limits>
#include <random>

#include <tarvik/tarvik.h>

#include <Eigen/Eigenvalues>

#include "connectivity_object.h"
#include "group_comparison.h"

namespace {

const QString kFull = QStringLiteral("Will full the full-weighted connectivity matrices.");
const QString kFiltered = QStringLiteral("Will use the MST-filtered connectivity matrices.");
const QString kComputing = QStringLiteral("Computing distance score...");
const QString kPadded = QStringLiteral("Group matrix sizes do not match. They will be padded with zeros.");
const QString kMissingMst = QStringLiteral("Subject is missing MST configuraiton. Aborting comparison.");

Eigen::MatrixXf diagonal(std::initializer_list<float> values)
{
    Eigen::VectorXf v(static_cast<Eigen::Index>(values.size()));
    Eigen::Index i = 0;
    for (float x : values)
        v(i++) = x;
    return v.asDiagonal();
}

Eigen::MatrixXf weights(int n, float seed)
{
    Eigen::MatrixXf m(n, n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            m(r, c) = r == c ? 1.0f : std::abs(std::sin(seed * float(r + 1) * float(c + 1)));
    return (m + m.transpose()) / 2.0f;
}

class GroupComparison : public ::testing::Test {
protected:
    // A result holding `matrices`, with spanning trees when `trees` is set.
    ConnectivityObject* result(std::vector<Eigen::MatrixXf> matrices, bool trees = false)
    {
        auto* object = new ConnectivityObject(QStringLiteral("Subject %1").arg(++count), &owner);
        object->prepare(matrices);
        if (trees)
            object->computeMST();
        return object;
    }

    QObject owner;
    int count = 0;
};

// The pane's text pastes into a spreadsheet as a table: a header line of names after an empty
// corner cell, then each row led by its name; every cell, the last included, ends with a tab.
TEST(GroupDistanceText, NamedRowsAndColumnsAroundTheNumbers)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Eigen::MatrixXf mixed(2, 2);
    mixed << 0.0f, 2.8284271f,
             1234567.0f, 1e-7f;
    Eigen::MatrixXf withNan(2, 2);
    withNan << 0.0f, nan,
               nan, 0.0f;
    const struct {
        const char* what;
        Eigen::MatrixXf distances;
        QStringList names;
        QString text;
    } cases[] = {
        {"zeros", Eigen::MatrixXf::Zero(2, 2), {"subject1", "subject2"},
         "\tsubject1\tsubject2\t\nsubject1\t0\t0\t\nsubject2\t0\t0\t\n"},
        {"six significant digits, exponent form", mixed, {"a", "b"},
         "\ta\tb\t\na\t0\t2.82843\t\nb\t1.23457e+06\t1e-07\t\n"},
        {"nan", withNan, {"a", "b"}, "\ta\tb\t\na\t0\tnan\t\nb\tnan\t0\t\n"},
        {"names that would split a cell or a line", Eigen::MatrixXf::Zero(2, 2),
         {"left\tright", "two\nlines\r"},
         "\tleft right\ttwo lines \t\nleft right\t0\t0\t\ntwo lines \t0\t0\t\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(group::distanceMatrixText(c.distances, c.names), c.text);
    }
}

TEST_F(GroupComparison, EqualMatricesAreAtDistanceZero)
{
    const Eigen::MatrixXf m = weights(4, 0.3f);
    const QStringList lines = group::compareResults({result({m}), result({m, weights(4, 0.9f)})}, false);
    EXPECT_EQ(lines, (QStringList{kFull, kComputing, QStringLiteral("\tSubject 1\tSubject 2\t\nSubject 1\t0\t0\t\nSubject 2\t0\t0\t\n")}));
}

TEST_F(GroupComparison, DifferentSizesArePaddedWithZeros)
{
    // Spectra [2, 1] and [3, 0]: sqrt(1 + 1).
    const QStringList lines =
        group::compareResults({result({diagonal({1, 2})}), result({diagonal({3})})}, false);
    EXPECT_EQ(lines, (QStringList{kPadded, kFull, kComputing, QStringLiteral("\tSubject 1\tSubject 2\t\nSubject 1\t0\t1.41421\t\nSubject 2\t1.41421\t0\t\n")}));
}

TEST_F(GroupComparison, EmptyMatricesAfterTheFirstArePaddedToo)
{
    // Spectra [2, 1] and [0, 0]: sqrt(4 + 1).
    const QStringList lines =
        group::compareResults({result({diagonal({1, 2})}), result({Eigen::MatrixXf()})}, false);
    EXPECT_EQ(lines, (QStringList{kPadded, kFull, kComputing, QStringLiteral("\tSubject 1\tSubject 2\t\nSubject 1\t0\t2.23607\t\nSubject 2\t2.23607\t0\t\n")}));
}

// Results estimated on zero regions hold 0 x 0 matrices and 0 x 0 spanning trees: they compare
// as empty spectra, with each other and, zero-filled, with larger results after them.
TEST_F(GroupComparison, ZeroRegionResultsCompare)
{
    for (bool filtered : {false, true}) {
        SCOPED_TRACE(filtered);
        ConnectivityObject* none = result({Eigen::MatrixXf()}, true);
        ASSERT_EQ(none->mst().size(), 1u);
        EXPECT_EQ(none->mst().front().size(), 0);
        EXPECT_TRUE(group::comparisonRefusal({none, none}, filtered).isEmpty());
        ConnectivityObject* alsoNone = result({Eigen::MatrixXf()}, true);
        EXPECT_EQ(group::compareResults({none, alsoNone}, filtered),
                  (QStringList{filtered ? kFiltered : kFull, kComputing,
                               QStringLiteral("\t%1\t%2\t\n%1\t0\t0\t\n%2\t0\t0\t\n")
                                   .arg(none->subjectName(), alsoNone->subjectName())}));
    }
    ConnectivityObject* empty = result({Eigen::MatrixXf()});
    ConnectivityObject* larger = result({diagonal({3, 4})});
    EXPECT_EQ(group::compareResults({empty, larger}, false),
              (QStringList{kPadded, kFull, kComputing,
                           QStringLiteral("\t%1\t%2\t\n%1\t0\t5\t\n%2\t5\t0\t\n")
                               .arg(empty->subjectName(), larger->subjectName())}));
}

// The tree of a result as an undirected graph: each edge marked in the binary tree in both cells.
Eigen::MatrixXd undirectedTree(ConnectivityObject* object)
{
    const Eigen::MatrixXf weights = object->mst().front();
    const Eigen::MatrixXi marked = object->mstBinary().front();
    Eigen::MatrixXd tree = Eigen::MatrixXd::Zero(weights.rows(), weights.cols());
    for (Eigen::Index u = 0; u < marked.rows(); ++u)
        for (Eigen::Index v = 0; v < marked.cols(); ++v)
            if (marked(u, v) != 0)
                tree(u, v) = tree(v, u) = weights(u, v);
    return tree;
}

// Euclidean distance of the spectra of two equal-size symmetric matrices, in double.
double spectralDistance(const Eigen::MatrixXd& a, const Eigen::MatrixXd& b)
{
    return (Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(a).eigenvalues() -
            Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(b).eigenvalues()).norm();
}

// Distinct random weights in (0.05, 1], symmetric, zero diagonal: no ties for the tree.
Eigen::MatrixXf distinctWeights(int n, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> weight(0.05f, 1.0f);
    Eigen::MatrixXf m = Eigen::MatrixXf::Zero(n, n);
    for (int r = 0; r < n; ++r)
        for (int c = r + 1; c < n; ++c)
            m(r, c) = m(c, r) = weight(generator);
    return m;
}

// The matrix text as its lines of cells: the header line first, then one line per row led by
// its name. Every line ends with a line feed and every cell with a tab, so the empty text after
// the last of each is left out.
QList<QStringList> cells(const QString& matrixText)
{
    QList<QStringList> lines;
    QStringList texts = matrixText.split(QLatin1Char('\n'));
    EXPECT_EQ(texts.takeLast(), QString());
    for (const QString& text : texts) {
        QStringList line = text.split(QLatin1Char('\t'));
        EXPECT_EQ(line.takeLast(), QString()) << text.toStdString();
        lines << line;
    }
    return lines;
}

// The distance in row 0, column 1 of the matrix text.
double firstDistance(const QString& matrixText)
{
    return cells(matrixText).value(1).value(2).toDouble();
}

// Every pair appears on both sides of the diagonal, as a distance matrix must.
TEST_F(GroupComparison, TheDistanceMatrixIsFilledOnBothSides)
{
    const std::vector<Eigen::MatrixXf> matrices{weights(3, 0.2f), weights(3, 0.5f), weights(3, 1.1f)};
    std::vector<ConnectivityObject*> objects;
    for (const Eigen::MatrixXf& m : matrices)
        objects.push_back(result({m}));
    const QStringList lines = group::compareResults(objects, false);
    ASSERT_EQ(lines.size(), 3);
    const QList<QStringList> table = cells(lines[2]);
    ASSERT_EQ(table.size(), 4);  // the header line and three rows
    QStringList names;
    for (ConnectivityObject* object : objects)
        names << object->subjectName();
    EXPECT_EQ(table[0], QStringList{QString()} + names);

    for (int r = 0; r < 3; ++r) {
        const QStringList& row = table[r + 1];
        ASSERT_EQ(row.size(), 4) << row.join('|').toStdString();
        EXPECT_EQ(row[0], names[r]);
        for (int c = 0; c < 3; ++c) {
            const double expected = spectralDistance(matrices[std::size_t(r)].cast<double>(),
                                                     matrices[std::size_t(c)].cast<double>());
            EXPECT_NEAR(row[c + 1].toDouble(), expected, 1e-5 + 1e-5 * expected) << "(" << r << ", " << c << ")";
            if (r != c)
                EXPECT_GT(expected, 0.01);
        }
    }
}

TEST_F(GroupComparison, FilteredComparesTheFirstSpanningTreesWithEveryEdgeInBothCells)
{
    ConnectivityObject* a = result({distinctWeights(6, 2u), weights(6, 0.1f)}, true);
    ConnectivityObject* b = result({distinctWeights(6, 3u)}, true);
    const QStringList lines = group::compareResults({a, b}, true);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], kFiltered);
    EXPECT_EQ(lines[1], kComputing);

    const double expected = spectralDistance(undirectedTree(a), undirectedTree(b));
    EXPECT_GT(expected, 0.1);
    EXPECT_NEAR(firstDistance(lines[2]), expected, 1e-5 * expected) << lines[2].toStdString();
}

// Relabelling the regions gives the same tree with other labels, whichever cell of a pair
// each edge happens to be stored in: the trees are at distance 0.
TEST_F(GroupComparison, TreesOfRelabelledRegionsAreAtDistanceZero)
{
    const int n = 8;
    const Eigen::MatrixXf m = distinctWeights(n, 11u);
    Eigen::PermutationMatrix<Eigen::Dynamic> relabel(n);
    relabel.indices() = Eigen::VectorXi::LinSpaced(n, n - 1, 0);
    const Eigen::MatrixXf relabelled = relabel * m * relabel.transpose();

    ConnectivityObject* a = result({m}, true);
    ConnectivityObject* b = result({relabelled}, true);
    // The stored trees are one-sided: edges above and below the diagonal.
    for (ConnectivityObject* object : {a, b}) {
        const Eigen::MatrixXi marked = object->mstBinary().front();
        EXPECT_EQ(marked.sum(), n - 1);
        EXPECT_EQ(marked.cwiseProduct(marked.transpose()).sum(), 0);
    }
    const Eigen::MatrixXi upperA = a->mstBinary().front().triangularView<Eigen::StrictlyUpper>();
    const Eigen::MatrixXi upperB = b->mstBinary().front().triangularView<Eigen::StrictlyUpper>();
    ASSERT_TRUE(upperA.sum() > 0 || upperB.sum() > 0);
    ASSERT_TRUE(upperA.sum() < n - 1 || upperB.sum() < n - 1);

    const QStringList lines = group::compareResults({a, b, a}, true);
    ASSERT_EQ(lines.size(), 3);
    const QList<QStringList> table = cells(lines[2]);
    ASSERT_EQ(table.size(), 4);
    for (int r = 1; r < 4; ++r) {
        ASSERT_EQ(table[r].size(), 4);
        for (const QString& value : table[r].mid(1))
            EXPECT_NEAR(value.toDouble(), 0.0, 1e-5) << lines[2].toStdString();
    }

    // The results keep their one-sided trees.
    EXPECT_EQ(a->mstBinary().front().cwiseProduct(a->mstBinary().front().transpose()).sum(), 0);
}

// Trees with negative edges, compared with the all-zero tree of a zero matrix: the distance from
// a zero spectrum is the Frobenius norm of the symmetric tree, sqrt(2 * sum of squared edge
// weights), so an edge that loses either of its cells shows.
TEST_F(GroupComparison, NegativeTreeEdgesCountInBothCells)
{
    struct Case {
        const char* what;
        Eigen::MatrixXf matrix;
        double expected;
    };
    const Case cases[] = {
        // Inverted weights -2, 1/0.9 and 10: the tree is 0-1 (-0.5) and 1-2 (0.9).
        {"one negative edge", Eigen::MatrixXf{{0, -0.5f, 0.1f}, {-0.5f, 0, 0.9f}, {0.1f, 0.9f, 0}},
         std::sqrt(2.0 * (0.25 + 0.81))},
        // Inverted weights -1/0.9, -2 and -10: the tree is 0-2 (-0.1) and 1-2 (-0.5).
        {"only negative edges", Eigen::MatrixXf{{0, -0.9f, -0.1f}, {-0.9f, 0, -0.5f}, {-0.1f, -0.5f, 0}},
         std::sqrt(2.0 * (0.01 + 0.25))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConnectivityObject* negative = result({c.matrix}, true);
        const Eigen::MatrixXf tree = negative->mst().front();
        ASSERT_EQ(negative->mstBinary().front().sum(), 2);
        ASSERT_LT(tree.minCoeff(), 0.0f) << tree;

        ConnectivityObject* zero = result({Eigen::MatrixXf::Zero(3, 3)}, true);
        ASSERT_TRUE(zero->mst().front().isZero(0.0f));
        for (const auto& order : {std::vector<ConnectivityObject*>{negative, zero}, {zero, negative}}) {
            const QStringList lines = group::compareResults(order, true);
            ASSERT_EQ(lines.size(), 3);
            EXPECT_NEAR(firstDistance(lines[2]), c.expected, 1e-5) << lines[2].toStdString();
        }
    }
}

TEST_F(GroupComparison, FilteredAbortsAtAResultWithoutSpanningTrees)
{
    const QStringList lines =
        group::compareResults({result({weights(3, 0.2f)}, true), result({weights(3, 0.4f)}, false)}, true);
    EXPECT_EQ(lines, (QStringList{kFiltered, kMissingMst}));
}

TEST_F(GroupComparison, ResultsWithoutMatricesAreRefused)
{
    ConnectivityObject* full = result({weights(3, 0.2f)}, true);
    ConnectivityObject* empty = result({}, true);
    for (bool filtered : {false, true}) {
        EXPECT_TRUE(group::comparisonRefusal({full, full}, filtered).isEmpty());
        const QString refusal = group::comparisonRefusal({full, empty}, filtered);
        EXPECT_TRUE(refusal.contains(empty->subjectName())) << refusal.toStdString();
    }
    // Without trees but with matrices the filtered comparison still runs up to its own abort.
    EXPECT_TRUE(group::comparisonRefusal({full, result({weights(3, 0.1f)})}, true).isEmpty());
}

}  // namespace
