// The inspector's CSV exports: file names derived from the chosen name and from VOI and block
// names (which come from files and must never lead outside the chosen folder or overwrite one
// another), the bytes written, the blocks the result was estimated with (whatever the subject says
// later), the one question before files that exist are replaced, exports with nothing to write,
// and names that cannot be written.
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
#include "qtest_main.h"
#include "save_dialogs.h"
#include "viewer_fixtures.h"

using namespace inspector_support;
using namespace viewer_fixtures;
using dialog_support::ModalDriver;

namespace {

// A file that cannot be opened gives a marker instead of empty bytes, so a missing file does not
// pass for an empty one.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Builds a matrix from nested lists, one inner list per row. The width is taken from the first
// row, so there must be at least one row and the others must have the same length.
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

// Presses the inspector's export buttons, answers the modal dialogs that follow, and compares the
// names and bytes left in a temporary folder. init gives each test, and each data row, a new
// folder, a subject with two VOIs and a result with three blocks; reinspect and inspectSample swap
// in another result together with its window. The expected names rest on the data_export helpers,
// which the first tests check directly without any dialog.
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
    void aNameThatCannotBeWrittenStopsTheExport_data();
    void aNameThatCannotBeWrittenStopsTheExport();
    void unwritableFolderIsReported_data();
    void unwritableFolderIsReported();
    void cancellingWritesNothing();

    void exportingTwiceAsksOnceBeforeReplacing_data();
    void exportingTwiceAsksOnceBeforeReplacing();
    void choosingAnExistingDerivedNameAsksAboutWhatIsWritten();
    void nothingToExportIsSaidWithoutAFileDialog_data();
    void nothingToExportIsSaidWithoutAFileDialog();
    void aRegionWithoutVoxelsGivesAFileWithoutRows();

private:
    // Replaces the inspected result by one estimated now from the subject, with `matrices`.
    void reinspect(std::vector<Eigen::MatrixXf> matrices);
    // Replaces subject and result by the first sample subject, estimated as the main dialog does.
    void inspectSample(bool useProtocol);
    void showInspector();
    // Exports as a person does: `chosen` typed into the real save dialog and saved, then each
    // question that follows answered with `answer`. Returns the questions' texts; `modals`
    // counts every modal window that came, the save dialog included.
    QStringList exportTyped(const char* button, const QString& chosen, QMessageBox::StandardButton answer,
                            int* modals);
    void exportWith(const char* button, const QString& chosen, std::vector<ModalDriver::Action> more = {});
    // Lists only files directly in the folder, sorted by name, so expected lists must be in name
    // order. Subfolders do not appear, which lets tests put a folder in the way and still expect
    // an empty list.
    QStringList writtenFiles() const { return QDir(m_dir->path()).entryList(QDir::Files, QDir::Name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    // m_object is built on a plain pointer to this subject, so it has to be deleted before the
    // subject goes.
    std::unique_ptr<Subject> m_subject;
    QObject m_owner;
    ConnectivityObject* m_object = nullptr;
    // Becomes null by itself when the window is destroyed, so deleting data() when there is no
    // window does nothing.
    QPointer<ConnectivityObjectUI> m_inspector;
};

void DataExportTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_subject = makeSubject({"V1", "V2"}, restTaskRest(), true);
    // One matrix per VOI, one line per matrix row. The second holds a very small and a very large
    // number to show how the export formats them.
    m_subject->timeSeries = {matrix({{1, 2, 3}, {4, 5.5f, -6}}), matrix({{0.125f, 1e-7f, 123456789.0f}})};
    // Three matrices for the three blocks Rest, Task and Rest, each with a different value, so a
    // file written from the wrong block shows in its bytes.
    reinspect({matrix({{0, 0.5f}, {0.5f, 0}}), matrix({{0, 0.25f}, {0.25f, 0}}), matrix({{0, 1}, {1, 0}})});
}

// Takes things down in the reverse order of their making: the window was built on the result, and
// the result on the subject.
void DataExportTest::cleanup()
{
    delete m_inspector.data();
    delete m_object;
    // The next init calls reinspect, which deletes whatever m_object points to; a pointer left
    // here would be deleted a second time.
    m_object = nullptr;
    m_subject.reset();
    m_dir.reset();
}

// The result takes its use of the protocol and its blocks from the subject at this moment, so a
// test must set those up before calling this.
void DataExportTest::reinspect(std::vector<Eigen::MatrixXf> matrices)
{
    delete m_inspector.data();
    // The member is null while the old result is deleted and until the new one is made, so it
    // never points to a deleted object.
    delete std::exchange(m_object, nullptr);
    m_object = makeObject(m_subject.get(), std::move(matrices), &m_owner);
    showInspector();
}

void DataExportTest::inspectSample(bool useProtocol)
{
    delete m_inspector.data();
    delete std::exchange(m_object, nullptr);
    // The assignment destroys the previous subject, which is why the window and the result are
    // deleted above it.
    m_subject = SampleWorkspace::instance().loadSubject(0, useProtocol);
    QVERIFY(m_subject);
    m_object = estimate(m_subject.get(), &m_owner);
    showInspector();
}

void DataExportTest::showInspector()
{
    m_inspector = new ConnectivityObjectUI(m_object, nullptr);
    m_inspector->show();
    // Clicks are sent to real widgets, so the window must be on screen before a test goes on.
    QVERIFY(QTest::qWaitForWindowExposed(m_inspector));
}

// Drives the real save dialog, so questions the dialog itself might ask are caught along with
// those of the export. An empty list means that nothing was asked.
QStringList DataExportTest::exportTyped(const char* button, const QString& chosen, QMessageBox::StandardButton answer,
                                        int* modals)
{
    QStringList questions;
    // A modal window that is not a message box is closed without being noted as a question, but it
    // still adds to the count in modals.
    const ModalDriver::Action answerEach = [&questions, answer](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            save_dialogs::dismiss(modal);
            return;
        }
        questions << box->text();
        // If the box lacks the wanted button it is rejected, so an unexpected box cannot keep the
        // export waiting.
        if (QAbstractButton* button = box->button(answer))
            dialog_support::realClick(button);
        else
            box->reject();
    };
    save_dialogs::ModalWatchdog watchdog;
    // Up to three windows after the save dialog are answered, although tests expect one at most:
    // surplus questions then show up in the returned list. The driver must exist before the click,
    // since the dialogs open while the click is being handled.
    ModalDriver driver({save_dialogs::typeAndSave(chosen), answerEach, answerEach, answerEach});
    click(m_inspector->findChild<QPushButton*>(QLatin1String(button)));
    *modals = driver.handled();
    // The marker makes the returned list longer, so a test that compares the questions or their
    // number fails instead of passing on a dialog that hung.
    if (watchdog.fired())
        questions << QStringLiteral("<a dialog was left unanswered>");
    return questions;
}

