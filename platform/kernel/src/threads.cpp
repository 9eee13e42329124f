// Threads: CreateThread over POSIX threads, suspend counts for threads created suspended, exit
// codes, stored priorities and the current thread and process.
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

#include "objects.h"

namespace zplat::kernel {

namespace {

// Runs Win32 threads on detached POSIX threads, with one shared Thread object for the handle, the
// running thread and its waiters. CreateThread starts ThreadMain and waits until it has published
// its id; ThreadMain then blocks while suspendCount is above zero and calls the start routine.
// When the thread ends, the destructor of its thread-local CurrentThread records the exit code and
// signals. The changing fields are guarded by DispatcherLock, and a change another thread waits
// for is followed by WakeWaiters. Threads started elsewhere get their object on first use, in
// Current.
struct Thread : Waitable {
  Thread() : Waitable(ObjectType::Thread) {}
  // ended is not cleared again, so later waits on the thread see it too.
  bool Signalled(DWORD) const override { return ended; }
  bool Acquire(DWORD) override { return false; }

  // Guarded by the dispatcher lock.
  DWORD id = 0;
  DWORD suspendCount = 0;
  bool started = false;  // running its start routine (or not made by CreateThread)
  bool ended = false;
  DWORD exitCode = STILL_ACTIVE;
  int priority = THREAD_PRIORITY_NORMAL;

  // Both are set before pthread_create and not changed afterwards, so ThreadMain reads them
  // without the lock.
  LPTHREAD_START_ROUTINE start = nullptr;
  LPVOID parameter = nullptr;
};

// The calling thread's object; when the thread ends (returning from its start routine, through
// ExitThread or any other way) the destructor records the exit code and signals waiters.
struct CurrentThread {
  std::shared_ptr<Thread> object;
  // Stays 0 for a thread that ends without passing through ThreadMain's return or ExitThread.
  DWORD exitCode = 0;
  ~CurrentThread() {
    // A thread that never needed its object has no state here to signal.
    if (object == nullptr) return;
    std::lock_guard<std::mutex> lock(DispatcherLock());
    // All of this happens under one lock, so a waiter that sees ended also sees the final exit
    // code.
    object->exitCode = exitCode;
    object->ended = true;
    AbandonMutexesOf(object->id);
    WakeWaiters();
  }
};
thread_local CurrentThread tlsCurrentThread;

std::shared_ptr<Thread> Current() {
  if (tlsCurrentThread.object == nullptr) {
    auto object = std::make_shared<Thread>();
    object->id = CurrentThreadId();
    // Marks the thread as already running, so SuspendThread refuses it from other threads.
    object->started = true;
    tlsCurrentThread.object = std::move(object);
  }
  return tlsCurrentThread.object;
}

std::shared_ptr<Thread> ThreadOf(HANDLE handle) {
  // The pseudo-handle stands for whichever thread uses it, so it is resolved here.
  if (handle == kCurrentThread) return Current();
  return LookUpAs<Thread>(handle, ObjectType::Thread);
}

void* ThreadMain(void* argument) {
  // Takes over the reference made by CreateThread and frees its heap holder. The object thus lives
  // on even if the creator closes the handle.
  std::shared_ptr<Thread> self(std::move(*static_cast<std::shared_ptr<Thread>*>(argument)));
  delete static_cast<std::shared_ptr<Thread>*>(argument);
  tlsCurrentThread.object = self;
  {
    std::unique_lock<std::mutex> lock(DispatcherLock());
    self->id = CurrentThreadId();
    // Wakes CreateThread, which waits for the id; this must come before the suspend wait or
    // creating a suspended thread would hang.
    WakeWaiters();
    while (self->suspendCount > 0) DispatcherSignal().wait(lock);
    self->started = true;
  }
  tlsCurrentThread.exitCode = self->start(self->parameter);
  return nullptr;
}

}  // namespace

DWORD CurrentThreadId() {
  thread_local DWORD id = static_cast<DWORD>(syscall(SYS_gettid));
  return id;
}

std::shared_ptr<Waitable> CurrentThreadObject() {
  return Current();
}

}  // namespace zplat::kernel

using namespace zplat::kernel;

