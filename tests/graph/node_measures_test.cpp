#include <tarvik/node_measures.h>

#include "test_support.h"

#include <Eigen/Eigenvalues>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {

using Eigen::ArrayXf;
using Eigen::MatrixXf;
using tarvik_test::random_connectivity;
using tarvik_test::stdout_of;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(SimpleNodeMeasures, CountAndSumRowsOrColumns)
{
    struct Case {
        const char* what;
        ArrayXf actual;
        ArrayXf expected;
    };
    const MatrixXf m{{1, 2}, {3, 4}};
    const Case cases[] = {
        {"degree counts NaN", tarvik::degree(MatrixXf{{0, 0.3f}, {kNaN, 0}}), ArrayXf{{1, 1}}},
        {"degree counts the diagonal", tarvik::degree(MatrixXf{{1, 1}, {0, 0}}), ArrayXf{{2, 0}}},
        {"degree of a rectangle", tarvik::degree(MatrixXf{{0, 1, -2}}), ArrayXf{{2}}},
        {"strength sums columns", tarvik::strength(m), ArrayXf{{4, 6}}},
        {"weighted degree sums rows", tarvik::degree_weighted_undirected(m), ArrayXf{{3, 7}}},
        {"strength of a rectangle", tarvik::strength(MatrixXf{{1, 2, 3}}), ArrayXf{{1, 2, 3}}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.actual.size() == c.expected.size() && (c.actual == c.expected).all())
            << c.what << ": " << c.actual.transpose();
}

TEST(ClusteringCoeff, CompleteTriangleIsOne)
{
    const MatrixXf triangle = MatrixXf::Ones(3, 3) - MatrixXf::Identity(3, 3);
    EXPECT_TRUE(tarvik::clustering_coeff(triangle).isApprox(ArrayXf::Ones(3)));
}

TEST(ClusteringCoeff, HasNoGuardForDegreeZeroOrOne)
{
    const ArrayXf result = tarvik::clustering_coeff(MatrixXf{{0, 1, 0}, {1, 0, 0}, {0, 0, 0}});
    EXPECT_TRUE(std::isnan(result(0)));  // k = 1, no closed walk: 0 / 0
    EXPECT_TRUE(std::isnan(result(2)));  // k = 0
}

TEST(ClusteringCoeff, UnitDiagonalRaisesDegreeAndAddsLoops)
{
    // Two nodes joined by weight 1, both with a loop: k = 2, (C^3)(i, i) = 4.
    EXPECT_TRUE(tarvik::clustering_coeff(MatrixXf::Ones(2, 2)).isApprox(ArrayXf::Constant(2, 2.0f)));
}

TEST(ClusteringCoeff, MatchesTheDiagonalOfTheCubedRootMatrix)
{
    for (const Eigen::Index n : tarvik_test::property_sizes()) {
        const MatrixXf m = random_connectivity(n, 11u + static_cast<unsigned>(n));
        const Eigen::MatrixXd roots = m.cast<double>().array().pow(1.0 / 3.0).matrix();
        const Eigen::VectorXd walks = (roots * roots * roots).diagonal();
        const Eigen::ArrayXd k = (m.array() != 0.0f).rowwise().count().cast<double>();
        const Eigen::ArrayXd expected = walks.array() / ((k - 1.0) * k);
        const ArrayXf actual = tarvik::clustering_coeff(m);
        ASSERT_EQ(actual.size(), n);
        for (Eigen::Index i = 0; i < n; ++i) {
            if (std::isnan(expected(i)))
                EXPECT_TRUE(std::isnan(actual(i)));
            else
                EXPECT_NEAR(actual(i), expected(i), 1e-5 * std::abs(expected(i)) + 1e-6) << "n=" << n;
        }
    }
}

TEST(EigenvectorCentrality, PrintsTheEigenvaluesInTheSolversOrder)
{
    ArrayXf result;
    const std::string printed = stdout_of([&] { result = tarvik::eigenvector_centrality(MatrixXf{{2, 0}, {0, 1}}); });
    EXPECT_EQ(printed, "\n(2,0)\n(1,0)\n\n");
    EXPECT_TRUE(result.isApprox(ArrayXf{{1, 0}}));
}

TEST(EigenvectorCentrality, TakesTheLeadingEigenvectorNotTheSolversFirst)
{
    struct Case {
        const char* what;
        MatrixXf matrix;
        ArrayXf expected;
    };
    const float r = 1.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {"diagonal, ascending", MatrixXf{{1, 0}, {0, 2}}, ArrayXf{{0, 1}}},
        {"two nodes", MatrixXf{{0, 1}, {1, 0}}, ArrayXf{{r, r}}},
    };
    for (const Case& c : cases) {
        ArrayXf result;
        stdout_of([&] { result = tarvik::eigenvector_centrality(c.matrix); });
        EXPECT_TRUE(result.isApprox(c.expected, 1e-5f)) << c.what << ": " << result.transpose();
    }

    // The solver lists 1 first here, so its first column is not the leading vector.
    const MatrixXf ascending{{1, 0}, {0, 2}};
    ASSERT_LT(Eigen::EigenSolver<MatrixXf>(ascending).eigenvalues()(0).real(), 2.0f);
}

