// The Style Setting dialog (template 116: pages per sheet or poster kind, page order, border line
// and paste border) and the Booklet Setting dialog (template 134: opening direction and border
// line), both with the paper preview of the sheet's settings.
#include <cstring>
#include <initializer_list>

#include "dialogs/detailframe.h"
#include "dialogs/layoutdialogs.h"
#include "dialogs/layoutdlgshared.h"
#include "framework/cliptest.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/helpsupport.h"
#include "framework/numtext.h"
#include "framework/pagehooks.h"
#include "framework/previewhold.h"
#include "framework/queries.h"
#include "modeldata/capability.h"
#include "modeldata/optiontables.h"
#include "pages/layoutpage.h"
#include "preview/previewpane.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/papergeometry.h"
#include "settings/sheetdefaults.h"
#include "settings/sheetfixups.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "starttables.h"

using namespace layoutdlg;

namespace {

// Two dialogs edit the sheet's record in place and share the code for lists whose items point to
// option table rows. A choice is written to the record, fix-ups adjust the settings that depend on
// it and the rules are checked; a refusal puts the old values back, and the preview is repainted.
// In the Style dialog the kind of pages per sheet comes first: it decides which page orders are
// offered and whether the order and border controls or the paste border are shown. The snapshot is
// taken at the end of init, after the fix-ups, and the read-only lock follows the enabling.
constexpr int kPreview = 1235, kNupList = 1025, kOrderList = 1405, kBorderList = 1578, kBorderCheck = 1837;
constexpr int kPasteBorder = 1580, kOrderLabel = 1404, kNupIcon = 3294, kBorderIcon = 1407;
constexpr int kBookletList = 1590, kBookletBorder = 1406;
constexpr LONG kItemHeight = 32;

HWND g_hStyleTip = nullptr;  // the Style Setting dialog's tooltip window

// Ids for DetailDisableReadOnly, ended by 0. Controls that a locked sheet must not let the user
// change have to be listed.
const int kStyleReadOnly[] = {1235, 1022, 1025, 1580, 1404, 1405, 1837, 1578, 1032, 0};
const int kBookletReadOnly[] = {1235, 1586, 1590, 1406, 1032, 0};
#define NO_HELP 0xFFFFFFFFu
const DWORD kStyleHelpIds[] = {3294, 2230,    1022, 2230,    1025, 2230, 1580, 2240, 1404,
                               2210, 1405,    2210, 1407,    2220, 1837, 2220, 1578, 2220,
                               1235, NO_HELP, 1069, NO_HELP, 1032, 9510, 0,    0};
const DWORD kBookletHelpIds[] = {1235, NO_HELP, 1608, 2810,    1586, 2810, 1590, 2810,
                                 1406, 2820,    1069, NO_HELP, 1032, 9510, 0,    0};

// --- Lists of option rows ------------------------------------------------------------------------

LONG RowId(const void* pRow) {
  // Rows come from tables with different row types, so a row is handled as raw bytes laid out like
  // an OptionEntry at its start. The id is copied out because it may be unaligned.
  LONG v = 0;
  std::memcpy(&v, static_cast<const BYTE*>(pRow) + offsetof(OptionEntry, nValue), sizeof v);
  return v;
}
// Returns a pointer into the row, valid as long as the table is.
LPCWSTR RowName(const void* pRow) {
  return reinterpret_cast<LPCWSTR>(static_cast<const BYTE*>(pRow) + offsetof(OptionEntry, szName));
}
// A table has no stored count here; a row with an empty keyword closes it.
BOOL RowEnds(const void* pRow) {
  return static_cast<const BYTE*>(pRow)[offsetof(OptionEntry, szKeyword)] == 0;
}

void ResetList(HWND hDlg, int nId) {
  ComboResetContent(hDlg, nId);
  // Index -1 sets the height of the closed combo's selection field. The rows in the drop-down get
  // theirs in AddRow.
  SendDlgItemMessageW(hDlg, nId, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), kItemHeight);
}
void AddRow(HWND hDlg, int nId, const void* pRow) {
  // The index returned by the list is used for the data and the height, so both reach the right
  // item even if the list sorts. A negative result is an error, and the row is left out.
  const LRESULT i = ComboAddString(hDlg, nId, RowName(pRow));
  if (i < 0) return;
  ComboSetItemData(hDlg, nId, static_cast<LONG>(i), reinterpret_cast<LONG_PTR>(pRow));
  SendDlgItemMessageW(hDlg, nId, CB_SETITEMHEIGHT, static_cast<WPARAM>(i), kItemHeight);
}
// Adds the rows (of cbRow bytes) up to the first with an empty keyword.
void AddRows(HWND hDlg, int nId, const void* pRows, DWORD cbRow) {
  // Steps by the size the table gives, not by sizeof(OptionEntry), because a row may carry more
  // after the common part. A null table adds nothing.
  for (const BYTE* r = static_cast<const BYTE*>(pRows); r && !RowEnds(r); r += cbRow) AddRow(hDlg, nId, r);
}
void AddTable(HWND hDlg, int nId, LPCSTR pszSection) {
  if (const BuiltInOptionTable* t = FindBuiltInOptionTable(pszSection))
    AddRows(hDlg, nId, t->pRows, t->dwRowSize);
}
// Selects the item whose row id is the value; no item when none is.
void SelectValue(HWND hDlg, int nId, LONG lValue) {
  // Compares row ids, not positions: rows can be left out, so an id need not equal its index. The
  // first match wins.
  for (LONG i = 0, n = static_cast<LONG>(ComboGetCount(hDlg, nId)); i < n; ++i) {
    const LRESULT d = ComboGetItemData(hDlg, nId, i);
    if (d != CB_ERR && d && RowId(reinterpret_cast<const void*>(d)) == lValue) {
      ComboSetCurSel(hDlg, nId, i);
      return;
    }
  }
  // Clearing the selection makes a later ReadList return FALSE, which is how OK notices a setting
  // without a row.
  ComboSetCurSel(hDlg, nId, -1);
}
// The chosen row's id into the 8-bit field; FALSE (field unchanged) without a selection or row.
BOOL ReadList(HWND hDlg, int nId, BYTE* pField) {
  const LRESULT i = ComboGetCurSel(hDlg, nId);
  if (i == CB_ERR) return FALSE;
  // The row pointer stored by AddRow leads back to the id; an item without one counts as no
  // selection.
  const LRESULT d = ComboGetItemData(hDlg, nId, static_cast<LONG>(i));
  if (d == CB_ERR || !d) return FALSE;
  *pField = static_cast<BYTE>(RowId(reinterpret_cast<const void*>(d)));
  return TRUE;
}

