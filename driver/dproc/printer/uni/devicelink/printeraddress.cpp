// Address discovery of a print queue (see printeraddress.h).
#include "devicelink/printeraddress.h"
#include "modeldata/spoolerinfo.h"

#include <wininet.h>

#include <cstring>
#include <string>
#include <vector>

#include <zedq/spoolerfetch.h>

namespace {

// Finds the network address of a print queue and can store it with the queue. The search asks the
// port monitor, then the registry keys of known monitors, then reads the port name itself, and
// last falls back on the value stored with the printer. Web-services ports, for which the monitor
// gives no address, are resolved through the host of a URL in their device entry. The live sources
// answer through one delivery routine, where TRUE can also mean that the buffer was too small,
// with the last error and the needed length telling so.
struct MonitorRow {
  // Path below the Monitors key; it ends in a backslash because the port name is appended
  // directly.
  const WCHAR* pszMonitor;
  const WCHAR* pszValue;
};
// Rows are tried from top to bottom, and the first one whose key opens and whose value reads gives
// the answer.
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
  // A result of 1 means empty text or a failed conversion and takes the same path as a buffer that
  // is too small. The result is TRUE and the buffer stays untouched, so callers must look at the
  // last error or at the text.
  if (cbNeeded <= 1 || !pszOut || DWORD(cbNeeded) > cbOut) {
    if (pcbLength) *pcbLength = DWORD(cbNeeded);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return TRUE;
  }
  // A conversion with an explicit length writes no terminator; the zeroed buffer supplies it.
  std::memset(pszOut, 0, cbOut);
  WideCharToMultiByte(CP_ACP, 0, pszText, cch, pszOut, cbNeeded - 1, nullptr, nullptr);
  if (pcbLength) *pcbLength = DWORD(cbNeeded);
  return TRUE;
}

// Folds only A to Z. A text shorter than the prefix stops at its own zero, which differs from the
// prefix character, so nothing behind it is read.
BOOL StartsWithNoCase(const WCHAR* pszText, const WCHAR* pszPrefix) {
  for (; *pszPrefix; ++pszText, ++pszPrefix) {
    WCHAR a = *pszText, b = *pszPrefix;
    if (a >= u'A' && a <= u'Z') a = WCHAR(a + 32);
    if (b >= u'A' && b <= u'Z') b = WCHAR(b + 32);
    if (a != b) return FALSE;
  }
  return TRUE;
}

bool IsWindowsAtLeast(DWORD major, DWORD minor) {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(&info) || info.dwPlatformId != VER_PLATFORM_WIN32_NT) return false;
  // A higher major version wins whatever the minor: asked for 6.2, 10.0 passes and 6.1 does not.
  return info.dwMajorVersion > major || (info.dwMajorVersion == major && info.dwMinorVersion >= minor);
}

bool IsWindowsNt4() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExW(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion == 4;
}

// Copies at most capacity - 1 characters and a terminator.
BOOL CopyHost(const WCHAR* pszHost, size_t cch, LPWSTR pszOut, DWORD cchCapacity) {
  // An empty host is a failure and leaves the output as it was.
  if (!cch) return FALSE;
  if (cch > cchCapacity - 1) cch = cchCapacity - 1;
  std::memcpy(pszOut, pszHost, cch * sizeof(WCHAR));
  pszOut[cch] = 0;
  return TRUE;
}

