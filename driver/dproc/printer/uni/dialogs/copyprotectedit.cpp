// The copy-protect edit dialog 2124 (a tab strip over two modeless pages) and its print-items page
// 2126. Both pages write every change into the sheet's working settings at once and check it
// against the settings rules; Cancel puts back the snapshot the frame takes when it opens.
#include "overlay/copyprotectdlg.h"
#include "dialogs/itemdrawing.h"

#include <commctrl.h>

#include <cstring>
#include <cwchar>
#include <initializer_list>

#include "devicelink/deviceacquireops.h"
#include "devicelink/devlinkversion.h"
#include "dialogs/copyprotectshared.h"
#include "dialogs/detailframe.h"
#include "dialogs/layoutdlgshared.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/helpsupport.h"
#include "framework/numtext.h"
#include "framework/pagehooks.h"
#include "framework/waitwindow.h"
#include "modeldata/capability.h"
#include "modeldata/optiontables.h"
#include "overlay/copyprotectlists.h"
#include "overlay/copyprotectdlgs.h"
#include "dialogs/datetimedlgs.h"
#include "pages/overlaypage.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "startpass.h"
#include "startup.h"

namespace cpdlg {

// Null until the opening code has stored the page in DWLP_USER, so handlers test the result before
// they use it.
LPPROPSHEETPAGEW Page(HWND hDlg) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
}

// Returns the sheet's working record itself and not a copy: a write through this pointer changes
// the settings at once.
OEMDEV* Oem(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  return page ? GetSheetOemDev(page) : nullptr;
}

BOOL IsDriverDialog(HWND hDlg) {
  // The custom text and the font list are the driver-type dialog's own controls.
  return GetDlgItem(hDlg, 1678) != nullptr && GetDlgItem(hDlg, 1350) != nullptr;
}

// Common opening of a page procedure. On the driver-type dialog the page does not own the window,
// so the dialog's id replaces the page's id, both for the window and for the choice of the display
// strings.
void Begin(HWND hDlg, LPPROPSHEETPAGEW pPage, LONG lDialogId) {
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  const LONG lOwnId = IsDriverDialog(hDlg) ? COPY_PROTECT_DRV_DLG_ID : lDialogId;
  // An id that is already set is kept, so a second call on the same window does not change it.
  if (GetWindowLongPtrW(hDlg, GWLP_ID) == 0) SetWindowLongPtrW(hDlg, GWLP_ID, lOwnId);
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, lOwnId, pPage);
  // The pages and the driver-type dialog take their texts from the edit dialog's table.
  if (const DispStringRow* rows = FindDialogDispStrings(COPY_PROTECT_EDIT_DLG_ID))
    ReplaceDlgDispString(hDlg, rows);
}

void RunRules(HWND hDlg) {
  CheckPageRules(hDlg, nullptr);
}

// Used after the defaults are restored; opening the page and switching to it go through RunRules,
// which passes no tip window.
void RunRulesWithOverlayTip(HWND hDlg) {
  CheckPageRules(hDlg, OverlayTipWindow);
}

// Fills a combo box from a built-in table and ties each row to its table entry through the item
// data. A missing control is skipped, because the same code serves dialogs with different
// controls.
void FillRows(HWND hDlg, int nId, LPCSTR pszTable) {
  if (!GetDlgItem(hDlg, nId)) return;
  ComboResetContent(hDlg, nId);
  const BuiltInOptionTable* t = FindBuiltInOptionTable(pszTable);
  if (!t) return;
  for (DWORD i = 0, n = CountOptionRows(t); i < n; ++i) {
    OptionEntry* row = OptionTableRow(t, i);
    WCHAR name[OPTION_NAME_SIZE];
    std::memcpy(name, row->szName, sizeof name);
    name[OPTION_NAME_SIZE - 1] = 0;
    // The item data goes to the position the combo box reports. A negative result means the
    // insertion failed, and the filling stops there.
    const LRESULT at = ComboInsertString(hDlg, nId, static_cast<LONG>(i), name);
    if (at < 0) break;
    ComboSetItemData(hDlg, nId, static_cast<LONG>(at), reinterpret_cast<LONG_PTR>(row));
  }
}

void SelectRow(HWND hDlg, int nId, LONG lValue) {
  if (GetDlgItem(hDlg, nId)) ComboSelectRowByValue(hDlg, nId, lValue);
}

