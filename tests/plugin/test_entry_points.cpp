// The plug-in as the host sees it: loaded with dlopen into a process that exports the
// stand-in host's zv functions, driven through its C entry points and its interface.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QWidget>

#include <memory>

#include "host_core.h"
#include "plugin_library.h"

namespace {

// The tests compare these texts whole with the host's message boxes and log lines. A change of
// wording in the plug-in, even of a space or the leading line break, has to be repeated here.
const QString kVersionRefusal =
    QStringLiteral("Can not execute this plugin - HalvernZV version 2.8 or higher required.");
const QString kNoVmrRefusal = QStringLiteral(
    "This plugin requires a VMR to operate. Make sure that a VMR is open and that its window is "
    "selected.");
const QString kDimensionRefusal = QStringLiteral(
    "This plugin requires a VMR with \"256\" dimensions, preferentially a VMR in Talairach space.");
const QString kFirstBannerLine = QStringLiteral("\n Starting Plexara Plugin , using Tarvik");
const QString kExecuting = QStringLiteral("Executing plugin...");

// One host serves every test in the process, so messages, log lines and documents carry over until
// reset() is called.
standin::Host& host()
{
    return standin::Host::instance();
}

// The dialog's class is not linked into this test, so it is recognised by its meta-object's class
// name. Hidden top-level widgets are listed too, as is a closed dialog whose deletion is still
// pending.
QList<QWidget*> mainDialogs()
{
    QList<QWidget*> dialogs;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (QLatin1String(w->metaObject()->className()) == QLatin1String("Plexum"))
            dialogs.append(w);
    }
    return dialogs;
}

// No event loop runs in these tests, so an object given to deleteLater() would stay alive. Naming
// the event type delivers the pending deletions at once, for all objects, since the receiver is
// null.
void processDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class PluginStartUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(plugin_library::handle(), nullptr) << plugin_library::loadError();
        host().reset();
        host().setInteractive(false);
        plugin.reset(plugin_library::createPlugin());
        ASSERT_NE(plugin, nullptr);
    }

    void TearDown() override
    {
        // The plug-in goes first, because its end may schedule the dialog's deletion; the second
        // step then carries that out. In the other order a dialog could survive into the next test
        // and spoil its count of main dialogs.
        plugin.reset();
        processDeferredDeletes();
    }

    // A host of the given version with one current VMR of the given dimensions.
    void prepareHost(int major, int minor, int subMinor, int dimX = 256, int dimY = 256, int dimZ = 256)
    {
        host().setVersion(major, minor, subMinor);
        host().addVMRDocument(QStringLiteral("anatomy.vmr"), dimX, dimY, dimZ);
    }

    // Counts entries equal to the whole line, not entries that merely contain it.
    int logCount(const QString& line) const { return host().log().count(line); }

    std::unique_ptr<HLZVPluginInterface> plugin;
};

