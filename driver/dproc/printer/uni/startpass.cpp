// The start-up pass, in its fixed order.
#include "startpass.h"

#include "devicelink/authmessages.h"
#include "devicelink/uiencryption.h"
#include "easyset/sprinstmsg.h"
#include "framework/pagehelpers.h"
#include "messagetables.h"
#include "modeldata/mediaindex.h"
#include "modeldata/versions.h"
#include "settings/devmodereset.h"
#include "settings/editfields.h"
#include "settings/featurecontrol.h"

namespace {

constexpr DWORD kPaperKeySize = 32;

// Step 5: each message table is loaded while its block is locked.
void LoadAllMessageTables(ModelDataFile* pFile) {
  for (int i = 0; i < MESSAGE_TABLE_COUNT; ++i) {
    MessageTableId id = static_cast<MessageTableId>(i);
    HGLOBAL hTable = GetMessageTableHandle(id);
    WCHAR* pTable = hTable ? static_cast<WCHAR*>(GlobalLock(hTable)) : nullptr;
    if (!pTable) continue;
    LoadMessageTable(pFile, GetMessageTableSection(id), pTable, MESSAGE_ENTRY_LENGTH);
    GlobalUnlock(hTable);
  }
}

}  // namespace

void LoadModelStrings(HINSTANCE hInstance) {
  // 1. The model file beside the module.
  WCHAR szPath[MAX_PATH];
  if (!BuildModuleSiblingPath(hInstance, u"ZEDQ_DEV.VDF", szPath, MAX_PATH)) return;
  ModelDataFile* pFile = OpenModelFile(szPath);
  if (!pFile) return;

  // 2. The capability record.
  g_pCmnDevCap = Load_CmnDevCap(pFile, FEATURE_PASS_UI_MODULE);
  if (!g_pCmnDevCap) {
    CloseModelFile(pFile);
    return;
  }

  // 3. Versions, edit-field rules, default settings, device-option defaults, binding edge and the
  // finishing geometry.
  LoadModelVersions(pFile);
  LoadEditFieldRules(pFile);
  CHAR szPaperKey[kPaperKeySize];
  GetLocaleDefaultPaperKey(szPaperKey, sizeof szPaperKey);
  BuildDefaultOemDev(pFile, szPaperKey, u"ZEDQ_FNT.DLL");
  SetDefaultDevOptionValues(pFile);
  SelectBindingEdgeFeature(g_pCmnDevCap, GetDefaultOemDev());
  ApplyFinishingGeometry(g_pCmnDevCap);

  // 4. The sections of the pages and dialogs.
  LoadPageAndDialogSections(pFile);

  // 5. The six message tables.
  LoadAllMessageTables(pFile);

  // 6. Vendor, consumables, download tool and registry key.
  LoadVendorSections(pFile);

  // 7. The destination tables of the colour dialog types 3 and 4.
  if (g_pCmnDevCap->Dlg_ColorSetting == 3 || g_pCmnDevCap->Dlg_ColorSetting == 4)
    LoadDestinationProfiles(pFile);

  // 8. Texts and tables of the other services.
  LoadSheetTabTooltips(pFile);
  LoadSprinstErrMsgs(pFile);
  LoadUIEncryptionSetting(pFile);
  g_pMediaTypeIndex = LoadMediaTypeIndex(pFile, g_pCmnDevCap);
  LoadAuthMessages(pFile);

  // 9. Close the file, then the locale's paper and the tab paper's defaults.
  CloseModelFile(pFile);
  RefreshDefaultPaper();
  SetTabPaperDefaults();
}

void FreeModelData() {
  Delete_CmnDevCap(g_pCmnDevCap);
  g_pCmnDevCap = nullptr;
  FreeDevOptionTable();
  FreeEditFieldRules();
  FreeMediaTypeIndex(g_pMediaTypeIndex);
  g_pMediaTypeIndex = nullptr;
  FreeAuthMessages();
}

// --- Still to come -------------------------------------------------------------------------------

OEMDEV* GetDefaultOemDev() {
  return nullptr;
}
void BuildDefaultOemDev(ModelDataFile* pFile, LPCSTR pszPaperKey, LPCWSTR pszFontModule) {}
void SetDefaultDevOptionValues(ModelDataFile* pFile) {}
void* GetDevOptionTable() {
  return nullptr;
}
void FreeDevOptionTable() {}
void LoadDestinationProfiles(ModelDataFile* pFile) {}
void SetTabPaperDefaults() {}
