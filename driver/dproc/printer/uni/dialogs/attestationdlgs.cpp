// The Attestation, Department and Email setting dialogs of the Initialize page.
#include "dialogs/attestationdlgs.h"

#include <cstddef>
#include <cstring>

#include "devicelink/cipher/credentialcipher.h"
#include "dialogs/detailframe.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/numtext.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/helpsupport.h"
#include "messagetables.h"
#include "pages/otherpage.h"
#include "settings/editfields.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/ruleenv.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

namespace {

// Marks controls in the help tables that have no topic of their own.
constexpr DWORD kNoHelp = static_cast<DWORD>(-1);
constexpr int kHelpButton = 9;

// The three dialogs share this list. Some ids occur in more than one of them: 1340 is in the
// Attestation and Department tables, and 1032 is the Default button in all three.
enum : int {
  kPublicUser = 1871,
  kRecordUser = 1872,
  kUserName = 1874,
  kUserPass = 2028,
  kDeptLabel = 1876,
  kDeptName = 1870,
  kPassLabel = 1340,
  kDeptPass = 2029,
  kEmailLabel = 1879,
  kEmailAddress = 1880,
  kDefault = 1032
};

// The typing limits in characters. The name buffers below are one larger, 81 and 13, to hold the
// terminator.
constexpr LONG kUserNameLimit = 80;
constexpr LONG kUserPassLimit = 64;
constexpr LONG kDeptNameLimit = 12;
constexpr LONG kDeptPassLimit = 8;
constexpr int kUserPassField = 81;  // bytes of the enciphered user password
// Must not exceed kUserPassField, because the shared password helpers size their local buffers by
// that constant and fill them by the field size passed in.
constexpr int kDeptPassField = PASSWORD_FIELD_SIZE;
// 128 characters and the terminator.
constexpr int kEmailChars = 129;

// Pairs of control id and help topic, closed by a pair of zeros.
const DWORD kAttestationHelpIds[] = {1871, 13100,   1872, 13110, 1873, 13120,   1874, 13120,
                                     1340, 13130,   2028, 13130, 1015, kNoHelp, 1016, kNoHelp,
                                     1069, kNoHelp, 1032, 9510,  0,    0};
const DWORD kDepartmentHelpIds[] = {1876,    13150, 1870,    13150, 1340,    13160, 2029, 13160, 1015,
                                    kNoHelp, 1016,  kNoHelp, 1069,  kNoHelp, 1032,  9510, 0,     0};
const DWORD kEmailHelpIds[] = {1881, 1330,    1879, 1330,    1880, 1330, 1015, kNoHelp,
                               1016, kNoHelp, 1069, kNoHelp, 1032, 9510, 0,    0};

// Zero-terminated lists of controls handed to DetailDisableReadOnly. EnableUpdate also recognises
// the Attestation dialog by the address of its list, so that array must be passed itself, not a
// copy.
const int kAttestationLocked[] = {1871, 1872, 1874, 2028, 1032, 0};
const int kDepartmentLocked[] = {1876, 1870, 1340, 2029, 1032, 0};
const int kEmailLocked[] = {1879, 1880, 1032, 0};

// The tooltip window of the dialog that runs (the dialogs are modal, one at a time).
HWND g_hTipWnd = nullptr;

// Null until BeginSettingDialog has stored the page; OemOf and PrinterOf pass that on as null.
LPPROPSHEETPAGEW PageOf(HWND hDlg) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
}
OEMDEV* OemOf(HWND hDlg) {
  LPPROPSHEETPAGEW pPage = PageOf(hDlg);
  return pPage ? GetSheetOemDev(pPage) : nullptr;
}
HANDLE PrinterOf(HWND hDlg) {
  LPPROPSHEETPAGEW pPage = PageOf(hDlg);
  return pPage ? GetSheetPrinter(pPage) : nullptr;
}

