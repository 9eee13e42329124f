// Page recording, job tickets and stream definitions.
#include "frame/record.h"

#include <cstddef>
#include <cstring>

#include "frame/capability.h"
#include "frame/counters.h"
#include "frame/jobsettings.h"
#include "frame/output.h"
#include "frame/pagestore.h"
#include "frame/placement.h"
#include "pclxl/pxlsession.h"
#include "pclxl/pxlstate.h"
#include "settings/oemdev.h"
#include "settings/papergeometry.h"
#include "text/textfont.h"

namespace {
const DWORD kTag = POOL_TAG('D', 'r', 'c', '1');
const DWORD kCopyBuffer = 65536;

struct TicketField {
  WORD at;     // in the ticket
  WORD from;   // in the OEMDEV
  WORD bytes;
};
#define TF(at, field) {at, (WORD)offsetof(OEMDEV, field), (WORD)sizeof(OEMDEV::field)}
const TicketField kTicketFields[] = {
    TF(0, nPaperSize),         TF(2, sizPaper),          TF(6, nOutPaperSize),     TF(8, sizOutPaper),
    TF(12, nMediaType),        TF(14, nDefaultSource),   TF(16, nOrientation),     TF(18, nScale),
    TF(20, nBinding),          TF(21, bBinding),         TF(22, nBindingUp),       TF(24, nBindingDown),
    TF(26, bNup),              TF(27, nNup),             TF(28, nDuplex),          TF(29, bRotate180),
    TF(30, nPageLayout),       TF(31, bPageBorder),      TF(32, bImgShift),        TF(34, nFrontImgShiftX),
    TF(36, nFrontImgShiftY),   TF(38, nBackImgShiftX),   TF(40, nBackImgShiftY),   TF(42, bWmk),
    TF(44, wWmkListPos),       TF(46, WmkInfo),          TF(495, bHeadFooter),     TF(496, bNumbering),
    TF(497, nNumberingType),   TF(498, nNumberingDensity), TF(499, nNumberingColor), TF(500, nNumberingMode),
    TF(502, nNumberingStartNum), TF(504, bDateStamp),    TF(505, nDateStampType),  TF(506, nDateStampMode),
    TF(507, bPageStamp),       TF(508, nPageStampMode),  TF(510, nPageStampStartPage), TF(512, nPageStampStartNum),
};
#undef TF
static_assert(sizeof(OEMDEV::WmkInfo) == 449);

OEMDEV* Settings(RenderPdev* pdev) {
  return reinterpret_cast<OEMDEV*>(GetOemDev(pdev->devModeObject));
}

BOOL FormPrinted(RenderPdev* pdev) {
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  const OEMDEV* oem = Settings(pdev);
  const LONG kind = cap ? cap->Overlay_DlgType : 0;
  const bool on = (kind == 1 && oem->bOverlay) || (kind == 2 && oem->nOverlay_Switch_op == 2);
  return on && oem->nFormListPos != -1;
}

// Copies the driver makes itself are recorded unless the device keeps the job on its own storage.
BOOL CollateNeedsRecording(RenderPdev* pdev, const JobStorage& storage) {
  if (!DriverCollates(pdev)) return FALSE;
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  if (!cap || !cap->Collate) return TRUE;
  return !storage.hardDisk && !storage.memoryCard;
}

BOOL IsPoster(RenderPdev* pdev) {
  return GetSheetPosterDivision(pdev) > 1;
}

// Wraps the recording store into a segment and appends it to a list.
void RecordInto(RenderPdev* pdev, LONG kind, BOOL pageList) {
  JobBlock* job = &pdev->job;
  if (!job->recordStore) return;
  if (job->spoolStore) {
    PageSegment seg;
    InitWholePageSegment(&seg, kind, job->recordStore, pageList ? &job->currentTicket : nullptr);
    PageSegment** list = pageList ? &job->pageSegments : &job->jobSegments;
    DWORD* count = pageList ? &job->pageSegmentCount : &job->jobSegmentCount;
    PageSegment* grown = AppendPageSegment(*list, *count, &seg, job->spoolStore, (LONG)pdev->pageOrdinal);
    if (grown) {
      *list = grown;
      ++*count;
      if (!pageList && grown[*count - 1].kind == 1) job->jobHeadRecorded = 1;
    }
  }
  ResetPageStore(job->recordStore, TRUE);
}
}  // namespace

