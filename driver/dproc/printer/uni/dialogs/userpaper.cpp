// The User Defined Paper dialog: the user-defined size of the document paper or of the output paper
// in millimetres or inches. Both representations of the size are written together; the unit byte
// records which one the user entered.
#include "dialogs/userpaper.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include "dialogs/detailframe.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/cliptest.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dimensionspin.h"
#include "framework/dialoglaunch.h"
#include "framework/dialogstate.h"
#include "framework/helpsupport.h"
#include "framework/numtext.h"
#include "messagetables.h"
#include "modeldata/capability.h"
#include "settings/devoptions.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/papergeometry.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "startpass.h"
#include "startup.h"

namespace {

constexpr int kWidthEdit = 1336, kLengthEdit = 1337, kWidthSpin = 1338, kLengthSpin = 1339;
constexpr int kWidthRange = 1273, kLengthRange = 1411, kMmRadio = 1240, kInchRadio = 1241;
// The pages' dialog-mode word (after the page-validation word at this place of the work area):
// bit value 2 asks for the output paper's size.
constexpr size_t kDialogModeOffset = 3904;
constexpr DWORD kOutputPaperBit = 2;

// Pairs of a control id and its help id, closed by a pair of zeros. The edit, spin and range text
// of one axis share a help id, 1200 for the width and 1210 for the length.
const DWORD kHelpIds[] = {1379,
                          1200,
                          kWidthEdit,
                          1200,
                          kWidthSpin,
                          1200,
                          kWidthRange,
                          1200,
                          1380,
                          1210,
                          kLengthEdit,
                          1210,
                          kLengthSpin,
                          1210,
                          kLengthRange,
                          1210,
                          1409,
                          1220,
                          kMmRadio,
                          1220,
                          kInchRadio,
                          1220,
                          1069,
                          0xFFFFFFFFu,
                          DETAIL_DEFAULT_BUTTON,
                          9510,
                          0,
                          0};
// A pair of zeros ends the list, so new controls go before it.
const DetailClipControl kClipControls[] = {
    {1379, CLIPTEST_STATIC},         {kWidthRange, CLIPTEST_STATIC},
    {1380, CLIPTEST_STATIC},         {kLengthRange, CLIPTEST_STATIC},
    {1409, CLIPTEST_GROUPBOX},       {kMmRadio, CLIPTEST_RADIO},
    {kInchRadio, CLIPTEST_RADIO},    {IDOK, CLIPTEST_PUSHBUTTON},
    {IDCANCEL, CLIPTEST_PUSHBUTTON}, {DETAIL_DEFAULT_BUTTON, CLIPTEST_PUSHBUTTON},
    {9, CLIPTEST_PUSHBUTTON},        {0, 0}};

// Each open dialog's own data: whether a unit change is under way (by button) and whether each
// size was typed in inches since.
struct UserPaperState {
  // ChangeUserPaperUnit sets one of these for its whole run. While either is set, CommitField only
  // pulls values into the range and leaves a value within it as stored.
  BOOL unitChangeMm, unitChangeInch;
  // CommitField sets these when it handles inch text outside a unit change and before OK. While
  // one is clear, OK in 1/100 inch keeps the stored sizes instead of parsing the rounded text.
  BOOL inchWidthEdited, inchLengthEdited;
};

// Never null while the dialog lives; a dialog that could not keep its data shares a blank one.
UserPaperState& StateOf(HWND hDlg) {
  static UserPaperState spare;
  UserPaperState* state = FindDialogState<UserPaperState>(hDlg);
  return state ? *state : spare;
}

BOOL InUnitChange(HWND hDlg) {
  const UserPaperState& state = StateOf(hDlg);
  return state.unitChangeMm || state.unitChangeInch;
}

// Null until WM_INITDIALOG has stored the page, so callers have to test the result.
LPPROPSHEETPAGEW PageOf(HWND hDlg) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
}

// Decides the resolution everywhere in this dialog: tenths of a millimetre and 1/1000 inch when
// true, whole millimetres and 1/100 inch when false. Without device capabilities the coarse
// resolution applies.
BOOL IsFine() {
  return g_pCmnDevCap && g_pCmnDevCap->nPaperSizeFigure != 0;
}

