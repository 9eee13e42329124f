// Synchronisation: critical sections, events, mutexes, semaphores, waits, thread-local storage and
// the Interlocked functions.
#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "objects.h"

namespace zplat::kernel {

namespace {

// Waits on kernel objects go through one process-wide mutex and condition variable: a wait looks
// its handles up, then under the dispatcher lock tries to take the objects and sleeps until some
// state change notifies it to try again. Events, mutexes and semaphores each answer whether a
// thread could take them now and change state when taken, so a signal is tested and consumed under
// one hold of the lock. Creation goes through a shared name table that hands back a live object of
// the same name. Critical sections and thread-local slots stay outside the dispatcher, using a
// futex word and atomic allocation numbers.
struct Dispatcher {
  std::mutex lock;
  std::condition_variable signal;
};

// Never destroyed: detached threads may still wait while the process exits.
Dispatcher& TheDispatcher() {
  static Dispatcher* dispatcher = new Dispatcher;
  return *dispatcher;
}

struct Event : Waitable {
  Event(bool manualReset, bool signalled)
      : Waitable(ObjectType::Event), manualReset(manualReset), signalled(signalled) {}
  bool Signalled(DWORD) const override { return signalled; }
  // An auto-reset event is cleared by the wait that takes it, so one SetEvent releases at most one
  // waiter; a manual-reset event stays signalled until ResetEvent. The false result means "not
  // abandoned", which only a mutex can report.
  bool Acquire(DWORD) override {
    if (!manualReset) signalled = false;
    return false;
  }
  const bool manualReset;
  bool signalled;
};

struct Mutex;
// Raw pointers that own nothing: the constructor and destructor of Mutex keep the set in step with
// the living objects, and the dispatcher lock guards it.
std::set<Mutex*>& LiveMutexes() {
  static std::set<Mutex*>* mutexes = new std::set<Mutex*>;
  return *mutexes;
}

struct Mutex : Waitable {
  Mutex() : Waitable(ObjectType::Mutex) {
    std::lock_guard<std::mutex> lock(DispatcherLock());
    LiveMutexes().insert(this);
  }
  // Takes the dispatcher lock, which is not recursive, so the last reference to a mutex must not
  // be dropped while that lock is held.
  ~Mutex() override {
    std::lock_guard<std::mutex> lock(DispatcherLock());
    LiveMutexes().erase(this);
  }
  // The owner passes as well, so a thread can take its own mutex again without blocking; each such
  // take raises count and needs its own ReleaseMutex.
  bool Signalled(DWORD threadId) const override { return owner == 0 || owner == threadId; }
  bool Acquire(DWORD threadId) override {
    owner = threadId;
    ++count;
    // The abandoned mark is reported once, to the first thread that takes the mutex after its
    // owner ended, and is then cleared.
    bool wasAbandoned = abandoned;
    abandoned = false;
    return wasAbandoned;
  }
  DWORD owner = 0;
  DWORD count = 0;
  bool abandoned = false;
};

struct Semaphore : Waitable {
  Semaphore(LONG count, LONG maximum) : Waitable(ObjectType::Semaphore), count(count), maximum(maximum) {}
  bool Signalled(DWORD) const override { return count > 0; }
  // Does not check count itself: it relies on Signalled having returned true under the same hold
  // of the dispatcher lock, otherwise count would fall below zero.
  bool Acquire(DWORD) override {
    --count;
    return false;
  }
  LONG count;
  const LONG maximum;
};

// Named objects, shared within the process while a handle of them is open.
struct Names {
  std::mutex lock;
  // Weak references, so a name does not keep its object alive; an expired entry stays in the map
  // and is filled again by the next creation under that name.
  std::map<std::u16string, std::weak_ptr<Object>> objects;
};
Names& TheNames() {
  static Names* names = new Names;
  return *names;
}

// Returns a handle to the live object of that name, or to a new one from make when the name is
// null, empty or not in use. A live object of another type fails with ERROR_INVALID_HANDLE. An
// existing object is returned unchanged, so the creation arguments captured in make have no effect
// on it.
template <typename Make>
HANDLE CreateNamed(LPCWSTR name, ObjectType type, Make make) {
  std::shared_ptr<Object> object;
  bool existed = false;
  if (name != nullptr && name[0] != 0) {
    Names& names = TheNames();
    // Held across both lookup and make, so two threads creating the same name cannot each build an
    // object. The Mutex constructor takes the dispatcher lock inside this one, so code holding the
    // dispatcher lock must not come here.
    std::lock_guard<std::mutex> lock(names.lock);
    std::weak_ptr<Object>& slot = names.objects[name];
    object = slot.lock();
    if (object && object->type != type) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    existed = object != nullptr;
    if (!existed) {
      object = make();
      slot = object;
    }
  } else {
    object = make();
  }
  HANDLE handle = AddHandle(std::move(object));
  // Set on success too, because callers tell a new object from an existing one only by the last
  // error.
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

std::shared_ptr<Waitable> WaitableOf(HANDLE handle) {
  if (handle == kCurrentThread) return CurrentThreadObject();
  std::shared_ptr<Object> object = LookUpAny(handle);
  if (object == nullptr) return nullptr;
  // The static cast is valid only for types derived from Waitable, so a new waitable type must be
  // added to this list; other handles yield null and make the wait fail.
  switch (object->type) {
    case ObjectType::Event:
    case ObjectType::Mutex:
    case ObjectType::Semaphore:
    case ObjectType::Thread:
    case ObjectType::Process:
      return std::static_pointer_cast<Waitable>(object);
    default:
      return nullptr;
  }
}

// Takes the first signalled object (wait any) or all of them at once (wait all); WAIT_TIMEOUT
// when that is not possible yet. Dispatcher lock held.
DWORD TryTake(const std::vector<std::shared_ptr<Waitable>>& objects, bool all, DWORD threadId) {
  if (all) {
    // All objects are tested before the first is taken, so a failed attempt changes nothing and a
    // waiter never holds part of its set.
    for (const auto& object : objects) {
      if (!object->Signalled(threadId)) return WAIT_TIMEOUT;
    }
    DWORD result = WAIT_OBJECT_0;
    for (size_t i = 0; i < objects.size(); ++i) {
      // With several abandoned mutexes the last index wins: if those at 0 and 2 were abandoned,
      // the result is WAIT_ABANDONED_0 + 2. All objects are still acquired.
      if (objects[i]->Acquire(threadId)) result = WAIT_ABANDONED_0 + static_cast<DWORD>(i);
    }
    return result;
  }
  for (size_t i = 0; i < objects.size(); ++i) {
    if (objects[i]->Signalled(threadId)) {
      return (objects[i]->Acquire(threadId) ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + static_cast<DWORD>(i);
    }
  }
  return WAIT_TIMEOUT;
}

// Critical sections: LockCount is a futex word (0 free, 1 held, 2 held with waiters),
// OwningThread the owner's thread id, RecursionCount the owner's depth.
long Futex(LONG* word, int operation, int value) {
  return syscall(SYS_futex, reinterpret_cast<int*>(word), operation, value, nullptr, nullptr, 0);
}

// A relaxed load is enough: only the thread itself ever stores its own id here, so it reads that
// id exactly when it holds the section.
uintptr_t Owner(LPCRITICAL_SECTION section) {
  return __atomic_load_n(reinterpret_cast<uintptr_t*>(&section->OwningThread), __ATOMIC_RELAXED);
}

void SetOwner(LPCRITICAL_SECTION section, uintptr_t owner) {
  __atomic_store_n(reinterpret_cast<uintptr_t*>(&section->OwningThread), owner, __ATOMIC_RELAXED);
}

// Thread-local storage: a slot's state is 0 when free, else the number of its current
// allocation, so that values stored under an earlier allocation read as NULL.
constexpr DWORD kTlsSlots = 1088;
struct TlsSlots {
  std::mutex lock;
  std::atomic<uint64_t> state[kTlsSlots] = {};
  // Incremented before use, so the first allocation is number 1 and 0 remains free to mean an
  // unused slot.
  uint64_t allocations = 0;
};
TlsSlots& TheTlsSlots() {
  static TlsSlots* slots = new TlsSlots;
  return *slots;
}
struct TlsValue {
  uint64_t allocation = 0;
  void* value = nullptr;
};
// Each thread's values, indexed by slot and grown on demand by TlsSetValue.
thread_local std::vector<TlsValue> tlsValues;

}  // namespace

std::mutex& DispatcherLock() {
  return TheDispatcher().lock;
}
// Wakes everyone because all waits share one condition: notifying a single thread could pick one
// that waits for a different object. Change the state under the dispatcher lock, or a waiter
// between its test and its sleep could miss the notification.
void WakeWaiters() {
  TheDispatcher().signal.notify_all();
}
std::condition_variable& DispatcherSignal() {
  return TheDispatcher().signal;
}

// Walks the live set without locking, so the caller must hold the dispatcher lock. It frees the
// mutexes but notifies nobody; waiters see the change only after a WakeWaiters.
void AbandonMutexesOf(DWORD threadId) {
  for (Mutex* mutex : LiveMutexes()) {
    if (mutex->owner == threadId) {
      mutex->owner = 0;
      mutex->count = 0;
      mutex->abandoned = true;
    }
  }
}

}  // namespace zplat::kernel

using namespace zplat::kernel;

ZPLAT_API void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  *lpCriticalSection = CRITICAL_SECTION{};
}

ZPLAT_API BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection,
                                                            DWORD dwSpinCount) {
  *lpCriticalSection = CRITICAL_SECTION{};
  lpCriticalSection->SpinCount = dwSpinCount;
  return TRUE;
}

