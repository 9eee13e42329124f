// The text-fit diagnostic: its trigger, its fit rules and its lines.
#include "dialogs_fixture.h"
#include "framework/cliptest.h"

namespace dialogstest {
namespace {

using ClipTest = DialogsTest;
using zplat::test::OpenedPrinter;

// The debugger output lines written since the last Mark().
size_t g_mark = 0;
// The log is not emptied; this keeps only its current length, so output written earlier by the
// fixture or a previous case stays out of what Lines() returns.
void Mark() {
  g_mark = zplat::DebugOutputLog().size();
}
// Copies the tail of the log from g_mark on and leaves the mark where it is, so two calls in a row
// give the same lines. The log must not have shrunk since Mark(), or the start iterator would lie
// past the end.
std::vector<std::u16string> Lines() {
  const auto& log = zplat::DebugOutputLog();
  return std::vector<std::u16string>(log.begin() + static_cast<std::ptrdiff_t>(g_mark), log.end());
}

// Sets all three left keys on each call, so nothing carries over from the call before. The
// right-hand and the generic key codes are left as they are.
void HoldKeys(bool shift, bool ctrl, bool alt) {
  zplat::SetKeyState(VK_LSHIFT, shift);
  zplat::SetKeyState(VK_LCONTROL, ctrl);
  zplat::SetKeyState(VK_LMENU, alt);
}

TEST_F(ClipTest, TheLevelNeedsAllThreeLeftKeysAndTheClipTestValue) {
  OpenedPrinter printer(PRINTER_ALL_ACCESS);
  HoldKeys(true, true, true);
  // The keys are already down here, so the 0 can come only from the absent value.
  EXPECT_EQ(IsClipTestOn(nullptr, printer), 0);  // no value stored
  DWORD three = 3;
  ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"ClipTest"), REG_DWORD,
                            reinterpret_cast<LPBYTE>(&three), sizeof three),
            (DWORD)ERROR_SUCCESS);
  EXPECT_EQ(IsClipTestOn(nullptr, printer), 3);
  // Each row releases exactly one key, so a failing row names the key that was not required.
  struct Keys {
    bool shift, ctrl, alt;
  } notAll[] = {{false, true, true}, {true, false, true}, {true, true, false}};
  for (auto& k : notAll) {
    HoldKeys(k.shift, k.ctrl, k.alt);
    EXPECT_EQ(IsClipTestOn(nullptr, printer), 0) << k.shift << k.ctrl << k.alt;
  }
  // The right-hand keys do not count.
  HoldKeys(false, true, true);
  // The left Shift is up while the right one and the side-neutral code are down, so a check made
  // through VK_SHIFT would wrongly answer 3 here.
  zplat::SetKeyState(VK_RSHIFT, true);
  zplat::SetKeyState(VK_SHIFT, true);
  EXPECT_EQ(IsClipTestOn(nullptr, printer), 0);
  // A value too large for the four-byte read gives no report.
  HoldKeys(true, true, true);
  // The first four bytes read as 2 on their own, which is a working level, so the 0 shows that an
  // oversized value is dropped and not cut down to its first four bytes.
  BYTE big[8] = {2, 0, 0, 0, 0, 0, 0, 0};
  SetPrinterDataW(printer, const_cast<LPWSTR>(u"ClipTest"), REG_BINARY, big, sizeof big);
  EXPECT_EQ(IsClipTestOn(nullptr, printer), 0);
}