// The volatile pointer keeps the compiler from dropping the writes to a buffer that is about to go
// out of use.
void Wipe(void* p, size_t cb) {
  volatile BYTE* q = static_cast<volatile BYTE*>(p);
  while (cb--) *q++ = 0;
}

// The length word of a password field (a packed record: read and written as bytes).
#define LENGTH_OF(pOem, field) (reinterpret_cast<BYTE*>(pOem) + offsetof(OEMDEV, field))
// The same for a const record, used to read the length out of the defaults.
#define CLENGTH_OF(pOem, field) (reinterpret_cast<const BYTE*>(pOem) + offsetof(OEMDEV, field))

// The stored password deciphered (a copy), converted from code page 1252.
void DecipherPassword(HANDLE hPrinter, const BYTE* pField, int cbField, SHORT nLength, LPWSTR pszOut,
                      int cchOut) {
  // Deciphering works in place, so it is done on this copy and the stored field stays enciphered.
  // The buffer is wiped before returning.
  CHAR szPlain[kUserPassField + 1] = {};
  // Set before the length test, so a field without a password gives an empty text rather than an
  // untouched buffer.
  pszOut[0] = 0;
  if (nLength <= 0) return;
  memcpy(szPlain, pField, static_cast<size_t>(cbField));
  DecryptDriverText(hPrinter, szPlain, nLength, kUserPassField);
  // Ends the text inside the field's size, whatever the deciphered bytes hold.
  szPlain[cbField - 1] = 0;
  MultiByteToWideChar(1252, 0, szPlain, -1, pszOut, cchOut);
  // MultiByteToWideChar need not leave a terminator when the output is too small, so one is
  // forced.
  pszOut[cchOut - 1] = 0;
  Wipe(szPlain, sizeof szPlain);
}

// The password as the dialog shows it, in code page 1252.
void ShownPasswordAnsi(HWND hDlg, int nEditId, int cchRead, CHAR* pszOut, int cbOut) {
  WCHAR szText[kUserPassField] = {};
  // The count includes the terminator and is capped at the buffer: cchRead 80 gives 81, the full
  // buffer, and 72 gives 73.
  GetDlgItemTextW(hDlg, nEditId, szText, cchRead + 1 < kUserPassField ? cchRead + 1 : kUserPassField);
  memset(pszOut, 0, static_cast<size_t>(cbOut));
  // One byte less than cbOut is offered, so the last byte stays zero from the memset and the
  // result is terminated.
  WideCharToMultiByte(1252, 0, szText, -1, pszOut, cbOut - 1, nullptr, nullptr);
  Wipe(szText, sizeof szText);
}

// The edit's text enciphered into the field; the length word always set (0 empties it).
void StorePassword(HWND hDlg, int nEditId, int cchRead, BYTE* pField, int cbField, BYTE* pLength) {
  // The edit's text is read into this buffer, enciphered there in place and then copied to the
  // record. The plain text thus never passes through the record.
  CHAR szBuffer[kUserPassField] = {};
  ShownPasswordAnsi(hDlg, nEditId, cchRead, szBuffer, cbField);
  const INT nCipher = EncryptDriverText(PrinterOf(hDlg), szBuffer, cbField);
  // With a result of 0 or less the field's bytes stay as they were; the length word alone then
  // says that there is no password.
  if (nCipher > 0) {
    memset(pField, 0, static_cast<size_t>(cbField));
    memcpy(pField, szBuffer, static_cast<size_t>(nCipher < cbField ? nCipher : cbField));
  }
  const SHORT nLength = static_cast<SHORT>(nCipher);
  // Copied bytewise because the word may be unaligned in the packed record. DecipherPassword and
  // PasswordDiffers take a length of 0 or less as no password.
  memcpy(pLength, &nLength, sizeof nLength);
  Wipe(szBuffer, sizeof szBuffer);
}

