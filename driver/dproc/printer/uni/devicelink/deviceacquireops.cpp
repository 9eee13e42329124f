// The device-acquire operations of the pages and dialogs (see deviceacquireops.h).
#include "devicelink/deviceacquireops.h"

#include <cstring>
#include <memory>

#include "devicelib.h"
#include "devicelink/devlinksession.h"
#include "devicelink/devlinkversion.h"
#include "devicelink/printstart.h"
#include "devicelink/userauthstore.h"
#include "framework/waitwindow.h"
#include "messagetables.h"
#include "modeldata/capability.h"
#include "modeldata/mediaindex.h"
#include "modeldata/optiontables.h"
#include "modeldata/versions.h"
#include "settings/userstore.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"
#include "starttables.h"

namespace {

// Clears a buffer through a volatile pointer, so the compiler must keep the stores even though
// nothing reads the buffer afterwards. A plain memset just before a local goes out of scope may be
// optimised away.
void Wipe(void* p, size_t n) {
  volatile BYTE* b = static_cast<volatile BYTE*>(p);
  while (n--) *b++ = 0;
}

// Tells a refused password from other failures by the session's error text, compared without
// regard to case. It has to be asked before DLNK_Cleanup, while the session is still there; a null
// session gives false.
bool PasswordMismatch(const DevLinkSession* pSession) {
  return pSession && lstrcmpiA(pSession->szError, "GeneralPasswordMismatch") == 0;
}

// Fits ShowMessageById to the signature of pfnShowMessage. The return value matters for questions:
// the configuration run compares it with IDYES.
int ShowProcessMessage(HWND hWnd, LONG lCaption, LONG lText, UINT uStyle) {
  return ShowMessageById(hWnd, lCaption, lText, 0, uStyle, 0, 0);
}

// The wait window of one operation, when the environment wants one.
class OperationWait {
 public:
  // Without bWaitWindow the pointer stays null and Show and Hide do nothing, so the operations
  // call both without testing the environment.
  OperationWait(const DeviceAcquireEnv* pEnv, HWND hWnd) : hWnd_(hWnd) {
    if (pEnv->bWaitWindow)
      wait_ = std::make_unique<WaitWindow>(pEnv->link.hPrinter, WAIT_WINDOW_MESSAGE, WAIT_WINDOW_ANIMATION);
  }
  void Show() {
    if (wait_) wait_->Show(hWnd_);
  }
  // Also reached when Show was never called, for example when no address was found or the version
  // is 0.
  void Hide() {
    if (wait_) wait_->Hide();
  }

 private:
  HWND hWnd_;
  std::unique_ptr<WaitWindow> wait_;
};

// The message an operation shows once its session is closed and the wait window hidden.
struct PendingMessage {
  // A text id of 0 means that nothing is pending, and Show then returns without a box.
  LONG lCaption = 0, lText = 0;
  UINT uStyle = 0;
  // A later call replaces an earlier one, so one box at most appears per operation and the last
  // reason set wins.
  void Set(LONG caption, LONG text, UINT style) {
    lCaption = caption;
    lText = text;
    uStyle = style;
  }
  void Show(const DeviceAcquireEnv* pEnv, HWND hWnd) const {
    if (!lText) return;
    // An environment without its own callback falls back to the ordinary message box.
    auto pfn = pEnv->pfnShowMessage ? pEnv->pfnShowMessage : ShowProcessMessage;
    pfn(hWnd, lCaption, lText, uStyle);
  }
};

// The device's network address into the work area (when there is one); FALSE when not found.
bool FindAddress(const DeviceAcquireEnv* pEnv, LPCWSTR pszPrinterName, const DEVOPTION* pDevOption,
                 SheetWorkArea* pWork, CHAR (&szAddress)[DEVICE_ADDRESS_SIZE]) {
  std::memset(szAddress, 0, sizeof szAddress);
  // Cleared before the lookup, so a failed one does not leave the address of an earlier operation
  // in the work area.
  if (pWork) std::memset(pWork->szPrinterAddress, 0, sizeof pWork->szPrinterAddress);
  WCHAR szPrinter[MAX_PATH] = {};
  // Without a name from the caller, the name is taken from the printer handle; szPrinter must
  // therefore live until the query below is done.
  if (!pszPrinterName) {
    if (!GetPrinterNameOf(pEnv->link.hPrinter, szPrinter, MAX_PATH)) return false;
    pszPrinterName = szPrinter;
  }
  // This lookup passes no place for a USB answer, unlike the one in RunDeviceConfigurationAcquire.
  // Every code other than ADDRESS_OK is treated alike, as not found.
  if (QueryDeviceAddress(FALSE, pEnv->hDevLib, pszPrinterName, pDevOption, nullptr, szAddress,
                         sizeof szAddress) != ADDRESS_OK)
    return false;
  szAddress[DEVICE_ADDRESS_SIZE - 1] = '\0';
  if (pWork) std::memcpy(pWork->szPrinterAddress, szAddress, DEVICE_ADDRESS_SIZE - 1);
  // A successful query with an empty text still counts as not found, so callers do not open a
  // session to an empty address.
  return szAddress[0] != '\0';
}

// Guards the sampling of the reset flag and the rereading of the interim records in the data
// operations. Without capability data it is off.
bool InterimOn(const DeviceAcquireEnv* pEnv) {
  return pEnv->link.pCmn && pEnv->link.pCmn->InterimAuthenticSetting;
}

// Samples the flag with 0 as the starting value, so a read that stores nothing counts as "not
// reset". Callers take it before opening the session and compare it afterwards.
DWORD ReadResetFlagOr0(const DeviceAcquireEnv* pEnv) {
  DWORD v = 0;
  ReadResetFlag(pEnv->link.hPrinter, pEnv->link.pszVendor, &v);
  return v;
}

// The work area's copy of "InterimUI" is read again when "UpdateCount" moved on or the interim
// records were rebuilt since the operation began; TRUE when that happened.
bool RereadInterimUI(const DeviceAcquireEnv* pEnv, SheetWorkArea* pWork, DWORD dwResetBefore) {
  DWORD dwCount = 0, dwReset = 0;
  ReadUpdateCount(pEnv->link.hPrinter, pEnv->link.pszVendor, &dwCount);
  ReadResetFlag(pEnv->link.hPrinter, pEnv->link.pszVendor, &dwReset);
  // Only a flag going from 0 to 1 counts as a rebuild during this operation. With equal counts, 0
  // before and 1 now rereads, while 1 before and 1 now does not, because that rebuild is older
  // than the operation.
  if (dwCount == pWork->LastUpdateCount && !(dwResetBefore == 0 && dwReset == 1)) return false;
  // Remembered so that the next operation does not reread for the same count.
  pWork->LastUpdateCount = dwCount;
  ReadInterimUI(pEnv->link.hPrinter, pEnv->link.pszVendor, pWork->InterimUICopy);
  return true;
}

// The work area's driver user password in code page 1252.
void DriverPassword(const SheetWorkArea* pWork, CHAR (&szOut)[PASSWORD_FIELD_SIZE]) {
  // The output is emptied first, so without a work area the caller gets an empty password and not
  // stack contents.
  std::memset(szOut, 0, sizeof szOut);
  if (!pWork) return;
  WCHAR szWide[PASSWORD_FIELD_SIZE];
  // Works on a local copy, so the terminator can be forced without changing the work area's field.
  // The copy holds the password and is wiped before returning.
  std::memcpy(szWide, pWork->DevLinkUserPassword, sizeof szWide);
  szWide[PASSWORD_FIELD_SIZE - 1] = 0;
  // One byte is held back from the conversion, and the line after it sets that byte to zero, so
  // the result is terminated even when the text fills the field.
  WideCharToMultiByte(1252, 0, szWide, -1, szOut, sizeof szOut - 1, nullptr, nullptr);
  szOut[sizeof szOut - 1] = '\0';
  Wipe(szWide, sizeof szWide);
}

// One row per kind of data: how to fetch it after a user login, how to fetch it with the driver
// password, and how many bytes the answer takes. cbOut is both the size cleared before a fetch and
// the least size accepted for the sheet's buffers.
struct DataKind {
  BOOL (*pfnGet)(DevLinkSession*, BYTE*);
  BOOL (*pfnGetForDriver)(DevLinkSession*, LPCSTR, BYTE*);
  DWORD cbOut;
};

// Indexed directly by the ACQUIRE_KIND_ values, so the rows must stay in the order of those
// constants: copy protect, header/footer, overlays, profiles. A new kind also needs the range
// check in RunDeviceDataAcquire widened.
const DataKind kKinds[] = {
    {GetDeviceCopyProtectList, FetchCopyProtectListForDriver, DLNK_SIZEOF_COPYPROTECTLIST},
    {GetDevicePermanentSettings, FetchPermanentSettingsForDriver, DLNK_SIZEOF_HEADERFOOTER},
    {GetDeviceOverlayList, FetchOverlayListForDriver, DLNK_SIZEOF_OVERLAYLIST},
    {GetDeviceProfileList, FetchProfileListForDriver, DLNK_SIZEOF_PROFILELIST},
};

// The device may state any count; a copy-protect list never holds more entries than it has room for.
void BoundCopyProtectCount(BYTE* pList) {
  // The count is the first SHORT of the list. It is moved with memcpy because the list arrives as
  // plain bytes with no promised alignment. A count of -1 becomes 0, and one above
  // DLNK_COPYPROTECT_MAX becomes that maximum.
  SHORT n;
  std::memcpy(&n, pList, sizeof n);
  if (n < 0) n = 0;
  if (n > DLNK_COPYPROTECT_MAX) n = DLNK_COPYPROTECT_MAX;
  std::memcpy(pList, &n, sizeof n);
}

// The client's detail texts of a device that stopped answering (its own time-out ran out) or closed
// the connection: what the device did not hand over was not taken.
bool IsInterruptedDetail(LPCSTR pszDetail) {
  return pszDetail &&
         (lstrcmpiA(pszDetail, "Timeout") == 0 || lstrcmpiA(pszDetail, "ConnectionDropped") == 0);
}

}  // namespace

