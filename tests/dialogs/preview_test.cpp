// The page preview and the quality preview, drawn headless on a sheet with the shipped model and
// ZEDQ_IMG attached: a table of settings drawn as whole previews (written as PNG pictures beside
// this test) with golden figures of every layer's place, the badge pictures against their cell
// rules, the finishing marks, the text layers and their helpers, the held values, and records with
// values outside their lists.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "controls/controls_fixture.h"
#include "dialogs_fixture.h"
#include "framework/preview.h"
#include "framework/previewhold.h"
#include "modeldata/capability.h"
#include "modeldata/optionrows.h"
#include "settings/devoptions.h"
#include "settings/papergeometry.h"
#include "settings/sheetpaperlists.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"
#include "startup.h"

namespace previewtest {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr RECT kPane = {0, 0, 230, 280};
constexpr RECT kInner = {2, 2, 228, 278};

// A 32-bit top-down drawing surface filled with one colour.
class Canvas {
 public:
  Canvas(int w, int h, COLORREF fill = kWhite) : w_(w), h_(h) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bm_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    old_ = SelectObject(dc_, bm_);
    Fill(fill);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bm_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  void Fill(COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    RECT r = {0, 0, w_, h_};
    FillRect(dc_, &r, b);
    DeleteObject(b);
  }
  HDC dc() const { return dc_; }
  COLORREF Pixel(int x, int y) const { return GetPixel(dc_, x, y) & 0xFFFFFF; }
  std::vector<COLORREF> Pixels() const {
    std::vector<COLORREF> out;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) out.push_back(Pixel(x, y));
    return out;
  }
  // The bounding box of the pixels that are not the fill colour; empty when none.
  RECT Changed(COLORREF fill = kWhite) const { return ChangedIn({0, 0, w_, h_}, fill); }
  RECT ChangedIn(const RECT& area, COLORREF fill = kWhite) const {
    RECT r = {w_, h_, 0, 0};
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (Pixel(x, y) != fill) {
          r.left = std::min<LONG>(r.left, x), r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1), r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    if (r.right == 0) r = {0, 0, 0, 0};
    return r;
  }
  // The direction of the longest extent of the changed pixels, in whole degrees counter-clockwise
  // on screen (0..179), rounded to 5 degrees.
  int Angle(COLORREF fill = kWhite) const {
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if (Pixel(x, y) != fill)
          n += 1, sx += x, sy += y, sxx += double(x) * x, syy += double(y) * y, sxy += double(x) * y;
    if (n < 2) return -1;
    const double mx = sx / n, my = sy / n;
    const double cxx = sxx / n - mx * mx, cyy = syy / n - my * my, cxy = sxy / n - mx * my;
    double deg = -0.5 * std::atan2(2 * cxy, cxx - cyy) * 180.0 / M_PI;
    if (deg < 0) deg += 180;
    int a = int(std::lround(deg / 5.0)) * 5;
    return a % 180;
  }
  bool Write(const std::string& name) const {
    return ZPlatGdiWritePng(dc_, (std::string(DIALOGS_OUTPUT_DIR) + "/" + name).c_str());
  }

 private:
  int w_, h_;
  HDC dc_;
  HBITMAP bm_;
  HGDIOBJ old_;
};

bool Empty(const RECT& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

std::string Str(const RECT& r) {
  std::ostringstream s;
  s << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
  return s.str();
}

// A picture of ZEDQ_IMG drawn as the previews draw it, for expected canvases.
struct Blit {
  WORD wImage;
  WORD wMask;  // 0: the image alone with the rop
  LONG x, y;
  DWORD dwRop = SRCAND;
};
void DrawExpected(HDC dc, const std::vector<Blit>& blits) {
  for (const Blit& b : blits) {
    if (b.wMask) {
      ASSERT_TRUE(DrawMaskedPreviewBitmap(dc, b.wImage, b.wMask, b.x, b.y)) << b.wImage;
    } else {
      PreviewBitmap bm;
      ASSERT_TRUE(LoadPreviewBitmap(b.wImage, &bm)) << b.wImage;
      BlitPreviewBitmap(dc, &bm, b.x, b.y, b.dwRop);
      FreePreviewBitmap(&bm);
    }
  }
}
SIZE SizeOf(WORD id) {
  PreviewBitmap bm;
  if (!LoadPreviewBitmap(id, &bm)) return {0, 0};
  SIZE s = {bm.cx, bm.cy};
  FreePreviewBitmap(&bm);
  return s;
}

class PreviewTest : public controlstest::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    ASSERT_NE(g_pCmnDevCap, nullptr);
    ASSERT_NE(GetImgResInstance(), nullptr);
    savedCmn_ = *g_pCmnDevCap;
    OEMDEV& o = oem();
    // A plain portrait A4 document: one page per side, nothing finished.
    o.nOrientation = 1;
    o.bNup = 0, o.nNup = 0, o.nPageLayout = 0, o.bNupBorder_ui = 0, o.bPageBorder = 0;
    o.nDuplex = 1, o.nBinding = 15, o.bBinding = 0, o.bMusenToji = 0;
    o.bLayout = 0, o.nLayoutMode = 0;
    o.bStaple = 0, o.nStapleMode = 0, o.bPunch = 0, o.nPunchNum = 0, o.bCenterStapleFold = 0, o.bFolding = 0;
    o.bWmk = 0, o.bOverlay = 0, o.nOverlay_Switch_op = 0;
    o.nColorMode = 0, o.nColorMatch = 0, o.nSelectTwoColors = 0;
    o.bScaleAuto = 1, o.nScale = 100;
    o.nBookletOrder = 1, o.bBookletBorder = 0, o.nPosterMarginLine = 0;
    o.nCopies = 1;
    g_pCmnDevCap->BookletPrint = 1;
    g_pCmnDevCap->BindingEdge = 0;
    g_pCmnDevCap->Overlay_DlgType = 0;
  }
  void TearDown() override {
    if (g_pCmnDevCap) *g_pCmnDevCap = savedCmn_;
    PageTest::TearDown();
  }

  // The place of every layer of the page preview of the working record, each drawn alone.
  std::string Figures() {
    OEMDEV* rec = GetSheetOemDev(&page_);
    RECT paper, picture, frame;
    BOOL land = FALSE;
    std::ostringstream out;
    {
      Canvas c(230, 280);
      DrawPaperPicture(c.dc(), &kInner, rec, &paper, &land, &picture);
      DrawPageFrame(c.dc(), &paper, rec, land, &frame);
    }
    out << "L" << land << " paper" << Str(paper) << " picture" << Str(picture) << " frame" << Str(frame);
    auto layer = [&](const char* name, const std::function<void(HDC)>& draw, bool angle = false) {
      Canvas c(230, 280);
      draw(c.dc());
      RECT r = c.Changed();
      if (IsRectEmpty(&r)) return;
      out << " " << name << Str(r);
      if (angle) out << "@" << c.Angle();
    };
    layer("sample", [&](HDC dc) { DrawSamplePage(dc, &paper, &page_, land, FALSE); });
    layer("overlay", [&](HDC dc) { DrawOverlayMark(dc, &paper, rec, land); });
    layer("lines", [&](HDC dc) {
      RECT f;
      DrawPageFrame(dc, &paper, rec, land, &f);
    });
    layer("pages", [&](HDC dc) { DrawPageArrangement(dc, &frame, rec, land); });
    layer(
        "wmk", [&](HDC dc) { DrawWatermarkPlaceholder(dc, &frame, TRUE, rec, land); },
        rec->bWmk && GetPreviewNupKind(rec) == 0 && !rec->bLayout && rec->nDuplex < 3);
    layer("edge", [&](HDC dc) { DrawBookletPageEdge(dc, nullptr, rec, &picture, land); });
    layer("binding", [&](HDC dc) { DrawBindingEdgeMark(dc, &paper, rec, land); });
    layer("punch", [&](HDC dc) { DrawPunchMark(dc, &paper, rec, land); });
    layer("staple", [&](HDC dc) { DrawStapleMark(dc, &paper, rec, land); });
    layer("duplex", [&](HDC dc) { DrawDuplexTurnMark(dc, &paper, rec, land); });
    layer("order", [&](HDC dc) { DrawBookletOrderIcon(dc, &picture, rec, land); });
    {
      // The label is white: drawn on black, with the composition's font.
      Canvas c(230, 280, RGB(0, 0, 0));
      LOGFONTW lf = {};
      GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
      lf.lfHeight = -MulDiv(9, GetDeviceCaps(c.dc(), LOGPIXELSY), 72);
      lf.lfWeight = FW_BOLD;
      DrawPaperSizeLabel(c.dc(), &kInner, &page_, &lf, FALSE);
      // The paper lines and the arrow at the top, the copies at the bottom.
      out << " label" << Str(c.ChangedIn({0, 0, 230, 140}, RGB(0, 0, 0))) << " copies"
          << Str(c.ChangedIn({0, 140, 230, 280}, RGB(0, 0, 0)));
    }
    return out.str();
  }

  // The whole preview of the working record on a target of the pane's size.
  void Preview(Canvas& target, BOOL frozen = FALSE) { DrawPagePreview(target.dc(), &kPane, &page_, frozen); }

  CMNDCDATA savedCmn_;
};

// --- The table of settings -----------------------------------------------------------------------

struct Row {
  const char* name;
  std::function<void(OEMDEV&)> set;
};

