// ZEDQ_DEV.DLL stand-in: its 29 entry points bound by name, the neutral answers that leave every
// decision to the driver, the scripted device behind the network and USB queries, the dialog
// hook, and the pattern bitmaps.
#include <windows.h>
#include <zplat/gdi_test.h>
#include <zplat/gdi_window.h>
#include <zplat/user.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "partner_module.h"
#include "zedq_partners/dev.h"

using partnertest::PartnerModule;

namespace {

const char* const kEntryPoints[] = {
    "DrawPrinterView",
    "MIB_IsAccessOK",
    "MIB_IsModelOK",
    "MIB_OptionRequest",
    "MIB_MrkSupRequest",
    "MIB_OverlayRequest",
    "MIB_FreeOverlayInfo",
    "MIB_ProfileRequest",
    "MIB_FreeProfileInfo",
    "GET_MrkSupItemList",
    "DrawLogoImage",
    "DrawLogoVersionTab",
    "DDProc_DeviceCapabilities",
    "DDProc_DlgProc",
    "DDProc_FeatureNameItemTable",
    "DDProc_FeatureNameValuePtr",
    "DDProc_GetPrinterIPAddress",
    "DDProc_IsEnableBdcLib",
    "DDProc_GetPrinterInfo_MIB",
    "DDProc_GetPrinterInfo_MIB2",
    "DDProc_GetPrinterStatus_USB",
    "DDProc_DeletePrinterStatus_USB",
    "DDProc_IsSupportModel_USB",
    "DDProc_OptionRequest_USB",
    "DDProc_InputTrayStatus_USB",
    "DDProc_Chk_ChangeMessage_Staple",
    "DDProc_Chk_ChangeMessage_Punch",
    "DDProc_Chk_AvailablePunch",
    "DDProc_Chk_AvailableStaple",
};

class DevStub : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(dev.Handle(), nullptr) << GetLastError();
    dev.Reset();
  }
  PartnerModule dev{"ZEDQ_DEV.DLL", "ZedqDevStub"};
#define BIND(name) PFN_##name name = dev.Bind<PFN_##name>(#name)
  BIND(MIB_IsAccessOK);
  BIND(MIB_IsModelOK);
  BIND(MIB_MrkSupRequest);
  BIND(MIB_OverlayRequest);
  BIND(MIB_FreeOverlayInfo);
  BIND(MIB_ProfileRequest);
  BIND(MIB_FreeProfileInfo);
  BIND(GET_MrkSupItemList);
  BIND(DDProc_DeviceCapabilities);
  BIND(DDProc_DlgProc);
  BIND(DDProc_FeatureNameItemTable);
  BIND(DDProc_FeatureNameValuePtr);
  BIND(DDProc_GetPrinterIPAddress);
  BIND(DDProc_IsEnableBdcLib);
  BIND(DDProc_GetPrinterInfo_MIB2);
  BIND(DDProc_GetPrinterStatus_USB);
  BIND(DDProc_DeletePrinterStatus_USB);
  BIND(DDProc_IsSupportModel_USB);
  BIND(DDProc_OptionRequest_USB);
  BIND(DDProc_InputTrayStatus_USB);
  BIND(DDProc_Chk_ChangeMessage_Staple);
  BIND(DDProc_Chk_ChangeMessage_Punch);
  BIND(DDProc_Chk_AvailablePunch);
  BIND(DDProc_Chk_AvailableStaple);
#undef BIND
};

std::vector<OptionRequestRow> OptionRows(std::initializer_list<const char*> names) {
  std::vector<OptionRequestRow> rows(names.size());
  memset(rows.data(), 0, rows.size() * sizeof(OptionRequestRow));
  size_t i = 0;
  for (const char* n : names) strncpy(rows[i++].szName, n, 31);
  return rows;
}

std::vector<TrayRequestRow> TrayRows(std::initializer_list<const char*> keywords) {
  std::vector<TrayRequestRow> rows(keywords.size());
  memset(rows.data(), 0, rows.size() * sizeof(TrayRequestRow));
  size_t i = 0;
  for (const char* k : keywords) strncpy(rows[i++].szTray, k, 31);
  return rows;
}

}  // namespace