// Hands the path to the file dialog instead of typing it; an empty path cancels the dialog.
// Actions in `more` answer the modal windows that come after it, in order.
void DataExportTest::exportWith(const char* button, const QString& chosen, std::vector<ModalDriver::Action> more)
{
    const ModalDriver::Action answer = chosen.isEmpty() ? dialog_support::cancelFileDialog()
                                                        : dialog_support::chooseFile(chosen);
    bool saveMode = false;
    std::vector<ModalDriver::Action> actions{[answer, &saveMode](QWidget* modal) {
        // The mode has to be read before the answer, which closes the dialog.
        saveMode = save_dialogs::inSaveMode(modal);
        answer(modal);
    }};
    actions.insert(actions.end(), more.begin(), more.end());
    // Taken before the vector is moved into the driver, after which its size can no longer be
    // relied on.
    const std::size_t expected = actions.size();
    ModalDriver driver(std::move(actions));
    click(m_inspector->findChild<QPushButton*>(QLatin1String(button)));
    // Fewer windows than actions means that an expected dialog did not come.
    QCOMPARE(driver.handled(), int(expected));
    QVERIFY2(saveMode, "the file dialog is not in save mode");
}

void DataExportTest::baseNameDropsOnlyTrailingSuffixes_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("base");
    QTest::newRow("suffix") << "/tmp/run.csv" << "/tmp/run";
    QTest::newRow("no suffix") << "/tmp/run" << "/tmp/run";
    // Suffixes are removed until none is left at the end, so an export from this name gives a.csv
    // and not a.csv.csv.
    QTest::newRow("doubled suffix") << "/tmp/a.csv.csv" << "/tmp/a";
    QTest::newRow("folder named .csv") << "/tmp/x.csv/run.csv" << "/tmp/x.csv/run";
    QTest::newRow("inside the name") << "/tmp/a.csvx" << "/tmp/a.csvx";
    // The comparison minds case: .CSV counts as part of the name and is kept.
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
    // Each slash becomes an underscore and the dots stay; without a separator the dots cannot
    // climb to another folder.
    QTest::newRow("climbing") << "../../etc/passwd" << ".._.._etc_passwd";
    QTest::newRow("backslash") << "a\\b" << "a_b";
    // The length is passed because a plain C string would end at the NUL and leave only "a".
    QTest::newRow("NUL") << QString::fromUtf8("a\0b", 3) << "a_b";
    QTest::newRow("control") << "tab\there\n" << "tab_here_";
    // Left as it is, since a part is put behind the base name and an underscore: ".." ends up in
    // "ts_...csv", an ordinary file name.
    QTest::newRow("dots alone") << ".." << "..";
    QTest::newRow("too long") << QString(300, 'x') << QString(200, 'x');
    // The limit is 200 bytes of UTF-8, not 200 characters. This letter takes two bytes, so 150 of
    // them are cut to 100, while the row above keeps 200 one-byte letters.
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
    // The second V1 becomes V1_2, so the part really named V1_2 has to move on to V1_2_2. The last
    // V1 finds both V1 and V1_2 taken and becomes V1_3.
    const QStringList parts{"V1", "V1", "V1_2", "../x", "..", "a/b", "V1"};
    const QStringList names = data_export::fileNames("/out/ts", parts);
    QCOMPARE(names, QStringList({"/out/ts_V1.csv", "/out/ts_V1_2.csv", "/out/ts_V1_2_2.csv", "/out/ts_.._x.csv",
                                 "/out/ts_...csv", "/out/ts_a_b.csv", "/out/ts_V1_3.csv"}));
    for (const QString& name : names)
        QCOMPARE(QFileInfo(name).absolutePath(), QString("/out"));
}

