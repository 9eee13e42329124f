// Editing the My Tab arrangement: the context menu over a control (one step at once) and the Edit
// My Tab dialog (both columns beside the groups the model offers, stored at OK).
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "controllimits.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/controlhelpers.h"
#include "framework/helpsupport.h"
#include "pages/mytabcatalog.h"
#include "pages/mytabedit.h"
#include "pages/mytabpage.h"
#include "pages/mytabstore.h"
#include "pages/pageadapters.h"
#include "settings/devcaps.h"
#include "settings/ruleenv.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

namespace {

// Changes the sheet's arrangement in two ways that both end in SaveMyTabArrangement. The context
// menu finds the group of the clicked control, edits the arrangement array directly and flags the
// record for a rebuild. The dialog works on its list boxes alone, with the group id kept as item
// data, and writes the arrangement back only at OK, so Cancel loses nothing. Labels come from
// GetMyTabGroupLabel throughout; groups without one cannot be listed and are carried past the
// dialog by ReadMyTabEditLists.
constexpr int kOffered = 822, kLeft = 824, kRight = 826, kPageTabs = 843, kMyTabTab = 844;

MyTabHostRecord* Record(LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* pArea = pPage ? GetSheetWorkArea(pPage) : nullptr;
  return pArea ? pArea->pMyTabHost : nullptr;
}

LPPROPSHEETPAGEW PageOf(HWND hWnd) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hWnd, DWLP_USER));
}

// Pairs of control id and help id for the help calls; the 0, 0 pair ends the table.
const DWORD kMyTabHelp[] = {811, 201, 821, 211, 822, 211, 843, 220, 827,  212,  828, 213, 844,
                            221, 823, 214, 824, 214, 845, 214, 825, 215,  826,  215, 846, 215,
                            830, 216, 831, 217, 838, 218, 829, 219, 1032, 9510, 0,   0};
// The page ids in catalogue order. GetMyTabGroupLabel searches in this order, so for an id that
// has rows on several pages the first one with text supplies the label.
const LONG kPageOrder[] = {100, 101, 110, 112, 190, 105, 187};

// The buttons that show an icon beside their text; Delete (829) has none and stays owner-drawn.
constexpr int kIconButtons[] = {827, 828, 830, 831, 838};
constexpr int kDeleteButton = 829;

// Icon resource for a button; 0 means none, which is what the Delete button gets.
int ButtonIconOf(int id) {
  switch (id) {
    case 827:
    case 828:
    case 831:
      return 922;
    case 830:
      return 921;
    case 838:
      return 923;
    default:
      return 0;
  }
}

// The group containing the control: the first group in catalogue order.
LONG GroupOfControl(const LONG* cat, LONG lControlId) {
  // Returns the group's head id, or 0 if nothing matches. Some controls stand in two groups: 1326
  // is in the groups of 3103 and 1205, and the answer is 3103 as long as the filtered catalogue
  // still has that group.
  if (!cat || !lControlId) return 0;
  LONG i = 0;
  while (i < MYTAB_CATALOG_SIZE && cat[i]) {
    // Stepping over the page id keeps it from being matched as a control.
    ++i;  // the page id
    while (i < MYTAB_CATALOG_SIZE && cat[i] && cat[i] != MYTAB_PAGE_END) {
      const LONG head = cat[i];
      for (; i < MYTAB_CATALOG_SIZE && cat[i] != MYTAB_GROUP_END; ++i)
        if (cat[i] == lControlId) return head;
      ++i;
    }
    if (i < MYTAB_CATALOG_SIZE && cat[i] == MYTAB_PAGE_END) ++i;
  }
  return 0;
}

// Replaces an item's text by the model's string; when there is none, the text from the menu
// resource stays.
void SetMenuText(HMENU hMenu, UINT uItem, BOOL bByPosition, LPCSTR pszKey) {
  WCHAR text[MODEL_STRING_SIZE] = {};
  if (!SetDispStringSingle(GetModuleInst(), "MyTab_Right_Menu", pszKey, text) || !text[0]) return;
  // An item holding a submenu keeps it only when renamed as a popup.
  HMENU hSub = bByPosition ? GetSubMenu(hMenu, int(uItem)) : nullptr;
  const UINT uFlags = (bByPosition ? MF_BYPOSITION : MF_BYCOMMAND) | MF_STRING | (hSub ? MF_POPUP : 0);
  // ModifyMenuW sets the id along with the text. An item addressed by position must therefore be
  // given its present id or submenu handle again, or it would end up with its position as its
  // command.
  UINT_PTR uId = uItem;
  if (hSub)
    uId = reinterpret_cast<UINT_PTR>(hSub);
  else if (bByPosition)
    uId = GetMenuItemID(hMenu, int(uItem));
  ModifyMenuW(hMenu, uItem, uFlags, uId, text);
}

}  // namespace

