// The Configure page of the printer sheet. The option list 1078 shows one row per installable
// option with two or more values ("name<TAB>selected value", item data = the option's row); the
// value list 1081 the selected option's values (item data = the value's index). Every change runs
// the settings rules and is undone when they refuse it.
#include "pages/configurepage.h"

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <initializer_list>

#include "devicelink/cipher/credentialcipher.h"
#include "devicelink/controlinfo.h"
#include "devicelink/deviceacquireops.h"
#include "devicelink/devlinkversion.h"
#include "devicelink/dlnkcom.h"
#include "devicelink/userauthstore.h"
#include "devicelib.h"
#include "dialogs/acquisition.h"
#include "dialogs/consumables.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/helpsupport.h"
#include "framework/mediatypelist.h"
#include "framework/overlayfolder.h"
#include "framework/pagehooks.h"
#include "framework/queries.h"
#include "messagetables.h"
#include "modeldata/capability.h"
#include "modeldata/mediaindex.h"
#include "modeldata/optiontables.h"
#include "modeldata/versions.h"
#include "pages/pageadapters.h"
#include "preview/previewpane.h"
#include "settings/devoptions.h"
#include "settings/editfields.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "startpass.h"
#include "startup.h"

namespace {

constexpr int kItemHeight = 16;
// The same limit serves the typing limit set in InitConfigurePage and the edit checks on change
// and on leaving. It equals the 20 bytes ApplyEncryptionAnswer takes from the device's answer.
constexpr int kKeyChars = 20;
constexpr LONG kNoHelp = -1;

// Pairs of control ID and help context, closed by a pair of zeros. A new control needs both
// halves, since a missing half would shift the pairs after it.
const DWORD kHelpIds[] = {CFG_FIGURE_FRAME,
                          11100,
                          CFG_FIGURE,
                          11100,
                          CFG_OPTION_GROUP,
                          7020,
                          CFG_OPTION_LIST,
                          7020,
                          CFG_VALUE_LABEL,
                          7030,
                          CFG_VALUE_LIST,
                          7030,
                          1120,
                          7040,
                          CFG_REFRESH,
                          7040,
                          CFG_TRAY_GROUP,
                          7070,
                          CFG_TRAY_LIST,
                          7070,
                          CFG_MEDIA_SETTING,
                          7080,
                          CFG_ACQUISITION,
                          7100,
                          CFG_KEY_CHECK,
                          7110,
                          CFG_KEY_TEXT,
                          7110,
                          CFG_WEB_LABEL,
                          7120,
                          CFG_WEB_LIST,
                          7120,
                          CFG_START_UP,
                          7130,
                          HINT_ICON_ID,
                          DWORD(kNoHelp),
                          HINT_TEXT_ID,
                          DWORD(kNoHelp),
                          0,
                          0};

// What the page keeps while it lives (one Configure page is open at a time).
struct ConfigureState {
  // Created in InitConfigurePage, handed to the rule checks and destroyed at WM_DESTROY.
  HWND hTip = nullptr;
  LONG nPrevValue = -1;  // the value index 1081 showed before the current change
  // Taken when the page is activated and compared at Apply, so that StoreAuthenticationChoice can
  // tell a switch to or from InterSV from an unchanged setting.
  BOOL bInterSVAtActivation = FALSE;
  WNDPROC pfnTrayProc = nullptr;  // the tray list's own procedure
} g_cfg;

// The table is asked for again at each use rather than kept in g_cfg.
const DevOptionEntry* Table() {
  return static_cast<const DevOptionEntry*>(GetDevOptionTable());
}

// A value list ends at its first empty keyword. A row without a list counts as zero values, so
// callers can loop or compare against the count without a null check.
LONG ValueCount(const DevOptionEntry& row) {
  LONG n = 0;
  while (row.pValues && row.pValues[n].szKeyword[0]) ++n;
  return n;
}

// The table ends at an empty keyword or at DEVOPTION_MAX_OPTIONS, whichever comes first. The cap
// keeps a row number below this count usable as an index into anOptionValue. A null table gives 0.
LONG OptionCount(const DevOptionEntry* pTable) {
  LONG n = 0;
  while (pTable && n < DEVOPTION_MAX_OPTIONS && pTable[n].head.szKeyword[0]) ++n;
  return n;
}

// Null until InitConfigurePage has stored the page in DWLP_USER; messages can arrive before that,
// so ConfigurePageProc tests it.
LPPROPSHEETPAGEW PageOf(HWND hDlg) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
}

BOOL HasKeyFeature() {
  return g_pCmnDevCap && g_pCmnDevCap->EncryptionKey;
}

// Tells the property sheet that this page has unsaved changes, which enables its Apply button.
void Changed(HWND hDlg) {
  SendMessageW(GetParent(hDlg), PSM_CHANGED, reinterpret_cast<WPARAM>(hDlg), 0);
}

