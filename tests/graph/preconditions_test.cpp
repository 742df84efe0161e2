// Input outside a function's contract must never stop the process, hang or read out of
// bounds; each function answers with an empty or NaN result and prints nothing.

#include <tarvik/tarvik.h>

#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using Eigen::MatrixXf;
using tarvik_test::stdout_of;

// Calls the tarvik graph functions at and beyond the edges of their contracts. Each table row
// pairs a label with a closure that makes one call and returns true when the answer is the
// expected one; the loop runs the closure inside stdout_of, so a single run gives both the verdict
// and the printed text. Matrix and array results are mostly judged by a size or row count of zero,
// scalar distances by NaN. The closures capture the local matrices by reference, so a table must
// not outlive the test that builds it. The other tests cover empty input and the largest values
// still accepted.
struct Case {
    const char* what;
    std::function<bool()> rejected;  // runs the call; true when the answer is the rejection
};

// NaN compares unequal to everything, itself included, so a rejection cannot be tested with ==.
bool nan(float x)
{
    return std::isnan(x);
}

TEST(OutOfContractInput, IsRejectedWithAnEmptyOrNaNResultAndNoPrint)
{
    // These two miss squareness from opposite sides, so a check written as a one-sided comparison
    // would let one of them pass.
    const MatrixXf wide = MatrixXf::Ones(2, 3);
    const MatrixXf tall = MatrixXf::Ones(3, 2);
    const MatrixXf square = MatrixXf::Ones(3, 3);
    // The limits are overstepped by one where possible: k = 4 or dims = 4 against n = 3. For
    // watts_strogatz with n = 5 the ceiling is 7, so 8 is refused; with n = 0 it is 2, so 3 is
    // refused. The huge k is 2^32 - 1, where adding even 1 in unsigned 32-bit arithmetic wraps to
    // 0.
    const Case cases[] = {
        {"make_symmetric, non-square", [&] { return tarvik::make_symmetric(wide, true).size() == 0; }},
        {"adjacency_binary_matrix, non-square", [&] { return tarvik::adjacency_binary_matrix(tall, true).size() == 0; }},
        {"laplacian, non-square", [&] { return tarvik::laplacian(wide, false).size() == 0; }},
        {"clustering_coeff, non-square", [&] { return tarvik::clustering_coeff(wide).size() == 0; }},
        {"eigenvector_centrality, non-square", [&] { return tarvik::eigenvector_centrality(tall).size() == 0; }},
        {"eigenvector_centrality, empty", [&] { return tarvik::eigenvector_centrality(MatrixXf()).size() == 0; }},
        {"minimum_spanning_tree, non-square",
         [&] {
             const tarvik::mst_result tree = tarvik::mst::minimum_spanning_tree(wide, true, true);
             return tree.first.size() == 0 && tree.second.size() == 0;
         }},
        {"spectral_euclidean, non-square",
         [&] {
             // The local copies give the call modifiable matrices, which the const ones outside
             // cannot.
             MatrixXf a = wide, b = wide;
             return nan(tarvik::distances::spectral_euclidean(a, b, 1));
         }},
        {"spectral_euclidean, one non-square",
         [&] {
             // Only the second argument is out of shape, and both have 3 rows, so neither a check
             // of the first alone nor a comparison of row counts would reject this pair.
             MatrixXf a = square, b = tall;
             return nan(tarvik::distances::spectral_euclidean(a, b, 1));
         }},
        {"spectral_k_euclidean, non-square", [&] { return nan(tarvik::distances::spectral_k_euclidean(wide, wide, 1)); }},
        {"spectral_k_euclidean, k > n", [&] { return nan(tarvik::distances::spectral_k_euclidean(square, square, 4)); }},
        {"spectral_k_euclidean, k < 0", [&] { return nan(tarvik::distances::spectral_k_euclidean(square, square, -3)); }},
        {"mds, non-square", [&] { return tarvik::mds(wide, 1).size() == 0; }},
        {"mds, dims > n", [&] { return tarvik::mds(square, 4).size() == 0; }},
        {"watts_strogatz, k = 0", [] { return tarvik::watts_strogatz(5, 0, 0.5f).size() == 0; }},
        {"watts_strogatz, k > n + 2", [] { return tarvik::watts_strogatz(5, 8, 0.5f).size() == 0; }},
        {"watts_strogatz, no nodes and k = 3", [] { return tarvik::watts_strogatz(0, 3, 1.0f).size() == 0; }},
        {"watts_strogatz, huge k", [] { return tarvik::watts_strogatz(4, 4294967295u, 1.0f).size() == 0; }},
        {"shortest_paths, non-square", [&] { return tarvik::shortest_paths(tall, false).size() == 0; }},
        {"local_efficiency, non-square", [&] { return tarvik::local_efficiency(wide).size() == 0; }},
        {"nodal_global_efficiency, non-square", [&] { return tarvik::nodal_global_efficiency(wide).size() == 0; }},
    };
    for (const Case& c : cases) {
        bool rejected = false;
        // The expectations stay outside the captured call: googletest reports failures on standard
        // output, so a failure raised inside would be swallowed and counted as printed text.
        const std::string printed = stdout_of([&] { rejected = c.rejected(); });
        EXPECT_TRUE(rejected) << c.what;
        EXPECT_EQ(printed, "") << c.what;
    }
}

