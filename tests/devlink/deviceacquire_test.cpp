// The simulated printer end to end: its installed options and tray media acquired into the
// DEVOPTION, and the printer-initialisation and print-start talks that follow, with the device
// library (ZEDQ_DEV stand-in) and the web service (ZEDQ_OAP stand-in) scripted together.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <zplat/devices.h>
#include <zplat/spooler.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "devicelink/controlinfo.h"
#include "devicelink/printstart.h"
#include "devicelink/usbport.h"
#include "devicelink/userauthstore.h"
#include "device_model.h"
#include "devlink_fixture.h"
#include "modeldata/optionrows.h"

namespace {

using devlinktest::DeviceTest;
using devlinktest::Keyword;
using devlinktest::Model;
using zplat::test::OpenedPrinter;

const WCHAR kVendor[] = u"ZedVendor";
const WCHAR kPrinter[] = u"QN450-3";

class AcquireTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    folder_.Copy("ZEDQ_DEV.DLL");
    dev_ = LoadLibraryW(folder_.WinPath("ZEDQ_DEV.DLL").c_str());
    ASSERT_NE(dev_, nullptr);
    devConfigure_ = reinterpret_cast<BOOL(WINAPI*)(const char*, const char*)>(
        reinterpret_cast<void*>(GetProcAddress(dev_, "ZedqDevStub_Configure")));
    ASSERT_NE(devConfigure_, nullptr);
    devConfigure_("reset", "");
    printer_ = std::make_unique<OpenedPrinter>(PRINTER_ALL_ACCESS, kPrinter);
    env_ = {printer_->get(), kVendor, &model_.cmn, model_.table, nullptr};
    query_ = {dev_, &model_.media, kPrinter};
    com_ = DLNKCom_Create();
    oem_ = std::make_unique<OEMDEV>();
    std::memset(oem_.get(), 0, sizeof(OEMDEV));
    devOption_.nAutoAcquisition = 1;
    // The printer: on the network, with a hard disk and paper in two trays; its web service
    // authenticates users itself and keeps a printer key.
    DevSet("network", "1");
    DevSet("bidi", "1");
    DevSet("address", "192.0.2.40");
    DevSet("option.OpMachine", "QN450-3");
    DevSet("option.OpHDD", "EnaOpHDD");
    DevSet("tray.InTray1", "A4,Portrait,Plain,Normal,White,");
    DevSet("tray.InTray2", "Letter,Landscape,,,,Punched");
    Set("auth", "Device");
    Set("accounttrack", "None");
    Set("credentialfree", "1");
    Set("encryption.type", "FactoryDefault");
    Set("encryption.passphrase", "factory");
  }
  void TearDown() override {
    DLNKCom_Delete(com_);
    printer_.reset();
    if (dev_) {
      devConfigure_("reset", "");
      FreeLibrary(dev_);
    }
    DeviceTest::TearDown();
  }
  void DevSet(const char* key, const char* value) { ASSERT_TRUE(devConfigure_(key, value)); }

  HMODULE dev_ = nullptr;
  BOOL(WINAPI* devConfigure_)(const char*, const char*) = nullptr;
  Model model_;
  std::unique_ptr<OpenedPrinter> printer_;
  DevLinkEnv env_{};
  DeviceQueryEnv query_{};
  DLNKCom* com_ = nullptr;
  std::unique_ptr<OEMDEV> oem_;
  DEVOPTION devOption_{};
};

TEST_F(AcquireTest, OptionsAndTraysOfTheDeviceAreAcquired) {
  devOption_.anOptionValue[0] = 1;
  BOOL optionsChanged = FALSE, traysChanged = FALSE;
  ASSERT_EQ(AcquireDeviceOptions(887, 0, FALSE, "192.0.2.40", dev_, kPrinter, TRUE, TRUE, &model_.cmn,
                                 model_.table, &model_.media, &devOption_, &optionsChanged, &traysChanged),
            ACQUIRE_OK);
  EXPECT_TRUE(optionsChanged);
  EXPECT_TRUE(traysChanged);
  EXPECT_EQ(devOption_.anOptionValue[0], 0);  // QN450-3
  EXPECT_EQ(devOption_.anOptionValue[1], 1);  // hard disk installed
  // The automatic tray gets no row: the second row is the third tray of the model.
  EXPECT_STREQ(reinterpret_cast<const char*>(devOption_.Tray[0].abyReserved0), "InTray1");
  EXPECT_STREQ(reinterpret_cast<const char*>(devOption_.Tray[1].abyReserved0), "InTray2");
  LONG id = 0;
  std::memcpy(&id, devOption_.Tray[1].abyReserved0 + 32, sizeof id);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(devOption_.Tray[0].nPaperSize, 9);
  EXPECT_EQ(devOption_.Tray[0].nPaperDir, 1);
  EXPECT_EQ(devOption_.Tray[0].nPaperType, 5);
  EXPECT_EQ(devOption_.Tray[0].nPaperWeight, 3);
  EXPECT_EQ(devOption_.Tray[0].nPaperColor, 4);
  EXPECT_EQ(devOption_.Tray[1].nPaperSize, 1);
  EXPECT_EQ(devOption_.Tray[1].nPaperDir, 2);
  EXPECT_EQ(devOption_.Tray[1].nPaperPrePunched, 1);
}

