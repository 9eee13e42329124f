// The list view (report view with its header) and the header control: columns, items, sub-item
// texts, states and selection with LVN_ITEMCHANGING / LVN_ITEMCHANGED, sorting, image lists and
// custom draw.
#include <algorithm>
#include <vector>

#include "comctl_internal.h"

namespace zcc {
namespace {

// ---- Header ----
struct HeaderItem {
  std::u16string text;
  int cxy = 0, fmt = 0, image = -1, order = 0;
  LPARAM lParam = 0;
  HBITMAP bitmap = nullptr;
};
// The state of one header window. The image list is borrowed: the header hands it back through
// HDM_SETIMAGELIST and does not destroy it.
struct Header {
  std::vector<HeaderItem> items;
  HIMAGELIST images = nullptr;
  int bitmapMargin = 6;
};

const int kHeaderHeight = 20, kRowHeight = 17;

}  // namespace

// The window procedure of the header. It positions items by adding up the widths in vector order,
// and painting, HDM_GETITEMRECT and hit testing must keep using the same sum to agree with each
// other.
LRESULT CALLBACK HeaderProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Header* s = StateOf<Header>(h);
  int n = (int)s->items.size();
  HDITEMW* it = (HDITEMW*)lp;
  switch (msg) {
    case WM_NCDESTROY: Forget<Header>(h); return DefWindowProcW(h, msg, wp, lp);
    case HDM_GETITEMCOUNT: return n;
    case HDM_INSERTITEMW: {
      if (!it || (int)wp < 0) return -1;
      // An index past the end appends: with 3 items, wParam 10 inserts at 3.
      int at = std::min((int)wp, n);
      HeaderItem item;
      item.order = at;
      s->items.insert(s->items.begin() + at, item);
      // The fields are filled by the set message. The nested call counts the items anew, so the
      // index passes its range check even when the item was appended; the n of this call is
      // already out of date.
      HeaderProc(h, HDM_SETITEMW, (WPARAM)at, lp);
      return at;
    }
    case HDM_DELETEITEM:
      if ((int)wp < 0 || (int)wp >= n) return FALSE;
      s->items.erase(s->items.begin() + wp);
      return TRUE;
    case HDM_SETITEMW:
    case HDM_GETITEMW: {
      if (!it || (int)wp < 0 || (int)wp >= n) return FALSE;
      HeaderItem& item = s->items[wp];
      // Setting and getting share one path, so each mask bit copies its field in one direction or
      // the other. Fields whose bit is clear are left alone on both sides.
      bool set = msg == HDM_SETITEMW;
      if (it->mask & HDI_WIDTH) set ? (void)(item.cxy = it->cxy) : (void)(it->cxy = item.cxy);
      if (it->mask & HDI_FORMAT) set ? (void)(item.fmt = it->fmt) : (void)(it->fmt = item.fmt);
      if (it->mask & HDI_LPARAM) set ? (void)(item.lParam = it->lParam) : (void)(it->lParam = item.lParam);
      if (it->mask & HDI_IMAGE) set ? (void)(item.image = it->iImage) : (void)(it->iImage = item.image);
      if (it->mask & HDI_ORDER) set ? (void)(item.order = it->iOrder) : (void)(it->iOrder = item.order);
      if (it->mask & HDI_BITMAP) set ? (void)(item.bitmap = it->hbm) : (void)(it->hbm = item.bitmap);
      if (it->mask & HDI_TEXT) {
        if (set)
          item.text = Text(it->pszText);
        else
          CopyOut(item.text, it->pszText, it->cchTextMax);
      }
      if (set) InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    }
    case HDM_GETITEMRECT: {
      if ((int)wp < 0 || (int)wp >= n || !lp) return FALSE;
      // The left edge is the sum of the widths before the item: with widths 50, 80 and 60, item 2
      // spans 130 to 190.
      int x = 0;
      for (int i = 0; i < (int)wp; i++) x += s->items[i].cxy;
      *(RECT*)lp = {x, 0, x + s->items[wp].cxy, kHeaderHeight};
      return TRUE;
    }
    case HDM_SETIMAGELIST: {
      HIMAGELIST old = s->images;
      s->images = (HIMAGELIST)lp;
      return (LRESULT)old;
    }
    case HDM_GETIMAGELIST: return (LRESULT)s->images;
    case HDM_SETBITMAPMARGIN: {
      int old = s->bitmapMargin;
      s->bitmapMargin = (int)wp;
      return old;
    }
    case HDM_GETBITMAPMARGIN: return s->bitmapMargin;
    case WM_LBUTTONDOWN: {
      // A click on a column is passed to the list view that owns the header.
      int x = (SHORT)LOWORD(lp), left = 0;
      for (int i = 0; i < n; i++) {
        // The left edge belongs to the column and the right edge to the next one, so a column of
        // width 0 cannot be hit.
        if (x >= left && x < left + s->items[i].cxy) {
          // The message number must stay equal to kHeaderClick below, which the list view turns
          // into LVN_COLUMNCLICK. The parent gets the column's position, not a sub-item number.
          SendMessageW(GetParent(h), WM_USER + 0x7F00, (WPARAM)i, 0);
          break;
        }
        left += s->items[i].cxy;
      }
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      SetBkMode(dc, TRANSPARENT);
      int x = 0;
      for (const HeaderItem& item : s->items) {
        RECT r{x, 0, x + item.cxy, kHeaderHeight};
        FillRect(dc, &r, (HBRUSH)(COLOR_BTNFACE + 1));
        FrameRect(dc, &r, (HBRUSH)(COLOR_BTNSHADOW + 1));
        RECT t{r.left + 4, r.top, r.right - 4, r.bottom};
        // The item's image (HDF_IMAGE) from the header's image list: before the text, or with
        // HDF_BITMAP_ON_RIGHT after it, a margin away.
        int cx = 0, cy = 0;
        // The order of the tests matters: the size is asked for only when there is a list and an
        // index, and cx and cy are used below only if that call succeeded.
        const bool image = (item.fmt & HDF_IMAGE) && s->images && item.image >= 0 &&
                           ImageList_GetIconSize(s->images, &cx, &cy) && cx > 0;
        if (image && !(item.fmt & HDF_BITMAP_ON_RIGHT)) {
          // Centred in the header's height: an image 16 high starts 2 pixels down in a header of
          // 20.
          ImageList_Draw(s->images, item.image, dc, t.left, r.top + (kHeaderHeight - cy) / 2, ILD_TRANSPARENT);
          t.left += cx + s->bitmapMargin;
        } else if (image) {
          // Takes the image's room off the text rectangle first, so the text is aligned and
          // clipped beside the image and cannot run under it.
          t.right -= cx + s->bitmapMargin;
        }
        const UINT align = (item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT    ? DT_RIGHT
                           : (item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                                         : DT_LEFT;
        DrawTextW(dc, (const WCHAR*)item.text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | align);
        if (image && (item.fmt & HDF_BITMAP_ON_RIGHT)) {
          // DT_CALCRECT changes the rectangle it is given, so the text is measured on a copy and t
          // keeps the bounds it was drawn in.
          RECT m = t;
          DrawTextW(dc, (const WCHAR*)item.text.c_str(), -1, &m, DT_SINGLELINE | DT_CALCRECT);
          // Where the drawn text ends, by alignment. Centred text ends half its width past the
          // middle: with t from 4 to 74 and a text 30 wide, (4 + 74 + 30) / 2 = 54.
          const int textRight = align == DT_LEFT     ? t.left + (m.right - m.left)
                                : align == DT_CENTER ? (t.left + t.right + (m.right - m.left)) / 2
                                                     : t.right;
          // Text too long for its space counts only up to t.right, where it was cut, so the image
          // then starts right after the space reserved for text. This x is local to the image; the
          // outer x still holds the column's left edge.
          const int x = std::min<int>(std::min<int>(textRight, t.right) + s->bitmapMargin, r.right - 2 - cx);
          ImageList_Draw(s->images, item.image, dc, x, r.top + (kHeaderHeight - cy) / 2, ILD_TRANSPARENT);
        }
        x += item.cxy;
      }
      // The DC must not keep our selection when EndPaint releases it.
      SelectObject(dc, oldFont);
      EndPaint(h, &ps);
      return 0;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

namespace {
// ---- List view ----
struct Column {
  // A column shows the item text numbered subItem, which need not be the column's own position.
  // Code that looks for a text must go through subItem.
  int fmt = LVCFMT_LEFT, cx = 0, subItem = 0, image = -1, order = 0;
  std::u16string text;
};
struct Item {
  // There is at least one entry at all times: SetText only grows the vector. Sorted insertion
  // reads texts[0] without a check because of this. The vector may be shorter than the column
  // count, so other indexes need one.
  std::vector<std::u16string> texts{std::u16string()};  // item text, then sub-item texts
  int image = -1, indent = 0;
  LPARAM lParam = 0;
  UINT state = 0;
};
// The state of one list view window. Selection and focus live in each item's state bits, not here.
// Changes to the rows, columns, style or size must be followed by Layout, which brings top,
// scrollX, the scroll bars and the header back in line.
struct ListView {
  std::vector<Column> columns;
  std::vector<Item> items;
  // Created in WM_CREATE as a child window; code that sends to it tests for null first.
  HWND header = nullptr;
  // Indexed by LVSIL_NORMAL, LVSIL_SMALL and LVSIL_STATE. Replacing a list returns the old one to
  // the caller; those still set at WM_NCDESTROY are destroyed there unless LVS_SHAREIMAGELISTS is
  // set.
  HIMAGELIST images[3] = {};
  DWORD exStyle = 0;
  COLORREF bk = RGB(255, 255, 255), text = RGB(0, 0, 0), textBk = RGB(255, 255, 255);
  // An index into items, or -1 for none. Inserting and deleting items adjust it so that it stays
  // on the same item.
  int selectionMark = -1;
  // Used as a divisor throughout, so it must stay above 0; WM_CREATE ignores a measured height of
  // 0.
  int rowHeight = kRowHeight;  // an owner-drawn view asks its parent at creation
  int top = 0;                 // the first row shown (the vertical scroll position, in rows)
  int scrollX = 0;             // the columns' horizontal scroll position, in pixels
};

// Sent by HeaderProc with the clicked column in wParam; it spells the same value out.
const UINT kHeaderClick = WM_USER + 0x7F00;

// Sends one NMLISTVIEW to the parent and returns its answer. The answer matters to two callers:
// LVN_ITEMCHANGING, where nonzero refuses the change, and LVN_DELETEALLITEMS, where nonzero
// suppresses the reports for single items.
LRESULT ItemNotify(HWND h, UINT code, int item, int sub, UINT newState, UINT oldState, UINT changed, LPARAM param) {
  NMLISTVIEW nm{};
  nm.iItem = item;
  nm.iSubItem = sub;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = changed;
  nm.lParam = param;
  return Notify(h, &nm.hdr, code);
}

// Changes one item's state with LVN_ITEMCHANGING (which may refuse) and LVN_ITEMCHANGED.
void ChangeState(HWND h, ListView* s, int i, UINT state, UINT mask);

// Changes one item without regard to the others; ChangeState adds the rules that span items. Use
// that one unless the other items are already dealt with.
void ChangeStateRaw(HWND h, ListView* s, int i, UINT state, UINT mask) {
  Item& it = s->items[i];
  // Only bits in mask change. For a selected and focused item (3), state 0 with mask LVIS_SELECTED
  // (2) gives 1: still focused.
  UINT next = (it.state & ~mask) | (state & mask);
  // Setting a state the item already has sends no notifications and repaints nothing.
  if (next == it.state) return;
  // Sent before the new state is stored, so a parent that asks for the state meanwhile still reads
  // the old one, and a refusal has nothing to undo.
  if (ItemNotify(h, LVN_ITEMCHANGING, i, 0, next, it.state, LVIF_STATE, it.lParam)) return;
  UINT old = it.state;
  it.state = next;
  // The first item selected becomes the mark, and later ones leave it alone until it is reset. A
  // mouse click sets the mark outright instead.
  if (next & LVIS_SELECTED) s->selectionMark = s->selectionMark < 0 ? i : s->selectionMark;
  InvalidateRect(h, nullptr, FALSE);
  // Sent after the state is stored, so a handler that queries the selection sees the new one.
  ItemNotify(h, LVN_ITEMCHANGED, i, 0, next, old, LVIF_STATE, it.lParam);
}

// Clears the bit on the other items first and then changes item i, so the parent hears of the old
// item's loss before the new item's gain. The clearing uses ChangeStateRaw, so each cleared item
// sends its own pair of notifications.
void ChangeState(HWND h, ListView* s, int i, UINT state, UINT mask) {
  DWORD style = GetWindowLongW(h, GWL_STYLE);
  // One selected item in a single-selection list, and one focused item in any list.
  if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (style & LVS_SINGLESEL))
    for (int k = 0; k < (int)s->items.size(); k++)
      if (k != i && (s->items[k].state & LVIS_SELECTED)) ChangeStateRaw(h, s, k, 0, LVIS_SELECTED);
  if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
    for (int k = 0; k < (int)s->items.size(); k++)
      if (k != i && (s->items[k].state & LVIS_FOCUSED)) ChangeStateRaw(h, s, k, 0, LVIS_FOCUSED);
  ChangeStateRaw(h, s, i, state, mask);
}

void SetText(Item& it, int sub, const WCHAR* text) {
  if (sub < 0) return;
  // Gaps are filled with empty texts: setting sub-item 3 on an item with one text makes four, with
  // 1 and 2 empty.
  if ((int)it.texts.size() <= sub) it.texts.resize((size_t)sub + 1);
  // LPSTR_TEXTCALLBACKW is a marker value and not the address of a string, so it must be
  // recognised before Text would read it.
  it.texts[sub] = text == LPSTR_TEXTCALLBACKW ? std::u16string() : Text(text);
}

int Width(const ListView* s) {
  int w = 0;
  for (const Column& c : s->columns) w += c.cx;
  return w;
}

// The height the header takes above the rows: none when it is hidden (LVS_NOCOLUMNHEADER).
int HeaderSpace(const ListView* s) {
  // Tests the header's own style bit. IsWindowVisible would also depend on the parents, and the
  // rows would be laid out differently while the view is hidden.
  return s->header && (GetWindowLongW(s->header, GWL_STYLE) & WS_VISIBLE) ? kHeaderHeight : 0;
}

bool Scrolls(HWND h) {
  const DWORD style = GetWindowLongW(h, GWL_STYLE);
  return (style & LVS_TYPEMASK) == LVS_REPORT && !(style & LVS_NOSCROLL);
}

// Rows that fit whole below the header.
int RowsPerPage(HWND h, const ListView* s) {
  RECT rc;
  GetClientRect(h, &rc);
  // A view 207 high with a header of 20 and rows of 17 fits 187 / 17 = 11. At least 1, so that
  // paging still moves in a very small view.
  return std::max<int>(1, (rc.bottom - HeaderSpace(s)) / s->rowHeight);
}

// The window scroll bars of a report view, as Windows shows them: a horizontal one while the
// columns are wider than the rows' area, a vertical one while the rows do not all fit (each bar
// narrows the area the other measures). The positions are kept in range and the header follows
// the horizontal one.
void Layout(HWND h, ListView* s) {
  // Kept to see whether the bars changed the client area; only then does the whole view need
  // repainting here.
  RECT before;
  GetClientRect(h, &before);
  const int n = (int)s->items.size(), total = Width(s);
  if (Scrolls(h)) {
    // Both bars are hidden first, so that full is the client area without them and the result does
    // not depend on which bars were shown before.
    ShowScrollBar(h, SB_BOTH, FALSE);
    RECT full;
    GetClientRect(h, &full);
    const int barW = GetSystemMetrics(SM_CXVSCROLL), barH = GetSystemMetrics(SM_CYHSCROLL);
    const int rowsH = full.bottom - HeaderSpace(s);
    bool across = total > full.right;
    // Widened before multiplying, as the row count times the height can exceed an int. A
    // horizontal bar already known to be needed takes its height off the room for rows.
    bool down = (long long)n * s->rowHeight > rowsH - (across ? barH : 0);
    // The vertical bar may itself force the horizontal one: with a client width of 200, columns of
    // 190 and a bar of 17, 190 fits in 200 but not in 183. The vertical bar is already needed
    // then, so no further round is necessary.
    if (down && !across) across = total > full.right - barW;
    const int width = full.right - (down ? barW : 0);
    const int page = std::max(1, (rowsH - (across ? barH : 0)) / s->rowHeight);
    // The last page stays full: 30 rows with 10 to a page allow top 0 to 20. With fewer rows than
    // a page n - page is negative and the outer max gives 0. This also pulls the view back after
    // items were deleted.
    s->top = std::max(0, std::min(s->top, n - page));
    s->scrollX = std::max(0, std::min(s->scrollX, total - width));
    if (across) {
      // The range is inclusive and the bar stops at maximum - page + 1, which matches the limit of
      // scrollX above: with total 500 and width 300 that is 499 - 300 + 1 = 200.
      SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, total - 1, (UINT)std::max(width, 1), s->scrollX, 0};
      SetScrollInfo(h, SB_HORZ, &si, FALSE);
    }
    if (down) {
      // The same in rows: the last position is (n - 1) - page + 1, the n - page that limits top.
      SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, n - 1, (UINT)page, s->top, 0};
      SetScrollInfo(h, SB_VERT, &si, FALSE);
    }
  } else {
    // A report view with LVS_NOSCROLL gets its bars hidden; the bars of the other view types are
    // left as they are. Neither keeps a scroll position.
    if ((GetWindowLongW(h, GWL_STYLE) & LVS_TYPEMASK) == LVS_REPORT) ShowScrollBar(h, SB_BOTH, FALSE);
    s->top = s->scrollX = 0;
  }
  RECT after;
  GetClientRect(h, &after);
  if (!EqualRect(&before, &after)) InvalidateRect(h, nullptr, TRUE);
  // The header is shifted left and widened by the same amount, so its right edge stays at the
  // view's: with scrollX 40 and a client width of 300 it runs from -40 for 340 pixels.
  if (s->header)
    SetWindowPos(s->header, nullptr, -s->scrollX, 0, after.right + s->scrollX, kHeaderHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Scrolls to the row top and the horizontal position x (each kept in range).
void ScrollTo(HWND h, ListView* s, int top, int x) {
  // The caller may pass any position, since Layout clamps it. Comparing afterwards means that
  // scrolling further at either end does not repaint.
  const int oldTop = s->top, oldX = s->scrollX;
  s->top = top;
  s->scrollX = x;
  Layout(h, s);
  if (s->top != oldTop || s->scrollX != oldX) {
    InvalidateRect(h, nullptr, TRUE);
    if (s->header) InvalidateRect(s->header, nullptr, TRUE);
  }
}

// A scroll message's new position: by a line, a page, to the thumb or an end.
int ScrollPosition(WPARAM wp, int pos, int line, int page, int last) {
  // The result may lie outside the range; the callers hand it to ScrollTo, which corrects it.
  // Codes not listed, such as SB_ENDSCROLL, keep the position.
  switch (LOWORD(wp)) {
    case SB_LINEUP: return pos - line;
    case SB_LINEDOWN: return pos + line;
    case SB_PAGEUP: return pos - page;
    case SB_PAGEDOWN: return pos + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return (int)HIWORD(wp);
    case SB_TOP: return 0;
    case SB_BOTTOM: return last;
  }
  return pos;
}

int TextWidth(HWND h, const std::u16string& t) {
  HDC dc = GetDC(h);
  // Must be the font Paint selects, or the widths measured for autosizing would not fit the drawn
  // text.
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE sz{0, 0};
  GetTextExtentPoint32W(dc, (const WCHAR*)t.c_str(), (int)t.size(), &sz);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return sz.cx;
}

// The flags add up: with both given the item must be selected and focused, and with neither every
// item matches. The direction flag is left to LVM_GETNEXTITEM.
bool Matches(const Item& it, UINT flags) {
  if ((flags & LVNI_SELECTED) && !(it.state & LVIS_SELECTED)) return false;
  if ((flags & LVNI_FOCUSED) && !(it.state & LVIS_FOCUSED)) return false;
  return true;
}

// Draws the background, then the rows in view, asking the parent at each custom draw stage. The
// parent's answer to the first stage decides whether rows are drawn, whether each is announced and
// whether a final stage is sent.
void Paint(HWND h, ListView* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT rc;
  GetClientRect(h, &rc);
  // The rows are drawn below the header, which draws itself.
  if (HeaderSpace(s)) ExcludeClipRect(dc, 0, 0, rc.right, kHeaderHeight);
  HBRUSH bk = CreateSolidBrush(s->bk);
  FillRect(dc, &rc, bk);
  DeleteObject(bk);
  NMLVCUSTOMDRAW cd{};
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = rc;
  cd.nmcd.dwDrawStage = CDDS_PREPAINT;
  LRESULT pre = Notify(h, &cd.nmcd.hdr, NM_CUSTOMDRAW);
  if (!(pre & CDRF_SKIPDEFAULT)) {
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    // The rows from the first one shown, moved left by the horizontal scroll position.
    const int top = HeaderSpace(s), left = -s->scrollX;
    for (int i = s->top; i < (int)s->items.size(); i++) {
      const Item& it = s->items[i];
      const int y = top + (i - s->top) * s->rowHeight;
      // Rows start at the first one shown and stop at the bottom edge, so the cost follows the
      // size of the view and not the number of items.
      if (y >= rc.bottom) break;
      // Reaches at least the client's right edge, so the row's background also covers the space
      // after the last column. It starts at left, which is negative while scrolled sideways.
      RECT row{left, y, std::max<LONG>(left + Width(s), rc.right), y + s->rowHeight};
      bool selected = it.state & LVIS_SELECTED;
      if (GetWindowLongW(h, GWL_STYLE) & LVS_OWNERDRAWFIXED) {  // the parent draws each row
        DRAWITEMSTRUCT di{};
        di.CtlType = ODT_LISTVIEW;
        di.CtlID = (UINT)GetWindowLongPtrW(h, GWLP_ID);
        di.itemID = (UINT)i;
        di.itemAction = ODA_DRAWENTIRE;
        di.itemState = (selected ? ODS_SELECTED : 0) | ((it.state & LVIS_FOCUSED) ? ODS_FOCUS : 0) |
                       (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
        di.hwndItem = h;
        di.hDC = dc;
        di.rcItem = row;
        di.itemData = (ULONG_PTR)it.lParam;
        // The parent draws the entire row, so the item stage of custom draw and the cells below
        // are skipped.
        SendMessageW(GetParent(h), WM_DRAWITEM, di.CtlID, (LPARAM)&di);
        continue;
      }
      COLORREF fg = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : s->text;
      COLORREF back = selected ? GetSysColor(COLOR_HIGHLIGHT) : s->textBk;
      // The parent is given the colours that would be used and may overwrite them in the
      // structure; they are read back after the call. For a selected row these are the highlight
      // colours.
      if (pre & CDRF_NOTIFYITEMDRAW) {
        NMLVCUSTOMDRAW item{};
        item.nmcd.hdc = dc;
        item.nmcd.rc = row;
        item.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        item.nmcd.dwItemSpec = (DWORD_PTR)i;
        item.nmcd.uItemState = selected ? CDIS_SELECTED : 0;
        item.nmcd.lItemlParam = it.lParam;
        item.clrText = fg;
        item.clrTextBk = back;
        LRESULT r = Notify(h, &item.nmcd.hdr, NM_CUSTOMDRAW);
        if (r & CDRF_SKIPDEFAULT) continue;
        fg = item.clrText;
        back = item.clrTextBk;
      }
      HBRUSH b = CreateSolidBrush(back);
      FillRect(dc, &row, b);
      DeleteObject(b);
      SetTextColor(dc, fg);
      SetBkMode(dc, TRANSPARENT);
      int x = left;
      // Without columns there is still one pass, which draws the item text across the whole row.
      for (size_t c = 0; c < std::max<size_t>(1, s->columns.size()); c++) {
        int cx = s->columns.empty() ? row.right - left : s->columns[c].cx;
        int sub = s->columns.empty() ? 0 : s->columns[c].subItem;
        RECT cell{x + 4, row.top, x + cx - 2, row.bottom};
        if (sub == 0) {
          // The item's own column, as Windows lays it out: the indent (in widths of a small image),
          // the state image (LVIS_STATEIMAGEMASK, 1 is the list's first image), then the small
          // image, whose place a list with small images keeps even for an item without one.
          int left = x + 2, smallCx = 0, smallCy = 0;
          HIMAGELIST small = s->images[LVSIL_SMALL], state = s->images[LVSIL_STATE];
          if (small) ImageList_GetIconSize(small, &smallCx, &smallCy);
          // A negative indent counts as 0, and without small images smallCx is 0, so indents have
          // no effect. Indent 2 with images 16 wide moves the content 32 pixels.
          left += std::max(0, it.indent) * smallCx;
          // DrawTextW clips to its rectangle but the image drawing does not, so a narrow column
          // needs a clip region to keep its images out of the next one.
          HRGN clip = CreateRectRgn(x, row.top, x + cx, row.bottom);
          SelectClipRgn(dc, clip);
          if (state) {
            int cxs = 0, cys = 0;
            ImageList_GetIconSize(state, &cxs, &cys);
            // The state image number sits in bits 12 to 15: a state of 0x2000 gives 2, which draws
            // image 1 of the list. 0 means no state image.
            const int index = (int)((it.state & LVIS_STATEIMAGEMASK) >> 12);
            if (index > 0) ImageList_Draw(state, index - 1, dc, left, row.top + (s->rowHeight - cys) / 2, ILD_TRANSPARENT);
            // The room is taken even when no state image was drawn, so the texts of all rows line
            // up.
            left += cxs;
          }
          if (small) {
            if (it.image >= 0)
              ImageList_Draw(small, it.image, dc, left, row.top + (s->rowHeight - smallCy) / 2,
                             ILD_TRANSPARENT);
            left += smallCx;
          }
          SelectClipRgn(dc, nullptr);
          DeleteObject(clip);
          // The text starts after the images, but no further left than in other columns.
          cell.left = std::max<LONG>(cell.left, left + 2);
        }
        // An item may have fewer texts than there are columns; such a cell keeps just the row's
        // background.
        if (sub < (int)it.texts.size())
          DrawTextW(dc, (const WCHAR*)it.texts[sub].c_str(), -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        x += cx;
      }
    }
    SelectObject(dc, oldFont);
  }
  if (pre & CDRF_NOTIFYPOSTPAINT) {
    cd.nmcd.dwDrawStage = CDDS_POSTPAINT;
    Notify(h, &cd.nmcd.hdr, NM_CUSTOMDRAW);
  }
  EndPaint(h, &ps);
}
}  // namespace

// The window procedure of the list view. The item count n is read once on entry, so it is the
// count before the message: handlers that add or remove items must not rely on it afterwards.
LRESULT CALLBACK ListViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  ListView* s = StateOf<ListView>(h);
  int n = (int)s->items.size();
  LVITEMW* lv = (LVITEMW*)lp;
  switch (msg) {
    case WM_CREATE: {
      DWORD style = GetWindowLongW(h, GWL_STYLE);
      RECT rc;
      GetClientRect(h, &rc);
      // The header is created for every view type but visible only in a report view that wants
      // one; HeaderSpace reads that visibility to place the rows.
      s->header = CreateWindowExW(0, WC_HEADERW, u"", WS_CHILD | HDS_BUTTONS |
                                                        (((style & LVS_TYPEMASK) == LVS_REPORT && !(style & LVS_NOCOLUMNHEADER)) ? WS_VISIBLE : 0),
                                  0, 0, rc.right, kHeaderHeight, h, nullptr, nullptr, nullptr);
      if (style & LVS_OWNERDRAWFIXED) {
        MEASUREITEMSTRUCT m{};
        m.CtlType = ODT_LISTVIEW;
        m.CtlID = (UINT)GetWindowLongPtrW(h, GWLP_ID);
        // The default is offered to the parent, so one that leaves the structure alone gets rows
        // of the usual height.
        m.itemHeight = kRowHeight;
        SendMessageW(GetParent(h), WM_MEASUREITEM, m.CtlID, (LPARAM)&m);
        if (m.itemHeight > 0) s->rowHeight = (int)m.itemHeight;
      }
      Layout(h, s);
      return 0;
    }
    case WM_NCDESTROY:
      // A list view destroys its image lists with itself unless it was made to share them.
      if (!(GetWindowLongW(h, GWL_STYLE) & LVS_SHAREIMAGELISTS))
        for (HIMAGELIST list : s->images)
          if (list) ImageList_Destroy(list);
      // Comes after the loop above, which still reads the image lists from the state.
      Forget<ListView>(h);
      return DefWindowProcW(h, msg, wp, lp);
    case LVM_GETHEADER: return (LRESULT)s->header;
    case LVM_INSERTCOLUMNW:
    case LVM_SETCOLUMNW:
    case LVM_GETCOLUMNW: {
      LVCOLUMNW* c = (LVCOLUMNW*)lp;
      if (!c || (int)wp < 0) return msg == LVM_INSERTCOLUMNW ? -1 : FALSE;
      int at = (int)wp;
      if (msg == LVM_INSERTCOLUMNW) {
        // An index past the end appends, and at then holds the real position, which is also the
        // return value. Setting and getting require an existing column.
        at = std::min(at, (int)s->columns.size());
        Column col;
        // The defaults tie the column to its position; LVCF_SUBITEM and LVCF_ORDER override them
        // below.
        col.subItem = at;
        col.order = at;
        s->columns.insert(s->columns.begin() + at, col);
      } else if (at >= (int)s->columns.size()) {
        return FALSE;
      }
      Column& col = s->columns[at];
      bool set = msg != LVM_GETCOLUMNW;
      if (c->mask & LVCF_FMT) set ? (void)(col.fmt = c->fmt) : (void)(c->fmt = col.fmt);
      if (c->mask & LVCF_WIDTH) set ? (void)(col.cx = c->cx) : (void)(c->cx = col.cx);
      if (c->mask & LVCF_SUBITEM) set ? (void)(col.subItem = c->iSubItem) : (void)(c->iSubItem = col.subItem);
      if (c->mask & LVCF_IMAGE) set ? (void)(col.image = c->iImage) : (void)(c->iImage = col.image);
      if (c->mask & LVCF_ORDER) set ? (void)(col.order = c->iOrder) : (void)(c->iOrder = col.order);
      if (c->mask & LVCF_TEXT) {
        if (set)
          col.text = Text(c->pszText);
        else
          CopyOut(col.text, c->pszText, c->cchTextMax);
      }
      // The header keeps its own copy of text, width and format. Its items correspond to columns
      // by index, so each insertion, change or deletion here must be repeated there, or clicks and
      // drawing would refer to the wrong column.
      if (set && s->header) {
        HDITEMW hd{};
        hd.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        hd.pszText = (LPWSTR)col.text.c_str();
        hd.cxy = col.cx;
        // The low two bits are the alignment, for which the LVCFMT and HDF values agree: left 0,
        // right 1, centre 2.
        hd.fmt = (col.fmt & 3) | HDF_STRING;
        SendMessageW(s->header, msg == LVM_INSERTCOLUMNW ? HDM_INSERTITEMW : HDM_SETITEMW, (WPARAM)at, (LPARAM)&hd);
      }
      if (set) Layout(h, s);
      return msg == LVM_INSERTCOLUMNW ? at : TRUE;
    }
    case LVM_DELETECOLUMN:
      if ((int)wp < 0 || (int)wp >= (int)s->columns.size()) return FALSE;
      s->columns.erase(s->columns.begin() + wp);
      if (s->header) SendMessageW(s->header, HDM_DELETEITEM, wp, 0);
      Layout(h, s);
      return TRUE;
    case LVM_GETCOLUMNWIDTH: return (int)wp >= 0 && (int)wp < (int)s->columns.size() ? s->columns[wp].cx : 0;
    case LVM_SETCOLUMNWIDTH: {
      if ((int)wp < 0 || (int)wp >= (int)s->columns.size()) return FALSE;
      Column& col = s->columns[wp];
      // Read as a signed 16-bit value, since the two autosize requests are negative numbers.
      int cx = (SHORT)LOWORD(lp);
      if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
        // The 12 pixels cover the cell's margins, 4 on the left and 2 on the right, with some to
        // spare: a widest text of 60 gives a column of 72, whose cell is 66 wide. Plain autosizing
        // starts from 0 and counts the items only.
        int w = cx == LVSCW_AUTOSIZE_USEHEADER ? TextWidth(h, col.text) + 12 : 0;
        for (const Item& it : s->items)
          if (col.subItem < (int)it.texts.size()) w = std::max(w, TextWidth(h, it.texts[col.subItem]) + 12);
        cx = w;
      }
      col.cx = cx;
      if (s->header) {
        HDITEMW hd{};
        hd.mask = HDI_WIDTH;
        hd.cxy = cx;
        SendMessageW(s->header, HDM_SETITEMW, wp, (LPARAM)&hd);
      }
      Layout(h, s);
      return TRUE;
    }
    case LVM_INSERTITEMW: {
      if (!lv || lv->iSubItem != 0 || lv->iItem < 0) return -1;
      Item it;
      if (lv->mask & LVIF_TEXT) SetText(it, 0, lv->pszText);
      if (lv->mask & LVIF_IMAGE) it.image = lv->iImage;
      if (lv->mask & LVIF_PARAM) it.lParam = lv->lParam;
      if (lv->mask & LVIF_INDENT) it.indent = lv->iIndent;
      // The initial state is stored directly, without LVN_ITEMCHANGING or LVN_ITEMCHANGED;
      // LVN_INSERTITEM is the one notification of an insertion.
      if (lv->mask & LVIF_STATE) it.state = lv->state & lv->stateMask;
      int at = std::min(lv->iItem, n);
      DWORD style = GetWindowLongW(h, GWL_STYLE);
      // A sorted view ignores the requested index. The new item goes after those with an equal
      // text, so equal items keep their order of insertion: adding b to a, b, b, c puts it at 3.
      if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        bool asc = style & LVS_SORTASCENDING;
        at = 0;
        while (at < n && (asc ? s->items[at].texts[0] <= it.texts[0] : s->items[at].texts[0] >= it.texts[0])) at++;
      }
      s->items.insert(s->items.begin() + at, it);
      // Keeps the mark on the same item: mark 4 becomes 5 after an insertion at 2. A mark of -1 is
      // below any index and stays.
      if (s->selectionMark >= at) s->selectionMark++;
      Layout(h, s);
      InvalidateRect(h, nullptr, FALSE);
      ItemNotify(h, LVN_INSERTITEM, at, 0, 0, 0, 0, it.lParam);
      return at;
    }
    case LVM_DELETEITEM: {
      if ((int)wp < 0 || (int)wp >= n) return FALSE;
      // Sent while the item still exists, so the parent can query it and release what its lParam
      // refers to.
      ItemNotify(h, LVN_DELETEITEM, (int)wp, 0, 0, 0, 0, s->items[wp].lParam);
      s->items.erase(s->items.begin() + wp);
      // Deleting the marked item clears the mark; deleting one before it moves the mark down along
      // with its item.
      if (s->selectionMark == (int)wp)
        s->selectionMark = -1;
      else if (s->selectionMark > (int)wp)
        s->selectionMark--;
      Layout(h, s);
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    }
    case LVM_DELETEALLITEMS: {
      // Without an answer to LVN_DELETEALLITEMS every item is reported on its own.
      if (n > 0 && !ItemNotify(h, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0, 0))
        for (int i = 0; i < n; i++) ItemNotify(h, LVN_DELETEITEM, i, 0, 0, 0, 0, s->items[i].lParam);
      // Cleared only after the reports, so each index i still named its own item while they were
      // sent.
      s->items.clear();
      s->selectionMark = -1;
      Layout(h, s);
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    }
    case LVM_GETITEMCOUNT: return n;
    case LVM_SETITEMTEXTW:
      if ((int)wp < 0 || (int)wp >= n || !lv) return FALSE;
      SetText(s->items[wp], lv->iSubItem, lv->pszText);
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    case LVM_GETITEMTEXTW: {
      if ((int)wp < 0 || (int)wp >= n || !lv || !lv->pszText || lv->cchTextMax <= 0) return 0;
      const Item& it = s->items[wp];
      std::u16string t = lv->iSubItem >= 0 && lv->iSubItem < (int)it.texts.size() ? it.texts[lv->iSubItem] : u"";
      CopyOut(t, lv->pszText, lv->cchTextMax);
      // The number of characters that fit, without the terminator: a text of 10 in a buffer of 5
      // gives 4.
      return (LRESULT)std::min<size_t>(t.size(), (size_t)lv->cchTextMax - 1);
    }
    case LVM_GETITEMW:
    case LVM_SETITEMW: {
      if (!lv || lv->iItem < 0 || lv->iItem >= n) return FALSE;
      Item& it = s->items[lv->iItem];
      if (msg == LVM_SETITEMW) {
        if (lv->mask & LVIF_TEXT) SetText(it, lv->iSubItem, lv->pszText);
        // Sub-items have nothing but a text of their own; image, parameter, indent and state
        // belong to the item.
        if (lv->iSubItem == 0) {
          if (lv->mask & LVIF_IMAGE) it.image = lv->iImage;
          if (lv->mask & LVIF_PARAM) it.lParam = lv->lParam;
          if (lv->mask & LVIF_INDENT) it.indent = lv->iIndent;
          // Goes through ChangeState, so the parent can refuse and the rules for single selection
          // and focus hold, unlike the direct assignments above.
          if (lv->mask & LVIF_STATE) ChangeState(h, s, lv->iItem, lv->state, lv->stateMask);
        }
        InvalidateRect(h, nullptr, FALSE);
        return TRUE;
      }
      if ((lv->mask & LVIF_TEXT) && lv->pszText && lv->cchTextMax > 0)
        CopyOut(lv->iSubItem < (int)it.texts.size() ? it.texts[lv->iSubItem] : u"", lv->pszText, lv->cchTextMax);
      if (lv->mask & LVIF_IMAGE) lv->iImage = it.image;
      if (lv->mask & LVIF_PARAM) lv->lParam = it.lParam;
      if (lv->mask & LVIF_INDENT) lv->iIndent = it.indent;
      if (lv->mask & LVIF_STATE) lv->state = it.state & lv->stateMask;
      return TRUE;
    }
    case LVM_SETITEMSTATE: {
      if (!lv) return FALSE;
      // Index -1 addresses every item. Each one is changed and notified separately.
      if ((int)wp == -1) {
        for (int i = 0; i < n; i++) ChangeState(h, s, i, lv->state, lv->stateMask);
        return TRUE;
      }
      if ((int)wp < 0 || (int)wp >= n) return FALSE;
      ChangeState(h, s, (int)wp, lv->state, lv->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE: return (int)wp >= 0 && (int)wp < n ? (s->items[wp].state & (UINT)lp) : 0;
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(s->items.begin(), s->items.end(), [](const Item& it) { return it.state & LVIS_SELECTED; });
    case LVM_GETNEXTITEM: {
      // The search excludes the start item, so -1 starts at item 0, and passing each result back
      // in walks through all matches until -1 comes back.
      int start = (int)wp;
      UINT flags = (UINT)lp;
      if (flags & LVNI_ABOVE) {
        for (int i = start - 1; i >= 0; i--)
          if (Matches(s->items[i], flags)) return i;
        return -1;
      }
      for (int i = start + 1; i < n; i++)
        if (Matches(s->items[i], flags)) return i;
      return -1;
    }
    case LVM_GETSELECTIONMARK: return s->selectionMark;
    case LVM_SETSELECTIONMARK: {
      int old = s->selectionMark;
      s->selectionMark = (int)lp;
      return old;
    }
    case LVM_ENSUREVISIBLE: {
      // Scrolls the fewest rows that bring the item wholly into view.
      if ((int)wp < 0 || (int)wp >= n) return FALSE;
      if (Scrolls(h)) {
        const int page = RowsPerPage(h, s), i = (int)wp;
        // An item above the view becomes the first row and one below becomes the last: with top 5
        // and 10 rows to a page, item 17 needs top 17 - 10 + 1 = 8. Otherwise the position is
        // unchanged.
        ScrollTo(h, s, i < s->top ? i : i >= s->top + page ? i - page + 1 : s->top, s->scrollX);
      }
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    }
    case LVM_REDRAWITEMS: InvalidateRect(h, nullptr, FALSE); return TRUE;
    case LVM_GETTOPINDEX: return s->top;
    case LVM_SCROLL: {
      // dx in pixels; a report view scrolls down by whole rows, dy rounded to the nearest.
      if (!Scrolls(h)) return FALSE;
      const int dy = (int)lp, half = s->rowHeight / 2;
      // Integer division cuts towards zero, so half a row is added in the direction of dy: with
      // rows of 17, dy 25 gives 33 / 17 = 1, 26 gives 34 / 17 = 2 and -26 gives -2.
      const int rows = (dy + (dy < 0 ? -half : half)) / s->rowHeight;
      ScrollTo(h, s, s->top + rows, s->scrollX + (int)wp);
      return TRUE;
    }
    case WM_VSCROLL:
      if (Scrolls(h)) {
        const int page = RowsPerPage(h, s);
        // The end position n - page is negative when all rows fit; ScrollTo turns it into 0.
        ScrollTo(h, s, ScrollPosition(wp, s->top, 1, page, n - page), s->scrollX);
      }
      return 0;
    case WM_HSCROLL:
      if (Scrolls(h)) {
        RECT rc;
        GetClientRect(h, &rc);
        // A line is an average character's width.
        const int line = std::max(1, TextWidth(h, u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") / 52);
        // A page is the client's width, and the end is where the last column touches the right
        // edge.
        ScrollTo(h, s, s->top, ScrollPosition(wp, s->scrollX, line, std::max<int>(1, rc.right), Width(s) - rc.right));
      }
      return 0;
    case WM_MOUSEWHEEL:
      // One wheel notch is 120 and scrolls 3 rows, up for positive values. Multiplying first keeps
      // part of a notch: 60 gives 180 / 120 = 1 row.
      if (Scrolls(h)) ScrollTo(h, s, s->top - 3 * (SHORT)HIWORD(wp) / 120, s->scrollX);
      return 0;
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      LVHITTESTINFO* hit = (LVHITTESTINFO*)lp;
      if (!hit) return -1;
      RECT rc;
      GetClientRect(h, &rc);
      // Turns the point into the coordinates of the content: x from the left of the first column,
      // y from the top of the first row shown. A negative y lies over the header, and i is then
      // -1.
      const int x = hit->pt.x + s->scrollX, y = hit->pt.y - HeaderSpace(s);
      const int i = y >= 0 ? s->top + y / s->rowHeight : -1;
      hit->flags = 0;
      hit->iItem = -1;
      hit->iSubItem = 0;
      if (hit->pt.y < 0) hit->flags |= LVHT_ABOVE;
      if (hit->pt.y >= rc.bottom) hit->flags |= LVHT_BELOW;
      if (hit->pt.x < 0) hit->flags |= LVHT_TOLEFT;
      if (hit->pt.x >= rc.right) hit->flags |= LVHT_TORIGHT;
      // A point outside the client area can combine flags, such as above and to the left. iItem
      // was already set to -1 for these early returns.
      if (hit->flags) return -1;
      // Inside the view but not on a row: over the header, below the last item or right of the
      // last column.
      if (y < 0 || i >= n || x >= Width(s)) {
        hit->flags = LVHT_NOWHERE;
        return -1;
      }
      int left = 0;
      for (const Column& c : s->columns) {
        if (x >= left && x < left + c.cx) {
          // Only the sub-item variant reports the column, by its subItem and not by its position.
          hit->iSubItem = msg == LVM_SUBITEMHITTEST ? c.subItem : 0;
          break;
        }
        left += c.cx;
      }
      hit->flags = LVHT_ONITEMLABEL;
      hit->iItem = i;
      return i;
    }
    case LVM_GETSTRINGWIDTHW: return lp ? TextWidth(h, Text((const WCHAR*)lp)) : 0;
    case LVM_GETCOUNTPERPAGE: return RowsPerPage(h, s);
    case LVM_GETITEMRECT:
    case LVM_GETSUBITEMRECT: {
      RECT* r = (RECT*)lp;
      if ((int)wp < 0 || (int)wp >= n || !r) return FALSE;
      // Where the row is drawn: below the header, moved by the scroll positions.
      int top = HeaderSpace(s) + ((int)wp - s->top) * s->rowHeight;
      int left = 0, right = Width(s);
      // The rectangle is also the input: top holds the sub-item number and left the LVIR code.
      // Both must be read before *r is written below.
      if (msg == LVM_GETSUBITEMRECT && r->top > 0) {
        int sub = r->top, x = 0;
        bool found = false;
        for (const Column& c : s->columns) {
          // Searched by subItem, since a column's position and the text it shows may differ. A
          // sub-item without a column fails.
          if (c.subItem == sub) {
            left = x;
            right = x + c.cx;
            found = true;
            break;
          }
          x += c.cx;
        }
        if (!found) return FALSE;
      } else if (r->left == LVIR_LABEL || r->left == LVIR_SELECTBOUNDS) {
        right = s->columns.empty() ? right : s->columns[0].cx;
      }
      *r = {left - s->scrollX, top, right - s->scrollX, top + s->rowHeight};
      return TRUE;
    }
    case LVM_SORTITEMS: {
      PFNLVCOMPARE cmp = (PFNLVCOMPARE)lp;
      if (!cmp) return FALSE;
      // The parent's function compares the lParam values and not the texts, with wParam passed on
      // as its third argument. Whole items are moved, so states and texts travel along, and items
      // that compare equal keep their order.
      std::stable_sort(s->items.begin(), s->items.end(),
                       [&](const Item& a, const Item& b) { return cmp(a.lParam, b.lParam, (LPARAM)wp) < 0; });
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    }
    case LVM_SETIMAGELIST: {
      // wParam is unsigned, so this single test also rejects negative values before it indexes the
      // array of three.
      if (wp > LVSIL_STATE) return 0;
      HIMAGELIST old = s->images[wp];
      s->images[wp] = (HIMAGELIST)lp;
      return (LRESULT)old;
    }
    case LVM_GETIMAGELIST: return wp <= LVSIL_STATE ? (LRESULT)s->images[wp] : 0;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      // A mask of 0 means all bits. Otherwise bits outside it are kept: old style 0x21 with mask
      // 0x20 and value 0 leaves 0x01.
      DWORD old = s->exStyle, mask = wp ? (DWORD)wp : 0xFFFFFFFF;
      s->exStyle = (s->exStyle & ~mask) | ((DWORD)lp & mask);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return s->exStyle;
    case LVM_GETBKCOLOR: return s->bk;
    case LVM_SETBKCOLOR: s->bk = (COLORREF)lp; return TRUE;
    case LVM_GETTEXTCOLOR: return s->text;
    case LVM_SETTEXTCOLOR: s->text = (COLORREF)lp; return TRUE;
    case LVM_GETTEXTBKCOLOR: return s->textBk;
    case LVM_SETTEXTBKCOLOR: s->textBk = (COLORREF)lp; return TRUE;
    case kHeaderClick: ItemNotify(h, LVN_COLUMNCLICK, -1, (int)wp, 0, 0, 0, 0); return 0;
    case WM_LBUTTONDOWN: {
      // A click on a row selects and focuses it (alone), then NM_CLICK.
      int y = (SHORT)HIWORD(lp) - HeaderSpace(s);
      int i = y >= 0 ? s->top + y / s->rowHeight : -1;
      if (i >= 0 && i < n) {
        // In a single-selection list ChangeState deselects the others itself; in a
        // multiple-selection list nothing else would, so it is done here.
        if (!(GetWindowLongW(h, GWL_STYLE) & LVS_SINGLESEL))
          for (int k = 0; k < n; k++)
            if (k != i && (s->items[k].state & LVIS_SELECTED)) ChangeState(h, s, k, 0, LVIS_SELECTED);
        // Both bits go in one call, so the clicked item sends one pair of notifications and not
        // two.
        ChangeState(h, s, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // Overrides the mark even if an earlier item held it; it is set whether or not the parent
        // accepted the change.
        s->selectionMark = i;
      }
      // Sent for a click below the last row as well, where no item changes.
      NMHDR nm{};
      Notify(h, &nm, NM_CLICK);
      return 0;
    }
    case WM_PAINT: Paint(h, s); return 0;
    case WM_SIZE:
      // The header spans the view's width, whatever size the view had when it was made; the
      // scroll bars follow the new size.
      Layout(h, s);
      return 0;
    // The view type and LVS_NOSCROLL decide whether there are scroll bars, so a style change needs
    // a new layout even at the same size.
    case WM_STYLECHANGED:
      Layout(h, s);
      return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace zcc
