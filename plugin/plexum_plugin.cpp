#include "plexum_plugin.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "plexum.h"
#include "zv_access.h"

namespace {

// Also the plug-in's display name of getPluginName(), which lives with the C entry points.
constexpr const char* kDisplayName = "Plexara";
constexpr const char* kPluginVersionText = "";
constexpr const char* kSupportSite = "https://support.plexara.example";
constexpr const char* kContact = "support@plexara.example";

constexpr int kRequiredDimension = 256;

// A banner line, formatted in full and fitted to the host log there.
template <typename... Args>
void logFormatted(const char* format, Args... args)
{
    const int length = std::snprintf(nullptr, 0, format, args...);
    std::vector<char> text(std::size_t(std::max(length, 0)) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, args...);
    zv_access::logText(text.data());
}

}  // namespace

Plexum_Plugin::~Plexum_Plugin()
{
    // A dialog that outlives the plug-in object would keep (and hand to its subjects) a
    // pointer to freed memory, so it goes with the plug-in object.
    if (dialog) {
        dialog->plugin = nullptr;
        delete dialog.data();
    }
}

bool Plexum_Plugin::initPlugin()
{
    initialized = false;
    if (!zv_access::InitZVAccess() || !zv_access::calledFunctionsBound())
        return false;

    if (!versionAccepted()) {
        zv_access::zvMessageBox("Can not execute this plugin - HalvernZV version 2.8 or higher required.");
        return false;
    }
    if (!verifyVMR())
        return false;

    zv_access::zvShowLogPane();
    writeBanner();
    // A dialog from an earlier run stays known (and unique); a fresh object has none anyway.
    initialized = true;
    return true;
}

bool Plexum_Plugin::execute()
{
    if (!initialized)
        return false;

    zv_access::logText("Executing plugin...");
    if (!dialog) {
        dialog = new Plexum();
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->plugin = this;
    }
    dialog->show();
    return true;
}

bool Plexum_Plugin::verifyVMR()
{
    if (!zv_access::zvGetCurrentVMR || !zv_access::zvMessageBox)
        return false;

    int dimX = 0;
    int dimY = 0;
    int dimZ = 0;
    if (!zv_access::zvGetCurrentVMR(&dimX, &dimY, &dimZ)) {
        zv_access::zvMessageBox("This plugin requires a VMR to operate. Make sure that a VMR is open "
                                "and that its window is selected.");
        return false;
    }
    if (dimX != kRequiredDimension || dimY != kRequiredDimension || dimZ != kRequiredDimension) {
        zv_access::zvMessageBox("This plugin requires a VMR with \"256\" dimensions, preferentially a "
                                "VMR in Talairach space.");
        return false;
    }
    return true;
}

void Plexum_Plugin::logMessage(const char* text)
{
    zv_access::logText(text);
}

bool Plexum_Plugin::versionAccepted()
{
    int major = 0;
    int minor = 0;
    int subMinor = 0;
    zv_access::zvGetVersionOfHalvernZV(&major, &minor, &subMinor);
    if (major != 2)
        return major > 2;
    if (minor != 8)
        return minor > 8;
    return subMinor >= 0;
}

void Plexum_Plugin::writeBanner()
{
    logFormatted("\n Starting %s Plugin %s, using Tarvik", kDisplayName, kPluginVersionText);
    logFormatted("\n* Please check %s regularly for updates of this plugin.", kSupportSite);
    logFormatted("\n* Questions and suggestions are welcome at %s.", kContact);
}
