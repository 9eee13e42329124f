// The installer settings interface as an installer reaches it: the rendering core's escapes 10000
// to 10004 on a device context of the default printer, forwarded to ZEDQ_PRC's SPRINST_ exports.
#include <gtest/gtest.h>
#include <windows.h>
#include <winddiui.h>
#include <winspool.h>
#include <zplat/engine_host.h>
#include <zplat/paths.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/render_job.h"
#include "easyset/oemdevkeys.h"
#include "settings/oemdev.h"
#include "settings/oemdevcore.h"

namespace {

const char16_t kPrinter[] = u"QN450-3";

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

void PutKey(OEMDEV* oem, const char* key, const void* bytes, size_t n) {
  DWORD entry = 0;
  const OemDevKeyRow* row = FindOemDevKeyA(key, &entry);
  ASSERT_NE(row, nullptr) << key;
  std::memcpy(reinterpret_cast<BYTE*>(oem) + row->offset + row->stride * entry, bytes, n);
}

class Installer : public zplat::test::HostTest {
 protected:
  // Whether the printer's device record is stored before the test (a printer whose properties were
  // never stored has none).
  virtual bool Initialised() const { return true; }
  void SetUp() override {
    HostTest::SetUp();
    // The printer as set up: its device record stored by the printer-interface module.
    if (Initialised()) ASSERT_TRUE(ZPlatSendPrinterEvent(kPrinter, PRINTER_EVENT_INITIALIZE, 0));
    port_ = zplat::engine::OpenSpoolerPort(kPrinter, nullptr);
    ASSERT_TRUE(port_);
    zplat::engine::HostOptions options;
    options.printer = port_.get();
    options.deviceName = kPrinter;
    host_ = std::make_unique<zplat::engine::DriverHost>(options);
    ASSERT_TRUE(host_->LoadModule(rendertest::DriverBinPath(u"ZEDQ_RND.DLL")));
    ASSERT_TRUE(host_->Enable(nullptr));
  }
  void TearDown() override {
    if (host_) host_->Disable();
    host_.reset();
    port_.reset();
    HostTest::TearDown();
  }
  // An escape of 10000 to 10003 with the file's Windows path and the printer name: the result
  // code, or -1 when the escape itself failed.
  LONG Call(ULONG code, const std::string& linuxPath, const char* printer = "QN450-3") {
    std::vector<char> names(8192, 0);
    std::string file = zplat::Utf8FromUtf16(zplat::WindowsPathFromLinux(linuxPath));
    std::strncpy(names.data(), file.c_str(), 4095);
    std::strncpy(names.data() + 4096, printer, 4095);
    DWORD result = 0xFFFFFFFF;
    if (host_->Escape(code, 8192, names.data(), 4, &result) != 1) return -1;
    return LONG(result);
  }
  std::string Message(DWORD code) {
    char text[400] = {};
    EXPECT_EQ(host_->Escape(10004, 4, &code, sizeof text, text), 1u);
    return text;
  }
  std::string Path(const char* name) { return HostRoot() + "/" + name; }

  // The calling user's default device mode of the printer, as the spooler gives it.
  std::vector<BYTE> UserDevMode() {
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &h, nullptr));
    LONG size = DocumentPropertiesW(nullptr, h, const_cast<LPWSTR>(kPrinter), nullptr, nullptr, 0);
    std::vector<BYTE> dm(size > 0 ? size_t(size) : 1, 0);
    EXPECT_EQ(DocumentPropertiesW(nullptr, h, const_cast<LPWSTR>(kPrinter),
                                  reinterpret_cast<DEVMODEW*>(dm.data()), nullptr, DM_OUT_BUFFER),
              IDOK);
    ClosePrinter(h);
    return dm;
  }
  static OEMDEV Oem(const std::vector<BYTE>& dm) {
    OEMDEV oem;
    std::memcpy(&oem, dm.data() + 224, sizeof oem);
    return oem;
  }
  // Stores a changed record as the user's default device mode.
  void StoreUserOem(OEMDEV oem) {
    std::vector<BYTE> dm = UserDevMode();
    SetOemDevChecksum(&oem);
    std::memcpy(dm.data() + 224, &oem, sizeof oem);
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &h, nullptr));
    PRINTER_INFO_9W info = {reinterpret_cast<DEVMODEW*>(dm.data())};
    ASSERT_TRUE(SetPrinterW(h, 9, reinterpret_cast<LPBYTE>(&info), 0));
    ClosePrinter(h);
  }
  // The keys whose field differs between two records.
  static std::vector<std::string> DifferentKeys(const OEMDEV& a, const OEMDEV& b) {
    std::vector<std::string> keys;
    for (const OemDevKeyRow* r = OemDevKeyTable; r->name; ++r)
      for (DWORD n = 0; n < (r->count ? r->count : 1u); ++n) {
        DWORD at = r->offset + r->stride * n;
        if (std::memcmp(reinterpret_cast<const BYTE*>(&a) + at, reinterpret_cast<const BYTE*>(&b) + at,
                        OemDevFieldSize(r)) != 0) {
          WCHAR key[80];
          FormatOemDevKey(r, n, key, 80);
          keys.push_back(zplat::Utf8FromUtf16(key));
        }
      }
    return keys;
  }

  std::unique_ptr<zplat::engine::PrinterPort> port_;
  std::unique_ptr<zplat::engine::DriverHost> host_;
};