TEST_F(DevStub, ExportsTheTwentyNineEntryPointsAndNothingOfItsInside) {
  for (const char* name : kEntryPoints) EXPECT_NE(GetProcAddress(dev.Handle(), name), nullptr) << name;
  EXPECT_NE(GetProcAddress(dev.Handle(), "ZedqDevStub_Configure"), nullptr);
  EXPECT_NE(GetProcAddress(dev.Handle(), "ZedqDevStub_Query"), nullptr);
  for (const char* inner : {"Configure", "Query", "_ZN9zedq_stub9ConfigureEPKcS1_",
                            "_ZN9zedq_stub3LogEPKcRKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"})
    EXPECT_EQ(GetProcAddress(dev.Handle(), inner), nullptr) << inner;
}

TEST_F(DevStub, NeutralAnswersLeaveEveryDecisionToTheDriver) {
  // Capabilities: not answered, the preset answer stays.
  INT answer = -1;
  EXPECT_FALSE(DDProc_DeviceCapabilities(nullptr, nullptr, nullptr, nullptr, 18, nullptr, &answer));
  EXPECT_EQ(answer, -1);
  // No item lists and no value fields of its own.
  EXPECT_EQ(DDProc_FeatureNameItemTable(u"Staple"), nullptr);
  DWORD type = 77;
  uint8_t oemdev[64] = {};
  EXPECT_EQ(DDProc_FeatureNameValuePtr(u"Staple", oemdev, nullptr, &type), nullptr);
  EXPECT_EQ(type, 77u);
  // The staple and punch checks answer as an absent library does: the built-in tables decide.
  EXPECT_NE(DDProc_Chk_AvailableStaple(nullptr, 1500, 9, 356), 0);
  EXPECT_NE(DDProc_Chk_AvailablePunch(nullptr, 15, 9, 356, 1501, nullptr), 0);
  EXPECT_NE(DDProc_Chk_ChangeMessage_Staple(nullptr, 1500, 9, 358, 0), 0);
  EXPECT_NE(DDProc_Chk_ChangeMessage_Punch(nullptr, 1500, 9, 358), 0);
  // No device can be reached over the network or USB.
  EXPECT_FALSE(MIB_IsAccessOK("192.0.2.10"));
  EXPECT_FALSE(MIB_IsModelOK("192.0.2.10"));
  EXPECT_FALSE(DDProc_IsEnableBdcLib());
  char address[64];
  memset(address, 'x', sizeof address);
  DWORD length = 0;
  EXPECT_FALSE(DDProc_GetPrinterIPAddress(u"QN450-3", nullptr, address, 64, &length));
  EXPECT_EQ(address[0], 'x');
  auto options = OptionRows({"OpMachine"});
  INT answered = 9;
  EXPECT_FALSE(DDProc_GetPrinterInfo_MIB2(887, 0, "192.0.2.10", &answered, 1, options.data(), 0, nullptr));
  EXPECT_EQ(answered, 0);
  EXPECT_EQ(DDProc_GetPrinterStatus_USB(nullptr), nullptr);
  EXPECT_FALSE(DDProc_IsSupportModel_USB(nullptr, nullptr));
  DevConsumableRow rows[12] = {};
  EXPECT_FALSE(MIB_MrkSupRequest("192.0.2.10", 12, rows));
  EXPECT_EQ(MIB_OverlayRequest("192.0.2.10", 1), nullptr);
  EXPECT_EQ(MIB_ProfileRequest("192.0.2.10"), nullptr);
  // The supplies item list is empty but walkable: its first row already ends it.
  const auto* items = static_cast<const DevSupplyItemRow*>(GET_MrkSupItemList());
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items[0].kind, 4);
  // The dialog hook handles nothing of an ordinary page.
  INT handled = 0;
  EXPECT_EQ(DDProc_DlgProc(110, nullptr, WM_INITDIALOG, 0, 0, &handled), 0);
  EXPECT_EQ(handled, 0);
  EXPECT_EQ(dev.Open(), 0);
}