TEST_F(ClipTest, TheFitRulesOfTheReportAndOfTheTooltips) {
  // The available width is width less margin and extra. The report allows 95 % of it, rounded
  // down, but keeps at least 4 pixels free: 90 gives 85, while 60 would give 57 and so gives 56.
  // The tooltip rule takes the whole available width when the 95 % limit leaves 4 pixels or more,
  // and otherwise uses the same 4-pixel reserve.
  struct Case {
    LONG width, margin, extra, text;
    BOOL report;
    LONG tooltip;
  } cases[] = {
      {100, 10, 0, 85, TRUE, 1},                               // available 90, allowed 85
      {100, 10, 0, 86, FALSE, 1},                              // the tooltip rule allows the whole 90
      {100, 10, 0, 91, FALSE, 0}, {60, 0, 0, 56, TRUE, 1},     // available 60: 57 would leave 3 pixels, so 56
      {60, 0, 0, 57, FALSE, 0},   {100, 0, 0, 100, FALSE, 1},  // the tooltip accepts the whole of 100
      {130, 23, 7, 95, TRUE, 1},                               // both margins are taken off
      {130, 23, 7, 96, FALSE, 1},
  };
  for (auto& c : cases) {
    EXPECT_EQ(ClipTestReport(CLIPTEST_PUSHBUTTON, nullptr, c.width, c.text, c.margin, c.extra, u"x", 1),
              c.report)
        << c.width << " " << c.text;
    EXPECT_EQ(ClipTestFits(CLIPTEST_COMBOITEM, c.width, c.text, c.margin, c.extra), c.tooltip)
        << c.width << " " << c.text;
  }
}

TEST_F(ClipTest, LinesFollowTheLevel) {
  // With a width of 100 and a margin of 10 the limit is 85, so 85 fits and 86 does not. Levels 2
  // and 4 write only texts that do not fit; levels 3 and 4 append the measurements. The list name
  // is passed in every case but appears only for the item kinds.
  struct Case {
    LONG level, kind, text;
    const char16_t* line;  // nullptr: no line
  } cases[] = {
      {2, CLIPTEST_STATIC, 85, nullptr},
      {2, CLIPTEST_STATIC, 86, u"Check!! \"Text\"\n"},
      {2, CLIPTEST_LISTITEM, 86, u"Check!!   List -- \"Text\"\n"},
      {1, CLIPTEST_STATIC, 85, u"Ok      \"Text\"\n"},
      {7, CLIPTEST_COMBOITEM, 85, u"Ok        List -- \"Text\"\n"},
      {3, CLIPTEST_STATIC, 85,
       u"Ok      \"Text\"        #[DisplayWidth: 85, CharWidth: 85, Ctrl: 100, Mrgn: 10, MrgnAdd: 0]#\n"},
      {3, CLIPTEST_COMBOITEM, 86,
       u"Check!!   List -- \"Text\"        #[DisplayWidth: 85, CharWidth: 86, Ctrl: 100, Mrgn: 10, MrgnAdd: "
       u"0]#\n"},
      {4, CLIPTEST_STATIC, 85, nullptr},
      {4, CLIPTEST_STATIC, 86,
       u"Check!! \"Text\"        #[DisplayWidth: 85, CharWidth: 86, Ctrl: 100, Mrgn: 10, MrgnAdd: 0]#\n"},
  };
  for (auto& c : cases) {
    Mark();
    ClipTestReport(c.kind, u"List", 100, c.text, 10, 0, u"Text", c.level);
    std::vector<std::u16string> expected;
    // Without a line the expected vector stays empty, so the comparison also fails when a silent
    // case writes something or a case writes two lines.
    if (c.line) expected.push_back(c.line);
    EXPECT_EQ(Lines(), expected) << c.level << " " << c.kind << " " << c.text;
  }
  Mark();
  ClipTestBanner(u"Layout", TRUE);
  ClipTestBanner(u"Layout", FALSE);
  EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"********** Layout Start  ********************\n",
                                                  u"********** Layout Finish ********************\n"}));
}

// Measures the text literally, ampersands included, so callers pass it as it is drawn. The
// control's own font is selected because the width in the DC's default font could differ; the old
// font goes back before the DC is released.
LONG Measure(HWND hDlg, HWND hCtrl, const char16_t* text) {
  HDC hdc = GetDC(hDlg);
  HGDIOBJ old = SelectObject(hdc, reinterpret_cast<HFONT>(SendMessageW(hCtrl, WM_GETFONT, 0, 0)));
  SIZE size = {};
  GetTextExtentPoint32W(hdc, text, lstrlenW(text), &size);
  SelectObject(hdc, old);
  ReleaseDC(hDlg, hdc);
  return size.cx;
}

