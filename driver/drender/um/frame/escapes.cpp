// The escape protocol of the rendering core.
#include "frame/escapes.h"

#include <cstring>

#include "devicelink/userauthstore.h"
#include "frame/blankcheck.h"
#include "frame/capability.h"
#include "frame/forms.h"
#include "frame/jobsettings.h"
#include "frame/placement.h"
#include "frame/printerinfo.h"
#include "frame/record.h"
#include "frame/tabsheet.h"
#include "pclxl/pxlpath.h"
#include "pclxl/pxlsession.h"
#include "pclxl/pxlstate.h"
#include "settings/devoptions.h"
#include "settings/oemdev.h"
#include "settings/oemdevcore.h"

namespace {
const DWORD kEscTag = POOL_TAG('D', 'e', 's', 'c');

// Where the job's settings live in the device context.
BYTE* JobOem(RenderPdev* pdev) {
  return GetOemDev(pdev->pDevMode);
}
OEMDEV* JobOemDev(RenderPdev* pdev) {
  return reinterpret_cast<OEMDEV*>(GetOemDev(pdev->pDevMode));
}
DEVOPTION* JobDevOption(RenderPdev* pdev) {
  return reinterpret_cast<DEVOPTION*>(pdev->pDevMode + 7904 + 132);
}
// The escapes that change single settings keep the record's checksum right, so that the copy the
// printer-interface module reads (and may send back) stays a valid record.
void RestampJobOem(RenderPdev* pdev) {
  SetOemDevChecksum(JobOemDev(pdev));
}

DWORD InDword(const void* in) {
  DWORD v;
  std::memcpy(&v, in, 4);
  return v;
}
void OutDword(void* out, DWORD v) {
  std::memcpy(out, &v, 4);
}
WORD ReadU16(const BYTE* p) {
  return (WORD)(p[0] | (p[1] << 8));
}
SHORT ReadS16(const BYTE* p) {
  return (SHORT)ReadU16(p);
}

// Length of a byte text within `limit` bytes; `limit` when it has no terminator there.
DWORD BoundedLenA(const BYTE* text, DWORD limit) {
  DWORD n = 0;
  while (n < limit && text[n]) ++n;
  return n;
}
// The same for a UTF-16 text stored at any byte position.
DWORD BoundedLenW(const BYTE* text, DWORD limitChars) {
  DWORD n = 0;
  while (n < limitChars && ReadU16(text + 2 * n)) ++n;
  return n;
}
BOOL TerminatedA(const BYTE* text, DWORD limit) {
  return BoundedLenA(text, limit) < limit;
}
BOOL TerminatedW(const BYTE* text, DWORD limitChars) {
  return BoundedLenW(text, limitChars) < limitChars;
}
BOOL LengthWithin(const BYTE* at, LONG max) {
  SHORT v = ReadS16(at);
  return v >= 0 && v <= max;
}

// Copies at most `chars` UTF-16 characters (stopping at a zero) and terminates the copy.
void CopyTextW(BYTE* dst, const BYTE* src, DWORD chars) {
  DWORD n = BoundedLenW(src, chars);
  std::memcpy(dst, src, 2 * n);
  std::memset(dst + 2 * n, 0, 2 * (chars - n) + 2);
}

// Copies `size` - 1 bytes of a byte text, stopping at a NUL and padding with NULs, then
// terminates it.
void CopyTextFixed(CHAR* dst, const void* src, DWORD size) {
  const BYTE* s = static_cast<const BYTE*>(src);
  DWORD n = BoundedLenA(s, size);
  std::memset(dst, 0, size);
  std::memcpy(dst, s, n < size ? n : size);
  dst[size - 1] = 0;
}

// Sets the selected value of a device option by its index in the option's value list.
BOOL SetDevOptionIndex(LONG index, DEVOPTION* devOption, const DevOptionEntry* table, LPCSTR option) {
  if (!devOption || !table || !option) return FALSE;
  for (LONG i = 0; table[i].head.szKeyword[0] && i < DEVOPTION_MAX_OPTIONS; ++i) {
    if (std::strcmp(table[i].head.szKeyword, option) != 0) continue;
    LONG count = 0;
    while (table[i].pValues && table[i].pValues[count].szKeyword[0]) ++count;
    if (index < 0 || index >= count) return FALSE;  // an index the option does not have
    devOption->anOptionValue[i] = index;
    return TRUE;
  }
  return FALSE;
}

// Selects a device option's value by its keyword.
BOOL SelectDevOptionValue(DEVOPTION* devOption, const DevOptionEntry* table, LPCSTR option, LPCSTR value) {
  if (!devOption || !table) return FALSE;
  for (LONG i = 0; table[i].head.szKeyword[0] && i < DEVOPTION_MAX_OPTIONS; ++i) {
    if (std::strcmp(table[i].head.szKeyword, option) != 0) continue;
    for (LONG k = 0; table[i].pValues && table[i].pValues[k].szKeyword[0]; ++k) {
      if (std::strcmp(table[i].pValues[k].szKeyword, value) == 0) {
        devOption->anOptionValue[i] = k;
        return TRUE;
      }
    }
    return FALSE;
  }
  return FALSE;
}

// Escape 0x30014: the job's authentication device options off, for EMF-spooled jobs only.
void SwitchAuthenticationOff(RenderPdev* pdev) {
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  DEVOPTION* dev = JobDevOption(pdev);
  if (!cap || !cap->EMFSpool || !dev->nEMFSpool) return;
  const DevOptionEntry* table = GetRenderDevOptionTable();
  if (cap->UserAuthentication)
    SelectDevOptionValue(dev, table, "DevUserAuthentication", "DevUserAuthentic_Dis");
  if (cap->AccountTrackSetting) SelectDevOptionValue(dev, table, "DevAccountTrack", "DevAccountTrack_Dis");
  if (cap->VerifyAuthentic) dev->nVerifyAuthentic = 0;
  dev->nPopupAuthenticDlg = 0;
  if (cap->Reserved6) std::memset(dev->abyReserved970, 0, sizeof dev->abyReserved970);
}

// Escape 0x20015: the per-user "UserAuth" record into the job's settings, field by field.
void CopyUserAuthRecord(BYTE* oemBytes, const BYTE* in) {
  OEMDEV* oem = reinterpret_cast<OEMDEV*>(oemBytes);
  JOBUSERAUTH a;
  std::memcpy(&a, in, sizeof a);
  auto text = [](WCHAR* to, const WCHAR* from, DWORD chars) {
    CopyTextW(reinterpret_cast<BYTE*>(to), reinterpret_cast<const BYTE*>(from), chars);
  };
  oem->nUserType = a.nUserType;
  text(oem->szUserName, a.szUserName, 80);
  std::memcpy(oem->abyUserPass, a.abyUserPass, sizeof oem->abyUserPass);
  oem->nUserPassLen = a.nUserPassLen;
  text(oem->szDepartmentName, a.szDepartmentName, 12);
  std::memcpy(oem->abyDepartmentPass, a.abyDepartmentPass, sizeof oem->abyDepartmentPass);
  oem->nDepartmentPassLen = a.nDepartmentPassLen;
  oem->nServerSetting = a.nServerSetting;
  text(oem->szTreeDomainName, a.szTreeDomainName, 80);
  text(oem->szExpenseCode, a.szExpenseCode, 8);
  std::memcpy(oem->abyExpenseCodePass, a.abyExpenseCodePass, sizeof oem->abyExpenseCodePass);
  oem->nExpenseCodePassLen = a.nExpenseCodePassLen;
}

// Escape 0x2000A: keeps a copy of the page list with its entries; the copy's entry pointer is
// pointed at its own first entry.
ULONG KeepPageList(RenderPdev* pdev, ULONG cjIn, const BYTE* in) {
  if (!in || cjIn < INTERSHEETLIST_SIZE) return 0;
  DWORD count = InDword(in + 34);
  if (count > INTERSHEETLIST_MAX_PAGES) return 0;
  ULONGLONG needed = (ULONGLONG)INTERSHEETLIST_SIZE + (ULONGLONG)INTERSHEETPAGE_SIZE * count;
  if (needed > cjIn) return 0;
  // Every entry's page-list text must end inside its field.
  for (DWORD i = 0; i < count; ++i) {
    if (!TerminatedW(in + INTERSHEETLIST_SIZE + (size_t)INTERSHEETPAGE_SIZE * i, 33)) return 0;
  }
  BYTE* copy = static_cast<BYTE*>(GlobalAllocZero((size_t)needed, kEscTag));
  if (!copy) return 0;
  std::memcpy(copy, in, (size_t)needed);
  BYTE* entries = copy + INTERSHEETLIST_SIZE;
  std::memcpy(copy + 38, &entries, sizeof entries);
  GlobalFreeMem(pdev->job.pageListTable);
  pdev->job.pageListTable = copy;
  return 1;
}

// Escape 0x30018: hands out the job's watermark (when asked) and takes the given one.
ULONG SwapWatermark(RenderPdev* pdev, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out) {
  if (!in || cjIn < 2 + WATERMARK_RECORD_SIZE) return 0;
  if (out && cjOut < 2 + WATERMARK_RECORD_SIZE) return 0;
  if (!IsAcceptableWatermarkRecord(in + 2)) return 0;
  OEMDEV* oem = JobOemDev(pdev);
  if (out) {
    std::memcpy(out, &oem->wWmkListPos, 2);
    std::memcpy(out + 2, &oem->WmkInfo, WATERMARK_RECORD_SIZE);
  }
  std::memcpy(&oem->wWmkListPos, in, 2);
  std::memcpy(&oem->WmkInfo, in + 2, WATERMARK_RECORD_SIZE);
  RestampJobOem(pdev);
  return 1;
}

// Escape 0x60001: one recorded page's segment, without the renderer's store pointer.
ULONG ReadRecordedPage(RenderPdev* pdev, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out) {
  if (!in || cjIn < 2 || !out || cjOut < sizeof(PageSegment)) return 0;
  SHORT index = ReadS16(in);
  if (index < 0 || (DWORD)index >= pdev->job.pageSegmentCount || !pdev->job.pageSegments) return 0;
  PageSegment seg = pdev->job.pageSegments[index];
  seg.store = nullptr;
  std::memcpy(out, &seg, sizeof seg);
  return 1;
}

BOOL NameArgument(ULONG cjIn, const void* in, CHAR* name) {
  if (!in || cjIn < 1) return FALSE;
  const BYTE* text = static_cast<const BYTE*>(in);
  DWORD limit = cjIn < STREAM_NAME_MAX + 1 ? cjIn : STREAM_NAME_MAX + 1;
  DWORD n = BoundedLenA(text, limit);
  if (n == limit || n == 0) return FALSE;  // unterminated, too long or empty
  std::memcpy(name, text, n);
  name[n] = 0;
  return TRUE;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Record checks

BOOL IsAcceptableDevOption(const BYTE* p) {
  const DEVOPTION* d = reinterpret_cast<const DEVOPTION*>(p);
  if (d->nOptionCount < 0 || d->nOptionCount > DEVOPTION_MAX_OPTIONS) return FALSE;
  if (d->nEncryptionPassLen < 0 || d->nEncryptionPassLen > (SHORT)sizeof d->abyEncryptionPass) return FALSE;
  if (!TerminatedW(p + offsetof(DEVOPTION, szIPAddress), 64)) return FALSE;
  if (!TerminatedW(p + offsetof(DEVOPTION, szOverlaySharedPath), 261)) return FALSE;
  for (LONG i = 0; i < d->nOptionCount; ++i) {
    if (d->anOptionValue[i] < 0) return FALSE;
  }
  return TRUE;
}

BOOL IsAcceptableInterimRecord(const BYTE* p) {
  SHORT count = ReadS16(p + 36);
  if (count < 0 || count > 10) return FALSE;
  if (!TerminatedA(p + 4440, 32)) return FALSE;
  for (SHORT i = 0; i < count; ++i) {
    const BYTE* c = p + 40 + 440 * i;
    if (!TerminatedA(c, 32)) return FALSE;
    switch (c[32]) {
      case 1:
      case 5:
      case 9:
      case 10:
        if (!LengthWithin(c + 438, 401)) return FALSE;
        break;
      case 2:
      case 3:
        if (!LengthWithin(c + 54, 17)) return FALSE;
        break;
      case 6:
        if (!LengthWithin(c + 70, 33)) return FALSE;
        break;
      case 4:
        for (int part = 0; part < 7; ++part) {
          if (!LengthWithin(c + 54 + 20 * part, 17)) return FALSE;
        }
        break;
      default:
        break;
    }
  }
  return TRUE;
}

BOOL IsAcceptableUserAuthInfo(const BYTE* p) {
  const USERAUTHINFO* u = reinterpret_cast<const USERAUTHINFO*>(p);
  return TerminatedW(p + offsetof(USERAUTHINFO, szUserName), 81) &&
         TerminatedW(p + offsetof(USERAUTHINFO, szDepartmentName), 13) &&
         u->nUserPassLen <= sizeof u->byUserPass && u->nDepartmentPassLen <= sizeof u->byDepartmentPass &&
         u->nSecurePrintPassLen <= sizeof u->bySecurePrintPass &&
         u->nCopyProtectPassLen <= sizeof u->byCopyProtectPass;
}

BOOL IsAcceptableUserAuthRecord(const BYTE* p) {
  // The texts are cut and terminated when copied; the stored lengths must fit their fields.
  return LengthWithin(p + offsetof(JOBUSERAUTH, nUserPassLen), sizeof(JOBUSERAUTH::abyUserPass)) &&
         LengthWithin(p + offsetof(JOBUSERAUTH, nDepartmentPassLen), PASSWORD_FIELD_SIZE) &&
         LengthWithin(p + offsetof(JOBUSERAUTH, nExpenseCodePassLen), PASSWORD_FIELD_SIZE);
}

BOOL IsAcceptableWatermarkRecord(const BYTE* p) {
  return TerminatedA(p, 32) && TerminatedW(p + 32, 32) && TerminatedW(p + 96, 129) &&
         TerminatedW(p + 354, 32);
}

// ---------------------------------------------------------------------------------------------
// The device-context image

void BuildPdevImage(RenderPdev* pdev, BYTE* out) {
  RenderPdev* img = static_cast<RenderPdev*>(GlobalAllocZero(sizeof(RenderPdev), kEscTag));
  if (!img) {
    std::memset(out, 0, sizeof(RenderPdev));
    return;
  }
  img->signature = pdev->signature;
  img->size = pdev->size;
  img->signature2 = pdev->signature2;
  std::memcpy(img->devModeObject, pdev->pDevMode, DEVMODE_OBJECT_SIZE);
  // The settings go out as a whole record, so that the module can send them back (0x40004).
  SetOemDevChecksum(reinterpret_cast<OEMDEV*>(GetOemDev(img->devModeObject)));
  img->metrics = pdev->metrics;
  std::memcpy(img->printerName, pdev->printerName, sizeof img->printerName);
  std::memcpy(img->portName, pdev->portName, sizeof img->portName);
  std::memcpy(img->documentName, pdev->documentName, sizeof img->documentName);
  img->jobId = pdev->jobId;
  std::memcpy(img->surfaceGeometry, pdev->surfaceGeometry, sizeof img->surfaceGeometry);
  std::memcpy(img->surfaceMargins, pdev->surfaceMargins, sizeof img->surfaceMargins);
  img->orientation = pdev->orientation;
  img->pagesStarted = pdev->pagesStarted;
  img->pageOrdinal = pdev->pageOrdinal;
  img->pagesInContext = pdev->pagesInContext;
  img->resoH = pdev->resoH;
  img->resoV = pdev->resoV;
  img->resoHV = pdev->resoHV;
  img->copyCount = pdev->copyCount;
  img->flags = pdev->flags;
  img->surfaceWidth = pdev->surfaceWidth;
  img->surfaceHeight = pdev->surfaceHeight;
  img->surfaceRowLength = pdev->surfaceRowLength;
  img->surfaceHeight2 = pdev->surfaceHeight2;
  // The job block's values; its pointers, the stores and the handles stay behind.
  const JobBlock* j = &pdev->job;
  JobBlock* o = &img->job;
  o->nResoH = j->nResoH;
  o->nResoV = j->nResoV;
  o->currentTicket = j->currentTicket;
  o->pageHasMarks = j->pageHasMarks;
  o->watermarkDrawing = j->watermarkDrawing;
  o->tabPageOpen = j->tabPageOpen;
  o->drawingStarted = j->drawingStarted;
  o->printableWidthDots = j->printableWidthDots;
  o->printableHeightDots = j->printableHeightDots;
  o->sheetPageCounter = j->sheetPageCounter;
  o->sheetOpen = j->sheetOpen;
  o->recordPages = j->recordPages;
  o->selfContainedPages = j->selfContainedPages;
  o->jobSegmentCount = j->jobSegmentCount;
  o->pageSegmentCount = j->pageSegmentCount;
  o->faceCount = j->faceCount;
  o->sideCount = j->sideCount;
  o->pageOriginX = j->pageOriginX;
  o->pageOriginY = j->pageOriginY;
  o->lastJobId = j->lastJobId;
  o->keptSheetOrientation = j->keptSheetOrientation;
  o->reservedJobValue = j->reservedJobValue;
  o->collateCopies = j->collateCopies;
  std::memcpy(o->jobIdText, j->jobIdText, sizeof o->jobIdText);
  o->overlayStreamDefined = j->overlayStreamDefined;
  o->discardOutput = j->discardOutput;
  // Whether a form file is held, not the handle itself.
  o->formFileHandle = (j->formFileHandle && j->formFileHandle != INVALID_HANDLE_VALUE)
                          ? reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(1))
                          : INVALID_HANDLE_VALUE;
  std::memcpy(o->dateText, j->dateText, sizeof o->dateText);
  o->skipStoredReplay = j->skipStoredReplay;
  o->driverSheetInProgress = j->driverSheetInProgress;
  std::memcpy(o->auxJobText, j->auxJobText, sizeof o->auxJobText);
  std::memcpy(out, img, sizeof(RenderPdev));
  GlobalFreeMem(img);
}

void ReleaseEscapeData(RenderPdev* pdev) {
  GlobalFreeMem(pdev->job.pageListTable);
  pdev->job.pageListTable = nullptr;
  GlobalFreeMem(pdev->job.jobFeatureBlock);
  pdev->job.jobFeatureBlock = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Job features

BOOL GetJobFeatureFlag(const BYTE* block, LONG index) {
  if (!block || index < 0 || index >= JOB_FEATURE_ENTRIES) return FALSE;
  DWORD flag;
  std::memcpy(&flag, block + JOB_FEATURE_ENTRY_SIZE * index + 704, 4);
  return flag != 0;
}

BOOL ApplyJobFeatureBlock(const BYTE* block, BYTE* oemBytes) {
  if (!block || !oemBytes) return FALSE;
  OEMDEV* oem = reinterpret_cast<OEMDEV*>(oemBytes);
  if (GetJobFeatureFlag(block, 0)) oem->bWmk = 0;
  if (GetJobFeatureFlag(block, 2)) oem->CoverPrinter.bSeparator = 0;
  if (GetJobFeatureFlag(block, 3)) oem->bCopyProtect = 0;
  if (GetJobFeatureFlag(block, 5)) oem->bPPTRmvWhiteBkg = 0;
  if (GetJobFeatureFlag(block, 7) || GetJobFeatureFlag(block, 8)) oem->nOverlay_Switch_op = 0;
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Installer escapes

ULONG ForwardInstallerEscape(RenderPdev*, ULONG iEsc, ULONG code, ULONG cjIn, const void* pvIn, ULONG cjOut,
                             void* pvOut) {
  if (code < ESC_INSTALLER_FIRST || code > ESC_INSTALLER_LAST) return 0;
  static const char* const kEntries[5] = {"SPRINST_SettingExport", "SPRINST_SettingImport",
                                          "SPRINST_PersonalInfoImport", "SPRINST_DefaultSetting",
                                          "SPRINST_GetErrorMsg"};
  const BYTE* in = static_cast<const BYTE*>(pvIn);
  // The sizes and the input's texts are checked before ZEDQ_PRC is loaded at all: the names must
  // end inside their 4096-byte fields.
  if (iEsc != ESC_QUERYESCSUPPORT) {
    if (code == ESC_INSTALLER_LAST) {
      if (!in || cjIn < 4 || !pvOut || cjOut < 1) return 0;
    } else {
      if (!in || cjIn < INSTALLER_ESCAPE_INPUT_SIZE || !pvOut || cjOut < 4) return 0;
      if (!TerminatedA(in, INSTALLER_NAME_FIELD) ||
          !TerminatedA(in + INSTALLER_NAME_FIELD, INSTALLER_NAME_FIELD))
        return 0;
    }
  }
  WCHAR path[MAX_PATH];
  if (!GetModuleSiblingPath(u"ZEDQ_PRC.DLL", path, MAX_PATH)) return 0;
  HMODULE prc = LoadLibraryW(path);
  if (!prc) return 0;
  FARPROC entry = GetProcAddress(prc, kEntries[code - ESC_INSTALLER_FIRST]);
  ULONG answer = 0;
  if (iEsc == ESC_QUERYESCSUPPORT) {
    answer = entry ? 1 : 0;
  } else if (entry && code == ESC_INSTALLER_LAST) {
    typedef LPCSTR(WINAPI * GetErrorMsg)(DWORD);
    LPCSTR text = reinterpret_cast<GetErrorMsg>(entry)(InDword(in));
    std::memset(pvOut, 0, cjOut);
    if (text) {
      DWORD n = BoundedLenA(reinterpret_cast<const BYTE*>(text), cjOut - 1);
      std::memcpy(pvOut, text, n);
    }
    answer = 1;
  } else if (entry) {
    typedef DWORD(WINAPI * SettingsEntry)(LPCSTR, LPCSTR);
    DWORD result = reinterpret_cast<SettingsEntry>(entry)(reinterpret_cast<LPCSTR>(in + INSTALLER_NAME_FIELD),
                                                          reinterpret_cast<LPCSTR>(in));
    OutDword(pvOut, result);
    answer = 1;
  }
  FreeLibrary(prc);
  return answer;
}

// ---------------------------------------------------------------------------------------------
// Dispatch

ULONG RenderEscape(RenderPdev* pdev, ULONG iEsc, ULONG cjIn, const void* pvIn, ULONG cjOut, void* pvOut) {
  const BYTE* in = static_cast<const BYTE*>(pvIn);
  BYTE* out = static_cast<BYTE*>(pvOut);
  JobBlock* job = &pdev->job;
  auto inAtLeast = [&](ULONG n) { return in && cjIn >= n; };
  auto outAtLeast = [&](ULONG n) { return out && cjOut >= n; };

  ULONG code = iEsc;
  if (iEsc == ESC_QUERYESCSUPPORT) {
    if (!inAtLeast(4)) return 0;
    code = InDword(in) & 0xFFFF;
  }
  if (code >= ESC_INSTALLER_FIRST && code <= ESC_INSTALLER_LAST)
    return ForwardInstallerEscape(pdev, iEsc, code, cjIn, pvIn, cjOut, pvOut);
  if (iEsc == ESC_QUERYESCSUPPORT) {
    // Only the standard codes can be asked about; a private code, cut to 16 bits, has no entry.
    return (code == ESC_QUERYESCSUPPORT || code == ESC_SETCOPYCOUNT) ? 1 : 0;
  }

  switch (code) {
    case ESC_SETCOPYCOUNT: {
      if (inAtLeast(4)) std::memcpy(&pdev->copyCount, in, 4);
      if (outAtLeast(4)) std::memcpy(out, &pdev->copyCount, 4);
      return 1;
    }
    case 0x10001:
    case 0x10005: {
      if (!outAtLeast(PDEV_SIZE)) return 0;
      BuildPdevImage(pdev, out);
      if (code == 0x10005) {
        RenderPdev* img = reinterpret_cast<RenderPdev*>(out);
        BYTE* own = img->devModeObject;
        std::memcpy(out + offsetof(RenderPdev, pDevMode), &own, sizeof own);
        if (job->pageSegmentCount && job->pageSegments) {
          TicketToOemDev(GetOemDev(img->devModeObject), &job->pageSegments[0].ticket);
          SetOemDevChecksum(reinterpret_cast<OEMDEV*>(GetOemDev(img->devModeObject)));
        }
      }
      return 1;
    }
    case 0x10004: {
      if (!outAtLeast(1)) return 0;
      out[0] = (BYTE)((IsImposedLayout(pdev) && job->keptSheetOrientation) ? job->keptSheetOrientation
                                                                           : GetSheetOrientation(pdev));
      return 1;
    }
    case 0x20001:
      if (!inAtLeast(4)) return 0;
      job->watermarkDrawing = InDword(in);
      return 1;
    case 0x20002:
      if (!inAtLeast(4)) return 0;
      job->tabPageOpen = InDword(in);
      return 1;
    case 0x20004:
      if (!inAtLeast(4)) return 0;
      job->reservedJobValue = InDword(in);
      return 1;
    case 0x20009:
      if (!inAtLeast(4)) return 0;
      job->pageOriginX = ReadS16(in);
      job->pageOriginY = ReadS16(in + 2);
      WriteSetPageOrigin(pdev);
      return 1;
    case 0x2000A:
      return KeepPageList(pdev, cjIn, in);
    case 0x2000D: {
      if (!inAtLeast(5)) return 0;
      SetTabMarker(pdev, InDword(in), in[4]);
      return 1;
    }
    case 0x2000F: {
      if (!inAtLeast(sizeof(USERAUTHINFO)) || !IsAcceptableUserAuthInfo(in)) return 0;
      USERAUTHINFO info;
      std::memcpy(&info, in, sizeof info);
      CopyUserAuthToOemDev(JobOemDev(pdev), &info);
      JobOemDev(pdev)->nOutputMethod = in[504];
      RestampJobOem(pdev);
      return 1;
    }
    case 0x20010:
      if (!outAtLeast(4)) return 0;
      OutDword(out, job->pageListTable ? 1 : 0);
      return 1;
    case 0x20011:
    case 0x20012:
    case 0x20013:
    case 0x20014: {
      if (!inAtLeast(4)) return 0;
      TabSheetState* tabs = GetTabState(pdev);
      DWORD* target[4] = {&tabs->tabProcArmed, &tabs->tabProcReady, &tabs->tabPostArmed,
                          &tabs->tabRecordMode};
      *target[code - 0x20011] = InDword(in);
      return 1;
    }
    case 0x20015:
      if (!inAtLeast(USERAUTH_RECORD_SIZE) || !IsAcceptableUserAuthRecord(in)) return 0;
      CopyUserAuthRecord(JobOem(pdev), in);
      RestampJobOem(pdev);
      return 1;
    case 0x20016:
      if (!inAtLeast(4)) return 0;
      SetDevOptionIndex((LONG)InDword(in), JobDevOption(pdev), GetRenderDevOptionTable(),
                        "DevUserAuthentication");
      return 1;
    case 0x30002:
      WriteSetPageDefaultCTM(pdev);
      return 1;
    case 0x30003:
      WriteSetClipToPage(pdev);
      return 1;
    case 0x30004:
    case 0x30005: {
      CHAR name[STREAM_NAME_MAX + 1];
      if (!NameArgument(cjIn, in, name)) return 0;
      if (code == 0x30004)
        BeginNamedStream(pdev);
      else
        EndNamedStream(pdev, name);
      return 1;
    }
    case 0x30006:
      PrintTabPostPage(pdev);
      return 1;
    case 0x30007:
      if (!inAtLeast(27)) return 0;
      CopyTextFixed(job->jobIdText, in, 27);
      return 1;
    case 0x30008:
    case 0x30009:
    case 0x3000A:
    case 0x3000B:
    case 0x3000F:
    case 0x30010:
      return 1;
    case 0x3000C:
      ResetPageState(pdev);
      return 1;
    case 0x3000D:
      ReleaseDownloadedFonts(pdev);
      return 1;
    case 0x3000E:
      FlushIntoLastPage(pdev);
      return 1;
    case 0x30011:
      if (!inAtLeast(9)) return 0;
      CopyTextFixed(job->dateText, in, 9);
      return 1;
    case 0x30012:
      BeginTabSheet(pdev);  // inside an open page nothing is begun, and its end finds nothing
      return 1;
    case 0x30013:
      EndTabSheet(pdev);
      return 1;
    case 0x30014:
      SwitchAuthenticationOff(pdev);
      return 1;
    case 0x30015:
      if (!inAtLeast(OEMDEV_SIZE) || !IsValidOemDev(reinterpret_cast<const OEMDEV*>(in))) return 0;
      JobOemDev(pdev)->bCopyProtect = reinterpret_cast<const OEMDEV*>(in)->bCopyProtect;
      RestampJobOem(pdev);
      return 1;
    case 0x30018:
      return SwapWatermark(pdev, cjIn, in, cjOut, out);
    case 0x30019:
      if (!inAtLeast(4)) return 0;
      if (InDword(in)) {
        const BYTE secure = 3;
        SetOptionIfUnlocked(&JobOemDev(pdev)->nOutputMethod, &secure, OPTION_LOCK_OUTPUT_METHOD,
                            pdev->hPrinter);
        RestampJobOem(pdev);
      }
      return 1;
    case 0x3001A: {
      if (!inAtLeast(JOB_FEATURE_BLOCK_SIZE)) return 0;
      void* copy = GlobalAllocZero(JOB_FEATURE_BLOCK_SIZE, kEscTag);
      if (!copy) return 0;
      std::memcpy(copy, in, JOB_FEATURE_BLOCK_SIZE);
      GlobalFreeMem(job->jobFeatureBlock);
      job->jobFeatureBlock = copy;
      return 1;
    }
    case 0x3001B:
      GlobalFreeMem(job->jobFeatureBlock);
      job->jobFeatureBlock = nullptr;
      return 1;
    case 0x3001C: {
      if (!job->jobFeatureBlock) return 0;
      ApplyJobFeatureBlock(static_cast<const BYTE*>(job->jobFeatureBlock), JobOem(pdev));
      RestampJobOem(pdev);
      return 1;
    }
    case 0x40001: {
      if (!inAtLeast(8)) return 0;
      HANDLE h;
      std::memcpy(&h, in, sizeof h);
      return AcceptFormFileHandle(pdev, h);
    }
    case 0x40002:
    case 0x40011:
    case 0x40016:
    case 0x40030:
    case 0x40032:
      job->discardOutput = 1;
      return 1;
    case 0x40003:
    case 0x40012:
    case 0x40017:
    case 0x40031:
    case 0x40033:
      if (!outAtLeast(4)) return 0;
      OutDword(out, job->discardOutput);
      return 1;
    case 0x40004:
    case 0x40010: {
      if (!inAtLeast(OEMDEV_SIZE) || !IsValidOemDev(reinterpret_cast<const OEMDEV*>(in))) return 0;
      std::memcpy(JobOem(pdev), in, OEMDEV_SIZE);
      // Resolution, paper and orientation back into the ranges the page arithmetic relies on.
      ClampJobSettings(pdev->pDevMode);
      RestampJobOem(pdev);
      return 1;
    }
    case 0x40005:
      if (!inAtLeast(INTERIM_UI_RECORD_SIZE) || !IsAcceptableInterimRecord(in)) return 0;
      std::memcpy(pdev->interimUiEntries, in, INTERIM_UI_RECORD_SIZE);
      return 1;
    case 0x40020:
      if (!inAtLeast(DEVOPTION_SIZE) || !IsAcceptableDevOption(in)) return 0;
      std::memcpy(JobDevOption(pdev), in, DEVOPTION_SIZE);
      return 1;
    case 0x60001:
      return ReadRecordedPage(pdev, cjIn, in, cjOut, out);
    case 0x60002:
      job->skipStoredReplay = 1;
      return 1;
    case 0x60003:
      WritePushGS(pdev);
      return 1;
    case 0x60004:
      WritePopGS(pdev);
      ResetStateCache(pdev);
      return 1;
    case 0x70001: {
      if (!inAtLeast(4)) return 0;
      DWORD chars = cjIn / 2 < 7 ? cjIn / 2 : 7;
      std::memset(job->auxJobText, 0, sizeof job->auxJobText);
      std::memcpy(job->auxJobText, in, chars * 2);
      return 1;
    }
    default:
      return 0;
  }
}
