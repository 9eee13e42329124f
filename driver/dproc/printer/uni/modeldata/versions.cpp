// Version strings of the data files, vendor name, driver environment and language codes.
#include "modeldata/versions.h"
#include "modeldata/spoolerinfo.h"
#include "textmatch.h"

#include <winspool.h>

#include <cstring>

namespace {

const char16_t* const kBuiltInVersions[VERSION_COUNT] = {u"1.2.6", u"6", u"6", u"6", u"6", u"5"};
const char16_t kBuiltInCompanyName[] = u"VALMORE ESTRIX";

WCHAR g_versions[VERSION_COUNT][VERSION_STRING_SIZE];
bool g_versionsSet = false;
WCHAR g_companyName[COMPANY_NAME_SIZE] = u"VALMORE ESTRIX";

constexpr DWORD kKeySize = 260;  // version keys are read up to 259 characters

void CopyWide(LPWSTR out, DWORD size, const char16_t* text) {
  DWORD i = 0;
  for (; i + 1 < size && text[i]; ++i) out[i] = text[i];
  for (; i < size; ++i) out[i] = 0;
}

void EnsureVersions() {
  if (g_versionsSet) return;
  for (int i = 0; i < VERSION_COUNT; ++i) CopyWide(g_versions[i], VERSION_STRING_SIZE, kBuiltInVersions[i]);
  g_versionsSet = true;
}

struct WantedVersion {
  const char* key;
  VersionStringId id;
};

// Walks an item chain of `count` items from `firstItem`; an item whose key is one of the wanted
// ones sets that version string from its text (a later item wins over an earlier one).
void ReadVersionItems(ModelDataFile* file, DWORD firstItem, DWORD count, const WantedVersion* wanted, int wantedCount) {
  EnsureVersions();
  DWORD item = firstItem;
  for (DWORD i = 0; i < count; ++i) {
    ModelItem it = {};
    if (!ReadModelItem(file, item, &it)) break;
    item = it.dwNext;
    if (it.dwKey == 0 || it.dwWText == 0) continue;  // offset 0 is the file header, never a string
    CHAR key[kKeySize];
    ReadBoundedString(file, it.dwKey, key, kKeySize);
    for (int w = 0; w < wantedCount; ++w) {
      if (EqualNoCaseAscii(key, wanted[w].key))
        ReadBoundedWString(file, it.dwWText, g_versions[wanted[w].id], VERSION_STRING_SIZE);
    }
  }
}

void ReadVersionSection(ModelDataFile* file, const WantedVersion* wanted, int wantedCount) {
  DWORD offset = FindModelSection(file, "Version");
  ModelSection section;
  if (!ReadSectionHeader(file, offset, &section)) return;
  ModelSectionInfo info = {};
  if (!ReadSectionInfo(file, offset + MODEL_SECTION_INFO_OFFSET, &info)) return;
  ReadVersionItems(file, section.dwFirstItem, info.dwCount, wanted, wantedCount);
}

const struct {
  LANGID id;
  const char* code;
} kLangIdToCode[] = {
    {0x0009, "EN"},    {0x0409, "EN-US"}, {0x0809, "EN-GB"}, {0x000C, "FR"},    {0x0007, "DE"},
    {0x0010, "IT"},    {0x000A, "ES"},    {0x0011, "JA"},    {0x0804, "ZH-CN"}, {0x0404, "ZH-TW"},
    {0x0012, "KO"},    {0x0005, "CS"},    {0x000D, "HE"},    {0x000E, "HU"},    {0x0015, "PL"},
    {0x0016, "PT"},    {0x0416, "PT-BR"}, {0x0816, "PT-PT"}, {0x0019, "RU"},    {0x001B, "SK"},
    {0x0001, "AR"},    {0x0006, "DA"},    {0x001D, "SV"},    {0x000B, "FI"},    {0x0014, "NO"},
    {0x0013, "NL"},    {0x0018, "RO"},    {0x001F, "TR"},    {0x0008, "EL"},    {0x0027, "LT"},
    {0x0025, "ET"},    {0x0026, "LV"},    {0x0024, "SL"},    {0x0022, "UK"},    {0x001A, "HR"},
    {0x003E, "MS"},    {0x0021, "ID"},    {0x001E, "TH"},    {0x002A, "VI"},    {0x0020, "UR"},
    {0x0039, "HI"},    {0x0050, "MN"},    {0x0036, "AF"},    {0x0003, "CA"},    {0x0029, "FA"},
    {0x0023, "BE"},    {0x0002, "BG"},    {0x003A, "MT"},    {0x000F, "IS"},    {0x042D, "EU-ES"},
};

}  // namespace