void DataExportTest::partsForMissingNamesKeepEveryMatrix()
{
    // Blocks are numbered from 0 in front of their name, which keeps the two Rest blocks apart.
    QCOMPARE(data_export::blockParts({"Rest", "Task", "Rest"}, 3), QStringList({"0_Rest", "1_Task", "2_Rest"}));
    // The matrix count decides how many parts there are: a matrix without a block name gets its
    // number alone, and the next check shows a surplus name being dropped.
    QCOMPARE(data_export::blockParts({"Rest"}, 3), QStringList({"0_Rest", "1", "2"}));
    QCOMPARE(data_export::blockParts({"Rest", "Task"}, 1), QStringList({"0_Rest"}));
    // Time series without a name are numbered from 1, unlike blocks, so the second of three is
    // "2".
    QCOMPARE(data_export::timeSeriesParts({"V1"}, 3), QStringList({"V1", "2", "3"}));
    QCOMPARE(data_export::timeSeriesParts({}, 0), QStringList());
}

void DataExportTest::timeSeriesOneFilePerVoi()
{
    exportWith("btn_exportFMRITS", m_dir->filePath("ts.csv"));
    QCOMPARE(writtenFiles(), QStringList({"ts_V1.csv", "ts_V2.csv"}));
    // Values are separated by a comma and a space, rows by a newline, and there is no newline
    // after the last row.
    QCOMPARE(contents(m_dir->filePath("ts_V1.csv")), QByteArray("1, 2, 3\n4, 5.5, -6"));
    // Numbers are written with six significant digits, so 123456789 becomes 1.23457e+08.
    QCOMPARE(contents(m_dir->filePath("ts_V2.csv")), QByteArray("0.125, 1e-07, 1.23457e+08"));
}

