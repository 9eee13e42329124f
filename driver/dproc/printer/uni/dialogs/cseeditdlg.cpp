// The copy-protect and stamp edit dialog (template 215): the copy-protect kind and its password,
// and two tab pages that edit the rest of the copy-protect settings in place (print items 213,
// pattern details 214). Every control writes the sheet's working settings as it changes; Cancel
// puts back the snapshot taken when the dialog opened. Also the owner drawing of the colour and
// pile-up combos that the copy-protect pages share.
#include "dialogs/cseeditdlg.h"
#include "dialogs/itemdrawing.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <cstring>
#include <initializer_list>

#include "devicelink/cipher/credentialcipher.h"
#include "devicelink/cipher/drivercipher.h"
#include "devicelink/deviceacquireops.h"
#include "dialogs/cpitemdraw.h"
#include "dialogs/detailframe.h"
#include "dialogs/layoutdlgshared.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/helpsupport.h"
#include "framework/numtext.h"
#include "framework/pagehooks.h"
#include "framework/waitwindow.h"
#include "messagetables.h"
#include "modeldata/optionrows.h"
#include "overlay/copyprotectlists.h"
#include "settings/editfields.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/oemdev.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

namespace {

constexpr int kKind = 3175, kKindIcon = 3176, kKindLabel = 3172;
constexpr int kPasswordIcon = 3179, kPasswordLabel = 3173, kPassword = 3174, kPasswordRange = 3171;
constexpr int kTab = 3177, kPageFrame = 3178;
// The kind value that makes the password matter: the edit is enabled and checked on OK for this
// kind, and the password controls are hidden when the kind list has no row with this value.
constexpr LONG kPasswordCopy = 2;
constexpr LONG kPasswordField = PASSWORD_FIELD_SIZE;  // bytes of the stored cipher text
constexpr LONG kPasswordDefaultChars = 8;             // the edit's limit when the model has no rule for it
// The message of a password that cannot be stored: "The value you entered cannot be used."
constexpr LONG kRefusedCaption = 1, kRefusedText = 51;
constexpr int kPlacementStrip = 11104, kPlacementMask = 11105;

// Set by OnInitDialog, passed to the rule check of a kind change and cleared on WM_DESTROY. There
// is one handle per process, so the code counts on one open dialog at a time.
HWND g_hCseEditTip = nullptr;  // the dialog's tooltip window while it is open

#define NO_HELP 0xFFFFFFFFu
// Pairs of control id and help topic, closed by a pair of zeros. A control added to the template
// needs a pair here and, for the right click, an entry in kContextHelpIds.
const DWORD kHelpIds[] = {
    kKindLabel,     4702, kKind, 4702,    kPasswordIcon, 4705,    kPasswordLabel, 4705,    kPassword, 4705,
    kPasswordRange, 4705, kTab,  NO_HELP, kPageFrame,    NO_HELP, 1069,           NO_HELP, 0,         0};
// The controls whose context help a right click shows.
const LONG kContextHelpIds[] = {
    1, 2, 9, kKindIcon, kKindLabel, kKind, kPasswordIcon, kPasswordLabel, kPassword, kPasswordRange, 0};

// The pages in tab order.
struct CopyProtectPageRow {
  const char* pszTabKey;
  int nTemplateId;
  DLGPROC pfnProc;
};
// The index here is also the tab index. CreateCopyProtectTabPages counts to a fixed 2 and keeps
// two handles, so a third row needs changes there as well.
const CopyProtectPageRow kPages[] = {{"CSE_Type", CSE_TYPE_PAGE_ID, CopyProtectTypePageProc},
                                     {"CSE_Detail", CSE_DETAIL_PAGE_ID, CopyProtectDetailPageProc}};

// Null until OnInitDialog has stored the pointer. Messages can arrive before that, which is why
// WM_COMMAND tests the result.
LPPROPSHEETPAGEW Page(HWND hDlg) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
}

DispStringRow* Texts() {
  return FindDialogDispStringsBySection("Dlg_CopyProtect2Edit");
}

