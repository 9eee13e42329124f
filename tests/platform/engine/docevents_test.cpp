// The document events the engine host raises around a printer DC, as GDI raises them for an
// application, and ExtEscape on that DC reaching the driver's DrvEscape.
#include <gtest/gtest.h>
#include <winddiui.h>
#include <wingdi.h>
#include <winspool.h>
#include <zplat/engine_host.h>
#include <zplat/testkit.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "rec.h"

namespace {

using namespace zplat::engine;

// Gives each event the spelling used in the expected sequences. A code without a case becomes "?",
// so it fails a comparison instead of vanishing from it.
const char* EventName(int ev) {
  switch (ev) {
    case DOCUMENTEVENT_CREATEDCPRE:
      return "CREATEDCPRE";
    case DOCUMENTEVENT_CREATEDCPOST:
      return "CREATEDCPOST";
    case DOCUMENTEVENT_RESETDCPRE:
      return "RESETDCPRE";
    case DOCUMENTEVENT_RESETDCPOST:
      return "RESETDCPOST";
    case DOCUMENTEVENT_STARTDOCPRE:
      return "STARTDOCPRE";
    case DOCUMENTEVENT_STARTPAGE:
      return "STARTPAGE";
    case DOCUMENTEVENT_ENDPAGE:
      return "ENDPAGE";
    case DOCUMENTEVENT_ENDDOCPRE:
      return "ENDDOCPRE";
    case DOCUMENTEVENT_ABORTDOC:
      return "ABORTDOC";
    case DOCUMENTEVENT_DELETEDC:
      return "DELETEDC";
    case DOCUMENTEVENT_ESCAPE:
      return "ESCAPE";
    case DOCUMENTEVENT_ENDDOCPOST:
      return "ENDDOCPOST";
    case DOCUMENTEVENT_STARTDOCPOST:
      return "STARTDOCPOST";
    case DOCUMENTEVENT_QUERYFILTER:
      return "QUERYFILTER";
    default:
      return "?";
  }
}

// A printer-interface module for the tests: records every event with the driver calls made before
// it, answers as told and runs a test's action inside the event.
struct Module {
  struct Entry {
    int event;
    HDC hdc;
    HANDLE printer;
    // Length of the driver's hook log when the event arrived, before the event's action ran.
    // Sequence uses it as the event's position among the hooks.
    size_t hooksBefore;
  };
  // Not owned. It must be set before the first event, since TestDocumentEvent and Sequence both
  // use it without a check.
  Rec* rec = nullptr;
  std::vector<Entry> entries;
  // An event with no entry here is answered with DOCUMENTEVENT_SUCCESS, so a test lists only the
  // events it wants refused.
  std::map<int, INT> answers;
  // Runs after the event has been recorded and before its answer is looked up. It may call back
  // into GDI, and so raise a further event inside the current one.
  std::function<void(int, HDC, ULONG, PVOID, ULONG, PVOID)> action;