TEST_F(DevStub, ScriptedNetworkDeviceAnswersOptionsAndTrays) {
  dev.Set("network", "1");
  dev.Set("option.OpMachine", "QN450-3Phase2");
  dev.Set("option.OpFinisher", "FinisherB");
  dev.Set("tray.InTray1", "A4,Portrait,Plain,Normal,White,Off");
  EXPECT_TRUE(MIB_IsAccessOK("192.0.2.10"));
  EXPECT_FALSE(MIB_IsAccessOK(""));  // no address, no device
  auto options = OptionRows({"OpMachine", "OpDuplex", "OpFinisher"});
  auto trays = TrayRows({"InTray1", "InTray2"});
  INT answered = 0;
  ASSERT_TRUE(
      DDProc_GetPrinterInfo_MIB2(887, 0, "192.0.2.10", &answered, 3, options.data(), 2, trays.data()));
  EXPECT_EQ(answered, 1);
  EXPECT_STREQ(options[0].szValue, "QN450-3Phase2");
  EXPECT_STREQ(options[1].szValue, "");  // the device gives no answer for it
  EXPECT_STREQ(options[2].szValue, "FinisherB");
  EXPECT_STREQ(trays[0].aszAnswer[TRAY_ANSWER_PAPER_SIZE], "A4");
  EXPECT_STREQ(trays[0].aszAnswer[TRAY_ANSWER_ORIENTATION], "Portrait");
  EXPECT_STREQ(trays[0].aszAnswer[TRAY_ANSWER_MEDIA_TYPE], "Plain");
  EXPECT_STREQ(trays[0].aszAnswer[TRAY_ANSWER_WEIGHT], "Normal");
  EXPECT_STREQ(trays[0].aszAnswer[TRAY_ANSWER_COLOUR], "White");
  EXPECT_STREQ(trays[0].aszAnswer[TRAY_ANSWER_PRE_PUNCHED], "Off");
  EXPECT_STREQ(trays[1].aszAnswer[TRAY_ANSWER_PAPER_SIZE], "");
  // An unsupported model: the call is done, but nothing is answered.
  dev.Set("supported", "0");
  auto again = OptionRows({"OpMachine"});
  ASSERT_TRUE(DDProc_GetPrinterInfo_MIB2(39, 1, "192.0.2.10", &answered, 1, again.data(), 0, nullptr));
  EXPECT_EQ(answered, 0);
  EXPECT_STREQ(again[0].szValue, "");
  EXPECT_FALSE(MIB_IsModelOK("192.0.2.10"));
  EXPECT_NE(dev.Log().find("DDProc_GetPrinterInfo_MIB2(kind=39 flag=1 192.0.2.10 options=1 trays=0)"),
            std::string::npos)
      << dev.Log();
}

TEST_F(DevStub, UsbStatusHandlesAreCheckedAndGivenBack) {
  dev.Set("usb", "1");
  dev.Set("option.OpMachine", "QN450-3");
  dev.Set("tray.InTray2", "Letter,Landscape");
  HANDLE status = DDProc_GetPrinterStatus_USB(nullptr);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(dev.Open(), 1);
  EXPECT_TRUE(DDProc_IsSupportModel_USB(nullptr, status));
  auto options = OptionRows({"OpMachine"});
  auto trays = TrayRows({"InTray2"});
  EXPECT_TRUE(DDProc_OptionRequest_USB(nullptr, status, 1, options.data()));
  EXPECT_TRUE(DDProc_InputTrayStatus_USB(nullptr, status, 1, trays.data()));
  EXPECT_STREQ(options[0].szValue, "QN450-3");
  EXPECT_STREQ(trays[0].aszAnswer[TRAY_ANSWER_PAPER_SIZE], "Letter");
  EXPECT_STREQ(trays[0].aszAnswer[TRAY_ANSWER_ORIENTATION], "Landscape");
  EXPECT_STREQ(trays[0].aszAnswer[TRAY_ANSWER_MEDIA_TYPE], "");
  DDProc_DeletePrinterStatus_USB(status);
  EXPECT_EQ(dev.Open(), 0);
  // A status given back (or never handed out) no longer answers, and a second give-back is harmless.
  EXPECT_FALSE(DDProc_IsSupportModel_USB(nullptr, status));
  EXPECT_FALSE(DDProc_OptionRequest_USB(nullptr, status, 1, options.data()));
  DDProc_DeletePrinterStatus_USB(status);
  DDProc_DeletePrinterStatus_USB(nullptr);
  EXPECT_NE(dev.Log().find("DDProc_DeletePrinterStatus_USB(unknown)"), std::string::npos);
  // A forced failure of one request, as a device that drops the tray query.
  dev.Set("result.DDProc_InputTrayStatus_USB", "0");
  HANDLE second = DDProc_GetPrinterStatus_USB(nullptr);
  EXPECT_TRUE(DDProc_OptionRequest_USB(nullptr, second, 1, options.data()));
  EXPECT_FALSE(DDProc_InputTrayStatus_USB(nullptr, second, 1, trays.data()));
  DDProc_DeletePrinterStatus_USB(second);
}