void DataExportTest::connectivityWithoutProtocolIsOneFile()
{
    // Must come before reinspect: the result is then made as one whole run and stays so when the
    // setting is turned back on below.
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
    // Had the export read the subject now, it would write a single later.csv or a file for the
    // block Cue; three files with the old names show that it uses the result's own blocks.
    m_subject->setProtocol(protocolOf({{"Cue", 1, 10}}));
    for (const QString& name : perBlock)
        QFile::remove(m_dir->filePath(name));
    exportWith("btn_exportConnectivityMatrix", m_dir->filePath("later.csv"));
    QCOMPARE(writtenFiles(), QStringList({"later_0_Rest.csv", "later_1_Task.csv", "later_2_Rest.csv"}));
}

void DataExportTest::connectivityWithFewerBlocksThanMatricesWritesEveryMatrix()
{
    // Set before reinspect so that the result has one block for its three matrices. The second and
    // third have no block name and get only their numbers.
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
    // Exporting into a subfolder makes an escape visible: "../escape" taken literally would put a
    // file into m_dir, where writtenFiles would list it.
    const QString inner = m_dir->filePath("inner");
    QVERIFY(QDir().mkpath(inner));
    exportWith("btn_exportFMRITS", inner + "/ts.csv");
    // The two VOIs named V must give two files; the second gets _2 and holds the third time
    // series, the single value 7.
    QCOMPARE(QDir(inner).entryList(QDir::Files, QDir::Name), QStringList({"ts_.._escape.csv", "ts_V.csv", "ts_V_2.csv"}));
    QCOMPARE(writtenFiles(), QStringList());  // nothing landed in the parent folder
    QCOMPARE(contents(inner + "/ts_V_2.csv"), QByteArray("7"));
}

void DataExportTest::aNameThatCannotBeWrittenStopsTheExport_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<bool>("useProtocol");
    QTest::addColumn<QString>("folder");  // the name a folder stands at
    QTest::addColumn<QString>("earlier");  // a file of the export that exists, or none
    // The blocked name comes first and the existing file after it, so an export that merely
    // skipped the blocked name would replace run_V2.csv.
    QTest::newRow("time series, first file") << QByteArray("btn_exportFMRITS") << true << "run_V1.csv" << "run_V2.csv";
    // Here the existing file comes before the blocked one: an export that wrote until it failed
    // would already have replaced run_0_Rest.csv.
    QTest::newRow("per block, middle file")
        << QByteArray("btn_exportConnectivityMatrix") << true << "run_1_Task.csv" << "run_0_Rest.csv";
    QTest::newRow("whole run") << QByteArray("btn_exportConnectivityMatrix") << false << "run.csv" << QString();
}

// A folder stands at one of the names: the export names it in the error box before anything
// is written, asks nothing, and writes none of its files, neither before nor after that name.
void DataExportTest::aNameThatCannotBeWrittenStopsTheExport()
{
    QFETCH(QByteArray, button);
    QFETCH(bool, useProtocol);
    QFETCH(QString, folder);
    QFETCH(QString, earlier);
    if (!useProtocol) {
        m_subject->setUseProto(false);
        reinspect({matrix({{0, 0.5f}, {0.5f, 0}})});
    }
    QVERIFY(QDir().mkpath(m_dir->filePath(folder)));
    if (!earlier.isEmpty()) {
        QFile file(m_dir->filePath(earlier));
        // The 7 is the length of "earlier": the file must really hold these bytes, or finding them
        // unchanged later would prove nothing.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("earlier") == 7);
    }
    // Handed over unchecked: the dialog itself would step into the folder "run.csv".
    QString title, text;
    save_dialogs::ModalWatchdog watchdog;
    // Exactly two windows are foreseen, the save dialog and the error box. A question about
    // replacing the earlier file would take the place of the error box and fail the checks on
    // title and text.
    ModalDriver driver({save_dialogs::chooseUnchecked(m_dir->filePath("run.csv")),
                        dialog_support::acknowledgeMessage(&title, &text)});
    click(m_inspector->findChild<QPushButton*>(QLatin1String(button)));
    QVERIFY2(driver.done() && !watchdog.fired(), "the save dialog or the message did not come");
    QCOMPARE(title, QString("Error"));
    QCOMPARE(text,
             QStringLiteral("The file cannot be written:\n%1\nNothing was written.").arg(m_dir->filePath(folder)));
    // The blocking folder is not a file and so is not listed; only the earlier file may be there.
    QCOMPARE(writtenFiles(), earlier.isEmpty() ? QStringList() : QStringList{earlier});
    if (!earlier.isEmpty())
        QCOMPARE(contents(m_dir->filePath(earlier)), QByteArray("earlier"));
}

