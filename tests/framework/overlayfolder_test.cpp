// The overlay shared folder probe (writable, present only, absent, switched off) and the printer
// address text by the device options' address mode.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <zplat/paths.h>
#include <zplat/testkit.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/sheet_context.h"
#include "framework/overlayfolder.h"
#include "modeldata/capability.h"
#include "sheetcontext/sheetaccess.h"

namespace {

// While it lives, a process running as the superuser acts as an unprivileged user for file
// access, so that folder permissions apply as they do to the users of the driver.
class Unprivileged {
 public:
  Unprivileged() : switched_(geteuid() == 0 && seteuid(65534) == 0) {}
  ~Unprivileged() {
    if (switched_) {
      EXPECT_EQ(0, seteuid(0));
    }
  }

 private:
  bool switched_;
};

class OverlayFolderTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    std::memset(&cmn_, 0, sizeof cmn_);
    cmn_.Overlay_Shared = 1;
    saved_ = g_pCmnDevCap;
    g_pCmnDevCap = &cmn_;
    char pattern[] = "/tmp/overlayfolder_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    root_ = pattern;
    chmod(root_.c_str(), 0755);  // reachable by the unprivileged user
    std::memset(&dev_, 0, sizeof dev_);
    dev_.nOverlayShared = 1;
    // The platform sets up what it keeps for the process while the test still acts as itself.
    IsFolderPresent(zplat::WindowsPathFromLinux(root_).c_str());
  }
  void TearDown() override {
    g_pCmnDevCap = saved_;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_))
      if (entry.is_directory()) chmod(entry.path().c_str(), 0755);
    std::filesystem::remove_all(root_);
    HostTest::TearDown();
  }
  // A folder below the test's root with the given permissions (and one file when asked).
  std::u16string Folder(const std::string& name, mode_t mode, bool withFile = false) {
    std::string path = root_ + "/" + name;
    std::filesystem::create_directory(path);
    if (withFile) std::ofstream(path + "/form.ovl") << "form";
    chmod(path.c_str(), mode);
    return zplat::WindowsPathFromLinux(path);
  }
  void SetPath(const std::u16string& path) {
    std::memset(dev_.szOverlaySharedPath, 0, sizeof dev_.szOverlaySharedPath);
    std::memcpy(dev_.szOverlaySharedPath, path.data(), path.size() * sizeof(WCHAR));
  }
  LONG Probe() {
    dev_.nOverlaySharedStatus = 0x55;
    Unprivileged user;
    ProbeOverlaySharedFolder(&dev_);
    return dev_.nOverlaySharedStatus;
  }

  CMNDCDATA cmn_;
  CMNDCDATA* saved_ = nullptr;
  std::string root_;
  DEVOPTION dev_;
};

TEST_F(OverlayFolderTest, ProbeStoresWhatTheFolderAllows) {
  struct Case {
    const char* what;
    std::u16string path;
    LONG status;
    BOOL present, writable;
  } cases[] = {
      {"writable folder with a file", Folder("open", 0777, true), 17, TRUE, TRUE},
      {"writable empty folder", Folder("openempty", 0777), 17, TRUE, TRUE},
      {"read-only folder", Folder("readonly", 0555, true), 1, TRUE, FALSE},
      {"read-only empty folder", Folder("readonlyempty", 0555), 1, TRUE, FALSE},
      {"folder that may not be listed", Folder("nolist", 0111), 1, TRUE, FALSE},
      {"missing folder", zplat::WindowsPathFromLinux(root_ + "/missing"), 0, FALSE, FALSE},
      {"path naming a file", zplat::WindowsPathFromLinux(root_ + "/open/form.ovl"), 0, FALSE, FALSE},
      {"empty path", u"", 0, FALSE, FALSE},
  };
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetPath(c.path);
    SetCursor(arrow);
    EXPECT_EQ(c.status, Probe());
    EXPECT_EQ(arrow, GetCursor());  // the wait cursor goes away again
    EXPECT_EQ(c.present, IsOverlaySharedFolderPresent(&dev_));
    EXPECT_EQ(c.writable, IsOverlaySharedFolderWritable(&dev_));
  }
  // The probe file is gone again.
  EXPECT_FALSE(std::filesystem::exists(root_ + "/open/~wr@tst~.tmp"));
  EXPECT_FALSE(std::filesystem::exists(root_ + "/openempty/~wr@tst~.tmp"));
  EXPECT_TRUE(std::filesystem::is_empty(root_ + "/openempty"));
}

