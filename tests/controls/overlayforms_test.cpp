// The Overlay Information dialog of a model whose overlay forms are stored on the printer (template
// 195) and the Overlay Form file Management dialog it opens (template 127), driven as a person
// drives them over a sheet page with the shipped model and the device-information stand-in: the
// printer's forms beside the registered ones, moving them, a hand-entered form with its name checks,
// Remove with its question, what OK leaves in the user's store, Delete, and the download tool that
// is not installed. Pictures of both dialogs.
#include <commctrl.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <zplat/gdi_test.h>
#include <zplat/paths.h>
#include <zplat/spooler.h>
#include <zplat/user.h>

#include "common/sheet_ui.h"
#include "controls_fixture.h"
#include "devicelib.h"
#include "dialogs/overlayinfodlg.h"
#include "modeldata/capability.h"
#include "overlay/deviceformlist.h"
#include "overlay/formlist.h"
#include "pages/overlaypage.h"
#include "partners/partner_module.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

namespace controlstest {
namespace {

// Runs the overlay dialogs through scripts that are queued before the call that opens each dialog,
// because that call returns only when the dialog has closed. A script clicks, types and copies
// what it sees into locals of the test, which are mostly checked after OpenOverlayInfoDlg returns.
// Each fixture hands its form list to the dialogs through the sheet context's work area and keeps
// ownership of it. The user's store is checked by loading it afresh, so a change seen only in
// memory does not pass. One fixture covers forms held on the printer, the other form files on the
// host with a second form for later pages.
constexpr int kFormList = 1326, kDelete = 1278, kManage = 1143, kDownload = 1210;
constexpr int kAvailable = 1563, kAddSel = 1564, kAddAll = 1565, kRemove = 1566, kDriver = 1568, kNew = 1569,
              kName = 1572, kForm = 1574, kLocation = 1619;
const WCHAR kVendor[] = u"ZedVendor";
const WCHAR kDriverName[] = u"ZEDQ Test Driver";

// LB_GETTEXT is given no buffer size, so a row has to fit in 300 characters with its terminator.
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
      // Cleared for each cell, so a cell without text adds an empty part and the row still has its
      // two separators.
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
// The state mask limits the change to the selected and focused bits of this one row. Pumping
// afterwards lets the dialog react, for example by switching its buttons, before the script goes
// on.
void SelectViewRow(HWND dialog, int id, int row) {
  LVITEMW item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendDlgItemMessageW(dialog, id, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
  zplat::PumpMessages();
}
// Tells only whether a control is enabled, not whether it can be seen; the download button is
// asked for both separately.
bool On(HWND dialog, int id) {
  return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}
// A failed ASSERT leaves this helper only, not the test: the click is skipped and the script
// carries on.
void ClickItem(HWND dialog, int id) {
  ASSERT_NE(nullptr, GetDlgItem(dialog, id)) << id;
  zplat::Click(GetDlgItem(dialog, id));
  zplat::PumpMessages();
}
// Selecting from 0 to -1 marks the whole text, so typing replaces it instead of adding to it. The
// text goes in as typed input, so the dialog's own name checks get to run on it.
void TypeInto(HWND dialog, int id, const std::u16string& text) {
  HWND edit = GetDlgItem(dialog, id);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  zplat::TypeText(edit, text);
  zplat::PumpMessages();
}
void Picture(HWND dialog, const char* name) {
  InvalidateRect(dialog, nullptr, TRUE);
  // The callback's result decides whether the enumeration goes on, so the result of InvalidateRect
  // is passed back to reach the next child.
  EnumChildWindows(
      dialog, [](HWND child, LPARAM) { return InvalidateRect(child, nullptr, TRUE); }, 0);
  // Painting happens while messages are pumped; without this the surface could be saved before the
  // repaint.
  zplat::PumpMessages();
  const std::string path = std::string(CONTROLS_OUTPUT_DIR) + "/" + name;
  ASSERT_TRUE(ZPlatGdiWritePng(zplat::WindowSurface(dialog), path.c_str())) << path;
}

// A printer that reports two forms, one of which, FORM01, the user has registered under another
// overlay name. The different names let the tests tell which side a row took its text from.
class PrinterFormsTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    dev_ = std::make_unique<partnertest::PartnerModule>("ZEDQ_DEV.DLL", "ZedqDevStub");
    ASSERT_NE(dev_->Handle(), nullptr);
    dev_->Reset();
    BindDeviceLibrary(dev_->Handle());
    // The record is global and the tests change several of its fields, so the whole of it is
    // copied here and put back in TearDown.
    saved_ = *g_pCmnDevCap;
    g_pCmnDevCap->Overlay_DlgType = 0;
    // Manager type 1 brings up the management dialog that also lists the printer's other forms; a
    // later test sets 2 for the short one.
    g_pCmnDevCap->PrinterOverlay_MgrType = 1;
    // With 2 a hand-entered name must follow the 8.3 rule; with 1 that rule is off, as the second
    // test uses.
    g_pCmnDevCap->PrinterOverlay_FileName = 2;
    g_pCmnDevCap->PrinterOverlay_DLMgr = 1;
    g_pCmnDevCap->ColorSetting_DLMgr = 1;
    lstrcpynW(context_->szPrinterName, ZPLAT_DEFAULT_PRINTER, MAX_PATH);
    context_->dwPermission = 1;  // the user may change document settings
    context_->Working.oem.nOverlay = 2;
    {
      // The inner block ends the life of this printer handle before the rest of the set-up runs.
      zplat::test::OpenedPrinter opened(PRINTER_ALL_ACCESS);
      const char16_t address[] = u"127.0.0.1";
      // The size is given in bytes and includes the terminator, as a REG_SZ value needs; sizeof on
      // the char16_t array gives both.
      ASSERT_EQ(DWORD(ERROR_SUCCESS),
                SetPrinterDataW(opened, const_cast<LPWSTR>(u"IPAddress"), REG_SZ,
                                reinterpret_cast<BYTE*>(const_cast<char16_t*>(address)), sizeof address));
    }
    dev_->Set("network", "1");
    // Semicolons part the forms and bars part the fields: overlay name, form name, location. In
    // the dialogs the form name comes first, so the second entry shows as
    // LTR01|Letterhead|Printer.
    dev_->Set("overlays", "Invoice|FORM01|OvlLocationDevice;Letterhead|LTR01|OvlLocationDevice");
    // The user registered FORM01 earlier.
    DeviceFormList* stored = LoadDeviceFormList(kVendor, ZPLAT_DEFAULT_PRINTER, kDriverName);
    ASSERT_NE(stored, nullptr);
    // The last argument is the location: 1 is shown as Printer in the dialogs, 0 as Computer.
    DeviceFormEntry* e = AddDeviceFormEntry(stored, "FORM01", 1);
    ASSERT_NE(e, nullptr);
    e->bRegistered = 1;
    lstrcpyA(e->szFormName, "My Invoice");
    ASSERT_TRUE(SaveDeviceFormList(stored));
    FreeDeviceFormList(stored);
    // The list under test is loaded back from the store rather than reused, so it starts out as a
    // new sheet would find it.
    list_ = LoadDeviceFormList(kVendor, ZPLAT_DEFAULT_PRINTER, kDriverName);
    ASSERT_NE(list_, nullptr);
    context_->UiData.WorkArea.pDeviceFormList = list_;
    owner_ = Page(195, {{1015, u"BUTTON", BS_OWNERDRAW, {0, 0, 16, 16}, u""}});
  }
  // Undoes the set-up in reverse: the context lets go of the list before it is freed, and the
  // library is unbound before the module that serves it is released. The base class goes last
  // because the context is still used here.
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
    // Loads a list of its own and copies each entry into a string such as "FORM01,My Invoice,1"
    // before freeing it, so no result points into freed memory.
    std::vector<std::string> out;
    DeviceFormList* l = LoadDeviceFormList(kVendor, ZPLAT_DEFAULT_PRINTER, kDriverName);
    for (DeviceFormEntry* e = GetDeviceFormListHead(l); e; e = e->pNext)
      out.push_back(std::string(e->szName) + "," + e->szFormName + "," + std::to_string(e->lLocation));
    if (l) FreeDeviceFormList(l);
    return out;
  }
  // Makes FORM01, the head of the list, the selected form before the dialog opens. The pointer's
  // bytes are copied into the field, and the third test reads them back the same way.
  void SetFirstForm() {
    void* first = GetDeviceFormListHead(list_);
    std::memcpy(&context_->UiData.WorkArea.pSelectedOverlayForm, &first, sizeof first);
  }