// Builds the environment from the process-wide tables. It keeps the pszVendor pointer and does not
// copy the text, so the caller's buffer must live as long as the environment is used. The wrappers
// below hold both in the same stack frame.
DeviceAcquireEnv ProcessDeviceAcquireEnv(HANDLE hPrinter, LPWSTR pszVendor, DWORD cchVendor) {
  GetCompanyName(pszVendor, cchVendor);
  DeviceAcquireEnv env = {};
  env.link = {hPrinter, pszVendor, g_pCmnDevCap, static_cast<const DevOptionEntry*>(GetDevOptionTable()),
              nullptr};
  env.hDevLib = GetDeviceLibrary();
  env.pMedia = g_pMediaTypeIndex;
  env.pModelDefault = GetDefaultDevOption();
  env.bWaitWindow = TRUE;
  env.pfnShowMessage = ShowProcessMessage;
  return env;
}

// Fetches one kind of device data. A session on the driver path sends the password along with the
// fetch; the other path synchronises the control information, logs the user in and then fetches.
// Failures after the address lookup begins run through to the common end, where the session is
// closed, the wait window hidden and the message shown. bNotify adds the "not reached" message; a
// refused login or password is reported either way.
BOOL RunDeviceDataAcquire(const DeviceAcquireEnv* pEnv, int nKind, BOOL bNotify, HWND hWnd, DLNKCom* pCom,
                          DEVOPTION* pDevOption, OEMDEV* pOemDev, SheetWorkArea* pWork, BYTE* pOut) {
  // The range check is what keeps the index into kKinds within the table.
  if (!pEnv || nKind < ACQUIRE_KIND_COPYPROTECT || nKind > ACQUIRE_KIND_PROFILES || !pDevOption) return FALSE;
  const DataKind& kind = kKinds[nKind];
  // The work area is a packed record: its flags are set by name, never through a pointer.
  auto setFetched = [&] {
    if (nKind == ACQUIRE_KIND_HEADERFOOTER) pWork->DevHeaderFooterFetched = 1;
    if (nKind == ACQUIRE_KIND_OVERLAYS) pWork->DevOverlayListFetched = 1;
  };
  if (nKind == ACQUIRE_KIND_HEADERFOOTER || nKind == ACQUIRE_KIND_OVERLAYS) {
    // The sheet's own buffers; a missing or smaller one is refused.
    if (!pWork) return FALSE;
    const bool hf = nKind == ACQUIRE_KIND_HEADERFOOTER;
    // For these two kinds the caller's pOut is replaced, so the wrappers can pass null. The buffer
    // and its size come from the work area together, and the size is checked against what the
    // fetch will write.
    pOut = static_cast<BYTE*>(hf ? pWork->DevHeaderFooterBuffer : pWork->DevOverlayListBuffer);
    if (!pOut || (hf ? pWork->DevHeaderFooterBufferSize : pWork->DevOverlayListBufferSize) < kind.cbOut)
      return FALSE;
  }
  if (!pOut) return FALSE;
  const CMNDCDATA* pCmn = pEnv->link.pCmn;
  // Decided once from the model data and options, and used only for the user login; the driver
  // path does not need it.
  const BOOL bUseInterim = IsMiddleServerAuth(pCmn, pDevOption, pEnv->link.pTable);
  const UINT uMismatchIcon =
      (bNotify && nKind == ACQUIRE_KIND_COPYPROTECT) ? MB_ICONWARNING : MB_ICONINFORMATION;
  OperationWait wait(pEnv, hWnd);
  PendingMessage message;
  // Without bNotify an unreachable device leaves only the FALSE result. The two login messages do
  // not pass through here and are therefore not silenced.
  auto failed = [&] {
    if (bNotify) message.Set(ACQUIRE_MSG_CAPTION_ERROR, ACQUIRE_MSG_NOT_REACHED, MB_ICONWARNING);
  };
  BOOL bResult = FALSE;
  DevLinkSession* pSession = nullptr;
  CHAR szAddress[DEVICE_ADDRESS_SIZE];
  if (!FindAddress(pEnv, nullptr, pDevOption, pWork, szAddress)) {
    failed();
  } else {
    const double dVersion = GetDeviceDLNKVersion(pCmn, pDevOption, pEnv->link.pTable);
    // A machine without a web service still asks the configuration check, with version 0.
    if (dVersion != 0.0) wait.Show();
    // Sampled before the session is opened, so that a rebuild caused by this operation is seen as
    // a change from 0 to 1 in RereadInterimUI. It stays 0 when the interim setting is off, where
    // the later reread is skipped too.
    const DWORD dwResetBefore = InterimOn(pEnv) && pWork ? ReadResetFlagOr0(pEnv) : 0;
    pSession = OpenDevLinkSession(dVersion, pCom, szAddress);
    if (!pSession) {
      failed();
    } else {
      // The plain copy-protect variant keeps what the caller's list held until the device answers.
      if (bNotify || nKind != ACQUIRE_KIND_COPYPROTECT) std::memset(pOut, 0, kind.cbOut);
      // On this path there is neither a control information exchange nor a user login; the
      // password given with the fetch is the only check.
      if (IsDevLinkDriverPath(pCmn, pSession)) {
        CHAR szPassword[PASSWORD_FIELD_SIZE];
        DriverPassword(pWork, szPassword);
        bResult = kind.pfnGetForDriver(pSession, szPassword, pOut);
        // Wiped straight after the one call that needs it, before the outcome is looked at, so
        // that success and failure both pass here.
        Wipe(szPassword, sizeof szPassword);
        if (!bResult) {
          if (PasswordMismatch(pSession))
            message.Set(ACQUIRE_MSG_CAPTION_INFO, ACQUIRE_MSG_PASSWORD_MISMATCH, uMismatchIcon);
          else
            failed();
        }
      } else if (!SyncControlInfo(pSession, pCom, &pEnv->link)) {
        failed();
      } else if (!LoginDevLinkUser(DEVLINK_LOGIN_DRIVER, pSession, &pEnv->link, pOemDev, pDevOption,
                                   bUseInterim)) {
        message.Set(ACQUIRE_MSG_CAPTION_INFO, ACQUIRE_MSG_LOGIN_FAILED, MB_ICONINFORMATION);
      } else {
        bResult = kind.pfnGet(pSession, pOut);
        if (!bResult) failed();
      }
      if (bResult) {
        // Bounded before the list goes back to the caller, who may walk the entries by this count.
        if (nKind == ACQUIRE_KIND_COPYPROTECT) BoundCopyProtectCount(pOut);
        // Only a successful fetch refreshes the interim copy. After a failure the work area keeps
        // its old count, so a later operation still notices the difference.
        if (InterimOn(pEnv) && pWork) RereadInterimUI(pEnv, pWork, dwResetBefore);
        setFetched();
      }
    }
  }
  // Reached on every path past the address lookup, with null when no session was opened. The
  // session's error text must have been used by now.
  DLNK_Cleanup(pSession);
  wait.Hide();
  message.Show(pEnv, hWnd);
  return bResult;
}

