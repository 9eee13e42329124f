// Painting: update regions, WM_PAINT, BeginPaint/EndPaint and window DCs, system colours and
// brushes, dialog fonts. Pixels come from the GDI family: every top-level window has a surface DC
// the size of its window; a child window draws into its top-level window's buffer through that DC
// with the origin and visible part moved to its client area. GDI is bound at run time, so the
// window system also works (with placeholder DCs that draw nothing) in a process without it.
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "internal.h"
#include "zplat/gdi_window.h"

namespace zu {

namespace {

struct Gdi {
  bool resolved = false;
  decltype(&ZPlatGdiCreateSurfaceDC) createSurface = nullptr;
  decltype(&ZPlatGdiReleaseSurfaceDC) releaseSurface = nullptr;
  decltype(&ZPlatGdiResizeSurfaceDC) resizeSurface = nullptr;
  decltype(&ZPlatGdiResetSurfaceDC) resetSurface = nullptr;
  decltype(&ZPlatGdiSetSurfaceOrigin) setOrigin = nullptr;
  decltype(&ZPlatGdiHideSurfaceRect) hideRect = nullptr;
  decltype(&ZPlatGdiSysColor) sysColor = nullptr;
  decltype(&ZPlatGdiDestroyIcon) destroyIcon = nullptr;
  decltype(&FillRect) fillRect = nullptr;
  decltype(&SetTextColor) setTextColor = nullptr;
  decltype(&SetBkColor) setBkColor = nullptr;
  decltype(&CreateSolidBrush) createSolidBrush = nullptr;
  decltype(&CreateFontIndirectW) createFont = nullptr;
  decltype(&DeleteObject) deleteObject = nullptr;
  decltype(&GetObjectW) getObject = nullptr;
  decltype(&DrawTextW) drawText = nullptr;
  decltype(&DrawIconEx) drawIcon = nullptr;
  decltype(&SelectObject) selectObject = nullptr;
  decltype(&SetBkMode) setBkMode = nullptr;
  decltype(&FrameRect) frameRect = nullptr;
  decltype(&SaveDC) saveDC = nullptr;
  decltype(&RestoreDC) restoreDC = nullptr;
  decltype(&IntersectClipRect) intersectClip = nullptr;
};

template <typename T>
void Bind(T& fn, const char* name) {
  fn = (T)dlsym(RTLD_DEFAULT, name);
}

Gdi& G() {
  static Gdi g;
  if (!g.resolved) {
    g.resolved = true;
    Bind(g.createSurface, "ZPlatGdiCreateSurfaceDC");
    Bind(g.releaseSurface, "ZPlatGdiReleaseSurfaceDC");
    Bind(g.resizeSurface, "ZPlatGdiResizeSurfaceDC");
    Bind(g.resetSurface, "ZPlatGdiResetSurfaceDC");
    Bind(g.setOrigin, "ZPlatGdiSetSurfaceOrigin");
    Bind(g.hideRect, "ZPlatGdiHideSurfaceRect");
    Bind(g.sysColor, "ZPlatGdiSysColor");
    Bind(g.destroyIcon, "ZPlatGdiDestroyIcon");
    Bind(g.fillRect, "FillRect");
    Bind(g.setTextColor, "SetTextColor");
    Bind(g.setBkColor, "SetBkColor");
    Bind(g.createSolidBrush, "CreateSolidBrush");
    Bind(g.createFont, "CreateFontIndirectW");
    Bind(g.deleteObject, "DeleteObject");
    Bind(g.drawText, "DrawTextW");
    Bind(g.drawIcon, "DrawIconEx");
    Bind(g.getObject, "GetObjectW");
    Bind(g.selectObject, "SelectObject");
    Bind(g.setBkMode, "SetBkMode");
    Bind(g.frameRect, "FrameRect");
    Bind(g.saveDC, "SaveDC");
    Bind(g.restoreDC, "RestoreDC");
    Bind(g.intersectClip, "IntersectClipRect");
  }
  return g;
}

// DCs handed out: which window, and whether the whole window or its client area.
struct Lease {
  HDC dc;
  HWND hwnd;
  HWND root;
  bool client;
};
std::vector<Lease> g_leases;
std::map<HWND, HDC> g_surfaces;  // top-level window -> its surface DC
uintptr_t g_nextPlaceholder = 0x7D000010;
std::map<int, HBRUSH> g_sysBrushes;
std::set<HDC> g_placeholders;  // DCs handed out without GDI

// A static frame or etched line: it draws only its lines, so nothing behind it is hidden. (On
// Windows its whole rectangle clips a sibling below it that clips siblings; the driver puts the My
// Tab groups below such a frame, in a template that clips siblings, and they would vanish.)
bool HollowFrame(const Window* w) {
  if (!w->cls || w->cls->name.size() != 6) return false;
  for (size_t i = 0; i < 6; i++)
    if ((w->cls->name[i] | 0x20) != u"static"[i]) return false;
  const DWORD type = w->style & SS_TYPEMASK;
  return (type >= SS_BLACKFRAME && type <= SS_WHITEFRAME) || (type >= SS_ETCHEDHORZ && type <= SS_ETCHEDFRAME);
}

void ApplyLease(const Lease& l) {
  Gdi& g = G();
  Window* w = Get(l.hwnd);
  Window* r = Get(l.root);
  if (!w || !r || !g.resetSurface || !g.setOrigin) return;
  g.resetSurface(l.dc);
  RECT rootRect = ScreenRect(r);
  RECT wr = ScreenRect(w);
  POINT org{wr.left - rootRect.left, wr.top - rootRect.top};
  RECT vis{org.x, org.y, org.x + (wr.right - wr.left), org.y + (wr.bottom - wr.top)};
  if (l.client) {
    POINT co = ClientOrigin(w);
    RECT c;
    GetClientRect(l.hwnd, &c);
    org = POINT{co.x - rootRect.left, co.y - rootRect.top};
    vis = RECT{org.x, org.y, org.x + c.right, org.y + c.bottom};
  }
  // Clip to every ancestor's client area.
  for (Window* p = IsTopLevel(w) ? nullptr : Get(w->parent); p;
       p = IsTopLevel(p) ? nullptr : Get(p->parent)) {
    POINT po = ClientOrigin(p);
    RECT pc;
    GetClientRect(p->hwnd, &pc);
    RECT pr{po.x - rootRect.left, po.y - rootRect.top, po.x - rootRect.left + pc.right,
            po.y - rootRect.top + pc.bottom};
    IntersectRect(&vis, &vis, &pr);
  }
  g.setOrigin(l.dc, org.x, org.y, &vis);
  if (!g.hideRect) return;
  auto hide = [&](Window* other) {
    if (!other || other->dead || !(other->style & WS_VISIBLE) || HollowFrame(other)) return;
    RECT o = ScreenRect(other);
    RECT covered{o.left - rootRect.left, o.top - rootRect.top, o.right - rootRect.left, o.bottom - rootRect.top};
    if (IntersectRect(&covered, &covered, &vis)) g.hideRect(l.dc, &covered);
  };
  // A window that clips its siblings leaves alone those above it; so does any window inside it.
  for (Window* a = w; a && !IsTopLevel(a); a = Get(a->parent)) {
    if (!(a->style & WS_CLIPSIBLINGS)) continue;
    Window* p = Get(a->parent);
    if (!p) break;
    for (HWND sib : p->children) {
      if (sib == a->hwnd) break;
      hide(Get(sib));
    }
  }
  // A window that clips its children draws around them.
  if (l.client && (w->style & WS_CLIPCHILDREN))
    for (HWND child : w->children) hide(Get(child));
}

}  // namespace

HDC AcquireDC(Window* w, bool client) {
  Gdi& g = G();
  HWND root = Root(w->hwnd);
  Window* r = Get(root);
  if (!g.createSurface || !r) {
    HDC dc = (HDC)g_nextPlaceholder;
    g_nextPlaceholder += 4;
    g_placeholders.insert(dc);
    g_leases.push_back(Lease{dc, w->hwnd, root, client});
    return dc;
  }
  LONG cx = std::max<LONG>(1, r->rect.right - r->rect.left),
       cy = std::max<LONG>(1, r->rect.bottom - r->rect.top);
  HDC dc;
  auto it = g_surfaces.find(root);
  if (it == g_surfaces.end()) {
    dc = g.createSurface(cx, cy);
    if (!dc) return nullptr;
    g_surfaces[root] = dc;
  } else {
    dc = it->second;
    g.resizeSurface(dc, cx, cy);
  }
  Lease l{dc, w->hwnd, root, client};
  g_leases.push_back(l);
  ApplyLease(l);
  return dc;
}

void ReleaseWindowDC(HDC dc) {
  for (size_t i = g_leases.size(); i-- > 0;) {
    if (g_leases[i].dc != dc) continue;
    g_leases.erase(g_leases.begin() + i);
    if (g_placeholders.count(dc)) {
      g_placeholders.erase(dc);
      return;
    }
    // The DC goes back to whoever held it before.
    for (size_t j = g_leases.size(); j-- > 0;)
      if (g_leases[j].dc == dc) {
        ApplyLease(g_leases[j]);
        break;
      }
    return;
  }
}

static void DropSurface(HWND root) {
  auto it = g_surfaces.find(root);
  if (it == g_surfaces.end()) return;
  if (G().releaseSurface) G().releaseSurface(it->second);
  g_leases.erase(
      std::remove_if(g_leases.begin(), g_leases.end(), [&](const Lease& l) { return l.dc == it->second; }),
      g_leases.end());
  g_surfaces.erase(it);
}

void ForgetWindowSurface(HWND hwnd) {
  DropSurface(hwnd);
}

HDC WindowSurface(HWND root) {
  auto it = g_surfaces.find(root);
  return it == g_surfaces.end() ? nullptr : it->second;
}

// System colours are GDI's (0 in a process without GDI).
COLORREF SysColor(int index) {
  return G().sysColor ? G().sysColor(index) : 0;
}

HBRUSH SysColorBrush(int index) {
  auto it = g_sysBrushes.find(index);
  if (it != g_sysBrushes.end()) return it->second;
  HBRUSH b = G().createSolidBrush ? G().createSolidBrush(SysColor(index)) : (HBRUSH)(ULONG_PTR)(index + 1);
  g_sysBrushes[index] = b;
  return b;
}

void DestroyIconObject(HICON icon) {
  if (G().destroyIcon) G().destroyIcon(icon);
}

// Dialog fonts: the character cell of the usual dialog faces at 96 dpi, which is what the base
// units of a dialog come from (average character width, character height).
HFONT MakeDialogFont(const ustr& face, int pointSize, int weight, bool italic, BYTE charset, int* baseX,
                     int* baseY) {
  static const struct {
    int points, x, y;
  } kCells[] = {{7, 5, 12},  {8, 6, 13},  {9, 7, 15},   {10, 7, 16},
                {11, 8, 18}, {12, 8, 20}, {14, 10, 23}, {0, 0, 0}};
  int px = (pointSize * 96 + 36) / 72;
  *baseY = px + (px + 3) / 5;
  *baseX = (*baseY * 46 + 50) / 100;
  for (int i = 0; kCells[i].points; ++i)
    if (kCells[i].points == pointSize) {
      *baseX = kCells[i].x;
      *baseY = kCells[i].y;
    }
  if (*baseX < 1) *baseX = 1;
  if (*baseY < 1) *baseY = 1;
  if (!G().createFont) return nullptr;
  LOGFONTW lf{};
  lf.lfHeight = -px;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfCharSet = charset;
  CopyOut(face, lf.lfFaceName, LF_FACESIZE);
  return G().createFont(&lf);
}

void FreeFont(HFONT font) {
  if (font && G().deleteObject) G().deleteObject(font);
}

int GdiClipTo(HDC dc, const RECT& r) {
  if (!dc || !WindowDCIsReal(dc) || !G().saveDC || !G().intersectClip) return 0;
  const int saved = G().saveDC(dc);
  if (saved) G().intersectClip(dc, r.left, r.top, r.right, r.bottom);
  return saved;
}

void GdiUnclip(HDC dc, int saved) {
  if (saved && G().restoreDC) G().restoreDC(dc, saved);
}

void GdiFill(HDC dc, const RECT* r, HBRUSH brush) {
  if (dc && G().fillRect && WindowDCIsReal(dc)) G().fillRect(dc, r, brush);
}

HGDIOBJ GdiSelectControlFont(HDC dc, HWND h) {
  Window* w = Get(h);
  if (!w || !w->font || !dc || !WindowDCIsReal(dc) || !G().selectObject) return nullptr;
  return G().selectObject(dc, w->font);
}

void GdiIcon(HDC dc, int x, int y, HICON icon) {
  if (dc && icon && WindowDCIsReal(dc) && G().drawIcon)
    G().drawIcon(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

SIZE GdiIconSize(HICON icon) {
  SIZE size{0, 0};
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return size;
  BITMAP bm{};
  HBITMAP image = info.hbmColor ? info.hbmColor : info.hbmMask;
  if (image && G().getObject && G().getObject(image, sizeof bm, &bm)) {
    size.cx = bm.bmWidth;
    size.cy = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;  // a mask-only icon stacks AND over XOR
  }
  if (G().deleteObject) {
    if (info.hbmColor) G().deleteObject(info.hbmColor);
    if (info.hbmMask) G().deleteObject(info.hbmMask);
  }
  return size;
}

void GdiRestore(HDC dc, HGDIOBJ old) {
  if (old && dc && G().selectObject) G().selectObject(dc, old);
}

void GdiText(HDC dc, HFONT font, const ustr& text, RECT r, UINT format, COLORREF color) {
  Gdi& g = G();
  if (!dc || !WindowDCIsReal(dc) || !g.drawText || !g.selectObject || text.empty()) return;
  HGDIOBJ old = font ? g.selectObject(dc, font) : nullptr;
  if (g.setBkMode) g.setBkMode(dc, 1 /* TRANSPARENT */);
  if (g.setTextColor) g.setTextColor(dc, color);
  g.drawText(dc, text.c_str(), (int)text.size(), &r, format);
  if (old) g.selectObject(dc, old);
}

// The width a single line of text takes in the font (0 where nothing can be measured).
int GdiTextWidth(HDC dc, HFONT font, const ustr& text, UINT format) {
  Gdi& g = G();
  if (!dc || !WindowDCIsReal(dc) || !g.drawText || !g.selectObject || text.empty()) return 0;
  HGDIOBJ old = font ? g.selectObject(dc, font) : nullptr;
  RECT r{0, 0, 0, 0};
  g.drawText(dc, text.c_str(), (int)text.size(), &r, format | DT_CALCRECT | DT_SINGLELINE);
  if (old) g.selectObject(dc, old);
  return r.right - r.left;
}

// The height text takes when broken into lines of the width (0 where nothing can be measured).
int GdiTextHeight(HDC dc, HFONT font, const ustr& text, int width, UINT format) {
  Gdi& g = G();
  if (!dc || !WindowDCIsReal(dc) || !g.drawText || !g.selectObject || text.empty()) return 0;
  HGDIOBJ old = font ? g.selectObject(dc, font) : nullptr;
  RECT r{0, 0, width, 0};
  g.drawText(dc, text.c_str(), (int)text.size(), &r, format | DT_CALCRECT);
  if (old) g.selectObject(dc, old);
  return r.bottom - r.top;
}

void GdiFrame(HDC dc, const RECT* r, int colorIndex) {
  if (dc && G().frameRect && WindowDCIsReal(dc)) G().frameRect(dc, r, SysColorBrush(colorIndex));
}

void GdiColors(HDC dc, COLORREF text, COLORREF back) {
  if (!dc || !WindowDCIsReal(dc)) return;
  if (G().setTextColor) G().setTextColor(dc, text);
  if (G().setBkColor) G().setBkColor(dc, back);
}

bool WindowDCIsReal(HDC dc) {
  return !g_placeholders.count(dc);
}

void PaintWindow(HWND hwnd) {
  Window* w = Get(hwnd);
  if (!w || !w->invalid) return;
  Send(hwnd, WM_PAINT, 0, 0);
  if ((w = Get(hwnd))) w->invalid = false;
}

}  // namespace zu

using namespace zu;

ZPLAT_API BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  if (!hWnd) {
    for (auto& kv : S().windows)
      if (!kv.second->dead) InvalidateRect(kv.second->hwnd, nullptr, bErase);
    return TRUE;
  }
  Window* w = GetOrFail(hWnd);
  if (!w) return FALSE;
  RECT c;
  GetClientRect(hWnd, &c);
  RECT r = lpRect ? *lpRect : c;
  IntersectRect(&r, &r, &c);
  if (IsRectEmpty(&r) && lpRect) return TRUE;
  if (w->invalid)
    UnionRect(&w->update, &w->update, &r);
  else
    w->update = r;
  w->invalid = true;
  w->erase = w->erase || bErase;
  if (!lpRect) w->frameInvalid = true;
  // A window that does not clip its children paints over them, so, as on Windows, the children
  // under the invalid part are invalidated with it and paint again after it.
  if (!(w->style & WS_CLIPCHILDREN)) {
    const std::vector<HWND> children = w->children;
    for (HWND h : children) {
      Window* child = Get(h);
      if (!child || child->dead || !(child->style & WS_VISIBLE)) continue;
      RECT over;
      if (!IntersectRect(&over, &r, &child->rect)) continue;
      if (EqualRect(&over, &child->rect)) {
        InvalidateRect(h, nullptr, bErase);
        continue;
      }
      const RECT in = NonClientInsets(child);
      OffsetRect(&over, -(child->rect.left + in.left), -(child->rect.top + in.top));
      InvalidateRect(h, &over, bErase);
    }
  }
  return TRUE;
}

namespace {

// The caption's font: the one the non-client metrics name (kept for the process).
HFONT CaptionFont() {
  static HFONT font = [] {
    NONCLIENTMETRICSW m{};
    m.cbSize = sizeof m;
    Gdi& g = G();
    return g.createFont && SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0)
               ? g.createFont(&m.lfCaptionFont)
               : nullptr;
  }();
  return font;
}

void CaptionSpan(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
  RECT r{left, top, right, bottom};
  HBRUSH brush = G().createSolidBrush ? G().createSolidBrush(color) : nullptr;
  if (!brush) return;
  zu::GdiFill(dc, &r, brush);
  if (G().deleteObject) G().deleteObject(brush);
}

}  // namespace

