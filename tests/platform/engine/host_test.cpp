// The driver host and the job player, through the recording test driver loaded as a module.
#include <gtest/gtest.h>
#include <heapapi.h>
#include <libloaderapi.h>
#include <zplat/engine_host.h>
#include <zplat/testkit.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "rec.h"

namespace {

using namespace zplat::engine;

std::shared_ptr<const Job> Parse(const std::string& text, const std::string& dir = "") {
  JobError e;
  auto job = ParseJob(text, "test.job", dir, &e);
  EXPECT_TRUE(job) << e.ToString();
  return job;
}

// Plays a job with a freshly loaded host; the host is destroyed (DrvDisableDriver) before returning.
PlayResult Play(Rec& rec, const std::string& text, const std::string& dir = "") {
  auto job = Parse(text, dir);
  if (!job) return {};
  DriverHost host;
  EXPECT_TRUE(host.LoadModule(rec.path()));
  return PlayJob(host, *job);
}

class EngineHost : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rec.ok()) << "recording driver not loadable"; }
  Rec rec;
};

TEST_F(EngineHost, HooksComeInTheEnginesOrder) {
  rec.Configure(true);
  PlayResult r =
      Play(rec, "document \"Order\"\npage\nbrush solid #FF0000\nrect 10 10 20 20\nend\npage\nend\n");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.pages, 2);
  std::vector<std::string> want = {
      "DrvEnableDriver", "DrvEnablePDEV",     "DrvCompletePDEV", "DrvEnableSurface", "DrvStartDoc",
      "DrvStartPage",    "DrvBitBlt",         "DrvSendPage",     "DrvStartPage",     "DrvSendPage",
      "DrvEndDoc",       "DrvDisableSurface", "DrvDisablePDEV",  "DrvDisableDriver"};
  EXPECT_EQ(rec.Hooks(), want);
  EXPECT_NE(rec.Find("DrvStartDoc").find("name=Order"), std::string::npos);
  EXPECT_NE(rec.Find("DrvEnablePDEV").find("caps=320/312 pats=6"), std::string::npos);
  EXPECT_NE(rec.Find("DrvBitBlt").find("rect=10,10,30,30 rop=F0F0"), std::string::npos);
  // The device palette is RGB: red is 0x0000FF.
  EXPECT_NE(rec.Find("DrvBitBlt").find("brush=solid:FF "), std::string::npos);
}

TEST_F(EngineHost, QueryFunctionTblPtrRouteFilesHooksByIndex) {
  Rec q("recdriver_query.dll");
  ASSERT_TRUE(q.ok());
  q.Configure(true);
  PlayResult r = Play(q,
                      "page\nline 0 0 10 10\nbrush solid #000000\nrect 500 500 10 10\nclip rect 0 0 5 "
                      "5\nrect 10 10 5 5\nend\n");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(q.Find("DrvBitBlt"), "");             // off the page or clipped away: no call
  EXPECT_EQ(q.Hooks().front(), "DrvEnablePDEV");  // no DrvEnableDriver in this build
  EXPECT_NE(q.Find("DrvLineTo"), "");
}

TEST_F(EngineHost, DeviceModeChangeBetweenPagesResetsThePdev) {
  rec.Configure(true);
  PlayResult r = Play(rec, "page\nend\npage\ndevmode orientation=landscape copies=3\nend\n");
  EXPECT_TRUE(r.ok);
  std::vector<std::string> h = rec.Hooks();
  std::vector<std::string> mid(h.begin() + 7, h.begin() + 14);
  std::vector<std::string> want = {"DrvEnablePDEV",     "DrvCompletePDEV", "DrvResetPDEV", "DrvEnableSurface",
                                   "DrvDisableSurface", "DrvDisablePDEV",  "DrvStartPage"};
  EXPECT_EQ(mid, want);
  std::vector<std::string> lines = rec.Lines();
  EXPECT_NE(lines[7].find("orient=2 copies=3"), std::string::npos) << lines[7];
  EXPECT_NE(lines[1].find("orient=1 copies=1"), std::string::npos) << lines[1];
}

