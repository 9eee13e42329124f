// The command data file ZEDQ_CMD.VDF and the command lists read from it.
//
// The file holds named sections: template sections ("BeginPage", "PJL_StartCommand",
// "PJL_EndCommand") of entries with named variants, the key/value section "PJL_Encryption" with the
// job header's default cipher ids, and the chained section "Version". Each device context loads
// the three template sections into lists of its own (CommandLists) when it is enabled and frees
// them when it is disabled. Every offset, length and count read from the file is checked against
// the file before it is used; a damaged part loads less, never more.
#pragma once

#include <windows.h>

#include <cstddef>

struct ModelDataFile;

#define CMD_FILE_NAME u"ZEDQ_CMD.VDF"
#define CMD_NAME_SIZE 32             // 31 characters and a zero
#define CMD_PJL_TEXT_SIZE 1024       // a PJL template: 1023 bytes and a zero
#define CMD_BEGINPAGE_TEXT_SIZE 512  // a page-start override: 511 bytes and a zero
#define CMD_MAX_ITEMS 512            // items of one section (the loader's 2048-byte offset table)

#define CMD_SECTION_BEGINPAGE "BeginPage"
#define CMD_SECTION_START "PJL_StartCommand"
#define CMD_SECTION_END "PJL_EndCommand"
#define CMD_SECTION_ENCRYPTION "PJL_Encryption"

#pragma pack(push, 1)

// File records. Little-endian; offsets count from the start of the file.
struct CmdFileHeader {
  DWORD dwChecksum;  // CommandDataChecksum of the file, 0 when it carries none
  DWORD dwChainEnd;  // the section chain is followed only below this offset
};
static_assert(sizeof(CmdFileHeader) == 8);
static_assert(offsetof(CmdFileHeader, dwChainEnd) == 4);

struct CmdSectionRecord {
  CHAR szName[32];
  DWORD dwFirstChainItem;  // chained sections only
  DWORD dwNext;
};
static_assert(sizeof(CmdSectionRecord) == 40);
static_assert(offsetof(CmdSectionRecord, dwFirstChainItem) == 32);
static_assert(offsetof(CmdSectionRecord, dwNext) == 36);

struct CmdItemTableHead {  // at section offset + 40
  DWORD dwCount;
  DWORD dwTable;  // dwCount 32-bit offsets
};
static_assert(sizeof(CmdItemTableHead) == 8);
static_assert(offsetof(CmdItemTableHead, dwTable) == 4);

struct CmdItemRecord {
  CHAR szName[32];
  DWORD dwValueCount;
  DWORD dwFirstValue;
};
static_assert(sizeof(CmdItemRecord) == 40);
static_assert(offsetof(CmdItemRecord, dwValueCount) == 32);
static_assert(offsetof(CmdItemRecord, dwFirstValue) == 36);

struct CmdValueRecord {
  CHAR szName[32];
  DWORD dwLength;  // counts the data's terminating zero
  DWORD dwData;
  DWORD dwNext;
};
static_assert(sizeof(CmdValueRecord) == 44);
static_assert(offsetof(CmdValueRecord, dwLength) == 32);
static_assert(offsetof(CmdValueRecord, dwData) == 36);
static_assert(offsetof(CmdValueRecord, dwNext) == 40);

struct CmdKeyValueList {
  DWORD dwCount;
  DWORD dwEntries;
};
static_assert(sizeof(CmdKeyValueList) == 8);

struct CmdKeyValueEntry {
  CHAR szKey[32];
  CHAR szValue[32];  // decimal text
};
static_assert(sizeof(CmdKeyValueEntry) == 64);
static_assert(offsetof(CmdKeyValueEntry, szValue) == 32);

struct CmdChainItem {
  DWORD dwKey;    // zero-terminated byte string
  DWORD dwUnused;
  DWORD dwValue;  // zero-terminated UTF-16 string
  DWORD dwNext;
};
static_assert(sizeof(CmdChainItem) == 16);

