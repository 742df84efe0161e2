/*
 * Checks the two spectral distances of tarvik, which compare networks through their sorted
 * eigenvalues. Diagonal matrices give spectra that can be read off directly, so most expected
 * values can be worked out by hand; random networks are compared with their own enlarged copies or
 * with spectra solved in double precision. Much of the testing concerns when spectra of unequal
 * length are filled with zeros, and which inputs have no defined distance and must give NaN.
 */
#include <tarvik/distances.h>

#include "test_support.h"

#include <Eigen/Eigenvalues>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using Eigen::MatrixXf;
using tarvik_test::random_connectivity;

// A square matrix with the given values on its diagonal and zeros elsewhere, so its eigenvalues
// are exactly these values, whatever their order. The return type turns the diagonal expression
// into a matrix of its own before v goes out of scope.
MatrixXf diagonal(std::initializer_list<float> values)
{
    Eigen::VectorXf v(static_cast<Eigen::Index>(values.size()));
    Eigen::Index i = 0;
    for (const float x : values)
        v(i++) = x;
    return v.asDiagonal();
}

TEST(SpectralEuclidean, MatrixAgainstItselfIsZeroForEveryK)
{
    MatrixXf a = random_connectivity(6, 1);
    MatrixXf b = a;
    // With equal sizes there is nothing to fill, so no value of k, not even a negative one, may
    // change the result.
    for (const int k : {-2, -1, 0, 1, 5})
        EXPECT_NEAR(tarvik::distances::spectral_euclidean(a, b, k), 0.0f, 1e-6f) << "k=" << k;
}

TEST(SpectralEuclidean, ZeroFillsTheShorterSpectrumForPositiveKOrMinusOne)
{
    // [2, 1] against [3, 0]: the filled zero is the smaller eigenvalue.
    struct Case {
        int k;
        bool filled;
    };
    // Filled, the distance is sqrt((2 - 3)^2 + (1 - 0)^2) = sqrt(2). A k of 7 exceeds both sizes
    // and still gives this value, so k does not act as a length here. The values 0 and -2 leave
    // the lengths unequal, which gives NaN.
    const Case cases[] = {{1, true}, {-1, true}, {7, true}, {0, false}, {-2, false}};
    for (const Case& c : cases) {
        MatrixXf a = diagonal({1, 2});
        MatrixXf b = diagonal({3});
        const float d = tarvik::distances::spectral_euclidean(a, b, c.k);
        if (c.filled)
            EXPECT_NEAR(d, std::sqrt(2.0f), 1e-6f) << "k=" << c.k;
        else
            EXPECT_TRUE(std::isnan(d)) << "k=" << c.k;
    }
}

TEST(SpectralEuclidean, FilledZerosTakeTheirSortedPlace)
{
    // Spectrum of b: 3 and, from the block [[0, 1], [1, 0]], 1 and -1. The spectrum of a,
    // [2, 1], filled with one zero sorts to [2, 1, 0]: differences -1, 0 and 1.
    MatrixXf a = diagonal({1, 2});
    MatrixXf b{{0, 1, 0}, {1, 0, 0}, {0, 0, 3}};
    // Sorting after the fill is what counts: in ascending order, a zero merely appended would pair
    // [1, 2, 0] with [-1, 1, 3] and give sqrt(14). The swapped call checks that either side can be
    // the one filled.
    EXPECT_NEAR(tarvik::distances::spectral_euclidean(a, b, 1), std::sqrt(2.0f), 1e-6f);
    EXPECT_NEAR(tarvik::distances::spectral_euclidean(b, a, 1), std::sqrt(2.0f), 1e-6f);
}

// The network with unconnected regions inserted at the given places: each adds one zero
// eigenvalue and changes none of the others.
MatrixXf with_isolated_regions(const MatrixXf& m, std::initializer_list<Eigen::Index> places)
{
    // The places are indexes in the grown network, not in m, and have to be distinct and below n.
    // For three regions and place 0, n is 4 and kept becomes 1, 2, 3.
    std::vector<Eigen::Index> kept;  // where each region of m lands
    const Eigen::Index n = m.rows() + static_cast<Eigen::Index>(places.size());
    for (Eigen::Index i = 0; i < n; ++i)
        if (std::find(places.begin(), places.end(), i) == places.end())
            kept.push_back(i);
    MatrixXf grown = MatrixXf::Zero(n, n);
    // Indexing with kept on both sides spreads m over the surviving rows and columns; the inserted
    // ones keep their zeros.
    grown(kept, kept) = m;
    return grown;
}

