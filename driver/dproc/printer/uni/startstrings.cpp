// Process-wide texts and switches of the start-up pass, and the finishing geometry.
#include "startstrings.h"

#include <cstring>
#include <iterator>

#include "dialogstrings.h"
#include "dialogtexts.h"
#include "dispstrings.h"
#include "optionnames.h"
#include "modeldata/namedvalues.h"
#include "modeldata/versions.h"
#include "startpass.h"
#include "starttexts.h"
#include "startwatermarks.h"
#include "textmatch.h"

namespace {

WCHAR g_szNewFavourite[FAVOURITE_NAME_SIZE] = u"Default";
WCHAR g_szUntitledFavourite[FAVOURITE_NAME_SIZE] = u"Untitled";
CHAR g_szConsumablesUrl[START_TEXT_ANSI_SIZE] = "";
CHAR g_szDownloadTool[START_TEXT_ANSI_SIZE] = "";
BOOL g_bWebShopLink = TRUE;

void CopyAnsi(CHAR* pszOut, LPCSTR pszIn) {
  std::memset(pszOut, 0, START_TEXT_ANSI_SIZE);
  std::memcpy(pszOut, pszIn, strnlen(pszIn, START_TEXT_ANSI_SIZE - 1));
}

// Geometry of the known staple and punch rows: three groups of four values, for the binding edges
// 15, 16 and 17.
struct FinishingGeometryRow {
  const char* pszKeyword;
  LONG alValues[12];
};
const FinishingGeometryRow kFinishingGeometry[] = {
    {"OneStapleLeftTop", {0, 0, 0, 0, 1, 110, 4, 110, 0, 0, 0, 0}},
    {"OneStapleRightTop", {1, 111, 3, 111, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"TwoStaplesLeft", {0, 0, 0, 0, 1, 112, 6, 112, 1, 112, 7, 113}},
    {"TwoStaplesRight", {1, 113, 5, 114, 0, 0, 0, 0, 1, 113, 7, 113}},
    {"TwoStaplesTop", {1, 114, 5, 114, 1, 114, 6, 112, 0, 0, 0, 0}},
    {"TwoStaplesCenter", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"TwoHolesLeft", {0, 0, 0, 0, 1, 112, 5, 121, 1, 112, 6, 124}},
    {"TwoHolesRight", {1, 113, 4, 118, 0, 0, 0, 0, 1, 113, 6, 124}},
    {"TwoHolesTop", {1, 114, 4, 118, 1, 114, 5, 121, 0, 0, 0, 0}},
    {"ThreeHolesLeft", {0, 0, 0, 0, 1, 112, 8, 122, 1, 112, 9, 125}},
    {"ThreeHolesRight", {1, 113, 7, 119, 0, 0, 0, 0, 1, 113, 9, 125}},
    {"ThreeHolesTop", {1, 114, 7, 119, 1, 114, 8, 122, 0, 0, 0, 0}},
    {"FourHolesLeft", {0, 0, 0, 0, 1, 112, 11, 123, 1, 112, 12, 126}},
    {"FourHolesRight", {1, 113, 10, 120, 0, 0, 0, 0, 1, 113, 12, 126}},
    {"FourHolesTop", {1, 114, 10, 120, 1, 114, 11, 123, 0, 0, 0, 0}},
};

constexpr DWORD kFinishingRowSize = 288;
constexpr DWORD kFinishingGeometryOffset = 240;

void ApplyGeometryToList(BYTE* pRows) {
  if (!pRows) return;
  for (BYTE* row = pRows; row[4] != 0; row += kFinishingRowSize) {
    CHAR szKeyword[33] = {};
    std::memcpy(szKeyword, row + 4, 32);
    for (const FinishingGeometryRow& g : kFinishingGeometry) {
      if (std::strcmp(szKeyword, g.pszKeyword) == 0) {
        std::memcpy(row + kFinishingGeometryOffset, g.alValues, sizeof g.alValues);
        break;
      }
    }
  }
}

constexpr size_t kStapleRows = 6;  // the first rows; the punch kinds follow

}  // namespace

const LONG* FindFinishingGeometry(LPCSTR pszKeyword, BOOL bPunch) {
  if (!pszKeyword) return nullptr;
  const size_t first = bPunch ? kStapleRows : 0;
  const size_t end = bPunch ? std::size(kFinishingGeometry) : kStapleRows;
  for (size_t i = first; i < end; ++i)
    if (std::strncmp(pszKeyword, kFinishingGeometry[i].pszKeyword, 32) == 0) return kFinishingGeometry[i].alValues;
  return nullptr;
}

LPCWSTR GetNewFavouriteName() {
  return g_szNewFavourite;
}
LPCWSTR GetUntitledFavouriteName() {
  return g_szUntitledFavourite;
}
LPCSTR GetConsumablesUrl() {
  return g_szConsumablesUrl;
}
LPCSTR GetDownloadToolFileName() {
  return g_szDownloadTool;
}
BOOL GetWebShopLinkSwitch() {
  return g_bWebShopLink;
}

void ResetStartStrings() {
  lstrcpynW(g_szNewFavourite, u"Default", FAVOURITE_NAME_SIZE);
  lstrcpynW(g_szUntitledFavourite, u"Untitled", FAVOURITE_NAME_SIZE);
  g_szConsumablesUrl[0] = 0;
  g_szDownloadTool[0] = 0;
  g_bWebShopLink = TRUE;
  for (DispStringRow* row = g_CommonDispStrings; row->szKey[0]; ++row)
    std::memset(row->szText, 0, sizeof row->szText);
  ResetDialogDispStrings();
  ResetDialogRowTexts();
}

void LoadPageAndDialogSections(ModelDataFile* pFile, const SharedModelFile& kept) {
  LoadDispStringTable(pFile, "Property_0", g_CommonDispStrings);
  for (const DispStringRow* row = g_CommonDispStrings; row->szKey[0]; ++row) {
    if (!row->szText[0]) continue;
    if (std::strcmp(row->szKey, "EasySetDefaults") == 0)
      lstrcpynW(g_szNewFavourite, row->szText, FAVOURITE_NAME_SIZE);
    else if (std::strcmp(row->szKey, "EasySetUntitled") == 0)
      lstrcpynW(g_szUntitledFavourite, row->szText, FAVOURITE_NAME_SIZE);
  }
  // The tables of the pages and dialogs, in the order of the pass.
  if (kept && kept.get() == pFile)
    LoadDialogDispStringsOnFirstUse(kept, g_pCmnDevCap);
  else
    LoadDialogDispStrings(pFile, g_pCmnDevCap);
  ApplyDialogRowTexts();
  LoadVersionNoticeTexts(pFile);
  // The option names, orders and ranges of the pages and dialogs.
  LoadOptionNameSections(pFile, g_pCmnDevCap);
  LoadBindingEdgeNames(pFile);
  LoadStartTexts(pFile);
  // The built-in watermarks and the new-watermark template (after the default settings).
  LoadDefaultWatermarks(pFile, g_pCmnDevCap, GetDefaultOemDev());
}

void LoadVendorSections(ModelDataFile* pFile) {
  if (!pFile) return;
  if (FindModelSection(pFile, "Vendara")) {
    DWORD dwRecord = FirstEntryRecord(pFile, "Vendara");
    BYTE bySwitch = 0;
    if (dwRecord && ReadModelBytes(pFile, dwRecord + 16, 1, &bySwitch)) g_bWebShopLink = bySwitch;
  }
  ForEachNamedValue(pFile, "ConsumSetting", [](LPCSTR pszName, LPCSTR pszValue) {
    if (EqualNoCaseAscii(pszName, "URL")) CopyAnsi(g_szConsumablesUrl, pszValue);
  });
  ForEachNamedValue(pFile, "DLManagerSetting", [](LPCSTR pszName, LPCSTR pszValue) {
    if (EqualNoCaseAscii(pszName, "DLFileName")) CopyAnsi(g_szDownloadTool, pszValue);
  });
  WCHAR szVendor[START_TEXT_ANSI_SIZE] = {};
  if (ReadModelVendorName(pFile, szVendor, START_TEXT_ANSI_SIZE)) SetCompanyName(szVendor);
}

BOOL ApplyFinishingGeometry(CMNDCDATA* pCmnDevCap) {
  if (!pCmnDevCap || pCmnDevCap->BindingEdge != 0) return TRUE;
  void* pStaple = nullptr;
  void* pHolePunch = nullptr;
  std::memcpy(&pStaple, reinterpret_cast<BYTE*>(pCmnDevCap) + offsetof(CMNDCDATA, pStaple), sizeof pStaple);
  std::memcpy(&pHolePunch, reinterpret_cast<BYTE*>(pCmnDevCap) + offsetof(CMNDCDATA, pHolePunch),
              sizeof pHolePunch);
  ApplyGeometryToList(static_cast<BYTE*>(pStaple));
  ApplyGeometryToList(static_cast<BYTE*>(pHolePunch));
  return TRUE;
}
