// The fix-ups through a property sheet: the forms that work on the sheet's working record, and the
// revalidation of another record that leaves the sheet's own record as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "fixture.h"
#include "settings/sheetfixups.h"
#include "sheetcontext/sheetcontext.h"

namespace {

struct SheetFixture {
  settings_test::ModelFixture model;
  std::unique_ptr<SheetContext> context{new SheetContext()};
  std::unique_ptr<DevModeObject> working{new DevModeObject()};
  PROPSHEETPAGEW page{};
  CMNDCDATA* saved = g_pCmnDevCap;

  SheetFixture() {
    memset(context.get(), 0, sizeof *context);
    memset(working.get(), 0, sizeof *working);
    working->oem = settings_test::BuiltIn();
    context->pWorking = working.get();
    page.lParam = reinterpret_cast<LPARAM>(context.get());
    g_pCmnDevCap = &model.cmn;
  }
  ~SheetFixture() { g_pCmnDevCap = saved; }
  OEMDEV& sheet() { return working->oem; }
};

// Two-up in portrait: the page orders 0 and 1 are the ones that fit.
void TwoUpPortrait(OEMDEV& r, BYTE layout) {
  r.bNup = 1;
  r.nNup = 1;
  r.nOrientation = 1;
  r.nPageLayout = layout;
}

TEST(SheetFixups, FormsWorkOnTheSheetRecord) {
  SheetFixture f;
  TwoUpPortrait(f.sheet(), 3);
  EXPECT_EQ(1, FixSheetPageLayout(&f.page));
  EXPECT_EQ(1, +f.sheet().nPageLayout);
  EXPECT_EQ(0, FixSheetPageLayout(&f.page));
  f.sheet().nBookletOrder = 0;
  EXPECT_EQ(1, FixSheetBookletOrder(&f.page));
  EXPECT_EQ(1, +f.sheet().nBookletOrder);
  // Without the four binding positions the binding is never touched through the sheet.
  f.sheet().nBinding = 3;
  EXPECT_EQ(0, FixSheetBinding(&f.page));
  EXPECT_EQ(3, +f.sheet().nBinding);
  // No page, or a page without a working record: nothing to fix.
  EXPECT_EQ(0, FixSheetPageLayout(nullptr));
  f.context->pWorking = nullptr;
  EXPECT_EQ(0, FixSheetBookletOrder(&f.page));
}

TEST(SheetFixups, RevalidatingAnotherRecordLeavesTheSheetRecord) {
  SheetFixture f;
  TwoUpPortrait(f.sheet(), 2);
  OEMDEV before = f.sheet();
  OEMDEV other = settings_test::BuiltIn();
  TwoUpPortrait(other, 3);
  other.nBookletOrder = 1;
  EXPECT_EQ(1, RevalidateOemDev(&f.page, &other));
  EXPECT_EQ(1, +other.nPageLayout);
  EXPECT_EQ(0, memcmp(&before, &f.sheet(), sizeof before));
  // A record that already fits is not changed.
  OEMDEV copy = other;
  EXPECT_EQ(0, RevalidateOemDev(&f.page, &other));
  EXPECT_EQ(0, memcmp(&copy, &other, sizeof copy));
  // The sheet's own record is fixed in place.
  EXPECT_EQ(1, RevalidateOemDev(&f.page, &f.sheet()));
  EXPECT_EQ(0, +f.sheet().nPageLayout);
  EXPECT_EQ(0, RevalidateOemDev(nullptr, &other));
  EXPECT_EQ(0, RevalidateOemDev(&f.page, nullptr));
}

}  // namespace
