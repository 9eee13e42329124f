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

TEST_F(PrinterAddressTest, StoredAddressOnlyForNetworkPortsAndWhenAllowed) {
  MakePrinterOnPort(u"Usb", u"USB Monitor", u"USB001");
  StoreAddress(u"Usb", u"10.9.9.9");
  EXPECT_EQ("<none>", Query(u"Usb", TRUE));  // a local plain port gets no stored address
  MakePrinterOnPort(u"Tcp", u"Standard TCP/IP Port", u"IP_Unknown");
  StoreAddress(u"Tcp", u"10.9.9.9");
  EXPECT_EQ("10.9.9.9", Query(u"Tcp", TRUE));
  EXPECT_EQ("<none>", Query(u"Tcp", FALSE));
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
