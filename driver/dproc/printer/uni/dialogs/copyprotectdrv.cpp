// The copy-protect dialog 3270 of the models whose driver draws the pattern. It carries controls of
// both pages of the copy-protect edit dialog and lets their procedures handle them on its own
// window; it adds the custom text with its font, the pattern pictures, OK, Cancel and Help.
#include <cstring>

#include "overlay/copyprotectdlg.h"
#include "dialogs/copyprotectshared.h"
#include "dialogs/detailframe.h"
#include "dialogs/layoutdlgshared.h"
#include "devicelib.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/helpsupport.h"
#include "framework/numtext.h"
#include "framework/pagehooks.h"
#include "messagetables.h"
#include "modeldata/optiontables.h"
#include "overlay/facenames.h"
#include "settings/editfields.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"

using namespace cpdlg;

namespace {

// The string, default and other item controls carry the same ids here as on the print-items page,
// which is what lets that page's procedure work on this window.
constexpr int kPattern = 2155, kString = 2129, kText = 1678, kFont = 1350, kDefault = 1032;
constexpr LONG kCustomString = 100;

// Pairs of control id and help context, closed by 0, 0. Neighbouring controls may share a context:
// 2150 and 2151 both lead to 5831.
const DWORD kDrvHelp[] = {3270, 5830, 2150, 5831, 2151, 5831, 2152, 5832, 2153, 5832, 2154, 5833, 2155, 5833,
                          2156, 5834, 2157, 5834, 1683, 5835, 2129, 5835, 1678, 5835, 1685, 5836, 1350, 5836,
                          2141, 5837, 2142, 5837, 2143, 5838, 2144, 5838, 1032, 9510, 0,    0};

// The id of the selected string row; -1 without a selection.
LONG SelectedStringId(HWND hDlg) {
  // The item data of a string row is a pointer to its OptionEntry, so the entries must stay alive
  // as long as the combo box shows them. The result -1 differs from kCustomString, so callers
  // treat a missing selection like any other string.
  const LRESULT cur = ComboGetCurSel(hDlg, kString);
  if (cur < 0) return -1;
  const LRESULT data = ComboGetItemData(hDlg, kString, static_cast<LONG>(cur));
  if (data == CB_ERR || data == 0) return -1;
  return reinterpret_cast<const OptionEntry*>(data)->nValue;
}

void EnableCustomText(HWND hDlg) {
  // Reads the selection from the combo box and not from the settings, so the string list must be
  // filled and selected before this runs.
  EnableWindow(GetDlgItem(hDlg, kText), SelectedStringId(hDlg) == kCustomString);
}

void ShowCustomText(HWND hDlg, const OEMDEV* p) {
  WCHAR text[32];
  // The stored field is copied and cut at 31 characters first, because it may lack a terminator.
  std::memcpy(text, p->szCPText, sizeof text);
  text[31] = 0;
  SetDlgItemTextW(hDlg, kText, text);
}

void SelectFont(HWND hDlg, const OEMDEV* p) {
  WCHAR face[32];
  std::memcpy(face, p->szCPFontName, sizeof face);
  face[31] = 0;
  // The search starts at the top and compares the whole name without regard to case. A font that
  // is not in the list leaves the combo box without a selection, and DrvOk then keeps the stored
  // name.
  const LRESULT at = SendDlgItemMessageW(hDlg, kFont, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(face));
  ComboSetCurSel(hDlg, kFont, at == CB_ERR ? -1 : static_cast<LONG>(at));
}

void FillFonts(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  ComboResetContent(hDlg, kFont);
  // Without a page, a work area or a face list the combo box simply stays empty.
  SheetWorkArea* w = pPage ? GetSheetWorkArea(pPage) : nullptr;
  const auto* list = w ? static_cast<const FaceNameList*>(w->pFaceNameList) : nullptr;
  for (FaceNameNode* node = list ? GetFontListHead(list) : nullptr; node; node = node->pNext) {
    WCHAR face[FACE_NAME_UNITS];
    std::memcpy(face, node->szFace, sizeof face);
    face[FACE_NAME_UNITS - 1] = 0;
    SendDlgItemMessageW(hDlg, kFont, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face));
  }
}