  // The driver's hooks with the events merged in where they came.
  std::vector<std::string> Sequence() const {
    std::vector<std::string> hooks = rec->Hooks(), out;
    size_t e = 0;
    // Goes one step past the last hook, so that events raised after it are kept too. With hooks A,
    // B and events whose hooksBefore are 0, 2, 2, the result is event, A, B, event, event. The
    // single pass over the entries relies on hooksBefore never falling from one entry to the next,
    // so the hook log must not be cleared while entries are kept.
    for (size_t h = 0; h <= hooks.size(); ++h) {
      for (; e < entries.size() && entries[e].hooksBefore == h; ++e)
        out.push_back(EventName(entries[e].event));
      if (h < hooks.size()) out.push_back(hooks[h]);
    }
    return out;
  }
};
// The callback has no parameter for user data, so it finds its module here. It must be set for as
// long as a host can raise events, and that includes the host's teardown, where DELETEDC comes.
Module* gModule = nullptr;

INT WINAPI TestDocumentEvent(HANDLE printer, HDC hdc, int ev, ULONG cbIn, PVOID pvIn, ULONG cbOut,
                             PVOID pvOut) {
  Module& m = *gModule;
  // Recorded before the action runs: hooks the action causes then sort after this event, and an
  // event nested inside the action is entered after the one that caused it.
  m.entries.push_back({ev, hdc, printer, m.rec->Hooks().size()});
  if (m.action) m.action(ev, hdc, cbIn, pvIn, cbOut, pvOut);
  auto it = m.answers.find(ev);
  return it == m.answers.end() ? DOCUMENTEVENT_SUCCESS : it->second;
}

// A made-up value that no code here opens. The tests only check that the same handle comes back
// with the events.
HANDLE const kPrinterHandle = reinterpret_cast<HANDLE>(0x5150);

// The port is passed on as a bare pointer and stays the caller's. The tests keep its owner alive
// until the host is gone. Without a port the job is played with no spooler behind it.
HostOptions EventOptions(PrinterPort* port = nullptr) {
  HostOptions o;
  o.deviceName = u"Event printer";
  o.driverName = u"Z:\\drivers\\rec.dll";
  o.documentEvent = &TestDocumentEvent;
  o.eventPrinter = kPrinterHandle;
  o.printer = port;
  return o;
}

// A parse error is recorded as a test failure but does not stop the test, so callers have to check
// for a null job before they use it.
std::shared_ptr<const Job> ParseText(const std::string& text) {
  JobError e;
  auto job = ParseJob(text, "events.job", "", &e);
  EXPECT_TRUE(job) << e.ToString();
  return job;
}

// Play hands a job text to a host that has loaded the recording driver. The host calls
// TestDocumentEvent, which reaches the fixture's module through gModule, and the test then
// compares the module's entries with the driver's log.
class DocumentEvents : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_TRUE(rec.ok());
    // A default that a test may replace by calling Configure again before Play, as the banding
    // test does.
    rec.Configure(true);
    module.rec = &rec;
    gModule = &module;
  }
  void TearDown() override {
    gModule = nullptr;
    HostTest::TearDown();
  }
  PlayResult Play(const std::string& text, HostOptions options = EventOptions()) {
    auto job = ParseText(text);
    if (!job) return {};
    // The host is local, so it is destroyed before Play returns to the test. The log therefore
    // already holds the closing calls down to DrvDisableDriver when Sequence is read.
    DriverHost host(options);
    EXPECT_TRUE(host.LoadModule(rec.path()));
    return PlayJob(host, *job);
  }
  Rec rec;
  Module module;
};

