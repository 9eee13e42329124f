// The Custom Paper Setting dialog on a headless sheet of the shipped model, opened through its
// launcher as the printer's Settings page opens it: papers added, named, sized in millimetres and
// inches, a name already taken refused, a paper deleted, Cancel keeping the printer's papers, OK
// saving the record and the spooler forms, and a job printed on the new paper.

#include <cstring>
#include <fstream>
#include <optional>
#include <iterator>
#include <string>
#include <vector>

#include <pxldump/pxl.h>
#include <winddiui.h>
#include <winspool.h>

#include "common/packed_text.h"
#include "common/run_program.h"
#include "controls/controls_fixture.h"
#include "dialogs/custompaperdlg.h"
#include "dialogs_fixture.h"
#include "settings/paperlists.h"
#include "sheetcontext/sheetaccess.h"

namespace dialogstest {
namespace {

constexpr int kList = 1547, kAdd = 1549, kDelete = 1550, kName = 1553, kWidth = 1555, kLength = 1559;
constexpr int kMm = 1240, kInch = 1241;

class CustomPaperDialogTest : public controlstest::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    printer_ = std::make_unique<zplat::test::OpenedPrinter>(PRINTER_ALL_ACCESS);
    context_->hPrinter = *printer_;
    context_->dwPermission = 1;
  }
  void TearDown() override {
    context_->hPrinter = nullptr;
    printer_.reset();
    PageTest::TearDown();
  }
  INT_PTR Run() { return OpenCustomPaperDlg(nullptr, &page_); }
  CustomPaperData Stored() {
    CustomPaperData d;
    ReadCustomPaperData(*printer_, &d);
    return d;
  }
  bool HasForm(const std::u16string& name, FORM_INFO_1W* pOut = nullptr) {
    DWORD needed = 0, returned = 0;
    EnumFormsW(*printer_, 1, nullptr, 0, &needed, &returned);
    std::vector<BYTE> buffer(needed ? needed : 1);
    if (!EnumFormsW(*printer_, 1, buffer.data(), needed, &needed, &returned)) return false;
    auto* f = reinterpret_cast<FORM_INFO_1W*>(buffer.data());
    for (DWORD i = 0; i < returned; ++i)
      if (name == f[i].pName) {
        if (pOut) *pOut = f[i];
        return true;
      }
    return false;
  }
  static std::u16string Field(HWND dlg, int id) {
    WCHAR text[260] = {};
    GetDlgItemTextW(dlg, id, text, 260);
    return text;
  }
  static void Type(HWND dlg, int id, const std::u16string& text) {
    SetDlgItemTextW(dlg, id, u"");
    zplat::TypeText(GetDlgItem(dlg, id), text);
    zplat::PumpMessages();
  }
  static std::u16string Row(HWND dlg, int i) {
    WCHAR text[260] = {};
    SendDlgItemMessageW(dlg, kList, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    return text;
  }
  int Program(std::vector<std::string> args, std::string* err) {
    auto [status, text] = runprogram::Run(std::move(args), HostRoot() + "/program.err");
    *err = text;
    return status;
  }

  std::unique_ptr<zplat::test::OpenedPrinter> printer_;
};

// Two papers defined in the dialog: the first in millimetres, the second copied from it, renamed
// and switched to inches; OK stores the record and registers the forms; a job printed on the first
// paper has its size.
TEST_F(CustomPaperDialogTest, PapersDefinedInTheDialogAreSavedAndPrintedOn) {
  std::u16string firstRow, inchWidth;
  bool okGreyedWhileUnnamed = false;
  zplat::PushDialogScript([&](HWND dlg) {
    zplat::Click(GetDlgItem(dlg, kAdd));
    okGreyedWhileUnnamed = !IsWindowEnabled(GetDlgItem(dlg, IDOK));
    zplat::Click(GetDlgItem(dlg, kMm));
    Type(dlg, kName, u"Postcard Wide");
    Type(dlg, kWidth, u"150.0");
    Type(dlg, kLength, u"200.0");
    firstRow = Row(dlg, 0);
    zplat::Click(GetDlgItem(dlg, kAdd));  // a copy of the first, unnamed, with the next code
    Type(dlg, kName, u"Card Tall");
    zplat::Click(GetDlgItem(dlg, kInch));
    inchWidth = Field(dlg, kWidth);
    WritePicture(dlg, "custom-paper-setting.png");
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  ASSERT_EQ(IDOK, Run());
  EXPECT_TRUE(okGreyedWhileUnnamed);
  EXPECT_EQ(u"Postcard Wide\t(150.0 x 200.0mm)", firstRow);
  EXPECT_EQ(u"5.906", inchWidth);  // 150 mm in 1/1000 inch
  const CustomPaperData d = Stored();
  ASSERT_EQ(2, +d.nCount);
  EXPECT_EQ(std::u16string(u"Postcard Wide"), packedtext::Read(&d.Entry[0].szName, sizeof d.Entry[0].szName));
  EXPECT_EQ(150000, +d.Entry[0].nWidth);
  EXPECT_EQ(200000, +d.Entry[0].nLength);
  EXPECT_EQ(512, +d.Entry[0].nCode);
  EXPECT_EQ(0, +d.Entry[0].wUnit);
  EXPECT_EQ(std::u16string(u"Card Tall"), packedtext::Read(&d.Entry[1].szName, sizeof d.Entry[1].szName));
  EXPECT_EQ(513, +d.Entry[1].nCode);
  EXPECT_EQ(1, +d.Entry[1].wUnit);
  FORM_INFO_1W form = {};
  ASSERT_TRUE(HasForm(u"Postcard Wide", &form));
  EXPECT_EQ(150000, +form.Size.cx);
  EXPECT_EQ(200000, +form.Size.cy);
  EXPECT_TRUE(HasForm(u"Card Tall"));

  // Printed on the first custom paper: the printer's default settings with its paper code and the
  // size (1/10 mm) that the document pages take from the paper list for that code.
  std::vector<BYTE> dm(DOCDMODE_SIZE, 0);
  ASSERT_EQ(IDOK, DocumentPropertiesW(nullptr, *printer_, const_cast<LPWSTR>(u"QN450-3"),
                                      reinterpret_cast<DEVMODEW*>(dm.data()), nullptr, DM_OUT_BUFFER));
  auto* doc0 = reinterpret_cast<DOCDMODE*>(dm.data());
  doc0->oem.nPaperSize = 512;
  doc0->dm.dmPaperSize = 512;
  doc0->oem.sizPaper.cx = static_cast<SHORT>(d.Entry[0].nWidth / 100);
  doc0->oem.sizPaper.cy = static_cast<SHORT>(d.Entry[0].nLength / 100);
  DWORD sum = 0;
  for (int i = 0; i < OEMDEV_CHECKSUM_WORDS; ++i) {
    DWORD word;
    std::memcpy(&word, reinterpret_cast<const BYTE*>(&doc0->oem) + 4 * i, 4);
    sum += word;
  }
  doc0->oem.dwCheckSum = sum;
  const std::string devmode = HostRoot() + "/custom.bin", prn = HostRoot() + "/custom.prn";
  std::ofstream(devmode, std::ios::binary).write(reinterpret_cast<const char*>(dm.data()), dm.size());
  std::string err;
  ASSERT_EQ(0, Program({ZEDQ_PRINT_TOOL, "--devmode", devmode, "-o", prn,
                        std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"},
                       &err))
      << err;
  pxl::Document doc = pxl::decodeFile(prn);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  const pxl::Operator& begin = doc.first("BeginPage");
  ASSERT_TRUE(begin.has("CustomMediaSize")) << pxl::formatOperator(begin);
  EXPECT_EQ(std::optional<std::string>("CUSTOM"), doc.pjlSet("PAPER")) << err;
  EXPECT_EQ((std::vector<int64_t>{1500, 2000}), begin.ints("CustomMediaSize")) << pxl::formatOperator(begin);
}

// A name already taken by a model paper is refused at OK with the model's message; Delete asks and
// removes the paper; Cancel leaves the printer's record and forms as they were.
TEST_F(CustomPaperDialogTest, TakenNamesAreRefusedDeleteAsksAndCancelKeepsThePrintersPapers) {
  zplat::PushDialogScript([&](HWND dlg) {
    zplat::Click(GetDlgItem(dlg, kAdd));
    Type(dlg, kName, u"Keep Me");
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  ASSERT_EQ(IDOK, Run());
  ASSERT_EQ(1, +Stored().nCount);
  zplat::ResetUser();
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&icc);

  bool stayed = false;
  int focus = 0;
  LRESULT rowsAfterDelete = -1;
  zplat::PushMessageBoxAnswer(IDOK);   // the name message
  zplat::PushMessageBoxAnswer(IDYES);  // the delete question
  zplat::PushDialogScript([&](HWND dlg) {
    zplat::Click(GetDlgItem(dlg, kAdd));
    Type(dlg, kName, u"a4");  // a paper of the model, case ignored
    zplat::Click(GetDlgItem(dlg, IDOK));
    stayed = IsWindow(dlg) != FALSE;
    focus = GetDlgCtrlID(GetFocus());
    zplat::Click(GetDlgItem(dlg, kDelete));
    rowsAfterDelete = SendDlgItemMessageW(dlg, kList, LB_GETCOUNT, 0, 0);
    zplat::ChooseListItem(GetDlgItem(dlg, kList), 0);
    zplat::Click(GetDlgItem(dlg, kDelete));
    zplat::Click(GetDlgItem(dlg, IDCANCEL));
  });
  zplat::PushMessageBoxAnswer(IDYES);
  EXPECT_EQ(IDCANCEL, Run());
  EXPECT_TRUE(stayed);
  EXPECT_EQ(kName, focus);
  EXPECT_EQ(1, rowsAfterDelete);
  const auto& boxes = zplat::MessageBoxLog();
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(u"The name a4 is already used by another paper.", boxes[0].text);
  EXPECT_NE(std::u16string::npos, boxes[1].text.find(u"Paper: a4"))
      << std::string(boxes[1].text.begin(), boxes[1].text.end());
  const CustomPaperData d = Stored();
  ASSERT_EQ(1, +d.nCount);
  EXPECT_EQ(std::u16string(u"Keep Me"), packedtext::Read(&d.Entry[0].szName, sizeof d.Entry[0].szName));
  EXPECT_TRUE(HasForm(u"Keep Me"));
}

// The spooler ignores case in form names: a name that differs only in case from another of the list
// or from another application's form is refused (saved, it would get no form of its own, and the
// next save would delete the other application's form under its name).
TEST_F(CustomPaperDialogTest, NamesThatDifferOnlyInCaseAreTaken) {
  FORM_INFO_1W foreign = {};
  foreign.Flags = FORM_USER;
  foreign.pName = const_cast<LPWSTR>(u"Shelf Label");
  foreign.Size = {100000, 40000};
  foreign.ImageableArea = {0, 0, 100000, 40000};
  ASSERT_TRUE(AddFormW(*printer_, 1, reinterpret_cast<LPBYTE>(&foreign)));

  bool refusedForm = false, refusedEntry = false;
  zplat::PushMessageBoxAnswer(IDOK);
  zplat::PushMessageBoxAnswer(IDOK);
  zplat::PushDialogScript([&](HWND dlg) {
    zplat::Click(GetDlgItem(dlg, kAdd));
    Type(dlg, kName, u"SHELF LABEL");
    zplat::Click(GetDlgItem(dlg, IDOK));
    refusedForm = IsWindow(dlg) && GetDlgCtrlID(GetFocus()) == kName;
    if (!refusedForm) return;
    Type(dlg, kName, u"Card");
    zplat::Click(GetDlgItem(dlg, kAdd));  // a copy under an empty name
    Type(dlg, kName, u"CARD");
    zplat::Click(GetDlgItem(dlg, IDOK));
    refusedEntry = IsWindow(dlg) && GetDlgCtrlID(GetFocus()) == kName;
    if (!refusedEntry) return;
    Type(dlg, kName, u"Card Two");
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  EXPECT_EQ(IDOK, Run());
  EXPECT_TRUE(refusedForm);
  EXPECT_TRUE(refusedEntry);
  const auto& boxes = zplat::MessageBoxLog();
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(u"The name SHELF LABEL is already used by another paper.", boxes[0].text);
  EXPECT_EQ(u"The name CARD is already used by another paper.", boxes[1].text);
  const CustomPaperData d = Stored();
  ASSERT_EQ(2, +d.nCount);
  EXPECT_EQ(std::u16string(u"Card"), packedtext::Read(&d.Entry[0].szName, sizeof d.Entry[0].szName));
  EXPECT_EQ(std::u16string(u"Card Two"), packedtext::Read(&d.Entry[1].szName, sizeof d.Entry[1].szName));
  EXPECT_TRUE(HasForm(u"Card"));
  EXPECT_TRUE(HasForm(u"Card Two"));
  EXPECT_TRUE(HasForm(u"Shelf Label"));

  // The printer's own paper in another case is no conflict: renamed, its form follows the new name.
  zplat::ResetUser();
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&icc);
  zplat::PushDialogScript([&](HWND dlg) {
    Type(dlg, kName, u"CARD");
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  EXPECT_EQ(IDOK, Run());
  const CustomPaperData renamed = Stored();
  EXPECT_EQ(std::u16string(u"CARD"),
            packedtext::Read(&renamed.Entry[0].szName, sizeof renamed.Entry[0].szName));
  EXPECT_TRUE(HasForm(u"CARD"));
  EXPECT_FALSE(HasForm(u"Card"));
  EXPECT_TRUE(HasForm(u"Shelf Label"));
}

}  // namespace
}  // namespace dialogstest
