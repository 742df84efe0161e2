#include "test_home.h"

#include <QTemporaryDir>

#include <memory>

namespace test_home {

namespace {

// A static object, not one of main's: exit() destroys statics but not main's locals.
std::unique_ptr<QTemporaryDir> home;

}  // namespace

QString useScratchHome()
{
    if (!home) {
        home = std::make_unique<QTemporaryDir>();
        if (!home->isValid()) {
            home.reset();
            return QString();
        }
        qputenv("HOME", home->path().toLocal8Bit());
    }
    return home->path();
}

QString folder()
{
    return home ? home->path() : QString();
}

}  // namespace test_home
