// The device overlay dialog (template 3108): for the front and the back of each sheet whether an
// overlay stored on the printer prints, which one, its colour, density and placement, whether the
// back follows the front, and on which pages; a list of what the device reported about the chosen
// overlays, a button that asks the device again and two that pick an overlay from the device's
// file list.
#include <commctrl.h>

#include <cstring>
#include <initializer_list>

#include "devicelink/devlinkversion.h"
#include "dialogs/detailframe.h"
#include "dialogs/devoverlaydlgs.h"
#include "dialogs/itemdrawing.h"
#include "dialogs/layoutdlgshared.h"
#include "dialogstrings.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/dialogstate.h"
#include "framework/helpsupport.h"
#include "framework/numtext.h"
#include "framework/overlayfolder.h"
#include "framework/waitwindow.h"
#include "messagetables.h"
#include "modeldata/capability.h"
#include "modeldata/optiontables.h"
#include "overlay/devoverlay.h"
#include "pages/pagerefresh.h"
#include "settings/devcaps.h"
#include "settings/engine.h"
#include "settings/featurecontrol.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"
#include "startup.h"

using namespace layoutdlg;

namespace {

// Edits the overlay settings of both sheet sides in place. Init copies the settings to a snapshot,
// fills the list and the combos, shows the stored values and then runs the rules and sets which
// controls are enabled. From there a changed check box or combo writes its setting first, lets the
// rules refuse it, and puts the old value back if they do. While the back is tied to the front, a
// front change is copied over and the back's controls are shown again. OK reads the controls once
// more before the dialog closes, and Cancel goes back to the snapshot.
constexpr int kList = 3110, kAsk = 3111, kFrontPrint = 3114, kFrontName = 3116, kFrontPick = 3117;
constexpr int kFrontColour = 3119, kFrontDensity = 3121, kFrontSpin = 3122, kFrontPlacement = 3125;
constexpr int kBackPrint = 3126, kBackName = 3128, kBackPick = 3129, kBackColour = 3131;
constexpr int kBackDensity = 3133, kBackSpin = 3134, kBackPlacement = 3137, kSame = 3138, kPages = 3140;
// The same bounds serve ReadDensity, the range of both spin controls and the clamp in
// CommitDensity, so a number reached with the arrows is one that OK accepts.
constexpr LONG kDensityMin = 20, kDensityMax = 100;

// Init sets this and the rule checks in OnCheck, OnCombo, OnDefault and RunRulesFor pass it on.
// There is one handle for the whole module, so it belongs to the dialog opened last.
HWND g_hDevOvlTip = nullptr;

#define NO_HELP 0xFFFFFFFFu
// Pairs of control id and help number, closed by a pair of zeros. A label and the control it
// describes share one number, so a new control needs an entry for both.
const DWORD kHelpIds[] = {3109, 13310, 3110, 13310, 3111, 13320, 3114, 13330,   3112, 13330, 3115, 13340,
                          3116, 13340, 3117, 13350, 3118, 13360, 3119, 13360,   3120, 13370, 3121, 13370,
                          3122, 13370, 3123, 13370, 3124, 13380, 3125, 13380,   3126, 13400, 3113, 13400,
                          3127, 13410, 3128, 13410, 3129, 13420, 3130, 13430,   3131, 13430, 3132, 13440,
                          3133, 13440, 3134, 13440, 3135, 13440, 3136, 13450,   3137, 13450, 3138, 13460,
                          3139, 13470, 3140, 13470, 1032, 9510,  1069, NO_HELP, 0,    0};
// The colour label and colour combo of each side. Update disables these four last, so on a
// monochrome driver no earlier rule can leave them enabled.
const int kColourIds[] = {3118, 3119, 3130, 3131};

// Points into the sheet's live settings, not at a copy: what a handler writes through it stays
// written until the snapshot is put back. It is null when the page has no settings, and the
// handlers test for that before they use it.
DEVOVLINFO* Info(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  return p ? &p->DevOvlInfo : nullptr;
}

// Copies the whole record of a side: number, colour, density and placement together. The two print
// flags lie outside that record, so tying the back to the front never turns printing of the back
// on or off.
void CopyFrontToBack(DEVOVLINFO* d) {
  std::memcpy(&d->DevOvlBack, &d->DevOvlSurface, sizeof d->DevOvlBack);
}

const DispStringRow* Texts() {
  return FindDialogDispStrings(DEV_OVERLAY_INFO_DLG_ID);
}

// The combos and their tables (occurrence for the two name tables).
struct Combo {
  int nId;
  const char* pszTable;
  int nOccurrence;
};
// Init fills entries 1, 2, 4, 5 and 6 by index with FillOptions, while the two name combos at 0
// and 3 go through FillNames. An entry added or moved here therefore needs the indexes in Init
// changed too. Both name combos use the same table key and differ in the occurrence.
const Combo kCombos[] = {
    {kFrontName, "DevOvlSurfaceSelName", 0},
    {kFrontColour, "DevOvlSurfaceSelColor", 0},
    {kFrontPlacement, "DevOvlSurfaceSelPlacement", 0},
    {kBackName, "DevOvlSurfaceSelName", 1},
    {kBackColour, "DevOvlBackSelColor", 0},
    {kBackPlacement, "DevOvlBackSelPlacement", 0},
    {kPages, "DevOvlPages", 0},
};

// Also serves as the test for whether a control id is one of this dialog's combos: the window
// procedure relies on the null result to leave other controls alone.
const Combo* FindCombo(int nId) {
  for (const Combo& c : kCombos)
    if (c.nId == nId) return &c;
  return nullptr;
}

// Gives the address of the setting, so one routine can read, write and restore any combo's value.
// The pages combo is the default case; a combo added to kCombos without a case here would
// overwrite the page choice.
BYTE* FieldOf(DEVOVLINFO* d, const Combo& c) {
  switch (c.nId) {
    case kFrontName:
      return &d->DevOvlSurface.nDevOvlNo;
    case kFrontColour:
      return &d->DevOvlSurface.nDevOvlColor;
    case kFrontPlacement:
      return &d->DevOvlSurface.nDevOvlPlacement;
    case kBackName:
      return &d->DevOvlBack.nDevOvlNo;
    case kBackColour:
      return &d->DevOvlBack.nDevOvlColor;
    case kBackPlacement:
      return &d->DevOvlBack.nDevOvlPlacement;
    default:
      return &d->nDevOvlPages;
  }
}

// Lists the overlays in the order the user saved in the file dialog, not in table order. The
// stored numbers count from 1 and the table rows from 0: an order that begins 5, 1 puts row 4 at
// the top and row 0 below it.
void FillNames(HWND hDlg, int nId, int nOccurrence) {
  SendDlgItemMessageW(hDlg, nId, WM_SETREDRAW, FALSE, 0);
  ComboResetContent(hDlg, nId);
  const BuiltInOptionTable* t = FindBuiltInOptionTable("DevOvlSurfaceSelName", nOccurrence);
  LONG order[DEVOVL_ORDER_COUNT];
  // Without a valid saved order the numbers simply run 1 to 100.
  if (!ReadDevOvlOrder(Page(hDlg), order))
    for (LONG i = 0; i < DEVOVL_ORDER_COUNT; ++i) order[i] = i + 1;
  const DWORD nRows = t ? CountOptionRows(t) : 0;
  for (LONG i = 0; i < DEVOVL_ORDER_COUNT; ++i) {
    // Drops numbers the table has no row for. With no table at all nRows is 0, so every number is
    // dropped here and OptionTableRow is never reached with a null table.
    if (order[i] < 1 || static_cast<DWORD>(order[i]) > nRows) continue;
    OptionEntry* row = OptionTableRow(t, static_cast<DWORD>(order[i] - 1));
    WCHAR name[OPTION_NAME_SIZE];
    std::memcpy(name, row->szName, sizeof name);
    // The name is copied and its last character forced to zero, so a name that fills its field
    // completely still ends inside the buffer.
    name[OPTION_NAME_SIZE - 1] = 0;
    const LRESULT at = ComboInsertString(hDlg, nId, i, name);
    // The item data holds the table row itself. DrawNameItem reads the overlay number and the rule
    // mark from it, so the row must stay where it is as long as the combo shows it.
    if (at >= 0) ComboSetItemData(hDlg, nId, static_cast<LONG>(at), reinterpret_cast<LONG_PTR>(row));
  }
  SendDlgItemMessageW(hDlg, nId, WM_SETREDRAW, TRUE, 0);
}

// Fills a combo in plain table order, again with the table row as item data. A missing table
// leaves the combo empty, and CommitCombo then finds no selection.
void FillOptions(HWND hDlg, const Combo& c) {
  ComboResetContent(hDlg, c.nId);
  const BuiltInOptionTable* t = FindBuiltInOptionTable(c.pszTable, c.nOccurrence);
  if (!t) return;
  for (DWORD i = 0, n = CountOptionRows(t); i < n; ++i) {
    OptionEntry* row = OptionTableRow(t, i);
    WCHAR name[OPTION_NAME_SIZE];
    std::memcpy(name, row->szName, sizeof name);
    name[OPTION_NAME_SIZE - 1] = 0;
    const LRESULT at = ComboInsertString(hDlg, c.nId, static_cast<LONG>(i), name);
    if (at >= 0) ComboSetItemData(hDlg, c.nId, static_cast<LONG>(at), reinterpret_cast<LONG_PTR>(row));
  }
}

// The reverse of CommitCombo: makes the combo show the stored value. The handlers call it after a
// refused change and after the back has taken over the front's values.
void Select(HWND hDlg, int nId) {
  DEVOVLINFO* d = Info(hDlg);
  const Combo* c = FindCombo(nId);
  if (!d || !c) return;
  ComboSelectRowByValue(hDlg, nId, *FieldOf(d, *c));
}

// Stores the value of the selected row, not its position, because the name combos can stand in any
// order. With no row selected it returns FALSE and leaves the setting as it was.
BOOL CommitCombo(HWND hDlg, int nId) {
  DEVOVLINFO* d = Info(hDlg);
  const Combo* c = FindCombo(nId);
  if (!d || !c) return FALSE;
  LONG lValue = 0;
  if (!ComboGetSelectedRowValue(hDlg, nId, &lValue)) return FALSE;
  *FieldOf(d, *c) = static_cast<BYTE>(lValue);
  return TRUE;
}

// Any id other than the two print boxes yields the flag that ties the back to the front, so call
// it only for the three check boxes, as OnCheck does.
BYTE* CheckField(DEVOVLINFO* d, int nId) {
  return nId == kFrontPrint  ? &d->bDevOvlSurfacePrint
         : nId == kBackPrint ? &d->bDevOvlBackPrint
                             : &d->bDevOvlSameSurface;
}

// The edit's number when it is all digits and within 20..100.
BOOL ReadDensity(HWND hDlg, int nEdit, BYTE* pOut) {
  WCHAR text[65] = {};
  GetDlgItemTextW(hDlg, nEdit, text, 65);
  // An empty edit is refused here, before the loop, since it holds no digit that could fail the
  // test below.
  if (!text[0]) return FALSE;
  LONG v = 0;
  for (const WCHAR* c = text; *c; ++c) {
    if (*c < u'0' || *c > u'9') return FALSE;
    v = v * 10 + (*c - u'0');
    // Stops as soon as the number passes 1000, so a long run of digits cannot overflow. Leading
    // zeros do no harm: 0050 reads as 50.
    if (v > 1000) return FALSE;
  }
  // The output is written only after this test. While 50 is being typed, the lone 5 is refused and
  // the setting keeps its former density.
  if (v < kDensityMin || v > kDensityMax) return FALSE;
  *pOut = static_cast<BYTE>(v);
  return TRUE;
}

// Shows the stored density in the edit and moves the spin control to the same number. Setting the
// text raises EN_CHANGE, so OnDensityChange runs in the middle of this call.
void ShowDensity(HWND hDlg, bool bBack) {
  DEVOVLINFO* d = Info(hDlg);
  if (!d) return;
  const BYTE v = (bBack ? d->DevOvlBack : d->DevOvlSurface).nDevOvlDensity;
  WCHAR text[16] = {};
  wsprintfW(text, u"%d", v);
  SetDlgItemTextW(hDlg, bBack ? kBackDensity : kFrontDensity, text);
  SendDlgItemMessageW(hDlg, bBack ? kBackSpin : kFrontSpin, UDM_SETPOS32, 0, v);
}

void ShowListTexts(HWND hDlg) {
  DEVOVLINFO* d = Info(hDlg);
  HWND hList = GetDlgItem(hDlg, kList);
  if (!d || !hList) return;
  // Column 1 describes the front's overlay and column 2 the back's; column 0 keeps the row titles
  // from InitList.
  for (int column = 1; column <= 2; ++column) {
    const int n = column == 1 ? d->DevOvlSurface.nDevOvlNo : d->DevOvlBack.nDevOvlNo;
    const DeviceOverlaySlot* s = GetDeviceOverlaySlot(Page(hDlg), n);
    // When the device data has no entry for the number, the column keeps the texts it already
    // shows.
    if (!s) continue;
    DeviceOverlaySlot slot;
    std::memcpy(&slot, s, sizeof slot);
    // These six texts must stand in the same order as the row titles in InitList, since only the
    // row index links a text to its title.
    const WCHAR* texts[] = {slot.szName,   slot.szPaper,      slot.szOrientation,
                            slot.szColour, slot.szResolution, slot.szDate};
    for (int row = 0; row < 6; ++row) {
      LVITEMW item = {};
      item.iSubItem = column;
      item.pszText = const_cast<LPWSTR>(texts[row]);
      SendMessageW(hList, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
  }
}

void InitList(HWND hDlg) {
  HWND hList = GetDlgItem(hDlg, kList);
  if (!hList) return;
  SendMessageW(hList, WM_SETREDRAW, FALSE, 0);
  // Takes the button look off the header, as this list cannot be sorted by its columns.
  if (HWND hHeader = reinterpret_cast<HWND>(SendMessageW(hList, LVM_GETHEADER, 0, 0)))
    SetWindowLongW(hHeader, GWL_STYLE, GetWindowLongW(hHeader, GWL_STYLE) & ~HDS_BUTTONS);
  RECT rc = {};
  GetWindowRect(hList, &rc);
  // Splits the list's width evenly over three columns after taking 3 pixels off: a list 303 pixels
  // wide gets three columns of 100.
  const int w = (rc.right - rc.left - 3) / 3;
  const char* const kTitles[] = {nullptr, "DevOvlSurface", "DevOvlBack"};
  // The columns have to exist before ShowListTexts can set texts in subitems 1 and 2. The first
  // column has no key and so gets an empty title.
  for (int i = 0; i < 3; ++i) {
    WCHAR title[DISP_STRING_TEXT] = {};
    if (kTitles[i]) CopyDispStringByKey(Texts(), kTitles[i], title, DISP_STRING_TEXT);
    LVCOLUMNW col = {};
    col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    col.fmt = LVCFMT_CENTER;
    col.cx = w;
    col.pszText = title;
    col.iSubItem = i;
    SendMessageW(hList, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&col));
  }
  const char* const kRows[] = {"DevOvlName",  "DevOvlPaper",      "DevOvlOrientation",
                               "DevOvlColor", "DevOvlResolution", "DevOvlDate"};
  for (int i = 0; i < 6; ++i) {
    WCHAR title[DISP_STRING_TEXT] = {};
    CopyDispStringByKey(Texts(), kRows[i], title, DISP_STRING_TEXT);
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = title;
    SendMessageW(hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  SendMessageW(hList, WM_SETREDRAW, TRUE, 0);
}

// Asks the rule for one control and applies the answer to the whole group, so a label, its edit
// and its spin control change together. bWanted is what the dialog itself would like.
void EnableGroup(HWND hDlg, int nRuleId, std::initializer_list<int> ids, BOOL bWanted) {
  const BOOL b = EnableControlByRule(hDlg, DEV_OVERLAY_INFO_DLG_ID, static_cast<WORD>(nRuleId),
                                     g_pFeatureControlTable, bWanted);
  for (int id : ids) EnableDlgItem(hDlg, id, b);
}

// Works out the enabled state from the check boxes and the stored placements, so a handler must
// have settled both before it calls this. The order counts: the group rules come first, then the
// lock for users who may not edit, then the monochrome driver, and the later steps only disable.
void Update(HWND hDlg) {
  DEVOVLINFO* d = Info(hDlg);
  if (!d) return;
  const BOOL f = Checked(hDlg, kFrontPrint);
  EnableGroup(hDlg, 3116, {3115, 3116}, f);
  EnableGroup(hDlg, 3117, {3117}, f);
  EnableGroup(hDlg, 3119, {3118, 3119}, f);
  // With placement value 2 the density controls are disabled outright and the rule is not asked.
  // The back gets the same treatment below.
  if (f && d->DevOvlSurface.nDevOvlPlacement == 2)
    for (int id : {3120, 3121, 3122, 3123}) EnableDlgItem(hDlg, id, FALSE);
  else
    EnableGroup(hDlg, 3121, {3120, 3121, 3122, 3123}, f);
  EnableGroup(hDlg, 3125, {3124, 3125}, f);
  BOOL b = Checked(hDlg, kBackPrint);
  EnableGroup(hDlg, 3138, {3138}, b);
  // While the back follows the front its own fields are locked even though it prints. The box that
  // ties them was handled just before this line, so the user can still untie them.
  if (Checked(hDlg, kSame)) b = FALSE;
  EnableGroup(hDlg, 3128, {3127, 3128}, b);
  EnableGroup(hDlg, 3129, {3129}, b);
  EnableGroup(hDlg, 3131, {3130, 3131}, b);
  if (b && d->DevOvlBack.nDevOvlPlacement == 2)
    for (int id : {3132, 3133, 3134, 3135}) EnableDlgItem(hDlg, id, FALSE);
  else
    EnableGroup(hDlg, 3133, {3132, 3133, 3134, 3135}, b);
  EnableGroup(hDlg, 3137, {3136, 3137}, b);
  EnableGroup(hDlg, 3140, {3139, 3140}, Checked(hDlg, kFrontPrint) || Checked(hDlg, kBackPrint));
  LPPROPSHEETPAGEW page = Page(hDlg);
  if (page && !CanEditDocSettings(page)) {
    // Runs over the dialog's whole id range, list included, and skips 3112 and 3113. OK and Cancel
    // lie outside the range and stay usable.
    for (int id = 3109; id <= 3140; ++id)
      if (id != 3112 && id != 3113) EnableDlgItem(hDlg, id, FALSE);
    EnableDlgItem(hDlg, DETAIL_DEFAULT_BUTTON, FALSE);
  }
  if (page && IsMonoDriver(GetSheetPrinter(page), GetSheetPrinterName(page)))
    for (int id : kColourIds) EnableDlgItem(hDlg, id, FALSE);
}

// Brings the controls in line with the settings. The combos must already be filled, as the
// selection looks for the row with the stored value. Init and OnDefault call Update afterwards,
// because it reads the boxes set here.
void ShowAll(HWND hDlg) {
  DEVOVLINFO* d = Info(hDlg);
  if (!d) return;
  ShowListTexts(hDlg);
  ShowDensity(hDlg, false);
  ShowDensity(hDlg, true);
  Check(hDlg, kFrontPrint, d->bDevOvlSurfacePrint != 0);
  Check(hDlg, kBackPrint, d->bDevOvlBackPrint != 0);
  Check(hDlg, kSame, d->bDevOvlSameSurface != 0);
  for (const Combo& c : kCombos) Select(hDlg, c.nId);
}

// Paints the ground of each column itself: a side that prints gets the window colour, one that
// does not gets the button face colour. DrawListRow writes its text transparently on top, so this
// ground stays visible behind the rows.
LRESULT CALLBACK ListProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_ERASEBKGND) {
    HWND hDlg = GetParent(hWnd);
    HDC dc = reinterpret_cast<HDC>(wParam);
    RECT client = {};
    GetClientRect(hWnd, &client);
    RECT head = {};
    if (HWND hHeader = reinterpret_cast<HWND>(SendMessageW(hWnd, LVM_GETHEADER, 0, 0)))
      GetWindowRect(hHeader, &head);
    // The fill starts below the header; without a header the rectangle stays empty and the fill
    // starts at 0.
    const LONG top = head.bottom - head.top;
    LONG x = 0;
    int colour = COLOR_BTNFACE;
    for (int i = 0; i < 3; ++i) {
      const LONG cx = static_cast<LONG>(SendMessageW(hWnd, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0));
      colour = i == 0   ? COLOR_BTNFACE
               : i == 1 ? (Checked(hDlg, kFrontPrint) ? COLOR_WINDOW : COLOR_BTNFACE)
                        : (Checked(hDlg, kBackPrint) ? COLOR_WINDOW : COLOR_BTNFACE);
      RECT r = {x, top, x + cx, client.bottom};
      FillRect(dc, &r, GetSysColorBrush(colour));
      x += cx;
    }
    RECT rest = {x, top, client.right, client.bottom};
    // The strip right of the last column takes that column's colour, which is why the variable
    // lives outside the loop.
    if (rest.right > rest.left) FillRect(dc, &rest, GetSysColorBrush(colour));
    return 1;
  }
  return CallControlProc(hWnd, uMsg, wParam, lParam);
}

void DrawListRow(HWND hDlg, const DRAWITEMSTRUCT* pItem) {
  // An item id of -1 means there is no item to draw, so only the focus is handled and no row text
  // is requested.
  if (pItem->itemID == static_cast<UINT>(-1)) {
    DrawItemFocus(pItem, 0);
    return;
  }
  HWND hList = GetDlgItem(hDlg, kList);
  const int saved = SaveDC(pItem->hDC);
  SetTextColor(pItem->hDC, GetSysColor(COLOR_WINDOWTEXT));
  SetBkMode(pItem->hDC, TRANSPARENT);
  LONG x = pItem->rcItem.left;
  for (int column = 0; column < 3; ++column) {
    const LONG cx =
        static_cast<LONG>(SendMessageW(hList, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
    WCHAR text[DEVOVL_TEXT + 4] = {};
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = DEVOVL_TEXT + 4;
    SendMessageW(hList, LVM_GETITEMTEXTW, pItem->itemID, reinterpret_cast<LPARAM>(&item));
    RECT cell = {x, pItem->rcItem.top, x + cx, pItem->rcItem.bottom};
    // Each text is clipped to its own cell, so a long name cannot run into the next column.
    ExtTextOutW(pItem->hDC, x + (column ? 3 : 1), cell.top + 2, ETO_CLIPPED, &cell, text,
                static_cast<UINT>(lstrlenW(text)), nullptr);
    x += cx;
  }
  RestoreDC(pItem->hDC, saved);
}

void DrawNameItem(HWND hDlg, const DRAWITEMSTRUCT* pItem) {
  if (pItem->itemID == static_cast<UINT>(-1)) {
    DrawItemFocus(pItem, 0);
    return;
  }
  if (pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    DrawItemBackground(pItem, 0);
    if (const auto* row = reinterpret_cast<const OptionEntry*>(pItem->itemData)) {
      // The visible name comes from the device data at the moment of drawing, not from the string
      // stored in the combo. Fresh device data therefore needs no refill, just a repaint, which is
      // how OnAsk does it. A number without device data is drawn with an empty name.
      const DeviceOverlaySlot* s = GetDeviceOverlaySlot(Page(hDlg), row->nValue);
      WCHAR name[DEVOVL_TEXT] = {};
      if (s) std::memcpy(name, s->szName, sizeof name);
      name[DEVOVL_TEXT - 1] = 0;
      DrawOwnerItem(pItem, row->bRuleDisabled ? row->wIconId : 0, name);
    }
  }
  if (pItem->itemAction == ODA_FOCUS || ((pItem->itemState & ODS_FOCUS) && GetFocus() == pItem->hwndItem))
    DrawItemFocus(pItem, 0);
}

void Init(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  SubclassControl(GetDlgItem(hDlg, kList), ListProc);
  // The snapshot is taken before anything here can change a setting, because Cancel brings back
  // exactly this copy. Moved further down, it would already contain changes made while the dialog
  // was set up.
  if (OEMDEV* snapshot = pPage ? GetSheetOemDevSnapshot(pPage) : nullptr)
    if (OEMDEV* p = GetSheetOemDev(pPage)) std::memcpy(snapshot, p, sizeof(OEMDEV));
  Begin(hDlg, pPage, DEV_OVERLAY_INFO_DLG_ID);
  g_hDevOvlTip = CreateToolWnd(hDlg);
  StoreStopIconRect(hDlg, InfoIconTable);
  // Three characters are enough for the highest density, 100.
  for (int id : {kFrontDensity, kBackDensity}) EditLimitText(hDlg, id, 3);
  for (int id : {kFrontSpin, kBackSpin}) {
    SendDlgItemMessageW(hDlg, id, UDM_SETBASE, 10, 0);
    SendDlgItemMessageW(hDlg, id, UDM_SETRANGE32, kDensityMin, kDensityMax);
  }
  InitList(hDlg);
  FillNames(hDlg, kFrontName, 0);
  FillOptions(hDlg, kCombos[1]);
  FillOptions(hDlg, kCombos[2]);
  FillNames(hDlg, kBackName, 1);
  FillOptions(hDlg, kCombos[4]);
  FillOptions(hDlg, kCombos[5]);
  FillOptions(hDlg, kCombos[6]);
  // Fill, show, run the rules, then Update: each step uses what the one before it left in the
  // controls and settings.
  ShowAll(hDlg);
  RunRules(hDlg, g_hDevOvlTip);
  Update(hDlg);
  // The button that asks the device is hidden and disabled when there is no page or the reported
  // link version is 0.0. Disabling it as well keeps the keyboard from reaching it.
  if (!pPage || GetDeviceDLNKVersion(g_pCmnDevCap, GetSheetDevOption(pPage),
                                     static_cast<const DevOptionEntry*>(GetDevOptionTable())) == 0.0) {
    ShowWindow(GetDlgItem(hDlg, kAsk), SW_HIDE);
    EnableWindow(GetDlgItem(hDlg, kAsk), FALSE);
  }
}

void RunRulesFor(HWND hDlg, int nId) {
  CheckPageRules(hDlg, g_hDevOvlTip, static_cast<WORD>(nId));
}

void Changed(HWND hDlg) {
  SendMessageW(GetParent(hDlg), PSM_CHANGED, reinterpret_cast<WPARAM>(hDlg), 0);
}

void OnCheck(HWND hDlg, int nId) {
  DEVOVLINFO* d = Info(hDlg);
  if (!d) return;
  BYTE* field = CheckField(d, nId);
  // The new state is stored before the rules run, and the former one is kept so that a refusal can
  // undo both the setting and the box.
  const BYTE kept = *field;
  *field = Checked(hDlg, nId) ? 1 : 0;
  if (RulesRefused(CheckPageRules(hDlg, g_hDevOvlTip, static_cast<WORD>(nId)))) {
    *field = kept;
    Check(hDlg, nId, kept != 0);
  }
  Hints(hDlg, DEV_OVERLAY_INFO_DLG_ID);
  // After a refusal the setting equals the kept value again, so nothing is copied and the sheet is
  // not marked as changed.
  if (*field != kept) {
    // Ticking the box makes the back take over all four front values at once and shows them in the
    // back's controls. Clearing it leaves the back with the values it has.
    if (nId == kSame && *field) {
      CopyFrontToBack(d);
      ShowListTexts(hDlg);
      for (int id : {kBackName, kBackColour, kBackPlacement}) Select(hDlg, id);
      ShowDensity(hDlg, true);
      RunRulesFor(hDlg, kSame);
    }
    Changed(hDlg);
  }
  Update(hDlg);
}

void OnCombo(HWND hDlg, int nId) {
  DEVOVLINFO* d = Info(hDlg);
  const Combo* c = FindCombo(nId);
  if (!d || !c) return;
  BYTE* field = FieldOf(d, *c);
  const BYTE kept = *field;
  // With no row selected there is nothing to test, and the function ends without touching the
  // setting.
  if (!CommitCombo(hDlg, nId)) return;
  if (RulesRefused(CheckPageRules(hDlg, g_hDevOvlTip, static_cast<WORD>(nId)))) {
    *field = kept;
    Select(hDlg, nId);
  }
  Hints(hDlg, DEV_OVERLAY_INFO_DLG_ID);
  if (*field != kept) {
    OEMDEV* p = Oem(hDlg);
    // A front change carries over to the back only while the two are tied. The copy takes the
    // whole side, but the other values already match, so showing the one changed combo is enough.
    const bool same = d->bDevOvlSameSurface != 0;
    switch (nId) {
      case kFrontName:
        if (same) {
          CopyFrontToBack(d);
          Select(hDlg, kBackName);
        }
        ShowListTexts(hDlg);
        break;
      case kFrontColour:
        if (same) {
          CopyFrontToBack(d);
          Select(hDlg, kBackColour);
        }
        break;
      case kFrontPlacement:
        if (same) {
          CopyFrontToBack(d);
          Select(hDlg, kBackPlacement);
          // The copy has just changed the back's placement as well, so the rules run a second time
          // with both sides in place.
          RunRulesFor(hDlg, kFrontPlacement);
        }
        break;
      case kBackName:
        ShowListTexts(hDlg);
        break;
      default:
        break;
    }
    MarkEasySetModified(hDlg, p);
  }
  Update(hDlg);
}

void OnPick(HWND hDlg, bool bBack) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  DEVOVLINFO* d = Info(hDlg);
  SheetWorkArea* w = page ? GetSheetWorkArea(page) : nullptr;
  if (!d || !w) return;
  // The file dialog selects the row with this number when it opens and writes the chosen number
  // back to the same place.
  w->DevOvlPickedNumber = (bBack ? d->DevOvlBack : d->DevOvlSurface).nDevOvlNo;
  // The device is asked only if its list has not been fetched for this sheet yet, with a wait
  // cursor shown in the meantime.
  if (!w->DevOverlayListFetched) {
    WaitCursor wait;
    wait.BeginWaitCursor();
    FetchDeviceOverlays(hDlg, page, FALSE);
    wait.EndWaitCursor();
  }
  if (OpenDevOvlDevFileDlg(hDlg, page) == 1) {
    (bBack ? d->DevOvlBack : d->DevOvlSurface).nDevOvlNo = static_cast<BYTE>(w->DevOvlPickedNumber & 0xFF);
    if (!bBack && d->bDevOvlSameSurface) CopyFrontToBack(d);
    // Both combos are filled again even if one side was picked, because OK in the file dialog may
    // also have saved a new order. Filling clears the selections, so both are set afterwards.
    FillNames(hDlg, kFrontName, 0);
    FillNames(hDlg, kBackName, 1);
    Select(hDlg, kFrontName);
    Select(hDlg, kBackName);
    ShowListTexts(hDlg);
    MarkEasySetModified(hDlg, Oem(hDlg));
  }
  Update(hDlg);
}

void OnAsk(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  if (!page) return;
  GetSheetPrinterAddress(page);
  if (FetchDeviceOverlays(hDlg, page, TRUE)) {
    ShowListTexts(hDlg);
    InvalidateRect(GetDlgItem(hDlg, kFrontName), nullptr, FALSE);
    InvalidateRect(GetDlgItem(hDlg, kBackName), nullptr, FALSE);
  }
  Update(hDlg);
}

void OnDensityChange(HWND hDlg, bool bBack) {
  const int edit = bBack ? kBackDensity : kFrontDensity;
  WCHAR text[65] = {};
  GetDlgItemTextW(hDlg, edit, text, 65);
  FilterNumericEdit(hDlg, edit, text, FALSE, FALSE);
  DEVOVLINFO* d = Info(hDlg);
  // The order of the tests matters, since ReadDensity stores the number when it succeeds. For the
  // back nothing is stored while typing; CommitDensity does that at OK. This also ends the chain
  // when ShowDensity sets the back's edit and brings this handler up again.
  if (!bBack && d && ReadDensity(hDlg, edit, &d->DevOvlSurface.nDevOvlDensity) && d->bDevOvlSameSurface) {
    CopyFrontToBack(d);
    ShowDensity(hDlg, true);
  }
  Update(hDlg);
}

// A declined rule sends the focus back to the edit, so the user cannot move on with that density.
INT_PTR OnKillFocus(HWND hDlg, int nEdit) {
  if (CheckPageRules(hDlg, nullptr, static_cast<WORD>(nEdit)) == CONSTRAINT_DECLINED) {
    SetFocus(GetDlgItem(hDlg, nEdit));
    SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 1);
    return 1;
  }
  Hints(hDlg, DEV_OVERLAY_INFO_DLG_ID);
  return 0;
}

// Ends an OK that failed: the focus goes to the control at fault and, as EndDialog is not called,
// the dialog stays open.
INT_PTR Stay(HWND hDlg, int nFocus) {
  FocusDlgItem(hDlg, nFocus);
  SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 1);
  return 1;
}

// A side's density at OK: TRUE to go on.
bool CommitDensity(HWND hDlg, bool bBack) {
  DEVOVLINFO* d = Info(hDlg);
  DEVOVLSIDE& side = bBack ? d->DevOvlBack : d->DevOvlSurface;
  if (ReadDensity(hDlg, bBack ? kBackDensity : kFrontDensity, &side.nDevOvlDensity)) return true;
  // An unreadable density matters only on a side that prints. On the other side the stored number
  // is clamped instead: with 7 in the edit and 0 stored, 20 is kept and OK goes on.
  if (bBack ? d->bDevOvlBackPrint : d->bDevOvlSurfacePrint) {
    if (HasMessageText(96)) ShowMessageById(hDlg, 1, 2, 96, MB_ICONWARNING, 0, 0);
    return false;
  }
  if (side.nDevOvlDensity < kDensityMin) side.nDevOvlDensity = kDensityMin;
  if (side.nDevOvlDensity > kDensityMax) side.nDevOvlDensity = kDensityMax;
  return true;
}

INT_PTR OnOk(HWND hDlg) {
  DEVOVLINFO* d = Info(hDlg);
  if (!d) return 0;
  if (d->bDevOvlSameSurface) CopyFrontToBack(d);
  // At least one side has to print. Otherwise a warning appears and the dialog stays open.
  if (!Checked(hDlg, kFrontPrint) && !Checked(hDlg, kBackPrint)) {
    WCHAR caption[350] = {}, text[350] = {};
    GetMessageText(7, caption, 350);
    GetMessageText(296, text, 350);
    MessageBoxW(hDlg, text, caption, MB_ICONWARNING);
    return 1;
  }
  d->bDevOvlSurfacePrint = Checked(hDlg, kFrontPrint) ? 1 : 0;
  // The controls are committed one by one and the first failure stops the run. Values stored up to
  // then stay in the settings, which is harmless for Cancel because the snapshot replaces them.
  if (!CommitCombo(hDlg, kFrontName)) return Stay(hDlg, kFrontName);
  if (!CommitCombo(hDlg, kFrontColour)) return Stay(hDlg, kFrontColour);
  if (!CommitDensity(hDlg, false)) return Stay(hDlg, kFrontDensity);
  if (!CommitCombo(hDlg, kFrontPlacement)) return Stay(hDlg, kFrontPlacement);
  // The back is committed even if it does not print, so each of its combos needs a selected row
  // before OK can succeed.
  d->bDevOvlBackPrint = Checked(hDlg, kBackPrint) ? 1 : 0;
  if (!CommitCombo(hDlg, kBackName)) return Stay(hDlg, kBackName);
  if (!CommitCombo(hDlg, kBackColour)) return Stay(hDlg, kBackColour);
  if (!CommitDensity(hDlg, true)) return Stay(hDlg, kBackDensity);
  if (!CommitCombo(hDlg, kBackPlacement)) return Stay(hDlg, kBackPlacement);
  d->bDevOvlSameSurface = Checked(hDlg, kSame) ? 1 : 0;
  if (!CommitCombo(hDlg, kPages)) return Stay(hDlg, kPages);
  EndDialog(hDlg, 1);
  return 1;
}

void OnDefault(HWND hDlg) {
  if (GetFocus() != GetDlgItem(hDlg, DETAIL_DEFAULT_BUTTON)) FocusDlgItemOnce(hDlg, DETAIL_DEFAULT_BUTTON);
  DEVOVLINFO* d = Info(hDlg);
  const OEMDEV* def = Page(hDlg) ? LoadSheetDefaultOemDev(Page(hDlg)) : nullptr;
  if (!d || !def) return;
  DEVOVLINFO kept;
  // Keeps the settings as they were, so the comparison below can tell whether Default really
  // changed something.
  std::memcpy(&kept, d, sizeof kept);
  // Takes over only the overlay part of the defaults; all other settings of the sheet stay as they
  // are.
  std::memcpy(d, &def->DevOvlInfo, sizeof *d);
  if (d->bDevOvlSameSurface) CopyFrontToBack(d);
  ShowAll(hDlg);
  RunRules(hDlg, g_hDevOvlTip);
  Hints(hDlg, DEV_OVERLAY_INFO_DLG_ID);
  // Settings that Default changed mark the sheet and the Easy Set changed, as a pick by hand does.
  if (std::memcmp(&kept, d, sizeof kept) != 0) {
    Changed(hDlg);
    MarkEasySetModified(hDlg, Oem(hDlg));
  }
  Update(hDlg);
}

}  // namespace

