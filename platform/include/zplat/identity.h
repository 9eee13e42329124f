// Users of the host state (platform/advapi): the accounts the machine knows, the current user of
// the processes (kept in the host state, so every process sees the same one) and the user a thread
// impersonates. Internal to the platform, its tests and tools; driver code uses the token calls.
#pragma once

#include <string>
#include <vector>

#include "../windef.h"

// Adds an account (or updates its administrator flag) and gives it a SID of this machine.
ZPLAT_API BOOL ZPlatAddUser(const WCHAR* name, BOOL administrator);
// Makes an account (added when missing, not an administrator then) the current user of every
// process using this host state. The user name of GetUserNameW follows.
ZPLAT_API BOOL ZPlatSetCurrentUser(const WCHAR* name);
// Lets the calling thread act for another account (as ImpersonateLoggedOnUser does); NULL reverts.
ZPLAT_API BOOL ZPlatImpersonateUser(const WCHAR* name);

namespace zplat {

struct Account {
  std::u16string name;
  std::u16string sid;  // "S-1-5-21-..."
  bool administrator = false;
};

// The current user of the processes.
__attribute__((visibility("default"))) Account ProcessAccount();
// The user the calling thread acts for: the impersonated one, else the process's.
__attribute__((visibility("default"))) Account ActingAccount();
// Every account the host state knows, in the order they were added.
__attribute__((visibility("default"))) std::vector<Account> AllAccounts();
// The computer's name as account domain.
__attribute__((visibility("default"))) std::u16string AccountDomain();

}  // namespace zplat
