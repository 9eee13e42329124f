// The print host with the shipped driver: the printer-interface module's DrvDocumentEvent runs with
// the job's printer DC in GDI's order, its ExtEscape calls reach the rendering core, and GDI
// drawing on the DC during ENDPAGE (as a client-side watermark is drawn) lands in the printer file.
#include <winddiui.h>
#include <windows.h>
#include <winspool.h>
#include <zplat/engine_host.h>
#include <zplat/spooler.h>
#include <zplat/paths.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <pxldump/pxl.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "common/packed_text.h"
#include "settings/oemdev.h"

namespace {

using namespace zplat::engine;

// The shipped module's DrvDocumentEvent, with what the test does before each event is handed on.
struct Interposer {
  DocumentEventProc real = nullptr;
  std::vector<int> events;
  std::vector<HDC> dcs;
  std::function<void(int, HDC)> before;
  // The escapes the module sends, each with the event it was sent in.
  std::vector<int> inside;
  std::vector<std::pair<int, int>> escapes;
  std::map<int, std::string> lastInput;  // the last input of each escape code
};
Interposer* gInterposer = nullptr;

INT WINAPI Interpose(HANDLE printer, HDC hdc, int ev, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut) {
  Interposer& i = *gInterposer;
  i.events.push_back(ev);
  i.dcs.push_back(hdc);
  if (i.before) i.before(ev, hdc);
  if (ev == DOCUMENTEVENT_ESCAPE) {
    if (!i.inside.empty() && pvIn) {
      const DOCEVENT_ESCAPE* e = static_cast<const DOCEVENT_ESCAPE*>(pvIn);
      i.escapes.push_back({i.inside.back(), e->iEscape});
      if (e->pvInData && e->cjInput > 0)
        i.lastInput[e->iEscape].assign(static_cast<const char*>(e->pvInData), (size_t)e->cjInput);
    }
    return i.real(printer, hdc, ev, cbIn, pvIn, cbOut, pvOut);
  }
  i.inside.push_back(ev);
  int rc = i.real(printer, hdc, ev, cbIn, pvIn, cbOut, pvOut);
  i.inside.pop_back();
  return rc;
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
    driverName_ = reinterpret_cast<DRIVER_INFO_2W*>(buf.data())->pName;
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
    zplat::ResetUser();
  }
  void TearDown() override {
    zplat::ResetUser();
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
    SealSettings();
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

  // The job's private settings inside its device mode; PrintJob seals them with their checksum.
  OEMDEV* Oem() { return reinterpret_cast<OEMDEV*>(devmode_.data() + sizeof(DEVMODEW) + 4); }
  void SealSettings() {
    BYTE* oem = reinterpret_cast<BYTE*>(Oem());
    DWORD sum = 0;
    for (size_t i = 0; i + 1 < OEMDEV_SIZE / 4; ++i) {
      DWORD w;
      std::memcpy(&w, oem + 4 * i, 4);
      sum += w;
    }
    std::memcpy(oem + OEMDEV_SIZE - 4, &sum, 4);
  }

  std::u16string name_ = u"QN450-3";
  std::u16string driverPath_, driverName_;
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

// Per page of a printer file: the operators between BeginPage and EndPage.
std::vector<std::vector<const pxl::Operator*>> Pages(const pxl::Document& doc) {
  std::vector<std::vector<const pxl::Operator*>> pages;
  bool in = false;
  for (const pxl::Operator* op : doc.ops()) {
    if (op->name == "BeginPage") {
      pages.emplace_back();
      in = true;
    } else if (op->name == "EndPage") {
      in = false;
    } else if (in) {
      pages.back().push_back(op);
    }
  }
  return pages;
}

bool HasRgbBrush(const std::vector<const pxl::Operator*>& page, std::vector<int64_t> rgb) {
  for (const pxl::Operator* op : page)
    if (op->name == "SetBrushSource" && op->has("RGBColor") && op->value("RGBColor").ints() == rgb)
      return true;
  return false;
}

size_t CountOps(const std::vector<const pxl::Operator*>& page, std::initializer_list<const char*> names) {
  size_t n = 0;
  for (const pxl::Operator* op : page)
    for (const char* name : names)
      if (op->name == name) ++n;
  return n;
}

void SetWideField(WCHAR* field, size_t capacity, const std::u16string& text) {
  std::memset(field, 0, capacity * sizeof(WCHAR));
  std::memcpy(field, text.data(), std::min(text.size(), capacity - 1) * sizeof(WCHAR));
}

const char* kTwoTextPages =
    "document \"Events\"\npage\ntext 300 400 \"Page one\"\nend\npage\ntext 300 400 \"Page two\"\nend\n";

TEST_F(ShippedDriverEvents, EachEventSendsItsEscapesToTheCore) {
  PlayResult r;
  std::string bytes = PrintJob(kTwoTextPages, &r);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  std::map<int, std::vector<int>> byEvent;
  for (auto [ev, code] : interposer_.escapes) byEvent[ev].push_back(code);
  auto show = [&] {
    std::string t;
    char line[64];
    for (auto& [ev, codes] : byEvent) {
      snprintf(line, sizeof line, "event %d:", ev);
      t += line;
      for (int c : codes) {
        snprintf(line, sizeof line, " %#x", c);
        t += line;
      }
      t += "\n";
    }
    return t;
  };
  // A plain job on this machine (no authentication, no form, no watermark, no blank-page check):
  // STARTDOC reads the settings, hands over the job identifier, the date and the user's
  // authentication record and keeps the job's snapshot; the first page gets the snapshot back;
  // STARTDOCPOST reads the discard switches; ENDDOCPOST drops the job's feature block. The
  // authentication (nothing to ask here) hands the settings and the device options back.
  std::map<int, std::vector<int>> want = {
      {DOCUMENTEVENT_STARTDOCPRE,
       {0x10001, 0x10001, 0x30007, 0x30011, 0x10001, 0x2000F, 0x10001, 0x40004, 0x40020, 0x10001}},
      // first page: copy, snapshot back (0x20015, 0x40005, 0x30007), feature block check, form
      // hand-over; second page: copy and form hand-over only
      {DOCUMENTEVENT_STARTPAGE,
       {0x10001, 0x10001, 0x20015, 0x40005, 0x30007, 0x10001, 0x10001, 0x10001, 0x10001}},
      {DOCUMENTEVENT_ENDPAGE, {0x10001, 0x10001}},
      {DOCUMENTEVENT_ENDDOCPRE, {0x10001}},
      {DOCUMENTEVENT_ENDDOCPOST, {0x3001B}},
      {DOCUMENTEVENT_STARTDOCPOST, {0x40003, 0x40031, 0x10001}}};
  EXPECT_EQ(byEvent, want) << show();
  // The identifier reached the job's PJL header.
  pxl::Document doc = pxl::decode(bytes);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  std::optional<std::string> id = doc.pjlSet("DRIVERJOBID");
  ASSERT_TRUE(id.has_value()) << pxl::format(doc);
  EXPECT_TRUE(std::regex_match(*id, std::regex("[0-9A-F]{26}"))) << *id;
}

TEST_F(ShippedDriverEvents, TheClientWatermarkIsStampedOnEveryPage) {
  {
    // A printer without a shared watermark list: the job's own watermark is the one stamped.
    zplat::test::OpenedPrinter printer(PRINTER_ALL_ACCESS);
    DeletePrinterDataW(printer, const_cast<LPWSTR>(u"WMInfoCnt"));
  }
  OEMDEV* oem = Oem();
  oem->bWmk = 1;
  std::memset(&oem->WmkInfo, 0, sizeof oem->WmkInfo);
  std::strcpy(oem->WmkInfo.szKey, "TEST_WM");
  SetWideField(oem->WmkInfo.szWmkTitle, 32, u"Test");
  SetWideField(oem->WmkInfo.szWmkStr, 129, u"SECRET");
  SetWideField(oem->WmkInfo.szFontName, 32, u"Arial");
  oem->WmkInfo.nStyle = 3;
  oem->WmkInfo.wSize = 72;
  oem->WmkInfo.crColor = RGB(255, 0, 0);
  oem->WmkInfo.nAngle = 45;
  oem->WmkInfo.wFrame = 3;
  PlayResult r;
  std::string bytes = PrintJob(kTwoTextPages, &r);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  // Every ENDPAGE told the core before and after its drawing.
  size_t marks = 0;
  for (auto [ev, code] : interposer_.escapes)
    if (ev == DOCUMENTEVENT_ENDPAGE && code == 0x20001) ++marks;
  EXPECT_EQ(marks, 4u);
  pxl::Document doc = pxl::decode(bytes);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  auto pages = Pages(doc);
  ASSERT_EQ(pages.size(), 2u) << pxl::format(doc);
  for (size_t i = 0; i < pages.size(); ++i) {
    // The red watermark text and its rectangle frame, beside the page's own black text.
    EXPECT_TRUE(HasRgbBrush(pages[i], {255, 0, 0})) << "page " << i + 1 << "\n" << pxl::format(doc);
    EXPECT_GE(CountOps(pages[i], {"Text", "TextPath"}), 2u) << "page " << i + 1;
    EXPECT_GE(CountOps(pages[i], {"PaintPath"}), 1u) << "page " << i + 1;
  }
  // With bFstPg only the first page carries it.
  oem->WmkInfo.bFstPg = 1;
  interposer_.escapes.clear();
  bytes = PrintJob(kTwoTextPages, &r);
  ASSERT_TRUE(r.ok);
  doc = pxl::decode(bytes);
  pages = Pages(doc);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(HasRgbBrush(pages[0], {255, 0, 0}));
  EXPECT_FALSE(HasRgbBrush(pages[1], {255, 0, 0}));
}

TEST_F(ShippedDriverEvents, TheBlankPageQuestionPrintsOrCancelsTheJob) {
  OEMDEV* oem = Oem();
  oem->bChkBlankRatio = 1;
  oem->nChkBlankRatio = 90;
  // Page 2 is empty; pages 1 and 3 carry a filled box over most of the page.
  const char* job =
      "document \"Blank\"\npage\nbrush solid #000000\nrect 100 100 4500 6500\nend\npage\nend\npage\n"
      "brush solid #000000\nrect 100 100 4500 6500\nend\n";
  struct Case {
    int answer;
    bool printed;
  } cases[] = {{IDYES, true}, {IDNO, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    std::u16string pages;
    zplat::PushDialogScript([&](HWND d) {
      WCHAR text[128] = {};
      GetWindowTextW(GetDlgItem(d, 3231), text, 128);
      pages = text;
      SendMessageW(d, WM_COMMAND, MAKEWPARAM(c.answer, BN_CLICKED), 0);
    });
    PlayResult r;
    std::string bytes = PrintJob(job, &r);
    EXPECT_EQ(zplat::DialogLog().size(), 1u);
    if (!zplat::DialogLog().empty()) {
      EXPECT_EQ(zplat::DialogLog().back().result, c.answer);
    }
    EXPECT_EQ(pages, u"2");
    if (c.printed) {
      ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
      pxl::Document doc = pxl::decode(bytes);
      EXPECT_TRUE(doc.ok()) << doc.problemText();
      EXPECT_EQ(doc.count("BeginPage"), 3u);
    } else {
      // Nothing of the job reaches the printer.
      EXPECT_EQ(bytes.find("BeginPage"), std::string::npos);
      pxl::Document doc = pxl::decode(bytes);
      EXPECT_EQ(doc.count("BeginPage"), 0u);
      EXPECT_EQ(doc.count("BeginSession"), 0u) << pxl::format(doc);
    }
    zplat::ResetUser();
  }
}

TEST_F(ShippedDriverEvents, AFormCreationJobWritesAFormThatALaterJobPrints) {
  const std::string form = HostRoot() + "/letterhead.qfm";
  const std::u16string formPath = zplat::WindowsPathFromLinux(form);
  zplat::FileDialogAnswer answer;
  answer.path = formPath;
  answer.act = [](HWND, HWND child) {
    if (child) zplat::TypeText(GetDlgItem(child, 1281), u"Letterhead");
  };
  zplat::PushFileDialogAnswer(answer);
  Oem()->bCreateForm = 1;
  PlayResult r;
  std::string created =
      PrintJob("document \"Form\"\npage\nbrush solid #0000ff\nrect 200 200 1200 800\nend\n", &r);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  // The form file: the header with the typed name, then the form's PCL XL data.
  ASSERT_TRUE(std::filesystem::exists(form));
  std::ifstream in(form, std::ios::binary);
  std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(file.size(), 224u);
  EXPECT_EQ(file.substr(0, 4), "QFM1");
  EXPECT_EQ(std::string(file.c_str() + 16), "Letterhead");
  EXPECT_GT(file.size(), 224u) << "no form data";
  // The user's form list names it, as the entry last created.
  zplat::test::OpenedPrinter printer;
  HKEY key = nullptr;
  WCHAR vendor[260] = u"VALMORE ESTRIX";
  std::u16string path = std::u16string(u"Software\\") + vendor + u"\\" + driverName_ + u"\\" + name_;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS)
      << "form list key";
  DWORD count = 0, last = 0, cb = 4;
  EXPECT_EQ(RegQueryValueExW(key, u"FormCount", nullptr, nullptr, reinterpret_cast<BYTE*>(&count), &cb),
            ERROR_SUCCESS);
  cb = 4;
  EXPECT_EQ(RegQueryValueExW(key, u"FormLastAccessed", nullptr, nullptr, reinterpret_cast<BYTE*>(&last), &cb),
            ERROR_SUCCESS);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(last, 1u);
  WCHAR entry[260] = {};
  cb = sizeof entry;
  EXPECT_EQ(RegQueryValueExW(key, u"Form1", nullptr, nullptr, reinterpret_cast<BYTE*>(entry), &cb),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(entry), formPath);
  RegCloseKey(key);
  // The creating job put nothing on paper.
  EXPECT_EQ(pxl::decode(created).count("BeginPage"), 0u);

  // A later job prints with that form as its overlay.
  Oem()->bCreateForm = 0;
  Oem()->bOverlay = 1;
  Oem()->nFormListPos = 0;
  interposer_.events.clear();
  std::string printed = PrintJob("document \"Letter\"\npage\ntext 300 3000 \"Dear reader\"\nend\n", &r);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  pxl::Document doc = pxl::decode(printed);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.count("BeginPage"), 1u);
  // The form comes as a stream the page executes: the blue box the form job drew.
  auto pages = Pages(doc);
  ASSERT_EQ(pages.size(), 1u);
  std::string streamName;
  for (const pxl::Operator* op : pages[0])
    if (op->name == "ExecStream") streamName = op->text("StreamName");
  ASSERT_FALSE(streamName.empty()) << pxl::format(doc);
  const pxl::PxlStream& body = doc.streamBody(streamName);
  std::vector<const pxl::Operator*> formOps;
  for (const pxl::Operator& op : body.ops) formOps.push_back(&op);
  EXPECT_TRUE(HasRgbBrush(formOps, {0, 0, 255})) << pxl::format(doc);
  EXPECT_EQ(CountOps(formOps, {"Rectangle"}), 1u);
}

// On Windows NT 4.0 the module looks the job's watermark up again in the printer's lists, through
// ZEDQ_PRC's store exports, and hands the current version of an outdated copy to the core.
TEST_F(ShippedDriverEvents, AnOutdatedWatermarkCopyIsReplacedFromTheSharedListOnNt4) {
  std::u16string prcPath = driverPath_.substr(0, driverPath_.find_last_of(u'\\') + 1) + u"ZEDQ_PRC.DLL";
  HMODULE prc = LoadLibraryW(prcPath.c_str());
  ASSERT_NE(prc, nullptr);
  auto install = reinterpret_cast<BOOL(WINAPI*)(LPCWSTR)>(
      reinterpret_cast<void*>(GetProcAddress(prc, "Prc_RegDefWMarkW")));
  ASSERT_NE(install, nullptr);
  ASSERT_TRUE(install(name_.c_str()));
  FreeLibrary(prc);
  WMKINFO current{};
  DWORD type = 0, needed = 0;
  ASSERT_EQ(GetPrinterDataW(*printer_, const_cast<LPWSTR>(u"WaterMark2"), &type,
                            reinterpret_cast<BYTE*>(&current), sizeof current, &needed),
            ERROR_SUCCESS);
  OEMDEV* oem = Oem();
  oem->bWmk = 1;
  oem->wWmkListPos = 1;
  oem->WmkInfo = current;
  // The administrator revises the shared watermark while the job is on its way to the first page.
  WMKINFO revised = current;
  SetWideField(revised.szWmkStr, 129, u"REVISED");
  zplat::test::OpenedPrinter admin(PRINTER_ALL_ACCESS);
  interposer_.before = [&](int ev, HDC) {
    if (ev == DOCUMENTEVENT_STARTDOCPOST)
      SetPrinterDataW(admin, const_cast<LPWSTR>(u"WaterMark2"), REG_BINARY, reinterpret_cast<BYTE*>(&revised),
                      sizeof revised);
  };
  zplat::test::SetWindowsVersion(4, 0, 1381);
  PlayResult r;
  std::string bytes = PrintJob("document \"Nt4\"\npage\nend\n", &r);
  zplat::test::SetWindowsVersion(10, 0, 19045);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  bool sent = false;
  for (auto [ev, code] : interposer_.escapes)
    if (ev == DOCUMENTEVENT_STARTPAGE && code == 0x30018) sent = true;
  std::string seen = std::to_string(interposer_.events.size()) + " events; ";
  for (auto [ev, code] : interposer_.escapes) seen += std::to_string(ev) + ":" + std::to_string(code) + " ";
  ASSERT_TRUE(sent) << seen;
  const std::string& in = interposer_.lastInput[0x30018];
  ASSERT_EQ(in.size(), 451u);
  EXPECT_EQ(in[0], 1);
  EXPECT_EQ(in.substr(2), std::string(reinterpret_cast<const char*>(&revised), sizeof revised));
  // The page is stamped with the revised text.
  EXPECT_NE(bytes.find("REVISED"), std::string::npos);
}

// Setting up a printer (AddPrinterW, whose set-up event the printer-interface module answers)
// installs the model's shared watermarks through ZEDQ_PRC's Prc_RegDefWMarkW; a later set-up keeps
// them, and a job that chooses one of them gets it stamped on its page.
TEST_F(ShippedDriverEvents, SettingUpAPrinterInstallsTheSharedWatermarksThatAJobStamps) {
  DWORD cb = 0;
  GetPrinterW(*printer_, 2, nullptr, 0, &cb);
  std::vector<BYTE> info(cb ? cb : 1);
  ASSERT_TRUE(GetPrinterW(*printer_, 2, info.data(), cb, &cb));
  std::u16string port = reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPortName;
  std::u16string name = u"Front Desk";
  PRINTER_INFO_2W setup{};
  setup.pPrinterName = name.data();
  setup.pDriverName = driverName_.data();
  setup.pPortName = port.data();
  HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&setup));
  ASSERT_NE(added, nullptr) << GetLastError();
  ClosePrinter(added);

  zplat::test::OpenedPrinter front(PRINTER_ALL_ACCESS, name);
  auto readCount = [&]() {
    DWORD count = 0, type = 0, needed = 0;
    if (GetPrinterDataW(front, const_cast<LPWSTR>(u"WMInfoCnt"), &type, reinterpret_cast<BYTE*>(&count),
                        sizeof count, &needed) != ERROR_SUCCESS)
      return DWORD(-1);
    return count;
  };
  auto readRecord = [&](int n, WMKINFO* out) {
    std::u16string value = u"WaterMark" + zplat::Utf16FromUtf8(std::to_string(n));
    DWORD type = 0, needed = 0;
    return GetPrinterDataW(front, value.data(), &type, reinterpret_cast<BYTE*>(out), sizeof *out, &needed) ==
               ERROR_SUCCESS &&
           type == REG_BINARY && needed == sizeof *out;
  };
  // The shipped model's built-in watermarks, in its order.
  const std::vector<std::u16string> texts = {u"CONFIDENTIAL", u"DRAFT", u"COPY", u"DO NOT COPY"};
  ASSERT_EQ(readCount(), texts.size());
  std::vector<WMKINFO> installed(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    ASSERT_TRUE(readRecord(int(i + 1), &installed[i])) << i;
    EXPECT_EQ(packedtext::Read(installed[i].szWmkStr, sizeof installed[i].szWmkStr), texts[i]);
  }
  WMKINFO none{};
  EXPECT_FALSE(readRecord(int(texts.size() + 1), &none));
  // The same printer set up again (as after a driver update): the list stays as it is.
  SetWideField(installed[1].szWmkStr, 129, u"OUR DRAFT");
  ASSERT_EQ(SetPrinterDataW(front, const_cast<LPWSTR>(u"WaterMark2"), REG_BINARY,
                            reinterpret_cast<BYTE*>(&installed[1]), sizeof installed[1]),
            static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_TRUE(ZPlatSendPrinterEvent(name.c_str(), PRINTER_EVENT_INITIALIZE, 0));
  EXPECT_EQ(readCount(), texts.size());
  WMKINFO kept{};
  ASSERT_TRUE(readRecord(2, &kept));
  EXPECT_EQ(std::u16string(kept.szWmkStr), u"OUR DRAFT");

  // A job that chooses the first installed watermark has it on its page.
  OEMDEV* oem = Oem();
  oem->bWmk = 1;
  oem->wWmkListPos = 0;
  oem->WmkInfo = installed[0];
  PlayResult r;
  std::string bytes = PrintJob(kTwoTextPages, &r);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  pxl::Document doc = pxl::decode(bytes);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_NE(bytes.find("CONFIDENTIAL"), std::string::npos) << pxl::format(doc);
}

}  // namespace
