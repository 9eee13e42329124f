// Address discovery of a print queue (see printeraddress.h).
#include "devicelink/printeraddress.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

struct MonitorRow {
  const WCHAR* pszMonitor;
  const WCHAR* pszValue;
};
const MonitorRow kMonitors[] = {
    {u"Standard TCP/IP Port\\Ports\\", u"IPAddress"},
    {u"ZRT Port\\Ports\\", u"IPAddress"},
    {u"Pelion Port\\Ports\\", u"IPAddress"},
    {u"LPR Port\\Ports\\", u"Server Name"},
    {u"Pelion Port+\\Ports\\", u"IPAddress"},
    {u"Digital Network Port\\Ports\\", u"TCP/IP Address"},
    {u"HP Standard TCP/IP Port\\Ports\\", u"IPAddress"},
};

// The address-result contract: converted into the buffer, or the size needed with
// ERROR_INSUFFICIENT_BUFFER.
BOOL DeliverAddress(const WCHAR* pszText, int cch, LPSTR pszOut, DWORD cbOut, DWORD* pcbLength) {
  int cbNeeded = WideCharToMultiByte(CP_ACP, 0, pszText, cch, nullptr, 0, nullptr, nullptr) + 1;
  if (cbNeeded <= 1 || !pszOut || DWORD(cbNeeded) > cbOut) {
    if (pcbLength) *pcbLength = DWORD(cbNeeded);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return TRUE;
  }
  std::memset(pszOut, 0, cbOut);
  WideCharToMultiByte(CP_ACP, 0, pszText, cch, pszOut, cbNeeded - 1, nullptr, nullptr);
  if (pcbLength) *pcbLength = DWORD(cbNeeded);
  return TRUE;
}

BOOL StartsWithNoCase(const WCHAR* pszText, const WCHAR* pszPrefix) {
  for (; *pszPrefix; ++pszText, ++pszPrefix) {
    WCHAR a = *pszText, b = *pszPrefix;
    if (a >= u'A' && a <= u'Z') a = WCHAR(a + 32);
    if (b >= u'A' && b <= u'Z') b = WCHAR(b + 32);
    if (a != b) return FALSE;
  }
  return TRUE;
}

BOOL QueryXcvPortAddress(LPCWSTR pszServer, LPCWSTR pszPort, LPSTR pszOut, DWORD cbOut, DWORD* pcbLength) {
  std::u16string name;
  if (pszServer && *pszServer) name = std::u16string(pszServer) + u"\\";
  name += u",XcvPort ";
  name += pszPort;
  HANDLE hXcv = nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  if (!OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &hXcv, &defaults) &&
      !OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &hXcv, nullptr))
    return FALSE;
  DWORD cbNeeded = 0, dwStatus = 0;
  XcvDataW(hXcv, u"IPAddress", nullptr, 0, nullptr, 0, &cbNeeded, &dwStatus);
  BOOL ok = FALSE;
  if (cbNeeded > 0) {
    std::vector<BYTE> answer(cbNeeded + sizeof(WCHAR), 0);
    if (XcvDataW(hXcv, u"IPAddress", nullptr, 0, answer.data(), cbNeeded, &cbNeeded, &dwStatus) &&
        dwStatus == ERROR_SUCCESS) {
      const WCHAR* pszText = reinterpret_cast<const WCHAR*>(answer.data());
      if (*pszText) ok = DeliverAddress(pszText, lstrlenW(pszText), pszOut, cbOut, pcbLength);
    }
  }
  DWORD dwError = GetLastError();  // the insufficient-buffer answer outlives the close
  ClosePrinter(hXcv);
  SetLastError(dwError);
  return ok;
}

BOOL QueryMonitorRegistryAddress(LPCWSTR pszPort, LPSTR pszOut, DWORD cbOut, DWORD* pcbLength) {
  for (const MonitorRow& row : kMonitors) {
    std::u16string key =
        std::u16string(u"System\\CurrentControlSet\\Control\\Print\\Monitors\\") + row.pszMonitor;
    std::u16string port(pszPort);
    if (key.size() + port.size() >= 1024) port.resize(1023 - key.size());
    key += port;
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS) continue;
    WCHAR szValue[257] = {};
    DWORD cb = 512;
    LONG rc = RegQueryValueExW(hKey, row.pszValue, nullptr, nullptr, reinterpret_cast<BYTE*>(szValue), &cb);
    RegCloseKey(hKey);
    if (rc == ERROR_SUCCESS) return DeliverAddress(szValue, lstrlenW(szValue), pszOut, cbOut, pcbLength);
  }
  return FALSE;
}

BOOL ParseIppPortName(LPCWSTR pszPort, LPSTR pszOut, DWORD cbOut, DWORD* pcbLength) {
  const WCHAR* pszHost = nullptr;
  if (StartsWithNoCase(pszPort, u"http://"))
    pszHost = pszPort + 7;
  else if (StartsWithNoCase(pszPort, u"https://"))
    pszHost = pszPort + 8;
  else
    return FALSE;
  const WCHAR* pszEnd = pszHost;
  while (*pszEnd && *pszEnd != u'/') ++pszEnd;
  if (*pszEnd && !StartsWithNoCase(pszEnd, u"/ipp")) return FALSE;
  if (pszEnd == pszHost) return FALSE;
  return DeliverAddress(pszHost, int(pszEnd - pszHost), pszOut, cbOut, pcbLength);
}

BOOL ParseUncPortName(LPCWSTR pszPort, LPSTR pszOut, DWORD cbOut, DWORD* pcbLength) {
  if (pszPort[0] != u'\\' || pszPort[1] != u'\\') return FALSE;
  const WCHAR* pszServer = pszPort + 2;
  const WCHAR* pszEnd = pszServer;
  while (*pszEnd && *pszEnd != u'\\') ++pszEnd;
  if (pszEnd == pszServer) return FALSE;
  return DeliverAddress(pszServer, int(pszEnd - pszServer), pszOut, cbOut, pcbLength);
}

