// The defaults of a per-page list that has never been named.
#include "overlay/perpagedefaults.h"

#include <cstring>

#include "modeldata/optionrows.h"
#include "modeldata/optiontables.h"
#include "starttables.h"

BOOL SetPerPageListDefaults(INTERSHEETLIST* pList, LONG nList) {
  if (!pList || pList->szName[0]) return FALSE;
  if (const BuiltInOptionTable* table = FindBuiltInOptionTable("PerPageSetting"); table && table->pRows) {
    for (DWORD i = 0; i < table->dwCapacity; ++i) {
      const OptionEntry* row = OptionTableRow(table, i);
      if (!row || !row->szKeyword[0]) break;
      if (row->nValue != nList) continue;
      std::memcpy(pList->szName, row->szName, 16 * sizeof(WCHAR));
      break;
    }
  }
  static_assert(sizeof(TabPaperDefaults) == sizeof pList->abTabSetting);
  std::memcpy(pList->abTabSetting, GetTabPaperDefaults()->alValues, sizeof pList->abTabSetting);
  return TRUE;
}
