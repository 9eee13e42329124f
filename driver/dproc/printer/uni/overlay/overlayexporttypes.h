// The function types of ZEDQ_PRC's form, watermark-list and blank-page exports. The module defines
// each export with exactly this type (checked where they are defined), and ZEDQ_UIC, which looks
// them up by name, calls them through the same type: a call through another type is undefined, even
// where the two pass their arguments alike. The records stay opaque to the caller, which reads them
// by their byte layout.
#pragma once

#include <windows.h>

#include "settings/oemdev.h"

struct WatermarkOrderEntry;
struct FormFileNameRequest;
struct BlankRatioDlgContext;

typedef BOOL(WINAPI* PFN_CheckFormFile)(HANDLE hPrinter, OEMDEV* pOemDev, DEVOPTION* pDevOption);
typedef INT_PTR(WINAPI* PFN_Popup_ChkBlankRatioDlg)(BlankRatioDlgContext* pContext);
typedef BOOL(WINAPI* PFN_GetFormFileName)(FormFileNameRequest* pRequest);
typedef DWORD(WINAPI* PFN_LoadSharedWatermarks)(HANDLE hPrinter, WMKINFO** ppList);
typedef DWORD(WINAPI* PFN_LoadPersonalWatermarks)(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver,
                                                  WMKINFO** ppList);
typedef DWORD(WINAPI* PFN_LoadWatermarkOrder)(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver,
                                              DWORD dwSharedCount, const WMKINFO* pShared, DWORD dwPersonalCount,
                                              const WMKINFO* pPersonal, WatermarkOrderEntry** ppOrder);
typedef BOOL(WINAPI* PFN_IsSameWatermark)(const WatermarkOrderEntry* pEntry, const WMKINFO* pRecord);
