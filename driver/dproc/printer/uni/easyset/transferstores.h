// The per-user and per-printer stores a whole-settings transfer reads and replaces besides the
// settings themselves: the shared, personal and ordered watermarks, and the defaults of the
// per-page lists that were never named.
#pragma once

#include <windows.h>

#include "easyset/settingsfile.h"

// Fills the record's three watermark lists from the printer's shared list, the user's personal
// list and the user's order (GlobalAlloc blocks, freed with the record's lists). FALSE when memory
// runs out; a missing store gives an empty list.
BOOL LoadTransferWatermarks(HANDLE hPrinter, LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver,
                            SettingFileHeader* pRecord);
// Replaces the stores by the record's lists: the shared list only for an administrator, then the
// personal list and the order. Results are not reported.
void StoreTransferWatermarks(BOOL bAdministrator, LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver,
                             const SettingFileHeader* pRecord);
// Gives every per-page list of the record that has no name its default name and tab paper.
void SetTransferPerPageDefaults(SettingFileHeader* pRecord);