// Folds ASCII letters only, so the result does not depend on the user's locale. "opintray3" starts
// with "OpInTray"; an empty prefix matches every text.
BOOL StartsWithNoCase(LPCSTR pszText, LPCSTR pszPrefix) {
  for (; *pszPrefix; ++pszText, ++pszPrefix) {
    CHAR a = *pszText, b = *pszPrefix;
    if (a >= 'a' && a <= 'z') a = CHAR(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = CHAR(b - 'a' + 'A');
    // The test for the terminator stops a text shorter than the prefix before the loop reads past
    // its end.
    if (!a || a != b) return FALSE;
  }
  return TRUE;
}

// Key and password texts do not stay in buffers the page no longer needs.
void Wipe(void* p, size_t cb) {
  // The volatile access keeps the compiler from dropping these writes, which it could otherwise do
  // for a buffer that is not read again.
  volatile BYTE* bytes = static_cast<volatile BYTE*>(p);
  for (size_t i = 0; i < cb; ++i) bytes[i] = 0;
}

// The ANSI text of an edit field (at most cchMax characters) and the reverse.
void GetFieldAnsi(HWND hDlg, int nId, CHAR* pszOut, int cbOut, int cchMax) {
  WCHAR wide[PRINTER_ENCRYPTION_KEY_FIELD_SIZE + 1] = {};
  // The count includes the terminator, so cchMax must not exceed
  // PRINTER_ENCRYPTION_KEY_FIELD_SIZE, or the text would overrun the local buffer.
  GetDlgItemTextW(hDlg, nId, wide, cchMax + 1);
  // Clearing the whole output and converting into one byte less leaves the last byte zero, so the
  // result is terminated even when the text does not fit.
  std::memset(pszOut, 0, size_t(cbOut));
  WideCharToMultiByte(CP_ACP, 0, wide, -1, pszOut, cbOut - 1, nullptr, nullptr);
  Wipe(wide, sizeof wide);
}
void SetFieldAnsi(HWND hDlg, int nId, LPCSTR pszText) {
  WCHAR wide[PRINTER_ENCRYPTION_KEY_FIELD_SIZE + 1] = {};
  MultiByteToWideChar(CP_ACP, 0, pszText, -1, wide, PRINTER_ENCRYPTION_KEY_FIELD_SIZE);
  // A single-line edit field answers a new text with EN_UPDATE, which OnCommand passes to
  // OnKeyEdited. Filling the field from code therefore runs the same path as typing.
  SetDlgItemTextW(hDlg, nId, wide);
  Wipe(wide, sizeof wide);
}

// The option row the list's selection names, -1 without one.
LONG SelectedOption(HWND hDlg) {
  HWND list = GetDlgItem(hDlg, CFG_OPTION_LIST);
  const LRESULT sel = list ? SendMessageW(list, LB_GETCURSEL, 0, 0) : LB_ERR;
  if (sel == LB_ERR) return -1;
  // The item data is needed because options with fewer than two values get no row. If option 1 has
  // a single value, list row 1 stands for option 2.
  return LONG(SendMessageW(list, LB_GETITEMDATA, WPARAM(sel), 0));
}

// Rows for the options with two or more values, in table order; the row of the option selected
// before stays selected (else the first row).
void FillOptionList(HWND hDlg, const DEVOPTION* pDev) {
  HWND list = GetDlgItem(hDlg, CFG_OPTION_LIST);
  if (!list) return;
  // Selection and scroll position have to be read before LB_RESETCONTENT discards them. The
  // option's row is kept rather than the list position, which could change with the refill.
  const LONG keep = SelectedOption(hDlg);
  const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
  // Drawing is off during the refill so the list does not flicker; the TRUE below must be reached
  // on every path that passes here.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  const DevOptionEntry* table = Table();
  LRESULT select = 0;
  for (LONG i = 0, n = OptionCount(table); i < n; ++i) {
    if (ValueCount(table[i]) < 2) continue;
    WCHAR text[OPTION_NAME_SIZE * 2 + 2] = {};
    lstrcpynW(text, table[i].head.szName, OPTION_NAME_SIZE);
    lstrcatW(text, u"\t");
    // A stored value outside the option's list leaves the second column blank instead of reading
    // past the values.
    const LONG sel = pDev->anOptionValue[i];
    if (sel >= 0 && sel < ValueCount(table[i])) lstrcatW(text, table[i].pValues[sel].szName);
    const LRESULT index = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (index < 0) continue;
    SendMessageW(list, LB_SETITEMDATA, WPARAM(index), LPARAM(i));
    if (i == keep) select = index;
  }
  // LB_SETCURSEL sends no LBN_SELCHANGE, so OnOptionSelected does not run from here. Callers that
  // may end up on another option must refill the value list themselves.
  SendMessageW(list, LB_SETCURSEL, WPARAM(select), 0);
  // Comes after the selection, because selecting a row can scroll the list to bring it into view.
  if (top > 0) SendMessageW(list, LB_SETTOPINDEX, WPARAM(top), 0);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

// The selected option's values, its selected value current.
void FillValueList(HWND hDlg, const DEVOPTION* pDev) {
  HWND combo = GetDlgItem(hDlg, CFG_VALUE_LIST);
  if (!combo) return;
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  const LONG option = SelectedOption(hDlg);
  const DevOptionEntry* table = Table();
  // With no option selected the value list stays empty, as it was cleared above.
  if (option < 0 || option >= OptionCount(table)) return;
  for (LONG k = 0, n = ValueCount(table[option]); k < n; ++k) {
    const LRESULT index =
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(table[option].pValues[k].szName));
    if (index >= 0) SendMessageW(combo, CB_SETITEMDATA, WPARAM(index), LPARAM(k));
  }
  // The stored value index is used directly as the list position. That holds as long as the combo
  // box keeps the order in which the values were added. An index outside the list clears the
  // selection.
  SendMessageW(combo, CB_SETCURSEL, WPARAM(pDev->anOptionValue[option]), 0);
}

// Has to run after the value list shows its final selection, because OnValueChosen falls back to
// this index when the rules refuse a change.
void RememberValue(HWND hDlg) {
  g_cfg.nPrevValue = LONG(SendDlgItemMessageW(hDlg, CFG_VALUE_LIST, CB_GETCURSEL, 0, 0));
}

void ShowHint(HWND hDlg) {
  BuildHintTexts(hDlg, PageOf(hDlg), CONFIGURE_PAGE_ID, 1);
}

// An option the model lacks, or one without a selected value, counts as not InterSV.
BOOL IsInterSV(const DevOptionEntry* pTable, const DEVOPTION* pDev) {
  LPCSTR value = GetSelectedDevOptionValue(pTable, pDev, "DevUserAuthentication");
  return value && lstrcmpiA(value, "DevUserAuthentic_InterSV") == 0;
}

// The web-utility rows of the model (at most 47).
const BuiltInOptionTable* WebUtilities() {
  return FindBuiltInOptionTable("TrailMark");
}

// Lists the model's rows and selects the one whose value equals bTrailMark. If no row has that
// value, the selection is cleared, and ConfigureKillActive then holds the page until a row is
// chosen.
void FillWebUtilityList(HWND hDlg, const DEVOPTION* pDev) {
  HWND combo = GetDlgItem(hDlg, CFG_WEB_LIST);
  if (!combo) return;
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  const BuiltInOptionTable* rows = WebUtilities();
  const DWORD n = rows ? CountOptionRows(rows) : 0;
  LRESULT current = CB_ERR;
  for (DWORD i = 0; i < n && i < CONFIGURE_WEB_UTILITY_ROWS; ++i) {
    const OptionEntry* row = OptionTableRow(rows, i);
    WCHAR name[OPTION_NAME_SIZE + 1] = {};
    lstrcpynW(name, row->szName, OPTION_NAME_SIZE);
    // A row without a display name shows its keyword, so no entry is blank for want of a name.
    if (!name[0]) MultiByteToWideChar(CP_ACP, 0, row->szKeyword, -1, name, OPTION_NAME_SIZE);
    const LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (index < 0) continue;
    // The item keeps a pointer to the table row, not a copy. The table must stay in place as long
    // as the list is filled, since drawing, choosing and leaving the page read through it.
    SendMessageW(combo, CB_SETITEMDATA, WPARAM(index), reinterpret_cast<LPARAM>(row));
    if (row->nValue == pDev->bTrailMark) current = index;
  }
  SendMessageW(combo, CB_SETCURSEL, WPARAM(current), 0);
}

// --- Printer-encryption key ------------------------------------------------------------------

// The stored key deciphered into pszOut (cbOut bytes); empty when there is none.
void StoredKeyText(HANDLE hPrinter, const DEVOPTION* pDev, CHAR* pszOut, INT cbOut) {
  // One byte longer than the stored field, so that a key filling the whole field still ends in a
  // zero.
  CHAR buffer[PRINTER_ENCRYPTION_KEY_FIELD_SIZE + 1] = {};
  std::memcpy(buffer, pDev->abyEncryptionPass, PRINTER_ENCRYPTION_KEY_FIELD_SIZE);
  const INT stored = pDev->nEncryptionPassLen;
  INT n = 0;
  // A length of zero, below zero or beyond the field skips the deciphering. n then stays 0 and the
  // caller gets an empty text.
  if (stored > 0 && stored <= PRINTER_ENCRYPTION_KEY_FIELD_SIZE)
    n = DecryptDriverText(hPrinter, buffer, stored, PRINTER_ENCRYPTION_KEY_FIELD_SIZE);
  std::memset(pszOut, 0, size_t(cbOut));
  if (n > 0) lstrcpynA(pszOut, buffer, cbOut);
  Wipe(buffer, sizeof buffer);
}

void ShowKey(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  if (!HasKeyFeature() || !GetDlgItem(hDlg, CFG_KEY_CHECK)) return;
  DEVOPTION* dev = GetSheetDevOption(pPage);
  SheetWorkArea* area = GetSheetWorkArea(pPage);
  ButtonSetCheck(hDlg, CFG_KEY_CHECK, dev->nEncryptionKey ? BST_CHECKED : BST_UNCHECKED);
  CHAR text[PRINTER_ENCRYPTION_KEY_FIELD_SIZE + 1] = {};
  // The device's own answer wins over the stored key once it is known; otherwise the key is
  // deciphered from the record.
  if (area && area->ConfigEncryptionKnown) {
    // For other key types the field keeps the text it has; the check box above has already been
    // set.
    if (area->ConfigEncryptionType != 1 && area->ConfigEncryptionType != 2) return;
    lstrcpynA(text, area->ConfigPassphrase, sizeof area->ConfigPassphrase);
  } else {
    StoredKeyText(GetSheetPrinter(pPage), dev, text, sizeof text);
  }
  SetFieldAnsi(hDlg, CFG_KEY_TEXT, text);
  Wipe(text, sizeof text);
}

// The text of 2188 becomes the stored key: its first 21 bytes as the text at activation, the
// cipher and its length into the record. An encipherment that fails leaves the stored key.
void StoreKey(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  DEVOPTION* dev = GetSheetDevOption(pPage);
  SheetWorkArea* area = GetSheetWorkArea(pPage);
  if (!dev || !GetDlgItem(hDlg, CFG_KEY_TEXT)) return;
  CHAR buffer[PRINTER_ENCRYPTION_KEY_FIELD_SIZE] = {};
  // 72 characters at most are read here, although the field itself is limited to kKeyChars.
  GetFieldAnsi(hDlg, CFG_KEY_TEXT, buffer, sizeof buffer, 72);
  if (area) {
    // The comparison text moves along with each store, so OnKeyEdited measures later typing
    // against the key last taken over. The final byte is left zero as terminator.
    std::memset(area->ConfigKeyAtActivation, 0, sizeof area->ConfigKeyAtActivation);
    std::memcpy(area->ConfigKeyAtActivation, buffer, sizeof area->ConfigKeyAtActivation - 1);
  }
  const INT n = EncryptDriverText(GetSheetPrinter(pPage), buffer, sizeof buffer);
  // The cipher and its length are replaced together, because StoredKeyText passes that length to
  // the deciphering.
  if (n > 0) {
    std::memcpy(dev->abyEncryptionPass, buffer, sizeof dev->abyEncryptionPass);
    dev->nEncryptionPassLen = SHORT(n);
  }
  Wipe(buffer, sizeof buffer);
}

// --- Enable states -----------------------------------------------------------------------------

void RefreshConfigureControls(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const DEVOPTION* dev = GetSheetDevOption(pPage);
  const SheetWorkArea* area = GetSheetWorkArea(pPage);
  if (!dev || !area) return;
  // After an automatic acquisition the device's configuration counts, so the media button is
  // locked. The value list stays open only if GetDeviceDLNKVersion reports 0.0.
  if (dev->nAutoAcquisition && area->ConfigRefreshed) {
    EnableDlgItem(hDlg, CFG_MEDIA_SETTING, FALSE);
    EnableDlgItem(hDlg, CFG_VALUE_LIST, GetDeviceDLNKVersion(g_pCmnDevCap, dev, Table()) == 0.0);
  } else {
    EnableDlgItem(hDlg, CFG_MEDIA_SETTING, TRUE);
    EnableDlgItem(hDlg, CFG_VALUE_LIST, TRUE);
  }
  if (HasKeyFeature()) {
    // The key is locked only when both hold: the device reported its encryption and automatic
    // acquisition is on. With either one missing the person may edit it, and the text field also
    // needs the box checked.
    const BOOL keyCheck = !(area->ConfigEncryptionKnown && dev->nAutoAcquisition);
    EnableDlgItem(hDlg, CFG_KEY_CHECK, keyCheck);
    EnableDlgItem(hDlg, CFG_KEY_TEXT, keyCheck && ButtonGetCheck(hDlg, CFG_KEY_CHECK) == BST_CHECKED);
  }
  EnableDlgItem(hDlg, CFG_START_UP, dev->bTrailMark != 0 || area->szPrinterAddress[0] != 0);
  // Must stay last: it disables controls that the lines above may have just enabled.
  if (!CanEditDevSettings(pPage))
    for (int id : {CFG_VALUE_LIST, CFG_REFRESH, CFG_MEDIA_SETTING, CFG_ACQUISITION, CFG_WEB_LIST,
                   CFG_START_UP, CFG_KEY_CHECK, CFG_KEY_TEXT})
      EnableDlgItem(hDlg, id, FALSE);
}

void RefreshTrayList(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  if (GetDlgItem(hDlg, CFG_TRAY_LIST)) FillMediaTypeList(hDlg, pPage, CFG_TRAY_LIST);
}

// --- Answers of an acquisition --------------------------------------------------------------

void RefillAndCheck(HWND hDlg, DEVOPTION* pDev) {
  // The order matters: FillValueList reads the selection FillOptionList has just restored, and the
  // rules run once both lists show the record.
  FillOptionList(hDlg, pDev);
  FillValueList(hDlg, pDev);
  CheckDeviceOptionRules(hDlg, g_cfg.hTip, CFG_VALUE_LIST, SelectedOption(hDlg));
}

void ApplyOptionAnswers(HWND hDlg, LPPROPSHEETPAGEW pPage, const DeviceAcquireResult* pResult) {
  DEVOPTION* dev = GetSheetDevOption(pPage);
  if (StoreOptionAnswers(dev, Table(), pResult)) Changed(hDlg);
  RefillAndCheck(hDlg, dev);
  ShowHint(hDlg);
  RefreshConfigureControls(hDlg, pPage);
}

// Without model data the sync mode is passed as 0, for which StoreTrayAnswers leaves out the paper
// weight but still stores colour and punching.
void ApplyTrayAnswers(LPPROPSHEETPAGEW pPage, const DeviceAcquireResult* pResult) {
  StoreTrayAnswers(GetSheetDevOption(pPage), pResult, g_pMediaTypeIndex, GetDefaultDevOption(),
                   g_pCmnDevCap ? g_pCmnDevCap->Dlg_MediaType : 0);
}

// Reachable and done cleared; the address (and whether the printer is on USB) found again.
void CheckDeviceAddress(LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* area = GetSheetWorkArea(pPage);
  const DEVOPTION* dev = GetSheetDevOption(pPage);
  // Both flags are cleared first, so a failed address query leaves the printer as neither
  // reachable nor refreshed. The caller must have checked that the work area exists.
  area->ConfigAcquired = 0;
  area->ConfigRefreshed = 0;
  LPCWSTR name = GetSheetPrinterName(pPage);
  BOOL usb = FALSE;
  // The size is given in bytes; szPrinterAddress is a narrow string.
  if (name && QueryDeviceAddress(TRUE, GetDeviceLibrary(), name, dev, &usb, area->szPrinterAddress,
                                 sizeof area->szPrinterAddress) == ADDRESS_OK) {
    area->ConfigIsUsb = usb ? 1 : 0;
    auto bidi =
        reinterpret_cast<PFN_DDProc_IsEnableBdcLib>(GetDeviceLibraryEntry(DEVLIB_DDProc_IsEnableBdcLib));
    // The condition groups as (usb or bidi) before the 1 : 0. A USB printer counts as reachable at
    // once. Any other needs the library to export the function and the function to say yes.
    area->ConfigAcquired = usb || (bidi && bidi()) ? 1 : 0;
  }
}

// The acquisition of the device's configuration and its three answer steps.
BOOL AcquireAndApply(HWND hDlg, LPPROPSHEETPAGEW pPage, DeviceAcquireResult* pResult) {
  // Returns FALSE with no answer applied when the acquisition fails. The caller frees pResult in
  // either case, so it must be zeroed before the call.
  DEVOPTION* dev = GetSheetDevOption(pPage);
  SheetWorkArea* area = GetSheetWorkArea(pPage);
  if (!AcquireDeviceConfiguration(hDlg, GetSheetPrinter(pPage), static_cast<DLNKCom*>(area->SheetDLNKCom),
                                  dev, GetSheetOemDev(pPage), area, pResult))
    return FALSE;
  // The tray answers go into the record before the tray list is filled again. The encryption
  // answer comes last; ApplyEncryptionAnswer also repeats the rule check and the enable states.
  ApplyTrayAnswers(pPage, pResult);
  RefreshTrayList(hDlg, pPage);
  ApplyOptionAnswers(hDlg, pPage, pResult);
  ApplyEncryptionAnswer(hDlg, pPage, pResult);
  return TRUE;
}

// --- Notifications --------------------------------------------------------------------------

void ConfigureSetActive(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  DEVOPTION* dev = GetSheetDevOption(pPage);
  SheetWorkArea* area = GetSheetWorkArea(pPage);
  if (!dev || !area) return;
  if (HWND tab = PropSheet_GetTabControl(GetParent(hDlg))) SetFocus(tab);
  ResetPreviewScroll(CONFIGURE_PAGE_ID, hDlg, 0, pPage, 0);
  GetSheetPrinterAddress(pPage);
  // Zeroed because FreeDeviceAcquireResult at the end also runs on the paths that acquire nothing.
  DeviceAcquireResult result = {};
  // ConfigureApply sets this flag, so an activation that directly follows an Apply does not ask
  // the device again. ConfigureKillActive clears it, so coming back from another page does ask.
  if (area->ConfigApplied) {
    area->ConfigApplied = 0;
  } else {
    // The starting state before each query: an encryption answer from an earlier activation must
    // not be taken for a current one.
    area->ConfigAuthAcquired = 1;
    area->ConfigEncryptionKnown = 0;
    if (dev->nAutoAcquisition)
      AcquireAndApply(hDlg, pPage, &result);
    else
      CheckDeviceAddress(pPage);
  }
  // Filled here as well, because a failed acquisition, a mere address check and an activation
  // after Apply do not go through RefillAndCheck.
  FillOptionList(hDlg, dev);
  FillValueList(hDlg, dev);
  CheckDeviceOptionRules(hDlg, g_cfg.hTip, CFG_VALUE_LIST, SelectedOption(hDlg));
  ShowHint(hDlg);
  if (HasKeyFeature()) {
    // The comparison text has to be in place before ShowKey fills the field. The update notice
    // that follows runs OnKeyEdited, which would otherwise compare with an outdated key and mark
    // the page as changed.
    CHAR stored[PRINTER_ENCRYPTION_KEY_FIELD_SIZE + 1] = {};
    StoredKeyText(GetSheetPrinter(pPage), dev, stored, sizeof stored);
    std::memset(area->ConfigKeyAtActivation, 0, sizeof area->ConfigKeyAtActivation);
    std::memcpy(area->ConfigKeyAtActivation, stored, sizeof area->ConfigKeyAtActivation - 1);
    Wipe(stored, sizeof stored);
  }
  ShowKey(hDlg, pPage);
  FillWebUtilityList(hDlg, dev);
  RefreshConfigureControls(hDlg, pPage);
  RememberValue(hDlg);
  // Read after any acquired answers are in the record, so a change that came from the device is
  // part of the starting state.
  g_cfg.bInterSVAtActivation = IsInterSV(Table(), dev);
  FreeDeviceAcquireResult(&result);
}

// FALSE keeps the person on the page.
BOOL ConfigureKillActive(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  DEVOPTION* dev = GetSheetDevOption(pPage);
  SheetWorkArea* area = GetSheetWorkArea(pPage);
  if (!dev || !area) return TRUE;
  // The address belongs to one activation; ConfigureSetActive looks it up again.
  std::memset(area->szPrinterAddress, 0, sizeof area->szPrinterAddress);
  area->ConfigApplied = 0;
  HWND web = GetDlgItem(hDlg, CFG_WEB_LIST);
  if (web) {
    const LRESULT sel = SendMessageW(web, CB_GETCURSEL, 0, 0);
    // No utility is selected, for example because bTrailMark matched no row. The person has to
    // choose one before leaving.
    if (sel == CB_ERR) {
      SetFocus(web);
      return FALSE;
    }
    const auto* row = reinterpret_cast<const OptionEntry*>(SendMessageW(web, CB_GETITEMDATA, WPARAM(sel), 0));
    // CB_GETITEMDATA reports failure as CB_ERR, which would look like a valid pointer here, so it
    // is ruled out along with null.
    if (row && row != reinterpret_cast<const OptionEntry*>(CB_ERR)) dev->bTrailMark = BYTE(row->nValue);
  }
  if (HasKeyFeature() && GetDlgItem(hDlg, CFG_KEY_TEXT)) {
    // The key is checked only while encryption is switched on, but it is stored below in both
    // cases, so a text typed earlier survives switching encryption off.
    if (dev->nEncryptionKey && !CheckEditFieldOnKillFocus(hDlg, CFG_KEY_TEXT, FALSE, 0, 0, kKeyChars)) {
      SetFocus(GetDlgItem(hDlg, CFG_KEY_TEXT));
      return FALSE;
    }
    StoreKey(hDlg, pPage);
  }
  return TRUE;
}

void ConfigureApply(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  DEVOPTION* dev = GetSheetDevOption(pPage);
  SheetWorkArea* area = GetSheetWorkArea(pPage);
  if (!dev || !area) return;
  if (HasKeyFeature()) StoreKey(hDlg, pPage);
  area->ConfigApplied = 1;
  HANDLE printer = GetSheetPrinter(pPage);
  WCHAR vendor[64] = {};
  GetCompanyName(vendor, 64);
  // The authentication choice is written only for models with this setting; others keep their
  // stored type untouched.
  if (g_pCmnDevCap && g_pCmnDevCap->InterimAuthenticSetting)
    StoreAuthenticationChoice(printer, vendor, Table(), dev, g_cfg.bInterSVAtActivation);
  CHAR password[DEVLINK_DRV_USER_PASS_SIZE] = {};
  // 73 bytes hold up to 72 characters and the terminator. The conversion uses code page 1252
  // whatever the system's ANSI code page, unlike the key field, which uses CP_ACP.
  WideCharToMultiByte(1252, 0, area->DevLinkUserPassword, -1, password, 73, nullptr, nullptr);
  // A password that fills the buffer comes back without a terminator, so the last byte is set
  // here.
  password[72] = 0;
  const INT n = EncryptDriverText(printer, password, 73);
  // If the encipherment fails, both the copy in the work area and the record at the printer stay
  // as they were.
  if (n > 0) {
    BYTE record[DEVLINK_DRV_USER_PASS_SIZE] = {};
    std::memcpy(record, password, 73);
    const WORD length = WORD(n);
    // The record holds the 73 cipher bytes and, at its own offset, the cipher's length as a WORD.
    // It is copied bytewise, so the offset need not be aligned.
    std::memcpy(record + DEVLINK_DRV_USER_PASS_LENGTH_OFFSET, &length, sizeof length);
    std::memcpy(area->DevLinkUserRecord, record, sizeof area->DevLinkUserRecord);
    WriteDevLinkDrvUserPass(printer, record);
    Wipe(record, sizeof record);
  }
  Wipe(password, sizeof password);
}

// --- Commands -------------------------------------------------------------------------------

void OnValueChosen(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  DEVOPTION* dev = GetSheetDevOption(pPage);
  const LONG option = SelectedOption(hDlg);
  const LRESULT sel = SendDlgItemMessageW(hDlg, CFG_VALUE_LIST, CB_GETCURSEL, 0, 0);
  if (!dev || option < 0 || sel == CB_ERR) return;
  // All values are kept, not just the chosen one, because the tray rule can alter other trays in
  // the same step.
  LONG kept[DEVOPTION_MAX_OPTIONS];
  std::memcpy(kept, dev->anOptionValue, sizeof kept);
  // The value goes into the record before the check, because the rule check is told only which
  // option changed, not its new value.
  dev->anOptionValue[option] =
      LONG(SendDlgItemMessageW(hDlg, CFG_VALUE_LIST, CB_GETITEMDATA, WPARAM(sel), 0));
  const DevOptionEntry* table = Table();
  const BOOL tray = StartsWithNoCase(table[option].head.szKeyword, "OpInTray");
  if (tray) ApplyInputTrayRule(dev, table, option);
  // On refusal the trays are taken back as a group. Suppose enabling tray 3 also enabled 1 and 2:
  // all three return to their kept values, then the chosen option gets the index the list showed
  // before.
  if (RulesRefused(CheckDeviceOptionRules(hDlg, g_cfg.hTip, CFG_VALUE_LIST, option))) {
    if (tray)
      for (LONG i = 0, n = OptionCount(table); i < n; ++i)
        if (StartsWithNoCase(table[i].head.szKeyword, "OpInTray")) dev->anOptionValue[i] = kept[i];
    dev->anOptionValue[option] = g_cfg.nPrevValue >= 0 ? g_cfg.nPrevValue : kept[option];
    SendDlgItemMessageW(hDlg, CFG_VALUE_LIST, CB_SETCURSEL, WPARAM(dev->anOptionValue[option]), 0);
  }
  ShowHint(hDlg);
  // The row texts contain the selected value, so the rows are rebuilt; the same option stays
  // selected and the value list needs no refill.
  FillOptionList(hDlg, dev);
  RememberValue(hDlg);
  Changed(hDlg);
  InvalidateRect(hDlg, nullptr, TRUE);
}

void OnOptionSelected(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  DEVOPTION* dev = GetSheetDevOption(pPage);
  if (!dev) return;
  // The answer is not used: selecting another option changes no setting, so there is nothing to
  // take back.
  CheckDeviceOptionRules(hDlg, g_cfg.hTip, CFG_OPTION_LIST, SelectedOption(hDlg));
  ShowHint(hDlg);
  // FillValueList must come before RememberValue. In the other order the previous option's index
  // would be kept and a refusal would restore the wrong value.
  FillValueList(hDlg, dev);
  RememberValue(hDlg);
  RefreshConfigureControls(hDlg, pPage);
}

void OnWebUtilityChosen(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  DEVOPTION* dev = GetSheetDevOption(pPage);
  HWND combo = GetDlgItem(hDlg, CFG_WEB_LIST);
  const LRESULT sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (!dev || sel == CB_ERR) return;
  const auto* row = reinterpret_cast<const OptionEntry*>(SendMessageW(combo, CB_GETITEMDATA, WPARAM(sel), 0));
  if (!row) return;
  const BYTE kept = dev->bTrailMark;
  dev->bTrailMark = BYTE(row->nValue);
  if (RulesRefused(CheckDeviceOptionRules(hDlg, g_cfg.hTip, CFG_WEB_LIST, -1))) {
    dev->bTrailMark = kept;
    // The refill selects the row of the restored value again.
    FillWebUtilityList(hDlg, dev);
  }
  // Compared with the old value, so choosing the same utility again or a refused choice does not
  // mark the page as changed.
  if (dev->bTrailMark != kept) Changed(hDlg);
  RefreshConfigureControls(hDlg, pPage);
}

void OnStartUp(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const DEVOPTION* dev = GetSheetDevOption(pPage);
  const SheetWorkArea* area = GetSheetWorkArea(pPage);
  // Serves both CFG_START_UP and CFG_WEB_PAGE, and opens an address only when bTrailMark is 0 and
  // the printer's address is known.
  if (!dev || !area || dev->bTrailMark != 0 || !area->szPrinterAddress[0]) return;
  WCHAR url[128] = {};
  if (FormatStartUpAddress(area->szPrinterAddress, url, 128)) ShellOpen(hDlg, url);
}

void OnRefresh(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Any answer but Yes leaves settings and lists as they are.
  if (ShowMessageById(hDlg, 8, 155, 0, MB_ICONQUESTION | MB_YESNO, 0, 0) != IDYES) return;
  DEVOPTION* dev = GetSheetDevOption(pPage);
  SheetWorkArea* area = GetSheetWorkArea(pPage);
  DeviceAcquireResult result = {};
  DWORD declined = 0, reset = 0, authChanged = 0;
  const BOOL ran =
      RefreshDeviceConfiguration(hDlg, GetSheetPrinter(pPage), static_cast<DLNKCom*>(area->SheetDLNKCom), dev,
                                 GetSheetOemDev(pPage), area, &result, &declined, &reset, &authChanged);
  // A refresh that failed or was declined applies none of the answers; the repaint, the tray list
  // and the release below still happen.
  if (ran && !declined) {
    if (reset || authChanged) Changed(hDlg);
    ApplyOptionAnswers(hDlg, pPage, &result);
    // Cleared so that the test after the call shows whether this refresh brought an encryption
    // answer; a flag left from an earlier one would pass too.
    area->ConfigEncryptionKnown = 0;
    ApplyEncryptionAnswer(hDlg, pPage, &result);
    if (area->ConfigEncryptionKnown) ShowKey(hDlg, pPage);
    CheckDeviceOptionRules(hDlg, g_cfg.hTip, CFG_VALUE_LIST, SelectedOption(hDlg));
    RefreshConfigureControls(hDlg, pPage);
    ApplyTrayAnswers(pPage, &result);
  }
  InvalidateRect(hDlg, nullptr, TRUE);
  RefreshTrayList(hDlg, pPage);
  FreeDeviceAcquireResult(&result);
}

void OnAcquisitionSetting(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  DEVOPTION* dev = GetSheetDevOption(pPage);
  SheetWorkArea* area = GetSheetWorkArea(pPage);
  if (!dev || !area) return;
  // The dialog may change the record and the work area directly, so the four settings are copied
  // beforehand to find out whether anything really changed.
  const SHORT autoBefore = dev->nAutoAcquisition;
  const BYTE destinationBefore = dev->bCustomAcquisition;
  WCHAR addressBefore[64];
  std::memcpy(addressBefore, dev->szIPAddress, sizeof addressBefore);
  WCHAR passwordBefore[PASSWORD_FIELD_SIZE];
  std::memcpy(passwordBefore, area->DevLinkUserPassword, sizeof passwordBefore);
  // The dialog has the tooltip only while it is open; it is taken back right after, so no handle
  // stays behind once this page destroys its window.
  SetAcquisitionOwnerTip(g_cfg.hTip);
  const INT_PTR answer = OpenAcquisitionSettingDlg(hDlg, pPage);
  SetAcquisitionOwnerTip(nullptr);
  const BOOL same = autoBefore == dev->nAutoAcquisition && destinationBefore == dev->bCustomAcquisition &&
                    !std::memcmp(addressBefore, dev->szIPAddress, sizeof addressBefore) &&
                    !std::memcmp(passwordBefore, area->DevLinkUserPassword, sizeof passwordBefore);
  // Wiped before the return below, so that leaving early does not keep the password on the stack.
  Wipe(passwordBefore, sizeof passwordBefore);
  // Cancel, or OK without a difference, starts no new acquisition and leaves the page unmarked.
  if (answer != IDOK || same) return;
  Changed(hDlg);
  GetSheetPrinterAddress(pPage);
  if (dev->nAutoAcquisition) {
    DeviceAcquireResult result = {};
    // The key field is filled anew only if the device answered about encryption; otherwise what
    // the person typed stays.
    if (AcquireAndApply(hDlg, pPage, &result) && area->ConfigEncryptionKnown) ShowKey(hDlg, pPage);
    FreeDeviceAcquireResult(&result);
  } else {
    // The same state ConfigureSetActive sets up when automatic acquisition is off: no device key
    // is known and only the address is checked.
    area->ConfigAuthAcquired = 1;
    area->ConfigEncryptionKnown = 0;
    CheckDeviceAddress(pPage);
  }
  CheckDeviceOptionRules(hDlg, g_cfg.hTip, CFG_REFRESH, -1);
  RefreshConfigureControls(hDlg, pPage);
  InvalidateRect(hDlg, nullptr, TRUE);
}

void OnKeyCheck(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  DEVOPTION* dev = GetSheetDevOption(pPage);
  if (!dev || !HasKeyFeature()) return;
  const SHORT kept = dev->nEncryptionKey;
  // Written before the rules run and taken back, together with the box, when they refuse.
  dev->nEncryptionKey = ButtonGetCheck(hDlg, CFG_KEY_CHECK) == BST_CHECKED ? 1 : 0;
  if (RulesRefused(CheckDeviceOptionRules(hDlg, nullptr, CFG_KEY_CHECK, -1))) {
    dev->nEncryptionKey = kept;
    ButtonSetCheck(hDlg, CFG_KEY_CHECK, kept ? BST_CHECKED : BST_UNCHECKED);
  }
  if (dev->nEncryptionKey != kept) Changed(hDlg);
  // The key field follows the box, so its enable state is worked out again after each click.
  RefreshConfigureControls(hDlg, pPage);
}

void OnKeyEdited(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const DEVOPTION* dev = GetSheetDevOption(pPage);
  SheetWorkArea* area = GetSheetWorkArea(pPage);
  if (!dev || !area || !HasKeyFeature()) return;
  // Without automatic acquisition an edit ends the precedence of the device's key, so ShowKey
  // falls back to the stored one.
  if (!dev->nAutoAcquisition) area->ConfigEncryptionKnown = 0;
  CheckEditFieldOnChange(hDlg, CFG_KEY_TEXT, FALSE, 0, 0, kKeyChars);
  CHAR text[PRINTER_ENCRYPTION_KEY_FIELD_SIZE] = {};
  GetFieldAnsi(hDlg, CFG_KEY_TEXT, text, sizeof text, 72);
  // Limited to the size of the kept text. Typing the original key again does not mark the page,
  // but a mark already set is not taken back.
  if (std::strncmp(text, area->ConfigKeyAtActivation, sizeof area->ConfigKeyAtActivation) != 0) Changed(hDlg);
  Wipe(text, sizeof text);
}

// Returns 1 for the page's own controls whatever the notification, and 0 for other IDs. The lists
// react to CBN_SELENDOK, so moving through an open list without accepting an entry does not run
// the rules.
INT_PTR OnCommand(HWND hDlg, LPPROPSHEETPAGEW pPage, WPARAM wParam) {
  switch (LOWORD(wParam)) {
    case CFG_REFRESH:
      if (HIWORD(wParam) == BN_CLICKED) OnRefresh(hDlg, pPage);
      return 1;
    case CFG_ACQUISITION:
      if (HIWORD(wParam) == BN_CLICKED) OnAcquisitionSetting(hDlg, pPage);
      return 1;
    case CFG_START_UP:
      if (HIWORD(wParam) == BN_CLICKED) OnStartUp(hDlg, pPage);
      return 1;
    case CFG_MEDIA_SETTING:
      if (HIWORD(wParam) == BN_CLICKED) RefreshTrayList(hDlg, pPage);
      return 1;
    case CFG_KEY_CHECK:
      if (HIWORD(wParam) == BN_CLICKED) OnKeyCheck(hDlg, pPage);
      return 1;
    case CFG_KEY_TEXT:
      if (HIWORD(wParam) == EN_UPDATE) OnKeyEdited(hDlg, pPage);
      return 1;
    case CFG_OPTION_LIST:
      if (HIWORD(wParam) == LBN_SELCHANGE) OnOptionSelected(hDlg, pPage);
      return 1;
    case CFG_VALUE_LIST:
      if (HIWORD(wParam) == CBN_SELENDOK) OnValueChosen(hDlg, pPage);
      return 1;
    case CFG_WEB_LIST:
      if (HIWORD(wParam) == CBN_SELENDOK) OnWebUtilityChosen(hDlg, pPage);
      return 1;
    case CFG_CONSUMABLES:
      if (HIWORD(wParam) == BN_CLICKED) OpenConsumablesDlg(hDlg, pPage);
      return 1;
    case CFG_WEB_PAGE:
      if (HIWORD(wParam) == BN_CLICKED) OnStartUp(hDlg, pPage);
      return 1;
  }
  return 0;
}

// The sheet reads its answer from DWLP_MSGRESULT; the return value 1 only says that one is there.
// It must therefore be set after the handler has run, as nested messages could overwrite it.
INT_PTR OnNotify(HWND hDlg, LPPROPSHEETPAGEW pPage, const NMHDR* pHeader) {
  switch (pHeader->code) {
    case PSN_SETACTIVE:
      ConfigureSetActive(hDlg, pPage);
      SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 0);
      return 1;
    case PSN_KILLACTIVE:
      // The sense is reversed: ConfigureKillActive returns FALSE to stay, while the sheet expects
      // TRUE for that.
      SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, ConfigureKillActive(hDlg, pPage) ? FALSE : TRUE);
      return 1;
    case PSN_APPLY:
      ConfigureApply(hDlg, pPage);
      SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, PSNRET_NOERROR);
      return 1;
    case PSN_HELP:
      ShowHelp(hDlg, HELP_CONTEXT, 7000);
      return 1;
  }
  return 0;
}