TEST_F(DevStub, OverlayProfileAndSupplyAnswersHaveTheCallersLayouts) {
  dev.Set("network", "1");
  dev.Set("overlays", "FormA|Letterhead|Ovl_HDD;FormB|Invoice|Ovl_Flash");
  dev.Set("profiles.rgb", "sRGB Display|srgb.icc|Prof_HDD|6");
  dev.Set("profiles.destination", "Gloss|gloss.icc|Prof_Flash|10;Matte|matte.icc|Prof_HDD|10");
  dev.Set("supplies.2", "1,35,0xFFFF00");
  dev.Set("supplies.12", "3");
  dev.Set("supplyitems", "Consumable2:1;Consumable6:0");

  auto* overlays = static_cast<DevOverlayAnswer*>(MIB_OverlayRequest("192.0.2.10", 1));
  ASSERT_NE(overlays, nullptr);
  ASSERT_EQ(overlays->count, 2u);
  EXPECT_STREQ(overlays->records[1].formName, "FormB");
  EXPECT_STREQ(overlays->records[1].name, "Invoice");
  EXPECT_STREQ(overlays->records[1].location, "Ovl_Flash");

  auto* profiles = static_cast<DevProfileInfo*>(MIB_ProfileRequest("192.0.2.10"));
  ASSERT_NE(profiles, nullptr);
  EXPECT_EQ(profiles->rgbCount, 1u);
  EXPECT_EQ(profiles->simulationCount, 0u);
  EXPECT_EQ(profiles->simulation, nullptr);
  ASSERT_EQ(profiles->destinationCount, 2u);
  EXPECT_STREQ(profiles->destination[1].fileName, "matte.icc");
  EXPECT_STREQ(profiles->destination[1].location, "Prof_HDD");
  EXPECT_EQ(profiles->destination[1].profileClass, 10u);
  EXPECT_EQ(dev.Open(), 2);
  MIB_FreeOverlayInfo(overlays);
  MIB_FreeProfileInfo(profiles);
  EXPECT_EQ(dev.Open(), 0);

  DevConsumableRow rows[12] = {};
  ASSERT_TRUE(MIB_MrkSupRequest("192.0.2.10", 12, rows));
  EXPECT_EQ(rows[1].kind, 1);
  EXPECT_EQ(rows[1].level, 35);
  EXPECT_EQ(rows[1].colour, 0xFFFF00u);
  EXPECT_EQ(rows[11].kind, 3);
  EXPECT_EQ(rows[0].kind, 0);

  const auto* items = static_cast<const DevSupplyItemRow*>(GET_MrkSupItemList());
  ASSERT_NE(items, nullptr);
  EXPECT_STREQ(items[0].key, "Consumable2");
  EXPECT_EQ(items[0].indent, 1);
  EXPECT_EQ(items[1].indent, 0);
  EXPECT_EQ(items[2].kind, 4);
  // Asked again for the same list, the module hands out the same table and does not grow.
  EXPECT_EQ(GET_MrkSupItemList(), items);
}

TEST_F(DevStub, AddressIsGivenOnlyWhenItFits) {
  dev.Set("address", "printer-7.example.net");
  char buffer[64] = {};
  DWORD length = 0;
  ASSERT_TRUE(DDProc_GetPrinterIPAddress(u"QN450-3", nullptr, buffer, 64, &length));
  EXPECT_STREQ(buffer, "printer-7.example.net");
  EXPECT_EQ(length, 22u);
  char small[8];
  memset(small, 'x', sizeof small);
  EXPECT_FALSE(DDProc_GetPrinterIPAddress(u"QN450-3", nullptr, small, sizeof small, &length));
  EXPECT_EQ(length, 22u);
  EXPECT_EQ(small[0], 'x');
}

