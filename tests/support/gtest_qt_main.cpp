// Test main for GoogleTest programs that need Qt's widgets: a QApplication (offscreen) must exist
// before models, dialogs, the host's message boxes or the plug-in's code run, every main dialog
// reads the settings file under the home folder (an empty one of the program's own), and a
// message box nobody answers fails the test instead of hanging it.
#include <QApplication>

#include <gtest/gtest.h>

#include "modal_guard.h"
#include "test_home.h"

int main(int argc, char** argv)
{
    if (test_home::useScratchHome().isEmpty())
        return 1;
    QApplication app(argc, argv);
    modal_guard::install([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
