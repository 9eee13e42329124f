// The sheet, dialog and system state that the constraint engine reads.
#include "settings/ruleenv.h"
#include "modeldata/spoolerinfo.h"

#include <winspool.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "settings/papergeometry.h"
#include "sheetcontext/sheetaccess.h"

LONG PaperTrayDialogState = 0;
LONG SelectedTrayRow = 0;
SHORT PaperSettingSavedSource = 0;
SHORT PaperSettingSavedMediaType = 0;
CustomPaperEntry* g_pSelectedCustomPaper = nullptr;

SheetRuleFields* GetSheetRuleFields(LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* pArea = GetSheetWorkArea(pPage);
  return pArea ? reinterpret_cast<SheetRuleFields*>(pArea->RuleFieldArea) : nullptr;
}

CustomPaperEntry* GetSelectedCustomPaper(HWND hDlg) {
  return g_pSelectedCustomPaper;
}

LONG HasPrinterAdminAccess(LPCWSTR pszPrinterName) {
  if (!pszPrinterName || !pszPrinterName[0]) return 0;
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  HANDLE hPrinter = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(pszPrinterName), &hPrinter, &defaults) || !hPrinter) return 0;
  ClosePrinter(hPrinter);
  return 1;
}

BOOL IsRawOnlyPrinter(HANDLE hPrinter) {
  const std::vector<BYTE> block = QueryPrinterInfo(hPrinter, 5, sizeof(PRINTER_INFO_5W));
  const PRINTER_INFO_5W* pInfo = InfoRecord<PRINTER_INFO_5W>(block);
  return pInfo && (pInfo->Attributes & PRINTER_ATTRIBUTE_RAW_ONLY) ? TRUE : FALSE;
}