// The buttons at the right of a caption, flat on it, each SM_CXSIZE wide and as high as the
// caption, their glyphs in the caption's text colour: Close for a window with a system menu; before
// it Maximize and Minimize when the window has either box (the missing one greyed), else "?" for a
// window that offers context help. Returns where the caption's text must end.
int zu::PaintCaptionButtons(HDC dc, const Window* w, const RECT& cap) {
  const int width = GetSystemMetrics(SM_CXSIZE);
  const COLORREF ink = SysColor(COLOR_CAPTIONTEXT), grey = SysColor(COLOR_GRAYTEXT);
  const int cy = (cap.top + cap.bottom) / 2;
  RECT b{cap.right - width, cap.top, cap.right, cap.bottom};
  // Close: two crossing one-pixel strokes, ten pixels square.
  {
    const int side = 10, x0 = (b.left + b.right) / 2 - side / 2, y0 = cy - side / 2;
    for (int i = 0; i < side; ++i) {
      CaptionSpan(dc, x0 + i, y0 + i, x0 + i + 1, y0 + i + 1, ink);
      CaptionSpan(dc, x0 + side - 1 - i, y0 + i, x0 + side - i, y0 + i + 1, ink);
    }
  }
  int left = b.left;
  if (w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
    // Maximize: a ten-pixel square outline.
    OffsetRect(&b, -width, 0);
    {
      const COLORREF c = (w->style & WS_MAXIMIZEBOX) ? ink : grey;
      const int x0 = (b.left + b.right) / 2 - 5, y0 = cy - 5;
      CaptionSpan(dc, x0, y0, x0 + 10, y0 + 1, c);
      CaptionSpan(dc, x0, y0 + 9, x0 + 10, y0 + 10, c);
      CaptionSpan(dc, x0, y0, x0 + 1, y0 + 10, c);
      CaptionSpan(dc, x0 + 9, y0, x0 + 10, y0 + 10, c);
    }
    // Minimize: a ten-pixel line through the middle.
    OffsetRect(&b, -width, 0);
    {
      const COLORREF c = (w->style & WS_MINIMIZEBOX) ? ink : grey;
      const int x0 = (b.left + b.right) / 2 - 5;
      CaptionSpan(dc, x0, cy, x0 + 10, cy + 1, c);
    }
    left = b.left;
  } else if (w->exStyle & WS_EX_CONTEXTHELP) {
    // "?": a question mark six pixels wide and nine high.
    OffsetRect(&b, -width, 0);
    static const char* const kMark[] = {".####.", "##..##", "....##", "...##.", "..##..",
                                        "..##..", "......", "..##..", "..##.."};
    const int x0 = (b.left + b.right) / 2 - 3, y0 = cy - 4;
    for (int row = 0; row < 9; ++row)
      for (int col = 0; col < 6; ++col)
        if (kMark[row][col] == '#') CaptionSpan(dc, x0 + col, y0 + row, x0 + col + 1, y0 + row + 1, ink);
    left = b.left;
  }
  return left;
}

