// The Edit Easy Set dialog (template 168): the list of the sheet's sets as working copies, their
// fields, order, import and export, the page preview of the selected set and its setting list.
#include "easyset/easyseteditdlg.h"

#include <commctrl.h>

#include <cstring>
#include <initializer_list>

#include "dialogs/detailframe.h"
#include "framework/cliptest.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "easyset/easysetcreate.h"
#include "easyset/easysetstore.h"
#include "easyset/inidoc.h"
#include "easyset/settinglist.h"
#include "framework/controlhelpers.h"
#include "framework/dialoglaunch.h"
#include "framework/helpsupport.h"
#include "framework/numtext.h"
#include "framework/pagehooks.h"
#include "framework/preview.h"
#include "messagetables.h"
#include "modeldata/versions.h"
#include "msgformat.h"
#include "settings/devcaps.h"
#include "settings/editfields.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/ruleenv.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "startup.h"

namespace {

// The dialog's tooltip window (one such dialog is open at a time).
HWND g_hTipWnd = nullptr;

// Pairs of control id and help number, closed by a pair of zeros; entries must be added in twos. A
// label and its field share one number.
const DWORD kHelpIds[] = {IDC_EASYSET_EDIT_HEADING,
                          9650,
                          IDC_EASYSET_EDIT_REMAINING,
                          9660,
                          IDC_EASYSET_EDIT_LIST,
                          9650,
                          IDC_EASYSET_EDIT_UP,
                          9670,
                          IDC_EASYSET_EDIT_DOWN,
                          9680,
                          IDC_EASYSET_EDIT_DELETE,
                          9690,
                          IDC_EASYSET_EDIT_IMPORT,
                          9700,
                          IDC_EASYSET_EDIT_EXPORT,
                          9710,
                          IDC_EASYSET_EDIT_NAME_LABEL,
                          9720,
                          IDC_EASYSET_EDIT_NAME,
                          9720,
                          IDC_EASYSET_EDIT_ICON_ON,
                          9740,
                          IDC_EASYSET_EDIT_ICON,
                          9740,
                          IDC_EASYSET_EDIT_SHARING,
                          9750,
                          IDC_EASYSET_EDIT_COMMENT_LABEL,
                          9730,
                          IDC_EASYSET_EDIT_COMMENT,
                          9730,
                          IDC_EASYSET_EDIT_OPTION,
                          9760,
                          IDC_EASYSET_EDIT_SETTINGS,
                          9770,
                          IDC_EASYSET_EDIT_TABS,
                          9780,
                          IDC_EASYSET_EDIT_FOCUS,
                          static_cast<DWORD>(-1),
                          IDC_EASYSET_EDIT_PREVIEW,
                          static_cast<DWORD>(-1),
                          0,
                          0};

// Handed to DetailDialogHelp by the Help button, whose id is 9. The zero entry ends the table.
const DetailClipControl kClipControls[] = {{IDC_EASYSET_EDIT_HEADING, CLIPTEST_STATIC},
                                           {IDC_EASYSET_EDIT_REMAINING, CLIPTEST_STATIC},
                                           {IDC_EASYSET_EDIT_UP, CLIPTEST_PUSHBUTTON},
                                           {IDC_EASYSET_EDIT_DOWN, CLIPTEST_PUSHBUTTON},
                                           {IDC_EASYSET_EDIT_DELETE, CLIPTEST_PUSHBUTTON},
                                           {IDC_EASYSET_EDIT_IMPORT, CLIPTEST_PUSHBUTTON},
                                           {IDC_EASYSET_EDIT_EXPORT, CLIPTEST_PUSHBUTTON},
                                           {IDC_EASYSET_EDIT_NAME_LABEL, CLIPTEST_STATIC},
                                           {IDC_EASYSET_EDIT_ICON_ON, CLIPTEST_CHECKBOX},
                                           {IDC_EASYSET_EDIT_SHARING, CLIPTEST_CHECKBOX},
                                           {IDC_EASYSET_EDIT_COMMENT_LABEL, CLIPTEST_STATIC},
                                           {IDC_EASYSET_EDIT_OPTION, CLIPTEST_PUSHBUTTON},
                                           {IDC_EASYSET_EDIT_SETTINGS, CLIPTEST_PUSHBUTTON},
                                           {IDOK, CLIPTEST_PUSHBUTTON},
                                           {IDCANCEL, CLIPTEST_PUSHBUTTON},
                                           {9, CLIPTEST_PUSHBUTTON},
                                           {0, 0}};

// The sheet's printer handle with the names looked up through it. The handle is borrowed and not
// closed here, so it may be used after the SheetNames object is gone.
struct SheetNames {
  HANDLE hPrinter = nullptr;
  WCHAR printer[MAX_PATH] = {};
  WCHAR driver[MAX_PATH] = {};
  WCHAR vendor[64] = {};
  explicit SheetNames(LPPROPSHEETPAGEW pPage) {
    hPrinter = pPage ? GetSheetPrinter(pPage) : nullptr;
    // Both forms of "no handle" become null, so later code has one value to test.
    if (hPrinter == INVALID_HANDLE_VALUE) hPrinter = nullptr;
    if (hPrinter) {
      // A failed lookup leaves an empty name, which HasRights takes as no rights.
      if (!GetPrinterNameOf(hPrinter, printer, MAX_PATH)) printer[0] = 0;
      if (!GetDriverNameOf(hPrinter, driver, MAX_PATH)) driver[0] = 0;
    }
    GetCompanyName(vendor, 64);
  }
};

// Null until InitDialog has stored the page, so messages that arrive before WM_INITDIALOG must not
// rely on it.
LPPROPSHEETPAGEW PageOf(HWND hDlg) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
}

EasySetList* SheetList(LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* work = pPage ? GetSheetWorkArea(pPage) : nullptr;
  return work ? work->pEasySetList : nullptr;
}

HWND List(HWND hDlg) {
  return GetDlgItem(hDlg, IDC_EASYSET_EDIT_LIST);
}
LONG ItemCount(HWND hDlg) {
  return static_cast<LONG>(SendMessageW(List(hDlg), LB_GETCOUNT, 0, 0));
}
// What the list box shows as selected. During a change of selection this is already the new item,
// while EditEasySetSelIndex still names the one being left.
LONG CurSel(HWND hDlg) {
  return static_cast<LONG>(SendMessageW(List(hDlg), LB_GETCURSEL, 0, 0));
}

