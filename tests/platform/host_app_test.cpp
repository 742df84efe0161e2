// The host application run as a process with fixture plug-ins: the plug-in life cycle, its
// failures, and the host's options.

#include "host_files.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct HostRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Puts the fixed options before the caller's, so each run needs no user and asks the host to quit
// after 100 ms. Blocks until the process ends or the wait gives up, then collects both output
// streams.
HostRun runHost(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(STANDIN_HOST_EXE),
                  QStringList{"--non-interactive", "--quit-after-ms", "100"} + arguments);
    // The host quits on its own; this limit only keeps a hung host from hanging the test.
    EXPECT_TRUE(process.waitForFinished(120000));
    HostRun run;
    // The exit code means something only after a normal exit. A crash becomes -1, which no test
    // here expects, so it shows as a wrong exit code.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

struct Case {
    const char* name;
    QStringList arguments;  // %vmr: a 4 x 3 x 2 VMR, %bad: a malformed VMR
    int exitCode;
    QStringList expected;  // in this order in the log
    QStringList absent;
};

TEST(HostApplication, RunsThePluginLifeCycleAndReportsFailures)
{
    const QString fixture = QStringLiteral(FIXTURE_PLUGIN);
    const QString broken = QStringLiteral(BROKEN_PLUGIN);
    const Case cases[] = {
        {"initialised and executed",
         {"--plugin", fixture, "%vmr"},
         0,
         {"Host> Opened VMR", "Host> Loaded plug-in \"Fixture\"", "fixture: host 2.8.0, 1 documents, current VMR 4x3x2",
          "fixture: execute", "fixture: destroyed"},
         {"MessageBox"}},
        {"host version passed on",
         {"--plugin", fixture, "--host-version", "3.10.2", "%vmr", "%vmr"},
         0,
         {"fixture: host 3.10.2, 2 documents"},
         {}},
        {"initialisation refused, so not executed",
         {"--plugin", fixture},
         0,
         {"MessageBox: fixture: no VMR", "Host> The plug-in did not initialise", "fixture: destroyed"},
         {"fixture: execute"}},
        {"a VMR that cannot be read is logged and skipped",
         {"--plugin", fixture, "%bad", "%vmr"},
         0,
         {"Host> Cannot open the VMR", "truncated", "fixture: host 2.8.0, 1 documents"},
         {}},
        {"missing entry point", {"--plugin", broken, "%vmr"}, 1, {"lacks the entry point getGUIScript"}, {"fixture:"}},
        {"no plug-in library", {QString("--plugin"), QString("/nonexistent/libnothing.so")}, 1, {"cannot load the plug-in"}, {}},
    };

    QTemporaryDir dir;
    standin::VmrFile vmr;
    vmr.dimX = 4, vmr.dimY = 3, vmr.dimZ = 2;
    // The count must match the dims, 4 * 3 * 2 = 24, for the host to open the file.
    vmr.voxels.assign(24, 1);
    QString error;
    ASSERT_TRUE(standin::writeFile(dir.filePath("a.vmr"), standin::formatVmr(vmr), &error));
    // The header promises 24 data bytes and none follow, which is the "truncated" the log must
    // name.
    ASSERT_TRUE(standin::writeFile(dir.filePath("bad.vmr"), "STANDIN-VMR 1\ndims 4 3 2\ndata\n", &error));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList arguments = c.arguments;
        // Works on a copy, as the cases are const. Two "%vmr" arguments become the same path
        // twice, and the host is expected to count them as 2 documents.
        arguments.replaceInStrings("%vmr", dir.filePath("a.vmr"));
        arguments.replaceInStrings("%bad", dir.filePath("bad.vmr"));
        const HostRun run = runHost(arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString() << run.err.toStdString();
        int from = 0;
        for (const QString& text : c.expected) {
            const int at = run.out.indexOf(text, from);
            EXPECT_GE(at, 0) << "missing or out of order: " << text.toStdString() << "\n" << run.out.toStdString();
            // The next search starts at this match, which enforces the order. A miss gives -1, and
            // max() then keeps the old position, so the remaining texts are still checked from the
            // last one found.
            from = std::max(at, from);
        }
        for (const QString& text : c.absent)
            EXPECT_FALSE(run.out.contains(text)) << text.toStdString();
        if (c.exitCode != 0)
            EXPECT_FALSE(run.err.isEmpty()) << "a plug-in that cannot run is also reported on stderr";
    }
}

TEST(HostApplication, RefusesAMalformedHostVersion)
{
    // Two numbers where the other test passes three ("3.10.2"). Exit code 2 sets a bad option
    // value apart from the 1 expected when a plug-in cannot be loaded or lacks an entry point.
    const HostRun run = runHost({"--plugin", QStringLiteral(FIXTURE_PLUGIN), "--host-version", "2.8"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("--host-version")) << run.err.toStdString();
}

}  // namespace
