// Device installation functions: the device list from tests and from the host state's file, the
// walk by class and enumerator, registry properties with the size protocol, the hardware key.
#include <setupapi.h>
#include <windows.h>
#include <zplat/devices.h>
#include <zplat/testkit.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using zplat::test::HostTest;

class DevicesTest : public HostTest {
 protected:
  // Enumerator names of the set's devices in order, read with the grow-the-buffer protocol.
  std::vector<std::u16string> Enumerators(HDEVINFO set) {
    std::vector<std::u16string> out;
    SP_DEVINFO_DATA data{};
    data.cbSize = sizeof data;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &data); ++i) {
      std::vector<BYTE> buffer(2);
      DWORD needed = 0, type = 0;
      while (!SetupDiGetDeviceRegistryPropertyW(set, &data, SPDRP_ENUMERATOR_NAME, &type, buffer.data(),
                                                DWORD(buffer.size()), &needed)) {
        EXPECT_EQ(DWORD(ERROR_INSUFFICIENT_BUFFER), GetLastError());
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return out;
        buffer.resize(needed);
      }
      EXPECT_EQ(DWORD(REG_SZ), type);
      out.emplace_back(reinterpret_cast<const char16_t*>(buffer.data()));
    }
    EXPECT_EQ(DWORD(ERROR_NO_MORE_ITEMS), GetLastError());
    return out;
  }
  std::u16string PortOf(HDEVINFO set, DWORD index) {
    SP_DEVINFO_DATA data{};
    data.cbSize = sizeof data;
    if (!SetupDiEnumDeviceInfo(set, index, &data)) return u"<none>";
    HKEY key = SetupDiOpenDevRegKey(set, &data, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == static_cast<HKEY>(INVALID_HANDLE_VALUE)) return u"<no key>";
    WCHAR text[64] = {};
    DWORD cb = sizeof text, type = 0;
    LONG rc = RegQueryValueExW(key, u"PortName", nullptr, &type, reinterpret_cast<BYTE*>(text), &cb);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) return u"<no value>";
    EXPECT_EQ(DWORD(REG_SZ), type);
    return text;
  }
};

TEST_F(DevicesTest, TheListSetByTestsIsWalkedByClassAndEnumeratorWithTheHardwareKey) {
  ASSERT_TRUE(ZPlatAddUsbPrinterDevice(u"USB\\VID_1F2E&PID_0451\\A1", u"USB001"));
  ASSERT_TRUE(ZPlatAddDevice(u"USB\\ROOT_HUB30\\4&1", u"USB", u"USB", u"Root hub"));
  ASSERT_TRUE(ZPlatAddUsbPrinterDevice(u"USB\\VID_1F2E&PID_0451\\B2", u"USB003"));
  // Replacing a device by its instance id (case ignored) keeps one entry.
  ASSERT_TRUE(ZPlatAddUsbPrinterDevice(u"usb\\vid_1f2e&pid_0451\\b2", u"USB002"));

  HDEVINFO all = SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT);
  ASSERT_NE(all, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Enumerators(all), (std::vector<std::u16string>{u"USBPRINT", u"USB", u"USBPRINT"}));
  EXPECT_EQ(PortOf(all, 0), u"USB001");
  EXPECT_EQ(PortOf(all, 1), u"<no value>");
  EXPECT_EQ(PortOf(all, 2), u"USB002");
  EXPECT_EQ(PortOf(all, 3), u"<none>");
  EXPECT_TRUE(SetupDiDestroyDeviceInfoList(all));

  const GUID printerClass = {0x4d36e979, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};
  HDEVINFO printers = SetupDiGetClassDevsW(&printerClass, nullptr, nullptr, DIGCF_PRESENT);
  EXPECT_EQ(Enumerators(printers).size(), 2u);
  SP_DEVINFO_DATA data{};
  data.cbSize = sizeof data;
  ASSERT_TRUE(SetupDiEnumDeviceInfo(printers, 0, &data));
  EXPECT_EQ(std::memcmp(&data.ClassGuid, &printerClass, sizeof printerClass), 0);
  SetupDiDestroyDeviceInfoList(printers);

  HDEVINFO hubs = SetupDiGetClassDevsW(nullptr, u"usb", nullptr, DIGCF_ALLCLASSES);
  EXPECT_EQ(Enumerators(hubs), std::vector<std::u16string>{u"USB"});
  SetupDiDestroyDeviceInfoList(hubs);

  // A removed device and a removed parameter are gone from sets made afterwards.
  ASSERT_TRUE(ZPlatRemoveDevice(u"USB\\ROOT_HUB30\\4&1"));
  ASSERT_TRUE(ZPlatSetDeviceParameter(u"USB\\VID_1F2E&PID_0451\\A1", u"PortName", nullptr));
  all = SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES);
  EXPECT_EQ(Enumerators(all).size(), 2u);
  EXPECT_EQ(PortOf(all, 0), u"<no value>");
  SetupDiDestroyDeviceInfoList(all);
  ZPlatClearDevices();
  all = SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES);
  EXPECT_TRUE(Enumerators(all).empty());
  SetupDiDestroyDeviceInfoList(all);
}

