// The model's factory EasySets installed into a printer's shared store, once per printer.
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "easyset/easysetstore.h"
#include "easyset/factorypresets.h"
#include "easysetsheet_fixture.h"
#include "modeldata/capability.h"
#include "startwatermarks.h"
#include "vdfc/builder.h"

using easysetsheettest::ListPtr;
using easysetsheettest::SetText;
using easysetsheettest::Text;

namespace {

// Each test writes its preset files with Preset and the model file with Model, runs
// InstallEasySetPresets on Folder(), and then reads the results back from the printer: Store and
// Names give the shared sets in order, and Flag gives the mark left by a finished run.
class FactoryPresetTest : public easysetsheettest::SheetFixture {
 protected:
  void SetUp() override {
    SheetFixture::SetUp();
    language_ = GetUILanguageCode(g_pCmnDevCap);
    std::filesystem::create_directory(folder_.Path() / "presets");
  }
  // A file of the preset folder (the module's own model file stays where it is).
  void WritePresetFile(const std::string& name, const std::string& bytes) {
    // Binary mode keeps the bytes as given. Text mode on Windows would turn each CRLF of a preset
    // into CR CR LF and would damage the model file the same way.
    std::ofstream out(folder_.Path() / "presets" / name, std::ios::binary);
    out << bytes;
  }
  // Cuts each UTF-16 unit to one char, so it is right only for ASCII text such as the language
  // codes and set names used here.
  std::string Narrow(const std::u16string& s) const { return std::string(s.begin(), s.end()); }
  // A preset file for this driver (or another model), with its OEMDEV lines.
  void Preset(const char* file, const std::string& name, const std::string& language,
              const std::string& oemdev, const std::string& model = "") {
    const std::string m = model.empty() ? Narrow(driver_) : model;
    // Starts with the UTF-8 byte order mark and uses CRLF line ends. Version and system are the
    // same in each preset, so what varies is model, language, name and settings. The [Overlay]
    // section is there so that a test can check that it stays out of the store.
    WritePresetFile(file, "\xEF\xBB\xBF[DriverInfo]\r\nmodel=\"" + m +
                              "\"\r\nversion=\"9.9\"\r\nversionnum=1\r\nsystem=\"other\"\r\nlanguage=\"" +
                              language + "\"\r\n\r\n[EasySetName]\r\nname=\"" + name +
                              "\"\r\ncomment=\"\"\r\n\r\n[OEMDEV]\r\n" + oemdev +
                              "\r\n\r\n[Overlay]\r\nFormCount=0\r\n");
  }
  // The model file of the preset folder: the "EasySet" section (identifier -> file name, default
  // item) and the names of the presets whose files name none.
  void Model(const std::vector<std::pair<std::string, std::u16string>>& items, const std::string& defaultKey,
             bool withNames = true) {
    vdfc::ModelBuilder b;
    b.section("Version").item("Ver_Basic", u"6");
    if (!items.empty()) {
      vdfc::SectionBuilder s = b.section("EasySet", "item16");
      if (!defaultKey.empty()) s.defaultKey(defaultKey);
      for (auto& [key, file] : items) s.entry(key, file);
    }
    if (withNames)
      b.section("EasySetName_Nameless")
          .item("name", u"From Model")
          .item("comment", u"first\\nsecond \\\\ \\rend");
    const std::vector<uint8_t> bytes = b.bytes();
    WritePresetFile("ZEDQ_DEV.VDF", std::string(bytes.begin(), bytes.end()));
  }
  // Cuts the file name off the full path but keeps the separator before it, so
  // InstallEasySetPresets gets a folder path that ends in a separator.
  std::u16string Folder() {
    std::u16string path = folder_.WinPath("presets/ZEDQ_DEV.VDF");
    return path.substr(0, path.size() - std::u16string(u"ZEDQ_DEV.VDF").size());
  }
  // Loads a fresh list on every call, so a test sees what the printer holds now and not an earlier
  // copy.
  ListPtr Store() {
    ListPtr list(CreateEasySetList());
    LoadSharedEasySets(printer_, list.get());
    return list;
  }
  std::vector<std::u16string> Names(const EasySetList* list) {
    std::vector<std::u16string> v;
    for (EasySetEntry* e = GetFirstEasySet(list); e; e = GetNextEasySet(e))
      v.push_back(Text(e->header.name, 32));
    return v;
  }
  // Returns 0xFFFFFFFF when the value cannot be read. The tests take that as "not marked" and 1 as
  // "marked".
  DWORD Flag() {
    DWORD type = 0, cb = 0, value = 0;
    if (GetPrinterDataW(printer_, const_cast<LPWSTR>(u"SetEasySetPreset"), &type,
                        reinterpret_cast<BYTE*>(&value), 4, &cb) != ERROR_SUCCESS)
      return 0xFFFFFFFF;
    return value;
  }
  std::u16string language_;
};

TEST_F(FactoryPresetTest, InstallsThePresetsThatFitThisDriverInSectionOrder) {
  const std::string lang = Narrow(language_);
  Preset("a.ini", "Alpha", lang, "nCopies=2");
  Preset("b.ini", "Other Language", "XX-YY", "nCopies=3");
  Preset("c.ini", "No Language", "", "nCopies=4");
  Preset("d.ini", "Other Model", lang, "nCopies=5", "Another Printer");
  Preset("e.ini", "Alpha", lang, "nCopies=6");  // the first preset of a name wins
  Preset("f.ini", "", "", "nCopies=7");         // named by the model file
  // Three of the seven entries get in. A and C fit, C because an empty language suits any driver,
  // and Nameless fits as well. B fails on language, D on model, E repeats the name Alpha, and
  // Missing has no file.
  Model({{"A", u"a.ini"},
         {"B", u"b.ini"},
         {"C", u"c.ini"},
         {"D", u"d.ini"},
         {"E", u"e.ini"},
         {"Nameless", u"f.ini"},
         {"Missing", u"nothing.ini"}},
        "C");
  ASSERT_TRUE(InstallEasySetPresets(printer_, Folder().c_str()));
  EXPECT_EQ(Flag(), 1u);
  ListPtr store = Store();
  EXPECT_EQ(Names(store.get()), (std::vector<std::u16string>{u"Alpha", u"No Language", u"From Model"}));
  for (EasySetEntry* e = GetFirstEasySet(store.get()); e; e = GetNextEasySet(e)) {
    SCOPED_TRACE(Narrow(Text(e->header.name, 32)));
    EXPECT_EQ(e->header.protect, 1);
    EXPECT_EQ(e->header.iconOn, 0);
    const std::u16string text = SetText(e);
    EXPECT_NE(text.find(u"[OEMDEV]"), std::u16string::npos);
    EXPECT_EQ(text.find(u"[Overlay]"), std::u16string::npos);  // only the header and the settings
  }
  const EasySetEntry* named = GetEasySetAt(store.get(), 2);
  // The model file holds the comment with escapes: \n comes out as CR LF, a doubled backslash as
  // one, and \r disappears, which leaves a single space before "end".
  EXPECT_EQ(Text(named->header.comment, 256), u"first\r\nsecond \\ end");
  // The file f.ini has an empty language, yet the stored set carries the driver's own.
  EXPECT_EQ(Text(named->header.language, 8), language_);
  EXPECT_NE(SetText(named).find(u"nCopies=7"), std::u16string::npos);

  // The default preset's settings are the printer's first document settings.
  OEMDEV first;
  DWORD type = 0, cb = 0;
  ASSERT_EQ(DWORD(ERROR_SUCCESS), GetPrinterDataW(printer_, const_cast<LPWSTR>(u"EasySetFirstOEMDev"), &type,
                                                  reinterpret_cast<BYTE*>(&first), sizeof first, &cb));
  EXPECT_EQ(cb, DWORD(sizeof(OEMDEV)));
  // The unary plus passes a value, so EXPECT_EQ does not bind a reference to the record's field.
  EXPECT_EQ(+first.nEasySetKind, EASYSET_SELECTION_SHARED);
  // The default key of the model file is C, which points to c.ini, so its name is expected here
  // although Alpha comes first in the store.
  EXPECT_EQ(Text(first.szEasySetName, 32), u"No Language");
}

TEST_F(FactoryPresetTest, SecondRunInstallsNothingAndKeepsTheUsersEdits) {
  Preset("a.ini", "Alpha", "", "nCopies=2");
  Preset("b.ini", "Beta", "", "nCopies=3");
  Model({{"A", u"a.ini"}, {"B", u"b.ini"}}, "A");
  ASSERT_TRUE(InstallEasySetPresets(printer_, Folder().c_str()));
  // The user deletes a preset and keeps the other.
  ListPtr edited = Store();
  ASSERT_EQ(CountEasySets(edited.get()), 2);
  EasySetEntry* alpha = GetFirstEasySet(edited.get());
  EasySetEntry* beta = GetNextEasySet(alpha);
  // Takes Alpha out of the list by hand. Both ends must point to Beta and its back link must be
  // cleared before Alpha is freed, or the list would still lead to freed memory.
  edited->head = edited->tail = beta;
  beta->previous = nullptr;
  GlobalFree(alpha);
  ASSERT_TRUE(SaveSharedEasySets(edited.get(), printer_));
  ASSERT_TRUE(InstallEasySetPresets(printer_, Folder().c_str()));
  // A second install would have brought Alpha back. Beta alone shows that the run returned TRUE
  // without touching the store. The temporary list lives until the end of the statement, so the
  // raw pointer stays valid.
  EXPECT_EQ(Names(Store().get()), (std::vector<std::u16string>{u"Beta"}));
  // The export opens the printer for administration and finds it marked as well.
  EXPECT_TRUE(IsEasySetPresetDone(printer_));
}

TEST_F(FactoryPresetTest, FailuresLeaveThePrinterUnmarked) {
  // No model file: nothing is written.
  EXPECT_FALSE(InstallEasySetPresets(printer_, Folder().c_str()));
  EXPECT_EQ(Flag(), 0xFFFFFFFFu);
  // A model file without usable presets empties the store and marks the printer.
  ListPtr old(CreateEasySetList());
  Preset("a.ini", "Alpha", "", "nCopies=2");
  Model({{"A", u"a.ini"}}, "A");
  ASSERT_TRUE(InstallEasySetPresets(printer_, Folder().c_str()));
  // Removing the mark makes the next call do its work again. Without this it would stop at once,
  // as in the test above, and Alpha would stay.
  ASSERT_EQ(DWORD(ERROR_SUCCESS), DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"SetEasySetPreset")));
  Model({{"X", u"nothing.ini"}}, "X");
  ASSERT_TRUE(InstallEasySetPresets(printer_, Folder().c_str()));
  EXPECT_EQ(Flag(), 1u);
  EXPECT_EQ(CountEasySets(Store().get()), 0);
  // Without the right to administer the printer the store cannot be written: unmarked.
  ASSERT_EQ(DWORD(ERROR_SUCCESS), DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"SetEasySetPreset")));
  HANDLE user = nullptr;
  // With null defaults the handle gets no administer right, unlike printer_.
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"QN450-3"), &user, nullptr));
  // The model file names a usable preset again, so the FALSE below comes from the refused write
  // and not from missing files.
  Model({{"A", u"a.ini"}}, "A");
  EXPECT_FALSE(InstallEasySetPresets(user, Folder().c_str()));
  ClosePrinter(user);
  EXPECT_EQ(Flag(), 0xFFFFFFFFu);
}

