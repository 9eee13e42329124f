// ZEDQ_UIC as applications and the spooler reach it: device-mode conversion, document properties
// without a prompt, capabilities, print queries, printer events and driver upgrades, and the
// printer default read back in a second process.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <windows.h>
#include <winddiui.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include "sheetcontext/sheetcontext.h"

// These tests drive a printer driver's interface module two ways: through the spooler and GDI
// entry points that applications call, and through its exports fetched by name. The main fixture
// builds a driver folder under the host root and points ZEDQ_DRIVER_DIR at it before a test body
// runs; a second fixture leaves that variable unset. Device modes travel as raw byte buffers that
// are viewed as DevModeObject and checked for sizes, signature and checksum. State lives in
// printer data values, the stored default, the user's registry and the environment, so several
// tests depend on writing these before the call under test. Some results come from a child process
// that runs this same program with a test filter and hands its bytes back in a file.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using zplat::test::OpenedPrinter;

// The public part plus the driver's private part, 220 + 7676 = 7896 bytes, the same two numbers
// that ExpectDriverDevMode checks in dmSize and dmDriverExtra.
constexpr LONG kDevModeSize = 7896;
// The cast is there because the calls take a non-const LPWSTR; the text is a constant, so nothing
// may write through this pointer.
LPWSTR Name() {
  return const_cast<LPWSTR>(ZPLAT_DEFAULT_PRINTER);
}

// Adds up the first OEMDEV_CHECKSUM_WORDS 32-bit words of the record, wrapping on overflow. The
// result is compared with, and stored in, dwCheckSum of the same record, which works only while
// that field lies outside the summed words.
DWORD Checksum(const OEMDEV& oem) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&oem);
  DWORD sum = 0;
  for (int i = 0; i < OEMDEV_CHECKSUM_WORDS; ++i) {
    DWORD w;
    // Copying the four bytes avoids reading a DWORD through a pointer of another type or
    // alignment.
    memcpy(&w, p + 4 * i, 4);
    sum += w;
  }
  return sum;
}

// An export of the default printer's interface module, as the spooler reaches it.
template <typename Fn>
struct Export {
  // Set by the lookup and released in the destructor, so fn may be called only while this object
  // is alive.
  HMODULE module = nullptr;
  Fn fn = nullptr;
  explicit Export(const char* name) {
    // The printer is open just for the lookup; the function pointer is used after this local has
    // gone out of scope.
    OpenedPrinter printer;
    fn = reinterpret_cast<Fn>(ZPlatGetPrinterInterfaceProc(printer, name, &module));
  }
  ~Export() {
    // A lookup that gave no module leaves the null from the initialiser, and then there is nothing
    // to release.
    if (module) FreeLibrary(module);
  }
};

// Every test runs with the default printer's driver folder holding ZEDQ_UIC, the shipped model
// file and a predictable stand-in ZEDQ_PRC.
class UicTest : public zplat::test::HostTest {
 protected:
  // The base set-up has to run first because the folder is placed under HostRoot(). copy_file
  // without options fails if the target exists, so each test needs a fresh root.
  void SetUp() override {
    HostTest::SetUp();
    folder_ = fs::path(HostRoot()) / "driver";
    fs::create_directories(folder_);
    fs::copy_file(fs::path(ZEDQ_BIN_DIR) / "ZEDQ_UIC.DLL", folder_ / "ZEDQ_UIC.DLL");
    fs::copy_file(fs::path(ZEDQ_BIN_DIR) / "ZEDQ_DEV.VDF", folder_ / "ZEDQ_DEV.VDF");
    fs::copy_file(fs::path(ZEDQ_UIC_FAKES_DIR) / "ZEDQ_PRC.DLL", folder_ / "ZEDQ_PRC.DLL");
    fs::copy_file(fs::path(ZEDQ_UIC_FAKES_DIR) / "ZEDQ_DLG.DLL", folder_ / "ZEDQ_DLG.DLL");
    setenv("ZEDQ_DRIVER_DIR", folder_.c_str(), 1);
  }
  // The environment belongs to the whole process. If the variable stayed set, ShippedUicTest, run
  // later in the same process, would use this folder instead of the build's own.
  void TearDown() override {
    unsetenv("ZEDQ_DRIVER_DIR");
    HostTest::TearDown();
  }