std::string WriteTestImages() {
  char tmpl[] = "/tmp/zengXXXXXX";
  std::string dir = mkdtemp(tmpl);
  {
    std::ofstream f(dir + "/img.ppm", std::ios::binary);
    f << "P6\n4 2\n255\n";
    for (int i = 0; i < 8; ++i) f.put((char)(i % 2 ? 255 : 0)).put(0).put((char)(i % 2 ? 0 : 255));
  }
  {
    // 8 x 1, 1 bit per pixel, bottom-up: mask with the left half set.
    std::vector<uint8_t> b(62 + 4, 0);
    b[0] = 'B', b[1] = 'M', b[2] = (uint8_t)b.size(), b[10] = 62, b[14] = 40, b[18] = 8, b[22] = 1, b[26] = 1,
    b[28] = 1;
    b[58] = b[59] = b[60] = 0xFF;  // palette entry 1 white
    b[62] = 0xF0;
    std::ofstream f(dir + "/mask.bmp", std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), (std::streamsize)b.size());
  }
  return dir;
}

const char* kEveryOp = R"(# every operation of the job format
document "All"
page
  clip rect 0 0 100 50 50 25 100 50
  brush hatch fdiagonal #000000 #FFFFFF
  rect 10 10 120 40
  clip path move 0 0 line 200 0 200 200 close
  brush solid #00FF00
  path fill winding move 10 10 line 60 10 bezier 70 20 70 40 60 50 close
  clip none
  pen width=3 color=#0000FF style=dash join=miter cap=square
  line 0 100 100 100
  polyline 0 0 10 0 10 10
  bezier 0 0 10 10 20 10 30 0
  frame 5 5 20 20
  box 30 30 20 20
  path both alternate move 0 0 line 10 0 line 10 10 close
  pen none
  path stroke move 0 0 line 5 5
  pen width=0 color=#000000
  line 1 2 3 4
  mix xorpen
  paint
  mix copypen nop
  paint
  mix copypen
  brush pattern img.ppm
  rect 0 0 8 8
  image img.ppm 10 10
  image img.ppm 20 20 rop=0x66
  image img.ppm 30 30 8 4 mode=halftone
  image img.ppm 30 30 2 1 rop=0xC0
  image img.ppm 40 40 mask=mask.bmp
  gradient hrect 0 0 #000000 100 10 #FFFFFF
  gradient triangle 0 0 #FF0000 50 0 #00FF00 0 50 #0000FF
  font "Arial" size=24 angle=0
  textcolor #000000
  text 10 200 "Hello"
  text 10 260 "Hi" opaque glyphindex
  escape 4097 0102 out=4
end
)";

