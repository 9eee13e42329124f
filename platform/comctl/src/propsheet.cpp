// Property sheets: pages made with CreatePropertySheetPageW and a headless sheet (a dialog with a
// tab control and OK, Cancel, Apply and Help buttons) that switches pages, applies and cancels
// with the PSN_ notifications in Windows' order.
#include <algorithm>
#include <cstring>
#include <vector>

#include "comctl_internal.h"

// A page: the caller's PROPSHEETPAGEW copied whole (with any private data after it); the copy is
// what the page's dialog procedure receives at WM_INITDIALOG.
struct _PSP {
  std::vector<uint8_t> bytes;
  PROPSHEETPAGEW* Page() { return (PROPSHEETPAGEW*)bytes.data(); }
};

namespace zcc {
namespace {

std::vector<HPROPSHEETPAGE>& LivePages() {
  static std::vector<HPROPSHEETPAGE> v;
  return v;
}
bool ValidPage(HPROPSHEETPAGE p) { return std::find(LivePages().begin(), LivePages().end(), p) != LivePages().end(); }

struct SheetPage {
  HPROPSHEETPAGE psp;
  HWND hwnd = nullptr;
  bool changed = false;
};

struct Sheet {
  PROPSHEETHEADERW header{};
  std::vector<SheetPage> pages;
  int current = -1;
  HWND hwnd = nullptr, tab = nullptr;
  bool applied = false;  // some PSN_APPLY round succeeded
  bool ended = false;
  bool modeless = false;
  INT_PTR result = 0;
};

std::map<HWND, Sheet*>& Sheets() {
  static std::map<HWND, Sheet*> m;
  return m;
}

Sheet* SheetOf(HWND h) {
  auto it = Sheets().find(h);
  return it == Sheets().end() ? nullptr : it->second;
}

// WM_NOTIFY with a PSHNOTIFY to a page; its answer (DWLP_MSGRESULT of a dialog page).
LRESULT PageNotify(Sheet* s, int i, UINT code, LPARAM lp = 0) {
  HWND page = s->pages[i].hwnd;
  if (!page) return 0;
  PSHNOTIFY n{};
  n.hdr.hwndFrom = s->hwnd;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  n.lParam = lp;
  SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
  return SendMessageW(page, WM_NOTIFY, 0, (LPARAM)&n);
}

// The room the tab control leaves for a page, relative to the tab control's corner.
RECT PageArea(Sheet* s) {
  RECT rc;
  GetWindowRect(s->tab, &rc);
  RECT client{0, 0, rc.right - rc.left, rc.bottom - rc.top};
  SendMessageW(s->tab, TCM_ADJUSTRECT, FALSE, (LPARAM)&client);
  return client;
}

bool CreatePage(Sheet* s, int i) {
  SheetPage& sp = s->pages[i];
  if (sp.hwnd) return true;
  PROPSHEETPAGEW* p = sp.psp->Page();
  if ((p->dwFlags & PSP_USECALLBACK) && p->pfnCallback && !p->pfnCallback(nullptr, PSPCB_CREATE, p)) return false;
  if (p->dwFlags & PSP_DLGINDIRECT)
    sp.hwnd = CreateDialogIndirectParamW(p->hInstance, (LPCDLGTEMPLATEW)p->pResource, s->hwnd, p->pfnDlgProc, (LPARAM)p);
  else
    sp.hwnd = CreateDialogParamW(p->hInstance, p->pszTemplate, s->hwnd, p->pfnDlgProc, (LPARAM)p);
  if (!sp.hwnd) return false;
  // A page is a control of the sheet: the template's caption, frame and pop-up styles are
  // dropped, as Windows does with a page's template (its caption names the tab instead).
  LONG style = GetWindowLongW(sp.hwnd, GWL_STYLE);
  style &= ~(WS_CAPTION | WS_SYSMENU | WS_POPUP | WS_THICKFRAME | DS_MODALFRAME | WS_DISABLED);
  style |= WS_CHILD | WS_TABSTOP | DS_CONTROL;
  SetWindowLongW(sp.hwnd, GWL_STYLE, style);
  SetWindowLongW(sp.hwnd, GWL_EXSTYLE, GetWindowLongW(sp.hwnd, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
  const RECT client = PageArea(s);
  // Inside the tab control's display area and above the tab control, as Windows places a page.
  SetWindowPos(sp.hwnd, HWND_TOP, 7 + client.left, 7 + client.top, client.right - client.left,
               client.bottom - client.top, SWP_NOACTIVATE);
  return true;
}

// Makes page i the current one: asks the current page to let go (PSN_KILLACTIVE, unless it has
// already been asked), creates the new page when it is first shown, then PSN_SETACTIVE.
bool Activate(Sheet* s, int i, bool askCurrent) {
  if (i < 0 || i >= (int)s->pages.size()) return false;
  if (i == s->current) return true;
  if (askCurrent && s->current >= 0 && PageNotify(s, s->current, PSN_KILLACTIVE)) return false;
  // A page answering -1 to PSN_SETACTIVE is skipped in favour of the next one.
  for (int tries = 0; tries < (int)s->pages.size(); tries++, i = (i + 1) % (int)s->pages.size()) {
    if (!CreatePage(s, i)) return false;
    LRESULT r = PageNotify(s, i, PSN_SETACTIVE);
    if (r == -1) continue;
    if (s->current >= 0 && s->pages[s->current].hwnd) ShowWindow(s->pages[s->current].hwnd, SW_HIDE);
    s->current = i;
    ShowWindow(s->pages[i].hwnd, SW_SHOW);
    SendMessageW(s->tab, TCM_SETCURSEL, (WPARAM)i, 0);
    return true;
  }
  return false;
}

void UpdateApply(Sheet* s) {
  bool any = std::any_of(s->pages.begin(), s->pages.end(), [](const SheetPage& p) { return p.changed; });
  if (HWND apply = GetDlgItem(s->hwnd, ID_APPLY_NOW)) EnableWindow(apply, any);
}

// OK and Apply Now: PSN_KILLACTIVE to the current page, then PSN_APPLY to every page created so
// far. A page answering PSNRET_INVALID becomes current; any refusal stops the round.
bool Apply(Sheet* s, bool ok) {
  if (s->current >= 0 && PageNotify(s, s->current, PSN_KILLACTIVE)) return false;
  for (int i = 0; i < (int)s->pages.size(); i++) {
    if (!s->pages[i].hwnd) continue;
    LRESULT r = PageNotify(s, i, PSN_APPLY, ok ? TRUE : FALSE);
    if (r == PSNRET_INVALID) {
      Activate(s, i, false);
      return false;
    }
    if (r == PSNRET_INVALID_NOCHANGEPAGE) return false;
  }
  for (SheetPage& p : s->pages) p.changed = false;
  s->applied = true;
  UpdateApply(s);
  return true;
}

void End(Sheet* s, INT_PTR result) {
  s->result = result;
  s->ended = true;
  if (!s->modeless) EndDialog(s->hwnd, result);
}

void Cancel(Sheet* s) {
  if (s->current >= 0 && PageNotify(s, s->current, PSN_QUERYCANCEL)) return;  // the page keeps the sheet open
  for (int i = 0; i < (int)s->pages.size(); i++) PageNotify(s, i, PSN_RESET, FALSE);
  End(s, s->applied ? 1 : 0);
}

void PressButton(Sheet* s, int button) {
  switch (button) {
    case PSBTN_OK:
    case PSBTN_FINISH:
      if (Apply(s, true)) End(s, 1);
      break;
    case PSBTN_APPLYNOW: Apply(s, false); break;
    case PSBTN_CANCEL: Cancel(s); break;
    case PSBTN_HELP:
      if (s->current >= 0) PageNotify(s, s->current, PSN_HELP);
      break;
    case PSBTN_NEXT: Activate(s, s->current + 1, true); break;
    case PSBTN_BACK: Activate(s, s->current - 1, true); break;
  }
}

// A page's dialog template (in memory or a resource) and its length in words; null when none.
const WORD* PageTemplate(const PROPSHEETPAGEW* p, size_t* words) {
  const WORD* t = nullptr;
  *words = 0x8000;  // a template in memory is trusted to be whole
  if (p->dwFlags & PSP_DLGINDIRECT) {
    t = (const WORD*)p->pResource;
  } else if (HRSRC res = FindResourceW(p->hInstance, p->pszTemplate, RT_DIALOG)) {
    HGLOBAL data = LoadResource(p->hInstance, res);
    t = data ? (const WORD*)LockResource(data) : nullptr;
    *words = SizeofResource(p->hInstance, res) / 2;
  }
  return t;
}

// The size of a page's template in dialog units (extended or standard form); 0 x 0 without one.
SIZE PageTemplateSize(const PROPSHEETPAGEW* p) {
  size_t words = 0;
  const WORD* t = PageTemplate(p, &words);
  if (!t || words < 13) return {0, 0};
  const size_t i = t[1] == 0xFFFF ? 11 : 7;  // cx, cy after the header's place
  return {(SHORT)t[i], (SHORT)t[i + 1]};
}

// The font a page's dialog template names (DS_SETFONT): its point size and face; a size of 0 without
// one.
struct TemplateFont {
  WORD points = 0;
  std::u16string face;
};
TemplateFont PageTemplateFont(const PROPSHEETPAGEW* p) {
  size_t words = 0;
  const WORD* t = PageTemplate(p, &words);
  if (!t || words < 13) return {};
  const bool extended = t[1] == 0xFFFF;
  const DWORD style = extended ? (DWORD(t[6]) | DWORD(t[7]) << 16) : (DWORD(t[0]) | DWORD(t[1]) << 16);
  if (!(style & DS_SETFONT)) return {};
  size_t i = extended ? 13 : 9;  // after the extended or the standard header
  for (int field = 0; field < 3 && i < words; field++) {  // menu, class, caption
    if (field < 2 && t[i] == 0xFFFF) {
      i += 2;
    } else {
      while (i < words && t[i]) i++;
      i++;
    }
  }
  TemplateFont font;
  if (i >= words) return {};
  font.points = t[i++];
  if (extended) i += 2;  // weight, italic and character set
  while (i < words && t[i]) font.face.push_back((char16_t)t[i++]);
  return font;
}

// The caption of a page's dialog template, as Windows shows it on a tab whose page gives no title
// of its own.
std::u16string TemplateCaption(const PROPSHEETPAGEW* p) {
  size_t words = 0;
  const WORD* t = PageTemplate(p, &words);
  if (!t || words < 13) return u"";
  size_t i = t[1] == 0xFFFF ? 13 : 9;  // after the extended or the standard header
  for (int field = 0; field < 2 && i < words; field++) {  // menu, then class
    if (t[i] == 0xFFFF) {
      i += 2;
    } else {
      while (i < words && t[i]) i++;
      i++;
    }
  }
  std::u16string caption;
  while (i < words && t[i]) caption.push_back((char16_t)t[i++]);
  return caption;
}

std::u16string PageTitle(HPROPSHEETPAGE psp) {
  PROPSHEETPAGEW* p = psp->Page();
  if ((p->dwFlags & PSP_USETITLE) && p->pszTitle && !IS_INTRESOURCE(p->pszTitle)) return Text(p->pszTitle);
  if ((p->dwFlags & PSP_USETITLE) && p->pszTitle) {
    WCHAR buf[256];
    int n = LoadStringW(p->hInstance, (UINT)(ULONG_PTR)p->pszTitle, buf, 256);
    return std::u16string(buf, buf + std::max(0, n));
  }
  return TemplateCaption(p);
}

void AddTab(Sheet* s, int i) {
  std::u16string t = PageTitle(s->pages[i].psp);
  TCITEMW ti{};
  ti.mask = TCIF_TEXT;
  ti.pszText = (LPWSTR)t.c_str();
  SendMessageW(s->tab, TCM_INSERTITEMW, (WPARAM)i, (LPARAM)&ti);
}

int IndexOfHwnd(Sheet* s, HWND h) {
  for (int i = 0; i < (int)s->pages.size(); i++)
    if (s->pages[i].hwnd == h) return i;
  return -1;
}

int IndexOfPage(Sheet* s, HPROPSHEETPAGE p) {
  for (int i = 0; i < (int)s->pages.size(); i++)
    if (s->pages[i].psp == p) return i;
  return -1;
}

void DestroyPages(Sheet* s) {
  for (SheetPage& p : s->pages) {
    if (p.hwnd) DestroyWindow(p.hwnd);
    p.hwnd = nullptr;
    DestroyPropertySheetPage(p.psp);
  }
  s->pages.clear();
}

INT_PTR CALLBACK SheetProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Sheet* s = msg == WM_INITDIALOG ? (Sheet*)lp : SheetOf(h);
  if (!s) return FALSE;
  switch (msg) {
    case WM_INITDIALOG: {
      s->hwnd = h;
      Sheets()[h] = s;
      RECT rc;
      GetClientRect(h, &rc);
      s->tab = CreateWindowExW(0, WC_TABCONTROLW, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 7, 7, rc.right - 14,
                               rc.bottom - 44, h, (HMENU)(UINT_PTR)ID_PSHEET_TAB, nullptr, nullptr);
      struct {
        int id;
        const char16_t* text;
        bool show;
      } buttons[] = {{IDOK, u"OK", true},
                     {IDCANCEL, u"Cancel", true},
                     {ID_APPLY_NOW, u"&Apply", !(s->header.dwFlags & PSH_NOAPPLYNOW)},
                     {IDHELP, u"Help", (s->header.dwFlags & PSH_HASHELP) != 0}};
      // The shown buttons stand together at the right (a hidden Apply or Help leaves no gap), in
      // the dialog font the tabs use.
      int shown = 0;
      for (auto& b : buttons) shown += b.show;
      int x = rc.right - 7 - shown * 80 + 5;
      const WPARAM font = (WPARAM)GetStockObject(DEFAULT_GUI_FONT);
      for (auto& b : buttons) {
        HWND bh = CreateWindowExW(0, u"Button", (const WCHAR*)b.text,
                                  WS_CHILD | WS_TABSTOP | (b.show ? WS_VISIBLE : 0) | (b.id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                                  b.show ? x : rc.right - 7 - 75, rc.bottom - 30, 75, 23, h, (HMENU)(UINT_PTR)b.id, nullptr, nullptr);
        SendMessageW(bh, WM_SETFONT, font, FALSE);
        if (b.id == ID_APPLY_NOW) EnableWindow(bh, FALSE);
        if (b.show) x += 80;
      }
      for (int i = 0; i < (int)s->pages.size(); i++) AddTab(s, i);
      if (s->header.pfnCallback && (s->header.dwFlags & PSH_USECALLBACK))
        s->header.pfnCallback(h, PSCB_INITIALIZED, 0);
      int start = (s->header.dwFlags & PSH_USEPSTARTPAGE) ? 0 : (int)s->header.nStartPage;
      if (start < 0 || start >= (int)s->pages.size()) start = 0;
      Activate(s, start, false);
      return TRUE;
    }
    case WM_NOTIFY: {
      NMHDR* nm = (NMHDR*)lp;
      if (nm && nm->hwndFrom == s->tab) {
        if (nm->code == TCN_SELCHANGING) {
          // The current page may refuse to be left.
          LRESULT refuse = s->current >= 0 ? PageNotify(s, s->current, PSN_KILLACTIVE) : 0;
          SetWindowLongPtrW(h, DWLP_MSGRESULT, refuse ? TRUE : FALSE);
          return TRUE;
        }
        if (nm->code == TCN_SELCHANGE) {
          int want = (int)SendMessageW(s->tab, TCM_GETCURSEL, 0, 0);
          if (!Activate(s, want, false)) SendMessageW(s->tab, TCM_SETCURSEL, (WPARAM)s->current, 0);
          return TRUE;
        }
      }
      return FALSE;
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK: PressButton(s, PSBTN_OK); return TRUE;
        case IDCANCEL: PressButton(s, PSBTN_CANCEL); return TRUE;
        case ID_APPLY_NOW: PressButton(s, PSBTN_APPLYNOW); return TRUE;
        case IDHELP: PressButton(s, PSBTN_HELP); return TRUE;
      }
      return FALSE;
    case PSM_SETCURSEL: {
      int i = lp ? IndexOfPage(s, (HPROPSHEETPAGE)lp) : (int)wp;
      SetWindowLongPtrW(h, DWLP_MSGRESULT, Activate(s, i, true));
      return TRUE;
    }
    case PSM_SETCURSELID: {
      int found = -1;
      for (int i = 0; i < (int)s->pages.size() && found < 0; i++) {
        PROPSHEETPAGEW* p = s->pages[i].psp->Page();
        if (!(p->dwFlags & PSP_DLGINDIRECT) && IS_INTRESOURCE(p->pszTemplate) && (LPARAM)(ULONG_PTR)p->pszTemplate == lp)
          found = i;
      }
      SetWindowLongPtrW(h, DWLP_MSGRESULT, Activate(s, found, true));
      return TRUE;
    }
    case PSM_CHANGED:
    case PSM_UNCHANGED: {
      int i = IndexOfHwnd(s, (HWND)wp);
      if (i >= 0) s->pages[i].changed = msg == PSM_CHANGED;
      UpdateApply(s);
      return TRUE;
    }
    case PSM_GETTABCONTROL: SetWindowLongPtrW(h, DWLP_MSGRESULT, (LONG_PTR)s->tab); return TRUE;
    case PSM_GETCURRENTPAGEHWND:
      SetWindowLongPtrW(h, DWLP_MSGRESULT, s->ended || s->current < 0 ? 0 : (LONG_PTR)s->pages[s->current].hwnd);
      return TRUE;
    case PSM_PRESSBUTTON: PressButton(s, (int)wp); return TRUE;
    case PSM_APPLY: SetWindowLongPtrW(h, DWLP_MSGRESULT, Apply(s, false)); return TRUE;
    case PSM_QUERYSIBLINGS: {
      LRESULT r = 0;
      for (int i = 0; i < (int)s->pages.size() && !r; i++)
        if (s->pages[i].hwnd) r = SendMessageW(s->pages[i].hwnd, PSM_QUERYSIBLINGS, wp, lp);
      SetWindowLongPtrW(h, DWLP_MSGRESULT, r);
      return TRUE;
    }
    case PSM_CANCELTOCLOSE:
      SetWindowTextW(GetDlgItem(h, IDOK), u"Close");
      EnableWindow(GetDlgItem(h, IDCANCEL), FALSE);
      return TRUE;
    case PSM_ADDPAGE: {
      HPROPSHEETPAGE p = (HPROPSHEETPAGE)lp;
      if (!ValidPage(p)) {
        SetWindowLongPtrW(h, DWLP_MSGRESULT, FALSE);
        return TRUE;
      }
      s->pages.push_back({p});
      AddTab(s, (int)s->pages.size() - 1);
      SetWindowLongPtrW(h, DWLP_MSGRESULT, TRUE);
      return TRUE;
    }
    case PSM_REMOVEPAGE: {
      int i = lp ? IndexOfPage(s, (HPROPSHEETPAGE)lp) : (int)wp;
      if (i < 0 || i >= (int)s->pages.size()) return TRUE;
      if (i == s->current) {
        ShowWindow(s->pages[i].hwnd, SW_HIDE);
        s->current = -1;
      }
      if (s->pages[i].hwnd) DestroyWindow(s->pages[i].hwnd);
      DestroyPropertySheetPage(s->pages[i].psp);
      s->pages.erase(s->pages.begin() + i);
      SendMessageW(s->tab, TCM_DELETEITEM, (WPARAM)i, 0);
      if (s->current > i) s->current--;
      if (s->current < 0 && !s->pages.empty()) Activate(s, std::min(i, (int)s->pages.size() - 1), false);
      return TRUE;
    }
    case PSM_HWNDTOINDEX: SetWindowLongPtrW(h, DWLP_MSGRESULT, IndexOfHwnd(s, (HWND)wp)); return TRUE;
    case PSM_INDEXTOHWND:
      SetWindowLongPtrW(h, DWLP_MSGRESULT, (int)wp >= 0 && (int)wp < (int)s->pages.size() ? (LONG_PTR)s->pages[wp].hwnd : 0);
      return TRUE;
    case PSM_PAGETOINDEX: SetWindowLongPtrW(h, DWLP_MSGRESULT, IndexOfPage(s, (HPROPSHEETPAGE)lp)); return TRUE;
    case PSM_INDEXTOPAGE:
      SetWindowLongPtrW(h, DWLP_MSGRESULT, (int)wp >= 0 && (int)wp < (int)s->pages.size() ? (LONG_PTR)s->pages[wp].psp : 0);
      return TRUE;
    case PSM_GETRESULT: SetWindowLongPtrW(h, DWLP_MSGRESULT, s->ended ? s->result : -1); return TRUE;
    case WM_DESTROY:
      DestroyPages(s);
      Sheets().erase(h);
      if (s->modeless) delete s;
      return TRUE;
  }
  return FALSE;
}

// The sheet's dialog template: a caption and no controls (they are made at WM_INITDIALOG). As on
// Windows the sheet is made large enough for its largest page: the tab's frame and the button row
// around the page take about 16 x 50 dialog units.
std::vector<WORD> SheetTemplate(const std::u16string& caption, const std::vector<SheetPage>& pages) {
  std::vector<WORD> t(sizeof(DLGTEMPLATE) / 2, 0);
  DLGTEMPLATE* d = (DLGTEMPLATE*)t.data();
  d->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  d->cx = 260;
  d->cy = 230;
  for (const SheetPage& page : pages) {
    const SIZE size = PageTemplateSize(page.psp->Page());
    d->cx = (short)std::max<LONG>(d->cx, std::min<LONG>(size.cx + 16, 0x7FFF));
    d->cy = (short)std::max<LONG>(d->cy, std::min<LONG>(size.cy + 50, 0x7FFF));
  }
  t.push_back(0);  // no menu
  t.push_back(0);  // default class
  for (char16_t c : caption) t.push_back(c);
  t.push_back(0);
  // The sheet measures in the dialog units of its pages' font, so that the largest page fills the
  // tab control's display area.
  const TemplateFont font = pages.empty() ? TemplateFont{} : PageTemplateFont(pages[0].psp->Page());
  if (font.points && !font.face.empty()) {
    ((DLGTEMPLATE*)t.data())->style |= DS_SETFONT;
    t.push_back(font.points);
    for (char16_t c : font.face) t.push_back(c);
    t.push_back(0);
  }
  return t;
}

}  // namespace
}  // namespace zcc

using namespace zcc;

ZPLAT_API HPROPSHEETPAGE WINAPI CreatePropertySheetPageW(LPCPROPSHEETPAGEW p) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (!p || p->dwSize < PROPSHEETPAGEW_V1_SIZE || !p->pfnDlgProc ||
      ((p->dwFlags & PSP_DLGINDIRECT) ? !p->pResource : !p->pszTemplate)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  EnsureClasses();
  HPROPSHEETPAGE h = new _PSP;
  h->bytes.assign((const uint8_t*)p, (const uint8_t*)p + std::max<size_t>(p->dwSize, sizeof(PROPSHEETPAGEW)));
  if (p->dwSize < sizeof(PROPSHEETPAGEW))
    memset(h->bytes.data() + p->dwSize, 0, sizeof(PROPSHEETPAGEW) - p->dwSize);
  LivePages().push_back(h);
  PROPSHEETPAGEW* copy = h->Page();
  if ((copy->dwFlags & PSP_USECALLBACK) && copy->pfnCallback) copy->pfnCallback(nullptr, PSPCB_ADDREF, copy);
  if ((copy->dwFlags & PSP_USEREFPARENT) && copy->pcRefParent) (*copy->pcRefParent)++;
  return h;
}

ZPLAT_API BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE h) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (!ValidPage(h)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  PROPSHEETPAGEW* p = h->Page();
  if ((p->dwFlags & PSP_USECALLBACK) && p->pfnCallback) p->pfnCallback(nullptr, PSPCB_RELEASE, p);
  if ((p->dwFlags & PSP_USEREFPARENT) && p->pcRefParent && *p->pcRefParent) (*p->pcRefParent)--;
  std::erase(LivePages(), h);
  delete h;
  return TRUE;
}

ZPLAT_API INT_PTR WINAPI PropertySheetW(LPCPROPSHEETHEADERW hdr) {
  if (!hdr || hdr->dwSize < offsetof(PROPSHEETHEADERW, pfnCallback) || hdr->nPages == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  EnsureClasses();
  Sheet* s = new Sheet;
  memcpy(&s->header, hdr, std::min<size_t>(hdr->dwSize, sizeof(PROPSHEETHEADERW)));
  s->modeless = hdr->dwFlags & PSH_MODELESS;
  for (UINT i = 0; i < hdr->nPages; i++) {
    HPROPSHEETPAGE p;
    if (hdr->dwFlags & PSH_PROPSHEETPAGE) {
      const PROPSHEETPAGEW* pp = (const PROPSHEETPAGEW*)((const uint8_t*)hdr->ppsp + (size_t)i * hdr->ppsp->dwSize);
      p = CreatePropertySheetPageW(pp);
    } else {
      p = ValidPage(hdr->phpage[i]) ? hdr->phpage[i] : nullptr;
    }
    if (!p) {
      DestroyPages(s);
      delete s;
      SetLastError(ERROR_INVALID_PARAMETER);
      return -1;
    }
    s->pages.push_back({p});
  }
  std::u16string caption = hdr->pszCaption && !IS_INTRESOURCE(hdr->pszCaption) ? Text(hdr->pszCaption) : u"";
  if ((hdr->dwFlags & PSH_PROPTITLE) && !caption.empty()) caption = u"Properties for " + caption;
  std::vector<WORD> tmpl = SheetTemplate(caption, s->pages);
  if (s->modeless) {
    HWND h = CreateDialogIndirectParamW(hdr->hInstance, (LPCDLGTEMPLATEW)tmpl.data(), hdr->hwndParent, SheetProc, (LPARAM)s);
    if (!h) {
      DestroyPages(s);
      delete s;
      return -1;
    }
    ShowWindow(h, SW_SHOW);
    return (INT_PTR)h;
  }
  INT_PTR r = DialogBoxIndirectParamW(hdr->hInstance, (LPCDLGTEMPLATEW)tmpl.data(), hdr->hwndParent, SheetProc, (LPARAM)s);
  if (r != -1 && !s->ended) r = s->applied ? 1 : 0;  // closed from outside: what was applied stays
  if (!s->hwnd) DestroyPages(s);                    // the dialog never came up
  delete s;
  return r;
}
