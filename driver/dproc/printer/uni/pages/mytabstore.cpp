// The stored My Tab arrangements and their transfer through a settings file.
#include "pages/mytabstore.h"

#include <winspool.h>

#include <cstring>
#include <vector>

#include <zedq/spoolerfetch.h>

#include "framework/controlhelpers.h"
#include "modeldata/capability.h"
#include "modeldata/versions.h"
#include "settings/userkey.h"

namespace {

LPCWSTR ValueName(int nWhich) {
  return nWhich == MYTAB_VALUE_INFO ? u"MyTabInfo" : u"MyTabData";
}

// The user's key of the printer, opened for reading or created for writing.
bool OpenUserKey(HANDLE hPrinter, bool bCreate, HKEY* phKey) {
  *phKey = nullptr;
  WCHAR printer[MAX_PATH], driver[MAX_PATH], vendor[64], path[MAX_PATH * 4];
  if (!hPrinter || !GetPrinterAndDriverName(hPrinter, printer, driver, MAX_PATH)) return false;
  GetCompanyName(vendor, 64);
  const WCHAR* name = printer;
  while (*name == u'\\') ++name;
  if (!BuildPrinterUserKeyPath(vendor, name, driver, path, MAX_PATH * 4)) return false;
  LONG rc = bCreate ? RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                                      phKey, nullptr)
                    : RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, phKey);
  if (rc != ERROR_SUCCESS) *phKey = nullptr;
  return *phKey != nullptr;
}

bool ModelHasMyTab() {
  return g_pCmnDevCap && g_pCmnDevCap->MyTab_Management != 0;
}

void WriteInt(LPCWSTR pszSection, LPCWSTR pszKey, LONG value, LPCWSTR pszFile) {
  WCHAR text[16];
  wsprintfW(text, u"%d", value);
  WritePrivateProfileStringW(pszSection, pszKey, text, pszFile);
}

// The ids of one column of the file, up to the first missing, zero or negative one.
void ReadColumn(LPCWSTR pszFormat, LPCWSTR pszFile, std::vector<LONG>* pIds) {
  for (LONG n = 1; n <= MYTAB_FILE_COLUMN_MAX; ++n) {
    WCHAR key[32];
    wsprintfW(key, pszFormat, n);
    LONG id = LONG(GetPrivateProfileIntW(u"MyTab_Arrangement", key, 0, pszFile));
    if (id <= 0) return;
    pIds->push_back(id);
  }
}

}  // namespace

BYTE* ReadUserMyTabValue(HANDLE hPrinter, int nWhich, DWORD* pcb) {
  if (pcb) *pcb = 0;
  HKEY key;
  if (!OpenUserKey(hPrinter, false, &key)) return nullptr;
  DWORD type = 0, cb = 0;
  BYTE* data = nullptr;
  if (RegQueryValueExW(key, ValueName(nWhich), nullptr, &type, nullptr, &cb) == ERROR_SUCCESS && cb) {
    data = static_cast<BYTE*>(LocalAlloc(LPTR, cb));
    DWORD got = cb;
    if (data && RegQueryValueExW(key, ValueName(nWhich), nullptr, &type, data, &got) == ERROR_SUCCESS) {
      if (pcb) *pcb = got < cb ? got : cb;
    } else if (data) {
      LocalFree(data);
      data = nullptr;
    }
  }
  RegCloseKey(key);
  return data;
}

void WriteUserMyTabValue(HANDLE hPrinter, const void* pData, DWORD cb, int nWhich) {
  HKEY key;
  if (!pData || !OpenUserKey(hPrinter, true, &key)) return;
  RegSetValueExW(key, ValueName(nWhich), 0, REG_BINARY, static_cast<const BYTE*>(pData), cb);
  RegCloseKey(key);
}

BYTE* ReadPrinterMyTabValue(HANDLE hPrinter, int nWhich, DWORD* pcb) {
  if (pcb) *pcb = 0;
  if (!hPrinter) return nullptr;
  const std::vector<BYTE> value = zedq::FetchPrinterData(hPrinter, ValueName(nWhich));
  if (value.empty()) return nullptr;
  // The caller owns the copy and frees it with LocalFree.
  BYTE* data = static_cast<BYTE*>(LocalAlloc(LPTR, value.size()));
  if (!data) return nullptr;
  std::memcpy(data, value.data(), value.size());
  if (pcb) *pcb = DWORD(value.size());
  return data;
}

void WritePrinterMyTabValue(HANDLE hPrinter, const void* pData, DWORD cb, int nWhich) {
  if (!hPrinter || !pData || !cb) return;
  SetPrinterDataW(hPrinter, const_cast<LPWSTR>(ValueName(nWhich)), REG_BINARY,
                  static_cast<LPBYTE>(const_cast<void*>(pData)), cb);
}