// 2^32 x 0 holds no entry but has the counts of "0 x 0" on 32 bits; the square functions must
// not take it as square and then index past its missing columns.
TEST(OutOfContractInput, CountsBeyond32BitsAreNotSquare)
{
    // With zero columns Eigen has no coefficients to store, so 2^32 rows cost no memory.
    const MatrixXf wrapped(Eigen::Index{1} << 32, 0);
    // Several closures test rows() because size() would prove nothing: 2^32 x 0 already has size 0
    // when handed back untouched. filter_percentage_matrix is the reverse case, where getting all
    // 2^32 rows back is the pass.
    const Case cases[] = {
        {"shortest_paths", [&] { return tarvik::shortest_paths(wrapped, true).size() == 0; }},
        {"local_efficiency", [&] { return tarvik::local_efficiency(wrapped).size() == 0; }},
        {"nodal_global_efficiency", [&] { return tarvik::nodal_global_efficiency(wrapped).size() == 0; }},
        {"filter_percentage_matrix, unchanged",
         [&] { return tarvik::filter_percentage_matrix(wrapped, 1.0f, false).rows() == wrapped.rows(); }},
        {"make_symmetric", [&] { return tarvik::make_symmetric(wrapped, true).rows() == 0; }},
        {"adjacency_binary_matrix", [&] { return tarvik::adjacency_binary_matrix(wrapped, true).rows() == 0; }},
        {"laplacian", [&] { return tarvik::laplacian(wrapped, true).rows() == 0; }},
        {"clustering_coeff", [&] { return tarvik::clustering_coeff(wrapped).size() == 0; }},
        {"eigenvector_centrality", [&] { return tarvik::eigenvector_centrality(wrapped).size() == 0; }},
        {"minimum_spanning_tree",
         [&] { return tarvik::mst::minimum_spanning_tree(wrapped, false, true).first.rows() == 0; }},
        {"mds", [&] { return tarvik::mds(wrapped, 0).rows() == 0; }},
        {"spectral_euclidean",
         [&] {
             // b stays 0 x 0, which a comparison in 32 bits would take for the same shape as a.
             MatrixXf a = wrapped, b;
             return nan(tarvik::distances::spectral_euclidean(a, b, 0));
         }},
        {"spectral_k_euclidean", [&] { return nan(tarvik::distances::spectral_k_euclidean(wrapped, MatrixXf(), 0)); }},
    };
    for (const Case& c : cases) {
        bool rejected = false;
        const std::string printed = stdout_of([&] { rejected = c.rejected(); });
        EXPECT_TRUE(rejected) << c.what;
        EXPECT_EQ(printed, "") << c.what;
    }
}

TEST(EmptyMatrices, GiveEmptyResults)
{
    // A default-constructed MatrixXf is 0 x 0, so unlike the tables above nothing is wrong with
    // its squareness.
    const MatrixXf none;
    EXPECT_EQ(tarvik::clustering_coeff(none).size(), 0);
    EXPECT_EQ(tarvik::degree(none).size(), 0);
    EXPECT_EQ(tarvik::strength(none).size(), 0);
    EXPECT_EQ(tarvik::laplacian(none, true).size(), 0);
    EXPECT_EQ(tarvik::make_symmetric(none, true).size(), 0);
    EXPECT_EQ(tarvik::distance_matrix(none).size(), 0);
    Eigen::ArrayXf local, nodal;
    // The captured text is dropped: this test makes no demand that the two calls be silent.
    stdout_of([&] {
        local = tarvik::local_efficiency(none);
        nodal = tarvik::nodal_global_efficiency(none);
    });
    EXPECT_EQ(local.size(), 0);
    EXPECT_EQ(nodal.size(), 0);
    MatrixXf a = none, b = MatrixXf::Identity(2, 2);
    // An empty side is accepted here. The expected value equals sqrt(1 + 1), the identity's two
    // eigenvalues of 1 measured against zeros.
    EXPECT_NEAR(tarvik::distances::spectral_euclidean(a, b, 1), std::sqrt(2.0f), 1e-6f);
    // k equals n here too, yet the answer is NaN, unlike k = n = 3 in the test below.
    EXPECT_TRUE(std::isnan(tarvik::distances::spectral_k_euclidean(none, none, 0)));
}

TEST(OutOfContractInput, BoundaryValuesInsideTheContractStillWork)
{
    MatrixXf embedded;
    // dims = n = 2 is the largest value allowed; the table above shows dims = n + 1 refused.
    stdout_of([&] { embedded = tarvik::mds(MatrixXf{{0, 1}, {1, 0}}, 2); });
    EXPECT_EQ(embedded.cols(), 2);
    EXPECT_EQ(tarvik::watts_strogatz(3, 5, 1.0f).rows(), 3);  // k = n + 2
    const MatrixXf square = MatrixXf::Ones(3, 3);
    EXPECT_FALSE(std::isnan(tarvik::distances::spectral_k_euclidean(square, square, 3)));
}

}  // namespace