TEST_F(EngineHost, EveryOperationReachesTheDriverWithItsObjects) {
  std::string dir = WriteTestImages();
  rec.Configure(true);
  PlayResult r = Play(rec, kEveryOp, dir);
  std::filesystem::remove_all(dir);
  EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  // Complex clip: the union of two rectangles, cut to the drawing's bounds.
  std::string blt = rec.Find("DrvBitBlt rect=10,10,130,50");
  EXPECT_NE(blt.find("clip=complex[10,10,100,25 10,25,130,50]"), std::string::npos) << blt;
  // The hatch brush is realised through DrvRealizeBrush with an 8 x 8 monochrome pattern.
  EXPECT_NE(rec.Find("DrvRealizeBrush hatch=2 pattern=8x8@1 xlate=0/FFFFFF"), "") << rec.log();
  EXPECT_NE(blt.find("brush=realised:hatch2:0/FFFFFF"), std::string::npos) << blt;
  // A path with a curve: the line record, then a closed Bezier record, in 28.4.
  std::string fill = rec.Find("DrvFillPath");
  EXPECT_NE(fill.find("mode=2"), std::string::npos);
  EXPECT_NE(fill.find("path={B 160,160 960,160}{ZEC 1120,320 1120,640 960,800}"), std::string::npos) << fill;
  EXPECT_NE(fill.find("brush=solid:FF00 "), std::string::npos) << fill;
  // Wide dashed pen: geometric, styled, with the engine's transform.
  std::string stroke = rec.Find("DrvStrokePath");
  EXPECT_NE(stroke.find("la=9 width=3 styles=2 xform=0"), std::string::npos) << stroke;
  EXPECT_NE(rec.Find("DrvStrokeAndFillPath"), "");
  EXPECT_NE(rec.Find("DrvLineTo 1,2-3,4"), "");
  EXPECT_NE(rec.Find("DrvPaint mix=707"), "");
  // A second mix name is the background mix: the MIX's high byte.
  EXPECT_NE(rec.Find("DrvPaint mix=B0D"), "") << rec.log();
  EXPECT_NE(rec.Find("DrvRealizeBrush hatch=6 pattern=4x2@5"), "");
  EXPECT_NE(rec.Find("DrvCopyBits rect=10,10,14,12 src=4x2@5"), "");
  EXPECT_NE(rec.Find("DrvBitBlt rect=20,20,24,22 rop=6666 src=4x2@5"), "");
  EXPECT_NE(rec.Find("DrvStretchBlt dst=30,30,38,34 src=0,0,4,2 mode=4"), "");
  EXPECT_NE(rec.Find("DrvStretchBltROP dst=30,30,32,31 src=0,0,4,2 mode=3 rop=C0C0"), "");
  EXPECT_NE(rec.Find("DrvBitBlt rect=40,40,44,42 rop=AACC src=4x2@5 mask=8x1@1"), "");
  // Source colours arrive translated: pure red of the image is 0x0000FF on the RGB device.
  EXPECT_NE(rec.Find("DrvCopyBits").find("xlate=FF0000"), std::string::npos) << rec.Find("DrvCopyBits");
  EXPECT_NE(
      rec.Find("DrvGradientFill mode=0 n=2 mesh=1 extents=0,0,100,10 v=0,0:0,0,0;100,10:FF00,FF00,FF00"), "");
  EXPECT_NE(rec.Find("DrvGradientFill mode=2 n=3"), "");
  // Text: glyph enumeration of the run, font metrics and glyph bits from the font object.
  std::string text = rec.Find("DrvTextOut");
  EXPECT_NE(text.find("text=\"Hello\" n=5 family=Arial type=4 em=2048 pgp=yes cp=1252"), std::string::npos)
      << text;
  EXPECT_NE(text.find("count=5 batches=1 increasing"), std::string::npos) << text;
  EXPECT_NE(text.find("file=yes"), std::string::npos) << text;
  EXPECT_NE(text.find("@10,200"), std::string::npos) << text;
  EXPECT_NE(text.find("accel=3 opaque=null"), std::string::npos) << text;
  // Glyph-index text carries the glyph indices in pwszOrg; an opaque run its background box.
  std::string gi;
  for (const std::string& l : rec.Lines())
    if (l.find("DrvTextOut") == 0 && l.find("accel=103") != std::string::npos) gi = l;
  ASSERT_NE(gi, "") << rec.log();
  EXPECT_EQ(gi.find("text=\"Hi\""), std::string::npos) << gi;  // indices, not the characters
  EXPECT_EQ(gi.find("opaque=null"), std::string::npos) << gi;
  EXPECT_NE(rec.Find("DrvGetGlyphMode"), "");
  EXPECT_NE(rec.Find("DrvDestroyFont"), "");
  EXPECT_NE(rec.Find("DrvEscape code=4097 in=1 2 out=4"), "");
  std::vector<std::string> h = rec.Hooks();
  auto pos = [&](const char* n) { return std::find(h.begin(), h.end(), n) - h.begin(); };
  EXPECT_LT(pos("DrvDestroyFont"), pos("DrvEndDoc"));
}

// Only a drawing wholly on the surface gets a trivial clip; one that reaches past an edge is
// clipped to the surface, with or without a clip of its own.
TEST_F(EngineHost, ADrawingPastTheSurfaceEdgeIsClippedToIt) {
  rec.Configure(true);
  PlayResult r = Play(rec, R"(page
brush solid #000000
rect 10 10 20 20
rect -20 10 60 40
clip rect -50 0 200 100
rect -30 20 60 40
end
)");
  EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  EXPECT_NE(rec.Find("DrvBitBlt rect=10,10,30,30").find("clip=trivial"), std::string::npos) << rec.log();
  EXPECT_NE(rec.Find("DrvBitBlt rect=-20,10,40,50").find("clip=rect[0,10,40,50]"), std::string::npos)
      << rec.log();
  EXPECT_NE(rec.Find("DrvBitBlt rect=-30,20,30,60").find("clip=rect[0,20,30,60]"), std::string::npos)
      << rec.log();
}

TEST_F(EngineHost, UnhookedCallsAreRenderedByTheEngine) {
  rec.Configure(false, 0);  // an engine bitmap surface that hooks nothing
  PlayResult r = Play(rec, R"(page
brush solid #FF0000
rect 10 10 20 20
gradient hrect 100 0 #000000 200 10 #0000FF
path fill move 300 10 line 340 10 line 320 50 close
font "Arial" size=30
text 50 150 "Ink"
end
)");
  EXPECT_TRUE(r.ok);
  for (const std::string& h : rec.Hooks()) EXPECT_EQ(h.find("DrvBitBlt"), std::string::npos);
  ASSERT_EQ(rec.Pages(), 1);
  EXPECT_EQ(rec.Pixel(0, 15, 15), 0xFF0000u);
  EXPECT_EQ(rec.Pixel(0, 35, 15), 0xFFFFFFu);
  EXPECT_GT(rec.Pixel(0, 190, 5) & 0xFF, 200u);
  EXPECT_EQ(rec.Pixel(0, 320, 20), 0xFF0000u);  // the triangle has the current red brush
  int ink = 0;
  for (LONG y = 100; y < 160; ++y)
    for (LONG x = 50; x < 120; ++x) ink += rec.Pixel(0, x, y) == 0;
  EXPECT_GT(ink, 50);
}

