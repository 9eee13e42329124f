// Message boxes, the common dialogs (file open and save, folder browser, colour chooser), popup
// menus, help, the shell and debugging output. Nothing is shown: each call is recorded and answered
// by the test script of zplat/user.h (or by its default: the default button, or cancel).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commdlg.h"
#include "internal.h"
#include "shellapi.h"
#include "shlobj.h"

namespace zu {

static int DefaultAnswer(UINT type) {
  static const int kButtons[][3] = {
      {IDOK, 0, 0},     {IDOK, IDCANCEL, 0},    {IDABORT, IDRETRY, IDIGNORE},      {IDYES, IDNO, IDCANCEL},
      {IDYES, IDNO, 0}, {IDRETRY, IDCANCEL, 0}, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}};
  UINT kind = type & MB_TYPEMASK;
  if (kind > 6) kind = 0;
  UINT def = (type & MB_DEFMASK) >> 8;
  if (def > 2 || !kButtons[kind][def]) def = 0;
  return kButtons[kind][def];
}

// A window the common dialogs show (as the explorer-style frame). It answers the CDM_ messages a
// hook's child dialog sends to its parent.
struct FileDialogSession {
  OPENFILENAMEW* ofn;
  ustr current;
  std::map<int, ustr> controlText;
};
static FileDialogSession* g_session = nullptr;

static INT_PTR CALLBACK FrameProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (!g_session) return FALSE;
  auto answer = [&](LRESULT v) {
    SetWindowLongPtrW(h, DWLP_MSGRESULT, v);
    return TRUE;
  };
  switch (msg) {
    case CDM_GETFILEPATH:
    case CDM_GETSPEC:
    case CDM_GETFOLDERPATH: {
      ustr v = g_session->current;
      size_t cut = v.find_last_of(u"\\/");
      if (msg == CDM_GETSPEC) v = cut == ustr::npos ? v : v.substr(cut + 1);
      if (msg == CDM_GETFOLDERPATH) v = cut == ustr::npos ? ustr() : v.substr(0, cut);
      if (lp && (int)wp > (int)v.size()) CopyOut(v, (WCHAR*)lp, (int)wp);
      return answer((LRESULT)v.size() + 1);
    }
    case CDM_SETCONTROLTEXT:
      g_session->controlText[(int)wp] = Str((LPCWSTR)lp);
      return answer(0);
    case CDM_HIDECONTROL:
    case CDM_SETDEFEXT:
      return answer(0);
    case WM_DRAWITEM: {
      // The folder, file list and file type items: their text, the selected one highlighted.
      auto* item = (DRAWITEMSTRUCT*)lp;
      if (!item || (item->CtlType != ODT_COMBOBOX && item->CtlType != ODT_LISTBOX)) return FALSE;
      bool selected = (item->itemState & ODS_SELECTED) && !(item->itemState & ODS_COMBOBOXEDIT);
      FillRect(item->hDC, &item->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
      if ((int)item->itemID >= 0) {
        UINT get = item->CtlType == ODT_COMBOBOX ? CB_GETLBTEXT : LB_GETTEXT;
        WCHAR text[MAX_PATH] = {};
        if (SendMessageW(item->hwndItem, get == CB_GETLBTEXT ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, item->itemID,
                         0) < MAX_PATH)
          SendMessageW(item->hwndItem, get, item->itemID, (LPARAM)text);
        RECT r = item->rcItem;
        r.left += 2;
        HGDIOBJ font = (HGDIOBJ)SendMessageW(item->hwndItem, WM_GETFONT, 0, 0);
        HGDIOBJ old = font ? SelectObject(item->hDC, font) : nullptr;
        SetBkMode(item->hDC, TRANSPARENT);
        SetTextColor(item->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        DrawTextW(item->hDC, text, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (old) SelectObject(item->hDC, old);
      }
      return TRUE;
    }
  }
  return FALSE;
}

// An open or save dialog's hook has a type of its own (LPOFNHOOKPROC, answering UINT_PTR), and the
// dialog manager calls a DLGPROC: the hook child runs on this procedure, which calls the hook
// through the hook's own type. The hook of each child is kept from its first message (the one
// being created takes g_pendingHook) until the dialog ends.
static std::map<HWND, LPOFNHOOKPROC>& FileDialogHooks() {
  static auto* hooks = new std::map<HWND, LPOFNHOOKPROC>;
  return *hooks;
}
static LPOFNHOOKPROC g_pendingHook = nullptr;

static INT_PTR CALLBACK FileDialogHookProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto& hooks = FileDialogHooks();
  if (msg == WM_INITDIALOG && g_pendingHook) hooks[h] = g_pendingHook;
  auto it = hooks.find(h);
  if (it == hooks.end()) {
    if (!g_pendingHook) return FALSE;
    it = hooks.emplace(h, g_pendingHook).first;
  }
  return INT_PTR(it->second(h, msg, wp, lp));
}

static const BYTE* EmptyTemplate(DWORD style) {
  static std::vector<BYTE> bytes;
  bytes.assign(32, 0);
  DLGTEMPLATE t{style, 0, 0, 0, 0, 200, 100};
  memcpy(bytes.data(), &t, sizeof t);
  return bytes.data();
}

// The standard controls of the explorer-style frame, in pixels of its client area (ids as Windows
// gives them, so that a hook's child dialog finds them with GetDlgItem on its parent).
enum : int {
  kFileLookInLabel = 1091,
  kFileLookInCombo = 1137,
  kFileList = 1120,
  kFileNameLabel = 1090,
  kFileNameEdit = 1152,
  kFileTypeLabel = 1089,
  kFileTypeCombo = 1136,
  kFileReadOnly = 1040,
};
constexpr int kFrameWidth = 430, kFrameStandardHeight = 268;

// The folder a file dialog shows first: the folder of the initial file name when it has one, else
// lpstrInitialDir, else the current folder.
static ustr InitialFolder(const OPENFILENAMEW* ofn, const ustr& initialFile) {
  size_t cut = initialFile.find_last_of(u"\\/");
  if (cut != ustr::npos) return initialFile.substr(0, cut + 1);
  if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir) return Str(ofn->lpstrInitialDir);
  WCHAR current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  return current;
}

