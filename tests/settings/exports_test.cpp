// The device-mode and capability exports of ZEDQ_PRC.DLL, bound by name as the printer-interface
// module and the rendering core bind them, on the shipped model and a fresh host state per test.
#include <gtest/gtest.h>
#include <windows.h>
#include <winreg.h>
#include <winspool.h>
#include <zplat/paths.h>
#include <zplat/testkit.h>

#include <cstring>
#include <string>
#include <vector>

#include "settings/devcaps.h"
#include "settings/oemdevcore.h"

struct ModelDataFile;

namespace {

typedef WORD(WINAPI* PFN_GetDriverVersion)();
typedef BOOL(WINAPI* PFN_ResetDocDMode)(DEVMODEW*, OEMDEV*, ULONGLONG, LPCWSTR);
typedef BOOL(WINAPI* PFN_ResetDevDMode)(DEVDMODE*, void*, void*);
typedef void(WINAPI* PFN_ResetDevOption)(DEVOPTION*);
typedef void(WINAPI* PFN_NormalizeDMode)(DEVMODEW*, OEMDEV*, void*, LPCWSTR, DEVDMODE*);
typedef DWORD(WINAPI* PFN_GetDefaultInPaperKey)(CHAR*, DWORD, ModelDataFile*);
typedef BOOL(WINAPI* PFN_UpdateCmnDModeArea)(DEVMODEW*, OEMDEV*, DEVDMODE*, ULONGLONG, LPCWSTR);
typedef BOOL(WINAPI* PFN_MergeDMode)(DEVMODEW*, OEMDEV*, ULONGLONG, const DEVMODEW*, LPCWSTR,
                                     const DEVOPTION*);
typedef DWORD(WINAPI* PFN_DeviceCapabilities)(DEVMODEW*, OEMDEV*, DEVDMODE*, void*, WORD, void*, HANDLE);
typedef OEMDEV*(WINAPI* PFN_FindOEMDevPtr)(DEVMODEW*);

const char16_t kPrinter[] = u"QN450-3";

template <typename F>
F Bind(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

class PrcExportsTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    std::u16string path = zplat::WindowsPathFromLinux(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_PRC.DLL");
    prc_ = LoadLibraryW(path.c_str());
    ASSERT_NE(nullptr, prc_);
    getDriverVersion = Bind<PFN_GetDriverVersion>(prc_, "Prc_GetDriverVersion");
    resetDoc = Bind<PFN_ResetDocDMode>(prc_, "Prc_ResetDocDMode");
    resetDev = Bind<PFN_ResetDevDMode>(prc_, "Prc_ResetDevDMode");
    resetDevOption = Bind<PFN_ResetDevOption>(prc_, "Prc_ResetDevOption");
    normalize = Bind<PFN_NormalizeDMode>(prc_, "Prc_NormalizeDMode");
    paperKey = Bind<PFN_GetDefaultInPaperKey>(prc_, "Prc_GetDefaultInPaperKey");
    update = Bind<PFN_UpdateCmnDModeArea>(prc_, "Prc_UpdateCmnDModeArea");
    merge = Bind<PFN_MergeDMode>(prc_, "Prc_MergeDMode");
    devcaps = Bind<PFN_DeviceCapabilities>(prc_, "Prc_DeviceCapabilities");
    findOemDev = Bind<PFN_FindOEMDevPtr>(prc_, "FindOEMDevPtr");
    ASSERT_TRUE(getDriverVersion && resetDoc && resetDev && resetDevOption && normalize && paperKey &&
                update && merge && devcaps && findOemDev);
  }
  void TearDown() override {
    if (prc_) FreeLibrary(prc_);
    HostTest::TearDown();
  }

  // A device mode framed as the printer-interface module frames it, then reset.
  void Reset(DOCDMODE* doc, DEVDMODE* dev, HANDLE hPrinter = nullptr) {
    memset(doc, 0, sizeof *doc);
    doc->dm.dmSpecVersion = 0x401;
    doc->dm.dmDriverVersion = getDriverVersion();
    doc->dm.dmSize = sizeof(DEVMODEW);
    doc->dm.dmDriverExtra = DOCDMODE_DRIVER_EXTRA;
    doc->dm.dmFields = DOCDMODE_FIELDS;
    doc->DevModeSignature = DOCDMODE_SIGNATURE;
    doc->oem.hPrinter = reinterpret_cast<uintptr_t>(hPrinter);
    ASSERT_TRUE(resetDoc(&doc->dm, &doc->oem, 0, kPrinter));
    ASSERT_TRUE(resetDev(dev, nullptr, nullptr));
  }

  HMODULE prc_ = nullptr;
  PFN_GetDriverVersion getDriverVersion = nullptr;
  PFN_ResetDocDMode resetDoc = nullptr;
  PFN_ResetDevDMode resetDev = nullptr;
  PFN_ResetDevOption resetDevOption = nullptr;
  PFN_NormalizeDMode normalize = nullptr;
  PFN_GetDefaultInPaperKey paperKey = nullptr;
  PFN_UpdateCmnDModeArea update = nullptr;
  PFN_MergeDMode merge = nullptr;
  PFN_DeviceCapabilities devcaps = nullptr;
  PFN_FindOEMDevPtr findOemDev = nullptr;
};

TEST_F(PrcExportsTest, ResetGivesAConsistentDeviceMode) {
  EXPECT_EQ(0x0100, getDriverVersion());
  zplat::test::OpenedPrinter printer;
  DOCDMODE doc;
  DEVDMODE dev;
  Reset(&doc, &dev, printer);
  EXPECT_TRUE(IsValidOemDev(&doc.oem));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(printer.get()), +doc.oem.hPrinter);
  EXPECT_EQ(+doc.oem.nPaperSize, doc.dm.dmPaperSize);
  EXPECT_EQ(+doc.oem.sizPaper.cx, doc.dm.dmPaperWidth);
  EXPECT_EQ(+doc.oem.nCopies, doc.dm.dmCopies);
  EXPECT_EQ(+doc.oem.nResoH, doc.dm.dmPrintQuality);
  EXPECT_TRUE(doc.dm.dmFields & DM_COLLATE);
  EXPECT_EQ(std::u16string(kPrinter), std::u16string(doc.dm.dmDeviceName));
  EXPECT_EQ(&doc.oem, findOemDev(&doc.dm));
  EXPECT_EQ(65534, dev.HTInfo.ColorInfo.Cyan.Y);
  // The reserved bytes and the colour adjustment are cleared whatever the record held.
  memset(&dev, 0xAB, sizeof dev);
  ASSERT_TRUE(resetDev(&dev, nullptr, nullptr));
  EXPECT_EQ(65534, dev.HTInfo.ColorInfo.Cyan.Y);
  for (BYTE b : dev.abyReserved1636) EXPECT_EQ(0, b);
  const BYTE* adjustment = reinterpret_cast<const BYTE*>(&dev.ColorAdjustment);
  for (size_t i = 0; i < sizeof dev.ColorAdjustment; ++i) EXPECT_EQ(0, adjustment[i]) << i;

