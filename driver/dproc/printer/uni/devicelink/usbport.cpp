// USB printer ports: the device installation functions walked for USBPRINT devices, and the
// spooler's view of the queue.
#include "devicelink/usbport.h"

#include <setupapi.h>
#include <winspool.h>

#include <vector>

#include <zedq/spoolerfetch.h>

namespace {

constexpr DWORD kValueNameChars = 260;
constexpr DWORD kPortDataBytes = 520;

BOOL IsNt5OrLater() {
  OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExW(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion >= 5;
}

// The device's enumerator name, the buffer grown while the call asks for more; FALSE on any other
// error.
BOOL ReadEnumeratorName(HDEVINFO hSet, SP_DEVINFO_DATA* pData, std::vector<BYTE>* pBuffer) {
  pBuffer->assign(64, 0);
  for (;;) {
    DWORD dwNeeded = 0;
    if (SetupDiGetDeviceRegistryPropertyW(hSet, pData, SPDRP_ENUMERATOR_NAME, nullptr, pBuffer->data(),
                                          DWORD(pBuffer->size()) - sizeof(WCHAR), &dwNeeded))
      return TRUE;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || dwNeeded <= pBuffer->size() - sizeof(WCHAR))
      return FALSE;
    pBuffer->assign(dwNeeded + sizeof(WCHAR), 0);
  }
}

// TRUE when the hardware key has a REG_SZ "PortName" equal to the port (case ignored).
BOOL KeyNamesPort(HKEY hKey, LPCWSTR pszPortName) {
  for (DWORD i = 0;; ++i) {
    WCHAR szName[kValueNameChars + 1] = {};
    DWORD cchName = kValueNameChars + 1;  // the room counts the name's terminating zero
    BYTE abyData[kPortDataBytes + sizeof(WCHAR)] = {};
    DWORD cbData = kPortDataBytes, dwType = 0;
    if (RegEnumValueW(hKey, i, szName, &cchName, nullptr, &dwType, abyData, &cbData) != ERROR_SUCCESS)
      return FALSE;
    if (dwType != REG_SZ || lstrcmpiW(szName, u"PortName") != 0) continue;
    // The data is terminated by the spare zero bytes after the 520 that may be filled.
    if (lstrcmpiW(reinterpret_cast<LPCWSTR>(abyData), pszPortName) == 0) return TRUE;
  }
}

}  // namespace

BOOL FindUsbPrintPort(LPCWSTR pszPortName) {
  if (!pszPortName || !IsNt5OrLater()) return FALSE;
  HDEVINFO hSet = SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT);
  if (hSet == INVALID_HANDLE_VALUE) return FALSE;
  BOOL bFound = FALSE;
  SP_DEVINFO_DATA data = {};
  data.cbSize = sizeof data;
  std::vector<BYTE> enumerator;
  for (DWORD i = 0; !bFound && SetupDiEnumDeviceInfo(hSet, i, &data); ++i) {
    if (!ReadEnumeratorName(hSet, &data, &enumerator)) continue;
    if (lstrcmpiW(reinterpret_cast<LPCWSTR>(enumerator.data()), u"USBPRINT") != 0) continue;
    HKEY hKey = SetupDiOpenDevRegKey(hSet, &data, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (hKey == static_cast<HKEY>(INVALID_HANDLE_VALUE) || !hKey) continue;
    bFound = KeyNamesPort(hKey, pszPortName);
    RegCloseKey(hKey);
  }
  SetupDiDestroyDeviceInfoList(hSet);
  return bFound;
}

INT IsUsbPrinterPort(LPCWSTR pszPortName) {
  return FindUsbPrintPort(pszPortName) ? 1 : 0;
}

BOOL IsUsbPrinterQueue(HANDLE hPrinter) {
  if (!hPrinter) return FALSE;
  const std::vector<BYTE> buffer = zedq::FetchPrinter(hPrinter, 5, sizeof(PRINTER_INFO_5W));
  const auto* pInfo = zedq::BlockRecord<PRINTER_INFO_5W>(buffer);
  return pInfo && pInfo->pPortName && IsUsbPrinterPort(pInfo->pPortName);
}

BOOL GetQueueState(HANDLE hPrinter, DWORD* pdwStatus, DWORD* pdwAttributes, BOOL* pbHasJobs) {
  if (!hPrinter) return FALSE;
  const std::vector<BYTE> buffer = zedq::FetchPrinter(hPrinter, 2, sizeof(PRINTER_INFO_2W));
  const auto* pInfo = zedq::BlockRecord<PRINTER_INFO_2W>(buffer);
  if (!pInfo) return FALSE;
  if (pdwStatus) *pdwStatus = pInfo->Status;
  if (pdwAttributes) *pdwAttributes = pInfo->Attributes;
  if (pbHasJobs) {
    // The first job asked for without a buffer: a job is there when the call wants room for it.
    DWORD cbJobs = 0, nReturned = 0;
    BOOL bOk = EnumJobsW(hPrinter, 0, 1, 1, nullptr, 0, &cbJobs, &nReturned);
    *pbHasJobs = !bOk && GetLastError() == ERROR_INSUFFICIENT_BUFFER;
  }
  return TRUE;
}

INT IsPrinterOnUsbPort(HANDLE hPrinter) {
  return IsUsbPrinterQueue(hPrinter) ? 1 : 0;
}