// The figures of each row: the landscape-picture flag, the paper, picture and frame rectangles,
// and the box of what each layer draws alone (watermark with the angle of its text).
const std::vector<std::pair<std::string, std::string>> kGolden = {
    {"portrait",
     "L0 paper(70,95,159,212) picture(70,95,163,216) frame(81,106,148,201) sample(88,114,140,191) "
     "pages(109,187,120,200) binding(71,96,76,211) label(4,6,106,45) copies(212,264,226,273)"},
    {"landscape",
     "L1 paper(56,109,173,198) picture(56,109,177,202) frame(67,120,162,187) sample(77,126,152,179) "
     "pages(109,173,120,186) binding(57,110,62,197) label(4,6,106,45) copies(212,264,226,273)"},
    {"letter_paper",
     "L0 paper(70,95,159,212) picture(70,95,163,216) frame(81,106,148,201) sample(88,114,140,191) "
     "pages(109,187,120,200) binding(71,96,76,211) label(4,6,106,45) copies(212,264,226,273)"},
    {"nup2_rtl_borders",
     "L1 paper(56,109,173,198) picture(56,109,177,202) frame(67,120,162,187) sample(73,126,156,179) "
     "lines(67,120,162,187) pages(85,173,143,186) binding(57,110,62,197) label(4,6,106,45) "
     "copies(212,264,226,273)"},
    {"nup4_columns",
     "L0 paper(70,95,159,212) picture(70,95,163,216) frame(81,106,148,201) sample(85,111,144,195) "
     "lines(81,106,147,200) pages(92,139,136,200) binding(71,96,76,211) label(4,6,106,45) "
     "copies(212,264,226,273)"},
    {"nup6_landscape_upperright",
     "L0 paper(70,95,159,212) picture(70,95,163,216) frame(81,106,148,201) sample(85,109,144,197) "
     "lines(81,106,148,201) pages(92,123,136,200) binding(71,96,76,211) label(4,6,106,45) "
     "copies(212,264,226,273)"},
    {"nup9",
     "L0 paper(70,95,159,212) picture(70,95,163,216) frame(81,106,148,201) sample(84,109,145,197) "
     "pages(86,123,142,200) binding(71,96,76,211) label(4,6,106,45) copies(212,264,226,273)"},
    {"nup16_borders",
     "L0 paper(70,95,159,212) picture(70,95,163,216) frame(81,106,148,201) sample(84,109,145,198) "
     "lines(81,106,148,201) pages(80,115,145,200) binding(71,96,76,211) label(4,6,106,45) "
     "copies(212,264,226,273)"},
    {"poster_3x3_lines",
     "L0 paper(70,95,159,212) picture(70,95,163,216) frame(81,106,148,201) sample(88,114,140,191) "
     "pages(109,187,120,200) binding(71,96,76,211) label(4,6,106,45) copies(212,264,226,273)"},
    {"booklet_left",
     "L1 paper(56,109,173,198) picture(56,109,177,202) frame(66,120,163,187) sample(72,126,157,179) "
     "lines(66,120,163,187) pages(84,173,144,186) edge(56,109,61,196) binding(110,109,111,194) "
     "duplex(171,113,179,196) order(5,109,41,145) label(4,6,106,45) copies(212,264,226,273)"},
    {"booklet_right_staple",
     "L0 paper(70,95,159,212) picture(70,95,163,216) frame(81,105,148,202) sample(88,110,140,196) "
     "pages(109,139,120,201) edge(70,95,157,100) binding(70,149,155,150) staple(93,147,135,150) "
     "duplex(68,99,77,210) order(5,95,41,131) label(4,6,106,45) copies(212,264,226,273)"},
    {"booklet_2up_bottom_fold",
     "L0 paper(70,95,159,212) picture(70,95,163,216) frame(81,105,148,202) sample(85,110,144,196) "
     "pages(92,138,136,201) edge(70,207,157,212) binding(70,155,155,160) duplex(74,91,157,100) "
     "order(5,95,41,131) label(4,6,106,45) copies(212,264,226,273)"},
    {"combination_4up_mode2",
     "L1 paper(56,109,173,198) picture(56,109,177,202) frame(66,120,163,187) sample(69,124,160,183) "
     "pages(72,121,156,186) binding(57,110,62,197) label(4,6,106,45) copies(212,264,226,273)"},
    {"duplex_long_left",
     "L0 paper(70,95,159,212) picture(70,95,163,216) frame(81,106,148,201) sample(88,114,140,191) "
     "pages(109,187,120,200) binding(71,96,76,211) duplex(157,99,165,210) label(4,6,106,45) "
     "copies(212,264,226,273)"},
    {"duplex_top",
     "L1 paper(56,109,173,198) picture(56,109,177,202) frame(67,120,162,187) sample(77,126,152,179) "
     "pages(109,173,120,186) binding(57,110,172,115) duplex(60,196,171,204) label(4,6,106,45) "
     "copies(212,264,226,273)"},
    {"duplex_right_grey",
     "L0 paper(70,95,159,212) picture(70,95,163,216) frame(81,106,148,201) sample(88,114,140,191) "
     "pages(109,187,120,200) binding(153,96,158,211) duplex(68,99,77,210) label(4,6,106,45) "
     "copies(212,264,226,273)"},
    {"perfect_binding",
     "L0 paper(72,95,158,211) picture(72,95,168,241) frame(82,106,149,201) sample(89,114,141,191) "
     "pages(110,187,121,200) label(4,6,106,45) copies(212,264,226,273)"},
    {"staple_corner_left",
     "L0 paper(70,95,159,212) picture(70,95,163,216) frame(81,106,148,201) sample(88,114,140,191) "
     "pages(109,187,120,200) binding(71,96,76,211) staple(74,101,77,109) label(4,6,106,45) "
     "copies(212,264,226,273)"},
    {"staple_two_right",
     "L0 paper(70,95,159,212) picture(70,95,163,216) frame(81,106,148,201) sample(88,114,140,191) "
     "pages(109,187,120,200) binding(153,96,158,211) staple(151,126,154,180) label(4,6,106,45) "
     "copies(212,264,226,273)"},
    {"staple_centre",
     "L0 paper(70,95,159,212) picture(70,95,163,216) frame(81,106,148,201) sample(88,114,140,191) "
     "pages(109,187,120,200) binding(71,96,76,211) staple(93,151,135,154) label(4,6,106,45) "
     "copies(212,264,226,273)"},
    {"punch_left_3",
     "L0 paper(70,95,159,212) picture(70,95,163,216) frame(81,106,148,201) sample(88,114,140,191) "
     "pages(109,187,120,200) binding(71,96,76,211) punch(72,112,79,195) label(4,6,106,45) "
     "copies(212,264,226,273)"},
    {"punch_top_landscape",
     "L1 paper(56,109,173,198) picture(56,109,177,202) frame(67,120,162,187) sample(77,126,152,179) "
     "pages(109,173,120,186) binding(57,110,172,115) punch(82,111,147,118) label(4,6,106,45) "
     "copies(212,264,226,273)"},
    {"binding_margin_right",
     "L0 paper(70,95,159,212) picture(70,95,163,216) frame(81,106,148,201) sample(88,114,140,191) "
     "pages(109,187,120,200) binding(151,96,158,211) label(4,6,106,45) copies(212,264,226,273)"},
    {"watermark_45",
     "L0 paper(70,95,159,212) picture(70,95,163,216) frame(81,106,148,201) sample(88,114,140,191) "
     "pages(109,187,120,200) wmk(92,131,133,172)@45 binding(71,96,76,211) label(4,6,106,45) "
     "copies(212,264,226,273)"},
    {"watermark_0_right_up",
     "L0 paper(70,95,159,212) picture(70,95,163,216) frame(81,106,148,201) sample(88,114,140,191) "
     "pages(109,187,120,200) wmk(108,117,148,122)@0 binding(71,96,76,211) label(4,6,106,45) "
     "copies(212,264,226,273)"},
    {"watermark_nup4",
     "L0 paper(70,95,159,212) picture(70,95,163,216) frame(81,106,148,201) sample(85,111,144,195) "
     "pages(92,139,136,200) wmk(88,122,142,182) binding(71,96,76,211) label(4,6,106,45) "
     "copies(212,264,226,273)"},
    {"overlay",
     "L0 paper(70,95,159,212) picture(70,95,163,216) frame(81,106,148,201) sample(88,114,140,191) "
     "overlay(81,106,148,201) pages(109,187,120,200) binding(71,96,76,211) label(4,6,106,45) "
     "copies(212,264,226,273)"},
    {"zoom_up",
     "L0 paper(70,95,159,212) picture(70,95,163,216) frame(81,106,148,201) sample(82,107,147,200) "
     "pages(109,187,120,200) binding(71,96,76,211) label(4,6,106,45) copies(212,264,226,273)"},
    {"zoom_down",
     "L0 paper(70,95,159,212) picture(70,95,163,216) frame(81,106,148,201) sample(95,124,134,181) "
     "pages(109,187,120,200) binding(71,96,76,211) label(4,6,106,45) copies(212,264,226,273)"},
    {"grey",
     "L0 paper(70,95,159,212) picture(70,95,163,216) frame(81,106,148,201) sample(88,114,140,191) "
     "pages(109,187,120,200) binding(71,96,76,211) label(4,6,106,45) copies(212,264,226,273)"},
    {"two_colours",
     "L0 paper(70,95,159,212) picture(70,95,163,216) frame(81,106,148,201) sample(88,114,140,191) "
     "pages(109,187,120,200) binding(71,96,76,211) label(4,6,106,45) copies(212,264,226,273)"},
    {"copies_user_size",
     "L0 paper(70,95,159,212) picture(70,95,163,216) frame(81,106,148,201) sample(88,114,140,191) "
     "pages(109,187,120,200) binding(71,96,76,211) label(4,6,160,45) copies(205,264,226,273)"},
};

