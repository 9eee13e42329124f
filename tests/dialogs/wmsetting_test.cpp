// The Watermark Setting dialog on a headless sheet of the shipped model, opened through its
// launcher as the Overlay page opens it, driven as a person would: watermarks created, named,
// edited, made personal, moved, deleted; names and values refused with the model's messages; the
// rights of a user who may not administer the printer; Default and Cancel; the lists that OK
// leaves in the sheet, stored as the sheet stores them on Apply and printed by zedq-print.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <pxldump/pxl.h>
#include <winddiui.h>
#include <winspool.h>
#include <commdlg.h>

#include "common/packed_text.h"
#include "common/run_program.h"
#include "controls/controls_fixture.h"
#include <vdfc/layout.h>
#include "dialogs_fixture.h"
#include "easyset/easysetapply.h"
#include "overlay/facenames.h"
#include "overlay/wmpreview.h"
#include "overlay/wmsettingdlg.h"
#include "overlay/wmstore.h"
#include "sheetcontext/sheetaccess.h"
#include "startwatermarks.h"
#include "common/model_override.h"

namespace dialogstest {
namespace {

constexpr int kList = IDC_WATERMARK_LIST;

class WatermarkDialogTest : public controlstest::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    zplat::test::SetUser(u"alice", true);
    printer_ = std::make_unique<zplat::test::OpenedPrinter>(PRINTER_ALL_ACCESS);
    context_->hPrinter = *printer_;
    context_->dwPermission = 1;
    RegDefWMark(u"QN450-3");  // the built-in watermarks, as printer set-up installs them
    LoadSheetLists(&page_);
    work()->pWmkPreview = CreateWMPreview();
    SetWMPreviewPaper(static_cast<WMPreview*>(work()->pWmkPreview), TRUE, (ULONGLONG(2970) << 32) | 2100);
    oem().bWmk = 1;
    oem().wWmkListPos = 0;
  }
  void TearDown() override {
    if (work()->pWmkPreview) LocalFree(work()->pWmkPreview);
    if (auto* faces = static_cast<FaceNameList*>(work()->pFaceNameList)) DeleteFaceNameList(faces, 1);
    work()->pWmkPreview = work()->pFaceNameList = nullptr;
    FreeSheetLists(&page_);
    context_->hPrinter = nullptr;
    printer_.reset();
    PageTest::TearDown();
  }
  SheetWorkArea* work() { return GetSheetWorkArea(&page_); }
  INT_PTR Run() { return OpenEditWatermarkDlg(nullptr, &page_); }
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
  static LONG Rows(HWND dlg) { return static_cast<LONG>(SendDlgItemMessageW(dlg, kList, LB_GETCOUNT, 0, 0)); }
  static void Pick(HWND dlg, int i) {
    zplat::ChooseListItem(GetDlgItem(dlg, kList), i);
    zplat::PumpMessages();
  }
  // The combo item whose text is that.
  static void ChooseText(HWND dlg, int id, const std::u16string& text) {
    const LRESULT i = SendDlgItemMessageW(dlg, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(text.c_str()));
    ASSERT_GE(i, 0) << zplat::Utf8FromUtf16(text);
    zplat::ChooseComboItem(GetDlgItem(dlg, id), static_cast<int>(i));
    zplat::PumpMessages();
  }
  static bool Enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
  const WMKINFO* SheetList(bool shared, DWORD* n) {
    *n = shared ? work()->nSharedWatermarks : work()->nPersonalWatermarks;
    return static_cast<const WMKINFO*>(shared ? work()->pSharedWatermarks : work()->pPersonalWatermarks);
  }
  std::u16string OrderName(DWORD i) {
    const auto* order = static_cast<const WatermarkOrderEntry*>(work()->pWatermarkOrder);
    return packedtext::Read(order[i].szName, sizeof order[i].szName);
  }
  int Program(std::vector<std::string> args, std::string* err) {
    auto [status, text] = runprogram::Run(std::move(args), HostRoot() + "/program.err");
    *err = text;
    return status;
  }

  std::unique_ptr<zplat::test::OpenedPrinter> printer_;
};

