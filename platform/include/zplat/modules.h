// The module table behind LoadLibrary (see libloaderapi.h). Internal to the platform and its
// tests; driver code never calls these.
//
// An HMODULE is an opaque record of the platform. Modules that were not loaded through
// LoadLibrary (the program, the platform's libraries, a module a test links directly) get a
// record on demand through GetModuleHandle or ZPlatModuleFromAddress; such records are never
// unloaded and see no DllMain calls.
#pragma once

#include <string>
#include <vector>

#include "../windef.h"

// The dlopen handle of a module (NULL: the program's); NULL for an unknown module. The resource
// functions find a module's resources through a symbol in it.
ZPLAT_API void* ZPlatModuleDlHandle(HMODULE module);

// The module whose code or data holds the address (NULL if none; ERROR_MOD_NOT_FOUND).
ZPLAT_API HMODULE ZPlatModuleFromAddress(const void* address);

// How many modules have been unloaded so far: what was found in a module's image stays valid
// while this count is unchanged.
ZPLAT_API unsigned long ZPlatModuleUnloads();

namespace zplat {

struct ModuleInfo {
  HMODULE module;
  std::string linuxPath;
  std::u16string windowsPath;
  LONG references;  // LoadLibrary references not yet freed
  bool pinned;      // never unloaded (the program, platform libraries, pinned modules)
  bool attached;    // DllMain has seen DLL_PROCESS_ATTACH (FALSE for data-file loads)
};

// The modules the table knows, in load order.
__attribute__((visibility("default"))) std::vector<ModuleInfo> LoadedModules();

}  // namespace zplat
