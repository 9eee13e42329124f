// Helpers shared by the capability readers: bounded section walks, bounded text copies and rows of
// the process heap. Internal to the model-data library.
#pragma once

#include <windows.h>

#include "modeldata/modelfile.h"

namespace capread {

// A section found by name with its entry array. The count is bounded so that every slot of the
// array and every record of at least dwMinRecord bytes can lie inside the file.
struct SectionEntries {
  DWORD dwSection;
  ModelSection header;
  ModelSectionInfo info;
};
BOOL FindSectionEntries(ModelDataFile* pFile, LPCSTR pszName, DWORD dwMinRecord, SectionEntries* pOut);
// The record offset of entry i; FALSE when the slot cannot be read.
BOOL EntryOffset(ModelDataFile* pFile, const SectionEntries& entries, DWORD i, DWORD* pOffset);
// At most what the file can hold of dwCount records of dwSize bytes from dwOffset.
DWORD BoundCount(const ModelDataFile* pFile, DWORD dwOffset, DWORD dwCount, DWORD dwSize);

// The byte string at dwOffset cut to dwSize - 1 characters into a field of dwSize bytes (zeroed
// first). Offset 0 (the file header, never a string) and an unreadable string give an empty field.
void ReadKeyword(ModelDataFile* pFile, DWORD dwOffset, CHAR* pField, DWORD dwSize);
// The same for a UTF-16 text into dwSize units.
void ReadText(ModelDataFile* pFile, DWORD dwOffset, WCHAR* pField, DWORD dwSize);
// A fixed text field of a record (not necessarily terminated) into a field of dwSize bytes.
void CopyChars(CHAR* pField, DWORD dwSize, const CHAR* pSource, DWORD dwSourceSize);
void CopyWChars(WCHAR* pField, DWORD dwSize, const WCHAR* pSource);

// Equal apart from ASCII case over the whole of both texts.
bool EqualNoCase(LPCSTR a, LPCSTR b);

void* AllocRows(DWORD dwCount, DWORD dwRowSize);  // zeroed, from the process heap; null on failure
void FreeBlock(void* p);

}  // namespace capread
