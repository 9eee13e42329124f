// The restore items of a set (which optional parts come back when it is applied): the check-box
// group that the Save dialog's second template and the Easy Set Option Setting dialog (template
// 170) share, and that dialog.
#include <cstring>

#include "dialogs/detailframe.h"
#include "dispstrings.h"
#include "dialogstrings.h"
#include "easyset/easysetui.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/helpsupport.h"
#include "modeldata/capability.h"
#include "settings/ruleenv.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

namespace {

// Moves the restore flags of a set between a byte array and a group of check boxes, and runs the
// dialog that edits them. Flags are put into the boxes when the dialog opens and read back only on
// OK, so the buttons that set the whole group change nothing but the boxes until then. The
// watermark-sharing box depends on both the watermark box and administrator access to the printer,
// and is updated whenever either set of boxes or the watermark box changes. The context passed at
// opening is kept in the dialog's user data and must outlive the dialog.
constexpr int kFirstItemBox = 1920;  // 1920..1926: restore items 0..6
constexpr int kShareBox = 1926;
constexpr int kWatermarkBox = 1925;
constexpr int kColourProfileBox = 1928;
constexpr int kSelectAll = 1034;
constexpr int kDefault = 1032;
constexpr LONG kOptionHelpTopic = 9845;

// Pairs that start with a control id, closed by a pair of zeros.
const DWORD kOptionHelpIds[] = {1919, 9850, 1920, 9860, 1921, 9870, 1922, 9880, 1923, 9890, 1924, 9900,
                                1925, 9910, 1926, 9920, 1928, 9921, 1034, 9923, 1032, 9510, 0,    0};

// The default restore items: every item off.
const BYTE kDefaultRestore[8] = {};
// The last flag stays 0, as the group has no box for it and ReadRestoreItemChecks does not write
// it.
const BYTE kAllRestore[8] = {1, 1, 1, 1, 1, 1, 1, 0};

// A missing page or sheet context counts as having no access.
BOOL HasRights(LPPROPSHEETPAGEW pPage) {
  const auto* pContext = reinterpret_cast<const SheetContext*>(pPage ? pPage->lParam : 0);
  if (!pContext) return FALSE;
  WCHAR printer[MAX_PATH] = {};
  // The last character of the buffer is not filled, so the printer name is terminated even if the
  // source field is not.
  std::memcpy(printer, pContext->szPrinterName, sizeof printer - sizeof(WCHAR));
  return HasPrinterAdminAccess(printer) ? TRUE : FALSE;
}

EasySetOptionContext* ContextOf(HWND hDlg) {
  return reinterpret_cast<EasySetOptionContext*>(GetWindowLongPtrW(hDlg, DWLP_USER));
}

}  // namespace

void SetRestoreItemChecks(HWND hDlg, LPPROPSHEETPAGEW pPage, const BYTE* pFlags) {
  if (!pFlags) return;
  for (int i = 0; i <= 6; ++i)
    CheckDlgButton(hDlg, kFirstItemBox + i, pFlags[i] ? BST_CHECKED : BST_UNCHECKED);
  // Without access the box is shown unchecked whatever the flag says. UpdateWatermarkShareCheck
  // must follow the loop, because it reads the watermark box that the loop has just set.
  if (!HasRights(pPage)) CheckDlgButton(hDlg, kShareBox, BST_UNCHECKED);
  UpdateWatermarkShareCheck(hDlg, pPage);
}

void UpdateWatermarkShareCheck(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const BOOL bEnable = IsDlgButtonChecked(hDlg, kWatermarkBox) == BST_CHECKED && HasRights(pPage);
  // Only the enabled state changes. The check mark stays, so clearing the watermark box and
  // setting it again brings back the earlier choice.
  EnableWindow(GetDlgItem(hDlg, kShareBox), bEnable);
}

