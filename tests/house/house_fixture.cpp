// Test programs for the tests of the test house's own scripts: each build of this file, chosen by
// HOUSE_FIXTURE, is a QtTest program that behaves in one known way under the runner.
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QObject>
#include <QTest>

#include "dialog_support.h"
#include "qtest_main.h"

// One function, which passes.
class Passing : public QObject {
    Q_OBJECT
private slots:
    void passes() { QVERIFY(true); }
};

// One function that passes and one that fails.
class PassingAndFailing : public QObject {
    Q_OBJECT
private slots:
    void passes() { QVERIFY(true); }
    void fails() { QFAIL("this function fails on purpose"); }
};

// Passes but leaves a file in the temporary folder.
class LeavingATemporaryFile : public QObject {
    Q_OBJECT
private slots:
    void leavesAFile()
    {
        QFile left(QDir::temp().filePath(QStringLiteral("left_by_the_fixture.txt")));
        QVERIFY(left.open(QIODevice::WriteOnly));
    }
};

// No test function at all.
class WithoutFunctions : public QObject {
    Q_OBJECT
};

// A message box nobody expects, and one the test answers.
class MessageBoxes : public QObject {
    Q_OBJECT
private slots:
    void unexpectedWarning()
    {
        QMessageBox::warning(nullptr, QStringLiteral("Error"), QStringLiteral("The unexpected fixture warning"));
    }
    void answeredWarning()
    {
        QString title;
        QString text;
        dialog_support::ModalDriver driver(dialog_support::acknowledgeMessage(&title, &text));
        QMessageBox::warning(nullptr, QStringLiteral("Error"), QStringLiteral("The answered fixture warning"));
        QVERIFY(driver.done());
        QCOMPARE(title, QStringLiteral("Error"));
        QCOMPARE(text, QStringLiteral("The answered fixture warning"));
    }
};

PLEXARA_QTEST_MAIN(HOUSE_FIXTURE)

#include "house_fixture.moc"
