#include "settings/sheetfixups.h"

#include "modeldata/capability.h"
#include "settings/devcaps.h"
#include "settings/fixups.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"

namespace {

template <typename Fix>
BOOL OnSheet(LPPROPSHEETPAGEW pPage, Fix fix) {
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  return pOemDev ? fix(pOemDev) : FALSE;
}

}  // namespace

BOOL FixSheetBinding(LPPROPSHEETPAGEW pPage) {
  if (!g_pCmnDevCap || !g_pCmnDevCap->BindingEdge) return FALSE;
  return OnSheet(pPage, [](OEMDEV* r) { return FixBinding(g_pCmnDevCap, r); });
}

BOOL FixSheetPageLayout(LPPROPSHEETPAGEW pPage) {
  return OnSheet(pPage, [](OEMDEV* r) { return FixPageLayout(r); });
}

BOOL FixSheetStapleMode(LPPROPSHEETPAGEW pPage) {
  return OnSheet(pPage, [](OEMDEV* r) { return FixStapleMode(g_pCmnDevCap, r); });
}

BOOL FixSheetBookletOrder(LPPROPSHEETPAGEW pPage) {
  return OnSheet(pPage, [](OEMDEV* r) { return FixBookletOrder(r); });
}

BOOL FixSheetLayoutMode(LPPROPSHEETPAGEW pPage) {
  return OnSheet(pPage, [](OEMDEV* r) { return FixLayoutMode(g_pCmnDevCap, r); });
}

BOOL RevalidateOemDev(LPPROPSHEETPAGEW pPage, OEMDEV* pOemDev) {
  if (!pPage || !pOemDev || !GetSheetOemDev(pPage)) return FALSE;
  // The fix-ups read only the record and the model, so they run on the given record itself: the
  // sheet's record is never touched when it is another one.
  BOOL changed = RevalidateOemDevRecord(g_pCmnDevCap, pOemDev);
  HANDLE hPrinter = GetSheetPrinter(pPage);
  const auto* pContext = reinterpret_cast<const SheetContext*>(pPage->lParam);
  ForceMonoSettings(pOemDev, hPrinter == INVALID_HANDLE_VALUE ? nullptr : hPrinter,
                    pContext ? pContext->szPrinterName : nullptr);
  return changed;
}
