// The date and time format dialog (template 2083): the date format, the time on or off and the time
// format of a printed date, with a sample. It is opened from dialogs that already hold the sheet's
// snapshot, so it keeps a copy of the working settings of its own for Cancel.
#include <cstring>

#include "dialogs/datetimedlgs.h"
#include "dialogs/detailframe.h"
#include "dialogs/layoutdlgshared.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/fieldchange.h"
#include "framework/helpsupport.h"
#include "framework/numtext.h"
#include "modeldata/optiontables.h"
#include "settings/engine.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "startup.h"

using namespace layoutdlg;

namespace {

// The device hook is asked under this id first for each message, and Begin gets the same id at
// opening.
constexpr LONG kId = DATETIME_FORMAT_DLG_ID;
constexpr int kDateLabel = 2084, kDate = 2085, kTimeOn = 2086, kTime = 2087, kSampleLabel = 2088,
              kSample = 2089;
constexpr size_t kSampleChars = 64;

// The working settings as the dialog found them, and its tooltip window (one dialog at a time).
OEMDEV g_SavedOemDev;
HWND g_hFormatTip = nullptr;

#define NO_HELP 0xFFFFFFFFu
// Pairs of control id and help topic, closed by a pair of zeros. A label carries the topic of the
// control it names, so a new control needs a pair for its label too.
const DWORD kHelpIds[] = {kDateLabel, 5910,    kDate, 5910, kTimeOn, 5920, kTime,   5920, kSampleLabel,
                          5930,       kSample, 5930,  1032, 9510,    1069, NO_HELP, 0,    0};
// The zero ends the list. OK and Cancel are left out on purpose, so a read-only sheet can still be
// closed.
const int kReadOnly[] = {kDateLabel, kDate, kTimeOn, kTime, kSampleLabel, kSample, DETAIL_DEFAULT_BUTTON, 0};

// The option row of a table with the id, null when none.
const OptionEntry* FindRow(const char* pszTable, LONG lId) {
  // An unknown table gives a count of 0, so the loop does not run and the caller gets null just as
  // for an unknown id.
  const BuiltInOptionTable* t = FindBuiltInOptionTable(pszTable);
  for (DWORD i = 0, n = t ? CountOptionRows(t) : 0; i < n; ++i)
    if (OptionTableRow(t, i)->nValue == lId) return OptionTableRow(t, i);
  return nullptr;
}

// The row's display name without its first and its last character, appended to out.
void AppendInner(LPWSTR pszOut, size_t cchOut, const OptionEntry* pRow) {
  WCHAR name[OPTION_NAME_SIZE];
  // The name is copied so that a terminator can be forced into its last place; lstrlenW then stops
  // inside the buffer even when a name fills the whole field.
  std::memcpy(name, pRow->szName, sizeof name);
  name[OPTION_NAME_SIZE - 1] = 0;
  const size_t n = static_cast<size_t>(lstrlenW(name));
  // Appending starts at the present end of pszOut, so the buffer must already hold a terminated
  // text.
  size_t at = static_cast<size_t>(lstrlenW(pszOut));
  // For a five-character name i runs from 1 to 3, which drops the outer two characters; a name of
  // two characters or fewer adds nothing. The second condition keeps one place for the terminator,
  // so a long name is cut.
  for (size_t i = 1; i + 1 < n && at + 1 < cchOut; ++i) pszOut[at++] = name[i];
  pszOut[at] = 0;
}

// "<date> <time>" of the rows (no time row: the date alone).
void SampleOf(const OptionEntry* pDate, const OptionEntry* pTime, LPWSTR pszOut, size_t cchOut) {
  pszOut[0] = 0;
  AppendInner(pszOut, cchOut, pDate);
  if (!pTime) return;
  const size_t n = static_cast<size_t>(lstrlenW(pszOut));
  // The blank goes in only when it and the terminator both fit. With a date of 10 characters and
  // cchOut 11 the test is 11 < 11, so neither blank nor time is added and the date stays whole.
  if (n + 1 < cchOut) pszOut[n] = u' ', pszOut[n + 1] = 0;
  AppendInner(pszOut, cchOut, pTime);
}

// Emptied first because ShowValues runs again after the default button and would otherwise double
// the rows.
void Fill(HWND hDlg, int nId, const char* pszTable) {
  ComboResetContent(hDlg, nId);
  const BuiltInOptionTable* t = FindBuiltInOptionTable(pszTable);
  for (DWORD i = 0, n = t ? CountOptionRows(t) : 0; i < n; ++i) {
    OptionEntry* row = OptionTableRow(t, i);
    WCHAR name[OPTION_NAME_SIZE];
    std::memcpy(name, row->szName, sizeof name);
    name[OPTION_NAME_SIZE - 1] = 0;
    const LRESULT at = ComboAddString(hDlg, nId, name);
    if (at < 0) break;
    // The row goes to the index the list returned, not to i, because a sorted list may insert
    // elsewhere. SelectedRow casts this pointer back, so the item data must stay an OptionEntry of
    // the table.
    ComboSetItemData(hDlg, nId, static_cast<LONG>(at), reinterpret_cast<LONG_PTR>(row));
  }
}

// The selected row of a list, null without a selection.
const OptionEntry* SelectedRow(HWND hDlg, int nId) {
  const LRESULT sel = ComboGetCurSel(hDlg, nId);
  if (sel < 0) return nullptr;
  const LRESULT data = ComboGetItemData(hDlg, nId, static_cast<LONG>(sel));
  return data == CB_ERR ? nullptr : reinterpret_cast<const OptionEntry*>(data);
}

// The lists must be filled before a row can be selected in them.
void ShowValues(HWND hDlg, const DATETIMEFORMAT* f) {
  Fill(hDlg, kDate, "DateFormat");
  Fill(hDlg, kTime, "TimeFormat");
  ComboSelectRowByValue(hDlg, kDate, f->wDateFormat);
  ComboSelectRowByValue(hDlg, kTime, f->wTimeFormat);
  Check(hDlg, kTimeOn, f->bTimeFormat != 0);
}

// The sample is built from what the controls show, but the time list is enabled from the stored
// record, so a handler must store its change before it calls this. Without a date row, or a time
// row while the time is on, the old sample stays.
void Refresh(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  const DATETIMEFORMAT* f = page ? GetDateTimeFormatInfo(page) : nullptr;
  const OptionEntry* date = SelectedRow(hDlg, kDate);
  const BOOL bTime = Checked(hDlg, kTimeOn);
  const OptionEntry* time = bTime ? SelectedRow(hDlg, kTime) : nullptr;
  if (date && (!bTime || time)) {
    WCHAR sample[kSampleChars] = {};
    SampleOf(date, time, sample, kSampleChars);
    SetDlgItemTextW(hDlg, kSample, sample);
  }
  EnableDlgItem(hDlg, kTime, f && f->bTimeFormat != 0);
  // Comes after the time list is enabled, so that step cannot undo the read-only state.
  DetailDisableReadOnly(hDlg, page, kReadOnly);
}

LONG RunFormatRules(HWND hDlg, WORD wControlId) {
  return CheckPageRules(hDlg, g_hFormatTip, wControlId);
}

void OnList(HWND hDlg, int nId) {
  DATETIMEFORMAT* f = Page(hDlg) ? GetDateTimeFormatInfo(Page(hDlg)) : nullptr;
  if (!f) return;
  WORD* field = nId == kDate ? &f->wDateFormat : &f->wTimeFormat;
  // Taken before the store step overwrites the field; the undo step needs the old id to put the
  // list back on its old row.
  const WORD kept = *field;
  // Without a row chosen nothing is stored or asked.
  GuardFieldChange(
      hDlg, g_hFormatTip, static_cast<WORD>(nId), field,
      [&] {
        const OptionEntry* row = SelectedRow(hDlg, nId);
        if (row) *field = static_cast<WORD>(row->nValue);
        return row != nullptr;
      },
      [&] { ComboSelectRowByValue(hDlg, nId, kept); });
  Refresh(hDlg);
}

void OnTimeOn(HWND hDlg) {
  DATETIMEFORMAT* f = Page(hDlg) ? GetDateTimeFormatInfo(Page(hDlg)) : nullptr;
  if (!f) return;
  // The old state, for setting the check box back when the change is undone.
  const LONG kept = f->bTimeFormat;
  GuardFieldChange(
      hDlg, g_hFormatTip, kTimeOn, &f->bTimeFormat,
      [&] { return f->bTimeFormat = Checked(hDlg, kTimeOn) ? 1 : 0, TRUE; },
      [&] { Check(hDlg, kTimeOn, kept != 0); });
  Refresh(hDlg);
}

void OnDefault(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  const OEMDEV* d = page ? LoadSheetDefaultOemDev(page) : nullptr;
  FocusDlgItemOnce(hDlg, DETAIL_DEFAULT_BUTTON);
  DATETIMEFORMAT* f = page ? GetDateTimeFormatInfo(page) : nullptr;
  const SheetWorkArea* w = page ? GetSheetWorkArea(page) : nullptr;
  if (!f || !d || !w) return;
  // The same choice as in GetDateTimeFormatInfo, made in the default settings; the two must agree,
  // or one record would get the other's defaults.
  const DATETIMEFORMAT& from =
      w->DateTimeDlgTarget == DATETIME_EDIT_TARGET_COPY_PROTECT ? d->CP_DateTime : d->DPE_DateTime;
  f->wDateFormat = from.wDateFormat;
  f->bTimeFormat = from.bTimeFormat;
  f->wTimeFormat = from.wTimeFormat;
  // The controls are set from the restored record first, since Refresh builds the sample from the
  // selected rows.
  ShowValues(hDlg, f);
  RunFormatRules(hDlg, 0);
  Refresh(hDlg);
}

// Each value is stored as soon as it is read, so a missing time row leaves the dialog open with
// the date already stored; Cancel still takes that back. A time row is required even while the
// time is switched off.
void OnOk(HWND hDlg) {
  DATETIMEFORMAT* f = Page(hDlg) ? GetDateTimeFormatInfo(Page(hDlg)) : nullptr;
  if (!f) return;
  const OptionEntry* date = SelectedRow(hDlg, kDate);
  if (!date) {
    FocusDlgItem(hDlg, kDate);
    return;
  }
  f->wDateFormat = static_cast<WORD>(date->nValue);
  const OptionEntry* time = SelectedRow(hDlg, kTime);
  if (!time) {
    FocusDlgItem(hDlg, kTime);
    return;
  }
  f->wTimeFormat = static_cast<WORD>(time->nValue);
  f->bTimeFormat = Checked(hDlg, kTimeOn) ? 1 : 0;
  EndDialog(hDlg, 1);
}

void OnCancel(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  // The whole block is put back, not just the edited record, so changes made to other settings
  // while the dialog was open go too.
  if (OEMDEV* p = page ? GetSheetOemDev(page) : nullptr) std::memcpy(p, &g_SavedOemDev, sizeof(OEMDEV));
  EndDialog(hDlg, 2);
}

void InitDialog(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  Begin(hDlg, pPage, kId);
  g_hFormatTip = CreateToolWnd(hDlg);
  const OEMDEV* p = pPage ? GetSheetOemDev(pPage) : nullptr;
  // Copied before a control can change anything, so Cancel returns to the state at opening.
  if (p) std::memcpy(&g_SavedOemDev, p, sizeof(OEMDEV));
  if (const DATETIMEFORMAT* f = pPage ? GetDateTimeFormatInfo(pPage) : nullptr) ShowValues(hDlg, f);
  Refresh(hDlg);
}

}  // namespace

