// The copy-protect background pattern, driven on a device context built in memory whose output
// goes to a spooler job: the stream "CP0" with the pattern image, tiled over the printable area.
#include <gtest/gtest.h>

#include <cstring>

#include "common/render_job.h"
#include "frame/device.h"
#include "frame/jobsettings.h"
#include "frame/modelstrings.h"
#include "frame/pagestore.h"
#include "pclxl/copyprotect.h"
#include "pclxl/pxlpath.h"
#include "raster_support.h"
#include "settings/oemdev.h"

namespace rastertest {
namespace {

class CopyProtectPattern : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    core_ = LoadLibraryW(rendertest::DriverBinPath(u"ZEDQ_FNT.DLL").c_str());
    ASSERT_NE(core_, nullptr);
    g_hRndModule = reinterpret_cast<HINSTANCE>(core_);
    ASSERT_TRUE(AttachModelData());
    cap_ = GetRenderCmnDevCap();
    ASSERT_NE(cap_, nullptr);
    savedSwitch_ = cap_->CopyProtect;
    cap_->CopyProtect = 256;  // the pattern is the driver's
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"QN450-3"), &printer_, nullptr));
    // A device context as the engine makes it, for the job's geometry.
    pdev_ = reinterpret_cast<RenderPdev*>(DrvEnablePDEV(nullptr, const_cast<LPWSTR>(u"FILE:"), 0, nullptr,
                                                        sizeof gdi_, reinterpret_cast<ULONG*>(&gdi_),
                                                        sizeof devinfo_, &devinfo_, nullptr,
                                                        const_cast<LPWSTR>(u"QN450-3"), printer_));
    ASSERT_NE(pdev_, nullptr);
    pdev_->hPrinter = printer_;
    OEMDEV* oem = Oem();
    oem->bCopyProtect = 1;
    oem->nResoV = 600;
    oem->nFixedStamp = 100;
    oem->nOutPaperSize = 357;  // the output paper is the job's paper
    const char16_t text[] = u"ZQ";
    std::memcpy(oem->szCPText, text, sizeof text);
  }
  void TearDown() override {
    if (pdev_) DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev_));
    if (printer_) ClosePrinter(printer_);
    if (cap_) cap_->CopyProtect = savedSwitch_;
    DetachModelData();
    g_hRndModule = nullptr;
    if (core_) FreeLibrary(core_);
    HostTest::TearDown();
  }
  OEMDEV* Oem() { return reinterpret_cast<OEMDEV*>(GetOemDev(pdev_->devModeObject)); }

  // Runs `step` inside a spooler document and decodes what it wrote.
  pxl::Document Spool(const std::function<void()>& step) {
    DOC_INFO_1W info{};
    info.pDocName = const_cast<LPWSTR>(u"copy protect");
    DWORD job = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&info));
    EXPECT_NE(job, 0u);
    step();
    EndDocPrinter(printer_);
    pxl::Document doc = pxl::decodeFragment(
        [&] {
          std::string b = zplat::test::JobBytes(job);
          return std::vector<uint8_t>(b.begin(), b.end());
        }());
    EXPECT_TRUE(doc.ok()) << doc.problemText();
    return doc;
  }
  // Builds the pattern afresh and returns its one image.
  DecodedImage Pattern(pxl::Document* keep = nullptr) {
    std::memset(pdev_->job.copyProtectPage, 0, sizeof pdev_->job.copyProtectPage);
    pxl::Document doc = Spool([&] { EXPECT_EQ(ApplyCopyProtectPattern(pdev_, PlacementNow()), 1); });
    std::vector<DecodedImage> images = DecodeImages(doc.streamBody("CP0"));
    EXPECT_EQ(images.size(), 1u);
    if (keep) *keep = doc;
    return images.empty() ? DecodedImage{} : images[0];
  }
  int PlacementNow() { return Oem()->bCompositeMethod ? Oem()->nCPE_CP_Placement : Oem()->nCPE_SS_Placement; }

  HMODULE core_ = nullptr;
  CMNDCDATA* cap_ = nullptr;
  LONG savedSwitch_ = 0;
  HANDLE printer_ = nullptr;
  GDIINFO gdi_{};
  DEVINFO devinfo_{};
  RenderPdev* pdev_ = nullptr;
};

