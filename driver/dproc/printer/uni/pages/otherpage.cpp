// The Other page: its procedure, its start (display strings, what the model offers, the e-mail row
// closed up when the model has no notification, captions fitted into My Tab), its activation, the
// changes a person makes (each tested against the model's rules), the notification address and
// its checks, Default and the Version dialog.
#include "pages/otherpage.h"

#include <commctrl.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include <zedq/textfit.h>

#include "devicelib.h"
#include "dialogs/itemdrawing.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/numtext.h"
#include "framework/controlwrappers.h"
#include "framework/fieldchange.h"
#include "framework/helpsupport.h"
#include "framework/pagehooks.h"
#include "messagetables.h"
#include "modeldata/capability.h"
#include "modeldata/optiontables.h"
#include "modeldata/versions.h"
#include "pages/pageadapters.h"
#include "pages/pagerefresh.h"
#include "pages/versionpage.h"
#include "preview/previewpane.h"
#include "settings/builtinrules.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/ruleenv.h"
#include "settings/sheetdefaults.h"
#include "settings/userstore.h"
#include "sheetcontext/sheetaccess.h"

HWND OtherTipWindow = nullptr;

namespace {

constexpr DWORD kNoHelp = static_cast<DWORD>(-1);
constexpr UINT kRatioItemHeight = 16;
constexpr LONG kCaptionEntry = 1;
constexpr LONG kInvalidEntry = 3;
constexpr LONG kNoAddressEntry = 110;
constexpr LONG kBadAddressEntry = 221;
constexpr int kEmailChars = 129;  // the address field: 128 characters and the terminator

// Control id: help context pairs, column by column, ended by 0, 0.
const DWORD kOtherHelpIds[] = {
    1199, kNoHelp, 1235,    kNoHelp, 1123,    kNoHelp, 1131, 9570,  1132,    9570, 1133,    9580, 1134,
    9590, 1069,    kNoHelp, 1135,    kNoHelp, 1865,    9230, 2263,  9210,    2261, 9220,    2264, 9210,
    2262, 9220,    2501,    13060,   1218,    13060,   1880, 1330,  2527,    9240, 2528,    9240, 2592,
    9250, 2591,    9250,    2597,    1331,    2596,    1331, 2598,  kNoHelp, 1074, kNoHelp, 1015, kNoHelp,
    1016, kNoHelp, 1201,    9520,    1032,    9510,    1130, 11000, 0,       0};
// My Tab's hosted controls of this page take their help topics from this table.
[[maybe_unused]] const bool g_bHelpIdsRegistered =
    (RegisterDocPageHelpIds(OTHER_PAGE_ID, kOtherHelpIds), true);

const int kLockedList[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, 2263,
                           2261, 1218, 1880, 2527, 2592, 2597, 2598, 1032};
const int kModelList[] = {2263, 2264, 2261, 2262, 2527, 2528, 2592, 2591, 2597, 2598, 2596};
const int kFitList[] = {2263, 2261, 1218, 2527, 2592, 2597};

const CMNDCDATA& Cmn() {
  static const CMNDCDATA kNone = {};
  return g_pCmnDevCap ? *g_pCmnDevCap : kNone;
}
BOOL ModelHasEmail() {
  return Cmn().EmailNotify != 0;
}
BOOL ModelHasBlankCheck() {
  return Cmn().ChkBlankRatio != 0;
}

void SetCheck(HWND hDlg, int nId, LONG lValue) {
  CheckDlgButton(hDlg, nId, lValue ? BST_CHECKED : BST_UNCHECKED);
}
BYTE GetCheck(HWND hDlg, int nId) {
  return IsDlgButtonChecked(hDlg, nId) == BST_CHECKED ? 1 : 0;
}

// The e-mail address field of the settings record as a terminated text.
void CopyAddress(LPWSTR pszTo, LPCWSTR pszFrom) {
  memcpy(pszTo, pszFrom, kEmailChars * sizeof(WCHAR));
  pszTo[kEmailChars - 1] = 0;
}

BOOL ClientRectOf(HWND hDlg, int nId, RECT* pRect) {
  HWND hItem = GetDlgItem(hDlg, nId);
  if (!hItem || !GetWindowRect(hItem, pRect)) return FALSE;
  MapWindowPoints(HWND_DESKTOP, hDlg, reinterpret_cast<POINT*>(pRect), 2);
  return TRUE;
}
void MoveUp(HWND hDlg, int nId, LONG lShift) {
  RECT rc;
  if (!ClientRectOf(hDlg, nId, &rc)) return;
  MoveWindow(GetDlgItem(hDlg, nId), rc.left, rc.top - lShift, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

// Without e-mail notification the rows below it move up one row in each column.
void CloseEmailGap(HWND hDlg) {
  RECT rcFrom, rcTo;
  if (ClientRectOf(hDlg, OC_RECT_OUT_ICON, &rcFrom) && ClientRectOf(hDlg, OC_EMAIL_ICON, &rcTo)) {
    const LONG lShift = rcFrom.top - rcTo.top;
    for (int nId : {OC_RECT_OUT_ICON, OC_GRADATION_ICON, OC_BLANK_ICON}) MoveUp(hDlg, nId, lShift);
  }
  if (ClientRectOf(hDlg, OC_RECT_OUT, &rcFrom) && ClientRectOf(hDlg, OC_EMAIL_NOTIFY, &rcTo)) {
    const LONG lShift = rcFrom.top - rcTo.top;
    for (int nId : {OC_RECT_OUT, OC_GRADATION, OC_BLANK_CHECK, OC_BLANK_RATIO}) MoveUp(hDlg, nId, lShift);
  }
}

// True when the text ends in an accelerator group: "(", "&", one character, ")".
BOOL EndsInAcceleratorGroup(LPCWSTR psz, int n) {
  return n >= 4 && psz[n - 4] == u'(' && psz[n - 3] == u'&' && psz[n - 1] == u')';
}

// The check-box captions cut with "..." to fit the narrower columns of My Tab.
void FitCaptionsIntoMyTab(HWND hDlg) {
  HDC hdc = GetDC(hDlg);
  if (!hdc) return;
  for (int nId : kFitList) {
    HWND hItem = GetDlgItem(hDlg, nId);
    RECT rc;
    WCHAR szText[96] = {};
    if (!hItem || !GetWindowRect(hItem, &rc) || GetWindowTextW(hItem, szText, 96) <= 0) continue;
    const LONG lAvailable = (rc.right - rc.left) - (rc.bottom - rc.top);
    WCHAR szSuffix[8] = u"...(&a)";
    const WCHAR* pAmp = nullptr;
    for (const WCHAR* p = szText; *p; ++p)
      if (*p == u'&') {
        pAmp = p;
        break;
      }
    const BOOL bMnemonic = pAmp && pAmp[1];
    if (bMnemonic) szSuffix[5] = pAmp[1];
    int n = lstrlenW(szText);
    if (EndsInAcceleratorGroup(szText, n)) {
      n -= 4;
    } else {
      szSuffix[3] = 0;
    }
    n = (n < 95 ? n : 95) - 1;
    const int p0 = n;
    int p = n;
    HFONT hFont = reinterpret_cast<HFONT>(SendMessageW(hItem, WM_GETFONT, 0, 0));
    HGDIOBJ hOld = hFont ? SelectObject(hdc, hFont) : nullptr;
    SIZE size = {};
    LONG lAmpWidth = 0;
    if (bMnemonic && GetTextExtentPoint32W(hdc, u"&", 1, &size)) lAmpWidth = size.cx;
    while (p > 0) {
      if (!GetTextExtentPoint32W(hdc, szText, lstrlenW(szText), &size)) break;
      if (size.cx - lAmpWidth <= lAvailable) break;
      if (bMnemonic) {
        if (szText[p - 1] == u'&') {
          --p;
          szText[p] = 0;
        }
        BOOL bAmpLeft = FALSE;
        for (const WCHAR* q = szText; *q; ++q) bAmpLeft |= *q == u'&';
        if (!bAmpLeft) lAmpWidth = 0;
      }
      const int nSuffix = lstrlenW(szSuffix);
      if (p + nSuffix >= 96) break;
      memcpy(szText + p, szSuffix, (nSuffix + 1) * sizeof(WCHAR));
      --p;
    }
    if (p != p0) SetWindowTextW(hItem, szText);
    if (hOld) SelectObject(hdc, hOld);
  }
  ReleaseDC(hDlg, hdc);
}

HWND TipWindowOf(LPPROPSHEETPAGEW) {
  return OtherTipWindow;
}

void InitOtherPage(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, OTHER_PAGE_ID, pPage);
  if (const DispStringRow* pTable = FindDialogDispStrings(OTHER_PAGE_ID)) ReplaceDlgDispString(hDlg, pTable);
  OEMDEV* pOem = pPage ? GetSheetOemDev(pPage) : nullptr;
  const DEVOPTION* pDev = pPage ? GetSheetDevOption(pPage) : nullptr;
  if (pOem && pDev && pDev->nEMFSpool) pOem->bChkBlankRatio = 0;
  const BOOL bHosted = pPage && IsHostedInMyTab(pPage);
  if (!bHosted) {
    // The settings rules know a page by its window's control id.
    if (!GetWindowLongPtrW(hDlg, GWLP_ID)) SetWindowLongPtrW(hDlg, GWLP_ID, OTHER_PAGE_ID);
    CreateInfoIconTips(hDlg);
    OtherTipWindow = CreateTooltipWindow(hDlg);
    BuildHintTexts(hDlg, pPage, OTHER_PAGE_ID, 1);
  }
  if (pPage && !CanEditDocSettings(pPage))
    for (int nId : kLockedList) EnableWindow(GetDlgItem(hDlg, nId), FALSE);
  for (int nId : kModelList)
    if (!IsControlAvailable(pPage, nId)) ShowDlgItem(hDlg, nId, FALSE);
  ShowDlgItem(hDlg, OC_PRINT_PREVIEW, FALSE);
  ShowDlgItem(hDlg, OC_PREVIEW_ICON, FALSE);
  if (!bHosted && !ModelHasEmail()) CloseEmailGap(hDlg);
  for (int nId : {OC_EMAIL_NOTIFY, OC_EMAIL_ADDRESS, OC_EMAIL_ICON})
    ShowDlgItem(hDlg, nId, IsControlAvailable(pPage, nId));
  if (ModelHasEmail()) {
    ShowEmailNotifyCheck(hDlg, pPage);
    SendDlgItemMessageW(hDlg, OC_EMAIL_ADDRESS, EM_LIMITTEXT, OTHER_EMAIL_ANSI_LIMIT, 0);
    ShowEmailAddressText(hDlg, pPage);
  }
  if (!bHosted)
    StoreStopIconRect(hDlg, InfoIconTable);
  else
    FitCaptionsIntoMyTab(hDlg);
  RecordPageControlRects(hDlg, pPage, OTHER_PAGE_ID);
}

LONG SetActive(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  HWND hSheet = GetParent(hDlg);
  if (HWND hTab = hSheet ? PropSheet_GetTabControl(hSheet) : nullptr)
    PostMessageW(hSheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hTab), TRUE);
  if (IsMyTabSheet(hDlg)) {
    PageSetActiveRefresh(hDlg, pPage, OTHER_PAGE_ID, 1, 0, 3);
  } else {
    CheckPageRules(hDlg, TipWindowOf(pPage));
    BuildHintTexts(hDlg, pPage, OTHER_PAGE_ID, 1);
  }
  FillBlankRatioCombo(hDlg, pPage);
  ShowPptJobCtrlCheck(hDlg, pPage);
  ShowRectOutModeCheck(hDlg, pPage);
  ShowTwoColorGradationCheck(hDlg, pPage);
  ShowChkBlankRatioCheck(hDlg, pPage);
  SelectBlankRatioCombo(hDlg, pPage);
  EnableWindow(GetDlgItem(hDlg, OC_EXCEL), CanEditDocSettings(pPage));
  ShowExcelJobCtrlCheck(hDlg, pPage);
  ShowEmailNotifyCheck(hDlg, pPage);
  ShowEmailAddressText(hDlg, pPage);
  RefreshOtherPageControls(hDlg, pPage);
  return 0;
}

// PSN_KILLACTIVE: the notification switch and the address are stored and checked; TRUE keeps the
// page active after a warning.
INT_PTR KillActive(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = GetSheetOemDev(pPage);
  if (!pOem || !HasDlgItem(hDlg, OC_EMAIL_NOTIFY)) return 0;
  CommitEmailNotifyCheck(hDlg, pPage);
  WCHAR szAddress[kEmailChars] = {};
  GetDlgItemTextW(hDlg, OC_EMAIL_ADDRESS, szAddress, kEmailChars);
  memcpy(pOem->szEmailAddress, szAddress, sizeof szAddress);
  if (pOem->bEmailNotify && !szAddress[0]) {
    ShowMessageById(hDlg, kCaptionEntry, kInvalidEntry, kNoAddressEntry, MB_ICONWARNING, 0, 0);
  } else if (!IsPlainEmailAddress(szAddress)) {
    ShowMessageById(hDlg, kCaptionEntry, kBadAddressEntry, 0, MB_ICONWARNING, 0, 0);
  } else {
    return 0;
  }
  FocusDlgItem(hDlg, OC_EMAIL_ADDRESS);
  SetPageWindowLong(hDlg, pPage, DWLP_MSGRESULT, TRUE);
  return 1;
}

INT_PTR OnNotify(HWND hDlg, LPPROPSHEETPAGEW pPage, const NMHDR* pHeader) {
  if (!pPage) return 0;
  switch (pHeader->code) {
    case PSN_SETACTIVE:
      return SetActive(hDlg, pPage);
    case PSN_KILLACTIVE:
      return KillActive(hDlg, pPage);
    case PSN_APPLY: {
      const SheetWorkArea* pArea = GetSheetWorkArea(pPage);
      WCHAR szVendor[COMPANY_NAME_SIZE];
      GetCompanyName(szVendor, COMPANY_NAME_SIZE);
      if (pArea) WriteExcelJobCtrl(GetSheetPrinter(pPage), pArea->ExcelJobCtrlOn, szVendor);
      return 0;
    }
    case PSN_HELP:
      ShowHelp(hDlg, HELP_CONTEXT, 9200);
      return 0;
    default:
      return 0;
  }
}

INT_PTR OnDrawItem(HWND hDlg, LPPROPSHEETPAGEW pPage, DRAWITEMSTRUCT* pItem) {
  switch (pItem->CtlID) {
    case OC_HINT_ICON:
      DrawInfoIcon(hDlg, pItem);
      return 1;
    case OC_CAPABILITY:
      DrawCapabilityPane(pItem->hDC, &pItem->rcItem, hDlg, OtherTipWindow);
      return 1;
    case OC_PREVIEW:
      DrawPreview(OTHER_PAGE_ID, hDlg, pItem->hDC, &pItem->rcItem, pPage,
                  pPage && IsSheetSubDialogOpen(pPage) ? 0x10000 : 0);
      return 1;
    case OC_PPT_ICON:
    case OC_EXCEL_ICON:
    case OC_EMAIL_ICON:
    case OC_RECT_OUT_ICON:
    case OC_GRADATION_ICON:
    case OC_BLANK_ICON:
      DrawStopInfoIconItem(hDlg, pItem);
      return 1;
    case OC_BLANK_RATIO:
      DrawIconComboItem(hDlg, pItem);
      return 1;
    default:
      return 0;
  }
}

// One rule-checked change: the notification, the control, its stored byte span, its Commit and Show.
struct OtherChange {
  WORD wCode;
  FieldMember member;
};
#define OTHER_FIELD(name, cb) offsetof(OEMDEV, name), static_cast<BYTE>(cb), 0, 0, 0, FIELD_HOLD_NONE, 0, 0
const OtherChange kChanges[] = {
    {BN_CLICKED,
     {OC_PPT, OTHER_FIELD(bPPTRmvWhiteBkg, sizeof(LONG)), FieldCommitOf<CommitPptJobCtrlCheck>,
      FieldShowOf<ShowPptJobCtrlCheck>}},
    {BN_CLICKED,
     {OC_EMAIL_NOTIFY, OTHER_FIELD(bEmailNotify, 1), FieldCommitOf<CommitEmailNotifyCheck>,
      FieldShowOf<ShowEmailNotifyCheck>}},
    {BN_CLICKED,
     {OC_RECT_OUT, OTHER_FIELD(bRectOutMode, 1), FieldCommitOf<CommitRectOutModeCheck>,
      FieldShowOf<ShowRectOutModeCheck>}},
    {BN_CLICKED,
     {OC_GRADATION, OTHER_FIELD(b2ColorGradation, 1), FieldCommitOf<CommitTwoColorGradationCheck>,
      FieldShowOf<ShowTwoColorGradationCheck>}},
    {BN_CLICKED,
     {OC_BLANK_CHECK, OTHER_FIELD(bChkBlankRatio, 1), FieldCommitOf<CommitChkBlankRatioCheck>,
      FieldShowOf<ShowChkBlankRatioCheck>}},
    {CBN_SELENDOK,
     {OC_BLANK_RATIO, OTHER_FIELD(nChkBlankRatio, 1), FieldCommitOf<CommitBlankRatioCombo>,
      FieldShowOf<SelectBlankRatioCombo>}},
};
#undef OTHER_FIELD

HWND OtherTip(HWND, LPPROPSHEETPAGEW pPage) {
  return TipWindowOf(pPage);
}
const FieldPage kOtherFieldPage = {OTHER_PAGE_ID, OtherTip, nullptr};

INT_PTR RunChange(HWND hDlg, LPPROPSHEETPAGEW pPage, const FieldMember& change) {
  OEMDEV* pOem = GetSheetOemDev(pPage);
  if (!pOem) return 1;
  if (RunFieldChange(hDlg, pPage, kOtherFieldPage, change)) {
    SendPageChanged(hDlg, pPage);
    if (change.nId != OC_EMAIL_NOTIFY) MarkEasySetModified(hDlg, pOem);
  }
  RefreshOtherPageControls(hDlg, pPage);
  if (change.nId != OC_BLANK_RATIO) InvalidatePage(hDlg);
  return 1;
}

INT_PTR ChangeExcelJobCtrl(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* pArea = GetSheetWorkArea(pPage);
  if (!pArea) return 1;
  const DWORD dwOld = pArea->ExcelJobCtrlOn;
  CommitExcelJobCtrlCheck(hDlg, pPage);
  BuildHintTexts(hDlg, pPage, OTHER_PAGE_ID, 1);
  if (pArea->ExcelJobCtrlOn != dwOld) SendPageChanged(hDlg, pPage);
  RefreshOtherPageControls(hDlg, pPage);
  InvalidatePage(hDlg);
  return 1;
}

INT_PTR ResetOtherPageToDefault(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  FocusDlgItemOnce(hDlg, OC_DEFAULT);
  OEMDEV* pOem = GetSheetOemDev(pPage);
  const OEMDEV* pDefault = LoadSheetDefaultOemDev(pPage);
  if (!pOem || !pDefault) return 1;
  BOOL bChanged = FALSE, bEasySet = FALSE;
  for (const OtherChange& row : kChanges) {
    const FieldMember& change = row.member;
    if (change.nId == OC_EMAIL_NOTIFY || !HasDlgItem(hDlg, change.nId)) continue;
    BYTE* pTo = reinterpret_cast<BYTE*>(pOem) + change.field;
    const BYTE* pFrom = reinterpret_cast<const BYTE*>(pDefault) + change.field;
    if (!memcmp(pTo, pFrom, FieldSpan(change))) continue;
    memcpy(pTo, pFrom, FieldSpan(change));
    change.pfnShow(hDlg, pPage, change.nId);
    bChanged = bEasySet = TRUE;
  }
  SheetWorkArea* pArea = GetSheetWorkArea(pPage);
  if (IsExplorerHost() && HasDlgItem(hDlg, OC_EXCEL) && pArea) {
    const DWORD dwDefault = GetDefaultExcelJobCtrl(g_pCmnDevCap, GetSheetPrinter(pPage));
    if (dwDefault != pArea->ExcelJobCtrlOn) {
      pArea->ExcelJobCtrlOn = dwDefault;
      ShowExcelJobCtrlCheck(hDlg, pPage);
      bChanged = TRUE;
    }
  }
  if (HasDlgItem(hDlg, OC_EMAIL_NOTIFY) && pOem->bEmailNotify != pDefault->bEmailNotify) {
    pOem->bEmailNotify = pDefault->bEmailNotify;
    ShowEmailNotifyCheck(hDlg, pPage);
    bChanged = TRUE;
  }
  if (HasDlgItem(hDlg, OC_EMAIL_ADDRESS)) {
    WCHAR szShown[kEmailChars] = {}, szDefault[kEmailChars];
    GetDlgItemTextW(hDlg, OC_EMAIL_ADDRESS, szShown, kEmailChars);
    CopyAddress(szDefault, pDefault->szEmailAddress);
    if (lstrcmpiW(szShown, szDefault) != 0) {
      memcpy(pOem->szEmailAddress, szDefault, sizeof szDefault);
      ShowEmailAddressText(hDlg, pPage);
      bChanged = TRUE;
    }
  }
  if (bChanged) {
    CheckPageRules(hDlg, TipWindowOf(pPage));
    BuildHintTexts(hDlg, pPage, OTHER_PAGE_ID, 1);
    SendPageChanged(hDlg, pPage);
    SetMyTabPageResult(hDlg, pPage, 1);
  }
  if (bEasySet) MarkEasySetModified(hDlg, pOem);
  RefreshOtherPageControls(hDlg, pPage);
  InvalidatePage(hDlg);
  return 1;
}

INT_PTR OnCommand(HWND hDlg, LPPROPSHEETPAGEW pPage, WPARAM wParam) {
  if (!pPage) return 0;
  const WORD wId = LOWORD(wParam), wCode = HIWORD(wParam);
  for (const OtherChange& row : kChanges)
    if (row.member.nId == wId && row.wCode == wCode) return RunChange(hDlg, pPage, row.member);
  if (wId == OC_EMAIL_ADDRESS && wCode == EN_UPDATE) {
    OEMDEV* pOem = GetSheetOemDev(pPage);
    WCHAR szText[kEmailChars] = {};
    if (LimitEmailAddressText(hDlg, OC_EMAIL_ADDRESS, szText)) SendPageChanged(hDlg, pPage);
    if (pOem) memcpy(pOem->szEmailAddress, szText, sizeof szText);
    return 1;
  }
  if (wCode != BN_CLICKED) return 0;
  switch (wId) {
    case OC_EXCEL:
      return ChangeExcelJobCtrl(hDlg, pPage);
    case OC_EASYSET_SAVE:
    case OC_EASYSET_EDIT:
      RefreshOtherPageControls(hDlg, pPage);
      return 1;
    case OC_DEFAULT:
      return ResetOtherPageToDefault(hDlg, pPage);
    case OC_VERSION:
      SetSheetSubDialogOpen(pPage, 1);
      OpenVersionDlg(hDlg, pPage);
      SetSheetSubDialogOpen(pPage, 0);
      RefreshOtherPageControls(hDlg, pPage);
      InvalidatePage(hDlg);
      return 1;
    default:
      return 0;
  }
}

INT_PTR PaintLogoKind1(HWND hDlg) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hDlg, &ps);
  if (auto pfnDraw = reinterpret_cast<PFN_DrawLogoImage>(GetDeviceLibraryEntry(DEVLIB_DrawLogoImage))) {
    RECT rc;
    GetClientRect(hDlg, &rc);
    pfnDraw(hdc, hDlg, &rc, 1);
  }
  EndPaint(hDlg, &ps);
  return 1;
}

}  // namespace

