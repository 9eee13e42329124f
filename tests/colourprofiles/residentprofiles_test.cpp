// The three per-user lists of colour profiles resident in the printer, the conversion of the device
// web service's answer and the sheet's device lists built from the device's report.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <zplat/paths.h>
#include <zplat/testkit.h>

#include <unistd.h>
#include <zplat/user.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "colour/residentprofiles.h"
#include "common/sheet_context.h"
#include "devicelink/deviceprofilefetch.h"
#include "devicelink/devlinksession.h"
#include "devlink/devlink_fixture.h"
#include "messagetables.h"
#include "modeldata/modelfile.h"
#include "settings/devoptions.h"
#include "settings/oemdevcore.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"
#include "vdfc/builder.h"
#include "modeldata/capability.h"
#include "modeldata/optionrows.h"
#include "modeldata/versions.h"
#include "settings/userkey.h"

namespace {

using zplat::test::OpenedPrinter;

// Starts from an entry of zeros for two reasons: the copies below carry no terminator, so the
// zeros behind them end the names, and tests compare whole entries with memcmp, where stray bytes
// would count as differences. Both names must be shorter than their fields, as nothing checks
// their length.
ResidentProfileEntry Profile(const char16_t* name, const char16_t* file, LONG location) {
  ResidentProfileEntry e;
  std::memset(&e, 0, sizeof e);
  // The length is in characters and memcpy wants bytes, hence the factor 2.
  std::memcpy(e.szProfileName, name, std::char_traits<char16_t>::length(name) * 2);
  std::memcpy(e.szDownloadName, file, std::char_traits<char16_t>::length(file) * 2);
  e.dwSrcType = location;
  return e;
}

// Gives each test an open printer and direct access to the registry keys behind the lists, so that
// a test can plant values the writers would not produce and look for values the reader does not
// return.
class ResidentProfiles : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    printer_ = std::make_unique<OpenedPrinter>(0);
    WCHAR vendor[COMPANY_NAME_SIZE], printer[MAX_PATH], driver[MAX_PATH];
    GetCompanyName(vendor, COMPANY_NAME_SIZE);
    ASSERT_TRUE(GetPrinterAndDriverName(*printer_, printer, driver, MAX_PATH));
    // The trailing backslash lets Key append a list's name directly, such as "Simulation
    // Profiles".
    base_ =
        u"Software\\" + std::u16string(vendor) + u"\\" + driver + u"\\" + printer + u"\\Printer Resident\\";
  }
  // The printer handle is closed while the host set up by the base class still exists.
  void TearDown() override {
    printer_.reset();
    HostTest::TearDown();
  }
  // Creates the key when it is absent, so even a mere look through HasValue leaves an empty key
  // behind. The caller closes the handle.
  HKEY Key(const char16_t* list) {
    HKEY h = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, (base_ + list).c_str(), 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &h, nullptr));
    return h;
  }
  void PutCount(const char16_t* list, const char16_t* name, DWORD n) {
    HKEY h = Key(list);
    RegSetValueExW(h, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), 4);
    RegCloseKey(h);
  }
  // The size is the caller's choice, which lets a test store a value that does not match an
  // entry's size.
  void PutEntry(const char16_t* list, const std::u16string& name, const void* bytes, DWORD cb) {
    HKEY h = Key(list);
    RegSetValueExW(h, name.c_str(), 0, REG_BINARY, static_cast<const BYTE*>(bytes), cb);
    RegCloseKey(h);
  }
  bool HasValue(const char16_t* list, const std::u16string& name) {
    HKEY h = Key(list);
    // With no buffer and no size asked for, the query only tells whether the value exists.
    bool has = RegQueryValueExW(h, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(h);
    return has;
  }
  // The count passes straight through to the reader, so a test can preset it and see whether it
  // was touched. All RESIDENT_PROFILE_READ_MAX entries are copied whatever the count says, which
  // lets tests check the entries behind the last used one as well. The list comes from the reader
  // and is released here with LocalFree.
  std::vector<ResidentProfileEntry> Read(int kind, LONG* count) {
    ResidentProfileEntry* list = nullptr;
    ReadResidentProfiles(kind, *printer_, &list, count);
    EXPECT_NE(list, nullptr);
    std::vector<ResidentProfileEntry> out(list, list + RESIDENT_PROFILE_READ_MAX);
    LocalFree(list);
    return out;
  }

  std::unique_ptr<OpenedPrinter> printer_;
  std::u16string base_;
};