BOOL ExportMyTabSettings(HANDLE hPrinter, LPCWSTR pszPrinterName, LPCWSTR pszFile,
                         const DEVOPTION* pDevOption) {
  if (!hPrinter || !pszPrinterName || !pszFile || !pDevOption) return FALSE;
  if (!ModelHasMyTab()) return TRUE;
  const BYTE* d = reinterpret_cast<const BYTE*>(pDevOption);
  const LPCWSTR management = u"MyTab_Management";
  WritePrivateProfileStringW(management, u"Type", u"2", pszFile);
  WriteInt(management, u"MT_MngOpen", d[MYTAB_DEVOPTION_OPEN], pszFile);
  WriteInt(management, u"MT_MngShare", d[MYTAB_DEVOPTION_SHARE], pszFile);
  WriteInt(management, u"MT_MngEdit", d[MYTAB_DEVOPTION_EDIT], pszFile);
  WriteInt(management, u"MT_MngGuide", d[MYTAB_DEVOPTION_GUIDE], pszFile);

  const LPCWSTR arrangement = u"MyTab_Arrangement";
  WritePrivateProfileStringW(arrangement, nullptr, nullptr, pszFile);
  DWORD cb = 0;
  BYTE* data = d[MYTAB_DEVOPTION_SHARE] ? ReadPrinterMyTabValue(hPrinter, MYTAB_VALUE_ARRANGEMENT, &cb)
                                        : ReadUserMyTabValue(hPrinter, MYTAB_VALUE_ARRANGEMENT, &cb);
  WritePrivateProfileStringW(arrangement, u"Is_MyTab_Arrangement", data ? u"1" : u"0", pszFile);
  if (!data) return TRUE;
  // The ids up to the end mark, within the stored block.
  LONG left = 0, right = 0;
  bool rightColumn = false;
  for (DWORD at = 0; at + 4 <= cb; at += 4) {
    LONG id;
    std::memcpy(&id, data + at, 4);
    if (id == 0) break;
    if (id == -1) {
      rightColumn = true;
      continue;
    }
    WCHAR key[32];
    wsprintfW(key, rightColumn ? u"MyTab_Right%.2d" : u"MyTab_Left%.2d", rightColumn ? ++right : ++left);
    WriteInt(arrangement, key, id, pszFile);
  }
  LocalFree(data);
  return TRUE;
}

BOOL ImportMyTabSettings(HANDLE hPrinter, LPCWSTR pszPrinterName, LPCWSTR pszFile, DEVOPTION* pDevOption) {
  if (!hPrinter || !pszPrinterName || !pszFile || !pDevOption) return FALSE;
  if (!ModelHasMyTab()) return TRUE;
  BYTE* d = reinterpret_cast<BYTE*>(pDevOption);
  const LPCWSTR management = u"MyTab_Management";
  GetPrivateProfileIntW(management, u"Type", 0, pszFile);
  static const struct {
    LPCWSTR key;
    DWORD offset;
  } kBytes[] = {{u"MT_MngOpen", MYTAB_DEVOPTION_OPEN},
                {u"MT_MngShare", MYTAB_DEVOPTION_SHARE},
                {u"MT_MngEdit", MYTAB_DEVOPTION_EDIT},
                {u"MT_MngGuide", MYTAB_DEVOPTION_GUIDE}};
  for (const auto& b : kBytes)
    if (IniKeyExists(management, b.key, pszFile))
      d[b.offset] = BYTE(GetPrivateProfileIntW(management, b.key, 0, pszFile));
  const DWORD noGuide = d[MYTAB_DEVOPTION_GUIDE] == 0 ? 1 : 0;
  WriteUserMyTabValue(hPrinter, &noGuide, 4, MYTAB_VALUE_INFO);

  if (GetPrivateProfileIntW(u"MyTab_Arrangement", u"Is_MyTab_Arrangement", 0, pszFile) == 0) return TRUE;
  std::vector<LONG> ids;
  ReadColumn(u"MyTab_Left%.2d", pszFile, &ids);
  ids.push_back(-1);
  ReadColumn(u"MyTab_Right%.2d", pszFile, &ids);
  ids.push_back(0);
  const DWORD cb = DWORD(ids.size() * 4);
  if (d[MYTAB_DEVOPTION_SHARE])
    WritePrinterMyTabValue(hPrinter, ids.data(), cb, MYTAB_VALUE_ARRANGEMENT);
  else
    WriteUserMyTabValue(hPrinter, ids.data(), cb, MYTAB_VALUE_ARRANGEMENT);
  return TRUE;
}
