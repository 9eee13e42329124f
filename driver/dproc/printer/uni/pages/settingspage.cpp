// The Settings page of the printer sheet: its start (display strings, the controls the model
// offers), activation and leaving (the eight switches shown and stored), the switches' clicks
// checked by the settings rules, the overlay shared folder and the printer's dialogs.
#include "pages/settingspage.h"

#include <commctrl.h>

#include <cstring>
#include <initializer_list>

#include "dialogs/custompaperdlg.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/helpsupport.h"
#include "framework/overlayfolder.h"
#include "framework/pagehooks.h"
#include "modeldata/capability.h"
#include "overlay/ovlsharedfolder.h"
#include "pages/mytabsetting.h"
#include "pages/mytabstore.h"
#include "preview/previewpane.h"
#include "settings/devoptions.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/ruleenv.h"
#include "settings/userstore.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"

namespace {

constexpr LONG kNoHelp = -1;
constexpr LONG kPageHelpTopic = 8000;

// Pairs of a control id and its help topic, closed by a 0, 0 pair. The two hint controls carry -1,
// which the help call takes as "no help here".
const DWORD kHelpIds[] = {SET_FIGURE_FRAME,
                          11100,
                          SET_FIGURE,
                          11100,
                          SET_GROUP,
                          8010,
                          SET_EMF_SPOOL,
                          8040,
                          SET_CONSTRAINT_MSG,
                          8050,
                          SET_SERVER_FORM,
                          8060,
                          SET_FIRST_SHEET_ALL,
                          8075,
                          SET_HARD_SECURITY,
                          8080,
                          SET_VERIFY_AUTHENTIC,
                          8082,
                          SET_POPUP_AUTHENTIC,
                          8084,
                          SET_OVERLAY_SHARED,
                          8089,
                          SET_OVERLAY_FOLDER,
                          8091,
                          SET_MY_TAB,
                          8200,
                          SET_CUSTOM_PAPER,
                          8070,
                          HINT_ICON_ID,
                          DWORD(kNoHelp),
                          HINT_TEXT_ID,
                          DWORD(kNoHelp),
                          0,
                          0};

// The controls of the wider layouts, which this page never shows.
const int kWideLayoutControls[] = {2583, 2584, 2585, 2586};

// The page's constraint tooltip.
HWND g_hSettingsTip = nullptr;

// Stands in an all-zero record while no model data is loaded. Callers need no null test, and each
// model switch then reads as "not offered".
const CMNDCDATA& Cmn() {
  static const CMNDCDATA kNone = {};
  return g_pCmnDevCap ? *g_pCmnDevCap : kNone;
}

// Null until InitSettingsPage has stored the page in DWLP_USER. Windows sends a dialog messages
// before WM_INITDIALOG, which is why SettingsPageProc tests the result before it handles
// notifications and commands.
LPPROPSHEETPAGEW PageOf(HWND hDlg) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
}

// The check box of each switch and its DEVOPTION field; bWhole: a declined change of the rules puts
// the whole DEVOPTION back as it was before the click.
struct SwitchRow {
  int nId;
  // A pointer to member, so that the loops below can read and write any switch of any DEVOPTION
  // through its row. A new switch needs a row here to be shown, stored and clicked.
  SHORT DEVOPTION::*pField;
  bool bWhole;
};
// In the order the page stores them when it is left.
const SwitchRow kSwitches[] = {
    {SET_EMF_SPOOL, &DEVOPTION::nEMFSpool, true},
    {SET_CONSTRAINT_MSG, &DEVOPTION::nDisplayConstMsg, false},
    {SET_SERVER_FORM, &DEVOPTION::nUseServerForm, false},
    {SET_FIRST_SHEET_ALL, &DEVOPTION::nFirstSheetAll, false},
    {SET_HARD_SECURITY, &DEVOPTION::nHardSecurityMode, false},
    {SET_VERIFY_AUTHENTIC, &DEVOPTION::nVerifyAuthentic, false},
    {SET_POPUP_AUTHENTIC, &DEVOPTION::nPopupAuthenticDlg, false},
    {SET_OVERLAY_SHARED, &DEVOPTION::nOverlayShared, true},
};

