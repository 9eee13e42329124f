// The sheet-state accessors ZEDQ_PRC uses: NULL and fallback pages, a built context, the frozen
// preview copy and the stored default device options.
#include <cstdlib>
#include <cstring>
#include <memory>

#include <windows.h>
#include <zplat/testkit.h>

#include "sheetcontext/mytabpolicy.h"
#include "sheetcontext/sheetaccess.h"

namespace {

using zplat::test::OpenedPrinter;

// A context as the host builds it: self pointers, size, a working object and a printer.
std::unique_ptr<SheetContext> NewContext(DWORD kind, HANDLE printer) {
  std::unique_ptr<SheetContext> c(new SheetContext());
  c->pSelf = c->pSelfTrailer = c.get();
  c->cbSize = sizeof(SheetContext);
  c->dwSheetKind = kind;
  c->wKind = kind == SHEET_KIND_PRINTER ? SHEET_KIND_WORD_PRINTER : 0;
  c->pWorking = &c->Working;
  c->pReference = &c->Reference;
  c->hPrinter = printer;
  c->dwPermission = 1;
  return c;
}

TEST(SheetAccess, NullAndFallbackPages) {
  EXPECT_FALSE(IsUICoreSheet(nullptr));
  EXPECT_EQ(nullptr, GetSheetOemDev(nullptr));
  EXPECT_EQ(nullptr, GetSheetWorkArea(nullptr));
  EXPECT_EQ(INVALID_HANDLE_VALUE, GetSheetPrinter(nullptr));
  EXPECT_FALSE(IsAppDocumentSheet(nullptr));
  SetSheetSubDialogOpen(nullptr, 1);  // no effect, no crash

  LPPROPSHEETPAGEW fallback = GetDlgSheetPage(nullptr);
  ASSERT_NE(nullptr, fallback);
  EXPECT_TRUE(IsUICoreSheet(fallback));
  EXPECT_EQ(nullptr, GetSheetOemDev(fallback));
  EXPECT_EQ(nullptr, GetSheetDevOption(fallback));
  EXPECT_EQ(nullptr, GetSheetPrinter(fallback));
  EXPECT_EQ(0u, IsSheetSubDialogOpen(fallback));
  EXPECT_EQ(0, GetSheetKind(fallback));
  EXPECT_TRUE(IsAppDocumentSheet(fallback));
  SheetWorkArea* area = GetSheetWorkArea(fallback);
  ASSERT_NE(nullptr, area);
  EXPECT_EQ(0u, DWORD(area->MyTabShown));
  area->MyTabShown = 5;  // the block keeps what is written into it
  fallback->lParam = 0;
  EXPECT_EQ(5u, DWORD(GetSheetWorkArea(GetDlgSheetPage(nullptr))->MyTabShown));
  GetSheetWorkArea(GetDlgSheetPage(nullptr))->MyTabShown = 0;
}

TEST(SheetAccess, KindsAndWorkingSettings) {
  struct Case {
    DWORD kind;
    BYTE sheetKind;
    BOOL app;
  } cases[] = {{SHEET_KIND_DOCUMENT, 0, TRUE},
               {SHEET_KIND_ADVANCED, 0, TRUE},
               {SHEET_KIND_USER_DEFAULT, 0, FALSE},
               {SHEET_KIND_PRINTER, 1, FALSE}};
  for (const Case& c : cases) {
    auto context = NewContext(c.kind, reinterpret_cast<HANDLE>(0x1234));
    PROPSHEETPAGEW page{};
    page.lParam = reinterpret_cast<LPARAM>(context.get());
    EXPECT_EQ(c.sheetKind, GetSheetKind(&page)) << c.kind;
    EXPECT_EQ(INT(c.sheetKind), IsDeviceSheet(&page)) << c.kind;
    EXPECT_EQ(c.app, IsAppDocumentSheet(&page)) << c.kind;
    EXPECT_EQ(&context->Working.oem, GetSheetOemDev(&page));
    EXPECT_EQ(&context->Working.dm, GetSheetPublicDM(&page));
    EXPECT_EQ(&context->Working.dev.DevOption, GetSheetDevOption(&page));
    EXPECT_EQ(reinterpret_cast<BYTE*>(&context->Working) + 7904 + 1636,
              reinterpret_cast<BYTE*>(GetSheetUserNameBuf(&page)));
    EXPECT_EQ(reinterpret_cast<HANDLE>(0x1234), GetSheetPrinter(&page));
    EXPECT_TRUE(CanEditDocSettings(&page));
    EXPECT_TRUE(CanEditDevSettings(&page));
    SetSheetChanged(&page);
    EXPECT_EQ(1u, DWORD(context->UiData.dwChanged));
    context->pWorking = nullptr;
    EXPECT_EQ(nullptr, GetSheetOemDev(&page));
    EXPECT_NE(nullptr, GetSheetWorkArea(&page));
  }
}

TEST(SheetAccess, SubDialogFreezesThePreviewCopy) {
  auto context = NewContext(SHEET_KIND_DOCUMENT, nullptr);
  PROPSHEETPAGEW page{};
  page.lParam = reinterpret_cast<LPARAM>(context.get());
  context->Working.oem.nCopies = 4;
  SetSheetSubDialogOpen(&page, 1);
  EXPECT_EQ(1u, IsSheetSubDialogOpen(&page));
  EXPECT_EQ(4, INT(GetSheetPreviewOemDev(&page)->nCopies));
  context->Working.oem.nCopies = 9;  // the dialog edits the live record
  SetSheetSubDialogOpen(&page, 0);
  EXPECT_EQ(0u, IsSheetSubDialogOpen(&page));
  EXPECT_EQ(4, INT(GetSheetPreviewOemDev(&page)->nCopies));  // closing does not refresh the copy
}

TEST(SheetAccess, ContextValidity) {
  auto context = NewContext(SHEET_KIND_DOCUMENT, nullptr);
  EXPECT_TRUE(IsValidSheetContext(context.get()));
  EXPECT_FALSE(IsValidSheetContext(nullptr));
  std::unique_ptr<SheetContext> moved(new SheetContext());
  memcpy(moved.get(), context.get(), sizeof(SheetContext));
  EXPECT_FALSE(IsValidSheetContext(moved.get()));
  context->cbSize--;
  EXPECT_FALSE(IsValidSheetContext(context.get()));
}

class SheetDefaultsTest : public zplat::test::HostTest {};

TEST_F(SheetDefaultsTest, StoredDefaultDeviceOptionsOnlyAtTheirExactSize) {
  OpenedPrinter printer(PRINTER_ALL_ACCESS);
  auto context = NewContext(SHEET_KIND_DOCUMENT, printer);
  PROPSHEETPAGEW page{};
  page.lParam = reinterpret_cast<LPARAM>(context.get());
  auto model = std::make_unique<DEVOPTION>();
  memset(model.get(), 0, sizeof *model);
  model->nOptionCount = 7;
  std::vector<BYTE> stored(DEVOPTION_SIZE + 1, 0);
  reinterpret_cast<DEVOPTION*>(stored.data())->nOptionCount = 2;
  for (DWORD size : {DEVOPTION_SIZE - 1, DEVOPTION_SIZE, DEVOPTION_SIZE + 1}) {
    ASSERT_EQ(DWORD(ERROR_SUCCESS),
              SetPrinterDataW(printer, (LPWSTR)u"DefaultDevOption", REG_BINARY, stored.data(), size));
    EXPECT_EQ(size == DEVOPTION_SIZE ? 2 : 7,
              INT(GetSheetDefaultDevOptionFrom(&page, model.get())->nOptionCount))
        << size;
  }
  EXPECT_EQ(nullptr, GetSheetDefaultDevOptionFrom(nullptr, model.get()));
}

TEST_F(SheetDefaultsTest, StoredDefaultSettingsOnlyAtTheirExactSize) {
  OpenedPrinter printer(PRINTER_ALL_ACCESS);
  auto context = NewContext(SHEET_KIND_DOCUMENT, printer);
  PROPSHEETPAGEW page{};
  page.lParam = reinterpret_cast<LPARAM>(context.get());
  auto process = std::make_unique<OEMDEV>();
  memset(process.get(), 0, sizeof *process);
  process->nCopies = 7;
  process->nColorMode = 2;
  EXPECT_EQ(7, INT(GetSheetDefaultOemDevFrom(&page, process.get())->nCopies));  // nothing stored
  EXPECT_EQ(2, INT(context->UiData.DefaultOemDev.nColorMode));  // a colour driver keeps colour
  std::vector<BYTE> stored(OEMDEV_SIZE + 1, 0);
  reinterpret_cast<OEMDEV*>(stored.data())->nCopies = 2;
  for (DWORD size : {OEMDEV_SIZE - 1, OEMDEV_SIZE, OEMDEV_SIZE + 1}) {
    ASSERT_EQ(DWORD(ERROR_SUCCESS),
              SetPrinterDataW(printer, (LPWSTR)u"DefaultOEMDEV", REG_BINARY, stored.data(), size));
    EXPECT_EQ(size == OEMDEV_SIZE ? 2 : 7, INT(GetSheetDefaultOemDevFrom(&page, process.get())->nCopies))
        << size;
  }
  EXPECT_EQ(nullptr, GetSheetDefaultOemDevFrom(nullptr, process.get()));
}

}  // namespace

