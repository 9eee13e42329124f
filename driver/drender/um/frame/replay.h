// Stored-page replay: at the end of a recorded job its output is produced from the recorded pages:
// the job head, covers, separator sheets, the body pages (plain, N-up, poster, OHP-interleaved or as
// a booklet) once per collated copy, and the job tail, which is written even when a recorded page
// cannot be read.
#pragma once

#include "frame/rndpdev.h"

// Pages and streams that other parts of the job control contribute to a replay; members left null
// are skipped.
struct ReplayHooks {
  // Defines the overlay form streams after the job head.
  void (*defineOverlayStreams)(RenderPdev* pdev);
  // Runs the overlay before (position 0) or after (position 1) a page's own content.
  void (*applyOverlayAt)(RenderPdev* pdev, int position);
  // Prints an opening or closing separator page; FALSE when it could not be printed.
  BOOL (*printSeparatorPage)(RenderPdev* pdev, BOOL closing, BOOL lastCopy);
  // Writes the recorded first page of a form-creation job into its form file instead of printing.
  BOOL (*writeOverlayForm)(RenderPdev* pdev);
};
ReplayHooks* GetReplayHooks();

// The whole replay; FALSE when a recorded page or stream could not be read (the tail is written
// all the same) or no copy buffer could be had.
BOOL ReplayStoredJob(RenderPdev* pdev);

// The pages of a booklet placed into the slots of folded sheets: four slots per sheet, the first two
// its front side and the last two its back side. FALSE without memory for the working copy.
BOOL ImposeBooklet(PageSegment* list, DWORD count, LONG bookletOrder);
