/*
 * Keeps one subject's settings, names, protocol and time series, and hands the work that needs the
 * host to the plug-in object. Loading, reading the linked protocol and counting VOIs go through
 * the plugin pointer, which has to be set first; without it they report false or 0. Selected seed
 * VOIs narrow the VOI count and names unless all are asked for. The time series are read back
 * through ts and avg_vois, which accept indexes out of range.
 */
#include "subject.h"

#include <QDebug>

#include <algorithm>

#include "plexum_plugin.h"
#include "registry.h"

void Subject::Protocol::addCondition(Condition condition)
{
    // The maps are filled before the move below empties the condition. If condition 1 starts at 1
    // and 21 and condition 2, added later, also starts at 21, onset 21 belongs to 2 and onset 1
    // still to 1.
    for (const auto& interval : condition.intervals) {
        onsetToCondition[interval.first] = condition.index;
        onsetToName[interval.first] = condition.name;
        onsetToType[interval.first] = condition.type;
    }
    conditions[condition.index] = std::move(condition);
}

void Subject::Protocol::printConditionsTimeseries() const
{
    if (!Registry::instance().plugin_verbose_logging())
        return;
    // The map is sorted, so the lines come out by ascending onset. Without noquote, QDebug would
    // add quotes and print the tab as an escape.
    for (const auto& [onset, index] : onsetToCondition)
        qDebug().noquote() << QStringLiteral("%1\t%2").arg(onset).arg(index);
}

std::map<int, int> Subject::Protocol::orderedConditions() const
{
    return onsetToCondition;
}

Subject::Subject() = default;

Subject* Subject::AllSubjects()
{
    // Lives until the process ends, so that pointers to it never dangle.
    static Subject* const all = new Subject();
    return all;
}

QString Subject::name() const { return m_name; }
void Subject::setName(const QString& name) { m_name = name; }
QString Subject::vtc() const { return m_vtc; }
void Subject::setVTC(const QString& path) { m_vtc = path; }
QString Subject::voi() const { return m_voi; }
void Subject::setVOI(const QString& path) { m_voi = path; }
QString Subject::prt() const { return m_prt; }

// The flag is set whatever the name is, even an empty one.
void Subject::setPRT(const QString& name)
{
    m_prt = name;
    m_hasProtoFile = true;
}

int Subject::vmrDocumentID() const { return m_vmrDocumentID; }
void Subject::setVMRDocumentID(int id) { m_vmrDocumentID = id; }

ConnectivityConfiguration Subject::connectivityConfiguration() const { return m_configuration; }
void Subject::setConnectivityConfiguration(const ConnectivityConfiguration& configuration)
{
    m_configuration = configuration;
}
ConnectivityType Subject::connectivityType() const { return m_connectivityType; }
void Subject::setConnectivityType(ConnectivityType type) { m_connectivityType = type; }
MatrixValues Subject::matrixValues() const { return m_matrixValues; }
void Subject::setMatrixValues(MatrixValues values) { m_matrixValues = values; }
bool Subject::computeMst() const { return m_computeMst; }
void Subject::setComputeMst(bool compute) { m_computeMst = compute; }

bool Subject::hasProtoFile() const { return m_hasProtoFile; }
bool Subject::hasLinkedProtoFile() const { return m_hasLinkedProtoFile; }
bool Subject::useProto() const { return m_useProto; }
void Subject::setUseProto(bool use) { m_useProto = use; }
bool Subject::isMuttable() const { return m_muttable; }
void Subject::setMuttable(bool muttable) { m_muttable = muttable; }
bool Subject::hasComputedConnectivity() const { return m_hasComputedConnectivity; }
void Subject::setHasComputedConnectivity(bool computed) { m_hasComputedConnectivity = computed; }

// Hands out a copy, so a changed protocol only takes effect once it is passed to setProtocol.
Subject::Protocol Subject::protocol() const { return m_protocol; }

void Subject::setProtocol(const Protocol& protocol) { m_protocol = protocol; }

// Tests the stored texts only; whether the files exist or can be loaded is not looked at.
bool Subject::valid() const
{
    return !m_name.isEmpty() && !m_vtc.isEmpty() && !m_voi.isEmpty();
}