TEST_F(AcquireTest, UnusableAnswersAndFailuresLeaveTheSettingsAlone) {
  struct Case {
    const char* name;
    const char* key;
    const char* value;
    const char* restore;
    LONG code;
  } cases[] = {
      {"unknown keyword", "option.OpHDD", "SomethingElse", "EnaOpHDD", ACQUIRE_OK},
      {"unterminated answer", "option.OpHDD", "EnaOpHDDEnaOpHDDEnaOpHDDEnaOpHDDEnaOpHDD", "EnaOpHDD",
       ACQUIRE_OK},
      {"no bidirectional support", "bidi", "0", "1", ACQUIRE_NO_BIDI},
      {"not reachable", "network", "0", "1", ACQUIRE_UNREACHABLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DEVOPTION before{};
    before.anOptionValue[1] = 0;
    devOption_ = before;
    DevSet(c.key, c.value);
    BOOL optionsChanged = FALSE;
    EXPECT_EQ(AcquireDeviceOptions(887, 0, FALSE, "192.0.2.40", dev_, kPrinter, TRUE, FALSE, &model_.cmn,
                                   model_.table, &model_.media, &devOption_, &optionsChanged, nullptr),
              c.code);
    EXPECT_EQ(devOption_.anOptionValue[1], 0);
    DevSet(c.key, c.restore);
  }
  EXPECT_EQ(AcquireDeviceOptions(887, 0, FALSE, "192.0.2.40", dev_, u"NoSuchPrinter", TRUE, TRUE, &model_.cmn,
                                 model_.table, &model_.media, &devOption_, nullptr, nullptr),
            ACQUIRE_NO_PRINTER);
  EXPECT_EQ(AcquireDeviceOptions(887, 0, FALSE, "192.0.2.40", nullptr, kPrinter, TRUE, TRUE, &model_.cmn,
                                 model_.table, &model_.media, &devOption_, nullptr, nullptr),
            ACQUIRE_BAD_ARGUMENT);
}

TEST_F(AcquireTest, PrinterInitialisationAcquiresEverythingIntoTheSettings) {
  devOption_.anOptionValue[1] = 0;
  EXPECT_EQ(PrinterEventInitialize(&env_, &query_, com_, oem_.get(), &devOption_), 0u);
  EXPECT_EQ(devOption_.anOptionValue[1], 1);    // installed options
  EXPECT_EQ(devOption_.Tray[0].nPaperSize, 9);  // tray media
  EXPECT_EQ(devOption_.anOptionValue[2], 1);    // the device authenticates its users
  EXPECT_EQ(devOption_.anOptionValue[3], 0);    // no account track
  EXPECT_GT(devOption_.nEncryptionPassLen, 0);  // the factory key, stored enciphered
  EXPECT_EQ(devOption_.nEncryptionKey, 0);      // a factory key leaves encryption off
  EXPECT_NE(Log().find("DLNKConfigurationCheck(version=5 client=50.11 host=192.0.2.40)"), std::string::npos)
      << Log();
  EXPECT_EQ(Open(), 0);
}

TEST_F(AcquireTest, PrinterInitialisationAnswers) {
  // No automatic acquisition: nothing is asked.
  devOption_.nAutoAcquisition = 0;
  EXPECT_EQ(PrinterEventInitialize(&env_, &query_, com_, oem_.get(), &devOption_), 0u);
  EXPECT_EQ(Calls("DLNKConfigurationCheck"), 0);
  devOption_.nAutoAcquisition = 1;
  // No address: the query's code.
  DevSet("address", "");
  EXPECT_EQ(PrinterEventInitialize(&env_, &query_, com_, oem_.get(), &devOption_), 4u);
  DevSet("address", "192.0.2.40");
  // A machine without a web service: the options are read, no session is opened.
  DevSet("option.OpMachine", "QN450-3X");
  EXPECT_EQ(PrinterEventInitialize(&env_, &query_, com_, oem_.get(), &devOption_), 0u);
  EXPECT_EQ(devOption_.anOptionValue[0], 1);
  EXPECT_EQ(Calls("DLNKConfigurationCheck"), 0);
  DevSet("option.OpMachine", "QN450-3");
  // The web service fails: 15.
  Set("result.DLNKGetAuthCapability", "4");
  EXPECT_EQ(PrinterEventInitialize(&env_, &query_, com_, oem_.get(), &devOption_), 15u);
  Set("result.DLNKGetAuthCapability", nullptr);
  // A device that does not answer the configuration check in time: 15, not a hang.
  DLNKCom_ClearCache(com_);  // the configuration answer of the earlier talks is cached
  Set("timeout.DLNKConfigurationCheck", "30");
  EXPECT_EQ(PrinterEventInitialize(&env_, &query_, com_, oem_.get(), &devOption_), 15u);
  EXPECT_EQ(Open(), 0);
}

TEST_F(AcquireTest, PrintStartAsksTheDeviceOnlyForAVerifiedJob) {
  char host[260];
  // Automatic acquisition without verification: options refreshed, the device not asked, the
  // settings written for the user.
  devOption_.anOptionValue[1] = 0;
  EXPECT_TRUE(PrintStartGetAuthCapability(&env_, &query_, com_, &devOption_, host, sizeof host));
  EXPECT_STREQ(host, "192.0.2.40");
  EXPECT_EQ(devOption_.anOptionValue[1], 1);
  EXPECT_EQ(Calls("DLNKConfigurationCheck"), 0);
  WCHAR path[520] = {};
  ASSERT_TRUE(BuildUserPrinterKeyPath(printer_->get(), kVendor, path));
  HKEY hUser = nullptr, hKey = nullptr;
  ASSERT_EQ(RegOpenCurrentUser(KEY_READ, &hUser), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyExW(hUser, path, 0, KEY_READ, &hKey), ERROR_SUCCESS);
  DEVOPTION stored{};
  DWORD type = 0, cb = sizeof stored;
  EXPECT_EQ(RegQueryValueExW(hKey, u"QA521149_HKCU", nullptr, &type, reinterpret_cast<BYTE*>(&stored), &cb),
            ERROR_SUCCESS);
  EXPECT_EQ(cb, sizeof(DEVOPTION));
  EXPECT_EQ(stored.anOptionValue[1], 1);
  RegCloseKey(hKey);
  RegCloseKey(hUser);

  // Without automatic acquisition, a verified job asks the device but leaves the caller's
  // settings as they are.
  devOption_ = {};
  devOption_.nVerifyAuthentic = 1;
  devOption_.anOptionValue[2] = 1;
  EXPECT_TRUE(PrintStartGetAuthCapability(&env_, &query_, com_, &devOption_, host, sizeof host));
  EXPECT_EQ(Calls("DLNKGetAuthCapability"), 1);
  EXPECT_EQ(devOption_.anOptionValue[1], 0);
  // A device that cannot be reached: FALSE, with the address still given.
  Set("reachable", "0");
  DLNKCom_ClearCache(com_);
  EXPECT_FALSE(PrintStartGetAuthCapability(&env_, &query_, com_, &devOption_, host, sizeof host));
  EXPECT_STREQ(host, "192.0.2.40");
}

// On a client-side rendering connection ("CSR|server\queue") the user's acquired device options are
// stored under the server and the printer the connection names, where the job header reads them;
// not under a key made of the connection's own name.
TEST_F(AcquireTest, AConnectionsAcquiredOptionsAreStoredWhereItsJobsReadThem) {
  WCHAR computer[32];
  DWORD n = 32;
  ASSERT_TRUE(GetComputerNameW(computer, &n));
  const std::u16string server(computer), connection = u"CSR|" + server + u"\\Queue7";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                            (u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Providers\\Client Side "
                             u"Rendering Print Provider\\Servers\\" +
                             server + u"\\Printers\\Queue7\\DsSpooler")
                                .c_str(),
                            0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, u"printerName", 0, REG_SZ, reinterpret_cast<const BYTE*>(kPrinter), sizeof kPrinter);
  RegCloseKey(key);
  BYTE info[2048];
  DWORD needed = 0;
  ASSERT_TRUE(GetPrinterDriverW(printer_->get(), nullptr, 1, info, sizeof info, &needed));
  const std::u16string driver = reinterpret_cast<DRIVER_INFO_1W*>(info)->pName;
  query_.pszPrinterName = connection.c_str();  // the printer as the application named it
  char host[260];
  devOption_.anOptionValue[1] = 0;
  EXPECT_TRUE(PrintStartGetAuthCapability(&env_, &query_, com_, &devOption_, host, sizeof host));
  const std::u16string base = u"Software\\ZedVendor\\" + driver + u"\\";
  auto stored = [&](const std::u16string& printerKey) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, (base + printerKey).c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
      return false;
    DEVOPTION value{};
    DWORD type = 0, cb = sizeof value;
    const bool found = RegQueryValueExW(k, u"QA521149_HKCU", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                        &cb) == ERROR_SUCCESS &&
                       cb == sizeof(DEVOPTION) && value.anOptionValue[1] == 1;
    RegCloseKey(k);
    return found;
  };
  EXPECT_TRUE(stored(server + u"\\" + kPrinter));
  EXPECT_FALSE(stored(connection));
  EXPECT_FALSE(stored(kPrinter));
  query_.pszPrinterName = kPrinter;
}

