// Option tables the start-up pass derives from other tables, and the tab paper's defaults.
#include "starttables.h"

#include <cstring>

#include "modeldata/capability.h"
#include "modeldata/optionrows.h"
#include "settings/devmodereset.h"
#include "settings/oemdev.h"
#include "startpass.h"

namespace {

const char* const kNupCopies[NUP_TABLE_COPIES] = {"Nup/Copy1", "Nup/Copy2", "Nup/Copy3"};
const char* const kNupOrders[NUP_ORDER_GROUPS] = {"NupStyle/Group0", "NupStyle/Group1", "NupStyle/Group2"};

const TabPaperDefaults kBuiltInTabPaper = {{9, 2100, 2970, 1860, 5, 34, 34, 10, 0}};
TabPaperDefaults g_TabPaperDefaults = kBuiltInTabPaper;

// The capability record's list pointer at a field offset (the record is packed).
const BYTE* CapabilityList(const CMNDCDATA* pCmn, size_t offset) {
  const BYTE* p = nullptr;
  if (pCmn) std::memcpy(&p, reinterpret_cast<const BYTE*>(pCmn) + offset, sizeof p);
  return p;
}

bool SameKeyword(const CHAR* a, const CHAR* b) {
  return std::strncmp(a, b, OPTION_KEYWORD_SIZE) == 0;
}

void CopyRows(const BuiltInOptionTable* pFrom, DWORD dwFirst, BuiltInOptionTable* pTo) {
  if (!pFrom || !pTo || pFrom->dwRowSize != pTo->dwRowSize) return;
  for (DWORD i = 0; i < pTo->dwBuiltInRows; ++i) {
    const DWORD from = dwFirst + i;
    // Past the end of the source the copy ends as well.
    if (from >= pFrom->dwCapacity) {
      std::memset(OptionTableRow(pTo, i), 0, pTo->dwRowSize);
      continue;
    }
    std::memcpy(OptionTableRow(pTo, i), OptionTableRow(pFrom, from), pTo->dwRowSize);
  }
}

void SaveSpare(const char* pszTable, const char* pszSpare) {
  const BuiltInOptionTable* from = FindBuiltInOptionTable(pszTable);
  const BuiltInOptionTable* to = FindBuiltInOptionTable(pszSpare);
  if (!from || !to || from->dwRowSize != to->dwRowSize || from->dwCapacity != to->dwCapacity) return;
  std::memcpy(to->pRows, from->pRows, static_cast<SIZE_T>(to->dwCapacity) * to->dwRowSize);
}

template <typename Row>
Row* Rows(const char* pszTable) {
  const BuiltInOptionTable* t = FindBuiltInOptionTable(pszTable);
  return t && t->dwRowSize == sizeof(Row) ? static_cast<Row*>(t->pRows) : nullptr;
}

}  // namespace

// --- N-up ----------------------------------------------------------------------------------------

OptionEntry146* GetNupOptionTable() {
  return Rows<OptionEntry146>("Nup");
}

OptionEntry146* GetNupOptionCopy(int nCopy) {
  return nCopy >= 0 && nCopy < NUP_TABLE_COPIES ? Rows<OptionEntry146>(kNupCopies[nCopy]) : nullptr;
}

OptionEntry* GetNupOrderTable(int nGroup) {
  return nGroup >= 0 && nGroup < NUP_ORDER_GROUPS ? Rows<OptionEntry>(kNupOrders[nGroup]) : nullptr;
}

void RefreshNupCopies() {
  const BuiltInOptionTable* master = FindBuiltInOptionTable("Nup");
  for (int k = 0; k < NUP_TABLE_COPIES; ++k)
    CopyRows(master, k == 0 ? 0 : 1, FindBuiltInOptionTable(kNupCopies[k]));
}

void NameNupOrderTables() {
  const BuiltInOptionTable* style = FindBuiltInOptionTable("NupStyle");
  if (!style) return;
  const DWORD styleRows = CountOptionRows(style);
  for (const char* name : kNupOrders) {
    const BuiltInOptionTable* order = FindBuiltInOptionTable(name);
    if (!order) continue;
    for (DWORD i = 0, n = CountOptionRows(order); i < n; ++i) {
      OptionEntry* row = OptionTableRow(order, i);
      for (DWORD s = 0; s < styleRows; ++s) {
        const OptionEntry* source = OptionTableRow(style, s);
        if (!SameKeyword(row->szKeyword, source->szKeyword)) continue;
        std::memcpy(row->szName, source->szName, sizeof row->szName);
        break;
      }
    }
  }
}

