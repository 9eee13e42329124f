// Steps of the start-up pass that fill process-wide texts and switches from the model file: the
// common display strings with the favourite names, the vendor and tool sections, and the finishing
// geometry of the staple and punch lists.
#pragma once

#include <windows.h>

#include "modeldata/capability.h"

#define START_TEXT_ANSI_SIZE 256
#define FAVOURITE_NAME_SIZE 32

// The name of a new favourite ("Default") and of an untitled one ("Untitled").
LPCWSTR GetNewFavouriteName();
LPCWSTR GetUntitledFavouriteName();
// The consumables web address (empty: the page uses its own) and the colour-profile download
// tool's file name (empty), both ANSI.
LPCSTR GetConsumablesUrl();
LPCSTR GetDownloadToolFileName();
// The web-shop link switch (1 shows the link button of the consumables page).
BOOL GetWebShopLinkSwitch();
// Puts every value above back to its built-in value.
void ResetStartStrings();

// "Vendara", "ConsumSetting", "DLManagerSetting" and "RegistryKeySetting" (the vendor name of the
// per-user registry paths).
void LoadVendorSections(ModelDataFile* pFile);
// The twelve geometry values per binding edge of the known staple and punch rows (models without
// the binding-edge switch only). 1.
BOOL ApplyFinishingGeometry(CMNDCDATA* pCmnDevCap);
// The twelve geometry values of a known staple position (bPunch 0) or punch kind (bPunch 1) whose
// keyword (at most 32 characters, case counts) is the given one; null for any other keyword.
const LONG* FindFinishingGeometry(LPCSTR pszKeyword, BOOL bPunch);