TEST_F(ClipTest, ControlsAndListsOfADialogAreMeasuredWithTheirFontAndHiddenOnesSkipped) {
  std::vector<zplat::test::DialogItem> items = {
      {1001, u"BUTTON", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, u"&Print && Save", 80, 14},
      {1002, u"STATIC", WS_CHILD, u"Hidden text", 80, 10},
      {1003, u"COMBOBOX", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, u"", 60, 80},
      {1004, u"LISTBOX", WS_CHILD | WS_VISIBLE, u"", 60, 40}};
  std::vector<WORD> t = zplat::test::DialogTemplate(WS_POPUP | WS_VISIBLE, 200, 150, items);
  HWND dlg = CreateDialogIndirectParamW(
      nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), nullptr,
      [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  ASSERT_NE(dlg, nullptr);
  std::u16string longItem(400, u'W');  // longer than the 256-character read
  SendDlgItemMessageW(dlg, 1003, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"A4"));
  SendDlgItemMessageW(dlg, 1003, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(longItem.c_str()));
  SendDlgItemMessageW(dlg, 1004, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Letter"));
  ShowWindow(GetDlgItem(dlg, 1002), SW_HIDE);
  Mark();

  HWND button = GetDlgItem(dlg, 1001);
  RECT rc;
  GetWindowRect(button, &rc);
  const LONG width = rc.right - rc.left, measured = Measure(dlg, button, u"Print & Save");
  // Guards the test itself: if both spellings had the same width, the CharWidth expected below
  // could not show whether the mnemonic marks were removed before measuring.
  EXPECT_NE(measured, Measure(dlg, button, u"&Print && Save"));

  // Level 3 writes a line for fitting and overlong texts alike, so a missing line below means that
  // the control was skipped, not that its text fitted.
  ClipTestControl(dlg, 1001, CLIPTEST_PUSHBUTTON, 0, 3);
  ClipTestControl(dlg, 1002, CLIPTEST_STATIC, 0, 3);  // hidden: no line
  ClipTestControl(dlg, 1999, CLIPTEST_STATIC, 0, 3);  // missing: no line
  ASSERT_EQ(Lines().size(), 1u);
  const LONG available = width - 10;
  // The report's limit is worked out again here because the button's pixel width depends on the
  // dialog font. An available width of 90 gives 85; 60 gives 56.
  const LONG allowed = available - static_cast<LONG>(available * 0.95) < 4
                           ? available - 4
                           : static_cast<LONG>(available * 0.95);
  std::string w = std::to_string(width), m = std::to_string(measured), a = std::to_string(allowed);
  // Both verdicts are padded to seven characters, which keeps the quoted texts in one column.
  std::u16string expected = std::u16string(measured <= allowed ? u"Ok     " : u"Check!!") +
                            u" \"Print & Save\"        #[DisplayWidth: " +
                            std::u16string(a.begin(), a.end()) + u", CharWidth: " +
                            std::u16string(m.begin(), m.end()) + u", Ctrl: " +
                            std::u16string(w.begin(), w.end()) + u", Mrgn: 10, MrgnAdd: 0]#\n";
  EXPECT_EQ(Lines()[0], expected);

  Mark();
  ClipTestComboItems(dlg, 1003, u"PaperSize", 0, 1);
  ClipTestListItems(dlg, 1004, u"Media", 0, 1);
  std::vector<std::u16string> lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], u"Ok        PaperSize -- \"A4\"\n");
  // The 400 characters arrive as 255, since the 256-character buffer also holds the terminator.
  EXPECT_EQ(lines[1], u"Check!!   PaperSize -- \"" + std::u16string(255, u'W') + u"\"\n");
  EXPECT_EQ(lines[2], u"Ok        Media -- \"Letter\"\n");

  // The items stay in the combo box, so the empty output that follows is due to its being hidden.
  ShowWindow(GetDlgItem(dlg, 1003), SW_HIDE);
  EXPECT_TRUE(IsControlHidden(dlg, 1003));
  Mark();
  ClipTestComboItems(dlg, 1003, u"PaperSize", 0, 1);
  EXPECT_TRUE(Lines().empty());
  DestroyWindow(dlg);
}

