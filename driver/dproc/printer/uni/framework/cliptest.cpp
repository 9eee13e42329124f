// Text-fit diagnostic of the pages and dialogs.
#include "cliptest.h"

#include <algorithm>
#include <string>

namespace {

typedef std::u16string ustr;

// Item and control texts are read 256 characters at most.
const int kTextMax = 256;

ustr Number(LONG n) {
  std::string s = std::to_string(n);
  return ustr(s.begin(), s.end());
}

ustr Text(LPCWSTR p) {
  return p ? ustr(p) : ustr();
}

// A single "&" marks the mnemonic and is not shown; "&&" shows one "&".
ustr WithoutMnemonics(const ustr& text) {
  ustr out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (i + 1 < text.size() && text[i + 1] == u'&') {
        out += u'&';
        ++i;
      }
      // Drops a single mark, also one at the end of the text, so "Save && &Exit" becomes "Save &
      // Exit".
      continue;
    }
    out += text[i];
  }
  return out;
}

// Width of the text on a device context of the dialog with the control's font selected.
LONG TextWidth(HWND hDlg, HWND hCtrl, const ustr& text) {
  SIZE size = {};
  HDC hdc = GetDC(hDlg);
  if (!hdc) return 0;
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(hCtrl, WM_GETFONT, 0, 0));
  // A control that answers no font handle is measured with the font the context came with. A
  // selected font is taken out again before the context is released.
  HGDIOBJ old = font ? SelectObject(hdc, font) : nullptr;
  GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
  if (old) SelectObject(hdc, old);
  ReleaseDC(hDlg, hdc);
  return size.cx;
}

LONG WindowWidth(HWND h) {
  RECT rc = {};
  GetWindowRect(h, &rc);
  return rc.right - rc.left;
}

// Reads item i of a combo box or list box; the length is asked first so that a long item cannot
// overrun the buffer, and the text is cut to the usual 255 characters.
bool ReadItem(HWND hBox, UINT lenMsg, UINT textMsg, int i, ustr* text) {
  LRESULT len = SendMessageW(hBox, lenMsg, i, 0);
  if (len < 0) return false;
  std::u16string buf(static_cast<size_t>(len) + 1, u'\0');
  LRESULT got = SendMessageW(hBox, textMsg, i, reinterpret_cast<LPARAM>(&buf[0]));
  if (got < 0) return false;
  buf.resize(static_cast<size_t>(std::min<LRESULT>(got, len)));
  if (buf.size() > kTextMax - 1) buf.resize(kTextMax - 1);
  *text = buf;
  return true;
}

// Serves combo boxes and list boxes alike, with their count, length and text messages passed in.
// An error count is negative and runs no loop; an item that cannot be read is left out and the
// rest are still reported.
void Items(HWND hDlg, int nId, LPCWSTR pszName, LONG lKind, LONG lExtraMargin, LONG lLevel, UINT countMsg,
           UINT lenMsg, UINT textMsg) {
  if (IsControlHidden(hDlg, nId)) return;
  HWND hBox = GetDlgItem(hDlg, nId);
  LRESULT count = SendMessageW(hBox, countMsg, 0, 0);
  LONG width = WindowWidth(hBox);
  for (int i = 0; i < count; ++i) {
    ustr text;
    if (!ReadItem(hBox, lenMsg, textMsg, i, &text)) continue;
    ClipTestReport(lKind, pszName, width, TextWidth(hDlg, hBox, text), ClipTestKindMargin(lKind),
                   lExtraMargin, text.c_str(), lLevel);
  }
}

}  // namespace

LONG IsClipTestOn(HWND hDlg, HANDLE hPrinter) {
  (void)hDlg;
  BYTE keys[256] = {};
  if (!GetKeyboardState(keys)) return 0;
  // The key table tells left keys from right ones, and bit 0x80 means down. The printer is asked
  // after this test, so an ordinary call costs no printer access.
  if (!(keys[VK_LSHIFT] & 0x80) || !(keys[VK_LCONTROL] & 0x80) || !(keys[VK_LMENU] & 0x80)) return 0;
  DWORD type = 0, needed = 0, value = 0;
  if (GetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"ClipTest"), &type, reinterpret_cast<LPBYTE>(&value),
                      sizeof value, &needed) != ERROR_SUCCESS)
    return 0;
  return static_cast<LONG>(value);
}

void ClipTestBanner(LPCWSTR pszName, BOOL bStart) {
  ustr line =
      u"********** " + Text(pszName) + (bStart ? u" Start  " : u" Finish ") + u"********************\n";
  OutputDebugStringW(line.c_str());
}

LONG ClipTestKindMargin(LONG lKind) {
  switch (lKind) {
    case CLIPTEST_PUSHBUTTON:
      return 10;
    case CLIPTEST_CHECKBOX:
    case CLIPTEST_RADIO:
    case CLIPTEST_GROUPBOX:
      return 18;
    case CLIPTEST_COMBOITEM:
    case CLIPTEST_LISTITEM:
      return 23;
    default:
      return 0;
  }
}

// A control that does not exist counts as hidden. IsWindowVisible also looks at the parents, so
// nothing is reported while the dialog itself is hidden.
BOOL IsControlHidden(HWND hDlg, int nId) {
  HWND h = GetDlgItem(hDlg, nId);
  return !h || !IsWindowVisible(h);
}

