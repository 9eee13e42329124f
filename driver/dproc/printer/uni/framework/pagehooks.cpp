// The page hook chain.
#include "framework/pagehooks.h"

#include "easyset/easysetui.h"

#include <commctrl.h>

#include <cstring>

#include "devicelib.h"
#include "dialogs/detailframe.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/pagehelpers.h"
#include "messagetables.h"
#include "modeldata/capability.h"
#include "modeldata/optionrows.h"
#include "preview/previewpane.h"
#include "settings/builtinrules.h"
#include "settings/combotips.h"
#include "settings/constraintmsgs.h"
#include "settings/devoptions.h"
#include "settings/ruleenv.h"
#include "settings/sheetpaperlists.h"
#include "settings/userstore.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"
#include "startup.h"

namespace {

typedef INT(WINAPI* PFN_DDProc_DlgProc)(INT, HWND, UINT, WPARAM, LPARAM, INT*);

constexpr DWORD kNoticeLength = 701;
constexpr DWORD kClassNameLength = 256;
constexpr LONG kCopyProtectDriver = 256;

bool IsComboClass(HWND hWnd) {
  WCHAR szClass[kClassNameLength] = {};
  GetClassNameW(hWnd, szClass, kClassNameLength);
  static const char kCombo[] = "combobox";
  for (int i = 0;; ++i) {
    WCHAR c = szClass[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<WCHAR>(c - u'A' + u'a');
    if (c != static_cast<WCHAR>(kCombo[i])) return false;
    if (!c) return true;
  }
}

// The common controls are initialised inside ZEDQ_PRC's own activation context (its manifest,
// resource 2), so that the sheet's tab tooltips take the control version the module asks for.
void InitCommonControlsInModuleContext() {
  ACTCTXW actctx = {};
  actctx.cbSize = sizeof actctx;
  actctx.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
  actctx.hModule = GetModuleInst();
  actctx.lpResourceName = MAKEINTRESOURCEW(2);
  HANDLE context = CreateActCtxW(&actctx);
  const bool valid = context && context != INVALID_HANDLE_VALUE;
  ULONG_PTR cookie = 0;
  const bool active = valid && ActivateActCtx(context, &cookie);
  InitCommonControls();
  if (active) DeactivateActCtx(0, cookie);
  if (valid) ReleaseActCtx(context);
}

}  // namespace

LONG MiddleServerPreCheck(HANDLE, const OEMDEV*, const DEVOPTION*) {
  return 1;
}


// A fixed hook point of the chain at WM_INITDIALOG and WM_DESTROY; it changes nothing.
INT_PTR PagePreHook(HWND, UINT, WPARAM, LPARAM) {
  return 0;
}

INT_PTR InitSheetTabTooltips(HWND hDlg, UINT uMsg, WPARAM, LPARAM) {
  if (uMsg != WM_INITDIALOG) return 0;
  HWND hSheet = GetParent(hDlg);
  HWND hTab = hSheet ? reinterpret_cast<HWND>(SendMessageW(hSheet, PSM_GETTABCONTROL, 0, 0)) : nullptr;
  if (!hTab) return 0;
  InitCommonControlsInModuleContext();
  if (SendMessageW(hTab, TCM_GETTOOLTIPS, 0, 0)) return 0;  // the first page of the sheet gave them
  HWND hTip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hSheet, nullptr, nullptr, nullptr);
  if (!hTip) return 0;
  SendMessageW(hTip, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
  SendMessageW(hTip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 30000);
  SendMessageW(hTip, TTM_SETMAXTIPWIDTH, 0, 1024);
  SendMessageW(hTab, TCM_SETTOOLTIPS, reinterpret_cast<WPARAM>(hTip), 0);
  AddSheetTabTooltips(hTab);
  return 0;
}

INT_PTR PageComboProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  ComboTipDlgHook(hDlg, uMsg, wParam, lParam);
  if (uMsg == WM_INITDIALOG) {
    // Every combo box of the page opens its list with the down-arrow key.
    HWND first = GetWindow(hDlg, GW_CHILD);
    for (HWND child = first; child;) {
      if (IsComboClass(child) && (GetWindowLongW(child, GWL_STYLE) & 3))
        SendMessageW(child, CB_SETEXTENDEDUI, TRUE, 0);
      child = GetWindow(child, GW_HWNDNEXT);
      if (child == first) break;
    }
  } else if (uMsg == WM_COMMAND) {
    TrackComboNotification(hDlg, wParam, reinterpret_cast<HWND>(lParam));
  }
  return 0;
}

INT_PTR PageInitChecks(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_INITDIALOG) RunPageInitChecks(hDlg, wParam, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
  return 0;
}