// The reverse of StorePassword: reads the length word, deciphers a copy and puts the text into the
// edit. Without a stored password the edit is emptied.
void ShowPassword(HWND hDlg, int nEditId, const BYTE* pField, int cbField, const BYTE* pLength) {
  SHORT nLength = 0;
  memcpy(&nLength, pLength, sizeof nLength);
  WCHAR szText[kUserPassField] = {};
  DecipherPassword(PrinterOf(hDlg), pField, cbField, nLength, szText, kUserPassField);
  SetDlgItemTextW(hDlg, nEditId, szText);
  Wipe(szText, sizeof szText);
}

// TRUE when the password shown differs from the stored one (first cbCompare bytes of code page 1252).
BOOL PasswordDiffers(HWND hDlg, int nEditId, int cchRead, const BYTE* pField, int cbField,
                     const BYTE* pLength, int cbCompare) {
  // Compares plain texts, both in code page 1252, so the stored password is deciphered here
  // instead of the shown one being enciphered.
  CHAR szShown[kUserPassField] = {};
  ShownPasswordAnsi(hDlg, nEditId, cchRead, szShown, cbField);
  SHORT nLength = 0;
  memcpy(&nLength, pLength, sizeof nLength);
  CHAR szStored[kUserPassField + 1] = {};
  // When no password is stored the buffer stays empty, so an empty edit counts as equal.
  if (nLength > 0) {
    memcpy(szStored, pField, static_cast<size_t>(cbField));
    DecryptDriverText(PrinterOf(hDlg), szStored, nLength, kUserPassField);
    szStored[cbField - 1] = 0;
  }
  const BOOL bDiffers = strncmp(szShown, szStored, static_cast<size_t>(cbCompare)) != 0;
  // Both plain texts are wiped, which is why the answer is put in a variable first.
  Wipe(szShown, sizeof szShown);
  Wipe(szStored, sizeof szStored);
  return bDiffers;
}

// 0 is the public user and 1 the recorded one. Both buttons are set explicitly, so this also
// serves to undo a refused click. Other values change nothing.
void ShowUserKind(HWND hDlg, BYTE nKind) {
  if (nKind == 0) {
    CheckDlgButton(hDlg, kPublicUser, BST_CHECKED);
    CheckDlgButton(hDlg, kRecordUser, BST_UNCHECKED);
  } else if (nKind == 1) {
    CheckDlgButton(hDlg, kPublicUser, BST_UNCHECKED);
    CheckDlgButton(hDlg, kRecordUser, BST_CHECKED);
  }
}

// Call this after the user type has changed: the name and password edits are enabled only for a
// type other than 0. In the other two dialogs just the read-only step applies.
void EnableUpdate(HWND hDlg, const int* pLocked) {
  if (pLocked == kAttestationLocked) {
    const OEMDEV* pOem = OemOf(hDlg);
    const BOOL bRecorded = pOem && pOem->nUserType != 0;
    EnableDlgItem(hDlg, kUserName, bRecorded);
    EnableDlgItem(hDlg, kUserPass, bRecorded);
  }
  // Runs last, so it can still disable edits that were enabled just above.
  DetailDisableReadOnly(hDlg, PageOf(hDlg), pLocked);
}

// The common start: texts, the tooltip window and icon rectangles, the rules and the hint line,
// the snapshot.
void BeginSettingDialog(HWND hDlg, LPPROPSHEETPAGEW pPage, LONG lDialogId) {
  // Must come first, since PageOf, OemOf and PrinterOf depend on it.
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, lDialogId, pPage);
  if (const DispStringRow* pTable = FindDialogDispStrings(lDialogId)) ReplaceDlgDispString(hDlg, pTable);
  // An id already set on the window is kept.
  if (!GetWindowLongPtrW(hDlg, GWLP_ID)) SetWindowLongPtrW(hDlg, GWLP_ID, lDialogId);
  g_hTipWnd = CreateTooltipWindow(hDlg);
  StoreStopIconRect(hDlg, InfoIconTable);
  CheckPageRules(hDlg, g_hTipWnd);
  BuildHintTexts(hDlg, pPage, lDialogId, 1);
}
// Each dialog's init calls this after BeginSettingDialog and before the user can change anything,
// so the snapshot holds the record as it was at opening. It is skipped if either record is
// missing.
void TakeSnapshot(LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = pPage ? GetSheetOemDev(pPage) : nullptr;
  OEMDEV* pSnapshot = pPage ? GetSheetOemDevSnapshot(pPage) : nullptr;
  if (pOem && pSnapshot) memcpy(pSnapshot, pOem, sizeof(OEMDEV));
}

