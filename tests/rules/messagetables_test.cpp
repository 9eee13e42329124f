// The six message tables: loading by key number, the later item winning, empty texts, the
// line-break rule, and message boxes built from entry numbers with checked formats.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "framework/controlhelpers.h"
#include "messagetables.h"
#include "msgformat.h"
#include "settings/constraintmsgs.h"
#include "temp_model.h"
#include "textmisses.h"
#include "vdfc/builder.h"
#include "zplat/user.h"

namespace {

using rulestest::Open;
using rulestest::TempDataFile;
using zplat::MessageBoxLog;
using zplat::MessageBoxRecord;
using zplat::PushMessageBoxAnswer;

class MessageTableTest : public ::testing::Test {
 protected:
  void SetUp() override { AllocMessageTables(); }
  void TearDown() override { FreeMessageTables(); }

  // Loads the built file's sections into all six tables, as the start-up pass does.
  void Load(const vdfc::ModelBuilder& b) {
    TempDataFile file(b.bytes());
    auto f = Open(file);
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < MESSAGE_TABLE_COUNT; ++i) {
      auto id = static_cast<MessageTableId>(i);
      HGLOBAL h = GetMessageTableHandle(id);
      auto* table = static_cast<WCHAR*>(GlobalLock(h));
      loaded_[i] = LoadMessageTable(f.get(), GetMessageTableSection(id), table, MESSAGE_ENTRY_LENGTH);
      GlobalUnlock(h);
    }
  }
  std::u16string Entry(MessageTableId id, LONG n) {
    HGLOBAL h = GetMessageTableHandle(id);
    auto* table = static_cast<const WCHAR*>(GlobalLock(h));
    std::u16string text = reinterpret_cast<const char16_t*>(GetMessageEntry(table, n));
    GlobalUnlock(h);
    return text;
  }
  static std::u16string Text(LONG n, DWORD size = 400) {
    std::u16string out(size, u'#');
    GetMessageText(n, reinterpret_cast<LPWSTR>(out.data()), size);
    return std::u16string(out.c_str());
  }

  BOOL loaded_[MESSAGE_TABLE_COUNT] = {};
};

TEST_F(MessageTableTest, KeysNameEntriesByTheirFirstNumberAndTheLaterItemWins) {
  vdfc::ModelBuilder b;
  b.section("MessageStr")
      .item("Msg_0005", u"first")
      .item("Err5", u"second")  // same entry 5, later: wins
      .item("Caption", u"zero")  // no digit: entry 0
      .item("Msg_0998", u"last")
      .item("Msg_0999", u"beyond")  // outside the table
      .item("Msg_0007", u"seven")
      .item("Msg_0007x", u"");  // an empty text keeps the entry
  b.section("CstMessageStr").item("Cst_0002", u"conflict");
  Load(b);

  EXPECT_TRUE(loaded_[MESSAGE_TABLE_MESSAGESTR]);
  EXPECT_TRUE(loaded_[MESSAGE_TABLE_CSTMESSAGESTR]);
  EXPECT_FALSE(loaded_[MESSAGE_TABLE_HINTSTR]);  // section missing
  EXPECT_EQ(Entry(MESSAGE_TABLE_MESSAGESTR, 5), u"second");
  EXPECT_EQ(Entry(MESSAGE_TABLE_MESSAGESTR, 0), u"zero");
  EXPECT_EQ(Entry(MESSAGE_TABLE_MESSAGESTR, 998), u"last");
  EXPECT_EQ(Entry(MESSAGE_TABLE_MESSAGESTR, 7), u"seven");
  EXPECT_EQ(Entry(MESSAGE_TABLE_MESSAGESTR, 999), u"");
  EXPECT_EQ(Entry(MESSAGE_TABLE_MESSAGESTR, -1), u"");
  EXPECT_EQ(Entry(MESSAGE_TABLE_CSTMESSAGESTR, 2), u"conflict");
  EXPECT_EQ(Entry(MESSAGE_TABLE_MESSAGESTR, 2), u"");  // tables stay apart
  EXPECT_TRUE(HasMessageText(5));
  EXPECT_FALSE(HasMessageText(6));
  EXPECT_FALSE(HasMessageText(1000));
}