TabSheetState* GetTabState(RenderPdev* pdev) {
  return reinterpret_cast<TabSheetState*>(pdev->job.tabState);
}

void TicketFromOemDev(const BYTE* oem, JobTicket* ticket) {
  for (const TicketField& f : kTicketFields) std::memcpy(ticket->settings + f.at, oem + f.from, f.bytes);
}

void TicketToOemDev(BYTE* oem, const JobTicket* ticket) {
  for (const TicketField& f : kTicketFields) std::memcpy(oem + f.from, ticket->settings + f.at, f.bytes);
}

BOOL TicketIsLongEdgeBinding(BOOL booklet, LONG orientation, const JobTicket* ticket) {
  if (booklet) return FALSE;
  OEMDEV* oem = static_cast<OEMDEV*>(GlobalAllocZero(sizeof(OEMDEV), kTag));
  if (!oem) return FALSE;
  TicketToOemDev(reinterpret_cast<BYTE*>(oem), ticket);
  BOOL r = IsLongEdgeBinding(GetRenderCmnDevCap(), orientation, oem);
  GlobalFreeMem(oem);
  return r;
}

JobStorage ReadJobStorage(RenderPdev* pdev) {
  const DEVOPTION* opt = reinterpret_cast<const DEVOPTION*>(pdev->devModeObject + 7904 + 132);
  JobStorage storage;
  storage.hardDisk = IsHddInstalled(GetRenderDevOptionTable(), opt);
  storage.memoryCard = IsMemoryCardInstalled(GetRenderDevOptionTable(), opt);
  return storage;
}

void SnapshotJobTicket(RenderPdev* pdev, JobTicket* ticket) {
  TicketFromOemDev(GetOemDev(pdev->devModeObject), ticket);
  ticket->sessionStarted = pdev->job.sessionStarted;
  ticket->marker = 0xFF;
}

void ApplyJobTicket(RenderPdev* pdev, const JobTicket* ticket) {
  TicketToOemDev(GetOemDev(pdev->devModeObject), ticket);
}

BOOL IsFormCreationJob(RenderPdev* pdev) {
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  const OEMDEV* oem = Settings(pdev);
  const LONG kind = cap ? cap->Overlay_DlgType : 0;
  return (kind == 1 && oem->bCreateForm) ||
         (kind == 2 && (oem->nOverlay_Switch_op == 1 || oem->nOverlay_Switch_op == 4));
}

BOOL JobNeedsRecording(RenderPdev* pdev, const JobStorage& storage) {
  const OEMDEV* oem = Settings(pdev);
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  return oem->bStopBlankPaper || (IsDriverFrontCover(pdev) && oem->nFrontCoverMode) ||
         (IsDriverBackCover(pdev) && oem->nBackCoverMode) ||
         (IsSeparatorSheetOn(pdev) && oem->CoverPrinter.nSeparatorMode) ||
         (IsDriverOhpInterleave(pdev) && oem->nOHPMode) || IsBookletMode(pdev) || IsFormCreationJob(pdev) ||
         FormPrinted(pdev) || CollateNeedsRecording(pdev, storage) || IsPoster(pdev) ||
         (cap && cap->ChkBlankRatio && oem->bChkBlankRatio);
}

BOOL JobNeedsSelfContainedPages(RenderPdev* pdev, const JobStorage& storage) {
  const OEMDEV* oem = Settings(pdev);
  return (IsDriverOhpInterleave(pdev) && oem->nOHPMode) || IsBookletMode(pdev) ||
         (DriverCollates(pdev) && IsSeparatorSheetOn(pdev) && oem->CoverPrinter.nSeparatorMode == 1) ||
         IsFormCreationJob(pdev) || FormPrinted(pdev) || oem->bStopBlankPaper ||
         CollateNeedsRecording(pdev, storage) || IsPoster(pdev);
}

void RecordJobSegment(RenderPdev* pdev, LONG kind) {
  RecordInto(pdev, kind, FALSE);
}

void RecordPageSegment(RenderPdev* pdev, LONG) {
  RecordInto(pdev, (LONG)pdev->job.pageSegmentCount + 1, TRUE);
}

