// The Custom Paper Setting dialog: the printer's list of up to ten named paper sizes, edited on
// copies of the entries and saved (record and spooler forms) at OK.
#include "dialogs/custompaperdlg.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include <zedq/spoolerfetch.h>

#include "dialogs/custompaper.h"
#include "dialogs/detailframe.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dimensionspin.h"
#include "framework/dialoglaunch.h"
#include "framework/dialogstate.h"
#include "framework/helpsupport.h"
#include "framework/numtext.h"
#include "messagetables.h"
#include "modeldata/capability.h"
#include "settings/devmodereset.h"
#include "settings/devoptions.h"
#include "settings/editfields.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/papergeometry.h"
#include "settings/ruleenv.h"
#include "settings/sheetdefaults.h"
#include "settings/sheetpaperlists.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "startpass.h"
#include "startup.h"

// Runs the dialog that edits a printer's custom papers. Each list row owns a heap copy of one
// entry through its item data, and CustomPaperCurIndex names the row whose values the fields show;
// it can lag behind the list's own selection while a click is being handled. Changes in the fields
// go straight into that entry and the row text is rebuilt from it. Selecting another row, adding a
// paper and OK first pass the entry through validation, the long-paper question and the size
// rules. OK then gathers the rows and saves them, and closing the window frees them.
LONG CustomPaperCurIndex = -1;

namespace {

constexpr int kList = 1547, kFullIcon = 1548, kAdd = 1549, kDelete = 1550, kName = 1553;
constexpr int kWidth = 1555, kWidthSpin = 1556, kWidthRange = 1557;
constexpr int kLength = 1559, kLengthSpin = 1560, kLengthRange = 1561;
constexpr int kMm = 1240, kInch = 1241;
// Typing is limited to 31 characters, while reads of the name field accept up to 35 plus the
// terminator.
constexpr LONG kHintId = 2225, kNameChars = 31, kNameStored = 35;
// Eleven codes for at most ten papers, so a new paper finds a free one.
constexpr SHORT kFirstCode = 512, kLastCode = 522;
constexpr LONG kSaveFailedMessage = 241;

// Pairs of control id and help topic, closed by a pair of zeros; 0xFFFFFFFF marks a control
// without help.
const DWORD kHelpIds[] = {
    1546,    8100,        kList,   8100,        kFullIcon,   8110, kAdd,         8110,
    kDelete, 8120,        1551,    8130,        1552,        8140, kName,        8140,
    1554,    8150,        kWidth,  8150,        kWidthSpin,  8150, kWidthRange,  8150,
    1558,    8160,        kLength, 8160,        kLengthSpin, 8160, kLengthRange, 8160,
    1409,    8170,        kMm,     8170,        kInch,       8170, 1015,         0xFFFFFFFFu,
    1016,    0xFFFFFFFFu, 1069,    0xFFFFFFFFu, 0,           0};

// Each open dialog's own data: whether a unit change is under way (by button) and its tooltip
// window.
struct CustomPaperState {
  // While either flag is set, CommitSize leaves a size within the limits alone and replaces one
  // outside them by the limit.
  BOOL unitChangeMm, unitChangeInch;
  HWND hTip;
};

// Never null while the dialog lives; a dialog that could not keep its data shares a blank one.
CustomPaperState& StateOf(HWND hDlg) {
  static CustomPaperState spare;
  CustomPaperState* state = FindDialogState<CustomPaperState>(hDlg);
  return state ? *state : spare;
}

// Null until InitCustomPaper has stored the page; the dialog procedure uses this to ignore
// commands that arrive earlier.
LPPROPSHEETPAGEW PageOf(HWND hDlg) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
}
// Chooses the finer display step: tenths instead of whole millimetres, and thousandths instead of
// hundredths of an inch.
BOOL IsFine() {
  return g_pCmnDevCap && g_pCmnDevCap->nPaperSizeFigure != 0;
}
BOOL InUnitChange(HWND hDlg) {
  const CustomPaperState& state = StateOf(hDlg);
  return state.unitChangeMm || state.unitChangeInch;
}

// The row's item data is the entry itself, not a copy, so the pointer is valid until the row's
// entry is freed. A negative row, a row that does not exist and a row already emptied by FreeRows
// give null.
CustomPaperEntry* RowEntry(HWND hDlg, LONG lRow) {
  if (lRow < 0) return nullptr;
  const LRESULT data = SendDlgItemMessageW(hDlg, kList, LB_GETITEMDATA, lRow, 0);
  return data == LB_ERR ? nullptr : reinterpret_cast<CustomPaperEntry*>(data);
}
LONG RowCount(HWND hDlg) {
  return static_cast<LONG>(ListGetCount(hDlg, kList));
}
LONG ListSelection(HWND hDlg) {
  return static_cast<LONG>(SendDlgItemMessageW(hDlg, kList, LB_GETCURSEL, 0, 0));
}

// Goes by CustomPaperCurIndex and not by the list's selection: when LBN_SELCHANGE arrives the list
// has already moved, but the fields still belong to the former row.
CustomPaperEntry* Selected(HWND hDlg) {
  if (!GetDlgItem(hDlg, kList) || CustomPaperCurIndex < 0) return nullptr;
  return RowEntry(hDlg, CustomPaperCurIndex);
}
// The rules see the selected entry's sizes.
void TrackSelected(HWND hDlg) {
  // Has to follow a change of CustomPaperCurIndex or of the row's entry; otherwise the rules keep
  // working on the former entry, which may have been freed.
  g_pSelectedCustomPaper = Selected(hDlg);
}

// Limits (1/10 mm) of the width and length: the edit-field rules, else the user paper range.
void GetLimits(HWND hDlg, BOOL bWidth, LONG* pLower, LONG* pUpper) {
  SIZE32 mn = {}, mx = {};
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  const DEVOPTION* dev = page ? GetSheetDevOption(page) : nullptr;
  const auto* table = static_cast<const DevOptionEntry*>(GetDevOptionTable());
  GetUserPaperRangeOpt(dev, table, g_pCmnDevCap, &mn, &mx);
  *pLower = bWidth ? mn.cx : mn.cy;
  *pUpper = bWidth ? mx.cx : mx.cy;
  // A rule replaces just the bounds it defines. For the length, the upper bound then comes from
  // GetUserPaperMaxLength, whatever maximum the rule holds.
  if (const EditFieldRule* rule = FindEditFieldRule(bWidth ? kWidth : kLength)) {
    if (rule->lMinValue != EDIT_NO_BOUND) *pLower = rule->lMinValue;
    if (rule->lMaxValue != EDIT_NO_BOUND) *pUpper = rule->lMaxValue;
    if (!bWidth && g_pCmnDevCap) *pUpper = GetUserPaperMaxLength(dev, table, g_pCmnDevCap);
  }
}