// With seeds 4 and 7 selected out of ten VOIs, this gives 2 without asking the host, and 10 when
// all are asked for.
int Subject::numberOfVois(bool all)
{
    if (!all && !m_configuration.seedVois.isEmpty())
        return m_configuration.seedVois.size();
    return plugin != nullptr ? plugin->numberOfVois(this) : 0;
}

// Works from the stored names and does not ask the host, so they must have been filled before.
// With names A, B, C and seeds 2, 0 the result is C, A.
QStringList Subject::voisNames(bool all) const
{
    if (all || m_configuration.seedVois.isEmpty())
        return m_voisNames;
    QStringList selected;
    for (int index : m_configuration.seedVois)
        selected << m_voisNames.value(index);  // empty for an index without a name
    return selected;
}

void Subject::setVOIsNames(const QStringList& names) { m_voisNames = names; }

bool Subject::checkAndLinkProto()
{
    // The null test comes first, so the call is made only with a plug-in. On failure this method
    // leaves the flags and the protocol name alone.
    if (plugin == nullptr || !plugin->parseLinkedPRT(this))
        return false;
    m_hasProtoFile = true;
    m_hasLinkedProtoFile = true;
    const QString linkedName = linkedProtoFiles();
    qDebug().noquote() << "Linked proto file: " + linkedName;
    m_prt = linkedName;
    return true;
}

QString Subject::linkedProtoFiles()
{
    const char* name = plugin != nullptr ? plugin->linkedProtosFile(this) : nullptr;
    // The characters are copied into the QString, so the result does not depend on how long the
    // plug-in's buffer lives.
    return name != nullptr ? QString::fromLatin1(name) : QString();
}

bool Subject::linkFiles()
{
    // Overwritten by each attempt, so a failed reload clears the mark of an earlier success.
    loaded = plugin != nullptr && plugin->loadSubject(this);
    return loaded;
}

std::vector<Eigen::MatrixXf> Subject::ts() const { return timeSeries; }

Eigen::MatrixXf Subject::ts(int i) const
{
    if (i < 0 || i >= static_cast<int>(timeSeries.size()))
        return Eigen::MatrixXf();
    return timeSeries[static_cast<std::size_t>(i)];
}

// Row k of the result belongs to vois[k]. Skipped entries keep their row of zeros, so the rows
// still match the caller's list, and an index listed twice gives two equal rows.
Eigen::MatrixXf Subject::avg_vois(std::vector<int> vois) const
{
    // The first matrix sets the number of volumes for the whole result; without time series the
    // result has rows but no columns.
    const Eigen::Index volumes = timeSeries.empty() ? 0 : timeSeries.front().cols();
    Eigen::MatrixXf averages = Eigen::MatrixXf::Zero(static_cast<Eigen::Index>(vois.size()), volumes);
    for (std::size_t k = 0; k < vois.size(); ++k) {
        const int index = vois[k];
        if (index < 0 || index >= static_cast<int>(timeSeries.size()))
            continue;
        const Eigen::MatrixXf& voxels = timeSeries[static_cast<std::size_t>(index)];
        // Dividing by zero voxels would turn the row into NaN, so it stays zero instead.
        if (voxels.rows() == 0)
            continue;
        // A matrix of another length is cut or leaves zeros at the end: with 200 volumes and a
        // matrix of 180, the last 20 entries stay 0.
        const Eigen::Index columns = std::min(volumes, voxels.cols());
        // Sums each column over the voxels and divides by their number: voxels 1, 2 and 6 at one
        // volume give 9 / 3 = 3.
        averages.row(static_cast<Eigen::Index>(k)).head(columns) =
            voxels.leftCols(columns).colwise().sum() / static_cast<float>(voxels.rows());
    }
    return averages;
}

QString Subject::toString() const
{
    // Each value is put into its own piece before the pieces are joined, so a name or path that
    // contains "%1" is not filled in by a later value.
    return QStringLiteral("  Name: %1\n").arg(m_name)
        + QStringLiteral("   VTC: %1\n").arg(m_vtc)
        + QStringLiteral("   VOI: %1\n").arg(m_voi)
        + QStringLiteral("Loaded: %1\n").arg(loaded ? QStringLiteral("Yes") : QStringLiteral("No"))
        + QStringLiteral("Num TS: %1\n").arg(timeSeries.size());
}
