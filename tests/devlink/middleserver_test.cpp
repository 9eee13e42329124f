// The middle server's items as the authentication dialog sees them: the record of answers built
// from the items' defaults (and rebuilt by the ControlInfo synchronisation), the entry rules, the
// time-zone rows and the run-time dialog template, with golden bytes for the simulated device's
// ControlInfo (examples/devices/middle-server.ini).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "devicelink/controlinfo.h"
#include "devicelink/devlinksync.h"
#include "devicelink/dlgtemplate.h"
#include "devicelink/middleserveritems.h"
#include "devicelink/userauthstore.h"
#include "devlink_fixture.h"

namespace {

using devlinktest::DeviceTest;
using zplat::test::OpenedPrinter;

const WCHAR kVendor[] = u"ZedVendor";

// A ControlInfo record filled in place, item by item.
struct Record {
  std::vector<BYTE> bytes = std::vector<BYTE>(CONTROL_INFO_SIZE);
  BYTE* Item(int i) { return ControlInfoItem(bytes.data(), i); }
  void Count(SHORT n) { std::memcpy(&bytes[CONTROL_INFO_COUNT], &n, 2); }
  BYTE* Add(int i, BYTE kind, const char* caption, const char* id, BYTE mode) {
    BYTE* p = Item(i);
    p[MSITEM_KIND] = kind;
    std::strcpy(reinterpret_cast<char*>(p + MSITEM_CAPTION), caption);
    std::strcpy(reinterpret_cast<char*>(p + MSITEM_ID), id);
    p[MSITEM_INPUT_MODE] = mode;
    SHORT n;
    std::memcpy(&n, &bytes[CONTROL_INFO_COUNT], 2);
    if (n < i + 1) Count(static_cast<SHORT>(i + 1));
    return p;
  }
};

std::string Field(const BYTE* entry, size_t offset, size_t size, size_t lengthAt) {
  char text[402];
  DecryptEntryField(nullptr, entry, offset, size, lengthAt, text, sizeof text);
  return text;
}

std::string Hex(const BYTE* p, size_t n) {
  std::string out;
  char b[4];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", p[i]);
    out += b;
    if (i % 32 == 31) out += '\n';
  }
  if (n % 32) out += '\n';
  return out;
}

// --- The defaults record --------------------------------------------------------------------

