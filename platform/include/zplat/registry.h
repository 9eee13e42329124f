// Internal registry helpers of the platform (platform/advapi). Driver code uses the Reg* calls.
#pragma once

#include <cstdint>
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

// The stored state of the machine hive as registry reads see it now (inside a snapshot scope: as
// the scope sees it). Two equal states mean that no process stored a change to the hive in
// between: the state holds the hive file's identity, size and modification time (to the
// nanosecond), its generation, which every whole rewrite moves on, and how far its log of changes
// has been applied, which every stored change moves on. What a caller derives from the hive it may
// keep for as long as the state stays equal.
struct RegistryState {
  uint64_t device = 0, inode = 0, size = 0, seconds = 0, nanoseconds = 0;
  uint64_t generation = 0, logInode = 0, logApplied = 0;
  bool operator==(const RegistryState& o) const {
    return device == o.device && inode == o.inode && size == o.size && seconds == o.seconds &&
           nanoseconds == o.nanoseconds && generation == o.generation && logInode == o.logInode &&
           logApplied == o.logApplied;
  }
  bool operator!=(const RegistryState& o) const { return !(*this == o); }
};
// False (and nothing to keep) while there is no readable machine hive file.
__attribute__((visibility("default"))) bool MachineRegistryState(RegistryState* state);

// The Linux folder holding the hive files of the current host state.
__attribute__((visibility("default"))) std::string RegistryFolder();

}  // namespace zplat
