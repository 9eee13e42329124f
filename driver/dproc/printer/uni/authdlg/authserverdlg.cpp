// The Authentication Server Setting dialog (template 2178), opened from the authentication dialog in
// either of its hosts: the authentication server (by the device's names where the device reported
// them) and, for middle-server authentication, the tree or domain name, the expense code and its
// password (kept enciphered).
#include <cstring>
#include <initializer_list>
#include <memory>

#include "authdlg/authdialogs.h"
#include "authdlg/servernames.h"
#include "dialogs/detailframe.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/cliptest.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/helpsupport.h"
#include "modeldata/capability.h"
#include "modeldata/optiontables.h"
#include "settings/combotips.h"
#include "settings/editfields.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "startup.h"

namespace {

constexpr int kServerLabel = 2179;
constexpr int kServerList = 2180;
constexpr int kTreeLabel = 2181;
constexpr int kTree = 2182;
constexpr int kCodeLabel = 2183;
constexpr int kCode = 2184;
constexpr int kCodePassLabel = 2185;
constexpr int kCodePass = 2186;
constexpr LONG kTreeLimit = 80, kCodeLimit = 8, kCodePassLimit = 8;
constexpr LONG kHelpTopic = 13200;

const DWORD kHelpIds[] = {AUTH_SERVER_TEMPLATE_ID,
                          13200,
                          kServerLabel,
                          13210,
                          kServerList,
                          13210,
                          kTreeLabel,
                          13220,
                          kTree,
                          13220,
                          kCodeLabel,
                          13230,
                          kCode,
                          13230,
                          kCodePassLabel,
                          13240,
                          kCodePass,
                          13240,
                          1069,
                          static_cast<DWORD>(-1),
                          0,
                          0};

// Only one such dialog is open at a time: its tooltip window and the settings it found at its start.
HWND g_hTipWnd = nullptr;
std::unique_ptr<OEMDEV> g_pSnapshot;

const CMNDCDATA& Cmn() {
  static const CMNDCDATA kNone = {};
  return g_pCmnDevCap ? *g_pCmnDevCap : kNone;
}

BOOL IsDeviceNamed(const OptionEntry* pRow) {
  return reinterpret_cast<const BYTE*>(pRow)[SERVER_ROW_DEVICE_NAMED] != 0;
}

// The text of a row in the list: the device's names marked with an asterisk.
void RowText(const OptionEntry* pRow, WCHAR (&szText)[OPTION_NAME_SIZE + 1]) {
  WCHAR name[OPTION_NAME_SIZE] = {};
  std::memcpy(name, pRow->szName, sizeof name);
  name[OPTION_NAME_SIZE - 1] = 0;
  if (IsDeviceNamed(pRow))
    wsprintfW(szText, u"*%s", name);
  else
    lstrcpynW(szText, name, OPTION_NAME_SIZE);
}

ComboItemTipList* PopupTipList(SheetWorkArea* pWork) {
  // The popup's list is the head of its work block (the dialog's user data).
  static_assert(sizeof(ComboItemTipList) <= 24);
  return reinterpret_cast<ComboItemTipList*>(pWork);
}

void FillServerList(HWND hDlg, const OEMDEV* pOemDev) {
  SendDlgItemMessageW(hDlg, kServerList, CB_RESETCONTENT, 0, 0);
  BuiltInOptionTable* table = FindBuiltInOptionTable("ServerSetting");
  const DWORD rows = table ? CountOptionRows(table) : 0;
  for (DWORD i = 0; i < rows; ++i) {
    OptionEntry* row = OptionTableRow(table, i);
    if (IsDeviceNamed(row) && row->szName[0] == 0) continue;
    WCHAR text[OPTION_NAME_SIZE + 1] = {};
    RowText(row, text);
    const LRESULT item =
        SendDlgItemMessageW(hDlg, kServerList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (item >= 0)
      SendDlgItemMessageW(hDlg, kServerList, CB_SETITEMDATA, WPARAM(item), reinterpret_cast<LPARAM>(row));
  }
  const LRESULT count = SendDlgItemMessageW(hDlg, kServerList, CB_GETCOUNT, 0, 0);
  SendDlgItemMessageW(hDlg, kServerList, CB_SETCURSEL, WPARAM(-1), 0);
  for (LRESULT i = 0; i < count; ++i) {
    auto* row = reinterpret_cast<const OptionEntry*>(
        SendDlgItemMessageW(hDlg, kServerList, CB_GETITEMDATA, WPARAM(i), 0));
    if (row && row->nValue == pOemDev->nServerSetting) {
      SendDlgItemMessageW(hDlg, kServerList, CB_SETCURSEL, WPARAM(i), 0);
      break;
    }
  }
}

BOOL IsMiddle(const AuthDlgContext& ctx) {
  return ctx.pDevOption && GetAuthMode(ctx.pDevOption) == 3;
}

void EnableControls(HWND hDlg, const AuthDlgContext& ctx) {
  const BOOL middle = IsMiddle(ctx);
  if (Cmn().TreeDomainName)
    for (int id : {kTreeLabel, kTree}) EnableDlgItem(hDlg, id, middle);
  if (Cmn().ExpenseCode)
    for (int id : {kCodeLabel, kCode}) EnableDlgItem(hDlg, id, middle);
  if (Cmn().ExpenseCodePassword)
    for (int id : {kCodePassLabel, kCodePass}) EnableDlgItem(hDlg, id, middle);
}

BOOL OnInitDialog(HWND hDlg, LPARAM lParam) {
  LPARAM user = lParam;
  if (PopupParamBlock* block = CheckPopupParam(reinterpret_cast<void*>(lParam), POPUP_KIND_AUTHENTICATION)) {
    MarkPopupWindow(hDlg);
    user = reinterpret_cast<LPARAM>(GetPopupParamData(block, POPUP_DATA_WORK_AREA));
  }
  SetWindowLongPtrW(hDlg, DWLP_USER, user);
  AuthDlgContext ctx;
  if (!GetAuthDlgContext(hDlg, &ctx)) {
    EndDialog(hDlg, 2);
    return FALSE;
  }
  if (ctx.pCom && ctx.pCom->bAuthCached)
    ApplyDeviceServerNames(ctx.pCom->abAuthAnswer, sizeof ctx.pCom->abAuthAnswer);
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, AUTH_SERVER_TEMPLATE_ID, ctx.pPage);
  if (const DispStringRow* rows = FindDialogDispStrings(AUTH_SERVER_TEMPLATE_ID))
    ReplaceDlgDispString(hDlg, rows);
  if (g_hTipWnd) DestroyWindow(g_hTipWnd);
  g_hTipWnd = CreateTooltipWindow(hDlg);
  StoreStopIconRect(hDlg, InfoIconTable);
  if (!ctx.bPopup) CheckPageRules(hDlg, g_hTipWnd);
  LimitEditFieldText(hDlg, kTree, kTreeLimit);
  LimitEditFieldText(hDlg, kCode, kCodeLimit);
  LimitEditFieldText(hDlg, kCodePass, kCodePassLimit);
  g_pSnapshot = std::make_unique<OEMDEV>(*ctx.pOemDev);

  OEMDEV* oem = ctx.pOemDev;
  FillServerList(hDlg, oem);
  WCHAR tree[81] = {};
  std::memcpy(tree, oem->szTreeDomainName, sizeof oem->szTreeDomainName);
  tree[80] = 0;
  SetDlgItemTextW(hDlg, kTree, tree);
  WCHAR code[9] = {};
  std::memcpy(code, oem->szExpenseCode, sizeof oem->szExpenseCode);
  code[8] = 0;
  SetDlgItemTextW(hDlg, kCode, code);
  ShowSecretText(hDlg, kCodePass, ctx.hPrinter, oem->abyExpenseCodePass, oem->nExpenseCodePassLen,
                 sizeof oem->abyExpenseCodePass);
  EnableControls(hDlg, ctx);
  if (!ctx.bPopup && ctx.pPage && !CanEditDocSettings(ctx.pPage))
    for (int id = kServerLabel; id <= kCodePass; ++id) EnableDlgItem(hDlg, id, FALSE);
  if (!Cmn().TreeDomainName)
    for (int id : {kTreeLabel, kTree}) ShowDlgItem(hDlg, id, FALSE);
  if (!Cmn().ExpenseCode)
    for (int id : {kCodeLabel, kCode}) ShowDlgItem(hDlg, id, FALSE);
  if (!Cmn().ExpenseCodePassword)
    for (int id : {kCodePassLabel, kCodePass}) ShowDlgItem(hDlg, id, FALSE);
  if (ctx.bPopup) {
    ComboItemTipList* list = PopupTipList(ctx.pWork);
    ResetComboItemTipList(list);
    AllocComboItemTipList(list, hDlg, 1);
    SubclassComboItemTip(list, hDlg, kServerList, COMBO_TIP_FORM_DIRECT);
  } else {
    ResetSheetComboItemTips(ctx.pPage);
    InitComboItemTips(ctx.pPage, hDlg, 1);
    AddComboItemTip(ctx.pPage, hDlg, kServerList);
  }
  return FALSE;
}

void OnOk(HWND hDlg, const AuthDlgContext& ctx) {
  if (!CheckEditFieldOnKillFocus(hDlg, kTree, FALSE, 0, 0, kTreeLimit)) return;
  if (!CheckEditFieldOnKillFocus(hDlg, kCode, FALSE, 0, 0, kCodeLimit)) return;
  if (!CheckEditFieldOnKillFocus(hDlg, kCodePass, FALSE, 0, 0, kCodePassLimit)) return;
  OEMDEV* oem = ctx.pOemDev;
  const LRESULT sel = SendDlgItemMessageW(hDlg, kServerList, CB_GETCURSEL, 0, 0);
  if (sel >= 0) {
    auto* row = reinterpret_cast<const OptionEntry*>(
        SendDlgItemMessageW(hDlg, kServerList, CB_GETITEMDATA, WPARAM(sel), 0));
    if (row && row != reinterpret_cast<const OptionEntry*>(CB_ERR)) oem->nServerSetting = SHORT(row->nValue);
  }
  WCHAR tree[81] = {};
  GetDlgItemTextW(hDlg, kTree, tree, 81);
  std::memset(oem->szTreeDomainName, 0, sizeof oem->szTreeDomainName);
  std::memcpy(oem->szTreeDomainName, tree, sizeof tree);
  WCHAR code[9] = {};
  GetDlgItemTextW(hDlg, kCode, code, 9);
  std::memset(oem->szExpenseCode, 0, sizeof oem->szExpenseCode);
  std::memcpy(oem->szExpenseCode, code, sizeof code);
  oem->nExpenseCodePassLen =
      StoreSecretText(hDlg, kCodePass, ctx.hPrinter, oem->abyExpenseCodePass, sizeof oem->abyExpenseCodePass);
  EndDialog(hDlg, 1);
}

void OnHelp(HWND hDlg, const AuthDlgContext& ctx) {
  if (const LONG level = IsClipTestOn(hDlg, ctx.hPrinter)) {
    static const LPCWSTR kName = u"User Authentication Server Settings Dialog";
    ClipTestBanner(kName, TRUE);
    ClipTestControl(hDlg, kServerLabel, CLIPTEST_STATIC, 0, level);
    ClipTestComboItems(hDlg, kServerList, u"ServerSetting Combo", 20, level);
    for (int id : {kTreeLabel, kCodeLabel, kCodePassLabel})
      ClipTestControl(hDlg, id, CLIPTEST_STATIC, 0, level);
    for (int id : {IDOK, IDCANCEL, 9}) ClipTestControl(hDlg, id, CLIPTEST_PUSHBUTTON, 0, level);
    ClipTestBanner(kName, FALSE);
    return;
  }
  ShowHelp(hDlg, HELP_CONTEXT, kHelpTopic);
}

BOOL OnCommand(HWND hDlg, WPARAM wParam) {
  AuthDlgContext ctx;
  if (!GetAuthDlgContext(hDlg, &ctx)) return FALSE;
  const WORD wId = LOWORD(wParam), wCode = HIWORD(wParam);
  switch (wId) {
    case IDOK:
      OnOk(hDlg, ctx);
      return TRUE;
    case IDCANCEL:
      if (g_pSnapshot) std::memcpy(ctx.pOemDev, g_pSnapshot.get(), sizeof(OEMDEV));
      EndDialog(hDlg, 2);
      return TRUE;
    case 9:
      OnHelp(hDlg, ctx);
      return TRUE;
    case kServerList:
      if (wCode == CBN_CLOSEUP) {
        if (ctx.bPopup)
          DestroyComboItemTipWnd(PopupTipList(ctx.pWork));
        else
          DestroySheetComboItemTipWnd(ctx.pPage);
      }
      return TRUE;
    case kTree:
    case kCode:
    case kCodePass:
      if (wCode == EN_UPDATE)
        CheckEditFieldOnChange(hDlg, wId, FALSE, 0, 0,
                               wId == kTree   ? kTreeLimit
                               : wId == kCode ? kCodeLimit
                                              : kCodePassLimit);
      return TRUE;
  }
  return FALSE;
}

BOOL OnDrawItem(const DRAWITEMSTRUCT* pItem) {
  if (!pItem || pItem->CtlID != kServerList) return FALSE;
  if (pItem->itemID != UINT(-1) && (pItem->itemAction == ODA_DRAWENTIRE || pItem->itemAction == ODA_SELECT)) {
    DrawItemBackground(pItem, 0);
    auto* row = reinterpret_cast<const OptionEntry*>(pItem->itemData);
    if (row && pItem->itemData != ULONG_PTR(CB_ERR)) {
      WCHAR text[OPTION_NAME_SIZE + 1] = {};
      RowText(row, text);
      // The row's second 32-bit field, when set, asks for its icon.
      DrawOwnerItem(pItem, row->bRuleDisabled ? row->wIconId : 0, text);
    }
  }
  const BOOL listFocused = GetFocus() == pItem->hwndItem;
  if (pItem->itemAction == ODA_FOCUS || pItem->itemID == UINT(-1) ||
      ((pItem->itemState & ODS_FOCUS) && listFocused))
    DrawItemFocus(pItem, 0);
  return TRUE;
}

}  // namespace