// The messages every dialog handles alike; TRUE with *pResult when one was handled.
BOOL CommonMessage(HWND hDlg, LONG lDialogId, UINT uMsg, WPARAM wParam, LPARAM lParam, const DWORD* pHelpIds,
                   INT_PTR* pResult) {
  // The device's hook comes first; if it takes the message, its own result is already in pResult.
  if (CallDeviceDialogHook(lDialogId, hDlg, uMsg, wParam, lParam, pResult)) return TRUE;
  switch (uMsg) {
    case WM_DRAWITEM:
      *pResult = DrawTipsBulbButton(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, pHelpIds);
      *pResult = 0;
      return TRUE;
    default:
      // Leaves the message to the dialog's own procedure, which handles WM_INITDIALOG and
      // WM_COMMAND.
      return FALSE;
  }
}

// --- Attestation Setting ------------------------------------------------------------------------

void AttestationInit(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Sets the page pointer that OemOf needs further down, so it has to precede the rest.
  BeginSettingDialog(hDlg, pPage, ATTESTATION_DIALOG_ID);
  LimitEditFieldText(hDlg, kUserName, kUserNameLimit);
  LimitEditFieldText(hDlg, kUserPass, kUserPassLimit);
  TakeSnapshot(pPage);
  if (OEMDEV* pOem = OemOf(hDlg)) {
    ShowUserKind(hDlg, pOem->nUserType);
    WCHAR szName[81] = {};
    memcpy(szName, pOem->szUserName, sizeof szName);
    // The stored name may fill its field without a terminator, so the last of the 81 characters is
    // forced to zero.
    szName[80] = 0;
    SetDlgItemTextW(hDlg, kUserName, szName);
    ShowPassword(hDlg, kUserPass, pOem->abyUserPass, kUserPassField, LENGTH_OF(pOem, nUserPassLen));
  }
  // Follows the loading of the values, because the stored user type decides which edits are
  // enabled.
  EnableUpdate(hDlg, kAttestationLocked);
}

// Puts the default user type, name and password into the record and the controls. It does not
// close the dialog. If the record or the defaults are missing it changes nothing but the focus.
INT_PTR AttestationDefault(HWND hDlg) {
  FocusDlgItemOnce(hDlg, kDefault);
  OEMDEV* pOem = OemOf(hDlg);
  const OEMDEV* pDefault = PageOf(hDlg) ? LoadSheetDefaultOemDev(PageOf(hDlg)) : nullptr;
  if (!pOem || !pDefault) return 0;
  pOem->nUserType = pDefault->nUserType;
  WCHAR szShown[81] = {}, szDefault[81] = {};
  GetDlgItemTextW(hDlg, kUserName, szShown, 81);
  memcpy(szDefault, pDefault->szUserName, sizeof szDefault);
  szDefault[80] = 0;
  // The comparison is with the edit, not the record. If the edit already shows the default, the
  // record can wait, because OK stores the edit's text anyway.
  if (lstrcmpW(szShown, szDefault) != 0) {
    memset(pOem->szUserName, 0, sizeof pOem->szUserName);
    memcpy(pOem->szUserName, szDefault, sizeof szDefault);
    SetDlgItemTextW(hDlg, kUserName, szDefault);
  }
  if (PasswordDiffers(hDlg, kUserPass, 80, pDefault->abyUserPass, kUserPassField,
                      CLENGTH_OF(pDefault, nUserPassLen), 80)) {
    // The enciphered bytes and their length word belong together and are copied as a pair. The
    // edit is then filled by deciphering the copy.
    memcpy(pOem->abyUserPass, pDefault->abyUserPass, kUserPassField);
    memcpy(LENGTH_OF(pOem, nUserPassLen), CLENGTH_OF(pDefault, nUserPassLen), sizeof(SHORT));
    ShowPassword(hDlg, kUserPass, pOem->abyUserPass, kUserPassField, LENGTH_OF(pOem, nUserPassLen));
  }
  ShowUserKind(hDlg, pOem->nUserType);
  EnableUpdate(hDlg, kAttestationLocked);
  return 0;
}

