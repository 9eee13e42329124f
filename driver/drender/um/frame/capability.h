// The model's capability switches as the rendering core asks them, and the job predicates built on
// them: does the driver itself make the booklet, the covers, the separator sheet.
#pragma once

#include "frame/rndpdev.h"
#include "settings/devoptions.h"

LONG GetCmnDevCapValue(BYTE index);
BOOL IsBookletMode(RenderPdev* pdev);
BOOL IsImposedLayout(RenderPdev* pdev);
BOOL IsDriverOhpInterleave(RenderPdev* pdev);
BOOL IsDriverSeparatorPage();
BOOL IsSeparatorSheetOn(RenderPdev* pdev);
BOOL IsDriverFrontCover(RenderPdev* pdev);
BOOL IsDriverBackCover(RenderPdev* pdev);
BOOL IsDriverImageShift(RenderPdev* pdev);
// The N-up kind: nNup when N-up is on and it is not a poster kind (7, 8, 9), else 0.
LONG GetNupKind(const BYTE* devModeObject);
// Paper test of a page: id, width and length in 0.1 mm, media type.
BOOL IsDuplexablePaper(LONG paperId, WORD width, WORD length, LONG mediaType);
// Whether the device options select an installed hard disk, respectively memory card.
BOOL IsHddInstalled(const DevOptionEntry* table, const DEVOPTION* devOption);
BOOL IsMemoryCardInstalled(const DevOptionEntry* table, const DEVOPTION* devOption);
