// The shared store (printer data), the personal store (the user's key) and the display order.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

#include "easyset/easysetstore.h"
#include "easysettest.h"
#include "zplat/testkit.h"

using easysettest::MakeEntry;
using easysettest::MakeHeader;
using zplat::test::OpenedPrinter;

namespace {

// Exercises the saving and loading of easy sets in two places, the printer's data and a key under
// HKEY_CURRENT_USER, and the saving, parsing and applying of the display order. The store tests
// run once per place: the fixture sends Save and Load to the matching pair of calls, while
// RawStore reads and writes the same values directly, so a test can check the stored bytes or
// plant damaged ones. A stored stream is a run of records, each a header followed by its text, cut
// into numbered chunks beside a count value. The order tests work on a list in memory and on
// numbered text rows under the same user key. Each fixture sets up the host state before it opens
// a printer or creates a list, and releases those before the host state is torn down.
const WCHAR kVendor[] = u"ZedVendor";
const WCHAR kPrinter[] = u"QN450-3";
const WCHAR kDriver[] = u"ZEDQ Test Driver";
// Spells out the path the store has to build from the three names above: vendor, then driver, then
// printer. The raw access below relies on this match; if one name changes, this must change with
// it.
const WCHAR kUserKey[] = u"Software\\ZedVendor\\ZEDQ Test Driver\\QN450-3";

// Chunk numbers start at 1 and are padded to four digits, so chunk 1 is EasySetData0001.
std::u16string ChunkName(int n) {
  WCHAR sz[32];
  wsprintfW(sz, u"EasySetData%04d", n);
  return sz;
}

// One record of a stream: header and text bytes.
std::string Record(const std::u16string& name, DWORD textLength, BYTE fill, DWORD storedLength) {
  // The header carries storedLength while textLength bytes really follow, so a test can make a
  // record whose header promises more text than there is.
  EasySetHeader h = MakeHeader(name, storedLength);
  std::string s(reinterpret_cast<const char*>(&h), sizeof h);
  // The pattern counts up from fill and wraps at 256: with fill 4, byte 251 is 255 and byte 252 is
  // 0. It has to equal the text MakeEntry produces for the same length and fill, because the chunk
  // test compares the two byte for byte.
  for (DWORD i = 0; i < textLength; ++i) s.push_back(char(BYTE(fill + i)));
  return s;
}
// The form for an intact record: the header's length and the real length agree.
std::string Record(const std::u16string& name, DWORD textLength, BYTE fill = 0) {
  return Record(name, textLength, fill, textLength);
}

// What the tests compare of an entry: the name together with the kind, since a shared and a
// personal set may bear the same name. The defaulted comparison lets whole vectors be checked in
// one expectation.
struct Named {
  std::u16string name;
  LONG kind;
  bool operator==(const Named&) const = default;
};
// Walks the links from the first entry, so the result shows the list's present order as well as
// its members.
std::vector<Named> Contents(const EasySetList* list) {
  std::vector<Named> v;
  for (EasySetEntry* p = GetFirstEasySet(list); p; p = GetNextEasySet(p))
    v.push_back({p->header.name, p->kind});
  return v;
}
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Named.
// Each UTF-16 unit is narrowed to one char, which is readable for the ASCII names used here.
void PrintTo(const Named& n, std::ostream* os) {
  *os << std::string(n.name.begin(), n.name.end()) << "/" << n.kind;
}

// The raw values of one store, for the tests: the printer's data or the user key.
class RawStore {
 public:
  RawStore(bool personal, HANDLE hPrinter) : personal_(personal), hPrinter_(hPrinter) {
    if (personal_) {
      // Creating rather than opening the key lets a test plant values before anything has been
      // saved. The check is a non-fatal one because GoogleTest's fatal assertions cannot be used
      // in a constructor.
      EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kUserKey, 0, nullptr, 0,
                                               KEY_READ | KEY_WRITE, nullptr, &hKey_, nullptr));
    }
  }
  ~RawStore() {
    if (hKey_) RegCloseKey(hKey_);
  }
  void Set(const std::u16string& name, DWORD type, const std::string& bytes) {
    // The Windows calls differ in constness, so one writable pointer serves both.
    auto* p = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()));
    DWORD rc = personal_ ? DWORD(RegSetValueExW(hKey_, name.c_str(), 0, type, p, DWORD(bytes.size())))
                         : SetPrinterDataW(hPrinter_, const_cast<LPWSTR>(name.c_str()), type, p,
                                           DWORD(bytes.size()));
    // A failure here returns from Set alone; the calling test runs on, marked as failed.
    ASSERT_EQ(DWORD(ERROR_SUCCESS), rc);
  }
  void SetDword(const std::u16string& name, DWORD value) {
    Set(name, REG_DWORD, std::string(reinterpret_cast<const char*>(&value), 4));
  }
  // The value's bytes; false when it is missing.
  bool Get(const std::u16string& name, std::string* out) {
    DWORD type = 0, cb = 0;
    // The buffer is four times the 0x4000 chunk size, so the oversized chunk one test plants can
    // be read back too. A value that does not fit makes the query fail and is reported as missing.
    std::string buf(0x10000, '\0');
    cb = DWORD(buf.size());
    DWORD rc = personal_ ? DWORD(RegQueryValueExW(hKey_, name.c_str(), nullptr, &type,
                                                  reinterpret_cast<BYTE*>(buf.data()), &cb))
                         : GetPrinterDataW(hPrinter_, const_cast<LPWSTR>(name.c_str()), &type,
                                           reinterpret_cast<BYTE*>(buf.data()), cb, &cb);
    if (rc != ERROR_SUCCESS) return false;
    *out = buf.substr(0, cb);
    return true;
  }
  bool Has(const std::u16string& name) {
    std::string s;
    return Get(name, &s);
  }
  DWORD Count() {
    std::string s;
    // This marker comes back when the count is missing or is not four bytes wide, which keeps both
    // cases apart from a stored count of 0.
    DWORD v = 0xdeadbeef;
    if (Get(u"EasySetDataCnt", &s) && s.size() == 4) std::memcpy(&v, s.data(), 4);
    return v;
  }
  // The stored stream, chunk by chunk.
  std::vector<std::string> Chunks() {
    std::vector<std::string> v;
    std::string s;
    // Stops at the first number that is missing, so a chunk beyond a gap does not appear in the
    // result.
    for (int n = 1; Get(ChunkName(n), &s); ++n) v.push_back(s);
    return v;
  }
  // Removes the count and the first chunks.
  void Wipe() {
    // Number 0 stands for the count value and 1 to 10 for the chunks. Results are ignored, since
    // many of these values may not exist.
    for (int n = 0; n <= 10; ++n) {
      std::u16string name = n ? ChunkName(n) : u"EasySetDataCnt";
      if (personal_)
        RegDeleteValueW(hKey_, name.c_str());
      else
        DeletePrinterDataW(hPrinter_, const_cast<LPWSTR>(name.c_str()));
    }
  }
  // Writes the stream cut at the given chunk sizes, and the count.
  void Put(const std::string& stream, const std::vector<size_t>& cuts, DWORD count) {
    size_t off = 0;
    for (size_t i = 0; i < cuts.size(); ++i) {
      // Bytes of the stream beyond the sum of the cuts are not stored, which is how the tests
      // leave out a chunk or cut one short. The count is independent of the number of cuts, so it
      // can be made to disagree with them.
      Set(ChunkName(int(i + 1)), REG_BINARY, stream.substr(off, cuts[i]));
      off += cuts[i];
    }
    SetDword(u"EasySetDataCnt", count);
  }

 private:
  bool personal_;
  HANDLE hPrinter_;
  HKEY hKey_ = nullptr;
};

