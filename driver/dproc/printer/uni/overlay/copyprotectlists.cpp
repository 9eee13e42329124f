// The copy-protect item lists and the combos the copy-protect dialogs share.
#include "overlay/copyprotectlists.h"
#include "dialogs/itemdrawing.h"

#include <cstring>

#include "devicelink/cipher/credentialcipher.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "modeldata/optiontables.h"
#include "settings/oemdev.h"
#include "sheetcontext/sheetaccess.h"
#include "starttables.h"

namespace {

template <typename Row>
Row* TableRows(LPCSTR pszSection, DWORD dwRowSize) {
  BuiltInOptionTable* t = FindBuiltInOptionTable(pszSection);
  if (!t || t->dwRowSize != dwRowSize) return nullptr;
  return static_cast<Row*>(t->pRows);
}

bool IsEnd(const OptionEntry* row) {
  return !row || !row->szKeyword[0];
}

// The display text of a row (48 units copied out of the packed row, always terminated).
void RowName(const OptionEntry* row, WCHAR (&name)[OPTION_NAME_SIZE]) {
  std::memcpy(name, row->szName, sizeof name);
  name[OPTION_NAME_SIZE - 1] = 0;
}

LRESULT FillItemCombo(HWND hDlg, int nId, CopyProtectItemEntry* pList) {
  ComboResetContent(hDlg, nId);
  for (CopyProtectItemEntry* row = pList; row && !IsEnd(&row->head); ++row) {
    WCHAR text[OPTION_NAME_SIZE];
    if (!GetCopyProtectItemText(row, text, OPTION_NAME_SIZE)) continue;
    const LRESULT at = ComboAddString(hDlg, nId, text);
    if (at < 0) break;
    ComboSetItemData(hDlg, nId, static_cast<LONG>(at), reinterpret_cast<LONG_PTR>(row));
  }
  return 0;
}

const CopyProtectItemEntry* ItemRow(HWND hDlg, int nId, LONG lIndex) {
  const LRESULT data = ComboGetItemData(hDlg, nId, lIndex);
  if (data == CB_ERR) return nullptr;
  return reinterpret_cast<const CopyProtectItemEntry*>(data);
}

// The first item whose row passes the test; -1 when none.
template <typename Match>
LONG FindItem(HWND hDlg, int nId, Match match) {
  const LRESULT n = ComboGetCount(hDlg, nId);
  for (LONG i = 0; i < n; ++i) {
    const CopyProtectItemEntry* row = ItemRow(hDlg, nId, i);
    if (row && match(row)) return i;
  }
  return -1;
}

OEMDEV* Settings(LPPROPSHEETPAGEW pPage) {
  return pPage ? GetSheetOemDev(pPage) : nullptr;
}

}  // namespace

CopyProtectItemEntry* GetCopyProtectStringList() {
  return TableRows<CopyProtectItemEntry>("CPE_String", COPYPROTECT_ITEM_ROW_SIZE);
}

CopyProtectItemEntry* GetCopyProtectPatternList() {
  return TableRows<CopyProtectItemEntry>("CPE_CP_Pattern", COPYPROTECT_ITEM_ROW_SIZE);
}

CopyProtectItemEntry* GetCseStringList() {
  return TableRows<CopyProtectItemEntry>("CSE_String", COPYPROTECT_ITEM_ROW_SIZE);
}

OptionEntry* GetCopyProtectKindList() {
  return TableRows<OptionEntry>("CopyProtect_op", sizeof(OptionEntry));
}

const CopyProtectItemEntry* GetCopyProtectStringTemplate() {
  return reinterpret_cast<const CopyProtectItemEntry*>(GetCopyProtectStringSpare(0));
}

const CopyProtectItemEntry* GetCseStringTemplate() {
  return reinterpret_cast<const CopyProtectItemEntry*>(GetCopyProtectStringSpare(1));
}