// Borders, the caption and its text of a window (WM_NCPAINT of DefWindowProcW).
void zu::PaintFrame(HWND hwnd) {
  Window* w = Get(hwnd);
  RECT in = NonClientInsets(w);
  if (!in.left && !in.top && !in.right && !in.bottom) return;
  HDC dc = AcquireDC(w, false);
  RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  GdiFill(dc, &r, SysColorBrush(COLOR_3DFACE));
  GdiFrame(dc, &r, (w->exStyle & WS_EX_CLIENTEDGE) ? COLOR_3DSHADOW : COLOR_WINDOWFRAME);
  if ((w->style & WS_CAPTION) == WS_CAPTION) {
    int frame = in.left;
    RECT cap{frame, frame, r.right - frame, in.top};
    GdiFill(dc, &cap, SysColorBrush(hwnd == S().active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    RECT text{cap.left + 6, cap.top, cap.right, cap.bottom};
    if (w->style & WS_SYSMENU) text.right = PaintCaptionButtons(dc, w, cap);
    GdiText(dc, CaptionFont(), w->text, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS,
            SysColor(COLOR_CAPTIONTEXT));
  }
  // The window's scroll bars, between the frame and the client area.
  const int bar = GetSystemMetrics(SM_CXVSCROLL), barH = GetSystemMetrics(SM_CYHSCROLL);
  const int right = r.right - (in.right - (w->vscrollShown ? bar : 0));
  const int bottom = r.bottom - (in.bottom - (w->hscrollShown ? barH : 0));
  const bool enabled = !(w->style & WS_DISABLED);
  if (w->vscrollShown)
    PaintScrollBar(dc, RECT{right - bar, in.top, right, bottom - (w->hscrollShown ? barH : 0)}, true, w->vscroll,
                   enabled);
  if (w->hscrollShown)
    PaintScrollBar(dc, RECT{in.left, bottom - barH, right - (w->vscrollShown ? bar : 0), bottom}, false,
                   w->hscroll, enabled);
  ReleaseWindowDC(dc);
}

ZPLAT_API BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect) {
  Window* w = GetOrFail(hWnd);
  if (!w) return FALSE;
  if (!lpRect) {
    w->invalid = false;
    w->erase = false;
    w->update = RECT{0, 0, 0, 0};
    return TRUE;
  }
  // Only a rectangle that covers the whole update area validates it.
  RECT u;
  UnionRect(&u, &w->update, lpRect);
  if (EqualRect(&u, lpRect)) {
    w->invalid = false;
    w->erase = false;
    w->update = RECT{0, 0, 0, 0};
  }
  return TRUE;
}

ZPLAT_API BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
  Window* w = GetOrFail(hWnd);
  if (!w) return FALSE;
  if (lpRect) *lpRect = w->invalid ? w->update : RECT{0, 0, 0, 0};
  return w->invalid && !IsRectEmpty(&w->update);
}

