// The User Setting dialog (template 131) of the Basics page: the Windows user name the job is sent
// under, the job name (automatic or custom) and the secure-print password (kept enciphered) with
// its masking. It edits the sheet's settings; Cancel puts back the settings of its start.
#include <cstring>
#include <initializer_list>

#include "authdlg/authdialogs.h"
#include "devicelink/cipher/credentialcipher.h"
#include "dialogs/detailframe.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/dialogstate.h"
#include "framework/helpsupport.h"
#include "messagetables.h"
#include "pages/basicspage.h"
#include "settings/editfields.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "startup.h"

namespace {

constexpr int kUserNameLabel = 1085;
constexpr int kUserName = 1088;
constexpr int kJobGroup = 1413;
constexpr int kAuto = 1414;
constexpr int kCustom = 1416;
constexpr int kJobName = 1417;
constexpr int kJobInfoIcon = 1615;
constexpr int kPassGroup = 1420;
constexpr int kPassword = 2027;
constexpr int kDigits = 1422;
constexpr int kHide = 1418;
// Characters without the terminator: the job name's 64 matches the job[65] buffers in ShowAll and
// OnOk, which have to grow with it.
constexpr LONG kJobNameLimit = 64, kPasswordLimit = 16;
constexpr LONG kHelpTopic = 1290;

// Pairs of control id and help topic up to the closing pair of zeros. DWORD(-1) stands in the
// topic's place for the hint icon, the hint text and control 1069.
const DWORD kHelpIds[] = {kUserNameLabel, 1295,      kJobGroup, 1300,         kAuto,
                          1300,           kCustom,   1300,      kJobName,     1300,
                          kPassGroup,     1310,      kPassword, 1310,         kDigits,
                          1310,           kHide,     1320,      HINT_ICON_ID, DWORD(-1),
                          HINT_TEXT_ID,   DWORD(-1), 1069,      DWORD(-1),    DETAIL_DEFAULT_BUTTON,
                          9510,           0,         0};

// Each open dialog's own data: its tooltip window and whether the rules left the password field
// enabled at its start.
struct UserSettingState {
  HWND hTipWnd;
  BOOL bPasswordAllowed;
};

// Returns null when the dialog has no state, and after WM_DESTROY has cleared the handle. The rule
// checks receive that null as their tooltip window.
HWND TipOf(HWND hDlg) {
  const UserSettingState* state = FindDialogState<UserSettingState>(hDlg);
  return state ? state->hTipWnd : nullptr;
}

// The page is stored by OnInitDialog, so messages that arrive before it find null here; OnCommand
// leaves such messages unhandled.
LPPROPSHEETPAGEW PageOf(HWND hDlg) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
}

// Opened because a secure-print password is missing: only the password is asked.
BOOL IsJobLocked(LPPROPSHEETPAGEW pPage) {
  // The mode bits lie at a fixed byte offset within the work area, hence the step through a BYTE
  // pointer. Without a work area the job controls count as not locked.
  SheetWorkArea* work = GetSheetWorkArea(pPage);
  if (!work) return FALSE;
  const auto* fields =
      reinterpret_cast<const DocPageWorkFields*>(reinterpret_cast<const BYTE*>(work) + DOC_PAGE_WORK_OFFSET);
  return (fields->DialogModeBits & DOC_DIALOG_MODE_PASSWORD) != 0;
}

void Rules(HWND hDlg, WORD wId) {
  CheckPageRules(hDlg, TipOf(hDlg), wId);
}

void Hint(HWND hDlg) {
  BuildHintTexts(hDlg, PageOf(hDlg), USER_SETTING_TEMPLATE_ID, 1);
}

void ShowMasking(HWND hDlg, const OEMDEV* pOemDev) {
  // The box is ticked for any nonzero value, but the field is masked only for exactly 1. A mask
  // character of 0 makes the edit show its text as typed.
  CheckDlgButton(hDlg, kHide, pOemDev->bHidePassword ? BST_CHECKED : BST_UNCHECKED);
  SendDlgItemMessageW(hDlg, kPassword, EM_SETPASSWORDCHAR, pOemDev->bHidePassword == 1 ? u'*' : 0, 0);
  // The edit redraws with its new masking once it had the focus.
  SetFocus(GetDlgItem(hDlg, kPassword));
  // The focus ends on the masking box, whatever control had it before.
  SetFocus(GetDlgItem(hDlg, kHide));
  InvalidateRect(GetDlgItem(hDlg, kPassword), nullptr, TRUE);
}

