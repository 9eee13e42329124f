// The text subsystem's share of the device context: its handler of the job-state events (the
// resident-font table, the download list and its budget), the device-font summary and the bodies
// of the engine's font queries.
#include "text/textevents.h"

#include <cstring>

#include "frame/capability.h"
#include "text/textfont.h"

BOOL DevFontTableEvent(RenderPdev* pdev, BYTE*, DWORD event) {
  TextJobState* ts = GetTextState(pdev);
  JobBlock* job = &pdev->job;
  switch (event) {
    case 1:
      GetDevFontBlock(pdev)->state = 0;
      BuildDevFontTable(pdev);
      CreateDownloadList(pdev);
      job->fontMemoryBudget = ReadFontMemoryBudget(pdev);
      ResetCharAttributeCache(pdev, false);
      break;
    case 2:
      GetDevFontBlock(pdev)->state = 0;
      FreeDevFontTable(pdev);
      DiscardDownloadList(pdev);
      break;
    case 3:
      // The session has ended: the printer has dropped its soft fonts.
      DiscardDownloadList(pdev);
      break;
    case 4:
      if (!ts->list) CreateDownloadList(pdev);
      // A new page starts with the printer's default graphics state: the font and the character
      // attributes are sent again (N-up sheets share one page, their cache is only unknown).
      ts->currentFontKey = 0;
      std::memset(ts->currentFontName, 0, sizeof ts->currentFontName);
      ts->charGroupOpen = 0;
      ResetCharAttributeCache(pdev, pdev->pDevMode && GetNupKind(pdev->pDevMode) != 0);
      break;
    case 5:
      // A list carried over from a replaced device context keeps its fonts and their bytes.
      if (ts->list && ts->count) {
        job->fontMemoryUsed = ts->carriedBytes;
      } else {
        CreateDownloadList(pdev);
      }
      ts->carriedBytes = 0;
      job->fontMemoryBudget = ReadFontMemoryBudget(pdev);
      break;
    case 6:
      DiscardDownloadList(pdev);
      break;
    default:
      break;
  }
  return TRUE;
}

void FillDeviceFontSummary(RenderPdev* pdev) {
  pdev->deviceFontSummary[0] = 0;
  pdev->deviceFontSummary[1] = 0;
  pdev->deviceFontSummary[2] = 0;
}

PIFIMETRICS TextQueryFont(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR* pid) {
  return QueryDevFont(reinterpret_cast<RenderPdev*>(dhpdev), iFile, iFace, pid);
}

PVOID TextQueryFontTree(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode, ULONG_PTR* pid) {
  return QueryDevFontTree(reinterpret_cast<RenderPdev*>(dhpdev), iFile, iFace, iMode, pid);
}

LONG TextQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv,
                       ULONG cjSize) {
  return QueryDevFontData(reinterpret_cast<RenderPdev*>(dhpdev), pfo, iMode, hg, pgd, pv, cjSize);
}