namespace {
BOOL ProcessDataAcquire(int nKind, BOOL bNotify, HWND hWnd, HANDLE hPrinter, DLNKCom* pCom,
                        DEVOPTION* pDevOption, OEMDEV* pOemDev, SheetWorkArea* pWork, BYTE* pOut) {
  // The environment points into this buffer, so it has to stay in scope for the whole run.
  WCHAR szVendor[64];
  DeviceAcquireEnv env = ProcessDeviceAcquireEnv(hPrinter, szVendor, 64);
  return RunDeviceDataAcquire(&env, nKind, bNotify, hWnd, pCom, pDevOption, pOemDev, pWork, pOut);
}
}  // namespace

// Quiet variant: an unreachable device shows no message, and the caller's list is left uncleared
// until the device answers.
BOOL AcquireDeviceCopyProtectList(HWND hWnd, HANDLE hPrinter, DLNKCom* pCom, DEVOPTION* pDevOption,
                                  OEMDEV* pOemDev, SheetWorkArea* pWork, BYTE* pList) {
  return ProcessDataAcquire(ACQUIRE_KIND_COPYPROTECT, FALSE, hWnd, hPrinter, pCom, pDevOption, pOemDev, pWork,
                            pList);
}
// Differs from the quiet variant in three ways: the list is cleared once the session is open, an
// unreachable device is reported, and a password mismatch carries the warning icon.
BOOL AcquireDeviceCopyProtectListNotify(HWND hWnd, HANDLE hPrinter, DLNKCom* pCom, DEVOPTION* pDevOption,
                                        OEMDEV* pOemDev, SheetWorkArea* pWork, BYTE* pList) {
  return ProcessDataAcquire(ACQUIRE_KIND_COPYPROTECT, TRUE, hWnd, hPrinter, pCom, pDevOption, pOemDev, pWork,
                            pList);
}
// Passes no output pointer, because the data goes into the work area's header/footer buffer and
// success is also recorded in DevHeaderFooterFetched.
BOOL AcquireDeviceHeaderFooter(HWND hWnd, HANDLE hPrinter, DLNKCom* pCom, DEVOPTION* pDevOption,
                               OEMDEV* pOemDev, SheetWorkArea* pWork) {
  return ProcessDataAcquire(ACQUIRE_KIND_HEADERFOOTER, FALSE, hWnd, hPrinter, pCom, pDevOption, pOemDev,
                            pWork, nullptr);
}
BOOL AcquireDeviceHeaderFooterNotify(HWND hWnd, HANDLE hPrinter, DLNKCom* pCom, DEVOPTION* pDevOption,
                                     OEMDEV* pOemDev, SheetWorkArea* pWork) {
  return ProcessDataAcquire(ACQUIRE_KIND_HEADERFOOTER, TRUE, hWnd, hPrinter, pCom, pDevOption, pOemDev, pWork,
                            nullptr);
}
// The overlay list likewise lands in the work area's own buffer, with DevOverlayListFetched set on
// success.
BOOL AcquireDeviceOverlays(HWND hWnd, HANDLE hPrinter, DLNKCom* pCom, DEVOPTION* pDevOption, OEMDEV* pOemDev,
                           SheetWorkArea* pWork) {
  return ProcessDataAcquire(ACQUIRE_KIND_OVERLAYS, FALSE, hWnd, hPrinter, pCom, pDevOption, pOemDev, pWork,
                            nullptr);
}
BOOL AcquireDeviceOverlaysNotify(HWND hWnd, HANDLE hPrinter, DLNKCom* pCom, DEVOPTION* pDevOption,
                                 OEMDEV* pOemDev, SheetWorkArea* pWork) {
  return ProcessDataAcquire(ACQUIRE_KIND_OVERLAYS, TRUE, hWnd, hPrinter, pCom, pDevOption, pOemDev, pWork,
                            nullptr);
}
// Profiles go to the caller's buffer, which must hold DLNK_SIZEOF_PROFILELIST bytes: that many are
// cleared before the fetch, and no size is passed to check against.
BOOL AcquireDeviceProfiles(HWND hWnd, HANDLE hPrinter, DLNKCom* pCom, DEVOPTION* pDevOption, OEMDEV* pOemDev,
                           SheetWorkArea* pWork, BYTE* pList) {
  return ProcessDataAcquire(ACQUIRE_KIND_PROFILES, FALSE, hWnd, hPrinter, pCom, pDevOption, pOemDev, pWork,
                            pList);
}

