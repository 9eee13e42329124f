// The start-up pass over ZEDQ_DEV.VDF: once per process, at attach, it opens the model file, has the
// capability record and the default settings built, pours the model's texts, option names and
// limits into the module's tables and loads the texts of the other services, then closes the file.
#pragma once

#include <windows.h>

#include <memory>

#include "modeldata/capability.h"

struct OEMDEV;
struct DEVOPTION;

// The pass; no result. A model file that cannot be opened, or a capability record that cannot be
// built, ends it early with every table at its built-in contents.
void LoadModelStrings(HINSTANCE hInstance);
// Frees what the pass built (detach): the capability record, the device-option table, the
// edit-field rules, the media-type index and the authentication messages; clears their pointers.
void FreeModelData();

// The default private settings record, built from the model with the locale's paper keyword and
// the substitutes of the font module beside this one (pszFontModule: its file name); null until
// built and again after the detach.
OEMDEV* GetDefaultOemDev();
void BuildDefaultOemDev(ModelDataFile* pFile, LPCSTR pszPaperKey, LPCWSTR pszFontModule);
// The default device options and the device-option table (the rows of "DeviceOption"); the
// record is null while the private record is unbuilt. FreeDevOptionTable frees the table and
// forgets both records.
void SetDefaultDevOptionValues(ModelDataFile* pFile, LPCSTR pszPaperKey);
const DEVOPTION* GetDefaultDevOption();
void* GetDevOptionTable();
void FreeDevOptionTable();

// --- Steps of the pass -------------------------------------------------------------------------

// The finishing geometry of the capability record's staple and punch lists.
BOOL ApplyFinishingGeometry(CMNDCDATA* pCmnDevCap);
// The display-string, option, range and special sections, page by page and dialog by dialog (so
// far the common "Property_0" table). Given the pass's own hold on the file, the tables of the
// dialogs are filled from it when each is first read; without, at once.
void LoadPageAndDialogSections(ModelDataFile* pFile, const SharedModelFile& kept = nullptr);
// "Vendara", "ConsumSetting", "DLManagerSetting" and "RegistryKeySetting".
void LoadVendorSections(ModelDataFile* pFile);
// The destination colour tables of text, images and graphics (models whose colour dialog is of
// type 3 or 4).
void LoadDestinationProfiles(ModelDataFile* pFile);
// The tab paper's default settings for new per-page lists from the capability record's tab-paper
// row of the default settings' paper (see starttables.h).
void SetTabPaperDefaults();