// Drops each ampersand, doubled ones too, and returns the characters read including the
// terminator: "Zoo&m" writes "Zoom" and returns 6. For a null or empty source it returns 0 and
// does not touch the destination, so callers clear that beforehand or test the source. The
// destination needs as much room as the source.
LONG StripAmpersands(LPCWSTR pszSource, LPWSTR pszDest) {
  if (!pszSource || !pszSource[0] || !pszDest) return 0;
  LONG read = 0;
  for (;; ++read) {
    const WCHAR c = pszSource[read];
    if (c != u'&') *pszDest++ = c;
    if (!c) break;
  }
  return read + 1;
}

// Label for a page id (the first row of the page's table) or for a group (the row whose first
// control id is the group's). Rows with empty text are passed over. On FALSE the label is an empty
// string; a label too long for cch is cut.
BOOL GetMyTabGroupLabel(LONG lId, LPWSTR pszLabel, DWORD cch) {
  pszLabel[0] = 0;
  for (LONG page : kPageOrder) {
    const DispStringRow* t = FindDialogDispStrings(page);
    if (!t) continue;
    if (page == lId && t[0].szText[0]) {
      StripAmpersands(t[0].szText, pszLabel);
      return TRUE;
    }
    for (LONG r = 1; t[r].szKey[0]; ++r) {
      if (t[r].alControlIds[0] != lId || !t[r].szText[0]) continue;
      WCHAR text[DISP_STRING_TEXT * 3 + 8] = {};
      StripAmpersands(t[r].szText, text);
      // This row's text is a format string that takes the zoom limits, so it has to be expanded
      // before it is shown.
      if (lId == 1178) {
        WCHAR formatted[DISP_STRING_TEXT + 32];
        wsprintfW(formatted, text, GetZoomMin(), GetZoomMax());
        lstrcpyW(text, formatted);
      } else if (lId == 2113 || lId == 2338) {
        // These labels join the texts of the rows that follow: 2338 expects 2113 and then 2114,
        // giving three parts with ", " between them, while 2113 takes only 2114. A row with
        // another id ends the joining; an expected row without text is skipped.
        const LONG want[2] = {lId == 2338 ? 2113 : 2114, 2114};
        const int parts = lId == 2338 ? 2 : 1;
        for (int k = 0; k < parts && t[r + 1 + k].szKey[0]; ++k) {
          if (t[r + 1 + k].alControlIds[0] != want[k]) break;
          if (!t[r + 1 + k].szText[0]) continue;
          WCHAR part[DISP_STRING_TEXT];
          StripAmpersands(t[r + 1 + k].szText, part);
          lstrcatW(text, u", ");
          lstrcatW(text, part);
        }
      }
      lstrcpynW(pszLabel, text, int(cch));
      return TRUE;
    }
  }
  return FALSE;
}

// Splits the array into its two columns, applies one command to group g and writes the array back.
// It returns 1 after a change; on 0 the array is as it was, so the caller need not save. Example:
// 1289, -1, 1290, 0 with command 902 and g 1290 becomes 1289, 1290, -1, 0.
LONG ApplyMyTabMenuCommand(LONG* arr, LONG lCapacity, LONG g, UINT uCommand) {
  if (!arr || lCapacity < 2) return 0;
  std::vector<LONG> left, right;
  bool sep = false;
  LONG n = 0;
  for (; n < lCapacity && arr[n]; ++n) {
    if (arr[n] == -1)
      sep = true;
    else
      (sep ? right : left).push_back(arr[n]);
  }
  auto find = [](std::vector<LONG>& v, LONG id) {
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] == id) return LONG(i);
    return LONG(-1);
  };
  // A group found in both columns is treated as standing in the left one by the up, down and
  // delete commands.
  const LONG inLeft = find(left, g), inRight = find(right, g);
  std::vector<LONG>& col = inLeft >= 0 ? left : right;
  const LONG at = inLeft >= 0 ? inLeft : inRight;
  switch (uCommand) {
    case 902:
    case 903: {
      std::vector<LONG>& to = uCommand == 902 ? left : right;
      std::vector<LONG>& from = uCommand == 902 ? right : left;
      if (find(to, g) >= 0) return 0;
      // The size after the change, with separator and closing 0. A move between columns adds
      // nothing, but a new group adds one: with capacity 5 and three groups placed, a move needs 5
      // and passes, a new group needs 6 and is refused.
      const LONG size = LONG(left.size() + right.size()) + 2 + (find(from, g) >= 0 ? 0 : 1);
      if (size > lCapacity) return 0;
      if (LONG i = find(from, g); i >= 0) from.erase(from.begin() + i);
      to.push_back(g);
      break;
    }
    case 904:
      // Covers both a group that is not placed (-1) and one already at the top (0).
      if (at <= 0) return 0;
      std::swap(col[at], col[at - 1]);
      break;
    case 905:
      if (at < 0 || at + 1 >= LONG(col.size())) return 0;
      std::swap(col[at], col[at + 1]);
      break;
    case 906:
      if (at < 0) return 0;
      col.erase(col.begin() + at);
      break;
    default:
      return 0;
  }
  LONG w = 0;
  for (LONG id : left) arr[w++] = id;
  arr[w++] = -1;
  for (LONG id : right) arr[w++] = id;
  arr[w] = 0;
  return 1;
}

