#include <tarvik/node_measures.h>

#include "internal.h"

#include <Eigen/Eigenvalues>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/depth_first_search.hpp>

#include <cmath>
#include <complex>
#include <iostream>
#include <limits>

namespace tarvik {

namespace {

// True when the non-zero entries, read as directed links (i -> j for matrix(i, j) != 0, a
// diagonal entry a loop), close no cycle. Such a matrix is a strictly triangular one with its
// nodes reordered, so every eigenvalue is 0; the solver, working in floating point, does not
// always find them so.
bool links_close_no_cycle(const Eigen::MatrixXf& matrix)
{
    // A link in both directions, or a loop, is a cycle already: every undirected graph with an
    // edge, as a connectivity matrix is, is settled here without a search.
    const auto linked = (matrix.array() != 0.0f);
    if ((linked && linked.transpose()).any())
        return false;

    using Digraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS>;
    const auto n = static_cast<std::size_t>(matrix.rows());
    Digraph links(n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            if (matrix(Eigen::Index(i), Eigen::Index(j)) != 0.0f)
                boost::add_edge(i, j, links);

    // A depth-first search meets a back edge exactly when there is a cycle; a loop is one.
    struct CycleFinder : boost::default_dfs_visitor {
        bool* found;
        void back_edge(Digraph::edge_descriptor, const Digraph&) const { *found = true; }
    };
    bool cycle = false;
    CycleFinder finder;
    finder.found = &cycle;
    boost::depth_first_search(links, boost::visitor(finder));
    return !cycle;
}

// Index of the leading eigenvalue: the largest real part; among equal real parts the largest
// modulus, so a complex pair a +- bi goes before a real a; then the first in the solver's order.
Eigen::Index leading_eigenvalue(const Eigen::VectorXcf& eigenvalues)
{
    Eigen::Index leading = 0;
    for (Eigen::Index i = 1; i < eigenvalues.size(); ++i) {
        const std::complex<float> candidate = eigenvalues(i);
        const std::complex<float> best = eigenvalues(leading);
        if (candidate.real() > best.real() ||
            (candidate.real() == best.real() && std::abs(candidate) > std::abs(best)))
            leading = i;
    }
    return leading;
}

}  // namespace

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
    // Links that close no cycle make every eigenvalue 0, whatever the solver would find.
    if (!matrix.allFinite() || links_close_no_cycle(matrix))
        return undefined;
    const Eigen::EigenSolver<Eigen::MatrixXf> solver(matrix, true);
    if (solver.info() != Eigen::Success)
        return undefined;

    std::cout << std::endl;
    std::cout << solver.eigenvalues() << std::endl;
    std::cout << std::endl;

    const Eigen::Index leading = leading_eigenvalue(solver.eigenvalues());
    // The solver's eigenvalues are those of a matrix within about n * epsilon * |matrix| of
    // this one, so an eigenvalue no larger than that cannot be told from 0.
    const float rounding = static_cast<float>(matrix.rows()) * std::numeric_limits<float>::epsilon() *
                           matrix.stableNorm();
    if (std::abs(solver.eigenvalues()(leading)) <= rounding)
        return undefined;
    // The moduli of a unit eigenvector do not depend on the complex factor the solver chose.
    const Eigen::ArrayXf centrality = solver.eigenvectors().col(leading).cwiseAbs().array();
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
