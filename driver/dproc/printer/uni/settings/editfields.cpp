// Edit-field rules and the checks built on them (see editfields.h).
#include "settings/editfields.h"

#include <commctrl.h>

#include <cstring>
#include <string>

#include <zedq/textfit.h>

#include "framework/numtext.h"
#include "messagetables.h"
#include "settings/devoptions.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"
#include "textmatch.h"

namespace {

// One row ties a keyword of the model data to the control it governs. pRule is owned by the row
// and stays null while the model has no usable rule for that keyword.
struct EditFieldRuleEntry {
  const char* pszKeyword;
  LONG lControlId;
  EditFieldRule* pRule;
};

// The order of rows matters to CheckTextByKeyword, which takes the first row that agrees with the
// keyword over the shorter of the two names. A row whose name begins like an earlier one can
// therefore be hidden by it.
EditFieldRuleEntry g_EditFieldRuleTable[] = {
    {"Paper_Name", 1553, nullptr},          {"UserPaper_Width", 1555, nullptr},
    {"UserPaper_Length", 1559, nullptr},    {"Copies", 1011, nullptr},
    {"SecurePrintId", 1424, nullptr},       {"JobNameCustom", 1417, nullptr},
    {"PasswordDigits", 2027, nullptr},      {"BoxFileName", 1421, nullptr},
    {"BoxNum", 1419, nullptr},              {"BindShift_Front", 1362, nullptr},
    {"BindShift_Back", 1365, nullptr},      {"ImgShiftPrn_FrontH", 1258, nullptr},
    {"ImgShiftPrn_FrontV", 1269, nullptr},  {"ImgShiftPrn_BackH", 1265, nullptr},
    {"ImgShiftPrn_BackV", 1363, nullptr},   {"RecipientUserName", 1874, nullptr},
    {"RecipientPassword", 2028, nullptr},   {"DepartmentName", 1870, nullptr},
    {"DepartmentPassword", 2029, nullptr},  {"PerPageEditListName", 1626, nullptr},
    {"PerPageNumber", 1614, nullptr},       {"PerPageCaption", 1146, nullptr},
    {"WM_String", 1678, nullptr},           {"SaveEasy_Name", 1901, nullptr},
    {"SaveEasy_Comment", 1906, nullptr},    {"DestPrinterName", 1857, nullptr},
    {"EncryptionKey_op", 2188, nullptr},    {"Prof_FileName", 1543, nullptr},
    {"Prof_ProfName", 1545, nullptr},       {"OvlForm_FileName", 1572, nullptr},
    {"OvlForm_FormName", 1574, nullptr},    {"PBSpinWidth", 2319, nullptr},
    {"TABImageShiftValue", 2325, nullptr},  {"CPE_CP_Density", 2095, nullptr},
    {"CPE_SS_Density", 2109, nullptr},      {"CSE_Password", 3174, nullptr},
    {"CSE_CP_Density", 3216, nullptr},      {"DLNKDriverUserPassword", 3282, nullptr},
};

// These two fields take their bounds from the device's custom paper range, which replaces the
// bounds read from the model data.
constexpr int kCustomPaperWidthId = 1555;
constexpr int kCustomPaperLengthId = 1559;
constexpr DWORD kMaxTextChars = 1024;

// Clamps a 64-bit result to the LONG range, so 0x80000000 becomes 0x7FFFFFFF and does not wrap to
// a negative value.
LONG Saturate(long long v) {
  if (v > 0x7FFFFFFFll) return 0x7FFFFFFF;
  if (v < -0x80000000ll) return LONG(-0x7FFFFFFF - 1);
  return LONG(v);
}

// ---- reading the rules -----------------------------------------------------------------------

struct RuleReader {
  ModelDataFile* pFile;
  // Offset of the next unread byte. Long and Block advance it, so the order of the calls is the
  // layout of the record.
  DWORD dwAt;
  // Once this is false it stays false and Long returns 0 without reading. ReadRule can thus read
  // the whole record and test for failure once at the end.
  bool ok = true;
  LONG Long() {
    DWORD v = 0;
    if (ok && !ReadModelDword(pFile, dwAt, &v)) ok = false;
    dwAt += 4;
    return LONG(v);
  }
  // The class block's characters into a fresh zeroed allocation; none for a count of 0, and none
  // (an empty list) for a count the file cannot hold or memory that cannot be had.
  void Block(EditFieldClassBlock* pBlock, DWORD dwUnit) {
    pBlock->lKind = Long();
    pBlock->lCount = Long();
    // With an unknown file size, 0x100000 bytes stands in as the ceiling, so a damaged count
    // cannot ask for a huge allocation.
    DWORD limit = pFile->bSizeKnown ? pFile->dwImageSize : 0x100000;
    // Dividing the limit avoids the overflow that multiplying the count could cause. With a limit
    // of 1000 bytes and 2-byte units, a count of 501 is refused.
    if (pBlock->lCount <= 0 || DWORD(pBlock->lCount) > limit / dwUnit) {
      if (pBlock->lCount > 0) ok = false;  // the rest of the record cannot be trusted
      // A negative count is treated as an empty list and does not fail the record, while a
      // positive count that is too large does.
      pBlock->lCount = pBlock->lCount < 0 ? 0 : pBlock->lCount;
      pBlock->pChars = nullptr;
      if (!ok) pBlock->lCount = 0;
      return;
    }
    DWORD bytes = DWORD(pBlock->lCount) * dwUnit;
    pBlock->pChars = static_cast<BYTE*>(GlobalAlloc(GPTR, bytes));
    if (pBlock->pChars && !ReadModelBytes(pFile, dwAt, bytes, pBlock->pChars)) {
      GlobalFree(pBlock->pChars);
      pBlock->pChars = nullptr;
    }
    if (!pBlock->pChars) pBlock->lCount = 0;
    // The position moves past the list even when its memory could not be had, so the fields after
    // it are still read from their own offsets.
    dwAt += bytes;
  }
};

// Releases the character lists before the rule that points to them. Null is accepted, and so is a
// partly read rule, because lists not yet read are still null.
void FreeRule(EditFieldRule* pRule) {
  if (!pRule) return;
  for (EditFieldClassBlock& b : pRule->aClass)
    if (b.pChars) GlobalFree(b.pChars);
  GlobalFree(pRule);
}

EditFieldRule* ReadRule(ModelDataFile* pFile, DWORD dwSection) {
  // GPTR zeroes the rule, which FreeRule relies on when reading stops partway: list pointers not
  // yet filled must be null.
  auto* pRule = static_cast<EditFieldRule*>(GlobalAlloc(GPTR, sizeof(EditFieldRule)));
  if (!pRule) return nullptr;
  RuleReader r{pFile, dwSection + MODEL_RANGE_RECORD_OFFSET};
  for (LONG& v : pRule->alLength1) v = r.Long();
  for (LONG& v : pRule->alLength2) v = r.Long();
  pRule->lTextKind = r.Long();
  pRule->lMinLength = r.Long();
  pRule->lMaxLength = r.Long();
  pRule->lMinValue = r.Long();
  pRule->lMaxValue = r.Long();
  pRule->lDefaultValue = r.Long();
  // The blocks hold, in order, ASCII letters, ASCII digits, the other characters below 256, and
  // characters from 256 up. Only the third is counted in 2-byte units; the fourth counts bytes
  // although its entries are pairs. LooksAt and InList depend on this order.
  r.Block(&pRule->aClass[0], 1);
  r.Block(&pRule->aClass[1], 1);
  r.Block(&pRule->aClass[2], 2);
  r.Block(&pRule->aClass[3], 1);
  LONG* message[] = {&pRule->lCheckKind,       &pRule->lCaptionMsg,       &pRule->lTextMsg,
                     &pRule->lRangeFormatMsg,  &pRule->lInchRangeFormatMsg, &pRule->lLengthCheckKind,
                     &pRule->lLengthCaptionMsg, &pRule->lLengthTextMsg,   &pRule->lLengthFormatMsg,
                     &pRule->lLengthSpare};
  // The message fields are stored one after another in the order of the array above, so reordering
  // the array would assign the values to the wrong fields.
  for (LONG* p : message) *p = r.Long();
  if (!r.ok) {
    // A cut or damaged record is no rule: the field keeps the caller's limits.
    FreeRule(pRule);
    return nullptr;
  }
  return pRule;
}

// ---- texts -------------------------------------------------------------------------------------

// The ANSI bytes of one character (the system code page); 1 or 2.
DWORD AnsiBytes(WCHAR ch, BYTE* pCode = nullptr) {
  // A caller that wants only the length gets 1 here without a conversion. InList passes pCode and
  // needs the real bytes, so it goes on to convert.
  if (ch < 256 && !pCode) return 1;
  CHAR bytes[4] = {};
  int n = WideCharToMultiByte(CP_ACP, 0, &ch, 1, bytes, sizeof bytes, nullptr, nullptr);
  if (pCode) {
    pCode[0] = BYTE(bytes[0]);
    // A single-byte code gets a second byte of 0, so it can match a list entry only when that
    // entry is also padded with 0.
    pCode[1] = n > 1 ? BYTE(bytes[1]) : 0;
  }
  if (ch < 256) return 1;
  return n > 1 && IsDBCSLeadByte(BYTE(bytes[0])) ? 2 : 1;
}

DWORD Utf8Bytes(LPCWSTR p) {
  WCHAR ch = *p;
  if (ch < 0x80) return 1;
  if (ch < 0x800) return 2;
  if (ch >= 0xD800 && ch <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) return 4;
  return 3;
}

// Counts UTF-16 units and stops at kMaxTextChars, so longer text reports 1024.
DWORD CharCount(LPCWSTR pszText) {
  DWORD n = 0;
  while (n < kMaxTextChars && pszText[n]) ++n;
  return n;
}

// Each list is stored in its block's own form: single bytes for letters and digits, little-endian
// 16-bit units for block 2, and pairs of ANSI code bytes for block 3. In block 2 the bytes 2D 00
// stand for the hyphen. An odd last byte in block 3 is ignored.
bool InList(const EditFieldClassBlock& b, WCHAR ch, int block) {
  if (!b.pChars) return false;
  if (block == 2) {
    for (LONG i = 0; i < b.lCount; ++i) {
      WCHAR listed = WCHAR(b.pChars[2 * i] | (b.pChars[2 * i + 1] << 8));
      if (listed == ch) return true;
    }
    return false;
  }
  if (block == 3) {
    BYTE code[2];
    AnsiBytes(ch, code);
    for (LONG i = 0; i + 1 < b.lCount; i += 2)
      if (b.pChars[i] == code[0] && b.pChars[i + 1] == code[1]) return true;
    return false;
  }
  for (LONG i = 0; i < b.lCount; ++i)
    if (b.pChars[i] == BYTE(ch)) return true;
  return false;
}

// Puts a character in exactly one of the four blocks, so no character is judged by two lists.
// Letters and digits here are ASCII only; an accented letter below 256 belongs to block 2.
bool LooksAt(int block, WCHAR ch) {
  bool letter = (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
  bool digit = ch >= u'0' && ch <= u'9';
  switch (block) {
    case 0: return letter;
    case 1: return digit;
    case 2: return ch < 256 && !letter && !digit;
    default: return ch >= 256;
  }
}

// Every byte of the text's ANSI form is a digit (and there is one).
bool IsDigitsOnly(LPCWSTR pszText) {
  // A sign, a space or a decimal point makes the answer false: "125" passes, "12.5" does not.
  // Callers then skip the range check unless the field was declared numeric.
  if (!pszText || !*pszText) return false;
  for (const WCHAR* p = pszText; *p; ++p)
    if (*p < u'0' || *p > u'9') return false;
  return true;
}

// Cuts the text to at most n characters (kind 101) or n ANSI / UTF-8 bytes; true when cut.
bool CutText(LPWSTR pszText, LONG lKind, LONG lMax) {
  // A negative limit counts as 0 and empties the text.
  if (lMax < 0) lMax = 0;
  // Never more characters than the limit, whatever their bytes.
  int taken = 0;
  while (taken < lMax && pszText[taken]) ++taken;
  if (lKind != EDIT_TEXT_CHARS)
    taken = zedq::FitChars(pszText, taken, lMax, lKind == EDIT_TEXT_ANSI ? CP_ACP : CP_UTF8);
  // If the text already ends at this position it fits, and the buffer is left untouched.
  if (!pszText[taken]) return false;
  pszText[taken] = 0;
  return true;
}

std::u16string Ascii(const char* text) { return std::u16string(text, text + std::strlen(text)); }

std::u16string Number(LONG v) {
  char text[16];
  snprintf(text, sizeof text, "%d", int(v));
  return Ascii(text);
}

// The value's whole part and its decimals, the whole part signed ("%d.%0Nd" of v / divisor and
// |v| mod divisor).
std::u16string Decimals(LONG v, LONG divisor, int digits) {
  char text[24];
  // A remainder takes the sign of the value in C++, so it is negated to keep a second minus sign
  // out of the decimals: -125 with divisor 10 gives "-12.5". Zero padding keeps 1005 with divisor
  // 1000 at "1.005".
  snprintf(text, sizeof text, "%d.%0*d", int(v / divisor), digits, int(v < 0 ? -(v % divisor) : v % divisor));
  return Ascii(text);
}

// The bound as the range message shows it in the shown unit; " " for no bound.
std::u16string BoundText(LONG lBound, LONG lStored, LONG lShown, LONG lKind) {
  if (lBound == EDIT_NO_BOUND) return u" ";
  LONG v = lBound;
  // For a bound stored in tenths and shown in whole millimetres, a lower bound of 1484 becomes 148
  // and reads "148(148.4)", and an upper bound of 1486 reads "149(148.6)". A lower bound of 1486
  // reads just "149", since the rounded number is then not looser than the exact one.
  ConvertEditValue(lStored, lShown, lKind, &v);
  switch (lShown) {
    case EDIT_UNIT_MM:
      // The whole millimetres, with the exact value in brackets when they round it inward.
      if (lKind == EDIT_BOUND_LOWER ? LONGLONG(v) * 10 < lBound : lBound < LONGLONG(v) * 10)
        return Number(v) + u"(" + Decimals(lBound, 10, 1) + u")";
      return Number(v);
    case EDIT_UNIT_TENTH_MM: return Decimals(v, 10, 1);
    case EDIT_UNIT_HUNDREDTH_INCH: return Decimals(v, 100, 2);
    case EDIT_UNIT_THOUSANDTH_INCH: return Decimals(v, 1000, 3);
    default: return Number(lBound);
  }
}

// The length kind and limits of a rule, with the caller's maximum (0 or less: none of the caller's).
void LengthLimits(const EditFieldRule* pRule, LONG lCallerMax, LONG* pKind, LONG* pMin, LONG* pMax) {
  // An unknown kind is treated as unlimited, with no minimum. Otherwise the smaller maximum wins:
  // a caller's 20 against a rule's 32 gives 20, and a caller's 0 leaves 32.
  LONG kind = pRule->lTextKind;
  if (kind < EDIT_TEXT_CHARS || kind > EDIT_TEXT_UTF8) kind = EDIT_TEXT_UNLIMITED;
  *pKind = kind;
  if (kind == EDIT_TEXT_UNLIMITED) {
    *pMin = 0;
    *pMax = lCallerMax;
    return;
  }
  *pMin = pRule->lMinLength;
  *pMax = lCallerMax > 0 && lCallerMax < pRule->lMaxLength ? lCallerMax : pRule->lMaxLength;
}

DWORD LengthOf(LPCWSTR pszText, LONG lKind) {
  if (lKind == EDIT_TEXT_ANSI) return EditTextAnsiLength(pszText);
  if (lKind == EDIT_TEXT_UTF8) return EditTextUtf8Length(pszText);
  return CharCount(pszText);
}

struct FieldText {
  WCHAR sz[kMaxTextChars + 1] = {};
};

// Text beyond 1024 characters is not read, so the checks see only the first 1024.
void ReadField(HWND hDlg, int nControlId, FieldText* pText) {
  GetDlgItemTextW(hDlg, nControlId, pText->sz, int(kMaxTextChars + 1));
  pText->sz[kMaxTextChars] = 0;
}

// Returns FALSE in every case so that a check can show the message and fail in one statement. The
// limits are left out of the message when the rule has no caption message.
BOOL ShowEditFieldLengthError(HWND hDlg, int nControlId, LONG lMin, LONG lMax, const EditFieldRule* pRule) {
  ShowMessageById(hDlg, pRule->lLengthCaptionMsg, pRule->lLengthTextMsg,
                  pRule->lLengthCaptionMsg != 0 ? pRule->lLengthFormatMsg : 0, MB_ICONWARNING, lMin, lMax);
  FocusDlgItem(hDlg, nControlId);
  return FALSE;
}

// Measures the text in the rule's own unit and reports a length outside the limits. Numeric fields
// and rules with both value bounds pass at once, because their limits are values and not lengths.
BOOL CheckEditFieldLength(HWND hDlg, int nControlId, BOOL bNumeric, LONG lCallerMax, const EditFieldRule* pRule) {
  if (pRule->lCheckKind == EDIT_CHECK_NONE || bNumeric ||
      (pRule->lMinValue != EDIT_NO_BOUND && pRule->lMaxValue != EDIT_NO_BOUND))
    return TRUE;
  LONG kind, mn, mx;
  LengthLimits(pRule, lCallerMax, &kind, &mn, &mx);
  if (pRule->lMaxLength == 0) mn = 0;
  if (kind == EDIT_TEXT_UNLIMITED) return TRUE;
  FieldText text;
  ReadField(hDlg, nControlId, &text);
  LONG length = LONG(LengthOf(text.sz, kind));
  if (length >= mn && length <= mx) return TRUE;
  return ShowEditFieldLengthError(hDlg, nControlId, mn, mx, pRule);
}

// Works in order: empty text, forbidden characters, numeric range, then length. Only a rule
// checked on leaving can return FALSE, after a message. A rule checked while typing corrects the
// field silently and returns TRUE.
BOOL ValidateEditFieldText(HWND hDlg, int nControlId, BOOL bNumeric, LONG lStored, LONG lShown, LONG lCallerMax,
                           const EditFieldRule* pRule) {
  if (!pRule || pRule->lCheckKind == EDIT_CHECK_NONE) return TRUE;
  LONG kind, mn, mx;
  LengthLimits(pRule, lCallerMax, &kind, &mn, &mx);
  FieldText text;
  ReadField(hDlg, nControlId, &text);
  const bool leaving = pRule->lCheckKind == EDIT_CHECK_LEAVING;
  if (!text.sz[0]) {
    if (leaving && mn > 0) return ShowEditFieldRangeError(hDlg, nControlId, TRUE, lStored, lShown, pRule);
    return TRUE;
  }
  // The selection must be read before the text is replaced, because setting the text of an edit
  // control resets it.
  DWORD selStart = 0, selEnd = 0;
  SendDlgItemMessageW(hDlg, nControlId, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                      reinterpret_cast<LPARAM>(&selEnd));
  // The filter edits the local copy only; the control changes when that copy is written back
  // below.
  DWORD removed = FilterEditFieldText(pRule, text.sz);
  if (removed) {
    if (leaving) return ShowEditFieldRangeError(hDlg, nControlId, TRUE, lStored, lShown, pRule);
    if (pRule->lCheckKind == EDIT_CHECK_TYPING) {
      // Setting the text makes a single-line edit control send EN_CHANGE again. The filtered text
      // has nothing more to remove, so a repeated check does not write it here a second time.
      SetDlgItemTextW(hDlg, nControlId, text.sz);
      // The selection moves left by the number of characters removed, stopping at 0: a caret at 5
      // with one character removed goes to 4.
      selStart = selStart > removed ? selStart - removed : 0;
      selEnd = selEnd > removed ? selEnd - removed : 0;
      SendDlgItemMessageW(hDlg, nControlId, EM_SETSEL, selStart, selEnd);
    }
  } else if (leaving && (bNumeric || IsDigitsOnly(text.sz)) &&
             !IsWithinRange(text.sz, lStored, lShown, pRule->lMinValue, pRule->lMaxValue)) {
    return ShowEditFieldRangeError(hDlg, nControlId, TRUE, lStored, lShown, pRule);
  }
  // Text over the limit is cut without a message, for both kinds of check. This runs after the
  // filter so that removed characters do not use up the limit.
  if (kind != EDIT_TEXT_UNLIMITED && CutText(text.sz, kind, mx)) {
    SetDlgItemTextW(hDlg, nControlId, text.sz);
    SendDlgItemMessageW(hDlg, nControlId, EM_SETSEL, selStart, selEnd);
  }
  return TRUE;
}

// Writes a value given in its stored unit and keeps the user's selection. When FormatEditValue
// refuses the pair of units, the field stays as it was.
void WriteValue(HWND hDlg, int nControlId, LONG lValue, LONG lStored, LONG lShown) {
  WCHAR out[64];
  if (!FormatEditValue(lValue, lStored, lShown, out, 64)) return;
  DWORD selStart = 0, selEnd = 0;
  SendDlgItemMessageW(hDlg, nControlId, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                      reinterpret_cast<LPARAM>(&selEnd));
  SetDlgItemTextW(hDlg, nControlId, out);
  SendDlgItemMessageW(hDlg, nControlId, EM_SETSEL, selStart, selEnd);
}

}  // namespace

// ---- the table -----------------------------------------------------------------------------------

void LoadEditFieldRules(ModelDataFile* pFile, const CMNDCDATA* pCmn) {
  // The old rules go first, so loading another model neither leaks them nor leaves a rule the new
  // model lacks. With no file the table stays empty and the callers' own limits apply.
  FreeEditFieldRules();
  if (!pFile) return;
  for (EditFieldRuleEntry& row : g_EditFieldRuleTable) {
    DWORD dwSection = FindModelSection(pFile, row.pszKeyword);
    if (!dwSection) continue;
    row.pRule = ReadRule(pFile, dwSection);
    // Without the device data, the custom paper fields keep the bounds from the model data.
    if (!row.pRule || !pCmn) continue;
    SIZE32 mn, mx;
    GetUserPaperRange(pCmn, &mn, &mx);
    if (row.lControlId == kCustomPaperWidthId) {
      row.pRule->lMinValue = mn.cx;
      row.pRule->lMaxValue = mx.cx;
    } else if (row.lControlId == kCustomPaperLengthId) {
      row.pRule->lMinValue = mn.cy;
      row.pRule->lMaxValue = mx.cy;
    }
  }
}

// Clearing each pointer lets this run again without harm. Pointers obtained earlier from
// FindEditFieldRule are invalid afterwards.
void FreeEditFieldRules() {
  for (EditFieldRuleEntry& row : g_EditFieldRuleTable) {
    FreeRule(row.pRule);
    row.pRule = nullptr;
  }
}

// Null means either an unknown control or a row without a loaded rule. The table keeps ownership,
// and a change made through the pointer affects every later check.
EditFieldRule* FindEditFieldRule(LONG lControlId) {
  for (const EditFieldRuleEntry& row : g_EditFieldRuleTable)
    if (row.lControlId == lControlId) return row.pRule;
  return nullptr;
}

// ---- values -------------------------------------------------------------------------------------

void ConvertEditValue(LONG lFrom, LONG lTo, LONG lBoundKind, LONG* pValue) {
  // The value is left as it is when the units are equal or either lies outside 1 to 4, which is
  // how values without a unit pass through.
  if (!pValue || lFrom < 1 || lFrom > 4 || lTo < 1 || lTo > 4 || lFrom == lTo) return;
  // Factors b / c from unit to unit.
  static const LONG kFactor[4][4][2] = {
      {{1, 1}, {10, 1}, {1000, 254}, {10000, 254}},
      {{1, 10}, {1, 1}, {100, 254}, {1000, 254}},
      {{254, 1000}, {254, 100}, {1, 1}, {10, 1}},
      {{254, 10000}, {254, 1000}, {1, 10}, {1, 1}},
  };
  // 64-bit arithmetic keeps the product with factors up to 10000 from overflowing. Rounding works
  // on the magnitude and the sign is put back at the end, so -x converts to the mirror image of x.
  long long a = *pValue;
  bool negative = a < 0;
  if (negative) a = -a;
  // 2100 tenths of a millimetre in hundredths of an inch is 2100 * 100 / 254, about 826.8. A lower
  // bound rounds up to 827, an upper bound down to 826, and a plain value to the nearest, 827.
  long long b = kFactor[lFrom - 1][lTo - 1][0], c = kFactor[lFrom - 1][lTo - 1][1];
  long long r;
  if (lFrom == EDIT_UNIT_TENTH_MM && lTo == EDIT_UNIT_MM)
    r = (a + 5) / 10;  // whole millimetres round to the nearest, bounds too
  else if (lBoundKind == EDIT_BOUND_LOWER)
    r = (a * b + c - 1) / c;
  else if (lBoundKind == EDIT_BOUND_UPPER)
    r = a * b / c;
  else
    r = (a * b + c / 2) / c;
  *pValue = Saturate(negative ? -r : r);
}

// Returns the number in the shown unit, so it can be compared only with a bound converted to that
// unit. Whole millimetres drop the decimals: "12.7" is read as 127 tenths and gives 12.
LONG ParseEditValue(LPCWSTR pszText, LONG lShownUnit) {
  if (!pszText) return 0;
  switch (lShownUnit) {
    case EDIT_UNIT_MM: return ParseDecimal1(pszText) / 10;
    case EDIT_UNIT_TENTH_MM: return ParseDecimal1(pszText);
    case EDIT_UNIT_HUNDREDTH_INCH: return ParseDecimal2(pszText);
    case EDIT_UNIT_THOUSANDTH_INCH: return ParseDecimal3(pszText);
    default: {
      // The leading decimal integer.
      const WCHAR* p = pszText;
      while (*p == u' ') ++p;
      // One sign is accepted and reading stops at the first character that is not a digit, so
      // "12ab" gives 12 and text without digits gives 0.
      bool negative = *p == u'-';
      if (*p == u'-' || *p == u'+') ++p;
      long long v = 0;
      while (*p >= u'0' && *p <= u'9') {
        v = v * 10 + (*p++ - u'0');
        // Capping at each step keeps a long run of digits from overflowing. The cap is one above
        // the largest LONG so that -2147483648 can still be reached.
        if (v > 0x80000000ll) v = 0x80000000ll;
      }
      return Saturate(negative ? -v : v);
    }
  }
}

// For the millimetre and inch units lValue is taken as tenths of a millimetre, whatever
// lStoredUnit says. FALSE means nothing was written to pszOut.
BOOL FormatEditValue(LONG lValue, LONG lStoredUnit, LONG lShownUnit, LPWSTR pszOut, DWORD cchOut) {
  if (!pszOut || !cchOut) return FALSE;
  char text[32];
  LONG v = lValue;
  switch (lShownUnit) {
    case EDIT_UNIT_MM:
      snprintf(text, sizeof text, "%d", int(lValue / 10));
      break;
    case EDIT_UNIT_TENTH_MM:
      FormatDecimal1(lValue, pszOut, cchOut);
      return TRUE;
    case EDIT_UNIT_HUNDREDTH_INCH:
      ConvertEditValue(EDIT_UNIT_TENTH_MM, EDIT_UNIT_HUNDREDTH_INCH, EDIT_BOUND_NONE, &v);
      FormatDecimal2(v, pszOut, cchOut);
      return TRUE;
    case EDIT_UNIT_THOUSANDTH_INCH:
      // Thousandths of an inch round down while hundredths round to the nearest: 2100 tenths of a
      // millimetre gives 8267 here and 827 above.
      ConvertEditValue(EDIT_UNIT_TENTH_MM, EDIT_UNIT_THOUSANDTH_INCH, EDIT_BOUND_UPPER, &v);
      FormatDecimal3(v, pszOut, cchOut);
      return TRUE;
    default:
      if (lStoredUnit != EDIT_UNIT_NONE) return FALSE;
      snprintf(text, sizeof text, "%d", int(lValue));
  }
  DWORD i = 0;
  // Text too long for the buffer is cut, and the result is terminated even when cchOut is 1.
  for (; text[i] && i + 1 < cchOut; ++i) pszOut[i] = WCHAR(text[i]);
  pszOut[i] = 0;
  return TRUE;
}

// The bound is converted to the shown unit, rounding up, and not the typed text to the stored
// unit. A minimum of 1000 tenths of a millimetre becomes 394 hundredths of an inch, so 393 is
// refused.
BOOL IsNotBelowMinimum(LPCWSTR pszText, LONG lStoredUnit, LONG lShownUnit, LONG lMinimum) {
  if (lMinimum == EDIT_NO_BOUND) return TRUE;
  ConvertEditValue(lStoredUnit, lShownUnit, EDIT_BOUND_LOWER, &lMinimum);
  return ParseEditValue(pszText, lShownUnit) >= lMinimum;
}

// The maximum rounds down instead: 1000 tenths of a millimetre becomes 393 hundredths of an inch,
// so 394 is refused.
BOOL IsNotAboveMaximum(LPCWSTR pszText, LONG lStoredUnit, LONG lShownUnit, LONG lMaximum) {
  if (lMaximum == EDIT_NO_BOUND) return TRUE;
  ConvertEditValue(lStoredUnit, lShownUnit, EDIT_BOUND_UPPER, &lMaximum);
  return ParseEditValue(pszText, lShownUnit) <= lMaximum;
}

BOOL IsWithinRange(LPCWSTR pszText, LONG lStoredUnit, LONG lShownUnit, LONG lMinimum, LONG lMaximum) {
  return IsNotBelowMinimum(pszText, lStoredUnit, lShownUnit, lMinimum) &&
         IsNotAboveMaximum(pszText, lStoredUnit, lShownUnit, lMaximum);
}

// ---- texts --------------------------------------------------------------------------------------

DWORD EditTextAnsiLength(LPCWSTR pszText) {
  DWORD n = 0;
  for (DWORD i = 0; pszText && i < kMaxTextChars && pszText[i]; ++i) n += AnsiBytes(pszText[i]);
  return n;
}

DWORD EditTextUtf8Length(LPCWSTR pszText) {
  DWORD n = 0;
  for (DWORD i = 0; pszText && i < kMaxTextChars && pszText[i]; ++i) n += Utf8Bytes(pszText + i);
  return n;
}

// Removes in place the characters the rule does not accept and returns how many went. With digits
// forbidden by the list "0", "1020" becomes "12" and the result is 2.
DWORD FilterEditFieldText(const EditFieldRule* pRule, LPWSTR pszText) {
  if (!pRule || !pszText) return 0;
  DWORD removed = 0;
  for (int block = 0; block < 4; ++block) {
    const EditFieldClassBlock& b = pRule->aClass[block];
    // A block of another kind places no restriction on its class.
    if (b.lKind != EDIT_CLASS_ALLOW && b.lKind != EDIT_CLASS_FORBID) continue;
    DWORD i = 0;
    while (pszText[i]) {
      WCHAR ch = pszText[i];
      bool remove = false;
      if (LooksAt(block, ch)) {
        bool listed = InList(b, ch, block);
        // An empty list therefore bars the whole class under ALLOW and nothing under FORBID.
        remove = b.lKind == EDIT_CLASS_ALLOW ? !listed : listed;
      }
      if (remove) {
        // Moves the rest of the text down, terminator included. The index stays put because the
        // next character now sits at the same position.
        for (DWORD k = i; pszText[k]; ++k) pszText[k] = pszText[k + 1];
        ++removed;
      } else {
        ++i;
      }
    }
  }
  return removed;
}

// ---- the checks ---------------------------------------------------------------------------------

void LimitEditFieldText(HWND hDlg, int nControlId, LONG lDefaultLimit) {
  // A rule takes precedence over the caller's default even when its text is unlimited; then no
  // limit is sent. EM_LIMITTEXT counts characters, so limits in bytes are left to the later
  // checks. A limit of 0 restores the control's own maximum.
  const EditFieldRule* pRule = FindEditFieldRule(nControlId);
  if (pRule) {
    if (pRule->lTextKind != EDIT_TEXT_UNLIMITED)
      SendDlgItemMessageW(hDlg, nControlId, EM_LIMITTEXT, WPARAM(pRule->lMaxLength > 0 ? pRule->lMaxLength : 0), 0);
  } else if (lDefaultLimit > 0) {
    SendDlgItemMessageW(hDlg, nControlId, EM_LIMITTEXT, WPARAM(lDefaultLimit), 0);
  }
}

// Acts only for rules checked while typing; the others wait until the field loses the focus.
BOOL CheckEditFieldOnChange(HWND hDlg, int nControlId, BOOL bNumeric, LONG lStoredUnit, LONG lShownUnit,
                            LONG lMaxLength) {
  const EditFieldRule* pRule = FindEditFieldRule(nControlId);
  if (!pRule || pRule->lCheckKind != EDIT_CHECK_TYPING) return TRUE;
  return ValidateEditFieldText(hDlg, nControlId, bNumeric, lStoredUnit, lShownUnit, lMaxLength, pRule);
}

BOOL CheckEditFieldOnKillFocus(HWND hDlg, int nControlId, BOOL bNumeric, LONG lStoredUnit, LONG lShownUnit,
                               LONG lMaxLength) {
  const EditFieldRule* pRule = FindEditFieldRule(nControlId);
  if (!pRule) return TRUE;
  // The length check comes first and is switched on separately from the character and range check.
  // Its failure ends the call, so the user sees one message and not two.
  if (pRule->lLengthCheckKind == EDIT_LENGTH_CHECK &&
      !CheckEditFieldLength(hDlg, nControlId, bNumeric, lMaxLength, pRule))
    return FALSE;
  if (pRule->lCheckKind == EDIT_CHECK_LEAVING)
    return ValidateEditFieldText(hDlg, nControlId, bNumeric, lStoredUnit, lShownUnit, lMaxLength, pRule);
  // Other kinds: a numeric value outside the range is silently brought to the nearer bound.
  if (pRule->lCheckKind == EDIT_CHECK_NONE) return TRUE;
  FieldText text;
  ReadField(hDlg, nControlId, &text);
  if (!text.sz[0]) return TRUE;
  // Filtering a copy only tests for forbidden characters. Text that contains one is left as typed
  // and not replaced by a bound.
  FieldText filtered = text;
  if (FilterEditFieldText(pRule, filtered.sz)) return TRUE;
  if (!bNumeric && !IsDigitsOnly(text.sz)) return TRUE;
  if (!IsNotBelowMinimum(text.sz, lStoredUnit, lShownUnit, pRule->lMinValue))
    WriteValue(hDlg, nControlId, pRule->lMinValue, lStoredUnit, lShownUnit);
  else if (!IsNotAboveMaximum(text.sz, lStoredUnit, lShownUnit, pRule->lMaxValue))
    WriteValue(hDlg, nControlId, pRule->lMaxValue, lStoredUnit, lShownUnit);
  return TRUE;
}

BOOL ShowEditFieldRangeError(HWND hDlg, int nControlId, BOOL bWithRange, LONG lStoredUnit, LONG lShownUnit,
                             const EditFieldRule* pRule) {
  if (!pRule) return FALSE;
  std::u16string mn = BoundText(pRule->lMinValue, lStoredUnit, lShownUnit, EDIT_BOUND_LOWER);
  std::u16string mx = BoundText(pRule->lMaxValue, lStoredUnit, lShownUnit, EDIT_BOUND_UPPER);
  // A format of 0 leaves the range out of the message. Inch units have a message of their own,
  // separate from the one for millimetres and plain numbers.
  LONG format = !bWithRange ? 0
                : lShownUnit == EDIT_UNIT_HUNDREDTH_INCH || lShownUnit == EDIT_UNIT_THOUSANDTH_INCH
                    ? pRule->lInchRangeFormatMsg
                    : pRule->lRangeFormatMsg;
  ShowMessageByIdStr(hDlg, pRule->lCaptionMsg, pRule->lTextMsg, format, MB_ICONWARNING, mn.c_str(), mx.c_str());
  FocusDlgItem(hDlg, nControlId);
  return FALSE;
}

void SetEditFieldRangeText(HWND hDlg, LPPROPSHEETPAGEW pPage, int nEditId, int nSpinId, int nLabelId,
                           LONG lStoredUnit, LONG lShownUnit) {
  EditFieldRule* pRule = FindEditFieldRule(nEditId);
  if (!pRule) return;
  // The longest custom paper depends on the selected device options, so the maximum is worked out
  // afresh. It is stored in the shared rule, so later checks of this field use it too.
  if (nEditId == kCustomPaperLengthId) {
    SIZE32 mn, mx;
    GetUserPaperRangeOpt(GetSheetDevOption(pPage), static_cast<const DevOptionEntry*>(GetDevOptionTable()),
                         g_pCmnDevCap, &mn, &mx);
    pRule->lMaxValue = mx.cy;
  }
  LONG lo = pRule->lMinValue, hi = pRule->lMaxValue;
  ConvertEditValue(lStoredUnit, lShownUnit, EDIT_BOUND_LOWER, &lo);
  ConvertEditValue(lStoredUnit, lShownUnit, EDIT_BOUND_UPPER, &hi);
  WCHAR szLo[32], szHi[32];
  std::u16string low, high;
  const char* unit = "";
  switch (lShownUnit) {
    case EDIT_UNIT_MM: low = Number(lo), high = Number(hi), unit = "mm "; break;
    case EDIT_UNIT_TENTH_MM: low = Decimals(lo, 10, 1), high = Decimals(hi, 10, 1), unit = "mm "; break;
    case EDIT_UNIT_HUNDREDTH_INCH: FormatDecimal2(lo, szLo, 32), FormatDecimal2(hi, szHi, 32), unit = "inch "; break;
    case EDIT_UNIT_THOUSANDTH_INCH: FormatDecimal3(lo, szLo, 32), FormatDecimal3(hi, szHi, 32), unit = "inch "; break;
    default: low = Number(lo), high = Number(hi);
  }
  // The inch cases write szLo and szHi directly and leave these strings empty; the other cases
  // fill the strings, which are copied here.
  if (!low.empty()) {
    lstrcpynW(szLo, low.c_str(), 32);
    lstrcpynW(szHi, high.c_str(), 32);
  }
  // The field accepts as many characters as the longer bound has: with "90" and "1200" the limit
  // is 4.
  int longest = lstrlenW(szLo) > lstrlenW(szHi) ? lstrlenW(szLo) : lstrlenW(szHi);
  SendDlgItemMessageW(hDlg, nEditId, EM_LIMITTEXT, WPARAM(longest), 0);
  SpinSetRange32(hDlg, nSpinId, hi, lo);
  std::u16string label = Ascii(unit) + u"[" + szLo + u"..." + szHi + u"]";
  SetDlgItemTextW(hDlg, nLabelId, label.c_str());
}

BOOL CheckTextByKeyword(LPCSTR pszKeyword, LPCWSTR pszText, LONG lMaxLength) {
  if (!pszKeyword || !pszText) return TRUE;
  const EditFieldRule* pRule = nullptr;
  for (const EditFieldRuleEntry& row : g_EditFieldRuleTable) {
    // Names are compared without regard to ASCII case and only over the shorter length, so
    // "PerPage" selects the PerPageEditListName row. The search ends at the first match even if
    // that row has no rule, and the text then passes.
    size_t n = std::strlen(pszKeyword), m = std::strlen(row.pszKeyword);
    size_t k = n < m ? n : m;
    bool same = true;
    for (size_t i = 0; i < k && same; ++i) same = LowerAsciiChar(pszKeyword[i]) == LowerAsciiChar(row.pszKeyword[i]);
    if (same) {
      pRule = row.pRule;
      break;
    }
  }
  if (!pRule || pRule->lCheckKind == EDIT_CHECK_NONE) return TRUE;
  // Only lengths in characters or ANSI bytes are checked here. For UTF-8 and unlimited rules the
  // kind becomes 0, and the text passes once its characters are accepted.
  LONG kind = pRule->lTextKind == EDIT_TEXT_CHARS || pRule->lTextKind == EDIT_TEXT_ANSI ? pRule->lTextKind : 0;
  LONG mn = pRule->lMinLength;
  LONG mx = lMaxLength > 0 && lMaxLength < pRule->lMaxLength ? lMaxLength : pRule->lMaxLength;
  // The filter works on a copy, so the caller's text is not changed. At most 1023 characters are
  // copied and judged.
  WCHAR copy[kMaxTextChars] = {};
  lstrcpynW(copy, pszText, int(kMaxTextChars));
  // One forbidden character is enough to refuse the text; nothing is corrected here, unlike in the
  // dialog checks.
  if (FilterEditFieldText(pRule, copy)) return FALSE;
  if (!kind) return TRUE;
  LONG length = LONG(kind == EDIT_TEXT_CHARS ? CharCount(copy) : EditTextAnsiLength(copy));
  if (mn > 0 && length < mn) return FALSE;
  return length <= mx;
}