ZPLAT_API void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  uintptr_t self = CurrentThreadId();
  if (Owner(lpCriticalSection) == self) {
    ++lpCriticalSection->RecursionCount;
    return;
  }
  LONG* word = &lpCriticalSection->LockCount;
  LONG expected = 0;
  // The uncontended path moves 0 to 1. Otherwise each try stores 2 and sleeps while the word is
  // still 2. If A holds it at 1, B swaps in 2, gets 1 back and sleeps; when A leaves, B swaps in 2
  // again, gets 0 and owns the section. The word stays 2 since others may still sleep, at the cost
  // of perhaps one needless wake later.
  if (!__atomic_compare_exchange_n(word, &expected, 1, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED)) {
    while (__atomic_exchange_n(word, 2, __ATOMIC_ACQUIRE) != 0) Futex(word, FUTEX_WAIT_PRIVATE, 2);
  }
  SetOwner(lpCriticalSection, self);
  lpCriticalSection->RecursionCount = 1;
}

ZPLAT_API BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  uintptr_t self = CurrentThreadId();
  if (Owner(lpCriticalSection) == self) {
    ++lpCriticalSection->RecursionCount;
    return TRUE;
  }
  LONG expected = 0;
  if (!__atomic_compare_exchange_n(&lpCriticalSection->LockCount, &expected, 1, false, __ATOMIC_ACQUIRE,
                                   __ATOMIC_RELAXED)) {
    return FALSE;
  }
  SetOwner(lpCriticalSection, self);
  lpCriticalSection->RecursionCount = 1;
  return TRUE;
}