INT_PTR OtherPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR lResult = 0;
  if (RunPageHookChain(PAGE_CHAIN_PANE_FIRST, OTHER_PAGE_ID, hDlg, uMsg, wParam, lParam, &lResult))
    return lResult;
  LPPROPSHEETPAGEW pPage = reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
  switch (uMsg) {
    case WM_INITDIALOG:
      InitOtherPage(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_DESTROY:
      FreePageControlRects(hDlg, pPage, OTHER_PAGE_ID);
      return 0;
    case WM_PAINT:
      return PaintLogoKind1(hDlg);
    case WM_MEASUREITEM: {
      auto* pMeasure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (!pMeasure || pMeasure->CtlID != OC_BLANK_RATIO) return 0;
      pMeasure->itemHeight = kRatioItemHeight;
      return 1;
    }
    case WM_DRAWITEM:
      return lParam ? OnDrawItem(hDlg, pPage, reinterpret_cast<DRAWITEMSTRUCT*>(lParam)) : 0;
    case WM_NOTIFY:
      return lParam ? OnNotify(hDlg, pPage, reinterpret_cast<const NMHDR*>(lParam)) : 0;
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowPageItemHelp(hDlg, OTHER_PAGE_ID, uMsg, wParam, lParam, kOtherHelpIds);
      return 0;
    case WM_COMMAND:
      return OnCommand(hDlg, pPage, wParam);
    default:
      return 0;
  }
}