// The target group of the working settings.
struct Target {
  // 0 means millimetres, any other value inches.
  BYTE* pUnit;
  // In 1/10 mm at either resolution. The fields are SHORT, so 32767 (3276.7 mm) is the largest
  // size they can hold.
  SIZE16* pMm;
  // In 1/1000 or 1/100 inch, depending on IsFine(), so the same number means a different length at
  // the other resolution.
  SIZE32* pIn;
};

// Without a page or work area the answer is FALSE, which selects the document paper.
BOOL IsOutputTarget(LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* area = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!area) return FALSE;
  DWORD bits;
  std::memcpy(&bits, reinterpret_cast<const BYTE*>(area) + kDialogModeOffset, sizeof bits);
  return (bits & kOutputPaperBit) != 0;
}

// The pointers lead into pOem itself, so writes through them change the settings, and they stay
// valid when the structure's contents are overwritten in place.
Target TargetOf(OEMDEV* pOem, BOOL bOutput) {
  if (bOutput)
    return {&pOem->byUnitOutUserDefPaper, &pOem->sizOutUserDefPaperMM, &pOem->sizOutUserDefPaperIN};
  return {&pOem->byUnitInUserDefPaper, &pOem->sizInUserDefPaperMM, &pOem->sizInUserDefPaperIN};
}

BOOL GetTarget(HWND hDlg, Target* pTarget) {
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  OEMDEV* oem = page ? GetSheetOemDev(page) : nullptr;
  if (!oem) return FALSE;
  *pTarget = TargetOf(oem, IsOutputTarget(page));
  return TRUE;
}

// The user paper range (1/10 mm) for the sheet's device options.
void GetRange(HWND hDlg, SIZE32* pMin, SIZE32* pMax) {
  // Zero matters to callers: during a unit change CommitField does not pull a value to a limit
  // that is 0.
  pMin->cx = pMin->cy = pMax->cx = pMax->cy = 0;
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  GetUserPaperRangeOpt(page ? GetSheetDevOption(page) : nullptr,
                       static_cast<const DevOptionEntry*>(GetDevOptionTable()), g_pCmnDevCap, pMin, pMax);
}

// Copies byte by byte, which is enough for the digits, signs, points and brackets formatted here.
// Text that is too long is cut, and the result is terminated unless cch is 0.
void Widen(const char* text, LPWSTR out, DWORD cch) {
  DWORD i = 0;
  for (; i + 1 < cch && text[i]; ++i) out[i] = static_cast<WCHAR>(static_cast<unsigned char>(text[i]));
  if (cch) out[i] = 0;
}

void FormatTenths(LONG v, LPWSTR out, DWORD cch) {
  char text[32];
  // The remainder is taken from the absolute value so that no second minus sign appears: 2100
  // gives "210.0" and -15 gives "-1.5".
  std::snprintf(text, sizeof text, "%d.%d", static_cast<int>(v / 10),
                static_cast<int>((v < 0 ? -v : v) % 10));
  Widen(text, out, cch);
}
void FormatWhole(LONG v, LPWSTR out, DWORD cch) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(v));
  Widen(text, out, cch);
}

// A number of the display unit (mm: tenths or whole millimetres; inch: 1/1000 or 1/100) as shown.
void FormatShown(BOOL bInch, LONG v, LPWSTR out, DWORD cch) {
  if (bInch)
    IsFine() ? FormatDecimal3(v, out, cch) : FormatDecimal2(v, out, cch);
  else
    IsFine() ? FormatTenths(v, out, cch) : FormatWhole(v, out, cch);
}

// Range limits (1/10 mm) in the display unit.
LONG ShownLower(BOOL bInch, LONG lMin) {
  // Inch limits are rounded inwards so that a limit typed as shown still lies within the
  // millimetre range: 900 (90.0 mm, 3.5433 inch) becomes 3.544, or 3.55 in hundredths. Whole
  // millimetres are rounded to the nearest instead, and ParseMm makes up for that.
  if (bInch) return IsFine() ? TenthMmToThousandthInchUp(lMin) : TenthMmToHundredthInchUp(lMin);
  return IsFine() ? lMin : RoundTenth(lMin);
}
LONG ShownUpper(BOOL bInch, LONG lMax) {
  if (bInch) return IsFine() ? TenthMmToThousandthInchDown(lMax) : TenthMmToHundredthInchDown(lMax);
  return IsFine() ? lMax : RoundTenth(lMax);
}
// A millimetre value (1/10 mm) in the display unit.
LONG ShownMm(LONG lTenths) {
  return IsFine() ? lTenths : RoundTenth(lTenths);
}

