// The Overlay Form file Management dialog (templates 127 and 194): which forms stored on the printer
// the driver offers. The forms the printer reports but the user has not registered stand in the
// available list, the registered ones in the driver list; forms move between the two, and forms
// are entered by hand with their name, overlay form name and storage location. Each row holds its
// own copy of its entry; OK rebuilds the sheet's device form list from the rows.
#include <commctrl.h>

#include <cstring>
#include <initializer_list>

#include "dialogs/detailframe.h"
#include "dialogs/overlayinfodlg.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/controlhelpers.h"
#include "framework/dialoglaunch.h"
#include "framework/dialogstate.h"
#include "framework/helpsupport.h"
#include "framework/listviewcheck.h"
#include "framework/pagehooks.h"
#include "messagetables.h"
#include "modeldata/capability.h"
#include "modeldata/optionrows.h"
#include "overlay/deviceformlist.h"
#include "overlay/formvalidators.h"
#include "settings/editfields.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

namespace {

// The available list may be absent from a template: the row helpers then count no rows and find no
// selection, and the handlers test for the window before filling it.
constexpr int kAvailable = 1563, kAddSel = 1564, kAddAll = 1565, kRemove = 1566, kDriver = 1568, kNew = 1569,
              kNameLabel = 1571, kName = 1572, kFormLabel = 1573, kForm = 1574, kLocationLabel = 1617,
              kLocation = 1619, kStopIcon = 1643;
// Limits for typed text: 31 form-name characters at two bytes each in a double-byte code page take
// 62 bytes, within the 63 that OnEditChange keeps besides the terminator.
constexpr LONG kNameChars = 40, kFormChars = 31, kFormBytes = 63;
constexpr LONG kHintStart = 2516, kHintEdit = 2517;
constexpr WORD kDeviceIconId = 188, kDeviceMaskId = 189;

// Help tables pair a control id with its help context and end at 0, 0; a context of all ones means
// the control has no help.
#define NO_HELP 0xFFFFFFFFu
const DWORD kHelpIds[] = {1562, 4300, 1563, 4300,    1564, 4310,    1565, 4320,    1566, 4330,
                          1567, 4340, 1568, 4340,    1569, 4350,    1570, 4260,    1571, 4380,
                          1572, 4380, 1573, 4360,    1574, 4360,    1617, 4370,    1643, 4370,
                          1619, 4370, 1015, NO_HELP, 1016, NO_HELP, 1069, NO_HELP, 0,    0};

// The column titles, replaced at start-up by the model's texts of their keys.
struct ColumnTitle {
  // The size counts the terminator, so a replaced title is cut to 47 characters.
  WCHAR szTitle[48];
  CHAR szKey[32];
};
// An entry's position is its column index in both lists. The entry with the empty key ends the
// loops over the table, so it must stay last.
ColumnTitle g_Columns[] = {{u"File Name", "OvlForm_FileNameList"},
                           {u"Overlay Name", "OvlForm_FormNameList"},
                           {u"Location", "OvlForm_LocationList"},
                           {u"", ""}};

// Each open dialog's own data: its tooltip window, whether the rules left its stop icon off at its
// start, and the number of locations its list offers.
struct FormManagementState {
  HWND hTip;
  // Taken once in Init after the page rules have run. UpdateControls offers the location only
  // while this is set.
  LONG bStopIconOff;
  LONG nLocationItems;
};

// Never null while the dialog lives; a dialog that could not keep its data shares a blank one.
FormManagementState& StateOf(HWND hDlg) {
  // Static, so the returned reference stays valid even when no state was stored for the dialog.
  static FormManagementState spare;
  FormManagementState* state = FindDialogState<FormManagementState>(hDlg);
  return state ? *state : spare;
}

// Null until Init has stored the page, so messages that arrive while the controls are being
// created see no page.
LPPROPSHEETPAGEW Page(HWND hDlg) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
}
DeviceFormList* SheetList(HWND hDlg) {
  LPPROPSHEETPAGEW p = Page(hDlg);
  SheetWorkArea* w = p ? GetSheetWorkArea(p) : nullptr;
  return w ? w->pDeviceFormList : nullptr;
}
// Every use of the template number goes through here (opening the dialog, its texts, the device
// hook), so they agree. Without capability data the plain template 127 is taken.
LONG TemplateId() {
  return g_pCmnDevCap && g_pCmnDevCap->PrinterOverlay_MgrType == 2 ? OVL_FORM_MNG_TYPE2_DLG_ID
                                                                   : OVL_FORM_MNG_DLG_ID;
}
void EnableItem(HWND hDlg, int id, bool on) {
  if (HWND h = GetDlgItem(hDlg, id)) EnableWindow(h, on ? TRUE : FALSE);
}
void Hint(HWND hDlg, LONG id) {
  BuildHintTexts(hDlg, Page(hDlg), id, 0);
}