// Changes to the user's settings that an import must take back.
void ChangeSome(OEMDEV* oem) {
  const WORD copies = 9;
  const BYTE duplex = 2, staple = 1;
  const char16_t chapter[] = u"1,3-5 \"x\"";
  const char user[] = "someone";
  PutKey(oem, "nCopies", &copies, 2);
  PutKey(oem, "nDuplex", &duplex, 1);
  PutKey(oem, "bStaple", &staple, 1);
  PutKey(oem, "szChapterPage", chapter, sizeof chapter);
  PutKey(oem, "szVEUserName", user, sizeof user);
}

TEST_F(Installer, ExportThenImportRoundTripsEveryKeyOfTheDefaultSettings) {
  const OEMDEV defaults = Oem(UserDevMode());
  const std::string first = Path("first.ini"), second = Path("second.ini");
  ASSERT_EQ(Call(10000, first), 0);
  const std::string exported = ReadBytes(first);
  ASSERT_GT(exported.size(), 3u);
  EXPECT_EQ(exported.substr(0, 3), "\xEF\xBB\xBF");

  // The golden text of the shipped model's default settings.
  const std::string golden = std::string(ZEDQ_SOURCE_DIR) + "/tests/settingsfile/golden/default-settings.ini";
  if (std::getenv("ZEDQ_UPDATE_GOLDEN")) WriteBytes(golden, exported);
  EXPECT_EQ(exported, ReadBytes(golden)) << "the exported text differs from " << golden;

  OEMDEV changed = defaults;
  ChangeSome(&changed);
  StoreUserOem(changed);
  ASSERT_FALSE(DifferentKeys(Oem(UserDevMode()), defaults).empty());

  ASSERT_EQ(Call(10001, first), 0) << Message(0);
  const OEMDEV imported = Oem(UserDevMode());
  // Every key comes back but the removal of white backgrounds, which a whole-settings import always
  // switches off (the model's default switches it on).
  ASSERT_EQ(defaults.bPPTRmvWhiteBkg, 1);
  EXPECT_EQ(DifferentKeys(imported, defaults), std::vector<std::string>{"bPPTRmvWhiteBkg"});
  EXPECT_EQ(imported.bPPTRmvWhiteBkg, 0);
  EXPECT_EQ(imported.dwCheckSum, CalcOemDevChecksum(&imported));

  // Exported again, the text is the same byte for byte but for that key.
  ASSERT_EQ(Call(10000, second), 0);
  std::string expected = exported;
  expected.replace(expected.find("bPPTRmvWhiteBkg=1"), 17, "bPPTRmvWhiteBkg=0");
  EXPECT_EQ(ReadBytes(second), expected);
  // And a second round trip changes nothing at all.
  ASSERT_EQ(Call(10001, second), 0);
  EXPECT_EQ(DifferentKeys(Oem(UserDevMode()), imported), std::vector<std::string>{});
  ASSERT_EQ(Call(10000, first), 0);
  EXPECT_EQ(ReadBytes(first), expected);
}

