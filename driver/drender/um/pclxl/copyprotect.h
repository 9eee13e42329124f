// The copy-protect background pattern: a text drawn into a one-bit mask and combined with dot
// patterns, defined once per device context as the PCL XL stream "CP0" and executed per tile on
// every page, under the page content (at BeginPage) or over it (before EndPage).
#pragma once

#include <wingdi.h>

#include "frame/rndpdev.h"

// The tile size of the built pattern, in the JobBlock's copy-protect area (carried over when the
// device context is replaced); 0 until the pattern has been built.
struct CopyProtectTile {
  DWORD width;
  DWORD height;
};
static_assert(sizeof(CopyProtectTile) == sizeof(JobBlock::copyProtectPage));
CopyProtectTile* GetCopyProtectTile(RenderPdev* pdev);

// Lays the pattern on the page when the job asks for it at this placement (1 page start, 0 page
// end). 1 when the pattern was laid, else 0.
int ApplyCopyProtectPattern(RenderPdev* pdev, int placement);
// Defines the stream "CP0" and stores the tile size. 1 on success.
int BuildCopyProtectPattern(RenderPdev* pdev, const BYTE* oemdev);
// Draws the job's copy-protect text into `mask` (one bit per pixel, 1 = ink). `pattern` holds the
// background pattern's geometry on entry and the inverted mask on return; both share one block
// that `mask->bmBits` owns (free it with GlobalFreeMem). 1 or 0.
int RenderCopyProtectText(RenderPdev* pdev, BITMAP* mask, BITMAP* pattern);
// The mask's geometry for a text extent: the extent plus a text height on either side, rounded
// up to whole background tiles; one bit per pixel. All zero without a usable background.
void CopyProtectMaskGeometry(LONG textWidth, LONG textHeight, const BITMAP* background, BITMAP* mask);
// A monochrome bitmap resource of `module` into `bitmap` (bits allocated, free with GlobalFreeMem).
// The number of bytes read; 0 when the resource is missing, not one bit per pixel, or narrower
// than 8 pixels.
DWORD LoadPatternBitmap(HMODULE module, int id, BITMAP* bitmap);
// ORs the source, repeated, into every byte of the target; without a usable source the built-in
// dot pattern of `kind` (1 or 2).
void OrTilePattern(BITMAP* target, const BITMAP* source, int kind);

// The text sent when the job names none.
#define COPY_PROTECT_DEFAULT_TEXT u"Copy Protect"