// A text that is used and not found is recorded once, by table and number; a question whether an
// entry has a text (an optional entry) is no miss, and neither is a text that is found.
TEST_F(MessageTableTest, TextsUsedButMissingAreRecordedOnce) {
  vdfc::ModelBuilder b;
  b.section("MessageStr").item("Msg_005", u"five");
  b.section("HintStr").item("Hint_021", u"hint");
  b.section("ToolChipStr").item("Tip_001", u"heading");
  Load(b);
  ClearMissingTexts();
  auto misses = [] {
    std::string text(1024, '\0');
    text.resize(CopyMissingTexts(text.data(), DWORD(text.size())));
    return text;
  };
  EXPECT_EQ(Text(5), u"five");
  EXPECT_TRUE(HasMessageText(5));
  EXPECT_FALSE(HasMessageText(6));
  EXPECT_EQ(misses(), "");
  EXPECT_EQ(Text(6), u"");
  EXPECT_EQ(Text(6), u"");
  WCHAR hint[64] = {};
  GetHintText(21, hint, 64);
  GetHintText(20, hint, 64);
  EXPECT_EQ(Entry(MESSAGE_TABLE_TOOLCHIPSTR, 1), u"heading");
  EXPECT_EQ(Entry(MESSAGE_TABLE_TOOLCHIPSTR, 211), u"");
  EXPECT_EQ(misses(), "MessageStr 6\nHintStr 20\nToolChipStr 211\n");
  ClearMissingTexts();
  EXPECT_EQ(misses(), "");
}

TEST_F(MessageTableTest, LongTextsAreCutTo349Characters) {
  vdfc::ModelBuilder b;
  b.section("MessageStr").item("M1", std::u16string(600, u'x')).item("M2", u"next");
  Load(b);
  HGLOBAL h = GetMessageStrTable();
  auto* table = static_cast<const WCHAR*>(GlobalLock(h));
  EXPECT_EQ(GetMessageEntryLength(table, 1), 349u);
  GlobalUnlock(h);
  EXPECT_EQ(Entry(MESSAGE_TABLE_MESSAGESTR, 2), u"next");  // the neighbour is untouched
}

TEST_F(MessageTableTest, LineBreakEscapesAndOutputBounds) {
  vdfc::ModelBuilder b;
  b.section("MessageStr")
      .item("M1", u"one\\ntwo\\nthree")
      .item("M2", u"a\\tb\\ \\")  // other escapes and lone backslashes stay
      .item("M3", u"0123456789abcdef");
  Load(b);
  EXPECT_EQ(Text(1), u"one \ntwo \nthree");
  EXPECT_EQ(Text(2), u"a\\tb\\ \\");
  EXPECT_EQ(Text(3, 1), u"");
  EXPECT_EQ(Text(3, 10), u"012345678");
  GetMessageText(3, nullptr, 10);  // harmless
}

TEST_F(MessageTableTest, MessageBoxesTakeCaptionAndTextsByNumberAndFormatSafely) {
  vdfc::ModelBuilder b;
  b.section("MessageStr")
      .item("M1", u"Printer")
      .item("M10", u"Copies must be %d to %d.")
      .item("M11", u"\\nPlease change it.")
      .item("M12", u"No placeholders here.")
      .item("M13", u"Wrong kinds %s %n %d %d %d %")
      .item("M14", u"Paper %s on %s.")
      .item("M15", u"%05d|%-4d|%x|%%");
  Load(b);
  struct Case {
    LONG text, text2;
    const char16_t* expected;
  } cases[] = {
      {10, 0, u"Copies must be 1 to 999."},
      {10, -3, u"Copies must be 1 to 999."},
      {10, 11, u"Copies must be 1 to 999. \nPlease change it."},
      {12, 0, u"No placeholders here."},
      // %s takes the first argument but it is no string, %n is unknown, the placeholders after
      // the second argument have none: all of them stay text.
      {13, 0, u"Wrong kinds %s %n 999 %d %d %"},
      {15, 0, u"00001|999 |%x|%"},
  };
  for (const Case& c : cases) {
    PushMessageBoxAnswer(IDOK);
    size_t before = MessageBoxLog().size();
    EXPECT_EQ(ShowMessageById(nullptr, 1, c.text, c.text2, MB_ICONWARNING, 1, 999), IDOK);
    ASSERT_EQ(MessageBoxLog().size(), before + 1);
    const MessageBoxRecord& box = MessageBoxLog().back();
    EXPECT_EQ(box.caption, u"Printer");
    EXPECT_EQ(box.text, c.expected) << c.text;
    EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONWARNING));
  }
  PushMessageBoxAnswer(IDYES);
  EXPECT_EQ(ShowMessageByIdStr(nullptr, 1, 14, 0, MB_YESNO, u"A4", nullptr), IDYES);
  EXPECT_EQ(MessageBoxLog().back().text, u"Paper A4 on .");
  // String texts given to the number box stay as they stand.
  PushMessageBoxAnswer(IDOK);
  ShowMessageById(nullptr, 1, 14, 0, MB_OK, 5, 6);
  EXPECT_EQ(MessageBoxLog().back().text, u"Paper %s on %s.");
}

