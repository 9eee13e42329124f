// Print-time authentication: at the start of every job the user's entries are collected or
// confirmed by ZEDQ_PRC's authentication dialog, optionally verified by the device before anything
// prints, the printer's encryption key is fetched, and the resulting settings go to the rendering
// core so that the job header carries them. A refusal stops the job through the discard switch.
#include <cstdio>
#include <cstring>
#include <string>

#include <zedq/spoolerfetch.h>

#include "devicelink/authmessages.h"
#include "devicelink/cipher/drivercipher.h"
#include "devicelink/dlnkcom.h"
#include "devicelink/printeraddress.h"
#include "devicelink/userauthstore.h"
#include "jobevents.h"
#include "settings/oemdevcore.h"

namespace {

typedef BOOL(WINAPI* PFN_GetAuthCapability)(HANDLE hPrinter, LPCWSTR pszPrinterName, void* pCom,
                                            DEVOPTION* pDevOption, LPSTR pszHost, DWORD cbHost);
typedef BOOL(WINAPI* PFN_IsCommunicate)(HANDLE hPrinter, DEVOPTION* pDevOption, void* pCom, LPCSTR pszHost,
                                        DWORD* pdwAuthType);
typedef DWORD(WINAPI* PFN_VerifyAndEncryptKey)(HANDLE hPrinter, LPCSTR pszHost, void* pCom, OEMDEV* pOemDev,
                                               DEVOPTION* pDevOption, LPSTR pszError, DWORD cbError,
                                               BOOL bUseInterim);
typedef BOOL(WINAPI* PFN_GetEncryptionKey)(HANDLE hPrinter, LPCSTR pszHost, void* pCom, OEMDEV* pOemDev,
                                           DEVOPTION* pDevOption);
typedef INT(WINAPI* PFN_AuthPopup)(void** pRecord);

constexpr DWORD kCaptionMessage = 8;
constexpr DWORD kRetryQuestion = 350;
constexpr DWORD kStoppedText = 442;
constexpr DWORD kAddressSize = 260;
constexpr DWORD kErrorTextSize = 260;
constexpr DWORD kMessageChars = 260;  // the 520-byte message buffer

const WCHAR* TextOrEmpty(LPCWSTR psz) {
  return psz ? psz : u"";
}

BOOL IsMiddleServerJob(const CMNDCDATA* pCmn, const DEVOPTION* pDevOption) {
  return pCmn && pCmn->InterimAuthenticSetting &&
         MatchDevOptionValue(pDevOption, g_pUicDevOptionTable, "DevUserAuthentication",
                             "DevUserAuthentic_InterSV");
}

DWORD ReadLastCount(HANDLE hPrinter) {
  DWORD dwValue = 0;
  ReadLastUpdateCount(hPrinter, g_szUicVendorName, &dwValue);
  return dwValue;
}

// The user is asked again: the OEMDEV's user kind and the stored "UserType" become 0.
void ForgetUserKind(HANDLE hPrinter, OEMDEV* pOemDev) {
  pOemDev->nUserType = 0;
  WriteUserType(hPrinter, g_szUicVendorName, 0);
}

// The current "UpdateCount" (0 when missing) as the user's counters compare it.
DWORD ReadCount(HANDLE hPrinter, LPCWSTR pszVendor) {
  DWORD dwCount = 0;
  ReadUpdateCount(hPrinter, pszVendor, &dwCount);
  return dwCount;
}

// The current "UpdateCount" becomes the last one seen.
void TakeUpdateCount(HANDLE hPrinter) {
  WriteLastUpdateCount(hPrinter, g_szUicVendorName, ReadCount(hPrinter, g_szUicVendorName));
}

// The device's authentication type from the capability answer kept in the DLNKCom: "None" 1,
// "Server" 2, "Device" 3, "MiddleServer" 4, another name 0.
DWORD DeviceAuthTypeOf(const void* pCom) {
  if (!pCom) return 0;
  const DLNKCom* pRecord = static_cast<const DLNKCom*>(pCom);
  if (pRecord->dwSize != DLNKCOM_SIZE || !pRecord->bAuthCached || !pRecord->pAuthAnswer) return 0;
  constexpr size_t kNameAt = 16;
  const char* pszName = reinterpret_cast<const char*>(pRecord->pAuthAnswer) + kNameAt;
  size_t cch = strnlen(pszName, DLNK_AUTH_ANSWER_SIZE - kNameAt);
  auto is = [&](const char* psz) { return cch == strlen(psz) && memcmp(pszName, psz, cch) == 0; };
  if (is("None")) return 1;
  if (is("Server")) return 2;
  if (is("Device")) return 3;
  if (is("MiddleServer")) return 4;
  return 0;
}

// "%s\n%s" of the device's message and one of the model's texts into the message buffer.
void FormatMessage2(WCHAR* pszOut, LPCWSTR pszFirst, LPCWSTR pszSecond) {
  std::u16string text = pszFirst;
  text += u'\n';
  text += TextOrEmpty(pszSecond);
  lstrcpynW(pszOut, text.c_str(), int(kMessageChars));
}

}  // namespace

