/*
 * Turns the sample workspace's expected values into JSON and back. writeSampleTruth() builds the
 * document with the toJson() overloads and stores paths relative to the truth file's folder;
 * readSampleTruth() takes the same keys through one JsonReader, which makes the paths absolute
 * again, so the folder can be moved. Reading does not stop at a bad value but goes on with
 * defaults and keeps the first problem, so callers must check the error before using the rest.
 * Keys are spelled out on both sides and must be changed together.
 */
#include "sample_workspace.h"

#include "host_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace standin {

namespace {

// Written to the file and compared for equality on reading, so a change to this text makes files
// written before it unreadable.
constexpr const char* kFormat = "standin-sample-truth 1";

QJsonArray toJson(const QStringList& list)
{
    return QJsonArray::fromStringList(list);
}

// One inner array per row. Widening a float to double loses nothing, so the cast back in
// readMatrix() can restore the same float.
QJsonArray toJson(const TimeSeriesMatrix& matrix)
{
    QJsonArray rows;
    for (int r = 0; r < matrix.rows; ++r) {
        QJsonArray row;
        for (int c = 0; c < matrix.cols; ++c)
            row.append(double(matrix.at(r, c)));
        rows.append(row);
    }
    return rows;
}

QJsonObject toJson(const SampleProtocol& protocol, const QDir& root)
{
    QJsonArray conditions;
    for (const SampleCondition& condition : protocol.conditions) {
        QJsonArray intervals;
        // An interval becomes a two-element array, such as [21, 40], with both ends inclusive as
        // in the protocol.
        for (const auto& [start, end] : condition.intervals)
            intervals.append(QJsonArray{start, end});
        conditions.append(QJsonObject{{"name", condition.name}, {"intervals", intervals}});
    }
    return QJsonObject{{"file", root.relativeFilePath(protocol.path)},
                       {"name", protocol.name},
                       {"timing_mode", protocol.timingMode},
                       {"conditions", conditions}};
}

QJsonObject toJson(const SampleSubject& subject, const QDir& root)
{
    // voiNames and timeSeries run in parallel, so timeSeries needs an entry for each name, empty
    // VOIs included.
    QJsonArray vois;
    for (int v = 0; v < subject.voiNames.size(); ++v) {
        // Stated as a flag because the matrix does not show it: makeSubject() gives an empty VOI
        // one row of zeros.
        const bool empty = std::find(subject.emptyVois.begin(), subject.emptyVois.end(), v) != subject.emptyVois.end();
        vois.append(QJsonObject{{"name", subject.voiNames[v]},
                                {"empty", empty},
                                {"time_series", toJson(subject.timeSeries[std::size_t(v)])}});
    }
    return QJsonObject{{"name", subject.name},
                       {"vmr", root.relativeFilePath(subject.vmrPath)},
                       {"vtc", root.relativeFilePath(subject.vtcPath)},
                       {"voi", root.relativeFilePath(subject.voiPath)},
                       {"prt", root.relativeFilePath(subject.prtPath)},
                       {"protocol_linked", subject.protocolLinked},
                       {"volumes", subject.volumes},
                       {"data_type", subject.dataType},
                       {"reference_space", subject.referenceSpace},
                       {"vois", vois}};
}

// Reading: every accessor checks the value's type and records the first problem.
class JsonReader {
public:
    // root is the folder against which path() resolves relative names.
    explicit JsonReader(const QDir& root) : m_root(root) {}
    QString error;

