// Copy protect on a headless sheet context with a model copy that switches the feature on: the
// string, pattern and kind combos filled from the item lists (with the strings the simulated
// device reports), selected from and committed to the settings, and the stored password shown as
// text.
#include "copyprotect_fixture.h"

#include "devicelink/cipher/credentialcipher.h"
#include "devicelink/deviceacquireops.h"
#include "modeldata/capability.h"

namespace {

using namespace cptest;

// A dialog stand-in with the three combos the copy-protect dialogs share.
class CopyProtectCombosTest : public CopyProtectTest {
 protected:
  void SetUp() override {
    CopyProtectTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(MakeWindow());
  }
  void TearDown() override {
    if (window_) DestroyWindow(window_);
    CopyProtectTest::TearDown();
  }
  void MakeWindow() {
    window_ = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    for (int id : {COPYPROTECT_STRING_COMBO, COPYPROTECT_PATTERN_COMBO, kKindCombo})
      ASSERT_NE(nullptr,
                CreateWindowExW(0, u"COMBOBOX", u"",
                                WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL |
                                    (id == kKindCombo ? CBS_OWNERDRAWFIXED | CBS_HASSTRINGS : 0),
                                10, 10 + id % 100, 200, 200, window_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr));
  }
  static constexpr int kKindCombo = 3175;
  HWND window_ = nullptr;
};

TEST_F(CopyProtectCombosTest, DeviceStringsAreListedSelectedAndCommittedBySlot) {
  // The device registered "Department" in slot 3 and a string without a name in slot 5.
  Set("copyprotect", "3:1:Department;5:1:");
  ASSERT_TRUE(AcquireCopyProtectStrings(nullptr, &page_, FALSE));
  FillCopyProtectStringCombo(window_, &page_);
  EXPECT_EQ(
      (std::vector<std::u16string>{u"Invalid Copy", u"COPY", u"Invalid", u"Internal Use", u"Confidential",
                                   u"DRAFT", u"Top Secret", u"Illegal Copy", u"Machine 1", u"Machine 2",
                                   u"*Department", u"Machine 4", u"Machine 6", u"Machine 7", u"Machine 8"}),
      Items(window_, COPYPROTECT_STRING_COMBO));

  // The second dialog family's list marks its third machine-setting row the same way.
  const CopyProtectItemEntry* cse = GetCseStringList();
  ASSERT_NE(cse, nullptr);
  WCHAR cseText[OPTION_NAME_SIZE];
  ASSERT_TRUE(GetCopyProtectItemText(&cse[10], cseText, OPTION_NAME_SIZE));
  EXPECT_EQ(u"*Department", std::u16string(cseText));
  EXPECT_EQ(103, +cse[10].head.nValue);
  EXPECT_FALSE(GetCopyProtectItemText(&cse[12], cseText, OPTION_NAME_SIZE));  // slot 5: no name

  struct Case {
    BYTE type, fixed, record;
    std::u16string shown;
  };
  // A device row is found by its slot even where a built-in row has the same id; the rows after the
  // one left out are found as well; a value without a row selects nothing.
  for (const Case& c : {Case{1, 7, 2, u"Machine 2"}, Case{0, 2, 5, u"COPY"}, Case{1, 1, 6, u"Machine 6"},
                        Case{1, 1, 5, u""}, Case{0, 9, 1, u""}}) {
    oem().nStampType = c.type;
    oem().nFixedStamp = c.fixed;
    oem().nRecordStamp = c.record;
    SelectCopyProtectStringCombo(window_, &page_);
    EXPECT_EQ(c.shown, Shown(window_, COPYPROTECT_STRING_COMBO)) << int(c.type) << "/" << int(c.record);
  }

  // Committing the device row after the left-out one, then a built-in row: the built-in row sets
  // the kind back and leaves the device slot as it was.
  Choose(window_, COPYPROTECT_STRING_COMBO, u"Machine 7");
  EXPECT_TRUE(CommitCopyProtectStringCombo(window_, &page_));
  EXPECT_EQ(1, +oem().nStampType);
  EXPECT_EQ(7, +oem().nRecordStamp);
  Choose(window_, COPYPROTECT_STRING_COMBO, u"Top Secret");
  EXPECT_TRUE(CommitCopyProtectStringCombo(window_, &page_));
  EXPECT_EQ(0, +oem().nStampType);
  EXPECT_EQ(7, +oem().nFixedStamp);
  EXPECT_EQ(7, +oem().nRecordStamp);
  // Without a selection nothing is written.
  SendDlgItemMessageW(window_, COPYPROTECT_STRING_COMBO, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  oem().nFixedStamp = 3;
  EXPECT_FALSE(CommitCopyProtectStringCombo(window_, &page_));
  EXPECT_EQ(3, +oem().nFixedStamp);

  // A refresh the device does not answer puts the lists back as the model loaded them.
  Set("drop.DLNKGetFileInfo", "1");
  EXPECT_FALSE(AcquireCopyProtectStrings(nullptr, &page_, FALSE));
  FillCopyProtectStringCombo(window_, &page_);
  const std::vector<std::u16string> items = Items(window_, COPYPROTECT_STRING_COMBO);
  ASSERT_EQ(16u, items.size());
  EXPECT_EQ(u"Machine 3", items[10]);
  for (const std::u16string& item : items) EXPECT_NE(u'*', item[0]) << Narrow(item);
}

TEST_F(CopyProtectCombosTest, PatternsAndKinds) {
  FillCopyProtectPatternCombo(window_, &page_);
  EXPECT_EQ((std::vector<std::u16string>{u"Pattern 1", u"Pattern 2", u"Pattern 3"}),
            Items(window_, COPYPROTECT_PATTERN_COMBO));
  oem().nBackPattern = 2;
  SelectCopyProtectPatternCombo(window_, &page_);
  EXPECT_EQ(u"Pattern 2", Shown(window_, COPYPROTECT_PATTERN_COMBO));
  oem().nBackPattern = 8;  // no such row in this model
  SelectCopyProtectPatternCombo(window_, &page_);
  EXPECT_EQ(u"", Shown(window_, COPYPROTECT_PATTERN_COMBO));
  EXPECT_FALSE(CommitCopyProtectPatternCombo(window_, &page_));
  EXPECT_EQ(8, +oem().nBackPattern);
  Choose(window_, COPYPROTECT_PATTERN_COMBO, u"Pattern 3");
  EXPECT_TRUE(CommitCopyProtectPatternCombo(window_, &page_));
  EXPECT_EQ(3, +oem().nBackPattern);

  // The kinds in the model's order; the selected kind is written; a dialog without the combo
  // commits nothing and answers 1.
  FillCopyProtectCombo(window_, nullptr, kKindCombo);
  EXPECT_EQ((std::vector<std::u16string>{u"Copy Protect", u"Repeatable Stamp", u"Password Copy"}),
            Items(window_, kKindCombo));
  oem().nCSE_CopyProtectOp = 4;
  SelectCopyProtectCombo(window_, &page_, kKindCombo);
  EXPECT_EQ(u"Repeatable Stamp", Shown(window_, kKindCombo));
  Choose(window_, kKindCombo, u"Password Copy");
  EXPECT_TRUE(CommitCopyProtectCombo(window_, &page_, kKindCombo));
  EXPECT_EQ(2, +oem().nCSE_CopyProtectOp);
  EXPECT_TRUE(CommitCopyProtectCombo(window_, &page_, 4000));
  oem().nCSE_CopyProtectOp = 1;  // no row: nothing selected, nothing committed
  SelectCopyProtectCombo(window_, &page_, kKindCombo);
  EXPECT_FALSE(CommitCopyProtectCombo(window_, &page_, kKindCombo));
  EXPECT_EQ(1, +oem().nCSE_CopyProtectOp);

  // The picture cell of each kind, plain and marked by the rules.
  struct Cell {
    LONG id, marked, index;
  };
  for (const Cell& c : {Cell{1, 0, 0}, Cell{2, 0, 1}, Cell{3, 0, 2}, Cell{4, 0, 3}, Cell{9, 0, 0},
                        Cell{1, 1, 4}, Cell{4, 1, 7}, Cell{0, 1, 4}}) {
    OptionEntry row = {};
    row.nValue = c.id;
    row.bRuleDisabled = c.marked;
    EXPECT_EQ(c.index, CopyProtectKindImageIndex(&row)) << c.id << "/" << c.marked;
  }
}

// The kind items drawn as the kind combo draws them: each kind its own picture and text, a row the
// rules mark its greyed picture.
TEST_F(CopyProtectCombosTest, KindItemsDrawTheirPictures) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 360, 8 * 36);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all = {0, 0, 360, 8 * 36};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  OptionEntry* kinds = GetCopyProtectKindList();
  ASSERT_NE(kinds, nullptr);
  // Blue ink of the plain pictures and light grey of the greyed ones, counted in each item's cell.
  std::vector<int> blue, grey;
  int item = 0;
  for (LONG marked = 0; marked <= 1; ++marked)
    for (OptionEntry* row = kinds; row->szKeyword[0]; ++row, ++item) {
      row->bRuleDisabled = marked;
      DRAWITEMSTRUCT d = {};
      d.CtlType = ODT_COMBOBOX;
      d.itemID = static_cast<UINT>(item);
      d.itemAction = ODA_DRAWENTIRE;
      d.hDC = dc;
      d.rcItem = {0, item * 36, 360, item * 36 + 34};
      d.itemData = reinterpret_cast<ULONG_PTR>(row);
      DrawCopyProtectItem(window_, &d);
      row->bRuleDisabled = 0;
      int b = 0, g = 0;
      for (int y = d.rcItem.top; y < d.rcItem.bottom; ++y)
        for (int x = 0; x < 48; ++x) {
          const COLORREF c = GetPixel(dc, x, y);
          b += c == RGB(0, 0, 192) || c == RGB(192, 0, 0);
          g += c == RGB(192, 192, 192);
        }
      blue.push_back(b);
      grey.push_back(g);
    }
  const std::string path = std::string(DIALOGS_OUTPUT_DIR) + "/copyprotect-kind-items.png";
  EXPECT_TRUE(ZPlatGdiWritePng(dc, path.c_str()));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ASSERT_EQ(6u, blue.size());  // the model's three kinds, plain and marked
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_GT(blue[i], 0) << i;
    EXPECT_EQ(0, grey[i]) << i;
    EXPECT_EQ(0, blue[i + 3]) << i;
    EXPECT_GT(grey[i + 3], 0) << i;
  }
}