TEST_F(ResidentProfiles, EachListRoundTripsUnderItsOwnKey) {
  const ResidentProfileEntry a = Profile(u"Office RGB", u"OFFRGB.ICC", 1),
                             b = Profile(u"Proof", u"PROOF.ICC", 2);
  const ResidentProfileEntry list[] = {a, b};
  WriteRGBSourceProfiles(*printer_, list, 2);
  // Starting at the second element puts b first in this list, so the lists differ and a mix-up of
  // keys would show.
  WriteSimulationProfiles(*printer_, list + 1, 1);
  struct Case {
    int kind;
    LONG count;
    std::vector<ResidentProfileEntry> entries;
  } cases[] = {{RESIDENT_PROFILES_RGB_SOURCE, 2, {a, b}},
               {RESIDENT_PROFILES_SIMULATION, 1, {b}},
               {RESIDENT_PROFILES_DESTINATION, 0, {}}};
  for (const Case& c : cases) {
    // The destination list is never written in this test, and a missing key leaves the count as
    // preset, so the expected 0 comes from this line.
    LONG count = 0;
    auto read = Read(c.kind, &count);
    EXPECT_EQ(count, c.count) << c.kind;
    // Runs beyond the stored count on purpose: the unused entries must be zero in every byte.
    for (size_t i = 0; i < RESIDENT_PROFILE_READ_MAX; ++i) {
      ResidentProfileEntry zero;
      std::memset(&zero, 0, sizeof zero);
      const ResidentProfileEntry& want = i < c.entries.size() ? c.entries[i] : zero;
      EXPECT_EQ(std::memcmp(&read[i], &want, sizeof want), 0) << c.kind << " entry " << i;
    }
  }
  // Value names are a prefix per list plus an index from 0, so two RGB entries end at RGBSc1 and
  // the single simulation entry is ICCSm0.
  EXPECT_TRUE(HasValue(u"RGB Source Profiles", u"RGBSc1"));
  EXPECT_TRUE(HasValue(u"Simulation Profiles", u"ICCSm0"));
}

TEST_F(ResidentProfiles, StoredListsAreReadWithinTheirBounds) {
  // More entries than a list holds: twelve are read.
  PutCount(u"RGB Source Profiles", u"RGBScNum", 15);
  for (int i = 0; i < 15; ++i) {
    // The index is stored as the location, so that each entry read back shows which value it came
    // from.
    ResidentProfileEntry e = Profile(u"P", u"F", i);
    PutEntry(u"RGB Source Profiles", u"RGBSc" + zplat::Utf16FromUtf8(std::to_string(i)), &e, sizeof e);
  }
  // An odd preset proves that the reader sets the count itself when the key exists.
  LONG count = -7;
  auto rgb = Read(RESIDENT_PROFILES_RGB_SOURCE, &count);
  EXPECT_EQ(count, 12);
  // Index 11 is the last of the twelve. The unary plus hands the macro a plain value instead of a
  // reference to the field.
  EXPECT_EQ(+rgb[11].dwSrcType, 11);

  // A missing entry reads as zeros but counts; names without their terminator are cut; a value
  // larger than an entry is not taken.
  PutCount(u"Simulation Profiles", u"ICCSmNum", 3);
  ResidentProfileEntry first = Profile(u"One", u"ONE.ICC", 1);
  // Overwrites every character, the terminator included; the reader has to end the name again,
  // which leaves 40 characters.
  for (auto& c : first.szProfileName) c = u'x';
  PutEntry(u"Simulation Profiles", u"ICCSm0", &first, sizeof first);
  std::vector<BYTE> oversized(400, 0x41);
  // ICCSm1 is deliberately not written and serves as the missing entry. ICCSm2 exists but has 400
  // bytes. Both are included in the count of 3 and read as zeros.
  PutEntry(u"Simulation Profiles", u"ICCSm2", oversized.data(), DWORD(oversized.size()));
  count = 0;
  auto sim = Read(RESIDENT_PROFILES_SIMULATION, &count);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(std::u16string(sim[0].szProfileName), std::u16string(40, u'x'));
  EXPECT_EQ(std::u16string(sim[0].szDownloadName), u"ONE.ICC");
  for (int i : {1, 2}) {
    ResidentProfileEntry zero;
    std::memset(&zero, 0, sizeof zero);
    EXPECT_EQ(std::memcmp(&sim[i], &zero, sizeof zero), 0) << i;
  }

  // No key at all: the caller's count stays as preset.
  count = 5;
  // Works only while nothing in this test has opened the destination key through the helpers,
  // since Key would create it.
  Read(RESIDENT_PROFILES_DESTINATION, &count);
  EXPECT_EQ(count, 5);
}