// Runs every store test on both stores.
class EasySetStoreTest : public zplat::test::HostTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Held by pointer so that the printer is opened after the host state is set up and, in
    // TearDown, closed before that state goes away.
    printer_ = new OpenedPrinter(PRINTER_ALL_ACCESS);
    ASSERT_NE(nullptr, printer_->get());
    list_ = CreateEasySetList();
  }
  void TearDown() override {
    DestroyEasySetList(list_);
    delete printer_;
    HostTest::TearDown();
  }
  bool Personal() const { return GetParam(); }
  LONG Kind() const { return Personal() ? EASYSET_KIND_PERSONAL : EASYSET_KIND_SHARED; }
  BOOL Save(const EasySetList* list) {
    return Personal() ? SavePersonalEasySets(list, kVendor, kPrinter, kDriver)
                      : SaveSharedEasySets(list, *printer_);
  }
  void Load(EasySetList* list) {
    if (Personal())
      LoadPersonalEasySets(kVendor, kPrinter, kDriver, list);
    else
      LoadSharedEasySets(*printer_, list);
  }
  EasySetEntry* Add(EasySetList* list, const char16_t* name, LONG kind, DWORD textLength, BYTE fill = 1,
                    LONG isDefault = 0) {
    EasySetEntry* p = MakeEntry(name, textLength, fill);
    // Set before the entry joins the list. The returned pointer is the entry in the list itself,
    // so a caller can still change its header before saving.
    p->isDefault = isDefault;
    EXPECT_TRUE(AppendEasySet(list, p, kind));
    return p;
  }
  // Loads into a new list each time, because loading appends and earlier contents would otherwise
  // show up in the result.
  std::vector<Named> Loaded() {
    EasySetList* list = CreateEasySetList();
    Load(list);
    std::vector<Named> v = Contents(list);
    DestroyEasySetList(list);
    return v;
  }
  OpenedPrinter* printer_ = nullptr;
  EasySetList* list_ = nullptr;
};

