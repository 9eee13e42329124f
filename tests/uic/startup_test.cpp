// The start-up helpers of ZEDQ_UIC, compiled into the test: the operating-system code, opening
// printers by kind, the device-option lookup, printer names and the host stamp of handed-out
// device modes.
#include <cstring>
#include <memory>

#include <windows.h>
#include <zplat/testkit.h>

#include "uic.h"

namespace {

class UicStartupTest : public zplat::test::HostTest {};

TEST_F(UicStartupTest, OsVersionCodes) {
  struct Case {
    DWORD major, minor;
    INT code;
  } cases[] = {{4, 0, 102}, {5, 0, 103}, {5, 1, 104}, {5, 2, 105}, {6, 0, -1}, {6, 1, -1}, {10, 0, -1}, {3, 51, -1}};
  for (const Case& c : cases) {
    zplat::test::SetWindowsVersion(c.major, c.minor, 1000);
    EXPECT_EQ(c.code, GetOsVersionCode()) << c.major << "." << c.minor;
  }
}

TEST_F(UicStartupTest, OpenPrinterByKind) {
  for (INT kind : {0, 5, -1}) {
    HANDLE h = reinterpret_cast<HANDLE>(1);
    EXPECT_FALSE(OpenPrinterAs(u"QN450-3", kind, &h)) << kind;
    EXPECT_EQ(nullptr, h) << kind;
  }
  for (INT kind : {1, 2, 3, 4}) {
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterAs(u"QN450-3", kind, &h)) << kind;
    WCHAR name[8];
    EXPECT_TRUE(GetPrinterLevel1Name(h, name, 8));
    EXPECT_EQ(std::u16string(u"QN450-3"), std::u16string(name));
    WCHAR cut[4];
    EXPECT_TRUE(GetPrinterLevel1Name(h, cut, 4));
    EXPECT_EQ(std::u16string(u"QN4"), std::u16string(cut));
    ClosePrinter(h);
  }
  // Without the administer right, kinds 1 and 4 fail; the default access still opens.
  zplat::test::SetUser(u"clerk", false);
  HANDLE h = nullptr;
  EXPECT_FALSE(OpenPrinterAs(u"QN450-3", 1, &h));
  EXPECT_TRUE(OpenPrinterAs(u"QN450-3", 2, &h));
  ClosePrinter(h);
  WCHAR name[8] = u"x";
  EXPECT_FALSE(GetPrinterLevel1Name(nullptr, name, 8));
  EXPECT_EQ(0, name[0]);
}

TEST_F(UicStartupTest, DeviceOptionLookupIsCaseSensitive) {
  auto table = std::make_unique<DevOptionEntry[]>(3);
  memset(table.get(), 0, 3 * sizeof(DevOptionEntry));
  strcpy(table[0].head.szKeyword, "OpA3Unit");
  strcpy(table[1].head.szKeyword, "DevUserAuthentication");
  auto option = std::make_unique<DEVOPTION>();
  memset(option.get(), 0, sizeof *option);
  option->anOptionValue[0] = 4;
  option->anOptionValue[1] = 2;
  EXPECT_EQ(4, GetDevOptionSelected(option.get(), table.get(), "OpA3Unit"));
  EXPECT_EQ(2, GetDevOptionSelected(option.get(), table.get(), "DevUserAuthentication"));
  EXPECT_EQ(-1, GetDevOptionSelected(option.get(), table.get(), "opa3unit"));
  EXPECT_EQ(-1, GetDevOptionSelected(option.get(), table.get(), "Missing"));
  EXPECT_EQ(-1, GetDevOptionSelected(option.get(), nullptr, "OpA3Unit"));
}

TEST_F(UicStartupTest, HostAndSystemInfo) {
  zplat::test::SetWindowsVersion(10, 0, 19045);
  BYTE connection = 7;
  DWORD major = 0, minor = 9, platform = 0;
  EXPECT_FALSE(GetHostAndSystemInfo(nullptr, &connection, &major, nullptr, nullptr));
  EXPECT_FALSE(GetHostAndSystemInfo(INVALID_HANDLE_VALUE, &connection, nullptr, nullptr, nullptr));
  EXPECT_TRUE(GetHostAndSystemInfo(nullptr, nullptr, nullptr, nullptr, nullptr));
  zplat::test::OpenedPrinter printer;
  EXPECT_TRUE(GetHostAndSystemInfo(printer, &connection, &major, &minor, &platform));
  EXPECT_EQ(0, connection);
  EXPECT_EQ(10u, major);
  EXPECT_EQ(0u, minor);
  EXPECT_EQ(DWORD(VER_PLATFORM_WIN32_NT), platform);
}

}  // namespace