void ClipTestControl(HWND hDlg, int nId, LONG lKind, LONG lExtraMargin, LONG lLevel) {
  if (IsControlHidden(hDlg, nId)) return;
  HWND hCtrl = GetDlgItem(hDlg, nId);
  WCHAR buf[kTextMax] = {};
  GetWindowTextW(hCtrl, buf, kTextMax);
  // Mnemonic marks take no room on screen, so they go before measuring. The name passed on is null
  // because the report line shows it for combo and list items only.
  ustr text = WithoutMnemonics(buf);
  ClipTestReport(lKind, nullptr, WindowWidth(hCtrl), TextWidth(hDlg, hCtrl, text), ClipTestKindMargin(lKind),
                 lExtraMargin, text.c_str(), lLevel);
}

void ClipTestComboItems(HWND hDlg, int nId, LPCWSTR pszName, LONG lExtraMargin, LONG lLevel) {
  Items(hDlg, nId, pszName, CLIPTEST_COMBOITEM, lExtraMargin, lLevel, CB_GETCOUNT, CB_GETLBTEXTLEN,
        CB_GETLBTEXT);
}

void ClipTestListItems(HWND hDlg, int nId, LPCWSTR pszName, LONG lExtraMargin, LONG lLevel) {
  Items(hDlg, nId, pszName, CLIPTEST_LISTITEM, lExtraMargin, lLevel, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT);
}

// The text must leave a reserve of 5 percent of the free width, and at least 4 pixels. Width 100
// with margin 10 has 90 free and 85 allowed; with 50 free, 47 would leave 3, so 46 are allowed.
// Level 2 writes short lines for misfits, 4 long lines for misfits, 3 long lines for every text,
// and other levels short lines for every text.
BOOL ClipTestReport(LONG lKind, LPCWSTR pszName, LONG lCtrlWidth, LONG lTextWidth, LONG lMargin,
                    LONG lExtraMargin, LPCWSTR pszText, LONG lLevel) {
  const LONG available = lCtrlWidth - lMargin - lExtraMargin;
  LONG allowed = static_cast<LONG>(available * 0.95);
  if (available - allowed < 4) allowed = available - 4;
  const bool fits = lTextWidth <= allowed;
  const bool item = lKind == CLIPTEST_COMBOITEM || lKind == CLIPTEST_LISTITEM;
  const bool everyLine = lLevel == 3 || (lLevel != 2 && lLevel != 4);
  const bool longForm = lLevel == 3 || lLevel == 4;
  if (!everyLine && fits) return TRUE;
  ustr line = fits ? u"Ok     " : u"Check!!";
  if (item)
    line += u"   " + Text(pszName) + u" -- \"" + Text(pszText) + u"\"";
  else
    line += u" \"" + Text(pszText) + u"\"";
  if (longForm)
    line += u"        #[DisplayWidth: " + Number(allowed) + u", CharWidth: " + Number(lTextWidth) +
            u", Ctrl: " + Number(lCtrlWidth) + u", Mrgn: " + Number(lMargin) + u", MrgnAdd: " +
            Number(lExtraMargin) + u"]#";
  line += u"\n";
  OutputDebugStringW(line.c_str());
  return fits ? TRUE : FALSE;
}

// Here the 5 percent just choose the rule: when they come to 4 pixels or more the whole free width
// counts, otherwise 4 pixels are taken off. With 90 free a text of 88 fits, though ClipTestReport
// would flag it; with 50 free the limit is 46.
LONG ClipTestFits(LONG lKind, LONG lWidth, LONG lTextWidth, LONG lMargin, LONG lExtraMargin) {
  (void)lKind;
  const LONG available = lWidth - lMargin - lExtraMargin;
  const LONG threshold = available - static_cast<LONG>(available * 0.95) >= 4 ? available : available - 4;
  return lTextWidth <= threshold ? 1 : 0;
}

LONG ClipTestDrawnItem(HWND hCombo, HWND hList, LPCWSTR pszText) {
  if (!hCombo || !pszText || !GetParent(hCombo) || !IsWindowVisible(hCombo)) return 1;
  LONG extra;
  switch (GetDlgCtrlID(hCombo)) {
    case 1053:
      extra = LOWORD(GetDialogBaseUnits()) + 32;
      break;
    case 1144:
    case 1179:
      extra = 20;
      break;
    case 1350:
    case 2180:
      extra = 0;
      break;
    default:
      return 1;
  }
  LONG margin = ClipTestKindMargin(CLIPTEST_COMBOITEM);
  // A list without a scroll bar gets that bar's width back. With a 17-pixel bar the margin falls
  // from 23 to 6, so a list 200 wide with 20 extra leaves 174 for the text.
  if (hList && !(GetWindowLongW(hList, GWL_STYLE) & WS_VSCROLL)) margin -= GetSystemMetrics(SM_CXVSCROLL);
  return ClipTestFits(CLIPTEST_COMBOITEM, WindowWidth(hList ? hList : hCombo),
                      TextWidth(hCombo, hCombo, Text(pszText)), margin, extra);
}
