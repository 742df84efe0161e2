#include <tarvik/paths.h>

#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <limits>
#include <random>
#include <vector>

namespace {

using Eigen::ArrayXf;
using Eigen::MatrixXf;
using tarvik_test::random_connectivity;
using tarvik_test::stdout_of;

constexpr float kInf = std::numeric_limits<float>::infinity();

// Path 0 - 1 - 2 with lengths 1 and 2; the direct pair 0 - 2 has an edge of infinite length.
const MatrixXf kChain{{0, 1, 0}, {1, 0, 0.5f}, {0, 0.5f, 0}};

TEST(ShortestPaths, GivesLengthsOrInverseLengthsInTheUpperTriangle)
{
    MatrixXf lengths;
    const std::string printed = stdout_of([&] { lengths = tarvik::shortest_paths(kChain, false); });
    EXPECT_EQ(lengths, (MatrixXf{{1, 1, 3}, {0, 1, 2}, {0, 0, 1}}));
    EXPECT_EQ(printed, "1 1 3\n0 1 2\n0 0 1\n");

    MatrixXf inverse;
    const std::string printed_inverse = stdout_of([&] { inverse = tarvik::shortest_paths(kChain, true); });
    EXPECT_TRUE(inverse.isApprox(MatrixXf{{1, 1, 1.0f / 3}, {0, 1, 0.5f}, {0, 0, 1}}));
    EXPECT_EQ(printed_inverse,
              "       1        1 0.333333\n"
              "       0        1      0.5\n"
              "       0        0        1\n");
}

TEST(ShortestPaths, UnreachablePairsAreInfiniteOrZeroWhenInverted)
{
    const MatrixXf disconnected = MatrixXf::Zero(2, 2);
    MatrixXf lengths, inverse;
    stdout_of([&] {
        lengths = tarvik::shortest_paths(disconnected, false);
        inverse = tarvik::shortest_paths(disconnected, true);
    });
    EXPECT_EQ(lengths, (MatrixXf{{1, kInf}, {0, 1}}));
    EXPECT_EQ(inverse, (MatrixXf{{1, 0}, {0, 1}}));
}

TEST(ShortestPaths, RefusesNegativeUpperOrDiagonalEntriesSilently)
{
    struct Case {
        const char* what;
        MatrixXf matrix;
        bool refused;
    };
    const Case cases[] = {
        {"negative upper entry", MatrixXf{{0, -1}, {1, 0}}, true},
        {"negative diagonal entry", MatrixXf{{-0.5f, 1}, {1, 0}}, true},
        {"negative lower entry is never read", MatrixXf{{0, 1}, {-1, 0}}, false},
        {"non-square", MatrixXf{{0, 1, 1}, {1, 0, 1}}, true},
    };
    for (const Case& c : cases) {
        MatrixXf result;
        const std::string printed = stdout_of([&] { result = tarvik::shortest_paths(c.matrix, true); });
        if (c.refused) {
            EXPECT_EQ(result.size(), 0) << c.what;
            EXPECT_EQ(printed, "") << c.what;
        } else {
            EXPECT_EQ(result, (MatrixXf{{1, 1}, {0, 1}})) << c.what;
        }
    }
}

TEST(ShortestPaths, EmptyMatrixPrintsAnEmptyLine)
{
    MatrixXf result = MatrixXf::Ones(1, 1);
    EXPECT_EQ(stdout_of([&] { result = tarvik::shortest_paths(MatrixXf(), false); }), "\n");
    EXPECT_EQ(result.size(), 0);
}

// Bellman optimality: every off-diagonal distance is the best of "go somewhere, then take one
// edge", which holds exactly for the shortest paths when all lengths are positive.
TEST(ShortestPaths, SatisfiesBellmanOptimality)
{
    for (const Eigen::Index n : tarvik_test::property_sizes()) {
        const MatrixXf m = random_connectivity(n, 7u + static_cast<unsigned>(n));
        MatrixXf upper;
        stdout_of([&] { upper = tarvik::shortest_paths(m, false); });
        ASSERT_EQ(upper.rows(), n);
        MatrixXf d = upper.selfadjointView<Eigen::Upper>();
        d.diagonal().setZero();
        for (Eigen::Index i = 0; i < n; ++i)
            for (Eigen::Index j = 0; j < n; ++j) {
                if (i == j)
                    continue;
                float best = kInf;
                for (Eigen::Index k = 0; k < n; ++k)
                    if (k != j)
                        best = std::min(best, d(i, k) + 1.0f / m(k, j));
                EXPECT_NEAR(d(i, j), best, 1e-5f * best) << "n=" << n << " (" << i << ", " << j << ")";
            }
    }
}

TEST(GlobalEfficiency, IsTheMeanOffDiagonalEntry)
{
    EXPECT_FLOAT_EQ(tarvik::global_efficiency(MatrixXf{{1, 0.5f}, {0.5f, 1}}), 0.5f);
    EXPECT_FLOAT_EQ(tarvik::global_efficiency(MatrixXf{{1, 0.2f, 0.4f}, {0.2f, 1, 0.6f}, {0.4f, 0.6f, 1}}), 0.4f);
    EXPECT_TRUE(std::isnan(tarvik::global_efficiency(MatrixXf::Ones(1, 1))));
    EXPECT_TRUE(std::isnan(tarvik::global_efficiency(MatrixXf())));
}

TEST(NodalGlobalEfficiency, AveragesInversePathLengths)
{
    ArrayXf result;
    const std::string printed = stdout_of([&] { result = tarvik::nodal_global_efficiency(kChain); });
    const ArrayXf expected{{(1 + 1.0f / 3) / 2, (1 + 0.5f) / 2, (1.0f / 3 + 0.5f) / 2}};
    EXPECT_TRUE(result.isApprox(expected)) << result.transpose();
    EXPECT_EQ(printed, stdout_of([&] { tarvik::shortest_paths(kChain, true); }));
}

TEST(NodalGlobalEfficiency, MatchesTheShortestPathsOfRandomGraphs)
{
    for (const Eigen::Index n : tarvik_test::property_sizes()) {
        if (n < 2)
            continue;
        const MatrixXf m = random_connectivity(n, 100u + static_cast<unsigned>(n));
        ArrayXf result;
        MatrixXf paths;
        stdout_of([&] {
            result = tarvik::nodal_global_efficiency(m);
            paths = tarvik::shortest_paths(m, false);
        });
        MatrixXf d = paths.selfadjointView<Eigen::Upper>();
        for (Eigen::Index i = 0; i < n; ++i) {
            float sum = 0;
            for (Eigen::Index j = 0; j < n; ++j)
                if (j != i)
                    sum += 1.0f / d(i, j);
            EXPECT_NEAR(result(i), sum / static_cast<float>(n - 1), 1e-5f) << "n=" << n;
        }
    }
}

TEST(NodalGlobalEfficiency, IsEmptyWhenThePathsAreRefused)
{
    EXPECT_EQ(tarvik::nodal_global_efficiency(MatrixXf{{0, -1}, {-1, 0}}).size(), 0);
    EXPECT_EQ(tarvik::nodal_global_efficiency(MatrixXf(2, 3)).size(), 0);
}

TEST(LocalEfficiency, TwoNodesPrintTheirNeighbourhoodAndFraction)
{
    // Each node has the other as its only neighbour: a 1 x 1 neighbourhood and no pair.
    ArrayXf result;
    const std::string printed = stdout_of([&] { result = tarvik::local_efficiency(MatrixXf{{0, 1}, {1, 0}}); });
    EXPECT_TRUE((result == 0.0f).all()) << result.transpose();
    EXPECT_EQ(printed,
              "1\nNumerator \t0\nDenumerator \t0\n"
              "1\nNumerator \t0\nDenumerator \t0\n");
}

// n nodes, every pair linked with `weight`, zero diagonal.
MatrixXf complete_graph(Eigen::Index n, float weight)
{
    return weight * (MatrixXf::Ones(n, n) - MatrixXf::Identity(n, n));
}

// Two components side by side in one matrix.
MatrixXf side_by_side(const MatrixXf& a, const MatrixXf& b)
{
    MatrixXf m = MatrixXf::Zero(a.rows() + b.rows(), a.rows() + b.rows());
    m.topLeftCorner(a.rows(), a.rows()) = a;
    m.bottomRightCorner(b.rows(), b.rows()) = b;
    return m;
}

// Cases whose values follow from the definition at a glance: in a complete graph of weight w
// every term is (w * w * w)^(1/3) = w; neighbours that share no link give 0.
TEST(LocalEfficiency, KnownGraphs)
{
    MatrixXf star = MatrixXf::Zero(5, 5);
    star.row(0).tail(4).setOnes();
    star.col(0).tail(4).setOnes();
    MatrixXf loop_and_pair = MatrixXf::Zero(3, 3);
    loop_and_pair(0, 0) = 0.7f;  // a self-loop is no neighbour
    loop_and_pair(1, 2) = loop_and_pair(2, 1) = 1.0f;

    struct Case {
        const char* what;
        MatrixXf matrix;
        ArrayXf expected;
    };
    const Case cases[] = {
        {"unit triangle", complete_graph(3, 1.0f), ArrayXf::Ones(3)},
        {"unit 4-clique", complete_graph(4, 1.0f), ArrayXf::Ones(4)},
        {"unit 10-clique", complete_graph(10, 1.0f), ArrayXf::Ones(10)},
        {"triangle of 0.9 beside a 5-clique of 0.5",
         side_by_side(complete_graph(3, 0.9f), complete_graph(5, 0.5f)),
         ArrayXf{{0.9f, 0.9f, 0.9f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}}},
        {"star: centre and leaves", star, ArrayXf::Zero(5)},
        {"isolated node beside a pair", MatrixXf{{0, 1, 0}, {1, 0, 0}, {0, 0, 0}}, ArrayXf::Zero(3)},
        {"self-loop only", loop_and_pair, ArrayXf::Zero(3)},
    };
    for (const Case& c : cases) {
        ArrayXf result;
        stdout_of([&] { result = tarvik::local_efficiency(c.matrix); });
        ASSERT_EQ(result.size(), c.expected.size()) << c.what;
        EXPECT_LE((result - c.expected).abs().maxCoeff(), 1e-6f) << c.what << ": " << result.transpose();
    }
}

TEST(LocalEfficiency, HandWorkedWeightedGraph)
{
    // Links 0-1: 1, 0-2: 0.125, 0-3: 1, 1-2: 1, 2-3: 0.512 (lengths 1, 8, 1, 1, 1.953125).
    const MatrixXf m{{0, 1, 0.125f, 1}, {1, 0, 1, 0}, {0.125f, 1, 0, 0.512f}, {1, 0, 0.512f, 0}};
    // Node 0, neighbours {1, 2, 3}: d(1, 2) = 1, d(2, 3) = 1.953125, d(1, 3) = 2.953125 through
    // node 2 (through node 0 it would be 2). Terms (1 * 0.125 / 1)^(1/3) = 0.5,
    // (0.125 * 1 / 1.953125)^(1/3) = 0.4 and (1 * 1 / 2.953125)^(1/3), each twice, over 3 * 2.
    // Node 1, neighbours {0, 2}: d(0, 2) = 8 on their own link; (1 * 1 / 8)^(1/3) = 0.5.
    // Node 2, neighbours {0, 1, 3}: d(1, 3) = 2 through node 0. Terms (0.125 * 1 / 1)^(1/3) = 0.5,
    // (0.125 * 0.512 / 1)^(1/3) = 0.4 and (1 * 0.512 / 2)^(1/3).
    // Node 3, neighbours {0, 2}: (1 * 0.512 / 8)^(1/3) = 0.4.
    const ArrayXf expected{{static_cast<float>((0.5 + 0.4 + std::cbrt(1.0 / 2.953125)) / 3.0), 0.5f,
                            static_cast<float>((0.5 + 0.4 + std::cbrt(0.256)) / 3.0), 0.4f}};
    ArrayXf result;
    stdout_of([&] { result = tarvik::local_efficiency(m); });
    EXPECT_TRUE(result.isApprox(expected, 1e-5f)) << result.transpose() << "\nexpected " << expected.transpose();
}

TEST(LocalEfficiency, HandWorkedDirectedGraph)
{
    // Triangle 0-1: 1, 0-2: 0.125, 1-2: 0.512, both ways; a one-way link 0 -> 3 of 0.343.
    const MatrixXf m{{0, 1, 0.125f, 0.343f}, {1, 0, 0.512f, 0}, {0.125f, 0.512f, 0, 0}, {0, 0, 0, 0}};
    // Node 0 sees 1 and 2 both ways and 3 one way, so of the ordered neighbour pairs, counted
    // by the directed links they allow, 2*2 + 2*1 + 2*1 each way: 16. Only the pair {1, 2} is
    // joined: (1^(1/3) + 1^(1/3)) * (0.125^(1/3) + 0.125^(1/3)) * 0.512^(1/3) = 2 * 1 * 0.8,
    // both orders: 3.2, and 3.2 / 16 = 0.2.
    // Nodes 1 and 2 see a two-way triangle: (1 * 0.512 * 0.125)^(1/3) = 0.4 and
    // (0.125 * 0.512 * 1)^(1/3) = 0.4. Node 3 has one neighbour.
    ArrayXf result;
    const std::string printed = stdout_of([&] { result = tarvik::local_efficiency(m); });
    EXPECT_TRUE(result.isApprox(ArrayXf{{0.2f, 0.4f, 0.4f, 0.0f}}, 1e-5f)) << result.transpose();
    EXPECT_NE(printed.find("Numerator \t3.2\nDenumerator \t16\n"), std::string::npos) << printed;

    // Made two-way, the link to node 3 raises node 0's count to 24 pairs: 3.2 / 24.
    MatrixXf both_ways = m;
    both_ways(3, 0) = 0.343f;
    stdout_of([&] { result = tarvik::local_efficiency(both_ways); });
    EXPECT_NEAR(result(0), 3.2f / 24.0f, 1e-6f);
}

// Local efficiency from its definition, in double: node i's neighbours (i left out), their own
// Floyd-Warshall over lengths 1 / w, and the cube-root terms over ordered pairs of neighbours.
// For symmetric matrices.
std::vector<double> local_efficiency_by_definition(const MatrixXf& m)
{
    const Eigen::Index n = m.rows();
    std::vector<double> efficiency(static_cast<std::size_t>(n), 0.0);
    for (Eigen::Index i = 0; i < n; ++i) {
        std::vector<Eigen::Index> nb;
        for (Eigen::Index j = 0; j < n; ++j)
            if (j != i && m(i, j) > 0)
                nb.push_back(j);
        const std::size_t k = nb.size();
        if (k < 2)
            continue;
        std::vector<std::vector<double>> d(k, std::vector<double>(k, std::numeric_limits<double>::infinity()));
        for (std::size_t a = 0; a < k; ++a)
            for (std::size_t b = 0; b < k; ++b)
                if (a == b)
                    d[a][b] = 0.0;
                else if (m(nb[a], nb[b]) > 0)
                    d[a][b] = 1.0 / m(nb[a], nb[b]);
        for (std::size_t via = 0; via < k; ++via)
            for (std::size_t a = 0; a < k; ++a)
                for (std::size_t b = 0; b < k; ++b)
                    d[a][b] = std::min(d[a][b], d[a][via] + d[via][b]);
        double sum = 0.0;
        for (std::size_t a = 0; a < k; ++a)
            for (std::size_t b = 0; b < k; ++b)
                if (a != b)
                    sum += std::cbrt(double(m(i, nb[a])) * m(i, nb[b]) / d[a][b]);
        efficiency[static_cast<std::size_t>(i)] = sum / double(k * (k - 1));
    }
    return efficiency;
}

// A random symmetric graph where about half the pairs are unlinked, so neighbourhoods differ
// in size and many shortest paths take several steps.
MatrixXf sparse_connectivity(Eigen::Index n, unsigned seed)
{
    MatrixXf m = random_connectivity(n, seed);
    std::mt19937 generator(seed + 1000u);
    std::bernoulli_distribution linked(0.5);
    for (Eigen::Index i = 0; i < n; ++i)
        for (Eigen::Index j = i + 1; j < n; ++j)
            if (!linked(generator))
                m(i, j) = m(j, i) = 0.0f;
    return m;
}

TEST(LocalEfficiency, MatchesTheDefinitionOnRandomGraphs)
{
    for (const Eigen::Index n : tarvik_test::property_sizes()) {
        for (const MatrixXf& m : {random_connectivity(n, 500u + unsigned(n)), sparse_connectivity(n, 700u + unsigned(n))}) {
            ArrayXf result;
            stdout_of([&] { result = tarvik::local_efficiency(m); });
            ASSERT_EQ(result.size(), n);
            const std::vector<double> expected = local_efficiency_by_definition(m);
            for (Eigen::Index i = 0; i < n; ++i)
                EXPECT_NEAR(result(i), expected[std::size_t(i)], 1e-5 + 1e-4 * expected[std::size_t(i)])
                    << "n=" << n << " node " << i;
        }
    }
}

// What the path measures give for one matrix.
struct PathMeasures {
    MatrixXf lengths;
    MatrixXf inverse_lengths;
    ArrayXf nodal_global;
    ArrayXf local;
};

PathMeasures path_measures(const MatrixXf& m)
{
    PathMeasures measures;
    stdout_of([&] {
        measures.lengths = tarvik::shortest_paths(m, false);
        measures.inverse_lengths = tarvik::shortest_paths(m, true);
        measures.nodal_global = tarvik::nodal_global_efficiency(m);
        measures.local = tarvik::local_efficiency(m);
    });
    return measures;
}

// A diagonal entry is a self-loop: it never shortens a path, and a node is never its own
// neighbour. So a non-negative diagonal, such as the unit diagonal of a correlation matrix,
// gives exactly what the same matrix with a zero diagonal gives.
TEST(PathMeasures, ANonNegativeDiagonalNeverChangesTheResult)
{
    const auto with_diagonal = [](MatrixXf m, const Eigen::VectorXf& diagonal) {
        m.diagonal() = diagonal;
        return m;
    };
    const MatrixXf directed{{0, 1, 0.125f, 0.343f}, {1, 0, 0.512f, 0}, {0.125f, 0.512f, 0, 0}, {0, 0, 0, 0}};
    const MatrixXf graphs[] = {random_connectivity(7, 900u), sparse_connectivity(16, 901u), kChain, directed};
    for (const MatrixXf& graph : graphs) {
        const Eigen::Index n = graph.rows();
        std::mt19937 generator(static_cast<unsigned>(n));
        std::uniform_real_distribution<float> weight(0.01f, 5.0f);
        const Eigen::VectorXf varied = Eigen::VectorXf::NullaryExpr(n, [&] { return weight(generator); });
        struct Diagonal {
            const char* what;
            Eigen::VectorXf values;
        };
        const Diagonal diagonals[] = {
            {"unit", Eigen::VectorXf::Ones(n)},
            {"varied", varied},
            {"tiny", Eigen::VectorXf::Constant(n, 1e-30f)},
            {"huge", Eigen::VectorXf::Constant(n, 1e30f)},
        };
        const PathMeasures expected = path_measures(with_diagonal(graph, Eigen::VectorXf::Zero(n)));
        ASSERT_EQ(expected.local.size(), n);
        for (const Diagonal& d : diagonals) {
            SCOPED_TRACE(testing::Message() << d.what << " diagonal, " << n << " nodes");
            const PathMeasures actual = path_measures(with_diagonal(graph, d.values));
            EXPECT_EQ(actual.lengths, expected.lengths);
            EXPECT_EQ(actual.inverse_lengths, expected.inverse_lengths);
            EXPECT_TRUE(actual.nodal_global.size() == n && (actual.nodal_global == expected.nodal_global).all())
                << actual.nodal_global.transpose() << "\nexpected " << expected.nodal_global.transpose();
            EXPECT_TRUE(actual.local.size() == n && (actual.local == expected.local).all())
                << actual.local.transpose() << "\nexpected " << expected.local.transpose();
        }
    }
}

// Entries agree when both are NaN, both equal (infinities too), or, for a finite expected
// value, within 1e-6 relatively.
bool same_values(const MatrixXf& actual, const MatrixXf& expected)
{
    if (actual.rows() != expected.rows() || actual.cols() != expected.cols())
        return false;
    const auto a = actual.array();
    const auto e = expected.array();
    const auto close = e.isFinite() && (a - e).abs() <= 1e-6f * e.abs().max(1.0f);
    return ((a.isNaN() && e.isNaN()) || a == e || close).all();
}

// The path lengths as shortest_paths() gives them with `invert` set.
MatrixXf inverted(MatrixXf lengths)
{
    lengths.triangularView<Eigen::StrictlyUpper>() = lengths.cwiseInverse();
    return lengths;
}

// -inf is a negative weight: the paths are refused. A NaN weight may stand for any length, so
// the pairs a walk through it can join, those of its component, have no known length; every
// other pair keeps its own. Hand-worked.
TEST(PathMeasures, NegativeInfiniteAndNaNWeights)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const auto symmetric = [](MatrixXf upper) {
        upper.triangularView<Eigen::StrictlyLower>() = upper.transpose();
        return upper;
    };
    // 0 - 1 - 2 with weights 1 and NaN; 3 - 4 with weight 0.5 (length 2).
    const MatrixXf two_components =
        symmetric(MatrixXf{{0, 1, 0, 0, 0}, {0, 0, kNaN, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0.5f}, {0, 0, 0, 0, 0}});
    // Triangle 0, 1, 2 of unit weights but NaN between 1 and 2, beside a unit triangle 3, 4, 5.
    MatrixXf triangles = side_by_side(complete_graph(3, 1.0f), complete_graph(3, 1.0f));
    triangles(1, 2) = triangles(2, 1) = kNaN;

