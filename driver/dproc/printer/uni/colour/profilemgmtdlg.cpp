// The Color Profile Management dialog and its two pages.
#include "colour/profilemgmtdlg.h"

#include <commctrl.h>

#include <cstring>
#include <initializer_list>

#include "colour/colorsettingdlg.h"
#include "colour/profilecheck.h"
#include "colour/residentprofiles.h"
#include "dialogs/detailframe.h"
#include "dialogs/overlayinfodlg.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/dialogstate.h"
#include "framework/helpsupport.h"
#include "framework/pagehooks.h"
#include "messagetables.h"
#include "modeldata/capability.h"
#include "modeldata/optionrows.h"
#include "overlay/formvalidators.h"
#include "settings/editfields.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "startup.h"

namespace {

// Edits the driver's colour-profile lists, one list per tab. A frame dialog owns the tab control
// and one child page, and passes tab changes, OK and activation to the page as WM_PROFILE
// messages. The page edits working copies kept in the sheet's work area: filling shows the current
// tab's list, and leaving a tab saves its rows back. OK copies the working lists to the stored
// ones and writes them out for the printer, while Cancel leaves the stored lists alone. Destroying
// the page frees the working and device lists.
constexpr int kTab = 1531, kAvailLabel = 1532, kAvail = 1533, kAddSel = 1534, kAddAll = 1535, kRemove = 1536,
              kDriverLabel = 1537, kDriver = 1538, kNew = 1540, kEditGroup = 1541, kFileLabel = 1542,
              kFile = 1543, kProfLabel = 1544, kProf = 1545, kLocLabel = 1621, kLoc = 1624, kLocIcon = 1640;
// Limits the two edits and sizes the buffers, which take one more character for the terminator.
constexpr int kNameLimit = PROFILE_FILE_NAME_LIMIT;
// Entries allocated for each working and stored list. Counts are cut to this before anything is
// copied, and both allocations must keep the same size.
constexpr int kWorkingRoom = RESIDENT_PROFILE_READ_MAX;
constexpr LONG kHintPageInit = 2287, kHintPageEdit = 2286;

#define NO_HELP 0xFFFFFFFFu
const DWORD kFrameHelp[] = {kTab, NO_HELP, 0, 0};
const DWORD kPageHelp[] = {1532, 6910,    1533, 6910,    1537, 6915,    1538, 6915, 1534, 6920,
                           1535, 6925,    1536, 6930,    1540, 6935,    1542, 6945, 1543, 6945,
                           1544, 6950,    1545, 6950,    1621, 6955,    1640, 6955, 1624, 6955,
                           1541, NO_HELP, 1015, NO_HELP, 1016, NO_HELP, 0,    0};
const DWORD kPage2Help[] = {1536, 6930, 1537, 6915,    1538, 6915,    1540, 6935,    1542, 6945,
                            1543, 6945, 1544, 6950,    1545, 6950,    1621, 6955,    1640, 6955,
                            1624, 6955, 1541, NO_HELP, 1015, NO_HELP, 1016, NO_HELP, 0,    0};

// Ids that UpdateProfilePageControls disables when the document settings may not be edited; a zero
// ends the list. The second list lacks 1532 to 1535, the available list and its buttons.
const int kReadOnly126[] = {1532, 1533, 1534, 1535, 1536, 1537, 1538, 1540,
                            1541, 1542, 1543, 1544, 1545, 1621, 1624, 0};
const int kReadOnly2524[] = {1536, 1537, 1538, 1540, 1541, 1542, 1543, 1544, 1545, 1621, 1624, 0};

// The tabs: display-string key, built-in text, and the list kind (for the hidden-tab choice).
struct TabRow {
  const char* pszKey;
  const char16_t* pszDefault;
  int nKind;
};
// The order here is the order of the tabs. TabToProfileList turns a tab number back into a kind on
// its own, so a change of order or of the hiding rules has to be made in both places.
const TabRow kTabRows[] = {{"Prof_RGBColor", u"RGB Color", RESIDENT_PROFILES_RGB_SOURCE},
                           {"Prof_Simulation", u"Simulation", RESIDENT_PROFILES_SIMULATION},
                           {"Prof_Destination", u"Destination", RESIDENT_PROFILES_DESTINATION}};
// The order is the column order, and the rest of the code relies on it: 0 is the file name, 1 the
// profile name, 2 the location.
const TabRow kColumnRows[] = {{"Prof_FileNameList", u"File Name", 0},
                              {"Prof_ProfNameList", u"Profile Name", 1},
                              {"Prof_LocationList", u"Location", 2}};

// Per page window: which page it is and its tooltip window.
struct PageState {
  BOOL bTwo;  // page 2524
  HWND hTip;
  // Read once when the page opens, after the rules have run; the Location controls can be enabled
  // only while it is TRUE.
  BOOL bInfoIconOff;
};

// Never null while the page lives; a page that could not keep its data shares a blank one.
PageState& PageStateOf(HWND hDlg) {
  // Being static, it starts zeroed and outlives the call, so the reference stays valid. It also
  // serves messages that reach the page before InitPage has made its state.
  static PageState spare;
  PageState* state = FindDialogState<PageState>(hDlg);
  return state ? *state : spare;
}

// Selects the tabs and the page: 2 leaves out Destination, 3 leaves out Simulation, 4 uses the
// two-tab page. Without model data it is 1, which shows three tabs.
LONG MgrType() {
  return g_pCmnDevCap ? g_pCmnDevCap->ColorProfile_MgrType : 1;
}

LPPROPSHEETPAGEW PageOf(HWND hDlg) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
}
SheetWorkArea* WorkOf(HWND hDlg) {
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  return page ? GetSheetWorkArea(page) : nullptr;
}

// The text of the model's Dlg_ManageProfile string of that key, or the built-in one.
void DispText(const TabRow& row, LPWSTR pszOut, int cch) {
  // The built-in text goes in first, so a missing table, a missing key and an empty model text all
  // leave it standing.
  lstrcpynW(pszOut, row.pszDefault, cch);
  const DispStringRow* rows = FindDialogDispStrings(PROFILE_PAGE_ID);
  // The search begins at the second row of the table and ends at the first row with an empty key.
  for (const DispStringRow* r = rows ? rows + 1 : nullptr; r && r->szKey[0]; ++r) {
    if (std::strcmp(r->szKey, row.pszKey) != 0) continue;
    WCHAR text[DISP_STRING_TEXT];
    std::memcpy(text, r->szText, sizeof text);
    if (text[0]) lstrcpynW(pszOut, text, cch);
    return;
  }
}

// The tab rows the page shows, in order (count returned).
int ShownTabs(BOOL bTwo, const TabRow** pRows) {
  // The caller's array needs room for three rows. With kind 3 it receives RGB Color and
  // Destination, so tab 1 then shows Destination; with kind 2, tab 1 shows Simulation.
  int n = 0;
  const LONG kind = MgrType();
  for (const TabRow& row : kTabRows) {
    if (bTwo && n == 2) break;
    if (!bTwo && kind == 2 && row.nKind == RESIDENT_PROFILES_DESTINATION) continue;
    if (!bTwo && kind == 3 && row.nKind == RESIDENT_PROFILES_SIMULATION) continue;
    pRows[n++] = &row;
  }
  return n;
}