TEST_F(PreviewTest, TableOfSettingsDrawsEachLayerInItsPlace) {
  const std::vector<Row> rows = {
      {"portrait", [](OEMDEV&) {}},
      {"landscape", [](OEMDEV& o) { o.nOrientation = 2; }},
      {"letter_paper", [](OEMDEV& o) { o.nPaperSize = 1; }},
      {"nup2_rtl_borders",
       [](OEMDEV& o) { o.bNup = 1, o.nNup = 1, o.nPageLayout = 3, o.bNupBorder_ui = 1, o.bPageBorder = 1; }},
      {"nup4_columns", [](OEMDEV& o) { o.bNup = 1, o.nNup = 2, o.nPageLayout = 5, o.bNupBorder_ui = 1; }},
      {"nup6_landscape_upperright",
       [](OEMDEV& o) {
         o.nOrientation = 2, o.bNup = 1, o.nNup = 3, o.nPageLayout = 6, o.bNupBorder_ui = 1,
         o.bPageBorder = 1;
       }},
      {"nup9", [](OEMDEV& o) { o.bNup = 1, o.nNup = 4, o.nPageLayout = 4; }},
      {"nup16_borders",
       [](OEMDEV& o) { o.bNup = 1, o.nNup = 5, o.nPageLayout = 7, o.bNupBorder_ui = 1, o.bPageBorder = 1; }},
      {"poster_3x3_lines", [](OEMDEV& o) { o.bNup = 1, o.nNup = 8, o.nPosterMarginLine = 1; }},
      {"booklet_left", [](OEMDEV& o) { o.nDuplex = 3, o.nBookletOrder = 1, o.bBookletBorder = 1; }},
      {"booklet_right_staple",
       [](OEMDEV& o) {
         o.nDuplex = 3, o.nBookletOrder = 2, o.bStaple = 1, o.nStapleMode = 8, o.nOrientation = 2;
       }},
      {"booklet_2up_bottom_fold",
       [](OEMDEV& o) {
         o.nDuplex = 4, o.bNup = 1, o.nNup = 1, o.nBookletOrder = 4, o.bFolding = 1, o.bBinding = 1;
       }},
      {"combination_4up_mode2",
       [](OEMDEV& o) { o.bLayout = 1, o.nLayoutMode = 2, o.bNup = 1, o.nNup = 2, o.nPageLayout = 4; }},
      {"duplex_long_left", [](OEMDEV& o) { o.nDuplex = 2, o.nBinding = 15; }},
      {"duplex_top", [](OEMDEV& o) { o.nDuplex = 2, o.nBinding = 17, o.nOrientation = 2; }},
      {"duplex_right_grey", [](OEMDEV& o) { o.nDuplex = 2, o.nBinding = 16, o.nColorMode = 1; }},
      {"perfect_binding", [](OEMDEV& o) { o.bMusenToji = 1, o.nBinding = 16; }},
      {"staple_corner_left", [](OEMDEV& o) { o.bStaple = 1, o.nStapleMode = 3, o.nBinding = 15; }},
      {"staple_two_right", [](OEMDEV& o) { o.bStaple = 1, o.nStapleMode = 6, o.nBinding = 16; }},
      {"staple_centre", [](OEMDEV& o) { o.bStaple = 1, o.nStapleMode = 8; }},
      {"punch_left_3", [](OEMDEV& o) { o.bPunch = 1, o.nPunchNum = 2, o.nBinding = 15; }},
      {"punch_top_landscape",
       [](OEMDEV& o) { o.bPunch = 1, o.nPunchNum = 6, o.nBinding = 17, o.nOrientation = 2; }},
      {"binding_margin_right", [](OEMDEV& o) { o.bBinding = 1, o.nBinding = 16; }},
      {"watermark_45",
       [](OEMDEV& o) { o.bWmk = 1, o.WmkInfo.nAngle = 45, o.WmkInfo.crColor = RGB(200, 0, 0); }},
      {"watermark_0_right_up",
       [](OEMDEV& o) {
         o.bWmk = 1, o.WmkInfo.nAngle = 0, o.WmkInfo.crColor = RGB(0, 0, 200), o.WmkInfo.ptWmkPos = {50, 50};
       }},
      {"watermark_nup4",
       [](OEMDEV& o) { o.bWmk = 1, o.WmkInfo.nAngle = -30, o.bNup = 1, o.nNup = 2, o.nPageLayout = 4; }},
      {"overlay", [](OEMDEV& o) { o.bOverlay = 1; }},
      {"zoom_up", [](OEMDEV& o) { o.bScaleAuto = 0, o.nScale = 150; }},
      {"zoom_down", [](OEMDEV& o) { o.bScaleAuto = 0, o.nScale = 50; }},
      {"grey", [](OEMDEV& o) { o.nColorMode = 1; }},
      {"two_colours", [](OEMDEV& o) { o.nColorMode = 2, o.nSelectTwoColors = 3; }},
      {"copies_user_size",
       [](OEMDEV& o) {
         o.nCopies = 12, o.nPaperSize = 256, o.sizInUserDefPaperMM = {2159, 2794}, o.byUnitInUserDefPaper = 0;
       }},
  };
  const OEMDEV base = oem();
  std::ostringstream report;
  ASSERT_EQ(rows.size(), kGolden.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    oem() = base;
    row.set(oem());
    Canvas target(230, 280, RGB(1, 2, 3));
    Preview(target);
    EXPECT_TRUE(target.Write(std::string("preview_") + row.name + ".png")) << row.name;
    const std::string figures = Figures();
    report << "      {\"" << row.name << "\", \"" << figures << "\"},\n";
    EXPECT_EQ(row.name, kGolden[i].first);
    EXPECT_EQ(figures, kGolden[i].second) << row.name;
  }
  if (HasFailure()) std::printf("%s", report.str().c_str());
}

// --- Paper picture --------------------------------------------------------------------------------

TEST_F(PreviewTest, PaperPictureIsCentredBelowTheBandWithItsInsetOutside) {
  struct Case {
    const char* name;
    std::function<void(OEMDEV&)> set;
    WORD image;
    RECT paper, picture;
    BOOL landscape;
  } cases[] = {
      // Portrait 2-up places the pages sideways: landscape paper 121 x 93 with its 4-pixel shadow.
      // x = 2 + (226 - 117) / 2, y = 2 + 27 + (276 - 27 - 89) / 2.
      {"portrait 2-up",
       [](OEMDEV& o) { o.bNup = 1, o.nNup = 1; },
       215,
       {56, 109, 173, 198},
       {56, 109, 177, 202},
       TRUE},
      // The booklet keeps portrait 2-up on portrait paper 93 x 121.
      {"portrait 2-up booklet",
       [](OEMDEV& o) { o.bNup = 1, o.nNup = 1, o.nDuplex = 3; },
       213,
       {70, 95, 159, 212},
       {70, 95, 163, 216},
       FALSE},
      // The layout turn turns portrait paper.
      {"combination",
       [](OEMDEV& o) { o.bLayout = 1, o.nLayoutMode = 0; },
       215,
       {56, 109, 173, 198},
       {56, 109, 177, 202},
       TRUE},
      // A perfect-bound portrait book bound on the right: spine 10 right and 30 below.
      {"book right",
       [](OEMDEV& o) { o.bMusenToji = 1, o.nBinding = 16; },
       9974,
       {72, 95, 158, 211},
       {72, 95, 168, 241},
       FALSE},
      // A poster 2 x 2 of another orientation without margin lines.
      {"poster",
       [](OEMDEV& o) { o.bNup = 1, o.nNup = 7, o.nOrientation = 2; },
       9977,
       {56, 109, 173, 198},
       {56, 109, 177, 202},
       TRUE},
  };
  const OEMDEV base = oem();
  for (const Case& c : cases) {
    oem() = base;
    c.set(oem());
    Canvas got(230, 280), want(230, 280);
    RECT paper, picture;
    BOOL land = -1;
    DrawPaperPicture(got.dc(), &kInner, &oem(), &paper, &land, &picture);
    EXPECT_EQ(Str(paper), Str(c.paper)) << c.name;
    EXPECT_EQ(Str(picture), Str(c.picture)) << c.name;
    EXPECT_EQ(land, c.landscape) << c.name;
    const WORD mask = c.image == 9977 ? 9976 : WORD(c.image + 1);
    DrawExpected(want.dc(), {{c.image, mask, c.picture.left, c.picture.top}});
    EXPECT_TRUE(got.Pixels() == want.Pixels()) << c.name;
  }
  // Perfect binding at an edge without a book picture and an orientation outside the list draw no
  // paper; the later layers get the rectangles of the inset alone.
  for (auto set : {std::function<void(OEMDEV&)>([](OEMDEV& o) { o.bMusenToji = 1, o.nBinding = 12; }),
                   std::function<void(OEMDEV&)>([](OEMDEV& o) { o.nOrientation = 9; })}) {
    oem() = base;
    set(oem());
    Canvas got(230, 280);
    RECT paper, picture;
    BOOL land;
    DrawPaperPicture(got.dc(), &kInner, &oem(), &paper, &land, &picture);
    EXPECT_EQ(Str(picture), "(0,0,0,0)");
    EXPECT_TRUE(IsRectEmpty(&paper));
    EXPECT_TRUE(Empty(got.Changed()));
  }
}

TEST_F(PreviewTest, SamplePageFollowsColourKindRowAndZoom) {
  // nScale against the automatic zoom picks the column; the colour mode the set.
  struct Case {
    std::function<void(OEMDEV&)> set;
    WORD id;
  } cases[] = {
      {[](OEMDEV&) {}, 217},                                            // colour, none, portrait, column 1
      {[](OEMDEV& o) { o.bScaleAuto = 0, o.nScale = 80; }, 230},        // smaller: column 3
      {[](OEMDEV& o) { o.bScaleAuto = 0, o.nScale = 150; }, 246},       // larger: column 2
      {[](OEMDEV& o) { o.bScaleAuto = 1, o.nScale = 150; }, 217},       // automatic: column 1
      {[](OEMDEV& o) { o.nColorMode = 1; }, 260},                       // grey
      {[](OEMDEV& o) { o.nColorMode = 7; }, 260},                       // outside the list: grey
      {[](OEMDEV& o) { o.bNup = 1, o.nNup = 2; }, 222},                 // 4-up portrait
      {[](OEMDEV& o) { o.bNup = 1, o.nNup = 60; }, 217},                // a kind outside the list: none
      {[](OEMDEV& o) { o.nDuplex = 3; }, 551 + 3},                      // booklet, portrait picture: row 3
      {[](OEMDEV& o) { o.bLayout = 1, o.nLayoutMode = 5; }, 551 + 15},  // mode 5, portrait: row 7
  };
  const OEMDEV base = oem();
  const RECT paper = {70, 95, 159, 212};
  for (const Case& c : cases) {
    oem() = base;
    c.set(oem());
    Canvas got(230, 280), want(230, 280);
    DrawSamplePage(got.dc(), &paper, &page_, FALSE, FALSE);
    const SIZE s = SizeOf(c.id);
    DrawExpected(want.dc(), {{c.id, 0, 70 + 44 - s.cx / 2, 95 + 58 - s.cy / 2, SRCCOPY}});
    EXPECT_TRUE(got.Pixels() == want.Pixels()) << c.id;
  }
}

TEST_F(PreviewTest, PageFrameAndDividers) {
  const RECT paper = {56, 109, 173, 198};  // centre (114, 153)
  struct Case {
    const char* name;
    std::function<void(OEMDEV&)> set;
    std::vector<Blit> want;
    RECT frame;
  } cases[] = {
      // 4-up with dividers but without the page border: the dividers only; the frame's rectangle
      // still positions the numbers.
      {"4-up no border",
       [](OEMDEV& o) { o.bNup = 1, o.nNup = 2, o.bNupBorder_ui = 1, o.bPageBorder = 0; },
       {{299, 0, 114 - 47, 153 - 33}},
       {67, 120, 162, 187}},
      {"4-up border",
       [](OEMDEV& o) { o.bNup = 1, o.nNup = 2, o.bNupBorder_ui = 1, o.bPageBorder = 1; },
       {{295, 0, 67, 120}, {299, 0, 67, 120}},
       {67, 120, 162, 187}},
      // 2-up: the divider starts at the centre.
      {"2-up",
       [](OEMDEV& o) { o.bNup = 1, o.nNup = 1, o.bNupBorder_ui = 1; },
       {{297, 0, 114, 153 - 33}},
       {67, 120, 162, 187}},
      // Combination: the frame of two halves, drawn only with the page border.
      {"combination 2-up",
       [](OEMDEV& o) { o.bLayout = 1, o.bNup = 1, o.nNup = 1, o.bNupBorder_ui = 1; },
       {{334, 0, 114 - 48, 120}},
       {66, 120, 163, 187}},
      {"booklet border",
       [](OEMDEV& o) { o.nDuplex = 3, o.bBookletBorder = 1; },
       {{348, 0, 66, 120}},
       {66, 120, 163, 187}},
  };
  const OEMDEV base = oem();
  for (const Case& c : cases) {
    oem() = base;
    c.set(oem());
    Canvas got(230, 280), want(230, 280);
    RECT frame;
    DrawPageFrame(got.dc(), &paper, &oem(), TRUE, &frame);
    DrawExpected(want.dc(), c.want);
    EXPECT_TRUE(got.Pixels() == want.Pixels()) << c.name;
    EXPECT_EQ(Str(frame), Str(c.frame)) << c.name;
  }
}

