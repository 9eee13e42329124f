// Printers: the default printer, the information levels and their size-query protocol, printer
// data, the driver and its folder, ports, printer security and adding and deleting printers.
#include <winbase.h>
#include <winspool.h>
#include <zplat/devices.h>
#include <zplat/identity.h>
#include <zplat/paths.h>
#include <zplat/registry.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>

#include <limits.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using zplat::test::HostTest;
using zplat::test::OpenedPrinter;
using PrinterTest = HostTest;

// Reads a level of GetPrinterW the way callers do: size query, then a buffer of that size.
std::vector<BYTE> GetLevel(HANDLE h, DWORD level) {
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterW(h, level, nullptr, 0, &needed));
  EXPECT_EQ(DWORD(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  std::vector<BYTE> buffer(needed);
  EXPECT_TRUE(GetPrinterW(h, level, buffer.data(), needed, &needed)) << GetLastError();
  return buffer;
}

DEVMODEW MakeDevMode(SHORT copies) {
  DEVMODEW dm{};
  std::memcpy(dm.dmDeviceName, u"QN450-3", 16);
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmSize = sizeof(DEVMODEW);
  dm.dmFields = DM_COPIES;
  dm.dmCopies = copies;
  return dm;
}

TEST_F(PrinterTest, TheDefaultPrinterExistsWithItsDriverPortAndNoPrinterData) {
  OpenedPrinter printer;
  auto buffer = GetLevel(printer, 2);
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
  EXPECT_EQ(u"QN450-3", std::u16string(info->pPrinterName));
  EXPECT_EQ(u"QN450-3 PCL XL", std::u16string(info->pDriverName));
  EXPECT_EQ(u"IP_192.168.1.20", std::u16string(info->pPortName));
  EXPECT_EQ(u"RAW", std::u16string(info->pDatatype));
  EXPECT_EQ(nullptr, info->pServerName);
  // The driver's set-up stored the printer's default settings beside its device record.
  ASSERT_NE(nullptr, info->pDevMode);
  EXPECT_EQ(u"QN450-3", std::u16string(info->pDevMode->dmDeviceName));
  EXPECT_GT(info->pDevMode->dmDriverExtra, 0);
  EXPECT_TRUE(info->Attributes & PRINTER_ATTRIBUTE_LOCAL);
  EXPECT_FALSE(info->Attributes & PRINTER_ATTRIBUTE_RAW_ONLY);
  EXPECT_EQ(0u, info->Status);
  EXPECT_EQ(0u, info->cJobs);
  // Every string lies inside the buffer the size query asked for.
  for (LPWSTR s : {info->pPrinterName, info->pPortName, info->pDriverName, info->pComment})
    EXPECT_TRUE(reinterpret_cast<BYTE*>(s) > buffer.data() &&
                reinterpret_cast<BYTE*>(s) < buffer.data() + buffer.size());

  auto l1 = GetLevel(printer, 1);
  EXPECT_EQ(u"QN450-3", std::u16string(reinterpret_cast<PRINTER_INFO_1W*>(l1.data())->pName));
  EXPECT_EQ(u"QN450-3,QN450-3 PCL XL,",
            std::u16string(reinterpret_cast<PRINTER_INFO_1W*>(l1.data())->pDescription));
  auto l4 = GetLevel(printer, 4);
  EXPECT_EQ(nullptr, reinterpret_cast<PRINTER_INFO_4W*>(l4.data())->pServerName);
  auto l5 = GetLevel(printer, 5);
  EXPECT_EQ(u"IP_192.168.1.20", std::u16string(reinterpret_cast<PRINTER_INFO_5W*>(l5.data())->pPortName));
  auto l8 = GetLevel(printer, 8);
  EXPECT_NE(nullptr, reinterpret_cast<PRINTER_INFO_8W*>(l8.data())->pDevMode);

  DWORD size = 0, type = 0;
  EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND),
            GetPrinterDataW(printer, (LPWSTR)u"DefaultOEMDEV", &type, nullptr, 0, &size));
  // The printer's key exists where connection tests look for it.
  HKEY key = nullptr;
  EXPECT_EQ(ERROR_SUCCESS,
            RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print\\Printers\\QN450-3",
                          0, KEY_READ, &key));
  RegCloseKey(key);
}

