// The Layout page's buttons that open a detail dialog, and what the page does after it.
#include "dialogs/layoutdialogs.h"
#include "pages/layoutpage.h"
#include "pages/pageadapters.h"
#include "pages/pagerefresh.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/sheetfixups.h"
#include "sheetcontext/sheetaccess.h"

namespace {

void ReportChange(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SendPageChanged(hDlg, pPage);
  MarkEasySetModified(hDlg, GetSheetOemDev(pPage));
}

void OnStyleButton(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SetSheetSubDialogOpen(pPage, 1);
  const INT_PTR result = OpenStyleSettingDlg(hDlg, pPage);
  SetSheetSubDialogOpen(pPage, 0);
  // The information icons' tips are rebuilt; the tooltip window made with them is not kept.
  CreateInfoIconTips(hDlg);
  if (HWND tip = CreateTooltipWindow(hDlg)) DestroyWindow(tip);
  if (result == 1) {
    OnLayoutSetActive(hDlg, pPage);
    ShowNupKind(hDlg, pPage);
    OnNupKind(hDlg, pPage);
    FillBindingEdgeList(hDlg, pPage);
    FixSheetBinding(pPage);
    ShowBindingEdge(hDlg, pPage);
    ReportChange(hDlg, pPage);
  } else {
    ShowNupKind(hDlg, pPage);
    CheckPageRules(hDlg, LayoutTipWindow);
  }
  RefreshLayoutAvailability(hDlg, pPage);
  InvalidatePage(hDlg);
}

}  // namespace

BOOL OnLayoutDialogButton(HWND hDlg, LPPROPSHEETPAGEW pPage, LONG lControlId) {
  if (lControlId == 1124) {
    OnStyleButton(hDlg, pPage);
    return TRUE;
  }
  INT_PTR (*open)(HWND, LPPROPSHEETPAGEW) = nullptr;
  switch (lControlId) {
    case 1128:
      open = OpenBookletSettingDlg;
      break;
    case 1052:
      open = OpenBindingMarginDlg;
      break;
    case 1212:
      open = OpenImageShiftDlg;
      break;
    case 2307:
      open = OpenTabImageShiftDlg;
      break;
    case 1204:
      open = OpenPrintPositionDlg;
      break;
    default:
      return FALSE;
  }
  // The tab image shift dialog is opened without freezing the preview.
  const BOOL freeze = lControlId != 2307;
  if (freeze) SetSheetSubDialogOpen(pPage, 1);
  const INT_PTR result = open(hDlg, pPage);
  if (freeze) SetSheetSubDialogOpen(pPage, 0);
  if (result != 1) return TRUE;
  if (lControlId == 1052) InvalidatePage(hDlg);
  ReportChange(hDlg, pPage);
  RefreshLayoutAvailability(hDlg, pPage);
  if (lControlId != 1052) InvalidatePage(hDlg);
  return TRUE;
}
