// The Paper Setting and auto-tray paper settings dialogs: four attribute boxes (media type, weight,
// colour, pre-punched) whose choices go into the per-tray media entries of the working settings and
// are checked by the settings rules, and the device status list of what the printer reports.
#include "dialogs/traypaper.h"

#include <commctrl.h>

#include <cstring>
#include <initializer_list>

#include "dialogs/detailframe.h"
#include "dialogs/itemdrawing.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/dialogstate.h"
#include "framework/helpsupport.h"
#include "framework/mediatypelist.h"
#include "framework/pagehooks.h"
#include "modeldata/capability.h"
#include "modeldata/optionrows.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/ruleenv.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "startup.h"

namespace {

// The status list and its group appear in both dialogs; the tray group, the tray list and the copy
// button belong to Paper Setting alone.
constexpr int kStatusGroup = 1845, kStatusList = 1844, kTrayGroup = 1846, kTrayList = 1848;
constexpr int kCopyButton = 1899;
// Values of PaperTrayDialogState while one of the dialogs is open; WM_DESTROY sets it back to 0.
constexpr LONG kModeAutoTray = 1, kModePaperSetting = 2;

// The four attributes: label, box, column key, field of a tray entry.
struct Attribute {
  int nLabel, nBox;
  const char* pszKey;
  // Offset and size let GetField and SetField reach any of the four fields, so one loop over the
  // table serves both the per-tray entries and the automatic entry.
  size_t offset;  // in TRAYINFO
  size_t size;
  size_t listOffset;  // the capability record's list
};
// The row order matters: RefreshTrayRow numbers the tray list's columns by walking this table, so
// it has to run in the same order as the attribute columns of g_MediaTypeListColumns that
// FillTrayList inserts.
const Attribute kAttributes[] = {
    {1005, 1003, "MediaTypeList_Type", offsetof(TRAYINFO, nPaperType2), 2, offsetof(CMNDCDATA, pMediaType)},
    {1084, 1086, "MediaTypeList_Weight", offsetof(TRAYINFO, nPaperWeight), 2,
     offsetof(CMNDCDATA, pMediaWeight)},
    {1089, 1091, "MediaTypeList_Color", offsetof(TRAYINFO, nPaperColor), 2, offsetof(CMNDCDATA, pMediaColor)},
    {1097, 1094, "MediaTypeList_Hole", offsetof(TRAYINFO, nPaperPrePunched), 1,
     offsetof(CMNDCDATA, pMediaPrePunched)},
};

// Null for an id that is not one of the four boxes. The WM_COMMAND cases dereference the result
// directly, which holds because their labels name just the ids in the table; a new case label
// needs a table row too.
const Attribute* AttributeOfBox(int nBox) {
  for (const Attribute& a : kAttributes)
    if (a.nBox == nBox) return &a;
  return nullptr;
}

// A one-byte field comes back unsigned, 0 to 255, while a two-byte field keeps its sign: 0xFF in
// the pre-punched field reads as 255, but 0xFFFF in the weight field reads as -1.
LONG GetField(const TRAYINFO* pTray, const Attribute& a) {
  const BYTE* p = reinterpret_cast<const BYTE*>(pTray) + a.offset;
  if (a.size == 1) return *p;
  SHORT v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
// Writes exactly the field's width, so the neighbouring members of the entry stay untouched;
// higher bits of the value are dropped.
void SetField(TRAYINFO* pTray, const Attribute& a, LONG lValue) {
  BYTE* p = reinterpret_cast<BYTE*>(pTray) + a.offset;
  if (a.size == 1) {
    *p = static_cast<BYTE>(lValue);
  } else {
    const SHORT v = static_cast<SHORT>(lValue);
    std::memcpy(p, &v, sizeof v);
  }
}

// The list view's messages.
void LvSetItemText(HWND list, int item, int sub, LPCWSTR text) {
  LVITEMW it = {};
  it.iSubItem = sub;
  it.pszText = const_cast<LPWSTR>(text);
  SendMessageW(list, LVM_SETITEMTEXTW, item, reinterpret_cast<LPARAM>(&it));
}
// The count includes the terminating null, and a longer text is cut to fit.
void LvGetItemText(HWND list, int item, int sub, LPWSTR text, int cch) {
  LVITEMW it = {};
  it.iSubItem = sub;
  it.pszText = text;
  it.cchTextMax = cch;
  SendMessageW(list, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&it));
}
HWND LvHeader(HWND list) {
  return reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
}
// Only the state bits named in the mask change; the others keep their value.
void LvSetItemState(HWND list, int item, UINT state, UINT mask) {
  LVITEMW it = {};
  it.stateMask = mask;
  it.state = state;
  SendMessageW(list, LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(&it));
}
// The list view takes its input through the rectangle it fills: the wanted part goes in left and
// the column in top. Both must be set before the message is sent, and the rectangle holds
// coordinates only afterwards.
BOOL LvGetRect(HWND list, UINT msg, int item, int sub, int code, RECT* rc) {
  rc->left = code;
  rc->top = sub;
  return SendMessageW(list, msg, item, reinterpret_cast<LPARAM>(rc)) != 0;
}

// Null until the init function has stored the page, and some messages, such as WM_MEASUREITEM for
// owner-drawn boxes, arrive before WM_INITDIALOG. Callers therefore test the result.
LPPROPSHEETPAGEW PageOf(HWND hDlg) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
}

// Reads the list pointer found at the attribute's offset in the capability record. Null without a
// record, which ForEachRow treats as an empty list.
const BYTE* ListOf(const Attribute& a) {
  if (!g_pCmnDevCap) return nullptr;
  const BYTE* list = nullptr;
  std::memcpy(&list, reinterpret_cast<const BYTE*>(g_pCmnDevCap) + a.listOffset, sizeof list);
  return list;
}

