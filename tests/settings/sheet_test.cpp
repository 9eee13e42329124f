// Settings work through a property sheet: the fix-up forms on the sheet's working record, the
// revalidation of another record that leaves the sheet's own record as it was, and the sheet's
// paper lists with the printer's custom papers.
#include <gtest/gtest.h>
#include <winspool.h>
#include <zplat/testkit.h>

#include <cstring>
#include <memory>
#include <vector>

#include "fixture.h"
#include "settings/featurecontrol.h"
#include "settings/papergeometry.h"
#include "settings/sheetdefaults.h"
#include "settings/sheetfixups.h"
#include "settings/sheetpaperlists.h"
#include "sheetcontext/sheetcontext.h"
#include "startpass.h"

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

// The staple position follows the binding edge on revalidation; the punch position, whose list
// moves it the same way, is left where it is.
TEST(SheetFixups, RevalidationMovesTheStapleButNotThePunch) {
  SheetFixture f;
  const LONG moveToFour[12] = {1, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  f.model.AddStaple("StapleA", 1, moveToFour);
  std::vector<FinishingEntry> punches(2);
  memset(punches.data(), 0, punches.size() * sizeof punches[0]);
  punches[0].head.dwSize = sizeof punches[0];
  strncpy(punches[0].head.szKeyword, "PunchA", 31);
  punches[0].head.nValue = 1;
  memcpy(punches[0].alValues, moveToFour, sizeof moveToFour);
  f.model.cmn.pHolePunch = punches.data();
  OEMDEV other = settings_test::BuiltIn();
  other.nBinding = BINDING_LEFT;
  other.nStapleMode = 1;
  other.nPunchNum = 1;
  EXPECT_EQ(1, RevalidateOemDev(&f.page, &other));
  EXPECT_EQ(4, +other.nStapleMode);
  EXPECT_EQ(1, +other.nPunchNum);
}

using settings_test::Custom;

class SheetPaperListTest : public zplat::test::HostTest {};

TEST_F(SheetPaperListTest, BuiltOncePerSheetAndDroppedWithThePages) {
  zplat::test::OpenedPrinter printer(PRINTER_ACCESS_ADMINISTER);
  CustomPaperData data;
  memset(&data, 0, sizeof data);
  data.nCount = 3;
  data.Entry[0] = Custom(u"Card", 512, 100000, 150000);
  data.Entry[1] = Custom(u"Banner", 513, 210000, 1300000);  // longer than the 1200 mm allowed
  data.Entry[2] = Custom(u"Square", 514, 200000, 200000);
  ASSERT_TRUE(WriteCustomPaperData(printer, &data));

  SheetFixture f;
  f.context->hPrinter = printer;
  FeatureControlRow rows[3];
  memset(rows, 0, sizeof rows);
  memcpy(rows[0].szFeature, u"PaperSize", sizeof u"PaperSize");
  memcpy(rows[1].szFeature, u"OutPaperSize", sizeof u"OutPaperSize");
  FeatureControlRow* saved = g_pFeatureControlTable;
  g_pFeatureControlTable = rows;

  PagePaperListsProc(nullptr, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&f.page));
  PaperListEntry* list = GetSheetPaperList(&f.page);
  ASSERT_NE(nullptr, list);
  LONG models = static_cast<LONG>(f.model.papers.size()) - 1;
  ASSERT_EQ(models + 2, GetSheetPaperCount(&f.page));
  EXPECT_EQ(512, list[models].nCode);
  EXPECT_EQ(514, list[models + 1].nCode);
  EXPECT_STREQ("CustomPaper", list[models].szKeyword);
  EXPECT_EQ(2, GetSheetOutPaperCount(&f.page));
  EXPECT_EQ(reinterpret_cast<BYTE*>(list), rows[0].pOptionList);
  EXPECT_EQ(reinterpret_cast<BYTE*>(GetSheetOutPaperList(&f.page)), rows[1].pOptionList);
  // Packed fields: read by value, never bound to a reference.
  const DWORD built = GetSheetPaperLists(&f.page)->bPaperListsBuilt;
  const auto customCount = GetSheetPaperLists(&f.page)->CustomPaperBuf.nCount;
  EXPECT_EQ(1u, built);
  EXPECT_EQ(3, customCount);
  // The next page of the same sheet keeps the lists.
  PagePaperListsProc(nullptr, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&f.page));
  EXPECT_EQ(list, GetSheetPaperList(&f.page));

  HWND page =
      CreateWindowExW(0, u"#32770", u"page", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, page);
  SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(&f.page));
  PagePaperListsProc(page, WM_DESTROY, 0, 0);
  DestroyWindow(page);
  EXPECT_EQ(nullptr, GetSheetPaperList(&f.page));
  EXPECT_EQ(0, GetSheetOutPaperCount(&f.page));
  const DWORD builtAfter = GetSheetPaperLists(&f.page)->bPaperListsBuilt;
  EXPECT_EQ(0u, builtAfter);
  EXPECT_EQ(static_cast<BYTE*>(f.model.cmn.pPaperSize), rows[0].pOptionList);
  EXPECT_EQ(nullptr, rows[1].pOptionList);  // the model has no output-paper list
  g_pFeatureControlTable = saved;
}