TEST_F(EngineHost, FailuresOfTheDeviceContextAndPagesStopTheJob) {
  struct Case {
    const char* fail;
    const char* error;
    std::vector<std::string> hooks;
  } cases[] = {
      {"DrvEnablePDEV", "DrvEnablePDEV failed", {"DrvEnableDriver", "DrvEnablePDEV", "DrvDisableDriver"}},
      {"DrvEnableSurface",
       "DrvEnableSurface failed",
       {"DrvEnableDriver", "DrvEnablePDEV", "DrvCompletePDEV", "DrvEnableSurface", "DrvDisablePDEV",
        "DrvDisableDriver"}},
      {"DrvStartPage",
       "DrvStartPage failed",
       {"DrvEnableDriver", "DrvEnablePDEV", "DrvCompletePDEV", "DrvEnableSurface", "DrvStartDoc",
        "DrvStartPage", "DrvEndDoc", "DrvDisableSurface", "DrvDisablePDEV", "DrvDisableDriver"}},
  };
  for (const Case& c : cases) {
    rec.Configure(true, kAllHooks, 0, c.fail);
    PlayResult r = Play(rec, "page\nrect 0 0 5 5\nend\npage\nend\n");
    EXPECT_FALSE(r.ok) << c.fail;
    EXPECT_EQ(r.pages, 0) << c.fail;
    ASSERT_FALSE(r.errors.empty()) << c.fail;
    EXPECT_EQ(r.errors[0].find(c.error), 0u) << r.errors[0];
    EXPECT_EQ(rec.Hooks(), c.hooks) << c.fail;
  }
  EXPECT_NE(rec.Find("DrvEndDoc flags=1"), "");  // the aborted document is marked ED_ABORTDOC
}

TEST_F(EngineHost, AHostEnabledByTheCallerTakesEscapesAndTheJobsDeviceMode) {
  rec.Configure(true);
  auto job = Parse("devmode orientation=landscape\npage\nend\n");
  ASSERT_TRUE(job);
  DriverHost host;
  ASSERT_TRUE(host.LoadModule(rec.path()));
  ASSERT_TRUE(host.Enable(nullptr));
  BYTE in[2] = {0xAB, 0xCD}, out[3] = {};
  EXPECT_EQ(host.Escape(0x30004, sizeof(in), in, sizeof(out), out), 1u);
  EXPECT_EQ(out[2], 0x5A);
  PlayResult r = PlayJob(host, *job);
  EXPECT_TRUE(r.ok);
  std::vector<std::string> h = rec.Hooks();
  std::vector<std::string> want = {
      "DrvEnableDriver",   "DrvEnablePDEV",   "DrvCompletePDEV", "DrvEnableSurface", "DrvEscape",
      "DrvEnablePDEV",     "DrvCompletePDEV", "DrvResetPDEV",    "DrvEnableSurface", "DrvDisableSurface",
      "DrvDisablePDEV",    "DrvStartDoc",     "DrvStartPage",    "DrvSendPage",      "DrvEndDoc",
      "DrvDisableSurface", "DrvDisablePDEV"};
  EXPECT_EQ(h, want);
  EXPECT_NE(rec.Lines()[5].find("orient=2"), std::string::npos) << rec.Lines()[5];
  EXPECT_NE(rec.Find("DrvEscape code=196612 in=AB CD out=3"), "");
}

TEST_F(EngineHost, HugeFiguresAreCutToTheSurface) {
  rec.Configure(false, 0);
  PlayResult r = Play(rec, R"(page
brush solid #0000FF
path fill move -16000000 -16000000 line 16000000 -16000000 line 0 16000000 close
gradient triangle -16000000 100 #FF0000 16000000 100 #FF0000 0 16000000 #FF0000
line -16000000 299 16000000 299
end
)");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(rec.Pixel(0, 200, 100), 0xFF0000u);
  EXPECT_EQ(rec.Pixel(0, 0, 0), 0x0000FFu);
  EXPECT_EQ(rec.Pixel(0, 399, 299), 0u);
}

