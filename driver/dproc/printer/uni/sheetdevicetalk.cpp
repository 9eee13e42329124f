// The device talk of a property sheet that opens: the device's address into the sheet's work area,
// its installed options and tray media, and, when the model speaks DevLink, the middle-server
// ControlInfo kept in step, the authentication items, and the data the sheet shows from the device
// (header and footer, overlays) or the printer key the printer sheet stores. The wait window is up
// while the device is asked.
#include <windows.h>

#include <cstring>

#include "devicelib.h"
#include "devicelink/deviceacquire.h"
#include "devicelink/devlinkbind.h"
#include "devicelink/devlinkversion.h"
#include "devicelink/printstart.h"
#include "devicelink/userauthstore.h"
#include "framework/waitwindow.h"
#include "modeldata/capability.h"
#include "modeldata/mediaindex.h"
#include "modeldata/versions.h"
#include "sheetcontext/sheetcontext.h"
#include "startpass.h"
#include "zedq/export.h"

namespace {

void Wipe(void* p, size_t n) {
  volatile BYTE* b = static_cast<volatile BYTE*>(p);
  while (n--) *b++ = 0;
}

enum class SheetKind { Document, Device };

struct SheetTalk {
  SheetKind kind;
  double dVersion;
  LPCSTR pszDriverPassword;
  DLNKCom* pCom;
  LPCSTR pszAddress;
  DEVOPTION* pDevOption;
  SheetWorkArea* pArea;
  OEMDEV* pOemDev;
  const DevLinkEnv* pEnv;
  DWORD* pdwKeyStored;
};

// The user's stored authentication and the middle-server entries, each once per sheet.
void PrepareSheetUser(const SheetTalk& t) {
  const CMNDCDATA* pCmn = t.pEnv->pCmn;
  if (!t.pArea->UserAuthLoaded && t.pOemDev) {
    LoadUserAuthInfo(t.pEnv->hPrinter, t.pEnv->pszVendor, t.pOemDev, pCmn, t.pDevOption, t.pEnv->pTable);
    t.pArea->UserAuthLoaded = 1;
  }
  if (!t.pArea->InterimCopied && pCmn && pCmn->InterimAuthenticSetting) {
    if (ReadInterimUI(t.pEnv->hPrinter, t.pEnv->pszVendor, t.pArea->InterimUICopy))
      WriteInterimUITmp(t.pEnv->hPrinter, t.pEnv->pszVendor, t.pArea->InterimUICopy);
    t.pArea->InterimCopied = 1;
  }
}

// One of the sheet's device buffers filled from the device (zeroed first); FALSE when the buffer
// is missing or smaller than the device's answer, or the device gave nothing.
template <typename Fetch>
BOOL FillDeviceBuffer(void* pBuffer, DWORD cbBuffer, DWORD cbAnswer, Fetch fetch) {
  if (!pBuffer || cbBuffer < cbAnswer) return FALSE;
  std::memset(pBuffer, 0, cbAnswer);
  return fetch(static_cast<BYTE*>(pBuffer));
}

BOOL TalkToDevice(const SheetTalk& t) {
  const CMNDCDATA* pCmn = t.pEnv->pCmn;
  HANDLE hPrinter = t.pEnv->hPrinter;
  LPCWSTR pszVendor = t.pEnv->pszVendor;
  const BOOL bInterim = pCmn && pCmn->InterimAuthenticSetting;
  DWORD dwResetBefore = 0;
  if (bInterim) ReadResetFlag(hPrinter, pszVendor, &dwResetBefore);

  BOOL bResult = FALSE;
  DevLinkSession* pSession = OpenDevLinkSession(t.dVersion, t.pCom, t.pszAddress);
  if (pSession && EnsureDevLinkAccess(pSession) && SyncControlInfo(pSession, t.pCom, t.pEnv)) {
    ApplyDeviceAuthItems(pSession, t.pEnv, t.pDevOption, nullptr);
    t.pArea->DevHeaderFooterFetched = 0;
    t.pArea->DevOverlayListFetched = 0;
    const BOOL bMiddleServer = IsMiddleServerAuth(pCmn, t.pDevOption, t.pEnv->pTable);
    if (t.kind == SheetKind::Document) {
      const BOOL bHeaderFooter = t.pOemDev && t.pOemDev->bHeadFooter;
      const BOOL bOverlays =
          pCmn && pCmn->Overlay_DlgType == 2 && t.pOemDev && t.pOemDev->nOverlay_Switch_op == 3;
      bResult = TRUE;
      if (bHeaderFooter || bOverlays) {
        PrepareSheetUser(t);
        const BOOL bDriverPath = IsDevLinkDriverPath(pCmn, pSession);
        if (bDriverPath || LoginDevLinkUser(DEVLINK_LOGIN_DRIVER, pSession, t.pEnv, t.pOemDev, t.pDevOption,
                                            bMiddleServer)) {
          if (bHeaderFooter) {
            if (FillDeviceBuffer(t.pArea->DevHeaderFooterBuffer, t.pArea->DevHeaderFooterBufferSize,
                                 DLNK_SIZEOF_HEADERFOOTER, [&](BYTE* p) {
                                   return bDriverPath ? FetchPermanentSettingsForDriver(
                                                            pSession, t.pszDriverPassword, p)
                                                      : GetDevicePermanentSettings(pSession, p);
                                 }))
              t.pArea->DevHeaderFooterFetched = 1;
            else
              bResult = FALSE;
          }
          if (bResult && bOverlays) {
            if (FillDeviceBuffer(t.pArea->DevOverlayListBuffer, t.pArea->DevOverlayListBufferSize,
                                 DLNK_SIZEOF_OVERLAYLIST, [&](BYTE* p) {
                                   return bDriverPath
                                              ? FetchOverlayListForDriver(pSession, t.pszDriverPassword, p)
                                              : GetDeviceOverlayList(pSession, p);
                                 }))
              t.pArea->DevOverlayListFetched = 1;
            else
              bResult = FALSE;
          }
        }
      }
    } else {
      bResult = TRUE;
      if (pCmn && pCmn->EncryptionKey) {
        PrepareSheetUser(t);
        // Here the driver path needs the device's driver-password flag to be exactly 1.
        const BOOL bDriverPath = pCmn->DLNKDriverUserPassword && GetDriverPasswordFlag(pSession) == 1;
        BOOL bStored = FALSE;
        if (bDriverPath)
          bStored = FetchAndStorePrinterKey(pSession, t.pEnv, TRUE, t.pszDriverPassword, t.pDevOption);
        else if (LoginDevLinkUser(DEVLINK_LOGIN_DRIVER, pSession, t.pEnv, t.pOemDev, t.pDevOption,
                                  bMiddleServer))
          bStored = FetchAndStorePrinterKey(pSession, t.pEnv, FALSE, nullptr, t.pDevOption);
        if (bStored && t.pdwKeyStored) *t.pdwKeyStored = 1;
      }
    }
  }

  // A new ControlInfo since the sheet last looked: the sheet's copy of the entries is read again.
  if (bInterim) {
    // A missing "UpdateCount" or "ResetFlag" counts as 0.
    DWORD dwCount = 0, dwResetNow = 0;
    ReadUpdateCount(hPrinter, pszVendor, &dwCount);
    ReadResetFlag(hPrinter, pszVendor, &dwResetNow);
    if (dwCount != t.pArea->LastUpdateCount || (dwResetBefore == 0 && dwResetNow == 1)) {
      t.pArea->LastUpdateCount = dwCount;
      ReadInterimUI(hPrinter, pszVendor, t.pArea->InterimUICopy);
    }
  }
  DLNK_Cleanup(pSession);
  return bResult;
}

DWORD InitSheetFromDevice(SheetKind kind, HANDLE hPrinter, LPCWSTR pszPrinterName, void* pCom,
                          DEVOPTION* pDevOption, SheetWorkArea* pArea, OEMDEV* pOemDev,
                          DWORD* pdwOptionsChanged, DWORD* pdwTraysChanged, DWORD* pdwKeyStored) {
  if (!pDevOption || !pArea) return ADDRESS_BAD_ARGUMENT;
  WaitWindow wait(hPrinter, WAIT_WINDOW_MESSAGE, WAIT_WINDOW_ANIMATION);
  std::memset(pArea->szPrinterAddress, 0, sizeof pArea->szPrinterAddress);
  HMODULE hDevLib = GetDeviceLibrary();
  BOOL bUsb = FALSE;
  CHAR szAddress[DEVICE_ADDRESS_SIZE] = {};
  LONG nCode =
      QueryDeviceAddress(TRUE, hDevLib, pszPrinterName, pDevOption, &bUsb, szAddress, sizeof szAddress);
  if (nCode != ADDRESS_OK) return static_cast<DWORD>(nCode);
  if (!bUsb) lstrcpynA(pArea->szPrinterAddress, szAddress, sizeof pArea->szPrinterAddress);
  wait.Show(nullptr);
  if (!bUsb) DLNKWrap_AccessWarmUp();

  WCHAR szVendor[64] = {};
  GetCompanyName(szVendor, sizeof szVendor / sizeof szVendor[0]);
  const auto* pTable = static_cast<const DevOptionEntry*>(GetDevOptionTable());
  const DevLinkEnv env = {hPrinter, szVendor, g_pCmnDevCap, pTable, nullptr};
  BOOL bOptions = FALSE, bTrays = FALSE;
  const BOOL bDevice = kind == SheetKind::Device;
  AcquireDeviceOptions(887, 0, bUsb, szAddress, hDevLib, pszPrinterName, TRUE, TRUE, g_pCmnDevCap, pTable,
                       g_pMediaTypeIndex, pDevOption, bDevice ? &bOptions : nullptr,
                       bDevice ? &bTrays : nullptr);
  if (bDevice) {
    if (pdwOptionsChanged && bOptions) *pdwOptionsChanged = 1;
    if (pdwTraysChanged && bTrays) *pdwTraysChanged = 1;
  }

  // Without a DLNKCom (the sheet could not make one) the address and options still come; only the
  // DevLink talk is left out.
  if (!bUsb && pCom) {
    const double dVersion = GetDeviceDLNKVersion(g_pCmnDevCap, pDevOption, pTable);
    if (dVersion != 0.0) {
      // The driver user password as the web service takes it (code page 1252).
      CHAR szPassword[PASSWORD_FIELD_SIZE] = {};
      WCHAR szWide[PASSWORD_FIELD_SIZE] = {};
      std::memcpy(szWide, pArea->DevLinkUserPassword, sizeof szWide);
      szWide[PASSWORD_FIELD_SIZE - 1] = 0;
      WideCharToMultiByte(1252, 0, szWide, -1, szPassword, sizeof szPassword, nullptr, nullptr);
      szPassword[sizeof szPassword - 1] = 0;
      const SheetTalk talk = {kind,      dVersion,    szPassword, static_cast<DLNKCom*>(pCom),
                              szAddress, pDevOption,  pArea,      pOemDev,
                              &env,      pdwKeyStored};
      if (TalkToDevice(talk) && bDevice && pdwOptionsChanged) *pdwOptionsChanged = 1;
      Wipe(szPassword, sizeof szPassword);
      Wipe(szWide, sizeof szWide);
    }
  }
  wait.Hide();
  return 0;
}

}  // namespace

