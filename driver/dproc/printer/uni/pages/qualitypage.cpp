// The Quality page: its procedure, its start (display strings, layout, what the model offers), its
// activation (lists filled and values shown), its leaving (the controls stored), the refresh of
// the enabled and shown state of its controls, and its owner-drawn items.
#include "pages/qualitypage.h"

#include <commctrl.h>

#include <cstring>
#include <initializer_list>

#include "devicelib.h"
#include "dialogstrings.h"
#include "dialogs/itemdrawing.h"
#include "dispstrings.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/helpsupport.h"
#include "framework/pagehooks.h"
#include "modeldata/capability.h"
#include "modeldata/optionrows.h"
#include "modeldata/optiontables.h"
#include "pages/pageadapters.h"
#include "pages/pagerefresh.h"
#include "preview/previewpane.h"
#include "settings/devcaps.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/ruleenv.h"
#include "settings/userstore.h"
#include "sheetcontext/sheetaccess.h"

HWND QualityTipWindow = nullptr;
BOOL IsQualityMonoDriver = FALSE;

namespace {

constexpr LONG kSelectColorComboBox = 1;
constexpr BYTE kDevInfoSelectColor = 3;
constexpr LONG kCopyProtectDriver = 256;
constexpr LONG kPrintWithBlackDriver = 1;
constexpr UINT kItemHeight = 16;
constexpr DWORD kNoHelp = static_cast<DWORD>(-1);

const CMNDCDATA& Cmn() {
  static const CMNDCDATA kNone = {};
  return g_pCmnDevCap ? *g_pCmnDevCap : kNone;
}

// Control id: help context pairs, ended by 0, 0.
const DWORD kQualityHelpIds[] = {
    1199, kNoHelp, 1236, kNoHelp, 1123, kNoHelp, 1069, kNoHelp, 1135, kNoHelp, 1074, kNoHelp, 1015, kNoHelp,
    1016, kNoHelp, 1131, 9570,    1132, 9570,    1133, 9580,    1134, 9590,    1292, 6010,    1060, 6010,
    1061, 6010,    1832, 6500,    1833, 6500,    2280, 6500,    1834, 6510,    1835, 6510,    2355, 6081,
    2354, 6081,    2356, 6081,    1295, 6020,    1117, 6030,    1019, 6030,    1028, 6030,    1119, 6040,
    1007, 6040,    1165, 6050,    1297, 6050,    1013, 6050,    1167, 6060,    1009, 6060,    2257, 6061,
    2256, 6061,    2259, 6062,    2258, 6062,    1168, 6070,    1310, 6070,    1299, 6080,    1300, 6080,
    2544, 6080,    1301, 6090,    1304, 6110,    1307, 6110,    2213, 6120,    1298, 6120,    2347, 6086,
    2346, 6086,    2348, 6086,    3156, 6087,    3159, 6087,    3157, 6088,    3160, 6088,    3158, 6088,
    1201, 9520,    1130, 11000,   1032, 9510,    0,    0};
// My Tab's hosted controls of this page take their help topics from this table.
[[maybe_unused]] const bool g_bHelpIdsRegistered =
    (RegisterDocPageHelpIds(QUALITY_PAGE_ID, kQualityHelpIds), true);

BOOL HasTwoColorSwitch() {
  return Cmn().SelectColor2Color != 0;
}
BOOL IsComboColorUi() {
  return Cmn().SelectColorUI == kSelectColorComboBox;
}

void ShowIfOffered(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId) {
  ShowDlgItem(hDlg, nId, IsControlAvailable(pPage, nId));
}
void HideIfNotOffered(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId) {
  if (!IsControlAvailable(pPage, nId)) ShowDlgItem(hDlg, nId, FALSE);
}

// The control's rectangle in the page's client coordinates.
BOOL ClientRectOf(HWND hDlg, int nId, RECT* pRect) {
  HWND hItem = GetDlgItem(hDlg, nId);
  if (!hItem || !GetWindowRect(hItem, pRect)) return FALSE;
  ScreenToClientRect(hDlg, pRect);
  return TRUE;
}

// Moves a control to (x, y) keeping its size, without repainting.
void MoveItemTo(HWND hDlg, int nId, LONG x, LONG y) {
  RECT rc;
  if (!ClientRectOf(hDlg, nId, &rc)) return;
  MoveWindow(GetDlgItem(hDlg, nId), x, y, rc.right - rc.left, rc.bottom - rc.top, FALSE);
}
void MoveItemBy(HWND hDlg, int nId, LONG dy) {
  RECT rc;
  if (!ClientRectOf(hDlg, nId, &rc)) return;
  MoveItemTo(hDlg, nId, rc.left, rc.top + dy);
}

// A control takes the place (top-left corner) of another, keeping its own size.
void MoveOnto(HWND hDlg, int nId, int nPlaceId) {
  RECT place;
  if (!ClientRectOf(hDlg, nPlaceId, &place)) return;
  MoveItemTo(hDlg, nId, place.left, place.top);
}

BOOL HasColorSettingRow() {
  const QualityRows rows = QualityOptionRows(QC_COLOR_MATCH_LIST);
  for (const BYTE* p = rows.pRows; p && p[offsetof(OptionEntry, szKeyword)]; p += rows.cbRow) {
    const CHAR* pszKeyword = reinterpret_cast<const CHAR*>(p + offsetof(OptionEntry, szKeyword));
    if (!strncmp(pszKeyword, "Color_ICM", OPTION_KEYWORD_SIZE) ||
        !strncmp(pszKeyword, "Color_Custom", OPTION_KEYWORD_SIZE))
      return TRUE;
  }
  return FALSE;
}

// Enables or disables a control the page has; a control the model's rules greyed out stays greyed.
void EnableIfPresent(HWND hDlg, int nId, BOOL bEnable) {
  if (!HasDlgItem(hDlg, nId)) return;
  EnableDlgItem(hDlg, nId,
                bEnable && !IsControlGreyed(QUALITY_PAGE_ID, static_cast<WORD>(nId), g_pFeatureControlTable));
}

INT_PTR OnDrawItem(HWND hDlg, LPPROPSHEETPAGEW pPage, DRAWITEMSTRUCT* pItem) {
  switch (pItem->CtlID) {
    case QC_RESOLUTION:
    case QC_COMPRESSION:
    case QC_PATTERN:
    case QC_PRINT_BLACK_KIND:
    case QC_BLACK_OVERPRINT_KIND:
      DrawOptionListItem(hDlg, pItem);
      return 1;
    case QC_COLOR_MODE_LIST:
    case QC_TWO_COLORS_LIST:
    case QC_EDGE_LEVEL:
      DrawIconComboItem(hDlg, pItem);
      return 1;
    case QC_COLOR_MATCH_LIST:
      DrawColorMatchItem(pItem);
      return 1;
    case QC_HINT_ICON:
      DrawInfoIcon(hDlg, pItem);
      return 1;
    case QC_CAPABILITY:
      DrawCapabilityPane(pItem->hDC, &pItem->rcItem, hDlg, QualityTipWindow);
      return 1;
    case QC_PREVIEW:
      DrawPreview(QUALITY_PAGE_ID, hDlg, pItem->hDC, &pItem->rcItem, pPage,
                  pPage && IsSheetSubDialogOpen(pPage) ? 0x10000 : 0);
      return 1;
    case QC_TWO_COLOR_ICON:
      if (!HasTwoColorSwitch()) return 0;
      DrawStopInfoIconItem(hDlg, pItem);
      return 1;
    case QC_COLOR_MATCH_ICON:
    case QC_COLOR_SETTING_ICON:
    case QC_TONER_SAVE_ICON:
    case QC_SEPARATION_ICON:
    case QC_RESOLUTION_ICON:
    case QC_LUSTER_ICON:
    case QC_POINT4_ICON:
    case QC_DIMIN_BARCODE_ICON:
    case QC_COLOR_MODE_ICON:
    case QC_EDGE_ICON:
    case QC_PRINT_BLACK_ICON:
    case QC_COMPRESSION_ICON:
    case QC_AUTO_TRAPPING_ICON:
    case QC_BLACK_OVERPRINT_ICON:
      DrawStopInfoIconItem(hDlg, pItem);
      return 1;
    default:
      return 0;
  }
}

INT_PTR OnNotify(HWND hDlg, LPPROPSHEETPAGEW pPage, const NMHDR* pHeader) {
  switch (pHeader->code) {
    case PSN_SETACTIVE:
      QualityPageSetActive(hDlg, pPage);
      break;
    case PSN_KILLACTIVE:
      QualityPageKillActive(hDlg, pPage);
      break;
    case PSN_HELP:
      ShowHelp(hDlg, HELP_CONTEXT, 6000);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace

INT_PTR QualityPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR lResult = 0;
  if (RunPageHookChain(PAGE_CHAIN_LISTS_FIRST, QUALITY_PAGE_ID, hDlg, uMsg, wParam, lParam, &lResult))
    return lResult;
  LPPROPSHEETPAGEW pPage = reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
  switch (uMsg) {
    case WM_INITDIALOG:
      InitQualityPage(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      RecordPageControlRects(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam), QUALITY_PAGE_ID);
      return 0;
    case WM_DESTROY:
      FreePageControlRects(hDlg, pPage, QUALITY_PAGE_ID);
      return 0;
    case WM_PAINT:
      return PaintLogoKind6(hDlg);
    case WM_MEASUREITEM: {
      MEASUREITEMSTRUCT* pMeasure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      switch (pMeasure ? static_cast<int>(pMeasure->CtlID) : 0) {
        case QC_RESOLUTION:
        case QC_COMPRESSION:
        case QC_PATTERN:
        case QC_COLOR_MODE_LIST:
        case QC_TWO_COLORS_LIST:
        case QC_EDGE_LEVEL:
        case QC_PRINT_BLACK_KIND:
        case QC_BLACK_OVERPRINT_KIND:
          pMeasure->itemHeight = kItemHeight;
          return 1;
        default:
          return 0;
      }
    }
    case WM_DRAWITEM:
      return lParam ? OnDrawItem(hDlg, pPage, reinterpret_cast<DRAWITEMSTRUCT*>(lParam)) : 0;
    case WM_NOTIFY:
      return lParam ? OnNotify(hDlg, pPage, reinterpret_cast<const NMHDR*>(lParam)) : 0;
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowPageItemHelp(hDlg, QUALITY_PAGE_ID, uMsg, wParam, lParam, kQualityHelpIds);
      return 0;
    case WM_COMMAND:
      return pPage ? QualityPageCommand(hDlg, pPage, wParam) : 0;
    default:
      return 0;
  }
}

void InitQualityPage(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, QUALITY_PAGE_ID, pPage);
  if (const DispStringRow* pTable = FindDialogDispStrings(QUALITY_PAGE_ID))
    ReplaceDlgDispString(hDlg, pTable);

  const BOOL bHosted = pPage && IsHostedInMyTab(pPage);
  if (!bHosted) {
    // The settings rules know a page by its window's control id; the sheet creates its pages
    // without one.
    if (!GetWindowLongPtrW(hDlg, GWLP_ID)) SetWindowLongPtrW(hDlg, GWLP_ID, QUALITY_PAGE_ID);
    // Toner Save leaves the spot it shares with Color Separation for that of Point4 Character.
    MoveOnto(hDlg, QC_TONER_SAVE_ICON, QC_POINT4_ICON);
    MoveOnto(hDlg, QC_TONER_SAVE, QC_POINT4);
    CreateInfoIconTips(hDlg);
    QualityTipWindow = CreateTooltipWindow(hDlg);
  }

  WCHAR szPrinter[MAX_PATH] = {};
  HANDLE hPrinter = pPage ? GetSheetPrinter(pPage) : nullptr;
  IsQualityMonoDriver =
      hPrinter && hPrinter != INVALID_HANDLE_VALUE && GetPrinterNameOf(hPrinter, szPrinter, MAX_PATH)
          ? IsMonoDriver(hPrinter, szPrinter)
          : FALSE;

  HideIfNotOffered(hDlg, pPage, QC_COLOR_ADJUST);
  if (!IsControlAvailable(pPage, QC_RESOLUTION)) {
    ShowDlgItem(hDlg, QC_RESOLUTION_ICON, FALSE);
    ShowDlgItem(hDlg, QC_RESOLUTION_LABEL, FALSE);
    ShowDlgItem(hDlg, QC_RESOLUTION, FALSE);
  }
  for (int nId : {QC_SEPARATION, QC_SEPARATION_ICON, QC_EDGE, QC_EDGE_ICON, QC_EDGE_LEVEL})
    HideIfNotOffered(hDlg, pPage, nId);

  // The colour mode as a list or as radio buttons, by model.
  if (IsComboColorUi()) {
    for (int nId : {QC_COLOR_MODE_LABEL, QC_COLOR_MODE_LIST, QC_COLOR_MODE_ICON})
      ShowIfOffered(hDlg, pPage, nId);
    for (int nId : {QC_COLOR_FRAME, QC_COLOR_RADIO, QC_GRAY_RADIO}) ShowDlgItem(hDlg, nId, FALSE);
    for (int nId : {QC_TWO_COLORS_LABEL, QC_TWO_COLORS_LIST}) {
      if (HasTwoColorSwitch())
        ShowIfOffered(hDlg, pPage, nId);
      else
        ShowDlgItem(hDlg, nId, FALSE);
    }
  } else {
    ShowDlgItem(hDlg, QC_COLOR_MODE_LABEL, FALSE);
    ShowDlgItem(hDlg, QC_COLOR_MODE_LIST, FALSE);
    ShowDlgItem(hDlg, QC_COLOR_MODE_ICON,
                Cmn().byDevInfo_dmColor == kDevInfoSelectColor && !IsComboColorUi() && !IsQualityMonoDriver);
    ShowDlgItem(hDlg, QC_TWO_COLORS_LABEL, FALSE);
    ShowDlgItem(hDlg, QC_TWO_COLORS_LIST, FALSE);
    for (int nId : {QC_COLOR_FRAME, QC_COLOR_RADIO, QC_GRAY_RADIO}) ShowIfOffered(hDlg, pPage, nId);
  }

  for (int nId : {QC_PRINT_BLACK, QC_PRINT_BLACK_ICON, QC_PRINT_BLACK_KIND})
    HideIfNotOffered(hDlg, pPage, nId);

  const BOOL bHasSettingButton = HasColorSettingRow();
  LayoutQualityColorGroup(hDlg, pPage, bHasSettingButton);
  if (!bHasSettingButton) {
    ShowDlgItem(hDlg, QC_COLOR_SETTING, FALSE);
    ShowDlgItem(hDlg, QC_COLOR_SETTING_ICON, FALSE);
  }

  for (int nId :
       {QC_PATTERN_LABEL, QC_PATTERN, QC_COMPRESSION_LABEL, QC_COMPRESSION, QC_COMPRESSION_ICON, QC_LUSTER,
        QC_LUSTER_ICON, QC_TONER_SAVE, QC_TONER_SAVE_ICON, QC_POINT4, QC_POINT4_ICON, QC_DIMIN_BARCODE,
        QC_DIMIN_BARCODE_ICON, QC_FONT_SETTING, QC_AUTO_TRAPPING, QC_AUTO_TRAPPING_ICON, QC_BLACK_OVERPRINT,
        QC_BLACK_OVERPRINT_ICON, QC_BLACK_OVERPRINT_KIND})
    HideIfNotOffered(hDlg, pPage, nId);

  if (!bHosted) StoreStopIconRect(hDlg, InfoIconTable);
  BuildHintTexts(hDlg, pPage, QUALITY_PAGE_ID, 1);
}

void LayoutQualityColorGroup(HWND hDlg, LPPROPSHEETPAGEW pPage, BOOL bHasSettingButton) {
  if (pPage && IsHostedInMyTab(pPage)) return;
  RECT rcGap = {0, 0, 3, 3};
  MapDialogRect(hDlg, &rcGap);
  const LONG lGap = rcGap.bottom;
  const int nAnchor = IsComboColorUi() && HasTwoColorSwitch() ? QC_TWO_COLORS_LIST : QC_COLOR_FRAME;
  RECT rc;
  if (!ClientRectOf(hDlg, nAnchor, &rc)) return;
  LONG y = rc.bottom + lGap;
  const CMNDCDATA& c = Cmn();
  if (c.PrintWithBlack == kPrintWithBlackDriver && ClientRectOf(hDlg, QC_PRINT_BLACK, &rc)) {
    const LONG dy = y - rc.top;
    MoveItemTo(hDlg, QC_PRINT_BLACK, rc.left, y);
    MoveItemBy(hDlg, QC_PRINT_BLACK_ICON, dy);
    MoveItemBy(hDlg, QC_PRINT_BLACK_KIND, dy);
    if (ClientRectOf(hDlg, QC_PRINT_BLACK_KIND, &rc)) y = rc.bottom + lGap;
  }
  if (c.Dlg_ColorAdjust && ClientRectOf(hDlg, QC_COLOR_ADJUST, &rc)) {
    MoveItemTo(hDlg, QC_COLOR_ADJUST, rc.left, y);
    if (ClientRectOf(hDlg, QC_COLOR_ADJUST, &rc)) y = rc.bottom + lGap;
  }
  RECT rcButton, rcList;
  if (!bHasSettingButton && ClientRectOf(hDlg, QC_COLOR_SETTING, &rcButton) &&
      ClientRectOf(hDlg, QC_COLOR_MATCH_LIST, &rcList)) {
    // The colour-matching list ends where the Setting... button ended.
    const LONG dy = rcButton.bottom - rcList.bottom;
    for (int nId : {QC_COLOR_MATCH_ICON, QC_COLOR_MATCH_LABEL, QC_COLOR_MATCH_LIST})
      MoveItemBy(hDlg, nId, dy);
  }
}

LONG QualityPageSetActive(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // The keyboard focus goes to the sheet's tabs.
  HWND hSheet = GetParent(hDlg);
  if (HWND hTab = hSheet ? PropSheet_GetTabControl(hSheet) : nullptr)
    PostMessageW(hSheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hTab), TRUE);