TEST_F(PreviewTest, OverlayMarkOnlyWhenAnOverlayPrints) {
  const RECT paper = {70, 95, 159, 212};  // centre (114, 153), W 89, H 117
  struct Case {
    LONG type;
    BYTE on, op, duplex, order;
    std::vector<Blit> want;
  } cases[] = {
      {0, 1, 0, 1, 1, {{332, 0, 114 - 35, 153 - 49}}},
      {0, 0, 3, 1, 1, {}},
      {2, 1, 0, 1, 1, {}},  // type 2 asks the switch, whatever bOverlay says
      {2, 0, 2, 1, 1, {{332, 0, 114 - 35, 153 - 49}}},
      // A booklet page of a portrait picture: moved by H/4 - 4 = 25, or 4 + (-H)/4 = -25 for order 4.
      {1, 1, 0, 3, 1, {{11018, 11019, 114 - 35, 153 - 24 + 25}}},
      {1, 1, 0, 3, 4, {{11018, 11019, 114 - 35, 153 - 24 - 25}}},
  };
  for (const Case& c : cases) {
    g_pCmnDevCap->Overlay_DlgType = c.type;
    oem().bOverlay = c.on, oem().nOverlay_Switch_op = c.op, oem().nDuplex = c.duplex,
    oem().nBookletOrder = c.order;
    Canvas got(230, 280), want(230, 280);
    DrawOverlayMark(got.dc(), &paper, &oem(), FALSE);
    DrawExpected(want.dc(), c.want);
    EXPECT_TRUE(got.Pixels() == want.Pixels()) << c.type << " " << int(c.op) << " " << int(c.duplex);
  }
}

// --- Page numbers --------------------------------------------------------------------------------

TEST_F(PreviewTest, PageNumbersFollowTheCellRulesAndThePageOrder) {
  const RECT f = {40, 60, 137, 127};  // W 97, H 67
  struct Case {
    const char* name;
    std::function<void(OEMDEV&)> set;
    BOOL landscape;
    std::vector<Blit> want;
  } cases[] = {
      {"2-up landscape BottomToTop: 2 | 1",
       [](OEMDEV& o) { o.bNup = 1, o.nNup = 1, o.nPageLayout = 3; },
       TRUE,
       {{309, 310, 58, 113}, {307, 308, 107, 113}}},
      {"2-up portrait RightToLeft keeps 1 above 2",
       [](OEMDEV& o) { o.bNup = 1, o.nNup = 1, o.nPageLayout = 1; },
       FALSE,
       {{307, 308, 83, 79}, {309, 310, 83, 113}}},
      {"4-up LeftToRight numbers nothing",
       [](OEMDEV& o) { o.bNup = 1, o.nNup = 2, o.nPageLayout = 0; },
       FALSE,
       {}},
      {"4-up UpperRight_Colum: 3 1 4 2",
       [](OEMDEV& o) { o.bNup = 1, o.nNup = 2, o.nPageLayout = 7; },
       FALSE,
       {{311, 312, 58, 79}, {307, 308, 107, 79}, {313, 314, 58, 113}, {309, 310, 107, 113}}},
      // 6-up on a landscape picture: corner cells of 3 x 2 (W/3 = 32, W*2/3 = 64).
      {"6-up UpperLeft_Colum: 1 5 2 6",
       [](OEMDEV& o) { o.bNup = 1, o.nNup = 3, o.nPageLayout = 5; },
       TRUE,
       {{307, 308, 50, 79}, {315, 316, 115, 79}, {309, 310, 50, 113}, {317, 318, 115, 113}}},
      {"poster numbers the frame 1", [](OEMDEV& o) { o.bNup = 1, o.nNup = 8; }, TRUE, {{307, 308, 83, 113}}},
      {"page order outside the list",
       [](OEMDEV& o) { o.bNup = 1, o.nNup = 5, o.nPageLayout = 200; },
       TRUE,
       {}},
      // Combination 4-up, order 4, mode 2 on a landscape picture: left half upside down 4 3 2 1 at
      // the top of its cells, right half 1 2 3 4 at the bottom.
      {"combination 4-up mode 2",
       [](OEMDEV& o) { o.bLayout = 1, o.nLayoutMode = 2, o.bNup = 1, o.nNup = 2, o.nPageLayout = 4; },
       TRUE,
       {{515, 516, 46, 61},
        {513, 514, 70, 61},
        {511, 512, 46, 94},
        {509, 510, 70, 94},
        {307, 308, 94, 79},
        {309, 310, 119, 79},
        {311, 312, 94, 113},
        {313, 314, 119, 113}}},
      // Mode 2 on a portrait picture has no picture: the plain 4-up corners.
      {"combination 4-up mode 2 portrait",
       [](OEMDEV& o) { o.bLayout = 1, o.nLayoutMode = 2, o.bNup = 1, o.nNup = 2, o.nPageLayout = 4; },
       FALSE,
       {{307, 308, 58, 79}, {309, 310, 107, 79}, {311, 312, 58, 113}, {313, 314, 107, 113}}},
      // Combination 6-up, landscape, order 6, mode 0: 2 1 6 5 | 8 7 12 11 (cells of W/4 by H/3, one
      // pixel off the middle line).
      {"combination 6-up",
       [](OEMDEV& o) { o.bLayout = 1, o.bNup = 1, o.nNup = 3, o.nPageLayout = 6; },
       TRUE,
       {{309, 310, 46, 68},
        {307, 308, 70, 68},
        {317, 318, 46, 113},
        {315, 316, 70, 113},
        {491, 492, 95, 68},
        {319, 320, 119, 68},
        {497, 498, 91, 113},
        {495, 496, 115, 113}}},
      // Without N-up: mode 0 gives 1 and 2, mode 1 gives 1 and 1.
      {"combination none mode 0",
       [](OEMDEV& o) { o.bLayout = 1; },
       TRUE,
       {{307, 308, 58, 113}, {309, 310, 107, 113}}},
      {"combination none mode 1",
       [](OEMDEV& o) { o.bLayout = 1, o.nLayoutMode = 1; },
       TRUE,
       {{307, 308, 58, 113}, {307, 308, 107, 113}}},
      // 9-up, mode 1: each badge one pixel inside the outer corner of its corner cell.
      {"combination 9-up corners",
       [](OEMDEV& o) { o.bLayout = 1, o.nLayoutMode = 1, o.bNup = 1, o.nNup = 4, o.nPageLayout = 4; },
       TRUE,
       {{307, 308, 41, 61},
        {311, 312, 75, 61},
        {319, 320, 41, 113},
        {321, 322, 75, 113},
        {307, 308, 90, 61},
        {311, 312, 125, 61},
        {319, 320, 90, 113},
        {321, 322, 125, 113}}},
      // Combination 2-up with order 2 on a portrait picture has no picture (the plain 2-up numbers
      // are drawn); the booklet with the same settings draws 1 2 | 1 2 (halves one above the other,
      // cells one pixel off the middle line).
      {"combination 2-up order 2 portrait",
       [](OEMDEV& o) { o.bLayout = 1, o.bNup = 1, o.nNup = 1, o.nPageLayout = 2; },
       FALSE,
       {{307, 308, 83, 79}, {309, 310, 83, 113}}},
      {"booklet 2-up order 2 portrait",
       [](OEMDEV& o) { o.nDuplex = 3, o.bNup = 1, o.nNup = 1, o.nPageLayout = 2; },
       FALSE,
       {{307, 308, 58, 78}, {309, 310, 107, 78}, {307, 308, 58, 113}, {309, 310, 107, 113}}},
  };
  const OEMDEV base = oem();
  for (const Case& c : cases) {
    oem() = base;
    c.set(oem());
    Canvas got(230, 280), want(230, 280);
    DrawPageArrangement(got.dc(), &f, &oem(), c.landscape);
    DrawExpected(want.dc(), c.want);
    const auto g = got.Pixels(), w = want.Pixels();
    RECT diff = {230, 280, 0, 0};
    for (int y = 0; y < 280; ++y)
      for (int x = 0; x < 230; ++x)
        if (g[size_t(y) * 230 + x] != w[size_t(y) * 230 + x])
          diff = {std::min<LONG>(diff.left, x), std::min<LONG>(diff.top, y),
                  std::max<LONG>(diff.right, x + 1), std::max<LONG>(diff.bottom, y + 1)};
    EXPECT_TRUE(g == w) << c.name << ": differs in " << Str(diff);
  }
  oem() = base;
  oem().bLayout = 1, oem().nLayoutMode = 2, oem().bNup = 1, oem().nNup = 2, oem().nPageLayout = 4;
  Canvas c(230, 280);
  EXPECT_EQ(DrawCombinationPageNumbers(c.dc(), &f, &oem(), FALSE), 0);
  EXPECT_EQ(DrawCombinationPageNumbers(c.dc(), &f, &oem(), TRUE), 1);
  oem().nNup = 1, oem().nPageLayout = 2;
  EXPECT_EQ(DrawCombinationPageNumbers(c.dc(), &f, &oem(), FALSE), 0);
  EXPECT_EQ(DrawBookletPageNumbers(c.dc(), &f, &oem(), FALSE), 1);
  for (BYTE mode : {0, 1, 2, 3, 4, 5, 6, 200}) {
    oem().nLayoutMode = mode;
    const LONG rows[] = {0, 1, 2, 3, 2, 3, 0, 0};
    EXPECT_EQ(GetCombinationBadgeRow(&oem()), rows[mode > 6 ? 7 : mode]) << int(mode);
  }
  oem().bLayout = 0;
  EXPECT_EQ(GetCombinationBadgeRow(&oem()), 0);
  // The layout tests.
  oem().bLayout = 1, oem().nLayoutMode = 3;
  EXPECT_TRUE(IsCombinationSide(&oem(), TRUE));
  EXPECT_FALSE(IsCombinationSide(&oem(), FALSE));
  oem().nLayoutMode = 6;
  EXPECT_FALSE(IsCombinationOn(&oem()));
  oem().bLayout = 0;
  for (BYTE mode = 0; mode < 8; ++mode) {
    oem().nLayoutMode = mode;
    EXPECT_FALSE(IsCombinationSide(&oem(), TRUE));
    EXPECT_FALSE(IsCombinationSide(&oem(), FALSE));
  }
}

// --- Finishing marks -----------------------------------------------------------------------------