// Bool() supplies false and true, so each TEST_P runs as Shared and as Personal; the generator
// puts these words in the test names.
INSTANTIATE_TEST_SUITE_P(SharedAndPersonal, EasySetStoreTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Personal" : "Shared");
                         });

TEST_P(EasySetStoreTest, RoundTripKeepsOrderHeaderAndTextOfItsOwnKindOnly) {
  // The two kinds are 0 and 1, so the subtraction yields the opposite one.
  LONG own = Kind(), other = 1 - Kind();
  // The default set is shared but must not be stored. In the personal run its kind already
  // excludes it; in the shared run only its default flag does.
  Add(list_, u"Default", EASYSET_KIND_SHARED, 40, 9, 1);
  Add(list_, u"One", own, 100, 1);
  Add(list_, u"Other", other, 50, 2);
  // The three records of the own kind take 3 * 792 + 100 + 20000 = 22476 bytes, more than one
  // chunk of 16384, so the text of this one has to be joined from two values.
  EasySetEntry* big = Add(list_, u"Two", own, 20000, 3);  // spans two chunks
  big->header.protect = 0;
  big->header.iconOn = 1;
  big->header.iconIndex = 12;
  big->header.restore[4] = 1;
  std::memcpy(big->header.comment, u"line 1\r\nline 2", sizeof u"line 1\r\nline 2");
  Add(list_, u"Three", own, 0);
  ASSERT_TRUE(Save(list_));
  EXPECT_EQ(0u, GetLastError());

  EasySetList* loaded = CreateEasySetList();
  Load(loaded);
  EXPECT_EQ((std::vector<Named>{{u"One", own}, {u"Two", own}, {u"Three", own}}), Contents(loaded));
  // The index counts from 0, so 1 is the second loaded set.
  const EasySetEntry* two = GetEasySetAt(loaded, 1);
  ASSERT_NE(nullptr, two);
  // Compares the whole header, so fields changed above such as the icon, comment and restore flags
  // must survive unaltered.
  EXPECT_EQ(0, std::memcmp(&big->header, &two->header, sizeof(EasySetHeader)));
  EXPECT_EQ(0, std::memcmp(big->text, two->text, 20000));
  EXPECT_EQ(0, two->isDefault);
  // Loading again appends again: the readers never clear the list.
  Load(loaded);
  // Three sets from each of the two loads.
  EXPECT_EQ(6, CountEasySets(loaded));
  DestroyEasySetList(loaded);
}

TEST_P(EasySetStoreTest, StreamIsCutIntoFullChunksOf0x4000Bytes) {
  // The header counts towards the chunk size. At 792 bytes it leaves 16384 - 792 = 15592 bytes of
  // text for a record that fills one chunk exactly; one byte more starts a second chunk of a
  // single byte.
  const DWORD kHead = sizeof(EasySetHeader);
  struct Case {
    const char* what;
    std::vector<DWORD> texts;        // text lengths of the records
    std::vector<size_t> chunkSizes;  // expected
  } cases[] = {
      {"nothing", {}, {}},
      {"one empty text", {0}, {kHead}},
      {"exactly one chunk", {0x4000 - kHead}, {0x4000}},
      {"one byte over", {0x4000 - kHead + 1}, {0x4000, 1}},
      {"two records meeting at the boundary", {0x2000 - kHead, 0x2000 - kHead}, {0x4000}},
      {"records across boundaries", {10000, 10000, 10000}, {0x4000, 3 * (10000 + kHead) - 0x4000}},
      {"three full chunks", {3 * 0x4000 - kHead}, {0x4000, 0x4000, 0x4000}},
  };
  // The cases save over one another on purpose: a chunk left behind by a longer case would show up
  // in the sizes of a shorter one that follows, as when one chunk follows two.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearEasySetList(list_);
    std::string expected;
    for (size_t i = 0; i < c.texts.size(); ++i) {
      // Gives SetA, SetB and so on, so that each record of a case has its own name.
      std::u16string name = u"Set" + std::u16string(1, char16_t(u'A' + i));
      Add(list_, name.c_str(), Kind(), c.texts[i], BYTE(i * 7));
      expected += Record(name, c.texts[i], BYTE(i * 7));
    }
    ASSERT_TRUE(Save(list_));
    RawStore raw(Personal(), *printer_);
    EXPECT_EQ(c.chunkSizes.size(), raw.Count());
    std::vector<std::string> chunks = raw.Chunks();
    std::vector<size_t> sizes;
    std::string joined;
    for (const std::string& s : chunks) {
      sizes.push_back(s.size());
      joined += s;
    }
    EXPECT_EQ(c.chunkSizes, sizes);
    // Compared as a bool, so that a mismatch does not print kilobytes of binary data.
    EXPECT_TRUE(joined == expected);
    EXPECT_EQ(c.texts.size(), Loaded().size());
  }
}

