// A tiny plug-in for testing the host application: it binds a few host functions by name, as
// real plug-ins do, and reports through the host log what it saw. Built a second time with
// FIXTURE_WITHOUT_GUI_SCRIPT to lack one entry point.

#include "plugin_interface.h"

#include <dlfcn.h>

#include <cstdio>

// extern "C" keeps the names unmangled, so a lookup by plain name finds them; the visibility
// attribute exports them even in a build that hides symbols by default.
#define FIXTURE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// These stay null until initPlugin() binds them; execute() calls through them without a test.
void (*logText)(const char*) = nullptr;
void (*messageBox)(const char*) = nullptr;
void (*showLogPane)() = nullptr;
void (*getVersion)(int*, int*, int*) = nullptr;
int (*documentCount)() = nullptr;
unsigned char* (*currentVmr)(int*, int*, int*) = nullptr;

// The function type is deduced from the pointer passed in. A name that is not found stores null,
// which the return value reports as false.
template <typename Function>
bool bind(void* self, const char* name, Function* function)
{
    *function = reinterpret_cast<Function>(dlsym(self, name));
    return *function != nullptr;
}

class FixturePlugin : public HLZVPluginInterface {
public:
    ~FixturePlugin() override
    {
        // Guards destruction before zvLogText was bound, when there is nothing to log through.
        if (logText)
            logText("fixture: destroyed");
    }

    bool execute() override
    {
        showLogPane();
        logText("fixture: execute");
        return true;
    }

    bool initPlugin() override
    {
        // A null file name gives a handle on the running program itself. The chain stops at the
        // first name that fails; with zvLogText bound first, the destructor can still log when a
        // later one is missing.
        void* self = dlopen(nullptr, RTLD_LAZY);
        if (!self || !bind(self, "zvLogText", &logText) || !bind(self, "zvMessageBox", &messageBox)
            || !bind(self, "zvShowLogPane", &showLogPane) || !bind(self, "zvGetVersionOfHalvernZV", &getVersion)
            || !bind(self, "zvGetNumberOfDocsInWorkspace", &documentCount)
            || !bind(self, "zvGetCurrentVMR", &currentVmr))
            return false;
        int version[3], dims[3];
        getVersion(&version[0], &version[1], &version[2]);
        if (!currentVmr(&dims[0], &dims[1], &dims[2])) {
            messageBox("fixture: no VMR");
            return false;
        }
        char line[256];
        std::snprintf(line, sizeof line, "fixture: host %d.%d.%d, %d documents, current VMR %dx%dx%d", version[0],
                      version[1], version[2], documentCount(), dims[0], dims[1], dims[2]);
        logText(line);
        return true;
    }
};

}  // namespace

FIXTURE_EXPORT HLZVPluginInterface* createPlugin()
{
    // Ownership passes to the caller; the destructor's log line appears once the object is
    // deleted.
    return new FixturePlugin;
}
FIXTURE_EXPORT const char* getPluginName()
{
    return "Fixture";
}
FIXTURE_EXPORT const char* getPluginDescription()
{
    return "";
}
FIXTURE_EXPORT const char* getAuthor()
{
    return "<i>Tests</i>";
}
FIXTURE_EXPORT const char* getPluginVersion()
{
    return "";
}
#ifndef FIXTURE_WITHOUT_GUI_SCRIPT
FIXTURE_EXPORT const char* getGUIScript()
{
    return "";
}
#endif
