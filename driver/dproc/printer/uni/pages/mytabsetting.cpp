// The My Tab Setting dialog of the printer's Settings page: the printer's four My Tab switches in
// the printer sheet's working device options.
#include "pages/mytabsetting.h"

#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/dialoglaunch.h"
#include "framework/helpsupport.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

namespace {

const DWORD kSettingHelp[] = {862, 8202, 863, 8203, 864, 8204, 865, 8205, 0, 0};

BOOL Checked(HWND hDlg, int id) {
  return IsDlgButtonChecked(hDlg, id) == BST_CHECKED;
}

}  // namespace

void UpdateMyTabSettingEnables(HWND hDlg) {
  const BOOL show = Checked(hDlg, 862);
  EnableWindow(GetDlgItem(hDlg, 863), show);
  EnableWindow(GetDlgItem(hDlg, 864), show);
  EnableWindow(GetDlgItem(hDlg, 865), show && !Checked(hDlg, 863) && !Checked(hDlg, 864));
}

INT_PTR CALLBACK MyTabSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  LPPROPSHEETPAGEW pPage = reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
  switch (uMsg) {
    case WM_INITDIALOG: {
      pPage = reinterpret_cast<LPPROPSHEETPAGEW>(lParam);
      SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
      ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, MYTAB_SETTING_DLG_ID, pPage);
      if (const DispStringRow* t = FindDialogDispStringsBySection("Dlg_MyTab_Management")) ReplaceDlgDispString(hDlg, t);
      if (const DEVOPTION* d = pPage ? GetSheetDevOption(pPage) : nullptr) {
        CheckDlgButton(hDlg, 862, d->bMyTabShow ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(hDlg, 863, d->bMyTabShare ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(hDlg, 864, d->bMyTabEdit == 0 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(hDlg, 865, d->bMyTabGuide ? BST_CHECKED : BST_UNCHECKED);
      }
      UpdateMyTabSettingEnables(hDlg);
      return 1;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case 862:
        case 863:
        case 864:
          if (HIWORD(wParam) == BN_CLICKED) UpdateMyTabSettingEnables(hDlg);
          return 1;
        case IDOK:
          if (DEVOPTION* d = pPage ? GetSheetDevOption(pPage) : nullptr) {
            d->bMyTabShow = Checked(hDlg, 862) ? 1 : 0;
            d->bMyTabShare = Checked(hDlg, 863) ? 1 : 0;
            d->bMyTabEdit = Checked(hDlg, 864) ? 0 : 1;  // the box forbids editing
            d->bMyTabGuide = Checked(hDlg, 865) ? 1 : 0;
          }
          EndDialog(hDlg, IDOK);
          return 1;
        case IDCANCEL:
          EndDialog(hDlg, IDCANCEL);
          return 1;
        case 9:
          ShowHelp(hDlg, HELP_CONTEXT, 8201);
          return 1;
        default:
          return 0;
      }
    case WM_CONTEXTMENU:
      ShowHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU, HelpIdsToData(kSettingHelp));
      return 0;
    default:
      return 0;
  }
}

INT_PTR OpenMyTabSettingDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  const INT_PTR r = MyDialogBox(GetDlgResInst(), hPageWnd, MYTAB_SETTING_DLG_ID, MyTabSettingDlgProc,
                                reinterpret_cast<LPARAM>(pPage));
  if (r == IDOK) SendMessageW(GetParent(hPageWnd), PSM_CHANGED, reinterpret_cast<WPARAM>(hPageWnd), 0);
  return r;
}