// A watermark created with New Add, named, its text, size, style, colour, frame, angle, position
// and repeat set, made personal and moved up; OK leaves it in the sheet's lists and the job's
// settings; stored as on Apply and printed, the job carries its text.
TEST_F(WatermarkDialogTest, AWatermarkCreatedEditedAndMadePersonalIsStoredAndPrinted) {
  ASSERT_EQ(4u, work()->nSharedWatermarks) << "the shipped model's built-in watermarks";
  std::u16string first, styleName;
  LONG rowsAfterAdd = 0;
  bool sharedWhenAdded = false, nameFocused = false;
  WORD sizeAfterFive = 0;
  zplat::PushDialogScript([&](HWND dlg) {
    first = Row(dlg, 0);
    zplat::Click(GetDlgItem(dlg, IDC_WMK_NEW));
    zplat::PumpMessages();
    rowsAfterAdd = Rows(dlg);
    sharedWhenAdded = SendDlgItemMessageW(dlg, IDC_WMK_SHARING, BM_GETCHECK, 0, 0) == BST_CHECKED;
    nameFocused = GetFocus() == GetDlgItem(dlg, IDC_WMK_NAME);
    EXPECT_EQ(u"Arial", Field(dlg, IDC_WMK_FONT));
    EXPECT_EQ(u"72", Field(dlg, IDC_WMK_SIZE));
    Type(dlg, IDC_WMK_NAME, u"Internal");
    EXPECT_EQ(u"Internal", Row(dlg, 4)) << "the entry follows the name as it is typed";
    Type(dlg, IDC_WMK_TEXT, u"INTERNAL USE");
    Type(dlg, IDC_WMK_SIZE, u"5");  // below 7: not taken
    sizeAfterFive = oem().WmkInfo.wSize;
    Type(dlg, IDC_WMK_SIZE, u"80");
    ChooseText(dlg, IDC_WMK_STYLE, u"Bold");
    ChooseText(dlg, IDC_WMK_COLOR, u"Blue");
    ChooseText(dlg, IDC_WMK_FRAME, u"Circle");
    Type(dlg, IDC_WMK_ANGLE, u"-30");
    Type(dlg, IDC_WMK_POSX, u"25");
    zplat::Click(GetDlgItem(dlg, IDC_WMK_REPEAT));
    zplat::Click(GetDlgItem(dlg, IDC_WMK_SHARING));  // personal
    EXPECT_EQ(25, SendDlgItemMessageW(dlg, IDC_WMK_HSLIDER, TBM_GETPOS, 0, 0))
        << "the slider follows the edit";
    zplat::Click(GetDlgItem(dlg, IDC_WMK_UP));
    EXPECT_EQ(u"Internal", Row(dlg, 3));
    WritePicture(dlg, "dialog_watermark_setting.png");
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  ASSERT_EQ(IDOK, Run());
  EXPECT_EQ(5, rowsAfterAdd);
  EXPECT_TRUE(sharedWhenAdded) << "an administrator's new watermark is shared while fewer than 30 are";
  EXPECT_TRUE(nameFocused);
  EXPECT_EQ(72, sizeAfterFive);
  EXPECT_TRUE(zplat::MessageBoxLog().empty());

  // The job's watermark is the new one at its place in the order.
  EXPECT_EQ(3, +oem().wWmkListPos);
  const WMKINFO& w = oem().WmkInfo;
  EXPECT_EQ(u"Internal", packedtext::Read(w.szWmkTitle, sizeof w.szWmkTitle));
  EXPECT_EQ(u"INTERNAL USE", packedtext::Read(w.szWmkStr, sizeof w.szWmkStr));
  EXPECT_EQ(80, +w.wSize);
  EXPECT_EQ(3, +w.nStyle);
  EXPECT_EQ(0xFF0000, +w.crColor);
  EXPECT_EQ(2, +w.wFrame);
  EXPECT_EQ(-30, +w.nAngle);
  EXPECT_EQ(25, +w.ptWmkPos.x);
  EXPECT_EQ(1, +w.bMultiStamp);
  EXPECT_EQ(1, +w.bBkGrnd);

  // The sheet's lists: four shared, one personal, the order with the new one fourth.
  DWORD nS = 0, nP = 0;
  SheetList(true, &nS);
  const WMKINFO* personal = SheetList(false, &nP);
  EXPECT_EQ(4u, nS);
  ASSERT_EQ(1u, nP);
  EXPECT_EQ(0, std::memcmp(&personal[0], &w, sizeof w));
  ASSERT_EQ(5u, work()->nWatermarkOrder);
  EXPECT_EQ(first, OrderName(0));
  EXPECT_EQ(u"Internal", OrderName(3));

  // Apply stores the lists; the stored personal watermark read back and printed.
  SaveSheetLists(&page_);
  FreeSheetLists(&page_);
  LoadSheetLists(&page_);
  ASSERT_EQ(1u, work()->nPersonalWatermarks);
  EXPECT_EQ(0, std::memcmp(work()->pPersonalWatermarks, &w, sizeof w)) << "read back from the user's store";
  ASSERT_EQ(5u, work()->nWatermarkOrder);
  EXPECT_EQ(u"Internal", OrderName(3));
  std::vector<BYTE> dm(DOCDMODE_SIZE, 0);
  ASSERT_EQ(IDOK, DocumentPropertiesW(nullptr, *printer_, const_cast<LPWSTR>(u"QN450-3"),
                                      reinterpret_cast<DEVMODEW*>(dm.data()), nullptr, DM_OUT_BUFFER));
  auto* doc0 = reinterpret_cast<DOCDMODE*>(dm.data());
  doc0->oem.bWmk = 1;
  doc0->oem.wWmkListPos = oem().wWmkListPos;
  doc0->oem.WmkInfo = w;
  DWORD sum = 0;
  for (int i = 0; i < OEMDEV_CHECKSUM_WORDS; ++i) {
    DWORD word;
    std::memcpy(&word, reinterpret_cast<const BYTE*>(&doc0->oem) + 4 * i, 4);
    sum += word;
  }
  doc0->oem.dwCheckSum = sum;
  const std::string devmode = HostRoot() + "/wmk.bin", prn = HostRoot() + "/wmk.prn";
  std::ofstream(devmode, std::ios::binary).write(reinterpret_cast<const char*>(dm.data()), dm.size());
  std::string err;
  ASSERT_EQ(0, Program({ZEDQ_PRINT_TOOL, "--devmode", devmode, "-o", prn,
                        std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"},
                       &err))
      << err;
  std::ifstream in(prn, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  pxl::Document doc = pxl::decode(bytes);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_NE(bytes.find("INTERNAL USE"), std::string::npos) << pxl::format(doc);
}

// The built-in watermarks of the shipped model show their style and frame in the dialog: each is a
// row of its list, and "Copy" is bold in a rectangle.
TEST_F(WatermarkDialogTest, BuiltInsShowTheirStyleAndFrame) {
  ASSERT_EQ(4u, work()->nSharedWatermarks);
  std::vector<std::u16string> seen;
  zplat::PushDialogScript([&](HWND dlg) {
    for (int i = 0; i < 4; ++i) {
      Pick(dlg, i);
      WCHAR style[64] = {}, frame[64] = {};
      const LRESULT s = SendDlgItemMessageW(dlg, IDC_WMK_STYLE, CB_GETCURSEL, 0, 0);
      const LRESULT f = SendDlgItemMessageW(dlg, IDC_WMK_FRAME, CB_GETCURSEL, 0, 0);
      if (s >= 0) SendDlgItemMessageW(dlg, IDC_WMK_STYLE, CB_GETLBTEXT, s, reinterpret_cast<LPARAM>(style));
      if (f >= 0) SendDlgItemMessageW(dlg, IDC_WMK_FRAME, CB_GETLBTEXT, f, reinterpret_cast<LPARAM>(frame));
      seen.push_back(Row(dlg, i) + u": " + (s >= 0 ? style : u"(none)") + u", " + (f >= 0 ? frame : u"(none)"));
    }
    zplat::Click(GetDlgItem(dlg, IDCANCEL));
  });
  Run();
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"Confidential: Regular, None", u"Draft: Regular, None",
                                               u"Copy: Bold, Rectangle", u"Do Not Copy: Regular, None"}));
  const auto* shared = static_cast<const WMKINFO*>(work()->pSharedWatermarks);
  EXPECT_EQ(3, +shared[2].nStyle);
  EXPECT_EQ(3, +shared[2].wFrame);
}

// The colour list shows every built-in watermark's colour: the list's red for "Do Not Copy", the
// custom item for the model's greys, each drawn with its name in the list's field. A grey without
// the custom mark (what a monochrome model gives its watermarks) shows on the custom item too.
TEST_F(WatermarkDialogTest, BuiltInsShowTheirColour) {
  ASSERT_EQ(4u, work()->nSharedWatermarks);
  static_cast<WMKINFO*>(work()->pSharedWatermarks)[1].crColor = 0x808080;
  std::vector<std::u16string> seen;
  std::vector<int> inked;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP surface = CreateCompatibleBitmap(screen, 200, 16);
  HGDIOBJ old = SelectObject(dc, surface);
  zplat::PushDialogScript([&](HWND dlg) {
    for (int i = 0; i < 4; ++i) {
      Pick(dlg, i);
      const LRESULT c = SendDlgItemMessageW(dlg, IDC_WMK_COLOR, CB_GETCURSEL, 0, 0);
      WCHAR text[64] = {};
      if (c >= 0) SendDlgItemMessageW(dlg, IDC_WMK_COLOR, CB_GETLBTEXT, c, reinterpret_cast<LPARAM>(text));
      seen.push_back(Row(dlg, i) + u": " + (c >= 0 ? text : u"(none)"));
      // The list's field, drawn as the combo box draws it.
      RECT all = {0, 0, 200, 16};
      FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
      DRAWITEMSTRUCT item = {};
      item.CtlType = ODT_COMBOBOX;
      item.CtlID = IDC_WMK_COLOR;
      item.hwndItem = GetDlgItem(dlg, IDC_WMK_COLOR);
      item.hDC = dc;
      item.itemID = static_cast<UINT>(c);
      item.itemData = static_cast<ULONG_PTR>(SendDlgItemMessageW(dlg, IDC_WMK_COLOR, CB_GETITEMDATA, c, 0));
      item.itemAction = ODA_DRAWENTIRE;
      item.itemState = ODS_COMBOBOXEDIT;
      item.rcItem = all;
      SendMessageW(dlg, WM_DRAWITEM, IDC_WMK_COLOR, reinterpret_cast<LPARAM>(&item));
      int n = 0;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 200; ++x) n += GetPixel(dc, x, y) != GetSysColor(COLOR_WINDOW);
      inked.push_back(n);
    }
    zplat::Click(GetDlgItem(dlg, IDCANCEL));
  });
  Run();
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"Confidential: Custom Color...", u"Draft: Custom Color...",
                                               u"Copy: Custom Color...", u"Do Not Copy: Red"}));
  ASSERT_EQ(4u, inked.size());
  for (int i = 0; i < 4; ++i) EXPECT_GT(inked[i], 20) << "the field of watermark " << i << " is blank";
}

