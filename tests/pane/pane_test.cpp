// The preview pane: the view button and its caption across the pages of a sheet, the faces the
// pane draws, the printer's web page, the subclassed picture controls and their scrolling.
#include <cstring>
#include <string>
#include <vector>

#include "dispstrings.h"
#include "framework/overlayfolder.h"
#include "framework/preview.h"
#include "modeldata/capability.h"
#include "overlay/devoverlay.h"
#include "preview/capabilitygrid.h"
#include "sheetcontext/sheetaccess.h"
#include "pane_fixture.h"
#include "preview/previewpane.h"

namespace panetest {
namespace {

constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;
constexpr DWORD kPicture = WS_CHILD | WS_VISIBLE | SS_OWNERDRAW;

class PaneFaceTest : public PaneTest {
 protected:
  // A document page with the pane, the summary and the two buttons.
  HWND DocumentPage(LONG id, LONG picture = 1235) {
    return Page(id, {{picture, u"STATIC", kPicture, {10, 10, 210, 160}, u""},
                     {1123, u"STATIC", kPicture, {10, 170, 210, 230}, u""},
                     {1130, u"BUTTON", kButton, {220, 10, 320, 34}, u"view"},
                     {1201, u"BUTTON", kButton, {220, 40, 320, 64}, u"info"}});
  }
  std::u16string ViewCaption() { return Text(GetDlgItem(hPage_, 1130)); }
  static std::u16string Common(const char* key) {
    for (const DispStringRow* row = g_CommonDispStrings; row->szKey[0]; ++row)
      if (std::strcmp(row->szKey, key) == 0) return row->szText;
    return u"<none>";
  }
  void Init(LONG id) { PreviewPaneHandler(id, hPage_, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&page_)); }
  void Command(LONG id, WORD control) {
    PreviewPaneHandler(id, hPage_, WM_COMMAND, MAKEWPARAM(control, 0), 0);
  }
  void Activate(LONG id) {
    NMHDR hdr = {};
    hdr.hwndFrom = GetParent(hPage_);
    hdr.code = PSN_SETACTIVE;
    PreviewPaneHandler(id, hPage_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr));
  }
};

// Clicking the view button on the Basics page switches every document page of the sheet; each
// names the face the button switches to.
TEST_F(PaneFaceTest, TheViewButtonSwitchesTheFaceOfEveryPage) {
  ASSERT_EQ(Common("ViewPrinter"), u"Printer View");
  DocumentPage(100);
  Init(100);
  Activate(100);
  EXPECT_EQ(ViewCaption(), Common("ViewPrinter"));
  Command(100, 1130);
  EXPECT_EQ(+work().PrinterViewOn, 1u);
  EXPECT_EQ(ViewCaption(), Common("ViewPaper"));
  DestroyWindow(hPage_);
  DocumentPage(101);  // Layout
  Init(101);
  Activate(101);
  EXPECT_EQ(ViewCaption(), Common("ViewPaper"));
  DestroyWindow(hPage_);
  DocumentPage(105, 1236);  // Quality
  Init(105);
  Activate(105);
  EXPECT_EQ(ViewCaption(), Common("ViewQuality"));
  Command(105, 1130);
  EXPECT_EQ(+work().PrinterViewOn, 0u);
  EXPECT_EQ(ViewCaption(), Common("ViewPrinter"));
  // A notification other than the click (BN_DOUBLECLICKED) changes nothing.
  PreviewPaneHandler(105, hPage_, WM_COMMAND, MAKEWPARAM(1130, 5), 0);
  EXPECT_EQ(+work().PrinterViewOn, 0u);
}

TEST_F(PaneFaceTest, WithoutTheCaptionRowTheButtonKeepsItsText) {
  DocumentPage(100);
  DispStringRow* rows = g_CommonDispStrings;
  DispStringRow* printer = nullptr;
  for (DispStringRow* row = rows; row->szKey[0]; ++row)
    if (std::strcmp(row->szKey, "ViewPrinter") == 0) printer = row;
  ASSERT_NE(printer, nullptr);
  const DispStringRow saved = *printer;
  printer->szKey[4] = 'p';  // "Viewprinter": case counts
  SetViewToggleCaption(100, hPage_, 0);
  *printer = saved;
  EXPECT_EQ(ViewCaption(), u"view");
}