// Runs after the page procedures have handled WM_INITDIALOG, so the string combo box already has
// its selection when EnableCustomText reads it. The fonts must be filled before SelectFont can
// find one.
void DrvInit(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Oem reads the page from this slot, so it has to be stored first.
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  OEMDEV* p = Oem(hDlg);
  if (!pPage || !p) return;
  ShowCustomText(hDlg, p);
  EnableCustomText(hDlg);
  FillFonts(hDlg, pPage);
  SelectFont(hDlg, p);
  LimitEditFieldText(hDlg, kText, 30);
}

// The custom text and its font reach the settings here and not while they are edited, unlike the
// controls of the two pages.
void DrvOk(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  WCHAR text[32] = {};
  GetDlgItemTextW(hDlg, kText, text, 32);
  // A custom string without text is refused before anything is written: the dialog stays open with
  // the focus on the text box.
  if (SelectedStringId(hDlg) == kCustomString && !text[0]) {
    ShowMessageByIdStr(hDlg, 1, 32, 0, MB_ICONWARNING, nullptr, nullptr);
    FocusDlgItem(hDlg, kText);
    return;
  }
  WCHAR stored[32] = {};
  std::memcpy(stored, text, sizeof text);
  stored[31] = 0;
  std::memcpy(p->szCPText, stored, sizeof stored);
  const LRESULT font = ComboGetCurSel(hDlg, kFont);
  if (font >= 0) {
    WCHAR face[FACE_NAME_UNITS + 1] = {};
    // CB_GETLBTEXT takes no buffer size, so the length is asked first. The buffer has one unit
    // more than FACE_NAME_UNITS for the terminator.
    if (SendDlgItemMessageW(hDlg, kFont, CB_GETLBTEXTLEN, static_cast<WPARAM>(font), 0) <= FACE_NAME_UNITS) {
      ComboGetLBText(hDlg, kFont, static_cast<LONG>(font), face);
      WCHAR name[32] = {};
      // Copies at most 31 characters into a zeroed array, so a longer face name is cut and the
      // stored name still ends in zero.
      for (int i = 0; i < 31 && face[i]; ++i) name[i] = face[i];
      std::memcpy(p->szCPFontName, name, sizeof name);
    }
  }
  EndDialog(hDlg, 1);
}

// The print-items page's procedure has already handled the same button press and put back the
// string selection, so EnableCustomText sees the default string. What is left to restore here is
// the text and the font.
void DrvDefault(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  OEMDEV* p = Oem(hDlg);
  const OEMDEV* d = page ? LoadSheetDefaultOemDev(page) : nullptr;
  if (!p || !d) return;
  std::memcpy(p->szCPText, d->szCPText, sizeof p->szCPText);
  std::memcpy(p->szCPFontName, d->szCPFontName, sizeof p->szCPFontName);
  ShowCustomText(hDlg, p);
  EnableCustomText(hDlg);
  SelectFont(hDlg, p);
}

// By now the page procedure has committed the selection or, if the rules refused it, selected the
// old row again; this reads the outcome. The text box is enabled before it gets the focus because
// a disabled window cannot take it.
void DrvStringSelected(HWND hDlg) {
  if (SelectedStringId(hDlg) == kCustomString) {
    EnableWindow(GetDlgItem(hDlg, kText), TRUE);
    FocusDlgItem(hDlg, kText);
  } else {
    EnableWindow(GetDlgItem(hDlg, kText), FALSE);
  }
}

}  // namespace