TEST_P(EasySetStoreTest, SavingLessDeletesTheChunksAboveTheCount) {
  // 49152 bytes of text and 792 of header make three full chunks and a fourth of 792 bytes.
  Add(list_, u"Big", Kind(), 3 * 0x4000);
  ASSERT_TRUE(Save(list_));
  RawStore raw(Personal(), *printer_);
  EXPECT_EQ(4u, raw.Count());
  ASSERT_TRUE(raw.Has(u"EasySetData0004"));
  // A stray value beyond a gap is not the store's business: deletion stops at the first missing one.
  raw.Set(ChunkName(6), REG_BINARY, "x");

  ClearEasySetList(list_);
  // One record of 802 bytes needs one chunk, so chunks 2 to 4 have to go. Chunk 5 is the first
  // missing one, which is why chunk 6 stays.
  Add(list_, u"Small", Kind(), 10);
  ASSERT_TRUE(Save(list_));
  EXPECT_EQ(1u, raw.Count());
  EXPECT_FALSE(raw.Has(ChunkName(2)));
  EXPECT_FALSE(raw.Has(ChunkName(4)));
  EXPECT_TRUE(raw.Has(ChunkName(6)));

  // The last set deleted: count 0 and no chunks left.
  ClearEasySetList(list_);
  // A list holding nothing but the default set counts as empty for the store.
  Add(list_, u"Default", EASYSET_KIND_SHARED, 10, 0, 1);
  ASSERT_TRUE(Save(list_));
  EXPECT_EQ(0u, raw.Count());
  EXPECT_FALSE(raw.Has(ChunkName(1)));
  EXPECT_TRUE(Loaded().empty());
}

TEST_P(EasySetStoreTest, DamagedStreamsKeepTheRecordsBeforeTheDamage) {
  // A takes 892 bytes, B 21272 and C 799. The first chunk ends at 16384, inside B's text, so
  // without the second chunk B is incomplete and only A can be loaded.
  const std::string a = Record(u"A", 100), b = Record(u"B", 0x5000, 4), c = Record(u"C", 7);
  const std::string abc = a + b + c;
  EasySetHeader bad = MakeHeader(u"Bad", 3);
  bad.signature[3] = 'X';
  // The length in this header is right and an intact record follows it, so a reader that skipped
  // the bad record would find C. The expected result shows that the walk ends there instead.
  const std::string badRecord = std::string(reinterpret_cast<const char*>(&bad), sizeof bad) + "xyz";
  EasySetHeader v2 = MakeHeader(u"V2", 0);
  // Placed at the front of its stream, so the good record behind it must not be loaded either.
  v2.versionnum = 2;
  const std::string v2Record(reinterpret_cast<const char*>(&v2), sizeof v2);
  const LONG k = Kind();
  struct Case {
    const char* what;
    std::string stream;
    std::vector<size_t> cuts;
    DWORD count;
    std::vector<Named> expected;
  } cases[] = {
      {"whole", abc, {0x4000, abc.size() - 0x4000}, 2, {{u"A", k}, {u"B", k}, {u"C", k}}},
      {"count 0", abc, {0x4000, abc.size() - 0x4000}, 0, {}},
      {"last text runs past the end", a + Record(u"B", 50, 0, 51), {a.size() + 792 + 50}, 1, {{u"A", k}}},
      {"text length far past the end", a + Record(u"B", 5, 0, 0xFFFFFFFF), {a.size() + 797}, 1, {{u"A", k}}},
      {"header cut short", a + b.substr(0, 700), {a.size() + 700}, 1, {{u"A", k}}},
      {"bad signature stops the walk",
       a + badRecord + c,
       {a.size() + badRecord.size() + c.size()},
       1,
       {{u"A", k}}},
      {"version 2 stops the walk", v2Record + a, {v2Record.size() + a.size()}, 1, {}},
      {"missing second chunk", abc, {0x4000}, 2, {{u"A", k}}},
      {"count far above the chunks",
       abc,
       {0x4000, abc.size() - 0x4000},
       0xFFFFFFFF,
       {{u"A", k}, {u"B", k}, {u"C", k}}},
      {"short first chunk", abc, {100}, 2, {}},
      {"two records in one chunk", a + c, {a.size() + c.size()}, 1, {{u"A", k}, {u"C", k}}},
  };
  // Each case starts from a wiped store, because Put does not remove chunks left by the case
  // before it.
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    RawStore raw(Personal(), *printer_);
    raw.Wipe();
    raw.Put(t.stream, t.cuts, t.count);
    EXPECT_EQ(t.expected, Loaded());
  }
  // A chunk above 0x4000 bytes cannot be read into its slot: the reading stops before it.
  RawStore raw(Personal(), *printer_);
  raw.Wipe();
  raw.Put(a, {a.size()}, 2);
  // C stands whole at the start of this chunk of 0x4001 bytes, so it would appear in the result if
  // the chunk were accepted.
  raw.Set(ChunkName(2), REG_BINARY, c + std::string(0x4001 - c.size(), 'z'));
  EXPECT_EQ((std::vector<Named>{{u"A", k}}), Loaded());
  // A count of the wrong width is no count.
  raw.Set(u"EasySetDataCnt", REG_BINARY, std::string("\x01\x00", 2));
  EXPECT_TRUE(Loaded().empty());
}

