// The device mode on the rendering side: the printer's stored default with its device record in
// chunks, the fallback to defaults, and the merge of an application's device mode.
#include <cstring>
#include <vector>

#include "frame/jobsettings.h"
#include "modeldata/optionrows.h"
#include "settings/oemdev.h"
#include "rnd_test_support.h"

namespace {
class DeviceModes : public RndFrameTest {
 protected:
  void SetUp() override {
    RndFrameTest::SetUp();
    ASSERT_TRUE(AttachModelData());
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"QN450-3"), &admin_, &all));
  }
  void TearDown() override {
    ClosePrinter(admin_);
    DetachModelData();
    RndFrameTest::TearDown();
  }
  HANDLE admin_ = nullptr;
  // Stores `obj` as the printer's default device mode and its device record in `chunks`.
  void Store(const BYTE* obj, const std::vector<DWORD>& chunks) {
    std::vector<BYTE> dm(obj, obj + 7896);
    PRINTER_INFO_8W info{reinterpret_cast<DEVMODEW*>(dm.data())};
    ASSERT_TRUE(SetPrinterW(admin_, 8, reinterpret_cast<LPBYTE>(&info), 0));
    DWORD at = 0;
    for (size_t i = 0; i < chunks.size(); ++i) {
      WCHAR name[32];
      wsprintfW(name, u"Private DevMode%02u", DWORD(i + 1));
      std::vector<BYTE> bytes(chunks[i], 0x5A);
      ASSERT_EQ(SetPrinterDataW(admin_, name, REG_BINARY, bytes.data(), chunks[i]), (DWORD)ERROR_SUCCESS);
      at += chunks[i];
    }
  }
  std::vector<BYTE> Defaults() {
    std::vector<BYTE> obj(DEVMODE_OBJECT_SIZE);
    EXPECT_TRUE(ReadPrinterDevModeObject(obj.data(), printer_, u"QN450-3"));
    return obj;
  }
  static void SetCopies(std::vector<BYTE>& obj, SHORT copies) {
    BYTE* oem = GetOemDev(obj.data());
    OemSetS16(oem, OEM_nCopies, copies);
    reinterpret_cast<DEVMODEW*>(obj.data())->dmCopies = copies;
    DWORD sum = 0;
    for (DWORD i = 0; i < 1915; ++i) {
      DWORD w;
      std::memcpy(&w, oem + 4 * i, 4);
      sum += w;
    }
    std::memcpy(oem + 7660, &sum, 4);
  }
};

TEST_F(DeviceModes, TheStoredDefaultIsUsedOnlyWithACompleteDeviceRecord) {
  std::vector<BYTE> obj = Defaults();
  EXPECT_TRUE(DevmodeIsValid(obj.data()));
  SetCopies(obj, 3);
  struct Case {
    const char* name;
    std::vector<DWORD> chunks;
    SHORT copies;
  } cases[] = {
      {"1024 + 756", {1024, 756}, 3},
      {"second chunk too long", {1024, 757}, 1},
      {"second chunk missing", {1024}, 1},
      {"third chunk", {1024, 756, 10}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 1; i <= 3; ++i) {
      WCHAR name[32];
      wsprintfW(name, u"Private DevMode%02u", DWORD(i));
      DeletePrinterDataW(admin_, name);
    }
    Store(obj.data(), c.chunks);
    std::vector<BYTE> read(DEVMODE_OBJECT_SIZE);
    ASSERT_TRUE(ReadPrinterDevModeObject(read.data(), printer_, u"QN450-3"));
    EXPECT_EQ(OemS16(GetOemDev(read.data()), OEM_nCopies), c.copies);
    EXPECT_TRUE(DevmodeIsValid(read.data()));
    if (c.copies == 3) {
      EXPECT_EQ(read[7904], 0x5A);
    }
  }
}