// Reads the button, not the stored unit byte, so the buttons must be up to date before any edit
// text is set.
BOOL RadioInch(HWND hDlg) {
  return ButtonGetCheck(hDlg, kMmRadio) != BST_CHECKED;
}

void ShowUserPaperLimits(HWND hDlg) {
  Target t;
  if (!GetTarget(hDlg, &t)) return;
  SIZE32 min, max;
  GetRange(hDlg, &min, &max);
  // The unit comes from the settings, so after a unit change the byte has to be stored before this
  // runs.
  const BOOL inch = *t.pUnit != 0;
  const struct {
    int edit, spin, label;
    LONG lo, hi;
  } fields[] = {{kWidthEdit, kWidthSpin, kWidthRange, min.cx, max.cx},
                {kLengthEdit, kLengthSpin, kLengthRange, min.cy, max.cy}};
  for (const auto& f : fields) {
    const LONG lo = ShownLower(inch, f.lo), hi = ShownUpper(inch, f.hi);
    WCHAR loText[32], hiText[32];
    FormatShown(inch, lo, loText, 32);
    FormatShown(inch, hi, hiText, 32);
    const int nLo = lstrlenW(loText), nHi = lstrlenW(hiText);
    // Allows as many characters as the longer limit needs: with "90" and "1200" the edit takes
    // four.
    EditLimitText(hDlg, f.edit, nLo > nHi ? nLo : nHi);
    SpinSetRange32(hDlg, f.spin, hi, lo);
    WCHAR label[96];
    wsprintfW(label, inch ? u"inch [%s...%s]" : u"mm [%s...%s]", loText, hiText);
    SetDlgItemTextW(hDlg, f.label, label);
  }
}

void ShowUserPaperUnit(HWND hDlg) {
  Target t;
  if (!GetTarget(hDlg, &t)) return;
  ButtonSetCheck(hDlg, kInchRadio, *t.pUnit ? BST_CHECKED : BST_UNCHECKED);
  ButtonSetCheck(hDlg, kMmRadio, *t.pUnit ? BST_UNCHECKED : BST_CHECKED);
}

void ShowField(HWND hDlg, BOOL bWidth) {
  Target t;
  if (!GetTarget(hDlg, &t)) return;
  const BOOL inch = *t.pUnit != 0;
  // The stored inch value is shown directly rather than converted from millimetres, so no further
  // rounding comes in. The value is read before the text is set, so the nested edit handler cannot
  // alter what the spin receives.
  const LONG v = inch ? (bWidth ? t.pIn->cx : t.pIn->cy) : ShownMm(bWidth ? t.pMm->cx : t.pMm->cy);
  WCHAR text[32];
  FormatShown(inch, v, text, 32);
  // Setting the text makes the edit send EN_CHANGE, so OnUserPaperEditChange and CommitField run
  // before this call returns.
  SetDlgItemTextW(hDlg, bWidth ? kWidthEdit : kLengthEdit, text);
  SpinSetPos32(hDlg, bWidth ? kWidthSpin : kLengthSpin, v);
}
void ShowUserPaperWidth(HWND hDlg) {
  ShowField(hDlg, TRUE);
}
void ShowUserPaperLength(HWND hDlg) {
  ShowField(hDlg, FALSE);
}

// Writes the unit byte alone. The sizes need no conversion because both representations are
// already stored.
BOOL StoreUserPaperUnit(HWND hDlg) {
  Target t;
  if (!GetTarget(hDlg, &t)) return FALSE;
  *t.pUnit = ButtonGetCheck(hDlg, kMmRadio) == BST_CHECKED ? 0 : 1;
  return TRUE;
}

LONG MmToInch(LONG mm) {
  return IsFine() ? TenthMmToThousandthInch(mm) : TenthMmToHundredthInch(mm);
}
// Unlike ShownLower this does not depend on the display unit: CommitField needs the inch limits
// for millimetre input too, since it stores both sizes.
LONG InchLower(LONG lMin) {
  return IsFine() ? TenthMmToThousandthInchUp(lMin) : TenthMmToHundredthInchUp(lMin);
}
LONG InchUpper(LONG lMax) {
  return IsFine() ? TenthMmToThousandthInchDown(lMax) : TenthMmToHundredthInchDown(lMax);
}

