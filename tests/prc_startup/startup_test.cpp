// The attach and detach sequences called directly, with a stand-in module instance in a driver
// folder of the test's own, so that the process-wide tables can be inspected between the two.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "devicelib.h"
#include "dialogstrings.h"
#include "devicelink/authmessages.h"
#include "devicelink/devlinkbind.h"
#include "devicelink/uiencryption.h"
#include "devicelink/cipher/drivercipher.h"
#include "driver_folder.h"
#include "settings/defaults.h"
#include "settings/oemdevcore.h"
#include "startpass.h"
#include "vdfc/builder.h"
#include "easyset/sprinstmsg.h"
#include "messagetables.h"
#include "modeldata/capability.h"
#include "modeldata/mediaindex.h"
#include "modeldata/optiontables.h"
#include "modeldata/versions.h"
#include "settings/pagehints.h"
#include "startup.h"

namespace {

using prctest::DriverFolder;
using prctest::LoadedList;

class StartupTest : public ::testing::Test {
 protected:
  // The anchor stands for ZEDQ_PRC.DLL: its path is what the start-up finds its partners by.
  void LoadAnchor() {
    folder_.CopyFake("anchor", "ZEDQ_PRC.DLL");
    anchor_ = LoadLibraryW(folder_.WinPath("ZEDQ_PRC.DLL").c_str());
    ASSERT_NE(anchor_, nullptr);
  }
  void TearDown() override {
    if (attached_) ProcessAttachDetach(anchor_, DLL_PROCESS_DETACH, nullptr);
    if (anchor_) FreeLibrary(anchor_);
    ResetVersionStrings();
    ResetUiEncryptionSettings();
  }
  void Attach() {
    EXPECT_TRUE(ProcessAttachDetach(anchor_, DLL_PROCESS_ATTACH, nullptr));
    attached_ = true;
  }
  void Detach() {
    EXPECT_TRUE(ProcessAttachDetach(anchor_, DLL_PROCESS_DETACH, nullptr));
    attached_ = false;
  }