void DataExportTest::cancellingWritesNothing()
{
    exportWith("btn_exportFMRITS", QString());
    exportWith("btn_exportConnectivityMatrix", QString());
    QCOMPARE(writtenFiles(), QStringList());

    // The spanning-tree export only asks for a name.
    ModalDriver driver(dialog_support::chooseFile(m_dir->filePath("tree.csv")));
    // The slot is called by name instead of through a button. Within one thread the call runs at
    // once, so the driver's count can be read on the next line.
    QVERIFY(QMetaObject::invokeMethod(m_inspector, "data_exportMSTMatrix"));
    QCOMPARE(driver.handled(), 1);
    QCOMPARE(writtenFiles(), QStringList());
}

void DataExportTest::unwritableFolderIsReported_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<bool>("useProtocol");
    // The three rows cover the three ways of naming files: one per VOI, one per block, and the
    // chosen name itself.
    QTest::newRow("time series") << QByteArray("btn_exportFMRITS") << true;
    QTest::newRow("per block") << QByteArray("btn_exportConnectivityMatrix") << true;
    QTest::newRow("whole run") << QByteArray("btn_exportConnectivityMatrix") << false;
}

// No file can be created in /proc, not even by the superuser: every file is named in the error
// box, none is taken for written.
void DataExportTest::unwritableFolderIsReported()
{
    QFETCH(QByteArray, button);
    QFETCH(bool, useProtocol);
    if (!useProtocol) {
        m_subject->setUseProto(false);
        reinspect({matrix({{0, 0.5f}, {0.5f, 0}})});
    }
    const QString chosen = QStringLiteral("/proc/plexara-export.csv");
    QString title, text;
    // The path is handed over unchecked so that the failure comes from the export and not from the
    // file dialog.
    ModalDriver driver({save_dialogs::chooseUnchecked(chosen), dialog_support::acknowledgeMessage(&title, &text)});
    click(m_inspector->findChild<QPushButton*>(QLatin1String(button)));
    // One box for the whole export, however many files failed: the save dialog and the error
    // message make two.
    QCOMPARE(driver.handled(), 2);
    QCOMPARE(title, QString("Error"));
    const QStringList expected = button == "btn_exportFMRITS"
                                     ? QStringList{"/proc/plexara-export_V1.csv", "/proc/plexara-export_V2.csv"}
                                 : useProtocol ? QStringList{"/proc/plexara-export_0_Rest.csv", "/proc/plexara-export_1_Task.csv",
                                                             "/proc/plexara-export_2_Rest.csv"}
                                               : QStringList{"/proc/plexara-export.csv"};
    for (const QString& file : expected) {
        QVERIFY2(text.contains(file), qPrintable(text));
        QVERIFY(!QFile::exists(file));
    }
}

void DataExportTest::exportingTwiceAsksOnceBeforeReplacing_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<bool>("useProtocol");
    QTest::addColumn<bool>("replace");
    const QByteArray timeSeries("btn_exportFMRITS"), matrices("btn_exportConnectivityMatrix");
    QTest::newRow("time series, No") << timeSeries << true << false;
    QTest::newRow("time series, Yes") << timeSeries << true << true;
    QTest::newRow("twelve blocks, No") << matrices << true << false;
    QTest::newRow("twelve blocks, Yes") << matrices << true << true;
    QTest::newRow("whole run, No") << matrices << false << false;
    QTest::newRow("whole run, Yes") << matrices << false << true;
}