// Clicks on the user kind and text changes are matched by id and notification code first; the
// buttons are matched on the whole wParam afterwards.
INT_PTR AttestationCommand(HWND hDlg, WPARAM wParam) {
  OEMDEV* pOem = OemOf(hDlg);
  const WORD wId = LOWORD(wParam), wCode = HIWORD(wParam);
  if ((wId == kPublicUser || wId == kRecordUser) && wCode == BN_CLICKED) {
    if (!pOem) return 1;
    const BYTE nOld = pOem->nUserType;
    // The new type is stored before the rule check so that the rules see it. On refusal the old
    // type and its button come back.
    pOem->nUserType = IsDlgButtonChecked(hDlg, kPublicUser) == BST_CHECKED ? 0 : 1;
    const LONG lRules = CheckPageRules(hDlg, g_hTipWnd, wId);
    if (RulesRefused(lRules)) {
      pOem->nUserType = nOld;
      ShowUserKind(hDlg, nOld);
    }
    // Needed after acceptance and refusal alike, as it follows the type now in the record.
    EnableUpdate(hDlg, kAttestationLocked);
    return 1;
  }
  if ((wId == kUserName || wId == kUserPass) && wCode == EN_UPDATE) {
    CheckEditFieldOnChange(hDlg, wId, FALSE, 0, 0, wId == kUserName ? kUserNameLimit : kUserPassLimit);
    return 1;
  }
  switch (wParam) {
    case IDOK:
      // The first field that fails ends the check and the dialog stays open with nothing stored.
      if (!CheckEditFieldOnKillFocus(hDlg, kUserName, FALSE, 0, 0, kUserNameLimit) ||
          !CheckEditFieldOnKillFocus(hDlg, kUserPass, FALSE, 0, 0, kUserPassLimit))
        return 0;
      if (pOem) {
        WCHAR szName[81] = {};
        GetDlgItemTextW(hDlg, kUserName, szName, 81);
        // Name and password are stored for the public user too, although their edits are disabled
        // then. The user type needs no storing here, since the click already did it.
        memset(pOem->szUserName, 0, sizeof pOem->szUserName);
        memcpy(pOem->szUserName, szName, sizeof szName);
        // Reads up to 80 characters, more than the 64 that may be typed, so a longer password
        // already in the edit is not cut to the typing limit.
        StorePassword(hDlg, kUserPass, 80, pOem->abyUserPass, kUserPassField, LENGTH_OF(pOem, nUserPassLen));
      }
      EndDialog(hDlg, IDOK);
      return 0;
    case IDCANCEL:
      // Clicks and Default write to the record at once, so leaving by Cancel has to go through the
      // restore instead of a plain EndDialog.
      return CancelDialogRestore(hDlg, PageOf(hDlg));
    case kHelpButton:
      ShowHelp(hDlg, HELP_CONTEXT, 13090);
      return 0;
    case kDefault:
      return AttestationDefault(hDlg);
    default:
      return 0;
  }
}

// --- Department Setting -------------------------------------------------------------------------

