// What the authentication dialogs share: the context of either host, the derived authentication
// states and the secret fields.
#include <cstring>

#include "authdlg/authdialogs.h"
#include "devicelink/cipher/credentialcipher.h"
#include "devicelink/cipher/drivercipher.h"
#include "modeldata/capability.h"
#include "settings/devoptions.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "startpass.h"

namespace {

const DevOptionEntry* Table() {
  return static_cast<const DevOptionEntry*>(GetDevOptionTable());
}

BOOL Is(const DEVOPTION* pDevOption, LPCSTR pszOption, LPCSTR pszValue) {
  return pDevOption && MatchDevOptionValue(pDevOption, Table(), pszOption, pszValue);
}

}  // namespace

BOOL GetAuthDlgContext(HWND hDlg, AuthDlgContext* pOut) {
  if (!pOut) return FALSE;
  *pOut = {};
  if (PopupParamBlock* block = GetDialogPopupParam(hDlg)) {
    pOut->bPopup = TRUE;
    pOut->pBlock = block;
    pOut->pWork = static_cast<SheetWorkArea*>(GetPopupParamData(block, POPUP_DATA_WORK_AREA));
    pOut->pOemDev = static_cast<OEMDEV*>(GetPopupParamPage(block, 0));
    pOut->pDevOption = static_cast<DEVOPTION*>(GetPopupParamPage(block, 1));
    auto* phPrinter = static_cast<HANDLE*>(GetPopupParamPage(block, 2));
    pOut->hPrinter = phPrinter ? *phPrinter : nullptr;
    pOut->pCom = static_cast<DLNKCom*>(GetPopupParamPage(block, 3));
    return pOut->pOemDev != nullptr;
  }
  if (IsPopupWindow(hDlg)) return FALSE;
  auto page = reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
  if (!page) return FALSE;
  pOut->pPage = page;
  pOut->pWork = GetSheetWorkArea(page);
  pOut->pOemDev = GetSheetOemDev(page);
  pOut->pDevOption = GetSheetDevOption(page);
  pOut->hPrinter = GetSheetPrinter(page);
  pOut->pCom = pOut->pWork ? static_cast<DLNKCom*>(pOut->pWork->SheetDLNKCom) : nullptr;
  return pOut->pOemDev != nullptr;
}

OEMDEV* GetAuthDialogSnapshot(SheetWorkArea* pWork) {
  return pWork ? reinterpret_cast<OEMDEV*>(pWork->PopupParamArea + SHEET_POPUP_PARAM_SIZE) : nullptr;
}

LONG GetAuthMode(const DEVOPTION* pDevOption) {
  if (Is(pDevOption, "DevUserAuthentication", "DevUserAuthentic_Engin")) return 1;
  if (Is(pDevOption, "DevUserAuthentication", "DevUserAuthentic_GeneralSV")) return 2;
  if (Is(pDevOption, "DevUserAuthentication", "DevUserAuthentic_InterSV") && g_pCmnDevCap &&
      g_pCmnDevCap->InterimAuthenticSetting)
    return 3;
  return 0;
}

BOOL IsTrackOn(const DEVOPTION* pDevOption) {
  return !Is(pDevOption, "DevAccountTrack", "DevAccountTrack_Dis");
}

void ShowSecretText(HWND hDlg, int nId, HANDLE hPrinter, const BYTE* pCipher, SHORT nStoredLen, int cbField) {
  CHAR plain[81] = {};
  WCHAR wide[81] = {};
  const int cb = cbField < int(sizeof plain) ? cbField : int(sizeof plain);
  if (pCipher && nStoredLen > 0) {
    std::memcpy(plain, pCipher, size_t(cb));
    DecryptDriverText(hPrinter, plain, nStoredLen, cb);
    plain[cb - 1] = 0;
    MultiByteToWideChar(1252, 0, plain, -1, wide, cb);
  }
  SetDlgItemTextW(hDlg, nId, wide);
  WipeSecret(plain, sizeof plain);
  WipeSecret(wide, sizeof wide);
}

SHORT StoreSecretText(HWND hDlg, int nId, HANDLE hPrinter, BYTE* pField, int cbField) {
  WCHAR wide[81] = {};
  CHAR plain[81] = {};
  const int cb = cbField < int(sizeof plain) ? cbField : int(sizeof plain);
  GetDlgItemTextW(hDlg, nId, wide, cb);
  WideCharToMultiByte(1252, 0, wide, -1, plain, cb, nullptr, nullptr);
  plain[cb - 1] = 0;
  const INT len = EncryptDriverText(hPrinter, plain, cb);
  if (len > 0 && pField) {
    std::memset(pField, 0, size_t(cbField));
    std::memcpy(pField, plain, size_t(len < cb ? len : cb));
  }
  WipeSecret(plain, sizeof plain);
  WipeSecret(wide, sizeof wide);
  return SHORT(len > 0 ? len : 0);
}
