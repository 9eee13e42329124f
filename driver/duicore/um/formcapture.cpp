// Overlay form capture: a job that registers a form prints into a form file instead of onto paper.
// At the start of the document the user names the file, which is created with its header and
// recorded in the user's form list; at the first page the open file goes to the rendering core,
// which writes the form's data into it.
#include <cstring>
#include <string>
#include <vector>

#include "jobevents.h"
#include "overlay/formfile.h"
#include "overlay/overlayexporttypes.h"
#include "settings/oemdev.h"
#include "settings/userstore.h"

namespace {

#define FORM_DIALOG_RECORD_SIZE 1208
#define FORM_PATH_BYTES 520

std::u16string EntryName(DWORD n) {
  std::u16string name = u"Form";
  std::string digits = std::to_string(n);
  for (char c : digits) name += char16_t(c);
  return name;
}

BOOL ReadDword(HKEY hKey, LPCWSTR pszName, DWORD* pValue) {
  DWORD dwType = 0, cb = sizeof *pValue;
  return RegQueryValueExW(hKey, pszName, nullptr, &dwType, reinterpret_cast<BYTE*>(pValue), &cb) ==
             ERROR_SUCCESS &&
         dwType == REG_DWORD && cb == sizeof *pValue;
}

LONG WriteDword(HKEY hKey, LPCWSTR pszName, DWORD dwValue) {
  return RegSetValueExW(hKey, pszName, 0, REG_DWORD, reinterpret_cast<BYTE*>(&dwValue), sizeof dwValue);
}

LONG WritePath(HKEY hKey, DWORD n, LPCWSTR pszPath) {
  return RegSetValueExW(hKey, EntryName(n).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(pszPath),
                        DWORD((lstrlenW(pszPath) + 1) * sizeof(WCHAR)));
}

// A text value of at most cb bytes; empty when it cannot be read.
std::u16string ReadEntryNamed(HKEY hKey, LPCWSTR pszName, DWORD cb) {
  std::vector<WCHAR> buffer(cb / sizeof(WCHAR) + 1, 0);
  DWORD dwType = 0;
  if (RegQueryValueExW(hKey, pszName, nullptr, &dwType, reinterpret_cast<BYTE*>(buffer.data()), &cb) !=
      ERROR_SUCCESS)
    return std::u16string();
  buffer.back() = 0;
  return std::u16string(buffer.data());
}

// A "Form%d" entry of at most cb bytes; empty when it cannot be read.
std::u16string ReadEntry(HKEY hKey, DWORD n, DWORD cb) {
  return ReadEntryNamed(hKey, EntryName(n).c_str(), cb);
}

struct JobNames {
  WCHAR szVendor[260];
  WCHAR szPrinter[260];
  WCHAR szDriver[260];
};

// The form list as it was before this job changed it, so that a capture that fails can put it back.
struct FormListSnapshot {
  BOOL bHadCount = FALSE, bHadShared = FALSE;
  DWORD dwCount = 0, dwShared = 0;
  std::vector<std::u16string> entries;  // entries 1 to dwCount
};

void RestoreFormList(HKEY hKey, const FormListSnapshot& s) {
  for (DWORD i = 0; i < s.entries.size(); ++i) {
    if (s.entries[i].empty())
      RegDeleteValueW(hKey, EntryName(i + 1).c_str());
    else
      WritePath(hKey, i + 1, s.entries[i].c_str());
  }
  RegDeleteValueW(hKey, EntryName(DWORD(s.entries.size()) + 1).c_str());
  if (s.bHadCount)
    WriteDword(hKey, u"FormCount", s.dwCount);
  else
    RegDeleteValueW(hKey, u"FormCount");
  if (s.bHadShared)
    WriteDword(hKey, u"SharedFormCount", s.dwShared);
  else
    RegDeleteValueW(hKey, u"SharedFormCount");
  RegDeleteValueW(hKey, u"FormLastAccessed");
}

void FillFormHeader(FormFileHeader* pHeader, const OEMDEV* pOem, const WCHAR* pszFormName) {
  memset(pHeader, 0, sizeof *pHeader);
  memcpy(&pHeader->dwMagic, FORM_FILE_MAGIC, 4);
  pHeader->wVersion = 2;
  pHeader->wHeaderSize = FORM_FILE_HEADER_V2_SIZE;
  WCHAR szName[64] = {};
  lstrcpynW(szName, pszFormName, 64);
  BOOL bDefaultUsed = FALSE;
  CHAR szAnsi[64] = {};
  WideCharToMultiByte(CP_ACP, 0, szName, -1, szAnsi, 63, nullptr, &bDefaultUsed);
  szAnsi[63] = 0;
  if (bDefaultUsed)
    memcpy(pHeader->wszFormName, szName, sizeof(WCHAR) * 63);
  else
    memcpy(pHeader->szFormName, szAnsi, sizeof szAnsi);
  pHeader->lWidth = pOem->sizOutPaper.cx;
  pHeader->lLength = pOem->sizOutPaper.cy;
  pHeader->wColor = pOem->nColorMode == 1 ? 1 : 2;
  pHeader->wOrientation = pOem->nOrientation == 2 ? 2 : 1;
  pHeader->wResolution = WORD(pOem->nResoH);
}

// The folder of a full path (C:\forms\a.QFM, or a network path), up to and with its last
// backslash; empty for a path that is not full or that steps through "." or "..".
std::u16string FullPathFolder(const std::u16string& path) {
  std::u16string p = path;
  for (char16_t& c : p)
    if (c == u'/') c = u'\\';
  size_t start = 0;
  if (p.size() > 3 && p[1] == u':' && p[2] == u'\\')
    start = 3;
  else if (p.size() > 2 && p[0] == u'\\' && p[1] == u'\\')
    start = 2;
  else
    return std::u16string();
  size_t last = p.find_last_of(u'\\');
  if (last == std::u16string::npos || last < start || last + 1 == p.size()) return std::u16string();
  for (size_t i = start; i <= last;) {
    size_t end = p.find(u'\\', i);
    std::u16string part = p.substr(i, end - i);
    if (part.empty() || part == u"." || part == u"..") return std::u16string();
    i = end + 1;
  }
  std::u16string name = p.substr(last + 1);
  if (name == u"." || name == u"..") return std::u16string();
  return p.substr(0, last + 1);
}

std::u16string WithBackslash(std::u16string s) {
  if (!s.empty() && s.back() != u'\\' && s.back() != u'/') s += u'\\';
  for (char16_t& c : s)
    if (c == u'/') c = u'\\';
  return s;
}

BOOL IsReparsePoint(const std::u16string& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The rendering core writes the form's data into the file it is given, possibly inside the
// spooler, while "Form%d" is the user's own value. So only a form file directly in one of the
// form folders is handed over: the folder the user keeps forms in ("FormInitialDir", kept by the
// form-file dialog) or the printer's shared form folder. The file must already be a form file
// (the capture created it with its header) and neither it nor its folder may be a link.
HANDLE OpenFormFileForCore(HKEY hKey, const DEVOPTION* pDev, const std::u16string& path) {
  const std::u16string folder = FullPathFolder(path);
  if (folder.empty()) return INVALID_HANDLE_VALUE;
  std::vector<std::u16string> allowed;
  std::u16string own = ReadEntryNamed(hKey, u"FormInitialDir", 1040);
  if (!own.empty()) allowed.push_back(WithBackslash(own));
  if (pDev && pDev->nOverlayShared) {
    WCHAR szShared[262] = {};
    memcpy(szShared, pDev->szOverlaySharedPath, sizeof pDev->szOverlaySharedPath);
    if (szShared[0]) allowed.push_back(WithBackslash(szShared));
  }
  BOOL bAllowed = FALSE;
  for (const std::u16string& f : allowed)
    if (!FullPathFolder(f + u"x").empty() && lstrcmpiW(f.c_str(), folder.c_str()) == 0) bAllowed = TRUE;
  if (!bAllowed) return INVALID_HANDLE_VALUE;
  const std::u16string folderNoSlash = folder.substr(0, folder.size() - 1);
  if (IsReparsePoint(folderNoSlash)) return INVALID_HANDLE_VALUE;
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
    return INVALID_HANDLE_VALUE;
  HANDLE hFile = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return hFile;
  BYTE head[8] = {};
  DWORD cbRead = 0;
  WORD wVersion = 0, wSize = 0;
  if (ReadFile(hFile, head, sizeof head, &cbRead, nullptr) && cbRead == sizeof head) {
    memcpy(&wVersion, head + 4, 2);
    memcpy(&wSize, head + 6, 2);
  }
  if (cbRead != sizeof head || memcmp(head, FORM_FILE_MAGIC, 4) != 0 || wVersion != 2 ||
      wSize != FORM_FILE_HEADER_V2_SIZE) {
    CloseHandle(hFile);
    return INVALID_HANDLE_VALUE;
  }
  return hFile;
}

}  // namespace

BOOL IsInFormFolder(const DEVOPTION* pDevOption, LPCWSTR pszPath) {
  if (!pDevOption || !pszPath || !pDevOption->nOverlayShared) return FALSE;
  // The directory as _wsplitpath gives it: no drive letter, up to and with the last backslash.
  const WCHAR* pszStart = pszPath;
  if (pszStart[0] && pszStart[1] == u':') pszStart += 2;
  const WCHAR* pszEnd = pszStart;
  for (const WCHAR* p = pszStart; *p; ++p)
    if (*p == u'\\' || *p == u'/') pszEnd = p + 1;
  std::u16string dir(pszStart, pszEnd);
  WCHAR szShared[262] = {};
  memcpy(szShared, pDevOption->szOverlaySharedPath, sizeof pDevOption->szOverlaySharedPath);
  std::u16string shared(szShared);
  if (shared.empty() || shared.back() != u'\\') shared += u'\\';
  return lstrcmpiW(dir.c_str(), shared.c_str()) == 0;
}

LONG InsertSharedFormEntry(HKEY hKey, DWORD n, DWORD s, LPCWSTR pszPath) {
  for (DWORD i = n; i >= s + 1 && i >= 1; --i) {
    std::vector<WCHAR> buffer(1040 / sizeof(WCHAR) + 1, 0);
    DWORD cb = 1040, dwType = 0;
    LONG rc = RegQueryValueExW(hKey, EntryName(i).c_str(), nullptr, &dwType,
                               reinterpret_cast<BYTE*>(buffer.data()), &cb);
    if (rc != ERROR_SUCCESS) return rc;
    buffer.back() = 0;
    rc = WritePath(hKey, i + 1, buffer.data());
    if (rc != ERROR_SUCCESS) return rc;
  }
  return WritePath(hKey, s + 1, pszPath);
}

void CaptureFormFile(HANDLE hPrinter, HDC hdc, DWORD dwJobId) {
  DWORD dwDiscard = 0;
  if (SendRenderEscape(hdc, 0x40031, 0, nullptr, sizeof dwDiscard, &dwDiscard) <= 0 || dwDiscard) return;
  PdevCopy copy(hdc);
  if (!copy.ok()) return;
  JobNames names{};
  GetPrinterNameOf(hPrinter, names.szPrinter, 260);
  GetDriverNameOf(hPrinter, names.szDriver, 260);
  if (!IsFormRegistrationSettings(copy.oem())) return;
  lstrcpynW(names.szVendor, g_szUicVendorName, 260);
  HKEY hKey = nullptr;
  if (OpenJobPrinterKey(hPrinter, dwJobId, names.szVendor, names.szPrinter, names.szDriver, TRUE, &hKey) ==
      ERROR_SUCCESS) {
    RegDeleteValueW(hKey, u"FormLastAccessed");
    RegCloseKey(hKey);
    hKey = nullptr;
  }
  auto pfn = reinterpret_cast<PFN_GetFormFileName>(GetPrcProc("GetFormFileName"));
  if (!pfn) return;
  BYTE record[FORM_DIALOG_RECORD_SIZE] = {};
  const WCHAR* pVendor = names.szVendor;
  const WCHAR* pPrinter = names.szPrinter;
  const WCHAR* pDriver = names.szDriver;
  HWND hOwner = GetActiveWindow();
  memcpy(record + 4, &pVendor, 8);
  memcpy(record + 12, &pPrinter, 8);
  memcpy(record + 20, &pDriver, 8);
  memcpy(record + 28, &hOwner, 8);
  const DEVOPTION* pDev = copy.devOption();
  DWORD dwSharedFlag = copy.oem()->nOverlay_Switch_op == 4 && pDev->nOverlayShared ? 1 : 0;
  memcpy(record + 684, &dwSharedFlag, 4);
  if (dwSharedFlag) memcpy(record + 688, pDev->szOverlaySharedPath, 520);
  if (pfn(reinterpret_cast<FormFileNameRequest*>(record)) == 0) {
    SendRenderEscape(hdc, 0x40030, 0, nullptr);
    CancelPrintJob(hPrinter, dwJobId);
    return;
  }
  WCHAR szPath[MAX_PATH + 1] = {};
  WCHAR szFormName[65] = {};
  memcpy(szPath, record + 36, 520);
  memcpy(szFormName, record + 556, 128);
  if (!szPath[0]) return;
  HANDLE hFile = CreateFileW(szPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return;
  BOOL ok = OpenJobPrinterKey(hPrinter, dwJobId, reinterpret_cast<const WCHAR*>(pVendor), names.szPrinter,
                              names.szDriver, TRUE, &hKey) == ERROR_SUCCESS;
  FormListSnapshot before;
  DWORD dwCount = 0, dwShared = 0, dwEntry = 0;
  BOOL bTouched = FALSE;  // the list was changed and goes back when the capture fails
  if (ok) {
    before.bHadShared = ReadDword(hKey, u"SharedFormCount", &before.dwShared);
    dwShared = before.bHadShared ? before.dwShared : 0;
    before.bHadCount = ReadDword(hKey, u"FormCount", &before.dwCount);
    // A user without a list starts one; a count that is there but cannot be read leaves the list
    // alone and the form unrecorded.
    DWORD dwType = 0, cb = 0;
    BOOL bMissing = !before.bHadCount && RegQueryValueExW(hKey, u"FormCount", nullptr, &dwType, nullptr,
                                                          &cb) == ERROR_FILE_NOT_FOUND;
    ok = (before.bHadCount || bMissing) && before.dwCount < 0xFFFF;
    dwCount = before.dwCount;
  }
  if (ok) {
    for (DWORD i = 1; i <= dwCount; ++i) before.entries.push_back(ReadEntry(hKey, i, 1040));
    for (DWORD i = 1; i <= dwCount && !dwEntry; ++i)
      if (lstrcmpiW(ReadEntry(hKey, i, FORM_PATH_BYTES).c_str(), szPath) == 0) dwEntry = i;
    bTouched = TRUE;
    if (!dwEntry) {
      ++dwCount;
      if (IsInFormFolder(pDev, szPath)) {
        ok = InsertSharedFormEntry(hKey, dwCount - 1, dwShared, szPath) == ERROR_SUCCESS;
        ++dwShared;
        dwEntry = dwShared;
      } else {
        ok = WritePath(hKey, dwCount, szPath) == ERROR_SUCCESS;
        dwEntry = dwCount;
      }
    }
    if (ok) {
      ok = WriteDword(hKey, u"FormLastAccessed", dwEntry) == ERROR_SUCCESS &&
           WriteDword(hKey, u"FormCount", dwCount) == ERROR_SUCCESS;
      if (ok && dwSharedFlag)
        ok = WriteDword(hKey, u"SharedFormCount", dwShared) == ERROR_SUCCESS;
    }
  }
  if (ok) {
    FormFileHeader header;
    FillFormHeader(&header, copy.oem(), szFormName);
    DWORD cbWritten = 0;
    ok = WriteFile(hFile, &header, sizeof header, &cbWritten, nullptr) && cbWritten == sizeof header;
  }
  CloseHandle(hFile);
  if (!ok) {
    // Nothing half done: the list as it was, and no empty or partial form file.
    if (hKey && bTouched) RestoreFormList(hKey, before);
    DeleteFileW(szPath);
  }
  if (hKey) RegCloseKey(hKey);
}

void HandOverFormFile(HANDLE hPrinter, HDC hdc) {
  PdevCopy copy(hdc);
  if (!copy.ok()) return;
  WCHAR szPrinter[260] = {}, szDriver[260] = {};
  GetPrinterNameOf(hPrinter, szPrinter, 260);
  GetDriverNameOf(hPrinter, szDriver, 260);
  if (!IsFormRegistrationSettings(copy.oem())) return;
  DWORD dwDiscard = 0;
  if (SendRenderEscape(hdc, 0x40031, 0, nullptr, sizeof dwDiscard, &dwDiscard) <= 0) return;
  ULONGLONG held = copy.Qword(UIC_IMG_FORM_FILE);
  if ((held != ~0ULL && held != 0) || dwDiscard) return;
  HKEY hKey = nullptr;
  if (OpenJobPrinterKey(hPrinter, copy.Dword(UIC_IMG_STARTDOC_JOB_ID), g_szUicVendorName, szPrinter, szDriver,
                        TRUE, &hKey) != ERROR_SUCCESS)
    return;
  DWORD dwEntry = 0;
  if (ReadDword(hKey, u"FormLastAccessed", &dwEntry) && dwEntry > 0) {
    std::u16string path = ReadEntry(hKey, dwEntry, FORM_PATH_BYTES);
    if (!path.empty()) {
      HANDLE hFile = OpenFormFileForCore(hKey, copy.devOption(), path);
      if (hFile != INVALID_HANDLE_VALUE) {
        SetFilePointer(hFile, FORM_FILE_HEADER_V2_SIZE, nullptr, FILE_BEGIN);
        ULONGLONG value = reinterpret_cast<ULONGLONG>(hFile);
        // The handle belongs to the core once it took it; one it refused is closed here.
        if (SendRenderEscape(hdc, 0x40001, sizeof value, &value) <= 0) CloseHandle(hFile);
      }
    }
  }
  RegCloseKey(hKey);
}