void DepartmentInit(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Stores the page pointer, without which OemOf below would return null and the edits would stay
  // empty.
  BeginSettingDialog(hDlg, pPage, DEPARTMENT_DIALOG_ID);
  LimitEditFieldText(hDlg, kDeptName, kDeptNameLimit);
  LimitEditFieldText(hDlg, kDeptPass, kDeptPassLimit);
  TakeSnapshot(pPage);
  if (OEMDEV* pOem = OemOf(hDlg)) {
    WCHAR szName[13] = {};
    memcpy(szName, pOem->szDepartmentName, sizeof szName);
    // 12 characters and a forced terminator, in case the stored name fills its field.
    szName[12] = 0;
    SetDlgItemTextW(hDlg, kDeptName, szName);
    ShowPassword(hDlg, kDeptPass, pOem->abyDepartmentPass, kDeptPassField,
                 LENGTH_OF(pOem, nDepartmentPassLen));
  }
  EnableUpdate(hDlg, kDepartmentLocked);
}

// Works like AttestationDefault, without a user type: name and password are replaced only where
// the edits show something other than the default.
INT_PTR DepartmentDefault(HWND hDlg) {
  FocusDlgItemOnce(hDlg, kDefault);
  OEMDEV* pOem = OemOf(hDlg);
  const OEMDEV* pDefault = PageOf(hDlg) ? LoadSheetDefaultOemDev(PageOf(hDlg)) : nullptr;
  if (!pOem || !pDefault) return 0;
  WCHAR szShown[13] = {}, szDefault[13] = {};
  GetDlgItemTextW(hDlg, kDeptName, szShown, 13);
  memcpy(szDefault, pDefault->szDepartmentName, sizeof szDefault);
  szDefault[12] = 0;
  if (lstrcmpW(szShown, szDefault) != 0) {
    memset(pOem->szDepartmentName, 0, sizeof pOem->szDepartmentName);
    memcpy(pOem->szDepartmentName, szDefault, sizeof szDefault);
    SetDlgItemTextW(hDlg, kDeptName, szDefault);
  }
  if (PasswordDiffers(hDlg, kDeptPass, 72, pDefault->abyDepartmentPass, kDeptPassField,
                      CLENGTH_OF(pDefault, nDepartmentPassLen), 72)) {
    // Bytes and length word are copied as a pair, since the length describes just these enciphered
    // bytes.
    memcpy(pOem->abyDepartmentPass, pDefault->abyDepartmentPass, kDeptPassField);
    memcpy(LENGTH_OF(pOem, nDepartmentPassLen), CLENGTH_OF(pDefault, nDepartmentPassLen), sizeof(SHORT));
    ShowPassword(hDlg, kDeptPass, pOem->abyDepartmentPass, kDeptPassField,
                 LENGTH_OF(pOem, nDepartmentPassLen));
  }
  EnableUpdate(hDlg, kDepartmentLocked);
  return 0;
}

INT_PTR DepartmentCommand(HWND hDlg, WPARAM wParam) {
  OEMDEV* pOem = OemOf(hDlg);
  const WORD wId = LOWORD(wParam), wCode = HIWORD(wParam);
  if ((wId == kDeptName || wId == kDeptPass) && wCode == EN_UPDATE) {
    CheckEditFieldOnChange(hDlg, wId, FALSE, 0, 0, wId == kDeptName ? kDeptNameLimit : kDeptPassLimit);
    return 1;
  }
  // The whole wParam is compared, so these cases match button clicks, whose notification code is
  // 0.
  switch (wParam) {
    case IDOK:
      // Both texts must pass before anything is stored; otherwise the dialog stays open.
      if (!CheckEditFieldOnKillFocus(hDlg, kDeptName, FALSE, 0, 0, kDeptNameLimit) ||
          !CheckEditFieldOnKillFocus(hDlg, kDeptPass, FALSE, 0, 0, kDeptPassLimit))
        return 0;
      if (pOem) {
        WCHAR szName[13] = {};
        GetDlgItemTextW(hDlg, kDeptName, szName, 13);
        memset(pOem->szDepartmentName, 0, sizeof pOem->szDepartmentName);
        memcpy(pOem->szDepartmentName, szName, sizeof szName);
        // Up to 72 characters are read, although typing is limited to 8, so a longer password
        // already in the edit is not cut here.
        StorePassword(hDlg, kDeptPass, 72, pOem->abyDepartmentPass, kDeptPassField,
                      LENGTH_OF(pOem, nDepartmentPassLen));
      }
      EndDialog(hDlg, IDOK);
      return 0;
    case IDCANCEL:
      return CancelDialogRestore(hDlg, PageOf(hDlg));
    case kHelpButton:
      ShowHelp(hDlg, HELP_CONTEXT, 13140);
      return 0;
    case kDefault:
      return DepartmentDefault(hDlg);
    default:
      return 0;
  }
}

