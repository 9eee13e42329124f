// The standard controls button, static, edit and scroll bar. A change the program makes sends the
// notifications Windows sends for it (a new edit text: EN_UPDATE and EN_CHANGE; BM_CLICK:
// BN_CLICKED); setting a check mark sends none.
#include <algorithm>
#include <cstring>
#include <functional>

#include <commctrl.h>

#include "internal.h"

#ifndef CDIS_DISABLED
#define CDIS_DISABLED 0x0004  // custom-draw item state of a disabled control
#endif

namespace zu {

static void OwnerDraw(HWND h, UINT type, UINT itemId, UINT action, UINT state, HDC dc, const RECT& rc,
                      ULONG_PTR data) {
  Window* w = Get(h);
  if (!w || IsTopLevel(w)) return;
  DRAWITEMSTRUCT dis{};
  dis.CtlType = type;
  dis.CtlID = (UINT)w->id;
  dis.itemID = itemId;
  dis.itemAction = action;
  dis.itemState = state;
  dis.hwndItem = h;
  dis.hDC = dc;
  dis.rcItem = rc;
  dis.itemData = data;
  Send(w->parent, WM_DRAWITEM, (WPARAM)w->id, (LPARAM)&dis);
}

// Paints a control: an owner-drawn one through WM_DRAWITEM to its parent; the others fill with the
// brush the parent gives for ctlColor and draw their text (the caller's drawing runs before the text).
static void PaintControl(HWND h, UINT ctlColor, UINT odType, UINT odState,
                         const std::function<void(HDC, RECT&)>& extra) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT c;
  GetClientRect(h, &c);
  Window* w = Get(h);
  if (w && !IsTopLevel(w)) {
    if (odType) {
      HGDIOBJ old = GdiSelectControlFont(dc, h);
      OwnerDraw(h, odType, 0, ODA_DRAWENTIRE, odState, dc, c, 0);
      GdiRestore(dc, old);
    } else {
      HBRUSH br = (HBRUSH)Send(w->parent, ctlColor, (WPARAM)dc, (LPARAM)h);
      if (br && Get(h)) GdiFill(dc, &c, br);
      if (extra && Get(h)) extra(dc, c);
    }
  }
  EndPaint(h, &ps);
}

