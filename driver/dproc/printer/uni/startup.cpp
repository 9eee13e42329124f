// The attach and detach sequences. Detach is not the reverse of attach: its order is fixed so that
// nothing is freed while something freed later still refers to it.
#include "startup.h"

#include "devicelib.h"
#include "devicelink/authmessages.h"
#include "devicelink/devlinkbind.h"
#include "easyset/sprinstmsg.h"
#include "messagetables.h"
#include "modeldata/versions.h"
#include "settings/controlbinding.h"
#include "settings/devoptions.h"
#include "settings/featurecontrol.h"
#include "settings/pagehints.h"
#include "settings/rules.h"
#include "startpass.h"

#include <cstring>

namespace {

HINSTANCE g_hModuleInst = nullptr;
HINSTANCE g_hDlgResInst = nullptr;
HINSTANCE g_hImgResInst = nullptr;

// A resource module from the module's own folder; null when it cannot be loaded.
HINSTANCE LoadSiblingModule(HINSTANCE hInstance, LPCWSTR pszFileName) {
  WCHAR szPath[MAX_PATH];
  if (!BuildModuleSiblingPath(hInstance, pszFileName, szPath, MAX_PATH)) return nullptr;
  return LoadLibraryW(szPath);
}

void Attach(HINSTANCE hInstance) {
  SetModuleInst(hInstance);
  SetImgResInst(LoadSiblingModule(hInstance, u"ZEDQ_IMG.DLL"));
  SetDlgResInst(LoadSiblingModule(hInstance, u"ZEDQ_DLG.DLL"));
  InitDLNKLock();
  LoadDevLinkLibrary(hInstance);  // a missing client only switches the device web service off
  AllocMessageTables();
  AllocInfoIconBlocks();
  ResetRuleEngineState();
  LoadModelStrings(hInstance);
  std::memset(&g_RuleFileHeader, 0, sizeof g_RuleFileHeader);
  LoadConstraintRules(hInstance, &g_RuleFileHeader);
  BindDeviceLibrary(hInstance);
  g_pFeatureControlTable =
      BuildFeatureControlTable(ControlBindingTable, static_cast<const DevOptionEntry*>(GetDevOptionTable()));
  // The binding-edge row and the rule maps need the capability record.
  if (g_pCmnDevCap) {
    SelectBindingEdgeFeature(g_pCmnDevCap, GetDefaultOemDev());
    BuildRuleIndexMaps(g_pConstraintRules, g_RuleFileHeader.lRuleCount, g_pFeatureControlTable, g_pCmnDevCap);
  }
  LoadDriverVersion(hInstance);
  LoadCommandVersion(hInstance);
  // The header's texts come from a file: terminate them before they are read.
  g_RuleFileHeader.szVersionKey[sizeof g_RuleFileHeader.szVersionKey - 1] = '\0';
  g_RuleFileHeader.szVersionText[sizeof g_RuleFileHeader.szVersionText - 1] = '\0';
  LoadRulesVersion(g_RuleFileHeader.szVersionKey, g_RuleFileHeader.szVersionText);
}

void Detach() {
  FreeMessageTables();
  FreeInfoIconBlocks();
  DestroyInfoIconTips();
  UnloadDevLinkLibrary();
  DeleteDevLinkLock();
  if (g_hImgResInst) FreeLibrary(g_hImgResInst);
  g_hImgResInst = nullptr;
  if (g_hDlgResInst) FreeLibrary(g_hDlgResInst);
  g_hDlgResInst = nullptr;
  FreeConstraintRules(&g_RuleFileHeader);
  FreeRuleIndexMaps();
  FreeModelData();
  FreeFeatureControlTable();
  FreeSprinstErrMsgs();
  UnbindDeviceLibrary();
}

}  // namespace

BOOL ProcessAttachDetach(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    Attach(hInstance);
  } else if (dwReason == DLL_PROCESS_DETACH) {
    Detach();
  }
  return TRUE;
}

void SetModuleInst(HINSTANCE hInstance) {
  g_hModuleInst = hInstance;
}
HINSTANCE GetModuleInst() {
  return g_hModuleInst;
}
void SetDlgResInst(HINSTANCE hInstance) {
  g_hDlgResInst = hInstance;
}
HINSTANCE GetDlgResInst() {
  return g_hDlgResInst;
}
void SetImgResInst(HINSTANCE hInstance) {
  g_hImgResInst = hInstance;
}
HINSTANCE GetImgResInstance() {
  return g_hImgResInst;
}