// False when the control is missing or has no usable selection; callers then leave the setting as
// it is.
BOOL SelectedRow(HWND hDlg, int nId, LONG* pValue) {
  return GetDlgItem(hDlg, nId) && ComboGetSelectedRowValue(hDlg, nId, pValue);
}

BOOL Checked(HWND hDlg, int nId) {
  return IsDlgButtonChecked(hDlg, nId) == BST_CHECKED;
}

void Check(HWND hDlg, int nId, BOOL bOn) {
  CheckDlgButton(hDlg, nId, bOn ? BST_CHECKED : BST_UNCHECKED);
}

// Without device capabilities the type is 0, which makes OpenCopyProtectDrvEditDlg choose the
// dialog with the tabs.
LONG CopyProtectType() {
  return g_pCmnDevCap ? g_pCmnDevCap->CopyProtect : 0;
}

// Type 2 selects the reduced dialog. Without device capabilities the answer is 1, so nothing is
// hidden.
LONG CopyProtectDlgType() {
  return g_pCmnDevCap ? g_pCmnDevCap->CopyProtect_DlgType : 1;
}

BOOL HasDeviceLink(LPPROPSHEETPAGEW pPage) {
  return pPage && GetDeviceDLNKVersion(g_pCmnDevCap, GetSheetDevOption(pPage),
                                       static_cast<const DevOptionEntry*>(GetDevOptionTable())) != 0.0;
}

}  // namespace cpdlg

using namespace cpdlg;

