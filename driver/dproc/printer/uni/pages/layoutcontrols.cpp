// The controls of the Layout page: how each list is filled and shown, how each control is committed
// into the sheet's working record, and the handlers that test a change with the settings rules.
#include <cstring>

#include <zedq/textfit.h>

#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/fieldchange.h"
#include "framework/pagelist.h"
#include "framework/previewhold.h"
#include "framework/queries.h"
#include "messagetables.h"
#include "modeldata/capability.h"
#include "modeldata/optiontables.h"
#include "pages/layoutpage.h"
#include "pages/pageadapters.h"
#include "pages/pagerefresh.h"
#include "settings/bindingedges.h"
#include "settings/devcaps.h"
#include "settings/engine.h"
#include "settings/fixups.h"
#include "settings/hintline.h"
#include "settings/papergeometry.h"
#include "settings/ruleenv.h"
#include "settings/sheetfixups.h"
#include "sheetcontext/sheetaccess.h"
#include "starttables.h"
#include "textmatch.h"

namespace {

// Offsets for reading a row through a byte pointer. FillNupList and FillCombinationList put
// OptionEntry146 and OptionTextEntry rows through the same readers, so the keyword, value and name
// must lie at the same offsets in those types as in OptionEntry.
constexpr DWORD kKeywordAt = offsetof(OptionEntry, szKeyword);
constexpr DWORD kValueAt = offsetof(OptionEntry, nValue);
constexpr DWORD kNameAt = offsetof(OptionEntry, szName);
constexpr LONG kItemHeight = 32;

// Without a capability record the callers get one filled with zeros, so they can test a feature
// without a null check and find it absent. The reference must not be kept beyond a change of
// g_pCmnDevCap.
const CMNDCDATA& Cmn() {
  static const CMNDCDATA kNone = {};
  return g_pCmnDevCap ? *g_pCmnDevCap : kNone;
}

// List pointers lie at odd offsets of the packed capability record: copied out, never referenced.
const BYTE* CmnList(size_t field) {
  // A null result makes the fill functions leave their list empty.
  if (!g_pCmnDevCap) return nullptr;
  const BYTE* p = nullptr;
  std::memcpy(&p, reinterpret_cast<const BYTE*>(g_pCmnDevCap) + field, sizeof p);
  return p;
}

// The value is copied out because a row need not be aligned for a LONG.
LONG RowValue(const BYTE* pRow) {
  LONG v = 0;
  std::memcpy(&v, pRow + kValueAt, sizeof v);
  return v;
}
// Points into the row itself; the text is valid only as long as the table is.
LPCWSTR RowName(const BYTE* pRow) {
  return reinterpret_cast<LPCWSTR>(pRow + kNameAt);
}
LPCSTR RowKeyword(const BYTE* pRow) {
  return reinterpret_cast<LPCSTR>(pRow + kKeywordAt);
}
// The bounded comparison also works for a keyword that fills its field and has no terminator.
BOOL RowKeywordIs(const BYTE* pRow, LPCSTR pszKeyword) {
  return strncmp(RowKeyword(pRow), pszKeyword, OPTION_KEYWORD_SIZE) == 0;
}

// Values 3 and 4 are the two booklet kinds; DrawLayoutListItem looks them up as "Booklet" and
// "Booklet_Noreduction".
BOOL IsBooklet(const OEMDEV* p) {
  return p->nDuplex == 3 || p->nDuplex == 4;
}
// These are the same three values that have a second set of pictures in NupImageIndex.
BOOL IsPosterKind(LONG n) {
  return n == 7 || n == 8 || n == 9;
}

// Control id 0 asks about the whole page instead of one control.
LONG Rules(HWND hDlg, HWND hTip, LONG lControlId) {
  return CheckPageRules(hDlg, hTip, static_cast<WORD>(lControlId));
}
// The hints go to the Layout page unless the caller names another, as OnFinishingCheck does.
void Hints(HWND hDlg, LPPROPSHEETPAGEW pPage, LONG lPageId = LAYOUT_PAGE_ID) {
  BuildHintTexts(hDlg, pPage, lPageId, 1);
}
// Meant for after a commit that really altered the record, since it both tells the sheet and marks
// the easy set as modified.
void ReportChange(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SendPageChanged(hDlg, pPage);
  MarkEasySetModified(hDlg, GetSheetOemDev(pPage));
}
// The common end of the change handlers. It also runs after a refused change, because the rules
// may have altered what is available.
void Finish(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  RefreshLayoutAvailability(hDlg, pPage);
  InvalidatePage(hDlg);
}

// Resets an owner-drawn list: no items, the selection field 32 pixels high.
void ResetList(HWND hDlg, int nId) {
  ComboResetContent(hDlg, nId);
  // Item -1 addresses the selection field; the rows get their height one by one in AddRow.
  SendDlgItemMessageW(hDlg, nId, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), kItemHeight);
}
// Adds a row at the end with its display name; the row itself is the item's data.
void AddRow(HWND hDlg, int nId, const BYTE* pRow) {
  // Inserting at -1 appends without sorting, so the list keeps the order of the table.
  LRESULT i = ComboInsertString(hDlg, nId, -1, RowName(pRow));
  if (i < 0) return;
  // The item holds the address of the row, not a copy, so the table must live at least as long as
  // the list's contents.
  ComboSetItemData(hDlg, nId, static_cast<LONG>(i), reinterpret_cast<LONG_PTR>(pRow));
  SendDlgItemMessageW(hDlg, nId, CB_SETITEMHEIGHT, static_cast<WPARAM>(i), kItemHeight);
}
// Turns the list's error value, returned for an index it does not have, into a null pointer.
const BYTE* ItemRow(HWND hDlg, int nId, LONG lIndex) {
  LRESULT d = ComboGetItemData(hDlg, nId, lIndex);
  return d == CB_ERR ? nullptr : reinterpret_cast<const BYTE*>(d);
}
// Selects the item whose row carries the value; none when no item does. TRUE when one did.
BOOL SelectValue(HWND hDlg, int nId, LONG lValue) {
  for (LONG i = 0, n = static_cast<LONG>(ComboGetCount(hDlg, nId)); i < n; ++i) {
    const BYTE* pRow = ItemRow(hDlg, nId, i);
    if (pRow && RowValue(pRow) == lValue) {
      // Selecting by message sends no CBN_SELCHANGE, so the change handlers are not entered from
      // here.
      ComboSetCurSel(hDlg, nId, i);
      return TRUE;
    }
  }
  // The former selection is lost at this point; a caller that wants to fall back to it must read
  // it beforehand, as ShowBindingEdge does.
  ComboSetCurSel(hDlg, nId, -1);
  return FALSE;
}
// The value of the chosen item; FALSE without a selection.
BOOL SelectedValue(HWND hDlg, int nId, LONG* pValue) {
  LRESULT i = ComboGetCurSel(hDlg, nId);
  // The output is left untouched on failure, so a commit can return without having altered the
  // record.
  if (i == CB_ERR) return FALSE;
  const BYTE* pRow = ItemRow(hDlg, nId, static_cast<LONG>(i));
  if (!pRow) return FALSE;
  *pValue = RowValue(pRow);
  return TRUE;
}