// The host of a URL. The system's URL parser is used when the system folder has one; otherwise the
// text after "//" up to the next "/" is taken, cut at a ':' outside brackets, without one pair of
// surrounding brackets (a bracketed IPv6 address with a port gives the bare address).
BOOL GetUrlHostName(LPCWSTR pszUrl, LPWSTR pszOut, DWORD cchCapacity) {
  if (!pszUrl || !pszOut || !cchCapacity) return FALSE;
  WCHAR szPath[MAX_PATH];
  UINT cch = GetSystemDirectoryW(szPath, MAX_PATH);
  HMODULE hInet = nullptr;
  // The 12 characters are "\\wininet.dll"; the strict comparison leaves room for the terminator.
  // The full path keeps the loader from searching other folders.
  if (cch && cch + 12 < MAX_PATH) {
    lstrcatW(szPath, u"\\wininet.dll");
    hInet = LoadLibraryW(szPath);
  }
  if (hInet) {
    auto pfnCrack = reinterpret_cast<PFN_InternetCrackUrlW>(GetProcAddress(hInet, "InternetCrackUrlW"));
    if (pfnCrack) {
      // Only the host name asked for.
      URL_COMPONENTSW parts{};
      WCHAR szHost[260] = {};
      parts.dwStructSize = sizeof parts;
      parts.lpszHostName = szHost;
      parts.dwHostNameLength = 260;
      // When the call fails or yields an empty host, control falls through to the plain text
      // parsing below.
      if (pfnCrack(pszUrl, 0, ICU_DECODE, &parts) && szHost[0]) {
        BOOL ok = CopyHost(szHost, size_t(lstrlenW(szHost)), pszOut, cchCapacity);
        FreeLibrary(hInet);
        return ok;
      }
    }
    FreeLibrary(hInet);
  }
  std::u16string url(pszUrl);
  size_t start = url.find(u"//");
  if (start == std::u16string::npos) return FALSE;
  std::u16string host = url.substr(start + 2);
  host = host.substr(0, host.find(u'/'));
  for (size_t i = 0; i < host.size(); ++i) {
    if (host[i] == u'[') {
      size_t close = host.find(u']', i);
      if (close == std::u16string::npos) break;
      i = close;
    } else if (host[i] == u':') {
      host.resize(i);
      break;
    }
  }
  if (!host.empty() && host.front() == u'[') host.erase(0, 1);
  if (!host.empty() && host.back() == u']') host.pop_back();
  return CopyHost(host.c_str(), host.size(), pszOut, cchCapacity);
}

// The monitor's device id of a web-services port.
bool QueryXcvDeviceId(HANDLE hXcv, std::u16string* pId) {
  DWORD cbNeeded = 0, dwStatus = 0;
  // This call only asks for the size, so its result is ignored and cbNeeded alone decides.
  XcvDataW(hXcv, u"DeviceID", nullptr, 0, nullptr, 0, &cbNeeded, &dwStatus);
  if (!cbNeeded) return false;
  // The extra zero character ends the text if the monitor's answer has no terminator.
  std::vector<BYTE> answer(cbNeeded + sizeof(WCHAR), 0);
  if (!XcvDataW(hXcv, u"DeviceID", nullptr, 0, answer.data(), cbNeeded, &cbNeeded, &dwStatus)) return false;
  *pId = reinterpret_cast<const WCHAR*>(answer.data());
  return true;
}

// A string value of an open key, read with a size query first; false when it is missing.
bool ReadKeyText(HKEY hKey, LPCWSTR pszValue, std::u16string* pText) {
  DWORD cb = 0;
  if (RegQueryValueExW(hKey, pszValue, nullptr, nullptr, nullptr, &cb) != ERROR_SUCCESS || !cb) return false;
  // Registry strings may be stored without a terminator; the spare zero character, not offered to
  // the second query, ends them.
  std::vector<BYTE> data(cb + sizeof(WCHAR), 0);
  if (RegQueryValueExW(hKey, pszValue, nullptr, nullptr, data.data(), &cb) != ERROR_SUCCESS) return false;
  *pText = reinterpret_cast<const WCHAR*>(data.data());
  return true;
}

