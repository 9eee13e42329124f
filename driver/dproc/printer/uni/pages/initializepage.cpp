// The Initialize page: its procedure, the check boxes of the three job features and their rule
// checks, the access number (stored while typed, checked when the page is left), the setting
// dialogs' buttons and Default.
#include "pages/initializepage.h"

#include <commctrl.h>

#include <cstring>
#include <initializer_list>

#include "devicelib.h"
#include "dialogs/attestationdlgs.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/numtext.h"
#include "framework/controlwrappers.h"
#include "framework/helpsupport.h"
#include "framework/pagehooks.h"
#include "messagetables.h"
#include "pages/otherpage.h"
#include "pages/pageadapters.h"
#include "pages/pagerefresh.h"
#include "preview/previewpane.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/ruleenv.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"

namespace {

// Stands in the help table for a control that has no help topic.
constexpr DWORD kNoHelp = static_cast<DWORD>(-1);
constexpr int kAccessChars = 5;  // four digits and the terminator

enum : int {
  kPreview = 1235,
  kCapability = 1123,
  kEasySetSave = 1133,
  kEasySetEdit = 1134,
  kAttestation = 1866,
  kAttestationSetting = 1867,
  kDepartment = 1229,
  kDepartmentSetting = 1220,
  kAccessLabel = 1868,
  kAccessNumber = 1875,
  kAccessRange = 1869,
  kEmailNotify = 1218,
  kEmailSetting = 1233,
  kDriverVersion = 1865,
  kHintIcon = 1015,
  kDefault = 1032
};

// Pairs of control id and help topic, closed by a pair of zeros. ShowPageItemHelp receives the
// table for both WM_HELP and WM_CONTEXTMENU.
const DWORD kInitializeHelpIds[] = {
    1199,    kNoHelp, 1235,    kNoHelp, 1123,    kNoHelp, 1131,  9570,  1132,  9570,    1133,  9580,  1134,
    9590,    1069,    kNoHelp, 1866,    13010,   1867,    13020, 1229,  13030, 1220,    13040, 1868,  13050,
    1875,    13050,   1869,    13050,   1218,    13060,   1233,  13070, 1135,  kNoHelp, 1865,  13080, 1074,
    kNoHelp, 1015,    kNoHelp, 1016,    kNoHelp, 1201,    9520,  1130,  11000, 1032,    9510,  0,     0};

// The controls greyed when the sheet's document settings may not be edited. A control added to the
// page that changes a setting needs its id here too, or it stays usable on a locked sheet.
const int kLockedList[] = {1235, 1123, 1130, 1201, 1132, 1133, 1134, 1866,
                           1867, 1229, 1220, 1875, 1218, 1233, 1865, 1032};

// The page's tooltip window and the flag set while the page is being left (one page at a time).
HWND g_hTipWnd = nullptr;
BOOL g_bValidating = FALSE;

// Only ever disables, so it has to run after any code that may have enabled one of these controls.
// Without a page it does nothing.
void DisableLocked(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  if (pPage && !CanEditDocSettings(pPage))
    for (int nId : kLockedList) EnableWindow(GetDlgItem(hDlg, nId), FALSE);
}

// Each setting button follows its check box as stored in the record, not as drawn on screen, so a
// handler must store the new state before it calls this. The access number follows the department
// box as well.
void EnableUpdate(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const OEMDEV* pOem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (pOem) {
    EnableDlgItem(hDlg, kAttestationSetting, pOem->bUserAuthentication != 0);
    EnableDlgItem(hDlg, kDepartmentSetting, pOem->bAccountTrackOn != 0);
    EnableDlgItem(hDlg, kAccessNumber, pOem->bAccountTrackOn != 0);
    EnableDlgItem(hDlg, kEmailSetting, pOem->bEmailNotify != 0);
  }
  EnableWebPageButton(hDlg, pPage);
  // Kept last: the lines above may just have enabled a button that a locked sheet must keep
  // greyed.
  DisableLocked(hDlg, pPage);
}

// Any id other than the first two falls through to the e-mail byte, so callers pass just the three
// check box ids.
BYTE* CheckField(OEMDEV* pOem, int nId) {
  switch (nId) {
    case kAttestation:
      return &pOem->bUserAuthentication;
    case kDepartment:
      return &pOem->bAccountTrackOn;
    default:
      return &pOem->bEmailNotify;
  }
}

// Copies the record to the controls. Setting the edit's text raises EN_CHANGE, which enters
// OnCommand before this function returns; the number read back there equals the stored one, so as
// long as the bytes agree no change is reported.
void ShowValues(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const OEMDEV* pOem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!pOem) return;
  if (HasDlgItem(hDlg, kAccessNumber)) {
    WCHAR szDigits[kAccessChars] = {};
    // At most four characters are copied, so the last element of the zeroed buffer remains the
    // terminator.
    for (int i = 0; i < kAccessChars - 1 && pOem->szAccessNumber[i]; ++i)
      szDigits[i] = static_cast<BYTE>(pOem->szAccessNumber[i]);
    SetDlgItemTextW(hDlg, kAccessNumber, szDigits);
  }
  // CheckField also serves the writers and therefore wants a mutable record; here its byte is only
  // read.
  for (int nId : {kAttestation, kDepartment, kEmailNotify})
    if (HasDlgItem(hDlg, nId))
      CheckDlgButton(hDlg, nId, *CheckField(const_cast<OEMDEV*>(pOem), nId) ? BST_CHECKED : BST_UNCHECKED);
}

