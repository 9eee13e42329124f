// The device context: validation, GDIINFO and DEVINFO, bands, job-state values and the job start
// when the temporary page store cannot be created.
#include <zplat/spooler.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <filesystem>
#include <fstream>
#include <vector>

#include "frame/device.h"
#include "frame/jobsettings.h"
#include "frame/output.h"
#include "modeldata/cmndcdata.h"
#include "modeldata/optionrows.h"
#include "pclxl/pxlstate.h"
#include "rnd_test_support.h"
#include "settings/oemdev.h"
#include "devicelink/userauthstore.h"

namespace {
class DeviceContext : public RndFrameTest {};

TEST_F(DeviceContext, DamagedSignaturesAreRejectedByEveryHook) {
  RenderPdev* pdev = EnablePdev();
  ASSERT_NE(pdev, nullptr);
  EXPECT_TRUE(IsValidPdev(pdev));
  EXPECT_EQ(GetModelDataRefCount(), 1);
  struct Damage {
    size_t offset;
    BYTE value;
  } cases[] = {{0, 0x41}, {4, 0x00}, {31000, 0x41}};
  for (const Damage& d : cases) {
    BYTE* raw = reinterpret_cast<BYTE*>(pdev);
    BYTE keep = raw[d.offset];
    raw[d.offset] = d.value;
    EXPECT_FALSE(IsValidPdev(pdev)) << d.offset;
    SURFOBJ so{};
    so.dhpdev = reinterpret_cast<DHPDEV>(pdev);
    SetLastError(0);
    EXPECT_EQ(DrvEnableSurface(so.dhpdev), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(DrvStartDoc(&so, const_cast<LPWSTR>(u"x"), 1));
    EXPECT_FALSE(DrvStartPage(&so));
    EXPECT_FALSE(DrvSendPage(&so));
    EXPECT_FALSE(DrvEndDoc(&so, 0));
    EXPECT_FALSE(DrvResetPDEV(so.dhpdev, so.dhpdev));
    DrvDisablePDEV(so.dhpdev);  // refused: nothing is freed
    raw[d.offset] = keep;
  }
  EXPECT_FALSE(IsValidPdev(nullptr));
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  EXPECT_EQ(GetModelDataRefCount(), 0);
}

struct GdiCase {
  const char* name;
  short dpi;
  short orientation;
  short color;
  ULONG logX, logY, horzSize, vertSize, horzRes, vertRes, bits, colors, htFormat;
  LONG offX, offY, physX, physY;
};

// The shipped model's A4 at each resolution, portrait and landscape, colour and monochrome.
TEST_F(DeviceContext, GdiInfoAndDevInfoOfTheShippedModel) {
  const GdiCase cases[] = {
      {"600 colour", 600, DMORIENT_PORTRAIT, DMCOLOR_COLOR, 600, 600, 201, 288, 4761, 6816, 24, 0xFFFFFF, 6,
       100, 100, 4961, 7016},
      {"1200 colour", 1200, DMORIENT_PORTRAIT, DMCOLOR_COLOR, 1200, 1200, 201, 288, 9521, 13631, 24, 0xFFFFFF,
       6, 200, 200, 9921, 14031},
      {"600 mono landscape", 600, DMORIENT_LANDSCAPE, DMCOLOR_MONOCHROME, 600, 600, 288, 201, 6816, 4761, 1,
       256, 0, 100, 100, 7016, 4961},
      {"1200 landscape", 1200, DMORIENT_LANDSCAPE, DMCOLOR_COLOR, 1200, 1200, 288, 201, 13631, 9521, 24,
       0xFFFFFF, 6, 200, 200, 14031, 9921},
  };
  for (const GdiCase& c : cases) {
    SCOPED_TRACE(c.name);
    DEVMODEW dm{};
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COLOR | DM_YRESOLUTION | DM_PRINTQUALITY;
    dm.dmOrientation = c.orientation;
    dm.dmPaperSize = DMPAPER_A4;
    dm.dmColor = c.color;
    dm.dmPrintQuality = c.dpi;
    dm.dmYResolution = c.dpi;
    RenderPdev* pdev = EnablePdev(&dm);
    ASSERT_NE(pdev, nullptr);
    EXPECT_EQ(gdi_.ulVersion, 0x400u);
    EXPECT_EQ(gdi_.ulTechnology, (ULONG)DT_RASPRINTER);
    EXPECT_EQ(gdi_.ulLogPixelsX, c.logX);
    EXPECT_EQ(gdi_.ulLogPixelsY, c.logY);
    EXPECT_EQ(gdi_.ulHorzSize, c.horzSize);
    EXPECT_EQ(gdi_.ulVertSize, c.vertSize);
    EXPECT_EQ(gdi_.ulHorzRes, c.horzRes);
    EXPECT_EQ(gdi_.ulVertRes, c.vertRes);
    EXPECT_EQ(gdi_.cBitsPixel, c.bits);
    EXPECT_EQ(gdi_.ulNumColors, c.colors);
    EXPECT_EQ(gdi_.ulHTOutputFormat, c.htFormat);
    EXPECT_EQ(gdi_.ptlPhysOffset.x, c.offX);
    EXPECT_EQ(gdi_.ptlPhysOffset.y, c.offY);
    EXPECT_EQ(gdi_.szlPhysSize.cx, c.physX);
    EXPECT_EQ(gdi_.szlPhysSize.cy, c.physY);
    EXPECT_EQ(gdi_.flTextCaps, 0x419u);
    EXPECT_EQ(gdi_.denStyleStep, (LONG)c.logX / 50);
    EXPECT_EQ(gdi_.flHTFlags, 2u);
    EXPECT_EQ(gdi_.ulHTPatternSize, 7u);
    EXPECT_EQ(gdi_.ciDevice.MagentaInCyanDye, 1422);
    EXPECT_EQ(gdi_.ciDevice.AlignmentWhite.Y, 10000);
    EXPECT_EQ(devinfo_.flGraphicsCaps, 0x211Du);
    EXPECT_EQ(devinfo_.iDitherFormat, (ULONG)BMF_24BPP);
    EXPECT_EQ(devinfo_.cFonts, 0u);
    EXPECT_NE(devinfo_.hpalDefault, nullptr);
    EXPECT_EQ(devinfo_.lfDefaultFont.lfHeight, -(LONG)((c.dpi * 12 + 71) / 72));
    EXPECT_EQ(devinfo_.lfDefaultFont.lfCharSet, 128);
    EXPECT_EQ(std::u16string(devinfo_.lfAnsiVarFont.lfFaceName), u"Helvetica");
    EXPECT_EQ(devinfo_.lfAnsiFixFont.lfPitchAndFamily, 49);
    EXPECT_EQ(pdev->deviceFontSummary[2], 1024u);
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  }
}

// In the 32-bit print host a job with a watermark must stay journaled; elsewhere it need not be.
// The case runs itself again under the print host's file name.
TEST_F(DeviceContext, ThePrintHostKeepsJobsWithDriverDrawnPagesJournaled) {
  std::vector<BYTE> obj(DEVMODE_OBJECT_SIZE);
  ASSERT_TRUE(AttachModelData());
  ASSERT_TRUE(ReadPrinterDevModeObject(obj.data(), printer_, u"QN450-3"));
  DetachModelData();
  OEMDEV* oem = reinterpret_cast<OEMDEV*>(GetOemDev(obj.data()));
  oem->bWmk = 1;
  DWORD sum = 0;
  for (DWORD i = 0; i < 1915; ++i) {
    DWORD w;
    std::memcpy(&w, GetOemDev(obj.data()) + 4 * i, 4);
    sum += w;
  }
  std::memcpy(GetOemDev(obj.data()) + 7660, &sum, 4);
  RenderPdev* pdev = EnablePdev(reinterpret_cast<DEVMODEW*>(obj.data()));
  ASSERT_NE(pdev, nullptr);
  EXPECT_EQ(devinfo_.flGraphicsCaps & GCAPS_DONTJOURNAL, IsSplWow64Host() ? 0u : (FLONG)GCAPS_DONTJOURNAL);
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  if (IsSplWow64Host()) return;

  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("zedq-splwow-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path host = dir / "SPLWOW64.EXE";
  fs::copy_file("/proc/self/exe", host, fs::copy_options::overwrite_existing);
  std::string command = host.string() +
                        " --gtest_filter=DeviceContext.ThePrintHostKeepsJobsWithDriverDrawnPagesJournaled"
                        " > /dev/null 2>&1";
  int rc = std::system(command.c_str());
  fs::remove_all(dir);
  EXPECT_EQ(rc, 0);
}

// A replaced context takes the output method the user last chose for this printer.
TEST_F(DeviceContext, AResetContextTakesTheUsersOutputMethod) {
  WCHAR path[600];
  ASSERT_TRUE(BuildUserPrinterKeyPath(printer_, u"VALMORE ESTRIX", path));
  lstrcatW(path, u"\\OutputMethod");
  auto stored = [&](DWORD* value) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD size = 4;
    bool ok = RegQueryValueExW(key, u"OutputMethodValue", nullptr, nullptr, reinterpret_cast<BYTE*>(value),
                               &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
  };
  RenderPdev* first = EnablePdev();
  RenderPdev* second = EnablePdev();
  ASSERT_TRUE(first && second);
  const OEMDEV* oem = reinterpret_cast<const OEMDEV*>(GetOemDev(second->devModeObject));
  // No key yet: it is made with the model default (print), which the job takes.
  reinterpret_cast<OEMDEV*>(GetOemDev(second->devModeObject))->nOutputMethod = 9;
  ASSERT_TRUE(DrvResetPDEV(reinterpret_cast<DHPDEV>(first), reinterpret_cast<DHPDEV>(second)));
  DWORD value = 77;
  ASSERT_TRUE(stored(&value));
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(oem->nOutputMethod, 0);
  // The default is kept as the store keeps every output method: one byte.
  {
    HKEY probe = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &probe), (LONG)ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    ASSERT_EQ(RegQueryValueExW(probe, u"OutputMethodValue", nullptr, &type, nullptr, &size),
              (LONG)ERROR_SUCCESS);
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(type, (DWORD)REG_BINARY);
    RegCloseKey(probe);
  }
  // The user's value, saved by the printer-interface module's store (one byte), wins.
  std::vector<BYTE> saved(sizeof(OEMDEV), 0);
  reinterpret_cast<OEMDEV*>(saved.data())->nOutputMethod = 3;
  SaveUserAuthInfo(printer_, u"VALMORE ESTRIX", reinterpret_cast<OEMDEV*>(saved.data()));
  ASSERT_TRUE(DrvResetPDEV(reinterpret_cast<DHPDEV>(first), reinterpret_cast<DHPDEV>(second)));
  EXPECT_EQ(oem->nOutputMethod, 3);
  ASSERT_TRUE(DrvResetPDEV(reinterpret_cast<DHPDEV>(first), reinterpret_cast<DHPDEV>(second)));
  EXPECT_EQ(oem->nOutputMethod, 3);  // and stays: nothing wrote the default over it
  // A 4-byte value of earlier versions counts by its low byte.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_ALL_ACCESS, &key), (LONG)ERROR_SUCCESS);
  value = 10;
  RegSetValueExW(key, u"OutputMethodValue", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4);
  ASSERT_TRUE(DrvResetPDEV(reinterpret_cast<DHPDEV>(first), reinterpret_cast<DHPDEV>(second)));
  EXPECT_EQ(oem->nOutputMethod, 10);
  // A value that can be read as neither width is replaced by the default.
  BYTE shortValue[2] = {2, 0};
  RegSetValueExW(key, u"OutputMethodValue", 0, REG_BINARY, shortValue, 2);
  RegCloseKey(key);
  ASSERT_TRUE(DrvResetPDEV(reinterpret_cast<DHPDEV>(first), reinterpret_cast<DHPDEV>(second)));
  EXPECT_EQ(oem->nOutputMethod, 0);
  ASSERT_TRUE(stored(&value));
  EXPECT_EQ(value, 0u);
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(first));
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(second));
}

