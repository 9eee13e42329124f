// Overlay forms: writing a created form, finding and loading a form for printing, and placing it on
// the replayed pages.
#include "frame/forms.h"

#include <cstdio>
#include <cstring>

#include <zedq/spoolerfetch.h>

#include "frame/capability.h"
#include "frame/counters.h"
#include "frame/jobsettings.h"
#include "frame/placement.h"
#include "frame/printerinfo.h"
#include "frame/record.h"
#include "frame/replay.h"
#include "frame/separator.h"
#include "modeldata/versions.h"
#include "pclxl/pxlpath.h"
#include "pclxl/pxlsession.h"
#include "settings/oemdev.h"
#include "settings/userkey.h"
#include "settings/userstore.h"

namespace {
const DWORD kFormTag = POOL_TAG('D', 'f', 'r', 'm');
const DWORD kChunk = 65536;

const OEMDEV* JobOem(RenderPdev* pdev) {
  return reinterpret_cast<const OEMDEV*>(GetOemDev(pdev->pDevMode));
}
OEMDEV* JobOemW(RenderPdev* pdev) {
  return reinterpret_cast<OEMDEV*>(GetOemDev(pdev->pDevMode));
}

LONG OverlayKind() {
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  return cap ? cap->Overlay_DlgType : 0;
}

BOOL HeldHandle(HANDLE h) {
  return h && h != INVALID_HANDLE_VALUE;
}

void CloseFormHandle(JobBlock* job) {
  if (HeldHandle(job->formFileHandle)) CloseHandle(job->formFileHandle);
  job->formFileHandle = INVALID_HANDLE_VALUE;  // never closed twice
}

WORD HeaderSizeOf(const BYTE* header) {
  return (WORD)(header[6] | (header[7] << 8));
}

// Reads the form header at the start of an open file and puts the file position back.
BOOL ReadHeaderThroughHandle(HANDLE file, BYTE* header, LONGLONG* position) {
  LARGE_INTEGER zero{}, at{};
  if (!SetFilePointerEx(file, zero, &at, FILE_CURRENT)) return FALSE;
  *position = at.QuadPart;
  BOOL ok = FALSE;
  DWORD got = 0;
  if (SetFilePointerEx(file, zero, nullptr, FILE_BEGIN) && ReadFile(file, header, 8, &got, nullptr) &&
      got == 8 && IsFormHeader(header)) {
    DWORD rest = HeaderSizeOf(header) - 8u;
    ok = ReadFile(file, header + 8, rest, &got, nullptr) && got == rest;
  }
  SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
  return ok;
}

// The printer name as the per-user registry paths use it: leading backslashes dropped and a
// client-side rendering connection resolved to its server and printer (the stripped name when
// that fails).
void PrinterKeyName(LPCWSTR printerName, WCHAR* out, DWORD capacity) {
  while (*printerName == u'\\') ++printerName;
  if (ResolvePrinterKeyName(printerName, nullptr, out, capacity) != ERROR_SUCCESS)
    lstrcpynW(out, printerName, (int)capacity);
}

// The path of the form being created: the form list's last-accessed entry, which the
// printer-interface module points at the file whose handle it hands over.
BOOL FindCreatedFormPath(RenderPdev* pdev, WCHAR* path, DWORD capacity) {
  WCHAR key[600];
  if (!BuildFormListKeyPath(pdev->printerName, key, 600)) return FALSE;
  HKEY hk = nullptr;
  if (OpenJobUserKey(pdev->hPrinter, pdev->jobId, FALSE, key, &hk) != ERROR_SUCCESS || !hk) return FALSE;
  DWORD number = 0, size = 4, type = 0;
  BOOL ok = RegQueryValueExW(hk, u"FormLastAccessed", nullptr, &type, reinterpret_cast<BYTE*>(&number),
                             &size) == ERROR_SUCCESS &&
            size == 4 && number > 0;
  RegCloseKey(hk);
  if (!ok) return FALSE;
  WCHAR vendor[128];
  GetCompanyName(vendor, 128);
  return FindFormFile(pdev->hPrinter, pdev->jobId, vendor, pdev->printerName, (LONG)number, path, capacity);
}

// The folder part of a path, with its last backslash.
void FolderOf(LPCWSTR path, WCHAR* out, DWORD capacity) {
  lstrcpynW(out, path, (int)capacity);
  WCHAR* cut = out;
  for (WCHAR* p = out; *p; ++p) {
    if (*p == u'\\') cut = p + 1;
  }
  *cut = 0;
}

// Copies a recorded segment to a file in 64 KB chunks; FALSE on any read or write failure.
BOOL CopySegmentToFile(const PageSegment* seg, HANDLE file) {
  BYTE* buffer = static_cast<BYTE*>(GlobalAllocZero(kChunk, kFormTag));
  if (!buffer) return FALSE;
  BOOL ok = TRUE;
  DWORD at = seg->offset, remaining = seg->length;
  while (ok && remaining) {
    DWORD want = remaining < kChunk ? remaining : kChunk, got = 0;
    if (!ReadPageStore(seg->store, at, buffer, want, &got) || got != want) {
      ok = FALSE;
      break;
    }
    DWORD done = 0;
    while (done < got) {
      DWORD wrote = 0;
      if (!WriteFile(file, buffer + done, got - done, &wrote, nullptr) || wrote == 0) {
        ok = FALSE;
        break;
      }
      done += wrote;
    }
    at += got;
    remaining -= got;
  }
  GlobalFreeMem(buffer);
  return ok;
}

// Leaves no form behind in an open form file that could not be completed: its contents are cut.
void CutFormThroughHandle(HANDLE file) {
  LARGE_INTEGER zero{};
  if (SetFilePointerEx(file, zero, nullptr, FILE_BEGIN)) SetEndOfFile(file);
}
}  // namespace

