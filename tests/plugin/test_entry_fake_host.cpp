// Start-up of the plug-in in a host process that lacks one of the host functions. Built once
// per missing name: FAKE_HOST_MISSING names it, FAKE_HOST_STARTS says whether the plug-in can
// still start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <memory>

#include "fake_host.h"
#include "plugin_library.h"
#include "zv_api.h"

namespace {

const char* const kHostFunctions[] = {
#define FAKE_HOST_NAME(kind, name, ret, params) #name,
    ZV_FUNCTIONS(FAKE_HOST_NAME)
#undef FAKE_HOST_NAME
};

bool called(const char* name)
{
    const auto& calls = fake_host::state().calls;
    return std::find(calls.begin(), calls.end(), name) != calls.end();
}

int openMainDialogs()
{
    const auto widgets = QApplication::topLevelWidgets();
    return int(std::count_if(widgets.begin(), widgets.end(), [](QWidget* w) {
        return QLatin1String(w->metaObject()->className()) == QLatin1String("Plexum");
    }));
}

TEST(FakeHost, ExportsEveryHostFunctionButTheMissingOne)
{
    void* process = dlopen(nullptr, RTLD_LAZY);
    ASSERT_NE(process, nullptr);
    for (const char* name : kHostFunctions) {
        SCOPED_TRACE(name);
        EXPECT_EQ(dlsym(process, name) == nullptr, std::string(name) == FAKE_HOST_MISSING);
    }
}

TEST(FakeHost, PluginStartsOnlyWithEveryFunctionItCalls)
{
    ASSERT_NE(plugin_library::handle(), nullptr) << plugin_library::loadError();
    fake_host::reset();
    std::unique_ptr<HLZVPluginInterface> plugin(plugin_library::createPlugin());
    ASSERT_NE(plugin, nullptr);

#if FAKE_HOST_STARTS
    EXPECT_TRUE(plugin->initPlugin());
    EXPECT_TRUE(fake_host::state().messageBoxes.empty());
    EXPECT_TRUE(fake_host::state().logPaneShown);
    EXPECT_EQ(fake_host::state().log.size(), 3u);
    EXPECT_FALSE(called(FAKE_HOST_MISSING));

    EXPECT_TRUE(plugin->execute());
    EXPECT_EQ(fake_host::state().log.back(), "Executing plugin...");
    EXPECT_EQ(openMainDialogs(), 1);
#else
    // Without the function the binding cannot be used: nothing is called, shown or logged,
    // and execute() does not start either.
    EXPECT_FALSE(plugin->initPlugin());
    EXPECT_TRUE(fake_host::state().calls.empty());
    EXPECT_FALSE(plugin->execute());
    EXPECT_TRUE(fake_host::state().calls.empty());
    EXPECT_EQ(openMainDialogs(), 0);
#endif
}

}  // namespace
