// The 8.3 file-name check, the uniqueness check of the form management dialog on a headless dialog
// and the shared and personal counts of the watermark list.
#include <commctrl.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "overlay/formvalidators.h"
#include "overlay_fixture.h"
#include "overlay/wmklistitem.h"

namespace overlaytest {
namespace {

INT_PTR CALLBACK PlainDlgProc(HWND, UINT uMsg, WPARAM, LPARAM) {
  return uMsg == WM_INITDIALOG;
}

struct Control {
  LONG id;
  std::u16string cls;
  DWORD style;
};

// A headless dialog with the controls, built from an in-memory template.
class DialogTest : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
  }
  void TearDown() override {
    if (hDlg_) DestroyWindow(hDlg_);
    OverlayTest::TearDown();
  }
  HWND Dialog(const std::vector<Control>& controls) {
    std::vector<zplat::test::DialogItem> items;
    for (const Control& c : controls) items.push_back({static_cast<WORD>(c.id), c.cls, c.style, u""});
    template_ = zplat::test::DialogTemplate(WS_POPUP, 200, 200, items);
    hDlg_ = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(template_.data()), nullptr,
                                       PlainDlgProc, 0);
    EXPECT_NE(hDlg_, nullptr);
    return hDlg_;
  }
  HWND hDlg_ = nullptr;
  std::vector<WORD> template_;
};

