// Memory: Global*, Local*, Heap*, VirtualQuery (platform/kernel).
#pragma once

#include <cstring>

#include "windef.h"
#include "winerror.h"

// GlobalAlloc / GlobalReAlloc flags.
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_NOT_BANKED 0x1000
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GMEM_NOTIFY 0x4000
#define GMEM_VALID_FLAGS 0x7F72
#define GMEM_INVALID_HANDLE 0x8000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
// GlobalFlags results.
#define GMEM_DISCARDED 0x4000
#define GMEM_LOCKCOUNT 0x00FF

// LocalAlloc / LocalReAlloc flags.
#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_NOCOMPACT 0x0010
#define LMEM_NODISCARD 0x0020
#define LMEM_ZEROINIT 0x0040
#define LMEM_MODIFY 0x0080
#define LMEM_DISCARDABLE 0x0F00
#define LMEM_VALID_FLAGS 0x0F72
#define LMEM_INVALID_HANDLE 0x8000
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define NONZEROLHND LMEM_MOVEABLE
#define NONZEROLPTR LMEM_FIXED
#define LMEM_DISCARDED 0x4000
#define LMEM_LOCKCOUNT 0x00FF

// Heap flags.
#define HEAP_NO_SERIALIZE 0x00000001
#define HEAP_GROWABLE 0x00000002
#define HEAP_GENERATE_EXCEPTIONS 0x00000004
#define HEAP_ZERO_MEMORY 0x00000008
#define HEAP_REALLOC_IN_PLACE_ONLY 0x00000010
#define HEAP_CREATE_ENABLE_EXECUTE 0x00040000

// Page protections, states and types (MEMORY_BASIC_INFORMATION).
#define PAGE_NOACCESS 0x01
#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04
#define PAGE_WRITECOPY 0x08
#define PAGE_EXECUTE 0x10
#define PAGE_EXECUTE_READ 0x20
#define PAGE_EXECUTE_READWRITE 0x40
#define PAGE_EXECUTE_WRITECOPY 0x80
#define PAGE_GUARD 0x100
#define PAGE_NOCACHE 0x200
#define PAGE_WRITECOMBINE 0x400
#define MEM_COMMIT 0x00001000
#define MEM_RESERVE 0x00002000
#define MEM_FREE 0x00010000
#define MEM_PRIVATE 0x00020000
#define MEM_MAPPED 0x00040000
#define MEM_IMAGE 0x01000000

typedef struct _MEMORY_BASIC_INFORMATION {
  PVOID BaseAddress;
  PVOID AllocationBase;
  DWORD AllocationProtect;
  WORD PartitionId;
  SIZE_T RegionSize;
  DWORD State;
  DWORD Protect;
  DWORD Type;
} MEMORY_BASIC_INFORMATION, *PMEMORY_BASIC_INFORMATION;
static_assert(sizeof(MEMORY_BASIC_INFORMATION) == 48);
static_assert(offsetof(MEMORY_BASIC_INFORMATION, RegionSize) == 24);
static_assert(offsetof(MEMORY_BASIC_INFORMATION, State) == 32);
static_assert(offsetof(MEMORY_BASIC_INFORMATION, Protect) == 36);
static_assert(offsetof(MEMORY_BASIC_INFORMATION, Type) == 40);

#define CopyMemory(Destination, Source, Length) memcpy((Destination), (Source), (Length))
#define MoveMemory(Destination, Source, Length) memmove((Destination), (Source), (Length))
#define FillMemory(Destination, Length, Fill) memset((Destination), (Fill), (Length))
#define ZeroMemory(Destination, Length) memset((Destination), 0, (Length))
#define RtlCopyMemory CopyMemory
#define RtlMoveMemory MoveMemory
#define RtlFillMemory FillMemory
#define RtlZeroMemory ZeroMemory

// Global and local memory. A GMEM_FIXED block's handle is its address; a GMEM_MOVEABLE block has a
// separate handle that GlobalLock turns into the address and GlobalHandle turns back. Global and
// local blocks are the same kind of block (as on Win32), so either family's functions accept both.
ZPLAT_API HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
ZPLAT_API HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
ZPLAT_API LPVOID WINAPI GlobalLock(HGLOBAL hMem);
ZPLAT_API BOOL WINAPI GlobalUnlock(HGLOBAL hMem);
ZPLAT_API HGLOBAL WINAPI GlobalHandle(LPCVOID pMem);
ZPLAT_API SIZE_T WINAPI GlobalSize(HGLOBAL hMem);
ZPLAT_API UINT WINAPI GlobalFlags(HGLOBAL hMem);
ZPLAT_API HGLOBAL WINAPI GlobalFree(HGLOBAL hMem);
ZPLAT_API HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes);
ZPLAT_API HLOCAL WINAPI LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags);
ZPLAT_API LPVOID WINAPI LocalLock(HLOCAL hMem);
ZPLAT_API BOOL WINAPI LocalUnlock(HLOCAL hMem);
ZPLAT_API HLOCAL WINAPI LocalHandle(LPCVOID pMem);
ZPLAT_API SIZE_T WINAPI LocalSize(HLOCAL hMem);
ZPLAT_API UINT WINAPI LocalFlags(HLOCAL hMem);
ZPLAT_API HLOCAL WINAPI LocalFree(HLOCAL hMem);

// Heaps. Destroying a private heap frees every block it still holds.
ZPLAT_API HANDLE WINAPI GetProcessHeap(void);
ZPLAT_API HANDLE WINAPI HeapCreate(DWORD flOptions, SIZE_T dwInitialSize, SIZE_T dwMaximumSize);
ZPLAT_API BOOL WINAPI HeapDestroy(HANDLE hHeap);
ZPLAT_API LPVOID WINAPI HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes);
ZPLAT_API LPVOID WINAPI HeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem, SIZE_T dwBytes);
ZPLAT_API BOOL WINAPI HeapFree(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem);
ZPLAT_API SIZE_T WINAPI HeapSize(HANDLE hHeap, DWORD dwFlags, LPCVOID lpMem);

// Describes the pages around an address (from the process's memory map).
ZPLAT_API SIZE_T WINAPI VirtualQuery(LPCVOID lpAddress, PMEMORY_BASIC_INFORMATION lpBuffer, SIZE_T dwLength);
