// What happens inside an open DevLink session before the getters: the ControlInfo
// synchronisation (the per-user copy of the middle server's input items kept in step with the
// device), the device's authentication modes copied into the device options, and the login of the
// job's user or of the driver itself.
//
// Passwords are deciphered only into buffers of the login call and wiped before it returns; they
// are never logged.
#pragma once

#include <windows.h>

#include "devicelink/devlinksession.h"
#include "modeldata/cmndcdata.h"
#include "settings/devoptions.h"
#include "settings/oemdev.h"

// Where the per-printer, per-user values live and what the model allows.
struct DevLinkEnv {
  HANDLE hPrinter;
  LPCWSTR pszVendor;  // vendor name of the per-user registry paths
  const CMNDCDATA* pCmn;
  const DevOptionEntry* pTable;
  // Rebuilds "InterimUI" and "InterimUITmp" from the defaults of a newly stored ControlInfo; TRUE
  // when done ("ResetFlag" is then set). Null: StoreInitialInterimUI (devicelink/middleserveritems.h).
  BOOL (*pfnStoreInitialInterimUI)(HANDLE hPrinter, LPCWSTR pszVendor, const BYTE* pControlInfo);
};

// "UpdateFlag" values the callers set around SyncControlInfo.
#define UPDATE_FLAG_NO_CONTROL_INFO 0
#define UPDATE_FLAG_NORMAL 1
#define UPDATE_FLAG_PRINT_START 2

// TRUE when the device's authentication capability is known (cached or asked); keeps the stored
// ControlInfo in step with the device's revision as a side effect.
BOOL SyncControlInfo(DevLinkSession* pSession, DLNKCom* pCom, const DevLinkEnv* pEnv);

// Selects the values of "DevUserAuthentication" and "DevAccountTrack" that match the device's
// modes; TRUE when the device reported either. *pbChanged (may be null) tells whether a selection
// changed.
BOOL ApplyDeviceAuthItems(const DevLinkSession* pSession, const DevLinkEnv* pEnv, DEVOPTION* pDevOption,
                          BOOL* pbChanged);

// The login list of a middle-server login (layout of the client library): ten items of 176 bytes
// behind a 16-byte head.
#pragma pack(push, 1)
struct DLNKLoginItem {
  LPSTR pszName;
  WORD wValueCount;  // 0 or 1
  BYTE abPad[6];
  LPSTR apszValues[20];
};
struct DLNKLoginItemList {
  LPSTR pszName;
  WORD wCount;  // at most 10
  BYTE abPad[6];
  DLNKLoginItem aItems[10];
};
#pragma pack(pop)
static_assert(sizeof(DLNKLoginItem) == 176);
static_assert(sizeof(DLNKLoginItemList) == 1776);

// The interim record the login list is built from.
#define INTERIM_ITEMS 40
#define INTERIM_ITEM_SIZE 440
#define INTERIM_COUNT 36
#define INTERIM_MAX_ITEMS 10
#define INTERIM_LIST_NAME 4440

#define DEVLINK_LOGIN_JOB 1     // the job's user at print start
#define DEVLINK_LOGIN_DRIVER 0  // the driver's own login before fetching device data

// TRUE when logged in.
BOOL LoginDevLinkUser(INT nMode, DevLinkSession* pSession, const DevLinkEnv* pEnv, const OEMDEV* pOemDev,
                      const DEVOPTION* pDevOption, BOOL bUseInterim);
BOOL DevLinkLogin(DevLinkSession* pSession, BOOL bCredentialFree, INT nUserKind, LPCSTR pszUser,
                  LPCSTR pszPassword, LPCSTR pszAccount, LPCSTR pszAccountPassword, WORD wServer,
                  const void* pInterimEntries, const DLNKLoginItemList* pItems);
BOOL DevLinkLoginCredentialFree(DevLinkSession* pSession);
// Empties what the device's modes do not ask for (null pointers are skipped).
void BlankLoginFields(BOOL bClearUser, BOOL bUserAuthOn, BOOL bAccountOn, BOOL bServerAuthOn, LPSTR pszUser,
                      LPSTR pszPassword, LPSTR pszAccount, LPSTR pszAccountPassword, WORD* pwServer);
// The login list of an interim record (INTERIM_UI_RECORD_SIZE); null when out of memory.
DLNKLoginItemList* BuildLoginItemList(HANDLE hPrinter, const BYTE* pRecord);
void FreeLoginItemList(DLNKLoginItemList* pList);
// The date-and-time answer of an interim item (deciphered) as the device expects it; cbOut >= 64.
void FormatDateTimeValue(const BYTE* pItem, LPSTR pszOut, size_t cbOut);
// A zeroed GlobalAlloc copy of length + 2 bytes; null for a null text.
LPSTR DupGlobalText(LPCSTR pszText);