// Null for a negative index, for one past the end, and for an item whose data has been cleared.
EasySetEditItem* ItemAt(HWND hDlg, LONG index) {
  if (index < 0) return nullptr;
  const LRESULT data = SendMessageW(List(hDlg), LB_GETITEMDATA, index, 0);
  return data == LB_ERR ? nullptr : reinterpret_cast<EasySetEditItem*>(data);
}

// The item whose values stand in the fields, by EditEasySetSelIndex and not by the list box's own
// selection. The two differ between a click and the end of OnSelectionChange.
EasySetEditItem* Selected(HWND hDlg) {
  return ItemAt(hDlg, EditEasySetSelIndex);
}

// Frees all that an item owns. Null is accepted because Move and OnDestroy clear the data of list
// box items.
void FreeItem(EasySetEditItem* pItem) {
  if (!pItem) return;
  if (pItem->entry) GlobalFree(pItem->entry);
  FreeSettingFileHeader(EasySetEditItemRecord(pItem));
  GlobalFree(pItem);
}

// A new item for a set (the item owns it from here on, also on failure): the sheet's settings
// copied, the set's settings read over that copy. Null when memory runs out.
EasySetEditItem* NewItem(LPPROPSHEETPAGEW pPage, EasySetEntry* pEntry, LONG lCurrent) {
  auto* item = static_cast<EasySetEditItem*>(GlobalAlloc(GPTR, sizeof(EasySetEditItem)));
  if (!item) {
    // The entry belongs to this function from the call on, so callers must not free it after a
    // null result.
    GlobalFree(pEntry);
    return nullptr;
  }
  item->entry = pEntry;
  item->current = lCurrent;
  // The sheet's settings have to be in place before the set is loaded, since the set is read over
  // them.
  if (const OEMDEV* sheet = GetSheetOemDev(pPage)) std::memcpy(&item->oemDev, sheet, sizeof(OEMDEV));
  SheetNames names(pPage);
  item->settingRecord = LoadEasySetForList(names.hPrinter, pEntry, &item->oemDev);
  return item;
}

