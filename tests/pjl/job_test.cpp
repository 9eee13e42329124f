// The job header of a device context: the shipped command file loaded beside the rendering module,
// the header sent before the PCL XL stream and the trailer after it through the device context's
// byte sink, read back with pxldump. Golden PJL texts per setting.
#include <gtest/gtest.h>

#include <winreg.h>
#include <winspool.h>
#include <zplat/devices.h>
#include <zplat/testkit.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/jobsettings.h"
#include "frame/pagestore.h"
#include "modeldata/cmndcdata.h"
#include "modeldata/versions.h"
#include "devicelink/cipher/credentialcipher.h"
#include "pjl/pjlcmd.h"
#include "pjl/pjljob.h"
#include "pxldump/pxl.h"
#include "settings/oemdev.h"
#include "vdfc/layout.h"
#include "common/model_override.h"

namespace {

class PdevJob : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    pdev = static_cast<RenderPdev*>(std::calloc(1, sizeof(RenderPdev)));
    // Record into a memory store so that the test reads exactly what the sink received.
    pdev->job.recordPages = 1;
    pdev->job.recordStore = CreatePageStore(1, PAGESTORE_MEMORY);
    ASSERT_NE(pdev->job.recordStore, nullptr);
    std::u16string path = u"Z:";
    for (char c : std::string(ZEDQ_BIN_DIR "/ZEDQ_RND.DLL")) path += c == '/' ? u'\\' : char16_t(c);
    LoadPdevCommandData(pdev, path.c_str());
  }
  void TearDown() override {
    FreePdevCommandData(pdev);
    EXPECT_EQ(pdev->commandLists[1], nullptr);
    FreePageStore(pdev->job.recordStore);
    std::free(pdev);
    HostTest::TearDown();
  }
  OEMDEV* oem() { return reinterpret_cast<OEMDEV*>(GetOemDev(pdev->devModeObject)); }
  std::string Job() {
    BeginPjlJob(pdev);
    const char body[] = "<the PCL XL stream>";
    PxlWriteBytesForTest(body);
    EndPjlJob(pdev);
    std::string out(GetPageStoreSize(pdev->job.recordStore), '\0');
    DWORD read = 0;
    ReadPageStore(pdev->job.recordStore, 0, out.data(), static_cast<DWORD>(out.size()), &read);
    return out;
  }
  // Stores the user's per-printer device-option block (AutoAcquisition on) with the given hardening
  // word, for a printer on a network port.
  void StoreUserBlock(HANDLE printer, SHORT hardSecurityMode) {
    pdev->hPrinter = printer;
    lstrcpynW(pdev->printerName, u"\\\\server\\QN450-3", 260);
    std::u16string subkey =
        u"Software\\VALMORE ESTRIX\\" + std::u16string(GetPrinterDriverName(printer)) + u"\\server\\QN450-3";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    std::vector<BYTE> block(DEVOPTION_SIZE, 0);
    reinterpret_cast<DEVOPTION*>(block.data())->nAutoAcquisition = 1;
    reinterpret_cast<DEVOPTION*>(block.data())->nHardSecurityMode = hardSecurityMode;
    RegSetValueExW(key, u"QA521149_HKCU", 0, REG_BINARY, block.data(), DEVOPTION_SIZE);
    RegCloseKey(key);
  }
  void PxlWriteBytesForTest(const char* text) {
    AppendPageStore(pdev->job.recordStore, text, static_cast<DWORD>(std::strlen(text)));
  }

  RenderPdev* pdev = nullptr;
};

const char kUel[] = "\x1b%-12345X";

