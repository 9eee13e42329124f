// The Color Setting and ICM Setting dialogs.
#include "colour/colorsettingdlg.h"

#include <cstring>
#include <initializer_list>

#include "colour/dlmanager.h"
#include "colour/profilemgmtdlg.h"
#include "dialogs/detailframe.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/helpsupport.h"
#include "framework/pagehooks.h"
#include "messagetables.h"
#include "modeldata/capability.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/ruleenv.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

namespace {

// Runs two modal dialogs over a sheet page. The colour setting dialog adds little itself: it
// passes messages to the shared page handler and the device hook, then handles help, the download
// tool and the profile management. The ICM dialog edits two fields of the sheet's working
// settings, nMethod and nIntent, through radio buttons. A click writes the field at once, the
// rules check it, and the radios are redrawn from the stored value. Because the fields change
// while the dialog is open, initialisation copies the working settings to the snapshot before the
// user can touch anything.
#define NO_HELP 0xFFFFFFFFu
// Pairs of control id and help topic, ended by a pair of zeros. NO_HELP stands in the topic place
// for controls that have none.
const DWORD kColorSettingHelp[] = {
    1501, 6640,    1502, 6650,    1503, 6650,    1504, 6650, 1468, 6660, 1402, 6660, 1354, 6660, 1469, 6670,
    1403, 6670,    1335, 6670,    1471, 6675,    1505, 6675, 1332, 6675, 2509, 6677, 1506, 6680, 1507, 6690,
    1508, 6690,    1509, 6690,    1465, 6700,    1400, 6700, 1353, 6700, 1466, 6710, 1401, 6710, 1334, 6710,
    1467, 6720,    1510, 6720,    1330, 6720,    2510, 6721, 1473, 6730, 1511, 6740, 1512, 6740, 1513, 6740,
    1514, 6750,    1515, 6750,    1516, 6750,    1517, 6760, 1518, 6760, 1519, 6760, 1520, 6770, 1521, 6770,
    1522, 6770,    2511, 6771,    1477, 6780,    1475, 6790, 1398, 6810, 1482, 6810, 1524, 6810, 1408, 6820,
    1486, 6820,    1525, 6820,    1526, 6830,    1527, 6830, 1530, 6840, 1393, 6840, 1529, 6850, 1528, 6850,
    1625, 6855,    1629, 6855,    1627, 6855,    1597, 6860, 1601, 6860, 1599, 6860, 1589, 6865, 1594, 6865,
    1592, 6865,    1582, 6870,    1587, 6870,    1584, 6870, 1632, 6634, 1636, 6634, 1634, 6634, 1032, 9510,
    1069, NO_HELP, 1523, NO_HELP, 1630, NO_HELP, 0,    0};

const DWORD kIcmHelp[] = {1464, 6525, 1381, 6525, 1355, 6530, 1356, 6535, 1357, 6540, 1382,    6545, 1358,
                          6550, 1359, 6555, 1360, 6560, 1361, 6565, 1032, 9510, 1069, NO_HELP, 0,    0};

constexpr int kIcmIcon = 1464, kMethodGroup = 1381, kIntentGroup = 1382, kDefault = 1032;
// Radio button and the value it stands for.
struct Radio {
  int nId;
  BYTE value;
};
// No button stands for value 1, so ShowMethodAndIntent has to map it to one of these before
// drawing.
const Radio kMethods[] = {{1355, 2}, {1356, 3}, {1357, 4}};
// The buttons are not in the order of their values: 1358 stands for 2 and 1359 for 1, so a value
// must not be computed from the control id.
const Radio kIntents[] = {{1358, 2}, {1359, 1}, {1360, 3}, {1361, 4}};

// Created by IcmInit, passed to each rule check of the ICM dialog and cleared on WM_DESTROY. It is
// one variable for the process, not one per dialog window.
HWND g_hIcmTipWnd = nullptr;

LPPROPSHEETPAGEW PageOf(HWND hDlg) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
}

// Without model data the kind is 1, which selects template 123 for a sheet page or 122 otherwise.
LONG ColorSettingKind() {
  return g_pCmnDevCap ? g_pCmnDevCap->Dlg_ColorSetting : 1;
}

// Checks the radio of the value; the method 1 (no ICM) shows as handled by the host. A value
// outside 1 to 4 leaves the group as it is.
template <size_t N>
void ShowGroup(HWND hDlg, const Radio (&radios)[N], BYTE value) {
  if (value < 1 || value > 4) return;
  // Each button is set or cleared individually, so a value without a button clears the whole
  // group. With nIntent 1, button 1359 is checked and the other three are cleared.
  for (const Radio& r : radios) ButtonSetCheck(hDlg, r.nId, r.value == value ? BST_CHECKED : BST_UNCHECKED);
}
void ShowMethodAndIntent(HWND hDlg) {
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  OEMDEV* p = page ? GetSheetOemDev(page) : nullptr;
  if (!p) return;
  // Only the display maps 1 to 2; the stored field stays 1 until a method radio or OK reads the
  // buttons back, which then stores 2.
  ShowGroup(hDlg, kMethods, p->ColorICM.nMethod == 1 ? BYTE(2) : p->ColorICM.nMethod);
  ShowGroup(hDlg, kIntents, p->ColorICM.nIntent);
}

