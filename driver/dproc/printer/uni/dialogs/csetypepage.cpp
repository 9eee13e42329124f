// The print items page (template 213) of the copy-protect and stamp edit dialog: which items the
// copy-protect pattern prints (a built-in or device-registered string, the date and time, the
// serial number, the share number and the job number). Each switch writes its field once the
// settings rules accept it; at least one item must stay on when the page is left.
#include <commctrl.h>

#include <cstring>
#include <initializer_list>

#include "devicelink/deviceacquireops.h"
#include "dialogs/itemdrawing.h"
#include "devicelink/devlinkversion.h"
#include "dialogs/cseeditdlg.h"
#include "dialogs/datetimedlgs.h"
#include "dialogs/detailframe.h"
#include "dialogs/layoutdlgshared.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/helpsupport.h"
#include "framework/numtext.h"
#include "framework/pagehooks.h"
#include "modeldata/capability.h"
#include "modeldata/optionrows.h"
#include "modeldata/optiontables.h"
#include "overlay/copyprotectdlgs.h"
#include "overlay/copyprotectlists.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"
#include "startup.h"

namespace {

constexpr int kString = 3180, kStringCombo = 3181, kDateTime = 3182, kFormatLabel = 3183, kFormat = 3184;
constexpr int kFormatEdit = 3185, kSerial = 3186, kShareIcon = 3187, kShare = 3188, kStartLabel = 3189;
constexpr int kStart = 3190, kStartEdit = 3191, kJob = 3192, kReflect = 3193, kDefault = 1032;
// Caption and text ids of the warning CheckCopyProtectTypeItems shows when no item is on.
constexpr LONG kNoItemCaption = 7, kNoItemText = 260;

// Created in OnInit and passed to each rule check on this page.
HWND g_hTypeTip = nullptr;  // the page's tooltip window

#define NO_HELP 0xFFFFFFFFu
// Pairs of control id and help topic, closed by a pair of zeros; both F1 and the right click use
// them.
const DWORD kHelpIds[] = {
    kString,     4731,        kStringCombo, 4731,    kDateTime,  4741,   kFormatLabel, 4751,       kFormat,
    4751,        kFormatEdit, 4761,         kSerial, 4771,       kShare, 4781,         kShareIcon, 4791,
    kStartLabel, 4791,        kStart,       4791,    kStartEdit, 4801,   kJob,         4811,       kReflect,
    4851,        kDefault,    9510,         0,       0};

// The item check boxes and their fields.
const int kItems[] = {kString, kDateTime, kSerial, kShare, kJob};

// The one mapping from check box to settings byte. ShowAll and OnItemSwitch use the result without
// a null test, which holds because their ids are the five listed here. A new item needs a case
// here, an entry in kItems and a case under WM_COMMAND.
BYTE* ItemField(OEMDEV* p, int nId) {
  switch (nId) {
    case kString:
      return &p->bStamp;
    case kDateTime:
      return &p->bTimeDate;
    case kSerial:
      return &p->bSerialNo;
    case kShare:
      return &p->bDistributionNumber;
    case kJob:
      return &p->bJobNumber;
    default:
      return nullptr;
  }
}

LPPROPSHEETPAGEW Page(HWND hPage) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hPage, DWLP_USER));
}
// Null before OnInit has stored the page pointer; callers return early on it.
OEMDEV* Oem(HWND hPage) {
  LPPROPSHEETPAGEW page = Page(hPage);
  return page ? GetSheetOemDev(page) : nullptr;
}
SheetWorkArea* Work(HWND hPage) {
  LPPROPSHEETPAGEW page = Page(hPage);
  return page ? GetSheetWorkArea(page) : nullptr;
}
// The value is a control id such as 3186 for the serial number, or -1 for none. It is kept in the
// sheet's work area, where CheckCopyProtectTypeItems picks it up to decide which item to restore.
void SetLastCleared(HWND hPage, LONG lId) {
  if (SheetWorkArea* w = Work(hPage)) std::memcpy(&w->LastClearedStampItem, &lId, sizeof lId);
}
LONG LastCleared(HWND hPage) {
  LONG lId = -1;
  if (const SheetWorkArea* w = Work(hPage)) std::memcpy(&lId, &w->LastClearedStampItem, sizeof lId);
  return lId;
}