// The page window of a tab (its item parameter), null when none.
HWND TabPage(HWND hDlg, LRESULT lTab) {
  if (lTab < 0) return nullptr;
  TCITEMW item = {};
  item.mask = TCIF_PARAM;
  if (!SendDlgItemMessageW(hDlg, kTab, TCM_GETITEMW, static_cast<WPARAM>(lTab),
                           reinterpret_cast<LPARAM>(&item)))
    return nullptr;
  // A page that could not be created leaves a null parameter on its tab, and a page window may
  // already be gone; both count as no page.
  HWND hPage = reinterpret_cast<HWND>(item.lParam);
  return hPage && IsWindow(hPage) ? hPage : nullptr;
}

// With no tab selected TCM_GETCURSEL gives -1, which TabPage turns into null.
HWND CurrentPage(HWND hDlg) {
  return TabPage(hDlg, SendDlgItemMessageW(hDlg, kTab, TCM_GETCURSEL, 0, 0));
}

// The current page's answer to the leaving check: TRUE when it keeps the page.
BOOL CurrentPageRefuses(HWND hDlg) {
  HWND hPage = CurrentPage(hDlg);
  // SendMessageW returns what the page put into DWLP_MSGRESULT, not the return value of its
  // procedure. A missing page has no objection, so it cannot block OK.
  return hPage && SendMessageW(hPage, WM_COPYPROTECT2_SELCHANGING, 0, 0) != 0;
}

// Works in two passes whose order matters: the first enables the password controls by the kind,
// the second switches the inputs off again when the document settings may not be edited. The
// password's info icon is in neither list and stays enabled.
void ApplyEnableRules(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const OEMDEV* pOem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!pOem) return;
  const BOOL bPassword = pOem->nCSE_CopyProtectOp == kPasswordCopy;
  for (int id : {kPasswordLabel, kPassword, kPasswordRange}) EnableDlgItem(hDlg, id, bPassword);
  EnableDlgItem(hDlg, kPasswordIcon, TRUE);
  if (!CanEditDocSettings(pPage))
    for (int id : {kKindLabel, kKind, kPasswordLabel, kPassword, kPasswordRange})
      EnableDlgItem(hDlg, id, FALSE);
}

// The kind list offers the password copy kind.
BOOL KindComboHasPasswordCopy(HWND hDlg) {
  // Looks at the rows really in the combo, so FillCopyProtectCombo must have run. Each item's data
  // is a pointer to its OptionEntry; items without data or with CB_ERR are passed over, and an
  // empty list gives FALSE.
  const LRESULT n = ComboGetCount(hDlg, kKind);
  for (LRESULT i = 0; i < n; ++i) {
    const LRESULT data = ComboGetItemData(hDlg, kKind, static_cast<LONG>(i));
    if (data && data != CB_ERR && reinterpret_cast<const OptionEntry*>(data)->nValue == kPasswordCopy)
      return TRUE;
  }
  return FALSE;
}

// Deciphers a local copy, so the stored cipher text stays untouched. The clear text lives in a
// stack buffer with one extra character for the terminator and is wiped as soon as the edit
// control has it.
void ShowStoredPassword(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const OEMDEV* pOem = GetSheetOemDev(pPage);
  if (!pOem) return;
  BYTE stored[kPasswordField];
  WORD wLength;
  std::memcpy(stored, pOem->szCSE_Password, sizeof stored);
  std::memcpy(&wLength, &pOem->wCSE_PasswordLen, sizeof wLength);
  WCHAR text[kPasswordField + 1] = {};
  DecryptToWide(GetSheetPrinter(pPage), stored, wLength, kPasswordField, text);
  text[kPasswordField] = 0;
  SetDlgItemTextW(hDlg, kPassword, text);
  WipeSecret(text, sizeof text);
}