    // Hands the value back even when its type is wrong. The typed accessors then fall back to an
    // empty string, 0, false or an empty array: a "volumes" of "240" in quotes records an error
    // and reads as 0.
    QJsonValue field(const QJsonObject& object, const char* key, QJsonValue::Type type)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.type() != type)
            setError(QStringLiteral("'%1' is missing or of the wrong type").arg(QLatin1String(key)));
        return value;
    }
    QString string(const QJsonObject& o, const char* key) { return field(o, key, QJsonValue::String).toString(); }
    // JSON has a single number type, so integers are checked as Double as well.
    int integer(const QJsonObject& o, const char* key) { return field(o, key, QJsonValue::Double).toInt(); }
    bool boolean(const QJsonObject& o, const char* key) { return field(o, key, QJsonValue::Bool).toBool(); }
    QJsonArray array(const QJsonObject& o, const char* key) { return field(o, key, QJsonValue::Array).toArray(); }
    QString path(const QJsonObject& o, const char* key)
    {
        const QString relative = string(o, key);
        // An empty name stays empty; resolved against the root it would turn into the folder
        // itself. Under /data, "subject1.vmr" becomes "/data/subject1.vmr".
        return relative.isEmpty() ? QString() : QDir::cleanPath(m_root.absoluteFilePath(relative));
    }
    QStringList strings(const QJsonObject& o, const char* key)
    {
        QStringList list;
        for (const QJsonValue& value : array(o, key))
            list.append(value.toString());
        return list;
    }
    void setError(const QString& what)
    {
        // The first problem is kept, since later ones are often only its consequences.
        if (error.isEmpty())
            error = what;
    }

private:
    QDir m_root;
};

TimeSeriesMatrix readMatrix(JsonReader& reader, const QJsonArray& rows)
{
    TimeSeriesMatrix matrix;
    matrix.rows = rows.size();
    // The first row sets the width for all the others; no rows means no columns.
    matrix.cols = rows.isEmpty() ? 0 : rows[0].toArray().size();
    matrix.values.reserve(std::size_t(matrix.rows) * std::size_t(matrix.cols));
    for (const QJsonValue& row : rows) {
        const QJsonArray values = row.toArray();
        // The values of a row with the wrong length are still appended, so after this error the
        // matrix may hold more or fewer than rows * cols values and must not be indexed.
        if (values.size() != matrix.cols)
            reader.setError(QStringLiteral("a time-series matrix has rows of different lengths"));
        for (const QJsonValue& value : values)
            matrix.values.push_back(float(value.toDouble()));
    }
    return matrix;
}

SampleSubject readSubject(JsonReader& reader, const QJsonObject& object)
{
    SampleSubject subject;
    subject.name = reader.string(object, "name");
    subject.vmrPath = reader.path(object, "vmr");
    subject.vtcPath = reader.path(object, "vtc");
    subject.voiPath = reader.path(object, "voi");
    subject.prtPath = reader.path(object, "prt");
    subject.protocolLinked = reader.boolean(object, "protocol_linked");
    subject.volumes = reader.integer(object, "volumes");
    subject.dataType = reader.integer(object, "data_type");
    subject.referenceSpace = reader.integer(object, "reference_space");
    const QJsonArray vois = reader.array(object, "vois");
    // The index v ties voiNames, timeSeries and emptyVois together. Name and matrix are therefore
    // appended on every turn, even when a field was bad.
    for (int v = 0; v < vois.size(); ++v) {
        const QJsonObject voi = vois[v].toObject();
        subject.voiNames.append(reader.string(voi, "name"));
        if (reader.boolean(voi, "empty"))
            subject.emptyVois.push_back(v);
        subject.timeSeries.push_back(readMatrix(reader, reader.array(voi, "time_series")));
        // Relies on volumes having been read above. A subject of 240 volumes needs 240 columns in
        // each matrix, also for an empty VOI, so a matrix without rows is refused here.
        if (subject.timeSeries.back().cols != subject.volumes)
            reader.setError(QStringLiteral("a time-series matrix of %1 does not span its volumes").arg(subject.name));
    }
    return subject;
}