void RunPageInitChecks(HWND hDlg, WPARAM, LPPROPSHEETPAGEW pPage) {
  ShowSettingResetNotice(hDlg);
  SheetWorkArea* pWork = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!pWork || pWork->AuthWarningShown) return;
  const DEVOPTION* pDevOption = GetSheetDevOption(pPage);
  const OEMDEV* pOem = GetSheetOemDev(pPage);
  const auto* pTable = static_cast<const DevOptionEntry*>(GetDevOptionTable());
  bool authOn = false, middle = false;
  if (pDevOption && pTable) {
    authOn = !MatchDevOptionValue(pDevOption, pTable, "DevUserAuthentication", "DevUserAuthentic_Dis");
    middle = MatchDevOptionValue(pDevOption, pTable, "DevUserAuthentication", "DevUserAuthentic_InterSV");
  }
  const bool interim = g_pCmnDevCap && g_pCmnDevCap->InterimAuthenticSetting;
  if (middle && !interim) authOn = false;
  bool userSet = false;
  if (middle && interim) {
    userSet = MiddleServerPreCheck(GetSheetPrinter(pPage), pOem, pDevOption) != 0;
  } else if (pOem) {
    BYTE first[2];
    std::memcpy(first, pOem->szUserName, sizeof first);
    userSet = pOem->nUserType == 0 || (pOem->nUserType == 1 && (first[0] || first[1]));
  }
  if (authOn && !userSet) ShowMessageById(hDlg, 7, 281, 0, MB_ICONWARNING, 0, 0);
  pWork->AuthWarningShown = 1;
}

LONG ShowSettingResetNotice(HWND hDlg) {
  LPPROPSHEETPAGEW pPage = GetDlgSheetPage(hDlg);
  DEVOPTION* pDevOption = GetSheetDevOption(pPage);
  OEMDEV* pOem = GetSheetOemDev(pPage);
  SheetWorkArea* pWork = GetSheetWorkArea(pPage);
  if (!IsSplWow64Host() || !pDevOption || !pDevOption->nDisplayConstMsg || !pOem) return 0;

  HGLOBAL hTable = GetChgMessageStrTable();
  const WCHAR* t = hTable ? static_cast<const WCHAR*>(GlobalLock(hTable)) : nullptr;
  WCHAR szText[kNoticeLength] = {};
  AppendHintLine(szText, kNoticeLength, GetMessageEntry(t, 2));
  const bool headingEmpty = szText[0] == 0;
  bool appended = false;
  auto append = [&](LONG lEntry) {
    AppendHintLine(szText, kNoticeLength, GetMessageEntry(t, lEntry));
    appended = true;
  };

  const bool connection = IsPrinterConnection(GetSheetPrinter(pPage));
  const bool oldSystem = !IsVistaOrLater();
  const bool emf = pDevOption->nEMFSpool != 0;
  if (connection && oldSystem && pOem->bWmk) {
    append(190);
    pOem->bWmk = 0;
  }
  if (connection && oldSystem && pOem->CoverPrinter.bSeparator) {
    append(192);
    pOem->CoverPrinter.bSeparator = 0;
  }
  if (g_pCmnDevCap && g_pCmnDevCap->CopyProtect == kCopyProtectDriver && connection && oldSystem &&
      pOem->bCopyProtect) {
    append(193);
    pOem->bCopyProtect = 0;
  }
  if (pWork && pWork->ExcelJobCtrlOn) {
    append(194);
    pWork->ExcelJobCtrlOn = 0;
  }
  const LONG bRemoveWhite = pOem->bPPTRmvWhiteBkg;
  if (bRemoveWhite) {
    append(195);
    pOem->bPPTRmvWhiteBkg = 0;
  }
  if (connection && oldSystem && emf && pOem->nOverlay_Switch_op == 1) {
    append(197);
    pOem->bCreateForm = 0;
    pOem->nOverlay_Switch_op = 0;
  }
  if (connection && ((emf && pOem->nOverlay_Switch_op == 2) ||
                     (!oldSystem && pOem->bWmk && pOem->nOverlay_Switch_op == 2))) {
    append(198);
    pOem->bOverlay = 0;
    pOem->nOverlay_Switch_op = 0;
  }
  if (t) GlobalUnlock(hTable);
  if (!appended || headingEmpty) return 0;
  ShowChgInfoMessage(GetActiveWindow(), szText);
  return 1;
}

void DrawOptionListItem(HWND, const DRAWITEMSTRUCT* pItem) {
  if (!pItem) return;
  if (pItem->itemID == static_cast<UINT>(-1)) {
    DrawItemFocus(pItem, 0);  // an empty list
    return;
  }
  if (pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    DrawItemBackground(pItem, 0);
    if (const auto* entry = reinterpret_cast<const OptionEntry*>(pItem->itemData)) {
      WCHAR szName[OPTION_NAME_SIZE + 1] = {};
      std::memcpy(szName, entry->szName, sizeof entry->szName);
      const LONG bUnavailable = entry->bRuleDisabled;
      const WORD wIcon = entry->wIconId;
      DrawOwnerItem(pItem, bUnavailable ? wIcon : 0, szName);
    }
  }
  if ((pItem->itemAction & ODA_FOCUS) || ((pItem->itemState & ODS_FOCUS) && GetFocus() == pItem->hwndItem))
    DrawItemFocus(pItem, 0);
}

