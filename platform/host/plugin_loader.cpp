/*
 * Opens a shared library, looks up its C entry points by name and reads the texts they return.
 * loadPlugin() runs resolve() for one name after another and stops at the first that is missing,
 * so the error names that one.
 */
#include "plugin_loader.h"

#include <QFile>

#include <dlfcn.h>

namespace standin {

namespace {

template <typename Function>
bool resolve(void* library, const char* name, Function* function, QString* error)
{
    *function = reinterpret_cast<Function>(dlsym(library, name));
    if (!*function && error)
        *error = QStringLiteral("the plug-in lacks the entry point %1").arg(QLatin1String(name));
    return *function != nullptr;
}

}  // namespace

bool loadPlugin(const QString& path, PluginEntryPoints* entryPoints, QString* error)
{
    // RTLD_NOW makes an unresolved symbol fail here and not at some later call; RTLD_LOCAL keeps
    // the plug-in's symbols from satisfying those of libraries loaded later.
    void* library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        if (error)
            *error = QStringLiteral("cannot load the plug-in %1: %2").arg(path, QString::fromLocal8Bit(dlerror()));
        return false;
    }
    // Filled locally and copied out at the end, so a failure leaves the caller's struct untouched.
    PluginEntryPoints found;
    if (!resolve(library, "createPlugin", &found.createPlugin, error)
        || !resolve(library, "getPluginName", &found.getPluginName, error)
        || !resolve(library, "getPluginDescription", &found.getPluginDescription, error)
        || !resolve(library, "getAuthor", &found.getAuthor, error)
        || !resolve(library, "getPluginVersion", &found.getPluginVersion, error)
        || !resolve(library, "getGUIScript", &found.getGUIScript, error))
        return false;
    *entryPoints = found;
    return true;
}

QString pluginText(PluginTextFn function)
{
    const char* text = function ? function() : nullptr;
    return text ? QString::fromUtf8(text) : QString();
}

}  // namespace standin