namespace {

// Open bytes (admin, user, connection) and edit bytes after the printer's My Tab Setting.
TEST(MyTabPolicy, PrinterSettingOverridesTheModel) {
  struct Case {
    LONG management;
    BYTE saved[3];  // saved model values of MyTab_Open, MyTab_Open_Client, MyTab_Open_User
    BYTE show, share, edit;
    BYTE open[3], editBytes[3];
  } cases[] = {
      // Management on, model "on" for the administrator, printer "Show My Tab" off: no My Tab.
      {1, {1, 0, 0}, 0, 0, 0, {0, 2, 2}, {0, 0, 0}},
      // The saved client value governs the local user's byte; the connection keeps its value.
      {1, {0, 1, 0}, 1, 0, 1, {2, 1, 2}, {1, 1, 1}},
      // Shared: user and connection follow the show choice, only the administrator may edit.
      {0, {0, 0, 0}, 1, 1, 1, {2, 1, 1}, {1, 0, 0}},
      // Management off, not shared, no editing: open bytes unchanged, all edit bytes 0.
      {0, {1, 1, 1}, 0, 0, 0, {2, 2, 2}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    auto cmn = std::make_unique<CMNDCDATA>();
    memset(cmn.get(), 0, sizeof(CMNDCDATA));
    cmn->MyTab_Management = c.management;
    cmn->MyTab_Open = cmn->MyTab_Open_User = cmn->MyTab_Open_Client = 2;
    cmn->MyTab_Edit = cmn->MyTab_Edit_User = cmn->MyTab_Edit_Client = 9;
    cmn->MyTab_OpenCopy = c.saved[0];
    cmn->MyTab_Open_ClientCopy = c.saved[1];
    cmn->MyTab_Open_UserCopy = c.saved[2];
    auto dev = std::make_unique<DEVOPTION>();
    memset(dev.get(), 0, sizeof(DEVOPTION));
    dev->bMyTabShow = c.show;
    dev->bMyTabShare = c.share;
    dev->bMyTabEdit = c.edit;
    ApplyMyTabSetting(cmn.get(), dev.get());
    const BYTE open[3] = {cmn->MyTab_Open, cmn->MyTab_Open_User, cmn->MyTab_Open_Client};
    const BYTE edit[3] = {cmn->MyTab_Edit, cmn->MyTab_Edit_User, cmn->MyTab_Edit_Client};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(c.open[i], open[i]) << &c - cases << " open " << i;
      EXPECT_EQ(c.editBytes[i], edit[i]) << &c - cases << " edit " << i;
    }
    EXPECT_EQ(c.saved[0], cmn->MyTab_OpenCopy);
  }
  ApplyMyTabSetting(nullptr, nullptr);
}

}  // namespace
