// The Version dialog and the Version page: the version texts, the logo painted by the device
// library with the texts centred under it, and the messages of each window.
#include "pages/versionpage.h"

#include <commctrl.h>

#include <cstring>
#include <initializer_list>

#include "devicelib.h"
#include "dialogs/detailframe.h"
#include "dialogtexts.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/numtext.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/helpsupport.h"
#include "framework/pagehooks.h"
#include "modeldata/versions.h"
#include "settings/userstore.h"
#include "sheetcontext/sheetaccess.h"
#include "starttexts.h"
#include "startup.h"

namespace {

constexpr DWORD kNoHelp = static_cast<DWORD>(-1);
constexpr int kBoxChars = 350;
constexpr int kLineChars = 260;
constexpr LPCWSTR kCoreVersion = u"2.05.167-0.12a";
constexpr LPCWSTR kSubVersion = u"1.0.0.0";

enum : int {
  kLogo = 1224,
  kDriverName = 1225,
  kBlankLine = 1226,
  kVersionLine = 1170,
  kVersionBox = 2227,
  kNotice1 = 1171,
  kNotice2 = 1172,
  kNotice3 = 1174,
  kClose = 2265
};

// Pairs of control id and help topic, ended by 0, 0. Only the close button (2265) has a topic; the
// texts and the logo have none.
const DWORD kDialogHelpIds[] = {1224,    kNoHelp, 1225,    kNoHelp, 1226,    kNoHelp, 1170, kNoHelp, 1171,
                                kNoHelp, 1172,    kNoHelp, 1174,    kNoHelp, 2265,    9110, 0,       0};
const DWORD kPageHelpIds[] = {1224, kNoHelp, 1225, kNoHelp, 1226, kNoHelp, 1170, kNoHelp,
                              1171, kNoHelp, 1172, kNoHelp, 1174, kNoHelp, 0,    0};

// The page's table: no model section fills it, so its texts stay empty.
DispStringRow g_VersionPageRows[] = {
    {{VERSION_PAGE_ID}, {}, "Prop_Version"},
    {{-1}, {}, "Version"},
    {{-1}, {}, "Version_Core"},
    {{-1}, {}, "Version_Sub"},
    {{-1}, {}, "Version_VDF"},
    {{1176}, {}, "DriverInfo"},
    {{}, {}, ""},
};

// Appends at most what the room of the box leaves.
void Append(LPWSTR pszBox, LPCWSTR pszText) {
  // The length leaves one place for the terminating null. With 340 characters in the box the room
  // is 350 - 1 - 340 = 9, and lstrcpynW gets 10 because its count includes the null. Longer text
  // is cut off, and a full box stays unchanged.
  const int nLength = lstrlenW(pszBox);
  const int nRoom = kBoxChars - 1 - nLength;
  if (nRoom <= 0) return;
  lstrcpynW(pszBox + nLength, pszText, nRoom + 1);
}

// Keys compared without regard to case over at most 31 characters.
BOOL SameKey(const char* a, const char* b) {
  // Folds only the letters a to z, independent of the locale. Keys that agree in all 31 characters
  // count as equal, even without a terminator among them.
  for (int i = 0; i < 31; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return FALSE;
    if (!x) return TRUE;
  }
  return TRUE;
}

// The table ends at the first row with an empty key. A null table or an unknown key gives null,
// and BuildVersionText then leaves that line out.
const DispStringRow* FindRow(const DispStringRow* pTable, const char* pszKey) {
  for (const DispStringRow* p = pTable; p && p->szKey[0]; ++p)
    if (SameKey(p->szKey, pszKey)) return p;
  return nullptr;
}

void BuildVersionText(HWND hDlg, const DispStringRow* pTable) {
  // The window procedures must have stored the page in DWLP_USER before this runs. Without a page,
  // or when the name cannot be read, the name line is emptied.
  auto* pPage = reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
  WCHAR szName[kLineChars] = {};
  if (pPage && !GetDriverNameOf(GetSheetPrinter(pPage), szName, kLineChars)) szName[0] = 0;
  SetDlgItemTextW(hDlg, kDriverName, szName);

  WCHAR szLine[kLineChars] = {};
  lstrcpynW(szLine, g_szVersionLabel, kLineChars - 1);
  const int nUsed = lstrlenW(szLine);
  if (nUsed < kLineChars - 1) {
    // The space replaces the terminator, and the copy that follows ends the text again. With a
    // label of 8 characters the version starts at index 9 and has 260 - 8 - 1 = 251 places, null
    // included, which is exactly the rest of the buffer.
    szLine[nUsed] = u' ';
    lstrcpynW(szLine + nUsed + 1, GetVersionString(VERSION_DRIVER), kLineChars - nUsed - 1);
  }
  SetDlgItemTextW(hDlg, kVersionLine, szLine);

  const DispStringRow* pCore = FindRow(pTable, "Version_Core");
  const DispStringRow* pSub = FindRow(pTable, "Version_Sub");
  const DispStringRow* pVdf = FindRow(pTable, "Version_VDF");
  int nLongest = 0;
  for (const DispStringRow* p : {pCore, pSub, pVdf})
    if (p && lstrlenW(p->szText) > nLongest) nLongest = lstrlenW(p->szText);
  // Tab stops count in dialog units, about four to an average character. A longest label of 12
  // characters gives 4 * 12 + 4 = 52, one character past the label, so the colons of all lines
  // stand in one column.
  INT nTabStop = 4 * nLongest + 4;
  SendDlgItemMessageW(hDlg, kVersionBox, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&nTabStop));