TEST_P(EasySetStoreTest, NoListLeavesTheStoreAlone) {
  Add(list_, u"Kept", Kind(), 10);
  ASSERT_TRUE(Save(list_));
  // A null list is refused before anything is written, unlike an empty list, which clears the
  // store.
  EXPECT_FALSE(Save(nullptr));
  EXPECT_EQ((std::vector<Named>{{u"Kept", Kind()}}), Loaded());
  ASSERT_TRUE(SaveEasySetOrder(list_, kVendor, kPrinter, kDriver));
  EXPECT_FALSE(SaveEasySetOrder(nullptr, kVendor, kPrinter, kDriver));
  EasySetOrderTable table;
  LoadEasySetOrder(kVendor, kPrinter, kDriver, &table);
  EXPECT_EQ(1u, table.count);
}

TEST_P(EasySetStoreTest, NothingStoredAppendsNothing) {
  Add(list_, u"Default", EASYSET_KIND_SHARED, 4, 0, 1);
  // The list already holds one entry, so the count of 1 shows that loading neither adds to it nor
  // clears it.
  Load(list_);
  EXPECT_EQ(1, CountEasySets(list_));
}

using EasySetSharedStoreTest = zplat::test::HostTest;

TEST_F(EasySetSharedStoreTest, WritingNeedsTheRightToAdministerThePrinter) {
  EasySetList* list = CreateEasySetList();
  AppendEasySet(list, MakeEntry(u"S", 10, 0), EASYSET_KIND_SHARED);
  {
    // The scope closes this handle, which has no right to administer, before the saves by printer
    // name.
    OpenedPrinter user(PRINTER_ACCESS_USE);
    EXPECT_FALSE(SaveSharedEasySets(list, user));
  }
  EXPECT_TRUE(SaveSharedEasySetsByName(list, kPrinter));
  EXPECT_TRUE(SaveSharedEasySetsByName(list, kPrinter));  // a second save replaces the first
  EXPECT_FALSE(SaveSharedEasySetsByName(list, u"No Such Printer"));
  zplat::test::SetUser(u"plainuser", false);
  EXPECT_FALSE(SaveSharedEasySetsByName(list, kPrinter));
  // Reading needs no more than use.
  OpenedPrinter user(PRINTER_ACCESS_USE);
  EasySetList* loaded = CreateEasySetList();
  LoadSharedEasySets(user, loaded);
  // One set, although two saves succeeded: the second replaced the first, and the refused saves
  // left the stored set as it was.
  EXPECT_EQ(1, CountSharedEasySets(loaded));
  DestroyEasySetList(loaded);
  DestroyEasySetList(list);
}