void RefreshOtherPageControls(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  EnableWebPageButton(hDlg, pPage);
  if (ModelHasEmail()) EnableDlgItem(hDlg, OC_EMAIL_ADDRESS, GetCheck(hDlg, OC_EMAIL_NOTIFY));
  if (ModelHasBlankCheck()) {
    const OEMDEV* pOem = pPage ? GetSheetOemDev(pPage) : nullptr;
    const DEVOPTION* pDev = pPage ? GetSheetDevOption(pPage) : nullptr;
    BOOL bUsable = !(pDev && pDev->nEMFSpool);
    if (bUsable && pOem && IsVistaOrLater() && (pOem->bWmk || pOem->CoverPrinter.bSeparator)) bUsable = FALSE;
    if (bUsable) {
      ShowWindow(GetDlgItem(hDlg, OC_BLANK_ICON), SW_HIDE);
      EnableDlgItem(hDlg, OC_BLANK_CHECK, TRUE);
      EnableDlgItem(hDlg, OC_BLANK_RATIO, GetCheck(hDlg, OC_BLANK_CHECK));
    } else {
      if (IsControlAvailable(pPage, OC_BLANK_ICON)) ShowWindow(GetDlgItem(hDlg, OC_BLANK_ICON), SW_SHOW);
      EnableDlgItem(hDlg, OC_BLANK_CHECK, FALSE);
      EnableDlgItem(hDlg, OC_BLANK_RATIO, FALSE);
    }
  }
  if (pPage && !CanEditDocSettings(pPage))
    for (int nId : kLockedList) EnableWindow(GetDlgItem(hDlg, nId), FALSE);
  if (IsSplWow64Host()) EnableWindow(GetDlgItem(hDlg, OC_PPT), FALSE);
  EnableDlgItem(hDlg, OC_EXCEL, IsExplorerHost());
}