// Returns 0 when no menu was shown: no catalogue, no right to edit, a control outside the
// catalogue's groups or a missing menu resource. Once the menu has been up it returns 1, even if
// the user dismissed it.
LONG TrackMyTabContextMenu(HWND hWnd, HWND hControl, LPARAM lParam) {
  LPPROPSHEETPAGEW pPage = GetDlgSheetPage(hWnd);
  MyTabHostRecord* pRecord = Record(pPage);
  if (!pRecord || !pRecord->pCatalogue) return 0;
  if (!MyTabEditAllowed(pPage) && !CanEditSharedMyTab(pPage)) return 0;
  const LONG g = GroupOfControl(pRecord->pCatalogue, hControl ? GetDlgCtrlID(hControl) : 0);
  if (!g) return 0;
  HMENU hBar = LoadMenuW(GetDlgResInst(), MAKEINTRESOURCEW(900));
  if (!hBar) return 0;
  HMENU hMenu = GetSubMenu(hBar, 0);
  if (!hMenu) {
    DestroyMenu(hBar);
    return 0;
  }
  // The texts are set by position before anything is deleted, since removing item 1 below would
  // move the submenu away from position 2. The submenu handle is fetched here for the same reason.
  SetMenuText(hMenu, 0, TRUE, "MRM_Help");
  SetMenuText(hMenu, 2, TRUE, "MRM_MyTab");
  HMENU hSub = GetSubMenu(hMenu, 2);
  static const struct {
    UINT cmd;
    LPCSTR key;
  } kItems[] = {
      {902, "MRM_AddLeft"}, {903, "MRM_AddRight"}, {904, "MRM_Up"}, {905, "MRM_Down"}, {906, "MRM_Delete"}};
  for (const auto& it : kItems)
    if (hSub) SetMenuText(hSub, it.cmd, FALSE, it.key);
  if (IsVistaOrLater()) {
    DeleteMenu(hMenu, 1, MF_BYPOSITION);
    DeleteMenu(hMenu, 901, MF_BYCOMMAND);
  }
  // With dwTag 0 only the two add commands remain in the submenu.
  if (!pRecord->dwTag && hSub)
    for (UINT c : {904u, 905u, 906u}) DeleteMenu(hSub, c, MF_BYCOMMAND);
  // The coordinates are signed: on a monitor left of the primary one a low word of 0xFFF6 means
  // -10, not 65526.
  POINT pt = {short(LOWORD(lParam)), short(HIWORD(lParam))};
  // A position of -1 means the menu was called from the keyboard. It then opens inside the
  // control, half its height from the left edge: a control 20 high at (100, 200) gives (110, 210).
  if (lParam == -1 && hControl) {
    RECT rc;
    GetWindowRect(hControl, &rc);
    pt.x = rc.left + (rc.bottom - rc.top) / 2;
    pt.y = (rc.top + rc.bottom) / 2;
  }
  // TPM_RETURNCMD delivers the chosen id as the result, or 0 if the menu was dismissed, so the bar
  // can be destroyed before the command is carried out. Destroying it takes its submenus along.
  const UINT cmd = UINT(TrackPopupMenu(hMenu, TPM_RETURNCMD, pt.x, pt.y, 0, hControl, nullptr));
  DestroyMenu(hBar);
  if (cmd == 901) {
    // Imitates the help message the system would send for the control, so that the window's own
    // WM_HELP handling answers. hControl cannot be null here, because a group was found for it.
    HELPINFO info = {sizeof(HELPINFO), HELPINFO_WINDOW, GetDlgCtrlID(hControl), hControl, 0, {0, 0}};
    SendMessageW(hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    return 1;
  }
  // Saving and flagging happen only after a real change. The controls are not rebuilt here; the
  // flag just records that they no longer match the arrangement.
  if (cmd >= 902 && cmd <= 906 && pRecord->pArrangement &&
      ApplyMyTabMenuCommand(pRecord->pArrangement, MyTabArrangementCapacity(pRecord), g, cmd)) {
    SaveMyTabArrangement(pPage);
    pRecord->dwFlags |= MYTAB_FLAG_REBUILD;
  }
  return 1;
}

// ---- The Edit My Tab dialog ----

namespace {

// Adds a group with its label as text and its id as item data, which is what the other functions
// read back. A group without a label is silently left out. The returned index is used because a
// sorted list need not append.
void AddLabelled(HWND hList, LONG id) {
  WCHAR label[DISP_STRING_TEXT * 3 + 8];
  if (!GetMyTabGroupLabel(id, label, DISP_STRING_TEXT * 3 + 8)) return;
  const LRESULT at = SendMessageW(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label));
  if (at >= 0) SendMessageW(hList, LB_SETITEMDATA, WPARAM(at), id);
}

// Empties both columns even for a null arrangement; the first -1 switches from the left list to
// the right one.
void FillColumns(HWND hDlg, const LONG* arr) {
  HWND hLeft = GetDlgItem(hDlg, kLeft), hRight = GetDlgItem(hDlg, kRight);
  SendMessageW(hLeft, LB_RESETCONTENT, 0, 0);
  SendMessageW(hRight, LB_RESETCONTENT, 0, 0);
  bool right = false;
  for (LONG i = 0; arr && arr[i]; ++i) {
    if (arr[i] == -1)
      right = true;
    else
      AddLabelled(right ? hRight : hLeft, arr[i]);
  }
}

// The catalogue's pages that have a label, in order; the i-th tab of 843 is the i-th of them.
std::vector<LONG> LabelledPages(const LONG* cat) {
  // The result holds positions in the catalogue, not page ids, so a caller can go straight on to
  // the page's groups.
  std::vector<LONG> pages;
  LONG i = 0;
  WCHAR label[DISP_STRING_TEXT * 3 + 8];
  while (cat && i < MYTAB_CATALOG_SIZE && cat[i]) {
    if (GetMyTabGroupLabel(cat[i], label, DISP_STRING_TEXT * 3 + 8)) pages.push_back(i);
    while (i < MYTAB_CATALOG_SIZE && cat[i] && cat[i] != MYTAB_PAGE_END) ++i;
    if (i < MYTAB_CATALOG_SIZE && cat[i] == MYTAB_PAGE_END) ++i;
  }
  return pages;
}

// The arrangement whose groups without a label the next OK keeps: the arrangement as the dialog
// found it, or the model default once "Restore default" showed that one. Groups without a label
// cannot be listed in the columns, so without this they would vanish from My Tab at OK.
std::vector<LONG> g_unlistedBase;
// Kept apart from the vector because an empty base is a valid one: it then means that no unlisted
// groups are to be kept. While this is false, ReadMyTabEditLists uses the record's arrangement as
// the base.
bool g_unlistedBaseSet = false;

// Must give the same answer as the lookup in AddLabelled, otherwise a group could be lost or
// entered twice at OK.
bool HasGroupLabel(LONG id) {
  WCHAR label[DISP_STRING_TEXT * 3 + 8];
  return GetMyTabGroupLabel(id, label, DISP_STRING_TEXT * 3 + 8) != FALSE;
}

// Compares ids rather than texts, since two groups may carry the same label. Returns -1 when the
// id is not listed.
LONG FindInList(HWND hList, LONG id) {
  const LRESULT n = SendMessageW(hList, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i)
    if (SendMessageW(hList, LB_GETITEMDATA, WPARAM(i), 0) == id) return LONG(i);
  return -1;
}

}  // namespace

