// Texts the rendering core reads from the model file beyond the capability record: the copy-protect
// texts and fallback font, the watermark font names, the separator-page labels and fonts, and each
// device context's colour-setting command lists.
#pragma once

#include <windows.h>

#include "frame/rndpdev.h"
#include "modeldata/capability.h"
#include "modeldata/modelfile.h"

#pragma pack(push, 1)
// One copy-protect text: the pattern picks the first row whose value is the job's fixed stamp.
struct CopyProtectStringRow {
  DWORD dwSize;  // 146
  CHAR szKeyword[32];
  LONG lValue;
  LONG lSpare;
  WORD wIcon;  // 32515
  WCHAR szText[49];
  BYTE byStampKind;  // tables of stamp kinds: 0 fixed stamp, else recorded stamp
  BYTE byPad;
};
static_assert(sizeof(CopyProtectStringRow) == 146);

// One separator-page label with its font and point size.
struct SeparatorTextEntry {
  WCHAR szLabel[32];
  CHAR szLabelA[32];
  CHAR szFace[32];
  LONG lPointSize;
};
static_assert(sizeof(SeparatorTextEntry) == 132);
#pragma pack(pop)

#define COPY_PROTECT_STRING_ROWS 10  // nine built-in rows and the end row
#define WATERMARK_FONT_COUNT 32
#define SEPARATOR_TEXT_COUNT 7       // six labels and an empty seventh entry

// Separator-page entries.
enum { SEPARATOR_START = 0, SEPARATOR_END, SEPARATOR_USER, SEPARATOR_HOST, SEPARATOR_ACCESS, SEPARATOR_SHEET };

// The rows, ended by an empty keyword: "CPDE_String1" to "CPDE_String8" and "CPDE_Custom" until the
// model names its own.
const CopyProtectStringRow* GetCopyProtectStringTable();
// The text of the first row whose value is nFixedStamp; null when no row has it.
LPCWSTR FindCopyProtectText(LONG nFixedStamp);
LPCWSTR GetCopyProtectFallbackFont();  // empty until the model names one
LPCWSTR GetWatermarkFontName(UINT index);  // null past the list
const SeparatorTextEntry* GetSeparatorPageText();

// "CPDE_String" (only when the model's copy protection is made by the driver) and "WM_Font".
void LoadCopyProtectStrings(ModelDataFile* pFile, const CMNDCDATA* pCap);
// Back to the built-in tables (the model data is released).
void ResetModelStrings();

// Builds the device context's colour-setting command lists from "ColorSettingCommand" and reads
// the separator-page texts of "SeparatorPage" again, from the model file beside the module.
void LoadColorAndSeparatorStrings(RenderPdev* pdev);
void LoadColorAndSeparatorStringsFrom(RenderPdev* pdev, ModelDataFile* pFile);
void FreeColorSettingCommands(RenderPdev* pdev);
