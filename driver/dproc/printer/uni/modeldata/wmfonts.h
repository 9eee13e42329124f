// The watermark font names of the model ("WM_Font"): the faces a watermark may be written in, and
// the default one, which is also the copy-protect font.
#pragma once

#include <windows.h>

#include "modeldata/modelfile.h"

#define WATERMARK_FONT_SLOTS 32
#define WATERMARK_FONT_NAME_SIZE 32

typedef WCHAR WatermarkFontName[WATERMARK_FONT_NAME_SIZE];

// Up to 32 names in file order, stopping at an entry without a key (the slots are emptied first;
// each name at most 31 characters); *pDefault is the slot of the section's default entry, or -1.
// FALSE, with nothing changed, when the section or its entries are missing.
BOOL ReadWatermarkFontNames(ModelDataFile* pFile, WatermarkFontName* pNames, int* pDefault);

// The module's table of watermark faces: built in, slot 0 "Arial" and the default "Arial".
WatermarkFontName* GetWatermarkFontTable();
LPCWSTR GetDefaultWatermarkFont();
// Fills the table and the default from the model; nothing changes when it has no "WM_Font".
// The default's name (or null) is returned.
LPCWSTR LoadWatermarkFontTable(ModelDataFile* pFile);
void ResetWatermarkFontTable();
