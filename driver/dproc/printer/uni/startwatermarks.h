// The module's built-in watermarks, the name shown for no watermark and the template a new
// watermark starts from, as the start-up pass fills them from the model's "Watermark" section.
#pragma once

#include <windows.h>

#include "modeldata/cmndcdata.h"
#include "modeldata/modelfile.h"
#include "settings/oemdev.h"

#define DEFAULT_WATERMARK_SLOTS 20
#define NO_WATERMARK_NAME_SIZE 32

// Up to 20 records; the first record whose title is empty ends the table.
const WMKINFO* GetDefaultWatermarkTable();
// Records before the first empty title.
int CountDefaultWatermarks();
// The name shown for no watermark ("<None>", or the title of the model's "WM_None" entry).
LPCWSTR GetNoWatermarkName();
// The record new watermarks and the Default button start from.
const WMKINFO* GetNewWatermarkTemplate();

// The "Watermark" section (when present) replaces the table by its first 20 entries other than
// "WM_None" (colours grey on monochrome models); the "WM_None" entry's title renames the none
// entry. Then the template takes the face of the watermark font list, grey on monochrome models,
// and the transparency, first-page and repeat switches of the default settings (when built).
void LoadDefaultWatermarks(ModelDataFile* pFile, const CMNDCDATA* pCmn, const OEMDEV* pDefault);
// Table, none name and template back to their built-in contents.
void ResetDefaultWatermarks();