LPCWSTR GetVersionString(VersionStringId id) {
  EnsureVersions();
  if (id < 0 || id >= VERSION_COUNT) return u"";
  return g_versions[id];
}

void ResetVersionStrings() {
  g_versionsSet = false;
  EnsureVersions();
  CopyWide(g_companyName, COMPANY_NAME_SIZE, kBuiltInCompanyName);
}

void LoadModelVersions(ModelDataFile* pDevFile) {
  static const WantedVersion wanted[] = {
      {"Ver_Basic", VERSION_BASIC}, {"Ver_UISetup", VERSION_UISETUP}, {"Ver_Localize", VERSION_LOCALIZE}};
  if (!pDevFile) return;
  ReadVersionSection(pDevFile, wanted, 3);
}

void LoadDriverVersionFrom(LPCWSTR pszBasPath) {
  static const WantedVersion wanted[] = {{"Ver_driver", VERSION_DRIVER}};
  ModelDataFile* file = OpenModelFile(pszBasPath);
  if (!file) return;
  ReadVersionSection(file, wanted, 1);
  CloseModelFile(file);
}

void LoadDriverVersion(HINSTANCE hInstance) {
  WCHAR path[MODEL_PATH_SIZE];
  if (BuildModuleSiblingPath(hInstance, u"ZEDQ_BAS.VDF", path, MODEL_PATH_SIZE)) LoadDriverVersionFrom(path);
}

void LoadCommandVersionFrom(LPCWSTR pszCmdPath) {
  static const WantedVersion wanted[] = {{"Ver_Command", VERSION_COMMAND}};
  ModelDataFile* file = OpenModelFile(pszCmdPath);
  if (!file) return;
  // The command data file has 40-byte section records: name, first item at 32, next at 36; the
  // section's item count follows the record.
  ModelFileHeader header = {};
  ReadModelFile(file, &header, sizeof(header), 0);
  DWORD offset = sizeof(ModelFileHeader);
  DWORD steps = file->bSizeKnown ? file->dwImageSize / 40 + 1 : 65536;
  while (steps-- > 0) {
    struct {
      CHAR name[32];
      DWORD firstItem;
      DWORD next;
    } record;
    static_assert(sizeof(record) == 40);
    if (ReadModelFile(file, &record, sizeof(record), offset) != sizeof(record)) break;
    CHAR name[33];
    std::memcpy(name, record.name, 32);
    name[32] = '\0';
    if (EqualNoCaseAscii(name, "Version")) {
      DWORD count = 0;
      ReadModelDword(file, offset + 40, &count);
      DWORD limit = file->bSizeKnown ? file->dwImageSize / sizeof(ModelItem) + 1 : 65536;
      if (count > limit) count = limit;
      ReadVersionItems(file, record.firstItem, count, wanted, 1);
      break;
    }
    if (record.next >= header.dwChainEnd) break;
    offset = record.next;
  }
  CloseModelFile(file);
}

void LoadCommandVersion(HINSTANCE hInstance) {
  WCHAR path[MODEL_PATH_SIZE];
  if (BuildModuleSiblingPath(hInstance, u"ZEDQ_CMD.VDF", path, MODEL_PATH_SIZE)) LoadCommandVersionFrom(path);
}