TEST_F(DocumentEvents, EveryEventComesWithThePrinterDcInGdisOrder) {
  module.action = [&](int ev, HDC hdc, ULONG, PVOID, ULONG, PVOID) {
    // The first events arrive with a null DC, so the device is examined at an event that is sure
    // to have one.
    if (ev != DOCUMENTEVENT_STARTPAGE) return;
    // The DC the module is given is a printer DC of the driver's page.
    EXPECT_EQ(GetObjectType(hdc), (DWORD)OBJ_DC);
    EXPECT_EQ(GetDeviceCaps(hdc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(hdc, HORZRES), 400);
    EXPECT_EQ(GetDeviceCaps(hdc, VERTRES), 300);
  };
  PlayResult r = Play("document \"Events\"\npage\nend\npage\nend\n");
  EXPECT_TRUE(r.ok);
  std::vector<std::string> want = {
      "DrvEnableDriver",  "QUERYFILTER",  "CREATEDCPRE",       "DrvEnablePDEV",  "DrvCompletePDEV",
      "DrvEnableSurface", "CREATEDCPOST", "STARTDOCPRE",       "DrvStartDoc",    "STARTDOCPOST",
      "STARTPAGE",        "DrvStartPage", "ENDPAGE",           "DrvSendPage",    "STARTPAGE",
      "DrvStartPage",     "ENDPAGE",      "DrvSendPage",       "ENDDOCPRE",      "DrvEndDoc",
      "ENDDOCPOST",       "DELETEDC",     "DrvDisableSurface", "DrvDisablePDEV", "DrvDisableDriver"};
  // The 25 entries are 13 driver hooks and 12 events: three up to CREATEDCPOST, two for the start
  // of the document, two for each of the two pages, two for its end, and DELETEDC.
  EXPECT_EQ(module.Sequence(), want);
  // No DC before CreateDC has made it; the same DC from then on; the module's printer handle always.
  ASSERT_EQ(module.entries.size(), 12u);
  EXPECT_EQ(module.entries[0].hdc, nullptr);
  EXPECT_EQ(module.entries[1].hdc, nullptr);
  // Starts at 2 because QUERYFILTER and CREATEDCPRE come before the DC exists.
  for (size_t i = 2; i < module.entries.size(); ++i) {
    EXPECT_NE(module.entries[i].hdc, nullptr) << i;
    EXPECT_EQ(module.entries[i].hdc, module.entries[2].hdc) << i;
  }
  for (const Module::Entry& e : module.entries) EXPECT_EQ(e.printer, kPrinterHandle);
  // The DC is deleted with the device context.
  EXPECT_EQ(GetObjectType(module.entries[2].hdc), 0u);
}

TEST_F(DocumentEvents, TheEventsCarryGdisBuffersAndTheModulesDeviceModeIsUsed) {
  // The host receives a pointer to this structure, so it has to outlive Play. Four copies serve as
  // a marker: the job text never asks for them, so "copies=4" in a log shows that this device mode
  // was the one used.
  DEVMODEW landscape{};
  landscape.dmSize = sizeof(DEVMODEW);
  landscape.dmFields = DM_ORIENTATION;
  landscape.dmOrientation = DMORIENT_LANDSCAPE;
  landscape.dmCopies = 4;
  std::vector<std::string> seen;
  // An ASSERT in here leaves only this action. The event is still answered and the job plays on,
  // with the failure recorded.
  module.action = [&](int ev, HDC hdc, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut) {
    switch (ev) {
      case DOCUMENTEVENT_QUERYFILTER: {
        auto* f = static_cast<DOCEVENT_FILTER*>(pvOut);
        // Events are numbered from 1 to DOCUMENTEVENT_LAST - 1, so this is one slot for each.
        // DOCEVENT_FILTER already contains the first slot, which is why the size check below adds
        // only DOCUMENTEVENT_LAST - 2 more.
        EXPECT_EQ(f->cElementsAllocated, (UINT)DOCUMENTEVENT_LAST - 1);
        // This preset means that the module gave no filter. The test leaves it untouched and goes
        // on receiving the other events.
        EXPECT_EQ(f->cElementsReturned, 0xFFFFFFFFu);
        EXPECT_GE(cbOut, sizeof(DOCEVENT_FILTER) + sizeof(DWORD) * (DOCUMENTEVENT_LAST - 2));
        break;
      }
      case DOCUMENTEVENT_CREATEDCPRE: {
        ASSERT_EQ(cbIn, sizeof(DOCEVENT_CREATEDCPRE));
        auto* pre = static_cast<DOCEVENT_CREATEDCPRE*>(pvIn);
        EXPECT_EQ(std::u16string(pre->pszDevice), u"Event printer");
        EXPECT_EQ(std::u16string(pre->pszDriver), u"Z:\\drivers\\rec.dll");
        ASSERT_NE(pre->pdm, nullptr);
        EXPECT_EQ(pre->pdm->dmOrientation, DMORIENT_PORTRAIT);
        EXPECT_FALSE(pre->bIC);
        ASSERT_EQ(cbOut, sizeof(DEVMODEW*));
        *static_cast<DEVMODEW**>(pvOut) = &landscape;  // the module's own device mode for the DC
        break;
      }
      case DOCUMENTEVENT_CREATEDCPOST:
      case DOCUMENTEVENT_RESETDCPOST: {
        ASSERT_EQ(cbIn, sizeof(DEVMODEW*));
        // The buffer holds a pointer to the device mode, not the structure itself, hence the
        // double indirection. RESETDCPRE and STARTDOCPRE pass their data in the same way.
        DEVMODEW* used = *static_cast<DEVMODEW**>(pvIn);
        ASSERT_NE(used, nullptr);
        seen.push_back(std::string(EventName(ev)) + " copies=" + std::to_string(used->dmCopies));
        break;
      }
      case DOCUMENTEVENT_RESETDCPRE: {
        ASSERT_EQ(cbIn, sizeof(DEVMODEW*));
        DEVMODEW* asked = *static_cast<DEVMODEW**>(pvIn);
        seen.push_back("RESETDCPRE orient=" + std::to_string(asked->dmOrientation));
        break;
      }
      case DOCUMENTEVENT_STARTDOCPRE: {
        ASSERT_EQ(cbIn, sizeof(DOCINFOW*));
        DOCINFOW* di = *static_cast<DOCINFOW**>(pvIn);
        EXPECT_EQ(di->cbSize, (int)sizeof(DOCINFOW));
        EXPECT_EQ(std::u16string(di->lpszDocName), u"Buffers");
        // The module talks to the driver through ExtEscape on the DC, as it does at every event.
        BYTE in[3] = {1, 2, 3}, out[4] = {};
        // This call raises an ESCAPE event while STARTDOCPRE is still being handled, so the action
        // is entered a second time. That is why the ESCAPE line stands before STARTDOCPOST in the
        // expected list. 0x30007 is the 196615 seen in the logs.
        EXPECT_EQ(ExtEscape(hdc, 0x30007, sizeof in, reinterpret_cast<LPCSTR>(in), sizeof out,
                            reinterpret_cast<LPSTR>(out)),
                  1);
        EXPECT_EQ(out[3], 0x5A);  // written by the driver
        break;
      }
      case DOCUMENTEVENT_ESCAPE: {
        ASSERT_EQ(cbIn, sizeof(DOCEVENT_ESCAPE));
        auto* esc = static_cast<DOCEVENT_ESCAPE*>(pvIn);
        seen.push_back("ESCAPE " + std::to_string(esc->iEscape) + " in=" + std::to_string(esc->cjInput) +
                       " out=" + std::to_string(cbOut));
        break;
      }
      case DOCUMENTEVENT_STARTDOCPOST:
        ASSERT_EQ(cbIn, sizeof(LONG));
        seen.push_back("STARTDOCPOST job=" + std::to_string(*static_cast<LONG*>(pvIn)));
        break;
    }
  };
  std::string err;
  std::unique_ptr<PrinterPort> port = OpenSpoolerPort(u"QN450-3", &err);
  ASSERT_TRUE(port) << err;
  PlayResult r =
      Play("document \"Buffers\"\npage\nend\npage\ndevmode copies=2\nend\n", EventOptions(port.get()));
  EXPECT_TRUE(r.ok);
  // The message is evaluated only when the check fails, and then errors has a first element to
  // print.
  ASSERT_FALSE(r.errors.size()) << r.errors[0];
  // The driver was enabled with the module's device mode.
  EXPECT_NE(rec.Find("DrvEnablePDEV").find("orient=2 copies=4"), std::string::npos)
      << rec.Find("DrvEnablePDEV");
  EXPECT_NE(rec.Find("DrvEscape code=196615 in=1 2 3 out=4"), "");
  // The job number is known only after the play, so the expected STARTDOCPOST line is put together
  // from it here.
  DWORD job = LastSpoolerJob(port.get());
  ASSERT_NE(job, 0u);
  std::vector<std::string> want = {"CREATEDCPOST copies=4", "ESCAPE 196615 in=3 out=4",
                                   "STARTDOCPOST job=" + std::to_string(job), "RESETDCPRE orient=1",
                                   "RESETDCPOST copies=2"};
  EXPECT_EQ(seen, want);
}

// How much is undone depends on how far the job got. A refused CREATEDCPRE leaves no DC, so there
// is no DELETEDC. A refused STARTDOCPRE leaves no started document, so there is neither ABORTDOC
// nor DrvEndDoc. A refused ENDDOCPRE still ends with ENDDOCPOST and raises no ABORTDOC, although
// the driver is told to abort.
TEST_F(DocumentEvents, AFailedPreEventCancelsTheJobAndNothingReachesThePrinter) {
  struct Case {
    int event;
    std::vector<std::string> tail;  // the sequence from the refused event on
    bool spoolerJob;                // a spooler job was started (and then deleted)
  } cases[] = {
      {DOCUMENTEVENT_CREATEDCPRE, {"CREATEDCPRE", "DrvDisableDriver"}, false},
      {DOCUMENTEVENT_STARTDOCPRE,
       {"STARTDOCPRE", "DELETEDC", "DrvDisableSurface", "DrvDisablePDEV", "DrvDisableDriver"},
       false},
      {DOCUMENTEVENT_STARTPAGE,
       {"STARTPAGE", "ABORTDOC", "DrvEndDoc", "DELETEDC", "DrvDisableSurface", "DrvDisablePDEV",
        "DrvDisableDriver"},
       true},
      {DOCUMENTEVENT_ENDPAGE,
       {"ENDPAGE", "ABORTDOC", "DrvEndDoc", "DELETEDC", "DrvDisableSurface", "DrvDisablePDEV",
        "DrvDisableDriver"},
       true},
      {DOCUMENTEVENT_ENDDOCPRE,
       {"ENDDOCPRE", "DrvEndDoc", "ENDDOCPOST", "DELETEDC", "DrvDisableSurface", "DrvDisablePDEV",
        "DrvDisableDriver"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EventName(c.event));
    Rec fresh;  // a new log for each case
    fresh.Configure(true);
    // Assigning in place clears the entries and answers of the last case and keeps the address
    // gModule holds. It also clears rec, which must be set again before the host raises an event.
    module = Module{};
    module.rec = &fresh;
    module.answers[c.event] = DOCUMENTEVENT_FAILURE;
    std::string err;
    std::unique_ptr<PrinterPort> port = OpenSpoolerPort(u"QN450-3", &err);
    ASSERT_TRUE(port) << err;
    auto job = ParseText("page\nbrush solid #000000\nrect 0 0 5 5\nend\n");
    ASSERT_TRUE(job);
    PlayResult r;
    {
      // Play would load the fixture's own recorder, so the host is made here with the fresh one.
      // The block ends its life before the sequence is read, which puts the teardown calls in the
      // log.
      DriverHost host(EventOptions(port.get()));
      ASSERT_TRUE(host.LoadModule(fresh.path()));
      r = PlayJob(host, *job);
    }
    EXPECT_FALSE(r.ok);
    ASSERT_FALSE(r.errors.empty());
    EXPECT_EQ(r.errors[0], "the printer-interface module refused document event " + std::to_string(c.event));
    std::vector<std::string> seq = module.Sequence();
    // The job has a single page, so the first match is the only one and the tail starts at the
    // refused event.
    auto at = std::find(seq.begin(), seq.end(), EventName(c.event));
    ASSERT_NE(at, seq.end());
    EXPECT_EQ(std::vector<std::string>(at, seq.end()), c.tail);
    std::vector<DWORD> jobs = SpoolerJobs(port.get());
    // A deleted job's number is still listed by SpoolerJobs. The loop below shows that GetJobW no
    // longer finds it and that no bytes were written for it.
    EXPECT_EQ(jobs.size(), c.spoolerJob ? 1u : 0u);
    for (DWORD id : jobs) {
      zplat::test::OpenedPrinter printer;
      DWORD needed = 0;
      EXPECT_FALSE(GetJobW(printer, id, 1, nullptr, 0, &needed)) << "the job is deleted";
      EXPECT_EQ(zplat::test::JobBytes(id), "");
    }
    if (c.spoolerJob) {
      EXPECT_NE(fresh.Find("DrvEndDoc flags=1"), "");  // ED_ABORTDOC
    }
  }
}

TEST_F(DocumentEvents, AModuleThatFiltersGetsOnlyTheEventsItAskedFor) {
  module.action = [](int ev, HDC, ULONG, PVOID, ULONG, PVOID pvOut) {
    if (ev != DOCUMENTEVENT_QUERYFILTER) return;
    auto* f = static_cast<DOCEVENT_FILTER*>(pvOut);
    f->aDocEventCall[0] = DOCUMENTEVENT_STARTPAGE;
    f->aDocEventCall[1] = DOCUMENTEVENT_ENDDOCPOST;
    // Setting the returned count is what switches the filter on: the first two slots now name the
    // events wanted. QUERYFILTER itself still appears in the entries, as it comes before the
    // filter exists.
    f->cElementsNeeded = f->cElementsReturned = 2;
  };
  module.answers[DOCUMENTEVENT_ENDDOCPRE] = DOCUMENTEVENT_FAILURE;  // filtered out: never asked
  PlayResult r = Play("page\nend\npage\nend\n");
  EXPECT_TRUE(r.ok);
  std::vector<std::string> events;
  for (const Module::Entry& e : module.entries) events.push_back(EventName(e.event));
  EXPECT_EQ(events, (std::vector<std::string>{"QUERYFILTER", "STARTPAGE", "STARTPAGE", "ENDDOCPOST"}));
}

// What a client-side watermark stamper draws at ENDPAGE, on the printer DC.
void DrawStamp(HDC hdc) {
  // Paired with RestoreDC at the end, which deselects the font, pens and brushes made here, so
  // that they can be deleted, and also lifts the clip region.
  SaveDC(hdc);
  // The angles are in tenths of a degree: 900 turns the text by 90 degrees, so that it reads
  // upwards.
  HFONT font =
      CreateFontW(-20, 0, 900, 900, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, u"Arial");
  SelectObject(hdc, font);
  SetTextColor(hdc, RGB(255, 0, 0));
  SetBkMode(hdc, TRANSPARENT);
  SetTextAlign(hdc, TA_BASELINE | TA_LEFT);
  EXPECT_TRUE(TextOutW(hdc, 50, 100, u"AB", 2));
  HPEN pen = CreatePen(PS_SOLID, 5, RGB(0, 0, 255));
  SelectObject(hdc, pen);
  // With a null brush the rectangle gives a stroke only. The null pen further down does the
  // opposite for the polygon and the ellipse, which are only filled.
  SelectObject(hdc, GetStockObject(NULL_BRUSH));
  EXPECT_TRUE(Rectangle(hdc, 10, 10, 60, 40));
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 255, 0));
  SelectObject(hdc, GetStockObject(NULL_PEN));
  SelectObject(hdc, hatch);
  POINT tri[3] = {{100, 100}, {200, 100}, {150, 180}};
  EXPECT_TRUE(Polygon(hdc, tri, 3));
  // Outlined text as the stamper's simulated bold draws it: a path of the glyphs, filled and stroked.
  LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
  HPEN outline = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_JOIN_MITER, 3, &lb, 0, nullptr);
  SelectObject(hdc, outline);
  HBRUSH solid = CreateSolidBrush(RGB(0, 0, 0));
  SelectObject(hdc, solid);
  SetPolyFillMode(hdc, WINDING);
  // Between BeginPath and EndPath the text adds its glyph outlines to the path and draws nothing,
  // so the driver sees no second DrvTextOut.
  BeginPath(hdc);
  TextOutW(hdc, 200, 250, u"X", 1);
  EndPath(hdc);
  EXPECT_TRUE(StrokeAndFillPath(hdc));
  // A clip region cuts what is drawn after it.
  IntersectClipRect(hdc, 0, 0, 30, 30);
  SelectObject(hdc, GetStockObject(NULL_PEN));
  EXPECT_TRUE(Ellipse(hdc, 0, 0, 100, 100));
  RestoreDC(hdc, -1);
  DeleteObject(font);
  DeleteObject(pen);
  DeleteObject(hatch);
  DeleteObject(outline);
  DeleteObject(solid);
}

