// Model texts of the rendering core (see modelstrings.h).
#include "frame/modelstrings.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "frame/jobsettings.h"
#include "modeldata/capread.h"
#include "modeldata/itemchain.h"
#include "modeldata/wmfonts.h"
#include "pjl/pjlemit.h"

namespace {

std::mutex& TextLock() {
  static std::mutex lock;
  return lock;
}

CopyProtectStringRow gCopyProtect[COPY_PROTECT_STRING_ROWS];
WCHAR gFallbackFont[32];
WCHAR gWatermarkFonts[WATERMARK_FONT_COUNT][32];
SeparatorTextEntry gSeparator[SEPARATOR_TEXT_COUNT];
bool gBuilt = false;

void SetRow(CopyProtectStringRow* row, LPCSTR keyword, LONG value) {
  std::memset(row, 0, sizeof *row);
  row->dwSize = sizeof *row;
  // The row was cleared above, so the keyword stays terminated.
  std::memcpy(row->szKeyword, keyword, std::min(std::strlen(keyword), sizeof row->szKeyword - 1));
  row->lValue = value;
  row->wIcon = 32515;
}

void SetSeparator(SeparatorTextEntry* e, const char* label, LONG size) {
  std::memset(e, 0, sizeof *e);
  for (int i = 0; label[i] && i < 31; ++i) {
    e->szLabel[i] = static_cast<WCHAR>(static_cast<unsigned char>(label[i]));
    e->szLabelA[i] = label[i];
  }
  strncpy(e->szFace, "Times New Roman", sizeof e->szFace - 1);
  e->lPointSize = size;
}

void BuildBuiltIns() {
  std::memset(gCopyProtect, 0, sizeof gCopyProtect);
  for (LONG i = 0; i < 8; ++i) {
    CHAR key[32];
    wsprintfA(key, "CPDE_String%d", static_cast<int>(i + 1));
    SetRow(&gCopyProtect[i], key, i + 1);
  }
  SetRow(&gCopyProtect[8], "CPDE_Custom", 100);
  std::memset(gFallbackFont, 0, sizeof gFallbackFont);
  std::memset(gWatermarkFonts, 0, sizeof gWatermarkFonts);
  std::memcpy(gWatermarkFonts[0], u"Arial", sizeof u"Arial");
  std::memset(gSeparator, 0, sizeof gSeparator);
  SetSeparator(&gSeparator[SEPARATOR_START], "SeparatorPage(Start)", 48);
  SetSeparator(&gSeparator[SEPARATOR_END], "SeparatorPage(End)", 48);
  SetSeparator(&gSeparator[SEPARATOR_USER], "User Name", 10);
  SetSeparator(&gSeparator[SEPARATOR_HOST], "Host Name", 10);
  SetSeparator(&gSeparator[SEPARATOR_ACCESS], "Access Number", 10);
  SetSeparator(&gSeparator[SEPARATOR_SHEET], "Sheet Number", 10);
  gBuilt = true;
}

void EnsureBuilt() {
  if (!gBuilt) BuildBuiltIns();
}

}  // namespace

const CopyProtectStringRow* GetCopyProtectStringTable() {
  std::lock_guard<std::mutex> hold(TextLock());
  EnsureBuilt();
  return gCopyProtect;
}

LPCWSTR FindCopyProtectText(LONG nFixedStamp) {
  std::lock_guard<std::mutex> hold(TextLock());
  EnsureBuilt();
  for (const CopyProtectStringRow& row : gCopyProtect) {
    if (!row.szKeyword[0]) break;
    if (row.lValue == nFixedStamp) return row.szText;
  }
  return nullptr;
}

LPCWSTR GetCopyProtectFallbackFont() {
  std::lock_guard<std::mutex> hold(TextLock());
  EnsureBuilt();
  return gFallbackFont;
}

LPCWSTR GetWatermarkFontName(UINT index) {
  std::lock_guard<std::mutex> hold(TextLock());
  EnsureBuilt();
  return index < WATERMARK_FONT_COUNT ? gWatermarkFonts[index] : nullptr;
}

const SeparatorTextEntry* GetSeparatorPageText() {
  std::lock_guard<std::mutex> hold(TextLock());
  EnsureBuilt();
  return gSeparator;
}

void ResetModelStrings() {
  std::lock_guard<std::mutex> hold(TextLock());
  BuildBuiltIns();
}

