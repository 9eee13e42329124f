// The job identifier, the date and the calling user's records handed to the rendering core at the
// start of a document, and the per-user snapshot from which a device context that never saw the
// start of the document (EMF spooling) gets them back at its first page.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <set>

#include "devicelink/cipher/drivercipher.h"
#include "devicelink/userauthstore.h"
#include "jobevents.h"
#include "settings/userstore.h"

namespace {

// The current job identifier of the process: 26 characters and a zero.
CHAR g_szCurrentJobId[UIC_JOB_ID_BYTES] = {};

// The device contexts of this process whose job's snapshot is still read after their end of
// document, by the spooler's rendering of the spooled pages (under g_UicLock).
std::set<HDC>& SnapshotKeepers() {
  static std::set<HDC> keepers;  // freed with the module
  return keepers;
}

const WCHAR* const kSnapshotValues[] = {u"UserAuth", u"UserAuth_MiddleServer", u"UserAuthSet", u"DriverJobId",
                                        u"DevOptAuthType"};

typedef void(WINAPI* PFN_GetTime)(SYSTEMTIME* pTime);
typedef INT(WINAPI* PFN_BdcSetNotifyPrint)(LPCSTR pszJobId, LPCSTR pszPrinterName);

struct TimeBinding {
  HMODULE hKernel;
  PFN_GetTime pfnGetLocalTime;
  PFN_GetTime pfnGetSystemTime;
};

void BindTime(TimeBinding* p) {
  memset(p, 0, sizeof *p);
  p->hKernel = LoadLibraryOrNull(u"Kernel32.dll");
  if (p->hKernel) {
    p->pfnGetLocalTime = reinterpret_cast<PFN_GetTime>(GetProcAddress(p->hKernel, "GetLocalTime"));
    p->pfnGetSystemTime = reinterpret_cast<PFN_GetTime>(GetProcAddress(p->hKernel, "GetSystemTime"));
  }
}

void UnbindTime(TimeBinding* p) {
  if (p->hKernel) FreeLibrary(p->hKernel);
  memset(p, 0, sizeof *p);
}

void FormatAscii(WCHAR* pszOut, const char* pszText) {
  while (*pszText) *pszOut++ = WCHAR(*pszText++);
  *pszOut = 0;
}

unsigned RandomBits24() {
  static std::mt19937 engine{std::random_device{}()};
  return unsigned(engine()) & 0xFFFFFF;
}

// The time part needs only the clock; a machine without NetBIOS still has one.
BOOL FormatUtcStamp(WCHAR* pszOut) {
  TimeBinding binding;
  BindTime(&binding);
  BOOL ok = FALSE;
  if (binding.pfnGetSystemTime && binding.pfnGetLocalTime) {
    SYSTEMTIME st{};
    binding.pfnGetSystemTime(&st);
    char text[32];
    snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%04X", st.wMonth, st.wDay, st.wHour, st.wMinute,
             st.wSecond, st.wMilliseconds);
    text[14] = 0;  // a clock value out of its range cannot lengthen the identifier
    FormatAscii(pszOut, text);
    ok = TRUE;
  }
  UnbindTime(&binding);
  return ok;
}

// Copies a UTF-16 text of at most cchLimit units (stopping at a zero) into a byte field.
void CopyWideField(BYTE* pOut, const BYTE* pIn, DWORD cchLimit) {
  for (DWORD i = 0; i < cchLimit; ++i) {
    if (!pIn[2 * i] && !pIn[2 * i + 1]) break;
    pOut[2 * i] = pIn[2 * i];
    pOut[2 * i + 1] = pIn[2 * i + 1];
  }
}

// The per-user "UserAuth" record from the OEMDEV's authentication fields.
void FillJobAuthSnapshot(BYTE* pOut, const OEMDEV* pOemDev) {
  JOBUSERAUTH a;
  memset(&a, 0, sizeof a);
  auto text = [](WCHAR* to, const WCHAR* from, DWORD chars) {
    CopyWideField(reinterpret_cast<BYTE*>(to), reinterpret_cast<const BYTE*>(from), chars);
  };
  a.nUserType = pOemDev->nUserType;
  text(a.szUserName, pOemDev->szUserName, 81);
  memcpy(a.abyUserPass, pOemDev->abyUserPass, sizeof a.abyUserPass);
  a.nUserPassLen = pOemDev->nUserPassLen;
  text(a.szDepartmentName, pOemDev->szDepartmentName, 12);
  memcpy(a.abyDepartmentPass, pOemDev->abyDepartmentPass, sizeof a.abyDepartmentPass);
  a.nDepartmentPassLen = pOemDev->nDepartmentPassLen;
  a.nServerSetting = pOemDev->nServerSetting;
  text(a.szTreeDomainName, pOemDev->szTreeDomainName, 80);
  text(a.szExpenseCode, pOemDev->szExpenseCode, 8);
  memcpy(a.abyExpenseCodePass, pOemDev->abyExpenseCodePass, sizeof a.abyExpenseCodePass);
  a.nExpenseCodePassLen = pOemDev->nExpenseCodePassLen;
  memcpy(pOut, &a, sizeof a);
  WipeSecret(&a, sizeof a);
}

