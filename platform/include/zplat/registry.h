// Internal registry helpers of the platform (platform/advapi). Driver code uses the Reg* calls.
#pragma once

#include <string>

#include "../windef.h"

namespace zplat {

// While an object of this class lives, registry calls of the calling thread act as the system
// (as the spooler service does): keys of HKEY_LOCAL_MACHINE and of every user are writable
// whatever the acting user may do.
class __attribute__((visibility("default"))) SystemRegistryScope {
 public:
  SystemRegistryScope();
  ~SystemRegistryScope();
  SystemRegistryScope(const SystemRegistryScope&) = delete;
  SystemRegistryScope& operator=(const SystemRegistryScope&) = delete;
};

// The Linux folder holding the hive files of the current host state.
__attribute__((visibility("default"))) std::string RegistryFolder();

}  // namespace zplat
