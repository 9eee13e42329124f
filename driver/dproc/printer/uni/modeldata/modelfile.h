// The one reader of the model-description files (ZEDQ_DEV.VDF, ZEDQ_BAS.VDF) and the raw reader of
// the other data files beside the modules. A file is read whole into memory at open; every later
// read is a bounded copy out of that image (or, when the image could not be made, a read of the
// file at that offset). Nothing read from a file is trusted: offsets, counts and string lengths
// are checked against the file before they are used.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <new>
#include <utility>

#include <cstddef>

// ---------------------------------------------------------------------------------------------
// File layout. Little-endian; every offset is absolute from the start of the file.

#pragma pack(push, 1)

struct ModelFileHeader {
  DWORD dwChecksum;  // ModelFileChecksum of the file, 0 when it carries none
  DWORD dwChainEnd;  // a section counts as found only when its offset is below this value
};
static_assert(sizeof(ModelFileHeader) == 8);
static_assert(offsetof(ModelFileHeader, dwChainEnd) == 4);

struct ModelSection {
  CHAR szName[32];     // ASCII, NUL-terminated
  DWORD dwFirstItem;   // first ModelItem of the item chain
  DWORD dwReserved36;  // not read
  DWORD dwReserved40;  // not read
  DWORD dwFlags;       // MODEL_SECTION_SHORTENABLE
  DWORD dwNext;        // next ModelSection
};
static_assert(sizeof(ModelSection) == 52);
static_assert(offsetof(ModelSection, dwFirstItem) == 32);
static_assert(offsetof(ModelSection, dwReserved36) == 36);
static_assert(offsetof(ModelSection, dwReserved40) == 40);
static_assert(offsetof(ModelSection, dwFlags) == 44);
static_assert(offsetof(ModelSection, dwNext) == 48);

// An option list the model may shorten.
#define MODEL_SECTION_SHORTENABLE 0x100

struct ModelSectionInfo {  // at section offset + 52
  DWORD dwCount;           // number of entries
  DWORD dwDefault;         // the default entry's record
  DWORD dwArray;           // one 32-bit record offset per entry
};
static_assert(sizeof(ModelSectionInfo) == 12);
static_assert(offsetof(ModelSectionInfo, dwDefault) == 4);
static_assert(offsetof(ModelSectionInfo, dwArray) == 8);

#define MODEL_SECTION_INFO_OFFSET 52
#define MODEL_RANGE_RECORD_OFFSET 64

struct ModelItem {
  DWORD dwKey;    // NUL-terminated byte string
  DWORD dwText;   // the text as a NUL-terminated byte string
  DWORD dwWText;  // the text as a NUL-terminated UTF-16 string
  DWORD dwNext;   // next item of the chain
};
static_assert(sizeof(ModelItem) == 16);
static_assert(offsetof(ModelItem, dwText) == 4);
static_assert(offsetof(ModelItem, dwWText) == 8);
static_assert(offsetof(ModelItem, dwNext) == 12);

// The first 16 bytes of every entry record.
struct ModelOptionRecord {
  DWORD dwKeyword;  // NUL-terminated byte string
  DWORD dwUnused;
  DWORD dwDisplay;  // NUL-terminated UTF-16 string
  LONG lValue;      // the option's value (identifier)
};
static_assert(sizeof(ModelOptionRecord) == 16);
static_assert(offsetof(ModelOptionRecord, dwDisplay) == 8);
static_assert(offsetof(ModelOptionRecord, lValue) == 12);

struct ModelRecord28 {  // TabPaperPaperSize, DeviceOption and the 28-byte default records
  ModelOptionRecord head;
  LONG alValues[3];  // bytes 16, 20, 24
};
static_assert(sizeof(ModelRecord28) == 28);
static_assert(offsetof(ModelRecord28, alValues) == 16);

struct ResolutionRecord {  // Resolution
  ModelOptionRecord head;
  LONG lReserved16;
  LONG lResoH;      // 20
  LONG lResoV;      // 24
  LONG lResoHV;     // 28
  LONG lBitsPixel;  // 32
  LONG lDepth;      // 36: 8, else taken as 4
};
static_assert(sizeof(ResolutionRecord) == 40);
static_assert(offsetof(ResolutionRecord, lResoH) == 20);
static_assert(offsetof(ResolutionRecord, lResoV) == 24);
static_assert(offsetof(ResolutionRecord, lResoHV) == 28);
static_assert(offsetof(ResolutionRecord, lBitsPixel) == 32);
static_assert(offsetof(ResolutionRecord, lDepth) == 36);

