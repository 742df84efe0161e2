#include <tarvik/paths.h>

#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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
    ArrayXf result;
    const std::string printed = stdout_of([&] { result = tarvik::local_efficiency(MatrixXf{{0, 1}, {1, 0}}); });
    EXPECT_TRUE((result == 0.0f).all()) << result.transpose();
    EXPECT_EQ(printed,
              "1\nNumerator \t0\nDenumerator \t10\n"
              "1\nNumerator \t0\nDenumerator \t10\n");
}

TEST(LocalEfficiency, CompleteTriangle)
{
    // Node 0: neighbours {1, 2}, weights w = [2, 2], one link between them: numerator 8;
    // S = 6 links counted in row and column, denominator 36 - 6 - 2 = 28.
    const MatrixXf triangle = MatrixXf::Ones(3, 3) - MatrixXf::Identity(3, 3);
    ArrayXf result;
    const std::string printed = stdout_of([&] { result = tarvik::local_efficiency(triangle); });
    EXPECT_TRUE(result.isApprox(ArrayXf::Constant(3, 4.0f / 28.0f)));
    EXPECT_NE(printed.find("Numerator \t8\nDenumerator \t28\n"), std::string::npos) << printed;
}

TEST(LocalEfficiency, IsolatedNodeIsNaNAndOwnLoopMakesANeighbour)
{
    const MatrixXf m{{0, 1, 0}, {1, 0, 0}, {0, 0, 0}};
    ArrayXf result;
    const std::string printed = stdout_of([&] { result = tarvik::local_efficiency(m); });
    EXPECT_EQ(result(0), 0.0f);
    EXPECT_TRUE(std::isnan(result(2)));
    const std::string isolated_tail = "Denumerator \t10\n\nNumerator \t0\nDenumerator \t0\n";
    ASSERT_GE(printed.size(), isolated_tail.size());
    EXPECT_EQ(printed.substr(printed.size() - isolated_tail.size()), isolated_tail);

    // With a positive diagonal the node is its own neighbour.
    const MatrixXf loop{{0.5f, 0}, {0, 0}};
    const std::string loop_print = stdout_of([&] { result = tarvik::local_efficiency(loop); });
    EXPECT_EQ(loop_print.substr(0, 2), "1\n");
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

// The numerator is the float sum of the terms w(a) * w(b) * Q(a, b), row by row; regrouping
// the products (for instance as w . (Q w)) changes the last bits and, now and then, the print.
TEST(LocalEfficiency, SumsTheNumeratorTermByTerm)
{
    for (const Eigen::Index n : tarvik_test::property_sizes()) {
        if (n < 2)
            continue;
        const MatrixXf m = random_connectivity(n, 500u + static_cast<unsigned>(n));
        ArrayXf result;
        stdout_of([&] { result = tarvik::local_efficiency(m); });
        ASSERT_EQ(result.size(), n);
        for (Eigen::Index i = 0; i < n; ++i) {
            // Zero diagonal, every other weight positive: the neighbours are all other nodes.
            std::vector<Eigen::Index> others;
            for (Eigen::Index k = 0; k < n; ++k)
                if (k != i)
                    others.push_back(k);
            const auto c = static_cast<Eigen::Index>(others.size());
            MatrixXf paths;
            stdout_of([&] { paths = tarvik::shortest_paths(m(others, others), true); });
            MatrixXf q = paths.unaryExpr([](float x) { return std::pow(x, 0.33333334f); });
            q = q.selfadjointView<Eigen::Upper>();
            q.diagonal().setZero();
            float numerator = 0.0f;
            for (Eigen::Index a = 0; a < c; ++a)
                for (Eigen::Index b = 0; b < c; ++b) {
                    const float wa = std::pow(m(i, others[a]), 0.33333334f) + std::pow(m(others[a], i), 0.33333334f);
                    const float wb = std::pow(m(i, others[b]), 0.33333334f) + std::pow(m(others[b], i), 0.33333334f);
                    numerator += wa * wb * q(a, b);
                }
            const double s = 2.0 * static_cast<double>(n);
            const auto denominator = static_cast<float>(s * s - s - 2.0);
            EXPECT_EQ(result(i), numerator * 0.5f / denominator) << "n=" << n << " node " << i;
        }
    }
}

TEST(LocalEfficiency, NonSquareGivesAnEmptyArrayAndPrintsNothing)
{
    ArrayXf result = ArrayXf::Ones(2);
    EXPECT_EQ(stdout_of([&] { result = tarvik::local_efficiency(MatrixXf::Ones(2, 3)); }), "");
    EXPECT_EQ(result.size(), 0);
}

}  // namespace