static COLORREF TextColor(HWND h) {
  return SysColor(IsWindowEnabled(h) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
}

static bool CommonControlMessage(Window* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  switch (msg) {
    case WM_SETFONT:
      w->font = (HFONT)wp;
      if (LOWORD(lp)) InvalidateRect(w->hwnd, nullptr, TRUE);
      *result = 0;
      return true;
    case WM_GETFONT:
      *result = (LRESULT)w->font;
      return true;
  }
  return false;
}

// ---- Button ----
struct ButtonState {
  UINT check = 0;
  bool pushed = false;
  bool focused = false;
  HANDLE image = nullptr;
};

static UINT ButtonType(Window* w) {
  return w->style & BS_TYPEMASK;
}

static void UncheckGroupRadios(HWND h) {
  Window* w = Get(h);
  if (!w || IsTopLevel(w)) return;
  Window* p = Get(w->parent);
  auto& v = p->children;
  auto it = std::find(v.begin(), v.end(), h);
  if (it == v.end()) return;
  size_t i = it - v.begin(), start = i, end = i;
  while (start > 0 && !(Get(v[start])->style & WS_GROUP)) --start;
  while (end + 1 < v.size() && !(Get(v[end + 1])->style & WS_GROUP)) ++end;
  std::vector<HWND> group(v.begin() + start, v.begin() + end + 1);
  for (HWND o : group) {
    Window* ow = Get(o);
    if (o == h || !ow || !ClassIs(o, u"Button")) continue;
    if ((ow->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) Send(o, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

LRESULT CALLBACK ButtonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = Get(h);
  if (!w) return 0;
  ButtonState* b = (ButtonState*)w->control;
  LRESULT r;
  if (CommonControlMessage(w, msg, wp, lp, &r)) return r;
  switch (msg) {
    case WM_NCCREATE:
      w->control = new ButtonState();
      return DefWindowProcW(h, msg, wp, lp);
    case WM_NCDESTROY:
      delete b;
      w->control = nullptr;
      return 0;
    case WM_GETDLGCODE:
      switch (ButtonType(w)) {
        case BS_DEFPUSHBUTTON:
          return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
        case BS_PUSHBOX:
        case BS_OWNERDRAW:
          return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
          return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
          return DLGC_STATIC;
        default:
          return DLGC_BUTTON;
      }
    case BM_GETCHECK:
      return b->check;
    case BM_SETCHECK: {
      UINT t = ButtonType(w);
      UINT v = (UINT)wp;
      if (v == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE) v = BST_CHECKED;
      if (t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_GROUPBOX || t == BS_OWNERDRAW) return 0;
      if (b->check != v) {
        b->check = v;
        InvalidateRect(h, nullptr, FALSE);
      }
      // A checked radio button becomes a tab stop, an unchecked auto radio button stops being one.
      if (t == BS_AUTORADIOBUTTON || t == BS_RADIOBUTTON) {
        if (v)
          w->style |= WS_TABSTOP;
        else if (t == BS_AUTORADIOBUTTON)
          w->style &= ~WS_TABSTOP;
      }
      return 0;
    }
    case BM_GETSTATE:
      return b->check | (b->pushed ? BST_PUSHED : 0) | (b->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
      b->pushed = wp != 0;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case BM_SETSTYLE:
      w->style = (w->style & ~(DWORD)0xFFFF) | (DWORD)(wp & 0xFFFF);
      if (LOWORD(lp)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case BM_SETIMAGE: {
      HANDLE old = b->image;
      b->image = (HANDLE)lp;
      InvalidateRect(h, nullptr, TRUE);
      return (LRESULT)old;
    }
    case BM_GETIMAGE:
      return (LRESULT)b->image;
    case BM_CLICK: {
      if (!IsWindowEnabled(h) || ButtonType(w) == BS_GROUPBOX) return 0;
      RECT c;
      GetClientRect(h, &c);
      LPARAM at = MAKELPARAM(c.right / 2, c.bottom / 2);
      Send(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
      Send(h, WM_LBUTTONUP, 0, at);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (ButtonType(w) == BS_GROUPBOX) return 0;
      SetFocus(h);
      if (!(w = Get(h))) return 0;
      b->pushed = true;
      SetCapture(h);
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_LBUTTONUP: {
      if (!b->pushed) return 0;
      b->pushed = false;
      ReleaseCapture();
      InvalidateRect(h, nullptr, FALSE);
      switch (ButtonType(w)) {
        case BS_AUTOCHECKBOX:
          Send(h, BM_SETCHECK, b->check ? BST_UNCHECKED : BST_CHECKED, 0);
          break;
        case BS_AUTO3STATE:
          Send(h, BM_SETCHECK, (b->check + 1) % 3, 0);
          break;
        case BS_AUTORADIOBUTTON:
          UncheckGroupRadios(h);
          Send(h, BM_SETCHECK, BST_CHECKED, 0);
          break;
      }
      if (Get(h)) Notify(h, BN_CLICKED);
      return 0;
    }
    case WM_KEYDOWN:
      if (wp == VK_SPACE) {
        Send(h, BM_CLICK, 0, 0);
        return 0;
      }
      return DefWindowProcW(h, msg, wp, lp);
    case WM_CHAR:
      return 0;
    case WM_SETFOCUS:
      b->focused = true;
      InvalidateRect(h, nullptr, FALSE);
      if (w->style & BS_NOTIFY) Notify(h, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      b->focused = false;
      InvalidateRect(h, nullptr, FALSE);
      if (Get(h) && (Get(h)->style & BS_NOTIFY)) Notify(h, BN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_SETTEXT:
      DefWindowProcW(h, msg, wp, lp);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case WM_NCHITTEST:
      return ButtonType(w) == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
    case WM_PAINT: {
      UINT type = ButtonType(w);
      UINT st = (b->pushed ? ODS_SELECTED : 0) | (b->focused ? ODS_FOCUS : 0) |
                (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
      PaintControl(h, WM_CTLCOLORBTN, type == BS_OWNERDRAW ? ODT_BUTTON : 0, st, [&](HDC dc, RECT& c) {
        Window* bw = Get(h);
        ButtonState* bs = (ButtonState*)bw->control;
        COLORREF ink = TextColor(h);
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || (bw->style & BS_PUSHLIKE)) {
          GdiFrame(dc, &c, type == BS_DEFPUSHBUTTON ? COLOR_HIGHLIGHT : COLOR_3DSHADOW);
          // A push button asks its parent to draw the face over the background and frame; the
          // parent answers CDRF_SKIPDEFAULT when it has drawn the content itself.
          if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
            NMCUSTOMDRAW cd{};
            cd.hdr.hwndFrom = h;
            cd.hdr.idFrom = (UINT_PTR)bw->id;
            cd.hdr.code = (UINT)NM_CUSTOMDRAW;
            cd.dwDrawStage = CDDS_PREPAINT;
            cd.hdc = dc;
            cd.rc = c;
            cd.uItemState = (bs->pushed ? CDIS_SELECTED : 0) | (bs->focused ? CDIS_FOCUS : 0) |
                            (IsWindowEnabled(h) ? 0 : CDIS_DISABLED);
            HGDIOBJ old = GdiSelectControlFont(dc, h);
            const LRESULT answer = Send(bw->parent, WM_NOTIFY, (WPARAM)bw->id, (LPARAM)&cd);
            GdiRestore(dc, old);
            if ((answer & CDRF_SKIPDEFAULT) || !Get(h)) return;
          }
          GdiText(dc, bw->font, bw->text, c, DT_CENTER | DT_VCENTER | DT_SINGLELINE, ink);
        } else if (type == BS_GROUPBOX) {
          // An etched frame whose top line stops for the caption, with a little space either side.
          RECT frame{c.left, c.top + 6, c.right, c.bottom};
          const RECT caption{c.left + 8, c.top, c.right - 2, c.top + 13};
          const int width = GdiTextWidth(dc, bw->font, bw->text, DT_LEFT);
          const int gapLeft = caption.left - 2;
          const int gapRight = width > 0 ? std::min<int>(caption.left + width + 2, c.right - 2) : gapLeft;
          EtchedFrame(dc, frame, gapLeft, gapRight);
          GdiText(dc, bw->font, bw->text, caption, DT_LEFT | DT_SINGLELINE, ink);
        } else {
          // Radio buttons show a round disc with a dot when chosen; check boxes a square with a
          // tick, a grey tick on a grey square when indeterminate.
          int mid = (c.top + c.bottom) / 2;
          RECT box{c.left, mid - 6, c.left + 13, mid + 7};
          const bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
          UINT state = (bs->pushed ? DFCS_PUSHED : 0) | (IsWindowEnabled(h) ? 0 : DFCS_INACTIVE) |
                       ((bw->style & BS_FLAT) ? DFCS_FLAT : 0);
          if (radio)
            state |= DFCS_BUTTONRADIO | (bs->check ? DFCS_CHECKED : 0);
          else if (bs->check == BST_INDETERMINATE)
            state |= DFCS_BUTTON3STATE | DFCS_CHECKED;
          else
            state |= DFCS_BUTTONCHECK | (bs->check ? DFCS_CHECKED : 0);
          DrawFrameControl(dc, &box, DFC_BUTTON, state);
          GdiText(dc, bw->font, bw->text, RECT{c.left + 17, c.top, c.right, c.bottom},
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE, ink);
        }
      });
      return 0;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// ---- Static ----
struct StaticState {
  HANDLE image = nullptr;
  UINT imageType = IMAGE_BITMAP;
};

// An icon static takes the size of its icon, as on Windows (the size a template gives is not used).
static void FitIconStatic(HWND h) {
  Window* w = Get(h);
  StaticState* st = w ? (StaticState*)w->control : nullptr;
  if (!st || (w->style & SS_TYPEMASK) != SS_ICON || st->imageType != IMAGE_ICON || !st->image) return;
  if (w->style & (SS_CENTERIMAGE | SS_REALSIZECONTROL)) return;
  const SIZE size = GdiIconSize((HICON)st->image);
  if (size.cx > 0 && size.cy > 0)
    SetWindowPos(h, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK StaticProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = Get(h);
  if (!w) return 0;
  StaticState* st = (StaticState*)w->control;
  LRESULT r;
  if (CommonControlMessage(w, msg, wp, lp, &r)) return r;
  UINT type = w->style & SS_TYPEMASK;
  switch (msg) {
    case WM_NCCREATE: {
      w->control = st = new StaticState();
      const CREATESTRUCTW* cs = (const CREATESTRUCTW*)lp;
      const WCHAR* name = cs->lpszName;
      if ((type == SS_ICON || type == SS_BITMAP) && name && !IS_INTRESOURCE(name)) {
        const WCHAR* res = name[0] == 0xFFFF ? MAKEINTRESOURCEW(name[1]) : name;
        if (type == SS_ICON) {
          st->image = LoadIconInternal(cs->hInstance, res, false, 0, 0);
          st->imageType = IMAGE_ICON;
        } else {
          st->image = LoadBitmapInternal(cs->hInstance, res);
          st->imageType = IMAGE_BITMAP;
        }
        return TRUE;
      }
      return DefWindowProcW(h, msg, wp, lp);
    }
    case WM_CREATE:
      FitIconStatic(h);
      return 0;
    case WM_NCDESTROY:
      delete st;
      w->control = nullptr;
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      return (w->style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
      if (w->style & SS_NOTIFY) Notify(h, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (w->style & SS_NOTIFY) Notify(h, STN_DBLCLK);
      return 0;
    case STM_SETICON:
    case STM_SETIMAGE: {
      HANDLE old = st->image;
      st->image = msg == STM_SETICON ? (HANDLE)wp : (HANDLE)lp;
      st->imageType = msg == STM_SETICON ? IMAGE_ICON : (UINT)wp;
      FitIconStatic(h);
      InvalidateRect(h, nullptr, TRUE);
      return (LRESULT)old;
    }
    case STM_GETICON:
      return st->imageType == IMAGE_ICON ? (LRESULT)st->image : 0;
    case STM_GETIMAGE:
      return st->imageType == (UINT)wp ? (LRESULT)st->image : 0;
    case WM_SETTEXT:
      DefWindowProcW(h, msg, wp, lp);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case WM_ENABLE:
      InvalidateRect(h, nullptr, TRUE);
      if (w->style & SS_NOTIFY) Notify(h, wp ? STN_ENABLE : STN_DISABLE);
      return 0;
    case WM_ERASEBKGND:
      // Frames and etched lines draw only their lines; what lies inside them stays as it is.
      if ((type >= SS_BLACKFRAME && type <= SS_WHITEFRAME) || (type >= SS_ETCHEDHORZ && type <= SS_ETCHEDFRAME))
        return 1;
      return DefWindowProcW(h, msg, wp, lp);
    case WM_PAINT:
      if ((type >= SS_BLACKRECT && type <= SS_WHITEFRAME) || (type >= SS_ETCHEDHORZ && type <= SS_ETCHEDFRAME)) {
        // Rectangles are filled, frames drawn in the colour of their kind; etched lines and frames
        // are a shadow line with a highlight line beside it, as EDGE_ETCHED.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT c;
        GetClientRect(h, &c);
        auto fill = [&](LONG l, LONG t, LONG r, LONG b, int color) {
          RECT x{l, t, r, b};
          if (x.left < x.right && x.top < x.bottom) GdiFill(dc, &x, SysColorBrush(color));
        };
        const int kind = type <= SS_WHITEFRAME ? (type - SS_BLACKRECT) % 3 : -1;
        const int color = kind == 0 ? COLOR_WINDOWFRAME : kind == 1 ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
        if (type >= SS_BLACKRECT && type <= SS_WHITERECT) {
          fill(c.left, c.top, c.right, c.bottom, color);
        } else if (type >= SS_BLACKFRAME && type <= SS_WHITEFRAME) {
          GdiFrame(dc, &c, color);
        } else if (type == SS_ETCHEDHORZ) {
          fill(c.left, c.top, c.right, c.top + 1, COLOR_BTNSHADOW);
          fill(c.left, c.top + 1, c.right, c.top + 2, COLOR_BTNHIGHLIGHT);
        } else if (type == SS_ETCHEDVERT) {
          fill(c.left, c.top, c.left + 1, c.bottom, COLOR_BTNSHADOW);
          fill(c.left + 1, c.top, c.left + 2, c.bottom, COLOR_BTNHIGHLIGHT);
        } else {
          fill(c.left, c.top, c.right - 1, c.top + 1, COLOR_BTNSHADOW);
          fill(c.left, c.top, c.left + 1, c.bottom - 1, COLOR_BTNSHADOW);
          fill(c.left + 1, c.top + 1, c.right - 1, c.top + 2, COLOR_BTNHIGHLIGHT);
          fill(c.left + 1, c.top + 1, c.left + 2, c.bottom - 1, COLOR_BTNHIGHLIGHT);
          fill(c.left, c.bottom - 2, c.right - 1, c.bottom - 1, COLOR_BTNSHADOW);
          fill(c.right - 2, c.top, c.right - 1, c.bottom - 1, COLOR_BTNSHADOW);
          fill(c.left, c.bottom - 1, c.right, c.bottom, COLOR_BTNHIGHLIGHT);
          fill(c.right - 1, c.top, c.right, c.bottom, COLOR_BTNHIGHLIGHT);
        }
        EndPaint(h, &ps);
        return 0;
      }
      PaintControl(h, WM_CTLCOLORSTATIC, type == SS_OWNERDRAW ? ODT_STATIC : 0,
                   IsWindowEnabled(h) ? 0 : ODS_DISABLED, [&](HDC dc, RECT& c) {
                     Window* sw = Get(h);
                     if (type == SS_ICON && st->image && st->imageType == IMAGE_ICON) {
                       GdiIcon(dc, 0, 0, (HICON)st->image);
                       return;
                     }
                     if (type > SS_RIGHT && type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP) return;
                     UINT format = type == SS_CENTER ? DT_CENTER : (type == SS_RIGHT ? DT_RIGHT : DT_LEFT);
                     if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) format |= DT_WORDBREAK;
                     if (sw->style & SS_NOPREFIX) format |= DT_NOPREFIX;
                     format |= DT_EXPANDTABS;
                     GdiText(dc, sw->font, sw->text, c, format, TextColor(h));
                   });
      return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// ---- Edit ----
struct EditState {
  DWORD anchor = 0, caret = 0;
  DWORD limit = 30000;
  bool modified = false;
  WCHAR passwordChar = 0x25CF;
  bool focused = false;
  std::vector<int> tabStops;  // EM_SETTABSTOPS, in dialog units (a quarter of an average character)
};

// Draws an edit's text that holds tabs, a line at a time: the text after a tab starts exactly at the
// next tab stop, as Windows places it (so that columns line up to the pixel): the stops
// EM_SETTABSTOPS set (one value: every that many units), else every 32 units. A dialog unit across
// is a quarter of the font's average character width. Lines are not wrapped.
static void DrawTabbedEditText(HDC dc, HFONT font, const ustr& text, const RECT& r, UINT align,
                               const std::vector<int>& stops, COLORREF color) {
  static const ustr kAlphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const double unit = std::max(1, GdiTextWidth(dc, font, kAlphabet, DT_NOPREFIX)) / 52.0 / 4.0;
  auto nextStop = [&](int x) {
    if (stops.size() > 1) {
      for (int st : stops)
        if (st * unit > x) return (int)(st * unit + 0.5);
    }
    const int every = stops.size() == 1 ? stops[0] : 32;
    const int step = std::max(1, (int)(every * unit + 0.5));
    return (x / step + 1) * step;
  };
  const int lineHeight = std::max(1, GdiTextHeight(dc, font, u"X", 100, DT_SINGLELINE));
  int y = r.top;
  size_t at = 0;
  while (at <= text.size() && y < r.bottom) {
    size_t end = text.find_first_of(u"\r\n", at);
    if (end == ustr::npos) end = text.size();
    const ustr line = text.substr(at, end - at);
    if (line.find(u'\t') == ustr::npos) {
      GdiText(dc, font, line, RECT{r.left, y, r.right, y + lineHeight}, align | DT_NOPREFIX | DT_SINGLELINE, color);
    } else {
      int x = 0;
      size_t from = 0;
      while (true) {
        const size_t tab = line.find(u'\t', from);
        const ustr piece = line.substr(from, tab == ustr::npos ? ustr::npos : tab - from);
        if (!piece.empty())
          GdiText(dc, font, piece, RECT{r.left + x, y, r.right, y + lineHeight}, DT_LEFT | DT_NOPREFIX | DT_SINGLELINE,
                  color);
        if (tab == ustr::npos) break;
        x = nextStop(x + GdiTextWidth(dc, font, piece, DT_NOPREFIX));
        from = tab + 1;
      }
    }
    y += lineHeight;
    if (end >= text.size()) break;
    at = end + ((text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? 2 : 1);
  }
}

// A multi-line edit's vertical bar (WS_VSCROLL) stays, as on Windows, disabled while the text fits;
// its range is the text's lines and its page the lines the field shows.
static void EditFitScroll(HWND h) {
  Window* w = Get(h);
  if (!w || !(w->style & ES_MULTILINE) || !(w->style & WS_VSCROLL)) return;
  RECT c;
  GetClientRect(h, &c);
  HDC dc = AcquireDC(w, true);
  const int line = GdiTextHeight(dc, w->font, u"X", 100, DT_SINGLELINE);
  const int all = GdiTextHeight(dc, w->font, w->text, std::max<int>(c.right - 4, 1), DT_WORDBREAK | DT_NOPREFIX);
  ReleaseWindowDC(dc);
  // Where nothing can be measured (no surface yet) the text counts as fitting.
  const int lines = line > 0 ? std::max(1, (all + line - 1) / line) : 1;
  const UINT page = line > 0 ? (UINT)std::max<int>(1, (c.bottom - 1) / line) : 1;
  const bool same = w->vscroll.set && w->vscroll.max == lines - 1 && w->vscroll.page == page;
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, lines - 1, page, 0, 0};
  SetScrollInfo(h, SB_VERT, &si, !same);
}

static void EditChanged(HWND h) {
  EditFitScroll(h);
  Notify(h, EN_UPDATE);
  if (Get(h)) Notify(h, EN_CHANGE);
}

// Replaces the selection with text, within the limit; false when nothing could be inserted.
static bool EditReplace(HWND h, ustr text, bool limitApplies) {
  Window* w = Get(h);
  EditState* e = (EditState*)w->control;
  DWORD a = std::min(e->anchor, e->caret), b = std::max(e->anchor, e->caret);
  a = std::min<DWORD>(a, (DWORD)w->text.size());
  b = std::min<DWORD>(b, (DWORD)w->text.size());
  size_t room = w->text.size() - (b - a);
  if (limitApplies && room + text.size() > e->limit) {
    size_t fits = e->limit > room ? e->limit - room : 0;
    text.resize(fits);
    Notify(h, EN_MAXTEXT);
    if (!(w = Get(h))) return false;
    if (text.empty() && a == b) return false;
  }
  if (w->style & ES_UPPERCASE)
    for (auto& c : text)
      if (c >= u'a' && c <= u'z') c -= 32;
  if (w->style & ES_LOWERCASE)
    for (auto& c : text)
      if (c >= u'A' && c <= u'Z') c += 32;
  w->text.replace(a, b - a, text);
  e->anchor = e->caret = a + (DWORD)text.size();
  e->modified = true;
  EditChanged(h);
  return true;
}

LRESULT CALLBACK EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = Get(h);
  if (!w) return 0;
  EditState* e = (EditState*)w->control;
  LRESULT r;
  if (CommonControlMessage(w, msg, wp, lp, &r)) return r;
  DWORD len = e ? (DWORD)w->text.size() : 0;
  switch (msg) {
    case WM_NCCREATE:
      w->control = e = new EditState();
      if (w->style & ES_MULTILINE) e->limit = 0xFFFFFFFF;
      return DefWindowProcW(h, msg, wp, lp);
    case WM_NCDESTROY:
      delete e;
      w->control = nullptr;
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (w->style & ES_MULTILINE) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SIZE:
      EditFitScroll(h);
      return 0;
    case WM_SETTEXT:
      DefWindowProcW(h, msg, wp, lp);
      e->anchor = e->caret = 0;
      e->modified = false;
      InvalidateRect(h, nullptr, TRUE);
      EditChanged(h);
      return TRUE;
    case EM_GETSEL: {
      DWORD a = std::min(e->anchor, e->caret), b = std::max(e->anchor, e->caret);
      if (wp) *(DWORD*)wp = a;
      if (lp) *(DWORD*)lp = b;
      return (a > 0xFFFF || b > 0xFFFF) ? -1 : MAKELONG(a, b);
    }
    case EM_SETSEL: {
      LONG a = (LONG)(int)wp, b = (LONG)(int)lp;
      if (a == -1) {
        e->anchor = e->caret;
        return 0;
      }
      if (b < 0) b = (LONG)len;
      if (a < 0) a = (LONG)len;
      e->anchor = std::min<DWORD>((DWORD)a, len);
      e->caret = std::min<DWORD>((DWORD)b, len);
      return 0;
    }
    case EM_REPLACESEL:
      EditReplace(h, IS_INTRESOURCE((LPCWSTR)lp) ? ustr() : Str((LPCWSTR)lp), true);
      return 0;
    case EM_LIMITTEXT:
      e->limit = wp ? (DWORD)wp : ((w->style & ES_MULTILINE) ? 0xFFFFFFFF : 0x7FFFFFFE);
      return 0;
    case EM_GETLIMITTEXT:
      return e->limit;
    case EM_SETREADONLY:
      if (wp)
        w->style |= ES_READONLY;
      else
        w->style &= ~ES_READONLY;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case EM_SETPASSWORDCHAR:
      e->passwordChar = (WCHAR)wp;
      if (wp)
        w->style |= ES_PASSWORD;
      else
        w->style &= ~ES_PASSWORD;
      return 0;
    case EM_GETPASSWORDCHAR:
      return (w->style & ES_PASSWORD) ? e->passwordChar : 0;
    case EM_GETMODIFY:
      return e->modified;
    case EM_SETMODIFY:
      e->modified = wp != 0;
      return 0;
    case EM_SETTABSTOPS:
      if (!(w->style & ES_MULTILINE)) return FALSE;
      e->tabStops.clear();
      if (wp && lp) e->tabStops.assign((const int*)lp, (const int*)lp + wp);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case EM_CANUNDO:
      return FALSE;
    case EM_EMPTYUNDOBUFFER:
    case EM_SCROLLCARET:
      return 0;
    case EM_GETLINECOUNT: {
      LRESULT n = 1;
      for (size_t i = 0; i + 1 < w->text.size(); ++i)
        if (w->text[i] == u'\r' && w->text[i + 1] == u'\n') ++n;
      return n;
    }
    case EM_LINEINDEX: {
      int line = (int)wp;
      if (line == -1) {
        line = 0;
        for (size_t i = 0; i < e->caret && i + 1 < w->text.size(); ++i)
          if (w->text[i] == u'\r' && w->text[i + 1] == u'\n') ++line;
      }
      size_t pos = 0;
      for (int l = 0; l < line; ++l) {
        size_t n = w->text.find(u"\r\n", pos);
        if (n == ustr::npos) return -1;
        pos = n + 2;
      }
      return (LRESULT)pos;
    }
    case EM_LINELENGTH: {
      size_t start = (int)wp < 0 ? 0 : std::min<size_t>(wp, w->text.size());
      while (start > 0 && w->text[start - 1] != u'\n') --start;
      size_t end = w->text.find(u"\r\n", start);
      return (LRESULT)((end == ustr::npos ? w->text.size() : end) - start);
    }
    case EM_GETLINE: {
      size_t pos = 0;
      for (WPARAM l = 0; l < wp; ++l) {
        size_t n = w->text.find(u"\r\n", pos);
        if (n == ustr::npos) return 0;
        pos = n + 2;
      }
      size_t end = w->text.find(u"\r\n", pos);
      ustr line = w->text.substr(pos, (end == ustr::npos ? w->text.size() : end) - pos);
      WCHAR* buf = (WCHAR*)lp;
      if (!buf) return 0;
      WORD cch = *(WORD*)buf;
      size_t n = std::min<size_t>(cch, line.size());
      memcpy(buf, line.data(), n * sizeof(WCHAR));
      return (LRESULT)n;
    }
    case WM_CHAR: {
      WCHAR c = (WCHAR)wp;
      if (w->style & ES_READONLY) {
        MessageBeep(MB_OK);
        return 0;
      }
      if (c == VK_BACK) {
        if (e->anchor == e->caret) {
          if (e->caret == 0) return 0;
          e->anchor = e->caret - 1;
        }
        EditReplace(h, ustr(), false);
        return 0;
      }
      if (c == u'\r' && (w->style & ES_MULTILINE) && (w->style & ES_WANTRETURN)) {
        EditReplace(h, u"\r\n", true);
        return 0;
      }
      if (c < 0x20) return 0;
      if ((w->style & ES_NUMBER) && (c < u'0' || c > u'9')) {
        MessageBeep(MB_OK);
        return 0;
      }
      EditReplace(h, ustr(1, c), true);
      return 0;
    }
    case WM_KEYDOWN:
      switch (wp) {
        case VK_DELETE:
          if (w->style & ES_READONLY) return 0;
          if (e->anchor == e->caret) {
            if (e->caret >= len) return 0;
            e->caret = e->caret + 1;
          }
          EditReplace(h, ustr(), false);
          return 0;
        case VK_LEFT:
          e->anchor = e->caret = e->caret ? e->caret - 1 : 0;
          return 0;
        case VK_RIGHT:
          e->anchor = e->caret = std::min(e->caret + 1, len);
          return 0;
        case VK_HOME:
          e->anchor = e->caret = 0;
          return 0;
        case VK_END:
          e->anchor = e->caret = len;
          return 0;
      }
      return DefWindowProcW(h, msg, wp, lp);
    case WM_LBUTTONDOWN:
      SetFocus(h);
      return 0;
    case WM_SETFOCUS:
      e->focused = true;
      Notify(h, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      e->focused = false;
      Notify(h, EN_KILLFOCUS);
      return 0;
    case WM_CLEAR:
    case WM_CUT:
      if (!(w->style & ES_READONLY) && e->anchor != e->caret) EditReplace(h, ustr(), false);
      return 0;
    case WM_PAINT: {
      UINT m = ((w->style & ES_READONLY) || !IsWindowEnabled(h)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
      PaintControl(h, m, 0, 0, [&](HDC dc, RECT& c) {
        Window* ew = Get(h);
        EditState* es = (EditState*)ew->control;
        ustr shown = (ew->style & ES_PASSWORD) ? ustr(ew->text.size(), es->passwordChar) : ew->text;
        RECT r{c.left + 2, c.top + 1, c.right - 2, c.bottom};
        UINT align = (ew->style & ES_CENTER) ? DT_CENTER : ((ew->style & ES_RIGHT) ? DT_RIGHT : DT_LEFT);
        if (shown.find(u'\t') != ustr::npos) {
          DrawTabbedEditText(dc, ew->font, shown, r, align, es->tabStops, TextColor(h));
          return;
        }
        GdiText(dc, ew->font, shown, r,
                align | DT_NOPREFIX | ((ew->style & ES_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE),
                TextColor(h));
      });
      return 0;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// ---- Scroll bars (window bars and the scroll bar control) ----
ScrollBarState* ScrollStateOf(Window* w, int bar) {
  if (bar == SB_CTL) return ClassIs(w->hwnd, u"ScrollBar") ? &w->vscroll : nullptr;
  if (bar == SB_HORZ) return &w->hscroll;
  if (bar == SB_VERT) return &w->vscroll;
  return nullptr;
}

LRESULT CALLBACK ScrollBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = Get(h);
  if (!w) return 0;
  LRESULT r;
  if (CommonControlMessage(w, msg, wp, lp, &r)) return r;
  switch (msg) {
    case WM_CREATE:
      w->vscroll.set = true;
      w->vscroll.max = 100;
      return 0;
    case SBM_SETPOS:
      return SetScrollPos(h, SB_CTL, (int)wp, (BOOL)lp);
    case SBM_GETPOS:
      return GetScrollPos(h, SB_CTL);
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      int old = w->vscroll.pos;
      SetScrollRange(h, SB_CTL, (int)wp, (int)lp, msg == SBM_SETRANGEREDRAW);
      return old;
    }
    case SBM_GETRANGE:
      GetScrollRange(h, SB_CTL, (LPINT)wp, (LPINT)lp);
      return 0;
    case SBM_SETSCROLLINFO:
      return SetScrollInfo(h, SB_CTL, (LPCSCROLLINFO)lp, (BOOL)wp);
    case SBM_GETSCROLLINFO:
      return GetScrollInfo(h, SB_CTL, (LPSCROLLINFO)lp);
    case SBM_ENABLE_ARROWS:
      w->vscroll.disabled = wp == ESB_DISABLE_BOTH;
      return TRUE;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_ENABLE:
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT c;
      GetClientRect(h, &c);
      PaintScrollBar(dc, c, (w->style & SBS_VERT) != 0, w->vscroll, IsWindowEnabled(h) != FALSE);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_KEYDOWN: {
      if (IsTopLevel(w)) return 0;
      int code = -1;
      switch (wp) {
        case VK_UP:
        case VK_LEFT:
          code = SB_LINEUP;
          break;
        case VK_DOWN:
        case VK_RIGHT:
          code = SB_LINEDOWN;
          break;
        case VK_PRIOR:
          code = SB_PAGEUP;
          break;
        case VK_NEXT:
          code = SB_PAGEDOWN;
          break;
        case VK_HOME:
          code = SB_TOP;
          break;
        case VK_END:
          code = SB_BOTTOM;
          break;
      }
      if (code >= 0) {
        UINT m = (w->style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
        Send(w->parent, m, MAKEWPARAM(code, 0), (LPARAM)h);
        if (Get(h)) Send(w->parent, m, MAKEWPARAM(SB_ENDSCROLL, 0), (LPARAM)h);
      }
      return 0;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace zu

using namespace zu;

static void ClampScroll(ScrollBarState* s) {
  int range = s->max - s->min + 1;
  if (range < 0) range = 0;
  if (s->page > (UINT)range) s->page = (UINT)range;
  int top = s->max - std::max<int>((int)s->page - 1, 0);
  if (s->pos > top) s->pos = top;
  if (s->pos < s->min) s->pos = s->min;
}

ZPLAT_API int WINAPI SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw) {
  Window* w = GetOrFail(hwnd);
  if (!w || !lpsi) return 0;
  ScrollBarState* s = ScrollStateOf(w, nBar);
  if (!s) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (lpsi->fMask & SIF_RANGE) {
    s->min = lpsi->nMin;
    s->max = std::max(lpsi->nMax, lpsi->nMin);
  }
  if (lpsi->fMask & SIF_PAGE) s->page = lpsi->nPage;
  if (lpsi->fMask & SIF_POS) s->pos = lpsi->nPos;
  s->set = true;
  ClampScroll(s);
  if (nBar != SB_CTL) {
    bool needed = s->max > s->min && (s->page == 0 || (int)s->page <= s->max - s->min);
    bool& shown = nBar == SB_HORZ ? w->hscrollShown : w->vscrollShown;
    if ((lpsi->fMask & SIF_DISABLENOSCROLL) || needed) {
      shown = true;
    } else if (lpsi->fMask & (SIF_RANGE | SIF_PAGE)) {
      shown = false;
    }
  }
  if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
  return s->pos;
}

ZPLAT_API BOOL WINAPI GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi) {
  Window* w = GetOrFail(hwnd);
  if (!w || !lpsi) return FALSE;
  ScrollBarState* s = ScrollStateOf(w, nBar);
  if (!s) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  bool exists =
      s->set || (nBar == SB_VERT && (w->style & WS_VSCROLL)) || (nBar == SB_HORZ && (w->style & WS_HSCROLL));
  if (!exists) {
    SetLastError(ERROR_NO_SCROLLBARS);
    return FALSE;
  }
  if (lpsi->fMask & SIF_RANGE) {
    lpsi->nMin = s->min;
    lpsi->nMax = s->max;
  }
  if (lpsi->fMask & SIF_PAGE) lpsi->nPage = s->page;
  if (lpsi->fMask & SIF_POS) lpsi->nPos = s->pos;
  if (lpsi->fMask & SIF_TRACKPOS) lpsi->nTrackPos = s->trackPos;
  return TRUE;
}

ZPLAT_API int WINAPI SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
  Window* w = GetOrFail(hWnd);
  if (!w) return 0;
  ScrollBarState* s = ScrollStateOf(w, nBar);
  if (!s) return 0;
  int old = s->pos;
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, nPos, 0};
  SetScrollInfo(hWnd, nBar, &si, bRedraw);
  return old;
}

ZPLAT_API int WINAPI GetScrollPos(HWND hWnd, int nBar) {
  Window* w = GetOrFail(hWnd);
  if (!w) return 0;
  ScrollBarState* s = ScrollStateOf(w, nBar);
  return s ? s->pos : 0;
}

ZPLAT_API BOOL WINAPI SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  SCROLLINFO si{sizeof si, SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
  if (!GetOrFail(hWnd)) return FALSE;
  SetScrollInfo(hWnd, nBar, &si, bRedraw);
  return TRUE;
}

ZPLAT_API BOOL WINAPI GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos) {
  Window* w = GetOrFail(hWnd);
  if (!w) return FALSE;
  ScrollBarState* s = ScrollStateOf(w, nBar);
  if (!s) return FALSE;
  if (lpMinPos) *lpMinPos = s->min;
  if (lpMaxPos) *lpMaxPos = s->max;
  return TRUE;
}

ZPLAT_API BOOL WINAPI ShowScrollBar(HWND hWnd, int wBar, BOOL bShow) {
  Window* w = GetOrFail(hWnd);
  if (!w) return FALSE;
  if (wBar == SB_CTL) return ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE), TRUE;
  if (wBar == SB_HORZ || wBar == SB_BOTH) w->hscrollShown = bShow != 0;
  if (wBar == SB_VERT || wBar == SB_BOTH) w->vscrollShown = bShow != 0;
  return TRUE;
}

ZPLAT_API BOOL WINAPI EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows) {
  Window* w = GetOrFail(hWnd);
  if (!w) return FALSE;
  bool off = wArrows == ESB_DISABLE_BOTH;
  if (wSBflags == SB_CTL) w->vscroll.disabled = off;
  if (wSBflags == SB_HORZ || wSBflags == SB_BOTH) w->hscroll.disabled = off;
  if (wSBflags == SB_VERT || wSBflags == SB_BOTH) w->vscroll.disabled = off;
  return TRUE;
}
