// The plug-in object the host drives: start-up checks, the main dialog, and the operations
// that load subject data through the host.
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>

#include "plugin_interface.h"

class Plexum;
class Subject;

class Plexum_Plugin : public HLZVPluginInterface {
public:
    Plexum_Plugin() = default;
    ~Plexum_Plugin() override;

    bool execute() override;
    bool initPlugin() override;

    bool verifyVMR();
    void logMessage(const char* text);

    // Loading through the host (subject_loading.cpp).
    bool loadSubject(Subject* subject);
    bool loadSubject_withVerboseLogging(Subject* subject);
    int numberOfVois(Subject* subject);
    bool parseLinkedPRT(Subject* subject);
    const char* linkedProtosFile(Subject* subject);
    bool linkProtoFile(Subject* subject, const char* path);
    bool verifyVOIResolution(const char* path);
    QHash<int, QString> fetchOpenVMRs();
    void setCurrentVMRDocument(int id);

private:
    bool versionAccepted();
    void writeBanner();

    QPointer<Plexum> dialog;
    // Set by an initPlugin() that succeeded; until then no host function may be called.
    bool initialized = false;
};