TEST_F(Installer, FilesThatDoNotFitAreRefusedBeforeAnythingIsStored) {
  // The printer's stored driver user password: a refused file must not replace it.
  HANDLE admin = nullptr;
  PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &admin, &all));
  BYTE pass[76] = {0xAA, 0xBB};
  pass[74] = 2;
  ASSERT_EQ(SetPrinterDataW(admin, const_cast<LPWSTR>(u"DevLinkDrvUserPass"), REG_BINARY, pass, 76),
            DWORD(ERROR_SUCCESS));
  auto storedPass = [&] {
    BYTE now[76] = {};
    DWORD type = 0, got = 0;
    GetPrinterDataW(admin, const_cast<LPWSTR>(u"DevLinkDrvUserPass"), &type, now, 76, &got);
    return std::string(reinterpret_cast<char*>(now), 76);
  };
  const std::string keptPass = storedPass();
  const std::string good = Path("good.ini");
  ASSERT_EQ(Call(10000, good), 0);
  const std::string exportedText = ReadBytes(good);
  std::string text = exportedText;
  const std::string storedHex = "DevLinkDrvUserPass=\"AABB\"";
  text.replace(text.find(storedHex), storedHex.size(), "DevLinkDrvUserPass=\"0102\"");
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = text;
    size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) t.replace(at, from.size(), to);
    return t;
  };
  std::string utf16 = "\xFF\xFE";
  for (char c : text.substr(3)) utf16 += std::string(1, c) + '\0';
  std::string cut = text.substr(0, text.find("nCopies=") + 5);  // a file cut in the middle of a line
  std::string oversized = text;
  oversized.resize(17u * 1024 * 1024, ';');
  struct Case {
    const char* name;
    std::string bytes;
    LONG code;
  } cases[] = {
      {"other driver", replaced("model=\"", "model=\"X"), 10},
      {"other language", replaced("language=\"", "language=\"X"), 11},
      {"other version", replaced("versionnum=1", "versionnum=2"), 13},
      {"no DriverInfo", replaced("[DriverInfo]", "[Driverinfo]"), 13},
      {"UTF-16 with its mark", utf16, 13},
      {"cut short in a line", cut, 7},
      {"cut short at a line end", text.substr(0, text.find("[TrailMark]")), 7},
      {"empty", "", 7},
      {"only the mark", "\xEF\xBB\xBF", 7},
      {"oversized", oversized, 7},
      {"a text that does not fit its field",
       replaced("PTInfoAuto.szKey=\"", "PTInfoAuto.szKey=\"0123456789012345678901234567890123456789"), 7},
      {"missing", "", -2},
  };
  OEMDEV changed = Oem(UserDevMode());
  ChangeSome(&changed);
  StoreUserOem(changed);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = Path("case.ini");
    std::remove(path.c_str());
    if (c.code != -2) WriteBytes(path, c.bytes);
    LONG want = c.code == -2 ? 7 : c.code;
    EXPECT_EQ(Call(10001, path), want);
    EXPECT_EQ(Call(10003, path), want == 0 ? 0 : want);
    if (want) {
      EXPECT_EQ(DifferentKeys(Oem(UserDevMode()), changed), std::vector<std::string>{});
    }
    EXPECT_EQ(storedPass(), keptPass);
    StoreUserOem(changed);
  }
  // Unknown sections and keys are passed over and a value beyond its field keeps its low bits: the
  // rest is imported.
  std::string extra = replaced("[OEMDEV]\r\n", "[Unknown]\r\nx=1\r\n\r\n[OEMDEV]\r\nnoSuchKey=5\r\n");
  extra.replace(extra.find("\r\nnCopies=1\r\n"), 13, "\r\nnCopies=70000\r\n");
  WriteBytes(Path("extra.ini"), extra);
  EXPECT_EQ(Call(10001, Path("extra.ini")), 0);
  const OEMDEV extraImported = Oem(UserDevMode());
  EXPECT_EQ(extraImported.nCopies, 4464);
  EXPECT_EQ(extraImported.nDuplex, 1);
  EXPECT_EQ(storedPass().substr(0, 2), "\x01\x02");  // an accepted file stores its password record
  // The messages of the codes, through 10004.
  EXPECT_FALSE(Message(7).empty());
  EXPECT_EQ(Call(10000, Path("x.ini"), "No such printer"), 1);
  // An export that cannot be written leaves the previous file as it was.
  ASSERT_TRUE(CreateDirectoryW(zplat::WindowsPathFromLinux(good + ".~new").c_str(), nullptr));
  EXPECT_EQ(Call(10000, good), 8);
  EXPECT_EQ(ReadBytes(good), exportedText);
  ClosePrinter(admin);
}

