// The preview pane.
#include "preview/previewpane.h"

#include <cstring>
#include <initializer_list>

#include "devicelib.h"
#include "dispstrings.h"
#include "framework/overlayfolder.h"
#include "framework/queries.h"
#include "preview/capabilitygrid.h"
#include "preview/printerview.h"
#include "framework/preview.h"
#include "settings/engine.h"
#include "framework/controlwrappers.h"
#include "sheetcontext/sheetaccess.h"

namespace {

// Runs the picture control of a page: what it shows, how it scrolls and what its two buttons do.
// PreviewPaneHandler takes the page's messages; initialisation records and subclasses the control,
// and activation or the view button resets scrolling and caption. DrawPreview then chooses between
// the settings drawing and the device library's figure. The state lives in the sheet's work area,
// so a view chosen on one page holds for the sheet's other pages too. The window procedure finds
// its entry there through the parent page, so a control must be recorded before its scrolling
// works.
constexpr DWORD kAddressLength = 64;

bool InList(LONG lValue, std::initializer_list<LONG> values) {
  for (LONG v : values)
    if (v == lValue) return true;
  return false;
}

// Zero stands for a page without a picture control. A shared control id does not make pages the
// same kind: 205 uses 1236 but is not one of the quality pages.
LONG PaneControlId(LONG lPageId) {
  if (InList(lPageId,
             {100, 101, 104, 109, 110, 112, 113, 161, 171, 187, 190, 200, 201, 202, 203, 204, 206, 2288}))
    return 1235;
  if (InList(lPageId, {102, 107, 156, 157, 207, 208})) return 1104;
  if (InList(lPageId, {105, 196, 205, 2531})) return 1236;
  return 0;
}

// Callers search by page or by control and pass null for the other; a null key matches nothing.
// The result points into the work area, so changes to it last.
PreviewPaneEntry* FindEntry(SheetWorkArea* pWork, HWND hPage, HWND hControl) {
  if (!pWork) return nullptr;
  // Clamped so that the loop stays inside the array whatever the count says.
  const DWORD count =
      pWork->PreviewPaneCount < SHEET_PREVIEW_PANES ? pWork->PreviewPaneCount : SHEET_PREVIEW_PANES;
  for (DWORD i = 0; i < count; ++i) {
    PreviewPaneEntry& e = pWork->PreviewPanes[i];
    if ((hPage && e.hPage == hPage) || (hControl && e.hControl == hControl)) return &e;
  }
  return nullptr;
}

// One scroll step of a bar of the picture control.
void ScrollStep(HWND hWnd, int nBar, WPARAM wParam, SheetWorkArea* pWork) {
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  GetScrollInfo(hWnd, nBar, &info);
  const LONG highest = info.nMax - static_cast<LONG>(info.nPage);
  LONG pos = info.nPos;
  switch (LOWORD(wParam)) {
    case SB_LINEUP:
      pos -= PANE_SCROLL_LINE;
      break;  // SB_LINELEFT
    case SB_LINEDOWN:
      pos += PANE_SCROLL_LINE;
      break;  // SB_LINERIGHT
    case SB_PAGEUP:
      pos -= static_cast<LONG>(info.nPage);
      break;
    case SB_PAGEDOWN:
      pos += static_cast<LONG>(info.nPage);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      pos = HIWORD(wParam);
      break;
    case SB_TOP:
      pos = info.nMin;
      break;
    case SB_BOTTOM:
      pos = highest;
      break;
    // Other codes, such as SB_ENDSCROLL, keep the position but still go through the limits and the
    // store below.
    default:
      break;
  }
  // The lower limit is applied last, so it wins when the page is larger than the range and the
  // upper limit falls below nMin.
  if (pos > highest) pos = highest;
  if (pos < info.nMin) pos = info.nMin;
  SCROLLINFO set = {};
  set.cbSize = sizeof set;
  // Only the position is written; range and page size stay as they are.
  set.fMask = SIF_POS;
  set.nPos = pos;
  SetScrollInfo(hWnd, nBar, &set, TRUE);
  if (pWork) {
    (nBar == SB_HORZ ? pWork->PaneScrollX : pWork->PaneScrollY) = pos;
    pWork->PaneScrolled = 1;
  }
  // Repaints only after a real move. DrawPreview reads the position back from the bar, so the bar
  // must be set before this.
  if (pos != info.nPos) InvalidateRect(hWnd, nullptr, FALSE);
}

void OpenPrinterWebPage(HWND hPage, LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* pWork = GetSheetWorkArea(pPage);
  if (!pWork) return;
  // One byte longer than the copy and zeroed, so the text is terminated even when the address
  // fills all 64 bytes.
  CHAR szAddress[kAddressLength + 1] = {};
  std::memcpy(szAddress, pWork->szPrinterAddress, kAddressLength);
  WCHAR szUrl[kAddressLength + 16] = {};
  if (FormatPrinterWebAddress(szAddress, szUrl, kAddressLength + 16)) ShellOpen(hPage, szUrl);
}

// Null until the module sets it; the page's initialisation tests it before the call.
HeaderFooterProgramLoader g_pfnLoadHeaderFooterPrograms = nullptr;

}  // namespace

