// The media-type index: for each tray attribute the printer pages show (paper size, orientation,
// media type, weight, colour, pre-punched), a table of option rows that maps a stored value to its
// keyword and display name, with an Unknown row named by the model. Built once at attach from the
// capability record's lists and the open model file; read-only afterwards.
#pragma once

#include <windows.h>

#include "modeldata/cmndcdata.h"
#include "modeldata/modelfile.h"
#include "modeldata/optionrows.h"

// Six tables of 144-byte rows, each ended by an empty row; every table is a locked global block.
struct MediaTypeIndex {
  OptionEntry* pSizeTable;
  OptionEntry* pOrientTable;
  OptionEntry* pTypeTable;
  OptionEntry* pWeightTable;
  OptionEntry* pColorTable;
  OptionEntry* pHoleTable;
};

// The module's index: set by the start-up pass, cleared at detach; null when it could not be built.
extern MediaTypeIndex* g_pMediaTypeIndex;

// Null when either argument is null or any block cannot be allocated.
MediaTypeIndex* LoadMediaTypeIndex(ModelDataFile* pFile, const CMNDCDATA* pData);
// Unlocks and frees every table, then the index; nothing for null.
void FreeMediaTypeIndex(MediaTypeIndex* pIndex);

// TRUE when the section has an item with that key (case ignored) and a non-empty text, which is
// copied (at most dwCapacity - 1 units, terminated); the buffer is cleared first.
BOOL GetSectionItemText(ModelDataFile* pFile, LPCSTR pszSection, LPCSTR pszKey, LPWSTR pszOut,
                        DWORD dwCapacity);
// A cleared row with size 144, second value 0 and the default icon.
void InitOptionEntry(OptionEntry* pRow);
// InitOptionEntry, then the source's keyword and value and the given display name.
void CopyOptionEntry(OptionEntry* pRow, LPCSTR pszKeyword, LONG nValue, LPCWSTR pszName);
