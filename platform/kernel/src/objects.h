// Kernel objects behind HANDLE, shared by the kernel's files, synchronisation and threads.
#pragma once

#include <winbase.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace zplat::kernel {

enum class ObjectType { File, Find, Event, Mutex, Semaphore, Thread, Process };

struct Object {
  explicit Object(ObjectType type) : type(type) {}
  virtual ~Object() = default;
  const ObjectType type;
};

// A new handle for the object; NULL when the table is full.
HANDLE AddHandle(std::shared_ptr<Object> object);
// The object behind a handle, if it is of the given type.
std::shared_ptr<Object> LookUp(HANDLE handle, ObjectType type);
std::shared_ptr<Object> LookUpAny(HANDLE handle);
// Takes the handle out of the table; false when it is unknown or of type Find and `type` is not.
bool RemoveHandle(HANDLE handle, ObjectType type);
bool RemoveAnyHandle(HANDLE handle);

template <typename T>
std::shared_ptr<T> LookUpAs(HANDLE handle, ObjectType type) {
  return std::static_pointer_cast<T>(LookUp(handle, type));
}

// Waitable objects. Their state is guarded by the dispatcher lock; whoever changes a state that
// may release a waiter calls WakeWaiters() while holding it.
std::mutex& DispatcherLock();
void WakeWaiters();
std::condition_variable& DispatcherSignal();

struct Waitable : Object {
  using Object::Object;
  // Whether a wait by thread `threadId` would be satisfied now.
  virtual bool Signalled(DWORD threadId) const = 0;
  // Takes the signal (resets an auto-reset event, owns a mutex ...); true if it was abandoned.
  virtual bool Acquire(DWORD threadId) = 0;
};

DWORD CurrentThreadId();
// The thread object of the calling thread (made on first use for threads not made by
// CreateThread), as a waitable.
std::shared_ptr<Waitable> CurrentThreadObject();
// Releases the mutexes an ending thread still owns, marking them abandoned (dispatcher lock held).
void AbandonMutexesOf(DWORD threadId);

inline const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
inline const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

}  // namespace zplat::kernel
