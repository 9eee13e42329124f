// The keyboard state, the system parameters and the frame controls, as Windows gives them.
#include <cstring>

#include "user_fixture.h"
#include "zplat/gdi_test.h"
#include "zplat/gdi_window.h"

using namespace usertest;

namespace {

using SystemTest = UserTest;

TEST_F(SystemTest, KeyboardStateHoldsTheDownAndToggledBitsOfEveryKey) {
  zplat::SetKeyState(VK_LSHIFT, true);
  zplat::SetKeyState(VK_LCONTROL, true);
  zplat::SetKeyState(VK_CAPITAL, false, true);
  zplat::SetKeyState(VK_NUMLOCK, true, true);
  BYTE keys[256];
  memset(keys, 0xEE, sizeof keys);
  ASSERT_TRUE(GetKeyboardState(keys));
  EXPECT_EQ(keys[VK_LSHIFT], 0x80);
  EXPECT_EQ(keys[VK_LCONTROL], 0x80);
  EXPECT_EQ(keys[VK_CAPITAL], 0x01);
  EXPECT_EQ(keys[VK_NUMLOCK], 0x81);
  EXPECT_EQ(keys[VK_LMENU], 0);  // every other key is written too
  EXPECT_EQ(keys[0], 0);
  EXPECT_EQ(keys[255], 0);

  SetLastError(0);
  EXPECT_FALSE(GetKeyboardState(nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOACCESS);
}

TEST_F(SystemTest, SystemParametersGiveTheWorkAreaAndTheNonClientMetrics) {
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.left, 0);
  EXPECT_EQ(work.top, 0);
  EXPECT_EQ(work.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_LT(work.bottom, GetSystemMetrics(SM_CYSCREEN));  // the task bar is not part of it

  // The current structure and the one without iPaddedBorderWidth are both accepted; the shorter
  // one leaves the bytes after it alone.
  for (UINT size : {(UINT)sizeof(NONCLIENTMETRICSW), (UINT)offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth)}) {
    NONCLIENTMETRICSW m;
    memset(&m, 0x5A, sizeof m);
    m.cbSize = size;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, size, &m, 0)) << size;
    EXPECT_EQ(m.cbSize, size);
    EXPECT_EQ(m.iScrollWidth, GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(m.iCaptionHeight + m.iBorderWidth, GetSystemMetrics(SM_CYCAPTION));
    EXPECT_LT(m.lfMessageFont.lfHeight, 0);  // a character height in pixels
    EXPECT_NE(m.lfMessageFont.lfFaceName[0], 0);
    HFONT f = CreateFontIndirectW(&m.lfMessageFont);  // usable as it stands
    EXPECT_NE(f, nullptr);
    DeleteObject(f);
    if (size < sizeof m) {
      EXPECT_EQ(m.iPaddedBorderWidth, 0x5A5A5A5A);
    }
  }

  struct Bad {
    UINT action, uiParam, cbSize;
    DWORD error;
  } bad[] = {{SPI_GETNONCLIENTMETRICS, sizeof(NONCLIENTMETRICSW), 0, ERROR_INVALID_PARAMETER},
             {SPI_GETNONCLIENTMETRICS, 0, sizeof(NONCLIENTMETRICSW), ERROR_INVALID_PARAMETER},
             {SPI_GETNONCLIENTMETRICS, sizeof(NONCLIENTMETRICSW), 100, ERROR_INVALID_PARAMETER},
             {0x7FFF, 0, sizeof(NONCLIENTMETRICSW), ERROR_INVALID_SPI_VALUE}};
  for (auto& b : bad) {
    NONCLIENTMETRICSW m{};
    m.cbSize = b.cbSize;
    SetLastError(0);
    EXPECT_FALSE(SystemParametersInfoW(b.action, b.uiParam, &m, 0)) << b.action << " " << b.cbSize;
    EXPECT_EQ(GetLastError(), b.error) << b.action << " " << b.cbSize;
    EXPECT_EQ(m.iScrollWidth, 0);  // nothing written on failure
  }
  SetLastError(0);
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETWORKAREA, 0, nullptr, 0));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);

  LOGFONTW icon{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof icon, &icon, 0));
  EXPECT_NE(icon.lfFaceName[0], 0);
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETICONTITLELOGFONT, 10, &icon, 0));
}

// Pixels of a 40 x 40 surface that are not the starting white, inside r.
int Marked(HDC dc, const RECT& r, COLORREF colour = CLR_INVALID) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      COLORREF p = ZPlatGdiReadPixel(dc, x, y);
      if (colour == CLR_INVALID ? p != RGB(255, 255, 255) : p == colour) ++n;
    }
  return n;
}

class FrameControlTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    dc = ZPlatGdiCreateSurfaceDC(40, 40);
    ASSERT_NE(dc, nullptr);
    Clear();
  }
  void TearDown() override {
    ZPlatGdiReleaseSurfaceDC(dc);
    UserTest::TearDown();
  }
  void Clear() {
    RECT all{0, 0, 40, 40};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    DeleteObject(white);
  }
  HDC dc = nullptr;
};