// Nup kinds 7, 8 and 9 are the posters, which spread one page over several sheets and have no page
// order.
BOOL IsPosterKind(LONG n) {
  return n == 7 || n == 8 || n == 9;
}
// Pages are imposed: an N-up kind other than the posters.
BOOL PagesImposed(const OEMDEV* p) {
  // False for 0 (a single page) and for 7 to 9; true for 2, for example. StyleRefresh and
  // OnStyleOk both use it, so the controls shown and the settings stored agree.
  return p->nNup != 0 && !IsPosterKind(p->nNup);
}

// --- Drawing ----------------------------------------------------------------------------------------

void DrawPreviewItem(HWND hDlg, const DRAWITEMSTRUCT* pItem, LONG lPreviewId) {
  LPPROPSHEETPAGEW page = GetDlgSheetPage(hDlg);
  SheetWorkArea* work = page ? GetSheetWorkArea(page) : nullptr;
  const DWORD kept = work ? work->PrinterViewOn : 0;
  // The preview is drawn with this flag off. The old value is put back right after, since the work
  // area belongs to the page and not to this dialog.
  if (work) work->PrinterViewOn = 0;
  DrawPreview(lPreviewId, hDlg, pItem->hDC, &pItem->rcItem, page, 0);
  if (work) work->PrinterViewOn = kept;
}

// Finds the picture cell, two per kind with portrait first: kind 3 gives 6 in portrait and 7 in
// landscape. Poster cells start at 22, or at 16 when IsPosterNupAbsent is true, so kind 8 in
// landscape gives 25 or 19. Other kinds fall back to cell 0.
LONG NupCell(LONG id, BOOL portrait) {
  const BOOL second = !IsPosterNupAbsent();
  switch (id) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
      return id * 2 + (portrait ? 0 : 1);
    case 7:
    case 8:
    case 9:
      return (second ? 22 : 16) + (id - 7) * 2 + (portrait ? 0 : 1);
    default:
      return 0;
  }
}

