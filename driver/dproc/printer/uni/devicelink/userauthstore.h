// The calling user's stored authentication settings for one printer: user kind, user name and
// password, department name and password, authentication server, secure-print and copy-protect
// passwords, output method and the device authentication type. They live in five subkeys of the
// printer's per-user key in the user's own hive, never in a stored device mode.
#pragma once

#include <cstddef>

#include <windows.h>

#include "settings/devoptions.h"
#include "settings/oemdev.h"

#pragma pack(push, 1)
// The in-memory form of the store; also the buffer of the private escape 0x2000F.
struct USERAUTHINFO {
  BYTE nUserType;  // 0 public user, 1 registered user
  BYTE byReserved1;
  WCHAR szUserName[81];
  BYTE byUserPass[81];  // enciphered
  BYTE byReserved245;
  WORD nUserPassLen;
  WCHAR szDepartmentName[13];
  BYTE byDepartmentPass[73];
  BYTE byReserved347;
  WORD nDepartmentPassLen;
  WORD nServerSetting;  // authentication server row id, 1 to 20
  BYTE bySecurePrintPass[73];
  BYTE byReserved425;
  WORD nSecurePrintPassLen;
  BYTE byCopyProtectPass[73];
  BYTE byReserved501;
  WORD nCopyProtectPassLen;
  BYTE nOutputMethod;
  BYTE abyReserved505[97];
  BYTE nAuthType;  // 0 after every load
  BYTE abyReserved603[301];
};
#pragma pack(pop)
static_assert(sizeof(USERAUTHINFO) == 904);
static_assert(offsetof(USERAUTHINFO, szUserName) == 2);
static_assert(offsetof(USERAUTHINFO, byUserPass) == 164);
static_assert(offsetof(USERAUTHINFO, nUserPassLen) == 246);
static_assert(offsetof(USERAUTHINFO, szDepartmentName) == 248);
static_assert(offsetof(USERAUTHINFO, byDepartmentPass) == 274);
static_assert(offsetof(USERAUTHINFO, nDepartmentPassLen) == 348);
static_assert(offsetof(USERAUTHINFO, nServerSetting) == 350);
static_assert(offsetof(USERAUTHINFO, bySecurePrintPass) == 352);
static_assert(offsetof(USERAUTHINFO, nSecurePrintPassLen) == 426);
static_assert(offsetof(USERAUTHINFO, byCopyProtectPass) == 428);
static_assert(offsetof(USERAUTHINFO, nCopyProtectPassLen) == 502);
static_assert(offsetof(USERAUTHINFO, nOutputMethod) == 504);
static_assert(offsetof(USERAUTHINFO, nAuthType) == 602);

enum UserAuthSubkey {
  USERAUTH_AUTHENTICATION,
  USERAUTH_ACCOUNT_TRACK,
  USERAUTH_SECURE_PRINT,
  USERAUTH_OUTPUT_METHOD,
  USERAUTH_PASS_COPY,
};

// A fresh record: all zero, server setting 1 and the given default output method.
void InitUserAuthInfo(USERAUTHINFO* pInfo, BYTE nDefaultOutputMethod);
// The authentication fields both ways (not the output method); nothing when a pointer is null.
void CopyOemDevToUserAuth(USERAUTHINFO* pOut, const OEMDEV* pOemDev);
void CopyUserAuthToOemDev(OEMDEV* pOut, const USERAUTHINFO* pInfo);

// "Software\<vendor>\<driver>\<printer>" with the printer name's leading backslashes dropped, into
// at least 520 characters; FALSE when a name cannot be read or the path does not fit.
BOOL BuildUserPrinterKeyPath(HANDLE hPrinter, LPCWSTR pszVendor, WCHAR* pszOut);
// Opens, creating it when missing, one subkey of the printer's per-user key in the calling user's
// hive; the caller closes the key.
BOOL OpenUserAuthSubkey(HANDLE hPrinter, LPCWSTR pszVendor, UserAuthSubkey subkey, HKEY* phKey);

// The output method a user with nothing stored starts from: the nOutputMethod of the module's
// process default OEMDEV (the model's default), set by each module when it loads the model data;
// 0 until then.
void SetDefaultUserOutputMethod(BYTE nOutputMethod);
BYTE GetDefaultUserOutputMethod();

// Reads the five subkeys into the OEMDEV's authentication fields and output method. A missing
// value leaves the fresh record's value (the output method starts as the model's default,
// GetDefaultUserOutputMethod); the output method is secure print (3) when the device forces it.
// TRUE when everything was read.
BOOL LoadUserAuthInfo(HANDLE hPrinter, LPCWSTR pszVendor, OEMDEV* pOemDev, const CMNDCDATA* pCmn,
                      const DEVOPTION* pDevOption, const DevOptionEntry* pTable);
// The five subkeys read into a fresh record (InitUserAuthInfo with the given output method); a
// missing value keeps the default; the output method is secure print (3) when the device forces it.
// TRUE when everything was read.
BOOL ReadUserAuthStore(HANDLE hPrinter, LPCWSTR pszVendor, USERAUTHINFO* pInfo, BYTE nDefaultOutputMethod,
                       const CMNDCDATA* pCmn, const DEVOPTION* pDevOption, const DevOptionEntry* pTable);