TEST_F(ResidentProfiles, AShorterListLeavesTheOlderValuesUnread) {
  std::vector<ResidentProfileEntry> five;
  for (int i = 0; i < 5; ++i) five.push_back(Profile(u"D", u"D.ICC", i));
  WriteDestinationProfiles(*printer_, five.data(), 5);
  // Writes the entries with locations 3 and 4 over DESTi0 and DESTi1. The values DESTi2 to DESTi4
  // of the first write stay in the registry.
  WriteDestinationProfiles(*printer_, five.data() + 3, 2);
  LONG count = 0;
  auto read = Read(RESIDENT_PROFILES_DESTINATION, &count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(+read[0].dwSrcType, 3);
  EXPECT_EQ(+read[1].dwSrcType, 4);
  // The third value still exists, but with a count of 2 it is not read, so the entry is zero
  // instead of holding location 2.
  EXPECT_EQ(+read[2].dwSrcType, 0);
  EXPECT_TRUE(HasValue(u"Destination Profiles", u"DESTi4"));
}

// The web service's answer of count rows.
struct Answer {
  // The answer is a flat block: the count in the first two bytes, then from offset 4 rows of 268
  // bytes each. Row 19 thus starts at 4 + 268 * 19 = 5096.
  std::vector<BYTE> bytes = std::vector<BYTE>(DEVLINK_PROFILE_LIST_SIZE, 0);
  void Count(SHORT n) { std::memcpy(bytes.data(), &n, 2); }
  void Row(int k, const char* state, const char* name, const char* file, const char* location,
           const char* cls, const char* space) {
    BYTE* r = bytes.data() + 4 + 268 * k;
    // strncpy fills the rest of each span with zeros but writes no terminator when the text takes
    // up the whole span. The spans follow one another, from the state at 4 to the colour space,
    // which ends at 268.
    std::strncpy(reinterpret_cast<char*>(r + 4), state, 32);
    std::strncpy(reinterpret_cast<char*>(r + 36), name, 64);
    std::strncpy(reinterpret_cast<char*>(r + 100), file, 64);
    std::strncpy(reinterpret_cast<char*>(r + 164), location, 32);
    std::strncpy(reinterpret_cast<char*>(r + 196), cls, 32);
    std::strncpy(reinterpret_cast<char*>(r + 228), space, 40);
  }
};

// Joins name, location and class into one text per entry, so that a failed comparison prints
// readable rows.
std::vector<std::string> Names(const DeviceProfileEntry* e, DWORD n) {
  std::vector<std::string> out;
  for (DWORD i = 0; i < n; ++i)
    out.push_back(std::string(e[i].szName) + "|" + e[i].szLocation + "|" + std::to_string(e[i].dwClass));
  return out;
}

// Each row tries one rule. Row 2 is dropped for its lower-case state and row 3 because a scanner
// profile must be RGB. Row 4 is kept although its location is unknown, with an empty location
// text. Printer rows in CMYK go to both the simulation and the destination list. Row 19 is reached
// only when all twenty rows are read.
TEST(DevLinkProfiles, TheAnswerIsSortedByClassAndColourSpace) {
  Answer a;
  a.Row(0, "On", "Scanner", "SCAN.ICC", "DownloadHdd", "Scnr", "RGB");
  a.Row(1, "On", "Press", "PRESS.ICC", "DownloadFlashRom", "Prtr", "CMYK");
  a.Row(2, "on", "Lower case state", "X.ICC", "DownloadHdd", "Mntr", "RGB");
  a.Row(3, "On", "Scanner CMYK", "X.ICC", "DownloadHdd", "Scnr", "CMYK");
  a.Row(4, "On", "Monitor", "MON.ICC", "Elsewhere", "Mntr", "RGB");
  a.Row(19, "On", "Last row", "LAST.ICC", "DownloadRam", "Prtr", "CMYK");
  struct Case {
    SHORT count;
    std::vector<std::string> rgb, printer;
  } cases[] = {
      {2, {"Scanner|Prof_HDD|6"}, {"Press|Prof_Flash|10"}},
      // A count outside 0 to 19 reads all twenty rows.
      {25, {"Scanner|Prof_HDD|6", "Monitor||6"}, {"Press|Prof_Flash|10", "Last row|Prof_Memory|10"}},
      {-1, {"Scanner|Prof_HDD|6", "Monitor||6"}, {"Press|Prof_Flash|10", "Last row|Prof_Memory|10"}},
      {0, {}, {}},
  };
  for (const Case& c : cases) {
    a.Count(c.count);
    ProfileInfo* info = nullptr;
    ConvertDevLinkProfileList(a.bytes.data(), &info);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Names(info->pRgb, info->dwRgbCount), c.rgb) << c.count;
    EXPECT_EQ(Names(info->pSimulation, info->dwSimulationCount), c.printer) << c.count;
    EXPECT_EQ(Names(info->pDestination, info->dwDestinationCount), c.printer) << c.count;
    // One LocalFree on the information block; the three entry pointers inside it are not released
    // separately.
    LocalFree(info);
  }
}