TEST_F(DocumentEvents, GdiDrawingOnThePrinterDcReachesTheDriverWithinThePage) {
  module.action = [](int ev, HDC hdc, ULONG, PVOID, ULONG, PVOID) {
    if (ev == DOCUMENTEVENT_ENDPAGE) DrawStamp(hdc);
  };
  PlayResult r = Play("page\nend\n");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  std::vector<std::string> seq = module.Sequence();
  auto from = std::find(seq.begin(), seq.end(), "ENDPAGE"),
       to = std::find(seq.begin(), seq.end(), "DrvSendPage");
  std::vector<std::string> drawn;
  // Glyph mode queries and brush realisation only prepare a drawing call, so they are left out and
  // the list shows the drawing alone.
  for (auto it = from; it != to && it != seq.end(); ++it)
    if (*it != "DrvGetGlyphMode" && *it != "DrvRealizeBrush") drawn.push_back(*it);
  // In order: the text, the rectangle's outline, the triangle, the fill and then the stroke of the
  // outlined X, and the ellipse.
  std::vector<std::string> want = {"ENDPAGE",     "DrvTextOut",    "DrvStrokePath", "DrvFillPath",
                                   "DrvFillPath", "DrvStrokePath", "DrvFillPath"};
  EXPECT_EQ(drawn, want) << rec.log();
  std::vector<std::string> lines = rec.Lines();
  // Finds the line with the given number, counted from 0, among those that begin with the hook's
  // name. The counter goes down only on a match. An empty string comes back when there are too few
  // lines, and the find that follows then fails.
  auto nth = [&](const char* hook, int n) {
    for (const std::string& l : lines)
      if (l.rfind(hook, 0) == 0 && n-- == 0) return l;
    return std::string();
  };
  // Red text of the font's face, turned: its glyphs go up the page from the pen position.
  std::string text = nth("DrvTextOut", 0);
  EXPECT_NE(text.find("text=\"AB\" n=2 family=Arial"), std::string::npos) << text;
  // Colours are logged as COLORREF values in hex, with red in the lowest byte: red is FF, green
  // FF00 and blue FF0000. The trailing space keeps FF from matching a longer value.
  EXPECT_NE(text.find("fore=solid:FF "), std::string::npos) << text;
  EXPECT_NE(text.find("@50,100"), std::string::npos) << text;
  // The rectangle's outline with the 5-pixel blue pen (0xFF0000 on the RGB device).
  std::string frame = nth("DrvStrokePath", 0);
  EXPECT_NE(frame.find("width=5"), std::string::npos) << frame;
  EXPECT_NE(frame.find("brush=solid:FF0000 "), std::string::npos) << frame;
  EXPECT_NE(frame.find("clip=trivial"), std::string::npos) << frame;
  // The triangle with the realised cross hatch; its gaps are left (transparent background).
  std::string tri = nth("DrvFillPath", 0);
  EXPECT_NE(tri.find("brush=realised:hatch4:FF00/"), std::string::npos) << tri;
  // Path coordinates are in sixteenths of a pixel: 100 becomes 1600, 150 becomes 2400, 180 becomes
  // 2880 and 200 becomes 3200.
  EXPECT_NE(tri.find("path={BEC 1600,1600 3200,1600 2400,2880}"), std::string::npos) << tri;
  // The low byte, 0D, copies the brush where the hatch has lines. The high byte, 0B, leaves the
  // page alone in the gaps.
  EXPECT_NE(tri.find("mix=B0D"), std::string::npos) << tri;
  // The outlined glyph: filled with the winding rule, stroked with the mitred 3-pixel pen.
  EXPECT_NE(nth("DrvFillPath", 1).find("mode=2 "), std::string::npos) << nth("DrvFillPath", 1);
  EXPECT_NE(nth("DrvStrokePath", 1).find("width=3"), std::string::npos) << nth("DrvStrokePath", 1);
  // The ellipse, cut by the clip region.
  std::string clipped = nth("DrvFillPath", 2);
  EXPECT_NE(clipped.find("clip=rect[0,0,30,30]"), std::string::npos) << clipped;
}

