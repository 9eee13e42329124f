// The overlays and header/footer programs stored on the printer, read from the simulated device
// (ZEDQ_DEV and ZEDQ_OAP stand-ins, scripted per test and from the example device file), and the
// dialogs that show them, driven as a person would on a headless sheet with a model copy that
// names the texts: the device overlay dialog, its file list with the stored order, and the two
// header/footer detail dialogs; the chosen program reaches the printed job.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <zplat/gdi_test.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/dialog_ui.h"
#include "common/sheet_fixture.h"
#include "devicelink/dlnkcom.h"
#include "dialogs/devoverlaydlgs.h"
#include "driver_folder.h"
#include "modeldata/capability.h"
#include "modeldata/optiontables.h"
#include "modeldata/versions.h"
#include "overlay/devoverlay.h"
#include <pxldump/pxl.h>
#include "common/driver_copy.h"
#include "settings/combotips.h"
#include "settings/hintline.h"
#include "settings/pagehints.h"
#include "settings/ruleenv.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"
#include "startup.h"
#include <vdfc/layout.h>
#include "common/model_override.h"

namespace {

using drivercopy::InsertAfter;
using drivercopy::InsertBefore;
using drivercopy::ModelText;

namespace fs = std::filesystem;

// The texts of the device overlay and header/footer dialogs, the program and date/time rows and
// two messages of the OK checks, added to a copy of the shipped model.
const char kSections[] =
    "section Dlg_DevOverlayInfo\n"
    "  entry Dlg_DevOverlayInfo \"Device Overlay\"\n"
    "  entry DevOverlayInfoList \"Overlays on the printer\"\n"
    "  entry DevOvlSurface \"Front\"\n"
    "  entry DevOvlBack \"Back\"\n"
    "  entry DevOvlName \"Name\"\n"
    "  entry DevOvlPaper \"Paper\"\n"
    "  entry DevOvlOrientation \"Orientation\"\n"
    "  entry DevOvlColor \"Colour\"\n"
    "  entry DevOvlResolution \"Resolution\"\n"
    "  entry DevOvlDate \"Date\"\n"
    "  entry DevOvl_OFF \"---\"\n"
    "  entry DevOvl_Unknown \"Unknown\"\n"
    "  entry DevOvlDLNK_A4 \"A4\"\n"
    "  entry DevOvlDLNK_A3 \"A3\"\n"
    "  entry DevOvlDLNK_UserPaper \"Custom Paper\"\n"
    "  entry DevOvlDLNK_Portrait \"Portrait\"\n"
    "  entry DevOvlDLNK_Landscape \"Landscape\"\n"
    "  entry DevOvlDLNK_FullColor \"Full Colour\"\n"
    "  entry DevOvlDLNK_Black \"Black\"\n"
    "  entry DevOvlDLNK_600dpi \"600 dpi\"\n"
    "  entry DevOvlGetDevInfo \"Get Printer Information\"\n"
    "  entry DevOvlSurfacePrint \"Print on the front\"\n"
    "  entry DevOvlSurfaceSelName \"Overlay\"\n"
    "  entry DevOvlSurfaceDev \"List...\"\n"
    "  entry DevOvlSurfaceSelColor \"Colour\"\n"
    "  entry DevOvlSurfaceSelDensity \"Density\"\n"
    "  entry DevOvlSurfaceSelPlacement \"Placement\"\n"
    "  entry DevOvlBackPrint \"Print on the back\"\n"
    "  entry DevOvlBackSelName \"Overlay\"\n"
    "  entry DevOvlBackDev \"List...\"\n"
    "  entry DevOvlBackSelColor \"Colour\"\n"
    "  entry DevOvlBackSelDensity \"Density\"\n"
    "  entry DevOvlBackSelPlacement \"Placement\"\n"
    "  entry DevOvlSameSurface \"Same as the front\"\n"
    "  entry DevOvlPages \"Pages\"\n"
    "section Dlg_DevOvlDevFile\n"
    "  entry Dlg_DevOvlDevFile \"Overlays on the Printer\"\n"
    "  entry DevOvlDevFileList \"Choose an overlay\"\n"
    "  entry DevOvlDevListNO \"No.\"\n"
    "  entry DevOvlDevListName \"Name\"\n"
    "  entry DevOvlDevListPaper \"Paper\"\n"
    "  entry DevOvlDevListOrientation \"Orientation\"\n"
    "  entry DevOvlDevListColor \"Colour\"\n"
    "  entry DevOvlDevListResolution \"Resolution\"\n"
    "  entry DevOvlDevListDate \"Date\"\n"
    "section Dlg_HeaderFooterEdit\n"
    "  entry Dlg_HeaderFooterEdit \"Header / Footer Detail\"\n"
    "  entry HFE_DevSetting \"Program on the printer\"\n"
    "  entry HFE_Detail_PrintItem \"Item\"\n"
    "  entry HFE_Detail_Header \"Header\"\n"
    "  entry HFE_Detail_Footer \"Footer\"\n"
    "  entry HFE_Detail_String \"Text\"\n"
    "  entry HFE_Detail_DateTime \"Date/Time\"\n"
    "  entry HFE_Detail_SerialNum \"Serial No.\"\n"
    "  entry HFE_Detail_JobNum \"Job No.\"\n"
    "  entry HFE_Detail_UserName \"User\"\n"
    "  entry HFE_Detail_ON \"On\"\n"
    "  entry HFE_Detail_OFF \"Off\"\n"
    "  entry HFE_Detail_Unknown \"?\"\n"
    "  entry HFE_PrintHeader \"Print &Header\"\n"
    "  entry HFE_PrintFooter \"Print &Footer\"\n"
    "  entry HFE_RefreshOption \"Reflect\"\n"
    "  entry HFE_DistributionNumber \"Distribution Number\"\n"
    "  entry HFE_StartNumber \"&Start Number\"\n"
    "  entry HFE_PagetoPrint \"&Page to Print\"\n"
    "  entry HFE_TextColor \"Text &Colour\"\n"
    "  entry HFE_HeaderPosition \"Header Position\"\n"
    "  entry HFE_FooterPosition \"Footer Position\"\n"
    "section HFE_SelectDevSetting kind=item16 default=HFE_DevSetting01\n"
    "  entry HFE_DevSetting01 \"Program 1\"\n"
    "  entry HFE_DevSetting02 \"Program 2\"\n"
    "  entry HFE_DevSetting03 \"Program 3\"\n"
    "section HFE_TextColor kind=item16 default=HFE_Black\n"
    "  entry HFE_Black \"Black\"\n"
    "  entry HFE_Red \"Red\"\n"
    "  entry HFE_Blue \"Blue\"\n"
    "section HFE_PagetoPrint kind=item16 default=HFE_AllPages\n"
    "  entry HFE_AllPages \"All Pages\"\n"
    "  entry HFE_1stPageOnly \"First Page Only\"\n"
    "section DateFormat kind=item16 default=DateFormat_YYMMDD\n"
    "  entry DateFormat_YYMMDD \"[YY/MM/DD]\"\n"
    "  entry DateFormat_MDDYYYY \"[M/DD/YYYY]\"\n"
    "  entry DateFormat_MMDDYY \"[MM/DD/YY]\"\n"
    "section TimeFormat kind=item16 default=TimeFormat_HMMI\n"
    "  entry TimeFormat_HMMI \"[H:MM]\"\n"
    "  entry TimeFormat_HHMM \"[HH:MM]\"\n"
    "section DevOvlSurfaceSelColor kind=item16 default=DevOvlSurfaceDevSetting\n"
    "  entry DevOvlSurfaceDevSetting \"As Registered\"\n"
    "  entry DevOvlSurfaceFull \"Full Colour\"\n"
    "  entry DevOvlSurfaceBlack \"Black\"\n"
    "section DevOvlBackSelColor kind=item16 default=DevOvlBackDevSetting\n"
    "  entry DevOvlBackDevSetting \"As Registered\"\n"
    "  entry DevOvlBackFull \"Full Colour\"\n"
    "  entry DevOvlBackBlack \"Black\"\n"
    "section DevOvlSurfaceSelPlacement kind=item16 default=DevOvlSurfacePlacement\n"
    "  entry DevOvlSurfacePlacement \"As Registered\"\n"
    "  entry DevOvlSurfaceBack \"Behind the Page\"\n"
    "  entry DevOvlSurfaceFront \"Over the Page\"\n"
    "section DevOvlBackSelPlacement kind=item16 default=DevOvlBackPlacement\n"
    "  entry DevOvlBackPlacement \"As Registered\"\n"
    "  entry DevOvlBackBack \"Behind the Page\"\n"
    "  entry DevOvlBackFront \"Over the Page\"\n"
    "section DevOvlPages kind=item16 default=DevOvlAllPage\n"
    "  entry DevOvlAllPage \"All Pages\"\n"
    "  entry DevOvlFirstPage \"First Page Only\"\n"
    "section DevOvlSurfaceSelName kind=item16 default=DevOvlDevSetting01\n";

// kSections ends with the open header of DevOvlSurfaceSelName, so these rows must be appended
// directly after it to become that section's entries. %02d pads to two digits but does not cut: n
// = 1 gives DevOvlDevSetting01, the name the section's default points to, and n = 100 gives
// DevOvlDevSetting100.
std::string NameRows() {
  std::string rows;
  for (int n = 1; n <= 100; ++n) {
    char line[96];
    std::snprintf(line, sizeof line, "  entry DevOvlDevSetting%02d \"Overlay %d\"\n", n, n);
    rows += line;
  }
  return rows;
}

// Edits the text of the shipped model and compiles it, so the dialogs run on a real compiled model
// whose texts the tests know. bExDialog adds the one feature line that makes
// OpenHeaderFooterDetailDlg show the short dialog without the program list.
std::vector<uint8_t> ModelCopy(bool bExDialog) {
  std::string model = ModelText("ZEDQ_DEV.vdfsrc");
  drivercopy::SetFeatures(model,
              std::string("  set Overlay_DlgType SoftAndPrinter2Overlay\n  set HeaderPosition Enable\n"
                          "  set FooterPosition Enable\n") +
                  (bExDialog ? "  set HeaderFooter_DlgType TYPE2\n" : ""));
  // The density text of this dialog in place of the shipped model's first-number text of entry 96.
  drivercopy::Replace(model, "  entry Msg_096 \"\\\\nEnter a first number from %d to %d.\"\n",
                      "  entry Msg_096 \"\\\\nEnter a density from 20 to 100.\"\n");
  // The order is fixed: the added sections go last in the model, and NameRows() goes last of all
  // because its lines carry no section header of their own.
  model += "\n" + std::string(kSections) + NameRows();
  return modeloverride::CompileEdited(model, "ZEDQ_DEV.VDF");
}

std::u16string Text(HWND w, int id) {
  WCHAR text[260] = {};
  GetDlgItemTextW(w, id, text, 260);
  return text;
}
// The row travels in the message's WPARAM and the column in iSubItem. The buffer starts zeroed, so
// a row that does not exist gives an empty string instead of leftover characters.
std::u16string Cell(HWND list, int row, int column) {
  WCHAR text[128] = {};
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 128;
  SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  return text;
}
// Takes a pointer to member, so one helper serves each text field of a slot. The field is copied
// whole, DEVOVL_TEXT characters, and the string then ends at the first zero, so the field has to
// hold one.
std::u16string Slot(const DeviceOverlaySlot* s, const WCHAR (DeviceOverlaySlot::*f)[DEVOVL_TEXT]) {
  WCHAR text[DEVOVL_TEXT];
  std::memcpy(text, &(s->*f), sizeof text);
  return text;
}
using dlgui::Enabled;
using dlgui::Picture;
using dlgui::TypeInto;
// CB_GETCURSEL answers CB_ERR, which is -1, when nothing is selected; a test below relies on that
// value for a program number without a row.
int Selected(HWND w, int id) {
  return static_cast<int>(SendDlgItemMessageW(w, id, CB_GETCURSEL, 0, 0));
}
// The option row value of a combo item.
LONG ItemValue(HWND w, int id, int index) {
  // The item data is the address of the row's OptionEntry. Both 0 (no data) and CB_ERR (no such
  // item) must be sorted out before the cast, as neither can be dereferenced.
  const LRESULT d = SendDlgItemMessageW(w, id, CB_GETITEMDATA, index, 0);
  return d && d != CB_ERR ? reinterpret_cast<const OptionEntry*>(d)->nValue : -1;
}
// Lets a test choose by stored value instead of by position, so the order of the rows does not
// matter. The first match wins. Do not search for -1: ItemValue also gives it for an item without
// data.
int IndexOfValue(HWND w, int id, LONG value) {
  for (int i = 0, n = int(SendDlgItemMessageW(w, id, CB_GETCOUNT, 0, 0)); i < n; ++i)
    if (ItemValue(w, id, i) == value) return i;
  return -1;
}
// A click on a list view's column title, and on one of its rows.
void ClickColumn(HWND list, int column) {
  // The click goes to the header control itself, which is a child window of the list. x starts 2
  // pixels inside the first title and grows by the width of each column before the wanted one:
  // column 1 is hit at the width of column 0 plus 2. This assumes the list is not scrolled
  // sideways.
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  int x = 2;
  for (int i = 0; i < column; ++i) x += static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, i, 0));
  SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 4));
  SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(x, 4));
  zplat::PumpMessages();
}
void ClickRow(HWND list, int row) {
  // The row rectangle is in client coordinates, so a row scrolled out of view would lie outside
  // the window and the click would miss it.
  SendMessageW(list, LVM_ENSUREVISIBLE, row, FALSE);
  RECT r = {};
  // LVM_GETITEMRECT reads the wanted part of the row from the left field before it overwrites the
  // rectangle, so this must be set before the message is sent.
  r.left = LVIR_BOUNDS;
  SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
  const LPARAM at = MAKELPARAM(r.left + 4, r.top + 4);
  SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(list, WM_LBUTTONUP, 0, at);
  zplat::PumpMessages();
}

