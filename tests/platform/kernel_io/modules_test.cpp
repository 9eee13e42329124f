// Modules: DllMain attach and detach with reference counts across nested loads, own exports only,
// module file names and handles.
#include <winbase.h>
#include <zplat/modules.h>
#include <zplat/paths.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "kio_fixture.h"
#include "modules/log.h"

namespace {

std::u16string ModulePath(const char* file) {
  return zplat::WindowsPathFromLinux(std::string(KIO_MODULE_DIR) + "/" + file);
}

bool IsLoaded(HMODULE module) {
  for (const auto& info : zplat::LoadedModules()) {
    if (info.module == module) return true;
  }
  return false;
}

class KernelModuleTest : public ::testing::Test {
 protected:
  void SetUp() override { KioTakeLog(); }
};

TEST_F(KernelModuleTest, NestedLoadsAttachAndDetachOnce) {
  HMODULE leaf = LoadLibraryW(ModulePath("KIO_LEAF.DLL").c_str());
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(KioTakeLog(), "leaf+");

  // KIO_NEST loads KIO_LEAF again from its DllMain: one more reference, no second attach.
  HMODULE nest = LoadLibraryW(ModulePath("KIO_NEST.DLL").c_str());
  ASSERT_NE(nest, nullptr);
  EXPECT_EQ(KioTakeLog(), "nest+");
  auto nestLeaf = reinterpret_cast<HMODULE (*)()>(reinterpret_cast<void*>(GetProcAddress(nest, "NestLeaf")));
  ASSERT_NE(nestLeaf, nullptr);
  EXPECT_EQ(nestLeaf(), leaf);

  // Loading by another spelling of the path, by lower case, and by the bare name of a loaded
  // module all give the same module.
  std::u16string lower = ModulePath("kio_nest.dll");
  EXPECT_EQ(LoadLibraryW(lower.c_str()), nest);
  EXPECT_EQ(LoadLibraryW(u"KIO_NEST"), nest);
  EXPECT_EQ(GetModuleHandleW(u"kio_nest.dll"), nest);
  EXPECT_EQ(GetModuleHandleW(ModulePath("KIO_NEST.DLL").c_str()), nest);
  EXPECT_TRUE(FreeLibrary(nest));
  EXPECT_TRUE(FreeLibrary(nest));
  EXPECT_EQ(KioTakeLog(), "");

  // The last FreeLibrary of KIO_NEST detaches it; it frees its reference of KIO_LEAF, which stays.
  EXPECT_TRUE(FreeLibrary(nest));
  EXPECT_EQ(KioTakeLog(), "nest-");
  EXPECT_FALSE(IsLoaded(nest));
  EXPECT_TRUE(IsLoaded(leaf));
  EXPECT_EQ(GetModuleHandleW(u"KIO_NEST.DLL"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));

  EXPECT_TRUE(FreeLibrary(leaf));
  EXPECT_EQ(KioTakeLog(), "leaf-");
  EXPECT_FALSE(IsLoaded(leaf));
  SetLastError(0);
  EXPECT_FALSE(FreeLibrary(leaf));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));

  // Loading KIO_NEST alone brings KIO_LEAF in and takes it out again.
  nest = LoadLibraryW(ModulePath("KIO_NEST.DLL").c_str());
  ASSERT_NE(nest, nullptr);
  EXPECT_TRUE(FreeLibrary(nest));
  EXPECT_EQ(KioTakeLog(), "nest+ leaf+ nest- leaf-");
}

TEST_F(KernelModuleTest, FailedAttachUnloadsTheModule) {
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(ModulePath("KIO_FAIL.DLL").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_DLL_INIT_FAILED));
  EXPECT_EQ(KioTakeLog(), "fail+ fail-");
  EXPECT_EQ(GetModuleHandleW(u"KIO_FAIL.DLL"), nullptr);
}