// The millimetre value (1/10 mm) of a text in millimetres; a rounded limit typed back maps to the
// exact limit.
LONG ParseMm(LPCWSTR text, LONG lMin, LONG lMax) {
  if (IsFine()) return ParseDecimal1(text);
  // ParseDecimal1 counts in tenths, so the division leaves whole millimetres.
  const LONG n = ParseDecimal1(text) / 10;
  // With a lower limit of 1003 (100.3 mm) the dialog shows 100. Typing 100 gives 1000, which is
  // below the limit, so 1003 is returned and the value passes the range check.
  if (n == RoundTenth(lMin) && n * 10 < lMin) return lMin;
  // The same for the upper limit: 2159 is shown as 216, and 216 typed back gives 2159 rather than
  // 2160.
  if (n == RoundTenth(lMax) && n * 10 > lMax) return lMax;
  return n * 10;
}

// Parses the edit and stores the target's two fields of one axis. 1 when it stored.
BOOL CommitField(HWND hDlg, BOOL bWidth, BOOL bAtOk, LONG lMmAtOk, LONG lInchAtOk) {
  // The text is read in the unit of the stored byte and the other representation is derived from
  // it. Both are written together at the end or not at all, so a rejected text leaves the last
  // accepted size in place.
  Target t;
  if (!GetTarget(hDlg, &t)) return FALSE;
  WCHAR text[260] = {};
  GetDlgItemTextW(hDlg, bWidth ? kWidthEdit : kLengthEdit, text, 260);
  // An empty edit stores nothing; at OK the caller reports it like a value out of range.
  if (!text[0]) return FALSE;
  SIZE32 rmin, rmax;
  GetRange(hDlg, &rmin, &rmax);
  const LONG min = bWidth ? rmin.cx : rmin.cy, max = bWidth ? rmax.cx : rmax.cy;
  const BOOL inchUnit = *t.pUnit != 0;
  BOOL& edited = bWidth ? StateOf(hDlg).inchWidthEdited : StateOf(hDlg).inchLengthEdited;
  LONG mm = 0, inch = 0;
  const LONG minI = InchLower(min), maxI = InchUpper(max);
  if (!inchUnit) {
    mm = ParseMm(text, min, max);
    inch = MmToInch(mm);
    // Rounding to the nearest can put the inch value just outside its own limits: 900 becomes 3543
    // thousandths while the lower limit is 3544. It is moved to the limit so that both
    // representations are within range.
    if (min > 0 && minI > 0 && minI > inch) inch = minI;
    if (max > 0 && maxI > 0 && maxI < inch) inch = maxI;
  } else if (IsFine()) {
    inch = ParseDecimal3(text);
    mm = ThousandthInchToTenthMm(inch);
  } else if (bAtOk && !edited) {
    // Hundredths of an inch cannot give back the exact millimetres: 210.0 mm is shown as 8.27,
    // which is 210.058 mm. If the text was not edited, the sizes the caller saved are used
    // instead.
    mm = lMmAtOk, inch = lInchAtOk;
  } else {
    inch = ParseDecimal2(text);
    mm = HundredthInchToTenthMm(inch);
  }
  if (InUnitChange(hDlg)) {
    // Only a value outside the range is pulled to its nearer limit.
    if (!inchUnit) {
      if (min > 0 && mm < min) {
        mm = min, inch = minI;
      } else if (max > 0 && mm > max) {
        mm = max, inch = maxI;
      } else {
        // A value within the range is deliberately not stored, because the parsed text may be a
        // rounded form of the exact size already held.
        return FALSE;
      }
    } else if (minI > 0 && inch < minI) {
      mm = min, inch = minI;
    } else if (maxI > 0 && inch > maxI) {
      mm = max, inch = maxI;
    } else {
      return FALSE;
    }
  } else if (!inchUnit) {
    // This also holds back unfinished input: with a minimum of 90 mm, the "2" typed on the way to
    // "210" is not stored.
    if (mm < min || mm > max) return FALSE;
  } else {
    // Marked before the range check, so that OK parses a rejected text and reports it instead of
    // falling back on the saved sizes.
    if (!bAtOk) edited = TRUE;
    if (inch < minI || inch > maxI) return FALSE;
  }
  (bWidth ? t.pMm->cx : t.pMm->cy) = static_cast<SHORT>(mm);
  (bWidth ? t.pIn->cx : t.pIn->cy) = inch;
  return TRUE;
}

