// Stored-page replay.
#include "frame/replay.h"

#include <cstdio>
#include <cstring>

#include "frame/capability.h"
#include "frame/counters.h"
#include "frame/jobsettings.h"
#include "frame/output.h"
#include "frame/pagestore.h"
#include "frame/placement.h"
#include "frame/record.h"
#include "frame/tabsheet.h"
#include "pclxl/pxlpath.h"
#include "pclxl/pxlsession.h"
#include "pclxl/pxlstate.h"
#include "settings/oemdev.h"

namespace {
const DWORD kTag = POOL_TAG('D', 'r', 'p', '1');
const DWORD kCopyBuffer = 65536;
const SHORT kSameTray = 0x7FFF;
const SHORT kInterleafMedia = 257;

ReplayHooks g_hooks = {};

OEMDEV* Settings(RenderPdev* pdev) {
  return reinterpret_cast<OEMDEV*>(GetOemDev(pdev->devModeObject));
}

struct Replay {
  RenderPdev* pdev;
  BYTE* buffer;
  WORD pageCopies;
  LONG n;
  bool pageOpen;
};

const JobTicket* TicketOf(Replay& r, LONG i) {
  return &r.pdev->job.pageSegments[i].ticket;
}

// Makes a ticket's settings current and rebuilds the drawn page's geometry for its orientation.
void ApplyTicket(RenderPdev* pdev, const JobTicket* t) {
  ApplyJobTicket(pdev, t);
  CalcSurfaceGeometry(&pdev->surfaceGeometry[0], pdev->surfaceMargins, pdev->devModeObject,
                      Settings(pdev)->nOrientation);
}

void OverlayAt(RenderPdev* pdev, int position) {
  if (g_hooks.applyOverlayAt) g_hooks.applyOverlayAt(pdev, position);
}

bool TwoSidedJob(RenderPdev* pdev) {
  return Settings(pdev)->nDuplex == 2;
}

void BeginPageWith(Replay& r, const JobTicket* t, SHORT tray = 0, bool useTray = false) {
  ApplyTicket(r.pdev, t);
  if (useTray) Settings(r.pdev)->nDefaultSource = tray;
  WriteBeginPage(r.pdev, t);
  r.pageOpen = true;
}

void EndPageWith(Replay& r, WORD copies) {
  WriteEndPage(r.pdev, copies ? copies : 1);
  r.pageOpen = false;
}

// A side the driver leaves empty: BeginPage and EndPage, not counted as a document page.
void BlankSide(Replay& r, const JobTicket* t, SHORT tray = 0, bool useTray = false) {
  r.pdev->job.driverSheetInProgress = 1;
  BeginPageWith(r, t, tray, useTray);
  EndPageWith(r, r.pageCopies);
  r.pdev->job.driverSheetInProgress = 0;
}

SHORT CoverTray(RenderPdev* pdev, SHORT tray) {
  return tray == kSameTray ? Settings(pdev)->nDefaultSource : tray;
}

BOOL CopyPage(Replay& r, const PageSegment* seg, PageStore* target) {
  return CopySegmentOut(r.pdev, seg, r.buffer, kCopyBuffer, target);
}

// ---- plain, N-up, poster and OHP pages ----

BOOL StoredPageReplay(Replay& r, LONG start, LONG end) {
  RenderPdev* pdev = r.pdev;
  JobBlock* job = &pdev->job;
  OEMDEV* previous = static_cast<OEMDEV*>(GlobalAllocZero(sizeof(OEMDEV), kTag));
  if (!previous) return FALSE;
  BOOL ok = TRUE;
  LONG s = start;
  while (ok && s < end) {
    ApplyTicket(pdev, TicketOf(r, s));
    const OEMDEV* oem = Settings(pdev);
    const LONG p = GetNupLayoutRow(pdev)->pagesPerSheet;
    const BYTE ohp = IsDriverOhpInterleave(pdev) ? oem->nOHPMode : 0;
    const LONG division = GetSheetPosterDivision(pdev);
    const bool capture = ohp == 1 || ohp == 2 || division > 1;
    const WORD copyLoop = ohp == 1 || ohp == 2 ? r.pageCopies : 1;
    const WORD endCopies = ohp == 1 || ohp == 2 ? 1 : r.pageCopies;
    const bool imposed = IsImposedLayout(pdev) != FALSE;
    if (capture) {
      if (!job->recordStore) job->recordStore = CreatePageStore(GetPdevJobId(pdev), PAGESTORE_MEMORY);
      if (!job->recordStore) {
        ok = FALSE;
        break;
      }
      ResetPageStore(job->recordStore, TRUE);
      job->recordPages = 1;
    } else {
      BeginPageWith(r, TicketOf(r, s));
      OverlayAt(pdev, 0);
      if (!imposed) {
        job->sheetOpen = 1;
        SetupPagePlacement(pdev, job->sheetPageCounter);
      }
    }
    LONG i = s;
    const LONG last = p > 0 && s + p < end ? s + p : end;
    for (; i < last; ++i) {
      std::memcpy(previous, Settings(pdev), sizeof(OEMDEV));
      ApplyTicket(pdev, TicketOf(r, i));
      if (i > s) {
        const bool paper = PaperSettingsDiffer(previous, Settings(pdev));
        if (paper || LayoutSettingsDiffer(previous, Settings(pdev))) {
          job->nextPageDiffers = paper ? 1 : 0;
          job->sheetPageCounter = 0;
          break;  // the sheet ends before page i
        }
      }
      ResetPageState(pdev);
      if (imposed) {
        PlaceImposedPage(pdev, job->sheetPageCounter);
        ++job->sheetPageCounter;
      }
      if (!CopyPage(r, &job->pageSegments[i], capture ? job->recordStore : nullptr)) {
        ok = FALSE;
        break;
      }
      if (imposed) {
        if (Settings(pdev)->bNupBorder_ui == 1) DrawNupCellBorder(pdev, job->sheetPageCounter);
        if (p && job->sheetPageCounter % p == 0) job->sheetOpen = 0;
      } else {
        job->sheetOpen = 0;
      }
      ResetStateCache(pdev);
    }
    if (!ok) break;
    if (i == last && i < end && i > s) {
      std::memcpy(previous, Settings(pdev), sizeof(OEMDEV));
      ApplyTicket(pdev, TicketOf(r, i));
      if (PaperSettingsDiffer(previous, Settings(pdev)) || LayoutSettingsDiffer(previous, Settings(pdev))) {
        job->nextPageDiffers = PaperSettingsDiffer(previous, Settings(pdev)) ? 1 : 0;
        job->sheetPageCounter = 0;
      }
    }
    ApplyTicket(pdev, TicketOf(r, s));
    if (capture) {
      job->recordPages = 0;
      char name[16];
      std::snprintf(name, sizeof name, "P%ld", (long)(s + 1));
      PageSegment whole;
      InitWholePageSegment(&whole, 0, job->recordStore, TicketOf(r, s));
      if (!WriteStreamDefinition(pdev, &whole, name, r.buffer, kCopyBuffer)) {
        ok = FALSE;
        break;
      }
      LONG x = 0, y = 0, w = 0, h = 0;
      GetFitPlacement(pdev, &x, &y, &w, &h);
      const LONG d = division > 1 ? division : 1;
      JobTicket interleaf = *TicketOf(r, s);
      {
        OEMDEV* oem2 = Settings(pdev);
        const SHORT tray = oem2->nDefaultSource, media = oem2->nMediaType;
        oem2->nDefaultSource = oem2->nOHPTray;
        oem2->nMediaType = kInterleafMedia;
        SnapshotJobTicket(pdev, &interleaf);
        interleaf.marker = TicketOf(r, s)->marker;
        oem2->nDefaultSource = tray;
        oem2->nMediaType = media;
      }
      // A stream is removed inside the page that uses it last: PCL XL takes RemoveStream only
      // within a page.
      for (WORD c = 0; c < copyLoop; ++c) {
        const bool lastCopy = c + 1 == copyLoop;
        for (LONG row = 0; row < d; ++row) {
          for (LONG col = 0; col < d; ++col) {
            BeginPageWith(r, TicketOf(r, s));
            OverlayAt(pdev, 0);
            if (!imposed) SetupPagePlacement(pdev, job->sheetPageCounter);
            if (d > 1)
              ExecPosterTile(pdev, s, name, d, w, h, col, row);
            else
              WriteExecStream(pdev, name);
            ResetStateCache(pdev);
            DrawPosterCutLine(pdev, x, y, w, h);
            OverlayAt(pdev, 1);
            if (TabStepsEnabled()) RunTabProcForTicket(pdev, TicketOf(r, s));
            if (lastCopy && ohp != 2 && row == d - 1 && col == d - 1) WriteRemoveStream(pdev, name);
            EndPageWith(r, endCopies);
            ResetPageState(pdev);
          }
        }
        job->sheetOpen = 0;
        if (TabStepsEnabled()) RunTabPostForTicket(pdev, TicketOf(r, s));
        if (ohp == 2) {
          BeginPageWith(r, &interleaf);
          if (!imposed) SetupPagePlacement(pdev, job->sheetPageCounter);
          WriteExecStream(pdev, name);
          ResetStateCache(pdev);
          if (lastCopy) WriteRemoveStream(pdev, name);
          EndPageWith(r, endCopies);
        } else if (ohp == 1) {
          job->driverSheetInProgress = 1;
          BeginPageWith(r, &interleaf);
          EndPageWith(r, endCopies);
          job->driverSheetInProgress = 0;
        }
        ApplyTicket(pdev, TicketOf(r, s));
      }
    } else {
      OverlayAt(pdev, 1);
      if (TabStepsEnabled()) RunTabProcForTicket(pdev, TicketOf(r, s));
      EndPageWith(r, r.pageCopies);
      ResetStateCache(pdev);
      job->sheetOpen = 0;
      job->nextPageDiffers = 0;
      if (TabStepsEnabled()) RunTabPostForTicket(pdev, TicketOf(r, i > s ? i - 1 : s));
    }
    s = i > s ? i : s + 1;
  }
  job->recordPages = 0;
  GlobalFreeMem(previous);
  return ok;
}

// ---- booklets ----

BOOL PrintBookletSheets(Replay& r, const PageSegment* list, DWORD count, BOOL rotate) {
  RenderPdev* pdev = r.pdev;
  JobBlock* job = &pdev->job;
  if (!count) return TRUE;
  ApplyTicket(pdev, &list[0].ticket);
  job->keptOrientation = Settings(pdev)->nOrientation;  // the sheet orientation the ticket carries
  const BYTE jobRotate = Settings(pdev)->bRotate180;
  const DWORD p = 2;
  for (DWORD s = 0; s < count; s += p) {
    ApplyTicket(pdev, &list[s].ticket);
    Settings(pdev)->bRotate180 = rotate || jobRotate ? 1 : 0;
    WriteBeginPage(pdev, &list[s].ticket);
    r.pageOpen = true;
    for (DWORD j = s; j < s + p && j < count; ++j) {
      ApplyTicket(pdev, &list[j].ticket);
      WritePushGS(pdev);
      if (list[j].store) {
        ResetPageState(pdev);
        PlaceImposedPage(pdev, job->sheetPageCounter);
        ++job->sheetPageCounter;
        if (!CopyPage(r, &list[j], nullptr)) return FALSE;
        if (Settings(pdev)->bBookletBorder) DrawNupCellBorder(pdev, job->sheetPageCounter);
      } else {
        ++job->sheetPageCounter;
      }
      WritePopGS(pdev);
    }
    EndPageWith(r, r.pageCopies);
    job->sheetOpen = 0;
    job->nextPageDiffers = 0;
  }
  return TRUE;
}

// A list of page segments with room for the blank slots a folded sheet needs.
PageSegment* NewSlotList(DWORD slots) {
  if (slots == 0 || slots > 0x10000) return nullptr;
  return static_cast<PageSegment*>(GlobalAllocZero((size_t)slots * sizeof(PageSegment), kTag));
}

void BlankSlot(PageSegment* slot, const JobTicket* ticket) {
  std::memset(slot, 0, sizeof *slot);
  slot->ticket = *ticket;
}

BOOL PrintBookletRange(Replay& r, LONG start, LONG end) {
  RenderPdev* pdev = r.pdev;
  ApplyTicket(pdev, TicketOf(r, start));
  const DWORD count = (DWORD)(end - start);
  const DWORD padded = (count + 3) / 4 * 4;
  PageSegment* list = NewSlotList(padded);
  if (!list) return FALSE;
  for (DWORD k = 0; k < padded; ++k) {
    if (k < count)
      list[k] = pdev->job.pageSegments[start + (LONG)k];
    else
      BlankSlot(&list[k], TicketOf(r, end - 1));
  }
  BOOL ok = ImposeBooklet(list, padded, Settings(pdev)->nBookletOrder) &&
            PrintBookletSheets(r, list, padded, FALSE);
  GlobalFreeMem(list);
  return ok;
}

BOOL PrintBookletCovers(Replay& r, LONG backMode, LONG frontCount, LONG bodyEnd) {
  RenderPdev* pdev = r.pdev;
  ApplyTicket(pdev, TicketOf(r, 0));
  OEMDEV* oem = Settings(pdev);
  const BYTE frontMode = IsDriverFrontCover(pdev) ? oem->nFrontCoverMode : 0;
  if (!frontMode && !backMode) return TRUE;
  const SHORT tray = CoverTray(pdev, frontMode ? oem->nFrontCoverTray : oem->nBackCoverTray);
  PageSegment slots[4];
  const LONG pick[4] = {frontCount >= 1 ? 0 : -1, frontCount == 2 ? 1 : -1, bodyEnd < r.n - 1 ? r.n - 2 : -1,
                        bodyEnd < r.n ? r.n - 1 : -1};
  for (int k = 0; k < 4; ++k) {
    if (pick[k] >= 0)
      slots[k] = pdev->job.pageSegments[pick[k]];
    else
      BlankSlot(&slots[k], TicketOf(r, 0));
    // Every slot goes on the cover tray, printed as a folded booklet sheet.
    ApplyTicket(pdev, &slots[k].ticket);
    Settings(pdev)->nDefaultSource = tray;
    Settings(pdev)->nDuplex = 3;
    const JobTicket original = slots[k].ticket;
    SnapshotJobTicket(pdev, &slots[k].ticket);
    slots[k].ticket.sessionStarted = original.sessionStarted;
    slots[k].ticket.marker = original.marker;
  }
  if (!ImposeBooklet(slots, 4, oem->nBookletOrder)) return FALSE;
  if (frontMode == 1 || backMode == 1) pdev->job.driverSheetInProgress = 1;
  BOOL ok = PrintBookletSheets(r, slots, 4, FALSE);
  pdev->job.driverSheetInProgress = 0;
  return ok;
}

// ---- covers ----

// One page printed on a cover sheet from the cover tray, one-sided placement.
BOOL PrintCoverPage(Replay& r, LONG i, SHORT trayField, JobTicket* coverTicket) {
  RenderPdev* pdev = r.pdev;
  ApplyTicket(pdev, TicketOf(r, i));
  OEMDEV* oem = Settings(pdev);
  oem->nOrientation = (BYTE)GetPrintedOrientation(pdev);
  oem->nNup = 0;
  oem->nDefaultSource = CoverTray(pdev, trayField);
  ResetPageState(pdev);
  SnapshotJobTicket(pdev, coverTicket);
  CalcSurfaceGeometry(&pdev->surfaceGeometry[0], pdev->surfaceMargins, pdev->devModeObject, oem->nOrientation);
  WriteBeginPage(pdev, coverTicket);
  r.pageOpen = true;
  OverlayAt(pdev, 0);
  SetupPagePlacement(pdev, i);
  if (!CopyPage(r, &pdev->job.pageSegments[i], nullptr)) return FALSE;
  OverlayAt(pdev, 1);
  EndPageWith(r, r.pageCopies);
  return TRUE;
}

bool TicketDuplexable(RenderPdev* pdev, const JobTicket* t) {
  ApplyTicket(pdev, t);
  return IsDuplexablePage(pdev) != FALSE;
}

BOOL PrintFrontCover(Replay& r, LONG frontCount) {
  RenderPdev* pdev = r.pdev;
  ApplyTicket(pdev, TicketOf(r, 0));
  const BYTE mode = Settings(pdev)->nFrontCoverMode;
  const SHORT trayField = Settings(pdev)->nFrontCoverTray;
  const bool twoSided = TwoSidedJob(pdev);
  JobTicket cover;
  for (LONG i = 0; i < frontCount; ++i) {
    if (!PrintCoverPage(r, i, trayField, &cover)) return FALSE;
    if (mode == 3 && twoSided && IsDuplexablePage(pdev) && IsBackSide(pdev)) {
      const bool lastCover = i == frontCount - 1;
      if (lastCover || !TicketDuplexable(pdev, TicketOf(r, i + 1))) BlankSide(r, &cover);
    }
    ResetStateCache(pdev);
  }
  ApplyTicket(pdev, TicketOf(r, 0));
  const SHORT tray = CoverTray(pdev, trayField);
  if (mode == 1) {
    BlankSide(r, TicketOf(r, 0), tray, true);
    if (twoSided && IsDuplexablePage(pdev) && IsBackSide(pdev)) BlankSide(r, TicketOf(r, 0), tray, true);
  } else if (mode == 2 && frontCount > 0) {
    ApplyTicket(pdev, &cover);
    if (twoSided && IsDuplexablePage(pdev) && IsBackSide(pdev)) BlankSide(r, &cover);
  }
  return TRUE;
}

BOOL PrintBackCover(Replay& r, LONG backMode, LONG bodyEnd, bool moreFollows) {
  RenderPdev* pdev = r.pdev;
  const LONG lastBody = bodyEnd - 1 > 0 ? bodyEnd - 1 : 0;
  ApplyTicket(pdev, TicketOf(r, lastBody));
  Settings(pdev)->nOrientation = (BYTE)GetPrintedOrientation(pdev);
  JobTicket last;
  SnapshotJobTicket(pdev, &last);
  const bool twoSided = TwoSidedJob(pdev);
  const SHORT trayField = Settings(pdev)->nBackCoverTray;
  const SHORT tray = CoverTray(pdev, trayField);
  if (twoSided && IsDuplexablePage(pdev) && IsBackSide(pdev)) BlankSide(r, &last);
  if (backMode == 1) {
    BlankSide(r, &last, tray, true);
    if (twoSided && IsDuplexablePage(pdev) && moreFollows && IsBackSide(pdev)) BlankSide(r, &last, tray, true);
    return TRUE;
  }
  if (backMode == 2 && bodyEnd < r.n) {
    ApplyTicket(pdev, TicketOf(r, bodyEnd));
    if (TwoSidedJob(pdev) && IsDuplexablePage(pdev)) BlankSide(r, TicketOf(r, bodyEnd), tray, true);
  }
  JobTicket cover;
  for (LONG j = bodyEnd; j < r.n; ++j) {
    if (!PrintCoverPage(r, j, trayField, &cover)) return FALSE;
    if (backMode == 3 && TwoSidedJob(pdev) && IsBackSide(pdev)) {
      if (j == r.n - 1 || !TicketDuplexable(pdev, TicketOf(r, j + 1))) BlankSide(r, &cover);
    }
    ResetStateCache(pdev);
  }
  return TRUE;
}

bool IsBookletTicket(RenderPdev* pdev, const JobTicket* t) {
  ApplyTicket(pdev, t);
  return IsBookletMode(pdev) != FALSE;
}

BOOL ReplayBody(Replay& r, LONG start, LONG end) {
  RenderPdev* pdev = r.pdev;
  LONG d = start;
  while (d < end) {
    const bool booklet = IsBookletTicket(pdev, TicketOf(r, d));
    LONG i = d + 1;
    while (i < end && !(TicketOf(r, i)->sessionStarted && IsBookletTicket(pdev, TicketOf(r, i)) != booklet)) ++i;
    pdev->job.sheetPageCounter = 0;
    ApplyTicket(pdev, TicketOf(r, d));
    if (booklet) {
      if (TwoSidedJob(pdev) && IsBackSide(pdev)) BlankSide(r, TicketOf(r, d));
      if (!PrintBookletRange(r, d, i)) return FALSE;
    } else if (!StoredPageReplay(r, d, i)) {
      return FALSE;
    }
    d = i;
  }
  return TRUE;
}

bool PrintSeparator(RenderPdev* pdev, BOOL closing, BOOL lastCopy) {
  if (!g_hooks.printSeparatorPage) return true;
  return g_hooks.printSeparatorPage(pdev, closing, lastCopy) != FALSE;
}

const PageSegment* TailSegment(JobBlock* job) {
  const DWORD at = job->jobHeadRecorded ? 1 : 0;
  return at < job->jobSegmentCount ? &job->jobSegments[at] : nullptr;
}
}  // namespace