// The tray list paints its whole width (the last column's rest included).
LRESULT CALLBACK TrayListProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_PAINT) {
    RECT update = {}, client = {};
    // The update region is widened before the list's own procedure paints, so that the painting
    // covers the full width. Only the rows already due are affected, as top and bottom stay
    // unchanged.
    if (GetUpdateRect(hWnd, &update, FALSE)) {
      GetClientRect(hWnd, &client);
      update.left = client.left;
      update.right = client.right;
      InvalidateRect(hWnd, &update, FALSE);
    }
  }
  // Falls back to the default procedure when no original is kept, as after WM_DESTROY has cleared
  // it.
  return g_cfg.pfnTrayProc ? CallWindowProcW(g_cfg.pfnTrayProc, hWnd, uMsg, wParam, lParam)
                           : DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

void InitConfigurePage(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Stored first, because messages sent to the dialog during the steps below look up the page
  // through PageOf.
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  if (!GetWindowLongPtrW(hDlg, GWLP_ID)) SetWindowLongPtrW(hDlg, GWLP_ID, CONFIGURE_PAGE_ID);
  SubclassPreviewPane(CONFIGURE_PAGE_ID, hDlg, pPage);
  if (SheetWorkArea* area = GetSheetWorkArea(pPage)) area->ConfigApplied = 0;
  if (HWND tray = GetDlgItem(hDlg, CFG_TRAY_LIST)) {
    g_cfg.pfnTrayProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(tray, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TrayListProc)));
    InitMediaTypeListColumns(hDlg, CFG_TRAY_LIST, TRUE);
    // The model's trays with the media stored for them, until the device is asked.
    FillMediaTypeList(hDlg, pPage, CFG_TRAY_LIST);
  }
  // The shared texts are replaced first and the page's own table second, so where both name a
  // control, the page's text stands.
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, CONFIGURE_PAGE_ID, pPage);
  if (const DispStringRow* table = FindDialogDispStrings(CONFIGURE_PAGE_ID))
    ReplaceDlgDispString(hDlg, table);
  g_cfg.hTip = CreateTooltipWindow(hDlg);
  StoreStopIconRect(hDlg, InfoIconTable);
  ShowHint(hDlg);
  // The wider layout also carries the two attestation switches of the Settings page, which sets
  // them; here they stay hidden.
  for (int nId : {2189, 2190})
    if (HWND hSwitch = GetDlgItem(hDlg, nId)) {
      ShowWindow(hSwitch, SW_HIDE);
      EnableWindow(hSwitch, FALSE);
    }
  // The tab stop stands after the widest option name.
  if (HWND list = GetDlgItem(hDlg, CFG_OPTION_LIST)) {
    HDC dc = GetDC(list);
    // The list's own font has to be selected for measuring; a fresh DC would use the system font
    // and give other widths.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
    LONG widest = 0;
    const DevOptionEntry* table = Table();
    for (LONG i = 0, n = OptionCount(table); i < n; ++i) {
      SIZE size = {};
      if (GetTextExtentPoint32W(dc, table[i].head.szName, lstrlenW(table[i].head.szName), &size) &&
          size.cx > widest)
        widest = size.cx;
    }
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    // LB_SETTABSTOPS counts in quarters of the base width, not in pixels. With a widest name of
    // 120 pixels and a base of 8 the stop is 120 * 4 / 8 + 10 = 70. A base of 0 is replaced by 8
    // to avoid dividing by zero.
    const LONG base = LOWORD(GetDialogBaseUnits());
    INT stop = INT(widest * 4 / (base ? base : 8) + 10);
    SendMessageW(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
  }
  if (HasKeyFeature()) LimitEditFieldText(hDlg, CFG_KEY_TEXT, kKeyChars);
  if (const DEVOPTION* dev = GetSheetDevOption(pPage)) {
    FillOptionList(hDlg, dev);
    // The first option is selected before the value list is filled, since FillValueList shows the
    // values of the selected option.
    SendDlgItemMessageW(hDlg, CFG_OPTION_LIST, LB_SETCURSEL, 0, 0);
    FillValueList(hDlg, dev);
  }
}