TEST(InterimDefaultsTest, EveryKindStoresItsDefaultAsTheDeviceReadsIt) {
  Record r;
  std::strcpy(reinterpret_cast<char*>(&r.bytes[CONTROL_INFO_NAME]), "BranchLogin");
  std::strcpy(reinterpret_cast<char*>(&r.bytes[CONTROL_INFO_TRAILER]), "Screen01");
  BYTE* user = r.Add(0, 1, "User", "uid", 3) + MSITEM_KIND1;
  std::strcpy(reinterpret_cast<char*>(user), "guest");
  user[256] = 2;  // typed into a masked entry: a password
  LONG number = -42;
  BYTE* code = r.Add(1, 2, "Code", "code", 1) + MSITEM_KIND2;
  std::memcpy(code, &number, 4);
  code[4] = 1;  // an entry shown as typed
  r.Add(2, 3, "Colour", "colour", 1)[MSITEM_KIND3] = 5;
  // Zone +5 and 20 minutes; a year out of range and month 0.
  BYTE* d = r.Add(3, 4, "When", "when", 1) + MSITEM_KIND4;
  SHORT year = 12000;
  std::memcpy(d, &year, 2);
  std::strcpy(reinterpret_cast<char*>(d + 2), "0");
  std::strcpy(reinterpret_cast<char*>(d + 10), "40");
  std::strcpy(reinterpret_cast<char*>(d + 18), "7");
  std::strcpy(reinterpret_cast<char*>(d + 26), "61");
  std::strcpy(reinterpret_cast<char*>(d + 34), "+5");
  std::strcpy(reinterpret_cast<char*>(d + 42), "20");
  d[50] = 4;
  std::strcpy(reinterpret_cast<char*>(r.Add(4, 5, "Note", "note", 1) + MSITEM_KIND5), "Fixed words");
  BYTE* s = r.Add(5, 6, "Branch", "branch", 1) + MSITEM_KIND6;
  std::strcpy(reinterpret_cast<char*>(s), "SOUTH");
  s[33] = 2;
  std::strcpy(reinterpret_cast<char*>(s + 34), "north");
  std::strcpy(reinterpret_cast<char*>(s + 34 + 168), "south");
  BYTE* unknown = r.Add(6, 6, "Floor", "floor", 1) + MSITEM_KIND6;
  std::strcpy(reinterpret_cast<char*>(unknown), "roof");
  unknown[33] = 1;
  std::strcpy(reinterpret_cast<char*>(unknown + 34), "ground");
  r.Add(7, 8, "Marker", "marker", 1);

  MiddleServerItemNode* head = nullptr;
  ASSERT_TRUE(BuildItemList(r.bytes.data(), &head));
  std::vector<BYTE> rec(INTERIM_UI_RECORD_SIZE);
  ASSERT_TRUE(BuildInterimUIRecord(nullptr, head, r.bytes.data(), rec.data()));
  EXPECT_EQ(std::u16string(head->szCaption), u"User *");  // required items carry the mark
  FreeItemList(head);

  SHORT count;
  std::memcpy(&count, &rec[INTERIM_ENTRY_COUNT], 2);
  EXPECT_EQ(count, 8);
  EXPECT_STREQ(reinterpret_cast<char*>(&rec[INTERIM_NAME]), "BranchLogin");
  EXPECT_STREQ(reinterpret_cast<char*>(&rec[INTERIM_SCREEN_ID]), "Screen01");
  EXPECT_EQ(rec[INTERIM_REVISION], 0);
  const BYTE* e = InterimEntry(rec.data(), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(e), "uid");
  EXPECT_EQ(e[INTERIM_E_KIND], 1);
  EXPECT_EQ(e[INTERIM_E_MASKED], 1);  // the job header sends it only enciphered
  EXPECT_EQ(Field(e, 36, 401, 438), "guest");
  EXPECT_EQ(Field(InterimEntry(rec.data(), 1), 36, 17, 54), "-42");
  EXPECT_EQ(InterimEntry(rec.data(), 1)[INTERIM_E_MASKED], 0);
  EXPECT_EQ(Field(InterimEntry(rec.data(), 2), 36, 17, 54), "5");
  e = InterimEntry(rec.data(), 3);
  EXPECT_EQ(e[INTERIM_E_FORMAT], 4);
  const char* want[7] = {"9999", "1", "31", "7", "59", "5", "30"};
  for (int k = 0; k < 7; ++k)
    EXPECT_EQ(Field(e, kInterimDatePart[k][0], 17, kInterimDatePart[k][1]), want[k]) << "part " << k;
  EXPECT_EQ(Field(InterimEntry(rec.data(), 4), 36, 401, 438), "Fixed words");
  e = InterimEntry(rec.data(), 5);
  EXPECT_EQ(Field(e, 36, 33, 70), "south");  // the key matched without regard to case
  DWORD flag;
  std::memcpy(&flag, e + INTERIM_E_DEFAULT_FLAG, 4);
  EXPECT_EQ(flag, 1u);
  e = InterimEntry(rec.data(), 6);
  EXPECT_EQ(Field(e, 36, 33, 70), "");
  std::memcpy(&flag, e + INTERIM_E_DEFAULT_FLAG, 4);
  EXPECT_EQ(flag, 0u);
  EXPECT_EQ(InterimEntry(rec.data(), 7)[INTERIM_E_KIND], 8);
}

TEST(InterimDefaultsTest, ZoneDefaultsRoundToHalfHours) {
  struct Case {
    const char* hours;
    const char* minutes;
    const char* storedHours;
    const char* storedMinutes;
  } cases[] = {{"+5", "20", "5", "30"},    {"-0", "-30", "-0", "30"}, {"3", "10", "3", "0"},
               {"-20", "45", "-12", "30"}, {"0", "-10", "0", "0"},    {"", "", "0", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hours) + " " + c.minutes);
    Record r;
    BYTE* d = r.Add(0, 4, "When", "when", 1) + MSITEM_KIND4;
    std::strcpy(reinterpret_cast<char*>(d + 34), c.hours);
    std::strcpy(reinterpret_cast<char*>(d + 42), c.minutes);
    MiddleServerItemNode* head = nullptr;
    ASSERT_TRUE(BuildItemList(r.bytes.data(), &head));
    std::vector<BYTE> rec(INTERIM_UI_RECORD_SIZE);
    ASSERT_TRUE(BuildInterimUIRecord(nullptr, head, r.bytes.data(), rec.data()));
    FreeItemList(head);
    const BYTE* e = InterimEntry(rec.data(), 0);
    EXPECT_EQ(Field(e, 136, 17, 154), c.storedHours);
    EXPECT_EQ(Field(e, 156, 17, 174), c.storedMinutes);
  }
}