TEST_F(DevicesTest, TheListIsReadFromTheHostStateFile) {
  std::ofstream(HostRoot() + "/devices.ini") << "; a machine with one USB printer\n"
                                                "[USB\\VID_1F2E&PID_0451\\QN4503]\n"
                                                "Enumerator = USBPRINT\n"
                                                "Class = Printer\n"
                                                "HardwareId = USBPRINT\\QN450-3\n"
                                                "Param.PortName = USB007\n"
                                                "[ROOT\\NOENUMERATOR\\0000]\n"
                                                "Class = Printer\n"
                                                "garbage line without equals\n"
                                                "[unterminated\n"
                                                "Enumerator = X\n";
  HDEVINFO set = SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES);
  EXPECT_EQ(Enumerators(set), std::vector<std::u16string>{u"USBPRINT"});
  EXPECT_EQ(PortOf(set, 0), u"USB007");
  SP_DEVINFO_DATA data{};
  data.cbSize = sizeof data;
  ASSERT_TRUE(SetupDiEnumDeviceInfo(set, 0, &data));
  WCHAR ids[64] = {};
  DWORD type = 0, needed = 0;
  ASSERT_TRUE(SetupDiGetDeviceRegistryPropertyW(set, &data, SPDRP_HARDWAREID, &type,
                                                reinterpret_cast<BYTE*>(ids), sizeof ids, &needed));
  EXPECT_EQ(DWORD(REG_MULTI_SZ), type);
  EXPECT_EQ(needed, DWORD((16 + 2) * 2));  // the text, its zero and the list's zero
  EXPECT_EQ(std::u16string(ids), u"USBPRINT\\QN450-3");
  // A property the device lacks, and one the stand-in does not keep.
  EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyW(set, &data, SPDRP_DEVICEDESC, &type,
                                                 reinterpret_cast<BYTE*>(ids), sizeof ids, &needed));
  EXPECT_EQ(DWORD(ERROR_INVALID_DATA), GetLastError());
  EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyW(set, &data, 0x1234, &type, reinterpret_cast<BYTE*>(ids),
                                                 sizeof ids, &needed));
  EXPECT_EQ(DWORD(ERROR_INVALID_REG_PROPERTY), GetLastError());
  // The software key is not kept.
  EXPECT_EQ(SetupDiOpenDevRegKey(set, &data, DICS_FLAG_GLOBAL, 0, DIREG_DRV, KEY_READ),
            static_cast<HKEY>(INVALID_HANDLE_VALUE));
  EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
}

TEST_F(DevicesTest, BadHandlesAndArgumentsFail) {
  EXPECT_EQ(SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_PRESENT), INVALID_HANDLE_VALUE);
  EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
  SP_DEVINFO_DATA data{};
  data.cbSize = sizeof data;
  EXPECT_FALSE(SetupDiEnumDeviceInfo(INVALID_HANDLE_VALUE, 0, &data));
  EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), GetLastError());
  HDEVINFO set = SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES);
  data.cbSize = 4;
  EXPECT_FALSE(SetupDiEnumDeviceInfo(set, 0, &data));
  EXPECT_EQ(DWORD(ERROR_INVALID_USER_BUFFER), GetLastError());
  EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
  EXPECT_FALSE(SetupDiDestroyDeviceInfoList(set));
  EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), GetLastError());
  EXPECT_FALSE(ZPlatAddDevice(u"", u"USBPRINT", nullptr, nullptr));
  EXPECT_FALSE(ZPlatSetDeviceParameter(u"USB\\MISSING", u"PortName", u"USB001"));
}

}  // namespace