// An owner-drawn item of 1081 or 1841: the item's text (a web utility without a display name shows
// its keyword) after the icon column, with the row's icon when the row asks for one.
void DrawRowItem(const DRAWITEMSTRUCT* pItem, const OptionEntry* pRow) {
  if (pItem->itemID == UINT(-1)) {
    DrawItemFocus(pItem, 0);  // an empty list
    return;
  }
  if (pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    DrawItemBackground(pItem, 0);
    WCHAR text[OPTION_NAME_SIZE + 1] = {};
    // The length is asked first because CB_GETLBTEXT has no size argument. A text longer than the
    // buffer is not fetched and the row is drawn without it.
    if (SendMessageW(pItem->hwndItem, CB_GETLBTEXTLEN, pItem->itemID, 0) <= OPTION_NAME_SIZE)
      SendMessageW(pItem->hwndItem, CB_GETLBTEXT, pItem->itemID, reinterpret_cast<LPARAM>(text));
    // The icon appears only for a row with bRuleDisabled set; without a row, both values are 0 and
    // the text stands alone.
    const LONG asks = pRow ? pRow->bRuleDisabled : 0;
    const WORD icon = pRow ? pRow->wIconId : 0;
    DrawOwnerItem(pItem, asks ? icon : 0, text);
  }
  // Also covers an item just redrawn while it holds the focus, whose background has replaced the
  // focus mark.
  if ((pItem->itemAction & ODA_FOCUS) || ((pItem->itemState & ODS_FOCUS) && GetFocus() == pItem->hwndItem))
    DrawItemFocus(pItem, 0);
}