// Appends the item at the end of the list box; -1 (the item freed) when it cannot be added.
LONG AppendItem(HWND hDlg, EasySetEditItem* pItem) {
  WCHAR name[EASYSET_NAME_CHARS] = {};
  // One character less than the buffer is copied, so the zero at its end stays as terminator even
  // if the stored name fills its field.
  std::memcpy(name, pItem->entry->header.name, sizeof name - sizeof(WCHAR));
  const LRESULT index = SendMessageW(List(hDlg), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  // Both list box errors, LB_ERR and LB_ERRSPACE, are negative.
  if (index < 0) {
    FreeItem(pItem);
    return -1;
  }
  SendMessageW(List(hDlg), LB_SETITEMDATA, index, reinterpret_cast<LPARAM>(pItem));
  return static_cast<LONG>(index);
}

bool HasRights(LPPROPSHEETPAGEW pPage) {
  SheetNames names(pPage);
  // Without a printer name the access check is not made and the user counts as having no rights.
  return names.printer[0] && HasPrinterAdminAccess(names.printer);
}

bool NameFieldEmpty(HWND hDlg) {
  return GetWindowTextLengthW(GetDlgItem(hDlg, IDC_EASYSET_EDIT_NAME)) == 0;
}

// wControl is the control whose change caused the check, or 0 when the dialog opens.
void Constraints(HWND hDlg, WORD wControl) {
  CheckPageRules(hDlg, g_hTipWnd, wControl);
}

void DispHint(HWND hDlg) {
  BuildHintTexts(hDlg, PageOf(hDlg), EASYSET_EDIT_TEMPLATE, 1);
}

// --- Fields and buttons --------------------------------------------------------------------------

void ShowFields(HWND hDlg) {
  const EasySetEditItem* item = Selected(hDlg);
  if (!item || !item->entry) return;
  const EasySetHeader& h = item->entry->header;
  WCHAR name[EASYSET_NAME_CHARS] = {}, comment[EASYSET_COMMENT_CHARS] = {};
  std::memcpy(name, h.name, sizeof name - sizeof(WCHAR));
  std::memcpy(comment, h.comment, sizeof comment - sizeof(WCHAR));
  // Setting the text of a single-line edit control raises EN_CHANGE at once, and OnCommand then
  // stores the text in the selected item. EditEasySetSelIndex must therefore already name the item
  // shown here, or another set would get this name.
  SetDlgItemTextW(hDlg, IDC_EASYSET_EDIT_NAME, name);
  SetDlgItemTextW(hDlg, IDC_EASYSET_EDIT_COMMENT, comment);
  CheckDlgButton(hDlg, IDC_EASYSET_EDIT_ICON_ON, h.iconOn ? BST_CHECKED : BST_UNCHECKED);
  // The header holds the icon's number, not its place in the combo box, so it is translated here;
  // CommitFields reads the number back from the item's text.
  SendDlgItemMessageW(hDlg, IDC_EASYSET_EDIT_ICON, CB_SETCURSEL, EasySetIconComboPos(h.iconIndex), 0);
  CheckDlgButton(hDlg, IDC_EASYSET_EDIT_SHARING,
                 item->entry->kind == EASYSET_KIND_SHARED ? BST_CHECKED : BST_UNCHECKED);
}

void UpdateControls(HWND hDlg) {
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  // Works out from protection, kind, rights and the room left what may be changed. It has to run
  // after each change of selection, kind, name or number of sets.
  const LONG shared = CountEasySetEditItems(hDlg, EASYSET_KIND_SHARED);
  const LONG personal = CountEasySetEditItems(hDlg, EASYSET_KIND_PERSONAL);
  const bool rights = HasRights(page);
  const EasySetEditItem* item = Selected(hDlg);
  bool editable = false, eitherKind = false;
  // A protected set or no selection leaves both flags false, which disables the fields, Delete,
  // Option and Export.
  if (item && item->entry && !item->entry->header.protect) {
    if (item->entry->kind == EASYSET_KIND_PERSONAL) {
      editable = true;
      // Switching kind needs a free place on the other side: a personal set can become shared only
      // with rights and while fewer than EASYSET_MAX_SHARED sets are shared.
      eitherKind = rights && shared < EASYSET_MAX_SHARED;
    } else if (rights) {
      editable = true;
      // The same rule the other way round: a shared set needs a free personal place, and rights
      // were already required to edit it.
      eitherKind = personal < EASYSET_MAX_PERSONAL;
    }
  }
  for (int id :
       {IDC_EASYSET_EDIT_NAME_LABEL, IDC_EASYSET_EDIT_NAME, IDC_EASYSET_EDIT_COMMENT_LABEL,
        IDC_EASYSET_EDIT_COMMENT, IDC_EASYSET_EDIT_ICON_ON, IDC_EASYSET_EDIT_DELETE, IDC_EASYSET_EDIT_OPTION})
    EnableWindow(GetDlgItem(hDlg, id), editable);
  // The icon list also depends on the check box, so ShowFields must have set the box for the
  // current item before this runs.
  EnableWindow(GetDlgItem(hDlg, IDC_EASYSET_EDIT_ICON),
               editable && IsDlgButtonChecked(hDlg, IDC_EASYSET_EDIT_ICON_ON) == BST_CHECKED);
  EnableWindow(GetDlgItem(hDlg, IDC_EASYSET_EDIT_SHARING), eitherKind);
  // Import waits for the selected set's name; with no set selected (an empty list) it is free.
  const bool named = !NameFieldEmpty(hDlg);
  // The personal limit counts here because Import adds its set as a personal one.
  EnableWindow(GetDlgItem(hDlg, IDC_EASYSET_EDIT_IMPORT),
               (named || !item) && personal < EASYSET_MAX_PERSONAL);
  EnableWindow(GetDlgItem(hDlg, IDC_EASYSET_EDIT_EXPORT), named && item && editable);
}

void EnableButton(HWND hDlg, int id, bool enable) {
  HWND button = GetDlgItem(hDlg, id);
  // A disabled window that keeps the focus would swallow the keyboard. So the button's pushed
  // state and default frame are taken away and the focus goes to the list before the button is
  // disabled.
  if (!enable && GetFocus() == button) {
    SendMessageW(button, BM_SETSTATE, FALSE, 0);
    SendMessageW(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    SetFocus(List(hDlg));
  }
  EnableWindow(button, enable);
}

void UpdateButtons(HWND hDlg) {
  // With three sets the first allows only Down, the last only Up and the middle one both. Without
  // a selection cur is -1 and both are off.
  const LONG cur = CurSel(hDlg);
  EnableButton(hDlg, IDC_EASYSET_EDIT_UP, cur > 0);
  EnableButton(hDlg, IDC_EASYSET_EDIT_DOWN, cur >= 0 && cur < ItemCount(hDlg) - 1);
  UpdateControls(hDlg);
}

void ShowRemaining(HWND hDlg) {
  const LONG shared = CountEasySetEditItems(hDlg, EASYSET_KIND_SHARED);
  const LONG personal = CountEasySetEditItems(hDlg, EASYSET_KIND_PERSONAL);
  // Free shared places count only for a user who may fill them. With 2 shared and 5 personal sets
  // the result is EASYSET_MAX_SHARED - 2 + EASYSET_MAX_PERSONAL - 5 with rights, and
  // EASYSET_MAX_PERSONAL - 5 without.
  const LONG remaining =
      (HasRights(PageOf(hDlg)) ? EASYSET_MAX_SHARED - shared : 0) + EASYSET_MAX_PERSONAL - personal;
  WCHAR format[260] = {}, text[300] = {};
  GetDispString(FindDialogDispStrings(EASYSET_EDIT_TEMPLATE), "EditEasy_Num", format, 260);
  const FormatArg arg = {FORMAT_ARG_NUMBER, remaining, nullptr};
  FormatModelText(text, 300, format, &arg, 1);
  SetDlgItemTextW(hDlg, IDC_EASYSET_EDIT_REMAINING, text);
}

void Preview(HWND hDlg) {
  // The page preview is drawn from the sheet, so the selected set's settings are copied over the
  // sheet's working settings. InitDialog saves those beforehand and OnDestroy puts them back.
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  const EasySetEditItem* item = Selected(hDlg);
  OEMDEV* sheet = GetSheetOemDev(page);
  if (!item || !sheet) return;
  const SettingFileHeader* record = EasySetEditItemRecord(item);
  // A set without settings of its own shows the saved sheet settings, not what the previously
  // selected set left in the working copy.
  const OEMDEV* shown = record && record->pOemDev ? record->pOemDev : GetSheetOemDevSnapshot(page);
  if (shown && shown != sheet) std::memcpy(sheet, shown, sizeof(OEMDEV));
  InvalidateRect(GetDlgItem(hDlg, IDC_EASYSET_EDIT_PREVIEW), nullptr, TRUE);
}

void FillSettingList(HWND hDlg) {
  const EasySetEditItem* item = Selected(hDlg);
  // The list keeps its former rows when the selected set has no record to show.
  if (!item || !EasySetEditItemRecord(item)) return;
  FillSelectedSettingTab(GetDlgItem(hDlg, IDC_EASYSET_EDIT_TABS), PageOf(hDlg),
                         GetDlgItem(hDlg, IDC_EASYSET_EDIT_SETTING_LIST), EasySetEditItemRecord(item));
}

// --- Committing the fields -----------------------------------------------------------------------

// FALSE, after a message for a name in use, the list box back on the item and the focus in the
// name field, when the name cannot be taken.
BOOL ValidateName(HWND hDlg, const WCHAR* pszName) {
  const EasySetEditItem* item = Selected(hDlg);
  // An empty name is refused without a message; only a duplicate is reported.
  bool valid = pszName[0] != 0;
  if (valid && item) {
    // Names must be unique within one kind, with the Default set counted as shared. A personal and
    // a shared set may both be called "Draft", and since lstrcmpW minds case, "draft" beside
    // "Draft" is accepted too.
    const LONG kind = item->entry->isDefault ? EASYSET_KIND_SHARED : item->entry->kind;
    for (LONG i = 0, n = ItemCount(hDlg); i < n; ++i) {
      const EasySetEditItem* other = ItemAt(hDlg, i);
      // The set being named is skipped by EditEasySetSelIndex, because the list box may already
      // stand on another item.
      if (i == EditEasySetSelIndex || !other || !other->entry) continue;
      const LONG otherKind = other->entry->isDefault ? EASYSET_KIND_SHARED : other->entry->kind;
      WCHAR otherName[EASYSET_NAME_CHARS] = {};
      std::memcpy(otherName, other->entry->header.name, sizeof otherName - sizeof(WCHAR));
      if (otherKind == kind && lstrcmpW(otherName, pszName) == 0) {
        ShowMessageByIdStr(hDlg, EASYSET_EDIT_MSG_CAPTION, EASYSET_EDIT_MSG_DUPLICATE,
                           EASYSET_EDIT_MSG_DUPLICATE_EXTRA, MB_ICONWARNING, pszName, nullptr);
        valid = false;
        break;
      }
    }
  }
  if (valid) return TRUE;
  // The user may have clicked another set before the name was refused, so the list box is moved
  // back to the set whose name needs changing.
  SendMessageW(List(hDlg), LB_SETCURSEL, EditEasySetSelIndex, 0);
  FocusDlgItem(hDlg, IDC_EASYSET_EDIT_NAME);
  SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 1);
  return FALSE;
}

BOOL CommitFields(HWND hDlg) {
  // Moves the field contents into the selected item and brings its text up to date. It has to
  // succeed before that item is left, exported or saved; FALSE means the name was refused and
  // nothing was taken over.
  EasySetEditItem* item = Selected(hDlg);
  // Nothing selected means nothing to commit, which must not hold up the caller.
  if (!item || !item->entry) return TRUE;
  WCHAR name[EASYSET_NAME_CHARS] = {};
  GetDlgItemTextW(hDlg, IDC_EASYSET_EDIT_NAME, name, EASYSET_NAME_CHARS);
  if (!ValidateName(hDlg, name)) return FALSE;
  WCHAR comment[EASYSET_COMMENT_CHARS] = {};
  GetDlgItemTextW(hDlg, IDC_EASYSET_EDIT_COMMENT, comment, EASYSET_COMMENT_CHARS);
  EasySetHeader& h = item->entry->header;
  std::memset(h.name, 0, sizeof h.name);
  std::memcpy(h.name, name, sizeof name);
  std::memset(h.comment, 0, sizeof h.comment);
  std::memcpy(h.comment, comment, sizeof comment);
  h.iconOn = IsDlgButtonChecked(hDlg, IDC_EASYSET_EDIT_ICON_ON) == BST_CHECKED ? 1 : 0;
  SHORT icon = 0;
  // With an empty combo box the icon number becomes 0. If the box has items but none is selected,
  // the first one counts.
  if (SendDlgItemMessageW(hDlg, IDC_EASYSET_EDIT_ICON, CB_GETCOUNT, 0, 0) > 0) {
    LRESULT pos = SendDlgItemMessageW(hDlg, IDC_EASYSET_EDIT_ICON, CB_GETCURSEL, 0, 0);
    if (pos < 0) pos = 0;
    WCHAR text[16] = {};
    if (SendDlgItemMessageW(hDlg, IDC_EASYSET_EDIT_ICON, CB_GETLBTEXTLEN, pos, 0) < 16)
      SendDlgItemMessageW(hDlg, IDC_EASYSET_EDIT_ICON, CB_GETLBTEXT, pos, reinterpret_cast<LPARAM>(text));
    // Reads the leading digits of the item's text as the icon number: "12" gives 1 and then 1 * 10
    // + 2 = 12. A text that does not start with a digit gives 0.
    for (const WCHAR* p = text; *p >= u'0' && *p <= u'9'; ++p)
      icon = static_cast<SHORT>(icon * 10 + (*p - u'0'));
  }
  h.iconIndex = icon;
  // The text's DriverInfo and EasySetName follow the header; without memory the set keeps its
  // former text and its new header.
  if (EasySetEntry* rebuilt = RefreshEasySetText(item->entry)) item->entry = rebuilt;
  return TRUE;
}

// --- Selection ---------------------------------------------------------------------------------

void OnSelectionChange(HWND hDlg) {
  const LONG cur = CurSel(hDlg);
  if (cur < 0) return;
  // The fields are committed while EditEasySetSelIndex still names the item being left, and only
  // then does the index move. If the commit fails it stays, and the calls below show the old item
  // again. After a deletion it is -1, so nothing is committed.
  if (EditEasySetSelIndex < 0 || CommitFields(hDlg)) EditEasySetSelIndex = cur;
  Constraints(hDlg, IDC_EASYSET_EDIT_LIST);
  // Fields come before buttons, because UpdateButtons reads the name field and the icon check box
  // that ShowFields fills.
  ShowFields(hDlg);
  UpdateButtons(hDlg);
  Preview(hDlg);
  DispHint(hDlg);
  FillSettingList(hDlg);
}

void OnDrawListItem(HWND hDlg, const DRAWITEMSTRUCT* pItem) {
  // A change of selection is noticed here, while drawing, because OnCommand has no case for the
  // list box: an item drawn as selected that is not EditEasySetSelIndex means the user has moved
  // on.
  DrawEasySetItem(hDlg, pItem, 0);
  SheetWorkArea* work = GetSheetWorkArea(PageOf(hDlg));
  const DWORD last = work ? work->dwEasySetEditItemState : 0;
  const bool drawnSelected = (pItem->itemAction & ODA_DRAWENTIRE) && (pItem->itemState & ODS_SELECTED);
  const bool nt4Selected = GetOsClass() == 0 && (last & ODS_SELECTED);
  if ((drawnSelected || nt4Selected) && static_cast<LONG>(pItem->itemID) != EditEasySetSelIndex) {
    // Posted and not called directly, so that the fields are committed and refilled after the
    // drawing is done. Once handled, index and selection agree and no further message is posted.
    PostMessageW(hDlg, WM_EASYSET_EDIT_SELCHANGE, 0, 0);
    if (work) work->dwEasySetEditItemState = 0;
  } else if (work) {
    work->dwEasySetEditItemState = pItem->itemState;
  }
}

// --- Initialisation ----------------------------------------------------------------------------

BOOL FillList(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Fills the list box with copies, so the sheet's own sets stay as they are until OK.
  EasySetList* list = SheetList(pPage);
  SendMessageW(List(hDlg), WM_SETREDRAW, FALSE, 0);
  BOOL ok = TRUE;
  for (EasySetEntry* e = GetFirstEasySet(list); e; e = GetNextEasySet(e)) {
    EasySetEntry* copy = CopyEasySet(e);
    // The sheet's current set is marked in its item, so the mark moves along when the order
    // changes and Ok can select that set again.
    EasySetEditItem* item = copy ? NewItem(pPage, copy, e == GetCurrentEasySet(list) ? 1 : 0) : nullptr;
    if (!item || AppendItem(hDlg, item) < 0) {
      ok = FALSE;
      // Items added so far are left in the list box; they are freed in OnDestroy when InitDialog
      // ends the dialog.
      break;
    }
  }
  // Reached after a failure too, so redrawing is switched on again in either case.
  SendMessageW(List(hDlg), WM_SETREDRAW, TRUE, 0);
  return ok;
}

void InitDialog(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Comes first because nearly every helper finds the sheet through PageOf.
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  OEMDEV* working = GetSheetOemDev(pPage);
  OEMDEV* snapshot = GetSheetOemDevSnapshot(pPage);
  // Must be taken before the first Preview, which overwrites the working settings; OnDestroy
  // restores them from this copy.
  if (working && snapshot) std::memcpy(snapshot, working, sizeof(OEMDEV));
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, EASYSET_EDIT_TEMPLATE, pPage);
  if (const DispStringRow* rows = FindDialogDispStrings(EASYSET_EDIT_TEMPLATE))
    ReplaceDlgDispString(hDlg, rows);

  // The dialog always opens with the setting list hidden.
  ShowWindow(hDlg, SW_HIDE);
  // Turns the state round, so it hides the list only because the template starts with the list
  // visible.
  ToggleEasySetSettingList(hDlg);
  ShowWindow(hDlg, SW_SHOW);

  InitSettingListTabs(GetDlgItem(hDlg, IDC_EASYSET_EDIT_TABS));
  InitSettingListColumns(GetDlgItem(hDlg, IDC_EASYSET_EDIT_SETTING_LIST));

  if (g_hTipWnd) DestroyWindow(g_hTipWnd);
  g_hTipWnd = CreateTooltipWindow(hDlg);
  StoreStopIconRect(hDlg, InfoIconTable);
  EditLimitText(hDlg, IDC_EASYSET_EDIT_NAME, EASYSET_EDIT_NAME_LIMIT);
  EditLimitText(hDlg, IDC_EASYSET_EDIT_COMMENT, EASYSET_EDIT_COMMENT_LIMIT);

  // No item is selected while the list is being filled, so no event in that time can write into
  // one.
  EditEasySetSelIndex = -1;
  if (!FillList(hDlg, pPage)) {
    // OnDestroy still runs after this and frees the items and the tooltip window.
    EndDialog(hDlg, IDCANCEL);
    return;
  }
  if (GetEasySetIconCount() > 0) {
    FillEasySetIconCombo(hDlg, IDC_EASYSET_EDIT_ICON);
    SendDlgItemMessageW(hDlg, IDC_EASYSET_EDIT_ICON, CB_SETCURSEL, 0, 0);
  } else {
    EnableWindow(GetDlgItem(hDlg, IDC_EASYSET_EDIT_ICON_ON), FALSE);
    EnableWindow(GetDlgItem(hDlg, IDC_EASYSET_EDIT_ICON), FALSE);
  }
  const LONG count = ItemCount(hDlg);
  // The first set is taken when none is marked as current, and -1 stands for an empty list.
  LONG selected = count > 0 ? 0 : -1;
  for (LONG i = 0; i < count; ++i)
    if (const EasySetEditItem* item = ItemAt(hDlg, i); item && item->current == 1) {
      selected = i;
      break;
    }
  // Set before ShowFields, which shows the item of this index and whose name change is stored in
  // it.
  EditEasySetSelIndex = selected;
  SendMessageW(List(hDlg), LB_SETCURSEL, selected, 0);
  ShowFields(hDlg);

  if (SheetWorkArea* work = GetSheetWorkArea(pPage)) work->dwEasySetEditItemState = 0;
  Constraints(hDlg, 0);
  UpdateButtons(hDlg);
  ShowRemaining(hDlg);
  Preview(hDlg);
  DispHint(hDlg);
  // The labels are loaded before the setting list is first filled, and OnDestroy frees them.
  LoadSettingLabels();
  FillSettingList(hDlg);
  PostMessageW(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(hDlg, IDC_EASYSET_EDIT_FOCUS)), TRUE);
}

