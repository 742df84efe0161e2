#include "stats.h"

#include <algorithm>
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

// Columns of the series centred at a time: a block of at most about 64 KB of doubles, so that no
// centred copy of a long series is ever held (a fresh large allocation costs a page fault per
// 4 KB page on first touch, which took more time than the products themselves).
Eigen::Index columnsPerBlock(Eigen::Index rows)
{
    return std::max<Eigen::Index>(16, 8192 / std::max<Eigen::Index>(rows, 1));
}

// The lower triangle of the products of the rows, each row first centred by its own mean, all in
// double precision: float values and their products are exact there, and a double mean's
// rounding is far below a float row's own resolution, whatever its baseline.
Eigen::MatrixXd centredProducts(const Eigen::MatrixXf& m)
{
    const Eigen::VectorXd mean = m.cast<double>().rowwise().mean();
    Eigen::MatrixXd products = Eigen::MatrixXd::Zero(m.rows(), m.rows());
    const Eigen::Index step = columnsPerBlock(m.rows());
    for (Eigen::Index first = 0; first < m.cols(); first += step) {
        const Eigen::MatrixXd block =
            m.middleCols(first, std::min(step, m.cols() - first)).cast<double>().colwise() - mean;
        products.selfadjointView<Eigen::Lower>().rankUpdate(block);
    }
    return products;
}

// The rows that have a correlation: not constant, and with a positive, finite norm once centred
// (a non-finite value makes the norm NaN). A float constant centres to exact zeros in double (T
// copies of it sum exactly for any T below 2^29, and the mean rounds back to it); testing for
// equal values keeps constants out without relying on that.
std::vector<Eigen::Index> rowsWithDeviation(const Eigen::MatrixXf& m, const Eigen::VectorXd& norms)
{
    std::vector<Eigen::Index> rows;
    for (Eigen::Index i = 0; i < m.rows(); ++i) {
        const bool constant = m.row(i).maxCoeff() == m.row(i).minCoeff();
        if (!constant && std::isfinite(norms(i)) && norms(i) > 0.0)
            rows.push_back(i);
    }
    return rows;
}

// The rows of a correlation matrix whose correlation is defined: those with a finite diagonal.
std::vector<Eigen::Index> rowsWithDefinedCorrelation(const Eigen::MatrixXf& C)
{
    std::vector<Eigen::Index> defined;
    for (Eigen::Index i = 0; i < C.rows(); ++i)
        if (std::isfinite(C(i, i)))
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

MeasuredMatrix corr_with_status(const Eigen::MatrixXf& m)
{
    const Eigen::Index n = m.rows();
    MeasuredMatrix result{Eigen::MatrixXf::Constant(n, n, kNaN)};
    if (n == 0)
        return result;
    if (m.cols() < 2) {
        result.status = MeasureStatus::TooFewVolumes;
        return result;
    }

    const Eigen::MatrixXd products = centredProducts(m);
    const Eigen::VectorXd norms = products.diagonal().cwiseSqrt();
    const std::vector<Eigen::Index> defined = rowsWithDeviation(m, norms);
    if (static_cast<Eigen::Index>(defined.size()) < n)
        result.status = MeasureStatus::ConstantRegions;
    if (defined.empty())
        return result;

    // Only the lower triangle was computed; reading it as a self-adjoint matrix mirrors it, so
    // (i, j) and (j, i) are the same.
    const Eigen::VectorXd inverseNorms = norms(defined).cwiseInverse();
    Eigen::MatrixXd correlation = inverseNorms.asDiagonal()
                                  * Eigen::MatrixXd(products.selfadjointView<Eigen::Lower>())(defined, defined)
                                  * inverseNorms.asDiagonal();
    correlation = correlation.cwiseMax(-1.0).cwiseMin(1.0);
    correlation.diagonal().setOnes();
    result.values(defined, defined) = correlation.cast<float>();
    return result;
}

Eigen::MatrixXf corr(const Eigen::MatrixXf& m)
{
    return corr_with_status(m).values;
}

MeasuredMatrix partial_corr_with_status(const Eigen::MatrixXf& m)
{
    const MeasuredMatrix correlation = corr_with_status(m);
    const Eigen::MatrixXf& C = correlation.values;
    MeasuredMatrix result{Eigen::MatrixXf::Constant(C.rows(), C.cols(), kNaN), correlation.status};
    if (correlation.status == MeasureStatus::TooFewVolumes)
        return result;
    const std::vector<Eigen::Index> kept = rowsWithDefinedCorrelation(C);
    const auto k = static_cast<Eigen::Index>(kept.size());
    if (k == 0)
        return result;
    if (k >= m.cols()) {
        result.status = MeasureStatus::TooFewVolumes;
        return result;
    }

    const Eigen::MatrixXd correlations = C(kept, kept).cast<double>();
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(correlations);
    if (eigen.info() != Eigen::Success || !numericallyInvertible(eigen.eigenvalues())) {
        result.status = MeasureStatus::Singular;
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
