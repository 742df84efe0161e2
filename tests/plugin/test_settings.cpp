// The settings step and the log file, with a temporary home folder for the whole process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageLogger>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVariantMap>

#include "registry.h"
#include "test_home.h"

namespace {

// Qt has no getter for the installed handler, so this swaps in the default one, which returns the
// previous handler, and puts that back at once. A message logged between the two calls would go to
// the default handler.
QtMessageHandler currentHandler()
{
    const QtMessageHandler handler = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(handler);
    return handler;
}

// Splitting text that ends in a newline yields one extra empty piece, and only that piece is
// dropped: "a\n\n" gives {"a", ""}, so blank lines that were really written still count. A file
// that can't be opened and an empty file both give an empty list.
QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// These tests work on process-wide state: the registry, the settings file, the message handler and
// LOG_FILENAME. SetUp resets the first three but not LOG_FILENAME, so a test that depends on its
// value has to assign it or have applySettings() do so first.
class SettingsStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        qInstallMessageHandler(nullptr);
        QFile::remove(settingsFilePath());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsFilePath()).path()));
        ASSERT_TRUE(scratch.isValid());
        Registry& reg = Registry::instance();
        reg.verbose_logging = reg.dump_all = reg.dev = false;
        reg.log_dir = reg.dump_dir = reg.dump_edir = QString();
    }

    // Runs before the scratch member is destroyed, so no message is sent to a log inside a folder
    // that is being deleted.
    void TearDown() override { qInstallMessageHandler(nullptr); }

    // Merges the values into the existing file: keys written earlier in the same test stay unless
    // they are overwritten or the file is removed. The ASSERT ends only this helper, not the
    // calling test, though the test is still marked as failed.
    static void writeSettings(const QVariantMap& values)
    {
        QSettings settings(settingsFilePath(), QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            settings.setValue(it.key(), it.value());
        // Forces the write now, while status() can still be asked about it; the destructor would
        // write too late for the check.
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
    }

    QString scratchPath(const QString& name) const { return scratch.path() + QLatin1Char('/') + name; }

    QTemporaryDir scratch;
};

TEST(RunStamp, IsTheLoadTimeAsDayMonthYearUnderscoreTime)
{
    // Eight date digits, the underscore and six time digits make 15. The check is fatal because
    // at(8) needs at least nine characters.
    ASSERT_EQ(DT.size(), 15);
    EXPECT_EQ(DT.at(8), QLatin1Char('_'));
    const QDateTime loaded = QDateTime::fromString(DT, QStringLiteral("ddMMyyyy_hhmmss"));
    ASSERT_TRUE(loaded.isValid()) << DT.toStdString();
    // The stamp has whole seconds, so parsing it rounds the load time down and it can't lie ahead
    // of the clock by a fraction.
    EXPECT_LE(loaded, QDateTime::currentDateTime());
}

TEST(SettingsFile, LivesInTheDocumentsFolderOfHome)
{
    EXPECT_EQ(settingsFilePath(),
              test_home::folder() + "/Documents/HLExtensions/Plugins_64/plexum_plugin.ini");
}

TEST(RegistryInstance, IsOneObject)
{
    EXPECT_EQ(&Registry::instance(), &Registry::instance());
}

TEST_F(SettingsStep, WithoutAFileEverythingStaysOff)
{
    Registry& reg = Registry::instance();
    // Starts from the opposite of the expected values, so the flags below can be false only if
    // applySettings() cleared them. The file name is a marker that must survive for the same
    // reason.
    reg.verbose_logging = reg.dump_all = reg.dev = true;
    LOG_FILENAME = QStringLiteral("kept.txt");

    applySettings();

    EXPECT_FALSE(reg.plugin_verbose_logging());
    EXPECT_FALSE(reg.tarvik_dump_all());
    EXPECT_FALSE(reg.plugin_dev());
    EXPECT_TRUE(reg.tarvik_dump_edir().isEmpty());
    EXPECT_EQ(LOG_FILENAME, QStringLiteral("kept.txt"));
    EXPECT_NE(currentHandler(), &save_to_file);
}

