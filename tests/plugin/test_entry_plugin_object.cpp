// The plug-in object's own operations, with the plug-in's code linked into a process that
// exports the stand-in host's zv functions.
#include <gtest/gtest.h>

#include <utility>

#include "host_core.h"
#include "plexum_plugin.h"
#include "zv_access.h"

// The stand-in host's own export, for comparison with the bound pointer.
extern "C" void zvLogText(const char* text);

namespace {

standin::Host& host()
{
    return standin::Host::instance();
}

// Every host function pointer cleared for the guard's lifetime, as in a plug-in that was never
// bound, and put back afterwards, whatever the tests before bound.
struct NothingBound {
#define SAVE_AND_CLEAR(kind, name, ret, params) \
    zv_access::name##_fn name = std::exchange(zv_access::name, nullptr);
    ZV_FUNCTIONS(SAVE_AND_CLEAR)
#undef SAVE_AND_CLEAR

    NothingBound() = default;
    NothingBound(const NothingBound&) = delete;
    NothingBound& operator=(const NothingBound&) = delete;
    ~NothingBound()
    {
#define RESTORE(kind, name, ret, params) zv_access::name = name;
        ZV_FUNCTIONS(RESTORE)
#undef RESTORE
    }
};

TEST(PluginObjectUnbound, NeverCallsTheHost)
{
    host().reset();
    host().addVMRDocument(QStringLiteral("anatomy.vmr"), 256, 256, 256);
    const NothingBound unbound;

    Plexum_Plugin plugin;
    plugin.logMessage("lost");
    EXPECT_FALSE(plugin.verifyVMR());
    EXPECT_FALSE(plugin.execute());
    EXPECT_FALSE(host().log().contains(QStringLiteral("lost")));
    EXPECT_TRUE(host().messageBoxes().isEmpty());
}

TEST(HostBinding, FindsEveryHostFunctionOfTheProcess)
{
    ASSERT_TRUE(zv_access::InitZVAccess());
    EXPECT_TRUE(zv_access::calledFunctionsBound());
#define EXPECT_BOUND(kind, name, ret, params) EXPECT_NE(zv_access::name, nullptr) << #name;
    ZV_FUNCTIONS(EXPECT_BOUND)
#undef EXPECT_BOUND
    // The pointers reach the host's own functions.
    EXPECT_EQ(reinterpret_cast<void*>(zv_access::zvLogText), reinterpret_cast<void*>(&::zvLogText));
}

TEST(PluginObject, VerifiesTheCurrentVmrOnItsOwn)
{
    host().reset();
    Plexum_Plugin plugin;
    host().addVMRDocument(QStringLiteral("anatomy.vmr"), 256, 256, 256);
    ASSERT_TRUE(plugin.initPlugin());

    EXPECT_TRUE(plugin.verifyVMR());
    EXPECT_TRUE(host().messageBoxes().isEmpty());

    host().addVMRDocument(QStringLiteral("odd.vmr"), 256, 128, 256);
    EXPECT_FALSE(plugin.verifyVMR());
    EXPECT_EQ(host().messageBoxes(),
              QStringList{"This plugin requires a VMR with \"256\" dimensions, preferentially a VMR in "
                          "Talairach space."});
}

TEST(PluginObject, LogsThroughTheHost)
{
    host().reset();
    Plexum_Plugin plugin;
    host().addVMRDocument(QStringLiteral("anatomy.vmr"), 256, 256, 256);
    ASSERT_TRUE(plugin.initPlugin());

    plugin.logMessage("Plugin> a line of text");
    plugin.logMessage(nullptr);
    EXPECT_EQ(host().log().last(), QStringLiteral("Plugin> a line of text"));
}

}  // namespace