  // Gives a zero-filled object from calloc, so the caller must release it with free, not delete.
  static DevModeObject* NewObject() {
    auto* p = static_cast<DevModeObject*>(calloc(1, sizeof(DevModeObject)));
    return p;
  }
  // The driver's device mode as DocumentPropertiesW gives it (optionally merging `in`).
  static std::vector<BYTE> Document(const DEVMODEW* in = nullptr) {
    // Starting from zeros gives bytes that the driver leaves alone a known value, which the byte
    // comparison with a second process relies on when it reports a difference.
    std::vector<BYTE> out(sizeof(DevModeObject), 0);
    // DM_IN_BUFFER is set only together with a real input, since the flag with a null input makes
    // the call fail, as DocumentPropertiesWithoutAPrompt checks.
    LONG rc = DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(out.data()),
                                  const_cast<DEVMODEW*>(in), DM_OUT_BUFFER | (in ? DM_IN_BUFFER : 0));
    // A function that returns a value cannot use ASSERT, so after a failure the caller still gets
    // the buffer and its own checks run on it.
    EXPECT_EQ(IDOK, rc);
    return out;
  }
  // The reference points into the vector. Obj(Document()).dm.dmCopies is fine inside one
  // expression, but a named reference to a temporary's content would dangle after the statement.
  static const DevModeObject& Obj(const std::vector<BYTE>& v) {
    return *reinterpret_cast<const DevModeObject*>(v.data());
  }
  static void StoreDefault(const std::vector<BYTE>& dm) {
    OpenedPrinter printer(PRINTER_ALL_ACCESS);
    // Level 8 carries the printer-wide default device mode, as opposed to the per-user one.
    PRINTER_INFO_8W info{reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(dm.data()))};
    // A failed ASSERT here leaves only this helper; the test that called it goes on with the
    // failure recorded.
    ASSERT_TRUE(SetPrinterW(printer, 8, reinterpret_cast<BYTE*>(&info), 0));
  }

  // A stored default goes with the printer's device record (both chunks of "Private DevMode").
  static void StoreDeviceRecord() {
    OpenedPrinter printer(PRINTER_ALL_ACCESS);
    DevModeObject* obj = NewObject();
    // The record is 1024 + 756 = 1780 bytes, and the second chunk starts where the first ends. Its
    // content is all zeros here, so the option count is 0.
    BYTE* dev = reinterpret_cast<BYTE*>(&obj->dev);
    ASSERT_EQ(DWORD(ERROR_SUCCESS),
              SetPrinterDataW(printer, (LPWSTR)u"Private DevMode01", REG_BINARY, dev, 1024));
    ASSERT_EQ(DWORD(ERROR_SUCCESS),
              SetPrinterDataW(printer, (LPWSTR)u"Private DevMode02", REG_BINARY, dev + 1024, 756));
    free(obj);
  }

  // Kept as a member so that a test can change the folder after set-up, as the capabilities test
  // does when it removes ZEDQ_PRC.DLL.
  fs::path folder_;
};

// Checks what a complete device mode from this driver must carry, whatever path produced it. The
// expected host program is this test program, so it does not suit a device mode made in a host of
// another name.
void ExpectDriverDevMode(const DevModeObject& o) {
  EXPECT_EQ(0x401, o.dm.dmSpecVersion);
  EXPECT_EQ(DRIVER_VERSION, o.dm.dmDriverVersion);
  EXPECT_EQ(220, o.dm.dmSize);
  EXPECT_EQ(7676, o.dm.dmDriverExtra);
  EXPECT_EQ(DOCDMODE_SIGNATURE, o.DevModeSignature);
  EXPECT_STREQ(OEMDEV_MODEL_NAME, o.oem.szModelName);
  EXPECT_EQ(Checksum(o.oem), o.oem.dwCheckSum);
  EXPECT_EQ(std::u16string(u"uic_tests"), std::u16string(o.oem.szHostProgram));
}

TEST_F(UicTest, ConvertDevModeArgumentContract) {
  Export<PFN_DrvConvertDevMode> convert("DrvConvertDevMode");
  ASSERT_NE(nullptr, convert.fn);
  // Both buffers are good and large enough, so a row of the table fails because of the argument it
  // spoils and not because of the data.
  std::vector<BYTE> in = Document(), out(sizeof(DevModeObject));
  auto* pin = reinterpret_cast<DEVMODEW*>(in.data());
  auto* pout = reinterpret_cast<DEVMODEW*>(out.data());
  struct Case {
    const char16_t* printer;
    DEVMODEW* in;
    DEVMODEW* out;
    bool withSize;
    LONG size;
    DWORD mode;
    DWORD error;
    // sizeAfter tells the two modes apart. A short CDM_CONVERT leaves the caller's 7895 as it was,
    // while CDM_DRIVER_DEFAULT with a null output or a size of 100 writes back the needed 7896, so
    // that mode doubles as a size query even though it returns FALSE.
    LONG sizeAfter;
  } cases[] = {
      {ZPLAT_DEFAULT_PRINTER, nullptr, pout, true, kDevModeSize, CDM_CONVERT, ERROR_INVALID_PARAMETER,
       kDevModeSize},
      {ZPLAT_DEFAULT_PRINTER, pin, nullptr, true, kDevModeSize, CDM_CONVERT, ERROR_INVALID_PARAMETER,
       kDevModeSize},
      {ZPLAT_DEFAULT_PRINTER, pin, pout, false, 0, CDM_CONVERT, ERROR_INVALID_PARAMETER, 0},
      {ZPLAT_DEFAULT_PRINTER, pin, pout, true, 7895, CDM_CONVERT, ERROR_INSUFFICIENT_BUFFER, 7895},
      {u"No Such Printer", pin, pout, true, kDevModeSize, CDM_CONVERT, ERROR_INVALID_PARAMETER, kDevModeSize},
      {ZPLAT_DEFAULT_PRINTER, pin, pout, true, kDevModeSize, CDM_CONVERT351, ERROR_INVALID_PARAMETER,
       kDevModeSize},
      {ZPLAT_DEFAULT_PRINTER, pin, pout, true, kDevModeSize, 8, ERROR_INVALID_PARAMETER, kDevModeSize},
      {ZPLAT_DEFAULT_PRINTER, nullptr, pout, false, 0, CDM_DRIVER_DEFAULT, ERROR_INVALID_PARAMETER, 0},
      {ZPLAT_DEFAULT_PRINTER, nullptr, nullptr, true, 10000, CDM_DRIVER_DEFAULT, ERROR_INSUFFICIENT_BUFFER,
       kDevModeSize},
      {ZPLAT_DEFAULT_PRINTER, nullptr, pout, true, 100, CDM_DRIVER_DEFAULT, ERROR_INSUFFICIENT_BUFFER,
       kDevModeSize},
      {u"No Such Printer", nullptr, pout, true, kDevModeSize, CDM_DRIVER_DEFAULT, ERROR_INVALID_PARAMETER,
       kDevModeSize},
  };
  for (const Case& c : cases) {
    LONG size = c.size;
    // Cleared for each row, so that an error left by the previous row cannot pass for this one's.
    SetLastError(0);
    EXPECT_FALSE(convert.fn(const_cast<LPWSTR>(c.printer), c.in, c.out, c.withSize ? &size : nullptr, c.mode))
        << c.mode << " " << c.size;
    EXPECT_EQ(c.error, GetLastError()) << c.mode << " " << c.size;
    // Rows without a size pass a null pointer, so the local was never handed over and says
    // nothing.
    if (c.withSize) {
      EXPECT_EQ(c.sizeAfter, size) << c.mode;
    }
  }
}