// Brings the stored authentication state in line with the device without showing a message or
// returning a result. It first talks to the device, then compares counters and authentication type
// in the user store with the work area. The second part runs even when no session could be opened.
void RefreshDeviceAuthSettingsWith(const DeviceAcquireEnv* pEnv, HWND hWnd, DLNKCom* pCom,
                                   DEVOPTION* pDevOption, SheetWorkArea* pWork, OEMDEV* pOemDev) {
  if (!pEnv || !pDevOption) return;
  const HANDLE hPrinter = pEnv->link.hPrinter;
  LPCWSTR pszVendor = pEnv->link.pszVendor;
  OperationWait wait(pEnv, hWnd);
  CHAR szAddress[DEVICE_ADDRESS_SIZE];
  // Leaves before the update flag is written, so there is nothing to restore on this path.
  if (!FindAddress(pEnv, nullptr, pDevOption, pWork, szAddress)) return;
  const double dVersion = GetDeviceDLNKVersion(pEnv->link.pCmn, pDevOption, pEnv->link.pTable);
  if (dVersion != 0.0) wait.Show();
  const DWORD dwResetBefore = pWork ? ReadResetFlagOr0(pEnv) : 0;
  // The flag stays at this value for the session opening, the control information and the applied
  // items. There is no return before it goes back to UPDATE_FLAG_NORMAL; an early exit added in
  // between would leave it set in the store.
  WriteUpdateFlag(hPrinter, pszVendor, UPDATE_FLAG_PRINT_START);
  DLNKCom_ClearCache(pCom);
  DevLinkSession* pSession = OpenDevLinkSession(dVersion, pCom, szAddress);
  // The control information is synchronised whatever the option says; nAutoAcquisition decides
  // only whether the device's authentication items are applied to pDevOption.
  if (pSession && SyncControlInfo(pSession, pCom, &pEnv->link) && pDevOption->nAutoAcquisition)
    ApplyDeviceAuthItems(pSession, &pEnv->link, pDevOption, nullptr);
  WriteUpdateFlag(hPrinter, pszVendor, UPDATE_FLAG_NORMAL);
  if (pWork) {
    // Evaluated after ApplyDeviceAuthItems has been handed pDevOption, so it reflects the options
    // as they stand now and not as they were on entry.
    const BOOL bMiddle = IsMiddleServerAuth(pEnv->link.pCmn, pDevOption, pEnv->link.pTable);
    BYTE nAuthType = 0;
    ReadUserAuthType(hPrinter, pszVendor, &nAuthType);
    DWORD dwCount = 0, dwReset = 0;
    ReadUpdateCount(hPrinter, pszVendor, &dwCount);
    ReadResetFlag(hPrinter, pszVendor, &dwReset);
    // Uses the same rule as RereadInterimUI: 0 before and 1 now is a rebuild during this call,
    // while a flag already at 1 is not.
    const bool bResetNow = dwResetBefore == 0 && dwReset == 1;
    // A moved count or a rebuild only refreshes the interim copy. The change of authentication
    // type is looked at in the other branch, so in one pass the two are not both handled.
    if (dwCount != pWork->LastUpdateCount || bResetNow) {
      pWork->LastUpdateCount = dwCount;
      ReadInterimUI(hPrinter, pszVendor, pWork->InterimUICopy);
    } else if ((bMiddle && nAuthType != DLNK_AUTH_MIDDLE_SERVER) ||
               (!bMiddle && nAuthType == DLNK_AUTH_MIDDLE_SERVER)) {
      // The device changed to or from middle-server authentication: the user starts as a public
      // user again.
      if (pOemDev) pOemDev->nUserType = 0;
      if (bMiddle) WriteUserAuthType(hPrinter, pszVendor, DLNK_AUTH_MIDDLE_SERVER);
      // The user type is reset in the store as well as in pOemDev, so the open sheet and a later
      // load agree.
      WriteUserType(hPrinter, pszVendor, 0);
    }
    // This count is kept in the user store, apart from LastUpdateCount in the work area, so it can
    // differ even when the branch above saw no change.
    DWORD dwLast = 0;
    const BOOL bLastKnown = ReadLastUpdateCount(hPrinter, pszVendor, &dwLast);
    // A count that was never stored is treated as changed. With 4 stored and 5 now, 5 is written,
    // and under middle-server authentication the user type also goes back to 0.
    if (!bLastKnown || dwLast != dwCount || bResetNow) {
      WriteLastUpdateCount(hPrinter, pszVendor, dwCount);
      if (bMiddle) {
        if (pOemDev) pOemDev->nUserType = 0;
        WriteUserType(hPrinter, pszVendor, 0);
      }
    }
  }
  DLNK_Cleanup(pSession);
  wait.Hide();
}

void RefreshDeviceAuthSettings(HWND hWnd, HANDLE hPrinter, DLNKCom* pCom, DEVOPTION* pDevOption,
                               SheetWorkArea* pWork, OEMDEV* pOemDev) {
  WCHAR szVendor[64];
  DeviceAcquireEnv env = ProcessDeviceAcquireEnv(hPrinter, szVendor, 64);
  RefreshDeviceAuthSettingsWith(&env, hWnd, pCom, pDevOption, pWork, pOemDev);
}