// --- Email Setting ------------------------------------------------------------------------------

void ShowAddress(HWND hDlg) {
  // Used at opening and after Default. The address is copied to a local buffer first so that it
  // can be terminated without touching the record.
  const OEMDEV* pOem = OemOf(hDlg);
  if (!pOem) return;
  WCHAR szAddress[kEmailChars] = {};
  memcpy(szAddress, pOem->szEmailAddress, sizeof szAddress);
  szAddress[kEmailChars - 1] = 0;
  SetDlgItemTextW(hDlg, kEmailAddress, szAddress);
}

void EmailInit(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  BeginSettingDialog(hDlg, pPage, EMAIL_DIALOG_ID);
  TakeSnapshot(pPage);
  // EM_LIMITTEXT counts characters and restricts typing, not text set by the program.
  // LimitEmailAddressText therefore looks at the text again on each change.
  SendDlgItemMessageW(hDlg, kEmailAddress, EM_LIMITTEXT, OTHER_EMAIL_ANSI_LIMIT, 0);
  ShowAddress(hDlg);
  EnableUpdate(hDlg, kEmailLocked);
}

INT_PTR EmailCommand(HWND hDlg, WPARAM wParam) {
  OEMDEV* pOem = OemOf(hDlg);
  if (LOWORD(wParam) == kEmailAddress && HIWORD(wParam) == EN_UPDATE) {
    WCHAR szText[kEmailChars];
    // The text delivered in szText is not used here; the call is made for its effect on the edit.
    LimitEmailAddressText(hDlg, kEmailAddress, szText);
    return 1;
  }
  switch (wParam) {
    case IDOK: {
      WCHAR szAddress[kEmailChars] = {};
      GetDlgItemTextW(hDlg, kEmailAddress, szAddress, kEmailChars);
      // The address enters the record before it is checked. If it is refused, the dialog stays
      // open and either the next OK overwrites it or Cancel restores the old record.
      if (pOem) memcpy(pOem->szEmailAddress, szAddress, sizeof szAddress);
      // Email notification needs an address, so empty text is refused while it is on. With it off,
      // empty text reaches IsValidEmailAddress, which accepts it, and the dialog closes.
      if (pOem && pOem->bEmailNotify && !szAddress[0]) {
        ShowMessageById(hDlg, 1, 3, 110, MB_ICONWARNING, 0, 0);
      } else if (IsValidEmailAddress(szAddress)) {
        EndDialog(hDlg, IDOK);
        return 0;
      } else {
        ShowMessageById(hDlg, 1, 221, 0, MB_ICONWARNING, 0, 0);
      }
      // Reached by both refusals: the user is put back into the edit to correct the address.
      FocusDlgItem(hDlg, kEmailAddress);
      return 1;
    }
    case IDCANCEL:
      return CancelDialogRestore(hDlg, PageOf(hDlg));
    case kHelpButton:
      ShowHelp(hDlg, HELP_CONTEXT, 13170);
      return 0;
    case kDefault: {
      const OEMDEV* pDefault = PageOf(hDlg) ? LoadSheetDefaultOemDev(PageOf(hDlg)) : nullptr;
      // If the defaults cannot be had, the address stays as it is.
      if (pOem && pDefault) {
        memcpy(pOem->szEmailAddress, pDefault->szEmailAddress, sizeof pOem->szEmailAddress);
        pOem->szEmailAddress[kEmailChars - 1] = 0;
        ShowAddress(hDlg);
      }
      DetailDisableReadOnly(hDlg, PageOf(hDlg), kEmailLocked);
      FocusDlgItemOnce(hDlg, kDefault);
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace

// The hook, drawing and help are tried first in CommonMessage; just the messages it leaves over
// reach the init and command functions.
INT_PTR CALLBACK AttestationSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR lResult = 0;
  if (CommonMessage(hDlg, ATTESTATION_DIALOG_ID, uMsg, wParam, lParam, kAttestationHelpIds, &lResult))
    return lResult;
  // Page and record are reachable through the window only after this message, which brings the
  // page in lParam.
  if (uMsg == WM_INITDIALOG) {
    AttestationInit(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
    return 0;
  }
  return uMsg == WM_COMMAND ? AttestationCommand(hDlg, wParam) : 0;
}

// Same order as the Attestation procedure, with its own dialog id and help table for
// CommonMessage.
INT_PTR CALLBACK DepartmentSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR lResult = 0;
  if (CommonMessage(hDlg, DEPARTMENT_DIALOG_ID, uMsg, wParam, lParam, kDepartmentHelpIds, &lResult))
    return lResult;
  if (uMsg == WM_INITDIALOG) {
    DepartmentInit(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
    return 0;
  }
  return uMsg == WM_COMMAND ? DepartmentCommand(hDlg, wParam) : 0;
}

INT_PTR CALLBACK EmailSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR lResult = 0;
  // lResult is meaningful only when CommonMessage returns TRUE.
  if (CommonMessage(hDlg, EMAIL_DIALOG_ID, uMsg, wParam, lParam, kEmailHelpIds, &lResult)) return lResult;
  if (uMsg == WM_INITDIALOG) {
    EmailInit(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
    return 0;
  }
  return uMsg == WM_COMMAND ? EmailCommand(hDlg, wParam) : 0;
}

// Runs modally and passes the page to WM_INITDIALOG. The result is the code given to EndDialog,
// IDOK after an accepted OK.
INT_PTR OpenAttestationSettingDlg(HWND hParent, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hParent, ATTESTATION_DIALOG_ID, AttestationSettingDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
INT_PTR OpenDepartmentSettingDlg(HWND hParent, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hParent, DEPARTMENT_DIALOG_ID, DepartmentSettingDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
INT_PTR OpenEmailSettingDlg(HWND hParent, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hParent, EMAIL_DIALOG_ID, EmailSettingDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}

// A modest check of form: exactly one @ that is neither first nor last. "a@b" passes, while "@b",
// "a@", "ab" and "a@b@c" fail.
BOOL IsValidEmailAddress(LPCWSTR pszAddress) {
  // No address counts as valid. A caller that needs one must test for empty text itself, as
  // EmailCommand does when notification is on.
  if (!pszAddress || !pszAddress[0]) return TRUE;
  CHAR szAnsi[kEmailChars] = {};
  // An address that cannot be converted into the buffer is not examined further and is accepted.
  if (WideCharToMultiByte(CP_ACP, 0, pszAddress, -1, szAnsi, sizeof szAnsi, nullptr, nullptr) <= 0)
    return TRUE;
  const int nLength = lstrlenA(szAnsi);
  int nAt = 0;
  for (int i = 0; i < nLength; ++i) {
    const BYTE b = static_cast<BYTE>(szAnsi[i]);
    // In double-byte code pages the second byte of a character can have the value of @. Skipping
    // it along with the lead byte keeps it from being counted.
    if (IsDBCSLeadByte(b)) {
      ++i;
      continue;
    }
    if (b != '@') continue;
    // The position is tested before the count. In "a@b@c" the first @ at index 1 raises nAt to 1,
    // and the second at index 3 raises it to 2 and ends the check.
    if (i == 0 || i == nLength - 1 || ++nAt > 1) return FALSE;
  }
  // Text without any @ gets through the loop and fails here with nAt still 0.
  return nAt == 1;
}