// --- Per-page lists ------------------------------------------------------------------------------

PerPageListEntry* GetPerPageListTable() {
  return Rows<PerPageListEntry>("PerPageList");
}

const PerPageListEntry* FindPerPageListColumn(LONG nKind) {
  for (const PerPageListEntry* row = GetPerPageListTable(); row && row->head.szKeyword[0]; ++row)
    if (row->head.nValue == nKind) return row;
  return nullptr;
}

void AttachPerPageCapabilityLists(const CMNDCDATA* pCmn) {
  for (PerPageListEntry* row = GetPerPageListTable(); row && row->head.szKeyword[0]; ++row) {
    const LONG kind = row->head.nValue;
    if (kind == 1)
      row->pList = const_cast<BYTE*>(CapabilityList(pCmn, offsetof(CMNDCDATA, pPerPageListPrintType)));
    else if (kind == 3)
      row->pList = const_cast<BYTE*>(CapabilityList(pCmn, offsetof(CMNDCDATA, pPerPageListStaple)));
    else if (kind == 2)
      row->pList = const_cast<BYTE*>(CapabilityList(pCmn, offsetof(CMNDCDATA, pPerPageListPaperSrc)));
  }
}

void DetachPerPageCapabilityLists() {
  AttachPerPageCapabilityLists(nullptr);
}

void SetPerPageListName(LPCSTR pszKey, LPCWSTR pszText) {
  if (!pszKey || !pszText || !pszText[0]) return;
  for (PerPageListEntry* row = GetPerPageListTable(); row && row->head.szKeyword[0]; ++row) {
    if (std::strncmp(row->head.szKeyword, pszKey, OPTION_KEYWORD_SIZE) != 0 ||
        std::strlen(pszKey) >= OPTION_KEYWORD_SIZE)
      continue;
    WCHAR name[OPTION_NAME_SIZE] = {};
    lstrcpynW(name, pszText, OPTION_NAME_SIZE);
    std::memcpy(row->head.szName, name, sizeof name);
  }
}

// --- Spare copies --------------------------------------------------------------------------------

OptionEntry145* GetHeaderFooterDevSettingSpare() {
  return Rows<OptionEntry145>("HFE_SelectDevSetting/Spare");
}

void SaveHeaderFooterDevSettingSpare() {
  SaveSpare("HFE_SelectDevSetting", "HFE_SelectDevSetting/Spare");
}

OptionEntry146* GetCopyProtectStringSpare(int nTable) {
  return nTable == 0 ? Rows<OptionEntry146>("CPE_String/Spare")
         : nTable == 1 ? Rows<OptionEntry146>("CSE_String/Spare")
                       : nullptr;
}

void SaveCopyProtectStringSpares() {
  SaveSpare("CPE_String", "CPE_String/Spare");
  SaveSpare("CSE_String", "CSE_String/Spare");
}

// --- Tab paper -----------------------------------------------------------------------------------

const TabPaperDefaults* GetTabPaperDefaults() {
  return &g_TabPaperDefaults;
}

void SetTabPaperDefaultsFor(const CMNDCDATA* pCmn, LONG nPaperId) {
  const auto* rows = reinterpret_cast<const TabPaperEntry*>(CapabilityList(pCmn, offsetof(CMNDCDATA, pTabPaperPaperSize)));
  for (const TabPaperEntry* row = rows; row && row->head.szKeyword[0]; ++row) {
    if (row->head.nValue != nPaperId) continue;
    const bool letter = nPaperId == 1;
    g_TabPaperDefaults = {{nPaperId, row->alValues[0], row->alValues[1], row->alValues[2], 5, letter ? 15 : 34,
                           letter ? 15 : 34, letter ? 5 : 10, 0}};
    return;
  }
}

void ResetTabPaperDefaults() {
  g_TabPaperDefaults = kBuiltInTabPaper;
}

// The end of the start-up pass: the tab paper follows the default paper the locale gave.
void SetTabPaperDefaults() {
  SetTabPaperDefaultsFor(g_pCmnDevCap, GetDefaultPaperId());
}
