// Applying EasySets to the open sheet, recognising the sheet's set, and the sheet's lists.
#include "easyset/easysetapply.h"

#include <winspool.h>

#include <cstring>
#include <initializer_list>

#include "colour/residentprofiles.h"
#include "devicelink/userauthstore.h"
#include "easyset/easysetcreate.h"
#include "easyset/easysetstore.h"
#include "framework/overlayfolder.h"
#include "modeldata/capability.h"
#include "modeldata/versions.h"
#include "overlay/deviceformlist.h"
#include "overlay/formlist.h"
#include "settings/devcaps.h"
#include "settings/devoptions.h"
#include "settings/fixups.h"
#include "settings/ruleenv.h"
#include "settings/sheetfixups.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"
#include "startstrings.h"

namespace {

bool IsHostFormModel() {
  return g_pCmnDevCap && (g_pCmnDevCap->Overlay_DlgType == 1 || g_pCmnDevCap->Overlay_DlgType == 2);
}

// The names every per-user store of the sheet's printer is found by.
struct SheetNames {
  HANDLE hPrinter = nullptr;
  WCHAR printer[MAX_PATH] = {};
  WCHAR driver[MAX_PATH] = {};
  WCHAR vendor[64] = {};
  explicit SheetNames(LPPROPSHEETPAGEW pPage) {
    hPrinter = GetSheetPrinter(pPage);
    if (hPrinter == INVALID_HANDLE_VALUE) hPrinter = nullptr;
    if (hPrinter) {
      if (!GetPrinterNameOf(hPrinter, printer, MAX_PATH)) printer[0] = 0;
      if (!GetDriverNameOf(hPrinter, driver, MAX_PATH)) driver[0] = 0;
    }
    GetCompanyName(vendor, 64);
  }
};

// The sheet's default settings record: the printer's "DefaultOEMDEV" when whole, else the
// module's default.
const OEMDEV* SheetDefaultOemDev(LPPROPSHEETPAGEW pPage) {
  return GetSheetDefaultOemDevFrom(pPage, GetDefaultOemDev());
}

LONG CountSheetForms(SheetWorkArea* pWork) {
  LONG n = 0;
  if (IsHostFormModel()) {
    if (!pWork->pFormList) return 0;
    if (g_pCmnDevCap->Overlay_Shared)
      for (FormListEntry* e = GetSharedFormListHead(pWork->pFormList); e; e = e->pNext) ++n;
    for (FormListEntry* e = GetFormListHead(pWork->pFormList); e; e = e->pNext) ++n;
  } else if (pWork->pDeviceFormList) {
    for (DeviceFormEntry* e = GetDeviceFormListHead(pWork->pDeviceFormList); e; e = e->pNext) ++n;
  }
  return n;
}

// Copies at most `capacity` records into the sheet's array (made when missing), each with its
// font checked, and sets the count.
void FillWatermarkArray(void** ppArray, DWORD* pCount, DWORD capacity, const WatermarkRecord* pRows,
                        DWORD nRows, bool create) {
  if (!*ppArray) {
    if (!create) return;
    *ppArray = LocalAlloc(LPTR, SIZE_T(capacity) * sizeof(WatermarkRecord));
    if (!*ppArray) return;
  }
  auto* out = static_cast<WatermarkRecord*>(*ppArray);
  DWORD n = pRows ? (nRows < capacity ? nRows : capacity) : 0;
  for (DWORD i = 0; i < n; ++i) {
    out[i] = pRows[i];
    ValidateWatermarkFont(&out[i]);
  }
  *pCount = n;
}

// The same for the sheet's shared or personal array (the work area is packed, so its fields are
// read and written by value).
void FillSheetWatermarks(SheetWorkArea* pWork, bool shared, const WatermarkRecord* pRows, DWORD nRows,
                         bool create) {
  void* array = shared ? pWork->pSharedWatermarks : pWork->pPersonalWatermarks;
  DWORD count = shared ? pWork->nSharedWatermarks : pWork->nPersonalWatermarks;
  FillWatermarkArray(&array, &count, shared ? MAX_SHARED_WATERMARKS : MAX_PERSONAL_WATERMARKS, pRows,
                     nRows, create);
  if (shared) {
    pWork->pSharedWatermarks = array;
    pWork->nSharedWatermarks = count;
  } else {
    pWork->pPersonalWatermarks = array;
    pWork->nPersonalWatermarks = count;
  }
}

EasySetSheetState* SheetState(SheetWorkArea* pWork) {
  if (!pWork->pEasySetSheetState)
    pWork->pEasySetSheetState = static_cast<EasySetSheetState*>(GlobalAlloc(GPTR, sizeof(EasySetSheetState)));
  return pWork->pEasySetSheetState;
}

}  // namespace

