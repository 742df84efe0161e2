/*
 * Turns a chosen file name and a list of labels into distinct file names, and prepares the
 * matrices to go under them. The part builders give one label per matrix, by position, and
 * fileNames cleans each label before joining it to the base name.
 */
#include "data_export.h"

#include <QSet>

#include <algorithm>

namespace data_export {

namespace {
const QString kSuffix = QStringLiteral(".csv");
}

QString baseName(const QString& chosen)
{
    QString base = chosen;
    // The match is case-sensitive, so "a.CSV" keeps its ending.
    while (base.endsWith(kSuffix))
        base.chop(kSuffix.size());
    return base;
}

QString safeNamePart(const QString& name, int maxBytes)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        const bool refused = c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control;
        safe.append(refused ? QLatin1Char('_') : c);
    }
    // The limit counts UTF-8 bytes, but chopping removes UTF-16 units. Cutting a four-byte
    // character takes its low surrogate first; the second condition then removes the high one left
    // at the end.
    while (safe.toUtf8().size() > maxBytes || (!safe.isEmpty() && QChar(safe.back()).isHighSurrogate()))
        safe.chop(1);
    return safe;
}

QStringList fileNames(const QString& base, const QStringList& parts)
{
    QStringList names;
    QSet<QString> taken;
    for (const QString& part : parts) {
        const QString stem = base + QLatin1Char('_') + safeNamePart(part);
        QString name = stem + kSuffix;
        // Three parts "A" give "_A", "_A_2" and "_A_3". Testing against all names taken so far
        // also covers a part that is itself called "A_2".
        for (int copy = 2; taken.contains(name); ++copy)
            name = stem + QLatin1Char('_') + QString::number(copy) + kSuffix;
        taken.insert(name);
        names << name;
    }
    return names;
}

QStringList timeSeriesParts(const QStringList& voiNames, int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << (i < voiNames.size() ? voiNames.at(i) : QString::number(i + 1));
    return parts;
}

QStringList blockParts(const QStringList& blockNames, int count)
{
    QStringList parts;
    for (int k = 0; k < count; ++k)
        parts << (k < blockNames.size() ? QStringLiteral("%1_%2").arg(k).arg(blockNames.at(k)) : QString::number(k));
    return parts;
}

std::vector<Eigen::MatrixXf> voxelTimeSeries(std::vector<Eigen::MatrixXf> timeSeries, const QVector<int>& emptyVois)
{
    for (int voi : emptyVois) {
        // Numbers outside the list are ignored.
        if (voi >= 0 && std::size_t(voi) < timeSeries.size()) {
            Eigen::MatrixXf& matrix = timeSeries[std::size_t(voi)];
            matrix.resize(0, matrix.cols());
        }
    }
    return timeSeries;
}

bool nothingToWrite(const std::vector<Eigen::MatrixXf>& matrices)
{
    // An empty list gives true as well, as all_of does for no elements.
    return std::all_of(matrices.cbegin(), matrices.cend(), [](const Eigen::MatrixXf& m) { return m.size() == 0; });
}

}  // namespace data_export