TEST_F(UicTest, DriverDefaultInstallsPresetsAndUsesTheFirstDefaultOnce) {
  {
    OpenedPrinter printer(PRINTER_ALL_ACCESS);
    // A record filled with 0x11 stands in printer data before the first default is asked for. The
    // device mode checked below must still have the right model name, a matching checksum and one
    // copy.
    std::vector<BYTE> first(sizeof(OEMDEV), 0x11);
    ASSERT_EQ(DWORD(ERROR_SUCCESS), SetPrinterDataW(printer, (LPWSTR)u"EasySetFirstOEMDev", REG_BINARY,
                                                    first.data(), DWORD(first.size())));
  }
  Export<PFN_DrvConvertDevMode> convert("DrvConvertDevMode");
  std::vector<BYTE> out(kDevModeSize, 0);
  LONG size = kDevModeSize;
  ASSERT_TRUE(
      convert.fn(Name(), nullptr, reinterpret_cast<DEVMODEW*>(out.data()), &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(kDevModeSize, size);
  ExpectDriverDevMode(Obj(out));
  EXPECT_EQ(1, Obj(out).dm.dmCopies);

  OpenedPrinter printer;
  DWORD type = 0, value = 0, cb = 0;
  // The value 1 shows that asking for the driver default also left a mark in the printer's data,
  // not just a filled buffer.
  EXPECT_EQ(DWORD(ERROR_SUCCESS), GetPrinterDataW(printer, (LPWSTR)u"SetEasySetPreset", &type,
                                                  reinterpret_cast<BYTE*>(&value), 4, &cb));
  EXPECT_EQ(1u, value);
  // The non-zero start value proves that the zero found below came from the read.
  BYTE consumed[8] = {0x55};
  EXPECT_EQ(DWORD(ERROR_SUCCESS),
            GetPrinterDataW(printer, (LPWSTR)u"EasySetFirstOEMDev", &type, consumed, sizeof consumed, &cb));
  // The full-size record has been replaced by a single zero byte, which is how the test sees that
  // it was used up and will not serve a second time.
  EXPECT_EQ(1u, cb);
  EXPECT_EQ(0, consumed[0]);
}

TEST_F(UicTest, ConvertKeepsTheCallersPrivatePartOnlyWhenItIsValid) {
  Export<PFN_DrvConvertDevMode> convert("DrvConvertDevMode");
  std::vector<BYTE> in = Document();
  auto& obj = *reinterpret_cast<DevModeObject*>(in.data());
  obj.oem.nPaperSize = DMPAPER_LETTER;
  // The edit to nPaperSize makes the old sum stale; without a new one both rounds would look
  // damaged and the Letter case could not pass.
  obj.oem.dwCheckSum = Checksum(obj.oem);

  for (bool damage : {false, true}) {
    // Each round works on its own copy, so the damage done in the second cannot reach the valid
    // original.
    std::vector<BYTE> copy = in, out(kDevModeSize, 0);
    // Flipping one bit of the name changes the sum but not dwCheckSum. The paper size itself is
    // still Letter, so getting A4 back shows that the whole private part was dropped.
    if (damage) reinterpret_cast<DevModeObject*>(copy.data())->oem.szEasySetName[3] ^= 1;
    LONG size = kDevModeSize;
    ASSERT_TRUE(convert.fn(Name(), reinterpret_cast<DEVMODEW*>(copy.data()),
                           reinterpret_cast<DEVMODEW*>(out.data()), &size, CDM_CONVERT));
    ExpectDriverDevMode(Obj(out));
    EXPECT_EQ(damage ? DMPAPER_A4 : DMPAPER_LETTER, Obj(out).oem.nPaperSize) << damage;
  }
}

TEST_F(UicTest, ForeignDevModeIntoAShortOutputKeepsTheOutputsOwnBytes) {
  Export<PFN_DrvConvertDevMode> convert("DrvConvertDevMode");
  DEVMODEW foreign{};
  foreign.dmSpecVersion = 0x401;
  foreign.dmSize = sizeof(DEVMODEW);
  foreign.dmFields = DM_COPIES;
  foreign.dmCopies = 4;
  // The fill makes any write outside the public part visible in the loop at the end.
  std::vector<BYTE> out(kDevModeSize, 0xAB);
  auto* header = reinterpret_cast<DEVMODEW*>(out.data());
  // The output's own header declares 220 public bytes and no private ones. Although the size
  // argument offers 7896 bytes, the header is what limits the writing.
  header->dmSize = 220;
  header->dmDriverExtra = 0;
  LONG size = kDevModeSize;
  ASSERT_TRUE(convert.fn(Name(), &foreign, header, &size, CDM_CONVERT));
  EXPECT_EQ(4, header->dmCopies);
  EXPECT_EQ(220, header->dmSize);
  // Nothing beyond the public part was written, not even the host stamp or a checksum.
  for (size_t i = 220; i < out.size(); ++i) ASSERT_EQ(0xAB, out[i]) << i;
}

TEST_F(UicTest, DocumentPropertiesWithoutAPrompt) {
  // With mode 0 the call returns the buffer size an application has to allocate.
  EXPECT_EQ(kDevModeSize, DocumentPropertiesW(nullptr, nullptr, Name(), nullptr, nullptr, 0));
  std::vector<BYTE> out(kDevModeSize);
  SetLastError(0);
  EXPECT_EQ(-1, DocumentPropertiesW(nullptr, nullptr, Name(), nullptr, nullptr, DM_OUT_BUFFER));
  EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
  // Here the output is good and the input is missing, the other half of the pair of required
  // buffers.
  EXPECT_EQ(-1, DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(out.data()),
                                    nullptr, DM_OUT_BUFFER | DM_IN_BUFFER));
  // The prompt opens the sheet; nobody answers it, so it is cancelled and the output stays as it was.
  std::vector<BYTE> untouched(kDevModeSize, 0x5A);
  // A copy of the pattern is kept so that the whole buffer can be compared after the cancel.
  out = untouched;
  EXPECT_EQ(IDCANCEL, DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(out.data()),
                                          nullptr, DM_OUT_BUFFER | DM_IN_PROMPT));
  EXPECT_EQ(untouched, out);

  std::vector<BYTE> base = Document();
  ExpectDriverDevMode(Obj(base));
  EXPECT_EQ(1, Obj(base).dm.dmCopies);
  // A public-only device mode with no private part. Of its zeroed fields, just the two named in
  // dmFields are meant to be merged.
  DEVMODEW in{};
  in.dmSize = sizeof in;
  in.dmFields = DM_COPIES | DM_ORIENTATION;
  in.dmCopies = 3;
  in.dmOrientation = DMORIENT_LANDSCAPE;
  std::vector<BYTE> merged = Document(&in);
  ExpectDriverDevMode(Obj(merged));
  EXPECT_EQ(3, Obj(merged).dm.dmCopies);
  EXPECT_EQ(DMORIENT_LANDSCAPE, Obj(merged).dm.dmOrientation);
  // The merge must also reach the private copy count; otherwise the public and private parts would
  // disagree about the same setting.
  EXPECT_EQ(3, Obj(merged).oem.nCopies);
}