BOOL IsNetworkAttachedPort(LPCWSTR pszPort, LPCWSTR pszServer) {
  DWORD cbNeeded = 0, dwCount = 0;
  EnumPortsW(const_cast<LPWSTR>(pszServer), 2, nullptr, 0, &cbNeeded, &dwCount);
  if (!cbNeeded) return FALSE;
  std::vector<BYTE> buffer(cbNeeded);
  if (!EnumPortsW(const_cast<LPWSTR>(pszServer), 2, buffer.data(), cbNeeded, &cbNeeded, &dwCount))
    return FALSE;
  const PORT_INFO_2W* pPorts = reinterpret_cast<const PORT_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < dwCount; ++i)
    if (pPorts[i].pPortName && lstrcmpiW(pPorts[i].pPortName, pszPort) == 0)
      return (pPorts[i].fPortType & PORT_TYPE_NET_ATTACHED) != 0;
  return FALSE;
}

}  // namespace

BOOL QueryPrinterIpAddressByHandle(HANDLE hPrinter, BOOL bUseFallback, LPCWSTR, LPSTR pszOut, DWORD cbOut,
                                   DWORD* pcbLength) {
  if (!hPrinter) return FALSE;
  BOOL bFallbackAllowed = TRUE;
  DWORD cbNeeded = 0;
  std::u16string server, port;
  GetPrinterW(hPrinter, 4, nullptr, 0, &cbNeeded);
  if (cbNeeded) {
    std::vector<BYTE> info4(cbNeeded, 0);
    if (GetPrinterW(hPrinter, 4, info4.data(), cbNeeded, &cbNeeded)) {
      const PRINTER_INFO_4W* p4 = reinterpret_cast<const PRINTER_INFO_4W*>(info4.data());
      if (p4->pServerName) server = p4->pServerName;
      cbNeeded = 0;
      GetPrinterW(hPrinter, 5, nullptr, 0, &cbNeeded);
      std::vector<BYTE> info5(cbNeeded ? cbNeeded : 1, 0);
      if (cbNeeded && GetPrinterW(hPrinter, 5, info5.data(), cbNeeded, &cbNeeded)) {
        const PRINTER_INFO_5W* p5 = reinterpret_cast<const PRINTER_INFO_5W*>(info5.data());
        if (p5->pPortName && p5->pPortName[0]) {
          port = p5->pPortName;
          const WCHAR* pszServer = server.empty() ? nullptr : server.c_str();
          if (!(port[0] == u'\\' && port.size() > 1 && port[1] == u'\\') &&
              !IsNetworkAttachedPort(port.c_str(), pszServer))
            bFallbackAllowed = FALSE;
          if (QueryXcvPortAddress(pszServer, port.c_str(), pszOut, cbOut, pcbLength) ||
              QueryMonitorRegistryAddress(port.c_str(), pszOut, cbOut, pcbLength) ||
              ParseIppPortName(port.c_str(), pszOut, cbOut, pcbLength) ||
              ParseUncPortName(port.c_str(), pszOut, cbOut, pcbLength))
            return TRUE;
        }
      }
    }
  }
  if (!bUseFallback || !bFallbackAllowed || !pszOut || !cbOut) return FALSE;
  WCHAR szStored[261] = {};
  DWORD dwType = 0, cbStored = 0;
  if (GetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"IPAddress"), &dwType, reinterpret_cast<BYTE*>(szStored),
                      520, &cbStored) != ERROR_SUCCESS)
    return FALSE;
  szStored[260] = 0;
  std::memset(pszOut, 0, cbOut);
  WideCharToMultiByte(CP_ACP, 0, szStored, -1, pszOut, int(cbOut), nullptr, nullptr);
  pszOut[cbOut - 1] = 0;
  if (pcbLength) *pcbLength = DWORD(lstrlenA(pszOut) + 1);
  return TRUE;
}

BOOL QueryPrinterIpAddress(LPCWSTR pszPrinterName, LPSTR pszOut, DWORD cbOut, DWORD* pcbLength) {
  HANDLE hPrinter = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(pszPrinterName), &hPrinter, nullptr)) return FALSE;
  BOOL ok = QueryPrinterIpAddressByHandle(hPrinter, TRUE, pszPrinterName, pszOut, cbOut, pcbLength);
  ClosePrinter(hPrinter);
  return ok;
}

BOOL StorePrinterIPAddress(LPCWSTR pszPrinterName) {
  HANDLE hPrinter = nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!pszPrinterName || !OpenPrinterW(const_cast<LPWSTR>(pszPrinterName), &hPrinter, &defaults))
    return FALSE;
  CHAR szAddress[260] = {};
  DWORD cbLength = 0;
  BOOL ok = FALSE;
  // An address that did not fit leaves the buffer empty: nothing is stored then.
  if (QueryPrinterIpAddressByHandle(hPrinter, FALSE, pszPrinterName, szAddress, sizeof szAddress,
                                    &cbLength) &&
      szAddress[0]) {
    WCHAR szWide[260] = {};
    int cch = MultiByteToWideChar(CP_ACP, 0, szAddress, -1, szWide, 260);
    if (cch > 0)
      ok =
          SetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"IPAddress"), REG_SZ, reinterpret_cast<BYTE*>(szWide),
                          DWORD(lstrlenW(szWide) + 1) * sizeof(WCHAR)) == ERROR_SUCCESS;
  }
  ClosePrinter(hPrinter);
  return ok;
}
