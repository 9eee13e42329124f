// The Print Position Setting dialog (template 163): the image at the top edge, in the centre or at
// the back edge of the paper, with a picture of the position and of the paper direction.
#include <initializer_list>

#include "dialogs/detailframe.h"
#include "dialogs/layoutdialogs.h"
#include "dialogs/layoutdlgshared.h"
#include "framework/helpsupport.h"
#include "framework/cliptest.h"
#include "framework/controlwrappers.h"
#include "pages/layoutpage.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"

using namespace layoutdlg;

namespace {

// Lets the user choose one of three positions, held as 0, 1 or 2 in the record's nPrintPosition
// and mapped to three radio buttons. A click is proposed through DetailDialogChange; the buttons
// are then set from the record and the dialog is repainted, so the picture follows what was kept.
// OK reads the buttons once more, and Cancel goes through RestoreOemDevAndCancel. Rules and hints
// use the Layout page's tooltip window.
constexpr LONG kId = PRINT_POSITION_DLG_ID;
constexpr int kTop = 1892, kCenter = 1893, kBack = 1894, kPicture = 1896, kDirection = 1897, kIcon = 1891;

const int kReadOnly[] = {1892, 1893, 1894, 1895, 1032, 0};
#define NO_HELP 0xFFFFFFFFu
const DWORD kHelpIds[] = {1891, 9310,    1892, 9310,    1893, 9310,    1894, 9310,
                          1895, NO_HELP, 1897, NO_HELP, 1896, NO_HELP, 1015, NO_HELP,
                          1016, NO_HELP, 1069, NO_HELP, 1032, 9510,    0,    0};
// Controls for the text-clipping check that DetailDialogHelp receives, ended by a 0, 0 entry. Ids
// 1 and 2 are the standard OK and Cancel buttons.
const DetailClipControl kClip[] = {
    {1892, CLIPTEST_RADIO},      {1893, CLIPTEST_RADIO},   {1894, CLIPTEST_RADIO},
    {1895, CLIPTEST_STATIC},     {1, CLIPTEST_PUSHBUTTON}, {2, CLIPTEST_PUSHBUTTON},
    {1032, CLIPTEST_PUSHBUTTON}, {9, CLIPTEST_PUSHBUTTON}, {0, 0}};

// The dialog makes no tooltip window of its own: the Layout page's serves.
HWND TipWnd() {
  return LayoutTipWindow;
}

void ShowPosition(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  // A stored value above 2 has no button, so the buttons are left as they are.
  if (!p || p->nPrintPosition > 2) return;
  // All three are set each time, one on and two off, so no earlier mark remains after a refused
  // change.
  Check(hDlg, kTop, p->nPrintPosition == 0);
  Check(hDlg, kCenter, p->nPrintPosition == 1);
  Check(hDlg, kBack, p->nPrintPosition == 2);
}

// The position the buttons show; FALSE when none is selected.
BOOL ChosenPosition(HWND hDlg, BYTE* pValue) {
  // Must agree with ShowPosition: top is 0, centre 1, back 2. On FALSE the value is untouched and
  // callers keep what they put there.
  if (Checked(hDlg, kTop))
    *pValue = 0;
  else if (Checked(hDlg, kCenter))
    *pValue = 1;
  else if (Checked(hDlg, kBack))
    *pValue = 2;
  else
    return FALSE;
  return TRUE;
}

void OnPosition(HWND hDlg, int nId) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  // Begins with the stored position, so a click that leaves no button selected proposes no change.
  BYTE value = p->nPrintPosition;
  ChosenPosition(hDlg, &value);
  DetailDialogChange(hDlg, TipWnd(), static_cast<WORD>(nId), &p->nPrintPosition, &value, 1, kId);
  // Reads the record again: if the change was not kept, the mark returns to the former button.
  ShowPosition(hDlg);
  InvalidatePage(hDlg);
}

void OnDefault(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  const OEMDEV* d = Page(hDlg) ? LoadSheetDefaultOemDev(Page(hDlg)) : nullptr;
  FocusDlgItemOnce(hDlg, DETAIL_DEFAULT_BUTTON);
  if (!p || !d) return;
  p->nPrintPosition = d->nPrintPosition;
  // The rules run before ShowPosition, so a position they alter is the one the buttons show.
  RunRules(hDlg, TipWnd());
  Hints(hDlg, kId);
  ShowPosition(hDlg);
  InvalidatePage(hDlg);
}

void DrawPrintPositionPicture(HWND hDlg, const DRAWITEMSTRUCT* pItem) {
  OEMDEV* p = Oem(hDlg);
  WORD image = 0, mask = 0;
  // The direction picture is the same for all settings and needs no record; the position picture
  // depends on the stored value.
  if (pItem->CtlID == kDirection) {
    image = 471, mask = 472;
  } else if (p) {
    switch (p->nPrintPosition) {
      case 0:
        image = 469, mask = 470;
        break;
      case 1:
        image = 1020, mask = 1021;
        break;
      case 2:
        image = 1022, mask = 1023;
        break;
      // A value outside 0 to 2 has no picture, and nothing is drawn.
      default:
        return;
    }
  }
  DrawMaskedPicture(pItem, image, mask, TRUE);
}

void InitDialog(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  Begin(hDlg, pPage, kId);
  StoreStopIconRect(hDlg, InfoIconTable);
  DetailDialogInit(hDlg, pPage, TipWnd(), kId);
  ShowPosition(hDlg);
  DetailDisableReadOnly(hDlg, pPage, kReadOnly);
  // Comes after the read-only pass, so both pictures stay enabled in a locked sheet.
  EnableDlgItem(hDlg, kPicture, TRUE);
  EnableDlgItem(hDlg, kDirection, TRUE);
}

}  // namespace

INT_PTR CALLBACK PrintPositionSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  if (CallDeviceDialogHook(kId, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  switch (uMsg) {
    case WM_INITDIALOG:
      InitDialog(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_COMMAND: {
      if (!Page(hDlg)) return 0;
      switch (wParam) {
        case IDOK: {
          OEMDEV* p = Oem(hDlg);
          BYTE value = 0;
          // Without a selected button the record keeps its position. Unlike a width dialog, this
          // one has no invalid entry to report and closes in either case.
          if (p && ChosenPosition(hDlg, &value)) p->nPrintPosition = value;
          EndDialog(hDlg, 1);
          return 1;
        }
        case IDCANCEL:
          return RestoreOemDevAndCancel(hDlg, Page(hDlg));
        case 9:
          return DetailDialogHelp(hDlg, 9300, u"Print Position Settings Dialog", kClip);
        case DETAIL_DEFAULT_BUTTON:
          OnDefault(hDlg);
          return 1;
        case kTop:
        case kCenter:
        case kBack:
          // The three ids arrive bare because BN_CLICKED is 0 in the high word of wParam.
          OnPosition(hDlg, static_cast<int>(wParam));
          return 1;
        default:
          return 0;
      }
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      switch (item->CtlID) {
        case 1015:
          DrawInfoIcon(hDlg, item);
          return 1;
        case kIcon:
          DrawStopInfoIconItem(hDlg, item);
          return 1;
        case kPicture:
        case kDirection:
          DrawPrintPositionPicture(hDlg, item);
          return 0;
        default:
          return 0;
      }
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kHelpIds);
      return 0;
    default:
      return 0;
  }
}