  std::unique_ptr<partnertest::PartnerModule> dev_;
  CMNDCDATA saved_{};
  // Owned by the fixture, with the work area only pointing to it. The list object outlives the
  // dialogs, but OK in the management dialog rebuilds its entries, so entry pointers taken earlier
  // must not be followed afterwards.
  DeviceFormList* list_ = nullptr;
  HWND owner_ = nullptr;
};

TEST_F(PrinterFormsTest, ManagingFormsOnThePrinterChangesTheListAndTheStore) {
  SetFirstForm();
  std::vector<std::u16string> infoFirst, infoAfter, infoAfterDelete;
  std::vector<std::u16string> availableAtStart, driverAtStart, afterAdd, availableAfterRemove,
      driverAfterRemove;
  // The name and download flags start at the opposite of what is expected, so a script that never
  // ran fails the test.
  bool okBlankName = true, okBadName = true, okGoodName = false, removeOff = true, downloadShown = false,
       downloadOn = true;
  std::vector<std::string> storedAfterManage, storedAfterDelete;
  zplat::PushDialogScript([&](HWND info) {
    infoFirst = ListRows(info, kFormList);
    // Queued from inside the outer script, just before the click on Manage that opens the second
    // dialog and waits for it.
    zplat::PushDialogScript([&](HWND mng) {
      availableAtStart = ViewRows(mng, kAvailable);
      driverAtStart = ViewRows(mng, kDriver);
      // No row has been selected yet, so Remove has nothing to act on and should be off.
      removeOff = !On(mng, kRemove);
      SelectViewRow(mng, kAvailable, 0);
      ClickItem(mng, kAddSel);
      afterAdd = ViewRows(mng, kDriver);
      // Back again after the question (answered Yes).
      SelectViewRow(mng, kDriver, 1);
      // The answer is queued before the click, because the click does not return until the
      // question has been answered.
      zplat::PushMessageBoxAnswer(IDYES);
      ClickItem(mng, kRemove);
      availableAfterRemove = ViewRows(mng, kAvailable);
      driverAfterRemove = ViewRows(mng, kDriver);
      // A form entered by hand: its name must be a unique 8.3 name before anything else works.
      ClickItem(mng, kNew);
      okBlankName = On(mng, IDOK);
      // Eleven characters stand before the dot, three more than an 8.3 name allows.
      TypeInto(mng, kName, u"TOOLONGNAME.PRN");
      okBadName = On(mng, IDOK);
      TypeInto(mng, kName, u"FORM01");
      // Replaces a name typed just before, so OK must follow the text now in the field and not an
      // earlier state.
      TypeInto(mng, kName, u"NEW.PRN");
      okGoodName = On(mng, IDOK);
      TypeInto(mng, kForm, u"Order");
      // A new form starts at the Computer location, so Printer has to be picked for the row
      // expected later.
      ASSERT_TRUE(sheetui::Pick(mng, kLocation, u"Printer"));
      Picture(mng, "overlay-form-management.png");
      zplat::Click(GetDlgItem(mng, IDOK));
    });
    ClickItem(info, kManage);
    infoAfter = ListRows(info, kFormList);
    // Read while the outer dialog is still open: OK in the management dialog writes the store
    // itself and does not wait for the outer OK.
    storedAfterManage = Stored();
    Picture(info, "overlay-info-printer.png");
    // The download tool is not installed: its button is offered but greyed.
    downloadShown = IsWindowVisible(GetDlgItem(info, kDownload)) != FALSE;
    downloadOn = On(info, kDownload);
    // Delete the hand-entered form.
    SendDlgItemMessageW(info, kFormList, LB_SETCURSEL, 1, 0);
    // LB_SETCURSEL does not notify the parent, so the selection change is sent by hand; otherwise
    // the dialog would not learn which form Delete is meant for.
    SendMessageW(info, WM_COMMAND, MAKEWPARAM(kFormList, LBN_SELCHANGE), LPARAM(GetDlgItem(info, kFormList)));
    zplat::PushMessageBoxAnswer(IDYES);
    ClickItem(info, kDelete);
    infoAfterDelete = ListRows(info, kFormList);
    // Also read before OK, which shows that Delete rewrites the store at once.
    storedAfterDelete = Stored();
    zplat::Click(GetDlgItem(info, IDOK));
  });
  // A result of 1 means accepted or changed. The next test gets 2 from a Cancel with nothing
  // changed.
  EXPECT_EQ(1, OpenOverlayInfoDlg(owner_, &page_));
  EXPECT_EQ(infoFirst, std::vector<std::u16string>{u"FORM01 (My Invoice) Printer"});
  EXPECT_TRUE(removeOff);
  // The printer's other form is offered; the registered one keeps its own overlay name.
  EXPECT_EQ(availableAtStart, std::vector<std::u16string>{u"LTR01|Letterhead|Printer"});
  EXPECT_EQ(driverAtStart, std::vector<std::u16string>{u"FORM01|My Invoice|Printer"});
  EXPECT_EQ(afterAdd,
            (std::vector<std::u16string>{u"FORM01|My Invoice|Printer", u"LTR01|Letterhead|Printer"}));
  // The removed form goes back to the offered side with the overlay name the printer reports for
  // it.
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
      // Only LTR01 is on offer, so this empties the left list and puts both names, FORM01 and
      // LTR01, on the driver's side.
      ClickItem(mng, kAddAll);
      EXPECT_EQ(0u, ViewRows(mng, kAvailable).size());
      ClickItem(mng, kNew);
      // The extension is part of the name: LTR01.PRN does not clash with LTR01, and FORM01.X below
      // does not clash with FORM01.
      TypeInto(mng, kName, u"LTR01.PRN");
      okUnique = On(mng, IDOK);
      // A clash needs the same name and the same location. Both existing forms are at Printer, so
      // the new one is moved there before the clash is tried.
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
  // Both dialogs were cancelled and nothing was rebuilt, so the page is told that there is no
  // change.
  EXPECT_EQ(2, OpenOverlayInfoDlg(owner_, &page_));
  EXPECT_TRUE(okUnique);
  EXPECT_TRUE(okOtherName);
  EXPECT_FALSE(okSameName);
  // Cancel: the registered form stays, the printer's other form (added by the merge) is pruned.
  std::vector<std::string> left;
  for (DeviceFormEntry* e = GetDeviceFormListHead(list_); e; e = e->pNext) left.push_back(e->szName);
  EXPECT_EQ(left, std::vector<std::string>{"FORM01"});
  // The row moved by Add All and the typed names lived in the dialog only; the store is as SetUp
  // left it.
  EXPECT_EQ(Stored(), std::vector<std::string>{"FORM01,My Invoice,1"});
}