// --- Commands ----------------------------------------------------------------------------------

void Move(HWND hDlg, LONG delta) {
  // The list box cannot move an item, so it is deleted and inserted again with the same data. The
  // item itself is unchanged, which is why the fields need neither committing nor refilling.
  const LONG cur = CurSel(hDlg);
  const LONG to = cur + delta;
  if (cur < 0 || to < 0 || to >= ItemCount(hDlg)) return;
  HWND list = List(hDlg);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  WCHAR text[EASYSET_NAME_CHARS + 1] = {};
  if (SendMessageW(list, LB_GETTEXTLEN, cur, 0) <= EASYSET_NAME_CHARS)
    SendMessageW(list, LB_GETTEXT, cur, reinterpret_cast<LPARAM>(text));
  const LRESULT data = SendMessageW(list, LB_GETITEMDATA, cur, 0);
  SendMessageW(list, LB_SETITEMDATA, cur, 0);  // not freed by the deletion
  SendMessageW(list, LB_DELETESTRING, cur, 0);
  // The place is counted after the deletion and is right in both directions. With A, B, C, moving
  // B down leaves A, C and inserts at 2, giving A, C, B; moving C up leaves A, B and inserts at 1,
  // giving A, C, B as well.
  SendMessageW(list, LB_INSERTSTRING, to, reinterpret_cast<LPARAM>(text));
  SendMessageW(list, LB_SETITEMDATA, to, data);
  SendMessageW(list, LB_SETCURSEL, to, 0);
  // Updated before redrawing is switched on; otherwise OnDrawListItem would take the moved item
  // for a new selection and post a change.
  EditEasySetSelIndex = to;
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  UpdateButtons(hDlg);
}

