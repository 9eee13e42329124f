// The small functions behind the Quality page's resolution, compression, pattern, toner-save and
// black-only controls, on a headless page of a sheet with the shipped model attached: filling a
// list from the model's rows, showing the stored value, and storing the control's state back.
#include <cstring>
#include <string>
#include <vector>

#include "controls/controls_fixture.h"
#include "modeldata/capability.h"
#include "modeldata/optionrows.h"
#include "pages/qualitypage.h"

namespace {

using controlstest::Control;

const RECT kPlace = {10, 10, 150, 30};

std::vector<Control> AllControls() {
  return {{1013, u"COMBOBOX", CBS_DROPDOWNLIST | CBS_HASSTRINGS, kPlace, u""},
          {1300, u"COMBOBOX", CBS_DROPDOWNLIST | CBS_HASSTRINGS, kPlace, u""},
          {1307, u"COMBOBOX", CBS_DROPDOWNLIST | CBS_HASSTRINGS, kPlace, u""},
          {2356, u"COMBOBOX", CBS_DROPDOWNLIST | CBS_HASSTRINGS, kPlace, u""},
          {1009, u"BUTTON", BS_AUTOCHECKBOX, kPlace, u"Toner Save"},
          {2355, u"BUTTON", BS_AUTOCHECKBOX, kPlace, u"Print Black"}};
}

class QualityControlsTest : public controlstest::PageTest {
 protected:
  LRESULT Sel(int id) { return SendDlgItemMessageW(hPage_, id, CB_GETCURSEL, 0, 0); }
  LRESULT Count(int id) { return SendDlgItemMessageW(hPage_, id, CB_GETCOUNT, 0, 0); }
  // The value (offset 36) of the row behind an item.
  LONG RowValueOf(int id, LRESULT item) {
    const BYTE* row = reinterpret_cast<const BYTE*>(SendDlgItemMessageW(hPage_, id, CB_GETITEMDATA, item, 0));
    LONG value = -1;
    if (row) memcpy(&value, row + 36, sizeof value);
    return value;
  }
};

// Each list: filled with one item per model row (the row's address as item data), the stored value
// shown by its row, a value no row carries shows no selection, and committing nothing stores
// nothing.
TEST_F(QualityControlsTest, ListsFillSelectAndCommitByTheirRowsValues) {
  Page(105, AllControls());
  struct Case {
    int id;
    BYTE OEMDEV::*field;
    LONG (*fill)(HWND, LPPROPSHEETPAGEW);
    LONG (*select)(HWND, LPPROPSHEETPAGEW);
    LONG (*commit)(HWND, LPPROPSHEETPAGEW);
    std::vector<LONG> values;  // the model's rows
    BYTE unknown;              // a value no row carries
  } cases[] = {
      {1013,
       &OEMDEV::byResolution,
       FillResolutionCombo,
       SelectResolutionCombo,
       CommitResolutionCombo,
       {0, 1},
       7},
      {1300,
       &OEMDEV::nCompressMode,
       FillImageCompressionCombo,
       SelectImageCompressionCombo,
       CommitImageCompressionCombo,
       {3, 4},
       0},
      {1307, &OEMDEV::nColorPattern, FillPatternCombo, SelectPatternCombo, CommitPatternCombo, {0, 1}, 5},
      {2356,
       &OEMDEV::nPrintBlack,
       FillPrintBlackCombo,
       SelectPrintBlackCombo,
       CommitPrintBlackCombo,
       {2, 0, 1},
       9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(0, c.fill(hPage_, &page_));
    ASSERT_EQ(LRESULT(c.values.size()), Count(c.id));
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(c.values[i], RowValueOf(c.id, LRESULT(i)));
    // Filled again: the list is reset first.
    c.fill(hPage_, &page_);
    EXPECT_EQ(LRESULT(c.values.size()), Count(c.id));

    const size_t last = c.values.size() - 1;
    oem().*c.field = static_cast<BYTE>(c.values[last]);
    c.select(hPage_, &page_);
    EXPECT_EQ(LRESULT(last), Sel(c.id));
    // The first row chosen and stored.
    SendDlgItemMessageW(hPage_, c.id, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(1, c.commit(hPage_, &page_));
    EXPECT_EQ(c.values[0], oem().*c.field);

    oem().*c.field = c.unknown;
    c.select(hPage_, &page_);
    EXPECT_EQ(CB_ERR, Sel(c.id));
    EXPECT_EQ(0, c.commit(hPage_, &page_));
    EXPECT_EQ(c.unknown, oem().*c.field);
  }
}

// The resolution row brings its dots per inch and bits per pixel; the combined value stays.
TEST_F(QualityControlsTest, ResolutionCommitTakesTheRowsDotsAndBits) {
  Page(105, AllControls());
  FillResolutionCombo(hPage_, &page_);
  oem().nResoHV = 4321;
  oem().nBitsPixel = 1;
  SendDlgItemMessageW(hPage_, 1013, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(1, CommitResolutionCombo(hPage_, &page_));
  EXPECT_EQ(1, +oem().byResolution);
  EXPECT_EQ(1200, +oem().nResoH);
  EXPECT_EQ(1200, +oem().nResoV);
  EXPECT_EQ(24, +oem().nBitsPixel);
  EXPECT_EQ(4321, +oem().nResoHV);
  WCHAR text[64] = {};
  SendDlgItemMessageW(hPage_, 1013, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(std::u16string(u"1200 dpi"), std::u16string(text));
}

// The check boxes show and store their byte.
TEST_F(QualityControlsTest, CheckBoxesShowAndStoreTheirByte) {
  Page(105, AllControls());
  struct Case {
    int id;
    BYTE OEMDEV::*field;
    LONG (*show)(HWND, LPPROPSHEETPAGEW);
    LONG (*commit)(HWND, LPPROPSHEETPAGEW);
  } cases[] = {{1009, &OEMDEV::bTonerSave, ShowTonerSaveCheck, CommitTonerSaveCheck},
               {2355, &OEMDEV::bPrintBlack, ShowPrintBlackCheck, CommitPrintBlackCheck}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    for (BYTE stored : {BYTE(0), BYTE(1), BYTE(7)}) {
      oem().*c.field = stored;
      EXPECT_EQ(1, c.show(hPage_, &page_));
      EXPECT_EQ(stored ? BST_CHECKED : BST_UNCHECKED, IsDlgButtonChecked(hPage_, c.id)) << int(stored);
    }
    CheckDlgButton(hPage_, c.id, BST_UNCHECKED);
    EXPECT_EQ(1, c.commit(hPage_, &page_));
    EXPECT_EQ(0, oem().*c.field);
    CheckDlgButton(hPage_, c.id, BST_CHECKED);
    EXPECT_EQ(1, c.commit(hPage_, &page_));
    EXPECT_EQ(1, oem().*c.field);
  }
}

// A page without the controls: filling, selecting and showing do nothing (0), committing changes
// nothing and reports success.
TEST_F(QualityControlsTest, MissingControlsAreSkipped) {
  Page(105, {{1165, u"STATIC", SS_LEFT, kPlace, u"Resolution"}});
  const OEMDEV before = oem();
  for (auto fn : {FillResolutionCombo, SelectResolutionCombo, FillImageCompressionCombo,
                  SelectImageCompressionCombo, FillPatternCombo, SelectPatternCombo, FillPrintBlackCombo,
                  SelectPrintBlackCombo, ShowTonerSaveCheck, ShowPrintBlackCheck})
    EXPECT_EQ(0, fn(hPage_, &page_));
  for (auto fn : {CommitResolutionCombo, CommitImageCompressionCombo, CommitPatternCombo,
                  CommitPrintBlackCombo, CommitTonerSaveCheck, CommitPrintBlackCheck})
    EXPECT_EQ(1, fn(hPage_, &page_));
  EXPECT_EQ(0, memcmp(&before, &oem(), sizeof before));
}

}  // namespace