// The order counts. The page pointer is stored first because the handlers read it back, device
// strings are fetched before the lists are filled, and the enable rules come last because they
// need the stored kind and the finished controls.
void OnInitDialog(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  // The settings rules find the dialog's features by the window's own id.
  if (GetWindowLongPtrW(hDlg, GWLP_ID) == 0) SetWindowLongPtrW(hDlg, GWLP_ID, CSE_EDIT_DLG_ID);
  const DEVOPTION* pDevOption = pPage ? GetSheetDevOption(pPage) : nullptr;
  SHORT nAuto = 0;
  if (pDevOption) std::memcpy(&nAuto, &pDevOption->nAutoAcquisition, sizeof nAuto);
  if (nAuto) {
    WaitCursor wait;
    wait.BeginWaitCursor();
    AcquireCopyProtectStrings(hDlg, pPage, FALSE);
    wait.EndWaitCursor();
  }
  OEMDEV* pOem = pPage ? GetSheetOemDev(pPage) : nullptr;
  // Taken after the device strings were fetched and before the rules and the tab pages run.
  // Whatever those change in the working settings, such as the item the print items page switches
  // on when none is, is therefore undone by Cancel.
  if (OEMDEV* pSnapshot = pPage ? GetSheetOemDevSnapshot(pPage) : nullptr)
    if (pOem) std::memcpy(pSnapshot, pOem, sizeof(OEMDEV));
  StoreStopIconRect(hDlg, InfoIconTable);
  g_hCseEditTip = layoutdlg::CreateToolWnd(hDlg);
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, CSE_EDIT_DLG_ID, pPage);
  if (const DispStringRow* rows = Texts()) ReplaceDlgDispString(hDlg, rows);
  FillCopyProtectCombo(hDlg, pPage, kKind);
  SelectCopyProtectCombo(hDlg, pPage, kKind);
  // Without a password kind in the list the four password controls are hidden rather than
  // disabled. The edit still exists, so OnOk can read it in either case.
  if (!KindComboHasPasswordCopy(hDlg)) {
    for (int id : {kPasswordIcon, kPasswordLabel, kPassword, kPasswordRange}) ShowDlgItem(hDlg, id, FALSE);
  } else {
    LimitEditFieldText(hDlg, kPassword, kPasswordDefaultChars);
  }
  CheckPageRules(hDlg, nullptr);
  if (pPage) ShowStoredPassword(hDlg, pPage);
  CreateCopyProtectTabPages(hDlg, pPage);
  ApplyEnableRules(hDlg, pPage);
  const SheetWorkArea* pWork = pPage ? GetSheetWorkArea(pPage) : nullptr;
  LONG lPrompt = 0;
  if (pWork) std::memcpy(&lPrompt, &pWork->CopyProtectPasswordPrompt, sizeof lPrompt);
  // A nonzero prompt flag in the work area starts the user in the password edit, otherwise in the
  // kind list. WM_INITDIALOG then returns 0 so that the dialog manager does not move the focus to
  // its default control.
  FocusDlgItemOnce(hDlg, lPrompt ? kPassword : kKind);
}

// Commits first and asks the rules afterwards, since they judge the working settings. On a refusal
// the old value goes back into the field and the combo is selected again from it, so both agree
// before the hints and enable states are rebuilt.
void OnKindChange(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = GetSheetOemDev(pPage);
  if (!pOem) return;
  const BYTE kept = pOem->nCSE_CopyProtectOp;
  CommitCopyProtectCombo(hDlg, pPage, kKind);
  const LONG lRules = CheckPageRules(hDlg, g_hCseEditTip, kKind);
  if (RulesRefused(lRules)) {
    pOem->nCSE_CopyProtectOp = kept;
    SelectCopyProtectCombo(hDlg, pPage, kKind);
  }
  BuildHintTexts(hDlg, pPage, CSE_EDIT_DLG_ID, 1);
  ApplyEnableRules(hDlg, pPage);
  InvalidatePage(hDlg);
  // The visible page depends on the kind too. An lParam of 1 makes it show the settings again
  // without refilling its lists.
  if (HWND hCurrent = CurrentPage(hDlg)) SendMessageW(hCurrent, WM_COPYPROTECT_SELCHANGE, 0, 1);
}

