// Modules: LoadLibrary and friends over dlopen, with DllMain calls and reference counts.
#include <winbase.h>
#include <zplat/host.h>
#include <zplat/modules.h>
#include <zplat/paths.h>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

typedef BOOL(WINAPI* DllMainProc)(HINSTANCE, DWORD, LPVOID);

struct Module {
  void* dl = nullptr;  // one dlopen reference, held for the record's lifetime
  const link_map* map = nullptr;
  std::string linuxPath;
  std::u16string windowsPath;
  LONG references = 0;
  bool pinned = false;
  bool attached = false;
  DllMainProc entry = nullptr;
};

// The system modules' names and the platform libraries that stand for them. A family that takes
// over a module moves or adds its row here.
struct SystemModule {
  const char16_t* name;
  const char* library;
};
const SystemModule kSystemModules[] = {
    {u"kernel32.dll", "libzplat_kernel.so"},  {u"kernelbase.dll", "libzplat_kernel.so"},
    {u"ntdll.dll", "libzplat_kernel.so"},     {u"version.dll", "libzplat_kernel.so"},
    {u"user32.dll", "libzplat_user.so"},      {u"shlwapi.dll", "libzplat_user.so"},
    {u"uxtheme.dll", "libzplat_user.so"},     {u"hhctrl.ocx", "libzplat_user.so"},
    {u"shell32.dll", "libzplat_user.so"},     {u"ole32.dll", "libzplat_user.so"},
    {u"comctl32.dll", "libzplat_comctl.so"},  {u"compstui.dll", "libzplat_comctl.so"},
    {u"comdlg32.dll", "libzplat_user.so"},    {u"gdi32.dll", "libzplat_gdi.so"},
    {u"advapi32.dll", "libzplat_advapi.so"},  {u"setupapi.dll", "libzplat_advapi.so"},
    {u"wininet.dll", "libzplat_advapi.so"},   {u"netapi32.dll", "libzplat_netapi.so"},
    {u"wintrust.dll", "libzplat_advapi.so"},
    {u"winspool.drv", "libzplat_spooler.so"}, {u"spoolss.dll", "libzplat_spooler.so"},
    {u"win32k.sys", "libzplat_engine.so"},    {nullptr, nullptr},
};

// The loader lock: held while DllMain runs, recursive so that a DllMain may load and free modules.
std::recursive_mutex& LoaderLock() {
  static std::recursive_mutex* lock = new std::recursive_mutex;
  return *lock;
}

std::vector<Module*>& Table() {
  static std::vector<Module*>* table = new std::vector<Module*>;
  return *table;
}

// Modules still attached when the process ends, in attach order. Windows sends each of them its
// process detach at exit (with a non-null reserved argument); here every attach arms one exit
// handler, so the handlers run in reverse attach order, each before the objects that attach made
// are destroyed. A module freed in the meantime leaves an empty slot.
std::vector<Module*>& ExitOrder() {
  static std::vector<Module*>* order = new std::vector<Module*>;
  return *order;
}

void DetachLatestAtExit() {
  std::lock_guard<std::recursive_mutex> lock(LoaderLock());
  if (ExitOrder().empty()) return;
  Module* module = ExitOrder().back();
  ExitOrder().pop_back();
  if (module == nullptr || !module->attached) return;
  module->attached = false;
  if (module->entry) module->entry(reinterpret_cast<HINSTANCE>(module), DLL_PROCESS_DETACH, reinterpret_cast<LPVOID>(1));
}

void ArmExitDetach(Module* module) {
  ExitOrder().push_back(module);
  std::atexit(DetachLatestAtExit);
}

void DisarmExitDetach(Module* module) {
  std::replace(ExitOrder().begin(), ExitOrder().end(), module, static_cast<Module*>(nullptr));
}

Module* Find(HMODULE handle) {
  for (Module* module : Table()) {
    if (reinterpret_cast<HMODULE>(module) == handle) return module;
  }
  return nullptr;
}

