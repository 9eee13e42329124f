#include "modeldata/wmfonts.h"

#include <cstring>

#include "modeldata/capread.h"

namespace {

WatermarkFontName g_Fonts[WATERMARK_FONT_SLOTS] = {u"Arial"};
WatermarkFontName g_Default = u"Arial";

bool EqualNoCase(const CHAR* a, const CHAR* b) { return lstrcmpiA(a, b) == 0; }

}  // namespace

BOOL ReadWatermarkFontNames(ModelDataFile* pFile, WatermarkFontName* pNames, int* pDefault) {
  capread::SectionEntries entries;
  if (!pFile || !pNames || !capread::FindSectionEntries(pFile, "WM_Font", sizeof(ModelItem), &entries) ||
      !entries.info.dwArray)
    return FALSE;
  CHAR szDefault[128] = {};
  GetSectionDefaultKey(pFile, "WM_Font", szDefault, sizeof szDefault);
  std::memset(pNames, 0, sizeof(WatermarkFontName) * WATERMARK_FONT_SLOTS);
  if (pDefault) *pDefault = -1;
  for (DWORD i = 0; i < entries.info.dwCount && i < WATERMARK_FONT_SLOTS; ++i) {
    DWORD dwOffset;
    ModelItem item;
    if (!capread::EntryOffset(pFile, entries, i, &dwOffset) || !ReadModelItem(pFile, dwOffset, &item) || !item.dwKey)
      break;
    CHAR szKey[128];
    capread::ReadKeyword(pFile, item.dwKey, szKey, sizeof szKey);
    if (!szKey[0]) break;
    capread::ReadText(pFile, item.dwWText, pNames[i], WATERMARK_FONT_NAME_SIZE);
    pNames[i][WATERMARK_FONT_NAME_SIZE - 1] = 0;
    if (pDefault && *pDefault < 0 && szDefault[0] && EqualNoCase(szKey, szDefault)) *pDefault = int(i);
  }
  return TRUE;
}

WatermarkFontName* GetWatermarkFontTable() { return g_Fonts; }

LPCWSTR GetDefaultWatermarkFont() { return g_Default; }

LPCWSTR LoadWatermarkFontTable(ModelDataFile* pFile) {
  WatermarkFontName names[WATERMARK_FONT_SLOTS];
  int def = -1;
  if (!ReadWatermarkFontNames(pFile, names, &def)) return nullptr;
  std::memcpy(g_Fonts, names, sizeof g_Fonts);
  if (def < 0) return nullptr;
  std::memcpy(g_Default, names[def], sizeof g_Default);
  return g_Default;
}

void ResetWatermarkFontTable() {
  std::memset(g_Fonts, 0, sizeof g_Fonts);
  std::memcpy(g_Fonts[0], u"Arial", sizeof u"Arial");
  std::memset(g_Default, 0, sizeof g_Default);
  std::memcpy(g_Default, u"Arial", sizeof u"Arial");
}
