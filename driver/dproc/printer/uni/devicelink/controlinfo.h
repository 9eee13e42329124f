// The ControlInfo of a device whose users are authenticated by a middle server: the input items
// its login screen needs. The client library fills the in-memory record (its layout is fixed by
// the library); the driver keeps a copy in the calling user's "Middle Server Setting" key as the
// binary value "ControlInfo", every text enciphered, so that the authentication dialog can be
// built without talking to the device.
//
// The record and the stored image are handled as byte blocks at fixed offsets; counts read from
// either are clamped to the room the record and the image have (100 and 10 items, 20 choices).
#pragma once

#include <windows.h>

#include "devicelink/dlnkcom.h"
#include "settings/devoptions.h"

// --- The in-memory record --------------------------------------------------------------------
#define CONTROL_INFO_SIZE 903772
#define CONTROL_INFO_NAME 0  // 32 bytes
#define CONTROL_INFO_NAME_SIZE 32
#define CONTROL_INFO_COUNT 32  // signed 16-bit
#define CONTROL_INFO_ITEMS 36
#define CONTROL_INFO_ITEM_SIZE 9028
#define CONTROL_INFO_MAX_ITEMS 100
#define CONTROL_INFO_TRAILER 902836  // 934 bytes; the first 32 the screen identifier
#define CONTROL_INFO_TRAILER_SIZE 934
#define CONTROL_INFO_SCREEN_ID_SIZE 32

// Item fields (offsets within an item).
#define MSITEM_BYTE 0
#define MSITEM_CAPTION 1       // 64
#define MSITEM_DESCRIPTION 65  // 256
#define MSITEM_ID 321          // 32
#define MSITEM_VISIBILITY 353  // 2 hidden
#define MSITEM_INPUT_MODE 354  // 1 editable, 2 hidden, 3 required, 4 read-only
#define MSITEM_SHORT_TEXT 355  // 8
#define MSITEM_KIND 363
#define MSITEM_KIND1 364
#define MSITEM_KIND2 624
#define MSITEM_KIND3 640
#define MSITEM_KIND4 706
#define MSITEM_KIND5 758
#define MSITEM_KIND6 1014
#define MSITEM_KIND7 4408
#define MSITEM_KIND9 8411
#define MSITEM_KIND10 8719
#define MSITEM_CHOICE_SIZE 168  // key 32, display text 128, 8 reserved
#define MSITEM_MAX_CHOICES 20

// --- The stored image ------------------------------------------------------------------------
#define CONTROL_INFO_BLOB_SIZE 54752
#define CONTROL_INFO_BLOB_ITEMS 10
#define CONTROL_INFO_FORMAT_VERSION 50.11

// The item at index i of a record.
inline BYTE* ControlInfoItem(BYTE* pRecord, LONG i) {
  return pRecord + CONTROL_INFO_ITEMS + static_cast<size_t>(i) * CONTROL_INFO_ITEM_SIZE;
}
// The record's item count clamped to 0..CONTROL_INFO_MAX_ITEMS.
LONG GetControlInfoItemCount(const BYTE* pRecord);

// Builds the image (CONTROL_INFO_BLOB_SIZE bytes, written whole) from a record.
void BuildControlInfoBlob(HANDLE hPrinter, DWORD dwRevision, const BYTE* pRecord, BYTE* pBlob);
// Checks an image (size, tag, format version) and, with a record, rebuilds the record from it.
// FALSE for an image of another size or format; the record is then untouched.
BOOL ParseControlInfoBlob(HANDLE hPrinter, const BYTE* pBlob, DWORD cbBlob, BYTE* pRecord);

// The per-user store. pszVendor is the vendor name of the per-user registry paths.
BOOL SaveControlInfo(HANDLE hPrinter, LPCWSTR pszVendor, DWORD dwRevision, const BYTE* pRecord);
// TRUE when a valid image is stored; with a record it is rebuilt from the image. An image of
// another format deletes "RenewalFlag" and counts as absent.
BOOL LoadControlInfo(HANDLE hPrinter, LPCWSTR pszVendor, BYTE* pRecord);
void DeleteControlInfo(HANDLE hPrinter, LPCWSTR pszVendor);

// The 32-bit values of the same key: "UpdateFlag", "UpdateCount", "ResetFlag", "RenewalFlag" and
// "LastUpdateCount"; reading gives FALSE for a missing value (the out is then untouched).
BOOL ReadMiddleServerValue(HANDLE hPrinter, LPCWSTR pszVendor, LPCWSTR pszName, DWORD* pdwValue);
BOOL WriteMiddleServerValue(HANDLE hPrinter, LPCWSTR pszVendor, LPCWSTR pszName, DWORD dwValue);
BOOL DeleteMiddleServerValue(HANDLE hPrinter, LPCWSTR pszVendor, LPCWSTR pszName);

// How the device authenticates its users, from the device options: 1 the device itself
// ("DevUserAuthentic_Engin"), 2 an authentication server ("DevUserAuthentic_GeneralSV"), 3 a
// middle server ("DevUserAuthentic_InterSV", only with the model's interim switch), else 0.
WORD GetUserAuthMethod(const CMNDCDATA* pCmn, const DEVOPTION* pDevOption, const DevOptionEntry* pTable);
// 1 unless account track is set to "DevAccountTrack_Dis".
WORD IsAccountTrackSelected(const DEVOPTION* pDevOption, const DevOptionEntry* pTable);
