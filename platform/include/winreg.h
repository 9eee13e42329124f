// Registry, security tokens and SIDs, profile (INI) files (platform/advapi).
#pragma once

#include "windef.h"
#include "winerror.h"

// ---- Registry ----
typedef ACCESS_MASK REGSAM;

// The cast through LONG comes first so that the value is sign-extended when widened to a pointer:
// with 8-byte pointers 0x80000000 becomes 0xFFFFFFFF80000000. A handle built by zero extension
// would not compare equal to these constants.
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))


#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
// The two WOW64 bits select a registry view rather than grant a right. None of the combined masks
// below includes them, so a caller has to OR one in explicitly.
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_READ \
  ((STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY) & (~SYNCHRONIZE))
#define KEY_WRITE ((STANDARD_RIGHTS_WRITE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY) & (~SYNCHRONIZE))
#define KEY_EXECUTE ((KEY_READ) & (~SYNCHRONIZE))
// STANDARD_RIGHTS_ALL (0x001F0000) contains SYNCHRONIZE (0x00100000), so here the final mask
// really removes a bit: 0x001F003F becomes 0x000F003F.
#define KEY_ALL_ACCESS                                                                                    \
  ((STANDARD_RIGHTS_ALL | KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS | \
    KEY_NOTIFY | KEY_CREATE_LINK) &                                                                       \
   (~SYNCHRONIZE))

#define REG_OPTION_NON_VOLATILE 0x00000000L
#define REG_OPTION_VOLATILE 0x00000001L
// Disposition results, written through lpdwDisposition by RegCreateKeyExW. They share the value 1
// with REG_OPTION_VOLATILE, which is an input in dwOptions, so the two sets must not be mixed.
#define REG_CREATED_NEW_KEY 0x00000001L
#define REG_OPENED_EXISTING_KEY 0x00000002L

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
// Same value as REG_DWORD, so a switch that lists both as cases does not compile.
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
// A run of null-terminated strings closed by one more null: "a" and "b" take five characters, a 0
// b 0 0, or 10 bytes in UTF-16.
#define REG_MULTI_SZ 7
#define REG_QWORD 11

typedef PVOID PSECURITY_DESCRIPTOR;

ZPLAT_API LONG WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass,
                                      DWORD dwOptions, REGSAM samDesired,
                                      const SECURITY_ATTRIBUTES* lpSecurityAttributes, PHKEY phkResult,
                                      LPDWORD lpdwDisposition);
ZPLAT_API LONG WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                                    PHKEY phkResult);
ZPLAT_API LONG WINAPI RegOpenKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult);
ZPLAT_API LONG WINAPI RegOpenCurrentUser(REGSAM samDesired, PHKEY phkResult);
ZPLAT_API LONG WINAPI RegCloseKey(HKEY hKey);
// lpcbData counts bytes, not characters: it carries the buffer size in and the data size out.
// Stored string data may lack a terminating null, so a reader should add its own before treating
// it as a string.
ZPLAT_API LONG WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                       LPBYTE lpData, LPDWORD lpcbData);
// cbData is in bytes and includes the terminator for string types, so L"abc" is written with 8.
ZPLAT_API LONG WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType,
                                     const BYTE* lpData, DWORD cbData);
ZPLAT_API LONG WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);
ZPLAT_API LONG WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);
// lpcchName is in characters and is overwritten with the length found, without the terminator. It
// must be reset to the full buffer size before each call of a loop, or a later, longer name will
// not fit.
ZPLAT_API LONG WINAPI RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName,
                                    LPDWORD lpReserved, LPWSTR lpClass, LPDWORD lpcchClass,
                                    PFILETIME lpftLastWriteTime);
// The units differ within one call: lpcchValueName counts characters while lpcbData counts bytes.
// Both are overwritten, so both need resetting on each iteration.
ZPLAT_API LONG WINAPI RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                                    LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
// The longest subkey and value name lengths come back in characters without the terminator,
// despite the cb in their names, so a buffer needs one character more. lpcbMaxValueLen is in
// bytes.
ZPLAT_API LONG WINAPI RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                                       LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                                       LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen,
                                       LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                                       PFILETIME lpftLastWriteTime);

// ---- Security: tokens and SIDs ----
#define TOKEN_ASSIGN_PRIMARY 0x0001
#define TOKEN_DUPLICATE 0x0002
#define TOKEN_IMPERSONATE 0x0004
#define TOKEN_QUERY 0x0008
#define TOKEN_QUERY_SOURCE 0x0010
#define TOKEN_ADJUST_PRIVILEGES 0x0020
#define TOKEN_ADJUST_GROUPS 0x0040
#define TOKEN_ADJUST_DEFAULT 0x0080
#define TOKEN_READ (STANDARD_RIGHTS_READ | TOKEN_QUERY)
#define TOKEN_ALL_ACCESS 0x000F01FF

typedef struct _SID_IDENTIFIER_AUTHORITY {
  // Big-endian, most significant byte first: authority 5 is stored as 0, 0, 0, 0, 0, 5.
  BYTE Value[6];
} SID_IDENTIFIER_AUTHORITY, *PSID_IDENTIFIER_AUTHORITY;

#define SID_REVISION 1
#define SID_MAX_SUB_AUTHORITIES 15
// The 8 fixed bytes plus 15 sub-authorities of 4 bytes each: 8 + 60 = 68.
#define SECURITY_MAX_SID_SIZE 68

