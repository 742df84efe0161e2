// Loading a plug-in library the way the host does: dlopen it (never closed again), resolve the
// six C entry points by name and create the plug-in object.
#pragma once

#include "plugin_interface.h"

#include <QString>

namespace standin {

struct PluginEntryPoints {
    CreatePluginFn createPlugin = nullptr;
    PluginTextFn getPluginName = nullptr;
    PluginTextFn getPluginDescription = nullptr;
    PluginTextFn getAuthor = nullptr;
    PluginTextFn getPluginVersion = nullptr;
    PluginTextFn getGUIScript = nullptr;
};

// Opens the library with RTLD_NOW | RTLD_LOCAL and resolves every entry point. Returns false
// with a reason when the library cannot be loaded or an entry point is missing. The library
// stays loaded for the life of the process either way.
bool loadPlugin(const QString& path, PluginEntryPoints* entryPoints, QString* error);

// The text an entry point returns, or an empty string for a null answer.
QString pluginText(PluginTextFn function);

}  // namespace standin