// Paths, lines and text a driver answers FALSE for are the engine's to draw, as on Windows: no
// failure of the job. Other hooks that fail are reported (and still drawn by the engine).
TEST_F(EngineHost, AFailedHookIsDrawnByTheEngineAndReportedUnlessTheEngineTakesOver) {
  struct Case {
    const char* fail;
    const char* drawing;
    const char* error;  // null: none
  } cases[] = {
      {"DrvFillPath", "path fill move 0 0 line 20 0 line 20 20 line 0 20 close", nullptr},
      {"DrvStrokeAndFillPath", "pen width=0 color=#0000FF\nbox 0 0 20 20", nullptr},
      {"DrvBitBlt", "rect 0 0 20 20", "DrvBitBlt failed; drawn by the engine instead"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fail);
    rec.Configure(false, kAllHooks, 0, c.fail);
    PlayResult r = Play(rec, std::string("page\nbrush solid #0000FF\n") + c.drawing + "\nend\n");
    if (c.error) {
      EXPECT_FALSE(r.ok);
      ASSERT_EQ(r.errors.size(), 1u);
      EXPECT_EQ(r.errors[0], c.error);
    } else {
      EXPECT_TRUE(r.ok);
      EXPECT_TRUE(r.errors.empty()) << r.errors[0];
    }
    EXPECT_EQ(rec.Pixel(0, 10, 10), 0x0000FFu);
  }
}

// What a printer language cannot hold (coordinates beyond 16 bits, paths of more than 65,535
// points, strings of more than 65,535 characters) the driver leaves to the engine, which draws it
// in time and memory bounded by the surface, and the job succeeds.
TEST_F(EngineHost, DrawingsLeftToTheEngineSucceedInBoundedTime) {
  std::string job = "page\nbrush solid #0000FF\npen none\n";
  // A filled figure of 70,000 points: a saw-toothed top edge.
  job += "path fill move 10 10 line";
  for (int i = 0; i < 70000; ++i)
    job += " " + std::to_string(10 + i * 380.0 / 70000) + (i % 2 ? " 12" : " 10");
  job += " 390 100 10 100 close\n";
  // Dashed and solid wide strokes far beyond 16 bits, straight and curved.
  job += "pen width=3 color=#FF0000 style=dash\npolyline -16000000 150 16000000 150\n";
  job +=
      "pen width=5 color=#00FF00 join=round\nbezier -16000000 200 -5000000 -16000000 5000000 16000000 "
      "16000000 200\n";
  job += "polyline 20 250 -70000 -70000 70000 -70000 380 250\n";
  // A line of 70,000 characters, most of them far off the page.
  job += "font \"Arial\" size=12\ntextcolor #000000\ntext 10 290 \"" + std::string(70000, 'H') + "\"\nend\n";
  for (bool device : {false, true}) {
    SCOPED_TRACE(device ? "device-managed surface" : "bitmap surface");
    rec.Configure(device, kAllHooks, 0, "DrvStrokePath,DrvFillPath,DrvStrokeAndFillPath,DrvTextOut");
    auto start = std::chrono::steady_clock::now();
    PlayResult r = Play(rec, job);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(r.ok);
    for (const std::string& e : r.errors) ADD_FAILURE() << e;
    EXPECT_EQ(r.pages, 1);
    EXPECT_LT(seconds, 60.0);
    if (device) {
      // The engine's drawings reach the driver as masked blits.
      EXPECT_NE(rec.Find("DrvBitBlt").find("rop=AACC"), std::string::npos);
      continue;
    }
    EXPECT_EQ(rec.Pixel(0, 200, 50), 0x0000FFu);  // inside the filled figure
    EXPECT_EQ(rec.Pixel(0, 200, 105), 0xFFFFFFu);
    int dashed = 0, gaps = 0, text = 0;
    for (LONG x = 0; x < 400; ++x) {
      ULONG v = rec.Pixel(0, x, 150);
      dashed += v == 0xFF0000u;
      gaps += v == 0xFFFFFFu;
    }
    EXPECT_GT(dashed, 100);
    EXPECT_GT(gaps, 20);
    for (LONG y = 270; y < 295; ++y)
      for (LONG x = 0; x < 400; ++x) text += rec.Pixel(0, x, y) == 0u;
    EXPECT_GT(text, 200);  // glyphs across the whole width
    // Both visible ends of the wide polyline whose middle lies far off the page.
    EXPECT_EQ(rec.Pixel(0, 18, 248), 0x00FF00u);
    EXPECT_EQ(rec.Pixel(0, 382, 248), 0x00FF00u);
  }
}

