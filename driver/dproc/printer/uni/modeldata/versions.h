// Small facts about the installed driver: the version strings of the data files (read at attach and
// kept for the life of the process), the vendor name, the driver environment and the language
// codes of the user interface.
#pragma once

#include <windows.h>

#include "modeldata/cmndcdata.h"
#include "modeldata/modelfile.h"

#define VERSION_STRING_SIZE 32  // 31 characters and the terminator
#define COMPANY_NAME_SIZE 256
#define UI_LANGUAGE_CODE_SIZE 64

enum VersionStringId {
  VERSION_DRIVER,    // "Ver_driver" of ZEDQ_BAS.VDF, built-in "1.2.6"
  VERSION_BASIC,     // "Ver_Basic" of ZEDQ_DEV.VDF, "6"
  VERSION_UISETUP,   // "Ver_UISetup" of ZEDQ_DEV.VDF, "6"
  VERSION_LOCALIZE,  // "Ver_Localize" of ZEDQ_DEV.VDF, "6"
  VERSION_COMMAND,   // "Ver_Command" of ZEDQ_CMD.VDF, "6"
  VERSION_RULES,     // the version text of the rules file header, "5"
  VERSION_COUNT
};

// The version string (never null); VERSION_COUNT or more gives an empty text.
LPCWSTR GetVersionString(VersionStringId id);
// Back to the built-in values (process detach).
void ResetVersionStrings();

// "Ver_Basic", "Ver_UISetup", "Ver_Localize" from section "Version" of the open ZEDQ_DEV.VDF.
void LoadModelVersions(ModelDataFile* pDevFile);
// "Ver_driver" from ZEDQ_BAS.VDF in the folder of the module; the From form takes the file's path.
void LoadDriverVersion(HINSTANCE hInstance);
void LoadDriverVersionFrom(LPCWSTR pszBasPath);
// "Ver_Command" from ZEDQ_CMD.VDF (40-byte section records) in the folder of the module.
void LoadCommandVersion(HINSTANCE hInstance);
void LoadCommandVersionFrom(LPCWSTR pszCmdPath);
// The rules file header's version key (64 bytes) and version text (128 bytes, ANSI): the text
// becomes the rules version when the key is "Ver_Cst".
void LoadRulesVersion(const CHAR* pszVersionKey, const CHAR* pszVersionText);

// The folder of a module with a file name put in place of the module's own; FALSE when the path
// does not fit in dwSize characters.
BOOL BuildModuleSiblingPath(HINSTANCE hInstance, LPCWSTR pszFileName, LPWSTR pszOut, DWORD dwSize);

// The vendor name of the per-user registry paths (built-in "VALMORE ESTRIX"; the start-up pass
// replaces it from the model data): zeroes dwSize characters of pszOut and copies the name cut to
// dwSize - 1 characters. Nothing when pszOut is null.
void GetCompanyName(LPWSTR pszOut, DWORD dwSize);
void SetCompanyName(LPCWSTR pszName);

// "Windows NT x64", the printer-driver environment name.
LPCWSTR GetDriverEnvironment(void* pIgnored);

// The name of the printer's driver (driver information level 1), at most 259 characters, in a
// buffer of 260 units owned by the module and overwritten by each call; empty when the spooler
// cannot supply it.
LPCWSTR GetPrinterDriverName(HANDLE hPrinter);

// The code of the first LangIdToCode row with that LANGID ("EN-US"), or null.
LPCSTR LangIdToCode(LANGID wLangId);
// The user-interface language code of a LANGID: the table's code, else the LANGID as four hex
// digits, upper case, in a buffer of UI_LANGUAGE_CODE_SIZE units.
void FormatUILanguageCode(LANGID wLangId, LPWSTR pszOut);
// The user-interface language code of the model's nCountry, in a module-owned buffer of
// UI_LANGUAGE_CODE_SIZE units (a null record reads as LANGID 0).
LPCWSTR GetUILanguageCode(const CMNDCDATA* pData);
