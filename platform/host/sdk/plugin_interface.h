// The interface every plug-in object hands to the host.
#pragma once

class HLZVPluginInterface {
public:
    virtual ~HLZVPluginInterface() = default;
    virtual bool execute() = 0;
    virtual bool initPlugin() = 0;
};

// The C entry points the host resolves by name in a plug-in library.
extern "C" {
using CreatePluginFn = HLZVPluginInterface* (*)();
using PluginTextFn = const char* (*)();
}