TEST_F(UicTest, DeviceCapabilitiesAnswerEveryIndexForTheCallersDevMode) {
  DEVMODEW in{};
  in.dmSize = sizeof in;
  in.dmFields = DM_COPIES;
  in.dmCopies = 4;
  // For DC_COPIES, which is 18, the expected answer is 18 * 1000 + 4 + 300 = 18304: the 4 comes
  // from the caller's device mode and the 300 from a default device record with three options.
  for (WORD index = DC_FIELDS; index <= DC_MEDIATYPES; ++index) {
    // The stand-in answers index * 1000 + copies + 100 * the device record's option count.
    EXPECT_EQ(index * 1000 + 4 + 300, DeviceCapabilitiesW(Name(), nullptr, index, nullptr, &in)) << index;
  }
  // With no device mode from the caller the driver's default supplies the copies, hence 1 in place
  // of 4.
  EXPECT_EQ(DC_COPIES * 1000 + 1 + 300, DeviceCapabilitiesW(Name(), nullptr, DC_COPIES, nullptr, nullptr));
  EXPECT_EQ(-1, DeviceCapabilitiesW(u"No Such Printer", nullptr, DC_COPIES, nullptr, nullptr));
  // Without the settings module there is no answer.
  fs::remove(folder_ / "ZEDQ_PRC.DLL");
  EXPECT_EQ(-1, DeviceCapabilitiesW(Name(), nullptr, DC_COPIES, nullptr, &in));
}

TEST_F(UicTest, PrintQueriesAndDocumentEvents) {
  Export<PFN_DevQueryPrintEx> queryEx("DevQueryPrintEx");
  DEVQUERYPRINT_INFO info{sizeof info, 1};
  EXPECT_TRUE(queryEx.fn(&info));
  Export<BOOL(WINAPI*)(HANDLE, DEVMODEW*, DWORD*)> query("DevQueryPrint");
  // A non-zero start value, so that the zero below must have been written by the call.
  DWORD resId = 77;
  EXPECT_TRUE(query.fn(nullptr, nullptr, &resId));
  EXPECT_EQ(0u, resId);
  Export<BOOL(WINAPI*)(HANDLE, DEVMODEW*, ULONG, void*, ULONG*, ULONG*)> profile("DrvQueryColorProfile");
  SetLastError(0);
  EXPECT_FALSE(profile.fn(nullptr, nullptr, 0, nullptr, nullptr, nullptr));
  EXPECT_EQ(DWORD(ERROR_NOT_SUPPORTED), GetLastError());
  Export<INT(WINAPI*)(HANDLE, HDC, int, ULONG, PVOID, ULONG, PVOID)> event("DrvDocumentEvent");
  DEVMODEW dm{};
  // Starts out non-null, so the null found afterwards shows that the event handler filled the
  // output with no replacement device mode.
  DEVMODEW* replaced = &dm;
  EXPECT_EQ(DOCUMENTEVENT_SUCCESS,
            event.fn(nullptr, nullptr, DOCUMENTEVENT_CREATEDCPRE, 0, nullptr, sizeof replaced, &replaced));
  EXPECT_EQ(nullptr, replaced);
  // An event number the test picks at random range still reports success, so a caller is not
  // stopped by events the driver does not handle.
  EXPECT_EQ(DOCUMENTEVENT_SUCCESS, event.fn(nullptr, nullptr, 999, 0, nullptr, 0, nullptr));
}