// Reads the entry's LocationInformation as a URL and delivers its host; a missing key, a missing
// value or a URL without a host gives FALSE.
BOOL LocationHost(HKEY hRoot, const std::u16string& key, LPWSTR pszOut, DWORD cchCapacity) {
  HKEY hKey = nullptr;
  if (RegOpenKeyExW(hRoot, key.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS) return FALSE;
  std::u16string location;
  bool read = ReadKeyText(hKey, u"LocationInformation", &location);
  RegCloseKey(hKey);
  return read && GetUrlHostName(location.c_str(), pszOut, cchCapacity);
}

// The device's address from the software-device entry of its web-services id (newer systems).
BOOL QueryWsdDeviceAddress(HANDLE hXcv, LPWSTR pszOut, DWORD cchCapacity) {
  if (!IsWindowsAtLeast(6, 2)) return FALSE;
  std::u16string id;
  if (!QueryXcvDeviceId(hXcv, &id)) return FALSE;
  return LocationHost(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Enum\\SWD\\DAFWSDProvider\\" + id,
                      pszOut, cchCapacity);
}

bool ContainsNoCase(const std::u16string& text, const std::u16string& part) {
  if (part.size() > text.size()) return false;
  // An empty part matches any text, so the caller has to rule it out.
  for (size_t i = 0; i + part.size() <= text.size(); ++i)
    if (StartsWithNoCase(text.c_str() + i, part.c_str())) return true;
  return false;
}

// The device's address from the device entries of older systems: the WSD print device among the
// subkeys of the id's UMB key, else an IP-bus entry whose name contains the id.
BOOL QueryWsdDeviceAddressLegacy(HANDLE hXcv, LPWSTR pszOut, DWORD cchCapacity) {
  if (!IsWindowsAtLeast(6, 0)) return FALSE;
  std::u16string id;
  if (!QueryXcvDeviceId(hXcv, &id)) return FALSE;
  HKEY hUmb = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, (u"SYSTEM\\CurrentControlSet\\Enum\\" + id + u"\\UMB").c_str(), 0,
                    KEY_READ, &hUmb) != ERROR_SUCCESS)
    return FALSE;
  BOOL found = FALSE;
  bool failed = false;
  // Three things end the loop: no more subkeys, a host found, or a subkey that cannot be opened or
  // lacks one of the two values. The last sets failed, which also rules out the IP-bus search
  // below.
  for (DWORD i = 0; !found && !failed; ++i) {
    WCHAR szName[261] = {};
    // The enumeration overwrites the count with the name's length, so it is set afresh for each
    // subkey.
    DWORD cch = 261;
    if (RegEnumKeyExW(hUmb, i, szName, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (!szName[0]) continue;
    HKEY hSub = nullptr;
    if (RegOpenKeyExW(hUmb, szName, 0, KEY_READ, &hSub) != ERROR_SUCCESS) {
      failed = true;
      break;
    }
    std::u16string cls, location;
    if (!ReadKeyText(hSub, u"Class", &cls) || !ReadKeyText(hSub, u"LocationInformation", &location))
      failed = true;
    else if (cls.size() == 14 && StartsWithNoCase(cls.c_str(), u"WSDPrintDevice"))
      found = GetUrlHostName(location.c_str(), pszOut, cchCapacity);
    RegCloseKey(hSub);
  }
  RegCloseKey(hUmb);
  if (found) return TRUE;
  // An empty id would match the first IP-bus entry, whatever device that belongs to.
  if (failed || id.empty()) return FALSE;
  HKEY hBus = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Enum\\IPBusEnumRoot\\UMB", 0, KEY_READ,
                    &hBus) != ERROR_SUCCESS)
    return FALSE;
  for (DWORD i = 0; !found; ++i) {
    WCHAR szName[261] = {};
    DWORD cch = 261;
    if (RegEnumKeyExW(hBus, i, szName, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (!ContainsNoCase(szName, id)) continue;
    HKEY hSub = nullptr;
    // Only entries that contain the id get this far; one that cannot be opened or has no location
    // ends the search, while one whose URL gives no host lets it go on.
    if (RegOpenKeyExW(hBus, szName, 0, KEY_READ, &hSub) != ERROR_SUCCESS) break;
    std::u16string location;
    bool read = ReadKeyText(hSub, u"LocationInformation", &location);
    RegCloseKey(hSub);
    if (!read) break;
    found = GetUrlHostName(location.c_str(), pszOut, cchCapacity);
  }
  RegCloseKey(hBus);
  return found;
}

BOOL QueryXcvPortAddress(LPCWSTR pszServer, LPCWSTR pszPort, LPSTR pszOut, DWORD cbOut, DWORD* pcbLength) {
  std::u16string name;
  // Server "\\\\srv" and port "IP_1" give "\\\\srv\\,XcvPort IP_1"; without a server the name
  // starts at the comma and means the local machine.
  if (pszServer && *pszServer) name = std::u16string(pszServer) + u"\\";
  name += u",XcvPort ";
  name += pszPort;
  HANDLE hXcv = nullptr;
  // Administrative access is tried first; an account without that right gets a second try with
  // default access.
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  if (!OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &hXcv, &defaults) &&
      !OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &hXcv, nullptr))
    return FALSE;
  DWORD cbNeeded = 0, dwStatus = 0;
  // Asks for the size only. A size of 0 is the sign that the monitor has no address to give.
  XcvDataW(hXcv, u"IPAddress", nullptr, 0, nullptr, 0, &cbNeeded, &dwStatus);
  BOOL ok = FALSE;
  if (cbNeeded == 0) {
    // No address from the monitor: a web-services port, whose device entry names it.
    WCHAR szHost[260] = {};
    BOOL found = IsWindowsAtLeast(6, 2) ? QueryWsdDeviceAddress(hXcv, szHost, 260)
                                        : QueryWsdDeviceAddressLegacy(hXcv, szHost, 260);
    if (found) ok = DeliverAddress(szHost, lstrlenW(szHost), pszOut, cbOut, pcbLength);
  } else {
    std::vector<BYTE> answer(cbNeeded + sizeof(WCHAR), 0);
    // The monitor's status word is not examined: a failed answer leaves the zero-filled text empty.
    if (XcvDataW(hXcv, u"IPAddress", nullptr, 0, answer.data(), cbNeeded, &cbNeeded, &dwStatus)) {
      const WCHAR* pszText = reinterpret_cast<const WCHAR*>(answer.data());
      // An empty answer leaves ok FALSE, so the caller goes on to the registry.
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
    // Keeps the whole path within 1023 characters by cutting the port name. The path for "ZRT
    // Port" is 63 characters long before the port, which leaves 960.
    if (key.size() + port.size() >= 1024) port.resize(1023 - key.size());
    key += port;
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS) continue;
    WCHAR szValue[257] = {};
    // 512 bytes are 256 characters, so the 257th stays zero and ends the text. A longer value
    // fails the query and the next row is tried.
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
  // The second character is read only when the first is a backslash, so an empty name is not read
  // past its end. "\\\\srv\\queue" gives "srv".
  if (pszPort[0] != u'\\' || pszPort[1] != u'\\') return FALSE;
  const WCHAR* pszServer = pszPort + 2;
  const WCHAR* pszEnd = pszServer;
  while (*pszEnd && *pszEnd != u'\\') ++pszEnd;
  if (pszEnd == pszServer) return FALSE;
  return DeliverAddress(pszServer, int(pszEnd - pszServer), pszOut, cbOut, pcbLength);
}

