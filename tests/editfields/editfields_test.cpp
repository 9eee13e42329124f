// Edit-field rules: unit conversions with their rounding of bounds, decimal texts, the rules read
// from the model, character filtering and length cuts while typing, range errors and silent
// corrections when a field is left, the custom paper range label, and texts from elsewhere.
#include <gtest/gtest.h>
#include <commctrl.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/numtext.h"
#include "messagetables.h"
#include "settings/editfields.h"
#include "temp_model.h"
#include "vdfc/builder.h"
#include "zplat/system.h"
#include "zplat/testkit.h"
#include "zplat/user.h"

namespace {

using rulestest::Open;
using rulestest::TempDataFile;

// ---- values -----------------------------------------------------------------------------------

TEST(EditValues, ConversionsRoundBoundsInward) {
  // A lower bound in inches is rounded up and an upper one down, so a converted bound never admits
  // a value outside the stored range. Without a bound the nearest value counts: 2100 tenths of a
  // millimetre are 826.77 hundredths of an inch and become 827.
  struct Case {
    LONG from, to, bound, in, out;
  } cases[] = {
      {EDIT_UNIT_TENTH_MM, EDIT_UNIT_HUNDREDTH_INCH, EDIT_BOUND_LOWER, 1400, 552},   // 551.18 up
      {EDIT_UNIT_TENTH_MM, EDIT_UNIT_HUNDREDTH_INCH, EDIT_BOUND_UPPER, 2970, 1169},  // 1169.29 down
      {EDIT_UNIT_TENTH_MM, EDIT_UNIT_HUNDREDTH_INCH, EDIT_BOUND_NONE, 2100, 827},
      {EDIT_UNIT_TENTH_MM, EDIT_UNIT_THOUSANDTH_INCH, EDIT_BOUND_NONE, 2970, 11693},
      {EDIT_UNIT_TENTH_MM, EDIT_UNIT_MM, EDIT_BOUND_LOWER, 1004, 100},  // to the nearest, bounds too
      {EDIT_UNIT_TENTH_MM, EDIT_UNIT_MM, EDIT_BOUND_UPPER, 2976, 298},
      {EDIT_UNIT_MM, EDIT_UNIT_TENTH_MM, EDIT_BOUND_NONE, 297, 2970},
      {EDIT_UNIT_HUNDREDTH_INCH, EDIT_UNIT_TENTH_MM, EDIT_BOUND_NONE, 850, 2159},
      {EDIT_UNIT_THOUSANDTH_INCH, EDIT_UNIT_HUNDREDTH_INCH, EDIT_BOUND_UPPER, 8505, 850},
      {EDIT_UNIT_TENTH_MM, EDIT_UNIT_HUNDREDTH_INCH, EDIT_BOUND_LOWER, -1400, -552},  // magnitude, then the sign
      {EDIT_UNIT_TENTH_MM, 7, EDIT_BOUND_NONE, 1234, 1234},                         // unknown unit: unchanged
      {EDIT_UNIT_MM, EDIT_UNIT_THOUSANDTH_INCH, EDIT_BOUND_NONE, 0x7FFFFFFF, 0x7FFFFFFF},  // saturates
  };
  for (const Case& c : cases) {
    // The conversion works in place, so it gets a copy and the table row stays intact for the
    // failure note.
    LONG v = c.in;
    ConvertEditValue(c.from, c.to, c.bound, &v);
    EXPECT_EQ(c.out, v) << c.from << "->" << c.to << " of " << c.in;
  }
}

TEST(EditValues, DecimalTexts) {
  struct Case {
    // The third decimal is dropped, so 1.256 gives 125. A character that is no digit still takes
    // up its decimal place as a zero: 1.x5 reads as 1.05, hence 105. A text without a number gives
    // 0, not an error.
    const char16_t* text;
    LONG hundredths;
  } cases[] = {{u"1.5", 150}, {u"-0.25", -25}, {u"1.256", 125}, {u".5", 50}, {u" +2", 200}, {u"1.x5", 105}, {u"abc", 0}};
  // The note names just the first character of the text; rows that begin alike are told apart by
  // their expected value.
  for (const Case& c : cases) EXPECT_EQ(c.hundredths, TextToHundredths(c.text)) << std::string(c.text, c.text + 1);
  // One decimal is kept and the rest cut towards zero, so 2.99 gives 29 tenths and -2.99 gives
  // -29, not -30.
  EXPECT_EQ(29, ParseDecimal1(u"2.99"));
  EXPECT_EQ(-29, ParseDecimal1(u"-2.99"));
  WCHAR out[16];
  // The whole part of -5 tenths is 0, which carries no sign of its own, so the minus has to be
  // written separately.
  FormatDecimal1(-5, out, 16);
  EXPECT_EQ(std::u16string(u"-0.5"), out);
  FormatDecimal2(1234, out, 16);
  EXPECT_EQ(std::u16string(u"12.34"), out);
  FormatDecimal3(7, out, 16);
  EXPECT_EQ(std::u16string(u"0.007"), out);
  // The size counts the terminating null: of 123.456, three characters fit into a buffer of four.
  FormatDecimal3(123456, out, 4);  // cut to the room there is
  EXPECT_EQ(std::u16string(u"123"), out);
}

// Showing a value does not round the same way as ConvertEditValue: 2976 tenths show as 297 whole
// millimetres, where the conversion of an upper bound gives 298. Hundredths of an inch are rounded
// (8.267 shows as 8.27), thousandths are truncated.
TEST(EditValues, ShownValues) {
  struct Case {
    LONG value, stored, shown;
    const char16_t* text;
  } cases[] = {
      {2976, EDIT_UNIT_TENTH_MM, EDIT_UNIT_MM, u"297"},
      {2976, EDIT_UNIT_TENTH_MM, EDIT_UNIT_TENTH_MM, u"297.6"},
      {2100, EDIT_UNIT_TENTH_MM, EDIT_UNIT_HUNDREDTH_INCH, u"8.27"},
      {2970, EDIT_UNIT_TENTH_MM, EDIT_UNIT_THOUSANDTH_INCH, u"11.692"},  // truncated
      {42, EDIT_UNIT_NONE, EDIT_UNIT_NONE, u"42"},
  };
  for (const Case& c : cases) {
    WCHAR out[32] = {};
    ASSERT_TRUE(FormatEditValue(c.value, c.stored, c.shown, out, 32));
    EXPECT_EQ(std::u16string(c.text), out);
  }
  WCHAR out[32];
  // A value stored with a unit cannot be shown without one, so the call reports failure.
  EXPECT_FALSE(FormatEditValue(5, EDIT_UNIT_TENTH_MM, EDIT_UNIT_NONE, out, 32));
  // Whole millimetres drop the typed fraction, so 297.9 counts as 297.
  EXPECT_EQ(297, ParseEditValue(u"297.9", EDIT_UNIT_MM));
  EXPECT_EQ(827, ParseEditValue(u"8.27", EDIT_UNIT_HUNDREDTH_INCH));
  EXPECT_EQ(12, ParseEditValue(u" 12abc", EDIT_UNIT_NONE));
  // The bounds are converted to the shown unit before comparing. The lower bound 1400 is 551.18
  // hundredths, rounded up to 552, so 5.52 just passes and 5.51 does not.
  EXPECT_TRUE(IsWithinRange(u"5.52", EDIT_UNIT_TENTH_MM, EDIT_UNIT_HUNDREDTH_INCH, 1400, 2970));
  EXPECT_FALSE(IsWithinRange(u"5.51", EDIT_UNIT_TENTH_MM, EDIT_UNIT_HUNDREDTH_INCH, 1400, 2970));
  // With both bounds absent, even a large negative number is in range.
  EXPECT_TRUE(IsWithinRange(u"-99999", EDIT_UNIT_NONE, EDIT_UNIT_NONE, EDIT_NO_BOUND, EDIT_NO_BOUND));
}

// ---- rules from the model ---------------------------------------------------------------------

void Put(std::vector<uint8_t>& b, uint32_t v) {
  // The lowest byte goes first, whatever the byte order of the machine running the test.
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// Describes one field rule for ModelWith. The defaults stand for a rule that demands nothing: no
// value bounds, unlimited text, no character classes and no checks, so a test sets just the
// members it is about.
struct RuleSpec {
  std::string keyword;
  LONG textKind = EDIT_TEXT_UNLIMITED, minLength = 0, maxLength = 0;
  LONG minValue = EDIT_NO_BOUND, maxValue = EDIT_NO_BOUND;
  LONG classKind[4] = {0, 0, 0, 0};
  std::vector<uint8_t> classChars[4];  // block 2: UTF-16 little-endian pairs
  LONG checkKind = 0, caption = 0, text = 0, rangeFormat = 0, inchFormat = 0;
  LONG lengthKind = 0, lengthCaption = 0, lengthText = 0, lengthFormat = 0;

  // The rule's bytes as they stand from the range record on.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> b;
    // Six zeros fill the range record. With the six values after it, the first class block starts
    // at byte 48 and its character count stands at byte 52, which the damaged-rule test relies on.
    for (int i = 0; i < 6; ++i) Put(b, 0);
    Put(b, uint32_t(textKind));
    Put(b, uint32_t(minLength));
    Put(b, uint32_t(maxLength));
    Put(b, uint32_t(minValue));
    Put(b, uint32_t(maxValue));
    Put(b, 0);
    for (int i = 0; i < 4; ++i) {
      Put(b, uint32_t(classKind[i]));
      // Block 2 holds two bytes per character, so its count is half the byte size: the four bytes
      // for backslash and slash give 2. The other blocks count bytes.
      Put(b, uint32_t(i == 2 ? classChars[i].size() / 2 : classChars[i].size()));
      // The characters follow without padding, so what comes after them moves with their number
      // and may be unaligned.
      b.insert(b.end(), classChars[i].begin(), classChars[i].end());
    }
    for (LONG v : {checkKind, caption, text, rangeFormat, inchFormat, lengthKind, lengthCaption, lengthText,
                   lengthFormat, LONG(0)})
      Put(b, uint32_t(v));
    return b;
  }
};

// A model file with the messages of the checks and the given rule sections, appended to the end
// of the section chain (their bytes stand right behind each section's range record).
std::vector<uint8_t> ModelWith(const std::vector<RuleSpec>& rules) {
  // The number in each Msg_ name is what the rules refer to: caption 10 in RangeRule means
  // Msg_010. The builder's finished bytes are then extended by hand with the rule sections.
  vdfc::ModelBuilder b;
  b.section("MessageStr")
      .item("Msg_010", u"Input error")
      .item("Msg_011", u"The value is out of range.")
      .item("Msg_012", u"\\nAllowed: %s to %s")
      .item("Msg_013", u"\\nAllowed (inch): %s to %s")
      .item("Msg_014", u"Length")
      .item("Msg_015", u"The text is too long.")
      .item("Msg_016", u"\\n%d to %d characters");
  std::vector<uint8_t> bytes = b.bytes();
  uint32_t chainEnd = 0;
  // The four bytes at offset 4 hold the offset where the section chain ends.
  std::memcpy(&chainEnd, &bytes[4], 4);
  // The last section of the chain.
  uint32_t last = 8;
  // The first section starts at byte 8, and each one keeps the offset of its successor at byte 48.
  // The last is the one whose link reaches the chain end.
  for (;;) {
    uint32_t next = 0;
    std::memcpy(&next, &bytes[last + 48], 4);
    if (next >= chainEnd || next == 0) break;
    last = next;
  }
  for (const RuleSpec& r : rules) {
    while (bytes.size() % 4) bytes.push_back(0);
    uint32_t at = uint32_t(bytes.size());
    // The previous section's link is turned to the new one. Offsets are kept instead of pointers
    // because growing the vector may move its bytes.
    std::memcpy(&bytes[last + 48], &at, 4);
    // The 64 zeroed bytes are the section header: the keyword at the front, the link at byte 48.
    // The keyword must stay short of 48 bytes or it would run into the link.
    std::vector<uint8_t> section(64, 0);
    std::memcpy(section.data(), r.keyword.data(), r.keyword.size());
    std::vector<uint8_t> rule = r.Bytes();
    section.insert(section.end(), rule.begin(), rule.end());
    bytes.insert(bytes.end(), section.begin(), section.end());
    // The next round, or the closing step after the loop, writes its link into this section.
    last = at;
  }
  while (bytes.size() % 4) bytes.push_back(0);
  uint32_t end = uint32_t(bytes.size());
  // The last link and the chain end in the file header must both get the padded file size, since
  // equality of the two is what ends a walk along the chain.
  std::memcpy(&bytes[last + 48], &end, 4);
  std::memcpy(&bytes[4], &end, 4);
  return bytes;
}

// One byte per character and no terminator, as the byte-counted class blocks need; block 2 takes
// pairs instead.
std::vector<uint8_t> Chars(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); }