TEST_F(CopyProtectCombosTest, TheStoredPasswordIsShownAsText) {
  // Enciphered as the password field stores it, with a character of code page 1252.
  BYTE stored[PASSWORD_FIELD_SIZE] = {};
  std::memcpy(stored, "Caf\xe9-42", 7);
  const INT len =
      EncryptDriverText(printer_->get(), reinterpret_cast<CHAR*>(stored), PASSWORD_FIELD_SIZE);
  ASSERT_GT(len, 0);
  WCHAR text[PASSWORD_FIELD_SIZE];
  std::fill(std::begin(text), std::end(text), u'x');
  DecryptToWide(printer_->get(), stored, static_cast<WORD>(len), PASSWORD_FIELD_SIZE, text);
  EXPECT_EQ(u"Caf\u00e9-42", std::u16string(text));
  EXPECT_EQ(0, text[PASSWORD_FIELD_SIZE - 1]);

  // Bytes that do not decipher (a damaged setting) show as no password, not as cipher bytes.
  BYTE damaged[PASSWORD_FIELD_SIZE] = {};
  for (int i = 0; i < 32; ++i) damaged[i] = static_cast<BYTE>(0x41 + i);
  std::fill(std::begin(text), std::end(text), u'x');
  DecryptToWide(printer_->get(), damaged, 32, PASSWORD_FIELD_SIZE, text);
  EXPECT_EQ(u"", std::u16string(text));
}

