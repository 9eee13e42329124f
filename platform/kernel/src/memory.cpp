// Global, local and heap memory, and VirtualQuery.
//
// Every block is registered in a table, so that a stale or foreign handle or pointer is refused
// with an error instead of corrupting memory, and so that destroying a private heap can free all
// the blocks it still holds.
#include <winbase.h>
#include <winnls.h>
#include <winver.h>

#include <malloc.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zplat/system.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace {

// ---- Global and local memory ----------------------------------------------------------------

struct GlobalBlock {
  void* handle;
  void* data;  // NULL for a discarded (zero-sized) moveable block
  SIZE_T size;
  DWORD locks;
  bool moveable;
};

// A moveable block's handle is the address of a cell holding the block's address, as on Windows.
struct HandleCell {
  void* data;
};

std::mutex gGlobalLock;
std::unordered_map<const void*, GlobalBlock*> gByHandle;  // handle -> block
std::unordered_map<const void*, GlobalBlock*> gByData;    // address -> block

// Large zero-filled blocks get fresh pages of their own, as the Windows heap commits large blocks
// separately: the system hands them out zeroed, so nothing is cleared by hand however often a
// process allocates and frees them (the C library would reuse its own memory and clear it again).
constexpr SIZE_T kFreshPagesBytes = 256 * 1024;
std::mutex gMappedLock;
std::unordered_map<void*, SIZE_T> gMapped;  // address -> mapped length

SIZE_T MappedLength(void* data) {
  std::lock_guard<std::mutex> lock(gMappedLock);
  auto it = gMapped.find(data);
  return it == gMapped.end() ? 0 : it->second;
}

SIZE_T gMappedTotal = 0;

void* AllocateBytes(SIZE_T bytes, bool zero) {
  if (bytes == 0) bytes = 1;
  if (zero && bytes >= kFreshPagesBytes) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    std::lock_guard<std::mutex> lock(gMappedLock);
    gMapped[p] = bytes;
    gMappedTotal += bytes;
    return p;
  }
  return zero ? calloc(1, bytes) : malloc(bytes);
}

void FreeBytes(void* data) {
  if (!data) return;
  {
    std::lock_guard<std::mutex> lock(gMappedLock);
    auto it = gMapped.find(data);
    if (it != gMapped.end()) {
      munmap(data, it->second);
      gMappedTotal -= it->second;
      gMapped.erase(it);
      return;
    }
  }
  free(data);
}

// Resizes a block's memory. In place only when it must not move (growth then succeeds only within
// the bytes already reserved for it).
void* ResizeBytes(void* data, SIZE_T oldSize, SIZE_T newSize, bool mayMove, bool zero) {
  const SIZE_T mapped = MappedLength(data);
  if (!mayMove) {
    if (newSize > (mapped ? mapped : malloc_usable_size(data))) return nullptr;
    if (zero && newSize > oldSize) memset(static_cast<BYTE*>(data) + oldSize, 0, newSize - oldSize);
    return data;
  }
  if (mapped) {
    void* moved = AllocateBytes(newSize, zero);
    if (!moved) return nullptr;
    memcpy(moved, data, oldSize < newSize ? oldSize : newSize);
    if (zero && newSize > oldSize) memset(static_cast<BYTE*>(moved) + oldSize, 0, newSize - oldSize);
    FreeBytes(data);
    return moved;
  }
  void* moved = realloc(data, newSize == 0 ? 1 : newSize);
  if (moved && zero && newSize > oldSize) memset(static_cast<BYTE*>(moved) + oldSize, 0, newSize - oldSize);
  return moved;
}

GlobalBlock* FindByHandle(HGLOBAL h) {
  auto it = gByHandle.find(h);
  return it == gByHandle.end() ? nullptr : it->second;
}

// Runs f on the block of handle h under the table's lock; an unknown handle gives failure and
// ERROR_INVALID_HANDLE.
template <typename R, typename F>
R WithBlock(HGLOBAL h, R failure, F f) {
  std::lock_guard<std::mutex> lock(gGlobalLock);
  GlobalBlock* block = FindByHandle(h);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return failure;
  }
  return f(block);
}

HGLOBAL DoGlobalAlloc(UINT flags, SIZE_T bytes) {
  if (bytes > (SIZE_T)INT64_MAX) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  bool moveable = (flags & GMEM_MOVEABLE) != 0;
  bool zero = (flags & GMEM_ZEROINIT) != 0;
  void* data = nullptr;
  if (!moveable || bytes > 0) {
    data = AllocateBytes(bytes, zero);
    if (!data) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  }
  HGLOBAL handle = moveable ? new HandleCell{data} : data;
  auto* block = new GlobalBlock{handle, data, bytes, 0, moveable};
  std::lock_guard<std::mutex> lock(gGlobalLock);
  gByHandle[handle] = block;
  if (data) gByData[data] = block;
  return handle;
}

