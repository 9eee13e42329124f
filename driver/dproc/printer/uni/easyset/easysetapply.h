// The sheet side of EasySets: the lists a set can carry besides the settings (overlay forms,
// shared and personal watermarks, the watermark order, the ten per-page lists) as the open sheet
// keeps them, the sheet's list of sets and the set its settings still match, and applying a set
// to the sheet.
//
// The sheet's lists live in its SheetWorkArea; the list of sets is SheetWorkArea::pEasySetList
// and the sheet's selection is that list's current entry (none: "Untitled"). The settings record
// remembers where its settings came from in `nEasySetKind` / `szEasySetName`.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "devicelink/userauthstore.h"
#include "easyset/easysetlist.h"
#include "easyset/settingsfile.h"
#include "overlay/wmstore.h"
#include "settings/oemdev.h"
#include "settings/userstore.h"


// What the sheet keeps beside its lists for this code: the printer's fixed-setting list (read at
// every page initialisation), the once-per-sheet flags of the per-user authentication store and of
// the middle-server record and the update count read with it (the record itself is the work area's
// InterimUICopy, which the middle-server dialog edits). Owned by the sheet's
// work area (SheetWorkArea::pEasySetSheetState).
struct EasySetSheetState {
  LONG bAuthLoaded;
  LONG bInterimCopied;
  DWORD updateCount;
  FixSettingList fixSettings;
  HWND hApplyPage;  // the first page that received PSN_APPLY: the one page that stores the lists
};

// --- Positions ----------------------------------------------------------------------------------
// Brings the overlay form position and the watermark position of the settings into range: with
// forms an out-of-range nFormListPos becomes 0; without forms the overlay is switched off
// (bOverlay 0, nFormListPos -1, a host-form source 2 becomes 0). 1 when wWmkListPos lay outside the
// shared + personal watermarks and became 0, else 0.
LONG FixListPositions(LONG nForms, DWORD nShared, DWORD nPersonal, OEMDEV* pOemDev);
// The same with the sheet's form count (host-form models: the shared folder's forms when the model
// shares forms, plus the own forms; device-form models: every entry) and watermark counts.
LONG FixSheetListPositions(LPPROPSHEETPAGEW pPage, OEMDEV* pOemDev);

// --- Restoring one sheet list from a set (nothing happens when the sheet has no such list) ---------
void RestoreFormList(LPPROPSHEETPAGEW pPage, const FormTableRow* pRows, DWORD nRows);
void RestoreSharedWatermarks(LPPROPSHEETPAGEW pPage, const WatermarkRecord* pRows, DWORD nRows);
void RestorePersonalWatermarks(LPPROPSHEETPAGEW pPage, const WatermarkRecord* pRows, DWORD nRows);
void RestoreWatermarkOrder(LPPROPSHEETPAGEW pPage, const WatermarkOrderEntry* pRows, DWORD nRows);
// Each list given replaces the sheet's list of that number by a copy; null lists leave theirs.
void RestorePerPageLists(LPPROPSHEETPAGEW pPage, INTERSHEETLIST* const* ppLists);

// When the settings take their form from the printer's shared overlay folder and that folder is
// switched off or cannot be written, the source becomes the user's own forms.
void ValidateSharedOverlaySource(LPPROPSHEETPAGEW pPage);

// --- Sets and the sheet -----------------------------------------------------------------------
// Reads the set's OEMDEV section over the record under the set's restore items and the sheet's
// fixed-setting list; on success the record is revalidated and its list positions fixed. 1 or 0.
BOOL ReadEasySetIntoOemDev(LPPROPSHEETPAGEW pPage, const EasySetEntry* pEntry, OEMDEV* pOemDev);
// 1 when reading the set over the sheet's settings would leave them unchanged.
BOOL EasySetMatchesSheet(LPPROPSHEETPAGEW pPage, const EasySetEntry* pEntry);
// Applies the set to the sheet: its settings (gated by its restore items) and the lists its
// restore items name replace the sheet's; the settings record then names the set. A set whose
// text cannot be read changes nothing. 1 when applied.
BOOL ApplyEasySet(const EasySetEntry* pEntry, LPPROPSHEETPAGEW pPage);
// Makes the list's current set the one the sheet's settings name; with verify it stays current
// only when it still matches, and is then applied.
void FindSheetEasySet(LPPROPSHEETPAGEW pPage, EasySetList* pList, BOOL bVerify);
void SelectSheetEasySet(EasySetList* pList, LPPROPSHEETPAGEW pPage, BOOL bVerify);
// The sheet's list of sets: the Default set, the shared store, the personal store, in the stored
// display order, with the sheet's set current. Null when memory runs out or the Default set
// cannot be made.
EasySetList* LoadEasySetList(LPPROPSHEETPAGEW pPage, LPCWSTR pszVendor);

// --- The sheet's lists ----------------------------------------------------------------------------
// Fills every sheet list still missing (forms, watermarks, order, per-page lists, the three
// printer-resident colour-profile lists), loads the
// per-user authentication values and copies the middle-server record once per sheet, reads the
// update count and the printer's fixed-setting list, and drops a copy protection an EMF-spooling
// printer connection of an older system cannot keep.
void LoadSheetLists(LPPROPSHEETPAGEW pPage);
// Stores the sheet's lists and the per-user authentication values, and the middle-server record
// when the update count is still the one read at load.
void SaveSheetLists(LPPROPSHEETPAGEW pPage);
// Frees the sheet's lists and zeroes their counts.
void FreeSheetLists(LPPROPSHEETPAGEW pPage);
// The sheet's fixed-setting list (all zero before LoadSheetLists), or null without a sheet.
const FixSettingList* GetSheetFixSettingList(LPPROPSHEETPAGEW pPage);