namespace {

constexpr int kString = 2128, kStringCombo = 2129, kDateTime = 2130, kDateText = 2132, kDateEdit = 2133;
constexpr int kSerial = 2134, kShare = 2135, kShareIcon = 2230, kStartText = 2137, kStartEdit = 2138;
constexpr int kJob = 2139, kSize = 2142, kAngle = 2144, kReflect = 2581, kDefault = 1032;
// The boxes that count for the rule that at least one item is printed. Each id here needs a case
// in ItemField, because the loops over this list use its result without a null test.
constexpr int kItemBoxes[] = {kString, kDateTime, kSerial, kShare, kJob};

#define NO_HELP 0xFFFFFFFFu
const DWORD kItemHelp[] = {2126, 4700, 2127, 4720, 2128, 4730, 2129, 4730, 2130, 4740, 2131,
                           4750, 2132, 4750, 2133, 4760, 2134, 4770, 2135, 4780, 2136, 4790,
                           2137, 4790, 2138, 4800, 2139, 4810, 2140, 4820, 2141, 4830, 2142,
                           4830, 2143, 4840, 2144, 4840, 1032, 9510, 2581, 4850, 0,    0};
// The frame's own table is empty: help for the frame itself only.
const DWORD kFrameHelp[] = {2124, 4700, 0, 0};

// The item a check box switches.
BYTE* ItemField(OEMDEV* p, int nId) {
  switch (nId) {
    case kString:
      return &p->bStamp;
    case kDateTime:
      return &p->bTimeDate;
    case kSerial:
      return &p->bSerialNo;
    case kShare:
      return &p->bDistributionNumber;
    case kJob:
      return &p->bJobNumber;
    default:
      return nullptr;
  }
}

// The id lives in the sheet's work area and not in the window, and is null when there is no page
// or work area.
LONG* LastCleared(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  SheetWorkArea* w = page ? GetSheetWorkArea(page) : nullptr;
  return w ? &w->LastClearedStampItem : nullptr;
}

void SetLastCleared(HWND hDlg, LONG lId) {
  if (LONG* p = LastCleared(hDlg)) std::memcpy(p, &lId, sizeof lId);
}

// The result -1 stands both for "nothing cleared" and for a missing work area.
LONG GetLastCleared(HWND hDlg) {
  LONG v = -1;
  if (const LONG* p = LastCleared(hDlg)) std::memcpy(&v, p, sizeof v);
  return v;
}

void ShowDateText(HWND hDlg, const OEMDEV* p) {
  if (!GetDlgItem(hDlg, kDateText)) return;
  DATETIMEFORMAT f;
  std::memcpy(&f, &p->CP_DateTime, sizeof f);
  WCHAR text[32];
  // If no text can be built from the formats, the control keeps the text it had.
  if (BuildCopyProtectDateText(f.wDateFormat, f.bTimeFormat, f.wTimeFormat, text, 32))
    SetDlgItemTextW(hDlg, kDateText, text);
}

void ShowStartNumber(HWND hDlg, const OEMDEV* p) {
  if (!GetDlgItem(hDlg, kStartText)) return;
  const LONG n = p->dwStartNumber;
  WCHAR text[32];
  // With bDigit set, 123 is shown as "123"; with bDigit zero it is padded to eight digits,
  // "00000123".
  wsprintfW(text, p->bDigit ? u"%d" : u"%08d", n);
  SetDlgItemTextW(hDlg, kStartText, text);
}

// Enables the detail controls by the items that are switched on, then hides what the reduced
// dialog lacks, and lets the read-only case come last so that it overrides the first step. Called
// after each change of an item.
void ItemEnableRules(HWND hDlg) {
  const OEMDEV* p = Oem(hDlg);
  if (!p) return;
  EnableDlgItem(hDlg, kStringCombo, p->bStamp != 0);
  for (int id : {2131, kDateText, kDateEdit}) EnableDlgItem(hDlg, id, p->bTimeDate != 0);
  for (int id : {2136, kStartText, kStartEdit}) EnableDlgItem(hDlg, id, p->bDistributionNumber != 0);
  // These controls are hidden but still exist, so GetDlgItem finds them and the loops over
  // kItemBoxes go on reading and writing their items.
  if (CopyProtectDlgType() == 2)
    for (int id : {kShareIcon, 2135, 2136, 2137, 2138, 2139}) ShowDlgItem(hDlg, id, FALSE);
  LPPROPSHEETPAGEW page = Page(hDlg);
  if (page && !CanEditDocSettings(page))
    for (int id : {2127, 2128, 2129, 2130, 2131, 2132, 2134, 2135, 2136, 2137, 2139, 2140, 2141, 2142, 2143,
                   2144, kReflect, kDefault})
      EnableDlgItem(hDlg, id, FALSE);
}

// Steps 5 and 6 of the opening: the lists filled and the settings shown.
void ItemFillAndShow(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  OEMDEV* p = Oem(hDlg);
  if (!page || !p) return;
  if (GetDlgItem(hDlg, kStringCombo)) FillCopyProtectStringCombo(hDlg, page);
  FillRows(hDlg, kSize, "CPE_TextSize");
  FillRows(hDlg, kAngle, "CPE_TextAngle");
  for (int id : kItemBoxes)
    if (GetDlgItem(hDlg, id)) Check(hDlg, id, *ItemField(p, id) != 0);
  if (GetDlgItem(hDlg, kStringCombo)) SelectCopyProtectStringCombo(hDlg, page);
  ShowDateText(hDlg, p);
  ShowStartNumber(hDlg, p);
  SelectRow(hDlg, kSize, p->nPatternSize);
  SelectRow(hDlg, kAngle, p->nAngle);
  ItemEnableRules(hDlg);
}

// Order matters: Begin stores the page that Oem needs, an empty item set is completed, the rules
// may then adjust the record, and the controls are filled last so that they show the result.
void ItemInit(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  Begin(hDlg, pPage, COPY_PROTECT_ITEM_PAGE_ID);
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  // At least one item must be printed. If none is on, the string is switched on with stamp type 0
  // and fixed stamp 1.
  if (!p->bStamp && !p->bTimeDate && !p->bSerialNo && !p->bDistributionNumber && !p->bJobNumber) {
    p->bStamp = 1;
    p->nStampType = 0;
    p->nFixedStamp = 1;
  }
  // The work area may still hold an id from an earlier opening of the dialog.
  SetLastCleared(hDlg, -1);
  CreateInfoIconTips(hDlg);
  StoreStopIconRect(hDlg, InfoIconTable);
  RunRules(hDlg);
  ItemFillAndShow(hDlg);
  // The button that takes strings over from the device makes no sense without a device link.
  if (!HasDeviceLink(pPage)) ShowDlgItem(hDlg, kReflect, FALSE);
}

// The pattern shared by the handlers of this page: keep the old value, write the new one, ask the
// rules, and put both the record and the control back if they refuse.
void OnItemBox(HWND hDlg, int nId) {
  OEMDEV* p = Oem(hDlg);
  BYTE* field = p ? ItemField(p, nId) : nullptr;
  if (!field) return;
  const BYTE kept = *field;
  *field = Checked(hDlg, nId) ? 1 : 0;
  if (RulesRefused(CheckPageRules(hDlg, OverlayTipWindow, static_cast<WORD>(nId)))) {
    *field = kept;
    Check(hDlg, nId, kept != 0);
  }
  // Read after a possible refusal, so it reflects the value that stands. If clearing box 2134
  // leaves no item on, ItemSelChanging finds 2134 here and switches that one back on; a box that
  // ends up checked resets the memory to -1.
  SetLastCleared(hDlg, *field == 1 ? -1 : nId);
  ItemEnableRules(hDlg);
}

void OnStringSelection(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  LPPROPSHEETPAGEW page = Page(hDlg);
  if (!p || !page) return;
  // One selection is spread over these three fields, so all of them are kept and restored together
  // on a refusal.
  const BYTE fixed = p->nFixedStamp, record = p->nRecordStamp, type = p->nStampType;
  CommitCopyProtectStringCombo(hDlg, page);
  if (RulesRefused(CheckPageRules(hDlg, OverlayTipWindow, static_cast<WORD>(kStringCombo)))) {
    p->nFixedStamp = fixed;
    p->nRecordStamp = record;
    p->nStampType = type;
    // Selects the row that belongs to the restored fields, otherwise the list would show the
    // refused string.
    SelectCopyProtectStringCombo(hDlg, page);
  }
  ItemEnableRules(hDlg);
}

void OnSizeOrAngle(HWND hDlg, int nId) {
  OEMDEV* p = Oem(hDlg);
  LONG v = 0;
  // Without a selected row there is no value to store, and the setting stays.
  if (!p || !SelectedRow(hDlg, nId, &v)) return;
  if (nId == kSize) {
    const BYTE kept = p->nPatternSize;
    p->nPatternSize = static_cast<BYTE>(v);
    if (RulesRefused(CheckPageRules(hDlg, OverlayTipWindow, static_cast<WORD>(nId)))) {
      p->nPatternSize = kept;
      SelectRow(hDlg, nId, kept);
    }
  } else {
    const SHORT kept = p->nAngle;
    // Only the low byte of the row's value is taken, so the stored angle lies between 0 and 255.
    // ItemSelChanging stores it the same way.
    p->nAngle = static_cast<SHORT>(static_cast<BYTE>(v));
    if (RulesRefused(CheckPageRules(hDlg, OverlayTipWindow, static_cast<WORD>(nId)))) {
      p->nAngle = kept;
      SelectRow(hDlg, nId, kept);
    }
  }
  ItemEnableRules(hDlg);
}

void OnDateTimeEdit(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  SheetWorkArea* w = page ? GetSheetWorkArea(page) : nullptr;
  if (!w) return;
  // Set before the date and time dialog opens, since the dialog runs until it is closed. The text
  // is redrawn when it returns 1.
  w->DateTimeDlgTarget = 1;
  if (OpenDateTimeDlg(hDlg, page) == 1)
    if (const OEMDEV* p = Oem(hDlg)) ShowDateText(hDlg, p);
}

void OnStartNumberEdit(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  SheetWorkArea* w = page ? GetSheetWorkArea(page) : nullptr;
  if (!w) return;
  w->ShareNumberDlgTarget = 1;
  if (OpenShareNumberDlg(hDlg, page) == 1)
    if (const OEMDEV* p = Oem(hDlg)) ShowStartNumber(hDlg, p);
}

// The record is shared with the other page, so on each return the rules run again and the controls
// are refreshed from it.
void ItemSelChange(HWND hDlg) {
  RunRules(hDlg);
  ItemFillAndShow(hDlg);
}

void OnItemReflect(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  // The lists are rebuilt when the take-over reports success; otherwise the page stays as it was.
  if (page && ReflectCopyProtectStrings(hDlg, page, TRUE)) ItemSelChange(hDlg);
}

// Copies the item fields one by one instead of the whole record, so the other settings of the
// sheet are left alone. The controls are then set from the record, the rules are checked, and the
// enabled states follow last.
void OnItemDefault(HWND hDlg) {
  FocusDlgItemOnce(hDlg, kDefault);
  LPPROPSHEETPAGEW page = Page(hDlg);
  OEMDEV* p = Oem(hDlg);
  const OEMDEV* d = page ? LoadSheetDefaultOemDev(page) : nullptr;
  if (!p || !d) return;
  p->bStamp = d->bStamp;
  p->nStampType = d->nStampType;
  p->nFixedStamp = d->nFixedStamp;
  p->nRecordStamp = d->nRecordStamp;
  p->bTimeDate = d->bTimeDate;
  std::memcpy(&p->CP_DateTime, &d->CP_DateTime, sizeof p->CP_DateTime);
  p->bSerialNo = d->bSerialNo;
  p->bDistributionNumber = d->bDistributionNumber;
  p->dwStartNumber = d->dwStartNumber;
  p->bDigit = d->bDigit;
  p->bJobNumber = d->bJobNumber;
  p->nPatternSize = d->nPatternSize;
  p->nAngle = d->nAngle;
  for (int id : kItemBoxes)
    if (GetDlgItem(hDlg, id)) Check(hDlg, id, *ItemField(p, id) != 0);
  if (GetDlgItem(hDlg, kStringCombo)) SelectCopyProtectStringCombo(hDlg, page);
  ShowDateText(hDlg, p);
  ShowStartNumber(hDlg, p);
  SelectRow(hDlg, kSize, p->nPatternSize);
  SelectRow(hDlg, kAngle, p->nAngle);
  RunRulesWithOverlayTip(hDlg);
  ItemEnableRules(hDlg);
}

// Leaving the page: at least one item must stay printed; the page writes what it shows. The
// dialog result: 1 keeps the page.
LONG ItemSelChanging(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  LPPROPSHEETPAGEW page = Page(hDlg);
  if (!p || !page) return 0;
  int checked = 0;
  for (int id : kItemBoxes)
    if (GetDlgItem(hDlg, id) && Checked(hDlg, id)) ++checked;
  // If no cleared box is remembered, the string box is the one to be switched back on.
  LONG last = GetLastCleared(hDlg);
  if (last == -1) last = kString;
  // The item comes back on even when the model has no text for the warning.
  if (checked == 0 && GetDlgItem(hDlg, static_cast<int>(last))) {
    ShowMessageStr(hDlg, 7, 260, MB_ICONWARNING);
    FocusDlgItem(hDlg, static_cast<int>(last));
    // Record and check box are set together. The function then returns before the general write
    // below, and the result 1 keeps the page open.
    if (BYTE* field = ItemField(p, static_cast<int>(last))) *field = 1;
    Check(hDlg, static_cast<int>(last), TRUE);
    ItemEnableRules(hDlg);
    return 1;
  }
  // Writes the state of the boxes once more, so that the record matches what the page shows when
  // it is left.
  for (int id : kItemBoxes)
    if (GetDlgItem(hDlg, id)) *ItemField(p, id) = Checked(hDlg, id) ? 1 : 0;
  if (GetDlgItem(hDlg, kStringCombo)) CommitCopyProtectStringCombo(hDlg, page);
  LONG v = 0;
  if (SelectedRow(hDlg, kSize, &v)) p->nPatternSize = static_cast<BYTE>(v);
  if (SelectedRow(hDlg, kAngle, &v)) p->nAngle = static_cast<SHORT>(static_cast<BYTE>(v));
  return 0;
}

// The return value of a dialog procedure just says whether a message was handled. What SendMessage
// hands back to the sender must be placed in DWLP_MSGRESULT, and the procedure must then return
// nonzero.
void Answer(HWND hDlg, LONG_PTR lResult) {
  SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, lResult);
}