TEST_F(DevStub, ConfiguredAnswersCapabilitiesTablesAndFields) {
  dev.Set("devcaps.18", "3");
  INT answer = -1;
  EXPECT_TRUE(DDProc_DeviceCapabilities(nullptr, nullptr, nullptr, nullptr, 18, nullptr, &answer));
  EXPECT_EQ(answer, 3);
  answer = -1;
  EXPECT_FALSE(DDProc_DeviceCapabilities(nullptr, nullptr, nullptr, nullptr, 19, nullptr, &answer));
  EXPECT_EQ(answer, -1);

  dev.Set("itemtable.Staple", "01 02 0a");
  auto* table = static_cast<const uint8_t*>(DDProc_FeatureNameItemTable(u"Staple"));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table[0], 1);
  EXPECT_EQ(table[1], 2);
  EXPECT_EQ(table[2], 10);
  dev.Set("itemtable.Punch", "text:Off");
  auto* punch = static_cast<const char*>(DDProc_FeatureNameItemTable(u"Punch"));
  ASSERT_NE(punch, nullptr);
  EXPECT_STREQ(punch, "Off");
  dev.Reset();
  EXPECT_STREQ(punch, "Off");  // a table handed out stays valid while the module is loaded

  dev.Set("valueptr.Staple", "oemdev:12:4");
  dev.Set("valueptr.Punch", "devoption:700:8");
  uint8_t oemdev[64] = {};
  uint8_t devoption[1504] = {};
  DWORD type = 0;
  EXPECT_EQ(DDProc_FeatureNameValuePtr(u"Staple", oemdev, devoption, &type), oemdev + 12);
  EXPECT_EQ(type, 4u);
  EXPECT_EQ(DDProc_FeatureNameValuePtr(u"Punch", oemdev, devoption, &type), devoption + 700);
  EXPECT_EQ(type, 8u);
  EXPECT_EQ(DDProc_FeatureNameValuePtr(u"Punch", oemdev, nullptr, &type), nullptr);

  dev.Set("result.DDProc_Chk_AvailableStaple", "0");
  dev.Set("result.DDProc_Chk_ChangeMessage_Punch", "0");
  EXPECT_EQ(DDProc_Chk_AvailableStaple(nullptr, 1500, 9, 356), 0);
  EXPECT_EQ(DDProc_Chk_ChangeMessage_Punch(nullptr, 1500, 9, 356), 0);
  EXPECT_NE(dev.Log().find("DDProc_Chk_AvailableStaple(control=1500 paper=9 out=356)"), std::string::npos);
  EXPECT_EQ(dev.Calls("DDProc_Chk_AvailableStaple"), 1);
  dev.Reset();
  EXPECT_EQ(dev.Log(), "");
  EXPECT_EQ(dev.Calls("DDProc_Chk_AvailableStaple"), 0);
}

namespace {

PFN_DDProc_DlgProc gHook = nullptr;
INT gHookId = 0;
LPARAM gSeenUserData = 0;

// A dialog procedure that, like the driver's, offers every message to the hook first.
INT_PTR CALLBACK HookedDialog(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  INT handled = 0;
  INT result = gHook(gHookId, dlg, message, wParam, lParam, &handled);
  if (handled) {
    if (message == WM_INITDIALOG) {
      gSeenUserData = GetWindowLongPtrW(dlg, DWLP_USER);
      if (lParam == 2) PostMessageW(dlg, WM_COMMAND, IDOK, 0);  // the user presses OK
    }
    return result;
  }
  return message == WM_INITDIALOG;
}

std::vector<WORD> EmptyTemplate() {
  // DLGTEMPLATE without controls, menu, class or title.
  std::vector<WORD> t(16, 0);
  DWORD style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  memcpy(t.data(), &style, 4);
  t[9] = 100;  // cx
  t[10] = 50;  // cy
  return t;
}

}  // namespace

