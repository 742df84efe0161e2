// The inspector's CSV exports: file names derived from the chosen name and from VOI and block
// names (which come from files and must never lead outside the chosen folder or overwrite one
// another), the bytes written, the blocks the result was estimated with (whatever the subject says
// later), and failed writes.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <utility>

#include "data_export.h"
#include "dialog_support.h"
#include "inspector_support.h"
#include "save_dialogs.h"
#include "viewer_fixtures.h"

using namespace inspector_support;
using namespace viewer_fixtures;
using dialog_support::ModalDriver;

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

Eigen::MatrixXf matrix(std::initializer_list<std::initializer_list<float>> rows)
{
    Eigen::MatrixXf m(int(rows.size()), int(rows.begin()->size()));
    int r = 0;
    for (const auto& row : rows) {
        int c = 0;
        for (float v : row)
            m(r, c++) = v;
        ++r;
    }
    return m;
}

}  // namespace

class DataExportTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void baseNameDropsOnlyTrailingSuffixes_data();
    void baseNameDropsOnlyTrailingSuffixes();
    void namePartsAreMadeSafe_data();
    void namePartsAreMadeSafe();
    void fileNamesStayInTheFolderAndNeverRepeat();
    void partsForMissingNamesKeepEveryMatrix();

    void timeSeriesOneFilePerVoi();
    void connectivityWithoutProtocolIsOneFile();
    void connectivityPerBlockKeepsTheBlocksItWasEstimatedWith();
    void connectivityWithFewerBlocksThanMatricesWritesEveryMatrix();
    void hostileVoiNamesStayInTheChosenFolder();
    void unwritableFilesAreReportedAndTheRestWritten();
    void cancellingWritesNothing();

private:
    // Replaces the inspected result by one estimated now from the subject, with `matrices`.
    void reinspect(std::vector<Eigen::MatrixXf> matrices);
    void exportWith(const char* button, const QString& chosen, std::vector<ModalDriver::Action> more = {});
    QStringList writtenFiles() const { return QDir(m_dir->path()).entryList(QDir::Files, QDir::Name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Subject> m_subject;
    QObject m_owner;
    ConnectivityObject* m_object = nullptr;
    QPointer<ConnectivityObjectUI> m_inspector;
};

void DataExportTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_subject = makeSubject({"V1", "V2"}, restTaskRest(), true);
    m_subject->timeSeries = {matrix({{1, 2, 3}, {4, 5.5f, -6}}), matrix({{0.125f, 1e-7f, 123456789.0f}})};
    reinspect({matrix({{0, 0.5f}, {0.5f, 0}}), matrix({{0, 0.25f}, {0.25f, 0}}), matrix({{0, 1}, {1, 0}})});
}

void DataExportTest::cleanup()
{
    delete m_inspector.data();
    delete m_object;
    m_object = nullptr;
    m_subject.reset();
    m_dir.reset();
}

void DataExportTest::reinspect(std::vector<Eigen::MatrixXf> matrices)
{
    delete m_inspector.data();
    delete std::exchange(m_object, nullptr);
    m_object = makeObject(m_subject.get(), std::move(matrices), &m_owner);
    m_inspector = new ConnectivityObjectUI(m_object, nullptr);
    m_inspector->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_inspector));
}

void DataExportTest::exportWith(const char* button, const QString& chosen, std::vector<ModalDriver::Action> more)
{
    const ModalDriver::Action answer = chosen.isEmpty() ? dialog_support::cancelFileDialog()
                                                        : dialog_support::chooseFile(chosen);
    bool saveMode = false;
    std::vector<ModalDriver::Action> actions{[answer, &saveMode](QWidget* modal) {
        saveMode = save_dialogs::inSaveMode(modal);
        answer(modal);
    }};
    actions.insert(actions.end(), more.begin(), more.end());
    const std::size_t expected = actions.size();
    ModalDriver driver(std::move(actions));
    click(m_inspector->findChild<QPushButton*>(QLatin1String(button)));
    QCOMPARE(driver.handled(), int(expected));
    QVERIFY2(saveMode, "the file dialog is not in save mode");
}