Module* FindByMap(const link_map* map) {
  for (Module* module : Table()) {
    if (module->map == map) return module;
  }
  return nullptr;
}

HMODULE AsHandle(Module* module) {
  return reinterpret_cast<HMODULE>(module);
}

const link_map* MapOf(void* dl) {
  link_map* map = nullptr;
  if (dlinfo(dl, RTLD_DI_LINKMAP, &map) != 0) return nullptr;
  return map;
}

const link_map* MapOfAddress(const void* address) {
  Dl_info info;
  link_map* map = nullptr;
  if (address == nullptr || dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0)
    return nullptr;
  return map;
}

std::string ProgramPath() {
  char buffer[4096];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (length <= 0) return "/";
  return std::string(buffer, static_cast<size_t>(length));
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string PlatformFolder() {
  Dl_info info;
  if (dladdr(reinterpret_cast<const void*>(&LoadLibraryW), &info) == 0 || info.dli_fname == nullptr)
    return ".";
  return FolderOf(info.dli_fname);
}

// A new record for an object that is loaded already; never unloaded, no DllMain calls.
Module* AddPinned(void* dl, const std::string& linuxPath) {
  Module* module = new Module;
  module->dl = dl;
  module->map = MapOf(dl);
  module->linuxPath = linuxPath;
  module->windowsPath = zplat::WindowsPathFromLinux(linuxPath);
  module->pinned = true;
  module->attached = true;
  Table().push_back(module);
  return module;
}

Module* Program() {
  const link_map* map = MapOf(dlopen(nullptr, RTLD_NOW));
  if (Module* module = FindByMap(map)) return module;
  return AddPinned(dlopen(nullptr, RTLD_NOW), ProgramPath());
}

// The record of a module that is loaded in the process (through LoadLibrary or not).
Module* RecordOfLoaded(const link_map* map) {
  if (map == nullptr) return nullptr;
  if (Module* module = FindByMap(map)) return module;
  if (map == MapOf(dlopen(nullptr, RTLD_NOW))) return Program();
  void* dl = dlopen(map->l_name, RTLD_NOW | RTLD_NOLOAD);
  if (dl == nullptr) return nullptr;
  return AddPinned(dl, map->l_name);
}

// Looks a symbol up in the module's own object only: dlsym also searches the objects the module
// depends on, so the symbol must lie in the module itself.
void* OwnSymbol(Module* module, const char* name) {
  dlerror();
  void* symbol = dlsym(module->dl, name);
  if (symbol == nullptr) return nullptr;
  return MapOfAddress(symbol) == module->map ? symbol : nullptr;
}

bool IsBareName(std::u16string_view name) {
  return name.find_first_of(u"\\/:") == std::u16string_view::npos;
}

std::u16string_view FileNamePart(std::u16string_view path) {
  size_t cut = path.find_last_of(u"\\/");
  return cut == std::u16string_view::npos ? path : path.substr(cut + 1);
}

// Windows' naming rule: no extension means ".dll"; a trailing dot means no extension at all.
std::u16string WithExtension(std::u16string_view name) {
  std::u16string result(name);
  std::u16string_view file = FileNamePart(name);
  if (!file.empty() && file.back() == u'.') {
    result.pop_back();
  } else if (file.find(u'.') == std::u16string_view::npos) {
    result += u".dll";
  }
  return result;
}

const char* SystemLibrary(std::u16string_view bareName) {
  for (const SystemModule* row = kSystemModules; row->name; ++row) {
    if (zplat::EqualNoCase(row->name, bareName)) return row->library;
  }
  return nullptr;
}

// The help engine is no known module of the system: its bare name follows the search order.
bool IsKnownModule(std::u16string_view bareName) { return !zplat::EqualNoCase(bareName, u"hhctrl.ocx"); }

bool IsFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

Module* FindByLinuxPath(const std::string& path) {
  for (Module* module : Table()) {
    if (module->linuxPath == path) return module;
  }
  return nullptr;
}

Module* FindByBaseName(std::u16string_view name) {
  for (Module* module : Table()) {
    if (zplat::EqualNoCase(FileNamePart(module->windowsPath), name)) return module;
  }
  return nullptr;
}

// Where LoadLibrary finds a module: its Linux path, or the loaded module a bare name means.
DWORD Locate(LPCWSTR name, std::string* path, Module** loaded) {
  *loaded = nullptr;
  std::u16string wanted = WithExtension(name);
  if (!IsBareName(wanted)) {
    DWORD error = zplat::HostPathFromWindows(wanted.c_str(), path);
    if (error != ERROR_SUCCESS) return error == ERROR_PATH_NOT_FOUND ? ERROR_MOD_NOT_FOUND : error;
    if (IsFile(*path)) return ERROR_SUCCESS;
    // A system module named by its place in the system folder is the platform library.
    const size_t slash = path->rfind('/');
    const std::u16string base = zplat::Utf16FromUtf8(path->substr(slash + 1));
    const char* library = SystemLibrary(base);
    if (library && slash != std::string::npos &&
        zplat::EqualNoCase(zplat::Utf16FromUtf8(path->substr(0, slash)),
                           zplat::Utf16FromUtf8(zplat::HostPath("windows/system32")))) {
      *path = PlatformFolder() + "/" + library;
      return IsFile(*path) ? ERROR_SUCCESS : ERROR_MOD_NOT_FOUND;
    }
    return ERROR_MOD_NOT_FOUND;
  }
  // A module that is not one of the system's known modules is looked for in the program's folder
  // first, as Windows does: a file of that name there is the one loaded.
  if (SystemLibrary(wanted) && !IsKnownModule(wanted)) {
    std::string local = zplat::MatchExistingCase(FolderOf(ProgramPath()) + "/" + zplat::Utf8FromUtf16(wanted));
    if (IsFile(local)) {
      *path = local;
      return ERROR_SUCCESS;
    }
  }
  if (const char* library = SystemLibrary(wanted)) {
    *path = PlatformFolder() + "/" + library;
    return IsFile(*path) ? ERROR_SUCCESS : ERROR_MOD_NOT_FOUND;
  }
  if ((*loaded = FindByBaseName(wanted)) != nullptr) return ERROR_SUCCESS;
  std::string file = zplat::Utf8FromUtf16(wanted);
  char cwd[4096];
  std::string folders[] = {FolderOf(ProgramPath()), getcwd(cwd, sizeof(cwd)) ? cwd : "."};
  for (const std::string& folder : folders) {
    *path = zplat::MatchExistingCase(folder + "/" + file);
    if (IsFile(*path)) return ERROR_SUCCESS;
  }
  return ERROR_MOD_NOT_FOUND;
}

// The machine the process runs on: a module built for another one is no module of this process.
#if defined(__x86_64__)
constexpr unsigned kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr unsigned kMachine = EM_386;
#else
#error "no ELF machine number for this processor"
#endif

// Reads exactly `size` bytes at `offset`; false when the file ends before them.
bool ReadAt(int fd, uint64_t offset, void* out, size_t size) {
  char* at = static_cast<char*>(out);
  while (size > 0) {
    ssize_t got = pread(fd, at, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += got;
    offset += static_cast<uint64_t>(got);
    size -= static_cast<size_t>(got);
  }
  return true;
}

// Whether [offset, offset + size) lies inside a file of `fileSize` bytes.
bool Inside(uint64_t offset, uint64_t size, uint64_t fileSize) {
  return offset <= fileSize && size <= fileSize - offset;
}

// Checks a module file against its own headers before it is mapped, as the Windows loader checks
// an image: a shared object of this machine whose program headers, loaded segments and section
// table all lie inside the file. A file cut short would otherwise be mapped and fault (SIGBUS)
// at the first touch of a page past its end.
DWORD CheckModuleFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ERROR_MOD_NOT_FOUND;
  struct stat info;
  ElfW(Ehdr) header;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !ReadAt(fd, 0, &header, sizeof(header))) {
    close(fd);
    return ERROR_BAD_EXE_FORMAT;
  }
  uint64_t fileSize = static_cast<uint64_t>(info.st_size);
  bool sound = std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
#if __SIZEOF_POINTER__ == 8
               header.e_ident[EI_CLASS] == ELFCLASS64 &&
#else
               header.e_ident[EI_CLASS] == ELFCLASS32 &&
#endif
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
               header.e_ident[EI_DATA] == ELFDATA2LSB &&
#else
               header.e_ident[EI_DATA] == ELFDATA2MSB &&
#endif
               header.e_ident[EI_VERSION] == EV_CURRENT && header.e_type == ET_DYN &&
               header.e_machine == kMachine && header.e_ehsize == sizeof(ElfW(Ehdr)) &&
               header.e_phentsize == sizeof(ElfW(Phdr)) && header.e_phnum > 0 &&
               Inside(header.e_phoff, uint64_t(header.e_phnum) * sizeof(ElfW(Phdr)), fileSize) &&
               (header.e_shoff == 0 ||
                (header.e_shentsize == sizeof(ElfW(Shdr)) &&
                 Inside(header.e_shoff, uint64_t(header.e_shnum) * sizeof(ElfW(Shdr)), fileSize)));
  if (sound) {
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    sound = ReadAt(fd, header.e_phoff, segments.data(), segments.size() * sizeof(ElfW(Phdr)));
    bool loads = false;
    for (size_t i = 0; sound && i < segments.size(); ++i) {
      const ElfW(Phdr)& segment = segments[i];
      if (segment.p_type == PT_LOAD) {
        loads = true;
        sound = segment.p_filesz <= segment.p_memsz;
      }
      // Every segment the loader or the program reads from the file must lie inside it.
      if (sound && segment.p_type != PT_GNU_STACK && segment.p_filesz != 0)
        sound = Inside(segment.p_offset, segment.p_filesz, fileSize);
    }
    sound = sound && loads;
  }
  if (sound && header.e_shoff != 0) {
    std::vector<ElfW(Shdr)> sections(header.e_shnum);
    sound = ReadAt(fd, header.e_shoff, sections.data(), sections.size() * sizeof(ElfW(Shdr)));
    for (size_t i = 0; sound && i < sections.size(); ++i) {
      if (sections[i].sh_type != SHT_NOBITS && sections[i].sh_type != SHT_NULL)
        sound = Inside(sections[i].sh_offset, sections[i].sh_size, fileSize);
    }
  }
  close(fd);
  return sound ? ERROR_SUCCESS : ERROR_BAD_EXE_FORMAT;
}

