#include "stats.h"

#include <cmath>
#include <limits>
#include <vector>

namespace stats {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Every row minus its own mean over the columns.
Eigen::MatrixXf centredRows(const Eigen::MatrixXf& m)
{
    const Eigen::VectorXf rowMeans = m.rowwise().sum() / static_cast<float>(m.cols());
    return m.colwise() - rowMeans;
}

// Every row multiplied by the power of two that brings its largest magnitude into [1, 2). A
// correlation does not depend on a row's scale, and scaling by a power of two is exact, so rows
// of ordinary amplitude correlate bit for bit as before, while the squares and products of very
// small or very large ones no longer underflow or overflow single precision.
Eigen::MatrixXf rowsAtUnitScale(const Eigen::MatrixXf& m)
{
    Eigen::MatrixXf scaled = m;
    for (Eigen::Index i = 0; i < m.rows(); ++i) {
        const float largest = m.row(i).cwiseAbs().maxCoeff();
        if (!std::isfinite(largest) || largest == 0.0f)
            continue;
        const int exponent = -std::ilogb(largest);
        scaled.row(i) = m.row(i).unaryExpr([exponent](float x) { return std::ldexp(x, exponent); });
    }
    return scaled;
}

// The rows of a correlation matrix whose correlation is defined: a finite diagonal entry, and
// finite entries against every other row with a finite diagonal entry.
std::vector<Eigen::Index> rowsWithDefinedCorrelation(const Eigen::MatrixXf& C)
{
    std::vector<Eigen::Index> finiteDiagonal;
    for (Eigen::Index i = 0; i < C.rows(); ++i)
        if (std::isfinite(C(i, i)))
            finiteDiagonal.push_back(i);
    std::vector<Eigen::Index> defined;
    for (Eigen::Index i : finiteDiagonal)
        if (C(i, finiteDiagonal).allFinite())
            defined.push_back(i);
    return defined;
}

// Whether a symmetric matrix given in single precision, with these eigenvalues in ascending
// order, can be told apart from a singular one: lambda_min / lambda_max above k * FLT_EPSILON.
bool numericallyInvertible(const Eigen::VectorXd& ascendingEigenvalues)
{
    const auto k = static_cast<double>(ascendingEigenvalues.size());
    const double largest = ascendingEigenvalues(ascendingEigenvalues.size() - 1);
    const double tolerance = k * std::numeric_limits<float>::epsilon() * largest;
    return largest > 0.0 && ascendingEigenvalues(0) > tolerance;
}

}  // namespace

Eigen::MatrixXf from_raw(float** data, unsigned int rows, unsigned int cols)
{
    Eigen::MatrixXf m = Eigen::MatrixXf::Zero(rows, cols);
    if (data == nullptr)
        return m;
    for (unsigned int r = 0; r < rows; ++r) {
        if (data[r] != nullptr)
            m.row(r) = Eigen::Map<const Eigen::RowVectorXf>(data[r], cols);
    }
    return m;
}

Eigen::VectorXf mean(const Eigen::MatrixXf& m)
{
    return m.colwise().sum().transpose() / static_cast<float>(m.rows());
}

Eigen::VectorXf stddev(const Eigen::MatrixXf& m)
{
    if (m.rows() == 0)
        return Eigen::VectorXf::Constant(m.cols(), kNaN);
    const Eigen::RowVectorXf means = mean(m).transpose();
    const Eigen::MatrixXf centred = m.rowwise() - means;
    const float divisor = static_cast<float>(m.rows() - 1);
    return (centred.colwise().squaredNorm() / divisor).cwiseSqrt().transpose();
}

Eigen::MatrixXf cov(const Eigen::MatrixXf& m)
{
    if (m.cols() == 0)
        return Eigen::MatrixXf::Constant(m.rows(), m.rows(), kNaN);
    const Eigen::MatrixXf centred = centredRows(m);
    return (centred * centred.transpose()) / static_cast<float>(m.cols() - 1);
}

Eigen::MatrixXf corr(const Eigen::MatrixXf& m)
{
    const Eigen::Index n = m.rows();
    // No observations: no correlation is defined, and the estimation's clean-up turns NaN to 0.
    if (m.cols() == 0)
        return Eigen::MatrixXf::Constant(n, n, kNaN);

    const float T = static_cast<float>(m.cols());
    const Eigen::MatrixXf centred = centredRows(rowsAtUnitScale(m));
    // Population deviation of the centred values, their (rounding-sized) mean taken out again.
    const Eigen::ArrayXf centredMean = centred.rowwise().sum().array() / T;
    const Eigen::ArrayXf deviation =
        (centred.rowwise().squaredNorm().array() / T - centredMean.square()).sqrt();
    const Eigen::MatrixXf dots = centred * centred.transpose();

    Eigen::MatrixXf result(n, n);
    for (Eigen::Index j = 0; j < n; ++j)
        for (Eigen::Index i = 0; i < n; ++i)
            result(i, j) = dots(i, j) / (T * deviation(i) * deviation(j));

    // A row whose deviation is zero has no correlation. Testing the computed deviation alone is
    // not enough: a constant whose float mean is inexact (0.1, 3.3, 1000.1) leaves every centred
    // value at the same rounding offset: the deviation formula cancels it to 0, so that the
    // offsets' products give inf, or to NaN, and a tiny positive rest would correlate as noise.
    const Eigen::ArrayXf spread = m.rowwise().maxCoeff() - m.rowwise().minCoeff();
    for (Eigen::Index i = 0; i < n; ++i) {
        if (spread(i) == 0.0f || !(deviation(i) > 0.0f)) {
            result.row(i).setConstant(kNaN);
            result.col(i).setConstant(kNaN);
        }
    }
    return result;
}

PartialCorrelation partial_corr_with_status(const Eigen::MatrixXf& m)
{
    const Eigen::MatrixXf C = corr(m);
    PartialCorrelation result{Eigen::MatrixXf::Constant(C.rows(), C.cols(), kNaN)};
    const std::vector<Eigen::Index> kept = rowsWithDefinedCorrelation(C);
    const auto k = static_cast<Eigen::Index>(kept.size());
    if (k == 0)
        return result;
    if (k >= m.cols()) {
        result.status = PartialCorrelationStatus::TooFewVolumes;
        return result;
    }

    const Eigen::MatrixXd correlation = C(kept, kept).cast<double>();
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(
        0.5 * (correlation + correlation.transpose()));
    if (eigen.info() != Eigen::Success || !numericallyInvertible(eigen.eigenvalues())) {
        result.status = PartialCorrelationStatus::Singular;
        return result;
    }

    const Eigen::MatrixXd& vectors = eigen.eigenvectors();
    const Eigen::MatrixXd inverse =
        vectors * eigen.eigenvalues().cwiseInverse().asDiagonal() * vectors.transpose();
    const Eigen::VectorXd scale = inverse.diagonal().cwiseSqrt().cwiseInverse();
    Eigen::MatrixXf partial = (-(scale.asDiagonal() * inverse * scale.asDiagonal()))
                                  .cast<float>()
                                  .cwiseMax(-1.0f)
                                  .cwiseMin(1.0f);
    // Mirror the upper triangle so that (i, j) and (j, i) are the same float.
    partial.triangularView<Eigen::StrictlyLower>() = partial.transpose().eval();
    partial.diagonal().setOnes();
    result.values(kept, kept) = partial;
    return result;
}

Eigen::MatrixXf partial_corr(const Eigen::MatrixXf& m)
{
    return partial_corr_with_status(m).values;
}

}  // namespace stats
