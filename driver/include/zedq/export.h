// The one macro that marks a module's exports: C linkage, default visibility. Everything else in a
// module is hidden (-fvisibility=hidden), so two modules that carry the same static library never
// see each other's copies, and GetProcAddress finds exactly the exported names.
#pragma once

#define ZEDQ_EXPORT extern "C" __attribute__((visibility("default")))
