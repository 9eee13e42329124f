// Lookups over the built-in option tables and the colour tables rebuilt from the model file.
#include "modeldata/optiontables.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "modeldata/capread.h"

using namespace capread;

namespace {

void ClearTable(BuiltInOptionTable* table) {
  std::memset(table->pRows, 0, static_cast<SIZE_T>(table->dwCapacity) * table->dwRowSize);
}

// An entry of a section's entry array: its keyword and display text (the first 16 bytes of the
// record).
struct SectionEntry {
  CHAR keyword[OPTION_KEYWORD_SIZE];
  WCHAR name[OPTION_NAME_SIZE];
  DWORD textOffset;
};

// Calls fn(i, entry) for each entry of the section in file order; FALSE when the section is missing.
template <typename Fn>
BOOL ForEachEntry(ModelDataFile* file, LPCSTR section, Fn fn) {
  SectionEntries entries;
  if (!FindSectionEntries(file, section, sizeof(ModelOptionRecord), &entries)) return FALSE;
  for (DWORD i = 0; i < entries.info.dwCount; ++i) {
    DWORD offset = 0;
    if (!EntryOffset(file, entries, i, &offset)) break;
    ModelOptionRecord rec = {};
    SectionEntry entry = {};
    if (ReadOptionRecord16(file, offset, &rec)) {
      ReadKeyword(file, rec.dwKeyword, entry.keyword, sizeof entry.keyword);
      ReadText(file, rec.dwDisplay, entry.name, OPTION_NAME_SIZE);
      entry.textOffset = rec.dwDisplay;
    }
    if (!fn(i, entry)) break;
  }
  return TRUE;
}

void FillRow(BuiltInOptionTable* table, DWORD i, const CHAR* keyword, LONG value, const WCHAR* name) {
  OptionEntry* row = OptionTableRow(table, i);
  row->dwSize = table->dwRowSize;
  CopyChars(row->szKeyword, OPTION_KEYWORD_SIZE, keyword, OPTION_KEYWORD_SIZE);
  row->nValue = value;
  row->wIconId = OPTION_ICON_DEFAULT;
  CopyWChars(row->szName, OPTION_NAME_SIZE, name);
}

// The value of a keyword in a table's built-in rows; FALSE when none has it.
BOOL BuiltInValue(const BuiltInOptionTable* table, const CHAR* keyword, LONG* value) {
  for (DWORD i = 0; i < table->dwBuiltInRows; ++i) {
    const auto* row = reinterpret_cast<const OptionEntry*>(static_cast<const BYTE*>(table->pBuiltIn) +
                                                           static_cast<SIZE_T>(i) * table->dwRowSize);
    if (EqualNoCase(row->szKeyword, keyword)) {
      *value = row->nValue;
      return TRUE;
    }
  }
  return FALSE;
}

enum RebuildRule { BY_VALUE_TABLE, BY_POSITION, KEYWORDS_ONLY };

// Empties the table when the section exists, then fills a row per entry (as many as the table has
// room for): by value table an unknown keyword gets 0, by position the entry's index, and a keyword
// table skips keywords it does not know.
void Rebuild(ModelDataFile* file, LPCSTR section, BuiltInOptionTable* table, RebuildRule rule,
             const BuiltInOptionTable* values) {
  if (!table) return;
  if (!FindModelSection(file, section)) return;
  BYTE saved[18 * sizeof(OptionEntry)];
  SIZE_T bytes = static_cast<SIZE_T>(table->dwCapacity) * table->dwRowSize;
  if (bytes > sizeof saved) return;
  std::memcpy(saved, table->pRows, bytes);
  BuiltInOptionTable savedTable = *table;
  savedTable.pBuiltIn = values ? values->pBuiltIn : saved;
  savedTable.dwBuiltInRows = values ? values->dwBuiltInRows : table->dwBuiltInRows;
  ClearTable(table);
  DWORD out = 0;
  ForEachEntry(file, section, [&](DWORD i, const SectionEntry& entry) {
    if (out + 1 >= table->dwCapacity) return false;
    LONG value = 0;
    if (rule == BY_POSITION) {
      value = static_cast<LONG>(i);
    } else if (!BuiltInValue(&savedTable, entry.keyword, &value)) {
      if (rule == KEYWORDS_ONLY) return true;
      // The presets know one keyword more than the table offers by default.
      if (EqualNoCase(section, "ColorSetting") && EqualNoCase(entry.keyword, "Color_Disable")) value = 9;
    }
    FillRow(table, out++, entry.keyword, value, entry.name);
    return true;
  });
}

}  // namespace

namespace {

// The tables by the sections that name them and by the first keyword of their built-in rows, in
// table order; built once (the table list never changes).
struct TableIndex {
  std::unordered_map<std::string, std::vector<BuiltInOptionTable*>> bySection;
  std::unordered_map<std::string, BuiltInOptionTable*> byFirstKeyword;
};

std::string LowerKey(const char* p, size_t n) {
  std::string key;
  for (size_t i = 0; i < n && p[i]; ++i)
    key += p[i] >= 'A' && p[i] <= 'Z' ? static_cast<char>(p[i] + 32) : p[i];
  return key;
}

const TableIndex& Index() {
  static const TableIndex index = [] {
    TableIndex built;
    for (BuiltInOptionTable* t = g_BuiltInOptionTables; t->pszSections; ++t) {
      for (const char* p = t->pszSections; *p;) {
        const char* end = std::strchr(p, '|');
        const size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
        built.bySection[LowerKey(p, length)].push_back(t);
        p += length;
        if (*p) ++p;
      }
      if (t->pBuiltIn) {
        const auto* first = static_cast<const OptionEntry*>(t->pBuiltIn);
        built.byFirstKeyword.emplace(
            std::string(first->szKeyword, strnlen(first->szKeyword, OPTION_KEYWORD_SIZE)), t);
      }
    }
    return built;
  }();
  return index;
}

}  // namespace