// Base of all tests here: each test gets its own driver folder, simulated device, open sheet and
// empty device buffers. The device is scripted with Set() and the results are read through slot(),
// work() and oem().
class DevOverlayTest : public sheetfixture::HeadlessSheetTest {
 protected:
  void SetUp() override { Start(false); }
  // The model copy has to lie in the folder before the device and the sheet are started. Split
  // from SetUp so that a derived fixture can start with the other header/footer dialog.
  void Start(bool bExDialog) {
    StartHost(ICC_WIN95_CLASSES | ICC_LISTVIEW_CLASSES);
    folder_.CopyFake("anchor", "ZEDQ_PRC.DLL")
        .Copy("ZEDQ_IMG.DLL")
        .Copy("ZEDQ_DLG.DLL")
        .Copy("ZEDQ_DEV.DLL")
        .Copy("ZEDQ_OAP.DLL")
        .Copy("ZEDQ_BAS.VDF")
        .Copy("ZEDQ_UIC.VDF")
        .Write("ZEDQ_DEV.VDF", ModelCopy(bExDialog));
    // A fatal failure inside a helper only leaves that helper. The wrapper makes Start return as
    // well, so the lines below do not touch the work area of a sheet that was not opened.
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    ASSERT_NO_FATAL_FAILURE(OpenSheet());
    SheetWorkArea* w = GetSheetWorkArea(&page_);
    // GPTR gives fixed, zero-filled memory: the returned handle is itself the pointer, and the
    // lists start out empty. TearDown releases both buffers.
    w->DevOverlayListBuffer = GlobalAlloc(GPTR, DEVOVL_LIST_SIZE);
    w->DevOverlayListBufferSize = DEVOVL_LIST_SIZE;
    w->DevHeaderFooterBuffer = GlobalAlloc(GPTR, DEVHF_LIST_SIZE);
    w->DevHeaderFooterBufferSize = DEVHF_LIST_SIZE;
    w->SheetDLNKCom = DLNKCom_Create();
    // The program table is a global and outlives a test. Without clearing it, programs loaded by
    // an earlier test would appear in one that expects no answer from the device yet.
    std::memset(g_HeaderFooterPrograms, 0, sizeof g_HeaderFooterPrograms);
  }
  // Runs even when Start stopped early, hence the test of context_. What hangs on the work area is
  // released first, before the base class closes the sheet. pDeviceOverlayTable is not allocated
  // by Start and can still be null.
  void TearDown() override {
    if (context_) {
      SheetWorkArea* w = GetSheetWorkArea(&page_);
      for (void* p : {w->DevOverlayListBuffer, w->DevHeaderFooterBuffer, w->pDeviceOverlayTable})
        if (p) GlobalFree(p);
      DLNKCom_Delete(static_cast<DLNKCom*>(w->SheetDLNKCom));
    }
    HeadlessSheetTest::TearDown();
  }
  // Overlay numbers count from 1, up to 100, the same numbers the device records carry.
  const DeviceOverlaySlot* slot(int n) { return GetDeviceOverlaySlot(&page_, n); }
};