  // The rules and the hint line, twice over, with the page's own tooltip window (the My Tab
  // refresh while the page's controls are hosted there).
  if (IsHostedInMyTab(pPage)) {
    PageSetActiveRefresh(hDlg, pPage, QUALITY_PAGE_ID, 1, 1, 3);
  } else {
    CreateInfoIconTips(hDlg);  // this page's icons may share ids with another page's
    for (int pass = 0; pass < 2; ++pass) {
      CheckPageRules(hDlg, QualityTipWindow);
      BuildHintTexts(hDlg, pPage, QUALITY_PAGE_ID, 1);
    }
  }

  if (HasDlgItem(hDlg, QC_COLOR_MATCH_LIST)) FillColorMatchList(hDlg);
  FillResolutionCombo(hDlg, pPage);
  FillImageCompressionCombo(hDlg, pPage);
  if (HasDlgItem(hDlg, QC_EDGE_LEVEL)) FillEdgeTypeCombo(hDlg);
  FillPatternCombo(hDlg, pPage);
  if (IsComboColorUi() && HasDlgItem(hDlg, QC_COLOR_MODE_LIST)) FillColorModeList(hDlg);
  if (HasTwoColorSwitch() && HasDlgItem(hDlg, QC_TWO_COLORS_LIST)) FillTwoColorsCombo(hDlg);
  FillPrintBlackCombo(hDlg, pPage);
  if (HasDlgItem(hDlg, QC_BLACK_OVERPRINT_KIND)) FillBlackOverPrintCombo(hDlg);