void Delete(HWND hDlg) {
  // Removes the working copy only; the sheet's list and the stores change when OK is pressed.
  const LONG cur = CurSel(hDlg);
  if (cur < 0) return;
  WCHAR name[EASYSET_NAME_CHARS] = {};
  GetDlgItemTextW(hDlg, IDC_EASYSET_EDIT_NAME, name, EASYSET_NAME_CHARS);
  if (ShowMessageByIdStr(hDlg, EASYSET_EDIT_MSG_DELETE_CAPTION, EASYSET_EDIT_MSG_DELETE,
                         EASYSET_EDIT_MSG_DELETE_EXTRA, MB_ICONQUESTION | MB_YESNO, name, nullptr) == IDNO)
    return;
  // The list box answers with WM_DELETEITEM, and the dialog procedure frees the item there, so it
  // must not be freed here as well.
  SendMessageW(List(hDlg), LB_DELETESTRING, cur, 0);
  // Has to come before the fields are emptied. Otherwise the EN_CHANGE of the name field would
  // store an empty name in the set that has moved up into the deleted place.
  EditEasySetSelIndex = -1;
  SetDlgItemTextW(hDlg, IDC_EASYSET_EDIT_NAME, u"");
  SetDlgItemTextW(hDlg, IDC_EASYSET_EDIT_COMMENT, u"");
  Constraints(hDlg, IDC_EASYSET_EDIT_LIST);
  const LONG count = ItemCount(hDlg);
  if (count == 0) {
    FocusDlgItem(hDlg, IDOK);
  } else {
    FocusDlgItem(hDlg, IDC_EASYSET_EDIT_LIST);
    // The set that moved up is selected, or the new last one if the end was deleted: removing
    // index 2 of three leaves two sets and selects index 1.
    SendMessageW(List(hDlg), LB_SETCURSEL, cur < count ? cur : count - 1, 0);
    OnSelectionChange(hDlg);
  }
  ShowRemaining(hDlg);
  UpdateButtons(hDlg);
  Preview(hDlg);
  DispHint(hDlg);
}

