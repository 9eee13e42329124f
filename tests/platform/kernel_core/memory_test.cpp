// Global, local and heap memory and VirtualQuery.
#include <gtest/gtest.h>
#include <winbase.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

TEST(GlobalMemory, FixedBlockIsItsOwnHandleAndZeroInitWorks) {
  HGLOBAL h = GlobalAlloc(GPTR, 100);
  ASSERT_NE(h, nullptr);
  BYTE* p = static_cast<BYTE*>(GlobalLock(h));
  EXPECT_EQ(p, h);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(p[i], 0) << i;
  EXPECT_EQ(GlobalSize(h), 100u);
  EXPECT_EQ(GlobalHandle(p), h);
  // A fixed block keeps no lock count.
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_LOCKED);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, MoveableHandleLockCountsAndGlobalHandleRoundTrip) {
  HGLOBAL h = GlobalAlloc(GHND, 64);
  ASSERT_NE(h, nullptr);
  BYTE* p = static_cast<BYTE*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_NE(static_cast<void*>(p), h);  // the handle is not the address
  EXPECT_EQ(p[63], 0);
  EXPECT_EQ(GlobalLock(h), p);  // second lock, same address
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
  EXPECT_EQ(GlobalHandle(p), h);  // the locked address leads back to its handle
  EXPECT_TRUE(GlobalUnlock(h));   // still locked once
  SetLastError(12345);
  EXPECT_FALSE(GlobalUnlock(h));  // last lock gone
  EXPECT_EQ(GetLastError(), (DWORD)NO_ERROR);
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_LOCKED);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, ReAllocKeepsContentsAndZeroesGrowth) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 16);
  BYTE* p = static_cast<BYTE*>(GlobalLock(h));
  memset(p, 0xAB, 16);
  GlobalUnlock(h);
  ASSERT_EQ(GlobalReAlloc(h, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT), h);  // moveable keeps its handle
  EXPECT_EQ(GlobalSize(h), 4096u);
  p = static_cast<BYTE*>(GlobalLock(h));
  EXPECT_EQ(p[15], 0xAB);
  EXPECT_EQ(p[16], 0);
  EXPECT_EQ(p[4095], 0);
  EXPECT_EQ(GlobalHandle(p), h);
  GlobalUnlock(h);
  GlobalFree(h);

  // A fixed block moves only with GMEM_MOVEABLE; the new address is the new handle.
  HGLOBAL f = GlobalAlloc(GMEM_FIXED, 8);
  memset(f, 0x11, 8);
  EXPECT_EQ(GlobalReAlloc(f, 1 << 20, 0), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
  HGLOBAL g = GlobalReAlloc(f, 1 << 20, GMEM_MOVEABLE);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(static_cast<BYTE*>(g)[7], 0x11);
  EXPECT_EQ(GlobalHandle(g), g);
  EXPECT_EQ(GlobalFree(g), nullptr);
}

