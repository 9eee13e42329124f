// The watermark preview's arithmetic against hand-worked figures (paper in three units, the fit
// into the control, colours, the single stamp's centre, the tiling grid, the outline extents, the
// tenth-degree tables) and its pictures: the paper, the text in its colour and the overlay marks
// read back from the drawn pixels.
#include <gtest/gtest.h>
#include <windows.h>
#include <zplat/gdi_test.h>
#include <zplat/user.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "common/packed_text.h"
#include "controls/controls_fixture.h"
#include "dialogs_fixture.h"
#include "framework/wmgeom.h"
#include "modeldata/capability.h"
#include "overlay/wmpreview.h"
#include "sheetcontext/sheetaccess.h"

namespace dialogstest {
namespace {

TEST(WMPreviewFigures, PaperIsKeptInTenthMillimetresHundredthInchesAndPoints) {
  WMPreview* p = CreateWMPreview();
  ASSERT_NE(p, nullptr);
  const ULONGLONG a4 = (ULONGLONG(2970) << 32) | 2100;
  SetWMPreviewPaper(p, TRUE, a4);
  EXPECT_EQ(2100, p->rcPaper.right);
  EXPECT_EQ(2970, p->rcPaper.bottom);
  EXPECT_EQ(827, p->rcPaper100.right);
  EXPECT_EQ(1169, p->rcPaper100.bottom);
  EXPECT_EQ(595, p->rcPaperPt.right);
  EXPECT_EQ(841, p->rcPaperPt.bottom);
  SetWMPreviewPaper(p, FALSE, a4);  // landscape: width and length swapped
  EXPECT_EQ(2970, p->rcPaper.right);
  EXPECT_EQ(2100, p->rcPaper.bottom);
  EXPECT_EQ(841, p->rcPaperPt.right);
  EXPECT_EQ(595, p->rcPaperPt.bottom);
  LocalFree(p);
  SetWMPreviewPaper(nullptr, TRUE, a4);  // a missing preview is left alone
}

TEST(WMPreviewFigures, TheLongerSideFillsEightyPercentOfTheControl) {
  struct Case {
    RECT paper, client, fitted;
  } cases[] = {
      {{0, 0, 2100, 2970}, {0, 0, 200, 200}, {43, 20, 156, 180}},  // A4 portrait: 113 x 160
      {{0, 0, 2970, 2100}, {0, 0, 200, 200}, {20, 43, 180, 156}},  // landscape: 160 x 113
      {{0, 0, 1000, 1000},
       {0, 0, 150, 100},
       {15, -10, 135, 110}},  // square: by the width (120), taller than the control
      {{0, 0, 2100, 2970},
       {0, 0, 128, 148},
       {22, 15, 105, 132}},  // the dialog's control: 83 x 117 (single precision)
  };
  for (const Case& c : cases) {
    const RECT r = FitWMPreviewRect(c.paper, c.client);
    EXPECT_EQ(c.fitted.left, r.left) << c.paper.right;
    EXPECT_EQ(c.fitted.top, r.top) << c.paper.right;
    EXPECT_EQ(c.fitted.right, r.right) << c.paper.right;
    EXPECT_EQ(c.fitted.bottom, r.bottom) << c.paper.right;
  }
}

TEST(WMPreviewFigures, TenthDegreeTablesCarryTheHalfDegreeOffset) {
  EXPECT_EQ(8, GetSin1000(0));
  EXPECT_EQ(999, GetCos1000(0));
  EXPECT_EQ(999, GetSin1000(900));
  EXPECT_EQ(GetSin1000(0), GetSin1000(3600));
  EXPECT_EQ(GetSin1000(5), GetSin1000(3605));
  EXPECT_EQ(GetCos1000(1), GetCos1000(3601));
}

TEST(WMPreviewFigures, TextColourIsLightenedWhenTransparentAndGreyForMonochrome) {
  struct Case {
    COLORREF in;
    BOOL transparent, mono;
    COLORREF out;
  } cases[] = {
      {0x0000FF, FALSE, FALSE, RGB(255, 0, 0)},          {0x0000FF, TRUE, FALSE, RGB(252, 125, 125)},
      {0x0000FF, TRUE, TRUE, RGB(163, 163, 163)},        {0x0000FF, FALSE, TRUE, RGB(76, 76, 76)},
      {0xFF123456, FALSE, FALSE, RGB(0x56, 0x34, 0x12)},  // a custom colour: its low 24 bits
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.out, WMPreviewTextColor(c.in, c.transparent, c.mono)) << std::hex << c.in;
}

TEST(WMPreviewFigures, SingleStampCentreFollowsThePositionPercentages) {
  struct Case {
    LONG x, y;
    POINT centre;
  } cases[] = {{0, 0, {297, 420}}, {100, 100, {594, 0}}, {-100, -100, {0, 840}}, {50, -25, {445, 525}}};
  for (const Case& c : cases) {
    const POINT p = WMStampCentre(595, 841, c.x, c.y);
    EXPECT_EQ(c.centre.x, p.x) << c.x << "," << c.y;
    EXPECT_EQ(c.centre.y, p.y) << c.x << "," << c.y;
  }
}

TEST(WMPreviewFigures, OutlineHalfExtentsUseSixtyFivePercent) {
  EXPECT_EQ(88, OutlineHalfExtent(100, 72, FALSE, TRUE));   // (100 + 36) x 0.65
  EXPECT_EQ(41, OutlineHalfExtent(100, 72, FALSE, FALSE));  // (100 - 36) x 0.65
  EXPECT_EQ(65, OutlineHalfExtent(100, 72, TRUE, TRUE));
}

TEST(WMPreviewFigures, RepeatedStampsTileThePageFromACellOnItsCentre) {
  // Text 100 x 20 points, no frame, upright, on A4: cells of 120 x 40; the first row at -20, the
  // first column at -63: 23 rows of 6.
  WMRepeatGrid g = WMRepeatCentres(20, 100, 0, 1, 72, 0, 0, 595, 841);
  EXPECT_EQ(120, g.cw);
  EXPECT_EQ(40, g.ch);
  ASSERT_EQ(23u * 6u, g.centres.size());
  EXPECT_EQ(-63, g.centres.front().x);
  EXPECT_EQ(-20, g.centres.front().y);
  EXPECT_EQ(537, g.centres.back().x);
  EXPECT_EQ(860, g.centres.back().y);
  EXPECT_NE(
      std::find_if(g.centres.begin(), g.centres.end(), [](POINT p) { return p.x == 297 && p.y == 420; }),
      g.centres.end());
  // A position of one whole cell gives the same picture.
  const WMRepeatGrid moved = WMRepeatCentres(20, 100, 0, 1, 72, 100, 0, 595, 841);
  ASSERT_EQ(g.centres.size(), moved.centres.size());
  for (size_t i = 0; i < g.centres.size(); ++i) EXPECT_EQ(g.centres[i].x, moved.centres[i].x) << i;
  // Framed and turned by 45 degrees: half sizes 88 x 36, the turned corners (-36, 87), (87, -36),
  // (36, -87), (-87, 36): cells of 174 + 20 both ways; the first row at (420 + 194) mod 194 - 194.
  g = WMRepeatCentres(20, 100, 45, 3, 72, 0, 0, 595, 841);
  EXPECT_EQ(194, g.cw);
  EXPECT_EQ(194, g.ch);
  EXPECT_EQ(-162, g.centres.front().y);
  // Half a cell up (50 %): (614 - 97) mod 194 - 194.
  const WMRepeatGrid up = WMRepeatCentres(20, 100, 45, 3, 72, 0, 50, 595, 841);
  EXPECT_EQ(-65, up.centres.front().y);
}

// The page procedure of the test: the preview control draws the test's preview.
WMPreview* g_drawn = nullptr;
INT_PTR CALLBACK PreviewPageProc(HWND hDlg, UINT uMsg, WPARAM, LPARAM lParam) {
  if (uMsg != WM_DRAWITEM) return FALSE;
  auto* page = reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
  DrawWMPreview(g_drawn, hDlg, 1693, GetSheetOemDev(page), page);
  return TRUE;
}

class WMPreviewDrawing : public controlstest::PageTest {
 protected:
  void TearDown() override {
    if (hPage_)
      SetWindowLongPtrW(hPage_, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(controlstest::TestPageProc));
    if (preview_) LocalFree(preview_);
    g_drawn = nullptr;
    PageTest::TearDown();
  }
  // A page with the preview control at 200 x 200 pixels; the picture of its pixels.
  HWND Draw(const WMKINFO& w) {
    HWND page = Page(111, {{1693, u"BUTTON", BS_OWNERDRAW | WS_CHILD | WS_VISIBLE, {10, 10, 210, 210}, u""}});
    preview_ = CreateWMPreview();
    SetWMPreviewPaper(preview_, TRUE, (ULONGLONG(2970) << 32) | 2100);
    oem().WmkInfo = w;
    SetWMPreviewWatermark(preview_, &oem().WmkInfo);
    g_drawn = preview_;
    SetWindowLongPtrW(page, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(PreviewPageProc));
    InvalidateRect(GetDlgItem(page, 1693), nullptr, FALSE);
    zplat::PumpMessages();
    return GetDlgItem(page, 1693);
  }
  static WMKINFO Mark(const std::u16string& text, LONG colour) {
    WMKINFO w{};
    std::copy(text.begin(), text.end(), w.szWmkStr);
    std::u16string face = u"Arial";
    std::copy(face.begin(), face.end(), w.szFontName);
    w.nStyle = 3;
    w.wSize = 120;
    w.crColor = colour;
    w.wFrame = 1;
    return w;
  }
  static size_t CountColour(HDC dc, RECT rc, COLORREF c) {
    size_t n = 0;
    for (LONG y = rc.top; y < rc.bottom; ++y)
      for (LONG x = rc.left; x < rc.right; ++x)
        if ((GetPixel(dc, x, y) & 0xFFFFFF) == c) ++n;
    return n;
  }
  WMPreview* preview_ = nullptr;
};

TEST_F(WMPreviewDrawing, PaperTextColourFrameAndOverlayMarksAreDrawn) {
  // A transparent red text in a colour job with an overlay (dialog type 1): the paper's black edge
  // at the fitted place, the lightened red inside the paper, and the corner mark at (left + 5,
  // top + 8) pointing 12 pixels inwards.
  ASSERT_NE(g_pCmnDevCap, nullptr);
  const LONG savedType = g_pCmnDevCap->Overlay_DlgType;
  g_pCmnDevCap->Overlay_DlgType = 1;
  oem().bOverlay = 1;
  oem().nColorMode = 0;
  WMKINFO w = Mark(u"DRAFT", 0x0000FF);
  w.bBkGrnd = 1;
  w.wFrame = 3;
  w.nAngle = 30;
  HWND control = Draw(w);
  WritePicture(GetParent(control), "watermark_preview_framed.png");
  HDC dc = GetDC(control);  // the control's pixels, in its client coordinates
  ASSERT_NE(dc, nullptr);
  // The control's client is 200 x 200: the paper is 113 x 160 at (43, 20).
  EXPECT_EQ(43, preview_->rcFitted.left);
  EXPECT_EQ(20, preview_->rcFitted.top);
  EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 43, 100) & 0xFFFFFF);
  EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 43 + 5 + 6, 20 + 8) & 0xFFFFFF) << "corner mark";
  EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 43 + 5, 20 + 8 + 6) & 0xFFFFFF) << "corner mark";
  const RECT paper = {44, 21, 155, 179};
  EXPECT_GT(CountColour(dc, paper, RGB(252, 125, 125)), 30u) << "the text and its frame in lightened red";
  EXPECT_EQ(0u, CountColour(dc, paper, RGB(255, 0, 0)));
  ReleaseDC(control, dc);
  g_pCmnDevCap->Overlay_DlgType = savedType;
}