// The middle-server records of the user's "Middle Server Setting" key: "InterimUI" (the last
// confirmed one) and "InterimUITmp" (the current job's), each exactly 4472 bytes; TRUE when read
// whole or written.
// The user's "Middle Server Setting" key of the printer, created when missing; the caller closes
// it.
BOOL OpenMiddleServerKey(HANDLE hPrinter, LPCWSTR pszVendor, HKEY* phKey);
BOOL ReadInterimUI(HANDLE hPrinter, LPCWSTR pszVendor, BYTE* pRecord);
BOOL ReadInterimUITmp(HANDLE hPrinter, LPCWSTR pszVendor, BYTE* pRecord);
BOOL WriteInterimUITmp(HANDLE hPrinter, LPCWSTR pszVendor, const BYTE* pRecord);

// Writes every value of the five subkeys from the OEMDEV ("AuthType" excepted); TRUE when all were
// written.
BOOL SaveUserAuthInfo(HANDLE hPrinter, LPCWSTR pszVendor, const OEMDEV* pOemDev);

// The user's stored output method ("OutputMethodValue" of the subkey "OutputMethod", created when
// missing): TRUE when it was read into the cb bytes of the buffer (a longer value counts as
// missing and leaves the buffer as it was) or written as one REG_BINARY byte.
BOOL ReadOutputMethodValue(HANDLE hPrinter, LPCWSTR pszVendor, BYTE* pOut, DWORD cb);
BOOL WriteOutputMethodValue(HANDLE hPrinter, LPCWSTR pszVendor, const BYTE* pValue);
// The same two under the names the settings export and import call them by.
BOOL ReadUserPrinterRegValue(HANDLE hPrinter, LPCWSTR pszVendor, BYTE* pOut, DWORD cb);
BOOL WriteUserPrinterRegValue(HANDLE hPrinter, LPCWSTR pszVendor, const BYTE* pValue);

BOOL ReadUserType(HANDLE hPrinter, LPCWSTR pszVendor, BYTE* pnValue);
BOOL WriteUserType(HANDLE hPrinter, LPCWSTR pszVendor, BYTE nValue);
// The out byte is written only on success.
BOOL ReadUserAuthType(HANDLE hPrinter, LPCWSTR pszVendor, BYTE* pnValue);
BOOL WriteUserAuthType(HANDLE hPrinter, LPCWSTR pszVendor, BYTE nValue);

// The questions every authentication path asks first.
BOOL IsUserAuthOn(const CMNDCDATA* pCmn, const DEVOPTION* pDevOption, const DevOptionEntry* pTable);
BOOL IsAccountTrackOn(const CMNDCDATA* pCmn, const DEVOPTION* pDevOption, const DevOptionEntry* pTable);
BOOL IsMiddleServerAuth(const CMNDCDATA* pCmn, const DEVOPTION* pDevOption, const DevOptionEntry* pTable);

// Writes the last confirmed middle-server record ("InterimUI", 4472 bytes); TRUE when written.
BOOL WriteInterimUI(HANDLE hPrinter, LPCWSTR pszVendor, const BYTE* pRecord);

// The rest of the "Middle Server Setting" key. Every call opens (creating it when missing) and
// closes the key itself; nothing is cached.
// Deleting a value that is not there changes nothing.
void DeleteInterimUI(HANDLE hPrinter, LPCWSTR pszVendor);
void DeleteInterimUITmp(HANDLE hPrinter, LPCWSTR pszVendor);
void DeleteRenewalFlag(HANDLE hPrinter, LPCWSTR pszVendor);
// TRUE only when the value exists and is exactly 4 bytes long, whatever its stored type; the out
// (may be null) is written only then.
//   "UpdateFlag"      whether the ControlInfo synchronisation may run (missing counts as 1)
//   "UpdateCount"     change counter of the stored ControlInfo
//   "LastUpdateCount" the "UpdateCount" last seen by the operation that resets the user kind
//   "ResetFlag"       1 once the interim records were rebuilt from a new ControlInfo
//   "RenewalFlag"     the device revision of the stored ControlInfo
BOOL ReadUpdateFlag(HANDLE hPrinter, LPCWSTR pszVendor, DWORD* pdwValue);
BOOL ReadUpdateCount(HANDLE hPrinter, LPCWSTR pszVendor, DWORD* pdwValue);
BOOL ReadLastUpdateCount(HANDLE hPrinter, LPCWSTR pszVendor, DWORD* pdwValue);
BOOL ReadResetFlag(HANDLE hPrinter, LPCWSTR pszVendor, DWORD* pdwValue);
BOOL ReadRenewalFlag(HANDLE hPrinter, LPCWSTR pszVendor, DWORD* pdwValue);
// REG_DWORD values; "RenewalFlag" is stored as 4 REG_BINARY bytes.
BOOL WriteUpdateFlag(HANDLE hPrinter, LPCWSTR pszVendor, DWORD dwValue);
BOOL WriteUpdateCount(HANDLE hPrinter, LPCWSTR pszVendor, DWORD dwValue);
BOOL WriteLastUpdateCount(HANDLE hPrinter, LPCWSTR pszVendor, DWORD dwValue);
BOOL WriteResetFlag(HANDLE hPrinter, LPCWSTR pszVendor, DWORD dwValue);
BOOL WriteRenewalFlag(HANDLE hPrinter, LPCWSTR pszVendor, DWORD dwValue);
