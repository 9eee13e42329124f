// The Easy Set dialogs with the shipped model attached in the test process, driven as a person
// would: the icon numbers the model offers, the Option Setting dialog's restore items with and
// without printer administration rights, the settings-file dialog of import (the header tests of
// Open, each with its message) and export, and pictures of the dialogs.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <commdlg.h>
#include <winspool.h>
#include <zplat/gdi_test.h>
#include <zplat/spooler.h>

#include "controls/controls_fixture.h"
#include "easyset/easysetapply.h"
#include "easyset/easysetcreate.h"
#include "easyset/easyseteditem.h"
#include "easyset/easysetui.h"
#include "easyset/inidoc.h"
#include "modeldata/capability.h"
#include "modeldata/versions.h"
#include "sheetcontext/sheetaccess.h"

namespace {

namespace fs = std::filesystem;

// Keeps the low byte of each character, so it suits ASCII texts: the combo's digits and the names
// and messages printed when a check fails.
std::string Narrow(const std::u16string& s) {
  return std::string(s.begin(), s.end());
}

// CB_GETLBTEXT is given no buffer size, so an item must be shorter than 64 characters. For a
// position past the end nothing is copied and the zeroed buffer gives an empty string.
std::u16string ItemText(HWND dlg, int id, int i) {
  WCHAR text[64] = {};
  SendDlgItemMessageW(dlg, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
  return text;
}

// Takes the eight restore bytes into a vector, so that one EXPECT_EQ compares them all and prints
// both sides. The pointer must have eight readable bytes.
std::vector<BYTE> Flags(const BYTE* flags) {
  return std::vector<BYTE>(flags, flags + 8);
}

bool Checked(HWND dlg, int id) {
  return IsDlgButtonChecked(dlg, id) == BST_CHECKED;
}

// Marks the window and its children for repainting and pumps the messages, so that the painting is
// done before the surface is written. The ASSERT leaves this helper, not the calling test, and a
// picture of 1000 bytes or less counts as a failure.
void WritePicture(HWND window, const char* name) {
  InvalidateRect(window, nullptr, TRUE);
  // The callback's result also steers the enumeration: a zero from InvalidateRect would end it and
  // leave the remaining children unmarked.
  EnumChildWindows(
      window, [](HWND child, LPARAM) { return InvalidateRect(child, nullptr, TRUE); }, 0);
  zplat::PumpMessages();
  const std::string path = std::string(EASYSET_UI_OUTPUT_DIR) + "/" + name;
  ASSERT_TRUE(ZPlatGdiWritePng(zplat::WindowSurface(window), path.c_str())) << path;
  EXPECT_GT(fs::file_size(path), 1000u) << path;
}

// Gives each test a sheet page bound to the default printer and a folder for settings files. Tests
// may change the global capability record freely, because a copy is taken before the test and
// written back after it.
class EasySetUiTest : public controlstest::PageTest {
 protected:
  // The base runs first, and the record is checked before it is copied. The printer's name and
  // open handle both go into the sheet context, and printer_ keeps the handle for requests and for
  // closing.
  void SetUp() override {
    PageTest::SetUp();
    ASSERT_NE(g_pCmnDevCap, nullptr);
    saved_ = *g_pCmnDevCap;
    std::memcpy(context_->szPrinterName, ZPLAT_DEFAULT_PRINTER, sizeof ZPLAT_DEFAULT_PRINTER);
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(ZPLAT_DEFAULT_PRINTER), &h, nullptr));
    printer_ = h;
    std::memcpy(&context_->hPrinter, &h, sizeof h);
    folder_ = fs::path(HostRoot()) / "drive_c" / "sets";
    fs::create_directories(folder_);
  }
  // Also runs when an ASSERT in SetUp failed, hence the two tests for null. The capabilities are
  // put back before the base takes its own state down.
  void TearDown() override {
    if (g_pCmnDevCap) *g_pCmnDevCap = saved_;
    if (printer_) ClosePrinter(printer_);
    PageTest::TearDown();
  }
  // The Windows spelling of a file in folder_: the host's drive_c/sets/good.QES is
  // C:\sets\good.QES here. Characters are widened one by one, so names must be ASCII.
  static std::u16string WinPath(const std::string& name) {
    return u"C:\\sets\\" + std::u16string(name.begin(), name.end());
  }