// The value of the checked radio of the group; FALSE when none is checked.
template <size_t N>
BOOL CheckedValue(HWND hDlg, const Radio (&radios)[N], BYTE* pValue) {
  for (const Radio& r : radios)
    if (ButtonGetCheck(hDlg, r.nId) == BST_CHECKED) {
      *pValue = r.value;
      return TRUE;
    }
  // The output is left untouched here, so callers that ignore the result keep the value the field
  // already had.
  return FALSE;
}

void IcmInit(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Stored first, because PageOf reads it back for the later steps and for the commands.
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  if (GetWindowLongPtrW(hDlg, GWLP_ID) == 0) SetWindowLongPtrW(hDlg, GWLP_ID, ICM_SETTING_DLG_ID);
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, ICM_SETTING_DLG_ID, pPage);
  if (const DispStringRow* rows = FindDialogDispStrings(ICM_SETTING_DLG_ID)) ReplaceDlgDispString(hDlg, rows);
  CreateInfoIconTips(hDlg);
  // The tooltip window has to exist before the rule check below, which is given its handle.
  g_hIcmTipWnd = CreateTooltipWindow(hDlg);
  StoreStopIconRect(hDlg, InfoIconTable);
  CheckPageRules(hDlg, g_hIcmTipWnd);
  BuildHintTexts(hDlg, pPage, ICM_SETTING_DLG_ID, 1);
  OEMDEV* working = pPage ? GetSheetOemDev(pPage) : nullptr;
  OEMDEV* snapshot = pPage ? GetSheetOemDevSnapshot(pPage) : nullptr;
  // Taken after the rule check, so the snapshot includes whatever the rules did to the settings on
  // opening, and before any radio can write to them.
  if (working && snapshot) std::memcpy(snapshot, working, sizeof(OEMDEV));
  ShowMethodAndIntent(hDlg);
  if (pPage && !CanEditDocSettings(pPage))
    for (int id : {1381, 1355, 1356, 1357, 1382, 1358, 1359, 1360, 1361, 1032})
      EnableDlgItem(hDlg, id, FALSE);
  // The printer-handled methods are not offered from Vista on.
  if (IsVistaOrLater())
    for (int id : {1356, 1357}) EnableDlgItem(hDlg, id, FALSE);
}

// A radio of one group: the value stored and checked by the rules, put back when they refuse it.
template <size_t N>
void IcmRadio(HWND hDlg, const Radio (&radios)[N], BYTE* pField, int nId) {
  // The field lies in the working settings, so the new value is stored before the rules run and
  // they see it in place. If nIntent is 2 and 1360 is clicked, 3 is stored; a refusal puts 2 back,
  // and the redraw at the end checks 1358 again.
  const BYTE kept = *pField;
  CheckedValue(hDlg, radios, pField);
  const LONG r = CheckPageRules(hDlg, g_hIcmTipWnd, static_cast<WORD>(nId));
  if (RulesRefused(r)) *pField = kept;
  BuildHintTexts(hDlg, PageOf(hDlg), ICM_SETTING_DLG_ID, 1);
  ShowMethodAndIntent(hDlg);
}

INT_PTR IcmCommand(HWND hDlg, WPARAM wParam) {
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  OEMDEV* p = page ? GetSheetOemDev(page) : nullptr;
  if (!p) return 0;
  const int id = LOWORD(wParam);
  // Only the control id is compared; the notification code in the high word of wParam is not
  // looked at.
  for (const Radio& r : kMethods)
    if (r.nId == id) {
      IcmRadio(hDlg, kMethods, &p->ColorICM.nMethod, id);
      return 1;
    }
  for (const Radio& r : kIntents)
    if (r.nId == id) {
      IcmRadio(hDlg, kIntents, &p->ColorICM.nIntent, id);
      return 1;
    }
  switch (id) {
    case kDefault: {
      FocusDlgItemOnce(hDlg, kDefault);
      // Just these two fields are taken from the defaults, so the rest of the working settings
      // stays as it is. Without defaults both fields keep their values.
      if (const OEMDEV* d = LoadSheetDefaultOemDev(page)) {
        p->ColorICM.nMethod = d->ColorICM.nMethod;
        p->ColorICM.nIntent = d->ColorICM.nIntent;
      }
      CheckPageRules(hDlg, g_hIcmTipWnd);
      BuildHintTexts(hDlg, page, ICM_SETTING_DLG_ID, 1);
      ShowMethodAndIntent(hDlg);
      return 1;
    }
    case IDOK:
      // The radios have already stored their choices; reading them again matters when no method
      // was clicked and a stored 1 is shown as 2.
      CheckedValue(hDlg, kMethods, &p->ColorICM.nMethod);
      CheckedValue(hDlg, kIntents, &p->ColorICM.nIntent);
      EndDialog(hDlg, 1);
      return 1;
    case IDCANCEL:
      // The radio choices are already in the working settings by now, so the page is handed over
      // with the cancel instead of the dialog just being closed.
      CancelDialogRestore(hDlg, page);
      return 1;
    case 9:
      ShowHelp(hDlg, 1, 6520);
      return 0;
    default:
      return 0;
  }
}

}  // namespace

