// Display-string tables and the writing of their texts into dialogs.
#include "dispstrings.h"

#include <cstdio>
#include <cstring>

#include "modeldata/itemchain.h"
#include "modeldata/versions.h"
#include "textmatch.h"
#include "textmisses.h"

namespace {

constexpr DWORD kKeySize = 128;  // keys of 127 characters and the terminator

// The item's key (up to 127 characters), empty when it has none.
void ReadItemKey(ModelDataFile* pFile, const ModelItem& item, CHAR* pszKey) {
  pszKey[0] = 0;
  if (item.dwKey) ReadBoundedString(pFile, item.dwKey, pszKey, kKeySize);
}

// The item's UTF-16 text (up to 350 characters); FALSE when it has none or it is empty.
BOOL ReadItemText(ModelDataFile* pFile, const ModelItem& item, WCHAR* pszText) {
  pszText[0] = 0;
  return item.dwWText && ReadBoundedWString(pFile, item.dwWText, pszText, MODEL_STRING_SIZE) && pszText[0];
}

void WriteRows(HWND hDlg, const DispStringRow* pTable, bool bCommon) {
  if (!pTable) return;
  for (int row = 0; pTable[row].alControlIds[0] != 0; ++row) {
    const DispStringRow& r = pTable[row];
    if (bCommon && row >= COMMON_ROW_VIEW_FIRST + 1 && row <= COMMON_ROW_VIEW_LAST) continue;
    if (!r.szText[0]) continue;
    for (int i = 0; i < DISP_STRING_IDS && r.alControlIds[i] != 0; ++i) {
      LONG id = r.alControlIds[i];
      if (id == DISP_STRING_NOCONTROL) continue;
      if (row == 0 && !bCommon)
        SetWindowTextW(hDlg, r.szText);
      else
        SetDlgItemTextW(hDlg, id, r.szText);
    }
  }
}

}  // namespace

BOOL LoadDispStringTable(ModelDataFile* pFile, LPCSTR pszSection, DispStringRow* pTable) {
  if (!pTable) return FALSE;
  WCHAR szText[MODEL_STRING_SIZE];
  return WalkSectionItems(pFile, pszSection, [&](const ModelItem& item) {
    CHAR szKey[kKeySize];
    ReadItemKey(pFile, item, szKey);
    if (!szKey[0]) return true;
    for (DispStringRow* row = pTable; row->szKey[0]; ++row) {
      CHAR szRowKey[sizeof row->szKey + 1] = {};
      std::memcpy(szRowKey, row->szKey, sizeof row->szKey);
      if (!EqualNoCaseAscii(szRowKey, szKey)) continue;
      if (ReadItemText(pFile, item, szText)) {
        std::memset(row->szText, 0, sizeof row->szText);
        lstrcpynW(row->szText, szText, DISP_STRING_TEXT);
      }
      break;  // only the first matching row
    }
    return true;
  });
}

BOOL ReplaceDlgDispString(HWND hDlg, const DispStringRow* pTable) {
  WriteRows(hDlg, pTable, false);
  return TRUE;
}

BOOL ReplaceDlgDispStringCmnItem(HWND hDlg, const DispStringRow* pTable, LONG lPageId, void* pContext) {
  WriteRows(hDlg, pTable, true);
  return TRUE;
}

BOOL FindSectionText(ModelDataFile* pFile, LPCSTR pszSection, LPCSTR pszKey, LPWSTR pszOut) {
  if (!pFile || !pszKey || !pszOut) return FALSE;
  BOOL bFound = FALSE;
  WCHAR szText[MODEL_STRING_SIZE];
  WalkSectionItems(pFile, pszSection, [&](const ModelItem& item) {
    CHAR szKey[kKeySize];
    ReadItemKey(pFile, item, szKey);
    if (!EqualNoCaseAscii(szKey, pszKey)) return true;
    if (ReadItemText(pFile, item, szText))
      std::memcpy(pszOut, szText, (lstrlenW(szText) + 1) * sizeof(WCHAR));
    bFound = TRUE;
    return false;
  });
  return bFound;
}

BOOL SetDispStringSingle(HINSTANCE hInstance, LPCSTR pszSection, LPCSTR pszKey, LPWSTR pszOut) {
  WCHAR szPath[MAX_PATH];
  if (!BuildModuleSiblingPath(hInstance, u"ZEDQ_DEV.VDF", szPath, MAX_PATH)) return FALSE;
  ModelDataFile* pFile = OpenModelFile(szPath);
  if (!pFile) return FALSE;
  BOOL bFound = FindSectionText(pFile, pszSection, pszKey, pszOut);
  CloseModelFile(pFile);
  if (!bFound || !pszOut[0]) {
    char name[200];
    std::snprintf(name, sizeof name, "%s %s", pszSection ? pszSection : "", pszKey ? pszKey : "");
    NoteMissingText("DispString", name);
  }
  return bFound;
}

BOOL LoadStringList(ModelDataFile* pFile, LPCSTR pszSection, BYTE* pOut, DWORD dwStride) {
  if (!pOut) return FALSE;
  WCHAR szText[MODEL_STRING_SIZE];
  size_t index = 0;
  return WalkSectionItems(pFile, pszSection, [&](const ModelItem& item) {
    if (ReadItemText(pFile, item, szText))
      std::memcpy(pOut + index * dwStride, szText, (lstrlenW(szText) + 1) * sizeof(WCHAR));
    ++index;
    return true;
  });
}

ULONG_PTR HelpIdsToData(const DWORD* pHelpIds) {
  return reinterpret_cast<ULONG_PTR>(pHelpIds);
}

// --- The common table ----------------------------------------------------------------------------

DispStringRow g_CommonDispStrings[] = {
    {{1130}, u"", "ViewPrinter"},
    {{1130}, u"", "ViewPaper"},
    {{1130}, u"", "ViewCover"},
    {{1130}, u"", "ViewOverlay"},
    {{1130}, u"", "ViewWatermark"},
    {{1130}, u"", "ViewQuality"},
    {{1201}, u"", "PrinterInfoBT"},
    {{1131}, u"", "EasySet"},
    {{DISP_STRING_NOCONTROL}, u"", "EasySetDefaults"},
    {{DISP_STRING_NOCONTROL}, u"", "EasySetUntitled"},
    {{1133}, u"", "SaveEasySet"},
    {{1134}, u"", "EditEasySet"},
    {{1}, u"", "OK"},
    {{2}, u"", "Cancel"},
    {{1032}, u"", "Default"},
    {{9}, u"", "Help"},
    {{0}, u"", ""},
};