TEST(InterimDefaultsTest, OnlyTenItemsGetEntriesAndEntriesAreFoundByKindAndIdentifier) {
  Record r;
  for (int i = 0; i < 12; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "item%d", i);
    r.Add(i, 1, "Text", id, 1);
  }
  MiddleServerItemNode* head = nullptr;
  ASSERT_TRUE(BuildItemList(r.bytes.data(), &head));
  std::vector<BYTE> rec(INTERIM_UI_RECORD_SIZE);
  ASSERT_TRUE(BuildInterimUIRecord(nullptr, head, r.bytes.data(), rec.data()));
  SHORT count;
  std::memcpy(&count, &rec[INTERIM_ENTRY_COUNT], 2);
  EXPECT_EQ(count, 10);
  int n = 0;
  for (MiddleServerItemNode* p = head; p; p = p->pNext, ++n) {
    BYTE* e = FindInterimEntry(p, rec.data());
    if (n < 10)
      EXPECT_EQ(e, InterimEntry(rec.data(), n));
    else
      EXPECT_EQ(e, nullptr);
  }
  // Same identifier, other kind: not the item's entry.
  InterimEntry(rec.data(), 0)[INTERIM_E_KIND] = 9;
  EXPECT_EQ(FindInterimEntry(head, rec.data()), nullptr);
  FreeItemList(head);
}

// --- Rules ------------------------------------------------------------------------------------

TEST(EntryRulesTest, NumbersPartsAndCharacterClasses) {
  EXPECT_TRUE(CheckNumericText("-2147483648", &kNumberRule));
  EXPECT_TRUE(CheckNumericText("-", &kNumberRule));  // a lone minus passes and reads as 0
  EXPECT_FALSE(CheckNumericText("1-2", &kNumberRule));
  EXPECT_FALSE(CheckNumericText("+3", &kNumberRule));
  EXPECT_TRUE(CheckNumericText("12", &kDatePartRules[1]));
  EXPECT_FALSE(CheckNumericText("13", &kDatePartRules[1]));
  EXPECT_FALSE(CheckNumericText("-0", &kDatePartRules[3]));  // a range from 0 refuses a sign
  EXPECT_TRUE(CheckNumericText("-12", &kDatePartRules[5]));
  EXPECT_FALSE(CheckNumericText("14", &kDatePartRules[5]));
  EXPECT_TRUE(CheckNumericText("abc", nullptr) == FALSE);
  const EntryRule off = {1, 2, FALSE, 0, 0};
  EXPECT_TRUE(CheckNumericText("anything", &off));

  EXPECT_FALSE(CheckDatePartText("", &kDatePartRules[0], 3));
  EXPECT_TRUE(CheckDatePartText("", &kDatePartRules[0], 1));
  EXPECT_FALSE(CheckDatePartText("x", &kDatePartRules[0], 1));
  EXPECT_TRUE(CheckDatePartText("x", &kDatePartRules[0], 3));  // required parts are checked elsewhere

  EXPECT_TRUE(IsPrintableAscii("a-b ~"));
  EXPECT_FALSE(IsPrintableAscii("caf\xe9"));
  EXPECT_FALSE(IsPrintableAscii(""));
  EXPECT_TRUE(IsAlphanumericAscii("Ab12"));
  EXPECT_FALSE(IsAlphanumericAscii("Ab-12"));
  EXPECT_FALSE(IsAlphanumericAscii(""));

  struct Minutes {
    const char* text;
    LONG result;
    BOOL negative;
  } minutes[] = {{"15", 0, FALSE},  {"16", 30, FALSE}, {"+45", 30, FALSE}, {"46", 0, FALSE},
                 {"-30", 30, TRUE}, {"-10", 0, FALSE}, {"", 0, FALSE}};
  for (const Minutes& m : minutes) {
    BOOL negative = 2;
    EXPECT_EQ(RoundZoneMinutes(m.text, &negative), m.result) << m.text;
    EXPECT_EQ(negative, m.negative) << m.text;
  }
}