// The string combo from the process's string list: a device string registered without a name is
// left out, a named one is shown with "*" before it.
void FillStrings(HWND hPage) {
  ComboResetContent(hPage, kStringCombo);
  CopyProtectItemEntry* rows = GetCseStringList();
  // The list ends at a row with an empty keyword, and a null list leaves the combo empty.
  for (CopyProtectItemEntry* row = rows; row && row->head.szKeyword[0]; ++row) {
    WCHAR name[OPTION_NAME_SIZE];
    std::memcpy(name, row->head.szName, sizeof name);
    name[OPTION_NAME_SIZE - 1] = 0;
    WCHAR text[OPTION_NAME_SIZE] = {};
    if (row->bDeviceSlot == 1 && row->bRegistered == 1) {
      if (!name[0]) continue;
      text[0] = u'*';
      // The star takes one place, so the copy may use one less, terminator included. A registered
      // device string named "Draft" shows as "*Draft", and a name that fills the whole field loses
      // its last character.
      lstrcpynW(text + 1, name, OPTION_NAME_SIZE - 1);
    } else {
      lstrcpynW(text, name, OPTION_NAME_SIZE);
    }
    const LRESULT at = ComboAddString(hPage, kStringCombo, text);
    // CB_ERR and CB_ERRSPACE are both negative; filling stops there and keeps the rows added so
    // far.
    if (at < 0) break;
    // The returned index is used because a sorted combo may insert the row elsewhere than at the
    // end. The item holds a pointer into the string list, not a copy, so the list must stay in
    // place while the combo shows it.
    ComboSetItemData(hPage, kStringCombo, static_cast<LONG>(at), reinterpret_cast<LONG_PTR>(row));
  }
}

// Selects by the stored value and not by position, since FillStrings may have left rows out.
void SelectString(HWND hPage) {
  const OEMDEV* p = Oem(hPage);
  if (p) ComboSelectRowByValue(hPage, kStringCombo, p->nFixedStamp);
}

// The first row of an option table with the id, or null.
const OptionEntry* FindRow(const char* pszTable, LONG lId) {
  const BuiltInOptionTable* t = FindBuiltInOptionTable(pszTable);
  // An unknown table name counts as zero rows, so the result is null just as for an unknown id.
  for (DWORD i = 0, n = t ? CountOptionRows(t) : 0; i < n; ++i)
    if (OptionTableRow(t, i)->nValue == lId) return OptionTableRow(t, i);
  return nullptr;
}

// The date format's name without its delimiters, a blank, and the time format's name without its
// delimiters when the time follows the date; the text stays as it was when a row is missing.
void ShowDateTimeText(HWND hPage) {
  const OEMDEV* p = Oem(hPage);
  if (!p) return;
  DATETIMEFORMAT f;
  std::memcpy(&f, &p->CP_DateTime, sizeof f);
  const OptionEntry* date = FindRow("DateFormat", f.wDateFormat);
  const OptionEntry* time = FindRow("TimeFormat", f.wTimeFormat);
  if (!date || !time) return;
  WCHAR dateName[OPTION_NAME_SIZE], timeName[OPTION_NAME_SIZE];
  std::memcpy(dateName, date->szName, sizeof dateName);
  std::memcpy(timeName, time->szName, sizeof timeName);
  dateName[OPTION_NAME_SIZE - 1] = timeName[OPTION_NAME_SIZE - 1] = 0;
  WCHAR text[2 * OPTION_NAME_SIZE + 2] = {};
  const int nDate = lstrlenW(dateName);
  // A count of nDate - 1 includes the terminator, so the first and last characters fall away: for
  // "<DD/MM>", length 7, five characters are copied and "DD/MM" remains. A name shorter than two
  // characters gives no date text.
  if (nDate >= 2) lstrcpynW(text, dateName + 1, nDate - 1);
  lstrcatW(text, u" ");
  // Drops the opening delimiter only; the closing one is removed by the cut below.
  if (f.bTimeFormat && timeName[0]) lstrcatW(text, timeName + 1);
  const int n = lstrlenW(text);
  // One cut serves both cases. With a time, "DD/MM HH:MM>" loses its closing delimiter; without
  // one, "DD/MM " loses the blank added above.
  if (n > 0) text[n - 1] = 0;
  SetDlgItemTextW(hPage, kFormat, text);
}

