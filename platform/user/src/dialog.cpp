// Dialogs: DLGTEMPLATE / DLGTEMPLATEEX reading, dialog creation, the dialog manager's default
// procedure, modal dialogs run by test scripts, keyboard navigation and the dialog item helpers.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "internal.h"

namespace zu {

namespace {

// Bounded little-endian reader over a template.
struct Reader {
  const BYTE* base;
  size_t size;
  size_t pos = 0;
  // Latches false on the first read that would pass the end and is never set back here, so a
  // parser can issue a run of reads and test ok once afterwards.
  bool ok = true;

  // Checks that n more bytes fit without moving pos. With size 10 and pos 8, Need(2) passes and
  // Need(4) fails.
  bool Need(size_t n) {
    if (!ok || pos + n > size) ok = false;
    return ok;
  }
  template <typename T>
  T Read() {
    // A failed read yields 0 and leaves pos alone, so callers must consult ok before they trust a
    // zero.
    if (!Need(sizeof(T))) return 0;
    T v;
    memcpy(&v, base + pos, sizeof(T));
    pos += sizeof(T);
    return v;
  }
  WORD Word() { return Read<WORD>(); }
  DWORD Dword() { return Read<DWORD>(); }
  short Short() { return (short)Word(); }
  // Rounds the offset from the template's start, not the memory address: 22 becomes 24, and 24
  // stays. The result may lie past size, which the next Need catches.
  void Align4() { pos = (pos + 3) & ~(size_t)3; }
  // A zero-terminated string (at most 32767 characters).
  ustr String() {
    ustr s;
    // The loop allows 32768 reads, the last of which has to be the terminator. A longer string
    // drops out of the loop and fails the whole parse.
    for (int n = 0; n < 32768; ++n) {
      WCHAR c = Word();
      if (!ok) return s;
      if (!c) return s;
      s.push_back(c);
    }
    ok = false;
    return s;
  }
  // sz_Or_Ord: 0x0000 nothing, 0xFFFF an ordinal, else a string.
  void StringOrOrdinal(ustr* text, WORD* ordinal) {
    *ordinal = 0;
    text->clear();
    if (!Need(2)) return;
    WORD first;
    // Peeks at the first word without consuming it. If it is neither marker it is already the
    // first character, and String must read it again.
    memcpy(&first, base + pos, 2);
    if (first == 0) {
      pos += 2;
    } else if (first == 0xFFFF) {
      pos += 2;
      *ordinal = Word();
    } else {
      *text = String();
    }
  }
};

HWND FirstTabItemOf(HWND dlg);

}  // namespace

// Decodes a whole template into t, or returns false with *error set. The error starts as
// ERROR_INVALID_DATA, so the early returns for malformed data need not set it. On failure t may be
// partly filled and must not be used. Item data pointers refer into p, so the template's bytes
// must outlive t.
bool ParseDialogTemplate(const BYTE* p, size_t size, DlgTemplate* t, DWORD* error) {
  *error = ERROR_INVALID_DATA;
  if (!p) {
    *error = ERROR_INVALID_PARAMETER;
    return false;
  }
  Reader r{p, size};
  WORD cdit;
  // An extended template opens with the words 1 and 0xFFFF. In a classic one the same four bytes
  // are the style, so the second word is the style's high half. The extended form also stores the
  // extended style before the style, the reverse of the classic order.
  if (size >= 4 && ((const WORD*)(const void*)p)[0] == 1 && ((const WORD*)(const void*)p)[1] == 0xFFFF) {
    t->extended = true;
    r.Word();
    r.Word();
    t->helpId = r.Dword();
    t->exStyle = r.Dword();
    t->style = r.Dword();
  } else {
    if (size >= 4 && ((const WORD*)(const void*)p)[1] == 0xFFFF) return false;  // unknown template version
    t->style = r.Dword();
    t->exStyle = r.Dword();
  }
  cdit = r.Word();
  t->x = r.Short();
  t->y = r.Short();
  t->cx = r.Short();
  t->cy = r.Short();
  r.StringOrOrdinal(&t->menu, &t->menuOrdinal);
  r.StringOrOrdinal(&t->cls, &t->classAtom);
  t->title = r.String();
  // The font fields are present in the data only when DS_SETFONT is set. Reading them without it
  // would consume the start of the first item.
  if (t->style & DS_SETFONT) {
    t->hasFont = true;
    t->pointSize = r.Word();
    if (t->extended) {
      t->weight = r.Word();
      // Italic and charset are single bytes, which Reader has no call for, so they are
      // bounds-checked together and taken straight from p.
      if (r.Need(2)) {
        t->italic = p[r.pos];
        t->charset = p[r.pos + 1];
        r.pos += 2;
      }
    }
    t->face = r.String();
  }
  // One test covers all the header reads above, because ok stays false after the first failure. It
  // also keeps a bad item count from being used.
  if (!r.ok) return false;
  for (WORD i = 0; i < cdit; ++i) {
    // Items start on a 4-byte boundary counted from the start of the template. Without this step,
    // every field after an odd-length string or data block would be read from the wrong offset.
    r.Align4();
    DlgItem it;
    if (t->extended) {
      it.helpId = r.Dword();
      it.exStyle = r.Dword();
      it.style = r.Dword();
    } else {
      it.style = r.Dword();
      it.exStyle = r.Dword();
    }
    it.x = r.Short();
    it.y = r.Short();
    it.cx = r.Short();
    it.cy = r.Short();
    // The id takes four bytes in an extended item and two in a classic one, so reading the wrong
    // width would shift the class, text and data that follow.
    it.id = t->extended ? r.Dword() : r.Word();
    WORD atom;
    r.StringOrOrdinal(&it.cls, &atom);
    it.classAtom = atom;
    if (!r.ok) return false;
    if (it.cls.empty() && !atom) return false;               // a control needs a class
    if (atom && (atom < 0x80 || atom > 0x85)) return false;  // not a predefined class
    r.StringOrOrdinal(&it.text, &it.textOrdinal);
    // Text given as an ordinal is flagged here so that creation can rebuild the 0xFFFF form for
    // the control instead of passing an empty string.
    it.textIsOrdinal = it.text.empty() && it.textOrdinal != 0;
    WORD extra = r.Word();
    if (!r.ok) return false;
    if (extra) {
      // The creation data, handed to the control with its size word first. The size of a
      // DLGITEMTEMPLATE's data counts the size word; a DLGITEMTEMPLATEEX's counts what follows it.
      it.data = p + r.pos - 2;
      // Works out the bytes left after the size word. Four bytes of data are stored as 6 in a
      // classic item (6 - 2 = 4) and as 4 in an extended one.
      size_t follows = t->extended ? extra : (extra >= 2 ? extra - 2u : 0u);
      if (!r.Need(follows)) return false;
      r.pos += follows;
    }
    t->items.push_back(it);
  }
  if (!r.ok) return false;
  *error = 0;
  return true;
}

// Returns null both for a dead window and for one without dialog state. The pointer belongs to the
// window, so callers look it up again after sending messages that might destroy the dialog.
static DialogState* Dlg(HWND h) {
  Window* w = Get(h);
  return w ? w->dialog.get() : nullptr;
}

// Tests the control's own style bits, not whether its parents are shown, so tab stops are found
// while the dialog is still hidden during creation.
static bool IsTabStop(HWND h) {
  Window* w = Get(h);
  return w && (w->style & WS_TABSTOP) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// Looks at direct children in their list order. Returns null if the dialog is gone or no child
// qualifies.
HWND FirstTabItem(HWND dlg) {
  Window* w = Get(dlg);
  if (!w) return nullptr;
  for (HWND c : w->children)
    if (IsTabStop(c)) return c;
  return nullptr;
}

namespace {
HWND FirstTabItemOf(HWND dlg) {
  return FirstTabItem(dlg);
}
}  // namespace

void DialogSetFocus(HWND dlg, HWND control) {
  if (!control) return;
  // A control that reports DLGC_HASSETSEL, such as an edit box, gets its whole text selected (0 to
  // -1) before it takes the focus, so typing replaces the old content.
  if (Send(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) Send(control, EM_SETSEL, 0, -1);
  SetFocus(control);
}

// The dialog window's font and base units, the controls, WM_INITDIALOG and the first focus.
static HWND CreateDialogFromTemplate(HINSTANCE instance, const BYTE* bytes, size_t size, HWND parent,
                                     DLGPROC proc, LPARAM param, bool modal) {
  DlgTemplate t;
  DWORD error;
  // Template, parent and control classes are all checked before a window exists, so these failures
  // need no cleanup beyond setting the last error.
  if (!ParseDialogTemplate(bytes, size, &t, &error)) {
    SetLastError(error);
    return nullptr;
  }
  if (parent && !Get(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // Every control's class must exist before anything is created.
  for (auto& it : t.items) {
    if (!FindClass(it.classAtom ? MAKEINTRESOURCEW(it.classAtom) : it.cls.c_str(), instance)) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
  }
  auto state = std::make_unique<DialogState>();
  state->modal = modal;
  state->title = t.title;
  if (t.hasFont) {
    // Creates the font and fills in the base units that px and py depend on, so it has to run
    // before any size is computed. A point size of 0x7FFF becomes 8, a zero weight 400 and a zero
    // charset 1.
    state->font = MakeDialogFont(t.face, t.pointSize == 0x7FFF ? 8 : t.pointSize, t.weight ? t.weight : 400,
                                 t.italic != 0, t.charset ? t.charset : 1, &state->baseX, &state->baseY);
    state->ownsFont = state->font != nullptr;
  }
  int bx = state->baseX, by = state->baseY;
  // Converts dialog units to pixels: a quarter of baseX across and an eighth of baseY down. With
  // base units 8 and 16, a 50 by 14 button becomes 100 by 28 pixels.
  auto px = [&](int v) { return (v * bx) / 4; };
  auto py = [&](int v) { return (v * by) / 8; };

  DWORD style = t.style;
  DWORD exStyle = t.exStyle | ((style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0) |
                  ((style & DS_CONTROL) ? WS_EX_CONTROLPARENT : 0);
  if (style & DS_CONTEXTHELP) exStyle |= WS_EX_CONTEXTHELP;
  // A modal dialog is shown by RunModal, so its visible bit is dropped here. For a modeless one
  // the bit is masked at creation and honoured at the end, after WM_INITDIALOG.
  if (modal) style &= ~WS_VISIBLE;
  // The template gives the size of the client area; AdjustWindowRectEx grows it by the borders and
  // caption that the styles imply.
  RECT r{0, 0, px(t.cx), py(t.cy)};
  AdjustWindowRectEx(&r, style & ~WS_VISIBLE, FALSE, exStyle);
  int x = px(t.x), y = py(t.y);
  // Child dialogs keep their position relative to the parent. Others are placed in screen
  // coordinates: centred on the owner or screen, or offset by the owner's client origin unless
  // DS_ABSALIGN is set.
  if (!(style & WS_CHILD)) {
    Window* ow = parent ? Get(Root(parent)) : nullptr;
    if (style & DS_CENTER) {
      RECT area =
          ow ? ScreenRect(ow) : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
      // For example, a 300 pixel wide dialog on a 1024 pixel wide area starting at 0 gets x =
      // (1024 - 300) / 2 = 362.
      x = area.left + ((area.right - area.left) - (r.right - r.left)) / 2;
      y = area.top + ((area.bottom - area.top) - (r.bottom - r.top)) / 2;
    } else if (ow && !(style & DS_ABSALIGN)) {
      POINT o = ClientOrigin(ow);
      x += o.x;
      y += o.y;
    }
  }
  const WCHAR* cls =
      t.classAtom ? MAKEINTRESOURCEW(t.classAtom) : (t.cls.empty() ? WC_DIALOG : t.cls.c_str());
  HWND h = CreateWindowExW(exStyle, cls, t.title.c_str(), style & ~WS_VISIBLE, x, y, r.right - r.left,
                           r.bottom - r.top, parent, nullptr, instance, nullptr);
  if (!h) {
    // No window took over the state, so no WM_NCDESTROY will release the font and it has to be
    // freed here.
    if (state->ownsFont) FreeFont(state->font);
    return nullptr;
  }
  Window* w = Get(h);
  if (w->extra.size() < DLGWINDOWEXTRA) w->extra.resize(DLGWINDOWEXTRA, 0);
  // The window owns the state from here on. Messages sent during CreateWindowExW ran before this,
  // so DefDlgProcW must cope with a missing state and a null dialog procedure.
  w->dialog = std::move(state);
  DialogState* d = w->dialog.get();
  SetWindowLongPtrW(h, DWLP_DLGPROC, (LONG_PTR)proc);
  if (t.hasFont) Send(h, WM_SETFONT, (WPARAM)d->font, FALSE);

  for (auto& it : t.items) {
    // Rebuilds the resource form of an ordinal title: the marker 0xFFFF, the number and a
    // terminator. Ordinal 101 is passed as {0xFFFF, 101, 0}.
    WCHAR ordinal[3] = {0xFFFF, it.textOrdinal, 0};
    const WCHAR* text = it.textIsOrdinal ? ordinal : it.text.c_str();
    const WCHAR* ccls = it.classAtom ? MAKEINTRESOURCEW(it.classAtom) : it.cls.c_str();
    // The id travels in the menu parameter, cut to its low 16 bits. The creation data still points
    // into the template, which must therefore stay alive through this call.
    HWND c = CreateWindowExW(it.exStyle | WS_EX_NOPARENTNOTIFY, ccls, text, it.style | WS_CHILD, px(it.x),
                             py(it.y), px(it.cx), py(it.cy), h, (HMENU)(ULONG_PTR)(WORD)it.id, instance,
                             (LPVOID)it.data);
    // Creating a control runs its window procedure, which may destroy the dialog. The handle is
    // tested again before anything else touches it.
    if (!Get(h)) return nullptr;
    if (!c) {
      if (style & DS_NOFAILCREATE) continue;
      // The error is saved first because DestroyWindow may change it, then put back for the
      // caller. Destroying the dialog also removes the controls made so far.
      DWORD e = GetLastError();
      DestroyWindow(h);
      SetLastError(e ? e : ERROR_INVALID_DATA);
      return nullptr;
    }
    if (t.hasFont && (d = Dlg(h))) Send(c, WM_SETFONT, (WPARAM)d->font, FALSE);
    // The first default push button in template order becomes the dialog's default; later ones do
    // not replace it while defId is set.
    if (it.classAtom == 0x80 || EqualNoCase(it.cls, u"Button")) {
      if ((it.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && (d = Dlg(h)) && !d->defId) d->defId = (WORD)it.id;
    }
  }
  if (!Get(h)) return nullptr;
  HWND first = FirstTabItemOf(h);
  // The first tab stop is offered as wParam. A nonzero answer asks for the focus to be set here;
  // zero means that the procedure has dealt with it.
  LRESULT init = Send(h, WM_INITDIALOG, (WPARAM)first, param);
  if (!Get(h)) return nullptr;
  // A visible child dialog (a page inside another dialog) leaves the focus to its host.
  bool hostedPage = (t.style & DS_CONTROL) && (t.style & WS_CHILD) && (t.style & WS_VISIBLE);
  if (init && (d = Dlg(h)) && !d->ended && !hostedPage) {
    // Looked up again instead of reusing first, since WM_INITDIALOG may have hidden, disabled or
    // added controls.
    HWND f = FirstTabItemOf(h);
    if (f) DialogSetFocus(h, f);
  }
  if (!Get(h)) return nullptr;
  // Shown only now, so the user sees an initialised dialog. If the procedure called EndDialog
  // during WM_INITDIALOG, the dialog stays hidden.
  if ((t.style & WS_VISIBLE) && !modal && !((d = Dlg(h)) && d->ended)) ShowWindow(h, SW_SHOWNORMAL);
  return Get(h) ? h : nullptr;
}

// Templates passed by address: when the address lies inside a module's resources the reader knows
// where they end; otherwise the template is trusted to be well formed, as on Windows.
static size_t BoundOf(const void* p) {
  size_t n = ResourceBytesFrom(p);
  return n ? n : (size_t)1 << 20;
}

// Runs a created dialog to its end without waiting for input: it shows the dialog, lets the next
// queued script act on it, cancels it if it is still open, then destroys it and records the
// outcome. An EndDialog during WM_INITDIALOG skips the showing, script and cancel steps.
static INT_PTR RunModal(HWND parent, HWND dlg) {
  State& s = S();
  HWND owner = parent ? Root(parent) : nullptr;
  bool disabledOwner = false;
  // Remembers whether this call did the disabling. An owner that was already disabled, for
  // instance by an outer modal dialog, must not be enabled when this one closes.
  if (owner && IsWindowEnabled(owner)) {
    EnableWindow(owner, FALSE);
    disabledOwner = true;
  }
  DialogState* d = Dlg(dlg);
  zplat::DialogRecord rec{dlg, owner, d ? d->title : ustr(), 0, false, false};
  if (d && !d->ended) ShowWindow(dlg, SW_SHOWNORMAL);
  PumpPosted();
  d = Dlg(dlg);
  if (d && !d->ended && !s.dialogScripts.empty()) {
    // The script is taken off the queue before it runs, so a modal dialog opened by the step picks
    // up the next script and not this one again.
    auto step = std::move(s.dialogScripts.front());
    s.dialogScripts.pop_front();
    rec.scripted = true;
    step(dlg);
    PumpPosted();
  }
  d = Dlg(dlg);
  if (d && !d->ended) {
    // Nobody answered: Escape, as a user would press it.
    rec.closedByPlatform = true;
    HWND cancel = GetDlgItem(dlg, IDCANCEL);
    Send(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)cancel);
    PumpPosted();
    d = Dlg(dlg);
    // The dialog procedure may ignore the cancel command. Ending the dialog directly guarantees
    // that the call returns.
    if (d && !d->ended) EndDialog(dlg, IDCANCEL);
  }
  d = Dlg(dlg);
  // Must be read before DestroyWindow, which takes the state with it. A dialog destroyed without
  // EndDialog counts as cancelled.
  INT_PTR result = d ? d->result : IDCANCEL;
  // The owner is enabled before the dialog is destroyed, so that it can take activation when the
  // dialog disappears.
  if (disabledOwner && Get(owner)) EnableWindow(owner, TRUE);
  if (Get(dlg)) DestroyWindow(dlg);
  if (owner && Get(owner) && IsWindowVisible(owner)) SetActiveWindow(owner);
  rec.result = result;
  // Recorded after the dialog closes, so a nested modal dialog appears in the list before the one
  // that opened it.
  s.dialogs.push_back(rec);
  return result;
}

}  // namespace zu

using namespace zu;

ZPLAT_API HWND WINAPI CreateDialogIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW lpTemplate,
                                                 HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  return CreateDialogFromTemplate(hInstance, (const BYTE*)lpTemplate, BoundOf(lpTemplate), hWndParent,
                                  lpDialogFunc, dwInitParam, false);
}

ZPLAT_API HWND WINAPI CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                                         DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  DWORD size = 0;
  const void* p = FindResourceData(hInstance, lpTemplateName, RT_DIALOG, &size);
  if (!p) return nullptr;
  return CreateDialogFromTemplate(hInstance, (const BYTE*)p, size, hWndParent, lpDialogFunc, dwInitParam,
                                  false);
}

ZPLAT_API INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate,
                                                 HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  // An invalid parent returns 0, while a dialog that could not be created returns -1. Checking
  // here keeps the two apart, since the creation code reports both as null.
  if (hWndParent && !Get(hWndParent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  HWND h = CreateDialogFromTemplate(hInstance, (const BYTE*)hDialogTemplate, BoundOf(hDialogTemplate),
                                    hWndParent, lpDialogFunc, dwInitParam, true);
  if (!h) return -1;
  return RunModal(hWndParent, h);
}

ZPLAT_API INT_PTR WINAPI DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                                         DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  if (hWndParent && !Get(hWndParent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  DWORD size = 0;
  const void* p = FindResourceData(hInstance, lpTemplateName, RT_DIALOG, &size);
  if (!p) return -1;
  HWND h =
      CreateDialogFromTemplate(hInstance, (const BYTE*)p, size, hWndParent, lpDialogFunc, dwInitParam, true);
  if (!h) return -1;
  return RunModal(hWndParent, h);
}

// Marks the dialog as ended, stores the result and hides it, but does not destroy it. RunModal
// does that once control returns to it; a modeless dialog remains as a hidden window. A second
// call overwrites the result.
ZPLAT_API BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
  DialogState* d = Dlg(hDlg);
  if (!d) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  d->ended = true;
  d->result = nResult;
  if (IsWindowVisible(hDlg)) ShowWindow(hDlg, SW_HIDE);
  return TRUE;
}

// Messages whose answer is the dialog procedure's return value rather than DWLP_MSGRESULT.
static bool DirectResult(UINT msg) {
  if (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) return true;
  switch (msg) {
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
      return true;
  }
  return false;
}

// Moves the default button. The old one is restyled only if it is still a default push button and
// the new one only if it is a plain push button, so check boxes and radio buttons keep their type.
// The id is stored even if no such control exists.
static void SetDefaultButton(HWND dlg, WORD id) {
  DialogState* d = Dlg(dlg);
  if (!d) return;
  if (d->defId && d->defId != id) {
    HWND old = GetDlgItem(dlg, d->defId);
    if (old && ClassIs(old, u"Button") && (GetWindowLongW(old, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      Send(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  }
  d->defId = id;
  HWND now = GetDlgItem(dlg, id);
  if (now && ClassIs(now, u"Button") && (GetWindowLongW(now, GWL_STYLE) & BS_TYPEMASK) == BS_PUSHBUTTON)
    Send(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

// Offers the message to the dialog procedure first. Zero means unhandled and falls through to the
// defaults below; nonzero ends processing, and the sender gets DWLP_MSGRESULT or, for the
// DirectResult messages, the returned value itself. That is how WM_INITDIALOG's answer reaches the
// creation code.
ZPLAT_API LRESULT WINAPI DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Get(hDlg);
  if (!w) return 0;
  if (w->extra.size() < DLGWINDOWEXTRA) w->extra.resize(DLGWINDOWEXTRA, 0);
  DLGPROC proc = (DLGPROC)GetWindowLongPtrW(hDlg, DWLP_DLGPROC);
  if (proc) {
    INT_PTR r = proc(hDlg, Msg, wParam, lParam);
    if (!Get(hDlg)) return DirectResult(Msg) ? r : 0;
    if (r) return DirectResult(Msg) ? r : GetWindowLongPtrW(hDlg, DWLP_MSGRESULT);
  }
  // The procedure may have changed or destroyed the window, so the pointer is fetched again before
  // use.
  if (!(w = Get(hDlg))) return 0;
  DialogState* d = w->dialog.get();
  switch (Msg) {
    case WM_SETFONT:
      if (d) d->font = (HFONT)wParam;
      return 0;
    case WM_GETFONT:
      return d ? (LRESULT)d->font : 0;
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(hDlg, IDCANCEL);
      // Closing is turned into a Cancel command. A disabled Cancel button blocks it, while a
      // dialog without such a button still receives IDCANCEL. It is posted, so the dialog
      // procedure handles it later, outside WM_CLOSE.
      if (!cancel || IsWindowEnabled(cancel))
        PostMessageW(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)cancel);
      return 0;
    }
    case WM_NEXTDLGCTL: {
      HWND target;
      // A nonzero low word of lParam means that wParam is the control's handle. Otherwise wParam
      // is a direction: zero for the next tab stop, nonzero for the previous one.
      if (LOWORD(lParam)) {
        target = (HWND)wParam;
      } else {
        target = GetNextDlgTabItem(hDlg, GetFocus(), wParam != 0);
      }
      if (target && IsChild(hDlg, target)) {
        DialogSetFocus(hDlg, target);
        if (ClassIs(target, u"Button")) {
          LONG bs = GetWindowLongW(target, GWL_STYLE) & BS_TYPEMASK;
          // Focus on a push button makes it the default, so Enter presses it. Moving to another
          // kind of control leaves the default as it was.
          if (bs == BS_PUSHBUTTON || bs == BS_DEFPUSHBUTTON)
            SetDefaultButton(hDlg, (WORD)GetDlgCtrlID(target));
        }
      }
      return 0;
    }
    case DM_GETDEFID:
      // The high word DC_HASDEFID tells a real answer from none; IsDialogMessageW tests it and
      // falls back to IDOK.
      return (d && d->defId) ? MAKELONG(d->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      SetDefaultButton(hDlg, (WORD)wParam);
      return TRUE;
    case WM_ACTIVATE:
      if (!d) break;
      // Losing activation saves the focused control. Regaining it restores that control, or the
      // first tab stop if the saved one is gone or disabled, unless the focus is already inside
      // the dialog.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND f = GetFocus();
        if (f && IsChild(hDlg, f)) d->focusSave = f;
      } else if (!S().focusPending) {
        HWND f = GetFocus();
        if (!f || (f != hDlg && !IsChild(hDlg, f))) {
          HWND to = (d->focusSave && IsChild(hDlg, d->focusSave) && IsWindowEnabled(d->focusSave))
                        ? d->focusSave
                        : FirstTabItem(hDlg);
          if (to) SetFocus(to);
        }
      }
      return 0;
    case WM_SETFOCUS: {
      if (!d) break;
      // The dialog window passes the focus on to a control, so keystrokes reach something that can
      // use them.
      HWND to = (d->focusSave && IsChild(hDlg, d->focusSave)) ? d->focusSave : FirstTabItem(hDlg);
      if (to) SetFocus(to);
      return 0;
    }
    case WM_KILLFOCUS:
      return 0;
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(hDlg, &r);
      GdiFill((HDC)wParam, &r, SysColorBrush(COLOR_3DFACE));
      return 1;
    }
    case WM_NCDESTROY:
      if (d && d->ownsFont) {
        FreeFont(d->font);
        d->ownsFont = false;
      }
      break;
    case WM_INITDIALOG:
      return 0;
  }
  return DefWindowProcW(hDlg, Msg, wParam, lParam);
}

// Steps through the direct children that are tab stops and wraps at both ends. A control that is
// not a stop leads to the first stop, or the last when going backwards; with no stops hCtl comes
// back unchanged.
ZPLAT_API HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  Window* w = GetOrFail(hDlg);
  if (!w) return nullptr;
  std::vector<HWND> stops;
  for (HWND c : w->children)
    if (IsTabStop(c)) stops.push_back(c);
  if (stops.empty()) return hCtl;
  auto it = std::find(stops.begin(), stops.end(), hCtl);
  if (it == stops.end()) return bPrevious ? stops.back() : stops.front();
  size_t i = it - stops.begin();
  // Adding the size before subtracting keeps the unsigned index from going below zero: with 3
  // stops, going back from index 0 gives (0 + 3 - 1) % 3 = 2.
  return bPrevious ? stops[(i + stops.size() - 1) % stops.size()] : stops[(i + 1) % stops.size()];
}

ZPLAT_API HWND WINAPI GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  Window* w = GetOrFail(hDlg);
  if (!w || w->children.empty()) return nullptr;
  auto& v = w->children;
  auto it = std::find(v.begin(), v.end(), hCtl);
  if (it == v.end()) return v.front();
  // The group: from the control with WS_GROUP at or before hCtl to the one before the next WS_GROUP.
  size_t i = it - v.begin(), start = i, end = i;
  while (start > 0 && !(Get(v[start])->style & WS_GROUP)) --start;
  while (end + 1 < v.size() && !(Get(v[end + 1])->style & WS_GROUP)) ++end;
  size_t n = end - start + 1;
  for (size_t k = 1; k <= n; ++k) {
    // Walks the group as a ring, skipping hidden and disabled controls. For a group at indexes 2
    // to 4 and i = 2, the first step back is 2 + (0 + 3 - 1) % 3 = 4. At k = n it is back at hCtl
    // itself.
    size_t j = bPrevious ? start + (i - start + n - k) % n : start + (i - start + k) % n;
    Window* cw = Get(v[j]);
    if (cw && (cw->style & WS_VISIBLE) && !(cw->style & WS_DISABLED)) return v[j];
  }
  return hCtl;
}

// Returns FALSE when the message is not for this dialog, and the caller must dispatch it. On TRUE
// it has been dealt with, either as a navigation key or by the dispatch at the end, so dispatching
// it again would deliver it twice.
ZPLAT_API BOOL WINAPI IsDialogMessageW(HWND hDlg, LPMSG msg) {
  if (!msg || !Get(hDlg)) return FALSE;
  if (msg->hwnd != hDlg && !IsChild(hDlg, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    // Asks the control which keys it wants for itself. A multiline edit, for example, can claim
    // Enter, which is then dispatched as ordinary input.
    LRESULT code = Send(msg->hwnd, WM_GETDLGCODE, msg->wParam, (LPARAM)msg);
    switch (msg->wParam) {
      case VK_TAB:
        if (!(code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) {
          Send(hDlg, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0, 0);
          return TRUE;
        }
        break;
      case VK_RETURN:
        if (!(code & DLGC_WANTALLKEYS)) {
          HWND f = GetFocus();
          // A focused push button is clicked itself; any other control triggers the default
          // button, or IDOK if there is none. A disabled default sends no command, but the key is
          // still consumed.
          if (f && ClassIs(f, u"Button") && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
            Send(f, BM_CLICK, 0, 0);
          } else {
            LRESULT def = Send(hDlg, DM_GETDEFID, 0, 0);
            WORD id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
            HWND b = GetDlgItem(hDlg, id);
            if (!b || IsWindowEnabled(b)) Send(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)b);
          }
          return TRUE;
        }
        break;
      case VK_ESCAPE:
        if (!(code & DLGC_WANTALLKEYS)) {
          HWND b = GetDlgItem(hDlg, IDCANCEL);
          if (!b || IsWindowEnabled(b)) Send(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)b);
          return TRUE;
        }
        break;
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN:
        if (!(code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS))) {
          HWND next = GetNextDlgGroupItem(hDlg, msg->hwnd, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
          if (next && next != msg->hwnd) {
            DialogSetFocus(hDlg, next);
            // Arrow keys within a radio group also select the button they reach, not just focus
            // it.
            if (Send(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) Send(next, BM_CLICK, 0, 0);
          }
          return TRUE;
        }
        break;
    }
  }
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}

ZPLAT_API BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect) {
  Window* w = GetOrFail(hDlg);
  if (!w || !lpRect) return FALSE;
  // A window without dialog state is mapped with base units of 8 by 16, where 10 units become 20
  // pixels in either direction.
  int bx = 8, by = 16;
  if (w->dialog) {
    bx = w->dialog->baseX;
    by = w->dialog->baseY;
  }
  lpRect->left = lpRect->left * bx / 4;
  lpRect->right = lpRect->right * bx / 4;
  lpRect->top = lpRect->top * by / 8;
  lpRect->bottom = lpRect->bottom * by / 8;
  return TRUE;
}

// ---- Dialog item helpers ----
ZPLAT_API LRESULT WINAPI SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam,
                                             LPARAM lParam) {
  HWND c = GetDlgItem(hDlg, nIDDlgItem);
  return c ? Send(c, Msg, wParam, lParam) : 0;
}

ZPLAT_API BOOL WINAPI SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString) {
  HWND c = GetDlgItem(hDlg, nIDDlgItem);
  return c ? SetWindowTextW(c, lpString) : FALSE;
}

ZPLAT_API UINT WINAPI GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax) {
  // Empties the buffer first, so the caller gets an empty string when the control does not exist.
  if (lpString && cchMax > 0) lpString[0] = 0;
  HWND c = GetDlgItem(hDlg, nIDDlgItem);
  return c ? (UINT)GetWindowTextW(c, lpString, cchMax) : 0;
}

ZPLAT_API BOOL WINAPI SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned) {
  // The longest result, -2147483648, needs 11 characters and a terminator.
  char buf[16];
  if (bSigned)
    snprintf(buf, sizeof buf, "%d", (int)uValue);
  else
    snprintf(buf, sizeof buf, "%u", uValue);
  ustr text = FromAscii(buf);
  return SetDlgItemTextW(hDlg, nIDDlgItem, text.c_str());
}