SHORT IsVerifyBeforePrint(const DEVOPTION* pDevOption) {
  return pDevOption ? pDevOption->nVerifyAuthentic : 0;
}

SHORT IsPopupAuthAtPrint(const DEVOPTION* pDevOption) {
  return pDevOption ? pDevOption->nPopupAuthenticDlg : 0;
}

void GetPrinterAddressAnsi(HANDLE hPrinter, const DEVOPTION* pDevOption, LPSTR pszOut, DWORD cbOut) {
  if (!pszOut || !cbOut) return;
  memset(pszOut, 0, cbOut);
  CHAR szWork[kAddressSize];
  memset(szWork, 0, sizeof szWork);
  if (!pDevOption) return;
  if (pDevOption->bCustomAcquisition == 0) {
    const std::vector<BYTE> block = zedq::FetchPrinter(hPrinter, 4, sizeof(PRINTER_INFO_4W));
    if (const PRINTER_INFO_4W* pInfo = zedq::BlockRecord<PRINTER_INFO_4W>(block)) {
      const WCHAR* pszName = pInfo->pPrinterName;
      DWORD cbLength = 0;
      // An address too long for the work text is reported with the size it needs: not found.
      if (!pszName || !QueryPrinterIpAddress(pszName, szWork, sizeof szWork, &cbLength) ||
          cbLength > sizeof szWork)
        memset(szWork, 0, sizeof szWork);
    }
  } else if (pDevOption->bCustomAcquisition == 2) {
    WCHAR szManual[65] = {};
    memcpy(szManual, pDevOption->szIPAddress, sizeof pDevOption->szIPAddress);
    if (WideCharToMultiByte(CP_ACP, 0, szManual, -1, szWork, sizeof szWork, nullptr, nullptr) <= 0)
      memset(szWork, 0, sizeof szWork);
    szWork[sizeof szWork - 1] = 0;
  }
  strncpy(pszOut, szWork, cbOut - 1);
}

INT ShowAuthPopup(HANDLE hPrinter, OEMDEV* pOemDev, DEVOPTION* pDevOption, HMODULE hPrc, BOOL bMiddleServer,
                  void* pCom) {
  auto pfn = reinterpret_cast<PFN_AuthPopup>(reinterpret_cast<void*>(
      GetProcAddress(hPrc, bMiddleServer ? "Popup_MiddleServerAuthenticDlg" : "Popup_UserAuthenticDlg")));
  if (!pfn) return 2;
  void* record[5] = {};
  record[0] = pOemDev;
  record[1] = pDevOption;
  record[2] = &hPrinter;
  record[3] = pCom;
  record[4] = nullptr;
  return pfn(record);
}

void ShowJobNotPrinted() {
  MessageBoxW(GetActiveWindow(), TextOrEmpty(GetAuthErrorMessageById(kStoppedText)),
              TextOrEmpty(GetAuthErrorMessageById(kCaptionMessage)), MB_OK | MB_ICONINFORMATION);
}