// Tries a job login and returns 0 only when the login succeeded and the session's last result is
// 0. Otherwise the result is the session's code, or 1 where there is no code to give: bad
// arguments, no address, no session, or a failure that left 0 behind.
DWORD VerifyDevLinkLoginWith(const DeviceAcquireEnv* pEnv, HWND hWnd, DLNKCom* pCom, DEVOPTION* pDevOption,
                             OEMDEV* pOemDev, LPSTR pszError, DWORD cbError, BOOL bUseInterim) {
  // Emptied before the first return, so the caller can read the text after any outcome; it is
  // filled only when a login was attempted.
  if (pszError && cbError) std::memset(pszError, 0, cbError);
  if (!pEnv || !pDevOption) return 1;
  const HANDLE hPrinter = pEnv->link.hPrinter;
  OperationWait wait(pEnv, hWnd);
  CHAR szAddress[DEVICE_ADDRESS_SIZE];
  // No work area is passed, so the address is kept in the local buffer alone.
  if (!FindAddress(pEnv, nullptr, pDevOption, nullptr, szAddress)) return 1;
  // Written only once an address is known, and set back to UPDATE_FLAG_NORMAL below on every path
  // from here, including a session that did not open.
  WriteUpdateFlag(hPrinter, pEnv->link.pszVendor, UPDATE_FLAG_NO_CONTROL_INFO);
  const double dVersion = GetDeviceDLNKVersion(pEnv->link.pCmn, pDevOption, pEnv->link.pTable);
  DLNKCom_ClearCache(pCom);
  if (dVersion != 0.0) wait.Show();
  DWORD dwResult = 1;
  DevLinkSession* pSession = OpenDevLinkSession(dVersion, pCom, szAddress);
  if (pSession) {
    // The driver path skips the control information but, unlike in the data operations, still goes
    // through LoginDevLinkUser, since the login itself is what is being verified.
    if (IsDevLinkDriverPath(pEnv->link.pCmn, pSession) || SyncControlInfo(pSession, pCom, &pEnv->link)) {
      const BOOL bLoggedIn =
          LoginDevLinkUser(DEVLINK_LOGIN_JOB, pSession, &pEnv->link, pOemDev, pDevOption, bUseInterim);
      // The text belongs to the session, so it is copied out before DLNK_Cleanup.
      if (pszError && cbError) CopyDevLinkError(pSession, pszError, cbError);
      dwResult = static_cast<DWORD>(pSession->nLastResult);
      // A refused login never reads as verified, whatever the last call left behind.
      if (!bLoggedIn && dwResult == 0) dwResult = 1;
    } else {
      dwResult = static_cast<DWORD>(pSession->nLastResult);
      // The device's authentication capability could not be asked: not verified.
      if (dwResult == 0) dwResult = 1;
    }
  }
  WriteUpdateFlag(hPrinter, pEnv->link.pszVendor, UPDATE_FLAG_NORMAL);
  DLNK_Cleanup(pSession);
  wait.Hide();
  return dwResult;
}

DWORD VerifyDevLinkLogin(HWND hWnd, HANDLE hPrinter, DLNKCom* pCom, DEVOPTION* pDevOption, OEMDEV* pOemDev,
                         LPSTR pszError, DWORD cbError, BOOL bUseInterim) {
  WCHAR szVendor[64];
  DeviceAcquireEnv env = ProcessDeviceAcquireEnv(hPrinter, szVendor, 64);
  return VerifyDevLinkLoginWith(&env, hWnd, pCom, pDevOption, pOemDev, pszError, cbError, bUseInterim);
}

// Fetches header/footer and overlays over a single session. FALSE stands for missing arguments, no
// address, no session, failed control information or a failed fetch. TRUE does not prove that data
// arrived: it is also returned when there was nothing to fetch or the login was refused. The two
// Fetched flags tell what was really filled.
BOOL RefreshDeviceHeaderFooterAndOverlaysWith(const DeviceAcquireEnv* pEnv, HWND hWnd, LPCWSTR pszPrinterName,
                                              DLNKCom* pCom, DEVOPTION* pDevOption, OEMDEV* pOemDev,
                                              SheetWorkArea* pWork) {
  if (!pEnv || !pDevOption || !pOemDev || !pWork) return FALSE;
  const CMNDCDATA* pCmn = pEnv->link.pCmn;
  OperationWait wait(pEnv, hWnd);
  CHAR szAddress[DEVICE_ADDRESS_SIZE];
  if (!FindAddress(pEnv, pszPrinterName, pDevOption, pWork, szAddress)) return FALSE;
  // Both buffers are needed to go on. This return comes before the flags are cleared, so they keep
  // their earlier values.
  if (!pWork->DevHeaderFooterBuffer || !pWork->DevOverlayListBuffer) return TRUE;
  // Cleared up front, so that a set flag afterwards can only come from this run.
  pWork->DevHeaderFooterFetched = 0;
  pWork->DevOverlayListFetched = 0;
  // A buffer too small for the full answer makes the item unwanted and not an error, because a
  // fetch clears and fills the full size.
  const bool bWantHeaderFooter =
      pOemDev->bHeadFooter != 0 && pWork->DevHeaderFooterBufferSize >= DLNK_SIZEOF_HEADERFOOTER;
  const bool bWantOverlays = pCmn && pCmn->Overlay_DlgType == 2 && pOemDev->nOverlay_Switch_op == 3 &&
                             pWork->DevOverlayListBufferSize >= DLNK_SIZEOF_OVERLAYLIST;
  // With nothing wanted, the device is not contacted at all, but the Fetched flags have already
  // been cleared.
  if (!bWantHeaderFooter && !bWantOverlays) return TRUE;
  const double dVersion = GetDeviceDLNKVersion(pCmn, pDevOption, pEnv->link.pTable);
  if (dVersion != 0.0) wait.Show();
  const BOOL bUseInterim = IsMiddleServerAuth(pCmn, pDevOption, pEnv->link.pTable);
  const DWORD dwResetBefore = InterimOn(pEnv) ? ReadResetFlagOr0(pEnv) : 0;
  DevLinkSession* pSession = OpenDevLinkSession(dVersion, pCom, szAddress);
  BOOL bResult = FALSE;
  if (pSession) {
    const bool bDriverPath = IsDevLinkDriverPath(pCmn, pSession);
    bool bReady = bDriverPath;
    bool bSynced = true;
    if (!bDriverPath) {
      bSynced = SyncControlInfo(pSession, pCom, &pEnv->link) != FALSE;
      // The login is tried only after the control information succeeded. bSynced and bReady are
      // kept apart because a failed synchronisation gives FALSE, while a refused login leaves the
      // result TRUE with nothing fetched.
      bReady = bSynced && LoginDevLinkUser(DEVLINK_LOGIN_DRIVER, pSession, &pEnv->link, pOemDev, pDevOption,
                                           bUseInterim);
    }
    if (bSynced) {
      bResult = TRUE;
      CHAR szPassword[PASSWORD_FIELD_SIZE];
      DriverPassword(pWork, szPassword);
      // Clears the buffer, fetches one kind and sets its flag. A failure turns the common result
      // to FALSE but does not stop the other fetch: if header/footer fails and overlays succeed,
      // the result is FALSE with DevOverlayListFetched at 1.
      auto fetch = [&](int nKind, void* pBuffer) {
        const DataKind& kind = kKinds[nKind];
        BYTE* pOut = static_cast<BYTE*>(pBuffer);
        std::memset(pOut, 0, kind.cbOut);
        BOOL ok =
            bDriverPath ? kind.pfnGetForDriver(pSession, szPassword, pOut) : kind.pfnGet(pSession, pOut);
        if (!ok)
          bResult = FALSE;
        else if (nKind == ACQUIRE_KIND_HEADERFOOTER)
          pWork->DevHeaderFooterFetched = 1;
        else
          pWork->DevOverlayListFetched = 1;
      };
      if (bReady && bWantHeaderFooter) fetch(ACQUIRE_KIND_HEADERFOOTER, pWork->DevHeaderFooterBuffer);
      if (bReady && bWantOverlays) fetch(ACQUIRE_KIND_OVERLAYS, pWork->DevOverlayListBuffer);
      // Wiped only after both fetches, since they share the one converted password.
      Wipe(szPassword, sizeof szPassword);
      // Done whenever the control information went through, even if the login was refused or a
      // fetch failed.
      if (InterimOn(pEnv)) RereadInterimUI(pEnv, pWork, dwResetBefore);
    }
  }
  wait.Hide();
  DLNK_Cleanup(pSession);
  return bResult;
}