// In memory. A variant array ends with an all-zero slot, a list with an entry whose name is empty.
struct CommandVariant {
  CHAR szName[CMD_NAME_SIZE];
  CHAR szText[CMD_PJL_TEXT_SIZE];
};
static_assert(sizeof(CommandVariant) == 1056);

struct BeginPageVariant {
  CHAR szName[CMD_NAME_SIZE];
  CHAR szText[CMD_BEGINPAGE_TEXT_SIZE];
};
static_assert(sizeof(BeginPageVariant) == 544);

struct CommandEntry {
  CHAR szName[CMD_NAME_SIZE];
  CommandVariant* pVariants;  // null when its array could not be allocated
};
static_assert(sizeof(CommandEntry) == 40);

struct BeginPageEntry {
  CHAR szName[CMD_NAME_SIZE];
  BeginPageVariant* pVariants;
};
static_assert(sizeof(BeginPageEntry) == 40);

// One row of a colour-setting list: the start-command entry and the variant to send for it.
struct SettingRow {
  CHAR szName[CMD_NAME_SIZE];
  CHAR szValue[CMD_NAME_SIZE];
};
static_assert(sizeof(SettingRow) == 64);

#pragma pack(pop)

// The three lists a device context owns; each null until loaded.
struct CommandLists {
  BeginPageEntry* pBeginPage;
  CommandEntry* pStart;
  CommandEntry* pEnd;
};

// Loads the three lists from ZEDQ_CMD.VDF beside the given module file (a path whose file name is
// replaced), and the process-wide cipher ids from "PJL_Encryption". A missing file loads nothing
// and leaves the ids as they are. pLists must be empty (all null). Answers ERROR_SUCCESS when the
// file is whole and holds the three lists, ERROR_FILE_NOT_FOUND when it cannot be read, and
// ERROR_FILE_CORRUPT when it is cut short, overwritten or lacks a list (what it held is loaded).
DWORD LoadCommandData(CommandLists* pLists, LPCWSTR pszModulePath);
// The same from an open file.
void LoadCommandDataFromFile(CommandLists* pLists, ModelDataFile* pFile);
// The same from a file image in memory (the reader underneath both).
void LoadCommandDataImage(CommandLists* pLists, const BYTE* pImage, DWORD dwSize);
// Frees every list that is not null and sets it to null.
void FreeCommandData(CommandLists* pLists);

// Whether the file image is whole as its own header tells: the header's chain end is the image's
// size and the chain of sections runs forwards inside it, each with a terminated name, up to that
// end; and a non-zero first header word, the file's checksum, matches its bytes.
BOOL CommandDataIsWhole(const BYTE* pImage, DWORD dwSize);
// The checksum a command data file carries in its first header word: the CRC-32 of the whole image
// with that word taken as zero. A first word of 0 means the file carries none.
DWORD CommandDataChecksum(const BYTE* pImage, DWORD dwSize);

// The offset of the section whose name equals pszName ignoring case, 0 when there is none. The
// chain is followed only forwards and below the header's end offset.
DWORD FindCommandSection(const BYTE* pImage, DWORD dwSize, LPCSTR pszName);
// Reads "PJL_Encryption": "EncKeyID" and "ModelID" above 0 replace the process-wide values.
void LoadPjlEncryptionIds(const BYTE* pImage, DWORD dwSize);

// The process-wide job-header cipher ids: key id 1 and model id 0 until a file gives others.
INT GetPjlKeyId();
INT GetPjlModelId();
void ResetPjlEncryptionIds();  // back to 1 and 0 (tests)

// Lookups over the lists.
// The index of the first variant named pszName (exact), else the index of the terminating slot,
// whose text is empty. 0 for a null array.
INT FindVariant(const CommandVariant* pVariants, LPCSTR pszName);
// The first row whose name equals the entry's name (exact), else the terminating row's index.
INT FindSettingRow(const SettingRow* pRows, const CommandEntry* pEntry);
// The entry of that name (exact) in a BeginPage list, null when there is none.
const BeginPageEntry* FindBeginPageEntry(const BeginPageEntry* pList, LPCSTR pszName);