TEST_F(Installer, AUserWhoCannotAdministerThePrinterImportsForHimselfOnly) {
  const std::string file = Path("mine.ini");
  const OEMDEV defaults = Oem(UserDevMode());
  ASSERT_EQ(Call(10000, file), 0);
  zplat::test::SetUser(u"Guest", false);
  OEMDEV changed = Oem(UserDevMode());
  ChangeSome(&changed);
  StoreUserOem(changed);
  ASSERT_EQ(Call(10001, file), 0);
  EXPECT_EQ(DifferentKeys(Oem(UserDevMode()), defaults), std::vector<std::string>{"bPPTRmvWhiteBkg"});
  EXPECT_EQ(Call(10003, file), 1);  // factory defaults need the right to administer the printer
}

// The text of one section of a settings file, up to the next section.
std::string SectionText(const std::string& text, const std::string& name) {
  size_t at = text.find("[" + name + "]\r\n");
  if (at == std::string::npos) return "";
  size_t end = text.find("\r\n[", at + 1);
  return text.substr(at, end == std::string::npos ? std::string::npos : end + 2 - at);
}

TEST_F(Installer, TheWatermarkStoresAndTheListDefaultsTravelWithTheSettings) {
  const std::string file = Path("lists.ini");
  ASSERT_EQ(Call(10000, file), 0);
  const std::string exported = ReadBytes(file);
  // Lists the user never named carry the default tab paper (and the name the model gives the list:
  // none for the shipped model).
  const std::string list1 = SectionText(exported, "InterSheet1");
  EXPECT_EQ(list1.find("TabPaper.nPaperSize=0\r\n"), std::string::npos) << list1;
  EXPECT_NE(list1.find("TabPaper.nNumberOfTab=5\r\n"), std::string::npos) << list1;
  // The printer's shared watermarks are the built-in ones installed at set-up, all in the order.
  const std::string shared = SectionText(exported, "Watermark_Public");
  ASSERT_EQ(shared.find("WMInfoCnt=0\r\n"), std::string::npos) << shared;
  const std::string count = shared.substr(shared.find("WMInfoCnt=") + 10);
  const int nShared = std::atoi(count.c_str());
  EXPECT_NE(SectionText(exported, "Watermark_Order").find("WMOrderCnt=" + std::to_string(nShared) + "\r\n"),
            std::string::npos);

  // A personal watermark in the file is stored for the user and comes back on the next export,
  // placed after the shared ones in the order.
  std::string text = exported;
  const std::string empty = "[Watermark_Private]\r\nWMInfoCnt=0\r\n";
  ASSERT_NE(text.find(empty), std::string::npos);
  text.replace(text.find(empty), empty.size(),
               "[Watermark_Private]\r\nWMInfoCnt=1\r\nWMInfo1.szKey=\"\"\r\nWMInfo1.szWmkTitle=\"Mine\"\r\n"
               "WMInfo1.szWmkStr=\"MINE\"\r\nWMInfo1.szFontName=\"Arial\"\r\nWMInfo1.wSize=48\r\n");
  WriteBytes(file, text);
  ASSERT_EQ(Call(10001, file), 0) << Message(0);
  const std::string again = Path("again.ini");
  ASSERT_EQ(Call(10000, again), 0);
  const std::string second = ReadBytes(again);
  EXPECT_NE(SectionText(second, "Watermark_Private").find("WMInfo1.szWmkTitle=\"Mine\""), std::string::npos);
  const std::string order = SectionText(second, "Watermark_Order");
  EXPECT_NE(order.find("WMOrderCnt=" + std::to_string(nShared + 1) + "\r\n"), std::string::npos) << order;
  const std::string last = "WMOrder" + std::to_string(nShared + 1) + ".szName=\"Mine\"";
  EXPECT_NE(order.find(last), std::string::npos) << order;
  EXPECT_EQ(SectionText(second, "Watermark_Public"), shared);
}

