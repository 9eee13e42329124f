// The Numbering dialog (template 193): the kind of the printed running number, the pages that get
// it, its colour and its first number. List changes go into the working settings at once, each
// checked by the settings rules; OK stores the first number; Cancel puts the snapshot back.
#include <commctrl.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "controllimits.h"
#include "dialogs/detailframe.h"
#include "dialogs/itemdrawing.h"
#include "dialogs/layoutdlgshared.h"
#include "dialogs/numberingcommon.h"
#include "dialogs/numberingdlgs.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/fieldchange.h"
#include "framework/helpsupport.h"
#include "framework/numtext.h"
#include "framework/pagehooks.h"
#include "messagetables.h"
#include "modeldata/capability.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

using namespace layoutdlg;
using namespace numberingdlg;

namespace {

// Runs a modal dialog whose three lists write straight into the sheet's OEMDEV, while the first
// number stays in its edit until OK. The kLists table drives the filling, showing and storing of
// the lists, so the same routines serve all three. InitDialog copies the settings aside, runs the
// rules and then shows the values they left. OnOk reads the controls once more, checks the number
// against the model's range and closes with 1; Cancel goes back to the copy. A device hook sees
// each message first and can end its handling.
constexpr LONG kId = NUMBERING_DLG_ID;
constexpr int kType = 1706, kMode = 1708, kColour = 1039, kDensity = 2342;
constexpr int kStart = 1714, kSpin = 1715, kRange = 1716;
constexpr UINT kHelpTopic = 5441;

#define NO_HELP 0xFFFFFFFFu
// Pairs of control id and help topic, ended by the pair 0, 0. A new control needs its pair before
// that end.
const DWORD kHelpIds[] = {1705, 5440, 1706, 5440,    1710, 5420,    1708, 5420,    1717, 5450,
                          1039, 5450, 1712, 5430,    1714, 5430,    1715, 5430,    1716, 5430,
                          1032, 9510, 1015, NO_HELP, 1016, NO_HELP, 1069, NO_HELP, 0,    0};
// The zero ends the list, so new ids go before it.
const int kReadOnly[] = {1705, 1706, 1710, 1708, 1717, 1039, 2341, 2342, 1712, 1714, 1715, 1716, 1032, 0};

// A list of the dialog, the option table it shows and the settings field it edits.
struct ListField {
  int nId;
  const char* pszTable;
  // The field at this offset is read and written as a single byte, so a row may name only one-byte
  // members of OEMDEV.
  size_t offset;
};
const ListField kLists[] = {{kType, "NME_Type", offsetof(OEMDEV, nNumberingType)},
                            {kMode, "NME_PagetoPrint", offsetof(OEMDEV, nNumberingMode)},
                            {kColour, "NME_Color", offsetof(OEMDEV, nNumberingColor)}};

BYTE* FieldOf(OEMDEV* p, const ListField& l) {
  return reinterpret_cast<BYTE*>(p) + l.offset;
}

LONG StartNumber(const OEMDEV* p) {
  // The size passed is that of the field, so the access follows the structure if the member's
  // width changes.
  return ReadField(&p->nNumberingStartNum, sizeof p->nNumberingStartNum);
}

void ShowLists(HWND hDlg, OEMDEV* p) {
  for (const ListField& l : kLists) ComboSelectRowByValue(hDlg, l.nId, *FieldOf(p, l));
}

// The up-down control writes the number into its buddy edit.
void ShowStartNumber(HWND hDlg, const OEMDEV* p) {
  SendDlgItemMessageW(hDlg, kSpin, UDM_SETPOS32, 0, StartNumber(p));
}

void ReadOnlyCheck(HWND hDlg) {
  DetailDisableReadOnly(hDlg, Page(hDlg), kReadOnly);
}

void HideRow(HWND hDlg, std::initializer_list<int> ids) {
  for (int id : ids) ShowDlgItem(hDlg, id, FALSE);
}

// The range label: the model's text of the row that names control 1716 (the last such row) as the
// format of the minimum and the maximum.
void ShowRangeText(HWND hDlg, LONG lMin, LONG lMax) {
  const DispStringRow* rows = FindDialogDispStrings(kId);
  WCHAR format[DISP_STRING_TEXT] = {};
  if (rows) {
    // The first row is skipped as the head of the block, and a row with an empty key ends it.
    for (const DispStringRow* r = rows + 1; r->szKey[0]; ++r) {
      LONG ids[DISP_STRING_IDS];
      // The ids are copied out of the row before they are read, and a zero id ends them early.
      std::memcpy(ids, r->alControlIds, sizeof ids);
      for (int i = 0; i < DISP_STRING_IDS && ids[i]; ++i)
        if (ids[i] == kRange) std::memcpy(format, r->szText, sizeof format);
    }
  }
  // The row's text may fill the whole buffer, so the last character is forced to zero before the
  // text is used as a string.
  format[DISP_STRING_TEXT - 1] = 0;
  SetDlgItemTextW(hDlg, kRange, format);
  FormatDlgItemText(hDlg, kRange, lMin, lMax);
}

void InitDialog(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  Begin(hDlg, pPage, kId);
  // The tooltip window serves the information icons only; the rule checks show none.
  CreateToolWnd(hDlg);
  StoreStopIconRect(hDlg, InfoIconTable);
  OEMDEV* p = Oem(hDlg);
  // The snapshot comes before the first rule run, so that Cancel also undoes what it changed.
  if (OEMDEV* snapshot = pPage ? GetSheetOemDevSnapshot(pPage) : nullptr)
    if (p) std::memcpy(snapshot, p, sizeof(OEMDEV));
  const LONG lMin = GetNmeStartNumberMin(), lMax = GetNmeStartNumberMax();
  // The edit takes as many characters as GetMaxDigitCount gives for the two limits, which bounds
  // the length but not the value; OnOk checks the range.
  EditLimitText(hDlg, kStart, GetMaxDigitCount(lMin, lMax));
  SpinSetBase(hDlg, kSpin, 10);
  SpinSetRange32(hDlg, kSpin, lMax, lMin);
  ShowRangeText(hDlg, lMin, lMax);
  for (const ListField& l : kLists) FillOptionCombo(hDlg, l.nId, l.pszTable);
  // The rules run before ShowLists and ShowStartNumber, because they may change the settings and
  // the controls must show the result.
  CheckPageRules(hDlg, nullptr);
  Hints(hDlg, kId);
  if (p) {
    ShowLists(hDlg, p);
    ShowStartNumber(hDlg, p);
  }
  ReadOnlyCheck(hDlg);
  const CMNDCDATA* cmn = g_pCmnDevCap;
  // Without capability data, or with a type flag other than 1, the label, the list and the icon of
  // the row are hidden together. The list is still filled and selected, because OnOk reads it even
  // when hidden.
  if (!cmn || cmn->NumberDlg_Type != 1) HideRow(hDlg, {1705, kType, 2539});
  if (!cmn || cmn->NumberDlg_Color != 1) HideRow(hDlg, {1717, kColour, 2542});
  HideRow(hDlg, {2341, kDensity, 2543});
}

void OnListChange(HWND hDlg, const ListField& l) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  BYTE* field = FieldOf(p, l);
  // The old value is kept for two uses: it stands in when the list has no selected row, and the
  // last callback selects it again when the change is taken back.
  const BYTE kept = *field;
  GuardFieldChange(
      hDlg, nullptr, static_cast<WORD>(l.nId), field,
      [&] {
        LONG v = kept;
        ComboGetSelectedRowValue(hDlg, l.nId, &v);
        *field = static_cast<BYTE>(v);
        return TRUE;
      },
      [&] { ComboSelectRowByValue(hDlg, l.nId, kept); });
  ReadOnlyCheck(hDlg);
}