// Row helpers of the two list views.
HWND List(HWND hDlg, int id) {
  return GetDlgItem(hDlg, id);
}
int Count(HWND hDlg, int id) {
  HWND h = List(hDlg, id);
  return h ? static_cast<int>(SendMessageW(h, LVM_GETITEMCOUNT, 0, 0)) : 0;
}
// The search starts before row 0, so this is the first selected row; -1 when nothing is selected
// or the list is absent.
int Selection(HWND hDlg, int id) {
  HWND h = List(hDlg, id);
  return h ? static_cast<int>(SendMessageW(h, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)) : -1;
}
// The row owns the entry and the pointer dies with the row, so copy the entry before deleting it.
// A row of -1 gives null, which lets callers pass Selection's result straight in.
DeviceFormEntry* RowEntry(HWND hDlg, int id, int row) {
  HWND h = List(hDlg, id);
  if (!h || row < 0) return nullptr;
  LVITEMW item = {};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  if (!SendMessageW(h, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
  return reinterpret_cast<DeviceFormEntry*>(item.lParam);
}
// A row of -1 addresses all rows at once, which is how ClearSelection works. The mask covers
// selection and focus, so a state of 0 takes both away.
void SetRowState(HWND hDlg, int id, int row, UINT state) {
  LVITEMW item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = state;
  SendMessageW(List(hDlg, id), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}
void ClearSelection(HWND hDlg, int id) {
  if (List(hDlg, id)) SetRowState(hDlg, id, -1, 0);
}
// Selecting a driver row has a side effect: the list's change notice reaches OnItemChanged, which
// loads the row into the edits and the location box.
void SelectRow(HWND hDlg, int id, int row) {
  SetRowState(hDlg, id, row, LVIS_SELECTED | LVIS_FOCUSED);
  SendMessageW(List(hDlg, id), LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}
void SetCell(HWND hDlg, int id, int row, int col, LPCWSTR pszText) {
  LVITEMW item = {};
  item.iSubItem = col;
  item.pszText = const_cast<LPWSTR>(pszText);
  SendMessageW(List(hDlg, id), LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// The caller's buffers must hold 64, 80 and 80 characters. The texts start out empty and get a
// forced terminator at the end, because a failed or truncated conversion does not promise one.
void TextsOf(const DeviceFormEntry* e, LPWSTR pszName, LPWSTR pszForm, LPWSTR pszLocation) {
  pszName[0] = pszForm[0] = 0;
  MultiByteToWideChar(CP_ACP, 0, e->szName, -1, pszName, 64);
  MultiByteToWideChar(CP_ACP, 0, e->szFormName, -1, pszForm, 80);
  pszName[63] = pszForm[79] = 0;
  GetOvlLocationName(e->lLocation, pszLocation, 80);
}

// A new row at the end holding its own copy of the entry: its index, or -1 (the copy is freed).
int AppendRow(HWND hDlg, int id, const DeviceFormEntry& entry) {
  auto* copy = static_cast<DeviceFormEntry*>(LocalAlloc(LPTR, sizeof(DeviceFormEntry)));
  if (!copy) return -1;
  *copy = entry;
  // The copied links point into the sheet's list, to which a row's copy does not belong.
  copy->pPrev = copy->pNext = nullptr;
  WCHAR name[64], form[80], location[80];
  TextsOf(copy, name, form, location);
  LVITEMW item = {};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = Count(hDlg, id);
  item.pszText = name;
  item.lParam = reinterpret_cast<LPARAM>(copy);
  const int row =
      static_cast<int>(SendMessageW(List(hDlg, id), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  // No row was made, so no delete notice will come to free the copy.
  if (row < 0) {
    LocalFree(copy);
    return -1;
  }
  // Inserting a row can set only column 0; the other texts need the new row's index.
  SetCell(hDlg, id, row, 1, form);
  SetCell(hDlg, id, row, 2, location);
  return row;
}

// A fresh device context has the system font selected, so the list's own font goes in first;
// otherwise the width would not match the drawn text. The old font is put back before the context
// is released.
int TextWidth(HWND hList, LPCWSTR pszText) {
  HDC hdc = GetDC(hList);
  HFONT hFont = reinterpret_cast<HFONT>(SendMessageW(hList, WM_GETFONT, 0, 0));
  HGDIOBJ old = hFont ? SelectObject(hdc, hFont) : nullptr;
  SIZE sz = {};
  GetTextExtentPoint32W(hdc, pszText, lstrlenW(pszText), &sz);
  if (old) SelectObject(hdc, old);
  ReleaseDC(hList, hdc);
  return sz.cx;
}
int HeaderMargin(HWND hList) {
  HWND hHeader = reinterpret_cast<HWND>(SendMessageW(hList, LVM_GETHEADER, 0, 0));
  return hHeader ? static_cast<int>(SendMessageW(hHeader, HDM_GETBITMAPMARGIN, 0, 0)) : 0;
}

// Fits columns 0 and 1 to their widest cell, with a minimum of 50 pixels; column 2 keeps the width
// it got from its title. With a margin of 6, a widest name of 100 gives 100 + 6 + 16 = 122, while
// one of 20 gives 42 and so 50.
void SizeColumns(HWND hDlg, int id) {
  HWND hList = List(hDlg, id);
  if (!hList) return;
  int w0 = 0, w1 = 0;
  for (int i = 0, n = Count(hDlg, id); i < n; ++i) {
    WCHAR text[300];
    GetListViewCellText(hList, i, 0, text, 300);
    w0 = TextWidth(hList, text) > w0 ? TextWidth(hList, text) : w0;
    GetListViewCellText(hList, i, 1, text, 300);
    w1 = TextWidth(hList, text) > w1 ? TextWidth(hList, text) : w1;
  }
  const int margin = HeaderMargin(hList);
  // The extra 16 is the room for the icon, the same shift DrawCell gives to column 0.
  w0 += margin + 16;
  w1 += margin;
  SendMessageW(hList, LVM_SETCOLUMNWIDTH, 0, w0 < 50 ? 50 : w0);
  SendMessageW(hList, LVM_SETCOLUMNWIDTH, 1, w1 < 50 ? 50 : w1);
}

void InsertColumns(HWND hDlg, int id) {
  HWND hList = List(hDlg, id);
  if (!hList) return;
  // Without the button style the headers no longer act as clickable buttons.
  if (HWND hHeader = reinterpret_cast<HWND>(SendMessageW(hList, LVM_GETHEADER, 0, 0)))
    SetWindowLongW(hHeader, GWL_STYLE, GetWindowLongW(hHeader, GWL_STYLE) & ~HDS_BUTTONS);
  const int margin = HeaderMargin(hList);
  for (int i = 0; g_Columns[i].szKey[0]; ++i) {
    LVCOLUMNW c = {};
    c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    c.fmt = LVCFMT_LEFT;
    c.cx = TextWidth(hList, g_Columns[i].szTitle) + 2 * margin;
    c.pszText = g_Columns[i].szTitle;
    c.iSubItem = i;
    SendMessageW(hList, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&c));
  }
}

// Deleting the old rows also frees their entries through the delete notice. Redrawing stays off
// until both lists are filled and sized, so the user does not see the rows come in one by one.
void FillLists(HWND hDlg) {
  for (int id : {kAvailable, kDriver}) {
    if (HWND h = List(hDlg, id)) {
      SendMessageW(h, WM_SETREDRAW, FALSE, 0);
      SendMessageW(h, LVM_DELETEALLITEMS, 0, 0);
    }
  }
  for (DeviceFormEntry* e = GetDeviceFormListHead(SheetList(hDlg)); e; e = e->pNext) {
    // Registration decides first: a registered form goes to the driver list whether or not the
    // printer reports it. An entry that is neither reported nor registered gets no row, and since
    // OnOk rebuilds from the rows, it is gone after OK.
    if (e->bOnDevice && !e->bRegistered) {
      if (List(hDlg, kAvailable)) AppendRow(hDlg, kAvailable, *e);
    } else if (e->bRegistered) {
      AppendRow(hDlg, kDriver, *e);
    }
  }
  // Emptying the edits sends change messages, but no driver row is selected at this point, so
  // OnEditChange leaves the entries alone.
  SetDlgItemTextW(hDlg, kName, u"");
  SetDlgItemTextW(hDlg, kForm, u"");
  for (int id : {kAvailable, kDriver}) {
    if (HWND h = List(hDlg, id)) {
      SizeColumns(hDlg, id);
      SendMessageW(h, WM_SETREDRAW, TRUE, 0);
      InvalidateRect(h, nullptr, TRUE);
    }
  }
}

void FillLocations(HWND hDlg) {
  HWND hCombo = GetDlgItem(hDlg, kLocation);
  StateOf(hDlg).nLocationItems = 0;
  if (!hCombo || !g_pCmnDevCap) return;
  SendMessageW(hCombo, CB_RESETCONTENT, 0, 0);
  SendMessageW(hCombo, CB_SETITEMHEIGHT, 0, 16);
  const BYTE* list = nullptr;
  // Copied byte by byte, as are the rows below, so the data needs no particular alignment.
  std::memcpy(&list, reinterpret_cast<const BYTE*>(g_pCmnDevCap) + offsetof(CMNDCDATA, pOvlFormLocation),
              sizeof list);
  // The table has no count: it ends at the first row with an empty keyword, and a null table gives
  // no items.
  for (const BYTE* row = list; row; row += sizeof(OptionLongTextEntry)) {
    OptionLongTextEntry entry;
    std::memcpy(&entry, row, sizeof entry);
    if (!entry.head.szKeyword[0]) break;
    // Zeroed and one character longer than a full name, so a name that fills its field still ends.
    WCHAR name[OPTION_NAME_SIZE + 1] = {};
    std::memcpy(name, entry.head.szName, sizeof entry.head.szName);
    const LRESULT item = SendMessageW(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // The location value travels as item data under the index the box returned, so lookups do not
    // depend on the item's position.
    if (item >= 0) SendMessageW(hCombo, CB_SETITEMDATA, static_cast<WPARAM>(item), entry.head.nValue);
    ++StateOf(hDlg).nLocationItems;
  }
}
// Searches by location value, not by position. A value the box does not offer leaves found at -1,
// which clears the box. Setting the selection from code sends no selection notice, so OnLocation
// does not run.
void SelectLocation(HWND hDlg, LONG lLocation) {
  const LONG n = static_cast<LONG>(SendDlgItemMessageW(hDlg, kLocation, CB_GETCOUNT, 0, 0));
  LONG found = -1;
  for (LONG i = 0; i < n && found < 0; ++i)
    if (SendDlgItemMessageW(hDlg, kLocation, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == lLocation)
      found = i;
  SendDlgItemMessageW(hDlg, kLocation, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

// Derives the enabled states afresh from the rows and the selection, so it must run after each
// move. It does not touch OK or the lists themselves; Validate switches those.
void UpdateControls(HWND hDlg) {
  EnableItem(hDlg, kAddSel, Selection(hDlg, kAvailable) >= 0);
  EnableItem(hDlg, kAddAll, Count(hDlg, kAvailable) > 0);
  const int sel = Selection(hDlg, kDriver);
  EnableItem(hDlg, kRemove, sel >= 0);
  EnableItem(hDlg, kNew, true);
  const DeviceFormEntry* e = RowEntry(hDlg, kDriver, sel);
  // A form the printer reports keeps its name and location; only its overlay form name can be
  // edited.
  const bool handEntered = e && !e->bOnDevice;
  EnableItem(hDlg, kNameLabel, handEntered);
  EnableItem(hDlg, kName, handEntered);
  const bool stopOn = !StateOf(hDlg).bStopIconOff;
  const LONG items = static_cast<LONG>(SendDlgItemMessageW(hDlg, kLocation, CB_GETCOUNT, 0, 0));
  // The location is open only for a hand-entered form, with the stop icon off and at least two
  // places to choose from; with a single location there is nothing to pick.
  const bool location = !stopOn && items >= 2 && handEntered;
  EnableItem(hDlg, kLocationLabel, location);
  EnableItem(hDlg, kLocation, location);
  EnableItem(hDlg, kFormLabel, sel >= 0);
  EnableItem(hDlg, kForm, sel >= 0);
}

// Judges only the selected driver row, reading the name from the edit rather than from the row.
// With nothing selected there is nothing to check, so the answer is true.
bool IsEditedFormValid(HWND hDlg) {
  if (Selection(hDlg, kDriver) < 0) return true;
  WCHAR name[kNameChars + 2] = {};
  GetDlgItemTextW(hDlg, kName, name, kNameChars + 1);
  if (!name[0]) return false;
  if (!IsUniqueOvlFormEntry(hDlg)) return false;
  // The 8.3 rule is for names typed here; a printer's form keeps the name the printer gives it.
  const DeviceFormEntry* e = RowEntry(hDlg, kDriver, Selection(hDlg, kDriver));
  const bool handEntered = e && !e->bOnDevice;
  if (handEntered && g_pCmnDevCap && g_pCmnDevCap->PrinterOverlay_FileName == 2 && !IsValid83FileName(name))
    return false;
  return true;
}

// While the edited row is invalid, OK, the lists and the move buttons are off, so the user cannot
// leave the row half finished; Cancel and the edits are left as they are.
void Validate(HWND hDlg) {
  const bool valid = IsEditedFormValid(hDlg);
  for (int id : {kAddSel, kAddAll, kRemove, kNew, IDOK, kAvailable, kDriver}) EnableItem(hDlg, id, valid);
  // Must follow the loop, which switches everything on. With an empty available list, for
  // instance, the loop enables Add All and this call turns it off again.
  if (valid) UpdateControls(hDlg);
  Hint(hDlg, kHintEdit);
}

// Focus after a row left a list: OK when it is empty, else the row at the old index (clamped).
void FocusAfterMove(HWND hDlg, int id, int oldRow) {
  const int n = Count(hDlg, id);
  if (n == 0) {
    SetFocus(GetDlgItem(hDlg, IDOK));
    return;
  }
  SetFocus(List(hDlg, id));
  // The rows after the removed one have moved up, so the old index now names its successor.
  // Removing row 3 of four leaves n = 3, and row 2 is taken instead.
  SelectRow(hDlg, id, oldRow < n ? oldRow : n - 1);
}

// Moves an available row to the end of the driver list, registered; FALSE when memory is short.
bool MoveToDriver(HWND hDlg, int row) {
  const DeviceFormEntry* e = RowEntry(hDlg, kAvailable, row);
  if (!e) return false;
  // A copy, because deleting the available row below frees the entry it came from.
  DeviceFormEntry copy = *e;
  copy.bRegistered = 1;
  // Appended before the old row is deleted: if this fails, the form still stands in the available
  // list.
  const int added = AppendRow(hDlg, kDriver, copy);
  if (added < 0) return false;
  SendMessageW(List(hDlg, kAvailable), LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
  SelectRow(hDlg, kDriver, added);
  return true;
}

void OnAddSel(HWND hDlg) {
  // Selection reports the first selected row, so an old driver selection could hide the newly
  // added one.
  ClearSelection(hDlg, kDriver);
  const int row = Selection(hDlg, kAvailable);
  if (row < 0 || !MoveToDriver(hDlg, row)) return;
  SizeColumns(hDlg, kDriver);
  // Comes after the move: loading the new driver row into the edits clears the available list's
  // selection, so the next available row has to be selected afterwards.
  FocusAfterMove(hDlg, kAvailable, row);
  UpdateControls(hDlg);
}

void OnAddAll(HWND hDlg) {
  HWND hAvail = List(hDlg, kAvailable), hDriver = List(hDlg, kDriver);
  SendMessageW(hAvail, WM_SETREDRAW, FALSE, 0);
  SendMessageW(hDriver, WM_SETREDRAW, FALSE, 0);
  ClearSelection(hDlg, kDriver);
  // Row 0 is taken each time because the remaining rows move up. A failed move leaves the count
  // unchanged, so the loop has to break or it would never end.
  while (Count(hDlg, kAvailable) > 0) {
    // MoveToDriver selects each row it adds; clearing here leaves just the last one selected at
    // the end.
    ClearSelection(hDlg, kDriver);
    if (!MoveToDriver(hDlg, 0)) break;
  }
  SizeColumns(hDlg, kDriver);
  SendMessageW(hAvail, WM_SETREDRAW, TRUE, 0);
  SendMessageW(hDriver, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(hAvail, nullptr, TRUE);
  InvalidateRect(hDriver, nullptr, TRUE);
  UpdateControls(hDlg);
}

void OnRemove(HWND hDlg) {
  ClearSelection(hDlg, kAvailable);
  const int row = Selection(hDlg, kDriver);
  const DeviceFormEntry* e = RowEntry(hDlg, kDriver, row);
  if (!e) return;
  WCHAR name[kNameChars + 2] = {}, form[80] = {};
  GetDlgItemTextW(hDlg, kName, name, kNameChars + 1);
  GetDlgItemTextW(hDlg, kForm, form, 80);
  // Nothing has changed up to this question, so No leaves the rows and edits as they were.
  if (ShowMessageByIdStr(hDlg, 5, 6, 310, MB_ICONQUESTION | MB_YESNO, name, form) == IDNO) return;
  // Deleting the row frees its entry, and the copy is what goes back to the available list.
  DeviceFormEntry copy = *e;
  // Only a form the printer reports returns to the available list, and only if the template has
  // that list. A hand-entered form disappears with its row.
  const bool back = copy.bOnDevice != 0 && List(hDlg, kAvailable) != nullptr;
  SendMessageW(List(hDlg, kDriver), LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
  // Emptied only once the row is gone. With the row still selected, the change message would store
  // an empty name and Validate would turn off OK and the lists, which UpdateControls does not turn
  // on again.
  SetDlgItemTextW(hDlg, kName, u"");
  SetDlgItemTextW(hDlg, kForm, u"");
  if (back) {
    copy.bRegistered = 0;
    const int added = AppendRow(hDlg, kAvailable, copy);
    if (added >= 0) SelectRow(hDlg, kAvailable, added);
    SizeColumns(hDlg, kAvailable);
  }
  FocusAfterMove(hDlg, kDriver, row);
  UpdateControls(hDlg);
}

void OnNew(HWND hDlg) {
  ClearSelection(hDlg, kAvailable);
  // Zeroed, so bOnDevice is 0 and the row counts as hand-entered, which opens its name for typing.
  DeviceFormEntry e = {};
  e.bRegistered = 1;
  e.lLocation = 0;
  LPPROPSHEETPAGEW page = Page(hDlg);
  if (OEMDEV* o = page ? GetSheetOemDev(page) : nullptr) e.lLocation = o->dwOvlSrcType;
  SelectLocation(hDlg, e.lLocation);
  // The old row must be deselected before the new one is added, or the edits would go on writing
  // to it.
  ClearSelection(hDlg, kDriver);
  const int row = AppendRow(hDlg, kDriver, e);
  if (row < 0) return;
  SelectRow(hDlg, kDriver, row);
  // The new name is still empty, so this check fails and keeps OK, New and the lists off until a
  // usable name is typed.
  Validate(hDlg);
  SetFocus(GetDlgItem(hDlg, kName));
  Hint(hDlg, kHintEdit);
}

// The selected driver row takes the edit's text (name or form name, ANSI, cut to its size).
void OnEditChange(HWND hDlg, int id) {
  ClearSelection(hDlg, kAvailable);
  const int row = Selection(hDlg, kDriver);
  DeviceFormEntry* e = RowEntry(hDlg, kDriver, row);
  if (!e) return;
  WCHAR text[128] = {};
  GetDlgItemTextW(hDlg, id, text, 128);
  CHAR ansi[260] = {};
  // One byte less than the buffer, which is zeroed, so the result always ends. 127 characters at
  // two bytes each take 254 bytes and fit.
  WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, sizeof ansi - 1, nullptr, nullptr);
  if (id == kName) {
    CopyAnsiCut(e->szName, ansi, DEVICE_FORM_NAME_BYTES);
    SetCell(hDlg, kDriver, row, 0, text);
  } else {
    CopyAnsiCut(e->szFormName, ansi, kFormBytes + 1);
    SetCell(hDlg, kDriver, row, 1, text);
  }
  Validate(hDlg);
}

void OnLocation(HWND hDlg) {
  const int row = Selection(hDlg, kDriver);
  DeviceFormEntry* e = RowEntry(hDlg, kDriver, row);
  if (!e) return;
  const LRESULT sel = SendDlgItemMessageW(hDlg, kLocation, CB_GETCURSEL, 0, 0);
  WCHAR name[80] = {};
  // With nothing chosen in the box, the form gets location 0 and an empty cell.
  LONG id = 0;
  if (sel != CB_ERR) {
    id = static_cast<LONG>(SendDlgItemMessageW(hDlg, kLocation, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
    GetOvlLocationName(id, name, 80);
  }
  e->lLocation = id;
  SetCell(hDlg, kDriver, row, 2, name);
  Validate(hDlg);
}

void OnItemChanged(HWND hDlg, const NMLISTVIEW* nm) {
  // Only a driver row that has just become selected fills the edits. Without this test, a change
  // of cell text coming from the edits could load them again and feed back into OnEditChange.
  if (nm->hdr.idFrom == static_cast<UINT_PTR>(kDriver) && (nm->uChanged & LVIF_STATE) &&
      (nm->uNewState & LVIS_SELECTED) && !(nm->uOldState & LVIS_SELECTED)) {
    WCHAR text[300];
    GetListViewCellText(List(hDlg, kDriver), nm->iItem, 0, text, 300);
    SetDlgItemTextW(hDlg, kName, text);
    GetListViewCellText(List(hDlg, kDriver), nm->iItem, 1, text, 300);
    SetDlgItemTextW(hDlg, kForm, text);
    if (SendDlgItemMessageW(hDlg, kLocation, CB_GETCOUNT, 0, 0) > 0)
      if (const DeviceFormEntry* e = RowEntry(hDlg, kDriver, nm->iItem)) SelectLocation(hDlg, e->lLocation);
  }
  UpdateControls(hDlg);
}

// The rows hold copies of their own, so the sheet's list can be emptied before it is refilled.
// Until this point the moves and edits have touched only the rows, which is why Cancel does not
// have to undo them.
void OnOk(HWND hDlg) {
  DeviceFormList* list = SheetList(hDlg);
  if (list) {
    while (DeviceFormEntry* e = GetDeviceFormListHead(list)) RemoveDeviceFormEntry(list, e);
    for (int id : {kAvailable, kDriver}) {
      for (int i = 0, n = Count(hDlg, id); i < n; ++i) {
        const DeviceFormEntry* row = RowEntry(hDlg, id, i);
        if (!row) continue;
        DeviceFormEntry* e = AddDeviceFormEntry(list, row->szName, row->lLocation);
        // An entry that could not be added is left out, and the remaining rows are still stored.
        if (!e) continue;
        std::memcpy(e->szFormName, row->szFormName, sizeof e->szFormName);
        e->bOnDevice = row->bOnDevice;
        e->bRegistered = row->bRegistered;
        e->lLocation = row->lLocation;
      }
    }
  }
  EndDialog(hDlg, 1);
}

void Init(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Must come first: Page, and with it SheetList and the hints, reads the sheet page from here.
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  if (GetWindowLongPtrW(hDlg, GWLP_ID) == 0) SetWindowLongPtrW(hDlg, GWLP_ID, TemplateId());
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, TemplateId(), pPage);
  const DispStringRow* rows = FindDialogDispStringsBySection("Dlg_ManageOvlForm");
  if (rows) ReplaceDlgDispString(hDlg, rows);
  // The search starts after the section's first row and ends at a row with neither a control id
  // nor a key. An empty text leaves the present title in place. The titles are shared, so a
  // replacement lasts for later openings too.
  for (ColumnTitle* c = g_Columns; rows && c->szKey[0]; ++c)
    for (const DispStringRow* p = rows + 1; p->alControlIds[0] || p->szKey[0]; ++p)
      if (std::strncmp(p->szKey, c->szKey, sizeof p->szKey) == 0 && p->szText[0]) {
        WCHAR text[DISP_STRING_TEXT];
        std::memcpy(text, p->szText, sizeof text);
        lstrcpynW(c->szTitle, text, 48);
      }
  CreateInfoIconTips(hDlg);
  // Made before the first use of StateOf, which would otherwise hand out the shared blank.
  MakeDialogState<FormManagementState>(hDlg);
  FormManagementState& state = StateOf(hDlg);
  state.hTip = CreateTooltipWindow(hDlg);
  StoreStopIconRect(hDlg, InfoIconTable);
  if (OEMDEV* o = pPage ? GetSheetOemDev(pPage) : nullptr) o->dwOvlSrcType = 0;
  CheckPageRules(hDlg, state.hTip);
  // Read only after the rules have been checked, and before the first UpdateControls, which
  // depends on it.
  state.bStopIconOff = IsInfoIconOff(hDlg, kStopIcon);
  // The titles must have been replaced by now, since they also set the starting widths; the
  // columns must exist before FillLists writes cells into them.
  InsertColumns(hDlg, kAvailable);
  InsertColumns(hDlg, kDriver);
  SendDlgItemMessageW(hDlg, kName, EM_LIMITTEXT, kNameChars, 0);
  SendDlgItemMessageW(hDlg, kForm, EM_LIMITTEXT, kFormChars, 0);
  if (LPCWSTR printer = pPage ? GetSheetPrinterName(pPage) : nullptr)
    MergeDeviceOverlays(SheetList(hDlg), printer);
  FillLists(hDlg);
  FillLocations(hDlg);
  // The box has to be filled first, or there would be no item to match.
  if (OEMDEV* o = pPage ? GetSheetOemDev(pPage) : nullptr) SelectLocation(hDlg, o->dwOvlSrcType);
  UpdateControls(hDlg);
  Hint(hDlg, kHintStart);
}

void DrawRow(HWND hDlg, const DRAWITEMSTRUCT* item) {
  HWND hList = item->hwndItem;
  const bool enabled = IsWindowEnabled(hList) != FALSE;
  // An item of -1 stands for an empty list, which has no row to paint; it gets only the focus mark
  // below.
  if (item->itemID != static_cast<UINT>(-1) && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const int colour = enabled ? (selected ? COLOR_HIGHLIGHT : COLOR_WINDOW)
                               : (selected ? COLOR_INACTIVECAPTION : COLOR_BTNFACE);
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(colour));
    const DeviceFormEntry* e = RowEntry(hDlg, static_cast<int>(item->CtlID), static_cast<int>(item->itemID));
    // The icon marks forms the printer reports. Each available row is one of those; in the driver
    // list it tells them from hand-entered ones.
    if (item->CtlID != static_cast<UINT>(kDriver) || (e && e->bOnDevice)) DrawListIconCell(hDlg, item);
    DrawListNameCell(hDlg, item);
    DrawListSubItemCell(hDlg, item);
    DrawListThirdCell(hDlg, item);
  }
  if (item->itemID == static_cast<UINT>(-1) || ((item->itemState & ODS_FOCUS) && GetFocus() == hList))
    DrawItemFocus(item, 0);
}

// A cell's text: columns before it give its left edge, under the column's header (column 0 holds
// the icon first, its text starts after it).
void DrawCell(HWND hDlg, const DRAWITEMSTRUCT* item, int col) {
  HWND hList = item->hwndItem;
  int left = item->rcItem.left;
  // With columns 0 and 1 at 120 and 80 pixels and the row starting at 0, column 2 starts at 200.
  for (int c = 0; c < col; ++c)
    left += static_cast<int>(SendMessageW(hList, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0));
  int width = static_cast<int>(SendMessageW(hList, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(col), 0));
  if (col == 0) {
    left += 16;
    width -= 16;
  }
  // A column dragged narrower than the icon would give a negative width (10 - 16 = -6); it becomes
  // an empty cell instead.
  RECT cell = {left, item->rcItem.top, left + (width > 0 ? width : 0), item->rcItem.bottom};
  WCHAR text[260] = {};
  GetListViewCellText(hList, static_cast<int>(item->itemID), col, text, 260);
  const bool enabled = IsWindowEnabled(hList) != FALSE;
  const int colour = !enabled                           ? COLOR_GRAYTEXT
                     : (item->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHTTEXT
                                                        : COLOR_WINDOWTEXT;
  const COLORREF oldColour = SetTextColor(item->hDC, GetSysColor(colour));
  const int oldMode = SetBkMode(item->hDC, TRANSPARENT);
  SIZE sz = {};
  // Only the height of the sample letter is used, so the text sits at the same level whatever the
  // cell contains.
  GetTextExtentPoint32W(item->hDC, u"A", 1, &sz);
  // A small indent: with a base character width of 8 the text starts 2 pixels in.
  const int x = cell.left + LOWORD(GetDialogBaseUnits()) / 4;
  // Centred in the row: in 16 pixels, a text 13 high starts 1 pixel below the top.
  const int y = cell.top + ((cell.bottom - cell.top) - sz.cy) / 2;
  ExtTextOutW(item->hDC, x, y, ETO_CLIPPED, &cell, text, static_cast<UINT>(lstrlenW(text)), nullptr);
  SetBkMode(item->hDC, oldMode);
  SetTextColor(item->hDC, oldColour);
  (void)hDlg;
}

}  // namespace

void DrawListIconCell(HWND, const DRAWITEMSTRUCT* pItem) {
  HINSTANCE hImg = GetImgResInstance();
  HBITMAP hImage = LoadBitmapW(hImg, MAKEINTRESOURCEW(kDeviceIconId));
  HBITMAP hMask = LoadBitmapW(hImg, MAKEINTRESOURCEW(kDeviceMaskId));
  if (hImage && hMask) {
    HDC hMem = CreateCompatibleDC(pItem->hDC);
    const int y = pItem->rcItem.top + (pItem->rcItem.bottom - pItem->rcItem.top - 16) / 2;
    HGDIOBJ old = SelectObject(hMem, hMask);
    // The two steps make a transparent icon: the mask blacks out the icon's shape and keeps the
    // background where it is white, then the image is combined into the blackened area.
    BitBlt(pItem->hDC, pItem->rcItem.left, y, 16, 16, hMem, 0, 0, SRCAND);
    SelectObject(hMem, hImage);
    BitBlt(pItem->hDC, pItem->rcItem.left, y, 16, 16, hMem, 0, 0, SRCINVERT);
    // A bitmap cannot be deleted while it is selected, so the old one goes back before the
    // cleanup.
    SelectObject(hMem, old);
    DeleteDC(hMem);
  }
  if (hImage) DeleteObject(hImage);
  if (hMask) DeleteObject(hMask);
}
void DrawListNameCell(HWND hDlg, const DRAWITEMSTRUCT* pItem) {
  DrawCell(hDlg, pItem, 0);
}
void DrawListSubItemCell(HWND hDlg, const DRAWITEMSTRUCT* pItem) {
  DrawCell(hDlg, pItem, 1);
}
void DrawListThirdCell(HWND hDlg, const DRAWITEMSTRUCT* pItem) {
  DrawCell(hDlg, pItem, 2);
}

INT_PTR CALLBACK OvlFormMngDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // This is the window's last message, after WM_DESTROY has used the data for the tooltip. It
  // stands before the hook, so a hook that takes the message cannot keep the data from being
  // freed.
  if (uMsg == WM_NCDESTROY) FreeDialogState<FormManagementState>(hDlg);
  INT_PTR hooked = 0;
  // The model's hook comes first, and a message it handles goes no further.
  if (CallDeviceDialogHook(TemplateId(), hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  PageComboProc(hDlg, uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_INITDIALOG:
      Init(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_MEASUREITEM: {
      // Arrives while the lists are being created, before Init has run, so it relies on the
      // control id alone. The height of 16 matches the icon.
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (m->CtlID != static_cast<UINT>(kAvailable) && m->CtlID != static_cast<UINT>(kDriver)) return 0;
      m->itemHeight = 16;
      return 1;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      switch (item->CtlID) {
        case 1015:
          DrawTipsBulbButton(hDlg, item);
          return 1;
        case kStopIcon:
          ReqDrawStopInfoIcon(hDlg, kStopIcon, item, InfoIconTable);
          return 1;
        case kAvailable:
        case kDriver:
          DrawRow(hDlg, item);
          return 1;
        default:
          return 0;
      }
    }
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr->idFrom != static_cast<UINT_PTR>(kAvailable) && hdr->idFrom != static_cast<UINT_PTR>(kDriver))
        return 0;
      // Single deletions and clearing a whole list both come through here, so this is the one
      // place that frees a row's entry once the row exists.
      if (hdr->code == LVN_DELETEITEM) {
        const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if (nm->lParam) {
          LocalFree(reinterpret_cast<HLOCAL>(nm->lParam));
          // The row may still be asked for its entry while it is being deleted; with the value
          // cleared, RowEntry returns null instead of freed memory.
          LVITEMW item = {};
          item.mask = LVIF_PARAM;
          item.iItem = nm->iItem;
          SendMessageW(hdr->hwndFrom, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
      } else if (hdr->code == LVN_ITEMCHANGED) {
        OnItemChanged(hDlg, reinterpret_cast<const NMLISTVIEW*>(lParam));
      }
      // The answer 0 also tells a list being cleared to go on sending a notice for each row, which
      // the freeing above depends on.
      return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kHelpIds);
      return 0;
    case WM_DESTROY:
      // Runs after OK and Cancel alike. The child windows still exist during this message, so the
      // lists can be emptied and their delete notices still reach this procedure.
      PruneDeviceFormList(SheetList(hDlg));
      // The rows' copies go with the list views' own deletion.
      for (int id : {kAvailable, kDriver})
        if (HWND h = List(hDlg, id)) SendMessageW(h, LVM_DELETEALLITEMS, 0, 0);
      if (StateOf(hDlg).hTip) DestroyWindow(StateOf(hDlg).hTip);
      StateOf(hDlg).hTip = nullptr;
      return 0;
    case WM_COMMAND:
      // Controls can send messages before Init has stored the page; those are ignored.
      if (!Page(hDlg)) return 0;
      // Compares the whole value, so a bare id matches only a notification code of 0, a button
      // click; the edits and the location box are matched by id and code together.
      switch (wParam) {
        case IDOK:
          OnOk(hDlg);
          return 1;
        case IDCANCEL:
          return CancelDialog(hDlg);
        case 9:
          ShowHelp(hDlg, HELP_CONTEXT, 4190);
          return 1;
        case kAddSel:
          OnAddSel(hDlg);
          return 1;
        case kAddAll:
          OnAddAll(hDlg);
          return 1;
        case kRemove:
          OnRemove(hDlg);
          return 1;
        case kNew:
          OnNew(hDlg);
          return 1;
        case MAKEWPARAM(kName, EN_CHANGE):
        case MAKEWPARAM(kForm, EN_CHANGE):
          OnEditChange(hDlg, LOWORD(wParam));
          return 1;
        // The edit sends this before EN_CHANGE, so the length is checked before OnEditChange
        // stores the text.
        case MAKEWPARAM(kName, EN_UPDATE):
          CheckEditFieldOnChange(hDlg, kName, FALSE, 0, 0, kNameChars);
          return 1;
        case MAKEWPARAM(kForm, EN_UPDATE):
          CheckEditFieldOnChange(hDlg, kForm, FALSE, 0, 0, kFormBytes);
          return 1;
        case MAKEWPARAM(kLocation, CBN_SELENDOK):
          OnLocation(hDlg);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

// The page travels as the dialog's start parameter, and Init keeps it for the dialog's whole life,
// so it must outlive this call.
INT_PTR OpenFormFileManagementDlg(HWND hOwner, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hOwner, TemplateId(), OvlFormMngDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