// A damaged machine hive is recovered from its last good copy with the printers and their data;
// only when the copy is damaged too does the spooler start afresh with the default printer.
TEST_F(PrinterTest, ADamagedMachineHiveKeepsThePrinterData) {
  std::string hive = zplat::RegistryFolder() + "/machine.hive";
  struct Case {
    const char* what;
    bool damageCopy;
  } cases[] = {{"one flipped byte", false}, {"copy damaged too", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      OpenedPrinter printer(PRINTER_ALL_ACCESS);
      DWORD value = 4242;
      ASSERT_EQ(DWORD(ERROR_SUCCESS),
                SetPrinterDataW(printer, (LPWSTR)u"ZedqTestValue", REG_DWORD, (BYTE*)&value, 4));
    }
    for (const std::string& file : {hive, hive + ".good"}) {
      if (file != hive && !c.damageCopy) continue;
      std::string data;
      {
        std::ifstream in(file, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), {});
      }
      ASSERT_GT(data.size(), 100u);
      data[data.size() / 2] ^= 0x01;
      std::ofstream(file + ".tmp", std::ios::binary) << data;
      std::rename((file + ".tmp").c_str(), file.c_str());
    }
    testing::internal::CaptureStderr();
    OpenedPrinter again;
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("machine.hive")) << said;
    EXPECT_EQ(0, access((hive + ".damaged").c_str(), F_OK));
    EXPECT_EQ(u"QN450-3",
              std::u16string(reinterpret_cast<PRINTER_INFO_4W*>(GetLevel(again, 4).data())->pPrinterName));
    DWORD value = 0, type = 0, needed = 0;
    DWORD rc = GetPrinterDataW(again, (LPWSTR)u"ZedqTestValue", &type, (BYTE*)&value, 4, &needed);
    if (c.damageCopy) {
      EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), rc);
    } else {
      EXPECT_EQ(DWORD(ERROR_SUCCESS), rc);
      EXPECT_EQ(4242u, value);
      EXPECT_NE(std::string::npos, said.find("last good copy")) << said;
    }
  }
}

// A client-side rendering connection name opens the printer its connection record names; without
// the record, or in a malformed name, it is refused as before.
TEST_F(PrinterTest, ClientSideRenderingNamesOpenTheirConnectionsPrinter) {
  HANDLE h = nullptr;
  EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(u"CSR|srv\\Queue7"), &h, nullptr));
  EXPECT_EQ(DWORD(ERROR_INVALID_PRINTER_NAME), GetLastError());
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                            u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Providers\\Client Side "
                            u"Rendering Print Provider\\Servers\\srv\\Printers\\Queue7\\DsSpooler",
                            0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  const char16_t name[] = u"QN450-3";
  ASSERT_EQ(ERROR_SUCCESS,
            RegSetValueExW(key, u"printerName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name), sizeof name));
  RegCloseKey(key);
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"CSR|srv\\Queue7"), &h, nullptr)) << GetLastError();
  std::vector<BYTE> info = GetLevel(h, 2);
  EXPECT_EQ(std::u16string(u"QN450-3"),
            std::u16string(reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPrinterName));
  ClosePrinter(h);
  for (const char16_t* bad :
       {u"CSR|srv", u"CSR|\\Queue7", u"CSR|srv\\", u"CSR|srv\\Queue8", u"CSR|srv\\Q\\7"}) {
    h = nullptr;
    EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(bad), &h, nullptr)) << std::string(bad, bad + 3);
  }
}

TEST_F(PrinterTest, GetPrinterChecksLevelsHandlesAndBuffers) {
  OpenedPrinter printer;
  DWORD needed = 0;
  BYTE small[8];
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> almost(needed - 1);
  EXPECT_FALSE(GetPrinterW(printer, 2, almost.data(), DWORD(almost.size()), &needed));
  EXPECT_EQ(DWORD(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  EXPECT_EQ(almost.size() + 1, needed);
  EXPECT_FALSE(GetPrinterW(printer, 3, small, 8, &needed));
  EXPECT_EQ(DWORD(ERROR_INVALID_LEVEL), GetLastError());
  EXPECT_FALSE(GetPrinterW(printer, 2, small, 8, nullptr));
  EXPECT_EQ(DWORD(RPC_X_NULL_REF_POINTER), GetLastError());
  EXPECT_FALSE(GetPrinterW(printer, 2, nullptr, 8, &needed));
  EXPECT_EQ(DWORD(ERROR_INVALID_USER_BUFFER), GetLastError());
  for (HANDLE bad : {HANDLE(nullptr), reinterpret_cast<HANDLE>(uintptr_t(0x99))}) {
    EXPECT_FALSE(GetPrinterW(bad, 2, small, 8, &needed));
    EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), GetLastError());
  }

  HANDLE h = nullptr;
  EXPECT_FALSE(OpenPrinterW((LPWSTR)u"No Such Printer", &h, nullptr));
  EXPECT_EQ(DWORD(ERROR_INVALID_PRINTER_NAME), GetLastError());
  ASSERT_TRUE(OpenPrinterW((LPWSTR)u"qn450-3", &h, nullptr));  // names compare without case
  ASSERT_TRUE(ClosePrinter(h));
  EXPECT_FALSE(ClosePrinter(h));
  EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), GetLastError());
}

