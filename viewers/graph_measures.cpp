/*
 * Turns connectivity matrices into measure results: find looks a key up in a constant table, and
 * compute runs the matching library function on each matrix and packs the answers into one
 * variant. Per-node measures go through nodeValues; global efficiency goes through
 * globalEfficiency, which builds the symmetric efficiency matrix first. No results are kept
 * between calls.
 */
#include "graph_measures.h"

#include <tarvik/tarvik.h>

#include <array>

#include "graph_features_model.h"

namespace graph_measures {

namespace {

constexpr Eigen::Index kLargestUnconfirmedGraph = 50;

// The two flags are perNode and expensive, in that order. A new per-node key also needs its own
// branch in nodeValues, which otherwise runs nodal global efficiency for it.
const std::array<Measure, 7> kMeasures{{
    {QStringLiteral("clustering_coeff"), QStringLiteral("Clustering Coefficient"), true, false},
    {QStringLiteral("local_efficiency"), QStringLiteral("Local Efficiency"), true, true},
    {QStringLiteral("global_efficiency"), QStringLiteral("Global Efficiency"), false, false},
    {QStringLiteral("degree"), QStringLiteral("Degree"), true, false},
    {QStringLiteral("eigenvector_centrality"), QStringLiteral("Eigenvector Centrality"), true, true},
    {QStringLiteral("strength"), QStringLiteral("Strength"), true, false},
    {QStringLiteral("nodal_ge"), QStringLiteral("Nodal Global Efficiency"), true, true},
}};

Eigen::ArrayXf nodeValues(const QString& key, const Eigen::MatrixXf& matrix)
{
    if (key == QLatin1String("clustering_coeff"))
        return tarvik::clustering_coeff(matrix);
    if (key == QLatin1String("local_efficiency"))
        return tarvik::local_efficiency(matrix);
    if (key == QLatin1String("degree"))
        return tarvik::degree(matrix);
    if (key == QLatin1String("eigenvector_centrality"))
        return tarvik::eigenvector_centrality(matrix);
    if (key == QLatin1String("strength"))
        return tarvik::strength(matrix);
    return tarvik::nodal_global_efficiency(matrix);
}

// An estimated matrix keeps each region's correlation with itself on its diagonal; the library
// would take those for self-loops (an extra neighbour, extra weight, closed walks).
Eigen::MatrixXf withoutSelfConnections(Eigen::MatrixXf matrix)
{
    matrix.diagonal().setZero();
    return matrix;
}

std::vector<float> toList(const Eigen::ArrayXf& values)
{
    return std::vector<float>(values.data(), values.data() + values.size());
}

}  // namespace

// The pointer refers to an entry of the constant table, so it stays valid while the program runs
// and the caller must not delete it.
const Measure* find(const QString& key)
{
    for (const Measure& measure : kMeasures)
        if (measure.key == key)
            return &measure;
    return nullptr;
}

bool needsConfirmation(const Measure& measure, Eigen::Index nodes)
{
    return measure.expensive && nodes > kLargestUnconfirmedGraph;
}

QVariant compute(const Measure& measure, const std::vector<Eigen::MatrixXf>& matrices)
{
    MeasureValueTable table;
    if (measure.perNode) {
        for (const Eigen::MatrixXf& matrix : matrices)
            table.push_back(toList(nodeValues(measure.key, withoutSelfConnections(matrix))));
        return QVariant::fromValue(table);
    }

    std::vector<float> values;
    for (const Eigen::MatrixXf& matrix : matrices)
        values.push_back(globalEfficiency(withoutSelfConnections(matrix)));
    if (values.size() == 1)
        return QVariant(values.front());
    // Three matrices give one list of three values. No matrices give a table with one empty list,
    // whereas a per-node measure then gives an empty table.
    table.push_back(values);
    return QVariant::fromValue(table);
}

Eigen::MatrixXf efficiencyMatrix(const Eigen::MatrixXf& connectivity)
{
    // The library fills the upper triangle with inverse path lengths, the diagonal with 1 and
    // the lower triangle with 0; paths are symmetric, so mirror the upper triangle.
    Eigen::MatrixXf efficiency = tarvik::shortest_paths(connectivity, true);
    // eval() copies the transpose first, since source and target share the same storage. With 0.5
    // at row 0, column 1, the entry at row 1, column 0 becomes 0.5 too; the diagonal is left
    // alone.
    efficiency.triangularView<Eigen::StrictlyLower>() = efficiency.transpose().eval();
    return efficiency;
}

float globalEfficiency(const Eigen::MatrixXf& connectivity)
{
    return tarvik::global_efficiency(efficiencyMatrix(connectivity));
}

}  // namespace graph_measures