// The filter's (name, pattern) pairs.
static std::vector<std::pair<ustr, ustr>> FilterPairs(const OPENFILENAMEW* ofn) {
  std::vector<std::pair<ustr, ustr>> pairs;
  for (LPCWSTR p = ofn->lpstrFilter; p && *p;) {
    ustr name = p;
    p += name.size() + 1;
    if (!*p) break;
    ustr pattern = p;
    p += pattern.size() + 1;
    pairs.emplace_back(name, pattern);
  }
  return pairs;
}

static HWND AddFrameControl(HWND frame, const WCHAR* cls, const ustr& text, DWORD style, int id, int x, int y,
                            int w, int h) {
  HWND c = CreateWindowExW(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h, frame,
                           (HMENU)(INT_PTR)id, nullptr, nullptr);
  if (c) SendMessageW(c, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
  return c;
}

// Fills the frame with what a person sees of the file dialog: the folder, the files of the chosen
// type in it, the file name, the file type, Open or Save and Cancel.
static void BuildFileDialogFrame(HWND frame, const OPENFILENAMEW* ofn, bool save, const ustr& folder,
                                 const ustr& initialFile) {
  AddFrameControl(frame, u"STATIC", save ? u"Save &in:" : u"Look &in:", SS_LEFT, kFileLookInLabel, 8, 12, 70,
                  16);
  HWND look = AddFrameControl(frame, u"COMBOBOX", u"",
                              CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL,
                              kFileLookInCombo, 82, 8, 250, 120);
  ustr shown = folder.size() > 3 && (folder.back() == u'\\' || folder.back() == u'/')
                   ? folder.substr(0, folder.size() - 1)
                   : folder;
  SendMessageW(look, CB_ADDSTRING, 0, (LPARAM)shown.c_str());
  SendMessageW(look, CB_SETCURSEL, 0, 0);

  auto pairs = FilterPairs(ofn);
  DWORD index = ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= pairs.size() ? ofn->nFilterIndex : 1;
  HWND list = AddFrameControl(
      frame, u"LISTBOX", u"",
      WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
      kFileList, 8, 40, kFrameWidth - 16, 140);
  if (!pairs.empty()) {
    // Every pattern of the chosen type ("*.QFM;*.BIN"), files only.
    ustr patterns = pairs[index - 1].second;
    size_t start = 0;
    while (start <= patterns.size()) {
      size_t end = patterns.find(u';', start);
      if (end == ustr::npos) end = patterns.size();
      ustr spec = folder;
      if (!spec.empty() && spec.back() != u'\\' && spec.back() != u'/') spec += u'\\';
      spec += patterns.substr(start, end - start);
      WIN32_FIND_DATAW found;
      HANDLE find = FindFirstFileW(spec.c_str(), &found);
      if (find != INVALID_HANDLE_VALUE) {
        do {
          if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)found.cFileName);
        } while (FindNextFileW(find, &found));
        FindClose(find);
      }
      start = end + 1;
    }
  }

  size_t cut = initialFile.find_last_of(u"\\/");
  AddFrameControl(frame, u"STATIC", u"File &name:", SS_LEFT, kFileNameLabel, 8, 194, 90, 16);
  AddFrameControl(frame, u"EDIT", cut == ustr::npos ? initialFile : initialFile.substr(cut + 1),
                  WS_BORDER | ES_AUTOHSCROLL, kFileNameEdit, 102, 190, 220, 22);
  AddFrameControl(frame, u"STATIC", save ? u"Save as &type:" : u"Files of &type:", SS_LEFT, kFileTypeLabel, 8,
                  226, 90, 16);
  HWND type = AddFrameControl(frame, u"COMBOBOX", u"",
                              CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL,
                              kFileTypeCombo, 102, 222, 220, 120);
  for (const auto& pair : pairs) SendMessageW(type, CB_ADDSTRING, 0, (LPARAM)pair.first.c_str());
  SendMessageW(type, CB_SETCURSEL, index - 1, 0);
  AddFrameControl(frame, u"BUTTON", save ? u"&Save" : u"&Open", BS_DEFPUSHBUTTON, IDOK, 334, 190, 88, 24);
  AddFrameControl(frame, u"BUTTON", u"Cancel", BS_PUSHBUTTON, IDCANCEL, 334, 222, 88, 24);
  HWND readOnly = AddFrameControl(frame, u"BUTTON", u"Open as &read-only", BS_AUTOCHECKBOX, kFileReadOnly,
                                  102, 250, 220, 16);
  if (readOnly && (ofn->Flags & OFN_HIDEREADONLY)) ShowWindow(readOnly, SW_HIDE);
}