void Option(HWND hDlg) {
  EasySetEditItem* item = Selected(hDlg);
  if (!item || !item->entry) return;
  // The option dialog gets a pointer to the item's own restore array and not a copy, so the entry
  // must stay in place while that dialog is open.
  EasySetOptionContext context = {PageOf(hDlg), item->entry->header.restore};
  if (OpenEasySetOptionDlg(hDlg, &context) == IDOK) Preview(hDlg);
}

void WarnWithCaption(HWND hDlg, LONG lText) {
  WCHAR text[351] = {}, caption[260] = {};
  GetMessageText(lText, text, 351);
  // Without a message text no empty box is shown.
  if (!text[0]) return;
  GetWindowTextW(hDlg, caption, 260);
  MessageBoxW(hDlg, text, caption, MB_ICONWARNING);
}

void Import(HWND hDlg) {
  // The set being edited is committed first, because the selection moves to the imported one; a
  // refused name stops the import.
  if (EditEasySetSelIndex >= 0 && !CommitFields(hDlg)) return;
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  EasySetFileRequest request{};
  request.mode = EASYSET_FILE_IMPORT;
  request.hOwner = hDlg;
  request.hEditDialog = hDlg;
  // The temporary SheetNames object ends with this statement, but the handle belongs to the sheet
  // and stays valid.
  request.hPrinter = SheetNames(page).hPrinter;
  if (!RunEasySetFileDialog(&request)) return;
  EasySetEntry* entry = CreateEasySetFromFile(request.szPath, request.szName, request.szComment);
  EasySetEditItem* item = nullptr;
  if (entry) {
    // An imported set comes back with nothing restored and no icon until the user says otherwise.
    std::memset(entry->header.restore, 0, sizeof entry->header.restore);
    entry->header.protect = 0;
    entry->header.iconOn = 0;
    entry->header.iconIndex = 0;
    entry->kind = EASYSET_KIND_PERSONAL;
    // NewItem and AppendItem each free what they were given when they fail, so the failure path
    // below only has to show the message.
    item = NewItem(page, entry, 0);
  }
  const LONG index = item ? AppendItem(hDlg, item) : -1;
  if (index < 0) {
    WarnWithCaption(hDlg, EASYSET_EDIT_MSG_IMPORT_FAILED);
    return;
  }
  SendMessageW(List(hDlg), LB_SETCURSEL, index, 0);
  // Selecting the item from code does not move EditEasySetSelIndex, so the change is carried out
  // here directly.
  OnSelectionChange(hDlg);
  ShowRemaining(hDlg);
}

void Export(HWND hDlg) {
  // Committing also rewrites the set's text, and that text is what goes into the file.
  if (EditEasySetSelIndex >= 0 && !CommitFields(hDlg)) return;
  const EasySetEditItem* item = Selected(hDlg);
  if (!item || !item->entry) return;
  EasySetFileRequest request{};
  request.mode = EASYSET_FILE_EXPORT;
  request.hOwner = hDlg;
  request.hPrinter = SheetNames(PageOf(hDlg)).hPrinter;
  // The request starts zeroed and its last character is not copied, so the name stays terminated;
  // the comment is treated alike.
  std::memcpy(request.szName, item->entry->header.name, sizeof request.szName - sizeof(WCHAR));
  std::memcpy(request.szComment, item->entry->header.comment, sizeof request.szComment - sizeof(WCHAR));
  // After a failed write the user is warned and the file dialog opens again with the same request,
  // until a write succeeds or the dialog is cancelled.
  for (;;) {
    if (!RunEasySetFileDialog(&request)) return;
    BOOL written = FALSE;
    if (IniDoc* doc = IniDoc_FromBuffer(item->entry->text, item->entry->header.textLength)) {
      written = IniDoc_SaveFile(doc, request.szPath);
      IniDoc_Free(doc);
    }
    if (written) return;
    WarnWithCaption(hDlg, EASYSET_EDIT_MSG_EXPORT_FAILED);
  }
}

void Ok(HWND hDlg) {
  // Rebuilds the sheet's list from the items in list box order, saves both stores and the order,
  // and closes. A refused name keeps the dialog open.
  if (EditEasySetSelIndex >= 0 && !CommitFields(hDlg)) return;
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  EasySetList* list = SheetList(page);
  if (list) {
    // The sets as the sheet had them: a stored set that neither they nor the dialog hold was saved
    // by another sheet meanwhile and is kept.
    EasySetList* known = CreateEasySetList();
    if (known) {
      known->head = list->head;
      known->tail = list->tail;
      // The entries now belong to known, so the sheet's list is emptied without freeing them. They
      // are needed for comparison until both stores are saved.
      list->head = list->tail = list->current = nullptr;
    } else {
      // Without memory for the second list the old entries are freed, and the saving below is done
      // with known being null.
      ClearEasySetList(list);
    }
    for (LONG i = 0, n = ItemCount(hDlg); i < n; ++i) {
      const EasySetEditItem* item = ItemAt(hDlg, i);
      // The sheet gets copies because OnDestroy frees the items together with their entries.
      EasySetEntry* copy = item && item->entry ? CopyEasySet(item->entry) : nullptr;
      if (!copy) continue;
      if (!AppendEasySet(list, copy, copy->kind)) {
        // An entry the list did not take still belongs to this loop.
        GlobalFree(copy);
        continue;
      }
      // If the set that was current has been deleted, no item carries the mark and this call is
      // not made.
      if (item->current == 1) SelectEasySet(list, copy);
    }
    // A store that cannot be written keeps what it held; that is said unless it is the shared
    // store of a user without administration rights.
    SheetNames names(page);
    BOOL saved = SaveEasySetStoreKeepingOthers(list, known, EASYSET_KIND_PERSONAL, names.vendor,
                                               names.printer, names.driver);
    // Saved whatever became of the personal sets, so one failing store does not keep the other
    // from being written.
    if (!SaveEasySetStoreKeepingOthers(list, known, EASYSET_KIND_SHARED, names.vendor, names.printer,
                                       names.driver) &&
        HasPrinterAdminAccess(names.printer))
      saved = FALSE;
    SaveEasySetOrder(list, names.vendor, names.printer, names.driver);
    // Not before both saves, which compare against these entries.
    DestroyEasySetList(known);
    if (!saved) ShowMessageById(hDlg, 1, EASYSET_EDIT_MSG_STORE_FAILED, 0, MB_ICONWARNING, 0, 0);
  }
  EndDialog(hDlg, IDOK);
}

