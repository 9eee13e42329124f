// Installing the model's factory EasySets into a printer's shared store, once per printer.
#include "easyset/factorypresets.h"

#include <winspool.h>

#include <cstring>

#include "easyset/easysetcreate.h"
#include "easyset/easysetstore.h"
#include "easyset/settingsfile.h"
#include "modeldata/capability.h"
#include "modeldata/versions.h"
#include "settings/devcaps.h"
#include "startpass.h"
#include "startwatermarks.h"

namespace {

const WCHAR kDoneValue[] = u"SetEasySetPreset";
const WCHAR kFirstOemDevValue[] = u"EasySetFirstOEMDev";
constexpr DWORD kIdentChars = 260;
constexpr DWORD kCommentChars = EASYSET_COMMENT_CHARS;

struct DocHolder {
  IniDoc* p = nullptr;
  ~DocHolder() { IniDoc_Free(p); }
};

// Walks the items of a section in chain order, for the section's item count; stops at the first
// item that cannot be read.
template <typename Visit>
void ForEachItem(ModelDataFile* pFile, LPCSTR pszSection, Visit visit) {
  DWORD offset = FindModelSection(pFile, pszSection);
  ModelSection section;
  ModelSectionInfo info = {};
  if (!offset || !ReadSectionHeader(pFile, offset, &section) ||
      !ReadSectionInfo(pFile, offset + MODEL_SECTION_INFO_OFFSET, &info))
    return;
  DWORD at = section.dwFirstItem;
  for (DWORD i = 0; i < info.dwCount && at; ++i) {
    ModelItem item;
    if (!ReadModelItem(pFile, at, &item)) return;
    visit(item);
    at = item.dwNext;
  }
}

// The comment of the model file: "\n" a line break (when both characters still fit, else the
// comment ends), "\\" a backslash, "\r" nothing, any other pair its second character.
void DecodePresetComment(const WCHAR* pIn, WCHAR* pOut, DWORD cchOut) {
  std::memset(pOut, 0, cchOut * sizeof(WCHAR));
  const DWORD room = cchOut - 1;
  DWORD o = 0;
  for (DWORD i = 0; pIn[i] && o < room; ++i) {
    if (pIn[i] != u'\\' || !pIn[i + 1]) {
      pOut[o++] = pIn[i];
      continue;
    }
    const WCHAR next = pIn[++i];
    if (next == u'n') {
      if (o + 2 > room) break;
      pOut[o++] = u'\r';
      pOut[o++] = u'\n';
    } else if (next != u'r') {
      pOut[o++] = next;
    }
  }
}

// A copy of the module's default settings (null when they are not built or memory runs out).
OEMDEV* CopyDefaultOemDev() {
  const OEMDEV* def = GetDefaultOemDev();
  if (!def) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  auto* copy = static_cast<OEMDEV*>(GlobalAlloc(GMEM_FIXED, sizeof(OEMDEV)));
  if (!copy) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::memcpy(copy, def, sizeof(OEMDEV));
  return copy;
}

// The preset's header fits this driver: version 1, no language or the UI language, and the model
// of this driver (a monochrome driver "<name> Mono" takes the presets of "<name>").
bool PresetFitsDriver(const EasySetHeader& h, LPCWSTR pszDriver, bool mono) {
  if (h.versionnum != EASYSET_VERSION) return false;
  WCHAR language[8];
  std::memcpy(language, h.language, sizeof language);
  language[7] = 0;
  if (language[0] && lstrcmpiW(language, GetUILanguageCode(g_pCmnDevCap)) != 0) return false;
  WCHAR model[37];
  std::memcpy(model, h.model, sizeof model);
  model[36] = 0;
  if (!mono) return lstrcmpW(model, pszDriver) == 0;
  const int n = lstrlenW(pszDriver) - 5;
  if (n <= 0 || lstrlenW(model) < n) return false;
  return std::memcmp(model, pszDriver, SIZE_T(n) * sizeof(WCHAR)) == 0;
}

bool EndsWithMono(LPCWSTR pszDriver) {
  const int n = lstrlenW(pszDriver);
  return n >= 4 && lstrcmpW(pszDriver + n - 4, u"Mono") == 0;
}

}  // namespace