// Why dlopen refused a file that exists and looks like a shared object: something it needs is
// missing.
DWORD DlopenError() {
  const char* message = dlerror();
  if (message && std::strstr(message, "undefined symbol")) return ERROR_PROC_NOT_FOUND;
  return ERROR_MOD_NOT_FOUND;
}

std::atomic<unsigned long> gUnloads{0};

void Unload(Module* module) {
  DisarmExitDetach(module);
  Table().erase(std::find(Table().begin(), Table().end(), module));
  dlclose(module->dl);
  delete module;
  ++gUnloads;
}

bool Attach(Module* module) {
  module->attached = true;
  if (module->entry == nullptr) return true;
  if (module->entry(reinterpret_cast<HINSTANCE>(module), DLL_PROCESS_ATTACH, nullptr)) {
    ArmExitDetach(module);
    return true;
  }
  // As on Windows, a module whose attach fails is told to detach before it goes.
  module->entry(reinterpret_cast<HINSTANCE>(module), DLL_PROCESS_DETACH, nullptr);
  module->attached = false;
  return false;
}

Module* Resolve(HMODULE handle) {
  return handle == nullptr ? Program() : Find(handle);
}

// Finds a loaded module by name as GetModuleHandle does.
Module* ByName(LPCWSTR name) {
  std::u16string wanted = WithExtension(name);
  if (IsBareName(wanted)) {
    if (const char* library = SystemLibrary(wanted)) {
      std::string path = PlatformFolder() + "/" + library;
      if (Module* module = FindByLinuxPath(path)) return module;
      void* dl = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
      return dl ? RecordOfLoaded(MapOf(dl)) : nullptr;
    }
    return FindByBaseName(wanted);
  }
  std::u16string full;
  if (zplat::FullWindowsPath(wanted.c_str(), &full) != ERROR_SUCCESS) return nullptr;
  for (Module* module : Table()) {
    if (zplat::EqualNoCase(module->windowsPath, full)) return module;
  }
  return nullptr;
}

}  // namespace

