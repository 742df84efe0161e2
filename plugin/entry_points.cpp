// The C entry points the host resolves by name in the plug-in library. The linker's version
// script exports these and hides everything else.
#include "plexum_plugin.h"

#define PLEXUM_EXPORT extern "C" __attribute__((visibility("default")))

PLEXUM_EXPORT HLZVPluginInterface* createPlugin()
{
    return new Plexum_Plugin();
}

PLEXUM_EXPORT const char* getPluginName()
{
    return "Plexara";
}

PLEXUM_EXPORT const char* getPluginDescription()
{
    return "";
}

PLEXUM_EXPORT const char* getAuthor()
{
    return "<i>The Plexara developers</i>";
}

PLEXUM_EXPORT const char* getPluginVersion()
{
    return "";
}

PLEXUM_EXPORT const char* getGUIScript()
{
    return "";
}
