// Change questions, forbidden-selection warnings and the built-in conflict checks.
#include "settings/conflicts.h"

#include <cstring>
#include <initializer_list>

#include "messagetables.h"
#include "settings/builtinrules.h"
#include "settings/constraintmsgs.h"
#include "settings/engine.h"
#include "settings/optionlookup.h"
#include "settings/ruleenv.h"
#include "settings/ruleeval.h"
#include "sheetcontext/sheetaccess.h"
#include "textmatch.h"

namespace {

constexpr DWORD kLineLength = 701;

// A message table locked for the life of the object.
class LockedTable {
 public:
  explicit LockedTable(HGLOBAL h) : h_(h), p_(h ? static_cast<WCHAR*>(GlobalLock(h)) : nullptr) {}
  ~LockedTable() {
    if (p_) GlobalUnlock(h_);
  }
  LockedTable(const LockedTable&) = delete;
  LockedTable& operator=(const LockedTable&) = delete;
  const WCHAR* get() const { return p_; }

 private:
  HGLOBAL h_;
  WCHAR* p_;
};

// The message numbers already in a text.
class NumberList {
 public:
  explicit NumberList(LONG lCapacity)
      : cap_(lCapacity > 0 ? lCapacity : 1), p_(static_cast<LONG*>(LocalAlloc(LPTR, sizeof(LONG) * cap_))) {}
  ~NumberList() {
    if (p_) LocalFree(p_);
  }
  NumberList(const NumberList&) = delete;
  NumberList& operator=(const NumberList&) = delete;
  bool ok() const { return p_ != nullptr; }
  bool has(LONG n) const {
    for (LONG i = 0; i < used_; ++i)
      if (p_[i] == n) return true;
    return false;
  }
  void add(LONG n) {
    if (used_ < cap_) p_[used_++] = n;
  }

 private:
  LONG cap_;
  LONG* p_;
  LONG used_ = 0;
};

// Appends "heading + entry" (heading only while the text is empty) as one line.
void AppendLine(const WCHAR* pTable, LONG lHeading, LONG lEntry, LPWSTR pszText, DWORD cchText,
                bool bHeading) {
  WCHAR szLine[kLineLength] = {};
  if (bHeading) {
    lstrcpynW(szLine, GetMessageEntry(pTable, lHeading), MESSAGE_ENTRY_LENGTH);
    ReplaceNewlineEscape(szLine);
  }
  const int used = lstrlenW(szLine);
  lstrcpynW(szLine + used, GetMessageEntry(pTable, lEntry), static_cast<int>(kLineLength) - used);
  AppendHintLine(pszText, cchText, szLine);
}

}  // namespace

void AppendRuleMessage(int table, LONG lHeading, LONG lEntry, LPWSTR pszText, DWORD cchText,
                       BOOL bHeadingAlways) {
  if (!pszText || !cchText) return;
  LockedTable t(GetMessageTableHandle(static_cast<MessageTableId>(table)));
  if (bHeadingAlways || !pszText[0]) {
    WCHAR szHeading[MESSAGE_ENTRY_LENGTH] = {};
    lstrcpynW(szHeading, GetMessageEntry(t.get(), lHeading), MESSAGE_ENTRY_LENGTH);
    ReplaceNewlineEscape(szHeading);
    WCHAR szLine[kLineLength] = {};
    lstrcpynW(szLine, szHeading, MESSAGE_ENTRY_LENGTH);
    const int used = lstrlenW(szLine);
    lstrcpynW(szLine + used, GetMessageEntry(t.get(), lEntry), static_cast<int>(kLineLength) - used);
    AppendHintLine(pszText, cchText, szLine);
  } else {
    AppendHintLine(pszText, cchText, GetMessageEntry(t.get(), lEntry));
  }
}

BOOL AreCustomPaperCodes(LONG lRow, LONG lCodeA, LONG lCodeB) {
  BOOL bOutput;
  auto custom = [](LONG c) { return c == 256 || IsCustomPaperCode(c); };
  return IsPaperRow(lRow, &bOutput) && custom(lCodeA) && custom(lCodeB);
}

BOOL IsCurrentPaperInClass(HWND hPage, LONG lRow, DWORD dwCustomCode, LONG lPaperCode) {
  BOOL bOutput = FALSE;
  if (!IsPaperRow(lRow, &bOutput)) return FALSE;
  const LONG lClass = GetSheetPaperClass(hPage, bOutput, lPaperCode);
  return (dwCustomCode == OPTION_USER_PAPER && lClass == 1) ||
         (dwCustomCode == OPTION_USER_LONG_PAPER && lClass == 2) ||
         (dwCustomCode == OPTION_USER_LARGE_PAPER && lClass == 3);
}