TEST_F(DocumentEvents, OnABandingSurfaceTheDcsDrawingIsDrawnInEveryBand) {
  rec.Configure(false, kAllHooks, 3);  // an engine bitmap in three bands of 100 rows
  module.action = [](int ev, HDC hdc, ULONG, PVOID, ULONG, PVOID) {
    if (ev != DOCUMENTEVENT_ENDPAGE) return;
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    HGDIOBJ old = SelectObject(hdc, green);
    SelectObject(hdc, GetStockObject(NULL_PEN));
    // With a null pen GDI fills one row and one column less, so the rows painted are 50 to 249.
    // They cross all three bands (0 to 99, 100 to 199, 200 to 299), which gives the three
    // DrvFillPath calls expected below.
    EXPECT_TRUE(Rectangle(hdc, 10, 50, 41, 251));
    SelectObject(hdc, old);
    DeleteObject(green);
  };
  PlayResult r = Play("page\nend\n");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  std::vector<std::string> seq = module.Sequence();
  auto endPage = std::find(seq.begin(), seq.end(), "ENDPAGE");
  ASSERT_NE(endPage, seq.end());
  // The rectangle was drawn during ENDPAGE, yet the next driver call is the start of banding: the
  // drawing is kept until the bands are played.
  EXPECT_EQ(*(endPage + 1), "DrvStartBanding");  // the page's end comes before its bands
  EXPECT_EQ(std::count(seq.begin(), seq.end(), "DrvFillPath"), 3);
  ASSERT_EQ(rec.Pages(), 1);
  // The rows lie on both sides of the first band boundary and at both ends of the rectangle. The
  // white rows 49 and 250 below show that it was neither shifted nor stretched from band to band.
  for (LONG y : {50, 99, 100, 150, 249}) EXPECT_EQ(rec.Pixel(0, 20, y), 0x00FF00u) << y;
  EXPECT_EQ(rec.Pixel(0, 20, 250), 0xFFFFFFu);
  EXPECT_EQ(rec.Pixel(0, 20, 49), 0xFFFFFFu);
}

}  // namespace
