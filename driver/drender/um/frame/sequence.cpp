// Job, document and page sequencing: the document hooks drive the job start at the first page,
// the page start and end, and the job end with the replay of recorded pages.
#include <cstddef>
#include <cstring>

#include "frame/device.h"
#include "frame/escapes.h"
#include "frame/jobsettings.h"
#include "frame/output.h"
#include "frame/counters.h"
#include "frame/capability.h"
#include "frame/blankcheck.h"
#include "frame/forms.h"
#include "frame/pagestore.h"
#include "frame/placement.h"
#include "frame/record.h"
#include "frame/replay.h"
#include "frame/tabsheet.h"
#include "pclxl/pxlpath.h"
#include "pclxl/pxlsession.h"
#include "pclxl/pxlstate.h"
#include "settings/oemdev.h"
#include "settings/oemdevcore.h"
#include "pjl/pjljob.h"
#include "text/textevents.h"

namespace {
RenderPdev* ValidSurfacePdev(SURFOBJ* pso) {
  RenderPdev* pdev = GetSurfacePdev(pso);
  if (!IsValidPdev(pdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return pdev;
}

OEMDEV* JobSettings(RenderPdev* pdev) {
  return reinterpret_cast<OEMDEV*>(GetOemDev(pdev->devModeObject));
}

LONG PagesPerSheet(RenderPdev* pdev) {
  return GetNupLayoutRow(pdev)->pagesPerSheet;
}

// The page state the printer has after a BeginPage, for a page whose BeginPage the replay writes.
void ResetForRecordedPage(RenderPdev* pdev) {
  ResetStateCacheForSession(pdev);
  ResetWhitePatternList(pdev);
  std::memset(GetClipCache(pdev), 0, sizeof(PxlClipCache));
  GetStateScalars(pdev)->pageClipSet = 0;
}

// A context that continues a running job keeps the job's settings and takes only the page-level
// ones from its own device mode.
void ContinueJobSettings(RenderPdev* oldPdev, RenderPdev* newPdev) {
  OEMDEV* job = static_cast<OEMDEV*>(GlobalAllocZero(sizeof(OEMDEV), 0));
  if (!job) return;
  std::memcpy(job, JobSettings(oldPdev), sizeof(OEMDEV));
  const BYTE* page = reinterpret_cast<const BYTE*>(JobSettings(newPdev));
  BYTE* into = reinterpret_cast<BYTE*>(job);
  auto take = [&](size_t from, size_t to) { std::memcpy(into + from, page + from, to - from); };
#define FIELD(f) offsetof(OEMDEV, f), offsetof(OEMDEV, f) + sizeof(OEMDEV::f)
  take(FIELD(nOrientation));
  take(FIELD(nPaperSize));
  take(FIELD(sizPaper));
  take(FIELD(nOutPaperSize));
  take(FIELD(sizOutPaper));
  take(FIELD(nMediaType));
  take(FIELD(nDefaultSource));
  take(FIELD(nScale));
  take(offsetof(OEMDEV, bBinding), offsetof(OEMDEV, nBindingMode) + 1);
  take(offsetof(OEMDEV, bImgShift), offsetof(OEMDEV, byImageShiftUnit) + 1);
  take(offsetof(OEMDEV, nFrontImgShiftX), offsetof(OEMDEV, nBackImgShiftY_Inch) + sizeof(SHORT));
  take(FIELD(bNup));
  take(FIELD(nNup));
  take(FIELD(nPageLayout));
  take(FIELD(bPageBorder));
  take(FIELD(bRotate180));
  take(FIELD(nDuplex));
  take(FIELD(bWmk));
  take(FIELD(wWmkListPos));
  take(FIELD(WmkInfo));
#undef FIELD
  std::memcpy(JobSettings(newPdev), job, sizeof(OEMDEV));
  SetOemDevChecksum(JobSettings(newPdev));
  GlobalFreeMem(job);
}

// N-up and booklet jobs print on sheets of the layout's own orientation: the job settings carry it
// from the job start on, and the drawn page's geometry follows.
void TakeSheetOrientation(RenderPdev* pdev, LONG orientation) {
  JobSettings(pdev)->nOrientation = (BYTE)orientation;
  CalcSurfaceGeometry(&pdev->surfaceGeometry[0], pdev->surfaceMargins, pdev->devModeObject, orientation);
  pdev->surfaceGeometry[1] = pdev->surfaceGeometry[0];
  pdev->surfaceGeometry[2] = pdev->surfaceGeometry[0];
}

// Ends the sheet of direct printing: the tab stream, EndPage and the per-page reset.
void EndDirectSheet(RenderPdev* pdev) {
  if (TabStepsEnabled()) ExecTabProc(pdev);
  WriteEndPageCurrent(pdev);
  ResetPageState(pdev);
  pdev->job.sheetOpen = 0;
  pdev->job.nextPageDiffers = 0;
}
}  // namespace

BOOL JobStart(RenderPdev* pdev) {
  JobBlock* job = &pdev->job;
  RegisterFormAndSeparatorHooks();  // overlay forms and separator pages take part in the replay
  const JobStorage storage = ReadJobStorage(pdev);
  if (IsImposedLayout(pdev)) {
    // From here on the job settings carry the sheet orientation, which escape 0x10004 reports.
    TakeSheetOrientation(pdev, GetSheetOrientation(pdev));
    job->keptSheetOrientation = JobSettings(pdev)->nOrientation;
  }
  if (JobNeedsRecording(pdev, storage)) job->recordPages = 1;
  if (JobNeedsSelfContainedPages(pdev, storage)) job->selfContainedPages = 1;
  if (job->recordPages) {
    if (!job->recordStore) job->recordStore = CreatePageStore(GetPdevJobId(pdev), PAGESTORE_MEMORY);
    if (!job->spoolStore) job->spoolStore = CreatePageStore(GetPdevJobId(pdev), PAGESTORE_FILE);
    if (!job->recordStore || !job->spoolStore) {
      // Without both stores a recorded job could never be replayed: the pages go straight to the
      // printer instead of being lost at the job end.
      FreeRecording(pdev);
      job->recordPages = 0;
      job->selfContainedPages = 0;
    }
  }
  job->pageOriginX = 0;
  job->pageOriginY = 0;
  if (job->sessionStarted) return TRUE;  // a replaced context continues the running session
  job->tabStreamsDefined = 0;            // a new session has no streams of its own yet
  BeginPjlJob(pdev);
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  CHAR header[64];
  int n = wsprintfA(header, ") HP-PCL XL;%d;%d;\n", cap ? (WORD)cap->sDevInfo_PDLType1 : 3,
                    cap ? (WORD)cap->sDevInfo_PDLType2 : 0);
  PxlWriteBytes(pdev, header, (DWORD)n);
  WriteBeginSession(pdev);
  WriteOpenDataSource(pdev);
  if (job->recordPages && job->spoolStore) RecordJobSegment(pdev, 1);
  job->sessionStarted = 1;
  return TRUE;
}

void PageStart(RenderPdev* pdev) {
  JobBlock* job = &pdev->job;
  job->pageHasMarks = 0;
  if (job->recordPages) {
    // The replay writes the page's BeginPage and placement; the recording holds its content.
    ResetForRecordedPage(pdev);
    SnapshotJobTicket(pdev, &job->currentTicket);
    SetLastBeginPageDuplex(pdev, IsDuplexablePage(pdev) ? JobSettings(pdev)->nDuplex : 1);
    if (IsImposedLayout(pdev)) ++job->sheetPageCounter;
  } else if (!IsImposedLayout(pdev)) {
    if (TabStepsEnabled()) EmitPendingTabSheet(pdev);
    SnapshotJobTicket(pdev, &job->currentTicket);
    WriteBeginPageCurrent(pdev);
    job->sheetOpen = 1;
    SetupPagePlacement(pdev, job->sheetPageCounter);
  } else {
    const LONG p = PagesPerSheet(pdev);
    if (p && job->sheetPageCounter % p == 0) {
      if (TabStepsEnabled()) EmitPendingTabSheet(pdev);
      SnapshotJobTicket(pdev, &job->currentTicket);
      WriteBeginPage(pdev, &job->currentTicket);
    }
    PlaceImposedPage(pdev, job->sheetPageCounter);
    ++job->sheetPageCounter;
  }
  // A page starts without the clip of the page before: a clip path it repeats goes out again.
  ClearSavedClipPath(pdev);
  job->drawingStarted = 0;
}

void PageEnd(RenderPdev* pdev) {
  JobBlock* job = &pdev->job;
  DropOpenCapture(pdev);  // a capture does not span a page end
  if (job->recordPages) {
    EndRecordedPage(pdev);
  } else if (!IsImposedLayout(pdev)) {
    EndDirectSheet(pdev);
  } else {
    const LONG p = PagesPerSheet(pdev);
    if (JobSettings(pdev)->bNupBorder_ui == 1) DrawNupCellBorder(pdev, job->sheetPageCounter);
    if (p && job->sheetPageCounter % p == 0) EndDirectSheet(pdev);
  }
  ResetPageState(pdev);
}

void JobEnd(RenderPdev* pdev) {
  JobBlock* job = &pdev->job;
  DropOpenCapture(pdev);
  if (job->recordPages) {
    // Bytes written after the last page end are dropped; an unended last page is recorded.
    if (job->recordStore) ResetPageStore(job->recordStore, TRUE);
    if (!(pdev->flags & PDEVF_PAGE_ENDED)) EndRecordedPage(pdev);
  } else {
    const LONG p = PagesPerSheet(pdev);
    if (IsImposedLayout(pdev) && p && job->sheetPageCounter % p != 0) {
      EndDirectSheet(pdev);  // a partly filled sheet
    } else if (!(pdev->flags & PDEVF_PAGE_ENDED)) {
      EndDirectSheet(pdev);
    }
    if (TabStepsEnabled()) PrintTabPostPage(pdev);
  }
  ReleaseDownloadedFonts(pdev);
  WriteCloseDataSource(pdev);
  WriteEndSession(pdev);
  EndPjlJob(pdev);
  SetSideCount(pdev, 0);
  job->sheetOpen = 0;
  job->nextPageDiffers = 0;
  BOOL replayed = TRUE;
  if (!job->skipStoredReplay && job->recordPages && job->spoolStore) {
    RecordJobSegment(pdev, 2);
    ReplayHooks* hooks = GetReplayHooks();
    if (IsFormCreationJob(pdev) && hooks->writeOverlayForm)
      replayed = hooks->writeOverlayForm(pdev);
    else
      replayed = ReplayStoredJob(pdev);
  }
  DiscardFormFile(pdev);  // a form file that received nothing holds no form afterwards
  job->recordPages = 0;
  job->selfContainedPages = 0;
  FreeRecording(pdev);
  ClearLastBeginPage(pdev);
  job->sheetPageCounter = 0;
  SetSideCount(pdev, 0);
  SetFaceCount(pdev, 0);
  // The document's own orientation comes back (the sheet orientation of the job start undone).
  if (IsImposedLayout(pdev)) TakeSheetOrientation(pdev, GetPrintedOrientation(pdev));
  job->keptOrientation = 0;
  job->keptSheetOrientation = 0;
  if (!replayed) {
    // What could be sent (at least the job's tail) goes out; the document reports the failure.
    FlushOutput(pdev);
    pdev->flags |= PDEVF_WRITE_FAILED;
  }
}

void CopyPrintTimeAuth(RenderPdev* oldPdev, RenderPdev* newPdev) {
  const BYTE* from = GetOemDev(oldPdev->devModeObject);
  BYTE* to = GetOemDev(newPdev->devModeObject);
  // The user and account data given at print time (user name and password).
  auto copy = [&](size_t offset, size_t length) { std::memcpy(to + offset, from + offset, length); };
#define COPY_FIELD(f) copy(offsetof(OEMDEV, f), sizeof(OEMDEV::f))
  COPY_FIELD(nUserType);
  COPY_FIELD(szUserName);
  COPY_FIELD(abyUserPass);
  COPY_FIELD(nUserPassLen);
  WORD accounts;
  std::memcpy(&accounts, oldPdev->pDevMode + 7904 + 132 + 964, sizeof accounts);
  if (accounts) {
    // Department and expense-code data.
    COPY_FIELD(szDepartmentName);
    COPY_FIELD(abyDepartmentPass);
    COPY_FIELD(nDepartmentPassLen);
    COPY_FIELD(nServerSetting);
    COPY_FIELD(szTreeDomainName);
    COPY_FIELD(szExpenseCode);
    COPY_FIELD(abyExpenseCodePass);
    COPY_FIELD(nExpenseCodePassLen);
  }
#undef COPY_FIELD
  copy(offsetof(OEMDEV, bCopyProtect), sizeof(OEMDEV::bCopyProtect));
}

void TransferJobState(RenderPdev* oldPdev, RenderPdev* newPdev) {
  JobBlock* from = &oldPdev->job;
  if (!newPdev->jobId && from->sessionStarted) {
    // The last page's bytes stay contiguous in the job's store.
    ReleaseDownloadedFonts(oldPdev);
    if (from->recordPages) FlushIntoLastPage(oldPdev);
  }
  // The fonts still on the printer stay usable: the new context takes over their list.
  CarryDownloadList(oldPdev, newPdev);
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
  to->tabStreamsDefined = from->tabStreamsDefined;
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
  from->jobFeatureBlock = nullptr;  // the block moves with the job: freed once, by its last context
  CopyPrintTimeAuth(oldPdev, newPdev);
  // The printer's device record (DEVOPTION) follows the job.
  std::memcpy(newPdev->pDevMode + 7904 + 132, oldPdev->pDevMode + 7904 + 132, 1504);
  if (newPdev->jobId || !from->sessionStarted) {
    SetOemDevChecksum(JobSettings(newPdev));
    return;
  }
  ContinueJobSettings(oldPdev, newPdev);
  // What the job's feature block switched off stays off, whatever the new device mode says.
  if (to->jobFeatureBlock) {
    ApplyJobFeatureBlock(static_cast<const BYTE*>(to->jobFeatureBlock), GetOemDev(newPdev->devModeObject));
    SetOemDevChecksum(JobSettings(newPdev));
  }
  const OEMDEV* before = JobSettings(oldPdev);
  const OEMDEV* after = JobSettings(newPdev);
  const BOOL paper = PaperSettingsDiffer(before, after);
  const BOOL layout = LayoutSettingsDiffer(before, after);
  const BOOL imposed = IsImposedLayout(newPdev);
  if (to->recordPages) {
    if (imposed && (paper || layout)) to->sheetPageCounter = 0;
    return;
  }
  to->nextPageDiffers = paper;
  const WORD copies = after->nCopies ? after->nCopies : 1;
  if (!imposed) {
    if (paper && IsBackSide(newPdev)) {
      AddFaces(newPdev, copies);  // the next page starts a new sheet
      AddSides(newPdev, 1);
    }
    to->nextPageDiffers = 0;
    return;
  }
  if (!paper && !layout) return;
  const LONG p = PagesPerSheet(oldPdev);
  if (!p) return;
  if (to->sheetPageCounter % p) {
    // The partly filled sheet ends on the old context; its counts go on with the new one.
    if (TabStepsEnabled()) ExecTabProc(oldPdev);
    std::memcpy(to->tabState, from->tabState, sizeof to->tabState);
    oldPdev->job.sideCount = to->sideCount;
    oldPdev->job.faceCount = to->faceCount;
    oldPdev->job.nextPageDiffers = to->nextPageDiffers;
    WriteEndPageCurrent(oldPdev);
    to->sideCount = oldPdev->job.sideCount;
    to->faceCount = oldPdev->job.faceCount;
    std::memcpy(to->lastBeginPage, from->lastBeginPage, sizeof to->lastBeginPage);
    ResetPageState(newPdev);
    to->sheetOpen = 0;
  } else if (paper && IsBackSide(newPdev)) {
    AddFaces(newPdev, copies);
    AddSides(newPdev, 1);
  }
  to->nextPageDiffers = 0;
  to->sheetPageCounter = 0;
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
      ComputePageCoverage(pso);  // the blank-page check's measure of the page just recorded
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