TEST_F(DeviceContext, ShortCallerRecordsGetOnlyTheirFirstBytes) {
  BYTE gdi[400], di[400];
  std::memset(gdi, 0xEE, sizeof gdi);
  std::memset(di, 0xEE, sizeof di);
  DHPDEV d =
      DrvEnablePDEV(nullptr, const_cast<LPWSTR>(u"FILE:"), 0, nullptr, 8, reinterpret_cast<ULONG*>(gdi), 400,
                    reinterpret_cast<DEVINFO*>(di), nullptr, const_cast<LPWSTR>(u"QN450-3"), printer_);
  ASSERT_NE(d, nullptr);
  ULONG version;
  std::memcpy(&version, gdi, 4);
  EXPECT_EQ(version, 0x400u);
  EXPECT_EQ(gdi[8], 0xEE);
  for (int i = 312; i < 400; ++i) ASSERT_EQ(di[i], 0) << i;
  DrvDisablePDEV(d);
}

TEST_F(DeviceContext, BandTableOfThePrintableWidth) {
  RenderPdev* pdev = EnablePdev();
  ASSERT_NE(pdev, nullptr);
  pdev->surfaceGeometry[0].printWidthDots = 4961;
  pdev->surfaceGeometry[0].printHeightDots = 7016;
  SIZEL size;
  LONG row;
  BuildBandTable(pdev, 1, &size, &row);
  EXPECT_EQ(row, 14884);
  EXPECT_EQ(size.cx, 4961);
  EXPECT_EQ(pdev->bandCount, 1u);
  EXPECT_EQ(pdev->bands[0].flags, 1);
  BuildBandTable(pdev, 4, &size, &row);
  EXPECT_EQ(size.cy, 1754);
  EXPECT_EQ(pdev->bandCount, 4u);
  EXPECT_EQ(pdev->bands[3].y, 3 * 1754);
  EXPECT_EQ(pdev->bands[3].printHeight, 7016 - 3 * 1754);
  BuildBandTable(pdev, 500, &size, &row);
  EXPECT_EQ(pdev->bandCount, 128u);  // at most 128 stripes
  // With the whole-page capability bit the page band is appended after the stripes, or marks the
  // only band.
  pdev->metrics.hookCapabilities[1] |= 1;
  BuildBandTable(pdev, 4, &size, &row);
  EXPECT_EQ(pdev->bandCount, 5u);
  EXPECT_EQ(pdev->bands[4].flags, 2);
  EXPECT_EQ(pdev->bands[4].printHeight, 7016);
  BuildBandTable(pdev, 1, &size, &row);
  EXPECT_EQ(pdev->bandCount, 1u);
  EXPECT_EQ(pdev->bands[0].flags, 3);
  POINTL in = {-1, 5}, out;
  pdev->bandOrigin = {0, 150};
  PageToBandPoint(pdev, &out, &in);
  EXPECT_EQ(out.x, -1);
  EXPECT_EQ(out.y, 5);
  in = {100, 200};
  PageToBandPoint(pdev, &out, &in);
  EXPECT_EQ(out.y, 50);
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
}

