// The middle-server authentication dialog of the shipped driver, driven headless as a person
// drives it: the popup that the UI core opens at print time (Popup_MiddleServerAuthenticDlg of
// ZEDQ_PRC), built from the ControlInfo that the synchronisation fetched from the simulated device
// (the items of examples/devices/middle-server.ini and a few more), pre-filled with the stored
// answers, checked with the model's message, stored on OK, left alone on CANCEL. A picture of the
// dialog goes beside the test program.
#include <gtest/gtest.h>
#include <windows.h>
#include <zplat/gdi_test.h>
#include <zplat/paths.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "devicelink/cipher/credentialcipher.h"
#include "devicelink/cipher/drivercipher.h"
#include "devicelink/controlinfo.h"
#include "devicelink/devlinkbind.h"
#include "devicelink/devlinksync.h"
#include "devicelink/middleserveritems.h"
#include "devicelink/uiencryption.h"
#include "devicelink/userauthstore.h"
#include "modeldata/modelfile.h"

namespace {

using zplat::test::OpenedPrinter;

typedef INT(WINAPI* PFN_Popup)(void** record);
typedef void(WINAPI* PFN_Company)(LPWSTR, DWORD);

std::u16string Text(HWND w) {
  WCHAR buf[512] = {};
  GetWindowTextW(w, buf, 512);
  return buf;
}

void Type(HWND dialog, int id, const std::u16string& text) {
  HWND edit = GetDlgItem(dialog, id);
  ASSERT_NE(edit, nullptr) << id;
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SendMessageW(edit, WM_CLEAR, 0, 0);
  zplat::TypeText(edit, text);
  zplat::PumpMessages();
}

void Press(HWND dialog, int id) {
  zplat::Click(GetDlgItem(dialog, id));
  zplat::PumpMessages();
}

// A dialog that refused OK is still there (one that accepted it ends when the step returns).
bool Alive(HWND w) {
  return IsWindow(w) != 0;
}

void WritePicture(HWND dialog, const char* name) {
  InvalidateRect(dialog, nullptr, TRUE);
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    InvalidateRect(c, nullptr, TRUE);
  zplat::PumpMessages();
  HDC surface = zplat::WindowSurface(dialog);
  ASSERT_NE(surface, nullptr);
  const std::string path = std::string(MIDDLESERVER_OUTPUT_DIR) + "/" + name;
  ASSERT_TRUE(ZPlatGdiWritePng(surface, path.c_str())) << path;
  EXPECT_GT(std::filesystem::file_size(path), 100u);
}

std::string Field(HANDLE printer, const BYTE* entry, size_t offset, size_t size, size_t lengthAt) {
  char text[402];
  DecryptEntryField(printer, entry, offset, size, lengthAt, text, sizeof text);
  return text;
}

// Ids of the controls the template gives the items below.
constexpr int kUserId = 1500, kPassword = 1501, kBranch = 3500, kColourYes = 2500, kColourNo = 2501;
constexpr int kYear = 3000, kMonth = 3001, kDay = 3002, kHour = 3003, kMinute = 3004, kZone = 3005;
constexpr int kSite = 1015, kCost = 2000, kPublic = 999, kVerify = 2177;

class MiddleServerDialogTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    const std::string bin = ZEDQ_BIN_DIR;
    prc_ = LoadLibraryW(zplat::WindowsPathFromLinux(bin + "/ZEDQ_PRC.DLL").c_str());
    ASSERT_NE(prc_, nullptr);
    popup_ = reinterpret_cast<PFN_Popup>(
        reinterpret_cast<void*>(GetProcAddress(prc_, "Popup_MiddleServerAuthenticDlg")));
    ASSERT_NE(popup_, nullptr);
    reinterpret_cast<PFN_Company>(reinterpret_cast<void*>(GetProcAddress(prc_, "GetCompanyName")))(vendor_,
                                                                                                   64);
    // This program's own copy of the cipher agrees with the module's.
    const std::u16string model(bin.begin(), bin.end());
    ModelDataFile* file = OpenModelFile((model + u"/ZEDQ_DEV.VDF").c_str());
    ASSERT_NE(file, nullptr);
    LoadUIEncryptionSetting(file);
    LoadDriverCipherKeys(file);
    CloseModelFile(file);
    // The simulated device, as the module binds it.
    InitDLNKLock();
    ASSERT_NE(LoadDevLinkLibrary(prc_), nullptr);
    HMODULE oap = LoadLibraryW(zplat::WindowsPathFromLinux(bin + "/ZEDQ_OAP.DLL").c_str());
    ASSERT_NE(oap, nullptr);
    oap_ = oap;
    configure_ = reinterpret_cast<BOOL(WINAPI*)(const char*, const char*)>(
        reinterpret_cast<void*>(GetProcAddress(oap, "ZedqOapStub_Configure")));
    ASSERT_NE(configure_, nullptr);
    configure_("reset", "");
    printer_ = std::make_unique<OpenedPrinter>(PRINTER_ALL_ACCESS);
    oem_ = std::make_unique<OEMDEV>();
    std::memset(oem_.get(), 0, sizeof(OEMDEV));
    oem_->nUserType = 1;
    dev_ = std::make_unique<DEVOPTION>();
    std::memset(dev_.get(), 0, sizeof(DEVOPTION));
  }
  void TearDown() override {
    printer_.reset();
    if (configure_) configure_("reset", "");
    UnloadDevLinkLibrary();
    DeleteDevLinkLock();
    if (oap_) FreeLibrary(oap_);
    ResetUiEncryptionSettings();
    ResetDriverCipherKeys();
    if (prc_) FreeLibrary(prc_);
    HostTest::TearDown();
  }

  // The device's ControlInfo fetched and stored as a sheet or a job does.
  void SyncWithDevice(const std::vector<std::pair<const char*, const char*>>& extra = {}) {
    ASSERT_TRUE(configure_("script", ZEDQ_SOURCE_DIR "/examples/devices/middle-server.ini"));
    for (const auto& [key, value] : extra) ASSERT_TRUE(configure_(key, value)) << key;
    CMNDCDATA cmn{};
    cmn.UserAuthentication = 1;
    cmn.InterimAuthenticSetting = 1;
    const DevLinkEnv env = {printer_->get(), vendor_, &cmn, nullptr, nullptr};
    DLNKCom* com = DLNKCom_Create();
    DevLinkSession* s = OpenDevLinkSession(5.0, com, "192.0.2.41");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(SyncControlInfo(s, com, &env));
    DLNK_Cleanup(s);
    DLNKCom_Delete(com);
  }
  void SyncStandardItems() {
    SyncWithDevice({{"controlinfo.item.4", "4|Valid until|until|1|2027-01-31 18:30 +1:00|4"},
                    {"controlinfo.item.5", "5|Site|site|1|Head office"},
                    {"controlinfo.item.6", "2|Cost centre|cost|1|0|100|999"}});
  }

  INT Popup() {
    HANDLE handle = printer_->get();
    void* record[5] = {oem_.get(), dev_.get(), &handle, nullptr, nullptr};
    return popup_(record);
  }
  std::vector<BYTE> Answers() {
    std::vector<BYTE> rec(INTERIM_UI_RECORD_SIZE);
    EXPECT_TRUE(ReadInterimUITmp(printer_->get(), vendor_, rec.data()));
    return rec;
  }
  size_t Boxes() const { return zplat::MessageBoxLog().size(); }

  HMODULE prc_ = nullptr;
  HMODULE oap_ = nullptr;
  PFN_Popup popup_ = nullptr;
  BOOL(WINAPI* configure_)(const char*, const char*) = nullptr;
  WCHAR vendor_[64] = {};
  std::unique_ptr<OpenedPrinter> printer_;
  std::unique_ptr<OEMDEV> oem_;
  std::unique_ptr<DEVOPTION> dev_;
};

