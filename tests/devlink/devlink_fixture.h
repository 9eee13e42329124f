// A driver folder with the simulated device (the ZEDQ_OAP stand-in) bound as the web-service
// client, on a fresh host with one printer.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "devicelink/devlinkbind.h"
#include "zplat/testkit.h"
#include "../prc_startup/driver_folder.h"

namespace devlinktest {

class DeviceTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    folder_.Copy("ZEDQ_OAP.DLL").CopyFake("anchor", "ZEDQ_PRC.DLL");
    anchor_ = LoadLibraryW(folder_.WinPath("ZEDQ_PRC.DLL").c_str());
    ASSERT_NE(anchor_, nullptr);
    InitDLNKLock();
    client_ = LoadDevLinkLibrary(anchor_);
    ASSERT_NE(client_, nullptr);
    configure_ = reinterpret_cast<BOOL(WINAPI*)(const char*, const char*)>(
        reinterpret_cast<void*>(GetProcAddress(client_, "ZedqOapStub_Configure")));
    query_ = reinterpret_cast<DWORD(WINAPI*)(const char*, char*, DWORD)>(
        reinterpret_cast<void*>(GetProcAddress(client_, "ZedqOapStub_Query")));
    ASSERT_TRUE(configure_ && query_);
    Set("reset", "");
    Set("reachable", "1");
  }
  void TearDown() override {
    if (configure_) Set("reset", "");
    UnloadDevLinkLibrary();
    DeleteDevLinkLock();
    if (anchor_) FreeLibrary(anchor_);
    HostTest::TearDown();
  }

  void Set(const char* key, const char* value) { ASSERT_TRUE(configure_(key, value)) << key; }
  std::string Query(const char* key) const {
    DWORD n = query_(key, nullptr, 0);
    std::string text(n, '\0');
    if (n) query_(key, text.data(), n);
    if (!text.empty()) text.pop_back();
    return text;
  }
  std::string Log() const { return Query("log"); }
  int Calls(const std::string& entry) const { return std::stoi(Query(("calls." + entry).c_str())); }
  int Open() const { return std::stoi(Query("open")); }

  prctest::DriverFolder folder_;
  HMODULE anchor_ = nullptr;
  HMODULE client_ = nullptr;
  BOOL(WINAPI* configure_)(const char*, const char*) = nullptr;
  DWORD(WINAPI* query_)(const char*, char*, DWORD) = nullptr;
};

}  // namespace devlinktest