BOOL CommitUserPaperWidth(HWND hDlg, BOOL bAtOk, LONG lMm, LONG lInch) {
  return CommitField(hDlg, TRUE, bAtOk, lMm, lInch);
}
BOOL CommitUserPaperLength(HWND hDlg, BOOL bAtOk, LONG lMm, LONG lInch) {
  return CommitField(hDlg, FALSE, bAtOk, lMm, lInch);
}

void OnUserPaperEditChange(HWND hDlg, BOOL bWidth) {
  const int edit = bWidth ? kWidthEdit : kLengthEdit;
  WCHAR text[260] = {};
  GetDlgItemTextW(hDlg, edit, text, 260);
  LONG pos;
  if (!RadioInch(hDlg)) {
    FilterNumericEdit(hDlg, edit, text, FALSE, IsFine());
    pos = IsFine() ? ParseDecimal1(text) : RoundTenth(ParseDecimal1(text));
  } else {
    FilterNumericEdit(hDlg, edit, text, FALSE, TRUE);
    pos = IsFine() ? ParseDecimal3(text) : ParseDecimal2(text);
  }
  // A text that comes from an up-down step must not set the spin position again; other changes
  // bring the spin into line with the edit.
  if (!TakeSpinEcho(PageOf(hDlg))) SpinSetPos32(hDlg, bWidth ? kWidthSpin : kLengthSpin, pos);
  // The result is ignored because the user may still be typing; OK reports a value that stays out
  // of range. The two zeros are only used at OK.
  CommitField(hDlg, bWidth, FALSE, 0, 0);
}

INT_PTR OnUserPaperSpin(HWND hDlg, const NMUPDOWN* pNotify) {
  return DimensionSpinStep(PageOf(hDlg), pNotify, TRUE, [&](LONG v, LPWSTR text, DWORD cch) {
    FormatShown(RadioInch(hDlg), v, text, cch);
  });
}

void ShowAll(HWND hDlg) {
  ShowUserPaperLimits(hDlg);
  ShowUserPaperWidth(hDlg);
  ShowUserPaperLength(hDlg);
}

void ChangeUserPaperUnit(HWND hDlg, int nRadio) {
  UserPaperState& state = StateOf(hDlg);
  // Starts inches as unedited, so OK can keep the exact sizes until a new inch value is entered.
  if (nRadio == kInchRadio) state.inchWidthEdited = state.inchLengthEdited = FALSE;
  (nRadio == kInchRadio ? state.unitChangeInch : state.unitChangeMm) = TRUE;
  // The unit byte still holds the old unit here, matching the text in the edits. A text out of
  // range, which was never stored while typing, now becomes the nearer limit.
  CommitUserPaperWidth(hDlg, FALSE, 0, 0);
  CommitUserPaperLength(hDlg, FALSE, 0, 0);
  Target t;
  if (GetTarget(hDlg, &t)) {
    // Kept so that the old unit can be put back, in the settings and on the buttons, when the
    // rules refuse the change.
    const BYTE kept = *t.pUnit;
    StoreUserPaperUnit(hDlg);
    const LONG result = CheckPageRules(hDlg, nullptr, static_cast<WORD>(nRadio));
    if (RulesRefused(result)) {
      *t.pUnit = kept;
      ShowUserPaperUnit(hDlg);
    }
  }
  BuildHintTexts(hDlg, PageOf(hDlg), USER_PAPER_DIALOG_ID, 1);
  // Fills the edits from the stored sizes in the unit now in force; the old text is not converted.
  ShowAll(hDlg);
  // The edits now hold the new unit's text, whose rounding may have crossed a limit. This pass
  // pulls such a value back, and the two calls after it show the result.
  CommitUserPaperWidth(hDlg, FALSE, 0, 0);
  CommitUserPaperLength(hDlg, FALSE, 0, 0);
  ShowUserPaperWidth(hDlg);
  ShowUserPaperLength(hDlg);
  // Cleared last, because each text set above sends EN_CHANGE. Without the flag those nested
  // commits would mark the inch sizes as edited and replace exact sizes with rounded ones.
  state.unitChangeMm = state.unitChangeInch = FALSE;
}