TEST_F(EngineHost, EngineDrawingOnADeviceSurfaceReachesTheDriverAsAMaskedBlit) {
  rec.Configure(true, kAllHooks & ~HOOK_TEXTOUT);
  PlayResult r = Play(rec, "page\ntext 20 40 \"A\"\nend\n");
  EXPECT_TRUE(r.ok);
  std::string blt = rec.Find("DrvBitBlt");
  EXPECT_NE(blt.find("rop=AACC"), std::string::npos) << blt;
  EXPECT_NE(blt.find("@1 clip="), std::string::npos) << blt;  // a one-bit mask of the glyph pixels
}

TEST_F(EngineHost, BandingSurfaceIsDrivenBandByBand) {
  rec.Configure(false, 0, 3);
  PlayResult r = Play(rec, "page\nbrush solid #00FF00\nrect 10 50 30 200\nend\n");
  EXPECT_TRUE(r.ok);
  std::vector<std::string> h = rec.Hooks();
  EXPECT_EQ(std::count(h.begin(), h.end(), "DrvNextBand"), 3);
  EXPECT_EQ(h[h.size() - 5], "DrvSendPage");  // after the last band
  EXPECT_EQ(std::count(h.begin(), h.end(), "DrvSendPage"), 1);
  EXPECT_NE(rec.Find("DrvNextBand -1,-1"), "");
  ASSERT_EQ(rec.Pages(), 1);
  for (LONG y : {50, 99, 100, 150, 249}) EXPECT_EQ(rec.Pixel(0, 20, y), 0x00FF00u) << y;
  EXPECT_EQ(rec.Pixel(0, 20, 250), 0xFFFFFFu);
  EXPECT_EQ(rec.Pixel(0, 20, 49), 0xFFFFFFu);
}

class EngineSpooler : public zplat::test::HostTest {};

TEST_F(EngineSpooler, TheDriverWritesThroughTheSpoolerIntoTheDocumentsJob) {
  Rec rec;
  ASSERT_TRUE(rec.ok());
  rec.Configure(true);
  std::string err;
  std::unique_ptr<PrinterPort> port = OpenSpoolerPort(u"QN450-3", &err);
  ASSERT_TRUE(port) << err;
  auto job = Parse("document \"Spooled\"\npage\nend\npage\nend\n");
  ASSERT_TRUE(job);
  HostOptions opt;
  opt.printer = port.get();
  {
    DriverHost host(opt);
    ASSERT_TRUE(host.LoadModule(rec.path()));
    PlayResult r = PlayJob(host, *job);
    EXPECT_TRUE(r.ok);
  }
  EXPECT_NE(rec.Find("DrvEnablePDEV").find("printer=yes"), std::string::npos);
  std::string start = rec.Find("DrvStartDoc");
  size_t at = start.find("job=");
  ASSERT_NE(at, std::string::npos);
  DWORD id = (DWORD)std::stoul(start.substr(at + 4));
  EXPECT_NE(id, 0u);
  EXPECT_EQ(zplat::test::JobBytes(id), "page\npage\n");
  EXPECT_EQ(OpenSpoolerPort(u"No such printer", &err), nullptr);
  EXPECT_NE(err.find("cannot be opened"), std::string::npos);
}

TEST(EngineModules, GlyphSetsAndModuleErrors) {
  FD_GLYPHSET* gs = EngComputeGlyphSet(1252, 0x20, 0xE0);
  ASSERT_NE(gs, nullptr);
  EXPECT_GT(gs->cGlyphsSupported, 200u);
  bool euro = false;
  for (ULONG r = 0; r < gs->cRuns; ++r)
    for (USHORT i = 0; i < gs->awcrun[r].cGlyphs; ++i)
      if (gs->awcrun[r].wcLow + i == 0x20AC) euro = gs->awcrun[r].phg[i] == 0x80;
  EXPECT_TRUE(euro);
  EXPECT_EQ(gs->awcrun[0].wcLow, 0x20);
  EXPECT_EQ(gs->awcrun[0].phg[0], 0x20u);
  GlobalFree(gs);
  EXPECT_EQ(EngComputeGlyphSet(1252, 0, 0), nullptr);
  // A resource of a module mapped as data.
  std::u16string path = WinPath(std::string(ZEDQ_TEST_MODULES) + "/recdriver.dll");
  HANDLE mod = EngLoadModule(path.data());
  ASSERT_NE(mod, nullptr);
  ULONG cb = 0;
  auto* res = static_cast<const char*>(EngFindResource(mod, 1, 259, &cb));
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(std::string(res, cb), "FONT");
  EXPECT_EQ(EngFindResource(mod, 2, 259, &cb), nullptr);
  EXPECT_EQ(cb, 0u);
  EngFreeModule(mod);
  WCHAR missing[] = u"Z:\\nonexistent\\ZEDQ_FNT.DLL";
  EXPECT_EQ(EngLoadModule(missing), nullptr);
  ULONG size = 7;
  EXPECT_EQ(EngFindResource(nullptr, 1, 259, &size), nullptr);
  EXPECT_EQ(size, 0u);
}