BOOL RefreshDeviceHeaderFooterAndOverlays(HWND hWnd, HANDLE hPrinter, LPCWSTR pszPrinterName, DLNKCom* pCom,
                                          DEVOPTION* pDevOption, OEMDEV* pOemDev, SheetWorkArea* pWork) {
  WCHAR szVendor[64];
  DeviceAcquireEnv env = ProcessDeviceAcquireEnv(hPrinter, szVendor, 64);
  return RefreshDeviceHeaderFooterAndOverlaysWith(&env, hWnd, pszPrinterName, pCom, pDevOption, pOemDev,
                                                  pWork);
}

// --- The Configure page's acquisition ---------------------------------------------------------------

namespace {

// Gives null when the library is absent or lacks the entry, so each caller has to test the pointer
// before calling. The cast goes through void* because GetProcAddress returns a generic function
// pointer type.
template <typename F>
F DevEntry(HMODULE hLib, const char* name) {
  return hLib ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(hLib, name))) : nullptr;
}

// The DEVOPTION's tray rows, printer-encryption fields, option count and selected indexes back to
// the model's defaults.
void ResetDeviceOptions(DEVOPTION* pDevOption, const DEVOPTION* pDefault) {
  if (!pDefault) return;
  std::memcpy(pDevOption->Tray, pDefault->Tray, sizeof pDevOption->Tray);
  pDevOption->nEncryptionKey = pDefault->nEncryptionKey;
  std::memcpy(pDevOption->abyEncryptionPass, pDefault->abyEncryptionPass,
              sizeof pDevOption->abyEncryptionPass);
  pDevOption->nEncryptionPassLen = pDefault->nEncryptionPassLen;
  pDevOption->nOptionCount = pDefault->nOptionCount;
  std::memcpy(pDevOption->anOptionValue, pDefault->anOptionValue, sizeof pDevOption->anOptionValue);
}

}  // namespace