  ShowQualityValues(hDlg, pPage);
  RefreshQualityControls(hDlg, pPage);
  return 0;
}

void ShowQualityValues(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!pOem) return;
  if (IsComboColorUi())
    SelectQualityList(hDlg, QC_COLOR_MODE_LIST, pOem->nColorMode, FALSE);
  else
    ShowColorModeRadios(hDlg, pOem->nColorMode);
  if (HasTwoColorSwitch()) SelectQualityList(hDlg, QC_TWO_COLORS_LIST, pOem->nSelectTwoColors, FALSE);
  SelectQualityList(hDlg, QC_COLOR_MATCH_LIST, pOem->nColorMatch, TRUE);
  SelectResolutionCombo(hDlg, pPage);
  const struct {
    int nId;
    BYTE bValue;
  } checks[] = {{QC_LUSTER, pOem->bGlossyMode},
                {QC_POINT4, pOem->bPoint4Char},
                {QC_DIMIN_BARCODE, pOem->bDiminBarcode},
                {QC_SEPARATION, pOem->bColorSeparation},
                {QC_EDGE, pOem->bEdgeType},
                {QC_AUTO_TRAPPING, pOem->bAutoTrapping},
                {QC_BLACK_OVERPRINT, pOem->bBlackOverPrint}};
  ShowTonerSaveCheck(hDlg, pPage);
  for (const auto& check : checks)
    if (HasDlgItem(hDlg, check.nId))
      CheckDlgButton(hDlg, check.nId, check.bValue ? BST_CHECKED : BST_UNCHECKED);
  SelectImageCompressionCombo(hDlg, pPage);
  SelectPatternCombo(hDlg, pPage);
  SelectQualityList(hDlg, QC_EDGE_LEVEL, pOem->nEdgeType, FALSE);
  ShowPrintBlackCheck(hDlg, pPage);
  SelectPrintBlackCombo(hDlg, pPage);
  SelectQualityList(hDlg, QC_BLACK_OVERPRINT_KIND, pOem->nBlackOverPrint, FALSE);
}