OptionEntry* GetCopyProtectOptionList(LPCSTR pszSection) {
  return pszSection ? TableRows<OptionEntry>(pszSection, sizeof(OptionEntry)) : nullptr;
}

BOOL GetCopyProtectItemText(const CopyProtectItemEntry* pRow, LPWSTR pszText, int cchText) {
  if (!pRow || !pszText || cchText < OPTION_NAME_SIZE) return FALSE;
  WCHAR name[OPTION_NAME_SIZE];
  RowName(&pRow->head, name);
  if (pRow->bDeviceSlot == 1 && pRow->bRegistered == 1) {
    if (!name[0]) return FALSE;
    pszText[0] = u'*';
    lstrcpynW(pszText + 1, name, OPTION_NAME_SIZE - 1);  // 46 characters behind the "*"
    return TRUE;
  }
  lstrcpynW(pszText, name, OPTION_NAME_SIZE);
  return TRUE;
}

LRESULT FillCopyProtectStringCombo(HWND hDlg, LPPROPSHEETPAGEW) {
  return FillItemCombo(hDlg, COPYPROTECT_STRING_COMBO, GetCopyProtectStringList());
}

LRESULT FillCopyProtectPatternCombo(HWND hDlg, LPPROPSHEETPAGEW) {
  return FillItemCombo(hDlg, COPYPROTECT_PATTERN_COMBO, GetCopyProtectPatternList());
}

LRESULT SelectCopyProtectStringCombo(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const OEMDEV* p = Settings(pPage);
  LONG at = -1;
  if (p) {
    const bool device = p->nStampType != 0;
    const LONG id = device ? p->nRecordStamp : p->nFixedStamp;
    at = FindItem(hDlg, COPYPROTECT_STRING_COMBO, [&](const CopyProtectItemEntry* row) {
      return (row->bDeviceSlot == 1) == device && row->head.nValue == id;
    });
  }
  return ComboSetCurSel(hDlg, COPYPROTECT_STRING_COMBO, at);
}

LRESULT SelectCopyProtectPatternCombo(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const OEMDEV* p = Settings(pPage);
  LONG at = -1;
  if (p) {
    const LONG id = p->nBackPattern;
    at = FindItem(hDlg, COPYPROTECT_PATTERN_COMBO, [&](const CopyProtectItemEntry* row) {
      return row->bDeviceSlot == 1 && row->head.nValue == id;
    });
  }
  return ComboSetCurSel(hDlg, COPYPROTECT_PATTERN_COMBO, at);
}

BOOL CommitCopyProtectStringCombo(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const LRESULT sel = ComboGetCurSel(hDlg, COPYPROTECT_STRING_COMBO);
  const CopyProtectItemEntry* row =
      sel < 0 ? nullptr : ItemRow(hDlg, COPYPROTECT_STRING_COMBO, static_cast<LONG>(sel));
  OEMDEV* p = Settings(pPage);
  if (!row || !p) return FALSE;
  if (row->bDeviceSlot == 1) {
    p->nRecordStamp = static_cast<BYTE>(row->head.nValue);
    p->nStampType = 1;
  } else {
    p->nFixedStamp = static_cast<BYTE>(row->head.nValue);
    p->nStampType = 0;
  }
  return TRUE;
}

BOOL CommitCopyProtectPatternCombo(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const LRESULT sel = ComboGetCurSel(hDlg, COPYPROTECT_PATTERN_COMBO);
  const CopyProtectItemEntry* row =
      sel < 0 ? nullptr : ItemRow(hDlg, COPYPROTECT_PATTERN_COMBO, static_cast<LONG>(sel));
  OEMDEV* p = Settings(pPage);
  if (!row || !p) return FALSE;
  if (row->bDeviceSlot == 1) p->nBackPattern = static_cast<BYTE>(row->head.nValue);
  return TRUE;
}