namespace {

constexpr PageHookStep kPaneFirst[] = {PAGE_HOOK_PRE,          PAGE_HOOK_TAB_TIPS,    PAGE_HOOK_EASYSET,
                                       PAGE_HOOK_PREVIEW_PANE, PAGE_HOOK_PAPER_LISTS, PAGE_HOOK_DEVICE,
                                       PAGE_HOOK_COMBO,        PAGE_HOOK_INIT_CHECKS};
constexpr PageHookStep kListsFirst[] = {PAGE_HOOK_PRE,         PAGE_HOOK_TAB_TIPS,     PAGE_HOOK_EASYSET,
                                        PAGE_HOOK_PAPER_LISTS, PAGE_HOOK_PREVIEW_PANE, PAGE_HOOK_DEVICE,
                                        PAGE_HOOK_COMBO,       PAGE_HOOK_INIT_CHECKS};
constexpr PageHookStep kInitialize[] = {PAGE_HOOK_PRE,         PAGE_HOOK_TAB_TIPS,     PAGE_HOOK_EASYSET,
                                        PAGE_HOOK_PAPER_LISTS, PAGE_HOOK_PREVIEW_PANE, PAGE_HOOK_DEVICE,
                                        PAGE_HOOK_INIT_CHECKS};
constexpr PageHookStep kVersion[] = {PAGE_HOOK_TAB_TIPS, PAGE_HOOK_DEVICE, PAGE_HOOK_INIT_CHECKS};
constexpr PageHookStep kPrinter[] = {PAGE_HOOK_PRE, PAGE_HOOK_DEVICE};
constexpr PageHookStep kDeviceOptions[] = {PAGE_HOOK_PRE, PAGE_HOOK_DEVICE, PAGE_HOOK_COMBO};

template <size_t N>
LONG Steps(const PageHookStep (&steps)[N], const PageHookStep** ppSteps) {
  *ppSteps = steps;
  return static_cast<LONG>(N);
}

}  // namespace

LONG GetPageHookChainSteps(PageHookChain chain, const PageHookStep** ppSteps) {
  switch (chain) {
    case PAGE_CHAIN_PANE_FIRST:
      return Steps(kPaneFirst, ppSteps);
    case PAGE_CHAIN_LISTS_FIRST:
      return Steps(kListsFirst, ppSteps);
    case PAGE_CHAIN_INITIALIZE:
      return Steps(kInitialize, ppSteps);
    case PAGE_CHAIN_VERSION:
      return Steps(kVersion, ppSteps);
    case PAGE_CHAIN_PRINTER:
      return Steps(kPrinter, ppSteps);
    case PAGE_CHAIN_DEVICE_OPTIONS:
      return Steps(kDeviceOptions, ppSteps);
  }
  *ppSteps = nullptr;
  return 0;
}

BOOL RunPageHookChain(PageHookChain chain, LONG lPageId, HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam,
                      INT_PTR* pResult) {
  const PageHookStep* steps = nullptr;
  const LONG count = GetPageHookChainSteps(chain, &steps);
  for (LONG i = 0; i < count; ++i) {
    switch (steps[i]) {
      case PAGE_HOOK_PRE:
        PagePreHook(hDlg, uMsg, wParam, lParam);
        break;
      case PAGE_HOOK_TAB_TIPS:
        InitSheetTabTooltips(hDlg, uMsg, wParam, lParam);
        break;
      case PAGE_HOOK_EASYSET:
        HandleEasySetArea(hDlg, uMsg, wParam, lParam);
        break;
      case PAGE_HOOK_PAPER_LISTS:
        PagePaperListsProc(hDlg, uMsg, wParam, lParam);
        break;
      case PAGE_HOOK_PREVIEW_PANE:
        PreviewPaneHandler(lPageId, hDlg, uMsg, wParam, lParam);
        break;
      case PAGE_HOOK_DEVICE:
        if (CallDeviceDialogHook(lPageId, hDlg, uMsg, wParam, lParam, pResult)) return TRUE;
        break;
      case PAGE_HOOK_COMBO:
        PageComboProc(hDlg, uMsg, wParam, lParam);
        break;
      case PAGE_HOOK_INIT_CHECKS:
        PageInitChecks(hDlg, uMsg, wParam, lParam);
        break;
    }
  }
  return FALSE;
}
