#include "settings/devoptions.h"

#include <cstring>

#include <winspool.h>

#include "modeldata/capread.h"
#include "settings/defaults.h"

using capread::EqualNoCase;

namespace {

constexpr DWORD kDevOptionRowSize = 152;
constexpr DWORD kValueRowSize = 144;

// The value list of one option: one row per kept item of its section, in file order.
OptionEntry* LoadDevOptionValues(ModelDataFile* pFile, const CMNDCDATA* pCmn, LPCSTR pszOption,
                                 LONG* pDefault) {
  capread::SectionEntries entries;
  if (!capread::FindSectionEntries(pFile, pszOption, sizeof(ModelItem), &entries)) return nullptr;
  CHAR szDefault[128];
  if (!GetSectionDefaultKey(pFile, pszOption, szDefault, sizeof szDefault)) szDefault[0] = 0;
  auto* rows = static_cast<OptionEntry*>(capread::AllocRows(entries.info.dwCount + 1, kValueRowSize));
  if (!rows) return nullptr;
  DWORD n = 0;
  for (DWORD i = 0; i < entries.info.dwCount; ++i) {
    DWORD dwOffset;
    ModelItem item;
    if (!capread::EntryOffset(pFile, entries, i, &dwOffset) || !ReadModelItem(pFile, dwOffset, &item))
      continue;
    OptionEntry& row = rows[n];
    row.dwSize = kValueRowSize;
    capread::ReadKeyword(pFile, item.dwKey, row.szKeyword, sizeof row.szKeyword);
    if (!row.szKeyword[0]) {
      memset(&row, 0, sizeof row);
      continue;
    }
    bool drop = (EqualNoCase(pszOption, "DevUserAuthentication") &&
                 EqualNoCase(row.szKeyword, "DevUserAuthentic_InterSV") &&
                 !(pCmn && pCmn->InterimAuthenticSetting)) ||
                (EqualNoCase(pszOption, "OpFixSecurePrint") && !(pCmn && pCmn->FixSecurePrintKind == 2));
    if (drop) {
      memset(&row, 0, sizeof row);
      continue;
    }
    row.nValue = static_cast<LONG>(n);
    row.wIconId = OPTION_ICON_DEFAULT;
    capread::ReadText(pFile, item.dwWText, row.szName, OPTION_NAME_SIZE);
    if (pDefault && szDefault[0] && EqualNoCase(row.szKeyword, szDefault)) *pDefault = static_cast<LONG>(n);
    ++n;
  }
  rows[n].dwSize = kValueRowSize;
  return rows;
}

}  // namespace

DevOptionEntry* LoadDeviceOptions(ModelDataFile* pFile, const CMNDCDATA* pCmn, DEVOPTION* pDefaults) {
  if (pDefaults) {
    pDefaults->nOptionCount = 0;
    memset(pDefaults->anOptionValue, 0, sizeof pDefaults->anOptionValue);
  }
  capread::SectionEntries entries;
  if (!pFile || !capread::FindSectionEntries(pFile, "DeviceOption", sizeof(ModelRecord28), &entries))
    return nullptr;
  auto* table = static_cast<DevOptionEntry*>(capread::AllocRows(entries.info.dwCount + 1, kDevOptionRowSize));
  if (!table) return nullptr;
  DWORD n = 0;
  for (DWORD i = 0; i < entries.info.dwCount; ++i) {
    DWORD dwOffset;
    ModelRecord28 rec;
    if (!capread::EntryOffset(pFile, entries, i, &dwOffset) || !ReadOptionRecord28(pFile, dwOffset, &rec))
      continue;
    DevOptionEntry& row = table[n];
    row.head.dwSize = kDevOptionRowSize;
    capread::ReadKeyword(pFile, rec.head.dwKeyword, row.head.szKeyword, sizeof row.head.szKeyword);
    if (!row.head.szKeyword[0]) {
      memset(&row, 0, sizeof row);
      continue;
    }
    row.head.nValue = static_cast<LONG>(n);
    capread::ReadText(pFile, rec.head.dwDisplay, row.head.szName, OPTION_NAME_SIZE);
    LONG nDefault = 0;
    row.pValues = LoadDevOptionValues(pFile, pCmn, row.head.szKeyword, &nDefault);
    if (!row.pValues) {
      // An option without its own value section keeps an empty value list.
      row.pValues = static_cast<OptionEntry*>(capread::AllocRows(1, kValueRowSize));
      if (!row.pValues) {
        FreeDevOptionTableRows(table);
        return nullptr;
      }
      row.pValues[0].dwSize = kValueRowSize;
    }
    if (pDefaults && n < DEVOPTION_MAX_OPTIONS) pDefaults->anOptionValue[n] = nDefault;
    ++n;
  }
  table[n].head.dwSize = kDevOptionRowSize;
  if (pDefaults)
    pDefaults->nOptionCount = static_cast<LONG>(n < DEVOPTION_MAX_OPTIONS ? n : DEVOPTION_MAX_OPTIONS);
  return table;
}