TEST_F(DevStub, DialogHookHandlesScriptedMessagesAndTheColorSettingDialog) {
  zplat::ResetUser();
  INT handled = 0;
  dev.Set("dlgproc.152.272", "5");  // WM_INITDIALOG of the Consumables dialog
  EXPECT_EQ(DDProc_DlgProc(152, nullptr, WM_INITDIALOG, 0, 0, &handled), 5);
  EXPECT_EQ(handled, 1);
  handled = 0;
  EXPECT_EQ(DDProc_DlgProc(152, nullptr, WM_COMMAND, 0, 0, &handled), 0);
  EXPECT_EQ(handled, 0);

  // The Color Setting dialog keeps its page context and is ended by OK and Cancel through the hook.
  gHook = DDProc_DlgProc;
  std::vector<WORD> t = EmptyTemplate();
  for (INT id : {123, 125, 2506, 3296}) {
    SCOPED_TRACE(id);
    gHookId = id;
    gSeenUserData = 0;
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), nullptr,
                                      HookedDialog, 2),
              1);
    EXPECT_EQ(gSeenUserData, 2);
    // No answer: the platform presses Escape, the hook ends the dialog with Cancel.
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), nullptr,
                                      HookedDialog, 3),
              2);
  }
  EXPECT_GE(dev.Calls("DDProc_DlgProc"), 8);
  EXPECT_EQ(dev.Log().find("DDProc_DlgProc"), std::string::npos);  // counted, not logged by default
}