TEST_F(AcquireTest, DeviceContextCheck) {
  devOption_.nAutoAcquisition = 0;
  EXPECT_EQ(DocumentEventCreateDC(&env_, &query_, &devOption_), 1);  // nothing to do
  EXPECT_EQ(Calls("DLNKConfigurationCheck"), 0);
  devOption_.nAutoAcquisition = 1;
  EXPECT_EQ(DocumentEventCreateDC(&env_, &query_, &devOption_), 1);
  EXPECT_EQ(devOption_.anOptionValue[2], 1);
  DWORD flag = 0;
  EXPECT_TRUE(ReadMiddleServerValue(printer_->get(), kVendor, u"UpdateFlag", &flag));
  EXPECT_EQ(flag, 1u);
  Set("reachable", "0");
  EXPECT_EQ(DocumentEventCreateDC(&env_, &query_, &devOption_), 0);
  EXPECT_EQ(Open(), 0);
}

// A machine without DevLink (version 0): the device-context check and the print-start check open
// no session and report success.
TEST_F(AcquireTest, AMachineWithoutDevLinkIsNeverAskedAndNothingFails) {
  DevSet("option.OpMachine", "QN450-3X");
  char host[260];
  devOption_.nVerifyAuthentic = 1;
  devOption_.anOptionValue[2] = 1;
  EXPECT_EQ(DocumentEventCreateDC(&env_, &query_, &devOption_), 1);
  devOption_.nVerifyAuthentic = 1;
  devOption_.anOptionValue[2] = 1;
  EXPECT_TRUE(PrintStartGetAuthCapability(&env_, &query_, com_, &devOption_, host, sizeof host));
  EXPECT_STREQ(host, "192.0.2.40");
  EXPECT_EQ(Calls("DLNKConfigurationCheck"), 0) << Log();
  EXPECT_EQ(Calls("DLNKGetAuthCapability"), 0) << Log();
  EXPECT_EQ(Open(), 0);
}

}  // namespace