// --- Positions ------------------------------------------------------------------------------------

LONG FixListPositions(LONG nForms, DWORD nShared, DWORD nPersonal, OEMDEV* pOemDev) {
  if (!pOemDev) return 0;
  if (nForms > 0) {
    const SHORT pos = pOemDev->nFormListPos;
    if (pos < 0 || pos >= nForms) pOemDev->nFormListPos = 0;
  } else {
    pOemDev->bOverlay = 0;
    pOemDev->nFormListPos = -1;
    if (pOemDev->nOverlay_Switch_op == 2) pOemDev->nOverlay_Switch_op = 0;
  }
  if (DWORD(pOemDev->wWmkListPos) < nShared + nPersonal) return 0;
  pOemDev->wWmkListPos = 0;
  return 1;
}

LONG FixSheetListPositions(LPPROPSHEETPAGEW pPage, OEMDEV* pOemDev) {
  SheetWorkArea* work = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!work || !pOemDev) return 0;
  return FixListPositions(CountSheetForms(work), work->pSharedWatermarks ? work->nSharedWatermarks : 0,
                          work->pPersonalWatermarks ? work->nPersonalWatermarks : 0, pOemDev);
}

// --- Restoring sheet lists ------------------------------------------------------------------------

void RestoreFormList(LPPROPSHEETPAGEW pPage, const FormTableRow* pRows, DWORD nRows) {
  SheetWorkArea* work = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!work) return;
  if (!pRows) nRows = 0;
  if (IsHostFormModel()) {
    FormList* list = work->pFormList;
    if (!list) return;
    while (FormListEntry* e = GetFormListHead(list)) RemoveFormListEntry(list, e);
    for (DWORD i = 0; i < nRows; ++i) {
      WCHAR path[520];
      std::memcpy(path, pRows[i].szPath, sizeof path);
      path[519] = 0;
      AddFormListEntry(list, path);
    }
    return;
  }
  DeviceFormList* list = work->pDeviceFormList;
  if (!list) return;
  while (DeviceFormEntry* e = GetDeviceFormListHead(list)) RemoveDeviceFormEntry(list, e);
  for (DWORD i = 0; i < nRows; ++i) {
    CHAR key[41], formName[64];
    std::memcpy(key, pRows[i].szFname, sizeof key);
    key[40] = 0;
    std::memcpy(formName, pRows[i].szFormName, sizeof formName);
    formName[63] = 0;
    DeviceFormEntry* e = AddDeviceFormEntry(list, key, LONG(pRows[i].dwSrcType));
    if (!e) continue;
    lstrcpynA(e->szFormName, formName, 64);
    e->bRegistered = 1;
  }
}

void RestoreSharedWatermarks(LPPROPSHEETPAGEW pPage, const WatermarkRecord* pRows, DWORD nRows) {
  SheetWorkArea* work = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (work) FillSheetWatermarks(work, true, pRows, nRows, false);
}

void RestorePersonalWatermarks(LPPROPSHEETPAGEW pPage, const WatermarkRecord* pRows, DWORD nRows) {
  SheetWorkArea* work = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (work) FillSheetWatermarks(work, false, pRows, nRows, false);
}