void FreeDevOptionTableRows(DevOptionEntry* pTable) {
  if (!pTable) return;
  for (DevOptionEntry* row = pTable; row->head.szKeyword[0]; ++row) capread::FreeBlock(row->pValues);
  capread::FreeBlock(pTable);
}

void SetDefaultDevOptionValuesInto(ModelDataFile* pFile, const CMNDCDATA* pCmn, LPCSTR pszPaperKey,
                                   DEVOPTION* pDevOption) {
  if (!pFile || !pDevOption) return;
  // The paper: the item of the locale's keyword, else the section's default.
  LONG nPaper = 0;
  PaperSizeRecord paper;
  if (FindPaperSizeRecord(pFile, pszPaperKey, &paper)) nPaper = paper.lPaperId;
  LONG nType = 0, nWeight = 0, nColor = 0, nPunched = 0;
  GetSectionDefaultId(pFile, "MediaType", &nType);
  GetSectionDefaultId(pFile, "MediaWeight", &nWeight);
  GetSectionDefaultId(pFile, "MediaColor", &nColor);
  GetSectionDefaultId(pFile, "MediaPrePunched", &nPunched);
  for (DEVOPTIONTRAY& tray : pDevOption->Tray) {
    if (static_cast<SHORT>(nPaper)) tray.nPaperSize = static_cast<SHORT>(nPaper);
    if (static_cast<SHORT>(nType)) tray.nPaperType = static_cast<SHORT>(nType);
    if (static_cast<SHORT>(nWeight)) tray.nPaperWeight = static_cast<SHORT>(nWeight);
    if (static_cast<SHORT>(nColor)) tray.nPaperColor = static_cast<SHORT>(nColor);
    if (static_cast<BYTE>(nPunched)) tray.nPaperPrePunched = static_cast<BYTE>(nPunched);
  }
  LONG v;
  if (GetSectionDefaultId(pFile, "AutoAcquisition", &v)) pDevOption->nAutoAcquisition = static_cast<SHORT>(v);
  if (GetSectionDefaultId(pFile, "EMFSpool", &v)) pDevOption->nEMFSpool = static_cast<SHORT>(v);
  if (GetSectionDefaultId(pFile, "EncryptionKey", &v)) pDevOption->nEncryptionKey = static_cast<SHORT>(v);
  if (GetSectionDefaultId(pFile, "ConfirmFaxNumber", &v))
    pDevOption->nConfirmFaxNumber = static_cast<SHORT>(v);
  if (pCmn && pCmn->Overlay_Shared == 1 && GetSectionDefaultId(pFile, "Overlay_Shared", &v))
    pDevOption->nOverlayShared = static_cast<SHORT>(v);
}

LPCSTR GetSelectedDevOptionValue(const DevOptionEntry* pTable, const DEVOPTION* pDevOption,
                                 LPCSTR pszOption) {
  if (!pTable || !pDevOption) return nullptr;
  for (LONG i = 0; pTable[i].head.szKeyword[0]; ++i) {
    if (!EqualNoCase(pTable[i].head.szKeyword, pszOption)) continue;
    if (i >= DEVOPTION_MAX_OPTIONS) return nullptr;
    LONG sel = pDevOption->anOptionValue[i];
    const OptionEntry* values = pTable[i].pValues;
    for (LONG k = 0; values && values[k].szKeyword[0]; ++k)
      if (k == sel) return values[k].szKeyword;
    return nullptr;
  }
  return nullptr;
}