LRESULT FillCopyProtectCombo(HWND hDlg, LPPROPSHEETPAGEW, int nComboId) {
  ComboResetContent(hDlg, nComboId);
  LONG i = 0;
  for (OptionEntry* row = GetCopyProtectKindList(); row && !IsEnd(row); ++row, ++i) {
    WCHAR name[OPTION_NAME_SIZE];
    RowName(row, name);
    const LRESULT at = ComboInsertString(hDlg, nComboId, i, name);
    if (at < 0) break;
    ComboSetItemData(hDlg, nComboId, static_cast<LONG>(at), reinterpret_cast<LONG_PTR>(row));
  }
  SendDlgItemMessageW(hDlg, nComboId, CB_SETITEMHEIGHT, 0, 32);
  return 0;
}

LRESULT SelectCopyProtectCombo(HWND hDlg, LPPROPSHEETPAGEW pPage, int nComboId) {
  const OEMDEV* p = Settings(pPage);
  LONG at = -1;
  if (p) {
    const LRESULT n = ComboGetCount(hDlg, nComboId);
    for (LONG i = 0; i < n && at < 0; ++i) {
      const LRESULT data = ComboGetItemData(hDlg, nComboId, i);
      const auto* row = data == CB_ERR ? nullptr : reinterpret_cast<const OptionEntry*>(data);
      if (row && row->nValue == p->nCSE_CopyProtectOp) at = i;
    }
  }
  return ComboSetCurSel(hDlg, nComboId, at);
}

BOOL CommitCopyProtectCombo(HWND hDlg, LPPROPSHEETPAGEW pPage, int nComboId) {
  if (!GetDlgItem(hDlg, nComboId)) return TRUE;
  const LRESULT sel = ComboGetCurSel(hDlg, nComboId);
  if (sel < 0) return FALSE;
  const LRESULT data = ComboGetItemData(hDlg, nComboId, static_cast<LONG>(sel));
  const auto* row = data == CB_ERR ? nullptr : reinterpret_cast<const OptionEntry*>(data);
  OEMDEV* p = Settings(pPage);
  if (!row || !p) return FALSE;
  p->nCSE_CopyProtectOp = static_cast<BYTE>(row->nValue);
  return TRUE;
}

LONG CopyProtectKindImageIndex(const OptionEntry* pRow) {
  if (!pRow) return 0;
  const LONG id = pRow->nValue;
  LONG index = id >= 1 && id <= 4 ? id - 1 : 0;
  if (pRow->bRuleDisabled) index += 4;
  return index;
}

void DrawCopyProtectItem(HWND, const DRAWITEMSTRUCT* pItem) {
  DrawOptionRow(pItem, [](const DRAWITEMSTRUCT* item, const OptionEntry* row, const WCHAR* name) {
    DrawOwnerItemImage(item, COPYPROTECT_KIND_IMAGE, COPYPROTECT_KIND_MASK, CopyProtectKindImageIndex(row), name);
  });
}

void DecryptToWide(HANDLE hPrinter, const BYTE* pStored, WORD wCipherLen, int n, LPWSTR pOut) {
  if (!pStored || !pOut || n <= 0) return;
  auto* bytes = static_cast<CHAR*>(LocalAlloc(LPTR, static_cast<SIZE_T>(n) + 1));
  if (!bytes) return;
  auto* wide = static_cast<WCHAR*>(LocalAlloc(LPTR, static_cast<SIZE_T>(n) * sizeof(WCHAR)));
  if (!wide) {
    LocalFree(bytes);
    return;
  }
  std::memcpy(bytes, pStored, static_cast<size_t>(n));
  // A cipher text that does not decipher shows as no password, never as its cipher bytes.
  const INT len = DecryptDriverText(hPrinter, bytes, wCipherLen, n);
  bytes[len > 0 && len < n ? len : len > 0 ? n : 0] = 0;
  MultiByteToWideChar(1252, 0, bytes, -1, wide, n);
  std::memcpy(pOut, wide, static_cast<size_t>(n) * sizeof(WCHAR));
  LocalFree(wide);
  LocalFree(bytes);
}