TEST_F(WMPreviewDrawing, MonochromeRepeatedTextIsGreyAndOverlayMarksFollowTheDialogType) {
  ASSERT_NE(g_pCmnDevCap, nullptr);
  const LONG savedType = g_pCmnDevCap->Overlay_DlgType;
  g_pCmnDevCap->Overlay_DlgType = 2;
  oem().nColorMode = 1;
  struct Case {
    BYTE op;
    BOOL marks;
  } cases[] = {{2, TRUE}, {3, TRUE}, {4, FALSE}, {0, FALSE}};
  for (const Case& c : cases) {
    oem().nOverlay_Switch_op = c.op;
    EXPECT_EQ(c.marks, WMPreviewShowsOverlayMarks(&oem())) << int(c.op);
  }
  oem().nOverlay_Switch_op = 2;
  WMKINFO w = Mark(u"COPY", 0x0000FF);
  w.bBkGrnd = 1;
  w.bMultiStamp = 1;
  w.wSize = 60;
  HWND control = Draw(w);
  WritePicture(GetParent(control), "watermark_preview_repeat_mono.png");
  HDC dc = GetDC(control);  // the control's pixels, in its client coordinates
  const RECT paper = {44, 21, 155, 179};
  // Grey 163 of the lightened red; the grey corner marks of a monochrome job.
  const size_t grey = CountColour(dc, paper, RGB(163, 163, 163));
  EXPECT_GT(grey, 60u);
  EXPECT_EQ(0u, CountColour(dc, paper, RGB(252, 125, 125)));
  EXPECT_GT(CountColour(dc, paper, RGB(0x80, 0x80, 0x80)), 10u) << "the grey corner marks";
  EXPECT_EQ(0u, CountColour(dc, paper, RGB(0, 0, 0))) << "no black mark in a monochrome job";
  ReleaseDC(control, dc);
  g_pCmnDevCap->Overlay_DlgType = savedType;
}

