// The Overlay Information dialog of a model whose overlay forms are stored on the printer (template
// 195) and the Overlay Form file Management dialog it opens (template 127), driven as a person
// drives them over a sheet page with the shipped model and the device-information stand-in: the
// printer's forms beside the registered ones, moving them, a hand-entered form with its name checks,
// Remove with its question, what OK leaves in the user's store, Delete, and the download tool that
// is not installed. Pictures of both dialogs.
#include <commctrl.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <zplat/gdi_test.h>
#include <zplat/spooler.h>
#include <zplat/user.h>

#include "common/sheet_ui.h"
#include "controls_fixture.h"
#include "devicelib.h"
#include "dialogs/overlayinfodlg.h"
#include "modeldata/capability.h"
#include "overlay/deviceformlist.h"
#include "partners/partner_module.h"
#include "sheetcontext/sheetaccess.h"

namespace controlstest {
namespace {

constexpr int kFormList = 1326, kDelete = 1278, kManage = 1143, kDownload = 1210;
constexpr int kAvailable = 1563, kAddSel = 1564, kAddAll = 1565, kRemove = 1566, kDriver = 1568, kNew = 1569,
              kName = 1572, kForm = 1574, kLocation = 1619;
const WCHAR kVendor[] = u"ZedVendor";
const WCHAR kDriverName[] = u"ZEDQ Test Driver";

std::vector<std::u16string> ListRows(HWND dialog, int id) {
  std::vector<std::u16string> out;
  HWND list = GetDlgItem(dialog, id);
  for (int i = 0, n = int(SendMessageW(list, LB_GETCOUNT, 0, 0)); i < n; ++i) {
    WCHAR text[300] = {};
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}
// A list view's rows as "name|form name|location".
std::vector<std::u16string> ViewRows(HWND dialog, int id) {
  std::vector<std::u16string> out;
  HWND view = GetDlgItem(dialog, id);
  for (int i = 0, n = int(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0)); i < n; ++i) {
    std::u16string row;
    for (int c = 0; c < 3; ++c) {
      WCHAR text[300] = {};
      LVITEMW item = {};
      item.iSubItem = c;
      item.pszText = text;
      item.cchTextMax = 300;
      SendMessageW(view, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
      row += (c ? u"|" : u"") + std::u16string(text);
    }
    out.push_back(row);
  }
  return out;
}
void SelectViewRow(HWND dialog, int id, int row) {
  LVITEMW item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendDlgItemMessageW(dialog, id, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
  zplat::PumpMessages();
}
bool On(HWND dialog, int id) {
  return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}
void ClickItem(HWND dialog, int id) {
  ASSERT_NE(nullptr, GetDlgItem(dialog, id)) << id;
  zplat::Click(GetDlgItem(dialog, id));
  zplat::PumpMessages();
}
void TypeInto(HWND dialog, int id, const std::u16string& text) {
  HWND edit = GetDlgItem(dialog, id);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  zplat::TypeText(edit, text);
  zplat::PumpMessages();
}
void Picture(HWND dialog, const char* name) {
  InvalidateRect(dialog, nullptr, TRUE);
  EnumChildWindows(
      dialog, [](HWND child, LPARAM) { return InvalidateRect(child, nullptr, TRUE); }, 0);
  zplat::PumpMessages();
  const std::string path = std::string(CONTROLS_OUTPUT_DIR) + "/" + name;
  ASSERT_TRUE(ZPlatGdiWritePng(zplat::WindowSurface(dialog), path.c_str())) << path;
}

class PrinterFormsTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    dev_ = std::make_unique<partnertest::PartnerModule>("ZEDQ_DEV.DLL", "ZedqDevStub");
    ASSERT_NE(dev_->Handle(), nullptr);
    dev_->Reset();
    BindDeviceLibrary(dev_->Handle());
    saved_ = *g_pCmnDevCap;
    g_pCmnDevCap->Overlay_DlgType = 0;
    g_pCmnDevCap->PrinterOverlay_MgrType = 1;
    g_pCmnDevCap->PrinterOverlay_FileName = 2;
    g_pCmnDevCap->PrinterOverlay_DLMgr = 1;
    g_pCmnDevCap->ColorSetting_DLMgr = 1;
    lstrcpynW(context_->szPrinterName, ZPLAT_DEFAULT_PRINTER, MAX_PATH);
    context_->Working.oem.nOverlay = 2;
    {
      zplat::test::OpenedPrinter opened(PRINTER_ALL_ACCESS);
      const char16_t address[] = u"127.0.0.1";
      ASSERT_EQ(DWORD(ERROR_SUCCESS),
                SetPrinterDataW(opened, const_cast<LPWSTR>(u"IPAddress"), REG_SZ,
                                reinterpret_cast<BYTE*>(const_cast<char16_t*>(address)), sizeof address));
    }
    dev_->Set("network", "1");
    dev_->Set("overlays", "Invoice|FORM01|OvlLocationDevice;Letterhead|LTR01|OvlLocationDevice");
    // The user registered FORM01 earlier.
    DeviceFormList* stored = LoadDeviceFormList(kVendor, ZPLAT_DEFAULT_PRINTER, kDriverName);
    ASSERT_NE(stored, nullptr);
    DeviceFormEntry* e = AddDeviceFormEntry(stored, "FORM01", 1);
    ASSERT_NE(e, nullptr);
    e->bRegistered = 1;
    lstrcpyA(e->szFormName, "My Invoice");
    ASSERT_TRUE(SaveDeviceFormList(stored));
    FreeDeviceFormList(stored);
    list_ = LoadDeviceFormList(kVendor, ZPLAT_DEFAULT_PRINTER, kDriverName);
    ASSERT_NE(list_, nullptr);
    context_->UiData.WorkArea.pDeviceFormList = list_;
    owner_ = Page(195, {{1015, u"BUTTON", BS_OWNERDRAW, {0, 0, 16, 16}, u""}});
  }
  void TearDown() override {
    context_->UiData.WorkArea.pDeviceFormList = nullptr;
    if (list_) FreeDeviceFormList(list_);
    *g_pCmnDevCap = saved_;
    UnbindDeviceLibrary();
    dev_.reset();
    PageTest::TearDown();
  }
  // What the user's store holds, read as the next sheet reads it.
  static std::vector<std::string> Stored() {
    std::vector<std::string> out;
    DeviceFormList* l = LoadDeviceFormList(kVendor, ZPLAT_DEFAULT_PRINTER, kDriverName);
    for (DeviceFormEntry* e = GetDeviceFormListHead(l); e; e = e->pNext)
      out.push_back(std::string(e->szName) + "," + e->szFormName + "," + std::to_string(e->lLocation));
    if (l) FreeDeviceFormList(l);
    return out;
  }
  void SetFirstForm() {
    void* first = GetDeviceFormListHead(list_);
    std::memcpy(&context_->UiData.WorkArea.pSelectedOverlayForm, &first, sizeof first);
  }

  std::unique_ptr<partnertest::PartnerModule> dev_;
  CMNDCDATA saved_{};
  DeviceFormList* list_ = nullptr;
  HWND owner_ = nullptr;
};

TEST_F(PrinterFormsTest, ManagingFormsOnThePrinterChangesTheListAndTheStore) {
  SetFirstForm();
  std::vector<std::u16string> infoFirst, infoAfter, infoAfterDelete;
  std::vector<std::u16string> availableAtStart, driverAtStart, afterAdd, availableAfterRemove,
      driverAfterRemove;
  bool okBlankName = true, okBadName = true, okGoodName = false, removeOff = true, downloadShown = false,
       downloadOn = true;
  std::vector<std::string> storedAfterManage, storedAfterDelete;
  zplat::PushDialogScript([&](HWND info) {
    infoFirst = ListRows(info, kFormList);
    zplat::PushDialogScript([&](HWND mng) {
      availableAtStart = ViewRows(mng, kAvailable);
      driverAtStart = ViewRows(mng, kDriver);
      removeOff = !On(mng, kRemove);
      SelectViewRow(mng, kAvailable, 0);
      ClickItem(mng, kAddSel);
      afterAdd = ViewRows(mng, kDriver);
      // Back again after the question (answered Yes).
      SelectViewRow(mng, kDriver, 1);
      zplat::PushMessageBoxAnswer(IDYES);
      ClickItem(mng, kRemove);
      availableAfterRemove = ViewRows(mng, kAvailable);
      driverAfterRemove = ViewRows(mng, kDriver);
      // A form entered by hand: its name must be a unique 8.3 name before anything else works.
      ClickItem(mng, kNew);
      okBlankName = On(mng, IDOK);
      TypeInto(mng, kName, u"TOOLONGNAME.PRN");
      okBadName = On(mng, IDOK);
      TypeInto(mng, kName, u"FORM01");
      TypeInto(mng, kName, u"NEW.PRN");
      okGoodName = On(mng, IDOK);
      TypeInto(mng, kForm, u"Order");
      ASSERT_TRUE(sheetui::Pick(mng, kLocation, u"Printer"));
      Picture(mng, "overlay-form-management.png");
      zplat::Click(GetDlgItem(mng, IDOK));
    });
    ClickItem(info, kManage);
    infoAfter = ListRows(info, kFormList);
    storedAfterManage = Stored();
    Picture(info, "overlay-info-printer.png");
    // The download tool is not installed: its button is offered but greyed.
    downloadShown = IsWindowVisible(GetDlgItem(info, kDownload)) != FALSE;
    downloadOn = On(info, kDownload);
    // Delete the hand-entered form.
    SendDlgItemMessageW(info, kFormList, LB_SETCURSEL, 1, 0);
    SendMessageW(info, WM_COMMAND, MAKEWPARAM(kFormList, LBN_SELCHANGE), LPARAM(GetDlgItem(info, kFormList)));
    zplat::PushMessageBoxAnswer(IDYES);
    ClickItem(info, kDelete);
    infoAfterDelete = ListRows(info, kFormList);
    storedAfterDelete = Stored();
    zplat::Click(GetDlgItem(info, IDOK));
  });
  EXPECT_EQ(1, OpenOverlayInfoDlg(owner_, &page_));
  EXPECT_EQ(infoFirst, std::vector<std::u16string>{u"FORM01 (My Invoice) Printer"});
  EXPECT_TRUE(removeOff);
  // The printer's other form is offered; the registered one keeps its own overlay name.
  EXPECT_EQ(availableAtStart, std::vector<std::u16string>{u"LTR01|Letterhead|Printer"});
  EXPECT_EQ(driverAtStart, std::vector<std::u16string>{u"FORM01|My Invoice|Printer"});
  EXPECT_EQ(afterAdd,
            (std::vector<std::u16string>{u"FORM01|My Invoice|Printer", u"LTR01|Letterhead|Printer"}));
  EXPECT_EQ(availableAfterRemove, std::vector<std::u16string>{u"LTR01|Letterhead|Printer"});
  EXPECT_EQ(driverAfterRemove, std::vector<std::u16string>{u"FORM01|My Invoice|Printer"});
  EXPECT_FALSE(okBlankName);
  EXPECT_FALSE(okBadName);
  EXPECT_TRUE(okGoodName);
  EXPECT_EQ(infoAfter,
            (std::vector<std::u16string>{u"FORM01 (My Invoice) Printer", u"NEW.PRN (Order) Printer"}));
  EXPECT_EQ(storedAfterManage, (std::vector<std::string>{"FORM01,My Invoice,1", "NEW.PRN,Order,1"}));
  EXPECT_EQ(infoAfterDelete, std::vector<std::u16string>{u"FORM01 (My Invoice) Printer"});
  EXPECT_EQ(storedAfterDelete, std::vector<std::string>{"FORM01,My Invoice,1"});
  EXPECT_TRUE(downloadShown);
  EXPECT_FALSE(downloadOn);
  // Forms only on the printer leave the sheet's list with the management dialog.
  std::vector<std::string> left;
  for (DeviceFormEntry* e = GetDeviceFormListHead(list_); e; e = e->pNext) left.push_back(e->szName);
  EXPECT_EQ(left, std::vector<std::string>{"FORM01"});
}

TEST_F(PrinterFormsTest, TwoFormsOfTheSameNameAndLocationAreRefusedAndCancelKeepsTheList) {
  SetFirstForm();
  bool okUnique = false, okSameName = true, okOtherName = false;
  zplat::PushDialogScript([&](HWND info) {
    zplat::PushDialogScript([&](HWND mng) {
      ClickItem(mng, kAddAll);
      EXPECT_EQ(0u, ViewRows(mng, kAvailable).size());
      ClickItem(mng, kNew);
      TypeInto(mng, kName, u"LTR01.PRN");
      okUnique = On(mng, IDOK);
      ASSERT_TRUE(sheetui::Pick(mng, kLocation, u"Printer"));
      TypeInto(mng, kName, u"FORM01.X");
      okOtherName = On(mng, IDOK);
      // FORM01 at the Printer location exists already (letter case does not count); without the
      // 8.3 rule the name alone would do.
      g_pCmnDevCap->PrinterOverlay_FileName = 1;
      TypeInto(mng, kName, u"form01");
      okSameName = On(mng, IDOK);
      zplat::Click(GetDlgItem(mng, IDCANCEL));
    });
    ClickItem(info, kManage);
    zplat::Click(GetDlgItem(info, IDCANCEL));
  });
  EXPECT_EQ(2, OpenOverlayInfoDlg(owner_, &page_));
  EXPECT_TRUE(okUnique);
  EXPECT_TRUE(okOtherName);
  EXPECT_FALSE(okSameName);
  // Cancel: the registered form stays, the printer's other form (added by the merge) is pruned.
  std::vector<std::string> left;
  for (DeviceFormEntry* e = GetDeviceFormListHead(list_); e; e = e->pNext) left.push_back(e->szName);
  EXPECT_EQ(left, std::vector<std::string>{"FORM01"});
  EXPECT_EQ(Stored(), std::vector<std::string>{"FORM01,My Invoice,1"});
}

}  // namespace
}  // namespace controlstest