ZPLAT_API BOOL WINAPI UpdateWindow(HWND hWnd) {
  if (!GetOrFail(hWnd)) return FALSE;
  if (IsWindowVisible(hWnd)) PaintWindow(hWnd);
  return TRUE;
}

ZPLAT_API BOOL WINAPI RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags) {
  if (hWnd && !GetOrFail(hWnd)) return FALSE;
  if (!hWnd) hWnd = S().desktop;
  if (flags & RDW_INVALIDATE) {
    InvalidateRect(hWnd, lprcUpdate, (flags & RDW_ERASE) != 0);
    if (flags & RDW_ALLCHILDREN)
      EnumChildWindows(
          hWnd, [](HWND c, LPARAM e) -> BOOL { return InvalidateRect(c, nullptr, (BOOL)e); },
          (flags & RDW_ERASE) != 0);
  }
  if (flags & RDW_VALIDATE) ValidateRect(hWnd, lprcUpdate);
  if (flags & RDW_UPDATENOW) {
    UpdateWindow(hWnd);
    if (flags & RDW_ALLCHILDREN)
      EnumChildWindows(
          hWnd, [](HWND c, LPARAM) -> BOOL { return UpdateWindow(c); }, 0);
  }
  return TRUE;
}

ZPLAT_API HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  Window* w = GetOrFail(hWnd);
  if (!w || !lpPaint) return nullptr;
  memset(lpPaint, 0, sizeof *lpPaint);
  RECT upd = w->invalid ? w->update : RECT{0, 0, 0, 0};
  bool erase = w->erase;
  w->invalid = false;
  w->erase = false;
  w->update = RECT{0, 0, 0, 0};
  if (w->frameInvalid) {
    w->frameInvalid = false;
    Send(hWnd, WM_NCPAINT, 1, 0);
    if (!(w = Get(hWnd))) return nullptr;
  }
  HDC dc = AcquireDC(w, true);
  lpPaint->hdc = dc;
  lpPaint->rcPaint = upd;
  lpPaint->fErase = TRUE;
  if (erase && dc) lpPaint->fErase = Send(hWnd, WM_ERASEBKGND, (WPARAM)dc, 0) ? FALSE : TRUE;
  return dc;
}