LONG QualityPageKillActive(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!pOem) return 0;
  if (IsComboColorUi()) {
    CommitQualityList(hDlg, QC_COLOR_MODE_LIST, &pOem->nColorMode, FALSE);
  } else if (HasDlgItem(hDlg, QC_COLOR_RADIO)) {
    pOem->nColorMode =
        IsDlgButtonChecked(hDlg, QC_COLOR_RADIO) == BST_CHECKED ? QUALITY_COLOR : QUALITY_GRAYSCALE;
  }
  if (HasTwoColorSwitch()) CommitQualityList(hDlg, QC_TWO_COLORS_LIST, &pOem->nSelectTwoColors, FALSE);
  CommitQualityList(hDlg, QC_COLOR_MATCH_LIST, &pOem->nColorMatch, TRUE);
  CommitResolutionCombo(hDlg, pPage);
  const struct {
    int nId;
    BYTE* pField;
  } checks[] = {{QC_LUSTER, &pOem->bGlossyMode},
                {QC_POINT4, &pOem->bPoint4Char},
                {QC_DIMIN_BARCODE, &pOem->bDiminBarcode},
                {QC_SEPARATION, &pOem->bColorSeparation},
                {QC_EDGE, &pOem->bEdgeType}};
  CommitTonerSaveCheck(hDlg, pPage);
  for (const auto& check : checks)
    if (HasDlgItem(hDlg, check.nId))
      *check.pField = IsDlgButtonChecked(hDlg, check.nId) == BST_CHECKED ? 1 : 0;
  CommitImageCompressionCombo(hDlg, pPage);
  CommitPatternCombo(hDlg, pPage);
  CommitQualityList(hDlg, QC_EDGE_LEVEL, &pOem->nEdgeType, FALSE);
  return 0;
}