  // A settings file of a set made here from the sheet's settings; `change` may alter its text.
  void WriteSetFile(const std::string& name, const std::function<void(IniDoc*)>& change = nullptr) {
    // The set is built for the default printer, so unchanged it passes the header tests of an
    // import on that printer. Its text is parsed into a document, and the entry is released before
    // the document is edited and saved.
    EasySetEntry* entry = CreateEasySetEntry(u"Office", u"Tray 2 and two-sided", kNoRestore, 0, 0, 0,
                                             printer_, ZPLAT_DEFAULT_PRINTER, &oem(), nullptr);
    ASSERT_NE(entry, nullptr);
    IniDoc* doc = IniDoc_FromBuffer(entry->text, entry->header.textLength);
    GlobalFree(entry);
    ASSERT_NE(doc, nullptr);
    // The edit comes between parsing and saving, so a file differs from a good one in just the
    // keys its callback sets, and a refusal can be put down to them.
    if (change) change(doc);
    EXPECT_TRUE(IniDoc_SaveFile(doc, WinPath(name).c_str()));
    IniDoc_Free(doc);
  }

  // All other fields start at zero: no owner, no Edit dialog, and empty path, name and comment.
  // Tests fill in what they need before running the dialog.
  EasySetFileRequest Request(LONG mode) {
    EasySetFileRequest r{};
    r.mode = mode;
    r.hPrinter = printer_;
    return r;
  }

  static constexpr BYTE kNoRestore[8] = {};
  CMNDCDATA saved_{};
  HANDLE printer_ = nullptr;
  fs::path folder_;
};

// Checks which of the 80 icons are listed for three finishing setups, and that an icon number maps
// back to its place in the combo.
TEST_F(EasySetUiTest, TheIconCombosOfferTheIconsOfTheModelsFinishing) {
  ASSERT_EQ(80, GetEasySetIconCount());
  struct Case {
    LONG staple, punch;
    std::vector<LONG> offered;  // of 0..79
  };
  auto range = [](std::vector<LONG>& v, LONG a, LONG b) {
    for (LONG i = a; i <= b; ++i) v.push_back(i);
  };
  // Icons 0-2, 8-31 and 56-79 need no finisher, which makes 3 + 24 + 24 = 51. Stapling adds 6, 7
  // and 32-43 for 65 in all, and with punching as well all 80 are listed.
  std::vector<LONG> neither, both, stapleOnly;
  range(neither, 0, 2);
  range(neither, 8, 31);
  range(neither, 56, 79);
  range(both, 0, 79);
  range(stapleOnly, 0, 2);
  range(stapleOnly, 6, 43);
  range(stapleOnly, 56, 79);
  for (const Case& c : {Case{0, 0, neither}, Case{1, 1, both}, Case{1, 0, stapleOnly}}) {
    g_pCmnDevCap->Staple = c.staple;
    g_pCmnDevCap->HolePunch = c.punch;
    HWND page = Page(167, {{1903, u"COMBOBOX", CBS_DROPDOWNLIST | CBS_HASSTRINGS, {0, 0, 60, 20}, u""}});
    // The result is the count of all icons, not of the items added: it is 80 even when the combo
    // lists 51.
    EXPECT_EQ(80, FillEasySetIconCombo(page, 1903));
    const int n = int(SendDlgItemMessageW(page, 1903, CB_GETCOUNT, 0, 0));
    std::vector<LONG> listed;
    // The item texts are padded with zeros, and stol reads them in base ten, so 008 gives 8.
    for (int i = 0; i < n; ++i) listed.push_back(std::stol(Narrow(ItemText(page, 1903, i))));
    EXPECT_EQ(c.offered, listed) << c.staple << c.punch;
    // The lookup is given no window, so it is checked while this case's capabilities and combo are
    // still the current ones.
    for (int i = 0; i < n; ++i) EXPECT_EQ(i, EasySetIconComboPos(listed[i]));
    DestroyWindow(page);
    // The window is gone, so the fixture must not keep its handle when the next page is made or
    // the test is taken down.
    hPage_ = nullptr;
  }
  // Zero-padded texts; an icon the model does not offer maps past this combo's items.
  g_pCmnDevCap->Staple = g_pCmnDevCap->HolePunch = 0;
  HWND page = Page(167, {{1903, u"COMBOBOX", CBS_DROPDOWNLIST | CBS_HASSTRINGS, {0, 0, 60, 20}, u""}});
  FillEasySetIconCombo(page, 1903);
  // Icons 0-2 take positions 0-2 and icons 8-31 take 3-26, so position 27 holds icon 56.
  EXPECT_EQ(u"056", ItemText(page, 1903, 3 + 24));
  // Icon 6 needs stapling and icon 80 does not exist. Both give 79, well past this combo's last
  // position, 50, so no wrong icon would be selected.
  EXPECT_EQ(79, EasySetIconComboPos(6));
  EXPECT_EQ(79, EasySetIconComboPos(80));
}