TEST_F(KernelModuleTest, DataFileLoadsCallNoDllMain) {
  HMODULE leaf = LoadLibraryExW(ModulePath("KIO_LEAF.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(leaf, nullptr);
  EXPECT_NE(ZPlatModuleDlHandle(leaf), nullptr);
  EXPECT_EQ(GetProcAddress(leaf, "LeafValue"), nullptr);
  EXPECT_TRUE(FreeLibrary(leaf));
  EXPECT_EQ(KioTakeLog(), "");

  leaf = LoadLibraryExW(ModulePath("KIO_LEAF.DLL").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  ASSERT_NE(leaf, nullptr);
  EXPECT_TRUE(FreeLibrary(leaf));
  EXPECT_EQ(KioTakeLog(), "leaf+ leaf-");
}

TEST_F(KernelModuleTest, GetProcAddressFindsOnlyTheModulesOwnExports) {
  HMODULE nest = LoadLibraryW(ModulePath("KIO_NEST.DLL").c_str());
  ASSERT_NE(nest, nullptr);
  // KioLog lies in kio_log, a library KIO_NEST depends on: dlsym sees it through the module,
  // GetProcAddress must not.
  EXPECT_NE(dlsym(ZPlatModuleDlHandle(nest), "KioLog"), nullptr);
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(nest, "KioLog"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(GetProcAddress(nest, "GetLastError"), nullptr);
  EXPECT_EQ(GetProcAddress(nest, "NoSuchExport"), nullptr);
  EXPECT_EQ(GetProcAddress(nest, MAKEINTRESOURCEA(1)), nullptr);
  EXPECT_NE(GetProcAddress(nest, "DllMain"), nullptr);

  HMODULE leaf = GetModuleHandleW(u"KIO_LEAF.DLL");
  ASSERT_NE(leaf, nullptr);
  auto value = reinterpret_cast<int (*)()>(reinterpret_cast<void*>(GetProcAddress(leaf, "LeafValue")));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value(), 42);
  EXPECT_EQ(ZPlatModuleFromAddress(reinterpret_cast<const void*>(value)), leaf);
  EXPECT_TRUE(FreeLibrary(nest));
}

TEST_F(KernelModuleTest, ModuleFileNames) {
  HMODULE leaf = LoadLibraryW(ModulePath("KIO_LEAF.DLL").c_str());
  ASSERT_NE(leaf, nullptr);
  std::u16string expected = ModulePath("KIO_LEAF.DLL");
  ASSERT_EQ(expected.substr(0, 3), u"Z:\\");
  WCHAR buffer[MAX_PATH];
  EXPECT_EQ(GetModuleFileNameW(leaf, buffer, MAX_PATH), expected.size());
  EXPECT_EQ(std::u16string(buffer), expected);

  // Too small: cut to size - 1 characters, terminated, size returned.
  SetLastError(0);
  EXPECT_EQ(GetModuleFileNameW(leaf, buffer, 6), 6u);
  EXPECT_EQ(std::u16string(buffer), expected.substr(0, 5));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(GetModuleFileNameW(leaf, buffer, DWORD(expected.size())), expected.size());
  EXPECT_EQ(std::u16string(buffer), expected.substr(0, expected.size() - 1));

  char narrow[MAX_PATH];
  EXPECT_EQ(GetModuleFileNameA(leaf, narrow, MAX_PATH), expected.size());
  EXPECT_EQ(zplat::Utf16FromUtf8(narrow), expected);  // the test folder's path is plain ASCII
  EXPECT_EQ(GetModuleHandleA("kio_leaf.dll"), leaf);
  EXPECT_EQ(GetModuleFileNameA(leaf, narrow, 4), 4u);
  EXPECT_EQ(std::string(narrow), zplat::Utf8FromUtf16(expected.substr(0, 3)));

  // NULL is the program.
  char program[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", program, sizeof(program) - 1), 0);
  EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, MAX_PATH), zplat::WindowsPathFromLinux(program).size());
  EXPECT_EQ(std::u16string(buffer), zplat::WindowsPathFromLinux(program));
  EXPECT_EQ(GetModuleHandleW(nullptr), ZPlatModuleFromAddress(reinterpret_cast<const void*>(&ModulePath)));
  EXPECT_NE(ZPlatModuleDlHandle(nullptr), nullptr);

  EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(buffer), buffer, MAX_PATH), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
  EXPECT_TRUE(FreeLibrary(leaf));
  KioTakeLog();
}

TEST_F(KernelModuleTest, SystemModulesAndMissingModules) {
  HMODULE kernel = LoadLibraryW(u"KERNEL32.DLL");
  ASSERT_NE(kernel, nullptr);
  EXPECT_EQ(GetModuleHandleW(u"kernel32"), kernel);
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(kernel, "GetLastError")),
            reinterpret_cast<void*>(&GetLastError));
  EXPECT_TRUE(FreeLibrary(kernel));

  struct Case {
    const char16_t* name;
    DWORD error;
  } cases[] = {
      {u"KIO_NONE.DLL", ERROR_MOD_NOT_FOUND},
      {u"KIO_LEAF.DLL", ERROR_MOD_NOT_FOUND},  // not loaded and not in the program's or current folder
      {u"Z:\\no\\such\\folder\\X.DLL", ERROR_MOD_NOT_FOUND},
      {u"", ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(c.name), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // A file that is no shared object.
  std::u16string source = zplat::WindowsPathFromLinux(std::string(ZEDQ_SOURCE_DIR) + "/CMakeLists.txt");
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(source.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_EXE_FORMAT));
}