// Leading backslashes are dropped but the one between server and printer stays, so such a name
// becomes two key levels. An empty printer name is accepted and leaves a path ending in a
// backslash, whereas a null vendor or driver is refused.
TEST(EasySetUserKey, PathDropsLeadingBackslashesAndRefusesWhatDoesNotFit) {
  WCHAR sz[520];
  struct Case {
    const char16_t* printer;
    const char16_t* expected;
  } cases[] = {
      {u"QN450-3", u"Software\\V\\D\\QN450-3"},
      {u"\\\\server\\QN450-3", u"Software\\V\\D\\server\\QN450-3"},
      {u"", u"Software\\V\\D\\"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(BuildPrinterUserKeyPath(u"V", c.printer, u"D", sz, 520));
    EXPECT_EQ(std::u16string(c.expected), std::u16string(sz));
  }
  EXPECT_FALSE(BuildPrinterUserKeyPath(u"V", u"P", nullptr, sz, 520));
  EXPECT_FALSE(BuildPrinterUserKeyPath(nullptr, u"P", u"D", sz, 520));
  ASSERT_TRUE(BuildPrinterUserKeyPath(u"V", u"P", u"D", sz, 16));  // 15 characters and the zero
  EXPECT_FALSE(BuildPrinterUserKeyPath(u"V", u"P", u"D", sz, 15));
  // 600 characters cannot fit the 520 of the buffer; the call must report failure rather than
  // return a shortened path, which would name another key.
  std::u16string longName(600, u'x');
  EXPECT_FALSE(BuildPrinterUserKeyPath(u"V", longName.c_str(), u"D", sz, 520));
}

TEST_F(EasySetSharedStoreTest, PersonalStoreOfAServerPrinterNameUsesTheNameWithoutBackslashes) {
  EasySetList* list = CreateEasySetList();
  AppendEasySet(list, MakeEntry(u"P", 10, 0), EASYSET_KIND_PERSONAL);
  // Saved under the name with two leading backslashes and loaded under the plain one: both lead to
  // the same key, so the set is found.
  ASSERT_TRUE(SavePersonalEasySets(list, kVendor, u"\\\\QN450-3", kDriver));
  EasySetList* loaded = CreateEasySetList();
  LoadPersonalEasySets(kVendor, kPrinter, kDriver, loaded);
  EXPECT_EQ((std::vector<Named>{{u"P", 1}}), Contents(loaded));
  DestroyEasySetList(loaded);
  DestroyEasySetList(list);
}

// ---- Display order ----

class EasySetOrderTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    list_ = CreateEasySetList();
  }
  void TearDown() override {
    DestroyEasySetList(list_);
    HostTest::TearDown();
  }
  void Add(const char16_t* name, LONG kind, LONG isDefault = 0) {
    EasySetEntry* p = MakeEntry(name, 2, 0);
    p->isDefault = isDefault;
    ASSERT_TRUE(AppendEasySet(list_, p, kind));
  }
  // Clearing the row first supplies the terminating zero, as the copy leaves it out; names must
  // therefore be shorter than the row's field. The table's count must be set beforehand, since it
  // selects the row to fill.
  static void SetRow(EasySetOrderTable* t, const char16_t* name, LONG kind) {
    EasySetOrderEntry& row = t->rows[t->count++];
    std::memset(&row, 0, sizeof row);
    std::memcpy(row.name, name, std::char_traits<char16_t>::length(name) * 2);
    row.kind = kind;
  }
  // The links agree both ways and the tail is the last entry.
  void ExpectConsistentLinks() {
    EasySetEntry* prev = nullptr;
    for (EasySetEntry* p = list_->head; p; p = p->next) {
      EXPECT_EQ(prev, p->previous);
      prev = p;
    }
    EXPECT_EQ(prev, list_->tail);
  }
  EasySetList* list_ = nullptr;
};

