// The printer figure request: the 177 bytes FillPrinterViewRequest makes for the sheet's settings
// and the held values, and the block the device library's stand-in receives from the pane.
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/previewhold.h"
#include "pane_fixture.h"
#include "preview/previewpane.h"
#include "preview/printerview.h"
#include "startpass.h"

namespace panetest {
namespace {

std::string Hex(const void* p, size_t n) {
  std::string out;
  char b[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", static_cast<const unsigned char*>(p)[i]);
    out += b;
  }
  return out;
}
std::string PointerHex(const void* p) {
  return Hex(&p, sizeof p);
}
std::string Zeros(size_t bytes) {
  return std::string(bytes * 2, '0');
}

class RequestTest : public PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    oem().nDefaultSource = 258;  // "InTray2"
    oem().nOutBin = 271;
    oem().bCenterStapleFold = 1;
    oem().bTrim = 1;
    oem().bFolding = 1;
    oem().nFoldingMode = 11;
  }
  // Entry n of the held values (input tray, output tray, centre staple, folding, folding mode).
  void Hold(int n, BYTE active, LONG value) {
    static PreviewHoldEntry PreviewHoldEntries::*const kEntries[] = {
        &PreviewHoldEntries::InTray, &PreviewHoldEntries::OutTray, &PreviewHoldEntries::CenterStaple,
        &PreviewHoldEntries::Folding, &PreviewHoldEntries::FoldingMode};
    PreviewHoldArea* area = GetPreviewHoldArea(&page_);
    ASSERT_NE(area, nullptr);
    PreviewHoldEntry& entry = area->Entries.*kEntries[n];
    entry.bActive = active;
    entry.lValue = value;
  }
  PrinterViewRequest Fill(BYTE kind) {
    PrinterViewRequest r;
    std::memset(&r, 0, sizeof r);
    FillPrinterViewRequest(kind, &page_, &r, 0);
    return r;
  }
  // The golden document view of the settings of SetUp, with the two pointers of this sheet.
  std::string Golden() {
    return "01" + PointerHex(GetDevOptionTable()) + PointerHex(&devoption()) + "496e547261793200" +
           Zeros(24) +                          // 17: "InTray2"
           Zeros(4) + "01000000" + Zeros(40) +  // 49: output trays 258, 271 (set), 272 ... 281
           "01000000" + Zeros(8) +              // 97: centre staple; 101, 105 reserved
           Zeros(16) +                          // 109: folding modes 3, 4, 5, 6
           "01000000" +                         // 125: trim
           Zeros(36) +                          // 129: modes 15, 13, 14, 1, 2, 7, 8, 9, 10
           "01000000" + Zeros(4) +              // 165: mode 11 (set), 169: mode 12
           "01000000";                          // 173: folding
  }
};

TEST_F(RequestTest, DocumentViewHasTheGoldenBytes) {
  PrinterViewRequest r = Fill(PRINTER_VIEW_DOCUMENT);
  EXPECT_EQ(Hex(&r, sizeof r), Golden());
  EXPECT_EQ(Golden().size(), 2u * 177);
}

TEST_F(RequestTest, DeviceViewFillsOnlyTheFirst17Bytes) {
  PrinterViewRequest r = Fill(PRINTER_VIEW_DEVICE);
  EXPECT_EQ(Hex(&r, sizeof r),
            "00" + PointerHex(GetDevOptionTable()) + PointerHex(&devoption()) + Zeros(160));
}

TEST_F(RequestTest, APageWithoutDeviceOptionsGivesAnAllZeroRequest) {
  PROPSHEETPAGEW empty = {};
  PrinterViewRequest r;
  std::memset(&r, 0, sizeof r);
  FillPrinterViewRequest(PRINTER_VIEW_DOCUMENT, &empty, &r, 0);
  EXPECT_EQ(Hex(&r, sizeof r), Zeros(177));
  FillPrinterViewRequest(PRINTER_VIEW_DOCUMENT, nullptr, &r, 0);
  EXPECT_EQ(Hex(&r, sizeof r), Zeros(177));
}

// Each row changes the settings of SetUp; the keyword, the one output-tray flag and the one
// folding flag that follow (offset 0: none).
struct Case {
  const char* name;
  SHORT source, outBin;
  BYTE staple, trim, folding, mode;
  const char* keyword;
  DWORD outOffset, foldOffset, foldingValue;
};
const Case kCases[] = {
    {"tray 1, bin 258, mode 1", 257, 258, 0, 0, 1, 1, "InTray1", 49, 141, 1},
    {"bypass, bin 281, mode 15", 4, 281, 1, 1, 1, 15, "InTrayManual", 93, 129, 1},
    {"bin 276 is the fifth flag, mode 3", 7, 276, 0, 0, 1, 3, "InTrayAuto", 65, 109, 1},
    {"bin 273 is the sixth flag, mode 12", 7, 273, 0, 0, 1, 12, "InTrayAuto", 69, 169, 1},
    {"unknown tray, bin 270: no keyword, no flag", 999, 270, 0, 0, 0, 3, "", 0, 0, 0},
    {"bin 282 sets no flag", 259, 282, 0, 0, 0, 0, "InTray3", 0, 0, 0},
    {"folding on with mode 0: no mode flag", 260, 272, 0, 0, 1, 0, "InTray4", 57, 0, 1},
    {"folding 2 is stored as it is, mode 16 names no flag", 260, 272, 0, 0, 2, 16, "InTray4", 57, 0, 2},
    {"negative tray and bin", -1, -1, 0, 0, 1, 255, "", 0, 0, 1},
};