void LoadRulesVersion(const CHAR* pszVersionKey, const CHAR* pszVersionText) {
  EnsureVersions();
  if (!pszVersionKey || !pszVersionText) return;
  CHAR key[65];
  std::memcpy(key, pszVersionKey, 64);
  key[64] = '\0';
  if (!EqualNoCaseAscii(key, "Ver_Cst")) return;
  int length = 0;
  while (length < 128 && pszVersionText[length]) ++length;
  WCHAR text[128];
  int n = length ? MultiByteToWideChar(CP_ACP, 0, pszVersionText, length, text, 128) : 0;
  if (length && n <= 0) return;
  if (n > VERSION_STRING_SIZE - 1) n = VERSION_STRING_SIZE - 1;
  text[n] = 0;
  CopyWide(g_versions[VERSION_RULES], VERSION_STRING_SIZE, text);
}

BOOL BuildModuleSiblingPath(HINSTANCE hInstance, LPCWSTR pszFileName, LPWSTR pszOut, DWORD dwSize) {
  if (!pszFileName || !pszOut || dwSize == 0) return FALSE;
  WCHAR module[MODEL_PATH_SIZE] = {};
  DWORD length = GetModuleFileNameW(hInstance, module, MODEL_PATH_SIZE);
  if (length == 0 || length >= MODEL_PATH_SIZE) return FALSE;
  DWORD folder = length;
  while (folder > 0 && module[folder - 1] != u'\\' && module[folder - 1] != u'/') --folder;
  DWORD nameLength = 0;
  while (pszFileName[nameLength]) ++nameLength;
  if (folder + nameLength + 1 > dwSize) return FALSE;
  std::memcpy(pszOut, module, folder * sizeof(WCHAR));
  std::memcpy(pszOut + folder, pszFileName, (nameLength + 1) * sizeof(WCHAR));
  return TRUE;
}

void GetCompanyName(LPWSTR pszOut, DWORD dwSize) {
  if (!pszOut) return;
  CopyWide(pszOut, dwSize, g_companyName);
}

void SetCompanyName(LPCWSTR pszName) {
  if (pszName && pszName[0]) CopyWide(g_companyName, COMPANY_NAME_SIZE, pszName);
}

LPCWSTR GetDriverEnvironment(void*) { return u"Windows NT x64"; }

LPCSTR LangIdToCode(LANGID wLangId) {
  for (const auto& row : kLangIdToCode) {
    if (row.id == wLangId) return row.code;
  }
  return nullptr;
}

void FormatUILanguageCode(LANGID wLangId, LPWSTR pszOut) {
  if (!pszOut) return;
  CHAR code[16];
  LPCSTR known = LangIdToCode(wLangId);
  if (known) {
    std::strcpy(code, known);
  } else {
    wsprintfA(code, "%04x", wLangId);
  }
  for (CHAR* p = code; *p; ++p) {
    if (*p >= 'a' && *p <= 'z') *p = static_cast<CHAR>(*p - 'a' + 'A');
  }
  std::memset(pszOut, 0, UI_LANGUAGE_CODE_SIZE * sizeof(WCHAR));
  MultiByteToWideChar(CP_ACP, 0, code, -1, pszOut, UI_LANGUAGE_CODE_SIZE);
}

LPCWSTR GetUILanguageCode(const CMNDCDATA* pData) {
  static WCHAR code[UI_LANGUAGE_CODE_SIZE];
  FormatUILanguageCode(pData ? static_cast<LANGID>(pData->nCountry) : 0, code);
  return code;
}

LPCWSTR GetPrinterDriverName(HANDLE hPrinter) {
  static WCHAR name[MODEL_PATH_SIZE];
  std::memset(name, 0, sizeof name);
  const std::vector<BYTE> block = QueryPrinterDriverInfo(hPrinter, 1, sizeof(DRIVER_INFO_1W));
  const DRIVER_INFO_1W* info = InfoRecord<DRIVER_INFO_1W>(block);
  if (info && info->pName) CopyWide(name, MODEL_PATH_SIZE, info->pName);
  return name;
}