ZPLAT_API void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  // Leaving a section the thread does not hold would free another thread's lock: ignored.
  if (Owner(lpCriticalSection) != CurrentThreadId()) return;
  if (--lpCriticalSection->RecursionCount > 0) return;
  // The owner is cleared before the word is released; afterwards another thread may already have
  // entered, and its id would be overwritten.
  SetOwner(lpCriticalSection, 0);
  // Only an old value of 2 can mean sleepers, so an uncontended leave makes no system call. One
  // waiter is woken, and its own store of 2 passes the duty on.
  if (__atomic_exchange_n(&lpCriticalSection->LockCount, 0, __ATOMIC_RELEASE) == 2) {
    Futex(&lpCriticalSection->LockCount, FUTEX_WAKE_PRIVATE, 1);
  }
}

ZPLAT_API void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  *lpCriticalSection = CRITICAL_SECTION{};
}

ZPLAT_API HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset,
                                     BOOL bInitialState, LPCWSTR lpName) {
  return CreateNamed(lpName, ObjectType::Event,
                     [&] { return std::make_shared<Event>(bManualReset != FALSE, bInitialState != FALSE); });
}

static BOOL ChangeEvent(HANDLE hEvent, bool signalled) {
  auto event = LookUpAs<Event>(hEvent, ObjectType::Event);
  if (event == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(DispatcherLock());
  event->signalled = signalled;
  if (signalled) WakeWaiters();
  return TRUE;
}

ZPLAT_API BOOL WINAPI SetEvent(HANDLE hEvent) {
  return ChangeEvent(hEvent, true);
}

ZPLAT_API BOOL WINAPI ResetEvent(HANDLE hEvent) {
  return ChangeEvent(hEvent, false);
}

ZPLAT_API HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner,
                                     LPCWSTR lpName) {
  // bInitialOwner counts only when the mutex is created here; opening an existing name leaves its
  // owner alone, and the caller has to wait for it.
  return CreateNamed(lpName, ObjectType::Mutex, [&] {
    auto mutex = std::make_shared<Mutex>();
    if (bInitialOwner) {
      mutex->owner = CurrentThreadId();
      mutex->count = 1;
    }
    return mutex;
  });
}