// A module file cut short or made for another machine is refused with ERROR_BAD_EXE_FORMAT before
// it is mapped: mapping a cut file faults (SIGBUS) at the first page past its end.
TEST_F(KernelModuleTest, DamagedModuleFilesAreRefusedBeforeTheyAreMapped) {
  std::string original;
  {
    std::ifstream in(std::string(KIO_MODULE_DIR) + "/KIO_LEAF.DLL", std::ios::binary);
    original.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(original.size(), 8192u);
  auto patched = [&](size_t offset, const void* bytes, size_t size) {
    std::string copy = original;
    copy.replace(offset, size, static_cast<const char*>(bytes), size);
    return copy;
  };
  uint16_t otherMachine = 0x28;  // ARM, not this processor
  uint64_t farAway = original.size() + 4096;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut to half its size", original.substr(0, original.size() / 2)},
      {"cut to 4 KB", original.substr(0, 4096)},
      {"only the file header", original.substr(0, 64)},
      {"cut by one byte", original.substr(0, original.size() - 1)},
      {"built for another machine", patched(18, &otherMachine, 2)},
      {"section table past the end", patched(40, &farAway, 8)},
      {"program headers past the end", patched(32, &farAway, 8)},
  };
  zplat::test::FreshHostRoot root;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = root.Path() + "/KIO_CUT.DLL";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(zplat::WindowsPathFromLinux(file).c_str()), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_EXE_FORMAT));
    EXPECT_EQ(LoadLibraryExW(zplat::WindowsPathFromLinux(file).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE),
              nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_EXE_FORMAT));
  }
  // The whole file, copied, still loads.
  std::string whole = root.Path() + "/KIO_WHOLE.DLL";
  std::ofstream(whole, std::ios::binary | std::ios::trunc) << original;
  HMODULE module = LoadLibraryW(zplat::WindowsPathFromLinux(whole).c_str());
  ASSERT_NE(module, nullptr) << GetLastError();
  EXPECT_TRUE(FreeLibrary(module));
  KioTakeLog();
}

TEST_F(KernelModuleTest, GetModuleHandleExCountsReferences) {
  HMODULE leaf = LoadLibraryW(ModulePath("KIO_LEAF.DLL").c_str());
  ASSERT_NE(leaf, nullptr);
  HMODULE found = nullptr;
  ASSERT_TRUE(GetModuleHandleExW(0, u"KIO_LEAF.DLL", &found));
  EXPECT_EQ(found, leaf);
  auto value = GetProcAddress(leaf, "LeafValue");
  ASSERT_TRUE(GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(value), &found));
  EXPECT_EQ(found, leaf);
  EXPECT_TRUE(FreeLibrary(leaf));
  EXPECT_EQ(KioTakeLog(), "leaf+");  // still held by GetModuleHandleExW's reference
  EXPECT_TRUE(FreeLibrary(leaf));
  EXPECT_EQ(KioTakeLog(), "leaf-");
}

TEST(KernelActivationContext, CallsSucceedAndDoNothing) {
  ACTCTXW context = {};
  context.cbSize = sizeof(context);
  context.lpSource = u"Z:\\nowhere\\app.manifest";
  HANDLE handle = CreateActCtxW(&context);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  ULONG_PTR cookie = 0;
  EXPECT_TRUE(ActivateActCtx(handle, &cookie));
  EXPECT_TRUE(DeactivateActCtx(0, cookie));
  ReleaseActCtx(handle);
}

// Modules still loaded when the process ends are told that the process detaches, newest first
// and with a non-null reserved argument, as Windows does; a module freed earlier is not told twice.
int g_exitPipe = -1;

std::string LogAtExitOfChild(void (*work)()) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    g_exitPipe = fds[1];
    KioTakeLog();
    // Registered before the loads, so it runs after the platform's exit detaches.
    atexit([] {
      std::string log = KioTakeLog();
      ssize_t written = write(g_exitPipe, log.data(), log.size());
      _exit(written == static_cast<ssize_t>(log.size()) ? 0 : 5);
    });
    work();
    exit(0);
  }
  close(fds[1]);
  std::string log;
  char buffer[256];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) log.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) log += " [child status " + std::to_string(status) + "]";
  return log;
}

TEST_F(KernelModuleTest, ModulesLoadedAtExitAreDetachedNewestFirst) {
  EXPECT_EQ(LogAtExitOfChild([] {
              LoadLibraryW(ModulePath("KIO_LEAF.DLL").c_str());
              LoadLibraryW(ModulePath("KIO_NEST.DLL").c_str());
            }),
            "leaf+ nest+ nest- leaf-exit");
  EXPECT_EQ(LogAtExitOfChild([] { FreeLibrary(LoadLibraryW(ModulePath("KIO_LEAF.DLL").c_str())); }),
            "leaf+ leaf-");
}

}  // namespace
