// Walking the item chain of a model-file section.
#pragma once

#include <windows.h>

#include "modeldata/modelfile.h"

// Calls visit(item) for each item of the section's chain until it returns false. The walk stops
// after the section's entry count, so that a chain that links on past its last entry does not run
// into the items of another section; the count is bounded by the number of items the file can hold,
// so that a chain that loops ends as well. No item is visited when the section's information
// cannot be read. FALSE when the section is missing.
template <typename Visit>
BOOL WalkSectionItems(ModelDataFile* pFile, LPCSTR pszSection, Visit visit) {
  if (!pFile || !pszSection) return FALSE;
  DWORD dwSection = FindModelSection(pFile, pszSection);
  ModelSection section;
  if (!dwSection || !ReadSectionHeader(pFile, dwSection, &section)) return FALSE;
  ModelSectionInfo info;
  if (!ReadSectionInfo(pFile, dwSection + MODEL_SECTION_INFO_OFFSET, &info)) return TRUE;
  DWORD dwItem = section.dwFirstItem;
  for (DWORD n = 0; dwItem != 0 && n < info.dwCount; ++n) {
    ModelItem item;
    if (!ReadModelItem(pFile, dwItem, &item)) break;
    if (!visit(item)) break;
    dwItem = item.dwNext;
  }
  return TRUE;
}