  // Without a record the public part stays as it is.
  DEVMODEW before = doc.dm;
  EXPECT_TRUE(resetDoc(&doc.dm, nullptr, 0, kPrinter));
  EXPECT_EQ(0, memcmp(&before, &doc.dm, sizeof before));
  DEVOPTION opt;
  resetDevOption(&opt);
  EXPECT_EQ(0, memcmp(&opt, &dev.DevOption, sizeof opt));
  resetDevOption(nullptr);
}

TEST_F(PrcExportsTest, EasySetFirstOEMDevIsTakenOnlyWhenWholeAndConsistent) {
  DOCDMODE doc;
  DEVDMODE dev;
  Reset(&doc, &dev);
  OEMDEV plain = doc.oem;
  OEMDEV favourite = plain;
  favourite.nCopies = 7;
  SetOemDevChecksum(&favourite);
  OEMDEV corrupt = favourite;
  corrupt.nCopies = 8;  // checksum no longer matches
  OEMDEV foreign = favourite;
  strcpy(foreign.szModelName, "OTHER");
  SetOemDevChecksum(&foreign);
  struct Case {
    const char* name;
    const OEMDEV* value;
    DWORD size;
    DWORD type;
    WORD copies;
  } cases[] = {
      {"a whole record", &favourite, sizeof(OEMDEV), REG_BINARY, 7},
      {"one byte short", &favourite, sizeof(OEMDEV) - 1, REG_BINARY, plain.nCopies},
      {"checksum wrong", &corrupt, sizeof(OEMDEV), REG_BINARY, plain.nCopies},
      {"another model", &foreign, sizeof(OEMDEV), REG_BINARY, plain.nCopies},
      {"not binary", &favourite, sizeof(OEMDEV), REG_SZ, plain.nCopies},
  };
  zplat::test::OpenedPrinter printer(PRINTER_ACCESS_ADMINISTER);
  for (const Case& c : cases) {
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS),
              SetPrinterDataW(printer, const_cast<LPWSTR>(u"EasySetFirstOEMDev"), c.type,
                              reinterpret_cast<LPBYTE>(const_cast<OEMDEV*>(c.value)), c.size));
    OEMDEV r;
    memset(&r, 0, sizeof r);
    EXPECT_TRUE(resetDoc(nullptr, &r, 0, kPrinter));
    EXPECT_EQ(c.copies, +r.nCopies) << c.name;
    EXPECT_TRUE(IsValidOemDev(&r)) << c.name;
  }
}