// Check box 1920 + i stands for byte i of the flags, for i from 0 to 6.
TEST_F(EasySetUiTest, OptionSettingWritesTheRestoreItemsOnOkOnly) {
  // The 5 in the last byte is a marker: no check box belongs to it, so it must come through both
  // runs unchanged.
  BYTE flags[8] = {1, 0, 1, 0, 0, 1, 1, 5};
  EasySetOptionContext context{&page_, flags};
  // Cancel after Default and Select All: nothing changes.
  zplat::PushDialogScript([](HWND dlg) {
    EXPECT_TRUE(Checked(dlg, 1920));
    EXPECT_FALSE(Checked(dlg, 1921));
    EXPECT_TRUE(Checked(dlg, 1926));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 1926)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, 1928)));
    zplat::Click(GetDlgItem(dlg, 1032));
    for (int id = 1920; id <= 1926; ++id) EXPECT_FALSE(Checked(dlg, id)) << id;
    zplat::Click(GetDlgItem(dlg, 1034));
    for (int id = 1920; id <= 1926; ++id) EXPECT_TRUE(Checked(dlg, id)) << id;
    WritePicture(dlg, "easyset-option-dialog.png");
    zplat::Click(GetDlgItem(dlg, IDCANCEL));
  });
  EXPECT_EQ(IDCANCEL, OpenEasySetOptionDlg(nullptr, &context));
  EXPECT_EQ((std::vector<BYTE>{1, 0, 1, 0, 0, 1, 1, 5}), Flags(flags));

  // Unchecking the watermark list greys the shared box but keeps its mark; OK writes both, and the
  // items the model hides are written too. Item 7 is never touched.
  zplat::PushDialogScript([](HWND dlg) {
    // After Select All, the click on 1925 clears byte 5 alone. Box 1926 is greyed but still
    // checked, so byte 6 is written as 1.
    zplat::Click(GetDlgItem(dlg, 1034));
    zplat::Click(GetDlgItem(dlg, 1925));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 1926)));
    EXPECT_TRUE(Checked(dlg, 1926));
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  EXPECT_EQ(IDOK, OpenEasySetOptionDlg(nullptr, &context));
  EXPECT_EQ((std::vector<BYTE>{1, 1, 1, 1, 1, 0, 1, 5}), Flags(flags));
}