// Runs when the page is left, after the access number has been accepted. A box the dialog lacks
// leaves its field unchanged.
void ReadChecks(HWND hDlg, OEMDEV* pOem) {
  for (int nId : {kAttestation, kDepartment, kEmailNotify})
    if (HasDlgItem(hDlg, nId)) *CheckField(pOem, nId) = IsDlgButtonChecked(hDlg, nId) == BST_CHECKED ? 1 : 0;
}

// Stores the edit's digits; TRUE when the access number is valid (see the page's rules: empty, or
// four digits from 0002 to 9999). Only while the page is being left is it checked and refused.
BOOL ReadAccessNumber(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = pPage ? GetSheetOemDev(pPage) : nullptr;
  // With no edit or no record there is nothing to refuse, so the page may be left.
  if (!HasDlgItem(hDlg, kAccessNumber) || !pOem) return TRUE;
  WCHAR szText[kAccessChars] = {};
  GetDlgItemTextW(hDlg, kAccessNumber, szText, kAccessChars);
  CHAR szDigits[kAccessChars] = {};
  WideCharToMultiByte(CP_ACP, 0, szText, -1, szDigits, kAccessChars, nullptr, nullptr);
  // The conversion writes no terminator when it runs out of room, which can happen because a
  // double-byte character takes two of the five bytes.
  szDigits[kAccessChars - 1] = 0;
  // Stored before the test, so even a number that is then refused stays in the record. All five
  // bytes are copied, including the zeros behind a short text, because OnCommand compares old and
  // new with memcmp.
  memcpy(pOem->szAccessNumber, szDigits, kAccessChars);
  // The text under test is the one just stored.
  const int nLength = lstrlenA(szDigits);
  if (nLength == 0) return TRUE;
  // While the user is typing, FALSE merely means that the number was not tested; the EN_CHANGE
  // handler ignores the result.
  if (!g_bValidating) return FALSE;
  LONG lValue = 0;
  for (const CHAR* p = szDigits; *p >= '0' && *p <= '9'; ++p) lValue = lValue * 10 + (*p - '0');
  // The length test is what demands the leading zeros: "0002" gives 2 and passes, "0001" gives 1
  // and is refused, and "12" is refused for having two characters although 12 lies in the range.
  if (nLength >= 4 && lValue >= 2 && lValue <= 9999) return TRUE;
  ShowMessageById(hDlg, 1, 2, 246, MB_ICONWARNING | MB_OK, 0, 0);
  return FALSE;
}

