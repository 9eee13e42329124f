// The Authentication / Department Setting dialog (template 2171): public or registered user, user
// name and password, the authentication server through its sub-dialog, department name and
// password, and the check of the credentials with the device. It edits the sheet's settings (opened
// from the Basics page) or, as the print-time popup, the job's; the secrets are kept enciphered.
#include <cstring>
#include <initializer_list>

#include "authdlg/authdialogs.h"
#include "devicelink/authmessages.h"
#include "devicelink/cipher/drivercipher.h"
#include "devicelink/deviceacquireops.h"
#include "devicelink/userauthstore.h"
#include "dialogs/detailframe.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/cliptest.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/helpsupport.h"
#include "modeldata/capability.h"
#include "modeldata/versions.h"
#include "settings/editfields.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/userstore.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "startup.h"

namespace {

// Controls of template 2171.
constexpr int kUserGroup = 2172;
constexpr int kPublicUser = 1871;
constexpr int kRecordUser = 1872;
constexpr int kUserNameLabel = 1873;
constexpr int kUserName = 1874;
constexpr int kUserPassLabel = 2173;
constexpr int kUserPass = 2028;
constexpr int kServerButton = 2174;
constexpr int kDeptGroup = 2175;
constexpr int kDeptNameLabel = 1876;
constexpr int kDeptName = 1870;
constexpr int kDeptPassLabel = 2176;
constexpr int kDeptPass = 2029;
constexpr int kVerify = 2177;
// Each limit counts characters without the terminator, so the buffers further down are one larger:
// 80 for the user name goes with name[81], 12 for the department name with dept[13]. Raising a
// limit also means enlarging those buffers and the OEMDEV fields they are copied to.
constexpr LONG kUserNameLimit = 80, kUserPassLimit = 64, kDeptNameLimit = 12, kDeptPassLimit = 8;
constexpr LONG kHelpTopic = 13002;

// Pairs of control id and help topic, closed by a pair of zeros; a new control goes in front of
// that end. A label shares the topic of its edit field, as both user-name controls do with 13120.
const DWORD kHelpIds[] = {USER_AUTH_TEMPLATE_ID,
                          13002,
                          kUserGroup,
                          13012,
                          kPublicUser,
                          13100,
                          kRecordUser,
                          13110,
                          kUserNameLabel,
                          13120,
                          kUserName,
                          13120,
                          kUserPassLabel,
                          13130,
                          kUserPass,
                          13130,
                          kServerButton,
                          13132,
                          kDeptGroup,
                          13032,
                          kDeptNameLabel,
                          13150,
                          kDeptName,
                          13150,
                          kDeptPassLabel,
                          13160,
                          kDeptPass,
                          13160,
                          kVerify,
                          13180,
                          1069,
                          static_cast<DWORD>(-1),
                          0,
                          0};

// The controls a sheet that may not change document settings disables.
const int kReadOnlyIds[] = {kUserGroup,     kPublicUser, kRecordUser, kUserNameLabel, kUserName,
                            kUserPassLabel, kUserPass,   kDeptGroup,  kDeptNameLabel, kDeptName,
                            kDeptPassLabel, kDeptPass,   kVerify};

// Only one such dialog is open at a time: its tooltip window.
HWND g_hTipWnd = nullptr;

// While g_pCmnDevCap is null the callers get an all-zero record, so they can test a capability
// without a null check. All switches then read as off, and EnableControls hides the server and
// verify buttons.
const CMNDCDATA& Cmn() {
  static const CMNDCDATA kNone = {};
  return g_pCmnDevCap ? *g_pCmnDevCap : kNone;
}

void Vendor(WCHAR (&szVendor)[64]) {
  GetCompanyName(szVendor, 64);
}

// The popup is not read-only, and neither is a context without a page. What remains is a sheet
// page whose document settings may not be edited.
BOOL IsReadOnlySheet(const AuthDlgContext& ctx) {
  return !ctx.bPopup && ctx.pPage && !CanEditDocSettings(ctx.pPage);
}

void DisableReadOnly(HWND hDlg) {
  for (int id : kReadOnlyIds) EnableDlgItem(hDlg, id, FALSE);
}

// A type other than 0 or 1 clears both radios. OnOk tests just the public radio, so it would read
// that state back as 1, a registered user.
void ShowUserType(HWND hDlg, BYTE nType) {
  CheckDlgButton(hDlg, kPublicUser, nType == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hDlg, kRecordUser, nType == 1 ? BST_CHECKED : BST_UNCHECKED);
}

// Derives the state of the controls from the authentication mode, the track setting, the stored
// user type and the device capabilities. It reads nUserType rather than the radios, so a handler
// has to store a new type before calling it, as OnUserTypeClicked does.
void EnableControls(HWND hDlg, const AuthDlgContext& ctx) {
  const LONG mode = GetAuthMode(ctx.pDevOption);
  const BOOL trackOn = IsTrackOn(ctx.pDevOption);
  // Modes 1 to 3 use the user section. In mode 2 with user type 1 the name and password fields are
  // open; in mode 0, or with user type 0, they are greyed.
  const BOOL userSection = mode >= 1 && mode <= 3;
  const BOOL recordUser = ctx.pOemDev->nUserType == 1;
  EnableDlgItem(hDlg, kPublicUser, userSection);
  EnableDlgItem(hDlg, kRecordUser, userSection);
  for (int id : {kUserNameLabel, kUserName, kUserPassLabel, kUserPass})
    EnableDlgItem(hDlg, id, userSection && recordUser);
  if (Cmn().AuthenticationServerSetting)
    EnableDlgItem(hDlg, kServerButton, mode == 2 || mode == 3);
  else
    ShowDlgItem(hDlg, kServerButton, FALSE);
  // A public user closes the department fields, but only where the user section is in use. With
  // track on, mode 1 and user type 0 the result is FALSE; the same user type in mode 0 gives TRUE,
  // because userSection is then FALSE.
  const BOOL dept = trackOn && !(userSection && !recordUser);
  for (int id : {kDeptNameLabel, kDeptName, kDeptPassLabel, kDeptPass}) EnableDlgItem(hDlg, id, dept);
  // Verifying needs cached device answers and something to verify, that is a mode other than 0 or
  // track switched on. Without the capability the button is hidden rather than greyed.
  if (Cmn().AuthenticationVerify)
    EnableDlgItem(hDlg, kVerify, HasCachedDeviceAnswers(ctx.pCom) && (mode != 0 || trackOn));
  else
    ShowDlgItem(hDlg, kVerify, FALSE);
  // This comes last because the lines above switch controls on by mode and user type alone; run
  // earlier, it would be overridden.
  if (IsReadOnlySheet(ctx)) DisableReadOnly(hDlg);
}

// The PublicUserAuthentication switch off: the user is always a registered one; the radios go and
// the user fields move up so that the user-name label is level with the department-name label.
void HideUserTypeChoice(HWND hDlg, OEMDEV* pOemDev) {
  // The type is forced before OnInitDialog calls ShowUserType, so the hidden radios are set to the
  // registered user. OnOk still reads them and therefore stores 1 again.
  pOemDev->nUserType = 1;
  ShowDlgItem(hDlg, kPublicUser, FALSE);
  ShowDlgItem(hDlg, kRecordUser, FALSE);
  RECT user = {}, dept = {};
  GetWindowRect(GetDlgItem(hDlg, kUserNameLabel), &user);
  GetWindowRect(GetDlgItem(hDlg, kDeptNameLabel), &dept);
  // The distance between the two labels in screen pixels. With the user-name label at 140 and the
  // department label at 100, dy is 40 and all four user fields move up by 40, keeping their
  // spacing among themselves.
  const LONG dy = user.top - dept.top;
  for (int id : {kUserNameLabel, kUserName, kUserPassLabel, kUserPass}) {
    HWND hCtl = GetDlgItem(hDlg, id);
    if (!hCtl) continue;
    RECT rc = {};
    GetWindowRect(hCtl, &rc);
    // GetWindowRect gives screen coordinates, while SetWindowPos on a child expects those of its
    // parent's client area. The rectangle is converted as two points.
    MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rc), 2);
    SetWindowPos(hCtl, nullptr, rc.left, rc.top - dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CenterOnDesktop(HWND hDlg) {
  RECT desk = {}, win = {};
  GetClientRect(GetDesktopWindow(), &desk);
  GetWindowRect(hDlg, &win);
  // The middle of the desktop less half the dialog's size: on a 1920 by 1080 desktop a dialog of
  // 400 by 300 lands at x = 960 - 200 = 760 and y = 540 - 150 = 390.
  const LONG x = (desk.left + desk.right) / 2 - (win.right - win.left) / 2;
  const LONG y = (desk.top + desk.bottom) / 2 - (win.bottom - win.top) / 2;
  SetWindowPos(hDlg, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL OnInitDialog(HWND hDlg, LPARAM lParam) {
  // The parameter is either the popup's parameter block or the sheet's property page, and
  // CheckPopupParam tells the two apart.
  if (CheckPopupParam(reinterpret_cast<void*>(lParam), POPUP_KIND_AUTHENTICATION)) MarkPopupWindow(hDlg);
  // The parameter is stored before GetAuthDlgContext runs, since that call gets nothing but the
  // window handle. OnCommand later builds its context in the same way, and OnServerSetting hands
  // the stored value on to the sub-dialog.
  SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
  AuthDlgContext ctx;
  if (!GetAuthDlgContext(hDlg, &ctx)) {
    EndDialog(hDlg, 2);
    return TRUE;
  }
  WCHAR vendor[64] = {};
  Vendor(vendor);
  static const BYTE kAuthTypeOfMode[] = {1, 3, 2, 0};
  // The authentication mode is the index into the table, which covers modes 0 to 3: mode 0 writes
  // 1, mode 1 writes 3, mode 2 writes 2 and mode 3 writes 0. A new mode needs an entry here.
  WriteUserAuthType(ctx.hPrinter, vendor, kAuthTypeOfMode[GetAuthMode(ctx.pDevOption)]);

  BuildHintTexts(hDlg, ctx.pPage, USER_AUTH_TEMPLATE_ID, ctx.bPopup ? 0 : 1);
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, USER_AUTH_TEMPLATE_ID, ctx.pPage);
  if (const DispStringRow* rows = FindDialogDispStrings(USER_AUTH_TEMPLATE_ID))
    ReplaceDlgDispString(hDlg, rows);
  // The popup puts the driver name in front of its caption, so that the user can tell which
  // printer is asking.
  if (ctx.bPopup) {
    WCHAR driver[260] = {}, caption[260] = {}, title[600] = {};
    GetDriverNameOf(ctx.hPrinter, driver, 260);
    GetWindowTextW(hDlg, caption, 260);
    wsprintfW(title, u"%s %s", driver, caption);
    SetWindowTextW(hDlg, title);
  }
  // The handle is shared by the whole process, so a tooltip window left from an earlier dialog is
  // destroyed before its handle is overwritten.
  if (g_hTipWnd) DestroyWindow(g_hTipWnd);
  g_hTipWnd = CreateTooltipWindow(hDlg);
  StoreStopIconRect(hDlg, InfoIconTable);
  if (!ctx.bPopup) {
    CheckPageRules(hDlg, g_hTipWnd);
    BuildHintTexts(hDlg, ctx.pPage, USER_AUTH_TEMPLATE_ID, 1);
  }
  LimitEditFieldText(hDlg, kUserName, kUserNameLimit);
  LimitEditFieldText(hDlg, kUserPass, kUserPassLimit);
  LimitEditFieldText(hDlg, kDeptName, kDeptNameLimit);
  LimitEditFieldText(hDlg, kDeptPass, kDeptPassLimit);
  // The snapshot is what OnCancel puts back. It has to be taken before HideUserTypeChoice, which
  // already changes nUserType; taken later, Cancel would keep the forced type.
  if (OEMDEV* snapshot = GetAuthDialogSnapshot(ctx.pWork)) std::memcpy(snapshot, ctx.pOemDev, sizeof(OEMDEV));
  if (!Cmn().PublicUserAuthentication) HideUserTypeChoice(hDlg, ctx.pOemDev);

  OEMDEV* oem = ctx.pOemDev;
  ShowUserType(hDlg, oem->nUserType);
  WCHAR name[81] = {};
  std::memcpy(name, oem->szUserName, sizeof oem->szUserName);
  // The field is copied whole and the last character is set to zero, so a stored name that fills
  // its field without a terminator still ends inside the buffer. The department name below is
  // treated alike.
  name[80] = 0;
  SetDlgItemTextW(hDlg, kUserName, name);
  WCHAR dept[13] = {};
  std::memcpy(dept, oem->szDepartmentName, sizeof oem->szDepartmentName);
  dept[12] = 0;
  SetDlgItemTextW(hDlg, kDeptName, dept);
  if (ctx.bPopup) {
    // At print time the passwords are asked afresh.
    SetDlgItemTextW(hDlg, kUserPass, u"");
    SetDlgItemTextW(hDlg, kDeptPass, u"");
  } else {
    ShowSecretText(hDlg, kUserPass, ctx.hPrinter, oem->abyUserPass, oem->nUserPassLen,
                   sizeof oem->abyUserPass);
    ShowSecretText(hDlg, kDeptPass, ctx.hPrinter, oem->abyDepartmentPass, oem->nDepartmentPassLen,
                   sizeof oem->abyDepartmentPass);
  }
  if (IsReadOnlySheet(ctx)) DisableReadOnly(hDlg);
  EnableControls(hDlg, ctx);
  if (ctx.bPopup) CenterOnDesktop(hDlg);
  // Without UserAuthentication_M the whole user part disappears and the department part remains.
  // The controls stay hidden afterwards, because EnableControls enables controls or hides buttons
  // but shows nothing again.
  if (!Cmn().UserAuthentication_M)
    for (int id : {kUserGroup, kPublicUser, kRecordUser, kUserNameLabel, kUserName, kUserPassLabel, kUserPass,
                   kServerButton})
      ShowDlgItem(hDlg, id, FALSE);
  return TRUE;
}

// The four text fields into the settings (the user type is read separately).
void ReadCredentials(HWND hDlg, const AuthDlgContext& ctx) {
  // Writes straight into the live settings, and not just on OK: the server sub-dialog and the
  // verification call it as well. Cancel undoes those writes through the snapshot.
  OEMDEV* oem = ctx.pOemDev;
  WCHAR name[81] = {};
  GetDlgItemTextW(hDlg, kUserName, name, 81);
  std::memset(oem->szUserName, 0, sizeof oem->szUserName);
  // The zero-filled local buffer is copied in full, 81 characters, so nothing of a longer earlier
  // name stays behind the new terminator. The field must hold at least that many characters.
  std::memcpy(oem->szUserName, name, sizeof name);
  oem->nUserPassLen =
      StoreSecretText(hDlg, kUserPass, ctx.hPrinter, oem->abyUserPass, sizeof oem->abyUserPass);
  WCHAR dept[13] = {};
  GetDlgItemTextW(hDlg, kDeptName, dept, 13);
  std::memset(oem->szDepartmentName, 0, sizeof oem->szDepartmentName);
  std::memcpy(oem->szDepartmentName, dept, sizeof dept);
  oem->nDepartmentPassLen =
      StoreSecretText(hDlg, kDeptPass, ctx.hPrinter, oem->abyDepartmentPass, sizeof oem->abyDepartmentPass);
}

// The rules of the fields in use; FALSE when one failed (its message was shown).
BOOL CheckFields(HWND hDlg, const AuthDlgContext& ctx) {
  // The check goes by the stored user type, not by the radios, so it relies on OnUserTypeClicked
  // having stored the last click. A public user's name and password are not checked.
  const LONG mode = GetAuthMode(ctx.pDevOption);
  if (ctx.pOemDev->nUserType == 1 && mode >= 1 && mode <= 3) {
    if (!CheckEditFieldOnKillFocus(hDlg, kUserName, FALSE, 0, 0, kUserNameLimit)) return FALSE;
    if (!CheckEditFieldOnKillFocus(hDlg, kUserPass, FALSE, 0, 0, kUserPassLimit)) return FALSE;
  }
  if (IsTrackOn(ctx.pDevOption)) {
    if (!CheckEditFieldOnKillFocus(hDlg, kDeptName, FALSE, 0, 0, kDeptNameLimit)) return FALSE;
    if (!CheckEditFieldOnKillFocus(hDlg, kDeptPass, FALSE, 0, 0, kDeptPassLimit)) return FALSE;
  }
  return TRUE;
}

// Stores the clicked type first, because the rule check takes no new value as an argument, and
// takes it back when the rules refuse. The popup has no sheet behind it and skips the rules, the
// hint and the change notice.
void OnUserTypeClicked(HWND hDlg, const AuthDlgContext& ctx, WORD wId) {
  OEMDEV* oem = ctx.pOemDev;
  const BYTE old = oem->nUserType;
  oem->nUserType = IsDlgButtonChecked(hDlg, kPublicUser) == BST_CHECKED ? 0 : 1;
  if (!ctx.bPopup) {
    const LONG result = CheckPageRules(hDlg, g_hTipWnd, wId);
    if (RulesRefused(result)) {
      oem->nUserType = old;
      ShowUserType(hDlg, old);
      InvalidateRect(GetDlgItem(hDlg, kPublicUser), nullptr, TRUE);
      InvalidateRect(GetDlgItem(hDlg, kRecordUser), nullptr, TRUE);
    }
    BuildHintTexts(hDlg, ctx.pPage, USER_AUTH_TEMPLATE_ID, 1);
    // The sheet is told of a change only if the new type survived the rule check; after a refusal
    // nUserType equals old again.
    if (oem->nUserType != old) SendMessageW(GetParent(hDlg), PSM_CHANGED, reinterpret_cast<WPARAM>(hDlg), 0);
  }
  EnableControls(hDlg, ctx);
}

// The typed values go into the settings before the sub-dialog opens, as it works on the same
// context through the same DWLP_USER value. Result 1 marks the sheet as changed; the controls are
// refreshed whatever the result.
void OnServerSetting(HWND hDlg, const AuthDlgContext& ctx) {
  ReadCredentials(hDlg, ctx);
  const INT_PTR result = OpenAuthServerSettingDlg(hDlg, GetWindowLongPtrW(hDlg, DWLP_USER));
  if (result == 1 && !ctx.bPopup)
    SendMessageW(GetParent(hDlg), PSM_CHANGED, reinterpret_cast<WPARAM>(hDlg), 0);
  EnableControls(hDlg, ctx);
}

// Checks the fields, stores them and lets the device judge them, since VerifyDevLinkLogin takes
// the credentials from pOemDev and not from the controls. The dialog stays open whatever the
// answer is.
void OnVerify(HWND hDlg, const AuthDlgContext& ctx) {
  if (!CheckFields(hDlg, ctx)) return;
  ReadCredentials(hDlg, ctx);
  CHAR error[260] = {};
  const DWORD code =
      VerifyDevLinkLogin(hDlg, ctx.hPrinter, ctx.pCom, ctx.pDevOption, ctx.pOemDev, error, sizeof error, 0);
  // An error text is passed on only if the buffer was filled; otherwise the message depends on the
  // code alone. A null message means there is nothing to show.
  LPCWSTR text = GetAuthErrorMessage(code, error[0] ? error : nullptr);
  if (!text) return;
  LPCWSTR caption = GetAuthErrorMessageById(8);
  MessageBoxW(GetActiveWindow(), text, caption ? caption : u"", MB_ICONINFORMATION);
}

// The checks run before anything is stored, so a refused field leaves the dialog open and the
// settings as they were. Result 1 stands for OK, and 2 for Cancel or a dialog that found no
// context.
void OnOk(HWND hDlg, const AuthDlgContext& ctx) {
  if (!CheckFields(hDlg, ctx)) return;
  ctx.pOemDev->nUserType = IsDlgButtonChecked(hDlg, kPublicUser) == BST_CHECKED ? 0 : 1;
  ReadCredentials(hDlg, ctx);
  EndDialog(hDlg, 1);
}

// Puts the whole OEMDEV back, not just the fields of this dialog, so changes written on the way by
// Verify or the server sub-dialog are undone too.
void OnCancel(HWND hDlg, const AuthDlgContext& ctx) {
  if (const OEMDEV* snapshot = GetAuthDialogSnapshot(ctx.pWork))
    std::memcpy(ctx.pOemDev, snapshot, sizeof(OEMDEV));
  EndDialog(hDlg, 2);
}

void OnHelp(HWND hDlg, const AuthDlgContext& ctx) {
  // A nonzero level replaces help by a test run: the listed controls are passed to ClipTestControl
  // between an opening and a closing banner, and no help window opens.
  if (const LONG level = IsClipTestOn(hDlg, ctx.hPrinter)) {
    static const struct {
      int id;
      LONG kind;
    } kClip[] = {{kUserGroup, CLIPTEST_GROUPBOX},
                 {kPublicUser, CLIPTEST_RADIO},
                 {kRecordUser, CLIPTEST_RADIO},
                 {kUserNameLabel, CLIPTEST_STATIC},
                 {kUserPassLabel, CLIPTEST_STATIC},
                 {kDeptNameLabel, CLIPTEST_STATIC},
                 {kDeptPassLabel, CLIPTEST_STATIC},
                 {kDeptGroup, CLIPTEST_GROUPBOX},
                 {kServerButton, CLIPTEST_PUSHBUTTON},
                 {kVerify, CLIPTEST_PUSHBUTTON},
                 {IDOK, CLIPTEST_PUSHBUTTON},
                 {IDCANCEL, CLIPTEST_PUSHBUTTON},
                 {9, CLIPTEST_PUSHBUTTON}};
    ClipTestBanner(u"User Authentication/Account Track Dialog", TRUE);
    for (const auto& c : kClip) ClipTestControl(hDlg, c.id, c.kind, 0, level);
    ClipTestBanner(u"User Authentication/Account Track Dialog", FALSE);
    return;
  }
  ShowHelp(hDlg, HELP_CONTEXT, kHelpTopic);
}

// The context is fetched anew for each command; if there is none, the command is left unhandled.
// The handlers therefore receive a filled context and do not test it again.
BOOL OnCommand(HWND hDlg, WPARAM wParam) {
  AuthDlgContext ctx;
  if (!GetAuthDlgContext(hDlg, &ctx)) return FALSE;
  const WORD wId = LOWORD(wParam), wCode = HIWORD(wParam);
  switch (wId) {
    case kPublicUser:
    case kRecordUser:
      if (wCode == BN_CLICKED) OnUserTypeClicked(hDlg, ctx, wId);
      return TRUE;
    case kServerButton:
      OnServerSetting(hDlg, ctx);
      return TRUE;
    case kVerify:
      OnVerify(hDlg, ctx);
      return TRUE;
    case IDOK:
      OnOk(hDlg, ctx);
      return TRUE;
    case IDCANCEL:
      OnCancel(hDlg, ctx);
      return TRUE;
    case 9:
      OnHelp(hDlg, ctx);
      return TRUE;
    case kUserName:
    case kUserPass:
    case kDeptName:
    case kDeptPass:
      // EN_UPDATE arrives before the edit control redraws its changed text, so the check can act
      // before the user sees it. The other notifications of these fields are just marked as
      // handled.
      if (wCode == EN_UPDATE) {
        const LONG limit = wId == kUserName   ? kUserNameLimit
                           : wId == kUserPass ? kUserPassLimit
                           : wId == kDeptName ? kDeptNameLimit
                                              : kDeptPassLimit;
        CheckEditFieldOnChange(hDlg, wId, FALSE, 0, 0, limit);
      }
      return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR CALLBACK UserAuthenticDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  // The device's hook sees each message first, including WM_INITDIALOG and WM_DESTROY. If it takes
  // one, its result is returned and the handling below does not run.
  if (CallDeviceDialogHook(USER_AUTH_TEMPLATE_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  switch (uMsg) {
    case WM_INITDIALOG:
      return OnInitDialog(hDlg, lParam);
    case WM_COMMAND:
      return OnCommand(hDlg, wParam);
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kHelpIds);
      return TRUE;
    case WM_DRAWITEM:
      return DrawTipsBulbButton(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_ACTIVATEAPP:
      // A wParam of zero means that another application is being activated. The dialog then gives
      // up its topmost place without moving, resizing or taking the activation.
      if (!wParam) SetWindowPos(hDlg, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      return TRUE;
    case WM_DESTROY:
      if (g_hTipWnd) DestroyWindow(g_hTipWnd);
      // Cleared so that the next dialog does not destroy a handle that is no longer its own.
      g_hTipWnd = nullptr;
      return FALSE;
  }
  return FALSE;
}

INT_PTR OpenAuthenticationDlg(HWND hParent, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hParent, USER_AUTH_TEMPLATE_ID, UserAuthenticDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}

// Runs the dialog on the job's own settings, without a property sheet. Missing parameters give 2,
// the same as Cancel, and a failed allocation gives 5; otherwise the dialog's result is returned.
// On OK the values are already in pParams->pOemDev.
INT PopupUserAuthenticDlg(const UserAuthenticDlgParams* pParams) {
  if (!pParams || !pParams->pOemDev) return 2;
  // GHND gives movable, zero-filled memory, so the work area starts empty and has to be locked for
  // a pointer. It stands in for the sheet's work area and has room for both the parameter block
  // and the snapshot that Cancel needs.
  HGLOBAL hBlock = GlobalAlloc(GHND, SHEET_WORK_AREA_SIZE);
  auto* work = hBlock ? static_cast<SheetWorkArea*>(GlobalLock(hBlock)) : nullptr;
  if (!work) {
    if (hBlock) GlobalFree(hBlock);
    return 5;
  }
  PopupParamBlock* block = GetWorkAreaPopupParam(work);
  InitPopupParam(block, POPUP_KIND_AUTHENTICATION, 4);
  // The four page slots are positional: settings, device options, printer handle, then
  // communication data. Their number is the 4 given to InitPopupParam, so a further slot changes
  // both.
  SetPopupParamPage(block, 0, pParams->pOemDev);
  SetPopupParamPage(block, 1, pParams->pDevOption);
  SetPopupParamPage(block, 2, pParams->phPrinter);
  SetPopupParamPage(block, 3, pParams->pCom);
  SetPopupParamData(block, POPUP_DATA_WORK_AREA, work);
  const INT_PTR result = MyDialogBox(GetDlgResInst(), GetActiveWindow(), USER_AUTH_TEMPLATE_ID,
                                     UserAuthenticDlgProc, reinterpret_cast<LPARAM>(block));
  // The block held the typed secrets only enciphered; the snapshot is the job's own record.
  WipeSecret(work, SHEET_WORK_AREA_SIZE);
  // The block is unlocked and freed only after the wipe, while work still points to valid memory.
  GlobalUnlock(hBlock);
  GlobalFree(hBlock);
  return INT(result);
}