TEST_F(ClipTest, ComboItemTooltipsTestOnlyTheLongItemCombosAgainstTheOpenList) {
  std::vector<zplat::test::DialogItem> items = {
      {1144, u"COMBOBOX", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, u"", 60, 80},
      {1001, u"COMBOBOX", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, u"", 60, 80},
      {1300, u"LISTBOX", WS_CHILD | WS_VISIBLE | WS_VSCROLL, u"", 60, 40},
      {1301, u"LISTBOX", WS_CHILD | WS_VISIBLE, u"", 60, 40}};
  std::vector<WORD> t = zplat::test::DialogTemplate(WS_POPUP | WS_VISIBLE, 300, 150, items);
  HWND dlg = CreateDialogIndirectParamW(
      nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), nullptr,
      [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  ASSERT_NE(dlg, nullptr);
  HWND combo = GetDlgItem(dlg, 1144), scrolled = GetDlgItem(dlg, 1300), plain = GetDlgItem(dlg, 1301);
  // Fixed pixel sizes replace those from the template, so the thresholds below can be computed
  // from 200 whatever the dialog font.
  MoveWindow(scrolled, 0, 0, 200, 60, FALSE);
  MoveWindow(plain, 0, 0, 200, 60, FALSE);
  // The longest run of W that is at most the threshold wide, for a margin and an extra margin of 20.
  auto longest = [&](LONG threshold) {
    // Grows the text while one more W still fits, so the result is within the threshold and the
    // result plus one W is beyond it. That gives the last accepted and the first refused text for
    // any font.
    std::u16string text;
    while (Measure(combo, combo, (text + u"W").c_str()) <= threshold) text += u"W";
    return text;
  };
  const LONG withBar = 200 - 23 - 20;  // 157: 95 % would leave 8
  // The margin of 23 includes room for a scroll bar, which this list does not have, so the bar's
  // width is given back. With a 17-pixel bar the margin would be 6 and the threshold 174 instead
  // of 157.
  const LONG withoutBar = 200 - (23 - GetSystemMetrics(SM_CXVSCROLL)) - 20;
  const std::u16string fits = longest(withBar);
  EXPECT_EQ(ClipTestDrawnItem(combo, scrolled, fits.c_str()), 1);
  EXPECT_EQ(ClipTestDrawnItem(combo, scrolled, (fits + u"W").c_str()), 0);
  const std::u16string fitsPlain = longest(withoutBar);
  EXPECT_EQ(ClipTestDrawnItem(combo, plain, fitsPlain.c_str()), 1) << "no scroll bar: its width is room";
  EXPECT_EQ(ClipTestDrawnItem(combo, plain, (fitsPlain + u"W").c_str()), 0);
  // Other combo boxes, a missing text and a hidden combo box are not tested.
  EXPECT_EQ(ClipTestDrawnItem(GetDlgItem(dlg, 1001), scrolled, (fits + u"WWWW").c_str()), 1);
  // An item that is not tested gets 1, the same answer as one that fits.
  EXPECT_EQ(ClipTestDrawnItem(combo, scrolled, nullptr), 1);
  // The text checked next was refused with 0 while the combo box was visible, so only its hidden
  // state can turn the answer into 1.
  ShowWindow(combo, SW_HIDE);
  EXPECT_EQ(ClipTestDrawnItem(combo, scrolled, (fits + u"W").c_str()), 1);
  DestroyWindow(dlg);
}

}  // namespace
}  // namespace dialogstest
