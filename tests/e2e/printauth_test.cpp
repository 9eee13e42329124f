// Print-time authentication with the shipped driver against the simulated printer (the ZEDQ_DEV and
// ZEDQ_OAP stand-ins scripted as one device): a job whose user the device verifies prints with the
// user's enciphered credentials in its PJL header; a refused user, or a device that does not
// answer, gets one message and nothing reaches the printer; without verification only the key is
// fetched and the device options are handed over.
#include <winddiui.h>
#include <windows.h>
#include <winspool.h>
#include <zplat/engine_host.h>
#include <zplat/paths.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <pxldump/pxl.h>
#include <vdfc/layout.h>

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "devicelink/cipher/credentialcipher.h"
#include "devicelink/cipher/drivercipher.h"
#include "devicelink/uiencryption.h"
#include "devicelink/userauthstore.h"
#include "modeldata/modelfile.h"
#include "settings/oemdev.h"
#include "sheetcontext/sheetcontext.h"
#include "common/model_override.h"

namespace {

using namespace zplat::engine;

struct Interposer {
  DocumentEventProc real = nullptr;
  std::vector<int> inside;
  std::vector<std::pair<int, int>> escapes;  // event, escape code
  std::map<int, std::string> lastInput;
};
Interposer* gInterposer = nullptr;

INT WINAPI Interpose(HANDLE printer, HDC hdc, int ev, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut) {
  Interposer& i = *gInterposer;
  if (ev == DOCUMENTEVENT_ESCAPE) {
    if (!i.inside.empty() && pvIn) {
      const DOCEVENT_ESCAPE* e = static_cast<const DOCEVENT_ESCAPE*>(pvIn);
      i.escapes.push_back({i.inside.back(), e->iEscape});
      if (e->pvInData && e->cjInput > 0)
        i.lastInput[e->iEscape].assign(static_cast<const char*>(e->pvInData), size_t(e->cjInput));
    }
    return i.real(printer, hdc, ev, cbIn, pvIn, cbOut, pvOut);
  }
  i.inside.push_back(ev);
  int rc = i.real(printer, hdc, ev, cbIn, pvIn, cbOut, pvOut);
  i.inside.pop_back();
  return rc;
}

typedef BOOL(WINAPI* PFN_Configure)(const char*, const char*);
typedef DWORD(WINAPI* PFN_Query)(const char*, char*, DWORD);

class PrintAuthTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    PrepareDriverFolder();
    printer_ = std::make_unique<zplat::test::OpenedPrinter>(PRINTER_ALL_ACCESS);
    ASSERT_NE(printer_->get(), nullptr);
    DWORD cb = 0;
    GetPrinterDriverW(*printer_, nullptr, 2, nullptr, 0, &cb);
    std::vector<BYTE> buf(cb ? cb : 1);
    ASSERT_TRUE(GetPrinterDriverW(*printer_, nullptr, 2, buf.data(), cb, &cb));
    driverPath_ = reinterpret_cast<DRIVER_INFO_2W*>(buf.data())->pDriverPath;
    folder_ = driverPath_.substr(0, driverPath_.find_last_of(u'\\') + 1);
    LONG size = DocumentPropertiesW(nullptr, *printer_, name_.data(), nullptr, nullptr, 0);
    ASSERT_GT(size, LONG(sizeof(DEVMODEW)));
    devmode_.assign(size_t(size), 0);
    ASSERT_EQ(DocumentPropertiesW(nullptr, *printer_, name_.data(),
                                  reinterpret_cast<DEVMODEW*>(devmode_.data()), nullptr, DM_OUT_BUFFER),
              IDOK);
    interposer_.real = reinterpret_cast<DocumentEventProc>(
        ZPlatGetPrinterInterfaceProc(*printer_, "DrvDocumentEvent", &uic_));
    ASSERT_NE(interposer_.real, nullptr);
    gInterposer = &interposer_;
    // The stand-ins the driver loads are these instances (reference counted), so their settings
    // hold for the jobs.
    dev_ = LoadLibraryW((folder_ + u"ZEDQ_DEV.DLL").c_str());
    oap_ = LoadLibraryW((folder_ + u"ZEDQ_OAP.DLL").c_str());
    ASSERT_NE(dev_, nullptr);
    ASSERT_NE(oap_, nullptr);
    devConfigure_ = reinterpret_cast<PFN_Configure>(
        reinterpret_cast<void*>(GetProcAddress(dev_, "ZedqDevStub_Configure")));
    oapConfigure_ = reinterpret_cast<PFN_Configure>(
        reinterpret_cast<void*>(GetProcAddress(oap_, "ZedqOapStub_Configure")));
    oapQuery_ =
        reinterpret_cast<PFN_Query>(reinterpret_cast<void*>(GetProcAddress(oap_, "ZedqOapStub_Query")));
    ASSERT_TRUE(devConfigure_ && oapConfigure_ && oapQuery_);
    devConfigure_("reset", "");
    oapConfigure_("reset", "");
    zplat::ResetUser();
  }
  void TearDown() override {
    zplat::ResetUser();
    gInterposer = nullptr;
    if (devConfigure_) devConfigure_("reset", "");
    if (oapConfigure_) oapConfigure_("reset", "");
    if (dev_) FreeLibrary(dev_);
    if (oap_) FreeLibrary(oap_);
    if (uic_) FreeLibrary(uic_);
    ResetUiEncryptionSettings();
    ResetDriverCipherKeys();
    printer_.reset();
    unsetenv("ZEDQ_DRIVER_DIR");
    HostTest::TearDown();
  }
  // A test may print with a driver folder of its own (ZEDQ_DRIVER_DIR) before the printer opens.
  virtual void PrepareDriverFolder() {}
  // A copy of the built driver folder under the test's own host root, with the model given (the
  // shipped one when empty), set as the printer's driver folder. Tests that change driver files
  // change only their copy: the built folder is shared by every test running at the same time.
  void UseOwnDriverFolder(const std::string& model = "") {
    const std::filesystem::path folder = HostRoot() + "/driver";
    std::filesystem::create_directories(folder);
    for (const auto& e : std::filesystem::directory_iterator(ZEDQ_BIN_DIR))
      if (e.is_regular_file()) std::filesystem::copy_file(e.path(), folder / e.path().filename());
    if (!model.empty()) {
      const std::vector<uint8_t> compiled = modeloverride::CompileEdited(model, "ZEDQ_DEV.VDF");
      std::ofstream(folder / "ZEDQ_DEV.VDF", std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(compiled.data()), std::streamsize(compiled.size()));
    }
    setenv("ZEDQ_DRIVER_DIR", folder.c_str(), 1);
  }

  // The simulated printer from a device script, as zedq-print and zedq-sheet read it.
  void LoadDevice(const std::string& text) {
    const std::string path = HostRoot() + "/device.ini";
    std::ofstream(path) << text;
    ASSERT_TRUE(devConfigure_("script", path.c_str()));
    ASSERT_TRUE(oapConfigure_("script", path.c_str()));
  }

  // The printer's device settings: verification and the dialog at print time, the manual address.
  void SetPrinterDevOption(SHORT verify, SHORT popup, SHORT autoAcquisition, LONG userAuth = -1,
                           const char16_t* address = u"192.0.2.40", LONG accountTrack = -1) {
    // The printer's device record as the printer-interface module makes it, stored for the
    // rendering core.
    typedef BOOL(WINAPI * PFN_Reset)(BYTE*, HANDLE, LPCWSTR);
    auto reset =
        reinterpret_cast<PFN_Reset>(reinterpret_cast<void*>(GetProcAddress(uic_, "_UdcResetSelfDMode")));
    ASSERT_NE(reset, nullptr);
    std::vector<BYTE> object(9688, 0);
    ASSERT_TRUE(reset(object.data(), *printer_, name_.c_str()));
    std::vector<BYTE> record(object.begin() + 7904, object.begin() + 7904 + DEVDMODE_SIZE);
    DWORD total = 0;
    auto apply = [&](DEVOPTION* d) {
      d->nVerifyAuthentic = verify;
      d->nPopupAuthenticDlg = popup;
      d->nAutoAcquisition = autoAcquisition;
      d->bCustomAcquisition = 2;
      std::memset(d->szIPAddress, 0, sizeof d->szIPAddress);
      std::memcpy(d->szIPAddress, address, std::char_traits<char16_t>::length(address) * 2);
      if (userAuth >= 0) d->anOptionValue[7] = userAuth;  // the model's "DevUserAuthentication"
      if (accountTrack >= 0) d->anOptionValue[8] = accountTrack;  // its "DevAccountTrack"
    };
    apply(reinterpret_cast<DEVOPTION*>(record.data() + 132));
    // The device record counts only beside a stored default device mode.
    PRINTER_INFO_8W info8{reinterpret_cast<DEVMODEW*>(devmode_.data())};
    ASSERT_TRUE(SetPrinterW(*printer_, 8, reinterpret_cast<BYTE*>(&info8), 0));
    total = 0;
    for (int chunk = 1; total < DEVDMODE_SIZE; ++chunk) {
      WCHAR name[32];
      wsprintfW(name, u"Private DevMode%02d", chunk);
      DWORD n = DEVDMODE_SIZE - total < 1024 ? DEVDMODE_SIZE - total : 1024;
      ASSERT_EQ(SetPrinterDataW(*printer_, name, REG_BINARY, record.data() + total, n), DWORD(ERROR_SUCCESS));
      total += n;
    }
  }

  // The user's stored entries as the authentication dialog keeps them: the password enciphered
  // with the model's cipher.
  void StoreUser(const char16_t* user, const char* password, const char16_t* department = u"") {
    const std::string model = std::string(ZEDQ_BIN_DIR) + "/ZEDQ_DEV.VDF";
    const std::u16string wide(model.begin(), model.end());
    ModelDataFile* file = OpenModelFile(wide.c_str());
    ASSERT_NE(file, nullptr);
    LoadUIEncryptionSetting(file);
    LoadDriverCipherKeys(file);
    CloseModelFile(file);
    OEMDEV stored{};
    stored.nUserType = 1;
    std::memcpy(stored.szUserName, user, std::char_traits<char16_t>::length(user) * 2);
    std::memcpy(stored.szDepartmentName, department, std::char_traits<char16_t>::length(department) * 2);
    if (*password) {
      CHAR field[81] = {};
      std::strcpy(field, password);
      INT n = EncryptDriverText(*printer_, field, sizeof field);
      ASSERT_GT(n, 0);
      std::memcpy(stored.abyUserPass, field, sizeof stored.abyUserPass);
      stored.nUserPassLen = SHORT(n);
    }
    ASSERT_TRUE(SaveUserAuthInfo(*printer_, u"VALMORE ESTRIX", &stored));
  }

  std::string PrintJob(PlayResult* result) {
    OEMDEV* oem = reinterpret_cast<OEMDEV*>(devmode_.data() + sizeof(DEVMODEW) + 4);
    oem->nUserType = 1;  // the job is printed as a registered user
    BYTE* bytes = reinterpret_cast<BYTE*>(oem);
    DWORD sum = 0;
    for (size_t i = 0; i + 1 < OEMDEV_SIZE / 4; ++i) {
      DWORD w;
      std::memcpy(&w, bytes + 4 * i, 4);
      sum += w;
    }
    std::memcpy(bytes + OEMDEV_SIZE - 4, &sum, 4);
    JobError e;
    auto job = ParseJob("document \"Auth\"\npage\ntext 300 400 \"Hello\"\nend\n", "auth.job", "", &e);
    EXPECT_TRUE(job) << e.ToString();
    std::string err;
    std::unique_ptr<PrinterPort> port = OpenSpoolerPort(name_, &err);
    EXPECT_TRUE(port) << err;
    if (!job || !port) return "";
    HostOptions o;
    o.deviceName = name_;
    o.printer = port.get();
    o.documentEvent = &Interpose;
    o.eventPrinter = *printer_;
    o.driverName = driverPath_;
    {
      DriverHost host(o);
      EXPECT_TRUE(host.LoadModule(driverPath_));
      PlayOptions play;
      play.devmode = reinterpret_cast<const DEVMODEW*>(devmode_.data());
      *result = PlayJob(host, *job, play);
    }
    DWORD id = LastSpoolerJob(port.get());
    return id ? zplat::test::JobBytes(id) : "";
  }
  static std::string ReadDeviceFile(const char* name) {
    std::ifstream in(std::string(ZEDQ_SOURCE_DIR) + "/examples/devices/" + name);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string OapLog() {
    char text[8192] = {};
    oapQuery_("log", text, sizeof text);
    return text;
  }
  size_t Sent(int code) {
    size_t n = 0;
    for (auto [ev, c] : interposer_.escapes) n += ev == DOCUMENTEVENT_STARTDOCPRE && c == code;
    return n;
  }

  std::u16string name_ = u"QN450-3";
  std::u16string driverPath_, folder_;
  std::vector<BYTE> devmode_;
  std::unique_ptr<zplat::test::OpenedPrinter> printer_;
  HMODULE uic_ = nullptr, dev_ = nullptr, oap_ = nullptr;
  PFN_Configure devConfigure_ = nullptr, oapConfigure_ = nullptr;
  PFN_Query oapQuery_ = nullptr;
  Interposer interposer_;
};

