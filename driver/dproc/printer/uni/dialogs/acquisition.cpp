// The Acquisition Setting dialog. It edits the printer's device options and the sheet's password
// text in place and keeps its own copies of them for Cancel (no settings snapshot is taken).
#include "dialogs/acquisition.h"

#include <cstring>
#include <initializer_list>

#include "dialogs/detailframe.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "devicelink/devlinkversion.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/helpsupport.h"
#include "framework/numtext.h"
#include "messagetables.h"
#include "modeldata/capability.h"
#include "settings/devoptions.h"
#include "settings/editfields.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "startpass.h"
#include "startup.h"

namespace {

// The ids are resource control numbers. kPortRadio and kAddressRadio form one choice, stored as
// bCustomAcquisition, while kAuto is independent of it and is stored as nAutoAcquisition.
constexpr int kAuto = 1851, kPortRadio = 1852, kAddressRadio = 1855, kAddress = 1857;
constexpr int kPassIcon = 3283, kPassLabel = 3281, kPassword = 3282;
constexpr LONG kSettingsPageId = 107;
// The two values of bCustomAcquisition this dialog knows. ShowValues leaves both radio buttons as
// they are for any other value.
constexpr BYTE kDestinationPort = 0, kDestinationAddress = 2;
// kAddressChars plus a terminator fills the 64-character address buffers exactly, so the limit and
// those buffers have to change together.
constexpr int kAddressChars = 63, kPasswordChars = 31, kPasswordStored = 72;

// Pairs of control id and help topic, closed by a pair of zeros. The password's label and edit
// share topic 14080.
const DWORD kHelpIds[] = {kAuto,    14010, 1853,       14020, kPortRadio, 14030, kAddressRadio,         14060,
                          kAddress, 14070, kPassLabel, 14080, kPassword,  14080, DETAIL_DEFAULT_BUTTON, 9510,
                          0,        0};

// Process-wide: one such dialog is open at a time.
struct AcquisitionState {
  // These members hold the values as they stood at opening. InitAcquisition fills them, and
  // OnAcquisitionCancel writes them back over whatever the handlers stored meanwhile.
  SHORT nAuto = 0;
  BYTE bDestination = 0;
  WCHAR szAddress[64] = {};
  WCHAR szPasswordBackup[PASSWORD_FIELD_SIZE] = {};
  HWND hTip = nullptr;
  HWND hOwnerTip = nullptr;  // the opening page's tooltip window
} g_state;

// Password texts do not stay in buffers the dialog no longer needs.
void Wipe(WCHAR* pText, size_t cch) {
  // The writes go through a volatile pointer so that the compiler cannot drop them for a buffer
  // that is not read again.
  volatile WCHAR* p = pText;
  for (size_t i = 0; i < cch; ++i) p[i] = 0;
}
void WipePasswordBackup() {
  // The size is divided down to characters because Wipe counts WCHARs, not bytes.
  Wipe(g_state.szPasswordBackup, sizeof g_state.szPasswordBackup / sizeof(WCHAR));
}

// Null until InitAcquisition stores the page, so messages that arrive before WM_INITDIALOG must
// cope with a null result.
LPPROPSHEETPAGEW PageOf(HWND hDlg) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
}

// Decides whether the password controls are shown and checked at all. Whether a shown password can
// be edited is a second question, answered by bDLNKUserPassAllowed.
BOOL HasPasswordControls() {
  return g_pCmnDevCap && g_pCmnDevCap->DLNKDriverUserPassword;
}

// The address edit is usable only while the address destination is chosen. Handlers call this
// after the rule check, when the destination is final, either the new one or the one put back.
void ApplyAddressRule(HWND hDlg, const DEVOPTION* pDev) {
  EnableDlgItem(hDlg, kAddress, pDev->bCustomAcquisition == kDestinationAddress);
}

// Copies the options and the password into the controls and changes nothing in the records. pArea
// may be null; the password edit is then left untouched.
void ShowValues(HWND hDlg, const DEVOPTION* pDev, const SheetWorkArea* pArea) {
  ButtonSetCheck(hDlg, kAuto, pDev->nAutoAcquisition ? BST_CHECKED : BST_UNCHECKED);
  if (pDev->bCustomAcquisition == kDestinationPort) {
    ButtonSetCheck(hDlg, kPortRadio, BST_CHECKED);
    ButtonSetCheck(hDlg, kAddressRadio, BST_UNCHECKED);
  } else if (pDev->bCustomAcquisition == kDestinationAddress) {
    ButtonSetCheck(hDlg, kPortRadio, BST_UNCHECKED);
    ButtonSetCheck(hDlg, kAddressRadio, BST_CHECKED);
  }
  // Only 63 of the 64 characters are copied, so the last one stays zero and the text is terminated
  // even if the stored field is full.
  WCHAR address[64] = {};
  std::memcpy(address, pDev->szIPAddress, sizeof(WCHAR) * 63);
  SetDlgItemTextW(hDlg, kAddress, address);
  if (pArea) {
    WCHAR password[74] = {};
    std::memcpy(password, pArea->DevLinkUserPassword, sizeof pArea->DevLinkUserPassword);
    SetDlgItemTextW(hDlg, kPassword, password);
  }
}