// A mode other than 0 or 1 leaves both radios clear, which OnJobModeClicked and OnOk would read as
// 1, since they look at the automatic radio alone.
void ShowJobMode(HWND hDlg, BYTE nMode) {
  CheckDlgButton(hDlg, kAuto, nMode == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hDlg, kCustom, nMode == 1 ? BST_CHECKED : BST_UNCHECKED);
}

// Shows the stored values and changes none of them, so OnDefault can reuse it after replacing the
// settings. The masking comes last, once the password text is in the field.
void ShowAll(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const OEMDEV* oem = GetSheetOemDev(pPage);
  ShowJobMode(hDlg, oem->nJobNameMode);
  WCHAR job[65] = {};
  std::memcpy(job, oem->szJobName, sizeof oem->szJobName);
  // Guards against a stored name that fills all of its characters without a terminator.
  job[64] = 0;
  SetDlgItemTextW(hDlg, kJobName, job);
  ShowSecretText(hDlg, kPassword, GetSheetPrinter(pPage), oem->abySecurePrintPass, oem->nSecurePrintPassLen,
                 sizeof oem->abySecurePrintPass);
  ShowMasking(hDlg, oem);
}

// Combines three conditions: the password-only mode, the rules' verdict on the password at the
// start, and the job name mode. The order matters, as the job name field is first opened with its
// group and then closed again unless the mode is custom.
void EnableControls(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const BOOL locked = IsJobLocked(pPage);
  for (int id : {kJobGroup, kAuto, kCustom, kJobName}) EnableDlgItem(hDlg, id, !locked);
  const UserSettingState* state = FindDialogState<UserSettingState>(hDlg);
  // The password controls are only ever switched on here. If the rules had the field disabled at
  // the start, they are left as the rules set them.
  if (state && state->bPasswordAllowed)
    for (int id : {kPassGroup, kPassword, kDigits, kHide}) EnableDlgItem(hDlg, id, TRUE);
  if (!locked && GetSheetOemDev(pPage)->nJobNameMode != 1) EnableDlgItem(hDlg, kJobName, FALSE);
}

void ShowUserName(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  WCHAR user[261] = {};
  DWORD cch = 261;
  if (!GetUserNameW(user, &cch)) user[0] = 0;
  // Cuts the name to 80 characters; GetUserNameW may have filled more of the 261.
  user[80] = 0;
  CHAR* buffer = GetSheetUserNameBuf(pPage);
  CHAR local[81] = {};
  // The converted name goes into the sheet's buffer if there is one, and otherwise into a local
  // one just for display. The sheet's buffer must hold 81 bytes, since all of them are cleared.
  CHAR* ansi = buffer ? buffer : local;
  std::memset(ansi, 0, 81);
  // At most 80 bytes are written, so the zeroed byte 81 remains as the terminator. The result is
  // converted back for the field, which thus shows the name as the ANSI code page holds it, not as
  // Windows returned it.
  WideCharToMultiByte(CP_ACP, 0, user, -1, ansi, 80, nullptr, nullptr);
  WCHAR shown[81] = {};
  MultiByteToWideChar(CP_ACP, 0, ansi, -1, shown, 81);
  SetDlgItemTextW(hDlg, kUserName, shown);
}

// Sets up in dependent steps: page pointer, texts, tooltip, rules, password permission, snapshot,
// values, then the enabled states. Without settings the dialog closes at once with 2, the value
// also used there for Cancel in the sibling dialog.
BOOL OnInitDialog(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  OEMDEV* oem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!oem) {
    EndDialog(hDlg, 2);
    return TRUE;
  }
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, USER_SETTING_TEMPLATE_ID, pPage);
  if (const DispStringRow* rows = FindDialogDispStrings(USER_SETTING_TEMPLATE_ID))
    ReplaceDlgDispString(hDlg, rows);
  // The state is made before the rules run, because Rules looks up the tooltip window in it. If
  // none could be made, the dialog still works, without a tooltip and without switching the
  // password controls on itself.
  UserSettingState* state = MakeDialogState<UserSettingState>(hDlg);
  if (state) {
    if (state->hTipWnd) DestroyWindow(state->hTipWnd);
    state->hTipWnd = CreateTooltipWindow(hDlg);
  }
  StoreStopIconRect(hDlg, InfoIconTable);
  Rules(hDlg, 0);
  Hint(hDlg);
  // Read after the rules have run and before EnableControls changes anything, so it records the
  // rules' decision. EnableControls would otherwise open a password field that the rules had
  // closed.
  if (state) state->bPasswordAllowed = IsWindowEnabled(GetDlgItem(hDlg, kPassword));
  // The copy that Cancel goes back to has to exist before the user can change the settings.
  if (OEMDEV* snapshot = GetSheetOemDevSnapshot(pPage)) std::memcpy(snapshot, oem, sizeof(OEMDEV));
  LimitEditFieldText(hDlg, kJobName, kJobNameLimit);
  LimitEditFieldText(hDlg, kPassword, kPasswordLimit);
  ShowAll(hDlg, pPage);
  ShowUserName(hDlg, pPage);
  EnableControls(hDlg, pPage);
  // This follows EnableControls, which switches several of these controls on and would override
  // it.
  if (!CanEditDocSettings(pPage))
    for (int id :
         {kJobGroup, kAuto, kCustom, kPassGroup, kPassword, kDigits, kHide, int(DETAIL_DEFAULT_BUTTON)})
      EnableDlgItem(hDlg, id, FALSE);
  return TRUE;
}