// Null for a button that is no switch; OnCommand then goes on to the buttons that open dialogs.
const SwitchRow* SwitchOf(int nId) {
  for (const SwitchRow& row : kSwitches)
    if (row.nId == nId) return &row;
  return nullptr;
}

// wControl is the id of the clicked switch, or 0 when the page is checked as a whole, as on
// activation and after the folder dialog.
LONG RunRules(HWND hDlg, WORD wControl) {
  return CheckPageRules(hDlg, g_hSettingsTip, wControl);
}

void ShowHint(HWND hDlg) {
  BuildHintTexts(hDlg, PageOf(hDlg), SETTINGS_PAGE_ID, 1);
}

// Tells the sheet that this page has unsaved changes, which enables its Apply button.
void Changed(HWND hDlg) {
  SendMessageW(GetParent(hDlg), PSM_CHANGED, reinterpret_cast<WPARAM>(hDlg), 0);
}

// Any nonzero field shows as checked. SettingsKillActive later writes exactly 1 for a checked box,
// so a stored 2 comes back as 1.
void ShowSwitches(HWND hDlg, const DEVOPTION* pDev) {
  for (const SwitchRow& row : kSwitches)
    ButtonSetCheck(hDlg, row.nId, pDev->*row.pField ? BST_CHECKED : BST_UNCHECKED);
}

// Asks about the system this code runs on, not the one that hosts the printer. Major version 6 is
// Vista, so 5.1 gives TRUE and 6.0 gives FALSE; a failed query counts as not older.
BOOL IsBeforeVista() {
  OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExW(&info) && info.dwMajorVersion < 6;
}

// "My Tab Setting..." is offered when the model's My Tab open value for the way this user reaches
// the printer (a connection, a local administrator or another local user) is "on".
BOOL OffersMyTabSetting(LPPROPSHEETPAGEW pPage) {
  const CMNDCDATA& cmn = Cmn();
  HANDLE printer = GetSheetPrinter(pPage);
  // The connection is tested first, so an administrator who reaches the printer over a connection
  // still gets the client value. Only the exact value 1 offers the button.
  if (printer && printer != INVALID_HANDLE_VALUE && IsPrinterConnection(printer))
    return cmn.MyTab_Open_Client == 1;
  if (HasPrinterAdminAccess(GetSheetPrinterName(pPage))) return cmn.MyTab_Open == 1;
  return cmn.MyTab_Open_User == 1;
}

void InitSettingsPage(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Must come before ShowHint, which finds the page through DWLP_USER.
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  // The settings rules know a page by its window's control id; the sheet creates its pages without
  // one.
  if (!GetWindowLongPtrW(hDlg, GWLP_ID)) SetWindowLongPtrW(hDlg, GWLP_ID, SETTINGS_PAGE_ID);
  SubclassPreviewPane(SETTINGS_PAGE_ID, hDlg, pPage);
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, SETTINGS_PAGE_ID, pPage);
  if (const DispStringRow* table = FindDialogDispStrings(SETTINGS_PAGE_ID)) ReplaceDlgDispString(hDlg, table);
  // RunRules hands this window to the rules, so it has to exist before the first activation of the
  // page.
  g_hSettingsTip = CreateTooltipWindow(hDlg);
  StoreStopIconRect(hDlg, InfoIconTable);
  ShowHint(hDlg);

  const CMNDCDATA& cmn = Cmn();
  // These controls depend on the model or the user alone and are decided once here. What also
  // depends on the DEVOPTION is set again by RefreshSettingsControls after each change.
  ShowDlgItem(hDlg, SET_FIRST_SHEET_ALL, cmn.FirstSheetAll != 0);
  ShowDlgItem(hDlg, SET_HARD_SECURITY, cmn.HardeningSecurityMode != 0);
  ShowDlgItem(hDlg, SET_VERIFY_AUTHENTIC, cmn.VerifyAuthentic != 0);
  for (int id : kWideLayoutControls) ShowDlgItem(hDlg, id, FALSE);
  for (int id : {SET_OVERLAY_ICON, SET_OVERLAY_SHARED, SET_OVERLAY_FOLDER})
    ShowDlgItem(hDlg, id, cmn.Overlay_Shared != 0);
  ShowDlgItem(hDlg, SET_MY_TAB, OffersMyTabSetting(pPage));
  GetMyTabSetting(pPage, 1, nullptr);
}