// The page-order cell of a row; -1 draws nothing but the background.
LONG OrderCell(const OEMDEV* p, LONG id) {
  const LONG group = GetNupOrderGroup(p);
  // The group decides which row ids can occur: 0 and 1 in group 0, 2 and 3 in group 1, 4 to 7 in
  // group 2. It must match the table FillOrderList loads.
  switch (group) {
    case 0:
      return id == 0 ? 1 : (id == 1 ? 3 : 0);
    case 1:
      return id == 2 ? 0 : (id == 3 ? 2 : 0);
    case 2: {
      const LONG n = IsPosterKind(p->nNup) ? 0 : p->nNup;
      // Kind and orientation together choose between two picture sets. In portrait, kind 2 with id
      // 5 takes kFirst[1], cell 8; kind 1 with the same id takes kSecond[1], cell 9.
      const BOOL first = p->nOrientation == 1 ? (n == 2 || n == 4 || n == 5) : (n == 1 || n == 3);
      static const LONG kFirst[] = {4, 8, 6, 10}, kSecond[] = {5, 9, 7, 11};
      // Keeps the index id - 4 within the four entries.
      if (id < 4 || id > 7) return 0;
      return first ? kFirst[id - 4] : kSecond[id - 4];
    }
    default:
      return -1;
  }
}

void DrawListItem(HWND hDlg, const DRAWITEMSTRUCT* pItem) {
  // An item id of -1 means the list has no item to draw, so there is no row to read and only the
  // focus is drawn.
  if (pItem->itemID == static_cast<UINT>(-1)) {
    DrawItemFocus(pItem, 0);
    return;
  }
  OEMDEV* p = Oem(hDlg);
  // The background is painted first and covers the old picture and text. A pure focus change skips
  // this part.
  if (pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    DrawItemBackground(pItem, 0);
    const void* row = reinterpret_cast<const void*>(pItem->itemData);
    // Without a row or record the item stays an empty background.
    if (row && p) {
      const LONG id = RowId(row);
      const BOOL portrait = p->nOrientation == 1;
      switch (pItem->CtlID) {
        case kNupList:
          DrawOwnerItemImage(pItem, 6050, 6051, NupCell(id, portrait), RowName(row));
          break;
        case kOrderList: {
          const LONG cell = OrderCell(p, id);
          if (cell >= 0) DrawOwnerItemImage(pItem, 5191, 5190, cell, RowName(row));
          break;
        }
        case kBorderList: {
          // The border picture follows the orientation of the paper, which GetNupPaperOrientation
          // works out from the page orientation and the settings. It counts as landscape when the
          // device capabilities are not loaded.
          const BOOL sheetPortrait =
              g_pCmnDevCap && GetNupPaperOrientation(g_pCmnDevCap, p->nOrientation, p) == 1;
          // Row id 1 takes cells 0 and 1, any other id cells 2 and 3, portrait first in both.
          DrawOwnerItemImage(pItem, 1008, 1007, id == 1 ? (sheetPortrait ? 0 : 1) : (sheetPortrait ? 2 : 3),
                             RowName(row));
          break;
        }
        // The Booklet dialog's list ends up here too, as its id has no case of its own.
        default:
          DrawOwnerItemImage(pItem, 6050, 6051, 0, RowName(row));
          break;
      }
    }
  }
  if (pItem->itemAction & ODA_FOCUS)
    DrawItemFocus(pItem, 0);
  else if ((pItem->itemState & ODS_FOCUS) && GetFocus() == pItem->hwndItem)
    DrawItemFocus(pItem, 0);
}

// --- Style Setting -----------------------------------------------------------------------------

void FillNupList(HWND hDlg) {
  ResetList(hDlg, kNupList);
  const OptionEntry146* rows = GetNupOptionTable(Page(hDlg));
  for (const OptionEntry146* r = rows; r && r->head.szKeyword[0]; ++r)
    if (!IsPosterKind(r->head.nValue) || (g_pCmnDevCap && g_pCmnDevCap->Poster)) AddRow(hDlg, kNupList, r);
}