BOOL IsPreviewDevicePage(LONG lPageId) {
  return lPageId == 102 || lPageId == 107;
}

BOOL IsPreviewQualityPage(LONG lPageId) {
  return lPageId == 105 || lPageId == 196 || lPageId == 2531;
}

HWND GetPreviewPaneControl(LONG lPageId, HWND hPage) {
  const LONG id = PaneControlId(lPageId);
  return id && hPage ? GetDlgItem(hPage, id) : nullptr;
}

BOOL FormatPrinterWebAddress(LPCSTR pszAddress, LPWSTR pszOut, DWORD cchOut) {
  if (!pszAddress || !pszAddress[0] || !pszOut || cchOut == 0) return FALSE;
  WCHAR szHost[kAddressLength] = {};
  MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, pszAddress, -1, szHost, kAddressLength);
  // The conversion does not terminate the text when it runs out of room, so the last place is
  // forced to zero.
  szHost[kAddressLength - 1] = 0;
  bool ipv6 = false;
  for (const WCHAR* p = szHost; *p; ++p) ipv6 = ipv6 || *p == u':' || *p == u'%';
  // Room for 63 characters, two brackets and the terminator, 66 in all. The finished address then
  // needs at most 7 + 65 + 1 characters and a terminator, 74 of the 80 places below.
  WCHAR szBracketed[kAddressLength + 2] = {};
  if (ipv6) {
    for (WCHAR* p = szHost; *p; ++p)
      if (*p == u'%') {
        *p = 0;
        break;
      }
    wsprintfW(szBracketed, u"[%s]", szHost);
  } else {
    lstrcpyW(szBracketed, szHost);
  }
  WCHAR szUrl[kAddressLength + 16] = {};
  wsprintfW(szUrl, u"http://%s/", szBracketed);
  // Cuts the text to the caller's buffer and terminates it; the result is TRUE even when it was
  // cut.
  lstrcpynW(pszOut, szUrl, static_cast<int>(cchOut));
  return TRUE;
}

void SetViewToggleCaption(LONG lPageId, HWND hPage, LONG bPrinterViewOn) {
  const char* key = !bPrinterViewOn                 ? "ViewPrinter"
                    : IsPreviewQualityPage(lPageId) ? "ViewQuality"
                                                    : "ViewPaper";
  // The table ends at a row with an empty key. The first row for the button with the wanted key
  // supplies the text, and without one the caption stays.
  for (const DispStringRow* row = g_CommonDispStrings; row->szKey[0]; ++row) {
    if (row->alControlIds[0] != PANE_VIEW_BUTTON_ID) continue;
    // Bounded by the field size, so a key that fills its field without a terminator is still
    // compared correctly.
    if (std::strncmp(row->szKey, key, sizeof row->szKey) != 0) continue;
    SetWindowTextW(GetDlgItem(hPage, PANE_VIEW_BUTTON_ID), row->szText);
    return;
  }
}

void EnableWebPageButton(HWND hPage, LPPROPSHEETPAGEW pPage) {
  const SheetWorkArea* pWork = GetSheetWorkArea(pPage);
  EnableDlgItem(hPage, PANE_WEB_BUTTON_ID, pWork && pWork->szPrinterAddress[0]);
}