// Looks the port up in the spooler's list and tests its network-attached flag; a port that is not
// listed, or a list that cannot be fetched, counts as not attached. The names point into the
// buffer, which must outlive the loop.
BOOL IsNetworkAttachedPort(LPCWSTR pszPort, LPCWSTR pszServer) {
  DWORD dwCount = 0;
  const std::vector<BYTE> buffer = zedq::FetchPorts(pszServer, 2, &dwCount);
  if (buffer.empty()) return FALSE;
  // The count is capped at the number of whole records the buffer can hold.
  if (dwCount > buffer.size() / sizeof(PORT_INFO_2W)) dwCount = DWORD(buffer.size() / sizeof(PORT_INFO_2W));
  const PORT_INFO_2W* pPorts = reinterpret_cast<const PORT_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < dwCount; ++i)
    if (pPorts[i].pPortName && lstrcmpiW(pPorts[i].pPortName, pszPort) == 0)
      return (pPorts[i].fPortType & PORT_TYPE_NET_ATTACHED) != 0;
  return FALSE;
}

}  // namespace

// bUseFallback governs only the value stored with the printer; the live sources are asked either
// way. StorePrinterIPAddress passes FALSE so that a stored value is not read back and saved again
// as if it were fresh.
BOOL QueryPrinterIpAddressByHandle(HANDLE hPrinter, BOOL bUseFallback, LPCWSTR, LPSTR pszOut, DWORD cbOut,
                                   DWORD* pcbLength) {
  if (!hPrinter) return FALSE;
  BOOL bFallbackAllowed = TRUE;
  std::u16string server, port;
  const std::vector<BYTE> info4 = QueryPrinterInfo(hPrinter, 4, sizeof(PRINTER_INFO_4W));
  const std::vector<BYTE> info5 = QueryPrinterInfo(hPrinter, 5, sizeof(PRINTER_INFO_5W));
  const PRINTER_INFO_4W* p4 = InfoRecord<PRINTER_INFO_4W>(info4);
  const PRINTER_INFO_5W* p5 = InfoRecord<PRINTER_INFO_5W>(info5);
  if (p4 && p4->pServerName) server = p4->pServerName;
  // Without both records or a port name the live sources are skipped and bFallbackAllowed stays
  // TRUE, which leaves the stored value as the only source.
  if (p4 && p5 && p5->pPortName && p5->pPortName[0]) {
    port = p5->pPortName;
    const WCHAR* pszServer = server.empty() ? nullptr : server.c_str();
    // The stored value may stand in only for a port named by a UNC path or flagged as network
    // attached. The name test comes first and saves fetching the port list.
    if (!(port[0] == u'\\' && port.size() > 1 && port[1] == u'\\') &&
        !IsNetworkAttachedPort(port.c_str(), pszServer))
      bFallbackAllowed = FALSE;
    // The port monitor's own answer (systems from version 5.0 on), the monitors' registry keys, then
    // the shape of the port name (not on version 4.0).
    if ((IsWindowsAtLeast(5, 0) && QueryXcvPortAddress(pszServer, port.c_str(), pszOut, cbOut, pcbLength)) ||
        QueryMonitorRegistryAddress(port.c_str(), pszOut, cbOut, pcbLength))
      return TRUE;
    if (!IsWindowsNt4() && (ParseIppPortName(port.c_str(), pszOut, cbOut, pcbLength) ||
                            ParseUncPortName(port.c_str(), pszOut, cbOut, pcbLength)))
      return TRUE;
  }
  // The stored value needs a real buffer; a call that only asks for the size gets its answer from
  // the live sources or not at all.
  if (!bUseFallback || !bFallbackAllowed || !pszOut || !cbOut) return FALSE;
  WCHAR szStored[261] = {};
  DWORD dwType = 0, cbStored = 0;
  // 520 bytes fill at most 260 characters, and the 261st is set to zero below.
  if (GetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"IPAddress"), &dwType, reinterpret_cast<BYTE*>(szStored),
                      520, &cbStored) != ERROR_SUCCESS)
    return FALSE;
  szStored[260] = 0;
  // Converted whole, then cut to the caller's buffer (always terminated).
  CHAR szAnsi[261 * 4] = {};
  WideCharToMultiByte(CP_ACP, 0, szStored, -1, szAnsi, int(sizeof szAnsi) - 1, nullptr, nullptr);
  std::memset(pszOut, 0, cbOut);
  lstrcpynA(pszOut, szAnsi, int(cbOut));
  if (pcbLength) *pcbLength = DWORD(lstrlenA(pszOut) + 1);
  return TRUE;
}

BOOL QueryPrinterIpAddress(LPCWSTR pszPrinterName, LPSTR pszOut, DWORD cbOut, DWORD* pcbLength) {
  HANDLE hPrinter = nullptr;
  // Default access is enough for reading; the stored value is allowed as the last source here.
  if (!OpenPrinterW(const_cast<LPWSTR>(pszPrinterName), &hPrinter, nullptr)) return FALSE;
  BOOL ok = QueryPrinterIpAddressByHandle(hPrinter, TRUE, pszPrinterName, pszOut, cbOut, pcbLength);
  ClosePrinter(hPrinter);
  return ok;
}

BOOL StorePrinterIPAddress(LPCWSTR pszPrinterName) {
  HANDLE hPrinter = nullptr;
  // Writing printer data needs more than the default access, so full access is asked for at
  // opening, and an account without it fails here before any search.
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