TEST_F(CopyProtectPattern, ThePatternIsDefinedOnceAndTiledOverThePrintableArea) {
  Oem()->bCompositeMethod = 0;
  Oem()->nCPE_SS_Placement = 1;
  // At page end nothing is laid when the pattern belongs under the page.
  pxl::Document none = Spool([&] { EXPECT_EQ(ApplyCopyProtectPattern(pdev_, 0), 0); });
  EXPECT_EQ(none.ops().size(), 0u);

  pxl::Document first = Spool([&] { EXPECT_EQ(ApplyCopyProtectPattern(pdev_, 1), 1); });
  const CopyProtectTile tile = *GetCopyProtectTile(pdev_);
  ASSERT_GT(tile.width, 0u);
  ASSERT_GT(tile.height, 0u);
  PageGeometry g;
  CalcPageGeometry(&g, pdev_->devModeObject, OemU8(GetOemDev(pdev_->devModeObject), OEM_nOrientation));
  size_t columns = 0, rows = 0;
  for (LONG x = g.leftOffset; x < g.printWidthDots; x += (LONG)tile.width) ++columns;
  for (LONG y = g.topOffset; y < g.printHeightDots; y += (LONG)tile.height) ++rows;
  EXPECT_EQ(first.count("ExecStream"), columns * rows);
  EXPECT_EQ(first.count("PushGS"), columns * rows);
  EXPECT_EQ(first.count("BeginStream"), 1u);
  ASSERT_GE(first.all("SetPageOrigin").size(), 2u) << first.opNames() << " tile " << tile.width << "x" << tile.height << " area " << g.leftOffset << "," << g.topOffset << " " << g.printWidthDots << "x" << g.printHeightDots;
  EXPECT_EQ(first.all("SetPageOrigin")[0]->ints("PageOrigin"), (std::vector<int64_t>{g.leftOffset, g.topOffset}));
  EXPECT_EQ(first.all("SetPageOrigin")[1]->ints("PageOrigin"),
            (std::vector<int64_t>{g.leftOffset + (LONG)tile.width, g.topOffset}));

  // The next page only executes the stream again.
  pxl::Document second = Spool([&] { EXPECT_EQ(ApplyCopyProtectPattern(pdev_, 1), 1); });
  EXPECT_EQ(second.count("BeginStream"), 0u);
  EXPECT_EQ(second.count("ExecStream"), columns * rows);

  // Driver-made sheets get no pattern.
  pdev_->job.driverSheetInProgress = 1;
  pxl::Document sheet = Spool([&] { EXPECT_EQ(ApplyCopyProtectPattern(pdev_, 1), 0); });
  EXPECT_EQ(sheet.ops().size(), 0u);
}

TEST_F(CopyProtectPattern, ThePlainPatternIsTheTextInInkOnWhite) {
  Oem()->bCompositeMethod = 0;
  Oem()->nCPE_SS_Placement = 0;
  Oem()->nCPE_SS_Color = 6;
  pxl::Document doc;
  DecodedImage image = Pattern(&doc);
  const CopyProtectTile tile = *GetCopyProtectTile(pdev_);
  EXPECT_EQ(image.width, tile.width);
  EXPECT_EQ(image.height, tile.height);
  EXPECT_EQ(image.error, "");
  EXPECT_EQ(image.raster.colorMapping, 1);
  EXPECT_EQ(image.raster.colorDepth, 0);
  const pxl::PxlStream& body = doc.streamBody("CP0");
  EXPECT_EQ(body.ops.front().name, "SetPageScale");
  bool rop = false;
  for (const pxl::Operator& op : body.ops)
    if (op.name == "SetROP") rop = op.integer("ROP3") == 0x88;
  EXPECT_TRUE(rop);
  size_t ink = 0;
  for (uint32_t c : image.rgb) {
    EXPECT_TRUE(c == 0xFF00FF || c == 0xFFFFFF);
    ink += c == 0xFF00FF;
  }
  // Two letters of 63 points leave ink, but far less than the whole tile.
  EXPECT_GT(ink, 1000u);
  EXPECT_LT(ink, image.rgb.size() / 2);
}