LONG ShownCode(BOOL bInch) {
  if (bInch) return IsFine() ? EDIT_UNIT_THOUSANDTH_INCH : EDIT_UNIT_HUNDREDTH_INCH;
  return IsFine() ? EDIT_UNIT_TENTH_MM : EDIT_UNIT_MM;
}
// A wUnit of 1 means inches. With no entry selected the answer comes from IsUSMeasure, so the
// range texts still have a unit.
BOOL EntryInch(const CustomPaperEntry* pEntry) {
  return pEntry ? pEntry->wUnit == 1 : IsUSMeasure();
}
// Tests the millimetre button, so the answer is inch as well while neither button is checked.
BOOL RadioInch(HWND hDlg) {
  return ButtonGetCheck(hDlg, kMm) != BST_CHECKED;
}

void SetText(HWND hDlg, int nId, const char* pszText) {
  WCHAR text[64] = {};
  for (int i = 0; i < 63 && pszText[i]; ++i) text[i] = static_cast<WCHAR>(pszText[i]);
  SetDlgItemTextW(hDlg, nId, text);
}

// The row text: the name, a tab, the size in the entry's unit.
void FormatCustomPaperRow(HWND hDlg, const CustomPaperEntry* pEntry, LPWSTR pszOut, int cch) {
  WCHAR name[37] = {};
  std::memcpy(name, pEntry->szName, sizeof pEntry->szName);
  LONG wLo, wHi, lLo, lHi;
  GetLimits(hDlg, TRUE, &wLo, &wHi);
  GetLimits(hDlg, FALSE, &lLo, &lHi);
  char size[64];
  const auto clamp = [](LONG v, LONG lo, LONG hi) { return v < lo ? lo : v > hi ? hi : v; };
  if (pEntry->wUnit == 1) {
    const BOOL fine = IsFine();
    // 210000 x 297000 micrometres become 827 and 1169 hundredths, which print as "(8.27 x
    // 11.69inch)".
    LONG w = fine ? MicronsToThousandthInch(pEntry->nWidth) : MicronsToHundredthInch(pEntry->nWidth);
    LONG l = fine ? MicronsToThousandthInch(pEntry->nLength) : MicronsToHundredthInch(pEntry->nLength);
    const auto up = [fine](LONG x) {
      return fine ? TenthMmToThousandthInchUp(x) : TenthMmToHundredthInchUp(x);
    };
    const auto down = [fine](LONG x) {
      return fine ? TenthMmToThousandthInchDown(x) : TenthMmToHundredthInchDown(x);
    };
    // The limits are rounded inwards, the lower up and the upper down, so the text does not show a
    // size outside them. A size of zero or less shows the lower limit.
    w = w <= 0 ? up(wLo) : clamp(w, up(wLo), down(wHi));
    l = l <= 0 ? up(lLo) : clamp(l, up(lLo), down(lHi));
    const int m = fine ? 1000 : 100;
    std::snprintf(size, sizeof size, fine ? "(%d.%03d x %d.%03dinch)" : "(%d.%02d x %d.%02dinch)", int(w / m),
                  int(w % m), int(l / m), int(l % m));
  } else if (IsFine()) {
    SIZE32 mn = {}, mx = {};
    // The millimetre texts are held to the user paper range alone; the bounds of the edit-field
    // rules enter only the inch texts.
    GetUserPaperRangeOpt(GetSheetDevOption(PageOf(hDlg)),
                         static_cast<const DevOptionEntry*>(GetDevOptionTable()), g_pCmnDevCap, &mn, &mx);
    const LONG w = clamp(RoundHundredth(pEntry->nWidth), mn.cx, mx.cx);
    const LONG l = clamp(RoundHundredth(pEntry->nLength), mn.cy, mx.cy);
    std::snprintf(size, sizeof size, "(%d.%01d x %d.%01dmm)", int(w / 10), int(w % 10), int(l / 10),
                  int(l % 10));
  } else {
    SIZE32 mn = {}, mx = {};
    GetUserPaperRangeOpt(GetSheetDevOption(PageOf(hDlg)),
                         static_cast<const DevOptionEntry*>(GetDevOptionTable()), g_pCmnDevCap, &mn, &mx);
    LONG w = MicronsToMm(pEntry->nWidth), l = MicronsToMm(pEntry->nLength);
    // The whole millimetres are multiplied by 10 to compare them with limits in tenths: 148 mm
    // against a limit of 1484 compares 1480 with 1484.
    if (w * 10 < mn.cx) w = RoundTenth(mn.cx);
    if (w * 10 > mx.cx) w = RoundTenth(mx.cx);
    if (l * 10 < mn.cy) l = RoundTenth(mn.cy);
    if (l * 10 > mx.cy) l = RoundTenth(mx.cy);
    std::snprintf(size, sizeof size, "(%d x %dmm)", int(w), int(l));
  }
  WCHAR wide[64] = {};
  for (int i = 0; i < 63 && size[i]; ++i) wide[i] = static_cast<WCHAR>(size[i]);
  wsprintfW(pszOut, u"%s\t%s", name, wide);
  pszOut[cch - 1] = 0;
}

// A negative position appends the row. The entry is attached, not copied, so the row takes it over
// and FreeRows or OnDelete releases it.
void InsertRow(HWND hDlg, LONG lAt, CustomPaperEntry* pEntry) {
  WCHAR text[260] = {};
  FormatCustomPaperRow(hDlg, pEntry, text, 260);
  const LRESULT row = lAt < 0 ? ListAddString(hDlg, kList, text) : ListInsertString(hDlg, kList, lAt, text);
  if (row >= 0) ListSetItemData(hDlg, kList, static_cast<LONG>(row), reinterpret_cast<LONG_PTR>(pEntry));
}

// A list box cannot change a row's text in place, so the row is deleted and inserted again with
// the same entry. This works on the list's own selection and sets CustomPaperCurIndex to it, so it
// must not be used while the list has already moved to another row.
void RefreshCustomPaperRow(HWND hDlg) {
  const LONG row = ListSelection(hDlg);
  CustomPaperEntry* entry = RowEntry(hDlg, row);
  if (!entry) return;
  HWND list = GetDlgItem(hDlg, kList);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  ListDeleteString(hDlg, kList, row);
  InsertRow(hDlg, row, entry);
  // Deleting the row dropped the selection. Setting it by message sends no LBN_SELCHANGE, so
  // OnSelChange is not entered from here.
  ListSetCurSel(hDlg, kList, row);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  CustomPaperCurIndex = ListSelection(hDlg);
  TrackSelected(hDlg);
}

