// A fresh host state per test with helpers to write form files and to read and write the per-user
// values of the form lists directly.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <zplat/testkit.h>

#include <cstring>
#include <string>
#include <vector>

#include "overlay/formfile.h"

namespace overlaytest {

const WCHAR kVendor[] = u"ZedVendor";
const WCHAR kDriver[] = u"ZEDQ Test Driver";
const WCHAR kPrinter[] = u"\\\\host\\Office Printer";  // stored without the leading backslashes
const WCHAR kKeyPath[] = u"Software\\ZedVendor\\ZEDQ Test Driver\\host\\Office Printer";

// A form file header as the printer-interface module writes it.
inline std::vector<BYTE> HeaderBytes(WORD version, const char* ansiName,
                                     const std::u16string& wideName = u"") {
  FormFileHeader h;
  std::memset(&h, 0, sizeof h);
  std::memcpy(&h.dwMagic, "QFM1", 4);
  h.wVersion = version;
  h.wHeaderSize = version == 1 ? 96 : 224;
  lstrcpynA(h.szFormName, ansiName, 64);
  h.lWidth = 2100;
  h.lLength = 2970;
  h.wColor = 2;
  h.wOrientation = 1;
  h.wResolution = 600;
  for (size_t i = 0; i < wideName.size() && i < 63; ++i) h.wszFormName[i] = wideName[i];
  const BYTE* p = reinterpret_cast<const BYTE*>(&h);
  return std::vector<BYTE>(p, p + (version == 1 ? 96 : 224));
}

class OverlayTest : public zplat::test::HostTest {
 protected:
  // Writes the bytes to a Windows path, creating the folder when missing.
  static void WriteBytes(const std::u16string& path, const std::vector<BYTE>& bytes) {
    const size_t slash = path.rfind(u'\\');
    if (slash != std::u16string::npos) CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
    HANDLE h =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    if (!bytes.empty()) {
      ASSERT_TRUE(WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    }
    CloseHandle(h);
  }
  // A version 2 form file with page data after its header.
  static void WriteForm(const std::u16string& path, const char* name = "Form") {
    std::vector<BYTE> b = HeaderBytes(2, name);
    b.insert(b.end(), 64, 0xAB);
    WriteBytes(path, b);
  }

  static HKEY UserKey() {
    HKEY h = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &h, nullptr));
    return h;
  }
  static void SetRaw(LPCWSTR name, DWORD type, const void* data, DWORD cb) {
    HKEY h = UserKey();
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(h, name, 0, type, static_cast<const BYTE*>(data), cb));
    RegCloseKey(h);
  }
  static void SetDword(LPCWSTR name, DWORD v) { SetRaw(name, REG_DWORD, &v, sizeof v); }
  static void SetText(LPCWSTR name, const std::u16string& text) {
    SetRaw(name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
  }
  static bool Exists(LPCWSTR name) {
    HKEY h = UserKey();
    const bool found = RegQueryValueExW(h, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(h);
    return found;
  }
  static DWORD GetDword(LPCWSTR name) {
    HKEY h = UserKey();
    DWORD v = 0xDEADBEEF, cb = sizeof v;
    RegQueryValueExW(h, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &cb);
    RegCloseKey(h);
    return v;
  }
  // The value's data as text (without the terminating zero, which must be stored).
  static std::u16string GetText(LPCWSTR name) {
    HKEY h = UserKey();
    WCHAR buf[1024] = {};
    DWORD type = 0, cb = sizeof buf - sizeof(WCHAR);
    const LONG rc = RegQueryValueExW(h, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &cb);
    RegCloseKey(h);
    if (rc != ERROR_SUCCESS) return u"<missing>";
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
    EXPECT_GE(cb, sizeof(WCHAR));
    if (cb >= sizeof(WCHAR)) {
      EXPECT_EQ(0, buf[cb / sizeof(WCHAR) - 1]) << "stored without its zero";
    }
    return buf;
  }
  static std::u16string FormName(DWORD n) {
    std::u16string s = u"Form";
    for (char c : std::to_string(n)) s += static_cast<WCHAR>(c);
    return s;
  }
};

}  // namespace overlaytest
