#include "group_comparison.h"

#include <algorithm>

#include <tarvik/tarvik.h>

#include "connectivity_object.h"

namespace group {

namespace {

// Whether the first matrices differ in size, and the zero-filling argument of the distance:
// the largest row count among the results after the first, and at least 1 when the sizes differ,
// so that results holding 0 x 0 matrices after the first are zero-filled as the pane announces.
struct SizeCheck {
    bool sizesDiffer = false;
    int fill = 0;
};

SizeCheck checkSizes(const std::vector<Eigen::MatrixXf>& firstMatrices)
{
    SizeCheck check;
    const Eigen::MatrixXf& reference = firstMatrices.front();
    for (std::size_t j = 1; j < firstMatrices.size(); ++j) {
        const Eigen::MatrixXf& m = firstMatrices[j];
        if (m.rows() != reference.rows() || m.cols() != reference.cols())
            check.sizesDiffer = true;
        check.fill = std::max(check.fill, static_cast<int>(m.rows()));
    }
    if (check.sizesDiffer)
        check.fill = std::max(check.fill, 1);
    return check;
}

// A spanning tree holds each edge in one of its two cells, while the spectral distance reads
// only the lower triangle: every edge goes into both cells, with the weight of the cell that
// holds it (the larger in magnitude, which also keeps negative weights).
Eigen::MatrixXf withEdgesInBothCells(const Eigen::MatrixXf& tree)
{
    const Eigen::MatrixXf mirrored = tree.transpose();
    return (tree.array().abs() >= mirrored.array().abs()).select(tree, mirrored);
}

// The pairwise spectral distances, a symmetric matrix: each pair is computed once, above the
// diagonal, and mirrored below it.
Eigen::MatrixXf distances(const std::vector<Eigen::MatrixXf>& matrices, int fill)
{
    const Eigen::Index n = static_cast<Eigen::Index>(matrices.size());
    Eigen::MatrixXf d = Eigen::MatrixXf::Zero(n, n);
    for (Eigen::Index i = 0; i < n; ++i) {
        for (Eigen::Index j = i; j < n; ++j) {
            Eigen::MatrixXf a = matrices[static_cast<std::size_t>(i)];
            Eigen::MatrixXf b = matrices[static_cast<std::size_t>(j)];
            d(i, j) = d(j, i) = tarvik::distances::spectral_euclidean(a, b, fill);
        }
    }
    return d;
}

// A name as one cell of the tab-separated matrix text.
QString nameCell(QString name)
{
    for (QChar& ch : name) {
        if (ch == QLatin1Char('\t') || ch == QLatin1Char('\n') || ch == QLatin1Char('\r')
            || ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator)
            ch = QLatin1Char(' ');
    }
    return name;
}

}  // namespace

QString comparisonRefusal(const std::vector<ConnectivityObject*>& objects, bool filtered)
{
    for (ConnectivityObject* object : objects) {
        if (object->connectivityMatrix().empty())
            return QStringLiteral("%1 holds no connectivity matrix to compare.")
                .arg(object->subjectName());
        if (filtered && object->hasMST() && object->mst().empty())
            return QStringLiteral("%1 holds no spanning tree to compare.")
                .arg(object->subjectName());
    }
    return {};
}

QStringList compareResults(const std::vector<ConnectivityObject*>& objects, bool filtered)
{
    QStringList lines;
    std::vector<Eigen::MatrixXf> firstMatrices;
    QStringList names;
    for (ConnectivityObject* object : objects) {
        firstMatrices.push_back(object->connectivityMatrix().front());
        names << object->subjectName();
    }

    const SizeCheck sizes = checkSizes(firstMatrices);
    if (sizes.sizesDiffer)
        lines << QStringLiteral("Group matrix sizes do not match. They will be padded with zeros.");

    std::vector<Eigen::MatrixXf> compared;
    if (filtered) {
        lines << QStringLiteral("Will use the MST-filtered connectivity matrices.");
        for (ConnectivityObject* object : objects) {
            if (!object->hasMST()) {
                lines << QStringLiteral("Subject is missing MST configuraiton. Aborting comparison.");
                return lines;
            }
            compared.push_back(withEdgesInBothCells(object->mst().front()));
        }
    } else {
        lines << QStringLiteral("Will full the full-weighted connectivity matrices.");
        compared = firstMatrices;
    }

    lines << QStringLiteral("Computing distance score...");
    lines << distanceMatrixText(distances(compared, sizes.fill), names);
    return lines;
}

QString distanceMatrixText(const Eigen::MatrixXf& distances, const QStringList& names)
{
    const QLatin1Char tab('\t');
    QString text(tab);
    for (Eigen::Index c = 0; c < distances.cols(); ++c)
        text += nameCell(names.value(static_cast<int>(c))) + tab;
    text += QLatin1Char('\n');
    for (Eigen::Index r = 0; r < distances.rows(); ++r) {
        text += nameCell(names.value(static_cast<int>(r))) + tab;
        for (Eigen::Index c = 0; c < distances.cols(); ++c)
            text += QString::number(static_cast<double>(distances(r, c)), 'g', 6) + tab;
        text += QLatin1Char('\n');
    }
    return text;
}

}  // namespace group