// The new mode is stored first so that the rules judge it. On refusal the stored mode and the
// radios both go back; EnableControls then opens or closes the job name field to suit the mode
// that remained.
void OnJobModeClicked(HWND hDlg, LPPROPSHEETPAGEW pPage, WORD wId) {
  OEMDEV* oem = GetSheetOemDev(pPage);
  const BYTE old = oem->nJobNameMode;
  oem->nJobNameMode = IsDlgButtonChecked(hDlg, kAuto) == BST_CHECKED ? 0 : 1;
  if (RulesRefused(CheckPageRules(hDlg, TipOf(hDlg), wId))) {
    oem->nJobNameMode = old;
    ShowJobMode(hDlg, old);
    InvalidateRect(GetDlgItem(hDlg, kAuto), nullptr, TRUE);
    InvalidateRect(GetDlgItem(hDlg, kCustom), nullptr, TRUE);
  }
  Hint(hDlg);
  EnableControls(hDlg, pPage);
}

void OnHideClicked(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* oem = GetSheetOemDev(pPage);
  const BYTE old = oem->bHidePassword;
  oem->bHidePassword = IsDlgButtonChecked(hDlg, kHide) == BST_CHECKED ? 1 : 0;
  // A masked password is never revealed: unmasking empties the field.
  if (old == 1 && oem->bHidePassword == 0) SetDlgItemTextW(hDlg, kPassword, u"");
  // The rules judge the new value in place, so it is stored before the call and taken back on
  // refusal. ShowMasking below then sets the box from the stored value, which also resets the
  // tick.
  if (RulesRefused(CheckPageRules(hDlg, TipOf(hDlg), kHide))) oem->bHidePassword = old;
  Hint(hDlg);
  ShowMasking(hDlg, oem);
  EnableControls(hDlg, pPage);
}

// Takes over just the five fields that this dialog edits, so defaults for other pages' settings
// are not touched. If no defaults can be loaded, the stored values are simply shown again.
void OnDefault(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* oem = GetSheetOemDev(pPage);
  if (const OEMDEV* defaults = LoadSheetDefaultOemDev(pPage)) {
    oem->nJobNameMode = defaults->nJobNameMode;
    std::memcpy(oem->szJobName, defaults->szJobName, sizeof oem->szJobName);
    std::memcpy(oem->abySecurePrintPass, defaults->abySecurePrintPass, sizeof oem->abySecurePrintPass);
    oem->nSecurePrintPassLen = defaults->nSecurePrintPassLen;
    oem->bHidePassword = defaults->bHidePassword;
  }
  Rules(hDlg, 0);
  Hint(hDlg);
  ShowAll(hDlg, pPage);
  EnableControls(hDlg, pPage);
  FocusDlgItemOnce(hDlg, DETAIL_DEFAULT_BUTTON);
}