TEST_F(PdevJob, DefaultJobHeaderAndTrailer) {
  zplat::test::SetUser(u"Ana", false);
  std::string out = Job();
  std::string header = out.substr(0, out.find("<the PCL XL stream>"));
  std::string trailer = out.substr(out.find("<the PCL XL stream>") + 19);
  // The date changes from day to day: check its form, then compare the rest whole.
  size_t date = header.find("@PJL SET DATE=\"");
  ASSERT_NE(date, std::string::npos);
  header.replace(date + 15, 8, "YYYYMMDD");
  // The job's own lines first, the language last; the settings' entries in between (their
  // variants are checked entry by entry in entry_test.cpp and through the engine host in
  // host_header_test.cpp).
  const std::string first = std::string(kUel) +
                            "@PJL\r\n"
                            "@PJL COMMENT \"QN450-3 PCL XL\"\r\n"
                            "@PJL SET USERNAME=\"Ana\"\r\n"
                            "@PJL SET VECOE=ON\r\n"
                            "@PJL SET STRINGCODESET=UTF8\r\n"
                            "@PJL SET DATE=\"YYYYMMDD\"\r\n"
                            "@PJL JOB NAME=\"";
  const std::string last =
      "@PJL SET OSTYPE=64BIT\r\n"
      "@PJL SET DRIVERVERSION=\"1.00\"\r\n"
      "@PJL ENTER LANGUAGE=PCLXL\r\n";
  EXPECT_EQ(header.substr(0, first.size()), first) << header;
  ASSERT_GE(header.size(), last.size());
  EXPECT_EQ(header.substr(header.size() - last.size()), last) << header;
  EXPECT_NE(header.find("@PJL SET HOLD=OFF\r\n@PJL SET JOBATTR=\"OUTPUT=NORMAL\"\r\n"), std::string::npos);
  EXPECT_NE(header.find("@PJL SET NOTIFY=OFF\r\n"), std::string::npos);
  EXPECT_EQ(trailer, std::string(kUel) + "@PJL EOJ\r\n" + kUel);
  pxl::Document doc = pxl::decode(header + trailer);
  EXPECT_EQ(doc.uelCount, 3u);
  EXPECT_EQ(doc.pjlSet("USERNAME"), "Ana");
  EXPECT_EQ(doc.pjlLines().back(), "@PJL EOJ");
}

TEST_F(PdevJob, SecurePrintAndAnOutsideHostName) {
  // The host name comes from outside the driver (17 characters in the device record).
  const char16_t host[] = u"pc\"\r\n@PJL SET X=1";
  std::memcpy(pdev->devModeObject + 7904 + 1717, host, sizeof host - 2);
  oem()->nOutputMethod = 3;
  std::string out = Job();
  EXPECT_NE(
      out.find("@PJL SET HOLD=ON\r\n@PJL SET HOLDTYPE=PRIVATE\r\n@PJL SET JOBATTR=\"OUTPUT=SECURE\"\r\n"),
      std::string::npos)
      << out;
  // The host name stays one quoted value, cut at its limit: no line of its own for the injected
  // command.
  pxl::Document doc = pxl::decode(out.substr(0, out.find("<the PCL XL")));
  for (const std::string& line : doc.pjlLines()) EXPECT_NE(line.rfind("@PJL SET X", 0), 0u) << line;
  EXPECT_EQ(doc.pjlSet("HOSTNAME"), "pc@PJL SET X=");
  // The secure-print id has no value source and no password is stored here: both values are empty,
  // so their /OMIT commands are dropped (a stored password is sent: see the host header tests).
  EXPECT_EQ(out.find("HOLDKEY"), std::string::npos);
  EXPECT_EQ(out.find("HOLDPASSWORD"), std::string::npos);
}

TEST_F(PdevJob, WithoutCommandFileNothingIsSent) {
  FreePdevCommandData(pdev);
  pdev->job.collateCopies = 4;
  EXPECT_EQ(Job(), "<the PCL XL stream>");
  EXPECT_EQ(pdev->job.collateCopies, 0);
}

}  // namespace