TEST_F(SettingsStep, StoresThePathsEvenWhenTheFlagsAreOff)
{
    writeSettings({{"plugin/verbose_logging", false},
                   {"plugin/log_dir", "some/logs"},
                   {"tarvik/dump_all", false},
                   {"tarvik/dump_output_dir", "some/dumps"}});
    applySettings();
    EXPECT_EQ(Registry::instance().plugin_log_dir(), QStringLiteral("some/logs"));
    EXPECT_EQ(Registry::instance().tarvik_dump_dir(), QStringLiteral("some/dumps"));

    // Absent keys replace what an earlier dialog read with empty paths.
    QFile::remove(settingsFilePath());
    // The file had to be removed first because writeSettings() merges, and the old log_dir would
    // otherwise still be there. This file exists but lacks the path keys, unlike the case with no
    // file at all.
    writeSettings({{"tarvik/dump_all", false}});
    applySettings();
    EXPECT_TRUE(Registry::instance().plugin_log_dir().isEmpty());
    EXPECT_TRUE(Registry::instance().tarvik_dump_dir().isEmpty());
    EXPECT_FALSE(Registry::instance().plugin_verbose_logging());
}

TEST_F(SettingsStep, DumpingNeedsAnExistingBaseAndAFreeRunFolder)
{
    // A file already in place of dump_<DT>, and a base that is a plain file.
    ASSERT_TRUE(QDir().mkpath(scratchPath("occupied")));
    QFile blocker(scratchPath("occupied/dump_") + DT);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QFile plainFile(scratchPath("plain"));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();

    const struct {
        const char* what;
        QString base;
    } cases[] = {
        {"missing base", scratchPath("missing")},
        {"empty base", QString()},
        {"run folder name taken", scratchPath("occupied")},
        {"base is a file", scratchPath("plain")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both keys are rewritten on each pass, so no case sees the base folder of the one before.
        writeSettings({{"tarvik/dump_all", true}, {"tarvik/dump_output_dir", c.base}});
        applySettings();
        EXPECT_FALSE(Registry::instance().tarvik_dump_all());
        EXPECT_TRUE(Registry::instance().tarvik_dump_edir().isEmpty());
    }
    // A refused base leaves the disk as it was: the missing folder isn't created and the blocking
    // file isn't replaced.
    EXPECT_FALSE(QFileInfo::exists(scratchPath("missing")));
    EXPECT_TRUE(QFileInfo(scratchPath("occupied/dump_") + DT).isFile());
}

TEST_F(SettingsStep, DumpingCreatesTheRunFolderOnceOnly)
{
    const QString base = scratchPath("dumps");
    ASSERT_TRUE(QDir().mkpath(base));
    writeSettings({{"tarvik/dump_all", true}, {"tarvik/dump_output_dir", base}});

    applySettings();
    const QString runFolder = base + "/dump_" + DT;
    EXPECT_TRUE(Registry::instance().tarvik_dump_all());
    EXPECT_EQ(Registry::instance().tarvik_dump_edir(), runFolder);
    EXPECT_TRUE(QFileInfo(runFolder).isDir());

    // A second dialog of the same run finds the folder and works without dumping.
    applySettings();
    EXPECT_FALSE(Registry::instance().tarvik_dump_all());
    EXPECT_TRUE(QFileInfo(runFolder).isDir());
}

TEST_F(SettingsStep, VerboseLoggingWritesEveryMessageToTheRunLog)
{
    const QString logDir = scratchPath("logs");
    ASSERT_TRUE(QDir().mkpath(logDir));
    writeSettings({{"plugin/verbose_logging", true}, {"plugin/log_dir", logDir}});

    applySettings();
    const QString logFile = logDir + "/log_" + DT + ".txt";
    ASSERT_TRUE(Registry::instance().plugin_verbose_logging());
    EXPECT_EQ(LOG_FILENAME, logFile);
    ASSERT_EQ(currentHandler(), &save_to_file);

    // The text goes through "%s" so that printf formatting leaves its percent signs alone. The %2
    // and %1 must then reach the log unchanged, even though they look like QString::arg()
    // placeholders.
    QMessageLogger("src/subject.cpp", 42, "void Subject::load()").debug("%s", "loaded %2 of %1");
    QMessageLogger("src/plexum.cpp", 7, "Plexum::Plexum()").info("%s", "ready");
    QMessageLogger("src/plexum.cpp", 8, "Plexum::Plexum()").warning("%s", "not written");
    QMessageLogger("src/plexum.cpp", 9, "Plexum::Plexum()").critical("%s", "not written either");

    // Four messages give four lines: the warning and the critical message each leave an empty line
    // without their text.
    EXPECT_EQ(readLines(logFile),
              QStringList({"loaded %2 of %1 \t\t\t (src/subject.cpp:42, void Subject::load())",
                           "Info: ready (src/plexum.cpp:7, Plexum::Plexum())", "", ""}));

    // A later dialog of the same run appends to the same file.
    applySettings();
    EXPECT_EQ(LOG_FILENAME, logFile);
    QMessageLogger("a.cpp", 1, "f()").debug("%s", "again");
    // Four earlier lines plus this one make five; a log truncated by the second applySettings()
    // would hold just one.
    EXPECT_EQ(readLines(logFile).size(), 5);
    EXPECT_EQ(readLines(logFile).last(), QStringLiteral("again \t\t\t (a.cpp:1, f())"));
}

TEST_F(SettingsStep, VerboseLoggingNeedsAnExistingLogFolder)
{
    QFile plainFile(scratchPath("plain"));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();

    const struct {
        const char* what;
        QString logDir;
    } cases[] = {
        {"empty folder", QString()},
        {"missing folder", scratchPath("missing")},
        {"not a folder", scratchPath("plain")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again on each pass, so a case that changed the name can't affect the next one.
        LOG_FILENAME = QStringLiteral("earlier.txt");
        writeSettings({{"plugin/verbose_logging", true}, {"plugin/log_dir", c.logDir}});
        applySettings();
        EXPECT_FALSE(Registry::instance().plugin_verbose_logging());
        EXPECT_EQ(LOG_FILENAME, QStringLiteral("earlier.txt"));
        EXPECT_NE(currentHandler(), &save_to_file);
    }
}

// Calls the handler directly instead of logging through Qt, which would abort the process after a
// fatal message.
TEST_F(SettingsStep, HandlerLinesForEveryMessageType)
{
    LOG_FILENAME = scratchPath("direct.txt");
    const QMessageLogContext full("x.cpp", 3, "int g()", "default");
    // Null file and function names must come out as empty text, giving "(:0, )".
    const QMessageLogContext bare(nullptr, 0, nullptr, nullptr);

    const struct {
        QtMsgType type;
        // A pointer, because QMessageLogContext can't be copied into the table.
        const QMessageLogContext* context;
        QString msg;
        QString line;
    } cases[] = {
        {QtDebugMsg, &full, "plain", "plain \t\t\t (x.cpp:3, int g())"},
        {QtDebugMsg, &bare, "no context", "no context \t\t\t (:0, )"},
        {QtDebugMsg, &full, "%1%2%3%4", "%1%2%3%4 \t\t\t (x.cpp:3, int g())"},
        {QtInfoMsg, &full, "%2", "Info: %2 (x.cpp:3, int g())"},
        {QtInfoMsg, &bare, "", "Info:  (:0, )"},
        {QtWarningMsg, &full, "warned", ""},
        {QtCriticalMsg, &full, "critical", ""},
        {QtFatalMsg, &full, "fatal", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msg.toStdString());
        // Each case starts without a file, so exactly one line is expected. For warnings and above
        // that is one empty line, which differs from the empty list readLines() returns when
        // nothing was written.
        QFile::remove(LOG_FILENAME);
        save_to_file(c.type, *c.context, c.msg);
        EXPECT_EQ(readLines(LOG_FILENAME), QStringList{c.line});
    }
}

TEST_F(SettingsStep, HandlerDropsTheLineWhenTheLogCannotBeOpened)
{
    const QMessageLogContext context("x.cpp", 3, "int g()", "default");
    // An empty name, a folder and a file in a missing folder: none can be opened for writing. The
    // handler must simply return, without creating the missing parent.
    for (const QString& unusable : {QString(), scratch.path(), scratchPath("missing/log.txt")}) {
        LOG_FILENAME = unusable;
        save_to_file(QtDebugMsg, context, QStringLiteral("lost"));
    }
    EXPECT_FALSE(QFileInfo::exists(scratchPath("missing")));
}

}  // namespace

int main(int argc, char** argv)
{
    // The settings file is found through the home folder: point it at a scratch folder before
    // anything reads it.
    if (test_home::useScratchHome().isEmpty())
        return 1;

    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // The result is kept so that the default handler is back before app is destroyed on return.
    const int result = RUN_ALL_TESTS();
    qInstallMessageHandler(nullptr);
    return result;
}
