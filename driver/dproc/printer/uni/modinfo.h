// Module information that needs both the capability record and the default settings.
#pragma once

#include <windows.h>

// The id of the capability record's "OvlForm_Location" row whose keyword equals pszKeyword
// (case-sensitive): 1 with *pdwId set. Without such a row *pdwId becomes the default settings'
// overlay source type (0 while no default record exists) and the result is 0.
BOOL GetOvlFormLocationId(LPCSTR pszKeyword, DWORD* pdwId);
