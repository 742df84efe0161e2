// How every export of the viewers saves: the "Save as..." dialog (the real file dialog in save
// mode, its button reading "Save"), its caption, filter and suffix, the question it asks before
// an existing file is replaced, the one question of the exports that write other names than the
// chosen one, the check of the names before anything is written, and every kind of export when
// its writes fail part-way.
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include "dialog_support.h"
#include "file_saving.h"
#include "qtest_main.h"
#include "save_dialogs.h"

using dialog_support::ModalDriver;
using namespace file_saving;
using namespace save_dialogs;
using dialog_support::realClick;

namespace {

// Answers the overwrite question with `answer` and keeps its text.
ModalDriver::Action answerQuestion(QMessageBox::StandardButton answer, QString* text)
{
    return [answer, text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            dismiss(modal);
            return;
        }
        *text = box->text();
        if (QAbstractButton* button = box->button(answer))
            realClick(button);
        else
            box->reject();
    };
}

ModalDriver::Action cancel()
{
    return [](QWidget* modal) { dismiss(modal); };
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every name in `folder`, hidden ones included.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

class FileSavingTest : public QObject {
    Q_OBJECT

    QWidget parent;

private slots:
    void theDialogIsASaveDialog_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("image") << "PNG (*.png)" << ".png";
        QTest::newRow("values") << "Comma-separated values (*.csv)" << ".csv";
    }

    void theDialogIsASaveDialog()
    {
        QFETCH(QString, filter);
        QFETCH(QString, suffix);
        QTemporaryDir dir;
        SaveDialogSeen seen;
        ModalWatchdog watchdog;
        ModalDriver driver(typeAndSave(dir.filePath(QStringLiteral("typed")), &seen));
        const QString chosen = askSaveFileName(&parent, filter, suffix);
        QVERIFY2(driver.done() && !watchdog.fired(), "no file dialog came, or it did not close");
        QVERIFY(seen.fileDialog);
        QCOMPARE(seen.mode, QFileDialog::AcceptSave);
        QCOMPARE(seen.acceptText, QStringLiteral("Save"));
        QCOMPARE(seen.fileMode, QFileDialog::AnyFile);
        QCOMPARE(seen.title, QStringLiteral("Save as..."));
        QCOMPARE(seen.nameFilters, QStringList{filter});
        QCOMPARE(QStringLiteral(".") + seen.defaultSuffix, suffix);
        QCOMPARE(chosen, dir.filePath(QStringLiteral("typed") + suffix));  // the suffix is added
    }

    // An existing file is replaced only when the user says so; "No" keeps the dialog open.
    void anExistingFileIsReplacedOnlyWhenConfirmed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.csv"));
        QVERIFY(writeFile(path, "old"));
        QString question;
        {
            ModalWatchdog watchdog;
            ModalDriver driver({typeAndSave(path), answerQuestion(QMessageBox::No, &question), cancel()});
            const QString chosen =
                askSaveFileName(&parent, QStringLiteral("Comma-separated values (*.csv)"), QStringLiteral(".csv"));
            QVERIFY2(driver.done() && !watchdog.fired(), "the dialog, the question or the dialog again did not come");
            QVERIFY(chosen.isEmpty());
        }
        QVERIFY2(question.contains(QStringLiteral("kept.csv")), qPrintable(question));
        QCOMPARE(contents(path), QByteArray("old"));

        ModalWatchdog watchdog;
        ModalDriver driver({typeAndSave(path), answerQuestion(QMessageBox::Yes, &question)});
        const QString chosen =
            askSaveFileName(&parent, QStringLiteral("Comma-separated values (*.csv)"), QStringLiteral(".csv"));
        QVERIFY2(driver.done() && !watchdog.fired(), "the dialog or the question did not come");
        QCOMPARE(chosen, path);
    }

    void cancellingChoosesNothing()
    {
        ModalWatchdog watchdog;
        ModalDriver driver(cancel());
        QVERIFY(askSaveFileName(&parent, QStringLiteral("PNG (*.png)"), QStringLiteral(".png")).isEmpty());
        QVERIFY(driver.done() && !watchdog.fired());
    }

    // An export that writes names derived from the chosen one asks about those itself: the
    // dialog hands over an existing name without a question.
    void theCallerCanAskInsteadOfTheDialog()
    {
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("kept.csv"));
        QVERIFY(writeFile(existing, "old"));
        int modalsAfterTheDialog = 0;
        ModalDriver driver({typeAndSave(existing), [&modalsAfterTheDialog](QWidget* modal) {
                                ++modalsAfterTheDialog;
                                dismiss(modal);
                            }});
        QCOMPARE(askSaveFileName(&parent, QStringLiteral("Comma-separated values (*.csv)"), QStringLiteral(".csv"),
                                 ReplaceQuestion::ByCaller),
                 existing);
        QCOMPARE(modalsAfterTheDialog, 0);
        QCOMPARE(contents(existing), QByteArray("old"));
    }

    // One question for all the files, naming the first five and counting the others; the
    // answer decides.
    void theReplaceQuestionNamesTheFiles_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<QStringList>("unnamed");
        QTest::addColumn<QString>("more");
        QTest::addColumn<bool>("replace");
        QTest::newRow("one file, Yes") << QStringList{"/out/s1.csv"} << QStringList{"/out/s1.csv"} << QStringList{}
                                       << QString() << true;
        QTest::newRow("three files, No") << QStringList{"/out/s1_0_Rest.csv", "/out/s1_1_Task.csv", "/out/s1_2_Rest.csv"}
                                         << QStringList{"s1_0_Rest.csv", "s1_1_Task.csv", "s1_2_Rest.csv", "/out", "3 files"}
                                         << QStringList{} << QString() << false;
        QStringList seven;
        for (int k = 0; k < 7; ++k)
            seven << QStringLiteral("/out/b%1.csv").arg(k);
        QTest::newRow("seven files, Yes") << seven << QStringList{"b0.csv", "b1.csv", "b2.csv", "b3.csv", "b4.csv", "7 files"}
                                          << QStringList{"b5.csv", "b6.csv"} << "and 2 more" << true;
        QTest::newRow("two folders, No") << QStringList{"/out/a/x.csv", "/out/b/x.csv"}
                                         << QStringList{"/out/a/x.csv", "/out/b/x.csv"} << QStringList{} << QString()
                                         << false;
    }

    void theReplaceQuestionNamesTheFiles()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, named);
        QFETCH(QStringList, unnamed);
        QFETCH(QString, more);
        QFETCH(bool, replace);
        QString question;
        ModalWatchdog watchdog;
        ModalDriver driver(answerQuestion(replace ? QMessageBox::Yes : QMessageBox::No, &question));
        QCOMPARE(confirmReplacing(&parent, files), replace);
        QVERIFY2(driver.done() && !watchdog.fired(), "no question came, or it was left unanswered");
        for (const QString& text : named)
            QVERIFY2(question.contains(text), qPrintable(question));
        for (const QString& text : unnamed)
            QVERIFY2(!question.contains(text), qPrintable(question));
        QCOMPARE(question.contains(QStringLiteral(" more")), !more.isEmpty());
        QVERIFY2(question.contains(more), qPrintable(question));
    }

    void nothingToReplaceAsksNothing()
    {
        ModalDriver driver(cancel());
        QVERIFY(confirmReplacing(&parent, {}));
        QCoreApplication::processEvents();
        QCOMPARE(driver.handled(), 0);
    }

    // What is known to fail before anything is written. Root may write where the permissions
    // say no, so the cases are the ones that hold for every user.
    void unwritableNamesAreFoundBeforeWriting()
    {
        QTemporaryDir dir;
        const auto at = [&dir](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
        QVERIFY(QDir().mkpath(at("folder.csv")));
        QVERIFY(writeFile(at("plain.csv"), "old"));
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), at("device.csv")));
        QVERIFY(QFile::link(at("plain.csv"), at("link.csv")));
        QVERIFY(QFile::link(at("nowhere/x.csv"), at("dangling.csv")));
        QVERIFY(QFile::link(at("gone.csv"), at("dangling-here.csv")));
        QVERIFY(::mkfifo(QFile::encodeName(at("pipe.csv")).constData(), 0644) == 0);
        const QStringList unwritable{at("folder.csv"), at("device.csv"), at("pipe.csv"), at("missing/new.csv"),
                                     at("plain.csv/new.csv"), at("dangling.csv")};
        const QStringList writable{at("plain.csv"), at("link.csv"), at("new.csv"), at("dangling-here.csv")};
        QCOMPARE(unwritableFiles(writable + unwritable), unwritable);
        QCOMPARE(existingFiles(writable + unwritable), QStringList({at("plain.csv"), at("link.csv")}));
    }

    // One export whose second name is a folder: it is named, with the note that nothing was
    // written, and neither the file before it nor the one after it is touched.
    void anUnwritableNameStopsTheWholeExport()
    {
        QTemporaryDir dir;
        const QStringList names{dir.filePath(QStringLiteral("a.csv")), dir.filePath(QStringLiteral("b.csv")),
                                dir.filePath(QStringLiteral("c.csv"))};
        QVERIFY(writeFile(names.at(0), "old a"));
        QVERIFY(QDir().mkpath(names.at(1)));
        int writes = 0;
        const auto write = [&writes](const QString& name) {
            ++writes;
            return writeText(name, QStringLiteral("new"));
        };
        QString title, text;
        ModalWatchdog watchdog;
        ModalDriver driver(dialog_support::acknowledgeMessage(&title, &text));
        saveFiles(&parent, {{names.at(0), write}, {names.at(1), write}, {names.at(2), write}},
                  ReplaceQuestion::ByCaller);
        QVERIFY2(driver.done() && !watchdog.fired(), "no message came, or a question came first");
        QCOMPARE(title, QStringLiteral("Error"));
        QCOMPARE(text, QStringLiteral("The file cannot be written:\n%1\nNothing was written.").arg(names.at(1)));
        QCOMPARE(writes, 0);
        QCOMPARE(contents(names.at(0)), QByteArray("old a"));
        QCOMPARE(entriesOf(dir.path()), QStringList({"a.csv", "b.csv"}));
    }

    // Every kind of export, run by a helper program whose files may not grow beyond 64 bytes:
    // the writes fail part-way, as on a full disk, after the user said Yes to replacing the files
    // of an earlier export. Each file too large for the limit keeps its old bytes (or is not
    // created), no temporary file is left, and the failure names exactly those files; a file
    // of the same export that fits is written whole and stays.
    void aWriteThatFailsPartWayKeepsEveryOldFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QStringList>("fresh");  // failing files that did not exist before
        QTest::addColumn<QStringList>("fitting");
        QTest::addColumn<QByteArrayList>("fittingContents");
        const QStringList none;
        QTest::newRow("region time series") << "time series" << "ts.csv" << QStringList{"ts_V1.csv"} << none
                                            << QStringList{"ts_V2.csv"} << QByteArrayList{"7"};
        QTest::newRow("per-block matrices")
            << "per block" << "run.csv" << QStringList{"run_0_Rest.csv", "run_1_Task.csv", "run_2_Rest.csv"}
            << QStringList{"run_2_Rest.csv"} << none << QByteArrayList{};
        QTest::newRow("whole-run matrix") << "whole run" << "run.csv" << QStringList{"run.csv"} << none << none
                                          << QByteArrayList{};
        const std::pair<const char*, const char*> singleFiles[] = {
            {"line chart CSV", "values.csv"},        {"line chart image", "chart.png"},
            {"time-series chart CSV", "values.csv"}, {"time-series chart image", "chart.png"},
            {"matrix widget CSV", "matrix.csv"},     {"matrix widget image", "matrix.png"},
            {"circular plot image", "plot.png"},
        };
        for (const auto& [kind, file] : singleFiles)
            QTest::newRow(kind) << kind << file << QStringList{file} << none << none << QByteArrayList{};
        QTest::newRow("dump matrices") << "dumps" << "unused"
                                       << QStringList{"correlation_mtx_0.csv", "correlation_mtx_1.csv"}
                                       << QStringList{"correlation_mtx_1.csv"} << QStringList{"connectivity_ts.csv"}
                                       << QByteArrayList{"1, 1"};
    }

    void aWriteThatFailsPartWayKeepsEveryOldFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, chosen);
        QFETCH(QStringList, failing);
        QFETCH(QStringList, fresh);
        QFETCH(QStringList, fitting);
        QFETCH(QByteArrayList, fittingContents);
        QTemporaryDir dir;
        QStringList before;
        for (const QString& name : failing + fitting) {
            if (fresh.contains(name))
                continue;
            QVERIFY(writeFile(dir.filePath(name), "earlier " + name.toUtf8()));
            before << name;
        }

        QProcess helper;
        helper.setProcessChannelMode(QProcess::MergedChannels);
        helper.start(QStringLiteral(EXPORT_UNDER_FILE_LIMIT), {kind, dir.filePath(chosen), QStringLiteral("64")});
        QVERIFY2(helper.waitForFinished(120000), "the helper program did not finish");
        const QString output = QString::fromLocal8Bit(helper.readAll());
        QVERIFY2(helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0, qPrintable(output));
        QVERIFY2(!output.contains(QStringLiteral("<a dialog was left unanswered>")), qPrintable(output));

        QStringList expected = before + fitting;
        expected.removeDuplicates();
        expected.sort();
        QCOMPARE(entriesOf(dir.path()), expected);
        for (const QString& name : before)
            if (!fitting.contains(name))
                QCOMPARE(contents(dir.filePath(name)), "earlier " + name.toUtf8());
        for (int i = 0; i < fitting.size(); ++i) {
            QCOMPARE(contents(dir.filePath(fitting.at(i))), fittingContents.at(i));
            QVERIFY2(!output.contains(dir.filePath(fitting.at(i))), qPrintable(output));
        }
        for (const QString& name : failing)
            QVERIFY2(output.contains(dir.filePath(name)), qPrintable(output));
    }
};

PLEXARA_QTEST_MAIN(FileSavingTest)
#include "test_file_saving.moc"
