// The print host with the shipped driver: the printer-interface module's DrvDocumentEvent runs with
// the job's printer DC in GDI's order, its ExtEscape calls reach the rendering core, and GDI
// drawing on the DC during ENDPAGE (as a client-side watermark is drawn) lands in the printer file.
#include <winddiui.h>
#include <windows.h>
#include <winspool.h>
#include <zplat/engine_host.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>

#include <pxldump/pxl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace zplat::engine;

// The shipped module's DrvDocumentEvent, with what the test does before each event is handed on.
struct Interposer {
  DocumentEventProc real = nullptr;
  std::vector<int> events;
  std::vector<HDC> dcs;
  std::function<void(int, HDC)> before;
};
Interposer* gInterposer = nullptr;

INT WINAPI Interpose(HANDLE printer, HDC hdc, int ev, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut) {
  Interposer& i = *gInterposer;
  i.events.push_back(ev);
  i.dcs.push_back(hdc);
  if (i.before) i.before(ev, hdc);
  return i.real(printer, hdc, ev, cbIn, pvIn, cbOut, pvOut);
}

class ShippedDriverEvents : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    printer_ = std::make_unique<zplat::test::OpenedPrinter>();
    ASSERT_NE(printer_->get(), nullptr);
    DWORD cb = 0;
    GetPrinterDriverW(*printer_, nullptr, 2, nullptr, 0, &cb);
    std::vector<BYTE> buf(cb ? cb : 1);
    ASSERT_TRUE(GetPrinterDriverW(*printer_, nullptr, 2, buf.data(), cb, &cb));
    driverPath_ = reinterpret_cast<DRIVER_INFO_2W*>(buf.data())->pDriverPath;
    LONG size = DocumentPropertiesW(nullptr, *printer_, name_.data(), nullptr, nullptr, 0);
    ASSERT_GT(size, (LONG)sizeof(DEVMODEW));
    devmode_.assign((size_t)size, 0);
    ASSERT_EQ(DocumentPropertiesW(nullptr, *printer_, name_.data(),
                                  reinterpret_cast<DEVMODEW*>(devmode_.data()), nullptr, DM_OUT_BUFFER),
              IDOK);
    interposer_.real = reinterpret_cast<DocumentEventProc>(
        ZPlatGetPrinterInterfaceProc(*printer_, "DrvDocumentEvent", &uic_));
    ASSERT_NE(interposer_.real, nullptr);
    gInterposer = &interposer_;
  }
  void TearDown() override {
    gInterposer = nullptr;
    if (uic_) FreeLibrary(uic_);
    printer_.reset();
    HostTest::TearDown();
  }
  // Prints the job through the rendering core on the spooler; the bytes the printer gets.
  std::string PrintJob(const std::string& text, PlayResult* result) {
    JobError e;
    auto job = ParseJob(text, "events.job", "", &e);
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

  std::u16string name_ = u"QN450-3";
  std::u16string driverPath_;
  std::vector<BYTE> devmode_;
  std::unique_ptr<zplat::test::OpenedPrinter> printer_;
  HMODULE uic_ = nullptr;
  Interposer interposer_;
};

TEST_F(ShippedDriverEvents, TheModuleGetsEveryEventWithTheDcAndReachesTheCoreThroughIt) {
  std::vector<LONG> copyResults;
  interposer_.before = [&](int ev, HDC hdc) {
    if (ev != DOCUMENTEVENT_STARTPAGE) return;
    // The rendering core's device-context copy, as the module asks for it at every event.
    std::vector<BYTE> copy(36464, 0);
    copyResults.push_back(
        ExtEscape(hdc, 0x10001, 0, nullptr, (INT)copy.size(), reinterpret_cast<LPSTR>(copy.data())));
  };
  PlayResult r;
  std::string bytes = PrintJob("document \"Events\"\npage\nend\npage\nend\n", &r);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  // The module's own escapes raise ESCAPE events too: the lifecycle is compared without them.
  std::vector<int> lifecycle;
  size_t escapes = 0;
  for (int ev : interposer_.events) {
    if (ev == DOCUMENTEVENT_ESCAPE)
      ++escapes;
    else
      lifecycle.push_back(ev);
  }
  std::vector<int> want = {DOCUMENTEVENT_QUERYFILTER, DOCUMENTEVENT_CREATEDCPRE,  DOCUMENTEVENT_CREATEDCPOST,
                           DOCUMENTEVENT_STARTDOCPRE, DOCUMENTEVENT_STARTDOCPOST, DOCUMENTEVENT_STARTPAGE,
                           DOCUMENTEVENT_ENDPAGE,     DOCUMENTEVENT_STARTPAGE,    DOCUMENTEVENT_ENDPAGE,
                           DOCUMENTEVENT_ENDDOCPRE,   DOCUMENTEVENT_ENDDOCPOST,   DOCUMENTEVENT_DELETEDC};
  EXPECT_EQ(lifecycle, want);
  EXPECT_GE(escapes, 2u);  // at least the test's own
  // One printer DC from CreateDC on.
  HDC dc = interposer_.dcs[2];
  ASSERT_NE(dc, nullptr);
  for (size_t i = 2; i < interposer_.dcs.size(); ++i) EXPECT_EQ(interposer_.dcs[i], dc) << i;
  // The core answered the copy request on both pages.
  ASSERT_EQ(copyResults.size(), 2u);
  for (LONG rc : copyResults) EXPECT_GT(rc, 0);
  pxl::Document doc = pxl::decode(bytes);
  EXPECT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.count("BeginPage"), 2u);
}