struct JobNames {
  WCHAR szVendor[260];
  WCHAR szPrinter[260];
  WCHAR szDriver[260];
};

void ReadJobNames(HANDLE hPrinter, JobNames* p) {
  memset(p, 0, sizeof *p);
  ReadPrcCompanyName(p->szVendor, 260);
  GetPrinterNameOf(hPrinter, p->szPrinter, 260);
  GetDriverNameOf(hPrinter, p->szDriver, 260);
}

}  // namespace

void GetCurrentJobIdentifier(CHAR* pszOut) {
  EnterCriticalSection(&g_UicLock);
  memcpy(pszOut, g_szCurrentJobId, UIC_JOB_ID_BYTES);
  LeaveCriticalSection(&g_UicLock);
}

BOOL MakeJobIdentifier(WCHAR* pszOut, DWORD cch) {
  WCHAR* pResult = static_cast<WCHAR*>(GlobalAlloc(GPTR, 64));
  WCHAR* pAdapter = static_cast<WCHAR*>(GlobalAlloc(GPTR, 26));
  WCHAR* pTime = static_cast<WCHAR*>(GlobalAlloc(GPTR, 30));
  BOOL ok = FALSE;
  if (pResult && pAdapter && pTime) {
    // The first part only makes identifiers of different machines differ. The network adapter's
    // address would do that but would also tell every printer and every job file which machine
    // printed; a random part of the form machines without an adapter address have always sent
    // does the same without naming it.
    WCHAR szAdapter[13] = {};
    char text[16];
    snprintf(text, sizeof text, "ACDE48%06X", RandomBits24());
    FormatAscii(szAdapter, text);
    memcpy(pAdapter, szAdapter, sizeof szAdapter);
    WCHAR szTime[15] = {};
    if (FormatUtcStamp(szTime)) {
      memcpy(pTime, szTime, sizeof szTime);
      lstrcpynW(pResult, pAdapter, 13);
      lstrcpynW(pResult + lstrlenW(pResult), pTime, 15);
      for (DWORD i = 0; i < cch; ++i) {
        pszOut[i] = pResult[i];
        if (!pResult[i]) {
          for (; i < cch; ++i) pszOut[i] = 0;
          break;
        }
      }
      ok = TRUE;
    }
  }
  if (pResult) GlobalFree(pResult);
  if (pAdapter) GlobalFree(pAdapter);
  if (pTime) GlobalFree(pTime);
  return ok;
}

INT SendJobIdentifier(HANDLE, HDC hdc) {
  WCHAR szWide[UIC_JOB_ID_BYTES + 1] = {};
  CHAR buffer[UIC_JOB_ID_BYTES] = {};
  // Made and made current under the lock: a job started at the same moment on another thread
  // never sees half of this one's identifier.
  EnterCriticalSection(&g_UicLock);
  BOOL ok = MakeJobIdentifier(szWide, UIC_JOB_ID_BYTES);
  if (ok) {
    szWide[UIC_JOB_ID_BYTES - 1] = 0;
    CHAR szAnsi[UIC_JOB_ID_BYTES] = {};
    int n = WideCharToMultiByte(CP_ACP, 0, szWide, -1, szAnsi, UIC_JOB_ID_BYTES, nullptr, nullptr);
    ok = n > 0;
    if (ok) {
      szAnsi[n < UIC_JOB_ID_BYTES - 1 ? n : UIC_JOB_ID_BYTES - 1] = 0;
      strncpy(g_szCurrentJobId, szAnsi, UIC_JOB_ID_BYTES);
      g_szCurrentJobId[UIC_JOB_ID_BYTES - 1] = 0;
      memcpy(buffer, g_szCurrentJobId, UIC_JOB_ID_BYTES);
    }
  }
  LeaveCriticalSection(&g_UicLock);
  if (!ok) return 1;
  SendRenderEscape(hdc, 0x30007, UIC_JOB_ID_BYTES, buffer);
  return 1;
}

INT SendJobDate(HANDLE, HDC hdc) {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  char text[32];
  snprintf(text, sizeof text, "%04d%02d%02d", st.wYear, st.wMonth, st.wDay);
  CHAR buffer[9] = {};
  memcpy(buffer, text, 8);
  SendRenderEscape(hdc, 0x30011, sizeof buffer, buffer);
  return 1;
}

