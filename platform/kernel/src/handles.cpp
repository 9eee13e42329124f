// The process-wide handle table. Handle values are multiples of four and never used twice, so a
// closed handle stays invalid instead of reaching a newer object.
#include <unordered_map>

#include "objects.h"

namespace zplat::kernel {

namespace {

struct Table {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<Object>> objects;
  uintptr_t next = 0x100;
};

// Never destroyed: threads may still close handles while the process exits.
Table& Handles() {
  static Table* table = new Table;
  return *table;
}

}  // namespace

HANDLE AddHandle(std::shared_ptr<Object> object) {
  Table& table = Handles();
  std::lock_guard<std::mutex> lock(table.lock);
  uintptr_t value = table.next;
  table.next += 4;
  table.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<Object> LookUpAny(HANDLE handle) {
  Table& table = Handles();
  std::lock_guard<std::mutex> lock(table.lock);
  auto found = table.objects.find(reinterpret_cast<uintptr_t>(handle));
  return found == table.objects.end() ? nullptr : found->second;
}

std::shared_ptr<Object> LookUp(HANDLE handle, ObjectType type) {
  std::shared_ptr<Object> object = LookUpAny(handle);
  return object && object->type == type ? object : nullptr;
}

bool RemoveHandle(HANDLE handle, ObjectType type) {
  std::shared_ptr<Object> object;  // released after the lock, as its end may close a file
  Table& table = Handles();
  std::lock_guard<std::mutex> lock(table.lock);
  auto found = table.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (found == table.objects.end() || found->second->type != type) return false;
  object = std::move(found->second);
  table.objects.erase(found);
  return true;
}

bool RemoveAnyHandle(HANDLE handle) {
  std::shared_ptr<Object> object;
  Table& table = Handles();
  std::lock_guard<std::mutex> lock(table.lock);
  auto found = table.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (found == table.objects.end() || found->second->type == ObjectType::Find) return false;
  object = std::move(found->second);
  table.objects.erase(found);
  return true;
}

}  // namespace zplat::kernel

using namespace zplat::kernel;

ZPLAT_API BOOL WINAPI CloseHandle(HANDLE hObject) {
  if (hObject == kCurrentProcess || hObject == kCurrentThread) return TRUE;
  if (!RemoveAnyHandle(hObject)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

ZPLAT_API BOOL WINAPI DuplicateHandle(HANDLE hSourceProcessHandle, HANDLE hSourceHandle,
                                      HANDLE hTargetProcessHandle, LPHANDLE lpTargetHandle,
                                      DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwOptions) {
  if (hSourceProcessHandle != kCurrentProcess || hTargetProcessHandle != kCurrentProcess) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::shared_ptr<Object> object;
  if (hSourceHandle == kCurrentThread) {
    object = CurrentThreadObject();
  } else {
    object = LookUpAny(hSourceHandle);
    if (object && object->type == ObjectType::Find) object = nullptr;
  }
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (dwOptions & DUPLICATE_CLOSE_SOURCE) RemoveAnyHandle(hSourceHandle);
  HANDLE copy = AddHandle(std::move(object));
  if (lpTargetHandle) {
    *lpTargetHandle = copy;
  } else {
    RemoveAnyHandle(copy);
  }
  return TRUE;
}
