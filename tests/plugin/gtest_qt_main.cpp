// Test main for the plug-in's GoogleTest programs: a QApplication (offscreen) must exist before
// models, dialogs, the host's message boxes or the plug-in's code run, and every main dialog reads
// the settings file under the home folder, which is pointed at an empty scratch folder first.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toLocal8Bit());

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