LONG RunRules(HWND hDlg, HWND hTip, WORD wControl) {
  return CheckPageRules(hDlg, hTip, wControl);
}

// Prepares the dialog in a fixed order: page pointer, copies for Cancel, texts, password
// permission, values, and last the rules and enabled states. The copies must come before any
// handler can write to the options.
void InitAcquisition(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Comes first because PageOf, and through it the command handlers, find the sheet's data by this
  // pointer.
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  SetWindowLongPtrW(hDlg, GWLP_ID, ACQUISITION_DIALOG_ID);
  DEVOPTION* dev = GetSheetDevOption(pPage);
  SheetWorkArea* area = GetSheetWorkArea(pPage);
  if (!dev) return;
  g_state.nAuto = dev->nAutoAcquisition;
  g_state.bDestination = dev->bCustomAcquisition;
  std::memcpy(g_state.szAddress, dev->szIPAddress, sizeof g_state.szAddress);
  // Init copies by the size of the backup and Cancel by the size of the work area's field, so the
  // two arrays must have the same size.
  if (area) std::memcpy(g_state.szPasswordBackup, area->DevLinkUserPassword, sizeof g_state.szPasswordBackup);
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, ACQUISITION_DIALOG_ID, pPage);
  if (const DispStringRow* table = FindDialogDispStrings(ACQUISITION_DIALOG_ID))
    ReplaceDlgDispString(hDlg, table);
  g_state.hTip = CreateTooltipWindow(hDlg);
  StoreStopIconRect(hDlg, InfoIconTable);
  if (area) {
    // The permission is worked out afresh at each opening. It starts at 0 and becomes 1 only if
    // the capability is there, a machine is found and its version passes AllowsDrvUserPass.
    area->bDLNKUserPassAllowed = 0;
    if (HasPasswordControls()) {
      const auto* table = static_cast<const DevOptionEntry*>(GetDevOptionTable());
      if (LPCSTR machine = GetSelectedOpMachine(dev, table)) {
        const double version =
            GetMachineDLNKVersion(g_pCmnDevCap, table, machine, GetSelectedOpMachinePhase(dev, table));
        if (AllowsDrvUserPass(version)) area->bDLNKUserPassAllowed = 1;
      }
    }
  }
  // Without a work area there is nowhere to keep a password, so that case counts as not usable
  // too.
  const BOOL usable = area && area->bDLNKUserPassAllowed == 1;
  // A device without the capability hides icon, label and edit. One with the capability but
  // without permission shows them, with label and edit disabled below.
  for (int id : {kPassIcon, kPassLabel, kPassword}) ShowDlgItem(hDlg, id, HasPasswordControls());
  if (HasPasswordControls() && !usable) {
    EnableDlgItem(hDlg, kPassLabel, FALSE);
    EnableDlgItem(hDlg, kPassword, FALSE);
  }
  ShowValues(hDlg, dev, area);
  LimitEditFieldText(hDlg, kAddress, kAddressChars);
  if (HasPasswordControls()) LimitEditFieldText(hDlg, kPassword, kPasswordChars);
  RunRules(hDlg, nullptr, 0);
  // Runs after the rule check so that the destination has the last word on whether the address
  // edit is enabled.
  ApplyAddressRule(hDlg, dev);
}

// The property sheet that owns the dialog enables its Apply button.
void NotifyOwner(HWND hDlg) {
  // GA_ROOT climbs to the top-level window, so the message reaches the sheet even if the owner
  // found is a child window.
  HWND owner = GetWindow(hDlg, GW_OWNER);
  if (HWND sheet = owner ? GetAncestor(owner, GA_ROOT) : nullptr)
    SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(hDlg), 0);
}