void OnStartChange(HWND hDlg) {
  WCHAR text[65] = {};
  GetDlgItemTextW(hDlg, kStart, text, 65);
  // Typing only filters the text here. The number enters the settings in OnOk, so a half-typed
  // value never reaches them.
  FilterNumericEdit(hDlg, kStart, text, FALSE, FALSE);
  ReadOnlyCheck(hDlg);
}

void OnStartLeft(HWND hDlg) {
  // A declined rule check sends the focus back to the edit; any other result refreshes the hint
  // line.
  if (CheckPageRules(hDlg, nullptr, kStart) == CONSTRAINT_DECLINED)
    FocusDlgItem(hDlg, kStart);
  else
    Hints(hDlg, kId);
}

void OnDefault(HWND hDlg) {
  FocusDlgItemOnce(hDlg, DETAIL_DEFAULT_BUTTON);
  OEMDEV* p = Oem(hDlg);
  const OEMDEV* d = Page(hDlg) ? LoadSheetDefaultOemDev(Page(hDlg)) : nullptr;
  if (!p || !d) return;
  // Pairs of offset and byte count. The first number takes 2 bytes and the others 1, and the
  // density is reset as well although InitDialog hides its row.
  static const std::pair<size_t, size_t> kFields[] = {{offsetof(OEMDEV, nNumberingType), 1},
                                                      {offsetof(OEMDEV, nNumberingColor), 1},
                                                      {offsetof(OEMDEV, nNumberingMode), 1},
                                                      {offsetof(OEMDEV, nNumberingStartNum), 2},
                                                      {offsetof(OEMDEV, nNumberingDensity), 1}};
  bool differed = false;
  for (const auto& [offset, size] : kFields) {
    BYTE* to = reinterpret_cast<BYTE*>(p) + offset;
    const BYTE* from = reinterpret_cast<const BYTE*>(d) + offset;
    // The comparison must come before the copy, since afterwards both sides are equal. One
    // differing field is enough to run the rules again.
    if (std::memcmp(to, from, size) != 0) differed = true;
    std::memcpy(to, from, size);
  }
  ShowLists(hDlg, p);
  ShowStartNumber(hDlg, p);
  if (differed) {
    CheckPageRules(hDlg, nullptr);
    Hints(hDlg, kId);
  }
  ReadOnlyCheck(hDlg);
}