TEST(DevLinkProfiles, TextsFillingTheirSpanStayInsideIt) {
  Answer a;
  a.Count(1);
  // The name takes all 64 bytes of its span and the file name follows at once. A copy that looked
  // for a terminator would run on through the Fs into the location text.
  std::string long64(64, 'N');
  BYTE* r = a.bytes.data() + 4;
  std::memcpy(r + 4, "On", 2);
  std::memcpy(r + 36, long64.data(), 64);
  std::memset(r + 100, 'F', 64);
  std::memcpy(r + 164, "DownloadHdd", 11);
  std::memcpy(r + 196, "Scnr", 4);
  std::memcpy(r + 228, "RGB", 3);
  ProfileInfo* info = nullptr;
  ConvertDevLinkProfileList(a.bytes.data(), &info);
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->dwRgbCount, 1u);
  EXPECT_EQ(std::string(info->pRgb[0].szName), long64);
  EXPECT_EQ(std::string(info->pRgb[0].szFileName), std::string(64, 'F'));
  LocalFree(info);
}

// The model's Prof_Location rows: hard disk 1, flash 2; memory is not offered.
class SheetDeviceLists : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The lookup functions take no model argument and find the rows through this global, so the
    // old pointer is kept and put back in TearDown.
    saved_ = g_pCmnDevCap;
    cmn_ = std::make_unique<CMNDCDATA>();
    std::memset(cmn_.get(), 0, sizeof(CMNDCDATA));
    std::memset(rows_, 0, sizeof rows_);
    Row(0, "Prof_HDD", 1, u"Hard Disk");
    Row(1, "Prof_Flash", 2, u"Flash Memory");
    cmn_->pProfLocation = rows_;
    g_pCmnDevCap = cmn_.get();
    context_ = sheettest::NewSheetContext();
    page_ = sheettest::SheetPageOf(context_.get());
  }
  void TearDown() override {
    // The lists hang on the sheet context, which is a member and still alive here; it goes only
    // when the fixture is destroyed.
    FreeSheetProfileLists(&page_);
    g_pCmnDevCap = saved_;
    HostTest::TearDown();
  }
  void Row(int i, const char* keyword, LONG value, const char16_t* name) {
    std::strcpy(rows_[i].head.szKeyword, keyword);
    rows_[i].head.nValue = value;
    std::memcpy(rows_[i].head.szName, name, std::char_traits<char16_t>::length(name) * 2);
  }
  // Returns a reference into the context that page_ leads to, so tests see directly what the fill
  // functions stored.
  SheetWorkArea& Work() { return context_->UiData.WorkArea; }

  CMNDCDATA* saved_ = nullptr;
  std::unique_ptr<CMNDCDATA> cmn_;
  OptionLongTextEntry rows_[3];
  sheettest::SheetContextPtr context_;
  PROPSHEETPAGEW page_;
};