// The job mode and name are stored before the checks, so after a refused field the settings
// already hold them while the dialog stays open. Result 1 is given only once all checks have
// passed.
void OnOk(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* oem = GetSheetOemDev(pPage);
  oem->nJobNameMode = IsDlgButtonChecked(hDlg, kAuto) == BST_CHECKED ? 0 : 1;
  WCHAR job[65] = {};
  GetDlgItemTextW(hDlg, kJobName, job, 65);
  std::memset(oem->szJobName, 0, sizeof oem->szJobName);
  // The whole zero-filled buffer is copied, so the rest of a longer earlier name is overwritten as
  // well.
  std::memcpy(oem->szJobName, job, sizeof job);
  if (oem->nJobNameMode == 1) {
    if (!CheckEditFieldOnKillFocus(hDlg, kJobName, FALSE, 0, 0, kJobNameLimit)) return;
    // A custom name may not be empty: a message is shown and the focus returns to the field. In
    // automatic mode an empty name is accepted and the check is skipped.
    if (job[0] == 0) {
      ShowMessageById(hDlg, 1, 3, 156, MB_ICONWARNING, 0, 0);
      FocusDlgItemOnce(hDlg, kJobName);
      return;
    }
  }
  // With output method 3 or 17 the password is checked even if the field is empty. With other
  // methods an empty field passes, but a password that was typed still has to meet the rules.
  const BOOL secure = oem->nOutputMethod == 3 || oem->nOutputMethod == 17;
  if ((secure || GetWindowTextLengthW(GetDlgItem(hDlg, kPassword)) > 0) &&
      !CheckEditFieldOnKillFocus(hDlg, kPassword, FALSE, 0, 0, kPasswordLimit))
    return;
  // The field is cleared first: a password the cipher cannot take leaves no old cipher text behind.
  std::memset(oem->abySecurePrintPass, 0, sizeof oem->abySecurePrintPass);
  oem->nSecurePrintPassLen = StoreSecretText(hDlg, kPassword, GetSheetPrinter(pPage), oem->abySecurePrintPass,
                                             sizeof oem->abySecurePrintPass);
  oem->bHidePassword = IsDlgButtonChecked(hDlg, kHide) == BST_CHECKED ? 1 : 0;
  EndDialog(hDlg, 1);
}

BOOL OnCommand(HWND hDlg, WPARAM wParam) {
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  // Commands can arrive before OnInitDialog has stored the page. The handlers below use the
  // settings without testing for null, so this guard has to stay in front of them.
  if (!page || !GetSheetOemDev(page)) return FALSE;
  const WORD wId = LOWORD(wParam), wCode = HIWORD(wParam);
  switch (wId) {
    case kAuto:
    case kCustom:
      if (wCode == BN_CLICKED) OnJobModeClicked(hDlg, page, wId);
      return TRUE;
    case kHide:
      if (wCode == BN_CLICKED) OnHideClicked(hDlg, page);
      return TRUE;
    case DETAIL_DEFAULT_BUTTON:
      OnDefault(hDlg, page);
      return TRUE;
    case IDOK:
      OnOk(hDlg, page);
      return TRUE;
    case IDCANCEL:
      // Cancel goes through the shared restore routine rather than EndDialog, as the snapshot of
      // the sheet's settings has to come back.
      CancelDialogRestore(hDlg, page);
      return TRUE;
    case 9:
      ShowHelp(hDlg, HELP_CONTEXT, kHelpTopic);
      return TRUE;
    case kJobName:
    case kPassword:
      // Reacts to EN_UPDATE, sent before the field redraws its new text, and picks the limit by
      // field: 64 for the job name, 16 for the password.
      if (wCode == EN_UPDATE)
        CheckEditFieldOnChange(hDlg, wId, FALSE, 0, 0, wId == kJobName ? kJobNameLimit : kPasswordLimit);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR CALLBACK UserSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // WM_NCDESTROY is the window's last message. The state is freed ahead of the hook, so that it
  // goes even if the hook takes the message; WM_DESTROY, which still uses the state, has passed by
  // then.
  if (uMsg == WM_NCDESTROY) FreeDialogState<UserSettingState>(hDlg);
  INT_PTR hooked = 0;
  if (CallDeviceDialogHook(USER_SETTING_TEMPLATE_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  switch (uMsg) {
    case WM_INITDIALOG:
      return OnInitDialog(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
    case WM_COMMAND:
      return OnCommand(hDlg, wParam);
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kHelpIds);
      return TRUE;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (!item) return FALSE;
      if (item->CtlID == HINT_ICON_ID) {
        DrawInfoIcon(hDlg, item);
        return TRUE;
      }
      if (item->CtlID == kJobInfoIcon) DrawStopInfoIconItem(hDlg, item);
      return FALSE;
    }
    case WM_DESTROY:
      if (UserSettingState* state = FindDialogState<UserSettingState>(hDlg); state && state->hTipWnd) {
        DestroyWindow(state->hTipWnd);
        // The state outlives the tooltip until WM_NCDESTROY, so the handle is cleared to keep
        // TipOf from returning a destroyed window.
        state->hTipWnd = nullptr;
      }
      return FALSE;
  }
  return FALSE;
}

INT_PTR OpenUserSettingDlg(HWND hParent, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hParent, USER_SETTING_TEMPLATE_ID, UserSettingDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
