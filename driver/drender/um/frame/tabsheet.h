// Tab sheets and tab streams: the "TABPROC" stream run before a page's end, the "TABPROCPOST" page
// after it, and tab sheets drawn between two private escapes, printed at once or in front of the
// next page. None of these pages count as sheet sides.
#pragma once

#include "frame/record.h"

// Whether the model runs the tab steps at page ends, the job end and the replay.
BOOL TabStepsEnabled();
void ExecTabProc(RenderPdev* pdev);
void PrintTabPostPage(RenderPdev* pdev);
// FALSE when a tab sheet printed at once would begin inside an open page: nothing is begun.
BOOL BeginTabSheet(RenderPdev* pdev);
void EndTabSheet(RenderPdev* pdev);
void EmitPendingTabSheet(RenderPdev* pdev);
void RunTabProcForTicket(RenderPdev* pdev, const JobTicket* ticket);
void RunTabPostForTicket(RenderPdev* pdev, const JobTicket* ticket);
// Sets the tab marker of recorded page `index`, or of the page being recorded when the index is
// beyond the page table.
void SetTabMarker(RenderPdev* pdev, DWORD index, BYTE marker);
// Per-page state reset shared by the sequencing, the replay and the tab pages.
void ResetPageState(RenderPdev* pdev);