void ShowStartNumber(HWND hPage) {
  const OEMDEV* p = Oem(hPage);
  if (!p) return;
  LONG n, digit;
  std::memcpy(&n, &p->dwStartNumber, sizeof n);
  std::memcpy(&digit, &p->bDigit, sizeof digit);
  WCHAR text[32] = {};
  // A zero digit setting pads to eight places and any other value prints the bare number: 123
  // shows as "00000123" or as "123".
  wsprintfW(text, digit ? u"%d" : u"%08d", n);
  SetDlgItemTextW(hPage, kStart, text);
}

// Copies the settings to the controls and changes no setting. The string combo must be filled
// before, because SelectString looks among its rows.
void ShowAll(HWND hPage) {
  OEMDEV* p = Oem(hPage);
  if (!p) return;
  for (int id : kItems) layoutdlg::Check(hPage, id, *ItemField(p, id) != 0);
  SelectString(hPage);
  ShowDateTimeText(hPage);
  ShowStartNumber(hPage);
}

// First ties each item's dependent controls to its switch, then disables the inputs when the
// document settings may not be edited. The second pass must come last, or an item that is on would
// enable its controls again. kFormatEdit and kStartEdit are not in the second list and keep
// following their item.
void ApplyEnableRules(HWND hPage) {
  const OEMDEV* p = Oem(hPage);
  LPPROPSHEETPAGEW page = Page(hPage);
  if (!p || !page) return;
  EnableDlgItem(hPage, kStringCombo, p->bStamp != 0);
  for (int id : {kFormatLabel, kFormat, kFormatEdit}) EnableDlgItem(hPage, id, p->bTimeDate != 0);
  for (int id : {kStartLabel, kStart, kStartEdit}) EnableDlgItem(hPage, id, p->bDistributionNumber != 0);
  if (!CanEditDocSettings(page))
    for (int id : {kString, kStringCombo, kDateTime, kFormatLabel, kFormat, kSerial, kShare, kStartLabel,
                   kStart, kJob, kReflect, kDefault})
      EnableDlgItem(hPage, id, FALSE);
}

// The rule check runs before the controls are filled, so a setting it changes is shown with its
// new value. bKeepList skips the refill after a mere change of kind, where the string list is the
// same.
void Refresh(HWND hPage, BOOL bKeepList) {
  CheckPageRules(hPage, g_hTypeTip);
  if (!bKeepList) FillStrings(hPage);
  ShowAll(hPage);
  ApplyEnableRules(hPage);
}

