// The exports of ZEDQ_PRC that start-up and its services provide, by their export names.
#include <windows.h>

#include "devicelink/cipher/credentialcipher.h"
#include "devicelink/devlinkbind.h"
#include "dispstrings.h"
#include "easyset/sprinstmsg.h"
#include "startup.h"
#include "textmisses.h"
#include "zedq/export.h"

// The vendor name's reader of the model data, under its internal linkage.
void GetCompanyName(LPWSTR pszOut, DWORD dwSize);

namespace prc_exports {

// ZEDQ_IMG's module handle, for the other modules of the driver.
ZEDQ_EXPORT HINSTANCE WINAPI GetImgResInst() {
  return GetImgResInstance();
}

// The stub the modules of the driver family export under this name: it ignores its argument.
ZEDQ_EXPORT INT WINAPI SetChildInfo(void* pIgnored) {
  return 0;
}

// The vendor name of the per-user registry paths, cut to dwSize - 1 characters.
ZEDQ_EXPORT void WINAPI GetCompanyName(LPWSTR pszOut, DWORD dwSize) {
  ::GetCompanyName(pszOut, dwSize);
}

// Prepares the device web-service client before a device talk; nothing while it is not bound.
ZEDQ_EXPORT void WINAPI DLNK_AccessWarmUp() {
  DLNKWrap_AccessWarmUp();
}

// The text of an installer-interface result code; never null.
ZEDQ_EXPORT LPCSTR WINAPI SPRINST_GetErrorMsg(DWORD dwCode) {
  return GetSprinstErrorText(dwCode);
}

// Writes a display-string table into a dialog.
ZEDQ_EXPORT BOOL WINAPI ReplaceDlgDispString(HWND hDlg, const DispStringRow* pTable) {
  return ::ReplaceDlgDispString(hDlg, pTable);
}

// Writes the common display strings into a page.
ZEDQ_EXPORT BOOL WINAPI ReplaceDlgDispStringCmnItem(HWND hDlg, const DispStringRow* pTable, LONG lPageId,
                                                    void* pContext) {
  return ::ReplaceDlgDispStringCmnItem(hDlg, pTable, lPageId, pContext);
}

// One text straight from the model file beside the module (out: 351 units).
ZEDQ_EXPORT BOOL WINAPI SetDispStringSingle(HINSTANCE hInstance, LPCSTR pszSection, LPCSTR pszKey, LPWSTR pszOut) {
  return ::SetDispStringSingle(hInstance, pszSection, pszKey, pszOut);
}

// Creates the printer's own key material for the UI cipher when the model configures no key id;
// a printer that already has material keeps it.
ZEDQ_EXPORT void WINAPI SetUIAesKeyInfo(HANDLE hPrinter) {
  ::SetUIAesKeyInfo(hPrinter);
}

// For the checks of a model only (no module of the driver calls it): the model texts this module
// asked for and did not find, one "kind name" a line (see textmisses.h), and the number of
// characters the whole record needs; with bClear the record is emptied afterwards.
ZEDQ_EXPORT DWORD WINAPI ZedqDebug_MissingModelTexts(LPSTR pszOut, DWORD cchOut, BOOL bClear) {
  const DWORD need = CopyMissingTexts(pszOut, cchOut);
  if (bClear) ClearMissingTexts();
  return need;
}

}  // namespace prc_exports