ZPLAT_API HMODULE WINAPI LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags) {
  if (lpLibFileName == nullptr || lpLibFileName[0] == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool withoutEntry = (dwFlags & (DONT_RESOLVE_DLL_REFERENCES | LOAD_LIBRARY_AS_DATAFILE |
                                  LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE)) != 0;
  std::lock_guard<std::recursive_mutex> lock(LoaderLock());
  std::string path;
  Module* module = nullptr;
  DWORD error = Locate(lpLibFileName, &path, &module);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return nullptr;
  }
  if (module == nullptr) module = FindByLinuxPath(path);
  if (module == nullptr) {
    if ((error = CheckModuleFile(path)) != ERROR_SUCCESS) {
      SetLastError(error);
      return nullptr;
    }
    void* dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (dl == nullptr) {
      SetLastError(DlopenError());
      return nullptr;
    }
    // The same object under another name (a link, another spelling) is the same module.
    module = FindByMap(MapOf(dl));
    if (module != nullptr) {
      dlclose(dl);
    } else {
      module = new Module;
      module->dl = dl;
      module->map = MapOf(dl);
      module->linuxPath = path;
      module->windowsPath = zplat::WindowsPathFromLinux(path);
      module->entry = reinterpret_cast<DllMainProc>(OwnSymbol(module, "DllMain"));
      Table().push_back(module);
    }
  }
  ++module->references;
  if (!withoutEntry && !module->attached && !Attach(module)) {
    if (--module->references == 0 && !module->pinned) Unload(module);
    SetLastError(ERROR_DLL_INIT_FAILED);
    return nullptr;
  }
  return AsHandle(module);
}