BOOL IsPlainEmailAddress(LPCWSTR pszAddress) {
  if (!pszAddress || !pszAddress[0]) return TRUE;
  CHAR szAnsi[OTHER_EMAIL_ANSI_LIMIT + 1] = {};
  if (WideCharToMultiByte(CP_ACP, 0, pszAddress, -1, szAnsi, sizeof szAnsi, nullptr, nullptr) <= 0)
    return TRUE;
  const int nLength = lstrlenA(szAnsi);
  int nAt = 0;
  for (int i = 0; i < nLength; ++i) {
    const BYTE b = static_cast<BYTE>(szAnsi[i]);
    if (IsDBCSLeadByte(b)) return FALSE;
    if (b != '@') continue;
    if (i == 0 || i == nLength - 1 || ++nAt > 1) return FALSE;
  }
  return nAt == 1;
}

BOOL LimitEmailAddressText(HWND hDlg, int nEditId, LPWSTR pszOut) {
  WCHAR szText[kEmailChars] = {};
  GetDlgItemTextW(hDlg, nEditId, szText, kEmailChars);
  // Room for every character of the edit as two bytes.
  CHAR szAnsi[2 * kEmailChars + 1] = {};
  WideCharToMultiByte(CP_ACP, 0, szText, -1, szAnsi, sizeof szAnsi, nullptr, nullptr);
  const BOOL bCut = lstrlenA(szAnsi) > OTHER_EMAIL_ANSI_LIMIT;
  if (bCut) {
    DWORD dwStart = 0, dwEnd = 0;
    SendDlgItemMessageW(hDlg, nEditId, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart),
                        reinterpret_cast<LPARAM>(&dwEnd));
    szAnsi[zedq::FitBytes(szAnsi, -1, OTHER_EMAIL_ANSI_LIMIT)] = 0;
    WCHAR szShort[kEmailChars] = {};
    MultiByteToWideChar(CP_ACP, 0, szAnsi, -1, szShort, kEmailChars);
    if (szShort[0]) {
      SetDlgItemTextW(hDlg, nEditId, szShort);
      SendDlgItemMessageW(hDlg, nEditId, EM_SETSEL, dwStart, dwEnd);
    }
    memcpy(szText, szShort, sizeof szShort);
  }
  CopyAddress(pszOut, szText);
  return bCut;
}

