// Threads and synchronisation: events with time-outs, waits for several objects, threads created
// suspended, mutexes, semaphores, critical sections, thread-local storage, Interlocked*.
#include <winbase.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Drives the Win32 thread and synchronisation calls through handles and checks results, error
// codes and exit codes. Helper threads receive a pointer or handle from the test, which waits for
// them before it reads what they left behind or lets its locals go. A wait with time-out 0 probes
// an object without blocking, but it also takes an auto-reset event, a mutex or a semaphore count,
// so the order of checks within a test matters. Elapsed time is measured on a steady clock, which
// changes to the system time do not disturb.
long MillisecondsSince(Clock::time_point start) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

TEST(SyncEvent, AutoAndManualResetWithTimeOuts) {
  HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE automatic = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  ASSERT_NE(manual, nullptr);
  ASSERT_NE(automatic, nullptr);

  auto start = Clock::now();
  EXPECT_EQ(WaitForSingleObject(manual, 50), DWORD(WAIT_TIMEOUT));
  // Only a lower bound is checked, with 5 ms of tolerance, so a slow machine cannot fail it.
  EXPECT_GE(MillisecondsSince(start), 45);
  EXPECT_EQ(WaitForSingleObject(manual, 0), DWORD(WAIT_TIMEOUT));

  // An auto-reset event releases one wait and resets; a manual one stays set until reset.
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(automatic, 0), DWORD(WAIT_TIMEOUT));
  EXPECT_TRUE(SetEvent(manual));
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(ResetEvent(manual));
  EXPECT_EQ(WaitForSingleObject(manual, 0), DWORD(WAIT_TIMEOUT));

  // Set from another thread while waiting.
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID event) -> DWORD {
        // The delay gives the main thread time to block first. If it is late, the event simply
        // stays set and the wait still succeeds.
        Sleep(30);
        return SetEvent(event) ? 0 : 1;
      },
      automatic, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(automatic, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);

  EXPECT_TRUE(CloseHandle(thread));
  EXPECT_TRUE(CloseHandle(manual));
  EXPECT_TRUE(CloseHandle(automatic));
}

TEST(SyncEvent, NamesAreSharedAndHandlesChecked) {
  HANDLE first = CreateEventW(nullptr, TRUE, FALSE, u"kio-shared");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
  // The manual-reset and initial-state arguments differ from the first call on purpose: for an
  // existing name they are ignored, and only the last error tells that the object was opened
  // rather than created.
  HANDLE second = CreateEventW(nullptr, FALSE, TRUE, u"kio-shared");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
  EXPECT_NE(first, second);
  EXPECT_EQ(WaitForSingleObject(second, 0), DWORD(WAIT_TIMEOUT));  // the existing object's state
  EXPECT_TRUE(SetEvent(first));
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
  // Events and mutexes share one set of names, so a name held by an event cannot be used for a
  // mutex.
  EXPECT_EQ(CreateMutexW(nullptr, FALSE, u"kio-shared"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  EXPECT_TRUE(CloseHandle(first));
  EXPECT_TRUE(CloseHandle(second));

  // Closed, unknown and wrong-kind handles fail cleanly.
  HANDLE closed = first;
  // No handle may be created between the closes above and this loop: a handle value can be reused,
  // and closed might then refer to a live object.
  for (HANDLE bad : {closed, HANDLE(nullptr), reinterpret_cast<HANDLE>(0x7654320)}) {
    // Cleared so that the error code checked below must come from CloseHandle.
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(bad));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(SetEvent(bad));
    EXPECT_EQ(WaitForSingleObject(bad, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  }
  HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
  // This handle is valid but of the wrong kind, so SetEvent must look at the object's type as
  // well.
  EXPECT_FALSE(SetEvent(mutex));
  EXPECT_TRUE(CloseHandle(mutex));
  // GetCurrentProcess returns a pseudo-handle; closing it succeeds and has no effect.
  EXPECT_TRUE(CloseHandle(GetCurrentProcess()));
}

TEST(SyncWait, ForAllOrAnyOfSeveralObjects) {
  HANDLE events[3];
  for (HANDLE& event : events) event = CreateEventW(nullptr, FALSE, FALSE, nullptr);

  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 20), DWORD(WAIT_TIMEOUT));
  // Set in the order 2, 1 so that the result shows the index deciding, not the order of the
  // signals.
  SetEvent(events[2]);
  SetEvent(events[1]);
  // Any: the lowest index that is signalled, and only that one is taken.
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 2);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), DWORD(WAIT_TIMEOUT));

  // All: nothing is taken until every object is signalled at once.
  SetEvent(events[0]);
  SetEvent(events[1]);
  EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 30), DWORD(WAIT_TIMEOUT));
  EXPECT_EQ(WaitForSingleObject(events[0], 0), WAIT_OBJECT_0);  // still set after the failed wait
  // The check above took events[0], so it is set again. With events[1] still signalled, the wait
  // for all now lacks only events[2], which the thread supplies.
  SetEvent(events[0]);
  HANDLE setter = CreateThread(
      nullptr, 0,
      [](LPVOID event) -> DWORD {
        Sleep(30);
        SetEvent(event);
        return 0;
      },
      events[2], 0, nullptr);
  EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), DWORD(WAIT_TIMEOUT));  // all three taken
  WaitForSingleObject(setter, INFINITE);

  // The same handle may not appear twice in a wait for all.
  HANDLE twice[2] = {events[0], events[0]};
  EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(WaitForMultipleObjects(0, events, FALSE, 0), WAIT_FAILED);
  // The count has to be refused before the handles are read, since the array holds only three.
  EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS + 1, events, FALSE, 0), WAIT_FAILED);
  CloseHandle(setter);
  for (HANDLE event : events) CloseHandle(event);
}

