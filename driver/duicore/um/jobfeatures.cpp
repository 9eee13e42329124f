// The per-job feature block: the settings that cannot be honoured when a 32-bit application prints
// through the 64-bit host on a connection or an older system, the question that lets the user stop
// such a job, and the hand-over of the block to the rendering core, which switches them off.
#include <cstring>

#include "jobevents.h"
#include "modeldata/modelfile.h"
#include "settings/oemdev.h"

namespace {

#define JOB_FEATURE_ITEMS 13
#define JOB_FEATURE_ITEM_SIZE 708
#define JOB_FEATURE_BLOCK_BYTES (JOB_FEATURE_ITEMS * JOB_FEATURE_ITEM_SIZE)
#define JOB_FEATURE_TEXT_CHARS 350
#define JOB_FEATURE_BODY_CHARS 4552
#define JOB_FEATURE_LINE_CHARS 352

const DWORD kJobFeatureNumbers[JOB_FEATURE_ITEMS] = {201, 202, 203, 204, 205, 206, 207,
                                                     208, 209, 210, 8,   602, 603};

BYTE* AllocJobFeatureBlock() {
  return static_cast<BYTE*>(LocalAlloc(LPTR, JOB_FEATURE_BLOCK_BYTES));
}

void SetFlag(BYTE* pBlock, int index) {
  DWORD one = 1;
  memcpy(pBlock + index * JOB_FEATURE_ITEM_SIZE + 704, &one, 4);
}

BOOL GetFlag(const BYTE* pBlock, int index) {
  DWORD v;
  memcpy(&v, pBlock + index * JOB_FEATURE_ITEM_SIZE + 704, 4);
  return v != 0;
}

WCHAR* ItemText(BYTE* pBlock, int index) {
  return reinterpret_cast<WCHAR*>(pBlock + index * JOB_FEATURE_ITEM_SIZE + 4);
}

BOOL IsStampedVistaOrLater(DWORD dwMajor, DWORD, DWORD dwPlatform) {
  return dwPlatform == VER_PLATFORM_WIN32_NT && dwMajor > 5;
}

BOOL IsHostSplwow64(const OEMDEV* pOem) {
  WCHAR szName[17] = {};
  memcpy(szName, pOem->szHostProgram, sizeof pOem->szHostProgram);
  return lstrcmpiW(szName, u"SPLWOW64.EXE") == 0;
}

BOOL BuildJobFeatureFlags(BYTE* pBlock, const CMNDCDATA* pCmn, const OEMDEV* pOem, HANDLE hPrinter,
                          SHORT nEMFSpool) {
  const BOOL bConnection = pOem->bRemotePrinter == 1;
  const LONG dlg = pCmn->Overlay_DlgType;
  const BOOL bFormRegistration =
      (dlg == 1 && pOem->bCreateForm) ||
      (dlg == 2 && (pOem->nOverlay_Switch_op == 1 || pOem->nOverlay_Switch_op == 4));
  const BOOL bOverlayUse = ((dlg == 1 && pOem->bOverlay) || (dlg == 2 && pOem->nOverlay_Switch_op == 2)) &&
                           pOem->nFormListPos != -1;
  const BOOL bWatermark = pOem->bWmk != 0;
  const BOOL bSeparator = pOem->CoverPrinter.bSeparator && pOem->CoverPrinter.nSeparatorMode;
  const BOOL bCopyProtect =
      pOem->bCopyProtect && pCmn->CopyProtect == 0x100 && pCmn->CopyProtect_DlgType == 1;
  const BOOL bExcel = GetUicExcelJobCtrl(hPrinter) != 0;
  const BOOL bPowerPoint = pOem->bPPTRmvWhiteBkg != 0;
  if (!IsStampedVistaOrLater(pOem->dwOSMajor, pOem->dwOSMinor, pOem->dwOSPlatform)) {
    if (bConnection) {
      if (nEMFSpool) {
        if (bFormRegistration) SetFlag(pBlock, 7);
        if (bOverlayUse) SetFlag(pBlock, 8);
      }
      if (bWatermark) SetFlag(pBlock, 0);
      if (bSeparator) SetFlag(pBlock, 2);
      if (bCopyProtect) SetFlag(pBlock, 3);
    }
    if (bExcel) SetFlag(pBlock, 4);
    if (bPowerPoint) SetFlag(pBlock, 5);
  } else {
    if (bExcel) SetFlag(pBlock, 4);
    if (bPowerPoint) SetFlag(pBlock, 5);
    if (bConnection && bOverlayUse && (nEMFSpool || bWatermark || bSeparator || bCopyProtect))
      SetFlag(pBlock, 8);
  }
  return TRUE;
}

BOOL BuildJobFeatureBlock(BYTE* pBlock, const CMNDCDATA* pCmn, const OEMDEV* pOem, HANDLE hPrinter,
                          SHORT nEMFSpool) {
  if (!pBlock || !pCmn || !pOem || !hPrinter || hPrinter == INVALID_HANDLE_VALUE) return FALSE;
  return BuildJobFeatureFlags(pBlock, pCmn, pOem, hPrinter, nEMFSpool);
}

BOOL LoadJobFeatureTexts(BYTE* pBlock, ModelDataFile* pFile) {
  for (int i = 0; i < JOB_FEATURE_ITEMS; ++i)
    memcpy(pBlock + i * JOB_FEATURE_ITEM_SIZE, &kJobFeatureNumbers[i], 4);
  MessageIdTable ids{pBlock, JOB_FEATURE_ITEM_SIZE, 0, 4, FALSE};
  MessageOutTable out{pBlock, JOB_FEATURE_ITEM_SIZE, 4};
  if (!ReadSelectedMessages(pFile, "MessageStr", JOB_FEATURE_ITEMS, &ids, &out, JOB_FEATURE_TEXT_CHARS))
    return FALSE;
  for (int i = 0; i < JOB_FEATURE_ITEMS; ++i)
    if (!ItemText(pBlock, i)[0]) return FALSE;
  return TRUE;
}

void AppendLine(WCHAR* pszBody, WCHAR* pszLine, const WCHAR* pszPrefix, const WCHAR* pszText, BOOL bNewline) {
  pszLine[0] = 0;
  lstrcpynW(pszLine, pszPrefix, JOB_FEATURE_LINE_CHARS);
  int n = lstrlenW(pszLine);
  lstrcpynW(pszLine + n, pszText, JOB_FEATURE_LINE_CHARS - n);
  n = lstrlenW(pszLine);
  if (bNewline && n < JOB_FEATURE_LINE_CHARS - 1) {
    pszLine[n++] = u'\n';
    pszLine[n] = 0;
  }
  ExpandLineBreaks(pszLine, JOB_FEATURE_LINE_CHARS);
  int used = lstrlenW(pszBody);
  lstrcpynW(pszBody + used, pszLine, JOB_FEATURE_BODY_CHARS - used);
}

BOOL ComposeJobFeatureMessage(BYTE* pBlock, WCHAR** ppszCaption, WCHAR** ppszBody) {
  *ppszCaption = nullptr;
  *ppszBody = nullptr;
  BOOL bAny = FALSE;
  for (int i = 0; i < JOB_FEATURE_ITEMS; ++i) bAny |= GetFlag(pBlock, i);
  if (!bAny) return TRUE;
  WCHAR* pszCaption = static_cast<WCHAR*>(LocalAlloc(LPTR, JOB_FEATURE_TEXT_CHARS * sizeof(WCHAR)));
  WCHAR* pszBody = static_cast<WCHAR*>(LocalAlloc(LPTR, JOB_FEATURE_BODY_CHARS * sizeof(WCHAR)));
  WCHAR* pszLine = static_cast<WCHAR*>(LocalAlloc(LPTR, JOB_FEATURE_LINE_CHARS * sizeof(WCHAR)));
  if (!pszCaption || !pszBody || !pszLine) {
    if (pszCaption) LocalFree(pszCaption);
    if (pszBody) LocalFree(pszBody);
    if (pszLine) LocalFree(pszLine);
    return FALSE;
  }
  lstrcpynW(pszCaption, ItemText(pBlock, 10), JOB_FEATURE_TEXT_CHARS);
  AppendLine(pszBody, pszLine, u"", ItemText(pBlock, 11), FALSE);
  for (int i = 0; i < JOB_FEATURE_ITEMS; ++i)
    if (GetFlag(pBlock, i)) AppendLine(pszBody, pszLine, u"", ItemText(pBlock, i), TRUE);
  AppendLine(pszBody, pszLine, u"\n", ItemText(pBlock, 12), TRUE);
  LocalFree(pszLine);
  *ppszCaption = pszCaption;
  *ppszBody = pszBody;
  return TRUE;
}

void FreeJobFeatureMessage(WCHAR* pszCaption, WCHAR* pszBody) {
  if (pszCaption) LocalFree(pszCaption);
  if (pszBody) LocalFree(pszBody);
}

// Keeps the block in the core and applies it there.
BOOL HandOverBlock(HDC hdc, BYTE* pBlock) {
  if (SendRenderEscape(hdc, 0x3001A, JOB_FEATURE_BLOCK_BYTES, pBlock) <= 0) return FALSE;
  SendRenderEscape(hdc, 0x3001C, 0, nullptr);
  return TRUE;
}

BOOL IsSplwow64Process() {
  WCHAR szPath[MAX_PATH] = {};
  if (!GetModuleFileNameW(nullptr, szPath, MAX_PATH)) return FALSE;
  szPath[MAX_PATH - 1] = 0;
  const WCHAR* pszName = szPath;
  for (const WCHAR* p = szPath; *p; ++p)
    if (*p == u'\\' || *p == u'/' || *p == u':') pszName = p + 1;
  return lstrcmpiW(pszName, u"SPLWOW64.EXE") == 0;
}

}  // namespace