struct OptionRecord {  // 148-byte option records (OutputTray, Staple ...)
  ModelOptionRecord head;
  LONG lReserved16;
  CHAR szJobText[128];  // 20: the job-header text
};
static_assert(sizeof(OptionRecord) == 148);
static_assert(offsetof(OptionRecord, szJobText) == 20);

struct MediaRecord {  // InTray, ALL_InTray, MediaType, Collate
  ModelOptionRecord head;
  LONG lReserved16;
  LONG lValue20;
  LONG lEnable;         // 24: InTray's enable word, Collate's value
  CHAR szJobText[128];  // 28: the job-header text (Collate: two 64-byte texts)
};
static_assert(sizeof(MediaRecord) == 156);
static_assert(offsetof(MediaRecord, lEnable) == 24);
static_assert(offsetof(MediaRecord, szJobText) == 28);

struct OutPaperRecord {  // OutPaperSize
  ModelOptionRecord head;
  LONG lPaperId;  // 16
  BYTE abReserved20[288];
  DWORD dwSecondName;  // 308: UTF-16 string
  LONG lValue312;
  LONG lReserved316;
  LONG lValue320;
};
static_assert(sizeof(OutPaperRecord) == 324);
static_assert(offsetof(OutPaperRecord, lPaperId) == 16);
static_assert(offsetof(OutPaperRecord, dwSecondName) == 308);
static_assert(offsetof(OutPaperRecord, lValue312) == 312);
static_assert(offsetof(OutPaperRecord, lValue320) == 320);

struct PaperSizeRecord {  // PaperSize
  ModelOptionRecord head;
  LONG lPaperId;       // 16
  LONG lReserved20;
  LONG lWidth;         // 24, 0.1 mm
  LONG lLength;        // 28
  LONG lMaxWidth;      // 32 (UserPaper)
  LONG lMaxLength;     // 36
  LONG lDotSizeFlag;   // 40
  LONG alDotSize[6][3];  // 44: resolution, width and length in dots
  LONG lReserved116[2];
  LONG lFlag124;
  LONG alValues128[2];
  LONG alMargin[4];         // 136: left, top, right, bottom
  LONG alDotMargin[6][5];   // 152: resolution, four margins in dots
  LONG alRect2[4];          // 272
  LONG lMarginFlag;         // 288
  LONG lDotMarginFlag;      // 292
  LONG lRect2Flag;          // 296
  LONG lReserved300[2];
  DWORD dwSecondName;       // 308: UTF-16 string
  CHAR szJobText[128];      // 312
  LONG lFeedEdge;           // 440
  LONG lReserved444;
  LONG lPrintPosition;      // 448
  CHAR szHalfKeyword[32];   // 452
  LONG lHalfPaperId;        // 484
  LONG lHalfWidth;          // 488
  LONG lHalfLength;         // 492
  CHAR szHalfJobText[128];  // 496
  LONG lFlag624;            // 624
  LONG alRows628[6][3];     // 628
  LONG alCountries[47];     // 700
  BYTE abReserved888[248];
};
static_assert(sizeof(PaperSizeRecord) == 1136);
static_assert(offsetof(PaperSizeRecord, lPaperId) == 16);
static_assert(offsetof(PaperSizeRecord, lWidth) == 24);
static_assert(offsetof(PaperSizeRecord, lLength) == 28);
static_assert(offsetof(PaperSizeRecord, lMaxWidth) == 32);
static_assert(offsetof(PaperSizeRecord, lMaxLength) == 36);
static_assert(offsetof(PaperSizeRecord, lDotSizeFlag) == 40);
static_assert(offsetof(PaperSizeRecord, alDotSize) == 44);
static_assert(offsetof(PaperSizeRecord, lFlag124) == 124);
static_assert(offsetof(PaperSizeRecord, alValues128) == 128);
static_assert(offsetof(PaperSizeRecord, alMargin) == 136);
static_assert(offsetof(PaperSizeRecord, alDotMargin) == 152);
static_assert(offsetof(PaperSizeRecord, alRect2) == 272);
static_assert(offsetof(PaperSizeRecord, lMarginFlag) == 288);
static_assert(offsetof(PaperSizeRecord, lDotMarginFlag) == 292);
static_assert(offsetof(PaperSizeRecord, lRect2Flag) == 296);
static_assert(offsetof(PaperSizeRecord, dwSecondName) == 308);
static_assert(offsetof(PaperSizeRecord, szJobText) == 312);
static_assert(offsetof(PaperSizeRecord, lFeedEdge) == 440);
static_assert(offsetof(PaperSizeRecord, lPrintPosition) == 448);
static_assert(offsetof(PaperSizeRecord, szHalfKeyword) == 452);
static_assert(offsetof(PaperSizeRecord, lHalfPaperId) == 484);
static_assert(offsetof(PaperSizeRecord, lHalfWidth) == 488);
static_assert(offsetof(PaperSizeRecord, lHalfLength) == 492);
static_assert(offsetof(PaperSizeRecord, szHalfJobText) == 496);
static_assert(offsetof(PaperSizeRecord, lFlag624) == 624);
static_assert(offsetof(PaperSizeRecord, alRows628) == 628);
static_assert(offsetof(PaperSizeRecord, alCountries) == 700);

