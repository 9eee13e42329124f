// The start-up pass, in its fixed order.
#include "startpass.h"

#include "settings/controlbinding.h"

#include "devicelink/authmessages.h"
#include "devicelink/cipher/drivercipher.h"
#include "devicelink/uiencryption.h"
#include "devicelink/userauthstore.h"
#include "easyset/sprinstmsg.h"
#include "framework/pagehelpers.h"
#include "dialogstrings.h"
#include "messagetables.h"
#include "modeldata/mediaindex.h"
#include "modeldata/optiontables.h"
#include "modeldata/versions.h"
#include "settings/defaults.h"
#include "settings/devmodereset.h"
#include "settings/devoptions.h"
#include "settings/editfields.h"
#include "settings/featurecontrol.h"
#include "settings/oemdevcore.h"
#include "starttables.h"
#include "starttexts.h"
#include "startwatermarks.h"
#include "startup.h"

namespace {

constexpr DWORD kPaperKeySize = 32;

// The process's default records, built once by the pass and read by the pages and the exports.
struct DefaultRecords {
  bool built = false;
  OEMDEV oemDev;
  DEVOPTION devOption;
  DevOptionEntry* pDevOptionTable = nullptr;
};
DefaultRecords g_defaults;

}  // namespace

void LoadModelStrings(HINSTANCE hInstance) {
  // A pass starts from the built-in texts and lists.
  ResetStartTexts();
  ResetDefaultWatermarks();
  // 1. The model file beside the module.
  WCHAR szPath[MAX_PATH];
  if (!BuildModuleSiblingPath(hInstance, u"ZEDQ_DEV.VDF", szPath, MAX_PATH)) return;
  // The tables filled on first use keep the file's image after the pass lets go of it.
  SharedModelFile file(OpenModelFile(szPath));
  ModelDataFile* pFile = file.get();
  if (!pFile) return;

  // 2. The capability record.
  g_pCmnDevCap = Load_CmnDevCap(pFile, FEATURE_PASS_UI_MODULE);
  if (!g_pCmnDevCap) return;

  // 3. Versions, edit-field rules, default settings, device-option defaults, binding edge and the
  // finishing geometry.
  LoadModelVersions(pFile);
  LoadEditFieldRules(pFile, g_pCmnDevCap);
  CHAR szPaperKey[kPaperKeySize];
  GetLocaleDefaultPaperKeyFor(g_pCmnDevCap, pFile, szPaperKey, sizeof szPaperKey);
  BuildDefaultOemDev(pFile, szPaperKey, u"ZEDQ_FNT.DLL");
  SetDefaultUserOutputMethod(GetDefaultOemDev()->nOutputMethod);
  ApplyExcelJobCtrlDefault(pFile, g_pCmnDevCap);
  SetDefaultDevOptionValues(pFile, szPaperKey);
  SelectBindingEdgeFeature(g_pCmnDevCap, GetDefaultOemDev());
  SelectCoverModeTables(g_pCmnDevCap);
  ApplyFinishingGeometry(g_pCmnDevCap);

  // 4. The sections of the pages and dialogs.
  LoadPageAndDialogSections(pFile, file);

  // 5. The six message tables, each filled when it is first read.
  LoadMessageTablesOnFirstUse(file);

  // 6. Vendor, consumables, download tool and registry key.
  LoadVendorSections(pFile);

  // 7. The destination tables of the colour dialog types 3 and 4.
  if (g_pCmnDevCap->Dlg_ColorSetting == 3 || g_pCmnDevCap->Dlg_ColorSetting == 4)
    LoadDestinationProfiles(pFile);

  // 8. Texts and tables of the other services.
  LoadSheetTabTooltips(pFile);
  LoadSprinstErrMsgs(pFile);
  LoadUIEncryptionSetting(pFile);
  LoadDriverCipherKeys(pFile);
  g_pMediaTypeIndex = LoadMediaTypeIndex(pFile, g_pCmnDevCap);
  LoadAuthMessages(pFile);

  // 9. Close the file, then the locale's paper and the tab paper's defaults. The file's image
  // stays in memory for the tables that still owe loads and serves the locale's paper, which
  // would otherwise read the whole file again.
  CloseModelFileHandle(pFile);
  RefreshDefaultPaperFrom(pFile);
  file.reset();
  SetTabPaperDefaults();
}

void FreeModelData() {
  // The dialogs' texts go with the data they were read from (and with any load still owed).
  ResetDialogDispStrings();
  DetachPerPageCapabilityLists();
  Delete_CmnDevCap(g_pCmnDevCap);
  g_pCmnDevCap = nullptr;
  FreeDevOptionTable();
  FreeEditFieldRules();
  FreeMediaTypeIndex(g_pMediaTypeIndex);
  g_pMediaTypeIndex = nullptr;
  FreeAuthMessages();
  ResetDriverCipherKeys();
}

OEMDEV* GetDefaultOemDev() {
  return g_defaults.built ? &g_defaults.oemDev : nullptr;
}

const DEVOPTION* GetDefaultDevOption() {
  return g_defaults.built ? &g_defaults.devOption : nullptr;
}

void BuildDefaultOemDev(ModelDataFile* pFile, LPCSTR pszPaperKey, LPCWSTR pszFontModule) {
  InitBuiltInOemDev(&g_defaults.oemDev);
  BuildDefaultOemDevFrom(pFile, g_pCmnDevCap, pszPaperKey, &g_defaults.oemDev);
  WCHAR szFontModule[MAX_PATH];
  if (BuildModuleSiblingPath(GetModuleInst(), pszFontModule, szFontModule, MAX_PATH))
    LoadFontSubstitutes(szFontModule, pFile, &g_defaults.oemDev);
  SetOemDevChecksum(&g_defaults.oemDev);
  g_defaults.built = true;
}

void SetDefaultDevOptionValues(ModelDataFile* pFile, LPCSTR pszPaperKey) {
  InitBuiltInDevOption(&g_defaults.devOption);
  SetDefaultDevOptionValuesInto(pFile, g_pCmnDevCap, pszPaperKey, &g_defaults.devOption);
  FreeDevOptionTableRows(g_defaults.pDevOptionTable);
  g_defaults.pDevOptionTable = LoadDeviceOptions(pFile, g_pCmnDevCap, &g_defaults.devOption);
}

void* GetDevOptionTable() {
  return g_defaults.pDevOptionTable;
}

void FreeDevOptionTable() {
  FreeDevOptionTableRows(g_defaults.pDevOptionTable);
  g_defaults.pDevOptionTable = nullptr;
  g_defaults.built = false;
}

// The destination tables of the colour dialog (text, images, graphics).
void LoadDestinationProfiles(ModelDataFile* pFile) {
  // Text, images and graphics in turn.
  static const int kKinds[] = {1, 2, 4};
  for (int kind : kKinds) LoadDestinationProfiles(pFile, kind);
}