  DriverFolder folder_;
  HMODULE anchor_ = nullptr;
  bool attached_ = false;
};

int CountHintRows() {
  int rows = 0;
  for (const PageHintEntry* row = PageHintTable; row->dwDialogId != 0; ++row) ++rows;
  return rows;
}

TEST_F(StartupTest, AttachBuildsEveryTableAndDetachClearsIt) {
  folder_.Copy("ZEDQ_IMG.DLL").Copy("ZEDQ_DLG.DLL").Copy("ZEDQ_DEV.DLL").Copy("ZEDQ_OAP.DLL");
  folder_.Copy("ZEDQ_DEV.VDF").Copy("ZEDQ_BAS.VDF");
  LoadAnchor();
  Attach();

  EXPECT_EQ(GetModuleInst(), anchor_);
  EXPECT_EQ(GetImgResInstance(), GetModuleHandleW(folder_.WinPath("ZEDQ_IMG.DLL").c_str()));
  EXPECT_EQ(GetDlgResInst(), GetModuleHandleW(folder_.WinPath("ZEDQ_DLG.DLL").c_str()));
  EXPECT_NE(GetDevLinkEntries()->hModule, nullptr);
  ASSERT_NE(GetDeviceLibrary(), nullptr);
  for (int i = 0; i < DEVLIB_ENTRY_COUNT; ++i)
    EXPECT_NE(GetDeviceLibraryEntry(static_cast<DeviceLibraryEntry>(i)), nullptr)
        << g_apszDeviceLibraryEntryNames[i];
  // The start-up pass built the capability record and the media-type index from the shipped model.
  EXPECT_NE(g_pCmnDevCap, nullptr);
  EXPECT_NE(g_pMediaTypeIndex, nullptr);
  for (int i = 0; i < MESSAGE_TABLE_COUNT; ++i) {
    HGLOBAL table = GetMessageTableHandle(static_cast<MessageTableId>(i));
    ASSERT_NE(table, nullptr) << GetMessageTableSection(static_cast<MessageTableId>(i));
    EXPECT_EQ(GlobalSize(table), 699300u);
  }
  EXPECT_EQ(CountHintRows(), 29);
  for (const PageHintEntry* row = PageHintTable; row->dwDialogId != 0; ++row) {
    ASSERT_NE(row->hHintList, nullptr);
    EXPECT_EQ(GlobalSize(row->hHintList), 400u);
    ASSERT_NE(row->hLayout, nullptr);
    EXPECT_EQ(GlobalSize(row->hLayout), 36u);
  }

  Detach();
  for (int i = 0; i < MESSAGE_TABLE_COUNT; ++i)
    EXPECT_EQ(GetMessageTableHandle(static_cast<MessageTableId>(i)), nullptr);
  for (const PageHintEntry* row = PageHintTable; row->dwDialogId != 0; ++row) {
    EXPECT_EQ(row->hHintList, nullptr);
    EXPECT_EQ(row->hLayout, nullptr);
  }
  EXPECT_EQ(g_pCmnDevCap, nullptr);
  EXPECT_EQ(g_pMediaTypeIndex, nullptr);
  EXPECT_EQ(GetImgResInstance(), nullptr);
  EXPECT_EQ(GetDlgResInst(), nullptr);
  EXPECT_EQ(GetDevLinkEntries()->hModule, nullptr);
  EXPECT_EQ(GetDeviceLibrary(), nullptr);
  EXPECT_EQ(GetDeviceLibraryEntry(DEVLIB_DDProc_DeviceCapabilities), nullptr);
  // Only the stand-in instance itself is still loaded from the folder.
  EXPECT_EQ(folder_.Loaded(), (LoadedList{{"ZEDQ_PRC.DLL", 1}}));
}

TEST_F(StartupTest, WithoutDataFilesAttachKeepsBuiltInsAndStillBindsPartners) {
  folder_.Copy("ZEDQ_DEV.DLL").Copy("ZEDQ_OAP.DLL");
  LoadAnchor();
  Attach();
  EXPECT_EQ(g_pCmnDevCap, nullptr);
  EXPECT_EQ(GetImgResInstance(), nullptr);
  EXPECT_EQ(GetDlgResInst(), nullptr);
  EXPECT_NE(GetMessageStrTable(), nullptr);  // allocated even when nothing fills it
  EXPECT_NE(GetDevLinkEntries()->hModule, nullptr);
  EXPECT_NE(GetDeviceLibrary(), nullptr);
  EXPECT_EQ(std::u16string(GetVersionString(VERSION_DRIVER)), u"1.2.6");
  EXPECT_EQ(std::u16string(GetVersionString(VERSION_RULES)), u"5");
  Detach();
  EXPECT_EQ(folder_.Loaded(), (LoadedList{{"ZEDQ_PRC.DLL", 1}}));
}

TEST_F(StartupTest, ThreadNotificationsChangeNothing) {
  folder_.Copy("ZEDQ_IMG.DLL").Copy("ZEDQ_DEV.VDF");
  LoadAnchor();
  // Before attach: nothing is started by a thread notification.
  for (DWORD reason : std::initializer_list<DWORD>{DLL_THREAD_ATTACH, DLL_THREAD_DETACH, 7})
    EXPECT_TRUE(ProcessAttachDetach(anchor_, reason, nullptr));
  EXPECT_EQ(GetMessageStrTable(), nullptr);
  EXPECT_EQ(folder_.Loaded(), (LoadedList{{"ZEDQ_PRC.DLL", 1}}));

  Attach();
  const HGLOBAL table = GetMessageStrTable();
  const CMNDCDATA* record = g_pCmnDevCap;
  for (DWORD reason : std::initializer_list<DWORD>{DLL_THREAD_ATTACH, DLL_THREAD_DETACH})
    EXPECT_TRUE(ProcessAttachDetach(anchor_, reason, nullptr));
  EXPECT_EQ(GetMessageStrTable(), table);
  EXPECT_EQ(g_pCmnDevCap, record);
  EXPECT_EQ(folder_.Loaded(), (LoadedList{{"ZEDQ_PRC.DLL", 1}, {"ZEDQ_IMG.DLL", 1}}));
}

// The start-up pass hands the open model file to the other services' readers.
TEST_F(StartupTest, StartupPassLoadsTheTextsOfTheOtherServices) {
  vdfc::ModelBuilder model;
  model.section("MessageStr").item("Msg_0420", u"Logged in").item("Msg_0424", u"Failed");
  model.section("DDFUM_ErrMsg").entry("ERMSG_04").set("btext", "Cannot read");
  folder_.Write("ZEDQ_DEV.VDF", model.bytes());
  LoadAnchor();
  Attach();
  ASSERT_NE(GetAuthErrorMessage(0, nullptr), nullptr);
  EXPECT_EQ(std::u16string(GetAuthErrorMessage(0, nullptr)), u"Logged in");
  EXPECT_STREQ(GetSprinstErrorText(4), "Cannot read");
  Detach();
  EXPECT_EQ(GetAuthErrorMessageById(420), nullptr);
  EXPECT_STREQ(GetSprinstErrorText(4), "");
}

// With a colour dialog of type 3 the pass rebuilds the destination tables of text, images and
// graphics from the model; with another type it leaves them as built.
TEST_F(StartupTest, StartupPassRebuildsTheDestinationTablesForColourDialogsOfType3) {
  auto firstKeyword = [](const char* table) {
    const OptionEntry* row = OptionTableRow(FindBuiltInOptionTable(table), 0);
    return std::string(row ? row->szKeyword : "");
  };
  for (const char* type : {"TYPE3", "TYPE1"}) {
    vdfc::ModelBuilder model;
    model.section("FeatureSetting").set("Dlg_ColorSetting", type);
    model.section("Text_Destination", "item16").entry("Text_Destination_SameAs").entry("Text_DestAuto");
    model.section("Img_Destination", "item16").entry("Img_Destination_SameAs");
    model.section("Graph_Destination", "item16").entry("Graph_Destination_SameAs");
    folder_.Write("ZEDQ_DEV.VDF", model.bytes());
    LoadAnchor();
    Attach();
    bool rebuilt = std::string(type) == "TYPE3";
    EXPECT_EQ(firstKeyword("Text_Destination"), rebuilt ? "Text_Destination_SameAs" : "Text_DestAuto") << type;
    EXPECT_EQ(firstKeyword("Img_Destination"), rebuilt ? "Img_Destination_SameAs" : "Img_DestAuto") << type;
    EXPECT_EQ(firstKeyword("Graph_Destination"), rebuilt ? "Graph_Destination_SameAs" : "Graph_DestAuto")
        << type;
    Detach();
    FreeLibrary(anchor_);
    anchor_ = nullptr;
    ResetBuiltInOptionTables();
  }
}

// The pass builds the process's default private record exactly as the settings library builds it
// from the same model, and loads the cipher keys; the detach forgets both.
TEST_F(StartupTest, StartupPassBuildsTheDefaultRecordAndLoadsTheCipherKeys) {
  folder_.Copy("ZEDQ_DEV.VDF");
  LoadAnchor();
  Attach();
  ASSERT_NE(g_pCmnDevCap, nullptr);
  ASSERT_NE(GetDefaultOemDev(), nullptr);
  ASSERT_NE(GetDefaultDevOption(), nullptr);
  EXPECT_NE(GetDevOptionTable(), nullptr);

  // The user's locale is the platform's default (the United States): Letter, and inches for every
  // user-measured size.
  const OEMDEV& made = *GetDefaultOemDev();
  EXPECT_EQ(+made.nPaperSize, 1);
  EXPECT_EQ(+made.sizPaper.cx, 2159);
  EXPECT_EQ(+made.sizPaper.cy, 2794);
  for (const SIZE16& size : {made.sizInUserDefPaperMM, made.sizOutUserDefPaperMM}) {
    EXPECT_EQ(+size.cx, 2159);
    EXPECT_EQ(+size.cy, 2794);
  }
  for (const SIZE32& size : {made.sizInUserDefPaperIN, made.sizOutUserDefPaperIN}) {  // 1/1000 inch
    EXPECT_EQ(+size.cx, 8500);
    EXPECT_EQ(+size.cy, 11000);
  }
  EXPECT_EQ(+made.byUnitInUserDefPaper, 1);
  EXPECT_EQ(+made.byUnitOutUserDefPaper, 1);
  EXPECT_EQ(+made.byBindingUnit, 1);
  EXPECT_EQ(+made.byImageShiftUnit, 1);
  // Everything else is the model's defaults for that paper.
  ModelDataFile* file = OpenModelFile(folder_.WinPath("ZEDQ_DEV.VDF").c_str());
  ASSERT_NE(file, nullptr);
  OEMDEV expected;
  InitBuiltInOemDev(&expected);
  BuildDefaultOemDevFrom(file, g_pCmnDevCap, "Letter", &expected);
  CloseModelFile(file);
  expected.sizInUserDefPaperMM = expected.sizOutUserDefPaperMM = made.sizPaper;
  expected.sizInUserDefPaperIN = made.sizInUserDefPaperIN;
  expected.sizOutUserDefPaperIN = made.sizOutUserDefPaperIN;
  expected.byUnitInUserDefPaper = expected.byUnitOutUserDefPaper = expected.byBindingUnit =
      expected.byImageShiftUnit = 1;
  SetOemDevChecksum(&expected);
  EXPECT_EQ(0, memcmp(&expected, &made, sizeof expected));
  EXPECT_TRUE(IsValidOemDev(GetDefaultOemDev()));

  BYTE material[DRIVER_KEY_MATERIAL_SIZE];
  EXPECT_TRUE(GetDefaultKeyMaterial(material));

  Detach();
  EXPECT_EQ(GetDefaultOemDev(), nullptr);
  EXPECT_EQ(GetDevOptionTable(), nullptr);
  EXPECT_FALSE(GetDefaultKeyMaterial(material));
}

// Every text of the message tables and of the dialogs' display-string tables, read through their
// getters (which fill a table the first time it is read).
struct TextSnapshot {
  std::vector<std::u16string> messages;  // each table whole, terminators and all
  std::vector<std::u16string> dialogs;   // every row of every dialog table, in order