ReplayHooks* GetReplayHooks() {
  return &g_hooks;
}

BOOL ImposeBooklet(PageSegment* list, DWORD count, LONG order) {
  if (!list || count % 4) return FALSE;
  PageSegment* copy = NewSlotList(count);
  if (!copy) return FALSE;
  std::memcpy(copy, list, (size_t)count * sizeof(PageSegment));
  for (DWORD k = 0; k < count / 4; ++k) {
    DWORD take[4] = {count - 1 - 2 * k, 2 * k, 2 * k + 1, count - 2 - 2 * k};
    if (order == 2 || order == 4) {
      take[0] = 2 * k;
      take[1] = count - 1 - 2 * k;
      take[2] = count - 2 - 2 * k;
      take[3] = 2 * k + 1;
    }
    for (int j = 0; j < 4; ++j) list[4 * k + j] = copy[take[j]];
  }
  GlobalFreeMem(copy);
  return TRUE;
}

BOOL ReplayStoredJob(RenderPdev* pdev) {
  JobBlock* job = &pdev->job;
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  const DEVOPTION* opt = reinterpret_cast<const DEVOPTION*>(pdev->devModeObject + 7904 + 132);
  const bool storage = IsHddInstalled(GetRenderDevOptionTable(), opt) || IsMemoryCardInstalled(GetRenderDevOptionTable(), opt);
  job->recordPages = 0;
  // Every recorded page is replayed, however many the job has (a 16-bit count would lose them).
  Replay r{pdev, nullptr, 1, job->pageSegmentCount > 0x7FFFFFFFu ? 0x7FFFFFFF : (LONG)job->pageSegmentCount, false};
  OEMDEV* oem = Settings(pdev);
  if (r.n > 0) ApplyTicket(pdev, TicketOf(r, 0));
  const bool frontOn = IsDriverFrontCover(pdev) && oem->nFrontCoverMode;
  const bool backOn = IsDriverBackCover(pdev) && oem->nBackCoverMode;
  const LONG frontCount = !frontOn ? 0 : oem->nFrontCoverMode == 2 ? (r.n < 1 ? r.n : 1)
                                      : oem->nFrontCoverMode == 3 ? (r.n < 2 ? r.n : 2) : 0;
  LONG backMode = backOn ? oem->nBackCoverMode : 0;
  if (backMode == 3 && r.n == frontCount + 1) backMode = 2;
  LONG bodyEnd = r.n;
  if (backMode == 2) bodyEnd = r.n - 1 > frontCount ? r.n - 1 : frontCount;
  if (backMode == 3) bodyEnd = r.n - 2 > frontCount ? r.n - 2 : frontCount;
  const BYTE separatorMode = IsSeparatorSheetOn(pdev) ? oem->CoverPrinter.nSeparatorMode : 0;
  const WORD copies = oem->nCopies ? oem->nCopies : 1;
  WORD loops = 1;
  if (!DriverCollates(pdev)) {
    r.pageCopies = copies;
  } else if (separatorMode == 1) {
    loops = IsDriverSeparatorPage() ? copies : 1;
  } else if (!(cap && cap->Collate && storage)) {
    loops = copies;
  }
  r.buffer = static_cast<BYTE*>(GlobalAllocZero(kCopyBuffer, kTag));
  const PageSegment* head = job->jobHeadRecorded && job->jobSegmentCount ? &job->jobSegments[0] : nullptr;
  if (!r.buffer) {
    // Without a copy buffer nothing of the job can be sent.
    return FALSE;
  }
  BOOL ok = TRUE;
  if (head && !CopySegmentOut(pdev, head, r.buffer, kCopyBuffer, nullptr)) ok = FALSE;
  if (ok && g_hooks.defineOverlayStreams) g_hooks.defineOverlayStreams(pdev);
  if (ok && separatorMode == 1) {
    if (r.n > 0) ApplyTicket(pdev, TicketOf(r, 0));
    job->keptOrientation = 0;
    ok = PrintSeparator(pdev, FALSE, TRUE);
  }
  if (ok && r.n > 0) {
    const DWORD sides = GetSideCount(pdev);
    for (WORD c = 0; ok && c < loops; ++c) {
      const bool lastCopy = c + 1 == loops;
      const bool moreFollows = !lastCopy || separatorMode == 3;
      SetSideCount(pdev, sides);
      GetTabState(pdev)->copyStartSheet = GetSheetNumber(pdev);
      if (separatorMode == 2) {
        ApplyTicket(pdev, TicketOf(r, 0));
        job->keptOrientation = 0;
        if (!(ok = PrintSeparator(pdev, FALSE, lastCopy))) break;
      }
      job->sheetPageCounter = 0;
      ClearLastBeginPage(pdev);
      job->keptOrientation = 0;
      ApplyTicket(pdev, TicketOf(r, 0));
      bool coversDone = false;
      if (IsBookletMode(pdev) && (frontOn || backOn)) {
        ok = PrintBookletCovers(r, backMode, frontCount, bodyEnd);
        coversDone = true;
      } else if (frontOn) {
        ok = PrintFrontCover(r, frontCount);
      }
      if (ok) ok = ReplayBody(r, frontCount, bodyEnd);
      if (ok && !coversDone) {
        if (backOn) {
          ok = PrintBackCover(r, backMode, bodyEnd, moreFollows);
        } else {
          const JobTicket* lastTicket = TicketOf(r, r.n - 1);
          ApplyTicket(pdev, lastTicket);
          if (TwoSidedJob(pdev) && IsDuplexablePage(pdev) && moreFollows && IsBackSide(pdev))
            BlankSide(r, lastTicket);
        }
      }
      if (ok && separatorMode == 3) {
        job->keptOrientation = 0;
        ok = PrintSeparator(pdev, TRUE, lastCopy);
      }
    }
  }
  job->recordPages = 0;
  // A page left open by a failed read is closed, so that the session ends in order.
  if (r.pageOpen) EndPageWith(r, 1);
  // The job tail always follows: the printer must see the session end and the job's end.
  const PageSegment* tail = TailSegment(job);
  if (tail && !CopySegmentOut(pdev, tail, r.buffer, kCopyBuffer, nullptr)) ok = FALSE;
  if (r.n > 0) ApplyTicket(pdev, TicketOf(r, 0));
  GlobalFreeMem(r.buffer);
  return ok;
}
