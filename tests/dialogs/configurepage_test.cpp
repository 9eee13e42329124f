// The Configure page of the printer sheet on the controls fixture: its value list draws a value
// row's icon when the row asks for one, and at apply the authentication choice is stored per user,
// the middle-server login data cleared when middle-server authentication was switched on or off.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include <zplat/gdi_test.h>

#include "controls/controls_fixture.h"
#include "devicelink/cipher/credentialcipher.h"
#include "devicelink/controlinfo.h"
#include "devicelink/userauthstore.h"
#include "dialogstrings.h"
#include "pages/configurepage.h"
#include "settings/devoptions.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"

namespace dialogstest {
namespace {

using zplat::test::OpenedPrinter;

class ConfigurePageTest : public controlstest::PageTest {
 protected:
  void TearDown() override {
    if (hPage_) DestroyWindow(hPage_);
    hPage_ = nullptr;
    if (sheet_) DestroyWindow(sheet_);
    PageTest::TearDown();
  }
  // The page from its template; a plain window stands in for the sheet (the page is a child).
  HWND OpenPage() {
    sheet_ = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr, nullptr, nullptr);
    hPage_ =
        CreateDialogParamW(GetDlgResInst(), MAKEINTRESOURCEW(CONFIGURE_PAGE_ID), sheet_,
                           reinterpret_cast<DLGPROC>(ConfigurePageProc), reinterpret_cast<LPARAM>(&page_));
    return hPage_;
  }
  HWND sheet_ = nullptr;
};

// The page's own texts, as the template gives them (the model replaces none of them).
TEST_F(ConfigurePageTest, ControlTexts) {
  ASSERT_NE(OpenPage(), nullptr);
  const struct {
    int id;
    const char16_t* text;
  } texts[] = {{CFG_FIGURE, u"Summary"},
               {CFG_OPTION_GROUP, u"Device Option"},
               {CFG_VALUE_LABEL, u"Setting"},
               {CFG_REFRESH, u"Refresh(&G)"},
               {CFG_ACQUISITION, u"Acquisition Setting..."},
               {CFG_WEB_LABEL, u"Web Utility:"},
               {CFG_START_UP, u"Start Up(&E)"},
               {CFG_CONSUMABLES, u"Consumables..."}};
  for (const auto& t : texts) EXPECT_EQ(Text(GetDlgItem(hPage_, t.id)), t.text) << t.id;
}

// Items of the value list and the web-utility list drawn through the page: a warning icon in the
// icon column only while the row is marked (the rules mark the values they do not allow), the text
// after it; a web utility without a display name shows its keyword.
TEST_F(ConfigurePageTest, ListItemsShowTheRowsIcon) {
  ASSERT_NE(OpenPage(), nullptr);
  HWND list = GetDlgItem(hPage_, CFG_OPTION_LIST);
  ASSERT_GT(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);
  const LONG option = LONG(SendMessageW(list, LB_GETITEMDATA, SendMessageW(list, LB_GETCURSEL, 0, 0), 0));
  auto* table = static_cast<DevOptionEntry*>(GetDevOptionTable());
  ASSERT_NE(table, nullptr);
  OptionEntry& value = table[option].pValues[1];
  ASSERT_NE(value.szKeyword[0], 0);
  const WORD icon = value.wIconId;
  const LONG marked = value.bRuleDisabled;
  value.wIconId = 32515;

  OptionEntry web = {};
  web.dwSize = sizeof web;
  std::strcpy(web.szKeyword, "WebConsole");
  web.wIconId = 32515;
  HWND webList = GetDlgItem(hPage_, CFG_WEB_LIST);
  SendMessageW(webList, CB_RESETCONTENT, 0, 0);
  SendMessageW(webList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"WebConsole"));
  SendMessageW(webList, CB_SETITEMDATA, 0, reinterpret_cast<LPARAM>(&web));

  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP surface = CreateCompatibleBitmap(screen, 200, 80);
  SelectObject(dc, surface);
  RECT all = {0, 0, 200, 80};
  FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
  struct Case {
    int control;
    UINT itemId;
    ULONG_PTR data;
    LONG* flag;
  } cases[] = {{CFG_VALUE_LIST, 1, 1, &value.bRuleDisabled},
               {CFG_WEB_LIST, 0, reinterpret_cast<ULONG_PTR>(&web), &web.bRuleDisabled}};
  int top = 0;
  for (const Case& c : cases)
    for (LONG flag : {0, 1}) {
      DRAWITEMSTRUCT item = {};
      item.CtlType = ODT_COMBOBOX;
      item.CtlID = UINT(c.control);
      item.hwndItem = GetDlgItem(hPage_, c.control);
      item.hDC = dc;
      item.itemID = c.itemId;
      item.itemData = c.data;
      item.itemAction = ODA_DRAWENTIRE;
      item.rcItem = {0, top, 200, top + 16};
      *c.flag = flag;
      SendMessageW(hPage_, WM_DRAWITEM, WPARAM(c.control), reinterpret_cast<LPARAM>(&item));
      top += 20;
    }
  value.bRuleDisabled = marked;
  value.wIconId = icon;
  EXPECT_TRUE(ZPlatGdiWritePng(dc, DIALOGS_OUTPUT_DIR "/configure_items.png"));
  auto inked = [&](int y0, int left, int right) {
    int n = 0;
    for (int y = y0; y < y0 + 16; ++y)
      for (int x = left; x < right; ++x) n += GetPixel(dc, x, y) != GetSysColor(COLOR_WINDOW);
    return n;
  };
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    if (row % 2)
      EXPECT_GT(inked(20 * row, 0, 18), 20);  // a marked row: the warning icon
    else
      EXPECT_EQ(inked(20 * row, 0, 18), 0);   // no icon
    EXPECT_GT(inked(20 * row, 20, 150), 10);  // the text after the icon column
  }
  DeleteDC(dc);
  DeleteObject(surface);
  ReleaseDC(nullptr, screen);
}

