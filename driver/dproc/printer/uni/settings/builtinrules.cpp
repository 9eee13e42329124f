// The built-in rules and the fixed steps that the constraint engine runs at fixed places of its
// pass.
#include "settings/builtinrules.h"

#include <cstring>
#include <initializer_list>

#include "devicelib.h"
#include "messagetables.h"
#include "modeldata/optionrows.h"
#include "settings/conflicts.h"
#include "settings/constraintmsgs.h"
#include "settings/disabledreasons.h"
#include "settings/engine.h"
#include "settings/optionlookup.h"
#include "settings/pagehints.h"
#include "settings/papergeometry.h"
#include "settings/ruleenv.h"
#include "settings/ruleeval.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"
#include "textmatch.h"

namespace {

constexpr LONG kChangeListItems = 11;  // the most changes one producer records, and the end item

bool SameFileName(LPCWSTR a, LPCWSTR b) {
  for (;; ++a, ++b) {
    if (LowerAsciiChar(*a) != LowerAsciiChar(*b)) return false;
    if (!*a) return true;
  }
}

// Appends ChgMessageStr entry n when it is not empty.
void AddEntry(const WCHAR* pTable, LONG n, LPWSTR pszText, DWORD cchText) {
  LPCWSTR p = GetMessageEntry(pTable, n);
  if (p && p[0]) AppendHintLine(pszText, cchText, p);
}

// The heading step: on an empty text, entry 1 without its last two characters.
void HeadingStep(const WCHAR* pTable, LPWSTR pszText, DWORD cchText) {
  if (pszText[0]) return;
  AppendHintLine(pszText, cchText, GetMessageEntry(pTable, 1));
  const int n = lstrlenW(pszText);
  if (n >= 2) pszText[n - 2] = 0;
}

// The staple or punch row of an option id, null when none.
const FinishingEntry* FinishingRow(const void* pList, LONG lOptionId) {
  const BYTE* p = static_cast<const BYTE*>(pList);
  if (!p) return nullptr;
  DWORD size;
  std::memcpy(&size, p, 4);
  if (size < sizeof(FinishingEntry)) return nullptr;
  for (; p[4]; p += size) {
    const FinishingEntry* e = reinterpret_cast<const FinishingEntry*>(p);
    if (static_cast<BYTE>(e->head.nValue) == static_cast<BYTE>(lOptionId)) return e;
  }
  return nullptr;
}

// The four values of a binding position (15, 16, 17), null for another position.
const LONG* PositionValues(const FinishingEntry* e, LONG lPosition) {
  if (!e || lPosition < 15 || lPosition > 17) return nullptr;
  return &e->alValues[(lPosition - 15) * 4];
}

// The sheet's state the rules read.
struct RuleState {
  LPPROPSHEETPAGEW page;
  OEMDEV* o;
  DEVOPTION* d;
  const CMNDCDATA* m;
  SheetRuleFields* fields;
  bool bEmf;     // model EMF spooling and the printer's EMF spooling switch
  bool bHost32;  // the host is SPLWOW64.EXE
};

bool LoadState(HWND hPage, RuleState* s) {
  s->page = GetEnginePage(hPage);
  s->o = GetSheetOemDev(s->page);
  s->d = GetSheetDevOption(s->page);
  s->m = g_pCmnDevCap;
  s->fields = GetSheetRuleFields(s->page);
  if (!s->o || !s->m) return false;
  s->bEmf = s->m->EMFSpool && s->d && s->d->nEMFSpool;
  s->bHost32 = IsSplWow64Host();
  return true;
}

WORD DocPaper(const RuleState& s) {
  return s.fields ? static_cast<WORD>(s.fields->nDocPaperCode) : 0;
}
WORD OutPaper(const RuleState& s) {
  return s.fields ? static_cast<WORD>(s.fields->nOutPaperCode) : 0;
}

// Records a change of the feature of a control when its row has a bound field.
void Record(BuiltInChange* pList, LONG* pUsed, LONG lControl, LONG lValue, LONG lRow = -1) {
  if (!pList || *pUsed >= kChangeListItems - 1 || !g_pFeatureControlTable) return;
  if (lRow <= 0) lRow = FindFeatureByControl(g_pFeatureControlTable, lControl);
  if (lRow < 0 || !g_pFeatureControlTable[lRow].pBoundField) return;
  BuiltInChange& c = pList[(*pUsed)++];
  c.dwControl = static_cast<DWORD>(lControl);
  c.pField = g_pFeatureControlTable[lRow].pBoundField;
  c.lFieldType = g_pFeatureControlTable[lRow].lFieldType;
  c.lValue = lValue;
  c.lRow = lRow;
}

bool IsPosterNup(const OEMDEV* o) {
  return o->bNup && o->nNup >= 7 && o->nNup <= 9;
}

bool OverlayWithWatermarkRule(const RuleState& s) {
  return g_EngineEnv.bConnection && g_EngineEnv.bUICoreSheet && g_EngineEnv.bVistaOrLater && s.o->bOverlay &&
         (s.o->bWmk || s.o->CoverPrinter.bSeparator || (s.o->bCopyProtect && s.m->CopyProtect == 256));
}

bool TonerSaveRule(const RuleState& s, WORD wCtrl) {
  return wCtrl == 1164 && g_EngineEnv.bUICoreSheet && s.m->CopyProtect == 256 &&
         s.m->CopyProtect_DriverDlg == 1 && s.m->CopyProtect_DlgType == 1 && s.o->bTonerSave &&
         s.o->bCopyProtect;
}

bool BlankRatioRule(const RuleState& s, WORD wCtrl) {
  return (wCtrl == 1208 || wCtrl == 1149) && g_EngineEnv.bVistaOrLater && s.m->ChkBlankRatio &&
         s.o->bChkBlankRatio && (s.o->bWmk || s.o->CoverPrinter.bSeparator);
}

bool PosterZoomRule(const RuleState& s, WORD wCtrl) {
  return (wCtrl == 1228 || wCtrl == 1227) && IsPosterNup(s.o) && s.m->Poster && !s.o->bScaleAuto;
}

bool PosterNupRule(const RuleState& s, WORD wCtrl) {
  return wCtrl == 1779 && IsPosterNup(s.o) && s.m->Poster && !s.o->bScaleAuto;
}

bool OverlayPagesRule(const RuleState& s, WORD wCtrl) {
  return s.m->SoftOverlay_DlgType == 2 && wCtrl == 3168 && s.o->bEnable2p && s.o->nOverlay != 2;
}

bool LargePaperRule(const RuleState& s, WORD wCtrl) {
  return wCtrl == 1000 && s.m->UseLargeCustomPaper && IsLargeCustomInputPaper(s.m, s.o) &&
         (s.o->nOutPaperSize == 357 || s.o->nOutPaperSize == 358);
}

bool CopyProtectColourRule(const RuleState& s, WORD wCtrl) {
  return (wCtrl == 1060 || wCtrl == 1061 || wCtrl == 1833) && s.m->CopyProtect == 256 &&
         (s.o->nColorMode == 1 || s.o->nColorMode == 2) && s.o->nCPE_CP_Color != 1;
}

bool BookletOverlayRule(const RuleState& s, WORD wCtrl) {
  return wCtrl == 1286 && s.m->BookletPrint && (s.o->nDuplex == 3 || s.o->nDuplex == 4) && s.o->bOverlay;
}

LONG DefaultPaperCode() {
  const OEMDEV* p = GetDefaultOemDev();
  return p ? p->nPaperSize : 0;
}

void SelectComboValue(HWND hPage, LONG lCtrl, LONG lValue) {
  HWND h = GetDlgItem(hPage, lCtrl);
  if (!h) return;
  const LRESULT n = SendMessageW(h, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    const BYTE* p = reinterpret_cast<const BYTE*>(SendMessageW(h, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    if (!p || p == reinterpret_cast<const BYTE*>(-1)) continue;
    LONG v;
    std::memcpy(&v, p + 36, 4);
    if (v == lValue) {
      SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
}

}  // namespace

// --- Host program -----------------------------------------------------------------------------

namespace {

// The host program's path kept for one evaluation, which asks for it for several icons and rules.
bool g_bHostPathKept = false;
WCHAR g_szHostPath[520];

}  // namespace

void KeepHostModulePath(BOOL bKeep) {
  g_bHostPathKept = false;
  if (!bKeep) return;
  std::memset(g_szHostPath, 0, sizeof g_szHostPath);
  g_bHostPathKept = GetModuleFileNameW(nullptr, g_szHostPath, 519) != 0;
}

BOOL GetHostModulePath(LPWSTR pszOut, DWORD cchOut) {
  if (!pszOut || !cchOut) return FALSE;
  std::memset(pszOut, 0, cchOut * sizeof(WCHAR));
  if (g_bHostPathKept) {
    lstrcpynW(pszOut, g_szHostPath, static_cast<int>(cchOut));
    return TRUE;
  }
  return GetModuleFileNameW(nullptr, pszOut, cchOut - 1) != 0;
}

BOOL GetHostFileName(LPWSTR pszOut, DWORD cchOut) {
  if (!pszOut || !cchOut) return FALSE;
  WCHAR szPath[520];
  std::memset(pszOut, 0, cchOut * sizeof(WCHAR));
  if (!GetHostModulePath(szPath, 520)) return FALSE;
  LPCWSTR pName = szPath;
  for (LPCWSTR p = szPath; *p; ++p)
    if (*p == u'\\' || *p == u'/') pName = p + 1;
  lstrcpynW(pszOut, pName, static_cast<int>(cchOut));
  return TRUE;
}

BOOL IsSplWow64Host() {
  WCHAR szName[MAX_PATH];
  return GetHostFileName(szName, MAX_PATH) && SameFileName(szName, u"SPLWOW64.EXE");
}

BOOL IsExplorerHost() {
  WCHAR szName[MAX_PATH];
  return GetHostFileName(szName, MAX_PATH) && SameFileName(szName, u"Explorer.EXE");
}

// --- Staple and punch positions -----------------------------------------------------------------

LONG GetStapleConflictMessage(const CMNDCDATA* pCmn, LONG lOptionId, LONG lPosition) {
  const LONG* v = pCmn ? PositionValues(FinishingRow(pCmn->pStaple, lOptionId), lPosition) : nullptr;
  return v ? v[1] : 0;
}

LONG GetPunchConflictMessage(const CMNDCDATA* pCmn, LONG lOptionId, LONG lPosition) {
  const LONG* v = pCmn ? PositionValues(FinishingRow(pCmn->pHolePunch, lOptionId), lPosition) : nullptr;
  return v ? v[1] : 0;
}

LONG GetStapleBindingChange(const CMNDCDATA* pCmn, LONG lOptionId, LONG lPosition, LONG* pReplacement,
                            HWND hPage, WORD wCtrlId) {
  if (!pCmn) return 0;
  RuleState s{};
  LoadState(hPage, &s);
  auto pfn = reinterpret_cast<PFN_DDProc_Chk_AvailableStaple>(
      GetDeviceLibraryEntry(DEVLIB_DDProc_Chk_AvailableStaple));
  if (pfn && !pfn(s.page, wCtrlId, DocPaper(s), OutPaper(s))) return 0;
  const LONG* v = PositionValues(FinishingRow(pCmn->pStaple, lOptionId), lPosition);
  if (!v || !v[0]) return 0;
  if (pReplacement) *pReplacement = static_cast<BYTE>(v[2]);
  return v[3];
}

LONG GetPunchBindingChange(const CMNDCDATA* pCmn, LONG lOptionId, LONG lPosition, LONG* pReplacement,
                           HWND hPage, WORD wCtrlId) {
  if (!pCmn) return 0;
  RuleState s{};
  LoadState(hPage, &s);
  auto pfn = reinterpret_cast<PFN_DDProc_Chk_AvailablePunch>(
      GetDeviceLibraryEntry(DEVLIB_DDProc_Chk_AvailablePunch));
  if (pfn &&
      !pfn(s.page, static_cast<BYTE>(lPosition), DocPaper(s), OutPaper(s), wCtrlId, GetDevOptionTable()))
    return 0;
  const LONG* v = PositionValues(FinishingRow(pCmn->pHolePunch, lOptionId), lPosition);
  if (!v || !v[0]) return 0;
  if (pReplacement) *pReplacement = static_cast<BYTE>(v[2]);
  return v[3];
}

LONG AppendFinishingConflictText(const OEMDEV* pOemDev, WORD wCtrlId, LPWSTR pszText, DWORD cchText,
                                 const DEVOPTION* pDevOption) {
  if (!pOemDev || !pszText) return 0;
  const LONG P = GetBindingEdge(g_pCmnDevCap, pOemDev->nOrientation, pOemDev);
  LONG M = 0;
  if (wCtrlId == 1047)
    M = GetStapleConflictMessage(g_pCmnDevCap, pOemDev->nStapleMode, P);
  else if (wCtrlId == 1050)
    M = GetPunchConflictMessage(g_pCmnDevCap, pOemDev->nPunchNum, P);
  else if (wCtrlId == 3104 && pOemDev->nOverlay_Switch_op == 4)
    M = pDevOption && pDevOption->nOverlayShared ? 149 : 148;
  if (!M) return 0;
  AppendRuleMessage(MESSAGE_TABLE_CSTMESSAGESTR, M == 149 ? 2 : 1, M, pszText, cchText, FALSE);
  return 1;
}

// --- Finishing, host and applying -------------------------------------------------------------

LONG IsBindingAffectingControl(HWND hPage, WORD wCtrlId) {
  if (g_pCmnDevCap && g_pCmnDevCap->BindingEdge) return 0;
  static const WORD kIds[] = {1000, 1020, 1023, 1025, 1040, 1046, 1296, 1779};
  for (WORD id : kIds)
    if (id == wCtrlId) return 1;
  return 0;
}

LONG IsPunchOn(HWND hPage) {
  const OEMDEV* o = GetSheetOemDev(GetEnginePage(hPage));
  return o && o->bPunch ? 1 : 0;
}

LONG CheckFinishingRules(HWND hPage, WORD wCtrl, BuiltInChange** ppList, LPWSTR pszText, DWORD cchText,
                         LONG bReport, LONG* pHasChanges) {
  if (ppList) *ppList = nullptr;
  if (pHasChanges) *pHasChanges = 0;
  RuleState s{};
  if (!LoadState(hPage, &s) || !pszText || !cchText) return 0;
  HGLOBAL hTable = GetChgMessageStrTable();
  const WCHAR* t = hTable ? static_cast<const WCHAR*>(GlobalLock(hTable)) : nullptr;
  LONG lResult = 0, lHits = 0;
  auto hit = [&] {
    ++lHits;
    lResult = 1;
  };
  const OEMDEV* o = s.o;
  const CMNDCDATA* m = s.m;
  const bool ui = g_EngineEnv.bUICoreSheet, vista = g_EngineEnv.bVistaOrLater, conn = g_EngineEnv.bConnection;
  // 1. Staple and punch positions against the binding edge.
  LONG lStapleR = 0, lPunchR = 0;
  if (wCtrl == 1046 || o->nBinding == 14) {
    const LONG P = GetBindingEdge(m, o->nOrientation, o);
    const FeatureControlRow* pStapleRow =
        g_lStapleOpRow > 0 ? &g_pFeatureControlTable[g_lStapleOpRow] : nullptr;
    if (pStapleRow && pStapleRow->lPendingValue == -1) {
      LONG R = 0;
      const LONG M = GetStapleBindingChange(m, o->nStapleMode, P, &R, hPage, wCtrl);
      if (M) {
        lStapleR = R;
        ++lHits;
        bool bShow = o->bStaple != 0;
        if (bShow && g_bHasPaperSizeTwice &&
            (wCtrl == 1230 || wCtrl == 1286 || wCtrl == 1296 || o->bLayout || o->bMusenToji ||
             o->nDuplex == 4)) {
          auto pfn = reinterpret_cast<PFN_DDProc_Chk_ChangeMessage_Staple>(
              GetDeviceLibraryEntry(DEVLIB_DDProc_Chk_ChangeMessage_Staple));
          bShow = !pfn || pfn(s.page, wCtrl, DocPaper(s), OutPaper(s), SelectedTrayRow);
        }
        if (bShow) {
          if (!pszText[0]) AppendHintLine(pszText, cchText, GetMessageEntry(t, 1));
          AppendHintLine(pszText, cchText, GetMessageEntry(t, M));
          lResult = 1;
        }
      }
    }
    const FeatureControlRow* pPunchRow =
        g_lHolePunchOpRow > 0 ? &g_pFeatureControlTable[g_lHolePunchOpRow] : nullptr;
    if (pPunchRow && pPunchRow->lPendingValue == -1) {
      LONG R = 0;
      const LONG M = GetPunchBindingChange(m, o->nPunchNum, P, &R, hPage, wCtrl);
      if (M) {
        lPunchR = R;
        ++lHits;
        bool bShow = o->bPunch != 0;
        if (bShow && g_bHasPaperSizeTwice &&
            (wCtrl == 1230 || wCtrl == 1286 || wCtrl == 1296 || o->bLayout || o->bMusenToji ||
             o->nDuplex == 4)) {
          auto pfn = reinterpret_cast<PFN_DDProc_Chk_ChangeMessage_Punch>(
              GetDeviceLibraryEntry(DEVLIB_DDProc_Chk_ChangeMessage_Punch));
          bShow = !pfn || pfn(s.page, wCtrl, DocPaper(s), OutPaper(s));
        }
        if (bShow) {
          if (!pszText[0]) AppendHintLine(pszText, cchText, GetMessageEntry(t, 1));
          AppendHintLine(pszText, cchText, GetMessageEntry(t, M));
          lResult = 1;
        }
      }
    }
  }
  // 2. Copy protect with EMF spooling.
  if (wCtrl == 2266 && ui && !vista && conn && m->EMFSpool && m->CopyProtect == 2 && s.bEmf &&
      o->bCopyProtect && o->nCSE_CopyProtectOp == 2) {
    HeadingStep(t, pszText, cchText);
    AddEntry(t, 168, pszText, cchText);
    hit();
  }
  // 3. The 32-bit host.
  if (conn && ui && s.bHost32) {
    if (!vista && wCtrl == 2266 && s.bEmf) {
      HeadingStep(t, pszText, cchText);
      AddEntry(t, m->Overlay_DlgType == 2 ? 163 : 152, pszText, cchText);
      AddEntry(t, m->Overlay_DlgType == 2 ? 164 : 153, pszText, cchText);
      hit();
    }
    if (vista && wCtrl == 2266 && s.bEmf) {
      HeadingStep(t, pszText, cchText);
      AddEntry(t, m->Overlay_DlgType == 2 ? 164 : 153, pszText, cchText);
      hit();
    }
    if (vista && (wCtrl == 1208 || wCtrl == 1610 || wCtrl == 1149 || wCtrl == 1164)) {
      if (m->Overlay_DlgType == 2 && o->nOverlay_Switch_op == 2 && (o->bWmk || o->CoverPrinter.bSeparator)) {
        HeadingStep(t, pszText, cchText);
        AddEntry(t, 162, pszText, cchText);
        hit();
      }
      if (m->Overlay_DlgType != 2 && o->bOverlay &&
          (o->bWmk || o->CoverPrinter.bSeparator || (o->bCopyProtect && m->CopyProtect == 256))) {
        HeadingStep(t, pszText, cchText);
        AddEntry(t, 160, pszText, cchText);
        hit();
      }
    }
  }
  // 4. Toner save and copy protect.
  if (TonerSaveRule(s, wCtrl)) {
    HeadingStep(t, pszText, cchText);
    AddEntry(t, 174, pszText, cchText);
    hit();
  }
  // 5. Secure printing forced by the device.
  if (ui && conn && !vista && s.bEmf) {
    const bool bBox = wCtrl == 2583 && s.d && s.d->nSecurePrintStatus && m->FixSecurePrintKind != 0;
    const bool bForced = m->FixSecurePrintKind == 2 &&
                         MatchDevOptionValue(s.d, static_cast<const DevOptionEntry*>(GetDevOptionTable()),
                                             "OpFixSecurePrint", "EnaOpFixSecurePrint");
    for (bool b : {bBox, bForced}) {
      if (!b || pszText[0]) continue;
      HeadingStep(t, pszText, cchText);
      AddEntry(t, 149, pszText, cchText);
      hit();
    }
  }
  // 6. EMF spooling and the blank-page check.
  if (wCtrl == 2266 && m->EMFSpool && s.bEmf && m->ChkBlankRatio) {
    HeadingStep(t, pszText, cchText);
    AddEntry(t, 166, pszText, cchText);
    hit();
  }
  // 7. The blank-page check with watermark or separator pages.
  if (BlankRatioRule(s, wCtrl)) {
    HeadingStep(t, pszText, cchText);
    AddEntry(t, 167, pszText, cchText);
    hit();
  }
  // 8, 9. Poster printing.
  if (PosterZoomRule(s, wCtrl)) {
    HeadingStep(t, pszText, cchText);
    AddEntry(t, 73, pszText, cchText);
    hit();
  }
  if (PosterNupRule(s, wCtrl)) {
    HeadingStep(t, pszText, cchText);
    AddEntry(t, 74, pszText, cchText);
    hit();
  }
  // 10. Overlay pages.
  if (OverlayPagesRule(s, wCtrl)) {
    HeadingStep(t, pszText, cchText);
    AddEntry(t, 165, pszText, cchText);
    hit();
  }
  // 11. Large custom paper.
  if (LargePaperRule(s, wCtrl)) {
    AddEntry(t, o->nOutPaperSize == 357 ? 170 : 171, pszText, cchText);
    AddEntry(t, 172, pszText, cchText);
    hit();
  }
  // 12. Copy-protect colour.
  if (CopyProtectColourRule(s, wCtrl)) {
    AppendHintLine(pszText, cchText, GetMessageEntry(t, 1));
    AddEntry(t, 173, pszText, cchText);
    hit();
  }
  // 13. Booklet and overlay.
  if (BookletOverlayRule(s, wCtrl)) {
    AppendHintLine(pszText, cchText, GetMessageEntry(t, 1));
    AddEntry(t, 160, pszText, cchText);
    hit();
  }
  if (hTable && t) GlobalUnlock(hTable);
  if (!lHits) return lResult;

  BuiltInChange* pList =
      static_cast<BuiltInChange*>(LocalAlloc(LPTR, sizeof(BuiltInChange) * kChangeListItems));
  if (!pList) return lResult;
  LONG lUsed = 0;
  if (lStapleR) Record(pList, &lUsed, 1047, lStapleR, g_lStapleOpRow);
  if (lPunchR) Record(pList, &lUsed, 1050, lPunchR, g_lHolePunchOpRow);
  if (OverlayWithWatermarkRule(s)) Record(pList, &lUsed, 1205, 0);
  if (TonerSaveRule(s, wCtrl)) Record(pList, &lUsed, 1009, 0);
  if (BlankRatioRule(s, wCtrl)) Record(pList, &lUsed, 2597, 0);
  if (PosterZoomRule(s, wCtrl)) Record(pList, &lUsed, 1779, 0);
  if (PosterNupRule(s, wCtrl)) Record(pList, &lUsed, 1025, 1);
  if (OverlayPagesRule(s, wCtrl)) Record(pList, &lUsed, 1272, 2);
  if (LargePaperRule(s, wCtrl)) Record(pList, &lUsed, 1040, DefaultPaperCode());
  if (CopyProtectColourRule(s, wCtrl)) Record(pList, &lUsed, 2157, 1);
  if (BookletOverlayRule(s, wCtrl)) Record(pList, &lUsed, 1205, 0);
  if (ppList)
    *ppList = pList;
  else
    LocalFree(pList);
  if (lUsed && pHasChanges) *pHasChanges = 1;
  return bReport ? lResult : 0;
}

LONG CheckHostRules(HWND hPage, WORD wCtrl, BuiltInChange** ppList, LONG* pHasChanges) {
  if (ppList) *ppList = nullptr;
  if (pHasChanges) *pHasChanges = 0;
  RuleState s{};
  if (!LoadState(hPage, &s)) return 0;
  BuiltInChange* pList =
      static_cast<BuiltInChange*>(LocalAlloc(LPTR, sizeof(BuiltInChange) * kChangeListItems));
  if (!pList) return 0;
  LONG lUsed = 0;
  const OEMDEV* o = s.o;
  const bool ui = g_EngineEnv.bUICoreSheet, vista = g_EngineEnv.bVistaOrLater, conn = g_EngineEnv.bConnection;
  const bool E = s.bEmf, W = s.bHost32;
  if (!vista && conn && W && ui && E) Record(pList, &lUsed, 1159, 0);
  if (!vista && conn && ui && E && W) {
    Record(pList, &lUsed, 1276, 0);
    Record(pList, &lUsed, 1205, 0);
  }
  if (conn && ui && vista && E) Record(pList, &lUsed, 1205, 0);
  if (s.m->Overlay_DlgType == 2) {
    const BYTE sw = o->nOverlay_Switch_op;
    if ((ui && !vista && conn && E && W && (sw == 1 || sw == 4)) || (ui && conn && E && W && sw == 2) ||
        (ui && vista && conn && W && o->bWmk && sw == 2) ||
        (ui && vista && conn && W && o->CoverPrinter.bSeparator && sw == 2))
      Record(pList, &lUsed, 3104, 0);
  }
  if (ui && conn && !vista &&
      IsFixSecurePrint(s.m, s.d, static_cast<const DevOptionEntry*>(GetDevOptionTable())))
    Record(pList, &lUsed, 2266, 0);
  if (s.m->UseLargeCustomPaper && IsLargeCustomInputPaper(s.m, o) &&
      (o->nOutPaperSize == 357 || o->nOutPaperSize == 358))
    Record(pList, &lUsed, 1040, DefaultPaperCode());
  if (s.m->CopyProtect == 256 && CopyProtectColourRule(s, wCtrl)) Record(pList, &lUsed, 2157, 1);
  if (!lUsed) {
    LocalFree(pList);
    return 0;
  }
  if (ppList)
    *ppList = pList;
  else
    LocalFree(pList);
  if (pHasChanges) *pHasChanges = 1;
  return 0;
}

BOOL ApplyBuiltInChanges(HWND hPage, BuiltInChange* pList) {
  BOOL bCombo = FALSE;
  for (BuiltInChange* c = pList; c && c->dwControl; ++c) {
    if (c->lRow == 0) break;
    switch (c->dwControl) {
      case 2157:
        if (!g_pCmnDevCap || g_pCmnDevCap->CopyProtect != 256) return bCombo;
        [[fallthrough]];
      case 1047:
      case 1050:
      case 1081:
      case 3104:
      case 1025:
      case 1272:
      case 1040:
        WriteBoundField(c->lFieldType, c->pField, c->lValue);
        SelectComboValue(hPage, static_cast<LONG>(c->dwControl), c->lValue);
        bCombo = TRUE;
        break;
      case 2266:
      case 1159:
      case 1276:
      case 1205:
      case 2189:
      case 2190:
      case 2597:
      case 1779:
      case 1009:
        WriteBoundField(c->lFieldType, c->pField, c->lValue);
        if (HWND h = hPage ? GetDlgItem(hPage, static_cast<int>(c->dwControl)) : nullptr)
          SendMessageW(h, BM_SETCHECK, c->lValue ? BST_CHECKED : BST_UNCHECKED, 0);
        break;
      default:
        break;
    }
  }
  return bCombo;
}

// --- Fixed settings, option marks, overlay pages ------------------------------------------------

namespace {

template <typename Fn>
void ForEachFixedRow(Fn fn) {
  if (!FixSettingListRef || !g_pFeatureControlTable) return;
  const LONG n = FixSettingListRef->nCount < 0                   ? 0
                 : FixSettingListRef->nCount > FIX_SETTING_COUNT ? FIX_SETTING_COUNT
                                                                 : FixSettingListRef->nCount;
  for (LONG e = 0; e < n; ++e) {
    WCHAR szFeature[32] = {}, szOption[32] = {};
    CHAR szF[33] = {}, szO[33] = {};
    std::memcpy(szF, FixSettingListRef->Entry[e].szFeature, 32);
    std::memcpy(szO, FixSettingListRef->Entry[e].szValue, 32);
    MultiByteToWideChar(CP_ACP, 0, szF, -1, szFeature, 31);
    MultiByteToWideChar(CP_ACP, 0, szO, -1, szOption, 31);
    for (LONG i = 0; g_pFeatureControlTable[i].szFeature[0]; ++i)
      if (SameNoCase(g_pFeatureControlTable[i].szFeature, szFeature)) fn(i, szOption);
  }
}

}  // namespace

void ApplyFixedSettings(HWND hPage, WORD wChangedCtrlId) {
  ForEachFixedRow([&](LONG lRow, LPCWSTR pszOption) {
    FeatureControlRow& r = g_pFeatureControlTable[lRow];
    const DWORD dwOption = LookupOptionIndex(pszOption, lRow);
    if (dwOption == OPTION_NOT_FOUND) return;
    const LONG lValue = GetOptionValue(lRow, dwOption);
    if (lValue == OPTION_VALUE_NONE || lValue == OPTION_VALUE_NO_LIST) return;
    if (lValue == ReadBoundField(r.pBoundField, r.lFieldType)) return;
    r.lPendingValue = lValue;
    LONG lFlag = 1;
    ApplyPendingValue(hPage, wChangedCtrlId, -1, lRow, &lFlag);
  });
}

void LockFixedSettings(HWND hPage, WORD wChangedCtrlId) {
  ForEachFixedRow([&](LONG lRow, LPCWSTR pszOption) {
    const DWORD dwOption = LookupOptionIndex(pszOption, lRow);
    if (dwOption == OPTION_NOT_FOUND) return;
    g_pFeatureControlTable[lRow].bRuleGreyed = 1;
    SetControlStateByRule(hPage, lRow, dwOption, wChangedCtrlId);
  });
}

LONG SetOptionDisabled(LPCWSTR pszFeature, LPCSTR pszOption, LONG bDisabled) {
  OptionEntry* p = FindFeatureOption(pszFeature, pszOption);
  if (!p) return 0;
  if (bDisabled) {
    p->bRuleDisabled = 1;
    return 1;
  }
  if (!FindMarkedOption(p)) p->bRuleDisabled = 0;
  return 0;
}

LONG ApplyOverlayPagesRule(HWND hPage) {
  const OEMDEV* o = GetSheetOemDev(GetEnginePage(hPage));
  if (!o || !g_pCmnDevCap || g_pCmnDevCap->SoftOverlay_DlgType != 2) return 0;
  const LONG D = o->bEnable2p ? 1 : 0;
  LONG lResult = 0;
  for (const char* opt : {"Ovl_FirstPage", "Ovl_EvenPage", "Ovl_OddPage", "Ovl_FirstPageOnly"})
    lResult |= SetOptionDisabled(u"Ovl_Pages", opt, D);
  return lResult;
}

// --- Page hints and information-icon texts --------------------------------------------------------

void ResetPageHints() {
  for (PageHintEntry* e = PageHintTable; e->dwDialogId; ++e) {
    e->dwActive = 0;
    e->dwCount = 0;
  }
}

void CollectPageHints(LONG lRule, LONG lRow, LONG lTruth) {
  if (!lTruth || lRow < 0 || !g_pFeatureControlTable || !g_pConstraintRules || lRule < 0 ||
      lRule >= g_RuleFileHeader.lRuleCount)
    return;
  const ConstraintRule& rule = g_pConstraintRules[lRule];
  const FeatureControlRow& r = g_pFeatureControlTable[lRow];
  for (int k = 0; k < FEATURE_CONTROL_IDS && r.alDialogIds[k]; ++k) {
    for (PageHintEntry* e = PageHintTable; e->dwDialogId; ++e) {
      if (e->dwDialogId != static_cast<DWORD>(r.alDialogIds[k]) || !e->hHintList) continue;
      LONG* pList = static_cast<LONG*>(GlobalLock(e->hHintList));
      if (!pList) continue;
      e->dwActive = 1;
      for (BYTE a = 0; a < rule.byActionCount && e->dwCount < PAGE_HINT_LIST_BYTES / sizeof(LONG); ++a) {
        const LONG n = rule.pActions[a].lParam;
        bool bHeld = false;
        for (DWORD i = 0; i < e->dwCount && !bHeld; ++i) bHeld = pList[i] == n;
        if (!bHeld) pList[e->dwCount++] = n;
      }
      GlobalUnlock(e->hHintList);
    }
  }
}

void BuildRuleInfoIconTexts(HWND hPage, WORD wChangedCtrlId, LONG bDeviceSheet, InfoIconEntry* pIcons) {
  if (!g_pFeatureControlTable || !g_pConstraintRules || !pIcons) return;
  // The message numbers each icon took in this pass (20 kept per icon).
  struct Taken {
    LONG count;
    LONG numbers[20];
  };
  Taken* pTaken = static_cast<Taken*>(LocalAlloc(LPTR, sizeof(Taken) * (INFO_ICON_ROWS + 1)));
  if (!pTaken) return;
  HGLOBAL hTable = GetToolChipStrTable();
  const WCHAR* t = hTable ? static_cast<const WCHAR*>(GlobalLock(hTable)) : nullptr;
  for (DWORD kind : {static_cast<DWORD>(RULE_KIND_DEPENDENT), static_cast<DWORD>(RULE_KIND_AVAILABILITY),
                     static_cast<DWORD>(RULE_KIND_NEVER)}) {
    const RuleGroup* g = FindRuleGroup(kind);
    if (!g || kind == RULE_KIND_NEVER) continue;
    for (LONG i = g->lStart; i < g->lStart + g->lCount && i < g_RuleFileHeader.lRuleCount; ++i) {
      const ConstraintRule& rule = g_pConstraintRules[i];
      for (BYTE a = 0; a < rule.byActionCount; ++a) {
        if (rule.pActions[a].dwCode != RULE_ACTION_INFO_ICON) continue;
        const LONG lRow = GetRuleTargetFeature(g_pFeatureControlTable, bDeviceSheet, i);
        if (lRow < 0 || !HasDlgItem(hPage, g_pFeatureControlTable[lRow].lControlId)) continue;
        const LONG lTerms =
            kind == RULE_KIND_DEPENDENT && rule.target.szOption[0] ? rule.byTermCount - 1 : rule.byTermCount;
        LONG lTruth = 0;
        if (EvaluateRule(hPage, wChangedCtrlId, i, lTerms, 0, nullptr, &lTruth) != RULE_STATUS_EVALUATED ||
            !lTruth)
          continue;
        const LONG n = rule.pActions[a].lParam;
        const FeatureControlRow& r = g_pFeatureControlTable[lRow];
        if (kind == RULE_KIND_DEPENDENT) {
          for (LONG k = 0; pIcons[k].lControlId; ++k) {
            InfoIconEntry& icon = pIcons[k];
            if (icon.lControlId != r.lInfoIconId || !icon.bOn) continue;
            Taken& tk = pTaken[k];
            bool bTaken = false;
            for (LONG q = 0; q < tk.count && q < 20 && !bTaken; ++q) bTaken = tk.numbers[q] == n;
            if (bTaken) continue;
            if (tk.count < 20) tk.numbers[tk.count++] = n;
            if (!(icon.dwFlags & 1)) {
              WCHAR szHeading[MESSAGE_ENTRY_LENGTH] = {};
              lstrcpynW(szHeading, GetMessageEntry(t, 1), MESSAGE_ENTRY_LENGTH);
              ReplaceNewlineEscape(szHeading);
              AppendHintLine(icon.szText, INFO_ICON_TEXT_LENGTH, szHeading);
              icon.dwFlags |= 1;
            }
            AppendHintLine(icon.szText, INFO_ICON_TEXT_LENGTH, GetMessageEntry(t, n));
          }
        } else if (r.pOptionList) {
          // Availability: the tooltip of the option made unavailable.
          DWORD size;
          std::memcpy(&size, r.pOptionList, 4);
          if (size < 44) continue;
          for (BYTE* p = r.pOptionList; p[4]; p += size) {
            LONG bDisabled;
            std::memcpy(&bDisabled, p + 40, 4);
            CHAR szKey[33] = {};
            std::memcpy(szKey, p + 4, 32);
            WCHAR szWide[32] = {};
            MultiByteToWideChar(CP_ACP, 0, szKey, -1, szWide, 31);
            if (!bDisabled || !SameNoCase(szWide, rule.result.szOption)) continue;
            ComboTipText* pTip = FindComboTipText(r.lControlId, szKey);
            if (!pTip) pTip = AddComboTipText(r.lControlId, szKey, INFO_ICON_TEXT_LENGTH);
            if (pTip) AppendHintLine(pTip->pszText, pTip->cchText, GetMessageEntry(t, n));
          }
        }
      }
    }
  }
  if (hTable && t) GlobalUnlock(hTable);
  LocalFree(pTaken);
}

void UpdateRuleInfoIcons(HWND hPage, HWND hTipWnd, WORD wChangedCtrlId, LONG bDeviceSheet,
                         InfoIconEntry* pIcons) {
  BuildRuleInfoIconTexts(hPage, wChangedCtrlId, bDeviceSheet, pIcons);
  BuildDisabledReasons(hPage, pIcons);
  ShowRuleInfoIcons(hPage, pIcons);
}