TEST_F(SheetDeviceLists, LocationsNameTheModelsRows) {
  LONG value = -1;
  EXPECT_TRUE(FindProfileLocationValue("Prof_Flash", &value));
  EXPECT_EQ(value, 2);
  // Keywords are compared with their case. The empty text must not match the third row, which
  // SetUp left zeroed.
  for (const char* unknown : {"", "prof_flash", "Prof_Memory"})
    EXPECT_FALSE(FindProfileLocationValue(unknown, &value)) << unknown;
  WCHAR text[8];
  // The size is in bytes: 8 characters hold "Hard Di" and the terminator, so "Hard Disk" is cut to
  // seven characters.
  EXPECT_TRUE(GetProfileLocationText(1, text, sizeof text));
  EXPECT_EQ(std::u16string(text), u"Hard Di");
  EXPECT_FALSE(GetProfileLocationText(3, text, sizeof text));
  // A value without a row also empties the buffer, so the text of the earlier call does not
  // linger.
  EXPECT_EQ(text[0], 0);
}

TEST_F(SheetDeviceLists, TheDevicesReportBecomesTheSheetsDeviceLists) {
  DeviceProfileEntry rgb[3] = {}, printer[1] = {};
  std::strcpy(rgb[0].szName, "Scanner");
  std::strcpy(rgb[0].szFileName, "A-very-long-file-name-that-is-cut-at-forty-characters.icc");
  std::strcpy(rgb[0].szLocation, "Prof_HDD");
  rgb[0].dwClass = 6;
  std::strcpy(rgb[1].szName, "Nowhere");
  // The model has no row for this location, so the entry is left out and "Flash" moves up to index
  // 1.
  std::strcpy(rgb[1].szLocation, "Prof_Memory");
  std::strcpy(rgb[2].szName, "Flash");
  std::strcpy(rgb[2].szLocation, "Prof_Flash");
  std::strcpy(printer[0].szName, "Press");
  std::strcpy(printer[0].szLocation, "Prof_Flash");
  printer[0].dwClass = 10;
  // Counts and pointers in the order RGB source, simulation, destination; the last list is empty.
  ProfileInfo info = {3, rgb, 1, printer, 0, nullptr};
  for (int round = 0; round < 2; ++round) {  // a second fill replaces the first
    FillDeviceRGBSourceList(&info, &page_);
    FillDeviceSimulationList(&info, &page_);
    FillDeviceDestinationList(&info, &page_);
  }
  ASSERT_EQ(+Work().anDeviceProfileCount[0], 2);
  auto* list = static_cast<ResidentProfileEntry*>(Work().apDeviceProfiles[0]);
  EXPECT_EQ(std::u16string(list[0].szProfileName), u"Scanner");
  // The name is cut to 40 characters, while the device's entry holds it in full.
  EXPECT_EQ(std::u16string(list[0].szDownloadName), u"A-very-long-file-name-that-is-cut-at-for");
  // The location keyword has become the value of the model's row: Prof_HDD gives 1, and Prof_Flash
  // gives 2 below.
  EXPECT_EQ(+list[0].dwSrcType, 1);
  EXPECT_EQ(+list[0].dwProfileClass, 6u);
  EXPECT_EQ(std::u16string(list[1].szProfileName), u"Flash");
  ASSERT_EQ(+Work().anDeviceProfileCount[1], 1);
  EXPECT_EQ(+static_cast<ResidentProfileEntry*>(Work().apDeviceProfiles[1])[0].dwSrcType, 2);
  EXPECT_EQ(+Work().anDeviceProfileCount[2], 0);
  // An empty list is stored as a null pointer with count 0, so users of the list must test the
  // pointer or the count first.
  EXPECT_EQ(Work().apDeviceProfiles[2], nullptr);
}