// The combination kinds the printer offers for the printed paper's orientation.
struct CombinationKind {
  const char* pszKeyword;
  LONG lValue;
};
// Both tables have exactly four rows, and FillCombinationList counts on that. They differ only in
// the two rotated repeats: up and down keywords here, left and right ones in the landscape table.
const CombinationKind kPortraitCombinations[] = {
    {"TwoInOne", 0}, {"TwoRepeat", 1}, {"TwoRepeatR_U", 4}, {"TwoRepeatR_D", 5}};
const CombinationKind kLandscapeCombinations[] = {
    {"TwoInOne", 0}, {"TwoRepeat", 1}, {"TwoRepeatR_L", 2}, {"TwoRepeatR_R", 3}};

// The 8-bit field a plain check box of the page stands for.
BYTE* CheckField(OEMDEV* p, LONG lControlId) {
  switch (lControlId) {
    case 1289:
      return &p->bRotate180;
    case 1290:
      return &p->bStopBlankPaper;
    case 1294:
      return &p->bChapterMode;
    case 1288:
      return &p->bBinding;
    case 1291:
      return &p->bImgShift;
    case 1230:
      return &p->bMusenToji;
    case 2306:
      return &p->bTABImageShift;
    case 1779:
      return &p->bNup;
    case 1296:
      return &p->bLayout;
    // Callers take null as "no such check box" and do nothing.
    default:
      return nullptr;
  }
}

// With automatic zoom, the zoom follows the papers whenever the imposition changes.
void FollowAutoZoom(OEMDEV* p) {
  if (!p->bScaleAuto || !g_pCmnDevCap) return;
  // A result of zero or less is not a usable zoom, and the old scale is kept.
  SHORT z = CalcAutoZoom(g_pCmnDevCap, p);
  if (z > 0) p->nScale = z;
}

}  // namespace

HWND FinishingTipWindow = nullptr;

// 0 as soon as the rules disable one of the poster rows of the N-up list (the N-up pictures then
// show the posters' second look), else 1.
LONG IsPosterNupAbsent() {
  const OptionEntry146* pRows = GetNupOptionTable();
  if (!pRows) return 1;
  // The table has no count; a row with an empty keyword ends it, as in the other option tables
  // here.
  for (const OptionEntry146* r = pRows; r->head.szKeyword[0]; ++r) {
    const CHAR* k = r->head.szKeyword;
    const bool bPoster = SameNoCase(k, "2x2") || SameNoCase(k, "3x3") || SameNoCase(k, "4x4");
    if (bPoster && r->head.bRuleDisabled) return 0;
  }
  return 1;
}

// --- Plain check boxes ---------------------------------------------------------------------------

