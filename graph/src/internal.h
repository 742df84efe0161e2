#pragma once
// Helpers shared by the library's sources; not part of the interface.

#include <Eigen/Core>

#include <boost/graph/adjacency_list.hpp>

#include <cmath>
#include <cstdint>
#include <limits>

namespace tarvik::detail {

// Sizes are 32-bit signed integers throughout the library. A count beyond that range would
// compare equal to another on its low 32 bits alone (2^32 x 0 as "0 x 0"), and the square
// functions would index past the shorter side: such a matrix is not taken as square.
inline bool is_square(const Eigen::MatrixXf& matrix)
{
    return matrix.rows() == matrix.cols() && matrix.rows() <= std::numeric_limits<std::int32_t>::max();
}

inline float single_cube_root(float x)
{
    return std::pow(x, 0.33333334f);
}

// Undirected weighted graph used for paths and spanning trees: vertices and out-edges in
// vectors, the edge list in a list.
using WeightedGraph =
    boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                          boost::property<boost::edge_weight_t, float>, boost::no_property,
                          boost::listS>;

// A graph of n vertices whose out-edge vectors already hold room for `edges_per_vertex`
// entries, so that adding the edges does not reallocate them.
inline WeightedGraph graph_with_reserved_edges(Eigen::Index n, Eigen::Index edges_per_vertex)
{
    WeightedGraph graph(static_cast<std::size_t>(n));
    for (Eigen::Index v = 0; v < n; ++v)
        graph.out_edge_list(static_cast<std::size_t>(v)).reserve(static_cast<std::size_t>(edges_per_vertex));
    return graph;
}

}  // namespace tarvik::detail