void SubclassPreviewPane(LONG lPageId, HWND hPage, LPPROPSHEETPAGEW pPage) {
  if (!hPage || !pPage) return;
  SheetWorkArea* pWork = GetSheetWorkArea(pPage);
  if (!pWork) return;
  HWND hControl = GetPreviewPaneControl(lPageId, hPage);
  // A control beyond the limit is left alone: it keeps its own window procedure and has no entry,
  // so ResetPreviewScroll passes it by.
  if (!hControl || pWork->PreviewPaneCount >= SHEET_PREVIEW_PANES_USED) return;
  PreviewPaneEntry& e = pWork->PreviewPanes[pWork->PreviewPaneCount];
  e.hPage = hPage;
  e.hControl = hControl;
  e.pfnPrevious = nullptr;
  // The entry is counted before the procedure is swapped, so a message that arrives during the
  // swap finds it. While pfnPrevious is null, such a message goes to DefWindowProcW.
  ++pWork->PreviewPaneCount;
  e.pfnPrevious = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hControl, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PreviewPaneWndProc)));
}

void ResetPreviewScroll(LONG, HWND hPage, LONG, LPPROPSHEETPAGEW pPage, LONG) {
  PreviewPaneEntry* e = FindEntry(GetSheetWorkArea(pPage), hPage, nullptr);
  if (!e) return;
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  // With the structure otherwise zero, this sets range, page size and position to 0, so the next
  // DrawPreview starts unscrolled.
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  SetScrollInfo(e->hControl, SB_HORZ, &info, TRUE);
  SetScrollInfo(e->hControl, SB_VERT, &info, TRUE);
  EnableWindow(e->hControl, FALSE);
}

LRESULT CALLBACK PreviewPaneWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  HWND hParent = GetParent(hWnd);
  // Works only while the control is a direct child of the page dialog and DWLP_USER holds the
  // page; otherwise no entry is found and the default procedure answers.
  LPPROPSHEETPAGEW pPage =
      hParent ? reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hParent, DWLP_USER)) : nullptr;
  SheetWorkArea* pWork = pPage ? GetSheetWorkArea(pPage) : nullptr;
  PreviewPaneEntry* e = FindEntry(pWork, nullptr, hWnd);
  if (!e || !e->pfnPrevious) return DefWindowProcW(hWnd, uMsg, wParam, lParam);
  if (uMsg == WM_HSCROLL || uMsg == WM_VSCROLL) {
    ScrollStep(hWnd, uMsg == WM_HSCROLL ? SB_HORZ : SB_VERT, wParam, pWork);
    return 0;
  }
  return CallWindowProcW(e->pfnPrevious, hWnd, uMsg, wParam, lParam);
}

void DrawCapabilityPane(HDC hdc, const RECT* pRect, HWND hPage, HWND hTipWnd) {
  DrawCapabilityGrid(hdc, pRect, hPage, hTipWnd);
}

void DrawPreview(LONG lPageId, HWND hPage, HDC hdc, const RECT* pRect, LPPROPSHEETPAGEW pPage,
                 DWORD dwFlags) {
  if (!pRect) return;
  const SheetWorkArea* pWork = GetSheetWorkArea(pPage);
  const bool device = IsPreviewDevicePage(lPageId);
  // Device pages go on to the figure whatever the switch says. On the others a missing work area
  // counts as switched off.
  if (!device && !(pWork && pWork->PrinterViewOn)) {
    const BOOL bSubDialog = dwFlags == PANE_SUBDIALOG_FLAG ? 1 : 0;
    if (IsPreviewQualityPage(lPageId))
      DrawQualityPreview(hdc, pRect, pPage, bSubDialog);
    else
      DrawPagePreview(hdc, pRect, pPage, bSubDialog);
    return;
  }
  auto draw = reinterpret_cast<PFN_DrawPrinterView>(GetDeviceLibraryEntry(DEVLIB_DrawPrinterView));
  if (!draw) return;
  PrinterViewRequest request;
  // FillPrinterViewRequest sets only what applies and may return early, so the rest has to be zero
  // beforehand.
  std::memset(&request, 0, sizeof request);
  HWND hControl = GetPreviewPaneControl(lPageId, hPage);
  if (hControl) {
    const int x = GetScrollPos(hControl, SB_HORZ), y = GetScrollPos(hControl, SB_VERT);
    // Moves the drawing against the scroll position: at 30 the figure starts 30 pixels further
    // left.
    SetViewportOrgEx(hdc, -x, -y, nullptr);
  }
  RECT shrunk = *pRect;
  InflateRect(&shrunk, -2, -2);
  FillPrinterViewRequest(device ? PRINTER_VIEW_DEVICE : PRINTER_VIEW_DOCUMENT, pPage, &request, 0);
  draw(hdc, &shrunk, &request);
  // The origin goes back before the frame is drawn, so the frame stays at the control's edge while
  // the figure scrolls.
  if (hControl) SetViewportOrgEx(hdc, 0, 0, nullptr);
  DrawSunkenFrame(hdc, pRect);
}

