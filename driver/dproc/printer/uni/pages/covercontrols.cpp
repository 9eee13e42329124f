// The controls of the Cover Page page: the eight combos filled from the built-in kind tables and the
// model's tray lists, the twelve settings shown and committed, the item drawing with the kind
// pictures, and the booklet option lookups.
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "devicelib.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/fieldchange.h"
#include "modeldata/capability.h"
#include "modeldata/optionrows.h"
#include "modeldata/optiontables.h"
#include "pages/coverpage.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/oemdev.h"
#include "settings/ruleenv.h"
#include "settings/switchtables.h"
#include "sheetcontext/sheetaccess.h"
#include "textmatch.h"

namespace {

// Used for the closed box and for the dropped rows alike, so a kind picture has the same room in
// both.
constexpr UINT kKindItemHeight = 32;
// Distance in bytes between rows of pOHPInterleave, which are not stepped by sizeof(OptionEntry).
// The code still reads them at OptionEntry offsets, so those rows must begin with the same layout.
constexpr DWORD kOhpInterleaveRow = 272;

// Expands to two initialisers, the offset and the width. The width goes through a BYTE cast, so a
// field of 256 bytes or more would be silently cut.
#define FIELD(name) offsetof(OEMDEV, name), static_cast<BYTE>(sizeof(OEMDEV::name))
// Offset of the list pointer inside CMNDCDATA, not the pointer itself, so the table can be
// constant while the model data is set at run time.
#define LIST(name) offsetof(CMNDCDATA, name)

// The page's controls and the settings field each stands for; a check box reads any state but
// unchecked as on. The kind lists (no list slot) show the built-in kind tables.
const FieldMember kMembers[] = {
    {CC_FRONT, FIELD(bFrontCover), FIELD_READ_ANY_STATE},
    {CC_FRONT_KIND, FIELD(nFrontCoverMode), FIELD_LIST, 0, sizeof(OptionEntry)},
    {CC_FRONT_TRAY, FIELD(nFrontCoverTray), FIELD_LIST, LIST(pFCoverTray), sizeof(OptionEntry)},
    {CC_BACK, FIELD(bBackCover), FIELD_READ_ANY_STATE},
    {CC_BACK_KIND, FIELD(nBackCoverMode), FIELD_LIST, 0, sizeof(OptionEntry)},
    {CC_BACK_TRAY, FIELD(nBackCoverTray), FIELD_LIST, LIST(pBCoverTray), sizeof(OptionEntry)},
    {CC_SEPARATOR, FIELD(CoverPrinter.bSeparator), FIELD_READ_ANY_STATE},
    {CC_SEPARATOR_KIND, FIELD(CoverPrinter.nSeparatorMode), FIELD_LIST, 0, sizeof(OptionEntry)},
    {CC_SEPARATOR_TRAY, FIELD(CoverPrinter.nSeparatorTray), FIELD_LIST, LIST(pSeparatePageTray),
     sizeof(OptionEntry)},
    {CC_OHP, FIELD(bOHP), FIELD_READ_ANY_STATE},
    {CC_OHP_KIND, FIELD(nOHPMode), FIELD_LIST, LIST(pOHPInterleave), kOhpInterleaveRow},
    {CC_OHP_TRAY, FIELD(nOHPTray), FIELD_LIST, LIST(pOHPIntTray), sizeof(OptionEntry)},
};
// Kinds are one byte and trays two; a changed width in the front pair stops the build here.
static_assert(sizeof(OEMDEV::nFrontCoverTray) == 2 && sizeof(OEMDEV::nFrontCoverMode) == 1);

#undef FIELD
#undef LIST

const FieldMember* FindMember(int nId) {
  return FindFieldMember(kMembers, nId);
}

// Without model data the flags read as zero, so callers need no null check: the cover kinds then
// use the PJL tables and the OHP controls are not loaded.
const CMNDCDATA& Cmn() {
  static const CMNDCDATA kNone = {};
  return g_pCmnDevCap ? *g_pCmnDevCap : kNone;
}

const BYTE* KindTable(const char* pszFirstKeyword) {
  const BuiltInOptionTable* pTable = FindBuiltInOptionTableByFirstKeyword(pszFirstKeyword);
  return pTable ? static_cast<const BYTE*>(pTable->pRows) : nullptr;
}

// Returns the first row of a combo's list, or null when there is none, which leaves the combo
// empty. The front and back kinds depend on the model's print flags, so they are looked up on
// every fill.
const BYTE* MemberRows(const FieldMember& m) {
  switch (m.nId) {
    case CC_FRONT_KIND:
      return KindTable(Cmn().FCoverPrint ? "Blank_FCover" : "Blank_FCover_PJL");
    case CC_BACK_KIND:
      return KindTable(Cmn().BCoverPrint ? "Blank_BCover" : "Blank_BCover_PJL");
    case CC_SEPARATOR_KIND:
      return KindTable("HeaderEachJob");
    default: {
      if (!g_pCmnDevCap || !m.listSlot) return nullptr;
      const BYTE* p = nullptr;
      // The slot is a byte offset, so the pointer stored there is copied out; p is the list's
      // address, not the slot's.
      std::memcpy(&p, reinterpret_cast<const BYTE*>(g_pCmnDevCap) + m.listSlot, sizeof p);
      return p;
    }
  }
}

LONG RowDisabled(const BYTE* pRow) {
  LONG l;
  std::memcpy(&l, pRow + offsetof(OptionEntry, bRuleDisabled), sizeof l);
  return l;
}
WORD RowIcon(const BYTE* pRow) {
  WORD w;
  std::memcpy(&w, pRow + offsetof(OptionEntry, wIconId), sizeof w);
  return w;
}
// The buffer has one character more than the field and is zeroed first, so a name filling all
// OPTION_NAME_SIZE characters still ends in a null.
void RowName(const BYTE* pRow, WCHAR (&szName)[OPTION_NAME_SIZE + 1]) {
  std::memset(szName, 0, sizeof szName);
  std::memcpy(szName, pRow + offsetof(OptionEntry, szName), OPTION_NAME_SIZE * sizeof(WCHAR));
}

// Resetting the combo also drops its selection, so the setting has to be shown again after a fill.
// Ids missing from the table or the dialog are ignored.
void FillMember(HWND hDlg, int nId) {
  const FieldMember* m = FindMember(nId);
  if (!m || !HasDlgItem(hDlg, nId)) return;
  HWND hCombo = GetDlgItem(hDlg, nId);
  const BOOL bKind =
      nId == CC_FRONT_KIND || nId == CC_BACK_KIND || nId == CC_SEPARATOR_KIND || nId == CC_OHP_KIND;
  SendMessageW(hCombo, CB_RESETCONTENT, 0, 0);
  // Index -1 addresses the selection field; the rows get their height one by one below.
  if (bKind) SendMessageW(hCombo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), kKindItemHeight);
  int i = 0;
  // The list ends at the first row with an empty keyword. Stepping by cbRow lets one loop walk
  // both OptionEntry rows and the wider OHP rows.
  for (const BYTE* row = MemberRows(*m); row && row[offsetof(OptionEntry, szKeyword)]; row += m->cbRow, ++i) {
    WCHAR szName[OPTION_NAME_SIZE + 1];
    RowName(row, szName);
    const LRESULT at = SendMessageW(hCombo, CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(szName));
    // The item keeps a pointer into the table, not a copy, and drawing reads through it later, so
    // the rows must outlive the combo's contents.
    SendMessageW(hCombo, CB_SETITEMDATA, at, reinterpret_cast<LPARAM>(row));
    if (bKind) SendMessageW(hCombo, CB_SETITEMHEIGHT, at, kKindItemHeight);
  }
}

