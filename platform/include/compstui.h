// Common property sheet UI: CommonPropertySheetUIW and its callback (platform/comctl). The sheet is
// the headless property sheet of prsht.h; pages come from the sheet procedure through the callback.
#pragma once

#include "windef.h"
#include "winerror.h"
#include "prsht.h"

// Defines the contract between a caller of CommonPropertySheetUIW and the sheet procedure it
// supplies. The procedure gets a PROPSHEETUI_INFO whose Reason tells it which stage is running,
// and reaches back into the sheet through pfnComPropSheet, passing hComPropSheet and a CPSFUNC_
// code. Title, parent window and icon travel in a PROPSHEETUI_INFO_HEADER, and results in a
// SETRESULT_INFO. The OPTITEM family forms a separate data tree rooted in COMPROPSHEETUI. These
// are binary layouts for 64-bit pointers, so the size and offset assertions stop the build if a
// field moves.
#define CPSUI_CANCEL 0
#define CPSUI_OK 1
#define CPSUI_RESTARTWINDOWS 2
#define CPSUI_REBOOTSYSTEM 3

// Failure codes are negative while the CPSUI_ results run from 0 to 3, so the sign of the return
// value separates a failure from an answer.
#define ERR_CPSUI_GETLASTERROR (-1)
#define ERR_CPSUI_ALLOCMEM_FAILED (-2)
#define ERR_CPSUI_INVALID_PDATA (-3)
#define ERR_CPSUI_INVALID_LPARAM (-4)
#define ERR_CPSUI_NULL_HINST (-5)
#define ERR_CPSUI_NULL_CALLERNAME (-6)
#define ERR_CPSUI_NULL_OPTITEMNAME (-7)
#define ERR_CPSUI_NO_PROPSHEETPAGE (-8)
#define ERR_CPSUI_TOO_MANY_PROPSHEETPAGES (-9)
#define ERR_CPSUI_CREATEPROPPAGE_FAILED (-10)

// Functions of the callback the sheet hands to its sheet procedure.
#define CPSFUNC_ADD_HPROPSHEETPAGE 0
#define CPSFUNC_ADD_PROPSHEETPAGEW 1
#define CPSFUNC_ADD_PCOMPROPSHEETUIW 2
#define CPSFUNC_ADD_PFNPROPSHEETUIW 3
#define CPSFUNC_DELETE_HCOMPROPSHEET 4
#define CPSFUNC_SET_HSTARTPAGE 5
#define CPSFUNC_GET_PAGECOUNT 6
#define CPSFUNC_SET_RESULT 7

// Function decides how lParam1 and lParam2 are read. The result is LONG_PTR so that a handle fits
// as well as a count or a status.
typedef LONG_PTR(CALLBACK* PFNCOMPROPSHEET)(HANDLE hComPropSheet, UINT Function, LPARAM lParam1, LPARAM lParam2);

// Reasons of a sheet procedure's calls.
#define PROPSHEETUI_REASON_INIT 0
#define PROPSHEETUI_REASON_GET_INFO_HEADER 1
#define PROPSHEETUI_REASON_DESTROY 2
#define PROPSHEETUI_REASON_SET_RESULT 3
#define PROPSHEETUI_INFO_VERSION 0x0100

// The four WORDs fill the first 8 bytes, so the handle follows without padding: handle at 8,
// callback at 16, lParamInit at 24, UserData at 32, Result at 40, 48 in total.
typedef struct _PROPSHEETUI_INFO {
  WORD cbSize;
  WORD Version;
  WORD Flags;
  WORD Reason;
  HANDLE hComPropSheet;
  PFNCOMPROPSHEET pfnComPropSheet;
  LPARAM lParamInit;
  ULONG_PTR UserData;
  ULONG_PTR Result;
} PROPSHEETUI_INFO, *PPROPSHEETUI_INFO;
static_assert(sizeof(PROPSHEETUI_INFO) == 48 && offsetof(PROPSHEETUI_INFO, lParamInit) == 24);

typedef LONG(CALLBACK* PFNPROPSHEETUI)(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam);

