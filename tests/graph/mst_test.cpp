/*
 * Checks spanning trees built from weight matrices and from rows taken as points, then the listing
 * of non-zero cells. A result pairs two matrices: first holds the weights and second marks the
 * chosen cells with 1. expect_spanning_tree judges only the shape of second, so weights are
 * compared separately, against hand-worked totals or against prim_total. An edge may sit in either
 * of its two mirror cells, so the tests add both cells or sum whole matrices instead of relying on
 * one.
 */
#include <tarvik/mst.h>

#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

namespace {

using Eigen::MatrixXf;
using Eigen::MatrixXi;
using tarvik_test::random_connectivity;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Checks that the 0/1 cells form a spanning tree: n - 1 cells, never both mirror cells, every
// node reached.
void expect_spanning_tree(const MatrixXi& cells, const char* what)
{
    const Eigen::Index n = cells.rows();
    // n - 1 edges that reach every node cannot contain a cycle, so this count and the reachability
    // check below together prove a tree. No nodes means no edges, not -1.
    EXPECT_EQ(cells.sum(), n > 0 ? n - 1 : 0) << what;
    EXPECT_EQ(cells.diagonal().sum(), 0) << what;
    // A product is non-zero only where a cell and its mirror are both set, which would count one
    // edge twice.
    EXPECT_EQ((cells.array() * cells.transpose().array()).sum(), 0) << what;

    // Disjoint sets: each node starts as its own root, and each marked cell merges the sets of its
    // two ends, whichever way round the edge is stored.
    std::vector<Eigen::Index> parent(static_cast<std::size_t>(n));
    std::iota(parent.begin(), parent.end(), Eigen::Index{0});
    const auto find = [&](Eigen::Index x) {
        while (parent[static_cast<std::size_t>(x)] != x)
            x = parent[static_cast<std::size_t>(x)];
        return x;
    };
    for (Eigen::Index i = 0; i < n; ++i)
        for (Eigen::Index j = 0; j < n; ++j)
            if (cells(i, j) == 1)
                parent[static_cast<std::size_t>(find(i))] = find(j);
    // Starting at 1 also keeps find(0) from being called when there are no nodes.
    for (Eigen::Index i = 1; i < n; ++i)
        EXPECT_EQ(find(i), find(0)) << what << ": node " << i << " not reached";
}

// Prim's algorithm on a symmetric matrix: the best total weight, largest or smallest.
float prim_total(const MatrixXf& m, bool maximum)
{
    // There must be at least one node, because best[0] is written without a check.
    const Eigen::Index n = m.rows();
    std::vector<bool> in_tree(static_cast<std::size_t>(n), false);
    // best holds the weight of the best edge from the tree to each node. The start value is worse
    // than any real weight, so weights must stay well inside 1e30 in magnitude. Node 0 gets 0
    // instead, which makes it the first pick and adds nothing to the total.
    std::vector<float> best(static_cast<std::size_t>(n), maximum ? -1e30f : 1e30f);
    best[0] = 0;
    float total = 0;
    for (Eigen::Index step = 0; step < n; ++step) {
        Eigen::Index next = -1;
        // The comparison is strict, so among equal candidates the lowest index wins; a different
        // choice would not alter the total.
        for (Eigen::Index v = 0; v < n; ++v)
            if (!in_tree[static_cast<std::size_t>(v)] &&
                (next < 0 || (maximum ? best[static_cast<std::size_t>(v)] > best[static_cast<std::size_t>(next)]
                                      : best[static_cast<std::size_t>(v)] < best[static_cast<std::size_t>(next)])))
                next = v;
        in_tree[static_cast<std::size_t>(next)] = true;
        total += best[static_cast<std::size_t>(next)];
        // For the weights 0.9 (0-1), 0.1 (0-2) and 0.5 (1-2) and the maximum, node 1 joins with
        // 0.9, which lifts best[2] from 0.1 to 0.5, for a total of 1.4. Nodes already in the tree
        // are updated too, without effect, as their entries are not read again.
        for (Eigen::Index v = 0; v < n; ++v) {
            auto& b = best[static_cast<std::size_t>(v)];
            b = maximum ? std::max(b, m(next, v)) : std::min(b, m(next, v));
        }
    }
    return total;
}

TEST(MinimumSpanningTree, TinyMatrices)
{
    const tarvik::mst_result empty = tarvik::mst::minimum_spanning_tree(MatrixXf(), false, true);
    EXPECT_EQ(empty.first.size(), 0);
    EXPECT_EQ(empty.second.size(), 0);

    const tarvik::mst_result single = tarvik::mst::minimum_spanning_tree(MatrixXf::Constant(1, 1, 0.7f), false, true);
    EXPECT_EQ(single.first, MatrixXf::Zero(1, 1));
    EXPECT_EQ(single.second, MatrixXi::Zero(1, 1));
}

TEST(MinimumSpanningTree, InvertedWeightsGiveTheMaximumTreeWithInputWeights)
{
    // The maximum tree keeps 0.9 and 0.5 and drops 0.1, since the first two already connect all
    // three nodes.
    const MatrixXf m{{0, 0.9f, 0.1f}, {0.9f, 0, 0.5f}, {0.1f, 0.5f, 0}};
    const tarvik::mst_result tree = tarvik::mst::minimum_spanning_tree(m, false, true);
    expect_spanning_tree(tree.second, "3 nodes");
    EXPECT_EQ(tree.second(0, 1) + tree.second(1, 0), 1);
    EXPECT_EQ(tree.second(1, 2) + tree.second(2, 1), 1);
    EXPECT_FLOAT_EQ(tree.first(0, 1) + tree.first(1, 0), 0.9f);
    EXPECT_FLOAT_EQ(tree.first(1, 2) + tree.first(2, 1), 0.5f);
    EXPECT_EQ(tree.first.sum(), 0.9f + 0.5f);
    // Weights and marks agree cell by cell here because neither chosen weight is 0; the isolated
    // node below shows an edge where they differ.
    EXPECT_TRUE(((tree.first.array() != 0.0f) == (tree.second.array() == 1)).all());
}

TEST(MinimumSpanningTree, ValueWrittenFollowsTheFlags)
{
    // Rows as points: 0 and 1 are 1 apart, 2 is 4 away from both along another axis.
    const MatrixXf points{{0, 0, 0}, {1, 0, 0}, {0, 4, 0}};
    struct Case {
        bool use_distance;
        bool invert;
        float expected_total;
    };
    // Points 1 and 2 are sqrt(1 + 16), about 4.12, apart. The largest-distance tree therefore
    // takes that edge and the one of length 4, and writes 1/4 + 1/4.12, about 0.49.
    const Case cases[] = {
        {true, false, 1.0f + 4.0f},                  // smallest distances 1 and 4
        {true, true, 0.25f + 1.0f / std::sqrt(17.0f)},  // largest distances, written inverted
    };
    for (const Case& c : cases) {
        const tarvik::mst_result tree = tarvik::mst::minimum_spanning_tree(points, c.use_distance, c.invert);
        expect_spanning_tree(tree.second, "distance flags");
        EXPECT_NEAR(tree.first.sum(), c.expected_total, 1e-5f) << c.use_distance << c.invert;
    }
}

// Node 2 has only zero weights, yet the tree must span it. Its edge is marked in second while
// first holds 0 there, so the weights alone cannot tell that the edge exists.
TEST(MinimumSpanningTree, IsolatedNodeJoinsWithAZeroCell)
{
    const MatrixXf m{{0, 0.8f, 0}, {0.8f, 0, 0}, {0, 0, 0}};
    const tarvik::mst_result tree = tarvik::mst::minimum_spanning_tree(m, false, true);
    expect_spanning_tree(tree.second, "isolated node");
    EXPECT_FLOAT_EQ(tree.first.sum(), 0.8f);
    EXPECT_EQ(tree.second.row(2).sum() + tree.second.col(2).sum(), 1);
}

TEST(MinimumSpanningTree, IdenticalRowsGiveZeroAfterCleanUp)
{
    // Both rows are the same point, so the distance is 0 and its inverse is not finite. The weight
    // written must be 0, while the edge itself stays marked.
    const MatrixXf m{{1, 2}, {1, 2}};
    const tarvik::mst_result tree = tarvik::mst::minimum_spanning_tree(m, true, true);
    expect_spanning_tree(tree.second, "identical rows");
    EXPECT_EQ(tree.first, MatrixXf::Zero(2, 2));
}

TEST(MinimumSpanningTree, NaNWeightJoinsOnlyAsALastResort)
{
    // The edges 0.1 and 0.5 connect all nodes without the NaN edge between 0 and 1, so even the
    // weakest real weight has to win over NaN.
    const MatrixXf m{{0, kNaN, 0.1f}, {kNaN, 0, 0.5f}, {0.1f, 0.5f, 0}};
    const tarvik::mst_result tree = tarvik::mst::minimum_spanning_tree(m, false, true);
    expect_spanning_tree(tree.second, "NaN weight");
    EXPECT_EQ(tree.second(0, 1) + tree.second(1, 0), 0);
    EXPECT_TRUE(tree.first.allFinite());

    // A node reachable only through NaN still joins, with a cleaned-up zero.
    const MatrixXf only_nan{{0, kNaN}, {kNaN, 0}};
    const tarvik::mst_result forced = tarvik::mst::minimum_spanning_tree(only_nan, false, true);
    expect_spanning_tree(forced.second, "only NaN");
    EXPECT_EQ(forced.first, MatrixXf::Zero(2, 2));
}

TEST(MinimumSpanningTree, MatchesPrimOnRandomGraphs)
{
    for (const Eigen::Index n : tarvik_test::property_sizes()) {
        // The seed depends on n, so each size gets its own weights and still repeats from run to
        // run.
        const MatrixXf m = random_connectivity(n, 40u + static_cast<unsigned>(n));
        const tarvik::mst_result maximum = tarvik::mst::minimum_spanning_tree(m, false, true);
        expect_spanning_tree(maximum.second, "maximum");
        // The two totals add the same weights in different orders, and float sums depend on the
        // order, hence the tolerance.
        EXPECT_NEAR(maximum.first.sum(), prim_total(m, true), 1e-4f) << "n=" << n;

        const tarvik::mst_result minimum = tarvik::mst::minimum_spanning_tree(m, false, false);
        expect_spanning_tree(minimum.second, "minimum");
        // The zero diagonal is a self-loop and never enters, so Prim runs on off-diagonal cells.
        MatrixXf off_diagonal = m;
        off_diagonal.diagonal().setConstant(1e30f);
        EXPECT_NEAR(minimum.first.sum(), prim_total(off_diagonal, false), 1e-4f) << "n=" << n;
    }
}

// A diagonal entry is a self-loop, which never joins two parts of the tree: the tree and its
// weights are those of the same matrix with a zero diagonal. Which of its two cells an edge takes
// may differ, so the trees are compared as undirected graphs.
TEST(MinimumSpanningTree, TheDiagonalNeverChangesTheTree)
{
    // Adding the transpose puts each edge in both of its cells, so two trees that differ only in
    // which cell they use compare equal.
    const auto undirected = [](const tarvik::mst_result& tree) {
        return std::make_pair(MatrixXf(tree.first + tree.first.transpose()),
                              MatrixXi(tree.second + tree.second.transpose()));
    };
    const MatrixXf m = random_connectivity(9, 77u);
    // The second diagonal runs from 0.01 to 40, so it offers both small values that would tempt a
    // minimum tree and large ones that would tempt a maximum tree.
    const Eigen::VectorXf diagonals[] = {Eigen::VectorXf::Ones(9), Eigen::VectorXf::LinSpaced(9, 0.01f, 40.0f)};
    for (const bool invert : {true, false}) {
        const auto expected = undirected(tarvik::mst::minimum_spanning_tree(m, false, invert));
        for (const Eigen::VectorXf& diagonal : diagonals) {
            MatrixXf with_diagonal = m;
            with_diagonal.diagonal() = diagonal;
            const tarvik::mst_result tree = tarvik::mst::minimum_spanning_tree(with_diagonal, false, invert);
            expect_spanning_tree(tree.second, "with a diagonal");
            const auto actual = undirected(tree);
            // Exact comparison is possible because a tree never uses both mirror cells: each sum
            // is a weight plus 0, with no rounding.
            EXPECT_EQ(actual.second, expected.second) << "invert " << invert << ", diagonal " << diagonal.transpose();
            EXPECT_EQ(actual.first, expected.first) << "invert " << invert << ", diagonal " << diagonal.transpose();
        }
    }
}

TEST(Links, ListNonZeroCellsRowByRow)
{
    // NaN is not equal to 0, so its cell counts as a link and its weight is passed on unchanged.
    const MatrixXf m{{0, 2}, {kNaN, 0}};
    EXPECT_EQ(tarvik::mst::links(m), (MatrixXi{{0, 1}, {1, 0}}));
    const Eigen::VectorXf w = tarvik::mst::weights(m);
    ASSERT_EQ(w.size(), 2);
    EXPECT_EQ(w(0), 2.0f);
    EXPECT_TRUE(std::isnan(w(1)));

    const MatrixXf rectangle{{0, 5, 0}, {7, 0, -1}};
    // Row by row order matters because Eigen stores columns first: walking storage would list (1,
    // 0) before (0, 1). The weights below follow the same order, so entry k belongs to link k.
    EXPECT_EQ(tarvik::mst::links(rectangle), (MatrixXi{{0, 1}, {1, 0}, {1, 2}}));
    EXPECT_EQ(tarvik::mst::weights(rectangle), (Eigen::VectorXf{{5, 7, -1}}));

    // With no links the result still has two columns, so code that reads the column count needs no
    // special case.
    EXPECT_EQ(tarvik::mst::links(MatrixXf::Zero(3, 3)).rows(), 0);
    EXPECT_EQ(tarvik::mst::links(MatrixXf::Zero(3, 3)).cols(), 2);
    EXPECT_EQ(tarvik::mst::weights(MatrixXf::Zero(3, 3)).size(), 0);
}

}  // namespace