INT ConfirmJobFeatures(HANDLE hPrinter, HDC hdc) {
  if (!IsSplwow64Process()) return 0;
  WCHAR szPath[MAX_PATH];
  if (!BuildUicSiblingPath(u"ZEDQ_DEV.VDF", szPath, MAX_PATH)) return 0;
  ModelDataFile* pFile = OpenModelFile(szPath);
  if (!pFile) return 0;
  INT result = 0;
  WCHAR szVendor[260];
  BYTE* pBlock = nullptr;
  WCHAR* pszCaption = nullptr;
  WCHAR* pszBody = nullptr;
  if (ReadPrcCompanyName(szVendor, 260)) {
    PdevCopy copy(hdc);
    if (copy.ok() && copy.devOption()->nDisplayConstMsg) {
      pBlock = AllocJobFeatureBlock();
      if (pBlock &&
          BuildJobFeatureBlock(pBlock, g_pUicCmnDevCap, copy.oem(), hPrinter, copy.devOption()->nEMFSpool)) {
        BOOL bSend = TRUE;
        if (LoadJobFeatureTexts(pBlock, pFile)) {
          if (!ComposeJobFeatureMessage(pBlock, &pszCaption, &pszBody) || !pszBody) {
            bSend = FALSE;
          } else if (MessageBoxW(GetActiveWindow(), pszBody, pszCaption,
                                 MB_YESNO | MB_ICONINFORMATION | MB_DEFBUTTON2) == IDNO) {
            SendRenderEscape(hdc, 0x40032, 0, nullptr);
            bSend = FALSE;
            result = 1;
          }
        }
        if (bSend && SendRenderEscape(hdc, 0x3001A, JOB_FEATURE_BLOCK_BYTES, pBlock) > 0) {
          SendRenderEscape(hdc, 0x3001C, 0, nullptr);
          SendRenderEscape(hdc, 0x3001B, 0, nullptr);
        }
      }
    }
  }
  CloseModelFile(pFile);
  FreeJobFeatureMessage(pszCaption, pszBody);
  if (pBlock) LocalFree(pBlock);
  return result;
}

