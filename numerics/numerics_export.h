// Marks a statistical helper routine as part of the plug-in's exported interface.
#pragma once

#define NUMERICS_API __attribute__((visibility("default")))