TEST_F(FrameControlTest, CheckBoxesAreDrawnSquareAndMarkedOnlyWhenChecked) {
  // A wide rectangle: the box is the square centred in it, nothing is drawn beside it.
  RECT r{0, 10, 40, 26};
  ASSERT_TRUE(DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK));
  EXPECT_EQ(Marked(dc, RECT{0, 0, 12, 40}), 0);
  EXPECT_EQ(Marked(dc, RECT{28, 0, 40, 40}), 0);
  EXPECT_GT(Marked(dc, RECT{12, 10, 28, 26}), 0);
  EXPECT_EQ(r.left, 0);  // DFCS_ADJUSTRECT is absent: the rectangle stays
  RECT inside{15, 13, 25, 23};
  int textUnchecked = Marked(dc, inside, GetSysColor(COLOR_BTNTEXT));
  EXPECT_EQ(textUnchecked, 0);

  Clear();
  ASSERT_TRUE(DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED));
  EXPECT_GT(Marked(dc, inside, GetSysColor(COLOR_BTNTEXT)), 8);

  Clear();  // an inactive check mark is grey
  ASSERT_TRUE(DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE));
  EXPECT_EQ(Marked(dc, inside, GetSysColor(COLOR_BTNTEXT)), 0);
  EXPECT_GT(Marked(dc, inside, GetSysColor(COLOR_GRAYTEXT)), 8);

  Clear();  // a radio button's dot is round: the corners of its square stay white
  RECT sq{10, 10, 26, 26};
  ASSERT_TRUE(DrawFrameControl(dc, &sq, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED));
  EXPECT_EQ(ZPlatGdiReadPixel(dc, 10, 10), RGB(255, 255, 255));
  EXPECT_EQ(ZPlatGdiReadPixel(dc, 25, 25), RGB(255, 255, 255));
  EXPECT_EQ(ZPlatGdiReadPixel(dc, 18, 18), GetSysColor(COLOR_BTNTEXT));
}

TEST_F(FrameControlTest, PushButtonsAdjustTheRectangleToTheirInsideOnRequest) {
  RECT r{5, 5, 35, 25};
  ASSERT_TRUE(DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT));
  EXPECT_EQ(r.left, 5 + GetSystemMetrics(SM_CXEDGE));
  EXPECT_EQ(r.top, 5 + GetSystemMetrics(SM_CYEDGE));
  EXPECT_EQ(r.right, 35 - GetSystemMetrics(SM_CXEDGE));
  EXPECT_EQ(r.bottom, 25 - GetSystemMetrics(SM_CYEDGE));
  EXPECT_EQ(ZPlatGdiReadPixel(dc, 20, 15), GetSysColor(COLOR_BTNFACE));
  // Raised: light at the top left, dark at the bottom right; pushed, the other way round.
  EXPECT_EQ(ZPlatGdiReadPixel(dc, 5, 5), GetSysColor(COLOR_3DHILIGHT));
  EXPECT_EQ(ZPlatGdiReadPixel(dc, 34, 24), GetSysColor(COLOR_3DDKSHADOW));
  RECT again{5, 5, 35, 25};
  ASSERT_TRUE(DrawFrameControl(dc, &again, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED));
  EXPECT_EQ(ZPlatGdiReadPixel(dc, 5, 5), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(again.left, 5);
}

TEST_F(FrameControlTest, ScrollArrowsCaptionsAndMenuGlyphsAreDrawnAndUnknownKindsFail) {
  struct Case {
    UINT type, state;
  } drawn[] = {{DFC_SCROLL, DFCS_SCROLLUP},       {DFC_SCROLL, DFCS_SCROLLDOWN},
               {DFC_SCROLL, DFCS_SCROLLCOMBOBOX}, {DFC_SCROLL, DFCS_SCROLLSIZEGRIP},
               {DFC_CAPTION, DFCS_CAPTIONCLOSE},  {DFC_CAPTION, DFCS_CAPTIONHELP},
               {DFC_MENU, DFCS_MENUCHECK},        {DFC_MENU, DFCS_MENUARROW}};
  for (auto& c : drawn) {
    Clear();
    RECT r{4, 4, 24, 24};
    EXPECT_TRUE(DrawFrameControl(dc, &r, c.type, c.state)) << c.type << "/" << c.state;
    EXPECT_GT(Marked(dc, RECT{4, 4, 24, 24}), 0) << c.type << "/" << c.state;
    EXPECT_EQ(Marked(dc, RECT{24, 0, 40, 40}), 0) << c.type << "/" << c.state;
  }
  // An up arrow is wider at the bottom than at the top, a down arrow the other way round.
  auto widthAt = [&](int y) { return Marked(dc, RECT{4, y, 24, y + 1}, GetSysColor(COLOR_BTNTEXT)); };
  Clear();
  RECT r{4, 4, 24, 24};
  DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLUP);
  int top = 0, bottom = 0;
  for (int y = 4; y < 24; ++y)
    if (widthAt(y)) {
      if (!top) top = widthAt(y);
      bottom = widthAt(y);
    }
  EXPECT_LT(top, bottom);

  Clear();
  struct Bad {
    UINT type, state;
  } bad[] = {{0, 0}, {9, 0}, {DFC_SCROLL, 7}, {DFC_CAPTION, 9}, {DFC_MENU, 3}};
  for (auto& b : bad) EXPECT_FALSE(DrawFrameControl(dc, &r, b.type, b.state)) << b.type << "/" << b.state;
  EXPECT_EQ(Marked(dc, RECT{0, 0, 40, 40}), 0);
  EXPECT_FALSE(DrawFrameControl(dc, nullptr, DFC_BUTTON, DFCS_BUTTONPUSH));
}

}  // namespace