// --- The control family -----------------------------------------------------------------------

LONG ShowExcelJobCtrlCheck(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const SheetWorkArea* pArea = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!HasDlgItem(hDlg, OC_EXCEL) || !pArea) return 0;
  SetCheck(hDlg, OC_EXCEL, pArea->ExcelJobCtrlOn);
  return 1;
}
LONG CommitExcelJobCtrlCheck(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* pArea = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!HasDlgItem(hDlg, OC_EXCEL) || !pArea) return 1;
  pArea->ExcelJobCtrlOn = GetCheck(hDlg, OC_EXCEL);
  return 1;
}
LONG ShowPptJobCtrlCheck(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const OEMDEV* pOem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!HasDlgItem(hDlg, OC_PPT) || !pOem) return 0;
  SetCheck(hDlg, OC_PPT, pOem->bPPTRmvWhiteBkg);
  return 1;
}
LONG CommitPptJobCtrlCheck(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!HasDlgItem(hDlg, OC_PPT) || !pOem) return 1;
  pOem->bPPTRmvWhiteBkg = GetCheck(hDlg, OC_PPT);
  return 1;
}

// The byte check boxes share one form.
#define OTHER_BYTE_CHECK(ShowName, CommitName, Id, Field)         \
  LONG ShowName(HWND hDlg, LPPROPSHEETPAGEW pPage) {              \
    const OEMDEV* pOem = pPage ? GetSheetOemDev(pPage) : nullptr; \
    if (!HasDlgItem(hDlg, Id) || !pOem) return 0;                 \
    SetCheck(hDlg, Id, pOem->Field);                              \
    return 1;                                                     \
  }                                                               \
  LONG CommitName(HWND hDlg, LPPROPSHEETPAGEW pPage) {            \
    OEMDEV* pOem = pPage ? GetSheetOemDev(pPage) : nullptr;       \
    if (!HasDlgItem(hDlg, Id) || !pOem) return 1;                 \
    pOem->Field = GetCheck(hDlg, Id);                             \
    return 1;                                                     \
  }