BOOL IsLargeCustomInputPaper(const CMNDCDATA* pCmn, const OEMDEV* pOemDev) {
  if (!pOemDev) return FALSE;
  if ((pOemDev->nPaperSize & 0x1000) &&
      GetUserPaperClass(pCmn, pOemDev->sizServerPaper.cx, pOemDev->sizServerPaper.cy) == 3)
    return TRUE;
  return pOemDev->nPaperSize == 256 &&
         GetUserPaperClass(pCmn, pOemDev->sizInUserDefPaperMM.cx, pOemDev->sizInUserDefPaperMM.cy) == 3;
}

LONG CollectChangeMessages(HWND hPage, WORD wChangedCtrlId, LONG bDeviceSheet, LONG* pChangeFlags,
                           LPWSTR pszText, DWORD cchText, LONG bDisplayMsg, LONG bChangeFilter) {
  if (!g_pFeatureControlTable || !g_pConstraintRules) return 0;
  LockedTable table(GetChgMessageStrTable());
  NumberList numbers(g_RuleFileHeader.lRuleCount);
  if (!numbers.ok()) return 0;
  LONG lResult = 0;
  const bool bPaperDialog = HasDlgItem(hPage, 1848);
  OEMDEV* o = GetSheetOemDev(GetEnginePage(hPage));
  for (DWORD kind : {static_cast<DWORD>(RULE_KIND_DEPENDENT), static_cast<DWORD>(RULE_KIND_NEVER)}) {
    const RuleGroup* g = FindRuleGroup(kind);
    if (!g) continue;
    for (LONG i = g->lStart; i < g->lStart + g->lCount && i < g_RuleFileHeader.lRuleCount; ++i) {
      const ConstraintRule& rule = g_pConstraintRules[i];
      LONG lTruth = 0;
      DWORD dwStatus = RULE_STATUS_NOT_CONCERNED;
      const LONG lTarget = GetRuleTargetFeature(g_pFeatureControlTable, FALSE, i);
      if (kind == RULE_KIND_DEPENDENT) {
        if (bPaperDialog && o) {
          if (lTarget < 0) continue;
          if (wChangedCtrlId == 1003 && o->nDefaultSource != PaperSettingSavedSource &&
              !SameNoCase(rule.target.szFeature, u"MediaType")) {
            const LONG lMedia = FindChangedFeature(hPage, 1003);
            if (lMedia == 0xFFFF || !g_pFeatureControlTable[lMedia].pBoundField) continue;
            void* pField = g_pFeatureControlTable[lMedia].pBoundField;
            SHORT saved;
            std::memcpy(&saved, pField, 2);
            std::memcpy(pField, &PaperSettingSavedMediaType, 2);
            dwStatus = EvaluateRule(hPage, wChangedCtrlId, i, -1, bChangeFilter, nullptr, &lTruth);
            std::memcpy(pField, &saved, 2);
          } else if (wChangedCtrlId == 1006) {
            continue;
          } else if (wChangedCtrlId == 0) {
            bool bMediaTerm = false;
            for (BYTE j = 0; j < rule.byTermCount; ++j) {
              const LONG lRow = GetRuleTermFeature(i, j);
              if (lRow < 0 || !SameNoCase(g_pFeatureControlTable[lRow].szFeature, u"MediaType")) continue;
              void* pField = g_pFeatureControlTable[lRow].pBoundField;
              if (!pField) continue;
              bMediaTerm = true;
              SHORT saved;
              std::memcpy(&saved, pField, 2);
              std::memcpy(pField, &PaperSettingSavedMediaType, 2);
              dwStatus = EvaluateRule(hPage, wChangedCtrlId, i, -1, bChangeFilter, nullptr, &lTruth);
              std::memcpy(pField, &saved, 2);
            }
            if (!bMediaTerm)
              dwStatus = EvaluateRule(hPage, wChangedCtrlId, i, -1, bChangeFilter, nullptr, &lTruth);
          } else {
            dwStatus = EvaluateRule(hPage, wChangedCtrlId, i, -1, bChangeFilter, nullptr, &lTruth);
          }
        } else {
          dwStatus = EvaluateRule(hPage, wChangedCtrlId, i, -1, bChangeFilter, nullptr, &lTruth);
        }
      }
      if (dwStatus != RULE_STATUS_EVALUATED || !lTruth || lTarget < 0) continue;
      FeatureControlRow& target = g_pFeatureControlTable[lTarget];
      if (!target.pBoundField) continue;
      const DWORD dwOption = LookupOptionIndex(rule.result.szOption, lTarget);
      if (dwOption == OPTION_NOT_FOUND || dwOption == OPTION_EMPTY_TEXT || IsCustomPaperOption(dwOption))
        continue;
      const LONG lValue = GetOptionValue(lTarget, dwOption);
      if (lValue == OPTION_VALUE_NONE) continue;
      if (lValue == ReadBoundField(target.pBoundField, target.lFieldType)) {
        target.lPendingValue = -1;
        continue;
      }
      target.lPendingValue = lValue;
      if (pChangeFlags) pChangeFlags[i] = 1;
      if (!bDisplayMsg) continue;
      for (BYTE a = 0; a < rule.byActionCount; ++a) {
        if (rule.pActions[a].dwCode != RULE_ACTION_CHANGE_MESSAGE) continue;
        lResult = 1;
        const LONG n = rule.pActions[a].lParam;
        if (numbers.has(n) || !pszText) continue;
        AppendLine(table.get(), 1, n, pszText, cchText, pszText[0] == 0);
        numbers.add(n);
      }
    }
  }
  return lResult;
}