// OK in the management dialog rebuilds the sheet's list and rewrites the store: the Overlay
// Information dialog then holds the new entries, and Cancel there keeps them and reports the change
// so that the page rebuilds its rows.
TEST_F(PrinterFormsTest, CancelAfterManagingKeepsTheRebuiltListAndReportsIt) {
  SetFirstForm();
  context_->Working.oem.nFormListPos = 0;
  std::vector<std::u16string> infoAfter;
  // Starts at -2, which is neither the expected row 0 nor the -1 a list box returns when nothing
  // is selected.
  LRESULT selectedRow = -2;
  bool okOn = false, okAtStart = false;
  std::vector<std::u16string> driverRows;
  zplat::PushDialogScript([&](HWND info) {
    zplat::PushDialogScript([&](HWND mng) {
      // OK is on before any change is made, because the rows the dialog opens with are already
      // valid.
      okAtStart = On(mng, IDOK);
      ClickItem(mng, kAddAll);
      okOn = On(mng, IDOK);
      driverRows = ViewRows(mng, kDriver);
      zplat::Click(GetDlgItem(mng, IDOK));
    });
    ClickItem(info, kManage);
    infoAfter = ListRows(info, kFormList);
    selectedRow = SendDlgItemMessageW(info, kFormList, LB_GETCURSEL, 0, 0);
    zplat::Click(GetDlgItem(info, IDCANCEL));
  });
  // The outer dialog was cancelled but still returns 1, since the inner OK had already rebuilt the
  // list.
  EXPECT_EQ(1, OpenOverlayInfoDlg(owner_, &page_));
  EXPECT_TRUE(okAtStart);
  EXPECT_TRUE(okOn);
  EXPECT_EQ(driverRows.size(), 2u);
  EXPECT_EQ(infoAfter,
            (std::vector<std::u16string>{u"FORM01 (My Invoice) Printer", u"LTR01 (Letterhead) Printer"}));
  EXPECT_EQ(0, selectedRow);
  EXPECT_EQ(Stored(), (std::vector<std::string>{"FORM01,My Invoice,1", "LTR01,Letterhead,1"}));
  // The selection names an entry of the rebuilt list, the same form as before.
  void* selected = nullptr;
  std::memcpy(&selected, &context_->UiData.WorkArea.pSelectedOverlayForm, sizeof selected);
  const DeviceFormEntry* found = nullptr;
  // The stored address is compared with the live entries and never followed itself, so an address
  // left over from the old list would show as "not found" instead of being read.
  for (DeviceFormEntry* e = GetDeviceFormListHead(list_); e; e = e->pNext)
    if (e == selected) found = e;
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->szName, "FORM01");
  // The unary plus passes a copied value, because gtest takes its arguments by reference.
  EXPECT_EQ(0, +context_->Working.oem.nFormListPos);
}