// The file the user picks, as the frame shows it: its name in the name field and, when it lies in
// the folder shown, selected in the list.
static void ShowChosenFile(HWND frame, const ustr& path) {
  size_t cut = path.find_last_of(u"\\/");
  ustr name = cut == ustr::npos ? path : path.substr(cut + 1);
  SetDlgItemTextW(frame, kFileNameEdit, name.c_str());
  HWND list = GetDlgItem(frame, kFileList);
  LRESULT at = list ? SendMessageW(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)name.c_str()) : LB_ERR;
  if (list) SendMessageW(list, LB_SETCURSEL, at == LB_ERR ? (WPARAM)-1 : (WPARAM)at, 0);
}

// The frame's client area: the standard controls and, below them, the child dialog.
static void SizeFileDialogFrame(HWND frame, HWND child) {
  int width = kFrameWidth, height = kFrameStandardHeight;
  if (child) {
    RECT rc{};
    GetWindowRect(child, &rc);
    width = std::max<int>(width, rc.right - rc.left);
    height += rc.bottom - rc.top;
  }
  RECT outer{}, inner{};
  GetWindowRect(frame, &outer);
  GetClientRect(frame, &inner);
  const int extraW = (outer.right - outer.left) - (inner.right - inner.left);
  const int extraH = (outer.bottom - outer.top) - (inner.bottom - inner.top);
  SetWindowPos(frame, nullptr, 0, 0, width + extraW, height + extraH,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

static void SendFileNotify(HWND child, UINT code, OPENFILENAMEW* ofn) {
  if (!child) return;
  OFNOTIFYW n{};
  n.hdr.hwndFrom = GetParent(child);
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  n.lpOFN = ofn;
  n.pszFile = ofn->lpstrFile;
  Send(child, WM_NOTIFY, 0, (LPARAM)&n);
}

static BOOL FileDialog(OPENFILENAMEW* ofn, bool save) {
  State& s = S();
  s.commDlgError = 0;
  if (!ofn || (ofn->lStructSize != sizeof(OPENFILENAMEW) && ofn->lStructSize != 76)) {
    s.commDlgError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
    s.commDlgError = CDERR_INITIALIZATION;
    return FALSE;
  }
  zplat::CommonDialogRecord rec{
      save ? u"save" : u"open", ofn->hwndOwner, Str(ofn->lpstrTitle), ofn->Flags, u"", false, u""};
  zplat::FileDialogAnswer answer;
  answer.ok = false;
  if (!s.fileAnswers.empty()) {
    answer = s.fileAnswers.front();
    s.fileAnswers.pop_front();
  }
  HWND owner = ofn->hwndOwner && Get(ofn->hwndOwner) ? Root(ofn->hwndOwner) : nullptr;
  bool disabled = owner && IsWindowEnabled(owner);
  if (disabled) EnableWindow(owner, FALSE);

  // The initial file name lies in the caller's buffer: read no further than its nMaxFile units.
  std::u16string initial;
  for (DWORD i = 0; i < ofn->nMaxFile && ofn->lpstrFile[i]; ++i) initial += ofn->lpstrFile[i];
  FileDialogSession session{ofn, initial, {}};
  const ustr folder = InitialFolder(ofn, initial);
  FileDialogSession* outer = g_session;
  g_session = &session;
  HWND frame = CreateDialogIndirectParamW(nullptr, (LPCDLGTEMPLATEW)EmptyTemplate(WS_POPUP | WS_CAPTION),
                                          owner, FrameProc, 0);
  if (frame) {
    SetWindowTextW(frame, ofn->lpstrTitle ? ofn->lpstrTitle : (save ? u"Save As" : u"Open"));
    BuildFileDialogFrame(frame, ofn, save, folder, initial);
    SizeFileDialogFrame(frame, nullptr);
  }
  HWND child = nullptr;
  if (frame && (ofn->Flags & OFN_ENABLEHOOK) && ofn->lpfnHook) {
    DLGPROC hook = FileDialogHookProc;
    LPOFNHOOKPROC outerHook = g_pendingHook;
    g_pendingHook = ofn->lpfnHook;
    if (ofn->Flags & OFN_ENABLETEMPLATEHANDLE) {
      child = CreateDialogIndirectParamW(nullptr, (LPCDLGTEMPLATEW)ofn->hInstance, frame, hook, (LPARAM)ofn);
    } else if (ofn->Flags & OFN_ENABLETEMPLATE) {
      child = CreateDialogParamW(ofn->hInstance, ofn->lpTemplateName, frame, hook, (LPARAM)ofn);
    } else {
      child = CreateDialogIndirectParamW(nullptr, (LPCDLGTEMPLATEW)EmptyTemplate(WS_CHILD | DS_CONTROL),
                                         frame, hook, (LPARAM)ofn);
    }
    g_pendingHook = outerHook;
    if (!child) {
      s.commDlgError = CDERR_DIALOGFAILURE;
      DestroyWindow(frame);
      g_session = outer;
      if (disabled && Get(owner)) EnableWindow(owner, TRUE);
      rec.ok = false;
      s.commonDialogs.push_back(rec);
      return FALSE;
    }
    // The child dialog lies below the standard controls; the frame grows to hold it.
    SetWindowPos(child, nullptr, 0, kFrameStandardHeight, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SizeFileDialogFrame(frame, child);
    ShowWindow(child, SW_SHOWNA);
  }
  if (frame) ShowWindow(frame, SW_SHOW);
  SendFileNotify(child, CDN_INITDONE, ofn);
  if (!answer.path.empty()) {
    session.current = answer.path;
    if (frame) ShowChosenFile(frame, answer.path);
    SendFileNotify(child, CDN_SELCHANGE, ofn);
  }
  if (answer.act) answer.act(frame, child);
  PumpPosted();
  bool ok = answer.ok && !answer.path.empty();
  ustr path = answer.path;
  if (ok) {
    // The default extension is added to a name without one.
    size_t slash = path.find_last_of(u"\\/");
    size_t dot = path.find_last_of(u'.');
    if (ofn->lpstrDefExt && *ofn->lpstrDefExt && (dot == ustr::npos || (slash != ustr::npos && dot < slash)))
      path += u"." + Str(ofn->lpstrDefExt);
    session.current = path;
    if (path.size() + 1 > ofn->nMaxFile) {
      s.commDlgError = FNERR_BUFFERTOOSMALL;
      if (ofn->nMaxFile >= 2) *(WORD*)ofn->lpstrFile = (WORD)std::min<size_t>(path.size() + 1, 0xFFFF);
      ok = false;
    }
  }
  if (ok && !save && (ofn->Flags & OFN_FILEMUSTEXIST)) {
    // A file that is not there is refused by the dialog itself, before its hook is asked.
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      ustr text = path + u"\nFile not found.\nCheck the file name and try again.";
      MessageBoxW(frame, text.c_str(), ofn->lpstrTitle ? ofn->lpstrTitle : u"Open", MB_OK | MB_ICONWARNING);
      ok = false;
    }
  }
  if (ok && child) {
    SendFileNotify(child, CDN_FILEOK, ofn);
    if (Get(child) && GetWindowLongPtrW(child, DWLP_MSGRESULT)) ok = false;  // the hook refused the file
  }
  if (ok && save && (ofn->Flags & OFN_OVERWRITEPROMPT)) {
    // Only a file that exists asks; the kernel's path translation is not used here, so a Linux
    // file behind a Z: path is checked directly.
    std::string linux = ToUtf8(path);
    if (linux.size() > 2 && (linux[0] == 'Z' || linux[0] == 'z') && linux[1] == ':') linux = linux.substr(2);
    std::replace(linux.begin(), linux.end(), '\\', '/');
    if (FILE* f = fopen(linux.c_str(), "rb")) {
      fclose(f);
      ustr text = path + u" already exists.\nDo you want to replace it?";
      ok = MessageBoxW(frame, text.c_str(), ofn->lpstrTitle ? ofn->lpstrTitle : u"Save As",
                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
    }
  }
  if (ok) {
    CopyOut(path, ofn->lpstrFile, (int)ofn->nMaxFile);
    size_t slash = path.find_last_of(u"\\/");
    size_t dot = path.find_last_of(u'.');
    ofn->nFileOffset = (WORD)(slash == ustr::npos ? 0 : slash + 1);
    ofn->nFileExtension = (WORD)((dot == ustr::npos || dot < ofn->nFileOffset) ? path.size() : dot + 1);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle)
      CopyOut(path.substr(ofn->nFileOffset), ofn->lpstrFileTitle, (int)ofn->nMaxFileTitle);
    rec.result = path;
  }
  if (Get(frame)) DestroyWindow(frame);
  if (child) FileDialogHooks().erase(child);
  g_session = outer;
  if (disabled && Get(owner)) EnableWindow(owner, TRUE);
  rec.ok = ok;
  s.commonDialogs.push_back(rec);
  return ok;
}

}  // namespace zu

using namespace zu;

ZPLAT_API int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  State& s = S();
  zplat::MessageBoxRecord rec{hWnd, lpCaption ? Str(lpCaption) : ustr(u"Error"), Str(lpText), uType, 0};
  HWND owner = hWnd && Get(hWnd) ? Root(hWnd) : nullptr;
  bool disabled = owner && IsWindowEnabled(owner);
  if (disabled) EnableWindow(owner, FALSE);
  if (!s.messageBoxAnswers.empty()) {
    auto handler = std::move(s.messageBoxAnswers.front());
    s.messageBoxAnswers.pop_front();
    rec.answer = handler(rec);
  } else {
    rec.answer = DefaultAnswer(uType);
  }
  if (disabled && Get(owner)) EnableWindow(owner, TRUE);
  s.messageBoxes.push_back(rec);
  return rec.answer;
}