// Kind 4 gives 2506 for a sheet page and 2505 without one. Kinds 1 and 3 share 123 on a sheet page
// but differ without one, so a template number does not identify the kind.
LONG GetColorSettingTemplate(LONG lKind, BOOL bSheetPage) {
  struct Entry {
    LONG kind, page, noPage;
  };
  static const Entry kTemplates[] = {{1, 123, 122},   {2, 125, 124},   {3, 123, 128},   {4, 2506, 2505},
                                     {5, 2508, 2507}, {6, 2530, 2529}, {7, 2590, 2589}, {8, 3296, 3295}};
  for (const Entry& e : kTemplates)
    if (e.kind == lKind) return bSheetPage ? e.page : e.noPage;
  // An unlisted kind, such as 9, gets the same pair as kind 2.
  return bSheetPage ? 125 : 124;
}

INT_PTR CALLBACK ColorSettingProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  PageComboProc(hDlg, uMsg, wParam, lParam);
  INT_PTR hooked = 0;
  // The hook is given the sheet-page template number even when the dialog was built from the other
  // one, so a model of kind 1 is called with 123 for both 123 and 122.
  if (CallDeviceDialogHook(GetColorSettingTemplate(ColorSettingKind(), TRUE), hDlg, uMsg, wParam, lParam,
                           &hooked))
    return hooked;
  switch (uMsg) {
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kColorSettingHelp);
      return 0;
    case WM_COMMAND: {
      // The device library keeps the page in the dialog's user data when it starts the dialog.
      LPPROPSHEETPAGEW page = PageOf(hDlg);
      if (!page) return 0;
      switch (LOWORD(wParam)) {
        case 9:
          ShowHelp(hDlg, 1, 6632);
          return 0;
        case 1393:
          // Zero means not installed or not started. A model that offers no tool gets a nonzero
          // result, so no message appears for it.
          if (RunDLManager() == 0) ShowMessageById(hDlg, 8, 410, 0, MB_ICONWARNING, 0, 0);
          return 0;
        case 1528:
          // A result of 1 means the lists were committed. The message is sent to this same dialog,
          // so it passes through this procedure and reaches the device hook before the command
          // returns.
          if (OpenColorProfileMgmtDlg(hDlg, page) == 1)
            SendMessageW(hDlg, WM_COLORSETTING_PROFILES_CHANGED, 0, 0);
          return 0;
        default:
          return 0;
      }
    }
    default:
      return 0;
  }
}

INT_PTR CALLBACK IcmSettingProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  // A nonzero answer of the hook ends the handling, so the hook can take over even initialisation.
  if (CallDeviceDialogHook(ICM_SETTING_DLG_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  switch (uMsg) {
    case WM_INITDIALOG:
      IcmInit(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      // Returning 0 tells Windows not to set the default keyboard focus itself.
      return 0;
    case WM_COMMAND:
      return IcmCommand(hDlg, wParam);
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (item && item->CtlID == kIcmIcon) {
        DrawStopInfoIconItem(hDlg, item);
        return 1;
      }
      return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kIcmHelp);
      return 0;
    case WM_DESTROY:
      g_hIcmTipWnd = nullptr;
      return 0;
    default:
      return 0;
  }
}

// The sheet type decides between the two templates of a kind; the procedure is the same for both.
INT_PTR OpenColorSettingDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  const LONG lTemplate = GetColorSettingTemplate(ColorSettingKind(), IsUICoreSheet(pPage));
  return MyDialogBox(GetDlgResInst(), hPageWnd, static_cast<int>(lTemplate), ColorSettingProc,
                     reinterpret_cast<LPARAM>(pPage));
}

INT_PTR OpenIcmSettingDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hPageWnd, ICM_SETTING_DLG_ID, IcmSettingProc,
                     reinterpret_cast<LPARAM>(pPage));
}

BOOL AlwaysTrue(LPARAM) {
  return TRUE;
}