INT ResendJobFeaturesOnReset(HANDLE hPrinter, HDC hdc, PVOID pvIn) {
  if (!pvIn) return 0;
  const DEVMODEW* pNew = *static_cast<DEVMODEW* const*>(pvIn);
  WCHAR szVendor[260];
  if (!pNew || !ReadPrcCompanyName(szVendor, 260) || !IsValidDevModeObject(pNew)) return 0;
  const OEMDEV* pNewOem = &reinterpret_cast<const DevModeObject*>(pNew)->oem;
  if (!IsHostSplwow64(pNewOem)) return 0;
  PdevCopy copy(hdc);
  if (!copy.ok()) return 0;
  BYTE* pBlock = AllocJobFeatureBlock();
  INT result = 0;
  if (pBlock &&
      BuildJobFeatureBlock(pBlock, g_pUicCmnDevCap, pNewOem, hPrinter, copy.devOption()->nEMFSpool)) {
    SendRenderEscape(hdc, 0x3001B, 0, nullptr);
    result = HandOverBlock(hdc, pBlock) ? 1 : 0;
  }
  if (pBlock) LocalFree(pBlock);
  return result;
}

INT ResendJobFeatures(HANDLE hPrinter, HDC hdc) {
  WCHAR szVendor[260];
  if (!ReadPrcCompanyName(szVendor, 260)) return 0;
  PdevCopy copy(hdc);
  if (!copy.ok() || !IsHostSplwow64(copy.oem())) return 0;
  BYTE* pBlock = AllocJobFeatureBlock();
  INT result = 0;
  if (pBlock &&
      BuildJobFeatureBlock(pBlock, g_pUicCmnDevCap, copy.oem(), hPrinter, copy.devOption()->nEMFSpool))
    result = HandOverBlock(hdc, pBlock) ? 1 : 0;
  if (pBlock) LocalFree(pBlock);
  return result;
}