void PreviewPaneHandler(LONG lPageId, HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_COMMAND: {
      // Zero is BN_CLICKED, so other notifications of the buttons are ignored.
      if (HIWORD(wParam) != 0) return;
      LPPROPSHEETPAGEW pPage = reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hPage, DWLP_USER));
      SheetWorkArea* pWork = pPage ? GetSheetWorkArea(pPage) : nullptr;
      if (!pWork) return;
      if (LOWORD(wParam) == PANE_VIEW_BUTTON_ID) {
        // Switched first, because the caption below is chosen by the new state and so is the
        // drawing after the repaint.
        pWork->PrinterViewOn = pWork->PrinterViewOn ? 0 : 1;
        ResetPreviewScroll(lPageId, hPage, 0, pPage, static_cast<LONG>(pWork->PrinterViewOn));
        SetViewToggleCaption(lPageId, hPage, static_cast<LONG>(pWork->PrinterViewOn));
        InvalidatePage(hPage);
      } else if (LOWORD(wParam) == PANE_WEB_BUTTON_ID) {
        OpenPrinterWebPage(hPage, pPage);
      }
      return;
    }
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (!hdr || hdr->code != static_cast<UINT>(PSN_SETACTIVE)) return;
      LPPROPSHEETPAGEW pPage = reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hPage, DWLP_USER));
      const SheetWorkArea* pWork = pPage ? GetSheetWorkArea(pPage) : nullptr;
      const LONG on = pWork ? static_cast<LONG>(pWork->PrinterViewOn) : 0;
      ResetPreviewScroll(lPageId, hPage, 0, pPage, on);
      // The switch belongs to the sheet and may have changed on another page, so the caption is
      // renewed on each activation.
      SetViewToggleCaption(lPageId, hPage, on);
      return;
    }
    case WM_INITDIALOG: {
      // At this point the page comes from lParam, not from DWLP_USER as in the other cases.
      LPPROPSHEETPAGEW pPage = reinterpret_cast<LPPROPSHEETPAGEW>(lParam);
      // Must precede the reset, which finds the control through the entry recorded here.
      SubclassPreviewPane(lPageId, hPage, pPage);
      SheetWorkArea* pWork = pPage ? GetSheetWorkArea(pPage) : nullptr;
      ResetPreviewScroll(lPageId, hPage, 0, pPage, pWork ? static_cast<LONG>(pWork->PrinterViewOn) : 0);
      if (pWork && !pWork->PrinterAddressRead) {
        GetSheetPrinterAddress(pPage);
        // Set whatever the read yielded, so the printer's address is asked for once per sheet and
        // not by each page.
        pWork->PrinterAddressRead = 1;
      }
      // The device's header/footer programs, which the summary's header/footer cell shows.
      if (g_pCmnDevCap && g_pCmnDevCap->HeaderFooterNumber_HeaderFooter && g_pfnLoadHeaderFooterPrograms)
        g_pfnLoadHeaderFooterPrograms(hPage, pPage);
      return;
    }
    default:
      return;
  }
}

void SetHeaderFooterProgramLoader(HeaderFooterProgramLoader pfnLoad) {
  g_pfnLoadHeaderFooterPrograms = pfnLoad;
}
