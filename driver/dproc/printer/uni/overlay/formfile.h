// The header at the start of every overlay form file. The printer-interface module writes it when a
// "create" job records a form, the rendering core writes the page data after it, and the dialogs
// and the start-of-document check read it here.
#pragma once

#include <windows.h>

#include <cstddef>

#define FORM_FILE_MAGIC "QFM1"
#define FORM_FILE_HEADER_V1_SIZE 96
#define FORM_FILE_HEADER_V2_SIZE 224

#pragma pack(push, 1)
// Version 2 is 224 bytes; version 1 ends before wszFormName (96 bytes). Little-endian numbers.
struct FormFileHeader {
  DWORD dwMagic;          // the ASCII bytes "QFM1"
  WORD wVersion;          // 1 or 2
  WORD wHeaderSize;       // 96 or 224 (written, not tested by the reader)
  BYTE byReserved1[8];    // zero
  CHAR szFormName[64];    // ANSI, at most 63 bytes; empty when the ANSI code page lacks a character
  LONG lWidth;            // paper width of the recording job, 0.1 mm
  LONG lLength;           // paper length, 0.1 mm
  WORD wColor;            // 1 black and white, 2 colour
  WORD wOrientation;      // 1 portrait, 2 landscape
  WORD wResolution;       // horizontal resolution in dpi
  WORD wReserved2;        // zero
  WCHAR wszFormName[64];  // version 2 only: the name in UTF-16 when szFormName is empty
};
#pragma pack(pop)
static_assert(sizeof(FormFileHeader) == FORM_FILE_HEADER_V2_SIZE);
static_assert(offsetof(FormFileHeader, dwMagic) == 0);
static_assert(offsetof(FormFileHeader, wVersion) == 4);
static_assert(offsetof(FormFileHeader, wHeaderSize) == 6);
static_assert(offsetof(FormFileHeader, byReserved1) == 8);
static_assert(offsetof(FormFileHeader, szFormName) == 16);
static_assert(offsetof(FormFileHeader, lWidth) == 80);
static_assert(offsetof(FormFileHeader, lLength) == 84);
static_assert(offsetof(FormFileHeader, wColor) == 88);
static_assert(offsetof(FormFileHeader, wOrientation) == 90);
static_assert(offsetof(FormFileHeader, wResolution) == 92);
static_assert(offsetof(FormFileHeader, wReserved2) == 94);
static_assert(offsetof(FormFileHeader, wszFormName) == FORM_FILE_HEADER_V1_SIZE);

// Reads the header of the file at pszPath into pHeader (224 bytes): 1 when the file starts with
// "QFM1" and a complete header of version 1 or 2, else 0. A version 1 header reads with bytes 96 to
// 223 zero. 0 for a null path or buffer.
BOOL ReadFormFileHeader(LPCWSTR pszPath, FormFileHeader* pHeader);