void OnOk(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  // The lists in the order OK takes them: kind, colour, pages.
  for (const ListField* l : {&kLists[0], &kLists[2], &kLists[1]}) {
    LONG v = 0;
    // A list without a selected row gets the focus and the dialog stays open. Lists handled before
    // it have already been stored, and Cancel can still undo that.
    if (!ComboGetSelectedRowValue(hDlg, l->nId, &v)) {
      FocusDlgItem(hDlg, l->nId);
      return;
    }
    *FieldOf(p, *l) = static_cast<BYTE>(v);
  }
  const LONG lMin = GetNmeStartNumberMin(), lMax = GetNmeStartNumberMax();
  BOOL read = FALSE;
  // The unsigned read fails on an empty edit, a minus sign or a number too large for 32 bits, and
  // read then stays FALSE.
  const UINT n = GetDlgItemInt(hDlg, kStart, &read, FALSE);
  // Both sides are widened to 64 bits. As a LONG, 4294967295 would turn into -1, and comparing
  // UINT with LONG directly would make a negative limit huge.
  if (!read || static_cast<LONGLONG>(n) < lMin || static_cast<LONGLONG>(n) > lMax) {
    ShowMessageById(hDlg, 1, 2, 96, MB_ICONWARNING, lMin, lMax);
    FocusDlgItem(hDlg, kStart);
    return;
  }
  WriteField(&p->nNumberingStartNum, sizeof p->nNumberingStartNum, static_cast<LONG>(n));
  EndDialog(hDlg, 1);
}

}  // namespace

INT_PTR CALLBACK NumberingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  // A message the hook takes ends here, before PageComboProc and the switch see it.
  if (CallDeviceDialogHook(kId, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  PageComboProc(hDlg, uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      switch (item->CtlID) {
        case kColour:
          DrawOptionListItem(hDlg, item);
          return 1;
        case kType:
        case kMode:
          DrawIconComboItem(hDlg, item);
          return 1;
        case 2539:
        case 2540:
        case 2541:
        case 2542:
        case 2543:
          DrawStopInfoIconItem(hDlg, item);
          return 1;
        default:
          return 0;
      }
    }
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Owner-drawn combo boxes ask for their height before WM_INITDIALOG, so this branch must not
      // rely on the page or the settings.
      if (m->CtlID == kType || m->CtlID == kMode || m->CtlID == kColour || m->CtlID == kDensity) {
        m->itemHeight = 16;
        return 1;
      }
      return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kHelpIds);
      return 0;
    case WM_INITDIALOG:
      InitDialog(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_COMMAND:
      // Setting up an edit can send notifications before the dialog has its page; those are
      // dropped.
      if (!Page(hDlg)) return 0;
      // The whole wParam is compared, so the plain ids match a notification code of 0, a button
      // click, and the list and edit cases match one exact notification.
      switch (wParam) {
        case IDOK:
          OnOk(hDlg);
          return 1;
        case IDCANCEL:
          return RestoreOemDevAndCancel(hDlg, Page(hDlg));
        case 9:
          ShowHelp(hDlg, HELP_CONTEXT, kHelpTopic);
          return 1;
        case DETAIL_DEFAULT_BUTTON:
          OnDefault(hDlg);
          return 1;
        case MAKEWPARAM(kType, CBN_SELCHANGE):
          OnListChange(hDlg, kLists[0]);
          return 1;
        case MAKEWPARAM(kMode, CBN_SELCHANGE):
          OnListChange(hDlg, kLists[1]);
          return 1;
        case MAKEWPARAM(kColour, CBN_SELCHANGE):
          OnListChange(hDlg, kLists[2]);
          return 1;
        case MAKEWPARAM(kStart, EN_CHANGE):
          OnStartChange(hDlg);
          return 1;
        case MAKEWPARAM(kStart, EN_KILLFOCUS):
          OnStartLeft(hDlg);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

INT_PTR OpenNumberingDlg(HWND hParent, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hParent, NUMBERING_DLG_ID, NumberingDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