const char* kOfficePrinter =
    "[dev]\nnetwork = 1\nbidi = 1\naddress = 192.0.2.40\n"
    "[oap]\nreachable = 1\nauth = Device\nrevision = 3\nlogin.user = alice\nlogin.password = alice-pw\n"
    "encryption.type = UserDefined\nencryption.passphrase = shared-secret\n";

// The device verifies the stored user before anything prints; the job then carries the user and
// the password (enciphered, never in clear) in its PJL header.
TEST_F(PrintAuthTest, AVerifiedUsersJobCarriesTheEncipheredCredentials) {
  LoadDevice(kOfficePrinter);
  SetPrinterDevOption(1, 0, 0, 1);  // By the Device
  StoreUser(u"alice", "alice-pw");
  PlayResult r;
  std::string bytes = PrintJob(&r);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  EXPECT_TRUE(zplat::MessageBoxLog().empty());
  // The job's own login, as the registered user.
  EXPECT_NE(OapLog().find("DLNKLogin(session kind=0 user=alice password=given"), std::string::npos)
      << OapLog();
  EXPECT_EQ(OapLog().find("DLNKGetErrorDetail"), std::string::npos) << OapLog();
  EXPECT_EQ(Sent(0x40002), 0u);
  EXPECT_EQ(Sent(0x40004), 1u);
  EXPECT_EQ(Sent(0x40020), 1u);
  pxl::Document doc = pxl::decode(bytes);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.count("BeginPage"), 1u);
  EXPECT_EQ(doc.pjlSet("USERAUTH"), "ON");
  EXPECT_EQ(doc.pjlSet("AUTHUSER"), "alice");
  std::optional<std::string> password = doc.pjlSet("AUTHPASSWORD");
  ASSERT_TRUE(password.has_value()) << pxl::format(doc);
  EXPECT_TRUE(std::regex_match(*password, std::regex("[0-9A-F]{16,}"))) << *password;
  EXPECT_EQ(bytes.find("alice-pw"), std::string::npos);
}

