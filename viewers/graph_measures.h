// The graph measures the inspector offers, as plain functions over connectivity matrices: which
// library function each key runs, which keys ask before running on large graphs, and the result
// of a measure over all matrices of a connectivity object.
#pragma once

#include <QString>
#include <QVariant>

#include <Eigen/Dense>

#include <vector>

namespace graph_measures {

// The measures of the inspector's table, by key.
struct Measure {
    QString key;    // "clustering_coeff", "local_efficiency", "global_efficiency", "degree",
                    // "eigenvector_centrality", "strength" or "nodal_ge"
    QString title;  // the title of its chart, e.g. "Clustering Coefficient"
    bool perNode;   // one value per node; otherwise one value per matrix (global efficiency)
    bool expensive; // asks for confirmation on large graphs
};

// The measure with that key (compared exactly), or null.
const Measure* find(const QString& key);

// True when running `measure` on graphs of `nodes` nodes should be confirmed first: the
// expensive measures from 51 nodes on.
bool needsConfirmation(const Measure& measure, Eigen::Index nodes);

// The measure over every matrix, in matrix order, each time on a copy of the matrix with its
// diagonal set to 0: a region's correlation with itself is no connection, so the library sees no
// self-loops (degree counts neighbours, strength sums the weights to other nodes, clustering
// stays a proportion; path lengths and the leading eigenvector do not depend on the diagonal).
// A per-node measure gives a value table with one list of node values per matrix. Global
// efficiency gives a single float for exactly one matrix and otherwise a value table whose only
// list holds one value per matrix.
QVariant compute(const Measure& measure, const std::vector<Eigen::MatrixXf>& matrices);

// The efficiency matrix of a connectivity matrix: 1 / shortest-path length between i and j
// (edge length 1 / weight), 0 for unreachable pairs, 1 on the diagonal, symmetric. Empty for a
// matrix the library rejects (not square, negative weights).
Eigen::MatrixXf efficiencyMatrix(const Eigen::MatrixXf& connectivity);

// The average inverse shortest-path length over all ordered pairs of distinct nodes, which is
// the mean of the nodal global efficiencies. NaN for fewer than two nodes or a rejected matrix
// (the library's answers for those).
float globalEfficiency(const Eigen::MatrixXf& connectivity);

}  // namespace graph_measures