// For a user without the rights box 1926 is shown unchecked and grey whatever byte 6 holds, and
// Select All passes over it. OK must therefore not write the box's state back, or the stored 1
// would be lost.
TEST_F(EasySetUiTest, WithoutAdministrationRightsTheSharedWatermarksItemKeepsItsValue) {
  zplat::test::SetUser(u"clerk", false);
  BYTE flags[8] = {0, 0, 0, 0, 0, 0, 1, 0};
  EasySetOptionContext context{&page_, flags};
  zplat::PushDialogScript([](HWND dlg) {
    EXPECT_FALSE(Checked(dlg, 1926));
    zplat::Click(GetDlgItem(dlg, 1034));
    EXPECT_TRUE(Checked(dlg, 1925));
    EXPECT_FALSE(Checked(dlg, 1926));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 1926)));
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  EXPECT_EQ(IDOK, OpenEasySetOptionDlg(nullptr, &context));
  EXPECT_EQ((std::vector<BYTE>{1, 1, 1, 1, 1, 1, 1, 0}), Flags(flags));
  // The second run starts from 0, which shows that the byte is left as it was and not just set to
  // 1.
  flags[6] = 0;
  zplat::PushDialogScript([](HWND dlg) {
    zplat::Click(GetDlgItem(dlg, 1034));
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  EXPECT_EQ(IDOK, OpenEasySetOptionDlg(nullptr, &context));
  EXPECT_EQ(0, flags[6]);
}

TEST_F(EasySetUiTest, ImportAcceptsOnlyAFileOfThisDriverAndTellsWhyNot) {
  WriteSetFile("good.QES");
  WriteSetFile("othermodel.QES",
               [](IniDoc* d) { IniDoc_SetString(d, u"DriverInfo", u"model", u"QN999 Other"); });
  WriteSetFile("othersystem.QES",
               [](IniDoc* d) { IniDoc_SetString(d, u"DriverInfo", u"system", u"Windows NT x86"); });
  WriteSetFile("otherversion.QES",
               [](IniDoc* d) { IniDoc_SetString(d, u"DriverInfo", u"version", u"1.0.0"); });
  WriteSetFile("otherlanguage.QES",
               [](IniDoc* d) { IniDoc_SetString(d, u"DriverInfo", u"language", u"XX"); });
  WriteSetFile("otherformat.QES", [](IniDoc* d) { IniDoc_SetInt(d, u"DriverInfo", u"versionnum", 2); });
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // a dialog reads it.
  std::ofstream(folder_ / "damaged.QES", std::ios::binary) << "\x01\x02 not a settings text \xff\xfe";

  // A different driver version is the one mismatch put as a question, so that file appears twice,
  // once for each answer. The other mismatches are refused outright. An answer of 0 means that
  // none is queued.
  struct Case {
    const char* file;
    std::u16string typedName;  // empty: keep what the header shows
    int answer;                // to a question
    LONG result;
    std::u16string message;  // a part of the message shown; empty: none
  } cases[] = {
      {"good.QES", u"", 0, 1, u""},
      {"good.QES", u"Renamed", 0, 1, u""},
      {"othermodel.QES", u"", 0, 0, u"another printer model (QN999 Other)"},
      {"othersystem.QES", u"", 0, 0, u"another system (Windows NT x86)"},
      {"otherversion.QES", u"", IDNO, 0, u"driver version 1.0.0"},
      {"otherversion.QES", u"", IDYES, 1, u"driver version 1.0.0"},
      {"otherlanguage.QES", u"", 0, 0, u"cannot be imported"},
      {"otherformat.QES", u"", 0, 0, u"cannot be imported"},
      {"damaged.QES", u"", 0, 0, u"cannot be imported"},  // no header: before the empty name
      {"good.QES", u"\x01", 0, 0, u"Enter a name for the imported Easy Set."},  // \x01: cleared
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + Narrow(c.typedName));
    // The log grows over all cases, so each case compares with its own starting size: no new
    // message when the import goes through without a question, exactly one otherwise.
    const size_t logged = zplat::MessageBoxLog().size();
    std::u16string shownName;
    zplat::FileDialogAnswer answer;
    answer.path = WinPath(c.file);
    // The name is read before anything is typed, so shownName is what the dialog took from the
    // file. The callback refers to locals of this round and has to run within
    // RunEasySetFileDialog.
    answer.act = [&](HWND, HWND child) {
      WCHAR text[64] = {};
      GetDlgItemTextW(child, 1901, text, 64);
      shownName = text;
      // An empty typedName already means that the field is left alone, so clearing the field needs
      // this marker of its own.
      if (c.typedName == u"\x01")
        SetDlgItemTextW(child, 1901, u"");
      else if (!c.typedName.empty())
        SetDlgItemTextW(child, 1901, c.typedName.c_str());
    };
    zplat::PushFileDialogAnswer(answer);
    if (c.answer) zplat::PushMessageBoxAnswer(c.answer);
    EasySetFileRequest request = Request(EASYSET_FILE_IMPORT);
    EXPECT_EQ(c.result, RunEasySetFileDialog(&request));
    // Files that will be refused still show their set name; the damaged one has none to show.
    EXPECT_EQ(std::string(c.file) == "damaged.QES" ? u"" : u"Office", shownName);
    if (c.message.empty()) {
      EXPECT_EQ(logged, zplat::MessageBoxLog().size());
    } else {
      ASSERT_EQ(logged + 1, zplat::MessageBoxLog().size());
      const zplat::MessageBoxRecord& box = zplat::MessageBoxLog().back();
      EXPECT_NE(std::u16string::npos, box.text.find(c.message)) << Narrow(box.text);
      EXPECT_EQ(u"Import Easy Set", box.caption);
      if (c.answer) {
        // The whole type is compared: a question with Yes and No where No is the default, so
        // pressing Enter does not import a file of another version.
        EXPECT_EQ(UINT(MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2), box.type);
      }
    }
    // Path and name are checked after an accepted import only; a refused one makes no promise
    // about them here.
    if (c.result) {
      EXPECT_EQ(WinPath(c.file), std::u16string(request.szPath));
      EXPECT_EQ(c.typedName.empty() ? u"Office" : c.typedName, std::u16string(request.szName));
    }
  }
  const zplat::CommonDialogRecord& record = zplat::CommonDialogLog().back();
  EXPECT_EQ(u"open", record.kind);
  EXPECT_EQ(u"Import Easy Set", record.title);
}