// The first page that initialises reads the printer's address for the sheet; the web-page button
// opens it, an IPv6 address without its zone and in brackets.
TEST_F(PaneFaceTest, TheAddressIsReadOnceAndTheWebPageOpens) {
  devoption().bCustomAcquisition = PRINTER_ADDRESS_MANUAL;
  std::memset(devoption().szIPAddress, 0, sizeof devoption().szIPAddress);
  std::memcpy(devoption().szIPAddress, u"fe80::1%4", 9 * sizeof(WCHAR));
  DocumentPage(100);
  Init(100);
  EXPECT_STREQ(work().szPrinterAddress, "fe80::1%4");
  EXPECT_EQ(+work().PrinterAddressRead, 1u);
  std::memcpy(devoption().szIPAddress, u"10.0.0.9\0", 9 * sizeof(WCHAR));
  DestroyWindow(hPage_);
  DocumentPage(101);
  Init(101);
  EXPECT_STREQ(work().szPrinterAddress, "fe80::1%4");
  EnableWebPageButton(hPage_, &page_);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hPage_, 1201)));
  Command(101, 1201);
  ASSERT_EQ(zplat::ShellLog().size(), 1u);
  EXPECT_EQ(zplat::ShellLog()[0].file, u"http://[fe80::1]/");
  EXPECT_EQ(zplat::ShellLog()[0].operation, u"open");
  // An empty address disables the button and opens nothing.
  work().szPrinterAddress[0] = 0;
  EnableWebPageButton(hPage_, &page_);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hPage_, 1201)));
  Command(101, 1201);
  EXPECT_EQ(zplat::ShellLog().size(), 1u);
}

// A page's initialisation on a model with header/footer programs loads the programs the sheet read
// from the device (here a device that holds none), so that the summary knows them; without the
// model's switch nothing is loaded.
TEST_F(PaneFaceTest, InitialisationLoadsTheDevicesHeaderFooterPrograms) {
  SetHeaderFooterProgramLoader(LoadDeviceHeaderFooterPrograms);  // as the module does when it starts
  std::vector<BYTE> answer(DEVHF_LIST_SIZE, 0);
  void* const keptBuffer = work().DevHeaderFooterBuffer;
  const DWORD keptSize = work().DevHeaderFooterBufferSize;
  work().DevHeaderFooterBuffer = answer.data();
  work().DevHeaderFooterBufferSize = DWORD(answer.size());
  work().DevHeaderFooterFetched = 1;
  const LONG keptSwitch = g_pCmnDevCap->HeaderFooterNumber_HeaderFooter;
  for (LONG on : {0, 1}) {
    g_pCmnDevCap->HeaderFooterNumber_HeaderFooter = on;
    work().DevHFProgramsKnown = work().DevHFProgramsNone = 0;
    DocumentPage(100);
    Init(100);
    EXPECT_EQ(DWORD(on), +work().DevHFProgramsKnown) << on;
    EXPECT_EQ(DWORD(on), +work().DevHFProgramsNone) << on;
    DestroyWindow(hPage_);
  }
  g_pCmnDevCap->HeaderFooterNumber_HeaderFooter = keptSwitch;
  work().DevHeaderFooterBuffer = keptBuffer;
  work().DevHeaderFooterBufferSize = keptSize;
  SetHeaderFooterProgramLoader(nullptr);
}

TEST(PrinterWebAddress, FormsOfTheAddress) {
  struct {
    const char* address;
    const char16_t* url;
  } cases[] = {{"192.168.0.10", u"http://192.168.0.10/"},   {"fe80::1%4", u"http://[fe80::1]/"},
               {"printer:8080", u"http://[printer:8080]/"}, {"host%eth0", u"http://[host]/"},
               {"prn.example", u"http://prn.example/"},     {"%", u"http://[]/"}};
  for (const auto& c : cases) {
    WCHAR url[80] = {};
    EXPECT_TRUE(FormatPrinterWebAddress(c.address, url, 80)) << c.address;
    EXPECT_EQ(std::u16string(url), c.url) << c.address;
  }
  // The longest address the sheet keeps (63 characters) fits.
  std::string longest(63, 'a');
  longest[10] = ':';
  WCHAR url[80] = {};
  EXPECT_TRUE(FormatPrinterWebAddress(longest.c_str(), url, 80));
  EXPECT_EQ(std::u16string(url),
            u"http://[" + std::u16string(10, u'a') + u":" + std::u16string(52, u'a') + u"]/");
  EXPECT_FALSE(FormatPrinterWebAddress("", url, 80));
  EXPECT_FALSE(FormatPrinterWebAddress(nullptr, url, 80));
}

