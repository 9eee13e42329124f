// Side and sheet counters.
#include "frame/counters.h"

#include "frame/capability.h"
#include "frame/jobsettings.h"
#include "pclxl/pxlsession.h"
#include "settings/oemdev.h"
#include "settings/papergeometry.h"

namespace {
const OEMDEV* JobSettings(RenderPdev* pdev) {
  return reinterpret_cast<const OEMDEV*>(GetOemDev(pdev->devModeObject));
}
}  // namespace

DWORD GetSideCount(RenderPdev* pdev) {
  return pdev->job.sideCount;
}
void SetSideCount(RenderPdev* pdev, DWORD value) {
  pdev->job.sideCount = value;
}
void AddSides(RenderPdev* pdev, DWORD n) {
  pdev->job.sideCount += n;
}
void SetFaceCount(RenderPdev* pdev, DWORD value) {
  pdev->job.faceCount = value;
}
void AddFaces(RenderPdev* pdev, DWORD n) {
  pdev->job.faceCount += n;
}

DWORD IsBackSide(RenderPdev* pdev) {
  return pdev->job.sideCount % 2;
}

DWORD GetSheetNumber(RenderPdev* pdev) {
  if (!IsBackSide(pdev)) return pdev->job.faceCount / 2;
  DWORD c = DriverCollates(pdev) ? 1 : GetLastEndPageCopies(pdev);
  return (pdev->job.faceCount + c) / 2;
}

BOOL CollateRequested(RenderPdev* pdev) {
  const DEVMODEW* dm = reinterpret_cast<const DEVMODEW*>(pdev->devModeObject);
  return dm->dmCollate == DMCOLLATE_TRUE || JobSettings(pdev)->bCollate ? TRUE : FALSE;
}

BOOL DriverCollates(RenderPdev* pdev) {
  const DEVMODEW* dm = reinterpret_cast<const DEVMODEW*>(pdev->devModeObject);
  if (dm->dmCopies == 1) return FALSE;
  return CollateRequested(pdev);
}

BOOL IsDuplexablePage(RenderPdev* pdev) {
  // Models whose colour settings take every sheet two-sided.
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  if (cap) {
    switch (cap->Dlg_ColorSetting) {
      case 2:
      case 3:
      case 4:
      case 6:
      case 7:
      case 8:
        return TRUE;
      default:
        break;
    }
  }
  // The sheet that is printed: the job paper when the output paper follows it, else the output paper.
  const OEMDEV* oem = JobSettings(pdev);
  if (oem->nOutPaperSize == OUTPAPER_SAME_356 || oem->nOutPaperSize == OUTPAPER_SAME)
    return IsDuplexablePaper(oem->nPaperSize, (WORD)oem->sizPaper.cx, (WORD)oem->sizPaper.cy,
                             oem->nMediaType);
  return IsDuplexablePaper(oem->nOutPaperSize, (WORD)oem->sizOutPaper.cx, (WORD)oem->sizOutPaper.cy,
                           oem->nMediaType);
}

DWORD SidesForSheetEnd(RenderPdev* pdev) {
  const DWORD back = IsBackSide(pdev);
  if (GetLastBeginPageDuplex(pdev) == 1) return back ? 3 : 2;
  if (!IsDuplexablePage(pdev)) return back ? 3 : 2;
  if (pdev->job.nextPageDiffers) return back ? 1 : 2;
  return 1;
}

void AdvanceSidesForSheet(RenderPdev* pdev) {
  AddSides(pdev, SidesForSheetEnd(pdev));
}
