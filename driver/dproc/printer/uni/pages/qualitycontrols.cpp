// The lists and check boxes of the Quality page: which option rows fill each list, and the small
// functions that fill a control, show the stored value in it and store its state back.
#include <cstddef>
#include <cstring>

#include "modeldata/capability.h"
#include "modeldata/optionrows.h"
#include "modeldata/optiontables.h"
#include "pages/qualitypage.h"
#include "settings/ruleenv.h"
#include "sheetcontext/sheetaccess.h"

namespace {

const CMNDCDATA& Cmn() {
  static const CMNDCDATA kNone = {};
  return g_pCmnDevCap ? *g_pCmnDevCap : kNone;
}

QualityRows TableRows(LPCSTR pszSection, int nOccurrence = 0) {
  const BuiltInOptionTable* pTable = FindBuiltInOptionTable(pszSection, nOccurrence);
  if (!pTable || !pTable->pRows) return {nullptr, 0};
  return {static_cast<const BYTE*>(pTable->pRows), pTable->dwRowSize};
}

const CHAR* RowKeyword(const BYTE* pRow) {
  return reinterpret_cast<const CHAR*>(pRow + offsetof(OptionEntry, szKeyword));
}
LONG RowValue(const BYTE* pRow) {
  LONG lValue = 0;
  memcpy(&lValue, pRow + offsetof(OptionEntry, nValue), sizeof lValue);
  return lValue;
}
// The display name: 48 units in the full rows, 32 in the resolution rows; both start at offset 48.
void RowName(const BYTE* pRow, DWORD cbRow, WCHAR* pszOut, int cchOut) {
  const int cchName = cbRow == sizeof(ResolutionEntry) ? OPTION_SHORT_NAME_SIZE : OPTION_NAME_SIZE;
  const int n = cchName < cchOut ? cchName : cchOut;
  for (int i = 0; i < n; ++i) {
    WCHAR c;
    memcpy(&c, pRow + offsetof(OptionEntry, szName) + i * sizeof(WCHAR), sizeof c);
    pszOut[i] = c;
    if (!c) return;
  }
  pszOut[n - 1] = 0;
}

UINT Msg(BOOL bListBox, UINT uCombo, UINT uList) {
  return bListBox ? uList : uCombo;
}

OEMDEV* Oem(LPPROPSHEETPAGEW pPage) {
  return pPage ? GetSheetOemDev(pPage) : nullptr;
}

LONG ShowCheck(HWND hDlg, int nId, BYTE bValue) {
  if (!HasDlgItem(hDlg, nId)) return 0;
  CheckDlgButton(hDlg, nId, bValue ? BST_CHECKED : BST_UNCHECKED);
  return 1;
}

LONG CommitCheck(HWND hDlg, int nId, BYTE* pField) {
  if (!HasDlgItem(hDlg, nId) || !pField) return 1;
  *pField = SendDlgItemMessageW(hDlg, nId, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
  return 1;
}

LONG FillCombo(HWND hDlg, int nId) {
  if (!HasDlgItem(hDlg, nId)) return 0;
  FillQualityList(hDlg, nId, QualityOptionRows(nId), FALSE);
  return 0;
}

LONG SelectCombo(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId, BYTE OEMDEV::*pField) {
  OEMDEV* pOem = Oem(pPage);
  if (!HasDlgItem(hDlg, nId) || !pOem) return 0;
  return static_cast<LONG>(SelectQualityList(hDlg, nId, pOem->*pField, FALSE));
}

LONG CommitCombo(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId, BYTE OEMDEV::*pField) {
  OEMDEV* pOem = Oem(pPage);
  if (!HasDlgItem(hDlg, nId) || !pOem) return 1;
  return CommitQualityList(hDlg, nId, &(pOem->*pField), FALSE) ? 1 : 0;
}

}  // namespace

QualityRows QualityOptionRows(int nControlId) {
  const CMNDCDATA& c = Cmn();
  switch (nControlId) {
    case QC_RESOLUTION:
      return {static_cast<const BYTE*>(c.pResolution), sizeof(ResolutionEntry)};
    case QC_COLOR_MODE_LIST:
      return {static_cast<const BYTE*>(c.pSelectColor), sizeof(OptionEntry)};
    case QC_TWO_COLORS_LIST:
      // The one-row list of the black-and-red model, else the six pairs with black.
      return TableRows("TwoColors", c.BlackCNRed ? 1 : 0);
    case QC_COLOR_MATCH_LIST:
      return TableRows("ColorSetting");
    case QC_COMPRESSION:
      return TableRows("ImageCompression");
    case QC_PATTERN:
      return TableRows("Pattern");
    case QC_PRINT_BLACK_KIND:
      return TableRows("PrintWithBlack_op");
    case QC_EDGE_LEVEL:
      return TableRows("EdgeType_op");
    case QC_BLACK_OVERPRINT_KIND:
      return TableRows("BlackOverPrint_op");
    default:
      return {nullptr, 0};
  }
}

void FillQualityList(HWND hDlg, int nControlId, QualityRows rows, BOOL bListBox) {
  HWND hList = GetDlgItem(hDlg, nControlId);
  if (!hList) return;
  SendMessageW(hList, Msg(bListBox, CB_RESETCONTENT, LB_RESETCONTENT), 0, 0);
  if (!rows.pRows || !rows.cbRow) return;
  WPARAM i = 0;
  for (const BYTE* p = rows.pRows; RowKeyword(p)[0]; p += rows.cbRow, ++i) {
    WCHAR szName[OPTION_NAME_SIZE] = {};
    RowName(p, rows.cbRow, szName, OPTION_NAME_SIZE);
    SendMessageW(hList, Msg(bListBox, CB_INSERTSTRING, LB_INSERTSTRING), i, reinterpret_cast<LPARAM>(szName));
    SendMessageW(hList, Msg(bListBox, CB_SETITEMDATA, LB_SETITEMDATA), i, reinterpret_cast<LPARAM>(p));
  }
}

LRESULT SelectQualityList(HWND hDlg, int nControlId, LONG lValue, BOOL bListBox) {
  HWND hList = GetDlgItem(hDlg, nControlId);
  if (!hList) return 0;
  const LRESULT n = SendMessageW(hList, Msg(bListBox, CB_GETCOUNT, LB_GETCOUNT), 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    const LRESULT data = SendMessageW(hList, Msg(bListBox, CB_GETITEMDATA, LB_GETITEMDATA), i, 0);
    if (!data || data == CB_ERR) continue;
    if (RowValue(reinterpret_cast<const BYTE*>(data)) == lValue)
      return SendMessageW(hList, Msg(bListBox, CB_SETCURSEL, LB_SETCURSEL), i, 0);
  }
  return SendMessageW(hList, Msg(bListBox, CB_SETCURSEL, LB_SETCURSEL), static_cast<WPARAM>(-1), 0);
}

BOOL CommitQualityList(HWND hDlg, int nControlId, BYTE* pField, BOOL bListBox) {
  HWND hList = GetDlgItem(hDlg, nControlId);
  if (!hList || !pField) return FALSE;
  const LRESULT sel = SendMessageW(hList, Msg(bListBox, CB_GETCURSEL, LB_GETCURSEL), 0, 0);
  if (sel < 0) return FALSE;
  const LRESULT data = SendMessageW(hList, Msg(bListBox, CB_GETITEMDATA, LB_GETITEMDATA), sel, 0);
  if (!data || data == CB_ERR) return FALSE;
  *pField = static_cast<BYTE>(RowValue(reinterpret_cast<const BYTE*>(data)));
  return TRUE;
}

void ShowColorModeRadios(HWND hDlg, BYTE nColorMode) {
  if (!HasDlgItem(hDlg, QC_COLOR_RADIO) && !HasDlgItem(hDlg, QC_GRAY_RADIO)) return;
  if (nColorMode == QUALITY_COLOR) {
    CheckDlgButton(hDlg, QC_COLOR_RADIO, BST_CHECKED);
    CheckDlgButton(hDlg, QC_GRAY_RADIO, BST_UNCHECKED);
  } else if (nColorMode == QUALITY_GRAYSCALE) {
    CheckDlgButton(hDlg, QC_COLOR_RADIO, BST_UNCHECKED);
    CheckDlgButton(hDlg, QC_GRAY_RADIO, BST_CHECKED);
  }
}

// --- The page's own lists ---

void FillColorMatchList(HWND hDlg) {
  HWND hList = GetDlgItem(hDlg, QC_COLOR_MATCH_LIST);
  if (!hList) return;
  SendMessageW(hList, WM_SETREDRAW, FALSE, 0);
  FillQualityList(hDlg, QC_COLOR_MATCH_LIST, QualityOptionRows(QC_COLOR_MATCH_LIST), TRUE);
  SendMessageW(hList, WM_SETREDRAW, TRUE, 0);
}

void FillColorModeList(HWND hDlg) {
  FillQualityList(hDlg, QC_COLOR_MODE_LIST, QualityOptionRows(QC_COLOR_MODE_LIST), FALSE);
}

void FillTwoColorsCombo(HWND hDlg) {
  FillQualityList(hDlg, QC_TWO_COLORS_LIST, QualityOptionRows(QC_TWO_COLORS_LIST), FALSE);
}

void FillEdgeTypeCombo(HWND hDlg) {
  FillQualityList(hDlg, QC_EDGE_LEVEL, QualityOptionRows(QC_EDGE_LEVEL), FALSE);
}

void FillBlackOverPrintCombo(HWND hDlg) {
  FillQualityList(hDlg, QC_BLACK_OVERPRINT_KIND, QualityOptionRows(QC_BLACK_OVERPRINT_KIND), FALSE);
}

// --- Resolution ---

LONG FillResolutionCombo(HWND hDlg, LPPROPSHEETPAGEW) {
  return FillCombo(hDlg, QC_RESOLUTION);
}

LONG SelectResolutionCombo(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  return SelectCombo(hDlg, pPage, QC_RESOLUTION, &OEMDEV::byResolution);
}

LONG CommitResolutionCombo(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = Oem(pPage);
  if (!HasDlgItem(hDlg, QC_RESOLUTION) || !pOem) return 1;
  if (!CommitQualityList(hDlg, QC_RESOLUTION, &pOem->byResolution, FALSE)) return 0;
  // The dots per inch and bits per pixel of the row with that value; without one only the row
  // number changes.
  const QualityRows rows = QualityOptionRows(QC_RESOLUTION);
  for (const BYTE* p = rows.pRows; p && RowKeyword(p)[0]; p += rows.cbRow) {
    if (RowValue(p) != pOem->byResolution) continue;
    ResolutionEntry row;
    memcpy(&row, p, sizeof row);
    pOem->nResoH = static_cast<SHORT>(row.wResoH);
    pOem->nResoV = static_cast<SHORT>(row.wResoV);
    pOem->nBitsPixel = static_cast<SHORT>(row.wBitsPixel);
    break;
  }
  return 1;
}

// --- Toner save ---

LONG ShowTonerSaveCheck(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = Oem(pPage);
  return pOem ? ShowCheck(hDlg, QC_TONER_SAVE, pOem->bTonerSave) : 0;
}

LONG CommitTonerSaveCheck(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = Oem(pPage);
  return CommitCheck(hDlg, QC_TONER_SAVE, pOem ? &pOem->bTonerSave : nullptr);
}

// --- Image compression ---

LONG FillImageCompressionCombo(HWND hDlg, LPPROPSHEETPAGEW) {
  return FillCombo(hDlg, QC_COMPRESSION);
}

LONG SelectImageCompressionCombo(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  return SelectCombo(hDlg, pPage, QC_COMPRESSION, &OEMDEV::nCompressMode);
}

LONG CommitImageCompressionCombo(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  return CommitCombo(hDlg, pPage, QC_COMPRESSION, &OEMDEV::nCompressMode);
}

// --- Halftone pattern ---

LONG FillPatternCombo(HWND hDlg, LPPROPSHEETPAGEW) {
  return FillCombo(hDlg, QC_PATTERN);
}

LONG SelectPatternCombo(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  return SelectCombo(hDlg, pPage, QC_PATTERN, &OEMDEV::nColorPattern);
}

LONG CommitPatternCombo(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  return CommitCombo(hDlg, pPage, QC_PATTERN, &OEMDEV::nColorPattern);
}

// --- Printing with black only ---

LONG ShowPrintBlackCheck(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = Oem(pPage);
  return pOem ? ShowCheck(hDlg, QC_PRINT_BLACK, pOem->bPrintBlack) : 0;
}

LONG CommitPrintBlackCheck(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = Oem(pPage);
  return CommitCheck(hDlg, QC_PRINT_BLACK, pOem ? &pOem->bPrintBlack : nullptr);
}

LONG FillPrintBlackCombo(HWND hDlg, LPPROPSHEETPAGEW) {
  return FillCombo(hDlg, QC_PRINT_BLACK_KIND);
}

LONG SelectPrintBlackCombo(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  return SelectCombo(hDlg, pPage, QC_PRINT_BLACK_KIND, &OEMDEV::nPrintBlack);
}

LONG CommitPrintBlackCombo(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  return CommitCombo(hDlg, pPage, QC_PRINT_BLACK_KIND, &OEMDEV::nPrintBlack);
}