BOOL MatchDevOptionValue(const DEVOPTION* pDevOption, const DevOptionEntry* pTable, LPCSTR pszOption,
                         LPCSTR pszValue) {
  if (!pTable || !pDevOption || !pszOption || !pszValue) return FALSE;
  for (LONG i = 0; pTable[i].head.szKeyword[0] && i < DEVOPTION_MAX_OPTIONS; ++i) {
    if (strcmp(pTable[i].head.szKeyword, pszOption) != 0) continue;
    LONG sel = pDevOption->anOptionValue[i];
    const OptionEntry* values = pTable[i].pValues;
    for (LONG k = 0; values && values[k].szKeyword[0]; ++k)
      if (k == sel && strcmp(values[k].szKeyword, pszValue) == 0) return TRUE;
  }
  return FALSE;
}

WORD GetUserPaperMaxLength(const DEVOPTION* pDevOption, const DevOptionEntry* pTable, const CMNDCDATA* pCmn) {
  const WORD wModelMax = pCmn ? pCmn->sUserPaperLengthMax : 0;
  if (!pDevOption || !pTable) return wModelMax;
  // The first "OpA3Unit" row that the printer's options count; a row at or above the count is not
  // one of them and the walk goes on.
  for (WORD i = 0; pTable[i].head.szKeyword[0]; ++i) {
    if (!EqualNoCase(pTable[i].head.szKeyword, "OpA3Unit")) continue;
    if (i >= pDevOption->nOptionCount || i >= DEVOPTION_MAX_OPTIONS) continue;
    const LONG sel = pDevOption->anOptionValue[i];
    const OptionEntry* values = pTable[i].pValues;
    for (LONG k = 0; values && values[k].szKeyword[0]; ++k)
      if (k == sel) return EqualNoCase(values[k].szKeyword, "DisOpA3Unit") ? 3556 : wModelMax;
    return wModelMax;
  }
  return wModelMax;
}

namespace {

// The custom paper range, its longest length from the installed options when asked, widened by the
// long-length range (and the large-paper range when asked) and bounded by the absolute limits.
void UserPaperRange(const DEVOPTION* pDevOption, const DevOptionEntry* pTable, const CMNDCDATA* pCmn,
                    bool bOptions, bool bLarge, SIZE32* pMin, SIZE32* pMax) {
  SIZE32 mn = {0, 0}, mx = {0, 0};
  if (pCmn) {
    mn = {pCmn->sUserPaperWidthMin, pCmn->sUserPaperLengthMin};
    mx = {pCmn->sUserPaperWidthMax,
          bOptions ? LONG(GetUserPaperMaxLength(pDevOption, pTable, pCmn)) : LONG(pCmn->sUserPaperLengthMax)};
    auto widen = [&](LONG wMin, LONG wMax, LONG lMin, LONG lMax) {
      if (wMin < mn.cx) mn.cx = wMin;
      if (lMin < mn.cy) mn.cy = lMin;
      if (wMax > mx.cx) mx.cx = wMax;
      if (lMax > mx.cy) mx.cy = lMax;
    };
    if (pCmn->UseLongLengthPaper)
      widen(pCmn->sLongPaperWidthMin, pCmn->sLongPaperWidthMax, pCmn->sLongPaperLengthMin,
            pCmn->sLongPaperLengthMax);
    if (bLarge && pCmn->UseLargeCustomPaper)
      widen(pCmn->sLargePaperWidthMin, pCmn->sLargePaperWidthMax, pCmn->sLargePaperLengthMin,
            pCmn->sLargePaperLengthMax);
    // The model's absolute limits bound everything, where it gives them.
    if (pCmn->nPaperLimitMinWidth > mn.cx) mn.cx = pCmn->nPaperLimitMinWidth;
    if (pCmn->nPaperLimitMinLength > mn.cy) mn.cy = pCmn->nPaperLimitMinLength;
    if (pCmn->nPaperLimitMaxWidth > 0 && pCmn->nPaperLimitMaxWidth < mx.cx) mx.cx = pCmn->nPaperLimitMaxWidth;
    if (pCmn->nPaperLimitMaxLength > 0 && pCmn->nPaperLimitMaxLength < mx.cy)
      mx.cy = pCmn->nPaperLimitMaxLength;
  }
  if (pMin) *pMin = mn;
  if (pMax) *pMax = mx;
}

}  // namespace

