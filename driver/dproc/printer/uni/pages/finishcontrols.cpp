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

// The rows of one of the record's option lists (the pointer slots are unaligned).
const BYTE* ListRows(size_t slot) {
  if (!g_pCmnDevCap) return nullptr;
  const BYTE* p = nullptr;
  std::memcpy(&p, reinterpret_cast<const BYTE*>(g_pCmnDevCap) + slot, sizeof p);
  return p;
}

// Where a control's held previous value lives while the rules ask about its change.
enum HoldKind { HOLD_NONE, HOLD_TABLE_BYTE, HOLD_ENTRY };

struct FinishMember {
  int nId;
  BOOL bList;
  size_t field;     // offset in the settings record
  BOOL bWide;       // 16-bit signed field
  size_t listSlot;  // offset of the option list's pointer in the capability record
  int cbRow;
  HoldKind hold;
  size_t holdOffset;  // offset of the slot in its block
};

#define FIELD(name) offsetof(OEMDEV, name)
#define LIST(name) offsetof(CMNDCDATA, name)
#define TABLE_SLOT(flag) offsetof(PreviewHoldTable, flag)
#define ENTRY_SLOT(name) offsetof(PreviewHoldEntries, name)

const FinishMember kMembers[] = {
    {FC_STAPLE, FALSE, FIELD(bStaple), FALSE, 0, 0, HOLD_TABLE_BYTE, TABLE_SLOT(bStapleOn)},
    {FC_STAPLE_LIST, TRUE, FIELD(nStapleMode), FALSE, LIST(pStaple), kStapleRow, HOLD_TABLE_BYTE,
     TABLE_SLOT(bStapleMode)},
    {FC_PUNCH, FALSE, FIELD(bPunch), FALSE, 0, 0, HOLD_TABLE_BYTE, TABLE_SLOT(bPunchOn)},
    {FC_PUNCH_LIST, TRUE, FIELD(nPunchNum), FALSE, LIST(pHolePunch), kPunchRow, HOLD_TABLE_BYTE,
     TABLE_SLOT(bPunchNum)},
    {FC_CENTER_STAPLE, FALSE, FIELD(bCenterStapleFold), FALSE, 0, 0, HOLD_ENTRY, ENTRY_SLOT(CenterStaple)},
    {FC_CENTER_ERASE, FALSE, FIELD(bCenterErase), FALSE, 0, 0, HOLD_NONE, 0},
    {FC_OUTTRAY_LIST, TRUE, FIELD(nOutBin), TRUE, LIST(pOutputTray), kOutputTrayRow, HOLD_ENTRY,
     ENTRY_SLOT(OutTray)},
    {FC_ORDER_LIST, TRUE, FIELD(nOutputMode), FALSE, LIST(pOutputOrder), kOutputOrderRow, HOLD_NONE, 0},
    {FC_FOLD, FALSE, FIELD(bFolding), FALSE, 0, 0, HOLD_ENTRY, ENTRY_SLOT(Folding)},
    {FC_FOLD_LIST, TRUE, FIELD(nFoldingMode), FALSE, LIST(pFolding), kFoldingRow, HOLD_ENTRY,
     ENTRY_SLOT(FoldingMode)},
    {FC_TRIM, FALSE, FIELD(bTrim), FALSE, 0, 0, HOLD_NONE, 0},
    {FC_DIVIDE, FALSE, FIELD(bPageLoop), FALSE, 0, 0, HOLD_NONE, 0},
    {FC_PILE, FALSE, FIELD(bPileMode), FALSE, 0, 0, HOLD_NONE, 0},
    {FC_TANDEM, FALSE, FIELD(bTandem), FALSE, 0, 0, HOLD_NONE, 0},
    {FC_PERFECT_BINDING, FALSE, FIELD(bPerfectBinding), FALSE, 0, 0, HOLD_NONE, 0},
    {FC_ARRANGE_LIST, TRUE, FIELD(bPaperArrangement), FALSE, LIST(pPaperArrangement), kArrangementRow,
     HOLD_NONE, 0},
};

const FinishMember* FindMember(int nId) {
  for (const FinishMember& m : kMembers)
    if (m.nId == nId) return &m;
  return nullptr;
}

LONG ReadField(const OEMDEV* pOem, const FinishMember& m) {
  const BYTE* p = reinterpret_cast<const BYTE*>(pOem) + m.field;
  if (m.bWide) {
    SHORT s;
    std::memcpy(&s, p, sizeof s);
    return s;  // sign-extended
  }
  return *p;  // zero-extended
}
void WriteField(OEMDEV* pOem, const FinishMember& m, LONG lValue) {
  BYTE* p = reinterpret_cast<BYTE*>(pOem) + m.field;
  if (m.bWide) {
    const SHORT s = static_cast<SHORT>(lValue);
    std::memcpy(p, &s, sizeof s);
  } else {
    *p = static_cast<BYTE>(lValue);
  }
}

LONG RowValue(const BYTE* pRow) {
  LONG l;
  std::memcpy(&l, pRow + offsetof(OptionEntry, nValue), sizeof l);
  return l;
}

// The hold slot of a member set (active, the value before the change) or cleared.
void SetHold(LPPROPSHEETPAGEW pPage, const FinishMember& m, BOOL bActive, LONG lValue) {
  if (m.hold == HOLD_NONE) return;
  PreviewHoldArea* pArea = GetPreviewHoldArea(pPage);
  if (!pArea) return;
  if (m.hold == HOLD_TABLE_BYTE) {
    BYTE* p = reinterpret_cast<BYTE*>(&pArea->Table) + m.holdOffset;
    p[0] = bActive ? 1 : 0;
    p[1] = bActive ? static_cast<BYTE>(lValue) : 0;
    return;
  }
  BYTE* p = reinterpret_cast<BYTE*>(&pArea->Entries) + m.holdOffset;
  const PreviewHoldEntry entry = {static_cast<BYTE>(bActive ? 1 : 0), bActive ? lValue : 0};
  std::memcpy(p, &entry, sizeof entry);
}

