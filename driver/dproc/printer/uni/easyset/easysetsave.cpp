// The Save Easy Set dialog (template 167, or 220 with the restore items): stores the sheet's
// current settings and lists as a new shared or personal set of the sheet's list and writes the
// store of its kind and the display order.
#include <cstring>

#include "dialogs/detailframe.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "easyset/easysetapply.h"
#include "easyset/easysetcreate.h"
#include "easyset/easysetstore.h"
#include "easyset/easysetui.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/helpsupport.h"
#include "framework/pagehooks.h"
#include "messagetables.h"
#include "modeldata/capability.h"
#include "modeldata/versions.h"
#include "settings/editfields.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/ruleenv.h"
#include "settings/userstore.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

namespace {

// Templates 167 and 220 use the same ids for the controls they share, so one dialog procedure
// serves both.
constexpr int kName = 1901;
constexpr int kIconOn = 1902;
constexpr int kIconCombo = 1903;
constexpr int kSharing = 1904;
constexpr int kComment = 1906;
constexpr int kInfoIcon = 1995;
// Each limit is applied three times: when the dialog opens, on every EN_UPDATE and again at OK.
// Keep them below the sizes of the name and comment buffers in OnOk, because GetDlgItemTextW cuts
// longer text without an error.
constexpr LONG kNameLimit = 30;
constexpr LONG kCommentLimit = 255;

// Pairs of control id and help id, closed by 0, 0: control 1901 leads to 9600 here and to 9601 in
// the table for template 220.
const DWORD kHelp167[] = {1900, 9600, 1901, 9600, 1902, 9630, 1903, 9630,
                          1904, 9620, 1905, 9610, 1906, 9610, 0,    0};
const DWORD kHelp220[] = {1900, 9601, 1901, 9601, 1902, 9631, 1903, 9631, 1904, 9621, 1905, 9611, 1906,
                          9611, 1919, 9632, 1920, 9633, 1921, 9634, 1922, 9635, 1923, 9636, 1924, 9637,
                          1925, 9638, 1926, 9639, 1928, 9640, 1034, 9642, 1032, 9643, 0,    0};
// Starting state of the restore boxes, and what a new entry is created with. Under template 167
// the entry keeps it, since OnOk reads the boxes only for 220.
const BYTE kDefaultRestore[8] = {};
const BYTE kAllRestore[8] = {1, 1, 1, 1, 1, 1, 1, 0};

// One Save dialog is open at a time: its template and tooltip window.
LONG g_lTemplate = EASYSET_SAVE_TEMPLATE;
HWND g_hTipWnd = nullptr;

// Without device capabilities the plain template is used.
LONG SaveTemplateId() {
  return g_pCmnDevCap && g_pCmnDevCap->Dlg_EasySet == 2 ? EASYSET_SAVE2_TEMPLATE : EASYSET_SAVE_TEMPLATE;
}

// Null until WM_INITDIALOG has stored the page, which is why OnCommand ignores commands that
// arrive earlier.
LPPROPSHEETPAGEW PageOf(HWND hDlg) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
}

const DWORD* HelpIds() {
  return g_lTemplate == EASYSET_SAVE2_TEMPLATE ? kHelp220 : kHelp167;
}

// Gathers what the store calls need to find the printer's data or the user key. The handle is the
// sheet's and is not closed here. An invalid handle becomes null, and a name that can't be read
// stays an empty string.
struct SheetNamesOf {
  HANDLE hPrinter = nullptr;
  WCHAR printer[MAX_PATH] = {};
  WCHAR driver[MAX_PATH] = {};
  WCHAR vendor[64] = {};
  explicit SheetNamesOf(LPPROPSHEETPAGEW pPage) {
    hPrinter = GetSheetPrinter(pPage);
    if (hPrinter == INVALID_HANDLE_VALUE) hPrinter = nullptr;
    if (hPrinter) {
      if (!GetPrinterNameOf(hPrinter, printer, MAX_PATH)) printer[0] = 0;
      if (!GetDriverNameOf(hPrinter, driver, MAX_PATH)) driver[0] = 0;
    }
    GetCompanyName(vendor, 64);
  }
};

EasySetList* SheetList(LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* pWork = pPage ? GetSheetWorkArea(pPage) : nullptr;
  return pWork ? pWork->pEasySetList : nullptr;
}