// --- Read from the simulated device ------------------------------------------------------------

TEST_F(DevOverlayTest, DeviceOverlaysAreReadFromTheSimulatedDevice) {
  // Record 3 with an unknown paper and no date, number 5 twice (the later wins), number 0 and an
  // unregistered number ignored.
  Set("devoverlays",
      "1|1|Letterhead|A4|Lef|FullColor|2025|04|01|Dpi600x600;"
      "3|1|Odd|Tabloid|Sef|Black|0|04|01|Dpi1200;"
      "5|1|First|Custom|Sef|Black|2024|1|2|Dpi600x600;"
      "5|1|Second|A3|Lef|Black|2024|1|3|Dpi600x600;"
      "0|1|Zero|A4|Lef|Black|2024|1|1|Dpi600x600;"
      "9|0|Gone|A4|Lef|Black|2024|1|1|Dpi600x600");
  // A record holds number, registered flag, name, paper, feed direction, colour, year, month, day
  // and resolution. Lef becomes Portrait and Sef becomes Landscape; a year of 0 makes the whole
  // date Unknown, even though record 3 states a month and a day. Names that come from the printer
  // get a "*" in front.
  ASSERT_TRUE(FetchDeviceOverlays(nullptr, &page_, TRUE))
      << OapLog() << "|" << std::string(LastMessage(0).begin(), LastMessage(0).end());
  // The unary plus here and below turns the field into a temporary value. The test macros take
  // their arguments by reference, and this way they bind to the copy and print a small integer as
  // a number, not as a character.
  EXPECT_EQ(1u, +work().DevOverlayListFetched);
  EXPECT_EQ(u"*Letterhead", Slot(slot(1), &DeviceOverlaySlot::szName));
  EXPECT_EQ(u"A4", Slot(slot(1), &DeviceOverlaySlot::szPaper));
  EXPECT_EQ(u"Portrait", Slot(slot(1), &DeviceOverlaySlot::szOrientation));
  EXPECT_EQ(u"Full Colour", Slot(slot(1), &DeviceOverlaySlot::szColour));
  EXPECT_EQ(u"2025/04/01", Slot(slot(1), &DeviceOverlaySlot::szDate));
  EXPECT_EQ(u"600 dpi", Slot(slot(1), &DeviceOverlaySlot::szResolution));
  EXPECT_EQ(u"Unknown", Slot(slot(3), &DeviceOverlaySlot::szPaper));
  EXPECT_EQ(u"Landscape", Slot(slot(3), &DeviceOverlaySlot::szOrientation));
  EXPECT_EQ(u"Unknown", Slot(slot(3), &DeviceOverlaySlot::szDate));
  EXPECT_EQ(u"Unknown", Slot(slot(3), &DeviceOverlaySlot::szResolution));
  EXPECT_EQ(u"*Second", Slot(slot(5), &DeviceOverlaySlot::szName));
  EXPECT_EQ(u"A3", Slot(slot(5), &DeviceOverlaySlot::szPaper));
  // Slots without an overlay keep the model's name without "*". Number 2 was not in the answer, 9
  // was there with its flag at 0, and 100 checks the last slot.
  for (int n : {2, 9, 100}) {
    EXPECT_EQ(0, +slot(n)->bFilled) << n;
    EXPECT_EQ(u"Overlay " + std::u16string(n == 2   ? u"2"
                                           : n == 9 ? u"9"
                                                    : u"100"),
              Slot(slot(n), &DeviceOverlaySlot::szName));
    // An empty slot after a successful read shows "---". "Unknown" is kept for a field that could
    // not be understood and for a failed read.
    EXPECT_EQ(u"---", Slot(slot(n), &DeviceOverlaySlot::szPaper)) << n;
  }

  // A device that states more records than its answer holds is read up to the hundredth.
  Set("fileinfo.9", "ff7f");
  EXPECT_TRUE(FetchDeviceOverlays(nullptr, &page_, FALSE));
  EXPECT_EQ(u"*Letterhead", Slot(slot(1), &DeviceOverlaySlot::szName));

  // The device dropping the connection: 0, the model's names with the unknown texts, and
  // (reporting) the message that the device could not be reached.
  Set("drop.DLNKGetFileInfo", "1");
  // Messages pile up over the test, so the count before the call is compared with the count after
  // it.
  const size_t before = Logged();
  EXPECT_FALSE(FetchDeviceOverlays(nullptr, &page_, TRUE));
  const size_t reported = Logged();
  EXPECT_LT(before, reported);
  // A failed read also discards what was read before: slot 1 held *Letterhead a moment ago and now
  // has the model's name again.
  EXPECT_EQ(u"Overlay 1", Slot(slot(1), &DeviceOverlaySlot::szName));
  EXPECT_EQ(u"Unknown", Slot(slot(1), &DeviceOverlaySlot::szPaper));
  EXPECT_FALSE(FetchDeviceOverlays(nullptr, &page_, FALSE));
  EXPECT_EQ(reported, Logged());  // the quiet read reports nothing
}

