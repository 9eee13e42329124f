// Combo-box item tips: the rules' reason for the highlighted item while a list is open (a 100 ms
// timer of the virtual clock), the full text of a long item, and the selection kept when a list is
// left without a choice.
#include "controls_fixture.h"
#include "modeldata/optionrows.h"
#include "settings/featurecontrol.h"
#include "settings/ruleenv.h"

namespace controlstest {
namespace {

class ComboTips : public PageTest {
 public:
  // A staple combo box whose items name option rows, as the pages fill them.
  HWND StaplePage() {
    Page(110, {{1047, u"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, {10, 10, 150, 30}, u""},
               {1014, u"BUTTON", BS_AUTOCHECKBOX, {10, 150, 150, 170}, u"Collate"}});
    HWND combo = GetDlgItem(hPage_, 1047);
    const char* keys[] = {"StapleOff", "TwoStaplesLeft", "OneStapleLeftTop"};
    BindList(1047);
    for (int i = 0; i < 3; ++i) {
      MakeRow(i, keys[i]);
      const std::u16string name(keys[i], keys[i] + std::strlen(keys[i]));
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      SendMessageW(combo, CB_SETITEMDATA, i, reinterpret_cast<LPARAM>(&rows_[i]));
    }
    SendMessageW(combo, CB_SETEXTENDEDUI, TRUE, 0);
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    return combo;
  }
  void MakeRow(int i, const char* key) {
    rows_[i] = OptionEntry{};
    rows_[i].dwSize = sizeof(OptionEntry);
    std::strncpy(rows_[i].szKeyword, key, sizeof rows_[i].szKeyword - 1);
  }
  // The feature bound to the control lists these rows.
  void BindList(LONG lControlId) {
    const LONG row = FindFeatureByControl(g_pFeatureControlTable, lControlId);
    ASSERT_GE(row, 0);
    g_pFeatureControlTable[row].pOptionList = reinterpret_cast<BYTE*>(rows_);
  }
  void Command(HWND combo, WORD code) {
    SendMessageW(hPage_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), code), reinterpret_cast<LPARAM>(combo));
  }
  std::u16string HoverText() {
    HWND tip = GetComboHoverTipWindow();
    return tip ? ToolText(tip, hPage_) : u"<none>";
  }
  OptionEntry rows_[4] = {};
};

TEST_F(ComboTips, TheRulesReasonForTheHighlightedItemFollowsTheVirtualClock) {
  HWND combo = StaplePage();
  ComboTipText* tip = AddComboTipText(1047, "TwoStaplesLeft", 4096);
  ASSERT_NE(tip, nullptr);
  const std::u16string reason = u"Not with\\nthis paper.";
  std::copy(reason.begin(), reason.end(), tip->pszText);

  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  Command(combo, CBN_DROPDOWN);
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  zplat::AdvanceClock(99);
  EXPECT_EQ(GetComboHoverTipWindow(), nullptr);
  zplat::AdvanceClock(1);
  HWND hover = GetComboHoverTipWindow();
  ASSERT_NE(hover, nullptr);
  EXPECT_TRUE(IsWindowVisible(hover));
  EXPECT_EQ(HoverText(), u"Not with \nthis paper.");
  // Beside the open list, at the height of the item.
  RECT list = {}, at = {};
  GetWindowRect(FindWindowW(u"ComboLBox", nullptr), &list);
  GetWindowRect(hover, &at);
  const LONG itemHeight = static_cast<LONG>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
  EXPECT_EQ(at.left, list.right);
  EXPECT_EQ(at.top, list.top + itemHeight);

  // An item without a reason: the tip goes at the next tick.
  SendMessageW(combo, CB_SETCURSEL, 2, 0);
  zplat::AdvanceClock(100);
  EXPECT_EQ(GetComboHoverTipWindow(), nullptr);
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  zplat::AdvanceClock(100);
  ASSERT_NE(GetComboHoverTipWindow(), nullptr);

  // The list closes: tip and timer end; the clock moving on brings nothing back.
  Command(combo, CBN_CLOSEUP);
  EXPECT_EQ(GetComboHoverTipWindow(), nullptr);
  zplat::AdvanceClock(500);
  EXPECT_EQ(GetComboHoverTipWindow(), nullptr);
}

// The print-sides box numbers its items as the two-sided table the rules mark does (the tip of
// item 1 is the one the rules gave its row, "Duplex"); other boxes whose item data is no row of
// their list (numbers of another list, any other value) show no tip.
TEST_F(ComboTips, ItemNumbersAndForeignDataFindTheirTipOrNone) {
  Page(110, {{1286, u"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, {10, 10, 150, 30}, u""}});
  HWND sides = GetDlgItem(hPage_, 1286);
  for (int i = 0; i < 4; ++i) {
    SendMessageW(sides, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"side"));
    SendMessageW(sides, CB_SETITEMDATA, i, i);
  }
  std::copy_n(u"Two-sided needs duplex unit", 27, AddComboTipText(1286, "Duplex", 4096)->pszText);
  std::copy_n(u"No booklet", 10, AddComboTipText(1286, "Booklet", 4096)->pszText);
  SendMessageW(sides, CB_SHOWDROPDOWN, TRUE, 0);
  Command(sides, CBN_DROPDOWN);
  for (const auto& [item, text] :
       {std::pair{1, u"Two-sided needs duplex unit"}, std::pair{0, u"<none>"}, std::pair{2, u"No booklet"}}) {
    SendMessageW(sides, CB_SETCURSEL, item, 0);
    zplat::AdvanceClock(100);
    EXPECT_EQ(HoverText(), text) << item;
  }
  Command(sides, CBN_CLOSEUP);
  DestroyWindow(hPage_);

  // Data that is not the address of a row of the list is never read.
  BindList(1047);
  Page(110, {{1047, u"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, {10, 10, 150, 30}, u""}});
  HWND staple = GetDlgItem(hPage_, 1047);
  std::copy_n(u"reason", 6, AddComboTipText(1047, "TwoStaplesLeft", 4096)->pszText);
  for (LPARAM data : {LPARAM(1), LPARAM(0x10000), LPARAM(0x7FFF0000)}) {
    SendMessageW(staple, CB_RESETCONTENT, 0, 0);
    SendMessageW(staple, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"item"));
    SendMessageW(staple, CB_SETITEMDATA, 0, data);
    SendMessageW(staple, CB_SHOWDROPDOWN, TRUE, 0);
    Command(staple, CBN_DROPDOWN);
    SendMessageW(staple, CB_SETCURSEL, 0, 0);
    zplat::AdvanceClock(100);
    EXPECT_EQ(HoverText(), u"<none>") << data;
    Command(staple, CBN_CLOSEUP);
  }
}

TEST_F(ComboTips, AListLeftWithoutAChoiceKeepsItsSelection) {
  HWND combo = StaplePage();
  SendMessageW(combo, CB_SETCURSEL, 2, 0);
  zplat::ChooseComboItem(combo, 1, false);
  zplat::PumpMessages();
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  zplat::ChooseComboItem(combo, 1, true);
  zplat::PumpMessages();
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
}

class LongItems : public PageTest {};

TEST_F(LongItems, ALongItemShowsItsFullTextBesideTheOpenList) {
  // The watermark font box of a dialog that keeps its list itself (the direct form).
  Page(160, {{1350, u"COMBOBOX", CBS_DROPDOWNLIST, {10, 10, 110, 30}, u""},
             {1351, u"COMBOBOX", CBS_DROPDOWNLIST, {120, 10, 220, 150}, u""}});
  ComboItemTipList list = {};
  ResetComboItemTipList(&list);
  ASSERT_EQ(AllocComboItemTipList(&list, hPage_, 1), 1);
  SetWindowLongPtrW(hPage_, DWLP_USER, reinterpret_cast<LONG_PTR>(&list));
  ASSERT_EQ(SubclassComboItemTip(&list, hPage_, 1350, COMBO_TIP_FORM_DIRECT), 1);
  EXPECT_EQ(SubclassComboItemTip(&list, hPage_, 1351, COMBO_TIP_FORM_DIRECT), 0);  // the list is full
  HWND combo = GetDlgItem(hPage_, 1350);
  const std::u16string longName = u"A font name far too long for the narrow list of this box";
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Arial"));
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(longName.c_str()));

  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  zplat::PumpMessages();
  const HWND tip = list.hTipWnd;  // (the list is packed: members are read by value)
  ASSERT_NE(tip, nullptr);
  EXPECT_FALSE(IsWindowVisible(tip));  // "Arial" fits
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  InvalidateRect(FindWindowW(u"ComboLBox", nullptr), nullptr, TRUE);
  zplat::PumpMessages();
  EXPECT_TRUE(IsWindowVisible(tip));
  EXPECT_EQ(ToolText(tip, combo, reinterpret_cast<UINT_PTR>(combo)), longName);
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);

  // Freed: the combo box has its own procedure back and still works.
  FreeComboItemTipList(&list, hPage_);
  EXPECT_TRUE(list.pItems == nullptr);
  EXPECT_TRUE(list.hTipWnd == nullptr);
  EXPECT_FALSE(IsWindow(tip));
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 2);
  SetWindowLongPtrW(hPage_, DWLP_USER, reinterpret_cast<LONG_PTR>(&page_));
}

TEST_F(LongItems, ASheetKeepsItsListInItsWorkArea) {
  // The authentication-server box of a sheet's dialog: the list of the sheet, a tip 18 pixels in
  // from the box's left edge.
  Page(2171, {{2180, u"COMBOBOX", CBS_DROPDOWNLIST, {10, 10, 110, 30}, u""}});
  ResetSheetComboItemTips(&page_);
  ASSERT_EQ(InitComboItemTips(&page_, hPage_, 1), 1);
  ASSERT_EQ(AddComboItemTip(&page_, hPage_, 2180), 1);
  HWND combo = GetDlgItem(hPage_, 2180);
  const std::u16string longName = u"authentication-server-with-a-long-name.example.org";
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(longName.c_str()));
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  zplat::PumpMessages();
  ComboItemTipList* list = GetSheetComboItemTipList(&page_);
  ASSERT_NE(list, nullptr);
  HWND tip = list->hTipWnd;
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(IsWindowVisible(tip));
  RECT box = {}, at = {};
  GetWindowRect(combo, &box);
  GetWindowRect(tip, &at);
  EXPECT_EQ(at.left, box.left + 18);
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
  FreeSheetComboItemTips(&page_, hPage_);
  EXPECT_TRUE(GetSheetComboItemTipList(&page_)->pItems == nullptr);
  EXPECT_FALSE(IsWindow(tip));
}

}  // namespace
}  // namespace controlstest