void FillOrderList(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  ResetList(hDlg, kOrderList);
  if (!p) return;
  LONG group = GetNupOrderGroup(p);
  if (group < 0) group = 0;
  if (const BuiltInOptionTable* t = FindBuiltInOptionTable(group == 0   ? "NupStyle/Group0"
                                                           : group == 1 ? "NupStyle/Group1"
                                                                        : "NupStyle/Group2"))
    AddRows(hDlg, kOrderList, t->pRows, t->dwRowSize);
}

void StyleRefresh(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  if (PagesImposed(p)) {
    ShowDlgItem(hDlg, kPasteBorder, FALSE);
    for (int id : {kOrderLabel, kOrderList, kBorderCheck, kBorderList}) ShowDlgItem(hDlg, id, TRUE);
    EnableDlgItem(hDlg, kBorderList, p->bNupBorder_ui != 0);
  } else {
    ShowDlgItem(hDlg, kPasteBorder, TRUE);
    for (int id : {kOrderLabel, kOrderList, kBorderCheck, kBorderList}) ShowDlgItem(hDlg, id, FALSE);
  }
  FillNupList(hDlg);
  SelectValue(hDlg, kNupList, p->nNup);
  FillOrderList(hDlg);
  SelectValue(hDlg, kOrderList, p->nPageLayout);
  DetailDisableReadOnly(hDlg, Page(hDlg), kStyleReadOnly);
}

PreviewHoldTable* Hold(HWND hDlg) {
  PreviewHoldArea* a = Page(hDlg) ? GetPreviewHoldArea(Page(hDlg)) : nullptr;
  return a ? &a->Table : nullptr;
}

void OnStyleNup(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  LPPROPSHEETPAGEW page = Page(hDlg);
  if (!p) return;
  const BYTE keptNup = p->nNup, keptLayout = p->nPageLayout;
  PreviewHoldTable* h = Hold(hDlg);
  if (h) h->bNupKind = 1, h->nNup = keptNup, h->bPageLayout = 1, h->nPageLayout = keptLayout;
  if (ReadList(hDlg, kNupList, &p->nNup)) p->byPosterPages = static_cast<BYTE>(GetPosterDivision(p));
  FixSheetPageLayout(page);
  if (RulesRefused(CheckPageRules(hDlg, g_hStyleTip, static_cast<WORD>(kNupList)))) {
    p->nNup = keptNup;
    p->nPageLayout = keptLayout;
    SelectValue(hDlg, kNupList, p->nNup);
    FillOrderList(hDlg);
    SelectValue(hDlg, kOrderList, p->nPageLayout);
  }
  if (h) h->bNupKind = 0, h->nNup = 0, h->bPageLayout = 0, h->nPageLayout = 0;
  Hints(hDlg, STYLE_SETTING_DLG_ID);
  if (p->nNup != keptNup) {
    FixSheetBinding(page);
    FixSheetPageLayout(page);
    FixSheetLayoutMode(page);
  }
  StyleRefresh(hDlg);
  InvalidatePage(hDlg);
}

void OnStyleOrder(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  const BYTE kept = p->nPageLayout;
  PreviewHoldTable* h = Hold(hDlg);
  if (h) h->bPageLayout = 1, h->nPageLayout = kept;
  ReadList(hDlg, kOrderList, &p->nPageLayout);
  if (RulesRefused(CheckPageRules(hDlg, g_hStyleTip, static_cast<WORD>(kOrderList)))) {
    p->nPageLayout = kept;
    SelectValue(hDlg, kOrderList, kept);
  }
  if (h) h->bPageLayout = 0, h->nPageLayout = 0;
  Hints(hDlg, STYLE_SETTING_DLG_ID);
  StyleRefresh(hDlg);
  InvalidatePage(hDlg);
}

void OnStyleBorderKind(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  BYTE value = p->bPageBorder;
  ReadList(hDlg, kBorderList, &value);
  DetailDialogChange(hDlg, g_hStyleTip, kBorderList, &p->bPageBorder, &value, 1, STYLE_SETTING_DLG_ID);
  SelectValue(hDlg, kBorderList, p->bPageBorder);
  StyleRefresh(hDlg);
  InvalidatePage(hDlg);
}