ZPLAT_API HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                                     LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                                     DWORD dwCreationFlags, LPDWORD lpThreadId) {
  if (lpStartAddress == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto thread = std::make_shared<Thread>();
  thread->start = lpStartAddress;
  thread->parameter = lpParameter;
  thread->suspendCount = (dwCreationFlags & CREATE_SUSPENDED) ? 1 : 0;

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // Nothing joins these threads; their end is observed through the Thread object.
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  if (dwStackSize > 0) {
    SIZE_T minimum = static_cast<SIZE_T>(PTHREAD_STACK_MIN);
    SIZE_T size = dwStackSize < minimum ? minimum : dwStackSize;
    // Rounds up to a multiple of 64 KB: 100000 becomes 131072. A size of 0 keeps the system
    // default.
    pthread_attr_setstacksize(&attributes, (size + 0xFFFF) & ~SIZE_T(0xFFFF));
  }
  auto* argument = new std::shared_ptr<Thread>(thread);
  pthread_t id;
  int error = pthread_create(&id, &attributes, ThreadMain, argument);
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    // ThreadMain did not run, so the holder is still owned here.
    delete argument;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  {
    // The thread id is known once the thread runs (a suspended thread waits before its routine).
    std::unique_lock<std::mutex> lock(DispatcherLock());
    while (thread->id == 0) DispatcherSignal().wait(lock);
  }
  if (lpThreadId) *lpThreadId = thread->id;
  return AddHandle(thread);
}

ZPLAT_API DWORD WINAPI ResumeThread(HANDLE hThread) {
  auto thread = ThreadOf(hThread);
  if (thread == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  std::lock_guard<std::mutex> lock(DispatcherLock());
  DWORD previous = thread->suspendCount;
  // Waking is needed just when the count reaches 0; from 2 it drops to 1 and the thread stays
  // blocked.
  if (previous > 0 && --thread->suspendCount == 0) WakeWaiters();
  return previous;
}

ZPLAT_API DWORD WINAPI SuspendThread(HANDLE hThread) {
  auto thread = ThreadOf(hThread);
  if (thread == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  std::unique_lock<std::mutex> lock(DispatcherLock());
  bool self = thread->id == CurrentThreadId();
  // The count is checked before the start routine and in the caller's own wait below, so another
  // thread that is already running cannot be stopped.
  if (thread->ended || (thread->started && !self)) {
    SetLastError(thread->ended ? ERROR_ACCESS_DENIED : ERROR_NOT_SUPPORTED);
    return static_cast<DWORD>(-1);
  }
  DWORD previous = thread->suspendCount++;
  // The wait releases the lock, which lets another thread call ResumeThread.
  if (self) {
    while (thread->suspendCount > 0) DispatcherSignal().wait(lock);
  }
  return previous;
}

ZPLAT_API BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
  auto thread = ThreadOf(hThread);
  if (thread == nullptr || lpExitCode == nullptr) {
    SetLastError(thread == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(DispatcherLock());
  *lpExitCode = thread->ended ? thread->exitCode : STILL_ACTIVE;
  return TRUE;
}

ZPLAT_API int WINAPI GetThreadPriority(HANDLE hThread) {
  auto thread = ThreadOf(hThread);
  if (thread == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return THREAD_PRIORITY_ERROR_RETURN;
  }
  std::lock_guard<std::mutex> lock(DispatcherLock());
  return thread->priority;
}

ZPLAT_API BOOL WINAPI SetThreadPriority(HANDLE hThread, int nPriority) {
  auto thread = ThreadOf(hThread);
  if (thread == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The priority is stored for GetThreadPriority and is not passed to the scheduler.
  bool valid = (nPriority >= THREAD_PRIORITY_LOWEST && nPriority <= THREAD_PRIORITY_HIGHEST) ||
               nPriority == THREAD_PRIORITY_IDLE || nPriority == THREAD_PRIORITY_TIME_CRITICAL;
  if (!valid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(DispatcherLock());
  thread->priority = nPriority;
  return TRUE;
}

ZPLAT_API HANDLE WINAPI GetCurrentThread(void) {
  return kCurrentThread;
}

ZPLAT_API DWORD WINAPI GetCurrentThreadId(void) {
  return CurrentThreadId();
}

ZPLAT_API HANDLE WINAPI GetCurrentProcess(void) {
  return kCurrentProcess;
}

ZPLAT_API DWORD WINAPI GetCurrentProcessId(void) {
  return static_cast<DWORD>(getpid());
}

ZPLAT_API void WINAPI ExitThread(DWORD dwExitCode) {
  // Makes sure an object exists, so that the destructor run by pthread_exit has somewhere to
  // record the code.
  Current();
  tlsCurrentThread.exitCode = dwExitCode;
  pthread_exit(nullptr);
}
