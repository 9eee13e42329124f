#include "framework/popupparam.h"

#include <cstring>

#include "sheetcontext/sheetcontext.h"

BOOL InitPopupParam(PopupParamBlock* pBlock, DWORD dwDialogKind, DWORD dwPageCount) {
  if (!pBlock || dwDialogKind == 0 || dwPageCount == 0 || dwPageCount > POPUP_PARAM_MAX_PAGES) return FALSE;
  std::memset(pBlock, 0, sizeof *pBlock);
  pBlock->dwMagic = POPUP_PARAM_MAGIC;
  pBlock->dwDialogKind = dwDialogKind;
  pBlock->dwPageCount = dwPageCount;
  return TRUE;
}

BOOL SetPopupParamData(PopupParamBlock* pBlock, DWORD dwDataKind, void* pData) {
  if (!pBlock || dwDataKind == 0 || !pData) return FALSE;
  pBlock->dwDataKind = dwDataKind;
  pBlock->pData = pData;
  return TRUE;
}

BOOL SetPopupParamPage(PopupParamBlock* pBlock, DWORD dwIndex, void* pPage) {
  if (!pBlock || !pPage || dwIndex >= pBlock->dwPageCount || dwIndex >= POPUP_PARAM_MAX_PAGES) return FALSE;
  pBlock->apPages[dwIndex] = pPage;
  return TRUE;
}

void* GetPopupParamPage(const PopupParamBlock* pBlock, DWORD dwIndex) {
  if (!pBlock || dwIndex >= pBlock->dwPageCount || dwIndex >= POPUP_PARAM_MAX_PAGES) return nullptr;
  return pBlock->apPages[dwIndex];
}

void* GetPopupParamData(const PopupParamBlock* pBlock, DWORD dwDataKind) {
  if (!pBlock) return nullptr;
  if (dwDataKind != 0 && dwDataKind != pBlock->dwDataKind) return nullptr;
  return pBlock->pData;
}

PopupParamBlock* CheckPopupParam(void* pCandidate, DWORD dwDialogKind) {
  auto* block = static_cast<PopupParamBlock*>(pCandidate);
  if (!block || block->dwMagic != POPUP_PARAM_MAGIC || block->dwDialogKind == 0 || block->dwPageCount == 0)
    return nullptr;
  if (dwDialogKind != 0 && dwDialogKind != block->dwDialogKind) return nullptr;
  return block;
}

void MarkPopupWindow(HWND hWnd) {
  SetWindowLongPtrW(hWnd, GWLP_USERDATA, POPUP_PARAM_MAGIC);
}

BOOL IsPopupWindow(HWND hWnd) {
  return GetWindowLongPtrW(hWnd, GWLP_USERDATA) == static_cast<LONG_PTR>(POPUP_PARAM_MAGIC);
}

static_assert(sizeof(PopupParamBlock) == SHEET_POPUP_PARAM_SIZE);

PopupParamBlock* GetWorkAreaPopupParam(SheetWorkArea* pWork) {
  return pWork ? reinterpret_cast<PopupParamBlock*>(pWork->PopupParamArea) : nullptr;
}

PopupParamBlock* GetDialogPopupParam(HWND hDlg) {
  if (!IsPopupWindow(hDlg)) return nullptr;
  void* value = reinterpret_cast<void*>(GetWindowLongPtrW(hDlg, DWLP_USER));
  if (!value) return nullptr;
  if (PopupParamBlock* block = CheckPopupParam(value, 0)) return block;
  return CheckPopupParam(GetWorkAreaPopupParam(static_cast<SheetWorkArea*>(value)), 0);
}
