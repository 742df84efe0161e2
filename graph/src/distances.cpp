#include <tarvik/cleanup.h>
#include <tarvik/distances.h>

#include "internal.h"

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace tarvik::distances {

namespace {

constexpr float kNoDistance = std::numeric_limits<float>::quiet_NaN();

// Eigenvalues in ascending order, read from the lower triangle and the diagonal. When the solver
// fails (NaN weights keep it from converging) or an eigenvalue is not finite (an infinite weight,
// or weights near the float limit), every entry is NaN: such a spectrum has no defined distance.
Eigen::VectorXf spectrum(const Eigen::MatrixXf& matrix)
{
    if (matrix.size() == 0)
        return {};
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXf> solver(matrix, Eigen::EigenvaluesOnly);
    if (solver.info() != Eigen::Success || !solver.eigenvalues().allFinite())
        return Eigen::VectorXf::Constant(matrix.rows(), kNoDistance);
    return solver.eigenvalues();
}

void pad_with_zeros(Eigen::VectorXf& values, Eigen::Index length)
{
    const Eigen::Index old_length = values.size();
    values.conservativeResize(length);
    values.tail(length - old_length).setZero();
}

void sort_descending(Eigen::VectorXf& values)
{
    std::sort(values.begin(), values.end(), std::greater<float>());
}

}  // namespace

float spectral_euclidean(Eigen::MatrixXf& a, Eigen::MatrixXf& b, int k)
{
    const bool filling = k > 0 || k == -1;
    if (!detail::is_square(a) || !detail::is_square(b))
        return kNoDistance;
    if (!filling && !are_equal_size(a, b))
        return kNoDistance;

    Eigen::VectorXf ea = spectrum(a);
    Eigen::VectorXf eb = spectrum(b);
    if (filling) {
        // Each added zero stands for an unconnected region and takes its sorted place among
        // the eigenvalues, between the negative and the positive ones.
        const Eigen::Index length = std::max(ea.size(), eb.size());
        pad_with_zeros(ea, length);
        pad_with_zeros(eb, length);
    }
    if (ea.hasNaN() || eb.hasNaN())
        return kNoDistance;  // an undefined spectrum has no sorted place
    sort_descending(ea);
    sort_descending(eb);
    return std::sqrt((ea - eb).array().pow(2.0f).sum());
}

float spectral_k_euclidean(const Eigen::MatrixXf& a, const Eigen::MatrixXf& b, int k)
{
    if (!detail::is_square(a) || !are_equal_size(a, b))
        return kNoDistance;
    if (k < 0 || k > static_cast<int>(a.rows()))
        return kNoDistance;

    Eigen::VectorXf ea = spectrum(laplacian(a, true));
    Eigen::VectorXf eb = spectrum(laplacian(b, true));
    ea.reverseInPlace();
    eb.reverseInPlace();
    const auto ha = ea.head(k);
    const auto hb = eb.head(k);

    const float d = (ha - hb).squaredNorm();
    const float sa = ha.squaredNorm();
    const float sb = hb.squaredNorm();
    return std::sqrt(d / (sa < sb ? sa : sb));
}

}  // namespace tarvik::distances