// Checks run before anything is written, so each early return leaves the dialog open with the
// stored password as it was. The length check applies to the password kind alone, but the edit's
// text is stored whatever the kind.
void OnOk(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  if (CurrentPageRefuses(hDlg)) return;
  OEMDEV* pOem = GetSheetOemDev(pPage);
  if (!pOem) return;
  if (pOem->nCSE_CopyProtectOp == kPasswordCopy &&
      !CheckEditFieldOnKillFocus(hDlg, kPassword, FALSE, 0, 0, kPasswordDefaultChars))
    return;
  // At most 72 characters, in code page 1252, enciphered in place. A character that code page
  // cannot hold would be stored as another one, and a password that cannot be enciphered would
  // not be stored at all: either keeps the dialog open with a message, the stored password as it was.
  WCHAR text[kPasswordField] = {};
  GetDlgItemTextW(hDlg, kPassword, text, kPasswordField);
  CHAR buffer[kPasswordField] = {};
  BOOL bReplaced = FALSE;
  // WC_NO_BEST_FIT_CHARS matters here: without it a letter such as U+0101 would quietly become a
  // plain "a" and the password would differ from what was typed. With it such a letter sets
  // bReplaced and the password is refused.
  WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, text, -1, buffer, kPasswordField - 1, nullptr, &bReplaced);
  buffer[kPasswordField - 1] = 0;
  // Read before the wipe below, which clears the text it tests.
  const bool bEmpty = text[0] == 0;
  WipeSecret(text, sizeof text);
  const INT nCipher = bReplaced ? 0 : EncryptDriverText(GetSheetPrinter(pPage), buffer, kPasswordField);
  // No cipher text is fine for an empty edit, which clears the password, but is a failure for
  // typed text. For example, nCipher 0 with "abc" gives the message, while nCipher 0 with an empty
  // edit goes on and stores length 0.
  if (bReplaced || (nCipher <= 0 && !bEmpty)) {
    WipeSecret(buffer, sizeof buffer);
    ShowMessageById(hDlg, kRefusedCaption, kRefusedText, 0, MB_ICONWARNING, 0, 0);
    FocusDlgItem(hDlg, kPassword);
    return;
  }
  // The whole field is cleared first, so a shorter password leaves no tail of a longer one behind
  // it.
  std::memset(pOem->szCSE_Password, 0, sizeof pOem->szCSE_Password);
  if (nCipher > 0)
    std::memcpy(pOem->szCSE_Password, buffer, nCipher < kPasswordField ? nCipher : kPasswordField);
  const WORD wLength = static_cast<WORD>(nCipher > 0 ? nCipher : 0);
  std::memcpy(&pOem->wCSE_PasswordLen, &wLength, sizeof wLength);
  WipeSecret(buffer, sizeof buffer);
  EndDialog(hDlg, 1);
}

// The tab control sends TCN_SELCHANGING while the old tab is still selected and TCN_SELCHANGE once
// the new one is. The first asks the old page and hides it, the second refreshes and shows the new
// one.
INT_PTR OnNotify(HWND hDlg, const NMHDR* pHeader) {
  if (!pHeader || pHeader->idFrom != kTab) return 0;
  if (pHeader->code == TCN_SELCHANGING) {
    const LRESULT lTab = SendDlgItemMessageW(hDlg, kTab, TCM_GETCURSEL, 0, 0);
    if (lTab < 0) return 0;
    HWND hPage = TabPage(hDlg, lTab);
    if (hPage && SendMessageW(hPage, WM_COPYPROTECT2_SELCHANGING, 0, 0)) {
      // A dialog procedure answers a notification through DWLP_MSGRESULT; TRUE there stops the tab
      // change. The page stays visible because it is hidden further down, after it has agreed.
      SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, TRUE);
      return 1;
    }
    if (hPage) ShowWindowItem(hPage, FALSE);
    return 0;
  }
  if (pHeader->code == TCN_SELCHANGE) {
    HWND hPage = CurrentPage(hDlg);
    if (!hPage) return 0;
    // Sent before the page is shown, so it appears with the current settings and not with those of
    // its last visit.
    SendMessageW(hPage, WM_COPYPROTECT_SELCHANGE, 0, 0);
    ShowWindowItem(hPage, TRUE);
    // Leaves the focus on the tab control, so the arrow keys go on switching tabs.
    SetFocus(GetDlgItem(hDlg, kTab));
  }
  return 0;
}

}  // namespace

