// Printer information by code. The printer's default device mode is read from the spooler every
// time it is asked for (the user's own default first): a copy kept across calls would go stale
// after the default changed.
#include "frame/printerinfo.h"

#include <cstring>

#include "frame/rndpdev.h"
#include "frame/userhive.h"
#include "settings/devoptions.h"

namespace {
// GetPrinterW of one level into a new block; null on any failure.
BYTE* QueryPrinter(HANDLE hPrinter, DWORD level, DWORD* size) {
  DWORD needed = 0;
  if (GetPrinterW(hPrinter, level, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
      !needed) {
    return nullptr;
  }
  BYTE* info = static_cast<BYTE*>(GlobalAllocZero(needed, 0));
  if (info && !GetPrinterW(hPrinter, level, info, needed, &needed)) {
    GlobalFreeMem(info);
    info = nullptr;
  }
  if (size) *size = needed;
  return info;
}

BYTE* QueryDriver(HANDLE hPrinter, DWORD level) {
  DWORD needed = 0;
  if (GetPrinterDriverW(hPrinter, nullptr, level, nullptr, 0, &needed) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER || !needed) {
    return nullptr;
  }
  BYTE* info = static_cast<BYTE*>(GlobalAllocZero(needed, 0));
  if (info && !GetPrinterDriverW(hPrinter, nullptr, level, info, needed, &needed)) {
    GlobalFreeMem(info);
    info = nullptr;
  }
  return info;
}

// The local driver directory of the current environment in a new block; null on any failure.
LPWSTR QueryDriverDirectory() {
  DWORD needed = 0;
  if (GetPrinterDriverDirectoryW(nullptr, nullptr, 1, nullptr, 0, &needed) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed < sizeof(WCHAR)) {
    return nullptr;
  }
  LPWSTR dir = static_cast<LPWSTR>(GlobalAllocZero(needed + sizeof(WCHAR), 0));
  if (dir &&
      !GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(dir), needed, &needed)) {
    GlobalFreeMem(dir);
    dir = nullptr;
  }
  return dir;
}

// The driver directory followed by "\3" (the version-3 driver folder), only when all of it fits.
BOOL CopyVersionDirectory(BYTE* out, DWORD outSize, LPCWSTR dir) {
  if (!dir) return FALSE;
  DWORD chars = outSize / sizeof(WCHAR), len = (DWORD)lstrlenW(dir);
  if (len + 3 > chars) return FALSE;
  WCHAR* text = reinterpret_cast<WCHAR*>(out);
  std::memcpy(text, dir, len * sizeof(WCHAR));
  text[len] = u'\\';
  text[len + 1] = u'3';
  text[len + 2] = 0;
  return TRUE;
}

// Copies the device mode a level-8 or level-9 record points at, kept inside the record.
BOOL CopyDevMode(BYTE* out, DWORD outSize, const BYTE* info, DWORD size) {
  const DEVMODEW* dm = reinterpret_cast<const PRINTER_INFO_8W*>(info)->pDevMode;
  if (!dm) return FALSE;
  const BYTE* start = reinterpret_cast<const BYTE*>(dm);
  if (start < info || start >= info + size) return FALSE;
  DWORD n = (DWORD)dm->dmSize + dm->dmDriverExtra;
  if (start + n > info + size) n = (DWORD)(info + size - start);
  std::memcpy(out, dm, n < outSize ? n : outSize);
  return TRUE;
}

BOOL CopyText(BYTE* out, DWORD outSize, LPCWSTR text) {
  if (!text || outSize < sizeof(WCHAR)) return FALSE;
  lstrcpynW(reinterpret_cast<WCHAR*>(out), text, (int)(outSize / sizeof(WCHAR)));
  return TRUE;
}

BOOL CopyDword(BYTE* out, DWORD outSize, DWORD value) {
  if (outSize < sizeof(DWORD)) return FALSE;
  std::memcpy(out, &value, sizeof value);
  return TRUE;
}
}  // namespace

BOOL GetPrinterInfoByCode(HANDLE hPrinter, LPCWSTR, BYTE* out, DWORD outSize, DWORD code) {
  if (!out) return FALSE;
  std::memset(out, 0, outSize);
  BOOL ok = FALSE;
  BYTE* info = nullptr;
  DWORD size = 0;
  LPWSTR dir = nullptr;
  switch (code) {
    case 0:
    case 11:  // driver levels 1 and 2 begin with the same fields
      if ((info = QueryDriver(hPrinter, 2)) != nullptr) {
        ok = CopyText(out, outSize, reinterpret_cast<DRIVER_INFO_2W*>(info)->pName);
      }
      break;
    case 4:
      if ((info = QueryPrinter(hPrinter, 2, &size)) != nullptr) {
        ok = CopyText(out, outSize, reinterpret_cast<PRINTER_INFO_2W*>(info)->pPrintProcessor);
      }
      break;
    case 1:
    case 3:
    case 100:
      ok = CopyVersionDirectory(out, outSize, dir = QueryDriverDirectory());
      break;
    case 2:
      ok = CopyText(out, outSize, dir = QueryDriverDirectory());
      break;
    case 10:
      // The user's own default (level 9) reports no more than its 8-byte record when there is none.
      if ((info = QueryPrinter(hPrinter, 9, &size)) != nullptr && size > sizeof(PRINTER_INFO_9W))
        ok = CopyDevMode(out, outSize, info, size);
      if (!ok) {
        GlobalFreeMem(info);
        if ((info = QueryPrinter(hPrinter, 8, &size)) != nullptr) ok = CopyDevMode(out, outSize, info, size);
      }
      break;
    case 12:
      if ((info = QueryPrinter(hPrinter, 5, &size)) != nullptr) {
        ok = CopyText(out, outSize, reinterpret_cast<PRINTER_INFO_5W*>(info)->pPortName);
      }
      break;
    case 13:
      if ((info = QueryPrinter(hPrinter, 2, &size)) != nullptr) {
        ok = CopyDword(out, outSize, reinterpret_cast<PRINTER_INFO_2W*>(info)->Attributes);
      }
      break;
    case 14:
    case 20:
      if ((info = QueryPrinter(hPrinter, 4, &size)) != nullptr) {
        const PRINTER_INFO_4W* p4 = reinterpret_cast<PRINTER_INFO_4W*>(info);
        ok = code == 14 ? CopyText(out, outSize, p4->pPrinterName) : CopyDword(out, outSize, p4->Attributes);
      }
      break;
    case 30:
      if ((info = QueryPrinter(hPrinter, 5, &size)) != nullptr) {
        ok = CopyDword(out, outSize, reinterpret_cast<PRINTER_INFO_5W*>(info)->Attributes);
      }
      break;
    case 110:
    case 111:
      if ((info = QueryDriver(hPrinter, 3)) != nullptr) {
        const DRIVER_INFO_3W* d3 = reinterpret_cast<DRIVER_INFO_3W*>(info);
        ok = CopyText(out, outSize, code == 110 ? d3->pHelpFile : d3->pDataFile);
      }
      break;
    default:
      break;
  }
  GlobalFreeMem(info);
  GlobalFreeMem(dir);
  return ok;
}