class SheetDefaultsTest : public zplat::test::HostTest {};

// The Default buttons start from the printer's stored default only when it is stored whole; any
// other value, or none, gives the process default with the locale's paper.
TEST_F(SheetDefaultsTest, StoredDefaultOnlyWhenWhole) {
  zplat::test::OpenedPrinter printer(PRINTER_ACCESS_ADMINISTER);
  SheetFixture f;
  f.context->hPrinter = printer;
  BuildDefaultOemDev(nullptr, "A4", u"ZEDQ_NO_SUCH_MODULE.DLL");
  ASSERT_NE(nullptr, GetDefaultOemDev());
  const OEMDEV process = *GetDefaultOemDev();

  OEMDEV* d = LoadSheetDefaultOemDev(&f.page);
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(process.nCopies, d->nCopies);
  EXPECT_EQ(process.sizPaper.cx, d->sizPaper.cx);

  OEMDEV stored = process;
  stored.nCopies = 7;
  SetOemDevChecksum(&stored);
  ASSERT_EQ(DWORD(ERROR_SUCCESS), SetPrinterDataW(printer, const_cast<LPWSTR>(u"DefaultOEMDEV"), REG_BINARY,
                                                  reinterpret_cast<BYTE*>(&stored), OEMDEV_SIZE));
  d = LoadSheetDefaultOemDev(&f.page);
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(0, memcmp(&stored, d, OEMDEV_SIZE));

  // A cut value is not taken: the process default again.
  ASSERT_EQ(DWORD(ERROR_SUCCESS), SetPrinterDataW(printer, const_cast<LPWSTR>(u"DefaultOEMDEV"), REG_BINARY,
                                                  reinterpret_cast<BYTE*>(&stored), OEMDEV_SIZE - 1));
  d = LoadSheetDefaultOemDev(&f.page);
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(process.nCopies, d->nCopies);

  // No sheet, no record.
  EXPECT_EQ(nullptr, LoadSheetDefaultOemDev(nullptr));
  PROPSHEETPAGEW empty{};
  EXPECT_EQ(nullptr, LoadSheetDefaultOemDev(&empty));
}

TEST_F(SheetDefaultsTest, DeviceOptionsFallBackToTheModel) {
  zplat::test::OpenedPrinter printer(PRINTER_ACCESS_ADMINISTER);
  SheetFixture f;
  f.context->hPrinter = printer;
  BuildDefaultOemDev(nullptr, "A4", u"ZEDQ_NO_SUCH_MODULE.DLL");
  SetDefaultDevOptionValues(nullptr, "A4");
  ASSERT_NE(nullptr, GetDefaultDevOption());
  DEVOPTION* d = GetSheetDefaultDevOption(&f.page);
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(0, memcmp(GetDefaultDevOption(), d, DEVOPTION_SIZE));
  BYTE stored[DEVOPTION_SIZE];
  memset(stored, 0x5A, sizeof stored);
  ASSERT_EQ(DWORD(ERROR_SUCCESS), SetPrinterDataW(printer, const_cast<LPWSTR>(u"DefaultDevOption"),
                                                  REG_BINARY, stored, sizeof stored));
  d = GetSheetDefaultDevOption(&f.page);
  EXPECT_EQ(0, memcmp(stored, d, DEVOPTION_SIZE));
  FreeDevOptionTable();
}

}  // namespace