ZPLAT_API HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName) {
  return LoadLibraryExW(lpLibFileName, nullptr, 0);
}

ZPLAT_API BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
  std::lock_guard<std::recursive_mutex> lock(LoaderLock());
  Module* module = Find(hLibModule);
  if (module == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  if (module->references > 0) --module->references;
  if (module->references > 0 || module->pinned) return TRUE;
  // The module stays in the table while its DllMain sees the detach, so that it can still find
  // itself (and free what it loaded).
  if (module->attached && module->entry)
    module->entry(reinterpret_cast<HINSTANCE>(module), DLL_PROCESS_DETACH, nullptr);
  module->attached = false;
  Unload(module);
  return TRUE;
}

ZPLAT_API FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  std::lock_guard<std::recursive_mutex> lock(LoaderLock());
  Module* module = Resolve(hModule);
  if (module == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  if (lpProcName == nullptr || IS_INTRESOURCE(lpProcName) || !module->attached) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void* symbol = OwnSymbol(module, lpProcName);
  if (symbol == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

ZPLAT_API DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  std::u16string path;
  {
    std::lock_guard<std::recursive_mutex> lock(LoaderLock());
    Module* module = Resolve(hModule);
    if (module == nullptr) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    path = module->windowsPath;
  }
  if (lpFilename == nullptr || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() < nSize) {
    std::copy(path.begin(), path.end(), lpFilename);
    lpFilename[path.size()] = 0;
    return static_cast<DWORD>(path.size());
  }
  std::copy(path.begin(), path.begin() + (nSize - 1), lpFilename);
  lpFilename[nSize - 1] = 0;
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return nSize;
}

ZPLAT_API HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName) {
  std::lock_guard<std::recursive_mutex> lock(LoaderLock());
  Module* module = lpModuleName == nullptr ? Program() : ByName(lpModuleName);
  if (module == nullptr) SetLastError(ERROR_MOD_NOT_FOUND);
  return AsHandle(module);
}

