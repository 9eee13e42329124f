// The blank-page check: the rectangles that the drawing hooks report on a page, rasterised at the
// page end into a one-bit bitmap whose covered fraction is kept with the recorded page.
#pragma once

#include "frame/rndpdev.h"

// The rectangle list in the job block (bytes 916 to 935).
#pragma pack(push, 1)
struct BlankCheckRects {
  DWORD capacity;  // 916
  DWORD count;     // 920
  RECTL* rects;    // 924
  DWORD lost;      // 932: a rectangle could not be kept, the page cannot be measured
};
#pragma pack(pop)
static_assert(sizeof(BlankCheckRects) == 20);
BlankCheckRects* GetBlankCheckRects(RenderPdev* pdev);

// Whether the job measures its pages (blank-ratio check on, no EMF spooling, no form creation).
BOOL IsBlankCheckOn(RenderPdev* pdev);
BOOL AddBlankCheckRect(RenderPdev* pdev, const RECTL* rect);
BOOL IntersectDrawRect(RECTL* out, const RECTL* a, const RECTL* b);
// Text: a rectangle for a run that has a character other than a blank and a brush that marks.
void AddTextBlankCheckRect(RenderPdev* pdev, const WCHAR* chars, ULONG count, CLIPOBJ* pco, STROBJ* pstro);
// At the page end, after the page was recorded: stores the covered fraction with the last
// recorded page and empties the list.
BOOL ComputePageCoverage(SURFOBJ* pso);
BOOL ComputePdevPageCoverage(RenderPdev* pdev);
void ClearBlankCheckRects(RenderPdev* pdev);
