// The printer binding-edge option lists.
#include "settings/bindingedges.h"

#include <cstring>

#include "modeldata/capread.h"

namespace {

constexpr OptionEntry MakeEdge(const char* key, LONG value) {
  OptionEntry e{};
  e.dwSize = sizeof(OptionEntry);
  for (int i = 0; key[i] && i < OPTION_KEYWORD_SIZE - 1; ++i) e.szKeyword[i] = key[i];
  e.nValue = value;
  e.wIconId = OPTION_ICON_DEFAULT;
  return e;
}

const OptionEntry kPortrait[BINDING_EDGE_TABLE_ROWS] = {
    MakeEdge("LongEdgeLeft", 0), MakeEdge("LongEdgeRight", 1), MakeEdge("ShortEdgeTop", 6),
    MakeEdge("ShortEdgeBottom", 7), OptionEntry{}};
const OptionEntry kLandscape[BINDING_EDGE_TABLE_ROWS] = {
    MakeEdge("LongEdgeTop", 2), MakeEdge("LongEdgeBottom", 3), MakeEdge("ShortEdgeLeft", 4),
    MakeEdge("ShortEdgeRight", 5), OptionEntry{}};
OptionEntry g_Portrait[BINDING_EDGE_TABLE_ROWS] = {
    kPortrait[0], kPortrait[1], kPortrait[2], kPortrait[3], {}};
OptionEntry g_Landscape[BINDING_EDGE_TABLE_ROWS] = {
    kLandscape[0], kLandscape[1], kLandscape[2], kLandscape[3], {}};

const OptionEntry* BuiltIn(LPCSTR pszSection) {
  if (!pszSection) return nullptr;
  if (capread::EqualNoCase(pszSection, "BindingEdge_PRN_Portrait")) return kPortrait;
  if (capread::EqualNoCase(pszSection, "BindingEdge_PRN_Landscape")) return kLandscape;
  return nullptr;
}

}  // namespace

OptionEntry* GetBindingEdgeTable(LPCSTR pszSection) {
  const OptionEntry* p = BuiltIn(pszSection);
  return p == kPortrait ? g_Portrait : p == kLandscape ? g_Landscape : nullptr;
}

const OptionEntry* FindBuiltInBindingEdge(LPCSTR pszSection, LPCSTR pszKeyword) {
  const OptionEntry* rows = BuiltIn(pszSection);
  for (int i = 0; rows && pszKeyword && rows[i].szKeyword[0]; ++i) {
    CHAR szKey[OPTION_KEYWORD_SIZE + 1] = {};
    std::memcpy(szKey, rows[i].szKeyword, OPTION_KEYWORD_SIZE);
    if (capread::EqualNoCase(szKey, pszKeyword)) return &rows[i];
  }
  return nullptr;
}

void ResetBindingEdgeTables() {
  std::memcpy(g_Portrait, kPortrait, sizeof g_Portrait);
  std::memcpy(g_Landscape, kLandscape, sizeof g_Landscape);
}
