// The Basics page's paper source and paper type, output method, copies and check boxes.
#include <windows.h>

#include <cstring>
#include <initializer_list>

#include "authdlg/authdialogs.h"
#include "controllimits.h"
#include "devicelink/cipher/credentialcipher.h"
#include "dialogs/traypaper.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/previewhold.h"
#include "messagetables.h"
#include "modeldata/capability.h"
#include "dialogs/traypaper.h"
#include "pages/basicspage.h"
#include "pages/pageadapters.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/papergeometry.h"
#include "settings/ruleenv.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"

namespace {

const CMNDCDATA& Cmn() {
  static const CMNDCDATA kNone = {};
  return g_pCmnDevCap ? *g_pCmnDevCap : kNone;
}

// Adds every row of a model list (rows of their own size, ended by an empty keyword).
void FillModelList(HWND hDlg, int nId, const void* pList, DWORD cbDefaultRow) {
  if (!HasDlgItem(hDlg, nId)) return;
  ComboResetContent(hDlg, nId);
  for (const BYTE* p = static_cast<const BYTE*>(pList); p && p[offsetof(OptionEntry, szKeyword)];) {
    WCHAR szName[OPTION_SHORT_NAME_SIZE + 1] = {};
    std::memcpy(szName, p + offsetof(OptionEntry, szName), OPTION_SHORT_NAME_SIZE * sizeof(WCHAR));
    const LRESULT i = ComboAddString(hDlg, nId, szName);
    if (i >= 0) ComboSetItemData(hDlg, nId, LONG(i), reinterpret_cast<LONG_PTR>(p));
    DWORD cbRow = 0;
    std::memcpy(&cbRow, p, sizeof cbRow);
    p += cbRow ? cbRow : cbDefaultRow;
  }
}

// The PTInfoEach entry of the chosen tray, 10 for the automatic tray or a tray without one.
LONG ChosenTrayIndex(const OEMDEV* pOemDev) {
  return g_pCmnDevCap ? GetTrayInfoIndex(g_pCmnDevCap, pOemDev->nDefaultSource, pOemDev) : OEMDEV_TRAY_COUNT;
}

// With per-tray paper types and a tray other than the automatic one: that tray's paper type into
// nMediaType. FALSE when the tray has no entry.
BOOL TakeTrayPaperType(OEMDEV* pOemDev) {
  if (pOemDev->nDefaultSource == BASICS_AUTO_TRAY) return FALSE;
  const LONG i = ChosenTrayIndex(pOemDev);
  if (i < 0 || i >= OEMDEV_TRAY_COUNT) return FALSE;
  pOemDev->nMediaType = pOemDev->PTInfoEach[i].nPaperType2;
  return TRUE;
}

// The output-method Enter-key toggle.
DWORD s_dwOutputMethodEnterToggle = 0;

// TRUE when the secure-print password of the record is empty.
BOOL IsSecurePasswordEmpty(LPPROPSHEETPAGEW pPage, const OEMDEV* pOemDev) {
  CHAR szPlain[sizeof pOemDev->abySecurePrintPass] = {};
  std::memcpy(szPlain, pOemDev->abySecurePrintPass, sizeof szPlain);
  const SHORT nStored = pOemDev->nSecurePrintPassLen;
  if (nStored <= 0) return TRUE;
  DecryptDriverText(GetSheetPrinter(pPage), szPlain, nStored, sizeof szPlain);
  szPlain[sizeof szPlain - 1] = 0;
  WCHAR szWide[sizeof szPlain] = {};
  MultiByteToWideChar(1252, 0, szPlain, -1, szWide, sizeof szPlain);
  return szWide[0] == 0;
}

}  // namespace

// --- Paper source and paper type -----------------------------------------------------------------

void FillPaperSourceList(HWND hDlg) {
  FillModelList(hDlg, 1006, Cmn().pInTray, sizeof(InTrayEntry));
}

void FillPaperTypeList(HWND hDlg) {
  FillModelList(hDlg, 1003, Cmn().pMediaType, sizeof(OptionTextEntry));
}

