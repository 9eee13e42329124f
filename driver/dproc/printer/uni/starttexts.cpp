// Texts of the start-up pass outside the display-string tables, and the binding-edge names.
#include "starttexts.h"

#include <cstring>

#include "dispstrings.h"
#include "modeldata/itemchain.h"
#include "optionnames.h"
#include "settings/bindingedges.h"
#include "textmatch.h"

namespace {

WCHAR g_aszCopyright[COPYRIGHT_NOTICES][COPYRIGHT_NOTICE_SIZE];
WCHAR g_szNoOverlay[MODEL_STRING_SIZE] = u"<None>";
WCHAR g_szPageNumberPreview[MODEL_STRING_SIZE];

// The key starts with the word (ASCII case ignored over the word's length).
bool StartsWithNoCase(const CHAR* pszKey, const char* pszWord) {
  for (; *pszWord; ++pszKey, ++pszWord)
    if (!*pszKey || LowerAsciiChar(*pszKey) != LowerAsciiChar(*pszWord)) return false;
  return true;
}

}  // namespace

LPCWSTR GetCopyrightNotice(int nLine) {
  return nLine >= 0 && nLine < COPYRIGHT_NOTICES ? g_aszCopyright[nLine] : nullptr;
}

LPCWSTR GetNoOverlayName() {
  return g_szNoOverlay;
}
LPCWSTR GetPageNumberPreviewText() {
  return g_szPageNumberPreview;
}

void LoadVersionNoticeTexts(ModelDataFile* pFile) {
  static const char* const kKeys[COPYRIGHT_NOTICES] = {"Copyright1", "Copyright2", "Copyright3"};
  WalkSectionItems(pFile, "Dlg_VersionInfo", [&](const ModelItem& item) {
    CHAR szKey[128] = {};
    if (item.dwKey) ReadBoundedString(pFile, item.dwKey, szKey, sizeof szKey);
    for (int i = 0; i < COPYRIGHT_NOTICES; ++i) {
      if (!StartsWithNoCase(szKey, kKeys[i])) continue;
      std::memset(g_aszCopyright[i], 0, sizeof g_aszCopyright[i]);
      if (item.dwWText) ReadBoundedWString(pFile, item.dwWText, g_aszCopyright[i], COPYRIGHT_NOTICE_SIZE);
      break;
    }
    return true;
  });
}

void LoadBindingEdgeNames(ModelDataFile* pFile) {
  static const OptionKeyword kPortrait[] = {
      {"LongEdgeLeft", 0}, {"LongEdgeRight", 1}, {"ShortEdgeTop", 6}, {"ShortEdgeBottom", 7}};
  static const OptionKeyword kLandscape[] = {
      {"LongEdgeTop", 2}, {"LongEdgeBottom", 3}, {"ShortEdgeLeft", 4}, {"ShortEdgeRight", 5}};
  struct Edges {
    const char* pszSection;
    const OptionKeyword* pKnown;
  } const kLists[] = {{"BindingEdge_PRN_Portrait", kPortrait}, {"BindingEdge_PRN_Landscape", kLandscape}};
  for (const Edges& e : kLists) {
    OptionEntry* pRows = GetBindingEdgeTable(e.pszSection);
    if (!pRows) continue;
    std::memset(pRows, 0, sizeof(OptionEntry) * BINDING_EDGE_TABLE_ROWS);
    BuildKeywordRows(pFile, e.pszSection, pRows, sizeof(OptionEntry), e.pKnown, 4,
                     BINDING_EDGE_TABLE_ROWS - 1);
  }
}

void LoadStartTexts(ModelDataFile* pFile) {
  FindSectionText(pFile, "DPE_PN_Preview", "DPE_PN_Preview_PageNum", g_szPageNumberPreview);
  LoadStringList(pFile, "Overlay", reinterpret_cast<BYTE*>(g_szNoOverlay), 0);
}

void ResetStartTexts() {
  std::memset(g_aszCopyright, 0, sizeof g_aszCopyright);
  std::memset(g_szNoOverlay, 0, sizeof g_szNoOverlay);
  lstrcpynW(g_szNoOverlay, u"<None>", MODEL_STRING_SIZE);
  std::memset(g_szPageNumberPreview, 0, sizeof g_szPageNumberPreview);
  ResetBindingEdgeTables();
}