TEST(JobParser, ErrorsNameTheFileLineAndReason) {
  struct Case {
    const char* text;
    int line;
    const char* reason;
  } cases[] = {
      {"page\nrect 1 2 3\nend\n", 2, "\"rect\" needs 4 numbers"},
      {"page\nbrush solid red\nend\n", 2, "brush needs"},
      {"page\nwobble\nend\n", 2, "unknown operation \"wobble\""},
      {"rect 1 2 3 4\n", 1, "outside a page"},
      {"page\n", 1, "not ended"},
      {"", 0, "no page"},
      {"page\nimage missing.ppm 0 0\nend\n", 2, "cannot read the image file"},
      {"page\npath fill line 1 1\nend\n", 2, "starts with \"move\""},
      {"page\ntext 1 2 \"open\nend\n", 2, "not closed"},
      {"page\nbrush hatch plaid #000000\nend\n", 2, "unknown hatch style"},
      {"page\nrect 1 2 3 4\ndevmode copies=2\nend\n", 3, "before the page's drawing"},
      {"page\nrect 1 2 3 4 rop=0x10000\nend\n", 2, "rop is"},
      {"page\nescape 10 0G\nend\n", 2, "hexadecimal"},
      {"page\nrect 0 0 16777217 5\nend\n", 2, "\"16777217\" is not a whole number"},
      {"page\nfont \"Arial\xC5\" size=14\nend\n", 2, "the face name is not UTF-8"},
  };
  for (const Case& c : cases) {
    JobError e;
    EXPECT_EQ(ParseJob(c.text, "bad.job", "/nonexistent", &e), nullptr) << c.text;
    EXPECT_EQ(e.file, "bad.job");
    EXPECT_EQ(e.line, c.line) << c.text;
    EXPECT_NE(e.reason.find(c.reason), std::string::npos) << c.text << " -> " << e.reason;
  }
  JobError e;
  EXPECT_EQ(ParseJobFile("/nonexistent/x.job", &e), nullptr);
  EXPECT_EQ(e.ToString(), "/nonexistent/x.job:0: cannot read the job file: No such file or directory");
}

// Files that are not ordinary files, or never end, as the job or as one of its images: refused at
// once with the file and line, never an exception, an endless read or a read that waits for a
// writer.
TEST(JobParser, FilesThatAreNotPlainFilesAreRefused) {
  zplat::test::FreshHostRoot root;
  const std::string dir = root.Path();
  std::filesystem::create_directory(dir + "/folder");
  std::string fifo = dir + "/pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A BMP whose height is the lowest 32-bit number.
  std::vector<uint8_t> b(62 + 4, 0);
  b[0] = 'B', b[1] = 'M', b[10] = 62, b[14] = 40, b[18] = 8, b[25] = 0x80, b[26] = 1, b[28] = 1;
  std::ofstream(dir + "/tall.bmp", std::ios::binary).write(reinterpret_cast<const char*>(b.data()), 66);
  struct Case {
    std::string job;  // the job file's text; empty: `path` is the job file itself
    std::string path;
    const char* reason;
  } cases[] = {
      {"", dir + "/folder", "cannot read the job file: it is a folder"},
      {"", "/dev/zero", "cannot read the job file: it is not a regular file"},
      {"", fifo, "cannot read the job file: it is not a regular file"},
      {"", std::string("/dev/null") + '\0' + "x", "the name holds a NUL byte"},
      {"page\nimage folder 0 0\nend\n", "", "it is a folder"},
      {"page\nimage /dev/zero 0 0\nend\n", "", "it is not a regular file"},
      {"page\nbrush pattern pipe\nend\n", "", "it is not a regular file"},
      {std::string("page\nimage \"folder") + '\0' + "/x.ppm\" 0 0\nend\n", "", "the name holds a NUL byte"},
      {"page\nimage tall.bmp 0 0\nend\n", "", "not a supported BMP image"},
  };
  for (const Case& c : cases) {
    std::string path = c.path;
    if (path.empty()) {
      path = dir + "/case.job";
      std::ofstream(path, std::ios::binary) << c.job;
    }
    SCOPED_TRACE(path);
    JobError e;
    EXPECT_EQ(ParseJobFile(path, &e), nullptr);
    EXPECT_EQ(e.line, c.job.empty() ? 0 : 2);
    EXPECT_NE(e.reason.find(c.reason), std::string::npos) << e.ToString();
  }
}

