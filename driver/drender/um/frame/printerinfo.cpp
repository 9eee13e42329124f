// Printer information by code. The printer's default device mode is read from the spooler every
// time it is asked for (the user's own default first): a copy kept across calls would go stale
// after the default changed.
#include "frame/printerinfo.h"

#include <cstring>
#include <vector>

#include <zedq/spoolerfetch.h>
#include <zedq/textfit.h>

#include "frame/rndpdev.h"
#include "frame/userhive.h"
#include "settings/devoptions.h"

namespace {
// The local driver directory of the current environment, ended by a zero whatever the spooler
// wrote; empty on any failure.
std::vector<BYTE> QueryDriverDirectory() {
  std::vector<BYTE> dir = zedq::FetchPrinterDriverDirectory();
  if (dir.size() < sizeof(WCHAR)) return {};
  dir.resize(dir.size() + sizeof(WCHAR), 0);
  return dir;
}

LPCWSTR TextOf(const std::vector<BYTE>& block) {
  return block.empty() ? nullptr : reinterpret_cast<LPCWSTR>(block.data());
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
  std::vector<BYTE> info;
  switch (code) {
    case 0:
    case 11:  // driver levels 1 and 2 begin with the same fields
      if (!(info = zedq::FetchPrinterDriver(hPrinter, 2, sizeof(DRIVER_INFO_2W))).empty()) {
        ok = CopyText(out, outSize, reinterpret_cast<DRIVER_INFO_2W*>(info.data())->pName);
      }
      break;
    case 4:
      if (!(info = zedq::FetchPrinter(hPrinter, 2, sizeof(PRINTER_INFO_2W))).empty()) {
        ok = CopyText(out, outSize, reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPrintProcessor);
      }
      break;
    case 1:
    case 3:
    case 100:
      ok = CopyVersionDirectory(out, outSize, TextOf(QueryDriverDirectory()));
      break;
    case 2:
      ok = CopyText(out, outSize, TextOf(QueryDriverDirectory()));
      break;
    case 10:
      // The user's own default (level 9) reports no more than its 8-byte record when there is none.
      if (!(info = zedq::FetchPrinter(hPrinter, 9)).empty() && info.size() > sizeof(PRINTER_INFO_9W))
        ok = CopyDevMode(out, outSize, info.data(), DWORD(info.size()));
      if (!ok) {
        if (!(info = zedq::FetchPrinter(hPrinter, 8)).empty())
          ok = CopyDevMode(out, outSize, info.data(), DWORD(info.size()));
      }
      break;
    case 12:
      if (!(info = zedq::FetchPrinter(hPrinter, 5, sizeof(PRINTER_INFO_5W))).empty()) {
        ok = CopyText(out, outSize, reinterpret_cast<PRINTER_INFO_5W*>(info.data())->pPortName);
      }
      break;
    case 13:
      if (!(info = zedq::FetchPrinter(hPrinter, 2, sizeof(PRINTER_INFO_2W))).empty()) {
        ok = CopyDword(out, outSize, reinterpret_cast<PRINTER_INFO_2W*>(info.data())->Attributes);
      }
      break;
    case 14:
    case 20:
      if (!(info = zedq::FetchPrinter(hPrinter, 4, sizeof(PRINTER_INFO_4W))).empty()) {
        const PRINTER_INFO_4W* p4 = reinterpret_cast<PRINTER_INFO_4W*>(info.data());
        ok = code == 14 ? CopyText(out, outSize, p4->pPrinterName) : CopyDword(out, outSize, p4->Attributes);
      }
      break;
    case 30:
      if (!(info = zedq::FetchPrinter(hPrinter, 5, sizeof(PRINTER_INFO_5W))).empty()) {
        ok = CopyDword(out, outSize, reinterpret_cast<PRINTER_INFO_5W*>(info.data())->Attributes);
      }
      break;
    case 110:
    case 111:
      if (!(info = zedq::FetchPrinterDriver(hPrinter, 3, sizeof(DRIVER_INFO_3W))).empty()) {
        const DRIVER_INFO_3W* d3 = reinterpret_cast<DRIVER_INFO_3W*>(info.data());
        ok = CopyText(out, outSize, code == 110 ? d3->pHelpFile : d3->pDataFile);
      }
      break;
    default:
      break;
  }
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
  zedq::FetchJob(hPrinter, jobId, 1);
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
  // Cut where a whole character ends.
  int n = zedq::FitBytes(all, lstrlenA(all), outBytes - 1, cp);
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