void RestoreWatermarkOrder(LPPROPSHEETPAGEW pPage, const WatermarkOrderEntry* pRows, DWORD nRows) {
  SheetWorkArea* work = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!work || !work->pWatermarkOrder) return;
  const auto* shared = static_cast<const WatermarkRecord*>(work->pSharedWatermarks);
  const auto* personal = static_cast<const WatermarkRecord*>(work->pPersonalWatermarks);
  const DWORD nShared = shared ? work->nSharedWatermarks : 0;
  const DWORD nPersonal = personal ? work->nPersonalWatermarks : 0;
  WatermarkOrderEntry order[MAX_WATERMARK_ORDER];
  std::memset(order, 0, sizeof order);
  DWORD placed = 0;
  auto named = [](const WatermarkOrderEntry& e, const WatermarkRecord* list, DWORD n) {
    for (DWORD i = 0; i < n; ++i)
      if (IsSameWatermark(&e, &list[i])) return true;
    return false;
  };
  for (DWORD i = 0; pRows && i < nRows && placed < MAX_WATERMARK_ORDER; ++i) {
    WatermarkOrderEntry row;
    std::memcpy(&row, &pRows[i], sizeof row);
    if (row.bPublic ? named(row, shared, nShared) : named(row, personal, nPersonal)) order[placed++] = row;
  }
  if (placed != nShared + nPersonal) {
    auto appendUnnamed = [&](const WatermarkRecord* list, DWORD n, LONG bShared) {
      for (DWORD i = 0; i < n && placed < MAX_WATERMARK_ORDER; ++i) {
        bool found = false;
        for (DWORD p = 0; p < placed && !found; ++p)
          found = (order[p].bPublic != 0) == (bShared != 0) && IsSameWatermark(&order[p], &list[i]);
        if (!found) SetWatermarkOrderEntry(&order[placed++], &list[i], bShared);
      }
    };
    appendUnnamed(shared, nShared, 1);
    appendUnnamed(personal, nPersonal, 0);
  }
  std::memcpy(work->pWatermarkOrder, order, placed * sizeof(WatermarkOrderEntry));
  work->nWatermarkOrder = placed;
}

void RestorePerPageLists(LPPROPSHEETPAGEW pPage, INTERSHEETLIST* const* ppLists) {
  SheetWorkArea* work = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!work || !ppLists) return;
  for (int n = 0; n < SETTINGS_INTERSHEET_LISTS; ++n) {
    if (!ppLists[n] || !work->InterSheetLists[n]) continue;
    // The old list goes only once its replacement exists.
    INTERSHEETLIST* copy = CopyInterSheetList(ppLists[n]);
    if (!copy) continue;
    FreeInterSheetList(static_cast<INTERSHEETLIST*>(work->InterSheetLists[n]));
    work->InterSheetLists[n] = copy;
  }
}

void ValidateSharedOverlaySource(LPPROPSHEETPAGEW pPage) {
  OEMDEV* oem = pPage ? GetSheetOemDev(pPage) : nullptr;
  const DEVOPTION* dev = pPage ? GetSheetDevOption(pPage) : nullptr;
  if (!oem || oem->nOverlay_Switch_op != 4) return;
  WCHAR folder[261] = {};
  if (dev) std::memcpy(folder, dev->szOverlaySharedPath, sizeof folder);
  folder[260] = 0;
  if (!dev || !IsOverlaySharedFolderEnabled(dev) || !IsFolderWritable(folder)) oem->nOverlay_Switch_op = 1;
}

// --- Sets and the sheet -------------------------------------------------------------------------

const FixSettingList* GetSheetFixSettingList(LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* work = pPage ? GetSheetWorkArea(pPage) : nullptr;
  EasySetSheetState* state = work ? SheetState(work) : nullptr;
  return state ? &state->fixSettings : nullptr;
}