TEST_F(PrinterTest, PrinterDataRoundTripsWithTheSizeQueryProtocol) {
  // A printer that no driver has set up (the default printer's driver writes data of its own).
  ASSERT_TRUE(ZPlatAddPrinter(u"Plain", nullptr, nullptr, 0));
  OpenedPrinter printer(PRINTER_ACCESS_ADMINISTER, u"Plain");
  BYTE blob[300];
  for (int i = 0; i < 300; ++i) blob[i] = BYTE(i * 7);
  DWORD value = 0x01020304;
  ASSERT_EQ(DWORD(ERROR_SUCCESS),
            SetPrinterDataW(printer, (LPWSTR)u"EasySetData0001", REG_BINARY, blob, 300));
  ASSERT_EQ(DWORD(ERROR_SUCCESS),
            SetPrinterDataW(printer, (LPWSTR)u"SetEasySetPreset", REG_DWORD, (BYTE*)&value, 4));
  DWORD type = 0, needed = 0;
  BYTE out[300];
  EXPECT_EQ(DWORD(ERROR_MORE_DATA),
            GetPrinterDataW(printer, (LPWSTR)u"EasySetData0001", &type, out, 100, &needed));
  EXPECT_EQ(300u, needed);
  EXPECT_EQ(DWORD(ERROR_SUCCESS),
            GetPrinterDataW(printer, (LPWSTR)u"easysetdata0001", &type, out, 300, &needed));
  EXPECT_EQ(DWORD(REG_BINARY), type);
  EXPECT_EQ(0, std::memcmp(blob, out, 300));
  EXPECT_EQ(DWORD(RPC_X_NULL_REF_POINTER), GetPrinterDataW(printer, (LPWSTR)u"x", &type, out, 4, nullptr));

  // Ex with a key of its own; the plain calls see the "PrinterDriverData" key.
  ASSERT_EQ(DWORD(ERROR_SUCCESS),
            SetPrinterDataExW(printer, u"DsSpooler\\Extra", u"printerName", REG_SZ, (BYTE*)u"Q", 4));
  EXPECT_EQ(DWORD(ERROR_SUCCESS),
            GetPrinterDataExW(printer, u"PrinterDriverData", u"SetEasySetPreset", &type, out, 4, &needed));
  EXPECT_EQ(DWORD(ERROR_SUCCESS),
            GetPrinterDataExW(printer, u"DsSpooler\\Extra", u"printerName", &type, out, 4, &needed));
  EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetPrinterDataExW(printer, u"NoKey", u"v", &type, out, 4, &needed));
  EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER),
            SetPrinterDataExW(printer, u"", u"v", REG_DWORD, (BYTE*)&value, 4));

  // Enumeration: the size query gives the largest name and data, then the values in order.
  DWORD nameBytes = 0, dataBytes = 0;
  ASSERT_EQ(DWORD(ERROR_SUCCESS),
            EnumPrinterDataW(printer, 0, nullptr, 0, &nameBytes, &type, nullptr, 0, &dataBytes));
  EXPECT_EQ(DWORD(sizeof(u"SetEasySetPreset")), nameBytes);
  EXPECT_EQ(300u, dataBytes);
  std::vector<std::u16string> names;
  for (DWORD i = 0;; ++i) {
    WCHAR name[64];
    DWORD rc =
        EnumPrinterDataW(printer, i, name, sizeof name, &nameBytes, &type, out, sizeof out, &dataBytes);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(DWORD(ERROR_SUCCESS), rc);
    names.push_back(name);
  }
  EXPECT_EQ((std::vector<std::u16string>{u"EasySetData0001", u"SetEasySetPreset"}), names);
  WCHAR name[64];
  EXPECT_EQ(DWORD(ERROR_MORE_DATA),
            EnumPrinterDataW(printer, 0, name, sizeof name, &nameBytes, &type, out, 10, &dataBytes));
  EXPECT_EQ(300u, dataBytes);

  EXPECT_EQ(DWORD(ERROR_SUCCESS), DeletePrinterDataW(printer, (LPWSTR)u"SetEasySetPreset"));
  EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), DeletePrinterDataW(printer, (LPWSTR)u"SetEasySetPreset"));
}

