// List boxes and combo boxes. A combo box keeps its items in the same list as its "ComboLBox"
// window, which for the drop-down styles is a top-level popup shown while the list is dropped, so
// FindWindowW("ComboLBox", NULL) finds the open list as on Windows.
#include <algorithm>
#include <cstring>

#include "internal.h"

namespace zu {

namespace {

// Keeps the items, selection, scrolling and drawing of list boxes and combo boxes, and turns user
// input into the notifications a parent window expects. The item logic works on one plain list
// structure; the window procedures translate messages into calls on it and pass the parent in as
// the owner that measures, draws and deletes items. A combo box owns the state, and its list
// window borrows a pointer to it, which has to be cleared before the state is freed. Messages sent
// to the parent can destroy the control, so the code looks windows and state up again after many
// of them. Changes made by the user go through separate helpers that notify the parent, while
// changes made by messages such as LB_SETCURSEL or CB_SETCURSEL are silent.
struct Item {
  ustr text;
  ULONG_PTR data = 0;
  bool selected = false;
  // Read when the list is variable; lists with uniform rows use ListData::itemHeight instead.
  UINT height = 0;
};

// The item model shared by list boxes and combo boxes. It knows nothing of windows, so the
// functions below take the owner and the control as separate arguments.
struct ListData {
  std::vector<Item> items;
  // Index of the current item, or -1 for none. In a multiple-selection list it is the caret, and
  // the selection itself lives in Item::selected.
  int cur = -1;
  // Index of the first visible row. Drawing, hit testing and item rectangles all measure their y
  // from this row.
  int top = 0;
  // Kept for LB_SETANCHORINDEX and LB_GETANCHORINDEX; no selection code here reads it.
  int anchor = -1;
  // Height of each row in a uniform list; in a variable list it is the starting height of a new
  // item.
  UINT itemHeight = 13;
  // False for an owner-drawn list without the has-strings style: the value passed when adding is
  // then stored as item data, and text searches compare that data.
  bool hasStrings = true;
  bool sort = false;
  bool multi = false;
  bool ownerDraw = false;
  bool variable = false;
  // Stored and handed back by CB_SETLOCALE and CB_GETLOCALE; sorted insertion does not consult it.
  LCID locale = 0x0409;
  int tabStop = 32;  // the first tab stop of a plain list box, in dialog units
};

int Count(const ListData& l) {
  return (int)l.items.size();
}
// The index arrives as a WPARAM and is narrowed to int first, so a caller's -1 turns negative and
// is refused instead of looking like a huge index.
bool Valid(const ListData& l, WPARAM i) {
  return (int)i >= 0 && (int)i < Count(l);
}

// Searches circularly, beginning with the item after start and ending with start itself, so
// repeated searches step through all matches. With 5 items and start 2 the order is 3, 4, 0, 1, 2.
// Returns -1 when nothing matches or the list is empty.
int FindItem(const ListData& l, int start, const ustr& text, ULONG_PTR data, bool exact) {
  int n = Count(l);
  if (!n) return -1;
  // A start of -1 gives 0, and an out-of-range start also falls back to 0. A start on the last
  // item gives n, which the modulo below wraps to 0.
  int first = (start < -1 || start >= n) ? 0 : start + 1;
  for (int k = 0; k < n; ++k) {
    int i = (first + k) % n;
    const Item& it = l.items[i];
    if (!l.hasStrings) {
      if (it.data == data) return i;
    } else if (exact ? EqualNoCase(it.text, text) : StartsWithNoCase(it.text, text)) {
      return i;
    }
  }
  return -1;
}

// Where a new item goes: sorted lists by text (case-insensitive), others at the end or at index.
int InsertItem(ListData& l, int index, LPARAM lp, bool sorted) {
  // Returns the index the item got, or -1 when the requested index is refused. Sorting applies to
  // lists with strings; a list holding bare data takes the index branch even when sorted is set.
  Item it;
  if (l.hasStrings)
    it.text = IS_INTRESOURCE((LPCWSTR)lp) && lp ? ustr() : Str((LPCWSTR)lp);
  else
    it.data = (ULONG_PTR)lp;
  it.height = l.itemHeight;
  int n = Count(l);
  if (sorted && l.hasStrings) {
    // The strict comparison puts a new item after those equal to it, so equal texts keep the order
    // in which they were added. If no item is greater, the new one goes to the end.
    index = n;
    for (int i = 0; i < n; ++i)
      if (CompareNoCase(it.text, l.items[i].text) < 0) {
        index = i;
        break;
      }
  } else if (index < 0 || index > n) {
    // Just -1 means append; another negative index, or one beyond the count, fails without
    // changing the list.
    if (index != -1) return -1;
    index = n;
  }
  l.items.insert(l.items.begin() + index, it);
  // Keeps the current item the same one when something is inserted at or before it: with cur 2, an
  // insertion at 1 makes it 3. A cur of -1 is below every index and stays -1.
  if (l.cur >= index) ++l.cur;
  return index;
}

// Copies the text with its terminator and returns the length without it. No buffer size is passed,
// so the caller must provide room for the LB_GETTEXTLEN result plus one character. A list without
// strings copies the item data value instead and returns its size in bytes.
LRESULT GetText(const ListData& l, WPARAM i, WCHAR* buf) {
  if (!Valid(l, i)) return -1;
  const Item& it = l.items[i];
  if (!l.hasStrings) {
    if (buf) memcpy(buf, &it.data, sizeof(ULONG_PTR));
    return sizeof(ULONG_PTR);
  }
  if (!buf) return -1;
  memcpy(buf, it.text.data(), it.text.size() * sizeof(WCHAR));
  buf[it.text.size()] = 0;
  return (LRESULT)it.text.size();
}

// Tells the owner that an item is gone so it can free what the item data refers to. Callers pass a
// null owner for top-level controls, and then nothing is sent.
void SendDeleteItem(HWND owner, HWND list, UINT ctlType, UINT ctlId, UINT index, ULONG_PTR data) {
  if (!owner) return;
  DELETEITEMSTRUCT d{ctlType, ctlId, index, list, data};
  Send(owner, WM_DELETEITEM, ctlId, (LPARAM)&d);
}

// Offers the owner the given height as a default in WM_MEASUREITEM and returns what the structure
// holds afterwards. An owner that leaves the field alone, or a missing owner, yields the default.
UINT Measure(HWND owner, UINT ctlType, UINT ctlId, UINT itemId, UINT height, ULONG_PTR data, UINT width) {
  if (!owner) return height;
  MEASUREITEMSTRUCT m{ctlType, ctlId, itemId, width, height, data};
  Send(owner, WM_MEASUREITEM, ctlId, (LPARAM)&m);
  return m.itemHeight;
}

// Asks the owner to draw each row from the top one down, including a last row that is cut off by
// the bottom edge. The focus window is a separate argument because the rows of a combo's list show
// focus while the combo box, not the list window, has it.
void DrawItems(HWND owner, HWND h, UINT ctlType, UINT ctlId, const ListData& l, HDC dc, HWND focusWindow) {
  RECT c;
  GetClientRect(h, &c);
  int y = 0;
  for (int i = l.top; i < Count(l) && y < c.bottom; ++i) {
    const Item& it = l.items[i];
    UINT hgt = l.variable ? it.height : l.itemHeight;
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ctlType;
    dis.CtlID = ctlId;
    dis.itemID = (UINT)i;
    dis.itemAction = ODA_DRAWENTIRE;
    // In a multiple-selection list several rows can be selected while the focus mark stays on the
    // current one.
    bool sel = l.multi ? it.selected : i == l.cur;
    dis.itemState = (sel ? ODS_SELECTED : 0) | ((GetFocus() == focusWindow && i == l.cur) ? ODS_FOCUS : 0);
    dis.hwndItem = h;
    dis.hDC = dc;
    dis.rcItem = RECT{0, y, c.right, y + (LONG)hgt};
    dis.itemData = l.hasStrings ? it.data : it.data;
    Send(owner, WM_DRAWITEM, ctlId, (LPARAM)&dis);
    // The owner's drawing code may destroy the owner; the remaining rows then have nobody to draw
    // them.
    if (!Get(owner)) return;
    y += hgt;
  }
}

// A list box that is not owner-drawn paints its strings itself: the selected row highlighted, the
// text after a tab at the tab stop.
void DrawStringItems(HWND h, const ListData& l, HDC dc) {
  RECT c;
  GetClientRect(h, &c);
  HGDIOBJ oldFont = nullptr;
  if (HFONT font = (HFONT)SendMessageW(h, WM_GETFONT, 0, 0)) oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  const int base = LOWORD(GetDialogBaseUnits());
  // Converts dialog units to pixels: a horizontal unit is a quarter of the base width, so a stop
  // of 32 with a base width of 8 gives 32 * 8 / 4 = 64 pixels.
  const int stop = l.tabStop * (base ? base : 8) / 4;
  const bool enabled = IsWindowEnabled(h) != FALSE;
  int y = 0;
  for (int i = l.top; i < Count(l) && y < c.bottom; ++i) {
    const Item& it = l.items[i];
    const int hgt = l.variable ? (int)it.height : (int)l.itemHeight;
    RECT r{0, y, c.right, y + hgt};
    const bool sel = l.multi ? it.selected : i == l.cur;
    if (sel) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : sel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    // The text is split at its first tab; any later tab stays in the second part and gets no stop
    // of its own.
    const size_t tab = it.text.find(u'\t');
    ustr first = tab == ustr::npos ? it.text : it.text.substr(0, tab);
    RECT t{2, y, c.right, y + hgt};
    DrawTextW(dc, first.c_str(), (int)first.size(), &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (tab != ustr::npos) {
      ustr rest = it.text.substr(tab + 1);
      // The second column starts at a fixed place, so it lines up across rows whatever the length
      // of the first part.
      RECT t2{2 + stop, y, c.right, y + hgt};
      DrawTextW(dc, rest.c_str(), (int)rest.size(), &t2, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    y += hgt;
  }
  if (oldFont) SelectObject(dc, oldFont);
}

// Finds the row at a client y by adding up heights from the top row. With uniform rows of 13 and
// top 2, y 30 falls in 26..38 and gives item 4. A negative y, or one below the last item, gives
// -1.
int ItemAt(const ListData& l, int y) {
  int acc = 0;
  for (int i = l.top; i < Count(l); ++i) {
    int hgt = l.variable ? (int)l.items[i].height : (int)l.itemHeight;
    if (y >= acc && y < acc + hgt) return i;
    acc += hgt;
  }
  return -1;
}

// List messages shared by list boxes, combo boxes (translated) and combo lists. Returns false
// for a message that is not a list message.
bool ListMessage(ListData& l, HWND owner, HWND h, UINT ctlType, UINT ctlId, UINT msg, WPARAM wp, LPARAM lp,
                 LRESULT* out) {
  // Each handled message stores its result in out before returning true; on false, out is
  // untouched. The owner is null for top-level controls, which turns off measuring and delete
  // messages. The window h is the one that is redrawn and measured, so for a combo's items it may
  // be either the combo box or its list window.
  switch (msg) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      // LB_INSERTSTRING goes where the caller says even in a sorted list; only LB_ADDSTRING looks
      // for the sorted place.
      int i = InsertItem(l, msg == LB_ADDSTRING ? -1 : (int)wp, lp, msg == LB_ADDSTRING && l.sort);
      // A variable list is measured item by item as items arrive. Fixed owner-drawn lists are
      // measured once, when the control is created.
      if (i >= 0 && l.ownerDraw && l.variable)
        l.items[i].height = Measure(owner, ctlType, ctlId, (UINT)i, l.itemHeight, l.items[i].data, 0);
      if (i >= 0) InvalidateRect(h, nullptr, TRUE);
      *out = i;
      return true;
    }
    case LB_DELETESTRING: {
      if (!Valid(l, wp)) {
        *out = LB_ERR;
        return true;
      }
      // The item is copied because the owner is told after the erase, when the slot no longer
      // exists but its data is still needed for WM_DELETEITEM.
      Item gone = l.items[wp];
      l.items.erase(l.items.begin() + wp);
      // Deleting the current item leaves none current; deleting one before it moves the index
      // down, so the same item stays current.
      if (l.cur == (int)wp)
        l.cur = -1;
      else if (l.cur > (int)wp)
        --l.cur;
      // Keeps the top row inside the shortened list: with 5 items and top 4, one deletion leaves 4
      // items and top becomes 3. An empty list gives 0.
      if (l.top >= Count(l)) l.top = std::max(0, Count(l) - 1);
      if (l.ownerDraw) SendDeleteItem(owner, h, ctlType, ctlId, (UINT)wp, gone.data);
      InvalidateRect(h, nullptr, TRUE);
      *out = Count(l);
      return true;
    }
    case LB_RESETCONTENT: {
      std::vector<Item> gone;
      // The list is emptied before the owner hears of any item, so an owner that queries the
      // control from WM_DELETEITEM finds it empty, and the loop walks a vector such calls cannot
      // change.
      gone.swap(l.items);
      l.cur = -1;
      l.top = 0;
      if (l.ownerDraw)
        for (size_t i = 0; i < gone.size(); ++i)
          SendDeleteItem(owner, h, ctlType, ctlId, (UINT)i, gone[i].data);
      InvalidateRect(h, nullptr, TRUE);
      *out = 0;
      return true;
    }
    case LB_GETCOUNT:
      *out = Count(l);
      return true;
    case LB_GETCURSEL:
      *out = l.cur;
      return true;
    case LB_SETCURSEL:
      if (l.multi) {
        *out = LB_ERR;
        return true;
      }
      // Passing -1 clears the selection and still answers LB_ERR, as Windows does. Any other
      // invalid index also answers LB_ERR but leaves the selection alone.
      if ((int)wp == -1) {
        l.cur = -1;
        *out = LB_ERR;
      } else if (!Valid(l, wp)) {
        *out = LB_ERR;
      } else {
        l.cur = (int)wp;
        *out = l.cur;
      }
      InvalidateRect(h, nullptr, TRUE);
      return true;
    case LB_GETTEXT:
      *out = GetText(l, wp, (WCHAR*)lp);
      return true;
    case LB_GETTEXTLEN:
      *out = !Valid(l, wp) ? LB_ERR
                           : (l.hasStrings ? (LRESULT)l.items[wp].text.size() : (LRESULT)sizeof(ULONG_PTR));
      return true;
    case LB_GETITEMDATA:
      *out = Valid(l, wp) ? (LRESULT)l.items[wp].data : LB_ERR;
      return true;
    case LB_SETITEMDATA:
      if (!Valid(l, wp)) {
        *out = LB_ERR;
      } else {
        l.items[wp].data = (ULONG_PTR)lp;
        *out = TRUE;
      }
      return true;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      *out = FindItem(l, (int)wp, l.hasStrings && lp ? Str((LPCWSTR)lp) : ustr(), (ULONG_PTR)lp,
                      msg == LB_FINDSTRINGEXACT);
      return true;
    case LB_SELECTSTRING: {
      int i = FindItem(l, (int)wp, l.hasStrings && lp ? Str((LPCWSTR)lp) : ustr(), (ULONG_PTR)lp, false);
      if (i >= 0 && !l.multi) l.cur = i;
      InvalidateRect(h, nullptr, TRUE);
      *out = i;
      return true;
    }
    case LB_GETTOPINDEX:
      *out = l.top;
      return true;
    case LB_SETTOPINDEX:
      // Index 0 is accepted on an empty list too, so a caller may reset the top row without
      // checking the count.
      if (!Valid(l, wp) && !(wp == 0 && !Count(l))) {
        *out = LB_ERR;
      } else {
        l.top = (int)wp;
        *out = 0;
      }
      return true;
    case LB_GETITEMHEIGHT:
      *out = (l.variable && Valid(l, wp)) ? l.items[wp].height : l.itemHeight;
      return true;
    case LB_SETITEMHEIGHT:
      // Heights are limited to 255. In a variable list a valid index changes that item alone;
      // otherwise the common row height changes.
      if (LOWORD(lp) > 255) {
        *out = LB_ERR;
      } else if (l.variable && Valid(l, wp)) {
        l.items[wp].height = LOWORD(lp);
        *out = 0;
      } else {
        l.itemHeight = LOWORD(lp);
        *out = 0;
      }
      InvalidateRect(h, nullptr, TRUE);
      return true;
    case LB_GETITEMRECT: {
      if (!Valid(l, wp) || !lp) {
        *out = LB_ERR;
        return true;
      }
      RECT c;
      GetClientRect(h, &c);
      int y = 0;
      // Positions are relative to the top row. With rows of 13 and top 3, item 5 starts at 26; for
      // item 1 this loop does nothing and the next one subtracts two rows, giving -26, above the
      // visible area.
      for (int i = l.top; i < (int)wp; ++i) y += l.variable ? l.items[i].height : l.itemHeight;
      if ((int)wp < l.top)
        for (int i = (int)wp; i < l.top; ++i) y -= l.variable ? l.items[i].height : l.itemHeight;
      *(RECT*)lp = RECT{0, y, c.right, y + (LONG)(l.variable ? l.items[wp].height : l.itemHeight)};
      *out = 1;
      return true;
    }
    case LB_ITEMFROMPOINT: {
      // Only y is examined. A point on no item returns the last index (0 for an empty list) with 1
      // in the high word to mark it as outside.
      int i = ItemAt(l, (SHORT)HIWORD(lp));
      *out = i < 0 ? MAKELONG(Count(l) ? Count(l) - 1 : 0, 1) : MAKELONG(i, 0);
      return true;
    }
    case LB_SETSEL:
      if (!l.multi) {
        *out = LB_ERR;
      } else if ((int)lp == -1) {
        for (auto& it : l.items) it.selected = wp != 0;
        *out = 0;
      } else if (!Valid(l, (WPARAM)lp)) {
        *out = LB_ERR;
      } else {
        l.items[lp].selected = wp != 0;
        l.cur = (int)lp;
        *out = 0;
      }
      InvalidateRect(h, nullptr, TRUE);
      return true;
    case LB_GETSEL:
      *out = !Valid(l, wp) ? LB_ERR : (l.multi ? l.items[wp].selected : (int)wp == l.cur);
      return true;
    case LB_GETSELCOUNT: {
      if (!l.multi) {
        *out = LB_ERR;
        return true;
      }
      LRESULT n = 0;
      for (auto& it : l.items) n += it.selected;
      *out = n;
      return true;
    }
    case LB_GETSELITEMS: {
      if (!l.multi) {
        *out = LB_ERR;
        return true;
      }
      int* dst = (int*)lp;
      LRESULT n = 0;
      for (int i = 0; i < Count(l) && n < (LRESULT)wp; ++i)
        if (l.items[i].selected) dst[n++] = i;
      *out = n;
      return true;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
      if (!l.multi) {
        *out = LB_ERR;
        return true;
      }
      // LB_SELITEMRANGE carries the first index in the low word and the last in the high word,
      // with wp saying whether to select. The EX form has no such flag and expresses it through
      // the order of its two indexes.
      int a, b;
      bool on = true;
      if (msg == LB_SELITEMRANGE) {
        on = wp != 0;
        a = LOWORD(lp);
        b = HIWORD(lp);
      } else {
        a = (int)wp;
        b = (int)lp;
        // A range given backwards means deselect: wp 5 and lp 2 clear items 2 to 5.
        if (a > b) {
          std::swap(a, b);
          on = false;
        }
      }
      // Both ends are clamped, so a range that reaches past the list affects just the items that
      // exist.
      for (int i = std::max(a, 0); i <= b && i < Count(l); ++i) l.items[i].selected = on;
      *out = 0;
      return true;
    }
    case LB_SETCARETINDEX:
      if (!Valid(l, wp)) {
        *out = LB_ERR;
      } else {
        l.cur = (int)wp;
        *out = 0;
      }
      return true;
    case LB_GETCARETINDEX:
      *out = l.cur;
      return true;
    case LB_SETANCHORINDEX:
      l.anchor = (int)wp;
      *out = 0;
      return true;
    case LB_GETANCHORINDEX:
      *out = l.anchor;
      return true;
    // Nothing is reserved; the answer is the current count plus the number of items the caller
    // announced.
    case LB_INITSTORAGE:
      *out = Count(l) + (LRESULT)wp;
      return true;
    case LB_SETTABSTOPS:
      // Only the first stop of the array is kept, since drawing splits a row into two columns at
      // most.
      if (wp >= 1 && lp) l.tabStop = *(const int*)lp;
      *out = TRUE;
      return true;
    case LB_SETCOLUMNWIDTH:
    case LB_SETHORIZONTALEXTENT:
      *out = TRUE;
      return true;
    case LB_GETHORIZONTALEXTENT:
      *out = 0;
      return true;
    // The count cannot be set directly: items exist only through being added or inserted one by
    // one.
    case LB_SETCOUNT:
      *out = LB_ERR;
      return true;
  }
  return false;
}

struct ListBoxState {
  ListData list;
};

// ---- Combo box state ----
struct ComboState {
  ListData list;
  HWND combo = nullptr;
  HWND edit = nullptr;
  // A child window that stays visible for CBS_SIMPLE, otherwise a popup shown while the list is
  // dropped.
  HWND lbox = nullptr;
  UINT type = CBS_DROPDOWNLIST;
  bool dropped = false;
  bool extendedUI = false;
  int selAtDrop = -1;
  // Height of the selection field alone; the closed window is 6 pixels taller, for example 15 + 6
  // = 21.
  UINT fieldHeight = 15;
  int droppedHeight = 100;
  int droppedWidth = 0;
  int quiet = 0;  // edit notifications suppressed while the combo box sets the edit's text
  // With an edit this follows the edit's focus notifications, because the edit holds the real
  // focus; otherwise it follows the combo box's own focus messages.
  bool focused = false;
};

// Returns the state only for a live window of the combo box class. The class check matters because
// control is an untyped pointer with a different type behind it for other classes. Callers use
// this again after sending messages, since a handler may have destroyed the combo box.
ComboState* ComboOf(HWND h) {
  Window* w = Get(h);
  if (!w || !w->control) return nullptr;
  if (ClassIs(h, u"ComboBox")) return (ComboState*)w->control;
  return nullptr;
}

}  // namespace

// Gives the common row height, not the height of one item in a variable list, and 0 for a window
// that is neither a list box nor a combo box.
int ControlItemHeight(HWND hwnd) {
  Window* w = Get(hwnd);
  if (!w || !w->control) return 0;
  if (ClassIs(hwnd, u"ListBox")) return ((ListBoxState*)w->control)->list.itemHeight;
  if (ComboState* c = ComboOf(hwnd)) return c->list.itemHeight;
  return 0;
}

// ---- List box ----
static void ListNotify(HWND h, UINT code) {
  Window* w = Get(h);
  if (w && (w->style & LBS_NOTIFY)) Notify(h, code);
}

// Applies a choice made by mouse, keyboard or test script and notifies the parent. In a
// multiple-selection list the pick toggles the item; in a single-selection list, picking the
// current item again counts as no change and sends no LBN_SELCHANGE, though a double click is
// still reported.
static void ListUserPick(HWND h, int i, bool dbl) {
  Window* w = Get(h);
  if (!w) return;
  ListData& l = ((ListBoxState*)w->control)->list;
  if (i < 0 || i >= Count(l)) return;
  bool changed;
  if (l.multi) {
    l.items[i].selected = !l.items[i].selected;
    l.cur = i;
    changed = true;
  } else {
    changed = l.cur != i;
    const int before = l.cur;
    l.cur = i;
    // As Windows does for a selection the user makes, an owner-drawn list draws the items whose
    // selection changed at once, with the select action.
    if (changed && l.ownerDraw && w->parent) {
      if (HDC dc = GetDC(h)) {
        HGDIOBJ oldFont = GdiSelectControlFont(dc, h);
        // The old item is drawn first without the selected state, then the new one with it. The
        // old index is -1 when nothing was selected; that is below any top row, so the next line
        // skips it.
        for (int k : {before, i}) {
          if (k < l.top || k >= Count(l)) continue;
          RECT c;
          GetClientRect(h, &c);
          int y = 0;
          for (int j = l.top; j < k; ++j) y += l.variable ? (int)l.items[j].height : (int)l.itemHeight;
          // Rows that begin below the visible area are not drawn now; they are painted when they
          // scroll into view.
          if (y >= c.bottom) continue;
          DRAWITEMSTRUCT dis{};
          dis.CtlType = ODT_LISTBOX;
          dis.CtlID = (UINT)w->id;
          dis.itemID = (UINT)k;
          dis.itemAction = ODA_SELECT;
          dis.itemState = (k == i ? ODS_SELECTED : 0) | (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
          dis.hwndItem = h;
          dis.hDC = dc;
          const int hgt = l.variable ? (int)l.items[k].height : (int)l.itemHeight;
          dis.rcItem = RECT{0, y, c.right, y + hgt};
          dis.itemData = l.items[k].data;
          Send(w->parent, WM_DRAWITEM, (WPARAM)w->id, (LPARAM)&dis);
          if (!Get(h)) return;
        }
        GdiRestore(dc, oldFont);
        ReleaseDC(h, dc);
      }
    }
  }
  InvalidateRect(h, nullptr, TRUE);
  if (changed) ListNotify(h, LBN_SELCHANGE);
  // The LBN_SELCHANGE handler may have destroyed the list, so its existence is checked before the
  // second notification.
  if (dbl && Get(h)) ListNotify(h, LBN_DBLCLK);
}

void ListSelectAsUser(HWND list, int index, bool doubleClick) {
  if (!ClassIs(list, u"ListBox")) return;
  SetFocus(list);
  ListUserPick(list, index, doubleClick);
}

// A list's vertical bar (WS_VSCROLL) shows only while its items do not all fit, as on Windows; with
// keepBar (LBS_DISABLENOSCROLL) it stays, disabled while they fit. The range is the items, the page
// the rows that fit, the position the top row.
static void FitListScroll(HWND h, const ListData& l, bool keepBar) {
  Window* w = Get(h);
  if (w && (w->style & WS_HSCROLL)) {
    // No horizontal extent is kept (LB_SETHORIZONTALEXTENT): the items count as fitting across.
    const bool wasShown = w->hscrollShown;
    // The range 0..0 with a page of 1 describes content that fits entirely, which hides the bar
    // or, with keepBar, leaves it disabled.
    SCROLLINFO across{sizeof across, SIF_RANGE | SIF_PAGE | (keepBar ? (UINT)SIF_DISABLENOSCROLL : 0u), 0, 0, 1, 0, 0};
    SetScrollInfo(h, SB_HORZ, &across, FALSE);
    if ((w = Get(h)) && w->hscrollShown != wasShown) InvalidateRect(h, nullptr, TRUE);
  }
  if (!w || !(w->style & WS_VSCROLL)) return;
  RECT c;
  GetClientRect(h, &c);
  int rows = 0;
  // Counts rows from the top one that fit completely; a row cut off at the bottom does not count.
  for (int i = l.top, y = 0; i < Count(l); ++i) {
    y += l.variable ? (int)l.items[i].height : (int)l.itemHeight;
    if (y > c.bottom) break;
    ++rows;
  }
  // Near the end of a list the loop finds few rows, so with uniform heights the page comes from
  // the window height. With 10 items, top 8 and room for 5 rows, the loop gives 2 but the page
  // must be 5, or the scroll thumb would shrink.
  if (!l.variable && l.itemHeight > 0) rows = std::max(rows, (int)(c.bottom / (int)l.itemHeight));
  const bool wasShown = w->vscrollShown;
  // The range is 0 to count - 1 and the page the visible rows: 5 items with 5 visible rows fit and
  // need no bar, while a sixth makes it appear. An empty list uses 0..0 with a page of at least 1.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | (keepBar ? (UINT)SIF_DISABLENOSCROLL : 0u), 0,
                std::max(Count(l) - 1, 0), (UINT)std::max(rows, 1), l.top, 0};
  SetScrollInfo(h, SB_VERT, &si, FALSE);
  // A bar that appears or disappears changes the width of the client area, so all rows need
  // drawing again.
  if ((w = Get(h)) && w->vscrollShown != wasShown) {
    InvalidateRect(h, nullptr, TRUE);
  }
}

LRESULT CALLBACK ListBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = Get(h);
  if (!w) return 0;
  ListBoxState* st = (ListBoxState*)w->control;
  switch (msg) {
    case WM_NCCREATE: {
      w->control = st = new ListBoxState();
      ListData& l = st->list;
      DWORD s = w->style;
      l.ownerDraw = (s & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
      l.variable = (s & LBS_OWNERDRAWVARIABLE) != 0;
      // Without owner drawing the control has to draw text itself, so strings are kept whatever
      // LBS_HASSTRINGS says.
      l.hasStrings = !l.ownerDraw || (s & LBS_HASSTRINGS);
      l.sort = (s & LBS_SORT) != 0;
      l.multi = (s & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
      return DefWindowProcW(h, msg, wp, lp);
    }
    case WM_CREATE:
      // One measurement serves all rows of a fixed owner-drawn list, so it is taken here before
      // any item exists.
      if (st->list.ownerDraw && !st->list.variable && !IsTopLevel(w)) {
        RECT c;
        GetClientRect(h, &c);
        st->list.itemHeight =
            Measure(w->parent, ODT_LISTBOX, (UINT)w->id, 0, st->list.itemHeight, 0, c.right);
      }
      FitListScroll(h, st->list, (w->style & LBS_DISABLENOSCROLL) != 0);
      return 0;
    case WM_SIZE:
      FitListScroll(h, st->list, (w->style & LBS_DISABLENOSCROLL) != 0);
      return 0;
    case WM_DESTROY:
      // Items still in the list are reported to the owner one by one, so item data it allocated
      // can be freed. They are moved out first for the same reason as in LB_RESETCONTENT.
      if (st->list.ownerDraw && !IsTopLevel(w)) {
        std::vector<Item> gone;
        gone.swap(st->list.items);
        for (size_t i = 0; i < gone.size(); ++i)
          SendDeleteItem(w->parent, h, ODT_LISTBOX, (UINT)w->id, (UINT)i, gone[i].data);
      }
      return 0;
    case WM_NCDESTROY:
      // The state has to outlast WM_DESTROY, which still reads it, so it is freed with the last
      // message the window receives.
      delete st;
      w->control = nullptr;
      return 0;
    case WM_SETFONT:
      w->font = (HFONT)wp;
      return 0;
    case WM_GETFONT:
      return (LRESULT)w->font;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      InvalidateRect(h, nullptr, FALSE);
      Notify(h, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      InvalidateRect(h, nullptr, FALSE);
      Notify(h, LBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(h);
      // Moving the focus runs handlers that may destroy the list, so both the window and its state
      // are fetched again.
      if (!(w = Get(h))) return 0;
      int i = ItemAt(((ListBoxState*)w->control)->list, (SHORT)HIWORD(lp));
      ListUserPick(h, i, msg == WM_LBUTTONDBLCLK);
      return 0;
    }
    case WM_KEYDOWN: {
      ListData& l = st->list;
      // With no current item, Down and Up both lead to item 0. In an empty list Down and End give
      // -1, and the 0 from Home or Up is refused by ListUserPick. In a multiple-selection list
      // these keys are consumed without effect.
      int i = l.cur;
      if (wp == VK_DOWN)
        i = std::min(i + 1, Count(l) - 1);
      else if (wp == VK_UP)
        i = std::max(i - 1, 0);
      else if (wp == VK_HOME)
        i = 0;
      else if (wp == VK_END)
        i = Count(l) - 1;
      else
        return DefWindowProcW(h, msg, wp, lp);
      if (i >= 0 && i != l.cur && !l.multi) ListUserPick(h, i, false);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      if (!IsTopLevel(w)) {
        HBRUSH br = (HBRUSH)Send(w->parent, WM_CTLCOLORLISTBOX, (WPARAM)dc, (LPARAM)h);
        RECT c;
        GetClientRect(h, &c);
        // The parent chooses the background through WM_CTLCOLORLISTBOX; without a brush from it
        // the background is left as it is.
        if (br && Get(h)) GdiFill(dc, &c, br);
        if ((w = Get(h)) && st->list.ownerDraw) {
          HGDIOBJ old = GdiSelectControlFont(dc, h);
          DrawItems(w->parent, h, ODT_LISTBOX, (UINT)w->id, st->list, dc, h);
          GdiRestore(dc, old);
        } else if (w && st->list.hasStrings)
          DrawStringItems(h, st->list, dc);
      }
      EndPaint(h, &ps);
      return 0;
    }
  }
  LRESULT out;
  // The state pointer is null before WM_NCCREATE and after WM_NCDESTROY, and messages arriving
  // then go to the default procedure.
  if (st && ListMessage(st->list, IsTopLevel(w) ? nullptr : w->parent, h, ODT_LISTBOX, (UINT)w->id, msg, wp,
                        lp, &out)) {
    // Any list message may have changed the count, the top row or the row height, so the scroll
    // bars are fitted again, provided the list survived the owner's handlers.
    if ((w = Get(h)) && (st = (ListBoxState*)w->control))
      FitListScroll(h, st->list, (w->style & LBS_DISABLENOSCROLL) != 0);
    return out;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// ---- Combo box ----
static void ComboNotify(HWND h, UINT code) {
  Notify(h, code);
}

// Copies the current item's text into the edit, or empties the edit when nothing is current or the
// list holds no strings. The quiet counter surrounds the call because setting the text makes the
// edit report changes, which WM_COMMAND would otherwise forward as if the user had typed. Being a
// counter, it can nest.
static void ComboShowSelection(ComboState* c) {
  ustr text;
  if (c->list.cur >= 0 && c->list.hasStrings) text = c->list.items[c->list.cur].text;
  if (c->edit) {
    ++c->quiet;
    SetWindowTextW(c->edit, text.c_str());
    --c->quiet;
  }
  InvalidateRect(c->combo, nullptr, FALSE);
}

static RECT DroppedRect(HWND h, ComboState* c) {
  RECT r;
  GetWindowRect(h, &r);
  // The list is at least as wide as the closed combo box; a larger width set by CB_SETDROPPEDWIDTH
  // wins.
  int width = std::max<int>(c->droppedWidth, r.right - r.left);
  int rows = std::max(1, std::min(Count(c->list), 30));
  int height = std::max<int>(c->droppedHeight, 0);
  // Shrinks the list to its content, counting at most 30 rows, but keeps room for one. With rows
  // of 13 and a dropped height of 100, 5 items give 5 * 13 + 2 = 67, while 40 items stay at 100.
  // CBS_NOINTEGRALHEIGHT uses a positive dropped height unchanged.
  if (!(GetWindowLongW(h, GWL_STYLE) & CBS_NOINTEGRALHEIGHT) || height <= 0)
    height =
        std::min<int>(std::max<int>(height, (int)c->list.itemHeight + 2), rows * (int)c->list.itemHeight + 2);
  return RECT{r.left, r.bottom, r.left + width, r.bottom + height};
}

static void ComboDrop(HWND h) {
  ComboState* c = ComboOf(h);
  if (!c || c->dropped || c->type == CBS_SIMPLE) return;
  // CBN_DROPDOWN goes out before anything is measured because many parents fill the list in
  // response; the rectangle below must count those items.
  ComboNotify(h, CBN_DROPDOWN);
  if (!(c = ComboOf(h))) return;
  c->dropped = true;
  c->selAtDrop = c->list.cur;
  InvalidateRect(h, nullptr, FALSE);  // the button shows pushed
  RECT r = DroppedRect(h, c);
  if (Get(c->lbox)) {
    // The popup is shown without activation, so the focus and the active window stay where they
    // are while the list is open.
    SetWindowPos(c->lbox, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // The list is about to be drawn: its colours come from the combo box's parent.
    HDC dc = GetDC(c->lbox);
    Send(h, WM_CTLCOLORLISTBOX, (WPARAM)dc, (LPARAM)c->lbox);
    if ((c = ComboOf(h)) && c->list.ownerDraw) {
      Window* w = Get(h);
      DrawItems(w->parent, c->lbox, ODT_COMBOBOX, (UINT)w->id, c->list, dc, h);
    }
    ReleaseDC(nullptr, dc);
  }
}

static void ComboRollUp(HWND h, bool ok) {
  ComboState* c = ComboOf(h);
  if (!c || !c->dropped) return;
  // The outcome is reported while the list still counts as dropped, and CBN_CLOSEUP follows once
  // it is hidden. A handler of CBN_CLOSEUP therefore sees the closed state. Calling this on a
  // closed combo box does nothing.
  ComboNotify(h, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (!(c = ComboOf(h))) return;
  c->dropped = false;
  InvalidateRect(h, nullptr, FALSE);
  if (Get(c->lbox)) ShowWindow(c->lbox, SW_HIDE);
  ComboNotify(h, CBN_CLOSEUP);
}

// The user highlights an item (in the open list, or with the arrow keys on a closed one).
static void ComboHighlight(HWND h, int i) {
  ComboState* c = ComboOf(h);
  // Indexes outside the list are ignored, which lets callers pass ItemAt's -1 or step past either
  // end without checking. Reselecting the current item sends nothing.
  if (!c || i < 0 || i >= Count(c->list) || i == c->list.cur) return;
  c->list.cur = i;
  // The field is updated before CBN_SELCHANGE, so the parent's handler already reads the new text.
  ComboShowSelection(c);
  ComboNotify(h, CBN_SELCHANGE);
}

void ComboSelectAsUser(HWND combo, int index, bool accept) {
  if (!ComboOf(combo)) return;
  SetFocus(combo);
  ComboState* c = ComboOf(combo);
  if (!c) return;
  if (c->type == CBS_SIMPLE) {
    ComboHighlight(combo, index);
    return;
  }
  // Imitates a user who opens the list, picks and closes it, so the parent gets the notifications
  // in the order of a real choice. With accept false the list opens and closes as cancelled, and
  // the index is not used.
  ComboDrop(combo);
  if (accept) ComboHighlight(combo, index);
  ComboRollUp(combo, accept);
}

LRESULT CALLBACK ComboBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = Get(h);
  if (!w) return 0;
  ComboState* c = (ComboState*)w->control;
  switch (msg) {
    case WM_NCCREATE: {
      w->control = c = new ComboState();
      c->combo = h;
      DWORD s = w->style;
      // The low two bits of the style hold the type; a combo box created with neither bit set is
      // treated as CBS_DROPDOWN.
      c->type = (s & 3) ? (s & 3) : CBS_DROPDOWN;
      // A template's scroll-bar styles belong to the dropped list, not to the closed field.
      w->vscrollShown = w->hscrollShown = false;
      ListData& l = c->list;
      l.ownerDraw = (s & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
      l.variable = (s & CBS_OWNERDRAWVARIABLE) != 0;
      l.hasStrings = !l.ownerDraw || (s & CBS_HASSTRINGS);
      l.sort = (s & CBS_SORT) != 0;
      return DefWindowProcW(h, msg, wp, lp);
    }
    case WM_CREATE: {
      const CREATESTRUCTW* cs = (const CREATESTRUCTW*)lp;
      c->fieldHeight = c->list.itemHeight + 2;
      if (c->list.ownerDraw && !IsTopLevel(w)) {
        // An item index of -1 asks the owner for the height of the selection field, which may
        // differ from that of the list rows.
        c->fieldHeight = Measure(w->parent, ODT_COMBOBOX, (UINT)w->id, (UINT)-1, c->fieldHeight, 0, cs->cx);
        if (!c->list.variable)
          c->list.itemHeight =
              Measure(w->parent, ODT_COMBOBOX, (UINT)w->id, 0, c->list.itemHeight, 0, cs->cx);
      }
      // With the default row height of 13 the field is 15 and the closed window 21 pixels high. A
      // template height of 100 then leaves 79 for the dropped list.
      int closed = (int)c->fieldHeight + 6;
      if (c->type != CBS_SIMPLE) {
        // The template's height is the dropped height; the window itself is the closed field.
        c->droppedHeight = std::max(cs->cy - closed, 0);
        w->rect.bottom = w->rect.top + closed;
      }
      if (c->type != CBS_DROPDOWNLIST) {
        DWORD es = WS_CHILD | WS_VISIBLE | ((w->style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0) |
                   ((w->style & CBS_UPPERCASE) ? ES_UPPERCASE : 0) |
                   ((w->style & CBS_LOWERCASE) ? ES_LOWERCASE : 0);
        // The edit leaves 3 pixels at each side and, unless the list is permanently open, 17 more
        // for the button: a combo box 100 wide gets an edit of 77. The width is kept at 1 or more.
        c->edit = CreateWindowExW(0, u"Edit", u"", es, 3, 3,
                                  std::max(cs->cx - 6 - (c->type == CBS_SIMPLE ? 0 : 17), 1),
                                  (int)c->fieldHeight, h, (HMENU)1001, cs->hInstance, nullptr);
        // Creating the child runs handlers that may destroy the combo box; -1 then makes its own
        // creation fail.
        if (!(c = ComboOf(h))) return -1;
      }
      if (c->type == CBS_SIMPLE) {
        c->lbox =
            CreateWindowExW(0, u"ComboLBox", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, 0, closed,
                            cs->cx, std::max(cs->cy - closed, 0), h, (HMENU)1000, cs->hInstance, nullptr);
      } else {
        // Created without WS_VISIBLE, as it stays hidden until the first drop, which also sets its
        // real position and size.
        c->lbox = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, u"ComboLBox", u"",
                                  WS_POPUP | WS_BORDER | WS_VSCROLL, 0, 0, cs->cx,
                                  std::max(c->droppedHeight, 1), h, nullptr, cs->hInstance, nullptr);
      }
      if (!(c = ComboOf(h))) return -1;
      // From here on the list window sees the shared items. Its procedure has to accept a null
      // pointer, because it already received messages while being created.
      if (Window* lw = Get(c->lbox)) lw->control = c;
      return 0;
    }
    case WM_DESTROY: {
      if (c->list.ownerDraw && !IsTopLevel(w)) {
        std::vector<Item> gone;
        gone.swap(c->list.items);
        for (size_t i = 0; i < gone.size(); ++i)
          SendDeleteItem(w->parent, h, ODT_COMBOBOX, (UINT)w->id, (UINT)i, gone[i].data);
      }
      if ((c = ComboOf(h)) && Get(c->lbox)) {
        // The link is cut before the list is destroyed, so messages the list receives on its way
        // out do not reach the combo's state.
        Get(c->lbox)->control = nullptr;
        DestroyWindow(c->lbox);
      }
      return 0;
    }
    case WM_NCDESTROY:
      // Clears the borrowed pointer in a list window that still exists, so that it does not
      // outlive the state deleted on the next line.
      if (Window* lw = Get(c->lbox)) lw->control = nullptr;
      delete c;
      w->control = nullptr;
      return 0;
    case WM_SETFONT:
      w->font = (HFONT)wp;
      if (c->edit) Send(c->edit, WM_SETFONT, wp, lp);
      return 0;
    case WM_GETFONT:
      return (LRESULT)w->font;
    case WM_GETDLGCODE:
      // While the list is open the combo box claims every key; otherwise the dialog would take
      // Enter and Escape for its default and cancel buttons instead of letting them close the
      // list.
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (c->dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETTEXT:
      if (c->type == CBS_DROPDOWNLIST) {
        // Without an edit, setting the text means choosing the item with exactly that text,
        // ignoring case. If there is none, the selection stays and CB_ERR is returned.
        int i = FindItem(c->list, -1, IS_INTRESOURCE((LPCWSTR)lp) ? ustr() : Str((LPCWSTR)lp), 0, true);
        if (i < 0) return CB_ERR;
        c->list.cur = i;
        InvalidateRect(h, nullptr, FALSE);
        return TRUE;
      }
      ++c->quiet;
      SetWindowTextW(c->edit, (LPCWSTR)lp);
      if ((c = ComboOf(h))) --c->quiet;
      return TRUE;
    case WM_GETTEXT:
      if (c->edit) return Send(c->edit, WM_GETTEXT, wp, lp);
      if (c->list.cur < 0 || !c->list.hasStrings) return CopyOut(ustr(), (WCHAR*)lp, (int)wp);
      return CopyOut(c->list.items[c->list.cur].text, (WCHAR*)lp, (int)wp);
    case WM_GETTEXTLENGTH:
      if (c->edit) return Send(c->edit, WM_GETTEXTLENGTH, 0, 0);
      return (c->list.cur < 0 || !c->list.hasStrings) ? 0 : (LRESULT)c->list.items[c->list.cur].text.size();
    case WM_ENABLE:
      if (c->edit) EnableWindow(c->edit, (BOOL)wp);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_SETFOCUS:
      // The focus moves on to the edit, whose EN_SETFOCUS then produces CBN_SETFOCUS. Notifying
      // here as well would tell the parent twice.
      if (c->edit) {
        SetFocus(c->edit);
        return 0;
      }
      c->focused = true;
      InvalidateRect(h, nullptr, FALSE);
      ComboNotify(h, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (c->dropped) ComboRollUp(h, false);
      if (!(c = ComboOf(h))) return 0;
      // With an edit, losing the focus here usually means handing it to that edit, so
      // CBN_KILLFOCUS is left to the EN_KILLFOCUS case.
      if (!c->edit) {
        c->focused = false;
        InvalidateRect(h, nullptr, FALSE);
        ComboNotify(h, CBN_KILLFOCUS);
      }
      return 0;
    case WM_COMMAND:
      if ((HWND)lp == c->edit && c->edit) {
        switch (HIWORD(wp)) {
          case EN_UPDATE:
            // Text set by the combo box itself raises the same edit notifications as typing; they
            // are passed on only while quiet is zero.
            if (!c->quiet) ComboNotify(h, CBN_EDITUPDATE);
            break;
          case EN_CHANGE:
            if (!c->quiet) ComboNotify(h, CBN_EDITCHANGE);
            break;
          case EN_SETFOCUS:
            c->focused = true;
            ComboNotify(h, CBN_SETFOCUS);
            break;
          case EN_KILLFOCUS: {
            HWND to = GetFocus();
            // A click on the combo's own button moves the focus from the edit to the combo box. It
            // stays within the control, so the list is not closed and the parent is not told.
            if (to == h) break;
            if (c->dropped) ComboRollUp(h, false);
            if ((c = ComboOf(h))) c->focused = false;
            ComboNotify(h, CBN_KILLFOCUS);
            break;
          }
        }
      }
      return 0;
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      // The list's and the edit's colours come from the combo box's parent, as on Windows.
      if (!IsTopLevel(w)) return Send(w->parent, msg, wp, lp);
      return DefWindowProcW(h, msg, wp, lp);
    case WM_LBUTTONDOWN:
      SetFocus(h);
      if (!(c = ComboOf(h))) return 0;
      if (c->dropped)
        ComboRollUp(h, false);
      else
        ComboDrop(h);
      return 0;
    case WM_KEYDOWN: {
      int i = c->list.cur;
      switch (wp) {
        case VK_F4:
          if (c->dropped)
            ComboRollUp(h, true);
          else
            ComboDrop(h);
          return 0;
        case VK_DOWN:
          // With the extended interface, Down opens a closed list instead of stepping through the
          // items.
          if (c->extendedUI && !c->dropped) {
            ComboDrop(h);
            return 0;
          }
          // Starts at item 0 when nothing is current; a step past the last item is ignored by
          // ComboHighlight.
          ComboHighlight(h, i < 0 ? 0 : i + 1);
          // With the list closed no roll-up will follow to confirm the choice, so CBN_SELENDOK is
          // sent here.
          if ((c = ComboOf(h)) && !c->dropped) ComboNotify(h, CBN_SELENDOK);
          return 0;
        case VK_UP:
          ComboHighlight(h, i <= 0 ? 0 : i - 1);
          if ((c = ComboOf(h)) && !c->dropped) ComboNotify(h, CBN_SELENDOK);
          return 0;
        case VK_RETURN:
          ComboRollUp(h, true);
          return 0;
        case VK_ESCAPE:
          ComboRollUp(h, false);
          return 0;
      }
      return DefWindowProcW(h, msg, wp, lp);
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      // A simple combo box is covered by its edit and list windows, which paint themselves.
      if (!IsTopLevel(w) && c->type == CBS_SIMPLE) {
        EndPaint(h, &ps);
        return 0;
      }
      // A closed drop-down: a sunken field on the window colour (the face colour when disabled)
      // with the drop-down button at its right; the field shows the chosen item.
      const bool enabled = IsWindowEnabled(h) != FALSE;
      const LONG width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
      const RECT all{0, 0, width, height};
      HBRUSH back = nullptr;
      if (!IsTopLevel(w)) back = (HBRUSH)Send(w->parent, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)h);
      if (!(w = Get(h)) || !(c = ComboOf(h))) return 0;
      if (!back) back = SysColorBrush(enabled ? COLOR_WINDOW : COLOR_3DFACE);
      RECT inside{2, 2, width - 2, height - 2};
      GdiFill(dc, &inside, back);
      SunkenEdge(dc, all);
      // With a width of 100 and scroll bars 17 wide, the button spans 81 to 98 and the field ends
      // at 80. The lower bound of 2 keeps the button inside a very narrow control.
      RECT button{std::max<LONG>(2, width - 2 - GetSystemMetrics(SM_CXVSCROLL)), 2, width - 2, height - 2};
      DrawFrameControl(dc, &button, DFC_SCROLL,
                       DFCS_SCROLLCOMBOBOX | (enabled ? 0 : DFCS_INACTIVE) | (c->dropped ? DFCS_PUSHED | DFCS_FLAT : 0));
      const RECT field{3, 3, button.left - 1, 3 + (LONG)c->fieldHeight};
      if (!IsTopLevel(w)) {
        if (c->list.ownerDraw) {
          // The owner draws with the combo's font selected, as for the items of its list.
          HGDIOBJ oldFont = GdiSelectControlFont(dc, h);
          DRAWITEMSTRUCT dis{};
          dis.CtlType = ODT_COMBOBOX;
          dis.CtlID = (UINT)w->id;
          // With nothing chosen this becomes (UINT)-1 and the item data is 0, so an owner must
          // check the index before using the data. ODS_COMBOBOXEDIT tells it that the field, not a
          // list row, is being drawn.
          dis.itemID = (UINT)c->list.cur;
          dis.itemAction = ODA_DRAWENTIRE;
          dis.itemState = ODS_COMBOBOXEDIT | (c->focused ? (ODS_FOCUS | ODS_SELECTED) : 0) |
                          (enabled ? 0 : ODS_DISABLED);
          dis.hwndItem = h;
          dis.hDC = dc;
          dis.rcItem = field;
          dis.itemData = c->list.cur >= 0 ? c->list.items[c->list.cur].data : 0;
          // As on Windows the owner draws inside the field only: what it draws beyond stays off
          // the drop-down button.
          const int clip = GdiClipTo(dc, field);
          Send(w->parent, WM_DRAWITEM, (WPARAM)w->id, (LPARAM)&dis);
          GdiUnclip(dc, clip);
          GdiRestore(dc, oldFont);
        } else if (!c->edit && c->list.hasStrings && c->list.cur >= 0 && c->list.cur < Count(c->list)) {
          // The chosen item's text; with the focus on the highlight colour, as a selection.
          const bool lit = c->focused && enabled && !c->dropped;
          if (lit) GdiFill(dc, &field, SysColorBrush(COLOR_HIGHLIGHT));
          RECT text{field.left + 1, field.top, field.right - 1, field.bottom};
          GdiText(dc, w->font, c->list.items[c->list.cur].text, text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                  SysColor(!enabled ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        }
      }
      EndPaint(h, &ps);
      return 0;
    }
    // ---- CB_ messages ----
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    case CB_DELETESTRING:
    case CB_GETCOUNT:
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN:
    case CB_GETITEMDATA:
    case CB_SETITEMDATA:
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_GETTOPINDEX:
    case CB_SETTOPINDEX:
    case CB_INITSTORAGE: {
      // Pairs each combo message with the list message that does the same work; a zero entry ends
      // the table. Both families use -1 for errors, so results pass back unchanged.
      static const struct {
        UINT cb, lb;
      } kMap[] = {{CB_ADDSTRING, LB_ADDSTRING},       {CB_INSERTSTRING, LB_INSERTSTRING},
                  {CB_DELETESTRING, LB_DELETESTRING}, {CB_GETCOUNT, LB_GETCOUNT},
                  {CB_GETLBTEXT, LB_GETTEXT},         {CB_GETLBTEXTLEN, LB_GETTEXTLEN},
                  {CB_GETITEMDATA, LB_GETITEMDATA},   {CB_SETITEMDATA, LB_SETITEMDATA},
                  {CB_FINDSTRING, LB_FINDSTRING},     {CB_FINDSTRINGEXACT, LB_FINDSTRINGEXACT},
                  {CB_GETTOPINDEX, LB_GETTOPINDEX},   {CB_SETTOPINDEX, LB_SETTOPINDEX},
                  {CB_INITSTORAGE, LB_INITSTORAGE},   {0, 0}};
      UINT lbmsg = 0;
      for (int i = 0; kMap[i].cb; ++i)
        if (kMap[i].cb == msg) lbmsg = kMap[i].lb;
      int before = c->list.cur;
      LRESULT out = CB_ERR;
      ListMessage(c->list, IsTopLevel(w) ? nullptr : w->parent, h, ODT_COMBOBOX, (UINT)w->id, lbmsg, wp, lp,
                  &out);
      // Deleting the chosen item leaves the field showing text that is no longer in the list, so
      // it is refreshed. Deleting an earlier item merely shifts the index, and the text remains
      // right.
      if ((c = ComboOf(h)) && before != c->list.cur && msg == CB_DELETESTRING && c->list.cur < 0)
        ComboShowSelection(c);
      return out;
    }
    case CB_RESETCONTENT: {
      LRESULT out;
      ListMessage(c->list, IsTopLevel(w) ? nullptr : w->parent, h, ODT_COMBOBOX, (UINT)w->id, LB_RESETCONTENT,
                  0, 0, &out);
      if ((c = ComboOf(h))) ComboShowSelection(c);
      return CB_OKAY;
    }
    case CB_GETCURSEL:
      return c->list.cur;
    case CB_SETCURSEL:
      // Any invalid index, not just -1, clears the selection and the field, unlike LB_SETCURSEL,
      // which keeps its selection for a bad index.
      if (!Valid(c->list, wp)) {
        c->list.cur = -1;
        ComboShowSelection(c);
        return CB_ERR;
      }
      c->list.cur = (int)wp;
      ComboShowSelection(c);
      return c->list.cur;
    case CB_SELECTSTRING: {
      int i = FindItem(c->list, (int)wp, c->list.hasStrings && lp ? Str((LPCWSTR)lp) : ustr(), (ULONG_PTR)lp,
                       false);
      if (i < 0) return CB_ERR;
      c->list.cur = i;
      ComboShowSelection(c);
      return i;
    }
    case CB_SHOWDROPDOWN:
      if (wp)
        ComboDrop(h);
      else
        ComboRollUp(h, false);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return c->dropped;
    case CB_GETDROPPEDCONTROLRECT:
      if (!lp) return CB_ERR;
      *(RECT*)lp = DroppedRect(h, c);
      return TRUE;
    case CB_SETEXTENDEDUI:
      c->extendedUI = wp != 0;
      return CB_OKAY;
    case CB_GETEXTENDEDUI:
      return c->extendedUI;
    case CB_SETITEMHEIGHT:
      if (LOWORD(lp) > 255 || LOWORD(lp) == 0) return CB_ERR;
      // Index -1 addresses the selection field, and the closed window is resized with it: a height
      // of 20 makes the window 26 high. A simple combo box keeps its window height.
      if ((int)wp == -1) {
        c->fieldHeight = LOWORD(lp);
        if (c->type != CBS_SIMPLE) w->rect.bottom = w->rect.top + (LONG)c->fieldHeight + 6;
      } else if (c->list.variable) {
        if (!Valid(c->list, wp)) return CB_ERR;
        c->list.items[wp].height = LOWORD(lp);
      } else {
        c->list.itemHeight = LOWORD(lp);
      }
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case CB_GETITEMHEIGHT:
      if ((int)wp == -1) return c->fieldHeight;
      if (c->list.variable) return Valid(c->list, wp) ? (LRESULT)c->list.items[wp].height : CB_ERR;
      return c->list.itemHeight;
    case CB_SETDROPPEDWIDTH:
      c->droppedWidth = (int)wp;
      // Returns the width the list will really have, which is not less than that of the closed
      // combo box.
      return std::max<LRESULT>(c->droppedWidth, w->rect.right - w->rect.left);
    case CB_GETDROPPEDWIDTH:
      return std::max<LRESULT>(c->droppedWidth, w->rect.right - w->rect.left);
    case CB_SETHORIZONTALEXTENT:
      return 0;
    case CB_GETHORIZONTALEXTENT:
      return 0;
    case CB_SETLOCALE: {
      LCID old = c->list.locale;
      c->list.locale = (LCID)wp;
      return old;
    }
    case CB_GETLOCALE:
      return c->list.locale;
    case CB_LIMITTEXT:
      if (!c->edit) return CB_ERR;
      Send(c->edit, EM_LIMITTEXT, wp, 0);
      return TRUE;
    case CB_GETEDITSEL:
      if (!c->edit) return CB_ERR;
      return Send(c->edit, EM_GETSEL, wp, lp);
    case CB_SETEDITSEL:
      if (!c->edit) return CB_ERR;
      // The two words are sign-extended so that -1 survives: a low word of 0 and a high word of
      // 0xFFFF become 0 and -1, which selects all the text. Without this the end would be 65535.
      Send(c->edit, EM_SETSEL, (WPARAM)(SHORT)LOWORD(lp), (LPARAM)(SHORT)HIWORD(lp));
      return TRUE;
    case CB_GETCOMBOBOXINFO: {
      COMBOBOXINFO* info = (COMBOBOXINFO*)lp;
      // The caller must set cbSize beforehand; a null pointer or another size is refused and
      // nothing is written.
      if (!info || info->cbSize != sizeof(COMBOBOXINFO)) return FALSE;
      RECT wr;
      GetClientRect(h, &wr);
      info->rcItem = RECT{3, 3, wr.right - 20, wr.bottom - 3};
      info->rcButton = RECT{wr.right - 20, 2, wr.right - 2, wr.bottom - 2};
      info->stateButton =
          c->type == CBS_SIMPLE ? 0x8000 /* STATE_SYSTEM_INVISIBLE */ : (c->dropped ? 0x8 : 0);
      info->hwndCombo = h;
      // Without a separate edit the combo box names itself as the item window.
      info->hwndItem = c->edit ? c->edit : h;
      info->hwndList = c->lbox;
      return TRUE;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// The list part of a combo box. It answers the list messages on the combo box's items; a click on
// an item chooses it.
LRESULT CALLBACK ComboLBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = Get(h);
  if (!w) return 0;
  // Borrowed from the combo box, and null until the combo's WM_CREATE has linked it and after the
  // combo has detached it.
  ComboState* c = (ComboState*)w->control;
  switch (msg) {
    case WM_NCDESTROY:
      w->control = nullptr;
      return 0;
    case WM_MOUSEMOVE:
      // The highlight follows the mouse in a dropped list. The list of a simple combo box is not
      // dropped, so there an item is chosen by pressing the button.
      if (c && c->dropped) ComboHighlight(c->combo, ItemAt(c->list, (SHORT)HIWORD(lp)));
      return 0;
    case WM_LBUTTONUP:
    case WM_LBUTTONDOWN: {
      if (!c) return 0;
      // The handle is saved first because the state behind c may be gone after a notification,
      // while a stale handle can still be looked up and found invalid.
      HWND combo = c->combo;
      int i = ItemAt(c->list, (SHORT)HIWORD(lp));
      if (msg == WM_LBUTTONDOWN) {
        ComboHighlight(combo, i);
        return 0;
      }
      // Releasing the button ends the choice: over an item it is accepted, on empty space it is
      // cancelled.
      if ((c = ComboOf(combo)) && c->dropped) ComboRollUp(combo, i >= 0);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      if (c) {
        Send(c->combo, WM_CTLCOLORLISTBOX, (WPARAM)dc, (LPARAM)h);
        Window* cw = Get(c->combo);
        // The colour request runs the parent's code, so the combo box and the shared pointer are
        // read again before any row is drawn.
        if (cw && (c = (ComboState*)Get(h)->control) && c->list.ownerDraw && !IsTopLevel(cw))
          DrawItems(cw->parent, h, ODT_COMBOBOX, (UINT)cw->id, c->list, dc, c->combo);
      }
      EndPaint(h, &ps);
      return 0;
    }
  }
  LRESULT out;
  if (c) {
    Window* cw = Get(c->combo);
    // Limits the forwarding to the range of list messages; the items they act on are the combo's,
    // and owner messages go to the combo's parent under the combo's id.
    if (cw && msg >= LB_ADDSTRING && msg <= LB_ITEMFROMPOINT &&
        ListMessage(c->list, IsTopLevel(cw) ? nullptr : cw->parent, h, ODT_COMBOBOX, (UINT)cw->id, msg, wp,
                    lp, &out))
      return out;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace zu

// Forwards to the control through CB_GETCOMBOBOXINFO, so the size check on the structure happens
// there. A window of another class fails with ERROR_INVALID_WINDOW_HANDLE.
ZPLAT_API BOOL WINAPI GetComboBoxInfo(HWND hwndCombo, PCOMBOBOXINFO pcbi) {
  if (!zu::ClassIs(hwndCombo, u"ComboBox")) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return (BOOL)zu::Send(hwndCombo, CB_GETCOMBOBOXINFO, 0, (LPARAM)pcbi);
}