TEST_F(PreviewTest, FinishingMarksChooseTheirStripAndEdge) {
  const RECT portrait = {70, 95, 159, 212};    // P' (71, 96, 158, 211)
  const RECT landscape = {56, 109, 173, 198};  // P' (57, 110, 172, 197)
  struct Case {
    const char* name;
    std::function<void(OEMDEV&)> set;
    BOOL land;
    std::function<void(HDC, const RECT*, const OEMDEV*, BOOL)> draw;
    std::vector<Blit> want;
  } cases[] = {
      {"centre-fold strip for staple mode 8",
       [](OEMDEV& o) { o.bStaple = 1, o.nStapleMode = 8; },
       FALSE,
       DrawStapleMark,
       {{10002, 10003, 71, 148}}},
      {"corner staple, left binding",
       [](OEMDEV& o) { o.bStaple = 1, o.nStapleMode = 3, o.nBinding = 15; },
       FALSE,
       DrawStapleMark,
       {{9990, 9991, 71, 96}}},
      {"two staples right",
       [](OEMDEV& o) { o.bStaple = 1, o.nStapleMode = 6, o.nBinding = 16; },
       FALSE,
       DrawStapleMark,
       {{10000, 10001, 158 - 10, 96}}},
      {"saddle staples, booklet order 4",
       [](OEMDEV& o) { o.nDuplex = 3, o.nBookletOrder = 4, o.bStaple = 1; },
       FALSE,
       DrawStapleMark,
       {{11064, 11065, 114 - 43, 153 - 5 + 5}}},
      {"staple mode outside the list",
       [](OEMDEV& o) { o.bStaple = 1, o.nStapleMode = 99, o.nBinding = 15; },
       FALSE,
       DrawStapleMark,
       {}},
      {"punch 3 holes, left",
       [](OEMDEV& o) { o.bPunch = 1, o.nPunchNum = 2, o.nBinding = 15; },
       FALSE,
       DrawPunchMark,
       {{10014, 10015, 71, 96}}},
      {"punch kind of the top edge on a side edge",
       [](OEMDEV& o) { o.bPunch = 1, o.nPunchNum = 6, o.nBinding = 15; },
       FALSE,
       DrawPunchMark,
       {}},
      {"binding margin, right",
       [](OEMDEV& o) { o.bBinding = 1, o.nBinding = 16; },
       FALSE,
       DrawBindingEdgeMark,
       {{439, 440, 158 - 7, 96}}},
      {"booklet fold line",
       [](OEMDEV& o) { o.nDuplex = 3, o.bBinding = 0; },
       TRUE,
       DrawBindingEdgeMark,
       {{11063, 0, 114 - 3 - 4, 153 - 42 - 2}}},
      {"duplex long edge left",
       [](OEMDEV& o) { o.nDuplex = 2, o.nBinding = 15; },
       FALSE,
       DrawDuplexTurnMark,
       {{425, 426, 159 - 29 + 6, 95 - 2}}},
      {"duplex grey",
       [](OEMDEV& o) { o.nDuplex = 2, o.nBinding = 15, o.nColorMode = 1; },
       FALSE,
       DrawDuplexTurnMark,
       {{11008, 11009, 159 - 29 + 6, 95 - 2}}},
      {"duplex top binding on a landscape picture",
       [](OEMDEV& o) { o.nDuplex = 2, o.nBinding = 17; },
       TRUE,
       DrawDuplexTurnMark,
       {{421, 422, 56 - 2, 198 - 29 + 6}}},
      {"simplex has no duplex mark", [](OEMDEV& o) { o.nDuplex = 1; }, FALSE, DrawDuplexTurnMark, {}},
  };
  const OEMDEV base = oem();
  for (const Case& c : cases) {
    oem() = base;
    c.set(oem());
    Canvas got(230, 280), want(230, 280);
    c.draw(got.dc(), c.land ? &landscape : &portrait, &oem(), c.land);
    DrawExpected(want.dc(), c.want);
    EXPECT_TRUE(got.Pixels() == want.Pixels()) << c.name;
  }
  // A model with the binding-edge switch never shows punch holes.
  oem() = base;
  oem().bPunch = 1, oem().nPunchNum = 1, oem().nBinding = 15;
  g_pCmnDevCap->BindingEdge = 1;
  Canvas got(230, 280);
  DrawPunchMark(got.dc(), &portrait, &oem(), FALSE);
  EXPECT_TRUE(Empty(got.Changed()));
}

TEST_F(PreviewTest, BookletMarks) {
  // Booklet, landscape, booklet printing in the driver, order 2, staple on, fold off: order icon
  // 11042 at (5, top); page edge 11014 at (left + width/2 - 3, top - 2).
  const RECT picture = {56, 109, 177, 202};
  oem().nDuplex = 3, oem().nBookletOrder = 2, oem().bStaple = 1, oem().bFolding = 0;
  Canvas icon(230, 280), edge(230, 280), wantIcon(230, 280), wantEdge(230, 280);
  DrawBookletOrderIcon(icon.dc(), &picture, &oem(), TRUE);
  DrawBookletPageEdge(edge.dc(), nullptr, &oem(), &picture, TRUE);
  DrawExpected(wantIcon.dc(), {{11042, 11043, 5, 109}});
  DrawExpected(wantEdge.dc(), {{11014, 11015, 56 + 60 - 3, 107}});
  EXPECT_TRUE(icon.Pixels() == wantIcon.Pixels());
  EXPECT_TRUE(edge.Pixels() == wantEdge.Pixels());
  // Simplex and duplex jobs draw neither.
  for (BYTE duplex : {1, 2}) {
    oem().nDuplex = duplex;
    Canvas c(230, 280);
    DrawBookletOrderIcon(c.dc(), &picture, &oem(), TRUE);
    DrawBookletPageEdge(c.dc(), nullptr, &oem(), &picture, TRUE);
    EXPECT_TRUE(Empty(c.Changed()));
  }
}

// --- Composition ----------------------------------------------------------------------------------

TEST_F(PreviewTest, HeldValuesAreDrawnAndTakenOutAgain) {
  PreviewHoldArea* hold = GetPreviewHoldArea(&page_);
  ASSERT_NE(hold, nullptr);
  oem().bNup = 1, oem().nNup = 0;
  // The picture of the held 4-up kind.
  oem().nNup = 2;
  Canvas wanted(230, 280);
  Preview(wanted);
  oem().nNup = 0;
  hold->Table.bNupKind = 1, hold->Table.nNup = 2;
  const OEMDEV before = oem();
  Canvas got(230, 280);
  Preview(got);
  EXPECT_TRUE(got.Pixels() == wanted.Pixels());
  EXPECT_EQ(std::memcmp(&before, &oem(), sizeof before), 0)
      << "the working record holds its own values again";
  EXPECT_EQ(hold->Table.nNup, 2);
  // Every slot lands in its own field.
  PreviewHoldTable t = {};
  t.bOrientation = 1, t.nOrientation = 2, t.bPaperSize = 1, t.nPaperSize = 8, t.bOutPaperSize = 1,
  t.nOutPaperSize = 9, t.bNupOn = 1, t.bNup = 1, t.bLayoutOn = 1, t.bLayout = 1, t.bLayoutMode = 1,
  t.nLayoutMode = 3, t.bDuplex = 1, t.nDuplex = 2, t.bBinding = 1, t.nBinding = 17, t.bStapleOn = 1,
  t.bStaple = 1, t.bStapleMode = 1, t.nStapleMode = 7, t.bPunchOn = 1, t.bPunch = 1, t.bPunchNum = 1,
  t.nPunchNum = 3, t.bInUserDefPaperMM = 1, t.sizInUserDefPaperMM = {1000, 1500}, t.bInUserDefPaperIN = 1,
  t.sizInUserDefPaperIN = {3937, 5906}, t.bOutUserDefPaperMM = 1, t.sizOutUserDefPaperMM = {1100, 1600},
  t.bOutUserDefPaperIN = 1, t.sizOutUserDefPaperIN = {4331, 6299}, t.bPageLayout = 1, t.nPageLayout = 6;
  OEMDEV r = oem();
  ApplyPreviewHoldTable(&t, &r);
  EXPECT_EQ(r.nOrientation, 2);
  EXPECT_EQ(r.nPaperSize, 8);
  EXPECT_EQ(r.nOutPaperSize, 9);
  EXPECT_EQ(r.bNup, 1);
  EXPECT_EQ(r.nNup, oem().nNup) << "an inactive slot leaves its field";
  EXPECT_EQ(r.bLayout, 1);
  EXPECT_EQ(r.nLayoutMode, 3);
  EXPECT_EQ(r.nDuplex, 2);
  EXPECT_EQ(r.nBinding, 17);
  EXPECT_EQ(r.bStaple, 1);
  EXPECT_EQ(r.nStapleMode, 7);
  EXPECT_EQ(r.bPunch, 1);
  EXPECT_EQ(r.nPunchNum, 3);
  EXPECT_EQ(+r.sizInUserDefPaperMM.cx, 1000);
  EXPECT_EQ(+r.sizInUserDefPaperIN.cy, 5906);
  EXPECT_EQ(+r.sizOutUserDefPaperMM.cy, 1600);
  EXPECT_EQ(+r.sizOutUserDefPaperIN.cx, 4331);
  EXPECT_EQ(r.nPageLayout, 6);
  // The blocks stand where the pages and the printer figure read them.
  EXPECT_EQ(reinterpret_cast<BYTE*>(hold) - reinterpret_cast<BYTE*>(GetSheetWorkArea(&page_)), 4000);
  EXPECT_EQ(reinterpret_cast<BYTE*>(&hold->Table) - reinterpret_cast<BYTE*>(hold), 25);
}

TEST_F(PreviewTest, FrozenCopyAndPaneOrigin) {
  // While a detail dialog is open the frozen copy is drawn, whatever the working record says.
  oem().nOrientation = 2;
  Canvas landscape(230, 280);
  Preview(landscape);
  context_->PreviewOemDev = oem();
  oem().nOrientation = 1;
  Canvas frozen(230, 280);
  Preview(frozen, TRUE);
  EXPECT_TRUE(frozen.Pixels() == landscape.Pixels());
  EXPECT_EQ(context_->PreviewOemDev.nOrientation, 2);
  // A pane away from (0, 0) is still copied to (0, 0), with the pane's size.
  Canvas target(300, 320, RGB(1, 2, 3));
  const RECT pane = {10, 20, 240, 300};
  DrawPagePreview(target.dc(), &pane, &page_, FALSE);
  EXPECT_EQ(Str(target.Changed(RGB(1, 2, 3))), "(0,0,230,280)");
}

TEST_F(PreviewTest, BackgroundTileAndTwoColourBadge) {
  Canvas plain(230, 280), none(230, 280), badge(230, 280), want(230, 280);
  oem().nColorMode = 0;
  DrawPreviewBackground(plain.dc(), &kInner, &oem());
  oem().nColorMode = 2, oem().nSelectTwoColors = 7;  // no badge for a pair outside the list
  DrawPreviewBackground(none.dc(), &kInner, &oem());
  EXPECT_TRUE(none.Pixels() == plain.Pixels());
  oem().nSelectTwoColors = 3;
  DrawPreviewBackground(badge.dc(), &kInner, &oem());
  OEMDEV plainRecord = oem();
  plainRecord.nColorMode = 0;
  DrawPreviewBackground(want.dc(), &kInner, &plainRecord);
  // Badge 9962 at x = 15, y = top + 27 + (H - 23) / 2.
  DrawExpected(want.dc(), {{9962, 9963, 15, 2 + 27 + (276 - 23) / 2}});
  EXPECT_TRUE(badge.Pixels() == want.Pixels());
  // The tile repeats from the inner rectangle's corner and stops at its edges.
  EXPECT_EQ(Str(plain.Changed()), "(2,2,228,278)");
  EXPECT_EQ(plain.Pixel(2, 2), plain.Pixel(2 + 204, 2));
  EXPECT_EQ(plain.Pixel(10, 2), plain.Pixel(10, 2 + 200));
}