namespace prc_sheet_exports {

// The document sheet's device query: 0, or the address query's code 1 to 8.
ZEDQ_EXPORT DWORD WINAPI Bidi_DocumentPropertySheets_Init(HANDLE hPrinter, LPCWSTR pszPrinterName, void* pCom,
                                                          DEVOPTION* pDevOption, SheetWorkArea* pArea,
                                                          OEMDEV* pOemDev) {
  return InitSheetFromDevice(SheetKind::Document, hPrinter, pszPrinterName, pCom, pDevOption, pArea, pOemDev,
                             nullptr, nullptr, nullptr);
}

// The printer sheet's device query; the outs (zeroed by the caller) tell that options, tray media or
// the printer key were read and must be stored.
ZEDQ_EXPORT DWORD WINAPI Bidi_DevicePropertySheets_Init(HANDLE hPrinter, LPCWSTR pszPrinterName, void* pCom,
                                                        DEVOPTION* pDevOption, SheetWorkArea* pArea,
                                                        OEMDEV* pOemDev, DWORD* pdwOptionsChanged,
                                                        DWORD* pdwTraysChanged, DWORD* pdwKeyStored) {
  return InitSheetFromDevice(SheetKind::Device, hPrinter, pszPrinterName, pCom, pDevOption, pArea, pOemDev,
                             pdwOptionsChanged, pdwTraysChanged, pdwKeyStored);
}

}  // namespace prc_sheet_exports