// The model message names this driver: with a very long driver name the text is cut at 349 characters
// (the formatting stays inside its buffer; the sanitizer build sees any overrun).
TEST_F(EasySetUiTest, TheModelMessageOfAVeryLongDriverNameIsCutShort) {
  // The file is made for the default printer while the request below uses the long-named one, so
  // the model test is the one that fails.
  WriteSetFile("good.QES");
  // 2 + 245 + 7 = 254 characters, which still fits the limit of 255 for the name of a registry
  // key.
  const std::u16string driver = u"QN" + std::u16string(245, u'L') + u" PCL XL";
  const std::u16string key =
      u"System\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3\\" + driver;
  HKEY hKey = nullptr;
  // Missing parent keys are created along the way. The driver key gets no values and its handle is
  // closed at once.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                           nullptr, &hKey, nullptr));
  RegCloseKey(hKey);
  ASSERT_TRUE(ZPlatAddPrinter(u"Long Driver Printer", driver.c_str(), u"LPT1:", 0));
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Long Driver Printer"), &h, nullptr));
  const size_t logged = zplat::MessageBoxLog().size();
  zplat::FileDialogAnswer answer;
  answer.path = WinPath("good.QES");
  zplat::PushFileDialogAnswer(answer);
  EasySetFileRequest request = Request(EASYSET_FILE_IMPORT);
  request.hPrinter = h;
  EXPECT_EQ(0, RunEasySetFileDialog(&request));
  // Closed before the checks, because a failing ASSERT would leave the test with the handle open.
  ClosePrinter(h);
  ASSERT_EQ(logged + 1, zplat::MessageBoxLog().size());
  const std::u16string& text = zplat::MessageBoxLog().back().text;
  EXPECT_NE(std::u16string::npos, text.find(u"another printer model")) << Narrow(text);
  EXPECT_LE(text.size(), 349u) << Narrow(text);
}

// An imported set may take no name the Edit dialog's list already shows, of either kind: two sets
// of one name could not be told apart in the Easy Set box.
TEST_F(EasySetUiTest, ImportRefusesTheNameOfAnySetOfTheEditList) {
  WriteSetFile("good.QES");
  // The Edit dialog's list with a personal and a shared set.
  HWND edit = Page(168, {{IDC_EASYSET_EDIT_LIST, u"LISTBOX", LBS_HASSTRINGS, {0, 0, 100, 80}, u""}});
  EasySetHeader header{};
  std::memcpy(header.signature, EASYSET_SIGNATURE, 4);
  header.versionnum = EASYSET_VERSION;
  std::vector<EasySetEntry*> entries;
  // The list box stores raw addresses of these items. Holding each through its own pointer keeps
  // the address fixed when the vector grows.
  std::vector<std::unique_ptr<EasySetEditItem>> items;
  for (auto [name, kind] :
       {std::pair{u"Office", EASYSET_KIND_SHARED}, std::pair{u"Mine", EASYSET_KIND_PERSONAL}}) {
    // The header is reused, and the name is copied without its terminator. Without this clearing,
    // Mine written over Office would read Minece.
    std::memset(header.name, 0, sizeof header.name);
    std::memcpy(header.name, name, std::char_traits<char16_t>::length(name) * 2);
    EasySetEntry* e = AllocEasySetEntry(&header, nullptr);
    ASSERT_NE(e, nullptr);
    e->kind = kind;
    entries.push_back(e);
    items.push_back(std::make_unique<EasySetEditItem>());
    items.back()->entry = e;
    // The item data goes to the index the list box returned, so that it belongs to the string just
    // added.
    const LRESULT i =
        SendDlgItemMessageW(edit, IDC_EASYSET_EDIT_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendDlgItemMessageW(edit, IDC_EASYSET_EDIT_LIST, LB_SETITEMDATA, i,
                        reinterpret_cast<LPARAM>(items.back().get()));
  }
  // Neither the shared set's name nor the personal one's is free; another name is.
  for (auto [typed, result] : {std::pair{u"Mine", 0L}, std::pair{u"Office", 0L}, std::pair{u"Other", 1L}}) {
    const size_t logged = zplat::MessageBoxLog().size();
    zplat::FileDialogAnswer answer;
    answer.path = WinPath("good.QES");
    // The copy under a new capture is needed because C++17 does not let a lambda capture a
    // structured binding directly.
    answer.act = [typed = typed](HWND, HWND child) { SetDlgItemTextW(child, 1901, typed); };
    zplat::PushFileDialogAnswer(answer);
    EasySetFileRequest request = Request(EASYSET_FILE_IMPORT);
    request.hOwner = edit;
    // The list to compare names with is reached through this field. The other import tests leave
    // it null, and there the name Office is accepted.
    request.hEditDialog = edit;
    EXPECT_EQ(result, RunEasySetFileDialog(&request)) << Narrow(typed);
    if (!result) {
      ASSERT_EQ(logged + 1, zplat::MessageBoxLog().size());
      EXPECT_NE(std::u16string::npos, zplat::MessageBoxLog().back().text.find(u"already have an Easy Set"));
    }
  }
  for (EasySetEntry* e : entries) GlobalFree(e);
}

// A file whose set name is longer than a set keeps (31 characters) shows its whole name, and Open
// refuses it with the length message instead of importing a cut name; a shorter name typed over
// it is taken, and a name of exactly 31 characters is taken whole.
TEST_F(EasySetUiTest, AnImportedNameTooLongToKeepIsRefusedNotCut) {
  const std::u16string longName = u"Quarterly report, two-sided, stapled";  // 36 characters
  const std::u16string fullName = u"Tray 2, two-sided and stapled B";       // 31 characters
  ASSERT_EQ(36u, longName.size());
  ASSERT_EQ(31u, fullName.size());
  WriteSetFile("long.QES", [&](IniDoc* d) { IniDoc_SetString(d, u"EasySetName", u"name", longName.c_str()); });
  WriteSetFile("full.QES", [&](IniDoc* d) { IniDoc_SetString(d, u"EasySetName", u"name", fullName.c_str()); });
  struct Case {
    const char* file;
    std::u16string typed;  // empty: keep what the dialog shows
    LONG result;
    std::u16string name;  // the name taken
  } cases[] = {
      {"long.QES", u"", 0, u""},
      {"long.QES", u"Quarterly report", 1, u"Quarterly report"},
      {"full.QES", u"", 1, fullName},
  };
  // The second row shows the full long name as well, since it is read before the shorter one is
  // typed over it.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + Narrow(c.typed));
    const size_t logged = zplat::MessageBoxLog().size();
    std::u16string shown;
    zplat::FileDialogAnswer answer;
    answer.path = WinPath(c.file);
    answer.act = [&](HWND, HWND child) {
      // The buffer holds far more than 31 characters, so a name cut by the dialog would differ
      // from the one in the file.
      WCHAR text[128] = {};
      GetDlgItemTextW(child, 1901, text, 128);
      shown = text;
      if (!c.typed.empty()) SetDlgItemTextW(child, 1901, c.typed.c_str());
    };
    zplat::PushFileDialogAnswer(answer);
    EasySetFileRequest request = Request(EASYSET_FILE_IMPORT);
    EXPECT_EQ(c.result, RunEasySetFileDialog(&request));
    EXPECT_EQ(std::string(c.file) == "long.QES" ? longName : fullName, shown);
    if (c.result) {
      EXPECT_EQ(logged, zplat::MessageBoxLog().size());
      EXPECT_EQ(c.name, std::u16string(request.szName));
    } else {
      ASSERT_EQ(logged + 1, zplat::MessageBoxLog().size());
      const std::u16string& text = zplat::MessageBoxLog().back().text;
      EXPECT_NE(std::u16string::npos, text.find(u"too long")) << Narrow(text);
      EXPECT_NE(std::u16string::npos, text.find(u"Enter 1 to 31 characters.")) << Narrow(text);
    }
  }
}