void GetUserPaperRangeAll(const DEVOPTION* pDevOption, const DevOptionEntry* pTable, const CMNDCDATA* pCmn,
                          SIZE32* pMin, SIZE32* pMax) {
  UserPaperRange(pDevOption, pTable, pCmn, true, true, pMin, pMax);
}

void GetUserPaperRangeOpt(const DEVOPTION* pDevOption, const DevOptionEntry* pTable, const CMNDCDATA* pCmn,
                          SIZE32* pMin, SIZE32* pMax) {
  UserPaperRange(pDevOption, pTable, pCmn, true, false, pMin, pMax);
}

void GetUserPaperRange(const CMNDCDATA* pCmn, SIZE32* pMin, SIZE32* pMax) {
  UserPaperRange(nullptr, nullptr, pCmn, false, false, pMin, pMax);
}

BOOL ReadFixSettingList(HANDLE hPrinter, FixSettingList* pList) {
  if (!pList) return FALSE;
  memset(pList, 0, sizeof *pList);
  if (!hPrinter) return FALSE;
  FixSettingList stored;
  DWORD dwType = 0, cbNeeded = 0;
  if (GetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"DD-FixSetting"), &dwType,
                      reinterpret_cast<LPBYTE>(&stored), sizeof stored, &cbNeeded) != ERROR_SUCCESS)
    return FALSE;
  if (dwType != REG_BINARY || cbNeeded != sizeof stored) return FALSE;
  *pList = stored;
  if (pList->nCount < 0) pList->nCount = 0;
  if (pList->nCount > FIX_SETTING_COUNT) pList->nCount = FIX_SETTING_COUNT;
  for (auto& e : pList->Entry) {
    e.szFeature[sizeof e.szFeature - 1] = 0;
    e.szValue[sizeof e.szValue - 1] = 0;
  }
  return TRUE;
}

BOOL IsInFixSettingList(const FixSettingList* pList, LPCSTR pszFeature) {
  if (!pList || !pszFeature) return FALSE;
  LONG n = pList->nCount < 0 ? 0 : (pList->nCount > FIX_SETTING_COUNT ? FIX_SETTING_COUNT : pList->nCount);
  for (LONG i = 0; i < n; ++i) {
    CHAR szFeature[33];
    memcpy(szFeature, pList->Entry[i].szFeature, 32);
    szFeature[32] = 0;
    if (EqualNoCase(szFeature, pszFeature)) return TRUE;
  }
  return FALSE;
}

BOOL IsFixSecurePrint(const CMNDCDATA* pCmn, const DEVOPTION* pDevOption, const DevOptionEntry* pTable) {
  if (!pCmn || !pDevOption) return FALSE;
  if (pCmn->FixSecurePrintKind == 1) return pDevOption->nSecurePrintStatus == 1;
  if (pCmn->FixSecurePrintKind == 2)
    return MatchDevOptionValue(pDevOption, pTable, "OpFixSecurePrint", "EnaOpFixSecurePrint");
  return FALSE;
}

BOOL IsFixSecurePrintApplied(const CMNDCDATA* pCmn, const DEVOPTION* pDevOption, const DevOptionEntry* pTable,
                             const FixSettingList* pList) {
  return IsFixSecurePrint(pCmn, pDevOption, pTable) && !IsInFixSettingList(pList, "OutputMethod");
}

BOOL IsFixSecurePrintForPrinter(const CMNDCDATA* pCmn, const DEVOPTION* pDevOption,
                                const DevOptionEntry* pTable, HANDLE hPrinter) {
  FixSettingList list;
  if (ReadFixSettingList(hPrinter, &list)) return IsFixSecurePrintApplied(pCmn, pDevOption, pTable, &list);
  return IsFixSecurePrint(pCmn, pDevOption, pTable);
}

LONG IsMediaWeightEnabled(const CMNDCDATA* pCmn) {
  if (!pCmn || pCmn->Dlg_MediaType == 2 || pCmn->Dlg_MediaType == 3) return 0;
  return pCmn->MediaWeight;
}

LONG IsMediaColorEnabled(const CMNDCDATA* pCmn) {
  if (!pCmn || pCmn->Dlg_MediaType == 3) return 0;
  return pCmn->MediaColor;
}

LONG IsMediaPrePunchedEnabled(const CMNDCDATA* pCmn) {
  if (!pCmn || pCmn->Dlg_MediaType == 3) return 0;
  return pCmn->MediaPrePunched;
}
