// The main function of every QtTest program: an empty home folder of the program's own, the
// application as QTEST_MAIN makes it, and the watch that fails a test on a dialog it does not
// expect.
#pragma once

#include <QApplication>
#include <QTest>

#include "modal_guard.h"
#include "test_home.h"

namespace qtest_main {

template <typename TestObject>
int run(int argc, char** argv)
{
    if (test_home::useScratchHome().isEmpty())
        return 1;
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    modal_guard::installForQtTest();
    TestObject test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace qtest_main

#define PLEXARA_QTEST_MAIN(TestObject) \
    int main(int argc, char** argv) { return qtest_main::run<TestObject>(argc, argv); }