// The value row of a 1081 item (item data = the value's index of the selected option).
const OptionEntry* ValueRow(HWND hDlg, const DRAWITEMSTRUCT* pItem) {
  const LONG option = SelectedOption(hDlg);
  const DevOptionEntry* table = Table();
  if (pItem->itemID == UINT(-1) || option < 0 || option >= OptionCount(table)) return nullptr;
  const LONG k = LONG(pItem->itemData);
  // The index is checked against the option selected now, because the item may be drawn while its
  // data still belongs to the option before.
  return k >= 0 && k < ValueCount(table[option]) ? &table[option].pValues[k] : nullptr;
}

// The web-utility row of a 1841 item (item data = the row).
const OptionEntry* WebUtilityRow(const DRAWITEMSTRUCT* pItem) {
  // Item data that could not be read comes as CB_ERR and must not be used as a pointer.
  if (pItem->itemID == UINT(-1) || pItem->itemData == ULONG_PTR(CB_ERR)) return nullptr;
  return reinterpret_cast<const OptionEntry*>(pItem->itemData);
}

// Sends each owner-drawn control to its painter. Controls not named here return 0, so the message
// counts as not handled.
INT_PTR OnDrawItem(HWND hDlg, LPPROPSHEETPAGEW pPage, DRAWITEMSTRUCT* pItem) {
  switch (pItem->CtlID) {
    case HINT_ICON_ID:
      DrawInfoIcon(hDlg, pItem);
      return 1;
    case CFG_VALUE_LIST:
      DrawRowItem(pItem, ValueRow(hDlg, pItem));
      return 1;
    case CFG_WEB_LIST:
      DrawRowItem(pItem, WebUtilityRow(pItem));
      return 1;
    case CFG_FIGURE: {
      RECT r = pItem->rcItem;
      DrawPreview(CONFIGURE_PAGE_ID, hDlg, pItem->hDC, &r, pPage, 0);
      return 1;
    }
    case 2502:
    case 1120:
    case 1121:
    case 1122:
    case 2222:
      DrawStopInfoIconItem(hDlg, pItem);
      return 1;
  }
  return 0;
}

}  // namespace

