// The print-time popup of the middle-server authentication dialog, bound by name by the UI core.
#include <windows.h>

#include <cstring>

#include "devicelink/middleserverdlg.h"
#include "sheetcontext/sheetcontext.h"
#include "zedq/export.h"

// pRecord: the job's OEMDEV, its DEVOPTION, the address of the printer handle, the job's DLNKCom
// and a null pointer. 1 confirmed, 2 cancelled or failed, 5 when the work block cannot be had.
ZEDQ_EXPORT INT WINAPI Popup_MiddleServerAuthenticDlg(void** pRecord) {
  if (!pRecord) return 2;
  void* slots[4];
  std::memcpy(slots, pRecord, sizeof slots);
  auto* pOemDev = static_cast<OEMDEV*>(slots[0]);
  auto* pDevOption = static_cast<DEVOPTION*>(slots[1]);
  auto* phPrinter = static_cast<HANDLE*>(slots[2]);
  if (!pOemDev || !phPrinter) return 2;
  // A zeroed work block of the sheet's layout stands in for the sheet's work area.
  auto* pBlock = static_cast<SheetWorkArea*>(LocalAlloc(LPTR, SHEET_WORK_AREA_SIZE));
  if (!pBlock) return 5;
  const INT nResult = RunMiddleServerAuthDialog(nullptr, GetActiveWindow(), pOemDev, pDevOption, *phPrinter,
                                                static_cast<DLNKCom*>(slots[3]), pBlock);
  volatile BYTE* pWipe = reinterpret_cast<volatile BYTE*>(pBlock);  // it held the user's answers
  for (size_t i = 0; i < SHEET_WORK_AREA_SIZE; ++i) pWipe[i] = 0;
  LocalFree(pBlock);
  return nResult;
}