LPVOID DoGlobalLock(HGLOBAL h) {
  return WithBlock<LPVOID>(h, nullptr, [&](GlobalBlock* block) -> LPVOID {
    if (!block->moveable) return block->data;
    if (!block->data) {
      SetLastError(ERROR_DISCARDED);
      return nullptr;
    }
    if (block->locks < GMEM_LOCKCOUNT) ++block->locks;
    return block->data;
  });
}

// TRUE while the block stays locked; FALSE with NO_ERROR when the last lock went away, FALSE with
// ERROR_NOT_LOCKED when it was not locked (always so for fixed blocks).
BOOL DoGlobalUnlock(HGLOBAL h) {
  return WithBlock<BOOL>(h, FALSE, [&](GlobalBlock* block) -> BOOL {
    if (!block->moveable || block->locks == 0) {
      SetLastError(ERROR_NOT_LOCKED);
      return FALSE;
    }
    if (--block->locks == 0) {
      SetLastError(NO_ERROR);
      return FALSE;
    }
    return TRUE;
  });
}

HGLOBAL DoGlobalHandle(LPCVOID p) {
  std::lock_guard<std::mutex> lock(gGlobalLock);
  auto it = gByData.find(p);
  if (it != gByData.end()) return it->second->handle;
  if (FindByHandle(const_cast<void*>(p))) return const_cast<void*>(p);  // already a handle
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

SIZE_T DoGlobalSize(HGLOBAL h) {
  return WithBlock<SIZE_T>(h, 0, [&](GlobalBlock* block) -> SIZE_T { return block->size; });
}

UINT DoGlobalFlags(HGLOBAL h) {
  return WithBlock<UINT>(h, GMEM_INVALID_HANDLE, [&](GlobalBlock* block) -> UINT {
    return block->locks | (block->moveable && !block->data ? GMEM_DISCARDED : 0);
  });
}

HGLOBAL DoGlobalFree(HGLOBAL h) {
  if (!h) return nullptr;
  return WithBlock<HGLOBAL>(h, h, [&](GlobalBlock* block) -> HGLOBAL {
    gByHandle.erase(h);
    if (block->data) gByData.erase(block->data);
    if (block->moveable) delete static_cast<HandleCell*>(h);
    FreeBytes(block->data);
    delete block;
    return nullptr;
  });
}

HGLOBAL DoGlobalReAlloc(HGLOBAL h, SIZE_T bytes, UINT flags) {
  return WithBlock<HGLOBAL>(h, nullptr, [&](GlobalBlock* block) -> HGLOBAL {
    if (flags & GMEM_MODIFY) return h;  // only attributes change; nothing of them is kept
    bool zero = (flags & GMEM_ZEROINIT) != 0;
    if (block->moveable) {
      if (bytes == 0) {  // discard: the handle stays valid, the memory goes
        if (block->locks > 0) {
          SetLastError(ERROR_NOT_ENOUGH_MEMORY);
          return nullptr;
        }
        if (block->data) gByData.erase(block->data);
        FreeBytes(block->data);
        block->data = nullptr;
        block->size = 0;
        static_cast<HandleCell*>(h)->data = nullptr;
        return h;
      }
      void* data = block->data ? ResizeBytes(block->data, block->size, bytes,
                                             block->locks == 0 || (flags & GMEM_MOVEABLE), zero)
                               : AllocateBytes(bytes, zero);
      if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
      }
      if (block->data) gByData.erase(block->data);
      gByData[data] = block;
      block->data = data;
      block->size = bytes;
      static_cast<HandleCell*>(h)->data = data;
      return h;
    }
    // A fixed block moves only when the caller allows it with GMEM_MOVEABLE.
    void* data = ResizeBytes(block->data, block->size, bytes, (flags & GMEM_MOVEABLE) != 0, zero);
    if (!data) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    gByHandle.erase(block->data);
    gByData.erase(block->data);
    block->handle = data;
    block->data = data;
    block->size = bytes;
    gByHandle[data] = block;
    gByData[data] = block;
    return data;
  });
}

// ---- Heaps ------------------------------------------------------------------------------------

constexpr uint32_t kHeapMagic = 0x5A484550;  // "ZHEP"