void OnStyleCheck(HWND hDlg, int nId) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  BYTE* field = nId == kBorderCheck ? &p->bNupBorder_ui : &p->nPosterMarginLine;
  const BYTE value = Checked(hDlg, nId) ? 1 : 0;
  DetailDialogChange(hDlg, g_hStyleTip, static_cast<WORD>(nId), field, &value, 1, STYLE_SETTING_DLG_ID);
  Check(hDlg, nId, *field != 0);
  StyleRefresh(hDlg);
  InvalidatePage(hDlg);
}

INT_PTR OnStyleOk(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return 0;
  int failed = 0;
  if (!ReadList(hDlg, kNupList, &p->nNup)) {
    failed = kNupList;
  } else {
    p->byPosterPages = static_cast<BYTE>(GetPosterDivision(p));
    if (PagesImposed(p)) {
      if (!ReadList(hDlg, kOrderList, &p->nPageLayout))
        failed = kOrderList;
      else if (!ReadList(hDlg, kBorderList, &p->bPageBorder))
        failed = kBorderList;
      else
        p->bNupBorder_ui = Checked(hDlg, kBorderCheck) ? 1 : 0;
    } else {
      p->nPosterMarginLine = Checked(hDlg, kPasteBorder) ? 1 : 0;
    }
  }
  if (!failed) {
    EndDialog(hDlg, 1);
    return 0;
  }
  FocusDlgItem(hDlg, failed);
  SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 1);
  return 1;
}

void OnStyleDefault(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  LPPROPSHEETPAGEW page = Page(hDlg);
  const OEMDEV* d = page ? LoadSheetDefaultOemDev(page) : nullptr;
  FocusDlgItemOnce(hDlg, DETAIL_DEFAULT_BUTTON);
  if (!p || !d) return;
  p->nNup = d->nNup;
  FixSheetBinding(page);
  p->nPageLayout = d->nPageLayout;
  FixSheetPageLayout(page);
  p->nPosterMarginLine = d->nPosterMarginLine;
  p->bNupBorder_ui = d->bNupBorder_ui;
  p->bPageBorder = d->bPageBorder;
  SelectValue(hDlg, kNupList, p->nNup);
  FillOrderList(hDlg);
  SelectValue(hDlg, kOrderList, p->nPageLayout);
  Check(hDlg, kPasteBorder, p->nPosterMarginLine != 0);
  SelectValue(hDlg, kBorderList, p->bPageBorder);
  Check(hDlg, kBorderCheck, p->bNupBorder_ui != 0);
  RunRules(hDlg, g_hStyleTip);
  Hints(hDlg, STYLE_SETTING_DLG_ID);
  StyleRefresh(hDlg);
  InvalidatePage(hDlg);
}

INT_PTR OnStyleHelp(HWND hDlg) {
  if (const LONG level = IsClipTestOn(hDlg, GetSheetPrinter(Page(hDlg)))) {
    const LONG margin = LOWORD(GetDialogBaseUnits()) + 32;
    ClipTestBanner(u"Combination Details Dialog", TRUE);
    ClipTestControl(hDlg, 1022, CLIPTEST_STATIC, 0, level);
    ClipTestComboItems(hDlg, kNupList, u"Nup Combo", margin, level);
    ClipTestControl(hDlg, kPasteBorder, CLIPTEST_CHECKBOX, 0, level);
    ClipTestControl(hDlg, kOrderLabel, CLIPTEST_STATIC, 0, level);
    ClipTestComboItems(hDlg, kOrderList, u"NupStyle Combo", margin, level);
    ClipTestControl(hDlg, kBorderCheck, CLIPTEST_CHECKBOX, 0, level);
    ClipTestComboItems(hDlg, kBorderList, u"BorderLine Combo", margin, level);
    for (int id : {1, 2, 1032, 9}) ClipTestControl(hDlg, id, CLIPTEST_PUSHBUTTON, 0, level);
    ClipTestBanner(u"Combination Details Dialog", FALSE);
    return 0;
  }
  ShowHelp(hDlg, HELP_CONTEXT, 2200);
  return 1;
}