// Without a stored default the whole object comes from the interface module's reset: the model's
// private defaults (resident fonts and the font substitution table included), the device record's
// halftone defaults, the signature and a valid checksum.
TEST_F(DeviceModes, WithoutAStoredDefaultTheInterfaceModuleResetsTheWholeObject) {
  std::vector<BYTE> obj = Defaults();
  EXPECT_TRUE(DevmodeIsValid(obj.data()));
  const OEMDEV* oem = reinterpret_cast<const OEMDEV*>(GetOemDev(obj.data()));
  EXPECT_EQ(oem->byDevFontNum, 128);
  // The model's own substitution list: the pairs whose printer font the font module has.
  EXPECT_EQ(oem->SubFontEntryNum, 5);
  EXPECT_STREQ(oem->SubTTFontName[0], "Arial");
  EXPECT_STREQ(oem->SubTTFontName[2], "Courier New");
  EXPECT_STREQ(oem->SubPrnFontName[2], "Courier");
  EXPECT_EQ(oem->SubTTFontNameNumber[0], 489);
  EXPECT_EQ(oem->nTTFont, 0);
  const DEVDMODE* dev = reinterpret_cast<const DEVDMODE*>(obj.data() + 7904);
  EXPECT_EQ(dev->HTInfo.HTFlags, 2u);
  EXPECT_EQ(dev->HTInfo.HTPatternSize, 7u);
  const DEVMODEW* dm = reinterpret_cast<const DEVMODEW*>(obj.data());
  EXPECT_EQ(dm->dmDriverVersion, 0x100);
  EXPECT_EQ(dm->dmPaperSize, oem->nPaperSize);
  // The job settings of a job without a device mode are the same.
  std::vector<BYTE> merged(DEVMODE_OBJECT_SIZE);
  ASSERT_TRUE(DevmodeGetMerged(merged.data(), nullptr, printer_, u"QN450-3"));
  EXPECT_EQ(reinterpret_cast<const OEMDEV*>(GetOemDev(merged.data()))->byDevFontNum, 128);
  EXPECT_EQ(reinterpret_cast<const OEMDEV*>(GetOemDev(merged.data()))->SubFontEntryNum, 5);
}

TEST_F(DeviceModes, ApplicationDeviceModesMergeOverTheDefault) {
  std::vector<BYTE> app = Defaults();
  SetCopies(app, 4);
  DEVMODEW* dm = reinterpret_cast<DEVMODEW*>(app.data());
  dm->dmFields = DM_ORIENTATION;
  dm->dmOrientation = DMORIENT_LANDSCAPE;
  std::vector<BYTE> out(DEVMODE_OBJECT_SIZE);
  // A valid private part is taken whole, the public fields on top of it.
  ASSERT_TRUE(DevmodeGetMerged(out.data(), dm, printer_, u"QN450-3"));
  EXPECT_EQ(OemS16(GetOemDev(out.data()), OEM_nCopies), 4);
  EXPECT_EQ(OemU8(GetOemDev(out.data()), OEM_nOrientation), 2);
  EXPECT_TRUE(IsOemDevChecksumValid(GetOemDev(out.data())));
  // A model name that differs in letter case makes the private part invalid; public fields count.
  std::memcpy(GetOemDev(app.data()) + 16, "qn450-3", 7);
  ASSERT_TRUE(DevmodeGetMerged(out.data(), dm, printer_, u"QN450-3"));
  EXPECT_EQ(OemS16(GetOemDev(out.data()), OEM_nCopies), 1);
  EXPECT_EQ(OemU8(GetOemDev(out.data()), OEM_nOrientation), 2);
  // A public device mode alone, with a resolution the model does not list: the default stays.
  DEVMODEW pub{};
  pub.dmSize = sizeof pub;
  pub.dmFields = DM_PRINTQUALITY | DM_YRESOLUTION | DM_COPIES;
  pub.dmPrintQuality = 0;
  pub.dmYResolution = 0;
  pub.dmCopies = 30000;
  ASSERT_TRUE(DevmodeGetMerged(out.data(), &pub, printer_, u"QN450-3"));
  EXPECT_EQ(OemS16(GetOemDev(out.data()), OEM_nResoH), 600);
  // The default collates: the count is clamped to the model's maximum; without collating a count
  // above the maximum gives one copy.
  EXPECT_EQ(GetOemDev(out.data())[OEM_bCollate], 1);
  EXPECT_EQ(OemS16(GetOemDev(out.data()), OEM_nCopies), 9999);
}