TEST(Valid83FileNameTest, AcceptsOnlyEightDotThreeNames) {
  struct Case {
    const char16_t* name;
    bool valid;
  };
  const Case cases[] = {
      {u"FORM0001.QFM", true},   {u"a.b", true},        {u"my form.ovl", true}, {u"12345678.123", true},
      {u"123456789.QFM", false}, {u"FORM.QFMX", false}, {u"FORM", false},       {u"FORM.", false},
      {u".QFM", false},          {u"A.B.C", false},     {u"A,B.QFM", false},    {u"A*.QFM", false},
      {u"A\\B.QFM", false},      {u"A/B.QFM", false},   {u"A:B.QFM", false},    {u"A;B.QFM", false},
      {u"A<B.QFM", false},       {u"A=B.QFM", false},   {u"A>B.QFM", false},    {u"A?B.QFM", false},
      {u"A[B.QFM", false},       {u"A]B.QFM", false},   {u"A|B.QFM", false},    {u"A+B.QFM", false},
      {u"A\"B.QFM", false},      {u"", false},          {u"AB.Q|", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.valid ? TRUE : FALSE, IsValid83FileName(c.name) ? TRUE : FALSE)
        << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
  EXPECT_FALSE(IsValid83FileName(nullptr));
  EXPECT_FALSE(IsValid83FileName(std::u16string(400, u'a').c_str()));
}

class Valid83DbcsTest : public OverlayTest {};

TEST_F(Valid83DbcsTest, DoubleByteCharactersCountTwo) {
  zplat::test::SetLocale(0x0411);  // code page 932
  struct Case {
    const char16_t* name;
    bool valid;
  };
  const Case cases[] = {
      {u"\u30d5\u30a9\u30fc\u30e0.QFM", true},    // four characters, eight bytes
      {u"\u30d5\u30a9\u30fc\u30e0A.QFM", false},  // nine bytes
      {u"A.\u30d5", true},                        // extension of two bytes
      {u"A.\u30d5\u30a9", false},                 // four bytes
      {u"\u8868.QFM", true},                      // trail byte 0x5C is not a backslash
  };
  for (const Case& c : cases) EXPECT_EQ(c.valid ? TRUE : FALSE, IsValid83FileName(c.name) ? TRUE : FALSE);
}

class UniqueOvlFormEntryTest : public DialogTest {
 protected:
  HWND List(LONG id) { return GetDlgItem(hDlg_, id); }
  void Columns(HWND h) {
    for (int i = 0; i < 3; ++i) {
      LVCOLUMNW col = {};
      col.mask = LVCF_WIDTH;
      col.cx = 60;
      SendMessageW(h, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&col));
    }
  }
  void AddRow(HWND h, const std::u16string& name, const std::u16string& form,
              const std::u16string& location) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(SendMessageW(h, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = const_cast<LPWSTR>(name.c_str());
    const int i = static_cast<int>(SendMessageW(h, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    ASSERT_GE(i, 0);
    LVITEMW sub = {};
    sub.iSubItem = 1;
    sub.pszText = const_cast<LPWSTR>(form.c_str());
    SendMessageW(h, LVM_SETITEMTEXTW, i, reinterpret_cast<LPARAM>(&sub));
    sub.iSubItem = 2;
    sub.pszText = const_cast<LPWSTR>(location.c_str());
    SendMessageW(h, LVM_SETITEMTEXTW, i, reinterpret_cast<LPARAM>(&sub));
  }
  void Select(HWND h, int i) {
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = i >= 0 ? LVIS_SELECTED | LVIS_FOCUSED : 0;
    SendMessageW(h, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&state));
  }
};

TEST_F(UniqueOvlFormEntryTest, NameAndLocationMustBeUniqueAcrossBothLists) {
  Dialog({{IDC_OVLFORM_AVAILABLE_LIST, u"SysListView32", LVS_REPORT | LVS_SINGLESEL},
          {IDC_OVLFORM_DRIVER_LIST, u"SysListView32", LVS_REPORT | LVS_SINGLESEL},
          {IDC_OVLFORM_FILENAME_EDIT, u"EDIT", ES_AUTOHSCROLL}});
  HWND avail = List(IDC_OVLFORM_AVAILABLE_LIST), driver = List(IDC_OVLFORM_DRIVER_LIST);
  Columns(avail);
  Columns(driver);
  AddRow(avail, u"DEVFORM", u"Device", u"HDD");
  AddRow(driver, u"INVOICE", u"Invoice", u"HDD");
  AddRow(driver, u"LETTER", u"Letter", u"Flash");
  AddRow(driver, u"NEW", u"", u"HDD");  // the row being edited

  // No selection in the driver list: nothing to check.
  SetDlgItemTextW(hDlg_, IDC_OVLFORM_FILENAME_EDIT, u"INVOICE");
  EXPECT_TRUE(IsUniqueOvlFormEntry(hDlg_));

  Select(driver, 2);
  struct Case {
    const char16_t* edit;
    bool unique;
  };
  const Case cases[] = {
      {u"NEW", true},       // only the selected row itself
      {u"invoice", false},  // another driver row, same location, other case
      {u"LETTER", true},    // same name, other location
      {u"DevForm", false},  // a row of the available list
      {u"OTHER", true},    {u"", true},
  };
  for (const Case& c : cases) {
    SetDlgItemTextW(hDlg_, IDC_OVLFORM_FILENAME_EDIT, c.edit);
    EXPECT_EQ(c.unique ? TRUE : FALSE, IsUniqueOvlFormEntry(hDlg_))
        << std::string(c.edit, c.edit + std::char_traits<char16_t>::length(c.edit));
  }
  // The location compared is the selected row's, without regard to case.
  Select(driver, -1);
  Select(driver, 1);
  SetDlgItemTextW(hDlg_, IDC_OVLFORM_FILENAME_EDIT, u"letter");
  EXPECT_TRUE(IsUniqueOvlFormEntry(hDlg_));
  AddRow(avail, u"LETTER", u"", u"FLASH");
  EXPECT_FALSE(IsUniqueOvlFormEntry(hDlg_));
}

TEST_F(UniqueOvlFormEntryTest, ADialogWithoutTheListsIsUnique) {
  Dialog({{IDC_OVLFORM_FILENAME_EDIT, u"EDIT", ES_AUTOHSCROLL}});
  EXPECT_TRUE(IsUniqueOvlFormEntry(hDlg_));
}

class WatermarkCountTest : public DialogTest {};

TEST_F(WatermarkCountTest, CountsSharedAndPersonalBlocksAndSkipsEntriesWithoutOne) {
  Dialog({{IDC_WATERMARK_LIST, u"LISTBOX", LBS_NOTIFY | LBS_HASSTRINGS | WS_VSCROLL}});
  EXPECT_EQ(0, CountSharedWatermarks(hDlg_));
  EXPECT_EQ(0, CountPersonalWatermarks(hDlg_));
  HWND list = GetDlgItem(hDlg_, IDC_WATERMARK_LIST);
  std::vector<std::unique_ptr<WatermarkListItem>> blocks;
  struct Entry {
    const char16_t* name;
    int shared;  // -1: no block
  };
  const Entry entries[] = {{u"CONFIDENTIAL", 1}, {u"Mine", 0}, {u"Lost", -1}, {u"Draft", 1},
                           {u"Odd flag", 7},     {u"Copy", 0}, {u"Other", 0}};
  for (const Entry& e : entries) {
    const LRESULT i = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.name));
    ASSERT_GE(i, 0);
    if (e.shared < 0) continue;
    auto block = std::make_unique<WatermarkListItem>();
    std::memset(block.get(), 0, sizeof(WatermarkListItem));
    block->bShared = e.shared;
    std::memcpy(block->rec.szWmkTitle, e.name, 2 * std::char_traits<char16_t>::length(e.name));
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(block.get()));
    blocks.push_back(std::move(block));
  }
  EXPECT_EQ(3, CountSharedWatermarks(hDlg_));
  EXPECT_EQ(3, CountPersonalWatermarks(hDlg_));
  EXPECT_EQ(0, CountSharedWatermarks(nullptr));
}

}  // namespace
}  // namespace overlaytest