TEST_F(PrinterTest, PrinterDataSetInOneProcessIsReadInAnother) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    DWORD value = 77;
    bool ok = OpenPrinterW((LPWSTR)u"QN450-3", &h, &defaults) &&
              SetPrinterDataW(h, (LPWSTR)u"WMInfoCnt", REG_DWORD, (BYTE*)&value, 4) == ERROR_SUCCESS;
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  OpenedPrinter printer;
  DWORD value = 0, type = 0, needed = 0;
  ASSERT_EQ(DWORD(ERROR_SUCCESS),
            GetPrinterDataW(printer, (LPWSTR)u"WMInfoCnt", &type, (BYTE*)&value, 4, &needed));
  EXPECT_EQ(77u, value);
}

// The printer's and the driver's records as another process stores them are what the next call
// answers, whether the change was appended to the hive's log or rewrote the hive whole, and even
// when the record returns to a state it had before.
TEST_F(PrinterTest, APrinterAndDriverChangedByAnotherProcessAreSeenAtTheNextCall) {
  const std::u16string driverKey =
      u"System\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3\\QN450-3 "
      u"PCL XL";
  auto store = [&](const std::u16string& location, const std::u16string& help) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      OpenedPrinter printer(PRINTER_ALL_ACCESS);
      auto l2 = GetLevel(printer, 2);
      auto* info = reinterpret_cast<PRINTER_INFO_2W*>(l2.data());
      info->pLocation = (LPWSTR)location.c_str();
      info->pDevMode = nullptr;
      bool ok = SetPrinterW(printer, 2, l2.data(), 0);
      zplat::SystemRegistryScope system;
      HKEY key = nullptr;
      ok = ok &&
           RegOpenKeyExW(HKEY_LOCAL_MACHINE, driverKey.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS &&
           RegSetValueExW(key, u"Help File", 0, REG_SZ, reinterpret_cast<const BYTE*>(help.c_str()),
                          DWORD(help.size() + 1) * 2) == ERROR_SUCCESS;
      if (key) RegCloseKey(key);
      _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  };
  auto helpFile = [](HANDLE printer) {
    DWORD needed = 0;
    GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    EXPECT_TRUE(GetPrinterDriverW(printer, nullptr, 3, buffer.data(), needed, &needed)) << GetLastError();
    std::u16string path = reinterpret_cast<DRIVER_INFO_3W*>(buffer.data())->pHelpFile;
    return path.substr(path.rfind(u'\\') + 1);
  };
  OpenedPrinter printer;
  const std::u16string firstHelp = helpFile(printer);
  const std::u16string large(60000, u'L');  // larger than the hive: the hive is written whole
  struct Round {
    std::u16string location, help;
  } rounds[] = {{u"Room 1", u"ONE.HLP"},
                {u"Room 2", u"TWO.HLP"},
                {large, u"BIG.HLP"},
                {u"Room 1", u"ONE.HLP"},
                {u"", firstHelp}};
  int n = 0;
  for (const Round& round : rounds) {
    SCOPED_TRACE(++n);
    // Read before the change, so that the answer was there to keep.
    GetLevel(printer, 2);
    helpFile(printer);
    store(round.location, round.help);
    auto l2 = GetLevel(printer, 2);
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(l2.data());
    EXPECT_EQ(round.location, std::u16string(info->pLocation ? info->pLocation : u""));
    EXPECT_EQ(round.help, helpFile(printer));
  }
}

TEST_F(PrinterTest, AUserWithoutTheRightCannotAdministerThePrinter) {
  zplat::test::SetUser(u"clerk", false);
  HANDLE h = nullptr;
  for (ACCESS_MASK access :
       {ACCESS_MASK(PRINTER_ACCESS_ADMINISTER), ACCESS_MASK(PRINTER_ALL_ACCESS), ACCESS_MASK(GENERIC_ALL)}) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
    EXPECT_FALSE(OpenPrinterW((LPWSTR)u"QN450-3", &h, &defaults)) << access;
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
  }
  {
    OpenedPrinter use(PRINTER_ACCESS_USE);
    DWORD value = 1;
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), SetPrinterDataW(use, (LPWSTR)u"v", REG_DWORD, (BYTE*)&value, 4));
    PRINTER_INFO_8W info8{nullptr};
    DEVMODEW dm = MakeDevMode(1);
    info8.pDevMode = &dm;
    EXPECT_FALSE(SetPrinterW(use, 8, reinterpret_cast<BYTE*>(&info8), 0));
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
  }
  ASSERT_TRUE(ZPlatSetPrinterAccess(u"QN450-3", u"clerk", PRINTER_ACCESS_ADMINISTER));
  {
    OpenedPrinter admin(PRINTER_ACCESS_ADMINISTER);
    DWORD value = 1;
    EXPECT_EQ(DWORD(ERROR_SUCCESS), SetPrinterDataW(admin, (LPWSTR)u"v", REG_DWORD, (BYTE*)&value, 4));
  }
  // An impersonating thread is checked as its client, not as the process's user.
  zplat::test::SetUser(u"boss", true);
  zplat::test::ImpersonateUser(u"visitor");
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  EXPECT_FALSE(OpenPrinterW((LPWSTR)u"QN450-3", &h, &defaults));
  EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
  zplat::test::ImpersonateUser(u"");
  ASSERT_TRUE(OpenPrinterW((LPWSTR)u"QN450-3", &h, &defaults));
  ClosePrinter(h);
}