TEST(EntryRulesTest, TimeZoneRowsAndControlKinds) {
  const OptionEntry* rows = GetTimeZoneRows();
  int n = 0;
  while (rows[n].szKeyword[0]) ++n;
  EXPECT_EQ(n, TIME_ZONE_ROWS);
  EXPECT_STREQ(rows[0].szKeyword, "InterimDATCTZNone");
  EXPECT_EQ(rows[0].nValue, -1);
  EXPECT_STREQ(rows[1].szKeyword, "InterimDATCTZ-1200");
  EXPECT_EQ(rows[1].nValue, -12 * 65536);
  EXPECT_STREQ(rows[2].szKeyword, "InterimDATCTZ-1130");
  EXPECT_EQ(rows[2].nValue, -11 * 65536 + 30);
  EXPECT_STREQ(rows[24].szKeyword, "InterimDATCTZ-0030");
  EXPECT_EQ(rows[24].nValue, 65506);
  EXPECT_EQ(std::u16string(rows[24].szName), u"-00:30");
  EXPECT_STREQ(rows[25].szKeyword, "InterimDATCTZ+0000");
  EXPECT_EQ(rows[25].nValue, 0);
  EXPECT_STREQ(rows[51].szKeyword, "InterimDATCTZ+1300");
  EXPECT_EQ(std::u16string(rows[51].szName), u"+13:00");

  const DWORD kinds[][2] = {{999, 0},  {1500, 1}, {1999, 1}, {2000, 2},  {2501, 3},
                            {3005, 4}, {3500, 0}, {4500, 9}, {5499, 10}, {5500, 0}};
  for (const auto& k : kinds) EXPECT_EQ(GetControlKind(k[0]), k[1]) << k[0];
  EXPECT_EQ(CountKindControls(4), 16);
  EXPECT_EQ(CountKindControls(3), 3);
  EXPECT_EQ(CountKindControls(7), 0);
}

// --- The template ---------------------------------------------------------------------------

TEST(DlgTemplateTest, RecordsAlignAndNameSmallValuesAsOrdinals) {
  std::vector<BYTE> buf(512);
  BYTE* t = buf.data();
  BYTE* pos = WriteDlgTemplateHeader(t, 22, 17, 180, 23, u"???", 9, u"MS Shell Dlg");
  // Header 18 bytes, menu and class, "???" (8 bytes), point size, the face (26 bytes) and one
  // padding word: 60.
  EXPECT_EQ(pos - t, 60);
  // "Ab" ends the title at a 4-byte boundary relative to the record: size word and padding.
  BYTE* next = AddStatic(t, pos, u"Ab", 7, 1, 2, 3, 4, 0, 0);
  // 18 + class ordinal 4 + "Ab" 6 = 28, size word 30, padded 32.
  EXPECT_EQ(next - pos, 32);
  // "Abc" ends on a 2-byte boundary: only the size word.
  BYTE* third = AddStatic(t, next, u"Abc", 8, 1, 2, 3, 4, 0, 0);
  EXPECT_EQ(third - next, 18 + 4 + 8 + 2);
  // A title given as a small number is written as an ordinal; edits have the empty title.
  BYTE* fourth = AddDlgItem(t, third, MAKEINTRESOURCEW(77), 9, u"Button", 0, 0, 0, 1, 1, 0);
  WORD w[2];
  std::memcpy(w, third + 18 + 14, 4);
  EXPECT_EQ(w[0], 0xFFFF);
  EXPECT_EQ(w[1], 77);
  EXPECT_EQ(fourth - third, 18 + 14 + 4 + 2 + 2);
  BYTE* fifth = AddEdit(t, fourth, 10, 0, 0, 1, 1, 0, 0);
  std::memcpy(w, fourth + 18, 4);
  EXPECT_EQ(w[0], 0xFFFF);
  EXPECT_EQ(w[1], 0x0081);
  std::memcpy(w, fourth + 22, 2);
  EXPECT_EQ(w[0], 0);  // the empty title: one zero character
  DWORD style;
  std::memcpy(&style, fourth, 4);
  EXPECT_EQ(style, DWORD(WS_CHILD | 0x00800080));
  EXPECT_EQ(fifth - fourth, 28);
  EXPECT_EQ(GetDlgTemplateCount(t), 4);
}

