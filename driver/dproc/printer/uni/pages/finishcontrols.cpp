// The controls of the Finish page: the finishing lists filled from the model's option tables, the
// settings shown in the controls and read back, the one change handler every control shares (keep,
// read, rules, marks, undo on refusal, hint line, report), the count of the divided output and the
// drawing of the folding and marked option items.
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "controllimits.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/fieldchange.h"
#include "framework/pagehooks.h"
#include "framework/previewhold.h"
#include "messagetables.h"
#include "modeldata/capability.h"
#include "modeldata/optionrows.h"
#include "pages/finishpage.h"
#include "pages/layoutpage.h"
#include "pages/pageadapters.h"
#include "pages/pagerefresh.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/oemdev.h"
#include "settings/ruleenv.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"

BOOL FinishValidating = FALSE;

namespace {

constexpr int kStapleRow = 288;
constexpr int kPunchRow = 288;
constexpr int kFoldingRow = 272;
constexpr int kOutputTrayRow = 272;
constexpr int kOutputOrderRow = 240;
constexpr int kArrangementRow = 272;
constexpr UINT kFoldingItemHeight = 32;

#define FIELD(name) offsetof(OEMDEV, name), static_cast<BYTE>(sizeof(OEMDEV::name))
#define LIST(name) offsetof(CMNDCDATA, name)
#define TABLE_SLOT(flag) FIELD_HOLD_TABLE, offsetof(PreviewHoldTable, flag)
#define ENTRY_SLOT(name) FIELD_HOLD_ENTRY, offsetof(PreviewHoldEntries, name)

// The page's controls: the settings field each stands for, the option list it shows, and where the
// previews find the value before a change while the rules ask about it.
const FieldMember kMembers[] = {
    {FC_STAPLE, FIELD(bStaple), 0, 0, 0, TABLE_SLOT(bStapleOn)},
    {FC_STAPLE_LIST, FIELD(nStapleMode), FIELD_LIST, LIST(pStaple), kStapleRow, TABLE_SLOT(bStapleMode)},
    {FC_PUNCH, FIELD(bPunch), 0, 0, 0, TABLE_SLOT(bPunchOn)},
    {FC_PUNCH_LIST, FIELD(nPunchNum), FIELD_LIST, LIST(pHolePunch), kPunchRow, TABLE_SLOT(bPunchNum)},
    {FC_CENTER_STAPLE, FIELD(bCenterStapleFold), 0, 0, 0, ENTRY_SLOT(CenterStaple)},
    {FC_CENTER_ERASE, FIELD(bCenterErase)},
    {FC_OUTTRAY_LIST, FIELD(nOutBin), FIELD_LIST, LIST(pOutputTray), kOutputTrayRow, ENTRY_SLOT(OutTray)},
    {FC_ORDER_LIST, FIELD(nOutputMode), FIELD_LIST, LIST(pOutputOrder), kOutputOrderRow},
    {FC_FOLD, FIELD(bFolding), 0, 0, 0, ENTRY_SLOT(Folding)},
    {FC_FOLD_LIST, FIELD(nFoldingMode), FIELD_LIST, LIST(pFolding), kFoldingRow, ENTRY_SLOT(FoldingMode)},
    {FC_TRIM, FIELD(bTrim)},
    // Switched off with a count out of range, the count goes back to its default.
    {FC_DIVIDE, FIELD(bPageLoop), 0, 0, 0, FIELD_HOLD_NONE, 0, 0, CommitFinishControl},
    {FC_PILE, FIELD(bPileMode)},
    {FC_TANDEM, FIELD(bTandem)},
    {FC_PERFECT_BINDING, FIELD(bPerfectBinding), FIELD_SHOW_BOOLEAN},
    {FC_ARRANGE_LIST, FIELD(bPaperArrangement), FIELD_LIST, LIST(pPaperArrangement), kArrangementRow},
};
static_assert(sizeof(OEMDEV::nOutBin) == 2 && sizeof(OEMDEV::nStapleMode) == 1);

#undef FIELD
#undef LIST
#undef TABLE_SLOT
#undef ENTRY_SLOT

const FieldMember* FindMember(int nId) {
  return FindFieldMember(kMembers, nId);
}

HWND TipWindow(HWND, LPPROPSHEETPAGEW) {
  return FinishingTipWindow;
}
void MarkAfterRules(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  MarkStaplePunchByBinding(hDlg, pPage, 0);
}
// Every change of the page: the Finish page's hint line, its tooltip window, and the staple and
// punch marks of the binding edge right after the rules answer.
const FieldPage kFinishFieldPage = {FINISH_PAGE_ID, TipWindow, MarkAfterRules};

LONG FillMemberList(HWND hDlg, int nId, BOOL bTall) {
  const FieldMember* m = FindMember(nId);
  return m ? FillFieldMemberList(hDlg, *m, bTall ? kFoldingItemHeight : 0) : 0;
}

// The count back to the sheet's default with the rule pass, marks, hint line and report.
void ResetCountToDefault(HWND hDlg, LPPROPSHEETPAGEW pPage, OEMDEV* pOem) {
  const OEMDEV* pDefault = LoadSheetDefaultOemDev(pPage);
  if (!pDefault) return;
  pOem->nPageLoopNum = pDefault->nPageLoopNum;
  ShowDivideCount(hDlg, pPage);
  CheckPageRules(hDlg, FinishingTipWindow);
  MarkStaplePunchByBinding(hDlg, pPage, 0);
  BuildHintTexts(hDlg, pPage, FINISH_PAGE_ID, 1);
  SendPageChanged(hDlg, pPage);
  MarkEasySetModified(hDlg, pOem);
}

BOOL CountOutOfRange(const OEMDEV* pOem) {
  return pOem->nPageLoopNum < GetDivideFinishMin() || pOem->nPageLoopNum > GetDivideFinishMax();
}

}  // namespace