// Gives each test a hidden dialog with the edit fields, spin control and label that the rules
// address by control id. A test calls Load to put its rules and messages in place, sets a field's
// text, runs a check and reads back the text or the message box log. The rules and message tables
// are shared state outside the fixture, so they are set up and freed around every test.
class EditFieldTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    zplat::test::HostTest::SetUp();
    zplat::ResetUser();  // the message boxes an earlier test showed are not this test's
    // The tables must exist before Load, which locks the message table's handle to fill it.
    AllocMessageTables();
    std::memset(&cmn_, 0, sizeof cmn_);
    // The paper limits are tenths of a millimetre. 1004 and 2976 are not whole millimetres, so
    // rounding to 100 and 298 becomes visible in the tests.
    cmn_.sUserPaperWidthMin = 1004;
    cmn_.sUserPaperWidthMax = 2976;
    cmn_.sUserPaperLengthMin = 1400;
    cmn_.sUserPaperLengthMax = 2970;
    // The up-down class has to be registered before the spin control below can be created.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&icc);
    dialog_ = CreateWindowExW(0, u"#32770", u"dialog", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
    // The ids tie the fields to rule keywords: 1011 is Copies, 1417 JobNameCustom, 1421
    // BoxFileName, 1555 and 1559 the custom paper's width and length, 1901 SaveEasy_Name and 1874
    // RecipientUserName.
    for (int id : {1011, 1417, 1421, 1555, 1559, 1900, 1901, 1874, 1870})
      CreateWindowExW(0, u"EDIT", u"", WS_CHILD, 0, 0, 50, 10, dialog_, reinterpret_cast<HMENU>(INT_PTR(id)),
                      nullptr, nullptr);
    CreateWindowExW(0, UPDOWN_CLASSW, u"", WS_CHILD, 0, 0, 10, 10, dialog_, reinterpret_cast<HMENU>(INT_PTR(1556)),
                    nullptr, nullptr);
    CreateWindowExW(0, u"STATIC", u"", WS_CHILD, 0, 0, 50, 10, dialog_, reinterpret_cast<HMENU>(INT_PTR(1557)),
                    nullptr, nullptr);
  }
  void TearDown() override {
    // Destroying the dialog destroys its child controls too.
    DestroyWindow(dialog_);
    // FindEditFieldRule looks rules up without any context, so a rule left loaded would be found
    // by the next test.
    FreeEditFieldRules();
    FreeMessageTables();
    zplat::test::HostTest::TearDown();
  }
  void Load(const std::vector<RuleSpec>& rules) {
    TempDataFile file(ModelWith(rules));
    auto f = Open(file);
    // A failure here leaves Load but not the calling test, which then runs on without rules.
    ASSERT_NE(nullptr, f);
    HGLOBAL h = GetMessageStrTable();
    auto* table = static_cast<WCHAR*>(GlobalLock(h));
    LoadMessageTable(f.get(), "MessageStr", table, MESSAGE_ENTRY_LENGTH);
    GlobalUnlock(h);
    // The common data goes along because the custom paper rules take their range from it, not from
    // the section.
    LoadEditFieldRules(f.get(), &cmn_);
  }
  void SetText(int id, const char16_t* text) { SetDlgItemTextW(dialog_, id, text); }
  std::u16string Text(int id) {
    WCHAR buf[1100] = {};
    GetDlgItemTextW(dialog_, id, buf, 1100);
    return buf;
  }
  // Builds a rule whose range messages point at Msg_010 to Msg_013. The value bounds stay open
  // until the caller sets them or, for custom paper, the common data supplies them.
  static RuleSpec RangeRule(const std::string& keyword, LONG check) {
    RuleSpec r;
    r.keyword = keyword;
    r.checkKind = check;
    r.caption = 10;
    r.text = 11;
    r.rangeFormat = 12;
    r.inchFormat = 13;
    return r;
  }

  CMNDCDATA cmn_;
  HWND dialog_ = nullptr;
};