// The order matters: the folder probe and the rules get the record first, and only then are the
// check boxes filled from it. Whatever those two steps change in the record is therefore what the
// person sees. Without a DEVOPTION the page is left as it is.
void SettingsSetActive(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  DEVOPTION* dev = GetSheetDevOption(pPage);
  if (!dev) return;
  if (HWND tab = PropSheet_GetTabControl(GetParent(hDlg))) SetFocus(tab);
  ResetPreviewScroll(SETTINGS_PAGE_ID, hDlg, 0, pPage, 0);
  ProbeOverlaySharedFolder(dev);
  RunRules(hDlg, 0);
  ShowHint(hDlg);
  ShowSwitches(hDlg, dev);
  RefreshSettingsControls(hDlg, pPage);
  GetMyTabSetting(pPage, 1, nullptr);
}

// Reads back every switch, including the ones hidden for this model. A hidden box still has the
// state ShowSwitches gave it, so leaving the page does not lose its setting.
void SettingsKillActive(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  DEVOPTION* dev = GetSheetDevOption(pPage);
  if (!dev) return;
  for (const SwitchRow& row : kSwitches)
    dev->*row.pField = ButtonGetCheck(hDlg, row.nId) == BST_CHECKED ? 1 : 0;
}

// One switch clicked: the new state checked by the rules, put back when they decline it or forbid
// it. Turning the shared form on asks for its folder first.
void OnSwitchClicked(HWND hDlg, LPPROPSHEETPAGEW pPage, const SwitchRow& row) {
  DEVOPTION* dev = GetSheetDevOption(pPage);
  if (!dev) return;
  // A copy of the whole record, because the folder dialog and the rules work on the live one and
  // may touch more than the clicked field.
  const DEVOPTION before = *dev;
  const SHORT nOld = dev->*row.pField;
  const BOOL bChecked = ButtonGetCheck(hDlg, row.nId) == BST_CHECKED;
  // Stored before the dialog and the rules run, since both look at the sheet's record and must
  // find the new state there.
  dev->*row.pField = bChecked ? 1 : 0;
  // The folder dialog works on the switched-on record; without OK nothing changes.
  if (row.nId == SET_OVERLAY_SHARED && bChecked && OpenOverlaySharedFolderDlg(hDlg, pPage) != IDOK) {
    // Takes back the switch together with anything the dialog wrote. The early return skips the
    // rules and leaves the sheet unmarked.
    std::memcpy(dev, &before, sizeof before);
    ButtonSetCheck(hDlg, row.nId, nOld ? BST_CHECKED : BST_UNCHECKED);
    return;
  }
  const LONG lResult = RunRules(hDlg, WORD(row.nId));
  // Two ways back: a declined EMF spooling or shared folder click restores all fields, including
  // those the rules changed along with it. For the other switches, and for other refusals, only
  // the clicked field returns to its old value.
  if (lResult == CONSTRAINT_DECLINED && row.bWhole) {
    std::memcpy(dev, &before, sizeof before);
  } else if (RulesRefused(lResult)) {
    dev->*row.pField = nOld;
  }
  // The box is set from the record and not from the click, so it is right after a refusal as well.
  // For example, a refused change from 0 to 1 leaves the field at 0 and clears the box again.
  ButtonSetCheck(hDlg, row.nId, dev->*row.pField ? BST_CHECKED : BST_UNCHECKED);
  ShowHint(hDlg);
  // A refused click ends with the old value and so does not mark the sheet as changed.
  if (dev->*row.pField != nOld) Changed(hDlg);
  RefreshSettingsControls(hDlg, pPage);
}