void InitStyle(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  Begin(hDlg, pPage, STYLE_SETTING_DLG_ID);
  g_hStyleTip = CreateToolWnd(hDlg);
  StoreStopIconRect(hDlg, InfoIconTable);
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  FillNupList(hDlg);
  FillOrderList(hDlg);
  ResetList(hDlg, kBorderList);
  AddTable(hDlg, kBorderList, "BorderLine");
  FixSheetPageLayout(pPage);
  SelectValue(hDlg, kOrderList, p->nPageLayout);
  SelectValue(hDlg, kBorderList, p->bPageBorder);
  Check(hDlg, kBorderCheck, p->bNupBorder_ui != 0);
  Check(hDlg, kPasteBorder, p->nPosterMarginLine != 0);
  StyleRefresh(hDlg);
  if (OEMDEV* snapshot = GetSheetOemDevSnapshot(pPage)) std::memcpy(snapshot, p, sizeof(OEMDEV));
  DetailDisableReadOnly(hDlg, pPage, kStyleReadOnly);
  InvalidatePage(hDlg);
}

// --- Booklet Setting ---------------------------------------------------------------------------

void FillBookletList(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  ResetList(hDlg, kBookletList);
  if (p) AddTable(hDlg, kBookletList, p->nOrientation == 1 ? "BookletBinding_Port" : "BookletBinding_Land");
}

void OnBookletOrder(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  LPPROPSHEETPAGEW page = Page(hDlg);
  if (!p) return;
  const BYTE kept = p->nBookletOrder;
  ReadList(hDlg, kBookletList, &p->nBookletOrder);
  FixSheetBookletOrder(page);
  if (RulesRefused(CheckPageRules(hDlg, LayoutTipWindow, static_cast<WORD>(kBookletList)))) {
    p->nBookletOrder = kept;
    SelectValue(hDlg, kBookletList, kept);
  }
  Hints(hDlg, BOOKLET_SETTING_DLG_ID);
  if (p->nBookletOrder != kept) FixSheetBookletOrder(page);
  InvalidatePage(hDlg);
}

void OnBookletBorder(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  const BYTE value = Checked(hDlg, kBookletBorder) ? 1 : 0;
  DetailDialogChange(hDlg, LayoutTipWindow, kBookletBorder, &p->bBookletBorder, &value, 1,
                     BOOKLET_SETTING_DLG_ID);
  Check(hDlg, kBookletBorder, p->bBookletBorder != 0);
  InvalidatePage(hDlg);
}

INT_PTR OnBookletOk(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p || !ReadList(hDlg, kBookletList, &p->nBookletOrder)) return 1;
  p->bBookletBorder = Checked(hDlg, kBookletBorder) ? 1 : 0;
  EndDialog(hDlg, 1);
  return 0;
}

void OnBookletDefault(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  LPPROPSHEETPAGEW page = Page(hDlg);
  const OEMDEV* d = page ? LoadSheetDefaultOemDev(page) : nullptr;
  if (!p || !d) return;
  const BYTE kept = p->nBookletOrder;
  FocusDlgItemOnce(hDlg, DETAIL_DEFAULT_BUTTON);
  p->nBookletOrder = d->nBookletOrder;
  if (p->nBookletOrder != kept) FixSheetBookletOrder(page);
  p->bBookletBorder = d->bBookletBorder;
  SelectValue(hDlg, kBookletList, p->nBookletOrder);
  Check(hDlg, kBookletBorder, p->bBookletBorder != 0);
  RunRules(hDlg, LayoutTipWindow);
  Hints(hDlg, BOOKLET_SETTING_DLG_ID);
  InvalidatePage(hDlg);
}

