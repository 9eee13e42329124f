// Modules: LoadLibrary*, GetProcAddress, FreeLibrary, GetModuleFileName*, activation contexts
// (platform/kernel).
//
// A module is a shared object: LoadLibrary opens it with dlopen and, on its first load, calls its
// own exported DllMain with DLL_PROCESS_ATTACH; FreeLibrary calls DLL_PROCESS_DETACH before the
// last reference goes. Bare names of system modules ("kernel32.dll", "comctl32.dll" ...) stand
// for the platform's shared libraries; other bare names are looked for among the loaded modules,
// then in the program's folder, then in the current folder. A name without extension gets ".dll".
#pragma once

#include "windef.h"
#include "winerror.h"

// LoadLibraryExW flags. The data-file and image-resource forms, and DONT_RESOLVE_DLL_REFERENCES,
// load without calling DllMain; the search-path flags are accepted and change nothing.
#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#define LOAD_IGNORE_CODE_AUTHZ_LEVEL 0x00000010
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020
#define LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE 0x00000040
#define LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR 0x00000100
#define LOAD_LIBRARY_SEARCH_APPLICATION_DIR 0x00000200
#define LOAD_LIBRARY_SEARCH_USER_DIRS 0x00000400
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#define LOAD_LIBRARY_SEARCH_DEFAULT_DIRS 0x00001000

#define GET_MODULE_HANDLE_EX_FLAG_PIN 0x00000001
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004

ZPLAT_API HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName);
ZPLAT_API HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName);
ZPLAT_API HMODULE WINAPI LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
ZPLAT_API BOOL WINAPI FreeLibrary(HMODULE hLibModule);
// Only the module's own exports; ordinals are not supported (ERROR_PROC_NOT_FOUND).
ZPLAT_API FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
// A module's Windows path (Z:\...); NULL is the program. When the buffer is too small the path is
// cut to nSize - 1 characters, terminated, nSize returned and ERROR_INSUFFICIENT_BUFFER set.
ZPLAT_API DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
ZPLAT_API DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
// By file name or full path among the loaded modules (no reference taken); NULL is the program.
ZPLAT_API HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName);
ZPLAT_API HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName);
ZPLAT_API BOOL WINAPI GetModuleHandleExW(DWORD dwFlags, LPCWSTR lpModuleName, HMODULE* phModule);
// Thread notifications are never sent; accepted for modules that switch them off.
ZPLAT_API BOOL WINAPI DisableThreadLibraryCalls(HMODULE hLibModule);

// Activation contexts (side-by-side manifests) do not exist here: the calls succeed and do nothing.
#define ACTCTX_FLAG_PROCESSOR_ARCHITECTURE_VALID 0x00000001
#define ACTCTX_FLAG_LANGID_VALID 0x00000002
#define ACTCTX_FLAG_ASSEMBLY_DIRECTORY_VALID 0x00000004
#define ACTCTX_FLAG_RESOURCE_NAME_VALID 0x00000008
#define ACTCTX_FLAG_SET_PROCESS_DEFAULT 0x00000010
#define ACTCTX_FLAG_APPLICATION_NAME_VALID 0x00000020
#define ACTCTX_FLAG_HMODULE_VALID 0x00000080

typedef struct tagACTCTXW {
  ULONG cbSize;
  DWORD dwFlags;
  LPCWSTR lpSource;
  USHORT wProcessorArchitecture;
  LANGID wLangId;
  LPCWSTR lpAssemblyDirectory;
  LPCWSTR lpResourceName;
  LPCWSTR lpApplicationName;
  HMODULE hModule;
} ACTCTXW, *PACTCTXW;
typedef const ACTCTXW* PCACTCTXW;
static_assert(sizeof(ACTCTXW) == 56);

ZPLAT_API HANDLE WINAPI CreateActCtxW(PCACTCTXW pActCtx);
ZPLAT_API BOOL WINAPI ActivateActCtx(HANDLE hActCtx, ULONG_PTR* lpCookie);
ZPLAT_API BOOL WINAPI DeactivateActCtx(DWORD dwFlags, ULONG_PTR ulCookie);
ZPLAT_API void WINAPI ReleaseActCtx(HANDLE hActCtx);