INT_PTR CALLBACK DevOverlayInfoDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  // The hook sees every message first, and one it handles never reaches the code below,
  // WM_INITDIALOG and WM_DESTROY included.
  if (CallDeviceDialogHook(DEV_OVERLAY_INFO_DLG_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  switch (uMsg) {
    case WM_INITDIALOG:
      Init(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Windows sends this while the controls are being created, before WM_INITDIALOG, so it may
      // rely only on constant tables and not on anything Init prepares.
      if (m->CtlID != kList && !FindCombo(static_cast<int>(m->CtlID))) return 0;
      m->itemHeight = 16;
      return 1;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      switch (item->CtlID) {
        case kList:
          DrawListRow(hDlg, item);
          return 1;
        case kFrontName:
        case kBackName:
          DrawNameItem(hDlg, item);
          return 1;
        case 3259:
        case 3260:
          ReqDrawStopInfoIcon(hDlg, static_cast<LONG>(item->CtlID), item, InfoIconTable);
          return 1;
        default:
          if (!FindCombo(static_cast<int>(item->CtlID))) return 0;
          DrawIconComboItem(hDlg, item);
          return 1;
      }
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kHelpIds);
      return 0;
    case WM_DESTROY:
      UnsubclassControl(GetDlgItem(hDlg, kList));
      return 0;
    case WM_COMMAND:
      // Without a page there are no settings to work on, so commands are ignored.
      if (!Page(hDlg)) return 0;
      // Compares the whole wParam. A button click has notification code 0, so its value equals the
      // plain id, while the edits need the id and the code combined.
      switch (wParam) {
        case IDOK:
          return OnOk(hDlg);
        case IDCANCEL:
          return RestoreOemDevAndCancel(hDlg, Page(hDlg));
        case 9:
          ShowHelp(hDlg, HELP_CONTEXT, 13300);
          return 1;
        case DETAIL_DEFAULT_BUTTON:
          OnDefault(hDlg);
          return 1;
        case kAsk:
          OnAsk(hDlg);
          return 1;
        case kFrontPrint:
        case kBackPrint:
        case kSame:
          OnCheck(hDlg, static_cast<int>(wParam));
          return 1;
        case kFrontPick:
          OnPick(hDlg, false);
          return 1;
        case kBackPick:
          OnPick(hDlg, true);
          return 1;
        case MAKEWPARAM(kFrontDensity, EN_CHANGE):
          OnDensityChange(hDlg, false);
          return 1;
        case MAKEWPARAM(kBackDensity, EN_CHANGE):
          OnDensityChange(hDlg, true);
          return 1;
        case MAKEWPARAM(kFrontDensity, EN_KILLFOCUS):
        case MAKEWPARAM(kBackDensity, EN_KILLFOCUS):
          return OnKillFocus(hDlg, LOWORD(wParam));
        default:
          // Reacts when the user accepts an entry, not while moving through the open list, so the
          // rules do not run for each row passed.
          if (HIWORD(wParam) == CBN_SELENDOK && FindCombo(LOWORD(wParam))) {
            OnCombo(hDlg, LOWORD(wParam));
            return 1;
          }
          return 0;
      }
    default:
      return 0;
  }
}

INT_PTR OpenDevOverlayInfoDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hPageWnd, DEV_OVERLAY_INFO_DLG_ID, DevOverlayInfoDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