// A model whose profiles come from the device web service: one machine that speaks version 5.0,
// selected by default. The record is loaded from a model file written here; the profile source and
// the Prof_Location rows (hard disk 1, flash 2) are then set on the loaded record.
std::vector<uint8_t> WebServiceModel() {
  // Builds the model file in memory. The machine's raw record holds its name at 0, a key at 40 and
  // the key's value at 72.
  vdfc::ModelBuilder b;
  auto info = b.section("MachineInfo", "raw:200");
  auto e = info.entry("M-ONE");
  const std::string machine = "M-ONE", key = "DLNKVersion", value = "VERSION_5_0";
  e.bytesAt(0, std::vector<uint8_t>(machine.begin(), machine.end()));
  e.i32At(32, 1);
  e.bytesAt(40, std::vector<uint8_t>(key.begin(), key.end()));
  e.bytesAt(72, std::vector<uint8_t>(value.begin(), value.end()));
  b.section("DeviceOption").entry("OpMachine", u"Model");
  b.section("OpMachine", "item16").defaultKey("M-ONE").entry("M-ONE", u"M-ONE model");
  vdfc::model::Image image = b.image();
  // The offset of a record is known only once the image is laid out, so this link is patched in
  // afterwards: the four bytes at 36 get the file offset of the key, 40 bytes into the same
  // record. A record at 1000 would get 1040.
  for (uint32_t record : image.section("MachineInfo").records) {
    uint32_t items = record + 40;
    std::memcpy(&image.bytes[record + 36], &items, 4);
  }
  return image.bytes;
}