// A file that is not there is refused by the open dialog as not found, before the header tests: it is
// not reported as a damaged Easy Set file.
TEST_F(EasySetUiTest, AMissingFileIsReportedNotFoundNotDamaged) {
  const size_t logged = zplat::MessageBoxLog().size();
  zplat::FileDialogAnswer answer;
  answer.path = WinPath("missing.QES");
  zplat::PushFileDialogAnswer(answer);
  EasySetFileRequest request = Request(EASYSET_FILE_IMPORT);
  EXPECT_EQ(0, RunEasySetFileDialog(&request));
  // Exactly one message may appear: the open dialog's own refusal must not be followed by one from
  // the header tests.
  ASSERT_EQ(logged + 1, zplat::MessageBoxLog().size());
  const zplat::MessageBoxRecord& box = zplat::MessageBoxLog().back();
  EXPECT_NE(std::u16string::npos, box.text.find(u"File not found.")) << Narrow(box.text);
  EXPECT_EQ(std::u16string::npos, box.text.find(u"damaged")) << Narrow(box.text);
  EXPECT_EQ(u"Import Easy Set", box.caption);
}

// The header is read under the completed name too: the dialog shows Office although the typed
// name, plain, matches no file, and the returned path carries the extension.
TEST_F(EasySetUiTest, ANameWithoutExtensionFindsTheFileWithTheDefaultExtension) {
  WriteSetFile("plain.QES");
  std::u16string shown;
  zplat::FileDialogAnswer answer;
  answer.path = WinPath("plain");
  answer.act = [&](HWND explorer, HWND child) {
    WCHAR text[64] = {};
    GetDlgItemTextW(child, 1901, text, 64);
    shown = text;
    WritePicture(explorer, "easyset-import-dialog.png");
  };
  zplat::PushFileDialogAnswer(answer);
  EasySetFileRequest request = Request(EASYSET_FILE_IMPORT);
  EXPECT_EQ(1, RunEasySetFileDialog(&request));
  EXPECT_EQ(u"Office", shown);
  EXPECT_EQ(WinPath("plain.QES"), std::u16string(request.szPath));
}

