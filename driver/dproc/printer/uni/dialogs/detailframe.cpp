/*
 * Runs the shared life of a detail dialog on two OEMDEV records of the property page, a working
 * one and a snapshot. Opening stores the page in DWLP_USER and fills the snapshot; edits and
 * Default write into the working record and run the rules on it; Cancel copies the snapshot back.
 * DetailDialogInit has to come first, because the change, help, Default and numeric-field
 * functions fetch the page from the window. The message functions at the end load a format from
 * the message table, fill it, show it and move the focus to the edit.
 */
#include "dialogs/detailframe.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "devicelib.h"
#include "framework/cliptest.h"
#include "framework/controlwrappers.h"
#include "framework/dimensionspin.h"
#include "framework/helpsupport.h"
#include "framework/numtext.h"
#include "messagetables.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"

namespace {

LPPROPSHEETPAGEW PageOf(HWND hDlg) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
}

LONG RunRules(HWND hDlg, HWND hTipWnd, WORD wControlId) {
  return CheckPageRules(hDlg, hTipWnd, wControlId);
}

// The values by the wsprintf rules (widths and zero padding included: the inch ranges read
// "%d.%02d"), cut to cchOut characters.
void FormatValues(LPWSTR out, int cchOut, LPCWSTR format, va_list values) {
  // Emptied first, so that a failed allocation leaves the caller a valid empty string.
  out[0] = 0;
  // wsprintf writes at most 1024 characters, the terminator included.
  auto* whole = static_cast<WCHAR*>(LocalAlloc(LPTR, 1025 * sizeof(WCHAR)));
  if (!whole) return;
  wvsprintfW(whole, format, values);
  // wvsprintfW takes no buffer size, so the cut to cchOut happens here; lstrcpynW counts the
  // terminator in that limit.
  lstrcpynW(out, whole, cchOut);
  LocalFree(whole);
}

}  // namespace

BOOL CallDeviceDialogHook(LONG lHookId, HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam,
                          INT_PTR* pResult) {
  auto hook = reinterpret_cast<PFN_DDProc_DlgProc>(GetDeviceLibraryEntry(DEVLIB_DDProc_DlgProc));
  if (!hook) return FALSE;
  // A separate flag tells "handled with result 0" from "not handled"; the result alone could not.
  INT handled = 0;
  const INT result = hook(lHookId, hDlg, uMsg, wParam, lParam, &handled);
  if (!handled) return FALSE;
  if (pResult) *pResult = static_cast<INT_PTR>(result);
  return TRUE;
}

void DetailDialogInit(HWND hDlg, LPPROPSHEETPAGEW pPage, HWND hTipWnd, LONG lDialogId) {
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  TakeSpinEcho(pPage);  // no up-down step is pending in a dialog that opens
  RunRules(hDlg, hTipWnd, 0);
  BuildHintTexts(hDlg, pPage, lDialogId, 1);
  // The snapshot follows the rules run, so anything the rules adjust at opening is part of what
  // Cancel brings back.
  OEMDEV* working = pPage ? GetSheetOemDev(pPage) : nullptr;
  OEMDEV* snapshot = pPage ? GetSheetOemDevSnapshot(pPage) : nullptr;
  if (working && snapshot) std::memcpy(snapshot, working, sizeof(OEMDEV));
}

LONG DetailDialogChange(HWND hDlg, HWND hTipWnd, WORD wControlId, void* pField, const void* pNewValue,
                        size_t cbField, LONG lDialogId) {
  BYTE kept[64];
  // A field of more than 64 bytes cannot be backed up, so it is left unchanged and the rules do
  // not run.
  if (!pField || !pNewValue || cbField > sizeof kept) return 0;
  std::memcpy(kept, pField, cbField);
  // The rules get no value as an argument, only the control id, so the new value must be in place
  // before they run.
  std::memcpy(pField, pNewValue, cbField);
  const LONG result = RunRules(hDlg, hTipWnd, wControlId);
  if (RulesRefused(result)) std::memcpy(pField, kept, cbField);
  // Comes after a possible restore, so the hint is built from the value that stays.
  BuildHintTexts(hDlg, PageOf(hDlg), lDialogId, 1);
  return result;
}