TEST_F(MiddleServerDialogTest, FilledFromTheDefaultsCheckedAndStoredOnOk) {
  SyncStandardItems();
  const size_t before = Boxes();
  bool ran = false;
  zplat::PushDialogScript([&](HWND d) {
    ran = true;
    EXPECT_EQ(Text(d), u"Authentication Settings");
    EXPECT_EQ(Text(GetDlgItem(d, kPublic)), u"Public user");
    EXPECT_EQ(SendDlgItemMessageW(d, kPublic, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // Captions with the mark of a required item; the defaults of the device.
    EXPECT_EQ(Text(GetDlgItem(d, 1000)), u"User ID *");
    EXPECT_EQ(Text(GetDlgItem(d, kUserId)), u"");
    EXPECT_EQ(Text(GetDlgItem(d, kPassword)), u"");
    EXPECT_NE(GetWindowLongW(GetDlgItem(d, kPassword), GWL_STYLE) & ES_PASSWORD, 0);
    EXPECT_EQ(SendDlgItemMessageW(d, kColourYes, BM_GETCHECK, 0, 0), BST_CHECKED);
    WCHAR branch[64] = {};
    SendDlgItemMessageW(d, kBranch, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(branch));
    EXPECT_EQ(std::u16string(branch), u"North office");
    EXPECT_EQ(Text(GetDlgItem(d, kYear)), u"2027");
    EXPECT_EQ(Text(GetDlgItem(d, kMinute)), u"30");
    WCHAR zone[16] = {};
    SendDlgItemMessageW(d, kZone, WM_GETTEXT, 16, reinterpret_cast<LPARAM>(zone));
    EXPECT_EQ(std::u16string(zone), u"+01:00");
    EXPECT_EQ(Text(GetDlgItem(d, kSite)), u"Head office");
    EXPECT_EQ(Text(GetDlgItem(d, 1004)), u"Year");
    // The shipped model has no Verify switch: the button is not offered.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, kVerify)));
    WritePicture(d, "middleserver-dialog.png");

    // A required text left empty: the one entry message naming the item; the dialog stays.
    Press(d, IDOK);
    ASSERT_TRUE(Alive(d));
    ASSERT_EQ(Boxes(), before + 1);
    EXPECT_EQ(zplat::MessageBoxLog().back().text, u"The value you entered cannot be used.\n[User ID *]");
    EXPECT_EQ(zplat::MessageBoxLog().back().caption, u"Printing Preferences");
    Type(d, kUserId, u"alice");
    Type(d, kPassword, u"pw-1");
    // A number outside the item's range.
    Type(d, kCost, u"42");
    Press(d, IDOK);
    ASSERT_TRUE(Alive(d));
    EXPECT_EQ(zplat::MessageBoxLog().back().text, u"The value you entered cannot be used.\n[Cost centre]");
    Type(d, kCost, u"123");
    // A month out of range in an optional item is refused by the check of its part.
    Type(d, kMonth, u"13");
    Press(d, IDOK);
    ASSERT_TRUE(Alive(d));
    EXPECT_EQ(zplat::MessageBoxLog().back().text, u"The value you entered cannot be used.\n[Valid until]");
    Type(d, kMonth, u"2");
    Press(d, kColourNo);
    zplat::ChooseComboItem(GetDlgItem(d, kBranch), 1);
    zplat::ChooseComboItem(GetDlgItem(d, kZone), 0);  // no zone
    zplat::PumpMessages();
    const size_t shown = Boxes();
    Press(d, IDOK);
    EXPECT_EQ(Boxes(), shown);
  });
  EXPECT_EQ(Popup(), 1);
  EXPECT_TRUE(ran);
  EXPECT_EQ(oem_->nUserType, 1);
  const std::vector<BYTE> rec = Answers();
  SHORT count;
  std::memcpy(&count, &rec[INTERIM_ENTRY_COUNT], 2);
  EXPECT_EQ(count, 7);
  EXPECT_STREQ(reinterpret_cast<const char*>(&rec[INTERIM_NAME]), "BranchLogin");
  EXPECT_STREQ(reinterpret_cast<const char*>(&rec[INTERIM_SCREEN_ID]), "Screen01");
  DWORD revision;
  std::memcpy(&revision, &rec[INTERIM_REVISION], 4);
  EXPECT_EQ(revision, 12u);
  HANDLE h = printer_->get();
  const BYTE* e = InterimEntry(const_cast<BYTE*>(rec.data()), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(e), "userid");
  EXPECT_EQ(Field(h, e, 36, 401, 438), "alice");
  // The password is stored enciphered.
  e = InterimEntry(const_cast<BYTE*>(rec.data()), 1);
  EXPECT_EQ(Field(h, e, 36, 401, 438), "pw-1");
  EXPECT_EQ(std::memcmp(e + 36, "pw-1", 4) == 0, false);
  EXPECT_EQ(Field(h, InterimEntry(const_cast<BYTE*>(rec.data()), 2), 36, 33, 70), "south");
  EXPECT_EQ(Field(h, InterimEntry(const_cast<BYTE*>(rec.data()), 3), 36, 17, 54), "0");
  e = InterimEntry(const_cast<BYTE*>(rec.data()), 4);
  const char* parts[7] = {"2027", "2", "31", "18", "30", "", ""};
  for (int k = 0; k < 7; ++k)
    EXPECT_EQ(Field(h, e, kInterimDatePart[k][0], 17, kInterimDatePart[k][1]), parts[k]);
  EXPECT_EQ(Field(h, InterimEntry(const_cast<BYTE*>(rec.data()), 5), 36, 401, 438), "Head office");
  EXPECT_EQ(Field(h, InterimEntry(const_cast<BYTE*>(rec.data()), 6), 36, 17, 54), "123");
  // "InterimUI" keeps the defaults; only the job's record holds the answers.
  std::vector<BYTE> main(INTERIM_UI_RECORD_SIZE);
  ASSERT_TRUE(ReadInterimUI(printer_->get(), vendor_, main.data()));
  EXPECT_EQ(Field(h, InterimEntry(main.data(), 0), 36, 401, 438), "");

  // Opened again: the earlier answers come back, except the password of the popup.
  zplat::PushDialogScript([&](HWND d) {
    EXPECT_EQ(Text(GetDlgItem(d, kUserId)), u"alice");
    EXPECT_EQ(Text(GetDlgItem(d, kPassword)), u"");
    EXPECT_EQ(SendDlgItemMessageW(d, kColourNo, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendDlgItemMessageW(d, kZone, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Text(GetDlgItem(d, kMonth)), u"2");
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(Popup(), 2);
}

TEST_F(MiddleServerDialogTest, PublicUserSkipsTheChecksAndCancelRestoresTheUserKind) {
  SyncStandardItems();
  const size_t before = Boxes();
  zplat::PushDialogScript([&](HWND d) {
    Press(d, kPublic);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kUserId)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kColourYes)));
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(Popup(), 2);
  EXPECT_EQ(oem_->nUserType, 1);
  EXPECT_EQ(Boxes(), before);

  zplat::PushDialogScript([&](HWND d) {
    Press(d, kPublic);
    Press(d, IDOK);  // the empty required item is not checked
  });
  EXPECT_EQ(Popup(), 1);
  EXPECT_EQ(oem_->nUserType, 0);
  EXPECT_EQ(Boxes(), before);
  // The entries are written all the same.
  const std::vector<BYTE> rec = Answers();
  EXPECT_STREQ(reinterpret_cast<const char*>(InterimEntry(const_cast<BYTE*>(rec.data()), 0)), "userid");
}

TEST_F(MiddleServerDialogTest, TextRulesOfTheItems) {
  // Letters and digits only, at least three characters; a required date; an optional number.
  SyncWithDevice({{"controlinfo.item.0", "1|Member|member|3||1|3|3"},
                  {"controlinfo.item.1", "1|Name|name|1||1|2"},
                  {"controlinfo.item.2", "2|Room|room|1|0|10|5"},
                  {"controlinfo.item.3", "4|Day|day|3||2"},
                  // Items whose entry mode offers no entry never block OK.
                  {"controlinfo.item.4", "2|Badge|badge|1|0|0|0|0"},
                  {"controlinfo.item.5", "1|Token|token|3||0"},
                  {"controlinfo.count", "6"}});
  struct Case {
    std::u16string member, name, room, year;
    bool accepted;
  } cases[] = {
      {u"ab-12", u"", u"5", u"2026", false},          // a hyphen in a letters-and-digits item
      {u"ab", u"", u"5", u"2026", false},             // shorter than the minimum
      {u"ab12", u"caf\u00e9", u"5", u"2026", false},  // not printable ASCII
      {u"ab12", u"", u"", u"2026", false},            // a number item with input mode 1 is not left empty
      {u"ab12", u"", u"99999", u"", false},           // a required date part left empty
      {u"ab12", u"", u"-7", u"2026", true},           // minimum above maximum: any number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member.begin(), c.member.end()));
    const size_t before = Boxes();
    bool accepted = false;
    zplat::PushDialogScript([&](HWND d) {
      Type(d, 1500, c.member);
      Type(d, 1501, c.name);
      Type(d, 2000, c.room);
      Type(d, 3000, c.year);
      Type(d, 3001, u"1");
      Type(d, 3002, u"2");
      Press(d, IDOK);
      accepted = Boxes() == before;
      if (!accepted) Press(d, IDCANCEL);
    });
    EXPECT_EQ(Popup(), c.accepted ? 1 : 2);
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(Boxes(), before + (c.accepted ? 0 : 1));
  }
}

TEST_F(MiddleServerDialogTest, WithoutAStoredControlInfoOnlyPublicPrintingIsOffered) {
  const size_t before = Boxes();
  zplat::PushDialogScript([&](HWND d) {
    EXPECT_EQ(SendDlgItemMessageW(d, kPublic, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kPublic)));
    EXPECT_EQ(GetDlgItem(d, 1500), nullptr);
    RECT r;
    GetWindowRect(d, &r);
    EXPECT_EQ(r.right - r.left, 498);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, 2172)));
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(Popup(), 2);
  ASSERT_EQ(Boxes(), before + 1);
  EXPECT_NE(zplat::MessageBoxLog().back().text.find(u"middle server"), std::u16string::npos);
  EXPECT_EQ(oem_->nUserType, 1);  // CANCEL puts the earlier user kind back

  zplat::PushDialogScript([&](HWND d) { Press(d, IDOK); });
  EXPECT_EQ(Popup(), 1);
  EXPECT_EQ(oem_->nUserType, 0);
}

// A ControlInfo whose revision is missing counts as none stored: the message, and a dialog
// without the stored record's items.
TEST_F(MiddleServerDialogTest, AStoredControlInfoWithoutItsRevisionOffersNoItems) {
  SyncStandardItems();
  ASSERT_TRUE(DeleteMiddleServerValue(printer_->get(), vendor_, u"RenewalFlag"));
  const size_t before = Boxes();
  zplat::PushDialogScript([&](HWND d) {
    EXPECT_EQ(SendDlgItemMessageW(d, kPublic, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kPublic)));
    EXPECT_EQ(GetDlgItem(d, kUserId), nullptr);
    EXPECT_EQ(GetDlgItem(d, kYear), nullptr);
    Press(d, IDOK);
  });
  EXPECT_EQ(Popup(), 1);
  EXPECT_EQ(Boxes(), before + 1);
  EXPECT_EQ(oem_->nUserType, 0);
}

// A device whose middle server asks for nothing stores no answers; printing still goes on.
TEST_F(MiddleServerDialogTest, AControlInfoWithoutItemsStillOpensTheDialog) {
  SyncWithDevice({{"controlinfo.count", "0"}});
  std::vector<BYTE> none(INTERIM_UI_RECORD_SIZE);
  ASSERT_FALSE(ReadInterimUITmp(printer_->get(), vendor_, none.data()));
  const size_t before = Boxes();
  bool ran = false;
  zplat::PushDialogScript([&](HWND d) {
    ran = true;
    EXPECT_EQ(GetDlgItem(d, kUserId), nullptr);
    EXPECT_EQ(SendDlgItemMessageW(d, kPublic, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    Press(d, IDOK);
  });
  EXPECT_EQ(Popup(), 1);
  EXPECT_TRUE(ran);
  EXPECT_EQ(Boxes(), before);
  EXPECT_EQ(oem_->nUserType, 1);
  const std::vector<BYTE> stored = Answers();
  SHORT count = -1;
  std::memcpy(&count, stored.data() + INTERIM_ENTRY_COUNT, sizeof count);
  EXPECT_EQ(count, 0);
}

TEST_F(MiddleServerDialogTest, MoreThanTenItemsOpenNoDialog) {
  std::vector<std::pair<const char*, const char*>> extra;
  static const char* keys[] = {"controlinfo.item.4", "controlinfo.item.5", "controlinfo.item.6",
                               "controlinfo.item.7", "controlinfo.item.8", "controlinfo.item.9",
                               "controlinfo.item.10"};
  for (const char* k : keys) extra.push_back({k, "1|Text|t|1|"});
  SyncWithDevice(extra);
  const size_t dialogs = zplat::DialogLog().size(), before = Boxes();
  EXPECT_EQ(Popup(), 2);
  EXPECT_EQ(zplat::DialogLog().size(), dialogs);
  EXPECT_EQ(Boxes(), before);
}

TEST_F(MiddleServerDialogTest, TenTwoWayChoicesFlowIntoASecondColumn) {
  std::vector<std::pair<const char*, const char*>> extra;
  static const char* keys[] = {"controlinfo.item.0", "controlinfo.item.1", "controlinfo.item.2",
                               "controlinfo.item.3", "controlinfo.item.4", "controlinfo.item.5",
                               "controlinfo.item.6", "controlinfo.item.7", "controlinfo.item.8",
                               "controlinfo.item.9"};
  for (const char* k : keys) extra.push_back({k, "3|Choice|c|1|1|Yes|No"});
  SyncWithDevice(extra);
  zplat::PushDialogScript([&](HWND d) {
    RECT first;
    GetWindowRect(GetDlgItem(d, 1000), &first);
    int right = 0, topOfSecond = 0;
    for (int id = 1001; id <= 1009; ++id) {
      RECT r;
      GetWindowRect(GetDlgItem(d, id), &r);
      if (r.left > first.right) {
        ++right;  // a second column to the right of the first
        if (r.top == first.top) ++topOfSecond;
      }
    }
    EXPECT_GT(right, 0);
    EXPECT_LT(right, 9);
    EXPECT_EQ(topOfSecond, 1);
    WritePicture(d, "middleserver-columns.png");
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(Popup(), 2);
}

}  // namespace