void ShowLayoutCheck(HWND hDlg, LPPROPSHEETPAGEW pPage, LONG lControlId) {
  OEMDEV* p = GetSheetOemDev(pPage);
  BYTE* f = p ? CheckField(p, lControlId) : nullptr;
  if (!f || !HasDlgItem(hDlg, lControlId)) return;
  ButtonSetCheck(hDlg, lControlId, *f ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CommitLayoutCheck(HWND hDlg, LPPROPSHEETPAGEW pPage, LONG lControlId) {
  OEMDEV* p = GetSheetOemDev(pPage);
  BYTE* f = p ? CheckField(p, lControlId) : nullptr;
  // TRUE although nothing was stored: a control missing from this window is not a failed commit.
  if (!f || !HasDlgItem(hDlg, lControlId)) return TRUE;
  *f = ButtonGetCheck(hDlg, lControlId) == BST_CHECKED ? 1 : 0;
  // Only the combination box and the bMusenToji box recompute the automatic zoom here. It comes
  // after the store because the calculation works from the record.
  if (lControlId == 1296 || lControlId == 1230) FollowAutoZoom(p);
  return TRUE;
}

BOOL CommitNupCheck(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  return CommitLayoutCheck(hDlg, pPage, 1779);
}
BOOL CommitCombinationCheck(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  return CommitLayoutCheck(hDlg, pPage, 1296);
}

// --- Pages per sheet -----------------------------------------------------------------------------

void FillNupList(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  if (!HasDlgItem(hDlg, 1025)) return;
  // Emptied before the table is looked up, so a missing table leaves an empty list rather than old
  // rows.
  ResetList(hDlg, 1025);
  const OptionEntry146* pRows = GetNupOptionTable(pPage);
  if (!pRows) return;
  // Poster rows are listed only for a model whose capability record has Poster set. Filling
  // selects nothing; ShowNupKind has to follow.
  for (const OptionEntry146* r = pRows; r->head.szKeyword[0]; ++r)
    if (!IsPosterKind(r->head.nValue) || Cmn().Poster) AddRow(hDlg, 1025, reinterpret_cast<const BYTE*>(r));
}

void ShowNupKind(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* p = GetSheetOemDev(pPage);
  if (p && HasDlgItem(hDlg, 1025)) SelectValue(hDlg, 1025, p->nNup);
}

BOOL CommitNup(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* p = GetSheetOemDev(pPage);
  if (!p || !HasDlgItem(hDlg, 1025)) return TRUE;
  LONG v = 0;
  // Without a selection the record stays as it was, and FALSE tells the change handler that there
  // is nothing to test.
  if (!SelectedValue(hDlg, 1025, &v)) return FALSE;
  p->nNup = static_cast<BYTE>(v);
  // Derived from the record, so it has to come after nNup has been stored.
  p->byPosterPages = static_cast<BYTE>(GetPosterDivision(p));
  return TRUE;
}

// --- Combination ---------------------------------------------------------------------------------

void FillCombinationList(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* p = GetSheetOemDev(pPage);
  if (!p || !HasDlgItem(hDlg, 1031)) return;
  ResetList(hDlg, 1031);
  // The choice goes by the orientation of the printed paper, which can differ from the document's
  // own. Without a capability record the landscape kinds are used.
  const bool portrait = g_pCmnDevCap && GetPaperOrientation(g_pCmnDevCap, p->nOrientation, p) == 1;
  const CombinationKind* pKinds = portrait ? kPortraitCombinations : kLandscapeCombinations;
  const BYTE* pRow = CmnList(offsetof(CMNDCDATA, pCombination));
  if (!pRow) return;
  // The model's table gives the rows and their order; the kinds only filter it. On portrait paper
  // a "TwoRepeatR_L" row matches none of the four keywords and is left out. The step is the size
  // of OptionTextEntry, not of OptionEntry.
  for (; pRow[kKeywordAt]; pRow += sizeof(OptionTextEntry))
    for (int k = 0; k < 4; ++k)
      if (RowKeywordIs(pRow, pKinds[k].pszKeyword)) {
        AddRow(hDlg, 1031, pRow);
        break;
      }
}

void ShowCombination(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* p = GetSheetOemDev(pPage);
  // If the list no longer offers the stored mode, nothing is selected. The handlers therefore call
  // FixSheetLayoutMode before they fill and show this list.
  if (p && HasDlgItem(hDlg, 1031)) SelectValue(hDlg, 1031, p->nLayoutMode);
}

BOOL CommitCombination(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* p = GetSheetOemDev(pPage);
  if (!p || !HasDlgItem(hDlg, 1031)) return TRUE;
  LONG v = 0;
  if (!SelectedValue(hDlg, 1031, &v)) return FALSE;
  p->nLayoutMode = static_cast<BYTE>(v);
  return TRUE;
}

// --- Two-sided printing --------------------------------------------------------------------------

void FillDuplexList(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  if (!HasDlgItem(hDlg, 1286)) return;
  ResetList(hDlg, 1286);
  const BYTE* pRow = CmnList(offsetof(CMNDCDATA, pDoubleSides));
  if (!pRow) return;
  // These rows are full OptionEntry records, so the step differs from that of the combination
  // table.
  for (; pRow[kKeywordAt]; pRow += sizeof(OptionEntry)) AddRow(hDlg, 1286, pRow);
}

void ShowDuplex(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* p = GetSheetOemDev(pPage);
  if (p && HasDlgItem(hDlg, 1286)) SelectValue(hDlg, 1286, p->nDuplex);
}

BOOL CommitDuplex(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* p = GetSheetOemDev(pPage);
  if (!p || !HasDlgItem(hDlg, 1286)) return TRUE;
  LONG v = 0;
  if (!SelectedValue(hDlg, 1286, &v)) return FALSE;
  p->nDuplex = static_cast<BYTE>(v);
  SheetWorkArea* w = GetSheetWorkArea(pPage);
  DEVMODEW* dm = GetSheetPublicDM(pPage);
  // In Excel with its job control switched on, the public DEVMODE is left alone and only the
  // driver's own field changes.
  const BOOL bExcelKeeps = IsExcelHost() && w && w->ExcelJobCtrlOn;
  // Keeps the public dmDuplex in step with the driver's field: 1 becomes simplex, a long edge
  // vertical and a short edge horizontal, booklets included. A value that fits none of the tests
  // leaves dmDuplex unchanged.
  if (dm && g_pCmnDevCap && !bExcelKeeps) {
    if (p->nDuplex == 1)
      dm->dmDuplex = DMDUP_SIMPLEX;
    else if (IsDuplexLongEdge(g_pCmnDevCap, p) || IsBookletLongEdge(g_pCmnDevCap, p))
      dm->dmDuplex = DMDUP_VERTICAL;
    else if (IsDuplexShortEdge(g_pCmnDevCap, p) || IsBookletShortEdge(g_pCmnDevCap, p))
      dm->dmDuplex = DMDUP_HORIZONTAL;
  }
  FollowAutoZoom(p);
  return TRUE;
}

// --- Binding edge --------------------------------------------------------------------------------

void FillBindingEdgeList(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  if (!HasDlgItem(hDlg, 1046)) return;
  // Class 0 takes the portrait table and 1 the landscape one; any other class has no table, which
  // ends with a greyed list.
  const LONG lClass = IsSheetPaperLandscape(pPage);
  // This flag decides where the rows come from: a built-in table chosen by paper orientation, or
  // the model's own rows matched against the "BindingEdge_MFP" table.
  const BOOL bFourEdges = Cmn().BindingEdge != 0;
  const OptionEntry* pEdges = nullptr;
  if (bFourEdges)
    pEdges = lClass == 0   ? GetBindingEdgeTable("BindingEdge_PRN_Portrait")
             : lClass == 1 ? GetBindingEdgeTable("BindingEdge_PRN_Landscape")
                           : nullptr;
  const BYTE* pModelRows = bFourEdges ? nullptr : CmnList(offsetof(CMNDCDATA, pBindingEdgeMFP));
  BuiltInOptionTable* pBuiltIn = bFourEdges ? nullptr : FindBuiltInOptionTable("BindingEdge_MFP");
  ResetList(hDlg, 1046);
  const BOOL bRows = bFourEdges ? pEdges && pEdges->szKeyword[0]
                                : pModelRows && pModelRows[kKeywordAt] && pBuiltIn && pBuiltIn->pRows;
  // Done before the early return, so that a list without rows is greyed and one that gets rows
  // again is enabled.
  EnableDlgItem(hDlg, 1046, bRows);
  if (!bRows) return;
  if (bFourEdges) {
    for (const OptionEntry* r = pEdges; r->szKeyword[0]; ++r)
      AddRow(hDlg, 1046, reinterpret_cast<const BYTE*>(r));
    return;
  }
  // The model's rows give the choice, the order and the names, while the items point to the
  // matching built-in rows. A model row without a built-in twin is skipped.
  for (const BYTE* m = pModelRows; m[kKeywordAt]; m += sizeof(OptionEntry)) {
    // One byte longer than the field and zeroed, so a keyword that fills its field still ends in a
    // terminator.
    CHAR szKey[OPTION_KEYWORD_SIZE + 1] = {};
    std::memcpy(szKey, m + kKeywordAt, OPTION_KEYWORD_SIZE);
    for (DWORD i = 0; OptionEntry* b = OptionTableRow(pBuiltIn, i); ++i) {
      if (!b->szKeyword[0]) break;
      if (lstrcmpiA(b->szKeyword, szKey) != 0) continue;
      // AddRow shows the name found in the row, so the model's text is first written into the
      // built-in table. That table is shared, and the name stays there after the list is gone.
      lstrcpynW(b->szName, RowName(m), OPTION_NAME_SIZE);
      AddRow(hDlg, 1046, reinterpret_cast<const BYTE*>(b));
      break;
    }
  }
}

// Can write to the record as well as read it: when the list does not offer the stored edge, the
// record is changed to an edge that it does offer.
void ShowBindingEdge(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* p = GetSheetOemDev(pPage);
  if (!p || !HasDlgItem(hDlg, 1046)) return;
  // Read first, because a failed SelectValue clears the selection.
  LRESULT cur = ComboGetCurSel(hDlg, 1046);
  if (SelectValue(hDlg, 1046, p->nBinding)) return;
  // First choice is the item that was selected before. Just after a refill there is none, so the
  // first row is taken: with a stored edge of 5 and no such row in the new list, nBinding becomes
  // the value of row 0.
  if (cur != CB_ERR && ItemRow(hDlg, 1046, static_cast<LONG>(cur))) {
    p->nBinding = static_cast<BYTE>(RowValue(ItemRow(hDlg, 1046, static_cast<LONG>(cur))));
    ComboSetCurSel(hDlg, 1046, static_cast<LONG>(cur));
  } else if (ComboGetCount(hDlg, 1046) > 0 && ItemRow(hDlg, 1046, 0)) {
    p->nBinding = static_cast<BYTE>(RowValue(ItemRow(hDlg, 1046, 0)));
    ComboSetCurSel(hDlg, 1046, 0);
  }
}

BOOL CommitBindingEdge(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* p = GetSheetOemDev(pPage);
  if (!p || !HasDlgItem(hDlg, 1046)) return TRUE;
  LONG v = 0;
  // A booklet may be without a chosen edge; the commit then succeeds and keeps the stored one.
  if (!SelectedValue(hDlg, 1046, &v)) return IsBooklet(p);
  p->nBinding = static_cast<BYTE>(v);
  return TRUE;
}

// --- Chapters ------------------------------------------------------------------------------------

LONG GetChapterEditLimit() {
  const LONG n = g_pCmnDevCap ? g_pCmnDevCap->ChapterMaxCnt : 30;
  const LONG lChapters = n > 0 ? n : 30;
  // Five characters per chapter, but never under 160: a count of 40 gives 200 and 99 gives 495. A
  // count of 31 would give just 155 and so stays at 160, as do counts of 30 or fewer and of 100 or
  // more.
  return lChapters >= 31 && lChapters <= 99 && 5 * lChapters >= 160 ? 5 * lChapters : 160;
}

void ShowChapterText(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* p = GetSheetOemDev(pPage);
  if (!p || !HasDlgItem(hDlg, 1147)) return;
  // One element longer than the text and zeroed, so a stored list that fills its field is still
  // terminated.
  WCHAR sz[LAYOUT_CHAPTER_TEXT + 1] = {};
  std::memcpy(sz, p->szChapterPage, sizeof p->szChapterPage);
  SetDlgItemTextW(hDlg, 1147, sz);
}

BOOL ValidateChapterPages(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* p = GetSheetOemDev(pPage);
  // The page list matters only in chapter mode; otherwise whatever the edit holds is accepted.
  if (!p || !HasDlgItem(hDlg, 1147) || !p->bChapterMode) return TRUE;
  WCHAR sz[LAYOUT_CHAPTER_TEXT] = {};
  GetDlgItemTextW(hDlg, 1147, sz, LAYOUT_CHAPTER_TEXT);
  if (!sz[0]) {
    ShowMessageById(hDlg, 1, 3, 120, MB_ICONWARNING, 0, 0);
    return FALSE;
  }
  const LONG n = g_pCmnDevCap ? g_pCmnDevCap->ChapterMaxCnt : 0;
  // Unlike the edit's length limit, this is the number of chapters itself: a model count from 31
  // to 99 is used as it is, and anything else means 30.
  const LONG lLimit = n >= 31 && n <= 99 ? n : 30;
  // NormalizePageList takes neither limit as an argument, so both have to be set before the call.
  SetPageListMaxPage(9999);
  SetPageListMaxTotal(static_cast<DWORD>(lLimit));
  LPWSTR pszOverlaps = nullptr;
  // Rewrites the text in place and may hand back a block with the overlapping pages, which this
  // function must free.
  const LONG r = NormalizePageList(sz, LAYOUT_CHAPTER_TEXT, 0, 0x7FFF, &pszOverlaps);
  BOOL bOk = FALSE;
  // Each refusal code has its message. A code outside 5 to 12 counts as success, so a new error
  // code needs a branch here.
  if (r == 5)
    ShowMessageByIdStr(hDlg, 1, 230, 0, MB_ICONWARNING, pszOverlaps, nullptr);
  else if (r == 6)
    ShowMessageById(hDlg, 1, 231, 0, MB_ICONWARNING, 0, 0);
  else if (r >= 7 && r <= 11)
    ShowMessageById(hDlg, 1, 232, 0, MB_ICONWARNING, 0, 0);
  else if (r == 12)
    ShowMessageById(hDlg, 1, 234, 0, MB_ICONWARNING, MessageHasNumberField(234) ? lLimit : 0, 0);
  else
    bOk = TRUE;
  // Only an accepted list goes back to the edit; after an error the user finds the text as typed.
  if (bOk) SetDlgItemTextW(hDlg, 1147, sz);
  // Freed last because the overlap message still shows this text.
  if (pszOverlaps) FreeGlobalBlock(pszOverlaps);
  return bOk;
}

// Keeps the edit within what the record can hold and reports a difference from the stored list. It
// does not write the list to the record.
void OnChapterTextUpdate(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* p = GetSheetOemDev(pPage);
  if (!p || !HasDlgItem(hDlg, 1147)) return;
  WCHAR sz[LAYOUT_CHAPTER_TEXT + 1] = {};
  GetDlgItemTextW(hDlg, 1147, sz, LAYOUT_CHAPTER_TEXT);
  // Every UTF-16 unit takes at most two ANSI bytes in the code pages the driver runs with.
  CHAR ansi[2 * LAYOUT_CHAPTER_TEXT + 2] = {};
  WideCharToMultiByte(CP_ACP, 0, sz, -1, ansi, sizeof ansi - 1, nullptr, nullptr);
  if (lstrlenA(ansi) > LAYOUT_CHAPTER_TEXT - 1) {
    // The stored list holds 511 ANSI bytes at most: cut there, never inside a double-byte character.
    DWORD dwStart = 0, dwEnd = 0;
    // The caret is read before the text is replaced, since setting the text moves it to the start.
    SendDlgItemMessageW(hDlg, 1147, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart),
                        reinterpret_cast<LPARAM>(&dwEnd));
    ansi[zedq::FitBytes(ansi, -1, LAYOUT_CHAPTER_TEXT - 1)] = 0;
    WCHAR back[LAYOUT_CHAPTER_TEXT + 1] = {};
    MultiByteToWideChar(CP_ACP, 0, ansi, -1, back, LAYOUT_CHAPTER_TEXT);
    // The shorter text comes back through this handler once and is then left as it is.
    if (back[0]) {
      SetDlgItemTextW(hDlg, 1147, back);
      SendDlgItemMessageW(hDlg, 1147, EM_SETSEL, dwStart, dwEnd);
      // The comparison below must see the shortened text that the edit now holds, not the longer
      // one that was typed.
      lstrcpynW(sz, back, LAYOUT_CHAPTER_TEXT);
    }
  }
  WCHAR stored[LAYOUT_CHAPTER_TEXT + 1] = {};
  std::memcpy(stored, p->szChapterPage, sizeof p->szChapterPage);
  if (lstrcmpW(sz, stored) != 0) ReportChange(hDlg, pPage);
}

// --- Change handlers -----------------------------------------------------------------------------

namespace {

// This and the next three functions give the commit and show functions the common signature that
// the member table needs; the binding pair ignores the id, having one control only.
LONG CommitCheckMember(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId) {
  return CommitLayoutCheck(hDlg, pPage, nId);
}
LRESULT ShowCheckMember(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId) {
  ShowLayoutCheck(hDlg, pPage, nId);
  return 0;
}
LONG CommitBindingMember(HWND hDlg, LPPROPSHEETPAGEW pPage, int) {
  return CommitBindingEdge(hDlg, pPage);
}
LRESULT ShowBindingMember(HWND hDlg, LPPROPSHEETPAGEW pPage, int) {
  ShowBindingEdge(hDlg, pPage);
  return 0;
}

// Takes the offset and size from the field's name, so a field that changes its type needs no edit
// here. The hold kind and its slot come in as variable arguments because NO_HOLD and TABLE_SLOT
// each expand to two values.
#define CHECK(id, name, ...)                                                                      \
  {                                                                                               \
    id, offsetof(OEMDEV, name), static_cast<BYTE>(sizeof(OEMDEV::name)), 0, 0, 0, __VA_ARGS__, 0, \
        CommitCheckMember, ShowCheckMember                                                        \
  }
#define NO_HOLD FIELD_HOLD_NONE, 0
#define TABLE_SLOT(flag) FIELD_HOLD_TABLE, offsetof(PreviewHoldTable, flag)

// The page's plain check boxes, the N-up box and the binding edge list with their settings fields
// (the combination and the finishing boxes keep their own stores and guard them themselves).
const FieldMember kMembers[] = {
    CHECK(1289, bRotate180, NO_HOLD),
    CHECK(1290, bStopBlankPaper, NO_HOLD),
    CHECK(1294, bChapterMode, NO_HOLD),
    CHECK(1288, bBinding, NO_HOLD),
    CHECK(1291, bImgShift, NO_HOLD),
    CHECK(1779, bNup, TABLE_SLOT(bNupOn)),
    {1046, offsetof(OEMDEV, nBinding), static_cast<BYTE>(sizeof(OEMDEV::nBinding)), FIELD_ASK_WHEN_STORED, 0,
     0, TABLE_SLOT(bBinding), 0, CommitBindingMember, ShowBindingMember},
};

#undef CHECK
#undef NO_HOLD
#undef TABLE_SLOT

// The window is read at each call, because the constant page description could not follow a later
// change of LayoutTipWindow.
HWND LayoutTip(HWND, LPPROPSHEETPAGEW) {
  return LayoutTipWindow;
}
const FieldPage kLayoutFieldPage = {LAYOUT_PAGE_ID, LayoutTip, nullptr};

// The change of a row of the page's table on a window that has the control.
BOOL RunLayoutChange(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId) {
  // An id without a row in the table gives FALSE, the same answer as for a change that did not
  // happen.
  const FieldMember* m = FindFieldMember(kMembers, nId);
  return m && RunFieldChange(hDlg, pPage, kLayoutFieldPage, *m);
}

}  // namespace

void OnSimpleLayoutCheck(HWND hDlg, LPPROPSHEETPAGEW pPage, LONG lControlId) {
  OEMDEV* p = GetSheetOemDev(pPage);
  if (!p || !CheckField(p, lControlId) || !HasDlgItem(hDlg, lControlId)) return;
  // Reported only when the change went through; Finish runs in either case.
  if (RunLayoutChange(hDlg, pPage, lControlId)) ReportChange(hDlg, pPage);
  Finish(hDlg, pPage);
}

void OnNupCheck(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* p = GetSheetOemDev(pPage);
  if (!p || !HasDlgItem(hDlg, 1779)) return;
  if (RunLayoutChange(hDlg, pPage, 1779)) {
    // The order matters: the record's binding is corrected before the list is refilled and shown,
    // since ShowBindingEdge would otherwise replace an edge that is not listed with the first row.
    // The combination is treated alike, with the fix first and then fill and show.
    FixSheetBinding(pPage);
    FillBindingEdgeList(hDlg, pPage);
    ShowBindingEdge(hDlg, pPage);
    FixSheetPageLayout(pPage);
    FixSheetLayoutMode(pPage);
    FillCombinationList(hDlg, pPage);
    ShowCombination(hDlg, pPage);
    ReportChange(hDlg, pPage);
  }
  Finish(hDlg, pPage);
}

void OnNupKind(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* p = GetSheetOemDev(pPage);
  if (!p || !HasDlgItem(hDlg, 1025)) return;
  // Both values are taken before the trial. They feed the preview holds, and the page layout is
  // also needed for going back.
  const BYTE keptNup = p->nNup, keptLayout = p->nPageLayout;
  // While the hold is on, the previews work with the kept values, so a kind that is still being
  // tested does not show up in them.
  SetFieldHold(pPage, FIELD_HOLD_TABLE, offsetof(PreviewHoldTable, bNupKind), TRUE, keptNup);
  SetFieldHold(pPage, FIELD_HOLD_TABLE, offsetof(PreviewHoldTable, bPageLayout), TRUE, keptLayout);
  // The page layout follows the kind: it goes back with it.
  GuardFieldChange(
      hDlg, LayoutTipWindow, 1025, &p->nNup,
      [&] {
        // Without a selection the trial ends here and the page layout is not touched.
        if (!CommitNup(hDlg, pPage)) return FALSE;
        FixSheetPageLayout(pPage);
        return TRUE;
      },
      [&] {
        // GuardFieldChange is given only nNup, so the page layout that was fixed along with it has
        // to be put back by hand before the list is shown again.
        p->nPageLayout = keptLayout;
        ShowNupKind(hDlg, pPage);
      });
  // Both holds are released whatever the outcome; one left on would keep the previews at the old
  // value.
  SetFieldHold(pPage, FIELD_HOLD_TABLE, offsetof(PreviewHoldTable, bNupKind), FALSE, 0);
  SetFieldHold(pPage, FIELD_HOLD_TABLE, offsetof(PreviewHoldTable, bPageLayout), FALSE, 0);
  Hints(hDlg, pPage);
  if (p->nNup != keptNup) {
    FixSheetBinding(pPage);
    FixSheetPageLayout(pPage);
    FixSheetLayoutMode(pPage);
    FillCombinationList(hDlg, pPage);
    ShowCombination(hDlg, pPage);
    ReportChange(hDlg, pPage);
  }
  // Outside the test above on purpose: the Style button's handler calls this function after
  // selecting the record's own kind, so nNup compares equal although the dialog may have changed
  // other settings the edges depend on.
  FillBindingEdgeList(hDlg, pPage);
  FixSheetBinding(pPage);
  ShowBindingEdge(hDlg, pPage);
  Finish(hDlg, pPage);
}

void OnCombinationCheck(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* p = GetSheetOemDev(pPage);
  if (!p || !HasDlgItem(hDlg, 1296)) return;
  const BYTE kept = p->bLayout;
  SetFieldHold(pPage, FIELD_HOLD_TABLE, offsetof(PreviewHoldTable, bLayoutOn), TRUE, kept);
  // The comma expression makes the trial go on whatever the commit returns, since a check box
  // always has a state to store.
  GuardFieldChange(
      hDlg, LayoutTipWindow, 1296, &p->bLayout, [&] { return CommitCombinationCheck(hDlg, pPage), TRUE; },
      [&] { ShowLayoutCheck(hDlg, pPage, 1296); });
  // The whole page once more, before the previews let go of the held value.
  Rules(hDlg, LayoutTipWindow, 0);
  SetFieldHold(pPage, FIELD_HOLD_TABLE, offsetof(PreviewHoldTable, bLayoutOn), FALSE, 0);
  Hints(hDlg, pPage);
  if (p->bLayout != kept) {
    // The mode is corrected before its list is rebuilt; staple and punch follow because they are
    // fixed from the record as it now stands.
    FixSheetLayoutMode(pPage);
    FillCombinationList(hDlg, pPage);
    ShowCombination(hDlg, pPage);
    FixSheetStapleMode(pPage);
    if (g_pCmnDevCap) FixPunchMode(g_pCmnDevCap, p);
    ReportChange(hDlg, pPage);
  }
  Finish(hDlg, pPage);
}

void OnCombinationKind(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* p = GetSheetOemDev(pPage);
  if (!p || !HasDlgItem(hDlg, 1031)) return;
  const BYTE kept = p->nLayoutMode;
  SetFieldHold(pPage, FIELD_HOLD_TABLE, offsetof(PreviewHoldTable, bLayoutMode), TRUE, kept);
  // Remembers whether an item was chosen, which the unchanged field alone could not tell: choosing
  // the same item again also leaves it equal.
  BOOL bStored = FALSE;
  GuardFieldChange(
      hDlg, LayoutTipWindow, 1031, &p->nLayoutMode, [&] { return bStored = CommitCombination(hDlg, pPage); },
      [&] { ShowCombination(hDlg, pPage); });
  // Released before the early return below, so that no path leaves the hold on.
  SetFieldHold(pPage, FIELD_HOLD_TABLE, offsetof(PreviewHoldTable, bLayoutMode), FALSE, 0);
  // Nothing chosen: nothing else happens.
  if (!bStored) return;
  Hints(hDlg, pPage);
  if (p->nLayoutMode != kept) ReportChange(hDlg, pPage);
  Finish(hDlg, pPage);
}

void OnDuplexKind(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* p = GetSheetOemDev(pPage);
  if (!p || !HasDlgItem(hDlg, 1286)) return;
  const BYTE kept = p->nDuplex;
  DEVMODEW* dm = GetSheetPublicDM(pPage);
  // CommitDuplex also writes the public DEVMODE, which GuardFieldChange does not know about, so
  // its old value is kept for going back.
  const SHORT keptPublic = dm ? dm->dmDuplex : 0;
  SetFieldHold(pPage, FIELD_HOLD_TABLE, offsetof(PreviewHoldTable, bDuplex), TRUE, kept);
  GuardFieldChange(
      hDlg, LayoutTipWindow, 1286, &p->nDuplex, [&] { return CommitDuplex(hDlg, pPage); },
      [&] {
        if (dm) dm->dmDuplex = keptPublic;  // the public twin goes back with the field
        ShowDuplex(hDlg, pPage);
      });
  // The rules run once more for the whole page while the old value is still held for the previews.
  Rules(hDlg, LayoutTipWindow, 0);
  SetFieldHold(pPage, FIELD_HOLD_TABLE, offsetof(PreviewHoldTable, bDuplex), FALSE, 0);
  Hints(hDlg, pPage);
  if (p->nDuplex != kept) {
    // Each record fix comes before the list that depends on it is refilled and shown, in the same
    // order as in OnNupCheck.
    FixSheetBinding(pPage);
    FillBindingEdgeList(hDlg, pPage);
    ShowBindingEdge(hDlg, pPage);
    FixSheetPageLayout(pPage);
    FixSheetBookletOrder(pPage);
    FixSheetLayoutMode(pPage);
    FillCombinationList(hDlg, pPage);
    ShowCombination(hDlg, pPage);
    ReportChange(hDlg, pPage);
  }
  const CMNDCDATA& c = Cmn();
  // In a booklet with a front cover, the back cover is fed from the same tray. This applies only
  // when the model offers booklets and both covers, and it runs even when the choice did not
  // change.
  if (IsBooklet(p) && c.BookletPrint && c.FCoverPrint && c.BCoverPrint && p->bFrontCover)
    p->nBackCoverTray = p->nFrontCoverTray;
  Finish(hDlg, pPage);
}

void OnFinishingCheck(HWND hDlg, LPPROPSHEETPAGEW pPage, LONG lControlId) {
  OEMDEV* p = GetSheetOemDev(pPage);
  BYTE* f = p ? CheckField(p, lControlId) : nullptr;
  if (!f || !HasDlgItem(hDlg, lControlId)) return;
  const BYTE kept = *f;
  // The Finish page's tooltip window and marks; the centre binding asks about the whole page again.
  GuardFieldChange(
      hDlg, FinishingTipWindow, static_cast<WORD>(lControlId), f, sizeof *f,
      [&] { return CommitLayoutCheck(hDlg, pPage, lControlId), TRUE; },
      [&] { ShowLayoutCheck(hDlg, pPage, lControlId); },
      [&](LONG) { MarkStaplePunchByBinding(hDlg, pPage, 0); });
  if (lControlId == 1230) Rules(hDlg, FinishingTipWindow, 0);
  // The hints belong to page 110 here, not to the Layout page, to go with the tooltip window used
  // above.
  Hints(hDlg, pPage, 110);
  if (*f != kept) ReportChange(hDlg, pPage);
  Finish(hDlg, pPage);
}

void OnBindingEdge(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* p = GetSheetOemDev(pPage);
  if (!p || !HasDlgItem(hDlg, 1046)) return;
  if (RunLayoutChange(hDlg, pPage, 1046)) {
    // Staple and punch positions are fixed again once a new edge has been accepted, before the
    // change is reported.
    FixSheetStapleMode(pPage);
    if (g_pCmnDevCap) FixPunchMode(g_pCmnDevCap, p);
    ReportChange(hDlg, pPage);
  }
  Finish(hDlg, pPage);
}

// --- Owner-drawn list items ----------------------------------------------------------------------

namespace {

// Pictures come in pairs, portrait first. Kinds 0 to 5 lie at twice their value, so kind 3 is 6 or
// 7. The poster kinds 7 to 9 start at 16, or at 22 for their second look: kind 8 is then 24 or 25.
// Any other value shows the first picture.
LONG NupImageIndex(LONG lValue, BOOL bPortrait, BOOL bPosterSecond) {
  switch (lValue) {
    case 0:
      return bPortrait ? 0 : 1;
    case 1:
      return bPortrait ? 2 : 3;
    case 2:
      return bPortrait ? 4 : 5;
    case 3:
      return bPortrait ? 6 : 7;
    case 4:
      return bPortrait ? 8 : 9;
    case 5:
      return bPortrait ? 10 : 11;
    case 7:
      return bPosterSecond ? (bPortrait ? 22 : 23) : (bPortrait ? 16 : 17);
    case 8:
      return bPosterSecond ? (bPortrait ? 24 : 25) : (bPortrait ? 18 : 19);
    case 9:
      return bPosterSecond ? (bPortrait ? 26 : 27) : (bPortrait ? 20 : 21);
    default:
      return 0;
  }
}

// Gives the resource ids of a picture and its mask. Kinds 0 and 1 are offered on both orientations
// and have two pictures; kinds 2 to 5 are each listed for one orientation only and need no choice.
void CombinationImage(LONG lValue, BOOL bPortrait, WORD* pImage, WORD* pMask) {
  switch (lValue) {
    case 0:
      *pImage = bPortrait ? 965 : 963, *pMask = bPortrait ? 966 : 964;
      return;
    case 1:
      *pImage = bPortrait ? 973 : 967, *pMask = bPortrait ? 974 : 968;
      return;
    case 2:
      *pImage = 969, *pMask = 970;
      return;
    case 3:
      *pImage = 971, *pMask = 972;
      return;
    case 4:
      *pImage = 978, *pMask = 977;
      return;
    case 5:
      *pImage = 975, *pMask = 976;
      return;
    default:
      *pImage = 178, *pMask = 180;
  }
}

// Maps an edge to its place in the picture strip. Values 0 to 7 are fixed, 15 to 17 turn with the
// printed paper, and 10 and 11 depend on the document's orientation and on whether two or six
// pages share a side.
LONG BindingImageIndex(LONG v, BOOL bPortraitPaper, BOOL bPortraitDoc, BOOL bTwoOrSixUp) {
  switch (v) {
    case 0:
      return 0;
    case 1:
      return 1;
    case 2:
      return 4;
    case 3:
      return 5;
    case 4:
      return 6;
    case 5:
      return 7;
    case 6:
      return 2;
    case 7:
      return 3;
    case 15:
      return bPortraitPaper ? 0 : 6;
    case 16:
      return bPortraitPaper ? 1 : 7;
    case 17:
      return bPortraitPaper ? 2 : 4;
    case 10:
      // Both flags are plain 0 or 1, so they can be compared: a portrait document with two pages
      // per side gives 4, as does a landscape one without, and the mixed cases give 0.
      return bPortraitDoc == bTwoOrSixUp ? 4 : 0;
    case 11:
      // A portrait document gives 6 with two or six pages per side and 2 without; landscape swaps
      // the two.
      return bPortraitDoc ? (bTwoOrSixUp ? 6 : 2) : (bTwoOrSixUp ? 2 : 6);
    default:
      return 0;
  }
}

}  // namespace

void DrawLayoutListItem(HWND hDlg, LPPROPSHEETPAGEW pPage, const DRAWITEMSTRUCT* pItem) {
  OEMDEV* p = GetSheetOemDev(pPage);
  // An item id of -1 is what an empty list sends, and there is no row to draw.
  if (!p || !pItem || pItem->itemID == static_cast<UINT>(-1)) return;
  const BYTE* pRow = reinterpret_cast<const BYTE*>(pItem->itemData);
  // The list can report its error value as item data, which must not be followed as an address.
  if (!pRow || reinterpret_cast<LONG_PTR>(pRow) == CB_ERR) return;
  const LONG v = RowValue(pRow);
  WCHAR szName[OPTION_NAME_SIZE + 1] = {};
  // Combination rows have a shorter name field, so the copy is bounded by that size and does not
  // read on past it.
  lstrcpynW(szName, RowName(pRow), pItem->CtlID == 1031 ? OPTION_SHORT_NAME_SIZE : OPTION_NAME_SIZE);
  // Two orientations are needed: the document's own for the N-up pictures, and that of the printed
  // paper for the combination and two-sided ones. The binding edge uses both.
  const BOOL bPortraitDoc = p->nOrientation == 1;
  const BOOL bPrintedPortrait = g_pCmnDevCap && GetPaperOrientation(g_pCmnDevCap, p->nOrientation, p) == 1;
  // The item's background first, so that the text in the state colour stands on it.
  if (pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) DrawItemBackground(pItem, 0);
  switch (pItem->CtlID) {
    case 1025:
      // The posters' second look needs both a poster row disabled by the rules and the N-up box
      // switched on.
      DrawOwnerItemImage(pItem, 6050, 6051, NupImageIndex(v, bPortraitDoc, !IsPosterNupAbsent() && p->bNup),
                         szName);
      break;
    case 1031: {
      WORD wImage = 0, wMask = 0;
      CombinationImage(v, bPrintedPortrait, &wImage, &wMask);
      DrawOwnerItemImage(pItem, wImage, wMask, 0, szName);
      break;
    }
    case 1286: {
      BOOL bPortrait = bPrintedPortrait;
      const LONG lKind = GetNupKind(p);
      // A booklet turns the picture, except with N-up kinds 1 and 3. Portrait printed paper with
      // kind 0 therefore shows the landscape pictures from 449.
      if (IsBooklet(p) && Cmn().BookletPrint && !(lKind == 1 || lKind == 3)) bPortrait = !bPortrait;
      // Place in the strip: 0 by default, 1 for value 2, and 2 for either booklet kind, or 3 when
      // the rules have disabled that booklet option.
      LONG lIndex = 0;
      if (v == 2) lIndex = 1;
      if (v == 3 || v == 4) {
        const OptionEntry* o = FindFeatureOption(u"DoubleSides", v == 3 ? "Booklet" : "Booklet_Noreduction");
        lIndex = o && o->bRuleDisabled ? 3 : 2;
      }
      DrawOwnerItemImage(pItem, bPortrait ? 451 : 449, bPortrait ? 452 : 450, lIndex, szName);
      break;
    }
    case 1046: {
      LONG lEdge = v;
      // The automatic entry is drawn as the edge it currently resolves to; the record itself keeps
      // the automatic value.
      if (lEdge == BINDING_AUTO && g_pCmnDevCap)
        lEdge = GetAutoBindingEdge(g_pCmnDevCap,
                                   ResolveOutPaperSize(g_pCmnDevCap, p->nPaperSize, p->nOutPaperSize),
                                   GetPaperOrientation(g_pCmnDevCap, p->nOrientation, p), p);
      const LONG lKind = GetNupKind(p);
      const LONG lIndex = BindingImageIndex(lEdge, bPrintedPortrait, bPortraitDoc, lKind == 1 || lKind == 3);
      // One-sided printing has its own strip; all the two-sided kinds, booklets included, share
      // the other.
      const WORD wImage = p->nDuplex == 1 ? 6069 : 6071, wMask = p->nDuplex == 1 ? 6070 : 6072;
      LONG bDisabled = 0;
      // Copied out for the same reason as in RowValue: the row may not be aligned. A disabled edge
      // is still listed, but is drawn with an overlay.
      std::memcpy(&bDisabled, pRow + offsetof(OptionEntry, bRuleDisabled), sizeof bDisabled);
      if (bDisabled)
        DrawOwnerItemOverlay(pItem, wImage, wMask, lIndex, szName, 779, 780);
      else
        DrawOwnerItemImage(pItem, wImage, wMask, lIndex, szName);
      break;
    }
    default:
      return;
  }
  // The focus rectangle only where the focus is: a focus change, or the focused item of the list
  // that has the keyboard focus.
  if ((pItem->itemAction & ODA_FOCUS) || ((pItem->itemState & ODS_FOCUS) && GetFocus() == pItem->hwndItem))
    DrawItemFocus(pItem, 0);
}
