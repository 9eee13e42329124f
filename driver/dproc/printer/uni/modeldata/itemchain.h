// Walking the item chain of a model-file section.
#pragma once

#include <windows.h>

#include "modeldata/modelfile.h"

// Calls visit(item) for each item of the section's chain until it returns false. The walk is
// bounded by the number of items the file can hold, so that a chain that loops ends as well.
// FALSE when the section is missing.
template <typename Visit>
BOOL WalkSectionItems(ModelDataFile* pFile, LPCSTR pszSection, Visit visit) {
  if (!pFile || !pszSection) return FALSE;
  DWORD dwSection = FindModelSection(pFile, pszSection);
  ModelSection section;
  if (!dwSection || !ReadSectionHeader(pFile, dwSection, &section)) return FALSE;
  const DWORD dwLimit = pFile->bSizeKnown ? pFile->dwImageSize / sizeof(ModelItem) : 0x10000;
  DWORD dwItem = section.dwFirstItem;
  for (DWORD n = 0; dwItem != 0 && n < dwLimit; ++n) {
    ModelItem item;
    if (!ReadModelItem(pFile, dwItem, &item)) break;
    if (!visit(item)) break;
    dwItem = item.dwNext;
  }
  return TRUE;
}