void DataExportTest::baseNameDropsOnlyTrailingSuffixes_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("base");
    QTest::newRow("suffix") << "/tmp/run.csv" << "/tmp/run";
    QTest::newRow("no suffix") << "/tmp/run" << "/tmp/run";
    QTest::newRow("doubled suffix") << "/tmp/a.csv.csv" << "/tmp/a";
    QTest::newRow("folder named .csv") << "/tmp/x.csv/run.csv" << "/tmp/x.csv/run";
    QTest::newRow("inside the name") << "/tmp/a.csvx" << "/tmp/a.csvx";
    QTest::newRow("other case") << "/tmp/a.CSV" << "/tmp/a.CSV";
}

void DataExportTest::baseNameDropsOnlyTrailingSuffixes()
{
    QFETCH(QString, chosen);
    QFETCH(QString, base);
    QCOMPARE(data_export::baseName(chosen), base);
}

void DataExportTest::namePartsAreMadeSafe_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << "Left hand" << "Left hand";
    QTest::newRow("accents") << QString::fromUtf8("Réseau dorsal") << QString::fromUtf8("Réseau dorsal");
    QTest::newRow("slash") << "a/b" << "a_b";
    QTest::newRow("climbing") << "../../etc/passwd" << ".._.._etc_passwd";
    QTest::newRow("backslash") << "a\\b" << "a_b";
    QTest::newRow("NUL") << QString::fromUtf8("a\0b", 3) << "a_b";
    QTest::newRow("control") << "tab\there\n" << "tab_here_";
    QTest::newRow("dots alone") << ".." << "..";
    QTest::newRow("too long") << QString(300, 'x') << QString(200, 'x');
    QTest::newRow("too long, two-byte") << QString(150, QChar(0xE9)) << QString(100, QChar(0xE9));
}

void DataExportTest::namePartsAreMadeSafe()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(data_export::safeNamePart(name), safe);
}

void DataExportTest::fileNamesStayInTheFolderAndNeverRepeat()
{
    const QStringList parts{"V1", "V1", "V1_2", "../x", "..", "a/b", "V1"};
    const QStringList names = data_export::fileNames("/out/ts", parts);
    QCOMPARE(names, QStringList({"/out/ts_V1.csv", "/out/ts_V1_2.csv", "/out/ts_V1_2_2.csv", "/out/ts_.._x.csv",
                                 "/out/ts_...csv", "/out/ts_a_b.csv", "/out/ts_V1_3.csv"}));
    for (const QString& name : names)
        QCOMPARE(QFileInfo(name).absolutePath(), QString("/out"));
}

void DataExportTest::partsForMissingNamesKeepEveryMatrix()
{
    QCOMPARE(data_export::blockParts({"Rest", "Task", "Rest"}, 3), QStringList({"0_Rest", "1_Task", "2_Rest"}));
    QCOMPARE(data_export::blockParts({"Rest"}, 3), QStringList({"0_Rest", "1", "2"}));
    QCOMPARE(data_export::blockParts({"Rest", "Task"}, 1), QStringList({"0_Rest"}));
    QCOMPARE(data_export::timeSeriesParts({"V1"}, 3), QStringList({"V1", "2", "3"}));
    QCOMPARE(data_export::timeSeriesParts({}, 0), QStringList());
}

void DataExportTest::timeSeriesOneFilePerVoi()
{
    exportWith("btn_exportFMRITS", m_dir->filePath("ts.csv"));
    QCOMPARE(writtenFiles(), QStringList({"ts_V1.csv", "ts_V2.csv"}));
    QCOMPARE(contents(m_dir->filePath("ts_V1.csv")), QByteArray("1, 2, 3\n4, 5.5, -6"));
    QCOMPARE(contents(m_dir->filePath("ts_V2.csv")), QByteArray("0.125, 1e-07, 1.23457e+08"));
}

void DataExportTest::connectivityWithoutProtocolIsOneFile()
{
    m_subject->setUseProto(false);
    reinspect({matrix({{0, 0.5f}, {0.5f, 0}})});
    m_subject->setUseProto(true);  // for a later estimation; this result stays a whole run
    exportWith("btn_exportConnectivityMatrix", m_dir->filePath("run.csv"));
    QCOMPARE(writtenFiles(), QStringList({"run.csv"}));
    QCOMPARE(contents(m_dir->filePath("run.csv")), QByteArray("0, 0.5\n0.5, 0"));

    // Typed without the suffix: the same name.
    QFile::remove(m_dir->filePath("run.csv"));
    exportWith("btn_exportConnectivityMatrix", m_dir->filePath("run"));
    QCOMPARE(writtenFiles(), QStringList({"run.csv"}));
}