// --- The frame ------------------------------------------------------------------------------------

struct TabRow {
  int nTemplate;
  DLGPROC pfnProc;
  LONG lCaptionId;  // the first control id of the display-string row of its caption
};

// The window handle of a page is stored in the lParam of its tab, so the selected tab leads
// straight to its page. Null when no tab is selected or the tab cannot be read.
HWND CurrentPage(HWND hDlg) {
  HWND tab = GetDlgItem(hDlg, COPY_PROTECT_TAB_ID);
  const LRESULT cur = SendMessageW(tab, TCM_GETCURSEL, 0, 0);
  if (cur < 0) return nullptr;
  TCITEMW item = {};
  item.mask = TCIF_PARAM;
  if (!SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(cur), reinterpret_cast<LPARAM>(&item)))
    return nullptr;
  return reinterpret_cast<HWND>(item.lParam);
}

void ShowPage(HWND hPageWnd, BOOL bShow) {
  if (!hPageWnd) return;
  ShowWindow(hPageWnd, bShow ? SW_SHOW : SW_HIDE);
  // A hidden page is disabled as well, so that its controls take no keyboard input.
  EnableWindow(hPageWnd, bShow);
}

// Prepares the record first, then the texts of the frame, then creates both pages with the same
// sheet page as their parameter and hangs each on a tab. Just the first page is shown; FrameNotify
// swaps them later.
BOOL FrameInit(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  if (GetWindowLongPtrW(hDlg, GWLP_ID) == 0) SetWindowLongPtrW(hDlg, GWLP_ID, COPY_PROTECT_EDIT_DLG_ID);
  if (pPage) {
    const DEVOPTION* opt = GetSheetDevOption(pPage);
    SHORT autoAcquire = 0;
    if (opt) std::memcpy(&autoAcquire, &opt->nAutoAcquisition, sizeof autoAcquire);
    // With automatic acquisition on, the strings are fetched before the pages exist, so that their
    // lists can already include them. It also precedes the snapshot, so whatever it changes in the
    // record is not undone by Cancel.
    if (autoAcquire) {
      WaitCursor wait;
      wait.BeginWaitCursor();
      AcquireCopyProtectStrings(hDlg, pPage, FALSE);
      wait.EndWaitCursor();
    }
    // The snapshot Cancel goes back to is the record as the person had it: taken before the pages
    // open, so that what they switch on while opening is undone by Cancel too.
    if (OEMDEV* snapshot = GetSheetOemDevSnapshot(pPage))
      if (const OEMDEV* p = GetSheetOemDev(pPage)) std::memcpy(snapshot, p, sizeof(OEMDEV));
  }
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, COPY_PROTECT_EDIT_DLG_ID, pPage);
  const DispStringRow* rows = FindDialogDispStrings(COPY_PROTECT_EDIT_DLG_ID);
  if (rows) ReplaceDlgDispString(hDlg, rows);
  StoreStopIconRect(hDlg, InfoIconTable);

  HWND tab = GetDlgItem(hDlg, COPY_PROTECT_TAB_ID);
  RECT area = {};
  GetWindowRect(tab, &area);
  // The pages are placed in the frame's client coordinates, so the screen rectangle is converted;
  // the 2 stands for its two corner points. TCM_ADJUSTRECT then reduces it to the display area of
  // the tab control.
  MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&area), 2);
  SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));

  const bool reduced = CopyProtectDlgType() == 2;
  // The reduced dialog has another template for the second page but shares the procedure and the
  // caption row of the full one.
  const TabRow tabs[2] = {{COPY_PROTECT_ITEM_PAGE_ID, CopyProtectItemPageProc, COPY_PROTECT_ITEM_PAGE_ID},
                          {reduced ? COPY_PROTECT_METHOD2_PAGE_ID : COPY_PROTECT_METHOD_PAGE_ID,
                           CopyProtectMethodPageProc, COPY_PROTECT_METHOD_PAGE_ID}};
  for (int i = 0; i < 2; ++i) {
    HWND page = MyCreateDialog(hDlg, tabs[i].nTemplate, tabs[i].pfnProc, reinterpret_cast<LPARAM>(pPage));
    if (!page) {
      DestroyWindow(hDlg);
      return FALSE;
    }
    WCHAR caption[DISP_STRING_TEXT] = {};
    // The string table ends with a row whose first control id is 0. Without a matching row the tab
    // gets an empty caption.
    if (rows)
      for (const DispStringRow* r = rows; r->alControlIds[0]; ++r)
        if (r->alControlIds[0] == tabs[i].lCaptionId) {
          std::memcpy(caption, r->szText, sizeof caption);
          caption[DISP_STRING_TEXT - 1] = 0;
          break;
        }
    TCITEMW item = {};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = caption;
    // CurrentPage and FrameDestroy find the page through this value.
    item.lParam = reinterpret_cast<LPARAM>(page);
    SendMessageW(tab, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    RECT pr = {}, tr = {};
    GetWindowRect(page, &pr);
    // The tab must be inserted before its rectangle can be asked for; its height is used to move
    // the page down.
    SendMessageW(tab, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tr));
    const LONG width = pr.right - pr.left, height = pr.bottom - pr.top;
    // Centres the page across the display area: from 10 to 410 with a page 300 wide gives 10 + 200
    // - 150 = 60. The top is one tab height below the area's top.
    SetWindowPos(page, nullptr, area.left + (area.right - area.left) / 2 - width / 2,
                 area.top + (tr.bottom - tr.top), width, height,
                 SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    if (i == 0) {
      // The page refreshes itself before it becomes visible, as it does on a later tab change.
      SendMessageW(page, WM_COPYPROTECT_SELCHANGE, 0, 0);
      ShowPage(page, TRUE);
    }
  }
  // Posted and not sent, so the focus moves to the tab control once the opening is finished. TRUE
  // says that wParam is a window handle.
  PostMessageW(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tab), TRUE);
  return TRUE;
}