INT_PTR CALLBACK AuthServerSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  if (CallDeviceDialogHook(AUTH_SERVER_TEMPLATE_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  switch (uMsg) {
    case WM_INITDIALOG:
      return OnInitDialog(hDlg, lParam);
    case WM_COMMAND:
      return OnCommand(hDlg, wParam);
    case WM_DRAWITEM:
      return OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (!item || item->CtlType != ODT_COMBOBOX || item->CtlID != kServerList) return FALSE;
      item->itemHeight = 16;
      return TRUE;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kHelpIds);
      return TRUE;
    case WM_DESTROY: {
      AuthDlgContext ctx;
      if (GetAuthDlgContext(hDlg, &ctx)) {
        if (ctx.bPopup)
          FreeComboItemTipList(PopupTipList(ctx.pWork), hDlg);
        else
          FreeSheetComboItemTips(ctx.pPage, hDlg);
      }
      if (g_hTipWnd) DestroyWindow(g_hTipWnd);
      g_hTipWnd = nullptr;
      g_pSnapshot.reset();
      return FALSE;
    }
  }
  return FALSE;
}

INT_PTR OpenAuthServerSettingDlg(HWND hParent, LPARAM lContext) {
  return MyDialogBox(GetDlgResInst(), hParent, AUTH_SERVER_TEMPLATE_ID, AuthServerSettingDlgProc, lContext);
}