TEST(GlobalMemory, ZeroSizedMoveableBlockIsDiscarded) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalFlags(h) & GMEM_DISCARDED, (UINT)GMEM_DISCARDED);
  ASSERT_EQ(GlobalReAlloc(h, 10, GMEM_MOVEABLE), h);
  EXPECT_NE(GlobalLock(h), nullptr);
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST(GlobalMemory, ForeignAndStaleHandlesAreRefused) {
  int local = 0;
  EXPECT_EQ(GlobalSize(&local), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  EXPECT_EQ(GlobalHandle(&local), nullptr);
  EXPECT_EQ(GlobalLock(&local), nullptr);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
  ASSERT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(GlobalFree(h), h);  // a second free fails and hands the handle back
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

TEST(LocalMemory, LptrAndLhnd) {
  HLOCAL p = LocalAlloc(LPTR, 32);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(static_cast<BYTE*>(p)[31], 0);
  EXPECT_EQ(LocalLock(p), p);
  EXPECT_EQ(LocalSize(p), 32u);
  EXPECT_EQ(LocalFree(p), nullptr);

  HLOCAL h = LocalAlloc(LHND, 8);
  BYTE* q = static_cast<BYTE*>(LocalLock(h));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q[7], 0);
  EXPECT_FALSE(LocalUnlock(h));
  EXPECT_EQ(LocalFree(h), nullptr);
}

TEST(Heap, PrivateHeapDestroyedWholeFreesEverything) {
  // Under AddressSanitizer, a block left behind by HeapDestroy shows up as a leak.
  HANDLE heap = HeapCreate(0, 0, 0);
  ASSERT_NE(heap, nullptr);
  std::vector<BYTE*> blocks;
  for (int i = 1; i <= 200; ++i)
    blocks.push_back(static_cast<BYTE*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, i * 13)));
  for (BYTE* b : blocks) ASSERT_NE(b, nullptr);
  EXPECT_EQ(blocks[199][200 * 13 - 1], 0);
  EXPECT_EQ(HeapSize(heap, 0, blocks[9]), 130u);
  ASSERT_TRUE(HeapFree(heap, 0, blocks[0]));
  BYTE* grown = static_cast<BYTE*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, blocks[1], 10000));
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(grown[9999], 0);
  EXPECT_TRUE(HeapDestroy(heap));
  // The heap is gone: its handle is refused.
  EXPECT_EQ(HeapAlloc(heap, 0, 1), nullptr);
  EXPECT_FALSE(HeapDestroy(heap));
}