// Counts its runs in the caller's atomic, which must outlive the thread. The result 7 differs from
// both 0 and STILL_ACTIVE, so it is recognisable as the exit code.
DWORD WINAPI RecordAndReturn(LPVOID parameter) {
  static_cast<std::atomic<int>*>(parameter)->fetch_add(1);
  return 7;
}

TEST(KernelThread, CreatedSuspendedRunsOnlyWhenResumed) {
  std::atomic<int> runs{0};
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, RecordAndReturn, &runs, CREATE_SUSPENDED, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  // SuspendThread returns the count before the call. CREATE_SUSPENDED made it 1 and this raises it
  // to 2, so two resumes are needed below.
  EXPECT_EQ(SuspendThread(thread), 1u);  // a second suspension
  EXPECT_EQ(WaitForSingleObject(thread, 50), DWORD(WAIT_TIMEOUT));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, DWORD(STILL_ACTIVE));
  EXPECT_EQ(runs.load(), 0);

  EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST));
  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_HIGHEST);
  // Apart from the special levels -15 and 15, priorities run from -2 to 2, so 5 is refused.
  EXPECT_FALSE(SetThreadPriority(thread, 5));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

  // ResumeThread also returns the earlier count: 2 leaves the thread suspended once, and only the
  // call that returns 1 lets it run.
  EXPECT_EQ(ResumeThread(thread), 2u);
  EXPECT_EQ(WaitForSingleObject(thread, 50), DWORD(WAIT_TIMEOUT));
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(runs.load(), 1);
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 7u);
  // A finished thread is not suspended, so the result is 0 while the handle is open; once it is
  // closed, the call fails with -1.
  EXPECT_EQ(ResumeThread(thread), 0u);
  EXPECT_TRUE(CloseHandle(thread));
  EXPECT_EQ(ResumeThread(thread), DWORD(-1));
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
}

TEST(KernelThread, ExitThreadSetsTheExitCode) {
  // The lambda needs no return statement because ExitThread does not come back; its argument
  // becomes the exit code.
  HANDLE thread = CreateThread(
      nullptr, 0, [](LPVOID) -> DWORD { ExitThread(12); }, nullptr, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 12u);
  CloseHandle(thread);
}

