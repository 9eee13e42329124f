// The user-authentication dialogs of the driver: the Authentication / Department Setting dialog
// (template 2171) with its Authentication Server Setting sub-dialog (2178), both run inside the
// document property sheet and as the print-time popup, and the User Setting dialog (131) of the
// Basics page.
#pragma once

#include <windows.h>
#include <prsht.h>

#include <cstddef>

#include "devicelink/dlnkcom.h"
#include "framework/popupparam.h"
#include "authdlg/servernames.h"
#include "settings/oemdev.h"

struct SheetWorkArea;

#define USER_AUTH_TEMPLATE_ID 2171
#define AUTH_SERVER_TEMPLATE_ID 2178
#define USER_SETTING_TEMPLATE_ID 131

// The argument of Popup_UserAuthenticDlg: the job's settings, its device options, the address of
// the caller's printer handle and the caller's device cache (the caller adds a fifth, null pointer).
struct UserAuthenticDlgParams {
  OEMDEV* pOemDev;
  DEVOPTION* pDevOption;
  HANDLE* phPrinter;
  DLNKCom* pCom;
};

// What a dialog of the two hosts works on: in the sheet the page's settings, printer and work area
// (the device cache held there); in the popup the four pointers of the popup block and its work
// block. pPage is null in the popup.
struct AuthDlgContext {
  BOOL bPopup;
  LPPROPSHEETPAGEW pPage;
  PopupParamBlock* pBlock;
  SheetWorkArea* pWork;
  OEMDEV* pOemDev;
  DEVOPTION* pDevOption;
  HANDLE hPrinter;
  DLNKCom* pCom;
};
// The context of a running dialog of either host (from its user data); FALSE, with every field
// null, when the dialog has none.
BOOL GetAuthDlgContext(HWND hDlg, AuthDlgContext* pOut);
// The work area's copy of the settings taken when the authentication dialog opened (after the
// popup block's room at the end of the work area); null for a null work area.
OEMDEV* GetAuthDialogSnapshot(SheetWorkArea* pWork);

// The derived states of the device options: 1 the device authenticates, 2 an authentication
// server, 3 a middle server (only on a model with middle-server authentication), else 0; and
// whether account track is on.
LONG GetAuthMode(const DEVOPTION* pDevOption);
BOOL IsTrackOn(const DEVOPTION* pDevOption);

// The Authentication / Department Setting dialog.
INT_PTR CALLBACK UserAuthenticDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Opened from the sheet with the page; 1 OK, 2 Cancel, -1 when it cannot be shown.
INT_PTR OpenAuthenticationDlg(HWND hParent, LPPROPSHEETPAGEW pPage);
// The print-time popup (the export of the same name): 1 OK, 2 Cancel, 5 when the work block cannot
// be allocated; the dialog launcher's failure value when it cannot be shown.
INT PopupUserAuthenticDlg(const UserAuthenticDlgParams* pParams);

// The Authentication Server Setting dialog; lContext is the calling dialog's user data (its popup
// block or its page).
INT_PTR CALLBACK AuthServerSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR OpenAuthServerSettingDlg(HWND hParent, LPARAM lContext);

// The User Setting dialog of the Basics page (the page context as its context): 1 OK, 2 Cancel.
INT_PTR CALLBACK UserSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR OpenUserSettingDlg(HWND hParent, LPPROPSHEETPAGEW pPage);

// The secret fields of the dialogs: a stored cipher text shown deciphered in an edit (plain text
// widened from code page 1252), and an edit's text narrowed to code page 1252 and enciphered into a
// field of cbField bytes (at most cbField - 1 characters). The field is replaced only when the
// cipher gives a text; the result is the cipher's length, the field's new length in any case. The
// plain text is wiped from the buffers after use.
void ShowSecretText(HWND hDlg, int nId, HANDLE hPrinter, const BYTE* pCipher, SHORT nStoredLen, int cbField);
SHORT StoreSecretText(HWND hDlg, int nId, HANDLE hPrinter, BYTE* pField, int cbField);
