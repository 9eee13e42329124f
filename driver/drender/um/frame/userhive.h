// Keys in the registry hive of the user the calling thread acts for.
#pragma once

#include <windows.h>

// Opens (or, with the create flag, creates) the sub key below the hive of the thread's token user,
// else the process's token user, else below HKEY_CURRENT_USER. Answers the registry's error code.
LONG OpenUserHive(LPCWSTR unused, BOOL create, LPCWSTR subKey, HKEY* key);