LONG CheckTargetRules(HWND hPage, WORD wChangedCtrlId, LONG bDeviceSheet, LPWSTR pszText, DWORD cchText) {
  if (wChangedCtrlId == 1539 || !g_pFeatureControlTable || !g_pConstraintRules) return 0;
  LockedTable table(GetCstMessageStrTable());
  NumberList numbers(g_RuleFileHeader.lRuleCount);
  if (!numbers.ok()) return 0;
  const LONG lChanged = FindChangedFeature(hPage, wChangedCtrlId);
  const RuleGroup* g = FindRuleGroup(RULE_KIND_AVAILABILITY);
  if (!g || lChanged == 0xFFFF) return 0;
  LONG lResult = 0;
  for (LONG i = g->lStart; i < g->lStart + g->lCount && i < g_RuleFileHeader.lRuleCount; ++i) {
    const ConstraintRule& rule = g_pConstraintRules[i];
    for (BYTE a = 0; a < rule.byActionCount; ++a) {
      if (rule.pActions[a].dwCode != RULE_ACTION_FORBID) continue;
      const LONG lTarget = GetRuleTargetFeature(g_pFeatureControlTable, bDeviceSheet, i);
      if (lTarget != lChanged) continue;
      LONG lTruth = 0;
      if (!EvaluateRuleLenient(hPage, i, &lTruth) || !lTruth) continue;
      lResult = 1;
      const LONG n = rule.pActions[a].lParam;
      FeatureControlRow& target = g_pFeatureControlTable[lTarget];
      if (numbers.has(n) || !target.pBoundField) continue;
      const LONG lCurrent = ReadBoundField(target.pBoundField, target.lFieldType);
      const DWORD dwOption = LookupOptionIndex(rule.result.szOption, lTarget);
      if (dwOption == OPTION_NOT_FOUND) continue;
      LONG lValue = GetOptionValue(lTarget, dwOption);
      if (IsCustomPaperOption(dwOption) && IsCurrentPaperInClass(hPage, lTarget, dwOption, lCurrent))
        lValue = lCurrent;
      if (lValue == lCurrent || AreCustomPaperCodes(lTarget, lCurrent, lValue)) {
        AppendLine(table.get(), 1, n, pszText, cchText, pszText && pszText[0] == 0);
        numbers.add(n);
      }
    }
  }
  return lResult;
}

LONG WarnForbiddenSelection(HWND hPage, WORD wChangedCtrlId, LONG lRow, DWORD dwOption, LPWSTR pszText) {
  FeatureControlRow* r = g_pFeatureControlTable && lRow >= 0 ? &g_pFeatureControlTable[lRow] : nullptr;
  const BYTE* p = GetOptionRow(r, dwOption);
  if (!p) return 0;
  LONG bDisabled;
  std::memcpy(&bDisabled, p + 40, 4);
  if (!bDisabled) return 0;
  const LONG lChanged = FindChangedFeature(hPage, wChangedCtrlId);
  if (lChanged == 0xFFFF) return 0xFFFF;
  const LONG lValue = GetOptionValue(lRow, dwOption);
  const LONG lCurrent = ReadBoundField(r->pBoundField, r->lFieldType);
  if (lRow == lChanged && (lValue == lCurrent || AreCustomPaperCodes(lRow, lValue, lCurrent))) {
    ShowConstraintWarning(pszText);
    return CONSTRAINT_FORBIDDEN;
  }
  return 0;
}