  bool operator==(const TextSnapshot&) const = default;
};

TextSnapshot ReadAllTexts() {
  TextSnapshot s;
  for (int i = 0; i < MESSAGE_TABLE_COUNT; ++i) {
    const HGLOBAL table = GetMessageTableHandle(static_cast<MessageTableId>(i));
    const auto* p = table ? static_cast<const char16_t*>(GlobalLock(table)) : nullptr;
    s.messages.emplace_back(p ? std::u16string(p, MESSAGE_TABLE_ENTRIES * MESSAGE_ENTRY_LENGTH) : u"");
    if (p) GlobalUnlock(table);
  }
  for (int i = 0; const DialogDispStrings* t = GetDialogDispStrings(i); ++i)
    for (const DispStringRow* r = t->pRows; r->szKey[0] || r->alControlIds[0]; ++r)
      s.dialogs.emplace_back(r->szText, DISP_STRING_TEXT);
  return s;
}

std::u16string Message(MessageTableId id, LONG entry) {
  WCHAR text[MESSAGE_ENTRY_LENGTH];
  GetTableMessageText(id, entry, text, MESSAGE_ENTRY_LENGTH);
  return text;
}

// The pass leaves the tables to be filled when first read. Threads that all read first at once
// read the same texts, and those are the texts the model file gives when it is read at once.
TEST_F(StartupTest, TextsFilledOnFirstReadAreTheModelsOnEveryThread) {
  folder_.Copy("ZEDQ_IMG.DLL").Copy("ZEDQ_DLG.DLL").Copy("ZEDQ_DEV.DLL").Copy("ZEDQ_OAP.DLL");
  folder_.Copy("ZEDQ_DEV.VDF").Copy("ZEDQ_BAS.VDF");
  LoadAnchor();
  Attach();
  ASSERT_NE(g_pCmnDevCap, nullptr);

  constexpr int kThreads = 8;
  std::vector<TextSnapshot> seen(kThreads);
  std::atomic<int> ready{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < kThreads; ++i)
    readers.emplace_back([&, i] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      seen[i] = ReadAllTexts();
    });
  for (std::thread& t : readers) t.join();
  for (int i = 1; i < kThreads; ++i) EXPECT_TRUE(seen[i] == seen[0]) << "thread " << i;