void ShowPaperLimits(HWND hDlg) {
  const LONG shown = ShownCode(EntryInch(Selected(hDlg)));
  SetEditFieldRangeText(hDlg, PageOf(hDlg), kWidth, kWidthSpin, kWidthRange, EDIT_UNIT_TENTH_MM, shown);
  SetEditFieldRangeText(hDlg, PageOf(hDlg), kLength, kLengthSpin, kLengthRange, EDIT_UNIT_TENTH_MM, shown);
}

void ShowSize(HWND hDlg, BOOL bWidth) {
  const int edit = bWidth ? kWidth : kLength, spin = bWidth ? kWidthSpin : kLengthSpin;
  const CustomPaperEntry* entry = Selected(hDlg);
  if (!entry) {
    SetDlgItemTextW(hDlg, edit, u"");
    return;
  }
  LONG lower, upper;
  GetLimits(hDlg, bWidth, &lower, &upper);
  // The limits come in tenths of a millimetre and the entry is in micrometres, a factor of 100.
  lower *= 100, upper *= 100;
  const LONG v = bWidth ? entry->nWidth : entry->nLength;
  char text[32];
  LONG pos;
  if (entry->wUnit == 1) {
    const BOOL fine = IsFine();
    // At or beyond a limit the limit itself is shown, rounded inwards: a lower limit of 90000
    // micrometres is 354.3 hundredths and shows as 3.55, since 3.54 would be 89916 and fall below
    // it.
    if (v <= lower)
      pos = fine ? MicronsToThousandthInchUp(lower) : MicronsToHundredthInchUp(lower);
    else if (v < upper)
      pos = fine ? MicronsToThousandthInch(v) : MicronsToHundredthInch(v);
    else
      pos = fine ? MicronsToThousandthInchDown(upper) : MicronsToHundredthInchDown(upper);
    WCHAR wide[32];
    fine ? FormatDecimal3(pos, wide, 32) : FormatDecimal2(pos, wide, 32);
    SpinSetPos32(hDlg, spin, pos);
    // Setting the text of the edit sends EN_CHANGE, so OnSizeChange runs before this call returns.
    // Entry, unit and radio buttons must already agree by then.
    SetDlgItemTextW(hDlg, edit, wide);
    return;
  }
  if (IsFine()) {
    pos = RoundHundredth(v);
    // The digit after the point is taken from the absolute value, so -15 prints as "-1.5" and not
    // with a second sign.
    std::snprintf(text, sizeof text, "%d.%d", int(pos / 10), int((pos < 0 ? -pos : pos) % 10));
  } else {
    pos = MicronsToMm(v);
    std::snprintf(text, sizeof text, "%d", int(pos));
  }
  SetText(hDlg, edit, text);
  SpinSetPos32(hDlg, spin, pos);
}

void ShowPaperName(HWND hDlg) {
  const CustomPaperEntry* entry = Selected(hDlg);
  WCHAR name[37] = {};
  if (entry) std::memcpy(name, entry->szName, sizeof entry->szName);
  SetDlgItemTextW(hDlg, kName, name);
}

void ShowPaperUnit(HWND hDlg) {
  const CustomPaperEntry* entry = Selected(hDlg);
  if (!entry) return;
  ButtonSetCheck(hDlg, kMm, entry->wUnit != 1 ? BST_CHECKED : BST_UNCHECKED);
  ButtonSetCheck(hDlg, kInch, entry->wUnit == 1 ? BST_CHECKED : BST_UNCHECKED);
}

// An empty text counts as all spaces too.
BOOL IsAllSpaces(LPCWSTR pszText) {
  for (; *pszText; ++pszText)
    if (*pszText != u' ') return FALSE;
  return TRUE;
}

void UpdateCustomPaperButtons(HWND hDlg) {
  const LONG rows = RowCount(hDlg);
  BOOL add = TRUE, del = TRUE, ok = TRUE, list = TRUE;
  if (rows == 0) del = list = FALSE;
  if (rows >= CUSTOM_PAPER_COUNT) add = FALSE;
  ShowDlgItem(hDlg, kFullIcon, rows >= CUSTOM_PAPER_COUNT);
  // A blank name blocks adding, OK and the list, so the user cannot leave the paper unnamed.
  // Delete stays available as the way to drop it.
  if (IsWindowEnabled(GetDlgItem(hDlg, kName)) && CustomPaperCurIndex >= 0) {
    WCHAR name[kNameStored + 1] = {};
    GetDlgItemTextW(hDlg, kName, name, kNameStored + 1);
    if (!name[0] || IsAllSpaces(name)) add = ok = list = FALSE;
  }
  EnableDlgItem(hDlg, kAdd, add);
  EnableDlgItem(hDlg, kDelete, del);
  EnableDlgItem(hDlg, IDOK, ok);
  EnableDlgItem(hDlg, 1546, list);
  EnableDlgItem(hDlg, kList, list);
  BuildHintTexts(hDlg, PageOf(hDlg), CUSTOM_PAPER_DIALOG_ID, 1);
}

void EnablePaperFields(HWND hDlg) {
  const BOOL on = Selected(hDlg) != nullptr;
  for (int id : {1552, kName, 1554, kWidth, kWidthSpin, 1558, kLength, kLengthSpin, kMm, kInch})
    EnableDlgItem(hDlg, id, on);
  // Comes after the fields are enabled or disabled, because the blank-name test there looks at
  // whether the name field is enabled.
  UpdateCustomPaperButtons(hDlg);
}

void ShowAll(HWND hDlg) {
  ShowPaperLimits(hDlg);
  // The radio buttons are set before the sizes: the EN_CHANGE that ShowSize causes parses the new
  // text in the unit the buttons show.
  ShowPaperUnit(hDlg);
  ShowPaperName(hDlg);
  ShowSize(hDlg, TRUE);
  ShowSize(hDlg, FALSE);
  EnablePaperFields(hDlg);
}

void StorePaperName(HWND hDlg) {
  CustomPaperEntry* entry = Selected(hDlg);
  if (!entry) return;
  WCHAR name[kNameStored + 1] = {};
  GetDlgItemTextW(hDlg, kName, name, kNameStored + 1);
  // The whole field is cleared first, so a shorter name leaves no tail of the longer one in the
  // stored record.
  std::memset(entry->szName, 0, sizeof entry->szName);
  std::memcpy(entry->szName, name, sizeof(WCHAR) * lstrlenW(name));
}

