// The printer-font list of ZEDQ_FNT: one entry per resident font family, built from the module's
// own metric resources and filtered by the "XLUserDeviceFont" list of the model data next to the
// module. ZEDQ_PRC reads it for its font substitution list and the Font Setting dialog.
#include <windows.h>

#include <cstring>

#include "fontres.h"
#include "modeldata/modelfile.h"
#include "xlfont.h"
#include "zedq/export.h"

namespace {

const CHAR kModelFileName[] = "ZEDQ_DEV.VDF";
const CHAR kFilterSection[] = "XLUserDeviceFont";

// The filter list, read once and kept until TermXLFontData.
XLUserFontItem* gFilterItems = nullptr;
DWORD gFilterCount = 0;
BOOL gFilterRead = FALSE;

// The font list and the kind of names it holds (TRUE: ANSI from type 258).
XLFontEntry* gFontList = nullptr;
WORD gFontCount = 0;
BOOL gFontListAnsi = FALSE;

void* AllocZero(SIZE_T bytes) {
  return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes);
}
void FreeMem(void* p) {
  if (p) HeapFree(GetProcessHeap(), 0, p);
}

// ASCII case-insensitive comparison of two zero-terminated texts.
bool EqualNoCaseA(const CHAR* a, const CHAR* b) {
  for (;; ++a, ++b) {
    CHAR ca = *a, cb = *b;
    if (ca >= 'A' && ca <= 'Z') ca = (CHAR)(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = (CHAR)(cb - 'A' + 'a');
    if (ca != cb) return false;
    if (!ca) return true;
  }
}

// Reads the "XLUserDeviceFont" items of ZEDQ_DEV.VDF beside the module. A file without that
// section gives an empty filter. FALSE when the file cannot be opened or memory runs out.
BOOL ReadFilterList() {
  if (gFilterRead) return TRUE;
  CHAR path[MAX_PATH];
  DWORD length = GetModuleFileNameA(GetFontModuleInstance(), path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return FALSE;
  CHAR* slash = strrchr(path, '\\');
  size_t folder = slash ? (size_t)(slash - path) + 1 : 0;
  if (folder + sizeof(kModelFileName) > MAX_PATH) return FALSE;
  memcpy(path + folder, kModelFileName, sizeof(kModelFileName));

  ModelDataFile* file = OpenModelFileA(path);
  if (!file) return FALSE;
  BOOL ok = TRUE;
  XLUserFontItem* items = nullptr;
  DWORD count = 0;
  DWORD section = FindModelSection(file, kFilterSection);
  ModelSectionInfo info;
  if (section && ReadSectionInfo(file, section + MODEL_SECTION_INFO_OFFSET, &info) && info.dwCount > 0) {
    items = static_cast<XLUserFontItem*>(AllocZero((SIZE_T)info.dwCount * sizeof(XLUserFontItem)));
    if (!items) {
      ok = FALSE;
    } else {
      for (DWORD i = 0; i < info.dwCount; ++i) {
        DWORD offset = 0;
        if (!ReadModelDword(file, info.dwArray + i * 4, &offset) || offset == 0) continue;
        XLUserFontItem item;
        memset(&item, 0, sizeof(item));
        ReadModelBytes(file, offset, sizeof(item), &item);
        item.szName[XLFONT_FILTER_NAME - 1] = 0;
        items[count++] = item;
      }
    }
  }
  CloseModelFile(file);
  if (!ok) return FALSE;
  gFilterItems = items;
  gFilterCount = count;
  gFilterRead = TRUE;
  return TRUE;
}

// TRUE when the filter keeps the family: the first item of equal name decides.
BOOL FilterKeeps(const CHAR* name) {
  for (DWORD i = 0; i < gFilterCount; ++i) {
    if (EqualNoCaseA(gFilterItems[i].szName, name)) return gFilterItems[i].dwEnabled != 0;
  }
  return TRUE;
}

// The locked data and size of a font resource, or null.
const BYTE* LockFontResource(int id, int type, DWORD* size) {
  HMODULE module = GetFontModuleInstance();
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  *size = data ? SizeofResource(module, found) : 0;
  return data;
}

bool FontResourceExists(int id, int type) {
  return FindResourceW(GetFontModuleInstance(), MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type)) != nullptr;
}

DWORD ReadDword(const BYTE* p) {
  DWORD v;
  memcpy(&v, p, 4);
  return v;
}

// The family of a type-258 resource: ANSI name at dfFace, dfCharSet. FALSE when the resource is
// too short or its name offset lies outside it.
BOOL ReadPfmFamily(const BYTE* data, DWORD size, XLFontEntry* entry, BOOL* keep) {
  if (size < sizeof(XLPfmHeader)) return FALSE;
  DWORD face = ReadDword(data + offsetof(XLPfmHeader, dfFace));
  if (face >= size) return FALSE;
  CHAR name[XLFONT_FILTER_NAME];
  memset(name, 0, sizeof(name));
  DWORD length = 0;
  while (face + length < size && data[face + length] && length < XLFONT_ANSI_NAME_MAX) ++length;
  memcpy(entry->abName, data + face, length);
  memcpy(name, data + face, length < XLFONT_FILTER_NAME - 1 ? length : XLFONT_FILTER_NAME - 1);
  entry->wCharSet = data[offsetof(XLPfmHeader, dfCharSet)];
  *keep = FilterKeeps(name);
  return TRUE;
}

// The family of a type-259 resource: UTF-16 family name of its IFIMETRICS, jWinCharSet. Symbol
// faces store their names from U+F000 up; the upper four bits of every unit are cleared.
BOOL ReadIfiFamily(const BYTE* data, DWORD size, XLFontEntry* entry, BOOL* keep) {
  if (size < sizeof(XLMetricHeader)) return FALSE;
  DWORD at = ReadDword(data + offsetof(XLMetricHeader, dpIfiMetrics));
  if (at > size || size - at < sizeof(IFIMETRICS)) return FALSE;
  DWORD cjThis = ReadDword(data + at);
  if (cjThis < sizeof(IFIMETRICS) || cjThis > size - at) return FALSE;
  BYTE* ifiCopy = static_cast<BYTE*>(AllocZero(cjThis));
  if (!ifiCopy) return FALSE;
  memcpy(ifiCopy, data + at, cjThis);
  IFIMETRICS ifi;
  memcpy(&ifi, ifiCopy, sizeof(ifi));
  BOOL ok = ifi.dpwszFamilyName >= (PTRDIFF)sizeof(IFIMETRICS) && (DWORD)ifi.dpwszFamilyName < cjThis;
  if (ok) {
    WCHAR name[XLFONT_NAME_BYTES / 2];
    memset(name, 0, sizeof(name));
    DWORD units = 0;
    const BYTE* p = ifiCopy + ifi.dpwszFamilyName;
    DWORD room = (cjThis - (DWORD)ifi.dpwszFamilyName) / 2;
    while (units < room && units < XLFONT_NAME_BYTES / 2) {
      WCHAR c;
      memcpy(&c, p + units * 2, 2);
      if (!c) break;
      if (ifi.jWinCharSet == SYMBOL_CHARSET) c = (WCHAR)(c & 0x0FFF);
      name[units++] = c;
    }
    memcpy(entry->abName, name, units * 2);
    entry->wCharSet = ifi.jWinCharSet;
    CHAR ansi[XLFONT_FILTER_NAME];
    memset(ansi, 0, sizeof(ansi));
    if (units) WideCharToMultiByte(CP_ACP, 0, name, (int)units, ansi, XLFONT_FILTER_NAME, nullptr, nullptr);
    ansi[XLFONT_FILTER_NAME - 1] = 0;
    *keep = FilterKeeps(ansi);
  }
  FreeMem(ifiCopy);
  return ok;
}

}  // namespace