struct ModelRangeRecord {  // at section offset + 64 in a range section
  BYTE abHead[3][12];      // must be present; not interpreted
  LONG lMinimum;           // 36
  LONG lMaximum;           // 40
  LONG lDefault;           // 44
};
static_assert(sizeof(ModelRangeRecord) == 48);
static_assert(offsetof(ModelRangeRecord, lMinimum) == 36);
static_assert(offsetof(ModelRangeRecord, lMaximum) == 40);
static_assert(offsetof(ModelRangeRecord, lDefault) == 44);

#pragma pack(pop)

// ---------------------------------------------------------------------------------------------
// An open data file.

#define MODEL_PATH_SIZE 260
#define MODEL_STRING_SIZE 351  // 350 characters and the terminator
#define MODEL_READ_ERROR ((DWORD)0xFFFFFFFF)

struct ModelDataFile {
  HANDLE hFile;                   // open for reading, shared for reading, until CloseModelFile
  WCHAR szPath[MODEL_PATH_SIZE];  // the path given to OpenModelFile
  BYTE* pImage;                   // the whole file, or null: reads then go to the file
  DWORD dwImageSize;              // the file size taken at open (0 when it could not be taken)
  BOOL bSizeKnown;
};

// Null when the record cannot be allocated, the path is null or longer than 259 characters, or
// the file cannot be opened.
ModelDataFile* OpenModelFile(LPCWSTR pszPath);
// The same with a path in the ANSI code page.
ModelDataFile* OpenModelFileA(LPCSTR pszPath);
// Whether the file is whole as its own header tells: the header's chain end is the file's size and
// the chain of sections runs forwards inside the file, each section with a terminated name, up to
// that end; and a non-zero first header word, the file's checksum, matches its bytes. A file cut
// short or overwritten, or with a changed byte, is not whole.
BOOL ModelFileIsWhole(ModelDataFile* pFile);
// The checksum a model data file carries in its first header word: the CRC-32 of the whole file
// with that word taken as zero. A first word of 0 means the file carries none.
DWORD ModelFileChecksum(const BYTE* pImage, DWORD dwSize);
void CloseModelFile(ModelDataFile* pFile);
// Closes the file itself when its whole image is in memory, so that the record can be kept for
// later reads without holding the file open; a record whose reads go to the file keeps it.
void CloseModelFileHandle(ModelDataFile* pFile);

// A model file held by several owners (the start-up pass and the tables it leaves to be filled on
// first use): closed by CloseModelFile when the last owner lets go. Copies share the file; the count
// is atomic, so owners on other threads may let go at any time.
class SharedModelFile {
 public:
  SharedModelFile() = default;
  explicit SharedModelFile(ModelDataFile* pFile) : m_pHold(pFile ? new (std::nothrow) Hold{pFile, {1}} : nullptr) {
    if (pFile && !m_pHold) CloseModelFile(pFile);
  }
  SharedModelFile(std::nullptr_t) {}
  SharedModelFile(const SharedModelFile& other) : m_pHold(other.m_pHold) {
    if (m_pHold) m_pHold->refs.fetch_add(1, std::memory_order_relaxed);
  }
  SharedModelFile& operator=(const SharedModelFile& other) {
    if (this != &other) {
      SharedModelFile copy(other);
      std::swap(m_pHold, copy.m_pHold);
    }
    return *this;
  }
  ~SharedModelFile() {
    if (m_pHold && m_pHold->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      CloseModelFile(m_pHold->pFile);
      delete m_pHold;
    }
  }
  void reset() { SharedModelFile().swap(*this); }
  void swap(SharedModelFile& other) { std::swap(m_pHold, other.m_pHold); }
  ModelDataFile* get() const { return m_pHold ? m_pHold->pFile : nullptr; }
  ModelDataFile* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  struct Hold {
    ModelDataFile* pFile;
    std::atomic<long> refs;
  };
  Hold* m_pHold = nullptr;
};