TEST_F(RequestTest, TraysAndFoldingModesSetTheirOneFlag) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    oem().nDefaultSource = c.source;
    oem().nOutBin = c.outBin;
    oem().bCenterStapleFold = c.staple;
    oem().bTrim = c.trim;
    oem().bFolding = c.folding;
    oem().nFoldingMode = c.mode;
    PrinterViewRequest r = Fill(PRINTER_VIEW_DOCUMENT);
    const BYTE* b = reinterpret_cast<const BYTE*>(&r);
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 17), c.keyword);
    for (DWORD off = 49; off < 177; off += 4) {
      DWORD v;
      std::memcpy(&v, b + off, 4);
      DWORD want = 0;
      if (off == c.outOffset || off == c.foldOffset) want = 1;
      if (off == 97) want = c.staple;
      if (off == 125) want = c.trim;
      if (off == 173) want = c.foldingValue;
      EXPECT_EQ(v, want) << "offset " << off;
    }
  }
}

TEST_F(RequestTest, HeldValuesReplaceTheWorkingOnesExceptTrim) {
  // While the Basics page asks about a new tray, the figure keeps the previous one.
  Hold(0, 1, 257);
  Hold(1, 1, 281);
  Hold(2, 1, 0);
  Hold(3, 1, 1);
  Hold(4, 1, 2);
  PrinterViewRequest r = Fill(PRINTER_VIEW_DOCUMENT);
  const BYTE* b = reinterpret_cast<const BYTE*>(&r);
  EXPECT_STREQ(reinterpret_cast<const char*>(b + 17), "InTray1");
  EXPECT_EQ(Hex(b + 49, 48), Zeros(44) + "01000000");  // only 281
  EXPECT_EQ(Hex(b + 97, 4), Zeros(4));                 // staple held off
  EXPECT_EQ(Hex(b + 125, 4), "01000000");              // trim has no hold entry
  EXPECT_EQ(Hex(b + 145, 4), "01000000");              // mode 2
  EXPECT_EQ(Hex(b + 165, 4), Zeros(4));                // not the working mode 11
  // Held folding off ends the request after the folding value.
  Hold(3, 1, 0);
  r = Fill(PRINTER_VIEW_DOCUMENT);
  EXPECT_EQ(Hex(reinterpret_cast<const BYTE*>(&r) + 109, 68), Zeros(16) + "01000000" + Zeros(48));
  // A cleared flag gives the working value back.
  for (int n = 0; n < 5; ++n) Hold(n, 0, 0);
  r = Fill(PRINTER_VIEW_DOCUMENT);
  EXPECT_EQ(Hex(&r, sizeof r), Golden());
}

// The pane hands the request to the stand-in: the same bytes, the shrunk rectangle, the viewport
// origin of the pane's scroll position.
TEST_F(RequestTest, TheStandInSeesThe177BytesOfThePane) {
  Page(100, {{1235, u"STATIC", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, {10, 10, 210, 160}, u""}});
  work().PrinterViewOn = 1;
  HDC dc = GetDC(hPage_);
  const RECT rc = {0, 0, 200, 150};
  DrawPreview(100, hPage_, dc, &rc, &page_, 0);
  EXPECT_EQ(Query("request.DrawPrinterView"), Golden());
  EXPECT_EQ(Query("origin.DrawPrinterView"), "0,0");
  EXPECT_NE(Query("log").find("DrawPrinterView(rect=2,2,198,148 kind=1)"), std::string::npos) << Query("log");
  // A scrolled picture moves the figure by its scroll positions; the pane's origin is put back.
  HWND picture = GetDlgItem(hPage_, 1235);
  SCROLLINFO info = {sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 30, 0};
  SetScrollInfo(picture, SB_HORZ, &info, FALSE);
  info.nPos = 12;
  SetScrollInfo(picture, SB_VERT, &info, FALSE);
  DrawPreview(100, hPage_, dc, &rc, &page_, 0);
  EXPECT_EQ(Query("origin.DrawPrinterView"), "-30,-12");
  POINT origin = {1, 1};
  GetViewportOrgEx(dc, &origin);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);
  // The printer pages draw the device view whatever the document pages show.
  work().PrinterViewOn = 0;
  DrawPreview(107, hPage_, dc, &rc, &page_, 0);
  EXPECT_EQ(Query("request.DrawPrinterView"),
            "00" + PointerHex(GetDevOptionTable()) + PointerHex(&devoption()) + Zeros(160));
  ReleaseDC(hPage_, dc);
}

}  // namespace
}  // namespace panetest