    struct Case {
        const char* what;
        MatrixXf matrix;
        MatrixXf lengths;  // empty: refused
        ArrayXf nodal_global;
        ArrayXf local;
    };
    const Case cases[] = {
        {"-inf between two neighbours", MatrixXf{{0, 1, 1}, {1, 0, -kInf}, {1, -kInf, 0}}, MatrixXf(), ArrayXf(),
         ArrayXf{{kNaN, 0, 0}}},
        // Node 1's loop lies inside node 0's neighbourhood, as a negative loop would.
        {"-inf on the diagonal", MatrixXf{{0, 1}, {1, -kInf}}, MatrixXf(), ArrayXf(), ArrayXf{{kNaN, 0}}},
        {"-inf below the diagonal is never read", MatrixXf{{0, 1}, {-kInf, 0}}, MatrixXf{{1, 1}, {0, 1}},
         ArrayXf{{1, 1}}, ArrayXf{{0, 0}}},
        {"-0.0 is no link", MatrixXf{{0, -0.0f}, {-0.0f, 0}}, MatrixXf{{1, kInf}, {0, 1}}, ArrayXf{{0, 0}},
         ArrayXf{{0, 0}}},
        // A NaN weight is no neighbour; the pairs of 3 and 4 are unreachable from 0, 1, 2.
        {"NaN in one of two components", two_components,
         MatrixXf{{1, kNaN, kNaN, kInf, kInf},
                  {0, 1, kNaN, kInf, kInf},
                  {0, 0, 1, kInf, kInf},
                  {0, 0, 0, 1, 2},
                  {0, 0, 0, 0, 1}},
         ArrayXf{{kNaN, kNaN, kNaN, 0.125f, 0.125f}}, ArrayXf::Zero(5)},
        // Pair 0 - 1 has its own link of length 1, yet a walk 0 - 1 - 2 - 1 could be shorter.
        {"NaN between two neighbours", triangles,
         MatrixXf{{1, kNaN, kNaN, kInf, kInf, kInf},
                  {0, 1, kNaN, kInf, kInf, kInf},
                  {0, 0, 1, kInf, kInf, kInf},
                  {0, 0, 0, 1, 1, 1},
                  {0, 0, 0, 0, 1, 1},
                  {0, 0, 0, 0, 0, 1}},
         ArrayXf{{kNaN, kNaN, kNaN, 0.4f, 0.4f, 0.4f}}, ArrayXf{{kNaN, 0, 0, 1, 1, 1}}},
        {"NaN loop of a linked node", MatrixXf{{0, 1, 0}, {1, kNaN, 0}, {0, 0, 0}},
         MatrixXf{{1, kNaN, kInf}, {0, 1, kInf}, {0, 0, 1}}, ArrayXf{{kNaN, kNaN, 0}}, ArrayXf::Zero(3)},
        {"NaN loop of an isolated node", MatrixXf{{0, 0.5f, 0}, {0.5f, 0, 0}, {0, 0, kNaN}},
         MatrixXf{{1, 2, kInf}, {0, 1, kInf}, {0, 0, 1}}, ArrayXf{{0.25f, 0.25f, 0}}, ArrayXf::Zero(3)},
        {"NaN below the diagonal is never read", MatrixXf{{0, 1}, {kNaN, 0}}, MatrixXf{{1, 1}, {0, 1}},
         ArrayXf{{1, 1}}, ArrayXf{{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatrixXf lengths;
        const std::string printed = stdout_of([&] { lengths = tarvik::shortest_paths(c.matrix, false); });
        EXPECT_TRUE(same_values(lengths, c.lengths)) << lengths;
        EXPECT_EQ(printed.empty(), c.lengths.size() == 0) << printed;
        const PathMeasures measures = path_measures(c.matrix);
        EXPECT_TRUE(same_values(measures.inverse_lengths, inverted(c.lengths))) << measures.inverse_lengths;
        EXPECT_TRUE(same_values(measures.nodal_global.matrix(), c.nodal_global.matrix()))
            << measures.nodal_global.transpose();
        EXPECT_TRUE(same_values(measures.local.matrix(), c.local.matrix())) << measures.local.transpose();
    }
}

TEST(LocalEfficiency, NegativeWeightInsideANeighbourhoodLeavesOnlyThatNodeUndefined)
{
    // Nodes 1 and 2 are neighbours of node 0 and joined by a negative weight.
    const MatrixXf m{{0, 1, 1}, {1, 0, -1}, {1, -1, 0}};
    ArrayXf result;
    const std::string printed = stdout_of([&] { result = tarvik::local_efficiency(m); });
    ASSERT_EQ(result.size(), 3);
    EXPECT_TRUE(std::isnan(result(0)));
    EXPECT_TRUE(std::isfinite(result(1)));
    EXPECT_TRUE(std::isfinite(result(2)));
    // Only nodes 1 and 2 print their fractions.
    std::size_t lines = 0;
    for (std::size_t at = printed.find("Numerator"); at != std::string::npos; at = printed.find("Numerator", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u);
}

TEST(LocalEfficiency, IsFiniteAndScalesWithTheWeightsOnRandomGraphs)
{
    // Every neighbourhood of a complete weighted graph with zero diagonal is the other n - 1
    // nodes, so the fraction is finite and non-negative.
    for (const Eigen::Index n : tarvik_test::property_sizes()) {
        if (n < 2)
            continue;
        const MatrixXf m = random_connectivity(n, 300u + static_cast<unsigned>(n));
        ArrayXf result;
        stdout_of([&] { result = tarvik::local_efficiency(m); });
        ASSERT_EQ(result.size(), n);
        EXPECT_TRUE((result >= 0.0f).all() && result.isFinite().all()) << result.transpose();
        // Scaling every weight by 8 doubles every cube root, so numerator grows by 4 x 2 = 8.
        const MatrixXf scaled = 8.0f * m;
        ArrayXf scaled_result;
        stdout_of([&] { scaled_result = tarvik::local_efficiency(scaled); });
        EXPECT_TRUE(scaled_result.isApprox(8.0f * result, 1e-4f)) << "n=" << n;
    }
}

TEST(LocalEfficiency, NonSquareGivesAnEmptyArrayAndPrintsNothing)
{
    ArrayXf result = ArrayXf::Ones(2);
    EXPECT_EQ(stdout_of([&] { result = tarvik::local_efficiency(MatrixXf::Ones(2, 3)); }), "");
    EXPECT_EQ(result.size(), 0);
}

}  // namespace