void ShowPaperSource(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (pOemDev && HasDlgItem(hDlg, 1006)) SelectItemByValue(hDlg, 1006, pOemDev->nDefaultSource);
}

void ShowPaperType(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!pOemDev || !HasDlgItem(hDlg, 1003)) return;
  LONG lValue = pOemDev->nMediaType;
  if (Cmn().PaperSourceTraySetting && pOemDev->nDefaultSource != BASICS_AUTO_TRAY) {
    const LONG i = ChosenTrayIndex(pOemDev);
    if (i < 0 || i >= OEMDEV_TRAY_COUNT) return;  // the selection stays as it is
    lValue = pOemDev->PTInfoEach[i].nPaperType2;
  }
  SelectItemByValue(hDlg, 1003, lValue);
}

BOOL CommitPaperSource(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  LONG lValue = 0;
  if (!pOemDev || !HasDlgItem(hDlg, 1006) || !GetSelectedValue(hDlg, 1006, &lValue)) return TRUE;
  pOemDev->nDefaultSource = SHORT(lValue);
  if (DEVMODEW* pDm = GetSheetPublicDM(pPage)) pDm->dmDefaultSource = SHORT(lValue);
  return TRUE;
}

BOOL CommitPaperType(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  LONG lValue = 0;
  if (!pOemDev || !HasDlgItem(hDlg, 1003) || Cmn().MediaTypeDetail || !GetSelectedValue(hDlg, 1003, &lValue))
    return TRUE;
  pOemDev->nMediaType = SHORT(lValue);
  StoreTrayPaperType(pOemDev);
  if (DEVMODEW* pDm = GetSheetPublicDM(pPage)) pDm->dmMediaType = DWORD(lValue);
  return TRUE;
}

void StoreTrayPaperType(OEMDEV* pOemDev) {
  if (!pOemDev || Cmn().MediaTypeDetail || !Cmn().PaperSourceTraySetting) return;
  const LONG i = ChosenTrayIndex(pOemDev);
  if (i >= 0 && i < OEMDEV_TRAY_COUNT) pOemDev->PTInfoEach[i].nPaperType2 = pOemDev->nMediaType;
}

void OnPaperTypeChange(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!pOemDev) return;
  const SHORT nKept = pOemDev->nMediaType;
  CommitPaperType(hDlg, pPage);
  if (RulesRefused(TestBasicsChange(hDlg, 1003))) {
    pOemDev->nMediaType = nKept;
    StoreTrayPaperType(pOemDev);
    if (DEVMODEW* pDm = GetSheetPublicDM(pPage)) pDm->dmMediaType = DWORD(nKept);
    ShowPaperType(hDlg, pPage);
  }
  RefreshBasicsHints(hDlg, pPage);
  if (pOemDev->nMediaType != nKept) NoteBasicsChange(hDlg, pPage);
  FinishBasicsChange(hDlg, pPage);
}

void OnPaperSourceChange(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!pOemDev) return;
  const CMNDCDATA& c = Cmn();
  const SHORT nKeptSource = pOemDev->nDefaultSource, nKeptType = pOemDev->nMediaType;
  PreviewHoldArea* pHold = GetPreviewHoldArea(pPage);
  if (pHold) pHold->Entries.InTray.bActive = 1, pHold->Entries.InTray.lValue = nKeptSource;
  CommitPaperSource(hDlg, pPage);
  const BOOL bPerTray = c.PaperSourceTraySetting && !c.MediaTypeDetail;
  if (bPerTray && TakeTrayPaperType(pOemDev)) ShowPaperType(hDlg, pPage);
  const BOOL bTrayChanged = bPerTray && pOemDev->nDefaultSource != nKeptSource;
  if (RulesRefused(TestBasicsChange(hDlg, 1006))) {
    pOemDev->nDefaultSource = nKeptSource;
    if (DEVMODEW* pDm = GetSheetPublicDM(pPage)) pDm->dmDefaultSource = nKeptSource;
    if (c.PaperSourceTraySetting && nKeptSource == BASICS_AUTO_TRAY) pOemDev->nMediaType = nKeptType;
    ShowPaperSource(hDlg, pPage);
  }
  if (pHold) pHold->Entries.InTray.bActive = 0, pHold->Entries.InTray.lValue = 0;
  RefreshBasicsHints(hDlg, pPage);
  if (pOemDev->nDefaultSource != nKeptSource) NoteBasicsChange(hDlg, pPage);
  if (bTrayChanged) {
    ShowPaperType(hDlg, pPage);
    TakeTrayPaperType(pOemDev);
  }
  FinishBasicsChange(hDlg, pPage);
}

