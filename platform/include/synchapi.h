// Threads and synchronisation: critical sections, events, mutexes, semaphores, waits, threads,
// thread-local storage, Interlocked* (platform/kernel).
#pragma once

#include "windef.h"
#include "winerror.h"
#include "handleapi.h"

#define INFINITE 0xFFFFFFFF
#define STATUS_WAIT_0 ((DWORD)0x00000000L)
#define STATUS_ABANDONED_WAIT_0 ((DWORD)0x00000080L)
#define WAIT_OBJECT_0 ((STATUS_WAIT_0) + 0)
#define WAIT_ABANDONED ((STATUS_ABANDONED_WAIT_0) + 0)
#define WAIT_ABANDONED_0 ((STATUS_ABANDONED_WAIT_0) + 0)
#define WAIT_FAILED ((DWORD)0xFFFFFFFF)
#define MAXIMUM_WAIT_OBJECTS 64
#define STILL_ACTIVE 259

// Critical sections: recursive locks, sized and laid out like Windows' 64-bit record. The fields
// hold this platform's own state (a futex word, the owner's thread id and the recursion depth);
// a zero-filled record is a valid unlocked section, and deleting one frees nothing.
typedef struct _RTL_CRITICAL_SECTION {
  PVOID DebugInfo;
  LONG LockCount;
  LONG RecursionCount;
  HANDLE OwningThread;
  HANDLE LockSemaphore;
  ULONG_PTR SpinCount;
} RTL_CRITICAL_SECTION, CRITICAL_SECTION, *PRTL_CRITICAL_SECTION, *PCRITICAL_SECTION, *LPCRITICAL_SECTION;
static_assert(sizeof(CRITICAL_SECTION) == 40);

ZPLAT_API void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
ZPLAT_API BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection,
                                                            DWORD dwSpinCount);
ZPLAT_API void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
ZPLAT_API BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
ZPLAT_API void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
ZPLAT_API void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);

// Events, mutexes and semaphores. A name makes the object shared within the process: creating a
// name that exists gives a new handle of the existing object and ERROR_ALREADY_EXISTS (an object
// of another kind under that name: NULL and ERROR_INVALID_HANDLE). Security attributes are
// ignored.
ZPLAT_API HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset,
                                     BOOL bInitialState, LPCWSTR lpName);
ZPLAT_API HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset,
                                     BOOL bInitialState, LPCSTR lpName);
ZPLAT_API BOOL WINAPI SetEvent(HANDLE hEvent);
ZPLAT_API BOOL WINAPI ResetEvent(HANDLE hEvent);
ZPLAT_API HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner,
                                     LPCWSTR lpName);
// FALSE with ERROR_NOT_OWNER when the calling thread does not own the mutex.
ZPLAT_API BOOL WINAPI ReleaseMutex(HANDLE hMutex);
ZPLAT_API HANDLE WINAPI CreateSemaphoreW(LPSECURITY_ATTRIBUTES lpSemaphoreAttributes, LONG lInitialCount,
                                         LONG lMaximumCount, LPCWSTR lpName);
ZPLAT_API BOOL WINAPI ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount);

// Waits on events, mutexes, semaphores and threads (signalled when they end). A mutex whose owner
// thread ended without releasing it is acquired with WAIT_ABANDONED_0 + index.
ZPLAT_API DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
ZPLAT_API DWORD WINAPI WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll,
                                              DWORD dwMilliseconds);
ZPLAT_API void WINAPI Sleep(DWORD dwMilliseconds);

// Threads.
typedef DWORD(WINAPI* PTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);
typedef PTHREAD_START_ROUTINE LPTHREAD_START_ROUTINE;

#define CREATE_SUSPENDED 0x00000004
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000

#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

ZPLAT_API HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                                     LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                                     DWORD dwCreationFlags, LPDWORD lpThreadId);
// Returns the previous suspend count; the thread runs when the count reaches zero.
ZPLAT_API DWORD WINAPI ResumeThread(HANDLE hThread);
// Suspends a thread that has not started yet (created suspended) or the calling thread itself; a
// running other thread cannot be stopped here ((DWORD)-1 and ERROR_NOT_SUPPORTED).
ZPLAT_API DWORD WINAPI SuspendThread(HANDLE hThread);
ZPLAT_API BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
// Priorities are stored and reported; scheduling does not change.
ZPLAT_API int WINAPI GetThreadPriority(HANDLE hThread);
ZPLAT_API BOOL WINAPI SetThreadPriority(HANDLE hThread, int nPriority);
ZPLAT_API HANDLE WINAPI GetCurrentThread(void);
ZPLAT_API DWORD WINAPI GetCurrentThreadId(void);
ZPLAT_API HANDLE WINAPI GetCurrentProcess(void);
ZPLAT_API DWORD WINAPI GetCurrentProcessId(void);
ZPLAT_API __attribute__((noreturn)) void WINAPI ExitThread(DWORD dwExitCode);

// Thread-local storage.
#define TLS_OUT_OF_INDEXES ((DWORD)0xFFFFFFFF)
ZPLAT_API DWORD WINAPI TlsAlloc(void);
ZPLAT_API LPVOID WINAPI TlsGetValue(DWORD dwTlsIndex);
ZPLAT_API BOOL WINAPI TlsSetValue(DWORD dwTlsIndex, LPVOID lpTlsValue);
ZPLAT_API BOOL WINAPI TlsFree(DWORD dwTlsIndex);

// Atomic operations (full barriers). Increment and Decrement return the new value, the others the
// old one.
ZPLAT_API LONG WINAPI InterlockedIncrement(LONG volatile* Addend);
ZPLAT_API LONG WINAPI InterlockedDecrement(LONG volatile* Addend);
ZPLAT_API LONG WINAPI InterlockedExchange(LONG volatile* Target, LONG Value);
ZPLAT_API LONG WINAPI InterlockedExchangeAdd(LONG volatile* Addend, LONG Value);
ZPLAT_API LONG WINAPI InterlockedCompareExchange(LONG volatile* Destination, LONG Exchange, LONG Comparand);
ZPLAT_API PVOID WINAPI InterlockedExchangePointer(PVOID volatile* Target, PVOID Value);
ZPLAT_API PVOID WINAPI InterlockedCompareExchangePointer(PVOID volatile* Destination, PVOID Exchange,
                                                         PVOID Comparand);