// The new value is stored before the rules run, because they judge the stored options. A refusal
// puts both the option and the check box back.
void OnAutoAcquisition(HWND hDlg, DEVOPTION* pDev) {
  // This is the value before the click, not the one at opening; the latter stays in g_state for
  // Cancel.
  const SHORT kept = pDev->nAutoAcquisition;
  pDev->nAutoAcquisition = ButtonGetCheck(hDlg, kAuto) == BST_CHECKED ? 1 : 0;
  const LONG result = RunRules(hDlg, nullptr, kAuto);
  if (RulesRefused(result)) {
    pDev->nAutoAcquisition = kept;
    ButtonSetCheck(hDlg, kAuto, kept ? BST_CHECKED : BST_UNCHECKED);
  }
  BuildHintTexts(hDlg, PageOf(hDlg), kSettingsPageId, 1);
  // Compared after a possible rollback, so a refused click does not enable Apply.
  if (pDev->nAutoAcquisition != kept) NotifyOwner(hDlg);
  ApplyAddressRule(hDlg, pDev);
}

// Same pattern as OnAutoAcquisition. For example, with 0 stored, a click on the address radio
// stores 2; if the rules refuse, 0 returns, the port radio is checked again and the address edit
// is disabled.
void OnDestination(HWND hDlg, DEVOPTION* pDev, int nButton) {
  const BYTE kept = pDev->bCustomAcquisition;
  pDev->bCustomAcquisition =
      ButtonGetCheck(hDlg, kPortRadio) == BST_CHECKED ? kDestinationPort : kDestinationAddress;
  const LONG result = RunRules(hDlg, g_state.hOwnerTip, static_cast<WORD>(nButton));
  if (RulesRefused(result)) {
    pDev->bCustomAcquisition = kept;
    ButtonSetCheck(hDlg, kPortRadio, kept == kDestinationPort ? BST_CHECKED : BST_UNCHECKED);
    ButtonSetCheck(hDlg, kAddressRadio, kept == kDestinationAddress ? BST_CHECKED : BST_UNCHECKED);
  }
  if (pDev->bCustomAcquisition != kept) NotifyOwner(hDlg);
  ApplyAddressRule(hDlg, pDev);
}

// Checks the texts first and stores afterwards. Each early return leaves the dialog open.
void OnAcquisitionOk(HWND hDlg, DEVOPTION* pDev) {
  if (!CheckEditFieldOnKillFocus(hDlg, kAddress, FALSE, 0, 0, kAddressChars)) return;
  if (HasPasswordControls() && !CheckEditFieldOnKillFocus(hDlg, kPassword, FALSE, 0, 0, kPasswordChars))
    return;
  WCHAR address[64] = {};
  // The count passed includes the terminator, hence 63 + 1 for the 64-character buffer.
  GetDlgItemTextW(hDlg, kAddress, address, kAddressChars + 1);
  if (pDev->bCustomAcquisition == kDestinationAddress) {
    std::memcpy(pDev->szIPAddress, address, sizeof address);
    // An empty address is refused only for the address destination; with the port chosen it is
    // accepted. The empty text is already in the options here, and Cancel still restores the
    // opening one.
    if (!address[0]) {
      ShowMessageById(hDlg, 1, 3, 150, MB_ICONWARNING, 0, 0);
      FocusDlgItem(hDlg, kAddress);
      return;
    }
  }
  pDev->nAutoAcquisition = ButtonGetCheck(hDlg, kAuto) == BST_CHECKED ? 1 : 0;
  pDev->bCustomAcquisition =
      ButtonGetCheck(hDlg, kPortRadio) == BST_CHECKED ? kDestinationPort : kDestinationAddress;
  // Stored for the port destination as well, so a typed address is kept for a later switch to the
  // address radio.
  std::memcpy(pDev->szIPAddress, address, sizeof address);
  if (SheetWorkArea* area = GetSheetWorkArea(PageOf(hDlg))) {
    WCHAR password[kPasswordStored + 1] = {};
    GetDlgItemTextW(hDlg, kPassword, password, kPasswordStored + 1);
    // The copy below brings no terminator. Clearing the whole field first supplies it and removes
    // the tail of a longer old password.
    std::memset(area->DevLinkUserPassword, 0, sizeof area->DevLinkUserPassword);
    std::memcpy(area->DevLinkUserPassword, password, sizeof(WCHAR) * lstrlenW(password));
    Wipe(password, sizeof password / sizeof(WCHAR));
  }
  EndDialog(hDlg, IDOK);
}