TEST_F(FactoryPresetTest, PresetWatermarkAndFontsFollowTheModulesTables) {
  auto oem = std::make_unique<OEMDEV>(*GetDefaultOemDev());
  const WMKINFO* table = GetDefaultWatermarkTable();
  ASSERT_TRUE(table && table[0].szKey[0]);
  // Clears the whole watermark so that the title and font checked below can only have come from
  // the table, found by key.
  std::memset(&oem->WmkInfo, 0, sizeof oem->WmkInfo);
  std::strcpy(oem->WmkInfo.szKey, table[0].szKey);
  for (char* p = oem->WmkInfo.szKey; *p; ++p) *p = char(std::tolower(*p));  // keys match without case
  // A title that is already there must be replaced, not only an empty one filled.
  lstrcpyW(oem->WmkInfo.szWmkTitle, u"stale");
  FixPresetWatermark(oem.get());
  EXPECT_EQ(Text(oem->WmkInfo.szWmkTitle, 32), Text(table[0].szWmkTitle, 32));
  EXPECT_EQ(Text(oem->WmkInfo.szFontName, 32), Text(table[0].szFontName, 32));

  const OEMDEV* def = GetDefaultOemDev();
  if (def->SubFontEntryNum == 0) GTEST_SKIP() << "the model substitutes no fonts";
  std::memset(oem->SubTTFontName, 0, sizeof oem->SubTTFontName);
  // Pair 0 names a face that the model does not substitute. Pair 1 names a known face with a
  // printer font index that is one too high.
  std::strcpy(oem->SubTTFontName[0], "No Such Face");
  std::memcpy(oem->SubTTFontName[1], def->SubTTFontName[0], 32);
  oem->bySubPrnFontIndex[1] = BYTE(def->bySubPrnFontIndex[0] + 1);
  oem->SubFontEntryNum = 2;
  FixPresetFontSubstitutes(oem.get());
  // The unknown pair is dropped and the count goes from 2 to 1. The known pair moves from slot 1
  // to slot 0, its index is set back to the model's, and the slot it left is emptied.
  EXPECT_EQ(+oem->SubFontEntryNum, 1);
  EXPECT_EQ(0, std::memcmp(oem->SubTTFontName[0], def->SubTTFontName[0], 32));
  EXPECT_EQ(+oem->bySubPrnFontIndex[0], +def->bySubPrnFontIndex[0]);
  EXPECT_EQ(oem->SubTTFontName[1][0], 0);
}

}  // namespace