TEST(EigenvectorCentrality, IsThePerronVectorOfRandomGraphs)
{
    for (const Eigen::Index n : tarvik_test::property_sizes()) {
        if (n < 2)
            continue;  // a single node has no link (see IsUndefinedWhenTheLeadingEigenvalueIsZero)
        const MatrixXf m = random_connectivity(n, 21u + static_cast<unsigned>(n));
        ArrayXf v;
        stdout_of([&] { v = tarvik::eigenvector_centrality(m); });
        ASSERT_EQ(v.size(), n);
        const float lambda = Eigen::SelfAdjointEigenSolver<MatrixXf>(m).eigenvalues().maxCoeff();
        EXPECT_NEAR(v.matrix().norm(), 1.0f, 1e-4f);
        EXPECT_TRUE((m * v.matrix()).isApprox(lambda * v.matrix(), 1e-3f)) << "n=" << n;
        EXPECT_TRUE((v > 0.0f).all()) << "n=" << n;
    }
}

TEST(EigenvectorCentrality, LeadingVectorOfANonDiagonalMatrixTheSolverListsLater)
{
    // Path graph 0 - 1 - 2 plus a strong loop at node 2 that the Schur form does not put first.
    const MatrixXf m{{0, 1, 0}, {1, 0, 1}, {0, 1, 3}};
    const Eigen::EigenSolver<MatrixXf> solver(m);
    Eigen::Index leading;
    solver.eigenvalues().real().maxCoeff(&leading);
    ArrayXf v;
    stdout_of([&] { v = tarvik::eigenvector_centrality(m); });
    EXPECT_TRUE(v.isApprox(solver.eigenvectors().col(leading).real().cwiseAbs().array(), 1e-5f));
    EXPECT_TRUE((m * v.matrix()).isApprox(solver.eigenvalues()(leading).real() * v.matrix(), 1e-4f));
}

// A random directed acyclic graph: weights in (0.05, 1] above the diagonal, about half the
// pairs linked, then the nodes put in a scrambled order.
MatrixXf scrambled_acyclic_graph(Eigen::Index n, unsigned seed)
{
    const MatrixXf weights = random_connectivity(n, seed);
    std::mt19937 generator(seed + 1000u);
    std::bernoulli_distribution linked(0.5);
    MatrixXf upper = MatrixXf::Zero(n, n);
    for (Eigen::Index i = 0; i < n; ++i)
        for (Eigen::Index j = i + 1; j < n; ++j)
            if (linked(generator))
                upper(i, j) = weights(i, j);
    Eigen::PermutationMatrix<Eigen::Dynamic> order(n);
    order.setIdentity();
    std::shuffle(order.indices().data(), order.indices().data() + n, generator);
    return order * upper * order.transpose();
}

