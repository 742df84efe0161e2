// Test main for the subject, loading and statistics tests: a QApplication (offscreen) must exist
// before models, the host's message boxes or the plug-in's code run.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
