// Model-description file reader: open, raw and typed reads, section lookup, strings and numbers.
#include "modeldata/modelfile.h"
#include "textmatch.h"

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include <zedq/crc32.h>

namespace {

constexpr DWORD kHeaderSize = sizeof(ModelFileHeader);
// When the file size is unknown (reads go to the file), walks stop after this many steps.
constexpr DWORD kUnknownSizeSteps = 65536;

void* AllocZeroed(SIZE_T size) {
  return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size);
}
void FreeMemory(void* p) {
  if (p) HeapFree(GetProcessHeap(), 0, p);
}

// Equal without regard to ASCII case over the whole of both names; the section's name is read at
// most to the end of its 32-byte field.
bool SectionNameEquals(const ModelSection& section, LPCSTR pszName) {
  size_t i = 0;
  for (; i < sizeof(section.szName); ++i) {
    char a = section.szName[i];
    char b = pszName[i];
    if (LowerAsciiChar(a) != LowerAsciiChar(b)) return false;
    if (a == '\0') return true;
  }
  return pszName[i] == '\0';  // a name that fills the whole field
}

// Reads a record of a fixed size. A record cut off by the end of the file reads as zeros there.
BOOL ReadFixedRecord(ModelDataFile* pFile, DWORD dwOffset, void* pOut, DWORD dwSize) {
  if (!pOut) return FALSE;
  DWORD got = ReadModelFile(pFile, pOut, dwSize, dwOffset);
  if (got == 0 || got == MODEL_READ_ERROR) return FALSE;
  if (got < dwSize) std::memset(static_cast<BYTE*>(pOut) + got, 0, dwSize - got);
  return TRUE;
}

DWORD WalkLimit(const ModelDataFile* pFile, DWORD dwUnit) {
  return pFile->bSizeKnown ? pFile->dwImageSize / dwUnit + 1 : kUnknownSizeSteps;
}

// The byte at an offset of a file held in memory, or -1 past its end.
int ImageByte(const ModelDataFile* pFile, DWORD dwAt) {
  return dwAt < pFile->dwImageSize ? pFile->pImage[dwAt] : -1;
}

// A section name as the lookups compare it: lower case, at most the 32 bytes of the field.
std::string SectionKey(const CHAR* pszName, size_t nMax) {
  std::string key;
  for (size_t i = 0; i < nMax && pszName[i]; ++i) key += LowerAsciiChar(pszName[i]);
  return key;
}

// The sections of a file held in memory, found by one walk of the chain: each name with the answer
// the walk gives for it (the first section of that name, 0 when it lies past the chain's end).
// Only files opened by OpenModelFile (until CloseModelFile) have one; files whose reads go to the
// disk, and records set up by other code, are walked on every lookup.
struct SectionIndex {
  bool bBuilt = false;
  std::unordered_map<std::string, DWORD> offsets;
};
std::mutex g_IndexLock;
std::unordered_map<const ModelDataFile*, SectionIndex> g_Indexes;

DWORD WalkForSection(ModelDataFile* pFile, LPCSTR pszName, SectionIndex* pIndex) {
  ModelFileHeader header = {};
  DWORD got = ReadModelFile(pFile, &header, sizeof(header), 0);
  if (got == MODEL_READ_ERROR) return 0;
  DWORD offset = kHeaderSize;
  // Each step reads a different 52-byte section of a well-formed file; a chain that runs longer
  // than the file could hold loops back on itself and is given up.
  DWORD steps = WalkLimit(pFile, sizeof(ModelSection));
  while (steps-- > 0) {
    ModelSection section;
    if (ReadModelFile(pFile, &section, sizeof(section), offset) != sizeof(section)) return 0;
    const DWORD answer = offset < header.dwChainEnd ? offset : 0;
    if (pIndex)
      pIndex->offsets.emplace(SectionKey(section.szName, sizeof section.szName), answer);
    else if (SectionNameEquals(section, pszName))
      return answer;
    if (section.dwNext >= header.dwChainEnd) return 0;
    offset = section.dwNext;
  }
  return 0;
}

}  // namespace