void RefreshQualityControls(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!pOem) return;
  const CMNDCDATA& c = Cmn();
  const BYTE nMode = pOem->nColorMode;
  const BOOL bColour =
      nMode == QUALITY_COLOR || nMode == QUALITY_TWO_COLORS || nMode == QUALITY_FORCED_COLOR || nMode == 4;

  EnableIfPresent(hDlg, QC_COLOR_SETTING, pOem->nColorMatch == 7 || pOem->nColorMatch == 8);
  EnableIfPresent(hDlg, QC_SEPARATION, bColour && c.ColorSeparation);

  const BOOL bTwoColors = nMode == QUALITY_TWO_COLORS && HasTwoColorSwitch();
  EnableIfPresent(hDlg, QC_TWO_COLORS_LABEL, bTwoColors);
  EnableIfPresent(hDlg, QC_TWO_COLORS_LIST, bTwoColors);
  if (HasDlgItem(hDlg, QC_TWO_COLOR_ICON)) ShowDlgItem(hDlg, QC_TWO_COLOR_ICON, !bTwoColors);

  if (c.EdgeType && HasDlgItem(hDlg, QC_EDGE_LEVEL)) {
    const LRESULT n = SendDlgItemMessageW(hDlg, QC_EDGE_LEVEL, CB_GETCOUNT, 0, 0);
    EnableIfPresent(hDlg, QC_EDGE_LEVEL, pOem->bEdgeType && n != 1);
  }

  EnableWebPageButton(hDlg, pPage);

  if (IsQualityMonoDriver) {
    for (int nId : {QC_COLOR_MODE_LABEL, QC_COLOR_MODE_LIST, QC_COLOR_MODE_ICON, QC_TWO_COLORS_LABEL,
                    QC_TWO_COLORS_LIST, QC_COLOR_RADIO, QC_GRAY_RADIO, QC_COLOR_FRAME})
      EnableIfPresent(hDlg, nId, FALSE);
    if (HasDlgItem(hDlg, QC_TWO_COLOR_ICON)) ShowDlgItem(hDlg, QC_TWO_COLOR_ICON, FALSE);
  }

  const BOOL bCompression = !(c.ImageCompression && nMode == QUALITY_GRAYSCALE);
  EnableIfPresent(hDlg, QC_COMPRESSION_LABEL, bCompression);
  EnableIfPresent(hDlg, QC_COMPRESSION, bCompression);

  if (c.PrintWithBlack != kPrintWithBlackDriver) {
    for (int nId : {QC_PRINT_BLACK, QC_PRINT_BLACK_KIND, QC_PRINT_BLACK_ICON})
      EnableIfPresent(hDlg, nId, FALSE);
  } else if (nMode == QUALITY_GRAYSCALE) {
    EnableIfPresent(hDlg, QC_PRINT_BLACK, TRUE);
    EnableIfPresent(hDlg, QC_PRINT_BLACK_KIND, pOem->bPrintBlack != 0);
  } else {
    EnableIfPresent(hDlg, QC_PRINT_BLACK, FALSE);
    EnableIfPresent(hDlg, QC_PRINT_BLACK_KIND, FALSE);
    EnableIfPresent(hDlg, QC_PRINT_BLACK_ICON, TRUE);
  }

  const BOOL bTonerSaveLocked = c.CopyProtect == kCopyProtectDriver && c.CopyProtect_DriverDlg &&
                                c.CopyProtect_DlgType == 1 && pOem->bCopyProtect;
  EnableIfPresent(hDlg, QC_TONER_SAVE, !bTonerSaveLocked);

  if (!CanEditDocSettings(pPage)) {
    for (int nId : {QC_PREVIEW,
                    QC_CAPABILITY,
                    QC_VIEW_TOGGLE,
                    QC_EASYSET_LABEL,
                    QC_EASYSET_LIST,
                    QC_EASYSET_SAVE,
                    QC_EASYSET_EDIT,
                    QC_COLOR_FRAME,
                    QC_COLOR_RADIO,
                    QC_GRAY_RADIO,
                    QC_COLOR_MODE_LABEL,
                    QC_COLOR_MODE_LIST,
                    QC_TWO_COLORS_LABEL,
                    QC_TWO_COLORS_LIST,
                    QC_PRINT_BLACK,
                    QC_PRINT_BLACK_KIND,
                    QC_COLOR_MATCH_LABEL,
                    QC_COLOR_MATCH_LIST,
                    QC_RESOLUTION_LABEL,
                    QC_RESOLUTION,
                    QC_PATTERN_LABEL,
                    QC_PATTERN,
                    QC_LUSTER,
                    QC_SEPARATION,
                    QC_TONER_SAVE,
                    QC_POINT4,
                    QC_DIMIN_BARCODE,
                    QC_COMPRESSION_LABEL,
                    QC_AUTO_TRAPPING,
                    QC_BLACK_OVERPRINT,
                    QC_BLACK_OVERPRINT_KIND,
                    QC_COMPRESSION,
                    QC_DEFAULT})
      EnableIfPresent(hDlg, nId, FALSE);
  }
}