BOOL IsPrintingWithForm(RenderPdev* pdev) {
  const OEMDEV* oem = JobOem(pdev);
  LONG kind = OverlayKind();
  BOOL printing = (kind == 1 && oem->bOverlay) || (kind == 2 && oem->nOverlay_Switch_op == 2);
  return printing && oem->nFormListPos != -1 && !IsCreatingForm(pdev);
}

BOOL IsCreatingForm(RenderPdev* pdev) {
  const OEMDEV* oem = JobOem(pdev);
  LONG kind = OverlayKind();
  return (kind == 1 && oem->bCreateForm) ||
         (kind == 2 && (oem->nOverlay_Switch_op == 1 || oem->nOverlay_Switch_op == 4));
}

ULONG AcceptFormFileHandle(RenderPdev* pdev, HANDLE file) {
  JobBlock* job = &pdev->job;
  if (!HeldHandle(file) || HeldHandle(job->formFileHandle)) return 0;
  BYTE header[FORM_HEADER_V2_SIZE];
  LONGLONG position = 0;
  if (!ReadHeaderThroughHandle(file, header, &position) || position != HeaderSizeOf(header)) return 0;
  job->formFileHandle = file;
  return 1;
}

void DiscardFormFile(RenderPdev* pdev) {
  JobBlock* job = &pdev->job;
  if (!HeldHandle(job->formFileHandle)) return;
  WCHAR path[FORM_PATH_CHARS];
  BYTE viaHandle[FORM_HEADER_V2_SIZE], viaPath[FORM_HEADER_V2_SIZE];
  LONGLONG position = 0;
  BOOL named = FindCreatedFormPath(pdev, path, FORM_PATH_CHARS) &&
               ReadHeaderThroughHandle(job->formFileHandle, viaHandle, &position);
  CutFormThroughHandle(job->formFileHandle);
  CloseFormHandle(job);
  // The file now holds no form; it goes, so that the form list does not name a broken one.
  if (named && !ReadFormHeader(path, viaPath)) DeleteFileW(path);
}

BOOL WriteOverlayForm(RenderPdev* pdev, const PageSegment* segments, DWORD count) {
  JobBlock* job = &pdev->job;
  if (!HeldHandle(job->formFileHandle)) return 0;
  if (job->discardOutput || !segments || count == 0) {
    DiscardFormFile(pdev);
    return 0;
  }
  return WriteFormData(pdev, &segments[0]);
}