ZPLAT_API int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  ustr text = FromAscii(lpText), caption = FromAscii(lpCaption);
  return MessageBoxW(hWnd, text.c_str(), lpCaption ? caption.c_str() : nullptr, uType);
}

ZPLAT_API BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW ofn) {
  return FileDialog(ofn, false);
}
ZPLAT_API BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW ofn) {
  return FileDialog(ofn, true);
}
ZPLAT_API DWORD WINAPI CommDlgExtendedError(void) {
  return S().commDlgError;
}

ZPLAT_API BOOL WINAPI ChooseColorW(LPCHOOSECOLORW cc) {
  State& s = S();
  s.commDlgError = 0;
  if (!cc || cc->lStructSize != sizeof(CHOOSECOLORW)) {
    s.commDlgError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  zplat::CommonDialogRecord rec{u"color", cc->hwndOwner, u"", cc->Flags, u"", false, u""};
  zplat::ColorAnswer answer{false, 0};
  if (!s.colorAnswers.empty()) {
    answer = s.colorAnswers.front();
    s.colorAnswers.pop_front();
  }
  if (answer.ok) {
    cc->rgbResult = answer.color & 0xFFFFFF;
    char buf[16];
    snprintf(buf, sizeof buf, "#%02X%02X%02X", GetRValue(cc->rgbResult), GetGValue(cc->rgbResult),
             GetBValue(cc->rgbResult));
    rec.result = FromAscii(buf);
  }
  rec.ok = answer.ok;
  s.commonDialogs.push_back(rec);
  return answer.ok;
}

// ---- Shell folder browser ----
// An item list here holds one path: a 2-byte size, the path's UTF-16 characters and a zero
// terminator (the shape of a one-item list ending in a zero size).
static LPITEMIDLIST MakeIdList(const ustr& path) {
  size_t bytes = 2 + (path.size() + 1) * 2 + 2;
  BYTE* p = (BYTE*)CoTaskMemAlloc(bytes);
  if (!p) return nullptr;
  WORD cb = (WORD)(2 + (path.size() + 1) * 2);
  memcpy(p, &cb, 2);
  memcpy(p + 2, path.c_str(), (path.size() + 1) * 2);
  memset(p + cb, 0, 2);
  return (LPITEMIDLIST)p;
}

ZPLAT_API LPITEMIDLIST WINAPI SHBrowseForFolderW(LPBROWSEINFOW lpbi) {
  State& s = S();
  if (!lpbi) return nullptr;
  zplat::CommonDialogRecord rec{u"folder", lpbi->hwndOwner, Str(lpbi->lpszTitle), lpbi->ulFlags, u"", false,
                                u""};
  zplat::FolderAnswer answer{false, u""};
  if (!s.folderAnswers.empty()) {
    answer = s.folderAnswers.front();
    s.folderAnswers.pop_front();
  }
  HWND owner = lpbi->hwndOwner && Get(lpbi->hwndOwner) ? Root(lpbi->hwndOwner) : nullptr;
  static std::u16string* status = nullptr;
  std::u16string* outerStatus = status;
  status = &rec.status;
  // The browse window answers the messages its callback sends it.
  DLGPROC browseProc = [](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
    if (msg == BFFM_SETSTATUSTEXTW && status)
      *status = IS_INTRESOURCE((LPCWSTR)lp) ? ustr() : Str((LPCWSTR)lp);
    return msg == BFFM_SETSTATUSTEXTW || msg == BFFM_ENABLEOK || msg == BFFM_SETSELECTIONW;
  };
  HWND frame = CreateDialogIndirectParamW(nullptr, (LPCDLGTEMPLATEW)EmptyTemplate(WS_POPUP | WS_CAPTION),
                                          owner, browseProc, 0);
  if (frame) {
    SetWindowTextW(frame, u"Browse For Folder");
    ShowWindow(frame, SW_SHOW);
  }
  if (lpbi->lpfn) lpbi->lpfn(frame, BFFM_INITIALIZED, 0, lpbi->lParam);
  LPITEMIDLIST result = nullptr;
  if (answer.ok && !answer.path.empty()) {
    LPITEMIDLIST sel = MakeIdList(answer.path);
    if (lpbi->lpfn && sel) lpbi->lpfn(frame, BFFM_SELCHANGED, (LPARAM)sel, lpbi->lParam);
    result = sel;
    if (lpbi->pszDisplayName) {
      size_t cut = answer.path.find_last_of(u"\\/");
      CopyOut(cut == ustr::npos ? answer.path : answer.path.substr(cut + 1), lpbi->pszDisplayName, MAX_PATH);
    }
    rec.result = answer.path;
  }
  if (Get(frame)) DestroyWindow(frame);
  status = outerStatus;
  rec.ok = result != nullptr;
  s.commonDialogs.push_back(rec);
  return result;
}

ZPLAT_API BOOL WINAPI SHGetPathFromIDListW(LPCITEMIDLIST pidl, LPWSTR pszPath) {
  if (!pidl || !pszPath) return FALSE;
  const BYTE* p = (const BYTE*)pidl;
  WORD cb;
  memcpy(&cb, p, 2);
  if (cb < 4) {
    pszPath[0] = 0;
    return FALSE;
  }
  ustr path((const WCHAR*)(const void*)(p + 2), (cb - 2) / 2 - 1);
  CopyOut(path, pszPath, MAX_PATH);
  return TRUE;
}

ZPLAT_API void WINAPI ILFree(LPITEMIDLIST pidl) {
  CoTaskMemFree(pidl);
}
ZPLAT_API LPVOID WINAPI CoTaskMemAlloc(SIZE_T cb) {
  return malloc(cb ? cb : 1);
}
ZPLAT_API void WINAPI CoTaskMemFree(LPVOID pv) {
  free(pv);
}

ZPLAT_API HINSTANCE WINAPI ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                                         LPCWSTR lpDirectory, INT nShowCmd) {
  S().shell.push_back(
      zplat::ShellRecord{hwnd, Str(lpOperation), Str(lpFile), Str(lpParameters), Str(lpDirectory), nShowCmd});
  if (!lpFile || !*lpFile) return (HINSTANCE)(ULONG_PTR)ERROR_FILE_NOT_FOUND;
  return (HINSTANCE)(ULONG_PTR)42;  // above 32: success
}

