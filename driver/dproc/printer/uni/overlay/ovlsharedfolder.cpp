// The Overlay Shared Folder dialog (template 221 of ZEDQ_DLG): the device option's shared overlay
// folder in an edit field, the folder browser, and OK only for a network folder that exists and can
// be written; Cancel puts back the folder and the settings as they were when the dialog opened.
#include "overlay/ovlsharedfolder.h"

#include <shlobj.h>

#include <cstring>

#include "dialogs/detailframe.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/cliptest.h"
#include "framework/controlhelpers.h"
#include "framework/dialoglaunch.h"
#include "framework/dialogstate.h"
#include "framework/helpsupport.h"
#include "framework/overlayfolder.h"
#include "messagetables.h"
#include "settings/editfields.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

namespace {

constexpr DWORD kPathField = sizeof(DEVOPTION::szOverlaySharedPath) / sizeof(WCHAR);  // 261

// Each open dialog's own data: the folder it found at its start, for Cancel, and its tooltip window.
struct SharedFolderState {
  WCHAR szSavedFolder[kPathField];
  HWND hTipWnd;
};

HWND TipOf(HWND hDlg) {
  const SharedFolderState* state = FindDialogState<SharedFolderState>(hDlg);
  return state ? state->hTipWnd : nullptr;
}

const DWORD kHelpIds[] = {IDC_OVL_SHARED_FOLDER_EDIT,
                          8093,
                          IDC_OVL_SHARED_FOLDER_BROWSE,
                          8094,
                          IDC_OVL_SHARED_FOLDER_LABEL,
                          static_cast<DWORD>(-1),
                          HINT_ICON_ID,
                          static_cast<DWORD>(-1),
                          HINT_TEXT_ID,
                          static_cast<DWORD>(-1),
                          IDC_OVL_SHARED_FOLDER_SEPARATOR,
                          static_cast<DWORD>(-1),
                          0,
                          0};

const DetailClipControl kClipControls[] = {{IDC_OVL_SHARED_FOLDER_EDIT, CLIPTEST_STATIC},
                                           {IDOK, CLIPTEST_PUSHBUTTON},
                                           {IDCANCEL, CLIPTEST_PUSHBUTTON},
                                           {DETAIL_DEFAULT_BUTTON, CLIPTEST_PUSHBUTTON},
                                           {9, CLIPTEST_PUSHBUTTON},
                                           {0, 0}};

LPPROPSHEETPAGEW PageOf(HWND hDlg) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
}

DEVOPTION* DevOptionOf(HWND hDlg) {
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  return page ? GetSheetDevOption(page) : nullptr;
}

// The stored path may fill its field without a terminator.
void CopyPath(LPWSTR pszOut, const WCHAR* pszField) {
  DWORD n = 0;
  while (n + 1 < kPathField && pszField[n]) ++n;
  std::memcpy(pszOut, pszField, n * sizeof(WCHAR));
  pszOut[n] = 0;
}

// The text of the first row of the folder browser's table that lists the control id; empty when none.
void BrowseRowText(LONG lControlId, LPWSTR pszOut, DWORD cchOut) {
  pszOut[0] = 0;
  const DispStringRow* rows = FindDialogDispStringsBySection("Dlg_Overlay_SharedFolderEdit");
  for (const DispStringRow* row = rows; row && row->alControlIds[0]; ++row) {
    for (int i = 0; i < DISP_STRING_IDS && row->alControlIds[i]; ++i) {
      if (row->alControlIds[i] != lControlId) continue;
      lstrcpynW(pszOut, row->szText, static_cast<int>(cchOut));
      return;
    }
  }
}