TEST_F(PrcExportsTest, DefaultInPaperKeySizeQueries) {
  DWORD needed = paperKey(nullptr, 0, nullptr);
  ASSERT_GT(needed, 1u);
  std::vector<CHAR> key(needed, 'x');
  EXPECT_EQ(needed, paperKey(key.data(), needed, nullptr));
  EXPECT_EQ(needed - 1, strlen(key.data()));
  CHAR small[3] = {'x', 'x', 'x'};
  EXPECT_EQ(needed, paperKey(small, 3, nullptr));
  EXPECT_EQ(key[0], small[0]);
  EXPECT_EQ(key[1], small[1]);
  EXPECT_EQ(0, small[2]);
}

TEST_F(PrcExportsTest, DeviceCapabilitiesAnswers) {
  zplat::test::OpenedPrinter printer;
  DOCDMODE doc;
  DEVDMODE dev;
  Reset(&doc, &dev, printer);
  auto ask = [&](WORD index, void* out = nullptr) {
    return devcaps(&doc.dm, &doc.oem, &dev, nullptr, index, out, nullptr);
  };
  const DWORD kNone = GDI_ERROR;
  struct {
    WORD index;
    DWORD answer;
  } fixed[] = {
      {0, kNone},
      {DC_FIELDS, doc.dm.dmFields},
      {DC_BINS, kNone},
      {DC_DUPLEX, 1},
      {DC_SIZE, 220},
      {DC_EXTRA, DOCDMODE_DRIVER_EXTRA},
      {DC_VERSION, 0x401},
      {DC_DRIVER, 0x100},
      {DC_BINNAMES, kNone},
      {DC_FILEDEPENDENCIES, kNone},
      {DC_ORIENTATION, 90},
      {DC_BINADJUST, kNone},
      {DC_EMF_COMPLIANT, kNone},
      {DC_DATATYPE_PRODUCED, kNone},
      {DC_COLLATE, 1},
      {DC_MANUFACTURER, kNone},
      {DC_MODEL, kNone},
      {DC_PERSONALITY, kNone},
      {DC_PRINTERMEM, kNone},
      {DC_NUP, kNone},
      {36, kNone},
  };
  for (auto& c : fixed) EXPECT_EQ(c.answer, ask(c.index)) << c.index;
  EXPECT_EQ(kNone, devcaps(nullptr, &doc.oem, &dev, nullptr, DC_FIELDS, nullptr, nullptr));
  EXPECT_EQ(kNone, devcaps(&doc.dm, nullptr, &dev, nullptr, DC_FIELDS, nullptr, nullptr));

  // The true-type answer follows nTTFont; the orientation bRotate270.
  const struct {
    BYTE tt;
    DWORD answer;
  } tt[] = {{0, DCTT_SUBDEV}, {1, DCTT_DOWNLOAD}, {2, 0}};
  for (auto& c : tt) {
    doc.oem.nTTFont = c.tt;
    EXPECT_EQ(c.answer, ask(DC_TRUETYPE));
  }
  doc.oem.bRotate270 = 1;
  EXPECT_EQ(270u, ask(DC_ORIENTATION));

  // Lists: the count without a buffer equals the count with one, and the buffer holds them.
  DWORD papers = ask(DC_PAPERS);
  ASSERT_GT(papers, 0u);
  std::vector<WORD> codes(papers);
  EXPECT_EQ(papers, ask(DC_PAPERS, codes.data()));
  std::vector<POINT> sizes(papers);
  EXPECT_EQ(papers, ask(DC_PAPERSIZE, sizes.data()));
  std::vector<WCHAR> names(64 * papers);
  EXPECT_EQ(papers, ask(DC_PAPERNAMES, names.data()));
  EXPECT_EQ(papers, ask(DC_MEDIAREADY));
  bool sawA4 = false;
  for (DWORD i = 0; i < papers; ++i)
    if (codes[i] == 9) {
      sawA4 = true;
      EXPECT_EQ(2100, sizes[i].x);
      EXPECT_EQ(2970, sizes[i].y);
    }
  EXPECT_TRUE(sawA4);
  DWORD resolutions = ask(DC_ENUMRESOLUTIONS);
  ASSERT_GT(resolutions, 0u);
  std::vector<LONG> pairs(2 * resolutions);
  EXPECT_EQ(resolutions, ask(DC_ENUMRESOLUTIONS, pairs.data()));
  DWORD media = ask(DC_MEDIATYPES);
  std::vector<DWORD> mediaCodes(media + 1, 0xEEEEEEEE);
  EXPECT_EQ(media, ask(DC_MEDIATYPES, mediaCodes.data()));
  EXPECT_EQ(0xEEEEEEEEu, mediaCodes[media]);
  std::vector<WCHAR> mediaNames(64 * media + 1, 0xEEEE);
  EXPECT_EQ(media, ask(DC_MEDIATYPENAMES, mediaNames.data()));
  EXPECT_EQ(0xEEEE, mediaNames[64 * media]);

  POINT extent = {};
  DWORD packed = ask(DC_MINEXTENT, &extent);
  EXPECT_EQ(static_cast<DWORD>((extent.x & 0xFFFF) | ((extent.y & 0xFFFF) << 16)), packed);
  EXPECT_GT(extent.x, 0);
  POINT maxExtent = {};
  ask(DC_MAXEXTENT, &maxExtent);
  EXPECT_GT(maxExtent.x, extent.x);
  EXPECT_GT(maxExtent.y, extent.y);
  EXPECT_GT(ask(DC_COPIES), 1u);
}

