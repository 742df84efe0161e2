#include <tarvik/cleanup.h>
#include <tarvik/paths.h>

#include "internal.h"
#include "matrix_print.h"

#include <boost/graph/connected_components.hpp>
#include <boost/graph/floyd_warshall_shortest.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <iostream>
#include <limits>
#include <vector>

namespace tarvik {

namespace {

// n x n path lengths in one block, indexed table[i][j] as Floyd-Warshall expects.
class PathTable {
public:
    explicit PathTable(std::size_t n) : n_(n), lengths_(n * n) {}
    float* operator[](std::size_t row) { return lengths_.data() + row * n_; }
    const float* operator[](std::size_t row) const { return lengths_.data() + row * n_; }

private:
    std::size_t n_;
    std::vector<float> lengths_;
};

// Length of the edge of `weight`: 1 / weight. A zero weight, of either sign, is an edge of
// infinite length, and so is a NaN weight: the search leaves it out, and the caller marks the
// pairs it could join as unknown.
float edge_length(float weight)
{
    if (weight == 0.0f || std::isnan(weight))
        return std::numeric_limits<float>::infinity();
    return 1.0f / weight;
}

// Edge (i, j), i <= j, for every entry of the upper triangle and the diagonal (self-loops).
detail::WeightedGraph upper_triangle_graph(const Eigen::MatrixXf& upper)
{
    const Eigen::Index n = upper.rows();
    detail::WeightedGraph graph = detail::graph_with_reserved_edges(n, n + 1);
    for (Eigen::Index i = 0; i < n; ++i)
        for (Eigen::Index j = i; j < n; ++j)
            boost::add_edge(static_cast<std::size_t>(i), static_cast<std::size_t>(j), edge_length(upper(i, j)), graph);
    return graph;
}

// Sets entry (i, j), i < j, of `result` to NaN for every pair that a walk through a NaN weight
// of `upper` can join: both nodes in the component of that weight, in the graph of the links
// (every weight other than 0, NaN included). A NaN weight may stand for any length, a negative
// one too, so the length of such a pair is unknown; pairs of other components keep theirs.
void mark_pairs_of_unknown_length(const Eigen::MatrixXf& upper, Eigen::MatrixXf& result)
{
    const auto n = static_cast<std::size_t>(upper.rows());
    boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS> links(n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i; j < n; ++j)
            if (upper(Eigen::Index(i), Eigen::Index(j)) != 0.0f)
                boost::add_edge(i, j, links);
    std::vector<std::size_t> component(n);
    boost::connected_components(links, component.data());

    std::vector<bool> unknown(n, false);
    for (std::size_t i = 0; i < n; ++i)
        if (upper.row(Eigen::Index(i)).hasNaN())
            unknown[component[i]] = true;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (unknown[component[i]] && component[i] == component[j])
                result(Eigen::Index(i), Eigen::Index(j)) = std::numeric_limits<float>::quiet_NaN();
}

}  // namespace

Eigen::MatrixXf shortest_paths(const Eigen::MatrixXf& matrix, bool invert)
{
    if (!detail::is_square(matrix))
        return {};
    // Only the upper triangle and the diagonal are read; the lower triangle stays 0, no link.
    const Eigen::MatrixXf upper = matrix.triangularView<Eigen::Upper>();
    // A negative weight, -inf included, is a negative cycle of the undirected graph.
    if ((upper.array() < 0.0f).any())
        return {};

    const Eigen::Index n = upper.rows();
    const detail::WeightedGraph graph = upper_triangle_graph(upper);
    PathTable table(static_cast<std::size_t>(n));
    constexpr float infinity = std::numeric_limits<float>::max();
    // No length is negative, so the search never finds a negative cycle.
    boost::floyd_warshall_all_pairs_shortest_paths(graph, table, boost::get(boost::edge_weight, graph),
                                                   std::less<float>(), boost::closed_plus<float>(infinity),
                                                   infinity, 0.0f);

    Eigen::MatrixXf result = Eigen::MatrixXf::Zero(n, n);
    for (Eigen::Index i = 0; i < n; ++i) {
        const float* lengths = table[static_cast<std::size_t>(i)];
        for (Eigen::Index j = i; j < n; ++j)
            result(i, j) = invert ? 1.0f / lengths[j] : lengths[j];
    }
    if (upper.hasNaN())
        mark_pairs_of_unknown_length(upper, result);
    result.diagonal().setOnes();

    detail::print_matrix(std::cout, result);
    std::cout << std::endl;
    return result;
}

float global_efficiency(const Eigen::MatrixXf& matrix)
{
    const auto n = static_cast<std::uint32_t>(matrix.rows());
    const std::uint32_t off_diagonal = n * n - n;
    return (matrix.sum() - static_cast<float>(n)) / static_cast<float>(off_diagonal);
}

Eigen::ArrayXf nodal_global_efficiency(const Eigen::MatrixXf& matrix)
{
    const Eigen::MatrixXf inverse_lengths = make_symmetric(shortest_paths(matrix, true), false);
    const auto others = static_cast<float>(static_cast<double>(matrix.rows()) - 1.0);
    return inverse_lengths.rowwise().sum().array() / others;
}

Eigen::ArrayXf local_efficiency(const Eigen::MatrixXf& matrix)
{
    if (!detail::is_square(matrix))
        return {};

    const Eigen::Index n = matrix.rows();
    Eigen::ArrayXf result = Eigen::ArrayXf::Zero(n);
    const Eigen::MatrixXi adjacency = adjacency_binary_matrix(matrix, false);
    std::vector<Eigen::Index> neighbours;
    neighbours.reserve(static_cast<std::size_t>(n));

    for (Eigen::Index i = 0; i < n; ++i) {
        // Node i is left out of its own neighbourhood, so no path between neighbours runs through it.
        neighbours.clear();
        for (Eigen::Index k = 0; k < n; ++k)
            if (k != i && (matrix(i, k) > 0.0f || matrix(k, i) > 0.0f))
                neighbours.push_back(k);
        const auto c = static_cast<Eigen::Index>(neighbours.size());

        const Eigen::MatrixXf neighbourhood = matrix(neighbours, neighbours);
        Eigen::VectorXf w(c);
        Eigen::VectorXi links(c);  // 1 for a one-way link with i, 2 for a link both ways
        for (Eigen::Index a = 0; a < c; ++a) {
            w(a) = detail::single_cube_root(matrix(i, neighbours[a])) +
                   detail::single_cube_root(matrix(neighbours[a], i));
            links(a) = adjacency(i, neighbours[a]) + adjacency(neighbours[a], i);
        }

        const Eigen::MatrixXf paths = shortest_paths(neighbourhood, true);
        if (paths.rows() != c) {
            // A negative weight inside the neighbourhood: no path matrix, so no defined value.
            result(i) = std::numeric_limits<float>::quiet_NaN();
            continue;
        }
        const Eigen::MatrixXf rooted =
            make_symmetric(paths.unaryExpr([](float x) { return detail::single_cube_root(x); }), false);

        // Each term is w(a) * w(b) * Q(a, b), summed in float row by row.
        float numerator = 0.0f;
        for (Eigen::Index a = 0; a < c; ++a)
            for (Eigen::Index b = 0; b < c; ++b)
                numerator += w(a) * w(b) * rooted(a, b);
        std::cout << "Numerator \t" << numerator << std::endl;

        // Sum over ordered pairs a != b of links(a) * links(b): 4 k (k - 1) for k neighbours
        // linked both ways, which cancels the factor 2 * 2 that the summed cube roots carry.
        const auto total = static_cast<std::int64_t>(links.sum());
        const auto pairs = total * total - static_cast<std::int64_t>(links.squaredNorm());
        const auto denominator = static_cast<float>(pairs);
        std::cout << "Denumerator \t" << denominator << std::endl;
        result(i) = pairs > 0 ? numerator / denominator : 0.0f;
    }
    return result;
}

}  // namespace tarvik