// Copies up to dwLength bytes from dwOffset; returns the count (0 at or past the end), or
// MODEL_READ_ERROR when a file read fails.
DWORD ReadModelFile(ModelDataFile* pFile, void* pDest, DWORD dwLength, DWORD dwOffset);

// The offset of the named section (ASCII case ignored, whole name), 0 when there is none.
DWORD FindModelSection(ModelDataFile* pFile, LPCSTR pszName);

BOOL ReadSectionHeader(ModelDataFile* pFile, DWORD dwOffset, ModelSection* pOut);
// Callers pass section offset + MODEL_SECTION_INFO_OFFSET. The entry count is limited to what the
// file can hold (every entry has at least a 16-byte item), so loops over it stay bounded.
BOOL ReadSectionInfo(ModelDataFile* pFile, DWORD dwOffset, ModelSectionInfo* pOut);

// Fixed-size records: FALSE when no byte could be read or the read failed; a record cut off by the
// end of the file reads as zeros from there.
BOOL ReadModelItem(ModelDataFile* pFile, DWORD dwOffset, ModelItem* pOut);  // also 16-byte records
BOOL ReadOptionRecord16(ModelDataFile* pFile, DWORD dwOffset, ModelOptionRecord* pOut);
BOOL ReadOptionRecord28(ModelDataFile* pFile, DWORD dwOffset, ModelRecord28* pOut);
BOOL ReadResolutionRecord(ModelDataFile* pFile, DWORD dwOffset, ResolutionRecord* pOut);
BOOL ReadOptionRecord(ModelDataFile* pFile, DWORD dwOffset, OptionRecord* pOut);
BOOL ReadMediaRecord(ModelDataFile* pFile, DWORD dwOffset, MediaRecord* pOut);
BOOL ReadOutPaperRecord(ModelDataFile* pFile, DWORD dwOffset, OutPaperRecord* pOut);
BOOL ReadPaperSizeRecord(ModelDataFile* pFile, DWORD dwOffset, PaperSizeRecord* pOut);

// FALSE only when the read fails; past the end of the file the output stays as it was.
BOOL ReadModelBytes(ModelDataFile* pFile, DWORD dwOffset, DWORD dwLength, void* pOut);
BOOL ReadModelDword(ModelDataFile* pFile, DWORD dwOffset, DWORD* pOut);

// Maximum, minimum and default of the range record at dwOffset; FALSE, with pOut unchanged, when
// any part of the record is missing.
BOOL ReadRangeRecord(ModelDataFile* pFile, DWORD dwOffset, LONG pOut[3]);

// The byte string at dwOffset with its terminator into MODEL_STRING_SIZE bytes; FALSE when the read
// fails or 350 characters hold no terminator.
BOOL ReadModelString(ModelDataFile* pFile, DWORD dwOffset, CHAR* pOut);
// The UTF-16 string at dwOffset with its terminator into MODEL_STRING_SIZE units (a longer text is
// cut to 350 units); FALSE, with pOut unchanged, when it is empty.
BOOL ReadModelWString(ModelDataFile* pFile, DWORD dwOffset, WCHAR* pOut);

// Zero the whole output, then copy at most dwSize - 1 characters; the result is always terminated.
// FALSE only when there is no room (null output or size 0).
BOOL ReadBoundedString(ModelDataFile* pFile, DWORD dwOffset, CHAR* pOut, DWORD dwSize);
BOOL ReadBoundedWString(ModelDataFile* pFile, DWORD dwOffset, WCHAR* pOut, DWORD dwSize);

// The keyword of the section's default entry in pOut (dwSize bytes, zeroed first); FALSE when the
// section, its default entry or its keyword is missing or the keyword needs dwSize bytes or more.
BOOL GetSectionDefaultKey(ModelDataFile* pFile, LPCSTR pszSection, CHAR* pOut, DWORD dwSize);

// Numbers carried as text.
LONG StrToIntSigned(LPCSTR pszText);
LONG ParseFirstNumber(LPCSTR pszText);
void ParseTwoNumbers(LPCSTR pszText, SHORT* pFirst, SHORT* pSecond);
