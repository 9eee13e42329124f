// Page recording: the per-page settings (job tickets), the decision to record a job, the job head,
// page and tail segments in the job's file store, named streams captured from the printer-interface
// module, and recorded stretches written out as PCL XL stream definitions.
#pragma once

#include "frame/rndpdev.h"

// Capture state of a named stream or tab sheet and the tab-sheet switches, kept in the job block's
// tab-state area (carried over when the device context is replaced).
#pragma pack(push, 1)
struct TabSheetState {
  DWORD tabProcArmed;       // "TABPROC" condition one
  DWORD tabProcReady;       // "TABPROC" condition two
  DWORD tabPostArmed;       // a "TABPROCPOST" page is due
  DWORD tabRecordMode;      // tab sheets are captured and printed in front of the next page
  DWORD savedSideCount;     // side count when the tab sheet began
  DWORD savedRecordPages;   // outer recording switch while a capture runs
  PageStore* savedRecordStore;  // outer recording store, or the captured tab sheet waiting
  DWORD copyStartSheet;     // sheet number at the start of the current copy of a replay
};
#pragma pack(pop)
static_assert(sizeof(TabSheetState) == sizeof(JobBlock::tabState));
TabSheetState* GetTabState(RenderPdev* pdev);

void TicketFromOemDev(const BYTE* oem, JobTicket* ticket);
void TicketToOemDev(BYTE* oem, const JobTicket* ticket);
BOOL TicketIsLongEdgeBinding(BOOL booklet, LONG orientation, const JobTicket* ticket);
// The context's settings into a ticket, with the session flag and the tab marker 0xFF.
void SnapshotJobTicket(RenderPdev* pdev, JobTicket* ticket);
void ApplyJobTicket(RenderPdev* pdev, const JobTicket* ticket);

// Whether the job's settings need the whole job recorded before anything is sent, and whether every
// recorded page must carry its own fonts.
// Whether the device has a hard disk or a memory card installed (from the job's device options).
struct JobStorage {
  BOOL hardDisk = FALSE;
  BOOL memoryCard = FALSE;
};
JobStorage ReadJobStorage(RenderPdev* pdev);
BOOL JobNeedsRecording(RenderPdev* pdev, const JobStorage& storage);
BOOL JobNeedsSelfContainedPages(RenderPdev* pdev, const JobStorage& storage);
// A form is being created by this job (only its first page is kept).
BOOL IsFormCreationJob(RenderPdev* pdev);

void RecordJobSegment(RenderPdev* pdev, LONG kind);
void RecordPageSegment(RenderPdev* pdev, LONG kind);
void EndRecordedPage(RenderPdev* pdev);
void FlushIntoLastPage(RenderPdev* pdev);
BOOL CopySegmentOut(RenderPdev* pdev, const PageSegment* seg, BYTE* buffer, DWORD bufferSize, PageStore* target);
BOOL WriteStreamDefinition(RenderPdev* pdev, const PageSegment* seg, const char* name, BYTE* buffer,
                           DWORD bufferSize);
// Captures: drawing goes into a new memory store while the outer sink waits. A capture started
// while one runs replaces it (the first one's bytes are dropped); a tab sheet still waiting to be
// printed is discarded. Answers TRUE when no capture was running.
BOOL StartCapture(RenderPdev* pdev);
// Ends a capture the application began and never ended (a named stream without its end escape, a
// captured tab sheet without its end): the captured bytes are dropped, so that the page end and
// the job's tail reach the printer.
void DropOpenCapture(RenderPdev* pdev);
// The tab streams of JobBlock::tabStreamsDefined.
enum : DWORD { TAB_STREAM_PROC = 1, TAB_STREAM_POST = 2 };
DWORD TabStreamBit(const char* name);
BOOL IsCaptureRunning(RenderPdev* pdev);
// Ends the running capture and gives back the outer sink; the captured store, or null when no
// capture ran.
PageStore* FinishCapture(RenderPdev* pdev);
void BeginNamedStream(RenderPdev* pdev);
void EndNamedStream(RenderPdev* pdev, const char* name);
void ExecAndRemoveStream(RenderPdev* pdev, const char* name);
// Removes the fonts the job downloaded (RemoveFont each) and empties the download list.
void ReleaseDownloadedFonts(RenderPdev* pdev);
// Frees the job's stores and segment lists.
void FreeRecording(RenderPdev* pdev);