ModelDataFile* OpenModelFile(LPCWSTR pszPath) {
  if (!pszPath) return nullptr;
  DWORD length = 0;
  while (pszPath[length] != 0) {
    if (++length >= MODEL_PATH_SIZE) return nullptr;  // a cut path would name another file
  }
  ModelDataFile* file = static_cast<ModelDataFile*>(AllocZeroed(sizeof(ModelDataFile)));
  if (!file) return nullptr;
  std::memcpy(file->szPath, pszPath, (length + 1) * sizeof(WCHAR));

  file->hFile = CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file->hFile == INVALID_HANDLE_VALUE) {
    FreeMemory(file);
    return nullptr;
  }
  DWORD size = GetFileSize(file->hFile, nullptr);
  if (size == INVALID_FILE_SIZE) return file;  // every read goes to the file
  file->dwImageSize = size;
  file->bSizeKnown = TRUE;
  if (size == 0) return file;

  // The reads fill the image; only what the file no longer holds is zeroed after them.
  BYTE* image = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), 0, size));
  if (!image) return file;
  DWORD have = 0;
  while (have < size) {
    DWORD got = 0;
    if (!ReadFile(file->hFile, image + have, size - have, &got, nullptr)) {
      FreeMemory(image);
      image = nullptr;
      break;
    }
    if (got == 0) break;  // the file became shorter: the rest stays zero
    have += got;
  }
  if (image && have < size) std::memset(image + have, 0, size - have);
  file->pImage = image;
  SetFilePointer(file->hFile, 0, nullptr, FILE_BEGIN);
  if (image) {
    std::lock_guard<std::mutex> guard(g_IndexLock);
    g_Indexes[file] = SectionIndex{};
  }
  return file;
}

ModelDataFile* OpenModelFileA(LPCSTR pszPath) {
  if (!pszPath) return nullptr;
  WCHAR path[MODEL_PATH_SIZE];
  int n = MultiByteToWideChar(CP_ACP, 0, pszPath, -1, path, MODEL_PATH_SIZE);
  if (n <= 0) return nullptr;  // also a path too long for the buffer
  return OpenModelFile(path);
}

DWORD ModelFileChecksum(const BYTE* pImage, DWORD dwSize) {
  return zedq::DataFileChecksum(pImage, dwSize);
}

BOOL ModelFileIsWhole(ModelDataFile* pFile) {
  if (!pFile || !pFile->bSizeKnown) return FALSE;
  ModelFileHeader header = {};
  if (ReadModelFile(pFile, &header, sizeof(header), 0) != sizeof(header)) return FALSE;
  const DWORD size = pFile->dwImageSize;
  if (header.dwChainEnd != size) return FALSE;
  // A file that carries a checksum is whole only with every byte as written: a changed PJL text or
  // value would otherwise change the job without a word.
  if (header.dwChecksum && (!pFile->pImage || header.dwChecksum != ModelFileChecksum(pFile->pImage, size)))
    return FALSE;
  // Every step goes forwards, so the walk ends within the file.
  DWORD offset = kHeaderSize;
  for (;;) {
    ModelSection section;
    if (offset > size || size - offset < sizeof(section)) return FALSE;
    if (ReadModelFile(pFile, &section, sizeof(section), offset) != sizeof(section)) return FALSE;
    if (!section.szName[0] || !std::memchr(section.szName, 0, sizeof(section.szName))) return FALSE;
    if (section.dwNext == header.dwChainEnd) return TRUE;
    if (section.dwNext <= offset) return FALSE;
    offset = section.dwNext;
  }
}

void CloseModelFile(ModelDataFile* pFile) {
  if (!pFile) return;
  {
    std::lock_guard<std::mutex> guard(g_IndexLock);
    g_Indexes.erase(pFile);
  }
  if (pFile->hFile && pFile->hFile != INVALID_HANDLE_VALUE) CloseHandle(pFile->hFile);
  FreeMemory(pFile->pImage);
  FreeMemory(pFile);
}

void CloseModelFileHandle(ModelDataFile* pFile) {
  if (!pFile || !pFile->pImage || !pFile->hFile || pFile->hFile == INVALID_HANDLE_VALUE) return;
  CloseHandle(pFile->hFile);
  pFile->hFile = INVALID_HANDLE_VALUE;
}