// Walks an option list of the capability record (rows carry their size; an empty keyword ends it).
template <typename F>
void ForEachRow(const BYTE* pList, DWORD cbDefault, F f) {
  // The keyword is tested before anything else of the row is used, so the terminating row never
  // reaches the callback.
  for (const BYTE* p = pList; p && p[offsetof(OptionEntry, szKeyword)];) {
    // The callback returns true to go on and false to stop the walk.
    if (!f(p)) return;
    // The row's first DWORD is its own length, so rows longer than the known structure are stepped
    // over correctly. A length of 0 falls back to the caller's structure size, which also keeps
    // the loop from standing still.
    DWORD cb = 0;
    std::memcpy(&cb, p, sizeof cb);
    p += cb ? cb : cbDefault;
  }
}

// Copied bytewise because a row is only a byte position in the list, with no promise of alignment.
LONG RowValue(const BYTE* pRow) {
  LONG v = 0;
  std::memcpy(&v, pRow + offsetof(OptionEntry, nValue), sizeof v);
  return v;
}
// The buffer needs OPTION_SHORT_NAME_SIZE + 1 characters. A name may fill its whole field without
// a terminator, so the extra character, cleared first, ends the string.
void RowName(const BYTE* pRow, LPWSTR pszOut) {
  std::memset(pszOut, 0, (OPTION_SHORT_NAME_SIZE + 1) * sizeof(WCHAR));
  std::memcpy(pszOut, pRow + offsetof(OptionEntry, szName), OPTION_SHORT_NAME_SIZE * sizeof(WCHAR));
}

// Each item's data is a pointer to its row inside the capability record, not a copy. The boxes own
// nothing, and the record has to stay in place as long as they are in use.
void FillAttributeBoxes(HWND hDlg) {
  for (const Attribute& a : kAttributes) {
    ComboResetContent(hDlg, a.nBox);
    ForEachRow(ListOf(a), sizeof(OptionTextEntry), [&](const BYTE* row) {
      WCHAR name[OPTION_SHORT_NAME_SIZE + 1];
      RowName(row, name);
      const LRESULT i = ComboAddString(hDlg, a.nBox, name);
      // The index returned by the add is used rather than a running count, so name and row stay
      // paired wherever the box placed the item.
      if (i >= 0) ComboSetItemData(hDlg, a.nBox, static_cast<LONG>(i), reinterpret_cast<LONG_PTR>(row));
      return true;
    });
  }
}

// Selects the box item whose row value is the value (none when no item has it); its index.
LONG SelectBoxValue(HWND hDlg, int nBox, LONG lValue) {
  const LONG n = static_cast<LONG>(ComboGetCount(hDlg, nBox));
  for (LONG i = 0; i < n; ++i) {
    const LRESULT data = ComboGetItemData(hDlg, nBox, i);
    // Items without row data are passed over, since their data cannot be read as a row.
    if (data != CB_ERR && data && RowValue(reinterpret_cast<const BYTE*>(data)) == lValue) {
      ComboSetCurSel(hDlg, nBox, i);
      return i;
    }
  }
  // A value the model does not offer leaves the box empty instead of showing the previous tray's
  // choice.
  ComboSetCurSel(hDlg, nBox, -1);
  return -1;
}

// Returns FALSE and leaves the output alone when nothing is selected or the item has no row.
BOOL GetBoxValue(HWND hDlg, int nBox, LONG* pValue) {
  const LRESULT i = ComboGetCurSel(hDlg, nBox);
  if (i < 0) return FALSE;
  const LRESULT data = ComboGetItemData(hDlg, nBox, static_cast<LONG>(i));
  if (data == CB_ERR || !data) return FALSE;
  *pValue = RowValue(reinterpret_cast<const BYTE*>(data));
  return TRUE;
}

// The device's answer, when the sheet has one, into the sheet's tray rows.
void TakeDeviceTrays(LPPROPSHEETPAGEW pPage) {
  // Both dialogs call this before they fill the status list. CopyDeviceStatus later reads the same
  // rows, so it copies what was taken over here; without a valid answer the rows keep their
  // earlier content.
  const BidiResultBlock* bidi = GetSheetBidiResult(pPage);
  DEVOPTION* dev = GetSheetDevOption(pPage);
  if (!bidi || !dev || !bidi->dwValid) return;
  // The rows are copied as raw bytes, so a size change in either structure has to stop the build.
  static_assert(sizeof(BidiTrayRow) == sizeof(DEVOPTIONTRAY));
  for (int i = 0; i < DEVOPTION_TRAY_COUNT; ++i)
    std::memcpy(&dev->Tray[i], &bidi->Trays[i], sizeof(DEVOPTIONTRAY));
}

// The device status list redraws whole rows: every paint covers the list's full width.
LRESULT PaintWholeRows(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_PAINT) {
    RECT update, client;
    // Widening must come before the control's own paint, because painting validates the update
    // region. With a list 300 pixels wide, an update from 40 to 60 becomes 0 to 300 while top and
    // bottom stay the same.
    if (GetUpdateRect(hWnd, &update, FALSE) && GetClientRect(hWnd, &client)) {
      update.left = client.left, update.right = client.right;
      InvalidateRect(hWnd, &update, FALSE);
    }
  }
  return CallControlProc(hWnd, uMsg, wParam, lParam);
}
LRESULT CALLBACK StatusListProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return PaintWholeRows(hWnd, uMsg, wParam, lParam);
}
LRESULT CALLBACK TrayListProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return PaintWholeRows(hWnd, uMsg, wParam, lParam);
}
// Each control subclassed by an init function is released again with Unsubclass in that dialog's
// WM_DESTROY; the two lists of ids have to match.
void Subclass(HWND hDlg, int nId, WNDPROC proc) {
  SubclassControl(GetDlgItem(hDlg, nId), proc);
}
void Unsubclass(HWND hDlg, int nId) {
  UnsubclassControl(GetDlgItem(hDlg, nId));
}