// Shares its name with the PRT reader of host_files.h but differs in its parameters: this one
// takes a protocol from its JSON object and opens no file.
SampleProtocol readProtocol(JsonReader& reader, const QJsonObject& object)
{
    SampleProtocol protocol;
    protocol.path = reader.path(object, "file");
    protocol.name = reader.string(object, "name");
    protocol.timingMode = reader.integer(object, "timing_mode");
    for (const QJsonValue& value : reader.array(object, "conditions")) {
        const QJsonObject conditionObject = value.toObject();
        SampleCondition condition;
        condition.name = reader.string(conditionObject, "name");
        for (const QJsonValue& interval : reader.array(conditionObject, "intervals")) {
            const QJsonArray pair = interval.toArray();
            // Reading goes on after the error. pair is const, so indexing past its end yields an
            // undefined value, which toInt() turns into 0.
            if (pair.size() != 2)
                reader.setError(QStringLiteral("an interval is not a pair"));
            condition.intervals.emplace_back(pair[0].toInt(), pair[1].toInt());
        }
        protocol.conditions.push_back(std::move(condition));
    }
    return protocol;
}

}  // namespace

bool writeSampleTruth(const QString& path, const SampleTruth& truth, QString* error)
{
    // Paths are made relative to the folder of the file being written, the same folder that
    // readSampleTruth() resolves them against.
    const QDir root = QFileInfo(path).absoluteDir();
    QJsonArray subjects;
    for (const SampleSubject& subject : truth.subjects)
        subjects.append(toJson(subject, root));
    QJsonArray protocols;
    for (const SampleProtocol& protocol : truth.protocols)
        protocols.append(toJson(protocol, root));
    QJsonArray networks;
    for (const SampleNetwork& network : truth.networks) {
        networks.append(QJsonObject{{"name", network.name},
                                    {"vois", toJson(network.vois)},
                                    {"anticorrelated_vois", toJson(network.anticorrelatedVois)}});
    }
    const QJsonObject document{{"format", kFormat},
                               {"subjects", subjects},
                               {"protocols", protocols},
                               {"coarse_voi", root.relativeFilePath(truth.coarseVoiPath)},
                               {"networks", networks}};
    // Compact, because the indented form puts each number on a line of its own, and the matrices
    // hold many: 70 rows of 240 values for subject1 alone.
    return writeFile(path, QJsonDocument(document).toJson(QJsonDocument::Compact), error);
}

SampleTruth readSampleTruth(const QString& dir)
{
    SampleTruth truth;
    const QString path = QDir(dir).filePath(QStringLiteral("ground_truth.json"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        truth.error = QStringLiteral("%1: cannot open: %2").arg(path, file.errorString());
        return truth;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A syntax error leaves a null document, which is no object either, so this one test covers
    // broken JSON and a top-level array.
    if (!document.isObject()) {
        truth.error = QStringLiteral("%1: not a JSON object: %2").arg(path, parseError.errorString());
        return truth;
    }
    const QJsonObject root = document.object();
    JsonReader reader(QFileInfo(path).absoluteDir());
    // Checked before the other keys, so that a file of another format is reported as such and not
    // by the first key it happens to lack.
    if (reader.string(root, "format") != QLatin1String(kFormat))
        reader.setError(QStringLiteral("unknown format"));
    for (const QJsonValue& subject : reader.array(root, "subjects"))
        truth.subjects.push_back(readSubject(reader, subject.toObject()));
    for (const QJsonValue& protocol : reader.array(root, "protocols"))
        truth.protocols.push_back(readProtocol(reader, protocol.toObject()));
    truth.coarseVoiPath = reader.path(root, "coarse_voi");
    for (const QJsonValue& value : reader.array(root, "networks")) {
        const QJsonObject object = value.toObject();
        truth.networks.push_back(SampleNetwork{reader.string(object, "name"), reader.strings(object, "vois"),
                                               reader.strings(object, "anticorrelated_vois")});
    }
    // The problem is prefixed with the file's path. What was read so far stays in truth beside the
    // error.
    if (!reader.error.isEmpty())
        truth.error = QStringLiteral("%1: %2").arg(path, reader.error);
    return truth;
}

}  // namespace standin
