// Value formatters of the per-page list and of the server-defined input controls, with the context
// set by the test: every value of the Parts' examples, and no value (never a bad access) when the
// context is missing or points outside its list.
#include "format_fixture.h"

#include <cstring>
#include <vector>

namespace pjlfmt {
namespace {

class PageValues : public FormatterTest {
 protected:
  void SetUp() override {
    FormatterTest::SetUp();
    pages.resize(2);
    std::memset(pages.data(), 0, pages.size() * sizeof(InterSheetPage));
    list.nPageCount = 2;
    list.pPages = pages.data();
    list.nTabCount = 3;
    state.pPageList = &list;
    state.ppEntryTexts = texts;
    state.pEntryKinds = kinds;
    caps->PPS_HolePunch = 1;
    oem->nDefaultSource = 258;
    oem->PTInfoEach[4].nValue = 258;
    oem->PTInfoEach[4].nPaperType2 = 3;
    oem->PTInfoEach[4].nPaperWeight = 60;
    oem->PTInfoEach[4].nPaperColor = 4;
    oem->PTInfoEach[4].nPaperPrePunched = 1;
  }
  INTERSHEETLIST list{};
  std::vector<InterSheetPage> pages;
  const CHAR* texts[2] = {"1-3", "5"};
  LONG kinds[2] = {2, 0};
};

TEST_F(PageValues, IndexAndInsertedPages) {
  struct Row {
    SHORT current;
    const char* name;
    std::string text;
  } rows[] = {
      {0, "PPSIndex3", "3"}, {2, "PPSIndex1", "3"}, {0, "PPSIndex", "<none>"}, {0, "PPSIndex0", "<none>"},
      {1, "PPSIndex12", "13"},
  };
  for (const Row& r : rows) {
    state.nCurrentEntry = r.current;
    EXPECT_EQ(Show(r.name), r.text) << r.name;
  }
  state.nCurrentEntry = 0;
  pages[0].nInsertPages = 1;
  EXPECT_EQ(Show("PPSInsertPages"), "<none>");
  pages[0].nInsertPages = 4;
  EXPECT_EQ(Show("PPSInsertPages"), "4");
  EXPECT_EQ(Show("PPSInsertPages", true), "<none>");
  // The hook-only names give an empty value.
  for (const char* name : {"PPSInsertPage", "PPSParam2", "PPSMediaPrePrinted"}) {
    Value v = Fmt(name);
    EXPECT_EQ(v.result, 1) << name;
    EXPECT_EQ(v.text, "") << name;
  }
}

TEST_F(PageValues, ParameterLine) {
  state.nCurrentEntry = 0;
  InterSheetPage& e = pages[0];
  e.nPaperSource = 32767;
  e.nStaple = 255;
  e.nHolePunch = 255;
  e.fgStapleEnd = 1;
  e.fgUseTabPaper = 1;
  oem->bStaple = 1;
  oem->nStapleMode = 3;
  oem->bPunch = 1;
  oem->nPunchNum = 5;
  EXPECT_EQ(Show("PPSParam"), "PRINT,LEFT,ON,TRAY2,THICK,W60-90,BLUE,ON,TAB3,LEFT1POINT,2,END,1-3");

  struct Row {
    LONG kind;
    LONG source;
    SHORT staple, punch;
    BYTE centerFold, punchNum, duplex, binding;
    LONG tab, tabCount, tabKind;
    std::string text;
  } rows[] = {
      {3, 1002, 263, 1, 0, 2, 1, 1, 0, 3, 0, "PRINT,RIGHT,OFF,PITRAY2,NOSET,NOSET,NOSET,OFF,NONE,ANY2POINT,OFF,CONT,1-3"},
      {3, 7, 266, 255, 0, 8, 2, 2, 1, 16, 0, "PRINT,TOP,ON,AUTO,LINE\\\\BREAK,NOSET,NOSET,OFF,NONE,CENTER,3,CONT,1-3"},
      {1, 259, 255, 0, 1, 11, 2, 0, 1, 1, 0, "PRINT,LEFT,OFF,TRAY3,NOSET,NOSET,NOSET,OFF,TAB,CENTER,OFF,CONT,1-3"},
      {0, 55, 1, 1, 0, 11, 2, 0, 1, 15, 2, "PRINT,LEFT,OFF,,NOSET,NOSET,NOSET,OFF,TAB15,LEFT1POINT,4,CONT,1-3"},
      {0, 258, 262, 1, 0, 11, 2, 0, 0, 15, 2, "BLANK,LEFT,OFF,TRAY2,THICK,W60-90,BLUE,ON,NONE,RIGHT1POINT,4,CONT,1-3"},
  };
  oem->PTInfoAuto.nPaperType2 = 9;
  for (const Row& r : rows) {
    kinds[0] = r.kind;
    e.nPaperSource = r.source;
    e.nStaple = r.staple;
    e.nHolePunch = r.punch;
    e.fgStapleEnd = 0;
    e.fgUseTabPaper = r.tab;
    oem->bCenterStapleFold = r.centerFold;
    oem->nPunchNum = r.punchNum;
    oem->nDuplex = r.duplex;
    oem->nBinding = r.binding;
    list.nTabCount = r.tabCount;
    caps->PPS_TabPaper = r.tabKind;
    EXPECT_EQ(Show("PPSParam"), r.text) << r.text;
  }
  // Punch code 255 with punch number 2: only 4 to 12 are named here.
  e.nHolePunch = 255;
  oem->nPunchNum = 2;
  kinds[0] = 1;
  EXPECT_EQ(Show("PPSParam").substr(0, 6), "PRINT,");
  EXPECT_NE(Show("PPSParam").find(",OFF,CONT,"), std::string::npos);
  // Without the model's punch switch every punch word is OFF.
  oem->nPunchNum = 5;
  caps->PPS_HolePunch = 0;
  EXPECT_NE(Show("PPSParam").find(",OFF,CONT,"), std::string::npos);

  // The entry text comes from outside the driver: it cannot end the value or start a command.
  texts[0] = "1\"\r\n@PJL RESET";
  EXPECT_EQ(Show("PPSParam").substr(Show("PPSParam").rfind(',') + 1), "1@PJL RESET");
}

TEST_F(PageValues, MissingContextGivesNoValue) {
  auto none = [&](const char* why) {
    for (const char* name : {"PPSParam", "PPSInsertPages"}) EXPECT_EQ(Show(name), "<none>") << name << ": " << why;
  };
  pages[1].nInsertPages = 3;
  state.nCurrentEntry = 2;
  none("entry after the list");
  state.nCurrentEntry = -1;
  none("negative entry");
  state.nCurrentEntry = 1;
  EXPECT_EQ(Show("PPSInsertPages"), "3");
  state.ppEntryTexts = nullptr;
  EXPECT_EQ(Show("PPSParam"), "<none>");
  state.ppEntryTexts = texts;
  state.pEntryKinds = nullptr;
  EXPECT_EQ(Show("PPSParam"), "<none>");
  state.pEntryKinds = kinds;
  list.pPages = nullptr;
  none("list without entries");
  state.pPageList = nullptr;
  none("no list");
  ctx.pState = nullptr;
  none("no per-page state");
  EXPECT_EQ(Show("PPSIndex2"), "<none>");
}

// --- Server-defined input controls -----------------------------------------------------------------

class InputValues : public FormatterTest {
 protected:
  void SetUp() override {
    FormatterTest::SetUp();
    record.assign(INTERIM_UI_RECORD_SIZE, 0);
    ctx.pInterimRecord = record.data();
    ctx.pInterimIndex = &index;
    SetCount(1);
  }
  void SetCount(SHORT count) { std::memcpy(&record[36], &count, 2); }
  BYTE* Control(int k) { return &record[40 + 440 * k]; }
  void SetControl(int k, const char* id, BYTE kind, BYTE dateKind = 0) {
    std::memset(Control(k), 0, 440);
    std::strncpy(reinterpret_cast<char*>(Control(k)), id, 32);
    Control(k)[32] = kind;
    Control(k)[36] = dateKind;
  }
  // Stores a field as the stand-in cipher does, with its 16-bit length after it.
  void SetField(int k, int at, int lengthAt, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) Control(k)[at + i] = static_cast<BYTE>(text[i] ^ 0x5A);
    SHORT length = static_cast<SHORT>(text.size());
    std::memcpy(Control(k) + lengthAt, &length, 2);
  }
  void SetDate(int k, const std::vector<std::string>& parts) {
    const int at[7] = {37, 56, 76, 96, 116, 136, 156};
    const int lengthAt[7] = {54, 74, 94, 114, 134, 154, 174};
    for (size_t i = 0; i < parts.size(); ++i) SetField(k, at[i], lengthAt[i], parts[i]);
  }
  std::vector<BYTE> record;
  SHORT index = 0;
};

TEST_F(InputValues, CountNumberIdAndType) {
  struct Count {
    SHORT count;
    std::string text;
  } counts[] = {{3, "3"}, {12, "10"}, {0, "0"}, {-4, "0"}};
  for (const Count& c : counts) {
    SetCount(c.count);
    EXPECT_EQ(Show("InpControlCount"), c.text);
  }
  SetControl(2, "CTRL\"2\r\n", 1);
  index = 2;
  EXPECT_EQ(Show("InpControlNumber"), "3");
  EXPECT_EQ(Show("InpControlID"), "CTRL2");
  struct Type {
    BYTE kind, dateKind;
    std::string text;
  } types[] = {
      {1, 0, "STRING"},        {5, 0, "STRING"},        {9, 0, "STRING"},        {10, 0, "STRING"},
      {2, 0, "NUMERIC"},       {3, 0, "TOGGLE"},        {6, 0, "STATICSELECT"},  {4, 1, "DATEANDTIME1"},
      {4, 2, "DATEANDTIME2"},  {4, 3, "DATEANDTIME3"},  {4, 4, "DATEANDTIME4"},  {4, 7, "<none>"},
      {7, 0, "<none>"},        {8, 0, "<none>"},        {0, 0, "<none>"},        {11, 0, "<none>"},
  };
  for (const Type& t : types) {
    SetControl(2, "C", t.kind, t.dateKind);
    EXPECT_EQ(Show("InpControlType"), t.text) << int(t.kind) << " " << int(t.dateKind);
  }
  EXPECT_EQ(Show("InpControlType", true), "<none>");
}

TEST_F(InputValues, TextNumberToggleAndSelection) {
  SetControl(0, "S", 1);
  SetField(0, 36, 438, "line1\r\nline2");
  EXPECT_EQ(Show("InpStringValue"), "line1\\\\line2");  // a typed line break goes as two backslashes
  SetField(0, 36, 438, std::string(400, 'x'));
  EXPECT_EQ(Show("InpStringValue"), std::string(400, 'x'));
  SetField(0, 36, 438, "say \"hi\"\x1b");
  EXPECT_EQ(Show("InpStringValue"), "say hi");
  SetField(0, 36, 438, "");
  EXPECT_EQ(Show("InpStringValue"), "");
  SetField(0, 36, 438, "!cannot");
  EXPECT_EQ(Show("InpStringValue"), "<none>");  // deciphering failed: no value

  struct Number {
    std::string stored, numeric, toggle;
  } numbers[] = {{" -42abc", "-42", "true"}, {"1", "1", "true"}, {"0", "0", "false"}, {"", "0", "false"},
                 {"+7", "7", "true"},        {"!x", "<none>", "<none>"}};
  SetControl(0, "N", 2);
  for (const Number& n : numbers) {
    std::memset(Control(0) + 36, 0, 20);
    SetField(0, 36, 54, n.stored);
    EXPECT_EQ(Show("InpNumericValue"), n.numeric) << n.stored;
    EXPECT_EQ(Show("InpToggleValue"), n.toggle) << n.stored;
  }
  SetControl(0, "L", 6);
  SetField(0, 36, 70, "SEL-1");
  EXPECT_EQ(Show("InpSelectionID"), "SEL-1");
  std::memcpy(&record[4440], "SCREEN-9\r\n", 10);
  EXPECT_EQ(Show("InterimScreenID"), "SCREEN-9");
}

TEST_F(InputValues, DateAndTimeParts) {
  SetControl(0, "D", 4, 1);
  SetDate(0, {"2024", "3", "", "", ""});
  EXPECT_EQ(Show("InpDateTime1"), "2024,03,,,,,");
  EXPECT_EQ(Show("InpDateTime2"), "2024,03,,,,,");
  EXPECT_EQ(Show("InpDateTimeYear"), "2024");
  EXPECT_EQ(Show("InpDateTimeMonth"), "03");
  EXPECT_EQ(Show("InpDateTimeDay"), "");

  SetDate(0, {"24", "12", "1", "9", "5"});
  EXPECT_EQ(Show("InpDateTime1"), "0024,12,01,09,05,,");
  EXPECT_EQ(Show("InpDateTime3"), ",,,09,05,,");
  EXPECT_EQ(Show("InpDateTimeHour"), "09");
  EXPECT_EQ(Show("InpDateTimeMinute"), "05");

  struct Zone {
    std::string hour, minute, tzHour, tzMinute, four;
  } zones[] = {
      {"-9", "30", "-09", "-30", "0024,12,01,09,05,-09,30"},
      {"+9", "30", "09", "30", "0024,12,01,09,05,09,30"},
      {"-0", "30", "00", "-30", "0024,12,01,09,05,00,30"},  // the minute follows the hour's sign
      {"-5", "0", "-05", "00", "0024,12,01,09,05,-05,00"},
  };
  for (const Zone& z : zones) {
    SetDate(0, {"24", "12", "1", "9", "5", z.hour, z.minute});
    EXPECT_EQ(Show("InpDateTimeTZHour"), z.tzHour) << z.hour;
    EXPECT_EQ(Show("InpDateTimeTZMinute"), z.tzMinute) << z.hour << " " << z.minute;
    EXPECT_EQ(Show("InpDateTime4"), z.four) << z.hour;
  }
  // A part that cannot be deciphered: no value for the values that need it.
  SetDate(0, {"24", "12", "1", "!", "5", "-5", "30"});
  EXPECT_EQ(Show("InpDateTimeHour"), "<none>");
  EXPECT_EQ(Show("InpDateTime1"), "<none>");
  EXPECT_EQ(Show("InpDateTime2"), "0024,12,01,,,,");
}

TEST_F(InputValues, MissingContextGivesNoValue) {
  SetControl(0, "S", 1);
  SetField(0, 36, 438, "text");
  for (SHORT bad : {SHORT(-1), SHORT(10), SHORT(300)}) {
    index = bad;
    for (const char* name : {"InpControlNumber", "InpControlID", "InpControlType", "InpStringValue", "InpDateTime4"})
      EXPECT_EQ(Show(name), "<none>") << name << " at " << bad;
  }
  index = 0;
  ctx.pInterimIndex = nullptr;
  EXPECT_EQ(Show("InpStringValue"), "<none>");
  EXPECT_EQ(Show("InpControlCount"), "1");  // the count needs no current control
  ctx.pInterimRecord = nullptr;
  for (const char* name : {"InpControlCount", "InterimScreenID", "InpStringValue"})
    EXPECT_EQ(Show(name), "<none>") << name;
}

}  // namespace
}  // namespace pjlfmt