TEST_F(EditFieldTest, RulesAreReadPerSectionAndTheCustomPaperTakesTheModelRange) {
  RuleSpec copies = RangeRule("Copies", EDIT_CHECK_LEAVING);
  copies.minValue = 1;
  copies.maxValue = 9999;
  RuleSpec width = RangeRule("UserPaper_Width", EDIT_CHECK_LEAVING);
  // These bounds must not survive loading: the lookup below expects 1004 and 2976 from the common
  // data.
  width.minValue = 5;
  width.maxValue = 6;
  Load({copies, width});
  const EditFieldRule* r = FindEditFieldRule(1011);
  ASSERT_NE(nullptr, r);
  EXPECT_EQ(9999, r->lMaxValue);
  EXPECT_EQ(EDIT_CHECK_LEAVING, r->lCheckKind);
  EXPECT_EQ(13, r->lInchRangeFormatMsg);
  ASSERT_NE(nullptr, FindEditFieldRule(1555));
  EXPECT_EQ(1004, FindEditFieldRule(1555)->lMinValue);
  EXPECT_EQ(2976, FindEditFieldRule(1555)->lMaxValue);
  EXPECT_EQ(nullptr, FindEditFieldRule(1559));  // no section: no rule
  EXPECT_EQ(nullptr, FindEditFieldRule(4242));
}