BuiltInOptionTable* FindBuiltInOptionTable(LPCSTR pszSection, int nOccurrence) {
  if (!pszSection || nOccurrence < 0) return nullptr;
  const auto& bySection = Index().bySection;
  const auto found = bySection.find(LowerKey(pszSection, std::strlen(pszSection)));
  if (found == bySection.end() || static_cast<size_t>(nOccurrence) >= found->second.size()) return nullptr;
  return found->second[static_cast<size_t>(nOccurrence)];
}

BuiltInOptionTable* FindBuiltInOptionTableByFirstKeyword(LPCSTR pszKeyword) {
  if (!pszKeyword) return nullptr;
  const auto& byFirst = Index().byFirstKeyword;
  const auto found = byFirst.find(std::string(pszKeyword, strnlen(pszKeyword, OPTION_KEYWORD_SIZE)));
  return found == byFirst.end() ? nullptr : found->second;
}

OptionEntry* OptionTableRow(const BuiltInOptionTable* pTable, DWORD i) {
  return reinterpret_cast<OptionEntry*>(static_cast<BYTE*>(pTable->pRows) +
                                        static_cast<SIZE_T>(i) * pTable->dwRowSize);
}

DWORD CountOptionRows(const BuiltInOptionTable* pTable) {
  DWORD n = 0;
  while (n < pTable->dwCapacity && OptionTableRow(pTable, n)->szKeyword[0] != '\0') ++n;
  return n;
}

void ResetBuiltInOptionTables() {
  for (BuiltInOptionTable* t = g_BuiltInOptionTables; t->pszSections; ++t)
    std::memcpy(t->pRows, t->pBuiltIn, static_cast<SIZE_T>(t->dwCapacity) * t->dwRowSize);
}

void UseDriverCopyProtectRows() {
  for (BuiltInOptionTable* t = g_BuiltInOptionTables; t->pszSections; ++t) {
    if (t->pDriverRows)
      std::memcpy(t->pRows, t->pDriverRows, static_cast<SIZE_T>(t->dwCapacity) * t->dwRowSize);
  }
}

void LoadColourOptionTables(ModelDataFile* pFile) {
  Rebuild(pFile, "ColorSetting", FindBuiltInOptionTable("ColorSetting"), BY_VALUE_TABLE, nullptr);
  Rebuild(pFile, "RGBProf", FindBuiltInOptionTable("RGBProf"), BY_POSITION, nullptr);
  static const char* const kObjects[] = {"Text", "Img", "Graph"};
  for (const char* object : kObjects) {
    CHAR section[64];
    auto name = [&](const char* suffix) {
      CopyChars(section, sizeof section, object, 16);
      std::strcat(section, suffix);
      return section;
    };
    // The profile section fills the short table (its first three entries) and the full one.
    name("_RGBProf");
    BuiltInOptionTable* shortTable = FindBuiltInOptionTable(section, 0);
    BuiltInOptionTable* fullTable = FindBuiltInOptionTable(section, 1);
    Rebuild(pFile, section, fullTable, BY_VALUE_TABLE, nullptr);
    Rebuild(pFile, section, shortTable, BY_VALUE_TABLE, fullTable ? fullTable : nullptr);
    for (const char* suffix : {"_RGBColorMatch", "_RGBGray", "_Halftone"}) {
      name(suffix);
      Rebuild(pFile, section, FindBuiltInOptionTable(section), BY_VALUE_TABLE, nullptr);
    }
  }
  Rebuild(pFile, "SimulationProf", FindBuiltInOptionTable("SimulationProf"), KEYWORDS_ONLY, nullptr);
  Rebuild(pFile, "DestinationProf", FindBuiltInOptionTable("DestinationProf"), BY_POSITION, nullptr);
  Rebuild(pFile, "Simu_CMYKGray", FindBuiltInOptionTable("Simu_CMYKGray"), BY_POSITION, nullptr);
  Rebuild(pFile, "PrintWithBlack_op", FindBuiltInOptionTable("PrintWithBlack_op"), KEYWORDS_ONLY, nullptr);
  Rebuild(pFile, "BlackOverPrint_op", FindBuiltInOptionTable("BlackOverPrint_op"), KEYWORDS_ONLY, nullptr);
  Rebuild(pFile, "ColAdj_PureBlack", FindBuiltInOptionTable("ColAdj_PureBlack"), KEYWORDS_ONLY, nullptr);
}

void LoadDestinationProfiles(ModelDataFile* pFile, int nKind) {
  const char* section = nKind == 1   ? "Text_Destination"
                        : nKind == 2 ? "Img_Destination"
                        : nKind == 4 ? "Graph_Destination"
                                     : nullptr;
  if (!section) return;
  BuiltInOptionTable* table = FindBuiltInOptionTable(section);
  if (!table || !FindModelSection(pFile, section)) return;
  OptionEntry saved[3];
  std::memcpy(saved, table->pRows, sizeof saved);
  ClearTable(table);
  ForEachEntry(pFile, section, [&](DWORD i, const SectionEntry& entry) {
    if (i >= 3) return false;
    for (const OptionEntry& row : saved) {
      if (row.szKeyword[0] == '\0' || !EqualNoCase(row.szKeyword, entry.keyword)) continue;
      // An entry without a text keeps the saved row's name.
      FillRow(table, i, row.szKeyword, row.nValue, entry.textOffset ? entry.name : row.szName);
      break;
    }
    return true;
  });
}