namespace {

TEST_F(PdevJob, PerUserDeviceOptionsReplaceTheJobsUpToTheirSize) {
  zplat::test::OpenedPrinter printer(PRINTER_ACCESS_ADMINISTER);
  pdev->hPrinter = printer;
  lstrcpynW(pdev->printerName, u"\\\\server\\QN450-3", 260);
  DEVOPTION* dev = reinterpret_cast<DEVOPTION*>(pdev->devModeObject + 7904 + 132);
  dev->nAutoAcquisition = 1;
  std::u16string subkey =
      u"Software\\VALMORE ESTRIX\\" + std::u16string(GetPrinterDriverName(printer)) + u"\\server\\QN450-3";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  std::vector<BYTE> block(DEVOPTION_SIZE, 0);
  reinterpret_cast<DEVOPTION*>(block.data())->nAutoAcquisition = 1;
  reinterpret_cast<DEVOPTION*>(block.data())->nHardSecurityMode = 1;
  RegSetValueExW(key, u"QA521149_HKCU", 0, REG_BINARY, block.data(), DEVOPTION_SIZE);
  RegCloseKey(key);

  // A printer on a USB printer port keeps the printer's options: the port named by a USB printer
  // device counts, whatever its name, and a port named "USB..." without such a device does not.
  ASSERT_TRUE(ZPlatAddUsbPrinterDevice(u"USB\\VID_1F2E&PID_0451\\J1", u"USB001"));
  auto setPort = [&](const char16_t* port) {
    DWORD cb = 0;
    GetPrinterW(printer, 2, nullptr, 0, &cb);
    std::vector<BYTE> info(cb);
    ASSERT_TRUE(GetPrinterW(printer, 2, info.data(), cb, &cb));
    reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPortName = const_cast<LPWSTR>(port);
    reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pSecurityDescriptor = nullptr;
    ASSERT_TRUE(SetPrinterW(printer, 2, info.data(), 0));
  };
  setPort(u"USB001");
  Job();
  EXPECT_EQ(dev->nHardSecurityMode, 0);
  ASSERT_TRUE(ZPlatSetDeviceParameter(u"USB\\VID_1F2E&PID_0451\\J1", u"PortName", u"USB002"));
  ASSERT_TRUE(ZPlatAddDevice(u"USB\\VID_1F2E&PID_0451\\J2", u"USB", u"USB", nullptr));
  ASSERT_TRUE(ZPlatSetDeviceParameter(u"USB\\VID_1F2E&PID_0451\\J2", u"PortName", u"USB001"));
  Job();
  EXPECT_EQ(dev->nHardSecurityMode, 1);
  dev->nHardSecurityMode = 0;
  setPort(u"LPT1:");
  Job();
  EXPECT_EQ(dev->nHardSecurityMode, 1);

  // A shorter stored block replaces only its own leading bytes; the rest keep the printer's values.
  std::memset(dev, 0, sizeof *dev);
  dev->nAutoAcquisition = 1;
  dev->nHardSecurityMode = 7;
  std::vector<BYTE> shortBlock(100, 0x5A);
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  RegSetValueExW(key, u"QA521149_HKCU", 0, REG_BINARY, shortBlock.data(), 100);
  RegCloseKey(key);
  Job();
  const BYTE* bytes = reinterpret_cast<const BYTE*>(dev);
  EXPECT_EQ(std::vector<BYTE>(bytes, bytes + 100), shortBlock);
  EXPECT_EQ(bytes[100], 0);
  EXPECT_EQ(dev->nAutoAcquisition, 1);
  EXPECT_EQ(dev->nHardSecurityMode, 7);
  pdev->hPrinter = nullptr;
}

// A job through a client-side rendering connection ("CSR|server\queue") carries the user's own
// device options, stored under the server and the printer the connection names (where the other
// per-user values of that connection live), not the printer's.
TEST_F(PdevJob, ClientSideRenderingJobsCarryTheUsersOwnDeviceOptions) {
  zplat::test::OpenedPrinter printer(PRINTER_ACCESS_ADMINISTER);
  WCHAR computer[32];
  DWORD n = 32;
  ASSERT_TRUE(GetComputerNameW(computer, &n));
  const std::u16string server(computer);
  HKEY key = nullptr;
  ASSERT_EQ(
      RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                      (u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Providers\\Client Side "
                       u"Rendering Print Provider\\Servers\\" +
                       server + u"\\Printers\\Queue7\\DsSpooler")
                          .c_str(),
                      0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  const char16_t local[] = u"QN450-3";
  RegSetValueExW(key, u"printerName", 0, REG_SZ, reinterpret_cast<const BYTE*>(local), sizeof local);
  RegCloseKey(key);
  pdev->hPrinter = printer;
  lstrcpynW(pdev->printerName, (u"CSR|" + server + u"\\Queue7").c_str(), 260);
  DEVOPTION* dev = reinterpret_cast<DEVOPTION*>(pdev->devModeObject + 7904 + 132);
  dev->nAutoAcquisition = 1;
  dev->nHardSecurityMode = 0;
  const std::u16string subkey = u"Software\\VALMORE ESTRIX\\" +
                                std::u16string(GetPrinterDriverName(printer)) + u"\\" + server + u"\\QN450-3";
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  std::vector<BYTE> block(DEVOPTION_SIZE, 0);
  reinterpret_cast<DEVOPTION*>(block.data())->nAutoAcquisition = 1;
  reinterpret_cast<DEVOPTION*>(block.data())->nHardSecurityMode = 3;
  RegSetValueExW(key, u"QA521149_HKCU", 0, REG_BINARY, block.data(), DEVOPTION_SIZE);
  RegCloseKey(key);
  Job();
  EXPECT_EQ(dev->nHardSecurityMode, 3);
  pdev->hPrinter = nullptr;
}

}  // namespace

namespace {

// The path of a file of the driver folder as the host's file functions take it.
std::u16string BinPath(const char* name) {
  std::u16string path = u"Z:";
  for (char c : std::string(ZEDQ_BIN_DIR "/") + name) path += c == '/' ? u'\\' : char16_t(c);
  return path;
}

// The rendering module's model data, attached as the module attaches it (the font module stands in
// for the module instance).
class AttachedModelData {
 public:
  AttachedModelData() {
    module_ = LoadLibraryW(BinPath("ZEDQ_FNT.DLL").c_str());
    EXPECT_NE(module_, nullptr);
    g_hRndModule = reinterpret_cast<HINSTANCE>(module_);
    attached_ = module_ && AttachModelData();
    EXPECT_TRUE(attached_);
  }
  ~AttachedModelData() {
    if (attached_) DetachModelData();
    g_hRndModule = nullptr;
    if (module_) FreeLibrary(module_);
  }
  bool ok() const { return attached_; }

