// The uniqueness check of the edited colour-profile entry on a headless page with the available
// and driver lists and the file-name edit (and on the page variant without the available list).
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <string>
#include <vector>

#include "colour/profilecheck.h"

namespace {

struct Row {
  const char16_t* fileName;
  const char16_t* location;
};

INT_PTR CALLBACK PageProc(HWND, UINT uMsg, WPARAM, LPARAM) {
  return uMsg == WM_INITDIALOG;
}

class ProfileCheckTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zplat::ResetUser();
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
  }
  void TearDown() override {
    if (page_) DestroyWindow(page_);
    zplat::ResetUser();
    HostTest::TearDown();
  }

  // The page: the driver list and the edit, and the available list when asked.
  HWND MakePage(bool withAvailable) {
    struct Control {
      WORD id;
      std::u16string cls;
      DWORD style;
    };
    std::vector<Control> controls = {{IDC_PROFILE_DRIVER_LIST, u"SysListView32", LVS_REPORT | LVS_SINGLESEL},
                                     {IDC_PROFILE_FILE_NAME, u"EDIT", ES_AUTOHSCROLL}};
    if (withAvailable)
      controls.push_back({IDC_PROFILE_AVAILABLE_LIST, u"SysListView32", LVS_REPORT | LVS_SINGLESEL});
    std::vector<zplat::test::DialogItem> items;
    for (const Control& c : controls) items.push_back({c.id, c.cls, c.style, u""});
    template_ = zplat::test::DialogTemplate(WS_POPUP, 200, 200, items);
    page_ = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(template_.data()), nullptr, PageProc, 0);
    EXPECT_NE(nullptr, page_);
    for (WORD id : {IDC_PROFILE_DRIVER_LIST, IDC_PROFILE_AVAILABLE_LIST}) {
      HWND list = GetDlgItem(page_, id);
      for (int col = 0; list && col < 3; ++col) {
        LVCOLUMNW column = {};
        column.mask = LVCF_WIDTH;
        column.cx = 60;
        SendMessageW(list, LVM_INSERTCOLUMNW, col, reinterpret_cast<LPARAM>(&column));
      }
    }
    return page_;
  }
  void Fill(WORD listId, const std::vector<Row>& rows) {
    HWND list = GetDlgItem(page_, listId);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    for (size_t i = 0; i < rows.size(); ++i) {
      LVITEMW item = {};
      item.mask = LVIF_TEXT;
      item.iItem = static_cast<int>(i);
      item.pszText = const_cast<LPWSTR>(rows[i].fileName);
      int at = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
      LVITEMW sub = {};
      sub.iSubItem = PROFILE_COLUMN_PROFILE_NAME;
      sub.pszText = const_cast<LPWSTR>(u"Profile");
      SendMessageW(list, LVM_SETITEMTEXTW, at, reinterpret_cast<LPARAM>(&sub));
      sub.iSubItem = PROFILE_COLUMN_LOCATION;
      sub.pszText = const_cast<LPWSTR>(rows[i].location);
      SendMessageW(list, LVM_SETITEMTEXTW, at, reinterpret_cast<LPARAM>(&sub));
    }
  }
  void Select(WORD listId, int row) {
    HWND list = GetDlgItem(page_, listId);
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
    if (row < 0) return;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
  }

  HWND page_ = nullptr;
  std::vector<WORD> template_;
};

const std::vector<Row> kDriverRows = {{u"srgb.icc", u"Printer"}, {u"proof.icc", u"Printer"}, {u"", u"Disk"}};
const std::vector<Row> kAvailableRows = {{u"photo.icc", u"Printer"}, {u"SRGB.ICC", u"Disk"}};

TEST_F(ProfileCheckTest, EditedNameAgainstTheOtherRows) {
  MakePage(true);
  Fill(IDC_PROFILE_DRIVER_LIST, kDriverRows);
  Fill(IDC_PROFILE_AVAILABLE_LIST, kAvailableRows);
  struct Case {
    const char* what;
    int selected;  // driver row, -1 none
    const char16_t* edit;
    BOOL unique;
  } cases[] = {
      {"no driver row selected", -1, u"proof.icc", TRUE},
      {"the row's own name", 0, u"srgb.icc", TRUE},
      {"another driver row's name and location", 0, u"proof.icc", FALSE},
      {"the same in another case", 0, u"PROOF.ICC", FALSE},
      {"another driver row's name, other location", 2, u"proof.icc", TRUE},
      {"an available row's name and location", 1, u"Photo.ICC", FALSE},
      {"an available row's name, other location", 1, u"srgb.icc", FALSE},  // driver row 0 has it
      {"an available row's name and location, case apart", 2, u"srgb.icc", FALSE},
      {"a new name", 0, u"new.icc", TRUE},
      {"empty name with an empty row elsewhere, other location", 0, u"", TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select(IDC_PROFILE_DRIVER_LIST, c.selected);
    SetDlgItemTextW(page_, IDC_PROFILE_FILE_NAME, c.edit);
    EXPECT_EQ(c.unique, IsUniqueProfileEntry(page_));
  }
}

// A selection in the available list does not count as the edited row, and the page variant
// without the available list compares with the driver rows alone.
TEST_F(ProfileCheckTest, OnlyTheDriverSelectionCountsAndTheAvailableListMayBeMissing) {
  MakePage(true);
  Fill(IDC_PROFILE_DRIVER_LIST, kDriverRows);
  Fill(IDC_PROFILE_AVAILABLE_LIST, kAvailableRows);
  Select(IDC_PROFILE_AVAILABLE_LIST, 0);
  Select(IDC_PROFILE_DRIVER_LIST, -1);
  SetDlgItemTextW(page_, IDC_PROFILE_FILE_NAME, u"photo.icc");
  EXPECT_TRUE(IsUniqueProfileEntry(page_));
  DestroyWindow(page_);

  MakePage(false);
  Fill(IDC_PROFILE_DRIVER_LIST, kDriverRows);
  Select(IDC_PROFILE_DRIVER_LIST, 2);
  SetDlgItemTextW(page_, IDC_PROFILE_FILE_NAME, u"SRGB.icc");
  EXPECT_TRUE(IsUniqueProfileEntry(page_));  // the only same-named row is elsewhere
  Select(IDC_PROFILE_DRIVER_LIST, 1);
  EXPECT_FALSE(IsUniqueProfileEntry(page_));
  EXPECT_TRUE(IsUniqueProfileEntry(nullptr));
}

}  // namespace