void DrawCopyProtectColorItem(HWND, const DRAWITEMSTRUCT* pItem) {
  DrawOptionRow(pItem, [](const DRAWITEMSTRUCT* item, const OptionEntry* row, const WCHAR* name) {
    // Three values have a bitmap. Value 6, for example, gives 1071 with mask 1063, while value 2
    // gives 0 for both. The rule icon is passed only for a row marked bRuleDisabled.
    const WORD wSwatch = row->nValue == 1 ? 1068 : row->nValue == 7 ? 1069 : row->nValue == 6 ? 1071 : 0;
    // Without a swatch of its own the row shows its text alone (no mask either).
    DrawOwnerItemBitmap(item, row->bRuleDisabled ? row->wIconId : 0, wSwatch, wSwatch ? 1063 : 0, 0, name, 16,
                        16);
  });
}

void DrawCopyProtectPlacementItem(HWND, const DRAWITEMSTRUCT* pItem) {
  DrawOptionRow(pItem, [](const DRAWITEMSTRUCT* item, const OptionEntry* row, const WCHAR* name) {
    // Value 1 passes index 1 and any other value 0, so a new placement value would share the
    // picture of index 0.
    DrawOwnerItemImage(item, kPlacementStrip, kPlacementMask, row->nValue == 1 ? 1 : 0, name);
  });
}