// --- Output method ---------------------------------------------------------------------------------

void FillOutputMethodList(HWND hDlg) {
  FillModelList(hDlg, 1138, Cmn().pOutputMethod, sizeof(OptionLongTextEntry));
}

void ShowOutputMethod(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (pOemDev && HasDlgItem(hDlg, 1138)) SelectItemByValue(hDlg, 1138, pOemDev->nOutputMethod);
}

BOOL CommitOutputMethod(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!pOemDev || !HasDlgItem(hDlg, 1138)) return TRUE;
  LONG lValue = 0;
  if (!GetSelectedValue(hDlg, 1138, &lValue)) return FALSE;
  pOemDev->nOutputMethod = BYTE(lValue);
  return TRUE;
}

void OnOutputMethodChange(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!pOemDev) return;
  const BYTE nKept = pOemDev->nOutputMethod;
  CommitOutputMethod(hDlg, pPage);
  if (RulesRefused(TestBasicsChange(hDlg, 1138))) {
    pOemDev->nOutputMethod = nKept;
    ShowOutputMethod(hDlg, pPage);
  }
  if (CanRefreshHints(hDlg, pPage)) RefreshBasicsHints(hDlg, pPage);
  const BYTE nNow = pOemDev->nOutputMethod;
  if ((nNow == 3 || nNow == 17) && IsSecurePasswordEmpty(pPage, pOemDev)) {
    BOOL bAsk = TRUE;
    if (IsEnterKeyDown()) {
      s_dwOutputMethodEnterToggle ^= 1;
      bAsk = s_dwOutputMethodEnterToggle != 0;
    }
    if (bAsk) {
      // The method holds jobs behind a password: the User Setting dialog asks for it alone. Without
      // it the method is not taken.
      DocPageWorkFields* pWork = GetDocPageWork(pPage);
      SheetWorkArea* pArea = GetSheetWorkArea(pPage);
      if (pWork)
        pWork->DialogModeBits =
            (pWork->DialogModeBits & ~DWORD(DOC_DIALOG_MODE_PASSWORD | DOC_DIALOG_MODE_USER_DATA)) |
            DOC_DIALOG_MODE_PASSWORD;
      if (pArea) pArea->dwUserSettingOpener = SHEET_USER_SETTING_FROM_SECURE_OUTPUT;
      SetSheetSubDialogOpen(pPage, 1);
      const INT_PTR nResult = OpenUserSettingDlg(hDlg, pPage);
      SetSheetSubDialogOpen(pPage, 0);
      if (nResult == 1) {
        NoteBasicsChange(hDlg, pPage);
      } else {
        pOemDev->nOutputMethod = nKept;
        ShowOutputMethod(hDlg, pPage);
      }
      if (pWork) pWork->DialogModeBits &= ~DWORD(DOC_DIALOG_MODE_PASSWORD | DOC_DIALOG_MODE_USER_DATA);
      if (pArea) pArea->dwUserSettingOpener = 0;
    }
  }
  if (pOemDev->nOutputMethod != nKept) NoteBasicsChange(hDlg, pPage);
  FinishBasicsChange(hDlg, pPage);
}