BOOL IsEasySetPresetDone(HANDLE hPrinter) {
  DWORD type = 0, needed = 0, value = 0;
  if (GetPrinterDataW(hPrinter, const_cast<LPWSTR>(kDoneValue), &type, reinterpret_cast<BYTE*>(&value),
                      sizeof value, &needed) != ERROR_SUCCESS)
    return FALSE;
  return value != 0;
}

void ReadPresetName(ModelDataFile* pFile, EasySetPresetRow* pRow) {
  if (!pFile || !pRow) return;
  CHAR section[32 + kIdentChars] = "EasySetName_";
  lstrcpynA(section + 12, pRow->szIdent, int(kIdentChars));
  ForEachItem(pFile, section, [&](const ModelItem& item) {
    CHAR key[MODEL_STRING_SIZE] = {};
    if (!item.dwKey || !ReadBoundedString(pFile, item.dwKey, key, sizeof key)) return;
    WCHAR text[MODEL_STRING_SIZE] = {};
    if (item.dwWText) ReadBoundedWString(pFile, item.dwWText, text, MODEL_STRING_SIZE);
    if (lstrcmpiA(key, "name") == 0) {
      std::memset(pRow->szName, 0, sizeof pRow->szName);
      lstrcpynW(pRow->szName, text, EASYSET_NAME_CHARS);
    } else if (lstrcmpiA(key, "comment") == 0) {
      DecodePresetComment(text, pRow->szComment, kCommentChars);
    }
  });
}

PresetNameTable* LoadPresetNameTable(ModelDataFile* pFile) {
  auto* table = static_cast<PresetNameTable*>(GlobalAlloc(GPTR, sizeof(PresetNameTable)));
  if (!table) return nullptr;
  DWORD count = 0;
  ForEachItem(pFile, "EasySet", [&](const ModelItem&) { ++count; });
  if (!count) return table;
  table->rows = static_cast<EasySetPresetRow*>(GlobalAlloc(GPTR, SIZE_T(count) * sizeof(EasySetPresetRow)));
  if (!table->rows) {
    GlobalFree(table);
    return nullptr;
  }
  ForEachItem(pFile, "EasySet", [&](const ModelItem& item) {
    if (table->count >= count) return;
    EasySetPresetRow* row = &table->rows[table->count++];
    if (item.dwKey) ReadBoundedString(pFile, item.dwKey, row->szIdent, kIdentChars);
    ReadPresetName(pFile, row);
  });
  return table;
}

void FreePresetNameTable(PresetNameTable* pTable) {
  if (!pTable) return;
  if (pTable->rows) GlobalFree(pTable->rows);
  GlobalFree(pTable);
}

void FixPresetWatermark(OEMDEV* pOemDev) {
  if (!pOemDev || !pOemDev->WmkInfo.szKey[0]) return;
  CHAR key[32];
  std::memcpy(key, pOemDev->WmkInfo.szKey, sizeof key);
  key[31] = 0;
  const WMKINFO* table = GetDefaultWatermarkTable();
  for (int i = 0; table && i < DEFAULT_WATERMARK_SLOTS && table[i].szKey[0]; ++i) {
    CHAR rowKey[32];
    std::memcpy(rowKey, table[i].szKey, sizeof rowKey);
    rowKey[31] = 0;
    if (lstrcmpiA(rowKey, key) != 0) continue;
    std::memcpy(pOemDev->WmkInfo.szWmkTitle, table[i].szWmkTitle, sizeof pOemDev->WmkInfo.szWmkTitle);
    pOemDev->WmkInfo.szWmkTitle[31] = 0;
    std::memcpy(pOemDev->WmkInfo.szWmkStr, table[i].szWmkStr, sizeof pOemDev->WmkInfo.szWmkStr);
    pOemDev->WmkInfo.szWmkStr[128] = 0;
    std::memcpy(pOemDev->WmkInfo.szFontName, table[i].szFontName, sizeof pOemDev->WmkInfo.szFontName);
    pOemDev->WmkInfo.szFontName[31] = 0;
    return;
  }
}