 private:
  HMODULE module_ = nullptr;
  bool attached_ = false;
};

// A header's value as the device reads it: the hexadecimal text of the AES cipher under the given
// key id and model id, deciphered; "<none>" when the command was not sent.
std::string HeaderSecret(const std::string& header, const std::string& command, INT keyId, INT modelId) {
  size_t at = header.find(command + "=\"");
  if (at == std::string::npos) return "<none>";
  at += command.size() + 2;
  std::string hex = header.substr(at, header.find('"', at) - at);
  std::vector<CHAR> buffer(hex.size() / 2 + 1, 0);
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    buffer[i / 2] = static_cast<CHAR>(std::stoi(hex.substr(i, 2), nullptr, 16));
  INT n = AesDecryptPassword(buffer.data(), static_cast<INT>(hex.size() / 2), static_cast<INT>(buffer.size()),
                             nullptr, keyId, modelId);
  return std::string(buffer.data(), n > 0 ? n : 0);
}

// Whether the secure-print password is withheld: the model's hardening-security switch and the
// printer's own HardSecurityMode word, read before the user's stored block replaces the device
// options; the block's own word does not count (it stays for the rest of the job all the same).
// The copy-protect password is never withheld.
TEST_F(PdevJob, PasswordWithholdingReadsThePrintersOwnOptions) {
  AttachedModelData model;
  ASSERT_TRUE(model.ok());
  pdev->pDevMode = pdev->devModeObject;  // with model data the walk reads the settings through it
  zplat::test::OpenedPrinter printer(PRINTER_ACCESS_USE);
  lstrcpynW(pdev->portName, u"IP_10.0.0.5", 260);
  DEVOPTION* dev = reinterpret_cast<DEVOPTION*>(pdev->devModeObject + 7904 + 132);
  struct Case {
    LONG modelSwitch;
    SHORT printerWord;
    SHORT userBlockWord;
    bool withheld;
  } cases[] = {
      {0, 0, 0, false}, {0, 1, 0, false}, {0, 0, 1, false}, {0, 1, 1, false},
      {1, 0, 0, false}, {1, 1, 0, true},  {1, 0, 1, false}, {1, 1, 1, true},
  };
  for (const Case& c : cases) {
    GetRenderCmnDevCap()->HardeningSecurityMode = c.modelSwitch;
    StoreUserBlock(printer, c.userBlockWord);
    std::memset(dev, 0, sizeof *dev);
    dev->nAutoAcquisition = 1;
    dev->nHardSecurityMode = c.printerWord;
    oem()->nOutputMethod = 3;
    oem()->bCopyProtect = 1;  // copies protected by a password
    oem()->bStamp = 1;
    oem()->nCSE_CopyProtectOp = 2;
    FreePageStore(pdev->job.recordStore);
    pdev->job.recordStore = CreatePageStore(1, PAGESTORE_MEMORY);
    std::string out = Job();
    std::string what = "switch " + std::to_string(c.modelSwitch) + ", printer word " +
                       std::to_string(c.printerWord) + ", per-user word " + std::to_string(c.userBlockWord);
    EXPECT_NE(out.find("@PJL SET JOBATTR=\"OUTPUT=SECURE\""), std::string::npos) << what;
    EXPECT_EQ(out.find("@PJL SET HOLDPASSWORD=") == std::string::npos, c.withheld) << what;
    EXPECT_NE(out.find("@PJL SET CPPASSWORD=\""), std::string::npos) << what;
    EXPECT_EQ(dev->nHardSecurityMode, c.userBlockWord) << what;  // the block replaced the options
  }
  pdev->hPrinter = nullptr;
}

// The key of the job header's cipher follows the printer's machine type (the OpMachine value its
// device options select): the shipped machine types have rows of their own (key id 1, model id 0),
// whatever the command file's ids; a machine type without a row takes the command file's ids.
TEST_F(PdevJob, CipherKeyByThePrintersMachineType) {
  AttachedModelData model;
  ASSERT_TRUE(model.ok());
  pdev->pDevMode = pdev->devModeObject;
  // A command file whose own key id names no key of the model.
  CommandLists ids{};
  std::vector<uint8_t> image =
      modeloverride::CompileEdited("layout command\nsection PJL_Encryption\n  set EncKeyID 9\n");
  LoadCommandDataImage(&ids, image.data(), static_cast<DWORD>(image.size()));
  FreeCommandData(&ids);
  ASSERT_EQ(GetPjlKeyId(), 9);

  const std::string password = "machine-key-pw";
  CHAR field[73] = {};
  std::memcpy(field, password.data(), password.size());
  const INT stored = EncryptDriverText(nullptr, field, sizeof field);
  ASSERT_GT(stored, 0);
  std::memcpy(oem()->abySecurePrintPass, field, sizeof field);
  oem()->nSecurePrintPassLen = static_cast<SHORT>(stored);
  oem()->nOutputMethod = 3;
  DEVOPTION* dev = reinterpret_cast<DEVOPTION*>(pdev->devModeObject + 7904 + 132);
  const struct {
    LONG selected;  // OpMachine's selected value: QN450-3, QN450-3S, none
    INT keyId, modelId;
  } cases[] = {{0, 1, 0}, {1, 1, 0}, {7, 9, 0}};
  for (const auto& c : cases) {
    std::memset(dev, 0, sizeof *dev);
    dev->anOptionValue[0] = c.selected;  // OpMachine is the first device option
    FreePageStore(pdev->job.recordStore);
    pdev->job.recordStore = CreatePageStore(1, PAGESTORE_MEMORY);
    const std::string header = Job();
    EXPECT_EQ(HeaderSecret(header, "@PJL SET HOLDPASSWORD", c.keyId, c.modelId), password) << c.selected;
    const INT otherKey = c.keyId == 1 ? 9 : 1;
    EXPECT_NE(HeaderSecret(header, "@PJL SET HOLDPASSWORD", otherKey, 0), password) << c.selected;
  }
  ResetPjlEncryptionIds();
}

}  // namespace
