// Bounded walks and copies for the capability readers.
#include "modeldata/capread.h"
#include "textmatch.h"

#include <cstring>

namespace capread {

namespace {
// When the file size is unknown (every read goes to the file), lists stop at this many rows.
constexpr DWORD kUnknownSizeRows = 4096;
}  // namespace

// Limits a count to the whole items that fit between dwOffset and the end of the image. With 1000
// bytes, offset 900 and items of 4 bytes, 25 fit, so a count of 40 becomes 25.
DWORD BoundCount(const ModelDataFile* pFile, DWORD dwOffset, DWORD dwCount, DWORD dwSize) {
  if (!pFile->bSizeKnown) return dwCount < kUnknownSizeRows ? dwCount : kUnknownSizeRows;
  // Must precede the division: it keeps the unsigned subtraction from wrapping and rules out
  // dividing by zero.
  if (dwOffset >= pFile->dwImageSize || dwSize == 0) return 0;
  DWORD room = (pFile->dwImageSize - dwOffset) / dwSize;
  return dwCount < room ? dwCount : room;
}

BOOL FindSectionEntries(ModelDataFile* pFile, LPCSTR pszName, DWORD dwMinRecord, SectionEntries* pOut) {
  std::memset(pOut, 0, sizeof *pOut);
  pOut->dwSection = FindModelSection(pFile, pszName);
  if (!ReadSectionHeader(pFile, pOut->dwSection, &pOut->header)) return FALSE;
  if (!ReadSectionInfo(pFile, pOut->dwSection + MODEL_SECTION_INFO_OFFSET, &pOut->info)) return FALSE;
  // First bound: the table of 4-byte record offsets has to fit behind dwArray.
  DWORD count = BoundCount(pFile, pOut->info.dwArray, pOut->info.dwCount, sizeof(DWORD));
  // Records may share bytes, but a list longer than the file has records is not a model.
  if (dwMinRecord > 0) count = BoundCount(pFile, 0, count, dwMinRecord);
  // Callers size their allocation and loop from this reduced count, not the one stored in the
  // file.
  pOut->info.dwCount = count;
  return TRUE;
}

BOOL EntryOffset(ModelDataFile* pFile, const SectionEntries& entries, DWORD i, DWORD* pOffset) {
  *pOffset = 0;
  DWORD at = entries.info.dwArray + 4 * i;
  // Catches a sum that wrapped past 32 bits: a base of 0xFFFFFFFC with i = 1 gives 0, which is
  // below the base.
  if (at < entries.info.dwArray) return FALSE;
  return ReadModelFile(pFile, pOffset, sizeof(DWORD), at) == sizeof(DWORD);
}

// The field is cleared first, so a zero offset or a failed read leaves an empty string.
void ReadKeyword(ModelDataFile* pFile, DWORD dwOffset, CHAR* pField, DWORD dwSize) {
  std::memset(pField, 0, dwSize);
  if (dwOffset == 0 || dwSize == 0) return;
  CHAR text[MODEL_STRING_SIZE] = {};
  if (!ReadModelString(pFile, dwOffset, text)) return;
  CopyChars(pField, dwSize, text, MODEL_STRING_SIZE);
}

// dwSize counts characters, not bytes, hence the multiplication when clearing.
void ReadText(ModelDataFile* pFile, DWORD dwOffset, WCHAR* pField, DWORD dwSize) {
  std::memset(pField, 0, dwSize * sizeof(WCHAR));
  if (dwOffset == 0 || dwSize == 0) return;
  WCHAR text[MODEL_STRING_SIZE] = {};
  if (!ReadModelWString(pFile, dwOffset, text)) return;
  CopyWChars(pField, dwSize, text);
}

// Always terminates a nonempty field: 8 bytes take at most 7 characters. The source needs no
// terminator, since dwSourceSize also stops the copy.
void CopyChars(CHAR* pField, DWORD dwSize, const CHAR* pSource, DWORD dwSourceSize) {
  if (dwSize == 0) return;
  std::memset(pField, 0, dwSize);
  for (DWORD i = 0; i + 1 < dwSize && i < dwSourceSize && pSource[i] != '\0'; ++i) pField[i] = pSource[i];
}

// Has no source size, so pSource must be terminated or hold at least dwSize - 1 characters.
void CopyWChars(WCHAR* pField, DWORD dwSize, const WCHAR* pSource) {
  if (dwSize == 0) return;
  std::memset(pField, 0, dwSize * sizeof(WCHAR));
  for (DWORD i = 0; i + 1 < dwSize && pSource[i] != 0; ++i) pField[i] = pSource[i];
}

bool EqualNoCase(LPCSTR a, LPCSTR b) {
  return EqualNoCaseAscii(a, b);
}

// Rows come back zeroed, which the list loaders rely on for skipped fields and end rows. Null on
// failure must be checked by the caller.
void* AllocRows(DWORD dwCount, DWORD dwRowSize) {
  SIZE_T size = static_cast<SIZE_T>(dwCount) * dwRowSize;
  return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size);
}

// Takes only blocks from the process heap, as AllocRows returns them; null is ignored.
void FreeBlock(void* p) {
  if (p) HeapFree(GetProcessHeap(), 0, p);
}

}  // namespace capread