// Models whose management dialog is the short form (template 194) have no list of the printer's
// other forms: the registered forms are managed alone and a removed printer form leaves the list.
TEST_F(PrinterFormsTest, TheShortManagementDialogManagesTheRegisteredFormsAlone) {
  // Set before the dialog opens, as the type decides which management template is used.
  g_pCmnDevCap->PrinterOverlay_MgrType = 2;
  SetFirstForm();
  bool noAvailable = false, okGoodName = false;
  std::vector<std::u16string> driverAtStart, driverAfterRemove, driverAfterNew, infoAfter;
  zplat::PushDialogScript([&](HWND info) {
    zplat::PushDialogScript([&](HWND mng) {
      // The controls are missing altogether in this template, not just disabled, so the test looks
      // for their windows.
      noAvailable = !GetDlgItem(mng, kAvailable) && !GetDlgItem(mng, kAddSel) && !GetDlgItem(mng, kAddAll);
      driverAtStart = ViewRows(mng, kDriver);
      SelectViewRow(mng, kDriver, 0);
      zplat::PushMessageBoxAnswer(IDYES);
      ClickItem(mng, kRemove);
      // With no list of offered forms to return to, the removed form disappears from the dialog.
      driverAfterRemove = ViewRows(mng, kDriver);
      ClickItem(mng, kNew);
      TypeInto(mng, kName, u"NEW.PRN");
      TypeInto(mng, kForm, u"Order");
      okGoodName = On(mng, IDOK);
      driverAfterNew = ViewRows(mng, kDriver);
      zplat::Click(GetDlgItem(mng, IDOK));
    });
    ClickItem(info, kManage);
    infoAfter = ListRows(info, kFormList);
    zplat::Click(GetDlgItem(info, IDOK));
  });
  EXPECT_EQ(1, OpenOverlayInfoDlg(owner_, &page_));
  EXPECT_TRUE(noAvailable);
  EXPECT_EQ(driverAtStart, std::vector<std::u16string>{u"FORM01|My Invoice|Printer"});
  EXPECT_TRUE(driverAfterRemove.empty());
  EXPECT_TRUE(okGoodName);
  EXPECT_EQ(driverAfterNew, std::vector<std::u16string>{u"NEW.PRN|Order|Computer"});  // the default location
  EXPECT_EQ(infoAfter, std::vector<std::u16string>{u"NEW.PRN (Order) Computer"});
  // The 0 at the end is the Computer location, the default for a form whose location nobody
  // picked.
  EXPECT_EQ(Stored(), std::vector<std::string>{"NEW.PRN,Order,0"});
  std::vector<std::string> left;
  for (DeviceFormEntry* e = GetDeviceFormListHead(list_); e; e = e->pNext) left.push_back(e->szName);
  EXPECT_EQ(left, std::vector<std::string>{"NEW.PRN"});
}

}  // namespace
}  // namespace controlstest