void OnFolderSetting(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  DEVOPTION* dev = GetSheetDevOption(pPage);
  if (!dev) return;
  // The dialog edits the path in the record itself, so the old one is kept here to tell whether OK
  // changed it. The size follows the field.
  WCHAR szBefore[sizeof dev->szOverlaySharedPath / sizeof(WCHAR)];
  std::memcpy(szBefore, dev->szOverlaySharedPath, sizeof szBefore);
  if (OpenOverlaySharedFolderDlg(hDlg, pPage) != IDOK) return;
  RunRules(hDlg, 0);
  // Compares the whole array, so characters after the terminating null count as well.
  if (std::memcmp(szBefore, dev->szOverlaySharedPath, sizeof szBefore) != 0) Changed(hDlg);
  ShowHint(hDlg);
  RefreshSettingsControls(hDlg, pPage);
}

INT_PTR OnCommand(HWND hDlg, LPPROPSHEETPAGEW pPage, WPARAM wParam) {
  const int nId = LOWORD(wParam);
  // BN_CLICKED is 0; other notifications of the controls, such as focus changes, are left
  // unhandled.
  if (HIWORD(wParam) != BN_CLICKED) return 0;
  if (const SwitchRow* row = SwitchOf(nId)) {
    OnSwitchClicked(hDlg, pPage, *row);
    return 1;
  }
  switch (nId) {
    case SET_OVERLAY_FOLDER:
      OnFolderSetting(hDlg, pPage);
      return 1;
    case SET_MY_TAB:
      OpenMyTabSettingDlg(hDlg, pPage);
      return 1;
    case SET_CUSTOM_PAPER:
      OpenCustomPaperDlg(hDlg, pPage);
      return 1;
  }
  return 0;
}

// For these notifications the return value 1 only says "handled"; the sheet reads the actual
// answer from DWLP_MSGRESULT. There 0 accepts the activation and FALSE lets the page be left.
INT_PTR OnNotify(HWND hDlg, LPPROPSHEETPAGEW pPage, const NMHDR* pHeader) {
  switch (pHeader->code) {
    case PSN_SETACTIVE:
      SettingsSetActive(hDlg, pPage);
      SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 0);
      return 1;
    case PSN_KILLACTIVE:
      SettingsKillActive(hDlg, pPage);
      SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, FALSE);
      return 1;
    case PSN_APPLY:
      // The switches are not stored here: the sheet sends PSN_KILLACTIVE to the active page before
      // PSN_APPLY, so SettingsKillActive has already written them.
      StoreMyTabSetting(pPage, 1);
      SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, PSNRET_NOERROR);
      return 1;
    case PSN_HELP:
      ShowHelp(hDlg, HELP_CONTEXT, kPageHelpTopic);
      return 1;
  }
  return 0;
}

INT_PTR OnDrawItem(HWND hDlg, LPPROPSHEETPAGEW pPage, DRAWITEMSTRUCT* pItem) {
  switch (pItem->CtlID) {
    case HINT_ICON_ID:
      DrawInfoIcon(hDlg, pItem);
      return 1;
    case SET_FIGURE: {
      // DrawPreview takes a writable rectangle, so it gets a copy and the item's own stays as
      // Windows passed it.
      RECT r = pItem->rcItem;
      DrawPreview(SETTINGS_PAGE_ID, hDlg, pItem->hDC, &r, pPage, 0);
      return 1;
    }
    case SET_EMF_ICON:
    case SET_VERIFY_ICON:
    case SET_POPUP_ICON:
    case SET_OVERLAY_ICON:
      DrawStopInfoIconItem(hDlg, pItem);
      return 1;
  }
  return 0;
}

}  // namespace