struct Heap {
  uint32_t magic;
  bool isProcessHeap;
  SIZE_T maximum;  // 0: growable
  SIZE_T total;
  std::unordered_map<void*, SIZE_T> blocks;  // address -> requested size
};

std::mutex gHeapLock;
std::unordered_set<Heap*> gHeaps;

Heap* ProcessHeap() {
  // Created on first use and never destroyed (HeapDestroy refuses it).
  static Heap* heap = [] {
    auto* h = new Heap{kHeapMagic, true, 0, 0, {}};
    std::lock_guard<std::mutex> lock(gHeapLock);
    gHeaps.insert(h);
    return h;
  }();
  return heap;
}

// Looks the heap up under gHeapLock (held by the caller).
Heap* FindHeap(HANDLE h) {
  auto* heap = static_cast<Heap*>(h);
  if (!heap || !gHeaps.count(heap)) return nullptr;
  return heap;
}

}  // namespace

ZPLAT_API HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  return DoGlobalAlloc(uFlags, dwBytes);
}
ZPLAT_API HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
  return DoGlobalReAlloc(hMem, dwBytes, uFlags);
}
ZPLAT_API LPVOID WINAPI GlobalLock(HGLOBAL hMem) {
  return DoGlobalLock(hMem);
}
ZPLAT_API BOOL WINAPI GlobalUnlock(HGLOBAL hMem) {
  return DoGlobalUnlock(hMem);
}
ZPLAT_API HGLOBAL WINAPI GlobalHandle(LPCVOID pMem) {
  return DoGlobalHandle(pMem);
}
ZPLAT_API SIZE_T WINAPI GlobalSize(HGLOBAL hMem) {
  return DoGlobalSize(hMem);
}
ZPLAT_API UINT WINAPI GlobalFlags(HGLOBAL hMem) {
  return DoGlobalFlags(hMem);
}
ZPLAT_API HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) {
  return DoGlobalFree(hMem);
}

ZPLAT_API HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes) {
  return DoGlobalAlloc(uFlags, uBytes);
}
ZPLAT_API HLOCAL WINAPI LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags) {
  return DoGlobalReAlloc(hMem, uBytes, uFlags);
}
ZPLAT_API LPVOID WINAPI LocalLock(HLOCAL hMem) {
  return DoGlobalLock(hMem);
}
ZPLAT_API BOOL WINAPI LocalUnlock(HLOCAL hMem) {
  return DoGlobalUnlock(hMem);
}
ZPLAT_API HLOCAL WINAPI LocalHandle(LPCVOID pMem) {
  return DoGlobalHandle(pMem);
}
ZPLAT_API SIZE_T WINAPI LocalSize(HLOCAL hMem) {
  return DoGlobalSize(hMem);
}
ZPLAT_API UINT WINAPI LocalFlags(HLOCAL hMem) {
  return DoGlobalFlags(hMem);
}
ZPLAT_API HLOCAL WINAPI LocalFree(HLOCAL hMem) {
  return DoGlobalFree(hMem);
}

ZPLAT_API HANDLE WINAPI GetProcessHeap(void) {
  return ProcessHeap();
}