void DrawDrvPatternItem(HWND hDlg, const DRAWITEMSTRUCT* pItem) {
  // An item id of -1 means the combo box has no row to draw, so just the focus is handled.
  if (pItem->itemID == static_cast<UINT>(-1)) {
    DrawItemFocus(pItem, 0);
    return;
  }
  if (pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    DrawItemBackground(pItem, 0);
    if (const auto* row = reinterpret_cast<const OptionEntry*>(pItem->itemData)) {
      const LONG id = row->nValue;
      // Pattern numbers 1 to 8 become offsets 0 to 7, any other number the first picture. Number 3
      // loads bitmap 1023, or 1013 if the device library has no 1023.
      const int offset = id >= 1 && id <= 8 ? static_cast<int>(id - 1) : 0;
      HMODULE device = GetDeviceLibrary();
      HBITMAP bitmap = nullptr;
      if (device) {
        bitmap = LoadBitmapW(reinterpret_cast<HINSTANCE>(device), MAKEINTRESOURCEW(1021 + offset));
        if (!bitmap)
          bitmap = LoadBitmapW(reinterpret_cast<HINSTANCE>(device), MAKEINTRESOURCEW(1011 + offset));
      }
      if (bitmap) {
        BITMAP info = {};
        GetObjectW(bitmap, sizeof info, &info);
        // The largest square at the top left of the bitmap is used, at most 84 pixels wide: 100 by
        // 90 gives 84, 60 by 40 gives 40. It is then scaled to 28 by 28.
        LONG side = info.bmWidth < info.bmHeight ? info.bmWidth : info.bmHeight;
        if (side > 84) side = 84;
        const RECT& r = pItem->rcItem;
        const int x = r.left + LOWORD(GetDialogBaseUnits()) / 2;
        // Centres the picture in the row: a height of 32 leaves 2 pixels above and below.
        const int y = r.top + ((r.bottom - r.top) - 28) / 2;
        HDC memory = CreateCompatibleDC(pItem->hDC);
        if (memory) {
          // When a monochrome bitmap is copied to a colour device, its 0 bits take the text colour
          // and its 1 bits the background colour, here grey on white. Both are put back afterwards
          // because the name is drawn on the same device context.
          const COLORREF text = SetTextColor(pItem->hDC, RGB(128, 128, 128));
          const COLORREF back = SetBkColor(pItem->hDC, RGB(255, 255, 255));
          HGDIOBJ old = SelectObject(memory, bitmap);
          StretchBlt(pItem->hDC, x, y, 28, 28, memory, 0, 0, side, side, SRCCOPY);
          // The bitmap has to leave the memory context before DeleteObject, which fails on a
          // selected bitmap.
          SelectObject(memory, old);
          SetTextColor(pItem->hDC, text);
          SetBkColor(pItem->hDC, back);
          DeleteDC(memory);
        }
        DeleteObject(bitmap);
      }
      WCHAR name[OPTION_NAME_SIZE];
      std::memcpy(name, row->szName, sizeof name);
      name[OPTION_NAME_SIZE - 1] = 0;
      DrawOwnerItemBitmap(pItem, OWNER_ITEM_NO_ICON_COLUMN, 0, 0, 0, name, 32, 32);
    }
  }
  if (pItem->itemAction == ODA_FOCUS || ((pItem->itemState & ODS_FOCUS) && GetFocus() == pItem->hwndItem))
    DrawItemFocus(pItem, 0);
}

// After the hook, the combo box helper and help, both page procedures see each message before the
// switch below does. Their return values are dropped, so this switch decides the dialog's answer,
// and its command handlers can build on what the pages have just done.
INT_PTR CALLBACK CopyProtectDrvEditDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  if (CallDeviceDialogHook(COPY_PROTECT_DRV_DLG_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  PageComboProc(hDlg, uMsg, wParam, lParam);
  if (uMsg == WM_HELP || uMsg == WM_CONTEXTMENU) {
    ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kDrvHelp);
    return 1;
  }
  // The snapshot Cancel goes back to is taken before the page procedures' opening steps, so that
  // the string item they may switch on is undone by Cancel like every other change.
  if (uMsg == WM_INITDIALOG)
    if (auto* pPage = reinterpret_cast<LPPROPSHEETPAGEW>(lParam))
      if (OEMDEV* snapshot = GetSheetOemDevSnapshot(pPage))
        if (const OEMDEV* p = GetSheetOemDev(pPage)) std::memcpy(snapshot, p, sizeof(OEMDEV));
  CopyProtectItemPageProc(hDlg, uMsg, wParam, lParam);
  CopyProtectMethodPageProc(hDlg, uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_INITDIALOG:
      DrvInit(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 1;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (m->CtlType == ODT_COMBOBOX && m->CtlID == kPattern) {
        m->itemHeight = 32;
        return 1;
      }
      return 0;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID == kPattern) {
        DrawDrvPatternItem(hDlg, item);
        return 1;
      }
      return 0;
    }
    case WM_COMMAND:
      // Controls can send notifications before WM_INITDIALOG has stored the page; those are
      // ignored.
      if (!Page(hDlg)) return 0;
      switch (wParam) {
        case IDOK:
          DrvOk(hDlg);
          return 1;
        case IDCANCEL:
          return layoutdlg::RestoreOemDevAndCancel(hDlg, Page(hDlg));
        case 9:
          ShowHelp(hDlg, HELP_CONTEXT, 5830);
          return 1;
        case kDefault:
          DrvDefault(hDlg);
          return 1;
        case MAKEWPARAM(kString, CBN_SELENDOK):
          DrvStringSelected(hDlg);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}