TEST_F(PrinterTest, SetPrinterStoresDeviceModesSettingsAndPublishing) {
  OpenedPrinter printer(PRINTER_ALL_ACCESS);
  DEVMODEW global = MakeDevMode(2);
  PRINTER_INFO_8W info8{&global};
  ASSERT_TRUE(SetPrinterW(printer, 8, reinterpret_cast<BYTE*>(&info8), 0));
  auto l2 = GetLevel(printer, 2);
  auto* info2 = reinterpret_cast<PRINTER_INFO_2W*>(l2.data());
  ASSERT_NE(nullptr, info2->pDevMode);
  EXPECT_EQ(2, info2->pDevMode->dmCopies);
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(info2->pDevMode) % 8);

  info2->pComment = (LPWSTR)u"Second floor";
  info2->Attributes |= PRINTER_ATTRIBUTE_RAW_ONLY;
  info2->pDevMode = nullptr;  // no device mode: the stored one stays
  ASSERT_TRUE(SetPrinterW(printer, 2, l2.data(), 0));
  auto again = GetLevel(printer, 2);
  info2 = reinterpret_cast<PRINTER_INFO_2W*>(again.data());
  EXPECT_EQ(u"Second floor", std::u16string(info2->pComment));
  EXPECT_TRUE(info2->Attributes & PRINTER_ATTRIBUTE_RAW_ONLY);
  EXPECT_EQ(2, info2->pDevMode->dmCopies);
  info2->pPortName = (LPWSTR)u"NOPORT:";
  EXPECT_FALSE(SetPrinterW(printer, 2, again.data(), 0));
  EXPECT_EQ(DWORD(ERROR_UNKNOWN_PORT), GetLastError());
  DEVMODEW broken = MakeDevMode(1);
  broken.dmSize = 12;
  info8.pDevMode = &broken;
  EXPECT_FALSE(SetPrinterW(printer, 8, reinterpret_cast<BYTE*>(&info8), 0));
  EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());

  // Level 9 is each user's own device mode.
  DEVMODEW mine = MakeDevMode(9);
  PRINTER_INFO_9W info9{&mine};
  ASSERT_TRUE(SetPrinterW(printer, 9, reinterpret_cast<BYTE*>(&info9), 0));
  EXPECT_EQ(9, reinterpret_cast<PRINTER_INFO_9W*>(GetLevel(printer, 9).data())->pDevMode->dmCopies);
  zplat::test::ImpersonateUser(u"other");
  EXPECT_EQ(nullptr, reinterpret_cast<PRINTER_INFO_9W*>(GetLevel(printer, 9).data())->pDevMode);
  zplat::test::ImpersonateUser(u"");

  PRINTER_INFO_7W info7{nullptr, DSPRINT_UPDATE};
  ASSERT_TRUE(SetPrinterW(printer, 7, reinterpret_cast<BYTE*>(&info7), 0));
  auto l7 = GetLevel(printer, 7);
  EXPECT_NE(nullptr, reinterpret_cast<PRINTER_INFO_7W*>(l7.data())->pszObjectGUID);
  EXPECT_FALSE(SetPrinterW(printer, 4, l7.data(), 0));
  EXPECT_EQ(DWORD(ERROR_INVALID_LEVEL), GetLastError());
}