LONG FillMemberList(HWND hDlg, int nId, BOOL bTall) {
  const FinishMember* m = FindMember(nId);
  if (!m || !HasDlgItem(hDlg, nId)) return 0;
  HWND hList = GetDlgItem(hDlg, nId);
  SendMessageW(hList, CB_RESETCONTENT, 0, 0);
  if (bTall) SendMessageW(hList, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), kFoldingItemHeight);
  int i = 0;
  for (const BYTE* row = ListRows(m->listSlot); row && row[offsetof(OptionEntry, szKeyword)];
       row += m->cbRow, ++i) {
    // Rows of 272 bytes carry a 48-unit display name, the others one of 32 units (both at 48).
    WCHAR szName[OPTION_NAME_SIZE + 1] = {};
    const size_t cbName =
        (m->cbRow == int(sizeof(OptionLongTextEntry)) ? OPTION_NAME_SIZE : OPTION_SHORT_NAME_SIZE) *
        sizeof(WCHAR);
    std::memcpy(szName, row + offsetof(ShortOptionHead, szName), cbName);
    const LRESULT at = SendMessageW(hList, CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(szName));
    SendMessageW(hList, CB_SETITEMDATA, at, reinterpret_cast<LPARAM>(row));
    if (bTall) SendMessageW(hList, CB_SETITEMHEIGHT, at, kFoldingItemHeight);
  }
  return 0;
}

// The count back to the sheet's default with the rule pass, marks, hint line and report.
void ResetCountToDefault(HWND hDlg, LPPROPSHEETPAGEW pPage, OEMDEV* pOem) {
  const OEMDEV* pDefault = LoadSheetDefaultOemDev(pPage);
  if (!pDefault) return;
  pOem->nPageLoopNum = pDefault->nPageLoopNum;
  ShowDivideCount(hDlg, pPage);
  DoConstraintsImpl(0, hDlg, FinishingTipWindow, 0, -1, 0);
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
  const FinishMember* m = FindMember(nId);
  const OEMDEV* pOem = GetSheetOemDev(pPage);
  if (!m || !pOem || !HasDlgItem(hDlg, nId)) return 0;
  const LONG lValue = ReadField(pOem, *m);
  if (!m->bList) {
    const WPARAM state = nId == FC_PERFECT_BINDING ? (lValue ? BST_CHECKED : BST_UNCHECKED) : lValue;
    return SendDlgItemMessageW(hDlg, nId, BM_SETCHECK, state, 0);
  }
  HWND hList = GetDlgItem(hDlg, nId);
  const LRESULT count = SendMessageW(hList, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT data = SendMessageW(hList, CB_GETITEMDATA, i, 0);
    if (!data || data == CB_ERR) continue;
    if (RowValue(reinterpret_cast<const BYTE*>(data)) == lValue)
      return SendMessageW(hList, CB_SETCURSEL, i, 0);
  }
  return SendMessageW(hList, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

LONG CommitFinishControl(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId) {
  const FinishMember* m = FindMember(nId);
  OEMDEV* pOem = GetSheetOemDev(pPage);
  if (!m || !pOem || !HasDlgItem(hDlg, nId)) return 1;
  if (!m->bList) {
    WriteField(pOem, *m, SendDlgItemMessageW(hDlg, nId, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0);
    // Divided output switched off with a count out of range: the count goes back to its default.
    if (nId == FC_DIVIDE && !pOem->bPageLoop && CountOutOfRange(pOem)) ResetCountToDefault(hDlg, pPage, pOem);
    return 1;
  }
  HWND hList = GetDlgItem(hDlg, nId);
  const LRESULT i = SendMessageW(hList, CB_GETCURSEL, 0, 0);
  if (i == CB_ERR) return 0;
  const LRESULT data = SendMessageW(hList, CB_GETITEMDATA, i, 0);
  if (!data || data == CB_ERR) return 0;
  WriteField(pOem, *m, RowValue(reinterpret_cast<const BYTE*>(data)));
  return 1;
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
  const FinishMember* m = FindMember(nId);
  OEMDEV* pOem = GetSheetOemDev(pPage);
  if (!m || !pOem) return TRUE;
  const LONG lKept = ReadField(pOem, *m);
  SetHold(pPage, *m, TRUE, lKept);
  CommitFinishControl(hDlg, pPage, nId);
  const LONG lRules = DoConstraintsImpl(0, hDlg, FinishingTipWindow, static_cast<WORD>(nId), -1, 0);
  MarkStaplePunchByBinding(hDlg, pPage, 0);
  if (lRules == CONSTRAINT_DECLINED || lRules == CONSTRAINT_FORBIDDEN) {
    WriteField(pOem, *m, lKept);
    ShowFinishControl(hDlg, pPage, nId);
  }
  SetHold(pPage, *m, FALSE, 0);
  BuildHintTexts(hDlg, pPage, FINISH_PAGE_ID, 1);
  if (ReadField(pOem, *m) != lKept) {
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
      FoldingPicture(RowValue(row), &wImage, &wMask);
      DrawOwnerItemImage(pItem, wImage, wMask, 0, szName);
    }
  }
  if (pItem->itemAction == ODA_FOCUS || ((pItem->itemState & ODS_FOCUS) && GetFocus() == pItem->hwndItem))
    DrawItemFocus(pItem, 0);
}

void DrawMarkedOptionItem(HWND hDlg, const DRAWITEMSTRUCT* pItem) {
  DrawOptionListItem(hDlg, pItem);
}