TEST(SpectralEuclidean, IsolatedRegionsAddNoDistance)
{
    for (const Eigen::Index n : tarvik_test::property_sizes()) {
        MatrixXf a = random_connectivity(n, 40u + static_cast<unsigned>(n));
        // Rounding errors of eigenvalues grow with the size of the weights, so the tolerance
        // follows the norm but never drops below 1e-5.
        const float scale = std::max(1.0f, a.norm());
        // Inserts at the front, at the end, and at three places at once: for n = 4 the last list
        // is 0, 3, 5 in a network of 7 regions.
        for (const auto& places : {std::initializer_list<Eigen::Index>{0}, {n}, {0, n / 2 + 1, n + 1}}) {
            MatrixXf b = with_isolated_regions(a, places);
            EXPECT_NEAR(tarvik::distances::spectral_euclidean(a, b, 1), 0.0f, 1e-5f * scale) << "n=" << n;
            EXPECT_NEAR(tarvik::distances::spectral_euclidean(b, a, int(b.rows())), 0.0f, 1e-5f * scale) << "n=" << n;
        }
    }
}

// A spectrum with a non-finite weight in the part the solver reads, or with an eigenvalue beyond
// the float range, is undefined, whichever side it is on and whether or not spectra are filled.
TEST(SpectralEuclidean, UndefinedSpectraGiveNaN)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        MatrixXf matrix;
    };
    // The off-diagonal cases put the bad value below the diagonal, because the cell above it is
    // not read.
    const Case cases[] = {
        {"NaN below the diagonal", MatrixXf{{0, 1}, {kNaN, 0}}},
        {"NaN on the diagonal", MatrixXf{{kNaN, 1}, {1, 0}}},
        {"+inf below the diagonal", MatrixXf{{0, 1}, {kInf, 0}}},
        {"-inf below the diagonal", MatrixXf{{0, 1}, {-kInf, 0}}},
        {"+inf on the diagonal", MatrixXf{{0, 1}, {1, kInf}}},
        // Finite weights whose largest eigenvalue, 3 * FLT_MAX, overflows.
        {"weights at the float limit", MatrixXf::Constant(3, 3, std::numeric_limits<float>::max())},
    };
    for (const Case& c : cases) {
        MatrixXf undefined = c.matrix;
        MatrixXf same_size = MatrixXf::Identity(c.matrix.rows(), c.matrix.rows());
        MatrixXf larger = diagonal({1, 2, 3, 4});
        for (const int k : {0, 1}) {
            EXPECT_TRUE(std::isnan(tarvik::distances::spectral_euclidean(undefined, same_size, k))) << c.what << " k=" << k;
            EXPECT_TRUE(std::isnan(tarvik::distances::spectral_euclidean(same_size, undefined, k))) << c.what << " k=" << k;
        }
        // Only k = 1 is used against the larger matrix: with k = 0 the unequal sizes alone would
        // give NaN and prove nothing about the spectrum.
        EXPECT_TRUE(std::isnan(tarvik::distances::spectral_euclidean(undefined, larger, 1))) << c.what;
        EXPECT_TRUE(std::isnan(tarvik::distances::spectral_euclidean(larger, undefined, 1))) << c.what;
        // Even an undefined spectrum compared with itself must give NaN, not 0.
        EXPECT_TRUE(std::isnan(tarvik::distances::spectral_euclidean(undefined, undefined, 1))) << c.what;
        EXPECT_TRUE(std::isnan(tarvik::distances::spectral_k_euclidean(undefined, same_size, 1))) << c.what;
    }
}