typedef struct _SID {
  BYTE Revision;
  BYTE SubAuthorityCount;
  SID_IDENTIFIER_AUTHORITY IdentifierAuthority;
  // First element of a variable-length tail. The real size is 8 + 4 * SubAuthorityCount, so five
  // sub-authorities take 28 bytes, and copying a SID by value would keep only the first.
  DWORD SubAuthority[1];
} SID;
typedef PVOID PSID;
typedef UCHAR* PUCHAR;
static_assert(sizeof(SID) == 12);

typedef struct _SID_AND_ATTRIBUTES {
  PSID Sid;
  DWORD Attributes;
} SID_AND_ATTRIBUTES, *PSID_AND_ATTRIBUTES;

typedef struct _TOKEN_USER {
  SID_AND_ATTRIBUTES User;
} TOKEN_USER, *PTOKEN_USER;
// An 8-byte pointer, a 4-byte DWORD and 4 bytes of padding; this holds only for 64-bit builds.
static_assert(sizeof(TOKEN_USER) == 16);

typedef enum _TOKEN_INFORMATION_CLASS {
  TokenUser = 1,
  TokenGroups,
  TokenPrivileges,
  TokenOwner,
  TokenPrimaryGroup,
  TokenDefaultDacl,
  TokenSource,
  TokenType,
  TokenImpersonationLevel,
  TokenStatistics,
} TOKEN_INFORMATION_CLASS;

typedef enum _SID_NAME_USE {
  SidTypeUser = 1,
  SidTypeGroup,
  SidTypeDomain,
  SidTypeAlias,
  SidTypeWellKnownGroup,
  SidTypeDeletedAccount,
  SidTypeInvalid,
  SidTypeUnknown,
  SidTypeComputer,
  SidTypeLabel,
} SID_NAME_USE,
    *PSID_NAME_USE;

ZPLAT_API BOOL WINAPI OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, PHANDLE TokenHandle);
ZPLAT_API BOOL WINAPI OpenThreadToken(HANDLE ThreadHandle, DWORD DesiredAccess, BOOL OpenAsSelf,
                                      PHANDLE TokenHandle);
// The result for TokenUser is larger than sizeof(TOKEN_USER), because the SID that User.Sid points
// to lies in the same buffer. Callers ask for the size through ReturnLength first, and must keep
// the buffer while they use the SID.
ZPLAT_API BOOL WINAPI GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS TokenInformationClass,
                                          LPVOID TokenInformation, DWORD TokenInformationLength,
                                          PDWORD ReturnLength);
ZPLAT_API BOOL WINAPI ImpersonateLoggedOnUser(HANDLE hToken);
ZPLAT_API BOOL WINAPI RevertToSelf(void);
ZPLAT_API BOOL WINAPI IsValidSid(PSID pSid);
ZPLAT_API DWORD WINAPI GetLengthSid(PSID pSid);
ZPLAT_API BOOL WINAPI EqualSid(PSID pSid1, PSID pSid2);
ZPLAT_API PSID_IDENTIFIER_AUTHORITY WINAPI GetSidIdentifierAuthority(PSID pSid);
ZPLAT_API PUCHAR WINAPI GetSidSubAuthorityCount(PSID pSid);
// Returns a pointer into the SID itself, so it lives only as long as the SID. nSubAuthority is
// zero-based and must be below the count from GetSidSubAuthorityCount.
ZPLAT_API PDWORD WINAPI GetSidSubAuthority(PSID pSid, DWORD nSubAuthority);
// The string is allocated for the caller, who releases it with LocalFree.
ZPLAT_API BOOL WINAPI ConvertSidToStringSidW(PSID Sid, LPWSTR* StringSid);
ZPLAT_API BOOL WINAPI LookupAccountNameW(LPCWSTR lpSystemName, LPCWSTR lpAccountName, PSID Sid, LPDWORD cbSid,
                                         LPWSTR ReferencedDomainName, LPDWORD cchReferencedDomainName,
                                         PSID_NAME_USE peUse);

// ---- Profile (INI) files ----
ZPLAT_API DWORD WINAPI GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                                                LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName);
ZPLAT_API DWORD WINAPI GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                                LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
// The return type is unsigned although nDefault is signed: a default of -1 comes back as
// 0xFFFFFFFF and must be cast to INT before a sign test.
ZPLAT_API UINT WINAPI GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault,
                                            LPCWSTR lpFileName);
// Fills the buffer with key=value strings, each null-terminated, with an extra null after the
// last.
ZPLAT_API DWORD WINAPI GetPrivateProfileSectionW(LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize,
                                                 LPCWSTR lpFileName);
ZPLAT_API DWORD WINAPI GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize,
                                                 LPCSTR lpFileName);
// A null lpString deletes the key, and a null lpKeyName deletes the whole section.
ZPLAT_API BOOL WINAPI WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString,
                                                 LPCWSTR lpFileName);
ZPLAT_API BOOL WINAPI WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                                                 LPCSTR lpFileName);
// Replaces the section's entire contents, so keys absent from lpString are lost.
ZPLAT_API BOOL WINAPI WritePrivateProfileSectionW(LPCWSTR lpAppName, LPCWSTR lpString, LPCWSTR lpFileName);