class WebServiceProfiles : public devlinktest::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // The process id keeps test processes running at the same time from sharing one file.
    path_ = (std::filesystem::temp_directory_path() / ("webprofiles_" + std::to_string(getpid()) + ".vdf"))
                .string();
    const std::vector<uint8_t> bytes = WebServiceModel();
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before OpenModelFile reads it.
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::u16string wide(path_.begin(), path_.end());
    file_ = OpenModelFile(wide.c_str());
    // A failed assertion skips the test body, but TearDown still runs, which is why it checks
    // file_, cmn_ and context_ before using them.
    ASSERT_NE(file_, nullptr);
    cmn_ = Load_CmnDevCap(file_);
    ASSERT_NE(cmn_, nullptr);
    saved_ = g_pCmnDevCap;
    g_pCmnDevCap = cmn_;
    SetDefaultDevOptionValues(file_, nullptr);
    ASSERT_NE(GetDevOptionTable(), nullptr);
    InitBuiltInDevOption(&devOption_);
    // The rows returned by the load are released at once; the tests need only the values left in
    // devOption_.
    FreeDevOptionTableRows(LoadDeviceOptions(file_, cmn_, &devOption_));
    std::memset(rows_, 0, sizeof rows_);
    Row(0, "Prof_HDD", 1);
    Row(1, "Prof_Flash", 2);
    // The record's own rows are remembered because the fixture's array takes their place until
    // TearDown.
    listsSaved_ = cmn_->pProfLocation;
    cmn_->pProfLocation = rows_;
    cmn_->ColorProfileSource = 1;

    // Full access, because the address is stored through this handle below.
    printer_ = std::make_unique<OpenedPrinter>(PRINTER_ALL_ACCESS);
    const char16_t address[] = u"192.0.2.40";
    ASSERT_EQ(DWORD(ERROR_SUCCESS),
              SetPrinterDataW(*printer_, const_cast<LPWSTR>(u"IPAddress"), REG_SZ,
                              reinterpret_cast<BYTE*>(const_cast<char16_t*>(address)), sizeof address));
    context_ = sheettest::NewSheetContext();
    context_->hPrinter = *printer_;
    page_ = sheettest::SheetPageOf(context_.get());
    *GetSheetDevOption(&page_) = devOption_;
    // The sheet gets the same object that the tests use through com_; the fixture owns it and
    // deletes it in TearDown.
    com_ = DLNKCom_Create();
    context_->UiData.WorkArea.SheetDLNKCom = com_;

    // The table must exist before SetMessage can lock it.
    AllocMessageTables();
    SetMessage(8, u"Device");
    SetMessage(441, u"Login failed.");
    SetMessage(447, u"Driver password refused.");
    Set("credentialfree", "1");
    // Rows are separated by semicolons and their fields by bars. The third profile is switched off
    // and must not turn up in any list.
    Set("profiles",
        "On|Scanner|SCAN.ICC|DownloadHdd|Scnr|RGB;On|Press|PRESS.ICC|DownloadFlashRom|Prtr|CMYK;"
        "Off|Unused|OFF.ICC|DownloadHdd|Prtr|CMYK");
  }
  void TearDown() override {
    // The lists are reached through page_ and the context, so they are freed before the context is
    // reset.
    if (context_) FreeSheetProfileLists(&page_);
    FreeMessageTables();
    DLNKCom_Delete(com_);
    // The context holds a copy of the printer handle, so it goes before printer_ closes that
    // handle.
    context_.reset();
    printer_.reset();
    if (cmn_) {
      // Puts the record's own rows back before the record is deleted, since rows_ is a member of
      // the fixture and not the record's to free.
      cmn_->pProfLocation = listsSaved_;
      g_pCmnDevCap = saved_;
      FreeDevOptionTable();
      Delete_CmnDevCap(cmn_);
    }
    if (file_) CloseModelFile(file_);
    std::filesystem::remove(path_);
    DeviceTest::TearDown();
  }
  void Row(int i, const char* keyword, LONG value) {
    std::strcpy(rows_[i].head.szKeyword, keyword);
    rows_[i].head.nValue = value;
  }
  // The table is one block of slots of MESSAGE_ENTRY_LENGTH characters, and message n starts at n
  // times that length. Clearing the slot first removes a longer old text and provides the
  // terminator, so the new text must be shorter than a slot.
  static void SetMessage(LONG n, const std::u16string& text) {
    auto* table = static_cast<WCHAR*>(GlobalLock(GetMessageStrTable()));
    ASSERT_NE(table, nullptr);
    std::memset(table + n * MESSAGE_ENTRY_LENGTH, 0, MESSAGE_ENTRY_LENGTH * sizeof(WCHAR));
    std::copy(text.begin(), text.end(), table + n * MESSAGE_ENTRY_LENGTH);
    GlobalUnlock(GetMessageStrTable());
  }
  // Each device list as "name/file/location/class" rows.
  std::vector<std::vector<std::string>> Lists() {
    std::vector<std::vector<std::string>> out(3);
    const SheetWorkArea& w = context_->UiData.WorkArea;
    for (int k = 0; k < 3; ++k) {
      const auto* list = static_cast<const ResidentProfileEntry*>(w.apDeviceProfiles[k]);
      // A null list gives no rows, whatever its count says.
      for (LONG i = 0; list && i < w.anDeviceProfileCount[k]; ++i) {
        // The conversion to narrow text takes character by character, which is enough for the
        // ASCII names used here.
        std::u16string name(list[i].szProfileName), file(list[i].szDownloadName);
        out[k].push_back(std::string(name.begin(), name.end()) + "/" + std::string(file.begin(), file.end()) +
                         "/" + std::to_string(list[i].dwSrcType) + "/" +
                         std::to_string(list[i].dwProfileClass));
      }
    }
    return out;
  }

  std::string path_;
  ModelDataFile* file_ = nullptr;
  CMNDCDATA* cmn_ = nullptr;
  CMNDCDATA* saved_ = nullptr;
  decltype(CMNDCDATA::pProfLocation) listsSaved_ = nullptr;
  OptionLongTextEntry rows_[3];
  std::unique_ptr<OpenedPrinter> printer_;
  sheettest::SheetContextPtr context_;
  PROPSHEETPAGEW page_;
  DLNKCom* com_ = nullptr;
  DEVOPTION devOption_{};
};

// DownloadHdd has become location 1 and DownloadFlashRom 2, by way of the model's rows. The
// printer profile stands in both the simulation and the destination list.
const std::vector<std::vector<std::string>> kDeviceLists = {
    {"Scanner/SCAN.ICC/1/6"}, {"Press/PRESS.ICC/2/10"}, {"Press/PRESS.ICC/2/10"}};

TEST_F(WebServiceProfiles, TheDevicesProfilesBecomeTheSheetsDeviceLists) {
  // The log may already hold boxes, so tests compare with its size before the call and not with
  // zero.
  const size_t boxes = zplat::MessageBoxLog().size();
  RequestDeviceProfiles(nullptr, &page_);
  EXPECT_EQ(Lists(), kDeviceLists);
  EXPECT_EQ(zplat::MessageBoxLog().size(), boxes);
  EXPECT_EQ(Calls("DLNKLogin"), 1);
  EXPECT_EQ(Calls("DLNKGetFileInfo"), 1);
  EXPECT_EQ(Open(), 0) << "the session is ended";
  // The model option alone decides: without it the web service is not asked.
  cmn_->ColorProfileSource = 0;
  RequestDeviceProfiles(nullptr, &page_);
  // Still 1 from the first request, so the second one did not reach the device.
  EXPECT_EQ(Calls("DLNKGetFileInfo"), 1);
}