TEST_F(PreviewTest, SunkenFrameDarkTopLeftLightBottomRight) {
  Canvas c(110, 90, RGB(1, 2, 3));
  const RECT r = {0, 0, 100, 80};
  DrawSunkenFrame(c.dc(), &r);
  const COLORREF dark = GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF,
                 light = GetSysColor(COLOR_3DLIGHT) & 0xFFFFFF;
  EXPECT_EQ(c.Pixel(50, 0), dark);
  EXPECT_EQ(c.Pixel(0, 40), dark);
  EXPECT_EQ(c.Pixel(50, 80), light);
  EXPECT_EQ(c.Pixel(100, 40), light);
  EXPECT_EQ(c.Pixel(50, 40), RGB(1, 2, 3));
}

// --- Text layers ---------------------------------------------------------------------------------

TEST_F(PreviewTest, FormatDecimalAndEllipsis) {
  struct Case {
    LONG value, divisor;
    std::u16string text;
  } cases[] = {{2970, 10, u"297"},  {2159, 10, u"215.9"}, {8500, 1000, u"8.5"}, {11000, 1000, u"11"},
               {105, 100, u"1.05"}, {5, 1, u"5"},         {7, 0, u"7"},         {1234, 100, u"12.34"}};
  for (const Case& c : cases) {
    WCHAR out[32];
    FormatDecimal(c.value, c.divisor, out, 32);
    EXPECT_EQ(std::u16string(out), c.text) << c.value << "/" << c.divisor;
  }
  WCHAR small[4];
  FormatDecimal(2159, 10, small, 4);
  EXPECT_EQ(std::u16string(small), u"215") << "cut to the buffer";

  Canvas c(300, 40);
  HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
  SelectObject(c.dc(), font);
  const std::u16string text = u"Statement paper of a long name";
  SIZE full = {}, ell = {};
  GetTextExtentPoint32W(c.dc(), text.c_str(), int(text.size()), &full);
  GetTextExtentPoint32W(c.dc(), u"...", 3, &ell);
  WCHAR buf[64] = {};
  std::memcpy(buf, text.c_str(), text.size() * 2);
  FitTextWithEllipsis(c.dc(), buf, LONG(text.size()), full.cx, full.cx - 1);
  std::u16string got(buf);
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got.substr(got.size() - 3), u"...");
  const std::u16string kept = got.substr(0, got.size() - 3);
  EXPECT_EQ(text.substr(0, kept.size()), kept);
  SIZE k = {}, k1 = {};
  GetTextExtentPoint32W(c.dc(), kept.c_str(), int(kept.size()), &k);
  GetTextExtentPoint32W(c.dc(), text.c_str(), int(kept.size() + 1), &k1);
  EXPECT_LE(k.cx, full.cx - 1 - ell.cx);
  EXPECT_GT(k1.cx, full.cx - 1 - ell.cx) << "the longest start that fits is kept";
  // No room at all leaves the ellipsis alone; a width larger than the text never reads past it.
  std::memcpy(buf, text.c_str(), (text.size() + 1) * 2);
  FitTextWithEllipsis(c.dc(), buf, LONG(text.size()), full.cx, 0);
  EXPECT_EQ(std::u16string(buf), u"...");
  std::memcpy(buf, text.c_str(), (text.size() + 1) * 2);
  FitTextWithEllipsis(c.dc(), buf, LONG(text.size()), 1, 10000);
  EXPECT_EQ(std::u16string(buf), text + u"...");
  DeleteObject(font);
}

TEST_F(PreviewTest, WatermarkPlaceholderAngleColourPositionAndCells) {
  const RECT f = {40, 60, 137, 157};  // one cell of 97 x 97
  auto draw = [&](Canvas& c) { return DrawWatermarkPlaceholder(c.dc(), &f, TRUE, &oem(), FALSE); };
  oem().bWmk = 1, oem().WmkInfo.crColor = RGB(0, 0, 0), oem().WmkInfo.bBkGrnd = 0,
  oem().WmkInfo.ptWmkPos = {0, 0};
  for (SHORT angle : {0, 45, -45, 90}) {
    oem().WmkInfo.nAngle = angle;
    Canvas c(230, 280);
    EXPECT_EQ(draw(c), 1);
    EXPECT_EQ(c.Angle(), ((angle + 360) % 180)) << angle;
  }
  // An angle outside a whole turn (a record outside the list) draws like the same angle within
  // the turn: the text stays centred on its cell.
  for (const auto& [outside, within] : {std::pair<SHORT, SHORT>{-800, -80}, {-32768, -8}, {1000, -80}}) {
    Canvas a(230, 280), b(230, 280);
    oem().WmkInfo.nAngle = outside;
    draw(a);
    oem().WmkInfo.nAngle = within;
    draw(b);
    EXPECT_TRUE(a.Pixels() == b.Pixels()) << outside << " differs from " << within;
  }
  // The position moves the text by a third of the cell from 34 on; 33 leaves it.
  oem().WmkInfo.nAngle = 0;
  Canvas centre(230, 280), at33(230, 280), at34(230, 280), up(230, 280);
  draw(centre);
  oem().WmkInfo.ptWmkPos = {33, 0};
  draw(at33);
  oem().WmkInfo.ptWmkPos = {34, 0};
  draw(at34);
  oem().WmkInfo.ptWmkPos = {0, 100};
  draw(up);
  EXPECT_TRUE(at33.Pixels() == centre.Pixels());
  EXPECT_EQ(at34.Changed().left - centre.Changed().left, 97 / 3);
  EXPECT_EQ(up.Changed().top - centre.Changed().top, -(97 / 3));
  // Printed lightened, black becomes grey 125; printed in grey, a colour becomes its grey.
  auto same = [&](COLORREF a, BYTE bkA, BYTE modeA, COLORREF b) {
    oem().WmkInfo.crColor = LONG(a), oem().WmkInfo.bBkGrnd = bkA, oem().nColorMode = modeA;
    Canvas first(230, 280);
    draw(first);
    oem().WmkInfo.crColor = LONG(b), oem().WmkInfo.bBkGrnd = 0, oem().nColorMode = 0;
    Canvas second(230, 280);
    draw(second);
    return first.Pixels() == second.Pixels();
  };
  oem().WmkInfo.ptWmkPos = {0, 0};
  EXPECT_TRUE(same(RGB(0, 0, 0), 1, 0, RGB(125, 125, 125)));
  EXPECT_TRUE(same(RGB(200, 100, 0), 1, 0, RGB(225, 175, 125)));
  EXPECT_TRUE(same(RGB(200, 100, 0), 0, 1, RGB(119, 119, 119)));  // (30 x 200 + 59 x 100) / 100
  EXPECT_FALSE(same(RGB(200, 100, 0), 0, 0, RGB(119, 119, 119)));
  oem().WmkInfo.crColor = 0, oem().nColorMode = 0;
  // Cells per half by N-up kind; nothing without a watermark.
  struct Case {
    BYTE nup, layout, mode, duplex;
    BOOL land;
    LONG cells;
  } cases[] = {{0, 0, 0, 1, FALSE, 1}, {2, 0, 0, 1, FALSE, 4},  {3, 0, 0, 1, TRUE, 6},
               {4, 0, 0, 1, FALSE, 9}, {5, 0, 0, 1, FALSE, 16}, {1, 1, 0, 1, TRUE, 2},
               {9, 0, 0, 3, TRUE, 1},  {200, 0, 0, 1, TRUE, 1}};
  for (const Case& c : cases) {
    oem().bNup = c.nup ? 1 : 0, oem().nNup = c.nup, oem().bLayout = c.layout, oem().nLayoutMode = c.mode;
    oem().nDuplex = c.duplex;
    Canvas canvas(230, 280);
    EXPECT_EQ(DrawWatermarkPlaceholder(canvas.dc(), &f, TRUE, &oem(), c.land), c.cells) << int(c.nup);
  }
  oem().bWmk = 0;
  Canvas off(230, 280);
  EXPECT_EQ(draw(off), 0);
  EXPECT_TRUE(Empty(off.Changed()));
}

TEST_F(PreviewTest, PaperSizeMetricsAndNames) {
  LONG size[2] = {-1, -1}, margins[4] = {}, fine[2] = {-1, -1};
  // A sheet without paper lists resolves nothing.
  EXPECT_FALSE(GetPaperSizeMetrics(&page_, &oem(), 9, FALSE, size, margins, fine));
  EXPECT_EQ(size[0], -1);
  // The sheet's lists: one custom paper.
  std::vector<PaperListEntry> list(2);
  std::memset(list.data(), 0, sizeof(PaperListEntry) * 2);
  list[0].nCode = 512, list[0].nWidth = 1000, list[0].nLength = 1500, list[0].nWidthFine = 100000;
  list[0].nLengthFine = 150000, list[0].wUnit = 1;
  lstrcpynW(list[0].szName, u"Postcard stock", OPTION_NAME_SIZE);
  SheetPaperLists* lists = GetSheetPaperLists(&page_);
  ASSERT_NE(lists, nullptr);
  lists->pPaperList = lists->pOutPaperList = list.data();
  lists->nPaperList = lists->nOutPaperList = 1;
  EXPECT_TRUE(GetPaperSizeMetrics(&page_, &oem(), 512, FALSE, size, margins, fine));
  EXPECT_EQ(size[0], 1000);
  EXPECT_EQ(size[1], 1500);
  EXPECT_EQ(fine[0], 100000);
  EXPECT_EQ(fine[1], 150000);
  size[0] = size[1] = -1;
  EXPECT_TRUE(GetPaperSizeMetrics(&page_, &oem(), 513, FALSE, size, margins, fine))
      << "a custom code not listed";
  EXPECT_EQ(size[0], -1);
  // A model paper: its row's size and margins.
  EXPECT_TRUE(GetPaperSizeMetrics(&page_, &oem(), 9, FALSE, size, margins, fine));
  EXPECT_EQ(size[0], 2100);
  EXPECT_EQ(size[1], 2970);
  EXPECT_EQ(margins[0], 42);
  EXPECT_FALSE(GetPaperSizeMetrics(&page_, &oem(), 999, FALSE, size, margins, fine));
  // The user size: its inch values converted back when they agree with the 0.1 mm values, else
  // the 0.1 mm values times 100.
  oem().sizInUserDefPaperMM = {2100, 2970};
  oem().sizInUserDefPaperIN = {8268, 11693};
  EXPECT_TRUE(GetPaperSizeMetrics(&page_, &oem(), 256, FALSE, size, margins, fine));
  EXPECT_EQ(size[0], 2100);
  EXPECT_EQ(fine[0], 210007);
  EXPECT_EQ(fine[1], 297002);
  oem().sizInUserDefPaperIN = {8000, 11693};
  EXPECT_TRUE(GetPaperSizeMetrics(&page_, &oem(), 256, FALSE, size, margins, fine));
  EXPECT_EQ(fine[0], 210000);
  EXPECT_EQ(fine[1], 297002);

  WCHAR name[64];
  BYTE unit = 9;
  GetPaperSizeDispName(512, &page_, name, 64, 1, &unit);
  EXPECT_EQ(std::u16string(name), u"Postcard stock");
  EXPECT_EQ(unit, 1);
  GetPaperSizeDispName(9, &page_, name, 64, 1, &unit);
  EXPECT_EQ(std::u16string(name), u"A4 (210 x 297 mm)");
  GetPaperSizeDispName(9, &page_, name, 64, 0, &unit);
  EXPECT_EQ(std::u16string(name), u"A4");
  GetPaperSizeDispName(999, &page_, name, 64, 0, &unit);
  EXPECT_EQ(std::u16string(name), u"") << "a code no list knows";
  WCHAR cut[4] = {u'x', u'x', u'x', u'x'};
  GetPaperSizeDispName(512, &page_, cut, 4, 0, &unit);
  EXPECT_EQ(std::u16string(cut, 4), u"Post") << "at most the given count";
  lists->pPaperList = lists->pOutPaperList = nullptr;
  lists->nPaperList = lists->nOutPaperList = 0;
}