void OnInit(HWND hPage, LPPROPSHEETPAGEW pPage) {
  SetWindowLongPtrW(hPage, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  if (GetWindowLongPtrW(hPage, GWLP_ID) == 0) SetWindowLongPtrW(hPage, GWLP_ID, CSE_TYPE_PAGE_ID);
  StoreStopIconRect(hPage, InfoIconTable);
  ReplaceDlgDispStringCmnItem(hPage, g_CommonDispStrings, CSE_TYPE_PAGE_ID, pPage);
  if (const DispStringRow* rows = FindDialogDispStringsBySection("Dlg_CopyProtect2Edit"))
    ReplaceDlgDispString(hPage, rows);
  g_hTypeTip = layoutdlg::CreateToolWnd(hPage);
  // Settings may arrive with no item on. The string with value 1 is then switched on, so the page
  // starts out meeting the condition it checks when it is left.
  if (OEMDEV* p = Oem(hPage))
    if (!p->bStamp && !p->bTimeDate && !p->bSerialNo && !p->bDistributionNumber && !p->bJobNumber) {
      p->bStamp = 1;
      p->nFixedStamp = 1;
    }
  // Forgets an item noted during an earlier opening, since the work area may outlive this page.
  SetLastCleared(hPage, -1);
  Refresh(hPage, FALSE);
  BuildHintTexts(hPage, pPage, CSE_TYPE_PAGE_ID, 1);
  // A device link version of 0.0 hides the button that fetches the device's strings, as does a
  // missing sheet page.
  if (!pPage || GetDeviceDLNKVersion(g_pCmnDevCap, GetSheetDevOption(pPage),
                                     static_cast<const DevOptionEntry*>(GetDevOptionTable())) == 0.0)
    ShowDlgItem(hPage, kReflect, FALSE);
}

// Writes the field before asking the rules, because they judge the settings as they would be. A
// refusal restores both the byte and the check box.
void OnItemSwitch(HWND hPage, int nId) {
  OEMDEV* p = Oem(hPage);
  if (!p) return;
  BYTE* f = ItemField(p, nId);
  const BYTE kept = *f;
  *f = layoutdlg::Checked(hPage, nId) ? 1 : 0;
  if (RulesRefused(CheckPageRules(hPage, g_hTypeTip, static_cast<WORD>(nId)))) {
    *f = kept;
    layoutdlg::Check(hPage, nId, kept != 0);
  }
  // Uses the field's final value, after any rollback. Clearing the job number notes 3192; if the
  // rules refuse that, the field is 1 again and -1 is noted.
  SetLastCleared(hPage, *f ? -1 : nId);
  ApplyEnableRules(hPage);
}

void OnStringChange(HWND hPage) {
  OEMDEV* p = Oem(hPage);
  if (!p) return;
  const BYTE kept = p->nFixedStamp;
  LONG v = 0;
  // With no row selected the field keeps its value. The id is stored in one byte, so string values
  // must lie between 0 and 255.
  if (ComboGetSelectedRowValue(hPage, kStringCombo, &v)) p->nFixedStamp = static_cast<BYTE>(v);
  if (RulesRefused(CheckPageRules(hPage, g_hTypeTip, static_cast<WORD>(kStringCombo)))) {
    p->nFixedStamp = kept;
    SelectString(hPage);
  }
  ApplyEnableRules(hPage);
}

// Takes over just the fields this page edits, so the copy-protect kind, the password and the
// pattern details stay as the user set them. The rules run after the copy and their result is not
// used to roll it back.
void OnDefault(HWND hPage) {
  FocusDlgItemOnce(hPage, kDefault);
  OEMDEV* p = Oem(hPage);
  const OEMDEV* d = Page(hPage) ? LoadSheetDefaultOemDev(Page(hPage)) : nullptr;
  // Both sets must be there before the first field is copied, so a failed load changes nothing.
  if (!p || !d) return;
  p->bStamp = d->bStamp;
  p->nFixedStamp = d->nFixedStamp;
  p->bTimeDate = d->bTimeDate;
  std::memcpy(&p->CP_DateTime, &d->CP_DateTime, sizeof p->CP_DateTime);
  p->bSerialNo = d->bSerialNo;
  p->bDistributionNumber = d->bDistributionNumber;
  std::memcpy(&p->dwStartNumber, &d->dwStartNumber, sizeof p->dwStartNumber);
  std::memcpy(&p->bDigit, &d->bDigit, sizeof p->bDigit);
  p->bJobNumber = d->bJobNumber;
  ShowAll(hPage);
  CheckPageRules(hPage, g_hTypeTip);
  ApplyEnableRules(hPage);
}

void OnDateTimeEdit(HWND hPage) {
  LPPROPSHEETPAGEW page = Page(hPage);
  SheetWorkArea* w = Work(hPage);
  if (!page || !w) return;
  // Set before the dialog opens, because the call itself passes just the window and the sheet page
  // and says nothing of which date and time is meant.
  w->DateTimeDlgTarget = DATETIME_EDIT_TARGET_COPY_PROTECT;
  // Any result other than 1 leaves the shown text alone.
  if (OpenDateTimeDlg(hPage, page) == 1) ShowDateTimeText(hPage);
}

void OnShareNumberEdit(HWND hPage) {
  LPPROPSHEETPAGEW page = Page(hPage);
  SheetWorkArea* w = Work(hPage);
  if (!page || !w) return;
  // As with the date dialog, the target has to be in the work area before the call.
  w->ShareNumberDlgTarget = 1;
  if (OpenShareNumberDlg(hPage, page) == 1) ShowStartNumber(hPage);
}

// The string item: the row's icon when the rules mark it, and the item's text as the combo holds
// it (a device string keeps its "*").
void DrawStringItem(const DRAWITEMSTRUCT* pItem) {
  DrawOptionRow(pItem, [](const DRAWITEMSTRUCT* item, const OptionEntry* row, const WCHAR*) {
    WCHAR text[OPTION_NAME_SIZE + 1] = {};
    // CB_GETLBTEXTLEN does not count the terminator, and the buffer has one place more than
    // OPTION_NAME_SIZE for it. A longer text is not fetched and the row is drawn without text.
    if (SendMessageW(item->hwndItem, CB_GETLBTEXTLEN, item->itemID, 0) <= OPTION_NAME_SIZE)
      SendMessageW(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
    DrawOwnerItem(item, row->bRuleDisabled ? row->wIconId : 0, text);
  });
}

}  // namespace

// Reads the check boxes, not the fields. Example: the serial number is the last item on and the
// user clears it, so 3186 is noted; on leaving, the warning appears, bSerialNo becomes 1 again,
// its box is ticked and the page stays.
BOOL CheckCopyProtectTypeItems(HWND hPage, LPPROPSHEETPAGEW) {
  for (int id : kItems)
    if (layoutdlg::Checked(hPage, id)) return TRUE;
  LONG lId = LastCleared(hPage);
  // Nothing noted means that no item was cleared here since the page opened or since the last one
  // was switched on; the string item then stands in.
  if (lId == -1) lId = kString;
  // Without a control for the item there is nothing to switch back on, so the page may be left
  // instead of holding the user for good.
  if (!GetDlgItem(hPage, static_cast<int>(lId))) return TRUE;
  // The item comes back on even when the model has no text for the warning.
  ShowMessageStr(hPage, kNoItemCaption, kNoItemText, MB_ICONWARNING);
  FocusDlgItem(hPage, static_cast<int>(lId));
  if (OEMDEV* p = Oem(hPage))
    if (BYTE* f = ItemField(p, static_cast<int>(lId))) *f = 1;
  layoutdlg::Check(hPage, static_cast<int>(lId), TRUE);
  // Restoring the item also has to wake its dependent controls, such as the string combo.
  ApplyEnableRules(hPage);
  return FALSE;
}

INT_PTR CALLBACK CopyProtectTypePageProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  // A message taken by the device hook ends here with the hook's result.
  if (CallDeviceDialogHook(CSE_TYPE_PAGE_ID, hPage, uMsg, wParam, lParam, &hooked)) return hooked;
  PageComboProc(hPage, uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_INITDIALOG:
      OnInit(hPage, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_DRAWITEM: {
      auto* pItem = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (pItem->CtlID == kStringCombo) {
        DrawStringItem(pItem);
        return 1;
      }
      if (pItem->CtlID == kShareIcon) {
        ReqDrawStopInfoIcon(hPage, kShareIcon, pItem, InfoIconTable);
        return 1;
      }
      return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hPage, uMsg, wParam, lParam, kHelpIds);
      return 0;
    case WM_COPYPROTECT_SELCHANGE:
      // An lParam of 1 means that the kind changed while the page was showing; a switch to this
      // tab sends 0 and refills the string combo.
      Refresh(hPage, lParam == 1);
      return 1;
    case WM_COPYPROTECT2_SELCHANGING:
      // The answer goes through the message result: TRUE keeps the page.
      SetWindowLongPtrW(hPage, DWLP_MSGRESULT, CheckCopyProtectTypeItems(hPage, Page(hPage)) ? FALSE : TRUE);
      // Must be nonzero: the dialog manager hands DWLP_MSGRESULT back to the sender only when the
      // procedure reports the message as handled.
      return 1;
    case WM_COMMAND:
      if (!Page(hPage)) return 0;
      // The check box and button ids match the whole wParam because a click has notification code
      // 0.
      switch (wParam) {
        case kString:
        case kDateTime:
        case kSerial:
        case kShare:
        case kJob:
          OnItemSwitch(hPage, static_cast<int>(wParam));
          return 1;
        case MAKEWPARAM(kStringCombo, CBN_SELENDOK):
          OnStringChange(hPage);
          return 1;
        case kFormatEdit:
          OnDateTimeEdit(hPage);
          return 1;
        case kStartEdit:
          OnShareNumberEdit(hPage);
          return 1;
        case kReflect:
          // The list is refilled only when the fetch reports success, since the combo's rows point
          // into the string list.
          if (ReflectCopyProtectStrings(hPage, Page(hPage), TRUE)) Refresh(hPage, FALSE);
          return 1;
        case kDefault:
          OnDefault(hPage);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}