// Asks the device for options and trays, over USB or the network, and then on a network queue for
// authentication and encryption data. The result turns TRUE once options and trays were answered;
// a later web service failure does not take that back. bRefresh turns on the failure messages for
// the first part, the question about a changed machine and the three output values.
BOOL RunDeviceConfigurationAcquire(const DeviceAcquireEnv* pEnv, BOOL bRefresh, HWND hWnd, DLNKCom* pCom,
                                   DEVOPTION* pDevOption, OEMDEV* pOemDev, SheetWorkArea* pWork,
                                   DeviceAcquireResult* pResult, DWORD* pdwChangeDeclined,
                                   DWORD* pdwOptionsReset, DWORD* pdwAuthChanged) {
  if (!pEnv || !pDevOption || !pWork || !pResult) return FALSE;
  const HANDLE hPrinter = pEnv->link.hPrinter;
  LPCWSTR pszVendor = pEnv->link.pszVendor;
  const CMNDCDATA* pCmn = pEnv->link.pCmn;
  const DevOptionEntry* pTable = pEnv->link.pTable;
  DWORD dwDeclined = 0, dwReset = 0, dwAuthChanged = 0;
  OperationWait wait(pEnv, hWnd);
  PendingMessage message;
  // Opening the page stays quiet about an unreachable device; only Refresh reports it. The login
  // and password messages further down are set directly and appear in both cases.
  auto refreshMessage = [&](LONG lText) {
    if (bRefresh) message.Set(ACQUIRE_MSG_CAPTION_ERROR, lText, MB_ICONWARNING);
  };
  pWork->ConfigAcquired = 0;
  pWork->ConfigRefreshed = 0;
  pResult->bEncryptionAnswered = 0;
  BOOL bResult = FALSE;
  DevLinkSession* pSession = nullptr;
  bool bInterrupted = false;
  // The steps run in a lambda called on the spot, so a return inside ends the steps but still
  // passes through the common end, which hides the wait window, shows the message and closes the
  // session.
  [&] {
    // Step 2: the address, a USB queue detected.
    WCHAR szPrinter[MAX_PATH] = {};
    std::memset(pWork->szPrinterAddress, 0, sizeof pWork->szPrinterAddress);
    BOOL bIsUsb = FALSE;
    LONG nCode = GetPrinterNameOf(hPrinter, szPrinter, MAX_PATH)
                     ? QueryDeviceAddress(TRUE, pEnv->hDevLib, szPrinter, pDevOption, &bIsUsb,
                                          pWork->szPrinterAddress, sizeof pWork->szPrinterAddress)
                     : ADDRESS_NO_PRINTER;
    if (nCode != ADDRESS_OK) {
      // The four USB conditions each have a text of their own, ids 290 to 293; every other failure
      // uses the general one.
      refreshMessage(nCode == ADDRESS_USB_NO_BIDI        ? 290
                     : nCode == ADDRESS_USB_OFFLINE      ? 291
                     : nCode == ADDRESS_USB_PAUSED       ? 292
                     : nCode == ADDRESS_USB_JOBS_WAITING ? 293
                                                         : ACQUIRE_MSG_NOT_REACHED);
      return;
    }
    pWork->ConfigIsUsb = bIsUsb ? 1 : 0;
    auto pfnBidi = DevEntry<PFN_DDProc_IsEnableBdcLib>(pEnv->hDevLib, "DDProc_IsEnableBdcLib");
    // A network queue needs the library to report bidirectional communication as enabled. A
    // missing entry counts as disabled, and a USB queue skips the test.
    if (!bIsUsb && !(pfnBidi && pfnBidi())) {
      refreshMessage(ACQUIRE_MSG_NO_BIDI);
      return;
    }
    // Set once the address and communication checks have passed; ConfigRefreshed follows only when
    // the device has answered. A device that stays silent therefore leaves 1 and 0.
    pWork->ConfigAcquired = 1;
    // Releases the arrays of an earlier run before the request is built anew in the same result.
    // The counts and arrays of this request are what the device calls below fill in.
    FreeDeviceAcquireResult(pResult);
    if (!BuildDeviceAcquireRequest(pResult, pDevOption, pCmn, pTable)) {
      refreshMessage(ACQUIRE_MSG_NOT_REACHED);
      return;
    }
    wait.Show();
    if (bIsUsb) {
      auto pfnStatus =
          DevEntry<PFN_DDProc_GetPrinterStatus_USB>(pEnv->hDevLib, "DDProc_GetPrinterStatus_USB");
      auto pfnDelete =
          DevEntry<PFN_DDProc_DeletePrinterStatus_USB>(pEnv->hDevLib, "DDProc_DeletePrinterStatus_USB");
      auto pfnSupported = DevEntry<PFN_DDProc_IsSupportModel_USB>(pEnv->hDevLib, "DDProc_IsSupportModel_USB");
      auto pfnOptions = DevEntry<PFN_DDProc_OptionRequest_USB>(pEnv->hDevLib, "DDProc_OptionRequest_USB");
      auto pfnTrays = DevEntry<PFN_DDProc_InputTrayStatus_USB>(pEnv->hDevLib, "DDProc_InputTrayStatus_USB");
      // The status handle stays in the work area after this function, so the one from an earlier
      // run is released here before it is replaced.
      if (pWork->hConfigUsbStatus && pfnDelete) pfnDelete(pWork->hConfigUsbStatus);
      pWork->hConfigUsbStatus = pfnStatus ? pfnStatus(hPrinter) : nullptr;
      // The order counts: the handle and all entries are tested first, then the model is checked,
      // and only then are options and trays requested. The first failure skips the rest.
      const bool ok =
          pWork->hConfigUsbStatus && pfnSupported && pfnOptions && pfnTrays &&
          pfnSupported(hPrinter, pWork->hConfigUsbStatus) &&
          pfnOptions(hPrinter, pWork->hConfigUsbStatus, pResult->nOptionCount, pResult->pOptions) &&
          pfnTrays(hPrinter, pWork->hConfigUsbStatus, pResult->nTrayCount, pResult->pTrays);
      // Having a handle tells the two failures apart: with one the device did not answer, without
      // one it was not reached.
      if (!ok) {
        refreshMessage(pWork->hConfigUsbStatus ? ACQUIRE_MSG_NO_ANSWER : ACQUIRE_MSG_NOT_REACHED);
        return;
      }
    } else {
      DLNKWrap_AccessWarmUp();
      auto pfnMib2 = DevEntry<PFN_DDProc_GetPrinterInfo_MIB2>(pEnv->hDevLib, "DDProc_GetPrinterInfo_MIB2");
      INT nAnswered = 0;
      // Two outcomes are kept apart: bCalled says that the call itself worked, nAnswered that the
      // device replied. A working call without a reply gives "no answer", a failed or missing call
      // "not reached".
      const BOOL bCalled =
          pfnMib2 && pfnMib2(887, 0, pWork->szPrinterAddress, &nAnswered, pResult->nOptionCount,
                             pResult->pOptions, pResult->nTrayCount, pResult->pTrays);
      if (!bCalled || !nAnswered) {
        refreshMessage(bCalled ? ACQUIRE_MSG_NO_ANSWER : ACQUIRE_MSG_NOT_REACHED);
        return;
      }
    }
    pWork->ConfigRefreshed = 1;
    // Asked only on Refresh and only with automatic acquisition off. The wait window is hidden
    // while the question is open and shown again if the user agrees.
    if (bRefresh && !pDevOption->nAutoAcquisition && !DeviceMachineMatches(pDevOption, pTable, pResult)) {
      wait.Hide();
      auto pfn = pEnv->pfnShowMessage ? pEnv->pfnShowMessage : ShowProcessMessage;
      // Declining is not a failure: the result is TRUE with the declined value at 1, the options
      // stay as they are, and the web service part is skipped.
      if (pfn(hWnd, ACQUIRE_MSG_CAPTION_INFO, ACQUIRE_MSG_MACHINE_CHANGED, MB_YESNO | MB_ICONQUESTION) !=
          IDYES) {
        dwDeclined = 1;
        bResult = TRUE;
        return;
      }
      // The reset comes before the authentication items are applied, so what the device reports
      // below lands on top of the defaults.
      ResetDeviceOptions(pDevOption, pEnv->pModelDefault);
      dwReset = 1;
      wait.Show();
    }
    if (!bIsUsb) {
      DLNKCom_ClearCache(pCom);
      // Here the version comes from the option answers just received, not from pDevOption as in
      // the other operations, because the stored options may describe another machine.
      const double dVersion =
          GetReportedDLNKVersionFrom(pCmn, pTable, LONG(pResult->nOptionCount), pResult->pOptions);
      // Version 0 opens no session. The run still ends with TRUE, with the options and trays but
      // no authentication or encryption data.
      if (dVersion != 0.0) {
        pSession = OpenDevLinkSession(dVersion, pCom, pWork->szPrinterAddress);
        // A failed check has no session: its detail is the client's last one.
        if (!pSession) bInterrupted = IsInterruptedDetail(DLNKWrap_GetErrorDetail(nullptr));
      }
      if (pSession && SyncControlInfo(pSession, pCom, &pEnv->link)) {
        BOOL bChanged = FALSE;
        // bAcquired records whether the items could be applied, bChanged whether doing so altered
        // anything; only the latter goes to the caller's dwAuthChanged.
        pResult->bAcquired = ApplyDeviceAuthItems(pSession, &pEnv->link, pDevOption, &bChanged) ? 1 : 0;
        dwAuthChanged = bChanged ? 1 : 0;
        if (pCmn && pCmn->EncryptionKey) {
          const BOOL bMiddle = IsMiddleServerAuth(pCmn, pDevOption, pTable);
          // Loaded once per work area, and ahead of the login below, which is handed the same
          // pOemDev.
          if (!pWork->UserAuthLoaded && pOemDev) {
            LoadUserAuthInfo(hPrinter, pszVendor, pOemDev, pCmn, pDevOption, pTable);
            pWork->UserAuthLoaded = 1;
          }
          // Copies the stored interim record to its temporary counterpart once per work area. The
          // mark is set even if the allocation or the read failed, so it is not tried again on the
          // next acquisition.
          if (!pWork->InterimCopied) {
            BYTE* pInterim = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, INTERIM_UI_RECORD_SIZE));
            if (pInterim) {
              if (ReadInterimUI(hPrinter, pszVendor, pInterim))
                WriteInterimUITmp(hPrinter, pszVendor, pInterim);
              // The heap block held a copy of the user's record, so it is cleared before it is
              // freed.
              Wipe(pInterim, INTERIM_UI_RECORD_SIZE);
              LocalFree(pInterim);
            }
            pWork->InterimCopied = 1;
          }
          if (IsDevLinkDriverPath(pCmn, pSession)) {
            CHAR szPassword[PASSWORD_FIELD_SIZE];
            DriverPassword(pWork, szPassword);
            // Only a password mismatch is reported here; any other failure just leaves
            // bEncryptionAnswered at 0, unless the interruption check below recognises it.
            if (FetchPrinterEncryptionForDriver(pSession, szPassword, pResult->pEncryption))
              pResult->bEncryptionAnswered = 1;
            else if (PasswordMismatch(pSession))
              message.Set(ACQUIRE_MSG_CAPTION_INFO, ACQUIRE_MSG_PASSWORD_MISMATCH, MB_ICONINFORMATION);
            Wipe(szPassword, sizeof szPassword);
          } else if (!LoginDevLinkUser(DEVLINK_LOGIN_DRIVER, pSession, &pEnv->link, pOemDev, pDevOption,
                                       bMiddle)) {
            message.Set(ACQUIRE_MSG_CAPTION_INFO, ACQUIRE_MSG_LOGIN_FAILED, MB_ICONINFORMATION);
          } else if (GetDevicePrinterEncryption(pSession, pResult->pEncryption)) {
            pResult->bEncryptionAnswered = 1;
          }
        }
      }
    }
    // Looks at the session's last error after all web service steps, whichever of them stopped,
    // and before the session is closed.
    if (pSession && IsInterruptedDetail(pSession->szError)) bInterrupted = true;
    bResult = TRUE;
  }();
  // A device whose web service stopped answering or dropped the connection is told on Refresh,
  // before any other message of its answers: the authentication settings and the encryption key
  // it did not hand over were not taken (what its other answers gave is kept).
  if (bInterrupted) refreshMessage(ACQUIRE_MSG_NO_ANSWER);
  wait.Hide();
  message.Show(pEnv, hWnd);
  // On Refresh the values are written for failed runs too, where they are 0, so the caller does
  // not see old ones. Each pointer may be null. A run refused by the argument check at the top
  // writes none of them.
  if (bRefresh) {
    if (pdwChangeDeclined) *pdwChangeDeclined = dwDeclined;
    if (pdwOptionsReset) *pdwOptionsReset = dwReset;
    if (pdwAuthChanged) *pdwAuthChanged = dwAuthChanged;
  }
  DLNK_Cleanup(pSession);
  return bResult;
}