void DrawOutputMethodItem(const DRAWITEMSTRUCT* pItem) {
  if (pItem->itemID == static_cast<UINT>(-1)) {
    DrawItemFocus(pItem, 0);
    return;
  }
  if ((pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && pItem->itemData) {
    const BYTE* pRow = reinterpret_cast<const BYTE*>(pItem->itemData);
    WCHAR szName[OPTION_NAME_SIZE + 1] = {};
    std::memcpy(szName, pRow + offsetof(OptionEntry, szName), OPTION_NAME_SIZE * sizeof(WCHAR));
    LONG bUnavailable = 0;
    std::memcpy(&bUnavailable, pRow + offsetof(OptionEntry, bRuleDisabled), sizeof bUnavailable);
    WORD wImage = 767;
    switch (RowValue(pRow)) {
      case 1:
        wImage = 771;
        break;
      case 2:
        wImage = 773;
        break;
      case 3:
      case 17:
        wImage = 769;
        break;
      case 4:
        wImage = 777;
        break;
      case 11:
        wImage = 781;
        break;
      default:
        break;
    }
    DrawItemBackground(pItem, 0);
    if (bUnavailable)
      DrawOwnerItemOverlay(pItem, wImage, WORD(wImage + 1), 0, szName, 779, 780);
    else
      DrawOwnerItemImage(pItem, wImage, WORD(wImage + 1), 0, szName);
  }
  if ((pItem->itemAction & ODA_FOCUS) || ((pItem->itemState & ODS_FOCUS) && GetFocus() == pItem->hwndItem))
    DrawItemFocus(pItem, 0);
}

// --- Copies ----------------------------------------------------------------------------------------

void ShowCopies(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!pOemDev || !HasDlgItem(hDlg, 1012) || !HasDlgItem(hDlg, 1011)) return;
  SetShowingBasicsNumber(TRUE);
  SpinSetPos(hDlg, 1012, pOemDev->nCopies);
  SetDlgItemInt(hDlg, 1011, UINT(pOemDev->nCopies), TRUE);
  SetShowingBasicsNumber(FALSE);
}

BOOL CommitCopies(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!pOemDev || !HasDlgItem(hDlg, 1011) || !HasDlgItem(hDlg, 1012)) return TRUE;
  BOOL bNumber = FALSE;
  const LONG lValue = LONG(INT(GetDlgItemInt(hDlg, 1011, &bNumber, TRUE)));
  const LONG lMin = Cmn().sCopiesMin, lMax = GetSheetMaxCopies(pPage);
  const DocPageWorkFields* pWork = GetDocPageWork(pPage);
  if (pWork && pWork->ValidatingPage && (!bNumber || lValue < lMin || lValue > lMax)) {
    ShowMessageById(hDlg, 1, 2, 11, MB_ICONWARNING, lMin, lMax);
    return FALSE;
  }
  const WORD n = WORD(SpinGetPos(hDlg, 1012));
  if (IsHostedInMyTab(pPage) && n == 0) return TRUE;
  pOemDev->nCopies = n;
  if (DEVMODEW* pDm = GetSheetPublicDM(pPage)) pDm->dmCopies = SHORT(n);
  return TRUE;
}

BOOL OnCopiesChange(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!pOemDev) return FALSE;
  if (IsShowingBasicsNumber()) return TRUE;
  const WORD nKept = pOemDev->nCopies;
  if (!CommitCopies(hDlg, pPage)) return FALSE;
  if (TestBasicsChange(hDlg, 1011) == CONSTRAINT_DECLINED) {
    SetFocus(GetDlgItem(hDlg, 1011));
    pOemDev->nCopies = nKept;
    if (DEVMODEW* pDm = GetSheetPublicDM(pPage)) pDm->dmCopies = SHORT(nKept);
    ShowCopies(hDlg, pPage);
    SetPageWindowLong(hDlg, pPage, DWLP_MSGRESULT, TRUE);
    return TRUE;
  }
  RefreshBasicsHints(hDlg, pPage);
  if (pOemDev->nCopies != nKept) NoteBasicsChange(hDlg, pPage);
  RefreshBasicsAvailability(hDlg, pPage);
  InvalidateAfterEdit(hDlg, pPage, 1012);
  return TRUE;
}

// --- Collate, offset and paper options ------------------------------------------------------------

BYTE* BasicsCheckField(OEMDEV* pOemDev, int nId) {
  if (!pOemDev) return nullptr;
  switch (nId) {
    case 1014:
      return &pOemDev->bCollate;
    case 1018:
      return &pOemDev->bJobOffset;
    case 1193:
      return &pOemDev->bPaperOption1;
    case 1194:
      return &pOemDev->bPaperOption2;
    default:
      return nullptr;
  }
}