INT NotifyBidiPrint(HANDLE hPrinter) {
  DWORD cbNeeded = 0;
  GetPrinterA(hPrinter, 1, nullptr, 0, &cbNeeded);
  BYTE* pInfo = cbNeeded ? static_cast<BYTE*>(GlobalAlloc(GPTR, cbNeeded)) : nullptr;
  WCHAR* pszPath = static_cast<WCHAR*>(GlobalAlloc(GPTR, 520));
  INT result = 0;
  if (pInfo && pszPath && GetPrinterA(hPrinter, 1, pInfo, cbNeeded, &cbNeeded) &&
      BuildUicSiblingPath(u"ZEDQ_BDC.DLL", pszPath, MAX_PATH)) {
    HMODULE hBdc = LoadLibraryOrNull(pszPath);
    if (hBdc) {
      auto pfn = reinterpret_cast<PFN_BdcSetNotifyPrint>(GetProcAddress(hBdc, "BdcSetNotifyPrint"));
      if (pfn) {
        CHAR szJobId[UIC_JOB_ID_BYTES];
        GetCurrentJobIdentifier(szJobId);
        result = pfn(szJobId, reinterpret_cast<PRINTER_INFO_1A*>(pInfo)->pName);
      }
      FreeLibrary(hBdc);
    }
  }
  if (pInfo) GlobalFree(pInfo);
  if (pszPath) GlobalFree(pszPath);
  return result;
}

INT SendUserAuthInfo(HANDLE hPrinter, HDC hdc) {
  INT nSaved = SaveDC(hdc);
  WCHAR szVendor[260];
  if (ReadPrcCompanyName(szVendor, 260)) {
    PdevCopy copy(hdc);
    USERAUTHINFO* pInfo = static_cast<USERAUTHINFO*>(GlobalAlloc(GPTR, sizeof(USERAUTHINFO)));
    if (pInfo) {
      // A user with nothing stored starts from the model's default output method.
      ReadUserAuthStore(hPrinter, szVendor, pInfo, GetDefaultUserOutputMethod(), g_pUicCmnDevCap,
                        copy.ok() ? copy.devOption() : nullptr, g_pUicDevOptionTable);
      SendRenderEscape(hdc, 0x2000F, sizeof(USERAUTHINFO), pInfo);
      GlobalFree(pInfo);
    }
  }
  if (nSaved) RestoreDC(hdc, nSaved);
  return 1;
}

LONG SaveJobAuthSnapshot(HANDLE hPrinter, HDC hdc) {
  JobNames names;
  ReadJobNames(hPrinter, &names);
  PdevCopy copy(hdc);
  BYTE snapshot[USERAUTH_RECORD_SIZE] = {};
  if (copy.ok()) FillJobAuthSnapshot(snapshot, copy.oem());
  BYTE* pInterim = static_cast<BYTE*>(GlobalAlloc(GPTR, INTERIM_UI_RECORD_SIZE));
  if (pInterim && !ReadInterimUITmp(hPrinter, names.szVendor, pInterim))
    memset(pInterim, 0, INTERIM_UI_RECORD_SIZE);
  HKEY hKey = nullptr;
  OpenJobPrinterKey(hPrinter, copy.ok() ? copy.Dword(UIC_IMG_STARTDOC_JOB_ID) : 0, names.szVendor,
                    names.szPrinter, names.szDriver, TRUE, &hKey);
  LONG rc = RegSetValueExW(hKey, u"UserAuth", 0, REG_BINARY, snapshot, sizeof snapshot);
  BOOL bWritten = rc == ERROR_SUCCESS;
  if (pInterim) {
    rc = RegSetValueExW(hKey, u"UserAuth_MiddleServer", 0, REG_BINARY, pInterim, INTERIM_UI_RECORD_SIZE);
    bWritten |= rc == ERROR_SUCCESS;
  }
  DWORD dwSet = bWritten ? 1 : 0;
  rc = RegSetValueExW(hKey, u"UserAuthSet", 0, REG_DWORD, reinterpret_cast<BYTE*>(&dwSet), sizeof dwSet);
  CHAR szJobId[UIC_JOB_ID_BYTES];
  GetCurrentJobIdentifier(szJobId);
  rc = RegSetValueExW(hKey, u"DriverJobId", 0, REG_BINARY, reinterpret_cast<BYTE*>(szJobId), sizeof szJobId);
  LONG lAuthType =
      copy.ok() ? GetDevOptionSelected(copy.devOption(), g_pUicDevOptionTable, "DevUserAuthentication") : -1;
  rc = RegSetValueExW(hKey, u"DevOptAuthType", 0, REG_DWORD, reinterpret_cast<BYTE*>(&lAuthType),
                      sizeof lAuthType);
  if (hKey) RegCloseKey(hKey);
  if (pInterim) {
    WipeSecret(pInterim, INTERIM_UI_RECORD_SIZE);
    GlobalFree(pInterim);
  }
  WipeSecret(snapshot, sizeof snapshot);
  // Spooled pages that the spooler renders later read the snapshot at their first page: it then
  // outlives this device context.
  if (copy.ok() && g_pUicCmnDevCap && g_pUicCmnDevCap->EMFSpool && copy.devOption()->nEMFSpool) {
    EnterCriticalSection(&g_UicLock);
    SnapshotKeepers().insert(hdc);
    LeaveCriticalSection(&g_UicLock);
  }
  return rc;
}