OTHER_BYTE_CHECK(ShowEmailNotifyCheck, CommitEmailNotifyCheck, OC_EMAIL_NOTIFY, bEmailNotify)
OTHER_BYTE_CHECK(ShowRectOutModeCheck, CommitRectOutModeCheck, OC_RECT_OUT, bRectOutMode)
OTHER_BYTE_CHECK(ShowTwoColorGradationCheck, CommitTwoColorGradationCheck, OC_GRADATION, b2ColorGradation)
OTHER_BYTE_CHECK(ShowChkBlankRatioCheck, CommitChkBlankRatioCheck, OC_BLANK_CHECK, bChkBlankRatio)
#undef OTHER_BYTE_CHECK

LONG ShowEmailAddressText(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const OEMDEV* pOem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!HasDlgItem(hDlg, OC_EMAIL_ADDRESS) || !pOem) return 0;
  WCHAR szAddress[kEmailChars];
  CopyAddress(szAddress, pOem->szEmailAddress);
  SetDlgItemTextW(hDlg, OC_EMAIL_ADDRESS, szAddress);
  return 1;
}

LONG FillBlankRatioCombo(HWND hDlg, LPPROPSHEETPAGEW) {
  if (!HasDlgItem(hDlg, OC_BLANK_RATIO)) return 0;
  SendDlgItemMessageW(hDlg, OC_BLANK_RATIO, CB_RESETCONTENT, 0, 0);
  const BuiltInOptionTable* pTable = FindBuiltInOptionTable("ChkBlankRatio_op");
  const DWORD dwRows = pTable ? CountOptionRows(pTable) : 0;
  for (DWORD i = 0; i < dwRows; ++i) {
    OptionEntry* pRow = OptionTableRow(pTable, i);
    if (!pRow || !pRow->szKeyword[0]) break;
    WCHAR szName[OPTION_NAME_SIZE + 1] = {};
    memcpy(szName, pRow->szName, OPTION_NAME_SIZE * sizeof(WCHAR));
    const LRESULT lIndex =
        SendDlgItemMessageW(hDlg, OC_BLANK_RATIO, CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(szName));
    if (lIndex >= 0)
      SendDlgItemMessageW(hDlg, OC_BLANK_RATIO, CB_SETITEMDATA, lIndex, reinterpret_cast<LPARAM>(pRow));
  }
  return 1;
}

