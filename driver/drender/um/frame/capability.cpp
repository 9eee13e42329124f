// Capability switches and job predicates.
#include "frame/capability.h"

#include "frame/jobsettings.h"
#include "settings/devoptions.h"
#include "settings/oemdev.h"

namespace {
const OEMDEV* JobSettings(RenderPdev* pdev) {
  return reinterpret_cast<const OEMDEV*>(GetOemDev(pdev->pDevMode));
}
}  // namespace

LONG GetCmnDevCapValue(BYTE index) {
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  if (!cap) return index > 8 ? 1 : 0;
  switch (index) {
    case 0:
      return cap->BookletPrint;
    case 1:
      return cap->ImageShiftPrint;
    case 2:
      return cap->FCoverPrint;
    case 3:
      return cap->BCoverPrint;
    case 4:
      return cap->OHPPrint;
    case 5:
      return cap->SeparatePagePrintByDriver;
    case 6:
      return cap->AccountTrackSetting;
    case 7:
      return cap->MultiDepartmentMng;
    case 8:
      return cap->SeparatePagePrint;
    default:
      return 1;
  }
}

BOOL IsBookletMode(RenderPdev* pdev) {
  BYTE duplex = JobSettings(pdev)->nDuplex;
  return (duplex == 3 || duplex == 4) && GetCmnDevCapValue(0) ? TRUE : FALSE;
}

LONG GetNupKind(const BYTE* devModeObject) {
  const OEMDEV* oem = reinterpret_cast<const OEMDEV*>(devModeObject + OEMDEV_OFFSET_IN_OBJECT);
  if (!oem->bNup || oem->nNup == 7 || oem->nNup == 8 || oem->nNup == 9) return 0;
  return oem->nNup;
}

BOOL IsImposedLayout(RenderPdev* pdev) {
  return GetNupKind(pdev->pDevMode) != 0 || IsBookletMode(pdev);
}

BOOL IsDriverOhpInterleave(RenderPdev* pdev) {
  return JobSettings(pdev)->bOHP && GetCmnDevCapValue(4) ? TRUE : FALSE;
}

BOOL IsDriverSeparatorPage() {
  return GetCmnDevCapValue(5) ? TRUE : FALSE;
}

BOOL IsSeparatorSheetOn(RenderPdev* pdev) {
  return GetCmnDevCapValue(8) && JobSettings(pdev)->CoverPrinter.bSeparator ? TRUE : FALSE;
}

BOOL IsDriverFrontCover(RenderPdev* pdev) {
  return JobSettings(pdev)->bFrontCover && GetCmnDevCapValue(2) ? TRUE : FALSE;
}

BOOL IsDriverBackCover(RenderPdev* pdev) {
  return JobSettings(pdev)->bBackCover && GetCmnDevCapValue(3) ? TRUE : FALSE;
}

BOOL IsDriverImageShift(RenderPdev* pdev) {
  return JobSettings(pdev)->bImgShift && GetCmnDevCapValue(1) ? TRUE : FALSE;
}

BOOL IsDuplexablePaper(LONG paperId, WORD width, WORD length, LONG mediaType) {
  static const LONG kNeverDuplex[] = {6, 11, 20, 27, 28, 31, 37, 43, 73, 74, 82, 91, 267, 272, 275};
  for (LONG id : kNeverDuplex) {
    if (id == paperId) return FALSE;
  }
  if (length < 2570 || width < 1820) return FALSE;
  static const LONG kSingleSidedMedia[] = {265, 268, 269, 270, 271, 273, 275, 277};
  for (LONG m : kSingleSidedMedia) {
    if (m == mediaType) return FALSE;
  }
  return TRUE;
}

namespace {
// The keyword of the value the record selects for an option the record counts; null otherwise.
LPCSTR SelectedValue(const DevOptionEntry* table, const DEVOPTION* devOption, LPCSTR option) {
  if (!table || !devOption) return nullptr;
  for (LONG i = 0; table[i].head.szKeyword[0]; ++i) {
    if (lstrcmpiA(table[i].head.szKeyword, option) != 0) continue;
    if (i >= devOption->nOptionCount) return nullptr;
    return GetSelectedDevOptionValue(table, devOption, option);
  }
  return nullptr;
}
}  // namespace

BOOL IsHddInstalled(const DevOptionEntry* table, const DEVOPTION* devOption) {
  LPCSTR value = SelectedValue(table, devOption, "OpHDD");
  return value && lstrcmpA(value, "EnaOpHDD") == 0;
}

BOOL IsMemoryCardInstalled(const DevOptionEntry* table, const DEVOPTION* devOption) {
  LPCSTR value = SelectedValue(table, devOption, "OpMemoryCard1");
  return value && lstrcmpA(value, "EnaOpMemoryCard1COK") == 0;
}