LONG FillStapleCombo(HWND hDlg, LPPROPSHEETPAGEW) {
  return FillMemberList(hDlg, FC_STAPLE_LIST, FALSE);
}
LONG FillPunchCombo(HWND hDlg, LPPROPSHEETPAGEW) {
  return FillMemberList(hDlg, FC_PUNCH_LIST, FALSE);
}
LONG FillFoldingCombo(HWND hDlg, LPPROPSHEETPAGEW) {
  return FillMemberList(hDlg, FC_FOLD_LIST, TRUE);
}
LONG FillOutputTrayCombo(HWND hDlg, LPPROPSHEETPAGEW) {
  return FillMemberList(hDlg, FC_OUTTRAY_LIST, FALSE);
}
LONG FillOutputModeCombo(HWND hDlg, LPPROPSHEETPAGEW) {
  return FillMemberList(hDlg, FC_ORDER_LIST, FALSE);
}
LONG FillPaperArrangementCombo(HWND hDlg, LPPROPSHEETPAGEW) {
  return FillMemberList(hDlg, FC_ARRANGE_LIST, FALSE);
}

LRESULT ShowFinishControl(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId) {
  const FieldMember* m = FindMember(nId);
  return m ? ShowFieldMember(hDlg, GetSheetOemDev(pPage), *m) : 0;
}

LONG CommitFinishControl(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId) {
  const FieldMember* m = FindMember(nId);
  OEMDEV* pOem = GetSheetOemDev(pPage);
  if (!m || !pOem || !HasDlgItem(hDlg, nId)) return 1;
  const LONG lStored = CommitFieldMember(hDlg, pOem, *m);
  // Divided output switched off with a count out of range: the count goes back to its default.
  if (nId == FC_DIVIDE && !pOem->bPageLoop && CountOutOfRange(pOem)) ResetCountToDefault(hDlg, pPage, pOem);
  return lStored;
}

LONG ShowDivideCount(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const OEMDEV* pOem = GetSheetOemDev(pPage);
  if (!pOem || !HasDlgItem(hDlg, FC_DIVIDE_COUNT) || !HasDlgItem(hDlg, FC_DIVIDE_SPIN)) return 0;
  SetDlgItemInt(hDlg, FC_DIVIDE_COUNT, static_cast<UINT>(static_cast<LONG>(pOem->nPageLoopNum)), TRUE);
  return static_cast<LONG>(
      SendDlgItemMessageW(hDlg, FC_DIVIDE_SPIN, UDM_SETPOS, 0, MAKELPARAM(pOem->nPageLoopNum, 0)));
}

LONG CommitDivideCount(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = GetSheetOemDev(pPage);
  if (!pOem || !HasDlgItem(hDlg, FC_DIVIDE_COUNT)) return 1;
  const UINT n = GetDlgItemInt(hDlg, FC_DIVIDE_COUNT, nullptr, FALSE);
  const LONG lMin = GetDivideFinishMin();
  const LONG lMax = GetDivideFinishMax();
  if (FinishValidating && (static_cast<LONG>(n) < lMin || n > static_cast<UINT>(lMax))) {
    ShowMessageById(hDlg, 1, 2, 50, MB_ICONWARNING, lMin, lMax);
    return 0;
  }
  pOem->nPageLoopNum = static_cast<SHORT>(n & 0xFFFF);
  return 1;
}