void ApplyUserPaperDefault(HWND hDlg) {
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  const OEMDEV* defaults = page ? LoadSheetDefaultOemDev(page) : nullptr;
  FocusDlgItemOnce(hDlg, DETAIL_DEFAULT_BUTTON);
  Target t;
  if (defaults && GetTarget(hDlg, &t)) {
    // The cast only satisfies TargetOf; the defaults are read and not written.
    const Target d = TargetOf(const_cast<OEMDEV*>(defaults), IsOutputTarget(page));
    *t.pMm = *d.pMm;
    // The inch size is derived from the default millimetres, not copied from the defaults' own
    // inch fields, so the two agree at the current resolution.
    t.pIn->cx = MmToInch(t.pMm->cx);
    t.pIn->cy = MmToInch(t.pMm->cy);
    *t.pUnit = *d.pUnit;
  }
  CheckPageRules(hDlg, nullptr);
  BuildHintTexts(hDlg, page, USER_PAPER_DIALOG_ID, 1);
  // The buttons come before the edits, because setting an edit's text runs the change handler,
  // which takes the unit from the buttons.
  ShowUserPaperUnit(hDlg);
  ShowAll(hDlg);
}

// The two limit texts of a range message in the target's unit.
void RangeTexts(BOOL bInch, LONG lMin, LONG lMax, LPWSTR lo, LPWSTR hi) {
  char a[48], b[48];
  const auto frac = [](LONG v, LONG m) { return static_cast<int>((v < 0 ? -v : v) % m); };
  if (bInch && IsFine()) {
    const LONG l = TenthMmToThousandthInchUp(lMin), h = TenthMmToThousandthInchDown(lMax);
    std::snprintf(a, sizeof a, "%d.%03d", static_cast<int>(l / 1000), frac(l, 1000));
    std::snprintf(b, sizeof b, "%d.%03d", static_cast<int>(h / 1000), frac(h, 1000));
  } else if (bInch) {
    const LONG l = TenthMmToHundredthInchUp(lMin), h = TenthMmToHundredthInchDown(lMax);
    std::snprintf(a, sizeof a, "%d.%02d", static_cast<int>(l / 100), frac(l, 100));
    std::snprintf(b, sizeof b, "%d.%02d", static_cast<int>(h / 100), frac(h, 100));
  } else if (IsFine()) {
    std::snprintf(a, sizeof a, "%d.%d", static_cast<int>(lMin / 10), frac(lMin, 10));
    std::snprintf(b, sizeof b, "%d.%d", static_cast<int>(lMax / 10), frac(lMax, 10));
  } else {
    const LONG r = RoundTenth(lMin), s = RoundTenth(lMax);
    // When the rounded limit lies outside the exact one, the exact value follows in brackets: 1003
    // gives "100(100.3)" and an upper limit of 2159 gives "216(215.9)". Otherwise the whole number
    // stands alone.
    if (lMin > r * 10)
      std::snprintf(a, sizeof a, "%d(%d.%d)", static_cast<int>(r), static_cast<int>(lMin / 10),
                    frac(lMin, 10));
    else
      std::snprintf(a, sizeof a, "%d", static_cast<int>(r));
    if (lMax < s * 10)
      std::snprintf(b, sizeof b, "%d(%d.%d)", static_cast<int>(s), static_cast<int>(lMax / 10),
                    frac(lMax, 10));
    else
      std::snprintf(b, sizeof b, "%d", static_cast<int>(s));
  }
  // Both output buffers must hold at least 48 characters.
  Widen(a, lo, 48);
  Widen(b, hi, 48);
}

