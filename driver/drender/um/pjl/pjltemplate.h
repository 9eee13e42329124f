// PJL templates: the quoted command texts of the command lists, their escapes and placeholders,
// and their expansion into one PJL command written through the job's byte sink.
//
// Template:    ["]text["][ /OMIT]      escapes \" \\ \n \r \xHH, any other \c gives c
// Placeholder: %s{[API](Name),maxlen,[UTF8],[DES|AES]}
//
// Values are made by formatters, looked up by name in the job's formatter table. Safety rules the
// expander applies to every value, whatever the formatter:
//   - a value that is not the model's own text (PJLF_MODEL_TEXT) loses double quotes and control
//     bytes (below 0x20 and 0x7F), so it can neither end a quoted PJL value nor start a command;
//   - a value whose placeholder asks for a cipher is enciphered with the model's cipher and sent as
//     hexadecimal text, whole or not at all (a cipher text longer than maxlen gives an empty value);
//     when the model enciphers nothing (MachineEncryption neither AES nor DES) it goes as it stands,
//     which is all such a device can take;
//   - secrets (PJLF_SECRET) are wiped from the work areas and never written to a log.
#pragma once

#include <windows.h>

#include "pjl/pjlcmd.h"

#define PJL_VALUE_CAPACITY 1024   // a value: at most 1024 bytes
#define PJL_COMMAND_CAPACITY 2048 // a command: at most 2047 bytes
#define PJL_UNESCAPED_CAPACITY 1023

#define PJL_CIPHER_NONE 0
#define PJL_CIPHER_DES 1  // the placeholder's "DES"
#define PJL_CIPHER_AES 2  // the placeholder's "AES"

// The model's MachineEncryption: which cipher every enciphered value uses.
#define PJL_MACHINE_ENCRYPTION_AES 1
#define PJL_MACHINE_ENCRYPTION_DES 2

// Formatter flags.
#define PJLF_MODEL_TEXT 0x1  // the model's or the settings' own text: "\\" may stand for CR LF
#define PJLF_SECRET 0x2      // a password: wiped after use, never logged
#define PJLF_NAME_PREFIX 0x4 // matches every name that begins with the row's name (after every exact row)

struct PjlJob;
struct PjlFormatContext;

// Fills pValue (zero-filled, room for nLimit bytes and a zero) and returns nonzero, or returns 0
// to drop the whole command.
typedef INT (*PjlValueFormatter)(PjlJob* pJob, INT bApi, INT bUtf8, INT nCipher, CHAR* pValue, INT nLimit);

struct PjlFormatterRow {
  const CHAR* pszName;  // null ends the table
  PjlValueFormatter pfnFormat;
  DWORD dwFlags;
};

typedef void (*PjlByteSink)(void* pSinkContext, const BYTE* pData, DWORD dwLength);

// What the value cipher needs of the job.
struct PjlCipherSettings {
  LONG nMachineEncryption;       // 1 AES, 2 DES-type, else values stay plain
  HANDLE hPrinter;               // for deciphering the stored passphrase
  INT nAesKeyId, nAesModelId;    // from the key lookup (PjlCipherKeyFor)
  INT nDesKeyId, nDesModelId;
  BOOL bPassphraseEnabled;       // model switch EncryptionKey and the DEVOPTION switch both on
  const BYTE* pStoredPassphrase; // 73 bytes enciphered with the driver cipher, or null
  INT nStoredPassphraseLength;
};

// One job's expansion context. The rendering core fills it from its device context.
struct PjlJob {
  PjlByteSink pfnSink;
  void* pSinkContext;
  const PjlFormatterRow* pFormatters;  // may be null: every name is unknown
  void* pDevice;                       // the device context, for the formatters
  PjlCipherSettings cipher;
  const PjlFormatContext* pValues;     // the job as the value formatters read it (pjlformat.h)
  LPCSTR pszPlaceholderName;           // while a formatter runs: the name it was called for
};