void ApplyDispStrings(HWND hDlg, LPPROPSHEETPAGEW pPage, LONG lId) {
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, lId, pPage);
  if (const DispStringRow* table = FindDialogDispStrings(lId)) ReplaceDlgDispString(hDlg, table);
}

// ---- Paper Setting -------------------------------------------------------------------------------

const DWORD kPaperHelpIds[] = {kStatusGroup,
                               1510,
                               kStatusList,
                               1510,
                               kTrayGroup,
                               1520,
                               kTrayList,
                               1520,
                               1005,
                               1530,
                               1003,
                               1530,
                               1084,
                               1570,
                               1086,
                               1570,
                               1089,
                               1535,
                               1091,
                               1535,
                               1097,
                               1540,
                               1094,
                               1540,
                               kCopyButton,
                               1550,
                               1069,
                               0xFFFFFFFFu,
                               DETAIL_DEFAULT_BUTTON,
                               9510,
                               0,
                               0};
// Widths of the tray list's columns in percent of the list's width (the tray column 20 pixels more).
const int kTrayColumnPercent[7] = {20, 0, 0, 25, 20, 15, 10};

struct PaperSettingState {
  // The document's own source and media type. While the dialog is open the same two settings
  // follow the selected tray so that the rules can judge it, and WM_DESTROY writes these values
  // back.
  SHORT nSourceAtOpen = 0, nMediaTypeAtOpen = 0;
  // Set by a navigation key in the tray list, and used up by the selection change that key causes.
  BOOL bKeyboard = FALSE;
  // Selection changes made without the keyboard since the count was last cleared; the second one
  // is turned back.
  LONG lChanges = 0;
  // The rules forbade the tray now selected. ApplyBoxRule disables the attribute boxes while this
  // is set; the next accepted change of row, OK or Cancel clears it.
  BOOL bForbidden = FALSE;
  // Column count returned by FillMediaTypeList, needed again each time a status row is drawn.
  LONG lStatusColumns = 0;
} g_paper;

// The listed trays: the model's "InTray" rows without the automatic tray, at most ten.
struct ListedTray {
  const BYTE* pRow;
  LONG lId;
};
// The output needs room for OEMDEV_TRAY_COUNT entries. The position in the result doubles as the
// row number in the tray list and as the index into PTInfoEach, so the order and the skipping must
// stay the same for every caller.
LONG ListedTrays(ListedTray* pOut) {
  LONG n = 0;
  const LONG autoId = TrayKeywordTable[0].nTrayId;
  ForEachRow(g_pCmnDevCap ? static_cast<const BYTE*>(g_pCmnDevCap->pInTray) : nullptr, sizeof(InTrayEntry),
             [&](const BYTE* row) {
               // Going on without storing means the automatic tray takes up no row number.
               if (RowValue(row) == autoId) return true;
               pOut[n++] = {row, RowValue(row)};
               // Tested after the store, so the walk stops as soon as the last free entry is used.
               return n < OEMDEV_TRAY_COUNT;
             });
  return n;
}

OEMDEV* OemOf(HWND hDlg) {
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  return page ? GetSheetOemDev(page) : nullptr;
}

// Points into the sheet's working settings, so a write through it takes effect at once. Null while
// no row is selected, when SelectedTrayRow is -1.
TRAYINFO* SelectedTray(HWND hDlg) {
  OEMDEV* oem = OemOf(hDlg);
  if (!oem || SelectedTrayRow < 0 || SelectedTrayRow >= OEMDEV_TRAY_COUNT) return nullptr;
  return &oem->PTInfoEach[SelectedTrayRow];
}

// The texts of row i of the tray list from entry i.
void RefreshTrayRow(HWND hDlg, LONG i) {
  OEMDEV* oem = OemOf(hDlg);
  if (!oem || i < 0 || i >= OEMDEV_TRAY_COUNT) return;
  HWND list = GetDlgItem(hDlg, kTrayList);
  // Column 0 is the tray's name, so the attributes start at 1.
  int column = 1;
  for (const Attribute& a : kAttributes) {
    // An unused attribute has no column and must not advance the counter. If type and colour are
    // used but weight is not, colour goes into column 2, just where FillTrayList put it.
    if (!IsMediaTypeAttrUsed(a.pszKey)) continue;
    const LONG value = GetField(&oem->PTInfoEach[i], a);
    ForEachRow(ListOf(a), sizeof(OptionTextEntry), [&](const BYTE* row) {
      // The first row with the value supplies the text and ends the walk. A value found in no row
      // leaves the cell's text as it was.
      if (RowValue(row) != value) return true;
      WCHAR name[OPTION_SHORT_NAME_SIZE + 1];
      RowName(row, name);
      LvSetItemText(list, i, column, name);
      return false;
    });
    ++column;
  }
}

