// The Easy Set combo's tooltip: tracking starts when the list drops and stops when it closes; a set
// without a comment shows nothing, a set with one shows it at the list's right edge, level with the
// item; an item scrolled out of the list hides the tip without destroying it.
#include <commctrl.h>
#include <gtest/gtest.h>
#include <windows.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include "easyset/combotip.h"
#include "startup.h"

namespace {

class ComboTipTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zplat::ResetUser();
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    page_ = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_NE(page_, nullptr);
    combo_ = CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, 10,
                             10, 150, 200, page_, reinterpret_cast<HMENU>(1132), nullptr, nullptr);
    ASSERT_NE(combo_, nullptr);
    for (const char16_t* name : {u"Default", u"Office", u"Posters"})
      SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    InitComboTip(&tip_);
    lstrcpynW(AddComboTipText(&tip_, 0, 255), u"", 256);
    lstrcpynW(AddComboTipText(&tip_, 1, 255), u"Two-sided, stapled", 256);
  }
  void TearDown() override {
    ResetComboTip(&tip_);
    if (page_) DestroyWindow(page_);
    zplat::ResetUser();
    HostTest::TearDown();
  }
  void Highlight(int i) {
    SendMessageW(combo_, CB_SETCURSEL, i, 0);
    UpdateComboTip(&tip_, page_, tip_.timerId);
  }
  std::u16string TipText() {
    WCHAR text[256] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = page_;
    tool.lpszText = text;
    SendMessageW(tip_.hTooltip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
    return text;
  }

  HWND page_ = nullptr;
  HWND combo_ = nullptr;
  EasySetComboTip tip_{};
};

TEST_F(ComboTipTest, FollowsTheHighlightedSetWhileTheListIsOpen) {
  SendMessageW(combo_, CB_SHOWDROPDOWN, TRUE, 0);
  ComboTipOnCommand(&tip_, page_, MAKEWPARAM(1132, CBN_DROPDOWN), nullptr);
  ASSERT_NE(tip_.timerId, 0u);
  EXPECT_EQ(tip_.hCombo, combo_);
  EXPECT_EQ(tip_.lastSelection, -1);

  Highlight(0);  // no comment: no tip
  EXPECT_EQ(tip_.hTooltip, nullptr);

  Highlight(1);
  ASSERT_NE(tip_.hTooltip, nullptr);
  EXPECT_EQ(TipText(), u"Two-sided, stapled");
  EXPECT_TRUE(IsWindowVisible(tip_.hTooltip));
  EXPECT_EQ(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(tip_.hTooltip, GWLP_HINSTANCE)), GetModuleInst())
      << "the tip belongs to the driver module, whatever window it stands by";
  HWND dropped = FindWindowW(u"ComboLBox", nullptr);
  ASSERT_NE(dropped, nullptr);
  RECT list{}, tip{};
  GetWindowRect(dropped, &list);
  GetWindowRect(tip_.hTooltip, &tip);
  EXPECT_EQ(tip.left, list.right) << "at the right edge of the open list";
  const LONG item = static_cast<LONG>(SendMessageW(combo_, CB_GETITEMHEIGHT, 0, 0));
  EXPECT_EQ(tip.top, list.top + item) << "level with the second item";

  Highlight(0);  // back to a set without a comment: the tip goes
  EXPECT_EQ(tip_.hTooltip, nullptr);

  // A tick of another timer changes nothing.
  SendMessageW(combo_, CB_SETCURSEL, 1, 0);
  UpdateComboTip(&tip_, page_, tip_.timerId + 1);
  EXPECT_EQ(tip_.hTooltip, nullptr);

  UpdateComboTip(&tip_, page_, tip_.timerId);
  HWND shown = tip_.hTooltip;
  ASSERT_NE(shown, nullptr);
  SendMessageW(combo_, CB_SHOWDROPDOWN, FALSE, 0);
  ComboTipOnCommand(&tip_, page_, MAKEWPARAM(1132, CBN_CLOSEUP), nullptr);
  EXPECT_FALSE(IsWindow(shown));
  EXPECT_EQ(tip_.hTooltip, nullptr);
  EXPECT_EQ(tip_.timerId, 0u);
  EXPECT_EQ(tip_.hCombo, nullptr);
  // Not tracking: ticks do nothing.
  UpdateComboTip(&tip_, page_, 0);
  EXPECT_EQ(tip_.hTooltip, nullptr);
}

TEST_F(ComboTipTest, AnItemOutsideTheVisibleListHidesTheTipWithoutDestroyingIt) {
  SendMessageW(combo_, CB_SHOWDROPDOWN, TRUE, 0);
  ComboTipOnCommand(&tip_, page_, MAKEWPARAM(1132, CBN_DROPDOWN), nullptr);
  Highlight(1);
  ASSERT_NE(tip_.hTooltip, nullptr);
  ASSERT_TRUE(IsWindowVisible(tip_.hTooltip));
  // The list scrolled past the item.
  SendMessageW(combo_, CB_SETTOPINDEX, 2, 0);
  ASSERT_EQ(SendMessageW(combo_, CB_GETTOPINDEX, 0, 0), 2);
  UpdateComboTip(&tip_, page_, tip_.timerId);
  EXPECT_TRUE(IsWindow(tip_.hTooltip));
  EXPECT_FALSE(IsWindowVisible(tip_.hTooltip));
  SendMessageW(combo_, CB_SHOWDROPDOWN, FALSE, 0);
  ComboTipOnCommand(&tip_, page_, MAKEWPARAM(1132, CBN_CLOSEUP), nullptr);
}

}  // namespace