BOOL WriteFormData(RenderPdev* pdev, const PageSegment* seg) {
  JobBlock* job = &pdev->job;
  if (!HeldHandle(job->formFileHandle)) return 0;
  if (!seg || seg->length == 0 || !seg->store) {
    DiscardFormFile(pdev);
    return 0;
  }
  BYTE header[FORM_HEADER_V2_SIZE];
  LONGLONG position = 0;
  WCHAR path[FORM_PATH_CHARS], folder[FORM_PATH_CHARS], temp[FORM_PATH_CHARS + 16];
  BYTE onDisk[FORM_HEADER_V2_SIZE];
  BOOL named = ReadHeaderThroughHandle(job->formFileHandle, header, &position) &&
               FindCreatedFormPath(pdev, path, FORM_PATH_CHARS);
  if (named) {
    // The listed file must be the one behind the handle: the same header.
    HANDLE check = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD got = 0, size = HeaderSizeOf(header);
    named = check != INVALID_HANDLE_VALUE && ReadFile(check, onDisk, size, &got, nullptr) && got == size &&
            std::memcmp(onDisk, header, size) == 0;
    if (check != INVALID_HANDLE_VALUE) CloseHandle(check);
  }
  if (!named) {
    // Without the file's name the data go into the handed-over file; a failure cuts it to nothing.
    BOOL ok = CopySegmentToFile(seg, job->formFileHandle);
    if (!ok) CutFormThroughHandle(job->formFileHandle);
    CloseFormHandle(job);
    return ok;
  }
  FolderOf(path, folder, FORM_PATH_CHARS);
  BOOL ok = GetTempFileNameW(folder, u"qfm", 0, temp) != 0;
  if (ok) {
    HANDLE out = CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ok = out != INVALID_HANDLE_VALUE;
    if (ok) {
      DWORD wrote = 0, size = HeaderSizeOf(header);
      ok = WriteFile(out, header, size, &wrote, nullptr) && wrote == size && CopySegmentToFile(seg, out);
      CloseHandle(out);
    }
  }
  CloseFormHandle(job);
  if (ok) ok = MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING);
  if (!ok) {
    if (temp[0]) DeleteFileW(temp);
    DeleteFileW(path);  // only the header was ever in it
  }
  return ok;
}

BOOL GetPrinterDriverName(LPCWSTR printerName, WCHAR* out, DWORD capacity) {
  if (!out || capacity == 0) return FALSE;
  out[0] = 0;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, nullptr) || !printer) return FALSE;
  BOOL ok = FALSE;
  const std::vector<BYTE> block = zedq::FetchPrinterDriver(printer, 1);
  const DRIVER_INFO_1W* info = zedq::BlockRecord<DRIVER_INFO_1W>(block);
  if (info && info->pName) {
    lstrcpynW(out, info->pName, (int)capacity);
    ok = TRUE;
  }
  ClosePrinter(printer);
  return ok;
}

BOOL BuildFormListKeyPath(LPCWSTR printerName, WCHAR* out, DWORD capacity) {
  if (!printerName || !out) return FALSE;
  WCHAR keyName[270];
  PrinterKeyName(printerName, keyName, 270);
  // A printer on another machine is opened by its full name.
  WCHAR openName[270];
  BOOL remote = FALSE;
  for (const WCHAR* p = keyName; *p; ++p) remote |= *p == u'\\';
  if (lstrlenW(keyName) + 3 > 270) return FALSE;
  lstrcpyW(openName, remote ? u"\\\\" : u"");
  lstrcatW(openName, keyName);
  WCHAR driver[260], vendor[128];
  if (!GetPrinterDriverName(openName, driver, 260)) return FALSE;
  GetCompanyName(vendor, 128);
  return BuildPrinterUserKeyPath(vendor, keyName, driver, out, capacity);
}