TEST_F(EditFieldTest, ADamagedRuleIsNoRule) {
  RuleSpec name;
  name.keyword = "JobNameCustom";
  name.classKind[0] = EDIT_CLASS_ALLOW;
  name.classChars[0] = Chars("abc");
  std::vector<uint8_t> bytes = ModelWith({name});
  // A character count far beyond the file.
  size_t ruleSize = name.Bytes().size();
  // Counts back from the file end over padding and rule. Sections start on a multiple of four and
  // the header has 64 bytes, so the padding depends on the rule size alone: 123 bytes here, hence
  // one byte.
  size_t ruleStart = bytes.size() - (4 - ruleSize % 4) % 4 - ruleSize;
  uint32_t count = 0x7FFFFFF0;
  // Byte 52 is the character count of the first class block. Read as it stands, it would lead far
  // past the end of the file, so the whole rule has to be dropped.
  std::memcpy(&bytes[ruleStart + 52], &count, 4);
  TempDataFile file(bytes);
  auto f = Open(file);
  LoadEditFieldRules(f.get(), &cmn_);
  EXPECT_EQ(nullptr, FindEditFieldRule(1417));
  // A section cut short by the end of the file.
  bytes.resize(bytes.size() - 30);
  TempDataFile cut(bytes);
  auto g = Open(cut);
  LoadEditFieldRules(g.get(), &cmn_);
  EXPECT_EQ(nullptr, FindEditFieldRule(1417));
}