void ShowBasicsChecks(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  for (int id : {1014, 1018, 1193, 1194})
    if (const BYTE* pField = BasicsCheckField(pOemDev, id); pField && HasDlgItem(hDlg, id))
      ButtonSetCheck(hDlg, id, *pField ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CommitBasicsCheck(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId) {
  BYTE* pField = BasicsCheckField(GetSheetOemDev(pPage), nId);
  if (pField && HasDlgItem(hDlg, nId)) *pField = ButtonGetCheck(hDlg, nId) == BST_CHECKED ? 1 : 0;
  return TRUE;
}

void OnBasicsCheckChange(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId) {
  BYTE* pField = BasicsCheckField(GetSheetOemDev(pPage), nId);
  if (!pField || !HasDlgItem(hDlg, nId)) return;
  const BYTE bKept = *pField;
  CommitBasicsCheck(hDlg, pPage, nId);
  if (RulesRefused(TestBasicsChange(hDlg, WORD(nId)))) {
    *pField = bKept;
    ButtonSetCheck(hDlg, nId, bKept ? BST_CHECKED : BST_UNCHECKED);
  }
  RefreshBasicsHints(hDlg, pPage);
  if (*pField != bKept) NoteBasicsChange(hDlg, pPage);
  const int nPicture = nId == 1014 ? 1203 : nId == 1018 ? 1145 : 0;
  if (HWND hPicture = nPicture ? GetDlgItem(hDlg, nPicture) : nullptr)
    InvalidateRect(hPicture, nullptr, TRUE);
  FinishBasicsChange(hDlg, pPage);
}

void ShowFullBleed(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (pOemDev && HasDlgItem(hDlg, 2500))
    ButtonSetCheck(hDlg, 2500, pOemDev->nFullBleed == OEMDEV_FULL_BLEED_ON ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CommitFullBleed(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (pOemDev && HasDlgItem(hDlg, 2500))
    pOemDev->nFullBleed = ButtonGetCheck(hDlg, 2500) == BST_CHECKED ? OEMDEV_FULL_BLEED_ON : 0;
  return TRUE;
}

void OnFullBleedChange(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!pOemDev || !HasDlgItem(hDlg, 2500)) return;
  const WORD nKept = pOemDev->nFullBleed;
  CommitFullBleed(hDlg, pPage);
  if (RulesRefused(TestBasicsChange(hDlg, 2500))) {
    pOemDev->nFullBleed = nKept;
    ShowFullBleed(hDlg, pPage);
  }
  BuildHintTexts(hDlg, pPage, 200, 1);
  if (pOemDev->nFullBleed != nKept) NoteBasicsChange(hDlg, pPage);
  FinishBasicsChange(hDlg, pPage);
}

void OnPaperSettingButton(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!pOemDev) return;
  StoreTrayPaperType(pOemDev);
  SetSheetSubDialogOpen(pPage, 1);
  const INT_PTR result = OpenPaperSettingDlg(hDlg, pPage);
  SetSheetSubDialogOpen(pPage, 0);
  if (result == IDOK) {
    if (!Cmn().MediaTypeDetail) {
      ShowPaperType(hDlg, pPage);
      if (TakeTrayPaperType(pOemDev)) ShowPaperType(hDlg, pPage);
    }
    NoteBasicsChange(hDlg, pPage);
  }
  OnBasicsSetActive(hDlg, pPage);
  RefreshBasicsAvailability(hDlg, pPage);
}

void OnAutoPaperSettingButton(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SetSheetSubDialogOpen(pPage, 1);
  const INT_PTR result = OpenAutoTrayPaperDlg(hDlg, pPage);
  SetSheetSubDialogOpen(pPage, 0);
  if (result == IDOK) NoteBasicsChange(hDlg, pPage);
  OnBasicsSetActive(hDlg, pPage);
  RefreshBasicsAvailability(hDlg, pPage);
}