LONG CheckBuiltInConflicts(HWND hPage, WORD wChangedCtrlId, LPWSTR pszText, DWORD cchText, LONG bReport) {
  LPPROPSHEETPAGEW pPage = GetEnginePage(hPage);
  const OEMDEV* o = GetSheetOemDev(pPage);
  const DEVOPTION* d = GetSheetDevOption(pPage);
  const CMNDCDATA* m = g_pCmnDevCap;
  if (!o || !m) return 0;
  const bool bText = bReport && pszText && cchText;
  LONG lResult = 0;
  auto message = [&](LONG n) {
    if (!bText) return;
    AppendRuleMessage(MESSAGE_TABLE_CSTMESSAGESTR, 1, n, pszText, cchText, FALSE);
    lResult = 1;
  };
  // 1. Staple, punch and overlay-switch conflicts.
  if (bReport && pszText &&
      (((wChangedCtrlId == 1047 || wChangedCtrlId == 1050) && m->BindingEdge == 0) ||
       wChangedCtrlId == 1610 || (wChangedCtrlId == 3104 && d && d->nOverlayShared == 0) ||
       !IsOverlaySharedFolderWritable(d)))
    lResult = AppendFinishingConflictText(o, wChangedCtrlId, pszText, cchText, d);
  // 3. Poster kinds of N-up need automatic zoom.
  if (o->bScaleAuto == 0) {
    if (wChangedCtrlId == 1025 && o->bNup && o->nNup >= 7 && o->nNup <= 9 && m->Poster) message(72);
    SetOptionDisabled(u"Nup_op", "2x2", 1);
    SetOptionDisabled(u"Nup_op", "3x3", 1);
    SetOptionDisabled(u"Nup_op", "4x4", 1);
  }
  const bool bEmf = m->EMFSpool && d && d->nEMFSpool;
  // 4. Host overlays through the 32-bit host.
  if (m->Overlay_DlgType == 2 && g_EngineEnv.bConnection && IsSplWow64Host()) {
    const bool bSwitch = wChangedCtrlId == 3104;
    if (!g_EngineEnv.bVistaOrLater && bEmf) {
      SetOptionDisabled(u"Overlay_Switch", "Ovl_Host_Create", 1);
      if (bSwitch && (o->nOverlay_Switch_op == 1 || o->nOverlay_Switch_op == 4)) message(141);
    }
    if (bEmf) {
      SetOptionDisabled(u"Overlay_Switch", "Ovl_Host_Print", 1);
      if (bSwitch && o->nOverlay_Switch_op == 2) message(141);
    }
    if (g_EngineEnv.bVistaOrLater && o->bWmk) {
      SetOptionDisabled(u"Overlay_Switch", "Ovl_Host_Print", 1);
      if (bSwitch && o->nOverlay_Switch_op == 2) message(142);
    }
    if (g_EngineEnv.bVistaOrLater && o->CoverPrinter.bSeparator) {
      SetOptionDisabled(u"Overlay_Switch", "Ovl_Host_Print", 1);
      if (bSwitch && o->nOverlay_Switch_op == 2) message(144);
    }
  }
  // 5. Password copy through the 32-bit host.
  if (!g_EngineEnv.bVistaOrLater && g_EngineEnv.bConnection && bEmf && IsSplWow64Host() &&
      m->CopyProtect == 2 && o->bCopyProtect) {
    SetOptionDisabled(u"CopyProtect_op", "CP_PasswordCopy", 1);
    if (wChangedCtrlId == 3175 && o->nCSE_CopyProtectOp == 2) message(141);
  }
  // 6. Overlay pages while the other-pages overlay is on.
  if (m->SoftOverlay_DlgType == 2 && o->bEnable2p && wChangedCtrlId == 1272 && o->nOverlay != 2) message(145);
  // 7. Large custom paper.
  if (m->UseLargeCustomPaper) {
    const BOOL bLarge = IsLargeCustomInputPaper(m, o);
    SetOptionDisabled(u"OutPaperSize", "UsePaperSize", bLarge);
    SetOptionDisabled(u"OutPaperSize", "PaperSizeTwice", bLarge);
    if (bLarge && wChangedCtrlId == 1040 && (o->nOutPaperSize == 357 || o->nOutPaperSize == 358) && bText) {
      AppendRuleMessage(MESSAGE_TABLE_CSTMESSAGESTR, 2, 146, pszText, cchText, TRUE);
      lResult = 1;
    }
  }
  // 8. Copy-protect colour under colour mode.
  if (m->CopyProtect == 256 && wChangedCtrlId == 2157 && (o->nColorMode == 1 || o->nColorMode == 2) &&
      o->nCPE_CP_Color != 1 && bText) {
    AppendRuleMessage(MESSAGE_TABLE_CSTMESSAGESTR, 1, 147, pszText, cchText, TRUE);
    lResult = 1;
  }
  return lResult;
}
