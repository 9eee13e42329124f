// ZEDQ_EXP.DLL: the entry stub's exports, its forwarders with and without the rendering core, and
// a job played through the stub into the spooler.
#include <windows.h>
#include <winddi.h>
#include <zplat/engine_host.h>
#include <zplat/testkit.h>

#include <filesystem>
#include <string>

namespace {
std::u16string Windows(const std::string& linuxPath) {
  std::u16string out = u"Z:";
  for (char c : linuxPath) out += c == '/' ? u'\\' : char16_t(c);
  return out;
}

typedef BOOL(APIENTRY* EnableDriver)(ULONG, ULONG, DRVENABLEDATA*);
typedef BOOL(APIENTRY* QueryInfo)(DWORD, PVOID, DWORD, PDWORD);
typedef ULONG(WINAPI* OnePointer)(PVOID);

PFN Find(const DRVENABLEDATA& ded, ULONG index) {
  for (ULONG i = 0; i < ded.c; ++i) {
    if (ded.pdrvfn[i].iFunc == index) return ded.pdrvfn[i].pfn;
  }
  return nullptr;
}

class EntryStub : public zplat::test::HostTest {};

// The stub alone in a folder: the exports answer, the hooks give their unbound results.
TEST_F(EntryStub, WithoutTheRenderingCoreTheHooksAnswerUnbound) {
  std::filesystem::path alone = std::filesystem::path(HostRoot()) / "stubonly";
  std::filesystem::create_directories(alone);
  std::filesystem::copy_file(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_EXP.DLL", alone / "ZEDQ_EXP.DLL");
  HMODULE stub = LoadLibraryW(Windows((alone / "ZEDQ_EXP.DLL").string()).c_str());
  ASSERT_NE(stub, nullptr);
  auto enable = reinterpret_cast<EnableDriver>(GetProcAddress(stub, "DrvEnableDriver"));
  ASSERT_NE(enable, nullptr);
  DRVENABLEDATA ded{};
  SetLastError(0);
  EXPECT_FALSE(enable(0x1FFFF, sizeof ded, &ded));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_BAD_DRIVER_LEVEL);
  EXPECT_FALSE(enable(0x20000, 8, &ded));
  ASSERT_TRUE(enable(0x20000, sizeof ded, &ded));
  EXPECT_EQ(ded.iDriverVersion, 0x20000u);
  ASSERT_EQ(ded.c, 31u);
  EXPECT_EQ(ded.pdrvfn[0].iFunc, (ULONG)INDEX_DrvDisableDriver);
  EXPECT_EQ(Find(ded, INDEX_DrvQueryTrueTypeOutline), nullptr);
  auto enablePdev = reinterpret_cast<PFN_DrvEnablePDEV>(Find(ded, INDEX_DrvEnablePDEV));
  EXPECT_EQ(enablePdev(nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  auto escape = reinterpret_cast<PFN_DrvEscape>(Find(ded, INDEX_DrvEscape));
  EXPECT_EQ(escape(nullptr, 8, 0, nullptr, 0, nullptr), (ULONG)-1);
  auto fontData = reinterpret_cast<PFN_DrvQueryFontData>(Find(ded, INDEX_DrvQueryFontData));
  EXPECT_EQ(fontData(nullptr, nullptr, 0, 0, nullptr, nullptr, 0), -1);
  reinterpret_cast<PFN_DrvDisablePDEV>(Find(ded, INDEX_DrvDisablePDEV))(nullptr);

  auto info = reinterpret_cast<QueryInfo>(GetProcAddress(stub, "DrvQueryDriverInfo"));
  ASSERT_NE(info, nullptr);
  DWORD value = 0, needed = 0;
  SetLastError(0);
  EXPECT_FALSE(info(1, &value, 3, &needed));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(needed, 4u);
  EXPECT_FALSE(info(1, nullptr, 4, &needed));
  EXPECT_TRUE(info(1, &value, 4, &needed));
  EXPECT_EQ(value, 1u);
  SetLastError(0);
  EXPECT_FALSE(info(2, &value, 4, &needed));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  for (const char* name : {"GetFunctionTable", "SetChildInfo"}) {
    auto fn = reinterpret_cast<OnePointer>(GetProcAddress(stub, name));
    ASSERT_NE(fn, nullptr) << name;
    EXPECT_EQ(fn(&value), 0u);
    EXPECT_EQ(fn(nullptr), 0u);
  }
  FreeLibrary(stub);
}

// Through the stub the engine host drives the rendering core: its output reaches the spooler.
TEST_F(EntryStub, AJobThroughTheStubReachesTheSpooler) {
  std::string err;
  auto port = zplat::engine::OpenSpoolerPort(u"QN450-3", &err);
  ASSERT_TRUE(port) << err;
  zplat::engine::HostOptions options;
  options.printer = port.get();
  auto job = zplat::engine::ParseJob("document \"Stub\"\npage\nend\npage\nend\n", "stub.job", ".", nullptr);
  ASSERT_TRUE(job);
  zplat::engine::DriverHost host(options);
  ASSERT_TRUE(host.LoadModule(Windows(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_EXP.DLL")));
  zplat::engine::PlayResult r = zplat::engine::PlayJob(host, *job);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.pages, 2);
  EXPECT_TRUE(r.errors.empty());
  host.Disable();
  // The first job of a fresh host state.
  std::string sent = zplat::test::JobBytes(1);
  EXPECT_NE(sent.find(") HP-PCL XL;3;0;\n"), std::string::npos);
}
}  // namespace
