// The installer settings interface of ZEDQ_PRC: exports that save a printer's whole settings to a
// settings file, load one back as the printer's current settings, install one as its factory
// defaults and apply the plain INI files of personal information and fixed settings. The
// rendering core reaches them by name for its printer escapes 10000 to 10004.
#pragma once

#include <windows.h>

#include "devicelink/personalinfo.h"
#include "easyset/settingsfile.h"

// Result codes of every SPRINST_ export (the text of code n is the model-data message
// "ERMSG_%02d").
enum SprinstResult : DWORD {
  SPRINST_OK = 0,
  SPRINST_ERR_OPEN_PRINTER = 1,
  SPRINST_ERR_DEVMODE = 2,
  SPRINST_ERR_STORE_DEVMODE = 3,
  SPRINST_ERR_READ_DEVRECORD = 4,
  SPRINST_ERR_WRITE_DEVRECORD = 5,
  SPRINST_ERR_MEMORY = 6,
  SPRINST_ERR_READ_FILE = 7,
  SPRINST_ERR_WRITE_FILE = 8,
  SPRINST_ERR_STORE_DEFAULT = 9,
  SPRINST_ERR_OTHER_DRIVER = 10,
  SPRINST_ERR_OTHER_LANGUAGE = 11,
  SPRINST_ERR_VERSION = 13,
  SPRINST_ERR_REFUSED_VALUE = 14,
  SPRINST_ERR_STORE_FIXSETTING = 15,
};

// The printer's stored device record ("Private DevMode01" bytes 0-1023, "Private DevMode02" the
// rest): 0, or 4 with the spooler's code in *pdwFailure.
DWORD ReadPrivateDevMode(HANDLE hPrinter, BYTE* pBuffer, DWORD* pdwFailure);
// 0, or 5 at the first chunk that cannot be written.
DWORD WritePrivateDevMode(HANDLE hPrinter, const BYTE* pRecord);
// The device options of the stored record; the model's defaults when the printer has none. 0 or 4.
DWORD ReadPrinterDevOption(HANDLE hPrinter, DEVOPTION* pOut);
// Replaces the device options of the existing stored record: 0, or 5 (also without a record).
DWORD WritePrinterDevOption(HANDLE hPrinter, const DEVOPTION* pDevOption);
// The device mode (its OEMDEV checksum renewed) as the user's default and, for an administrator,
// the printer's: 0 or 3.
DWORD StoreDefaultDevModes(HANDLE hPrinter, BOOL bAdministrator, DEVMODEW* pDevMode);
// 13 for a versionnum other than 1, 10 for another driver name (case counts), 11 for another
// language (case ignored), else 0.
DWORD CheckSettingFileHeader(HANDLE hPrinter, const SettingFileHeader* pRecord);
// 1 when the text passes the model's input rule of the keyword (also without such a rule).
BOOL CheckPersonalInfoValue(LPCSTR pszKeyword, LPCWSTR pszText, LONG lMaxLength);
