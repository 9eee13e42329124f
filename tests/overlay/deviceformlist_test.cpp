// The device form list: its stored text format, duplicates, damaged values, saving only the
// registered forms, and pruning what only the device reported.
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "overlay/deviceformlist.h"
#include "overlay_fixture.h"

namespace overlaytest {
namespace {

// Checks a linked list of forms that is read from numbered registry values and written back to
// them. Most tests store FormCount and Form1, Form2 and so on, call Load, and flatten the list
// with Rows, so that one comparison covers content, order and both flags. DeviceListPtr owns the
// list, and entry pointers taken from it are valid only while it does. Name without letter case
// plus location identifies an entry, while bRegistered and bOnDevice decide what is saved and what
// is pruned.
struct DeviceListDeleter {
  void operator()(DeviceFormList* l) const {
    if (l) FreeDeviceFormList(l);
  }
};
using DeviceListPtr = std::unique_ptr<DeviceFormList, DeviceListDeleter>;

DeviceListPtr Load() {
  return DeviceListPtr(LoadDeviceFormList(kVendor, kPrinter, kDriver));
}

struct Row {
  std::string name, formName;
  LONG location;
  LONG registered, onDevice;
  bool operator==(const Row&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << "{" << r.name << "," << r.formName << "," << r.location << ",reg " << r.registered << ",dev "
            << r.onDevice << "}";
}

std::vector<Row> Rows(DeviceFormList* l) {
  std::vector<Row> out;
  for (DeviceFormEntry* e = GetDeviceFormListHead(l); e; e = e->pNext)
    out.push_back({e->szName, e->szFormName, e->lLocation, e->bRegistered, e->bOnDevice});
  // The back links give the same order.
  size_t n = out.size();
  // The index starts one past the end and drops before use: with three entries the tail is
  // compared with out[2], then out[1] and out[0].
  for (DeviceFormEntry* e = l->pTail; e; e = e->pPrev) EXPECT_EQ(out[--n].name, std::string(e->szName));
  return out;
}

class DeviceFormListTest : public OverlayTest {};

TEST_F(DeviceFormListTest, StoredTextsLoadAsRegisteredEntries) {
  struct Case {
    const char* what;
    std::u16string text;
    std::vector<Row> rows;
  };
  const std::string name40(40, 'N');
  // The stored text below has 70 and 100 characters; 40 of the name and 63 of the form name
  // remain.
  const std::string form63(63, 'F');
  const Case cases[] = {
      {"name, form name and location", u"FORM01,Invoice,2", {{"FORM01", "Invoice", 2, 1, 0}}},
      {"no commas", u"FORM01", {{"FORM01", "", 0, 1, 0}}},
      {"empty form name", u"FORM02,,3", {{"FORM02", "", 3, 1, 0}}},
      {"negative location", u"FORM03,X,-1", {{"FORM03", "X", -1, 1, 0}}},
      {"location starting with a letter", u"FORM04,X,HDD", {{"FORM04", "X", 0, 1, 0}}},
      {"location with trailing text", u"FORM05,X,7x,more", {{"FORM05", "X", 7, 1, 0}}},
      {"over-long name and form name are cut",
       u"" + std::u16string(70, u'N') + u"," + std::u16string(100, u'F') + u",1",
       {{name40, form63, 1, 1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case overwrites the same two values, so nothing has to be removed between cases.
    SetDword(u"FormCount", 1);
    SetText(u"Form1", c.text);
    DeviceListPtr l = Load();
    ASSERT_TRUE(l);
    EXPECT_EQ(c.rows, Rows(l.get()));
  }
}

TEST_F(DeviceFormListTest, DuplicatesUnreadableValuesAndDamagedCountsAreDropped) {
  SetDword(u"FormCount", 5);
  SetText(u"Form1", u"FORM01,Invoice,2");
  SetText(u"Form2", u"form01,Other,2");  // the same name and location, letter case aside
  // Form3 missing
  SetText(u"Form4", u"FORM01,Invoice,3");
  // A value of 300 characters without a zero is cut at 259 characters: its location is lost.
  std::u16string longText = u"LONG," + std::u16string(290, u'x') + u",5";
  // The size leaves out the terminating zero: 5 + 290 + 2 = 297 characters, 594 bytes. After the
  // cut at 259, 254 of the x characters are left, of which the form name keeps 63, and the missing
  // location reads as 0.
  SetRaw(u"Form5", REG_SZ, longText.data(), static_cast<DWORD>(longText.size() * sizeof(WCHAR)));
  DeviceListPtr l = Load();
  ASSERT_TRUE(l);
  const std::vector<Row> rows = Rows(l.get());
  ASSERT_EQ(3u, rows.size());
  // Of two duplicates the first stays, so the form name is Invoice and not Other. The gap at Form3
  // does not end the load.
  EXPECT_EQ((Row{"FORM01", "Invoice", 2, 1, 0}), rows[0]);
  EXPECT_EQ((Row{"FORM01", "Invoice", 3, 1, 0}), rows[1]);
  EXPECT_EQ((Row{"LONG", std::string(63, 'x'), 0, 1, 0}), rows[2]);
  EXPECT_EQ(nullptr, GetDeviceFormListAux(l.get()));
  EXPECT_EQ(nullptr, GetDeviceFormListAux(nullptr));
  EXPECT_EQ(nullptr, GetDeviceFormListHead(nullptr));

  // The bytes are little-endian, so this count is 0x7FFFFFFF. Form1 is still stored, which means
  // the empty result comes from the count alone.
  SetRaw(u"FormCount", REG_DWORD, "\xFF\xFF\xFF\x7F", 4);
  EXPECT_TRUE(Rows(Load().get()).empty());
  // Two bytes are too short for a DWORD. Taken as the number 1 they would have loaded Form1.
  SetRaw(u"FormCount", REG_DWORD, "\x01\x00", 2);
  EXPECT_TRUE(Rows(Load().get()).empty());
}

TEST_F(DeviceFormListTest, SaveWritesOnlyRegisteredFormsAndRoundTrips) {
  SetDword(u"FormCount", 4);
  // The locations run from 1 to 4, because four entries with the same name and location would be
  // dropped as duplicates. The digit arithmetic holds for single digits only.
  for (DWORD i = 1; i <= 4; ++i) SetText(FormName(i).c_str(), u"OLD,Old," + std::u16string(1, u'0' + i));
  DeviceListPtr l = Load();
  ASSERT_TRUE(l);
  while (GetDeviceFormListHead(l.get())) RemoveDeviceFormEntry(l.get(), GetDeviceFormListHead(l.get()));
  DeviceFormEntry* reg = AddDeviceFormEntry(l.get(), "FORM01", 2);
  ASSERT_TRUE(reg);
  reg->bRegistered = 1;
  lstrcpynA(reg->szFormName, "Invoice", 64);
  DeviceFormEntry* dev = AddDeviceFormEntry(l.get(), "DEVONLY", 1);
  ASSERT_TRUE(dev);
  dev->bOnDevice = 1;
  DeviceFormEntry* both = AddDeviceFormEntry(l.get(), "BOTH", -3);
  ASSERT_TRUE(both);
  both->bOnDevice = both->bRegistered = 1;
  ASSERT_TRUE(SaveDeviceFormList(l.get()));
  EXPECT_EQ(u"FORM01,Invoice,2", GetText(u"Form1"));
  // Saved entries are numbered without gaps: DEVONLY is skipped, so BOTH becomes Form2 although it
  // is the third entry. Its empty form name still keeps both commas.
  EXPECT_EQ(u"BOTH,,-3", GetText(u"Form2"));
  EXPECT_EQ(2u, GetDword(u"FormCount"));
  // Form3 and Form4 were stored before the save, so saving a shorter list has to delete the
  // leftovers.
  EXPECT_FALSE(Exists(u"Form3"));
  EXPECT_FALSE(Exists(u"Form4"));
  l.reset();
  // BOTH comes back with its device flag 0, since the stored text has only name, form name and
  // location.
  EXPECT_EQ((std::vector<Row>{{"FORM01", "Invoice", 2, 1, 0}, {"BOTH", "", -3, 1, 0}}), Rows(Load().get()));
}

TEST_F(DeviceFormListTest, SaveThroughAKeyThatCannotBeWrittenReportsFailure) {
  SetDword(u"FormCount", 2);
  SetText(u"Form1", u"A,a,1");
  SetText(u"Form2", u"B,b,1");
  DeviceListPtr l = Load();
  ASSERT_TRUE(l);
  HKEY readOnly = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, kKeyPath, 0, KEY_READ, &readOnly));
  // The swap parks the list's own handle in the local variable. It must be swapped back before
  // RegCloseKey, or the list would lose its key and keep the read-only one.
  std::swap(readOnly, l->hKey);
  EXPECT_FALSE(SaveDeviceFormList(l.get()));
  // With nothing registered only the count is written: that fails too.
  for (DeviceFormEntry* e = GetDeviceFormListHead(l.get()); e; e = e->pNext) e->bRegistered = 0;
  EXPECT_FALSE(SaveDeviceFormList(l.get()));
  std::swap(readOnly, l->hKey);
  RegCloseKey(readOnly);
  // The failed saves left the old count and texts in place.
  EXPECT_EQ(2u, GetDword(u"FormCount"));
  EXPECT_EQ(u"B,b,1", GetText(u"Form2"));
}

TEST_F(DeviceFormListTest, FindAddRemoveAndPrune) {
  DeviceListPtr l = Load();
  ASSERT_TRUE(l);
  DeviceFormEntry* a = AddDeviceFormEntry(l.get(), "Alpha", 1);
  ASSERT_TRUE(a);
  EXPECT_EQ(nullptr, AddDeviceFormEntry(l.get(), "ALPHA", 1)) << "same name and location";
  DeviceFormEntry* a2 = AddDeviceFormEntry(l.get(), "ALPHA", 2);
  ASSERT_TRUE(a2);
  EXPECT_EQ(a, FindDeviceFormEntry(l.get(), "alpha", 1));
  EXPECT_EQ(a2, FindDeviceFormEntry(l.get(), "alpha", 2));
  EXPECT_EQ(nullptr, FindDeviceFormEntry(l.get(), "alpha", 3));
  EXPECT_EQ(nullptr, FindDeviceFormEntry(l.get(), nullptr, 1));
  EXPECT_EQ(nullptr, AddDeviceFormEntry(nullptr, "x", 1));
  // A name is cut to 40 bytes; the cut name is what a second add finds.
  const std::string longName(50, 'L');
  DeviceFormEntry* lng = AddDeviceFormEntry(l.get(), longName.c_str(), 0);
  ASSERT_TRUE(lng);
  EXPECT_EQ(std::string(40, 'L'), std::string(lng->szName));
  EXPECT_EQ(nullptr, AddDeviceFormEntry(l.get(), longName.c_str(), 0));

  // Prune: on the device and not registered goes; registered or hand-entered stays.
  a->bOnDevice = 1;                     // device only: pruned
  a2->bOnDevice = a2->bRegistered = 1;  // registered: kept
  DeviceFormEntry* b = AddDeviceFormEntry(l.get(), "Beta", 1);
  b->bOnDevice = 1;      // device only, last: pruned
  lng->bRegistered = 1;  // hand-entered: kept
  DeviceFormEntry* c = AddDeviceFormEntry(l.get(), "Gamma", 1);
  c->bOnDevice = 1;
  PruneDeviceFormList(l.get());
  // Alpha was the head, and Beta and Gamma were neighbours at the tail, so pruning has to relink
  // both ends; Rows checks this through the back links as well. The pointers a, b and c must not
  // be used from here on.
  EXPECT_EQ((std::vector<Row>{{"ALPHA", "", 2, 1, 1}, {std::string(40, 'L'), "", 0, 1, 0}}), Rows(l.get()));
  EXPECT_FALSE(RemoveDeviceFormEntry(l.get(), nullptr));
  EXPECT_FALSE(RemoveDeviceFormEntry(nullptr, a2));
}

TEST_F(DeviceFormListTest, SplitAndCutHelpers) {
  WCHAR a[8], b[8], c[8];
  // The size counts the terminating zero, so 8 leaves room for seven characters. The trailing
  // comma gives an empty third field.
  SplitFormField(u"abcdefghij,B,", a, b, c, 8);
  EXPECT_EQ(u"abcdefg", std::u16string(a));
  EXPECT_EQ(u"B", std::u16string(b));
  EXPECT_EQ(u"", std::u16string(c));
  SplitFormField(nullptr, a, b, c, 8);
  EXPECT_EQ(u"", std::u16string(a) + b + c);

  // In code page 932 a cut never leaves a lead byte without its trail byte.
  zplat::test::SetLocale(0x0411);
  CHAR out[5];
  // Five bytes hold four and the zero: two letters and one whole double-byte character.
  CopyAnsiCut(out, "ab\x82\xa0\x82\xa0", sizeof out);
  EXPECT_STREQ("ab\x82\xa0", out);
  // Here the fourth byte would be a lead byte whose trail byte no longer fits, so both are left
  // out.
  CopyAnsiCut(out, "abc\x82\xa0", sizeof out);
  EXPECT_STREQ("abc", out);
}

}  // namespace
}  // namespace overlaytest
