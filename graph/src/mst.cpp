/*
 * Extracts a minimum spanning tree from the complete graph of a matrix's cells, and lists a
 * matrix's non-zero cells. minimum_spanning_tree() may first turn rows into distances and then
 * take reciprocals, runs Kruskal on that working matrix, and returns the tree's weights with a 0/1
 * mask of its edges. links() and weights() scan in the same order, so row k of one describes entry
 * k of the other.
 */
#include <tarvik/cleanup.h>
#include <tarvik/embedding.h>
#include <tarvik/mst.h>

#include "internal.h"

#include <boost/graph/kruskal_min_spanning_tree.hpp>

#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

namespace tarvik::mst {

namespace {

// NaN has no place in Kruskal's ordering; it ranks as the longest possible edge instead.
float comparable_weight(float weight)
{
    // The edge stays in the graph, so a tree with n - 1 edges still exists when a node has nothing
    // but NaN weights.
    return std::isnan(weight) ? std::numeric_limits<float>::infinity() : weight;
}

// Every cell (i, j), both directions and the self-loops, row by row.
detail::WeightedGraph complete_graph(const Eigen::MatrixXf& weights)
{
    // Each vertex takes n - 1 entries from its row, n - 1 from its column and 2 from its loop: 6
    // for n = 3, within the 7 reserved.
    const Eigen::Index n = weights.rows();
    // An undirected self-loop is stored twice in its vertex's out-edge list.
    detail::WeightedGraph graph = detail::graph_with_reserved_edges(n, 2 * n + 1);
    // Cells (i, j) and (j, i) become parallel edges, of which Kruskal takes at most one, the
    // shorter. Loops are never taken, as they join a vertex to itself.
    for (Eigen::Index i = 0; i < n; ++i)
        for (Eigen::Index j = 0; j < n; ++j)
            boost::add_edge(static_cast<std::size_t>(i), static_cast<std::size_t>(j),
                            comparable_weight(weights(i, j)), graph);
    return graph;
}

}  // namespace

mst_result minimum_spanning_tree(const Eigen::MatrixXf& matrix, bool use_distance, bool invert)
{
    if (!detail::is_square(matrix))
        return {};

    const Eigen::Index n = matrix.rows();
    const Eigen::MatrixXf original = use_distance ? distance_matrix(matrix) : matrix;
    // Reciprocals make strong weights short: 4 becomes 0.25, while 0.0 becomes inf and ranks last.
    const Eigen::MatrixXf working = (n > 0 && invert) ? Eigen::MatrixXf(original.cwiseInverse()) : original;

    const detail::WeightedGraph graph = complete_graph(working);
    using Edge = boost::graph_traits<detail::WeightedGraph>::edge_descriptor;
    std::vector<Edge> tree;
    // For n = 0, n - 1 would convert to a huge size.
    tree.reserve(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
    boost::kruskal_minimum_spanning_tree(graph, std::back_inserter(tree));

    // Only with both flags is the inverted distance written; otherwise the value before inversion.
    const Eigen::MatrixXf& written = (use_distance && invert) ? working : original;
    mst_result result{Eigen::MatrixXf::Zero(n, n), Eigen::MatrixXi::Zero(n, n)};
    for (const Edge& edge : tree) {
        const auto u = static_cast<Eigen::Index>(boost::source(edge, graph));
        const auto v = static_cast<Eigen::Index>(boost::target(edge, graph));
        result.second(u, v) = 1;
        // With invert alone, a weight of 4 is ranked as 0.25 but written as 4.
        result.first(u, v) = written(u, v);
    }
    // A tree edge with a NaN or infinite weight becomes 0 here; only the mask still shows it.
    treatment(result.first);
    return result;
}

Eigen::MatrixXi links(const Eigen::MatrixXf& matrix)
{
    // This test must match the one in the loop, or k would not end at the row count. NaN counts as
    // non-zero.
    const auto count = static_cast<Eigen::Index>((matrix.array() != 0.0f).count());
    Eigen::MatrixXi result(count, 2);
    Eigen::Index k = 0;
    for (Eigen::Index r = 0; r < matrix.rows(); ++r)
        for (Eigen::Index c = 0; c < matrix.cols(); ++c)
            if (matrix(r, c) != 0.0f) {
                result(k, 0) = static_cast<int>(r);
                result(k, 1) = static_cast<int>(c);
                ++k;
            }
    return result;
}

Eigen::VectorXf weights(const Eigen::MatrixXf& matrix)
{
    // For [[0, 5], [7, 0]] the result is [5, 7], matching the rows (0, 1) and (1, 0) of links().
    const auto count = static_cast<Eigen::Index>((matrix.array() != 0.0f).count());
    Eigen::VectorXf result(count);
    Eigen::Index k = 0;
    for (Eigen::Index r = 0; r < matrix.rows(); ++r)
        for (Eigen::Index c = 0; c < matrix.cols(); ++c)
            if (matrix(r, c) != 0.0f)
                result(k++) = matrix(r, c);
    return result;
}

}  // namespace tarvik::mst