namespace controlstest {
namespace {

// The unnamed namespace is reopened in the same source, so the ids and helpers above are still
// usable here.
constexpr int kEnable2p = 3168, kSecondList = 3169, kInfoView = 3170;

// Writes a form file that is a header and nothing more. Sizes are in tenths of a millimetre: 2100
// x 2970 is 210 x 297 mm and shows as A4, 2159 x 2794 shows as Letter. Orientation 1 shows as
// Portrait and 2 as Landscape.
void WriteFormFile(const std::string& file, const char* name, LONG width, LONG length, WORD colour,
                   WORD orientation, WORD dpi) {
  FormFileHeader h;
  // The struct is written to disk as raw bytes, so fields not set below, and any padding, must
  // hold zeros and not stack contents.
  std::memset(&h, 0, sizeof h);
  std::memcpy(&h.dwMagic, "QFM1", 4);
  h.wVersion = 2;
  h.wHeaderSize = 224;
  // The limit of 64 includes the terminator, so a name keeps at most 63 characters.
  lstrcpynA(h.szFormName, name, 64);
  h.lWidth = width;
  h.lLength = length;
  h.wColor = colour;
  h.wOrientation = orientation;
  h.wResolution = dpi;
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&h), sizeof h);
}

// The buffer starts empty, so a cell without a value reads as an empty string; the test of the
// second column relies on this.
std::u16string ViewCell(HWND view, int row, int col) {
  WCHAR text[300] = {};
  LVITEMW item = {};
  item.iSubItem = col;
  item.pszText = text;
  item.cchTextMax = 300;
  SendMessageW(view, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  return text;
}
std::u16string ColumnTitle(HWND view, int col) {
  WCHAR text[100] = {};
  LVCOLUMNW c = {};
  // The mask asks for the title; without it the text buffer would not be filled.
  c.mask = LVCF_TEXT;
  c.pszText = text;
  c.cchTextMax = 100;
  SendMessageW(view, LVM_GETCOLUMNW, col, reinterpret_cast<LPARAM>(&c));
  return text;
}
int ColumnWidth(HWND view, int col) {
  return int(SendMessageW(view, LVM_GETCOLUMNWIDTH, col, 0));
}

// Host form files with a second form for the pages after the first (template 212).
class TwoPageFormsTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    saved_ = *g_pCmnDevCap;
    g_pCmnDevCap->Overlay_DlgType = 1;
    g_pCmnDevCap->SoftOverlay_DlgType = 2;
    // Leaves the colour line out of the information view, so the test expects six rows.
    g_pCmnDevCap->OverlayInfoColor = 0;
    const std::string folder = HostRoot() + "/Forms";
    std::filesystem::create_directories(folder);
    // The files are written before the list entries that name them, so each entry points at a file
    // that exists.
    WriteFormFile(folder + "/Inv.QFM", "Invoice", 2100, 2970, 2, 1, 600);
    WriteFormFile(folder + "/Memo.QFM", "Memo", 2159, 2794, 1, 2, 300);
    const std::u16string winFolder = zplat::WindowsPathFromLinux(folder);
    list_ = LoadFormList(kVendor, ZPLAT_DEFAULT_PRINTER, kDriverName);
    ASSERT_NE(list_, nullptr);
    first_ = AddFormListEntry(list_, (winFolder + u"\\Inv.QFM").c_str());
    second_ = AddFormListEntry(list_, (winFolder + u"\\Memo.QFM").c_str());
    ASSERT_TRUE(first_ && second_);
    context_->UiData.WorkArea.pFormList = list_;
    // The first entry serves as the selected form and the second as the form for the other pages,
    // although that use is still switched off by bEnable2p below.
    std::memcpy(&context_->UiData.WorkArea.pSelectedOverlayForm, &first_, sizeof first_);
    std::memcpy(&context_->UiData.WorkArea.pSecondPageOverlayForm, &second_, sizeof second_);
    oem().bOverlay = 1;
    oem().nFormListPos = 0;
    oem().bEnable2p = 0;
    oem().nOverlay = 2;
    oem().nFormLaying = 0;
    // The page's list box has the same id, 1326, as the form list in the dialog, so the parent
    // window passed to GetDlgItem decides which one is meant.
    owner_ = Page(104, {{1015, u"BUTTON", BS_OWNERDRAW, {0, 0, 16, 16}, u""},
                        {1326, u"LISTBOX", LBS_NOTIFY | WS_VSCROLL, {20, 20, 200, 100}, u""}});
  }
  void TearDown() override {
    context_->UiData.WorkArea.pFormList = nullptr;
    if (list_) FreeFormList(list_);
    *g_pCmnDevCap = saved_;
    PageTest::TearDown();
  }
  CMNDCDATA saved_{};
  FormList* list_ = nullptr;
  // Both entry pointers are borrowed from list_ and end with it; first_ must not be followed once
  // Delete has removed its entry.
  FormListEntry* first_ = nullptr;
  FormListEntry* second_ = nullptr;
  HWND owner_ = nullptr;
};