void ShowFinishValues(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  for (int nId : {FC_STAPLE, FC_STAPLE_LIST, FC_PUNCH, FC_PUNCH_LIST, FC_CENTER_STAPLE, FC_CENTER_ERASE,
                  FC_FOLD, FC_FOLD_LIST, FC_TRIM, FC_DIVIDE})
    ShowFinishControl(hDlg, pPage, nId);
  ShowDivideCount(hDlg, pPage);
  for (int nId : {FC_OUTTRAY_LIST, FC_ORDER_LIST, FC_PILE, FC_TANDEM, FC_PERFECT_BINDING})
    ShowFinishControl(hDlg, pPage, nId);
  if (g_pCmnDevCap && g_pCmnDevCap->PaperArrangement) ShowFinishControl(hDlg, pPage, FC_ARRANGE_LIST);
}

INT_PTR OnFinishControlChange(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId) {
  const FieldMember* m = FindMember(nId);
  OEMDEV* pOem = GetSheetOemDev(pPage);
  if (!m || !pOem) return TRUE;
  if (RunFieldChange(hDlg, pPage, kFinishFieldPage, *m)) {
    SendPageChanged(hDlg, pPage);
    MarkEasySetModified(hDlg, pOem);
  }
  RefreshFinishEnables(hDlg, pPage);
  InvalidatePage(hDlg);
  // Staple and divided output both off with a count out of range: the count goes back.
  if (nId == FC_STAPLE && !pOem->bStaple && !pOem->bPageLoop && CountOutOfRange(pOem)) {
    ResetCountToDefault(hDlg, pPage, pOem);
    RefreshFinishEnables(hDlg, pPage);
  }
  return TRUE;
}

LONG ValidateFinishCombos(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  for (int nId : {FC_STAPLE_LIST, FC_PUNCH_LIST, FC_OUTTRAY_LIST, FC_ORDER_LIST}) {
    if (CommitFinishControl(hDlg, pPage, nId)) continue;
    SetFocus(GetDlgItem(hDlg, nId));
    SetPageWindowLong(hDlg, pPage, DWLP_MSGRESULT, TRUE);
    return 1;
  }
  return 0;
}

BOOL ResetDivideCountIfOutOfRange(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = GetSheetOemDev(pPage);
  if (!pOem || !CountOutOfRange(pOem)) return FALSE;
  ResetCountToDefault(hDlg, pPage, pOem);
  return TRUE;
}

void FoldingPicture(LONG lValue, WORD* pwImage, WORD* pwMask) {
  static const WORD kPictures[16][2] = {
      {178, 180},  {1002, 1003}, {1002, 1003}, {988, 979}, {990, 991}, {992, 993}, {994, 995},   {1004, 1005},
      {1006, 999}, {980, 981},   {982, 983},   {984, 985}, {986, 987}, {998, 989}, {1000, 1001}, {996, 997}};
  const LONG i = lValue >= 1 && lValue <= 15 ? lValue : 0;
  *pwImage = kPictures[i][0];
  *pwMask = kPictures[i][1];
}

void DrawFoldingItem(HWND, const DRAWITEMSTRUCT* pItem) {
  if (!pItem) return;
  if (pItem->itemID == static_cast<UINT>(-1)) {
    DrawItemFocus(pItem, 0);
    return;
  }
  if (pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    DrawItemBackground(pItem, 0);
    if (pItem->itemData && pItem->itemData != static_cast<ULONG_PTR>(CB_ERR)) {
      const BYTE* row = reinterpret_cast<const BYTE*>(pItem->itemData);
      WCHAR szName[OPTION_NAME_SIZE + 1] = {};
      std::memcpy(szName, row + offsetof(FullOptionHead, szName), sizeof(FullOptionHead::szName));
      WORD wImage = 0, wMask = 0;
      FoldingPicture(FieldRowValue(row), &wImage, &wMask);
      DrawOwnerItemImage(pItem, wImage, wMask, 0, szName);
    }
  }
  if (pItem->itemAction == ODA_FOCUS || ((pItem->itemState & ODS_FOCUS) && GetFocus() == pItem->hwndItem))
    DrawItemFocus(pItem, 0);
}

void DrawMarkedOptionItem(HWND hDlg, const DRAWITEMSTRUCT* pItem) {
  DrawOptionListItem(hDlg, pItem);
}