TEST_F(PrinterTest, TheDriverLivesInTheDriverFolderAndItsDirectoryLeadsThere) {
  std::string folder = HostRoot() + "/driverbin";
  ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
  setenv("ZEDQ_DRIVER_DIR", folder.c_str(), 1);
  OpenedPrinter printer;
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  ASSERT_EQ(DWORD(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetPrinterDriverW(printer, (LPWSTR)u"Windows x64", 3, buffer.data(), needed, &needed));
  auto* info = reinterpret_cast<DRIVER_INFO_3W*>(buffer.data());
  std::u16string dir = zplat::WindowsPathFromLinux(folder);
  EXPECT_EQ(3u, info->cVersion);
  EXPECT_EQ(u"QN450-3 PCL XL", std::u16string(info->pName));
  EXPECT_EQ(u"Windows x64", std::u16string(info->pEnvironment));
  EXPECT_EQ(dir + u"\\ZEDQ_RND.DLL", std::u16string(info->pDriverPath));
  EXPECT_EQ(dir + u"\\ZEDQ_UIC.DLL", std::u16string(info->pConfigFile));
  EXPECT_EQ(dir + u"\\ZEDQ_DEV.VDF", std::u16string(info->pDataFile));
  EXPECT_EQ(dir + u"\\ZEDQ_BAS.CHM", std::u16string(info->pHelpFile));
  EXPECT_EQ(dir + u"\\ZEDQ_PRC.DLL", std::u16string(info->pDependentFiles));
  std::string linux;
  ASSERT_EQ(DWORD(ERROR_SUCCESS), zplat::HostPathFromWindows(info->pConfigFile, &linux));
  EXPECT_EQ(folder + "/ZEDQ_UIC.DLL", linux);

  WCHAR directory[MAX_PATH];
  ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(directory),
                                         sizeof directory, &needed));
  std::u16string version3 = std::u16string(directory) + u"\\3";
  ASSERT_EQ(DWORD(ERROR_SUCCESS), zplat::HostPathFromWindows(version3.c_str(), &linux));
  char resolved[PATH_MAX];
  ASSERT_NE(nullptr, realpath(linux.c_str(), resolved));
  EXPECT_EQ(folder, std::string(resolved));
  unsetenv("ZEDQ_DRIVER_DIR");

  BYTE small[4];
  EXPECT_FALSE(GetPrinterDriverW(printer, (LPWSTR)u"Windows NT x86", 1, small, 4, &needed));
  EXPECT_EQ(DWORD(ERROR_UNKNOWN_PRINTER_DRIVER), GetLastError());
  EXPECT_FALSE(GetPrinterDriverW(printer, (LPWSTR)u"Plan 9", 1, small, 4, &needed));
  EXPECT_EQ(DWORD(ERROR_INVALID_ENVIRONMENT), GetLastError());
  EXPECT_FALSE(GetPrinterDriverW(printer, nullptr, 4, small, 4, &needed));
  EXPECT_EQ(DWORD(ERROR_INVALID_LEVEL), GetLastError());
}

// The family's second model is a printer of its own from the start, whose driver is the same
// modules in its own subfolder of the driver folder, beside its own model files.
TEST_F(PrinterTest, TheSecondModelsPrinterHasItsDriverInASubfolderOfTheDriverFolder) {
  const std::string folder = HostRoot() + "/driverbin";
  ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
  ASSERT_EQ(0, mkdir((folder + "/" ZPLAT_SECOND_DRIVER_SUBFOLDER).c_str(), 0755));
  setenv("ZEDQ_DRIVER_DIR", folder.c_str(), 1);
  const std::u16string dir = zplat::WindowsPathFromLinux(folder);
  struct Case {
    const char16_t* printer;
    const char16_t* driver;
    std::u16string folder;
  } cases[] = {{ZPLAT_DEFAULT_PRINTER, ZPLAT_DEFAULT_DRIVER, dir},
               {ZPLAT_SECOND_PRINTER, ZPLAT_SECOND_DRIVER, dir + u"\\" + u"" ZPLAT_SECOND_DRIVER_SUBFOLDER}};
  for (const Case& c : cases) {
    OpenedPrinter printer(0, c.printer);
    ASSERT_NE(nullptr, static_cast<HANDLE>(printer));
    auto level2 = GetLevel(printer, 2);
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(level2.data());
    EXPECT_EQ(std::u16string(c.printer), std::u16string(info->pPrinterName));
    EXPECT_EQ(std::u16string(c.driver), std::u16string(info->pDriverName));
    EXPECT_EQ(u"IP_192.168.1.20", std::u16string(info->pPortName));
    DWORD needed = 0;
    GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 3, buffer.data(), needed, &needed));
    auto* driver = reinterpret_cast<DRIVER_INFO_3W*>(buffer.data());
    EXPECT_EQ(std::u16string(c.driver), std::u16string(driver->pName));
    EXPECT_EQ(c.folder + u"\\ZEDQ_UIC.DLL", std::u16string(driver->pConfigFile));
    EXPECT_EQ(c.folder + u"\\ZEDQ_DEV.VDF", std::u16string(driver->pDataFile));
    EXPECT_EQ(c.folder + u"\\ZEDQ_PRC.DLL", std::u16string(driver->pDependentFiles));
  }
  unsetenv("ZEDQ_DRIVER_DIR");
}

TEST_F(PrinterTest, ThePrinterInterfaceSeamReportsAMissingModule) {
  std::string folder = HostRoot() + "/empty";
  ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
  setenv("ZEDQ_DRIVER_DIR", folder.c_str(), 1);
  OpenedPrinter printer;
  HMODULE module = reinterpret_cast<HMODULE>(1);
  EXPECT_EQ(nullptr, ZPlatGetPrinterInterfaceProc(printer, "DrvDocumentPropertySheets", &module));
  EXPECT_EQ(nullptr, module);
  EXPECT_NE(DWORD(ERROR_SUCCESS), GetLastError());
  unsetenv("ZEDQ_DRIVER_DIR");
}

