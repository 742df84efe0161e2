/*
 * Builds subjects and connectivity objects for the viewer tests by two routes that meet in
 * makeObject(). The hand-made route fills a Subject directly through makeSubject(), with
 * protocolOf() turning blocks into its protocol. The other loads a sample subject through
 * SampleWorkspace and passes it to estimate(), which computes the matrices from its time series.
 * The workspace is a process-wide singleton, and a failure while setting it up or loading from it
 * ends the program through qFatal.
 */
#include "viewer_fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <random>

#include "estimation.h"
#include "host_core.h"
#include "plexum_plugin.h"
#include "zv_access.h"

namespace viewer_fixtures {

using Condition = Subject::Protocol::Condition;

// Blocks of one name merge into one condition. Rest 1-10, Task 11-20, Rest 21-30 and the trigger
// Cue at 35 give three conditions: Rest (index 0, two intervals), Task (1) and Cue (2).
Subject::Protocol protocolOf(const std::vector<Block>& blocks)
{
    Subject::Protocol protocol;
    protocol.name = QStringLiteral("Fixture protocol");
    std::vector<Condition> conditions;
    for (const Block& block : blocks) {
        auto it = std::find_if(conditions.begin(), conditions.end(),
                               [&](const Condition& c) { return c.name == block.name; });
        if (it == conditions.end()) {
            Condition condition;
            condition.name = block.name;
            condition.index = int(conditions.size());
            conditions.push_back(condition);
            // push_back may move the vector's storage, so the iterator is taken anew.
            it = conditions.end() - 1;
        }
        it->intervals.emplace_back(block.start, block.end);
        it->intervalCount = int(it->intervals.size());
        // One trigger block marks its whole condition; a later interval block of the same name
        // does not turn it back.
        if (block.type == Condition::Trigger) {
            it->type = Condition::Trigger;
            protocol.timingMode = 1;
            protocol.hasTriggers = true;
        }
    }
    protocol.conditionCount = int(conditions.size());
    // Added only now, when each condition has all its intervals and its final type.
    for (const Condition& condition : conditions)
        protocol.addCondition(condition);
    return protocol;
}

std::vector<Block> restTaskRest()
{
    return {{QStringLiteral("Rest"), 1, 10}, {QStringLiteral("Task"), 11, 20}, {QStringLiteral("Rest"), 21, 30}};
}

std::vector<Block> restTaskRestWithTrigger()
{
    std::vector<Block> blocks = restTaskRest();
    // Volume 35 lies after the last block but within the 40 volumes that makeSubject() gives by
    // default.
    blocks.push_back({QStringLiteral("Cue"), 35, 35, Condition::Trigger});
    return blocks;
}

QStringList regionNames(int n)
{
    QStringList names;
    for (int i = 1; i <= n; ++i)
        names << QStringLiteral("R%1").arg(i);
    return names;
}

std::unique_ptr<Subject> makeSubject(const QStringList& voiNames, const std::vector<Block>& blocks, bool useProto,
                                     int volumes)
{
    auto subject = std::make_unique<Subject>();
    subject->setName(QStringLiteral("Fixture subject"));
    subject->setVTC(QStringLiteral("/data/run.vtc"));
    subject->setVOI(QStringLiteral("/data/regions.voi"));
    subject->setVOIsNames(voiNames);
    // The fixed seed repeats the same noise on every run; one generator serves all VOIs, so their
    // series differ.
    std::mt19937 generator(7);
    std::normal_distribution<float> noise;
    for (int v = 0; v < voiNames.size(); ++v) {
        Eigen::MatrixXf series(1, volumes);
        for (int t = 0; t < volumes; ++t)
            series(0, t) = noise(generator);
        subject->timeSeries.push_back(series);
    }
    // Without blocks the subject gets neither a protocol nor a PRT name, whatever `useProto` says.
    if (!blocks.empty()) {
        subject->setProtocol(protocolOf(blocks));
        subject->setPRT(QStringLiteral("fixture.prt"));
    }
    subject->setUseProto(useProto);
    // Set by hand, since linkFiles() is not called for this subject.
    subject->loaded = true;
    return subject;
}

Eigen::MatrixXf randomConnectivity(int n, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> weight(0.05f, 0.95f);
    Eigen::MatrixXf matrix = Eigen::MatrixXf::Zero(n, n);
    // Only the upper triangle is drawn, and each weight is mirrored: n = 3 takes three draws. The
    // lower bound of 0.05 keeps every off-diagonal weight above zero, and n = 0 gives a 0 x 0
    // matrix.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            matrix(i, j) = matrix(j, i) = weight(generator);
    return matrix;
}

// The result belongs to `parent`; the subject stays the caller's.
ConnectivityObject* makeObject(Subject* subject, std::vector<Eigen::MatrixXf> matrices, QObject* parent,
                               bool withTrees)
{
    auto* object = new ConnectivityObject(subject->name(), parent);
    object->setSubject(subject);
    object->prepare(matrices);
    if (withTrees)
        object->computeMST();
    return object;
}

SampleWorkspace& SampleWorkspace::instance()
{
    static SampleWorkspace workspace;
    return workspace;
}

SampleWorkspace::SampleWorkspace()
{
    // Static, so the folder lasts until the process ends and is then removed; m_dir holds only its
    // path.
    static QTemporaryDir dir;
    m_dir = dir.path();
    QString error;
    if (!zv_access::InitZVAccess())
        qFatal("The host functions could not be bound: does the test export the stand-in host?");
    if (!standin::writeSampleWorkspace(m_dir, &error))
        qFatal("The sample workspace could not be written: %s", qPrintable(error));
    m_truth = standin::readSampleTruth(m_dir);
    if (!m_truth.ok())
        qFatal("The sample workspace's truth could not be read: %s", qPrintable(m_truth.error));
}

std::unique_ptr<Subject> SampleWorkspace::loadSubject(int index, bool useProtocol, QVector<int> seeds,
                                                      int defaultSeeds)
{
    // One plug-in object serves every loaded subject. Being static, it stays valid behind the raw
    // pointer each subject keeps.
    static Plexum_Plugin plugin;
    const standin::SampleSubject& sample = m_truth.subjects.at(std::size_t(index));
    auto subject = std::make_unique<Subject>();
    subject->plugin = &plugin;
    subject->setName(sample.name);
    subject->setVMRDocumentID(standin::Host::instance().openVMR(sample.vmrPath));
    subject->setVTC(sample.vtcPath);
    subject->setVOI(sample.voiPath);
    // Needs the VMR id and both paths set above.
    if (!subject->linkFiles())
        qFatal("Sample subject %d could not be loaded", index);
    subject->numberOfVois(true);  // reads the VOI names, as the main dialog does after loading
    if (useProtocol && !subject->checkAndLinkProto())
        qFatal("Sample subject %d has no linked protocol", index);
    subject->setUseProto(useProtocol);

    // An explicit list is used as given, even if it names empty VOIs. Otherwise, with eight VOIs,
    // VOI 2 empty and six default seeds, the choice is 0, 1, 3, 4, 5, 6.
    if (seeds.isEmpty()) {
        for (int v = 0; v < sample.voiNames.size() && seeds.size() < defaultSeeds; ++v)
            if (std::find(sample.emptyVois.begin(), sample.emptyVois.end(), v) == sample.emptyVois.end())
                seeds << v;
    }
    // Read, changed and written back, so the other settings of the configuration are kept.
    ConnectivityConfiguration configuration = subject->connectivityConfiguration();
    configuration.seedVois = seeds;
    subject->setConnectivityConfiguration(configuration);
    return subject;
}

ConnectivityObject* estimate(Subject* subject, QObject* parent)
{
    // Only the seed VOIs enter the estimate, in the order the configuration lists them.
    const QVector<int> seeds = subject->connectivityConfiguration().seedVois;
    Eigen::MatrixXf timeSeries = subject->avg_vois(std::vector<int>(seeds.begin(), seeds.end()));
    std::vector<Eigen::MatrixXf> matrices = callback_EstimateConnectivity(
        subject, estimation::measureFor(subject->connectivityType()), timeSeries);
    // A default-constructed dump is passed here, with no folder named for it.
    matrices = estimation::finishMatrices(std::move(matrices), subject->matrixValues(), estimation::EstimationDump());
    return makeObject(subject, std::move(matrices), parent, subject->computeMst());
}

QString grabFolder()
{
    QDir here;
    // mkpath also succeeds when the folder already exists, so repeated calls are fine.
    here.mkpath(QStringLiteral("grabs"));
    return here.absoluteFilePath(QStringLiteral("grabs"));
}

}  // namespace viewer_fixtures