// Returns to the state at opening, which undoes radio and check box clicks as well as Default.
INT_PTR OnAcquisitionCancel(HWND hDlg, DEVOPTION* pDev) {
  pDev->nAutoAcquisition = g_state.nAuto;
  pDev->bCustomAcquisition = g_state.bDestination;
  std::memcpy(pDev->szIPAddress, g_state.szAddress, sizeof g_state.szAddress);
  if (SheetWorkArea* area = GetSheetWorkArea(PageOf(hDlg)))
    std::memcpy(area->DevLinkUserPassword, g_state.szPasswordBackup, sizeof area->DevLinkUserPassword);
  // Must follow the copy above, which still needs the backup.
  WipePasswordBackup();
  EndDialog(hDlg, IDCANCEL);
  return 1;
}

// Writes the defaults straight into the options in use, then refreshes controls, rules, hint and
// address edit from them. Cancel can still take this back.
void OnAcquisitionDefault(HWND hDlg, DEVOPTION* pDev) {
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  FocusDlgItemOnce(hDlg, DETAIL_DEFAULT_BUTTON);
  // If no defaults can be had, the three options keep their values, but the password is still
  // emptied below.
  if (const DEVOPTION* defaults = GetSheetDefaultDevOption(page)) {
    pDev->nAutoAcquisition = defaults->nAutoAcquisition;
    pDev->bCustomAcquisition = defaults->bCustomAcquisition;
    std::memcpy(pDev->szIPAddress, defaults->szIPAddress, sizeof pDev->szIPAddress);
  }
  SheetWorkArea* area = GetSheetWorkArea(page);
  if (area) std::memset(area->DevLinkUserPassword, 0, sizeof area->DevLinkUserPassword);
  ShowValues(hDlg, pDev, area);
  RunRules(hDlg, g_state.hOwnerTip, 0);
  BuildHintTexts(hDlg, page, ACQUISITION_DIALOG_ID, 1);
  ApplyAddressRule(hDlg, pDev);
}

}  // namespace

INT_PTR CALLBACK AcquisitionSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  // The device's hook sees each message first; when it takes one, its result is returned and
  // nothing below runs.
  if (CallDeviceDialogHook(ACQUISITION_DIALOG_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  switch (uMsg) {
    case WM_INITDIALOG:
      // The page comes from lParam here because PageOf has nothing stored yet.
      InitAcquisition(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_DESTROY:
      WipePasswordBackup();  // however the dialog ends
      if (g_state.hTip) DestroyWindow(g_state.hTip);
      g_state.hTip = nullptr;
      return 0;
    case WM_COMMAND: {
      // Fetched anew for each command; without a page or its options, commands are ignored.
      DEVOPTION* dev = page ? GetSheetDevOption(page) : nullptr;
      if (!dev) return 0;
      // The whole wParam is compared. A button click has notification code 0, so wParam equals the
      // id. An edit's message carries its code in the high word: 1857 with EN_UPDATE gives
      // 0x04000741.
      switch (wParam) {
        case IDOK:
          OnAcquisitionOk(hDlg, dev);
          // Returned even if a check failed and the dialog stays open, since the command was
          // handled either way.
          return 1;
        case IDCANCEL:
          return OnAcquisitionCancel(hDlg, dev);
        case 9:
          return DetailDialogHelp(hDlg, 14000, nullptr, nullptr);
        case DETAIL_DEFAULT_BUTTON:
          OnAcquisitionDefault(hDlg, dev);
          return 1;
        case kAuto:
          OnAutoAcquisition(hDlg, dev);
          return 1;
        case kPortRadio:
        case kAddressRadio:
          OnDestination(hDlg, dev, static_cast<int>(wParam));
          return 1;
        case MAKEWPARAM(kAddress, EN_UPDATE):
          CheckEditFieldOnChange(hDlg, kAddress, FALSE, 0, 0, kAddressChars);
          return 1;
        case MAKEWPARAM(kPassword, EN_UPDATE):
          if (HasPasswordControls()) CheckEditFieldOnChange(hDlg, kPassword, FALSE, 0, 0, kPasswordChars);
          return 1;
      }
      return 0;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID != kPassIcon) return 0;
      DrawStopInfoIconItem(hDlg, item);
      return 1;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kHelpIds);
      return 0;
  }
  return 0;
}

// The handle stays in g_state after the dialog closes, so a page has to pass its own before it
// opens the dialog.
void SetAcquisitionOwnerTip(HWND hTipWnd) {
  g_state.hOwnerTip = hTipWnd;
}

// Runs modally. pPage travels as the lParam of WM_INITDIALOG, and the result is the code given to
// EndDialog.
INT_PTR OpenAcquisitionSettingDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hPageWnd, ACQUISITION_DIALOG_ID, AcquisitionSettingDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