TEST_F(DeviceContext, CompressionChoiceFollowsTheJobSettings) {
  RenderPdev* pdev = EnablePdev();
  ASSERT_NE(pdev, nullptr);
  struct {
    BYTE mode, sampling, ratio;
    LONG method, jpegSampling, jpegRatio;
  } cases[] = {{0, 0, 0, 0, 0, 0},   {1, 0, 0, -1, 0, 0},  {2, 0, 0, 1, 0, 0}, {3, 0, 0, 3, 0, 0},
               {4, 0, 50, 2, 2, 50}, {5, 1, 70, 2, 1, 70}, {6, 0, 0, -1, 0, 0}};
  BYTE* oem = GetOemDev(pdev->pDevMode);
  for (auto& c : cases) {
    oem[OEM_nCompressMode] = c.mode;
    oem[4985] = c.sampling;
    oem[4984] = c.ratio;
    JobStateEvent(pdev, pdev->pDevMode, 5);
    EXPECT_EQ(pdev->job.compressionMethod, c.method) << int(c.mode);
    EXPECT_EQ(pdev->job.jpegSampling, c.jpegSampling) << int(c.mode);
    EXPECT_EQ(pdev->job.jpegRatio, c.jpegRatio) << int(c.mode);
  }
  EXPECT_EQ(pdev->job.formFileHandle, INVALID_HANDLE_VALUE);
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
}