void InitDialog(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  DEVOPTION* dev = pPage ? GetSheetDevOption(pPage) : nullptr;
  SharedFolderState* state = MakeDialogState<SharedFolderState>(hDlg);
  if (state && dev) CopyPath(state->szSavedFolder, dev->szOverlaySharedPath);
  OEMDEV* working = pPage ? GetSheetOemDev(pPage) : nullptr;
  OEMDEV* snapshot = pPage ? GetSheetOemDevSnapshot(pPage) : nullptr;
  if (working && snapshot) std::memcpy(snapshot, working, sizeof(OEMDEV));

  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, OVL_SHARED_FOLDER_TEMPLATE_ID, pPage);
  if (const DispStringRow* rows = FindDialogDispStringsBySection("Dlg_Overlay_SharedFolder"))
    ReplaceDlgDispString(hDlg, rows);

  if (state) {
    if (state->hTipWnd) DestroyWindow(state->hTipWnd);
    state->hTipWnd = CreateTooltipWindow(hDlg);
  }
  StoreStopIconRect(hDlg, InfoIconTable);
  CheckPageRules(hDlg, TipOf(hDlg));
  BuildHintTexts(hDlg, pPage, OVL_SHARED_FOLDER_TEMPLATE_ID, 1);
  LimitEditFieldText(hDlg, IDC_OVL_SHARED_FOLDER_EDIT, OVL_SHARED_FOLDER_LIMIT);
  SetDlgItemTextW(hDlg, IDC_OVL_SHARED_FOLDER_EDIT, state ? state->szSavedFolder : u"");
}

void ChooseSharedFolder(HWND hDlg) {
  WCHAR heading[350] = {};
  if (const DispStringRow* rows = FindDialogDispStringsBySection("Dlg_Overlay_SharedFolderEdit"))
    GetDispString(rows, "OSFF_Folder_Select", heading, 350);
  WCHAR display[MAX_PATH] = {};
  BROWSEINFOW bi{};
  bi.hwndOwner = hDlg;
  bi.pidlRoot = nullptr;
  bi.pszDisplayName = display;
  bi.lpszTitle = heading;
  bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
  bi.lpfn = BrowseFolderCallback;
  LPITEMIDLIST items = SHBrowseForFolderW(&bi);
  if (!items) return;
  WCHAR path[MAX_PATH + 1] = {};
  if (SHGetPathFromIDListW(items, path)) {
    if (DEVOPTION* dev = DevOptionOf(hDlg)) {
      std::memset(dev->szOverlaySharedPath, 0, sizeof dev->szOverlaySharedPath);
      lstrcpynW(dev->szOverlaySharedPath, path, kPathField);
    }
    SetDlgItemTextW(hDlg, IDC_OVL_SHARED_FOLDER_EDIT, path);
  }
  ILFree(items);
}

void Warn(HWND hDlg, LONG lText) {
  ShowMessageById(hDlg, OVL_SHARED_FOLDER_MSG_CAPTION, lText, 0, MB_ICONWARNING, 0, 0);
}

void OnOk(HWND hDlg) {
  DEVOPTION* dev = DevOptionOf(hDlg);
  WCHAR path[kPathField] = {};
  GetDlgItemTextW(hDlg, IDC_OVL_SHARED_FOLDER_EDIT, path, kPathField);
  if (dev) {
    std::memset(dev->szOverlaySharedPath, 0, sizeof dev->szOverlaySharedPath);
    std::memcpy(dev->szOverlaySharedPath, path, sizeof path);
  }
  // A network folder: two backslashes and at least one more character.
  if (lstrlenW(path) < 3 || path[0] != u'\\' || path[1] != u'\\') {
    Warn(hDlg, OVL_SHARED_FOLDER_MSG_NOT_NETWORK);
    return;
  }
  if (dev) ProbeOverlaySharedFolder(dev);
  if (!IsOverlaySharedFolderPresent(dev)) {
    Warn(hDlg, OVL_SHARED_FOLDER_MSG_NOT_FOUND);
  } else if (!IsOverlaySharedFolderWritable(dev)) {
    Warn(hDlg, OVL_SHARED_FOLDER_MSG_NOT_WRITABLE);
  } else {
    EndDialog(hDlg, IDOK);
  }
}

void OnCancel(HWND hDlg) {
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  const SharedFolderState* state = FindDialogState<SharedFolderState>(hDlg);
  if (DEVOPTION* dev = DevOptionOf(hDlg); dev && state) {
    std::memset(dev->szOverlaySharedPath, 0, sizeof dev->szOverlaySharedPath);
    std::memcpy(dev->szOverlaySharedPath, state->szSavedFolder, sizeof state->szSavedFolder);
  }
  CancelDialogRestore(hDlg, page);
}

}  // namespace