// The quiet form for opening the page: the machine question is never asked, so there are no output
// values to pass.
BOOL AcquireDeviceConfiguration(HWND hWnd, HANDLE hPrinter, DLNKCom* pCom, DEVOPTION* pDevOption,
                                OEMDEV* pOemDev, SheetWorkArea* pWork, DeviceAcquireResult* pResult) {
  WCHAR szVendor[64];
  DeviceAcquireEnv env = ProcessDeviceAcquireEnv(hPrinter, szVendor, 64);
  return RunDeviceConfigurationAcquire(&env, FALSE, hWnd, pCom, pDevOption, pOemDev, pWork, pResult, nullptr,
                                       nullptr, nullptr);
}

BOOL RefreshDeviceConfiguration(HWND hWnd, HANDLE hPrinter, DLNKCom* pCom, DEVOPTION* pDevOption,
                                OEMDEV* pOemDev, SheetWorkArea* pWork, DeviceAcquireResult* pResult,
                                DWORD* pdwChangeDeclined, DWORD* pdwOptionsReset, DWORD* pdwAuthChanged) {
  WCHAR szVendor[64];
  DeviceAcquireEnv env = ProcessDeviceAcquireEnv(hPrinter, szVendor, 64);
  return RunDeviceConfigurationAcquire(&env, TRUE, hWnd, pCom, pDevOption, pOemDev, pWork, pResult,
                                       pdwChangeDeclined, pdwOptionsReset, pdwAuthChanged);
}

// --- Copy-protect strings --------------------------------------------------------------------------

#define COPYPROTECT_ROW_SIZE 146
// Upper limit for the rows merged into each built-in table; a table with a smaller capacity uses
// its own.
#define COPYPROTECT_ROWS 17

// Fetches the copy-protect list and merges it into the two built-in string tables. The merge runs
// whatever the fetch returned, and the return value is that of the fetch alone.
BOOL AcquireCopyProtectStrings(HWND hWnd, LPPROPSHEETPAGEW pPage, BOOL bNotify) {
  // GPTR gives zeroed memory, so when the device is never reached the merge below works with an
  // empty list. The block is freed after both tables are done.
  auto* pList = static_cast<CopyProtectList*>(GlobalAlloc(GPTR, sizeof(CopyProtectList)));
  if (!pList) return FALSE;
  SheetWorkArea* pWork = GetSheetWorkArea(pPage);
  HANDLE hPrinter = GetSheetPrinter(pPage);
  DLNKCom* pCom = pWork ? static_cast<DLNKCom*>(pWork->SheetDLNKCom) : nullptr;
  BYTE* pOut = reinterpret_cast<BYTE*>(pList);
  BOOL bResult = bNotify ? AcquireDeviceCopyProtectListNotify(hWnd, hPrinter, pCom, GetSheetDevOption(pPage),
                                                              GetSheetOemDev(pPage), pWork, pOut)
                         : AcquireDeviceCopyProtectList(hWnd, hPrinter, pCom, GetSheetDevOption(pPage),
                                                        GetSheetOemDev(pPage), pWork, pOut);
  const char* kTables[2] = {"CPE_String", "CSE_String"};
  // The index selects both the table name and its matching spare rows, so the order of kTables
  // must agree with GetCopyProtectStringSpare.
  for (int t = 0; t < 2; ++t) {
    BuiltInOptionTable* pTable = FindBuiltInOptionTable(kTables[t]);
    const OptionEntry146* pSpare = GetCopyProtectStringSpare(t);
    // Rows are passed on as raw bytes, so a table whose row size is not 146 is skipped, as is one
    // that is missing or has no spare.
    if (!pTable || !pSpare || pTable->dwRowSize != COPYPROTECT_ROW_SIZE) continue;
    // A capacity of 12 merges 12 rows, one of 30 merges 17.
    const DWORD nRows = pTable->dwCapacity < COPYPROTECT_ROWS ? pTable->dwCapacity : COPYPROTECT_ROWS;
    MergeCopyProtectList(static_cast<BYTE*>(pTable->pRows), reinterpret_cast<const BYTE*>(pSpare), nRows,
                         pList);
  }
  GlobalFree(pList);
  return bResult;
}

// Does exactly the same as AcquireCopyProtectStrings, including the contact with the device, so
// calling both asks the device twice.
BOOL ReflectCopyProtectStrings(HWND hWnd, LPPROPSHEETPAGEW pPage, BOOL bNotify) {
  return AcquireCopyProtectStrings(hWnd, pPage, bNotify);
}