// When the leading eigenvalue is 0 there is no eigenvector to speak of: x = A x / lambda has
// no meaning. Links that close no cycle make every eigenvalue 0 exactly; other matrices do so
// only up to the solver's rounding.
TEST(EigenvectorCentrality, IsUndefinedWhenTheLeadingEigenvalueIsZero)
{
    struct Case {
        const char* what;
        MatrixXf matrix;
        bool solver_runs;
    };
    const MatrixXf acyclic = scrambled_acyclic_graph(33, 41u);
    const Case cases[] = {
        {"all zero, 1 node", MatrixXf::Zero(1, 1), false},
        {"all zero, 2 nodes", MatrixXf::Zero(2, 2), false},
        {"all zero, 4 nodes", MatrixXf::Zero(4, 4), false},
        {"all zero, 7 nodes", MatrixXf::Zero(7, 7), false},
        {"directed path 0 -> 1 -> 2", MatrixXf{{0, 1, 0}, {0, 0, 1}, {0, 0, 0}}, false},
        {"directed path 2 -> 1 -> 0", MatrixXf{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, false},
        {"scrambled acyclic graph of 33 nodes", acyclic, false},
        // A^2 = 0, but the links 0 <-> 1 and both loops are cycles.
        {"nilpotent with cycles", MatrixXf{{1, 1}, {-1, -1}}, true},
        // Eigenvalues 0 and -1.
        {"zero beside a negative", MatrixXf{{0, 0}, {0, -1}}, true},
        // Eigenvalues 0, -3 and -3; the solver finds the 0 as about 5e-8.
        {"negative Laplacian of a triangle", MatrixXf{{-2, 1, 1}, {1, -2, 1}, {1, 1, -2}}, true},
    };
    for (const Case& c : cases) {
        ArrayXf result;
        const std::string printed = stdout_of([&] { result = tarvik::eigenvector_centrality(c.matrix); });
        ASSERT_EQ(result.size(), c.matrix.rows()) << c.what;
        EXPECT_TRUE(result.isNaN().all()) << c.what << ": " << result.transpose();
        EXPECT_EQ(printed.empty(), !c.solver_runs) << c.what << ": " << printed;
    }

    // The solver alone takes the scrambled acyclic graph for one with eigenvalues far from 0.
    ASSERT_GT(Eigen::EigenSolver<MatrixXf>(acyclic).eigenvalues().cwiseAbs().maxCoeff(), 1e-3f);
}

// Defined cases, worked by hand: the expected vector, of unit length, and for a real leading
// eigenvalue lambda the equation A v = lambda v, which the moduli of its eigenvector satisfy
// when that eigenvector is non-negative.
TEST(EigenvectorCentrality, HasUnitLengthWheneverDefined)
{
    struct Case {
        const char* what;
        MatrixXf matrix;
        ArrayXf expected;
        float lambda;  // NaN: a complex leading eigenvalue
    };
    const float r2 = 1.0f / std::sqrt(2.0f);
    const float r3 = 1.0f / std::sqrt(3.0f);
    const Case cases[] = {
        // Eigenvalues +-i, eigenvectors (1, +-i) / sqrt(2).
        {"rotation", MatrixXf{{0, 1}, {-1, 0}}, ArrayXf{{r2, r2}}, kNaN},
        // Eigenvalues +-i and 0, all of real part 0: the pair leads by its modulus.
        {"rotation, then an isolated node", MatrixXf{{0, 1, 0}, {-1, 0, 0}, {0, 0, 0}}, ArrayXf{{r2, r2, 0}}, kNaN},
        {"isolated node, then a rotation", MatrixXf{{0, 0, 0}, {0, 0, 1}, {0, -1, 0}}, ArrayXf{{0, r2, r2}}, kNaN},
        // Eigenvalues 1 and exp(+-2 pi i / 3).
        {"directed 3-cycle", MatrixXf{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, ArrayXf{{r3, r3, r3}}, 1.0f},
        // Eigenvalues 1, 0, 0: v2 = v2, v1 = v2, v0 = v1.
        {"directed path into a loop", MatrixXf{{0, 1, 0}, {0, 0, 1}, {0, 0, 1}}, ArrayXf{{r3, r3, r3}}, 1.0f},
        {"one node with a loop", MatrixXf{{5}}, ArrayXf{{1}}, 5.0f},
        {"two nodes", MatrixXf{{0, 1}, {1, 0}}, ArrayXf{{r2, r2}}, 1.0f},
        // A negative leading eigenvalue is no 0.
        {"negative diagonal", MatrixXf{{-2, 0}, {0, -1}}, ArrayXf{{0, 1}}, -1.0f},
    };
    for (const Case& c : cases) {
        ArrayXf v;
        stdout_of([&] { v = tarvik::eigenvector_centrality(c.matrix); });
        ASSERT_EQ(v.size(), c.expected.size()) << c.what;
        EXPECT_TRUE(v.isApprox(c.expected, 1e-5f)) << c.what << ": " << v.transpose();
        EXPECT_NEAR(v.matrix().norm(), 1.0f, 1e-5f) << c.what;
        if (!std::isnan(c.lambda))
            EXPECT_TRUE((c.matrix * v.matrix()).isApprox(c.lambda * v.matrix(), 1e-5f)) << c.what;
    }
}

// A single non-finite weight anywhere, or weights that take the solver beyond the float range,
// leave the centrality undefined: every node gets NaN, the same on every call. The eigenvalues
// are printed only when the solver found them.
TEST(EigenvectorCentrality, NonFiniteWeightsOrAFailedSolverGiveNaNForEveryNode)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kMax = 3e38f;
    const auto with = [](Eigen::Index row, Eigen::Index col, float value) {
        MatrixXf m = random_connectivity(5, 31u);
        m(row, col) = value;
        return m;
    };
    struct Case {
        const char* what;
        MatrixXf matrix;
        bool eigenvalues_found;
    };
    const Case cases[] = {
        {"one NaN off the diagonal", with(0, 3, kNaN), false},
        {"one NaN on the diagonal", with(2, 2, kNaN), false},
        {"one +inf weight", with(4, 1, kInf), false},
        {"one -inf weight", with(1, 2, -kInf), false},
        {"a single NaN node", MatrixXf{{kNaN}}, false},
        // The leading eigenvalue, twice the largest float, overflows.
        {"eigenvalue beyond the float range", MatrixXf::Constant(2, 2, std::numeric_limits<float>::max()), false},
        // The eigenvalues are found, but the leading one's eigenvector overflows.
        {"eigenvector beyond the float range", MatrixXf{{-1, 0, 1e30f}, {-kMax, kMax, -1}, {kMax, kMax, -kMax}}, true},
    };
    for (const Case& c : cases) {
        for (int call = 0; call < 2; ++call) {
            ArrayXf result;
            const std::string printed = stdout_of([&] { result = tarvik::eigenvector_centrality(c.matrix); });
            ASSERT_EQ(result.size(), c.matrix.rows()) << c.what;
            EXPECT_TRUE(result.isNaN().all()) << c.what << ", call " << call << ": " << result.transpose();
            EXPECT_EQ(printed.empty(), !c.eigenvalues_found) << c.what << ": " << printed;
        }
    }
}

TEST(Placeholders, AreAlwaysEmpty)
{
    for (const MatrixXf& m : {MatrixXf(), MatrixXf(MatrixXf::Ones(3, 3)), MatrixXf(MatrixXf::Ones(2, 5))}) {
        EXPECT_EQ(tarvik::triangles(m).size(), 0);
        EXPECT_EQ(tarvik::closeness_centrality(m).size(), 0);
        EXPECT_EQ(tarvik::within_module_degree_z_score(m).size(), 0);
    }
}

}  // namespace