// Takes over what the device said about encryption: its state goes to the work area, the on/off
// switch to the record. The key itself is not stored here; callers show it through ShowKey, and
// StoreKey enciphers the field's text when the page is left or applied. Without an answer only the
// rules and enable states are renewed.
void ApplyEncryptionAnswer(HWND hDlg, LPPROPSHEETPAGEW pPage, const DeviceAcquireResult* pResult) {
  DEVOPTION* dev = GetSheetDevOption(pPage);
  SheetWorkArea* area = GetSheetWorkArea(pPage);
  area->ConfigAuthAcquired = pResult->bAcquired;
  BOOL answered = FALSE, changed = FALSE;
  if (HasKeyFeature() && pResult->bEncryptionAnswered && pResult->pEncryption) {
    answered = TRUE;
    // An answer counts only if the model has the key feature and the data is there.
    // ConfigEncryptionKnown then makes ShowKey prefer it to the stored key.
    const INT type = GetKeyTypeCode(pResult->pEncryption);
    CHAR stored[PRINTER_ENCRYPTION_KEY_FIELD_SIZE + 1] = {};
    StoredKeyText(GetSheetPrinter(pPage), dev, stored, sizeof stored);
    area->ConfigEncryptionKnown = 1;
    area->ConfigEncryptionType = SHORT(type);
    std::memset(area->ConfigPassphrase, 0, sizeof area->ConfigPassphrase);
    // The key is 20 bytes from offset 32 of the answer. Clearing the field first provides the
    // terminator for a key that uses all 20.
    std::memcpy(area->ConfigPassphrase, pResult->pEncryption + 32, 20);
    // Only type 2 means switched on; ShowKey shows the key for type 1 as well.
    const SHORT on = type == 2 ? 1 : 0;
    if (dev->nEncryptionKey != on) {
      dev->nEncryptionKey = on;
      ButtonSetCheck(hDlg, CFG_KEY_CHECK, on ? BST_CHECKED : BST_UNCHECKED);
      changed = TRUE;
    }
    if (lstrlenA(stored) != lstrlenA(area->ConfigPassphrase) ||
        lstrcmpiA(stored, area->ConfigPassphrase) != 0)
      changed = TRUE;
    Wipe(stored, sizeof stored);
  }
  // The lists are rebuilt if the device was reached or encryption was answered. In the other case
  // only the rules run, with no option named.
  if (area->ConfigAuthAcquired || answered) {
    if (changed) Changed(hDlg);
    RefillAndCheck(hDlg, dev);
    ShowHint(hDlg);
  } else {
    CheckDeviceOptionRules(hDlg, g_cfg.hTip, CFG_REFRESH, -1);
  }
  RefreshConfigureControls(hDlg, pPage);
}