TEST_F(CopyProtectPattern, AnEmptyOwnTextPrintsTheDefaultText) {
  Oem()->bCompositeMethod = 0;
  Oem()->nCPE_SS_Placement = 1;
  std::memset(Oem()->szCPText, 0, sizeof Oem()->szCPText);
  DecodedImage empty = Pattern();
  const char16_t text[] = u"Copy Protect";
  std::memcpy(Oem()->szCPText, text, sizeof text);
  DecodedImage named = Pattern();
  ASSERT_FALSE(empty.rgb.empty());
  EXPECT_EQ(empty.width, named.width);
  EXPECT_EQ(empty.rgb, named.rgb);
  // A short text makes a narrower tile.
  std::memcpy(Oem()->szCPText, u"ZQ", 6);
  EXPECT_LT(Pattern().width, named.width);
  // Other fixed stamps print the model's text of that stamp, the default text when it has none.
  LPCWSTR stamp = FindCopyProtectText(2);
  const char16_t* want = stamp && stamp[0] ? stamp : u"Copy Protect";
  Oem()->nFixedStamp = 2;
  DecodedImage fixed = Pattern();
  std::memset(Oem()->szCPText, 0, sizeof Oem()->szCPText);
  for (int i = 0; i < 31 && want[i]; ++i) Oem()->szCPText[i] = want[i];
  Oem()->nFixedStamp = 100;
  EXPECT_EQ(fixed.rgb, Pattern().rgb);
}

// Text slanted by 45 degrees either way shows whole in its tile: about as much ink as upright.
TEST_F(CopyProtectPattern, SlantedTextShowsWhole) {
  Oem()->bCompositeMethod = 0;
  Oem()->nCPE_SS_Placement = 1;
  const char16_t text[] = u"Copy Protect";
  std::memcpy(Oem()->szCPText, text, sizeof text);
  auto ink = [&](SHORT angle) {
    Oem()->nAngle = angle;
    DecodedImage image = Pattern();
    size_t n = 0;
    for (uint32_t c : image.rgb) n += c != 0xFFFFFF;
    return n;
  };
  const size_t upright = ink(1);
  ASSERT_GT(upright, 1000u);
  for (SHORT angle : {0, 2}) {
    SCOPED_TRACE(angle);
    const size_t slanted = ink(angle);
    EXPECT_GT(slanted, upright * 85 / 100);
    EXPECT_LT(slanted, upright * 115 / 100);
  }
}

TEST_F(CopyProtectPattern, TheCompositePatternShowsOtherDotsInTheTextThanAroundIt) {
  Oem()->bCompositeMethod = 0;
  Oem()->nCPE_SS_Placement = 1;
  DecodedImage plain = Pattern();
  ASSERT_FALSE(plain.rgb.empty());
  for (int pattern : {0, 1}) {
    SCOPED_TRACE(pattern);
    Oem()->bCompositeMethod = 1;
    Oem()->nCPE_CP_Placement = 1;
    Oem()->nCPE_CP_Color = 7;
    Oem()->nBackPattern = 3;
    Oem()->nPattern = (BYTE)pattern;
    DecodedImage composite = Pattern();
    ASSERT_EQ(composite.width, plain.width);
    ASSERT_EQ(composite.height, plain.height);
    // The dot patterns as the device library holds them: kind 1 and 2 for colour 7, background 3.
    HMODULE dev = LoadLibraryW(rendertest::DriverBinPath(u"ZEDQ_DEV.DLL").c_str());
    ASSERT_NE(dev, nullptr);
    BITMAP k1{}, k2{}, back{};
    ASSERT_GT(LoadPatternBitmap(dev, 1003, &k1), 0u);
    ASSERT_GT(LoadPatternBitmap(dev, 1006, &k2), 0u);
    ASSERT_GT(LoadPatternBitmap(dev, 1013, &back), 0u);
    FreeLibrary(dev);
    auto bit = [](const BITMAP& b, uint32_t x, uint32_t y) {
      const BYTE* p = static_cast<const BYTE*>(b.bmBits);
      uint32_t col = (x / 8) % (b.bmWidth / 8);
      return (p[(y % b.bmHeight) * b.bmWidthBytes + col] >> (7 - x % 8)) & 1;
    };
    const BITMAP& inText = pattern == 1 ? k2 : k1;
    const BITMAP& around = pattern == 1 ? k1 : k2;
    size_t mismatches = 0;
    for (uint32_t y = 0; y < plain.height; ++y)
      for (uint32_t x = 0; x < plain.width; ++x) {
        bool text = plain.rgb[y * plain.width + x] != 0xFFFFFF;
        uint32_t white = bit(back, x, y) | bit(text ? inText : around, x, y);
        uint32_t want = white ? 0xFFFFFF : 0x00FFFF;  // colour 7 is 0xFFFF00 with red in the low byte
        mismatches += composite.rgb[y * composite.width + x] != want;
      }
    EXPECT_EQ(mismatches, 0u);
    GlobalFreeMem(k1.bmBits);
    GlobalFreeMem(k2.bmBits);
    GlobalFreeMem(back.bmBits);
  }
}