LONG SelectBlankRatioCombo(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const OEMDEV* pOem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!HasDlgItem(hDlg, OC_BLANK_RATIO) || !pOem) return 0;
  const LRESULT lCount = SendDlgItemMessageW(hDlg, OC_BLANK_RATIO, CB_GETCOUNT, 0, 0);
  LRESULT lChosen = -1;
  for (LRESULT i = 0; i < lCount && lChosen < 0; ++i) {
    const auto* pRow =
        reinterpret_cast<const OptionEntry*>(SendDlgItemMessageW(hDlg, OC_BLANK_RATIO, CB_GETITEMDATA, i, 0));
    if (pRow && reinterpret_cast<LRESULT>(pRow) != CB_ERR && pRow->nValue == pOem->nChkBlankRatio)
      lChosen = i;
  }
  SendDlgItemMessageW(hDlg, OC_BLANK_RATIO, CB_SETCURSEL, static_cast<WPARAM>(lChosen), 0);
  return 1;
}

LONG CommitBlankRatioCombo(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!HasDlgItem(hDlg, OC_BLANK_RATIO) || !pOem) return 1;
  const LRESULT lIndex = SendDlgItemMessageW(hDlg, OC_BLANK_RATIO, CB_GETCURSEL, 0, 0);
  if (lIndex < 0) return 0;
  const auto* pRow = reinterpret_cast<const OptionEntry*>(
      SendDlgItemMessageW(hDlg, OC_BLANK_RATIO, CB_GETITEMDATA, lIndex, 0));
  if (!pRow || reinterpret_cast<LRESULT>(pRow) == CB_ERR) return 0;
  pOem->nChkBlankRatio = static_cast<BYTE>(pRow->nValue);
  return 1;
}