namespace {

using devlinktest::DeviceTest;

const WCHAR kUsbPrinter[] = u"QN450-3 USB";
const WCHAR kUsbDevice[] = u"USB\\VID_1F2E&PID_0451\\QN4503";

// A queue on a USB printer port: the port is the "PortName" of a USBPRINT device present.
class UsbQueueTest : public AcquireTest {
 protected:
  void SetUp() override {
    AcquireTest::SetUp();
    ASSERT_TRUE(ZPlatAddUsbPrinterDevice(kUsbDevice, u"USB001"));
    ASSERT_TRUE(ZPlatAddPrinter(kUsbPrinter, nullptr, u"USB001", PRINTER_ATTRIBUTE_ENABLE_BIDI));
    DevSet("address", "");
    DevSet("network", "0");
    DevSet("usb", "1");
  }
  void SetAttributes(DWORD attributes) {
    OpenedPrinter usb(PRINTER_ALL_ACCESS, kUsbPrinter);
    DWORD cb = 0;
    GetPrinterW(usb, 2, nullptr, 0, &cb);
    std::vector<BYTE> info(cb);
    ASSERT_TRUE(GetPrinterW(usb, 2, info.data(), cb, &cb));
    auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
    p2->Attributes = attributes;
    p2->pSecurityDescriptor = nullptr;
    ASSERT_TRUE(SetPrinterW(usb, 2, info.data(), 0));
  }
  LONG Query(BOOL useUsb, BOOL* isUsb, std::string* out) {
    CHAR address[DEVICE_ADDRESS_SIZE];
    std::memset(address, 'x', sizeof address);
    LONG code = QueryDeviceAddress(useUsb, dev_, kUsbPrinter, &devOption_, isUsb, address, sizeof address);
    *out = std::string(address, strnlen(address, sizeof address));
    return code;
  }
};

TEST_F(UsbQueueTest, UsbPrinterPortsAreTheOnesAUsbPrintDeviceNames) {
  EXPECT_TRUE(FindUsbPrintPort(u"USB001"));
  EXPECT_TRUE(FindUsbPrintPort(u"usb001"));
  EXPECT_FALSE(FindUsbPrintPort(u"USB002"));
  EXPECT_EQ(IsUsbPrinterPort(u"USB001"), 1);
  EXPECT_EQ(IsUsbPrinterPort(u"LPT1:"), 0);
  // The port of a device of another enumerator is not a USB printer port.
  ASSERT_TRUE(ZPlatAddDevice(u"USB\\ROOT_HUB30\\1", u"USB", u"USB", nullptr));
  ASSERT_TRUE(ZPlatSetDeviceParameter(u"USB\\ROOT_HUB30\\1", u"PortName", u"USB009"));
  EXPECT_FALSE(FindUsbPrintPort(u"USB009"));
  // A value with a name of the longest length looked at (260 characters) before the port's name
  // does not end the walk of the hardware key.
  const WCHAR kLongNamed[] = u"USBPRINT\\QN450-3\\LONG";
  ASSERT_TRUE(ZPlatAddDevice(kLongNamed, u"USBPRINT", u"Printer", nullptr));
  ASSERT_TRUE(ZPlatSetDeviceParameter(kLongNamed, std::u16string(260, u'N').c_str(), u"x"));
  ASSERT_TRUE(ZPlatSetDeviceParameter(kLongNamed, u"PortName", u"USB010"));
  EXPECT_TRUE(FindUsbPrintPort(u"USB010"));
  {
    OpenedPrinter usb(PRINTER_ACCESS_USE, kUsbPrinter);
    EXPECT_TRUE(IsUsbPrinterQueue(usb));
    EXPECT_EQ(IsPrinterOnUsbPort(usb), 1);
    EXPECT_FALSE(IsUsbPrinterQueue(printer_->get()));
    EXPECT_EQ(IsPrinterOnUsbPort(nullptr), 0);
  }
  // Before Windows 2000 no port is found.
  zplat::test::SetWindowsVersion(4, 0, 1381);
  EXPECT_FALSE(FindUsbPrintPort(u"USB001"));
}

TEST_F(UsbQueueTest, QueueStateTellsStatusAttributesAndWaitingJobs) {
  OpenedPrinter usb(PRINTER_ALL_ACCESS, kUsbPrinter);
  DWORD status = 99, attributes = 0;
  BOOL jobs = TRUE;
  ASSERT_TRUE(GetQueueState(usb, &status, &attributes, &jobs));
  EXPECT_EQ(status, 0u);
  EXPECT_TRUE(attributes & PRINTER_ATTRIBUTE_ENABLE_BIDI);
  EXPECT_FALSE(jobs);
  ASSERT_TRUE(SetPrinterW(usb, 0, nullptr, PRINTER_CONTROL_PAUSE));
  DOC_INFO_1W doc = {const_cast<LPWSTR>(u"waiting"), nullptr, nullptr};
  ASSERT_NE(StartDocPrinterW(usb, 1, reinterpret_cast<BYTE*>(&doc)), 0u);
  ASSERT_TRUE(GetQueueState(usb, &status, nullptr, &jobs));
  EXPECT_EQ(status, DWORD(PRINTER_STATUS_PAUSED));
  EXPECT_TRUE(jobs);
  EXPECT_TRUE(GetQueueState(usb, nullptr, nullptr, nullptr));
  EXPECT_FALSE(GetQueueState(nullptr, &status, &attributes, &jobs));
  EndDocPrinter(usb);
}

TEST_F(UsbQueueTest, TheAddressOrAUsableUsbQueue) {
  BOOL isUsb = 7;
  std::string out;
  // A network printer: its address, and no look at the queue (which here is paused).
  {
    OpenedPrinter usb(PRINTER_ALL_ACCESS, kUsbPrinter);
    ASSERT_TRUE(SetPrinterW(usb, 0, nullptr, PRINTER_CONTROL_PAUSE));
  }
  DevSet("address", "192.0.2.40");
  EXPECT_EQ(Query(TRUE, &isUsb, &out), ADDRESS_OK);
  EXPECT_EQ(isUsb, FALSE);
  EXPECT_EQ(out, "192.0.2.40");
  DevSet("address", "");
  {
    OpenedPrinter usb(PRINTER_ALL_ACCESS, kUsbPrinter);
    ASSERT_TRUE(SetPrinterW(usb, 0, nullptr, PRINTER_CONTROL_RESUME));
  }

  // A usable USB queue: bidirectional, online, not paused, empty.
  isUsb = 7;
  EXPECT_EQ(Query(TRUE, &isUsb, &out), ADDRESS_OK);
  EXPECT_EQ(isUsb, TRUE);
  EXPECT_EQ(out, "");
  // Without USB detection, or before Windows Vista, the same queue has no address.
  isUsb = 7;
  EXPECT_EQ(Query(FALSE, &isUsb, &out), ADDRESS_NOT_FOUND);
  EXPECT_EQ(isUsb, 7);
  zplat::test::SetWindowsVersion(5, 1, 2600);
  EXPECT_EQ(Query(TRUE, &isUsb, &out), ADDRESS_NOT_FOUND);
  zplat::test::SetWindowsVersion(10, 0, 19045);

  // The queue's state, tested in this order: bidirectional support, offline, paused, jobs.
  SetAttributes(0);
  EXPECT_EQ(Query(TRUE, &isUsb, &out), ADDRESS_USB_NO_BIDI);
  SetAttributes(PRINTER_ATTRIBUTE_ENABLE_BIDI | PRINTER_ATTRIBUTE_WORK_OFFLINE);
  EXPECT_EQ(Query(TRUE, &isUsb, &out), ADDRESS_USB_OFFLINE);
  SetAttributes(PRINTER_ATTRIBUTE_ENABLE_BIDI);
  OpenedPrinter usb(PRINTER_ALL_ACCESS, kUsbPrinter);
  DOC_INFO_1W doc = {const_cast<LPWSTR>(u"waiting"), nullptr, nullptr};
  ASSERT_NE(StartDocPrinterW(usb, 1, reinterpret_cast<BYTE*>(&doc)), 0u);
  EXPECT_EQ(Query(TRUE, &isUsb, &out), ADDRESS_USB_JOBS_WAITING);
  ASSERT_TRUE(SetPrinterW(usb, 0, nullptr, PRINTER_CONTROL_PAUSE));
  EXPECT_EQ(Query(TRUE, &isUsb, &out), ADDRESS_USB_PAUSED);
  EXPECT_EQ(isUsb, 7);
  EndDocPrinter(usb);

  // A port that no USB printer device names any more.
  ASSERT_TRUE(ZPlatRemoveDevice(kUsbDevice));
  ASSERT_TRUE(SetPrinterW(usb, 0, nullptr, PRINTER_CONTROL_RESUME));
  EXPECT_EQ(Query(TRUE, &isUsb, &out), ADDRESS_NOT_FOUND);
}

TEST_F(UsbQueueTest, TheDetectedUsbQueueIsAskedForItsOptionsOverUsb) {
  BOOL isUsb = FALSE;
  std::string out;
  ASSERT_EQ(Query(TRUE, &isUsb, &out), ADDRESS_OK);
  ASSERT_TRUE(isUsb);
  BOOL optionsChanged = FALSE, traysChanged = FALSE;
  ASSERT_EQ(AcquireDeviceOptions(887, 0, isUsb, out.c_str(), dev_, kUsbPrinter, TRUE, TRUE, &model_.cmn,
                                 model_.table, &model_.media, &devOption_, &optionsChanged, &traysChanged),
            ACQUIRE_OK);
  EXPECT_EQ(devOption_.anOptionValue[1], 1);  // hard disk installed
  EXPECT_EQ(devOption_.Tray[0].nPaperSize, 9);
}

}  // namespace
