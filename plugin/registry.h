// The plug-in's settings: the process-wide registry filled from the user's INI file, the run's
// time stamp and log file name, and the Qt message handler that appends to the log file.
#pragma once

#include <QString>
#include <QtGlobal>

class QMessageLogContext;

// This run's local date and time of loading, "ddMMyyyy_hhmmss"; names the log file and the
// dump folder.
extern QString DT;
// The log file path once a settings step turned verbose logging on; empty before.
extern QString LOG_FILENAME;

class Registry {
public:
    // The single registry; created on first use and never destroyed.
    static Registry& instance();

    bool plugin_dev() const { return dev; }
    bool plugin_verbose_logging() const { return verbose_logging; }
    QString plugin_log_dir() const { return log_dir; }
    bool tarvik_dump_all() const { return dump_all; }
    QString tarvik_dump_dir() const { return dump_dir; }
    QString tarvik_dump_edir() const { return dump_edir; }

    bool dev = false;           // developer run: the log message handler stays uninstalled
    bool verbose_logging = false;
    QString log_dir;            // folder of the log file, as read from the settings
    bool dump_all = false;      // estimations write their intermediate matrices as CSV
    QString dump_dir;           // base folder in which this run's dump folder is made
    QString dump_edir;          // <dump_dir>/dump_<DT> once it was created

private:
    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;
};

// The settings file: <home>/Documents/HLExtensions/Plugins_64/plexum_plugin.ini.
QString settingsFilePath();

// Refreshes the registry from the settings file, prepares this run's dump folder and log file
// name, and installs save_to_file when verbose logging is on. Run by every main dialog's
// construction.
void applySettings();

// Qt message handler: appends debug and info messages to LOG_FILENAME, one line each; any
// other message type adds an empty line.
void save_to_file(QtMsgType type, const QMessageLogContext& context, const QString& msg);