// The question whether a long paper's width may become the long-paper limit; TRUE unless the user
// answers No (a Yes stores the limit in the target's width).
BOOL CheckLongPaperWidth(HWND hDlg) {
  if (!g_pCmnDevCap || !g_pCmnDevCap->UseLongLengthPaper) return TRUE;
  Target t;
  if (!GetTarget(hDlg, &t)) return TRUE;
  const LONG w = t.pMm->cx, l = t.pMm->cy;
  const LONG wMin = g_pCmnDevCap->sLongPaperWidthMin, wMax = g_pCmnDevCap->sLongPaperWidthMax;
  // The question concerns only papers whose length lies in the long-paper range; others pass
  // unasked.
  if (l < g_pCmnDevCap->sLongPaperLengthMin || l > g_pCmnDevCap->sLongPaperLengthMax) return TRUE;
  LONG proposal, entry, inch;
  if (w < wMin) {
    // The inch limit is rounded inwards, so the proposed width is within the limit in both units.
    proposal = wMin, entry = 507, inch = InchLower(wMin);
  } else if (w > wMax) {
    proposal = wMax, entry = 506, inch = InchUpper(wMax);
  } else {
    return TRUE;
  }
  auto* question = static_cast<WCHAR*>(LocalAlloc(LPTR, 1024 * sizeof(WCHAR)));
  // Without memory for the text the question is skipped and the width is accepted as it is.
  if (!question) return TRUE;
  WCHAR caption[MESSAGE_ENTRY_LENGTH + 1] = {};
  GetTableMessageText(MESSAGE_TABLE_CHGMESSAGESTR, 0, caption, MESSAGE_ENTRY_LENGTH + 1);
  GetTableMessageText(MESSAGE_TABLE_CHGMESSAGESTR, 1, question, 1024);
  const int used = lstrlenW(question);
  // The text for the limit concerned is appended to the common opening, with only the rest of the
  // buffer offered.
  GetTableMessageText(MESSAGE_TABLE_CHGMESSAGESTR, entry, question + used, static_cast<DWORD>(1024 - used));
  ReplaceNewlineEscape(question);
  const int answer = MessageBoxW(hDlg, question, caption, MB_ICONQUESTION | MB_YESNO);
  LocalFree(question);
  if (answer != IDYES) return FALSE;
  // Both representations change together, as in CommitField.
  t.pMm->cx = static_cast<SHORT>(proposal);
  t.pIn->cx = inch;
  return TRUE;
}

void OnUserPaperOk(HWND hDlg) {
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  OEMDEV* oem = page ? GetSheetOemDev(page) : nullptr;
  OEMDEV* snapshot = page ? GetSheetOemDevSnapshot(page) : nullptr;
  if (!oem || !snapshot) return;
  const BOOL output = IsOutputTarget(page);
  const Target live = TargetOf(oem, output);
  // Saved before the snapshot overwrites the settings; CommitField falls back on these sizes for
  // unedited text in 1/100 inch.
  const SIZE16 mm = *live.pMm;
  const SIZE32 in = *live.pIn;
  // Returns to the settings from when the dialog opened, so that of everything changed meanwhile
  // only the target's unit and size are carried over, read again from the controls. The pointers
  // in live remain valid.
  std::memcpy(oem, snapshot, sizeof(OEMDEV));
  // Must come before the commits, which read the edits in the unit stored here.
  StoreUserPaperUnit(hDlg);
  const BOOL inchUnit = *live.pUnit != 0;
  SIZE32 min, max;
  GetRange(hDlg, &min, &max);
  // A failed commit leaves the dialog open after the range message, so the user can correct the
  // value.
  if (!CommitUserPaperWidth(hDlg, TRUE, mm.cx, in.cx)) {
    WCHAR lo[48], hi[48];
    RangeTexts(inchUnit, min.cx, max.cx, lo, hi);
    ShowRangeMessage(hDlg, inchUnit ? 13 : 12, kWidthEdit, lo, hi);
    return;
  }
  if (!CommitUserPaperLength(hDlg, TRUE, mm.cy, in.cy)) {
    WCHAR lo[48], hi[48];
    RangeTexts(inchUnit, min.cy, max.cy, lo, hi);
    ShowRangeMessage(hDlg, inchUnit ? 15 : 14, kLengthEdit, lo, hi);
    return;
  }
  if (g_pCmnDevCap && g_pCmnDevCap->Paper_L_LargerThan_W) {
    // Compared in the unit the user entered, since rounding could make the other representation
    // differ.
    const BOOL wider = inchUnit ? live.pIn->cx > live.pIn->cy : live.pMm->cx > live.pMm->cy;
    if (wider && ShowMessageStr(hDlg, 1, 220, MB_ICONWARNING)) {
      FocusDlgItem(hDlg, kWidthEdit);
      return;
    }
  }
  if (!CheckLongPaperWidth(hDlg)) {
    FocusDlgItem(hDlg, kWidthEdit);
    return;
  }
  EndDialog(hDlg, IDOK);
}

