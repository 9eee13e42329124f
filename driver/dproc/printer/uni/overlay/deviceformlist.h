// The device overlay form list: the forms stored on the printer that the user registers by name and
// storage location, merged with what the device reports. Stored under the same per-user key as the
// host list: "FormCount" and "Form%d" holding the text "<name>,<form name>,<location>".
#pragma once

#include <windows.h>

#include <cstddef>

// Longest text taken from a stored device-list value (characters, without the terminator).
#define DEVICE_FORM_VALUE_CHARS 259
#define DEVICE_FORM_NAME_BYTES 41      // at most 40 bytes and the terminator
#define DEVICE_FORM_FORMNAME_BYTES 64  // at most 63 bytes and the terminator

struct DeviceFormEntry {
  CHAR szName[DEVICE_FORM_NAME_BYTES];          // ANSI: the form's name on the device
  CHAR szFormName[DEVICE_FORM_FORMNAME_BYTES];  // ANSI: the overlay form name shown to the user
  LONG bOnDevice;                               // the device reported this form
  LONG bRegistered;                             // the user keeps it; only these are stored
  DeviceFormEntry* pPrev;
  DeviceFormEntry* pNext;
  LONG lLocation;  // an id of the model's "OvlForm_Location" rows
  DWORD dwReserved;
};

struct DeviceFormList {
  HKEY hKey;  // the per-user key, open for the life of the list
  DeviceFormEntry* pHead;
  DeviceFormEntry* pTail;
  void* pReserved[2];  // stay null
};

// The registered forms of the user and printer. Null when the names are missing, memory is short
// or the key can be neither opened nor created.
DeviceFormList* LoadDeviceFormList(LPCWSTR pszVendor, LPCWSTR pszPrinterName, LPCWSTR pszDriverName);
// Writes every registered entry in list order from "Form1", then "FormCount", and deletes the
// stale values of a longer old list: 1, or 0 at the first failed write.
BOOL SaveDeviceFormList(DeviceFormList* pList);
// Frees the entries and the list and closes the key: 1. The list must not be null.
BOOL FreeDeviceFormList(DeviceFormList* pList);
// First entry; null for a null list.
DeviceFormEntry* GetDeviceFormListHead(DeviceFormList* pList);
// The first reserved slot (null); null for a null list.
void* GetDeviceFormListAux(DeviceFormList* pList);
// The entry whose name equals pszName without regard to case and whose location is lLocation; null
// when none or the name is null.
DeviceFormEntry* FindDeviceFormEntry(DeviceFormList* pList, LPCSTR pszName, LONG lLocation);
// A new entry at the end (name cut to 40 bytes, both flags 0); null for a null list or name, an
// existing entry with that name and location, or short memory.
DeviceFormEntry* AddDeviceFormEntry(DeviceFormList* pList, LPCSTR pszName, LONG lLocation);
// Unlinks and frees the entry: 1, or 0 for a null argument.
BOOL RemoveDeviceFormEntry(DeviceFormList* pList, DeviceFormEntry* pEntry);
// Adds what the device of the printer reports: each reported form missing from the list is added
// with the device's form name; every reported form gets its on-device flag. Nothing changes when the
// printer has no address, the device library does not confirm the model or the device answers
// nothing.
void MergeDeviceOverlays(DeviceFormList* pList, LPCWSTR pszPrinterName);
// Removes the entries that are on the device but not registered.
void PruneDeviceFormList(DeviceFormList* pList);

// The display name of the model's "OvlForm_Location" row with the id (at most cchOut - 1
// characters): 1, or 0 with an empty text when no row has the id.
BOOL GetOvlLocationName(LONG lLocation, LPWSTR pszOut, DWORD cchOut);

// Splits a stored value "<name>,<form name>,<location>" at its commas into the three fields (each
// at most cchField - 1 characters; missing fields are empty).
void SplitFormField(LPCWSTR pszText, LPWSTR pszName, LPWSTR pszFormName, LPWSTR pszLocation, DWORD cchField);
// Copies at most cbMax - 1 bytes of an ANSI text, never ending on the lead byte of a double-byte
// character, and terminates it.
void CopyAnsiCut(LPSTR pszOut, LPCSTR pszIn, DWORD cbMax);