// Lists the groups of the page whose tab is selected. The tab number is an index into
// LabelledPages, which skips pages without a label just as the tabs do; without a selected tab the
// list stays empty.
void FillMyTabCatalogList(HWND hDlg) {
  const MyTabHostRecord* pRecord = Record(PageOf(hDlg));
  if (!pRecord || !pRecord->pArrangement) return;
  HWND hList = GetDlgItem(hDlg, kOffered);
  SendMessageW(hList, LB_RESETCONTENT, 0, 0);
  const std::vector<LONG> pages = LabelledPages(pRecord->pCatalogue);
  const LRESULT tab = SendDlgItemMessageW(hDlg, kPageTabs, TCM_GETCURSEL, 0, 0);
  if (tab < 0 || size_t(tab) >= pages.size()) return;
  const LONG* cat = pRecord->pCatalogue;
  // One past the page id, at the head of the first group.
  LONG i = pages[size_t(tab)] + 1;
  while (i < MYTAB_CATALOG_SIZE && cat[i] && cat[i] != MYTAB_PAGE_END) {
    AddLabelled(hList, cat[i]);
    while (i < MYTAB_CATALOG_SIZE && cat[i] != MYTAB_GROUP_END) ++i;
    ++i;
  }
}

// With bFirstTime it also creates the tabs, so that may be asked for only once per dialog; later
// calls merely refill the columns.
void FillMyTabEditLists(HWND hDlg, MyTabHostRecord* pRecord, BOOL bFirstTime) {
  if (!pRecord || !pRecord->pArrangement || !GetDlgItem(hDlg, kPageTabs) || !GetDlgItem(hDlg, kMyTabTab))
    return;
  if (bFirstTime) {
    WCHAR caption[DISP_STRING_TEXT] = u"My Tab";
    if (const DispStringRow* t = FindDialogDispStrings(MYTAB_PAGE_ID))
      if (t[0].szText[0]) lstrcpynW(caption, t[0].szText, DISP_STRING_TEXT);
    HIMAGELIST hImages = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 0);
    if (hImages) {
      ImageList_AddIcon(hImages, LoadIconW(GetDlgResInst(), MAKEINTRESOURCEW(920)));
      // The tab control does not take ownership of the image list; WM_DESTROY fetches it back and
      // destroys it.
      SendDlgItemMessageW(hDlg, kMyTabTab, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(hImages));
    }
    TCITEMW item = {TCIF_TEXT | TCIF_IMAGE, 0, 0, caption, 0, hImages ? 0 : -1, 0};
    SendDlgItemMessageW(hDlg, kMyTabTab, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  FillColumns(hDlg, pRecord->pArrangement);
  if (bFirstTime) {
    int n = 0;
    for (LONG at : LabelledPages(pRecord->pCatalogue)) {
      WCHAR label[DISP_STRING_TEXT * 3 + 8];
      GetMyTabGroupLabel(pRecord->pCatalogue[at], label, DISP_STRING_TEXT * 3 + 8);
      TCITEMW item = {TCIF_TEXT, 0, 0, label, 0, -1, 0};
      SendDlgItemMessageW(hDlg, kPageTabs, TCM_INSERTITEMW, WPARAM(n++), reinterpret_cast<LPARAM>(&item));
    }
    // Has to follow the tab insertions, because it reads the current tab.
    FillMyTabCatalogList(hDlg);
  }
  // The offered rows show whether their group is placed, so they are repainted whenever the
  // columns change.
  InvalidateRect(GetDlgItem(hDlg, kOffered), nullptr, TRUE);
}

// Rebuilds the arrangement from the two columns and saves it. It must run while the list boxes
// still exist, and it overwrites the record's array, so the base is copied out first.
void ReadMyTabEditLists(HWND hDlg) {
  LPPROPSHEETPAGEW pPage = PageOf(hDlg);
  MyTabHostRecord* pRecord = Record(pPage);
  if (!pRecord || !pRecord->pArrangement) return;
  const LONG capacity = MyTabArrangementCapacity(pRecord);
  // The columns as listed, then the base arrangement's groups without a label put back into their
  // column at their old place (or its end).
  std::vector<LONG> base;
  if (g_unlistedBaseSet)
    base = g_unlistedBase;
  else
    for (LONG i = 0; i < capacity && pRecord->pArrangement[i]; ++i) base.push_back(pRecord->pArrangement[i]);
  std::vector<LONG> columns[2];
  for (int c = 0; c < 2; ++c) {
    HWND h = GetDlgItem(hDlg, c == 0 ? kLeft : kRight);
    const LRESULT n = SendMessageW(h, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) columns[c].push_back(LONG(SendMessageW(h, LB_GETITEMDATA, WPARAM(i), 0)));
  }
  // Looks at the columns as they stand, including groups already put back, so an id repeated in
  // the base is not inserted a second time.
  auto listed = [&](LONG id) {
    for (const auto& column : columns)
      for (LONG v : column)
        if (v == id) return true;
    return false;
  };
  int c = 0;
  size_t at = 0;
  for (LONG id : base) {
    if (id == -1) {
      c = 1;
      at = 0;
      continue;
    }
    // The old place is counted over all groups of the base column. With base 1063, 1898, 1036,
    // where 1898 has no label, and columns still 1063, 1036, it goes in at index 1 and the order
    // is restored. If the user removed both neighbours, the index is cut to the column's end, here
    // 0.
    if (!HasGroupLabel(id) && !listed(id))
      columns[c].insert(columns[c].begin() + static_cast<std::ptrdiff_t>(std::min(at, columns[c].size())),
                        id);
    ++at;
  }
  LONG w = 0;
  auto put = [&](LONG v) {
    // Leaves the last slot for the closing 0; entries beyond the capacity are dropped.
    if (w < capacity - 1) pRecord->pArrangement[w++] = v;
  };
  for (LONG v : columns[0]) put(v);
  put(-1);
  for (LONG v : columns[1]) put(v);
  pRecord->pArrangement[w] = 0;
  SaveMyTabArrangement(pPage);
}

// One routine for four moves. Offered to column adds a copy and keeps the offered row; column to
// offered only removes; column to itself shifts by lStep; column to the other column appends at
// the end. Without a selection in the source it does nothing, which lets the buttons call it for
// both columns in turn.
void MoveMyTabListItem(HWND hDlg, int nSource, int nDest, LONG lStep) {
  HWND hS = GetDlgItem(hDlg, nSource), hD = GetDlgItem(hDlg, nDest);
  const LRESULT sel = SendMessageW(hS, LB_GETCURSEL, 0, 0);
  if (sel < 0) return;
  const LRESULT count = SendMessageW(hS, LB_GETCOUNT, 0, 0);
  // A shift past either end is refused: with 3 rows, row 2 and step 1 would give 3, above the last
  // index 2.
  if (nSource == nDest && (sel + lStep < 0 || sel + lStep > count - 1)) return;
  WCHAR text[DISP_STRING_TEXT * 3 + 8];
  // LB_GETTEXT takes no buffer size, so the length has to be checked first.
  if (SendMessageW(hS, LB_GETTEXTLEN, WPARAM(sel), 0) >= LRESULT(DISP_STRING_TEXT * 3 + 8)) return;
  if (SendMessageW(hS, LB_GETTEXT, WPARAM(sel), reinterpret_cast<LPARAM>(text)) == LB_ERR) return;
  const LRESULT data = SendMessageW(hS, LB_GETITEMDATA, WPARAM(sel), 0);
  if (data == LB_ERR) return;
  if (nSource == kOffered) {
    // The selection advances before the duplicate test, so pressing Add repeatedly walks through
    // the list even over groups that are already placed.
    SendMessageW(hS, LB_SETCURSEL, WPARAM(sel + 1 < count ? sel + 1 : sel), 0);
    if (!data || FindInList(GetDlgItem(hDlg, kLeft), LONG(data)) >= 0 ||
        FindInList(GetDlgItem(hDlg, kRight), LONG(data)) >= 0)
      return;
  } else {
    // The row is deleted before it is inserted again, and the target index counts in the shortened
    // list. For A, B, C with B selected and step 1, the list becomes A, C, and inserting at 2
    // gives A, C, B; step -1 inserts at 0 and gives B, A, C.
    SendMessageW(hS, LB_DELETESTRING, WPARAM(sel), 0);
  }
  if (nDest == kLeft || nDest == kRight) {
    // Index -1 appends. The item data does not travel with the text, so it is set again on the new
    // row.
    const LRESULT at = SendMessageW(hD, LB_INSERTSTRING, nSource == nDest ? WPARAM(sel + lStep) : WPARAM(-1),
                                    reinterpret_cast<LPARAM>(text));
    if (at >= 0) {
      SendMessageW(hD, LB_SETITEMDATA, WPARAM(at), data);
      SendMessageW(hD, LB_SETCURSEL, WPARAM(at), 0);
    }
    // LB_SETCURSEL sends no notification of its own; this message makes the dialog procedure clear
    // the selection in the other column.
    if (nSource == kOffered)
      SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(nDest, LBN_SELCHANGE), reinterpret_cast<LPARAM>(hD));
  } else {
    // After a removal the row that moved up is selected, or the last one if the end was removed:
    // deleting row 2 of 3 leaves 2 rows and selects row 1. Delete can so be pressed repeatedly.
    const LRESULT left = SendMessageW(hS, LB_GETCOUNT, 0, 0);
    if (left > 0) SendMessageW(hS, LB_SETCURSEL, WPARAM(sel < left ? sel : left - 1), 0);
  }
  InvalidateRect(GetDlgItem(hDlg, kOffered), nullptr, TRUE);
}