TEST_F(PrcExportsTest, MergeTakesOnlyWhatTheModelOffers) {
  zplat::test::OpenedPrinter printer;
  DOCDMODE doc;
  DEVDMODE dev;
  Reset(&doc, &dev, printer);
  DWORD maxCopies = devcaps(&doc.dm, &doc.oem, &dev, nullptr, DC_COPIES, nullptr, nullptr);
  struct Case {
    const char* name;
    DWORD fields;
    void (*set)(DEVMODEW&);
    void (*check)(const OEMDEV& before, const OEMDEV& after, DWORD maxCopies);
  } cases[] = {
      {"orientation 2", DM_ORIENTATION, [](DEVMODEW& d) { d.dmOrientation = 2; },
       [](const OEMDEV&, const OEMDEV& a, DWORD) { EXPECT_EQ(2, +a.nOrientation); }},
      {"orientation 3 is ignored", DM_ORIENTATION, [](DEVMODEW& d) { d.dmOrientation = 3; },
       [](const OEMDEV& b, const OEMDEV& a, DWORD) { EXPECT_EQ(+b.nOrientation, +a.nOrientation); }},
      {"copies 0", DM_COPIES, [](DEVMODEW& d) { d.dmCopies = 0; },
       [](const OEMDEV&, const OEMDEV& a, DWORD) { EXPECT_EQ(1, +a.nCopies); }},
      {"copies -5", DM_COPIES, [](DEVMODEW& d) { d.dmCopies = -5; },
       [](const OEMDEV&, const OEMDEV& a, DWORD) { EXPECT_EQ(1, +a.nCopies); }},
      {"copies above the limit", DM_COPIES, [](DEVMODEW& d) { d.dmCopies = 32000; },
       [](const OEMDEV&, const OEMDEV& a, DWORD m) { EXPECT_EQ(m, +a.nCopies); }},
      {"copies without the flag", 0, [](DEVMODEW& d) { d.dmCopies = 3; },
       [](const OEMDEV& b, const OEMDEV& a, DWORD) { EXPECT_EQ(+b.nCopies, +a.nCopies); }},
      {"paper by size within 3", DM_PAPERSIZE,
       [](DEVMODEW& d) {
         d.dmPaperSize = 0;
         d.dmPaperWidth = 2102;
         d.dmPaperLength = 2968;
       },
       [](const OEMDEV&, const OEMDEV& a, DWORD) { EXPECT_EQ(9, +a.nPaperSize); }},
      {"paper by size beyond 3 is the user size", DM_PAPERSIZE,
       [](DEVMODEW& d) {
         d.dmPaperSize = 0;
         d.dmPaperWidth = 2104;
         d.dmPaperLength = 2970;
       },
       [](const OEMDEV&, const OEMDEV& a, DWORD) {
         EXPECT_EQ(256, +a.nPaperSize);
         EXPECT_EQ(2104, +a.sizInUserDefPaperMM.cx);
         EXPECT_EQ(2104, +a.sizPaper.cx);
       }},
      {"unknown paper code", DM_PAPERSIZE, [](DEVMODEW& d) { d.dmPaperSize = 30000; },
       [](const OEMDEV& b, const OEMDEV& a, DWORD) { EXPECT_EQ(+b.nPaperSize, +a.nPaperSize); }},
      {"unknown media type", DM_MEDIATYPE, [](DEVMODEW& d) { d.dmMediaType = 77777; },
       [](const OEMDEV& b, const OEMDEV& a, DWORD) { EXPECT_EQ(+b.nMediaType, +a.nMediaType); }},
      {"unknown tray", DM_DEFAULTSOURCE, [](DEVMODEW& d) { d.dmDefaultSource = 9999; },
       [](const OEMDEV& b, const OEMDEV& a, DWORD) { EXPECT_EQ(+b.nDefaultSource, +a.nDefaultSource); }},
      {"unknown resolution pair", DM_PRINTQUALITY,
       [](DEVMODEW& d) {
         d.dmPrintQuality = 123;
         d.dmYResolution = 456;
       },
       [](const OEMDEV& b, const OEMDEV& a, DWORD) { EXPECT_EQ(+b.nResoH, +a.nResoH); }},
      {"two-sided", DM_DUPLEX, [](DEVMODEW& d) { d.dmDuplex = DMDUP_VERTICAL; },
       [](const OEMDEV&, const OEMDEV& a, DWORD) { EXPECT_EQ(2, +a.nDuplex); }},
  };
  for (const Case& c : cases) {
    DOCDMODE work = doc;
    DEVMODEW in = doc.dm;
    in.dmFields = c.fields;
    c.set(in);
    OEMDEV before = work.oem;
    merge(&work.dm, &work.oem, 0, &in, kPrinter, &dev.DevOption);
    SCOPED_TRACE(c.name);
    c.check(before, work.oem, maxCopies);
    EXPECT_EQ(+work.oem.nPaperSize, work.dm.dmPaperSize);
  }

  // A booklet stays a booklet.
  DOCDMODE work = doc;
  work.oem.nDuplex = 3;
  DEVMODEW in = doc.dm;
  in.dmFields = DM_DUPLEX;
  in.dmDuplex = DMDUP_SIMPLEX;
  merge(&work.dm, &work.oem, 0, &in, kPrinter, &dev.DevOption);
  EXPECT_EQ(3, +work.oem.nDuplex);
}