// Single bits, combined with OR in the header's WORD Flags: PSUIHDRF_PROPTITLE with
// PSUIHDRF_USEHICON gives 0x000C.
#define PSUIHDRF_OBSOLETE 0x0001
#define PSUIHDRF_NOAPPLYNOW 0x0002
#define PSUIHDRF_PROPTITLE 0x0004
#define PSUIHDRF_USEHICON 0x0008
#define PSUIHDRF_DEFTITLE 0x0010
#define PSUIHDRF_EXACT_PTITLE 0x0020

typedef struct _PROPSHEETUI_INFO_HEADER {
  WORD cbSize;
  WORD Flags;
  LPWSTR pTitle;
  HWND hWndParent;
  HINSTANCE hInst;
  // Both members share one 8-byte slot; PSUIHDRF_USEHICON in Flags says that it holds an icon
  // handle and not a resource identifier.
  union {
    HICON hIcon;
    ULONG_PTR IconID;
  };
} PROPSHEETUI_INFO_HEADER, *PPROPSHEETUI_INFO_HEADER;
static_assert(sizeof(PROPSHEETUI_INFO_HEADER) == 40);

typedef struct _SETRESULT_INFO {
  WORD cbSize;
  WORD wReserved;
  HANDLE hSetResult;
  LRESULT Result;
} SETRESULT_INFO, *PSETRESULT_INFO;
static_assert(sizeof(SETRESULT_INFO) == 24);

// Pages described as item trees (OPTITEM records). This sheet shows only classic pages and refuses
// CPSFUNC_ADD_PCOMPROPSHEETUIW; the records are here for the code that prepares them.
#define CPSUIF_UPDATE_PERMISSION 0x0001
#define CPSUIF_ICONID_AS_HICON 0x0002
#define CPSUIF_ABOUT_CALLBACK 0x0004

// Kept in OPTITEM.Flags, which must stay a DWORD: OPTIF_HAS_POIEXT is 0x00010000 and would be lost
// in a WORD.
#define OPTIF_COLLAPSE 0x00000001
#define OPTIF_HIDE 0x00000002
#define OPTIF_CALLBACK 0x00000004
#define OPTIF_CHANGED 0x00000008
#define OPTIF_CHANGEONCE 0x00000010
#define OPTIF_DISABLED 0x00000020
#define OPTIF_ECB_CHECKED 0x00000040
#define OPTIF_EXT_HIDE 0x00000080
#define OPTIF_EXT_DISABLED 0x00000100
#define OPTIF_SEL_AS_HICON 0x00000200
#define OPTIF_EXT_IS_EXTPUSH 0x00000400
#define OPTIF_NO_GROUPBOX_NAME 0x00000800
#define OPTIF_INITIAL_TVITEM 0x00008000
#define OPTIF_HAS_POIEXT 0x00010000

// Values for OPTTYPE.Type, a single BYTE. They are consecutive numbers, not bits, so compare them
// and never combine them.
#define TVOT_2STATES 0
#define TVOT_3STATES 1
#define TVOT_UDARROW 2
#define TVOT_TRACKBAR 3
#define TVOT_SCROLLBAR 4
#define TVOT_LISTBOX 5
#define TVOT_COMBOBOX 6
#define TVOT_EDITBOX 7
#define TVOT_PUSHBUTTON 8
#define TVOT_CHKBOX 9
#define TVOT_NSTATES_EX 10

typedef struct _OPTPARAM {
  WORD cbSize;
  BYTE Flags;
  BYTE Style;
  LPWSTR pData;
  ULONG_PTR IconID;
  LPARAM lParam;
  ULONG_PTR dwReserved[2];
} OPTPARAM, *POPTPARAM;
static_assert(sizeof(OPTPARAM) == 48 && offsetof(OPTPARAM, pData) == 8);

// pOptParam points to an array whose length is Count; a TVOT_3STATES option, for example, has
// three OPTPARAM entries.
typedef struct _OPTTYPE {
  WORD cbSize;
  BYTE Type;
  BYTE Flags;
  WORD Count;
  WORD BegCtrlID;
  POPTPARAM pOptParam;
  WORD Style;
  WORD wReserved[3];
  ULONG_PTR dwReserved[3];
} OPTTYPE, *POPTTYPE;
static_assert(sizeof(OPTTYPE) == 48 && offsetof(OPTTYPE, pOptParam) == 8);