// Expands one template and writes the command with one call of the sink. 0 when the template is
// null or the expansion failed (nothing written); nonzero when the command was written, dropped by
// "/OMIT", or the template is empty.
INT ExpandPjlTemplate(PjlJob* pJob, LPCSTR pszTemplate);
// Resolves the escapes of a template's quoted text into pDest (zero-filled by the caller); at most
// nCapacity bytes, no terminator. Returns the count.
INT UnescapeTemplate(LPCSTR pszSource, CHAR* pDest, INT nCapacity);
// Whether the template carries "/OMIT" after its closing quote.
BOOL TemplateHasOmit(LPCSTR pszTemplate);
// Parses the placeholder at pszText (its percent sign) and makes its value into pValue (room for
// nCapacity + 1 bytes, zero-filled). 1 without a placeholder; 0 for a malformed one or when the
// command must be dropped; else the formatter's result (1 for an unknown name).
INT ResolvePjlPlaceholder(PjlJob* pJob, LPCSTR pszText, CHAR* pValue, INT nCapacity, INT* pnLength, INT* pnCipher);

// Enciphers the value in place for the model's cipher. Returns the cipher length, 0 when the
// cipher refused it, or the value's own length when the model enciphers nothing.
INT EncryptPjlValue(const PjlCipherSettings* pCipher, INT nCipher, CHAR* pValue, INT nSize);

// Machine-type key rows: the first row whose name and the machine type agree over the shorter of
// the two (case ignored) gives the key id and model id; else the process-wide PJL ids.
struct PjlKeyRow {
  const CHAR* pszMachine;  // null ends the table
  INT nKeyId;
  INT nModelId;
};
void PjlCipherKeyFor(const PjlKeyRow* pTable, LPCSTR pszMachineType, INT* pnKeyId, INT* pnModelId);
// The key rows of the job header's two ciphers, by the machine types of the model family.
extern const PjlKeyRow g_PjlAesKeyIds[];
extern const PjlKeyRow g_PjlDesKeyIds[];
struct MachineInfoRow;
// The key-table row name of a machine type: the "EncryptionKey..." item of the first machine-list
// row that agrees with the type over the shorter of the two names (case ignored), else the type
// itself. pszOut holds nSize bytes.
void PjlMachineKeyName(const MachineInfoRow* pMachines, LONG nMachines, LPCSTR pszMachineType, CHAR* pszOut, INT nSize);
struct CMNDCDATA;
struct DEVOPTION;
struct DevOptionEntry;
// The key id and model id of a printer: its machine type is the value its device options select
// for "OpMachine" (case ignored), named through the model's machine list (PjlMachineKeyName) and
// looked up in pTable (PjlCipherKeyFor). Without the option, a selected value or a row: the
// command file's ids.
void PjlCipherKeyForDevice(const PjlKeyRow* pTable, const DEVOPTION* pDevOption,
                           const DevOptionEntry* pOptions, const CMNDCDATA* pCaps, INT* pnKeyId,
                           INT* pnModelId);

// Value helpers for formatters.
// Copies a value (ANSI code page text) into the output, converted to UTF-8 when asked, cut at the
// limit. With bModelText two backslashes become CR LF (how the settings store a line break).
INT CopyPjlValue(LPCSTR pszValue, INT bUtf8, CHAR* pOut, INT nLimit, BOOL bModelText);
// Removes double quotes and control bytes in place; returns the new length.
INT SanitizePjlValue(CHAR* pValue, INT nLength);
// UTF-16 to the ANSI code page or UTF-8, cut at nSize bytes and terminated when there is room.
INT PjlWideToCodePage(LPCWSTR pszText, INT nChars, CHAR* pOut, INT nSize, UINT nCodePage);
INT PjlWideToUtf8(LPCWSTR pszText, INT nChars, CHAR* pOut, INT nSize);
// The "DateStamp" formatter: today's local date as YYYYMMDD; only with the API flag.
INT FormatDateStamp(PjlJob* pJob, INT bApi, INT bUtf8, INT nCipher, CHAR* pValue, INT nLimit);