// The new state goes into the record before the rules run, because CheckPageRules is given the
// control's id but not its value. On a refusal both the record and the box go back: a box clicked
// on from 0 becomes 1, is refused, returns to 0, and no change is reported.
INT_PTR OnCheckClicked(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId) {
  OEMDEV* pOem = GetSheetOemDev(pPage);
  if (!pOem) return 1;
  BYTE* pField = CheckField(pOem, nId);
  const BYTE bOld = *pField;
  *pField = IsDlgButtonChecked(hDlg, nId) == BST_CHECKED ? 1 : 0;
  const LONG lRules = CheckPageRules(hDlg, g_hTipWnd, static_cast<WORD>(nId));
  if (RulesRefused(lRules)) {
    *pField = bOld;
    // Setting the check by code sends no BN_CLICKED, so this handler is not entered again.
    CheckDlgButton(hDlg, nId, bOld ? BST_CHECKED : BST_UNCHECKED);
  }
  BuildHintTexts(hDlg, pPage, INITIALIZE_PAGE_ID, 1);
  if (*pField != bOld) {
    SendPageChanged(hDlg, pPage);
    MarkEasySetModified(hDlg, pOem);
  }
  EnableUpdate(hDlg, pPage);
  InvalidatePage(hDlg);
  return 1;
}

INT_PTR OnSettingButton(HWND hDlg, LPPROPSHEETPAGEW pPage, INT_PTR (*pfnOpen)(HWND, LPPROPSHEETPAGEW)) {
  // The mark must enclose the whole dialog call: while it is set, OnDrawItem passes a different
  // flag to DrawPreview. It is cleared whatever the dialog returns.
  SetSheetSubDialogOpen(pPage, 1);
  const INT_PTR result = pfnOpen(hDlg, pPage);
  SetSheetSubDialogOpen(pPage, 0);
  // Only OK counts as a change; any other result leaves the sheet unreported.
  if (result == IDOK) {
    SendPageChanged(hDlg, pPage);
    MarkEasySetModified(hDlg, GetSheetOemDev(pPage));
  }
  return 1;
}

INT_PTR OnDefault(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  FocusDlgItemOnce(hDlg, kDefault);
  OEMDEV* pOem = GetSheetOemDev(pPage);
  const OEMDEV* pDefault = LoadSheetDefaultOemDev(pPage);
  // Both records are needed before the first field is overwritten, so a failed load leaves the
  // page as it was.
  if (!pOem || !pDefault) return 1;
  // Only the four settings of this page are taken from the default record; the rest of the sheet's
  // record is untouched.
  memcpy(pOem->szAccessNumber, pDefault->szAccessNumber, kAccessChars);
  pOem->szAccessNumber[kAccessChars - 1] = 0;
  pOem->bUserAuthentication = pDefault->bUserAuthentication;
  pOem->bAccountTrackOn = pDefault->bAccountTrackOn;
  pOem->bEmailNotify = pDefault->bEmailNotify;
  ShowValues(hDlg, pPage);
  EnableUpdate(hDlg, pPage);
  InvalidatePage(hDlg);
  return 1;
}