TEST_F(DevOverlayTest, TheExampleDeviceFileHoldsOverlaysAndHeaderFooterPrograms) {
  const std::string file = std::string(ZEDQ_SOURCE_DIR) + "/examples/devices/office-printer.ini";
  ASSERT_TRUE(oapConfigure_("script", file.c_str()));
  ASSERT_TRUE(devConfigure_("script", file.c_str()));
  Set("credentialfree", "1");
  ASSERT_TRUE(FetchDeviceOverlays(nullptr, &page_, TRUE));
  EXPECT_EQ(u"*Letterhead", Slot(slot(1), &DeviceOverlaySlot::szName));
  EXPECT_EQ(u"*Invoice", Slot(slot(7), &DeviceOverlaySlot::szName));
  EXPECT_EQ(u"Landscape", Slot(slot(7), &DeviceOverlaySlot::szOrientation));
  ASSERT_TRUE(LoadDeviceHeaderFooter(nullptr, &page_, TRUE));
  EXPECT_EQ(1u, +work().DevHeaderFooterFetched);
  // Two flags tell three states apart: not known yet, known with programs, and known to have none.
  // Here the answer arrived and held programs.
  EXPECT_EQ(1u, +work().DevHFProgramsKnown);
  EXPECT_EQ(0u, +work().DevHFProgramsNone);
  const HeaderFooterProgram* p = GetHeaderFooterProgram(1);
  EXPECT_EQ(1, +p->bActive);
  WCHAR name[32], header[128];
  std::memcpy(name, p->szName, sizeof name);
  std::memcpy(header, p->szHeader, sizeof header);
  EXPECT_EQ(u"Office", std::u16string(name));
  EXPECT_EQ(u"Confidential", std::u16string(header));
  // The two ids count differently. Date3 has id 2 because dates count from 0, so it picks the
  // third date row, MM/DD/YY. Time2 has id 2 because times count from 1, so it picks the second
  // time row, HH:MM; time id 0 stands for no time.
  EXPECT_EQ(2, +p->nDateId);
  EXPECT_EQ(2, +p->nTimeId);
  EXPECT_EQ((std::vector<int>{1, 1, 0, 0}), (std::vector<int>(p->abHeaderItems, p->abHeaderItems + 4)));
  EXPECT_EQ((std::vector<int>{0, 0, 1, 1}), (std::vector<int>(p->abFooterItems, p->abFooterItems + 4)));
  EXPECT_EQ(0, +GetHeaderFooterProgram(2)->bActive);
  // "Date3" and "Time2": the texts of the two format rows, delimiters cut, joined by a blank.
  WCHAR text[64] = {};
  BuildDateTimeFormatText(text, 2, 2);
  EXPECT_EQ(u"MM/DD/YY HH:MM", std::u16string(text));
  // The next text is shorter than "MM/DD/YY HH:MM"; clearing the buffer keeps the tail of the
  // first result out of the comparison.
  std::memset(text, 0, sizeof text);
  // Date id 0 gives the first date row and time id 0 adds nothing, so the result is the bare date
  // without a trailing blank.
  BuildDateTimeFormatText(text, 0, 0);
  EXPECT_EQ(u"YY/MM/DD", std::u16string(text));
}

TEST_F(DevOverlayTest, HeaderFooterProgramsWithoutProgramsAndDecoding) {
  // A count of zero is a valid answer, not a failure: the load returns true and only
  // DevHFProgramsNone records that there is nothing to show. The next load, with programs, has to
  // reset that flag.
  Set("hfprograms.count", "0");
  ASSERT_TRUE(LoadDeviceHeaderFooter(nullptr, &page_, FALSE));
  EXPECT_EQ(1u, +work().DevHFProgramsNone);
  // More than 20 programs stated: only 20 are read; an unknown date keyword is the first format.
  Set("hfprograms.count", "300");
  // The parts are the in-use keyword, name, date, time, header text, four header switches, footer
  // text and four footer switches. The unknown TimeX falls back to id 0 just as DateX does, which
  // for the time means that none is shown.
  Set("hfprogram.0", "On|A|DateX|TimeX|h|On|Off|Off|Off|f|Off|Off|Off|On");
  ASSERT_TRUE(LoadDeviceHeaderFooter(nullptr, &page_, FALSE));
  EXPECT_EQ(0u, +work().DevHFProgramsNone);
  EXPECT_EQ(0, +GetHeaderFooterProgram(1)->nDateId);
  EXPECT_EQ(0, +GetHeaderFooterProgram(1)->nTimeId);
  // Keywords count with their case: "on" is not "On".
  Set("hfprogram.0", "on|A|Date2|Time1|h|On|On|On|On|f|On|On|On|On");
  ASSERT_TRUE(LoadDeviceHeaderFooter(nullptr, &page_, FALSE));
  EXPECT_EQ(0, +GetHeaderFooterProgram(1)->bActive);
}