TEST_F(EasySetUiTest, ExportShowsTheSetReadOnlyAndTakesAnyFile) {
  zplat::FileDialogAnswer answer;
  answer.path = WinPath("out");
  // Starts as false, so the test also fails if the callback never runs.
  bool readOnly = false;
  std::u16string name, comment;
  answer.act = [&](HWND explorer, HWND child) {
    readOnly = (GetWindowLongW(GetDlgItem(child, 1901), GWL_STYLE) & ES_READONLY) &&
               (GetWindowLongW(GetDlgItem(child, 1906), GWL_STYLE) & ES_READONLY);
    WCHAR text[300] = {};
    GetDlgItemTextW(child, 1901, text, 300);
    name = text;
    GetDlgItemTextW(child, 1906, text, 300);
    comment = text;
    WritePicture(explorer, "easyset-export-dialog.png");
  };
  zplat::PushFileDialogAnswer(answer);
  EasySetFileRequest request = Request(EASYSET_FILE_EXPORT);
  // 14 bytes are the six letters and the terminator. The 12 bytes of the comment are its six
  // characters alone, and the zeroed request ends the string.
  std::memcpy(request.szName, u"Office", 14);
  std::memcpy(request.szComment, u"Tray 2", 12);
  EXPECT_EQ(1, RunEasySetFileDialog(&request));
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(u"Office", name);
  EXPECT_EQ(u"Tray 2", comment);
  EXPECT_EQ(WinPath("out.QES"), std::u16string(request.szPath));
  const zplat::CommonDialogRecord& record = zplat::CommonDialogLog().back();
  EXPECT_EQ(u"save", record.kind);
  // With this flag the common dialog itself asks before an existing file is replaced.
  EXPECT_TRUE(record.flags & OFN_OVERWRITEPROMPT);
  // Cancelled: 0.
  zplat::FileDialogAnswer cancel;
  cancel.ok = false;
  zplat::PushFileDialogAnswer(cancel);
  EasySetFileRequest again = Request(EASYSET_FILE_EXPORT);
  EXPECT_EQ(0, RunEasySetFileDialog(&again));
}

// The Save dialog on the sheet's list of sets.
class EasySetSaveTest : public EasySetUiTest {
 protected:
  // The fixture owns the list, and the work area merely points to it, which is where the Save
  // dialog finds the sheet's sets.
  void SetUp() override {
    EasySetUiTest::SetUp();
    list_ = LoadEasySetList(&page_, nullptr);
    ASSERT_NE(list_, nullptr);
    GetSheetWorkArea(&page_)->pEasySetList = list_;
  }
  void TearDown() override {
    // The pointer is cleared before the list is destroyed, so that neither FreeSheetLists nor the
    // base meets a dead list. The base comes last because page_ is still needed here.
    GetSheetWorkArea(&page_)->pEasySetList = nullptr;
    DestroyEasySetList(list_);
    FreeSheetLists(&page_);  // the per-sheet state the dialog made, as the sheet frees it at its end
    EasySetUiTest::TearDown();
  }
  // Adds n sets that have a header but no text. Names are Sa, Sb and so on for kind 0 and Pa, Pb
  // for any other; at 29 sets the letter has run past z to the closing brace, still distinct.
  void AddSets(LONG kind, int n) {
    EasySetHeader header{};
    std::memcpy(header.signature, EASYSET_SIGNATURE, 4);
    header.versionnum = EASYSET_VERSION;
    for (int i = 0; i < n; ++i) {
      const std::u16string name = (kind ? u"P" : u"S") + std::u16string(1, char16_t(u'a' + i));
      std::memset(header.name, 0, sizeof header.name);
      std::memcpy(header.name, name.data(), name.size() * 2);
      ASSERT_TRUE(AppendEasySet(list_, AllocEasySetEntry(&header, nullptr), kind));
    }
  }
  EasySetList* list_ = nullptr;
};

TEST_F(EasySetSaveTest, TheSecondTemplateStoresTheChosenRestoreItemsAsASharedSet) {
  // Selects the Save dialog that has the restore boxes 1920 to 1926. The fixture puts the old
  // value back.
  g_pCmnDevCap->Dlg_EasySet = 2;
  std::u16string icon;
  zplat::PushDialogScript([&](HWND dlg) {
    EXPECT_TRUE(Checked(dlg, 1904));  // rights and room: shared
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 1904)));
    EXPECT_TRUE(Checked(dlg, 1902));
    icon = ItemText(dlg, 1903, int(SendDlgItemMessageW(dlg, 1903, CB_GETCURSEL, 0, 0)));
    for (int id = 1920; id <= 1926; ++id) EXPECT_FALSE(Checked(dlg, id)) << id;
    zplat::Click(GetDlgItem(dlg, 1034));
    SetDlgItemTextW(dlg, 1901, u"Two");
    WritePicture(dlg, "easyset-save2-dialog.png");
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  EXPECT_EQ(IDOK, OpenEasySetSaveDlg(nullptr, &page_));
  EXPECT_EQ(u"056", icon);  // a strip of 57 icons or more preselects icon 56
  // After OK the new set is the list's current one. The entry belongs to the list and must not be
  // freed here.
  const EasySetEntry* saved = GetCurrentEasySet(list_);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(u"Two", std::u16string(saved->header.name));
  EXPECT_EQ(EASYSET_KIND_SHARED, saved->kind);
  EXPECT_EQ((std::vector<BYTE>{1, 1, 1, 1, 1, 1, 1, 0}), Flags(saved->header.restore));
  // The plus sign promotes the value to int, so that a byte would be compared and printed as a
  // number.
  EXPECT_EQ(56, +saved->header.iconIndex);
  // Stored: a list read afresh from the stores has it.
  EasySetList* again = LoadEasySetList(&page_, nullptr);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(FindEasySet(again, u"Two", EASYSET_KIND_SHARED), nullptr);
  DestroyEasySetList(again);
}

