// Reading the command data file into a device context's command lists.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include <zedq/crc32.h>

#include "modeldata/modelfile.h"
#include "pjl/pjlcmd.h"

namespace {

// Shared by every device context of the process; written only while a file is loaded.
std::atomic<INT> g_pjlKeyId{1};
std::atomic<INT> g_pjlModelId{0};

// A bounded view of the file image: every read is checked against its size.
struct Image {
  const BYTE* p;
  DWORD n;

  bool read(DWORD at, void* out, DWORD len) const {
    if (!p || at > n || len > n - at) return false;
    std::memcpy(out, p + at, len);
    return true;
  }
  bool dword(DWORD at, DWORD* out) const { return read(at, out, 4); }
};

bool sameIgnoringCase(const CHAR* a, const CHAR* b) {
  for (;; ++a, ++b) {
    CHAR ca = (*a >= 'A' && *a <= 'Z') ? CHAR(*a + 32) : *a;
    CHAR cb = (*b >= 'A' && *b <= 'Z') ? CHAR(*b + 32) : *b;
    if (ca != cb) return false;
    if (!ca) return true;
  }
}

// Copies at most 31 characters of a fixed 32-byte name field.
void copyName(CHAR* dst, const CHAR* src) {
  size_t i = 0;
  for (; i < CMD_NAME_SIZE - 1 && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
}

// Leading blanks, an optional sign, digits up to the first non-digit; saturates.
LONG decimalValue(const CHAR* text, size_t size) {
  size_t i = 0;
  while (i < size && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < size && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long v = 0;
  for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
  }
  return static_cast<LONG>(negative ? -v : v);
}

// Reads one template section into a zero-filled list of (item count + 1) entries. Slot is the
// in-memory variant type (CommandVariant or BeginPageVariant), Entry the matching entry type.
template <typename Entry, typename Slot>
Entry* loadTemplateSection(const Image& img, LPCSTR pszName) {
  DWORD section = FindCommandSection(img.p, img.n, pszName);
  if (!section) return nullptr;
  CmdItemTableHead head;
  if (!img.read(section + sizeof(CmdSectionRecord), &head, sizeof head)) return nullptr;
  // The item table must lie inside the file; more items than the work area are not loaded.
  DWORD count = head.dwCount;
  if (count > CMD_MAX_ITEMS) count = CMD_MAX_ITEMS;
  DWORD offsets[CMD_MAX_ITEMS];
  if (count && !img.read(head.dwTable, offsets, count * 4)) count = 0;
  Entry* list = static_cast<Entry*>(std::calloc(count + 1, sizeof(Entry)));
  if (!list) return nullptr;
  for (DWORD i = 0; i < count; ++i) {
    CmdItemRecord item;
    if (!img.read(offsets[i], &item, sizeof item)) {
      // An item outside the file ends the list here, so that no entry without a name follows.
      break;
    }
    Entry& e = list[i];
    copyName(e.szName, item.szName);
    if (!e.szName[0]) {
      // An empty name would end the list early; the entry is dropped and the list ends here.
      break;
    }
    // Each value record takes 44 bytes of the file, so a larger count cannot be genuine.
    DWORD values = item.dwValueCount;
    if (values > img.n / sizeof(CmdValueRecord)) values = 0;
    Slot* slots = static_cast<Slot*>(std::calloc(values + 1, sizeof(Slot)));
    e.pVariants = slots;
    if (!slots) continue;
    DWORD at = item.dwFirstValue;
    DWORD filled = 0;
    for (DWORD k = 0; k < values; ++k) {
      CmdValueRecord value;
      if (!img.read(at, &value, sizeof value)) break;
      Slot& s = slots[filled];
      copyName(s.szName, value.szName);
      // The data holds its terminating zero: length - 1 text bytes fit into the slot. A zero
      // length gives an empty text; data outside the file gives what lies inside it.
      DWORD length = value.dwLength;
      if (length > sizeof(s.szText)) length = sizeof(s.szText);
      if (length > 1) {
        DWORD copy = length - 1;
        if (value.dwData > img.n) copy = 0;
        else if (copy > img.n - value.dwData) copy = img.n - value.dwData;
        if (copy) std::memcpy(s.szText, img.p + value.dwData, copy);
        s.szText[sizeof(s.szText) - 1] = 0;
      }
      // A variant without a name could not be asked for; it still takes its slot so the order of
      // the chain is kept, but an empty name would read as the terminator, so it is not kept.
      if (s.szName[0]) ++filled;
      else std::memset(&s, 0, sizeof s);
      at = value.dwNext;
    }
  }
  return list;
}

template <typename Entry>
void freeList(Entry*& list) {
  if (!list) return;
  for (Entry* e = list; e->szName[0]; ++e) std::free(e->pVariants);
  std::free(list);
  list = nullptr;
}

}  // namespace

DWORD CommandDataChecksum(const BYTE* pImage, DWORD dwSize) {
  return zedq::DataFileChecksum(pImage, dwSize);
}

BOOL CommandDataIsWhole(const BYTE* pImage, DWORD dwSize) {
  Image img{pImage, dwSize};
  CmdFileHeader header;
  if (!img.read(0, &header, sizeof header) || header.dwChainEnd != dwSize) return FALSE;
  // A file that carries a checksum is whole only with every byte as written: a changed template
  // text or variant name would otherwise print another job header.
  if (header.dwChecksum && header.dwChecksum != CommandDataChecksum(pImage, dwSize)) return FALSE;
  // Every step goes forwards, so the walk ends within the image.
  DWORD at = sizeof(CmdFileHeader);
  for (;;) {
    CmdSectionRecord rec;
    if (!img.read(at, &rec, sizeof rec)) return FALSE;
    if (!rec.szName[0] || !std::memchr(rec.szName, 0, sizeof rec.szName)) return FALSE;
    if (rec.dwNext == header.dwChainEnd) return TRUE;
    if (rec.dwNext <= at) return FALSE;
    at = rec.dwNext;
  }
}

DWORD FindCommandSection(const BYTE* pImage, DWORD dwSize, LPCSTR pszName) {
  Image img{pImage, dwSize};
  CmdFileHeader header;
  if (!pszName || !img.read(0, &header, sizeof header)) return 0;
  DWORD at = sizeof(CmdFileHeader);
  while (at < header.dwChainEnd) {
    CmdSectionRecord rec;
    if (!img.read(at, &rec, sizeof rec)) return 0;
    CHAR name[CMD_NAME_SIZE];
    std::memcpy(name, rec.szName, sizeof name);
    name[CMD_NAME_SIZE - 1] = 0;
    if (sameIgnoringCase(name, pszName)) return at;
    // Only forwards: a chain that points back to itself or an earlier record ends the search.
    if (rec.dwNext <= at) return 0;
    at = rec.dwNext;
  }
  return 0;
}

void LoadPjlEncryptionIds(const BYTE* pImage, DWORD dwSize) {
  Image img{pImage, dwSize};
  DWORD section = FindCommandSection(pImage, dwSize, CMD_SECTION_ENCRYPTION);
  if (!section) return;
  CmdItemTableHead head;
  DWORD listAt;
  CmdKeyValueList list;
  if (!img.read(section + sizeof(CmdSectionRecord), &head, sizeof head) || head.dwCount == 0 ||
      !img.dword(head.dwTable, &listAt) || !img.read(listAt, &list, sizeof list))
    return;
  for (DWORD i = 0; i < list.dwCount; ++i) {
    CmdKeyValueEntry entry;
    if (!img.read(list.dwEntries + i * sizeof entry, &entry, sizeof entry)) break;  // also stops a huge count
    entry.szKey[31] = 0;
    LONG value = decimalValue(entry.szValue, sizeof entry.szValue);
    if (value <= 0) continue;
    if (sameIgnoringCase(entry.szKey, "EncKeyID")) g_pjlKeyId = value;
    else if (sameIgnoringCase(entry.szKey, "ModelID")) g_pjlModelId = value;
  }
}

void LoadCommandDataImage(CommandLists* pLists, const BYTE* pImage, DWORD dwSize) {
  if (!pLists || !pImage) return;
  Image img{pImage, dwSize};
  // Each section independently: a missing or damaged one leaves only its own list null.
  if (!pLists->pBeginPage) pLists->pBeginPage = loadTemplateSection<BeginPageEntry, BeginPageVariant>(img, CMD_SECTION_BEGINPAGE);
  if (!pLists->pStart) pLists->pStart = loadTemplateSection<CommandEntry, CommandVariant>(img, CMD_SECTION_START);
  if (!pLists->pEnd) pLists->pEnd = loadTemplateSection<CommandEntry, CommandVariant>(img, CMD_SECTION_END);
  LoadPjlEncryptionIds(pImage, dwSize);
}

void LoadCommandDataFromFile(CommandLists* pLists, ModelDataFile* pFile) {
  if (!pLists || !pFile) return;
  if (pFile->pImage) {
    LoadCommandDataImage(pLists, pFile->pImage, pFile->dwImageSize);
    return;
  }
  // The file could not be held in memory at open: read it whole here.
  if (!pFile->bSizeKnown || pFile->dwImageSize == 0) return;
  BYTE* image = static_cast<BYTE*>(std::malloc(pFile->dwImageSize));
  if (!image) return;
  DWORD got = ReadModelFile(pFile, image, pFile->dwImageSize, 0);
  if (got != MODEL_READ_ERROR) LoadCommandDataImage(pLists, image, got);
  std::free(image);
}

DWORD LoadCommandData(CommandLists* pLists, LPCWSTR pszModulePath) {
  if (!pLists || !pszModulePath) return ERROR_INVALID_PARAMETER;
  WCHAR path[MAX_PATH];
  int cut = 0, n = 0;
  for (; pszModulePath[n] && n < MAX_PATH - 1; ++n) {
    path[n] = pszModulePath[n];
    if (path[n] == u'\\' || path[n] == u'/') cut = n + 1;
  }
  const WCHAR name[] = CMD_FILE_NAME;
  if (cut + int(sizeof name / sizeof name[0]) > MAX_PATH) return ERROR_FILE_NOT_FOUND;
  for (size_t i = 0; i < sizeof name / sizeof name[0]; ++i) path[cut + i] = name[i];
  ModelDataFile* file = OpenModelFile(path);
  if (!file) return ERROR_FILE_NOT_FOUND;
  BOOL whole = file->pImage && CommandDataIsWhole(file->pImage, file->dwImageSize);
  LoadCommandDataFromFile(pLists, file);
  CloseModelFile(file);
  if (!whole || !pLists->pBeginPage || !pLists->pStart || !pLists->pEnd) return ERROR_FILE_CORRUPT;
  return ERROR_SUCCESS;
}

void FreeCommandData(CommandLists* pLists) {
  if (!pLists) return;
  freeList(pLists->pBeginPage);
  freeList(pLists->pStart);
  freeList(pLists->pEnd);
}

INT GetPjlKeyId() { return g_pjlKeyId; }
INT GetPjlModelId() { return g_pjlModelId; }
void ResetPjlEncryptionIds() {
  g_pjlKeyId = 1;
  g_pjlModelId = 0;
}

INT FindVariant(const CommandVariant* pVariants, LPCSTR pszName) {
  if (!pVariants) return 0;
  INT i = 0;
  for (; pVariants[i].szName[0]; ++i) {
    if (pszName && std::strcmp(pVariants[i].szName, pszName) == 0) return i;
  }
  return i;
}

INT FindSettingRow(const SettingRow* pRows, const CommandEntry* pEntry) {
  if (!pRows) return 0;
  INT i = 0;
  for (; pRows[i].szName[0]; ++i) {
    if (pEntry && std::strncmp(pRows[i].szName, pEntry->szName, CMD_NAME_SIZE) == 0) return i;
  }
  return i;
}

const BeginPageEntry* FindBeginPageEntry(const BeginPageEntry* pList, LPCSTR pszName) {
  if (!pList || !pszName) return nullptr;
  for (; pList->szName[0]; ++pList) {
    if (std::strcmp(pList->szName, pszName) == 0) return pList;
  }
  return nullptr;
}