// --- The order store -----------------------------------------------------------------------------

TEST_F(DevOverlayTest, TheStoredOrderIsUsedOnlyWhenWhole) {
  LONG order[100];
  EXPECT_FALSE(ReadDevOvlOrder(&page_, order));
  // A whole order holds each number from 1 to 100 exactly once. This one is reversed: order[0] is
  // 100 and order[99] is 1.
  for (int i = 0; i < 100; ++i) order[i] = 100 - i;
  ASSERT_TRUE(WriteDevOvlOrder(&page_, order));
  LONG read[100] = {};
  ASSERT_TRUE(ReadDevOvlOrder(&page_, read));
  EXPECT_EQ(100, read[0]);
  EXPECT_EQ(1, read[99]);
  // A number out of range or twice: not used.
  order[5] = 101;
  // Writing accepts the damaged order; the check is made on reading. A reader therefore has to be
  // ready for a refusal even after a successful write.
  ASSERT_TRUE(WriteDevOvlOrder(&page_, order));
  EXPECT_FALSE(ReadDevOvlOrder(&page_, read));
  order[5] = 100;  // 100 twice
  ASSERT_TRUE(WriteDevOvlOrder(&page_, order));
  EXPECT_FALSE(ReadDevOvlOrder(&page_, read));
  // The number is found behind leading blanks or other text, since the file list shows its numbers
  // padded, such as "   1".
  EXPECT_EQ(42, ParseDevOvlRowNumber(u"  42"));
  EXPECT_EQ(7, ParseDevOvlRowNumber(u"No. 7"));
}

// --- The header/footer detail dialogs ------------------------------------------------------------

// The combo's item text as the list draws it: a device program's row with "*" before its name.
std::u16string ProgramItem(HWND d, int index) {
  // 2244 is the combo with the device programs. Its item data points to an OptionEntry145, whose
  // first extra byte is 1 when the device has an active program under that number.
  const LRESULT data = SendDlgItemMessageW(d, 2244, CB_GETITEMDATA, index, 0);
  if (!data || data == CB_ERR) return u"";
  const auto* row = reinterpret_cast<const OptionEntry145*>(data);
  WCHAR name[OPTION_NAME_SIZE];
  std::memcpy(name, row->head.szName, sizeof name);
  return (row->abExtra[0] == 1 ? u"*" : u"") + std::u16string(name);
}

class HeaderFooterDialogTest : public DevOverlayTest {
 protected:
  // The script keys count from 0 and the program numbers from 1, so hfprogram.0 is program 1. The
  // second one has a name but is switched off, so the list is expected to show the model's
  // "Program 2" and not "Spare".
  void ScriptPrograms() {
    Set("hfprogram.0", "On|Office|Date3|Time2|Confidential|On|On|Off|Off|Page footer|Off|Off|On|On");
    Set("hfprogram.1", "Off|Spare|Date1||||||||||||");
    Set("hfprogram.2", "On|Legal|Date1||Draft|Off|Off|Off|Off|Legal footer|On|Off|Off|Off");
  }
  std::vector<std::u16string> Column(HWND d, int column) {
    std::vector<std::u16string> cells;
    // The five rows are the text, date/time, serial number, job number and user name; column 1 is
    // the header and column 2 the footer.
    for (int r = 0; r < 5; ++r) cells.push_back(Cell(GetDlgItem(d, 2245), r, column));
    return cells;
  }
  pxl::Document Print(const std::string& name) {
    // The header and footer as the dialog left them in the working settings.
    const std::vector<BYTE> dm = WorkingDevMode(offsetof(OEMDEV, nHFE_DevSetting), offsetof(OEMDEV, nHFE_FooterPos) + 1,
                                                [](OEMDEV& o) { o.bHeadFooter = 1; });
    return drivercopy::PrintWithDevMode(dm, fs::path(HostRoot()) / name);
  }
};

TEST_F(HeaderFooterDialogTest, ProgramsFromTheDeviceChosenShownReflectedAndPrinted) {
  ScriptPrograms();
  ASSERT_TRUE(LoadDeviceHeaderFooter(nullptr, &page_, FALSE));
  oem().nHFE_DevSetting = 1;
  oem().bHFE_PrintHeader = 0;
  // With bHFE_Digit at 0 the number is shown padded to eight digits, so 123 reads 00000123. The
  // short dialog's test sets it to 1 and gets a plain 42.
  oem().dwHFE_StartNumber = 123;
  oem().bHFE_Digit = 0;
  oem().nHFE_TextColor = 1;
  std::vector<std::u16string> items, header1, footer1, spare, afterReflect;
  std::u16string start;
  bool reflectShown = false, headerPosShown = false;
  INT_PTR result = 0;
  // The open call returns only after the dialog has closed, so the script must be queued before
  // it. Everything to be checked is copied into the locals while the window still exists.
  zplat::PushDialogScript([&](HWND d) {
    for (int i = 0; i < 3; ++i) items.push_back(ProgramItem(d, i));
    header1 = Column(d, 1);
    footer1 = Column(d, 2);
    start = Text(d, 2250);
    reflectShown = IsWindowVisible(GetDlgItem(d, 2582));
    headerPosShown = IsWindowVisible(GetDlgItem(d, 2565));
    // The second program is not in use: every cell shows the off text.
    zplat::ChooseComboItem(GetDlgItem(d, 2244), 1);
    spare = Column(d, 1);
    // The third program, the header printed in red.
    zplat::ChooseComboItem(GetDlgItem(d, 2244), 2);
    // bHFE_PrintHeader started at 0, so a single click switches the header on.
    zplat::Click(GetDlgItem(d, 2247));
    zplat::ChooseComboItem(GetDlgItem(d, 2255), IndexOfValue(d, 2255, 2));
    // The device renamed its first program: Reflect reads it again.
    Set("hfprogram.0", "On|Office 2|Date3|Time2|Confidential|On|On|Off|Off|Page footer|Off|Off|On|On");
    // Until this click the list keeps the names it got when the programs were loaded. Clicking
    // only when the button is visible lets the script reach OK in any case; the assertion after
    // the dialog reports a hidden button.
    if (reflectShown) zplat::Click(GetDlgItem(d, 2582));
    for (int i = 0; i < 3; ++i) afterReflect.push_back(ProgramItem(d, i));
    Picture(d, "header-footer-detail-dialog.png");
    zplat::Click(GetDlgItem(d, IDOK));
  });
  result = OpenHeaderFooterDetailDlg(nullptr, &page_);
  EXPECT_EQ(1, result);
  EXPECT_EQ((std::vector<std::u16string>{u"*Office", u"Program 2", u"*Legal"}), items);
  // The record's switches are not in the order of the rows. Its first pair covers date/time and
  // user name, its second pair serial and job number: On, On, Off, Off switches on the second and
  // the last row here, and the footer's Off, Off, On, On the two rows between them.
  EXPECT_EQ((std::vector<std::u16string>{u"Confidential", u"MM/DD/YY HH:MM", u"Off", u"Off", u"On"}),
            header1);
  EXPECT_EQ((std::vector<std::u16string>{u"Page footer", u"Off", u"On", u"On", u"Off"}), footer1);
  EXPECT_EQ((std::vector<std::u16string>(5, u"Off")), spare);
  EXPECT_EQ(u"00000123", start);
  EXPECT_TRUE(headerPosShown);
  ASSERT_TRUE(reflectShown);
  EXPECT_EQ((std::vector<std::u16string>{u"*Office 2", u"Program 2", u"*Legal"}), afterReflect);
  // The item at index 2 was chosen, and the setting stores the program number, which is one
  // higher.
  EXPECT_EQ(3, +oem().nHFE_DevSetting);
  EXPECT_EQ(1, +oem().bHFE_PrintHeader);
  EXPECT_EQ(2, +oem().nHFE_TextColor);

  // The chosen program reaches the printed job.
  pxl::Document doc = Print("headerfooter");
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  std::string pjl;
  for (const std::string& line : doc.pjlLines()) pjl += line + "\n";
  EXPECT_NE(pjl.find("@PJL SET HEADERFOOTER=ON"), std::string::npos) << pjl;
  EXPECT_NE(pjl.find("@PJL SET HFSETTING=3"), std::string::npos) << pjl;
  EXPECT_NE(pjl.find("@PJL SET HFCOLOR=RED"), std::string::npos) << pjl;
  EXPECT_NE(pjl.find("@PJL SET HEADERNUMBER=FIXED"), std::string::npos) << pjl;
}