void FixPresetFontSubstitutes(OEMDEV* pOemDev) {
  const OEMDEV* def = GetDefaultOemDev();
  if (!pOemDev || !def) return;
  struct Pair {
    CHAR tt[32];
    BYTE index;
    CHAR prn[32];
    LONG number;
  };
  Pair kept[OEMDEV_FONT_PAIRS];
  DWORD nKept = 0;
  DWORD n = pOemDev->SubFontEntryNum;
  if (n > OEMDEV_FONT_PAIRS) n = OEMDEV_FONT_PAIRS;
  DWORD nDef = def->SubFontEntryNum;
  if (nDef > OEMDEV_FONT_PAIRS) nDef = OEMDEV_FONT_PAIRS;
  for (DWORD i = 0; i < n; ++i) {
    CHAR face[32];
    std::memcpy(face, pOemDev->SubTTFontName[i], sizeof face);
    face[31] = 0;
    for (DWORD d = 0; d < nDef; ++d) {
      CHAR defFace[32];
      std::memcpy(defFace, def->SubTTFontName[d], sizeof defFace);
      defFace[31] = 0;
      if (lstrcmpiA(face, defFace) != 0) continue;
      Pair& p = kept[nKept++];
      std::memcpy(p.tt, def->SubTTFontName[d], 32);
      p.index = def->bySubPrnFontIndex[d];
      std::memcpy(p.prn, def->SubPrnFontName[d], 32);
      p.number = def->SubTTFontNameNumber[d];
      break;
    }
  }
  std::memset(pOemDev->SubTTFontName, 0, sizeof pOemDev->SubTTFontName);
  std::memset(pOemDev->bySubPrnFontIndex, 0, sizeof pOemDev->bySubPrnFontIndex);
  std::memset(pOemDev->SubPrnFontName, 0, sizeof pOemDev->SubPrnFontName);
  std::memset(pOemDev->SubTTFontNameNumber, 0, sizeof pOemDev->SubTTFontNameNumber);
  for (DWORD i = 0; i < nKept; ++i) {
    std::memcpy(pOemDev->SubTTFontName[i], kept[i].tt, 32);
    pOemDev->bySubPrnFontIndex[i] = kept[i].index;
    std::memcpy(pOemDev->SubPrnFontName[i], kept[i].prn, 32);
    pOemDev->SubTTFontNameNumber[i] = kept[i].number;
  }
  pOemDev->SubFontEntryNum = WORD(nKept);
}