TEST_F(PrinterTest, PortsListTheNetworkPortAsNetworkAttached) {
  DWORD needed = 0, count = 0;
  EXPECT_FALSE(EnumPortsW(nullptr, 2, nullptr, 0, &needed, &count));
  ASSERT_EQ(DWORD(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(EnumPortsW(nullptr, 2, buffer.data(), needed, &needed, &count));
  auto* ports = reinterpret_cast<PORT_INFO_2W*>(buffer.data());
  bool network = false, lpt = false;
  for (DWORD i = 0; i < count; ++i) {
    std::u16string name = ports[i].pPortName;
    if (name == u"IP_192.168.1.20") network = (ports[i].fPortType & PORT_TYPE_NET_ATTACHED) != 0;
    if (name == u"LPT1:") lpt = !(ports[i].fPortType & PORT_TYPE_NET_ATTACHED);
  }
  EXPECT_TRUE(network);
  EXPECT_TRUE(lpt);
}

// The run-time bound calls are found where callers look: the system folder's WINSPOOL.DRV and
// SPOOLSS.DLL.
template <typename Proc>
Proc SystemProc(const char16_t* module, const char* name, HMODULE* handle) {
  WCHAR folder[MAX_PATH];
  UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  std::u16string path = std::u16string(folder, n) + u"\\" + module;
  *handle = LoadLibraryW(path.c_str());
  EXPECT_NE(nullptr, *handle) << "error " << GetLastError();
  return *handle ? reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(*handle, name))) : nullptr;
}

TEST_F(PrinterTest, PortMonitorsAnswerTheAddressOfANetworkPortThroughXcvData) {
  OpenedPrinter printer;  // sets the spooler up
  HMODULE winspool = nullptr;
  auto xcv = SystemProc<decltype(&XcvDataW)>(u"winspool.drv", "XcvDataW", &winspool);
  ASSERT_EQ(&XcvDataW, xcv);
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW((LPWSTR)u",XcvPort IP_192.168.1.20", &h, nullptr));
  DWORD needed = 0, status = 0;
  ASSERT_TRUE(xcv(h, u"IPAddress", nullptr, 0, nullptr, 0, &needed, &status));
  EXPECT_EQ(DWORD(ERROR_INSUFFICIENT_BUFFER), status);
  ASSERT_EQ(sizeof(u"192.168.1.20"), needed);
  std::vector<BYTE> out(needed);
  ASSERT_TRUE(xcv(h, u"IPAddress", nullptr, 0, out.data(), needed, &needed, &status));
  EXPECT_EQ(DWORD(ERROR_SUCCESS), status);
  EXPECT_EQ(u"192.168.1.20", std::u16string(reinterpret_cast<WCHAR*>(out.data())));
  ASSERT_TRUE(xcv(h, u"DeviceID", nullptr, 0, nullptr, 0, &needed, &status));
  EXPECT_EQ(0u, needed);
  EXPECT_FALSE(GetPrinterW(h, 2, nullptr, 0, &needed));  // not a printer
  EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), GetLastError());
  ClosePrinter(h);
  ASSERT_TRUE(OpenPrinterW((LPWSTR)u",XcvPort LPT1:", &h, nullptr));
  ASSERT_TRUE(XcvDataW(h, u"IPAddress", nullptr, 0, nullptr, 0, &needed, &status));
  EXPECT_EQ(0u, needed);
  ClosePrinter(h);
  EXPECT_FALSE(OpenPrinterW((LPWSTR)u",XcvPort NOPORT:", &h, nullptr));
  EXPECT_EQ(DWORD(ERROR_INVALID_PRINTER_NAME), GetLastError());
  EXPECT_FALSE(XcvDataW(printer, u"IPAddress", nullptr, 0, nullptr, 0, &needed, &status));
  EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), GetLastError());
  FreeLibrary(winspool);
}

TEST_F(PrinterTest, TheSpoolerServiceRevertsToItselfAndBackToItsClient) {
  OpenedPrinter printer;
  HMODULE spoolss = nullptr;
  auto revert = SystemProc<decltype(&RevertToPrinterSelf)>(u"spoolss.dll", "RevertToPrinterSelf", &spoolss);
  auto impersonate =
      SystemProc<decltype(&ImpersonatePrinterClient)>(u"spoolss.dll", "ImpersonatePrinterClient", &spoolss);
  ASSERT_TRUE(revert && impersonate);
  EXPECT_EQ(nullptr, revert());  // acting for nobody: nothing to return to
  zplat::test::ImpersonateUser(u"client");
  HANDLE token = revert();
  ASSERT_NE(nullptr, token);
  HANDLE now = nullptr;
  EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &now));
  ASSERT_TRUE(impersonate(token));
  EXPECT_EQ(u"client", zplat::ActingAccount().name);
  FreeLibrary(spoolss);
  FreeLibrary(spoolss);
}