// The whole-millimetre value (1/10 mm) of a text; a rounded limit typed back maps to the limit.
LONG WholeMm(LPCWSTR pszText, LONG lLower, LONG lUpper) {
  // Tenths are dropped, so 148.9 counts as 148. With a lower limit of 1484, shown as 148, typing
  // 148 gives 1480; that is below the limit although it is the limit as displayed, so 1484 is
  // returned.
  const LONG n = ParseDecimal1(pszText) / 10;
  if (n == RoundTenth(lLower) && n * 10 < lLower) return lLower;
  if (n == RoundTenth(lUpper) && n * 10 > lUpper) return lUpper;
  return n * 10;
}

// Parses a size edit into the selected entry (micrometres); 1 when it stored.
BOOL CommitSize(HWND hDlg, BOOL bWidth) {
  CustomPaperEntry* entry = Selected(hDlg);
  if (!entry) return FALSE;
  // The margins are taken before the size changes, so the right and bottom edges move with the
  // paper: width 210000 with right edge 205000 cut to 200000 gives a right edge of 195000.
  const LONG rightMargin = entry->nWidth - entry->nRight, bottomMargin = entry->nLength - entry->nBottom;
  WCHAR text[260] = {};
  GetDlgItemTextW(hDlg, bWidth ? kWidth : kLength, text, 260);
  // An emptied field is stored as size 0; ValidateCustomPaper later refuses an empty length.
  if (!text[0]) lstrcpynW(text, u"0", 260);
  LONG lower, upper;
  GetLimits(hDlg, bWidth, &lower, &upper);
  const BOOL inch = entry->wUnit == 1;
  LONG v;
  if (InUnitChange(hDlg)) {
    // Without known limits there is nothing to hold the size to.
    if (!lower && !upper) return FALSE;
    LONG lo = lower, hi = upper;
    if (!inch) {
      v = IsFine() ? ParseDecimal1(text) : 10 * RoundTenth(ParseDecimal1(text));
    } else if (IsFine()) {
      v = ParseDecimal3(text), lo = TenthMmToThousandthInch(lower), hi = TenthMmToThousandthInch(upper);
    } else {
      v = ParseDecimal2(text), lo = TenthMmToHundredthInch(lower), hi = TenthMmToHundredthInch(upper);
    }
    // During a unit change a text within the limits stores nothing; one outside is replaced by the
    // limit in micrometres, not by its rounded inch value.
    if (v >= lo && v <= hi) return FALSE;
    v = v < lo ? lower * 100 : upper * 100;
  } else if (!inch) {
    v = IsFine() ? ParseDecimal1(text) * 100 : WholeMm(text, lower, upper) * 100;
  } else {
    v = IsFine() ? ThousandthInchToMicrons(ParseDecimal3(text))
                 : HundredthInchToMicronsSat(ParseDecimal2(text));
    // An inch step can overshoot the limit: 11.70 is 297180 micrometres and is cut to an upper
    // limit of 297000. Small values are stored as typed, because a number being entered passes
    // through them; the lower limit is checked in ValidateCustomPaper.
    if (v > upper * 100) v = upper * 100;
  }
  if (bWidth) {
    entry->nWidth = v;
    entry->nRight = v - rightMargin;
  } else {
    entry->nLength = v;
    entry->nBottom = v - bottomMargin;
  }
  return TRUE;
}

void OnSizeChange(HWND hDlg, BOOL bWidth) {
  const int edit = bWidth ? kWidth : kLength;
  const LONG shown = ShownCode(RadioInch(hDlg));
  CheckEditFieldOnChange(hDlg, edit, TRUE, EDIT_UNIT_TENTH_MM, shown, kNameChars);
  WCHAR text[260] = {};
  GetDlgItemTextW(hDlg, edit, text, 260);
  LONG pos;
  // The spin counts in the displayed step: "210" parses to 2100 tenths and becomes position 210
  // when whole millimetres are shown.
  if (!RadioInch(hDlg))
    pos = IsFine() ? ParseDecimal1(text) : ParseDecimal1(text) / 10;
  else
    pos = IsFine() ? ParseDecimal3(text) : ParseDecimal2(text);
  // The position is left alone when the text came from an up-down step, because the spin has
  // already moved.
  if (!TakeSpinEcho(PageOf(hDlg))) SpinSetPos32(hDlg, bWidth ? kWidthSpin : kLengthSpin, pos);
  // The row text is built from the entry, so it is refreshed after the new size is stored.
  if (CommitSize(hDlg, bWidth)) RefreshCustomPaperRow(hDlg);
  UpdateCustomPaperButtons(hDlg);
}

INT_PTR OnSpin(HWND hDlg, const NMUPDOWN* pNotify) {
  // The step itself is made by DimensionSpinStep; the function passed to it turns a position into
  // text in the unit and precision the fields show.
  return DimensionSpinStep(PageOf(hDlg), pNotify, TRUE, [&](LONG v, LPWSTR text, DWORD cch) {
    if (RadioInch(hDlg)) {
      IsFine() ? FormatDecimal3(v, text, cch) : FormatDecimal2(v, text, cch);
    } else {
      char narrow[32];
      if (IsFine())
        std::snprintf(narrow, sizeof narrow, "%d.%d", int(v / 10), int((v < 0 ? -v : v) % 10));
      else
        std::snprintf(narrow, sizeof narrow, "%d", int(v));
      for (int i = 0; narrow[i]; ++i) text[i] = static_cast<WCHAR>(narrow[i]);
    }
  });
}

// Whether a name can be given to the entry of a row: not empty, no model paper, no other entry's,
// no spooler form other than the printer's own custom papers. Case is ignored throughout, as the
// spooler ignores it: a form name taken in another case could not be added, and the next save would
// delete the other form under this paper's name.
BOOL IsCustomPaperNameUnique(HWND hDlg, LONG lOwnRow, LPCWSTR pszName) {
  if (!pszName[0]) return FALSE;
  if (g_pCmnDevCap) {
    for (const void* list : {g_pCmnDevCap->pPaperSize, g_pCmnDevCap->pOutPaperSize}) {
      // The model's paper lists are packed records of varying length: the first four bytes hold
      // the record's size in bytes, and an empty keyword ends the list.
      for (const BYTE* p = static_cast<const BYTE*>(list); p && p[offsetof(OptionEntry, szKeyword)];) {
        WCHAR name[OPTION_NAME_SIZE + 1] = {};
        std::memcpy(name, p + offsetof(OptionEntry, szName), OPTION_SHORT_NAME_SIZE * sizeof(WCHAR));
        if (lstrcmpiW(name, pszName) == 0) return FALSE;
        DWORD cb = 0;
        std::memcpy(&cb, p, sizeof cb);
        // A size of zero would keep the walk on the same record for ever.
        if (!cb) break;
        p += cb;
      }
    }
  }
  for (LONG row = 0; row < RowCount(hDlg); ++row) {
    const CustomPaperEntry* entry = RowEntry(hDlg, row);
    // The row being edited is left out, since its entry already holds the typed name.
    if (row != lOwnRow && entry && lstrcmpiW(entry->szName, pszName) == 0) return FALSE;
  }
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  HANDLE printer = page ? GetSheetPrinter(page) : nullptr;
  DWORD count = 0;
  const std::vector<BYTE> block = zedq::FetchForms(printer, 1, &count);
  // Without a form list the name is accepted on the checks made so far.
  if (block.empty()) return TRUE;
  const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(block.data());
  // The count is held to the number of structures the block can contain, so the loop stays inside
  // it.
  if (count > block.size() / sizeof(FORM_INFO_1W)) count = DWORD(block.size() / sizeof(FORM_INFO_1W));
  const SheetPaperLists* lists = GetSheetPaperLists(page);
  for (DWORD i = 0; i < count; ++i) {
    const FORM_INFO_1W* form = forms + i;
    if (!form->pName || lstrcmpiW(form->pName, pszName) != 0) continue;
    BOOL own = FALSE;
    // A form that matches a paper in the sheet's record is one of the printer's own custom papers
    // and does not make the name taken; the save step replaces such forms.
    for (LONG k = 0; lists && k < lists->CustomPaperBuf.nCount && k < CUSTOM_PAPER_COUNT; ++k)
      if (lstrcmpiW(lists->CustomPaperBuf.Entry[k].szName, form->pName) == 0) own = TRUE;
    if (!own) return FALSE;
  }
  return TRUE;
}

// The checks of the entry being edited; 0 and the control to focus when one refuses it.
BOOL ValidateCustomPaper(HWND hDlg, int* pControl) {
  *pControl = 0;
  CustomPaperEntry* entry = Selected(hDlg);
  // With no paper selected there is nothing to refuse, which lets OK save an empty list.
  if (!entry) return TRUE;
  WCHAR name[kNameStored + 1] = {};
  GetDlgItemTextW(hDlg, kName, name, kNameStored + 1);
  // Checks the text in the field against the other rows, the model's papers and the forms, passing
  // the current row so that the paper does not clash with itself.
  if (!IsCustomPaperNameUnique(hDlg, CustomPaperCurIndex, name)) {
    ShowMessageByIdStr(hDlg, 1, 240, 0, MB_ICONWARNING, name, nullptr);
    *pControl = kName;
    return FALSE;
  }
  if (g_pCmnDevCap && g_pCmnDevCap->Paper_L_LargerThan_W && entry->nWidth > entry->nLength &&
      ShowMessageStr(hDlg, 1, 220, MB_ICONWARNING)) {
    *pControl = kWidth;
    return FALSE;
  }
  const LONG shown = ShownCode(RadioInch(hDlg));
  // This refusal and the ones below leave the control at 0, so Reselect does not move the focus.
  if (!CheckEditFieldOnKillFocus(hDlg, kName, FALSE, EDIT_UNIT_NONE, EDIT_UNIT_NONE, kNameChars))
    return FALSE;
  if (!CheckEditFieldOnKillFocus(hDlg, kWidth, TRUE, EDIT_UNIT_TENTH_MM, shown, kNameChars)) return FALSE;
  WCHAR text[260] = {};
  GetDlgItemTextW(hDlg, kLength, text, 260);
  if (!text[0]) return FALSE;
  LONG lower, upper;
  GetLimits(hDlg, FALSE, &lower, &upper);
  LONG v, lo = lower, hi = upper;
  if (!RadioInch(hDlg)) {
    v = IsFine() ? ParseDecimal1(text) : WholeMm(text, lower, upper);
  } else if (IsFine()) {
    // The limits are rounded inwards as in the displayed texts: with a lower limit of 900 (90 mm)
    // the smallest accepted value is 3.55, and 3.54 is refused.
    v = ParseDecimal3(text), lo = TenthMmToThousandthInchUp(lower), hi = TenthMmToThousandthInchDown(upper);
  } else {
    v = ParseDecimal2(text), lo = TenthMmToHundredthInchUp(lower), hi = TenthMmToHundredthInchDown(upper);
  }
  if (v < lo || v > hi) {
    ShowEditFieldRangeError(hDlg, kLength, TRUE, EDIT_UNIT_TENTH_MM, shown, FindEditFieldRule(kLength));
    return FALSE;
  }
  return TRUE;
}

// The rules see the entry's sizes in 1/10 mm; a declined proposal keeps the sizes as they were.
// FALSE when the command is abandoned.
BOOL SizeRuleCheck(HWND hDlg, CustomPaperEntry* pEntry) {
  // The exact sizes are remembered because the division by 100 loses digits: 210058 becomes 2100
  // and would come back as 210000.
  const LONG w = pEntry->nWidth, l = pEntry->nLength;
  pEntry->nWidth = w / 100, pEntry->nLength = l / 100;
  const LONG tw = pEntry->nWidth, tl = pEntry->nLength;
  const LONG result = CheckPageRules(hDlg, StateOf(hDlg).hTip, kLength);
  // Compared in tenths of a millimetre, before scaling back, to learn which of the two sizes the
  // rules changed.
  const BOOL widthChanged = pEntry->nWidth != tw, lengthChanged = pEntry->nLength != tl;
  pEntry->nWidth *= 100, pEntry->nLength *= 100;
  if (result == CONSTRAINT_DECLINED) {
    pEntry->nWidth = w, pEntry->nLength = l;
    FocusDlgItem(hDlg, kWidth);
    return FALSE;
  }
  if (result == CONSTRAINT_OK) {
    // A size the rules left alone gets its exact micrometres back; a changed one keeps the rules'
    // value times 100.
    if (!widthChanged) pEntry->nWidth = w;
    if (!lengthChanged) pEntry->nLength = l;
  }
  return TRUE;
}

// With long paper: the question whether a width outside the long-paper widths may become the limit.
BOOL CheckLongCustomPaperWidth(HWND hDlg, CustomPaperEntry* pEntry) {
  if (!g_pCmnDevCap || !g_pCmnDevCap->UseLongLengthPaper) return TRUE;
  const LONG w = pEntry->nWidth / 100, l = pEntry->nLength / 100;
  // The width question concerns papers whose length falls in the long-paper range; other lengths
  // pass without it.
  if (l < g_pCmnDevCap->sLongPaperLengthMin || l > g_pCmnDevCap->sLongPaperLengthMax) return TRUE;
  LONG proposal, entry;
  if (w < g_pCmnDevCap->sLongPaperWidthMin) {
    // The nearer bound is proposed: a width below the minimum is offered the minimum, one above
    // the maximum the maximum.
    proposal = g_pCmnDevCap->sLongPaperWidthMin, entry = 507;
  } else if (w > g_pCmnDevCap->sLongPaperWidthMax) {
    proposal = g_pCmnDevCap->sLongPaperWidthMax, entry = 506;
  } else {
    return TRUE;
  }
  auto* question = static_cast<WCHAR*>(LocalAlloc(LPTR, 1024 * sizeof(WCHAR)));
  // When memory runs out the question is skipped and the width stays as entered.
  if (!question) return TRUE;
  WCHAR caption[MESSAGE_ENTRY_LENGTH + 1] = {};
  GetTableMessageText(MESSAGE_TABLE_CHGMESSAGESTR, 0, caption, MESSAGE_ENTRY_LENGTH + 1);
  GetTableMessageText(MESSAGE_TABLE_CHGMESSAGESTR, 1, question, 1024);
  const int used = lstrlenW(question);
  // The sentence for the bound is appended to the common question text, within what is left of the
  // 1024 characters.
  GetTableMessageText(MESSAGE_TABLE_CHGMESSAGESTR, entry, question + used, static_cast<DWORD>(1024 - used));
  ReplaceNewlineEscape(question);
  const int answer = MessageBoxW(hDlg, question, caption, MB_ICONQUESTION | MB_YESNO);
  LocalFree(question);
  // Any answer other than Yes makes the callers stop and put the focus on the width.
  if (answer != IDYES) return FALSE;
  pEntry->nWidth = proposal * 100;
  return TRUE;
}

// Moves the list's highlight back to the row still being edited after a refused change; control 0
// leaves the focus where it is.
void Reselect(HWND hDlg, int nControl) {
  if (nControl) FocusDlgItem(hDlg, nControl);
  ListSetCurSel(hDlg, kList, CustomPaperCurIndex);
}

void OnSelChange(HWND hDlg) {
  int control = 0;
  // The former row is checked before the move, and skipped when no row was being edited.
  if (CustomPaperCurIndex >= 0 && !ValidateCustomPaper(hDlg, &control)) {
    Reselect(hDlg, control);
    return;
  }
  if (CustomPaperEntry* entry = Selected(hDlg)) {
    if (!CheckLongCustomPaperWidth(hDlg, entry)) {
      Reselect(hDlg, kWidth);
      return;
    }
    if (!SizeRuleCheck(hDlg, entry)) {
      Reselect(hDlg, 0);
      return;
    }
    // The clicked row is remembered because rebuilding the former row disturbs the selection.
    // RefreshCustomPaperRow would not do here, as it would rebuild the clicked row.
    const LONG now = ListSelection(hDlg);
    HWND list = GetDlgItem(hDlg, kList);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    ListDeleteString(hDlg, kList, CustomPaperCurIndex);
    // Put back at the same index, so the remembered row number still points to the clicked paper.
    InsertRow(hDlg, CustomPaperCurIndex, entry);
    ListSetCurSel(hDlg, kList, now);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  }
  // The index moves before ShowAll: filling the fields sends EN_CHANGE, whose handlers store into
  // the selected entry and would otherwise overwrite the former paper.
  CustomPaperCurIndex = ListSelection(hDlg);
  TrackSelected(hDlg);
  ShowAll(hDlg);
}

// Codes of deleted papers are used again: with 512, 513 and 515 in the list the result is 514.
SHORT LowestFreeCode(HWND hDlg) {
  for (SHORT code = kFirstCode; code <= kLastCode; ++code) {
    BOOL used = FALSE;
    for (LONG row = 0; row < RowCount(hDlg) && !used; ++row) {
      const CustomPaperEntry* entry = RowEntry(hDlg, row);
      used = entry && entry->nCode == code;
    }
    if (!used) return code;
  }
  return kLastCode;
}

void OnAdd(HWND hDlg) {
  int control = 0;
  // The paper being edited has to pass the same checks as on a change of selection before a new
  // one is added.
  if (CustomPaperCurIndex >= 0 && !ValidateCustomPaper(hDlg, &control)) {
    Reselect(hDlg, control);
    return;
  }
  CustomPaperEntry* current = Selected(hDlg);
  if (current) {
    if (!CheckLongCustomPaperWidth(hDlg, current)) {
      FocusDlgItem(hDlg, kWidth);
      return;
    }
    if (!SizeRuleCheck(hDlg, current)) return;
    RefreshCustomPaperRow(hDlg);
  }
  if (RowCount(hDlg) >= CUSTOM_PAPER_COUNT) return;
  auto* entry = static_cast<CustomPaperEntry*>(LocalAlloc(LPTR, sizeof(CustomPaperEntry)));
  if (!entry) return;
  if (current) {
    // A new paper starts with the size, margins and unit of the selected one; its name and code
    // are replaced below.
    std::memcpy(entry, current, sizeof *entry);
  } else {
    const OEMDEV* defaults = LoadSheetDefaultOemDev(PageOf(hDlg));
    // Without sheet defaults the paper starts as 2100 x 2970 tenths of a millimetre, stored as
    // 210000 x 297000 micrometres.
    entry->nWidth = (defaults ? defaults->sizInUserDefPaperMM.cx : 2100) * 100;
    entry->nLength = (defaults ? defaults->sizInUserDefPaperMM.cy : 2970) * 100;
    LONG margins[4] = {};
    if (g_pCmnDevCap) GetDefaultPaperMargins(g_pCmnDevCap, margins);
    entry->nLeft = margins[0] * 100;
    entry->nTop = margins[1] * 100;
    // The third and fourth margins are distances from the far edges and are turned into positions:
    // a right margin of 50 on a 210000 wide paper gives 205000.
    entry->nRight = entry->nWidth - margins[2] * 100;
    entry->nBottom = entry->nLength - margins[3] * 100;
    entry->wUnit = IsUSMeasure() ? 1 : 0;
  }
  // The empty name keeps Add, OK and the list disabled until the user types one.
  std::memset(entry->szName, 0, sizeof entry->szName);
  entry->nCode = LowestFreeCode(hDlg);
  InsertRow(hDlg, -1, entry);
  ListSetCurSel(hDlg, kList, RowCount(hDlg) - 1);
  CustomPaperCurIndex = ListSelection(hDlg);
  TrackSelected(hDlg);
  if (SheetPaperLists* lists = GetSheetPaperLists(PageOf(hDlg)))
    lists->CustomPaperBuf.nCount = static_cast<SHORT>(RowCount(hDlg));
  ShowAll(hDlg);
  FocusDlgItem(hDlg, kName);
}

// The entries in row order into the sheet's copy of the record.
void RewriteSheetRecord(HWND hDlg) {
  SheetPaperLists* lists = GetSheetPaperLists(PageOf(hDlg));
  if (!lists) return;
  const LONG rows = RowCount(hDlg);
  lists->CustomPaperBuf.nCount = static_cast<SHORT>(rows);
  // Copying in row order closes the gap a deleted paper leaves; slots past the count are not
  // cleared.
  for (LONG row = 0; row < rows && row < CUSTOM_PAPER_COUNT; ++row)
    if (const CustomPaperEntry* entry = RowEntry(hDlg, row))
      std::memcpy(&lists->CustomPaperBuf.Entry[row], entry, sizeof *entry);
}

void OnDelete(HWND hDlg) {
  CustomPaperEntry* entry = Selected(hDlg);
  if (!entry) return;
  WCHAR name[kNameStored + 1] = {};
  GetDlgItemTextW(hDlg, kName, name, kNameStored + 1);
  if (ShowMessageByIdStr(hDlg, 5, 6, 330, MB_ICONQUESTION | MB_YESNO, name, nullptr) != IDYES) return;
  HWND list = GetDlgItem(hDlg, kList);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  const LONG row = CustomPaperCurIndex;
  ListDeleteString(hDlg, kList, row);
  // Freed after its row is gone. Until TrackSelected below, g_pSelectedCustomPaper still holds
  // this address, so nothing that runs the rules may come in between.
  LocalFree(entry);
  const LONG rows = RowCount(hDlg);
  // The paper that moves up into the place is selected, or the new last one: deleting row 1 of 4
  // selects row 1, deleting row 3 selects row 2, and an empty list selects nothing.
  ListSetCurSel(hDlg, kList, rows ? (row < rows ? row : rows - 1) : -1);
  CustomPaperCurIndex = rows ? ListSelection(hDlg) : -1;
  TrackSelected(hDlg);
  RewriteSheetRecord(hDlg);
  CheckPageRules(hDlg, StateOf(hDlg).hTip);
  ShowAll(hDlg);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  FocusDlgItem(hDlg, rows ? kList : kAdd);
}

void ChangePaperUnit(HWND hDlg, int nRadio) {
  CustomPaperEntry* entry = Selected(hDlg);
  if (!entry) return;
  CustomPaperState& state = StateOf(hDlg);
  (nRadio == kInch ? state.unitChangeInch : state.unitChangeMm) = TRUE;
  const WORD kept = entry->wUnit;
  // Windows has already switched the buttons when the click arrives, so the unit is read from
  // them; the old one is kept in case the rules refuse.
  entry->wUnit = ButtonGetCheck(hDlg, kMm) == BST_CHECKED ? 0 : 1;
  const LONG result = CheckPageRules(hDlg, StateOf(hDlg).hTip, static_cast<WORD>(nRadio));
  if (RulesRefused(result)) {
    // After a refusal entry and buttons return to the old unit, and the steps below redraw the
    // fields in it.
    entry->wUnit = kept;
    ShowPaperUnit(hDlg);
  }
  BuildHintTexts(hDlg, PageOf(hDlg), CUSTOM_PAPER_DIALOG_ID, 1);
  RefreshCustomPaperRow(hDlg);
  // The sizes are kept in micrometres: shown again in the new unit (within the limits).
  ShowPaperLimits(hDlg);
  ShowSize(hDlg, TRUE);
  ShowSize(hDlg, FALSE);
  // With the flag still set, these calls only pull sizes outside the limits back to the limit.
  CommitSize(hDlg, TRUE);
  CommitSize(hDlg, FALSE);
  // Cleared before the sizes are shown a last time, so edits from here on are stored as ordinary
  // input.
  state.unitChangeMm = state.unitChangeInch = FALSE;
  ShowSize(hDlg, TRUE);
  ShowSize(hDlg, FALSE);
  UpdateCustomPaperButtons(hDlg);
}

void OnOk(HWND hDlg) {
  int control = 0;
  if (!ValidateCustomPaper(hDlg, &control)) {
    Reselect(hDlg, control);
    return;
  }
  // Name and sizes are taken from the fields once more, so the checks that follow work on what the
  // user sees.
  StorePaperName(hDlg);
  CommitSize(hDlg, TRUE);
  CommitSize(hDlg, FALSE);
  if (CustomPaperEntry* entry = Selected(hDlg)) {
    if (!CheckLongCustomPaperWidth(hDlg, entry)) {
      FocusDlgItem(hDlg, kWidth);
      return;
    }
    if (!SizeRuleCheck(hDlg, entry)) return;
    // The long-paper answer or the rules may have changed the sizes, so they are shown again and
    // the displayed values committed.
    ShowSize(hDlg, TRUE);
    ShowSize(hDlg, FALSE);
    CommitSize(hDlg, TRUE);
    CommitSize(hDlg, FALSE);
    BuildHintTexts(hDlg, PageOf(hDlg), CUSTOM_PAPER_DIALOG_ID, 1);
  }
  // The selection is dropped before saving, so the rules no longer point at a row's entry and late
  // field notifications store nothing.
  CustomPaperCurIndex = -1;
  TrackSelected(hDlg);
  CustomPaperEntry entries[CUSTOM_PAPER_COUNT] = {};
  LONG n = 0;
  // The papers are gathered by value in row order; SaveCustomPapers gets this array and never the
  // rows' own memory.
  for (LONG row = 0; row < RowCount(hDlg) && n < CUSTOM_PAPER_COUNT; ++row)
    if (const CustomPaperEntry* entry = RowEntry(hDlg, row)) entries[n++] = *entry;
  if (!SaveCustomPapers(hDlg, PageOf(hDlg), entries, n)) {
    // Nothing was changed (record and forms as before): the user keeps the list to correct it
    // or to cancel.
    ShowMessageStr(hDlg, 1, kSaveFailedMessage, MB_ICONWARNING);
    // The list still has its selection, so editing resumes on the same row.
    CustomPaperCurIndex = ListSelection(hDlg);
    TrackSelected(hDlg);
    // The failed save has already freed the copy at opening; without a new one the next save would
    // not delete the old forms.
    BeginCustomPaperEdit(PageOf(hDlg));
    return;
  }
  EndDialog(hDlg, IDOK);
}

void InitCustomPaper(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Comes first, because PageOf and with it the limits, the printer and the sheet's record depend
  // on it.
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  SetWindowLongPtrW(hDlg, GWLP_ID, CUSTOM_PAPER_DIALOG_ID);
  CustomPaperCurIndex = -1;
  CustomPaperState* state = MakeDialogState<CustomPaperState>(hDlg);
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, CUSTOM_PAPER_DIALOG_ID, pPage);
  if (const DispStringRow* table = FindDialogDispStrings(CUSTOM_PAPER_DIALOG_ID))
    ReplaceDlgDispString(hDlg, table);
  if (state) state->hTip = CreateTooltipWindow(hDlg);
  StoreStopIconRect(hDlg, InfoIconTable);
  TakeSpinEcho(pPage);  // no up-down step is pending in a dialog that opens
  // Fills the sheet's record from the printer, so it has to run before the rows are built from
  // that record.
  BeginCustomPaperEdit(pPage);
  // One tab stop, in dialog units, lines up the sizes behind the names.
  INT tab = 200;
  SendDlgItemMessageW(hDlg, kList, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tab));
  LimitEditFieldText(hDlg, kName, kNameChars);
  SpinSetBuddy(hDlg, kWidthSpin, kWidth);
  SpinSetBuddy(hDlg, kLengthSpin, kLength);
  SpinSetBase(hDlg, kWidthSpin, 10);
  SpinSetBase(hDlg, kLengthSpin, 10);
  HWND list = GetDlgItem(hDlg, kList);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  if (const SheetPaperLists* lists = GetSheetPaperLists(pPage)) {
    const LONG count =
        lists->CustomPaperBuf.nCount > CUSTOM_PAPER_COUNT ? CUSTOM_PAPER_COUNT : lists->CustomPaperBuf.nCount;
    for (LONG i = 0; i < count; ++i) {
      // Each row gets its own copy, so typing in the fields does not alter the sheet's record. A
      // paper for which memory runs out is left off the list.
      auto* entry = static_cast<CustomPaperEntry*>(LocalAlloc(LPTR, sizeof(CustomPaperEntry)));
      if (!entry) continue;
      std::memcpy(entry, &lists->CustomPaperBuf.Entry[i], sizeof *entry);
      InsertRow(hDlg, -1, entry);
    }
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  if (RowCount(hDlg) > 0) {
    ListSetCurSel(hDlg, kList, 0);
    // Set by hand, since selecting a row by message sends no LBN_SELCHANGE.
    CustomPaperCurIndex = 0;
  }
  TrackSelected(hDlg);
  ShowAll(hDlg);
  // The rules run after the rows are filled and the selected entry is known to them.
  CheckPageRules(hDlg, StateOf(hDlg).hTip);
  BuildHintTexts(hDlg, pPage, kHintId, 1);
}

void FreeRows(HWND hDlg) {
  for (LONG row = 0; row < RowCount(hDlg); ++row)
    if (CustomPaperEntry* entry = RowEntry(hDlg, row)) {
      LocalFree(entry);
      // The emptied item data makes RowEntry return null, so a later look at the row does not
      // reach freed memory.
      ListSetItemData(hDlg, kList, row, 0);
    }
}

}  // namespace

INT_PTR CALLBACK CustomPaperSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Done before the hook is asked, so a hook that takes the message cannot keep the state from
  // being freed.
  if (uMsg == WM_NCDESTROY) FreeDialogState<CustomPaperState>(hDlg);
  INT_PTR hooked = 0;
  if (CallDeviceDialogHook(CUSTOM_PAPER_DIALOG_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  switch (uMsg) {
    case WM_INITDIALOG:
      InitCustomPaper(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_DESTROY:
      // On WM_DESTROY the child windows still exist, so the entries can still be reached through
      // the list.
      FreeRows(hDlg);
      // The list as it was at opening is only needed while the dialog is open (Cancel keeps it).
      if (page) EndCustomPaperEdit(page);
      // Its entry has just been freed with the rows.
      g_pSelectedCustomPaper = nullptr;
      if (StateOf(hDlg).hTip) DestroyWindow(StateOf(hDlg).hTip);
      StateOf(hDlg).hTip = nullptr;
      return 0;
    case WM_COMMAND:
      // Controls can send notifications while the dialog is being created, before a page is
      // stored.
      if (!page) return 0;
      // The whole wParam is compared, so the plain ids match button clicks, whose notification
      // code is 0, and the others need their exact notification.
      switch (wParam) {
        case IDOK:
          OnOk(hDlg);
          return 1;
        case IDCANCEL:
          // Cancel discards the rows' copies and writes nothing to the printer; WM_DESTROY frees
          // them.
          CustomPaperCurIndex = -1;
          g_pSelectedCustomPaper = nullptr;
          EndDialog(hDlg, IDCANCEL);
          return 1;
        case 9:
          return DetailDialogHelp(hDlg, 8090, nullptr, nullptr);
        case kMm:
        case kInch:
          ChangePaperUnit(hDlg, static_cast<int>(wParam));
          return 1;
        case kAdd:
          OnAdd(hDlg);
          return 1;
        case kDelete:
          OnDelete(hDlg);
          return 1;
        case MAKEWPARAM(kList, LBN_SELCHANGE):
          OnSelChange(hDlg);
          return 1;
        // EN_UPDATE comes before EN_CHANGE, so the text is checked before it is stored in the
        // entry.
        case MAKEWPARAM(kName, EN_UPDATE):
          CheckEditFieldOnChange(hDlg, kName, FALSE, EDIT_UNIT_NONE, EDIT_UNIT_NONE, kNameChars);
          return 1;
        case MAKEWPARAM(kName, EN_CHANGE):
          // The name is stored first, because the row text is rebuilt from the entry.
          StorePaperName(hDlg);
          RefreshCustomPaperRow(hDlg);
          UpdateCustomPaperButtons(hDlg);
          return 1;
        case MAKEWPARAM(kWidth, EN_CHANGE):
          OnSizeChange(hDlg, TRUE);
          return 1;
        case MAKEWPARAM(kLength, EN_CHANGE):
          OnSizeChange(hDlg, FALSE);
          return 1;
      }
      return 0;
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      // Up-down steps are passed on for the two size spins; their result is returned as the dialog
      // procedure's answer.
      if (page && hdr && hdr->code == UDN_DELTAPOS &&
          (hdr->idFrom == kWidthSpin || hdr->idFrom == kLengthSpin))
        return OnSpin(hDlg, reinterpret_cast<const NMUPDOWN*>(lParam));
      return 0;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID == HINT_ICON_ID)
        DrawInfoIcon(hDlg, item);
      else if (item->CtlID == kFullIcon)
        DrawStopInfoIconItem(hDlg, item);
      else
        return 0;
      return 1;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kHelpIds);
      return 0;
  }
  return 0;
}

INT_PTR OpenCustomPaperDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  // The page travels as the parameter of WM_INITDIALOG, where InitCustomPaper stores it for
  // PageOf.
  return MyDialogBox(GetDlgResInst(), hPageWnd, CUSTOM_PAPER_DIALOG_ID, CustomPaperSettingDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
