#include "stats.h"

#include <cmath>
#include <limits>

namespace stats {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Every row minus its own mean over the columns.
Eigen::MatrixXf centredRows(const Eigen::MatrixXf& m)
{
    const Eigen::VectorXf rowMeans = m.rowwise().sum() / static_cast<float>(m.cols());
    return m.colwise() - rowMeans;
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
    const Eigen::MatrixXf centred = centredRows(m);
    // Population deviation of the centred values, their (rounding-sized) mean taken out again.
    const Eigen::ArrayXf centredMean = centred.rowwise().sum().array() / T;
    const Eigen::ArrayXf deviation =
        (centred.rowwise().squaredNorm().array() / T - centredMean.square()).sqrt();
    const Eigen::MatrixXf dots = centred * centred.transpose();

    Eigen::MatrixXf result(n, n);
    for (Eigen::Index j = 0; j < n; ++j)
        for (Eigen::Index i = 0; i < n; ++i)
            result(i, j) = dots(i, j) / (T * deviation(i) * deviation(j));
    return result;
}

Eigen::MatrixXf partial_corr(const Eigen::MatrixXf& m)
{
    const Eigen::MatrixXf C = corr(m);
    const Eigen::Index n = C.rows();
    if (n == 0)
        return C;
    const Eigen::MatrixXf P = C.partialPivLu().inverse();

    Eigen::MatrixXf result(n, n);
    for (Eigen::Index j = 0; j < n; ++j)
        for (Eigen::Index i = 0; i < n; ++i)
            result(i, j) = -P(i, j) / std::sqrt(P(i, i) * C(j, j));
    return result;
}

}  // namespace stats