// Watermarks stored with style 0 and frame 0 (values their lists do not offer, as an older model
// left them): an administrator moves between them and closes with OK without a word, and the
// records keep their values.
TEST_F(WatermarkDialogTest, BuiltInsWithValuesTheListsDoNotOfferCanBeLeft) {
  ASSERT_EQ(4u, work()->nSharedWatermarks);
  auto* shared = static_cast<WMKINFO*>(work()->pSharedWatermarks);
  const LONG copyAt = 2;
  shared[copyAt].nStyle = 0;
  shared[0].wFrame = 0;
  const WMKINFO copy = shared[copyAt], first = shared[0];
  LONG selected = -1, styleSel = 0;
  std::u16string previewText;
  zplat::PushDialogScript([&](HWND dlg) {
    previewText = Field(dlg, IDC_WMK_PREVIEW);
    Pick(dlg, copyAt);
    selected = static_cast<LONG>(SendDlgItemMessageW(dlg, kList, LB_GETCURSEL, 0, 0));
    styleSel = static_cast<LONG>(SendDlgItemMessageW(dlg, IDC_WMK_STYLE, CB_GETCURSEL, 0, 0));
    zplat::Click(GetDlgItem(dlg, IDOK));
    zplat::PumpMessages();
  });
  EXPECT_EQ(IDOK, Run());
  EXPECT_EQ(copyAt, selected) << "leaving the first built-in (frame 0) is allowed";
  EXPECT_EQ(CB_ERR, styleSel) << "style 0 is no row of the list";
  EXPECT_EQ(u"Summary", previewText) << "the preview control's template text";
  EXPECT_TRUE(zplat::MessageBoxLog().empty());
  EXPECT_EQ(copyAt, +oem().wWmkListPos);
  EXPECT_EQ(0, std::memcmp(&oem().WmkInfo, &copy, sizeof copy)) << "the record keeps style 0";
  EXPECT_EQ(0, std::memcmp(work()->pSharedWatermarks, &first, sizeof first)) << "stored as it was";
}