void FreeXLFontState() {
  FreeMem(gFontList);
  gFontList = nullptr;
  gFontCount = 0;
  FreeMem(gFilterItems);
  gFilterItems = nullptr;
  gFilterCount = 0;
  gFilterRead = FALSE;
}

ZEDQ_EXPORT BOOL WINAPI InitXLFontData(BOOL bAnsi) {
  if (!ReadFilterList()) return FALSE;
  const int type = bAnsi ? XLFONT_RT_PFM : XLFONT_RT_METRICS;
  DWORD fonts = 0;
  while (fonts < 0xFFFF && FontResourceExists((int)fonts + 1, type)) ++fonts;
  DWORD families = (fonts + XLFONT_FACES_PER_FAMILY - 1) / XLFONT_FACES_PER_FAMILY;
  XLFontEntry* list = nullptr;
  if (families) {
    list = static_cast<XLFontEntry*>(AllocZero((SIZE_T)families * sizeof(XLFontEntry)));
    if (!list) return FALSE;
  }
  WORD count = 0;
  for (DWORD k = 0; k < families; ++k) {
    DWORD size = 0;
    const BYTE* data = LockFontResource((int)(k * XLFONT_FACES_PER_FAMILY + 1), type, &size);
    XLFontEntry entry;
    memset(&entry, 0, sizeof(entry));
    BOOL keep = FALSE;
    BOOL read =
        data && (bAnsi ? ReadPfmFamily(data, size, &entry, &keep) : ReadIfiFamily(data, size, &entry, &keep));
    if (!read) {
      FreeMem(list);
      return FALSE;
    }
    if (keep) {
      entry.wFamily = (WORD)(k + 1);
      list[count++] = entry;
    }
  }
  // The list built replaces the previous one, which is freed.
  FreeMem(gFontList);
  gFontList = list;
  gFontCount = count;
  gFontListAnsi = bAnsi ? TRUE : FALSE;
  return TRUE;
}

ZEDQ_EXPORT void WINAPI TermXLFontData(void) {
  FreeXLFontState();
}

ZEDQ_EXPORT WORD WINAPI GetXLFontCount(void) {
  return gFontCount;
}

ZEDQ_EXPORT BOOL WINAPI GetXLFontData(WORD wIndex, WORD* pwFamily, void* pName, WORD cbName,
                                      WORD* pwCharSet) {
  if (wIndex >= gFontCount) return FALSE;
  const XLFontEntry& entry = gFontList[wIndex];
  if (pwFamily) *pwFamily = entry.wFamily;
  if (pName && cbName) {
    // The name always ends with a terminator inside the buffer (a zero unit for UTF-16 names):
    // a name that does not fit is cut.
    const DWORD unit = gFontListAnsi ? 1 : 2;
    BYTE* out = static_cast<BYTE*>(pName);
    memset(out, 0, cbName);
    DWORD room = cbName >= unit ? (cbName - unit) / unit * unit : 0;
    DWORD copy = room < XLFONT_NAME_BYTES ? room : XLFONT_NAME_BYTES;
    memcpy(out, entry.abName, copy);
  }
  if (pwCharSet) *pwCharSet = entry.wCharSet;
  return TRUE;
}