TEST_F(Installer, DefaultSettingStoresTheFileAsThePrintersFactoryDefaults) {
  const std::string file = Path("defaults.ini");
  OEMDEV changed = Oem(UserDevMode());
  ChangeSome(&changed);
  StoreUserOem(changed);
  ASSERT_EQ(Call(10000, file), 0);
  ASSERT_EQ(Call(10003, file), 0);
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &h, nullptr));
  OEMDEV stored;
  DWORD type = 0, got = 0;
  ASSERT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(u"DefaultOEMDEV"), &type, reinterpret_cast<LPBYTE>(&stored),
                            sizeof stored, &got),
            DWORD(ERROR_SUCCESS));
  EXPECT_EQ(got, sizeof stored);
  EXPECT_EQ(stored.dwCheckSum, CalcOemDevChecksum(&stored));
  EXPECT_EQ(stored.nEasySetKind, 0);
  EXPECT_EQ(DifferentKeys(stored, changed), std::vector<std::string>{"bPPTRmvWhiteBkg"});
  std::vector<BYTE> text(200000);
  ASSERT_EQ(
      GetPrinterDataW(h, const_cast<LPWSTR>(u"DefaultEasySet"), &type, text.data(), DWORD(text.size()), &got),
      DWORD(ERROR_SUCCESS));
  std::string utf8 =
      zplat::Utf8FromUtf16(std::u16string(reinterpret_cast<const char16_t*>(text.data()), got / 2));
  EXPECT_EQ("\xEF\xBB\xBF" + utf8, ReadBytes(file));
  ASSERT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(u"DefaultDevOption"), &type, text.data(),
                            DWORD(text.size()), &got),
            DWORD(ERROR_SUCCESS));
  EXPECT_EQ(got, 1504u);
  ClosePrinter(h);
}

// An installer that names a settings or personal-information file that is not there is told the
// file cannot be found, not only that it may be damaged; nothing is changed.
TEST_F(Installer, AMissingFileIsReportedAsNotFound) {
  const std::vector<BYTE> before = UserDevMode();
  for (ULONG code : {10001u, 10002u, 10003u}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Call(code, Path("missing.ini")), 7);
  }
  EXPECT_EQ(Message(7), "The settings file cannot be found or read, or it holds settings that cannot be used.");
  EXPECT_EQ(UserDevMode(), before);
}

TEST_F(Installer, PersonalInformationAndFixedSettingsFromPlainIniFiles) {
  const std::string info = Path("personal.ini");
  WriteBytes(info,
             "[PersonalInfo]\r\n"
             "VEUserName=Alice\r\n"
             "VEUserKey=\"p\xE4ss\"\r\n"
             "VESectionName=Dept\r\n"
             "VESectionKey=1234\r\n"
             "ServerSetting=21\r\n");
  EXPECT_EQ(Call(10002, info), 14);  // the server number is refused, the rest applied
  OEMDEV oem = Oem(UserDevMode());
  const BYTE* p = reinterpret_cast<const BYTE*>(&oem);
  EXPECT_EQ(p[7132], 1);
  EXPECT_EQ(zplat::Utf8FromUtf16(std::u16string(reinterpret_cast<const char16_t*>(p + 7134), 5)), "Alice");
  SHORT passLength = 0, deptLength = 0;
  std::memcpy(&passLength, p + 7378, 2);
  std::memcpy(&deptLength, p + 7480, 2);
  EXPECT_GT(passLength, 0);
  EXPECT_GT(deptLength, 0);
  EXPECT_EQ(p[6870], 1);
  EXPECT_EQ(p[6871], 1);
  WORD server = 0;
  std::memcpy(&server, p + 1142, 2);
  EXPECT_NE(server, 21);

  WriteBytes(info, "[PersonalInfo]\r\nVEUserName=Public\r\n");
  EXPECT_EQ(Call(10002, info), 0);
  oem = Oem(UserDevMode());
  EXPECT_EQ(reinterpret_cast<const BYTE*>(&oem)[7132], 0);
  EXPECT_EQ(reinterpret_cast<const BYTE*>(&oem)[6870], 1);

  // SPRINST_FixSetting is bound by no module: called by name.
  HMODULE prc = LoadLibraryW(rendertest::DriverBinPath(u"ZEDQ_PRC.DLL").c_str());
  ASSERT_NE(prc, nullptr);
  typedef DWORD(WINAPI * Entry)(LPCSTR, LPCSTR);
  auto fix = reinterpret_cast<Entry>(GetProcAddress(prc, "SPRINST_FixSetting"));
  ASSERT_NE(fix, nullptr);
  const std::string fixed = Path("fixed.ini");
  WriteBytes(fixed, "[FixSetting]\r\nSelectColor=Grayscale\r\nOutputMethod=NoSuchMethod\r\nOther=1\r\n");
  std::string windows = zplat::Utf8FromUtf16(zplat::WindowsPathFromLinux(fixed));
  EXPECT_EQ(fix("QN450-3", windows.c_str()), 0u);
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &h, nullptr));
  FixSettingList list;
  DWORD type = 0, got = 0;
  ASSERT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(u"DD-FixSetting"), &type, reinterpret_cast<LPBYTE>(&list),
                            sizeof list, &got),
            DWORD(ERROR_SUCCESS));
  ClosePrinter(h);
  EXPECT_EQ(got, 452u);
  EXPECT_EQ(list.nCount, 4);
  EXPECT_STREQ(list.Entry[0].szFeature, "SelectColor");
  EXPECT_STREQ(list.Entry[1].szFeature, "SelectColor_RB");
  EXPECT_STREQ(list.Entry[2].szFeature, "");  // not a method of the model: kept, its name cleared
  EXPECT_STREQ(list.Entry[2].szValue, "NoSuchMethod");
  EXPECT_STREQ(list.Entry[3].szFeature, "Other");
  EXPECT_EQ(Oem(UserDevMode()).nColorMode, 1);
  FreeLibrary(prc);
}

}  // namespace