// A paper named by its size is taken afresh even when it is the record's paper; a paper named by
// the record's own code keeps the record's size, margins and zoom.
TEST_F(PrcExportsTest, MergeKeepsThePaperOnlyWhenTheApplicationNamesItsCode) {
  DOCDMODE doc;
  DEVDMODE dev;
  Reset(&doc, &dev);
  struct Case {
    const char* name;
    short code;
    bool takenAfresh;
  } cases[] = {{"A4 by its size", 0, true}, {"A4 by its code", 9, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DOCDMODE work = doc;
    work.oem.nPaperSize = 9;
    work.oem.sizPaper = {1000, 1000};
    work.oem.rcMargin = {1, 2, 3, 4};
    DEVMODEW in = doc.dm;
    in.dmFields = DM_PAPERSIZE;
    in.dmPaperSize = c.code;
    in.dmPaperWidth = 2101;
    in.dmPaperLength = 2969;
    merge(&work.dm, &work.oem, 0, &in, kPrinter, &dev.DevOption);
    EXPECT_EQ(9, +work.oem.nPaperSize);
    EXPECT_EQ(c.takenAfresh ? 2100 : 1000, +work.oem.sizPaper.cx);
    EXPECT_EQ(c.takenAfresh ? 2970 : 1000, +work.oem.sizPaper.cy);
    EXPECT_EQ(c.takenAfresh, work.oem.rcMargin.left != 1);
  }
}

// With the user's Excel job control on, a merge into a record of the spreadsheet program (its name
// in any case) leaves the two-sided setting alone; another program, or the control off, takes it.
TEST_F(PrcExportsTest, MergeLeavesDuplexAloneForTheSpreadsheetProgramUnderExcelJobControl) {
  zplat::test::OpenedPrinter printer;
  DWORD cb = 0;
  GetPrinterDriverW(printer, nullptr, 1, nullptr, 0, &cb);
  std::vector<BYTE> info(cb);
  ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 1, info.data(), cb, &cb));
  const std::u16string key = u"Software\\VALMORE ESTRIX\\" +
                             std::u16string(reinterpret_cast<DRIVER_INFO_1W*>(info.data())->pName) + u"\\" +
                             std::u16string(kPrinter);
  DOCDMODE doc;
  DEVDMODE dev;
  Reset(&doc, &dev, printer);
  ASSERT_EQ(1, +doc.oem.nDuplex);
  struct Case {
    const char16_t* host;
    DWORD control;
    bool taken;
  } cases[] = {{u"EXCEL.EXE", 1, false}, {u"excel.exe", 1, false}, {u"Excel.Exe", 1, false},
               {u"EXCEL.EXE", 0, true},  {u"WINWORD.EXE", 1, true}, {u"EXCEL.EX", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.host, c.host + std::char_traits<char16_t>::length(c.host)) + " " +
                 std::to_string(c.control));
    HKEY hk = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &hk, nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(hk, u"ExcelJobCtrl", 0, REG_DWORD,
                                            reinterpret_cast<const BYTE*>(&c.control), sizeof c.control));
    RegCloseKey(hk);
    DOCDMODE work = doc;
    memset(work.oem.szHostProgram, 0, sizeof work.oem.szHostProgram);
    memcpy(work.oem.szHostProgram, c.host, std::char_traits<char16_t>::length(c.host) * sizeof(char16_t));
    DEVMODEW in = doc.dm;
    in.dmFields = DM_DUPLEX;
    in.dmDuplex = DMDUP_VERTICAL;
    merge(&work.dm, &work.oem, 0, &in, kPrinter, &dev.DevOption);
    EXPECT_EQ(c.taken ? 2 : 1, +work.oem.nDuplex);
  }
}