  // Joins the five version strings with dots, so "1", "2" and "3" would begin "1.2.3". The buffer
  // starts zeroed, so the text is still terminated after a dot has overwritten its last null.
  WCHAR szVdf[kLineChars] = {};
  for (VersionStringId id :
       {VERSION_BASIC, VERSION_UISETUP, VERSION_LOCALIZE, VERSION_COMMAND, VERSION_RULES}) {
    const int n = lstrlenW(szVdf);
    if (id != VERSION_BASIC && n < kLineChars - 1) szVdf[n] = u'.';
    const int m = lstrlenW(szVdf);
    lstrcpynW(szVdf + m, GetVersionString(id), kLineChars - 1 - m);
  }
  WCHAR szBox[kBoxChars] = {};
  const struct {
    const DispStringRow* pRow;
    LPCWSTR pszValue;
  } lines[] = {{pCore, kCoreVersion}, {pSub, kSubVersion}, {pVdf, szVdf}};
  for (const auto& line : lines) {
    if (!line.pRow) continue;
    // The break goes in only after existing text, so a missing first row leaves no blank line at
    // the top.
    if (szBox[0]) Append(szBox, u"\r\n");
    Append(szBox, line.pRow->szText);
    Append(szBox, u"\t: ");
    Append(szBox, line.pszValue);
  }
  SetDlgItemTextW(hDlg, kVersionBox, szBox);
  const int anNotices[] = {kNotice1, kNotice2, kNotice3};
  for (int i = 0; i < 3; ++i) {
    LPCWSTR pszNotice = GetCopyrightNotice(i);
    SetDlgItemTextW(hDlg, anNotices[i], pszNotice ? pszNotice : u"");
  }
}

// WM_PAINT of both windows: the logo above the texts, the texts centred.
INT_PTR PaintVersionWindow(HWND hDlg) {
  // The picture is drawn straight onto the dialog, so the control in its place is hidden. This
  // comes before BeginPaint, so that the area it uncovers belongs to the same paint.
  ShowDlgItem(hDlg, kLogo, FALSE);
  RECT rcClient;
  GetClientRect(hDlg, &rcClient);
  const LONG x = rcClient.left + (rcClient.right - rcClient.left) / 2;
  LONG y = 0;
  RECT rc;
  if (HWND hName = GetDlgItem(hDlg, kDriverName); hName && GetWindowRect(hName, &rc)) {
    MapWindowPoints(HWND_DESKTOP, hDlg, reinterpret_cast<POINT*>(&rc), 2);
    // Half the distance from the top edge to the driver name: a name at 80 gives 40. Without that
    // control y stays 0.
    y = rc.top / 2;
  }
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hDlg, &ps);
  // The library may not offer this entry; the window then has no logo. BeginPaint and EndPaint run
  // either way, because without them the area would stay invalid and WM_PAINT would keep coming.
  if (auto pfn = reinterpret_cast<PFN_DrawLogoVersionTab>(GetDeviceLibraryEntry(DEVLIB_DrawLogoVersionTab)))
    pfn(hdc, hDlg, x, y);
  EndPaint(hDlg, &ps);
  for (int nId : {kDriverName, kVersionLine, kVersionBox, kNotice1, kNotice2, kNotice3}) {
    HWND hItem = GetDlgItem(hDlg, nId);
    if (!hItem || !GetWindowRect(hItem, &rc)) continue;
    MapWindowPoints(HWND_DESKTOP, hDlg, reinterpret_cast<POINT*>(&rc), 2);
    const LONG cx = rc.right - rc.left;
    // Only the left edge changes: a control 300 wide in a client area of 400 moves to 50. FALSE
    // suppresses the repaint, as a move that invalidates the window here would cause another
    // WM_PAINT.
    MoveWindow(hItem, rcClient.left + (rcClient.right - rcClient.left - cx) / 2, rc.top, cx,
               rc.bottom - rc.top, FALSE);
  }
  return 1;
}

}  // namespace