OptionEntry Row(const char* keyword, LONG value) {
  OptionEntry row = {};
  row.dwSize = sizeof row;
  std::strncpy(row.szKeyword, keyword, sizeof row.szKeyword - 1);
  row.nValue = value;
  return row;
}

const WCHAR kVendor[] = u"ZedVendor";

// AuthType follows the chosen value; leaving or taking up middle-server authentication clears
// the stored login data, any other change keeps it.
TEST_F(ConfigurePageTest, ApplyStoresTheAuthenticationChoice) {
  std::vector<OptionEntry> values = {Row("DevUserAuthentic_Dis", 0), Row("DevUserAuthentic_Engin", 1),
                                     Row("DevUserAuthentic_GeneralSV", 2), Row("DevUserAuthentic_InterSV", 3),
                                     Row("", 0)};
  DevOptionEntry table[2] = {};
  table[0].head = Row("DevUserAuthentication", 0);
  table[0].pValues = values.data();
  struct Case {
    const char* name;
    LONG chosen;
    BOOL interAtActivation;
    BYTE authType;
    bool cleared;
  } cases[] = {
      {"InterSV switched to Dis", 0, TRUE, 1, true},
      {"Dis switched to InterSV", 3, FALSE, 4, true},
      {"GeneralSV, no middle server before or after", 2, FALSE, 2, false},
      {"Engin, no middle server before or after", 1, FALSE, 3, false},
      {"InterSV kept", 3, TRUE, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenedPrinter printer(PRINTER_ALL_ACCESS);
    std::vector<BYTE> info(CONTROL_INFO_SIZE, 0), interim(4472, 7);
    ASSERT_TRUE(SaveControlInfo(printer, kVendor, 1, info.data()));
    ASSERT_TRUE(WriteInterimUI(printer, kVendor, interim.data()));
    ASSERT_TRUE(WriteInterimUITmp(printer, kVendor, interim.data()));
    ASSERT_TRUE(WriteRenewalFlag(printer, kVendor, 1));
    ASSERT_TRUE(WriteUpdateFlag(printer, kVendor, 0));
    ASSERT_TRUE(WriteResetFlag(printer, kVendor, 1));
    ASSERT_TRUE(WriteUserType(printer, kVendor, 1));

    DEVOPTION dev = {};
    dev.anOptionValue[0] = c.chosen;
    StoreAuthenticationChoice(printer, kVendor, table, &dev, c.interAtActivation);

    BYTE authType = 0xFF, userType = 0xFF;
    EXPECT_TRUE(ReadUserAuthType(printer, kVendor, &authType));
    EXPECT_EQ(authType, c.authType);
    DWORD update = 9, reset = 9, renewal = 9;
    std::vector<BYTE> read(4472, 0);
    EXPECT_EQ(LoadControlInfo(printer, kVendor, nullptr) != FALSE, !c.cleared);
    EXPECT_EQ(ReadRenewalFlag(printer, kVendor, &renewal) != FALSE, !c.cleared);
    EXPECT_EQ(ReadInterimUI(printer, kVendor, read.data()) != FALSE, !c.cleared);
    EXPECT_EQ(ReadInterimUITmp(printer, kVendor, read.data()) != FALSE, !c.cleared);
    ASSERT_TRUE(ReadUpdateFlag(printer, kVendor, &update));
    ASSERT_TRUE(ReadResetFlag(printer, kVendor, &reset));
    ASSERT_TRUE(ReadUserType(printer, kVendor, &userType));
    EXPECT_EQ(update, c.cleared ? 1u : 0u);
    EXPECT_EQ(reset, c.cleared ? 0u : 1u);
    EXPECT_EQ(userType, c.cleared ? 0 : 1);
  }
}

// The printer-encryption key on a page that carries its two controls (the shipped template has
// none, so they are added here): the device's answer switches the key on for "UserDefined" and off
// otherwise and greys both controls while the device decides; without automatic acquisition the
// key is switched on by hand, typed, and stored enciphered when the sheet applies.
TEST_F(ConfigurePageTest, TheEncryptionKeyFollowsTheDeviceOrIsTypedAndStoredEnciphered) {
  context_->dwPermission = 1;  // an administrator's printer sheet
  ASSERT_NE(OpenPage(), nullptr);
  HWND check = CreateWindowExW(0, u"BUTTON", u"Encryption key", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 10,
                               120, 20, hPage_, reinterpret_cast<HMENU>(CFG_KEY_CHECK), nullptr, nullptr);
  HWND edit = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 40, 120, 20,
                              hPage_, reinterpret_cast<HMENU>(CFG_KEY_TEXT), nullptr, nullptr);
  ASSERT_TRUE(check && edit);
  DEVOPTION& dev = context_->Working.dev.DevOption;
  dev.nAutoAcquisition = 1;
  dev.nEncryptionKey = 0;
  BYTE block[DEVICE_ENCRYPTION_BLOCK_SIZE] = {};
  DeviceAcquireResult answer = {};
  answer.pEncryption = block;
  answer.bEncryptionAnswered = 1;
  const struct {
    const char* type;
    const char* passphrase;
    SHORT on;
  } answers[] = {{"UserDefined", "device-key", 1}, {"FactoryDefault", "factory", 0}};
  for (const auto& a : answers) {
    SCOPED_TRACE(a.type);
    std::memset(block, 0, sizeof block);
    std::memcpy(block, a.type, std::strlen(a.type));
    std::memcpy(block + 32, a.passphrase, std::strlen(a.passphrase));
    SendMessageW(check, BM_SETCHECK, a.on ? BST_UNCHECKED : BST_CHECKED, 0);
    ApplyEncryptionAnswer(hPage_, &page_, &answer);
    EXPECT_EQ(dev.nEncryptionKey, a.on);
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), a.on ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_FALSE(IsWindowEnabled(check));
    EXPECT_FALSE(IsWindowEnabled(edit));
  }
  // By hand: the check box switches the key on and opens the field; the typed key is stored
  // enciphered at apply, and reads back as typed.
  dev.nAutoAcquisition = 0;
  DeviceAcquireResult none = {};
  ApplyEncryptionAnswer(hPage_, &page_, &none);
  ASSERT_TRUE(IsWindowEnabled(check));
  EXPECT_FALSE(IsWindowEnabled(edit));
  SendMessageW(check, BM_CLICK, 0, 0);
  EXPECT_EQ(dev.nEncryptionKey, 1);
  EXPECT_TRUE(IsWindowEnabled(edit));
  SetWindowTextW(edit, u"typed-key");
  NMHDR apply = {hPage_, 0, UINT(PSN_APPLY)};
  SendMessageW(hPage_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&apply));
  ASSERT_GT(dev.nEncryptionPassLen, 0);
  CHAR stored[PRINTER_ENCRYPTION_KEY_FIELD_SIZE] = {};
  std::memcpy(stored, dev.abyEncryptionPass, sizeof stored);
  EXPECT_NE(std::string(stored, 9), "typed-key");  // not kept in the clear
  ASSERT_GT(DecryptDriverText(GetSheetPrinter(&page_), stored, dev.nEncryptionPassLen, sizeof stored), 0);
  EXPECT_STREQ(stored, "typed-key");
}

}  // namespace
}  // namespace dialogstest
