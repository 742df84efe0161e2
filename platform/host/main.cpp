// halvern-standin: the stand-in host application. It opens the VMR documents named on its
// command line, loads one plug-in library, creates the plug-in object, initialises it, runs it
// when that succeeds, and then runs the event loop.
//
//   halvern-standin [--plugin <library>] [--host-version <major.minor.sub>] [--non-interactive]
//                   [--quit-after-ms <n>] [vmr files...]

#include "host_core.h"
#include "main_window.h"
#include "plugin_loader.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <QTimer>

#include <memory>
#include <vector>

#ifndef STANDIN_DEFAULT_PLUGIN
// Used by parseOptions() as the default of the plugin option. The name has no folder part, so
// dlopen() looks for it along the loader's search path and not in the current folder.
#define STANDIN_DEFAULT_PLUGIN "libplexum_plugin.so"
#endif

namespace {

// What parseOptions() hands back to main(). The initial values match the defaults given to the
// parser, and main() uses the struct only when parsing succeeded.
struct Options {
    QString plugin;
    int version[3] = {2, 8, 0};
    bool interactive = true;
    // Negative means no timer. main() arms one for 0 or more, and parseOptions() refuses a
    // negative number from the command line, so -1 cannot be asked for by hand.
    int quitAfterMs = -1;
    QStringList vmrFiles;
};

// Qt's own option "-plugin" (which also answers to "--plugin") would swallow the plug-in's
// path, so it is taken out of the command line before Qt sees it. Returns the value, if any.
QString takePluginOption(std::vector<char*>* arguments)
{
    QString value;
    // Starts at 1 to leave the program name alone. The index moves on only when nothing was
    // erased, because erasing shifts the next argument into slot i. If the option is repeated, the
    // last value wins.
    for (std::size_t i = 1; i < arguments->size();) {
        const QByteArray argument((*arguments)[i]);
        // The bound check keeps a trailing option without a value from reading past the end; such
        // an argument stays in the list.
        if ((argument == "--plugin" || argument == "-plugin") && i + 1 < arguments->size()) {
            value = QFile::decodeName((*arguments)[i + 1]);
            arguments->erase(arguments->begin() + std::ptrdiff_t(i), arguments->begin() + std::ptrdiff_t(i) + 2);
        } else if (argument.startsWith("--plugin=")) {
            // 9 is the length of "--plugin=", so "--plugin=/opt/a.so" gives "/opt/a.so". Here only
            // one argument is erased, since the value is part of it.
            value = QFile::decodeName(argument.mid(9));
            arguments->erase(arguments->begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    return value;
}

bool parseOptions(const QApplication& app, const QString& pluginOption, Options* options, QString* error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in host application for plug-ins."));
    parser.addHelpOption();
    // Still declared although takePluginOption() removes the usual spellings beforehand: the
    // declaration puts the option into the help text and supplies the default path.
    const QCommandLineOption plugin(QStringLiteral("plugin"), QStringLiteral("Plug-in library to load."),
                                    QStringLiteral("path"), QStringLiteral(STANDIN_DEFAULT_PLUGIN));
    const QCommandLineOption version(QStringLiteral("host-version"), QStringLiteral("Version the host reports."),
                                     QStringLiteral("major.minor.sub"), QStringLiteral("2.8.0"));
    const QCommandLineOption nonInteractive(QStringLiteral("non-interactive"),
                                            QStringLiteral("Write message boxes to the log instead of showing them."));
    const QCommandLineOption quitAfter(QStringLiteral("quit-after-ms"),
                                       QStringLiteral("Close every window and quit after this many milliseconds."),
                                       QStringLiteral("n"));
    parser.addOptions({plugin, version, nonInteractive, quitAfter});
    parser.addPositionalArgument(QStringLiteral("vmr"), QStringLiteral("VMR documents to open."), QStringLiteral("[vmr...]"));
    // process() prints its message and ends the program itself for --help or an unknown option, so
    // only the checks below reach the caller as a false return.
    parser.process(app);

    options->plugin = pluginOption.isEmpty() ? parser.value(plugin) : pluginOption;
    // Four digits at most per part keep toInt() from overflowing. "2.8.0" matches and "2.8" does
    // not. Capture 0 is the whole match, hence the i + 1 below.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^(\\d{1,4})\\.(\\d{1,4})\\.(\\d{1,4})$")).match(parser.value(version));
    if (!match.hasMatch()) {
        *error = QStringLiteral("--host-version takes major.minor.sub, for example 2.8.0");
        return false;
    }
    for (int i = 0; i < 3; ++i)
        options->version[i] = match.captured(i + 1).toInt();
    options->interactive = !parser.isSet(nonInteractive);
    if (parser.isSet(quitAfter)) {
        // toInt() clears ok for text that is not a number or does not fit an int. 0 is accepted
        // and makes the application quit as soon as the event loop runs.
        bool ok = false;
        options->quitAfterMs = parser.value(quitAfter).toInt(&ok);
        if (!ok || options->quitAfterMs < 0) {
            *error = QStringLiteral("--quit-after-ms takes a number of milliseconds");
            return false;
        }
    }
    options->vmrFiles = parser.positionalArguments();
    return true;
}

// Loads the plug-in and runs its life cycle up to execute(). Returns the plug-in object, or
// null after logging why there is none.
std::unique_ptr<HLZVPluginInterface> startPlugin(const QString& path)
{
    standin::Host& host = standin::Host::instance();
    standin::PluginEntryPoints entryPoints;
    QString error;
    if (!standin::loadPlugin(path, &entryPoints, &error)) {
        host.appendLog(QStringLiteral("Host> ") + error);
        QTextStream(stderr) << "halvern-standin: " << error << "\n";
        return nullptr;
    }
    host.appendLog(QStringLiteral("Host> Loaded plug-in \"%1\" from %2")
                       .arg(standin::pluginText(entryPoints.getPluginName), path));
    // The unique_ptr takes ownership of the object that the entry point returns.
    std::unique_ptr<HLZVPluginInterface> plugin(entryPoints.createPlugin());
    if (!plugin) {
        host.appendLog(QStringLiteral("Host> createPlugin returned no plug-in object"));
        QTextStream(stderr) << "halvern-standin: createPlugin returned no plug-in object\n";
        return nullptr;
    }
    // A plug-in that fails to initialise is still returned, so main() keeps it alive through the
    // event loop and does not count this as an error. The same holds when execute() fails.
    if (!plugin->initPlugin()) {
        host.appendLog(QStringLiteral("Host> The plug-in did not initialise; it is not executed"));
        return plugin;
    }
    if (!plugin->execute())
        host.appendLog(QStringLiteral("Host> The plug-in's execute() failed"));
    return plugin;
}

}  // namespace

// Exit status: 2 for bad options, 1 when there is no plug-in object, otherwise what the event loop
// returned.
int main(int argc, char** argv)
{
    // A copy of the pointers only, so arguments can be erased without changing argv itself.
    std::vector<char*> arguments(argv, argv + argc);
    const QString pluginOption = takePluginOption(&arguments);
    // QApplication keeps a reference to this count and uses the array for its whole life, so both
    // are locals declared before app. The count is taken before the closing null is added, which
    // must not be counted.
    int qtArgc = int(arguments.size());
    arguments.push_back(nullptr);
    QApplication app(qtArgc, arguments.data());
    QApplication::setApplicationName(QStringLiteral("halvern-standin"));
    Options options;
    QString error;
    if (!parseOptions(app, pluginOption, &options, &error)) {
        QTextStream(stderr) << "halvern-standin: " << error << "\n";
        return 2;
    }

    standin::Host& host = standin::Host::instance();
    // Version and mode are set before documents are opened and the plug-in starts, so that both
    // run under the values from the command line.
    host.setVersion(options.version[0], options.version[1], options.version[2]);
    host.setInteractive(options.interactive);

    int status = 0;
    {
        // The inner block destroys the window while the application still exists. The listeners
        // below hold references to window and out, which is why they are cleared before the block
        // ends.
        standin::MainWindow window;
        QTextStream out(stdout);
        host.setLogListener([&](const QString& text) {
            window.appendLogLine(text);
            out << text << "\n";
            out.flush();
        });
        host.setShowLogPaneListener([&] { window.showLogPane(); });
        window.show();

        // Documents are opened before the plug-in starts, so it finds them in place when
        // initPlugin() runs.
        for (const QString& path : options.vmrFiles)
            host.openVMR(path);
        window.refreshDocuments();

        std::unique_ptr<HLZVPluginInterface> plugin = startPlugin(options.plugin);
        if (!plugin)
            status = 1;
        // Listed again because the plug-in may have changed the set of documents while it ran.
        window.refreshDocuments();

        // Armed only now, so time spent inside startPlugin() does not count towards the delay.
        if (options.quitAfterMs >= 0) {
            QTimer::singleShot(options.quitAfterMs, &app, [] {
                QApplication::closeAllWindows();
                QApplication::quit();
            });
        }
        const int loopStatus = app.exec();
        // A missing plug-in keeps its status of 1 even when the event loop ends normally with 0.
        if (status == 0)
            status = loopStatus;

        // Windows the plug-in left open go first (those that delete themselves on close do so
        // now), then the plug-in object, all while the application still exists.
        QApplication::closeAllWindows();
        // The event loop has ended, so nothing else would carry out pending deleteLater() calls;
        // the null receiver means every object of this thread.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Destroyed before the listeners are cleared, so anything logged during its destruction
        // still reaches the window and stdout.
        plugin.reset();
        host.setLogListener({});
        host.setShowLogPaneListener({});
    }
    return status;
}