INT_PTR CALLBACK VersionDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR lHooked = 0;
  if (CallDeviceDialogHook(VERSION_DIALOG_ID, hDlg, uMsg, wParam, lParam, &lHooked)) return lHooked;
  switch (uMsg) {
    case WM_INITDIALOG: {
      // Stored first, because BuildVersionText takes the page, and through it the printer, from
      // here.
      SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
      const DispStringRow* pTable = FindDialogDispStrings(VERSION_DIALOG_ID);
      if (pTable) ReplaceDlgDispString(hDlg, pTable);
      BuildVersionText(hDlg, pTable);
      FinishDialogInit(hDlg, reinterpret_cast<void*>(lParam));
      return 0;
    }
    case WM_PAINT:
      return PaintVersionWindow(hDlg);
    case WM_COMMAND:
      // The whole wParam is compared, so the notification code in its high word must be 0, a plain
      // click.
      if (wParam == IDOK || wParam == kClose) return EndDialogOk(hDlg);
      if (wParam == IDCANCEL) {
        EndDialog(hDlg, IDCANCEL);
        return 1;
      }
      return 0;
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kDialogHelpIds);
      return 0;
    default:
      return 0;
  }
}

INT_PTR VersionPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR lResult = 0;
  if (RunPageHookChain(PAGE_CHAIN_VERSION, VERSION_PAGE_ID, hDlg, uMsg, wParam, lParam, &lResult))
    return lResult;
  switch (uMsg) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
      ReplaceDlgDispString(hDlg, g_VersionPageRows);
      // The page's own table has the three version rows, so their lines appear even while the
      // labels are empty. The longest label is then 0 and the tab stop 4 * 0 + 4 = 4.
      BuildVersionPageText(hDlg);
      return 0;
    case WM_PAINT:
      return PaintVersionWindow(hDlg);
    case WM_NOTIFY: {
      const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
      if (!pHeader) return 0;
      if (pHeader->code == PSN_HELP) {
        ShowHelp(hDlg, HELP_CONTEXT, 9000);
      } else if (pHeader->code == PSN_SETACTIVE) {
        HWND hSheet = GetParent(hDlg);
        // Posted and not sent, so the focus moves to the tab control after the sheet has finished
        // activating the page. TRUE says that wParam is a window handle.
        if (HWND hTab = hSheet ? PropSheet_GetTabControl(hSheet) : nullptr)
          PostMessageW(hSheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hTab), TRUE);
      }
      return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kPageHelpIds);
      return 0;
    default:
      return 0;
  }
}

void BuildVersionDlgText(HWND hDlg) {
  BuildVersionText(hDlg, FindDialogDispStrings(VERSION_DIALOG_ID));
}
void BuildVersionPageText(HWND hDlg) {
  BuildVersionText(hDlg, g_VersionPageRows);
}

// The page travels as the dialog's lParam, which VersionDlgProc stores at WM_INITDIALOG.
INT_PTR OpenVersionDlg(HWND hParent, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hParent, VERSION_DIALOG_ID, VersionDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}

// The 0 is what the dialog procedure returns for the message; the caller of the dialog gets IDOK
// through EndDialog.
INT_PTR EndDialogOk(HWND hDlg) {
  EndDialog(hDlg, IDOK);
  return 0;
}

void FinishDialogInit(HWND, void*) {}