void EndRecordedPage(RenderPdev* pdev) {
  JobBlock* job = &pdev->job;
  if (job->selfContainedPages) ReleaseDownloadedFonts(pdev);
  if (Settings(pdev)->bStopBlankPaper && !job->pageHasMarks) {
    if (job->recordStore) ResetPageStore(job->recordStore, TRUE);
    return;
  }
  const LONG p = GetNupLayoutRow(pdev)->pagesPerSheet;
  if (!IsImposedLayout(pdev) || (p && job->sheetPageCounter % p == 0)) {
    AdvanceSidesForSheet(pdev);
    job->sheetOpen = 0;
    job->nextPageDiffers = 0;
  }
  if (!job->spoolStore) return;
  if (IsFormCreationJob(pdev) && job->pageSegmentCount > 0) {
    if (job->recordStore) ResetPageStore(job->recordStore, TRUE);
    return;
  }
  RecordPageSegment(pdev, (LONG)job->pageSegmentCount + 1);
}

void FlushIntoLastPage(RenderPdev* pdev) {
  JobBlock* job = &pdev->job;
  if (!job->recordStore || !job->spoolStore || !job->pageSegmentCount) return;
  const DWORD size = GetPageStoreSize(job->recordStore);
  if (!size) return;
  if (CopyPageStoreRange(job->recordStore, 0, job->spoolStore, GetPageStoreSize(job->spoolStore), size))
    job->pageSegments[job->pageSegmentCount - 1].length += size;
  ResetPageStore(job->recordStore, TRUE);
}

namespace {
// A segment lies within its store; checked before any of its bytes are sent, so that a segment
// that cannot be read whole leaves no half operator in the output.
bool SegmentReadable(const PageSegment* seg) {
  return seg && seg->store && (ULONGLONG)seg->offset + seg->length <= GetPageStoreSize(seg->store);
}
}  // namespace

BOOL CopySegmentOut(RenderPdev* pdev, const PageSegment* seg, BYTE* buffer, DWORD bufferSize, PageStore* target) {
  if (!SegmentReadable(seg) || !buffer || !bufferSize) return FALSE;
  DWORD at = seg->offset, remaining = seg->length;
  while (remaining) {
    DWORD want = remaining < bufferSize ? remaining : bufferSize, got = 0;
    if (!ReadPageStore(seg->store, at, buffer, want, &got) || got != want) return FALSE;
    if (target)
      AppendPageStore(target, buffer, got);
    else
      WriteOutput(pdev, buffer, got);
    at += got;
    remaining -= got;
  }
  return TRUE;
}

BOOL WriteStreamDefinition(RenderPdev* pdev, const PageSegment* seg, const char* name, BYTE* buffer,
                           DWORD bufferSize) {
  static const char kInner[] = ") HP-PCL XL;2;1\n";
  if (!SegmentReadable(seg) || !buffer || !bufferSize) return FALSE;
  if (seg->length > 0xFFFFFFFFu - 16) return FALSE;  // the stream length must fit its 32-bit field
  WriteBeginStream(pdev, name);
  WriteReadStream(pdev, 16 + seg->length);
  PxlWriteBytes(pdev, kInner, 16);
  DWORD at = seg->offset, remaining = seg->length;
  while (remaining) {
    DWORD want = remaining < bufferSize ? remaining : bufferSize, got = 0;
    if (!ReadPageStore(seg->store, at, buffer, want, &got) || got != want) {
      // The declared length is made up with zero bytes and the definition closed, so that what
      // follows is read as operators again; the stream is never executed.
      std::memset(buffer, 0, bufferSize);
      while (remaining) {
        DWORD n = remaining < bufferSize ? remaining : bufferSize;
        PxlWriteBytes(pdev, buffer, n);
        remaining -= n;
      }
      WriteEndStream(pdev);
      return FALSE;
    }
    PxlWriteBytes(pdev, buffer, got);
    at += got;
    remaining -= got;
  }
  WriteEndStream(pdev);
  return TRUE;
}

namespace {
const DWORD kCaptureRunning = 0x100;
const DWORD kCaptureHoldsState = 0x200;  // a named stream's PushGS waits for its PopGS
}  // namespace

DWORD TabStreamBit(const char* name) {
  if (std::strcmp(name, "TABPROC") == 0) return TAB_STREAM_PROC;
  if (std::strcmp(name, "TABPROCPOST") == 0) return TAB_STREAM_POST;
  return 0;
}

