// Modules and glyph sets for drivers: EngLoadModule maps a file as a data module, EngFindResource
// finds a resource in it, EngFreeModule releases it; EngComputeGlyphSet builds the FD_GLYPHSET of
// a code page's characters. The resource functions are the window system's (user32.dll), bound at
// run time so that the engine does not depend on the window system at link time.
#include <heapapi.h>
#include <libloaderapi.h>
#include <stringapiset.h>
#include <winbase.h>
#include <winnls.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "engine_internal.h"

namespace {

typedef HRSRC(WINAPI* PFN_FindResourceW)(HMODULE, LPCWSTR, LPCWSTR);
typedef HGLOBAL(WINAPI* PFN_LoadResource)(HMODULE, HRSRC);
typedef LPVOID(WINAPI* PFN_LockResource)(HGLOBAL);
typedef DWORD(WINAPI* PFN_SizeofResource)(HMODULE, HRSRC);

struct ResourceApi {
  PFN_FindResourceW find = nullptr;
  PFN_LoadResource load = nullptr;
  PFN_LockResource lock = nullptr;
  PFN_SizeofResource size = nullptr;
};

const ResourceApi& Resources() {
  static ResourceApi api;
  static std::once_flag once;
  std::call_once(once, [] {
    HMODULE user = LoadLibraryW(u"user32.dll");
    if (!user) return;
    auto get = [&](const char* n) { return reinterpret_cast<void (*)()>(GetProcAddress(user, n)); };
    api.find = reinterpret_cast<PFN_FindResourceW>(get("FindResourceW"));
    api.load = reinterpret_cast<PFN_LoadResource>(get("LoadResource"));
    api.lock = reinterpret_cast<PFN_LockResource>(get("LockResource"));
    api.size = reinterpret_cast<PFN_SizeofResource>(get("SizeofResource"));
  });
  return api;
}

}  // namespace

ZPLAT_API HANDLE APIENTRY EngLoadModule(LPWSTR pwsz) {
  if (!pwsz) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return reinterpret_cast<HANDLE>(LoadLibraryExW(pwsz, nullptr, LOAD_LIBRARY_AS_DATAFILE));
}

ZPLAT_API PVOID APIENTRY EngFindResource(HANDLE h, int iName, int iType, PULONG pulSize) {
  if (pulSize) *pulSize = 0;
  const ResourceApi& api = Resources();
  if (!h || !api.find || !api.load || !api.lock || !api.size) {
    SetLastError(h ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HMODULE m = reinterpret_cast<HMODULE>(h);
  HRSRC r = api.find(m, MAKEINTRESOURCEW(iName), MAKEINTRESOURCEW(iType));
  if (!r) return nullptr;
  HGLOBAL g = api.load(m, r);
  void* p = g ? api.lock(g) : nullptr;
  if (p && pulSize) *pulSize = api.size(m, r);
  return p;
}

ZPLAT_API void APIENTRY EngFreeModule(HANDLE h) {
  if (h) FreeLibrary(reinterpret_cast<HMODULE>(h));
}

// One glyph handle per character code (the handle is the code); runs of consecutive Unicode values.
// The set is one GlobalAlloc block that the caller frees with GlobalFree.
namespace {

// The characters of a range of codes of a code page, by character, each with its code. Worked out
// once per process for each code page and range: drivers ask for the same set for every font.
std::vector<std::pair<WCHAR, HGLYPH>> CodePageCharacters(UINT codePage, INT first, INT count) {
  if (codePage == CP_ACP) codePage = GetACP();
  static std::mutex lock;
  static std::map<std::tuple<UINT, INT, INT>, std::vector<std::pair<WCHAR, HGLYPH>>> known;
  const bool keep = codePage != CP_OEMCP && codePage != CP_MACCP && codePage != CP_THREAD_ACP;
  if (keep) {
    std::lock_guard<std::mutex> g(lock);
    auto it = known.find({codePage, first, count});
    if (it != known.end()) return it->second;
  }
  std::vector<std::pair<WCHAR, HGLYPH>> map;
  for (INT i = 0; i < count; ++i) {
    INT code = first + i;
    char bytes[2];
    int n = 0;
    if (code > 0xFF) bytes[n++] = (char)(code >> 8);
    bytes[n++] = (char)(code & 0xFF);
    WCHAR wc = 0;
    if (MultiByteToWideChar(codePage, 0, bytes, n, &wc, 1) == 1) map.push_back({wc, (HGLYPH)code});
  }
  std::sort(map.begin(), map.end());
  map.erase(std::unique(map.begin(), map.end(), [](auto& a, auto& b) { return a.first == b.first; }),
            map.end());
  if (keep) {
    std::lock_guard<std::mutex> g(lock);
    known[{codePage, first, count}] = map;
  }
  return map;
}

}  // namespace

ZPLAT_API FD_GLYPHSET* APIENTRY EngComputeGlyphSet(INT nCodePage, INT nFirstChar, INT cChars) {
  if (cChars <= 0 || cChars > 65536 || nFirstChar < 0 || nFirstChar + cChars > 65536) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<std::pair<WCHAR, HGLYPH>> map = CodePageCharacters((UINT)nCodePage, nFirstChar, cChars);
  std::vector<std::pair<size_t, size_t>> runs;  // first index, count
  for (size_t i = 0; i < map.size(); ++i) {
    if (!runs.empty() && map[i].first == map[i - 1].first + 1 && runs.back().second < 0xFFFF)
      ++runs.back().second;
    else
      runs.push_back({i, 1});
  }
  size_t runsBytes = offsetof(FD_GLYPHSET, awcrun) + std::max<size_t>(runs.size(), 1) * sizeof(WCRUN);
  size_t total = runsBytes + map.size() * sizeof(HGLYPH);
  auto* gs = static_cast<FD_GLYPHSET*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, total));
  if (!gs) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* handles = reinterpret_cast<HGLYPH*>(reinterpret_cast<BYTE*>(gs) + runsBytes);
  gs->cjThis = (ULONG)total;
  gs->flAccel = GS_8BIT_HANDLES;
  gs->cGlyphsSupported = (ULONG)map.size();
  gs->cRuns = (ULONG)runs.size();
  for (size_t r = 0; r < runs.size(); ++r) {
    gs->awcrun[r].wcLow = map[runs[r].first].first;
    gs->awcrun[r].cGlyphs = (USHORT)runs[r].second;
    gs->awcrun[r].phg = handles + runs[r].first;
  }
  for (size_t i = 0; i < map.size(); ++i) handles[i] = map[i].second;
  return gs;
}
