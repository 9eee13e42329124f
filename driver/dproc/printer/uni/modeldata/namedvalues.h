// Named-value sections of the model file: the section's first entry is a list record
// {count, unused, offset of the pairs}, each pair a 32-byte ANSI name and a 256-byte ANSI value.
#pragma once

#include <windows.h>

#include "modeldata/modelfile.h"

#pragma pack(push, 1)
struct NamedValuePair {
  CHAR szName[32];
  CHAR szValue[256];
};
struct NamedValueList {
  DWORD dwCount;
  DWORD dwUnused;
  DWORD dwPairs;
};
#pragma pack(pop)
static_assert(sizeof(NamedValuePair) == 288);
static_assert(sizeof(NamedValueList) == 12);

// The record offset of the section's first entry, 0 when the section or the entry is missing.
DWORD FirstEntryRecord(ModelDataFile* pFile, LPCSTR pszSection);

// Calls visit(context, name, value) for each pair, in file order; names and values are always
// terminated, and the count is bounded by what the file can hold.
void ForEachNamedValue(ModelDataFile* pFile, LPCSTR pszSection, void (*visit)(void*, LPCSTR, LPCSTR),
                       void* pContext);
template <typename Visit>
void ForEachNamedValue(ModelDataFile* pFile, LPCSTR pszSection, Visit visit) {
  ForEachNamedValue(
      pFile, pszSection,
      [](void* pContext, LPCSTR pszName, LPCSTR pszValue) { (*static_cast<Visit*>(pContext))(pszName, pszValue); },
      &visit);
}

// The vendor name of section "RegistryKeySetting": a non-empty "RegistryKeyVendorName" wins over a
// non-empty "VendorName" (names compared without regard to case), converted from the ANSI code
// page into at most cchOut - 1 characters. FALSE, with pszOut untouched, when neither is set.
BOOL ReadModelVendorName(ModelDataFile* pFile, LPWSTR pszOut, DWORD cchOut);