BOOL ReadEasySetIntoOemDev(LPPROPSHEETPAGEW pPage, const EasySetEntry* pEntry, OEMDEV* pOemDev) {
  if (!pEntry || !pOemDev) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  IniDoc* doc = IniDoc_FromBuffer(pEntry->text, pEntry->header.textLength);
  if (!doc) return FALSE;
  // Read into a copy: a set that fails half-way leaves the record as it was.
  OEMDEV* work = static_cast<OEMDEV*>(GlobalAlloc(GMEM_FIXED, sizeof(OEMDEV)));
  if (!work) {
    IniDoc_Free(doc);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  std::memcpy(work, pOemDev, sizeof(OEMDEV));
  BYTE restore[8];
  std::memcpy(restore, pEntry->header.restore, 8);
  const BOOL ok = ReadEasySetOemDev(doc, work, restore, pPage ? GetSheetFixSettingList(pPage) : nullptr);
  const DWORD error = GetLastError();
  IniDoc_Free(doc);
  if (ok) {
    std::memcpy(pOemDev, work, sizeof(OEMDEV));
    if (pPage) {
      RevalidateOemDev(pPage, pOemDev);
      SyncSelectedWatermark(pPage, pOemDev);
      FixSheetListPositions(pPage, pOemDev);
    }
  }
  GlobalFree(work);
  SetLastError(error);
  return ok;
}

BOOL EasySetMatchesSheet(LPPROPSHEETPAGEW pPage, const EasySetEntry* pEntry) {
  OEMDEV* sheet = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!sheet || !pEntry) return FALSE;
  auto* pair = static_cast<OEMDEV*>(GlobalAlloc(GMEM_FIXED, 2 * sizeof(OEMDEV)));
  if (!pair) return FALSE;
  OEMDEV* a = &pair[0];
  OEMDEV* b = &pair[1];
  std::memcpy(a, sheet, sizeof(OEMDEV));
  std::memcpy(b, sheet, sizeof(OEMDEV));
  if (pEntry->isDefault)
    if (const OEMDEV* def = SheetDefaultOemDev(pPage)) b->nOutputMethod = def->nOutputMethod;
  BOOL match = ReadEasySetIntoOemDev(pPage, pEntry, b);
  if (match) {
    for (OEMDEV* x : {a, b}) {
      RevalidateOemDev(pPage, x);
      SyncSelectedWatermark(pPage, x);
      FixSheetListPositions(pPage, x);
      FixPunchMode(g_pCmnDevCap, x);
    }
    match = std::memcmp(a, b, sizeof(OEMDEV)) == 0;
  }
  GlobalFree(pair);
  return match;
}

BOOL ApplyEasySet(const EasySetEntry* pEntry, LPPROPSHEETPAGEW pPage) {
  OEMDEV* sheet = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!sheet || !pEntry) return FALSE;
  SheetNames names(pPage);
  // The set is read over a copy, so that a text that cannot be read changes nothing.
  OEMDEV* work = static_cast<OEMDEV*>(GlobalAlloc(GMEM_FIXED, sizeof(OEMDEV)));
  if (!work) return FALSE;
  std::memcpy(work, sheet, sizeof(OEMDEV));
  SettingFileHeader* record = ReadEasySetTransfer(names.hPrinter, &pEntry->header, work);
  if (!record) {
    GlobalFree(work);
    return FALSE;
  }
  std::memcpy(sheet, work, sizeof(OEMDEV));
  GlobalFree(work);
  const BYTE* restore = pEntry->header.restore;
  if (restore[EASYSET_RESTORE_PER_PAGE]) RestorePerPageLists(pPage, record->pInterSheet);
  if (restore[EASYSET_RESTORE_OVERLAY]) RestoreFormList(pPage, record->pForms, record->nForms);
  if (restore[EASYSET_RESTORE_WATERMARK]) {
    if (restore[EASYSET_RESTORE_SHARED_TOO] && HasPrinterAdminAccess(names.printer))
      RestoreSharedWatermarks(pPage, record->pSharedWmk, record->nSharedWmk);
    RestorePersonalWatermarks(pPage, record->pPersonalWmk, record->nPersonalWmk);
    static_assert(sizeof(WmkOrderRecord) == sizeof(WatermarkOrderEntry));
    RestoreWatermarkOrder(pPage, reinterpret_cast<const WatermarkOrderEntry*>(record->pWmkOrder),
                          record->nWmkOrder);
  }
  std::memset(sheet->szEasySetName, 0, sizeof sheet->szEasySetName);
  if (pEntry->isDefault) {
    sheet->nEasySetKind = EASYSET_SELECTION_DEFAULT;
    if (const OEMDEV* def = SheetDefaultOemDev(pPage)) sheet->nOutputMethod = def->nOutputMethod;
  } else {
    sheet->nEasySetKind =
        pEntry->kind == EASYSET_KIND_PERSONAL ? EASYSET_SELECTION_PERSONAL : EASYSET_SELECTION_SHARED;
    WCHAR name[EASYSET_NAME_CHARS];
    std::memcpy(name, pEntry->header.name, sizeof name);
    name[EASYSET_NAME_CHARS - 1] = 0;
    std::memcpy(sheet->szEasySetName, name, sizeof name);
  }
  ValidateSharedOverlaySource(pPage);
  RevalidateOemDev(pPage, sheet);
  SyncSelectedWatermark(pPage, sheet);
  FixSheetListPositions(pPage, sheet);
  SettingsEnv env{g_pCmnDevCap, static_cast<const DevOptionEntry*>(GetDevOptionTable()), nullptr,
                  names.vendor};
  if (DEVMODEW* pub = GetSheetPublicDM(pPage)) UpdateCmnDModeArea(env, pub, sheet, nullptr, names.printer);
  FreeSettingFileHeader(record);
  return TRUE;
}

