// The frame of the Basics page: its message switch, initialisation, activation, validation, the
// availability refresh, the Default button and the owner-drawn controls.
#include "pages/basicspage.h"

#include <commctrl.h>

#include <cstring>
#include <initializer_list>

#include "authdlg/authdialogs.h"
#include "controllimits.h"
#include "devicelib.h"
#include "devicelink/middleserverdlg.h"
#include "devicelink/deviceacquireops.h"
#include "devicelink/userauthstore.h"
#include "dialogs/itemdrawing.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/helpsupport.h"
#include "framework/pagehooks.h"
#include "framework/previewhold.h"
#include "modeldata/capability.h"
#include "pages/pageadapters.h"
#include "pages/pagerefresh.h"
#include "preview/previewpane.h"
#include "settings/devoptions.h"
#include "settings/engine.h"
#include "settings/featurecontrol.h"
#include "settings/fixups.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/ruleenv.h"
#include "settings/sheetdefaults.h"
#include "settings/sheetfixups.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "startpass.h"
#include "startup.h"
#include "zedq/export.h"

HWND BasicsTipWindow = nullptr;

namespace {

const CMNDCDATA& Cmn() {
  static const CMNDCDATA kNone = {};
  return g_pCmnDevCap ? *g_pCmnDevCap : kNone;
}

// The controls disabled when the user may not change the document settings.
const int kBasicsLockedControls[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, 1001, 1000, 1036, 1040,
                                     1063, 1020, 1023, 1005, 1003, 1008, 1006, 1064, 1011, 1012, 1126,
                                     1014, 1018, 1178, 1227, 1228, 1033, 1206, 1067, 1136, 1138, 1032};

// The page's context help: {control id, topic}, -1 no help, ended by {0, 0}.
const DWORD kBasicsHelpIds[] = {
    1199, DWORD(-1), 1235, DWORD(-1), 1123, DWORD(-1), 1131, 9570, 1132, 9570, 1133, 9580,
    1134, 9590,      1069, DWORD(-1), 1140, 1110,      1136, 1110, 1138, 1110, 1285, 1130,
    1063, 1010,      1211, 1010,      1020, 1020,      1023, 1030, 1001, 1040, 1000, 1040,
    1141, 1050,      1036, 1050,      1040, 1050,      2500, 1055, 1178, 1060, 1115, 1060,
    1227, 1060,      1228, 1060,      1033, 1060,      1206, 1060, 1067, 1060, 1135, DWORD(-1),
    1064, 1090,      1011, 1090,      1012, 1090,      1126, 1090, 1111, 1100, 1203, 1100,
    1014, 1100,      1145, 1140,      1018, 1140,      2242, 1140, 1005, 1080, 1003, 1080,
    1108, 1080,      1110, 1070,      1008, 1070,      1006, 1070, 1898, 1160, 1287, 1150,
    1195, 1135,      1193, 1135,      1196, 1136,      1194, 1136, 2170, 1132, 2504, 1132,
    1074, DWORD(-1), 1015, DWORD(-1), 1016, DWORD(-1), 1201, 9520, 1032, 9510, 1130, 11000,
    0,    0};
// My Tab's hosted controls of this page take their help topics from this table.
[[maybe_unused]] const bool g_bHelpIdsRegistered =
    (RegisterDocPageHelpIds(BASICS_PAGE_ID, kBasicsHelpIds), true);

// Hidden when the model does not offer them, in this order; the second group is also shown when
// offered (the template hides some of them).
const int kAvailabilityControls[] = {1193, 1195, 1194, 1196, 1898, 1005, 1003, 2242, 1145, 1018, 3051,
                                     1287, 1108, 2504, 2170, 1140, 1136, 1138, 1285, 1111, 1203, 1014};
const int kShownWhenAvailable[] = {1898, 1005, 1003, 3051, 1108};

BOOL CommitCollate(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  return CommitBasicsCheck(hDlg, pPage, 1014);
}

BOOL CommitPaperOptions(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  return CommitBasicsCheck(hDlg, pPage, 1193) && CommitBasicsCheck(hDlg, pPage, 1194) &&
         CommitFullBleed(hDlg, pPage);
}

void LockBasicsControls(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  if (CanEditDocSettings(pPage)) return;
  for (int id : kBasicsLockedControls)
    if (HWND h = GetDlgItem(hDlg, id)) EnableWindow(h, FALSE);
}

BOOL IsFeatureGreyed(LONG lControlId) {
  const LONG i = FindFeatureByControl(g_pFeatureControlTable, lControlId);
  return i >= 0 && g_pFeatureControlTable[i].bRuleGreyed ? TRUE : FALSE;
}

// The authentication button of a printer connection that spools EMF on an older system with the
// device's user authentication or account tracking switched on.
BOOL IsAuthButtonBlocked(LPPROPSHEETPAGEW pPage) {
  if (IsVistaOrLater()) return FALSE;
  HANDLE hPrinter = GetSheetPrinter(pPage);
  if (!hPrinter || hPrinter == INVALID_HANDLE_VALUE || !IsPrinterConnection(hPrinter)) return FALSE;
  const DEVOPTION* pDevOption = GetSheetDevOption(pPage);
  if (!Cmn().EMFSpool || !pDevOption || !pDevOption->nEMFSpool) return FALSE;
  static const char* const kAuthValues[] = {"DevUserAuthentic_Engin", "DevUserAuthentic_GeneralSV",
                                            "DevUserAuthentic_InterSV"};
  for (const char* pszValue : kAuthValues)
    if (IsDevOptionValue(pDevOption, "DevUserAuthentication", pszValue)) return TRUE;
  return IsDevOptionValue(pDevOption, "DevAccountTrack", "DevAccountTrack_Ena");
}

// Digits the edit takes: those of the longer of the two bounds.
void LimitDigits(HWND hDlg, int nId, LONG lMin, LONG lMax) {
  EditLimitText(hDlg, nId, GetMaxDigitCount(lMin, lMax));
}

void InitZoomControls(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  if (!HasDlgItem(hDlg, 1033)) return;
  const LONG lMin = GetZoomMin(), lMax = GetZoomMax();
  LimitDigits(hDlg, 1033, lMin, lMax);
  // The spin button writes its position into the field: no change of the user's.
  SetShowingBasicsNumber(TRUE);
  SpinSetBuddy(hDlg, 1206, 1033);
  const OEMDEV* pOemDev = GetSheetOemDev(pPage);
  SetZoomRange(hDlg, pOemDev && pOemDev->bScaleAuto);
  SetShowingBasicsNumber(FALSE);
  if (HasDlgItem(hDlg, 1178)) FormatDlgItemText(hDlg, 1178, lMin, lMax);
  SetDlgItemTextW(hDlg, 1067, u"%");
}

void InitCopiesControls(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const LONG lMin = Cmn().sCopiesMin, lMax = GetSheetMaxCopies(pPage);
  if (HasDlgItem(hDlg, 1011)) LimitDigits(hDlg, 1011, lMin, lMax);
  if (HasDlgItem(hDlg, 1012)) {
    SpinSetBase(hDlg, 1012, 10);
    SpinSetRange(hDlg, 1012, lMax, lMin);
  }
  const DispStringRow* pTable = FindDialogDispStrings(BASICS_PAGE_ID);
  for (const DispStringRow* pRow = pTable; pRow && pRow->alControlIds[0] != 0; ++pRow) {
    if (pRow->alControlIds[0] != DISP_STRING_NOCONTROL || std::strncmp(pRow->szKey, "CopiesRange", 11) != 0)
      continue;
    WCHAR szFormat[DISP_STRING_TEXT + 1] = {};
    std::memcpy(szFormat, pRow->szText, sizeof pRow->szText);
    if (!szFormat[0]) lstrcpynW(szFormat, u"[%d...%d]", DISP_STRING_TEXT);
    WCHAR szText[1025] = {};
    wsprintfW(szText, szFormat, lMin, lMax);
    szText[DISP_STRING_TEXT - 1] = 0;
    SetDlgItemTextW(hDlg, 1126, szText);
  }
}

// A picture of ZEDQ_IMG (an image over its mask) centred at the top of the item.
void DrawPicturePair(const DRAWITEMSTRUCT* pItem, WORD wImageId, WORD wMaskId) {
  HINSTANCE hImg = GetImgResInstance();
  HBITMAP hImage = LoadBitmapW(hImg, MAKEINTRESOURCEW(wImageId));
  HBITMAP hMask = LoadBitmapW(hImg, MAKEINTRESOURCEW(wMaskId));
  if (hImage && hMask) {
    const ULONGLONG size = GetBitmapSize(hImage);
    const LONG cx = LONG(size & 0xFFFFFFFFu), cy = LONG(size >> 32);
    const LONG x = pItem->rcItem.left + (pItem->rcItem.right - pItem->rcItem.left - cx) / 2;
    HDC hMem = CreateCompatibleDC(pItem->hDC);
    HGDIOBJ hOld = SelectObject(hMem, hMask);
    BitBlt(pItem->hDC, x, pItem->rcItem.top, cx, cy, hMem, 0, 0, SRCAND);
    SelectObject(hMem, hImage);
    BitBlt(pItem->hDC, x, pItem->rcItem.top, cx, cy, hMem, 0, 0, SRCINVERT);
    SelectObject(hMem, hOld);
    DeleteDC(hMem);
  }
  if (hImage) DeleteObject(hImage);
  if (hMask) DeleteObject(hMask);
}

INT_PTR OnDrawItem(HWND hDlg, LPPROPSHEETPAGEW pPage, const DRAWITEMSTRUCT* pItem) {
  const OEMDEV* pOemDev = pPage ? GetSheetOemDev(pPage) : nullptr;
  switch (pItem->CtlID) {
    case 1235:
      DrawPreview(BASICS_PAGE_ID, hDlg, pItem->hDC, &pItem->rcItem, pPage,
                  IsSheetSubDialogOpen(pPage) ? 0x10000 : 0);
      return 1;
    case 1123:
      DrawCapabilityPane(pItem->hDC, &pItem->rcItem, hDlg, BasicsTipWindow);
      return 1;
    case 1000:
      DrawPaperSizeItem(hDlg, pPage, pItem);
      return 1;
    case 1003:
    case 1040:
      DrawOptionListItem(hDlg, pItem);
      return 1;
    case 1006:
      DrawIconComboItem(hDlg, pItem);
      return 1;
    case 1138:
      DrawOutputMethodItem(pItem);
      return 1;
    case 1015:
      DrawInfoIcon(hDlg, pItem);
      return 1;
    case 1108: {
      static InfoIconEntry s_marker = {{}, 1108, 198, 199, 0, 0, nullptr, {}};
      DrawStopInfoIcon(hDlg, *pItem, s_marker);
      return 0;
    }
    case 1110:
    case 1111:
    case 1115:
    case 1140:
    case 1195:
    case 1196:
    case 2242:
    case 2260:
    case 2504:
      DrawStopInfoIconItem(hDlg, const_cast<DRAWITEMSTRUCT*>(pItem));
      return 1;
    case 1211:
      if (pOemDev && pOemDev->nOrientation == 1)
        DrawPicturePair(pItem, 192, 193);
      else
        DrawPicturePair(pItem, 408, 409);
      return 1;
    case 1141:
      DrawPicturePair(pItem, 431, 432);
      return 1;
    case 1203:
      if (pOemDev && pOemDev->bCollate)
        DrawPicturePair(pItem, 194, 195);
      else
        DrawPicturePair(pItem, 196, 197);
      return 1;
    case 1145:
      if (pOemDev && pOemDev->bJobOffset)
        DrawPicturePair(pItem, 6073, 6074);
      else
        DrawPicturePair(pItem, 6075, 6076);
      return 1;
    default:
      return 0;
  }
}

INT_PTR OnMeasureItem(MEASUREITEMSTRUCT* pItem) {
  if (!pItem || pItem->CtlType != ODT_COMBOBOX) return 0;
  switch (pItem->CtlID) {
    case 1000:
    case 1003:
    case 1006:
    case 1040:
      pItem->itemHeight = 16;
      return 1;
    case 1138:
      pItem->itemHeight = 32;
      return 1;
    default:
      return 0;
  }
}

void OnPaint(HWND hDlg) {
  PAINTSTRUCT ps = {};
  HDC hdc = BeginPaint(hDlg, &ps);
  if (auto pfn = reinterpret_cast<PFN_DrawLogoImage>(GetDeviceLibraryEntry(DEVLIB_DrawLogoImage))) {
    RECT rc = {};
    GetClientRect(hDlg, &rc);
    pfn(hdc, hDlg, &rc, 1);
  }
  EndPaint(hDlg, &ps);
}

// User Setting... (1285): the job name and the secure-print password.
void OnUserSettingButton(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SetSheetSubDialogOpen(pPage, 1);
  const INT_PTR nResult = OpenUserSettingDlg(hDlg, pPage);
  SetSheetSubDialogOpen(pPage, 0);
  if (nResult == 1) NoteBasicsChange(hDlg, pPage);
  if (DocPageWorkFields* pWork = GetDocPageWork(pPage))
    pWork->DialogModeBits &= ~DWORD(DOC_DIALOG_MODE_PASSWORD | DOC_DIALOG_MODE_USER_DATA);
  FinishBasicsChange(hDlg, pPage);
}

// Authentication/Department... (2170): the user's credentials for the device's authentication and
// account track. The middle server's own dialog serves a printer in middle-server authentication.
void OnAuthenticationButton(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // The device's authentication kind and the stored user settings brought up to date first.
  {
    SheetWorkArea* pWork = GetSheetWorkArea(pPage);
    RefreshDeviceAuthSettings(hDlg, GetSheetPrinter(pPage),
                              pWork ? static_cast<DLNKCom*>(pWork->SheetDLNKCom) : nullptr,
                              GetSheetDevOption(pPage), pWork, GetSheetOemDev(pPage));
  }
  if (IsMiddleServerAuth(&Cmn(), GetSheetDevOption(pPage),
                         static_cast<const DevOptionEntry*>(GetDevOptionTable()))) {
    SheetWorkArea* pWork = GetSheetWorkArea(pPage);
    DLNKCom* pCom = pWork ? static_cast<DLNKCom*>(pWork->SheetDLNKCom) : nullptr;
    if (RunMiddleServerAuthDialog(pPage, hDlg, GetSheetOemDev(pPage), GetSheetDevOption(pPage),
                                  GetSheetPrinter(pPage), pCom, nullptr) != 1)
      return;
    SendPageChanged(hDlg, pPage);
    FinishBasicsChange(hDlg, pPage);
    return;
  }
  SetSheetSubDialogOpen(pPage, 1);
  const INT_PTR nResult = OpenAuthenticationDlg(hDlg, pPage);
  SetSheetSubDialogOpen(pPage, 0);
  if (nResult != 1) {
    InvalidatePage(hDlg);
    return;
  }
  SendPageChanged(hDlg, pPage);
  FinishBasicsChange(hDlg, pPage);
}

// The command switch; TRUE when a handler ran.
BOOL OnCommand(HWND hDlg, LPPROPSHEETPAGEW pPage, WPARAM wParam) {
  const WORD wId = LOWORD(wParam), wCode = HIWORD(wParam);
  switch (wCode) {
    case CBN_SELENDOK:
      switch (wId) {
        case 1000:
          OnPaperSizeChange(hDlg, pPage);
          return TRUE;
        case 1040:
          OnOutPaperSizeChange(hDlg, pPage);
          return TRUE;
        case 1006:
          OnPaperSourceChange(hDlg, pPage);
          return TRUE;
        case 1003:
          OnPaperTypeChange(hDlg, pPage);
          return TRUE;
        case 1138:
          OnOutputMethodChange(hDlg, pPage);
          return TRUE;
      }
      return FALSE;
    case EN_CHANGE:
      if (wId == 1033) {
        OnZoomValueChange(hDlg, pPage);
        return TRUE;
      }
      if (wId == 1011) return OnCopiesChange(hDlg, pPage);
      return FALSE;
    case EN_KILLFOCUS:
      if (wId == 1033) {
        OnZoomTest(hDlg, pPage);
        return TRUE;
      }
      return wId == 1011;
    case BN_CLICKED:
      break;
    default:
      return FALSE;
  }
  switch (wId) {
    case 1020:
    case 1023:
      OnOrientationChange(hDlg, pPage, wId);
      return TRUE;
    case 1227:
    case 1228:
      OnZoomModeChange(hDlg, pPage, wId);
      return TRUE;
    case 1014:
    case 1018:
    case 1193:
    case 1194:
      OnBasicsCheckChange(hDlg, pPage, wId);
      return TRUE;
    case 2500:
      OnFullBleedChange(hDlg, pPage);
      return TRUE;
    case 1133:
    case 1134:
      RefreshBasicsAvailability(hDlg, pPage);
      return TRUE;
    case 1032:
      ResetBasicsToDefault(hDlg, pPage);
      return TRUE;
    case 1285:
      OnUserSettingButton(hDlg, pPage);
      return TRUE;
    case 2170:
      OnAuthenticationButton(hDlg, pPage);
      return TRUE;
    case 1287:
      OnPaperSettingButton(hDlg, pPage);
      return TRUE;
    case 1898:
      OnAutoPaperSettingButton(hDlg, pPage);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR OnNotify(HWND hDlg, LPPROPSHEETPAGEW pPage, const NMHDR* pHdr) {
  if (!pHdr || !pPage) return 0;
  switch (pHdr->code) {
    case PSN_SETACTIVE:
      OnBasicsSetActive(hDlg, pPage);
      return 0;
    case PSN_KILLACTIVE:
      return ValidateBasicsPage(hDlg, pPage);
    case PSN_APPLY:
      RefreshPaperGeometry(pPage);
      return 0;
    case PSN_HELP:
      ShowHelp(hDlg, 1, 1000);
      return 0;
    default:
      return 0;
  }
}

}  // namespace

DocPageWorkFields* GetDocPageWork(LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* pArea = pPage ? GetSheetWorkArea(pPage) : nullptr;
  return pArea ? reinterpret_cast<DocPageWorkFields*>(reinterpret_cast<BYTE*>(pArea) + DOC_PAGE_WORK_OFFSET)
               : nullptr;
}

LONG TestBasicsChange(HWND hDlg, WORD wControlId) {
  return CheckPageRules(hDlg, BasicsTipWindow, wControlId);
}

void NoteBasicsChange(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SendPageChanged(hDlg, pPage);
  MarkEasySetModified(hDlg, GetSheetOemDev(pPage));
}

void FinishBasicsChange(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  RefreshBasicsAvailability(hDlg, pPage);
  InvalidatePage(hDlg);
}

void RefreshBasicsHints(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  BuildHintTexts(hDlg, pPage, BASICS_PAGE_ID, 1);
}

void InvalidateAfterEdit(HWND hDlg, LPPROPSHEETPAGEW pPage, int nUpDownId) {
  InvalidateRect(IsHostedInMyTab(pPage) ? GetAncestor(hDlg, GA_ROOT) : hDlg, nullptr, FALSE);
  ValidateControlArea(GetSheetWorkArea(pPage), hDlg, nUpDownId);
  if (HWND hUpDown = GetDlgItem(hDlg, nUpDownId))
    RedrawWindow(hUpDown, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

const BYTE* GetItemRow(HWND hDlg, int nId, LONG lIndex) {
  if (lIndex < 0) return nullptr;
  const LRESULT data = ComboGetItemData(hDlg, nId, lIndex);
  return data == CB_ERR ? nullptr : reinterpret_cast<const BYTE*>(data);
}

LONG RowValue(const BYTE* pRow) {
  LONG lValue = 0;
  if (pRow) std::memcpy(&lValue, pRow + offsetof(OptionEntry, nValue), sizeof lValue);
  return lValue;
}

LONG SelectItemByValue(HWND hDlg, int nId, LONG lValue) {
  LONG lFound = -1;
  const LONG n = LONG(ComboGetCount(hDlg, nId));
  for (LONG i = 0; i < n && lFound < 0; ++i) {
    const BYTE* pRow = GetItemRow(hDlg, nId, i);
    if (pRow && RowValue(pRow) == lValue) lFound = i;
  }
  ComboSetCurSel(hDlg, nId, lFound);
  return lFound;
}

BOOL GetSelectedValue(HWND hDlg, int nId, LONG* pValue) {
  const BYTE* pRow = GetItemRow(hDlg, nId, LONG(ComboGetCurSel(hDlg, nId)));
  if (!pRow) return FALSE;
  *pValue = RowValue(pRow);
  return TRUE;
}

void InitBasicsPage(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  // The settings rules find the page's features by the page window's id: the page id.
  if (!IsHostedInMyTab(pPage)) SetWindowLongPtrW(hDlg, GWLP_ID, BASICS_PAGE_ID);
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, BASICS_PAGE_ID, pPage);
  if (const DispStringRow* pTable = FindDialogDispStrings(BASICS_PAGE_ID)) ReplaceDlgDispString(hDlg, pTable);
  RecordPageControlRects(hDlg, pPage, BASICS_PAGE_ID);
  if (!IsHostedInMyTab(pPage)) {
    CreateInfoIconTips(hDlg);
    BasicsTipWindow = CreateTooltipWindow(hDlg);
    StoreStopIconRect(hDlg, InfoIconTable);
  }
  RefreshBasicsHints(hDlg, pPage);
  InitZoomControls(hDlg, pPage);
  InitCopiesControls(hDlg, pPage);
  LockBasicsControls(hDlg, pPage);
  for (int id : kAvailabilityControls)
    if (!IsControlAvailable(pPage, id)) ShowDlgItem(hDlg, id, FALSE);
  for (int id : kShownWhenAvailable)
    if (IsControlAvailable(pPage, id)) ShowDlgItem(hDlg, id, TRUE);
  ShowDlgItem(hDlg, 2500, FALSE);
  ShowDlgItem(hDlg, 2600, FALSE);
}

void OnBasicsSetActive(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  HWND hSheet = GetParent(hDlg);
  if (HWND hTab = reinterpret_cast<HWND>(SendMessageW(hSheet, PSM_GETTABCONTROL, 0, 0)))
    PostMessageW(hSheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hTab), TRUE);
  if (IsMyTabSheet(hDlg)) {
    PageSetActiveRefresh(hDlg, pPage, BASICS_PAGE_ID, 1, 0, 63);
    RefreshBasicsControls(hDlg, pPage);
  } else {
    // The page's own tooltip window takes the rules' tips; the information icons' tips are made
    // again for this page's icons (another page may have taken those of the same ids).
    CreateInfoIconTips(hDlg);
    TestBasicsChange(hDlg, 0);
    RefreshBasicsHints(hDlg, pPage);
    if (OEMDEV* pOemDev = GetSheetOemDev(pPage)) StoreTrayPaperType(pOemDev);
    RefreshBasicsControls(hDlg, pPage);
    // The two spooler fix-ups that precede these change nothing on the sheets of this system.
    BOOL(*const kFixUps[])
    (LPPROPSHEETPAGEW) = {FixSheetBinding, FixSheetPageLayout, FixSheetBookletOrder, FixSheetLayoutMode};
    for (auto pfn : kFixUps)
      if (pfn(pPage)) NoteBasicsChange(hDlg, pPage);
  }
  RefreshBasicsAvailability(hDlg, pPage);
}

LONG ValidateBasicsPage(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  DocPageWorkFields* pWork = GetDocPageWork(pPage);
  if (pWork) pWork->ValidatingPage = 1;
  struct Step {
    BOOL (*pfnCommit)(HWND, LPPROPSHEETPAGEW);
    int nFocusId;  // 0: none
  };
  // The offset check box is not re-committed here: its click stores it.
  const Step kSteps[] = {{CommitPaperSize, 1000},   {CommitOutPaperSize, 1040}, {CommitZoomMode, 0},
                         {CommitZoomValue, 1033},   {CommitOrientation, 0},     {CommitPaperType, 1003},
                         {CommitPaperSource, 1006}, {CommitCopies, 1011},       {CommitCollate, 0},
                         {CommitOutputMethod, 0},   {CommitPaperOptions, 0}};
  BOOL bOk = TRUE;
  for (const Step& step : kSteps) {
    if (step.pfnCommit == CommitPaperType && Cmn().MediaTypeDetail) continue;
    if (!step.pfnCommit(hDlg, pPage)) {
      if (step.nFocusId) SetFocus(GetDlgItem(hDlg, step.nFocusId));
      bOk = FALSE;
      break;
    }
  }
  if (pWork) pWork->ValidatingPage = 0;
  if (bOk) return 0;
  SetPageWindowLong(hDlg, pPage, DWLP_MSGRESULT, TRUE);
  return 1;
}

void RefreshBasicsControls(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  FillPaperSizeList(hDlg, pPage);
  FillOutPaperSizeList(hDlg, pPage);
  FillPaperSourceList(hDlg);
  FillPaperTypeList(hDlg);
  FillOutputMethodList(hDlg);
  ShowPaperSize(hDlg, pPage);
  ShowOutPaperSize(hDlg, pPage);
  ShowZoomMode(hDlg, pPage);
  ShowZoomValue(hDlg, pPage);
  ShowOrientation(hDlg, pPage);
  ShowPaperSource(hDlg, pPage);
  ShowPaperType(hDlg, pPage);
  ShowCopies(hDlg, pPage);
  ShowOutputMethod(hDlg, pPage);
  ShowBasicsChecks(hDlg, pPage);
  ShowFullBleed(hDlg, pPage);
  const OEMDEV* pOemDev = GetSheetOemDev(pPage);
  const BOOL bManual = pOemDev && !pOemDev->bScaleAuto;
  EnableDlgItem(hDlg, 1033, bManual);
  EnableDlgItem(hDlg, 1206, bManual);
}

void RefreshBasicsAvailability(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!pOemDev) return;
  const CMNDCDATA& c = Cmn();
  EnableDlgItem(hDlg, 1033, !pOemDev->bScaleAuto);
  EnableDlgItem(hDlg, 1206, !pOemDev->bScaleAuto);
  if (c.PaperSourceTraySetting) {
    const BOOL bOtherTray = pOemDev->nDefaultSource != BASICS_AUTO_TRAY;
    const int nTypeControl = c.MediaTypeDetail ? 1898 : 1003;
    ShowDlgItem(hDlg, 1108, bOtherTray);
    EnableDlgItem(hDlg, nTypeControl, !bOtherTray);
  }
  EnableWebPageButton(hDlg, pPage);
  if (HasDlgItem(hDlg, 2170) && IsWindowVisible(GetDlgItem(hDlg, 2170)))
    EnableDlgItem(hDlg, 2170, !IsAuthButtonBlocked(pPage) && !IsFeatureGreyed(2170));
  if (c.JobRetention == 1) EnableDlgItem(hDlg, 1138, !IsFeatureGreyed(1138));
  LockBasicsControls(hDlg, pPage);
}

void RefreshBasicsEnables(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  RefreshBasicsAvailability(hDlg, pPage);
}

void ResetBasicsToDefault(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  const OEMDEV* pDefault = LoadSheetDefaultOemDev(pPage);
  if (!pOemDev || !pDefault) return;
  FocusDlgItemOnce(hDlg, 1032);
  const SHORT nKeptScale = pOemDev->nScale;
  BOOL bCopied = FALSE;
  auto has = [&](int id) { return HasDlgItem(hDlg, id); };
  if (has(2500) && pOemDev->nFullBleed != pDefault->nFullBleed) {
    pOemDev->nFullBleed = pDefault->nFullBleed;
    ShowFullBleed(hDlg, pPage);
    bCopied = TRUE;
  }
  if (has(1000) && pOemDev->nPaperSize != pDefault->nPaperSize) {
    pOemDev->nPaperSize = pDefault->nPaperSize;
    ShowPaperSize(hDlg, pPage);
    bCopied = TRUE;
  }
  if (has(1040) && pOemDev->nOutPaperSize != pDefault->nOutPaperSize) {
    pOemDev->nOutPaperSize = pDefault->nOutPaperSize;
    ShowOutPaperSize(hDlg, pPage);
    bCopied = TRUE;
  }
  pOemDev->byUnitInUserDefPaper = pDefault->byUnitInUserDefPaper;
  pOemDev->byUnitOutUserDefPaper = pDefault->byUnitOutUserDefPaper;
  if (has(1006) && pOemDev->nDefaultSource != pDefault->nDefaultSource) {
    pOemDev->nDefaultSource = pDefault->nDefaultSource;
    ShowPaperSource(hDlg, pPage);
    bCopied = TRUE;
  }
  if (has(1003) && pOemDev->nMediaType != pDefault->nMediaType &&
      (!Cmn().PaperSourceTraySetting || has(1006) || pOemDev->nDefaultSource == BASICS_AUTO_TRAY)) {
    pOemDev->nMediaType = pDefault->nMediaType;
    ShowPaperType(hDlg, pPage);
    bCopied = TRUE;
  }
  if (has(1012)) {
    BOOL bTranslated = FALSE;
    const UINT uTyped = GetDlgItemInt(hDlg, 1011, &bTranslated, FALSE);
    if (pOemDev->nCopies != pDefault->nCopies || (bTranslated && uTyped != pOemDev->nCopies) ||
        !bTranslated) {
      pOemDev->nCopies = pDefault->nCopies;
      ShowCopies(hDlg, pPage);
      bCopied = TRUE;
    }
  }
  if (has(1014) && pOemDev->bCollate != pDefault->bCollate) {
    pOemDev->bCollate = pDefault->bCollate;
    ShowBasicsChecks(hDlg, pPage);
    InvalidateRect(GetDlgItem(hDlg, 1203), nullptr, TRUE);
    bCopied = TRUE;
  }
  if (has(1018) && pOemDev->bJobOffset != pDefault->bJobOffset) {
    pOemDev->bJobOffset = pDefault->bJobOffset;
    ShowBasicsChecks(hDlg, pPage);
    InvalidateRect(GetDlgItem(hDlg, 1145), nullptr, TRUE);
    bCopied = TRUE;
  }
  if (has(1020) && pOemDev->nOrientation != pDefault->nOrientation) {
    pOemDev->nOrientation = pDefault->nOrientation;
    ShowOrientation(hDlg, pPage);
    FixSheetBinding(pPage);
    FixSheetPageLayout(pPage);
    FixSheetBookletOrder(pPage);
    FixSheetLayoutMode(pPage);
    bCopied = TRUE;
  }
  if (has(1227) && pOemDev->bScaleAuto != pDefault->bScaleAuto) {
    pOemDev->bScaleAuto = pDefault->bScaleAuto;
    ShowZoomMode(hDlg, pPage);
    SetZoomRange(hDlg, pOemDev->bScaleAuto);
    bCopied = TRUE;
  }
  if (has(1033) && !pOemDev->bScaleAuto && pOemDev->nScale != pDefault->nScale) {
    pOemDev->nScale = pDefault->nScale;
    ShowZoomValue(hDlg, pPage);
    bCopied = TRUE;
  }
  HANDLE hPrinter = GetSheetPrinter(pPage);
  FixSettingList fixed = {};
  const BOOL bFixedOutput = hPrinter && hPrinter != INVALID_HANDLE_VALUE &&
                            ReadFixSettingList(hPrinter, &fixed) &&
                            IsInFixSettingList(&fixed, "OutputMethod");
  if (has(1138) && !bFixedOutput && pOemDev->nOutputMethod != pDefault->nOutputMethod) {
    pOemDev->nOutputMethod = pDefault->nOutputMethod;
    ShowOutputMethod(hDlg, pPage);
    bCopied = TRUE;
  }
  if (has(1193) && pOemDev->bPaperOption1 != pDefault->bPaperOption1) {
    pOemDev->bPaperOption1 = pDefault->bPaperOption1;
    ShowBasicsChecks(hDlg, pPage);
    bCopied = TRUE;
  }
  if (has(1194) && pOemDev->bPaperOption2 != pDefault->bPaperOption2) {
    pOemDev->bPaperOption2 = pDefault->bPaperOption2;
    ShowBasicsChecks(hDlg, pPage);
    bCopied = TRUE;
  }
  if (bCopied) {
    FixSheetStapleMode(pPage);
    FixPunchMode(g_pCmnDevCap, pOemDev);
    TestBasicsChange(hDlg, 0);
    FixSheetStapleMode(pPage);
    FixPunchMode(g_pCmnDevCap, pOemDev);
    RefreshBasicsHints(hDlg, pPage);
    RefreshPaperGeometry(pPage);
  }
  if (pOemDev->bScaleAuto) {
    const LONG lZoom = GetSheetAutoZoom(pPage);
    if (lZoom > 0 && lZoom != pOemDev->nScale) {
      pOemDev->nScale = SHORT(lZoom);
      ShowZoomValue(hDlg, pPage);
    }
  }
  if (bCopied || pOemDev->nScale != nKeptScale) {
    NoteBasicsChange(hDlg, pPage);
    SetMyTabPageResult(hDlg, pPage, 1);
  }
  FinishBasicsChange(hDlg, pPage);
}

extern "C" ZEDQ_EXPORT INT_PTR WINAPI Prc_DocPaper1Proc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR lHooked = 0;
  if (RunPageHookChain(PAGE_CHAIN_PANE_FIRST, BASICS_PAGE_ID, hDlg, uMsg, wParam, lParam, &lHooked))
    return lHooked;
  if (uMsg == WM_INITDIALOG) {
    InitBasicsPage(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
    return 0;
  }
  LPPROPSHEETPAGEW pPage = reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
  switch (uMsg) {
    case WM_COMMAND:
      return pPage && OnCommand(hDlg, pPage, wParam) ? 1 : 0;
    case WM_NOTIFY:
      return OnNotify(hDlg, pPage, reinterpret_cast<const NMHDR*>(lParam));
    case WM_DRAWITEM:
      return lParam ? OnDrawItem(hDlg, pPage, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) : 0;
    case WM_MEASUREITEM:
      return OnMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    case WM_PAINT:
      OnPaint(hDlg);
      return 1;
    case WM_DESTROY:
      FreePageControlRects(hDlg, pPage, BASICS_PAGE_ID);
      if (BasicsTipWindow && GetParent(BasicsTipWindow) == hDlg) BasicsTipWindow = nullptr;
      return 0;
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowPageItemHelp(hDlg, BASICS_PAGE_ID, uMsg, wParam, lParam, kBasicsHelpIds);
      return 0;
    default:
      return 0;
  }
}