const BYTE* ItemRow(const DRAWITEMSTRUCT* pItem) {
  if (!pItem->itemData || pItem->itemData == static_cast<ULONG_PTR>(CB_ERR)) return nullptr;
  return reinterpret_cast<const BYTE*>(pItem->itemData);
}

// The frame every combo item drawer shares; the body draws the row.
template <typename Body>
void DrawItemFrame(const DRAWITEMSTRUCT* pItem, BOOL bFocusOnlyOnAction, Body body) {
  // Windows passes -1 for an empty combo or one with no selection; there is no row to draw.
  if (pItem->itemID == static_cast<UINT>(-1)) {
    DrawItemFocus(pItem, 0);
    return;
  }
  if (pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    DrawItemBackground(pItem, 0);
    if (const BYTE* row = ItemRow(pItem)) body(row);
  }
  // Painting the background covers an earlier focus mark. With bFocusOnlyOnAction FALSE, the mark
  // is therefore also drawn on a plain repaint while the combo holds the focus; the separator
  // combos pass TRUE and wait for the focus action.
  if (pItem->itemAction & ODA_FOCUS)
    DrawItemFocus(pItem, 0);
  else if (!bFocusOnlyOnAction && (pItem->itemState & ODS_FOCUS) && GetFocus() == pItem->hwndItem)
    DrawItemFocus(pItem, 0);
}