// The sample subject exported twice under the same typed name: the second export asks once,
// naming the files it would replace (the first five and how many more); No leaves every file
// as it was, Yes writes them again.
void DataExportTest::exportingTwiceAsksOnceBeforeReplacing()
{
    QFETCH(QByteArray, button);
    QFETCH(bool, useProtocol);
    QFETCH(bool, replace);
    inspectSample(useProtocol);
    const QString chosen = m_dir->filePath("s1.csv");

    int modals = 0;
    // The folder is still empty, so No is never used; the single modal window is the save dialog.
    QCOMPARE(exportTyped(button, chosen, QMessageBox::No, &modals), QStringList());
    QCOMPARE(modals, 1);
    const QStringList files = writtenFiles();
    QVERIFY(!files.isEmpty());
    if (button == "btn_exportConnectivityMatrix")
        QCOMPARE(files.size(), useProtocol ? 12 : 1);
    QHash<QString, QByteArray> exported, earlier;
    for (const QString& name : files) {
        exported[name] = contents(m_dir->filePath(name));
        // Each file is overwritten with text of its own, so afterwards its bytes tell whether the
        // second export wrote it or left it alone. The exported bytes are kept first for the Yes
        // rows.
        earlier[name] = "earlier " + name.toUtf8();
        QFile file(m_dir->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(earlier[name]);
    }

    const QStringList questions =
        exportTyped(button, chosen, replace ? QMessageBox::Yes : QMessageBox::No, &modals);
    QCOMPARE(questions.size(), 1);
    // The save dialog and one question. In the whole-run rows the typed s1.csv exists itself, so a
    // question from the save dialog on top of the export's own would make three.
    QCOMPARE(modals, 2);
    const QString& question = questions.constFirst();
    if (files.size() == 1) {
        QVERIFY2(question.contains(m_dir->filePath(files.constFirst())), qPrintable(question));
    } else {
        QVERIFY2(question.contains(QStringLiteral("%1 files already exist").arg(files.size())), qPrintable(question));
        int named = 0;
        for (const QString& name : files)
            named += question.contains(name) ? 1 : 0;
        // With twelve files five are named and the text must say "and 7 more"; with five or fewer
        // each one is named.
        QCOMPARE(named, std::min(int(files.size()), 5));
        if (files.size() > 5)
            QVERIFY2(question.contains(QStringLiteral("and %1 more").arg(files.size() - 5)), qPrintable(question));
    }

    // Neither answer may add or remove a file; only the bytes may differ.
    QCOMPARE(writtenFiles(), files);
    for (const QString& name : files)
        QCOMPARE(contents(m_dir->filePath(name)), replace ? exported[name] : earlier[name]);
}

// Choosing a file that an earlier per-block export wrote: the export writes names derived from
// it, none of which exist, so nothing is asked and the chosen file stays as it was.
void DataExportTest::choosingAnExistingDerivedNameAsksAboutWhatIsWritten()
{
    int modals = 0;
    exportTyped("btn_exportConnectivityMatrix", m_dir->filePath("s1.csv"), QMessageBox::No, &modals);
    const QByteArray rest = contents(m_dir->filePath("s1_0_Rest.csv"));
    QCOMPARE(rest, QByteArray("0, 0.5\n0.5, 0"));

    // The base is now s1_0_Rest, so the first file written is s1_0_Rest_0_Rest.csv. The chosen
    // file exists, yet an empty list is expected, because it is not among the files to be written.
    QCOMPARE(exportTyped("btn_exportConnectivityMatrix", m_dir->filePath("s1_0_Rest.csv"), QMessageBox::No, &modals),
             QStringList());
    // Only the save dialog came, so it did not ask about the existing file on its own either.
    QCOMPARE(modals, 1);
    QCOMPARE(contents(m_dir->filePath("s1_0_Rest.csv")), rest);
    QCOMPARE(writtenFiles(), QStringList({"s1_0_Rest.csv", "s1_0_Rest_0_Rest.csv", "s1_0_Rest_1_Task.csv",
                                          "s1_0_Rest_2_Rest.csv", "s1_1_Task.csv", "s1_2_Rest.csv"}));

    // Once they exist, it asks about those.
    const QStringList questions =
        exportTyped("btn_exportConnectivityMatrix", m_dir->filePath("s1_0_Rest.csv"), QMessageBox::No, &modals);
    QCOMPARE(questions.size(), 1);
    QVERIFY2(questions.constFirst().contains("s1_0_Rest_0_Rest.csv"), qPrintable(questions.constFirst()));
    // The question counts the three derived files; the chosen one would have made four.
    QVERIFY2(questions.constFirst().contains("3 files"), qPrintable(questions.constFirst()));
}

void DataExportTest::nothingToExportIsSaidWithoutAFileDialog_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<int>("regions");
    QTest::addColumn<int>("matrixCount");
    QTest::addColumn<bool>("useProtocol");
    QTest::newRow("time series without regions") << QByteArray("btn_exportFMRITS") << 0 << 1 << false;
    QTest::newRow("per block, no matrices") << QByteArray("btn_exportConnectivityMatrix") << 2 << 0 << true;
    // Matrices exist here but have no rows or columns, so counting matrices alone would not show
    // that there is nothing to write.
    QTest::newRow("per block, no regions") << QByteArray("btn_exportConnectivityMatrix") << 0 << 3 << true;
    QTest::newRow("whole run, no matrices") << QByteArray("btn_exportConnectivityMatrix") << 2 << 0 << false;
    QTest::newRow("whole run, no regions") << QByteArray("btn_exportConnectivityMatrix") << 0 << 1 << false;
}

