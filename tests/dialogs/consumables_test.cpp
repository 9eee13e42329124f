// The Consumables dialog of the printer sheet, opened through its launcher on the controls fixture
// with the simulated device library: bars, status words and hidden rows as the device answers,
// Refresh, an unsupported device, no address known, and the on-line order link.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <commctrl.h>

#include "controls/controls_fixture.h"
#include "devicelib.h"
#include "dialogs/consumables.h"
#include "dialogs_fixture.h"
#include "sheetcontext/sheetaccess.h"
#include "startstrings.h"

namespace dialogstest {
namespace {

class ConsumablesTest : public controlstest::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    folder_.Copy("ZEDQ_DEV.DLL");
  }
  void TearDown() override {
    UnbindDeviceLibrary();
    unsetenv("ZEDQ_DEVICE_SCRIPT");
    PageTest::TearDown();
  }
  // The device library bound with the script (read when the library loads).
  void Device(const std::string& script) {
    const std::string path = (folder_.Path() / "device.ini").string();
    std::ofstream(path) << script;
    setenv("ZEDQ_DEVICE_SCRIPT", path.c_str(), 1);
    UnbindDeviceLibrary();
    BindDeviceLibrary(anchor_);
    ASSERT_NE(GetDeviceLibrary(), nullptr);
  }
  void Address(const char* address) { lstrcpynA(GetSheetWorkArea(&page_)->szPrinterAddress, address, 64); }
  INT_PTR Run() { return OpenConsumablesDlg(nullptr, &page_); }
  static bool Shown(HWND dlg, int id) {
    HWND c = GetDlgItem(dlg, id);
    return c && IsWindowVisible(c) && IsWindowEnabled(c);
  }
  static std::u16string Field(HWND dlg, int id) {
    WCHAR text[128] = {};
    GetDlgItemTextW(dlg, id, text, 128);
    return text;
  }
};

const char kSupplies[] =
    "[dev]\nnetwork = 1\nsupplies.2 = 1,35,16776960\nsupplies.3 = 2,5,0\nsupplies.4 = 2,9,0\n"
    "supplies.12 = 3,0,0\n";

// Row 2 a cyan bar at 35 with "35%", row 3 the "Ready" word, row 4 an unknown status (empty text),
// row 12 hidden with its label, row 1 (kind 0) without bar, word or percentage. Close ends it.
TEST_F(ConsumablesTest, RowsShowWhatTheDeviceAnswers) {
  Device(kSupplies);
  Address("192.0.2.40");
  zplat::PushDialogScript([&](HWND dlg) {
    EXPECT_TRUE(Shown(dlg, CONSUMABLE_BAR(1)));
    EXPECT_EQ(35, SendDlgItemMessageW(dlg, CONSUMABLE_BAR(1), PBM_GETPOS, 0, 0));
    EXPECT_EQ(u"35%", Field(dlg, CONSUMABLE_PERCENT(1)));
    EXPECT_FALSE(Shown(dlg, CONSUMABLE_STATUS(1)));
    EXPECT_TRUE(Shown(dlg, CONSUMABLE_STATUS(2)));
    EXPECT_EQ(u"Ready", Field(dlg, CONSUMABLE_STATUS(2)));
    EXPECT_FALSE(Shown(dlg, CONSUMABLE_BAR(2)));
    EXPECT_TRUE(Shown(dlg, CONSUMABLE_STATUS(3)));
    EXPECT_EQ(u"", Field(dlg, CONSUMABLE_STATUS(3)));
    for (int id : {CONSUMABLE_LABEL(11), CONSUMABLE_STATUS(11), CONSUMABLE_BAR(11), CONSUMABLE_PERCENT(11)})
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, id))) << id;
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, CONSUMABLE_LABEL(0))));
    for (int id : {CONSUMABLE_STATUS(0), CONSUMABLE_BAR(0), CONSUMABLE_PERCENT(0)})
      EXPECT_FALSE(Shown(dlg, id)) << id;
    EXPECT_EQ(u"Close", Field(dlg, IDCANCEL));
    WritePicture(dlg, "consumables.png");
    zplat::Click(GetDlgItem(dlg, IDCANCEL));
  });
  EXPECT_EQ(IDCANCEL, Run());
  EXPECT_TRUE(zplat::MessageBoxLog().empty());
}

// Refresh asks the device again: a level that changed moves the bar.
TEST_F(ConsumablesTest, RefreshTakesTheNewLevels) {
  Device(kSupplies);
  Address("192.0.2.40");
  LRESULT after = -1;
  zplat::PushDialogScript([&](HWND dlg) {
    Device(std::string(kSupplies) + "supplies.1 = 1,80,0\n");
    zplat::Click(GetDlgItem(dlg, CONSUMABLES_REFRESH_BUTTON));
    after = SendDlgItemMessageW(dlg, CONSUMABLE_BAR(0), PBM_GETPOS, 0, 0);
    zplat::Click(GetDlgItem(dlg, IDCANCEL));
  });
  EXPECT_EQ(IDCANCEL, Run());
  EXPECT_EQ(80, after);
}

// Without a known address nothing is asked and nothing is shown; a device that does not support
// the model shows the one message with the printer's name as its caption. The rows stay as the
// template has them.
TEST_F(ConsumablesTest, NoAddressOrUnsupportedDeviceLeaveTheRows) {
  Device("[dev]\nnetwork = 0\n");
  Address("");
  bool barShown = false;
  zplat::PushDialogScript([&](HWND dlg) {
    zplat::Click(GetDlgItem(dlg, CONSUMABLES_REFRESH_BUTTON));
    barShown = IsWindowVisible(GetDlgItem(dlg, CONSUMABLE_BAR(0))) != FALSE;
    zplat::Click(GetDlgItem(dlg, IDCANCEL));
  });
  EXPECT_EQ(IDCANCEL, Run());
  EXPECT_TRUE(barShown);
  EXPECT_TRUE(zplat::MessageBoxLog().empty());

  Address("192.0.2.40");
  zplat::PushMessageBoxAnswer(IDOK);
  zplat::PushDialogScript([&](HWND dlg) { zplat::Click(GetDlgItem(dlg, IDCANCEL)); });
  EXPECT_EQ(IDCANCEL, Run());
  ASSERT_EQ(1u, zplat::MessageBoxLog().size());
  EXPECT_EQ(u"Printer is not support.", zplat::MessageBoxLog()[0].text);
  const LPCWSTR name = GetSheetPrinterName(&page_);
  EXPECT_EQ(std::u16string(name ? name : u""), zplat::MessageBoxLog()[0].caption);
}

// Order on-line opens the built-in web shop when the model names no order link.
TEST_F(ConsumablesTest, OrderOnlineOpensTheShop) {
  Device(kSupplies);
  Address("192.0.2.40");
  const size_t before = zplat::ShellLog().size();
  zplat::PushDialogScript([&](HWND dlg) {
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(CONSUMABLES_ORDER_BUTTON, BN_CLICKED), 0);
    zplat::Click(GetDlgItem(dlg, IDCANCEL));
  });
  EXPECT_EQ(IDCANCEL, Run());
  ASSERT_EQ(before + 1, zplat::ShellLog().size());
  const std::u16string expected =
      GetConsumablesUrl()[0]
          ? std::u16string(GetConsumablesUrl(), GetConsumablesUrl() + strlen(GetConsumablesUrl()))
          : std::u16string(CONSUMABLES_DEFAULT_SHOP);
  EXPECT_EQ(expected, zplat::ShellLog().back().file);
}

}  // namespace
}  // namespace dialogstest