// The picture controls are subclassed once per page window, at most 31 per sheet; their scroll
// bars hold no range, and a scroll step clamps to the range and records the position.
TEST_F(PaneFaceTest, PicturesAreSubclassedAndScrolled) {
  DocumentPage(100);
  HWND picture = GetDlgItem(hPage_, 1235);
  const LONG_PTR original = GetWindowLongPtrW(picture, GWLP_WNDPROC);
  Init(100);
  ASSERT_EQ(+work().PreviewPaneCount, 1u);
  EXPECT_EQ(+work().PreviewPanes[0].hPage, hPage_);
  EXPECT_EQ(+work().PreviewPanes[0].hControl, picture);
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(work().PreviewPanes[0].pfnPrevious), original);
  EXPECT_EQ(GetWindowLongPtrW(picture, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(PreviewPaneWndProc));
  EXPECT_FALSE(IsWindowEnabled(picture));

  // With range 0..0 and page 0 the bottom is position 0.
  SendMessageW(picture, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(GetScrollPos(picture, SB_VERT), 0);
  EXPECT_EQ(+work().PaneScrolled, 1u);
  EXPECT_EQ(+work().PaneScrollY, 0);

  SCROLLINFO info = {sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 20, 0, 0};
  SetScrollInfo(picture, SB_HORZ, &info, FALSE);
  struct {
    WPARAM request;
    int pos;
  } steps[] = {{SB_LINERIGHT, 10},
               {SB_LINERIGHT, 20},
               {SB_PAGERIGHT, 40},
               {SB_BOTTOM, 80},
               {SB_LINERIGHT, 80},
               {SB_PAGELEFT, 60},
               {SB_LINELEFT, 50},
               {MAKEWPARAM(SB_THUMBTRACK, 500), 80},
               {MAKEWPARAM(SB_THUMBPOSITION, 33), 33},
               {SB_ENDSCROLL, 33},
               {SB_TOP, 0},
               {SB_LINELEFT, 0}};
  for (const auto& s : steps) {
    EXPECT_EQ(SendMessageW(picture, WM_HSCROLL, s.request, 0), 0);
    EXPECT_EQ(GetScrollPos(picture, SB_HORZ), s.pos) << s.request;
    EXPECT_EQ(+work().PaneScrollX, s.pos);
  }
  // Activating the page again empties the range.
  Activate(100);
  GetScrollInfo(picture, SB_HORZ, &info);
  EXPECT_EQ(info.nMax, 0);
  EXPECT_EQ(info.nPos, 0);

  // Other messages reach the control's own procedure.
  SetWindowTextW(picture, u"pane");
  EXPECT_EQ(Text(picture), u"pane");

  // A page id without a picture control is not recorded; neither is a 32nd page window.
  SubclassPreviewPane(999, hPage_, &page_);
  EXPECT_EQ(+work().PreviewPaneCount, 1u);
  work().PreviewPaneCount = 31;
  SubclassPreviewPane(100, hPage_, &page_);
  EXPECT_EQ(+work().PreviewPaneCount, 31u);
  work().PreviewPaneCount = 1;
}

TEST_F(PaneFaceTest, PictureControlsOfThePages) {
  DocumentPage(100);
  EXPECT_EQ(GetPreviewPaneControl(100, hPage_), GetDlgItem(hPage_, 1235));
  EXPECT_EQ(GetPreviewPaneControl(2288, hPage_), GetDlgItem(hPage_, 1235));
  EXPECT_EQ(GetPreviewPaneControl(105, hPage_), nullptr);  // 1236: not on this page
  EXPECT_EQ(GetPreviewPaneControl(3, hPage_), nullptr);
  EXPECT_EQ(GetPreviewPaneControl(100, nullptr), nullptr);
  for (LONG id : {102, 107}) EXPECT_TRUE(IsPreviewDevicePage(id));
  for (LONG id : {105, 196, 2531}) EXPECT_TRUE(IsPreviewQualityPage(id));
  EXPECT_FALSE(IsPreviewQualityPage(205));
}

// Without DrawPrinterView the printer figure draws nothing, not even the frame.
TEST_F(PaneFaceTest, WithoutTheLibraryThePrinterFigureDrawsNothing) {
  DocumentPage(100);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP surface = CreateCompatibleBitmap(screen, 200, 150);
  SelectObject(dc, surface);
  const RECT rc = {0, 0, 200, 150};
  FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawPreview(102, hPage_, dc, &rc, &page_, 0);
  EXPECT_EQ(GetPixel(dc, 100, 0), GetSysColor(COLOR_BTNSHADOW));  // with the library: its frame
  FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  UnbindDeviceLibrary();
  DrawPreview(102, hPage_, dc, &rc, &page_, 0);
  EXPECT_EQ(GetPixel(dc, 100, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 0, 100), RGB(255, 255, 255));
  DeleteDC(dc);
  DeleteObject(surface);
  ReleaseDC(nullptr, screen);
  configure_ = nullptr;  // the stand-in is unloaded
}

// A picture of a pane size with a white background.
struct Canvas {
  Canvas(int w, int h) : rect{0, 0, w, h} {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    SelectObject(dc, bitmap);
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~Canvas() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  bool SameAs(const Canvas& other) const {
    for (int y = 0; y < rect.bottom; ++y)
      for (int x = 0; x < rect.right; ++x)
        if (GetPixel(dc, x, y) != GetPixel(other.dc, x, y)) return false;
    return true;
  }
  int Inked() const {
    int n = 0;
    for (int y = 0; y < rect.bottom; ++y)
      for (int x = 0; x < rect.right; ++x) n += GetPixel(dc, x, y) != RGB(255, 255, 255);
    return n;
  }
  RECT rect;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
};

// The paper face is the page preview, the quality pages' face the quality preview; a detail
// dialog's flag draws the sheet's frozen copy.
TEST_F(PaneFaceTest, TheFacesAreThePreviewsOfThePage) {
  DocumentPage(100);
  Canvas pane(200, 150), direct(200, 150);
  DrawPreview(100, hPage_, pane.dc, &pane.rect, &page_, 0);
  DrawPagePreview(direct.dc, &direct.rect, &page_, FALSE);
  EXPECT_GT(pane.Inked(), 1000);
  EXPECT_TRUE(pane.SameAs(direct));
  Canvas quality(200, 150), qualityDirect(200, 150);
  DrawPreview(105, hPage_, quality.dc, &quality.rect, &page_, 0);
  DrawQualityPreview(qualityDirect.dc, &qualityDirect.rect, &page_, FALSE);
  EXPECT_TRUE(quality.SameAs(qualityDirect));
  EXPECT_FALSE(quality.SameAs(direct));
  // While a detail dialog is open the frozen copy is drawn, not the working settings.
  SetSheetSubDialogOpen(&page_, 1);
  oem().nOrientation = oem().nOrientation == 1 ? 2 : 1;
  Canvas frozen(200, 150), working(200, 150);
  DrawPreview(100, hPage_, frozen.dc, &frozen.rect, &page_, PANE_SUBDIALOG_FLAG);
  DrawPreview(100, hPage_, working.dc, &working.rect, &page_, 0);
  EXPECT_TRUE(frozen.SameAs(direct));
  EXPECT_FALSE(working.SameAs(direct));
  SetSheetSubDialogOpen(&page_, 0);
}

HWND gTip = nullptr;
LONG gPageId = 100;
INT_PTR CALLBACK PanePageProc(HWND dlg, UINT msg, WPARAM, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(dlg, DWLP_USER, lp);
    return TRUE;
  }
  if (msg != WM_DRAWITEM) return FALSE;
  auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
  auto* page = reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(dlg, DWLP_USER));
  if (item->CtlID == 1235)
    DrawPreview(gPageId, dlg, item->hDC, &item->rcItem, page,
                IsSheetSubDialogOpen(page) ? PANE_SUBDIALOG_FLAG : 0);
  else if (item->CtlID == 1123)
    DrawCapabilityPane(item->hDC, &item->rcItem, dlg, gTip);
  return TRUE;
}

