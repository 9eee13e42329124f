// Numbered texts of a model-data section picked by an id table, and the written line breaks of
// model texts turned into real ones.
#include <cstring>

#include "modeldata/modelfile.h"
#include "uic.h"

namespace {

constexpr DWORD kMaxModelText = 350;

LONG ReadId(const MessageIdTable& ids, DWORD j) {
  const BYTE* p = static_cast<const BYTE*>(ids.pBase) + j * ids.dwStride + ids.dwIdOffset;
  switch (ids.dwIdWidth) {
    case 1:
      return ids.bSigned ? LONG(static_cast<signed char>(*p)) : LONG(*p);
    case 2: {
      WORD w;
      memcpy(&w, p, 2);
      return ids.bSigned ? LONG(SHORT(w)) : LONG(w);
    }
    default: {
      LONG l;
      memcpy(&l, p, 4);
      return l;
    }
  }
}

}  // namespace

BOOL ReadSelectedMessages(ModelDataFile* pFile, LPCSTR pszSection, DWORD dwCount, const MessageIdTable* pIds,
                          const MessageOutTable* pOut, DWORD cchMax) {
  if (!pFile || !pszSection || !pIds || !pOut) return FALSE;
  DWORD dwSection = FindModelSection(pFile, pszSection);
  ModelSection header{};
  ModelSectionInfo info{};
  if (!dwSection || !ReadSectionHeader(pFile, dwSection, &header) ||
      !ReadSectionInfo(pFile, dwSection + sizeof(ModelSection), &info))
    return FALSE;
  for (DWORD j = 0; j < dwCount; ++j)
    memset(static_cast<BYTE*>(pOut->pBase) + j * pOut->dwStride + pOut->dwOffset, 0, cchMax * sizeof(WCHAR));
  if (!cchMax) return TRUE;
  DWORD dwPlaced = 0;
  DWORD dwItem = header.dwFirstItem;
  // The walk is bounded by the section's item count, so a looping chain ends.
  for (DWORD n = 0; dwItem && n <= info.dwCount && dwPlaced < dwCount; ++n) {
    ModelItem item{};
    if (!ReadModelItem(pFile, dwItem, &item)) break;
    CHAR szKey[MODEL_STRING_SIZE] = {};
    if (ReadModelString(pFile, item.dwKey, szKey)) {
      LONG nNumber = ParseFirstNumber(szKey);
      for (DWORD j = 0; j < dwCount; ++j) {
        if (ReadId(*pIds, j) != nNumber) continue;
        WCHAR szText[kMaxModelText + 1] = {};
        ReadModelWString(pFile, item.dwWText, szText);
        WCHAR* pSlot = reinterpret_cast<WCHAR*>(static_cast<BYTE*>(pOut->pBase) + j * pOut->dwStride + pOut->dwOffset);
        DWORD cch = DWORD(lstrlenW(szText));
        if (cch > cchMax - 1) cch = cchMax - 1;
        memcpy(pSlot, szText, cch * sizeof(WCHAR));
        pSlot[cch] = 0;
        ++dwPlaced;
        break;
      }
    }
    dwItem = item.dwNext;
  }
  return TRUE;
}

void ExpandLineBreaks(WCHAR* pszText, DWORD cch) {
  if (!pszText) return;
  for (DWORD i = 0; i + 1 < cch; ++i) {
    if (pszText[i] == u'\\' && pszText[i + 1] == u'n') {
      pszText[i] = u' ';
      pszText[i + 1] = u'\n';
      ++i;
    }
  }
}