void DataExportTest::connectivityPerBlockKeepsTheBlocksItWasEstimatedWith()
{
    exportWith("btn_exportConnectivityMatrix", m_dir->filePath("run.csv"));
    const QStringList perBlock{"run_0_Rest.csv", "run_1_Task.csv", "run_2_Rest.csv"};
    QCOMPARE(writtenFiles(), perBlock);
    QCOMPARE(contents(m_dir->filePath("run_1_Task.csv")), QByteArray("0, 0.25\n0.25, 0"));
    QCOMPARE(contents(m_dir->filePath("run_2_Rest.csv")), QByteArray("0, 1\n1, 0"));

    // The subject is set up for another estimation: the result still has its three blocks.
    m_subject->setUseProto(false);
    m_subject->setProtocol(protocolOf({{"Cue", 1, 10}}));
    for (const QString& name : perBlock)
        QFile::remove(m_dir->filePath(name));
    exportWith("btn_exportConnectivityMatrix", m_dir->filePath("later.csv"));
    QCOMPARE(writtenFiles(), QStringList({"later_0_Rest.csv", "later_1_Task.csv", "later_2_Rest.csv"}));
}

void DataExportTest::connectivityWithFewerBlocksThanMatricesWritesEveryMatrix()
{
    m_subject->setProtocol(protocolOf({{"Rest", 1, 10}}));
    reinspect({matrix({{0, 0.5f}, {0.5f, 0}}), matrix({{0, 0.25f}, {0.25f, 0}}), matrix({{0, 1}, {1, 0}})});
    exportWith("btn_exportConnectivityMatrix", m_dir->filePath("short.csv"));
    QCOMPARE(writtenFiles(), QStringList({"short_0_Rest.csv", "short_1.csv", "short_2.csv"}));
}

void DataExportTest::hostileVoiNamesStayInTheChosenFolder()
{
    m_subject->setVOIsNames({"../escape", "V"});
    m_subject->timeSeries.push_back(matrix({{7}}));
    m_subject->setVOIsNames({"../escape", "V", "V"});
    const QString inner = m_dir->filePath("inner");
    QVERIFY(QDir().mkpath(inner));
    exportWith("btn_exportFMRITS", inner + "/ts.csv");
    QCOMPARE(QDir(inner).entryList(QDir::Files, QDir::Name), QStringList({"ts_.._escape.csv", "ts_V.csv", "ts_V_2.csv"}));
    QCOMPARE(writtenFiles(), QStringList());  // nothing landed in the parent folder
    QCOMPARE(contents(inner + "/ts_V_2.csv"), QByteArray("7"));
}

void DataExportTest::unwritableFilesAreReportedAndTheRestWritten()
{
    // A folder stands where the first file would go.
    QVERIFY(QDir().mkpath(m_dir->filePath("ts_V1.csv")));
    QString title, text;
    exportWith("btn_exportFMRITS", m_dir->filePath("ts.csv"), {dialog_support::acknowledgeMessage(&title, &text)});
    QCOMPARE(title, QString("Error"));
    QVERIFY2(text.contains(m_dir->filePath("ts_V1.csv")), qPrintable(text));
    QVERIFY(!text.contains("ts_V2.csv"));
    QCOMPARE(contents(m_dir->filePath("ts_V2.csv")), QByteArray("0.125, 1e-07, 1.23457e+08"));
}

void DataExportTest::cancellingWritesNothing()
{
    exportWith("btn_exportFMRITS", QString());
    exportWith("btn_exportConnectivityMatrix", QString());
    QCOMPARE(writtenFiles(), QStringList());

    // The spanning-tree export only asks for a name.
    ModalDriver driver(dialog_support::chooseFile(m_dir->filePath("tree.csv")));
    QVERIFY(QMetaObject::invokeMethod(m_inspector, "data_exportMSTMatrix"));
    QCOMPARE(driver.handled(), 1);
    QCOMPARE(writtenFiles(), QStringList());
}

QTEST_MAIN(DataExportTest)
#include "test_data_export.moc"