// Returns 0xFFFFFFFF when the value cannot be read, so a stored value of that same number cannot
// be told from a missing one. cb is zeroed first and then set by the read.
DWORD ReadDword(HANDLE printer, const char16_t* name, DWORD* cb) {
  DWORD type = 0, value = 0;
  *cb = 0;
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, reinterpret_cast<BYTE*>(&value), 4, cb) !=
      ERROR_SUCCESS)
    return 0xFFFFFFFF;
  return value;
}

TEST_F(UicTest, PrinterEventsAndDriverUpgrade) {
  PRINTER_INFO_2W info{};
  info.pPrinterName = (LPWSTR)u"Annex";
  info.pDriverName = (LPWSTR)ZPLAT_DEFAULT_DRIVER;
  info.pPortName = (LPWSTR)u"LPT1:";
  // The installing user's stored authentication settings go into the first stored record.
  std::u16string authKey =
      std::u16string(u"Software\\VALMORE ESTRIX\\") + ZPLAT_DEFAULT_DRIVER + u"\\Annex\\Authentication";
  HKEY hAuth = nullptr;
  // The key must exist before AddPrinterW, because the record is first stored while the printer is
  // being added.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, authKey.c_str(), 0, nullptr, 0, KEY_WRITE,
                                           nullptr, &hAuth, nullptr));
  ASSERT_EQ(ERROR_SUCCESS,
            RegSetValueExW(hAuth, u"UserName", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"bob"), 8));
  RegCloseKey(hAuth);
  HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
  ASSERT_NE(nullptr, added);
  ClosePrinter(added);
  {
    OpenedPrinter annex(0, u"Annex");
    WCHAR szUser[81] = {};
    DWORD type = 0, cb = 0;
    ASSERT_EQ(DWORD(ERROR_SUCCESS), GetPrinterDataW(annex, (LPWSTR)u"FakeBidiUser", &type,
                                                    reinterpret_cast<BYTE*>(szUser), sizeof szUser, &cb));
    EXPECT_EQ(std::u16string(u"bob"), std::u16string(szUser));
  }
  {
    OpenedPrinter annex(0, u"Annex");
    DWORD cb = 0;
    // Adding the printer must have run the driver's set-up already; no event has been sent by the
    // test up to here.
    EXPECT_EQ(1u, ReadDword(annex, u"InitializeData", &cb));
    // Large enough for either chunk, so the 756 reported for the second is its true stored length
    // and not a cut one.
    BYTE chunk[1024];
    DWORD type = 0;
    EXPECT_EQ(DWORD(ERROR_SUCCESS),
              GetPrinterDataW(annex, (LPWSTR)u"Private DevMode01", &type, chunk, 1024, &cb));
    EXPECT_EQ(1024u, cb);
    EXPECT_EQ(DWORD(ERROR_SUCCESS),
              GetPrinterDataW(annex, (LPWSTR)u"Private DevMode02", &type, chunk, 1024, &cb));
    EXPECT_EQ(756u, cb);
    EXPECT_EQ(0xFFFFFFFFu,
              ReadDword(annex, u"DriverAPI_DDAProc", &cb));  // the model has no driver-API modules
    // This printer was added on LPT1:, so no address may be stored; the shipped test checks the
    // opposite for a TCP/IP port.
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND),
              GetPrinterDataW(annex, (LPWSTR)u"IPAddress", &type, chunk, 1024, &cb));
  }
  for (INT event : {PRINTER_EVENT_ADD_CONNECTION, PRINTER_EVENT_DELETE_CONNECTION,
                    PRINTER_EVENT_CACHE_REFRESH, PRINTER_EVENT_CACHE_DELETE})
    EXPECT_TRUE(ZPlatSendPrinterEvent(u"Annex", event, 0)) << event;
  // A known event that the driver refuses and an unknown number must fail in the same way, with
  // the error set anew each time.
  for (INT event : {PRINTER_EVENT_DELETE, 99}) {
    SetLastError(0);
    EXPECT_FALSE(ZPlatSendPrinterEvent(u"Annex", event, 0)) << event;
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
  }
  // Level 1 is accepted and level 2 refused with an error code, so the upgrade entry must look at
  // the level it is given.
  EXPECT_TRUE(ZPlatUpgradePrinterDriver(u"Annex", 1));
  SetLastError(0);
  EXPECT_FALSE(ZPlatUpgradePrinterDriver(u"Annex", 2));
  EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
  Export<PFN_DrvDriverEvent> driverEvent("DrvDriverEvent");
  EXPECT_TRUE(driverEvent.fn(DRIVER_EVENT_INITIALIZE, 1, nullptr, 0));
}