namespace {

// One row of the offered list: the placement icon (left column 925, right column 926, none while
// the group is not placed) and the label.
void DrawOfferedItem(HWND hDlg, const DRAWITEMSTRUCT* pItem) {
  // A pure focus change only redraws the focus mark; the row's contents are already on screen.
  if (pItem->itemAction == ODA_FOCUS) {
    DrawItemFocus(pItem, 0);
    return;
  }
  if (!(pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
  DrawItemBackground(pItem, 0);
  // An item id of -1 stands for an empty list, where only the background is drawn.
  if (pItem->itemID == UINT(-1)) return;
  WCHAR text[DISP_STRING_TEXT * 3 + 8] = {};
  const LRESULT len = SendMessageW(pItem->hwndItem, LB_GETTEXTLEN, pItem->itemID, 0);
  if (len < 0 || len >= LRESULT(DISP_STRING_TEXT * 3 + 8)) return;
  SendMessageW(pItem->hwndItem, LB_GETTEXT, pItem->itemID, reinterpret_cast<LPARAM>(text));
  int colour = COLOR_WINDOWTEXT;
  if (pItem->itemState & ODS_SELECTED)
    colour = COLOR_HIGHLIGHTTEXT;
  else if (pItem->itemState & ODS_DISABLED)
    colour = COLOR_GRAYTEXT;
  const COLORREF oldColour = SetTextColor(pItem->hDC, GetSysColor(colour));
  const int oldMode = SetBkMode(pItem->hDC, TRANSPARENT);
  const int half = LOWORD(GetDialogBaseUnits()) / 2;
  const RECT& rc = pItem->rcItem;
  int icon = 0;
  // Placement is looked up by label, not by id. This works because the columns and this list take
  // their texts from the same function; two groups with identical labels would show the same icon.
  // The left column is tried first.
  if (SendDlgItemMessageW(hDlg, kLeft, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text)) >= 0)
    icon = 925;
  else if (SendDlgItemMessageW(hDlg, kRight, LB_FINDSTRINGEXACT, WPARAM(-1),
                               reinterpret_cast<LPARAM>(text)) >= 0)
    icon = 926;
  // LR_SHARED leaves the icon in the system's care, so it must not be destroyed here.
  if (icon)
    if (HICON hIcon = static_cast<HICON>(
            LoadImageW(GetDlgResInst(), MAKEINTRESOURCEW(icon), IMAGE_ICON, 16, 16, LR_SHARED)))
      DrawIconEx(pItem->hDC, rc.left + half, rc.top + (rc.bottom - rc.top - 16) / 2 + 2, hIcon, 16, 16, 0,
                 nullptr, DI_NORMAL);
  // The text starts at the same place with or without an icon. With a base unit of 8, half is 4
  // and the text begins 24 pixels from the left.
  RECT textRect = {rc.left + half + 16 + half, rc.top, rc.right, rc.bottom};
  DrawTextW(pItem->hDC, text, -1, &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The device context belongs to the list box and has to be returned with its old mode and
  // colour.
  SetBkMode(pItem->hDC, oldMode);
  SetTextColor(pItem->hDC, oldColour);
}

bool IsIconButton(UINT_PTR id) {
  for (int b : kIconButtons)
    if (UINT_PTR(b) == id) return true;
  return false;
}

}  // namespace

// Expects the property sheet page as the creation parameter. The lists are the working copy: the
// buttons change only them, and the sheet's arrangement is written in the IDOK case alone.
INT_PTR CALLBACK EditMyTabDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_INITDIALOG: {
      LPPROPSHEETPAGEW pPage = reinterpret_cast<LPPROPSHEETPAGEW>(lParam);
      // Must come before the lists are filled, because FillMyTabCatalogList gets the page back
      // through PageOf.
      SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
      // These globals outlive a dialog, so each one starts without the base of the one before.
      g_unlistedBase.clear();
      g_unlistedBaseSet = false;
      ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, MYTAB_EDIT_DLG_ID, pPage);
      if (const DispStringRow* t = FindDialogDispStringsBySection("Dlg_MyTab_Setting"))
        ReplaceDlgDispString(hDlg, t);
      // Clearing the BS_OWNERDRAW bits makes these ordinary push buttons, which are then painted
      // through NM_CUSTOMDRAW in WM_NOTIFY. Where the style is left alone, the same buttons arrive
      // in WM_DRAWITEM instead.
      if (GetOsClass() > 1)
        for (int id : kIconButtons)
          if (HWND hButton = GetDlgItem(hDlg, id))
            SetWindowLongPtrW(hButton, GWL_STYLE, GetWindowLongPtrW(hButton, GWL_STYLE) & ~LONG_PTR(0xB));
      FillMyTabEditLists(hDlg, Record(pPage), TRUE);
      return 0;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      switch (id) {
        case 827:
          MoveMyTabListItem(hDlg, kOffered, kLeft, 0);
          return 1;
        case 828:
          MoveMyTabListItem(hDlg, kOffered, kRight, 0);
          return 1;
        case 829:
          // Both columns are tried, but only the one with a selection acts; the kLeft and kRight
          // cases below see to it that the other has none.
          MoveMyTabListItem(hDlg, kLeft, kOffered, 0);
          MoveMyTabListItem(hDlg, kRight, kOffered, 0);
          return 1;
        case 830:
        case 831:
          MoveMyTabListItem(hDlg, kLeft, kLeft, id == 830 ? -1 : 1);
          MoveMyTabListItem(hDlg, kRight, kRight, id == 830 ? -1 : 1);
          return 1;
        case 838:
          if (SendDlgItemMessageW(hDlg, kLeft, LB_GETCURSEL, 0, 0) >= 0) {
            MoveMyTabListItem(hDlg, kLeft, kRight, 0);
            // Focus follows the moved group, and the LBN_SETFOCUS it causes clears the selection
            // in the column it came from.
            SetFocus(GetDlgItem(hDlg, kRight));
          } else {
            MoveMyTabListItem(hDlg, kRight, kLeft, 0);
            SetFocus(GetDlgItem(hDlg, kLeft));
          }
          return 1;
        case kLeft:
        case kRight: {
          const int other = id == kLeft ? kRight : kLeft;
          // A column entered without a selection takes its caret row, so the move and delete
          // buttons have something to work on.
          if (code == LBN_SETFOCUS && SendDlgItemMessageW(hDlg, id, LB_GETCURSEL, 0, 0) < 0)
            SendDlgItemMessageW(hDlg, id, LB_SETCURSEL, SendDlgItemMessageW(hDlg, id, LB_GETCARETINDEX, 0, 0),
                                0);
          // Keeps the selection in one column at a time. The buttons that call MoveMyTabListItem
          // for both columns depend on this, or one click would change two groups.
          if (code == LBN_SETFOCUS || code == LBN_SELCHANGE)
            SendDlgItemMessageW(hDlg, other, LB_SETCURSEL, WPARAM(-1), 0);
          return 1;
        }
        case 1032: {
          // The model default into a scratch record of the sheet, shown in the two columns only.
          MyTabHostRecord scratch = {};
          LPPROPSHEETPAGEW pPage = PageOf(hDlg);
          // This comes first because it allocates the arrangement that the default is copied into.
          // If the model has no default, that stays at -1, 0 and both columns are emptied.
          BuildMyTabCatalog(pPage, &scratch);
          ApplyDefaultMyTabArrangement(pPage, &scratch);
          FillColumns(hDlg, scratch.pArrangement);
          // Taken before the scratch record is freed, so that OK keeps the default's unlisted
          // groups rather than those of the former arrangement.
          g_unlistedBase.clear();
          for (LONG i = 0; scratch.pArrangement && scratch.pArrangement[i]; ++i)
            g_unlistedBase.push_back(scratch.pArrangement[i]);
          g_unlistedBaseSet = true;
          // The scratch record's flags are 0, so this is the complete release and not the rebuild
          // variant.
          FreeMyTabBuffers(&scratch);
          InvalidateRect(GetDlgItem(hDlg, kOffered), nullptr, TRUE);
          return 1;
        }
        case IDOK:
          ReadMyTabEditLists(hDlg);
          EndDialog(hDlg, IDOK);
          return 1;
        case IDCANCEL:
          EndDialog(hDlg, IDCANCEL);
          return 1;
        case 9:
          ShowHelp(hDlg, HELP_CONTEXT, 210);
          return 1;
        default:
          return 0;
      }
    }
    case WM_NOTIFY: {
      const NMHDR* h = reinterpret_cast<const NMHDR*>(lParam);
      if (h && h->idFrom == UINT_PTR(kPageTabs) && h->code == UINT(TCN_SELCHANGE)) FillMyTabCatalogList(hDlg);
      if (h && h->code == UINT(NM_CUSTOMDRAW) && IsIconButton(h->idFrom)) {
        const NMCUSTOMDRAW* pDraw = reinterpret_cast<const NMCUSTOMDRAW*>(lParam);
        if (pDraw->dwDrawStage != CDDS_PREPAINT) return 0;
        DrawIconButtonFace(h->hwndFrom, pDraw->hdc, &pDraw->rc, ButtonIconOf(int(h->idFrom)));
        // A dialog procedure passes a notification's result through DWLP_MSGRESULT; returning 1
        // only says that it was handled. CDRF_SKIPDEFAULT stops the button from painting over the
        // face just drawn.
        SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, CDRF_SKIPDEFAULT);
        return 1;
      }
      return 0;
    }
    case WM_MEASUREITEM: {
      MEASUREITEMSTRUCT* pMeasure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // For a list with fixed row height this message comes before WM_INITDIALOG, when DWLP_USER
      // holds no page yet, so the sheet must not be used here.
      if (!pMeasure || pMeasure->CtlID != UINT(kOffered)) return 0;
      pMeasure->itemHeight = 13;
      return 1;
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* pItem = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!pItem) return 0;
      if (pItem->CtlID == UINT(kOffered)) {
        DrawOfferedItem(hDlg, pItem);
        return 1;
      }
      // The Delete button comes this way in either case, the icon buttons only while they are
      // still owner-drawn.
      if (pItem->CtlID == UINT(kDeleteButton) || IsIconButton(pItem->CtlID)) {
        DrawOwnerIconButton(pItem, ButtonIconOf(int(pItem->CtlID)));
        return 1;
      }
      return 0;
    }
    case WM_CTLCOLORSTATIC:
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      // Colour messages are an exception among dialog messages: the brush is the return value
      // itself, not DWLP_MSGRESULT. The empty brush lets the background show through behind the
      // text.
      return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    case WM_HELP: {
      const HELPINFO* pInfo = reinterpret_cast<const HELPINFO*>(lParam);
      if (pInfo) ShowHelp(static_cast<HWND>(pInfo->hItemHandle), HELP_WM_HELP, HelpIdsToData(kMyTabHelp));
      return 0;
    }
    case WM_CONTEXTMENU:
      ShowHelp(GetContextHelpTarget(hDlg, reinterpret_cast<HWND>(wParam), lParam), HELP_CONTEXTMENU,
               HelpIdsToData(kMyTabHelp));
      return 0;
    case WM_DESTROY: {
      g_unlistedBase.clear();
      g_unlistedBaseSet = false;
      // The child controls still exist during WM_DESTROY, so the tab control can still be asked
      // for its image list.
      HIMAGELIST h =
          reinterpret_cast<HIMAGELIST>(SendDlgItemMessageW(hDlg, kMyTabTab, TCM_GETIMAGELIST, 0, 0));
      if (h) ImageList_Destroy(h);
      return 0;
    }
    default:
      return 0;
  }
}