TEST_F(ShippedDriverEvents, GdiDrawingOnTheDcAtEndPageReachesThePrinterFile) {
  interposer_.before = [&](int ev, HDC hdc) {
    if (ev != DOCUMENTEVENT_ENDPAGE) return;
    // What a client-side watermark stamper draws: turned bold text, a frame and a filled shape.
    int w = GetDeviceCaps(hdc, HORZRES), h = GetDeviceCaps(hdc, VERTRES);
    SaveDC(hdc);
    SetMapMode(hdc, MM_TEXT);
    HFONT font = CreateFontW(-MulDiv(72, GetDeviceCaps(hdc, LOGPIXELSY), 72), 0, 450, 450, FW_BOLD, FALSE,
                             FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, u"Arial");
    HGDIOBJ oldFont = SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(255, 0, 0));
    SetTextAlign(hdc, TA_BASELINE | TA_LEFT);
    EXPECT_TRUE(ExtTextOutW(hdc, w / 3, h / 2, 0, nullptr, u"DRAFT", 5, nullptr));
    HPEN pen = CreatePen(PS_SOLID, 12, RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
    POINT frame[5] = {
        {w / 4, h / 4}, {3 * w / 4, h / 4}, {3 * w / 4, 3 * h / 4}, {w / 4, 3 * h / 4}, {w / 4, h / 4}};
    EXPECT_TRUE(Polyline(hdc, frame, 5));
    HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
    SelectObject(hdc, green);
    EXPECT_TRUE(Rectangle(hdc, 100, 100, 400, 300));
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldFont);
    DeleteObject(green);
    DeleteObject(pen);
    DeleteObject(font);
    RestoreDC(hdc, -1);
  };
  PlayResult plain, stamped;
  auto stamp = interposer_.before;
  interposer_.before = nullptr;
  std::string without = PrintJob("page\nend\n", &plain);
  interposer_.before = stamp;
  std::string with = PrintJob("page\nend\n", &stamped);
  ASSERT_TRUE(plain.ok);
  ASSERT_TRUE(stamped.ok) << (stamped.errors.empty() ? "" : stamped.errors[0]);
  pxl::Document a = pxl::decode(without), b = pxl::decode(with);
  ASSERT_TRUE(a.ok()) << a.problemText();
  ASSERT_TRUE(b.ok()) << b.problemText();
  // The stamped page carries paths (the frame and the box) and text that the plain one has not.
  EXPECT_EQ(a.count("PaintPath") + a.count("Text") + a.count("TextPath"), 0u) << pxl::format(a);
  EXPECT_GE(b.count("PaintPath"), 2u) << pxl::format(b);
  EXPECT_GE(b.count("Text") + b.count("TextPath"), 1u) << pxl::format(b);
  bool red = false, blue = false;
  for (const pxl::Operator* op : b.all("SetBrushSource"))
    if (op->has("RGBColor") && op->value("RGBColor").ints() == std::vector<int64_t>{255, 0, 0}) red = true;
  for (const pxl::Operator* op : b.all("SetPenSource"))
    if (op->has("RGBColor") && op->value("RGBColor").ints() == std::vector<int64_t>{0, 0, 255}) blue = true;
  EXPECT_TRUE(red) << "the text colour";
  EXPECT_TRUE(blue) << "the frame's pen";
}

}  // namespace