TEST_F(UicTest, StoredDefaultAndDeviceRecordFallBackTogether) {
  DEVMODEW in{};
  in.dmSize = sizeof in;
  in.dmFields = DM_COPIES;
  in.dmCopies = 6;
  StoreDefault(Document(&in));
  OpenedPrinter printer(PRINTER_ALL_ACCESS);
  // A device record with a full first chunk and no second one discards the stored default whole,
  // its valid public part included.
  DevModeObject* obj = NewObject();
  // Five options differ from the default record's three, so the capability answer shows which
  // record was used: 18506 means the stored pair with 6 copies, 18301 the defaults of both.
  obj->dev.DevOption.nOptionCount = 5;
  // Without this deletion the chunk left by set-up would complete the record, and the incomplete
  // case would not be tested.
  DeletePrinterDataW(printer, (LPWSTR)u"Private DevMode02");  // the one the printer's set-up stored
  ASSERT_EQ(DWORD(ERROR_SUCCESS), SetPrinterDataW(printer, (LPWSTR)u"Private DevMode01", REG_BINARY,
                                                  reinterpret_cast<BYTE*>(&obj->dev), 1024));
  EXPECT_EQ(1, Obj(Document()).dm.dmCopies);
  EXPECT_EQ(DC_COPIES * 1000 + 1 + 300, DeviceCapabilitiesW(Name(), nullptr, DC_COPIES, nullptr, nullptr));
  // With both chunks the stored default and its device record are used.
  ASSERT_EQ(DWORD(ERROR_SUCCESS), SetPrinterDataW(printer, (LPWSTR)u"Private DevMode02", REG_BINARY,
                                                  reinterpret_cast<BYTE*>(&obj->dev) + 1024, 756));
  EXPECT_EQ(6, Obj(Document()).dm.dmCopies);
  EXPECT_EQ(DC_COPIES * 1000 + 6 + 500, DeviceCapabilitiesW(Name(), nullptr, DC_COPIES, nullptr, nullptr));
  // A damaged stored device mode takes the stored device record with it.
  std::vector<BYTE> damaged = Document(&in);
  reinterpret_cast<DevModeObject*>(damaged.data())->oem.nCopies = 9;  // checksum no longer matches
  StoreDefault(damaged);
  EXPECT_EQ(1, Obj(Document()).dm.dmCopies);
  // The answer ends in 301, not 501: the intact five-option record in printer data is ignored as
  // long as the device mode beside it is damaged.
  EXPECT_EQ(DC_COPIES * 1000 + 1 + 300, DeviceCapabilitiesW(Name(), nullptr, DC_COPIES, nullptr, nullptr));
  // An impossible option count in the stored record gives the defaults of both.
  StoreDefault(Document(&in));
  // Getting 6 again first shows that the pair works once more, so the fallback below can be put
  // down to the option count alone.
  EXPECT_EQ(6, Obj(Document()).dm.dmCopies);
  obj->dev.DevOption.nOptionCount = 65;
  ASSERT_EQ(DWORD(ERROR_SUCCESS), SetPrinterDataW(printer, (LPWSTR)u"Private DevMode01", REG_BINARY,
                                                  reinterpret_cast<BYTE*>(&obj->dev), 1024));
  ASSERT_EQ(DWORD(ERROR_SUCCESS), SetPrinterDataW(printer, (LPWSTR)u"Private DevMode02", REG_BINARY,
                                                  reinterpret_cast<BYTE*>(&obj->dev) + 1024, 756));
  EXPECT_EQ(1, Obj(Document()).dm.dmCopies);
  EXPECT_EQ(DC_COPIES * 1000 + 1 + 300, DeviceCapabilitiesW(Name(), nullptr, DC_COPIES, nullptr, nullptr));
  free(obj);
}

// Run by the round-trip test in a process of its own: writes the driver's device mode, as
// DocumentPropertiesW gives it there, into the file ZEDQ_UIC_ROUND_TRIP names.
TEST(UicSecondProcess, WriteDocumentDevMode) {
  // The variable is set just for a child process, so an ordinary run of the whole program skips
  // this test.
  const char* path = getenv("ZEDQ_UIC_ROUND_TRIP");
  if (!path) GTEST_SKIP() << "only run by UicTest.DefaultReadBackInASecondProcessIsTheSame";
  std::vector<BYTE> out(kDevModeSize);
  // On failure the test ends before the file is created, and the child's exit status tells the
  // parent.
  ASSERT_EQ(IDOK, DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(out.data()),
                                      nullptr, DM_OUT_BUFFER));
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the process exits.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
}