TEST_F(DevStub, PatternBitmapsAreMonochromeAndAtLeastEightPixelsWide) {
  // The dot and background patterns, and the pictures of the background patterns (1021-1028) that
  // the copy-protect dialog's pattern list shows.
  for (int id : {1001, 1002, 1003, 1004, 1005, 1006, 1011, 1012, 1013, 1014, 1015,
                 1016, 1017, 1018, 1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028}) {
    SCOPED_TRACE(id);
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageW(dev.Handle(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_MONOCHROME));
    ASSERT_NE(bitmap, nullptr);
    BITMAP bm = {};
    ASSERT_EQ(GetObjectW(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_GE(bm.bmWidth, 8);
    // A monochrome device bitmap: rows padded to 16 bits, as GetObjectW reports them.
    LONG rowBytes = (bm.bmWidth + 15) / 16 * 2;
    EXPECT_EQ(bm.bmWidthBytes, rowBytes);
    std::vector<uint8_t> bits(rowBytes * bm.bmHeight);
    ASSERT_EQ(GetBitmapBits(bitmap, static_cast<LONG>(bits.size()), bits.data()),
              static_cast<LONG>(bits.size()));
    // Some ink (0 bits) and some white (1 bits): a pattern, not a blank or a solid block.
    size_t ones = 0, zeros = 0;
    for (int y = 0; y < bm.bmHeight; ++y)
      for (int x = 0; x < bm.bmWidth; ++x) (bits[y * rowBytes + x / 8] & (0x80 >> (x % 8)) ? ones : zeros)++;
    EXPECT_GT(ones, 0u);
    EXPECT_GT(zeros, 0u);
    // The first row is the top one: dot pattern 1001 has dots at x = 0, 4, 8, 12 of rows 0, 4, 8, 12.
    if (id == 1001) {
      EXPECT_EQ(bits[0], 0x77);
      EXPECT_EQ(bits[rowBytes], 0xFF);
    }
    DeleteObject(bitmap);
  }
  EXPECT_EQ(LoadImageW(dev.Handle(), MAKEINTRESOURCEW(1029), IMAGE_BITMAP, 0, 0, LR_MONOCHROME), nullptr);
}

TEST(DevStubUnload, AnswersLeftWithTheCallerAreReleasedAtUnload) {
  {
    PartnerModule dev("ZEDQ_DEV.DLL", "ZedqDevStub");
    ASSERT_NE(dev.Handle(), nullptr);
    dev.Set("network", "1");
    dev.Set("usb", "1");
    dev.Set("overlays", "FormA|Letterhead|Ovl_HDD");
    dev.Set("profiles.rgb", "sRGB|srgb.icc|Prof_HDD|6");
    ASSERT_NE(dev.Bind<PFN_DDProc_GetPrinterStatus_USB>("DDProc_GetPrinterStatus_USB")(nullptr), nullptr);
    ASSERT_NE(dev.Bind<PFN_MIB_OverlayRequest>("MIB_OverlayRequest")("192.0.2.10", 1), nullptr);
    ASSERT_NE(dev.Bind<PFN_MIB_ProfileRequest>("MIB_ProfileRequest")("192.0.2.10"), nullptr);
    dev.Set("itemtable.Staple", "01");
    ASSERT_NE(dev.Bind<PFN_DDProc_FeatureNameItemTable>("DDProc_FeatureNameItemTable")(u"Staple"), nullptr);
    EXPECT_EQ(dev.Open(), 3);
  }
  PartnerModule again("ZEDQ_DEV.DLL", "ZedqDevStub");
  ASSERT_NE(again.Handle(), nullptr);
  EXPECT_EQ(again.Open(), 0);
  EXPECT_EQ(again.Query("network"), "");
}

namespace {

// A device-option table and record as the driver hands them over: rows of 152 bytes with the
// option's keyword and its value rows, the chosen value's index of each row in the record.
struct Options {
  struct Option {
    const char* keyword;
    std::vector<const char*> values;
    int chosen;
  };
  explicit Options(const std::vector<Option>& options)
      : table((options.size() + 1) * kDevOptionRowSize, 0), record(1504, 0) {
    values.resize(options.size());
    for (size_t i = 0; i < options.size(); ++i) {
      values[i].assign((options[i].values.size() + 1) * kDevOptionValueRowSize, 0);
      for (size_t k = 0; k < options[i].values.size(); ++k)
        strncpy(reinterpret_cast<char*>(&values[i][k * kDevOptionValueRowSize + kDevOptionKeyword]),
                options[i].values[k], 31);
      uint8_t* row = &table[i * kDevOptionRowSize];
      strncpy(reinterpret_cast<char*>(row + kDevOptionKeyword), options[i].keyword, 31);
      const uint8_t* list = values[i].data();
      memcpy(row + kDevOptionRowValues, &list, sizeof list);
      const int32_t chosen = options[i].chosen;
      memcpy(&record[kDevOptionChosenValues + 4 * i], &chosen, 4);
    }
  }
  std::vector<uint8_t> Request(uint8_t kind, const char* tray = "") {
    std::vector<uint8_t> r(kPrinterViewRequestSize, 0);
    r[kPrinterViewKind] = kind;
    const uint8_t* t = table.data();
    const uint8_t* d = record.data();
    memcpy(&r[kPrinterViewOptionTable], &t, 8);
    memcpy(&r[kPrinterViewDevOption], &d, 8);
    strncpy(reinterpret_cast<char*>(&r[kPrinterViewInputTray]), tray, 31);
    return r;
  }
  std::vector<uint8_t> table, record;
  std::vector<std::vector<uint8_t>> values;
};

// Pixels of a drawing that are not the white the canvas starts with, within a rectangle, and those
// of one colour.
struct Ink {
  int any = 0, of = 0;
};
Ink Count(HDC canvas, RECT r, COLORREF colour) {
  Ink ink;
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x) {
      const COLORREF c = ZPlatGdiReadPixel(canvas, x, y);
      if (c != RGB(255, 255, 255)) ++ink.any;
      if (c == colour) ++ink.of;
    }
  return ink;
}

}  // namespace

// The printer figure shows what the record says is installed (the finisher to the left, the paper
// feed unit's drawers below) and, in the document view, the tray the job takes in the chosen
// colour; the model's name stands under it.
TEST_F(DevStub, PrinterFigureShowsTheInstalledOptionsAndTheChosenTray) {
  auto draw = dev.Bind<PFN_DrawPrinterView>("DrawPrinterView");
  const COLORREF chosen = RGB(0, 120, 215);
  auto options = [](int finisher, int feed) {
    return Options({{"OpMachine", {"QN450-3", "QN450-3S"}, 0},
                    {"OpInTrayUnit", {"DisOpInTrayUnit", "EnaOpInTrayUnit"}, feed},
                    {"OpStaplerUnit", {"DisOpStaplerUnit", "EnaOpStaplerUnit"}, finisher}});
  };
  struct Case {
    int finisher, feed;
    uint8_t kind;
    const char* tray;
    bool finisherShown, lowerDrawersShown, trayMarked;
  };
  const Case cases[] = {
      {0, 0, 0, "", false, false, false},          {1, 0, 0, "", true, false, false},
      {0, 1, 0, "InTray2", false, true, false},    {1, 1, 1, "InTray2", true, true, true},
      {1, 1, 1, "InTrayManual", true, true, true}, {1, 1, 1, "InTrayAuto", true, true, false},
  };
  const RECT box{0, 0, 220, 200};
  for (const Case& c : cases) {
    Options o = options(c.finisher, c.feed);
    std::vector<uint8_t> request = o.Request(c.kind, c.tray);
    HDC canvas = ZPlatGdiCreateSurfaceDC(220, 200);
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(draw(canvas, &box, request.data()));
    // The figure is 88 x 80 units in the box less the caption: about 2.2 pixels a unit here.
    const Ink whole = Count(canvas, box, chosen);
    const Ink left = Count(canvas, RECT{0, 40, 50, 150}, chosen);
    const Ink low = Count(canvas, RECT{70, 140, 150, 165}, chosen);
    const Ink caption = Count(canvas, RECT{0, 182, 220, 200}, chosen);
    EXPECT_GT(whole.any, 5000) << c.tray;
    EXPECT_EQ(left.any > 200, c.finisherShown) << c.finisher << c.feed << c.tray;
    EXPECT_EQ(low.any > 1000, c.lowerDrawersShown) << c.finisher << c.feed << c.tray;
    EXPECT_EQ(whole.of > 50, c.trayMarked) << c.tray;
    EXPECT_GT(caption.any, 20) << "the model's name";
    ZPlatGdiReleaseSurfaceDC(canvas);
  }
  // A page without device options hands over an empty request: the plain printer.
  std::vector<uint8_t> empty(kPrinterViewRequestSize, 0);
  HDC canvas = ZPlatGdiCreateSurfaceDC(220, 200);
  EXPECT_TRUE(draw(canvas, &box, empty.data()));
  EXPECT_GT(Count(canvas, box, 0).any, 3000);
  ZPlatGdiReleaseSurfaceDC(canvas);
}

// The pages' logo stands small in the client area's bottom left corner; the Version page's is
// centred at x with its top at y and ends above 2 y, where the driver name starts.
TEST_F(DevStub, LogosStayInTheirPlaces) {
  auto page = dev.Bind<PFN_DrawLogoImage>("DrawLogoImage");
  auto version = dev.Bind<PFN_DrawLogoVersionTab>("DrawLogoVersionTab");
  HDC canvas = ZPlatGdiCreateSurfaceDC(400, 300);
  const RECT client{0, 0, 400, 300};
  EXPECT_TRUE(page(canvas, nullptr, &client, 1));
  EXPECT_GT(Count(canvas, RECT{0, 280, 80, 300}, 0).any, 50);
  EXPECT_EQ(Count(canvas, RECT{0, 0, 400, 280}, 0).any, 0);
  EXPECT_EQ(Count(canvas, RECT{100, 0, 400, 300}, 0).any, 0);
  ZPlatGdiReleaseSurfaceDC(canvas);

  canvas = ZPlatGdiCreateSurfaceDC(400, 300);
  EXPECT_TRUE(version(canvas, nullptr, 200, 40));
  EXPECT_EQ(Count(canvas, RECT{0, 0, 400, 40}, 0).any, 0);
  EXPECT_EQ(Count(canvas, RECT{0, 80, 400, 300}, 0).any, 0);
  int leftmost = 400, rightmost = -1;
  for (int x = 0; x < 400; ++x)
    if (Count(canvas, RECT{x, 40, x + 1, 80}, 0).any) {
      leftmost = std::min(leftmost, x);
      rightmost = x;
    }
  ASSERT_GE(rightmost, 0);
  EXPECT_NEAR((leftmost + rightmost) / 2, 200, 3);
  ZPlatGdiReleaseSurfaceDC(canvas);
}