TEST(SyncMutex, OwnershipRecursionAndAbandonment) {
  // Created already owned, which counts as one acquisition. The wait below adds a second, so
  // exactly two releases succeed and the third reports ERROR_NOT_OWNER.
  HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // recursive for its owner
  // Carries the mutex into the thread and the outcome back; result is read only after the thread
  // has ended.
  struct Probe {
    HANDLE mutex;
    DWORD result;
  } probe = {mutex, 0};
  auto tryTake = [](LPVOID p) -> DWORD {
    auto* probe = static_cast<Probe*>(p);
    probe->result = WaitForSingleObject(probe->mutex, 0);
    // Packs both outcomes into one number: WAIT_TIMEOUT is 0x102 and ERROR_NOT_OWNER is 0x120, so
    // the expected value is 0x120102, with no overlapping bits.
    if (!ReleaseMutex(probe->mutex)) probe->result |= 0x1000 * GetLastError();
    return 0;
  };
  HANDLE thread = CreateThread(nullptr, 0, tryTake, &probe, 0, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  EXPECT_EQ(probe.result, DWORD(WAIT_TIMEOUT) | 0x1000 * ERROR_NOT_OWNER);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_OWNER));

  // A thread that ends holding the mutex abandons it.
  thread = CreateThread(
      nullptr, 0, [](LPVOID m) -> DWORD { return WaitForSingleObject(m, 0); }, mutex, 0, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  // WAIT_ABANDONED_0 still hands over ownership, which is why the release that follows succeeds.
  EXPECT_EQ(WaitForSingleObject(mutex, 1000), WAIT_ABANDONED_0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(CloseHandle(mutex));
}

TEST(SyncSemaphore, CountsAndLimits) {
  HANDLE semaphore = CreateSemaphoreW(nullptr, 1, 2, nullptr);
  ASSERT_NE(semaphore, nullptr);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), DWORD(WAIT_TIMEOUT));
  LONG previous = -1;
  // The count is 0 after the first wait, so adding 2 just reaches the limit and previous receives
  // 0. One more would exceed it and is refused.
  EXPECT_TRUE(ReleaseSemaphore(semaphore, 2, &previous));
  EXPECT_EQ(previous, 0);
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_TOO_MANY_POSTS));
  // The initial count 3 is above the maximum 2, so no semaphore is created.
  EXPECT_EQ(CreateSemaphoreW(nullptr, 3, 2, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  CloseHandle(semaphore);
}

// Two counters guarded in different ways: plain is an ordinary int that relies on the section,
// counter relies on interlocked access. The section must be initialised before a thread uses it
// and deleted after the last one is done.
struct Shared {
  CRITICAL_SECTION section;
  LONG counter = 0;
  int plain = 0;
};

// Each round enters twice and must leave twice, or the other threads would stay locked out. The
// interlocked increment is deliberately outside the section, so it has to be atomic by itself.
DWORD WINAPI Hammer(LPVOID parameter) {
  auto* shared = static_cast<Shared*>(parameter);
  for (int i = 0; i < 20000; ++i) {
    EnterCriticalSection(&shared->section);
    EnterCriticalSection(&shared->section);  // recursive
    ++shared->plain;
    LeaveCriticalSection(&shared->section);
    LeaveCriticalSection(&shared->section);
    InterlockedIncrement(&shared->counter);
  }
  return 0;
}

TEST(SyncCriticalSection, ExcludesOtherThreadsAndRecurses) {
  Shared shared;
  InitializeCriticalSectionAndSpinCount(&shared.section, 4000);
  std::vector<HANDLE> threads;
  for (int i = 0; i < 4; ++i) threads.push_back(CreateThread(nullptr, 0, Hammer, &shared, 0, nullptr));
  EXPECT_EQ(WaitForMultipleObjects(DWORD(threads.size()), threads.data(), TRUE, 60000), WAIT_OBJECT_0);
  for (HANDLE thread : threads) CloseHandle(thread);
  // Four threads with 20000 rounds each make 80000; a lost update would leave the total lower.
  EXPECT_EQ(shared.plain, 80000);
  EXPECT_EQ(shared.counter, 80000);

  EnterCriticalSection(&shared.section);
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID s) -> DWORD { return TryEnterCriticalSection(static_cast<LPCRITICAL_SECTION>(s)); },
      &shared.section, 0, nullptr);
  WaitForSingleObject(thread, INFINITE);
  // Starts at 1 so that the check for FALSE passes only if the exit code was really fetched.
  DWORD entered = 1;
  GetExitCodeThread(thread, &entered);
  EXPECT_EQ(entered, DWORD(FALSE));
  CloseHandle(thread);
  // The owner may enter again, which makes two levels and therefore two leaves before the section
  // is deleted.
  EXPECT_TRUE(TryEnterCriticalSection(&shared.section));
  LeaveCriticalSection(&shared.section);
  LeaveCriticalSection(&shared.section);
  DeleteCriticalSection(&shared.section);
}