// A private part that passes its checksum but holds sizes nothing can divide by is brought back
// to usable values.
TEST_F(DeviceModes, UnusableSizesInAValidPrivatePartAreReplaced) {
  std::vector<BYTE> app = Defaults();
  BYTE* oem = GetOemDev(app.data());
  OemSetS16(oem, OEM_nResoH, 0);
  OemSetS16(oem, OEM_nResoV, -5);
  OemSetS16(oem, OEM_sizPaperCx, 0);
  oem[OEM_nOrientation] = 9;
  SetCopies(app, 2);  // recomputes the checksum
  ASSERT_TRUE(DevmodeIsValid(app.data()));
  std::vector<BYTE> out(DEVMODE_OBJECT_SIZE);
  ASSERT_TRUE(DevmodeGetMerged(out.data(), reinterpret_cast<DEVMODEW*>(app.data()), printer_, u"QN450-3"));
  const BYTE* merged = GetOemDev(out.data());
  EXPECT_EQ(OemS16(merged, OEM_nCopies), 2);
  EXPECT_EQ(OemS16(merged, OEM_nResoH), 600);
  EXPECT_EQ(OemS16(merged, OEM_nResoV), 600);
  EXPECT_GT(OemS16(merged, OEM_sizPaperCx), 0);
  EXPECT_EQ(merged[OEM_nOrientation], 1);
}

TEST_F(DeviceModes, PublicFieldsTheModelListsAreMerged) {
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  const auto* media = static_cast<const OptionTextEntry*>(cap->pMediaType);
  const auto* trays = static_cast<const InTrayEntry*>(cap->pInTray);
  ASSERT_TRUE(media && media[0].head.nValue && media[1].head.nValue);
  ASSERT_TRUE(trays && trays[0].head.nValue && trays[1].head.nValue);
  std::vector<BYTE> out(DEVMODE_OBJECT_SIZE);
  const OEMDEV* oem = reinterpret_cast<const OEMDEV*>(GetOemDev(out.data()));
  const DEVMODEW* projected = reinterpret_cast<const DEVMODEW*>(out.data());

  DEVMODEW pub{};
  pub.dmSize = sizeof pub;
  pub.dmFields = DM_MEDIATYPE | DM_DEFAULTSOURCE | DM_DUPLEX | DM_PRINTQUALITY | DM_YRESOLUTION;
  pub.dmMediaType = (DWORD)media[1].head.nValue;
  pub.dmDefaultSource = (SHORT)trays[1].head.nValue;
  pub.dmDuplex = DMDUP_VERTICAL;
  pub.dmPrintQuality = 1200;
  pub.dmYResolution = 1200;
  ASSERT_TRUE(DevmodeGetMerged(out.data(), &pub, printer_, u"QN450-3,LocalOnly"));
  EXPECT_EQ(oem->nMediaType, (SHORT)media[1].head.nValue);
  EXPECT_EQ(oem->nDefaultSource, (SHORT)trays[1].head.nValue);
  EXPECT_EQ(oem->nDuplex, 2);
  EXPECT_EQ(oem->nResoH, 1200);
  // The public part is derived from the merged settings; the device name stops at the comma.
  EXPECT_EQ(std::u16string(projected->dmDeviceName), u"QN450-3");
  EXPECT_EQ(projected->dmMediaType, (DWORD)media[1].head.nValue);
  EXPECT_EQ(projected->dmDefaultSource, (SHORT)trays[1].head.nValue);
  EXPECT_EQ(projected->dmPrintQuality, 1200);
  EXPECT_EQ(projected->dmYResolution, 1200);
  EXPECT_EQ(projected->dmScale, 100);
  EXPECT_EQ(projected->dmPaperSize, oem->nPaperSize);
  EXPECT_NE(projected->dmFormName[0], 0);

  // Values the model does not list change nothing.
  pub.dmMediaType = 0x7FFF;
  pub.dmDefaultSource = 0x7FFF;
  pub.dmPrintQuality = 333;
  pub.dmYResolution = 0;
  pub.dmDuplex = DMDUP_SIMPLEX;
  ASSERT_TRUE(DevmodeGetMerged(out.data(), &pub, printer_, u"QN450-3"));
  EXPECT_EQ(oem->nMediaType, reinterpret_cast<const OEMDEV*>(GetOemDev(Defaults().data()))->nMediaType);
  EXPECT_EQ(oem->nResoH, 600);
  EXPECT_EQ(oem->nDuplex, 1);
}