void ForgetJobAuthSnapshot(HANDLE hPrinter, HDC hdc) {
  EnterCriticalSection(&g_UicLock);
  const BOOL bKeep = SnapshotKeepers().erase(hdc) != 0;
  LeaveCriticalSection(&g_UicLock);
  if (bKeep) return;
  JobNames names;
  ReadJobNames(hPrinter, &names);
  HKEY hKey = nullptr;
  if (OpenJobPrinterKey(hPrinter, 0, names.szVendor, names.szPrinter, names.szDriver, FALSE, &hKey) !=
      ERROR_SUCCESS)
    return;
  for (const WCHAR* pszName : kSnapshotValues) RegDeleteValueW(hKey, pszName);
  RegCloseKey(hKey);
}

INT RestoreJobAuthSnapshot(HANDLE hPrinter, HDC hdc) {
  JobNames names;
  ReadJobNames(hPrinter, &names);
  PdevCopy copy(hdc);
  if (!copy.ok()) return 1;
  HKEY hKey = nullptr;
  if (OpenJobPrinterKey(hPrinter, copy.Dword(UIC_IMG_STARTDOC_JOB_ID), names.szVendor, names.szPrinter,
                        names.szDriver, FALSE, &hKey) != ERROR_SUCCESS)
    return -1;
  INT result = 1;
  BYTE* pBuffer = static_cast<BYTE*>(GlobalAlloc(GPTR, INTERIM_UI_RECORD_SIZE));
  DWORD dwSet = 0, dwType = 0, cb = sizeof dwSet;
  if (!pBuffer) {
    result = -1;
  } else if (RegQueryValueExW(hKey, u"UserAuthSet", nullptr, &dwType, reinterpret_cast<BYTE*>(&dwSet), &cb) !=
             ERROR_SUCCESS) {
    result = -1;
  } else {
    if (dwSet) {
      cb = USERAUTH_RECORD_SIZE;
      if (RegQueryValueExW(hKey, u"UserAuth", nullptr, &dwType, pBuffer, &cb) == ERROR_SUCCESS &&
          cb == USERAUTH_RECORD_SIZE && SendRenderEscape(hdc, 0x20015, USERAUTH_RECORD_SIZE, pBuffer) <= 0)
        result = -2;
      cb = INTERIM_UI_RECORD_SIZE;
      if (result != -2 &&
          RegQueryValueExW(hKey, u"UserAuth_MiddleServer", nullptr, &dwType, pBuffer, &cb) == ERROR_SUCCESS &&
          cb == INTERIM_UI_RECORD_SIZE &&
          SendRenderEscape(hdc, 0x40005, INTERIM_UI_RECORD_SIZE, pBuffer) <= 0)
        result = -2;
    }
    if (result != -2) {
      cb = UIC_JOB_ID_BYTES;
      memset(pBuffer, 0, UIC_JOB_ID_BYTES);
      if (RegQueryValueExW(hKey, u"DriverJobId", nullptr, &dwType, pBuffer, &cb) != ERROR_SUCCESS ||
          cb != UIC_JOB_ID_BYTES)
        result = -1;
      else if (SendRenderEscape(hdc, 0x30007, UIC_JOB_ID_BYTES, pBuffer) <= 0)
        result = -2;
    }
  }
  if (result != -2 && pBuffer && g_pUicCmnDevCap && g_pUicCmnDevCap->EMFSpool &&
      copy.devOption()->nEMFSpool) {
    DWORD dwAuthType = 0;
    cb = sizeof dwAuthType;
    if (RegQueryValueExW(hKey, u"DevOptAuthType", nullptr, &dwType, reinterpret_cast<BYTE*>(&dwAuthType),
                         &cb) != ERROR_SUCCESS ||
        SendRenderEscape(hdc, 0x20016, sizeof dwAuthType, &dwAuthType) <= 0)
      result = -1;
  }
  RegCloseKey(hKey);
  if (pBuffer) GlobalFree(pBuffer);
  return result == -2 ? -1 : result;
}