// The ControlInfo of the simulated device, fetched by the synchronisation into the store.
class MiddleServerStoreTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    printer_ = std::make_unique<OpenedPrinter>(PRINTER_ALL_ACCESS);
    com_ = DLNKCom_Create();
    cmn_.UserAuthentication = 1;
    cmn_.InterimAuthenticSetting = 1;
    env_ = {printer_->get(), kVendor, &cmn_, nullptr, nullptr};
  }
  void TearDown() override {
    DLNKCom_Delete(com_);
    printer_.reset();
    DeviceTest::TearDown();
  }
  void Sync() {
    DevLinkSession* s = OpenDevLinkSession(5.0, com_, "192.0.2.41");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(SyncControlInfo(s, com_, &env_));
    DLNK_Cleanup(s);
  }
  DWORD Value(LPCWSTR name) {
    DWORD v = 0xDEAD;
    ReadMiddleServerValue(printer_->get(), kVendor, name, &v);
    return v;
  }
  std::unique_ptr<OpenedPrinter> printer_;
  DLNKCom* com_ = nullptr;
  CMNDCDATA cmn_{};
  DevLinkEnv env_{};
};

TEST_F(MiddleServerStoreTest, ANewControlInfoRebuildsBothAnswerRecordsFromItsDefaults) {
  Set("auth", "MiddleServer");
  Set("revision", "3");
  Set("controlinfo.name", "Login");
  Set("controlinfo.screen", "S1");
  Set("controlinfo.item.0", "1|User ID|uid|3|guest");
  Set("controlinfo.item.1", "3|Colour|colour|1|0|Yes|No");
  // Stale answers of an earlier ControlInfo.
  std::vector<BYTE> stale(INTERIM_UI_RECORD_SIZE, 0x5A);
  ASSERT_TRUE(WriteInterimUITmp(printer_->get(), kVendor, stale.data()));
  Sync();
  EXPECT_EQ(Value(u"ResetFlag"), 1u);
  std::vector<BYTE> main(INTERIM_UI_RECORD_SIZE), tmp(INTERIM_UI_RECORD_SIZE);
  ASSERT_TRUE(ReadInterimUI(printer_->get(), kVendor, main.data()));
  ASSERT_TRUE(ReadInterimUITmp(printer_->get(), kVendor, tmp.data()));
  EXPECT_EQ(main, tmp);
  SHORT count;
  std::memcpy(&count, &main[INTERIM_ENTRY_COUNT], 2);
  EXPECT_EQ(count, 2);
  EXPECT_STREQ(reinterpret_cast<char*>(&main[INTERIM_SCREEN_ID]), "S1");
  EXPECT_EQ(Field(InterimEntry(main.data(), 0), 36, 401, 438), "guest");
  EXPECT_EQ(Field(InterimEntry(main.data(), 1), 36, 17, 54), "0");

  // The login of the job's user sends those defaults.
  Set("login.item.uid", "guest");
  Set("login.item.colour", "false");
  DevLinkSession* s = OpenDevLinkSession(5.0, com_, "192.0.2.41");
  ASSERT_NE(s, nullptr);
  OEMDEV oem{};
  oem.nUserType = 1;
  DEVOPTION d{};
  EXPECT_TRUE(LoginDevLinkUser(DEVLINK_LOGIN_JOB, s, &env_, &oem, &d, TRUE));
  DLNK_Cleanup(s);

  // The same revision again: the user's answers stay.
  std::vector<BYTE> answered = tmp;
  answered[INTERIM_NAME] = 'X';
  ASSERT_TRUE(WriteInterimUITmp(printer_->get(), kVendor, answered.data()));
  DLNKCom_ClearCache(com_);
  Sync();
  ASSERT_TRUE(ReadInterimUITmp(printer_->get(), kVendor, tmp.data()));
  EXPECT_EQ(tmp[INTERIM_NAME], 'X');
}