void DataExportTest::nothingToExportIsSaidWithoutAFileDialog()
{
    QFETCH(QByteArray, button);
    QFETCH(int, regions);
    QFETCH(int, matrixCount);
    QFETCH(bool, useProtocol);
    m_subject = makeSubject(regionNames(regions), restTaskRest(), useProtocol);
    // No regions gives matrices of size 0 x 0, and a count of 0 gives an empty list; these are the
    // two ways a connectivity result can be empty here.
    reinspect(std::vector<Eigen::MatrixXf>(std::size_t(matrixCount), Eigen::MatrixXf::Zero(regions, regions)));

    bool fileDialog = false;
    QString title, text;
    const ModalDriver::Action acknowledge = dialog_support::acknowledgeMessage(&title, &text);
    // Either kind of window is closed, so if a file dialog does come the click still returns and
    // the check below can report it.
    ModalDriver driver([&](QWidget* modal) {
        fileDialog = qobject_cast<QFileDialog*>(modal) != nullptr;
        if (fileDialog)
            save_dialogs::dismiss(modal);
        else
            acknowledge(modal);
    });
    click(m_inspector->findChild<QPushButton*>(QLatin1String(button)));
    QCOMPARE(driver.handled(), 1);
    QVERIFY2(!fileDialog, "a file name was asked for");
    QCOMPARE(title, QString("Nothing to export"));
    QVERIFY(!text.isEmpty());
    QCOMPARE(writtenFiles(), QStringList());
}

// The sample's first subject has VOIs whose voxels all lie outside the VTC: their files are
// empty, while every other VOI has one line per voxel.
void DataExportTest::aRegionWithoutVoxelsGivesAFileWithoutRows()
{
    inspectSample(true);
    const standin::SampleSubject& truth = SampleWorkspace::instance().truth().subjects.front();
    // Without at least one such VOI the loop would not test the empty case at all.
    QVERIFY(!truth.emptyVois.empty());
    int modals = 0;
    exportTyped("btn_exportFMRITS", m_dir->filePath("ts.csv"), QMessageBox::No, &modals);
    QCOMPARE(modals, 1);

    const QStringList names = m_subject->voisNames(true);
    QCOMPARE(writtenFiles().size(), int(truth.voiNames.size()));
    for (int voi = 0; voi < int(truth.voiNames.size()); ++voi) {
        // Names and truth are matched by index, and the file name is put together without
        // data_export, so this relies on sample names that need no change.
        const QByteArray written = contents(m_dir->filePath("ts_" + names.at(voi) + ".csv"));
        const bool empty = std::count(truth.emptyVois.begin(), truth.emptyVois.end(), voi) > 0;
        const int rows = empty ? 0 : truth.timeSeries[std::size_t(voi)].rows;
        // Rows are separated and not ended by newlines, so n rows hold n - 1 of them, and an empty
        // file must be counted as 0 by itself. A missing file reads as the marker, which counts as
        // one row and so cannot pass for an empty VOI.
        QCOMPARE(written.isEmpty() ? 0 : written.count('\n') + 1, rows);
    }
}

PLEXARA_QTEST_MAIN(DataExportTest)
#include "test_data_export.moc"
