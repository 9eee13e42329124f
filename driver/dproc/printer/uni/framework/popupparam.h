// The parameter block of dialogs that run both inside a property sheet and as stand-alone popups:
// the pointers a popup hands over in place of a sheet page, under the magic word "PPOP".
#pragma once

#include <windows.h>

#define POPUP_PARAM_MAGIC 0x504F5050u  // "PPOP" read as a little-endian 32-bit value
#define POPUP_PARAM_MAX_PAGES 10
#define POPUP_KIND_AUTHENTICATION 1
#define POPUP_DATA_WORK_AREA 1

struct PopupParamBlock {
  DWORD dwMagic;
  DWORD dwDialogKind;
  DWORD dwDataKind;
  void* pData;
  DWORD dwPageCount;
  void* apPages[POPUP_PARAM_MAX_PAGES];
};
static_assert(offsetof(PopupParamBlock, pData) == 16);
static_assert(offsetof(PopupParamBlock, apPages) == 32);

BOOL InitPopupParam(PopupParamBlock* pBlock, DWORD dwDialogKind, DWORD dwPageCount);
BOOL SetPopupParamData(PopupParamBlock* pBlock, DWORD dwDataKind, void* pData);
BOOL SetPopupParamPage(PopupParamBlock* pBlock, DWORD dwIndex, void* pPage);
void* GetPopupParamPage(const PopupParamBlock* pBlock, DWORD dwIndex);
// The data when dwDataKind is 0 or the stored kind; else null.
void* GetPopupParamData(const PopupParamBlock* pBlock, DWORD dwDataKind);
// The candidate as a block when it carries the magic, a kind and pages, and dwDialogKind is 0 or
// its kind; else null.
PopupParamBlock* CheckPopupParam(void* pCandidate, DWORD dwDialogKind);
void MarkPopupWindow(HWND hWnd);
BOOL IsPopupWindow(HWND hWnd);

struct SheetWorkArea;
// The block in a work area's popup field (a popup without a sheet builds its block there and
// stores the work area as the block's kind-1 data); null for a null work area.
PopupParamBlock* GetWorkAreaPopupParam(SheetWorkArea* pWork);
// The block of a dialog window that runs as a popup: the block in its DWLP_USER slot, or the block
// in the popup field of the work area a nested dialog keeps there; null for a window that is not
// marked as a popup or whose slot leads to no block.
PopupParamBlock* GetDialogPopupParam(HWND hDlg);