LONG RefreshQualityPage(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  RefreshQualityControls(hDlg, pPage);
  return 1;
}

LONG RefreshQualityEnables(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  return RefreshQualityPage(hDlg, pPage);
}

LONG PaintLogoKind6(HWND hDlg) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hDlg, &ps);
  if (auto pfnDraw = reinterpret_cast<PFN_DrawLogoImage>(GetDeviceLibraryEntry(DEVLIB_DrawLogoImage))) {
    RECT rc;
    GetClientRect(hDlg, &rc);
    pfnDraw(hdc, hDlg, &rc, 6);
  }
  EndPaint(hDlg, &ps);
  return 1;
}

void DrawColorMatchItem(const DRAWITEMSTRUCT* pItem) {
  if (!pItem) return;
  if (pItem->itemAction == ODA_FOCUS) {
    DrawItemFocus(pItem, 0);
    return;
  }
  if (!(pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
  DrawItemBackground(pItem, 0);
  const int nColor = (pItem->itemState & ODS_DISABLED)   ? COLOR_GRAYTEXT
                     : (pItem->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHTTEXT
                                                         : COLOR_WINDOWTEXT;
  const COLORREF crOld = SetTextColor(pItem->hDC, GetSysColor(nColor));
  const int nOldMode = SetBkMode(pItem->hDC, TRANSPARENT);
  const LONG lHalfUnit = LOWORD(GetDialogBaseUnits()) / 2;
  RECT rcBox = pItem->rcItem;
  rcBox.left += lHalfUnit;
  rcBox.top += (pItem->rcItem.bottom - pItem->rcItem.top - 16) / 2;
  rcBox.right = rcBox.left + 16;
  rcBox.bottom = rcBox.top + 16;
  const OptionEntry* pRow = pItem->itemData && pItem->itemData != static_cast<ULONG_PTR>(CB_ERR)
                                ? reinterpret_cast<const OptionEntry*>(pItem->itemData)
                                : nullptr;
  if (pRow) {
    OptionEntry row;
    memcpy(&row, pRow, sizeof row);
    if (row.bRuleDisabled) {
      HICON hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(row.wIconId));
      if (hIcon) {
        DrawIconEx(pItem->hDC, rcBox.left, rcBox.top, hIcon, 16, 16, 0, nullptr, DI_NORMAL);
        DestroyIcon(hIcon);
      }
    }
    RECT rcText = pItem->rcItem;
    rcText.left = rcBox.right + lHalfUnit;
    DrawTextW(pItem->hDC, row.szName, -1, &rcText, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
  }
  SetBkMode(pItem->hDC, nOldMode);
  SetTextColor(pItem->hDC, crOld);
}