void FindSheetEasySet(LPPROPSHEETPAGEW pPage, EasySetList* pList, BOOL bVerify) {
  const OEMDEV* sheet = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!pList) return;
  WCHAR name[EASYSET_NAME_CHARS] = {};
  LONG kind = EASYSET_KIND_SHARED;
  if (sheet) {
    const BYTE selection = sheet->nEasySetKind;
    if (selection == EASYSET_SELECTION_DEFAULT) {
      lstrcpynW(name, GetNewFavouriteName(), EASYSET_NAME_CHARS);
    } else if (selection != EASYSET_SELECTION_NONE) {
      std::memcpy(name, sheet->szEasySetName, sizeof name);
      name[EASYSET_NAME_CHARS - 1] = 0;
      if (selection == EASYSET_SELECTION_PERSONAL) kind = EASYSET_KIND_PERSONAL;
    }
  }
  EasySetEntry* current = name[0] ? FindEasySet(pList, name, kind) : nullptr;
  if (current && bVerify) {
    if (EasySetMatchesSheet(pPage, current))
      ApplyEasySet(current, pPage);
    else
      current = nullptr;
  }
  if (current)
    SelectEasySet(pList, current);
  else
    SelectEasySetAt(pList, -1);
}

void SelectSheetEasySet(EasySetList* pList, LPPROPSHEETPAGEW pPage, BOOL bVerify) {
  FindSheetEasySet(pPage, pList, bVerify);
}

EasySetList* LoadEasySetList(LPPROPSHEETPAGEW pPage, LPCWSTR pszVendor) {
  EasySetList* list = CreateEasySetList();
  if (!list) return nullptr;
  SheetNames names(pPage);
  EasySetEntry* def = LoadDefaultEasySetData(names.hPrinter);
  if (!def) {
    const OEMDEV* source = SheetDefaultOemDev(pPage);
    OEMDEV* copy = source ? static_cast<OEMDEV*>(GlobalAlloc(GMEM_FIXED, sizeof(OEMDEV))) : nullptr;
    if (copy) {
      std::memcpy(copy, source, sizeof(OEMDEV));
      def = CreateEasySetEntry(GetNewFavouriteName(), u"", CurrentRestoreItems, 1, 0, 0, names.hPrinter,
                               names.printer, copy, nullptr);
      GlobalFree(copy);
    }
  }
  if (!def) {
    DestroyEasySetList(list);
    return nullptr;
  }
  def->isDefault = 1;
  if (!AppendEasySet(list, def, EASYSET_KIND_SHARED)) {
    GlobalFree(def);
    DestroyEasySetList(list);
    return nullptr;
  }
  LPCWSTR vendor = pszVendor ? pszVendor : names.vendor;
  if (names.hPrinter) LoadSharedEasySets(names.hPrinter, list);
  LoadPersonalEasySets(vendor, names.printer, names.driver, list);
  NoteStoredEasySets(list, list);
  auto* order = static_cast<EasySetOrderTable*>(GlobalAlloc(GPTR, sizeof(EasySetOrderTable)));
  if (!order) {
    DestroyEasySetList(list);
    return nullptr;
  }
  LoadEasySetOrder(vendor, names.printer, names.driver, order);
  ApplyEasySetOrder(order, list);
  GlobalFree(order);
  FindSheetEasySet(pPage, list, TRUE);
  return list;
}

// --- The sheet's lists ----------------------------------------------------------------------------

