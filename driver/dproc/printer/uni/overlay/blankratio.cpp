// The blank-page question: its texts from the model's "Pop_ChkBlankRatio" section, the printer's
// name and the ratio's display name in the caption and statement, the caller's page list, and only
// Yes or No closing it.
#include "overlay/blankratio.h"

#include <string>

#include "dialogstrings.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "messagetables.h"
#include "modeldata/optiontables.h"
#include "msgformat.h"
#include "settings/userstore.h"
#include "startup.h"

namespace {

// The display name of the first "ChkBlankRatio_op" row whose id is the ratio; empty when none.
std::u16string RatioName(BYTE ratio) {
  const BuiltInOptionTable* table = FindBuiltInOptionTable("ChkBlankRatio_op");
  if (!table) return {};
  DWORD n = CountOptionRows(table);
  for (DWORD i = 0; i < n; ++i) {
    const OptionEntry* row = OptionTableRow(table, i);
    if (row->nValue == (LONG)ratio)
      return std::u16string(
          row->szName, lstrlenW(row->szName) < OPTION_NAME_SIZE ? lstrlenW(row->szName) : OPTION_NAME_SIZE);
  }
  return {};
}

void InitBlankRatioDlg(HWND hDlg, const BlankRatioDlgContext* ctx) {
  if (const DispStringRow* rows = FindDialogDispStrings(BLANK_RATIO_TEMPLATE_ID))
    ReplaceDlgDispString(hDlg, rows);
  if (HMENU sys = GetSystemMenu(hDlg, FALSE)) EnableMenuItem(sys, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  if (ctx && ctx->pOemDev && ctx->phPrinter && *ctx->phPrinter) {
    WCHAR name[260] = {};
    GetPrinterNameOf(*ctx->phPrinter, name, 260);
    WCHAR label[350] = {};
    if (const DispStringRow* other = FindDialogDispStringsBySection("Property_Other"))
      GetDispString(other, "ChkBlankRatio", label, 350);
    std::u16string caption = std::u16string(name) + u" [" + label + u"]";
    SetWindowTextW(hDlg, caption.c_str());

    std::u16string ratio = RatioName(ctx->pOemDev->nChkBlankRatio);
    WCHAR statement[512] = {};
    if (!ratio.empty()) {
      WCHAR format[512] = {};
      GetMessageText(BLANK_RATIO_MSG_STATEMENT, format, 512);
      FormatArg arg{FORMAT_ARG_STRING, 0, ratio.c_str()};
      FormatModelText(statement, 512, format, &arg, 1);
    }
    SetDlgItemTextW(hDlg, IDC_BLANK_RATIO_STATEMENT, statement);
    WCHAR question[512] = {};
    GetMessageText(BLANK_RATIO_MSG_QUESTION, question, 512);
    SetDlgItemTextW(hDlg, IDC_BLANK_RATIO_QUESTION, question);
    SetDlgItemTextW(hDlg, IDC_BLANK_RATIO_PAGES, ctx->pszPages ? ctx->pszPages : u"");
  }
  CenterWindowOnDesktop(hDlg);
  SetFocus(GetDlgItem(hDlg, IDYES));
}

}  // namespace

INT_PTR CALLBACK BlankRatioDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
      InitBlankRatioDlg(hDlg, reinterpret_cast<const BlankRatioDlgContext*>(lParam));
      return 0;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (wParam != IDC_BLANK_RATIO_ICON || !item) return 0;
      DrawIconEx(item->hDC, item->rcItem.left, item->rcItem.top, LoadIconW(nullptr, IDI_INFORMATION), 32, 32,
                 0, nullptr, DI_NORMAL);
      return 1;
    }
    case WM_COMMAND:
      // Only Yes and No end the question; Escape and the greyed Close item do nothing.
      if (!GetWindowLongPtrW(hDlg, DWLP_USER)) return 0;
      if (LOWORD(wParam) == IDYES || LOWORD(wParam) == IDNO) EndDialog(hDlg, LOWORD(wParam));
      return 0;
  }
  return 0;
}

INT_PTR OpenChkBlankRatioDlg(HWND hParent, LPARAM context) {
  return MyDialogBox(GetDlgResInst(), hParent, BLANK_RATIO_TEMPLATE_ID, BlankRatioDlgProc, context);
}

INT_PTR PopupChkBlankRatioDlg(BlankRatioDlgContext* pContext) {
  // Without a context neither button could close the dialog: nothing is shown.
  if (!pContext) return -1;
  return OpenChkBlankRatioDlg(GetActiveWindow(), reinterpret_cast<LPARAM>(pContext));
}