TEST_F(MiddleServerStoreTest, ControlInfoWithoutItemsWritesNoAnswers) {
  Set("auth", "MiddleServer");
  Set("revision", "4");
  Set("controlinfo.name", "Empty");
  Sync();
  std::vector<BYTE> rec(INTERIM_UI_RECORD_SIZE);
  EXPECT_FALSE(ReadInterimUI(printer_->get(), kVendor, rec.data()));
  EXPECT_EQ(Value(u"ResetFlag"), 1u);
}

// Golden bytes of the template built for the simulated device's ControlInfo
// (examples/devices/middle-server.ini) and a date-and-time item.
TEST_F(MiddleServerStoreTest, TemplateOfTheSimulatedDeviceMatchesItsGoldenBytes) {
  ASSERT_TRUE(configure_("script", ZEDQ_SOURCE_DIR "/examples/devices/middle-server.ini"));
  Set("controlinfo.item.4", "4|Valid until|until|1|2027-01-31 18:30 +1:00|4");
  Set("controlinfo.item.5", "5|Site|site|1|Head office");
  Set("controlinfo.item.6", "2|Cost centre|cost|1|0|100|999");
  Sync();
  std::vector<BYTE> record(CONTROL_INFO_SIZE);
  ASSERT_TRUE(LoadControlInfo(printer_->get(), kVendor, record.data()));
  EXPECT_EQ(GetControlInfoItemCount(record.data()), 7);
  MiddleServerItemNode* head = nullptr;
  ASSERT_TRUE(BuildItemList(record.data(), &head));
  BYTE* t = BuildMiddleServerTemplate(nullptr, head);
  ASSERT_NE(t, nullptr);
  // Public user, frame, 2 + 2 + 2 + 3 + 16 + 2 + 2 item controls, four buttons and the line.
  EXPECT_EQ(GetDlgTemplateCount(t), 2 + 29 + 4);
  DWORD style, exStyle;
  std::memcpy(&style, t, 4);
  std::memcpy(&exStyle, t + 4, 4);
  EXPECT_EQ(style, DLGT_FINAL_STYLE);
  EXPECT_EQ(exStyle, DWORD(WS_EX_TOPMOST));
  EXPECT_EQ(GetDlgTemplateCy(t), 28 + 12 + 27);  // one selection list moves v
  // Ids: labels from 1000, the kind counters, the selection's own counter.
  const MiddleServerItemNode* p = head;
  const DWORD ids[][3] = {{1500, 1000, 0},    {1501, 1001, 0}, {3500, 1002, 0}, {2500, 0, 1003},
                          {3000, 1004, 1013}, {1015, 1014, 0}, {2000, 1016, 0}};
  for (const auto& id : ids) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->dwControlId, id[0]);
    EXPECT_EQ(p->dwLabelId, id[1]);
    if (id[2]) {
      EXPECT_EQ(p->dwGroupId, id[2]);
    }
    p = p->pNext;
  }
  // Walk the records as the dialog manager reads them: each on a 4-byte boundary, inside the
  // allowance.
  const size_t allowance = MiddleServerTemplateSize(head);
  size_t at = 60;
  auto skipText = [&](size_t o) {
    WORD w;
    std::memcpy(&w, t + o, 2);
    if (w == 0xFFFF) return o + 4;
    while (std::memcpy(&w, t + o, 2), w != 0) o += 2;
    return o + 2;
  };
  for (WORD i = 0; i < GetDlgTemplateCount(t); ++i) {
    ASSERT_EQ(at % 4, 0u) << "record " << i;
    size_t o = skipText(skipText(at + 18)) + 2;
    at = (o + 3) & ~size_t(3);
    ASSERT_LE(at, allowance);
  }
  const std::string got = Hex(t, at);
  GlobalFree(t);
  FreeItemList(head);
  const std::string golden = ZEDQ_SOURCE_DIR "/tests/devlink/golden/middleserver-template.hex";
  std::ifstream in(golden);
  std::stringstream want;
  want << in.rdbuf();
  if (want.str().empty() && std::getenv("ZEDQ_WRITE_GOLDEN")) {
    std::ofstream(golden) << got;
    GTEST_SKIP() << "golden written";
  }
  EXPECT_EQ(got, want.str());
}

}  // namespace