// A job file is checked whole, then each page is read again as it is played: its pages (comments,
// blank lines, CRLF line ends, a page's device mode, a last line without a newline) reach the
// driver as the same text parsed in memory does, in bands too; a page changed in the file after
// the check stops the job at that page with the file and line, before anything of it is drawn.
TEST_F(EngineHost, AJobFileIsPlayedPageByPageAndAPageChangedSinceTheCheckStopsIt) {
  zplat::test::FreshHostRoot root;
  const std::string text =
      "document \"Pages\"\r\npage\r\n  # first\r\nbrush solid #FF0000\r\nrect 10 10 20 20\r\nend\n\npage\n"
      "devmode orientation=landscape\n\nfont \"Arial\" size=10\ntext 5 40 \"one\"\nend\npage\n"
      "text 5 40 \"two\"\nbrush solid #00FF00\nrect 1 1 2 2\nend";
  const std::string path = root.Path() + "/pages.job";
  auto write = [&](const std::string& t) { std::ofstream(path, std::ios::binary) << t; };
  auto playFile = [&](const std::function<void()>& between) {
    JobError e;
    std::shared_ptr<const Job> job = ParseJobFile(path, &e);
    EXPECT_TRUE(job) << e.ToString();
    if (!job) return PlayResult{};
    between();
    DriverHost host;
    EXPECT_TRUE(host.LoadModule(rec.path()));
    return PlayJob(host, *job);
  };
  write(text);
  for (int bands : {0, 3}) {
    SCOPED_TRACE(bands);
    rec.Configure(true, kAllHooks, bands);
    PlayResult fromText = Play(rec, text);
    ASSERT_TRUE(fromText.ok);
    const std::vector<std::string> textHooks = rec.Hooks();
    rec.Configure(true, kAllHooks, bands);
    PlayResult fromFile = playFile([] {});
    EXPECT_TRUE(fromFile.ok);
    EXPECT_EQ(fromFile.pages, 3);
    EXPECT_EQ(rec.Hooks(), textHooks);
  }

  rec.Configure(true);
  std::string changed = text;
  changed.replace(changed.find("\"one\""), 5, "\"uno\"");
  PlayResult r = playFile([&] { write(changed); });
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.pages, 1);
  ASSERT_FALSE(r.errors.empty());
  EXPECT_EQ(r.errors[0], path + ":8: the job file changed while it was printed");
  const std::vector<std::string> hooks = rec.Hooks();
  EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "DrvTextOut"), 0);
  EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "DrvStartPage"), 1);
}

// A document line may stand inside a page: the check takes it, and the page plays with it there.
TEST_F(EngineHost, ADocumentLineInsideAPageLetsThePagePlay) {
  zplat::test::FreshHostRoot root;
  const std::string path = root.Path() + "/inside.job";
  std::ofstream(path, std::ios::binary) << "page\ndocument \"Inside\"\nbrush solid #FF0000\nrect 1 1 2 2\nend\n";
  JobError e;
  std::shared_ptr<const Job> job = ParseJobFile(path, &e);
  ASSERT_TRUE(job) << e.ToString();
  rec.Configure(true);
  DriverHost host;
  ASSERT_TRUE(host.LoadModule(rec.path()));
  PlayResult r = PlayJob(host, *job);
  EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  EXPECT_EQ(r.pages, 1);
}

// An image named on every page is read once: parsing a job of 500 pages that each show the same
// image of 360 KB takes memory for one copy, not 500.
TEST(JobParser, AnImageNamedAgainIsReadOnce) {
  zplat::test::FreshHostRoot root;
  {
    std::ofstream f(root.Path() + "/photo.ppm", std::ios::binary);
    f << "P6\n400 300\n255\n" << std::string(400 * 300 * 3, '\x40');
  }
  std::ofstream job(root.Path() + "/many.job");
  for (int i = 0; i < 500; ++i) job << "page\n  image photo.ppm 0 0\n  brush pattern photo.ppm\nend\n";
  job.close();
  auto peakKb = [] {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmHWM:", 0) == 0) return std::stoul(line.substr(6));
    return 0ul;
  };
  std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak
  size_t before = peakKb();
  JobError e;
  std::shared_ptr<const Job> parsed = ParseJobFile(root.Path() + "/many.job", &e);
  ASSERT_NE(parsed, nullptr) << e.ToString();
  EXPECT_LT(peakKb() - before, 32u * 1024) << "KB";
}

}  // namespace