TEST_F(WMPreviewDrawing, TheRecordSettersFollowTheWatermark) {
  preview_ = CreateWMPreview();
  WMKINFO w = Mark(u"CONFIDENTIAL", 0x00FF00);
  const std::u16string courier = u"Courier";
  std::memset(w.szFontName, 0, sizeof w.szFontName);
  std::copy(courier.begin(), courier.end(), w.szFontName);
  w.nAngle = -45;
  w.wFrame = 2;
  w.nStyle = 4;
  SetWMPreviewWatermark(preview_, &w);
  EXPECT_EQ(std::u16string(u"Courier New"), std::u16string(preview_->lfFont.lfFaceName));
  EXPECT_EQ(120, preview_->lfFont.lfHeight);
  EXPECT_EQ(-450, preview_->lfFont.lfEscapement);
  EXPECT_EQ(700, preview_->lfFont.lfWeight);
  EXPECT_EQ(1, preview_->lfFont.lfItalic);
  EXPECT_EQ(OUT_TT_ONLY_PRECIS, preview_->lfFont.lfOutPrecision);
  EXPECT_EQ(2, preview_->nFrame);
  EXPECT_EQ(0x00FF00u, preview_->crText);
  EXPECT_EQ(std::u16string(u"CONFIDENTIAL"), std::u16string(preview_->szText));
  SetWMPreviewFontStyle(preview_, 0);  // outside 1 to 4: unchanged
  EXPECT_EQ(700, preview_->lfFont.lfWeight);
  SetWMPreviewFontStyle(preview_, 2);
  EXPECT_EQ(400, preview_->lfFont.lfWeight);
  EXPECT_EQ(1, preview_->lfFont.lfItalic);
  const std::u16string lower = u"courier";
  std::memset(w.szFontName, 0, sizeof w.szFontName);
  std::copy(lower.begin(), lower.end(), w.szFontName);
  SetWMPreviewWatermark(preview_, &w);
  EXPECT_EQ(lower, std::u16string(preview_->lfFont.lfFaceName));
  const std::u16string longText(80, u'x');
  SetWMPreviewText(preview_, reinterpret_cast<LPCWSTR>(longText.c_str()));
  EXPECT_EQ(63u, std::u16string(preview_->szText).size());
}

}  // namespace
}  // namespace dialogstest