// ---- Help and debugging output ----
ZPLAT_API BOOL WINAPI WinHelpW(HWND hWndMain, LPCWSTR lpszHelp, UINT uCommand, ULONG_PTR dwData) {
  S().help.push_back(zplat::HelpRecord{u"WinHelpW", hWndMain, Str(lpszHelp), uCommand, dwData});
  return TRUE;
}

ZPLAT_API HWND WINAPI HtmlHelpW(HWND hwndCaller, LPCWSTR pszFile, UINT uCommand, DWORD_PTR dwData) {
  S().help.push_back(zplat::HelpRecord{u"HtmlHelpW", hwndCaller, Str(pszFile), uCommand, dwData});
  return nullptr;
}

ZPLAT_API void WINAPI OutputDebugStringW(LPCWSTR lpOutputString) {
  S().debugOutput.push_back(Str(lpOutputString));
}
ZPLAT_API void WINAPI OutputDebugStringA(LPCSTR lpOutputString) {
  S().debugOutput.push_back(FromAscii(lpOutputString));
}

// ---- Popup menus ----
ZPLAT_API BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd,
                                     const RECT* prcRect) {
  State& s = S();
  int cmd = 0;
  if (!s.menuAnswers.empty()) {
    cmd = s.menuAnswers.front();
    s.menuAnswers.pop_front();
    // The user can pick only what the menu offers: any other answer dismisses it.
    if (cmd && !MenuOffersCommand(hMenu, (UINT)cmd)) cmd = 0;
  }
  zplat::CommonDialogRecord rec{
      u"menu", hWnd, u"", uFlags, cmd ? FromAscii(std::to_string(cmd).c_str()) : u"", cmd != 0};
  int count = GetMenuItemCount(hMenu);
  for (int i = 0; i < count; ++i) {
    WCHAR text[256];
    GetMenuStringW(hMenu, (UINT)i, text, 256, MF_BYPOSITION);
    rec.menuItems.push_back(text);
  }
  s.commonDialogs.push_back(rec);
  if (uFlags & TPM_RETURNCMD) return cmd;
  if (cmd && hWnd && !(uFlags & TPM_NONOTIFY)) PostMessageW(hWnd, WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
  return TRUE;
}