HWND FrameTab(HWND hPage) {
  return GetDlgItem(GetParent(hPage), kTab);
}
int CurrentTab(HWND hPage) {
  return static_cast<int>(SendMessageW(FrameTab(hPage), TCM_GETCURSEL, 0, 0));
}

// The list kind of a tab; -1 for none.
int TabToProfileList(int nTab, BOOL bTwo) {
  // On the two-tab page the tab number itself is the list kind. Any other number gives -1,
  // including the -1 the tab control reports when no tab is selected.
  if (bTwo) return nTab == 0 || nTab == 1 ? nTab : -1;
  const LONG kind = MgrType();
  switch (nTab) {
    case 0:
      return RESIDENT_PROFILES_RGB_SOURCE;
    case 1:
      return kind == 3 ? RESIDENT_PROFILES_DESTINATION : RESIDENT_PROFILES_SIMULATION;
    case 2:
      return kind == 1 ? RESIDENT_PROFILES_DESTINATION : -1;
    default:
      return -1;
  }
}

// --- List view rows -------------------------------------------------------------------------------

int RowCount(HWND hDlg, int nList) {
  return static_cast<int>(SendDlgItemMessageW(hDlg, nList, LVM_GETITEMCOUNT, 0, 0));
}
int SelectedRow(HWND hDlg, int nList) {
  // A missing list counts as having no selection, which lets the shared code run on the page
  // variant without the available list.
  if (!GetDlgItem(hDlg, nList)) return -1;
  return static_cast<int>(SendDlgItemMessageW(hDlg, nList, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
}
void CellText(HWND hDlg, int nList, int nRow, int nColumn, LPWSTR pszOut, int cch) {
  // Emptied first, so the caller has a valid string even if the list writes nothing.
  pszOut[0] = 0;
  LVITEMW item = {};
  item.iSubItem = nColumn;
  item.pszText = pszOut;
  item.cchTextMax = cch;
  SendDlgItemMessageW(hDlg, nList, LVM_GETITEMTEXTW, nRow, reinterpret_cast<LPARAM>(&item));
}
void SetCell(HWND hDlg, int nList, int nRow, int nColumn, LPCWSTR pszText) {
  LVITEMW item = {};
  item.iSubItem = nColumn;
  item.pszText = const_cast<LPWSTR>(pszText);
  SendDlgItemMessageW(hDlg, nList, LVM_SETITEMTEXTW, nRow, reinterpret_cast<LPARAM>(&item));
}
// In the driver list the value is 1 for a profile the printer also has and 0 for one that was
// typed in. It decides whether the file name can be edited, whether the icon is drawn and where a
// removed row goes.
LPARAM RowValue(HWND hDlg, int nList, int nRow) {
  LVITEMW item = {};
  item.mask = LVIF_PARAM;
  item.iItem = nRow;
  SendDlgItemMessageW(hDlg, nList, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  return item.lParam;
}
int AppendRow(HWND hDlg, int nList, LPCWSTR pszFile, LPCWSTR pszProfile, LPCWSTR pszLocation, LPARAM value) {
  LVITEMW item = {};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  // The index is the current row count, which places the new row at the end.
  item.iItem = RowCount(hDlg, nList);
  item.pszText = const_cast<LPWSTR>(pszFile);
  item.lParam = value;
  const int row =
      static_cast<int>(SendDlgItemMessageW(hDlg, nList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  if (row < 0) return row;
  // Inserting a row sets column 0 only, so the other two texts are set afterwards and need the
  // index the insertion returned.
  SetCell(hDlg, nList, row, 1, pszProfile);
  SetCell(hDlg, nList, row, 2, pszLocation);
  return row;
}
void SelectRow(HWND hDlg, int nList, int nRow, BOOL bSelect) {
  LVITEMW item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = bSelect ? LVIS_SELECTED | LVIS_FOCUSED : 0;
  SendDlgItemMessageW(hDlg, nList, LVM_SETITEMSTATE, nRow, reinterpret_cast<LPARAM>(&item));
  if (bSelect) SendDlgItemMessageW(hDlg, nList, LVM_ENSUREVISIBLE, nRow, FALSE);
}
void ClearSelection(HWND hDlg, int nList) {
  // Row -1 applies the state change to every row of the list, which saves looking for the selected
  // one.
  if (GetDlgItem(hDlg, nList)) SelectRow(hDlg, nList, -1, FALSE);
}

// The widest text of a column plus the margins, at least 50 pixels.
void FitProfileListColumns(HWND hDlg, int nList) {
  HWND hList = GetDlgItem(hDlg, nList);
  if (!hList) return;
  HWND hHeader = reinterpret_cast<HWND>(SendMessageW(hList, LVM_GETHEADER, 0, 0));
  const LONG margin = hHeader ? static_cast<LONG>(SendMessageW(hHeader, HDM_GETBITMAPMARGIN, 0, 0)) : 0;
  // The Location column is left out and keeps the width of its heading from InitPage.
  for (int column = 0; column < 2; ++column) {
    LONG widest = 0;
    for (int row = 0, n = RowCount(hDlg, nList); row < n; ++row) {
      WCHAR text[kNameLimit + 1];
      CellText(hDlg, nList, row, column, text, kNameLimit + 1);
      const LONG w =
          static_cast<LONG>(SendMessageW(hList, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text)));
      if (w > widest) widest = w;
    }
    // The first column gets 16 pixels more. With a widest text of 20 and a margin of 6 it comes to
    // 42 and is raised to 50; with a text of 100 it becomes 122.
    LONG width = widest + margin + (column == 0 ? 16 : 0);
    if (width < 50) width = 50;
    SendMessageW(hList, LVM_SETCOLUMNWIDTH, column, width);
  }
}

// --- The working and device lists -------------------------------------------------------------------

ResidentProfileEntry* Working(SheetWorkArea* w, int nKind) {
  return static_cast<ResidentProfileEntry*>(w->apWorkingProfiles[nKind]);
}
ResidentProfileEntry* Device(SheetWorkArea* w, int nKind) {
  return static_cast<ResidentProfileEntry*>(w->apDeviceProfiles[nKind]);
}

void LocationText(LONG value, LPWSTR pszOut, int cch) {
  // The callee takes the room in bytes, so 64 characters are passed as 128.
  GetProfileLocationText(value, pszOut, static_cast<DWORD>(cch * sizeof(WCHAR)));
}

// Whether a list holds the (file name, location) pair; names compared without regard to case.
BOOL ListHolds(const ResidentProfileEntry* pList, LONG nCount, LPCWSTR pszFile, LONG location) {
  // The file name and the location together identify a profile: the same file name at two
  // locations is two profiles. A null list holds nothing.
  for (LONG i = 0; pList && i < nCount; ++i) {
    WCHAR file[RESIDENT_PROFILE_NAME_CHARS];
    std::memcpy(file, pList[i].szDownloadName, sizeof file);
    LONG src;
    std::memcpy(&src, &pList[i].dwSrcType, sizeof src);
    if (src == location && lstrcmpiW(file, pszFile) == 0) return TRUE;
  }
  return FALSE;
}

void EntryTexts(const ResidentProfileEntry& e, LPWSTR pszFile, LPWSTR pszProfile, LPWSTR pszLocation,
                LONG* pLoc) {
  std::memcpy(pszFile, e.szDownloadName, sizeof e.szDownloadName);
  std::memcpy(pszProfile, e.szProfileName, sizeof e.szProfileName);
  // Both names are cut at their last character after the copy, so an entry that fills its field
  // still gives terminated strings. The location buffer must hold 64 characters.
  pszFile[RESIDENT_PROFILE_NAME_CHARS - 1] = pszProfile[RESIDENT_PROFILE_NAME_CHARS - 1] = 0;
  std::memcpy(pLoc, &e.dwSrcType, sizeof *pLoc);
  LocationText(*pLoc, pszLocation, 64);
}

void FillAvailableList(HWND hDlg) {
  if (!GetDlgItem(hDlg, kAvail)) return;
  // Redrawing stays off while the rows are replaced and is turned on again at the end, followed by
  // an explicit repaint.
  SendDlgItemMessageW(hDlg, kAvail, WM_SETREDRAW, FALSE, 0);
  SendDlgItemMessageW(hDlg, kAvail, LVM_DELETEALLITEMS, 0, 0);
  SheetWorkArea* w = WorkOf(hDlg);
  const int kind = TabToProfileList(CurrentTab(hDlg), PageStateOf(hDlg).bTwo);
  if (w && kind >= 0) {
    // The RGB tab accepts just the RGB source class; the other tabs accept the printer class.
    const DWORD wanted =
        kind == RESIDENT_PROFILES_RGB_SOURCE ? PROFILE_CLASS_RGB_SOURCE : PROFILE_CLASS_PRINTER;
    const ResidentProfileEntry* device = Device(w, kind);
    for (LONG i = 0; device && i < w->anDeviceProfileCount[kind]; ++i) {
      DWORD cls;
      std::memcpy(&cls, &device[i].dwProfileClass, sizeof cls);
      WCHAR file[RESIDENT_PROFILE_NAME_CHARS], prof[RESIDENT_PROFILE_NAME_CHARS], loc[64];
      LONG location = 0;
      EntryTexts(device[i], file, prof, loc, &location);
      // A profile already in the working list is skipped, so it does not appear on both sides. The
      // comparison uses the saved working list, not the rows on screen, so that list has to be up
      // to date before this runs.
      if (cls != wanted || ListHolds(Working(w, kind), w->anWorkingProfileCount[kind], file, location))
        continue;
      AppendRow(hDlg, kAvail, file, prof, loc, 0);
    }
  }
  FitProfileListColumns(hDlg, kAvail);
  SendDlgItemMessageW(hDlg, kAvail, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(GetDlgItem(hDlg, kAvail), nullptr, TRUE);
}

void FillDriverList(HWND hDlg) {
  SendDlgItemMessageW(hDlg, kDriver, WM_SETREDRAW, FALSE, 0);
  SendDlgItemMessageW(hDlg, kDriver, LVM_DELETEALLITEMS, 0, 0);
  SheetWorkArea* w = WorkOf(hDlg);
  const int kind = TabToProfileList(CurrentTab(hDlg), PageStateOf(hDlg).bTwo);
  if (w && kind >= 0) {
    // Each row is compared with the device list to set its value. A pair the printer reports gets
    // 1, which locks its file name; the others get 0 and stay editable.
    const ResidentProfileEntry* working = Working(w, kind);
    for (LONG i = 0; working && i < w->anWorkingProfileCount[kind]; ++i) {
      WCHAR file[RESIDENT_PROFILE_NAME_CHARS], prof[RESIDENT_PROFILE_NAME_CHARS], loc[64];
      LONG location = 0;
      EntryTexts(working[i], file, prof, loc, &location);
      AppendRow(hDlg, kDriver, file, prof, loc,
                ListHolds(Device(w, kind), w->anDeviceProfileCount[kind], file, location) ? 1 : 0);
    }
  }
  // Setting the edits raises change notifications, but the refilled list has no selected row, so
  // OnEditText finds nothing to overwrite.
  SetDlgItemTextW(hDlg, kFile, u"");
  SetDlgItemTextW(hDlg, kProf, u"");
  FitProfileListColumns(hDlg, kDriver);
  SendDlgItemMessageW(hDlg, kDriver, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(GetDlgItem(hDlg, kDriver), nullptr, TRUE);
}

// The value of the first Location item whose text is the text (exactly, or without regard to case).
BOOL LocationValueOfText(HWND hDlg, LPCWSTR pszText, BOOL bIgnoreCase, LONG* pValue) {
  // The list rows keep the location as text, so this turns it back into the value to store.
  // Without a match the output is left untouched and FALSE is returned.
  for (int i = 0, n = static_cast<int>(ComboGetCount(hDlg, kLoc)); i < n; ++i) {
    WCHAR text[128] = {};
    ComboGetLBText(hDlg, kLoc, i, text);
    if (bIgnoreCase ? lstrcmpiW(text, pszText) == 0 : lstrcmpW(text, pszText) == 0) {
      *pValue = static_cast<LONG>(ComboGetItemData(hDlg, kLoc, i));
      return TRUE;
    }
  }
  return FALSE;
}
void SelectLocationValue(HWND hDlg, LONG value) {
  // Cleared first, so a value that is not among the items leaves the box without a selection
  // instead of showing the previous one.
  ComboSetCurSel(hDlg, kLoc, -1);
  for (int i = 0, n = static_cast<int>(ComboGetCount(hDlg, kLoc)); i < n; ++i)
    if (static_cast<LONG>(ComboGetItemData(hDlg, kLoc, i)) == value) {
      ComboSetCurSel(hDlg, kLoc, i);
      return;
    }
}

void FillLocationList(HWND hDlg) {
  ComboResetContent(hDlg, kLoc);
  const OptionLongTextEntry* rows =
      g_pCmnDevCap ? static_cast<const OptionLongTextEntry*>(g_pCmnDevCap->pProfLocation) : nullptr;
  // The table ends at the first row with an empty keyword; without model data the box stays empty.
  for (const OptionLongTextEntry* row = rows; row && row->head.szKeyword[0]; ++row) {
    // Zeroed and one character longer than the option's name field, so a name that fills the field
    // is still terminated.
    WCHAR name[OPTION_NAME_SIZE + 1] = {};
    std::memcpy(name, row->head.szName, sizeof row->head.szName);
    const LONG index = static_cast<LONG>(ComboGetCount(hDlg, kLoc));
    ComboInsertString(hDlg, kLoc, index, name);
    ComboSetItemData(hDlg, kLoc, index, row->head.nValue);
  }
  OEMDEV* p = PageOf(hDlg) ? GetSheetOemDev(PageOf(hDlg)) : nullptr;
  SelectLocationValue(hDlg, p ? p->dwProfSrcType : 0);
}

// --- Control states ------------------------------------------------------------------------------------

void UpdateProfilePageControls(HWND hDlg) {
  const int drivers = RowCount(hDlg, kDriver);
  const int driverSel = SelectedRow(hDlg, kDriver);
  const BOOL hasAvail = GetDlgItem(hDlg, kAvail) != nullptr;
  const int avail = hasAvail ? RowCount(hDlg, kAvail) : 0;
  const int availSel = SelectedRow(hDlg, kAvail);
  // Add and New need one free place in the driver list, which holds at most
  // PROFILE_DRIVER_LIST_MAX rows.
  const BOOL room = drivers < PROFILE_DRIVER_LIST_MAX;
  EnableDlgItem(hDlg, kAddSel, availSel >= 0 && room);
  EnableDlgItem(hDlg, kNew, room);
  // Add All is offered only when the whole available list fits. With three places left and five
  // available rows it is disabled, although Add Selected still works.
  EnableDlgItem(hDlg, kAddAll, avail > 0 && avail + drivers <= PROFILE_DRIVER_LIST_MAX);
  EnableDlgItem(hDlg, kRemove, driverSel >= 0);
  // The file name can be edited only for a row with value 0. A row the printer reports keeps its
  // file name, but its profile name can still be changed.
  const BOOL fileOn = driverSel >= 0 && RowValue(hDlg, kDriver, driverSel) == 0;
  EnableDlgItem(hDlg, kFileLabel, fileOn);
  EnableDlgItem(hDlg, kFile, fileOn);
  // Location needs three things together: the flag read at opening, at least two choices, and a
  // row whose file name is editable.
  const BOOL locOn = PageStateOf(hDlg).bInfoIconOff && ComboGetCount(hDlg, kLoc) >= 2 && fileOn;
  EnableDlgItem(hDlg, kLocLabel, locOn);
  EnableDlgItem(hDlg, kLoc, locOn);
  EnableDlgItem(hDlg, kProfLabel, driverSel >= 0);
  EnableDlgItem(hDlg, kProf, driverSel >= 0);
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  // This must come last, because the lines above would otherwise enable controls again on a
  // read-only sheet.
  if (page && !CanEditDocSettings(page))
    for (const int* id = PageStateOf(hDlg).bTwo ? kReadOnly2524 : kReadOnly126; *id; ++id)
      EnableDlgItem(hDlg, *id, FALSE);
}

BOOL IsProfileEditValid(HWND hDlg) {
  const int sel = SelectedRow(hDlg, kDriver);
  // With no row selected nothing is being edited, so there is nothing to refuse.
  if (sel < 0) return TRUE;
  WCHAR file[kNameLimit + 1] = {};
  GetDlgItemTextW(hDlg, kFile, file, kNameLimit + 1);
  if (!file[0]) return FALSE;
  WCHAR loc[64];
  CellText(hDlg, kDriver, sel, 2, loc, 64);
  // Both lists are searched, so a typed entry cannot repeat a profile that is still waiting on the
  // available side. The selected row is skipped, since it would match itself.
  for (int list : {kDriver, kAvail}) {
    if (!GetDlgItem(hDlg, list)) continue;
    for (int row = 0, n = RowCount(hDlg, list); row < n; ++row) {
      if (list == kDriver && row == sel) continue;
      WCHAR other[kNameLimit + 1], otherLoc[64];
      CellText(hDlg, list, row, 0, other, kNameLimit + 1);
      CellText(hDlg, list, row, 2, otherLoc, 64);
      // The pair has to match: "A.ICC" and "a.icc" at one location clash, while the same names at
      // different locations are accepted.
      if (lstrcmpiW(other, file) == 0 && lstrcmpiW(otherLoc, loc) == 0) return FALSE;
    }
  }
  // The 8.3 form is demanded only when the model's setting is 2.
  if (g_pCmnDevCap && g_pCmnDevCap->ColorProfile_FileName == 2 && !IsValid83FileName(file)) return FALSE;
  return TRUE;
}

void EditChangeStep(HWND hDlg) {
  // An invalid entry disables the lists, their buttons, the tabs and OK, so the user has to
  // correct the entry or cancel. This keeps an empty or duplicate name from being saved or left
  // behind on another tab.
  const BOOL valid = IsProfileEditValid(hDlg);
  for (int id : {kAddSel, kAddAll, kRemove, kNew, kAvail, kDriver})
    if (GetDlgItem(hDlg, id)) EnableDlgItem(hDlg, id, valid);
  EnableWindow(GetDlgItem(GetParent(hDlg), IDOK), valid);
  EnableWindow(FrameTab(hDlg), valid);
  // The loop above enables the controls wholesale, so this has to follow it to disable those that
  // do not apply, such as Add Selected without a selection.
  if (valid) UpdateProfilePageControls(hDlg);
  BuildHintTexts(hDlg, PageOf(hDlg), kHintPageEdit, 1);
}

// --- Saving and committing ------------------------------------------------------------------------------

void SaveDriverListRows(HWND hDlg) {
  SheetWorkArea* w = WorkOf(hDlg);
  const int kind = TabToProfileList(CurrentTab(hDlg), PageStateOf(hDlg).bTwo);
  // Nothing is saved without a sheet, without a current tab or when the working list could not be
  // allocated.
  if (!w || kind < 0 || !Working(w, kind)) return;
  ResidentProfileEntry* list = Working(w, kind);
  const int n = RowCount(hDlg, kDriver);
  for (int row = 0; row < n && row < kWorkingRoom; ++row) {
    ResidentProfileEntry& e = list[row];
    // The buffer is zeroed before each name and copied at its full size, so no characters of an
    // earlier, longer name remain in the entry.
    WCHAR text[RESIDENT_PROFILE_NAME_CHARS] = {};
    CellText(hDlg, kDriver, row, 0, text, RESIDENT_PROFILE_NAME_CHARS);
    std::memcpy(e.szDownloadName, text, sizeof text);
    std::memset(text, 0, sizeof text);
    CellText(hDlg, kDriver, row, 1, text, RESIDENT_PROFILE_NAME_CHARS);
    std::memcpy(e.szProfileName, text, sizeof text);
    WCHAR loc[64];
    CellText(hDlg, kDriver, row, 2, loc, 64);
    LONG value = 0;
    if (LocationValueOfText(hDlg, loc, FALSE, &value)) std::memcpy(&e.dwSrcType, &value, sizeof value);
  }
  // The count is set from the rows on screen, so entries beyond it are ignored from now on even
  // though their memory still holds data.
  w->anWorkingProfileCount[kind] = n < kWorkingRoom ? n : kWorkingRoom;
}

void CommitProfileLists(HWND hDlg) {
  // Only the visible tab can hold unsaved rows, because leaving a tab saves it. This call has to
  // come before the lists are copied.
  SaveDriverListRows(hDlg);
  SheetWorkArea* w = WorkOf(hDlg);
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  if (!w || !page) return;
  const int kinds = PageStateOf(hDlg).bTwo ? 2 : 3;
  for (int kind = 0; kind < kinds; ++kind) {
    if (!w->apWorkingProfiles[kind]) continue;
    // Allocated at the first commit and kept afterwards; InitPage starts from these lists when the
    // dialog opens again. The memory is zero-filled and as large as a working list, so any working
    // count fits.
    if (!w->apStoredProfiles[kind])
      w->apStoredProfiles[kind] = LocalAlloc(LPTR, kWorkingRoom * sizeof(ResidentProfileEntry));
    if (!w->apStoredProfiles[kind]) continue;
    const LONG count = w->anWorkingProfileCount[kind];
    w->anPrinterProfileCount[kind] = static_cast<DWORD>(count);
    std::memcpy(w->apStoredProfiles[kind], w->apWorkingProfiles[kind],
                SIZE_T(count) * sizeof(ResidentProfileEntry));
    // Each kind is written out separately under the sheet's printer, straight from the working
    // list just copied.
    WriteResidentProfiles(kind, GetSheetPrinter(page), Working(w, kind), count);
  }
}

// --- Commands --------------------------------------------------------------------------------------

// Moves the selected available row to the end of the driver list; FALSE when there was none.
BOOL MoveAvailableRow(HWND hDlg, int row) {
  if (row < 0 || RowCount(hDlg, kDriver) >= PROFILE_DRIVER_LIST_MAX) return FALSE;
  WCHAR file[kNameLimit + 1], prof[kNameLimit + 1], loc[64];
  // The three texts are read before the row is deleted, since nothing else on the page keeps them.
  CellText(hDlg, kAvail, row, 0, file, kNameLimit + 1);
  CellText(hDlg, kAvail, row, 1, prof, kNameLimit + 1);
  CellText(hDlg, kAvail, row, 2, loc, 64);
  SendDlgItemMessageW(hDlg, kAvail, LVM_DELETEITEM, row, 0);
  // The row came from the printer's profiles, so it gets 1: its file name stays locked, and
  // removing it later puts it back on the available side.
  const int added = AppendRow(hDlg, kDriver, file, prof, loc, 1);
  if (added >= 0) SelectRow(hDlg, kDriver, added, TRUE);
  return TRUE;
}

// Focus after a removal: OK when the list is empty, else the row at the index (or the last).
void FocusAfterRemoval(HWND hDlg, int nList, int index) {
  const int n = RowCount(hDlg, nList);
  if (n == 0) {
    SetFocus(GetDlgItem(GetParent(hDlg), IDOK));
    return;
  }
  SetFocus(GetDlgItem(hDlg, nList));
  // After a deletion the next row has moved up to the same index. Removing row 0 of three selects
  // the new row 0; removing row 2 leaves two rows, so row 1 is selected.
  SelectRow(hDlg, nList, index < n ? index : n - 1, TRUE);
}

void OnAddSel(HWND hDlg) {
  // The old driver selection is dropped first, so the row that is moved ends up as the one
  // selected there.
  ClearSelection(hDlg, kDriver);
  const int row = SelectedRow(hDlg, kAvail);
  if (MoveAvailableRow(hDlg, row)) {
    FitProfileListColumns(hDlg, kDriver);
    FocusAfterRemoval(hDlg, kAvail, row);
  }
  UpdateProfilePageControls(hDlg);
}

void OnAddAll(HWND hDlg) {
  ClearSelection(hDlg, kDriver);
  SendDlgItemMessageW(hDlg, kAvail, WM_SETREDRAW, FALSE, 0);
  SendDlgItemMessageW(hDlg, kDriver, WM_SETREDRAW, FALSE, 0);
  // Row 0 is taken each time because the rest move up after every deletion. The loop ends when the
  // available list is empty or the driver list is full.
  while (RowCount(hDlg, kAvail) > 0 && MoveAvailableRow(hDlg, 0)) {
  }
  FitProfileListColumns(hDlg, kDriver);
  SendDlgItemMessageW(hDlg, kAvail, WM_SETREDRAW, TRUE, 0);
  SendDlgItemMessageW(hDlg, kDriver, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(hDlg, nullptr, TRUE);
  UpdateProfilePageControls(hDlg);
}

void OnRemove(HWND hDlg) {
  ClearSelection(hDlg, kAvail);
  const int row = SelectedRow(hDlg, kDriver);
  if (row < 0) return;
  WCHAR file[kNameLimit + 1] = {}, prof[kNameLimit + 1] = {};
  GetDlgItemTextW(hDlg, kFile, file, kNameLimit + 1);
  GetDlgItemTextW(hDlg, kProf, prof, kNameLimit + 1);
  // The question names the profile by the texts in the edits; any answer but Yes leaves the list
  // unchanged.
  if (ShowMessageByIdStr(hDlg, 5, 6, 325, MB_YESNO | MB_ICONQUESTION, file, prof) != IDYES) return;
  WCHAR cells[3][64];
  // Read before the deletion, because the texts may be needed for the available list.
  for (int c = 0; c < 3; ++c) CellText(hDlg, kDriver, row, c, cells[c], 64);
  const BOOL fromDevice = RowValue(hDlg, kDriver, row) == 1;
  SendDlgItemMessageW(hDlg, kDriver, LVM_DELETEITEM, row, 0);
  // Clearing the edits makes OnEditText drop the selection of the available list, so it has to
  // happen before the returned row is selected there.
  SetDlgItemTextW(hDlg, kFile, u"");
  SetDlgItemTextW(hDlg, kProf, u"");
  // A profile the printer has goes back to the available list, while a typed entry disappears
  // altogether.
  if (fromDevice && GetDlgItem(hDlg, kAvail)) {
    const int back = AppendRow(hDlg, kAvail, cells[0], cells[1], cells[2], 0);
    if (back >= 0) SelectRow(hDlg, kAvail, back, TRUE);
    FitProfileListColumns(hDlg, kAvail);
  }
  FocusAfterRemoval(hDlg, kDriver, row);
  UpdateProfilePageControls(hDlg);
}

void OnNew(HWND hDlg) {
  ClearSelection(hDlg, kAvail);
  if (RowCount(hDlg, kDriver) >= PROFILE_DRIVER_LIST_MAX) return;
  OEMDEV* p = PageOf(hDlg) ? GetSheetOemDev(PageOf(hDlg)) : nullptr;
  const LONG location = p ? p->dwProfSrcType : 0;
  SelectLocationValue(hDlg, location);
  WCHAR loc[64];
  LocationText(location, loc, 64);
  ClearSelection(hDlg, kDriver);
  // Value 0 marks the row as typed in, which keeps its file name editable. Selecting it sends a
  // notification that fills the edits from the empty row.
  const int row = AppendRow(hDlg, kDriver, u"", u"", loc, 0);
  if (row >= 0) SelectRow(hDlg, kDriver, row, TRUE);
  // The file name is still empty and so invalid, which locks the lists, tabs and OK until a name
  // is typed.
  EditChangeStep(hDlg);
  SetFocus(GetDlgItem(hDlg, kFile));
  BuildHintTexts(hDlg, PageOf(hDlg), kHintPageEdit, 1);
}

void OnEditText(HWND hDlg, int nEdit) {
  ClearSelection(hDlg, kAvail);
  const int row = SelectedRow(hDlg, kDriver);
  if (row < 0) return;
  WCHAR text[kNameLimit + 1] = {};
  GetDlgItemTextW(hDlg, nEdit, text, kNameLimit + 1);
  // The edit is copied into the row at each change, because saving reads the rows and not the
  // edits.
  SetCell(hDlg, kDriver, row, nEdit == kFile ? 0 : 1, text);
  EditChangeStep(hDlg);
}

void OnLocationChosen(HWND hDlg) {
  ClearSelection(hDlg, kAvail);
  const int row = SelectedRow(hDlg, kDriver);
  if (row < 0) return;
  WCHAR loc[64] = {};
  const LONG sel = static_cast<LONG>(ComboGetCurSel(hDlg, kLoc));
  if (sel >= 0) LocationText(static_cast<LONG>(ComboGetItemData(hDlg, kLoc, sel)), loc, 64);
  // The row keeps the display text of the location, not its value; SaveDriverListRows looks the
  // value up again.
  SetCell(hDlg, kDriver, row, 2, loc);
  EditChangeStep(hDlg);
}

// Setting the edits from a selected row changes them without counting as an edit.
BOOL g_filling = FALSE;

void OnDriverRowSelected(HWND hDlg, int row) {
  WCHAR file[kNameLimit + 1], prof[kNameLimit + 1], loc[64];
  CellText(hDlg, kDriver, row, 0, file, kNameLimit + 1);
  CellText(hDlg, kDriver, row, 1, prof, kNameLimit + 1);
  CellText(hDlg, kDriver, row, 2, loc, 64);
  // Setting the text raises EN_CHANGE before the call returns. Without the flag, OnEditText would
  // write back to the row, clear the available selection and run the validity step while the edits
  // are half filled.
  g_filling = TRUE;
  SetDlgItemTextW(hDlg, kFile, file);
  SetDlgItemTextW(hDlg, kProf, prof);
  g_filling = FALSE;
  LONG value = 0;
  // A location text that matches no item is shown as value 0; the text in the row itself is not
  // changed.
  if (!LocationValueOfText(hDlg, loc, TRUE, &value)) value = 0;
  SelectLocationValue(hDlg, value);
  UpdateProfilePageControls(hDlg);
}

// --- Drawing the list rows --------------------------------------------------------------------------

// Column 2's text, after columns 0 and 1 and as wide as column 2.
void DrawLocationCell(HWND, const DRAWITEMSTRUCT* pItem) {
  HWND hList = pItem->hwndItem;
  const int w0 = static_cast<int>(SendMessageW(hList, LVM_GETCOLUMNWIDTH, 0, 0));
  const int w1 = static_cast<int>(SendMessageW(hList, LVM_GETCOLUMNWIDTH, 1, 0));
  const int w2 = static_cast<int>(SendMessageW(hList, LVM_GETCOLUMNWIDTH, 2, 0));
  // With column widths of 100, 80 and 60 and a row starting at 0, the cell runs from 180 to 240.
  // The drawing is clipped to it, so long texts do not run over the edge.
  RECT cell = {pItem->rcItem.left + w0 + w1, pItem->rcItem.top, pItem->rcItem.left + w0 + w1 + w2,
               pItem->rcItem.bottom};
  WCHAR text[64] = {};
  LVITEMW item = {};
  item.iSubItem = 2;
  item.pszText = text;
  item.cchTextMax = 64;
  SendMessageW(hList, LVM_GETITEMTEXTW, pItem->itemID, reinterpret_cast<LPARAM>(&item));
  const int colour = !IsWindowEnabled(hList)             ? COLOR_GRAYTEXT
                     : (pItem->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHTTEXT
                                                         : COLOR_WINDOWTEXT;
  const COLORREF oldColour = SetTextColor(pItem->hDC, GetSysColor(colour));
  const int oldMode = SetBkMode(pItem->hDC, TRANSPARENT);
  TEXTMETRICW tm = {};
  GetTextMetricsW(pItem->hDC, &tm);
  const int x = cell.left + LOWORD(GetDialogBaseUnits()) / 4;
  // Centres the text vertically: a row 16 high with text 12 high starts 2 pixels down.
  const int y = cell.top + ((cell.bottom - cell.top) - tm.tmHeight) / 2;
  ExtTextOutW(pItem->hDC, x, y, ETO_CLIPPED, &cell, text, static_cast<UINT>(lstrlenW(text)), nullptr);
  SetBkMode(pItem->hDC, oldMode);
  SetTextColor(pItem->hDC, oldColour);
}

// A row of either list: its background by selection and the list's state, the device icon (in the
// driver's list only for rows that are on the printer), the three cells, then the focus.
void DrawProfileRow(HWND hDlg, const DRAWITEMSTRUCT* pItem) {
  HWND hList = pItem->hwndItem;
  // Item -1 stands for an empty list, which has no row to paint but can still show the focus.
  if (pItem->itemID != UINT(-1) && (pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
    const bool selected = (pItem->itemState & ODS_SELECTED) != 0;
    const int colour = IsWindowEnabled(hList) ? (selected ? COLOR_HIGHLIGHT : COLOR_WINDOW)
                                              : (selected ? COLOR_INACTIVECAPTION : COLOR_BTNFACE);
    // The background is filled before the cells, because the location text is drawn transparently
    // over it.
    FillRect(pItem->hDC, &pItem->rcItem, GetSysColorBrush(colour));
    if (pItem->CtlID != UINT(kDriver) || RowValue(hDlg, kDriver, static_cast<int>(pItem->itemID)) == 1)
      DrawListIconCell(hDlg, pItem);
    DrawListNameCell(hDlg, pItem);
    DrawListSubItemCell(hDlg, pItem);
    DrawLocationCell(hDlg, pItem);
  }
  if (pItem->itemID == UINT(-1) || ((pItem->itemState & ODS_FOCUS) && GetFocus() == hList))
    DrawItemFocus(pItem, 0);
}

// --- Page procedure ----------------------------------------------------------------------------------

void InitPage(HWND hDlg, LPPROPSHEETPAGEW pPage, BOOL bTwo) {
  MakeDialogState<PageState>(hDlg);
  PageState& page = PageStateOf(hDlg);
  page.bTwo = bTwo;
  // WorkOf and PageOf depend on this, so it comes before the tabs, the lists and the control
  // states.
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  const LONG id = bTwo ? PROFILE_PAGE2_ID : PROFILE_PAGE_ID;
  if (GetWindowLongPtrW(hDlg, GWLP_ID) == 0) SetWindowLongPtrW(hDlg, GWLP_ID, id);
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, 0, pPage);
  if (const DispStringRow* rows = FindDialogDispStrings(PROFILE_PAGE_ID)) ReplaceDlgDispString(hDlg, rows);
  CreateInfoIconTips(hDlg);
  page.hTip = CreateTooltipWindow(hDlg);
  StoreStopIconRect(hDlg, InfoIconTable);
  if (OEMDEV* p = pPage ? GetSheetOemDev(pPage) : nullptr) p->dwProfSrcType = 0;
  CheckPageRules(hDlg, page.hTip);
  page.bInfoIconOff = IsInfoIconOff(hDlg, kLocIcon);

  const TabRow* tabs[3];
  const int nTabs = ShownTabs(bTwo, tabs);
  // The page adds the tabs to the frame's control. They have to exist before the lists are filled,
  // since the current tab decides which list is shown and without one both lists stay empty.
  for (int i = 0; i < nTabs; ++i) {
    WCHAR text[DISP_STRING_TEXT];
    DispText(*tabs[i], text, DISP_STRING_TEXT);
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    SendMessageW(FrameTab(hDlg), TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  for (int list : {kAvail, kDriver}) {
    HWND hList = GetDlgItem(hDlg, list);
    if (!hList) continue;
    HWND hHeader = reinterpret_cast<HWND>(SendMessageW(hList, LVM_GETHEADER, 0, 0));
    // Removing this style makes the headings plain labels that cannot be clicked like buttons.
    if (hHeader)
      SetWindowLongPtrW(hHeader, GWL_STYLE, GetWindowLongPtrW(hHeader, GWL_STYLE) & ~LONG_PTR(HDS_BUTTONS));
    const LONG margin = hHeader ? static_cast<LONG>(SendMessageW(hHeader, HDM_GETBITMAPMARGIN, 0, 0)) : 0;
    for (int c = 0; c < 3; ++c) {
      WCHAR text[DISP_STRING_TEXT];
      DispText(kColumnRows[c], text, DISP_STRING_TEXT);
      LVCOLUMNW column = {};
      column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
      column.pszText = text;
      column.iSubItem = c;
      // The heading's width plus a margin on each side. For the first two columns this is replaced
      // when the lists are fitted to their texts.
      column.cx =
          static_cast<int>(SendMessageW(hList, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text))) +
          2 * margin;
      SendMessageW(hList, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
    }
  }
  if (SheetWorkArea* w = pPage ? GetSheetWorkArea(pPage) : nullptr) {
    for (int kind = 0; kind < (bTwo ? 2 : 3); ++kind) {
      // A list left from before is freed, and a fresh one is filled from the stored entries, so
      // edits that were cancelled do not come back.
      if (w->apWorkingProfiles[kind]) LocalFree(w->apWorkingProfiles[kind]);
      w->apWorkingProfiles[kind] = LocalAlloc(LPTR, kWorkingRoom * sizeof(ResidentProfileEntry));
      LONG count = static_cast<LONG>(w->anPrinterProfileCount[kind]);
      if (count > kWorkingRoom) count = kWorkingRoom;
      // When the allocation failed or nothing has been stored yet, the tab starts with no entries.
      if (!w->apWorkingProfiles[kind] || !w->apStoredProfiles[kind]) count = 0;
      if (count > 0)
        std::memcpy(w->apWorkingProfiles[kind], w->apStoredProfiles[kind],
                    SIZE_T(count) * sizeof(ResidentProfileEntry));
      w->anWorkingProfileCount[kind] = w->apWorkingProfiles[kind] ? count : 0;
    }
  }
  // Requested before the lists are filled, because both fillings compare against the device lists.
  // The two-tab page makes no such request.
  if (!bTwo) RequestDeviceProfiles(hDlg, pPage);
  EditLimitText(hDlg, kFile, kNameLimit);
  EditLimitText(hDlg, kProf, kNameLimit);
  FillAvailableList(hDlg);
  FillDriverList(hDlg);
  FillLocationList(hDlg);
  UpdateProfilePageControls(hDlg);
  BuildHintTexts(hDlg, pPage, kHintPageInit, 1);
}

void FreePageLists(HWND hDlg) {
  SheetWorkArea* w = WorkOf(hDlg);
  if (!w) return;
  // All three kinds are released whatever the page variant, as an unused one is simply null. The
  // stored lists are not touched, since the next opening needs them. Pointers and counts are
  // cleared together, so no count outlives its list.
  for (int kind = 0; kind < 3; ++kind) {
    if (w->apWorkingProfiles[kind]) LocalFree(w->apWorkingProfiles[kind]);
    if (w->apDeviceProfiles[kind]) LocalFree(w->apDeviceProfiles[kind]);
    w->apWorkingProfiles[kind] = w->apDeviceProfiles[kind] = nullptr;
    w->anWorkingProfileCount[kind] = w->anDeviceProfileCount[kind] = 0;
  }
}

INT_PTR PageProcedure(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL bTwo) {
  // Done before the hook is called, so the state is freed even when the hook takes the message.
  // WM_DESTROY comes earlier and can still use it.
  if (uMsg == WM_NCDESTROY) FreeDialogState<PageState>(hDlg);
  INT_PTR hooked = 0;
  if (CallDeviceDialogHook(bTwo ? PROFILE_PAGE2_ID : PROFILE_PAGE_ID, hDlg, uMsg, wParam, lParam, &hooked))
    return hooked;
  PageComboProc(hDlg, uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_INITDIALOG:
      InitPage(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam), bTwo);
      return 1;
    case WM_PROFILE_SELCHANGING: {
      LONG_PTR answer = 1;
      if (IsProfileEditValid(hDlg)) {
        // The tab control still reports the old tab at this point, so the rows go to the list they
        // belong to. After the change they would be saved under the wrong kind.
        SaveDriverListRows(hDlg);
        answer = 0;
      }
      // The return value of a dialog procedure only says that the message was handled; the sender
      // gets its answer through this slot. A 1 refuses the tab change and a 0 allows it.
      SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, answer);
      return answer;
    }
    case WM_PROFILE_SELCHANGE:
      FillAvailableList(hDlg);
      FillDriverList(hDlg);
      UpdateProfilePageControls(hDlg);
      return 1;
    case WM_PROFILE_APPLY:
      CommitProfileLists(hDlg);
      // The frame closes the dialog only on a nonzero answer.
      SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 1);
      return 1;
    case WM_PROFILE_ACTIVATE: {
      HWND focus = GetFocus();
      // Row drawing depends on which list has the focus, so the page is repainted when the frame
      // is activated with the focus in one of them.
      if (focus && (focus == GetDlgItem(hDlg, kAvail) || focus == GetDlgItem(hDlg, kDriver)))
        InvalidateRect(hDlg, nullptr, TRUE);
      return 1;
    }
    case WM_NOTIFY: {
      auto* nm = reinterpret_cast<NMLISTVIEW*>(lParam);
      if (!nm || nm->hdr.code != LVN_ITEMCHANGED) return 0;
      // Just the change from unselected to selected fills the edits. Deselection and focus changes
      // only refresh the control states.
      if (nm->hdr.idFrom == UINT_PTR(kDriver) && (nm->uNewState & LVIS_SELECTED) &&
          !(nm->uOldState & LVIS_SELECTED))
        OnDriverRowSelected(hDlg, nm->iItem);
      else if (nm->hdr.idFrom == UINT_PTR(kAvail) || nm->hdr.idFrom == UINT_PTR(kDriver))
        UpdateProfilePageControls(hDlg);
      return 0;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      // EN_UPDATE comes before EN_CHANGE for the same keystroke, so the field check below runs
      // before the text is copied to the row.
      if ((id == kFile || id == kProf) && code == EN_CHANGE) {
        if (!g_filling) OnEditText(hDlg, id);
      } else if ((id == kFile || id == kProf) && code == EN_UPDATE) {
        CheckEditFieldOnChange(hDlg, id, FALSE, 0, 0, kNameLimit);
      } else if (id == kFile && code == EN_KILLFOCUS) {
        AlwaysTrue(lParam);
      } else if (id == kLoc && code == CBN_SELENDOK) {
        OnLocationChosen(hDlg);
      } else if (code == BN_CLICKED) {
        switch (id) {
          case kAddSel:
            OnAddSel(hDlg);
            break;
          case kAddAll:
            OnAddAll(hDlg);
            break;
          case kRemove:
            OnRemove(hDlg);
            break;
          case kNew:
            OnNew(hDlg);
            break;
          default:
            return 0;
        }
      }
      return 0;
    }
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (!m || (m->CtlID != UINT(kAvail) && m->CtlID != UINT(kDriver))) return 0;
      // Windows asks for the row height while the list is being created, before WM_INITDIALOG, so
      // the answer must not depend on the page's state.
      m->itemHeight = 16;
      return 1;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (item && item->CtlID == 1015) DrawInfoIcon(hDlg, item);
      if (item && item->CtlID == kLocIcon) DrawStopInfoIconItem(hDlg, item);
      if (item && (item->CtlID == UINT(kAvail) || item->CtlID == UINT(kDriver))) DrawProfileRow(hDlg, item);
      return 1;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, bTwo ? kPage2Help : kPageHelp);
      return 0;
    case WM_DESTROY:
      FreePageLists(hDlg);
      return 0;
    default:
      return 0;
  }
}

// The frame's page window, kept in the sheet's work area while the dialog is open.
HWND PageWindow(HWND hFrame) {
  SheetWorkArea* w = WorkOf(hFrame);
  return w ? w->hProfilePage : nullptr;
}
void SetPageWindow(HWND hFrame, HWND hPage) {
  if (SheetWorkArea* w = WorkOf(hFrame)) w->hProfilePage = hPage;
}

void ThemePage(HWND hPage) {
  OSVERSIONINFOW vi = {};
  vi.dwOSVersionInfoSize = sizeof vi;
  if (!GetVersionExW(&vi) || vi.dwPlatformId != VER_PLATFORM_WIN32_NT) return;
  // Version 5.0 fails this test, while 5.1 and 6.0 pass.
  if (!(vi.dwMajorVersion > 5 || (vi.dwMajorVersion == 5 && vi.dwMinorVersion > 0))) return;
  HMODULE theme = LoadLibraryW(u"uxtheme.dll");
  if (!theme) return;
  using EnableTexture = HRESULT(WINAPI*)(HWND, DWORD);
  // The function is looked up at run time; when the library or the function is missing the page
  // just keeps its plain background.
  if (auto fn = reinterpret_cast<EnableTexture>(
          reinterpret_cast<void*>(GetProcAddress(theme, "EnableThemeDialogTexture"))))
    fn(hPage, 6);
  FreeLibrary(theme);
}

}  // namespace

INT_PTR CALLBACK ProfileManagementDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  // The hook gets this id for both frame templates, so it cannot tell them apart by the number.
  if (CallDeviceDialogHook(PROFILE_MGMT_DLG_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  PageComboProc(hDlg, uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_INITDIALOG: {
      auto* page = reinterpret_cast<LPPROPSHEETPAGEW>(lParam);
      // Stored before the page is created, because the page's window handle is kept in the work
      // area that is reached through it.
      SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
      ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, 0, page);
      if (const DispStringRow* rows = FindDialogDispStrings(PROFILE_PAGE_ID))
        ReplaceDlgDispString(hDlg, rows);
      const BOOL two = MgrType() == 4;
      HWND hPage = MyCreateDialog(hDlg, two ? PROFILE_PAGE2_ID : PROFILE_PAGE_ID,
                                  two ? ProfilePage2Proc : ProfilePageProc, lParam);
      SetPageWindow(hDlg, hPage);
      if (hPage) ThemePage(hPage);
      // Posted, not sent, so that the focus moves to the tabs after initialisation has finished.
      // The TRUE says that the first parameter is a window handle.
      PostMessageW(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(hDlg, kTab)), TRUE);
      return 1;
    }
    case WM_SHOWWINDOW: {
      HWND hPage = PageWindow(hDlg);
      if (!wParam || !hPage) return 0;
      RECT rc = {};
      GetWindowRect(GetDlgItem(hDlg, kTab), &rc);
      // Shrinks the tab control's window rectangle to the area below the tabs. It works in screen
      // coordinates here, so the result is converted to the frame's before the page is placed; the
      // page keeps its own size.
      SendDlgItemMessageW(hDlg, kTab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&rc));
      MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rc), 2);
      SetWindowPos(hPage, nullptr, rc.left, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
      ShowWindow(hPage, SW_SHOW);
      EnableWindow(hPage, TRUE);
      return 0;
    }
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      HWND hPage = PageWindow(hDlg);
      if (!hdr || hdr->idFrom != UINT_PTR(kTab) || !hPage) return 0;
      if (hdr->code == UINT(TCN_SELCHANGING)) {
        const LRESULT answer = SendMessageW(hPage, WM_PROFILE_SELCHANGING, 0, 0);
        // Passes the page's answer on to the tab control, which stays on the old tab when it is 1.
        SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, answer);
        return 1;
      }
      if (hdr->code == UINT(TCN_SELCHANGE)) SendMessageW(hPage, WM_PROFILE_SELCHANGE, 0, 0);
      return 0;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          if (SendMessageW(PageWindow(hDlg), WM_PROFILE_APPLY, 0, 0)) EndDialog(hDlg, 1);
          return 1;
        case IDCANCEL:
          return CancelDialog(hDlg);
        case 9:
          ShowHelp(hDlg, 1, 6900);
          return 0;
        default:
          return 0;
      }
    case WM_ACTIVATE:
      if (LOWORD(wParam) && IsWindow(PageWindow(hDlg)))
        PostMessageW(PageWindow(hDlg), WM_PROFILE_ACTIVATE, 0, 0);
      return 0;
    case WM_DESTROY: {
      HWND hPage = PageWindow(hDlg);
      // The page reaches its lists through its own page pointer and frees them while it is
      // destroyed. The stored handle is cleared afterwards, so later messages to the frame find no
      // page.
      if (hPage) DestroyWindow(hPage);
      SetPageWindow(hDlg, nullptr);
      return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kFrameHelp);
      return 0;
    default:
      return 0;
  }
}

INT_PTR CALLBACK ProfilePageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return PageProcedure(hDlg, uMsg, wParam, lParam, FALSE);
}

INT_PTR CALLBACK ProfilePage2Proc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return PageProcedure(hDlg, uMsg, wParam, lParam, TRUE);
}

INT_PTR OpenColorProfileMgmtDlg(HWND hParent, LPPROPSHEETPAGEW pPage) {
  // Kind 4 has its own frame template, matching the page chosen in WM_INITDIALOG. The two tests
  // have to stay the same, or frame and page would not belong together.
  const int nTemplate = MgrType() == 4 ? PROFILE_MGMT_DLG2_ID : PROFILE_MGMT_DLG_ID;
  return MyDialogBox(GetDlgResInst(), hParent, nTemplate, ProfileManagementDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
