// State that Windows takes from the machine and its set-up: the Windows version, the locale and
// user-interface language, the computer and user names and the file versions of the program and
// of module files. Tests and the print host set it; everything has a default and
// ZPlatResetSystemState restores all defaults. Internal to the platform, its tests and tools;
// driver code never calls these.
#pragma once

#include "../windef.h"

// GetVersionEx: 10.0 build 19045, VER_PLATFORM_WIN32_NT, no service pack by default. csdVersion may
// be NULL (empty).
ZPLAT_API void ZPlatSetWindowsVersion(DWORD major, DWORD minor, DWORD build, DWORD platformId,
                                      const WCHAR* csdVersion);

// Locale: 0x0409 (en-US) by default. ZPlatSetLocale sets the user and system default locales
// (and the thread locale) and both user-interface languages; ZPlatSetUserLocale only the user's
// (and the thread's). Known locales: en-US, en-GB, de-DE, fr-FR, ja-JP; FALSE for others.
ZPLAT_API BOOL ZPlatSetLocale(LCID lcid);
ZPLAT_API BOOL ZPlatSetUserLocale(LCID lcid);
ZPLAT_API void ZPlatSetUILanguage(LANGID langid);

// GetComputerName (default: the host name in capitals, cut to 15 characters) and GetUserName
// (default: the Linux account's name). NULL restores the default.
ZPLAT_API void ZPlatSetComputerName(const WCHAR* name);
ZPLAT_API void ZPlatSetUserName(const WCHAR* name);
// The user the calling thread acts for (impersonation): GetUserName on this thread answers this
// name until it is cleared with NULL.
ZPLAT_API void ZPlatSetThreadUserName(const WCHAR* name);

// File versions (VS_FIXEDFILEINFO dwFileVersionMS/LS; the product version is the same). path is a
// Linux path or a Windows path (Z:\ is the Linux root). A file set here reports that version;
// without an entry, a file named ZEDQ_*.DLL reports the driver version 1.2.6.0 and the running
// program ZPlatSetProgramVersion's (1.0.0.0 by default); any other file has no version
// information. ms = ls = 0 removes the entry.
ZPLAT_API void ZPlatSetFileVersion(const char* path, DWORD ms, DWORD ls);
ZPLAT_API void ZPlatSetProgramVersion(DWORD ms, DWORD ls);

ZPLAT_API void ZPlatResetSystemState(void);

// Bytes of the large zero-filled memory blocks that have pages of their own (global, local and
// heap blocks of 256 KB and more), which the C library's allocation counts do not include.
ZPLAT_API SIZE_T ZPlatFreshPageBytes(void);