ZPLAT_API BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  if (lpPaint && lpPaint->hdc) ReleaseWindowDC(lpPaint->hdc);
  return TRUE;
}

ZPLAT_API HDC WINAPI GetDC(HWND hWnd) {
  Window* w = hWnd ? GetOrFail(hWnd) : Get(S().desktop);
  if (!w) return nullptr;
  return AcquireDC(w, true);
}

ZPLAT_API HDC WINAPI GetWindowDC(HWND hWnd) {
  Window* w = hWnd ? GetOrFail(hWnd) : Get(S().desktop);
  if (!w) return nullptr;
  return AcquireDC(w, false);
}

ZPLAT_API int WINAPI ReleaseDC(HWND hWnd, HDC hDC) {
  for (auto& l : g_leases)
    if (l.dc == hDC) {
      ReleaseWindowDC(hDC);
      return 1;
    }
  return 0;
}

ZPLAT_API int WINAPI ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip,
                                    HRGN hrgnUpdate, LPRECT prcUpdate, UINT flags) {
  Window* w = GetOrFail(hWnd);
  if (!w) return 0;  // ERROR
  if (flags & SW_SCROLLCHILDREN) {
    std::vector<HWND> kids = w->children;
    for (HWND c : kids)
      if (Window* cw = Get(c)) {
        RECT r = cw->rect;
        if (prcScroll) {
          RECT x;
          if (!IntersectRect(&x, &r, prcScroll)) continue;
        }
        OffsetRect(&r, dx, dy);
        SetWindowPos(c, nullptr, r.left, r.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
      }
  }
  RECT c;
  GetClientRect(hWnd, &c);
  if (prcUpdate) *prcUpdate = c;
  if (flags & SW_INVALIDATE) InvalidateRect(hWnd, nullptr, (flags & SW_ERASE) != 0);
  return 2;  // SIMPLEREGION
}

// ---- Frame controls ----
namespace {

void Span(HDC dc, int left, int top, int right, int bottom, int colorIndex) {
  if (right <= left || bottom <= top) return;
  RECT r{left, top, right, bottom};
  zu::GdiFill(dc, &r, zu::SysColorBrush(colorIndex));
}

// A raised (or, pushed, sunken) two-pixel edge around r, filled with the face colour.
void ButtonFace(HDC dc, const RECT& r, bool sunken, bool flat) {
  Span(dc, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
  if (flat) {
    zu::GdiFrame(dc, &r, COLOR_3DSHADOW);
    return;
  }
  int outerLight = sunken ? COLOR_3DSHADOW : COLOR_3DHILIGHT;
  int outerDark = sunken ? COLOR_3DHILIGHT : COLOR_3DDKSHADOW;
  int innerLight = sunken ? COLOR_3DDKSHADOW : COLOR_3DLIGHT;
  int innerDark = sunken ? COLOR_3DLIGHT : COLOR_3DSHADOW;
  Span(dc, r.left, r.top, r.right, r.top + 1, outerLight);
  Span(dc, r.left, r.top, r.left + 1, r.bottom, outerLight);
  Span(dc, r.left, r.bottom - 1, r.right, r.bottom, outerDark);
  Span(dc, r.right - 1, r.top, r.right, r.bottom, outerDark);
  Span(dc, r.left + 1, r.top + 1, r.right - 1, r.top + 2, innerLight);
  Span(dc, r.left + 1, r.top + 1, r.left + 2, r.bottom - 1, innerLight);
  Span(dc, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1, innerDark);
  Span(dc, r.right - 2, r.top + 1, r.right - 1, r.bottom - 1, innerDark);
}

// The largest square centred in r.
RECT Square(const RECT& r) {
  int w = r.right - r.left, h = r.bottom - r.top, side = std::min(w, h);
  RECT s{r.left + (w - side) / 2, r.top + (h - side) / 2, 0, 0};
  s.right = s.left + side;
  s.bottom = s.top + side;
  return s;
}

// A tick in the square: a short stroke down to the lowest point at a third of the width, then a long
// stroke up to the right, two pixels thick.
void Tick(HDC dc, const RECT& box, int colorIndex) {
  int side = box.right - box.left;
  int x0 = box.left + side / 4, x2 = box.right - side / 4, low = box.top + side * 2 / 3;
  int x1 = x0 + (x2 - x0) / 3;
  for (int x = x0; x < x2; ++x) {
    int y = x <= x1 ? low - (x1 - x) : low - (x - x1) * (low - (box.top + side / 4)) / std::max(1, x2 - x1);
    Span(dc, x, y - 1, x + 1, y + 2, colorIndex);
  }
}

// A disc in the square, row by row; inset pixels from its edge.
void Disc(HDC dc, const RECT& box, int inset, int colorIndex) {
  double radius = (box.right - box.left) / 2.0 - inset;
  if (radius <= 0) return;
  double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
  for (int y = box.top; y < box.bottom; ++y) {
    double dy = y + 0.5 - cy;
    if (dy * dy > radius * radius) continue;
    double half = std::sqrt(radius * radius - dy * dy);
    Span(dc, (int)std::lround(cx - half), y, (int)std::lround(cx + half), y + 1, colorIndex);
  }
}

// A filled triangle pointing in one of four directions (0 up, 1 down, 2 left, 3 right).
void Arrow(HDC dc, const RECT& r, int direction, int colorIndex) {
  int w = r.right - r.left, h = r.bottom - r.top;
  int size = std::max(1, std::min(w, h) / 4);
  int cx = r.left + w / 2, cy = r.top + h / 2;
  for (int i = 0; i < size; ++i) {
    int along = direction == 0 || direction == 2 ? i : size - 1 - i;  // row of the tip first
    int half = along;
    int pos = (direction <= 1 ? cy : cx) - size / 2 + i;
    if (direction <= 1)
      Span(dc, cx - half, pos, cx + half + 1, pos + 1, colorIndex);
    else
      Span(dc, pos, cy - half, pos + 1, cy + half + 1, colorIndex);
  }
}

}  // namespace

// A sunken two-pixel edge (the client edge of a field) inside r.
void zu::SunkenEdge(HDC dc, const RECT& r) {
  Span(dc, r.left, r.top, r.right, r.top + 1, COLOR_3DSHADOW);
  Span(dc, r.left, r.top, r.left + 1, r.bottom, COLOR_3DSHADOW);
  Span(dc, r.left, r.bottom - 1, r.right, r.bottom, COLOR_3DHILIGHT);
  Span(dc, r.right - 1, r.top, r.right, r.bottom, COLOR_3DHILIGHT);
  Span(dc, r.left + 1, r.top + 1, r.right - 1, r.top + 2, COLOR_3DDKSHADOW);
  Span(dc, r.left + 1, r.top + 1, r.left + 2, r.bottom - 1, COLOR_3DDKSHADOW);
  Span(dc, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1, COLOR_3DLIGHT);
  Span(dc, r.right - 2, r.top + 1, r.right - 1, r.bottom - 1, COLOR_3DLIGHT);
}

// An etched line frame (a group box's): a shadow rectangle with a light one a pixel below and right.
void zu::EtchedFrame(HDC dc, const RECT& r, int gapLeft, int gapRight) {
  auto top = [&](int y, int left, int right, int color) {
    if (gapRight > gapLeft) {
      Span(dc, left, y, std::min(right, gapLeft), y + 1, color);
      Span(dc, std::max(left, gapRight), y, right, y + 1, color);
    } else {
      Span(dc, left, y, right, y + 1, color);
    }
  };
  top(r.top + 1, r.left + 1, r.right, COLOR_3DHILIGHT);
  Span(dc, r.left + 1, r.top + 1, r.left + 2, r.bottom, COLOR_3DHILIGHT);
  Span(dc, r.left, r.bottom - 1, r.right, r.bottom, COLOR_3DHILIGHT);
  Span(dc, r.right - 1, r.top, r.right, r.bottom, COLOR_3DHILIGHT);
  top(r.top, r.left, r.right - 1, COLOR_3DSHADOW);
  Span(dc, r.left, r.top, r.left + 1, r.bottom - 1, COLOR_3DSHADOW);
  Span(dc, r.left, r.bottom - 2, r.right - 1, r.bottom - 1, COLOR_3DSHADOW);
  Span(dc, r.right - 2, r.top, r.right - 1, r.bottom - 1, COLOR_3DSHADOW);
}

// A scroll bar in r: an arrow button at each end, the track, and a thumb whose length is the page's
// share of the range and whose place is the position's; a disabled bar or one whose range is all in
// one page has grey arrows and no thumb.
void zu::PaintScrollBar(HDC dc, const RECT& r, bool vertical, const ScrollBarState& s, bool enabled) {
  int length = vertical ? r.bottom - r.top : r.right - r.left;
  int thick = vertical ? r.right - r.left : r.bottom - r.top;
  int button = std::min(thick, length / 2);
  int range = s.max - s.min + 1;
  bool usable = enabled && !s.disabled && range > 1 && (s.page == 0 || (int)s.page < range);
  UINT state = usable ? 0 : DFCS_INACTIVE;
  RECT first = r, second = r, track = r;
  if (vertical) {
    first.bottom = r.top + button;
    second.top = r.bottom - button;
    track.top = first.bottom;
    track.bottom = second.top;
  } else {
    first.right = r.left + button;
    second.left = r.right - button;
    track.left = first.right;
    track.right = second.left;
  }
  Span(dc, track.left, track.top, track.right, track.bottom, COLOR_SCROLLBAR);
  DrawFrameControl(dc, &first, DFC_SCROLL, (vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | state);
  DrawFrameControl(dc, &second, DFC_SCROLL, (vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | state);
  int span = vertical ? track.bottom - track.top : track.right - track.left;
  if (!usable || span < 8) return;
  int page = s.page ? (int)s.page : 1;
  int thumb = std::max(std::min(span, (int)((long long)span * page / range)), 8);
  int steps = range - page;
  int offset = steps > 0 ? (int)((long long)(span - thumb) * (s.pos - s.min) / steps) : 0;
  offset = std::max(0, std::min(offset, span - thumb));
  RECT t = track;
  if (vertical) {
    t.top = track.top + offset;
    t.bottom = t.top + thumb;
  } else {
    t.left = track.left + offset;
    t.right = t.left + thumb;
  }
  DrawFrameControl(dc, &t, DFC_BUTTON, DFCS_BUTTONPUSH);
}

ZPLAT_API BOOL WINAPI DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState) {
  if (!lprc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  bool inactive = (uState & DFCS_INACTIVE) != 0, pushed = (uState & DFCS_PUSHED) != 0;
  bool checked = (uState & DFCS_CHECKED) != 0, flat = (uState & (DFCS_FLAT | DFCS_MONO)) != 0;
  int ink = inactive ? COLOR_GRAYTEXT : COLOR_BTNTEXT;
  UINT part = uState & 0xFF;
  RECT r = *lprc;
  switch (uType) {
    case DFC_BUTTON:
      if (part & DFCS_BUTTONPUSH) {
        ButtonFace(hdc, r, pushed || checked, flat);
        if (uState & DFCS_ADJUSTRECT)
          InflateRect(lprc, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
        return TRUE;
      }
      if (part & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) {
        RECT box = Square(r);
        if (part & DFCS_BUTTONRADIOMASK) {  // the mask: the disc in black
          Disc(hdc, box, 0, COLOR_WINDOWTEXT);
          return TRUE;
        }
        Disc(hdc, box, 0, COLOR_3DSHADOW);
        Disc(hdc, box, 1, pushed || inactive ? COLOR_BTNFACE : COLOR_WINDOW);
        if (checked) Disc(hdc, box, (box.right - box.left) / 3, ink);
        return TRUE;
      }
      if (part == DFCS_BUTTONCHECK || part == DFCS_BUTTON3STATE) {
        RECT box = Square(r);
        bool grey = pushed || inactive || (part == DFCS_BUTTON3STATE && checked);
        Span(hdc, box.left, box.top, box.right, box.bottom, grey ? COLOR_BTNFACE : COLOR_WINDOW);
        GdiFrame(hdc, &box, flat ? COLOR_WINDOWTEXT : COLOR_3DSHADOW);
        if (checked) Tick(hdc, box, part == DFCS_BUTTON3STATE ? COLOR_GRAYTEXT : ink);
        return TRUE;
      }
      break;
    case DFC_SCROLL:
      if (part <= DFCS_SCROLLRIGHT || part == DFCS_SCROLLCOMBOBOX) {
        ButtonFace(hdc, r, pushed, flat);
        Arrow(hdc, r, part == DFCS_SCROLLCOMBOBOX ? 1 : (int)part, ink);
        return TRUE;
      }
      if (part == DFCS_SCROLLSIZEGRIP || part == DFCS_SCROLLSIZEGRIPRIGHT) {
        Span(hdc, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
        for (int d = 3; d < std::min(r.right - r.left, r.bottom - r.top); d += 4)
          Span(hdc, part == DFCS_SCROLLSIZEGRIP ? r.right - d : r.left + d - 2, r.bottom - 2,
               part == DFCS_SCROLLSIZEGRIP ? r.right - d + 2 : r.left + d, r.bottom, COLOR_3DSHADOW);
        return TRUE;
      }
      break;
    case DFC_CAPTION:
      if (part <= DFCS_CAPTIONHELP) {
        ButtonFace(hdc, r, pushed, flat);
        RECT glyph{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
        if (part == DFCS_CAPTIONCLOSE) {
          RECT sq = Square(glyph);
          for (int i = 0; i < sq.right - sq.left; ++i) {
            Span(hdc, sq.left + i, sq.top + i, sq.left + i + 2, sq.top + i + 1, ink);
            Span(hdc, sq.right - i - 2, sq.top + i, sq.right - i, sq.top + i + 1, ink);
          }
        } else if (part == DFCS_CAPTIONMIN) {
          Span(hdc, glyph.left, glyph.bottom - 2, glyph.right, glyph.bottom, ink);
        } else if (part == DFCS_CAPTIONHELP) {
          Arrow(hdc, glyph, 0, ink);
        } else {
          GdiFrame(hdc, &glyph, ink);
          Span(hdc, glyph.left, glyph.top, glyph.right, glyph.top + 2, ink);
        }
        return TRUE;
      }
      break;
    case DFC_MENU:
    case DFC_POPUPMENU:
      // Menu glyphs are drawn in black on white, as masks are.
      if (part == DFCS_MENUARROW || part == DFCS_MENUARROWRIGHT || part == DFCS_MENUCHECK ||
          part == DFCS_MENUBULLET) {
        Span(hdc, r.left, r.top, r.right, r.bottom, COLOR_WINDOW);
        RECT box = Square(r);
        if (part == DFCS_MENUCHECK)
          Tick(hdc, box, COLOR_WINDOWTEXT);
        else if (part == DFCS_MENUBULLET)
          Disc(hdc, box, (box.right - box.left) / 3, COLOR_WINDOWTEXT);
        else
          Arrow(hdc, r, part == DFCS_MENUARROW ? 3 : 2, COLOR_WINDOWTEXT);
        return TRUE;
      }
      break;
  }
  return FALSE;
}