void CreateCopyProtectTabPages(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // The tab texture of visual styles, on systems that have them.
  using EnableTextureFn = HRESULT(WINAPI*)(HWND, DWORD);
  HMODULE hTheme = nullptr;
  EnableTextureFn pfnTexture = nullptr;
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof version;
  // Lets through 5.1 and later of major version 5 on the NT platform, and any higher major
  // version: 5.0 fails on the minor number, 5.1 passes, 6.0 passes by the last test. Elsewhere
  // pfnTexture stays null and the pages are created without the texture.
  if (GetVersionExW(&version) && ((version.dwPlatformId == VER_PLATFORM_WIN32_NT &&
                                   version.dwMajorVersion == 5 && version.dwMinorVersion >= 1) ||
                                  version.dwMajorVersion > 5)) {
    hTheme = LoadLibraryW(u"uxtheme.dll");
    if (hTheme)
      pfnTexture = reinterpret_cast<EnableTextureFn>(
          reinterpret_cast<void*>(GetProcAddress(hTheme, "EnableThemeDialogTexture")));
  }
  RECT rc = {};
  if (HWND hFrame = GetDlgItem(hDlg, kPageFrame)) {
    GetWindowRect(hFrame, &rc);
    // The frame's rectangle is in screen coordinates, but child windows are placed in the dialog's
    // client coordinates. The RECT is converted as two points.
    MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rc), 2);
  }
  HWND hPages[2] = {};
  for (int i = 0; i < 2; ++i) {
    // The page's WM_INITDIALOG runs inside this call with pPage as its lParam, so the sheet data
    // must be ready by now.
    hPages[i] =
        MyCreateDialog(hDlg, kPages[i].nTemplateId, kPages[i].pfnProc, reinterpret_cast<LPARAM>(pPage));
    if (!hPages[i]) continue;
    SetWindowPos(hPages[i], nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOZORDER | SWP_NOREDRAW);
    SetWindowPos(hPages[i], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (pfnTexture) pfnTexture(hPages[i], ETDT_ENABLETAB);
  }
  const DispStringRow* rows = Texts();
  for (int i = 0; i < 2; ++i) {
    WCHAR text[DISP_STRING_TEXT] = {};
    // The table ends at a row whose first control id is 0. When the table or the key is missing
    // the text stays empty and the tab is inserted without a caption.
    for (const DispStringRow* row = rows; row && row->alControlIds[0] != 0; ++row)
      if (std::strcmp(row->szKey, kPages[i].pszTabKey) == 0) {
        std::memcpy(text, row->szText, sizeof text);
        text[DISP_STRING_TEXT - 1] = 0;
        break;
      }
    TCITEMW item = {};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text;
    // The tab's parameter is the one place where the page handle is kept; TabPage reads it back
    // from here. The tab is inserted even with a null handle, so tab indexes still match kPages.
    item.lParam = reinterpret_cast<LPARAM>(hPages[i]);
    SendDlgItemMessageW(hDlg, kTab, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    if (!hPages[i]) continue;
    if (i == 0) {
      // TCM_SETCURSEL sends no TCN_SELCHANGE, so the first page has to be shown and refreshed by
      // hand here.
      SendDlgItemMessageW(hDlg, kTab, TCM_SETCURSEL, 0, 0);
      ShowWindowItem(hPages[i], TRUE);
      SetWindowPos(hPages[i], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      SendMessageW(hPages[i], WM_COPYPROTECT_SELCHANGE, 0, 0);
    } else {
      ShowWindowItem(hPages[i], FALSE);
    }
  }
  if (hTheme) FreeLibrary(hTheme);
}

INT_PTR CALLBACK CopyProtect2EditDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  // The device hook comes first; when it takes a message, its result is final and nothing below
  // runs. Otherwise PageComboProc sees the message before the switch does.
  if (CallDeviceDialogHook(CSE_EDIT_DLG_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  PageComboProc(hDlg, uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_INITDIALOG:
      OnInitDialog(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_NOTIFY:
      return OnNotify(hDlg, reinterpret_cast<const NMHDR*>(lParam));
    case WM_DRAWITEM: {
      auto* pItem = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (pItem->CtlID == kKind) {
        DrawCopyProtectItem(hDlg, pItem);
        return 1;
      }
      if (pItem->CtlID == kKindIcon || pItem->CtlID == kPasswordIcon) {
        ReqDrawStopInfoIcon(hDlg, static_cast<LONG>(pItem->CtlID), pItem, InfoIconTable);
        return 1;
      }
      return 0;
    }
    case WM_MEASUREITEM: {
      auto* pMeasure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Windows can ask for the item height while the dialog is still being created, before
      // WM_INITDIALOG. This branch therefore uses the message's own data and no page pointer.
      if (pMeasure->CtlType == ODT_COMBOBOX && pMeasure->CtlID == kKind) {
        pMeasure->itemHeight = 32;
        return 1;
      }
      return 0;
    }
    case WM_HELP:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kHelpIds);
      return 0;
    case WM_CONTEXTMENU:
      if (IsContextHelpTarget(hDlg, reinterpret_cast<HWND>(wParam), lParam, kContextHelpIds))
        ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kHelpIds);
      return 0;
    case WM_COMMAND: {
      LPPROPSHEETPAGEW pPage = Page(hDlg);
      if (!pPage) return 0;
      // Compares the whole wParam, so the notification code in the high word counts: the plain ids
      // match a button click, whose code is 0, and the combo and edit need the exact code named.
      switch (wParam) {
        case IDOK:
          OnOk(hDlg, pPage);
          return 1;
        case IDCANCEL:
          layoutdlg::RestoreOemDevAndCancel(hDlg, pPage);
          return 1;
        case 9:
          ShowHelp(hDlg, HELP_CONTEXT, 4701);
          return 1;
        case MAKEWPARAM(kKind, CBN_SELENDOK):
          OnKindChange(hDlg, pPage);
          return 1;
        case MAKEWPARAM(kPassword, EN_UPDATE):
          CheckEditFieldOnChange(hDlg, kPassword, FALSE, 0, 0, kPasswordDefaultChars);
          return 1;
        default:
          return 0;
      }
    }
    case WM_DESTROY:
      g_hCseEditTip = nullptr;
      return 0;
    default:
      return 0;
  }
}

// pPage travels as the creation parameter and reaches OnInitDialog as lParam. OK ends the dialog
// with 1.
INT_PTR OpenCopyProtectEditDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hPageWnd, CSE_EDIT_DLG_ID, CopyProtect2EditDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