void FillTrayList(HWND hDlg) {
  HWND list = GetDlgItem(hDlg, kTrayList);
  if (!list) return;
  HWND header = LvHeader(list);
  // Without the button style the column headings cannot be clicked.
  if (header) SetWindowLongW(header, GWL_STYLE, GetWindowLongW(header, GWL_STYLE) & ~HDS_BUTTONS);
  // Drawing is held back until all columns and rows are in, which avoids flicker; it must be
  // switched on again at the end.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  RECT rc = {};
  GetClientRect(list, &rc);
  const double width = rc.right - rc.left;
  int inserted = 0;
  for (int c = 0; g_MediaTypeListColumns[c].szKey[0]; ++c) {
    // The second test keeps the index inside kTrayColumnPercent, which has seven entries.
    if (!IsMediaTypeAttrUsed(g_MediaTypeListColumns[c].szKey) || c >= 7) continue;
    LVCOLUMNW col = {};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    col.pszText = const_cast<LPWSTR>(g_MediaTypeListColumns[c].szCaption);
    // In a list 400 pixels wide, a column of 25 percent gets 100 pixels, and the tray column gets
    // 80 + 20 = 100.
    col.cx = static_cast<int>(width * kTrayColumnPercent[c] / 100) + (c == 0 ? 20 : 0);
    // Counts inserted columns rather than table rows, so skipped ones leave no gaps in the column
    // numbers.
    col.iSubItem = inserted;
    SendMessageW(list, LVM_INSERTCOLUMNW, inserted, reinterpret_cast<LPARAM>(&col));
    ++inserted;
  }
  // Images are 16 pixels wide, the width DrawTrayListItem leaves free before the tray's name.
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR | ILC_MASK, 1, 0);
  if (images) {
    ImageList_AddIcon(images, LoadIconW(nullptr, IDI_WARNING));
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  }
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  ListedTray trays[OEMDEV_TRAY_COUNT];
  const LONG n = ListedTrays(trays);
  for (LONG i = 0; i < n; ++i) {
    WCHAR name[OPTION_SHORT_NAME_SIZE + 1];
    RowName(trays[i].pRow, name);
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    // The row goes in at its ListedTrays position, which is what lets RefreshTrayRow fill it from
    // the entry with the same index.
    item.iItem = i;
    item.pszText = name;
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    RefreshTrayRow(hDlg, i);
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

// The attribute box rule: shown when the model uses the attribute, disabled while the tray's change
// was forbidden and whenever the document's settings may not be edited.
void ApplyBoxRule(HWND hDlg) {
  // Called after each event that may have changed the state of the boxes: a new tray, a copy of
  // the device status, a change in the status list.
  for (const Attribute& a : kAttributes) {
    const BOOL used = IsMediaTypeAttrUsed(a.pszKey);
    ShowDlgItem(hDlg, a.nLabel, used);
    ShowDlgItem(hDlg, a.nBox, used);
    if (used && g_paper.bForbidden) {
      EnableDlgItem(hDlg, a.nLabel, FALSE);
      EnableDlgItem(hDlg, a.nBox, FALSE);
    }
  }
  static const int kReadOnly[] = {kTrayGroup, 1005, 1003, 1084,        1086,         1089,
                                  1091,       1097, 1094, kCopyButton, kStatusGroup, 0};
  // Comes last, so that a document that may not be edited stays disabled whatever the loop above
  // did. The id list ends with 0.
  DetailDisableReadOnly(hDlg, PageOf(hDlg), kReadOnly);
}

// Without a selected tray the boxes keep what they show.
void RefreshSelection(HWND hDlg) {
  const TRAYINFO* tray = SelectedTray(hDlg);
  if (!tray) return;
  for (const Attribute& a : kAttributes) SelectBoxValue(hDlg, a.nBox, GetField(tray, a));
}

// Gives 0 for a row outside the list, including -1 for no row.
LONG TrayIdOfRow(LONG i) {
  ListedTray trays[OEMDEV_TRAY_COUNT];
  const LONG n = ListedTrays(trays);
  return i >= 0 && i < n ? trays[i].lId : 0;
}

void SelectTrayRow(HWND hDlg, LONG i) {
  HWND list = GetDlgItem(hDlg, kTrayList);
  // The list view reports this change with LVN_ITEMCHANGED before the call returns, so
  // OnTrayChanged is entered again. Callers therefore put the row in SelectedTrayRow first; the
  // nested call then sees no new tray and only refreshes the boxes.
  LvSetItemState(list, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  SendMessageW(list, LVM_ENSUREVISIBLE, i, FALSE);
}

void OnTrayChanged(HWND hDlg, LONG lItem) {
  // Reached when the code itself selects the row. Nothing new was chosen, so neither the counter
  // nor the rules come into play.
  if (lItem == SelectedTrayRow) {
    RefreshSelection(hDlg);
    return;
  }
  // A change made by a navigation key is let through at once and starts the count afresh.
  if (g_paper.bKeyboard) {
    g_paper.bKeyboard = FALSE;
    g_paper.lChanges = 0;
  } else if (++g_paper.lChanges >= 2) {
    g_paper.lChanges = 0;
    // After a mouse change the count stands at 1 while CheckPageRules runs. A further change
    // arriving in that time makes it 2, so the selection returns to the current row instead of
    // starting a second check inside the first.
    SelectTrayRow(hDlg, SelectedTrayRow);
    return;
  }
  OEMDEV* oem = OemOf(hDlg);
  if (!oem) return;
  const LONG previous = SelectedTrayRow;
  // The row and the source below are both switched before the check, because the rules judge the
  // working settings as they stand. The previous row is kept for the way back.
  SelectedTrayRow = lItem;
  g_paper.bForbidden = FALSE;
  RefreshTrayRow(hDlg, lItem);
  WCHAR text[260] = {};
  LvGetItemText(GetDlgItem(hDlg, kTrayList), lItem, 0, text, 260);
  ListedTray trays[OEMDEV_TRAY_COUNT];
  const LONG n = ListedTrays(trays);
  for (LONG i = 0; i < n; ++i) {
    WCHAR name[OPTION_SHORT_NAME_SIZE + 1];
    RowName(trays[i].pRow, name);
    // The tray is found by the name shown in the list, ignoring case; the first match decides the
    // source.
    if (lstrcmpiW(name, text) == 0) {
      oem->nDefaultSource = static_cast<SHORT>(trays[i].lId);
      break;
    }
  }
  const LONG result = CheckPageRules(hDlg, nullptr, 1006);
  // Declined means the user keeps the old tray: row, source and visible selection all go back, the
  // row before the selection so that the nested notification finds them equal.
  if (result == CONSTRAINT_DECLINED) {
    SelectedTrayRow = previous;
    oem->nDefaultSource = static_cast<SHORT>(TrayIdOfRow(previous));
    SelectTrayRow(hDlg, previous);
  } else if (result == CONSTRAINT_FORBIDDEN) {
    // Forbidden leaves the new row selected so that its values can be seen, but ApplyBoxRule below
    // disables the boxes.
    g_paper.bForbidden = TRUE;
    g_paper.lChanges = 0;
  } else {
    g_paper.lChanges = 0;
  }
  ApplyBoxRule(hDlg);
  RefreshSelection(hDlg);
}

// A new choice of an attribute of a tray entry, checked by the rules; the kept value comes back when
// they decline or forbid it. With bMediaType the document's media type follows the type.
void ChangeAttribute(HWND hDlg, TRAYINFO* pTray, const Attribute& a, BOOL bMediaType, LONG lDialogId) {
  // The choice is written first and checked afterwards, since the rules look at the settings and
  // not at the box. On refusal the field, the media type and the box are all put back, so the
  // three agree again.
  OEMDEV* oem = OemOf(hDlg);
  LONG value = 0;
  if (!oem || !pTray || !GetBoxValue(hDlg, a.nBox, &value)) return;
  const LONG kept = GetField(pTray, a);
  const SHORT keptMediaType = oem->nMediaType;
  SetField(pTray, a, value);
  // Only Paper Setting asks for this; the automatic entry never touches the document's media type.
  if (bMediaType && a.nBox == 1003) oem->nMediaType = static_cast<SHORT>(value);
  const LONG result = CheckPageRules(hDlg, nullptr, static_cast<WORD>(a.nBox));
  if (RulesRefused(result)) {
    SetField(pTray, a, kept);
    oem->nMediaType = keptMediaType;
    SelectBoxValue(hDlg, a.nBox, kept);
  }
  // Built after a possible restore, so the hints describe the values that were kept.
  BuildHintTexts(hDlg, PageOf(hDlg), lDialogId, 1);
}

// For each listed tray, finds the device row with the same keyword and then the settings entry
// with that keyword, and copies the attributes the device knows. Keywords are compared without
// regard to case.
void CopyDeviceStatus(HWND hDlg) {
  OEMDEV* oem = OemOf(hDlg);
  const DEVOPTION* dev = GetSheetDevOption(PageOf(hDlg));
  if (!oem || !dev) return;
  ListedTray trays[OEMDEV_TRAY_COUNT];
  const LONG n = ListedTrays(trays);
  for (LONG i = 0; i < n; ++i) {
    // One byte more than the field, zeroed, so that a keyword filling the field still ends.
    char keyword[OPTION_KEYWORD_SIZE + 1] = {};
    std::memcpy(keyword, trays[i].pRow + offsetof(OptionEntry, szKeyword), OPTION_KEYWORD_SIZE);
    for (int d = 0; d < DEVOPTION_TRAY_COUNT; ++d) {
      char devKey[33] = {};
      // Despite its name, this field is where the device row's tray keyword is read from.
      std::memcpy(devKey, dev->Tray[d].abyReserved0, 32);
      if (lstrcmpiA(devKey, keyword) != 0) continue;
      TRAYINFO* entry = nullptr;
      // The entries in use stand at the front; the first empty key ends the search.
      for (int e = 0; e < OEMDEV_TRAY_COUNT && oem->PTInfoEach[e].szKey[0]; ++e) {
        char key[33] = {};
        std::memcpy(key, oem->PTInfoEach[e].szKey, 32);
        if (lstrcmpiA(key, keyword) == 0) {
          entry = &oem->PTInfoEach[e];
          break;
        }
      }
      if (!entry) continue;
      const DEVOPTIONTRAY& t = dev->Tray[d];
      // -1, or 0xFF for the one-byte pre-punched field, means the device gave no value, and the
      // present setting stays. If the type is reported as 3 and the weight as -1, the entry takes
      // type 3 and keeps its weight.
      if (IsMediaTypeAttrUsed("MediaTypeList_Type") && t.nPaperType != -1) entry->nPaperType2 = t.nPaperType;
      if (IsMediaTypeAttrUsed("MediaTypeList_Weight") && t.nPaperWeight != -1)
        entry->nPaperWeight = t.nPaperWeight;
      if (IsMediaTypeAttrUsed("MediaTypeList_Color") && t.nPaperColor != -1)
        entry->nPaperColor = t.nPaperColor;
      if (IsMediaTypeAttrUsed("MediaTypeList_Hole") && t.nPaperPrePunched != 0xFF)
        entry->nPaperPrePunched = t.nPaperPrePunched;
    }
    RefreshTrayRow(hDlg, i);
  }
  // The selected tray may be among those just changed, so the boxes are brought in line with it.
  RefreshSelection(hDlg);
  ApplyBoxRule(hDlg);
}

// Rows of the tray list: the background over the whole row, then each column's text.
void DrawTrayListItem(HWND hDlg, const DRAWITEMSTRUCT* pItem) {
  // An item number of -1 comes from an empty list that has the focus: there is no row to draw,
  // only the focus.
  if (pItem->itemID == static_cast<UINT>(-1)) {
    DrawItemFocus(pItem, 0);
    return;
  }
  HWND list = pItem->hwndItem;
  RECT client = {};
  GetClientRect(list, &client);
  RECT row = pItem->rcItem;
  // The item rectangle is stretched to the list's width, less one pixel on each side, so that the
  // background runs under all columns.
  row.left += 1, row.right = client.right - 1;
  COLORREF back, text;
  // A disabled list is grey even where a row is selected, so this test comes before the selection.
  if (!IsWindowEnabled(list)) {
    back = GetSysColor(COLOR_BTNFACE), text = GetSysColor(COLOR_GRAYTEXT);
  } else if (pItem->itemState & ODS_SELECTED) {
    back = GetSysColor(COLOR_HIGHLIGHT), text = GetSysColor(COLOR_HIGHLIGHTTEXT);
  } else {
    back = static_cast<COLORREF>(SendMessageW(list, LVM_GETTEXTBKCOLOR, 0, 0));
    // CLR_NONE says that the list has no text background; it is not a colour a brush can be made
    // from.
    if (back == CLR_NONE) back = GetSysColor(COLOR_WINDOW);
    text = GetSysColor(COLOR_WINDOWTEXT);
  }
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(pItem->hDC, &row, brush);
  DeleteObject(brush);
  SetTextColor(pItem->hDC, text);
  SetBkMode(pItem->hDC, TRANSPARENT);
  HWND header = LvHeader(list);
  // Without a header only the tray name is drawn.
  const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
  for (int c = 0; c < columns; ++c) {
    RECT cell = {};
    if (c == 0) {
      // Column 0 needs its own message: asked for the bounds of column 0, LVM_GETSUBITEMRECT
      // returns the whole row, and the name would run under the other columns.
      LvGetRect(list, LVM_GETITEMRECT, pItem->itemID, 0, LVIR_LABEL, &cell);
      // 16 pixels for the image and 4 of spacing: a label starting at 2 has its text at 22.
      cell.left += 16 + 3 + 1;
      cell.top += 1;
    } else {
      LvGetRect(list, LVM_GETSUBITEMRECT, pItem->itemID, c, LVIR_BOUNDS, &cell);
      cell.left += 3;
    }
    WCHAR buffer[260] = {};
    LvGetItemText(list, pItem->itemID, c, buffer, 260);
    // DT_NOPREFIX keeps an ampersand in a name visible, and text too long for its column ends in
    // an ellipsis.
    DrawTextW(pItem->hDC, buffer, -1, &cell, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  if ((pItem->itemState & ODS_FOCUS) && GetFocus() == list) DrawFocusRect(pItem->hDC, &row);
}

void InitPaperSetting(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Has to be first, because PageOf, and through it nearly every helper below, depends on it.
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  SetWindowLongPtrW(hDlg, GWLP_ID, PAPER_SETTING_DIALOG_ID);
  Subclass(hDlg, kTrayList, TrayListProc);
  Subclass(hDlg, kStatusList, StatusListProc);
  OEMDEV* oem = GetSheetOemDev(pPage);
  // Taken before the source is changed below, so the snapshot holds the settings as they were when
  // the dialog opened.
  if (OEMDEV* snapshot = GetSheetOemDevSnapshot(pPage); oem && snapshot)
    std::memcpy(snapshot, oem, sizeof(OEMDEV));
  ApplyDispStrings(hDlg, pPage, PAPER_SETTING_DIALOG_ID);
  PaperTrayDialogState = kModePaperSetting;
  FillAttributeBoxes(hDlg);
  FillTrayList(hDlg);
  // The tray to show first: the document's tray, or the first one after the automatic tray.
  LONG row = -1;
  ListedTray trays[OEMDEV_TRAY_COUNT];
  const LONG n = ListedTrays(trays);
  if (oem) {
    // The automatic tray has no row of its own, so the first listed tray stands in for it.
    if (oem->nDefaultSource == TrayKeywordTable[0].nTrayId) {
      row = n > 0 ? 0 : -1;
    } else {
      for (LONG i = 0; i < n && row < 0; ++i)
        if (trays[i].lId == oem->nDefaultSource) row = i;
    }
    g_paper.nMediaTypeAtOpen = PaperSettingSavedMediaType = oem->nMediaType;
    g_paper.nSourceAtOpen = PaperSettingSavedSource = oem->nDefaultSource;
    // From here until WM_DESTROY the source names the tray being edited, not the document's
    // choice. It is 0 when no listed tray matches.
    oem->nDefaultSource = static_cast<SHORT>(row >= 0 ? trays[row].lId : 0);
  }
  CheckPageRules(hDlg, nullptr);
  BuildHintTexts(hDlg, pPage, PAPER_SETTING_DIALOG_ID, 1);
  // Set before SelectTrayRow, so that the notification it causes counts as no change and runs no
  // rules.
  SelectedTrayRow = row;
  g_paper.bKeyboard = FALSE, g_paper.lChanges = 0, g_paper.bForbidden = FALSE;
  if (row >= 0) SelectTrayRow(hDlg, row);
  RefreshSelection(hDlg);
  TakeDeviceTrays(pPage);
  InitMediaTypeListColumns(hDlg, kStatusList, TRUE);
  // The count is kept because WM_DRAWITEM passes it on for each row of the status list.
  g_paper.lStatusColumns = FillMediaTypeList(hDlg, pPage, kStatusList);
  // For a model without the status display, its controls are hidden and everything below moves up
  // into their place.
  if (g_pCmnDevCap && !g_pCmnDevCap->Dlg_MediaType_DevStatus) {
    for (int id : {kStatusGroup, kStatusList, kCopyButton}) ShowDlgItem(hDlg, id, FALSE);
    RECT top1 = {}, top2 = {};
    GetWindowRect(GetDlgItem(hDlg, kTrayGroup), &top1);
    GetWindowRect(GetDlgItem(hDlg, kStatusGroup), &top2);
    // The distance between the two group tops. With the status group at 40 and the tray group at
    // 180 it is 140: a box at 200 moves to 60, and the dialog becomes 140 pixels shorter.
    const int dy = top1.top - top2.top;
    for (int id : {kTrayGroup, kTrayList, 1005, 1003, 1089, 1091, 1084, 1086, 1097, 1094, 1, 2, 9}) {
      HWND item = GetDlgItem(hDlg, id);
      if (!item) continue;
      RECT r = {};
      GetWindowRect(item, &r);
      // GetWindowRect gives screen coordinates, but a child window is placed in those of its
      // parent.
      MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&r), 2);
      SetWindowPos(item, nullptr, r.left, r.top - dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT win = {};
    GetWindowRect(hDlg, &win);
    SetWindowPos(hDlg, nullptr, 0, 0, win.right - win.left, win.bottom - win.top - dy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ApplyBoxRule(hDlg);
  g_paper.bKeyboard = FALSE;
}

INT_PTR OnPaperSettingNotify(HWND hDlg, const NMHDR* pHdr) {
  if (pHdr->idFrom == kTrayList && pHdr->code == LVN_ITEMCHANGED) {
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(pHdr);
    // A click usually brings several notifications, one for the row losing the selection and one
    // for the row gaining it. Going from row 0 to row 2, only the one for row 2 passes this test.
    if ((nm->uChanged & LVIF_STATE) && (nm->uNewState & LVIS_SELECTED) && !(nm->uOldState & LVIS_SELECTED))
      OnTrayChanged(hDlg, nm->iItem);
  } else if (pHdr->idFrom == kStatusList && pHdr->code == LVN_ITEMCHANGED) {
    ApplyBoxRule(hDlg);
  } else if ((pHdr->idFrom == kTrayList || pHdr->idFrom == kStatusList) && pHdr->code == LVN_KEYDOWN) {
    g_paper.lChanges = 0;
    g_paper.bKeyboard = FALSE;
    // The list view sends this before it acts on the key, so the flag is already set when the
    // resulting selection change arrives. Other keys leave it cleared.
    const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(pHdr)->wVKey;
    if (GetFocus() == GetDlgItem(hDlg, kTrayList) && (key == VK_UP || key == VK_DOWN || key == VK_HOME ||
                                                      key == VK_END || key == VK_PRIOR || key == VK_NEXT))
      g_paper.bKeyboard = TRUE;
  }
  return 0;
}

// ---- Auto-tray paper settings ------------------------------------------------------------------

const DWORD kAutoHelpIds[] = {kStatusGroup,
                              1600,
                              kStatusList,
                              1600,
                              1005,
                              1610,
                              1003,
                              1610,
                              1084,
                              1620,
                              1086,
                              1620,
                              1089,
                              1630,
                              1091,
                              1630,
                              1097,
                              1640,
                              1094,
                              1640,
                              1069,
                              0xFFFFFFFFu,
                              DETAIL_DEFAULT_BUTTON,
                              9510,
                              0,
                              0};
// Each open Auto Tray dialog's own data: the columns its status list shows.
struct AutoTrayState {
  LONG nStatusColumns;
};

// Gives 0 when the dialog has no state, as before InitAutoTray has stored it.
LONG StatusColumns(HWND hDlg) {
  const AutoTrayState* state = FindDialogState<AutoTrayState>(hDlg);
  return state ? state->nStatusColumns : 0;
}

void ShowAutoValues(HWND hDlg) {
  OEMDEV* oem = OemOf(hDlg);
  if (!oem) return;
  for (const Attribute& a : kAttributes) SelectBoxValue(hDlg, a.nBox, GetField(&oem->PTInfoAuto, a));
}

void InitAutoTray(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  SetWindowLongPtrW(hDlg, GWLP_ID, AUTO_TRAY_PAPER_DIALOG_ID);
  Subclass(hDlg, kStatusList, StatusListProc);
  OEMDEV* oem = GetSheetOemDev(pPage);
  if (OEMDEV* snapshot = GetSheetOemDevSnapshot(pPage); oem && snapshot)
    std::memcpy(snapshot, oem, sizeof(OEMDEV));
  ApplyDispStrings(hDlg, pPage, AUTO_TRAY_PAPER_DIALOG_ID);
  PaperTrayDialogState = kModeAutoTray;
  // The rules run before the boxes are filled, so ShowAutoValues shows the automatic entry as the
  // rules left it.
  CheckPageRules(hDlg, nullptr);
  BuildHintTexts(hDlg, pPage, AUTO_TRAY_PAPER_DIALOG_ID, 1);
  FillAttributeBoxes(hDlg);
  ShowAutoValues(hDlg);
  TakeDeviceTrays(pPage);
  InitMediaTypeListColumns(hDlg, kStatusList, TRUE);
  const LONG columns = FillMediaTypeList(hDlg, pPage, kStatusList);
  // Released in WM_NCDESTROY by the dialog procedure.
  if (AutoTrayState* state = MakeDialogState<AutoTrayState>(hDlg)) state->nStatusColumns = columns;
  for (const Attribute& a : kAttributes) {
    const BOOL used = IsMediaTypeAttrUsed(a.pszKey);
    ShowDlgItem(hDlg, a.nLabel, used);
    ShowDlgItem(hDlg, a.nBox, used);
  }
  static const int kReadOnly[] = {kStatusGroup,          1005, 1003, 1084, 1086, 1089, 1091, 1097, 1094,
                                  DETAIL_DEFAULT_BUTTON, 0};
  DetailDisableReadOnly(hDlg, pPage, kReadOnly);
}

// Only the four attributes of the automatic entry return to their defaults; other settings stay.
// Without a page, settings or defaults nothing changes.
void AutoTrayDefault(HWND hDlg) {
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  FocusDlgItemOnce(hDlg, DETAIL_DEFAULT_BUTTON);
  OEMDEV* oem = OemOf(hDlg);
  const OEMDEV* defaults = page ? LoadSheetDefaultOemDev(page) : nullptr;
  if (!oem || !defaults) return;
  for (const Attribute& a : kAttributes) {
    const LONG d = GetField(&defaults->PTInfoAuto, a);
    // A field that already has its default is left alone, and so is its box.
    if (GetField(&oem->PTInfoAuto, a) == d) continue;
    SetField(&oem->PTInfoAuto, a, d);
    SelectBoxValue(hDlg, a.nBox, d);
  }
}

// FALSE for any control other than the four boxes, which leaves their measuring to the system. It
// works from the message alone, since it can arrive before the page is stored.
BOOL MeasureBox(LPARAM lParam) {
  auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  if (m->CtlType != ODT_COMBOBOX || !AttributeOfBox(static_cast<int>(m->CtlID))) return FALSE;
  m->itemHeight = 16;
  return TRUE;
}

}  // namespace

INT_PTR CALLBACK PaperSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  // The device's hook sees each message first, and one it takes gets no further, not even to the
  // init or destroy code below.
  if (CallDeviceDialogHook(PAPER_SETTING_DIALOG_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  PageComboProc(hDlg, uMsg, wParam, lParam);
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  switch (uMsg) {
    case WM_INITDIALOG:
      InitPaperSetting(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_DESTROY:
      Unsubclass(hDlg, kTrayList);
      Unsubclass(hDlg, kStatusList);
      if (auto images = reinterpret_cast<HIMAGELIST>(
              SendMessageW(GetDlgItem(hDlg, kTrayList), LVM_GETIMAGELIST, LVSIL_SMALL, 0)))
        ImageList_Destroy(images);
      PaperTrayDialogState = 0;
      // Done after OK as well as after Cancel: what the dialog is meant to change are the tray
      // entries, and the document's source and media type were only borrowed for the rules.
      if (OEMDEV* oem = OemOf(hDlg)) {
        oem->nMediaType = g_paper.nMediaTypeAtOpen;
        oem->nDefaultSource = g_paper.nSourceAtOpen;
      }
      return 0;
    case WM_COMMAND:
      if (!page) return 0;
      // The whole wParam is compared, so a button matches only with notification code 0 and a box
      // only with CBN_SELENDOK.
      switch (wParam) {
        case IDOK:
          g_paper.bForbidden = FALSE;
          EndDialog(hDlg, IDOK);
          return 1;
        case IDCANCEL:
          g_paper.bForbidden = FALSE;
          return CancelDialogRestore(hDlg, page);
        case 9:
          return DetailDialogHelp(hDlg, 1500, nullptr, nullptr);
        case kCopyButton:
          CopyDeviceStatus(hDlg);
          return 1;
        // Windows sends this only for a choice made by the user. Setting the selection from code
        // does not cause it, so the restore in ChangeAttribute cannot start another check.
        case MAKEWPARAM(1003, CBN_SELENDOK):
        case MAKEWPARAM(1086, CBN_SELENDOK):
        case MAKEWPARAM(1091, CBN_SELENDOK):
        case MAKEWPARAM(1094, CBN_SELENDOK): {
          TRAYINFO* tray = SelectedTray(hDlg);
          if (!tray) return 1;
          ChangeAttribute(hDlg, tray, *AttributeOfBox(LOWORD(wParam)), TRUE, PAPER_SETTING_DIALOG_ID);
          // Needed after a refusal too, because the row's text must match the value finally kept.
          RefreshTrayRow(hDlg, SelectedTrayRow);
          InvalidateRect(GetDlgItem(hDlg, kTrayList), nullptr, FALSE);
          return 1;
        }
      }
      return 0;
    case WM_NOTIFY:
      return page ? OnPaperSettingNotify(hDlg, reinterpret_cast<const NMHDR*>(lParam)) : 0;
    case WM_MEASUREITEM:
      return MeasureBox(lParam);
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (AttributeOfBox(static_cast<int>(item->CtlID)))
        DrawIconComboItem(hDlg, item);
      else if (item->CtlID == kStatusList)
        DrawMediaTypeListItem(hDlg, item, g_paper.lStatusColumns, kStatusList, FALSE);
      else if (item->CtlID == kTrayList)
        DrawTrayListItem(hDlg, item);
      else
        return 0;
      return 1;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kPaperHelpIds);
      return 0;
  }
  return 0;
}

INT_PTR CALLBACK AutoTrayPaperSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Stands before the hook so that the state is released even if the hook takes the message. It is
  // the last message the window receives, so nothing asks for the state afterwards.
  if (uMsg == WM_NCDESTROY) FreeDialogState<AutoTrayState>(hDlg);
  INT_PTR hooked = 0;
  if (CallDeviceDialogHook(AUTO_TRAY_PAPER_DIALOG_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  PageComboProc(hDlg, uMsg, wParam, lParam);
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  switch (uMsg) {
    case WM_INITDIALOG:
      InitAutoTray(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_DESTROY:
      Unsubclass(hDlg, kStatusList);
      PaperTrayDialogState = 0;
      return 0;
    case WM_COMMAND:
      if (!page) return 0;
      switch (wParam) {
        case IDOK:
          EndDialog(hDlg, IDOK);
          return 1;
        case IDCANCEL:
          return CancelDialogRestore(hDlg, page);
        case 9:
          return DetailDialogHelp(hDlg, 1560, nullptr, nullptr);
        case DETAIL_DEFAULT_BUTTON:
          AutoTrayDefault(hDlg);
          return 1;
        case MAKEWPARAM(1003, CBN_SELENDOK):
        case MAKEWPARAM(1086, CBN_SELENDOK):
        case MAKEWPARAM(1091, CBN_SELENDOK):
        case MAKEWPARAM(1094, CBN_SELENDOK):
          // The automatic entry is always there, so unlike Paper Setting no row has to be
          // selected.
          if (OEMDEV* oem = OemOf(hDlg))
            ChangeAttribute(hDlg, &oem->PTInfoAuto, *AttributeOfBox(LOWORD(wParam)), FALSE,
                            AUTO_TRAY_PAPER_DIALOG_ID);
          return 1;
      }
      return 0;
    case WM_MEASUREITEM:
      return MeasureBox(lParam);
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (AttributeOfBox(static_cast<int>(item->CtlID)))
        DrawIconComboItem(hDlg, item);
      else if (item->CtlID == kStatusList)
        DrawMediaTypeListItem(hDlg, item, StatusColumns(hDlg), kStatusList, FALSE);
      else
        return 0;
      return 1;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kAutoHelpIds);
      return 0;
  }
  return 0;
}

// The page travels as the dialog's init parameter; WM_INITDIALOG receives it as lParam and stores
// it for PageOf. OpenAutoTrayPaperDlg works the same way.
INT_PTR OpenPaperSettingDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hPageWnd, PAPER_SETTING_DIALOG_ID, PaperSettingDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}

INT_PTR OpenAutoTrayPaperDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hPageWnd, AUTO_TRAY_PAPER_DIALOG_ID, AutoTrayPaperSettingDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
