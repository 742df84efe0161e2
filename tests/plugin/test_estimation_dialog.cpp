// The estimation road through the real main dialog: the plug-in is loaded with dlopen into this
// process, which plays the host with the generated sample workspace. Dumping is turned on
// through a settings file in the program's home folder, so the estimated matrices are read back
// from the dump CSVs and compared with the ground truth of the workspace.
//
// Each test function starts the plug-in afresh on an empty dump folder in the program's home
// folder (a dialog started on a base folder that already holds this run's dump folder turns
// dumping off), adds as many of the sample rows as it uses (three subjects from the block-design
// run, then two from the event run, one named like the first) and takes the estimations it builds
// on, each a named set-up step.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

#include <Eigen/Dense>

#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <utility>

#include <Eigen/Eigenvalues>

#include "dialog_support.h"
#include "host_core.h"
#include "plugin_session.h"
#include "qtest_main.h"
#include "stats.h"
#include "test_home.h"

namespace {

using dialog_support::ModalDriver;

// Keeps every thread of Qt's global pool busy, so that a task started meanwhile waits in the
// queue until release(): the progress dialog then cannot close before the test looks at it.
class PoolBlocker {
public:
    PoolBlocker() : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_threads; ++i) {
            QThreadPool::globalInstance()->start([state = m_state] {
                state->started.release();
                state->gate.acquire();
            });
        }
        m_allBusy = m_state->started.tryAcquire(m_threads, 30000);
    }
    ~PoolBlocker() { release(); }

    bool allBusy() const { return m_allBusy; }
    void release()
    {
        if (!m_released)
            m_state->gate.release(m_threads);
        m_released = true;
    }

private:
    // Shared with the blocking tasks, which may still be leaving acquire() when this is gone.
    struct State {
        QSemaphore started;
        QSemaphore gate;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
    int m_threads;
    bool m_allBusy = false;
    bool m_released = false;
};

// A matrix in the CSV matrix format: ", " between values, a line feed between rows.
Eigen::MatrixXf readCsv(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Eigen::MatrixXf();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return Eigen::MatrixXf();
    const int cols = lines.front().split(QStringLiteral(", ")).size();
    Eigen::MatrixXf m(lines.size(), cols);
    for (int r = 0; r < lines.size(); ++r) {
        const QStringList values = lines[r].split(QStringLiteral(", "));
        for (int c = 0; c < cols && c < values.size(); ++c)
            m(r, c) = values[c].toFloat();
    }
    return m;
}

bool near(const Eigen::MatrixXf& got, const Eigen::MatrixXf& expected, float tolerance)
{
    if (got.rows() != expected.rows() || got.cols() != expected.cols())
        return false;
    const Eigen::ArrayXXf scale = expected.array().abs().max(1.0f);
    return ((got - expected).array().abs() <= tolerance * scale).all();
}

QString show(const Eigen::MatrixXf& m)
{
    std::ostringstream out;
    out << m;
    return QString::fromStdString(out.str());
}

// The voxel average of each listed VOI of a subject of the ground truth: regions x volumes.
Eigen::MatrixXf truthAverages(const standin::SampleSubject& subject, const QVector<int>& vois)
{
    Eigen::MatrixXf averages = Eigen::MatrixXf::Zero(vois.size(), subject.volumes);
    for (int k = 0; k < vois.size(); ++k) {
        const standin::TimeSeriesMatrix& ts = subject.timeSeries[std::size_t(vois[k])];
        for (int c = 0; c < ts.cols; ++c) {
            float sum = 0.0f;
            for (int r = 0; r < ts.rows; ++r)
                sum += ts.at(r, c);
            averages(k, c) = sum / float(ts.rows);
        }
    }
    return averages;
}

// The Euclidean distance of the spectra of two symmetric matrices, in double: the smaller matrix
// is first bordered with zero rows and columns up to the size of the larger (a region without
// connections), so that each spectrum gains the zeros it lacks.
double paddedSpectralDistance(const Eigen::MatrixXf& a, const Eigen::MatrixXf& b)
{
    const Eigen::Index n = std::max(a.rows(), b.rows());
    auto spectrum = [n](const Eigen::MatrixXf& m) -> Eigen::VectorXd {
        Eigen::MatrixXd padded = Eigen::MatrixXd::Zero(n, n);
        padded.topLeftCorner(m.rows(), m.cols()) = m.cast<double>();
        return Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(padded, Eigen::EigenvaluesOnly).eigenvalues();
    };
    return (spectrum(a) - spectrum(b)).norm();
}

const QString kFull = QStringLiteral("Will full the full-weighted connectivity matrices.");
const QString kFiltered = QStringLiteral("Will use the MST-filtered connectivity matrices.");
const QString kComputing = QStringLiteral("Computing distance score...");
const QString kMissingMst = QStringLiteral("Subject is missing MST configuraiton. Aborting comparison.");

// The seeds of the first three estimations, out of VOI order, so that the rows follow the
// selection: the anticorrelated region first.
const QVector<int> kSeeds{8, 0, 2, 1, 3};

// What the test chose for one estimation.
struct Settings {
    bool partial = false;
    bool useProtocol = false;
    bool mst = true;
    enum { Absolute, Positive, Negative } values = Absolute;
};

}  // namespace

class EstimationDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void allProfileComputesNothing();
    void correlationOverTheWholeRun();
    void cancelledRunLeavesNoResult();
    void partialCorrelationPerOnset();
    void caseDifferentNameIsNotADuplicate();
    void duplicateNameIsRefused();
    void selectionEnablesTheGroupButtons();
    void doNothingButtonsChangeNothing();
    void doubleClickOpensTheResultsInspector();
    void groupComparisonOfEqualMatrices();
    void groupComparisonOfDifferentResults();
    void filteredComparisonAbortsWithoutTrees();
    void resultWithoutMatricesIsNotCompared();
    void subjectWithoutSeedsIsRefusedUntilSeedsArePicked();
    void undefinedPartialCorrelationIsLoggedOnce();
    void undefinedCorrelationOfTriggerBlocksIsLogged();

private:
    template <typename T>
    T* widget(const char* name)
    {
        T* w = m_dialog ? m_dialog->findChild<T*>(QLatin1String(name)) : nullptr;
        if (!w)
            qFatal("main dialog widget %s not found", name);
        return w;
    }

    int addSubject(const standin::SampleSubject& subject, const QString& name = QString())
    {
        return m_session.addSubject(subject, name);
    }
    bool chooseProfile(int row);
    QVector<int> pickSeeds(const QVector<int>& vois);
    void configure(const Settings& settings);
    // Presses Compute with the pool held, checks the progress dialog and lets the run finish
    // (or cancels it). Returns whether the progress dialog was seen.
    bool compute(bool cancel);
    // Presses the button expecting a message box; returns "title|text" of the box, or nothing
    // when no box came.
    QString refusalOf(const char* button);
    QStringList dumpFiles() const { return QDir(m_dumpFolder).entryList(QDir::Files, QDir::Name); }
    Eigen::MatrixXf dumped(const QString& name) const { return readCsv(m_dumpFolder + name); }
    QStringList paneParagraphs() const;
    void select(const QList<int>& rows);
    int resultCount() { return widget<QListWidget>("list_ConnObjs")->count(); }

    // Set-up steps: each says whether it succeeded (see STEP_REQUIRE).
    // The first `count` sample rows: three subjects from the block-design run (its VTC links the
    // block protocol), then two from the event run, whose VTC links no protocol, the first of
    // them named like the first subject.
    bool addSampleSubjects(int count);
    // The estimations test functions build on; taken in this order, their results are listed in
    // rows 0, 1, 2 and 3.
    // Subject 1, correlation over the whole run on five seeds, the anticorrelated region first;
    // keeps the seeds, its first cleaned matrix and its spanning tree.
    bool estimateWholeRun();
    // Subject 2 on the same seeds, partial correlation per onset with spanning trees, computed;
    // `cancel` cancels the run at its progress dialog.
    bool computePerOnset(bool cancel);
    // That run cancelled.
    bool cancelPerOnsetRun();
    // Subject 2 estimated as above without the cancel; keeps its first cleaned matrix and tree.
    bool estimatePerOnset();
    // "subject 1", correlation without spanning trees on the same seeds.
    bool estimateCaseDifferentName();
    // Subject 5, "use protocol" ticked for a run without protocol: a result without matrices.
    bool estimateWithoutMatrices();

    plugin_session::SampleSession m_session;
    QString m_dumpBase;
    QString m_settingsFile;
    QString m_dumpFolder;
    standin::SampleTruth m_truth;
    QPointer<QWidget> m_dialog;
    QAbstractItemModel* m_subjects = nullptr;

    // Saved after each estimation: the first cleaned matrix and its spanning tree.
    Eigen::MatrixXf m_firstA, m_firstB, m_treeA, m_treeB;
    QVector<int> m_seedsA;
};

void EstimationDialogTest::initTestCase()
{
    QString error;
    QVERIFY2(m_session.prepare(&error), qPrintable(error));
    m_truth = m_session.truth();
    QVERIFY(m_truth.subjects.size() >= 2);
    const QString home = test_home::folder();
    QVERIFY(!home.isEmpty());
    m_dumpBase = home + QStringLiteral("/dumps");
    m_settingsFile = home + QStringLiteral("/Documents/HLExtensions/Plugins_64/plexum_plugin.ini");
}

// Dumping is turned on through the settings file into an empty base folder: the dialog makes
// this run's dump folder in it when it starts.
void EstimationDialogTest::init()
{
    m_firstA = m_firstB = m_treeA = m_treeB = Eigen::MatrixXf();
    m_seedsA.clear();
    QVERIFY(QDir(m_dumpBase).removeRecursively());
    QVERIFY(QDir().mkpath(m_dumpBase));
    QVERIFY(QDir().mkpath(QFileInfo(m_settingsFile).absolutePath()));
    {
        QSettings settings(m_settingsFile, QSettings::IniFormat);
        settings.setValue(QStringLiteral("tarvik/dump_all"), true);
        settings.setValue(QStringLiteral("tarvik/dump_output_dir"), m_dumpBase);
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
    }

    QString error;
    m_dialog = m_session.start(&error);
    QVERIFY2(m_dialog, qPrintable(error));
    m_subjects = widget<QTableView>("tbl_Subjects")->model();

    const QStringList folders = QDir(m_dumpBase).entryList({QStringLiteral("dump_*")}, QDir::Dirs);
    QCOMPARE(folders.size(), 1);
    m_dumpFolder = m_dumpBase + QLatin1Char('/') + folders.front();

    // The inspector is not under test here.
    widget<QCheckBox>("chkBox_ShowResults")->setChecked(false);
}