// A job that records its pages, first with its stores, then when the file store cannot be made:
// the printer receives the same bytes either way, and nothing is left in the temporary folder.
TEST_F(DeviceContext, RecordedJobsReachThePrinterEvenWithoutAFileStore) {
  std::vector<std::string> streams;
  for (bool breakTemp : {false, true}) {
    SCOPED_TRACE(breakTemp ? "no file store" : "file store");
    std::filesystem::path temp = std::filesystem::path(HostRoot()) / "temp";
    if (breakTemp) {
      std::filesystem::remove_all(temp);
      std::ofstream(temp) << "not a folder";
    }
    RenderPdev* pdev = EnablePdev();
    ASSERT_NE(pdev, nullptr);
    GiveOutputBuffer(pdev);
    GetOemDev(pdev->pDevMode)[OEM_bStopBlankPaper] = 1;
    DWORD job = StartSpoolerDoc();
    SURFOBJ so{};
    so.dhpdev = reinterpret_cast<DHPDEV>(pdev);
    ASSERT_TRUE(DrvStartDoc(&so, const_cast<LPWSTR>(u"recorded"), job));
    for (int page = 0; page < 2; ++page) {
      ASSERT_TRUE(DrvStartPage(&so));
      EXPECT_EQ(pdev->job.recordPages, breakTemp ? 0u : 1u);
      PxlWriteBytes(pdev, "PAGE", 4);
      pdev->job.pageHasMarks = 1;  // the page holds a mark: it is not dropped as blank
      ASSERT_TRUE(DrvSendPage(&so));
    }
    if (!breakTemp) {
      EXPECT_EQ(zplat::test::JobBytes(job), "");  // held back until the job end
    }
    EXPECT_TRUE(DrvEndDoc(&so, 0));
    std::string sent = zplat::test::JobBytes(job);
    streams.push_back(PclXlPart(sent));
    EXPECT_EQ(streams.back().rfind(") HP-PCL XL;3;0;\n", 0), 0u);
    EXPECT_EQ(CountOf(streams.back(), "PAGE"), 2u);
    EXPECT_EQ(sent.rfind("\x1B%-12345X@PJL", 0), 0u);  // the job header comes first
    EndSpoolerDoc();
    if (!breakTemp) {
      EXPECT_TRUE(std::filesystem::is_empty(temp));
    }
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  }
  ASSERT_EQ(streams.size(), 2u);
  EXPECT_EQ(streams[0], streams[1]);  // replayed or sent at once, the printer gets the same stream
}