  // The same file read at once: each message table from its section, and the dialogs' tables.
  ModelDataFile* file = OpenModelFile(folder_.WinPath("ZEDQ_DEV.VDF").c_str());
  ASSERT_NE(file, nullptr);
  TextSnapshot expected;
  for (int i = 0; i < MESSAGE_TABLE_COUNT; ++i) {
    std::u16string table(MESSAGE_TABLE_ENTRIES * MESSAGE_ENTRY_LENGTH, u'\0');
    LoadMessageTable(file, GetMessageTableSection(static_cast<MessageTableId>(i)), table.data(),
                     MESSAGE_ENTRY_LENGTH);
    expected.messages.push_back(table);
  }
  LoadDialogDispStrings(file, g_pCmnDevCap);
  CloseModelFile(file);
  expected.dialogs = ReadAllTexts().dialogs;
  EXPECT_TRUE(seen[0] == expected);
  // The shipped model fills them: the comparison is not between empty tables.
  EXPECT_NE(Message(MESSAGE_TABLE_MESSAGESTR, 1), u"");
  EXPECT_NE(std::u16string(FindDialogDispStrings(100)[0].szText), u"");
}

// A table read first after the model file changed on disk, or after a reset, reads what the pass
// gave it; the next pass reads the file as it is then.
TEST_F(StartupTest, TextsFilledOnFirstReadComeFromThePassesFile) {
  auto model = [](const char16_t* message, const char16_t* hint, const char16_t* basics) {
    vdfc::ModelBuilder b;
    b.section("MessageStr").item("Msg_0005", message);
    b.section("HintStr").item("Hint_0007", hint);
    b.section("Property_1").item("Prop_Basic", basics);
    return b.bytes();
  };
  folder_.Write("ZEDQ_DEV.VDF", model(u"First message", u"First hint", u"First basics"));
  LoadAnchor();
  Attach();
  folder_.Write("ZEDQ_DEV.VDF", model(u"Second message", u"Second hint", u"Second basics"));
  EXPECT_EQ(Message(MESSAGE_TABLE_MESSAGESTR, 5), u"First message");
  EXPECT_EQ(std::u16string(FindDialogDispStrings(100)[0].szText), u"First basics");
  // A reset empties the dialogs' texts, read or not; the message tables keep theirs.
  ResetDialogDispStrings();
  EXPECT_EQ(std::u16string(FindDialogDispStrings(100)[0].szText), u"");
  EXPECT_EQ(Message(MESSAGE_TABLE_HINTSTR, 7), u"First hint");

  Detach();
  EXPECT_EQ(GetHintStrTable(), nullptr);
  Attach();
  EXPECT_EQ(Message(MESSAGE_TABLE_HINTSTR, 7), u"Second hint");
  EXPECT_EQ(Message(MESSAGE_TABLE_MESSAGESTR, 5), u"Second message");
  EXPECT_EQ(std::u16string(FindDialogDispStrings(100)[0].szText), u"Second basics");
}

}  // namespace