INT_PTR OnCommand(HWND hDlg, LPPROPSHEETPAGEW pPage, WPARAM wParam) {
  if (!pPage) return 0;
  const WORD wId = LOWORD(wParam), wCode = HIWORD(wParam);
  // Tested apart from the switch below, which compares the whole wParam. EN_CHANGE is 0x0300 in
  // the high word, so this message arrives as 0x03000753 and would match none of the plain ids.
  if (wId == kAccessNumber && wCode == EN_CHANGE) {
    OEMDEV* pOem = GetSheetOemDev(pPage);
    if (!pOem) return 1;
    CHAR szOld[kAccessChars];
    // ReadAccessNumber overwrites the record, so the old number has to be copied out first for the
    // comparison.
    memcpy(szOld, pOem->szAccessNumber, kAccessChars);
    // A number that is still being typed must not raise the range message.
    g_bValidating = FALSE;
    ReadAccessNumber(hDlg, pPage);
    if (memcmp(szOld, pOem->szAccessNumber, kAccessChars) != 0) {
      SendPageChanged(hDlg, pPage);
      MarkEasySetModified(hDlg, pOem);
    }
    return 1;
  }
  // With the whole wParam compared, a case matches only when the notification code is 0, which is
  // BN_CLICKED for a button.
  switch (wParam) {
    case kAttestation:
    case kDepartment:
    case kEmailNotify:
      return OnCheckClicked(hDlg, pPage, wId);
    case kAttestationSetting:
      return OnSettingButton(hDlg, pPage, OpenAttestationSettingDlg);
    case kDepartmentSetting:
      return OnSettingButton(hDlg, pPage, OpenDepartmentSettingDlg);
    case kEmailSetting:
      return OnSettingButton(hDlg, pPage, OpenEmailSettingDlg);
    case kDefault:
      return OnDefault(hDlg, pPage);
    case kEasySetSave:
    case kEasySetEdit:
      EnableUpdate(hDlg, pPage);
      return 1;
    case kDriverVersion:
      return 1;
    default:
      return 0;
  }
}

INT_PTR OnNotify(HWND hDlg, LPPROPSHEETPAGEW pPage, const NMHDR* pHeader) {
  if (!pPage) return 0;
  switch (pHeader->code) {
    case PSN_SETACTIVE: {
      HWND hSheet = GetParent(hDlg);
      // Posted rather than sent, so that the focus moves to the tab control after the sheet has
      // finished activating the page. TRUE says that wParam holds a window handle.
      if (HWND hTab = hSheet ? PropSheet_GetTabControl(hSheet) : nullptr)
        PostMessageW(hSheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hTab), TRUE);
      CheckPageRules(hDlg, g_hTipWnd);
      BuildHintTexts(hDlg, pPage, INITIALIZE_PAGE_ID, 1);
      ShowValues(hDlg, pPage);
      EnableUpdate(hDlg, pPage);
      return 0;
    }
    case PSN_KILLACTIVE: {
      // The flag is raised for this one call only; it turns the plain read into one that tests the
      // number and shows the message.
      g_bValidating = TRUE;
      const BOOL bValid = ReadAccessNumber(hDlg, pPage);
      g_bValidating = FALSE;
      if (bValid) {
        // The check boxes are stored only once leaving is allowed.
        if (OEMDEV* pOem = GetSheetOemDev(pPage)) ReadChecks(hDlg, pOem);
        return 0;
      }
      FocusDlgItem(hDlg, kAccessNumber);
      // The sheet takes its answer from DWLP_MSGRESULT, not from the return value: TRUE there
      // keeps the page active, and returning 1 says the message was handled.
      SetPageWindowLong(hDlg, pPage, DWLP_MSGRESULT, TRUE);
      return 1;
    }
    case PSN_APPLY:
      return ApplyPageNow(hDlg, pPage);
    case PSN_HELP:
      ShowHelp(hDlg, HELP_CONTEXT, 13000);
      return 0;
    default:
      return 0;
  }
}