void InitDialog(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, g_lTemplate, pPage);
  if (const DispStringRow* pRows = FindDialogDispStrings(g_lTemplate)) ReplaceDlgDispString(hDlg, pRows);

  if (g_hTipWnd) DestroyWindow(g_hTipWnd);
  g_hTipWnd = CreateTooltipWindow(hDlg);
  StoreStopIconRect(hDlg, InfoIconTable);
  CheckPageRules(hDlg, g_hTipWnd);
  BuildHintTexts(hDlg, pPage, g_lTemplate, 1);

  LimitEditFieldText(hDlg, kName, kNameLimit);
  LimitEditFieldText(hDlg, kComment, kCommentLimit);

  // Sharing: a set of a user with administration rights is shared while there is room for one;
  // the box is fixed when only one kind is possible.
  const EasySetList* pList = SheetList(pPage);
  SheetNamesOf names(pPage);
  // The box is read at OK even when disabled, so its state here decides the kind. With rights and
  // room for both kinds it is checked and free; with the personal sets full it is checked and
  // fixed; without rights, or with the shared sets full, it is cleared and fixed.
  if (HasPrinterAdminAccess(names.printer) && CountSharedEasySets(pList) < EASYSET_MAX_SHARED) {
    CheckDlgButton(hDlg, kSharing, BST_CHECKED);
    if (CountPersonalEasySets(pList) >= EASYSET_MAX_PERSONAL) EnableWindow(GetDlgItem(hDlg, kSharing), FALSE);
  } else {
    CheckDlgButton(hDlg, kSharing, BST_UNCHECKED);
    EnableWindow(GetDlgItem(hDlg, kSharing), FALSE);
  }

  const LONG icons = GetEasySetIconCount();
  if (icons > 0) {
    FillEasySetIconCombo(hDlg, kIconCombo);
    // With 56 icons the first item is selected; from 57 on it is the position EasySetIconComboPos
    // gives for 56.
    SendDlgItemMessageW(hDlg, kIconCombo, CB_SETCURSEL, icons < 57 ? 0 : EasySetIconComboPos(56), 0);
    CheckDlgButton(hDlg, kIconOn, BST_CHECKED);
  } else {
    EnableWindow(GetDlgItem(hDlg, kIconOn), FALSE);
    EnableWindow(GetDlgItem(hDlg, kIconCombo), FALSE);
  }
  if (IsDlgButtonChecked(hDlg, kIconOn) != BST_CHECKED) EnableWindow(GetDlgItem(hDlg, kIconCombo), FALSE);

  if (g_lTemplate == EASYSET_SAVE2_TEMPLATE) {
    SetRestoreItemChecks(hDlg, pPage, kDefaultRestore);
    HideRestoreItemsByModel(hDlg);
  }
}