// A user the device refuses, and a device that does not answer: one information box with the
// device's message and the model's stop text, and nothing of the job reaches the printer.
TEST_F(PrintAuthTest, ARefusedUserOrAnUnreachableDeviceStopsTheJobWithOneMessage) {
  struct Case {
    const char* name;
    std::string device;
    std::u16string message;
  } cases[] = {
      {"refused", std::string(kOfficePrinter) + "login.password = another-pw\n",
       u"The device refused the job.\nCheck the authentication settings.\nThe job was not printed."},
      {"unreachable", "[dev]\nnetwork = 1\n[oap]\nreachable = 0\n",
       u"The device refused the job.\nCheck the authentication settings.\nThe job was not printed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    oapConfigure_("reset", "");
    zplat::ResetUser();
    interposer_.escapes.clear();
    LoadDevice(c.device);
    SetPrinterDevOption(1, 0, 0, 1);  // By the Device
    StoreUser(u"alice", "alice-pw");
    PlayResult r;
    std::string bytes = PrintJob(&r);
    ASSERT_EQ(zplat::MessageBoxLog().size(), 1u) << OapLog();
    EXPECT_EQ(zplat::MessageBoxLog()[0].text, c.message);
    EXPECT_EQ(zplat::MessageBoxLog()[0].type, UINT(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(Sent(0x40002), 1u);
    EXPECT_EQ(Sent(0x40004), 0u);
    pxl::Document doc = pxl::decode(bytes);
    EXPECT_EQ(doc.count("BeginPage"), 0u);
    EXPECT_EQ(bytes.find("AUTHUSER"), std::string::npos);
  }
}

// A printer that counts its departments' pages and checks each job's department before it prints
// (user authentication off): the department the device knows prints, with the department in the
// job header; one it does not know stops the job with one message.
TEST_F(PrintAuthTest, ADepartmentPrinterChecksTheJobsDepartmentBeforeItPrints) {
  for (const char* known : {"Sales", "Audit"}) {
    SCOPED_TRACE(known);
    oapConfigure_("reset", "");
    zplat::ResetUser();
    interposer_.escapes.clear();
    LoadDevice(std::string("[dev]\nnetwork = 1\nbidi = 1\naddress = 192.0.2.40\n[oap]\nreachable = 1\n"
                           "revision = 3\nlogin.account = ") + known + "\n");
    SetPrinterDevOption(1, 0, 0, 0, u"192.0.2.40", 1);  // authentication Off, Account Track On
    StoreUser(u"alice", "", u"Sales");
    OEMDEV* oem = reinterpret_cast<OEMDEV*>(devmode_.data() + sizeof(DEVMODEW) + 4);
    std::memcpy(oem->szDepartmentName, u"Sales", 12);
    PlayResult r;
    std::string bytes = PrintJob(&r);
    EXPECT_NE(OapLog().find("DLNKLogin(session kind=0 user= password=empty account=Sales "), std::string::npos)
        << OapLog();
    pxl::Document doc = pxl::decode(bytes);
    if (std::string(known) == "Sales") {
      EXPECT_TRUE(zplat::MessageBoxLog().empty());
      EXPECT_EQ(doc.count("BeginPage"), 1u);
      EXPECT_EQ(doc.pjlSet("ACCOUNT"), "Sales");
    } else {
      ASSERT_EQ(zplat::MessageBoxLog().size(), 1u) << OapLog();
      EXPECT_EQ(zplat::MessageBoxLog()[0].type, UINT(MB_OK | MB_ICONINFORMATION));
      EXPECT_EQ(doc.count("BeginPage"), 0u);
    }
  }
}

// A printer that wants every job's user checked before it prints: when the check cannot run (the
// authentication module cannot be loaded, or the printer has no address to ask) the job does not
// print unchecked. The user is told once that it was not printed. The module is moved aside in a
// driver folder of the test's own.
class OwnFolderPrintAuthTest : public PrintAuthTest {
 protected:
  void PrepareDriverFolder() override { UseOwnDriverFolder(); }
};

TEST_F(OwnFolderPrintAuthTest, AJobIsNotPrintedUncheckedWhenTheCheckCannotRun) {
  std::string prcPath;
  ASSERT_EQ(zplat::HostPathFromWindows((folder_ + u"ZEDQ_PRC.DLL").c_str(), &prcPath), DWORD(ERROR_SUCCESS));
  const std::filesystem::path prc = prcPath;
  const std::filesystem::path aside = prcPath + ".aside";
  for (const char* c : {"authentication module missing", "no printer address"}) {
    SCOPED_TRACE(c);
    oapConfigure_("reset", "");
    zplat::ResetUser();
    interposer_.escapes.clear();
    LoadDevice(kOfficePrinter);
    const bool noModule = std::string(c) == "authentication module missing";
    SetPrinterDevOption(1, 0, 0, 1, noModule ? u"192.0.2.40" : u"");  // By the Device
    StoreUser(u"alice", "alice-pw");
    if (noModule) std::filesystem::rename(prc, aside);
    PlayResult r;
    std::string bytes = PrintJob(&r);
    if (noModule) std::filesystem::rename(aside, prc);
    ASSERT_EQ(zplat::MessageBoxLog().size(), 1u) << OapLog();
    EXPECT_EQ(zplat::MessageBoxLog()[0].text, u"The job was not printed.");
    EXPECT_EQ(zplat::MessageBoxLog()[0].type, UINT(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(Sent(0x40002), 1u);
    EXPECT_EQ(pxl::decode(bytes).count("BeginPage"), 0u);
    EXPECT_EQ(bytes.find("AUTHUSER"), std::string::npos);
  }
}

// Without verification and dialog nothing is asked of the user: the printer key is fetched (the
// printer acquires its settings automatically) and goes to the core with the device options.
TEST_F(PrintAuthTest, WithoutVerificationOnlyTheKeyIsFetchedAndTheOptionsHandedOver) {
  LoadDevice(kOfficePrinter);
  SetPrinterDevOption(0, 0, 1, 1);  // By the Device
  StoreUser(u"alice", "alice-pw");
  PlayResult r;
  std::string bytes = PrintJob(&r);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  EXPECT_TRUE(zplat::MessageBoxLog().empty());
  EXPECT_TRUE(zplat::DialogLog().empty());
  EXPECT_NE(OapLog().find("DLNKGetPrinterEncryption"), std::string::npos) << OapLog();
  EXPECT_EQ(Sent(0x40020), 1u);
  const std::string& handed = interposer_.lastInput[0x40020];
  ASSERT_EQ(handed.size(), size_t(DEVOPTION_SIZE));
  DEVOPTION d;
  std::memcpy(&d, handed.data(), sizeof d);
  EXPECT_EQ(d.nEncryptionKey, 1);
  EXPECT_GT(d.nEncryptionPassLen, 0);
  EXPECT_EQ(handed.find("shared-secret"), std::string::npos);
  pxl::Document doc = pxl::decode(bytes);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.count("BeginPage"), 1u);
}

// The device talk of a sheet that opens (ZEDQ_PRC's two Bidi_ sheet exports, as ZEDQ_UIC calls them
// with the sheet's work area): the address into the work area, the installed options, and the
// device's data for the sheet.
class SheetDeviceTalkTest : public PrintAuthTest {
 protected:
  void SetUp() override {
    PrintAuthTest::SetUp();
    prc_ = LoadLibraryW((folder_ + u"ZEDQ_PRC.DLL").c_str());
    ASSERT_NE(prc_, nullptr);
    create_ =
        reinterpret_cast<void*(WINAPI*)()>(reinterpret_cast<void*>(GetProcAddress(prc_, "DLNKCom_Create")));
    delete_ = reinterpret_cast<INT(WINAPI*)(void*)>(
        reinterpret_cast<void*>(GetProcAddress(prc_, "DLNKCom_Delete")));
    document_ = reinterpret_cast<DocumentInit>(
        reinterpret_cast<void*>(GetProcAddress(prc_, "Bidi_DocumentPropertySheets_Init")));
    device_ = reinterpret_cast<DeviceInit>(
        reinterpret_cast<void*>(GetProcAddress(prc_, "Bidi_DevicePropertySheets_Init")));
    ASSERT_TRUE(create_ && delete_ && document_ && device_);
    area_ = static_cast<SheetWorkArea*>(calloc(1, sizeof(SheetWorkArea)));
    area_->SheetDLNKCom = create_();
    area_->DevHeaderFooterBufferSize = 20004;
    area_->DevHeaderFooterBuffer = calloc(1, 20004);
    option_.nAutoAcquisition = 1;
  }
  void TearDown() override {
    if (area_) {
      if (area_->SheetDLNKCom) delete_(area_->SheetDLNKCom);
      free(area_->DevHeaderFooterBuffer);
      free(area_);
    }
    if (prc_) FreeLibrary(prc_);
    PrintAuthTest::TearDown();
  }
  typedef DWORD(WINAPI* DocumentInit)(HANDLE, LPCWSTR, void*, DEVOPTION*, SheetWorkArea*, OEMDEV*);
  typedef DWORD(WINAPI* DeviceInit)(HANDLE, LPCWSTR, void*, DEVOPTION*, SheetWorkArea*, OEMDEV*, DWORD*,
                                    DWORD*, DWORD*);
  HMODULE prc_ = nullptr;
  void*(WINAPI* create_)() = nullptr;
  INT(WINAPI* delete_)(void*) = nullptr;
  DocumentInit document_ = nullptr;
  DeviceInit device_ = nullptr;
  SheetWorkArea* area_ = nullptr;
  DEVOPTION option_{};
  OEMDEV oem_{};
};

// The document sheet: the address in the work area, the device's header-and-footer settings in the
// sheet's buffer (the user's stored entries loaded once for the login), the options refreshed.
TEST_F(SheetDeviceTalkTest, TheDocumentSheetGetsTheAddressOptionsAndHeaderFooterSettings) {
  LoadDevice(std::string(kOfficePrinter) +
             "headerfooter = text:Company Ltd\n[dev]\noption.OpHDD = DisOpHDD\n");
  StoreUser(u"alice", "alice-pw");
  oem_.bHeadFooter = 1;
  option_.nOptionCount = 7;
  option_.anOptionValue[6] = 1;  // OpHDD installed, as the model's default
  EXPECT_EQ(document_(*printer_, name_.c_str(), area_->SheetDLNKCom, &option_, area_, &oem_), 0u);
  EXPECT_STREQ(area_->szPrinterAddress, "192.0.2.40");
  EXPECT_EQ(option_.anOptionValue[6], 0);  // the device has no hard disk
  EXPECT_EQ(area_->DevHeaderFooterFetched, 1u);
  EXPECT_STREQ(static_cast<const char*>(area_->DevHeaderFooterBuffer), "Company Ltd");
  EXPECT_EQ(area_->UserAuthLoaded, 1u);
  EXPECT_EQ(std::u16string(oem_.szUserName), u"alice");
  EXPECT_NE(OapLog().find("DLNKLogin(session kind=0 user=alice password=given"), std::string::npos)
      << OapLog();
  // A buffer smaller than the device's answer is never written.
  area_->DevHeaderFooterBufferSize = 100;
  std::memset(area_->DevHeaderFooterBuffer, 0x5A, 100);
  EXPECT_EQ(document_(*printer_, name_.c_str(), area_->SheetDLNKCom, &option_, area_, &oem_), 0u);
  EXPECT_EQ(area_->DevHeaderFooterFetched, 0u);
  EXPECT_EQ(static_cast<const BYTE*>(area_->DevHeaderFooterBuffer)[0], 0x5A);
}

// A sheet whose DLNKCom could not be made still gets the address and the device's options; only the
// DevLink talk is left out.
TEST_F(SheetDeviceTalkTest, WithoutADlnkComTheSheetsStillGetTheAddressAndOptions) {
  LoadDevice(std::string(kOfficePrinter) +
             "headerfooter = text:Company Ltd\n[dev]\noption.OpHDD = DisOpHDD\n");
  StoreUser(u"alice", "alice-pw");
  oem_.bHeadFooter = 1;
  option_.nOptionCount = 7;
  option_.anOptionValue[6] = 1;
  EXPECT_EQ(document_(*printer_, name_.c_str(), nullptr, &option_, area_, &oem_), 0u);
  EXPECT_STREQ(area_->szPrinterAddress, "192.0.2.40");
  EXPECT_EQ(option_.anOptionValue[6], 0);
  EXPECT_EQ(area_->DevHeaderFooterFetched, 0u);
  EXPECT_EQ(OapLog().find("DLNKLogin"), std::string::npos) << OapLog();

  std::memset(area_->szPrinterAddress, 0, sizeof area_->szPrinterAddress);
  option_.anOptionValue[6] = 1;
  DWORD options = 0, trays = 0, key = 0;
  EXPECT_EQ(device_(*printer_, name_.c_str(), nullptr, &option_, area_, &oem_, &options, &trays, &key), 0u);
  EXPECT_STREQ(area_->szPrinterAddress, "192.0.2.40");
  EXPECT_EQ(option_.anOptionValue[6], 0);
  EXPECT_EQ(options, 1u);
  EXPECT_EQ(key, 0u);
}

// The printer sheet: the options and the printer key read from the device are reported for storing;
// a printer whose address cannot be found gives the address code and nothing else.
TEST_F(SheetDeviceTalkTest, ThePrinterSheetReportsOptionsAndTheStoredKey) {
  LoadDevice(kOfficePrinter);
  StoreUser(u"alice", "alice-pw");
  DWORD options = 0, trays = 0, key = 0;
  EXPECT_EQ(
      device_(*printer_, name_.c_str(), area_->SheetDLNKCom, &option_, area_, &oem_, &options, &trays, &key),
      0u);
  EXPECT_EQ(options, 1u);
  EXPECT_EQ(key, 1u);
  EXPECT_EQ(option_.nEncryptionKey, 1);
  EXPECT_GT(option_.nEncryptionPassLen, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(option_.abyEncryptionPass), 13).find("shared-secret"),
            std::string::npos);
  EXPECT_STREQ(area_->szPrinterAddress, "192.0.2.40");

  devConfigure_("reset", "");
  oapConfigure_("reset", "");
  std::memset(area_->szPrinterAddress, 'x', 8);
  options = trays = key = 0;
  EXPECT_EQ(
      device_(*printer_, name_.c_str(), area_->SheetDLNKCom, &option_, area_, &oem_, &options, &trays, &key),
      4u);
  EXPECT_EQ(options + trays + key, 0u);
  EXPECT_STREQ(area_->szPrinterAddress, "");
  EXPECT_EQ(OapLog(), "");
}

// The shipped model (whose installed options hold the device's user authentication, By a Middle
// Server among its values) with the model's middle-server switch.
std::string AuthModel() {
  std::ifstream in(std::string(ZEDQ_SOURCE_DIR) + "/model/QN450-3/ZEDQ_DEV.vdfsrc");
  std::string model((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto insertAfter = [&](const std::string& anchor, const std::string& lines) {
    const size_t at = model.find(anchor);
    EXPECT_NE(at, std::string::npos) << anchor;
    model.insert(model.find('\n', at) + 1, lines);
  };
  insertAfter("section FeatureSetting", "  set InterimAuthenticSetting Enable\n");
  return model;
}

// Jobs with the dialogs of ZEDQ_PRC on a model whose printers can authenticate users (a driver
// folder of the test's own with that model).
class AuthModelPrintTest : public PrintAuthTest {
 protected:
  void PrepareDriverFolder() override { UseOwnDriverFolder(AuthModel()); }
};

// A printer whose users log in through a middle server: the middle-server dialog asks, the device
// verifies the answers, and the job's header carries them; cancelled, the job is dropped.
TEST_F(AuthModelPrintTest, TheMiddleServerAnswersAreVerifiedAndCarriedInTheJobHeader) {
  LoadDevice(ReadDeviceFile("middle-server.ini"));
  SetPrinterDevOption(1, 1, 0, 3);  // By a Middle Server
  StoreUser(u"", "");
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {{"answered", true}, {"cancelled", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zplat::ResetUser();
    interposer_.escapes.clear();
    interposer_.lastInput.clear();
    bool shown = false;
    zplat::PushDialogScript([&](HWND d) {
      shown = true;
      if (!c.ok) {
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
      }
      // The user kind was asked again (the printer became a middle-server one): not the public user.
      if (SendDlgItemMessageW(d, 999, BM_GETCHECK, 0, 0) == BST_CHECKED) zplat::Click(GetDlgItem(d, 999));
      zplat::TypeText(GetDlgItem(d, 1500), u"alice");
      zplat::TypeText(GetDlgItem(d, 1501), u"pw-1");
      SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    // The last job was not a middle-server one: the count of the ControlInfo seen is taken over.
    ASSERT_TRUE(WriteUserAuthType(*printer_, u"VALMORE ESTRIX", 3));
    ASSERT_TRUE(WriteLastUpdateCount(*printer_, u"VALMORE ESTRIX", 12345));
    PlayResult r;
    std::string bytes = PrintJob(&r);
    EXPECT_TRUE(shown);
    pxl::Document doc = pxl::decode(bytes);
    DWORD updateCount = 0, lastCount = 0;
    EXPECT_TRUE(ReadUpdateCount(*printer_, u"VALMORE ESTRIX", &updateCount));
    EXPECT_TRUE(ReadLastUpdateCount(*printer_, u"VALMORE ESTRIX", &lastCount));
    EXPECT_EQ(lastCount, updateCount);
    if (c.ok) {
      ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
      EXPECT_TRUE(zplat::MessageBoxLog().empty());
      EXPECT_NE(OapLog().find("DLNKLogin("), std::string::npos) << OapLog();
      EXPECT_EQ(Sent(0x40002), 0u);
      EXPECT_EQ(Sent(0x40005), 1u);
      ASSERT_TRUE(doc.ok()) << doc.problemText();
      EXPECT_EQ(doc.count("BeginPage"), 1u);
      EXPECT_EQ(doc.pjlSet("AUTHSERVER"), "INTERIM") << pxl::format(doc);
      EXPECT_EQ(doc.pjlSet("INTERIMSCREEN"), "Screen01");
      EXPECT_EQ(doc.pjlSet("INTERIMID1"), "userid");
      EXPECT_EQ(doc.pjlSet("INTERIMVALUE1"), "alice");
    } else {
      EXPECT_EQ(Sent(0x40002), 1u);
      EXPECT_EQ(doc.count("BeginPage"), 0u);
    }
  }
}

// The user authentication dialog at print time on a printer whose device authenticates users: a
// password the device refuses asks whether to try again; Yes opens the dialog again with the entries
// kept, and the corrected password prints; No drops the job.
TEST_F(AuthModelPrintTest, ARefusedPasswordAsksAgainAndYesOpensTheDialogAgain) {
  LoadDevice(kOfficePrinter);
  SetPrinterDevOption(1, 1, 0, 1);  // By the Device
  StoreUser(u"alice", "alice-pw");
  constexpr int kRecord = 1872, kUser = 1874, kUserPass = 2028;
  auto answer = [](const char16_t* password, std::u16string* userShown) {
    return [=](HWND d) {
      if (userShown) {
        WCHAR text[81] = {};
        GetDlgItemTextW(d, kUser, text, 81);
        *userShown = text;
      }
      if (IsDlgButtonChecked(d, kRecord) != BST_CHECKED) zplat::Click(GetDlgItem(d, kRecord));
      SetDlgItemTextW(d, kUser, u"");
      zplat::TypeText(GetDlgItem(d, kUser), u"alice");
      SetDlgItemTextW(d, kUserPass, u"");
      zplat::TypeText(GetDlgItem(d, kUserPass), password);
      zplat::Click(GetDlgItem(d, IDOK));
    };
  };
  struct Case {
    const char* name;
    int answer;
  } cases[] = {{"Yes, then the right password", IDYES}, {"No", IDNO}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zplat::ResetUser();
    interposer_.escapes.clear();
    std::u16string shownAgain;
    zplat::PushDialogScript(answer(u"wrong-pw", nullptr));
    if (c.answer == IDYES) zplat::PushDialogScript(answer(u"alice-pw", &shownAgain));
    zplat::PushMessageBoxAnswer(c.answer);
    PlayResult r;
    std::string bytes = PrintJob(&r);
    ASSERT_EQ(zplat::MessageBoxLog().size(), 1u);
    EXPECT_EQ(zplat::MessageBoxLog()[0].text,
              u"The device refused the job.\nCheck the authentication settings.\nDo you want to enter the "
              u"authentication settings again?");
    EXPECT_EQ(zplat::MessageBoxLog()[0].type, UINT(MB_YESNO | MB_ICONINFORMATION));
    pxl::Document doc = pxl::decode(bytes);
    if (c.answer == IDYES) {
      EXPECT_EQ(zplat::DialogLog().size(), 2u);
      EXPECT_EQ(shownAgain, u"alice");  // the entries were kept
      ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
      EXPECT_EQ(Sent(0x40002), 0u);
      ASSERT_TRUE(doc.ok()) << doc.problemText();
      EXPECT_EQ(doc.count("BeginPage"), 1u);
      EXPECT_EQ(doc.pjlSet("AUTHUSER"), "alice");
      EXPECT_EQ(bytes.find("alice-pw"), std::string::npos);
    } else {
      EXPECT_EQ(zplat::DialogLog().size(), 1u);
      EXPECT_EQ(Sent(0x40002), 1u);
      EXPECT_EQ(doc.count("BeginPage"), 0u);
    }
  }
}

// Neither user authentication nor account track on the printer: even with the dialog and the
// verification switched on nothing is asked; the job prints with its settings and the device
// options handed over, and its header says the authentication is off.
TEST_F(AuthModelPrintTest, WithoutUserAuthenticationNothingIsAsked) {
  LoadDevice(kOfficePrinter);
  SetPrinterDevOption(1, 1, 1, 0);  // Off
  StoreUser(u"alice", "alice-pw");
  PlayResult r;
  std::string bytes = PrintJob(&r);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  EXPECT_TRUE(zplat::DialogLog().empty());
  EXPECT_TRUE(zplat::MessageBoxLog().empty());
  EXPECT_EQ(OapLog().find("DLNKLogin("), std::string::npos) << OapLog();
  EXPECT_EQ(Sent(0x40002), 0u);
  EXPECT_EQ(Sent(0x40004), 1u);
  EXPECT_EQ(Sent(0x40020), 1u);
  pxl::Document doc = pxl::decode(bytes);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.count("BeginPage"), 1u);
  EXPECT_EQ(doc.pjlSet("USERAUTH"), "OFF");
}

// A missing "UpdateCount" compares as 0 at print time: a user who last printed through the middle
// server with another count is asked again (the stored user kind is forgotten) and 0 becomes the
// last count seen.
TEST_F(AuthModelPrintTest, AMissingUpdateCountComparesAsZeroAtPrintTime) {
  // The device does not answer, so that no ControlInfo is taken and "UpdateCount" stays missing.
  std::string device = ReadDeviceFile("middle-server.ini");
  const size_t at = device.find("reachable = 1");
  ASSERT_NE(at, std::string::npos);
  device.replace(at, 13, "reachable = 0");
  LoadDevice(device);
  SetPrinterDevOption(1, 1, 0, 3);  // By a Middle Server
  StoreUser(u"", "");
  const WCHAR vendor[] = u"VALMORE ESTRIX";
  ASSERT_TRUE(WriteUserAuthType(*printer_, vendor, 4));
  ASSERT_TRUE(WriteUserType(*printer_, vendor, 1));
  ASSERT_TRUE(WriteLastUpdateCount(*printer_, vendor, 7));
  zplat::PushDialogScript([](HWND d) { SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
  PlayResult r;
  PrintJob(&r);
  ASSERT_FALSE(ReadUpdateCount(*printer_, vendor, nullptr));
  DWORD lastCount = 99;
  BYTE userType = 99;
  EXPECT_TRUE(ReadLastUpdateCount(*printer_, vendor, &lastCount));
  EXPECT_EQ(lastCount, 0u);
  EXPECT_TRUE(ReadUserType(*printer_, vendor, &userType));
  EXPECT_EQ(userType, 0);
}

}  // namespace

namespace {

// The sheet device talk on a model with middle-server authentication.
class AuthModelSheetTalkTest : public SheetDeviceTalkTest {
 protected:
  void PrepareDriverFolder() override { UseOwnDriverFolder(AuthModel()); }
};

// A missing "UpdateCount" counts as 0: a sheet that last saw another count takes 0 and reads the
// entries again.
TEST_F(AuthModelSheetTalkTest, AMissingUpdateCountCountsAsZero) {
  LoadDevice(ReadDeviceFile("middle-server.ini"));
  const WCHAR vendor[] = u"VALMORE ESTRIX";
  // No ControlInfo work in this talk, so that "UpdateCount" stays missing.
  ASSERT_TRUE(WriteUpdateFlag(*printer_, vendor, 0));
  std::vector<BYTE> entries(INTERIM_UI_RECORD_SIZE, 0x3C);
  ASSERT_TRUE(WriteInterimUI(*printer_, vendor, entries.data()));
  ASSERT_FALSE(ReadUpdateCount(*printer_, vendor, nullptr));
  area_->LastUpdateCount = 7;
  document_(*printer_, name_.c_str(), area_->SheetDLNKCom, &option_, area_, &oem_);
  EXPECT_EQ(area_->LastUpdateCount, 0u);
  EXPECT_EQ(std::memcmp(area_->InterimUICopy, entries.data(), entries.size()), 0);
}

}  // namespace