TEST_F(TwoPageFormsTest, TheSecondFormShowsBesideTheFirstOnceTheOtherPagesUseIt) {
  struct Seen {
    std::vector<std::u16string> col1, col2;
    std::u16string title1, title2;
    // Widths start at -1, so a view that was never looked at cannot pass for a column of width 0.
    int w1 = -1, w2 = -1;
    bool secondListOn = true;
  } off, on;
  // Runs once before and once after the switch, each time into its own record, because the rows
  // are appended. Label and value are joined, and the label has its own colon, hence "Paper
  // Size:=A4".
  auto look = [](HWND dialog, Seen& s) {
    HWND view = GetDlgItem(dialog, kInfoView);
    for (int i = 0, n = int(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0)); i < n; ++i) {
      s.col1.push_back(ViewCell(view, i, 0) + u"=" + ViewCell(view, i, 1));
      s.col2.push_back(ViewCell(view, i, 2));
    }
    s.title1 = ColumnTitle(view, 1);
    s.title2 = ColumnTitle(view, 2);
    s.w1 = ColumnWidth(view, 1);
    s.w2 = ColumnWidth(view, 2);
    s.secondListOn = On(dialog, kSecondList);
  };
  std::vector<std::u16string> rows, secondRows;
  bool lockedDeleteOff = false;
  zplat::PushDialogScript([&](HWND dialog) {
    rows = ListRows(dialog, kFormList);
    secondRows = ListRows(dialog, kSecondList);
    look(dialog, off);
    ClickItem(dialog, kEnable2p);
    look(dialog, on);
    // This sheet may not change document settings: its locked controls stay off after a change.
    lockedDeleteOff = !CanEditDocSettings(&page_) && !On(dialog, kDelete) && !On(dialog, kFormList);
    Picture(dialog, "overlay-info-two-pages.png");
    zplat::Click(GetDlgItem(dialog, IDOK));
  });
  EXPECT_EQ(1, OpenOverlayInfoDlg(owner_, &page_));
  const std::vector<std::u16string> forms{u"Inv.QFM (Invoice)", u"Memo.QFM (Memo)"};
  EXPECT_EQ(rows, forms);
  EXPECT_EQ(secondRows, forms);
  // Without the colour line: six rows; the second column has no width and no values.
  const std::u16string folder = zplat::WindowsPathFromLinux(HostRoot() + "/Forms");
  EXPECT_EQ(off.col1, (std::vector<std::u16string>{u"Overlay Name:=Invoice", u"File Name:=Inv.QFM",
                                                   u"Folder:=" + folder, u"Paper Size:=A4",
                                                   u"Orientation:=Portrait", u"Resolution:=600 dpi"}));
  // Round brackets make six empty strings: the rows must exist in the second column's place and
  // hold nothing.
  EXPECT_EQ(off.col2, std::vector<std::u16string>(6, u""));
  EXPECT_EQ(0, off.w2);
  EXPECT_EQ(u"All Pages", off.title1);
  EXPECT_EQ(u"", off.title2);
  EXPECT_FALSE(off.secondListOn);
  // With the other pages' form: two halves, the second form's values beside the first.
  EXPECT_EQ(on.w1, on.w2);
  // Equal widths alone would also hold if both columns were 0 wide.
  EXPECT_GT(on.w2, 0);
  EXPECT_EQ(u"FirstPage", on.title1);
  EXPECT_EQ(u"OtherPages", on.title2);
  EXPECT_EQ(on.col2,
            (std::vector<std::u16string>{u"Memo", u"Memo.QFM", folder, u"Letter", u"Landscape", u"300 dpi"}));
  EXPECT_TRUE(on.secondListOn);
  EXPECT_TRUE(lockedDeleteOff);
  EXPECT_EQ(1, oem().bEnable2p);
  EXPECT_EQ(0, +oem().nFormListPos);
  // Memo was added second, so its position counted from 0 is 1; the first form stays at 0.
  EXPECT_EQ(1, +oem().nFormListPos2p);
}

