// Making EasySets: from settings, from settings files and settings texts, from the printer's default
// settings text; refreshing a set's header lines; sets made here through the stores and back.
#include <cstring>
#include <string>

#include "easyset/easysetcreate.h"
#include "easyset/easysetstore.h"
#include "easyset/settingsfile.h"
#include "easysetsheet_fixture.h"
#include "startwatermarks.h"

using easysetsheettest::EntryPtr;
using easysetsheettest::ListPtr;
using easysetsheettest::SetText;
using easysetsheettest::Text;

namespace {

// The class adds nothing to the fixture; it gives these tests a suite name of their own.
class EasySetMakeTest : public easysetsheettest::SheetFixture {};

// The eight flags go into the header's restore field as they are, and the same kind of array is
// passed when a set's settings are read back.
const BYTE kNoRestore[8] = {};
const BYTE kAllRestore[8] = {1, 1, 1, 1, 1, 1, 1, 1};

TEST_F(EasySetMakeTest, SetMadeFromSettingsCarriesHeaderAndReadsBackItsSettings) {
  OEMDEV changed = *GetDefaultOemDev();
  changed.nCopies = 7;
  // Collate is flipped, not set to a fixed value, so it differs from the default whatever that is.
  changed.bCollate = changed.bCollate ? 0 : 1;
  EntryPtr set(CreateEasySetEntry(u"Weekly", u"two\r\nlines", kAllRestore, 0, 1, 3, printer_, u"QN450-3",
                                  &changed, nullptr));
  ASSERT_TRUE(set);
  EXPECT_TRUE(IsValidEasySetHeader(&set->header));
  EXPECT_EQ(Text(set->header.name, 32), u"Weekly");
  EXPECT_EQ(Text(set->header.comment, 256), u"two\r\nlines");
  EXPECT_EQ(Text(set->header.model, 37), driver_);
  EXPECT_EQ(Text(set->header.version, 16), u"1.2.6");
  EXPECT_EQ(Text(set->header.system, 32), u"Windows NT x64");
  EXPECT_EQ(0, std::memcmp(set->header.restore, kAllRestore, 8));
  EXPECT_EQ(set->header.iconOn, 1);
  EXPECT_EQ(set->header.iconIndex, 3);
  // The length is in bytes and the text is UTF-16, so an odd value would mean half a character.
  EXPECT_EQ(set->header.textLength % 2, 0u);
  // Without a page: the DriverInfo, EasySetName and OEMDEV sections, ten named per-page lists and
  // the built-in watermarks.
  const std::u16string text = SetText(set.get());
  // The closing bracket belongs to the search text, so "[InterSheet1]" is not satisfied by
  // "[InterSheet10]". The first and the tenth list stand for the whole run.
  for (const char16_t* section : {u"[DriverInfo]", u"[EasySetName]", u"[OEMDEV]", u"[InterSheet1]",
                                  u"[InterSheet10]", u"[Watermark_Public]"})
    EXPECT_NE(text.find(section), std::u16string::npos) << std::string(section, section + 12).c_str();
  EXPECT_NE(text.find(u"name=\"Weekly\""), std::u16string::npos);

  // Read back over the defaults: the changed settings come back.
  IniDoc* doc = IniDoc_FromBuffer(set->text, set->header.textLength);
  ASSERT_NE(doc, nullptr);
  // Reading starts from the untouched defaults, so the 7 copies and the flipped collate value can
  // only have come from the set's text.
  OEMDEV back = *GetDefaultOemDev();
  EXPECT_TRUE(ReadEasySetOemDev(doc, &back, kAllRestore, nullptr));
  IniDoc_Free(doc);
  EXPECT_EQ(+back.nCopies, 7);
  EXPECT_EQ(+back.bCollate, +changed.bCollate);
}

TEST_F(EasySetMakeTest, SetMadeFromDefaultsCarriesTheBuiltInWatermarksUpToTheFirstUntitledOne) {
  // The module's table with a row that has no title: the rows before it are the set's watermarks.
  auto* table = const_cast<WMKINFO*>(GetDefaultWatermarkTable());
  // A third row is needed to tell stopping from skipping: with row 1 blank, stopping there gives
  // 1, while passing over it would count row 2 as well.
  ASSERT_GE(CountDefaultWatermarks(), 3) << "the model needs three built-in watermarks";
  WCHAR title[32];
  std::memcpy(title, table[1].szWmkTitle, sizeof title);
  // This writes to the module's own table, which later tests use too. The title is put back right
  // after the set is made and before the first check, because a failing ASSERT would leave the
  // test with the row still blank.
  std::memset(table[1].szWmkTitle, 0, sizeof table[1].szWmkTitle);
  EntryPtr set(
      CreateEasySetEntry(u"Defaults", nullptr, kNoRestore, 1, 0, 0, printer_, u"QN450-3", &oem(), nullptr));
  std::memcpy(table[1].szWmkTitle, title, sizeof title);
  ASSERT_TRUE(set);
  IniDoc* doc = IniDoc_FromBuffer(set->text, set->header.textLength);
  ASSERT_NE(doc, nullptr);
  // Starting at -1 keeps a missing key apart from a stored count of 0.
  LONG count = -1;
  EXPECT_TRUE(IniDoc_GetInt(doc, u"Watermark_Public", u"WMInfoCnt", &count));
  IniDoc_Free(doc);
  EXPECT_EQ(count, 1);
}

// A set made from a file keeps what a set holds: the file's other sections and its comments are not
// stored with it.
TEST_F(EasySetMakeTest, SetFromFileTakesItsHeaderGivenNamesAndOnlyTheSetsSections) {
  // The file mixes sections a set keeps with a comment line and a [Custom] section that it must
  // drop.
  const std::u16string path = WriteSettingsFile(
      "office.ini", DriverInfo("EN-US") +
                        "\r\n[EasySetName]\r\nname=\"Office\"\r\ncomment=\"from file\"\r\n\r\n" +
                        "[OEMDEV]\r\n; a note\r\nnCopies=4\r\n\r\n[Custom]\r\nkept=yes\r\n" +
                        "[Watermark_Order]\r\nWMOrderCnt=0\r\n");
  // CurrentRestoreItems is process-wide and is copied into a set while the set is being made. It
  // is set back before any ASSERT can end the test.
  CurrentRestoreItems[1] = 1;
  EntryPtr plain(CreateEasySetFromFile(path.c_str(), nullptr, nullptr));
  // The given name and comment replace those of the file; passing null for both, as in the line
  // before, keeps the file's own.
  EntryPtr renamed(CreateEasySetFromFile(path.c_str(), u"Renamed", u"new comment"));
  CurrentRestoreItems[1] = 0;
  ASSERT_TRUE(plain);
  ASSERT_TRUE(renamed);
  EXPECT_TRUE(IsValidEasySetHeader(&plain->header));
  EXPECT_EQ(Text(plain->header.name, 32), u"Office");
  EXPECT_EQ(Text(plain->header.comment, 256), u"from file");
  EXPECT_EQ(Text(plain->header.language, 8), u"EN-US");
  EXPECT_EQ(plain->header.restore[1], 1);
  EXPECT_EQ(plain->header.protect, 0);
  EXPECT_EQ(Text(renamed->header.name, 32), u"Renamed");
  const std::u16string text = SetText(renamed.get());
  EXPECT_NE(text.find(u"name=\"Renamed\""), std::u16string::npos);
  EXPECT_NE(text.find(u"comment=\"new comment\""), std::u16string::npos);
  // The file's name must be gone from the whole text, not merely be followed by the new one.
  EXPECT_EQ(text.find(u"Office"), std::u16string::npos);
  EXPECT_EQ(text.find(u"[Custom]"), std::u16string::npos);
  EXPECT_EQ(text.find(u"kept=yes"), std::u16string::npos);
  EXPECT_EQ(text.find(u"a note"), std::u16string::npos);
  EXPECT_NE(text.find(u"nCopies=4"), std::u16string::npos);
  EXPECT_NE(text.find(u"[Watermark_Order]\r\nWMOrderCnt=0"), std::u16string::npos);

  EasySetHeader header;
  ASSERT_TRUE(ReadEasySetFileHeader(path.c_str(), &header));
  EXPECT_EQ(Text(header.name, 32), u"Office");
  EXPECT_EQ(header.versionnum, 1u);
  // Only the header is read here, so the text length stays 0 although the file has settings.
  EXPECT_EQ(header.textLength, 0u);
}

TEST_F(EasySetMakeTest, FilesThatAreNoUsableSetsAreRefused) {
  // No versionnum: the set is made but no list takes it.
  const std::u16string noVersion = WriteSettingsFile(
      "old.ini", "[DriverInfo]\r\nmodel=\"x\"\r\n[EasySetName]\r\nname=\"Old\"\r\n[Watermark_Order]\r\n");
  // With no version line the header cannot pass the check for version 1. The set still comes into
  // being, and it is AppendEasySet that turns it down.
  EntryPtr old(CreateEasySetFromFile(noVersion.c_str(), nullptr, nullptr));
  ASSERT_TRUE(old);
  ListPtr list(CreateEasySetList());
  // The list refuses the entry and does not take it over, so passing old.get() is right: the
  // EntryPtr still frees it.
  EXPECT_FALSE(AppendEasySet(list.get(), old.get(), EASYSET_KIND_SHARED));
  EXPECT_EQ(CountEasySets(list.get()), 0);
  // Missing and empty files make nothing.
  EXPECT_EQ(CreateEasySetFromFile(folder_.WinPath("missing.ini").c_str(), nullptr, nullptr), nullptr);
  const std::u16string empty = WriteSettingsFile("empty.ini", "");
  EXPECT_EQ(CreateEasySetFromFile(empty.c_str(), nullptr, nullptr), nullptr);
  // The header pointer may be null when only the answer matters.
  EXPECT_FALSE(ReadEasySetFileHeader(empty.c_str(), nullptr));
  EXPECT_EQ(CreateEasySetFromSettings(nullptr), nullptr);
}

// A set file cut short would give a set that silently loses the settings past the cut (a black and
// white set printing in colour): such a file is refused, as is one holding more than a set can.
TEST_F(EasySetMakeTest, SetFilesCutShortOrOversizedAreRefusedNotTakenAsWhole) {
  // The uncut text is tried first and accepted, so the refusals below come from the cuts alone.
  const std::string whole = DriverInfo("EN-US") + "\r\n[EasySetName]\r\nname=\"Mono\"\r\n\r\n" +
                            "[OEMDEV]\r\nnColorMode=1\r\nnCopies=4\r\n\r\n[Watermark_Order]\r\nWMOrderCnt=0\r\n";
  const std::u16string good = WriteSettingsFile("good.QES", whole);
  EntryPtr set(CreateEasySetFromFile(good.c_str(), nullptr, nullptr));
  ASSERT_TRUE(set);
  EXPECT_TRUE(ReadWholeEasySetFileHeader(good.c_str(), nullptr));
  // The first cut leaves "nColo". The second keeps all 14 characters of "nColorMode=1" and its
  // line end, so each remaining line is complete and the file is still refused. The third lacks
  // nothing but the final line end. The oversized text closes with the same section as a whole
  // file, which leaves its size as the only thing wrong, and it has its own error code.
  struct Case {
    const char* name;
    std::string text;
    DWORD error;
  } cases[] = {
      {"cut in a line", whole.substr(0, whole.find("nColorMode=") + 5), ERROR_INVALID_DATA},
      {"cut at a line end", whole.substr(0, whole.find("nColorMode=1\r\n") + 14), ERROR_INVALID_DATA},
      {"cut in its last line", whole.substr(0, whole.size() - 2), ERROR_INVALID_DATA},
      {"oversized", whole.substr(0, whole.find("[Watermark_Order]")) + "[OEMDEV]\r\n" +
                        std::string(600000, 'k') + "=1\r\n[Watermark_Order]\r\n",
       ERROR_FILE_TOO_LARGE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string path = WriteSettingsFile("case.QES", c.text);
    // The code is cleared first, so the value checked below must come from this call and not from
    // an earlier case.
    SetLastError(0);
    EXPECT_EQ(CreateEasySetFromFile(path.c_str(), nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
    if (c.error == ERROR_INVALID_DATA) {
      EXPECT_FALSE(ReadWholeEasySetFileHeader(path.c_str(), nullptr));
    }
  }
}

TEST_F(EasySetMakeTest, RefreshRewritesTheHeaderLinesAndKeepsTheEntryFields) {
  EntryPtr set(
      CreateEasySetEntry(u"Before", nullptr, kNoRestore, 0, 0, 0, printer_, u"QN450-3", &oem(), nullptr));
  ASSERT_TRUE(set);
  set->kind = EASYSET_KIND_PERSONAL;
  // Changing the header does not touch the settings text, which still says "Before" until
  // RefreshEasySetText rewrites it.
  lstrcpyW(set->header.name, u"After");
  lstrcpyW(set->header.comment, u"edited");
  // The length counts bytes, so a net gain of five characters must show as ten.
  const DWORD oldLength = set->header.textLength;
  // The text lies in the entry's own block, so new text can mean a new block. The old entry is
  // given up with release(), and only the returned pointer may be used afterwards.
  EasySetEntry* fresh = RefreshEasySetText(set.release());
  ASSERT_NE(fresh, nullptr);
  set.reset(fresh);
  EXPECT_EQ(set->kind, EASYSET_KIND_PERSONAL);
  EXPECT_EQ(Text(set->header.name, 32), u"After");
  // The text pointer must lead into the block returned, directly behind its record.
  EXPECT_EQ(set->text, reinterpret_cast<BYTE*>(set.get() + 1));
  const std::u16string text = SetText(set.get());
  EXPECT_NE(text.find(u"name=\"After\""), std::u16string::npos);
  EXPECT_NE(text.find(u"comment=\"edited\""), std::u16string::npos);
  EXPECT_EQ(text.find(u"Before"), std::u16string::npos);
  // "Before" became "After" (one character less), the empty comment "edited" (six more).
  EXPECT_EQ(set->header.textLength, oldLength + 2 * 5);
}

TEST_F(EasySetMakeTest, DefaultSetComesFromThePrintersDefaultSettingsText) {
  // A printer without the stored text yields null, not an empty set.
  EXPECT_EQ(LoadDefaultEasySetData(printer_), nullptr);
  const std::u16string stored =
      u"[DriverInfo]\r\nversionnum=1\r\n\r\n[EasySetName]\r\nname=\"DD-SETTING\"\r\n\r\n[OEMDEV]\r\nnCopies="
      u"9\r\n";
  // The size is given in bytes and leaves out the terminator, so the loader has to go by the
  // stored length.
  ASSERT_EQ(DWORD(ERROR_SUCCESS),
            SetPrinterDataW(printer_, const_cast<LPWSTR>(u"DefaultEasySet"), REG_BINARY,
                            reinterpret_cast<BYTE*>(const_cast<char16_t*>(stored.data())),
                            DWORD(stored.size() * 2)));
  EntryPtr def(LoadDefaultEasySetData(printer_));
  ASSERT_TRUE(def);
  EXPECT_TRUE(IsValidEasySetHeader(&def->header));
  // The name is always "Default", whatever the text says, and the text itself is rewritten to
  // match. The settings are kept, as the 9 copies show.
  EXPECT_EQ(Text(def->header.name, 32), u"Default");
  EXPECT_EQ(def->header.protect, 1);
  const std::u16string text = SetText(def.get());
  EXPECT_NE(text.find(u"name=\"Default\""), std::u16string::npos);
  EXPECT_NE(text.find(u"nCopies=9"), std::u16string::npos);
}

// Sets made here survive the stores byte for byte, each store keeping its own kind, in order.
TEST_F(EasySetMakeTest, MadeSetsRoundTripThroughBothStores) {
  ListPtr list(CreateEasySetList());
  const char16_t* names[] = {u"Shared A", u"Mine", u"Shared B"};
  const LONG kinds[] = {EASYSET_KIND_SHARED, EASYSET_KIND_PERSONAL, EASYSET_KIND_SHARED};
  for (int i = 0; i < 3; ++i) {
    OEMDEV o = *GetDefaultOemDev();
    // The sets get 2, 3 and 4 copies, so texts that were exchanged between sets would be noticed.
    o.nCopies = WORD(i + 2);
    EasySetEntry* e =
        CreateEasySetEntry(names[i], nullptr, kAllRestore, 0, 0, 0, printer_, u"QN450-3", &o, nullptr);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(AppendEasySet(list.get(), e, kinds[i]));
  }
  WCHAR vendor[64];
  GetCompanyName(vendor, 64);
  // Both saves get the same mixed list, and each stores only the sets of its own kind.
  ASSERT_TRUE(SaveSharedEasySets(list.get(), printer_));
  ASSERT_TRUE(SavePersonalEasySets(list.get(), vendor, u"QN450-3", driver_.c_str()));
  ListPtr back(CreateEasySetList());
  // An error is planted beforehand, so the success seen below must have been set by the load
  // itself.
  SetLastError(ERROR_GEN_FAILURE);
  LoadSharedEasySets(printer_, back.get());
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
  // Loading adds to the list it is given, so the personal sets follow the shared ones.
  LoadPersonalEasySets(vendor, u"QN450-3", driver_.c_str(), back.get());
  ASSERT_EQ(CountEasySets(back.get()), 3);
  // The original positions 0 and 2 are shared and 1 is personal, so Shared A, Shared B, Mine is
  // the order read back.
  const int expected[] = {0, 2, 1};  // the shared store first, then the personal one
  EasySetEntry* got = GetFirstEasySet(back.get());
  for (int i : expected) {
    const EasySetEntry* want = GetEasySetAt(list.get(), i);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->kind, want->kind);
    // The whole header is compared at once, including the text length that separates one record
    // from the next.
    EXPECT_EQ(0, std::memcmp(&got->header, &want->header, sizeof(EasySetHeader)));
    EXPECT_EQ(SetText(got), SetText(want));
    got = GetNextEasySet(got);
  }
}

// A damaged store keeps the sets before the damage and says it was damaged.
TEST_F(EasySetMakeTest, CorruptStoredRecordIsRefusedWithAnError) {
  // Two sets are needed: one before the damage that has to survive, and one to carry it.
  ListPtr list(CreateEasySetList());
  for (const char16_t* name : {u"Good", u"Spoilt"}) {
    EasySetEntry* e =
        CreateEasySetEntry(name, nullptr, kNoRestore, 0, 0, 0, printer_, u"QN450-3", &oem(), nullptr);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(AppendEasySet(list.get(), e, EASYSET_KIND_SHARED));
  }
  ASSERT_TRUE(SaveSharedEasySets(list.get(), printer_));
  // Overwrite the second record's signature inside the stored chunks.
  const DWORD firstRecord = sizeof(EasySetHeader) + GetEasySetAt(list.get(), 0)->header.textLength;
  // The store splits the records into chunks without regard to where a record ends. They are
  // joined into one stream so that the second record can be reached by its offset.
  std::vector<BYTE> stream;
  DWORD count = 0, type = 0, cb = 0;
  ASSERT_EQ(DWORD(ERROR_SUCCESS), GetPrinterDataW(printer_, const_cast<LPWSTR>(u"EasySetDataCnt"), &type,
                                                  reinterpret_cast<BYTE*>(&count), 4, &cb));
  // Chunk names count from 1 with four digits, beginning with EasySetData0001.
  for (DWORD n = 1; n <= count; ++n) {
    WCHAR name[32];
    wsprintfW(name, u"EasySetData%04d", int(n));
    std::vector<BYTE> chunk(EASYSET_CHUNK_BYTES);
    ASSERT_EQ(DWORD(ERROR_SUCCESS),
              GetPrinterDataW(printer_, name, &type, chunk.data(), EASYSET_CHUNK_BYTES, &cb));
    // Only the cb bytes delivered are added, as the last chunk can be shorter than the buffer.
    stream.insert(stream.end(), chunk.begin(), chunk.begin() + cb);
  }
  ASSERT_GT(stream.size(), firstRecord + 4);
  // The first record takes up its header plus its text, so this offset is where the second
  // signature starts. The lengths stay as they were, and only the signature is wrong.
  std::memcpy(&stream[firstRecord], "XXXX", 4);
  for (DWORD n = 1, at = 0; n <= count; ++n) {
    WCHAR name[32];
    wsprintfW(name, u"EasySetData%04d", int(n));
    // The same cutting rule as in the store: full chunks, then whatever is left, so the count
    // already stored remains right.
    const DWORD part = std::min<DWORD>(EASYSET_CHUNK_BYTES, DWORD(stream.size()) - at);
    ASSERT_EQ(DWORD(ERROR_SUCCESS), SetPrinterDataW(printer_, name, REG_BINARY, &stream[at], part));
    at += part;
  }
  ListPtr back(CreateEasySetList());
  LoadSharedEasySets(printer_, back.get());
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
  // Loading stops at the bad record but keeps what was read before it.
  ASSERT_EQ(CountEasySets(back.get()), 1);
  EXPECT_EQ(Text(GetFirstEasySet(back.get())->header.name, 32), u"Good");
  // A missing chunk is damage too.
  if (count > 1) {
    // The stored count still includes the deleted chunk, so the loader comes upon a gap. With a
    // single chunk there is no second one to delete, hence the condition.
    ASSERT_EQ(DWORD(ERROR_SUCCESS), DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"EasySetData0002")));
    ListPtr cut(CreateEasySetList());
    LoadSharedEasySets(printer_, cut.get());
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
  }
}

}  // namespace
