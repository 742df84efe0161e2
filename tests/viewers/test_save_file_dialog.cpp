// The "Save as..." dialog shared by every export of the viewers: the real file dialog in save
// mode (its button reads "Save"), its caption, filter and suffix, and the question it asks before
// an existing file is replaced.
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

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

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
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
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
};

QTEST_MAIN(SaveFileDialogTest)
#include "test_save_file_dialog.moc"
