// Internal registry helpers of the platform (platform/advapi). Driver code uses the Reg* calls.
#pragma once

#include <string>

#include "../windef.h"

// Forced registry write failures for tests: while set, every RegSetValueExW and RegDeleteValueW
// of a value named `valueName` (any key, the name compared without regard to case) fails with
// `error` and changes nothing. A null name or error 0 ends it.
ZPLAT_API void ZPlatFailRegistryValueWrites(const WCHAR* valueName, LONG error);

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

// While an object of this class lives, registry reads of the calling thread look at each hive
// file's identity once and then use the hive as it was then: a record read value by value comes
// from one state of the hive, as if it were read at the moment of the first look. Changes made
// meanwhile (by this process) are seen; those stored by other processes are seen after the scope.
class __attribute__((visibility("default"))) RegistrySnapshotScope {
 public:
  RegistrySnapshotScope();
  ~RegistrySnapshotScope();
  RegistrySnapshotScope(const RegistrySnapshotScope&) = delete;
  RegistrySnapshotScope& operator=(const RegistrySnapshotScope&) = delete;
};

// The Linux folder holding the hive files of the current host state.
__attribute__((visibility("default"))) std::string RegistryFolder();

}  // namespace zplat
