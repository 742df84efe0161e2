// Group comparison of estimation results: the spectral Euclidean distance between the first
// connectivity matrices (or first spanning trees) of every pair of results, and the text that
// the main dialog's results pane receives. For a result estimated per protocol block the first
// matrix is that of its first block.
#pragma once

#include <QString>
#include <QStringList>

#include <Eigen/Dense>

#include <vector>

class ConnectivityObject;

namespace group {

// Why these results cannot be compared, or an empty text: a result without connectivity
// matrices has nothing to compare, and in the filtered mode neither has a result whose spanning
// trees were computed from no matrices.
QString comparisonRefusal(const std::vector<ConnectivityObject*>& objects, bool filtered);

// The comparison of two or more results that comparisonRefusal accepts, as the paragraphs to
// append to the results pane in order: a size-mismatch note when the first matrices differ in
// size (they are then compared with zero-filled spectra), which matrices are used, and either
// the distance matrix text (symmetric: entries (i, j) and (j, i) both hold the distance between
// results i and j; rows and columns named by the results' subject names, in the order given) or,
// in the filtered mode, the abort line for a result without trees.
// In the filtered mode each first spanning tree is compared with every edge in both of its
// cells; the results' own trees are not changed.
QStringList compareResults(const std::vector<ConnectivityObject*>& objects, bool filtered);

// The distance matrix as tab-separated text that pastes into a spreadsheet as a named table:
// a header line holding an empty corner cell and then names[c] for every column, and one line
// per row r holding names[r] and then every entry of that row as QString::number(value, 'g', 6).
// Every cell, the last of a line included, is followed by a tab, and every line by a line feed.
// Tabs and line breaks inside a name become spaces, so that a name stays one cell. `names`
// holds one name per row of the square matrix `distances`.
QString distanceMatrixText(const Eigen::MatrixXf& distances, const QStringList& names);

}  // namespace group