BOOL IsVistaOrLater() {
  OSVERSIONINFOW info;
  memset(&info, 0, sizeof info);
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExW(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion > 5;
}

LONG GetUserPaperClass(const CMNDCDATA* pCmn, LONG nWidth, LONG nLength) {
  if (!pCmn) return 0;
  auto inside = [&](LONG wMin, LONG wMax, LONG lMin, LONG lMax) {
    return nWidth >= wMin && nWidth <= wMax && nLength >= lMin && nLength <= lMax;
  };
  // No custom size passes the model's absolute limits; a maximum of 0 is a model without one, as
  // for the entry ranges.
  const LONG kNoLimit = 0x7FFFFFFF;
  if (!inside(pCmn->nPaperLimitMinWidth, pCmn->nPaperLimitMaxWidth > 0 ? pCmn->nPaperLimitMaxWidth : kNoLimit,
              pCmn->nPaperLimitMinLength,
              pCmn->nPaperLimitMaxLength > 0 ? pCmn->nPaperLimitMaxLength : kNoLimit))
    return 0;
  if (pCmn->UseLongLengthPaper && inside(pCmn->sLongPaperWidthMin, pCmn->sLongPaperWidthMax,
                                         pCmn->sLongPaperLengthMin, pCmn->sLongPaperLengthMax))
    return 2;
  if (inside(pCmn->sUserPaperWidthMin, pCmn->sUserPaperWidthMax, pCmn->sUserPaperLengthMin,
             pCmn->sUserPaperLengthMax))
    return 1;
  if (pCmn->UseLargeCustomPaper && inside(pCmn->sLargePaperWidthMin, pCmn->sLargePaperWidthMax,
                                          pCmn->sLargePaperLengthMin, pCmn->sLargePaperLengthMax))
    return 3;
  return 0;
}

LONG IsOemDevPaperLandscape(const OEMDEV* pOemDev) {
  return pOemDev ? IsPaperLandscape(pOemDev) : 0;
}

void AppendHintLine(LPWSTR pszBuffer, DWORD cchCapacity, LPCWSTR pszText) {
  if (!pszBuffer || cchCapacity == 0) return;
  pszBuffer[cchCapacity - 1] = 0;
  DWORD used = 0;
  while (used < cchCapacity - 1 && pszBuffer[used]) ++used;
  auto put = [&](WCHAR c) {
    if (used < cchCapacity - 1) pszBuffer[used++] = c;
  };
  if (used > 0) {
    put(u'\r');
    put(u'\n');
  }
  for (LPCWSTR p = pszText; p && *p; ++p) put(*p);
  pszBuffer[used < cchCapacity ? used : cchCapacity - 1] = 0;
}

namespace {

// The control ids of the page of the current evaluation, sorted; the evaluation asks for the same
// few hundred ids several times over (every icon, every rule target) and the page's children do
// not change while it runs.
HWND g_hSnapshotDlg = nullptr;
std::vector<LONG> g_SnapshotIds;

}  // namespace

void BeginDlgItemSnapshot(HWND hDlg) {
  g_hSnapshotDlg = nullptr;
  g_SnapshotIds.clear();
  if (!hDlg) return;
  for (HWND hChild = GetWindow(hDlg, GW_CHILD); hChild; hChild = GetWindow(hChild, GW_HWNDNEXT))
    g_SnapshotIds.push_back(GetDlgCtrlID(hChild));
  std::sort(g_SnapshotIds.begin(), g_SnapshotIds.end());
  g_hSnapshotDlg = hDlg;
}

void EndDlgItemSnapshot() {
  g_hSnapshotDlg = nullptr;
  g_SnapshotIds.clear();
}

BOOL HasDlgItem(HWND hDlg, LONG lControlId) {
  if (!hDlg || lControlId <= 0) return FALSE;
  if (hDlg == g_hSnapshotDlg)
    return std::binary_search(g_SnapshotIds.begin(), g_SnapshotIds.end(), lControlId);
  return GetDlgItem(hDlg, lControlId) != nullptr;
}

namespace {

ComboTipText* g_pComboTips = nullptr;
DWORD g_dwComboTipCount = 0;

}  // namespace

ComboTipText* FindComboTipText(LONG lControlId, LPCSTR pszKeyword) {
  for (DWORD i = 0; i < g_dwComboTipCount; ++i)
    if (g_pComboTips[i].lControlId == lControlId && strncmp(g_pComboTips[i].szKeyword, pszKeyword, 32) == 0)
      return &g_pComboTips[i];
  return nullptr;
}

ComboTipText* AddComboTipText(LONG lControlId, LPCSTR pszKeyword, DWORD cchText) {
  if (!pszKeyword || !cchText) return nullptr;
  ComboTipText* pGrown =
      static_cast<ComboTipText*>(LocalAlloc(LPTR, sizeof(ComboTipText) * (g_dwComboTipCount + 1)));
  WCHAR* pszText = static_cast<WCHAR*>(LocalAlloc(LPTR, sizeof(WCHAR) * cchText));
  if (!pGrown || !pszText) {
    if (pGrown) LocalFree(pGrown);
    if (pszText) LocalFree(pszText);
    return nullptr;
  }
  if (g_pComboTips) {
    memcpy(pGrown, g_pComboTips, sizeof(ComboTipText) * g_dwComboTipCount);
    LocalFree(g_pComboTips);
  }
  g_pComboTips = pGrown;
  ComboTipText& tip = g_pComboTips[g_dwComboTipCount++];
  tip.lControlId = lControlId;
  strncpy(tip.szKeyword, pszKeyword, sizeof tip.szKeyword - 1);
  tip.pszText = pszText;
  tip.cchText = cchText;
  return &tip;
}

void FreeComboTipTexts() {
  for (DWORD i = 0; i < g_dwComboTipCount; ++i) LocalFree(g_pComboTips[i].pszText);
  if (g_pComboTips) LocalFree(g_pComboTips);
  g_pComboTips = nullptr;
  g_dwComboTipCount = 0;
}