void InitPage(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // InitializePageProc reads this pointer back for every later message. Messages that come before
  // it is set see a null page, and the command and notify handlers then return 0.
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, INITIALIZE_PAGE_ID, pPage);
  if (const DispStringRow* pTable = FindDialogDispStrings(INITIALIZE_PAGE_ID))
    ReplaceDlgDispString(hDlg, pTable);
  // Released by FreePageControlRects in WM_DESTROY, so the two calls must keep the same page id.
  RecordPageControlRects(hDlg, pPage, INITIALIZE_PAGE_ID);
  // When the page is hosted in another tab it makes no tips or tooltip window of its own, and
  // g_hTipWnd keeps the value it had.
  if (!(pPage && IsHostedInMyTab(pPage))) {
    if (!GetWindowLongPtrW(hDlg, GWLP_ID)) SetWindowLongPtrW(hDlg, GWLP_ID, INITIALIZE_PAGE_ID);
    CreateInfoIconTips(hDlg);
    g_hTipWnd = CreateTooltipWindow(hDlg);
    StoreStopIconRect(hDlg, InfoIconTable);
  }
  // Four characters, which leaves room for the terminator in the five-byte field.
  SendDlgItemMessageW(hDlg, kAccessNumber, EM_LIMITTEXT, kAccessChars - 1, 0);
  BuildHintTexts(hDlg, pPage, INITIALIZE_PAGE_ID, 1);
  // A feature that is not available is hidden together with its labels and its setting button, not
  // merely greyed.
  for (int nId : {kAttestation, kAttestationSetting, kDepartment, kDepartmentSetting, kAccessLabel,
                  kAccessNumber, kAccessRange, kEmailNotify, kEmailSetting})
    ShowDlgItem(hDlg, nId, IsControlAvailable(pPage, nId));
  DisableLocked(hDlg, pPage);
  EnableUpdate(hDlg, pPage);
}

INT_PTR OnDrawItem(HWND hDlg, LPPROPSHEETPAGEW pPage, DRAWITEMSTRUCT* pItem) {
  switch (pItem->CtlID) {
    case kHintIcon:
      DrawInfoIcon(hDlg, pItem);
      return 1;
    case kCapability:
      DrawCapabilityPane(pItem->hDC, &pItem->rcItem, hDlg, g_hTipWnd);
      return 1;
    case kPreview:
      DrawPreview(INITIALIZE_PAGE_ID, hDlg, pItem->hDC, &pItem->rcItem, pPage,
                  pPage && IsSheetSubDialogOpen(pPage) ? 0x10000 : 0);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

INT_PTR InitializePageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR lResult = 0;
  // The hook chain sees each message first and can end it with its own result, so nothing below is
  // certain to run.
  if (RunPageHookChain(PAGE_CHAIN_INITIALIZE, INITIALIZE_PAGE_ID, hDlg, uMsg, wParam, lParam, &lResult))
    return lResult;
  LPPROPSHEETPAGEW pPage = reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
  switch (uMsg) {
    case WM_INITDIALOG:
      InitPage(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      // FALSE keeps the dialog manager from setting the default focus.
      return FALSE;
    case WM_DESTROY:
      FreePageControlRects(hDlg, pPage, INITIALIZE_PAGE_ID);
      return TRUE;
    case WM_PAINT:
      return PaintPageLogoKind6(hDlg);
    case WM_DRAWITEM:
      return lParam ? OnDrawItem(hDlg, pPage, reinterpret_cast<DRAWITEMSTRUCT*>(lParam)) : 0;
    case WM_NOTIFY:
      return lParam ? OnNotify(hDlg, pPage, reinterpret_cast<const NMHDR*>(lParam)) : 0;
    case WM_COMMAND:
      return OnCommand(hDlg, pPage, wParam);
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowPageItemHelp(hDlg, INITIALIZE_PAGE_ID, uMsg, wParam, lParam, kInitializeHelpIds);
      return 0;
    default:
      return 0;
  }
}

INT_PTR ApplyPageNow(HWND, LPPROPSHEETPAGEW) {
  return 0;
}

INT_PTR PaintPageLogoKind6(HWND hDlg) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint run even when the library has no logo entry: without them the window
  // would stay invalid and WM_PAINT would keep coming.
  HDC hdc = BeginPaint(hDlg, &ps);
  if (auto pfnDraw = reinterpret_cast<PFN_DrawLogoImage>(GetDeviceLibraryEntry(DEVLIB_DrawLogoImage))) {
    RECT rc;
    GetClientRect(hDlg, &rc);
    pfnDraw(hdc, hDlg, &rc, 6);
  }
  EndPaint(hDlg, &ps);
  return TRUE;
}