INT AuthenticateForPrint(void* pCom, const CMNDCDATA* pCmn, DEVOPTION* pDevOption,
                         const DevOptionEntry* pTable, HMODULE hPrc, HANDLE hPrinter, LPCWSTR pszVendor,
                         OEMDEV* pOemDev) {
  INT result = 1;
  WCHAR* pszMessage = static_cast<WCHAR*>(GlobalAlloc(GPTR, kMessageChars * sizeof(WCHAR)));
  if (!pszMessage) return 2;
  LPCWSTR pszCaption = TextOrEmpty(GetAuthErrorMessageById(kCaptionMessage));
  LPCWSTR pszRetry = TextOrEmpty(GetAuthErrorMessageById(kRetryQuestion));
  LPCWSTR pszStopped = TextOrEmpty(GetAuthErrorMessageById(kStoppedText));

  CHAR szAddress[kAddressSize];
  GetPrinterAddressAnsi(hPrinter, pDevOption, szAddress, sizeof szAddress);
  BOOL bVerify = IsVerifyBeforePrint(pDevOption) != 0 && szAddress[0] != 0;

  const BOOL bUserAuth = IsUserAuthOn(pCmn, pDevOption, pTable);
  const BOOL bAccountTrack = IsAccountTrackOn(pCmn, pDevOption, pTable);
  const BOOL bMiddleServer = IsMiddleServerAuth(pCmn, pDevOption, pTable);
  const SHORT nPopup = IsPopupAuthAtPrint(pDevOption);
  BOOL bVerified = FALSE;

  if ((bUserAuth || bAccountTrack) && IsVerifyBeforePrint(pDevOption) != 0 && !szAddress[0]) {
    // The printer wants the entries checked before anything prints; without its address they
    // cannot be, so the job stops rather than print unchecked.
    MessageBoxW(GetActiveWindow(), pszStopped, pszCaption, MB_OK | MB_ICONINFORMATION);
    GlobalFree(pszMessage);
    return 2;
  }

  if (bUserAuth || bAccountTrack) {
    BYTE nAuthType = 0;
    ReadUserAuthType(hPrinter, pszVendor, &nAuthType);
    DWORD dwLastCount = 0;
    ReadLastUpdateCount(hPrinter, pszVendor, &dwLastCount);

    BOOL bReachable = FALSE;
    DWORD dwDeviceType = 0;
    if (pCom) {
      const SHORT nAuto = pDevOption->nAutoAcquisition;
      if (bVerify || bMiddleServer || (nAuto == 0 && nPopup != 0)) {
        bReachable = TRUE;
        if (IsVerifyBeforePrint(pDevOption) == 0 && nPopup == 1 && nAuto == 0) {
          auto pfn = reinterpret_cast<PFN_IsCommunicate>(g_PrcEntries.Bidi_PrintStart_IsCommunicate);
          if (pfn) {
            DWORD dwType = 0;
            bReachable = pfn(hPrinter, pDevOption, pCom, szAddress, &dwType);
          }
        }
      }
      dwDeviceType = DeviceAuthTypeOf(pCom);
    }

    if (pCmn->InterimAuthenticSetting) {
      if (nAuthType == 4 && bMiddleServer) {
        const DWORD dwCount = ReadCount(hPrinter, pszVendor);
        if (dwCount != dwLastCount) {
          ForgetUserKind(hPrinter, pOemDev);
          WriteLastUpdateCount(hPrinter, pszVendor, dwCount);
        }
      } else if (nAuthType != 4 && bMiddleServer) {
        ForgetUserKind(hPrinter, pOemDev);
        TakeUpdateCount(hPrinter);
      } else if (nAuthType == 4 && !bMiddleServer && dwDeviceType != 0) {
        ForgetUserKind(hPrinter, pOemDev);
      }
      if (pDevOption->nAutoAcquisition && dwDeviceType != 0)
        WriteUserAuthType(hPrinter, pszVendor,
                          BYTE(dwDeviceType >= 2 && dwDeviceType <= 4 ? dwDeviceType : 1));
    }

    auto pfnVerify =
        reinterpret_cast<PFN_VerifyAndEncryptKey>(g_PrcEntries.Bidi_PrintStart_VerifyAndEncryptKey);
    CHAR szError[kErrorTextSize];
    if (nPopup) {
      for (;;) {
        if (ShowAuthPopup(hPrinter, pOemDev, pDevOption, hPrc, bMiddleServer, pCom) != 1) {
          result = 2;
          break;
        }
        result = 1;
        if (!bVerify || !bReachable || !pfnVerify) break;
        memset(szError, 0, sizeof szError);
        DWORD dwCode =
            pfnVerify(hPrinter, szAddress, pCom, pOemDev, pDevOption, szError, sizeof szError, bMiddleServer);
        if (dwCode == 0) {
          bVerified = TRUE;
          break;
        }
        LPCWSTR pszDevice = GetAuthErrorMessage(dwCode, szError);
        if (!pszDevice) continue;  // no message: the dialog opens again
        FormatMessage2(pszMessage, pszDevice, pszRetry);
        if (MessageBoxW(GetActiveWindow(), pszMessage, pszCaption, MB_YESNO | MB_ICONINFORMATION) == IDNO) {
          result = 2;
          break;
        }
      }
    } else if (bVerify && bReachable && pfnVerify) {
      memset(szError, 0, sizeof szError);
      DWORD dwCode =
          pfnVerify(hPrinter, szAddress, pCom, pOemDev, pDevOption, szError, sizeof szError, bMiddleServer);
      if (dwCode == 0) {
        bVerified = TRUE;
      } else {
        if (LPCWSTR pszDevice = GetAuthErrorMessage(dwCode, szError)) {
          FormatMessage2(pszMessage, pszDevice, pszStopped);
          MessageBoxW(GetActiveWindow(), pszMessage, pszCaption, MB_OK | MB_ICONINFORMATION);
        }
        result = 2;
      }
    }
    WipeSecret(szError, sizeof szError);
  }

  if (result == 1 && !bVerified) {
    // The verification fetches the key itself.
    if (auto pfn = reinterpret_cast<PFN_GetEncryptionKey>(g_PrcEntries.Bidi_PrintStart_GetEncryptionKey))
      pfn(hPrinter, szAddress, pCom, pOemDev, pDevOption);
  }
  GlobalFree(pszMessage);
  return result;
}

