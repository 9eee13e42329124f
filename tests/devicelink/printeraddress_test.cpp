// The address of a queue's device from its port: monitor registry keys, IPP and UNC port names,
// the stored address as the last resort, and the set-up's store of "IPAddress".
#include <cstring>
#include <string>

#include <windows.h>

#include "devicelink/printeraddress.h"
#include "zplat/testkit.h"

namespace {

using zplat::test::OpenedPrinter;

class PrinterAddressTest : public zplat::test::HostTest {
 protected:
  // Registers a port with a monitor (a value written when named) and makes a printer on it.
  static void MakePrinterOnPort(const std::u16string& printer, const std::u16string& monitor,
                                const std::u16string& port, const char16_t* pszValue = nullptr,
                                const char16_t* pszData = nullptr) {
    HKEY hKey = nullptr;
    std::u16string key =
        u"System\\CurrentControlSet\\Control\\Print\\Monitors\\" + monitor + u"\\Ports\\" + port;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE,
                                             nullptr, &hKey, nullptr));
    if (pszValue)
      RegSetValueExW(hKey, pszValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszData),
                     DWORD(std::char_traits<char16_t>::length(pszData) + 1) * 2);
    RegCloseKey(hKey);
    zplat::test::PrinterSetup setup;
    setup.port = port;
    zplat::test::MakePrinter(printer, setup);
  }
  static std::string Query(const std::u16string& printer, BOOL bFallback) {
    OpenedPrinter opened(PRINTER_ALL_ACCESS, printer);
    CHAR szOut[64] = {};
    DWORD cb = 0;
    BOOL ok = QueryPrinterIpAddressByHandle(opened, bFallback, printer.c_str(), szOut, sizeof szOut, &cb);
    return ok ? std::string(szOut) : std::string("<none>");
  }
  static void StoreAddress(const std::u16string& printer, const char16_t* pszAddress) {
    OpenedPrinter opened(PRINTER_ALL_ACCESS, printer);
    ASSERT_EQ(DWORD(ERROR_SUCCESS),
              SetPrinterDataW(opened, (LPWSTR)u"IPAddress", REG_SZ, (BYTE*)pszAddress,
                              DWORD(std::char_traits<char16_t>::length(pszAddress) + 1) * 2));
  }
};

TEST_F(PrinterAddressTest, MonitorAnswersKeysAndIppPortNames) {
  struct Case {
    const char16_t *printer, *monitor, *port, *value, *data;
    const char* address;
  } cases[] = {
      {u"Tcp", u"Standard TCP/IP Port", u"IP_Lab", u"IPAddress", u"10.0.0.7", "10.0.0.7"},
      {u"Lpr", u"LPR Port", u"LprQueue", u"Server Name", u"lpr.example", "lpr.example"},
      {u"Digital", u"Digital Network Port", u"DN_1", u"TCP/IP Address", u"10.0.0.8", "10.0.0.8"},
      {u"Ipp", u"Internet Port", u"http://10.1.2.3:631/ipp/print", nullptr, nullptr, "10.1.2.3:631"},
      {u"IppNoPath", u"Internet Port", u"HTTPS://printer.example", nullptr, nullptr, "printer.example"},
      {u"NotIpp", u"Internet Port", u"http://10.1.2.3/other", nullptr, nullptr, "<none>"},
      {u"Usb", u"USB Monitor", u"USB001", nullptr, nullptr, "<none>"},
  };
  for (const Case& c : cases) {
    MakePrinterOnPort(c.printer, c.monitor, c.port, c.value, c.data);
    EXPECT_EQ(c.address, Query(c.printer, TRUE)) << std::string(c.printer, c.printer + 3);
  }
}

// Writes a key under HKEY_LOCAL_MACHINE with string values.
void WriteMachineKey(const std::u16string& key,
                     std::initializer_list<std::pair<const char16_t*, const char16_t*>> values) {
  HKEY hKey = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                           &hKey, nullptr));
  for (const auto& [name, data] : values)
    RegSetValueExW(hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data),
                   DWORD(std::char_traits<char16_t>::length(data) + 1) * 2);
  RegCloseKey(hKey);
}

// A web-services port: the monitor gives no address, only the device id; the device's entry holds
// the URL whose host is the address (a bracketed IPv6 address loses its brackets and port).
TEST_F(PrinterAddressTest, WebServicesPortsTakeTheHostOfTheDeviceEntry) {
  struct Case {
    const char16_t *printer, *id, *location;
    const char* address;
  } cases[] = {
      {u"Wsd4", u"urn:uuid:dev-4", u"http://10.2.3.4:3911/abc", "10.2.3.4"},
      {u"Wsd6", u"urn:uuid:dev-6", u"http://[fe80::1]:3911/x", "fe80::1"},
      {u"WsdName", u"urn:uuid:dev-n", u"https://printer.example/", "printer.example"},
      {u"WsdNoUrl", u"urn:uuid:dev-x", u"not a url", "<none>"},
  };
  for (const Case& c : cases) {
    MakePrinterOnPort(c.printer, u"WSD Port", std::u16string(u"WSD-") + c.id, u"DeviceID", c.id);
    WriteMachineKey(std::u16string(u"SYSTEM\\CurrentControlSet\\Enum\\SWD\\DAFWSDProvider\\") + c.id,
                    {{u"LocationInformation", c.location}});
    EXPECT_EQ(c.address, Query(c.printer, FALSE)) << c.address;
  }
  // Without its device entry nothing is found.
  MakePrinterOnPort(u"WsdGone", u"WSD Port", u"WSD-gone", u"DeviceID", u"urn:uuid:gone");
  EXPECT_EQ("<none>", Query(u"WsdGone", FALSE));
}