BOOL FindFormFile(HANDLE hPrinter, DWORD jobId, LPCWSTR, LPCWSTR printerName, LONG number, WCHAR* path,
                  DWORD capacity) {
  if (!path || capacity == 0 || number <= 0) return FALSE;
  path[0] = 0;
  WCHAR key[600];
  if (!BuildFormListKeyPath(printerName, key, 600)) return FALSE;
  HKEY hk = nullptr;
  if (OpenJobUserKey(hPrinter, jobId, FALSE, key, &hk) != ERROR_SUCCESS || !hk) return FALSE;
  WCHAR name[32];
  wsprintfW(name, u"Form%d", number);
  DWORD type = 0, size = capacity * sizeof(WCHAR);
  LONG rc = RegQueryValueExW(hk, name, nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
  RegCloseKey(hk);
  path[capacity - 1] = 0;
  return rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) && path[0];
}

BOOL IsFormHeader(const BYTE* header) {
  if (!header || std::memcmp(header, FORM_HEADER_MAGIC, 4) != 0) return FALSE;
  WORD version = (WORD)(header[4] | (header[5] << 8));
  WORD size = HeaderSizeOf(header);
  return (version == 1 && size == FORM_HEADER_V1_SIZE) || (version == 2 && size == FORM_HEADER_V2_SIZE);
}

BOOL ReadFormHeader(LPCWSTR path, BYTE* header) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  BYTE head[8];
  DWORD got = 0;
  BOOL ok = ReadFile(file, head, 8, &got, nullptr) && got == 8 && IsFormHeader(head);
  if (ok) {
    std::memcpy(header, head, 8);
    DWORD rest = HeaderSizeOf(head) - 8u;
    ok = ReadFile(file, header + 8, rest, &got, nullptr) && got == rest;
  }
  CloseHandle(file);
  return ok;
}

BOOL LoadFormData(LPCWSTR path, DWORD headerSize, PageStore* store) {
  if (!store) return FALSE;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  BYTE* buffer = static_cast<BYTE*>(GlobalAllocZero(kChunk, kFormTag));
  BOOL ok = buffer && SetFilePointer(file, (LONG)headerSize, nullptr, FILE_BEGIN) == headerSize;
  DWORD total = 0;
  while (ok) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, kChunk, &got, nullptr)) {
      ok = FALSE;
      break;
    }
    if (got && !WritePageStore(store, total, buffer, got)) {
      ok = FALSE;
      break;
    }
    total += got;
    if (got < kChunk) break;
  }
  if (total == 0) ok = FALSE;  // a header without data is no form
  GlobalFreeMem(buffer);
  CloseHandle(file);
  return ok;
}

BOOL LoadOverlayForm(RenderPdev* pdev, PageStore* store, LONG listPosition) {
  WCHAR path[FORM_PATH_CHARS], vendor[128];
  BYTE header[FORM_HEADER_V2_SIZE];
  GetCompanyName(vendor, 128);
  if (!store || listPosition < 0) return FALSE;
  if (!FindFormFile(pdev->hPrinter, pdev->jobId, vendor, pdev->printerName, listPosition + 1, path,
                    FORM_PATH_CHARS))
    return FALSE;
  if (!ReadFormHeader(path, header)) return FALSE;
  ResetPageStore(store, TRUE);
  return LoadFormData(path, HeaderSizeOf(header), store);
}

namespace {
// Loads one form and writes it as the stream "O<position>".
BOOL DefineOverlayStream(RenderPdev* pdev, PageStore* store, LONG position, BYTE* buffer) {
  if (!LoadOverlayForm(pdev, store, position)) return FALSE;
  PageSegment seg;
  InitWholePageSegment(&seg, 0, store, nullptr);
  CHAR name[16];
  std::snprintf(name, sizeof name, "O%d", (int)position);
  return WriteStreamDefinition(pdev, &seg, name, buffer, kChunk);
}
}  // namespace