// Gives 0 only when a row with this keyword is rule-disabled. A missing table or an unknown
// keyword gives 1, so the result does not show that the option exists.
LONG IsOptionNotDisabled(const char* pszKeyword) {
  for (const DoubleSidesOptionRow* r = GetDoubleSidesOptionTable(); r && r->head.szKeyword[0]; ++r) {
    // The extra byte ends a keyword that fills all 32.
    CHAR szKeyword[33] = {};
    std::memcpy(szKeyword, r->head.szKeyword, 32);
    if (EqualNoCaseAscii(szKeyword, pszKeyword) && r->head.bRuleDisabled) return 0;
  }
  return 1;
}

}  // namespace

void FillFrontCoverKindCombo(HWND hDlg, LPPROPSHEETPAGEW) {
  FillMember(hDlg, CC_FRONT_KIND);
}
void FillFrontCoverTrayCombo(HWND hDlg, LPPROPSHEETPAGEW) {
  FillMember(hDlg, CC_FRONT_TRAY);
}
void FillBackCoverKindCombo(HWND hDlg, LPPROPSHEETPAGEW) {
  FillMember(hDlg, CC_BACK_KIND);
}
void FillBackCoverTrayCombo(HWND hDlg, LPPROPSHEETPAGEW) {
  FillMember(hDlg, CC_BACK_TRAY);
}
void FillSeparatorPageCombo(HWND hDlg, LPPROPSHEETPAGEW) {
  FillMember(hDlg, CC_SEPARATOR_KIND);
}
void FillSeparatorTrayCombo(HWND hDlg, LPPROPSHEETPAGEW) {
  FillMember(hDlg, CC_SEPARATOR_TRAY);
}
void FillOhpInterleaveCombo(HWND hDlg, LPPROPSHEETPAGEW) {
  FillMember(hDlg, CC_OHP_KIND);
}
void FillOhpTrayCombo(HWND hDlg, LPPROPSHEETPAGEW) {
  FillMember(hDlg, CC_OHP_TRAY);
}

LRESULT ShowCoverControl(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId) {
  const FieldMember* m = FindMember(nId);
  return m ? ShowFieldMember(hDlg, GetSheetOemDev(pPage), *m) : 0;
}


const FieldMember* FindCoverMember(int nId) {
  return FindMember(nId);
}

// Lists are filled before any setting is shown, because a fill clears the selection. On models
// without OHP interleave the three OHP controls are left untouched.
void LoadCoverPageControls(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const BOOL bOhp = Cmn().OHP_Interleave != 0;
  for (int nId :
       {CC_FRONT_KIND, CC_FRONT_TRAY, CC_BACK_KIND, CC_BACK_TRAY, CC_SEPARATOR_KIND, CC_SEPARATOR_TRAY})
    FillMember(hDlg, nId);
  if (bOhp) {
    FillMember(hDlg, CC_OHP_KIND);
    FillMember(hDlg, CC_OHP_TRAY);
  }
  for (int nId : {CC_FRONT, CC_FRONT_KIND, CC_FRONT_TRAY, CC_BACK, CC_BACK_KIND, CC_BACK_TRAY, CC_SEPARATOR,
                  CC_SEPARATOR_KIND, CC_SEPARATOR_TRAY})
    ShowCoverControl(hDlg, pPage, nId);
  if (bOhp)
    for (int nId : {CC_OHP, CC_OHP_KIND, CC_OHP_TRAY}) ShowCoverControl(hDlg, pPage, nId);
}