TEST_F(DeviceModes, ABookletStaysABookletAndUserSizesNeedAPositiveSize) {
  std::vector<BYTE> app = Defaults();
  OEMDEV* appOem = reinterpret_cast<OEMDEV*>(GetOemDev(app.data()));
  appOem->nDuplex = 4;
  SetCopies(app, 1);
  DEVMODEW* dm = reinterpret_cast<DEVMODEW*>(app.data());
  dm->dmFields = DM_DUPLEX;
  dm->dmDuplex = DMDUP_HORIZONTAL;
  std::vector<BYTE> out(DEVMODE_OBJECT_SIZE);
  const OEMDEV* oem = reinterpret_cast<const OEMDEV*>(GetOemDev(out.data()));
  ASSERT_TRUE(DevmodeGetMerged(out.data(), dm, printer_, u"QN450-3"));
  EXPECT_EQ(oem->nDuplex, 4);

  if (!FindPaperRow(GetRenderCmnDevCap(), DMPAPER_USER)) GTEST_SKIP() << "the model lists no user size";
  DEVMODEW pub{};
  pub.dmSize = sizeof pub;
  pub.dmFields = DM_PAPERSIZE;
  pub.dmPaperSize = DMPAPER_USER;
  pub.dmPaperWidth = 1500;
  pub.dmPaperLength = 2500;
  ASSERT_TRUE(DevmodeGetMerged(out.data(), &pub, printer_, u"QN450-3"));
  EXPECT_EQ(oem->nPaperSize, DMPAPER_USER);
  EXPECT_EQ(oem->sizPaper.cx, 1500);
  EXPECT_EQ(oem->sizPaper.cy, 2500);
  pub.dmPaperWidth = 0;  // no size: the default paper stays
  ASSERT_TRUE(DevmodeGetMerged(out.data(), &pub, printer_, u"QN450-3"));
  EXPECT_NE(oem->nPaperSize, DMPAPER_USER);
  EXPECT_GT(oem->sizPaper.cx, 0);
}

TEST(PrinterNames, NormalizedForTheDeviceName) {
  struct {
    LPCWSTR name;
    DWORD mode;
    std::u16string expected;
  } cases[] = {{u"Office,LocalOnly", 1, u"Office"},
               {u"\\\\server\\Office,x", 2, u"Office"},
               {u"\\\\server\\Office,x", 0, u"\\\\server\\Office,x"},
               {u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 1, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"}};
  for (auto& c : cases) {
    WCHAR out[32];
    ASSERT_EQ(NormalizePrinterName(out, c.name, 32, c.mode), out);
    EXPECT_EQ(std::u16string(out), c.expected) << c.mode;
  }
  WCHAR out[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(NormalizePrinterName(out, nullptr, 4, 1), nullptr);
  EXPECT_EQ(out[0], 0);
}
// Resolutions come from the model's list, whatever their figures; the colour is a private setting
// that a public device mode alone does not change.
TEST_F(DeviceModes, ResolutionsComeFromTheModelsListAndColourFromThePrivatePart) {
  CMNDCDATA* cap = GetRenderCmnDevCap();
  auto* rows = static_cast<ResolutionEntry*>(cap->pResolution);
  ASSERT_TRUE(rows && rows[0].head.szKeyword[0] && rows[1].head.szKeyword[0]);
  const ResolutionEntry saved = rows[1];
  rows[1].wResoH = rows[1].wResoV = 300;
  rows[1].wResoHV = 424;
  std::vector<BYTE> out(DEVMODE_OBJECT_SIZE);
  const OEMDEV* oem = reinterpret_cast<const OEMDEV*>(GetOemDev(out.data()));
  DEVMODEW pub{};
  pub.dmSize = sizeof pub;
  pub.dmFields = DM_PRINTQUALITY | DM_YRESOLUTION | DM_COLOR;
  pub.dmPrintQuality = 300;
  pub.dmYResolution = 300;
  pub.dmColor = DMCOLOR_MONOCHROME;
  const bool merged = DevmodeGetMerged(out.data(), &pub, printer_, u"QN450-3");
  rows[1] = saved;
  ASSERT_TRUE(merged);
  EXPECT_EQ(oem->nResoH, 300);
  EXPECT_EQ(oem->nResoV, 300);
  EXPECT_EQ(oem->nResoHV, 424);
  std::vector<BYTE> defaultRecord = Defaults();
  const OEMDEV* defaults = reinterpret_cast<const OEMDEV*>(GetOemDev(defaultRecord.data()));
  EXPECT_EQ(oem->nColorMode, defaults->nColorMode);
  EXPECT_EQ(oem->nBitsPixel, defaults->nBitsPixel);
}

}  // namespace