// Delete takes the form off the dialog's lists, the page's row and the user's store at once; the
// file stays on the disk.
// The Overlay page's form list draws the shared and the own icon from the two tiles of the 16 x 32
// kind bitmap, the shared one on top.
TEST_F(TwoPageFormsTest, ThePageFormListTakesTheSharedAndOwnIconsFromTheTilesTopDown) {
  g_pCmnDevCap->Overlay_Shared = 1;
  HWND list = GetDlgItem(owner_, 1326);
  for (FormListEntry* e : {first_, second_}) {
    const LRESULT row = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"form"));
    // The item data ties a row to its list entry, whose shared flag is set below; the row's text
    // is the same for both.
    SendMessageW(list, LB_SETITEMDATA, WPARAM(row), reinterpret_cast<LPARAM>(e));
  }
  first_->bShared = 1;
  second_->bShared = 0;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP surface = CreateCompatibleBitmap(GetDC(nullptr), 200, 16);
  // A new memory DC holds a one-pixel monochrome bitmap; selecting the surface gives it colour and
  // room for a 200 x 16 row.
  HGDIOBJ old = SelectObject(dc, surface);
  const LONG x0 = LOWORD(GetDialogBaseUnits()) / 2;
  // The icon place of a drawn row, and the tile as the bitmaps give it on the row's background.
  auto icon = [&](int row) {
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_LISTBOX;
    item.CtlID = 1326;
    item.itemID = UINT(row);
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = list;
    item.hDC = dc;
    item.rcItem = RECT{0, 0, 200, 16};
    // The draw routine is called directly with a filled-in item, so no window has to be painted on
    // screen.
    DrawOverlayFormItem(owner_, &page_, &item);
    std::vector<COLORREF> px;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) px.push_back(GetPixel(dc, x0 + x, y));
    return px;
  };
  // Builds the expected pixels without the draw routine. The row background is filled first, the
  // mask is ANDed in to clear the icon's shape, and the image is XORed over it. Tile 0 takes
  // bitmap rows 0 to 15, tile 1 rows 16 to 31.
  auto tile = [&](int cell) {
    RECT fill = {0, 0, 200, 16};
    HBRUSH window = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    FillRect(dc, &fill, window);
    DeleteObject(window);
    HBITMAP image = LoadBitmapW(GetImgResInstance(), MAKEINTRESOURCEW(482));
    HBITMAP mask = LoadBitmapW(GetImgResInstance(), MAKEINTRESOURCEW(483));
    EXPECT_TRUE(image && mask);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ was = SelectObject(mem, mask);
    BitBlt(dc, 0, 0, 16, 16, mem, 0, cell * 16, SRCAND);
    SelectObject(mem, image);
    BitBlt(dc, 0, 0, 16, 16, mem, 0, cell * 16, SRCINVERT);
    // A bitmap cannot be deleted while it is selected into a DC, so the former one goes back
    // before the clean-up.
    SelectObject(mem, was);
    DeleteDC(mem);
    DeleteObject(image);
    DeleteObject(mask);
    std::vector<COLORREF> px;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) px.push_back(GetPixel(dc, x, y));
    return px;
  };
  const std::vector<COLORREF> shared = tile(0), own = tile(1);
  // If the two tiles looked the same, the checks below would pass with the icons swapped.
  ASSERT_NE(shared, own);
  EXPECT_EQ(icon(0), shared);
  EXPECT_EQ(icon(1), own);
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
}