TEST_F(EasySetOrderTest, ApplyPlacesRowsByNameAndKindThenTheRest) {
  struct Case {
    const char* what;
    std::vector<Named> rows;
    std::vector<Named> expected;
  } cases[] = {
      {"no rows keep the order",
       {},
       {{u"Default", 0}, {u"S1", 0}, {u"Same", 0}, {u"P1", 1}, {u"Same", 1}, {u"Dup", 0}, {u"Dup", 0}}},
      {"kind picks between equal names",
       {{u"Same", 1}, {u"S1", 0}, {u"Nope", 0}, {u"Default", 0}},
       {{u"Same", 1}, {u"S1", 0}, {u"Default", 0}, {u"Same", 0}, {u"P1", 1}, {u"Dup", 0}, {u"Dup", 0}}},
      {"names are case-sensitive",
       {{u"p1", 1}, {u"P1", 0}},
       {{u"Default", 0}, {u"S1", 0}, {u"Same", 0}, {u"P1", 1}, {u"Same", 1}, {u"Dup", 0}, {u"Dup", 0}}},
      {"each entry is placed once",
       {{u"Dup", 0}, {u"Dup", 0}, {u"Dup", 0}, {u"P1", 1}},
       {{u"Dup", 0}, {u"Dup", 0}, {u"P1", 1}, {u"Default", 0}, {u"S1", 0}, {u"Same", 0}, {u"Same", 1}}},
      {"one row moves its first match to the front",
       {{u"Dup", 0}},
       {{u"Dup", 0}, {u"Default", 0}, {u"S1", 0}, {u"Same", 0}, {u"P1", 1}, {u"Same", 1}, {u"Dup", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearEasySetList(list_);
    Add(u"Default", 0, 1);
    Add(u"S1", 0);
    Add(u"Same", 0);
    Add(u"P1", 1);
    Add(u"Same", 1);
    Add(u"Dup", 0);
    Add(u"Dup", 0);
    // Index 3 is P1, which some cases move. The pointer comparison after the ordering shows that
    // the selection follows the entry and not its position.
    EasySetEntry* current = SelectEasySetAt(list_, 3);
    EasySetOrderTable table = {};
    // Rows that match no entry are passed over. With three Dup rows and two Dup entries, the third
    // row finds nothing left and P1 comes directly after the second Dup.
    for (const Named& r : c.rows) SetRow(&table, r.name.c_str(), r.kind);
    ApplyEasySetOrder(&table, list_);
    EXPECT_EQ(c.expected, Contents(list_));
    EXPECT_EQ(current, GetCurrentEasySet(list_));
    EXPECT_EQ(7, CountEasySets(list_));
    ExpectConsistentLinks();
  }
}

TEST_F(EasySetOrderTest, SavedOrderLoadsBackAndReordersAFreshList) {
  Add(u"Default", 0, 1);
  Add(u"Shared", 0);
  Add(u"Mine", 1);
  Add(u"Shared", 1);
  ASSERT_TRUE(SaveEasySetOrder(list_, kVendor, kPrinter, kDriver));

  HKEY hKey;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, kUserKey, 0, KEY_READ, &hKey));
  WCHAR sz[100] = {};
  DWORD cb = sizeof sz, type = 0;
  ASSERT_EQ(ERROR_SUCCESS,
            RegQueryValueExW(hKey, u"EasySetOrder03", nullptr, &type, reinterpret_cast<BYTE*>(sz), &cb));
  EXPECT_EQ(DWORD(REG_SZ), type);
  // Row numbers start at 1, so 03 is the third entry. A row holds the kind, a comma and the name.
  EXPECT_EQ(std::u16string(u"1,Mine"), std::u16string(sz));
  EXPECT_EQ(sizeof u"1,Mine", cb);  // with its terminating zero
  DWORD count = 0;
  cb = sizeof count;
  ASSERT_EQ(ERROR_SUCCESS,
            RegQueryValueExW(hKey, u"EasySetOrderCnt", nullptr, &type, reinterpret_cast<BYTE*>(&count), &cb));
  EXPECT_EQ(DWORD(REG_DWORD), type);
  EXPECT_EQ(4u, count);
  RegCloseKey(hKey);

  EasySetOrderTable table;
  LoadEasySetOrder(kVendor, kPrinter, kDriver, &table);
  ASSERT_EQ(4u, table.count);
  EXPECT_EQ(std::u16string(u"Default"), std::u16string(table.rows[0].name));
  EXPECT_EQ(0, table.rows[0].kind);
  EXPECT_EQ(1, table.rows[3].kind);

  EasySetList* fresh = CreateEasySetList();
  // New is not in the saved order and so must end up last, and the two entries named Shared can be
  // told apart only by their kind.
  for (auto [name, kind] : std::vector<std::pair<const char16_t*, LONG>>{
           {u"Default", 0}, {u"Shared", 0}, {u"New", 0}, {u"Shared", 1}, {u"Mine", 1}})
    AppendEasySet(fresh, MakeEntry(name, 0, 0), kind);
  ApplyEasySetOrder(&table, fresh);
  EXPECT_EQ((std::vector<Named>{{u"Default", 0}, {u"Shared", 0}, {u"Mine", 1}, {u"Shared", 1}, {u"New", 0}}),
            Contents(fresh));
  DestroyEasySetList(fresh);

  // A shorter order deletes the rows above it.
  ClearEasySetList(list_);
  Add(u"Default", 0, 1);
  ASSERT_TRUE(SaveEasySetOrder(list_, kVendor, kPrinter, kDriver));
  LoadEasySetOrder(kVendor, kPrinter, kDriver, &table);
  EXPECT_EQ(1u, table.count);
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, kUserKey, 0, KEY_READ, &hKey));
  // The earlier query for the count left 4 here. Without the reset, a leftover row would fail for
  // lack of room and the check below would pass for the wrong reason.
  cb = sizeof sz;
  EXPECT_NE(ERROR_SUCCESS,
            RegQueryValueExW(hKey, u"EasySetOrder02", nullptr, &type, reinterpret_cast<BYTE*>(sz), &cb));
  RegCloseKey(hKey);
}

TEST_F(EasySetOrderTest, StoredRowsAreParsedAtTheFirstComma) {
  HKEY hKey;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kUserKey, 0, nullptr, 0, KEY_READ | KEY_WRITE,
                                           nullptr, &hKey, nullptr));
  // Writes one row past the saving code, including the terminating zero in the byte count.
  auto put = [&](int n, const std::u16string& text) {
    WCHAR name[32];
    wsprintfW(name, u"EasySetOrder%02d", n);
    RegSetValueExW(hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   DWORD(text.size() + 1) * 2);
  };
  const std::u16string tooLong = u"1," + std::u16string(95, u'x');  // 97 characters and the zero: 196 bytes
  const std::u16string fits = u"1," + std::u16string(93, u'y');     // 96 characters with the zero: 192 bytes
  put(1, u"1,Alpha");
  put(2, u"7,Beta");
  put(3, u"0,Gamma");
  put(4, u"Delta");  // no comma
  put(5, u"x,Eps");
  put(6, u"-2,Zeta,with comma");
  // 7 missing
  put(8, tooLong);
  put(9, fits);
  put(10, u"00,");
  put(11, u"1,0123456789012345678901234567890123");
  // Claims rows 1 to 12, though 7 and 12 do not exist and 8 is too long to read. Those three are
  // skipped without leaving an empty row, so nine rows come back.
  DWORD count = 12;
  RegSetValueExW(hKey, u"EasySetOrderCnt", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), 4);
  RegCloseKey(hKey);

  EasySetOrderTable table;
  // Filling the table with non-zero bytes shows that the loader itself sets the count and ends
  // each name with a zero.
  std::memset(&table, 0x55, sizeof table);
  LoadEasySetOrder(kVendor, kPrinter, kDriver, &table);
  std::vector<Named> rows;
  for (DWORD i = 0; i < table.count; ++i) {
    ASSERT_EQ(0, table.rows[i].name[31]);
    rows.push_back({table.rows[i].name, table.rows[i].kind});
  }
  // A kind is reduced to 0 or 1, so 7 and -2 give 1 and text that is no number gives 0. Without a
  // comma both name and kind stay empty. Everything after the first comma belongs to the name,
  // further commas included, and it is cut to 31 characters.
  EXPECT_EQ((std::vector<Named>{{u"Alpha", 1},
                                {u"Beta", 1},
                                {u"Gamma", 0},
                                {u"", 0},
                                {u"Eps", 0},
                                {u"Zeta,with comma", 1},
                                {std::u16string(31, u'y'), 1},
                                {u"", 0},
                                {u"0123456789012345678901234567890", 1}}),
            rows);
}