void DetailDisableReadOnly(HWND hDlg, LPPROPSHEETPAGEW pPage, const int* pIds) {
  if (!pIds || CanEditDocSettings(pPage)) return;
  for (const int* id = pIds; *id > 0; ++id) EnableDlgItem(hDlg, *id, FALSE);
}

INT_PTR DetailDialogHelp(HWND hDlg, LONG lTopic, LPCWSTR pszReportName, const DetailClipControl* pControls) {
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  if (pControls) {
    if (const LONG level = IsClipTestOn(hDlg, GetSheetPrinter(page))) {
      ClipTestBanner(pszReportName, TRUE);
      // Only an id of 0 ends this list, whereas DetailDisableReadOnly also stops at a negative
      // one.
      for (const DetailClipControl* c = pControls; c->nId; ++c)
        ClipTestControl(hDlg, c->nId, c->lKind, 0, level);
      ClipTestBanner(pszReportName, FALSE);
      return 0;
    }
  }
  // Going through ULONG keeps a negative topic from being sign-extended in a 64-bit build: -1 is
  // passed as 0xFFFFFFFF.
  ShowHelp(hDlg, HELP_CONTEXT, static_cast<ULONG_PTR>(static_cast<ULONG>(lTopic)));
  return 0;
}

BOOL DrawTipsBulbButton(HWND hDlg, const DRAWITEMSTRUCT* pItem) {
  if (!pItem || pItem->CtlID != HINT_ICON_ID) return FALSE;
  DrawInfoIcon(hDlg, pItem);
  return TRUE;
}

INT_PTR CancelDialogRestore(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* working = pPage ? GetSheetOemDev(pPage) : nullptr;
  OEMDEV* snapshot = pPage ? GetSheetOemDevSnapshot(pPage) : nullptr;
  if (working && snapshot) std::memcpy(working, snapshot, sizeof(OEMDEV));
  // 2 is the value of IDCANCEL. The dialog closes even when there was no page or snapshot to
  // restore from.
  EndDialog(hDlg, 2);
  return 0;
}

void DetailDialogDefault(HWND hDlg, HWND hTipWnd, const DetailField* pFields, LONG lDialogId) {
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  FocusDlgItemOnce(hDlg, DETAIL_DEFAULT_BUTTON);
  OEMDEV* working = page ? GetSheetOemDev(page) : nullptr;
  const OEMDEV* defaults = page ? LoadSheetDefaultOemDev(page) : nullptr;
  if (working && defaults && pFields) {
    for (const DetailField* f = pFields; f->size; ++f) {
      // An entry reaching past the end of the record is skipped; the entries after it are still
      // copied.
      if (f->offset + f->size > sizeof(OEMDEV)) continue;
      std::memcpy(reinterpret_cast<BYTE*>(working) + f->offset,
                  reinterpret_cast<const BYTE*>(defaults) + f->offset, f->size);
    }
  }
  RunRules(hDlg, hTipWnd, 0);
  BuildHintTexts(hDlg, page, lDialogId, 1);
}

INT_PTR DetailSpinDeltaPos(HWND hDlg, const NMUPDOWN* pNotify, void (*pfnFormat)(LONG, LPWSTR, DWORD)) {
  return DimensionSpinStep(PageOf(hDlg), pNotify, FALSE, pfnFormat);
}

LONG DetailEditChanged(HWND hDlg, int nEditId, int nSpinId, LONG (*pfnParse)(LPCWSTR)) {
  WCHAR text[32];
  GetDlgItemTextW(hDlg, nEditId, text, 32);
  const LONG value = pfnParse(text);
  // A step of the up-down control writes the edit and so raises this change itself; the position
  // is set only for other changes, such as typing.
  if (!TakeSpinEcho(PageOf(hDlg))) SpinSetPos(hDlg, nSpinId, value);
  return value;
}

namespace {

// The range message's format: MessageStr entry 2 (a backslash makes a line break) followed by the
// format entry, whose start *pTail receives; format holds 2 * MESSAGE_ENTRY_LENGTH + 2 characters.
void LoadRangeFormat(LONG lFormatEntry, LPWSTR format, int* pTail) {
  GetMessageText(2, format, MESSAGE_ENTRY_LENGTH);
  const int n = lstrlenW(format);
  for (int i = 0; i < n; ++i) {
    if (format[i] == u'\\') {
      format[i] = u' ';
      if (i + 1 < n) format[i + 1] = u'\n';
    }
  }
  GetMessageText(lFormatEntry, format + n, MESSAGE_ENTRY_LENGTH);
  *pTail = n;
}

void ShowRangeText(HWND hDlg, LPCWSTR pszText) {
  WCHAR caption[MESSAGE_ENTRY_LENGTH + 1] = {};
  GetMessageText(1, caption, MESSAGE_ENTRY_LENGTH);
  MessageBoxW(hDlg, pszText, caption, MB_ICONWARNING);
}

}  // namespace

void ShowRangeMessage(HWND hDlg, LONG lFormatEntry, int nEditId, ...) {
  auto* output = static_cast<WCHAR*>(LocalAlloc(LPTR, 520));
  auto* format = static_cast<WCHAR*>(LocalAlloc(LPTR, 700 + 700));
  if (output && format) {
    int tail = 0;
    LoadRangeFormat(lFormatEntry, format, &tail);
    va_list values;
    va_start(values, nEditId);
    // The values must match the placeholders of the loaded format in order and type, as nothing
    // checks them. 260 characters are the 520 bytes of output.
    FormatValues(output, 260, format, values);
    va_end(values);
    ShowRangeText(hDlg, output);
  }
  if (output) LocalFree(output);
  if (format) LocalFree(format);
  FocusDlgItem(hDlg, nEditId);
}

void ShowHundredthsRangeMessage(HWND hDlg, LONG lFormatEntry, int nEditId, LONG lLower, LONG lUpper) {
  auto* output = static_cast<WCHAR*>(LocalAlloc(LPTR, 520));
  // The 8 extra bytes hold four characters; the loop below inserts at most two minus signs.
  auto* format = static_cast<WCHAR*>(LocalAlloc(LPTR, 700 + 700 + 8));
  if (output && format) {
    int tail = 0;
    LoadRangeFormat(lFormatEntry, format, &tail);
    // A limit between -1 and 0 has a whole part of 0, which cannot carry the minus sign: the sign
    // goes in front of that limit's "%d.%02d".
    const LONG limits[2] = {lLower, lUpper};
    // The search starts behind the introductory text, so only the format entry's own placeholders
    // are matched.
    WCHAR* pos = format + tail;
    for (LONG limit : limits) {
      WCHAR* pair = nullptr;
      for (WCHAR* p = pos; *p; ++p) {
        if (p[0] == u'%' && p[1] == u'd' && p[2] == u'.' && p[3] == u'%' && p[4] == u'0' && p[5] == u'2' &&
            p[6] == u'd') {
          pair = p;
          break;
        }
      }
      if (!pair) break;
      // For -50 the whole part is 0 and the text would read "0.50"; the inserted sign makes it
      // "-0.50". -150 needs none, since its whole part -1 prints the sign.
      if (limit < 0 && limit > -100) {
        std::memmove(pair + 1, pair, (lstrlenW(pair) + 1) * sizeof(WCHAR));
        *pair++ = u'-';
      }
      // Skips the 7 characters of "%d.%02d", so the upper limit is matched with the next pair.
      pos = pair + 7;
    }
    // The remainder takes the sign of the dividend: -150 % 100 is -50, which is turned to 50 so
    // that the text reads "-1.50".
    const LONG lowerPart = lLower % 100 < 0 ? -(lLower % 100) : lLower % 100;
    const LONG upperPart = lUpper % 100 < 0 ? -(lUpper % 100) : lUpper % 100;
    WCHAR whole[1025] = {};
    wsprintfW(whole, format, lLower / 100, lowerPart, lUpper / 100, upperPart);
    lstrcpynW(output, whole, 260);
    ShowRangeText(hDlg, output);
  }
  if (output) LocalFree(output);
  if (format) LocalFree(format);
  // MessageBoxW returns once the user closes it, so the focus moves afterwards; it also moves when
  // an allocation failed and no message appeared.
  FocusDlgItem(hDlg, nEditId);
}