TEST_F(TwoPageFormsTest, ADeletedFormLeavesTheListsThePageAndTheStoreButNotTheDisk) {
  // Without this permission Delete stays off, as the two-page test shows, and the click would do
  // nothing.
  context_->dwPermission = 1;
  HWND pageList = GetDlgItem(owner_, 1326);
  // The page's rows carry the entry pointers as the page itself would hold them, so the test can
  // see what Delete does to them.
  for (FormListEntry* e : {first_, second_}) {
    const LRESULT row = SendMessageW(pageList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"form"));
    SendMessageW(pageList, LB_SETITEMDATA, row, reinterpret_cast<LPARAM>(e));
  }
  std::vector<std::u16string> rows, secondRows;
  std::u16string question;
  zplat::PushDialogScript([&](HWND dialog) {
    // A handler is used instead of a plain answer because the text of the question is checked too:
    // it must name both the file and the overlay.
    zplat::PushMessageBoxHandler([&](const zplat::MessageBoxRecord& m) {
      question = m.text;
      return IDYES;
    });
    ClickItem(dialog, kDelete);
    rows = ListRows(dialog, kFormList);
    secondRows = ListRows(dialog, kSecondList);
    zplat::Click(GetDlgItem(dialog, IDOK));
  });
  EXPECT_EQ(1, OpenOverlayInfoDlg(owner_, &page_));
  EXPECT_NE(question.find(u"Inv.QFM"), std::u16string::npos) << sheetui::Narrow(question);
  EXPECT_NE(question.find(u"Invoice"), std::u16string::npos);
  EXPECT_EQ(rows, std::vector<std::u16string>{u"Memo.QFM (Memo)"});
  EXPECT_EQ(secondRows, std::vector<std::u16string>{u"Memo.QFM (Memo)"});
  // The page's row no longer names the freed entry; the other keeps its own.
  EXPECT_EQ(0, SendMessageW(pageList, LB_GETITEMDATA, 0, 0));
  // The entry that was kept is not rebuilt by Delete, so its address in the page's row is still
  // the same.
  EXPECT_EQ(reinterpret_cast<LRESULT>(second_), SendMessageW(pageList, LB_GETITEMDATA, 1, 0));
  FormList* stored = LoadFormList(kVendor, ZPLAT_DEFAULT_PRINTER, kDriverName);
  ASSERT_NE(stored, nullptr);
  std::vector<std::u16string> paths;
  for (FormListEntry* e = GetFormListHead(stored); e; e = e->pNext) paths.push_back(e->pszPath);
  FreeFormList(stored);
  EXPECT_EQ(paths,
            std::vector<std::u16string>{zplat::WindowsPathFromLinux(HostRoot() + "/Forms") + u"\\Memo.QFM"});
  // Only the registration was deleted; the form file itself must still be there.
  EXPECT_TRUE(std::filesystem::exists(HostRoot() + "/Forms/Inv.QFM"));
}

}  // namespace
}  // namespace controlstest