void LoadSheetLists(LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* work = pPage ? GetSheetWorkArea(pPage) : nullptr;
  OEMDEV* oem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!work || !oem) return;
  SheetNames names(pPage);
  if (IsHostFormModel()) {
    if (!work->pFormList) {
      work->pFormList = LoadFormList(names.vendor, names.printer, names.driver);
      if (work->pFormList && !GetFormListHead(work->pFormList) && oem->bOverlay) {
        oem->bOverlay = 0;
        if (oem->nOverlay_Switch_op == 2) oem->nOverlay_Switch_op = 0;
      }
    }
  } else if (!work->pDeviceFormList) {
    work->pDeviceFormList = LoadDeviceFormList(names.vendor, names.printer, names.driver);
    if (work->pDeviceFormList && !GetDeviceFormListHead(work->pDeviceFormList) && oem->bOverlay) {
      oem->bOverlay = 0;
      std::memset(oem->szOvlFname_PS, 0, sizeof oem->szOvlFname_PS);
    }
  }
  if (!work->pSharedWatermarks) {
    WatermarkRecord* read = nullptr;
    DWORD n = names.hPrinter ? LoadSharedWatermarks(names.hPrinter, &read) : 0;
    FillSheetWatermarks(work, true, read, n, true);
    SafeLocalFree(read);
  }
  if (!work->pPersonalWatermarks) {
    WatermarkRecord* read = nullptr;
    DWORD n = LoadPersonalWatermarks(names.vendor, names.printer, names.driver, &read);
    FillSheetWatermarks(work, false, read, n, true);
    SafeLocalFree(read);
  }
  if (!work->pWatermarkOrder) {
    void* array = LocalAlloc(LPTR, MAX_WATERMARK_ORDER * sizeof(WatermarkOrderEntry));
    if (array) {
      WatermarkOrderEntry* read = nullptr;
      DWORD n = LoadWatermarkOrder(names.vendor, names.printer, names.driver, work->nSharedWatermarks,
                                   static_cast<const WatermarkRecord*>(work->pSharedWatermarks),
                                   work->nPersonalWatermarks,
                                   static_cast<const WatermarkRecord*>(work->pPersonalWatermarks), &read);
      if (!read) n = 0;
      if (n > MAX_WATERMARK_ORDER) n = MAX_WATERMARK_ORDER;
      if (n) std::memcpy(array, read, n * sizeof(WatermarkOrderEntry));
      SafeLocalFree(read);
      work->pWatermarkOrder = array;
      work->nWatermarkOrder = n;
    }
  }
  for (int n = 1; n <= SETTINGS_INTERSHEET_LISTS; ++n) {
    if (work->InterSheetLists[n - 1]) continue;
    INTERSHEETLIST* list = ReadUserInterSheetList(names.vendor, names.printer, names.driver, n);
    if (list) SetPerPageListDefaults(list, n);
    work->InterSheetLists[n - 1] = list;
  }
  for (int k = 0; k < 3 && names.hPrinter; ++k) {
    if (work->apStoredProfiles[k]) continue;
    ResidentProfileEntry* list = nullptr;
    LONG n = 0;
    ReadResidentProfiles(k, names.hPrinter, &list, &n);
    work->apStoredProfiles[k] = list;
    work->anPrinterProfileCount[k] = list && n > 0 ? DWORD(n) : 0;
  }
  EasySetSheetState* state = SheetState(work);
  if (state && !state->bAuthLoaded && names.hPrinter) {
    LoadUserAuthInfo(names.hPrinter, names.vendor, oem, g_pCmnDevCap, GetSheetDevOption(pPage),
                     static_cast<const DevOptionEntry*>(GetDevOptionTable()));
    state->bAuthLoaded = 1;
  }
  const CMNDCDATA* cmn = g_pCmnDevCap;
  if (state && !state->bInterimCopied && names.hPrinter && cmn && cmn->InterimAuthenticSetting) {
    // The sheet's record is the work area's interim copy: the middle-server dialog edits it.
    if (ReadInterimUI(names.hPrinter, names.vendor, work->InterimUICopy))
      WriteInterimUITmp(names.hPrinter, names.vendor, work->InterimUICopy);
    state->bInterimCopied = 1;
  }
  if (state) {
    DWORD count = 0;
    if (names.hPrinter) ReadUpdateCount(names.hPrinter, names.vendor, &count);
    state->updateCount = count;
  }
  // EMF spooling to a printer connection on a system older than Vista cannot keep this copy
  // protection: the setting falls back to the default.
  const DEVOPTION* dev = GetSheetDevOption(pPage);
  const LONG os = GetOsClass();
  if (names.hPrinter && os >= 0 && os < 4 && cmn && cmn->EMFSpool && cmn->CopyProtect == 2 && dev &&
      dev->nEMFSpool && IsPrinterConnection(names.hPrinter) && oem->bCopyProtect &&
      oem->nCSE_CopyProtectOp == 2) {
    oem->bCopyProtect = 0;
    if (const OEMDEV* def = SheetDefaultOemDev(pPage)) oem->nCSE_CopyProtectOp = def->nCSE_CopyProtectOp;
  }
  if (state && (!names.hPrinter || !ReadFixSettingList(names.hPrinter, &state->fixSettings)))
    std::memset(&state->fixSettings, 0, sizeof state->fixSettings);
}