TEST_F(DeviceContext, DocumentNamesAreCutAtLineFeedsAndToTheField) {
  RenderPdev* pdev = EnablePdev();
  ASSERT_NE(pdev, nullptr);
  SURFOBJ so{};
  so.dhpdev = reinterpret_cast<DHPDEV>(pdev);
  std::u16string longName(300, u'n');
  ASSERT_TRUE(DrvStartDoc(&so, longName.data(), 7));
  EXPECT_EQ(std::u16string(pdev->documentName).size(), 259u);
  EXPECT_EQ(GetPdevJobId(pdev), 7u);
  std::u16string lf = u"Report\nsecond line";
  ASSERT_TRUE(DrvStartDoc(&so, lf.data(), 0));
  EXPECT_EQ(std::u16string(pdev->documentName), u"Report");
  EXPECT_EQ(GetPdevJobId(pdev), 7u);  // the last non-zero job id
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
}
}  // namespace

namespace {
// A banding surface: the page starts at the first band and ends, flushed, after the last one.
TEST_F(DeviceContext, BandsDriveThePageOnABandingSurface) {
  RenderPdev* pdev = EnablePdev();
  ASSERT_NE(pdev, nullptr);
  GiveOutputBuffer(pdev);
  SIZEL size;
  LONG row;
  BuildBandTable(pdev, 3, &size, &row);
  ASSERT_EQ(pdev->bandCount, 3u);
  pdev->banding = 1;
  DWORD job = StartSpoolerDoc();
  SURFOBJ so{};
  so.dhpdev = reinterpret_cast<DHPDEV>(pdev);
  ASSERT_TRUE(DrvStartDoc(&so, const_cast<LPWSTR>(u"banded"), job));
  ASSERT_TRUE(DrvStartPage(&so));
  EXPECT_FALSE(pdev->flags & PDEVF_JOB_STARTED);  // waits for the first band
  POINTL origin;
  ASSERT_TRUE(DrvStartBanding(&so, &origin));
  EXPECT_EQ(origin.y, 0);
  std::vector<LONG> seen;
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(DrvNextBand(&so, &origin));
    seen.push_back(origin.y);
    if (origin.x == -1) {
      break;
    }
  }
  EXPECT_EQ(seen, (std::vector<LONG>{size.cy, 2 * size.cy, -1}));
  EXPECT_TRUE(pdev->flags & PDEVF_PAGE_ENDED);
  // Flushed at the last band: the stream has begun.
  EXPECT_EQ(PclXlPart(zplat::test::JobBytes(job)).rfind(") HP-PCL XL;3;0;\n", 0), 0u);
  ASSERT_TRUE(DrvSendPage(&so));
  ASSERT_TRUE(DrvEndDoc(&so, 0));
  EndSpoolerDoc();
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
}
}  // namespace

namespace {
// A model whose custom papers are limited to the machine's printable width: the GDIINFO axis along
// the paper's width (horizontal in portrait, vertical in landscape) is cut to the width the
// installed machine type's "PrintableWidth" item gives, once the paper's printable extent reaches it.
TEST_F(DeviceContext, ThePrintableWidthLimitCutsTheWidthAxis) {
  ASSERT_TRUE(AttachModelData());  // held, so the device contexts share the changed model data
  CMNDCDATA* cap = GetRenderCmnDevCap();
  ASSERT_NE(cap, nullptr);
  const LONG machines = cap->nMachineInfoCount;  // a packed record: read by value
  ASSERT_GT(machines, 0);
  MachineInfoItem* width = nullptr;
  auto* rows = static_cast<MachineInfoRow*>(cap->pMachineInfo);
  for (LONG i = 0; i < rows[0].nItemCount && rows[0].pItems[i].szKey[0]; ++i)
    if (std::strcmp(rows[0].pItems[i].szKey, "PrintableWidth") == 0) width = &rows[0].pItems[i];
  ASSERT_NE(width, nullptr);
  CHAR savedValue[128];
  std::memcpy(savedValue, width->szValue, sizeof savedValue);
  const LONG savedType = cap->CustomPaperType, savedWidth = cap->nDevInfo_PrintableWidth;
  std::strcpy(width->szValue, "2000");  // A4's printable width is 2014
  struct Case {
    const char* name;
    LONG type;
    short orientation;
    ULONG horzSize, vertSize, horzRes, vertRes;
  } cases[] = {
      // round(2000 x 1000 / 254) = 7874 thousandths of an inch, 4724 dots at 600 dpi.
      {"mode 2 portrait", 2, DMORIENT_PORTRAIT, 200, 288, 4724, 6816},
      {"mode 3 landscape", 3, DMORIENT_LANDSCAPE, 288, 200, 6816, 4724},
      {"mode 1", 1, DMORIENT_PORTRAIT, 201, 288, 4761, 6816},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cap->CustomPaperType = c.type;
    DEVMODEW dm{};
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_YRESOLUTION | DM_PRINTQUALITY;
    dm.dmOrientation = c.orientation;
    dm.dmPaperSize = DMPAPER_A4;
    dm.dmPrintQuality = dm.dmYResolution = 600;
    RenderPdev* pdev = EnablePdev(&dm);
    ASSERT_NE(pdev, nullptr);
    const LONG limit = cap->nDevInfo_PrintableWidth;
    EXPECT_EQ(limit, 2000);
    EXPECT_EQ(gdi_.ulHorzSize, c.horzSize);
    EXPECT_EQ(gdi_.ulVertSize, c.vertSize);
    EXPECT_EQ(gdi_.ulHorzRes, c.horzRes);
    EXPECT_EQ(gdi_.ulVertRes, c.vertRes);
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  }
  std::memcpy(width->szValue, savedValue, sizeof savedValue);
  cap->CustomPaperType = savedType;
  cap->nDevInfo_PrintableWidth = savedWidth;
  DetachModelData();
}
}  // namespace

namespace {
// The job-state events give the PCL XL state its job-start values: the state after BeginSession
// (ROP3 0xFC008A, fill and clip mode 0, pattern 1 pending), an empty clip cache, no saved clip path;
// the events that end a surface or a context free the saved clip path.
TEST_F(DeviceContext, JobStateEventsResetThePclXlState) {
  RenderPdev* pdev = EnablePdev(nullptr);
  ASSERT_NE(pdev, nullptr);
  for (DWORD event : {5u, 1u}) {
    SCOPED_TRACE(event);
    PxlStateScalars* s = GetStateScalars(pdev);
    s->rop3 = 0xCC;
    s->fillMode = 1;
    s->clipMode = 1;
    s->patternId = 7;
    s->patternPending = 0;
    GetClipCache(pdev)->id = 42;
    PxlSavedClip* saved = GetSavedClip(pdev);
    saved->records = static_cast<BYTE**>(GlobalAllocZero(sizeof(BYTE*), 0));
    saved->sizes = static_cast<DWORD*>(GlobalAllocZero(sizeof(DWORD), 0));
    saved->records[0] = static_cast<BYTE*>(GlobalAllocZero(16, 0));
    saved->count = 1;
    ASSERT_TRUE(JobStateEvent(pdev, pdev->pDevMode, event));
    EXPECT_EQ(+s->rop3, 0xFC008A);  // packed fields: compared by value
    EXPECT_EQ(+s->fillMode, 0);
    EXPECT_EQ(+s->clipMode, 0);
    EXPECT_EQ(+s->patternId, 1);
    EXPECT_EQ(+s->patternPending, 1u);
    EXPECT_EQ(+GetClipCache(pdev)->id, 0u);
    if (event == 1) {
      EXPECT_EQ(+saved->count, 0u);
      EXPECT_EQ(+saved->records, nullptr);
    } else {
      // A new surface keeps the context's saved clip path; the end of the surface frees it.
      EXPECT_EQ(+saved->count, 1u);
      ASSERT_TRUE(JobStateEvent(pdev, pdev->pDevMode, 6));
      EXPECT_EQ(+saved->count, 0u);
      EXPECT_EQ(+saved->records, nullptr);
    }
  }
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
}
}  // namespace
