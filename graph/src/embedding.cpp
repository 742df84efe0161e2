/*
 * Turns rows of data into pairwise distances, a distance matrix into columns built from its
 * leading eigenvectors, and a ring lattice into a randomly rewired graph. The three public
 * functions are independent and keep no state between calls. mds() ranks the solver's complex
 * eigenvalues through by_magnitude() and also prints them to standard output. watts_strogatz()
 * uses ring_position() to wrap node numbers, both when it lays the ring and when it removes links
 * from it.
 */
#include <tarvik/embedding.h>

#include "internal.h"

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <numeric>
#include <random>
#include <vector>

namespace tarvik {

namespace {

// Larger magnitude first; NaN after every number so that the order stays a strict weak ordering.
struct magnitude_compare {
    // Compares the values as they stand, so callers must pass magnitudes, not signed eigenvalues.
    bool operator()(float a, float b) const
    {
        if (std::isnan(a))
            return false;
        return std::isnan(b) || a > b;
    }
};

// Indexes of the eigenvalues, largest magnitude first, equal magnitudes in ascending order.
std::vector<Eigen::Index> by_magnitude(const Eigen::VectorXcf& eigenvalues)
{
    // Moduli are computed once here, not in every comparison. An eigenvalue of -3 gets 3 and so
    // ranks before 2.
    std::vector<float> magnitudes(static_cast<std::size_t>(eigenvalues.size()));
    for (Eigen::Index i = 0; i < eigenvalues.size(); ++i)
        magnitudes[static_cast<std::size_t>(i)] = std::hypot(eigenvalues(i).real(), eigenvalues(i).imag());

    std::vector<Eigen::Index> order(magnitudes.size());
    std::iota(order.begin(), order.end(), Eigen::Index{0});
    // Stability matters for conjugate pairs: their moduli are equal, so they stay in the solver's
    // order.
    std::stable_sort(order.begin(), order.end(), [&](Eigen::Index a, Eigen::Index b) {
        return magnitude_compare()(magnitudes[static_cast<std::size_t>(a)], magnitudes[static_cast<std::size_t>(b)]);
    });
    return order;
}

// x mod n in [0, n - 1], also for negative x.
Eigen::Index ring_position(std::int64_t x, std::int64_t n)
{
    // The remainder takes the sign of x: -1 % 5 is -1, which becomes 4 after adding n. n must be
    // positive.
    const std::int64_t r = x % n;
    return static_cast<Eigen::Index>(r < 0 ? r + n : r);
}

}  // namespace

Eigen::MatrixXf distance_matrix(const Eigen::MatrixXf& x)
{
    // Entry (i, j) is the dot product of rows i and j, so the diagonal holds squared row lengths.
    // Rows (0, 0) and (3, 4) give 0 + (25 - 0) = 25, a distance of 5.
    const Eigen::MatrixXf gram = x * x.transpose();
    const Eigen::VectorXf norms = gram.diagonal();
    // (i, j) = G(i, i) + (G(j, j) - 2 G(i, j)), in this grouping.
    Eigen::MatrixXf squared = -2.0f * gram;
    // The row-wise step must come first: float addition is not associative, so swapping the two
    // can change the last digits.
    squared.rowwise() += norms.transpose();
    squared.colwise() += norms;
    return squared.array().sqrt().matrix();
}

Eigen::MatrixXf mds(const Eigen::MatrixXf& distances, unsigned dims)
{
    // The bound on dims also keeps begin() + dims inside the ranking below; dims equal to the row
    // count is allowed.
    if (!detail::is_square(distances) || dims > static_cast<std::uint32_t>(distances.rows()))
        return {};

    const auto n = static_cast<std::uint32_t>(distances.rows());
    const Eigen::Index size = distances.rows();
    const Eigen::MatrixXf centring =
        Eigen::MatrixXf::Identity(size, size) - (1.0f / static_cast<float>(n)) * Eigen::MatrixXf::Ones(size, size);
    const Eigen::MatrixXf b = -0.5f * (((centring * distances).cwiseProduct(distances)) * centring);

    // Eigen's solver cannot decompose an empty matrix; its spectrum is empty all the same.
    if (size == 0) {
        // Three line feeds match what the normal path prints around an empty eigenvalue list.
        std::cout << std::endl << std::endl << std::endl;
        return {};
    }
    const Eigen::EigenSolver<Eigen::MatrixXf> solver(b, true);
    std::cout << std::endl;
    std::cout << solver.eigenvalues() << std::endl;
    std::cout << std::endl;

    const std::vector<Eigen::Index> order = by_magnitude(solver.eigenvalues());
    // One index list picks both the eigenvectors and the eigenvalues, so each column stays with
    // its own value.
    const std::vector<Eigen::Index> chosen(order.begin(), order.begin() + dims);
    const Eigen::MatrixXf vectors = solver.eigenvectors()(Eigen::all, chosen).real();
    const Eigen::VectorXf values = solver.eigenvalues()(chosen).real();
    return vectors * values.asDiagonal();
}

Eigen::MatrixXf watts_strogatz(unsigned n, unsigned k, float p)
{
    // The sum is formed in 64 bits, so n + 2 cannot wrap for n near the unsigned limit.
    if (k == 0 || static_cast<std::uint64_t>(k) > static_cast<std::uint64_t>(n) + 2)
        return {};

    // Each call seeds its own generator from the device, so equal arguments can give different
    // graphs.
    std::random_device device("/dev/urandom");
    std::mt19937 generator(device());
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);

    const Eigen::Index size = n;
    const auto ring = static_cast<std::int64_t>(n);
    Eigen::MatrixXi lattice = Eigen::MatrixXi::Zero(size, size);
    // Odd k rounds down: k = 5 gives 2 neighbours on each side, and k = 1 gives none.
    const auto half = static_cast<std::int64_t>(k * 0.5);
    for (std::int64_t i = 0; i < ring; ++i) {
        lattice(i, i) = 0;
        // With n = 6 and k = 4, row 0 links to 4, 5, 1 and 2.
        for (std::int64_t j = -half; j <= half; ++j)
            if (j != 0)
                lattice(i, ring_position(i + j, ring)) = 1;
    }

    // k - 1 >= 2 as unsigned; k >= 3 here also means n >= 1, so the node draw has a range.
    if (k - 1u >= 2u) {
        std::uniform_int_distribution<std::int64_t> node(0, ring - 1);
        for (std::int64_t d = 1; d <= static_cast<std::int64_t>(k) - 2; ++d) {
            for (std::int64_t i = 0; i < ring; ++i) {
                // The draw is never below 0, so p = 0 rewires nothing.
                if (p > uniform(generator)) {
                    const std::int64_t g = node(generator);
                    // If the drawn node is already linked, the draw is dropped and the ring link
                    // stays.
                    if (lattice(i, g) == 0) {
                        lattice(i, g) = 1;
                        lattice(i, ring_position(i + d, ring)) = 0;
                    }
                }
                // The backward side gets its own draw and sees the row as the forward step left
                // it. For i = 0, d = 1 and n = 6, the forward link is node 1 and the backward one
                // node 5.
                if (p > uniform(generator)) {
                    const std::int64_t l = node(generator);
                    if (lattice(i, l) == 0) {
                        lattice(i, l) = 1;
                        lattice(i, ring_position(i - d, ring)) = 0;
                    }
                }
            }
        }
    }
    return lattice.cast<float>();
}

}  // namespace tarvik