void SaveSheetLists(LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* work = pPage ? GetSheetWorkArea(pPage) : nullptr;
  OEMDEV* oem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!work || !oem) return;
  SheetNames names(pPage);
  if (work->pFormList) SaveFormList(work->pFormList);
  if (work->pDeviceFormList) SaveDeviceFormList(work->pDeviceFormList);
  if (work->pSharedWatermarks &&
      !(IsAppDocumentSheet(pPage) && names.hPrinter && IsPrinterConnection(names.hPrinter)))
    SaveSharedWatermarks(names.printer, static_cast<const WatermarkRecord*>(work->pSharedWatermarks),
                         work->nSharedWatermarks);
  if (work->pPersonalWatermarks)
    SavePersonalWatermarks(names.vendor, names.printer, names.driver,
                           static_cast<const WatermarkRecord*>(work->pPersonalWatermarks),
                           work->nPersonalWatermarks);
  if (work->pWatermarkOrder)
    SaveWatermarkOrder(names.vendor, names.printer, names.driver,
                       static_cast<const WatermarkOrderEntry*>(work->pWatermarkOrder), work->nWatermarkOrder);
  for (int n = 1; n <= SETTINGS_INTERSHEET_LISTS; ++n)
    if (work->InterSheetLists[n - 1])
      WriteUserInterSheetList(names.vendor, names.printer, names.driver, n,
                              static_cast<const INTERSHEETLIST*>(work->InterSheetLists[n - 1]));
  if (!names.hPrinter) return;
  for (int k = 0; k < 3; ++k)
    if (work->apStoredProfiles[k])
      WriteResidentProfiles(k, names.hPrinter,
                            static_cast<const ResidentProfileEntry*>(work->apStoredProfiles[k]),
                            LONG(work->anPrinterProfileCount[k]));
  SaveUserAuthInfo(names.hPrinter, names.vendor, oem);
  EasySetSheetState* state = work->pEasySetSheetState;
  const auto* table = static_cast<const DevOptionEntry*>(GetDevOptionTable());
  if (state && g_pCmnDevCap && g_pCmnDevCap->InterimAuthenticSetting &&
      IsMiddleServerAuth(g_pCmnDevCap, GetSheetDevOption(pPage), table)) {
    DWORD now = 0;
    if (ReadUpdateCount(names.hPrinter, names.vendor, &now) && now != 0 && now == state->updateCount) {
      WriteInterimUI(names.hPrinter, names.vendor, work->InterimUICopy);
      WriteInterimUITmp(names.hPrinter, names.vendor, work->InterimUICopy);
    }
  }
}

void FreeSheetLists(LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* work = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!work) return;
  if (work->pFormList) FreeFormList(work->pFormList);
  work->pFormList = nullptr;
  if (work->pDeviceFormList) FreeDeviceFormList(work->pDeviceFormList);
  work->pDeviceFormList = nullptr;
  SafeLocalFree(work->pSharedWatermarks);
  SafeLocalFree(work->pPersonalWatermarks);
  SafeLocalFree(work->pWatermarkOrder);
  work->pSharedWatermarks = work->pPersonalWatermarks = work->pWatermarkOrder = nullptr;
  work->nSharedWatermarks = work->nPersonalWatermarks = work->nWatermarkOrder = 0;
  for (int n = 0; n < SETTINGS_INTERSHEET_LISTS; ++n) {
    FreeInterSheetList(static_cast<INTERSHEETLIST*>(work->InterSheetLists[n]));
    work->InterSheetLists[n] = nullptr;
  }
  FreeSheetProfileLists(pPage);
  if (work->pEasySetSheetState) GlobalFree(work->pEasySetSheetState);
  work->pEasySetSheetState = nullptr;
}
