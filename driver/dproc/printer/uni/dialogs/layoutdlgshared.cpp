/*
 * Keeps the property sheet page of a detail dialog in the window's DWLP_USER slot and builds the
 * shared helpers on it. Begin has to run before the helpers that go through Page, since it fills
 * that slot. The openers at the end pass the page to the dialog as its parameter.
 */
#include "dialogs/layoutdlgshared.h"

#include "dialogs/detailframe.h"
#include "dialogs/layoutdialogs.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/controlhelpers.h"
#include "framework/dimensionspin.h"
#include "framework/dialoglaunch.h"
#include "framework/helpsupport.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "startup.h"

namespace layoutdlg {

// Null until Begin has stored the page; a dialog can receive messages before WM_INITDIALOG, so
// callers must allow for that.
LPPROPSHEETPAGEW Page(HWND hDlg) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
}

OEMDEV* Oem(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  return page ? GetSheetOemDev(page) : nullptr;
}

void Begin(HWND hDlg, LPPROPSHEETPAGEW pPage, LONG lDialogId) {
  // Stored first, so that messages sent while the texts are being replaced already find the page.
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  // The settings rules find a window's features by the window's own id.
  if (GetWindowLongPtrW(hDlg, GWLP_ID) == 0) SetWindowLongPtrW(hDlg, GWLP_ID, lDialogId);
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, lDialogId, pPage);
  // A dialog id without rows of its own gets only the common texts.
  if (const DispStringRow* rows = FindDialogDispStrings(lDialogId)) ReplaceDlgDispString(hDlg, rows);
}

HWND CreateToolWnd(HWND hDlg) {
  CreateInfoIconTips(hDlg);
  return CreateTooltipWindow(hDlg);
}

void RunRules(HWND hDlg, HWND hTipWnd) {
  CheckPageRules(hDlg, hTipWnd);
}

void Hints(HWND hDlg, LONG lDialogId) {
  BuildHintTexts(hDlg, Page(hDlg), lDialogId, 1);
}

BOOL TakeSpinEcho(HWND hDlg) {
  // The :: picks the global function that takes the page, not this one.
  return ::TakeSpinEcho(Page(hDlg));
}

void DrawMaskedPicture(const DRAWITEMSTRUCT* pItem, WORD wImage, WORD wMask, BOOL bPlainColours) {
  if (!pItem || !wImage) return;
  HINSTANCE module = GetImgResInstance();
  HBITMAP image = LoadBitmapW(module, MAKEINTRESOURCEW(wImage));
  HBITMAP mask = LoadBitmapW(module, MAKEINTRESOURCEW(wMask));
  if (image && mask) {
    // The size comes packed, width in the low 32 bits and height in the high: 32 by 16 is
    // 0x0000001000000020.
    const ULONGLONG size = GetBitmapSize(image);
    const int w = static_cast<int>(size & 0xFFFFFFFFu), h = static_cast<int>(size >> 32);
    // Blitting a monochrome bitmap to a colour DC turns 0 bits into the text colour and 1 bits
    // into the background colour, so black and white are needed for the mask to clear or keep
    // pixels exactly.
    const COLORREF text = bPlainColours ? SetTextColor(pItem->hDC, RGB(0, 0, 0)) : 0;
    const COLORREF back = bPlainColours ? SetBkColor(pItem->hDC, RGB(255, 255, 255)) : 0;
    if (HDC mem = CreateCompatibleDC(pItem->hDC)) {
      HGDIOBJ old = SelectObject(mem, mask);
      // The mask must go first: its black pixels clear the target and its white ones keep it. The
      // image is then XORed in, so a cleared pixel takes the image's colour, and a kept one stays
      // unchanged where the image is black.
      BitBlt(pItem->hDC, pItem->rcItem.left, pItem->rcItem.top, w, h, mem, 0, 0, SRCAND);
      SelectObject(mem, image);
      BitBlt(pItem->hDC, pItem->rcItem.left, pItem->rcItem.top, w, h, mem, 0, 0, SRCINVERT);
      // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back before
      // the clean-up.
      SelectObject(mem, old);
      DeleteDC(mem);
    }
    if (bPlainColours) {
      SetTextColor(pItem->hDC, text);
      SetBkColor(pItem->hDC, back);
    }
  }
  // Released separately, so that one bitmap is freed even when the other failed to load.
  if (image) DeleteObject(image);
  if (mask) DeleteObject(mask);
}

BOOL Checked(HWND hDlg, int nId) {
  // An indeterminate box counts as not checked.
  return ButtonGetCheck(hDlg, nId) == BST_CHECKED;
}

void Check(HWND hDlg, int nId, BOOL bOn) {
  ButtonSetCheck(hDlg, nId, bOn ? BST_CHECKED : BST_UNCHECKED);
}

INT_PTR RestoreOemDevAndCancel(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  CancelDialogRestore(hDlg, pPage);
  // Tells the dialog manager that the message was handled; it is not the dialog's result.
  return 1;
}

}  // namespace layoutdlg

// --- Openers ---------------------------------------------------------------------------------------

namespace {
// The page is passed as a bare pointer and must stay valid for as long as the dialog is open.
INT_PTR Open(HWND hPageWnd, LPPROPSHEETPAGEW pPage, int nTemplate, DLGPROC pfnProc) {
  return MyDialogBox(GetDlgResInst(), hPageWnd, nTemplate, pfnProc, reinterpret_cast<LPARAM>(pPage));
}
}  // namespace

INT_PTR OpenBindingMarginDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  return Open(hPageWnd, pPage, BINDING_MARGIN_DLG_ID, BindingMarginDlgProc);
}
INT_PTR OpenImageShiftDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  return Open(hPageWnd, pPage, IMAGE_SHIFT_DLG_ID, ImageShiftSettingDlgProc);
}
INT_PTR OpenPrintPositionDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  return Open(hPageWnd, pPage, PRINT_POSITION_DLG_ID, PrintPositionSettingDlgProc);
}
INT_PTR OpenStyleSettingDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  return Open(hPageWnd, pPage, STYLE_SETTING_DLG_ID, StyleSettingDlgProc);
}
INT_PTR OpenBookletSettingDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  return Open(hPageWnd, pPage, BOOKLET_SETTING_DLG_ID, BookletSettingDlgProc);
}
INT_PTR OpenPerfectBindingDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  return Open(hPageWnd, pPage, PERFECT_BINDING_DLG_ID, PerfectBindingDlgProc);
}
INT_PTR OpenTabImageShiftDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  return Open(hPageWnd, pPage, TAB_IMAGE_SHIFT_DLG_ID, TabImageShiftDlgProc);
}