void ShortenFolderStatusText(HDC hdc, LPCWSTR pszPath, LONG lMaxWidth, LPWSTR pszOut, DWORD cchOut) {
  if (!pszOut || !cchOut) return;
  pszOut[0] = 0;
  if (!pszPath) return;
  int n = lstrlenW(pszPath);
  auto width = [&](int count) -> LONG {
    SIZE size{};
    if (!hdc || !GetTextExtentPoint32W(hdc, pszPath, count, &size)) return 0;
    return size.cx;
  };
  const bool cut = width(n) >= lMaxWidth;
  while (n > 0 && width(n) >= lMaxWidth) --n;
  const DWORD room = cchOut - 1 - (cut ? 3 : 0);
  if (static_cast<DWORD>(n) > room) n = static_cast<int>(room);
  std::memcpy(pszOut, pszPath, n * sizeof(WCHAR));
  pszOut[n] = 0;
  if (cut) lstrcpynW(pszOut + n, u"...", 4);
}

int CALLBACK BrowseFolderCallback(HWND hBrowse, UINT uMsg, LPARAM lParam, LPARAM /*lpData*/) {
  if (uMsg != BFFM_INITIALIZED && uMsg != BFFM_SELCHANGED) return 0;
  if (uMsg == BFFM_INITIALIZED) {
    WCHAR title[DISP_STRING_TEXT] = {};
    BrowseRowText(OVL_SHARED_FOLDER_BROWSE_ID, title, DISP_STRING_TEXT);
    if (title[0]) SetWindowTextW(hBrowse, title);
  }
  // At the start nothing is selected: the status text is empty.
  WCHAR path[MAX_PATH + 1] = {};
  if (uMsg == BFFM_SELCHANGED && lParam) SHGetPathFromIDListW(reinterpret_cast<LPCITEMIDLIST>(lParam), path);
  WCHAR status[MAX_PATH + 4] = {};
  HDC hdc = GetDC(hBrowse);
  ShortenFolderStatusText(hdc, path, OVL_SHARED_FOLDER_STATUS_WIDTH, status, MAX_PATH + 4);
  if (hdc) ReleaseDC(hBrowse, hdc);
  SendMessageW(hBrowse, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(status));
  return 0;
}

INT_PTR CALLBACK OvlSharedFolderDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_NCDESTROY) FreeDialogState<SharedFolderState>(hDlg);
  INT_PTR hooked = 0;
  if (CallDeviceDialogHook(OVL_SHARED_FOLDER_TEMPLATE_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  switch (uMsg) {
    case WM_INITDIALOG:
      InitDialog(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return TRUE;
    case WM_DRAWITEM:
      return DrawTipsBulbButton(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_OVL_SHARED_FOLDER_EDIT:
          if (HIWORD(wParam) == EN_UPDATE)
            CheckEditFieldOnChange(hDlg, IDC_OVL_SHARED_FOLDER_EDIT, FALSE, 0, 0, OVL_SHARED_FOLDER_LIMIT);
          return TRUE;
        case IDC_OVL_SHARED_FOLDER_BROWSE:
          ChooseSharedFolder(hDlg);
          return TRUE;
        case IDOK:
          OnOk(hDlg);
          return TRUE;
        case IDCANCEL:
          OnCancel(hDlg);
          return TRUE;
        case 9:
          DetailDialogHelp(hDlg, OVL_SHARED_FOLDER_HELP_TOPIC, u"Overlay shared folder Dialog",
                           kClipControls);
          return TRUE;
      }
      return FALSE;
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kHelpIds);
      return TRUE;
    case WM_DESTROY:
      if (SharedFolderState* state = FindDialogState<SharedFolderState>(hDlg); state && state->hTipWnd) {
        DestroyWindow(state->hTipWnd);
        state->hTipWnd = nullptr;
      }
      return FALSE;
  }
  return FALSE;
}

INT_PTR OpenOverlaySharedFolderDlg(HWND hOwner, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hOwner, OVL_SHARED_FOLDER_TEMPLATE_ID, OvlSharedFolderDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