void ReadRestoreItemChecks(HWND hDlg, LPPROPSHEETPAGEW pPage, BYTE* pFlags) {
  if (!pFlags) return;
  for (int i = 0; i <= 5; ++i) pFlags[i] = IsDlgButtonChecked(hDlg, kFirstItemBox + i) == BST_CHECKED ? 1 : 0;
  // Without access flag 6 keeps its old value: the box was cleared only for display, and storing
  // that would lose the set's own setting.
  if (HasRights(pPage)) pFlags[6] = IsDlgButtonChecked(hDlg, kShareBox) == BST_CHECKED ? 1 : 0;
}

// Hiding leaves the check state alone, so a hidden box is still read back on OK, and Select All
// still turns its flag on. Without loaded capabilities only the colour profile box is hidden.
void HideRestoreItemsByModel(HWND hDlg) {
  ShowWindow(GetDlgItem(hDlg, kColourProfileBox), SW_HIDE);
  if (!g_pCmnDevCap) return;
  const LONG overlayType = g_pCmnDevCap->Overlay_DlgType;
  if (!g_pCmnDevCap->PaperSourceTraySetting) ShowWindow(GetDlgItem(hDlg, 1922), SW_HIDE);
  if (overlayType != 1 && overlayType != 2) ShowWindow(GetDlgItem(hDlg, 1923), SW_HIDE);
  if (!g_pCmnDevCap->PerPageSetting) ShowWindow(GetDlgItem(hDlg, 1924), SW_HIDE);
}

INT_PTR CALLBACK EasySetOptionSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  // The device hook sees each message first; when it handles one, its result is returned and
  // nothing below runs.
  if (CallDeviceDialogHook(EASYSET_OPTION_TEMPLATE, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  switch (uMsg) {
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kOptionHelpIds);
      return 0;
    case WM_INITDIALOG: {
      auto* pContext = reinterpret_cast<EasySetOptionContext*>(lParam);
      // The later WM_COMMAND messages get the context from here through ContextOf.
      SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
      LPPROPSHEETPAGEW pPage = pContext ? pContext->pPage : nullptr;
      ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, EASYSET_OPTION_TEMPLATE, pPage);
      if (const DispStringRow* pRows = FindDialogDispStrings(EASYSET_OPTION_TEMPLATE))
        ReplaceDlgDispString(hDlg, pRows);
      ShowWindow(GetDlgItem(hDlg, kColourProfileBox), SW_HIDE);
      if (pContext) SetRestoreItemChecks(hDlg, pPage, pContext->pRestore);
      HideRestoreItemsByModel(hDlg);
      return 0;
    }
    case WM_COMMAND: {
      EasySetOptionContext* pContext = ContextOf(hDlg);
      LPPROPSHEETPAGEW pPage = pContext ? pContext->pPage : nullptr;
      switch (LOWORD(wParam)) {
        case IDOK:
          // The caller's flags are written only here, so Cancel leaves them as they were, even
          // after Default or Select All.
          if (pContext) ReadRestoreItemChecks(hDlg, pPage, pContext->pRestore);
          EndDialog(hDlg, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(hDlg, IDCANCEL);
          return TRUE;
        case 9:
          ShowHelp(hDlg, HELP_CONTEXT, kOptionHelpTopic);
          return TRUE;
        case kDefault:
          FocusDlgItemOnce(hDlg, kDefault);
          SetRestoreItemChecks(hDlg, pPage, kDefaultRestore);
          return TRUE;
        case kSelectAll:
          SetRestoreItemChecks(hDlg, pPage, kAllRestore);
          return TRUE;
        case kWatermarkBox:
          // Only a real click arrives as BN_CLICKED. CheckDlgButton sends none, which is why
          // SetRestoreItemChecks updates the sharing box itself.
          if (HIWORD(wParam) == BN_CLICKED) UpdateWatermarkShareCheck(hDlg, pPage);
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return 0;
  }
}

// A null context still opens the dialog, but no flags are loaded into it or stored from it.
INT_PTR OpenEasySetOptionDlg(HWND hParent, EasySetOptionContext* pContext) {
  return MyDialogBox(GetDlgResInst(), hParent, EASYSET_OPTION_TEMPLATE, EasySetOptionSettingDlgProc,
                     reinterpret_cast<LPARAM>(pContext));
}