namespace {

// A printer whose properties sheet was never closed has no stored device record: the installer's
// import still stores every setting of the file, the device options included.
class InstallerOnAFreshPrinter : public Installer {
 protected:
  bool Initialised() const override { return false; }
};

TEST_F(InstallerOnAFreshPrinter, ImportStoresTheSettingsWithoutAStoredDeviceRecord) {
  HANDLE admin = nullptr;
  PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &admin, &all));
  // A printer set up before its driver stored a device record at set-up (or whose record was
  // removed): none of the record's parts is stored.
  for (int chunk = 1; chunk <= 9; ++chunk) {
    WCHAR value[32];
    wsprintfW(value, u"Private DevMode%02d", chunk);
    DeletePrinterDataW(admin, value);
  }
  BYTE probe[4];
  DWORD type = 0, got = 0;
  ASSERT_EQ(GetPrinterDataW(admin, const_cast<LPWSTR>(u"Private DevMode01"), &type, probe, 4, &got),
            DWORD(ERROR_FILE_NOT_FOUND))
      << "the fresh printer already has a device record";
  const std::string golden = std::string(ZEDQ_SOURCE_DIR) + "/tests/settingsfile/golden/default-settings.ini";
  std::string text = ReadBytes(golden);
  text.replace(text.find("\r\nnCopies=1\r\n"), 13, "\r\nnCopies=7\r\n");
  WriteBytes(Path("fresh.ini"), text);
  ASSERT_EQ(Call(10001, Path("fresh.ini")), 0) << Message(Call(10001, Path("fresh.ini")));
  EXPECT_EQ(Oem(UserDevMode()).nCopies, 7);
  // The device record is stored now, and an export gives the file back.
  EXPECT_EQ(GetPrinterDataW(admin, const_cast<LPWSTR>(u"Private DevMode01"), &type, probe, 4, &got),
            DWORD(ERROR_MORE_DATA));
  ASSERT_EQ(Call(10000, Path("back.ini")), 0);
  EXPECT_NE(ReadBytes(Path("back.ini")).find("\r\nnCopies=7\r\n"), std::string::npos);
  ClosePrinter(admin);
}

// Files that cannot be read are an error, not a file without keys: a missing file, a folder, a
// device without end and a pipe without writer (neither of which may block the installer), and a
// settings file whose lines end with LF alone is read as one whose lines end with CR LF.
TEST_F(Installer, UnreadableFilesFailAndNeverBlockLfLineEndsAreRead) {
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(Path("folder").c_str(), 0700), 0);
  for (const std::string& path : {Path("missing.ini"), Path("folder"), std::string("/dev/zero"), Path("pipe")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Call(10002, path), 7);
    EXPECT_EQ(Call(10001, path), 7);
    EXPECT_EQ(Call(10003, path), 7);
  }
  ASSERT_EQ(Call(10000, Path("crlf.ini")), 0);
  std::string text = ReadBytes(Path("crlf.ini")), lf;
  for (char c : text)
    if (c != '\r') lf += c;
  lf.replace(lf.find("\nnCopies=1\n"), 11, "\nnCopies=5\n");
  WriteBytes(Path("lf.ini"), lf);
  EXPECT_EQ(Call(10001, Path("lf.ini")), 0);
  EXPECT_EQ(Oem(UserDevMode()).nCopies, 5);
}

}  // namespace