void InitUserPaperDialog(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Must come first: the helpers below find the page through this slot, as does the edit handler
  // once texts are set.
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  // The settings rules find the dialog's features by its window id.
  SetWindowLongPtrW(hDlg, GWLP_ID, USER_PAPER_DIALOG_ID);
  MakeDialogState<UserPaperState>(hDlg);
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, USER_PAPER_DIALOG_ID, pPage);
  if (const DispStringRow* table = FindDialogDispStrings(USER_PAPER_DIALOG_ID))
    ReplaceDlgDispString(hDlg, table);
  BuildHintTexts(hDlg, pPage, USER_PAPER_DIALOG_ID, 1);
  OEMDEV* oem = GetSheetOemDev(pPage);
  OEMDEV* snapshot = GetSheetOemDevSnapshot(pPage);
  // OK and Cancel go back to this copy. It is taken before the edits are filled, because filling
  // them can already write to the settings through EN_CHANGE.
  if (oem && snapshot) std::memcpy(snapshot, oem, sizeof(OEMDEV));
  TakeSpinEcho(pPage);  // no up-down step is pending in a dialog that opens
  SpinSetBase(hDlg, kWidthSpin, 10);
  SpinSetBase(hDlg, kLengthSpin, 10);
  ShowUserPaperLimits(hDlg);
  // Set before the sizes are shown, as the edit handler reads the unit from the buttons.
  ShowUserPaperUnit(hDlg);
  ShowUserPaperWidth(hDlg);
  ShowUserPaperLength(hDlg);
}

}  // namespace

INT_PTR CALLBACK UserDefinedPaperDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Done ahead of the device hook, so the data is freed even if the hook handles the message and
  // this procedure returns early.
  if (uMsg == WM_NCDESTROY) FreeDialogState<UserPaperState>(hDlg);
  INT_PTR hooked = 0;
  if (CallDeviceDialogHook(USER_PAPER_DIALOG_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  switch (uMsg) {
    case WM_INITDIALOG:
      InitUserPaperDialog(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_COMMAND:
      if (!page) return 0;
      // The whole wParam is compared, so the plain ids match only notification code 0, which is a
      // button click. Edit changes need the code packed in with MAKEWPARAM.
      switch (wParam) {
        case IDOK:
          OnUserPaperOk(hDlg);
          return 1;
        case IDCANCEL:
          return CancelDialogRestore(hDlg, page);
        case 9:
          return DetailDialogHelp(hDlg, 1190, u"Custom Size Settings Dialog", kClipControls);
        case DETAIL_DEFAULT_BUTTON:
          ApplyUserPaperDefault(hDlg);
          return 1;
        case kMmRadio:
        case kInchRadio:
          ChangeUserPaperUnit(hDlg, static_cast<int>(wParam));
          return 1;
        case MAKEWPARAM(kWidthEdit, EN_CHANGE):
          OnUserPaperEditChange(hDlg, TRUE);
          return 1;
        case MAKEWPARAM(kLengthEdit, EN_CHANGE):
          OnUserPaperEditChange(hDlg, FALSE);
          return 1;
      }
      return 0;
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      // The code is checked before the cast, because only UDN_DELTAPOS carries an NMUPDOWN.
      if (page && hdr && hdr->code == UDN_DELTAPOS &&
          (hdr->idFrom == kWidthSpin || hdr->idFrom == kLengthSpin))
        return OnUserPaperSpin(hDlg, reinterpret_cast<const NMUPDOWN*>(lParam));
      return 0;
    }
    case WM_DRAWITEM:
      return DrawTipsBulbButton(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kHelpIds);
      return 0;
  }
  return 0;
}

// The page travels as the dialog's lParam and reaches InitUserPaperDialog through WM_INITDIALOG.
INT_PTR OpenUserDefinedPaperDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hPageWnd, USER_PAPER_DIALOG_ID, UserDefinedPaperDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