// The name and the values are checked when the watermark is left (OK, another entry, New Add):
// an empty name, a name another entry has, an empty text and a size out of range each keep the
// dialog open with the model's message and the focus on the field.
TEST_F(WatermarkDialogTest, NamesAndValuesAreCheckedWhenTheWatermarkIsLeft) {
  std::vector<int> focus;
  bool stillOpen = true;
  zplat::PushDialogScript([&](HWND dlg) {
    ChooseText(dlg, IDC_WMK_FRAME, u"None");
    zplat::Click(GetDlgItem(dlg, IDC_WMK_NEW));
    zplat::PumpMessages();
    auto okAndFocus = [&]() {
      zplat::Click(GetDlgItem(dlg, IDOK));
      zplat::PumpMessages();
      stillOpen = stillOpen && IsWindow(dlg);
      focus.push_back(GetDlgCtrlID(GetFocus()));
    };
    okAndFocus();                          // no name
    Type(dlg, IDC_WMK_NAME, Row(dlg, 0));  // the first entry's name
    okAndFocus();
    Type(dlg, IDC_WMK_NAME, u"Fresh");
    okAndFocus();  // no text
    Type(dlg, IDC_WMK_TEXT, u"FRESH");
    Type(dlg, IDC_WMK_SIZE, u"601");
    okAndFocus();
    Type(dlg, IDC_WMK_SIZE, u"100");
    Type(dlg, IDC_WMK_ANGLE, u"-");  // only a minus sign: not an error until it is read
    okAndFocus();
    Type(dlg, IDC_WMK_ANGLE, u"181");
    Pick(dlg, 0);  // leaving the entry reads its fields too
    focus.push_back(GetDlgCtrlID(GetFocus()));
    EXPECT_EQ(4, SendDlgItemMessageW(dlg, kList, LB_GETCURSEL, 0, 0)) << "the selection stays";
    Type(dlg, IDC_WMK_ANGLE, u"15");
    zplat::Click(GetDlgItem(dlg, IDCANCEL));
  });
  const OEMDEV before = oem();
  EXPECT_EQ(IDCANCEL, Run());
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(0, std::memcmp(&before, &oem(), sizeof before)) << "Cancel restores the settings";
  EXPECT_EQ(4u, work()->nSharedWatermarks);
  EXPECT_EQ(0u, work()->nPersonalWatermarks);
  const auto& boxes = zplat::MessageBoxLog();
  ASSERT_EQ(6u, boxes.size());
  const char16_t* expected[] = {
      u"Enter a name for the watermark.",          u"Enter another name for the watermark.",
      u"Enter the text of the watermark.",         u"Enter a size from 7 to 600 points.",
      u"Enter an angle from -180 to 180 degrees.", u"Enter an angle from -180 to 180 degrees."};
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_NE(boxes[i].text.find(expected[i]), std::u16string::npos)
        << i << ": " << zplat::Utf8FromUtf16(boxes[i].text);
    EXPECT_EQ(boxes[i].caption, u"Printing Preferences");
    EXPECT_EQ(boxes[i].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
  }
  // The name in use: the shared first text names no other kind of setting.
  EXPECT_EQ(u"The name \"Confidential\" is already in use.\nEnter another name for the watermark.",
            boxes[1].text);
  ASSERT_EQ(6u, focus.size());
  EXPECT_EQ(IDC_WMK_NAME, focus[0]);
  EXPECT_EQ(IDC_WMK_NAME, focus[1]);
  EXPECT_EQ(IDC_WMK_TEXT, focus[2]);
  EXPECT_EQ(IDC_WMK_SIZE, focus[3]);
  EXPECT_EQ(IDC_WMK_ANGLE, focus[4]);
  EXPECT_EQ(IDC_WMK_ANGLE, focus[5]);
}