TEST_F(PrinterTest, AdministratorsAddAndDeletePrinters) {
  PRINTER_INFO_2W info{};
  info.pPrinterName = (LPWSTR)u"Annex";
  info.pDriverName = (LPWSTR)u"QN450-3 PCL XL";
  info.pPortName = (LPWSTR)u"LPT1:";
  HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
  ASSERT_NE(nullptr, h);
  EXPECT_EQ(nullptr, AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info)));
  EXPECT_EQ(DWORD(ERROR_PRINTER_ALREADY_EXISTS), GetLastError());
  info.pPrinterName = (LPWSTR)u"Other";
  info.pDriverName = (LPWSTR)u"Unknown Driver";
  EXPECT_EQ(nullptr, AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info)));
  EXPECT_EQ(DWORD(ERROR_UNKNOWN_PRINTER_DRIVER), GetLastError());
  info.pPrinterName = (LPWSTR)u"Bad,Name";
  EXPECT_EQ(nullptr, AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info)));
  EXPECT_EQ(DWORD(ERROR_INVALID_PRINTER_NAME), GetLastError());
  ASSERT_TRUE(DeletePrinter(h));
  ClosePrinter(h);
  EXPECT_FALSE(OpenPrinterW((LPWSTR)u"Annex", &h, nullptr));
  EXPECT_EQ(DWORD(ERROR_INVALID_PRINTER_NAME), GetLastError());

  zplat::test::SetUser(u"clerk", false);
  info.pPrinterName = (LPWSTR)u"Mine";
  info.pDriverName = (LPWSTR)u"QN450-3 PCL XL";
  EXPECT_EQ(nullptr, AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info)));
  EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
  zplat::test::MakePrinter(u"Mine");  // the test kit may
  OpenedPrinter mine(PRINTER_ACCESS_USE, u"Mine");
  EXPECT_FALSE(DeletePrinter(mine));
  EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
}

TEST_F(PrinterTest, TheAnsiFormsOpenAndDescribeThePrinter) {
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterA((LPSTR) "QN450-3", &h, nullptr));
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterA(h, 1, nullptr, 0, &needed));
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetPrinterA(h, 1, buffer.data(), needed, &needed));
  EXPECT_STREQ("QN450-3", reinterpret_cast<PRINTER_INFO_1A*>(buffer.data())->pName);
  ClosePrinter(h);
}

}  // namespace

namespace {

using zplat::test::OpenedPrinter;
using UsbPortTest = zplat::test::HostTest;

// The port of a USB printer device exists while the device is present; a printer can sit on it,
// and administrators pause and resume the queue with level-0 commands.
TEST_F(UsbPortTest, UsbDevicePortsAndPausedQueues) {
  EXPECT_FALSE(ZPlatAddPrinter(u"On USB", nullptr, u"USB001", 0));
  ASSERT_TRUE(ZPlatAddUsbPrinterDevice(u"USB\\VID_1F2E&PID_0451\\P1", u"USB001"));
  ASSERT_TRUE(ZPlatAddPrinter(u"On USB", nullptr, u"usb001", 0));
  {
    OpenedPrinter user(PRINTER_ACCESS_USE, u"On USB");
    EXPECT_FALSE(SetPrinterW(user, 0, nullptr, PRINTER_CONTROL_PAUSE));
  }
  OpenedPrinter admin(PRINTER_ALL_ACCESS, u"On USB");
  auto status = [&] {
    DWORD cb = 0;
    GetPrinterW(admin, 2, nullptr, 0, &cb);
    std::vector<BYTE> info(cb);
    EXPECT_TRUE(GetPrinterW(admin, 2, info.data(), cb, &cb));
    return reinterpret_cast<PRINTER_INFO_2W*>(info.data())->Status;
  };
  EXPECT_TRUE(SetPrinterW(admin, 0, nullptr, PRINTER_CONTROL_PAUSE));
  EXPECT_EQ(status(), DWORD(PRINTER_STATUS_PAUSED));
  EXPECT_TRUE(SetPrinterW(admin, 0, nullptr, PRINTER_CONTROL_RESUME));
  EXPECT_EQ(status(), 0u);
  EXPECT_FALSE(SetPrinterW(admin, 0, nullptr, 3));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace
