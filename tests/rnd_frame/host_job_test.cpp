// Whole jobs played through ZEDQ_RND.DLL by the engine host into the spooler.
#include <zplat/engine_host.h>
#include <zplat/spooler.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "common/render_job.h"
#include "frame/blankcheck.h"
#include "frame/jobsettings.h"
#include "pxldump/pxl.h"
#include "settings/oemdev.h"
#include "rnd_test_support.h"

namespace {
using zplat::engine::DriverHost;
using zplat::engine::HostOptions;
using zplat::engine::PrinterPort;

const std::string kHeader = ") HP-PCL XL;3;0;\n";

// The spooler port of the default printer and the spooler jobs of its documents, in order.
struct RecordingPort {
  std::unique_ptr<PrinterPort> port = zplat::engine::OpenSpoolerPort(u"QN450-3", nullptr);
  bool ok() const { return port != nullptr; }
  std::vector<DWORD> jobs() const { return zplat::engine::SpoolerJobs(port.get()); }
};

class RenderJobs : public zplat::test::HostTest {
 protected:
  // A host on the port with ZEDQ_RND.DLL loaded and its device context enabled.
  std::unique_ptr<DriverHost> EnabledHost(RecordingPort& port) {
    HostOptions options;
    options.printer = port.port.get();
    auto host = std::make_unique<DriverHost>(options);
    EXPECT_TRUE(host->LoadModule(rendertest::DriverBinPath(u"ZEDQ_RND.DLL")));
    EXPECT_TRUE(host->Enable(nullptr));
    return host;
  }
  void TearDown() override {
    ZPlatResetSpoolerFaults();
    HostTest::TearDown();
  }
};

TEST_F(RenderJobs, TheHookTableIsOfferedInItsOrder) {
  HMODULE rnd = LoadLibraryW(rendertest::DriverBinPath(u"ZEDQ_RND.DLL").c_str());
  ASSERT_NE(rnd, nullptr);
  typedef ULONG(WINAPI * Query)(DRVFN*, ULONG);
  auto query = reinterpret_cast<Query>(GetProcAddress(rnd, "QueryFunctionTblPtr"));
  ASSERT_NE(query, nullptr);
  EXPECT_EQ(query(nullptr, 0), 32u);
  EXPECT_EQ(query(nullptr, 5), 32u);
  DRVFN table[40] = {};
  SetLastError(0);
  EXPECT_EQ(query(table, 31), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_BAD_DRIVER_LEVEL);
  EXPECT_EQ(table[0].pfn, nullptr);
  EXPECT_EQ(query(table, 40), 32u);
  const ULONG order[32] = {8,  0,  7,  1,  2,  3,  4,  18, 20, 19, 68, 69, 23, 37, 12, 17,
                           15, 16, 31, 14, 35, 33, 32, 34, 57, 58, 26, 27, 28, 43, 49, 24};
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(table[i].iFunc, order[i]) << i;
    EXPECT_NE(table[i].pfn, nullptr) << i;
  }
  EXPECT_EQ(table[32].pfn, nullptr);
  typedef ULONG(WINAPI * Child)(PVOID);
  auto child = reinterpret_cast<Child>(GetProcAddress(rnd, "SetChildInfo"));
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child(table), 0u);
  FreeLibrary(rnd);
}

// Two documents of two pages each, the second document's device mode changing between its pages:
// every document is one spooler job with one stream header, each page end has flushed what the
// page wrote, and the replaced device context continues the job.
TEST_F(RenderJobs, DocumentsAndPagesReachTheSpoolerInOrder) {
  RecordingPort port;
  ASSERT_TRUE(port.ok());
  HostOptions options;
  options.printer = port.port.get();
  options.deviceName = u"QN450-3";
  DriverHost host(options);
  ASSERT_TRUE(host.LoadModule(rendertest::DriverBinPath(u"ZEDQ_RND.DLL")));
  DEVMODEW dm{};
  dm.dmSize = sizeof dm;
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmPaperSize = DMPAPER_A4;
  ASSERT_TRUE(host.Enable(&dm));
  EXPECT_EQ(host.gdiInfo().ulHorzRes, 4761u);
  EXPECT_FALSE(host.banding());

  ASSERT_TRUE(host.StartDoc(u"First"));
  ASSERT_EQ(port.jobs().size(), 1u);
  EXPECT_EQ(zplat::test::JobBytes(port.jobs()[0]), "");  // nothing before the first page
  ASSERT_TRUE(host.StartPage());
  ASSERT_TRUE(host.SendPage());
  std::string afterPage = PclXlPart(zplat::test::JobBytes(port.jobs()[0]));
  EXPECT_EQ(afterPage.rfind(kHeader, 0), 0u);  // flushed at the page end
  ASSERT_TRUE(host.StartPage());
  ASSERT_TRUE(host.SendPage());
  ASSERT_TRUE(host.EndDoc(false));
  std::string first = zplat::test::JobBytes(port.jobs()[0]);
  EXPECT_EQ(PclXlPart(first).rfind(afterPage, 0), 0u);
  EXPECT_GT(PclXlPart(first).size(), afterPage.size());
  EXPECT_EQ(CountOf(first, kHeader), 1u);
  EXPECT_EQ(CountOf(first, "@PJL ENTER LANGUAGE"), 1u);

  ASSERT_TRUE(host.StartDoc(u"Second"));
  ASSERT_TRUE(host.StartPage());
  ASSERT_TRUE(host.SendPage());
  dm.dmOrientation = DMORIENT_LANDSCAPE;
  ASSERT_TRUE(host.Reset(&dm));
  EXPECT_EQ(host.gdiInfo().ulHorzRes, 6816u);
  ASSERT_TRUE(host.StartPage());
  ASSERT_TRUE(host.SendPage());
  ASSERT_TRUE(host.EndDoc(false));
  host.Disable();
  ASSERT_EQ(port.jobs().size(), 2u);
  EXPECT_NE(port.jobs()[0], port.jobs()[1]);
  std::string second = zplat::test::JobBytes(port.jobs()[1]);
  EXPECT_EQ(CountOf(second, kHeader), 1u);                // no second stream header after the reset
  EXPECT_EQ(CountOf(second, "@PJL ENTER LANGUAGE"), 1u);  // and no second job header
  EXPECT_TRUE(host.errors().empty());
}

TEST_F(RenderJobs, ADocumentWithoutPagesWritesNothing) {
  RecordingPort port;
  std::unique_ptr<DriverHost> enabled = EnabledHost(port);
  DriverHost& host = *enabled;
  ASSERT_TRUE(host.StartDoc(u"Empty"));
  ASSERT_TRUE(host.EndDoc(false));
  host.Disable();
  ASSERT_EQ(port.jobs().size(), 1u);
  EXPECT_EQ(zplat::test::JobBytes(port.jobs()[0]), "");
}

// A failed WritePrinter ends the document's output and is reported by the page and document ends.
TEST_F(RenderJobs, AWritePrinterFailureIsReported) {
  RecordingPort port;
  std::unique_ptr<DriverHost> enabled = EnabledHost(port);
  DriverHost& host = *enabled;
  ASSERT_TRUE(host.StartDoc(u"Failing"));
  ZPlatFailWritePrinter(0, ERROR_WRITE_FAULT);
  ASSERT_TRUE(host.StartPage());
  EXPECT_FALSE(host.SendPage());
  ZPlatResetSpoolerFaults();
  EXPECT_FALSE(host.EndDoc(false));
  host.Disable();
  EXPECT_EQ(zplat::test::JobBytes(port.jobs()[0]), "");
  // The next device context writes again.
  std::unique_ptr<DriverHost> next = EnabledHost(port);
  DriverHost& again = *next;
  ASSERT_TRUE(again.StartDoc(u"Fine"));
  ASSERT_TRUE(again.StartPage());
  EXPECT_TRUE(again.SendPage());
  EXPECT_TRUE(again.EndDoc(false));
  again.Disable();
  EXPECT_EQ(PclXlPart(zplat::test::JobBytes(port.jobs().back())).rfind(kHeader, 0), 0u);
}

TEST_F(RenderJobs, AnAbortedDocumentSendsNothingMore) {
  RecordingPort port;
  std::unique_ptr<DriverHost> enabled = EnabledHost(port);
  DriverHost& host = *enabled;
  ASSERT_TRUE(host.StartDoc(u"Aborted"));
  ASSERT_TRUE(host.StartPage());
  EXPECT_TRUE(host.EndDoc(true));
  host.Disable();
  // Only what the output buffer passed on before the abort went out (a job header longer than the
  // buffer): the start of the job, never its end (no EndSession and no trailer).
  std::string sent = zplat::test::JobBytes(port.jobs()[0]);
  EXPECT_TRUE(sent.empty() || sent.rfind("\x1b%-12345X@PJL", 0) == 0) << sent;
  const size_t stream = sent.find(kHeader);
  if (stream != std::string::npos) {
    pxl::Document doc = pxl::decode(sent.substr(stream));
    EXPECT_EQ(doc.count("EndSession"), 0u);
  }
  EXPECT_EQ(sent.find("@PJL EOJ"), std::string::npos);
}
}  // namespace

namespace {
// Without its model data beside it the rendering core refuses to load.
TEST_F(RenderJobs, TheModuleDoesNotLoadWithoutItsModelData) {
  std::filesystem::path alone = std::filesystem::path(HostRoot()) / "rndonly";
  std::filesystem::create_directories(alone);
  std::filesystem::copy_file(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_RND.DLL", alone / "ZEDQ_RND.DLL");
  std::u16string path = u"Z:";
  for (char c : (alone / "ZEDQ_RND.DLL").string()) path += c == '/' ? u'\\' : char16_t(c);
  EXPECT_EQ(LoadLibraryW(path.c_str()), nullptr);
}
}  // namespace

namespace {
// The trivial hooks and the copy-count escapes, called through the module's own table.
TEST_F(RenderJobs, TrivialHooksAndCopyCountEscapes) {
  RecordingPort port;
  std::unique_ptr<DriverHost> enabled = EnabledHost(port);
  DriverHost& host = *enabled;
  HMODULE rnd = LoadLibraryW(rendertest::DriverBinPath(u"ZEDQ_RND.DLL").c_str());
  ASSERT_NE(rnd, nullptr);
  typedef ULONG(WINAPI * Query)(DRVFN*, ULONG);
  DRVFN table[32];
  ASSERT_EQ(reinterpret_cast<Query>(GetProcAddress(rnd, "QueryFunctionTblPtr"))(table, 32), 32u);
  auto hook = [&](ULONG index) {
    for (const DRVFN& e : table) {
      if (e.iFunc == index) return e.pfn;
    }
    return PFN(nullptr);
  };
  DHPDEV pdev = host.dhpdev();
  EXPECT_EQ(reinterpret_cast<PFN_DrvGetGlyphMode>(hook(INDEX_DrvGetGlyphMode))(pdev, nullptr), 1u);
  auto outline = reinterpret_cast<PFN_DrvQueryTrueTypeOutline>(hook(INDEX_DrvQueryTrueTypeOutline));
  EXPECT_EQ(outline(pdev, nullptr, 5, TRUE, nullptr, 0, nullptr), 0);
  EXPECT_EQ(outline(nullptr, nullptr, 5, TRUE, nullptr, 0, nullptr), -1);
  auto fontData = reinterpret_cast<PFN_DrvQueryFontData>(hook(INDEX_DrvQueryFontData));
  EXPECT_EQ(fontData(nullptr, nullptr, 0, 0, nullptr, nullptr, 0), -1);

  // A consumer block in use is freed with its buffer; one not in use is left alone.
  auto destroy = reinterpret_cast<PFN_DrvDestroyFont>(hook(INDEX_DrvDestroyFont));
  struct Block {
    DWORD reserved, inUse;
    void* buffer;
  };
  FONTOBJ font{};
  destroy(&font);
  Block* idle = reinterpret_cast<Block*>(GlobalAlloc(GMEM_ZEROINIT, sizeof(Block)));
  font.pvConsumer = idle;
  destroy(&font);
  EXPECT_EQ(font.pvConsumer, idle);
  idle->inUse = 1;
  idle->buffer = reinterpret_cast<void*>(GlobalAlloc(GMEM_ZEROINIT, 64));
  destroy(&font);
  EXPECT_EQ(font.pvConsumer, nullptr);

  LONG count = 0;
  EXPECT_EQ(host.Escape(SETCOPYCOUNT, 0, nullptr, sizeof count, &count), 1u);
  EXPECT_EQ(count, 1);  // the job's copy count
  LONG five = 5;
  EXPECT_EQ(host.Escape(SETCOPYCOUNT, sizeof five, &five, 0, nullptr), 1u);
  EXPECT_EQ(host.Escape(SETCOPYCOUNT, 0, nullptr, sizeof count, &count), 1u);
  EXPECT_EQ(count, 5);
  DWORD asked = SETCOPYCOUNT;
  EXPECT_EQ(host.Escape(QUERYESCSUPPORT, sizeof asked, &asked, 0, nullptr), 1u);
  asked = 19;  // PASSTHROUGH
  EXPECT_EQ(host.Escape(QUERYESCSUPPORT, sizeof asked, &asked, 0, nullptr), 0u);
  EXPECT_EQ(host.Escape(19, 0, nullptr, 0, nullptr), 0u);
  host.Disable();
  FreeLibrary(rnd);
}
}  // namespace

namespace {
// A line reports what it covers to the page's blank check: a horizontal line its bounds, a slanted
// one its box within the clip; a white pen covers nothing.
TEST_F(RenderJobs, LinesReportTheirAreaToTheBlankCheck) {
  RecordingPort port;
  std::unique_ptr<DriverHost> enabled = EnabledHost(port);
  DriverHost& host = *enabled;
  ASSERT_TRUE(host.StartDoc(u"Lines"));
  ASSERT_TRUE(host.StartPage());
  RenderPdev* pdev = reinterpret_cast<RenderPdev*>(host.dhpdev());
  ASSERT_NE(pdev, nullptr);
  reinterpret_cast<OEMDEV*>(GetOemDev(pdev->pDevMode))->bChkBlankRatio = 1;
  reinterpret_cast<OEMDEV*>(GetOemDev(pdev->devModeObject))->bChkBlankRatio = 1;
  BlankCheckRects* list = GetBlankCheckRects(pdev);
  BRUSHOBJ black{}, white{};
  black.iSolidColor = 0;
  white.iSolidColor = 0xFFFFFF;
  RECTL bounds{10, 50, 201, 51};
  ASSERT_TRUE(host.LineTo(nullptr, &black, 10, 50, 200, 50, &bounds, R2_COPYPEN));
  ASSERT_EQ(list->count, 1u);
  EXPECT_EQ(list->rects[0].left, 10);
  EXPECT_EQ(list->rects[0].right, 201);
  EXPECT_EQ(list->rects[0].bottom, 51);
  CLIPOBJ clip{};
  clip.iDComplexity = DC_RECT;
  clip.iUniq = 7;
  clip.rclBounds = {0, 0, 100, 100};
  RECTL slanted{10, 10, 301, 201};
  ASSERT_TRUE(host.LineTo(&clip, &black, 10, 10, 300, 200, &slanted, R2_COPYPEN));
  ASSERT_EQ(list->count, 2u);
  EXPECT_EQ(list->rects[1].left, 10);
  EXPECT_EQ(list->rects[1].top, 10);
  EXPECT_EQ(list->rects[1].right, 100);
  EXPECT_EQ(list->rects[1].bottom, 100);
  ASSERT_TRUE(host.LineTo(nullptr, &white, 10, 300, 200, 300, &bounds, R2_COPYPEN));
  EXPECT_EQ(list->count, 2u);
  EXPECT_TRUE(host.SendPage());
  EXPECT_TRUE(host.EndDoc(false));
  host.Disable();
  EXPECT_TRUE(host.errors().empty());
}
}  // namespace

namespace {
// A complex clip whose outline cannot be had (the engine gives no path for it) must not leave the
// clip of an earlier drawing in force: the printer clips to the clip's bounding rectangle, a line
// is handed to the engine, which draws it within the clip's shape, and a paint fills the clip.
TEST_F(RenderJobs, ADrawingUnderAClipThatCannotBeSentIsNotClippedAway) {
  RecordingPort port;
  std::unique_ptr<DriverHost> enabled = EnabledHost(port);
  DriverHost& host = *enabled;
  ASSERT_TRUE(host.StartDoc(u"Clips"));
  ASSERT_TRUE(host.StartPage());
  BRUSHOBJ black{};
  black.iSolidColor = 0;
  CLIPOBJ corner{};
  corner.iDComplexity = DC_RECT;
  corner.iUniq = 7;
  corner.rclBounds = {0, 0, 100, 100};
  RECTL first{10, 50, 91, 51};
  ASSERT_TRUE(host.LineTo(&corner, &black, 10, 50, 90, 50, &first, R2_COPYPEN));
  CLIPOBJ shaped{};  // not one of the engine's own: it has no outline to give
  shaped.iDComplexity = DC_COMPLEX;
  shaped.iUniq = 8;
  shaped.rclBounds = {500, 500, 900, 900};
  RECTL second{500, 600, 891, 601};
  EXPECT_TRUE(host.LineTo(&shaped, &black, 500, 600, 890, 600, &second, R2_COPYPEN));
  EXPECT_TRUE(host.Paint(&shaped, &black, nullptr, R2_COPYPEN));
  ASSERT_TRUE(host.SendPage());
  ASSERT_TRUE(host.EndDoc(false));
  host.Disable();
  for (const std::string& e : host.errors()) ADD_FAILURE() << e;
  ASSERT_EQ(port.jobs().size(), 1u);
  pxl::Document doc = pxl::decode(zplat::test::JobBytes(port.jobs()[0]));
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  // The operators after the first line's PaintPath.
  std::vector<const pxl::Operator*> ops = doc.ops();
  size_t at = 0;
  while (at < ops.size() && ops[at]->name != "PaintPath") ++at;
  ASSERT_LT(at, ops.size());
  std::vector<const pxl::Operator*> after(ops.begin() + (long)at + 1, ops.end());
  std::string names;
  for (const pxl::Operator* op : after) names += op->name + " ";
  // The next clip is the shaped clip's rectangle, before anything is drawn.
  size_t clip = 0;
  while (clip < after.size() && after[clip]->name != "SetClipRectangle") ++clip;
  ASSERT_LT(clip, after.size()) << names;
  EXPECT_EQ(after[clip]->ints("BoundingBox"), (std::vector<int64_t>{500, 500, 900, 900})) << names;
  for (size_t i = 0; i < clip; ++i)
    EXPECT_TRUE(after[i]->name != "PaintPath" && after[i]->name != "Rectangle" &&
                after[i]->name != "BeginImage")
        << names;
  // The line drawn by the engine arrives as an image; the paint fills the clip's rectangle.
  EXPECT_NE(names.find("BeginImage"), std::string::npos) << names;
  bool painted = false;
  for (size_t i = clip; i < after.size(); ++i)
    painted = painted || (after[i]->name == "Rectangle" &&
                          after[i]->ints("BoundingBox") == std::vector<int64_t>{500, 500, 900, 900});
  EXPECT_TRUE(painted) << names;
}
}  // namespace