// Maps a row's value to its cell in the picture strip, whose order differs: value 2 draws cell 3,
// value 5 cell 2. Values 1 and 4 share cell 1, and unknown values fall back to cell 0.
LONG CoverKindCell(LONG lRowId) {
  switch (lRowId) {
    case 1:
    case 4:
      return 1;
    case 2:
      return 3;
    case 3:
      return 4;
    case 5:
      return 2;
    default:
      return 0;
  }
}

// Value 3 draws cell 4; cell 3 is not used by this list.
LONG SeparatorKindCell(LONG lRowId) {
  switch (lRowId) {
    case 1:
      return 1;
    case 2:
      return 2;
    case 3:
      return 4;
    default:
      return 0;
  }
}

// TRUE means the control belongs to this page and was handled, even if the item had no row to
// draw.
BOOL DrawCoverComboItem(HWND, const DRAWITEMSTRUCT* pItem) {
  if (!pItem) return FALSE;
  switch (pItem->CtlID) {
    case CC_FRONT_KIND:
    case CC_BACK_KIND: {
      const WORD wImage = pItem->CtlID == CC_FRONT_KIND ? 178 : 181;
      const WORD wMask = pItem->CtlID == CC_FRONT_KIND ? 180 : 182;
      DrawItemFrame(pItem, FALSE, [&](const BYTE* row) {
        WCHAR szName[OPTION_NAME_SIZE + 1];
        RowName(row, szName);
        if (RowDisabled(row))
          DrawOwnerItemOverlay(pItem, wImage, wMask, CoverKindCell(FieldRowValue(row)), szName, 779, 780);
        else
          DrawOwnerItemImage(pItem, wImage, wMask, CoverKindCell(FieldRowValue(row)), szName);
      });
      return TRUE;
    }
    case CC_OHP_KIND:
      DrawItemFrame(pItem, FALSE, [&](const BYTE* row) {
        WCHAR szName[OPTION_NAME_SIZE + 1];
        RowName(row, szName);
        const LONG id = FieldRowValue(row);
        // Here value and cell agree for 1 and 2; other values draw cell 0.
        DrawOwnerItemImage(pItem, 183, 184, id == 1 || id == 2 ? id : 0, szName);
      });
      return TRUE;
    case CC_SEPARATOR_KIND:
      DrawItemFrame(pItem, TRUE, [&](const BYTE* row) {
        WCHAR szName[OPTION_NAME_SIZE + 1];
        RowName(row, szName);
        DrawOwnerItemImage(pItem, 185, 186, SeparatorKindCell(FieldRowValue(row)), szName);
      });
      return TRUE;
    case CC_FRONT_TRAY:
    case CC_BACK_TRAY:
    case CC_OHP_TRAY:
    case CC_SEPARATOR_TRAY:
      DrawItemFrame(pItem, pItem->CtlID == CC_SEPARATOR_TRAY, [&](const BYTE* row) {
        WCHAR szName[OPTION_NAME_SIZE + 1];
        RowName(row, szName);
        // A tray row carries its icon only while a rule disables it; otherwise 0 is passed.
        DrawOwnerItem(pItem, RowDisabled(row) ? RowIcon(row) : 0, szName);
      });
      return TRUE;
    default:
      return FALSE;
  }
}

void DrawCoverPageLogo(HWND hDlg, const PAINTSTRUCT* pPaint) {
  auto pfn = reinterpret_cast<PFN_DrawLogoImage>(GetDeviceLibraryEntry(DEVLIB_DrawLogoImage));
  // The logo is skipped when the device library does not supply the entry.
  if (!pfn || !pPaint) return;
  RECT rc{};
  GetClientRect(hDlg, &rc);
  pfn(pPaint->hdc, hDlg, &rc, 3);
}

void DrawCoverPageInfoIcon(HWND hDlg, DRAWITEMSTRUCT* pItem) {
  ReqDrawStopInfoIcon(hDlg, pItem->CtlID, pItem, InfoIconTable);
}

LONG IsBookletNotDisabled() {
  return IsOptionNotDisabled("Booklet");
}
LONG IsBookletNoReductionNotDisabled() {
  return IsOptionNotDisabled("Booklet_Noreduction");
}
