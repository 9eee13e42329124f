// The common-UI item tables of a sheet context: capacities from the page count and the page
// table's extra counts, the first error kept and reported once under "TreeViewMakeError".
#include <cstring>
#include <string>

#include <windows.h>
#include <compstui.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include "sheetitems.h"

namespace {

class SheetItemsTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zplat::ResetUser();
    context_ = static_cast<SheetContext*>(calloc(1, sizeof(SheetContext)));
  }
  void TearDown() override {
    if (context_->hItemHeap) HeapDestroy(context_->hItemHeap);
    free(context_);
    zplat::ResetUser();
    HostTest::TearDown();
  }
  // Tables for `pages` pages and the extra counts given (texts, text length, check boxes, pushes).
  void Alloc(DWORD pages, DWORD texts = 0, DWORD length = 0, DWORD boxes = 0, DWORD pushes = 0) {
    context_->PageTable.dwCount = pages;
    DWORD extra[8] = {0, 0, 0, texts, length, 0, boxes, pushes};
    memcpy(context_->PageTable.adwExtraCounts, extra, sizeof extra);
    ASSERT_TRUE(AllocItemTables(context_));
  }
  // The text of the one message box the report showed, empty when none.
  std::u16string Reported() {
    EXPECT_FALSE(ReportItemTableError(context_));
    const auto& log = zplat::MessageBoxLog();
    if (log.size() != 1) {
      ADD_FAILURE() << log.size() << " message boxes";
      return u"";
    }
    EXPECT_EQ(u"TreeViewMakeError", log[0].caption);
    EXPECT_EQ(UINT(MB_SETFOREGROUND | MB_ICONERROR), log[0].type);
    return log[0].text;
  }
  SheetContext* context_ = nullptr;
};

TEST_F(SheetItemsTest, ExactlyOneItemPerPageAndTheOverflowIsReportedOnce) {
  Alloc(3);
  for (BYTE id = 100; id < 103; ++id) AddPageItem(context_, id);
  EXPECT_TRUE(ReportItemTableError(context_));
  EXPECT_TRUE(zplat::MessageBoxLog().empty());
  // The fourth item finds the table full; the next operations do nothing.
  AddPageItem(context_, 103);
  EXPECT_EQ(DWORD(SHEET_ITEM_TABLE_FULL), DWORD(context_->dwItemState));
  const ItemTemplate item = {1, MAKEINTRESOURCEW(64734), 0, ITEM_EXT_NONE, nullptr, nullptr};
  EXPECT_FALSE(AddItem(context_, 104, &item, 0));
  EXPECT_FALSE(SetItemState(context_, 100, 0, 2));
  EXPECT_EQ(u"ItemTable OverFlow!!\n( 4 )", Reported());
  EXPECT_EQ(1u, zplat::BeepLog().size());
  EXPECT_EQ(DWORD(SHEET_ITEM_TABLE_FULL), DWORD(context_->dwItemState));
}

TEST_F(SheetItemsTest, TextsAndExtensionsTakeTheirTables) {
  Alloc(2, 3, 6, 1, 1);
  // A resource id takes no slot; a text is cut to the slot length; NULL gives an empty text.
  EXPECT_EQ(MAKEINTRESOURCEW(64734), AddText(context_, MAKEINTRESOURCEW(64734)));
  LPWSTR cut = AddText(context_, u"Orientation");
  ASSERT_NE(nullptr, cut);
  EXPECT_EQ(std::u16string(u"Orien"), std::u16string(cut));
  const ItemExtCheckBoxTemplate box = {3, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(2), nullptr, 77};
  const ItemTemplate withBox = {2, MAKEINTRESOURCEW(9), 5, ITEM_EXT_CHECKBOX, &box, nullptr};
  ASSERT_TRUE(AddItem(context_, 7, &withBox, 42));
  const OPTITEM* first = static_cast<const OPTITEM*>(context_->Items.apBase[0]);
  EXPECT_EQ(88, first->cbSize);
  EXPECT_EQ(2, first->Level);
  EXPECT_EQ(DWORD(OPTIF_CALLBACK), first->Flags);
  EXPECT_EQ(42, first->Sel);
  EXPECT_EQ(5u, first->HelpIndex);
  EXPECT_EQ(7, first->DMPubID);
  ASSERT_NE(nullptr, first->pExtChkBox);
  // The table keeps its records at 4-byte steps: read the record through a copy.
  EXTCHKBOX extBox;
  std::memcpy(&extBox, first->pExtChkBox, sizeof extBox);
  EXPECT_EQ(64, extBox.cbSize);
  EXPECT_EQ(3, extBox.Flags);
  EXPECT_EQ(u"", std::u16string(extBox.pCheckedName));  // the third text slot
  EXPECT_EQ(77u, extBox.IconID);
  // The check box flags of the item state.
  EXPECT_TRUE(SetItemState(context_, 7, 0, 0x02 | 0x40));
  EXPECT_EQ(DWORD(OPTIF_CALLBACK | OPTIF_DISABLED | OPTIF_ECB_CHECKED), first->Flags);
  // The item's name takes the third text, its push button's title a fourth: the text table
  // overflows and the item is not added.
  const ItemExtPushTemplate push = {1, u"Push", 0};
  const ItemTemplate withPush = {1, u"Text", 0, ITEM_EXT_PUSH, nullptr, &push};
  EXPECT_FALSE(AddItem(context_, 8, &withPush, 0));
  EXPECT_EQ(1u, DWORD(context_->Items.adwUsed[0]));
  EXPECT_EQ(u"TextTable OverFlow!!\n( 4 )", Reported());
}

TEST_F(SheetItemsTest, WrongCallsAreReported) {
  struct Case {
    void (*act)(SheetContext*);
    std::u16string text;
  } cases[] = {
      {[](SheetContext* c) { SetItemState(c, 55, 0, 0); }, u"Invalid Parameter!!\n"},
      // A page item has no type record: the type flag is a wrong call.
      {[](SheetContext* c) {
         AddPageItem(c, 100);
         SetItemState(c, 100, 0, 0x200);
       },
       u"Invalid Parameter!!\n"},
      {[](SheetContext* c) {
         const ItemExtPushTemplate push = {0, nullptr, 0};
         AddExtPush(c, &push);
       },
       u"ExtPushButtonTable OverFlow!!\n( 1 )"},
      {[](SheetContext* c) {
         c->Items.dwPendingParams = 1;
         AddPageItem(c, 100);
       },
       u"NotEqual AddParam!!\n"},
  };
  for (const Case& c : cases) {
    zplat::ResetUser();
    if (context_->hItemHeap) HeapDestroy(context_->hItemHeap);
    memset(context_, 0, sizeof(SheetContext));
    Alloc(1);
    c.act(context_);
    EXPECT_EQ(c.text, Reported());
  }
}

}  // namespace
