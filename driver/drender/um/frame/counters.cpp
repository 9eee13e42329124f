// Side and sheet counters.
#include "frame/counters.h"

#include "frame/capability.h"
#include "pclxl/pxlsession.h"
#include "settings/oemdev.h"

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
  const OEMDEV* oem = JobSettings(pdev);
  return IsDuplexablePaper(oem->nPaperSize, (WORD)oem->sizPaper.cx, (WORD)oem->sizPaper.cy, oem->nMediaType);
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
