#include <tarvik/node_measures.h>

#include "internal.h"

#include <Eigen/Eigenvalues>

#include <cmath>
#include <iostream>
#include <limits>

namespace tarvik {

Eigen::ArrayXf degree(const Eigen::MatrixXf& matrix)
{
    return (matrix.array() != 0.0f).rowwise().count().cast<float>();
}

Eigen::ArrayXf strength(const Eigen::MatrixXf& matrix)
{
    return matrix.colwise().sum().transpose().array();
}

Eigen::ArrayXf degree_weighted_undirected(const Eigen::MatrixXf& matrix)
{
    return matrix.rowwise().sum().array();
}

Eigen::ArrayXf clustering_coeff(const Eigen::MatrixXf& matrix)
{
    if (!detail::is_square(matrix))
        return {};
    const Eigen::ArrayXf k = degree(matrix);
    const Eigen::MatrixXf roots =
        matrix.unaryExpr([](float x) { return static_cast<float>(std::pow(static_cast<double>(x), 0.3333333333333333)); });
    const Eigen::MatrixXf squared = roots * roots;
    // Only the diagonal of roots^3 is needed: (roots^2 * roots)(i, i) = sum_j squared(i, j) roots(j, i).
    const Eigen::ArrayXf closed_walks = squared.cwiseProduct(roots.transpose()).rowwise().sum().array();
    return closed_walks / ((k - 1.0f) * k);
}

Eigen::ArrayXf eigenvector_centrality(const Eigen::MatrixXf& matrix)
{
    if (!detail::is_square(matrix) || matrix.rows() == 0)
        return {};

    const Eigen::ArrayXf undefined =
        Eigen::ArrayXf::Constant(matrix.rows(), std::numeric_limits<float>::quiet_NaN());
    // The solver neither converges nor reports sensible values on non-finite weights, and
    // after a failure its eigenvalues are left uninitialised: they are never read then.
    if (!matrix.allFinite())
        return undefined;
    const Eigen::EigenSolver<Eigen::MatrixXf> solver(matrix, true);
    if (solver.info() != Eigen::Success)
        return undefined;

    std::cout << std::endl;
    std::cout << solver.eigenvalues() << std::endl;
    std::cout << std::endl;

    // The solver does not sort its eigenvalues: pick the leading one, first among equals.
    const Eigen::VectorXcf& eigenvalues = solver.eigenvalues();
    Eigen::Index leading = 0;
    for (Eigen::Index i = 1; i < eigenvalues.size(); ++i)
        if (eigenvalues(i).real() > eigenvalues(leading).real())
            leading = i;
    const Eigen::ArrayXf centrality = solver.eigenvectors().col(leading).real().cwiseAbs().array();
    return centrality.allFinite() ? centrality : undefined;
}

Eigen::MatrixXf triangles(const Eigen::MatrixXf& /*matrix*/)
{
    return {};
}

Eigen::ArrayXf closeness_centrality(const Eigen::MatrixXf& /*matrix*/)
{
    return {};
}

Eigen::ArrayXf within_module_degree_z_score(const Eigen::MatrixXf& /*matrix*/)
{
    return {};
}

}  // namespace tarvik