// Keeps the trays in a row: enabling one enables those with lower numbers, disabling one disables
// those with higher numbers. With trays 1 to 4, enabling 3 also enables 1 and 2, and disabling 2
// also disables 3 and 4. Works on the record alone, so the caller refreshes the lists and undoes
// the change if the rules refuse it.
void ApplyInputTrayRule(DEVOPTION* pDevOption, const DevOptionEntry* pTable, LONG nOption) {
  if (!pDevOption || !pTable || nOption < 0 || nOption >= OptionCount(pTable)) return;
  const DevOptionEntry& chosen = pTable[nOption];
  if (!StartsWithNoCase(chosen.head.szKeyword, "OpInTray")) return;
  // "OpInTray" has 8 characters, so the number starts right after it: "OpInTray3" gives 3.
  const LONG n = std::atol(chosen.head.szKeyword + 8);
  const LONG sel = pDevOption->anOptionValue[nOption];
  if (sel < 0 || sel >= ValueCount(chosen)) return;
  // A keyword that does not begin with "Ena" is treated as switching the tray off.
  const BOOL enable = StartsWithNoCase(chosen.pValues[sel].szKeyword, "Ena");
  for (LONG i = 0, count = OptionCount(pTable); i < count; ++i) {
    if (i == nOption || !StartsWithNoCase(pTable[i].head.szKeyword, "OpInTray")) continue;
    const LONG m = std::atol(pTable[i].head.szKeyword + 8);
    // Trays on the other side of the chosen one are passed over. A tray that has no matching "Ena"
    // or "Dis" value keeps its setting.
    if (enable ? m >= n : m <= n) continue;
    for (LONG k = 0, values = ValueCount(pTable[i]); k < values; ++k)
      if (StartsWithNoCase(pTable[i].pValues[k].szKeyword, enable ? "Ena" : "Dis")) {
        pDevOption->anOptionValue[i] = k;
        break;
      }
  }
}

// Matches each answer to an option and then to one of its values by keyword, ignoring case, and
// stores the value's index. Answers for unknown options or values change nothing. TRUE means at
// least one index differs from before, which is what ApplyOptionAnswers marks the page for.
BOOL StoreOptionAnswers(DEVOPTION* pDevOption, const DevOptionEntry* pTable,
                        const DeviceAcquireResult* pResult) {
  if (!pDevOption || !pTable || !pResult || !pResult->pOptions) return FALSE;
  BOOL changed = FALSE;
  const LONG options = OptionCount(pTable);
  for (DWORD r = 0; r < pResult->nOptionCount; ++r) {
    // The answers are 32-byte fields that need not end in a zero; the 33rd byte supplies it.
    CHAR name[33] = {}, answer[33] = {};
    std::memcpy(name, pResult->pOptions[r].szName, 32);
    std::memcpy(answer, pResult->pOptions[r].szValue, 32);
    // An empty answer is no statement by the device, so the option keeps its value.
    if (!answer[0]) continue;
    for (LONG i = 0; i < options; ++i) {
      if (lstrcmpiA(pTable[i].head.szKeyword, name) != 0) continue;
      for (LONG k = 0, n = ValueCount(pTable[i]); k < n; ++k) {
        if (lstrcmpiA(pTable[i].pValues[k].szKeyword, answer) != 0) continue;
        if (pDevOption->anOptionValue[i] != k) {
          pDevOption->anOptionValue[i] = k;
          changed = TRUE;
        }
        break;
      }
      break;
    }
  }
  return changed;
}