TEST_F(EasySetSaveTest, SharingFollowsTheRightsAndTheRoomLeft) {
  // The box starts checked when the user has the rights and the shared list has room, and can be
  // changed only if the personal list has room too. With Default, 28 more make 29 shared sets and
  // leave a place, while 29 more make 30 and fill the list.
  struct Case {
    bool admin;
    int shared, personal;  // added besides the Default set
    bool checked, enabled;
    LONG kind;
  } cases[] = {
      {true, 0, 0, true, true, EASYSET_KIND_SHARED},
      {true, 28, 20, true, false, EASYSET_KIND_SHARED},    // 29 shared with Default, personal full
      {true, 29, 0, false, false, EASYSET_KIND_PERSONAL},  // shared full
      {false, 0, 0, false, false, EASYSET_KIND_PERSONAL},
  };
  // The Default set alone, then the case's sets: the list of the sheet as the stores would give it.
  EasySetEntry* defaults = CopyEasySet(GetFirstEasySet(list_));
  ASSERT_NE(defaults, nullptr);
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.shared) + "/" + std::to_string(c.personal) + (c.admin ? " admin" : ""));
    ClearEasySetList(list_);
    EasySetEntry* first = CopyEasySet(defaults);
    ASSERT_NE(first, nullptr);
    // Set explicitly, so the round does not depend on the copy carrying the mark.
    first->isDefault = 1;
    ASSERT_TRUE(AppendEasySet(list_, first, EASYSET_KIND_SHARED));
    AddSets(EASYSET_KIND_SHARED, c.shared);
    AddSets(EASYSET_KIND_PERSONAL, c.personal);
    // The user is switched before the dialog opens, because the script reads the box as the dialog
    // first sets it up.
    zplat::test::SetUser(c.admin ? u"boss" : u"clerk", c.admin);
    bool checked = false, enabled = false;
    // New1 to New4: each round saves under its own name, so none can clash with a set saved before
    // it. A single digit is enough for nine rounds.
    const std::u16string name = u"New" + std::u16string(1, char16_t(u'0' + ++round));
    zplat::PushDialogScript([&](HWND dlg) {
      checked = Checked(dlg, 1904);
      enabled = IsWindowEnabled(GetDlgItem(dlg, 1904));
      SetDlgItemTextW(dlg, 1901, name.c_str());
      zplat::Click(GetDlgItem(dlg, IDOK));
    });
    EXPECT_EQ(IDOK, OpenEasySetSaveDlg(nullptr, &page_));
    EXPECT_EQ(c.checked, checked);
    EXPECT_EQ(c.enabled, enabled);
    ASSERT_NE(GetCurrentEasySet(list_), nullptr);
    EXPECT_EQ(c.kind, GetCurrentEasySet(list_)->kind);
    EXPECT_EQ((std::vector<BYTE>(8, 0)), Flags(GetCurrentEasySet(list_)->header.restore));  // template 167
  }
  GlobalFree(defaults);
}

// The limit counts characters. With 260 the whole text is handled and both bars become nulls; with
// 2 just the first bar is reached and the second stays.
TEST_F(EasySetUiTest, FilterTextsSplitAtTheBar) {
  WCHAR text[16] = u"a|b|c";
  EXPECT_EQ(5, SplitFilterString(text, 260));
  // Compares 10 bytes, that is five characters, because a string comparison would stop at the
  // first null.
  EXPECT_EQ(0, std::memcmp(text, u"a\0b\0c", 10));
  WCHAR cut[16] = u"a|b|c";
  EXPECT_EQ(2, SplitFilterString(cut, 2));
  EXPECT_EQ(0, std::memcmp(cut, u"a\0b|c", 10));
}

}  // namespace