TEST_F(EasySetOrderTest, OrderHoldsFiftyRows) {
  // Five entries more than the order table holds, with alternating kinds. Saving still succeeds
  // and keeps the first fifty, so the last row is S49.
  for (int i = 0; i < 55; ++i) {
    WCHAR name[8];
    wsprintfW(name, u"S%02d", i);
    Add(name, i % 2);
  }
  ASSERT_TRUE(SaveEasySetOrder(list_, kVendor, kPrinter, kDriver));
  EasySetOrderTable table;
  LoadEasySetOrder(kVendor, kPrinter, kDriver, &table);
  ASSERT_EQ(50u, table.count);
  EXPECT_EQ(std::u16string(u"S49"), std::u16string(table.rows[49].name));
  // A count above the table reads no more than the table holds.
  HKEY hKey;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, kUserKey, 0, KEY_WRITE, &hKey));
  DWORD count = 0xFFFFFFFF;
  RegSetValueExW(hKey, u"EasySetOrderCnt", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), 4);
  RegCloseKey(hKey);
  LoadEasySetOrder(kVendor, kPrinter, kDriver, &table);
  EXPECT_EQ(50u, table.count);
}

}  // namespace

namespace {

// The length bounds both the search for the comma and the name: a length of 4 turns "1,Abc" into
// Ab, and a length of 1 hides the comma, so even the leading 1 is not taken as the kind. A zero
// inside the given length ends the name early. Signs and a leading space before the number are
// accepted.
TEST(EasySetOrderText, ParsingStopsAtTheGivenLength) {
  struct Case {
    std::u16string text;  // may hold no terminator
    DWORD cch;
    Named row;
  } cases[] = {
      {u"1,Abc", 5, {u"Abc", 1}},
      {u"1,Abc", 4, {u"Ab", 1}},
      {u"1,Abc", 2, {u"", 1}},
      {u"1,Abc", 1, {u"", 0}},  // the comma lies beyond the text
      {std::u16string(u"0,A\0,B", 6), 6, {u"A", 0}},
      {u"+3,X", 4, {u"X", 1}},
      {u" 0,Y", 4, {u"Y", 0}},
      {u",Z", 2, {u"Z", 0}},
  };
  for (const Case& c : cases) {
    EasySetOrderEntry row;
    // The parser must fill the row by itself; a name left without its zero would run on into these
    // bytes.
    std::memset(&row, 0x77, sizeof row);
    ParseEasySetOrderText(c.text.data(), c.cch, &row);
    EXPECT_EQ(c.row, (Named{row.name, row.kind}))
        << std::string(c.text.begin(), c.text.end()) << " " << c.cch;
  }
}

TEST(EasySetRecordStream, AppendCountsTheRecordsTaken) {
  // Two whole records, the second with no text, and then 791 zero bytes, one short of a 792-byte
  // header. The remainder cannot be a record, so the count returned is 2.
  const std::string two = Record(u"A", 3) + Record(u"B", 0) + std::string(791, '\0');
  EasySetList* list = CreateEasySetList();
  EXPECT_EQ(2, AppendEasySetRecords(reinterpret_cast<const BYTE*>(two.data()), DWORD(two.size()), list, 1));
  EXPECT_EQ(2, CountPersonalEasySets(list));
  // A null pointer with a length and a valid pointer with length 0 both yield no records.
  EXPECT_EQ(0, AppendEasySetRecords(nullptr, 10, list, 1));
  EXPECT_EQ(0, AppendEasySetRecords(reinterpret_cast<const BYTE*>(two.data()), 0, list, 1));
  DestroyEasySetList(list);
}

}  // namespace