TEST_F(UicTest, DefaultReadBackInASecondProcessIsTheSame) {
  DEVMODEW in{};
  in.dmSize = sizeof in;
  in.dmFields = DM_COPIES | DM_ORIENTATION;
  in.dmCopies = 7;
  in.dmOrientation = DMORIENT_LANDSCAPE;
  std::vector<BYTE> stored = Document(&in);
  // Document returns sizeof(DevModeObject) bytes, while the child writes exactly kDevModeSize; the
  // sizes must match for the comparison below.
  stored.resize(kDevModeSize);
  StoreDefault(stored);
  // A stored default counts only with a complete device record, so both are written before the
  // child starts.
  StoreDeviceRecord();

  std::string file = HostRoot() + "/round-trip.bin";
  setenv("ZEDQ_UIC_ROUND_TRIP", file.c_str(), 1);
  // The link names the running program, so the child runs the same build whatever directory the
  // test was started from.
  std::string self = fs::read_symlink("/proc/self/exe");
  const char* argv[] = {self.c_str(), "--gtest_filter=UicSecondProcess.WriteDocumentDevMode", nullptr};
  pid_t pid = 0;
  // The child gets the current environment, so both the result path and the ZEDQ_DRIVER_DIR from
  // SetUp reach it.
  ASSERT_EQ(0, posix_spawn(&pid, self.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ));
  int status = 0;
  waitpid(pid, &status, 0);
  unsetenv("ZEDQ_UIC_ROUND_TRIP");
  // A skipped test also exits with 0, so this alone does not prove that the file was written; the
  // size check below does.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream f(file, std::ios::binary);
  std::vector<BYTE> back((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_EQ(stored.size(), back.size());
  EXPECT_EQ(7, Obj(back).dm.dmCopies);
  EXPECT_EQ(Obj(stored).oem.dwCheckSum, Obj(back).oem.dwCheckSum);
  // Bytes 220 to 223 are never written; everything else is the same.
  for (size_t i = 0; i < stored.size(); ++i) {
    if (i < 220 || i >= 224) {
      ASSERT_EQ(stored[i], back[i]) << i;
    }
  }
}

// The device mode the driver gives out in a host program of the given file name (a copy of this
// test program run under that name).
std::vector<BYTE> DevModeInHost(const std::string& root, const std::string& hostName) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const fs::path host = fs::path(root) / "host" / hostName;
  fs::create_directories(host.parent_path());
  // Overwriting is needed because the same host name comes up in more than one case under one
  // root.
  fs::copy_file(self, host, fs::copy_options::overwrite_existing);
  const std::string file = root + "/host-devmode.bin";
  // Removes the result of an earlier case, so that a child that writes nothing cannot pass off old
  // bytes as its own.
  fs::remove(file);
  setenv("ZEDQ_UIC_ROUND_TRIP", file.c_str(), 1);
  const char* oldPath = getenv("LD_LIBRARY_PATH");
  // Copied at once, since the pointer from getenv may stop being valid when setenv changes the
  // variable.
  const std::string savedPath = oldPath ? oldPath : "";
  // The copy runs from another directory, so libraries found relative to the original program
  // could be missed. The original's directory and the lib directory beside it go in front of any
  // existing path.
  const std::string libs = self.parent_path().string() + ":" +
                           (self.parent_path().parent_path() / "lib").string() +
                           (oldPath ? ":" + savedPath : "");
  setenv("LD_LIBRARY_PATH", libs.c_str(), 1);
  const char* argv[] = {host.c_str(), "--gtest_filter=UicSecondProcess.WriteDocumentDevMode", nullptr};
  pid_t pid = 0;
  // With -1 WIFEXITED is false, so a spawn that failed is reported below in the same way as a
  // child that crashed.
  int status = -1;
  if (posix_spawn(&pid, host.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) == 0)
    waitpid(pid, &status, 0);
  // An unset variable is restored as unset and not as an empty string, which the loader could
  // treat differently.
  if (oldPath)
    setenv("LD_LIBRARY_PATH", savedPath.c_str(), 1);
  else
    unsetenv("LD_LIBRARY_PATH");
  unsetenv("ZEDQ_UIC_ROUND_TRIP");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << hostName;
  std::ifstream f(file, std::ios::binary);
  // A missing file gives an empty vector, which the caller catches by its size before looking at
  // any field.
  return std::vector<BYTE>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The spreadsheet program with the user's Excel job control on gets device modes without the
// duplex field; another program, or the control off, keeps it.
TEST_F(UicTest, ExcelJobControlTakesTheDuplexFieldOnlyInTheSpreadsheetProgram) {
  OpenedPrinter printer;
  WCHAR driver[MAX_PATH] = {};
  DWORD cb = 0;
  // The first call has no buffer and is expected to fail; it serves to learn the byte count for
  // the second.
  GetPrinterDriverW(printer, nullptr, 1, nullptr, 0, &cb);
  std::vector<BYTE> info(cb);
  ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 1, info.data(), cb, &cb));
  lstrcpynW(driver, reinterpret_cast<DRIVER_INFO_1W*>(info.data())->pName, MAX_PATH);
  const std::u16string key =
      u"Software\\VALMORE ESTRIX\\" + std::u16string(driver) + u"\\" + std::u16string(Name());
  struct Case {
    const char* host;
    DWORD control;
    // Whether DM_DUPLEX must remain in dmFields. The rows show that letter case does not matter,
    // but the whole name with its extension must match: EXCELX.EXE and EXCEL.COM keep the field.
    bool duplex;
  } cases[] = {{"EXCEL.EXE", 1, false},
               {"excel.exe", 1, false},
               {"EXCEL.EXE", 0, true},
               {"EXCELX.EXE", 1, true},
               {"EXCEL.COM", 1, true}};
  for (const Case& c : cases) {
    HKEY hk = nullptr;
    // Creates the key in the first round and opens the existing one later, so each round
    // overwrites the control value of the round before.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &hk, nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(hk, u"ExcelJobCtrl", 0, REG_DWORD,
                                            reinterpret_cast<const BYTE*>(&c.control), sizeof c.control));
    RegCloseKey(hk);
    // The host name belongs to a process, so each row needs a child of its own, started after the
    // registry value is in place.
    std::vector<BYTE> out = DevModeInHost(HostRoot(), c.host);
    ASSERT_EQ(size_t(kDevModeSize), out.size()) << c.host;
    EXPECT_EQ(c.duplex, (Obj(out).dm.dmFields & DM_DUPLEX) != 0) << c.host << " " << c.control;
  }
}

// The same calls against the build's own driver folder: the shipped model with the real ZEDQ_PRC.
class ShippedUicTest : public zplat::test::HostTest {};