// Deleting every watermark and pressing OK empties the sheet's lists: the deletion is not undone.
TEST_F(WatermarkDialogTest, DeletingEveryWatermarkEmptiesTheLists) {
  work()->nSharedWatermarks = work()->nPersonalWatermarks = work()->nWatermarkOrder = 0;
  zplat::PushDialogScript([&](HWND dlg) {
    EXPECT_EQ(0, Rows(dlg));
    zplat::Click(GetDlgItem(dlg, IDC_WMK_NEW));
    zplat::PumpMessages();
    Type(dlg, IDC_WMK_NAME, u"Temporary");
    Type(dlg, IDC_WMK_TEXT, u"TEMP");
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  ASSERT_EQ(IDOK, Run());
  ASSERT_EQ(1u, work()->nWatermarkOrder);
  ASSERT_EQ(1u, work()->nSharedWatermarks + work()->nPersonalWatermarks);
  LONG rowsAfterDelete = -1;
  zplat::PushDialogScript([&](HWND dlg) {
    zplat::PushMessageBoxAnswer(IDYES);
    zplat::Click(GetDlgItem(dlg, IDC_WMK_DELETE));
    rowsAfterDelete = Rows(dlg);
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  ASSERT_EQ(IDOK, Run());
  EXPECT_EQ(0, rowsAfterDelete);
  EXPECT_EQ(0u, work()->nWatermarkOrder);
  EXPECT_EQ(0u, work()->nSharedWatermarks);
  EXPECT_EQ(0u, work()->nPersonalWatermarks);
  // Opened on the empty lists and closed with OK, nothing is written.
  zplat::PushDialogScript([&](HWND dlg) { zplat::Click(GetDlgItem(dlg, IDOK)); });
  ASSERT_EQ(IDOK, Run());
  EXPECT_EQ(0u, work()->nWatermarkOrder);
}

// Delete asks first; a built-in shared watermark cannot be deleted or made personal; a user who
// may not administer the printer can change only personal watermarks, and New Add makes a
// personal one; the limit of 20 personal watermarks greys New Add.
TEST_F(WatermarkDialogTest, DeleteSharingAndTheRightsOfAUserWhoIsNoAdministrator) {
  bool builtinDelete = true, builtinSharing = true, builtinName = false;
  zplat::PushDialogScript([&](HWND dlg) {
    builtinDelete = Enabled(dlg, IDC_WMK_DELETE);
    builtinSharing = Enabled(dlg, IDC_WMK_SHARING);
    builtinName = Enabled(dlg, IDC_WMK_NAME);
    ChooseText(dlg, IDC_WMK_FRAME, u"None");
    zplat::Click(GetDlgItem(dlg, IDC_WMK_NEW));
    zplat::PumpMessages();
    Type(dlg, IDC_WMK_NAME, u"Scratch");
    Type(dlg, IDC_WMK_TEXT, u"SCRATCH");
    EXPECT_TRUE(Enabled(dlg, IDC_WMK_DELETE));
    zplat::PushMessageBoxAnswer(IDNO);
    zplat::Click(GetDlgItem(dlg, IDC_WMK_DELETE));
    EXPECT_EQ(5, Rows(dlg));
    zplat::PushMessageBoxAnswer(IDYES);
    zplat::Click(GetDlgItem(dlg, IDC_WMK_DELETE));
    EXPECT_EQ(4, Rows(dlg));
    EXPECT_EQ(3, SendDlgItemMessageW(dlg, kList, LB_GETCURSEL, 0, 0))
        << "the entry before the deleted last one";
    ChooseText(dlg, IDC_WMK_FRAME, u"None");
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  ASSERT_EQ(IDOK, Run());
  EXPECT_FALSE(builtinDelete);
  EXPECT_FALSE(builtinSharing);
  EXPECT_TRUE(builtinName) << "an administrator edits a built-in watermark";
  const auto& boxes = zplat::MessageBoxLog();
  ASSERT_EQ(2u, boxes.size());
  EXPECT_EQ(u"Delete", boxes[0].caption);
  EXPECT_NE(boxes[0].text.find(u"Watermark: Scratch"), std::u16string::npos)
      << zplat::Utf8FromUtf16(boxes[0].text);
  EXPECT_EQ(static_cast<UINT>(MB_ICONQUESTION | MB_YESNO), boxes[0].type & (MB_ICONMASK | MB_TYPEMASK));
  EXPECT_EQ(4u, work()->nWatermarkOrder);
  EXPECT_EQ(3, +oem().wWmkListPos);

  // A user who is no administrator: the shared watermarks are read-only; New Add gives a personal
  // one; with 20 personal watermarks New Add is greyed.
  zplat::test::SetUser(u"bob", false);
  bool sharedEditable = true, newShared = true, newAtLimit = true;
  zplat::PushDialogScript([&](HWND dlg) {
    sharedEditable = Enabled(dlg, IDC_WMK_TEXT) || Enabled(dlg, IDC_WMK_DELETE);
    zplat::Click(GetDlgItem(dlg, IDC_WMK_NEW));
    zplat::PumpMessages();
    newShared = SendDlgItemMessageW(dlg, IDC_WMK_SHARING, BM_GETCHECK, 0, 0) == BST_CHECKED ||
                Enabled(dlg, IDC_WMK_SHARING);
    for (int i = 1; i <= 20; ++i) {
      Type(dlg, IDC_WMK_NAME, u"Mine " + zplat::Utf16FromUtf8(std::to_string(i)));
      Type(dlg, IDC_WMK_TEXT, u"MINE");
      if (i < 20) {
        EXPECT_TRUE(Enabled(dlg, IDC_WMK_NEW)) << i;
        zplat::Click(GetDlgItem(dlg, IDC_WMK_NEW));
        zplat::PumpMessages();
      }
    }
    newAtLimit = Enabled(dlg, IDC_WMK_NEW);
    WritePicture(dlg, "dialog_watermark_setting_personal.png");
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  ASSERT_EQ(IDOK, Run());
  EXPECT_FALSE(sharedEditable);
  EXPECT_FALSE(newShared);
  EXPECT_FALSE(newAtLimit);
  EXPECT_EQ(20u, work()->nPersonalWatermarks);
  EXPECT_EQ(4u, work()->nSharedWatermarks);
  EXPECT_EQ(24u, work()->nWatermarkOrder);
}

// Default brings a built-in shared watermark back to its model record and a personal one to the
// new-watermark template with its name and text kept; the colour chooser's colour is stored with
// the custom mark and drawn from its low 24 bits.
TEST_F(WatermarkDialogTest, DefaultAndTheCustomColour) {
  const WMKINFO builtin = static_cast<const WMKINFO*>(work()->pSharedWatermarks)[0];
  zplat::PushColorAnswer({false, 0});
  zplat::PushColorAnswer({true, RGB(0x12, 0x34, 0x56)});
  LONG chosen = 0;
  bool chooserForGrey = true;
  zplat::PushDialogScript([&](HWND dlg) {
    Type(dlg, IDC_WMK_TEXT, u"CHANGED");
    Type(dlg, IDC_WMK_ANGLE, u"10");
    zplat::Click(GetDlgItem(dlg, IDC_WMK_DEFAULT));
    EXPECT_EQ(0, std::memcmp(&oem().WmkInfo, &builtin, sizeof builtin)) << "the built-in record comes back";
    EXPECT_EQ(packedtext::Read(builtin.szWmkStr, sizeof builtin.szWmkStr), Field(dlg, IDC_WMK_TEXT));
    // The built-in's grey is none of the list's colours: the model marks it as a custom colour,
    // so it sits on the custom item, whose chooser starts from that grey (and is cancelled here).
    ChooseText(dlg, IDC_WMK_COLOR, u"Custom Color...");
    chooserForGrey = zplat::CommonDialogLog().size() == 1;
    EXPECT_EQ(static_cast<LONG>(0xFF808080u), +oem().WmkInfo.crColor);
    ChooseText(dlg, IDC_WMK_FRAME, u"None");
    zplat::Click(GetDlgItem(dlg, IDC_WMK_NEW));
    zplat::PumpMessages();
    Type(dlg, IDC_WMK_NAME, u"Own");
    Type(dlg, IDC_WMK_TEXT, u"OWN TEXT");
    zplat::Click(GetDlgItem(dlg, IDC_WMK_SHARING));
    ChooseText(dlg, IDC_WMK_COLOR, u"Custom Color...");
    chosen = oem().WmkInfo.crColor;
    Type(dlg, IDC_WMK_SIZE, u"200");
    zplat::Click(GetDlgItem(dlg, IDC_WMK_DEFAULT));
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  ASSERT_EQ(IDOK, Run());
  EXPECT_TRUE(chooserForGrey);
  EXPECT_EQ(static_cast<LONG>(0xFF563412u), chosen);
  const auto& log = zplat::CommonDialogLog();
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ(u"color", log.back().kind);
  EXPECT_TRUE(log.back().flags & CC_RGBINIT);
  const WMKINFO& own = oem().WmkInfo;
  EXPECT_EQ(u"Own", packedtext::Read(own.szWmkTitle, sizeof own.szWmkTitle));
  EXPECT_EQ(u"OWN TEXT", packedtext::Read(own.szWmkStr, sizeof own.szWmkStr));
  EXPECT_EQ(72, +own.wSize) << "Default put the template's size back";
  EXPECT_EQ(0xFF, +own.crColor) << "and its colour";
  ASSERT_EQ(1u, work()->nPersonalWatermarks);
}

// A sheet that may not change document settings: the list, its buttons and every field are greyed;
// Help and Cancel still work.
TEST_F(WatermarkDialogTest, AReadOnlySheetGreysTheListAndTheFields) {
  context_->dwPermission = 0;
  std::vector<int> enabled;
  zplat::PushDialogScript([&](HWND dlg) {
    for (int id : {kList,           IDC_WMK_NEW,     IDC_WMK_DELETE,  IDC_WMK_UP,          IDC_WMK_DOWN,
                   IDC_WMK_NAME,    IDC_WMK_TEXT,    IDC_WMK_FONT,    IDC_WMK_STYLE,       IDC_WMK_COLOR,
                   IDC_WMK_SIZE,    IDC_WMK_FRAME,   IDC_WMK_ANGLE,   IDC_WMK_POSX,        IDC_WMK_POSY,
                   IDC_WMK_HSLIDER, IDC_WMK_VSLIDER, IDC_WMK_SHARING, IDC_WMK_TRANSPARENT, IDC_WMK_REPEAT,
                   IDC_WMK_DEFAULT})
      if (Enabled(dlg, id)) enabled.push_back(id);
    EXPECT_TRUE(Enabled(dlg, IDCANCEL));
    zplat::Click(GetDlgItem(dlg, 9));  // Help still works: the dialog's topic
    zplat::Click(GetDlgItem(dlg, IDCANCEL));
  });
  EXPECT_EQ(IDCANCEL, Run());
  ASSERT_FALSE(zplat::HelpLog().empty());
  EXPECT_EQ(5000u, zplat::HelpLog().back().data);
  EXPECT_TRUE(enabled.empty()) << enabled.size() << " enabled, the first "
                               << (enabled.empty() ? 0 : enabled[0]);
}

// Help with the left Shift, Ctrl and Alt keys held on a printer with the text-fit check on writes
// the dialog's report instead of showing help.
TEST_F(WatermarkDialogTest, HelpWithTheFitCheckOnWritesTheReport) {
  DWORD level = 3;
  ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS),
            SetPrinterDataW(*printer_, const_cast<LPWSTR>(u"ClipTest"), REG_DWORD,
                            reinterpret_cast<BYTE*>(&level), sizeof level));
  zplat::PushDialogScript([&](HWND dlg) {
    ChooseText(dlg, IDC_WMK_FRAME, u"None");
    for (int vk : {VK_LSHIFT, VK_LCONTROL, VK_LMENU}) zplat::SetKeyState(vk, true);
    SendMessageW(dlg, WM_COMMAND, 9, 0);
    for (int vk : {VK_LSHIFT, VK_LCONTROL, VK_LMENU}) zplat::SetKeyState(vk, false);
    zplat::Click(GetDlgItem(dlg, IDCANCEL));
  });
  EXPECT_EQ(IDCANCEL, Run());
  EXPECT_TRUE(zplat::HelpLog().empty());
  std::u16string report;
  for (const auto& line : zplat::DebugOutputLog()) report += line;
  EXPECT_NE(report.find(u"Edit Watermark Tab Start"), std::u16string::npos);
  EXPECT_NE(report.find(u"Edit Watermark Tab Finish"), std::u16string::npos);
  EXPECT_NE(report.find(u"WM_Color Combo"), std::u16string::npos)
      << zplat::Utf8FromUtf16(report.substr(0, 400));
}

// With a rule of a test model that forbids repeating transparent text: ticking Repeat shows the
// model's message, the box comes back unticked and the watermark keeps its switch.
class WatermarkRulesTest : public WatermarkDialogTest {
 protected:
  void SetUp() override {
    WatermarkDialogTest::SetUp();
    ASSERT_TRUE(ProcessAttachDetach(anchor_, DLL_PROCESS_DETACH, nullptr));
    auto read = [](const char* file) {
      std::ifstream in(std::filesystem::path(ZEDQ_SOURCE_DIR) / "model" / "QN450-3" / file);
      return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::string rules = read("ZEDQ_UIC.vdfsrc"), model = read("ZEDQ_DEV.vdfsrc");
    const size_t at = rules.find("# --- Follow-up checks");
    ASSERT_NE(std::string::npos, at);
    rules.insert(at,
                 "rule availability\n"
                 "  target WM_Repeat WM_RepeatON\n"
                 "  result WM_Repeat WM_RepeatON\n"
                 "  term WM_Transparent WM_TransparentON compare=eq\n"
                 "  postfix 0 end\n"
                 "  action forbid param=290\n\n");
    const size_t cst = model.find("section CstMessageStr\n");
    ASSERT_NE(std::string::npos, cst);
    model.insert(cst + 22, "  entry Cst_290 \"Transparent text cannot be repeated.\"\n");
    folder_.Write("ZEDQ_UIC.VDF", modeloverride::CompileEdited(rules, "ZEDQ_UIC.VDF"))
        .Write("ZEDQ_DEV.VDF", modeloverride::CompileEdited(model, "ZEDQ_DEV.VDF"));
    ASSERT_TRUE(ProcessAttachDetach(anchor_, DLL_PROCESS_ATTACH, nullptr));
  }
};

TEST_F(WatermarkRulesTest, ARepeatTheRulesForbidIsTakenBack) {
  bool ticked = true, repeat = true;
  zplat::PushDialogScript([&](HWND dlg) {
    ChooseText(dlg, IDC_WMK_FRAME, u"None");
    zplat::Click(GetDlgItem(dlg, IDC_WMK_NEW));
    zplat::PumpMessages();
    Type(dlg, IDC_WMK_NAME, u"Ruled");
    Type(dlg, IDC_WMK_TEXT, u"RULED");
    zplat::Click(GetDlgItem(dlg, IDC_WMK_REPEAT));
    ticked = SendDlgItemMessageW(dlg, IDC_WMK_REPEAT, BM_GETCHECK, 0, 0) == BST_CHECKED;
    repeat = oem().WmkInfo.bMultiStamp != 0;
    WritePicture(dlg, "dialog_watermark_setting_rules.png");
    zplat::Click(GetDlgItem(dlg, IDCANCEL));
  });
  EXPECT_EQ(IDCANCEL, Run());
  EXPECT_FALSE(ticked);
  EXPECT_FALSE(repeat);
  bool shown = false;
  for (const auto& box : zplat::MessageBoxLog())
    shown = shown || box.text.find(u"Transparent text cannot be repeated.") != std::u16string::npos;
  EXPECT_TRUE(shown) << zplat::MessageBoxLog().size() << " message boxes";
}

}  // namespace
}  // namespace dialogstest