void LoadCopyProtectStrings(ModelDataFile* pFile, const CMNDCDATA* pCap) {
  std::lock_guard<std::mutex> hold(TextLock());
  BuildBuiltIns();
  if (!pFile || !pCap || pCap->CopyProtect != 256) return;
  // Keep only the rows the section names, in its order, with its texts.
  DWORD builtIn = 0;
  while (builtIn < COPY_PROTECT_STRING_ROWS && gCopyProtect[builtIn].szKeyword[0]) ++builtIn;
  DWORD items = 0;
  WalkSectionItems(pFile, "CPDE_String", [&](const ModelItem&) { return ++items < 0x10000; });
  if (items) {
    DWORD n = items < builtIn ? items : builtIn;
    CopyProtectStringRow picked[COPY_PROTECT_STRING_ROWS];
    std::memset(picked, 0, sizeof picked);
    DWORD kept = 0, seen = 0;
    WalkSectionItems(pFile, "CPDE_String", [&](const ModelItem& item) {
      if (seen++ >= n) return false;
      CHAR key[32];
      ReadBoundedString(pFile, item.dwKey, key, sizeof key);
      for (DWORD i = 0; i < builtIn; ++i) {
        if (lstrcmpiA(gCopyProtect[i].szKeyword, key) != 0) continue;
        picked[kept] = gCopyProtect[i];
        std::memset(picked[kept].szText, 0, sizeof picked[kept].szText);
        ReadBoundedWString(pFile, item.dwWText, picked[kept].szText, 49);
        ++kept;
        break;
      }
      return true;
    });
    std::memset(gCopyProtect, 0, sizeof(CopyProtectStringRow) * (n + 1 < COPY_PROTECT_STRING_ROWS ? n + 1 : COPY_PROTECT_STRING_ROWS));
    std::memcpy(gCopyProtect, picked, sizeof(CopyProtectStringRow) * kept);
  }
  // Watermark fonts; the default item's name is the pattern's fallback font.
  WatermarkFontName names[WATERMARK_FONT_SLOTS];
  int def = -1;
  if (!ReadWatermarkFontNames(pFile, names, &def)) return;
  static_assert(sizeof names == sizeof gWatermarkFonts);
  std::memcpy(gWatermarkFonts, names, sizeof gWatermarkFonts);
  if (def >= 0) std::memcpy(gFallbackFont, names[def], sizeof gFallbackFont);
}

void LoadColorAndSeparatorStringsFrom(RenderPdev* pdev, ModelDataFile* pFile) {
  if (!pdev || !pFile) return;
  FreeColorSettingCommands(pdev);
  capread::SectionEntries entries;
  if (capread::FindSectionEntries(pFile, "ColorSettingCommand", 40 /* record bytes */, &entries) &&
      entries.info.dwArray) {
    const ModelSectionInfo& info = entries.info;
    auto* list = static_cast<ColorSettingEntry*>(GlobalAlloc(GPTR, (SIZE_T(info.dwCount) + 1) * sizeof(ColorSettingEntry)));
    if (list) {
      DWORD kept = 0;
      for (DWORD i = 0; i < info.dwCount; ++i) {
        DWORD record = 0;
        if (!capread::EntryOffset(pFile, entries, i, &record) || !record) continue;
        struct {
          CHAR szName[32];
          DWORD dwRows;
          DWORD dwRowOffset;
        } head = {};
        if (!ReadModelBytes(pFile, record, sizeof head, &head)) continue;
        head.szName[31] = 0;
        if (!head.szName[0]) continue;  // an empty name would end the list early
        ColorSettingEntry& entry = list[kept++];
        std::memcpy(entry.szName, head.szName, sizeof entry.szName);
        // The rows the file can hold, at most.
        DWORD rows = capread::BoundCount(pFile, head.dwRowOffset, head.dwRows, sizeof(SettingRow));
        auto* pairs = static_cast<SettingRow*>(GlobalAlloc(GPTR, (SIZE_T(rows) + 1) * sizeof(SettingRow)));
        if (!pairs) continue;
        for (DWORD r = 0; r < rows; ++r) {
          unsigned long long at = head.dwRowOffset + static_cast<unsigned long long>(r) * sizeof(SettingRow);
          if (at > 0xFFFFFFFFull || !ReadModelBytes(pFile, static_cast<DWORD>(at), sizeof(SettingRow), &pairs[r])) break;
          pairs[r].szName[sizeof pairs[r].szName - 1] = 0;
          pairs[r].szValue[sizeof pairs[r].szValue - 1] = 0;
        }
        entry.pRows = pairs;
      }
      pdev->colorSettingCommands = list;
    }
  }
  // Separator page: six sub-records of the default item from byte 8 on.
  if (!capread::FindSectionEntries(pFile, "SeparatorPage", 0, &entries) || !entries.info.dwDefault) return;
  BYTE record[128] = {};
  if (!ReadModelBytes(pFile, entries.info.dwDefault, sizeof record, record)) return;
  std::lock_guard<std::mutex> hold(TextLock());
  EnsureBuilt();
  std::memset(gSeparator, 0, sizeof gSeparator);
  for (int i = 0; i < 6; ++i) {
    const BYTE* sub = record + 8 + 20 * i;
    DWORD labelA, label, face;
    LONG size;
    std::memcpy(&labelA, sub + 4, 4);
    std::memcpy(&label, sub + 8, 4);
    std::memcpy(&face, sub + 12, 4);
    std::memcpy(&size, sub + 16, 4);
    SeparatorTextEntry& e = gSeparator[i];
    if (label) ReadBoundedWString(pFile, label, e.szLabel, 32);
    if (labelA) ReadBoundedString(pFile, labelA, e.szLabelA, 32);
    if (face) ReadBoundedString(pFile, face, e.szFace, 32);
    e.lPointSize = size;
  }
}

void LoadColorAndSeparatorStrings(RenderPdev* pdev) {
  WCHAR path[MAX_PATH];
  if (!pdev || !GetModuleSiblingPath(u"ZEDQ_DEV.VDF", path, MAX_PATH)) return;
  ModelDataFile* file = OpenModelFile(path);
  if (!file) return;
  LoadColorAndSeparatorStringsFrom(pdev, file);
  CloseModelFile(file);
}

void FreeColorSettingCommands(RenderPdev* pdev) {
  if (!pdev || !pdev->colorSettingCommands) return;
  auto* list = static_cast<ColorSettingEntry*>(pdev->colorSettingCommands);
  for (ColorSettingEntry* e = list; e->szName[0]; ++e)
    if (e->pRows) GlobalFree(e->pRows);
  GlobalFree(list);
  pdev->colorSettingCommands = nullptr;
}