TEST(SpectralEuclidean, EqualSizesCompareWithoutFilling)
{
    MatrixXf a = diagonal({1, 5});
    MatrixXf b = diagonal({2, 3});
    // Sorted, the spectra pair 5 with 3 and 1 with 2, which gives the 4 and the 1 under the root.
    EXPECT_NEAR(tarvik::distances::spectral_euclidean(a, b, 0), std::sqrt(4.0f + 1.0f), 1e-6f);
    MatrixXf empty_a, empty_b;
    EXPECT_EQ(tarvik::distances::spectral_euclidean(empty_a, empty_b, 0), 0.0f);
}

TEST(SpectralEuclidean, ReadsOnlyTheLowerTriangleAndChangesNothing)
{
    // Both matrices share the lower triangle 1, 2, 3. If the 100 above the diagonal were read, the
    // spectra would differ widely.
    MatrixXf lopsided{{1, 100}, {2, 3}};
    MatrixXf mirrored{{1, 2}, {2, 3}};
    const MatrixXf before = lopsided;
    EXPECT_NEAR(tarvik::distances::spectral_euclidean(lopsided, mirrored, 1), 0.0f, 1e-6f);
    EXPECT_EQ(lopsided, before);
}

// Spectra computed independently in double, sorted, and compared largest with largest.
TEST(SpectralEuclidean, IsTheDistanceOfSortedSpectraOnRandomGraphs)
{
    for (const Eigen::Index n : tarvik_test::property_sizes()) {
        MatrixXf a = random_connectivity(n, 50u + static_cast<unsigned>(n));
        MatrixXf b = random_connectivity(n, 60u + static_cast<unsigned>(n));
        Eigen::VectorXd ea = Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(a.cast<double>()).eigenvalues();
        Eigen::VectorXd eb = Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(b.cast<double>()).eigenvalues();
        // Pairing smallest with smallest gives the same pairs as largest with largest when the
        // lengths are equal, so Eigen's ascending order can be used as it is.
        const auto expected = static_cast<float>((ea - eb).norm());  // both ascending
        for (const int k : {0, 1})
            EXPECT_NEAR(tarvik::distances::spectral_euclidean(a, b, k), expected, 1e-5f + 1e-4f * expected)
                << "n=" << n << " k=" << k;
    }
}

TEST(SpectralKEuclidean, ComparesTheLargestLaplacianEigenvalues)
{
    // Laplacian spectra {0, 2} and {0, 4}.
    const MatrixXf a{{0, 1}, {1, 0}};
    const MatrixXf b = 2.0f * a;
    // The largest eigenvalues differ by 4 - 2 = 2 but the expected value is 1, so the result is
    // not the plain difference. Raising k to 2 only adds the pair of zeros and changes nothing,
    // and neither does swapping the arguments.
    EXPECT_NEAR(tarvik::distances::spectral_k_euclidean(a, b, 1), 1.0f, 1e-6f);
    EXPECT_NEAR(tarvik::distances::spectral_k_euclidean(a, b, 2), 1.0f, 1e-6f);
    EXPECT_NEAR(tarvik::distances::spectral_k_euclidean(b, a, 2), 1.0f, 1e-6f);
    EXPECT_NEAR(tarvik::distances::spectral_k_euclidean(a, a, 2), 0.0f, 1e-6f);
}

TEST(SpectralKEuclidean, UndefinedCasesAreNaN)
{
    const MatrixXf a{{0, 1}, {1, 0}};
    struct Case {
        const char* what;
        MatrixXf first;
        MatrixXf second;
        int k;
    };
    // The valid range of k is 1 to n, so 0, -1 and 3 for two regions all fail. Two zero matrices
    // give NaN rather than 0, although they are equal. The unequal pair uses k = 1, which would
    // suit either size.
    const Case cases[] = {
        {"k = 0", a, a, 0},
        {"all eigenvalues zero", MatrixXf::Zero(2, 2), MatrixXf::Zero(2, 2), 2},
        {"k above n", a, a, 3},
        {"negative k", a, a, -1},
        {"unequal sizes", a, MatrixXf::Zero(3, 3), 1},
        {"non-square", MatrixXf::Ones(2, 3), MatrixXf::Ones(2, 3), 1},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(std::isnan(tarvik::distances::spectral_k_euclidean(c.first, c.second, c.k))) << c.what;
}

}  // namespace