ZPLAT_API BOOL WINAPI ReleaseMutex(HANDLE hMutex) {
  auto mutex = LookUpAs<Mutex>(hMutex, ObjectType::Mutex);
  if (mutex == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(DispatcherLock());
  if (mutex->owner != CurrentThreadId() || mutex->count == 0) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  // Only the release that matches the first acquisition frees the mutex and wakes waiters; inner
  // releases just lower the depth.
  if (--mutex->count == 0) {
    mutex->owner = 0;
    WakeWaiters();
  }
  return TRUE;
}

ZPLAT_API HANDLE WINAPI CreateSemaphoreW(LPSECURITY_ATTRIBUTES lpSemaphoreAttributes, LONG lInitialCount,
                                         LONG lMaximumCount, LPCWSTR lpName) {
  if (lMaximumCount <= 0 || lInitialCount < 0 || lInitialCount > lMaximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateNamed(lpName, ObjectType::Semaphore,
                     [&] { return std::make_shared<Semaphore>(lInitialCount, lMaximumCount); });
}

ZPLAT_API BOOL WINAPI ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount) {
  auto semaphore = LookUpAs<Semaphore>(hSemaphore, ObjectType::Semaphore);
  if (semaphore == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (lReleaseCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(DispatcherLock());
  // Compares against the room left instead of adding, which could overflow a LONG. With maximum 5
  // and count 3, releasing 3 exceeds the room of 2 and is refused whole, leaving count and
  // lpPreviousCount untouched.
  if (lReleaseCount > semaphore->maximum - semaphore->count) {
    SetLastError(ERROR_TOO_MANY_POSTS);
    return FALSE;
  }
  if (lpPreviousCount) *lpPreviousCount = semaphore->count;
  semaphore->count += lReleaseCount;
  WakeWaiters();
  return TRUE;
}

ZPLAT_API DWORD WINAPI WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll,
                                              DWORD dwMilliseconds) {
  if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || lpHandles == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  // The references keep the objects alive if a handle is closed during the wait. Declared before
  // the lock, they are dropped after it is released, which the Mutex destructor needs.
  std::vector<std::shared_ptr<Waitable>> objects;
  for (DWORD i = 0; i < nCount; ++i) {
    std::shared_ptr<Waitable> object = WaitableOf(lpHandles[i]);
    if (object == nullptr) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    // Waiting for all of one object twice cannot be satisfied atomically.
    if (bWaitAll && std::find(objects.begin(), objects.end(), object) != objects.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return WAIT_FAILED;
    }
    objects.push_back(std::move(object));
  }
  DWORD self = CurrentThreadId();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwMilliseconds);
  std::unique_lock<std::mutex> lock(DispatcherLock());
  // A wake only means that something changed, so the objects are tried again each time, against a
  // fixed deadline that such wakes do not extend. A timeout of 0 tries once without sleeping.
  for (;;) {
    DWORD result = TryTake(objects, bWaitAll != FALSE, self);
    if (result != WAIT_TIMEOUT || dwMilliseconds == 0) return result;
    if (dwMilliseconds == INFINITE) {
      DispatcherSignal().wait(lock);
    } else if (DispatcherSignal().wait_until(lock, deadline) == std::cv_status::timeout) {
      // One last try, since an object may have become signalled just as the deadline passed.
      return TryTake(objects, bWaitAll != FALSE, self);
    }
  }
}

ZPLAT_API DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  return WaitForMultipleObjects(1, &hHandle, FALSE, dwMilliseconds);
}

ZPLAT_API void WINAPI Sleep(DWORD dwMilliseconds) {
  if (dwMilliseconds == 0) {
    sched_yield();
    return;
  }
  do {
    // INFINITE is slept in rounds of 1000 seconds, without end. A finite 1500 becomes 1 second and
    // 500000000 nanoseconds.
    DWORD step = dwMilliseconds == INFINITE ? 1000000 : dwMilliseconds;
    timespec wanted = {static_cast<time_t>(step / 1000), static_cast<long>(step % 1000) * 1000000L};
    // nanosleep writes the remaining time back into wanted, so a signal does not shorten or
    // restart the sleep.
    while (nanosleep(&wanted, &wanted) != 0 && errno == EINTR) {
    }
  } while (dwMilliseconds == INFINITE);
}

