// Tab sheets and tab streams.
#include "frame/tabsheet.h"

#include "frame/counters.h"
#include "frame/jobsettings.h"
#include "frame/pagestore.h"
#include "pclxl/pxlsession.h"
#include "pclxl/pxlstate.h"
#include "settings/oemdev.h"

namespace {
const DWORD kTag = POOL_TAG('D', 't', 'a', 'b');
const DWORD kCopyBuffer = 65536;

OEMDEV* Settings(RenderPdev* pdev) {
  return reinterpret_cast<OEMDEV*>(GetOemDev(pdev->devModeObject));
}

void EndTabPage(RenderPdev* pdev) {
  const OEMDEV* oem = Settings(pdev);
  WriteEndPage(pdev, oem->bCollate ? 1 : (oem->nCopies ? oem->nCopies : 1));
  ResetStateCache(pdev);
  pdev->job.tabPageOpen = 0;
}
}  // namespace

BOOL TabStepsEnabled() {
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  const LONG kind = cap ? cap->PPS_TabPaperSetting : 0;
  return kind == 0 || kind == 1;
}

void ResetPageState(RenderPdev* pdev) {
  if (Settings(pdev)->nFontDownLoad == 2) ReleaseDownloadedFonts(pdev);
  ResetStateCache(pdev);
  pdev->job.lastSolidColors[0] = pdev->job.lastSolidColors[1] = 0xFFFFFF;
  pdev->job.drawingStarted = 0;
}

void ExecTabProc(RenderPdev* pdev) {
  TabSheetState* t = GetTabState(pdev);
  if (!t->tabProcArmed || !t->tabProcReady) return;
  // A stream that was never defined cannot be executed: the printer would end the job.
  if (pdev->job.tabStreamsDefined & TAB_STREAM_PROC) ExecAndRemoveStream(pdev, "TABPROC");
  t->tabProcArmed = 0;
  t->tabProcReady = 0;
}

void PrintTabPostPage(RenderPdev* pdev) {
  TabSheetState* t = GetTabState(pdev);
  if (!t->tabPostArmed) return;
  if (!(pdev->job.tabStreamsDefined & TAB_STREAM_POST)) {
    // Its stream was never defined: there is no page to print, and its ExecStream would end the
    // job on the printer.
    t->tabPostArmed = 0;
    return;
  }
  const DWORD sides = GetSideCount(pdev);
  OEMDEV* oem = Settings(pdev);
  const BYTE orientation = oem->nOrientation;
  const SHORT source = oem->nDefaultSource, media = oem->nMediaType;
  const WORD copies = oem->nCopies;
  const BYTE duplex = oem->nDuplex;
  // The page goes out with the settings of the last page begun.
  if (pdev->job.keptOrientation) oem->nOrientation = pdev->job.keptOrientation;
  if (GetLastBeginPageTray(pdev)) oem->nDefaultSource = (SHORT)(GetLastBeginPageTray(pdev) - 1);
  if (GetLastBeginPageMedia(pdev)) oem->nMediaType = (SHORT)(GetLastBeginPageMedia(pdev) - 1);
  if (GetLastEndPageCopies(pdev)) oem->nCopies = GetLastEndPageCopies(pdev);
  if (GetLastBeginPageDuplex(pdev)) oem->nDuplex = GetLastBeginPageDuplex(pdev);
  pdev->job.tabPageOpen = 1;
  WriteBeginPage(pdev, &pdev->job.currentTicket);
  ResetPageState(pdev);
  ExecAndRemoveStream(pdev, "TABPROCPOST");
  EndTabPage(pdev);
  SetSideCount(pdev, sides);
  t->tabPostArmed = 0;
  oem->nOrientation = orientation;
  oem->nDefaultSource = source;
  oem->nMediaType = media;
  oem->nCopies = copies;
  oem->nDuplex = duplex;
}

BOOL BeginTabSheet(RenderPdev* pdev) {
  TabSheetState* t = GetTabState(pdev);
  if (!t->tabRecordMode && ((pdev->flags & PDEVF_PAGE_OPEN) || pdev->job.sheetOpen)) {
    // A tab sheet printed at once is a page of its own: inside an open page its BeginPage would
    // break the stream.
    return FALSE;
  }
  t->savedSideCount = GetSideCount(pdev);
  if (t->tabRecordMode) {
    ReleaseDownloadedFonts(pdev);
    ResetStateCache(pdev);
    StartCapture(pdev);
    return TRUE;
  }
  pdev->job.tabPageOpen = 1;
  WriteBeginPage(pdev, &pdev->job.currentTicket);
  ResetPageState(pdev);
  return TRUE;
}

void EndTabSheet(RenderPdev* pdev) {
  TabSheetState* t = GetTabState(pdev);
  if (t->tabRecordMode) {
    if (!IsCaptureRunning(pdev)) return;  // no tab sheet was begun
    ReleaseDownloadedFonts(pdev);
    t->savedRecordStore = FinishCapture(pdev);  // the tab sheet waits for the next page
    return;
  }
  if (!pdev->job.tabPageOpen) return;  // no tab page was begun: no EndPage to write
  EndTabPage(pdev);
  SetSideCount(pdev, t->savedSideCount);
  t->savedSideCount = 0;
}

void EmitPendingTabSheet(RenderPdev* pdev) {
  TabSheetState* t = GetTabState(pdev);
  // A capture still running holds the outer sink in the saved store: nothing waits yet.
  if (!t->tabRecordMode || IsCaptureRunning(pdev)) return;
  t->tabRecordMode = 0;
  PageStore* captured = t->savedRecordStore;
  t->savedRecordStore = nullptr;
  if (!captured) return;
  PageSegment seg;
  InitWholePageSegment(&seg, 0, captured, &pdev->job.currentTicket);
  BYTE* buffer = static_cast<BYTE*>(GlobalAllocZero(kCopyBuffer, kTag));
  if (buffer) {
    BeginTabSheet(pdev);
    CopySegmentOut(pdev, &seg, buffer, kCopyBuffer, nullptr);
    EndTabSheet(pdev);
    GlobalFreeMem(buffer);
  }
  FreePageStore(captured);
}

void RunTabProcForTicket(RenderPdev* pdev, const JobTicket* ticket) {
  if (ticket && ticket->marker == 1) ExecTabProc(pdev);
}

void RunTabPostForTicket(RenderPdev* pdev, const JobTicket* ticket) {
  if (ticket && ticket->marker == 0) PrintTabPostPage(pdev);
}

void SetTabMarker(RenderPdev* pdev, DWORD index, BYTE marker) {
  JobBlock* job = &pdev->job;
  if (job->pageSegments && index < job->pageSegmentCount)
    job->pageSegments[index].ticket.marker = marker;
  else
    job->currentTicket.marker = marker;
}