// WM_DESTROY reaches the frame before its child windows are destroyed, so the tab control can
// still be asked for its pages.
void FrameDestroy(HWND hDlg) {
  HWND tab = GetDlgItem(hDlg, COPY_PROTECT_TAB_ID);
  for (int i = 0, n = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0)); i < n; ++i) {
    TCITEMW item = {};
    item.mask = TCIF_PARAM;
    if (!SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item))) continue;
    HWND page = reinterpret_cast<HWND>(item.lParam);
    if (page && IsWindow(page)) DestroyWindow(page);
    // Clearing the handle makes CurrentPage return null instead of a destroyed window.
    item.lParam = 0;
    SendMessageW(tab, TCM_SETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
}

// A tab change comes as two notifications. During TCN_SELCHANGING the old tab is still selected,
// during TCN_SELCHANGE the new one, so the same call of CurrentPage yields first the page to hide
// and then the page to show.
INT_PTR FrameNotify(HWND hDlg, const NMHDR* pNotify) {
  if (!pNotify || pNotify->idFrom != COPY_PROTECT_TAB_ID) return 0;
  if (pNotify->code == static_cast<UINT>(TCN_SELCHANGING)) {
    HWND page = CurrentPage(hDlg);
    if (page && SendMessageW(page, WM_COPYPROTECT_SELCHANGING, 0, 0)) {
      // The result 1 tells the tab control to stay on the current tab.
      Answer(hDlg, 1);
      return 1;
    }
    ShowPage(page, FALSE);
    Answer(hDlg, 0);
    return 1;
  }
  if (pNotify->code == static_cast<UINT>(TCN_SELCHANGE)) {
    HWND page = CurrentPage(hDlg);
    if (page) {
      SendMessageW(page, WM_COPYPROTECT_SELCHANGE, 0, 0);
      ShowPage(page, TRUE);
    }
    return 1;
  }
  return 0;
}

