/*
 * Checks the distance matrix, the mds embedding built on it, and the Watts-Strogatz generator.
 * Distances are compared with hand-worked points and row norms. The embedding is checked through
 * the eigenvector equation its columns must satisfy, and since mds also prints, its calls run
 * inside stdout_of, which hands back the printed text. The generator is compared with exact ring
 * lattices where the result is fixed, and only for shape and 0/1 entries where rewiring may occur.
 */
#include <tarvik/embedding.h>

#include "test_support.h"

#include <Eigen/Eigenvalues>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using Eigen::MatrixXf;
using tarvik_test::stdout_of;

TEST(DistanceMatrix, GivesEuclideanDistancesBetweenRows)
{
    // The points form a 3-4-5 triangle, so the three distances are whole numbers.
    const MatrixXf points{{0, 0}, {3, 4}, {0, 4}};
    EXPECT_TRUE(tarvik::distance_matrix(points).isApprox(MatrixXf{{0, 5, 4}, {5, 0, 3}, {4, 3, 0}}, 1e-6f));
    EXPECT_EQ(tarvik::distance_matrix(MatrixXf{{1, 2, 3}}), MatrixXf::Zero(1, 1));
    EXPECT_EQ(tarvik::distance_matrix(MatrixXf(0, 4)).size(), 0);
}

TEST(DistanceMatrix, MatchesRowNormsOnRandomPoints)
{
    for (const Eigen::Index n : tarvik_test::property_sizes()) {
        const MatrixXf x = MatrixXf::Random(n, 5) * 10.0f;
        const MatrixXf d = tarvik::distance_matrix(x);
        EXPECT_TRUE(d.diagonal().isZero(0.0f));
        for (Eigen::Index i = 0; i < n; ++i)
            for (Eigen::Index j = 0; j < n; ++j)
                if (i != j)
                    EXPECT_NEAR(d(i, j), (x.row(i) - x.row(j)).norm(), 1e-3f) << "n=" << n;
    }
}

TEST(Mds, PrintsTheEigenvaluesAndOrdersColumnsByMagnitude)
{
    for (const Eigen::Index n : tarvik_test::property_sizes()) {
        const MatrixXf d = tarvik::distance_matrix(MatrixXf::Random(n, 3));
        // There are only n eigenvectors, so no more than n columns can be asked for.
        const unsigned dims = static_cast<unsigned>(std::min<Eigen::Index>(n, 3));
        MatrixXf embedded;
        const std::string printed = stdout_of([&] { embedded = tarvik::mds(d, dims); });
        ASSERT_EQ(embedded.rows(), n);
        ASSERT_EQ(embedded.cols(), dims);
        EXPECT_EQ(printed.substr(0, 1), "\n");
        EXPECT_EQ(printed.substr(printed.size() - 3), ")\n\n");

        // Column c is eigenvector c of B scaled by its eigenvalue, whose magnitude is the
        // column's norm; magnitudes do not increase from column to column.
        const MatrixXf j = MatrixXf::Identity(n, n) - MatrixXf::Constant(n, n, 1.0f / static_cast<float>(n));
        const MatrixXf b = -0.5f * (((j * d).cwiseProduct(d)) * j);
        // Starts at infinity so that the first column passes the order check.
        float previous = INFINITY;
        for (unsigned c = 0; c < dims; ++c) {
            const Eigen::VectorXf column = embedded.col(c);
            const float magnitude = column.norm();
            EXPECT_LE(magnitude, previous * (1 + 1e-4f));
            previous = magnitude;
            // A column close to zero has no reliable direction, and a zero one would divide by
            // zero below.
            if (magnitude > 1e-3f) {
                // The Rayleigh quotient recovers the eigenvalue with its sign, which the column's
                // norm has lost; hence the comparison by absolute value.
                const float lambda = column.dot(b * column) / column.squaredNorm();
                EXPECT_NEAR(std::abs(lambda), magnitude, 1e-3f * magnitude) << "n=" << n;
                EXPECT_TRUE((b * column).isApprox(lambda * column, 1e-2f)) << "n=" << n;
            }
        }
    }
}

TEST(Mds, ZeroDimensionsGiveNoColumnsAfterThePrint)
{
    const MatrixXf d{{0, 1}, {1, 0}};
    MatrixXf embedded;
    const std::string printed = stdout_of([&] { embedded = tarvik::mds(d, 0); });
    EXPECT_EQ(embedded.rows(), 2);
    EXPECT_EQ(embedded.cols(), 0);
    EXPECT_FALSE(printed.empty());

    // Starts with one element, so the final size of 0 shows that the result was really assigned.
    MatrixXf nothing = MatrixXf::Ones(1, 1);
    EXPECT_EQ(stdout_of([&] { nothing = tarvik::mds(MatrixXf(), 0); }), "\n\n\n");
    EXPECT_EQ(nothing.size(), 0);
}

TEST(WattsStrogatz, WithoutRewiringIsTheRingLattice)
{
    MatrixXf ring = MatrixXf::Zero(6, 6);
    for (int i = 0; i < 6; ++i) {
        ring(i, (i + 1) % 6) = 1;
        // Adding 5 modulo 6 steps back by one without a negative operand: region 0 gets neighbour
        // 5.
        ring(i, (i + 5) % 6) = 1;
    }
    EXPECT_EQ(tarvik::watts_strogatz(6, 2, 0.0f), ring);
    EXPECT_EQ(tarvik::watts_strogatz(6, 2, 1.0f), ring);  // k = 2 never rewires
    EXPECT_EQ(tarvik::watts_strogatz(6, 3, 0.0f), ring);  // k = 3 loses its half

    // k = 4 gives two neighbours on each side, so the lattice gains the steps +2 and -2, the
    // latter written as +4.
    MatrixXf wider = ring;
    for (int i = 0; i < 6; ++i) {
        wider(i, (i + 2) % 6) = 1;
        wider(i, (i + 4) % 6) = 1;
    }
    EXPECT_EQ(tarvik::watts_strogatz(6, 4, 0.0f), wider);
}

TEST(WattsStrogatz, DegenerateSizes)
{
    EXPECT_EQ(tarvik::watts_strogatz(0, 1, 0.5f).size(), 0);
    // Half of k = 1 rounds down to 0 neighbours per side, which leaves no edges to rewire.
    EXPECT_EQ(tarvik::watts_strogatz(5, 1, 0.5f), MatrixXf::Zero(5, 5));
}

TEST(WattsStrogatz, RewiringKeepsAZeroOneMatrix)
{
    for (const unsigned n : {1u, 2u, 5u, 20u}) {
        // The last value asks for more neighbours than there are nodes. For n = 1 the limit is 3,
        // so the k = 4 round is skipped.
        for (const unsigned k : {3u, 4u, n + 2}) {
            if (k > n + 2)
                continue;
            const MatrixXf m = tarvik::watts_strogatz(n, k, 0.7f);
            ASSERT_EQ(m.rows(), n);
            ASSERT_EQ(m.cols(), n);
            EXPECT_TRUE((m.array() == 0.0f || m.array() == 1.0f).all()) << "n=" << n << " k=" << k;
        }
    }
}

}  // namespace