TEST_F(PreviewTest, PaperSizeLabelLines) {
  // The label's first line against the same text drawn in the label's place and font.
  LOGFONTW lf = {};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  lf.lfHeight = -12, lf.lfWeight = FW_BOLD;
  auto firstLine = [&](const std::u16string& text) {
    Canvas c(230, 280, RGB(0, 0, 0));
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(c.dc(), font);
    SetTextColor(c.dc(), RGB(255, 255, 255));
    SetBkMode(c.dc(), TRANSPARENT);
    ExtTextOutW(c.dc(), 4, 4, ETO_CLIPPED, &kInner, text.c_str(), UINT(text.size()), nullptr);
    SIZE s;
    GetTextExtentPoint32W(c.dc(), text.c_str(), int(text.size()), &s);
    SelectObject(c.dc(), old);
    DeleteObject(font);
    std::vector<COLORREF> px = c.Pixels();
    px.resize(size_t(230) * size_t(4 + s.cy));
    return px;
  };
  auto label = [&](size_t rows) {
    Canvas c(230, 280, RGB(0, 0, 0));
    DrawPaperSizeLabel(c.dc(), &kInner, &page_, &lf, FALSE);
    std::vector<COLORREF> px = c.Pixels();
    px.resize(230 * rows);
    return px;
  };
  std::vector<PaperListEntry> list(2);
  std::memset(list.data(), 0, sizeof(PaperListEntry) * 2);
  list[0].nCode = 9, list[0].nWidth = 2100, list[0].nLength = 2970;
  SheetPaperLists* lists = GetSheetPaperLists(&page_);
  lists->pPaperList = lists->pOutPaperList = list.data();
  lists->nPaperList = lists->nOutPaperList = 1;
  WCHAR userName[64];
  BYTE unit;
  GetPaperSizeDispName(256, &page_, userName, 64, 1, &unit);
  // A user size of 8500 by 11000 on a 1/1000-inch model: "(8.5x11")".
  g_pCmnDevCap->nPaperSizeFigure = 1;
  oem().nPaperSize = 256, oem().byUnitInUserDefPaper = 1, oem().sizInUserDefPaperIN = {8500, 11000};
  oem().sizInUserDefPaperMM = {2159, 2794};
  std::vector<COLORREF> want = firstLine(std::u16string(userName) + u" (8.5x11\")");
  EXPECT_TRUE(label(want.size() / 230) == want);
  // In millimetres.
  oem().byUnitInUserDefPaper = 0;
  want = firstLine(std::u16string(userName) + u" (215.9x279.4mm)");
  EXPECT_TRUE(label(want.size() / 230) == want);
  // A model paper: its second name alone.
  oem().nPaperSize = 9;
  want = firstLine(u"A4 (210 x 297 mm)");
  EXPECT_TRUE(label(want.size() / 230) == want);
  lists->pPaperList = lists->pOutPaperList = nullptr;
  lists->nPaperList = lists->nOutPaperList = 0;
}

TEST_F(PreviewTest, PaperSizeLabelSecondLineAndCustomSizesInInches) {
  // Each line of the label against the same text drawn in the line's place and font.
  LOGFONTW lf = {};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  lf.lfHeight = -12, lf.lfWeight = FW_BOLD;
  auto rowsOf = [](const Canvas& c, LONG y, LONG h) {
    const std::vector<COLORREF> px = c.Pixels();
    return std::vector<COLORREF>(px.begin() + size_t(y) * 230, px.begin() + size_t(y + h) * 230);
  };
  auto extent = [&](const std::u16string& text) {
    Canvas c(230, 280);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(c.dc(), font);
    SIZE s = {};
    GetTextExtentPoint32W(c.dc(), text.c_str(), int(text.size()), &s);
    SelectObject(c.dc(), old);
    DeleteObject(font);
    return s;
  };
  auto textRows = [&](const std::u16string& text, LONG y) {
    Canvas c(230, 280, RGB(0, 0, 0));
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(c.dc(), font);
    SetTextColor(c.dc(), RGB(255, 255, 255));
    SetBkMode(c.dc(), TRANSPARENT);
    ExtTextOutW(c.dc(), 4, y, ETO_CLIPPED, &kInner, text.c_str(), UINT(text.size()), nullptr);
    SelectObject(c.dc(), old);
    DeleteObject(font);
    return rowsOf(c, y, extent(text).cy);
  };
  // The label's two lines: the first at y 4, the second below it and the arrow.
  auto expectLines = [&](const std::u16string& first, const std::u16string& second, const char* what) {
    Canvas c(230, 280, RGB(0, 0, 0));
    DrawPaperSizeLabel(c.dc(), &kInner, &page_, &lf, FALSE);
    const LONG h1 = extent(first).cy, y2 = 4 + h1 + extent(u"X").cy;
    EXPECT_TRUE(rowsOf(c, 4, h1) == textRows(first, 4)) << what << ": first line";
    EXPECT_TRUE(rowsOf(c, y2, extent(second).cy) == textRows(second, y2)) << what << ": second line";
  };
  auto name = [&](LONG code, BYTE kind) {
    WCHAR text[64];
    BYTE unit;
    GetPaperSizeDispName(code, &page_, text, 64, kind, &unit);
    return std::u16string(text);
  };
  std::vector<PaperListEntry> list(3);
  std::memset(list.data(), 0, sizeof(PaperListEntry) * 3);
  list[0].nCode = 9, list[0].nWidth = 2100, list[0].nLength = 2970;
  SheetPaperLists* lists = GetSheetPaperLists(&page_);
  ASSERT_NE(lists, nullptr);
  lists->pPaperList = lists->pOutPaperList = list.data();
  lists->nPaperList = lists->nOutPaperList = 1;

  // The same paper out as in (356, 357): the second line repeats the first.
  const std::u16string a4 = name(9, 1);
  ASSERT_FALSE(a4.empty());
  oem().nPaperSize = 9;
  for (SHORT same : {356, 357}) {
    oem().nOutPaperSize = same;
    expectLines(a4, a4, same == 356 ? "356" : "357");
  }
  // An output paper of its own: its second output-paper name.
  oem().nOutPaperSize = 9;
  const std::u16string out = name(9, 3);
  ASSERT_FALSE(out.empty());
  expectLines(a4, out, "output paper");

  // A custom size in inches on a 1/1000-inch model: at the minimum of the custom range the width
  // is rounded up; a length inside the range known in thousandths of a millimetre is converted
  // from those.
  g_pCmnDevCap->nPaperSizeFigure = 1;
  SIZE32 mn = {}, mx = {};
  GetUserPaperRangeOpt(GetSheetDevOption(&page_), static_cast<const DevOptionEntry*>(GetDevOptionTable()),
                       g_pCmnDevCap, &mn, &mx);
  ASSERT_GT(mx.cy, mn.cy + 2);
  const LONG length = (mn.cy + mx.cy) / 2, lengthFine = length * 100 + 37;
  list[0].nCode = 512, list[0].nWidth = mn.cx, list[0].nLength = length, list[0].wUnit = 1;
  list[0].nWidthFine = 0, list[0].nLengthFine = lengthFine;
  lstrcpynW(list[0].szName, u"Card", OPTION_NAME_SIZE);
  oem().nPaperSize = 512, oem().nOutPaperSize = 356;
  WCHAR w[32], l[32];
  FormatDecimal(TenthMmToThousandthInchUp(mn.cx), 1000, w, 32);
  FormatDecimal(MulDivRound(lengthFine, 10, 254), 1000, l, 32);
  const std::u16string card = u"Card (" + std::u16string(w) + u"x" + l + u"\")";
  expectLines(card, card, "custom size at the minimum width");
  // At the maximum the width is rounded down.
  list[0].nWidth = mx.cx;
  FormatDecimal(TenthMmToThousandthInchDown(mx.cx), 1000, w, 32);
  const std::u16string wide = u"Card (" + std::u16string(w) + u"x" + l + u"\")";
  expectLines(wide, wide, "custom size at the maximum width");
  lists->pPaperList = lists->pOutPaperList = nullptr;
  lists->nPaperList = lists->nOutPaperList = 0;
}

// --- Quality preview -----------------------------------------------------------------------------

