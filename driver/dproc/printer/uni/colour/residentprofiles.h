// The colour profiles resident in the printer: the three per-user lists kept for each printer
// (RGB source, simulation and destination profiles) and the device's report of them, converted
// into the sheet's device lists.
#pragma once

#include <windows.h>
#include <prsht.h>

#include <cstddef>

#define RESIDENT_PROFILE_ENTRY_SIZE 172
#define RESIDENT_PROFILE_READ_MAX 12    // entries a list read back may hold
#define RESIDENT_PROFILE_NAME_CHARS 41  // 40 characters and the terminator
#define DEVLINK_PROFILE_LIST_SIZE 5364
#define DEVLINK_PROFILE_ROWS 20
#define PROFILE_CLASS_RGB_SOURCE 6
#define PROFILE_CLASS_PRINTER 10

#pragma pack(push, 1)
struct ResidentProfileEntry {
  WCHAR szProfileName[RESIDENT_PROFILE_NAME_CHARS];
  WCHAR szDownloadName[RESIDENT_PROFILE_NAME_CHARS];  // the file name on the device
  LONG dwSrcType;                                     // a value of the model's Prof_Location rows
  DWORD dwProfileClass;
};
// One profile of the device's report (ANSI texts).
struct DeviceProfileEntry {
  CHAR szName[128];
  CHAR szFileName[128];
  CHAR szLocation[32];  // a Prof_Location keyword
  DWORD dwClass;
};
#pragma pack(pop)
static_assert(sizeof(ResidentProfileEntry) == RESIDENT_PROFILE_ENTRY_SIZE);
static_assert(offsetof(ResidentProfileEntry, szDownloadName) == 82);
static_assert(offsetof(ResidentProfileEntry, dwSrcType) == 164);
static_assert(offsetof(ResidentProfileEntry, dwProfileClass) == 168);
static_assert(sizeof(DeviceProfileEntry) == 292);
static_assert(offsetof(DeviceProfileEntry, szLocation) == 256);

// The device's profile record: the RGB source, simulation and destination lists.
struct ProfileInfo {
  DWORD dwRgbCount;
  DeviceProfileEntry* pRgb;
  DWORD dwSimulationCount;
  DeviceProfileEntry* pSimulation;
  DWORD dwDestinationCount;
  DeviceProfileEntry* pDestination;
};
static_assert(sizeof(ProfileInfo) == 48);
static_assert(offsetof(ProfileInfo, pRgb) == 8 && offsetof(ProfileInfo, dwSimulationCount) == 16);
static_assert(offsetof(ProfileInfo, pDestination) == 40);

#define RESIDENT_PROFILES_RGB_SOURCE 0
#define RESIDENT_PROFILES_SIMULATION 1
#define RESIDENT_PROFILES_DESTINATION 2

// The readers hand over a zeroed LocalAlloc array of 12 entries (also when nothing is stored; null
// only when memory runs out) and write the count only when the stored count was read, cut to 12.
// Entries whose value is missing or does not fit stay zeroed; every name read is terminated.
void ReadRGBSourceProfiles(HANDLE hPrinter, ResidentProfileEntry** ppList, LONG* pCount);
void ReadSimulationProfiles(HANDLE hPrinter, ResidentProfileEntry** ppList, LONG* pCount);
void ReadDestinationProfiles(HANDLE hPrinter, ResidentProfileEntry** ppList, LONG* pCount);
// The writers store the count and then the entries, stopping at the first failing write; values
// numbered at or above the new count stay (readers ignore them).
void WriteRGBSourceProfiles(HANDLE hPrinter, const ResidentProfileEntry* pList, LONG nCount);
void WriteSimulationProfiles(HANDLE hPrinter, const ResidentProfileEntry* pList, LONG nCount);
void WriteDestinationProfiles(HANDLE hPrinter, const ResidentProfileEntry* pList, LONG nCount);
// The same by list kind (RESIDENT_PROFILES_*).
void ReadResidentProfiles(int nKind, HANDLE hPrinter, ResidentProfileEntry** ppList, LONG* pCount);
void WriteResidentProfiles(int nKind, HANDLE hPrinter, const ResidentProfileEntry* pList, LONG nCount);

// The value of the model's Prof_Location row with that keyword (exact comparison); FALSE for an
// empty or unknown keyword.
BOOL FindProfileLocationValue(LPCSTR pszKeyword, LONG* pValue);
// The display text of the Prof_Location row with that value, cut to cbOut bytes; FALSE and an empty
// text when no row has it.
BOOL GetProfileLocationText(LONG nValue, LPWSTR pszOut, DWORD cbOut);

// Builds a one-block ProfileInfo (LocalAlloc) from the device web service's 5364-byte answer:
// usable RGB scanner or monitor profiles go to the RGB source list (class 6), usable CMYK printer
// profiles to both the simulation and the destination list (class 10). *ppInfo stays unset when
// memory runs out.
void ConvertDevLinkProfileList(const BYTE* pList, ProfileInfo** ppInfo);

// Rebuild the sheet's device list of one kind from the record's list of that kind: entries whose
// location keyword is not a Prof_Location row are left out.
void FillDeviceRGBSourceList(const ProfileInfo* pInfo, LPPROPSHEETPAGEW pPage);
void FillDeviceSimulationList(const ProfileInfo* pInfo, LPPROPSHEETPAGEW pPage);
void FillDeviceDestinationList(const ProfileInfo* pInfo, LPPROPSHEETPAGEW pPage);
// Asks the device web service for its profile list (see FetchDeviceProfileList) and converts the
// answer, also an empty one, into *ppInfo (LocalFree it); the result is the read's.
BOOL FetchDevLinkProfiles(HWND hWnd, LPPROPSHEETPAGEW pPage, ProfileInfo** ppInfo);
// Refreshes the three device lists from the printer: through its web service on a model whose
// profiles come from there, otherwise through the device-information library at the printer's
// address. Without an answer the lists stay as they are.
void RequestDeviceProfiles(HWND hPage, LPPROPSHEETPAGEW pPage);
// Frees every profile list of the sheet (stored, working and device) and sets the counts to 0.
void FreeSheetProfileLists(LPPROPSHEETPAGEW pPage);