TEST(MessageFormatTest, OutputIsBoundedAndTerminated) {
  WCHAR out[8];
  const FormatArg arg{FORMAT_ARG_STRING, 0, u"abcdefghijkl"};
  EXPECT_EQ(FormatModelText(out, 8, u"%s", &arg, 1), 7);
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(out)), u"abcdefg");
  const FormatArg num{FORMAT_ARG_NUMBER, -2147483647 - 1, nullptr};
  WCHAR wide[200];
  FormatModelText(wide, 200, u"%d %999999999999d", &num, 1);
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(wide)), u"-2147483648 %999999999999d");
  const FormatArg two[2] = {{FORMAT_ARG_NUMBER, 999, nullptr}, {FORMAT_ARG_NUMBER, -3, nullptr}};
  FormatModelText(wide, 200, u"%X %06d %c", two, 2);
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(wide)), u"3E7 -00003 %c");
  EXPECT_EQ(FormatModelText(out, 0, u"x", nullptr, 0), 0);
}

}  // namespace

namespace {

TEST_F(MessageTableTest, ConstraintBoxesUseTheirCaptionsStylesAndAnswers) {
  vdfc::ModelBuilder b;
  b.section("ChgMessageStr").item("Chg_000", u"Printing Preferences");
  b.section("CstMessageStr").item("Cst_000", u"Conflict");
  Load(b);
  struct Case {
    int answer;
    BOOL applied;
  } cases[] = {{IDYES, TRUE}, {IDNO, FALSE}, {IDCANCEL, TRUE}};
  for (const Case& c : cases) {
    std::u16string text = u"Change:\\n- Staple off";
    PushMessageBoxAnswer(c.answer);
    EXPECT_EQ(AskApplyChanges(nullptr, reinterpret_cast<LPWSTR>(text.data())), c.applied);
    const MessageBoxRecord& box = MessageBoxLog().back();
    EXPECT_EQ(box.caption, u"Printing Preferences");
    EXPECT_EQ(box.text, u"Change: \n- Staple off");
    EXPECT_EQ(box.type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  }
  std::u16string warning = u"Not with\\nthis paper";
  PushMessageBoxAnswer(IDOK);
  ShowConstraintWarning(reinterpret_cast<LPWSTR>(warning.data()));
  EXPECT_EQ(MessageBoxLog().back().caption, u"Conflict");
  EXPECT_EQ(MessageBoxLog().back().text, u"Not with \nthis paper");
  EXPECT_EQ(MessageBoxLog().back().type, static_cast<UINT>(MB_ICONWARNING));
  std::u16string info = u"Changed";
  PushMessageBoxAnswer(IDOK);
  ShowChgInfoMessage(nullptr, reinterpret_cast<LPWSTR>(info.data()));
  EXPECT_EQ(MessageBoxLog().back().caption, u"Printing Preferences");
  EXPECT_EQ(MessageBoxLog().back().type, static_cast<UINT>(MB_ICONINFORMATION));
}

}  // namespace
