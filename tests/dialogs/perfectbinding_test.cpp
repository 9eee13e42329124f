// The Perfect Binding Setting dialog on a headless sheet context with the shipped model (no page of
// this driver opens it yet), driven as a person would: the lists, the spine width row that follows
// the cover mode, the width typed and refused at OK with the range message, Cancel; and the unit
// helpers of the image shift and width dialogs.
#include <cstring>

#include <functional>

#include "controls/controls_fixture.h"
#include "dialogs_fixture.h"
#include "dialogs/layoutdialogs.h"
#include "framework/dialoglaunch.h"
#include "sheetcontext/sheetaccess.h"

namespace {

std::u16string ItemText(HWND w, int id) {
  WCHAR text[260] = {};
  GetDlgItemTextW(w, id, text, 260);
  return text;
}
std::u16string Items(HWND w, int id) {
  std::u16string all;
  for (int i = 0, n = int(SendDlgItemMessageW(w, id, CB_GETCOUNT, 0, 0)); i < n; ++i) {
    WCHAR sz[128] = {};
    SendDlgItemMessageW(w, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(sz));
    all += (i ? u"|" : u"") + std::u16string(sz);
  }
  return all;
}
void TypeInto(HWND w, int id, const std::u16string& text) {
  HWND edit = GetDlgItem(w, id);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  zplat::TypeText(edit, text);
  zplat::PumpMessages();
}
bool Enabled(HWND w, int id) {
  return IsWindowEnabled(GetDlgItem(w, id));
}

class PerfectBindingTest : public controlstest::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    context_->dwPermission = 1;
    oem().nCoverMode = 1;
    oem().nCoverTray = 2;
    oem().bCoverDuplex = 0;
    oem().bCoverTrim = 0;
    oem().nSpinWidth_mm = 50;
  }
  INT_PTR Open(const std::function<void(HWND)>& steps) {
    zplat::PushDialogScript([&](HWND d) { steps(d); });
    return OpenPerfectBindingDlg(nullptr, &page_);
  }
};

TEST_F(PerfectBindingTest, CoverSettingsAndTheSpineWidth) {
  std::u16string modes, trays, label, tray, message;
  bool rowBefore = true, rowAfter = false, stayed = false;
  SHORT whileOut = 0;
  const size_t logged = zplat::MessageBoxLog().size();
  const INT_PTR result = Open([&](HWND d) {
    modes = Items(d, 2311);
    trays = Items(d, 2313);
    label = ItemText(d, 2321);
    tray = ItemText(d, 2313);
    rowBefore = Enabled(d, 2319);
    zplat::ChooseComboItem(GetDlgItem(d, 2311), 2);  // cover, spine
    zplat::PumpMessages();
    rowAfter = Enabled(d, 2319);
    zplat::Click(GetDlgItem(d, 2314));
    TypeInto(d, 2319, u"30.5");
    whileOut = oem().nSpinWidth_mm;
    zplat::Click(GetDlgItem(d, IDOK));
    stayed = IsWindowVisible(d);
    message = zplat::MessageBoxLog().size() > logged ? zplat::MessageBoxLog().back().text : u"";
    TypeInto(d, 2319, u"12.34");
    dialogstest::WritePicture(d, "perfect-binding-dialog.png");
    zplat::Click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(1, result);
  EXPECT_EQ(u"Blank Cover|Print on Cover|Print on Cover and Spine|Print on Cover, Spine and Back", modes);
  EXPECT_EQ(u"Tray 1|Tray 2|Tray 3|Tray 4|Tray 5|Post Inserter 1|Post Inserter 2|Perfect Binder Tray", trays);
  EXPECT_EQ(u"mm[1.0...30.0]", label);
  EXPECT_EQ(u"Tray 2", tray);
  EXPECT_FALSE(rowBefore);
  EXPECT_TRUE(rowAfter);
  EXPECT_EQ(300, whileOut);  // "30" (30.0 mm) was the last width in range
  EXPECT_TRUE(stayed);
  EXPECT_NE(message.find(u"Enter a spine width from 1 to 30 mm."), std::u16string::npos);
  EXPECT_EQ(3, oem().nCoverMode);
  EXPECT_EQ(1, oem().bCoverDuplex);
  EXPECT_EQ(123, oem().nSpinWidth_mm);

  // Cancel puts every change back.
  OEMDEV before;
  std::memcpy(&before, &oem(), sizeof before);
  EXPECT_EQ(2, Open([&](HWND d) {
              zplat::ChooseComboItem(GetDlgItem(d, 2313), 7);
              zplat::Click(GetDlgItem(d, 2316));
              TypeInto(d, 2319, u"20");
              zplat::Click(GetDlgItem(d, IDCANCEL));
            }));
  EXPECT_EQ(0, std::memcmp(&before, &oem(), sizeof before));
}

// The image shift twins round halves away from zero and stay inside the inch range; the ranges; the
// width range label.
TEST_F(PerfectBindingTest, ImageShiftTwinsAndRanges) {
  struct Case {
    LONG mm, inch;
  } cases[] = {{-1000, -393}, {-5, -2}, {3, 1}, {125, 49}, {-125, -49}, {0, 0}};
  for (const Case& c : cases) {
    LONG inch = 12345;
    EXPECT_TRUE(MmToInchSymmetric(c.mm, &inch, -393, 393)) << c.mm;
    EXPECT_EQ(c.inch, inch) << c.mm;
  }
  LONG untouched = 7;
  EXPECT_FALSE(MmToInchSymmetric(10, &untouched, 5, 5));
  EXPECT_EQ(7, untouched);
  LONG mm = 0;
  EXPECT_TRUE(InchToMmSymmetric(-49, &mm));
  EXPECT_EQ(-124, mm);
  EXPECT_TRUE(InchToMmSymmetric(10, &mm));
  EXPECT_EQ(25, mm);

  LONG lo = 0, hi = 0;
  // The shipped model's ranges, -50 to 50 mm: in inches the smaller of the two roundings.
  GetImageShiftRange(SHIFT_FRONT_H, 0, &lo, &hi);
  EXPECT_EQ(-500, lo);
  EXPECT_EQ(500, hi);
  GetImageShiftRange(SHIFT_BACK_V, 1, &lo, &hi);
  EXPECT_EQ(-196, lo);
  EXPECT_EQ(196, hi);

  WCHAR label[8] = {};
  FormatMmRangeLabel(10, 300, label, 8);
  EXPECT_EQ(std::u16string(u"mm[1.0."), std::u16string(label));  // cut to the buffer
}

}  // namespace