// Accepts blanks, an optional sign if bSigned, digits and trailing blanks; anything else, such as
// "12abc", gives 0. Since 0 is also a valid number, lpTranslated is what tells the two apart, and
// it turns TRUE only on the success paths.
ZPLAT_API UINT WINAPI GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned) {
  if (lpTranslated) *lpTranslated = FALSE;
  HWND c = GetDlgItem(hDlg, nIDDlgItem);
  if (!c) return 0;
  WCHAR buf[64];
  GetWindowTextW(c, buf, 64);
  const WCHAR* p = buf;
  while (*p == u' ' || *p == u'\t') ++p;
  bool neg = false;
  if (bSigned && (*p == u'-' || *p == u'+')) neg = *p++ == u'-';
  if (*p < u'0' || *p > u'9') return 0;
  unsigned long long v = 0;
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    v = v * 10 + (*p - u'0');
    if (v > 0xFFFFFFFFull) return 0;  // overflow: not translated
  }
  while (*p == u' ' || *p == u'\t') ++p;
  if (*p) return 0;
  if (bSigned) {
    // The negative range reaches one further than the positive: -2147483648 is accepted, while
    // 2147483648 is not.
    if ((!neg && v > 0x7FFFFFFFull) || (neg && v > 0x80000000ull)) return 0;
    if (lpTranslated) *lpTranslated = TRUE;
    return neg ? (UINT)(-(long long)v) : (UINT)v;
  }
  if (lpTranslated) *lpTranslated = TRUE;
  return (UINT)v;
}

ZPLAT_API BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
  HWND c = GetDlgItem(hDlg, nIDButton);
  if (!c) return FALSE;
  Send(c, BM_SETCHECK, uCheck, 0);
  return TRUE;
}

ZPLAT_API UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton) {
  HWND c = GetDlgItem(hDlg, nIDButton);
  return c ? (UINT)Send(c, BM_GETCHECK, 0, 0) : 0;
}

ZPLAT_API BOOL WINAPI CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  Window* w = GetOrFail(hDlg);
  if (!w) return FALSE;
  // Works on a copy of the child list, because a control's handling of BM_SETCHECK could change
  // the original during the loop.
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) {
    int id = GetDlgCtrlID(c);
    // Both ends of the id range are included. If nIDCheckButton lies outside it, every button in
    // the range is cleared.
    if (id >= nIDFirstButton && id <= nIDLastButton)
      Send(c, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}