TEST(Heap, ErrorsAndLimits) {
  HANDLE process = GetProcessHeap();
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(GetProcessHeap(), process);
  EXPECT_FALSE(HeapDestroy(process));  // the process heap stays
  void* p = HeapAlloc(process, 0, 10);
  HANDLE other = HeapCreate(0, 0, 1000);
  EXPECT_FALSE(HeapFree(other, 0, p));  // not this heap's block
  EXPECT_EQ(HeapSize(other, 0, p), (SIZE_T)-1);
  EXPECT_TRUE(HeapFree(process, 0, p));
  EXPECT_TRUE(HeapFree(process, 0, nullptr));
  // A heap with a maximum size refuses allocations beyond it.
  void* a = HeapAlloc(other, 0, 600);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(HeapAlloc(other, 0, 600), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(HeapReAlloc(other, HEAP_REALLOC_IN_PLACE_ONLY, a, 1 << 20), nullptr);
  EXPECT_TRUE(HeapDestroy(other));
}

TEST(VirtualQuery, DescribesStackHeapCodeAndFreeMemory) {
  MEMORY_BASIC_INFORMATION mbi;
  int onStack = 0;
  ASSERT_EQ(VirtualQuery(&onStack, &mbi, sizeof mbi), sizeof mbi);
  EXPECT_EQ(mbi.State, (DWORD)MEM_COMMIT);
  EXPECT_EQ(mbi.Protect, (DWORD)PAGE_READWRITE);
  EXPECT_LE(reinterpret_cast<uintptr_t>(mbi.BaseAddress), reinterpret_cast<uintptr_t>(&onStack));
  EXPECT_GT(reinterpret_cast<uintptr_t>(mbi.BaseAddress) + mbi.RegionSize,
            reinterpret_cast<uintptr_t>(&onStack));

  ASSERT_EQ(VirtualQuery(reinterpret_cast<LPCVOID>(&GlobalAlloc), &mbi, sizeof mbi), sizeof mbi);
  EXPECT_EQ(mbi.Protect, (DWORD)PAGE_EXECUTE_READ);

  static const char kConstant[] = "read-only";
  ASSERT_EQ(VirtualQuery(kConstant, &mbi, sizeof mbi), sizeof mbi);
  EXPECT_EQ(mbi.Protect, (DWORD)PAGE_READONLY);

  ASSERT_EQ(VirtualQuery(reinterpret_cast<LPCVOID>(0x1000), &mbi, sizeof mbi), sizeof mbi);
  EXPECT_EQ(mbi.State, (DWORD)MEM_FREE);
  EXPECT_EQ(mbi.Protect, (DWORD)PAGE_NOACCESS);

  EXPECT_EQ(VirtualQuery(&onStack, &mbi, sizeof mbi - 1), 0u);
}

// Three pages mapped as one range, then split by their protections, with a hole unmapped after
// them: each page is its own region, the hole is free up to the next mapping. Asked again in a
// forked child, whose mappings are its own.
TEST(VirtualQuery, FollowsProtectionChangesAndHolesInTheParentAndAForkedChild) {
  const long pageSize = sysconf(_SC_PAGESIZE);
  BYTE* base = nullptr;
  auto layOut = [&]() {
    base = static_cast<BYTE*>(
        mmap(nullptr, 5 * pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(base, MAP_FAILED);
    ASSERT_EQ(mprotect(base + pageSize, pageSize, PROT_READ), 0);
    ASSERT_EQ(mprotect(base + 2 * pageSize, pageSize, PROT_NONE), 0);
    ASSERT_EQ(munmap(base + 3 * pageSize, pageSize), 0);  // the hole; page 4 stays mapped
  };
  auto takeDown = [&]() {
    munmap(base, 3 * pageSize);
    munmap(base + 4 * pageSize, pageSize);
  };
  ASSERT_NO_FATAL_FAILURE(layOut());

  auto check = [&]() -> std::string {
    struct Case {
      int page;
      DWORD state, protect;
      SIZE_T regionPages;
    };
    const Case cases[] = {
        {0, MEM_COMMIT, PAGE_READWRITE, 1},
        {1, MEM_COMMIT, PAGE_READONLY, 1},
        {2, MEM_COMMIT, PAGE_NOACCESS, 1},
        {3, MEM_FREE, PAGE_NOACCESS, 1},
    };
    for (const Case& c : cases) {
      MEMORY_BASIC_INFORMATION mbi = {};
      const BYTE* at = base + c.page * pageSize + 17;
      if (VirtualQuery(at, &mbi, sizeof mbi) != sizeof mbi) return "no answer for page " + std::to_string(c.page);
      if (mbi.BaseAddress != base + c.page * pageSize || mbi.State != c.state || mbi.Protect != c.protect ||
          mbi.RegionSize != c.regionPages * pageSize)
        return "page " + std::to_string(c.page) + ": state " + std::to_string(mbi.State) + " protect " +
               std::to_string(mbi.Protect) + " region " + std::to_string(mbi.RegionSize);
      if (c.state == MEM_COMMIT && (mbi.AllocationBase != base + c.page * pageSize || mbi.Type != MEM_PRIVATE))
        return "page " + std::to_string(c.page) + ": allocation base or type";
    }
    return "";
  };
  // Another thread of the process (the sanitizers keep some) may map a page into the hole, or
  // beside the range where the kernel joins it to page 0, between the layout and the query: the
  // answer is then right for the process, not for this layout. Such a neighbour does not come
  // back at the same place in a fresh layout; a fault of the query does.
  std::string first = check();
  for (int retry = 0; retry < 3 && !first.empty(); ++retry) {
    takeDown();
    ASSERT_NO_FATAL_FAILURE(layOut());
    first = check();
  }
  EXPECT_EQ(first, "");

  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child unmaps page 0: its answer changes, the parent's does not.
    munmap(base, pageSize);
    MEMORY_BASIC_INFORMATION mbi = {};
    char verdict = VirtualQuery(base, &mbi, sizeof mbi) == sizeof mbi && mbi.State == MEM_FREE ? 'y' : 'n';
    if (write(pipeFds[1], &verdict, 1) != 1) _exit(2);
    _exit(0);
  }
  close(pipeFds[1]);
  char verdict = 0;
  EXPECT_EQ(read(pipeFds[0], &verdict, 1), 1);
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(verdict, 'y');
  EXPECT_EQ(check(), "");
  takeDown();
}