DWORD ReadModelFile(ModelDataFile* pFile, void* pDest, DWORD dwLength, DWORD dwOffset) {
  if (!pFile || !pDest || dwLength == 0) return 0;
  if (pFile->pImage) {
    if (dwOffset >= pFile->dwImageSize) return 0;
    DWORD n = pFile->dwImageSize - dwOffset;
    if (n > dwLength) n = dwLength;
    std::memcpy(pDest, pFile->pImage + dwOffset, n);
    return n;
  }
  // Without an image: read the file itself. The high part makes offsets of 2 GB and more work.
  LONG high = 0;
  DWORD low = SetFilePointer(pFile->hFile, static_cast<LONG>(dwOffset), &high, FILE_BEGIN);
  if (low != dwOffset || high != 0) return 0;
  DWORD have = 0;
  while (have < dwLength) {
    DWORD got = 0;
    if (!ReadFile(pFile->hFile, static_cast<BYTE*>(pDest) + have, dwLength - have, &got, nullptr))
      return MODEL_READ_ERROR;
    if (got == 0) break;
    have += got;
  }
  return have;
}

DWORD FindModelSection(ModelDataFile* pFile, LPCSTR pszName) {
  if (!pFile || !pszName) return 0;
  std::unique_lock<std::mutex> guard(g_IndexLock);
  auto found = g_Indexes.find(pFile);
  if (found == g_Indexes.end()) {
    guard.unlock();
    return WalkForSection(pFile, pszName, nullptr);
  }
  // A name longer than the field matches no section.
  if (strnlen(pszName, sizeof(ModelSection::szName) + 1) > sizeof(ModelSection::szName)) return 0;
  if (!found->second.bBuilt) {
    WalkForSection(pFile, nullptr, &found->second);
    found->second.bBuilt = true;
  }
  const auto at = found->second.offsets.find(SectionKey(pszName, sizeof(ModelSection::szName)));
  return at == found->second.offsets.end() ? 0 : at->second;
}

BOOL ReadSectionHeader(ModelDataFile* pFile, DWORD dwOffset, ModelSection* pOut) {
  if (dwOffset == 0) return FALSE;
  return ReadFixedRecord(pFile, dwOffset, pOut, sizeof(ModelSection));
}

BOOL ReadSectionInfo(ModelDataFile* pFile, DWORD dwOffset, ModelSectionInfo* pOut) {
  if (!ReadFixedRecord(pFile, dwOffset, pOut, sizeof(ModelSectionInfo))) return FALSE;
  DWORD limit = WalkLimit(pFile, sizeof(ModelItem));
  if (pOut->dwCount > limit) pOut->dwCount = limit;
  return TRUE;
}

BOOL ReadModelItem(ModelDataFile* pFile, DWORD dwOffset, ModelItem* pOut) {
  return ReadFixedRecord(pFile, dwOffset, pOut, sizeof(ModelItem));
}
BOOL ReadOptionRecord16(ModelDataFile* pFile, DWORD dwOffset, ModelOptionRecord* pOut) {
  return ReadFixedRecord(pFile, dwOffset, pOut, sizeof(ModelOptionRecord));
}
BOOL ReadOptionRecord28(ModelDataFile* pFile, DWORD dwOffset, ModelRecord28* pOut) {
  return ReadFixedRecord(pFile, dwOffset, pOut, sizeof(ModelRecord28));
}
BOOL ReadResolutionRecord(ModelDataFile* pFile, DWORD dwOffset, ResolutionRecord* pOut) {
  return ReadFixedRecord(pFile, dwOffset, pOut, sizeof(ResolutionRecord));
}
BOOL ReadOptionRecord(ModelDataFile* pFile, DWORD dwOffset, OptionRecord* pOut) {
  return ReadFixedRecord(pFile, dwOffset, pOut, sizeof(OptionRecord));
}
BOOL ReadMediaRecord(ModelDataFile* pFile, DWORD dwOffset, MediaRecord* pOut) {
  return ReadFixedRecord(pFile, dwOffset, pOut, sizeof(MediaRecord));
}
BOOL ReadOutPaperRecord(ModelDataFile* pFile, DWORD dwOffset, OutPaperRecord* pOut) {
  return ReadFixedRecord(pFile, dwOffset, pOut, sizeof(OutPaperRecord));
}
BOOL ReadPaperSizeRecord(ModelDataFile* pFile, DWORD dwOffset, PaperSizeRecord* pOut) {
  return ReadFixedRecord(pFile, dwOffset, pOut, sizeof(PaperSizeRecord));
}

