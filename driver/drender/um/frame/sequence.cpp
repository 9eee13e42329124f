// Job, document and page sequencing: the document hooks drive the job start at the first page,
// the page start and end, and the job end with the replay of recorded pages.
#include <cstring>

#include "frame/device.h"
#include "frame/jobsettings.h"
#include "frame/output.h"
#include "frame/pagestore.h"
#include "pclxl/pxlsession.h"
#include "pjl/pjljob.h"
#include "text/textevents.h"

namespace {
const DWORD kSegTag = POOL_TAG('D', 'p', 's', '1');

RenderPdev* ValidSurfacePdev(SURFOBJ* pso) {
  RenderPdev* pdev = GetSurfacePdev(pso);
  if (!IsValidPdev(pdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return pdev;
}

// Pages are recorded and replayed at the job end when the job's settings need the whole job
// before anything is sent (blank-page removal, posters, blank-ratio checks).
BOOL JobNeedsRecording(RenderPdev* pdev) {
  const BYTE* oem = GetOemDev(pdev->pDevMode);
  if (OemU8(oem, OEM_bStopBlankPaper)) return TRUE;
  BYTE nup = OemU8(oem, OEM_bNup) ? OemU8(oem, OEM_nNup) : 0;
  if (nup == 7 || nup == 8 || nup == 9) return TRUE;
  return FALSE;
}

void FreeRecording(JobBlock* job) {
  GlobalFreeMem(job->jobSegments);
  GlobalFreeMem(job->pageSegments);
  job->jobSegments = job->pageSegments = nullptr;
  job->jobSegmentCount = job->pageSegmentCount = 0;
  FreePageStore(job->recordStore);
  FreePageStore(job->spoolStore);
  job->recordStore = job->spoolStore = nullptr;
}

// Moves what the recording store holds into the job's file store as one segment of `kind`.
void RecordSegment(RenderPdev* pdev, BOOL pageList, LONG kind) {
  JobBlock* job = &pdev->job;
  if (!job->recordStore || !job->spoolStore) return;
  PageSegment seg;
  InitWholePageSegment(&seg, kind, job->recordStore, pageList ? &job->currentTicket : nullptr);
  if (seg.length == 0) return;
  PageSegment** list = pageList ? &job->pageSegments : &job->jobSegments;
  DWORD* count = pageList ? &job->pageSegmentCount : &job->jobSegmentCount;
  PageSegment* grown = AppendPageSegment(*list, *count, &seg, job->spoolStore, (LONG)pdev->pageOrdinal);
  if (grown) {
    *list = grown;
    ++*count;
  }
  ResetPageStore(job->recordStore, TRUE);
}

void CopySegmentOut(RenderPdev* pdev, const PageSegment* seg) {
  BYTE* buffer = static_cast<BYTE*>(GlobalAllocZero(PAGESTORE_BLOCK, kSegTag));
  if (!buffer) {
    pdev->flags |= PDEVF_WRITE_FAILED;  // the recorded job cannot be sent: do not claim success
    return;
  }
  DWORD at = seg->offset, remaining = seg->length;
  while (remaining) {
    DWORD got = 0;
    if (!ReadPageStore(seg->store, at, buffer, remaining < PAGESTORE_BLOCK ? remaining : PAGESTORE_BLOCK,
                       &got) ||
        got == 0) {
      pdev->flags |= PDEVF_WRITE_FAILED;
      break;
    }
    WriteOutput(pdev, buffer, got);
    at += got;
    remaining -= got;
  }
  GlobalFreeMem(buffer);
}

// Sends a recorded job in its order: the head, every page, the tail.
void ReplayStoredJob(RenderPdev* pdev) {
  JobBlock* job = &pdev->job;
  JobBlock saved = *job;
  job->recordPages = 0;  // the replay writes to the printer
  for (DWORD i = 0; i < saved.jobSegmentCount; ++i) {
    if (saved.jobSegments[i].kind == 1) CopySegmentOut(pdev, &saved.jobSegments[i]);
  }
  for (DWORD i = 0; i < saved.pageSegmentCount; ++i) CopySegmentOut(pdev, &saved.pageSegments[i]);
  for (DWORD i = 0; i < saved.jobSegmentCount; ++i) {
    if (saved.jobSegments[i].kind == 2) CopySegmentOut(pdev, &saved.jobSegments[i]);
  }
  job->recordPages = saved.recordPages;
}
}  // namespace

BOOL JobStart(RenderPdev* pdev) {
  JobBlock* job = &pdev->job;
  if (JobNeedsRecording(pdev)) job->recordPages = 1;
  if (job->recordPages) {
    if (!job->recordStore) job->recordStore = CreatePageStore(GetPdevJobId(pdev), PAGESTORE_MEMORY);
    if (!job->spoolStore) job->spoolStore = CreatePageStore(GetPdevJobId(pdev), PAGESTORE_FILE);
    if (!job->recordStore || !job->spoolStore) {
      // Without both stores a recorded job could never be replayed: the pages go straight to the
      // printer instead of being lost at the job end.
      FreeRecording(job);
      job->recordPages = 0;
      job->selfContainedPages = 0;
    }
  }
  job->pageOriginX = 0;
  job->pageOriginY = 0;
  if (job->sessionStarted) return TRUE;  // a replaced context continues the running session
  BeginPjlJob(pdev);
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  CHAR header[64];
  int n = wsprintfA(header, ") HP-PCL XL;%d;%d;\n", cap ? (WORD)cap->sDevInfo_PDLType1 : 3,
                    cap ? (WORD)cap->sDevInfo_PDLType2 : 0);
  PxlWriteBytes(pdev, header, (DWORD)n);
  WriteBeginSession(pdev);
  WriteOpenDataSource(pdev);
  if (job->recordPages && job->spoolStore) RecordSegment(pdev, FALSE, 1);
  job->sessionStarted = 1;
  return TRUE;
}

void PageStart(RenderPdev* pdev) {
  JobBlock* job = &pdev->job;
  job->pageHasMarks = 0;
  if (job->recordPages) {
    std::memset(&job->currentTicket, 0, sizeof job->currentTicket);
    job->currentTicket.sessionStarted = job->sessionStarted;
    job->currentTicket.marker = 0xFF;
  }
  // A recorded page keeps its own BeginPage and EndPage, so that its segment replays as it was
  // drawn.
  WriteBeginPageCurrent(pdev);
  job->sheetOpen = 1;
  job->drawingStarted = 0;
}

void PageEnd(RenderPdev* pdev) {
  JobBlock* job = &pdev->job;
  WriteEndPageCurrent(pdev);
  if (job->recordPages) RecordSegment(pdev, TRUE, (LONG)job->pageSegmentCount + 1);
  job->sheetOpen = 0;
  job->nextPageDiffers = 0;
  job->drawingStarted = 0;
}

void JobEnd(RenderPdev* pdev) {
  JobBlock* job = &pdev->job;
  if (job->recordPages) {
    // Bytes written between the last page end and here belong to the tail.
    if (!(pdev->flags & PDEVF_PAGE_ENDED)) RecordSegment(pdev, TRUE, (LONG)job->pageSegmentCount + 1);
  } else if (!(pdev->flags & PDEVF_PAGE_ENDED)) {
    WriteEndPageCurrent(pdev);
    job->nextPageDiffers = 0;
  }
  WriteCloseDataSource(pdev);
  WriteEndSession(pdev);
  EndPjlJob(pdev);
  job->sideCount = 0;
  job->sheetOpen = 0;
  job->nextPageDiffers = 0;
  if (!job->skipStoredReplay && job->recordPages && job->spoolStore) {
    RecordSegment(pdev, FALSE, 2);
    ReplayStoredJob(pdev);
  }
  FreeRecording(job);
  std::memset(job->lastBeginPage, 0, sizeof job->lastBeginPage);
  job->sheetPageCounter = 0;
  job->faceCount = 0;
}

void TransferJobState(RenderPdev* oldPdev, RenderPdev* newPdev) {
  JobBlock* from = &oldPdev->job;
  JobBlock* to = &newPdev->job;
  to->sheetPageCounter = from->sheetPageCounter;
  to->sheetOpen = from->sheetOpen;
  std::memcpy(to->cellOrigins, from->cellOrigins, sizeof to->cellOrigins);
  to->jpegModule = from->jpegModule;
  to->recordPages = from->recordPages;
  to->selfContainedPages = from->selfContainedPages;
  // The stores and segment lists move: the old context no longer owns them.
  to->recordStore = from->recordStore;
  to->spoolStore = from->spoolStore;
  to->jobSegments = from->jobSegments;
  to->jobSegmentCount = from->jobSegmentCount;
  to->pageSegments = from->pageSegments;
  to->pageSegmentCount = from->pageSegmentCount;
  from->recordStore = from->spoolStore = nullptr;
  from->jobSegments = from->pageSegments = nullptr;
  from->jobSegmentCount = from->pageSegmentCount = 0;
  std::memcpy(to->lastBeginPage, from->lastBeginPage, sizeof to->lastBeginPage);
  to->faceCount = from->faceCount;
  to->sideCount = from->sideCount;
  to->keptOrientation = from->keptOrientation;
  to->keptRotate180 = from->keptRotate180;
  to->keptBinding = from->keptBinding;
  to->jobHeadRecorded = from->jobHeadRecorded;
  std::memcpy(to->bindingSnapshot, from->bindingSnapshot, sizeof to->bindingSnapshot);
  to->nextPageDiffers = from->nextPageDiffers;
  to->keptSheetOrientation = from->keptSheetOrientation;
  to->collateCopies = from->collateCopies;
  to->reservedJobValue = from->reservedJobValue;
  std::memcpy(to->jobIdText, from->jobIdText, sizeof to->jobIdText);
  std::memcpy(to->dateText, from->dateText, sizeof to->dateText);
  to->discardOutput = from->discardOutput;
  std::memcpy(to->tabState, from->tabState, sizeof to->tabState);
  to->skipStoredReplay = from->skipStoredReplay;
  std::memcpy(to->copyProtectPage, from->copyProtectPage, sizeof to->copyProtectPage);
  std::memcpy(to->auxJobText, from->auxJobText, sizeof to->auxJobText);
  to->jobFeatureBlock = from->jobFeatureBlock;
  // The printer's device record (DEVOPTION) follows the job.
  std::memcpy(newPdev->pDevMode + 7904 + 132, oldPdev->pDevMode + 7904 + 132, 1504);
}

// ---------------------------------------------------------------------------------------------
// Document hooks

BOOL APIENTRY DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId) {
  RenderPdev* pdev = ValidSurfacePdev(pso);
  if (!pdev) return FALSE;
  if (pwszDocName) {
    lstrcpynW(pdev->documentName, pwszDocName, 260);
    for (WCHAR* p = pdev->documentName; *p; ++p) {
      if (*p == 10) {
        *p = 0;
        break;
      }
    }
  }
  if (dwJobId) pdev->job.lastJobId = dwJobId;
  pdev->jobId = dwJobId;
  return TRUE;  // StartDocHook
}

BOOL APIENTRY DrvStartPage(SURFOBJ* pso) {
  RenderPdev* pdev = ValidSurfacePdev(pso);
  if (!pdev) return FALSE;
  ++pdev->pagesStarted;
  ++pdev->pageOrdinal;
  ++pdev->pagesInContext;
  JobStateEvent(pdev, pdev->pDevMode, 4);
  DevFontTableEvent(pdev, pdev->pDevMode, 4);
  if (pdev->banding) return TRUE;
  if (pdev->pagesStarted == 1) {
    JobStart(pdev);
    pdev->flags |= PDEVF_JOB_STARTED;
  }
  PageStart(pdev);
  pdev->flags |= PDEVF_PAGE_OPEN;
  pdev->currentBand = 0;
  pdev->bandOrigin = {pdev->bands[0].x, pdev->bands[0].y};
  if (pdev->metrics.surfaceKind == 1) EngEraseSurface(pso, &pdev->bandErase, 0xFFFFFFFF);
  return TRUE;
}

BOOL APIENTRY DrvSendPage(SURFOBJ* pso) {
  RenderPdev* pdev = ValidSurfacePdev(pso);
  if (!pdev) return FALSE;
  if (!pdev->banding) {
    if (pdev->metrics.surfaceKind == 1) {
      if (IsOutputBand(pdev)) pdev->surfaceBits = pso->pvBits;
      EngEraseSurface(pso, &pdev->bandErase, 0xFFFFFFFF);
    }
    if (pdev->flags & PDEVF_PAGE_OPEN) {
      PageEnd(pdev);
      pdev->flags = (pdev->flags & ~PDEVF_PAGE_OPEN) | PDEVF_PAGE_ENDED;
    }
    FlushOutput(pdev);
  }
  // A failed write is reported to the engine, which ends the job.
  return OutputFailed(pdev) && !(pdev->job.discardOutput) ? FALSE : TRUE;
}

BOOL APIENTRY DrvEndDoc(SURFOBJ* pso, FLONG fl) {
  RenderPdev* pdev = ValidSurfacePdev(pso);
  if (!pdev) return FALSE;
  BOOL aborted = (fl & ED_ABORTDOC) != 0;
  if (aborted) pdev->flags |= PDEVF_WRITE_FAILED;
  pdev->job.sessionStarted = 0;
  pdev->job.lastJobId = 0;
  if (pdev->flags & PDEVF_JOB_STARTED) {
    JobEnd(pdev);
    pdev->flags &= ~PDEVF_JOB_STARTED;
  }
  FlushOutput(pdev);
  BOOL failed = OutputFailed(pdev) && !aborted;
  pdev->pagesStarted = 0;
  pdev->pageOrdinal = 0;
  pdev->flags = 0;
  pdev->job.sheetPageCounter = 0;  // EndDocHook
  pdev->job.sheetOpen = 0;
  JobStateEvent(pdev, pdev->pDevMode, 3);
  DevFontTableEvent(pdev, pdev->pDevMode, 3);
  if (failed) {
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  return TRUE;
}
