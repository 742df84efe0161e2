#include "zv_access.h"

#include <dlfcn.h>

#include <cstring>

#include "log_text.h"

namespace zv_access {

#define ZV_DEFINE_POINTER(kind, name, ret, params) name##_fn name = nullptr;
ZV_FUNCTIONS(ZV_DEFINE_POINTER)
#undef ZV_DEFINE_POINTER

bool InitZVAccess()
{
    // The host exports its functions from its own executable, so the process's global symbol
    // table is where they are. The handle is kept open for as long as the process runs.
    void* process = dlopen(nullptr, RTLD_LAZY);
    if (!process)
        return false;

    // Only the first function decides whether there is a host at all; any other missing one
    // just stays null (calledFunctionsBound() tells whether the plug-in can work with that).
    bool first = true;
#define ZV_BIND_POINTER(kind, name, ret, params)                        \
    name = reinterpret_cast<name##_fn>(dlsym(process, #name));          \
    if (first && !name)                                                 \
        return false;                                                   \
    first = false;
    ZV_FUNCTIONS(ZV_BIND_POINTER)
#undef ZV_BIND_POINTER

    return true;
}

bool calledFunctionsBound()
{
    bool bound = true;
#define ZV_CHECK_CALLED(name) bound = bound && name != nullptr;
#define ZV_CHECK_UNCALLED(name)
#define ZV_CHECK_POINTER(kind, name, ret, params) ZV_CHECK_##kind(name)
    ZV_FUNCTIONS(ZV_CHECK_POINTER)
#undef ZV_CHECK_POINTER
#undef ZV_CHECK_UNCALLED
#undef ZV_CHECK_CALLED
    return bound;
}

void logText(const char* text)
{
    if (!zvLogText || !text)
        return;
    // A text that fits goes as it is, without a copy: it may be the report of a failed allocation.
    if (std::strlen(text) <= std::size_t(log_text::kLimit))
        zvLogText(text);
    else
        zvLogText(log_text::fit(QByteArray(text)).constData());
}

}  // namespace zv_access