// A device that cannot give its list leaves the lists the sheet had; a failed login or a refused
// driver password is told to the user, other failures are not.
TEST_F(WebServiceProfiles, AFailedReadKeepsTheListsAndReportsOnlyAuthentication) {
  // A good read first, so that there are lists to lose.
  RequestDeviceProfiles(nullptr, &page_);
  ASSERT_EQ(Lists(), kDeviceLists);
  const struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> script;
    const char16_t* message;  // null: nothing shown
  } cases[] = {
      {"login refused", {{"credentialfree", "0"}}, u"Login failed."},
      {"login times out", {{"timeout.DLNKLogin", "30"}}, u"Login failed."},
      {"driver password refused",
       {{"driverpassword", "1"}, {"driverpassword.value", "secret"}},
       u"Driver password refused."},
      {"list read times out", {{"timeout.DLNKGetFileInfo", "30"}}, nullptr},
      {"connection dropped", {{"drop.DLNKGetFileInfo", "1"}}, nullptr},
      {"unreachable", {{"reachable", "0"}}, nullptr},
  };
  for (const Case& c : cases) {
    // com_ is shared by all rounds; its cache is cleared so that an earlier answer cannot stand in
    // for the device's.
    DLNKCom_ClearCache(com_);
    Set("reset", "");
    Set("reachable", "1");
    Set("credentialfree", "1");
    // A different profile from the one already in the lists: if a failing round replaced them
    // after all, "Other" would show up.
    Set("profiles", "On|Other|OTHER.ICC|DownloadHdd|Scnr|RGB");
    // Applied last, so that a case overrides the defaults above, such as credentialfree going from
    // "1" back to "0".
    for (const auto& [key, value] : c.script) Set(key, value);
    // Tied to the text of the case's name; renaming that case without changing this line would
    // switch the option off.
    cmn_->DLNKDriverUserPassword = std::string(c.what) == "driver password refused" ? 1 : 0;
    const size_t boxes = zplat::MessageBoxLog().size();
    RequestDeviceProfiles(nullptr, &page_);
    EXPECT_EQ(Lists(), kDeviceLists) << c.what;
    EXPECT_EQ(Open(), 0) << c.what;
    if (!c.message) {
      EXPECT_EQ(zplat::MessageBoxLog().size(), boxes) << c.what;
      continue;
    }
    // Must stop the test on failure: without a new box, back() would look at one from an earlier
    // round.
    ASSERT_EQ(zplat::MessageBoxLog().size(), boxes + 1) << c.what;
    EXPECT_EQ(zplat::MessageBoxLog().back().caption, u"Device") << c.what;
    EXPECT_EQ(zplat::MessageBoxLog().back().text, c.message) << c.what;
    EXPECT_EQ(zplat::MessageBoxLog().back().type, UINT(MB_ICONINFORMATION)) << c.what;
  }
}

// The device's stated count is cut to the twenty rows the list can hold.
TEST_F(WebServiceProfiles, TheStatedCountIsCutToTheRowsAsked) {
  // Calls the fetch directly, because the conversion reads all twenty rows for a count out of
  // range and would hide whether the fetch had cut it.
  for (const char* count : {"1900", "ffff"}) {
    Set("reset", "");
    Set("reachable", "1");
    Set("credentialfree", "1");
    Set("fileinfo.8", count);
    std::vector<BYTE> list(DLNK_SIZEOF_PROFILELIST, 0);
    ASSERT_TRUE(FetchDeviceProfileList(nullptr, *printer_, com_, GetSheetDevOption(&page_),
                                       GetSheetOemDev(&page_), list.data()))
        << count;
    SHORT n;
    // The count sits in the first two bytes of the list, where Answer::Count puts it too.
    std::memcpy(&n, list.data(), 2);
    EXPECT_EQ(n, 20) << count;
  }
}

}  // namespace