TEST_F(PrcExportsTest, MergeReadsAnOlderShorterDeviceModeOnlyWithinItsSize) {
  DOCDMODE doc;
  DEVDMODE dev;
  Reset(&doc, &dev);
  // A 68-byte-name-less old DEVMODE of 156 bytes ends before dmMediaType: its flag is ignored, and
  // nothing past the buffer is read (the sanitizer build checks that).
  const WORD kOldSize = 156;
  std::vector<BYTE> old(kOldSize, 0);
  DEVMODEW* in = reinterpret_cast<DEVMODEW*>(old.data());
  in->dmSize = kOldSize;
  in->dmFields = DM_MEDIATYPE | DM_COPIES;
  in->dmCopies = 2;
  OEMDEV before = doc.oem;
  merge(&doc.dm, &doc.oem, 0, in, kPrinter, &dev.DevOption);
  EXPECT_EQ(2, +doc.oem.nCopies);
  EXPECT_EQ(+before.nMediaType, +doc.oem.nMediaType);
}

TEST_F(PrcExportsTest, MonochromeDriversGetMonochromeDefaultsAlsoFromAFavourite) {
  HKEY key;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                            u"System\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\"
                            u"Version-3\\QN450-3 Mono",
                            0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  RegCloseKey(key);
  zplat::test::PrinterSetup setup;
  setup.driver = u"QN450-3 Mono";
  zplat::test::MakePrinter(u"Mono printer", setup);
  OEMDEV r;
  memset(&r, 0, sizeof r);
  ASSERT_TRUE(resetDoc(nullptr, &r, 0, u"Mono printer"));
  EXPECT_EQ(1, +r.nColorMode);
  EXPECT_EQ(2, +r.DevOvlInfo.DevOvlSurface.nDevOvlColor);
  EXPECT_TRUE(IsValidOemDev(&r));
  // A colour favourite stored for the printer for new documents is taken as it was saved.
  OEMDEV colour = r;
  colour.nColorMode = 0;
  colour.nCopies = 4;
  SetOemDevChecksum(&colour);
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW admin = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Mono printer"), &h, &admin));
  SetPrinterDataW(h, const_cast<LPWSTR>(u"EasySetFirstOEMDev"), REG_BINARY, reinterpret_cast<LPBYTE>(&colour),
                  sizeof colour);
  ClosePrinter(h);
  ASSERT_TRUE(resetDoc(nullptr, &r, 0, u"Mono printer"));
  EXPECT_EQ(4, +r.nCopies);
  EXPECT_EQ(0, +r.nColorMode);
  EXPECT_TRUE(IsValidOemDev(&r));
}

TEST_F(PrcExportsTest, PublicFieldsOfAPaperOutsideTheListClearTheFormName) {
  DOCDMODE doc;
  DEVDMODE dev;
  Reset(&doc, &dev);
  EXPECT_TRUE(doc.dm.dmFormName[0]);
  doc.oem.nPaperSize = 4321;
  doc.dm.dmFields |= DM_FORMNAME;
  update(&doc.dm, &doc.oem, &dev, 0, kPrinter);
  EXPECT_EQ(4321, doc.dm.dmPaperSize);
  EXPECT_FALSE(doc.dm.dmFields & DM_FORMNAME);
  for (WCHAR c : doc.dm.dmFormName) EXPECT_EQ(0, c);
  EXPECT_TRUE(doc.dm.dmFields & DM_COLLATE);
}

}  // namespace