TEST_F(EditFieldTest, TypingFiltersCharactersAndCutsTheLength) {
  RuleSpec name;
  name.keyword = "JobNameCustom";
  name.checkKind = EDIT_CHECK_TYPING;
  name.textKind = EDIT_TEXT_CHARS;
  name.maxLength = 6;
  name.classKind[2] = EDIT_CLASS_FORBID;
  // Backslash and slash as UTF-16 pairs, low byte first.
  name.classChars[2] = {'\\', 0, '/', 0};
  Load({name});
  SetText(1417, u"a\\b/c\\d");
  // The caret stands behind the seventh and last character, so all three forbidden ones lie before
  // it.
  SendDlgItemMessageW(dialog_, 1417, EM_SETSEL, 7, 7);
  EXPECT_TRUE(CheckEditFieldOnChange(dialog_, 1417, FALSE, 0, 0, 0));
  EXPECT_EQ(u"abcd", Text(1417));
  DWORD start = 0, end = 0;
  SendDlgItemMessageW(dialog_, 1417, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(4u, start);  // moved back by the three removed
  SetText(1417, u"abcdefgh");
  EXPECT_TRUE(CheckEditFieldOnChange(dialog_, 1417, FALSE, 0, 0, 0));
  EXPECT_EQ(u"abcdef", Text(1417));
  SetText(1417, u"abcdefgh");  // the caller's maximum is smaller
  // The last argument is the caller's own maximum; here 3 wins over the rule's 6.
  EXPECT_TRUE(CheckEditFieldOnChange(dialog_, 1417, FALSE, 0, 0, 3));
  EXPECT_EQ(u"abc", Text(1417));
  // Corrections while typing are silent.
  EXPECT_TRUE(zplat::MessageBoxLog().empty());
}

TEST_F(EditFieldTest, ByteLengthsCountDoubleByteAndUtf8Characters) {
  ZPlatSetLocale(0x0411);  // Japanese: double-byte ANSI
  RuleSpec ansi;
  ansi.keyword = "BoxFileName";
  ansi.checkKind = EDIT_CHECK_TYPING;
  ansi.textKind = EDIT_TEXT_ANSI;
  // Each kana takes two bytes in this code page, so six need 12 and the text is cut to five, never
  // through the middle of a character. Six Latin letters need 6 bytes and stay whole.
  ansi.maxLength = 10;
  RuleSpec utf8;
  utf8.keyword = "SaveEasy_Name";
  utf8.checkKind = EDIT_CHECK_TYPING;
  utf8.textKind = EDIT_TEXT_UTF8;
  // An accented e takes two bytes in UTF-8: five need 10, and four fill the limit of 8 exactly.
  utf8.maxLength = 8;
  Load({ansi, utf8});
  SetText(1421, u"あいうえおか");
  CheckEditFieldOnChange(dialog_, 1421, FALSE, 0, 0, 0);
  EXPECT_EQ(u"あいうえお", Text(1421));
  SetText(1421, u"abcdef");
  CheckEditFieldOnChange(dialog_, 1421, FALSE, 0, 0, 0);
  EXPECT_EQ(u"abcdef", Text(1421));
  SetText(1901, u"ééééé");
  CheckEditFieldOnChange(dialog_, 1901, FALSE, 0, 0, 0);
  EXPECT_EQ(u"éééé", Text(1901));
  EXPECT_EQ(10u, EditTextAnsiLength(u"あいうえお"));
  EXPECT_EQ(10u, EditTextUtf8Length(u"ééééé"));
  // The locale outlives the test, so it is set to US English again for those that follow.
  ZPlatSetLocale(0x0409);
}

TEST_F(EditFieldTest, LeavingAFieldChecksTheRangeOrCorrectsItSilently) {
  RuleSpec checked = RangeRule("Copies", EDIT_CHECK_LEAVING);
  checked.minValue = 1;
  checked.maxValue = 999;
  // Check kind 0 means no test on leaving. The bounds become 1400 and 2970 from the common data.
  RuleSpec silent = RangeRule("UserPaper_Length", 0);
  Load({checked, silent});
  SetText(1011, u"1000");
  // The answer has to be queued before the check that opens the message box.
  zplat::PushMessageBoxAnswer(IDOK);
  EXPECT_FALSE(CheckEditFieldOnKillFocus(dialog_, 1011, FALSE, EDIT_UNIT_NONE, EDIT_UNIT_NONE, 0));
  ASSERT_EQ(1u, zplat::MessageBoxLog().size());
  EXPECT_EQ(u"Input error", zplat::MessageBoxLog()[0].caption);
  // The message and the range line are joined by a blank, and the backslash and n stored in the
  // model come out as a real line break.
  EXPECT_EQ(u"The value is out of range. \nAllowed: 1 to 999", zplat::MessageBoxLog()[0].text);
  // After the error the focus is back in the field, so the user can correct the entry.
  EXPECT_EQ(GetDlgItem(dialog_, 1011), GetFocus());
  SetText(1011, u"12");
  EXPECT_TRUE(CheckEditFieldOnKillFocus(dialog_, 1011, FALSE, EDIT_UNIT_NONE, EDIT_UNIT_NONE, 0));
  // Without a leaving check the value above the maximum is replaced by it, without a message.
  SetText(1559, u"300");
  EXPECT_TRUE(CheckEditFieldOnKillFocus(dialog_, 1559, TRUE, EDIT_UNIT_TENTH_MM, EDIT_UNIT_MM, 0));
  // 300 mm are 3000 tenths, above 2970, so the maximum is written back in the shown unit.
  EXPECT_EQ(u"297", Text(1559));
  SetText(1559, u"100");
  EXPECT_TRUE(CheckEditFieldOnKillFocus(dialog_, 1559, TRUE, EDIT_UNIT_TENTH_MM, EDIT_UNIT_MM, 0));
  // 100 mm are 1000 tenths, below 1400, so the minimum replaces the text.
  EXPECT_EQ(u"140", Text(1559));
  // The one entry is still that of the copies field; neither correction added another.
  EXPECT_EQ(1u, zplat::MessageBoxLog().size());
}

TEST_F(EditFieldTest, RangeMessagesShowBoundsInTheShownUnit) {
  Load({RangeRule("UserPaper_Width", EDIT_CHECK_LEAVING)});
  const EditFieldRule* r = FindEditFieldRule(1555);
  ASSERT_NE(nullptr, r);
  // In whole millimetres a bound that had to be rounded is followed by its exact value in
  // brackets, while 1000 is exactly 100 and needs none. Inches use the separate inch format. An
  // absent bound is shown as a single blank.
  struct Case {
    LONG min, max, shown;
    const char16_t* text;
  } cases[] = {
      {1004, 2976, EDIT_UNIT_MM, u"The value is out of range. \nAllowed: 100(100.4) to 298(297.6)"},
      {1000, 2970, EDIT_UNIT_MM, u"The value is out of range. \nAllowed: 100 to 297"},
      {1004, 2976, EDIT_UNIT_TENTH_MM, u"The value is out of range. \nAllowed: 100.4 to 297.6"},
      {1400, 2970, EDIT_UNIT_HUNDREDTH_INCH, u"The value is out of range. \nAllowed (inch): 5.52 to 11.69"},
      {EDIT_NO_BOUND, 2970, EDIT_UNIT_TENTH_MM, u"The value is out of range. \nAllowed:   to 297.0"},
  };
  // This points at the loaded rule itself, so each case changes its bounds in place without
  // loading a new model.
  EditFieldRule* rule = FindEditFieldRule(1555);
  for (const Case& c : cases) {
    rule->lMinValue = c.min;
    rule->lMaxValue = c.max;
    zplat::PushMessageBoxAnswer(IDOK);
    EXPECT_FALSE(ShowEditFieldRangeError(dialog_, 1555, TRUE, EDIT_UNIT_TENTH_MM, c.shown, rule));
    EXPECT_EQ(std::u16string(c.text), zplat::MessageBoxLog().back().text);
  }
}

TEST_F(EditFieldTest, LengthTestWhenLeavingAndTextsFromElsewhere) {
  RuleSpec name = RangeRule("RecipientUserName", EDIT_CHECK_LEAVING);
  name.textKind = EDIT_TEXT_CHARS;
  name.minLength = 2;
  name.maxLength = 4;
  name.lengthKind = EDIT_LENGTH_CHECK;
  name.lengthCaption = 14;
  name.lengthText = 15;
  name.lengthFormat = 16;
  name.classKind[1] = EDIT_CLASS_FORBID;
  name.classChars[1] = Chars("0123456789");
  Load({name});
  // One character is below the minimum of 2; the same length messages serve both ends of the
  // range.
  SetText(1874, u"a");
  zplat::PushMessageBoxAnswer(IDOK);
  EXPECT_FALSE(CheckEditFieldOnKillFocus(dialog_, 1874, FALSE, 0, 0, 0));
  EXPECT_EQ(u"Length", zplat::MessageBoxLog().back().caption);
  EXPECT_EQ(u"The text is too long. \n2 to 4 characters", zplat::MessageBoxLog().back().text);
  SetText(1874, u"abc");
  // The text is no number, but both value bounds are open, so the range check lets it through and
  // only the length counts.
  EXPECT_TRUE(CheckEditFieldOnKillFocus(dialog_, 1874, FALSE, 0, 0, 0));
  // Imported texts: a keyword prefix names the rule; digits are forbidden, lengths bounded.
  EXPECT_TRUE(CheckTextByKeyword("Recip", u"abcd", 0));
  // Three characters fit the length, so it is the digit that fails.
  EXPECT_FALSE(CheckTextByKeyword("RecipientUserName", u"ab1", 0));
  EXPECT_FALSE(CheckTextByKeyword("RecipientUserName", u"abcde", 0));
  EXPECT_FALSE(CheckTextByKeyword("RecipientUserName", u"a", 0));
  // Three characters are within the rule's 4 but exceed the caller's limit of 2.
  EXPECT_FALSE(CheckTextByKeyword("RecipientUserName", u"abc", 2));
  // A keyword that matches no rule sets no restriction, so the text is accepted.
  EXPECT_TRUE(CheckTextByKeyword("NoSuchField", u"anything 123", 0));
}

TEST_F(EditFieldTest, CustomPaperRangeLabelSpinAndLimit) {
  Load({RangeRule("UserPaper_Width", EDIT_CHECK_LEAVING)});
  SetEditFieldRangeText(dialog_, nullptr, 1555, 1556, 1557, EDIT_UNIT_TENTH_MM, EDIT_UNIT_TENTH_MM);
  EXPECT_EQ(u"mm [100.4...297.6]", Text(1557));
  LONG lo = 0, hi = 0;
  // The spin control takes the bounds as whole tenths of a millimetre, without the decimal point
  // of the label.
  SendDlgItemMessageW(dialog_, 1556, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
  EXPECT_EQ(1004, lo);
  EXPECT_EQ(2976, hi);
  FindEditFieldRule(1555)->lMinValue = 1400;
  FindEditFieldRule(1555)->lMaxValue = 2970;
  // In inches the label narrows the range to 5.52 and 11.69, the same inward rounding the range
  // check uses.
  SetEditFieldRangeText(dialog_, nullptr, 1555, 1556, 1557, EDIT_UNIT_TENTH_MM, EDIT_UNIT_HUNDREDTH_INCH);
  EXPECT_EQ(u"inch [5.52...11.69]", Text(1557));
  // A field without a rule takes the caller's default limit; a rule's text kind its maximum.
  SetText(1900, u"");
  // No rule is loaded for 1900, so the limit of 5 passed here applies.
  LimitEditFieldText(dialog_, 1900, 5);
  EXPECT_EQ(5, LONG(SendDlgItemMessageW(dialog_, 1900, EM_GETLIMITTEXT, 0, 0)));
}

}  // namespace