TEST_F(PrinterAddressTest, OlderSystemsSearchTheDeviceTree) {
  zplat::test::SetWindowsVersion(6, 1, 7601);
  MakePrinterOnPort(u"Umb", u"WSD Port", u"WSD-umb", u"DeviceID", u"dev-umb");
  WriteMachineKey(u"SYSTEM\\CurrentControlSet\\Enum\\dev-umb\\UMB\\0001",
                  {{u"Class", u"Other"}, {u"LocationInformation", u"http://10.0.0.1/"}});
  WriteMachineKey(u"SYSTEM\\CurrentControlSet\\Enum\\dev-umb\\UMB\\0002",
                  {{u"Class", u"wsdprintdevice"}, {u"LocationInformation", u"http://10.0.0.2:80/"}});
  EXPECT_EQ("10.0.0.2", Query(u"Umb", FALSE));
  // No print device under the id's key: the IP-bus entry whose name holds the id.
  MakePrinterOnPort(u"Bus", u"WSD Port", u"WSD-bus", u"DeviceID", u"dev-bus");
  WriteMachineKey(u"SYSTEM\\CurrentControlSet\\Enum\\dev-bus\\UMB\\0001",
                  {{u"Class", u"Other"}, {u"LocationInformation", u"http://10.0.0.3/"}});
  WriteMachineKey(u"SYSTEM\\CurrentControlSet\\Enum\\IPBusEnumRoot\\UMB\\2&DEV-BUS&0",
                  {{u"LocationInformation", u"http://10.0.0.4/"}});
  EXPECT_EQ("10.0.0.4", Query(u"Bus", FALSE));
  zplat::test::SetWindowsVersion(10, 0, 19045);
}

TEST_F(PrinterAddressTest, StoredAddressOnlyForNetworkPortsAndWhenAllowed) {
  MakePrinterOnPort(u"Usb", u"USB Monitor", u"USB001");
  StoreAddress(u"Usb", u"10.9.9.9");
  EXPECT_EQ("<none>", Query(u"Usb", TRUE));  // a local plain port gets no stored address
  MakePrinterOnPort(u"Tcp", u"Standard TCP/IP Port", u"IP_Unknown");
  StoreAddress(u"Tcp", u"10.9.9.9");
  EXPECT_EQ("10.9.9.9", Query(u"Tcp", TRUE));
  EXPECT_EQ("<none>", Query(u"Tcp", FALSE));
}

// The stored address is cut to the caller's buffer and always terminated.
TEST_F(PrinterAddressTest, StoredAddressIsCutToTheBuffer) {
  MakePrinterOnPort(u"TcpLong", u"Standard TCP/IP Port", u"IP_Stored");
  const std::u16string stored(100, u'b');
  StoreAddress(u"TcpLong", stored.c_str());
  EXPECT_EQ(std::string(63, 'b'), Query(u"TcpLong", TRUE));
}

// Systems before version 5.0 do not ask the port monitor; version 4.0 does not read the port name
// either, so an IPP port finds nothing there.
TEST_F(PrinterAddressTest, OldSystemsSkipTheSourcesTheyLack) {
  MakePrinterOnPort(u"Ipp", u"Internet Port", u"http://10.1.2.3:631/ipp/print");
  MakePrinterOnPort(u"Tcp", u"Standard TCP/IP Port", u"IP_Old", u"IPAddress", u"10.0.0.9");
  zplat::test::SetWindowsVersion(4, 0, 1381);
  EXPECT_EQ("<none>", Query(u"Ipp", FALSE));
  EXPECT_EQ("10.0.0.9", Query(u"Tcp", FALSE));  // the monitors' registry keys still serve
  zplat::test::SetWindowsVersion(10, 0, 19045);
  EXPECT_EQ("10.1.2.3:631", Query(u"Ipp", FALSE));
}

TEST_F(PrinterAddressTest, LongAddressReportsTheSizeNeeded) {
  std::u16string host(70, u'a');
  MakePrinterOnPort(u"Long", u"Standard TCP/IP Port", u"IP_Long", u"IPAddress", host.c_str());
  OpenedPrinter opened(PRINTER_ALL_ACCESS, u"Long");
  CHAR szOut[64];
  std::memset(szOut, 'Z', sizeof szOut);
  DWORD cb = 0;
  SetLastError(0);
  EXPECT_TRUE(QueryPrinterIpAddressByHandle(opened, FALSE, u"Long", szOut, sizeof szOut, &cb));
  EXPECT_EQ(71u, cb);
  EXPECT_EQ(DWORD(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  EXPECT_EQ('Z', szOut[0]);
}

TEST_F(PrinterAddressTest, SetUpStoresTheFoundAddress) {
  MakePrinterOnPort(u"Lpr", u"LPR Port", u"LprQueue", u"Server Name", u"lpr.example");
  ASSERT_TRUE(StorePrinterIPAddress(u"Lpr"));
  OpenedPrinter opened(PRINTER_ALL_ACCESS, u"Lpr");
  WCHAR szStored[64] = {};
  DWORD type = 0, cb = 0;
  ASSERT_EQ(DWORD(ERROR_SUCCESS),
            GetPrinterDataW(opened, (LPWSTR)u"IPAddress", &type, (BYTE*)szStored, sizeof szStored, &cb));
  EXPECT_EQ(DWORD(REG_SZ), type);
  EXPECT_EQ(24u, cb);
  EXPECT_EQ(std::u16string(u"lpr.example"), std::u16string(szStored));
  MakePrinterOnPort(u"Usb", u"USB Monitor", u"USB001");
  EXPECT_FALSE(StorePrinterIPAddress(u"Usb"));
  EXPECT_FALSE(StorePrinterIPAddress(u"no such printer"));
}

}  // namespace