INT_PTR OnBookletHelp(HWND hDlg) {
  if (const LONG level = IsClipTestOn(hDlg, GetSheetPrinter(Page(hDlg)))) {
    const LONG margin = LOWORD(GetDialogBaseUnits()) + 32;
    ClipTestBanner(u"Combination Details Dialog", TRUE);
    ClipTestControl(hDlg, 1586, CLIPTEST_STATIC, 0, level);
    ClipTestComboItems(hDlg, kBookletList, u"BookletBinding Combo", margin, level);
    ClipTestControl(hDlg, kBookletBorder, CLIPTEST_CHECKBOX, 0, level);
    for (int id : {1, 2, 1032, 9}) ClipTestControl(hDlg, id, CLIPTEST_PUSHBUTTON, 0, level);
    ClipTestBanner(u"Combination Details Dialog", FALSE);
    return 0;
  }
  ShowHelp(hDlg, HELP_CONTEXT, 2800);
  return 0;
}

void InitBooklet(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  Begin(hDlg, pPage, BOOKLET_SETTING_DLG_ID);
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  FillBookletList(hDlg);
  FixSheetBookletOrder(pPage);
  SelectValue(hDlg, kBookletList, p->nBookletOrder);
  Check(hDlg, kBookletBorder, p->bBookletBorder != 0);
  if (OEMDEV* snapshot = GetSheetOemDevSnapshot(pPage)) std::memcpy(snapshot, p, sizeof(OEMDEV));
  DetailDisableReadOnly(hDlg, pPage, kBookletReadOnly);
}

}  // namespace

INT_PTR CALLBACK StyleSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  if (CallDeviceDialogHook(STYLE_SETTING_DLG_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  PageComboProc(hDlg, uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      switch (item->CtlID) {
        case kPreview:
          DrawPreviewItem(hDlg, item, STYLE_SETTING_DLG_ID);
          return 1;
        case kNupList:
        case kOrderList:
        case kBorderList:
          DrawListItem(hDlg, item);
          return 1;
        case kNupIcon:
        case kBorderIcon:
          ReqDrawStopInfoIcon(hDlg, static_cast<LONG>(item->CtlID), item, InfoIconTable);
          return 1;
        default:
          return 0;
      }
    }
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (m->CtlType != ODT_COMBOBOX ||
          (m->CtlID != kNupList && m->CtlID != kOrderList && m->CtlID != kBorderList))
        return 0;
      m->itemHeight = kItemHeight;
      return 1;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kStyleHelpIds);
      return 0;
    case WM_INITDIALOG:
      InitStyle(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_COMMAND:
      if (!Page(hDlg)) return 0;
      switch (wParam) {
        case IDOK:
          return OnStyleOk(hDlg);
        case IDCANCEL:
          return CancelDialogRestore(hDlg, Page(hDlg));
        case 9:
          return OnStyleHelp(hDlg);
        case DETAIL_DEFAULT_BUTTON:
          OnStyleDefault(hDlg);
          return 1;
        case kPasteBorder:
        case kBorderCheck:
          OnStyleCheck(hDlg, static_cast<int>(wParam));
          return 1;
        case MAKEWPARAM(kNupList, CBN_SELENDOK):
          OnStyleNup(hDlg);
          return 1;
        case MAKEWPARAM(kOrderList, CBN_SELENDOK):
          OnStyleOrder(hDlg);
          return 1;
        case MAKEWPARAM(kBorderList, CBN_SELENDOK):
          OnStyleBorderKind(hDlg);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

INT_PTR CALLBACK BookletSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  if (CallDeviceDialogHook(BOOKLET_SETTING_DLG_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  switch (uMsg) {
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID == kPreview) {
        DrawPreviewItem(hDlg, item, LAYOUT_PAGE_ID);
        return 1;
      }
      if (item->CtlID == kBookletList) DrawListItem(hDlg, item);
      return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kBookletHelpIds);
      return 0;
    case WM_INITDIALOG:
      InitBooklet(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_COMMAND:
      if (!Page(hDlg)) return 0;
      switch (wParam) {
        case IDOK:
          return OnBookletOk(hDlg);
        case IDCANCEL:
          return CancelDialogRestore(hDlg, Page(hDlg));
        case 9:
          return OnBookletHelp(hDlg);
        case DETAIL_DEFAULT_BUTTON:
          OnBookletDefault(hDlg);
          return 1;
        case kBookletBorder:
          OnBookletBorder(hDlg);
          return 1;
        case MAKEWPARAM(kBookletList, CBN_SELENDOK):
          OnBookletOrder(hDlg);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}