TEST_F(HeaderFooterDialogTest, WithoutAnAnswerCancelAndANumberWithoutRow) {
  // No device answer yet: every cell shows the unknown text; a program number without a row
  // selects nothing and OK stays open with the focus on the list.
  OEMDEV before;
  // The list has only three rows, so 25 matches none of them. It is set before the copy is taken,
  // because the final comparison covers the whole structure, this number included.
  oem().nHFE_DevSetting = 25;
  std::memcpy(&before, &oem(), sizeof before);
  std::vector<std::u16string> cells;
  int selected = 0;
  bool stayed = false;
  zplat::PushDialogScript([&](HWND d) {
    cells = Column(d, 1);
    selected = Selected(d, 2244);
    zplat::Click(GetDlgItem(d, IDOK));
    stayed = IsWindow(d) && GetFocus() == GetDlgItem(d, 2244);
    // One more change is made so that Cancel has something to undo; a dialog that wrote its
    // changes straight through would fail the comparison below.
    zplat::Click(GetDlgItem(d, 2248));
    zplat::Click(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(2, OpenHeaderFooterDetailDlg(nullptr, &page_));
  EXPECT_EQ((std::vector<std::u16string>(5, u"?")), cells);
  EXPECT_EQ(-1, selected);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(0, std::memcmp(&before, &oem(), sizeof before));
}

class HeaderFooterExDialogTest : public HeaderFooterDialogTest {
 protected:
  // Replaces the base SetUp instead of extending it, as calling that one too would start the sheet
  // with the ordinary model first.
  void SetUp() override { Start(true); }
};

TEST_F(HeaderFooterExDialogTest, TheShortDialogAndItsDefault) {
  oem().bHFE_PrintFooter = 1;
  oem().nHFE_PagetoPrint = 1;
  oem().bHFE_Digit = 1;
  oem().dwHFE_StartNumber = 42;
  oem().nHFE_DevSetting = 3;
  std::u16string start;
  // Starts with the opposite of the expected value, so the test also fails if the script was not
  // run.
  bool hasProgram = true;
  zplat::PushDialogScript([&](HWND d) {
    hasProgram = GetDlgItem(d, 2244) != nullptr;
    start = Text(d, 2250);
    Picture(d, "header-footer-detail-ex-dialog.png");
    // 1032 is the Default button. The start number is read before this click, since Default
    // replaces the values set above.
    zplat::Click(GetDlgItem(d, 1032));
    zplat::Click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(1, OpenHeaderFooterDetailDlg(nullptr, &page_));
  EXPECT_FALSE(hasProgram);
  EXPECT_EQ(u"42", start);
  // Default also resets the program number, which this dialog does not show.
  EXPECT_EQ(+GetDefaultOemDev()->nHFE_DevSetting, +oem().nHFE_DevSetting);
  EXPECT_EQ(+GetDefaultOemDev()->bHFE_PrintFooter, +oem().bHFE_PrintFooter);
  EXPECT_EQ(+GetDefaultOemDev()->nHFE_PagetoPrint, +oem().nHFE_PagetoPrint);
}

// --- The device overlay dialog and its file list -------------------------------------------------

class DevOverlayDialogTest : public DevOverlayTest {
 protected:
  void ScriptOverlays() {
    Set("devoverlays",
        "1|1|Letterhead|A4|Lef|FullColor|2025|04|01|Dpi600x600;"
        "2|1|Brochure|A3|Sef|Black|2025|05|02|Dpi600x600;"
        "7|1|Invoice|Custom|Sef|Black|2025|11|20|Dpi600x600");
  }
  std::vector<std::u16string> ListColumn(HWND d, int column) {
    std::vector<std::u16string> cells;
    // The six rows are name, paper, orientation, colour, resolution and date; column 1 is the
    // front and column 2 the back.
    for (int r = 0; r < 6; ++r) cells.push_back(Cell(GetDlgItem(d, 3110), r, column));
    return cells;
  }
};

TEST_F(DevOverlayDialogTest, OverlaysChosenForBothSidesWithTheirChecks) {
  ScriptOverlays();
  ASSERT_TRUE(FetchDeviceOverlays(nullptr, &page_, FALSE));
  DEVOVLINFO& info = oem().DevOvlInfo;
  std::memset(&info, 0, sizeof info);
  // The first value is the overlay number and the third the density. Front and back differ in
  // both, so the equality checked at the end can only come from "Same as the front". The print
  // switches stay 0 from the memset.
  info.DevOvlSurface = {1, 0, 50, 0};
  info.DevOvlBack = {2, 0, 60, 0};
  const size_t logged = Logged();
  std::vector<std::u16string> front, back;
  bool pagesOff = true, sameOffWithoutBack = true, backNameOff = false, densityOff = false, askShown = false;
  std::u16string warning, densityMessage, backDensityShown;
  zplat::PushDialogScript([&](HWND d) {
    askShown = IsWindowVisible(GetDlgItem(d, 3111));
    pagesOff = !Enabled(d, 3140);
    sameOffWithoutBack = !Enabled(d, 3138);
    // Neither side printed: OK warns and stays.
    zplat::Click(GetDlgItem(d, IDOK));
    warning = LastMessage(logged);
    // The front prints overlay 7, the back follows the front.
    zplat::Click(GetDlgItem(d, 3114));
    zplat::ChooseComboItem(GetDlgItem(d, 3116), IndexOfValue(d, 3116, 7));
    zplat::Click(GetDlgItem(d, 3126));
    zplat::Click(GetDlgItem(d, 3138));
    // While the back follows the front, its own name, list button and density are closed, but the
    // check box itself stays open, or the choice could not be taken back.
    backNameOff = !Enabled(d, 3128) && !Enabled(d, 3129) && !Enabled(d, 3133) && Enabled(d, 3138);
    TypeInto(d, 3121, u"75");
    // The back's field follows the front's while typing, although it is disabled.
    backDensityShown = Text(d, 3133);
    front = ListColumn(d, 1);
    back = ListColumn(d, 2);
    // Front placement "front" (id 2): the front density is disabled.
    zplat::ChooseComboItem(GetDlgItem(d, 3125), IndexOfValue(d, 3125, 2));
    densityOff = !Enabled(d, 3121);
    // Placement goes back to the registered one before more text is typed, because the front
    // density field is closed with the other placement.
    zplat::ChooseComboItem(GetDlgItem(d, 3125), IndexOfValue(d, 3125, 0));
    // A density out of range on a printed side: the message and the dialog stays.
    TypeInto(d, 3121, u"150");
    zplat::Click(GetDlgItem(d, IDOK));
    densityMessage = LastMessage(logged);
    TypeInto(d, 3121, u"80");
    Picture(d, "device-overlay-dialog.png");
    // 80 lies within 20 to 100, so this third OK is the one that closes the dialog. The first was
    // stopped by the missing side and the second by the density of 150.
    zplat::Click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(1, OpenDevOverlayInfoDlg(nullptr, &page_));
  EXPECT_TRUE(askShown);
  EXPECT_TRUE(pagesOff);
  EXPECT_TRUE(sameOffWithoutBack);
  EXPECT_EQ(u"Choose the front, the back or both.", warning);
  EXPECT_TRUE(backNameOff);
  EXPECT_EQ(u"75", backDensityShown);
  EXPECT_EQ((std::vector<std::u16string>{u"*Invoice", u"Custom Paper", u"Landscape", u"Black", u"600 dpi",
                                         u"2025/11/20"}),
            front);
  EXPECT_EQ(front, back);
  EXPECT_TRUE(densityOff);
  EXPECT_NE(std::u16string::npos, densityMessage.find(u"Enter a density from 20 to 100."))
      << std::string(densityMessage.begin(), densityMessage.end());
  EXPECT_EQ(1, +info.bDevOvlSurfacePrint);
  EXPECT_EQ(1, +info.bDevOvlBackPrint);
  EXPECT_EQ(1, +info.bDevOvlSameSurface);
  EXPECT_EQ(7, +info.DevOvlSurface.nDevOvlNo);
  EXPECT_EQ(80, +info.DevOvlSurface.nDevOvlDensity);
  EXPECT_EQ(0, std::memcmp(&info.DevOvlSurface, &info.DevOvlBack, sizeof info.DevOvlBack));

  // Cancel puts everything back.
  OEMDEV before;
  std::memcpy(&before, &oem(), sizeof before);
  // Front printing is toggled and Default is pressed, so the settings are altered twice before
  // Cancel has to restore them byte for byte.
  zplat::PushDialogScript([&](HWND d) {
    zplat::Click(GetDlgItem(d, 3114));
    zplat::Click(GetDlgItem(d, 1032));
    zplat::Click(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(2, OpenDevOverlayInfoDlg(nullptr, &page_));
  EXPECT_EQ(0, std::memcmp(&before, &oem(), sizeof before));
}

// A window standing for the property sheet: counts the PSM_CHANGED it receives.
int g_sheetChanges = 0;
// The counter is a global because a window procedure is a plain function and cannot capture a
// test's locals. Each message is still passed on, so the window behaves normally.
LRESULT CALLBACK CountingSheetProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == PSM_CHANGED) ++g_sheetChanges;
  return DefWindowProcW(h, msg, wp, lp);
}

// Default that changes the settings marks the sheet and the Easy Set changed; one that finds the
// defaults already in place marks nothing.
TEST_F(DevOverlayDialogTest, DefaultMarksTheSheetAndTheEasySetChangedOnlyWhenItChangesSomething) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = CountingSheetProc;
  wc.lpszClassName = u"DevOverlayTestSheet";
  RegisterClassW(&wc);
  HWND sheet = CreateWindowExW(0, u"DevOverlayTestSheet", u"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, sheet);
  DEVOVLINFO& info = oem().DevOvlInfo;
  for (const bool differs : {true, false}) {
    SCOPED_TRACE(differs);
    // Both rounds start from the defaults, and only the first then departs from them, so the
    // single difference between the rounds is whether Default has something to change.
    std::memcpy(&info, &GetDefaultOemDev()->DevOvlInfo, sizeof info);
    if (differs) {
      info.bDevOvlSurfacePrint = 1;
      info.DevOvlSurface = {2, 1, 70, 0};
    }
    oem().nEasySetKind = 1;
    g_sheetChanges = 0;
    int kind = -1;
    zplat::PushDialogScript([&](HWND d) {
      zplat::Click(GetDlgItem(d, 1032));
      // Read while the dialog is still open: Cancel restores the settings, and the kind set by
      // Default would be lost.
      kind = oem().nEasySetKind;
      zplat::Click(GetDlgItem(d, IDCANCEL));
    });
    OpenDevOverlayInfoDlg(sheet, &page_);
    // Expected for the round with a difference: one PSM_CHANGED and the kind moved from 1 to 3.
    // For the other round: no message and the kind still 1.
    EXPECT_EQ(differs ? 1 : 0, g_sheetChanges);
    EXPECT_EQ(differs ? 3 : 1, kind);
  }
  DestroyWindow(sheet);
}

TEST_F(DevOverlayDialogTest, TheFileListSortsPicksAndKeepsItsOrder) {
  ScriptOverlays();
  DEVOVLINFO& info = oem().DevOvlInfo;
  std::memset(&info, 0, sizeof info);
  info.bDevOvlSurfacePrint = 1;
  info.DevOvlSurface = {1, 0, 50, 0};
  info.DevOvlBack = {1, 0, 50, 0};
  std::vector<std::u16string> opened, byName, descending, backAgain;
  int selectedAtOpening = -1;
  int sortImages = -1;
  std::vector<int> arrows;
  auto arrow = [](HWND list) {
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    HDITEMW item = {};
    item.mask = HDI_FORMAT | HDI_IMAGE;
    SendMessageW(header, HDM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item));
    // The image index means something only when HDF_IMAGE is set; otherwise the title has no
    // arrow, reported as -1. Index 0 is the arrow for ascending and 1 for descending.
    return (item.fmt & HDF_IMAGE) ? item.iImage : -1;
  };
  auto names = [](HWND list) {
    std::vector<std::u16string> v;
    for (int r = 0; r < 4; ++r) v.push_back(Cell(list, r, 0) + u" " + Cell(list, r, 1));
    return v;
  };
  std::vector<std::u16string> frontItems;
  // Scripts are used in the order the dialogs open. The click on 3117 opens the file list and
  // returns only after that list has closed, so the second script runs inside the first and the
  // combo texts below are read with the new order in place.
  zplat::PushDialogScript([&](HWND d) {
    // The device has not been asked yet: the list button asks it quietly first.
    zplat::Click(GetDlgItem(d, 3117));
    frontItems.clear();
    for (int i = 0; i < 3; ++i) {
      WCHAR text[64] = {};
      SendDlgItemMessageW(d, 3116, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      frontItems.push_back(text);
    }
    zplat::Click(GetDlgItem(d, IDOK));
  });
  zplat::PushDialogScript([&](HWND f) {
    HWND list = GetDlgItem(f, 3143);
    opened = names(list);
    selectedAtOpening =
        static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    // The header's two sort arrows are the image module's icons 1092 and 1091.
    sortImages = ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(
        SendMessageW(reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)), HDM_GETIMAGELIST, 0, 0)));
    // Clicks on one title run through three states: ascending, descending, then back to number
    // order without an arrow. The fourth click below starts again at ascending, so that OK has a
    // sorted order to store.
    ClickColumn(list, 1);
    byName = names(list);
    arrows.push_back(arrow(list));
    ClickColumn(list, 1);
    descending = names(list);
    arrows.push_back(arrow(list));
    ClickColumn(list, 1);
    backAgain = names(list);
    arrows.push_back(arrow(list));
    ClickColumn(list, 1);  // by name again, and Invoice chosen
    // Row 1 is Invoice only in the order by name; in number order it would be Brochure.
    ClickRow(list, 1);
    Picture(f, "device-overlay-file-dialog.png");
    zplat::Click(GetDlgItem(f, IDOK));
  });
  EXPECT_EQ(1, OpenDevOverlayInfoDlg(nullptr, &page_));
  EXPECT_EQ(1u, +work().DevOverlayListFetched);
  EXPECT_EQ((std::vector<std::u16string>{u"   1 *Letterhead", u"   2 *Brochure", u"   3 Overlay 3",
                                         u"   4 Overlay 4"}),
            opened);
  EXPECT_EQ(0, selectedAtOpening);
  // Ordinal order: "*" names come first; equal texts go by number.
  EXPECT_EQ((std::vector<std::u16string>{u"   2 *Brochure", u"   7 *Invoice", u"   1 *Letterhead",
                                         u"  10 Overlay 10"}),
            byName);
  // Names are compared character by character, not as numbers: "Overlay 99" is greater than
  // "Overlay 100" because 9 comes after 1. For the same reason the first unstarred name in
  // ascending order is "Overlay 10", names 1, 2 and 7 being taken by printer overlays.
  EXPECT_EQ(u"  99 Overlay 99", descending[0]);
  EXPECT_EQ(opened, backAgain);
  EXPECT_EQ((std::vector<int>{0, 1, -1}), arrows);
  EXPECT_EQ(2, sortImages);
  EXPECT_EQ(7, +info.DevOvlSurface.nDevOvlNo);
  // The list was opened from the front's button, so the back keeps its overlay 1.
  EXPECT_EQ(1, +info.DevOvlBack.nDevOvlNo);
  // The stored order (by name) now orders the name combos.
  LONG order[100];
  ASSERT_TRUE(ReadDevOvlOrder(&page_, order));
  // The same sequence as the ascending rows, now as bare numbers. The combo shows the overlays in
  // that order, but its item texts are the model's names without "*".
  EXPECT_EQ((std::vector<LONG>{2, 7, 1, 10}), (std::vector<LONG>(order, order + 4)));
  EXPECT_EQ((std::vector<std::u16string>{u"Overlay 2", u"Overlay 7", u"Overlay 1"}), frontItems);
}

// The sort compares character codes: a capital letter comes before a small one, whatever the
// language's rules say; rows with equal texts stay in number order in both directions.
TEST_F(DevOverlayDialogTest, TheFileListSortsByCharacterCodes) {
  Set("devoverlays",
      "3|1|apple|A4|Lef|Black|2025|04|01|Dpi600x600;"
      "4|1|Zebra|A4|Lef|Black|2025|04|01|Dpi600x600;"
      "5|1|Same|A4|Lef|Black|2025|04|01|Dpi600x600;"
      "6|1|Same|A4|Lef|Black|2025|04|01|Dpi600x600");
  ASSERT_TRUE(FetchDeviceOverlays(nullptr, &page_, FALSE));
  // The list dialog is opened directly here, without the overlay dialog before it, so the test
  // sets the picked number itself; 0 matches no overlay.
  work().DevOvlPickedNumber = 0;
  std::vector<std::u16string> ascending, descending;
  auto firstRows = [](HWND list, int n) {
    std::vector<std::u16string> v;
    for (int r = 0; r < n; ++r) v.push_back(Cell(list, r, 0) + u" " + Cell(list, r, 1));
    return v;
  };
  zplat::PushDialogScript([&](HWND f) {
    HWND list = GetDlgItem(f, 3143);
    ClickColumn(list, 1);
    ascending = firstRows(list, 4);
    ClickColumn(list, 1);
    const int n = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    // In descending order the starred names come last, because "*" has a smaller code than the "O"
    // of "Overlay". All rows are therefore searched for the four names.
    for (int r = 0; r < n; ++r) {
      const std::u16string name = Cell(list, r, 1);
      if (name == u"*Same" || name == u"*apple" || name == u"*Zebra")
        descending.push_back(Cell(list, r, 0) + u" " + name);
    }
    zplat::Click(GetDlgItem(f, IDCANCEL));
  });
  EXPECT_EQ(2, OpenDevOvlDevFileDlg(nullptr, &page_));
  EXPECT_EQ((std::vector<std::u16string>{u"   5 *Same", u"   6 *Same", u"   4 *Zebra", u"   3 *apple"}),
            ascending);
  // The names are reversed but 5 still precedes 6, so the descending list is not simply the
  // ascending one read backwards.
  EXPECT_EQ((std::vector<std::u16string>{u"   3 *apple", u"   4 *Zebra", u"   5 *Same", u"   6 *Same"}),
            descending);
}

}  // namespace
