// The device-link exports of ZEDQ_PRC that the UI core binds by name: the DLNKCom record, the
// session exports and the print-start device talks, run with the process's model data.
#include <windows.h>

#include "devicelib.h"
#include "devicelink/devlinkversion.h"
#include "devicelink/middleserveritems.h"
#include "devicelink/printstart.h"
#include "modeldata/capability.h"
#include "modeldata/mediaindex.h"
#include "modeldata/versions.h"
#include "startpass.h"
#include "zedq/export.h"

namespace {

// What the print-start talks need of the process.
struct ProcessEnv {
  WCHAR szVendor[64] = {};
  DevLinkEnv env = {};
  explicit ProcessEnv(HANDLE hPrinter) {
    GetCompanyName(szVendor, sizeof szVendor / sizeof szVendor[0]);
    env = {hPrinter, szVendor, g_pCmnDevCap, static_cast<const DevOptionEntry*>(GetDevOptionTable()),
           StoreInitialInterimUI};
  }
  double Version(const DEVOPTION* pDevOption) const {
    return GetDeviceDLNKVersion(env.pCmn, pDevOption, env.pTable);
  }
};

DeviceQueryEnv QueryEnv(LPCWSTR pszPrinterName) {
  return {GetDeviceLibrary(), g_pMediaTypeIndex, pszPrinterName};
}

}  // namespace

namespace prc_devlink_exports {

ZEDQ_EXPORT void* WINAPI DLNKCom_Create() {
  return ::DLNKCom_Create();
}

ZEDQ_EXPORT INT WINAPI DLNKCom_Delete(void* pCom) {
  return ::DLNKCom_Delete(static_cast<DLNKCom*>(pCom));
}

ZEDQ_EXPORT void WINAPI DLNK_Cleanup(void* pSession) {
  ::DLNK_Cleanup(static_cast<DevLinkSession*>(pSession));
}

ZEDQ_EXPORT WORD WINAPI DLNK_GetAuthType(void* pSession) {
  return ::DLNK_GetAuthType(static_cast<const DevLinkSession*>(pSession));
}

// The sizes of the sheet's header-and-footer and overlay buffers.
ZEDQ_EXPORT DWORD WINAPI DLNK_Sizeof_HeaderFooter() {
  return DLNK_SIZEOF_HEADERFOOTER;
}

ZEDQ_EXPORT DWORD WINAPI DLNK_Sizeof_OverlayList() {
  return DLNK_SIZEOF_OVERLAYLIST;
}

// Printer initialisation: 0, the address query's code 1 to 8, or 15 when the device talk failed.
ZEDQ_EXPORT DWORD WINAPI Bidi_PrnterEvent_Initialize(HANDLE hPrinter, LPCWSTR pszPrinterName, void* pCom,
                                                     OEMDEV* pOemDev, DEVOPTION* pDevOption) {
  if (!pCom) return 0;
  ProcessEnv p(hPrinter);
  DeviceQueryEnv q = QueryEnv(pszPrinterName);
  return PrinterEventInitialize(&p.env, &q, static_cast<DLNKCom*>(pCom), pOemDev, pDevOption);
}

// An application's device context: 1 success or nothing to do, 0 failure.
ZEDQ_EXPORT INT WINAPI Bidi_DocumentEvent_CreateDC(HANDLE hPrinter, LPCWSTR pszPrinterName,
                                                   DEVOPTION* pDevOption) {
  ProcessEnv p(hPrinter);
  DeviceQueryEnv q = QueryEnv(pszPrinterName);
  return DocumentEventCreateDC(&p.env, &q, pDevOption);
}

ZEDQ_EXPORT BOOL WINAPI Bidi_PrintStart_GetAuthCapability(HANDLE hPrinter, LPCWSTR pszPrinterName, void* pCom,
                                                          DEVOPTION* pDevOption, LPSTR pszHost,
                                                          DWORD cbHost) {
  if (!pCom) return FALSE;
  ProcessEnv p(hPrinter);
  DeviceQueryEnv q = QueryEnv(pszPrinterName);
  return PrintStartGetAuthCapability(&p.env, &q, static_cast<DLNKCom*>(pCom), pDevOption, pszHost, cbHost);
}

// Note the argument order: the DEVOPTION comes second.
ZEDQ_EXPORT BOOL WINAPI Bidi_PrintStart_IsCommunicate(HANDLE hPrinter, DEVOPTION* pDevOption, void* pCom,
                                                      LPCSTR pszHost, DWORD* pdwAuthType) {
  if (!pCom || !pDevOption) return FALSE;
  ProcessEnv p(hPrinter);
  return PrintStartIsCommunicate(&p.env, p.Version(pDevOption), pDevOption, static_cast<DLNKCom*>(pCom),
                                 pszHost, pdwAuthType);
}

ZEDQ_EXPORT DWORD WINAPI Bidi_PrintStart_VerifyAndEncryptKey(HANDLE hPrinter, LPCSTR pszHost, void* pCom,
                                                             OEMDEV* pOemDev, DEVOPTION* pDevOption,
                                                             LPSTR pszError, DWORD cbError,
                                                             BOOL bUseInterim) {
  if (!pCom || !pDevOption) return 1;
  ProcessEnv p(hPrinter);
  return PrintStartVerifyAndEncryptKey(&p.env, p.Version(pDevOption), pszHost, static_cast<DLNKCom*>(pCom),
                                       pOemDev, pDevOption, pszError, cbError, bUseInterim);
}

ZEDQ_EXPORT BOOL WINAPI Bidi_PrintStart_GetEncryptionKey(HANDLE hPrinter, LPCSTR pszHost, void* pCom,
                                                         OEMDEV* pOemDev, DEVOPTION* pDevOption) {
  if (!pCom || !pDevOption) return FALSE;
  ProcessEnv p(hPrinter);
  return PrintStartGetEncryptionKey(&p.env, p.Version(pDevOption), pszHost, static_cast<DLNKCom*>(pCom),
                                    pOemDev, pDevOption);
}

}  // namespace prc_devlink_exports

// The security part of the User Setting has no dialog in this driver: 5 whatever is passed.
ZEDQ_EXPORT DWORD WINAPI Popup_UserSettingSecurityDlg(LPVOID) {
  return 5;
}
