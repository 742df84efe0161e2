/*
 * Reads the INI file into one process-wide registry and prepares the places that logging and
 * matrix dumps write to. applySettings first clears the switches, then reads the file, then lets
 * each preparation step turn its own switch off again when its folder cannot be used. Both output
 * names carry the stamp DT, fixed when the library is loaded. Once installed, save_to_file
 * receives Qt's messages and depends on LOG_FILENAME having been set.
 */
#include "registry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTextStream>

// Without an am/pm marker in the format, hh counts from 00 to 23. The day comes first, so sorting
// the names does not sort the runs by time.
QString DT = QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyy_hhmmss"));
QString LOG_FILENAME = QString();

Registry& Registry::instance()
{
    // Deliberately leaked: messages may still be logged while statics are torn down.
    static Registry* registry = new Registry;
    return *registry;
}

QString settingsFilePath()
{
    return QDir::homePath() + QStringLiteral("/Documents/HLExtensions/Plugins_64/plexum_plugin.ini");
}

namespace {

// A missing key falls back to off or to an empty path, so a switch without its folder is turned
// off again by the preparation steps.
void readSettingsFile(Registry& reg, const QString& path)
{
    QSettings settings(path, QSettings::IniFormat);
    reg.verbose_logging = settings.value(QStringLiteral("plugin/verbose_logging"), false).toBool();
    reg.log_dir = settings.value(QStringLiteral("plugin/log_dir"), QString()).toString();
    reg.dump_all = settings.value(QStringLiteral("tarvik/dump_all"), false).toBool();
    reg.dump_dir = settings.value(QStringLiteral("tarvik/dump_output_dir"), QString()).toString();
}

void prepareDumpFolder(Registry& reg)
{
    // The base folder is not created here: if it is missing or is a plain file, dumping is off for
    // this run.
    if (!QFileInfo(reg.dump_dir).isDir()) {
        reg.dump_all = false;
        return;
    }
    const QString runFolder = reg.dump_dir + QStringLiteral("/dump_") + DT;
    if (QFileInfo::exists(runFolder)) {
        reg.dump_all = false;
        return;
    }
    // Only the run folder itself; the base exists already.
    if (QDir().mkdir(runFolder))
        reg.dump_edir = runFolder;
    else
        reg.dump_all = false;
}

void prepareLogFile(Registry& reg)
{
    const QFileInfo folder(reg.log_dir);
    // Clearing verbose_logging also silences the callers that test it before they write a debug
    // line.
    if (reg.log_dir.isEmpty() || !folder.isDir() || !folder.isWritable()) {
        reg.verbose_logging = false;
        return;
    }
    // The name must be set before the handler is installed, because save_to_file opens this path
    // for each message.
    LOG_FILENAME = reg.log_dir + QStringLiteral("/log_") + DT + QStringLiteral(".txt");
    if (!reg.dev)
        qInstallMessageHandler(save_to_file);
}

// Fills "<text> ... (<file>:<line>, <function>)" by concatenation, so that whatever the message
// holds (a "%2", say) is written unchanged.
QString contextSuffix(const QMessageLogContext& context)
{
    // Qt leaves file and function null when message contexts are not compiled in, as is usual in
    // release builds. The suffix is then "(:0, )".
    return QStringLiteral("(") + QString::fromUtf8(context.file ? context.file : "")
        + QStringLiteral(":") + QString::number(context.line) + QStringLiteral(", ")
        + QString::fromUtf8(context.function ? context.function : "") + QStringLiteral(")");
}

}  // namespace

void applySettings()
{
    Registry& reg = Registry::instance();
    // Cleared before the early return below, so a missing or unreadable settings file means no
    // logging and no dump, even if an earlier call had turned them on.
    reg.dev = false;
    reg.verbose_logging = false;
    reg.dump_all = false;

    const QFileInfo file(settingsFilePath());
    if (!file.isFile() || !file.isReadable())
        return;

    readSettingsFile(reg, file.filePath());
    if (reg.dump_all)
        prepareDumpFolder(reg);
    if (reg.verbose_logging)
        prepareLogFile(reg);
}

void save_to_file(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    QString line;
    switch (type) {
    case QtDebugMsg:
        line = msg + QStringLiteral(" \t\t\t ") + contextSuffix(context);
        break;
    case QtInfoMsg:
        line = QStringLiteral("Info: ") + msg + QStringLiteral(" ") + contextSuffix(context);
        break;
    default:
        break;
    }

    // The file is opened and closed for each message, so every line is handed over before the next
    // one. If it cannot be opened, the message is dropped without notice.
    QFile file(LOG_FILENAME);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    // Declared after the file, so it is destroyed first and flushes its text while the file is
    // still open.
    QTextStream out(&file);
    out << line << '\n';
}