TEST_F(ShippedUicTest, ApplicationCallsKeepTheirContract) {
  EXPECT_EQ(kDevModeSize, DocumentPropertiesW(nullptr, nullptr, Name(), nullptr, nullptr, 0));
  std::vector<BYTE> out(kDevModeSize);
  ASSERT_EQ(IDOK, DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(out.data()),
                                      nullptr, DM_OUT_BUFFER));
  const DevModeObject& o = *reinterpret_cast<const DevModeObject*>(out.data());
  EXPECT_EQ(0x401, o.dm.dmSpecVersion);
  EXPECT_EQ(220, o.dm.dmSize);
  EXPECT_EQ(7676, o.dm.dmDriverExtra);
  EXPECT_EQ(DOCDMODE_SIGNATURE, o.DevModeSignature);
  EXPECT_EQ(Checksum(o.oem), o.oem.dwCheckSum);
  EXPECT_EQ(DRIVER_VERSION, o.dm.dmDriverVersion);
  EXPECT_STREQ(OEMDEV_MODEL_NAME, o.oem.szModelName);
  DEVMODEW in{};
  in.dmSize = sizeof in;
  in.dmFields = DM_COPIES;
  in.dmCopies = 3;
  std::vector<BYTE> merged(kDevModeSize);
  ASSERT_EQ(IDOK, DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(merged.data()),
                                      &in, DM_OUT_BUFFER | DM_IN_BUFFER));
  EXPECT_EQ(3, reinterpret_cast<const DevModeObject*>(merged.data())->dm.dmCopies);
  Export<PFN_DrvConvertDevMode> convert("DrvConvertDevMode");
  // One byte less than the 7896 needed, the smallest shortage that must be refused.
  LONG size = 7895;
  EXPECT_FALSE(convert.fn(Name(), reinterpret_cast<DEVMODEW*>(out.data()),
                          reinterpret_cast<DEVMODEW*>(out.data()), &size, CDM_CONVERT));
  EXPECT_EQ(DWORD(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  EXPECT_TRUE(ZPlatSendPrinterEvent(Name(), PRINTER_EVENT_INITIALIZE, 0));
  OpenedPrinter printer;
  DWORD cb = 0;
  EXPECT_EQ(1u, ReadDword(printer, u"InitializeData", &cb));
  // The default printer's port is a TCP/IP port: its address is stored at set-up.
  WCHAR szAddress[64] = {};
  DWORD type = 0;
  ASSERT_EQ(DWORD(ERROR_SUCCESS), GetPrinterDataW(printer, (LPWSTR)u"IPAddress", &type,
                                                  reinterpret_cast<BYTE*>(szAddress), sizeof szAddress, &cb));
  EXPECT_EQ(std::u16string(u"192.168.1.20"), std::u16string(szAddress));
}

TEST_F(ShippedUicTest, CapabilitiesOfTheShippedModel) {
  struct Fixed {
    WORD index;
    int answer;
  } fixed[] = {{DC_SIZE, 220}, {DC_EXTRA, 7676}, {DC_VERSION, 0x401}, {DC_DRIVER, DRIVER_VERSION}};
  for (const Fixed& f : fixed)
    EXPECT_EQ(f.answer, DeviceCapabilitiesW(Name(), nullptr, f.index, nullptr, nullptr));
  // Masked because the answer may hold further field bits; the test requires that the driver's own
  // set is present.
  EXPECT_EQ(DWORD(DOCDMODE_FIELDS),
            DWORD(DeviceCapabilitiesW(Name(), nullptr, DC_FIELDS, nullptr, nullptr)) & DOCDMODE_FIELDS);
  EXPECT_GE(DeviceCapabilitiesW(Name(), nullptr, DC_COPIES, nullptr, nullptr), 1);
  // List answers fill exactly as many entries as the count promised.
  struct List {
    WORD index;
    // Bytes for one entry: a WORD for a paper, a POINT for a size, a DWORD for a media type, and
    // 64 UTF-16 units, 128 bytes, for a name.
    size_t entry;
  } lists[] = {
      {DC_PAPERS, 2}, {DC_PAPERSIZE, 8}, {DC_PAPERNAMES, 128}, {DC_MEDIATYPES, 4}, {DC_MEDIATYPENAMES, 128}};
  for (const List& l : lists) {
    int n = DeviceCapabilitiesW(Name(), nullptr, l.index, nullptr, nullptr);
    ASSERT_GT(n, 0) << l.index;
    // The extra 64 bytes are a guard zone. With 10 paper names the buffer would be 1280 + 64
    // bytes, and the loop below checks bytes 1280 to 1343 for the fill.
    std::vector<BYTE> out(size_t(n) * l.entry + 64, 0xCD);
    EXPECT_EQ(n,
              DeviceCapabilitiesW(Name(), nullptr, l.index, reinterpret_cast<LPWSTR>(out.data()), nullptr));
    for (size_t i = size_t(n) * l.entry; i < out.size(); ++i) ASSERT_EQ(0xCD, out[i]) << l.index << " " << i;
  }
  // Every index has an answer or GDI_ERROR, also for a foreign device mode.
  DEVMODEW foreign{};
  foreign.dmSize = sizeof foreign;
  for (WORD index = DC_FIELDS; index <= DC_MEDIATYPES; ++index) {
    // 64 KB is given for every index, since an index may return a list whose entry size this loop
    // does not know.
    std::vector<BYTE> out(1 << 16);
    int n = DeviceCapabilitiesW(Name(), nullptr, index, nullptr, &foreign);
    // Asking for the count and asking for the data must agree, because applications size their
    // buffer from the first answer.
    EXPECT_EQ(n, DeviceCapabilitiesW(Name(), nullptr, index, reinterpret_cast<LPWSTR>(out.data()), &foreign))
        << index;
    EXPECT_GE(n, -1) << index;
  }
}

}  // namespace