INT RunPrintAuthentication(HANDLE hPrinter, HDC hdc, void* pCom, LPSTR pszHost, DWORD cbHost) {
  PdevCopy copy(hdc);
  if (!copy.ok()) return -1;
  OEMDEV* pOemDev = copy.oem();
  DEVOPTION* pDevOption = copy.devOption();
  const CMNDCDATA* pCmn = g_pUicCmnDevCap;
  INT result = 5;
  WCHAR szPath[MAX_PATH];
  HMODULE hPrc = BuildUicSiblingPath(u"ZEDQ_PRC.DLL", szPath, MAX_PATH) ? LoadLibraryOrNull(szPath) : nullptr;
  if (hPrc && pCmn) {
    BYTE nAuthType = 0;
    DWORD dwLastCount = ReadLastCount(hPrinter);
    ReadUserAuthType(hPrinter, g_szUicVendorName, &nAuthType);
    const BOOL bLastMiddle = nAuthType == 4;

    WCHAR szName[MAX_PATH];
    if (GetPrinterLevel1Name(hPrinter, szName, MAX_PATH)) {
      if (auto pfn = reinterpret_cast<PFN_GetAuthCapability>(g_PrcEntries.Bidi_PrintStart_GetAuthCapability))
        pfn(hPrinter, szName, pCom, pDevOption, pszHost, cbHost);
    }

    if (pCmn->InterimAuthenticSetting) {
      const BOOL bThisMiddle = IsMiddleServerJob(pCmn, pDevOption);
      if (bThisMiddle && bLastMiddle) {
        const DWORD dwCount = ReadCount(hPrinter, g_szUicVendorName);
        if (dwCount != dwLastCount) {
          ForgetUserKind(hPrinter, pOemDev);
          WriteLastUpdateCount(hPrinter, g_szUicVendorName, dwCount);
        }
      } else if (bThisMiddle != bLastMiddle) {
        ForgetUserKind(hPrinter, pOemDev);
        TakeUpdateCount(hPrinter);
      }
    }

    result = AuthenticateForPrint(pCom, pCmn, pDevOption, g_pUicDevOptionTable, hPrc, hPrinter,
                                  g_szUicVendorName, pOemDev);
    if (result == 1) {
      // The dialog's entries changed the record: it goes over sealed, as the core checks it.
      SetOemDevChecksum(pOemDev);
      SendRenderEscape(hdc, 0x40004, OEMDEV_SIZE, pOemDev);
    }
  }
  if (hPrc) FreeLibrary(hPrc);

  // The middle-server entries of the job go with it when the model hands them to the core.
  if (pCmn) {
    BOOL bAuthOff = MatchDevOptionValue(pDevOption, g_pUicDevOptionTable, "DevUserAuthentication",
                                        "DevUserAuthentic_Dis");
    if (!pCmn->InterimAuthenticSetting &&
        MatchDevOptionValue(pDevOption, g_pUicDevOptionTable, "DevUserAuthentication",
                            "DevUserAuthentic_InterSV"))
      bAuthOff = TRUE;
    if (pCmn->UserAuthentication_M && !bAuthOff && IsMiddleServerJob(pCmn, pDevOption)) {
      BYTE* pRecord = static_cast<BYTE*>(GlobalAlloc(GPTR, INTERIM_UI_RECORD_SIZE));
      if (pRecord && ReadInterimUITmp(hPrinter, g_szUicVendorName, pRecord))
        SendRenderEscape(hdc, 0x40005, INTERIM_UI_RECORD_SIZE, pRecord);
      if (pRecord) GlobalFree(pRecord);
    }
  }
  SendRenderEscape(hdc, 0x40020, DEVOPTION_SIZE, pDevOption);
  return result;
}
