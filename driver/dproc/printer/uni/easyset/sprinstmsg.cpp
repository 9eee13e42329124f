// Loading and looking up the installer interface's message texts.
#include "easyset/sprinstmsg.h"

#include "modeldata/itemchain.h"

#include "textmatch.h"

namespace {

constexpr DWORD kCodeRows = 16;      // rows 0 to 15 hold the texts of codes 0 to 15
constexpr DWORD kOtherCodeRow = 16;  // "ERMSG_XX"
constexpr DWORD kKeySize = 128;      // the key is read into 128 bytes

}  // namespace

SprinstMessageRow SprinstMessageTable[18] = {
    {"ERMSG_00", nullptr, nullptr}, {"ERMSG_01", nullptr, nullptr}, {"ERMSG_02", nullptr, nullptr},
    {"ERMSG_03", nullptr, nullptr}, {"ERMSG_04", nullptr, nullptr}, {"ERMSG_05", nullptr, nullptr},
    {"ERMSG_06", nullptr, nullptr}, {"ERMSG_07", nullptr, nullptr}, {"ERMSG_08", nullptr, nullptr},
    {"ERMSG_09", nullptr, nullptr}, {"ERMSG_10", nullptr, nullptr}, {"ERMSG_11", nullptr, nullptr},
    {"ERMSG_12", nullptr, nullptr}, {"ERMSG_13", nullptr, nullptr}, {"ERMSG_14", nullptr, nullptr},
    {"ERMSG_15", nullptr, nullptr}, {"ERMSG_XX", nullptr, nullptr}, {"", nullptr, nullptr},
};

void LoadSprinstErrMsgs(ModelDataFile* pFile) {
  if (!pFile) return;
  // Every item of the chain (the walk is bounded, so a looping chain ends).
  WalkSectionItems(pFile, "DDFUM_ErrMsg", [&](const ModelItem& item) {
    CHAR szKey[kKeySize];
    if (item.dwKey == 0 || !ReadBoundedString(pFile, item.dwKey, szKey, sizeof szKey)) return true;
    for (SprinstMessageRow* row = SprinstMessageTable; row->pszKey[0]; ++row) {
      if (row->pszText || !EqualNoCaseAscii(row->pszKey, szKey)) continue;
      HGLOBAL hText = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SPRINST_MESSAGE_TEXT_SIZE);
      CHAR* pszText = hText ? static_cast<CHAR*>(GlobalLock(hText)) : nullptr;
      if (!pszText) {
        if (hText) GlobalFree(hText);
        continue;
      }
      // The byte-string form of the text, cut to the buffer.
      if (item.dwText != 0) ReadBoundedString(pFile, item.dwText, pszText, SPRINST_MESSAGE_TEXT_SIZE);
      row->hText = hText;
      row->pszText = pszText;
    }
    return true;
  });
}

void FreeSprinstErrMsgs() {
  for (SprinstMessageRow* row = SprinstMessageTable; row->pszKey[0]; ++row) {
    if (row->hText) {
      GlobalUnlock(row->hText);
      GlobalFree(row->hText);
    }
    row->hText = nullptr;
    row->pszText = nullptr;
  }
}

LPCSTR GetSprinstErrorText(DWORD dwCode) {
  if (dwCode < kCodeRows && SprinstMessageTable[dwCode].pszText) return SprinstMessageTable[dwCode].pszText;
  if (SprinstMessageTable[kOtherCodeRow].pszText) return SprinstMessageTable[kOtherCodeRow].pszText;
  return "";
}