TEST_F(OverlayFolderTest, NotOfferedGivesAbsentWithoutLooking) {
  const std::u16string open = Folder("open", 0777);
  SetPath(open);
  struct Case {
    const char* what;
    LONG model;
    SHORT printer;
    bool record;
  } cases[] = {
      {"printer's switch off", 1, 0, true},
      {"model without the folder", 0, 1, true},
      {"model switch other than 1", 2, 1, true},
      {"no capability record", 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cmn_.Overlay_Shared = c.model;
    dev_.nOverlayShared = c.printer;
    g_pCmnDevCap = c.record ? &cmn_ : nullptr;
    EXPECT_FALSE(IsOverlaySharedFolderEnabled(&dev_));
    EXPECT_EQ(0, Probe());
    EXPECT_FALSE(IsOverlaySharedFolderPresent(&dev_));
  }
  g_pCmnDevCap = &cmn_;
  cmn_.Overlay_Shared = 1;
  dev_.nOverlayShared = 1;
  EXPECT_EQ(17, Probe());
  ProbeOverlaySharedFolder(nullptr);
}

// A path that fills its whole field without a terminator is read only up to the field's end.
TEST_F(OverlayFolderTest, PathFillingItsField) {
  for (WCHAR& c : dev_.szOverlaySharedPath) c = u'q';
  dev_.nOverlaySharedStatus = 17;
  EXPECT_EQ(0, Probe());
}

TEST_F(OverlayFolderTest, StoredStatusReadsBack) {
  struct Case {
    LONG status;
    BOOL present, writable;
  } cases[] = {{0, FALSE, FALSE}, {1, TRUE, FALSE}, {17, TRUE, TRUE}, {16, FALSE, FALSE}, {3, TRUE, FALSE}};
  for (const Case& c : cases) {
    dev_.nOverlaySharedStatus = c.status;
    EXPECT_EQ(c.present, IsOverlaySharedFolderPresent(&dev_)) << c.status;
    EXPECT_EQ(c.writable, IsOverlaySharedFolderWritable(&dev_)) << c.status;
  }
  EXPECT_FALSE(IsOverlaySharedFolderPresent(nullptr));
  EXPECT_FALSE(IsOverlaySharedFolderWritable(nullptr));
}

TEST(JoinPathTest, BackslashOnlyWhereNeeded) {
  struct Case {
    const char16_t *folder, *file, *expected;
  } cases[] = {
      {u"Z:\\forms", u"a.tmp", u"Z:\\forms\\a.tmp"},
      {u"Z:\\forms\\", u"a.tmp", u"Z:\\forms\\a.tmp"},
      {u"x", u"a.tmp", u"xa.tmp"},
      {u"", u"a.tmp", u"a.tmp"},
  };
  for (const Case& c : cases) {
    WCHAR out[64] = u"old";
    JoinPath(out, 64, c.folder, c.file);
    EXPECT_EQ(std::u16string(c.expected), std::u16string(out));
  }
  WCHAR out[8] = u"old";
  JoinPath(out, 8, nullptr, u"a");
  EXPECT_EQ(std::u16string(u"old"), std::u16string(out));
  JoinPath(out, 8, u"Z:\\folder", u"a.tmp");  // does not fit
  EXPECT_EQ(std::u16string(u""), std::u16string(out));
  EXPECT_FALSE(IsFolderPresent(nullptr));
  EXPECT_FALSE(IsFolderPresent(u""));
  EXPECT_FALSE(IsFolderWritable(u""));
}

// --- Printer address -------------------------------------------------------------------------

class PrinterAddressTextTest : public zplat::test::HostTest {
 protected:
  // A printer on a port of the standard TCP/IP monitor whose registry key holds the address.
  static void MakePrinterAt(const std::u16string& printer, const std::u16string& port, const char16_t* address) {
    HKEY hKey = nullptr;
    std::u16string key = u"System\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\" + port;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                             &hKey, nullptr));
    if (address)
      RegSetValueExW(hKey, u"IPAddress", 0, REG_SZ, reinterpret_cast<const BYTE*>(address),
                     DWORD(std::char_traits<char16_t>::length(address) + 1) * 2);
    RegCloseKey(hKey);
    zplat::test::PrinterSetup setup;
    setup.port = port;
    zplat::test::MakePrinter(printer, setup);
  }
  static void SetManual(DEVOPTION& dev, const std::u16string& text) {
    std::memset(dev.szIPAddress, 0, sizeof dev.szIPAddress);
    std::memcpy(dev.szIPAddress, text.data(), std::min<size_t>(text.size(), 64) * sizeof(WCHAR));
  }
};

TEST_F(PrinterAddressTextTest, AddressByMode) {
  MakePrinterAt(u"Net", u"IP_Net", u"10.0.0.7");
  MakePrinterAt(u"LongName", u"IP_Long", std::u16string(70, u'h').c_str());
  MakePrinterAt(u"Unknown", u"IP_Unknown", nullptr);
  const std::string untouched(63, 'Z');
  struct Case {
    const char* what;
    const char16_t* printer;
    BYTE mode;
    std::u16string manual;
    DWORD size;
    std::string expected;
  } cases[] = {
      {"port address", u"Net", 0, u"192.168.0.9", 64, "10.0.0.7"},
      {"port address cut to the caller's size", u"Net", 0, u"", 6, "10.0."},
      {"no address found: cleared", u"Unknown", 0, u"192.168.0.9", 64, ""},
      {"address longer than the text: cleared", u"LongName", 0, u"", 64, ""},
      {"manual address", u"Net", 2, u"192.168.0.9", 64, "192.168.0.9"},
      {"manual address empty", u"Net", 2, u"", 64, ""},
      {"manual address filling its field", u"Net", 2, std::u16string(64, u'm'), 64, std::string(63, 'm')},
      {"manual address cut to the caller's size", u"Net", 2, u"printer.example", 8, "printer"},
      {"other mode leaves the text", u"Net", 1, u"192.168.0.9", 64, untouched},
      {"mode 3 leaves the text", u"Net", 3, u"192.168.0.9", 64, untouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zplat::test::OpenedPrinter printer(PRINTER_ALL_ACCESS, c.printer);
    DEVOPTION dev;
    std::memset(&dev, 0, sizeof dev);
    dev.bCustomAcquisition = c.mode;
    SetManual(dev, c.manual);
    CHAR out[64];
    std::memset(out, 'Z', sizeof out);
    out[63] = 0;
    GetPrinterAddressText(printer, &dev, out, c.size);
    EXPECT_EQ(c.expected, std::string(out));
    if (c.expected.empty() && c.mode == 0) {  // a failed lookup clears the whole text
      for (DWORD i = 0; i < c.size; ++i) EXPECT_EQ(0, out[i]) << i;
    }
  }
}

// The sheet's text in its work area: the sheet's printer and its working device options, 64 bytes.
TEST_F(PrinterAddressTextTest, SheetAddress) {
  MakePrinterAt(u"Net", u"IP_Net", u"10.0.0.7");
  zplat::test::OpenedPrinter printer(PRINTER_ALL_ACCESS, u"Net");
  sheettest::SheetContextPtr context = sheettest::NewSheetContext();
  context->hPrinter = printer;
  PROPSHEETPAGEW page = sheettest::SheetPageOf(context.get());
  CHAR* address = GetSheetWorkArea(&page)->szPrinterAddress;
  std::memset(address, 'Z', PRINTER_ADDRESS_TEXT_SIZE);
  GetSheetPrinterAddress(&page);
  EXPECT_STREQ("10.0.0.7", address);
  context->Working.dev.DevOption.bCustomAcquisition = 2;
  SetManual(context->Working.dev.DevOption, u"manual.example");
  GetSheetPrinterAddress(&page);
  EXPECT_STREQ("manual.example", address);
  context->Working.dev.DevOption.bCustomAcquisition = 1;
  GetSheetPrinterAddress(&page);
  EXPECT_STREQ("manual.example", address);
}

}  // namespace