ZPLAT_API BOOL WINAPI GetModuleHandleExW(DWORD dwFlags, LPCWSTR lpModuleName, HMODULE* phModule) {
  if (phModule) *phModule = nullptr;
  if (phModule == nullptr || ((dwFlags & GET_MODULE_HANDLE_EX_FLAG_PIN) &&
                              (dwFlags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::recursive_mutex> lock(LoaderLock());
  Module* module;
  if (dwFlags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) {
    module = Find(ZPlatModuleFromAddress(lpModuleName));
  } else {
    module = lpModuleName == nullptr ? Program() : ByName(lpModuleName);
  }
  if (module == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  if (dwFlags & GET_MODULE_HANDLE_EX_FLAG_PIN) {
    module->pinned = true;
  } else if (!(dwFlags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT)) {
    ++module->references;
  }
  *phModule = AsHandle(module);
  return TRUE;
}

ZPLAT_API BOOL WINAPI DisableThreadLibraryCalls(HMODULE hLibModule) {
  std::lock_guard<std::recursive_mutex> lock(LoaderLock());
  if (Find(hLibModule) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

ZPLAT_API void* ZPlatModuleDlHandle(HMODULE module) {
  std::lock_guard<std::recursive_mutex> lock(LoaderLock());
  Module* record = Resolve(module);
  return record ? record->dl : nullptr;
}

ZPLAT_API unsigned long ZPlatModuleUnloads() {
  return gUnloads.load();
}

ZPLAT_API HMODULE ZPlatModuleFromAddress(const void* address) {
  std::lock_guard<std::recursive_mutex> lock(LoaderLock());
  Module* module = RecordOfLoaded(MapOfAddress(address));
  if (module == nullptr) SetLastError(ERROR_MOD_NOT_FOUND);
  return AsHandle(module);
}

std::vector<zplat::ModuleInfo> zplat::LoadedModules() {
  std::lock_guard<std::recursive_mutex> lock(LoaderLock());
  std::vector<ModuleInfo> list;
  for (Module* module : Table()) {
    list.push_back({AsHandle(module), module->linuxPath, module->windowsPath, module->references,
                    module->pinned, module->attached});
  }
  return list;
}

// Activation contexts: one harmless token stands for every context.
namespace {
char gActivationContext;
}

ZPLAT_API HANDLE WINAPI CreateActCtxW(PCACTCTXW pActCtx) {
  if (pActCtx == nullptr || pActCtx->cbSize < sizeof(ULONG) + sizeof(DWORD) + sizeof(LPCWSTR)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  return &gActivationContext;
}

ZPLAT_API BOOL WINAPI ActivateActCtx(HANDLE hActCtx, ULONG_PTR* lpCookie) {
  if (lpCookie) *lpCookie = reinterpret_cast<ULONG_PTR>(&gActivationContext);
  return TRUE;
}

ZPLAT_API BOOL WINAPI DeactivateActCtx(DWORD dwFlags, ULONG_PTR ulCookie) {
  return TRUE;
}

ZPLAT_API void WINAPI ReleaseActCtx(HANDLE hActCtx) {}