BOOL ReadModelBytes(ModelDataFile* pFile, DWORD dwOffset, DWORD dwLength, void* pOut) {
  return ReadModelFile(pFile, pOut, dwLength, dwOffset) != MODEL_READ_ERROR;
}

BOOL ReadModelDword(ModelDataFile* pFile, DWORD dwOffset, DWORD* pOut) {
  return ReadModelBytes(pFile, dwOffset, sizeof(DWORD), pOut);
}

BOOL ReadRangeRecord(ModelDataFile* pFile, DWORD dwOffset, LONG pOut[3]) {
  if (!pOut) return FALSE;
  ModelRangeRecord range;
  // The three blocks and the three values are read one by one; each must be there whole.
  for (DWORD i = 0; i < 3; ++i) {
    DWORD at = dwOffset + i * 12;
    if (at < dwOffset || ReadModelFile(pFile, range.abHead[i], 12, at) != 12) return FALSE;
  }
  LONG* values[3] = {&range.lMinimum, &range.lMaximum, &range.lDefault};
  for (DWORD i = 0; i < 3; ++i) {
    DWORD at = dwOffset + offsetof(ModelRangeRecord, lMinimum) + i * 4;
    if (at < dwOffset || ReadModelFile(pFile, values[i], 4, at) != 4) return FALSE;
  }
  pOut[0] = range.lMaximum;
  pOut[1] = range.lMinimum;
  pOut[2] = range.lDefault;
  return TRUE;
}

BOOL ReadModelString(ModelDataFile* pFile, DWORD dwOffset, CHAR* pOut) {
  if (!pOut) return FALSE;
  CHAR buffer[MODEL_STRING_SIZE + 1] = {};
  for (DWORD i = 0; i < MODEL_STRING_SIZE; ++i) {
    DWORD at = dwOffset + i;
    if (at < dwOffset) break;      // the offset wrapped: nothing more to read
    if (pFile && pFile->pImage) {  // in memory: past the end the zeroed buffer ends the string
      const int c = ImageByte(pFile, at);
      buffer[i] = c < 0 ? '\0' : static_cast<CHAR>(c);
      if (buffer[i] == '\0') {
        std::memcpy(pOut, buffer, i + 1);
        return TRUE;
      }
      continue;
    }
    DWORD got = ReadModelFile(pFile, &buffer[i], 1, at);
    if (got == MODEL_READ_ERROR) return FALSE;
    if (buffer[i] == '\0') {  // also past the end of the file: the zeroed buffer ends the string
      std::memcpy(pOut, buffer, i + 1);
      return TRUE;
    }
  }
  for (DWORD i = 0; i < MODEL_STRING_SIZE; ++i) {
    if (buffer[i] == '\0') {
      std::memcpy(pOut, buffer, i + 1);
      return TRUE;
    }
  }
  return FALSE;  // 350 characters and still no terminator
}

BOOL ReadModelWString(ModelDataFile* pFile, DWORD dwOffset, WCHAR* pOut) {
  if (!pOut) return FALSE;
  WCHAR buffer[MODEL_STRING_SIZE] = {};
  DWORD length = 0;
  // Longer texts are cut to 350 units: no caller holds more.
  while (length < MODEL_STRING_SIZE - 1) {
    DWORD at = dwOffset + length * 2;
    if (at < dwOffset) break;
    if (pFile && pFile->pImage) {  // in memory: the bytes that exist, the zero of the buffer after them
      const int lo = ImageByte(pFile, at);
      const int hi = at + 1 > at ? ImageByte(pFile, at + 1) : -1;
      buffer[length] = static_cast<WCHAR>((lo < 0 ? 0 : lo) | (lo < 0 || hi < 0 ? 0 : hi << 8));
    } else {
      ReadModelFile(pFile, &buffer[length], 2, at);  // a failed read leaves the zero that ends it
    }
    if (buffer[length] == 0) break;
    ++length;
  }
  buffer[length] = 0;
  if (length == 0) return FALSE;
  std::memcpy(pOut, buffer, (length + 1) * sizeof(WCHAR));
  return TRUE;
}