// The Basics page's pane and summary drawn headless for a table of settings, and the printer figure
// face; each written as a picture into the build folder.
TEST_F(PaneFaceTest, ThePaneIsDrawnForATableOfSettings) {
  template_ = zplat::test::DialogTemplate(WS_POPUP | WS_VISIBLE, 10, 10,
                                          {{1235, u"STATIC", kPicture, u"", 4, 4},
                                           {1123, u"STATIC", kPicture, u"", 4, 4},
                                           {1130, u"BUTTON", kButton, u"view", 4, 4},
                                           {1201, u"BUTTON", kButton, u"info", 4, 4}});
  hPage_ = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(template_.data()), nullptr,
                                      PanePageProc, reinterpret_cast<LPARAM>(&page_));
  ASSERT_NE(hPage_, nullptr);
  MoveWindow(hPage_, 0, 0, 360, 260, FALSE);
  MoveWindow(GetDlgItem(hPage_, 1235), 10, 10, 200, 150, FALSE);
  MoveWindow(GetDlgItem(hPage_, 1123), 10, 170, 230, 80, FALSE);
  MoveWindow(GetDlgItem(hPage_, 1130), 220, 10, 130, 24, FALSE);
  MoveWindow(GetDlgItem(hPage_, 1201), 220, 40, 130, 24, FALSE);
  gTip = CreateTooltipWindow(hPage_);
  gPageId = 100;
  Init(100);
  Activate(100);
  const OEMDEV defaults = oem();
  struct Row {
    const char* name;
    void (*set)(OEMDEV&);
  } rows[] = {
      {"portrait", [](OEMDEV& o) { o.nOrientation = 1; }},
      {"landscape", [](OEMDEV& o) { o.nOrientation = 2; }},
      {"a3", [](OEMDEV& o) { o.nPaperSize = 8; }},
      {"nup4", [](OEMDEV& o) { o.bNup = 1, o.nNup = 4, o.bNupBorder = 1; }},
      {"booklet", [](OEMDEV& o) { o.bLayout = 1, o.nLayoutMode = 6; }},
      {"duplex", [](OEMDEV& o) { o.nDuplex = 1; }},
      {"staple_punch", [](OEMDEV& o) { o.bStaple = 1, o.nStapleMode = 2, o.bPunch = 1; }},
      {"watermark", [](OEMDEV& o) { o.bWmk = 1; }},
      {"zoom150", [](OEMDEV& o) { o.bScaleAuto = 0, o.nScale = 150; }},
      {"grey", [](OEMDEV& o) { o.nColorMode = 1; }},
      // Values outside their lists draw the pane's fallback, never past a table.
      {"out_of_range",
       [](OEMDEV& o) {
         o.nOrientation = 9, o.nNup = 200, o.nColorMatch = 250, o.nFoldingMode = 99, o.bFolding = 1;
         o.nOutputMethod = 240, o.nFrontCoverMode = 77, o.bFrontCover = 1, o.nHFE_DevSetting = -3;
         o.CoverPrinter.bSeparator = 1, o.CoverPrinter.nSeparatorMode = 200, o.nDefaultSource = -5,
         o.nOutBin = 32767;
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    oem() = defaults;
    row.set(oem());
    InvalidateRect(hPage_, nullptr, TRUE);
    for (HWND c = GetWindow(hPage_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      InvalidateRect(c, nullptr, TRUE);
    zplat::PumpMessages();
    HDC surface = zplat::WindowSurface(hPage_);
    ASSERT_NE(surface, nullptr);
    WritePng(surface, (std::string("pane_") + row.name + ".png").c_str());
    // The summary gave each drawn cell its tooltip.
    CapabilityCell cells[CAPABILITY_CELLS];
    ComputeCapabilityCells(&page_, cells);
    LONG drawn = 0;
    for (const CapabilityCell& c : cells) drawn += c.bDrawn && c.lTipCount > 0;
    EXPECT_EQ(SendMessageW(gTip, TTM_GETTOOLCOUNT, 0, 0), drawn);
  }
  // The printer figure face: the stand-in draws nothing inside the frame the pane draws.
  oem() = defaults;
  Command(100, 1130);
  zplat::PumpMessages();
  for (HWND c = GetWindow(hPage_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    InvalidateRect(c, nullptr, TRUE);
  zplat::PumpMessages();
  WritePng(zplat::WindowSurface(hPage_), "pane_printer_figure.png");
  EXPECT_NE(Query("log").find("DrawPrinterView(rect=2,2,198,148 kind=1)"), std::string::npos) << Query("log");
  EXPECT_EQ(ViewCaption(), Common("ViewPaper"));
  DestroyWindow(gTip);
  gTip = nullptr;
}

}  // namespace
}  // namespace panetest