// Turns the device's keyword answers for each tray into the values of the media tables. An empty
// answer gets a substitute, while a keyword the table does not know leaves the field unchanged.
// Trays beyond DEVICE_TRAY_ROWS are ignored.
void StoreTrayAnswers(DEVOPTION* pDevOption, const DeviceAcquireResult* pResult, const MediaTypeIndex* pMedia,
                      const DEVOPTION* pModelDefault, LONG nMediaSyncMode) {
  if (!pDevOption || !pResult || !pResult->pTrays || !pMedia) return;
  // The six positions stand for size, orientation, type, weight, colour and punching. The answers,
  // fields and defaultValues use the same order, so they can only be rearranged together.
  const OptionEntry* lists[6] = {pMedia->pSizeTable,   pMedia->pOrientTable, pMedia->pTypeTable,
                                 pMedia->pWeightTable, pMedia->pColorTable,  pMedia->pHoleTable};
  for (DWORD t = 0; t < pResult->nTrayCount && t < DEVICE_TRAY_ROWS; ++t) {
    DEVOPTIONTRAY& tray = pDevOption->Tray[t];
    // Five fields are SHORTs reached through pointers; punching is a BYTE and is written
    // separately below.
    SHORT* fields[5] = {&tray.nPaperSize, &tray.nPaperDir, &tray.nPaperType, &tray.nPaperWeight,
                        &tray.nPaperColor};
    const DEVOPTIONTRAY* defaults = pModelDefault ? &pModelDefault->Tray[t] : nullptr;
    const LONG defaultValues[6] = {
        defaults ? defaults->nPaperSize : 0,  defaults ? defaults->nPaperDir : 0,
        defaults ? defaults->nPaperType : 0,  defaults ? defaults->nPaperWeight : 0,
        defaults ? defaults->nPaperColor : 0, defaults ? defaults->nPaperPrePunched : 0};
    for (int a = 0; a < 6; ++a) {
      // Weight is stored only in mode 1, colour and punching in every mode but 3. Mode 1 thus
      // stores all six, mode 3 only size, orientation and type, and mode 0 all but the weight.
      if (a == 3 && nMediaSyncMode != 1) continue;
      if ((a == 4 || a == 5) && nMediaSyncMode == 3) continue;
      const OptionEntry* list = lists[a];
      if (!list || !list[0].szKeyword[0]) continue;
      CHAR answer[33] = {};
      std::memcpy(answer, pResult->pTrays[t].aszAnswer[a], 32);
      if (!answer[0]) {
        // The not-known row, else the model's default for the tray, else the first row.
        const LONG unknown = a == 5 ? 255 : -1;
        const OptionEntry* pick = nullptr;
        for (LONG k = 0; list[k].szKeyword[0] && !pick; ++k)
          if (list[k].nValue == unknown) pick = &list[k];
        for (LONG k = 0; list[k].szKeyword[0] && !pick; ++k)
          if (defaults && list[k].nValue == defaultValues[a]) pick = &list[k];
        if (!pick) pick = &list[0];
        // The substitute goes back to a keyword, so it takes the same lookup below as a real
        // answer.
        lstrcpynA(answer, pick->szKeyword, sizeof answer);
      }
      LONG value = 0;
      if (!FindKeywordValue(list, answer, &value)) continue;
      if (a < 5)
        *fields[a] = SHORT(value);
      else
        tray.nPaperPrePunched = BYTE(value);
    }
  }
}

// Writes the selected authentication as a number and, if InterSV was switched on or off since
// activation, discards the login data stored for the old setting.
void StoreAuthenticationChoice(HANDLE hPrinter, LPCWSTR pszVendor, const DevOptionEntry* pTable,
                               const DEVOPTION* pDevOption, BOOL bInterSVAtActivation) {
  if (!pDevOption) return;
  LPCSTR value = GetSelectedDevOptionValue(pTable, pDevOption, "DevUserAuthentication");
  // 0 stays for a missing option or an unknown keyword, and it is written like the others.
  BYTE kind = 0;
  if (value) {
    if (!lstrcmpiA(value, "DevUserAuthentic_Dis"))
      kind = 1;
    else if (!lstrcmpiA(value, "DevUserAuthentic_Engin"))
      kind = 3;
    else if (!lstrcmpiA(value, "DevUserAuthentic_GeneralSV"))
      kind = 2;
    else if (!lstrcmpiA(value, "DevUserAuthentic_InterSV"))
      kind = 4;
  }
  WriteUserAuthType(hPrinter, pszVendor, kind);
  // Equal on both sides means no switch. Going from InterSV to Dis gives kind 1, so FALSE against
  // TRUE, and the clearing goes on; going from Dis to Engin gives FALSE twice and returns.
  if ((kind == 4) == (bInterSVAtActivation != FALSE)) return;
  // Middle-server authentication switched on or off: the stored login data no longer holds.
  DeleteControlInfo(hPrinter, pszVendor);
  DeleteRenewalFlag(hPrinter, pszVendor);
  DeleteInterimUI(hPrinter, pszVendor);
  DeleteInterimUITmp(hPrinter, pszVendor);
  WriteUpdateFlag(hPrinter, pszVendor, 1);
  WriteResetFlag(hPrinter, pszVendor, 0);
  WriteUserType(hPrinter, pszVendor, 0);
}

BOOL FormatStartUpAddress(LPCSTR pszAddress, LPWSTR pszOut, DWORD cchOut) {
  return FormatPrinterWebAddress(pszAddress, pszOut, cchOut);
}

// Page hooks see each message first and can answer it alone. After that the page pointer is looked
// up, which is null before WM_INITDIALOG; WM_MEASUREITEM for the combo boxes comes that early, so
// its branch does without the page.
INT_PTR ConfigurePageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR lResult = 0;
  if (RunPageHookChain(PAGE_CHAIN_DEVICE_OPTIONS, CONFIGURE_PAGE_ID, hDlg, uMsg, wParam, lParam, &lResult))
    return lResult;
  LPPROPSHEETPAGEW pPage = PageOf(hDlg);
  switch (uMsg) {
    case WM_INITDIALOG:
      InitConfigurePage(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      // 0 tells the dialog manager not to set the default focus.
      return 0;
    case WM_DESTROY: {
      SheetWorkArea* area = pPage ? GetSheetWorkArea(pPage) : nullptr;
      // The status handle came from the device library and is given back through it, then cleared
      // so it is not released twice.
      if (area && area->hConfigUsbStatus) {
        if (auto pfn = reinterpret_cast<PFN_DDProc_DeletePrinterStatus_USB>(
                GetDeviceLibraryEntry(DEVLIB_DDProc_DeletePrinterStatus_USB)))
          pfn(area->hConfigUsbStatus);
        area->hConfigUsbStatus = nullptr;
      }
      // Child windows still exist while the dialog handles WM_DESTROY. The list gets its own
      // procedure back here, so its last messages are not left to DefWindowProcW after the pointer
      // is cleared.
      if (HWND tray = GetDlgItem(hDlg, CFG_TRAY_LIST); tray && g_cfg.pfnTrayProc)
        SetWindowLongPtrW(tray, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_cfg.pfnTrayProc));
      g_cfg.pfnTrayProc = nullptr;
      if (g_cfg.hTip) DestroyWindow(g_cfg.hTip);
      g_cfg.hTip = nullptr;
      return 0;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (item && (item->CtlID == CFG_VALUE_LIST || item->CtlID == CFG_WEB_LIST)) {
        item->itemHeight = kItemHeight;
        return 1;
      }
      return 0;
    }
    case WM_DRAWITEM:
      return lParam ? OnDrawItem(hDlg, pPage, reinterpret_cast<DRAWITEMSTRUCT*>(lParam)) : 0;
    case WM_NOTIFY:
      return lParam && pPage ? OnNotify(hDlg, pPage, reinterpret_cast<const NMHDR*>(lParam)) : 0;
    case WM_COMMAND:
      return pPage ? OnCommand(hDlg, pPage, wParam) : 0;
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kHelpIds);
      return 0;
  }
  return 0;
}