void DefineOverlayStreams(RenderPdev* pdev) {
  JobBlock* job = &pdev->job;
  job->overlayStreamDefined = 0;
  if (!IsPrintingWithForm(pdev)) return;
  OEMDEV* oem = JobOemW(pdev);
  BYTE* buffer = static_cast<BYTE*>(GlobalAllocZero(kChunk, kFormTag));
  if (!buffer) return;
  // The recording store is free at the replay; a job without one loads into a store of its own.
  PageStore* own = job->recordStore ? nullptr : CreatePageStore(GetPdevJobId(pdev), PAGESTORE_MEMORY);
  PageStore* store = job->recordStore ? job->recordStore : own;
  if (DefineOverlayStream(pdev, store, oem->nFormListPos, buffer)) job->overlayStreamDefined = 1;
  if (oem->bEnable2p && oem->nFormListPos2p != oem->nFormListPos) {
    if (!DefineOverlayStream(pdev, store, oem->nFormListPos2p, buffer)) oem->bEnable2p = 0;
  }
  if (store) ResetPageStore(store, TRUE);
  FreePageStore(own);
  GlobalFreeMem(buffer);
}

void ExecOverlayStream(RenderPdev* pdev, LONG listPosition) {
  JobBlock* job = &pdev->job;
  if (!job->overlayStreamDefined) return;
  const OEMDEV* oem = JobOem(pdev);
  WritePushGS(pdev);
  WriteSetPageDefaultCTM(pdev);
  if (oem->nFormLaying == 1) WriteSetClipToPage(pdev);
  SetupPageOrigin(pdev, job->sheetPageCounter ? (LONG)job->sheetPageCounter - 1 : 0);
  WriteSetPageOrigin(pdev);
  if (oem->nBindingMode == 1) {
    LONG scale = GetBindingFitScale(pdev);
    WriteSetPageScale(pdev, scale, scale);
  }
  CHAR name[16];
  std::snprintf(name, sizeof name, "O%d", (int)listPosition);
  WriteExecStream(pdev, name);
  WritePopGS(pdev);
}

void ApplyOverlay(RenderPdev* pdev) {
  if (!IsPrintingWithForm(pdev)) return;
  const OEMDEV* oem = JobOem(pdev);
  const BOOL simplex = oem->nDuplex == 1;
  LONG c = simplex ? (LONG)(GetSideCount(pdev) / 2) + 1 : (LONG)GetSideCount(pdev) + 1;
  if (IsSeparatorSheetOn(pdev) &&
      (oem->CoverPrinter.nSeparatorMode == 1 || oem->CoverPrinter.nSeparatorMode == 2))
    c -= simplex ? 1 : 2;
  if (IsDriverFrontCover(pdev) && oem->nFrontCoverMode == 1) c -= simplex ? 1 : 2;
  if (c <= 0) return;
  if (IsDriverOhpInterleave(pdev) && oem->nOHPMode) c = (c - 1) / 2 + 1;
  LONG position = -1;
  switch (oem->nOverlay) {
    case 2:
      position = (oem->bEnable2p && c != 1) ? oem->nFormListPos2p : oem->nFormListPos;
      break;
    case 3:
      if (c == 1) position = oem->nFormListPos;
      break;
    case 4:
      if (c % 2 == 0) position = oem->nFormListPos;
      break;
    case 5:
      if (c % 2 == 1) position = oem->nFormListPos;
      break;
    default:
      break;
  }
  if (position >= 0) ExecOverlayStream(pdev, position);
}

void ApplyOverlayAt(RenderPdev* pdev, LONG moment) {
  if (JobOem(pdev)->nFormLaying == moment) ApplyOverlay(pdev);
}

namespace {
void ApplyOverlayHook(RenderPdev* pdev, int moment) {
  ApplyOverlayAt(pdev, moment);
}
BOOL WriteOverlayFormHook(RenderPdev* pdev) {
  return WriteOverlayForm(pdev, pdev->job.pageSegments, pdev->job.pageSegmentCount);
}
BOOL SeparatorHook(RenderPdev* pdev, BOOL closing, BOOL lastCopy) {
  WORD copies = GetLastEndPageCopies(pdev);
  return PrintSeparatorPage(pdev, copies ? copies : 1, closing, lastCopy);
}
}  // namespace

void RegisterFormAndSeparatorHooks() {
  ReplayHooks* hooks = GetReplayHooks();
  hooks->defineOverlayStreams = DefineOverlayStreams;
  hooks->applyOverlayAt = ApplyOverlayHook;
  hooks->writeOverlayForm = WriteOverlayFormHook;
  hooks->printSeparatorPage = SeparatorHook;
}