DATETIMEFORMAT* GetDateTimeFormatInfo(LPPROPSHEETPAGEW pPage) {
  OEMDEV* p = pPage ? GetSheetOemDev(pPage) : nullptr;
  const SheetWorkArea* w = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!p || !w) return nullptr;
  return w->DateTimeDlgTarget == DATETIME_EDIT_TARGET_COPY_PROTECT ? &p->CP_DateTime : &p->DPE_DateTime;
}

BOOL BuildDateTimeSample(WORD wDateId, BOOL bTime, WORD wTimeId, LPWSTR pszOut, DWORD cchOut) {
  if (!pszOut || cchOut == 0) return FALSE;
  const OptionEntry* date = FindRow("DateFormat", wDateId);
  const OptionEntry* time = bTime ? FindRow("TimeFormat", wTimeId) : nullptr;
  // Both rows are checked before the first write, which is what leaves pszOut unchanged on
  // failure.
  if (!date || (bTime && !time)) return FALSE;
  SampleOf(date, time, pszOut, cchOut);
  return TRUE;
}

INT_PTR CALLBACK DateTimeFormatDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  if (CallDeviceDialogHook(kId, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  switch (uMsg) {
    case WM_INITDIALOG:
      InitDialog(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_COMMAND:
      if (!Page(hDlg)) return 0;
      // The whole wParam is compared, so the notification code counts: a new date choice arrives
      // as 65536 + 2085 = 67621, and other notifications of that list fall to the default.
      switch (wParam) {
        case IDOK:
          OnOk(hDlg);
          return 1;
        case IDCANCEL:
          OnCancel(hDlg);
          return 1;
        case 9:
          ShowHelp(hDlg, HELP_CONTEXT, 5900);
          return 1;
        case DETAIL_DEFAULT_BUTTON:
          OnDefault(hDlg);
          return 1;
        case MAKEWPARAM(kTimeOn, BN_CLICKED):
          OnTimeOn(hDlg);
          return 1;
        case MAKEWPARAM(kDate, CBN_SELCHANGE):
        case MAKEWPARAM(kTime, CBN_SELCHANGE):
          OnList(hDlg, LOWORD(wParam));
          return 1;
        default:
          return 0;
      }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kHelpIds);
      return 0;
    default:
      return 0;
  }
}

// The target record is not chosen here: the caller must have set DateTimeDlgTarget, and it has to
// stay the same while the dialog is open because each handler looks the record up again.
INT_PTR OpenDateTimeDlg(HWND hParent, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hParent, DATETIME_FORMAT_DLG_ID, DateTimeFormatDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