BOOL GetPrinterDataValue(HANDLE hPrinter, LPCWSTR, LPCWSTR name, BYTE* buffer, DWORD size, DWORD* needed) {
  DWORD type = 0, got = 0;
  DWORD rc = GetPrinterDataW(hPrinter, const_cast<LPWSTR>(name), &type, buffer, size, &got);
  if (needed) *needed = got;
  return rc == ERROR_SUCCESS;
}

BOOL SetPrinterDataValue(HANDLE hPrinter, LPCWSTR, LPCWSTR name, DWORD type, const BYTE* data, DWORD size) {
  return SetPrinterDataW(hPrinter, const_cast<LPWSTR>(name), type, const_cast<BYTE*>(data), size) ==
         ERROR_SUCCESS;
}

BOOL SetLockedByte(BYTE* dst, const BYTE* src, DWORD kind, DWORD locks) {
  if (!dst || !src) return FALSE;
  if (kind != 1 && kind != 2) return FALSE;
  if (locks & kind) return FALSE;  // kind 1 is lock bit 0, kind 2 lock bit 1
  *dst = *src;
  return TRUE;
}

DWORD GetOptionLocks(HANDLE hPrinter) {
  FixSettingList list;
  if (!ReadFixSettingList(hPrinter, &list)) return 0;
  DWORD locks = 0;
  if (IsInFixSettingList(&list, "OutputMethod")) locks |= OPTION_LOCK_OUTPUT_METHOD;
  if (IsInFixSettingList(&list, "SelectColor")) locks |= OPTION_LOCK_SELECT_COLOR;
  return locks;
}

BOOL SetOptionIfUnlocked(BYTE* dst, const BYTE* src, DWORD kind, HANDLE hPrinter) {
  return SetLockedByte(dst, src, kind, GetOptionLocks(hPrinter));
}

LONG OpenJobUserKey(HANDLE hPrinter, DWORD jobId, BOOL create, LPCWSTR subKey, HKEY* key) {
  // The job's record is read as the spooler would hand it over; the key is always the acting user's.
  DWORD needed = 0;
  if (!GetJobW(hPrinter, jobId, 1, nullptr, 0, &needed) && GetLastError() == ERROR_INSUFFICIENT_BUFFER &&
      needed) {
    BYTE* job = static_cast<BYTE*>(GlobalAllocZero(needed, 0));
    if (job) GetJobW(hPrinter, jobId, 1, job, needed, &needed);
    GlobalFreeMem(job);
  }
  return OpenUserHive(nullptr, create, subKey, key);
}

int WideToCodePage(LPCWSTR text, int length, CHAR* out, int outBytes, int codePage) {
  if (!out || outBytes <= 0) return 0;
  std::memset(out, 0, (size_t)outBytes);
  if (!text) return 0;
  UINT cp = codePage == -1 ? CP_ACP : (UINT)codePage;
  // Converted whole first, then cut to the output, so a long text keeps its beginning.
  int needed = WideCharToMultiByte(cp, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return 0;
  CHAR* all = static_cast<CHAR*>(GlobalAllocZero((size_t)needed + 1, 0));
  if (!all) return 0;
  WideCharToMultiByte(cp, 0, text, length, all, needed, nullptr, nullptr);
  int n = lstrlenA(all);
  if (n > outBytes - 1) n = outBytes - 1;
  std::memcpy(out, all, (size_t)n);
  GlobalFreeMem(all);
  return n;
}

int CodePageToWide(LPCSTR text, int length, WCHAR* out, int outBytes, int codePage) {
  int chars = outBytes / (int)sizeof(WCHAR);
  if (!out || chars <= 0) return 0;
  std::memset(out, 0, (size_t)chars * sizeof(WCHAR));
  if (!text) return 0;
  UINT cp = codePage == -1 ? CP_ACP : (UINT)codePage;
  MultiByteToWideChar(cp, 0, text, length, out, chars - 1);
  out[chars - 1] = 0;
  return lstrlenW(out);
}