TEST(CopyProtectMask, TheMaskIsTheTextWithRoomOnBothSidesInWholeBackgroundTiles) {
  BITMAP background{0, 32, 16, 4, 1, 1, nullptr};
  BITMAP mask{};
  CopyProtectMaskGeometry(500, 80, &background, &mask);
  EXPECT_EQ(mask.bmWidth, 672);  // 660 rounded up
  EXPECT_EQ(mask.bmHeight, 80);
  EXPECT_EQ(mask.bmWidthBytes, 84);
  BITMAP none{};
  CopyProtectMaskGeometry(500, 80, &none, &mask);
  EXPECT_EQ(mask.bmWidth, 0);
}

TEST_F(CopyProtectPattern, DotPatternsRepeatAndFallBackToTheBuiltInOnes) {
  BYTE target[4 * 3] = {};
  BITMAP t{0, 24, 4, 3, 1, 1, target};
  BYTE source[2 * 2] = {0x81, 0x42, 0x18, 0x24};
  BITMAP s{0, 16, 2, 2, 1, 1, source};
  OrTilePattern(&t, &s, 1);
  const BYTE tiled[12] = {0x81, 0x42, 0x81, 0x18, 0x24, 0x18, 0x81, 0x42, 0x81, 0x18, 0x24, 0x18};
  EXPECT_EQ(0, std::memcmp(target, tiled, sizeof target));
  // A source narrower than 8 pixels, or none, gives the built-in dots of the kind.
  std::memset(target, 0, sizeof target);
  BITMAP narrow{0, 4, 2, 2, 1, 1, source};
  OrTilePattern(&t, &narrow, 1);
  const BYTE kind1[12] = {0x0F, 0xFF, 0x0F, 0x0F, 0xFF, 0x0F, 0x0F, 0xFF, 0x0F, 0x0F, 0xFF, 0x0F};
  EXPECT_EQ(0, std::memcmp(target, kind1, sizeof target));
  std::memset(target, 0, sizeof target);
  OrTilePattern(&t, nullptr, 2);
  const BYTE kind2[12] = {0x77, 0x77, 0x77, 0xFF, 0xFF, 0xFF, 0xDD, 0xDD, 0xDD, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(0, std::memcmp(target, kind2, sizeof target));

  HMODULE dev = LoadLibraryW(rendertest::DriverBinPath(u"ZEDQ_DEV.DLL").c_str());
  ASSERT_NE(dev, nullptr);
  for (int id : {1001, 1002, 1003, 1004, 1005, 1006, 1011, 1012, 1013, 1014, 1015, 1016, 1017, 1018}) {
    BITMAP b{};
    EXPECT_GT(LoadPatternBitmap(dev, id, &b), 0u) << id;
    EXPECT_GE(b.bmWidth, 8) << id;
    GlobalFreeMem(b.bmBits);
  }
  BITMAP missing{};
  EXPECT_EQ(LoadPatternBitmap(dev, 1099, &missing), 0u);
  EXPECT_EQ(missing.bmBits, nullptr);
  FreeLibrary(dev);
}

}  // namespace
}  // namespace rastertest