TEST(EntryPoints, DescribeThePlugin)
{
    ASSERT_NE(plugin_library::handle(), nullptr) << plugin_library::loadError();
    // The patterns are anchored at both ends, so "^$" demands an empty text, which is still a
    // valid pointer and not null.
    const struct {
        const char* entry;
        QRegularExpression text;
    } cases[] = {
        {"getPluginName", QRegularExpression("^Plexara$")},
        {"getPluginDescription", QRegularExpression("^$")},
        {"getAuthor", QRegularExpression("^<i>[^<>]+</i>$")},
        {"getPluginVersion", QRegularExpression("^$")},
        {"getGUIScript", QRegularExpression("^$")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const auto entry = plugin_library::entry<PluginTextFn>(c.entry);
        ASSERT_NE(entry, nullptr);
        const char* text = entry();
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(c.text.match(QString::fromUtf8(text)).hasMatch()) << text;
        // Both sides are char pointers, so this compares addresses, not characters.
        EXPECT_EQ(entry(), text);  // static text, the same every time
    }

    const auto create = plugin_library::entry<CreatePluginFn>("createPlugin");
    ASSERT_NE(create, nullptr);
    // Both objects are alive at the same time, so different addresses prove that each call builds
    // its own object. The caller owns it and deletes it through the interface.
    std::unique_ptr<HLZVPluginInterface> first(create());
    std::unique_ptr<HLZVPluginInterface> second(create());
    EXPECT_NE(first, nullptr);
    EXPECT_NE(first, second);
}

TEST(EntryPoints, NothingElseOfThePluginIsExported)
{
    QProcess nm;
    // Lists the defined dynamic symbols only, with C++ names demangled; the tests on "::" and "("
    // below depend on that.
    nm.start(QStringLiteral("nm"), {"-D", "--defined-only", "-C", PLEXUM_PLUGIN_PATH});
    ASSERT_TRUE(nm.waitForFinished(-1));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();

    const QStringList entries = {"createPlugin",     "getPluginName", "getPluginDescription",
                                 "getAuthor",        "getPluginVersion", "getGUIScript"};
    QStringList cSymbols;
    for (const QString& line : QString::fromUtf8(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        // A line reads address, type, name, and a demangled name may itself hold spaces. "0010 T
        // f(int, int)" splits into four fields, and joining from the third on restores "f(int,
        // int)".
        const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
        ASSERT_GE(fields.size(), 3) << line.toStdString();
        const QString type = fields.at(1);
        const QString symbol = fields.mid(2).join(' ');
        if (type == QLatin1String("A"))  // version nodes
            continue;
        SCOPED_TRACE(symbol.toStdString());
        // C++ exports belong to the numerics routines; the plug-in's own code stays hidden.
        for (const char* hidden : {"Plexum", "Registry", "CheckUpdate", "zv", "applySettings",
                                   "save_to_file", "LOG_FILENAME", "Subject", "tarvik"})
            EXPECT_FALSE(symbol.contains(QLatin1String(hidden)));
        // Compared as a whole name, since these two letters could also occur inside a longer one.
        EXPECT_NE(symbol, QStringLiteral("DT"));
        // A name with neither a scope nor a parameter list counts as a C symbol, and these must be
        // exactly the six entry points. Both lists are sorted because nm's order differs from the
        // one above.
        if (!symbol.contains(QLatin1String("::")) && !symbol.contains(QLatin1Char('(')))
            cSymbols.append(symbol);
    }
    cSymbols.sort();
    QStringList expected = entries;
    expected.sort();
    EXPECT_EQ(cSymbols, expected);
}

TEST_F(PluginStartUp, AcceptsHostVersionsFrom280On)
{
    // The parts are compared as numbers, the major one first: 2.10.0 passes although "10" sorts
    // before "8" as text, 1.12.0 fails although 12 exceeds 8, and 2.8.-1 fails on the last part
    // alone.
    const struct {
        int major, minor, subMinor;
        bool accepted;
    } cases[] = {
        {2, 8, 0, true},  {2, 8, 5, true},  {2, 9, 0, true},   {2, 10, 0, true},
        {3, 0, 0, true},  {3, 7, 2, true},  {2, 7, 9, false},  {1, 9, 9, false},
        {2, 0, 99, false}, {0, 0, 0, false}, {1, 12, 0, false}, {2, 8, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << '.' << c.minor << '.' << c.subMinor);
        // The same plug-in object runs through all cases, so 2.7.9 must be refused even though
        // 3.7.2 was accepted just before. The reset keeps the counts below to one case.
        host().reset();
        prepareHost(c.major, c.minor, c.subMinor);

        EXPECT_EQ(plugin->initPlugin(), c.accepted);
        EXPECT_EQ(host().logPaneShown(), c.accepted);
        EXPECT_EQ(logCount(kFirstBannerLine), c.accepted ? 1 : 0);
        EXPECT_EQ(host().messageBoxes(), c.accepted ? QStringList() : QStringList{kVersionRefusal});
    }
}

TEST_F(PluginStartUp, NeedsACurrentVmrOf256Cubed)
{
    // The first three differ from 256 by one in a single dimension, so each dimension must be
    // checked; 512 shows that larger is refused as well.
    const struct {
        int dimX, dimY, dimZ;
    } refused[] = {{256, 256, 255}, {256, 255, 256}, {255, 256, 256}, {512, 256, 256}, {0, 0, 0}};
    for (const auto& c : refused) {
        SCOPED_TRACE(testing::Message() << c.dimX << 'x' << c.dimY << 'x' << c.dimZ);
        host().reset();
        prepareHost(2, 8, 0, c.dimX, c.dimY, c.dimZ);

        EXPECT_FALSE(plugin->initPlugin());
        EXPECT_EQ(host().messageBoxes(), QStringList{kDimensionRefusal});
        EXPECT_FALSE(host().logPaneShown());
        EXPECT_EQ(logCount(kFirstBannerLine), 0);
    }

    // The version is high enough and no document is open, so the refusal can only come from the
    // absent VMR.
    host().reset();
    host().setVersion(2, 9, 0);
    EXPECT_FALSE(plugin->initPlugin());
    EXPECT_EQ(host().messageBoxes(), QStringList{kNoVmrRefusal});
    EXPECT_FALSE(host().logPaneShown());
    EXPECT_EQ(logCount(kFirstBannerLine), 0);
}

TEST_F(PluginStartUp, ShowsTheLogPaneAndWritesTheBanner)
{
    prepareHost(2, 8, 0);
    // Entries already in the log are skipped below, so only what initPlugin() writes is examined.
    const int before = host().log().size();

    ASSERT_TRUE(plugin->initPlugin());
    EXPECT_TRUE(host().logPaneShown());
    EXPECT_TRUE(host().messageBoxes().isEmpty());

    const QStringList banner = host().log().mid(before);
    ASSERT_EQ(banner.size(), 3) << banner.join('|').toStdString();
    EXPECT_EQ(banner.at(0), kFirstBannerLine);
    for (const QString& line : banner.mid(1)) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_TRUE(line.startsWith(QLatin1String("\n* ")));
        // The prefix alone has three characters, so this asks for text after it.
        EXPECT_GT(line.size(), 3);
    }
    // The limit counts UTF-8 bytes; a character outside ASCII takes more than one.
    for (const QString& line : banner)
        EXPECT_LE(line.toUtf8().size(), 255);
    EXPECT_TRUE(mainDialogs().isEmpty());
}

TEST_F(PluginStartUp, ExecuteShowsOneDialogUntilItIsClosed)
{
    prepareHost(2, 8, 0);
    ASSERT_TRUE(plugin->initPlugin());
    ASSERT_TRUE(mainDialogs().isEmpty());

    EXPECT_TRUE(plugin->execute());
    ASSERT_EQ(mainDialogs().size(), 1);
    // The guarded pointer turns null when the dialog is destroyed, which lets the test see the
    // deletion below.
    QPointer<QWidget> first = mainDialogs().first();
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->parentWidget(), nullptr);
    EXPECT_TRUE(first->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(logCount(kExecuting), 1);

    // A second call shows the same dialog again, even after it was hidden.
    first->hide();
    EXPECT_TRUE(plugin->execute());
    EXPECT_EQ(mainDialogs(), QList<QWidget*>{first.data()});
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(logCount(kExecuting), 2);

    // Closing deletes the dialog; the next call builds a new one.
    first->close();
    // With WA_DeleteOnClose, close() only schedules the deletion, so the dialog exists until this
    // call.
    processDeferredDeletes();
    ASSERT_TRUE(first.isNull());
    EXPECT_TRUE(mainDialogs().isEmpty());

    EXPECT_TRUE(plugin->execute());
    ASSERT_EQ(mainDialogs().size(), 1);
    EXPECT_TRUE(mainDialogs().first()->isVisible());
    EXPECT_EQ(logCount(kExecuting), 3);
}

TEST_F(PluginStartUp, ExecuteNeedsASuccessfulStart)
{
    // The host is one that initPlugin() would accept, so execute() fails here only because no
    // start came before it. The second half covers a start that was tried and refused.
    prepareHost(2, 8, 0);
    EXPECT_FALSE(plugin->execute());
    EXPECT_EQ(logCount(kExecuting), 0);

    host().setVersion(2, 7, 9);
    EXPECT_FALSE(plugin->initPlugin());
    EXPECT_FALSE(plugin->execute());
    EXPECT_EQ(logCount(kExecuting), 0);
    EXPECT_TRUE(mainDialogs().isEmpty());
}

// A second start must not lose track of the open dialog, or the next execute() would build another
// and the count would be two.
TEST_F(PluginStartUp, StartingAgainKeepsTheOpenDialog)
{
    prepareHost(2, 8, 0);
    ASSERT_TRUE(plugin->initPlugin());
    ASSERT_TRUE(plugin->execute());
    ASSERT_TRUE(plugin->initPlugin());
    ASSERT_TRUE(plugin->execute());
    EXPECT_EQ(mainDialogs().size(), 1);
}

TEST_F(PluginStartUp, TheDialogGoesWithThePluginObject)
{
    prepareHost(2, 8, 0);
    ASSERT_TRUE(plugin->initPlugin());
    ASSERT_TRUE(plugin->execute());
    // value(0) gives a null pointer for an empty list, where first() would be invalid, so an
    // absent dialog is reported as a failed check.
    QPointer<QWidget> dialog = mainDialogs().value(0);
    ASSERT_FALSE(dialog.isNull());

    // The dialog has no parent widget to delete it, so its end must come from the plug-in object's
    // own destruction.
    plugin.reset();
    processDeferredDeletes();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(mainDialogs().isEmpty());
}

}  // namespace