typedef struct _EXTCHKBOX {
  WORD cbSize;
  WORD Flags;
  LPWSTR pTitle;
  LPWSTR pSeparator;
  LPWSTR pCheckedName;
  ULONG_PTR IconID;
  WORD wReserved[4];
  ULONG_PTR dwReserved[2];
} EXTCHKBOX, *PEXTCHKBOX;
static_assert(sizeof(EXTCHKBOX) == 64);

typedef struct _EXTPUSH {
  WORD cbSize;
  WORD Flags;
  LPWSTR pTitle;
  union {
    DLGPROC DlgProc;
    FARPROC pfnCallBack;
  };
  ULONG_PTR IconID;
  union {
    WORD DlgTemplateID;
    HANDLE hDlgTemplate;
  };
  ULONG_PTR dwReserved[3];
} EXTPUSH, *PEXTPUSH;
static_assert(sizeof(EXTPUSH) == 64);

// Declared without a body because OPTITEM only stores a pointer to it; OPTIF_HAS_POIEXT marks that
// pointer as in use.
struct _OIEXT;
typedef struct _OPTITEM {
  WORD cbSize;
  BYTE Level;
  BYTE DlgPageIdx;
  DWORD Flags;
  ULONG_PTR UserData;
  LPWSTR pName;
  // The option type decides which member is valid. Sel covers only 4 of the 8 bytes, so storing it
  // leaves the other half of pSel unchanged, and reading pSel afterwards gives no usable pointer.
  union {
    LONG Sel;
    LPWSTR pSel;
  };
  // OPTIF_EXT_IS_EXTPUSH selects pExtPush; without it a non-null pointer is taken as an EXTCHKBOX.
  union {
    PEXTCHKBOX pExtChkBox;
    PEXTPUSH pExtPush;
  };
  POPTTYPE pOptType;
  DWORD HelpIndex;
  BYTE DMPubID;
  BYTE UserItemID;
  WORD wReserved;
  struct _OIEXT* pOIExt;
  ULONG_PTR dwReserved[3];
} OPTITEM, *POPTITEM;
// HelpIndex ends at byte 52, then DMPubID at 52, UserItemID at 53 and wReserved at 54 bring pOIExt
// to its 8-byte boundary at 56.
static_assert(sizeof(OPTITEM) == 88 && offsetof(OPTITEM, pOptType) == 40 && offsetof(OPTITEM, DMPubID) == 52);

typedef struct _DLGPAGE {
  WORD cbSize;
  WORD Flags;
  DLGPROC DlgProc;
  LPWSTR pTabName;
  ULONG_PTR IconID;
  union {
    WORD DlgTemplateID;
    HANDLE hDlgTemplate;
  };
} DLGPAGE, *PDLGPAGE;
static_assert(sizeof(DLGPAGE) == 40);

// pOptItem and pDlgPage are arrays measured by cOptItem and cDlgPage. The counts are WORDs, so
// neither array can describe more than 65535 entries; a larger number would be cut to its low 16
// bits.
typedef struct _COMPROPSHEETUI {
  WORD cbSize;
  WORD Flags;
  HINSTANCE hInstCaller;
  LPWSTR pCallerName;
  ULONG_PTR UserData;
  LPWSTR pHelpFile;
  void* pfnCallBack;
  POPTITEM pOptItem;
  PDLGPAGE pDlgPage;
  WORD cOptItem;
  WORD cDlgPage;
  ULONG_PTR IconID;
  LPWSTR pOptItemName;
  WORD CallerVersion;
  WORD OptItemVersion;
  ULONG_PTR dwReserved[4];
} COMPROPSHEETUI, *PCOMPROPSHEETUI;
static_assert(sizeof(COMPROPSHEETUI) == 128 && offsetof(COMPROPSHEETUI, cOptItem) == 64);

// Runs the sheet: INIT (the procedure adds its pages), GET_INFO_HEADER, the sheet itself,
// SET_RESULT for each page's request, DESTROY. *pResult is the last result set (CPSUI_CANCEL when
// none); the return value CPSUI_OK or CPSUI_CANCEL, or an ERR_CPSUI_ code.
ZPLAT_API LONG WINAPI CommonPropertySheetUIW(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI, LPARAM lParam,
                                             LPDWORD pResult);