void RefreshSettingsControls(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const DEVOPTION* dev = GetSheetDevOption(pPage);
  if (!dev) return;
  const CMNDCDATA& cmn = Cmn();
  // EMF spooling where the model offers it; it cannot be changed on a connection to a printer of a
  // system before Windows Vista whose device forces secure print.
  ShowDlgItem(hDlg, SET_EMF_ICON, cmn.EMFSpool != 0);
  ShowDlgItem(hDlg, SET_EMF_SPOOL, cmn.EMFSpool != 0);
  // Enabled again on each refresh; the lock at the end disables them when the person may not edit.
  EnableDlgItem(hDlg, SET_VERIFY_AUTHENTIC, TRUE);
  EnableDlgItem(hDlg, SET_POPUP_AUTHENTIC, TRUE);
  if (cmn.EMFSpool) {
    HANDLE printer = GetSheetPrinter(pPage);
    const BOOL bConnection = printer && printer != INVALID_HANDLE_VALUE && IsPrinterConnection(printer);
    const auto* table = static_cast<const DevOptionEntry*>(GetDevOptionTable());
    // Disabled only when all three conditions hold. On Vista or later IsBeforeVista is FALSE, so
    // the box stays enabled whatever the connection and the device say.
    EnableDlgItem(hDlg, SET_EMF_SPOOL,
                  !(bConnection && IsBeforeVista() && IsFixSecurePrint(g_pCmnDevCap, dev, table)));
  }
  EnableDlgItem(hDlg, SET_OVERLAY_FOLDER, dev->nOverlayShared != 0);
  // Must stay the last step: the lines above enable controls by model and setting, and this lock
  // has to win over them. The first-sheet and hardening switches are not in the list and keep
  // their state.
  if (!CanEditDevSettings(pPage))
    for (int id : {SET_EMF_SPOOL, SET_CONSTRAINT_MSG, SET_SERVER_FORM, SET_VERIFY_AUTHENTIC,
                   SET_POPUP_AUTHENTIC, SET_MY_TAB, SET_CUSTOM_PAPER, SET_OVERLAY_SHARED, SET_OVERLAY_FOLDER})
      EnableDlgItem(hDlg, id, FALSE);
}

INT_PTR SettingsPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR lResult = 0;
  // The hooks see each message first, and one that handles it ends the processing with its own
  // result. Even WM_INITDIALOG can be taken this way, and InitSettingsPage then does not run.
  if (RunPageHookChain(PAGE_CHAIN_PRINTER, SETTINGS_PAGE_ID, hDlg, uMsg, wParam, lParam, &lResult))
    return lResult;
  LPPROPSHEETPAGEW pPage = PageOf(hDlg);
  switch (uMsg) {
    case WM_INITDIALOG:
      InitSettingsPage(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      // Returning 0 keeps the dialog manager from setting the default focus; SettingsSetActive
      // moves it to the tab control.
      return 0;
    case WM_DESTROY:
      if (g_hSettingsTip) DestroyWindow(g_hSettingsTip);
      // The handle is shared by the process, so it is cleared to keep a later page from using a
      // destroyed window.
      g_hSettingsTip = nullptr;
      return 0;
    case WM_DRAWITEM:
      return lParam ? OnDrawItem(hDlg, pPage, reinterpret_cast<DRAWITEMSTRUCT*>(lParam)) : 0;
    case WM_NOTIFY:
      return lParam && pPage ? OnNotify(hDlg, pPage, reinterpret_cast<const NMHDR*>(lParam)) : 0;
    case WM_COMMAND:
      return pPage ? OnCommand(hDlg, pPage, wParam) : 0;
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kHelpIds);
      return 0;
  }
  return 0;
}