TEST_F(PreviewTest, QualityPreviewPictureBadgeAndMissingResources) {
  const RECT pane = {0, 0, 230, 180};
  auto draw = [&](BYTE mode, BYTE match, BYTE pair = 0) {
    oem().nColorMode = mode, oem().nColorMatch = match, oem().nSelectTwoColors = pair;
    auto c = std::make_unique<Canvas>(230, 180, RGB(1, 2, 3));
    DrawQualityPreview(c->dc(), &pane, &page_, FALSE);
    return c;
  };
  EXPECT_TRUE(draw(0, 1)->Pixels() == draw(0, 0)->Pixels()) << "Color_Doc shows Color_Auto's picture";
  EXPECT_FALSE(draw(0, 2)->Pixels() == draw(0, 0)->Pixels());
  EXPECT_TRUE(draw(1, 7)->Pixels() == draw(1, 0)->Pixels()) << "grey row 4 is grey row 0";
  EXPECT_FALSE(draw(1, 0)->Pixels() == draw(0, 0)->Pixels());
  EXPECT_TRUE(draw(1, 200)->Pixels() == draw(1, 0)->Pixels()) << "a setting outside the list: row 0";
  EXPECT_TRUE(draw(9, 0)->Pixels() == draw(1, 0)->Pixels()) << "a colour mode outside the list: grey";
  // The two-colour badge 9962 at x = 15, y = H/2 - 135/2 + 3, 17 pixels lower for Color_Presen.
  for (BYTE match : {0, 3, 6, 5}) {
    auto with = draw(2, match, 3), without = draw(0, match);
    Canvas diff(230, 180);
    const auto a = with->Pixels(), b = without->Pixels();
    RECT box = {230, 180, 0, 0};
    for (int y = 0; y < 180; ++y)
      for (int x = 0; x < 230; ++x)
        if (a[size_t(y) * 230 + x] != b[size_t(y) * 230 + x])
          box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                 std::max<LONG>(box.bottom, y + 1)};
    const LONG d = (match == 3 || match == 6) ? 17 : 3;
    EXPECT_EQ(Str(box), Str(RECT{15, 90 - 67 + d, 36, 90 - 67 + d + 27})) << int(match);
  }
  draw(0, 0)->Write("preview_quality_colour.png");
  draw(1, 3)->Write("preview_quality_grey.png");
  draw(2, 3, 1)->Write("preview_quality_two_colours.png");
  // Without the picture resources: the white pane with its frame, no badge, the target's palette
  // unchanged.
  HMODULE dlg = LoadLibraryW(folder_.WinPath("ZEDQ_DLG.DLL").c_str());
  ASSERT_NE(dlg, nullptr);
  HINSTANCE img = GetImgResInstance();
  SetImgResInst(dlg);
  Canvas white(230, 180, RGB(1, 2, 3));
  {
    HBRUSH b = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RECT r = {0, 0, 230, 180};
    FillRect(white.dc(), &r, b);
    DrawSunkenFrame(white.dc(), &pane);
  }
  oem().nColorMode = 2, oem().nSelectTwoColors = 3, oem().nColorMatch = 0;
  Canvas got(230, 180, RGB(1, 2, 3));
  HGDIOBJ palBefore = GetCurrentObject(got.dc(), OBJ_PAL);
  DrawQualityPreview(got.dc(), &pane, &page_, FALSE);
  EXPECT_EQ(GetCurrentObject(got.dc(), OBJ_PAL), palBefore);
  SetImgResInst(img);
  FreeLibrary(dlg);
  EXPECT_TRUE(got.Pixels() == white.Pixels());

  // 8-bit pictures too short for the 256 colours their palette is made from count as missing:
  // nothing is read past them and the pane stays white with its frame.
  HMODULE shortPictures =
      LoadLibraryW(zplat::WindowsPathFromLinux(std::string(TEST_MODULE_DIR) + "/ZEDQ_TDLG.DLL").c_str());
  ASSERT_NE(shortPictures, nullptr);
  SetImgResInst(shortPictures);
  oem().nColorMode = 0, oem().nColorMatch = 0;
  Canvas shortGot(230, 180, RGB(1, 2, 3));
  DrawQualityPreview(shortGot.dc(), &pane, &page_, FALSE);
  SetImgResInst(img);
  FreeLibrary(shortPictures);
  EXPECT_TRUE(shortGot.Pixels() == white.Pixels());
}

// --- Records with values outside their lists -----------------------------------------------------

TEST_F(PreviewTest, RecordsOutsideTheirListsDrawASoundPicture) {
  // Every listed field outside its list at once: no paper picture (orientation 9), the frame's
  // rectangle at the inset, the tiled background, the label and the copies still drawn.
  OEMDEV& o = oem();
  o.nOrientation = 9, o.nPaperSize = -5, o.nOutPaperSize = 9999, o.bNup = 1, o.nNup = 200, o.nPageLayout = 99;
  o.nDuplex = 77, o.nBinding = 250, o.bStaple = 1, o.nStapleMode = 99, o.bPunch = 1, o.nPunchNum = 200;
  o.bLayout = 1, o.nLayoutMode = 200, o.nColorMode = 255, o.nColorMatch = 200, o.nSelectTwoColors = 200;
  o.nBookletOrder = 9, o.bWmk = 1, o.WmkInfo.nAngle = -32768, o.WmkInfo.ptWmkPos = {INT32_MIN, INT32_MAX};
  o.nCopies = 65535, o.bScaleAuto = 0, o.nScale = -32768, o.nPosterMarginLine = 9, o.bMusenToji = 0;
  Canvas target(230, 280, RGB(1, 2, 3));
  Preview(target);
  EXPECT_EQ(Str(target.Changed(RGB(1, 2, 3))), "(0,0,230,280)");
  target.Write("preview_bad_record.png");
  RECT paper, picture;
  BOOL land;
  Canvas scratch(230, 280);
  DrawPaperPicture(scratch.dc(), &kInner, &o, &paper, &land, &picture);
  EXPECT_EQ(Str(picture), "(0,0,0,0)");
  Canvas q(230, 180, RGB(1, 2, 3));
  const RECT pane = {0, 0, 230, 180};
  DrawQualityPreview(q.dc(), &pane, &page_, FALSE);
  EXPECT_EQ(Str(q.Changed(RGB(1, 2, 3))), "(0,0,230,180)");

  // Random records: every byte a preview reads drawn from its whole range. Nothing crashes or
  // reads outside a table (the sanitizer build runs this too), and the picture always reaches the
  // target.
  std::mt19937 rng(30);
  const OEMDEV base = oem();
  PreviewHoldArea* hold = GetPreviewHoldArea(&page_);
  ASSERT_NE(hold, nullptr);
  std::vector<PaperListEntry> papers(3);
  std::memset(papers.data(), 0, sizeof(PaperListEntry) * papers.size());
  for (PaperListEntry& e : papers)
    lstrcpynW(e.szName, u"Card stock of a long name, cut to size", OPTION_NAME_SIZE);
  SheetPaperLists* lists = GetSheetPaperLists(&page_);
  ASSERT_NE(lists, nullptr);
  lists->pPaperList = lists->pOutPaperList = papers.data();
  lists->nPaperList = lists->nOutPaperList = LONG(papers.size());
  for (int i = 0; i < 150; ++i) {
    oem() = base;
    auto b = [&] { return BYTE(rng() & 0xFF); };
    auto small = [&](int n) { return BYTE(rng() % n); };
    o.nOrientation = small(4), o.bNup = b(), o.nNup = small(12), o.nPageLayout = small(10),
    o.nDuplex = small(6);
    o.nBinding = small(20), o.bBinding = b(), o.bMusenToji = small(2), o.bStaple = b(),
    o.nStapleMode = small(10);
    o.bPunch = b(), o.nPunchNum = small(14), o.bLayout = b(), o.nLayoutMode = small(8),
    o.nColorMode = small(6);
    o.nColorMatch = small(12), o.nSelectTwoColors = small(9), o.nBookletOrder = small(6), o.bWmk = b();
    o.WmkInfo.nAngle = SHORT(rng()),
    o.WmkInfo.ptWmkPos = {int32_t(rng() % 300) - 150, int32_t(rng() % 300) - 150};
    o.bNupBorder_ui = b(), o.bPageBorder = small(3), o.bBookletBorder = b(), o.bOverlay = b();
    o.nOverlay_Switch_op = small(5), o.bCenterStapleFold = b(), o.bFolding = b(), o.nPosterMarginLine = b();
    o.bScaleAuto = small(2), o.nScale = SHORT(rng() % 500);
    if (i % 3 == 0)
      o.nOrientation = b(), o.nNup = b(), o.nDuplex = b(), o.nBinding = b(), o.nLayoutMode = b();
    g_pCmnDevCap->BookletPrint = small(2), g_pCmnDevCap->BindingEdge = small(2);
    g_pCmnDevCap->Overlay_DlgType = small(4);
    // The papers of the label: listed codes, the user size, the same-as and twice codes, a custom
    // size, a form, anything; sizes and units from their whole range.
    static const SHORT kCodes[] = {9, 256, 356, 357, 358, 512, 0x1005, -1};
    auto code = [&] {
      const SHORT c = kCodes[rng() % 8];
      return c < 0 ? SHORT(rng()) : c;
    };
    o.nPaperSize = code(), o.nOutPaperSize = code(), o.nCopies = WORD(rng());
    o.byUnitInUserDefPaper = b(), o.byUnitOutUserDefPaper = b();
    o.sizInUserDefPaperMM = {SHORT(rng()), SHORT(rng())},
    o.sizOutUserDefPaperMM = {SHORT(rng()), SHORT(rng())};
    o.sizInUserDefPaperIN = {int32_t(rng()), int32_t(rng())};
    o.sizOutUserDefPaperIN = {int32_t(rng()), int32_t(rng())};
    g_pCmnDevCap->nPaperSizeFigure = small(2);
    for (PaperListEntry& e : papers) {
      e.nCode = code(), e.nWidth = LONG(rng()), e.nLength = LONG(rng()), e.nWidthFine = LONG(rng());
      e.nLengthFine = LONG(rng()), e.wUnit = WORD(rng());
    }
    // Held values from their whole range in random slots: drawn, then taken out again.
    for (size_t k = 0; k < sizeof hold->Table; ++k) reinterpret_cast<BYTE*>(&hold->Table)[k] = b();
    const OEMDEV drawn = oem();
    Canvas t(230, 280, RGB(1, 2, 3));
    Preview(t);
    ASSERT_EQ(Str(t.Changed(RGB(1, 2, 3))), "(0,0,230,280)") << "record " << i;
    ASSERT_EQ(std::memcmp(&drawn, &oem(), sizeof drawn), 0) << "record " << i;
  }
  hold->Table = {};
  lists->pPaperList = lists->pOutPaperList = nullptr;
  lists->nPaperList = lists->nOutPaperList = 0;
}

TEST_F(PreviewTest, ThirdsTruncateAndAutomaticBindingResolvesThroughThePaper) {
  // A frame 65 pixels wide split in thirds: the left cells end at 21, the right ones start at 43.
  const RECT f = {0, 0, 65, 40};
  oem().bNup = 1, oem().nNup = 3, oem().nPageLayout = 4;  // 6-up, 3 x 2 on a landscape picture: 1 3 4 6
  Canvas got(230, 280), want(230, 280);
  DrawPageArrangement(got.dc(), &f, &oem(), TRUE);
  DrawExpected(want.dc(), {{307, 308, (21 - 11) / 2, 20 - 14},
                           {311, 312, 43 + (22 - 11) / 2, 20 - 14},
                           {313, 314, (21 - 11) / 2, 40 - 14},
                           {317, 318, 43 + (22 - 11) / 2, 40 - 14}});
  EXPECT_TRUE(got.Pixels() == want.Pixels());

  // Two-sided printing of a portrait sheet with automatic binding on a paper whose row feeds by
  // the other edge resolves to top binding and shows the mark of code 6 below the paper.
  auto* row = const_cast<PaperSizeEntry*>(FindPaperSizeRow(g_pCmnDevCap, 9));
  ASSERT_NE(row, nullptr);
  const LONG feed = row->lFeedEdge;
  row->lFeedEdge = 1;
  oem() = {};
  oem().nOrientation = 1, oem().nPaperSize = 9, oem().nOutPaperSize = 357, oem().nDuplex = 2,
  oem().nBinding = 14;
  const RECT paper = {70, 95, 159, 212};
  Canvas mark(230, 280), wantMark(230, 280);
  DrawDuplexTurnMark(mark.dc(), &paper, &oem(), FALSE);
  row->lFeedEdge = feed;
  DrawExpected(wantMark.dc(), {{429, 430, 70 - 2, 212 - 29 + 6}});
  EXPECT_TRUE(mark.Pixels() == wantMark.Pixels());
}

}  // namespace
}  // namespace previewtest