void DropOpenCapture(RenderPdev* pdev) {
  if (!IsCaptureRunning(pdev)) return;
  const bool popState = (GetTabState(pdev)->savedRecordPages & kCaptureHoldsState) != 0;
  ReleaseDownloadedFonts(pdev);  // fonts downloaded into the capture go with it
  FreePageStore(FinishCapture(pdev));
  if (popState) WritePopGS(pdev);
  ResetStateCache(pdev);
}

BOOL IsCaptureRunning(RenderPdev* pdev) {
  return (GetTabState(pdev)->savedRecordPages & kCaptureRunning) != 0;
}

BOOL StartCapture(RenderPdev* pdev) {
  JobBlock* job = &pdev->job;
  TabSheetState* t = GetTabState(pdev);
  if (IsCaptureRunning(pdev)) {
    FreePageStore(job->recordStore);
    job->recordStore = CreatePageStore(GetPdevJobId(pdev), PAGESTORE_MEMORY);
    return FALSE;
  }
  FreePageStore(t->savedRecordStore);  // a tab sheet that was never printed
  t->savedRecordPages = (job->recordPages ? 1 : 0) | kCaptureRunning;
  t->savedRecordStore = job->recordStore;
  job->recordPages = 1;
  job->recordStore = CreatePageStore(GetPdevJobId(pdev), PAGESTORE_MEMORY);
  return TRUE;
}

PageStore* FinishCapture(RenderPdev* pdev) {
  if (!IsCaptureRunning(pdev)) return nullptr;
  JobBlock* job = &pdev->job;
  TabSheetState* t = GetTabState(pdev);
  PageStore* captured = job->recordStore;
  job->recordStore = t->savedRecordStore;
  job->recordPages = t->savedRecordPages & 1;
  t->savedRecordStore = nullptr;
  t->savedRecordPages = 0;
  return captured;
}

void BeginNamedStream(RenderPdev* pdev) {
  ReleaseDownloadedFonts(pdev);
  const bool pushed = !IsCaptureRunning(pdev);
  if (pushed) WritePushGS(pdev);
  ResetStateCache(pdev);
  if (StartCapture(pdev) && pushed) GetTabState(pdev)->savedRecordPages |= kCaptureHoldsState;
}

void EndNamedStream(RenderPdev* pdev, const char* name) {
  JobBlock* job = &pdev->job;
  if (!IsCaptureRunning(pdev)) return;  // nothing was begun: the sink stays as it is
  ReleaseDownloadedFonts(pdev);
  PageStore* captured = FinishCapture(pdev);
  if (!captured) {
    WritePopGS(pdev);
    ResetStateCache(pdev);
    return;
  }
  PageSegment seg;
  InitWholePageSegment(&seg, 0, captured, &job->currentTicket);
  BYTE* buffer = static_cast<BYTE*>(GlobalAllocZero(kCopyBuffer, kTag));
  if (buffer) {
    WriteStreamDefinition(pdev, &seg, name, buffer, kCopyBuffer);
    job->tabStreamsDefined |= TabStreamBit(name);
    WritePopGS(pdev);
    ResetStateCache(pdev);
    GlobalFreeMem(buffer);
  }
  FreePageStore(captured);
}

void ExecAndRemoveStream(RenderPdev* pdev, const char* name) {
  pdev->job.tabStreamsDefined &= ~TabStreamBit(name);
  ReleaseDownloadedFonts(pdev);
  WriteExecStream(pdev, name);
  WriteRemoveStream(pdev, name);
}

void ReleaseDownloadedFonts(RenderPdev* pdev) {
  RemoveAllDownloadedFonts(pdev);  // the text output's download list
}

void FreeRecording(RenderPdev* pdev) {
  JobBlock* job = &pdev->job;
  // A capture left running, or a tab sheet never printed, goes with the job.
  FreePageStore(FinishCapture(pdev));
  FreePageStore(GetTabState(pdev)->savedRecordStore);
  GetTabState(pdev)->savedRecordStore = nullptr;
  GlobalFreeMem(job->jobSegments);
  GlobalFreeMem(job->pageSegments);
  job->jobSegments = job->pageSegments = nullptr;
  job->jobSegmentCount = job->pageSegmentCount = 0;
  FreePageStore(job->recordStore);
  FreePageStore(job->spoolStore);
  job->recordStore = job->spoolStore = nullptr;
  job->jobHeadRecorded = 0;
}