TEST(KernelTls, ValuesPerThreadAndSlotReuse) {
  DWORD slot = TlsAlloc();
  ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
  EXPECT_EQ(TlsGetValue(slot), nullptr);
  // Null is also a legal stored value, so the last error is what separates an empty slot from a
  // bad index, as the check after TlsFree shows.
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
  int here = 0;
  EXPECT_TRUE(TlsSetValue(slot, &here));
  // A lambda with captures could not be passed as a thread function, so the slot number travels
  // inside the pointer argument.
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID s) -> DWORD { return TlsGetValue(DWORD(reinterpret_cast<uintptr_t>(s))) == nullptr; },
      reinterpret_cast<LPVOID>(uintptr_t(slot)), 0, nullptr);
  WaitForSingleObject(thread, INFINITE);
  DWORD emptyThere = 0;
  GetExitCodeThread(thread, &emptyThere);
  CloseHandle(thread);
  EXPECT_EQ(emptyThere, 1u);
  EXPECT_EQ(TlsGetValue(slot), &here);
  EXPECT_TRUE(TlsFree(slot));
  EXPECT_FALSE(TlsFree(slot));
  EXPECT_EQ(TlsGetValue(slot), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  DWORD again = TlsAlloc();
  // Expects the freed index to be handed out again, so no other TlsAlloc may come in between.
  EXPECT_EQ(again, slot);
  EXPECT_EQ(TlsGetValue(again), nullptr);  // nothing left over from the earlier allocation
  TlsFree(again);
}

TEST(SyncInterlocked, ReturnsNewOrOldValues) {
  LONG value = 5;
  // Increment and decrement return the new value, while the exchange calls return the old one:
  // adding 3 to 9 returns 9 and leaves 12.
  EXPECT_EQ(InterlockedIncrement(&value), 6);
  EXPECT_EQ(InterlockedDecrement(&value), 5);
  EXPECT_EQ(InterlockedExchange(&value, 9), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&value, 3), 9);
  EXPECT_EQ(value, 12);
  // The new value comes before the expected one. Comparing with 11 leaves 12 in place, comparing
  // with 12 stores 1, and both calls return 12, so only value shows whether the swap happened.
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 11), 12);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 12), 12);
  EXPECT_EQ(value, 1);
  int a = 0, b = 0;
  PVOID pointer = &a;
  EXPECT_EQ(InterlockedExchangePointer(&pointer, &b), &a);
  EXPECT_EQ(InterlockedCompareExchangePointer(&pointer, &a, &a), &b);
  EXPECT_EQ(pointer, &b);
  EXPECT_EQ(InterlockedCompareExchangePointer(&pointer, &a, &b), &b);
  EXPECT_EQ(pointer, &a);
}

TEST(KernelHandles, DuplicateSharesTheObject) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE copy = nullptr;
  // The source handle is closed by the call, so copy alone keeps the event alive.
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), event, GetCurrentProcess(), &copy, 0, FALSE,
                              DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE));
  EXPECT_FALSE(CloseHandle(event));  // closed by DUPLICATE_CLOSE_SOURCE
  EXPECT_TRUE(SetEvent(copy));
  EXPECT_TRUE(CloseHandle(copy));

  HANDLE self = nullptr;
  // GetCurrentThread gives a pseudo-handle that means whichever thread uses it. Duplicating it
  // yields a real handle to this thread, which has to be closed.
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  EXPECT_NE(self, GetCurrentThread());
  EXPECT_EQ(WaitForSingleObject(self, 0), DWORD(WAIT_TIMEOUT));  // running
  EXPECT_TRUE(CloseHandle(self));
}

}  // namespace
