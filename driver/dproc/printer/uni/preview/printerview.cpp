// The printer figure request.
#include "preview/printerview.h"

#include <cstring>

#include "framework/previewhold.h"
#include "modeldata/capability.h"
#include "modeldata/optionrows.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"

namespace {

// The output trays in the order of their flags.
constexpr LONG kOutTrays[PRINTER_VIEW_OUT_TRAYS] = {258, 271, 272, 274, 276, 273,
                                                    275, 277, 278, 279, 280, 281};

// The offsets of the flags of folding modes 1 to 15.
constexpr DWORD kFoldModeOffsets[PRINTER_VIEW_FOLD_MODES] = {
    offsetof(PrinterViewRequest, dwFoldZ1),
    offsetof(PrinterViewRequest, dwFoldZ2),
    offsetof(PrinterViewRequest, dwFoldCenterIn),
    offsetof(PrinterViewRequest, dwFoldHalfOut),
    offsetof(PrinterViewRequest, dwFoldLetterIn),
    offsetof(PrinterViewRequest, dwFoldLetterOut),
    offsetof(PrinterViewRequest, dwFoldZigzagIn),
    offsetof(PrinterViewRequest, dwFoldZigzagOut),
    offsetof(PrinterViewRequest, dwFoldDoubleIn),
    offsetof(PrinterViewRequest, dwFoldDoubleOut),
    offsetof(PrinterViewRequest, dwFoldGateIn),
    offsetof(PrinterViewRequest, dwFoldGateOut),
    offsetof(PrinterViewRequest, dwFoldMultiLetterIn),
    offsetof(PrinterViewRequest, dwFoldMultiLetterOut),
    offsetof(PrinterViewRequest, dwFoldMultiHalf)};

// The offset must be that of a DWORD flag from one of the two lookups below. Callers skip 0, their
// sign for no flag. Copying bytes asks nothing of the field's alignment.
void SetFlag(PrinterViewRequest* pRequest, DWORD dwOffset) {
  const DWORD one = 1;
  std::memcpy(reinterpret_cast<BYTE*>(pRequest) + dwOffset, &one, sizeof one);
}

// The held value of an entry while its flag is set, else the working value.
LONG Held(const PreviewHoldArea* pHold, PreviewHoldEntry PreviewHoldEntries::*pEntry, LONG lWorking) {
  // Without a hold area the working value stands.
  if (!pHold) return lWorking;
  const PreviewHoldEntry held = pHold->Entries.*pEntry;
  return held.bActive ? held.lValue : lWorking;
}

}  // namespace

// The flags lie four bytes apart in the order of kOutTrays: tray 272 has index 2 and gives the
// array's offset plus 8.
DWORD PrinterViewOutTrayOffset(LONG lTray) {
  for (int i = 0; i < PRINTER_VIEW_OUT_TRAYS; ++i)
    if (kOutTrays[i] == lTray) return offsetof(PrinterViewRequest, adwOutTray) + 4 * i;
  return 0;
}

// A mode outside 1 to 15 gives 0, so no fold flag is set for it.
DWORD PrinterViewFoldModeOffset(LONG lMode) {
  return lMode >= 1 && lMode <= PRINTER_VIEW_FOLD_MODES ? kFoldModeOffsets[lMode - 1] : 0;
}

// Expects a request that is already zeroed, since it only adds to it. A device figure needs the
// kind and the two option pointers; a document figure also gets the tray, staple, trim and fold
// settings.
void FillPrinterViewRequest(BYTE byKind, LPPROPSHEETPAGEW pPage, PrinterViewRequest* pRequest, LONG) {
  if (!pRequest) return;
  DEVOPTION* pDevOption = GetSheetDevOption(pPage);
  const PreviewHoldArea* pHold = GetPreviewHoldArea(pPage);
  // Without device options the request stays untouched, even its kind.
  if (!pDevOption) return;
  pRequest->byKind = byKind;
  pRequest->pDevOptionTable = GetDevOptionTable();
  pRequest->pDevOption = pDevOption;
  if (byKind == PRINTER_VIEW_DEVICE) return;
  const OEMDEV* pOem = GetSheetOemDev(pPage);
  if (!pOem) return;

  // The input tray's keyword, by the tray id (the held one, read as 16 bits).
  const SHORT nSource = pOem->nDefaultSource;
  const LONG lTray = static_cast<SHORT>(Held(pHold, &PreviewHoldEntries::InTray, nSource));
  if (g_pCmnDevCap && g_pCmnDevCap->pInTray) {
    const auto* rows = static_cast<const InTrayEntry*>(g_pCmnDevCap->pInTray);
    // The tray table ends at a row with an empty keyword. If no row has the tray's value, szInTray
    // stays as the caller left it.
    for (; rows->head.szKeyword[0]; ++rows) {
      if (rows->head.nValue != lTray) continue;
      std::memcpy(pRequest->szInTray, rows->head.szKeyword, sizeof pRequest->szInTray);
      // The copy takes the whole field, so the terminator is forced in case the keyword fills it.
      pRequest->szInTray[sizeof pRequest->szInTray - 1] = '\0';
      break;
    }
  }

  const SHORT nOutBin = pOem->nOutBin;
  if (DWORD offset =
          PrinterViewOutTrayOffset(static_cast<SHORT>(Held(pHold, &PreviewHoldEntries::OutTray, nOutBin))))
    SetFlag(pRequest, offset);
  // Only the low byte of a held value counts, as wide as the setting it stands in for.
  if (static_cast<BYTE>(Held(pHold, &PreviewHoldEntries::CenterStaple, pOem->bCenterStapleFold)))
    pRequest->dwCenterStaple = 1;
  // Trim is read from the working settings alone, without a held value.
  if (pOem->bTrim) pRequest->dwTrim = 1;
  const BYTE byFolding = static_cast<BYTE>(Held(pHold, &PreviewHoldEntries::Folding, pOem->bFolding));
  pRequest->dwFolding = byFolding;
  // With folding off the stored mode is left out, so no fold flag appears beside a zero dwFolding.
  if (!byFolding) return;
  const BYTE byMode = static_cast<BYTE>(Held(pHold, &PreviewHoldEntries::FoldingMode, pOem->nFoldingMode));
  if (DWORD offset = PrinterViewFoldModeOffset(byMode)) SetFlag(pRequest, offset);
}