// The save steps of OK: stays in the dialog (returns) on every refusal.
void OnOk(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Nothing is allocated or stored until the entry is created further down, so the refusals before
  // that need no cleanup.
  if (!CheckEditFieldOnKillFocus(hDlg, kName, FALSE, 0, 0, kNameLimit) ||
      !CheckEditFieldOnKillFocus(hDlg, kComment, FALSE, 0, 0, kCommentLimit))
    return;
  const LONG kind =
      IsDlgButtonChecked(hDlg, kSharing) == BST_CHECKED ? EASYSET_KIND_SHARED : EASYSET_KIND_PERSONAL;
  WCHAR name[EASYSET_NAME_CHARS] = {};
  GetDlgItemTextW(hDlg, kName, name, EASYSET_NAME_CHARS);
  if (!name[0]) {
    ShowMessageById(hDlg, 1, 3, 100, MB_ICONWARNING, 0, 0);
    SetFocus(GetDlgItem(hDlg, kName));
    return;
  }
  EasySetList* pList = SheetList(pPage);
  if (!pList) return;
  // Names are unique per kind only: a shared and a personal set may have the same name. This check
  // sees just the sheet's list; AddEasySetToStore repeats it against the store.
  if (FindEasySet(pList, name, kind)) {
    ShowMessageByIdStr(hDlg, 1, 4, 160, MB_ICONWARNING, name, nullptr);
    SetFocus(GetDlgItem(hDlg, kName));
    return;
  }
  WCHAR comment[EASYSET_COMMENT_CHARS] = {};
  GetDlgItemTextW(hDlg, kComment, comment, EASYSET_COMMENT_CHARS);
  const SHORT iconOn = IsDlgButtonChecked(hDlg, kIconOn) == BST_CHECKED ? 1 : 0;
  const LRESULT pos = SendDlgItemMessageW(hDlg, kIconCombo, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected, and the icon number is derived from
  // the selected item's text.
  if (pos < 0) {
    SetFocus(GetDlgItem(hDlg, kIconCombo));
    return;
  }
  WCHAR iconText[16] = {};
  // The length excludes the terminator, so 15 characters still fit the buffer; a longer text is
  // not copied and iconText stays empty.
  if (SendDlgItemMessageW(hDlg, kIconCombo, CB_GETLBTEXTLEN, pos, 0) < 16)
    SendDlgItemMessageW(hDlg, kIconCombo, CB_GETLBTEXT, pos, reinterpret_cast<LPARAM>(iconText));
  const SHORT icon = static_cast<SHORT>(EasySetIconNumberOf(iconText));

  SheetNamesOf names(pPage);
  // The entry belongs to this function until AppendEasySet succeeds; each failure before that must
  // free it.
  EasySetEntry* pEntry = CreateEasySetEntry(name, comment, kDefaultRestore, 0, iconOn, icon, names.hPrinter,
                                            names.printer, GetSheetOemDev(pPage), pPage);
  if (!pEntry) return;
  // Must precede AddEasySetToStore, which copies the header into the stored stream.
  if (g_lTemplate == EASYSET_SAVE2_TEMPLATE) ReadRestoreItemChecks(hDlg, pPage, pEntry->header.restore);
  // The set goes onto the store as it is stored now, so that a set another sheet saved since this
  // sheet opened stays; those sets join this sheet's list as well.
  const LONG stored = AddEasySetToStore(pEntry, kind, names.vendor, names.printer, names.driver, pList);
  if (stored != EASYSET_STORE_OK) {
    GlobalFree(pEntry);
    if (stored == EASYSET_STORE_NAME_TAKEN)
      ShowMessageByIdStr(hDlg, 1, 4, 160, MB_ICONWARNING, name, nullptr);
    else
      ShowMessageById(hDlg, 1, EASYSET_SAVE_MSG_STORE_FAILED, 0, MB_ICONWARNING, 0, 0);
    SetFocus(GetDlgItem(hDlg, kName));
    return;
  }
  if (!AppendEasySet(pList, pEntry, kind)) {
    GlobalFree(pEntry);
    return;
  }
  // The list now owns the entry. The order is saved after the append so that the new set gets a
  // row; it goes to the user key even for a shared set.
  SelectEasySet(pList, pEntry);
  SaveEasySetOrder(pList, names.vendor, names.printer, names.driver);
  EndDialog(hDlg, IDOK);
}

BOOL OnCommand(HWND hDlg, WPARAM wParam) {
  LPPROPSHEETPAGEW pPage = PageOf(hDlg);
  if (!pPage) return FALSE;
  const WORD wId = LOWORD(wParam);
  const WORD wCode = HIWORD(wParam);
  switch (wId) {
    case IDOK:
      OnOk(hDlg, pPage);
      return TRUE;
    case IDCANCEL:
      EndDialogCancel(hDlg);
      return TRUE;
    // 9 is the standard IDHELP.
    case 9:
      ShowHelp(hDlg, HELP_CONTEXT, g_lTemplate == EASYSET_SAVE2_TEMPLATE ? 9596 : 9595);
      return TRUE;
    case kIconOn:
      if (wCode == BN_CLICKED)
        EnableWindow(GetDlgItem(hDlg, kIconCombo), IsDlgButtonChecked(hDlg, kIconOn) == BST_CHECKED);
      return TRUE;
    case 1032:
      // Only template 220 has restore boxes to reset; otherwise the command is reported as
      // unhandled.
      if (g_lTemplate != EASYSET_SAVE2_TEMPLATE) return FALSE;
      FocusDlgItemOnce(hDlg, 1032);
      SetRestoreItemChecks(hDlg, pPage, kDefaultRestore);
      return TRUE;
    case 1034:
      SetRestoreItemChecks(hDlg, pPage, kAllRestore);
      return TRUE;
    case 1925:
      if (wCode == BN_CLICKED) UpdateWatermarkShareCheck(hDlg, pPage);
      return TRUE;
    case kName:
      if (wCode == EN_UPDATE) CheckEditFieldOnChange(hDlg, kName, FALSE, 0, 0, kNameLimit);
      return TRUE;
    case kComment:
      if (wCode == EN_UPDATE) CheckEditFieldOnChange(hDlg, kComment, FALSE, 0, 0, kCommentLimit);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

INT_PTR EndDialogCancel(HWND hDlg) {
  EndDialog(hDlg, IDCANCEL);
  return 1;
}

INT_PTR CALLBACK SaveEasySetDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  // The device hook comes first, and a message it takes skips everything below, including the
  // setup and the tooltip cleanup.
  if (CallDeviceDialogHook(g_lTemplate, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  PageComboProc(hDlg, uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_DRAWITEM: {
      auto* pItem = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (!pItem) return 0;
      if (wParam == kIconCombo) {
        DrawEasySetIconItem(hDlg, pItem);
        return 1;
      }
      if (wParam == kInfoIcon) {
        ReqDrawStopInfoIcon(hDlg, kInfoIcon, pItem, InfoIconTable);
        return 1;
      }
      return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, HelpIds());
      return 0;
    case WM_INITDIALOG:
      InitDialog(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_COMMAND:
      return OnCommand(hDlg, wParam);
    case WM_DESTROY:
      if (g_hTipWnd) DestroyWindow(g_hTipWnd);
      // Cleared so that the next InitDialog doesn't destroy a stale handle.
      g_hTipWnd = nullptr;
      return 0;
    default:
      return 0;
  }
}

INT_PTR OpenEasySetSaveDlg(HWND hParent, LPPROPSHEETPAGEW pPage) {
  // Must be set before the dialog is created: the procedure passes it to the hook from the first
  // message on, and the setup, help and OK steps choose by it. The page travels as the
  // WM_INITDIALOG parameter.
  g_lTemplate = SaveTemplateId();
  return MyDialogBox(GetDlgResInst(), hParent, g_lTemplate, SaveEasySetDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
