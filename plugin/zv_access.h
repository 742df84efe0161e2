// The host's C functions, as the plug-in reaches them: one pointer per host function, named
// like the function it holds, filled by InitZVAccess from the host process's symbol table.
//
// The pointers live in their own namespace so that they never collide with the host's
// exported functions of the same names when both end up in one process image.
#pragma once

#include "zv_api.h"

namespace zv_access {

#define ZV_DECLARE_POINTER(kind, name, ret, params) \
    using name##_fn = ret(*) params;                \
    extern name##_fn name;
ZV_FUNCTIONS(ZV_DECLARE_POINTER)
#undef ZV_DECLARE_POINTER

// Looks up the 150 host functions in the running process. False when the process's symbol
// table cannot be opened or when it lacks zvGetVersionOfHalvernZV.
bool InitZVAccess();

// True when every host function the plug-in calls has been found.
bool calledFunctionsBound();

// Writes one entry, fitted to the host log's size by log_text::fit, to the host log. A null
// text, or a host without a log function, writes nothing.
void logText(const char* text);

}  // namespace zv_access