ZPLAT_API DWORD WINAPI TlsAlloc(void) {
  TlsSlots& slots = TheTlsSlots();
  std::lock_guard<std::mutex> lock(slots.lock);
  for (DWORD i = 0; i < kTlsSlots; ++i) {
    if (slots.state[i].load() == 0) {
      // A fresh number hides old values: if a thread stored a value under allocation 1 and the
      // slot is freed and reused as 2, its entry still says 1 and reads as NULL.
      slots.state[i].store(++slots.allocations);
      return i;
    }
  }
  SetLastError(ERROR_NO_MORE_ITEMS);
  return TLS_OUT_OF_INDEXES;
}

ZPLAT_API LPVOID WINAPI TlsGetValue(DWORD dwTlsIndex) {
  uint64_t allocation = dwTlsIndex < kTlsSlots ? TheTlsSlots().state[dwTlsIndex].load() : 0;
  if (allocation == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Clears the last error so that a stored or missing NULL can be told from an invalid index.
  SetLastError(ERROR_SUCCESS);
  if (dwTlsIndex >= tlsValues.size() || tlsValues[dwTlsIndex].allocation != allocation) return nullptr;
  return tlsValues[dwTlsIndex].value;
}

ZPLAT_API BOOL WINAPI TlsSetValue(DWORD dwTlsIndex, LPVOID lpTlsValue) {
  uint64_t allocation = dwTlsIndex < kTlsSlots ? TheTlsSlots().state[dwTlsIndex].load() : 0;
  if (allocation == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (dwTlsIndex >= tlsValues.size()) tlsValues.resize(dwTlsIndex + 1);
  tlsValues[dwTlsIndex] = {allocation, lpTlsValue};
  return TRUE;
}

ZPLAT_API BOOL WINAPI TlsFree(DWORD dwTlsIndex) {
  TlsSlots& slots = TheTlsSlots();
  std::lock_guard<std::mutex> lock(slots.lock);
  if (dwTlsIndex >= kTlsSlots || slots.state[dwTlsIndex].load() == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Other threads' stored values cannot be reached from here; they become stale through the number
  // alone, and whatever they point to stays the caller's to free.
  slots.state[dwTlsIndex].store(0);
  return TRUE;
}

ZPLAT_API LONG WINAPI InterlockedIncrement(LONG volatile* Addend) {
  return __atomic_add_fetch(Addend, 1, __ATOMIC_SEQ_CST);
}

ZPLAT_API LONG WINAPI InterlockedDecrement(LONG volatile* Addend) {
  return __atomic_sub_fetch(Addend, 1, __ATOMIC_SEQ_CST);
}

ZPLAT_API LONG WINAPI InterlockedExchange(LONG volatile* Target, LONG Value) {
  return __atomic_exchange_n(Target, Value, __ATOMIC_SEQ_CST);
}

// Returns the value before the addition, unlike InterlockedIncrement and InterlockedDecrement,
// which return the new one.
ZPLAT_API LONG WINAPI InterlockedExchangeAdd(LONG volatile* Addend, LONG Value) {
  return __atomic_fetch_add(Addend, Value, __ATOMIC_SEQ_CST);
}

ZPLAT_API LONG WINAPI InterlockedCompareExchange(LONG volatile* Destination, LONG Exchange, LONG Comparand) {
  __atomic_compare_exchange_n(Destination, &Comparand, Exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  // Holds the previous value in both cases: on a match it equals Comparand already, and on a
  // mismatch the builtin wrote the actual value there. With 7 stored and 5 expected, the result is
  // 7 and nothing is exchanged.
  return Comparand;
}

ZPLAT_API PVOID WINAPI InterlockedExchangePointer(PVOID volatile* Target, PVOID Value) {
  return __atomic_exchange_n(Target, Value, __ATOMIC_SEQ_CST);
}

ZPLAT_API PVOID WINAPI InterlockedCompareExchangePointer(PVOID volatile* Destination, PVOID Exchange,
                                                         PVOID Comparand) {
  __atomic_compare_exchange_n(Destination, &Comparand, Exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return Comparand;
}