EasySetEntry* CreatePresetEasySet(LPCWSTR pszPath, const PresetNameTable* pNames, LPCSTR pszIdent) {
  DocHolder file;
  file.p = IniDoc_LoadFile(pszPath);
  if (!file.p) return nullptr;
  const EasySetPresetRow* row = nullptr;
  for (DWORD i = 0; pNames && pszIdent && i < pNames->count && !row; ++i)
    if (lstrcmpiA(pNames->rows[i].szIdent, pszIdent) == 0) row = &pNames->rows[i];
  EasySetHeader h;
  std::memset(&h, 0, sizeof h);
  LONG named = 0;
  if (!ReadEasySetHeaderText(file.p, row, &h, &named)) return nullptr;
  std::memcpy(h.restore, CurrentRestoreItems, 8);
  OEMDEV* oem = CopyDefaultOemDev();
  if (!oem) return nullptr;
  static const BYTE kEvery[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  EasySetEntry* entry = nullptr;
  if (ReadEasySetOemDev(file.p, oem, kEvery, nullptr)) {
    if (named) {
      std::memset(h.language, 0, sizeof h.language);
      lstrcpynW(h.language, GetUILanguageCode(g_pCmnDevCap), 8);
      FixPresetWatermark(oem);
      FixPresetFontSubstitutes(oem);
    }
    DocHolder set;
    set.p = IniDoc_Create();
    if (set.p && WriteEasySetHeaderText(set.p, &h) && WriteEasySetOemDev(set.p, oem))
      entry = CreateEasySetFromSettings(set.p);
  }
  GlobalFree(oem);
  return entry;
}

BOOL WriteEasySetFirstOEMDev(HANDLE hPrinter, const EasySetEntry* pEntry) {
  if (!pEntry) return FALSE;
  DocHolder doc;
  doc.p = IniDoc_FromBuffer(pEntry->text, pEntry->header.textLength);
  if (!doc.p) return FALSE;
  OEMDEV* oem = CopyDefaultOemDev();
  if (!oem) return FALSE;
  BYTE restore[8];
  std::memcpy(restore, pEntry->header.restore, 8);
  BOOL ok = ReadEasySetOemDev(doc.p, oem, restore, nullptr);
  if (ok) {
    oem->nEasySetKind = EASYSET_SELECTION_SHARED;
    WCHAR name[EASYSET_NAME_CHARS];
    std::memcpy(name, pEntry->header.name, sizeof name);
    name[EASYSET_NAME_CHARS - 1] = 0;
    std::memcpy(oem->szEasySetName, name, sizeof name);
    ok = SetPrinterDataW(hPrinter, const_cast<LPWSTR>(kFirstOemDevValue), REG_BINARY,
                         reinterpret_cast<BYTE*>(oem), sizeof(OEMDEV)) == ERROR_SUCCESS;
  }
  GlobalFree(oem);
  return ok;
}

BOOL InstallEasySetPresets(HANDLE hPrinter, LPCWSTR pszFolder) {
  if (IsEasySetPresetDone(hPrinter)) return TRUE;
  WCHAR driver[MAX_PATH] = {};
  lstrcpynW(driver, GetPrinterDriverName(hPrinter), MAX_PATH);
  const bool mono = EndsWithMono(driver);
  EasySetList* list = CreateEasySetList();
  if (!list) return FALSE;
  WCHAR path[MAX_PATH];
  if (lstrlenW(pszFolder) + lstrlenW(u"ZEDQ_DEV.VDF") >= MAX_PATH) {
    DestroyEasySetList(list);
    return FALSE;
  }
  lstrcpyW(path, pszFolder);
  lstrcatW(path, u"ZEDQ_DEV.VDF");
  ModelDataFile* file = OpenModelFile(path);
  if (!file) {
    DestroyEasySetList(list);
    return FALSE;
  }
  PresetNameTable* names = LoadPresetNameTable(file);
  BOOL ok = names != nullptr;
  if (ok) {
    CHAR defaultIdent[kIdentChars] = {};
    GetSectionDefaultKey(file, "EasySet", defaultIdent, kIdentChars);
    ForEachItem(file, "EasySet", [&](const ModelItem& item) {
      CHAR ident[kIdentChars] = {};
      WCHAR fileName[MAX_PATH] = {};
      if (item.dwKey) ReadBoundedString(file, item.dwKey, ident, kIdentChars);
      if (item.dwWText) ReadBoundedWString(file, item.dwWText, fileName, MAX_PATH);
      if (!fileName[0] || lstrlenW(pszFolder) + lstrlenW(fileName) >= MAX_PATH) return;
      WCHAR presetPath[MAX_PATH];
      lstrcpyW(presetPath, pszFolder);
      lstrcatW(presetPath, fileName);
      EasySetHeader header;
      if (!ReadEasySetFileHeader(presetPath, &header) || !PresetFitsDriver(header, driver, mono)) return;
      EasySetEntry* entry = CreatePresetEasySet(presetPath, names, ident);
      if (!entry) return;
      entry->isDefault = 0;
      std::memcpy(entry->header.restore, CurrentRestoreItems, 8);
      entry->header.protect = 1;
      if (FindEasySet(list, entry->header.name, EASYSET_KIND_SHARED) ||
          !AppendEasySet(list, entry, EASYSET_KIND_SHARED)) {
        GlobalFree(entry);
        return;
      }
      if (defaultIdent[0] && lstrcmpA(ident, defaultIdent) == 0) WriteEasySetFirstOEMDev(hPrinter, entry);
    });
    ok = SaveSharedEasySets(list, hPrinter);
    if (ok) {
      DWORD one = 1;
      ok = SetPrinterDataW(hPrinter, const_cast<LPWSTR>(kDoneValue), REG_DWORD, reinterpret_cast<BYTE*>(&one),
                           sizeof one) == ERROR_SUCCESS;
    }
  }
  FreePresetNameTable(names);
  DestroyEasySetList(list);
  CloseModelFile(file);
  return ok;
}