INT_PTR FrameCommand(HWND hDlg, WPARAM wParam) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  const int nId = LOWORD(wParam);
  switch (nId) {
    case IDOK: {
      HWND current = CurrentPage(hDlg);
      // OK asks the visible page as a tab change would, and a nonzero answer keeps the dialog
      // open. The other page was asked when it was left.
      if (current && SendMessageW(current, WM_COPYPROTECT_SELCHANGING, 0, 0)) return 1;
      EndDialog(hDlg, 1);
      return 1;
    }
    case IDCANCEL:
      return layoutdlg::RestoreOemDevAndCancel(hDlg, page);
    case 9:
      ShowHelp(hDlg, HELP_CONTEXT, 4700);
      return 1;
    case kDefault:
    case kDateEdit:
    case kStartEdit:
    case 2158:
    case 2164: {
      // The buttons of the pages reach the frame only through the keyboard: handed to the current page.
      HWND current = CurrentPage(hDlg);
      if (current)
        SendMessageW(current, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(current, nId)));
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace

BOOL BuildCopyProtectDateText(WORD wDateFormat, LONG bTimeFormat, WORD wTimeFormat, LPWSTR pszOut,
                              DWORD cchOut) {
  if (!pszOut || cchOut == 0) return FALSE;
  // The copy-protect text is the date and time dialog's sample, but it needs both format rows even
  // when the time is not printed, and it keeps at most 31 characters.
  WCHAR probe[2];
  // The first call always includes the time, so it fails if either format row is missing; its text
  // is thrown away. The second call builds the real text with or without the time.
  if (!BuildDateTimeSample(wDateFormat, TRUE, wTimeFormat, probe, 2)) return FALSE;
  // The limit counts the terminator: a buffer of 64 is used up to 32 units, one of 16 up to 16.
  return BuildDateTimeSample(wDateFormat, bTimeFormat != 0, wTimeFormat, pszOut, cchOut < 32 ? cchOut : 32);
}

void DrawAngleItem(HWND, const DRAWITEMSTRUCT* pItem) {
  DrawOptionRow(pItem, [](const DRAWITEMSTRUCT* item, const OptionEntry* row, const WCHAR* name) {
    // The pictures are stored in the reverse order of the values: value 0 takes cell 2, value 1
    // cell 1 and any other value cell 0.
    const LONG cell = row->nValue == 0 ? 2 : row->nValue == 1 ? 1 : 0;
    DrawOwnerItemImage(item, 11100, 11101, cell, name);
  });
}

// Serves two hosts: as a child page of the tabbed frame, and called directly by the driver-type
// dialog on its own window. The code therefore tests for controls that one of the hosts may lack.
INT_PTR CALLBACK CopyProtectItemPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  if (CallDeviceDialogHook(COPY_PROTECT_ITEM_PAGE_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  PageComboProc(hDlg, uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_INITDIALOG:
      ItemInit(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_COPYPROTECT_SELCHANGE:
      ItemSelChange(hDlg);
      Answer(hDlg, 1);
      return 1;
    case WM_COPYPROTECT_SELCHANGING:
      Answer(hDlg, ItemSelChanging(hDlg));
      return 1;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (m->CtlType == ODT_COMBOBOX && m->CtlID == kAngle) {
        m->itemHeight = 32;
        return 1;
      }
      return 0;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID == kAngle) {
        DrawAngleItem(hDlg, item);
        return 1;
      }
      if (item->CtlID == kShareIcon) {
        DrawStopInfoIconItem(hDlg, item);
        return 1;
      }
      return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      // The driver-type dialog has its own help table.
      if (IsDriverDialog(hDlg)) return 0;
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kItemHelp);
      return 1;
    case WM_COMMAND:
      if (!Page(hDlg)) return 0;
      // The whole wParam is compared, so a plain id matches just a click, whose notification code
      // is 0, while the combo boxes need their code packed in.
      switch (wParam) {
        case kString:
        case kDateTime:
        case kSerial:
        case kShare:
        case kJob:
          OnItemBox(hDlg, LOWORD(wParam));
          return 1;
        case MAKEWPARAM(kStringCombo, CBN_SELENDOK):
          OnStringSelection(hDlg);
          return 1;
        case MAKEWPARAM(kSize, CBN_SELENDOK):
        case MAKEWPARAM(kAngle, CBN_SELENDOK):
          OnSizeOrAngle(hDlg, LOWORD(wParam));
          return 1;
        case kDateEdit:
          OnDateTimeEdit(hDlg);
          return 1;
        case kStartEdit:
          OnStartNumberEdit(hDlg);
          return 1;
        case kReflect:
          OnItemReflect(hDlg);
          return 1;
        case kDefault:
          OnItemDefault(hDlg);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

// The frame itself holds no item settings: it relays tab changes and buttons to the pages, which
// write to the record.
INT_PTR CALLBACK CopyProtectEditDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  if (CallDeviceDialogHook(COPY_PROTECT_EDIT_DLG_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  PageComboProc(hDlg, uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_INITDIALOG:
      FrameInit(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_NOTIFY:
      return FrameNotify(hDlg, reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND:
      return FrameCommand(hDlg, wParam);
    case WM_HELP:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kFrameHelp);
      return 1;
    case WM_CONTEXTMENU: {
      // Only over the frame's own buttons.
      HWND target = reinterpret_cast<HWND>(wParam);
      for (int id : {IDOK, IDCANCEL, 9})
        if (target == GetDlgItem(hDlg, id)) {
          ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kFrameHelp);
          return 1;
        }
      return 0;
    }
    case WM_DESTROY:
      FrameDestroy(hDlg);
      return 0;
    default:
      return 0;
  }
}

INT_PTR OpenCopyProtectDrvEditDlg(HWND hOwner, LPPROPSHEETPAGEW pPage) {
  // Type 256 marks the models whose driver draws the pattern. Either dialog receives the sheet
  // page as the lParam of WM_INITDIALOG, and OK ends it with 1.
  const bool driver = CopyProtectType() == 256;
  return MyDialogBox(GetDlgResInst(), hOwner, driver ? COPY_PROTECT_DRV_DLG_ID : COPY_PROTECT_EDIT_DLG_ID,
                     driver ? CopyProtectDrvEditDlgProc : CopyProtectEditDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
