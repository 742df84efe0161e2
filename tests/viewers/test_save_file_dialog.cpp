// The "Save as..." dialog shared by every export of the viewers: the real file dialog in save
// mode (its button reads "Save"), its caption, filter and suffix, the question it asks before
// an existing file is replaced, and the one question of the exports that write other names than
// the chosen one.
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "dialog_support.h"
#include "save_dialogs.h"
#include "save_file_dialog.h"

using dialog_support::ModalDriver;
using namespace save_dialogs;
using dialog_support::realClick;

namespace {

// Answers the overwrite question with `answer` and keeps its text.
ModalDriver::Action answerQuestion(QMessageBox::StandardButton answer, QString* text)
{
    // The lambda copies `answer` but keeps only a pointer to the text, so the caller's QString has
    // to outlive the driver. A modal that is not a message box is dismissed and leaves the text
    // unchanged.
    return [answer, text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            dismiss(modal);
            return;
        }
        *text = box->text();
        // button() returns null when the box does not offer that answer; rejecting the box then
        // still ends it, so the blocked call can return.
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

// Opening with WriteOnly truncates what was there. write() returns -1 on failure and a smaller
// count on a short write, so the one comparison covers both; the destructor closes the file before
// the test goes on.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives the same empty array as an empty file. The tests compare with
// "old", so either case fails them.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The slots share one parent widget that is never shown. Each slot sets up its driver before the
// call under test, because that call returns only after its dialogs are answered.
class SaveFileDialogTest : public QObject {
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
        // The name is typed without a suffix, so the result shows whether the dialog adds it:
        // "typed" with ".png" has to come back as "typed.png".
        ModalDriver driver(typeAndSave(dir.filePath(QStringLiteral("typed")), &seen));
        const QString chosen = askSaveFileName(&parent, filter, suffix);
        QVERIFY2(driver.done() && !watchdog.fired(), "no file dialog came, or it did not close");
        QVERIFY(seen.fileDialog);
        QCOMPARE(seen.mode, QFileDialog::AcceptSave);
        QCOMPARE(seen.acceptText, QStringLiteral("Save"));
        QCOMPARE(seen.fileMode, QFileDialog::AnyFile);
        QCOMPARE(seen.title, QStringLiteral("Save as..."));
        QCOMPARE(seen.nameFilters, QStringList{filter});
        // QFileDialog drops a leading dot from its default suffix, so ".csv" is stored as "csv";
        // the dot is put back before comparing.
        QCOMPARE(QStringLiteral(".") + seen.defaultSuffix, suffix);
        QCOMPARE(chosen, dir.filePath(QStringLiteral("typed") + suffix));  // the suffix is added
    }

    // An existing file is replaced only when the user says so; "No" keeps the dialog open.
    void anExistingFileIsReplacedOnlyWhenConfirmed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.csv"));
        QVERIFY(writeFile(path, "old"));
        // Declared outside the inner block because the text is checked after the driver that fills
        // it is gone.
        QString question;
        {
            // The inner block ends the first watchdog and driver before the second pair is
            // created, so two drivers never wait for modals at once.
            ModalWatchdog watchdog;
            // Three steps in order: save under the existing name, answer "No", then cancel the
            // file dialog that is still open. Without the last step the call would not return.
            ModalDriver driver({typeAndSave(path), answerQuestion(QMessageBox::No, &question), cancel()});
            const QString chosen =
                askSaveFileName(&parent, QStringLiteral("Comma-separated values (*.csv)"), QStringLiteral(".csv"));
            QVERIFY2(driver.done() && !watchdog.fired(), "the dialog, the question or the dialog again did not come");
            QVERIFY(chosen.isEmpty());
        }
        QVERIFY2(question.contains(QStringLiteral("kept.csv")), qPrintable(question));
        // askSaveFileName() has to leave the bytes alone; it hands back a name, and writing is up
        // to its caller.
        QCOMPARE(contents(path), QByteArray("old"));

        ModalWatchdog watchdog;
        // Two steps are enough here, since "Yes" ends both the question and the file dialog. The
        // second text simply overwrites the first.
        ModalDriver driver({typeAndSave(path), answerQuestion(QMessageBox::Yes, &question)});
        const QString chosen =
            askSaveFileName(&parent, QStringLiteral("Comma-separated values (*.csv)"), QStringLiteral(".csv"));
        QVERIFY2(driver.done() && !watchdog.fired(), "the dialog or the question did not come");
        // The typed name already ends in ".csv", so this also shows that the suffix is not added
        // twice.
        QCOMPARE(chosen, path);
    }

    void cancellingChoosesNothing()
    {
        ModalWatchdog watchdog;
        ModalDriver driver(cancel());
        // An empty string is how a cancelled dialog reports that nothing was chosen.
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
        // The second step stands ready for a question that should not come. If one does, it is
        // counted and dismissed, so the test fails on the count instead of hanging. driver.done()
        // is not checked, as this step is meant to stay unused.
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
        // `named` holds texts the question must contain, `unnamed` texts it must not, and `more`
        // the phrase for the files left out, empty when all are named. `replace` picks the button
        // and is also the expected result.
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<QStringList>("unnamed");
        QTest::addColumn<QString>("more");
        QTest::addColumn<bool>("replace");
        QTest::newRow("one file, Yes") << QStringList{"/out/s1.csv"} << QStringList{"/out/s1.csv"} << QStringList{}
                                       << QString() << true;
        QTest::newRow("three files, No") << QStringList{"/out/s1_0_Rest.csv", "/out/s1_1_Task.csv", "/out/s1_2_Rest.csv"}
                                         << QStringList{"s1_0_Rest.csv", "s1_1_Task.csv", "s1_2_Rest.csv", "/out", "3 files"}
                                         << QStringList{} << QString() << false;
        // Seven names, b0 to b6: the first five are listed, and 7 - 5 = 2 remain for "and 2 more",
        // while the total still reads "7 files".
        QStringList seven;
        for (int k = 0; k < 7; ++k)
            seven << QStringLiteral("/out/b%1.csv").arg(k);
        QTest::newRow("seven files, Yes") << seven << QStringList{"b0.csv", "b1.csv", "b2.csv", "b3.csv", "b4.csv", "7 files"}
                                          << QStringList{"b5.csv", "b6.csv"} << "and 2 more" << true;
        // Both files are called x.csv, so bare names could not tell them apart and the full paths
        // are expected.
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
        // contains() is true for an empty string, so rows without a remainder pass here; the line
        // above is what checks that they do not mention one.
        QVERIFY2(question.contains(more), qPrintable(question));
    }

    void nothingToReplaceAsksNothing()
    {
        // The driver is armed although no modal is expected: a question would be dismissed and
        // counted rather than block the test.
        ModalDriver driver(cancel());
        // An empty list counts as consent, so a caller with nothing to replace can go on to write.
        QVERIFY(confirmReplacing(&parent, {}));
        QCoreApplication::processEvents();
        QCOMPARE(driver.handled(), 0);
    }
};

// The macro creates the application object before the test object. That order matters because the
// class has a QWidget member, and a widget cannot be built without a QApplication.
QTEST_MAIN(SaveFileDialogTest)
#include "test_save_file_dialog.moc"