BOOL OnCommand(HWND hDlg, WPARAM wParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  switch (id) {
    case IDC_EASYSET_EDIT_NAME:
      if (code == EN_CHANGE) {
        if (EasySetEditItem* item = Selected(hDlg)) {
          WCHAR name[EASYSET_NAME_CHARS] = {};
          GetDlgItemTextW(hDlg, IDC_EASYSET_EDIT_NAME, name, EASYSET_NAME_CHARS);
          // Follows each keystroke, so the list can be redrawn with the name as typed. The set's
          // text is brought in line later by CommitFields.
          std::memset(item->entry->header.name, 0, sizeof item->entry->header.name);
          std::memcpy(item->entry->header.name, name, sizeof name);
        }
        // Without a name the set cannot be left: the list, Up, Down and OK wait for one. With a name,
        // Up and Down follow the item's place. With no set selected (the last one deleted) nothing
        // waits for a name.
        const bool named = !NameFieldEmpty(hDlg) || !Selected(hDlg);
        // Names are checked when a set is left, so with an empty name the ways of leaving it are
        // closed. Cancel stays available.
        EnableWindow(GetDlgItem(hDlg, IDC_EASYSET_EDIT_LIST), named);
        EnableWindow(GetDlgItem(hDlg, IDOK), named);
        if (named) {
          UpdateButtons(hDlg);
        } else {
          EnableButton(hDlg, IDC_EASYSET_EDIT_UP, false);
          EnableButton(hDlg, IDC_EASYSET_EDIT_DOWN, false);
          UpdateControls(hDlg);
        }
        DispHint(hDlg);
        InvalidateRect(List(hDlg), nullptr, TRUE);
      } else if (code == EN_UPDATE) {
        // EN_UPDATE comes before EN_CHANGE, so the field is checked before its text is copied into
        // the header.
        CheckEditFieldOnChange(hDlg, id, FALSE, 0, 0, EASYSET_EDIT_NAME_LIMIT);
      }
      return TRUE;
    case IDC_EASYSET_EDIT_COMMENT:
      if (code == EN_UPDATE) CheckEditFieldOnChange(hDlg, id, FALSE, 0, 0, EASYSET_EDIT_COMMENT_LIMIT);
      return TRUE;
    case IDC_EASYSET_EDIT_ICON_ON:
      if (EasySetEditItem* item = Selected(hDlg)) {
        const bool on = IsDlgButtonChecked(hDlg, id) == BST_CHECKED;
        item->entry->header.iconOn = on ? 1 : 0;
        EnableWindow(GetDlgItem(hDlg, IDC_EASYSET_EDIT_ICON), on);
        InvalidateRect(List(hDlg), nullptr, TRUE);
      }
      return TRUE;
    case IDC_EASYSET_EDIT_ICON:
      // Reacts to a confirmed choice only; moving through the open list and cancelling changes
      // nothing.
      if (code == CBN_SELENDOK)
        if (EasySetEditItem* item = Selected(hDlg)) {
          const LRESULT pos = SendDlgItemMessageW(hDlg, id, CB_GETCURSEL, 0, 0);
          WCHAR text[16] = {};
          // The text must fit the buffer with its terminator, so 15 characters are the most; a
          // longer one is not read and the icon number becomes 0.
          if (pos >= 0 && SendDlgItemMessageW(hDlg, id, CB_GETLBTEXTLEN, pos, 0) < 16)
            SendDlgItemMessageW(hDlg, id, CB_GETLBTEXT, pos, reinterpret_cast<LPARAM>(text));
          SHORT icon = 0;
          for (const WCHAR* p = text; *p >= u'0' && *p <= u'9'; ++p)
            icon = static_cast<SHORT>(icon * 10 + (*p - u'0'));
          item->entry->header.iconIndex = icon;
          InvalidateRect(List(hDlg), nullptr, TRUE);
        }
      return TRUE;
    case IDC_EASYSET_EDIT_SHARING:
      if (EasySetEditItem* item = Selected(hDlg)) {
        // Takes effect at once, so the counts, the room left and the buttons are worked out anew.
        // Whether the name is free within the new kind is tested at the next commit.
        item->entry->kind =
            IsDlgButtonChecked(hDlg, id) == BST_CHECKED ? EASYSET_KIND_SHARED : EASYSET_KIND_PERSONAL;
        Constraints(hDlg, IDC_EASYSET_EDIT_LIST);
        UpdateButtons(hDlg);
        ShowRemaining(hDlg);
        InvalidateRect(List(hDlg), nullptr, TRUE);
      }
      return TRUE;
    case IDC_EASYSET_EDIT_UP:
      Move(hDlg, -1);
      return TRUE;
    case IDC_EASYSET_EDIT_DOWN:
      Move(hDlg, 1);
      return TRUE;
    case IDC_EASYSET_EDIT_DELETE:
      Delete(hDlg);
      return TRUE;
    case IDC_EASYSET_EDIT_OPTION:
      Option(hDlg);
      return TRUE;
    case IDC_EASYSET_EDIT_IMPORT:
      Import(hDlg);
      return TRUE;
    case IDC_EASYSET_EDIT_EXPORT:
      Export(hDlg);
      return TRUE;
    case IDC_EASYSET_EDIT_SETTINGS:
      ToggleEasySetSettingList(hDlg);
      return TRUE;
    case IDOK:
      Ok(hDlg);
      return TRUE;
    case IDCANCEL:
      // Nothing is committed or saved; the working copies are freed when the dialog is destroyed,
      // and the sheet's list has not been touched.
      EditEasySetSelIndex = -1;
      EndDialog(hDlg, IDCANCEL);
      return TRUE;
    case 9:
      DetailDialogHelp(hDlg, EASYSET_EDIT_HELP_TOPIC, u"Edit Easy Set Dialog", kClipControls);
      return TRUE;
  }
  return FALSE;
}

