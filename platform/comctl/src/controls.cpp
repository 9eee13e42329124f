// The small common controls: up-down, trackbar, progress bar, tooltips, tab control and animation,
// and the registration of every control class.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "comctl_internal.h"

namespace zcc {

std::recursive_mutex& Lock() {
  static std::recursive_mutex m;
  return m;
}

LRESULT Notify(HWND from, NMHDR* nm, UINT code) {
  nm->hwndFrom = from;
  nm->idFrom = (UINT_PTR)GetDlgCtrlID(from);
  nm->code = code;
  HWND parent = GetParent(from);
  if (!parent) return 0;
  return SendMessageW(parent, WM_NOTIFY, nm->idFrom, (LPARAM)nm);
}

std::u16string Text(const WCHAR* s) {
  std::u16string r;
  if (!s) return r;
  while (*s) r += *s++;
  return r;
}

void CopyOut(const std::u16string& s, WCHAR* dst, int cap) {
  if (!dst || cap <= 0) return;
  int n = std::min<int>(cap - 1, (int)s.size());
  for (int i = 0; i < n; i++) dst[i] = s[i];
  dst[n] = 0;
}

namespace {

int ParseInt(const std::u16string& s, int base, bool& ok) {
  std::string a;
  for (char16_t c : s)
    if (c != u',' && c != u' ') a += (char)c;
  ok = !a.empty();
  if (!ok) return 0;
  char* end = nullptr;
  long v = strtol(a.c_str(), &end, base);
  ok = end && *end == 0;
  return (int)v;
}

std::u16string Format(int v, int base, bool thousands) {
  char buf[32];
  if (base == 16)
    snprintf(buf, sizeof(buf), "0x%X", (unsigned)v);
  else
    snprintf(buf, sizeof(buf), "%d", v);
  std::u16string out;
  size_t len = strlen(buf), start = buf[0] == '-' ? 1 : 0;
  for (size_t i = 0; i < len; i++) {
    if (base == 10 && thousands && i > start && (len - i) % 3 == 0) out += u',';
    out += (char16_t)buf[i];
  }
  return out;
}

// ---- Up-down ----
struct UpDown {
  int lower = 100, upper = 0, pos = 0, base = 10;  // Windows' default range runs from 100 down to 0
  HWND buddy = nullptr;
  std::vector<UDACCEL> accel{{0, 1}};
};

void ShowBuddy(HWND h, UpDown* s) {
  if (s->buddy && (GetWindowLongW(h, GWL_STYLE) & UDS_SETBUDDYINT))
    SetWindowTextW(s->buddy, (const WCHAR*)Format(s->pos, s->base, !(GetWindowLongW(h, GWL_STYLE) & UDS_NOTHOUSANDS)).c_str());
}

int Clamp(const UpDown* s, int v) {
  int lo = std::min(s->lower, s->upper), hi = std::max(s->lower, s->upper);
  return std::clamp(v, lo, hi);
}

// Reads the buddy's number back; false when its text is not a number in range.
bool ReadBuddy(HWND h, UpDown* s) {
  if (!s->buddy || !(GetWindowLongW(h, GWL_STYLE) & UDS_SETBUDDYINT)) return true;
  WCHAR buf[64];
  GetWindowTextW(s->buddy, buf, 64);
  bool ok;
  int v = ParseInt(Text(buf), s->base == 16 ? 16 : 10, ok);
  if (!ok || v != Clamp(s, v)) return false;
  s->pos = v;
  return true;
}

// UDS_ALIGNRIGHT / UDS_ALIGNLEFT: the up-down takes the buddy's height and sits against the buddy's
// right (left) edge, inside the buddy's old rectangle; the buddy is narrowed by the up-down's width,
// so that both keep their whole frame.
void AlignToBuddy(HWND h, UpDown* s) {
  DWORD style = GetWindowLongW(h, GWL_STYLE);
  if (!s->buddy || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) || !IsWindow(s->buddy)) return;
  HWND parent = GetParent(h);
  if (!parent || GetParent(s->buddy) != parent) return;
  RECT b, mine;
  GetWindowRect(s->buddy, &b);
  GetWindowRect(h, &mine);
  MapWindowPoints(nullptr, parent, (POINT*)&b, 2);
  int width = mine.right - mine.left;
  if (width <= 0 || width >= b.right - b.left) return;
  int x = (style & UDS_ALIGNRIGHT) ? b.right - width : b.left;
  SetWindowPos(s->buddy, nullptr, (style & UDS_ALIGNRIGHT) ? b.left : b.left + width, b.top,
               b.right - b.left - width, b.bottom - b.top, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(h, nullptr, x, b.top, width, b.bottom - b.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK UpDownProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  UpDown* s = StateOf<UpDown>(h);
  switch (msg) {
    case WM_CREATE:
      if (GetWindowLongW(h, GWL_STYLE) & UDS_AUTOBUDDY) {
        s->buddy = GetWindow(h, GW_HWNDPREV);
        ShowBuddy(h, s);
        AlignToBuddy(h, s);
      }
      return 0;
    case WM_PAINT: {
      // Two arrow buttons: up over down, or (UDS_HORZ) left beside right; grey when disabled.
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT rc;
      GetClientRect(h, &rc);
      bool horz = GetWindowLongW(h, GWL_STYLE) & UDS_HORZ;
      UINT state = IsWindowEnabled(h) ? 0 : DFCS_INACTIVE;
      RECT first = rc, second = rc;
      if (horz)
        first.right = second.left = rc.left + (rc.right - rc.left) / 2;
      else
        first.bottom = second.top = rc.top + (rc.bottom - rc.top) / 2;
      DrawFrameControl(dc, &first, DFC_SCROLL, (horz ? DFCS_SCROLLLEFT : DFCS_SCROLLUP) | state);
      DrawFrameControl(dc, &second, DFC_SCROLL, (horz ? DFCS_SCROLLRIGHT : DFCS_SCROLLDOWN) | state);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ENABLE:
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_NCDESTROY: Forget<UpDown>(h); return DefWindowProcW(h, msg, wp, lp);
    case UDM_SETRANGE:
      s->upper = (SHORT)LOWORD(lp);
      s->lower = (SHORT)HIWORD(lp);
      return 0;
    case UDM_GETRANGE: return MAKELONG((SHORT)s->upper, (SHORT)s->lower);
    case UDM_SETRANGE32:
      s->lower = (int)wp;
      s->upper = (int)lp;
      return 0;
    case UDM_GETRANGE32:
      if (wp) *(int*)wp = s->lower;
      if (lp) *(int*)lp = s->upper;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      int old = s->pos;
      s->pos = Clamp(s, msg == UDM_SETPOS ? (SHORT)LOWORD(lp) : (int)lp);
      ShowBuddy(h, s);
      return msg == UDM_SETPOS ? (LRESULT)(SHORT)old : old;
    }
    case UDM_GETPOS: {
      bool ok = ReadBuddy(h, s);
      return MAKELONG((SHORT)s->pos, ok ? 0 : 1);
    }
    case UDM_GETPOS32: {
      bool ok = ReadBuddy(h, s);
      if (lp) *(BOOL*)lp = ok ? FALSE : TRUE;
      return s->pos;
    }
    case UDM_SETBUDDY: {
      HWND old = s->buddy;
      s->buddy = (HWND)wp;
      ShowBuddy(h, s);
      AlignToBuddy(h, s);
      return (LRESULT)old;
    }
    case UDM_GETBUDDY: return (LRESULT)s->buddy;
    case UDM_SETBASE: {
      if (wp != 10 && wp != 16) return 0;
      int old = s->base;
      s->base = (int)wp;
      ShowBuddy(h, s);
      return old;
    }
    case UDM_GETBASE: return s->base;
    case UDM_SETACCEL:
      if (!lp || wp == 0) return FALSE;
      s->accel.assign((const UDACCEL*)lp, (const UDACCEL*)lp + wp);
      return TRUE;
    case UDM_GETACCEL: {
      size_t n = std::min<size_t>(wp, s->accel.size());
      if (lp) std::copy(s->accel.begin(), s->accel.begin() + n, (UDACCEL*)lp);
      return (LRESULT)s->accel.size();
    }
    case WM_LBUTTONDOWN:
    case WM_KEYDOWN: {
      // The upper arrow (or half) moves toward the upper end of the range, the lower one back.
      bool up;
      if (msg == WM_KEYDOWN) {
        if (wp != VK_UP && wp != VK_DOWN && wp != VK_LEFT && wp != VK_RIGHT) return 0;
        up = wp == VK_UP || wp == VK_RIGHT;
      } else {
        RECT rc;
        GetClientRect(h, &rc);
        bool horz = GetWindowLongW(h, GWL_STYLE) & UDS_HORZ;
        up = horz ? (SHORT)LOWORD(lp) >= rc.right / 2 : (SHORT)HIWORD(lp) < rc.bottom / 2;
      }
      ReadBuddy(h, s);
      int step = (int)(s->accel.empty() ? 1 : s->accel[0].nInc);
      int delta = (up == (s->upper >= s->lower)) ? step : -step;
      NMUPDOWN nm{};
      nm.iPos = s->pos;
      nm.iDelta = delta;
      if (Notify(h, &nm.hdr, UDN_DELTAPOS)) return 0;  // the parent refused the change
      int target = s->pos + nm.iDelta, lo = std::min(s->lower, s->upper), hi = std::max(s->lower, s->upper);
      if (GetWindowLongW(h, GWL_STYLE) & UDS_WRAP)
        target = target > hi ? lo : target < lo ? hi : target;
      if (Clamp(s, target) == s->pos) return 0;
      s->pos = Clamp(s, target);
      ShowBuddy(h, s);
      UINT scroll = (GetWindowLongW(h, GWL_STYLE) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
      SendMessageW(GetParent(h), scroll, MAKEWPARAM(SB_THUMBPOSITION, (WORD)s->pos), (LPARAM)h);
      SendMessageW(GetParent(h), scroll, MAKEWPARAM(SB_ENDSCROLL, (WORD)s->pos), (LPARAM)h);
      return 0;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// ---- Trackbar ----
struct Trackbar {
  int min = 0, max = 100, pos = 0, line = 1, page = 20, ticFreq = 1;
  std::vector<int> tics;  // the marks set with TBM_SETTIC
  HWND tooltips = nullptr;
};

// Where a trackbar puts its parts, as Windows lays them out: tick marks on the side the style names
// (below or right by default, above or left with TBS_TOP / TBS_LEFT, both sides with TBS_BOTH,
// none with TBS_NOTICKS), the thumb between them pointing at its marks (a plain box with
// TBS_BOTH), and the channel through the middle of the thumb's box.
const int kThumbWidth = 11, kThumbPoint = kThumbWidth / 2, kTickBand = 4;
struct TrackbarParts {
  bool vert, before, after;  // the marks before (above / left) and after (below / right) the channel
  bool pointBefore, pointAfter;
  int thumbFrom, thumbTo;  // the thumb's extent across the channel
  RECT channel;
};

TrackbarParts LayOutTrackbar(HWND h) {
  const DWORD style = GetWindowLongW(h, GWL_STYLE);
  TrackbarParts p{};
  p.vert = (style & TBS_VERT) != 0;
  const bool ticks = !(style & TBS_NOTICKS);
  p.before = ticks && (style & (TBS_TOP | TBS_BOTH));
  p.after = ticks && (!(style & TBS_TOP) || (style & TBS_BOTH));
  p.pointBefore = !(style & TBS_BOTH) && (style & TBS_TOP);
  p.pointAfter = !(style & TBS_BOTH) && !(style & TBS_TOP);
  RECT c;
  GetClientRect(h, &c);
  const int across = p.vert ? c.right : c.bottom, along = p.vert ? c.bottom : c.right;
  p.thumbFrom = 2 + (p.before ? kTickBand : 0);
  p.thumbTo = std::max(p.thumbFrom + kThumbPoint + 4, across - 2 - (p.after ? kTickBand : 0));
  const int boxFrom = p.thumbFrom + (p.pointBefore ? kThumbPoint : 0);
  const int boxTo = p.thumbTo - (p.pointAfter ? kThumbPoint : 0);
  const int mid = (boxFrom + boxTo) / 2;
  const int from = 8, to = std::max(9, along - 8);
  p.channel = p.vert ? RECT{mid - 2, from, mid + 2, to} : RECT{from, mid - 2, to, mid + 2};
  return p;
}

// The centre of the thumb or a mark at logical position pos, along the channel.
int TrackbarAt(const Trackbar* s, const TrackbarParts& p, int pos) {
  const int from = p.vert ? p.channel.top : p.channel.left, to = p.vert ? p.channel.bottom : p.channel.right;
  const int span = std::max(1, s->max - s->min);
  return from + (int)((long long)(std::clamp(pos, s->min, std::max(s->min, s->max)) - s->min) * (to - from) / span);
}

// The marks drawn: the first and last always, every ticFreq with TBS_AUTOTICKS, and those set.
std::vector<int> TrackbarTics(HWND h, const Trackbar* s) {
  std::vector<int> v;
  const DWORD style = GetWindowLongW(h, GWL_STYLE);
  if (style & TBS_NOTICKS) return v;
  v.push_back(s->min);
  if (style & TBS_AUTOTICKS)
    for (long long t = (long long)s->min + s->ticFreq; t < s->max; t += s->ticFreq) v.push_back((int)t);
  for (int t : s->tics)
    if (t > s->min && t < s->max) v.push_back(t);
  v.push_back(s->max);
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

void Dot(HDC dc, int x, int y, int w, int hgt, int colour) {
  RECT r{x, y, x + w, y + hgt};
  FillRect(dc, &r, (HBRUSH)(INT_PTR)(colour + 1));
}

void PaintTrackbar(HWND h, const Trackbar* s, HDC dc) {
  const TrackbarParts p = LayOutTrackbar(h);
  const DWORD style = GetWindowLongW(h, GWL_STYLE);
  // The channel: a sunken groove.
  const RECT& c = p.channel;
  Dot(dc, c.left, c.top, c.right - c.left, c.bottom - c.top, COLOR_3DHILIGHT);
  Dot(dc, c.left, c.top, c.right - c.left - 1, 1, COLOR_3DSHADOW);
  Dot(dc, c.left, c.top, 1, c.bottom - c.top - 1, COLOR_3DSHADOW);
  Dot(dc, c.left + 1, c.top + 1, c.right - c.left - 3, 1, COLOR_3DDKSHADOW);
  Dot(dc, c.left + 1, c.top + 1, 1, c.bottom - c.top - 3, COLOR_3DDKSHADOW);
  Dot(dc, c.left + 1, c.bottom - 2, c.right - c.left - 2, 1, COLOR_3DLIGHT);
  Dot(dc, c.right - 2, c.top + 1, 1, c.bottom - c.top - 2, COLOR_3DLIGHT);
  // The marks: 3-pixel lines a pixel away from the thumb's ends.
  const int ink = IsWindowEnabled(h) ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
  for (int t : TrackbarTics(h, s)) {
    const int at = TrackbarAt(s, p, t);
    if (p.before) p.vert ? Dot(dc, p.thumbFrom - 4, at, 3, 1, ink) : Dot(dc, at, p.thumbFrom - 4, 1, 3, ink);
    if (p.after) p.vert ? Dot(dc, p.thumbTo + 1, at, 3, 1, ink) : Dot(dc, at, p.thumbTo + 1, 1, 3, ink);
  }
  if (style & TBS_NOTHUMB) return;
  // The thumb: a raised box, narrowing to a point toward its marks. u runs along the channel
  // (0..kThumbWidth), v across it (thumbFrom..thumbTo).
  const int centre = TrackbarAt(s, p, s->pos), u0 = centre - kThumbWidth / 2;
  auto narrowing = [&](int v) {  // how far the outline has narrowed at v (0 in the box)
    if (p.pointAfter && v >= p.thumbTo - kThumbPoint) return v - (p.thumbTo - kThumbPoint) + 1;
    if (p.pointBefore && v < p.thumbFrom + kThumbPoint) return p.thumbFrom + kThumbPoint - v;
    return 0;
  };
  auto inside = [&](int u, int v) {
    if (u < 0 || u >= kThumbWidth || v < p.thumbFrom || v >= p.thumbTo) return false;
    const int k = narrowing(v);
    return u >= k && u < kThumbWidth - k;
  };
  for (int v = p.thumbFrom; v < p.thumbTo; ++v)
    for (int u = 0; u < kThumbWidth; ++u) {
      if (!inside(u, v)) continue;
      // The box: light where its outline faces left or up, dark where it faces right or down, a
      // shadow line just inside the dark one. The point: its slope on the left (or top) half
      // light, the other dark with the shadow inside it.
      const int x = p.vert ? v : u0 + u, y = p.vert ? u0 + u : v;
      auto in = [&](int dx, int dy) { return p.vert ? inside(u + dy, v + dx) : inside(u + dx, v + dy); };
      const int k = narrowing(v), half = kThumbWidth / 2;
      int colour = COLOR_BTNFACE;
      if (k > 0 && (u == k || u == kThumbWidth - 1 - k))
        colour = u < half ? COLOR_3DHILIGHT : COLOR_3DDKSHADOW;
      else if (k > 0 && u == kThumbWidth - 2 - k && u > half)
        colour = COLOR_3DSHADOW;
      else if (!in(-1, 0) || !in(0, -1))
        colour = COLOR_3DHILIGHT;
      else if (!in(1, 0) || !in(0, 1))
        colour = COLOR_3DDKSHADOW;
      else if ((!in(2, 0) && in(0, -2)) || (!in(0, 2) && in(-2, 0)))
        colour = COLOR_3DSHADOW;
      Dot(dc, x, y, 1, 1, colour);
    }
}

LRESULT CALLBACK TrackbarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Trackbar* s = StateOf<Trackbar>(h);
  bool vert = GetWindowLongW(h, GWL_STYLE) & TBS_VERT;
  auto move = [&](int to, int code) {
    int old = s->pos;
    s->pos = std::clamp(to, s->min, s->max);
    if (s->pos != old || code == TB_ENDTRACK) InvalidateRect(h, nullptr, FALSE);
    UINT m = vert ? WM_VSCROLL : WM_HSCROLL;
    SendMessageW(GetParent(h), m, MAKEWPARAM(code, code == TB_THUMBPOSITION ? s->pos : 0), (LPARAM)h);
    SendMessageW(GetParent(h), m, MAKEWPARAM(TB_ENDTRACK, 0), (LPARAM)h);
  };
  switch (msg) {
    case WM_NCDESTROY: Forget<Trackbar>(h); return DefWindowProcW(h, msg, wp, lp);
    case TBM_GETPOS: return s->pos;
    case TBM_SETPOS:
      s->pos = std::clamp((int)lp, s->min, s->max);
      if (wp) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case TBM_GETRANGEMIN: return s->min;
    case TBM_GETRANGEMAX: return s->max;
    case TBM_SETRANGE:
      s->min = (SHORT)LOWORD(lp);
      s->max = (SHORT)HIWORD(lp);
      s->pos = std::clamp(s->pos, s->min, s->max);
      if (wp) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case TBM_SETRANGEMIN:
      s->min = (int)lp;
      s->pos = std::clamp(s->pos, s->min, std::max(s->min, s->max));
      return 0;
    case TBM_SETRANGEMAX:
      s->max = (int)lp;
      s->pos = std::clamp(s->pos, std::min(s->min, s->max), s->max);
      return 0;
    case TBM_SETTICFREQ:
      s->ticFreq = std::max(1, (int)wp);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case TBM_GETNUMTICS: return (LRESULT)TrackbarTics(h, s).size();
    case TBM_SETTIC:
      if ((int)lp < s->min || (int)lp > s->max) return FALSE;
      s->tics.push_back((int)lp);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case TBM_GETTIC: return (int)wp >= 0 && (size_t)wp < s->tics.size() ? s->tics[wp] : -1;
    case TBM_CLEARTICS:
      s->tics.clear();
      if (wp) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case TBM_SETPAGESIZE: {
      int old = s->page;
      s->page = (int)lp;
      return old;
    }
    case TBM_GETPAGESIZE: return s->page;
    case TBM_SETLINESIZE: {
      int old = s->line;
      s->line = (int)lp;
      return old;
    }
    case TBM_GETLINESIZE: return s->line;
    case TBM_SETTOOLTIPS: s->tooltips = (HWND)wp; return 0;
    case TBM_GETTOOLTIPS: return (LRESULT)s->tooltips;
    case TBM_GETCHANNELRECT:
      if (lp) *(RECT*)lp = LayOutTrackbar(h).channel;
      return 0;
    case TBM_GETTHUMBRECT: {
      if (!lp) return 0;
      const TrackbarParts p = LayOutTrackbar(h);
      const int at = TrackbarAt(s, p, s->pos) - kThumbWidth / 2;
      *(RECT*)lp = p.vert ? RECT{p.thumbFrom, at, p.thumbTo, at + kThumbWidth}
                          : RECT{at, p.thumbFrom, at + kThumbWidth, p.thumbTo};
      return 0;
    }
    case WM_KEYDOWN:
      switch (wp) {
        case VK_RIGHT:
        case VK_DOWN: move(s->pos + s->line, TB_LINEDOWN); return 0;
        case VK_LEFT:
        case VK_UP: move(s->pos - s->line, TB_LINEUP); return 0;
        case VK_NEXT: move(s->pos + s->page, TB_PAGEDOWN); return 0;
        case VK_PRIOR: move(s->pos - s->page, TB_PAGEUP); return 0;
        case VK_HOME: move(s->min, TB_TOP); return 0;
        case VK_END: move(s->max, TB_BOTTOM); return 0;
      }
      return 0;
    case WM_LBUTTONDOWN: {
      // A click on the channel pages toward the click.
      RECT t;
      TrackbarProc(h, TBM_GETTHUMBRECT, 0, (LPARAM)&t);
      int at = vert ? (SHORT)HIWORD(lp) : (SHORT)LOWORD(lp);
      int thumb = vert ? (t.top + t.bottom) / 2 : (t.left + t.right) / 2;
      if (at > thumb + 5)
        move(s->pos + s->page, TB_PAGEDOWN);
      else if (at < thumb - 5)
        move(s->pos - s->page, TB_PAGEUP);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      PaintTrackbar(h, s, dc);
      EndPaint(h, &ps);
      return 0;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// ---- Progress bar ----
struct Progress {
  int lo = 0, hi = 100, pos = 0, step = 10;
  COLORREF bar = CLR_DEFAULT, bk = CLR_DEFAULT;
};

LRESULT CALLBACK ProgressProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Progress* s = StateOf<Progress>(h);
  auto setPos = [&](int v) {
    int old = s->pos;
    s->pos = std::clamp(v, s->lo, std::max(s->lo, s->hi));
    if (old != s->pos) InvalidateRect(h, nullptr, FALSE);
    return old;
  };
  switch (msg) {
    case WM_NCDESTROY: Forget<Progress>(h); return DefWindowProcW(h, msg, wp, lp);
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      LRESULT old = MAKELONG((WORD)s->lo, (WORD)s->hi);
      if (msg == PBM_SETRANGE) {
        s->lo = (WORD)LOWORD(lp);
        s->hi = (WORD)HIWORD(lp);
      } else {
        s->lo = (int)wp;
        s->hi = (int)lp;
      }
      setPos(s->pos);
      return old;
    }
    case PBM_GETRANGE:
      if (lp) *(PBRANGE*)lp = {s->lo, s->hi};
      return wp ? s->lo : s->hi;
    case PBM_SETPOS: return setPos((int)wp);
    case PBM_DELTAPOS: return setPos(s->pos + (int)wp);
    case PBM_GETPOS: return s->pos;
    case PBM_SETSTEP: {
      int old = s->step;
      s->step = (int)wp;
      return old;
    }
    case PBM_STEPIT: {
      // Past the end the bar starts over from the beginning.
      int next = s->pos + s->step;
      if (next > s->hi) next = s->lo + (next - s->hi);
      if (next < s->lo) next = s->hi - (s->lo - next);
      return setPos(next);
    }
    case PBM_SETBARCOLOR: {
      COLORREF old = s->bar;
      s->bar = (COLORREF)lp;
      return old;
    }
    case PBM_SETBKCOLOR: {
      COLORREF old = s->bk;
      s->bk = (COLORREF)lp;
      return old;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT rc;
      GetClientRect(h, &rc);
      HBRUSH bk = s->bk == CLR_DEFAULT ? (HBRUSH)(COLOR_BTNFACE + 1) : CreateSolidBrush(s->bk);
      FillRect(dc, &rc, bk);
      int span = std::max(1, s->hi - s->lo);
      RECT bar = rc;
      bar.right = rc.left + (int)((long long)(s->pos - s->lo) * (rc.right - rc.left) / span);
      HBRUSH fg = s->bar == CLR_DEFAULT ? (HBRUSH)(COLOR_HIGHLIGHT + 1) : CreateSolidBrush(s->bar);
      FillRect(dc, &bar, fg);
      if (s->bk != CLR_DEFAULT) DeleteObject(bk);
      if (s->bar != CLR_DEFAULT) DeleteObject(fg);
      EndPaint(h, &ps);
      return 0;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// ---- Tooltips ----
struct Tool {
  UINT flags;
  HWND hwnd;
  UINT_PTR id;
  RECT rect;
  HINSTANCE hinst;
  std::u16string text;
  bool callback;
  LPARAM lParam;
};
struct Tooltips {
  std::vector<Tool> tools;
  bool active = true;
  int maxWidth = -1;
  int delay[4] = {500, 100, 5000, 500};  // automatic, reshow, autopop, initial (milliseconds)
  bool tracking = false;
  POINT trackPos{0, 0};
};

Tool* FindTool(Tooltips* s, const TTTOOLINFOW* ti) {
  for (Tool& t : s->tools)
    if (t.hwnd == ti->hwnd && t.id == ti->uId) return &t;
  return nullptr;
}

std::u16string ToolText(const TTTOOLINFOW* ti) {
  if (!ti->lpszText || ti->lpszText == LPSTR_TEXTCALLBACKW) return {};
  if (IS_INTRESOURCE(ti->lpszText)) {
    WCHAR buf[1024];
    int n = LoadStringW(ti->hinst, (UINT)(ULONG_PTR)ti->lpszText, buf, 1024);
    return n > 0 ? std::u16string(buf, buf + n) : std::u16string();
  }
  return Text(ti->lpszText);
}

LRESULT CALLBACK TooltipsProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Tooltips* s = StateOf<Tooltips>(h);
  // Only the TTM_ messages below carry a TOOLINFO in lParam.
  const TTTOOLINFOW* ti = (const TTTOOLINFOW*)lp;
  bool takesInfo = msg == TTM_ADDTOOLW || msg == TTM_DELTOOLW || msg == TTM_UPDATETIPTEXTW || msg == TTM_SETTOOLINFOW ||
                   msg == TTM_NEWTOOLRECTW || msg == TTM_GETTEXTW || msg == TTM_GETTOOLINFOW || msg == TTM_TRACKACTIVATE;
  bool validInfo = takesInfo && ti && ti->cbSize >= TTTOOLINFOW_V1_SIZE;
  switch (msg) {
    case WM_NCDESTROY: Forget<Tooltips>(h); return DefWindowProcW(h, msg, wp, lp);
    case TTM_ADDTOOLW: {
      if (!validInfo || FindTool(s, ti)) return FALSE;
      s->tools.push_back({ti->uFlags, ti->hwnd, ti->uId, ti->rect, ti->hinst, ToolText(ti),
                          ti->lpszText == LPSTR_TEXTCALLBACKW, ti->cbSize >= TTTOOLINFOW_V2_SIZE ? ti->lParam : 0});
      return TRUE;
    }
    case TTM_DELTOOLW:
      if (validInfo)
        s->tools.erase(std::remove_if(s->tools.begin(), s->tools.end(),
                                      [&](const Tool& t) { return t.hwnd == ti->hwnd && t.id == ti->uId; }),
                       s->tools.end());
      return 0;
    case TTM_UPDATETIPTEXTW:
    case TTM_SETTOOLINFOW:
      if (Tool* t = validInfo ? FindTool(s, ti) : nullptr) {
        t->text = ToolText(ti);
        t->callback = ti->lpszText == LPSTR_TEXTCALLBACKW;
        if (msg == TTM_SETTOOLINFOW) {
          t->flags = ti->uFlags;
          t->rect = ti->rect;
        }
      }
      return 0;
    case TTM_NEWTOOLRECTW:
      if (Tool* t = validInfo ? FindTool(s, ti) : nullptr) t->rect = ti->rect;
      return 0;
    case TTM_GETTEXTW:
    case TTM_GETTOOLINFOW: {
      Tool* t = validInfo ? FindTool(s, ti) : nullptr;
      if (!t) return FALSE;
      TTTOOLINFOW* out = (TTTOOLINFOW*)lp;
      if (msg == TTM_GETTOOLINFOW) {
        out->uFlags = t->flags;
        out->rect = t->rect;
        out->hinst = t->hinst;
      }
      if (out->lpszText && out->lpszText != LPSTR_TEXTCALLBACKW && !IS_INTRESOURCE(out->lpszText))
        CopyOut(t->text, out->lpszText, msg == TTM_GETTEXTW && wp ? (int)wp : 80);
      return TRUE;
    }
    case TTM_GETTOOLCOUNT: return (LRESULT)s->tools.size();
    case TTM_ACTIVATE: s->active = wp != 0; return 0;
    case TTM_SETMAXTIPWIDTH: {
      int old = s->maxWidth;
      s->maxWidth = (int)lp;
      return old;
    }
    case TTM_GETMAXTIPWIDTH: return s->maxWidth;
    case TTM_SETDELAYTIME: {
      int ms = (SHORT)LOWORD(lp);
      if (wp == TTDT_AUTOMATIC) {
        if (ms < 0) ms = 500;
        s->delay[TTDT_AUTOMATIC] = s->delay[TTDT_INITIAL] = ms;
        s->delay[TTDT_AUTOPOP] = ms * 10;
        s->delay[TTDT_RESHOW] = ms / 5;
      } else if (wp <= TTDT_INITIAL) {
        s->delay[wp] = ms;
      }
      return 0;
    }
    case TTM_GETDELAYTIME: return wp <= TTDT_INITIAL ? s->delay[wp] : 0;
    case TTM_TRACKPOSITION:
      s->trackPos = {(SHORT)LOWORD(lp), (SHORT)HIWORD(lp)};
      if (s->tracking) SetWindowPos(h, nullptr, s->trackPos.x, s->trackPos.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    case TTM_TRACKACTIVATE: {
      Tool* t = validInfo ? FindTool(s, ti) : nullptr;
      s->tracking = wp && t && (t->flags & TTF_TRACK) && s->active;
      if (s->tracking) SetWindowPos(h, nullptr, s->trackPos.x, s->trackPos.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      ShowWindow(h, s->tracking ? SW_SHOWNA : SW_HIDE);
      return 0;
    }
    case TTM_POP: ShowWindow(h, SW_HIDE); return 0;
    case TTM_UPDATE:
    case TTM_SETTIPBKCOLOR:
    case TTM_SETTIPTEXTCOLOR: return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// ---- Tab control ----
struct TabItem {
  std::u16string text;
  int image = -1;
  LPARAM lParam = 0;
  DWORD state = 0;
};
struct Tab {
  std::vector<TabItem> items;
  int cur = -1, focus = -1;
  int first = 0;           // the first tab shown when the row is scrolled
  HWND scroller = nullptr;  // the up-down shown when the tabs do not fit on one row
  HFONT font = nullptr;
  HIMAGELIST images = nullptr;
  HWND tooltips = nullptr;
};

constexpr int kTabTop = 2, kTabBottom = 22;  // the row of tabs; the display area starts below
constexpr int kTabPadding = 6;                // each side of a tab's text, as Windows' default

// The width of each tab: its text measured in the control's font, plus the padding. A memory DC
// measures, so that no window DC (perhaps one being painted) changes.
std::vector<int> TabWidths(HWND, Tab* s) {
  std::vector<int> w;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, s->font ? (HGDIOBJ)s->font : GetStockObject(DEFAULT_GUI_FONT));
  for (const TabItem& item : s->items) {
    SIZE size{0, 0};
    std::u16string shown;
    for (size_t i = 0; i < item.text.size(); i++)  // "&&" shows "&", a single "&" underlines
      if (item.text[i] != u'&' || (i + 1 < item.text.size() && item.text[++i] == u'&')) shown += item.text[i];
    if (!shown.empty()) GetTextExtentPoint32W(dc, (LPCWSTR)shown.c_str(), (int)shown.size(), &size);
    w.push_back((int)size.cx + 2 * kTabPadding);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return w;
}

int ScrollerWidth() { return 2 * GetSystemMetrics(SM_CXVSCROLL); }

// The first tab that may lead the row: the row scrolls no further than to show the last tab at its
// right end.
int LastFirstTab(HWND h, const std::vector<int>& widths) {
  RECT rc;
  GetClientRect(h, &rc);
  const int room = rc.right - 2 - ScrollerWidth();
  int used = 0, first = (int)widths.size();
  while (first > 0 && used + widths[first - 1] <= room) used += widths[--first];
  return std::min(first, std::max(0, (int)widths.size() - 1));
}

bool TabsOverflow(HWND h, const std::vector<int>& widths) {
  RECT rc;
  GetClientRect(h, &rc);
  int total = 2;
  for (int w : widths) total += w;
  return total + 2 > rc.right;
}

// Shows the up-down when the tabs do not fit (a single row, as Windows does), keeps the first
// shown tab in range and the up-down's position with it.
void LayOutTabs(HWND h, Tab* s) {
  const std::vector<int> widths = TabWidths(h, s);
  const bool overflow = TabsOverflow(h, widths);
  const int last = overflow ? LastFirstTab(h, widths) : 0;
  s->first = std::clamp(s->first, 0, last);
  if (!overflow) {
    if (s->scroller) ShowWindow(s->scroller, SW_HIDE);
    return;
  }
  RECT rc;
  GetClientRect(h, &rc);
  const int width = ScrollerWidth(), height = kTabBottom - kTabTop - 2;
  if (!s->scroller)
    s->scroller = CreateWindowExW(0, UPDOWN_CLASSW, u"", WS_CHILD | UDS_HORZ, 0, 0, width, height, h, (HMENU)1,
                                  nullptr, nullptr);
  SetWindowPos(s->scroller, nullptr, rc.right - width, kTabBottom - height, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(s->scroller, UDM_SETRANGE32, 0, last);
  SendMessageW(s->scroller, UDM_SETPOS32, 0, s->first);
  ShowWindow(s->scroller, SW_SHOWNA);
}

// Scrolls the row so that tab i is wholly shown.
void ShowTab(HWND h, Tab* s, int i) {
  const std::vector<int> widths = TabWidths(h, s);
  if (i < 0 || i >= (int)widths.size() || !TabsOverflow(h, widths)) return;
  RECT rc;
  GetClientRect(h, &rc);
  const int room = rc.right - 2 - ScrollerWidth();
  if (i < s->first) s->first = i;
  auto right = [&] {
    int x = 0;
    for (int k = s->first; k <= i; k++) x += widths[k];
    return x;
  };
  while (s->first < i && right() > room) s->first++;
  LayOutTabs(h, s);
}

RECT TabRect(HWND h, Tab* s, int i) {
  // Tabs side by side along the top from the first one shown, as wide as their text in the
  // control's font.
  const std::vector<int> widths = TabWidths(h, s);
  int x = 2;
  for (int k = 0; k < s->first && k < (int)widths.size(); k++) x -= widths[k];
  for (int k = 0; k < i; k++) x += widths[k];
  return {x, kTabTop, x + widths[i], kTabBottom};
}

LRESULT CALLBACK TabProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Tab* s = StateOf<Tab>(h);
  int n = (int)s->items.size();
  auto changed = [&] {
    LayOutTabs(h, s);
    InvalidateRect(h, nullptr, FALSE);
  };
  switch (msg) {
    case WM_NCDESTROY: Forget<Tab>(h); return DefWindowProcW(h, msg, wp, lp);
    case WM_SETFONT:
      s->font = (HFONT)wp;
      changed();
      return 0;
    case WM_GETFONT: return (LRESULT)s->font;
    case WM_SIZE: changed(); return 0;
    case WM_HSCROLL:
      if ((HWND)lp == s->scroller && s->scroller && LOWORD(wp) == SB_THUMBPOSITION) {
        s->first = (SHORT)HIWORD(wp);
        changed();
      }
      return 0;
    case TCM_INSERTITEMW: {
      const TCITEMW* it = (const TCITEMW*)lp;
      if (!it || (int)wp < 0) return -1;
      int at = std::min((int)wp, n);
      TabItem item;
      if (it->mask & TCIF_TEXT) item.text = Text(it->pszText);
      if (it->mask & TCIF_IMAGE) item.image = it->iImage;
      if (it->mask & TCIF_PARAM) item.lParam = it->lParam;
      if (it->mask & TCIF_STATE) item.state = it->dwState & it->dwStateMask;
      s->items.insert(s->items.begin() + at, item);
      if (s->cur < 0)
        s->cur = 0;  // the first tab becomes the current one
      else if (at <= s->cur)
        s->cur++;
      changed();
      return at;
    }
    case TCM_SETITEMW:
    case TCM_GETITEMW: {
      TCITEMW* it = (TCITEMW*)lp;
      if (!it || (int)wp < 0 || (int)wp >= n) return FALSE;
      TabItem& item = s->items[wp];
      if (msg == TCM_SETITEMW) {
        if (it->mask & TCIF_TEXT) item.text = Text(it->pszText);
        if (it->mask & TCIF_IMAGE) item.image = it->iImage;
        if (it->mask & TCIF_PARAM) item.lParam = it->lParam;
        if (it->mask & TCIF_STATE) item.state = (item.state & ~it->dwStateMask) | (it->dwState & it->dwStateMask);
        changed();
      } else {
        if (it->mask & TCIF_TEXT) CopyOut(item.text, it->pszText, it->cchTextMax);
        if (it->mask & TCIF_IMAGE) it->iImage = item.image;
        if (it->mask & TCIF_PARAM) it->lParam = item.lParam;
        if (it->mask & TCIF_STATE) it->dwState = item.state & it->dwStateMask;
      }
      return TRUE;
    }
    case TCM_GETITEMCOUNT: return n;
    case TCM_DELETEITEM:
      if ((int)wp < 0 || (int)wp >= n) return FALSE;
      s->items.erase(s->items.begin() + wp);
      if (s->cur == (int)wp)
        s->cur = -1;
      else if (s->cur > (int)wp)
        s->cur--;
      changed();
      return TRUE;
    case TCM_DELETEALLITEMS:
      s->items.clear();
      s->cur = -1;
      s->first = 0;
      changed();
      return TRUE;
    case TCM_GETCURSEL: return s->cur;
    case TCM_SETCURSEL: {
      if ((int)wp < 0 || (int)wp >= n) return -1;
      int old = s->cur;
      s->cur = (int)wp;
      ShowTab(h, s, s->cur);
      InvalidateRect(h, nullptr, FALSE);
      return old;
    }
    case TCM_GETCURFOCUS: return s->focus >= 0 ? s->focus : s->cur;
    case TCM_SETCURFOCUS:
      s->focus = (int)wp;
      return 0;
    case TCM_SETIMAGELIST: {
      HIMAGELIST old = s->images;
      s->images = (HIMAGELIST)lp;
      return (LRESULT)old;
    }
    case TCM_GETIMAGELIST: return (LRESULT)s->images;
    case TCM_SETTOOLTIPS: s->tooltips = (HWND)wp; return 0;
    case TCM_GETTOOLTIPS: return (LRESULT)s->tooltips;
    case TCM_GETITEMRECT:
      if ((int)wp < 0 || (int)wp >= n || !lp) return FALSE;
      *(RECT*)lp = TabRect(h, s, (int)wp);
      return TRUE;
    case TCM_ADJUSTRECT: {
      // As Windows: the border and the padding (2 pixels each) on every side, and above them the
      // row of tabs, which a control without items does not have yet.
      RECT* r = (RECT*)lp;
      if (!r) return 0;
      const int edge = 4, row = n > 0 ? kTabBottom - 1 : 0;
      if (wp) {  // display area to window area
        InflateRect(r, edge, edge);
        r->top -= row;
      } else {
        InflateRect(r, -edge, -edge);
        r->top += row;
      }
      return 0;
    }
    case WM_LBUTTONDOWN: {
      POINT p{(SHORT)LOWORD(lp), (SHORT)HIWORD(lp)};
      RECT visible;
      GetClientRect(h, &visible);
      if (s->scroller && IsWindowVisible(s->scroller)) visible.right -= ScrollerWidth();
      if (p.x >= visible.right) return 0;
      for (int i = 0; i < n; i++) {
        RECT r = TabRect(h, s, i);
        if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom || i == s->cur) continue;
        NMHDR nm{};
        if (Notify(h, &nm, TCN_SELCHANGING)) return 0;  // the parent keeps the current tab
        s->cur = i;
        ShowTab(h, s, i);
        InvalidateRect(h, nullptr, FALSE);
        Notify(h, &nm, TCN_SELCHANGE);
        return 0;
      }
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      // The row of tabs and the raised border of the display area; the pages inside draw
      // themselves. The current tab stands 2 pixels larger and opens into the display area.
      RECT rc;
      GetClientRect(h, &rc);
      RECT strip{rc.left, rc.top, rc.right, kTabBottom};
      FillRect(dc, &strip, (HBRUSH)(COLOR_BTNFACE + 1));
      HBRUSH light = (HBRUSH)(COLOR_BTNHIGHLIGHT + 1), shadow = (HBRUSH)(COLOR_BTNSHADOW + 1),
             dark = (HBRUSH)(COLOR_3DDKSHADOW + 1);
      auto line = [&](int l, int t, int r, int b, HBRUSH brush) {
        RECT x{l, t, r, b};
        FillRect(dc, &x, brush);
      };
      const int top = kTabBottom - 1;  // the display area's top edge
      line(rc.left, top, rc.right, top + 1, light);
      line(rc.left, top, rc.left + 1, rc.bottom, light);
      line(rc.right - 1, top, rc.right, rc.bottom, dark);
      line(rc.right - 2, top + 1, rc.right - 1, rc.bottom - 1, shadow);
      line(rc.left, rc.bottom - 1, rc.right, rc.bottom, dark);
      line(rc.left + 1, rc.bottom - 2, rc.right - 1, rc.bottom - 1, shadow);
      if (s->scroller && IsWindowVisible(s->scroller)) {
        RECT sr;
        GetWindowRect(s->scroller, &sr);
        MapWindowPoints(nullptr, h, (POINT*)&sr, 2);
        ExcludeClipRect(dc, sr.left, sr.top, sr.right, sr.bottom);
      }
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      HGDIOBJ oldFont = SelectObject(dc, s->font ? (HGDIOBJ)s->font : GetStockObject(DEFAULT_GUI_FONT));
      auto drawTab = [&](int i) {
        RECT r = TabRect(h, s, i);
        const bool current = i == s->cur;
        if (current) {
          r.left -= 2;
          r.right += 2;
          r.top -= 2;
        } else {
          r.top += 2;
        }
        RECT face{r.left + 1, r.top + 1, r.right - 1, current ? r.bottom + 1 : r.bottom - 1};
        FillRect(dc, &face, (HBRUSH)(COLOR_BTNFACE + 1));
        line(r.left, r.top + 2, r.left + 1, current ? r.bottom + 1 : r.bottom - 1, light);
        line(r.left + 2, r.top, r.right - 2, r.top + 1, light);
        line(r.left + 1, r.top + 1, r.left + 2, r.top + 2, light);
        line(r.right - 1, r.top + 2, r.right, current ? r.bottom : r.bottom - 1, dark);
        line(r.right - 2, r.top + 1, r.right - 1, current ? r.bottom : r.bottom - 1, shadow);
        RECT text{r.left, r.top, r.right, r.bottom};
        if (current) text.bottom -= 2;
        DrawTextW(dc, (const WCHAR*)s->items[i].text.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      };
      for (int i = 0; i < n; i++)
        if (i != s->cur) drawTab(i);
      if (s->cur >= 0 && s->cur < n) drawTab(s->cur);
      SelectObject(dc, oldFont);
      EndPaint(h, &ps);
      return 0;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// ---- Animation: opens and plays, shows nothing ----
struct Animate {
  bool open = false, playing = false;
};

LRESULT CALLBACK AnimateProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Animate* s = StateOf<Animate>(h);
  auto notify = [&](WORD code) {
    SendMessageW(GetParent(h), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), code), (LPARAM)h);
  };
  switch (msg) {
    case WM_NCDESTROY: Forget<Animate>(h); return DefWindowProcW(h, msg, wp, lp);
    case ACM_OPENW:
      if (s->playing) {
        s->playing = false;
        notify(ACN_STOP);
      }
      s->open = lp != 0;
      if (s->open && (GetWindowLongW(h, GWL_STYLE) & ACS_AUTOPLAY)) {
        s->playing = true;
        notify(ACN_START);
      }
      return s->open;
    case ACM_PLAY:
      if (!s->open) return FALSE;
      s->playing = true;
      notify(ACN_START);
      return TRUE;
    case ACM_STOP:
      if (s->playing) {
        s->playing = false;
        notify(ACN_STOP);
      }
      return TRUE;
    case ACM_ISPLAYING: return s->playing;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace

LRESULT CALLBACK ListViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK HeaderProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

void EnsureClasses() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  struct {
    const char16_t* name;
    WNDPROC proc;
  } classes[] = {{UPDOWN_CLASSW, UpDownProc},   {TRACKBAR_CLASSW, TrackbarProc}, {PROGRESS_CLASSW, ProgressProc},
                 {TOOLTIPS_CLASSW, TooltipsProc}, {WC_TABCONTROLW, TabProc},      {ANIMATE_CLASSW, AnimateProc},
                 {WC_LISTVIEWW, ListViewProc},  {WC_HEADERW, HeaderProc}};
  for (auto& c : classes) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    if (GetClassInfoExW(nullptr, c.name, &wc)) continue;
    wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = c.proc;
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = c.name;
    RegisterClassExW(&wc);
  }
}

}  // namespace zcc

ZPLAT_API void WINAPI InitCommonControls(void) { zcc::EnsureClasses(); }

ZPLAT_API BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc) {
  if (!icc || icc->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  zcc::EnsureClasses();
  return TRUE;
}
