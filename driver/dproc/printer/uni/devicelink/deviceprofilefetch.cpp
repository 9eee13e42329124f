// The device's colour-profile list read from an open property sheet.
#include "devicelink/deviceprofilefetch.h"

#include <cstring>

#include "devicelink/devlinksession.h"
#include "devicelink/devlinksync.h"
#include "devicelink/devlinkversion.h"
#include "devicelink/printeraddress.h"
#include "devicelink/middleserveritems.h"
#include "devicelink/printstart.h"
#include "devicelink/userauthstore.h"
#include "framework/controlwrappers.h"
#include "framework/waitwindow.h"
#include "modeldata/capability.h"
#include "modeldata/versions.h"
#include "settings/userstore.h"
#include "startpass.h"

namespace {

void Wipe(void* p, size_t n) {
  volatile BYTE* b = static_cast<volatile BYTE*>(p);
  while (n--) *b++ = 0;
}

bool PasswordMismatch(const DevLinkSession* pSession) {
  return std::strcmp(pSession->szError, "GeneralPasswordMismatch") == 0;
}

// The device may state any count; the list never holds more rows than were asked for.
void BoundRowCount(BYTE* pList) {
  const SHORT nMax = 20;
  SHORT n;
  std::memcpy(&n, pList, sizeof n);
  if (n < 0 || n > nMax) std::memcpy(pList, &nMax, sizeof nMax);
}

}  // namespace

BOOL FetchDeviceProfileList(HWND hWnd, HANDLE hPrinter, DLNKCom* pCom, const DEVOPTION* pDevOption,
                            const OEMDEV* pOemDev, BYTE* pList) {
  if (!pList) return FALSE;
  WaitWindow wait(hPrinter, WAIT_WINDOW_MESSAGE, WAIT_WINDOW_ANIMATION);
  wait.Show(hWnd);
  WCHAR printer[MAX_PATH];
  CHAR address[64] = {};
  DWORD cb = 0;
  if (!GetPrinterNameOf(hPrinter, printer, MAX_PATH) ||
      !QueryPrinterIpAddress(printer, address, sizeof address, &cb) || !address[0])
    return FALSE;
  address[sizeof address - 1] = 0;
  WCHAR vendor[64];
  GetCompanyName(vendor, 64);
  const auto* table = static_cast<const DevOptionEntry*>(GetDevOptionTable());
  const DevLinkEnv env = {hPrinter, vendor, g_pCmnDevCap, table, StoreInitialInterimUI};
  const double version = GetDeviceDLNKVersion(g_pCmnDevCap, pDevOption, table);
  if (version == 0.0) return FALSE;

  BOOL bRead = FALSE;
  LONG lMessage = 0;
  DevLinkSession* pSession = OpenDevLinkSession(version, pCom, address);
  if (pSession && SyncControlInfo(pSession, pCom, &env)) {
    if (IsDevLinkDriverPath(g_pCmnDevCap, pSession)) {
      CHAR szPassword[PASSWORD_FIELD_SIZE];
      ReadDriverUserPassword(hPrinter, g_pCmnDevCap, szPassword);
      bRead = FetchProfileListForDriver(pSession, szPassword, pList);
      Wipe(szPassword, sizeof szPassword);
      if (!bRead && PasswordMismatch(pSession)) lMessage = DEVICE_READ_PASSWORD_MISMATCH;
    } else if (LoginDevLinkUser(DEVLINK_LOGIN_DRIVER, pSession, &env, pOemDev, pDevOption,
                                pDevOption && IsMiddleServerAuth(g_pCmnDevCap, pDevOption, table))) {
      bRead = GetDeviceProfileList(pSession, pList);
    } else {
      lMessage = PasswordMismatch(pSession) ? DEVICE_READ_PASSWORD_MISMATCH : DEVICE_READ_LOGIN_FAILED;
    }
  }
  DLNK_Cleanup(pSession);
  wait.Hide();
  if (bRead) BoundRowCount(pList);
  if (lMessage) ShowMessageStr(hWnd, DEVICE_READ_CAPTION, lMessage, MB_ICONINFORMATION);
  return bRead;
}