BOOL OnDrawItem(HWND hDlg, DRAWITEMSTRUCT* pItem) {
  switch (pItem->CtlID) {
    case HINT_ICON_ID:
      DrawInfoIcon(hDlg, pItem);
      return TRUE;
    case IDC_EASYSET_EDIT_PREVIEW:
      // With no set selected the preview area is left undrawn, for example after the last set was
      // deleted.
      if (EditEasySetSelIndex >= 0) DrawPagePreview(pItem->hDC, &pItem->rcItem, PageOf(hDlg), FALSE);
      return TRUE;
    case IDC_EASYSET_EDIT_ICON:
      DrawEasySetIconItem(hDlg, pItem);
      return TRUE;
    case IDC_EASYSET_EDIT_LIST:
      OnDrawListItem(hDlg, pItem);
      return TRUE;
    case 1927:
    case 1929:
      ReqDrawStopInfoIcon(hDlg, pItem->CtlID, pItem, InfoIconTable);
      return TRUE;
  }
  return FALSE;
}

void OnDestroy(HWND hDlg) {
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  OEMDEV* working = GetSheetOemDev(page);
  OEMDEV* snapshot = GetSheetOemDevSnapshot(page);
  // Undoes what Preview copied into the sheet's settings. This happens after OK as well as after
  // Cancel.
  if (working && snapshot) std::memcpy(working, snapshot, sizeof(OEMDEV));
  // From here on Selected finds nothing, so a late message cannot reach an item that is being
  // freed.
  EditEasySetSelIndex = -1;
  FreeSettingLabels();
  // The items' copies and records; the list box forgets them.
  HWND list = List(hDlg);
  for (LONG i = 0, n = ItemCount(hDlg); i < n; ++i) {
    FreeItem(ItemAt(hDlg, i));
    // The list box is a child and is destroyed after this handler. Clearing the data keeps its
    // WM_DELETEITEM messages from freeing the items a second time.
    SendMessageW(list, LB_SETITEMDATA, i, 0);
  }
  if (g_hTipWnd) DestroyWindow(g_hTipWnd);
  g_hTipWnd = nullptr;
}

}  // namespace

void ToggleEasySetSettingList(HWND hDlg) {
  HWND tab = GetDlgItem(hDlg, IDC_EASYSET_EDIT_TABS);
  HWND list = GetDlgItem(hDlg, IDC_EASYSET_EDIT_SETTING_LIST);
  HWND button = GetDlgItem(hDlg, IDC_EASYSET_EDIT_SETTINGS);
  if (!tab || !list || !button) return;
  RECT tabRect{}, dialogRect{}, buttonRect{};
  GetWindowRect(tab, &tabRect);
  GetWindowRect(hDlg, &dialogRect);
  GetWindowRect(button, &buttonRect);
  // The state is read from the layout and stored nowhere: while the list is hidden the dialog ends
  // above the tab control's bottom edge. Whoever changes the layout must keep this relation.
  const bool expanded = tabRect.bottom < dialogRect.bottom;
  // The top of OK, Cancel and Help in screen coordinates, and the dialog's new bottom.
  LONG buttonsTop, bottom;
  RECT okRect{};
  GetWindowRect(GetDlgItem(hDlg, IDOK), &okRect);
  const LONG buttonsHeight = okRect.bottom - okRect.top;
  if (expanded) {
    ShowWindow(tab, SW_HIDE);
    ShowWindow(list, SW_HIDE);
    // Collapsed, the three buttons share the row of the settings button, and the dialog ends 12
    // pixels below it.
    buttonsTop = buttonRect.top;
    bottom = buttonRect.bottom + 12;
  } else {
    ShowWindow(tab, SW_SHOW);
    ShowWindow(list, SW_SHOW);
    // Expanded, the buttons go below the tabs: with the tabs ending at 600 and buttons 23 high
    // they start at 605, and the dialog ends at 605 + 23 + 12 = 640.
    buttonsTop = tabRect.bottom + 5;
    bottom = buttonsTop + buttonsHeight + 12;
  }
  for (int id : {IDOK, IDCANCEL, 9}) {
    HWND control = GetDlgItem(hDlg, id);
    if (!control) continue;
    RECT r{};
    GetWindowRect(control, &r);
    POINT at = {r.left, buttonsTop};
    // Window rectangles are in screen coordinates, but a child is placed in its parent's client
    // coordinates. Each button keeps its left edge and changes height only.
    ScreenToClient(hDlg, &at);
    SetWindowPos(control, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The upper left corner stays, so the new height is the distance from the dialog's old top to
  // its new bottom.
  SetWindowPos(hDlg, nullptr, 0, 0, dialogRect.right - dialogRect.left, bottom - dialogRect.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // expanded is the state before the switch, so after hiding the list the button offers to show
  // it. An empty text leaves the old label.
  WCHAR label[DISP_STRING_TEXT] = {};
  GetDispString(FindDialogDispStrings(EASYSET_EDIT_TEMPLATE),
                expanded ? "EditEasy_ShowSetting" : "EditEasy_HideSetting", label, DISP_STRING_TEXT);
  if (label[0]) SetWindowTextW(button, label);
}

INT_PTR CALLBACK EditEasySetDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Sees each message before the dialog does; its result is not used.
  PageComboProc(hDlg, uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_INITDIALOG:
      InitDialog(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return FALSE;  // the focus goes to 1199 by the posted change
    case WM_DESTROY:
      OnDestroy(hDlg);
      return FALSE;
    case WM_DRAWITEM:
      return OnDrawItem(hDlg, reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    case WM_MEASUREITEM: {
      // The set items carry 16-pixel icons: at least that high with a pixel above and below.
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // This message can arrive before WM_INITDIALOG, so nothing here may depend on the page.
      if (item && item->CtlID == IDC_EASYSET_EDIT_LIST) {
        if (item->itemHeight < 18) item->itemHeight = 18;
        return TRUE;
      }
      return FALSE;
    }
    case WM_DELETEITEM: {
      const auto* item = reinterpret_cast<const DELETEITEMSTRUCT*>(lParam);
      if (item && item->CtlID == IDC_EASYSET_EDIT_LIST) {
        // Sent for items removed while the dialog is open, as Delete does; items still present at
        // the end are freed by OnDestroy.
        FreeItem(reinterpret_cast<EasySetEditItem*>(item->itemData));
        return TRUE;
      }
      return FALSE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header && header->idFrom == IDC_EASYSET_EDIT_TABS &&
          header->code == static_cast<UINT>(TCN_SELCHANGE))
        FillSettingList(hDlg);
      return FALSE;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kHelpIds);
      return TRUE;
    case WM_COMMAND:
      return OnCommand(hDlg, wParam);
    case WM_EASYSET_EDIT_SELCHANGE:
      OnSelectionChange(hDlg);
      return TRUE;
  }
  return FALSE;
}

// The page travels as the dialog's start parameter to InitDialog, which stores it for PageOf.
INT_PTR OpenEasySetEditDlg(HWND hParent, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hParent, EASYSET_EDIT_TEMPLATE, EditEasySetDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