BOOL ReadBoundedString(ModelDataFile* pFile, DWORD dwOffset, CHAR* pOut, DWORD dwSize) {
  if (!pOut || dwSize == 0) return FALSE;
  std::memset(pOut, 0, dwSize);
  for (DWORD i = 0; i + 1 < dwSize; ++i) {
    CHAR c = 0;
    DWORD at = dwOffset + i;
    if (at < dwOffset) break;
    if (pFile && pFile->pImage) {
      const int b = ImageByte(pFile, at);
      if (b <= 0) break;
      pOut[i] = static_cast<CHAR>(b);
      continue;
    }
    DWORD got = ReadModelFile(pFile, &c, 1, at);
    if (got != 1 || c == '\0') break;
    pOut[i] = c;
  }
  return TRUE;
}

BOOL ReadBoundedWString(ModelDataFile* pFile, DWORD dwOffset, WCHAR* pOut, DWORD dwSize) {
  if (!pOut || dwSize == 0) return FALSE;
  std::memset(pOut, 0, dwSize * sizeof(WCHAR));
  for (DWORD i = 0; i + 1 < dwSize; ++i) {
    WCHAR c = 0;
    DWORD at = dwOffset + i * 2;
    if (at < dwOffset) break;
    if (pFile && pFile->pImage) {
      const int lo = ImageByte(pFile, at);
      const int hi = at + 1 > at ? ImageByte(pFile, at + 1) : -1;
      if (lo < 0 || hi < 0 || (lo | hi) == 0) break;
      pOut[i] = static_cast<WCHAR>(lo | hi << 8);
      continue;
    }
    DWORD got = ReadModelFile(pFile, &c, 2, at);
    if (got != 2 || c == 0) break;
    pOut[i] = c;
  }
  return TRUE;
}

BOOL GetSectionDefaultKey(ModelDataFile* pFile, LPCSTR pszSection, CHAR* pOut, DWORD dwSize) {
  if (!pOut || dwSize == 0) return FALSE;
  std::memset(pOut, 0, dwSize);
  DWORD offset = FindModelSection(pFile, pszSection);
  ModelSection section;
  if (!ReadSectionHeader(pFile, offset, &section)) return FALSE;
  ModelSectionInfo info = {};
  if (!ReadSectionInfo(pFile, offset + MODEL_SECTION_INFO_OFFSET, &info)) return FALSE;
  // Offset 0 is the file header, never a record or a string: the section has no default.
  if (info.dwDefault == 0) return FALSE;
  ModelOptionRecord record = {};
  if (!ReadOptionRecord16(pFile, info.dwDefault, &record) || record.dwKeyword == 0) return FALSE;
  CHAR keyword[MODEL_STRING_SIZE] = {};
  if (!ReadModelString(pFile, record.dwKeyword, keyword)) return FALSE;
  keyword[127] = '\0';  // keys of at most 127 characters
  DWORD length = static_cast<DWORD>(std::strlen(keyword));
  if (length >= dwSize - 1) return FALSE;
  std::memcpy(pOut, keyword, length + 1);
  return TRUE;
}

LONG StrToIntSigned(LPCSTR pszText) {
  if (!pszText) return 0;
  while (*pszText == ' ') ++pszText;
  bool negative = false;
  if (*pszText == '+' || *pszText == '-') negative = *pszText++ == '-';
  DWORD value = 0;  // unsigned, so that the value wraps at 32 bits
  while (*pszText >= '0' && *pszText <= '9') value = value * 10 + static_cast<DWORD>(*pszText++ - '0');
  if (negative) value = 0u - value;
  return static_cast<LONG>(value);
}

LONG ParseFirstNumber(LPCSTR pszText) {
  if (!pszText) return 0;
  for (; *pszText; ++pszText) {
    if (*pszText >= '0' && *pszText <= '9') return StrToIntSigned(pszText);
  }
  return 0;
}

void ParseTwoNumbers(LPCSTR pszText, SHORT* pFirst, SHORT* pSecond) {
  if (!pszText) return;
  bool haveFirst = false;
  for (; *pszText; ++pszText) {
    if (*pszText < '0' || *pszText > '9') continue;
    SHORT value = static_cast<SHORT>(StrToIntSigned(pszText));
    if (!haveFirst) {
      if (pFirst) *pFirst = value;
      haveFirst = true;
    } else {
      if (pSecond) *pSecond = value;
      return;
    }
  }
}
