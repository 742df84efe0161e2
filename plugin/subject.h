// One subject's data set: its host documents and files, how its connectivity is estimated, the
// per-VOI time series that loading produced, its VOI names and its stimulation protocol.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <Eigen/Dense>

#include <array>
#include <map>
#include <utility>
#include <vector>

#include "zv_records.h"

class Plexum_Plugin;

// Which estimator the next estimation uses.
enum ConnectivityType { Correlation = 1, PartialCorrelation = 2 };

// Which matrix values remain after an estimation.
enum MatrixValues { Absolute = 0, Positive = 1, Negative = 2 };

// The estimation selection of a subject.
struct ConnectivityConfiguration {
    int mode = 1;              // 1 = seed to seed, anything else = voxel to voxel
    int voxelToVoxelVoi = -1;  // combo-box entry of the voxel-to-voxel VOI (0 none, VOI i at i + 1)
    QVector<int> seedVois;     // selected seed VOI indexes, in selection order
};

class Subject {
public:
    class Protocol {
    public:
        class Condition {
        public:
            enum Type { Interval = 0, Trigger = 1 };

            QString name;
            int intervalCount = 0;
            int index = 0;
            std::vector<std::pair<int, int>> intervals;  // (start, end) volumes, 1-based, inclusive
            Type type = Interval;
        };

        QString name;
        int timingMode = 0;  // 1 enables trigger detection
        int conditionCount = 0;
        std::map<int, Condition> conditions;      // by condition index
        std::map<int, int> onsetToCondition;      // interval start -> condition index
        QMap<int, QString> onsetToName;           // interval start -> condition name
        QMap<int, Condition::Type> onsetToType;   // interval start -> condition type
        bool hasTriggers = false;

        // Stores the condition under its index (replacing one with the same index) and records
        // each of its interval starts in the three onset maps; a later onset overwrites.
        void addCondition(Condition condition);
        // With verbose logging: one debug line "<onset>\t<condition index>" per onset.
        void printConditionsTimeseries() const;
        std::map<int, int> orderedConditions() const;
    };

    Subject();

    // The shared subject behind the dialog's "All" profile; created on first use, never loaded.
    static Subject* AllSubjects();

    QString name() const;
    void setName(const QString& name);
    QString vtc() const;
    void setVTC(const QString& path);
    QString voi() const;
    void setVOI(const QString& path);
    QString prt() const;
    // Stores the protocol's name and marks the subject as having a protocol.
    void setPRT(const QString& name);
    int vmrDocumentID() const;
    void setVMRDocumentID(int id);

    ConnectivityConfiguration connectivityConfiguration() const;
    void setConnectivityConfiguration(const ConnectivityConfiguration& configuration);
    ConnectivityType connectivityType() const;
    void setConnectivityType(ConnectivityType type);
    MatrixValues matrixValues() const;
    void setMatrixValues(MatrixValues values);
    bool computeMst() const;
    void setComputeMst(bool compute);

    bool hasProtoFile() const;
    bool hasLinkedProtoFile() const;
    bool useProto() const;
    void setUseProto(bool use);
    bool isMuttable() const;
    void setMuttable(bool muttable);
    bool hasComputedConnectivity() const;
    void setHasComputedConnectivity(bool computed);

    Protocol protocol() const;
    // Replaces the protocol; loading reads it through the host instead.
    void setProtocol(const Protocol& protocol);

    // Name, VTC path and VOI path are all set.
    bool valid() const;

    // The number of selected seed VOIs, or, with `all` or without a selection, the VOI count
    // as the host reports it now (this also refreshes the VOI names).
    int numberOfVois(bool all);
    // The stored VOI names, or, without `all` and with a selection, the selected ones in
    // selection order (an index without a stored name gives an empty name).
    QStringList voisNames(bool all) const;
    void setVOIsNames(const QStringList& names);

    // Reads the protocol linked to the VTC through the host and takes its name as PRT name.
    bool checkAndLinkProto();
    // The name of the protocol linked to the VTC, from the VTC header record.
    QString linkedProtoFiles();
    // Loads the subject through the plug-in; the result is also kept in `loaded`.
    bool linkFiles();

    std::vector<Eigen::MatrixXf> ts() const;
    // Time-series matrix i, or an empty matrix for an index out of range.
    Eigen::MatrixXf ts(int i) const;

    // One row per listed VOI: the voxel average of its time series, volume by volume. An index
    // without a time-series matrix gives a row of zeros.
    Eigen::MatrixXf avg_vois(std::vector<int> vois) const;

    // Five lines: name, VTC path, VOI path, loaded, number of time-series matrices.
    QString toString() const;

    Plexum_Plugin* plugin = nullptr;  // not owned

private:
    ConnectivityConfiguration m_configuration;
    ConnectivityType m_connectivityType = Correlation;
    MatrixValues m_matrixValues = Absolute;

public:
    std::vector<Eigen::MatrixXf> timeSeries;  // one voxels x volumes matrix per VOI

private:
    bool m_computeMst = true;
    int m_vmrDocumentID = -1;
    QString m_name;
    QString m_vtc;
    QString m_voi;
    QString m_prt;
    bool m_hasProtoFile = false;
    bool m_hasLinkedProtoFile = false;
    QStringList m_voisNames;

public:
    QVector<int> emptyVois;  // VOIs without voxels at loading, in VOI order
    bool loaded = false;     // result of the last linkFiles()

    // Host records, filled by the host (layouts in zv_records.h).
    std::array<unsigned char, zv::vtc_header::kSize> vtcHeader{};
    std::array<unsigned char, zv::vois_record::kSize> voisRecord{};
    std::array<unsigned char, zv::voi_record::kSize> voiRecord{};
    std::array<unsigned char, zv::protocol_record::kSize> protocolRecord{};

private:
    friend class Plexum_Plugin;  // loading replaces the protocol and marks the linked protocol

    bool m_muttable = true;
    bool m_hasComputedConnectivity = false;
    Protocol m_protocol;
    bool m_useProto = false;
};