ZPLAT_API HANDLE WINAPI HeapCreate(DWORD flOptions, SIZE_T dwInitialSize, SIZE_T dwMaximumSize) {
  if (dwMaximumSize != 0 && dwInitialSize > dwMaximumSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* heap = new Heap{kHeapMagic, false, dwMaximumSize, 0, {}};
  std::lock_guard<std::mutex> lock(gHeapLock);
  gHeaps.insert(heap);
  return heap;
}

ZPLAT_API BOOL WINAPI HeapDestroy(HANDLE hHeap) {
  std::lock_guard<std::mutex> lock(gHeapLock);
  Heap* heap = FindHeap(hHeap);
  if (!heap || heap->isProcessHeap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  for (auto& [p, size] : heap->blocks) FreeBytes(p);
  gHeaps.erase(heap);
  delete heap;
  return TRUE;
}

ZPLAT_API LPVOID WINAPI HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes) {
  std::lock_guard<std::mutex> lock(gHeapLock);
  Heap* heap = FindHeap(hHeap);
  if (!heap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (dwBytes > (SIZE_T)INT64_MAX || (heap->maximum != 0 && heap->total + dwBytes > heap->maximum)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* p = AllocateBytes(dwBytes, (dwFlags & HEAP_ZERO_MEMORY) != 0);
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  heap->blocks[p] = dwBytes;
  heap->total += dwBytes;
  return p;
}

ZPLAT_API LPVOID WINAPI HeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem, SIZE_T dwBytes) {
  std::lock_guard<std::mutex> lock(gHeapLock);
  Heap* heap = FindHeap(hHeap);
  if (!heap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto it = heap->blocks.find(lpMem);
  if (it == heap->blocks.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SIZE_T oldSize = it->second;
  if (dwBytes > (SIZE_T)INT64_MAX ||
      (heap->maximum != 0 && dwBytes > oldSize && heap->total + (dwBytes - oldSize) > heap->maximum)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* p = ResizeBytes(lpMem, oldSize, dwBytes, (dwFlags & HEAP_REALLOC_IN_PLACE_ONLY) == 0,
                        (dwFlags & HEAP_ZERO_MEMORY) != 0);
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  heap->blocks.erase(it);
  heap->blocks[p] = dwBytes;
  heap->total = heap->total - oldSize + dwBytes;
  return p;
}

ZPLAT_API BOOL WINAPI HeapFree(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem) {
  std::lock_guard<std::mutex> lock(gHeapLock);
  Heap* heap = FindHeap(hHeap);
  if (!heap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!lpMem) return TRUE;
  auto it = heap->blocks.find(lpMem);
  if (it == heap->blocks.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  heap->total -= it->second;
  heap->blocks.erase(it);
  FreeBytes(lpMem);
  return TRUE;
}

ZPLAT_API SIZE_T WINAPI HeapSize(HANDLE hHeap, DWORD dwFlags, LPCVOID lpMem) {
  std::lock_guard<std::mutex> lock(gHeapLock);
  Heap* heap = FindHeap(hHeap);
  auto it = heap ? heap->blocks.find(const_cast<void*>(lpMem)) : decltype(heap->blocks)::iterator{};
  if (!heap || it == heap->blocks.end()) {
    SetLastError(heap ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return (SIZE_T)-1;
  }
  return it->second;
}

ZPLAT_API SIZE_T ZPlatFreshPageBytes(void) {
  std::lock_guard<std::mutex> lock(gMappedLock);
  return gMappedTotal;
}

// ---- VirtualQuery -----------------------------------------------------------------------------

namespace {

// The kernel's answer for one address (PROCMAP_QUERY on /proc/self/maps, Linux 6.11 and later):
// the mapping that holds the address or, with kCoveringOrNext, the first one above it. The
// record is the kernel's, field for field.
struct ProcMapQuery {
  uint64_t size;
  uint64_t queryFlags;
  uint64_t queryAddr;
  uint64_t vmaStart;
  uint64_t vmaEnd;
  uint64_t vmaFlags;
  uint64_t vmaPageSize;
  uint64_t vmaOffset;
  uint64_t inode;
  uint32_t devMajor;
  uint32_t devMinor;
  uint32_t vmaNameSize;
  uint32_t buildIdSize;
  uint64_t vmaNameAddr;
  uint64_t buildIdAddr;
};
static_assert(sizeof(ProcMapQuery) == 104);
constexpr unsigned long kProcMapQuery = _IOWR('f', 17, ProcMapQuery);
constexpr uint64_t kVmaReadable = 0x01, kVmaWritable = 0x02, kVmaExecutable = 0x04;
constexpr uint64_t kCoveringOrNext = 0x10;

std::mutex gMapsLock;
int gMapsFd = -1;           // /proc/self/maps, kept open for the queries
bool gMapsNoQuery = false;  // the kernel does not answer PROCMAP_QUERY: read the text instead

// A forked child holds its parent's file, which describes the parent: the child opens its own.
// The lock is held across the fork, so that no other thread is inside a query at that moment.
void LockMapsForFork() {
  gMapsLock.lock();
}
void UnlockMapsInParent() {
  gMapsLock.unlock();
}
void ForgetMapsInChild() {
  if (gMapsFd >= 0) close(gMapsFd);
  gMapsFd = -1;
  gMapsLock.unlock();
}

DWORD ProtectionOf(bool r, bool w, bool x) {
  if (x) return w ? PAGE_EXECUTE_READWRITE : r ? PAGE_EXECUTE_READ : PAGE_EXECUTE;
  if (w) return PAGE_READWRITE;
  return r ? PAGE_READONLY : PAGE_NOACCESS;
}

// A mapped range is committed memory with its protection; a gap is free memory up to the next
// mapping.
void DescribeMapping(uintptr_t page, uintptr_t start, uintptr_t end, bool r, bool w, bool x, bool fileBacked,
                     MEMORY_BASIC_INFORMATION* info) {
  info->AllocationBase = reinterpret_cast<PVOID>(start);
  info->AllocationProtect = ProtectionOf(r, w, x);
  info->RegionSize = end - page;
  info->State = MEM_COMMIT;
  info->Protect = info->AllocationProtect;
  info->Type = fileBacked ? (x ? MEM_IMAGE : MEM_MAPPED) : MEM_PRIVATE;
}

// 1 answered, 0 the kernel cannot be asked (the caller reads the text), -1 the query failed.
int QueryKernel(uintptr_t address, uintptr_t page, uintptr_t userEnd, MEMORY_BASIC_INFORMATION* info) {
  std::lock_guard<std::mutex> lock(gMapsLock);
  if (gMapsNoQuery) return 0;
  if (gMapsFd < 0) {
    static const bool registered = pthread_atfork(LockMapsForFork, UnlockMapsInParent, ForgetMapsInChild) == 0;
    if (!registered) return 0;
    gMapsFd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (gMapsFd < 0) return -1;
  }
  ProcMapQuery q = {};
  q.size = sizeof q;
  q.queryFlags = kCoveringOrNext;
  q.queryAddr = address;
  if (ioctl(gMapsFd, kProcMapQuery, &q) != 0) {
    if (errno == ENOENT) {
      info->RegionSize = userEnd - page;  // nothing mapped above the address
      return 1;
    }
    if (errno == ENOTTY || errno == EINVAL || errno == EOPNOTSUPP) {
      gMapsNoQuery = true;
      return 0;
    }
    return -1;
  }
  if (q.vmaStart > address) {
    info->RegionSize = static_cast<uintptr_t>(q.vmaStart) - page;
    return 1;
  }
  DescribeMapping(page, static_cast<uintptr_t>(q.vmaStart), static_cast<uintptr_t>(q.vmaEnd),
                  q.vmaFlags & kVmaReadable, q.vmaFlags & kVmaWritable, q.vmaFlags & kVmaExecutable,
                  q.inode != 0, info);
  return 1;
}

// The same answer read from the text of /proc/self/maps, for kernels without the query.
void QueryMapsText(uintptr_t address, uintptr_t page, uintptr_t userEnd, MEMORY_BASIC_INFORMATION* info) {
  uintptr_t gapEnd = userEnd;
  if (FILE* maps = fopen("/proc/self/maps", "r")) {
    char line[512];
    while (fgets(line, sizeof line, maps)) {
      uintptr_t start = 0, end = 0;
      char perms[8] = {};
      unsigned long long offset = 0;
      char dev[16] = {};
      unsigned long long inode = 0;
      if (sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %7s %llx %15s %llu", &start, &end, perms, &offset, dev,
                 &inode) < 3)
        continue;
      if (address >= start && address < end) {
        DescribeMapping(page, start, end, perms[0] == 'r', perms[1] == 'w', perms[2] == 'x', inode != 0, info);
        fclose(maps);
        return;
      }
      if (start > address && start < gapEnd) gapEnd = start;
    }
    fclose(maps);
  }
  info->RegionSize = gapEnd - page;
}

}  // namespace

ZPLAT_API SIZE_T WINAPI VirtualQuery(LPCVOID lpAddress, PMEMORY_BASIC_INFORMATION lpBuffer, SIZE_T dwLength) {
  if (!lpBuffer || dwLength < sizeof(MEMORY_BASIC_INFORMATION)) {
    SetLastError(ERROR_BAD_LENGTH);
    return 0;
  }
  const uintptr_t kPage = 4096;
  const uintptr_t kUserEnd = 0x800000000000ULL;
  uintptr_t address = reinterpret_cast<uintptr_t>(lpAddress);
  if (address >= kUserEnd) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  uintptr_t page = address & ~(kPage - 1);
  MEMORY_BASIC_INFORMATION info = {};
  info.BaseAddress = reinterpret_cast<PVOID>(page);
  info.State = MEM_FREE;
  info.Protect = PAGE_NOACCESS;
  // Asked once per text run and more: the kernel answers for one address far faster than it
  // writes out every mapping of the process.
  if (QueryKernel(address, page, kUserEnd, &info) != 1) {
    info = {};
    info.BaseAddress = reinterpret_cast<PVOID>(page);
    info.State = MEM_FREE;
    info.Protect = PAGE_NOACCESS;
    QueryMapsText(address, page, kUserEnd, &info);
  }
  memcpy(lpBuffer, &info, sizeof info);
  return sizeof info;
}