// The copy protection the driver makes: its own string rows in the model's order.
class DriverCopyProtectTest : public CopyProtectCombosTest {
 protected:
  void SetUp() override {
    kind_ = Kind::DriverString;
    CopyProtectCombosTest::SetUp();
  }
};

TEST_F(DriverCopyProtectTest, TheDriverStringsInTheModelsOrder) {
  FillCopyProtectStringCombo(window_, &page_);
  EXPECT_EQ((std::vector<std::u16string>{u"Copy", u"Copy Prohibited", u"Own Text"}),
            Items(window_, COPYPROTECT_STRING_COMBO));
  oem().nStampType = 0;
  oem().nFixedStamp = COPYPROTECT_FIXED_STAMP_CUSTOM;
  SelectCopyProtectStringCombo(window_, &page_);
  EXPECT_EQ(u"Own Text", Shown(window_, COPYPROTECT_STRING_COMBO));
  FillCopyProtectPatternCombo(window_, &page_);
  EXPECT_EQ((std::vector<std::u16string>{u"Plain", u"Dots", u"Waves"}),
            Items(window_, COPYPROTECT_PATTERN_COMBO));
}

}  // namespace

namespace {

using namespace cptest;

// The shipped model's string and pattern lists, as the model ships copy protect (the string and
// pattern dialog over the built-in strings) and with the driver making it: every list holds the
// model's rows with their texts, and each item stands for the right setting.
class ShippedCopyProtectTest : public CopyProtectCombosTest {
 protected:
  struct Expect {
    std::vector<std::u16string> strings;
    BYTE fixedOfCopy;                      // the string id "Copy" stands for
    BYTE fixedOfConfidential;              // and "Confidential"
    std::vector<const char*> colourLists;  // the colour lists the model's dialogs show
  };
  void CheckLists(const Expect& e) {
    FillCopyProtectStringCombo(window_, &page_);
    EXPECT_EQ(e.strings, Items(window_, COPYPROTECT_STRING_COMBO));
    oem().nStampType = 0;
    oem().nFixedStamp = e.fixedOfConfidential;
    SelectCopyProtectStringCombo(window_, &page_);
    EXPECT_EQ(u"Confidential", Shown(window_, COPYPROTECT_STRING_COMBO));
    Choose(window_, COPYPROTECT_STRING_COMBO, u"Copy");
    EXPECT_TRUE(CommitCopyProtectStringCombo(window_, &page_));
    EXPECT_EQ(0, +oem().nStampType);
    EXPECT_EQ(e.fixedOfCopy, +oem().nFixedStamp);

    FillCopyProtectPatternCombo(window_, &page_);
    EXPECT_EQ((std::vector<std::u16string>{u"Pattern 1", u"Pattern 2", u"Pattern 3"}),
              Items(window_, COPYPROTECT_PATTERN_COMBO));
    oem().nBackPattern = 3;
    SelectCopyProtectPatternCombo(window_, &page_);
    EXPECT_EQ(u"Pattern 3", Shown(window_, COPYPROTECT_PATTERN_COMBO));
    Choose(window_, COPYPROTECT_PATTERN_COMBO, u"Pattern 2");
    EXPECT_TRUE(CommitCopyProtectPatternCombo(window_, &page_));
    EXPECT_EQ(2, +oem().nBackPattern);

    // The colours have their texts.
    for (const char* list : e.colourLists) {
      std::vector<std::pair<LONG, std::u16string>> rows;
      for (const OptionEntry* row = GetCopyProtectOptionList(list); row && row->szKeyword[0]; ++row) {
        WCHAR name[OPTION_NAME_SIZE];
        std::memcpy(name, row->szName, sizeof name);
        rows.emplace_back(row->nValue, name);
      }
      EXPECT_EQ((std::vector<std::pair<LONG, std::u16string>>{{1, u"Black"}, {6, u"Magenta"}, {7, u"Cyan"}}),
                rows)
          << list;
    }
  }
};

class ShippedDriverCopyProtectTest : public ShippedCopyProtectTest {
 protected:
  void SetUp() override {
    kind_ = Kind::ShippedDriver;
    ShippedCopyProtectTest::SetUp();
  }
};

class ShippedDeviceCopyProtectTest : public ShippedCopyProtectTest {
 protected:
  void SetUp() override {
    kind_ = Kind::Shipped;
    ShippedCopyProtectTest::SetUp();
  }
};

TEST_F(ShippedDeviceCopyProtectTest, TheStringAndPatternDialogsListsAreFilled) {
  ASSERT_EQ(3, +g_pCmnDevCap->CopyProtect_DlgType);
  // The built-in strings the model picks, in its order; their ids are the built-in ones.
  CheckLists({{u"Copy Prohibited", u"Confidential", u"Copy", u"Internal Use Only"},
              2,
              5,
              {"CPE_CP_Color", "CPE_SS_Color"}});
  // The model's default string is one of its rows.
  EXPECT_EQ(0, +GetDefaultOemDev()->nStampType);
  EXPECT_EQ(1, +GetDefaultOemDev()->nFixedStamp);
}

TEST_F(ShippedDriverCopyProtectTest, TheDriversStringAndPatternListsAreFilled) {
  ASSERT_EQ(256, +g_pCmnDevCap->CopyProtect);
  // The pattern colour list holds the driver's colour rows (the stamp colours are not its own).
  CheckLists({{u"Copy Prohibited", u"Confidential", u"Copy", u"Internal Use Only"}, 3, 2, {"CPE_CP_Color"}});
  EXPECT_EQ(1, +GetDefaultOemDev()->nFixedStamp);
  EXPECT_EQ(1, +GetDefaultOemDev()->nBackPattern);
}

}  // namespace