// The next function starts without settings or dumps of this one.
void EstimationDialogTest::cleanup()
{
    m_session.stop();
    QFile::remove(m_settingsFile);
    QVERIFY(!QFileInfo::exists(m_settingsFile));
    QVERIFY(QDir(m_dumpBase).removeRecursively());
}

bool EstimationDialogTest::chooseProfile(int row)
{
    auto* profiles = widget<QComboBox>("cBox_connectivityProfile");
    const int entry = profiles->findData(row);
    if (entry <= 0)
        return false;
    profiles->setCurrentIndex(entry);
    return true;
}

QVector<int> EstimationDialogTest::pickSeeds(const QVector<int>& vois)
{
    QVector<int> reported;
    ModalDriver picker([&vois, &reported](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>();
        auto* buttons = modal->findChild<QDialogButtonBox*>();
        if (!list || !buttons) {
            modal->close();
            return;
        }
        for (int voi : vois)
            list->item(voi)->setSelected(true);
        // The estimation takes the seeds in the order the list reports its selection.
        for (QListWidgetItem* item : list->selectedItems())
            reported << item->data(Qt::UserRole).toInt();
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    widget<QPushButton>("btn_ConfigureVOIs")->click();
    return picker.done() ? reported : QVector<int>();
}

void EstimationDialogTest::configure(const Settings& settings)
{
    widget<QRadioButton>(settings.partial ? "rbtn_PartialCorrelation" : "rbtn_Correlation")->click();
    const char* values[] = {"rbtn_AbsoluteMtx", "rbtn_PositiveMtx", "rbtn_NegativeMtx"};
    widget<QRadioButton>(values[settings.values])->click();
    auto* mst = widget<QCheckBox>("chkBox_ComputeMST");
    if (mst->isChecked() != settings.mst)
        mst->click();
    widget<QCheckBox>("cbox_UseProtocol")->setChecked(settings.useProtocol);
}

bool EstimationDialogTest::compute(bool cancel)
{
    PoolBlocker pool;
    if (!pool.allBusy())
        return false;
    bool sawProgress = false;
    ModalDriver progress([&](QWidget* modal) {
        auto* dialog = qobject_cast<QProgressDialog*>(modal);
        sawProgress = dialog && dialog->labelText() == QStringLiteral("Processing...")
            && dialog->parentWidget() == m_dialog;
        if (cancel && dialog)
            QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
        else if (!dialog)
            modal->close();
        // The task may run now; without a cancel its end closes the dialog.
        pool.release();
    });
    widget<QPushButton>("btn_Compute")->click();
    return progress.done() && sawProgress;
}

QString EstimationDialogTest::refusalOf(const char* button)
{
    QString title, text;
    ModalDriver box(dialog_support::acknowledgeMessage(&title, &text));
    widget<QPushButton>(button)->click();
    return box.done() ? title + QLatin1Char('|') + text : QString();
}

// The pane's paragraphs; none while it is empty.
QStringList EstimationDialogTest::paneParagraphs() const
{
    const QString text = const_cast<EstimationDialogTest*>(this)->widget<QPlainTextEdit>("plain_GraphResults")->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void EstimationDialogTest::select(const QList<int>& rows)
{
    auto* list = widget<QListWidget>("list_ConnObjs");
    list->clearSelection();
    for (int row : rows)
        list->item(row)->setSelected(true);
}

bool EstimationDialogTest::addSampleSubjects(int count)
{
    const standin::SampleSubject& blocks = m_truth.subjects[0];
    const standin::SampleSubject& events = m_truth.subjects[1];
    const std::pair<const standin::SampleSubject*, QString> rows[] = {
        {&blocks, QString()},
        {&blocks, QString()},
        {&blocks, QStringLiteral("subject 1")},
        {&events, QStringLiteral("Subject 1")},
        {&events, QString()},
    };
    STEP_REQUIRE(count <= int(std::size(rows)));
    for (int row = 0; row < count; ++row)
        STEP_REQUIRE(addSubject(*rows[row].first, rows[row].second) == row);
    STEP_REQUIRE(widget<QComboBox>("cBox_connectivityProfile")->count() == count + 1);
    return true;
}

bool EstimationDialogTest::estimateWholeRun()
{
    STEP_REQUIRE(chooseProfile(0));
    m_seedsA = pickSeeds(kSeeds);
    STEP_REQUIRE(m_seedsA.size() == 5);
    configure({});
    STEP_REQUIRE(compute(false));
    STEP_REQUIRE(resultCount() == 1);
    m_firstA = dumped("/correlation_mtx_0_treatment_pass_2.csv");
    m_treeA = dumped("/correlation_mtx_0_mst.csv");
    return true;
}

bool EstimationDialogTest::computePerOnset(bool cancel)
{
    STEP_REQUIRE(chooseProfile(1));
    STEP_REQUIRE(pickSeeds(kSeeds) == m_seedsA);
    configure({true, true, true});
    STEP_REQUIRE(compute(cancel));
    return true;
}

bool EstimationDialogTest::cancelPerOnsetRun()
{
    return computePerOnset(true);
}

bool EstimationDialogTest::estimatePerOnset()
{
    STEP_REQUIRE(computePerOnset(false));
    widget<QCheckBox>("cbox_UseProtocol")->setChecked(false);
    STEP_REQUIRE(resultCount() == 2);
    m_firstB = dumped("/correlation_mtx_0_treatment_pass_2.csv");
    m_treeB = dumped("/correlation_mtx_0_mst.csv");
    return true;
}

bool EstimationDialogTest::estimateCaseDifferentName()
{
    STEP_REQUIRE(chooseProfile(2));
    STEP_REQUIRE(pickSeeds(kSeeds) == m_seedsA);
    configure({false, false, false});
    STEP_REQUIRE(compute(false));
    STEP_REQUIRE(resultCount() == 3);
    return true;
}

bool EstimationDialogTest::estimateWithoutMatrices()
{
    STEP_REQUIRE(chooseProfile(4));
    STEP_REQUIRE(pickSeeds({0, 1, 2}).size() == 3);
    configure({false, true, true});
    STEP_REQUIRE(compute(false));
    widget<QCheckBox>("cbox_UseProtocol")->setChecked(false);
    STEP_REQUIRE(resultCount() == 4);
    return true;
}

void EstimationDialogTest::allProfileComputesNothing()
{
    QVERIFY(addSampleSubjects(5));
    QVERIFY(chooseProfile(0));
    widget<QComboBox>("cBox_connectivityProfile")->setCurrentIndex(0);
    QCOMPARE(widget<QPushButton>("btn_Compute")->text(), QStringLiteral("Compute All"));
    auto* compute = widget<QPushButton>("btn_Compute");
    QVERIFY(compute->isEnabled());
    ModalDriver anyModal([](QWidget* modal) { modal->close(); });
    compute->click();
    QVERIFY(!anyModal.done());
    QCOMPARE(widget<QListWidget>("list_ConnObjs")->count(), 0);
    QVERIFY(dumpFiles().isEmpty());
}

void EstimationDialogTest::correlationOverTheWholeRun()
{
    QVERIFY(addSampleSubjects(1));
    QVERIFY(estimateWholeRun());
    QCOMPARE(m_seedsA.size(), 5);

    auto* results = widget<QListWidget>("list_ConnObjs");
    QCOMPARE(results->count(), 1);
    QCOMPARE(results->item(0)->text(), QStringLiteral("Subject 1"));
    QCOMPARE(results->item(0)->data(Qt::UserRole).toInt(), 0);
    QVERIFY(widget<QWidget>("tab_Graphs")->isEnabled());
    QVERIFY(!widget<QPushButton>("btn_Compute")->isEnabled());
    QVERIFY(!widget<QPushButton>("btn_ComputeGraphDistance")->isEnabled());
    QVERIFY(!widget<QComboBox>("cbox_GraphDistance")->isEnabled());

    QCOMPARE(dumpFiles(), (QStringList{"connectivity_ts.csv", "correlation_mtx_0.csv", "correlation_mtx_0_mst.csv",
                                       "correlation_mtx_0_treatment_pass_1.csv",
                                       "correlation_mtx_0_treatment_pass_2.csv"}));

    // The averaged series are the ground truth's voxel averages, rows in selection order.
    const Eigen::MatrixXf ts = dumped("/connectivity_ts.csv");
    QVERIFY2(near(ts, truthAverages(m_truth.subjects[0], m_seedsA), 1e-4f), qPrintable(show(ts.leftCols(4))));

    const Eigen::MatrixXf raw = dumped("/correlation_mtx_0.csv");
    QVERIFY2(near(raw, stats::corr(ts), 1e-3f), qPrintable(show(raw)));

    // The planted networks: same network strongly positive, anticorrelated region strongly
    // negative, different networks weak.
    const QStringList names = m_truth.subjects[0].voiNames;
    auto sign = [this, &names](int a, int b) {
        for (const standin::SampleNetwork& network : m_truth.networks) {
            const QString na = names[a], nb = names[b];
            const int inA = network.vois.contains(na) ? 1 : network.anticorrelatedVois.contains(na) ? -1 : 0;
            const int inB = network.vois.contains(nb) ? 1 : network.anticorrelatedVois.contains(nb) ? -1 : 0;
            if (inA != 0 && inB != 0)
                return inA * inB;
        }
        return 0;
    };
    int planted = 0;
    for (int i = 0; i < 5; ++i) {
        for (int j = i + 1; j < 5; ++j) {
            const int expected = sign(m_seedsA[i], m_seedsA[j]);
            const float r = raw(i, j);
            if (expected > 0)
                QVERIFY2(r > 0.6f, qPrintable(QStringLiteral("%1 %2: %3").arg(i).arg(j).arg(r)));
            else if (expected < 0)
                QVERIFY2(r < -0.6f, qPrintable(QStringLiteral("%1 %2: %3").arg(i).arg(j).arg(r)));
            else
                QVERIFY2(std::abs(r) < 0.3f, qPrintable(QStringLiteral("%1 %2: %3").arg(i).arg(j).arg(r)));
            planted += expected != 0;
        }
    }
    QVERIFY(planted >= 3);

    // Absolute values, nothing left to clean.
    const Eigen::MatrixXf pass1 = dumped("/correlation_mtx_0_treatment_pass_1.csv");
    QVERIFY(near(pass1, raw.cwiseAbs(), 1e-6f));
    QVERIFY(near(m_firstA, pass1, 1e-6f));
    QCOMPARE(int((m_treeA.array() != 0.0f).count()), 4);
}

void EstimationDialogTest::cancelledRunLeavesNoResult()
{
    QVERIFY(addSampleSubjects(2));
    QVERIFY(estimateWholeRun());
    QVERIFY(cancelPerOnsetRun());

    QCOMPARE(widget<QListWidget>("list_ConnObjs")->count(), 1);
    QVERIFY(widget<QPushButton>("btn_Compute")->isEnabled());
    // Only the time series of the abandoned run reached the dump folder: no matrix of its
    // twelve onsets.
    QCOMPARE(dumpFiles().size(), 5);
}

void EstimationDialogTest::partialCorrelationPerOnset()
{
    QVERIFY(addSampleSubjects(2));
    QVERIFY(estimateWholeRun());
    QVERIFY(cancelPerOnsetRun());
    // The same subject again after the cancel, on the seeds picked for the cancelled run: no
    // duplicate, since nothing was listed.
    QVERIFY(chooseProfile(1));
    configure({true, true, true});
    QVERIFY(compute(false));

    auto* results = widget<QListWidget>("list_ConnObjs");
    QCOMPARE(results->count(), 2);
    QCOMPARE(results->item(1)->text(), QStringLiteral("Subject 2"));
    QCOMPARE(results->item(1)->data(Qt::UserRole).toInt(), 1);

    // The block protocol: twelve blocks of 20 volumes, onsets 1, 21, ..., 221.
    const int onsets = 12;
    QCOMPARE(dumpFiles().size(), 1 + 4 * onsets);
    const Eigen::MatrixXf ts = dumped("/connectivity_ts.csv");
    QCOMPARE(ts.cols(), Eigen::Index(240));
    for (int k = 0; k < onsets; ++k) {
        const QString raw = QStringLiteral("/correlation_mtx_%1.csv").arg(k);
        const Eigen::MatrixXf expected = stats::partial_corr(ts.middleCols(20 * k, 20));
        QVERIFY2(near(dumped(raw), expected, 2e-3f), qPrintable(raw + "\n" + show(dumped(raw))));
        const Eigen::MatrixXf cleaned = dumped(QStringLiteral("/correlation_mtx_%1_treatment_pass_2.csv").arg(k));
        QVERIFY(near(cleaned, dumped(raw).cwiseAbs(), 1e-6f));
        QVERIFY(QFile::exists(m_dumpFolder + QStringLiteral("/correlation_mtx_%1_mst.csv").arg(k)));
    }
}

void EstimationDialogTest::caseDifferentNameIsNotADuplicate()
{
    QVERIFY(addSampleSubjects(3));
    QVERIFY(estimateWholeRun());
    QVERIFY(estimatePerOnset());
    QVERIFY(estimateCaseDifferentName());
    auto* results = widget<QListWidget>("list_ConnObjs");
    QCOMPARE(results->count(), 3);
    QCOMPARE(results->item(2)->text(), QStringLiteral("subject 1"));
    // Without spanning trees the last estimation wrote no tree of its own: the tree files are
    // those of the run before.
    QVERIFY(near(dumped("/correlation_mtx_0_treatment_pass_2.csv"), m_firstA, 1e-6f));
    QVERIFY(near(dumped("/correlation_mtx_0_mst.csv"), m_treeB, 1e-6f));
}

void EstimationDialogTest::duplicateNameIsRefused()
{
    QVERIFY(addSampleSubjects(4));
    QVERIFY(estimateWholeRun());
    QVERIFY(estimatePerOnset());
    QVERIFY(estimateCaseDifferentName());
    QVERIFY(chooseProfile(3));
    QVERIFY(!pickSeeds({0, 1}).isEmpty());
    const QStringList before = dumpFiles();
    QCOMPARE(refusalOf("btn_Compute"), QStringLiteral("Cannot continue...|Duplicate subject name found. Aborting."));
    QCOMPARE(widget<QListWidget>("list_ConnObjs")->count(), 3);
    QCOMPARE(dumpFiles(), before);
    QVERIFY(near(dumped("/correlation_mtx_0_treatment_pass_2.csv"), m_firstA, 1e-6f));
}

void EstimationDialogTest::selectionEnablesTheGroupButtons()
{
    QVERIFY(addSampleSubjects(3));
    QVERIFY(estimateWholeRun());
    QVERIFY(estimatePerOnset());
    QVERIFY(estimateCaseDifferentName());
    const char* buttons[] = {"btn_OpenSubject", "btn_ReleaseSubject", "btn_ReleaseAllSubjects",
                             "btn_ComputeGraphDistance"};
    select({1});
    for (const char* name : {buttons[0], buttons[1], buttons[2]})
        QVERIFY2(widget<QPushButton>(name)->isEnabled(), name);
    QVERIFY(!widget<QPushButton>("btn_ComputeGraphDistance")->isEnabled());
    QVERIFY(!widget<QComboBox>("cbox_GraphDistance")->isEnabled());

    select({0, 2});
    QVERIFY(widget<QPushButton>("btn_ComputeGraphDistance")->isEnabled());
    QVERIFY(widget<QComboBox>("cbox_GraphDistance")->isEnabled());

    select({});
    for (const char* name : buttons)
        QVERIFY2(!widget<QPushButton>(name)->isEnabled(), name);
    QVERIFY(!widget<QComboBox>("cbox_GraphDistance")->isEnabled());
}

void EstimationDialogTest::doNothingButtonsChangeNothing()
{
    QVERIFY(addSampleSubjects(3));
    QVERIFY(estimateWholeRun());
    QVERIFY(estimatePerOnset());
    QVERIFY(estimateCaseDifferentName());
    select({0, 1});
    const QString pane = widget<QPlainTextEdit>("plain_GraphResults")->toPlainText();
    ModalDriver anyModal([](QWidget* modal) { modal->close(); });
    for (const char* name : {"btn_OpenSubject", "btn_ReleaseSubject", "btn_ReleaseAllSubjects"})
        widget<QPushButton>(name)->click();
    QVERIFY(!anyModal.done());
    QCOMPARE(widget<QListWidget>("list_ConnObjs")->count(), 3);
    QCOMPARE(widget<QListWidget>("list_ConnObjs")->selectedItems().size(), 2);
    QCOMPARE(widget<QPlainTextEdit>("plain_GraphResults")->toPlainText(), pane);
}

namespace {

QList<QWidget*> visibleInspectors()
{
    QList<QWidget*> inspectors;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("ConnectivityObjectUI") && w->isVisible())
            inspectors << w;
    return inspectors;
}

}  // namespace

void EstimationDialogTest::doubleClickOpensTheResultsInspector()
{
    QVERIFY(addSampleSubjects(2));
    QVERIFY(estimateWholeRun());
    QVERIFY(estimatePerOnset());
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
    widget<QTabWidget>("tabWidget")->setCurrentWidget(widget<QWidget>("tab_Graphs"));
    auto* results = widget<QListWidget>("list_ConnObjs");
    QVERIFY(visibleInspectors().isEmpty());

    plugin_session::doubleClickItem(results, 1);
    QCOMPARE(visibleInspectors().size(), 1);
    QPointer<QWidget> first = visibleInspectors().front();
    QCOMPARE(first->findChild<QLabel*>(QStringLiteral("lbl_VTC_filename"))->text(), m_truth.subjects[0].vtcPath);

    plugin_session::doubleClickItem(results, 1);
    QCOMPARE(visibleInspectors(), QList<QWidget*>{first.data()});

    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    plugin_session::doubleClickItem(results, 1);
    QCOMPARE(visibleInspectors().size(), 1);
    visibleInspectors().front()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void EstimationDialogTest::groupComparisonOfEqualMatrices()
{
    QVERIFY(addSampleSubjects(3));
    QVERIFY(estimateWholeRun());
    QVERIFY(estimatePerOnset());
    QVERIFY(estimateCaseDifferentName());
    select({0, 2});
    widget<QCheckBox>("cbox_grp_useFilteredMatrix")->setChecked(false);
    widget<QPushButton>("btn_ComputeGraphDistance")->click();
    // Each append is one paragraph; the matrix text ends with a line feed of its own.
    QCOMPARE(paneParagraphs(), (QStringList{kFull, kComputing, "\tSubject 1\tsubject 1\t",
                                            "Subject 1\t0\t0\t", "subject 1\t0\t0\t", ""}));
}

void EstimationDialogTest::groupComparisonOfDifferentResults()
{
    QVERIFY(addSampleSubjects(2));
    QVERIFY(estimateWholeRun());
    QVERIFY(estimatePerOnset());
    auto* pane = widget<QPlainTextEdit>("plain_GraphResults");
    const int before = paneParagraphs().size();
    select({0, 1});
    widget<QCheckBox>("cbox_grp_useFilteredMatrix")->setChecked(true);
    widget<QPushButton>("btn_ComputeGraphDistance")->click();

    const QStringList added = paneParagraphs().mid(before);
    QCOMPARE(added.size(), 6);
    QCOMPARE(added[0], kFiltered);
    QCOMPARE(added[1], kComputing);
    QCOMPARE(added[2], QStringLiteral("\tSubject 1\tSubject 2\t"));
    const QStringList first = added[3].split(QLatin1Char('\t'));
    QCOMPARE(first.size(), 4);
    QCOMPARE(first[0], QStringLiteral("Subject 1"));
    QCOMPARE(first[1], QStringLiteral("0"));
    QCOMPARE(first[3], QString());
    QCOMPARE(added[4], QStringLiteral("Subject 2\t") + first[2] + QStringLiteral("\t0\t"));  // mirrored
    QCOMPARE(added[5], QString());

    // Read back the trees from the dumps: equal up to the six digits of the files. Each edge
    // is stored in one cell and compared in both.
    const double expected = paddedSpectralDistance(m_treeA + m_treeA.transpose(), m_treeB + m_treeB.transpose());
    const double distance = first[2].toDouble();
    QVERIFY(expected > 0.0);
    QVERIFY2(std::abs(distance - expected) <= 1e-3 * std::max(1.0, expected),
             qPrintable(QStringLiteral("%1 vs %2").arg(distance).arg(expected)));
    QVERIFY(pane->isReadOnly());
}

void EstimationDialogTest::filteredComparisonAbortsWithoutTrees()
{
    QVERIFY(addSampleSubjects(3));
    QVERIFY(estimateWholeRun());
    QVERIFY(estimatePerOnset());
    QVERIFY(estimateCaseDifferentName());
    const int before = paneParagraphs().size();
    select({0, 2});
    widget<QCheckBox>("cbox_grp_useFilteredMatrix")->setChecked(true);
    widget<QPushButton>("btn_ComputeGraphDistance")->click();
    QCOMPARE(paneParagraphs().mid(before), (QStringList{kFiltered, kMissingMst}));
}

void EstimationDialogTest::resultWithoutMatricesIsNotCompared()
{
    QVERIFY(addSampleSubjects(5));
    QVERIFY(estimateWholeRun());
    QVERIFY(estimatePerOnset());
    QVERIFY(estimateCaseDifferentName());
    // "use protocol" ticked for a subject without protocol: a result without matrices.
    QVERIFY(chooseProfile(4));
    QCOMPARE(pickSeeds({0, 1, 2}).size(), 3);
    configure({false, true, true});
    const QStringList dumpsBefore = dumpFiles();
    QVERIFY(compute(false));
    widget<QCheckBox>("cbox_UseProtocol")->setChecked(false);
    auto* results = widget<QListWidget>("list_ConnObjs");
    QCOMPARE(results->count(), 4);
    QCOMPARE(results->item(3)->text(), QStringLiteral("Subject 5"));
    QCOMPARE(dumpFiles(), dumpsBefore);
    QCOMPARE(dumped("/connectivity_ts.csv").rows(), Eigen::Index(3));

    const QString pane = widget<QPlainTextEdit>("plain_GraphResults")->toPlainText();
    for (bool filtered : {false, true}) {
        select({0, 3});
        widget<QCheckBox>("cbox_grp_useFilteredMatrix")->setChecked(filtered);
        const QString seen = refusalOf("btn_ComputeGraphDistance");
        QVERIFY2(seen.startsWith(QStringLiteral("Error|")) && seen.contains(QStringLiteral("Subject 5")),
                 qPrintable(seen));
    }
    QCOMPARE(widget<QPlainTextEdit>("plain_GraphResults")->toPlainText(), pane);
}

void EstimationDialogTest::subjectWithoutSeedsIsRefusedUntilSeedsArePicked()
{
    QVERIFY(addSampleSubjects(5));
    QVERIFY(estimateWholeRun());
    QVERIFY(estimatePerOnset());
    QVERIFY(estimateCaseDifferentName());
    QVERIFY(estimateWithoutMatrices());
    // A sixth subject, never given seeds: Compute is greyed. Switched on and pressed all the
    // same, it is refused, and nothing is listed or dumped.
    QCOMPARE(addSubject(m_truth.subjects[1]), 5);
    QVERIFY(chooseProfile(5));
    auto* computeButton = widget<QPushButton>("btn_Compute");
    QVERIFY(!computeButton->isEnabled());
    configure({false, false, true});
    auto* results = widget<QListWidget>("list_ConnObjs");
    const int listed = results->count();
    const QStringList dumps = dumpFiles();
    const Eigen::MatrixXf series = dumped("/connectivity_ts.csv");
    computeButton->setEnabled(true);
    QCOMPARE(refusalOf("btn_Compute"),
             QStringLiteral("Cannot continue...|No seed regions are picked for this subject. Aborting."));
    QCOMPARE(results->count(), listed);
    QCOMPARE(dumpFiles(), dumps);
    QVERIFY(near(dumped("/connectivity_ts.csv"), series, 0.0f));

    // The refusal left the subject as it was: with seeds it is estimated.
    const QVector<int> seeds = pickSeeds({0, 1, 2});
    QCOMPARE(seeds.size(), 3);
    QVERIFY(computeButton->isEnabled());
    QVERIFY(computeButton->toolTip().isEmpty());
    QVERIFY(compute(false));
    QCOMPARE(results->count(), listed + 1);
    QCOMPARE(results->item(listed)->text(), QStringLiteral("Subject 6"));
    const Eigen::MatrixXf first = dumped("/correlation_mtx_0_treatment_pass_2.csv");
    const Eigen::MatrixXf tree = dumped("/correlation_mtx_0_mst.csv");
    QCOMPARE(first.rows(), Eigen::Index(3));

    // Its 3 x 3 matrix and tree compare with the first result's 5 x 5 ones by zero-filled spectra.
    ModalDriver noBox([](QWidget* modal) { modal->close(); });
    for (bool filtered : {false, true}) {
        const int before = paneParagraphs().size();
        select({listed, 0});
        widget<QCheckBox>("cbox_grp_useFilteredMatrix")->setChecked(filtered);
        widget<QPushButton>("btn_ComputeGraphDistance")->click();
        const QStringList added = paneParagraphs().mid(before);
        QCOMPARE(added.size(), 7);
        QCOMPARE(added.mid(0, 4),
                 (QStringList{QStringLiteral("Group matrix sizes do not match. They will be padded with zeros."),
                              filtered ? kFiltered : kFull, kComputing, QStringLiteral("\tSubject 6\tSubject 1\t")}));
        const Eigen::MatrixXf mine = filtered ? Eigen::MatrixXf(tree + tree.transpose()) : first;
        const Eigen::MatrixXf other = filtered ? Eigen::MatrixXf(m_treeA + m_treeA.transpose()) : m_firstA;
        const double expected = paddedSpectralDistance(mine, other);
        const QStringList row = added[4].split(QLatin1Char('\t'));
        QCOMPARE(row.value(0), QStringLiteral("Subject 6"));
        const double distance = row.value(2).toDouble();
        QVERIFY(expected > 0.0);
        QVERIFY2(std::abs(distance - expected) <= 1e-3 * std::max(1.0, expected),
                 qPrintable(QStringLiteral("%1 vs %2").arg(added[4]).arg(expected)));
        QCOMPARE(added[5], QStringLiteral("Subject 1\t") + row.value(2) + QStringLiteral("\t0\t"));
    }
    QVERIFY(!noBox.done());
}

namespace {

// The sample's VOI file with one more VOI, a copy of the first under another name, written next
// to it; empty when the file cannot be read.
QString voiFileWithTwinOfFirst(const QString& voiPath)
{
    QFile in(voiPath);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    const int count = lines.indexOf(QRegularExpression(QStringLiteral("^vois \\d+$")));
    const int first = lines.indexOf(QRegularExpression(QStringLiteral("^voi \\d+ .*")));
    if (count < 0 || first < 0)
        return {};
    lines[count] = QStringLiteral("vois %1").arg(lines[count].mid(5).toInt() + 1);
    const int voxels = lines[first].split(QLatin1Char(' ')).value(1).toInt();
    QStringList twin{QStringLiteral("voi %1 Twin region").arg(voxels)};
    twin += lines.mid(first + 1, voxels);
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    lines += twin;

    const QString path = QFileInfo(voiPath).absolutePath() + QStringLiteral("/regions_with_twin.voi");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0)
        return {};
    return path;
}

// The host log's lines about matrices left undefined, of either measure.
QStringList undefinedMatricesLines()
{
    return standin::Host::instance().log().filter(QStringLiteral(" undefined, set to 0, in "));
}

}  // namespace

void EstimationDialogTest::undefinedPartialCorrelationIsLoggedOnce()
{
    QVERIFY(addSampleSubjects(2));
    QVERIFY(estimateWholeRun());
    QVERIFY(estimatePerOnset());
    // The correlation and partial correlations estimated so far were all defined.
    QVERIFY(undefinedMatricesLines().isEmpty());

    // The block-design subject with a second copy of its first VOI: every block's correlation
    // matrix is singular.
    standin::SampleSubject twins = m_truth.subjects[0];
    twins.voiPath = voiFileWithTwinOfFirst(twins.voiPath);
    QVERIFY(!twins.voiPath.isEmpty());
    const int results = widget<QListWidget>("list_ConnObjs")->count();
    const int row = addSubject(twins, QStringLiteral("Twins"));
    QVERIFY(row >= 0);
    QVERIFY(chooseProfile(row));
    const int twin = twins.voiNames.size();
    QCOMPARE(pickSeeds({0, twin, 1}).size(), 3);
    configure({true, true, false});
    QVERIFY(compute(false));
    widget<QCheckBox>("cbox_UseProtocol")->setChecked(false);

    QCOMPARE(widget<QListWidget>("list_ConnObjs")->count(), results + 1);
    QCOMPARE(undefinedMatricesLines(),
             QStringList{"Plugin> Twins: partial correlation undefined, set to 0, in 12 of 12 matrices (singular "
                         "correlation, a region repeats or combines others: 0-11)."});
    for (int k : {0, 11}) {
        const Eigen::MatrixXf cleaned = dumped(QStringLiteral("/correlation_mtx_%1_treatment_pass_2.csv").arg(k));
        QVERIFY2(near(cleaned, Eigen::MatrixXf::Zero(3, 3), 0.0f), qPrintable(show(cleaned)));
    }
}

// The event run per protocol block with an empty VOI among the seeds: the single-volume trigger
// blocks have no correlation at all, the others none for the empty region. One line says so.
void EstimationDialogTest::undefinedCorrelationOfTriggerBlocksIsLogged()
{
    const standin::SampleSubject& events = m_truth.subjects[1];
    QVERIFY(!events.protocolLinked);
    QCOMPARE(QFileInfo(events.prtPath).fileName(), QStringLiteral("events.prt"));
    QVERIFY(!events.emptyVois.empty());
    const int empty = events.emptyVois.front();
    const QVector<int> varying = plugin_session::nonEmptyVois(events, 2);
    QCOMPARE(varying.size(), 2);

    widget<QCheckBox>("cbox_UseProtocol")->setChecked(true);
    const int row = addSubject(events, QStringLiteral("Events"));
    QVERIFY(row >= 0);
    const int prtColumn = 4;
    QVERIFY(dialog_support::pickSubjectFile(m_dialog, row, prtColumn, events.prtPath));
    QVERIFY(chooseProfile(row));
    const QVector<int> seeds = pickSeeds({varying[0], empty, varying[1]});
    QCOMPARE(seeds.size(), 3);
    const int emptyRow = seeds.indexOf(empty);
    configure({false, true, false});
    QVERIFY(compute(false));
    widget<QCheckBox>("cbox_UseProtocol")->setChecked(false);

    // Eight blocks in onset order: 20-volume "Checkerboard" events and single-volume "Target"
    // triggers in turn.
    QCOMPARE(undefinedMatricesLines(),
             QStringList{QStringLiteral("Plugin> Events: correlation undefined, set to 0, in 8 of 8 matrices (fewer "
                                        "than two volumes: 1, 3, 5, 7; constant region %1, its row and column only: "
                                        "0, 2, 4, 6).")
                             .arg(emptyRow)});
    const Eigen::MatrixXf trigger = dumped("/correlation_mtx_1_treatment_pass_2.csv");
    QVERIFY2(near(trigger, Eigen::MatrixXf::Zero(3, 3), 0.0f), qPrintable(show(trigger)));
    const Eigen::MatrixXf event = dumped("/correlation_mtx_0_treatment_pass_2.csv");
    QCOMPARE(event.rows(), Eigen::Index(3));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(event(emptyRow, i), 0.0f);
        QCOMPARE(event(i, emptyRow), 0.0f);
        if (i != emptyRow)
            QCOMPARE(event(i, i), 1.0f);
    }
}

PLEXARA_QTEST_MAIN(EstimationDialogTest)
#include "test_estimation_dialog.moc"
