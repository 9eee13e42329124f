// Shell folder browser (platform/user), answered by the test script of zplat/user.h, and the task
// allocator its item lists come from.
#pragma once

#include "windef.h"
#include "winerror.h"
#include "winuser.h"

// Declares the folder chooser: the caller fills a BROWSEINFOW, SHBrowseForFolderW returns the
// choice as an item list, and SHGetPathFromIDListW turns that list into a path. The caller owns
// the list and releases it after reading the path.
typedef struct _SHITEMID {
  USHORT cb;
  BYTE abID[1];
} SHITEMID;
typedef struct _ITEMIDLIST {
  SHITEMID mkid;
} ITEMIDLIST, *LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef LPITEMIDLIST PIDLIST_ABSOLUTE;
typedef LPCITEMIDLIST PCIDLIST_ABSOLUTE;

typedef int(CALLBACK* BFFCALLBACK)(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

typedef struct _browseinfoW {
  HWND hwndOwner;
  LPCITEMIDLIST pidlRoot;
  LPWSTR pszDisplayName;
  LPCWSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
} BROWSEINFOW, *LPBROWSEINFOW;
// Pins the 64-bit layout: four pointers take 32 bytes, ulFlags and its padding 8 more, so lpfn
// sits at 40.
static_assert(sizeof(BROWSEINFOW) == 64 && offsetof(BROWSEINFOW, lpfn) == 40);

#define BIF_RETURNONLYFSDIRS 0x00000001
#define BIF_DONTGOBELOWDOMAIN 0x00000002
#define BIF_STATUSTEXT 0x00000004
#define BIF_RETURNFSANCESTORS 0x00000008
#define BIF_EDITBOX 0x00000010
#define BIF_VALIDATE 0x00000020
#define BIF_NEWDIALOGSTYLE 0x00000040
#define BIF_USENEWUI (BIF_NEWDIALOGSTYLE | BIF_EDITBOX)

#define BFFM_INITIALIZED 1
#define BFFM_SELCHANGED 2
#define BFFM_VALIDATEFAILEDW 4
// The codes above arrive in the callback's uMsg; these go the other way, sent to the dialog's
// window.
#define BFFM_SETSTATUSTEXTW (WM_USER + 104)
#define BFFM_ENABLEOK (WM_USER + 101)
#define BFFM_SETSELECTIONW (WM_USER + 103)

ZPLAT_API LPITEMIDLIST WINAPI SHBrowseForFolderW(LPBROWSEINFOW lpbi);
// pszPath comes without a length, so its buffer must have room for MAX_PATH characters.
ZPLAT_API BOOL WINAPI SHGetPathFromIDListW(LPCITEMIDLIST pidl, LPWSTR pszPath);
ZPLAT_API void WINAPI ILFree(LPITEMIDLIST pidl);
ZPLAT_API LPVOID WINAPI CoTaskMemAlloc(SIZE_T cb);
ZPLAT_API void WINAPI CoTaskMemFree(LPVOID pv);
