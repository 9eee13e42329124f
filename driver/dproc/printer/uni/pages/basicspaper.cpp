// The Basics page's orientation, paper sizes and zoom: the lists of the sheet's papers, the derived
// paper geometry and the change handlers that test every change against the settings rules.
#include <windows.h>

#include <cstring>

#include "controllimits.h"
#include "dialogs/userpaper.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/previewhold.h"
#include "messagetables.h"
#include "modeldata/capability.h"
#include "pages/basicspage.h"
#include "pages/pageadapters.h"
#include "settings/devoptions.h"
#include "settings/engine.h"
#include "settings/fixups.h"
#include "settings/papergeometry.h"
#include "settings/ruleenv.h"
#include "settings/sheetdefaults.h"
#include "settings/sheetfixups.h"
#include "settings/sheetpaperlists.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"

namespace {

// Both ends belong to the range: 512 and 522 count as custom paper, 511 and 523 do not.
BOOL IsCustomPaper(LONG lCode) {
  return lCode >= 512 && lCode <= 522;
}

// The display name of a row (terminated).
void RowName(const BYTE* pRow, WCHAR (&szName)[OPTION_NAME_SIZE + 1]) {
  // The buffer is one element longer than the name field, so the cleared last element ends a name
  // that fills all OPTION_NAME_SIZE characters.
  std::memset(szName, 0, sizeof szName);
  std::memcpy(szName, pRow + offsetof(OptionEntry, szName), OPTION_NAME_SIZE * sizeof(WCHAR));
}

// The item keeps a pointer to the row, not a copy. The sheet's list must stay in place as long as
// the combo box shows it, because FindItemByCode and DrawPaperSizeItem read the code back through
// that pointer.
void AddRowItem(HWND hDlg, int nId, const BYTE* pRow) {
  WCHAR szName[OPTION_NAME_SIZE + 1];
  RowName(pRow, szName);
  const LRESULT i = ComboAddString(hDlg, nId, szName);
  // A negative index means that the string was not added, so there is no item to attach the row
  // to.
  if (i >= 0) ComboSetItemData(hDlg, nId, LONG(i), reinterpret_cast<LONG_PTR>(pRow));
}

// Every row of the list but the user-defined one, then the user-defined one last.
void FillPaperList(HWND hDlg, int nId, PaperListEntry* pList, LONG nCount) {
  if (!HasDlgItem(hDlg, nId)) return;
  // The box is emptied before the list is checked, so that a null or empty list leaves no items
  // pointing to old rows.
  ComboResetContent(hDlg, nId);
  if (!pList || nCount <= 0) return;
  const PaperListEntry* pUser = nullptr;
  for (LONG i = 0; i < nCount; ++i) {
    // The user-defined row is set aside and added after the loop. Should several rows carry
    // PAPER_USER, the last one is used.
    if (pList[i].nCode == PAPER_USER) {
      pUser = &pList[i];
      continue;
    }
    AddRowItem(hDlg, nId, reinterpret_cast<const BYTE*>(&pList[i]));
  }
  if (pUser) AddRowItem(hDlg, nId, reinterpret_cast<const BYTE*>(pUser));
}

// Whether the User Defined Paper dialog opens for a choice of the user-defined size: every time,
// except that of the choices made while the Enter key is down only every other one opens it.
BOOL g_userPaperEnterToggle[2] = {FALSE, FALSE};
// With Enter down the toggle starts at FALSE, so the first choice opens the dialog, the second
// does not and the third does again. The document and output papers have separate toggles, indexed
// by bOutput, which must therefore be 0 or 1.
BOOL ShouldOpenUserPaper(BOOL bOutput) {
  if (!IsEnterKeyDown()) return TRUE;
  g_userPaperEnterToggle[bOutput] = !g_userPaperEnterToggle[bOutput];
  return g_userPaperEnterToggle[bOutput];
}

// The User Defined Paper dialog for the document (or output) paper; its result.
INT_PTR RunUserPaperDialog(HWND hDlg, LPPROPSHEETPAGEW pPage, BOOL bOutput) {
  if (DocPageWorkFields* pWork = GetDocPageWork(pPage)) {
    // Both paper bits are cleared first, so a document paper dialog does not inherit the output
    // bit of an earlier one. The other mode bits stay as they are.
    pWork->DialogModeBits &= ~DWORD(DOC_DIALOG_MODE_OUTPUT_PAPER | DOC_DIALOG_MODE_PAPER_SIZE);
    if (bOutput) pWork->DialogModeBits |= DOC_DIALOG_MODE_OUTPUT_PAPER;
  }
  // The sheet is marked as having a dialog open just for the time of the call. The mark must be
  // taken back whatever the result is.
  SetSheetSubDialogOpen(pPage, 1);
  const INT_PTR result = OpenUserDefinedPaperDlg(hDlg, pPage);
  SetSheetSubDialogOpen(pPage, 0);
  if (result == IDOK) NoteBasicsChange(hDlg, pPage);
  return result;
}

// After an accepted dialog the inch size follows the 0.1 mm size, within the model's range.
void AlignUserPaperInch(LPPROPSHEETPAGEW pPage, BOOL bOutput) {
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!pOemDev || !g_pCmnDevCap) return;
  SIZE32 min = {}, max = {};
  GetUserPaperRangeOpt(GetSheetDevOption(pPage), static_cast<const DevOptionEntry*>(GetDevOptionTable()),
                       g_pCmnDevCap, &min, &max);
  const SIZE16 mm = bOutput ? pOemDev->sizOutUserDefPaperMM : pOemDev->sizInUserDefPaperMM;
  SIZE32 in = bOutput ? pOemDev->sizOutUserDefPaperIN : pOemDev->sizInUserDefPaperIN;
  // The model chooses the inch unit: thousandths when the figure is not 0, else hundredths.
  const BOOL fine = g_pCmnDevCap->nPaperSizeFigure != 0;
  // The pointers let one loop correct both axes of the local copy. The record is written once,
  // after both are within their limits.
  LONG* axes[2] = {&in.cx, &in.cy};
  const LONG mms[2] = {mm.cx, mm.cy}, mins[2] = {min.cx, min.cy}, maxs[2] = {max.cx, max.cy};
  for (int i = 0; i < 2; ++i) {
    LONG lo, hi;
    if (fine) {
      // One tenth of a millimetre is about 3.9 thousandths of an inch, so several inch values
      // share one metric value. An inch value that still matches is kept: 8501 is 2159.254 tenths,
      // and converting 2159 back would turn it into 8500.
      if (ThousandthInchToTenthMm(*axes[i]) != mms[i]) *axes[i] = TenthMmToThousandthInch(mms[i]);
      // The minimum is converted upwards and the maximum downwards, so that the inch limits do not
      // reach outside the metric range. A minimum of 1000 (100 mm) is 3937.008 thousandths and
      // must become 3938, not 3937.
      lo = TenthMmToThousandthInchUp(mins[i]), hi = TenthMmToThousandthInchDown(maxs[i]);
    } else {
      *axes[i] = TenthMmToHundredthInch(mms[i]);
      lo = TenthMmToHundredthInchUp(mins[i]), hi = TenthMmToHundredthInchDown(maxs[i]);
    }
    // The lower limit is applied last and wins if rounding makes the two limits cross.
    if (*axes[i] > hi) *axes[i] = hi;
    if (*axes[i] < lo) *axes[i] = lo;
  }
  (bOutput ? pOemDev->sizOutUserDefPaperIN : pOemDev->sizInUserDefPaperIN) = in;
}

// Returns a pointer into the list itself, null when the list is null or no row has the code.
const PaperListEntry* FindListRow(PaperListEntry* pList, LONG nCount, LONG lCode) {
  for (LONG i = 0; pList && i < nCount; ++i)
    if (pList[i].nCode == lCode) return &pList[i];
  return nullptr;
}

// The sheet's copy of a custom paper of the printer, null when none has the code.
const CustomPaperEntry* FindCustomPaper(LPPROPSHEETPAGEW pPage, LONG lCode) {
  const SheetPaperLists* pLists = GetSheetPaperLists(pPage);
  if (!pLists) return nullptr;
  const LONG n = pLists->CustomPaperBuf.nCount;
  // The loop is bounded by the array size as well as by the stored count, so a count that is too
  // large does not read past the entries.
  for (LONG i = 0; i < n && i < CUSTOM_PAPER_COUNT; ++i)
    if (pLists->CustomPaperBuf.Entry[i].nCode == lCode) return &pLists->CustomPaperBuf.Entry[i];
  return nullptr;
}

// sizServerPaper of a server form (the sheet list's row) or a custom paper (micrometres / 100).
void SetServerPaper(LPPROPSHEETPAGEW pPage, LONG lCode) {
  // The callers have checked the sheet's record already. For a code that is neither a form nor a
  // custom paper, or that has no entry, sizServerPaper keeps its value.
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (lCode & PAPER_FORM_BIT) {
    if (const PaperListEntry* pRow =
            FindListRow(GetSheetPaperList(pPage), GetSheetPaperCount(pPage), lCode)) {
      pOemDev->sizServerPaper.cx = SHORT(pRow->nWidth);
      pOemDev->sizServerPaper.cy = SHORT(pRow->nLength);
    }
  } else if (IsCustomPaper(lCode)) {
    if (const CustomPaperEntry* pEntry = FindCustomPaper(pPage, lCode)) {
      // The record holds tenths of a millimetre: a width of 210000 micrometres becomes 2100.
      pOemDev->sizServerPaper.cx = SHORT(pEntry->nWidth / 100);
      pOemDev->sizServerPaper.cy = SHORT(pEntry->nLength / 100);
    }
  }
}

// Gives the position of the first item with the code and passes over items without a row. The
// result -1 can go straight to ComboSetCurSel, where it clears the selection.
LONG FindItemByCode(HWND hDlg, int nId, LONG lCode) {
  const LONG n = LONG(ComboGetCount(hDlg, nId));
  for (LONG i = 0; i < n; ++i)
    if (const BYTE* pRow = GetItemRow(hDlg, nId, i); pRow && RowValue(pRow) == lCode) return i;
  return -1;
}

// The kept paper fields of one side while its change is tested.
struct KeptPaper {
  SHORT nCode;
  SIZE16 sizMM;
  SIZE32 sizIN;
  // Put back after a refused document paper. Committing an output paper does not change
  // sizServerPaper.
  SIZE16 sizServer;
};

// Puts the old paper fields of one side into the preview hold table with their flags on. With null
// it clears flags and values. A change handler that has set the hold must release it on every way
// out, including the early returns.
void HoldPaper(LPPROPSHEETPAGEW pPage, BOOL bOutput, const KeptPaper* pKept) {
  PreviewHoldArea* pHold = GetPreviewHoldArea(pPage);
  if (!pHold) return;
  PreviewHoldTable& t = pHold->Table;
  const BYTE bOn = pKept ? 1 : 0;
  const KeptPaper none = {};
  const KeptPaper& k = pKept ? *pKept : none;
  if (bOutput) {
    t.bOutPaperSize = bOn, t.nOutPaperSize = k.nCode;
    t.bOutUserDefPaperMM = bOn, t.sizOutUserDefPaperMM = k.sizMM;
    t.bOutUserDefPaperIN = bOn, t.sizOutUserDefPaperIN = k.sizIN;
  } else {
    t.bPaperSize = bOn, t.nPaperSize = k.nCode;
    t.bInUserDefPaperMM = bOn, t.sizInUserDefPaperMM = k.sizMM;
    t.bInUserDefPaperIN = bOn, t.sizInUserDefPaperIN = k.sizIN;
  }
}

void RefreshAutoZoomText(HWND hDlg, LPPROPSHEETPAGEW pPage, BOOL bOnlyWhenDifferent) {
  const OEMDEV* pOemDev = GetSheetOemDev(pPage);
  // In manual mode the number in the edit belongs to the user and is left alone.
  if (!pOemDev || !pOemDev->bScaleAuto) return;
  const LONG lZoom = GetSheetAutoZoom(pPage);
  if (lZoom <= 0) return;
  BOOL bNumber = FALSE;
  const UINT uShown = GetDlgItemInt(hDlg, 1033, &bNumber, FALSE);
  // WriteZoomText sets off the edit's change handler, so a caller can ask to skip a number that is
  // shown already. Text that is not a number is replaced in either case.
  if (!bOnlyWhenDifferent || !bNumber || LONG(uShown) != lZoom) WriteZoomText(hDlg, lZoom);
}

// The public twins of the document paper after the record's paper fields were put back.
void RestorePublicPaper(LPPROPSHEETPAGEW pPage) {
  // The record's own fields, sizServerPaper among them, must be restored before this call, since
  // the code and the geometry are both derived from them.
  const OEMDEV* pOemDev = GetSheetOemDev(pPage);
  DEVMODEW* pDm = GetSheetPublicDM(pPage);
  if (!pDm) return;
  pDm->dmPaperSize = pOemDev->nPaperSize;
  if (pOemDev->nPaperSize == PAPER_USER) {
    // The length and width bits accompany the user-defined size alone. For another size the code
    // must speak for itself, so the bits are removed.
    pDm->dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
  } else {
    pDm->dmFields = (pDm->dmFields | DM_PAPERSIZE) & ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
  }
  RefreshPaperGeometry(pPage);
}

// Set while the page itself writes a number into an edit, so that its change handler does not take
// the shown value for a typed one.
BOOL s_bShowingNumber = FALSE;

}  // namespace

// --- Paper sizes ---------------------------------------------------------------------------------

void FillPaperSizeList(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  FillPaperList(hDlg, 1000, GetSheetPaperList(pPage), GetSheetPaperCount(pPage));
}

void FillOutPaperSizeList(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  FillPaperList(hDlg, 1040, GetSheetOutPaperList(pPage), GetSheetOutPaperCount(pPage));
}

// More than a lookup: when the item is found, sizServerPaper is brought in line with the current
// code. The output twin below has no such effect.
LONG FindPaperSizeItem(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!pOemDev || !GetSheetPaperList(pPage) || GetSheetPaperCount(pPage) <= 0) return -1;
  const LONG lCode = pOemDev->nPaperSize;
  const LONG i = FindItemByCode(hDlg, 1000, lCode);
  if (i >= 0) SetServerPaper(pPage, lCode);
  return i;
}

LONG FindOutPaperSizeItem(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!pOemDev || !GetSheetOutPaperList(pPage) || GetSheetOutPaperCount(pPage) <= 0) return -1;
  return FindItemByCode(hDlg, 1040, pOemDev->nOutPaperSize);
}

void ShowPaperSize(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!HasDlgItem(hDlg, 1000) || !pOemDev) return;
  LONG i = FindPaperSizeItem(hDlg, pPage);
  if (i < 0) {
    // A code without an item in the list, such as one left from another paper set, is replaced in
    // the record by the default's code and looked up again. If that fails too, -1 leaves the box
    // without a selection.
    if (const OEMDEV* pDefault = LoadSheetDefaultOemDev(pPage)) pOemDev->nPaperSize = pDefault->nPaperSize;
    i = FindPaperSizeItem(hDlg, pPage);
  }
  ComboSetCurSel(hDlg, 1000, i);
}

void ShowOutPaperSize(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!HasDlgItem(hDlg, 1040) || !pOemDev) return;
  LONG i = FindOutPaperSizeItem(hDlg, pPage);
  // Same fallback as in ShowPaperSize: the record takes the default's output size, and a second
  // miss clears the selection.
  if (i < 0) {
    if (const OEMDEV* pDefault = LoadSheetDefaultOemDev(pPage))
      pOemDev->nOutPaperSize = pDefault->nOutPaperSize;
    i = FindOutPaperSizeItem(hDlg, pPage);
  }
  ComboSetCurSel(hDlg, 1040, i);
}

// Writes the selected code to the record and its public twin. It returns FALSE, with nothing
// changed, when the sheet has no paper list or the box has no selection.
BOOL CommitPaperSize(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  if (!HasDlgItem(hDlg, 1000)) return TRUE;
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  LONG lCode = 0;
  if (!pOemDev || !GetSheetPaperList(pPage) || GetSheetPaperCount(pPage) <= 0 ||
      !GetSelectedValue(hDlg, 1000, &lCode))
    return FALSE;
  pOemDev->nPaperSize = SHORT(lCode);
  if (DEVMODEW* pDm = GetSheetPublicDM(pPage)) {
    pDm->dmPaperSize = SHORT(lCode);
    if (lCode == PAPER_USER) {
      // DEVMODE measures paper in tenths of a millimetre, as sizInUserDefPaperMM does, so the
      // values are copied without conversion.
      pDm->dmPaperLength = pOemDev->sizInUserDefPaperMM.cy;
      pDm->dmPaperWidth = pOemDev->sizInUserDefPaperMM.cx;
      pDm->dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
    } else {
      // The zeros last until RefreshPaperGeometry below, which fills in the real dimensions when
      // it can. The cleared bits keep them from counting as a user-defined size.
      pDm->dmPaperLength = pDm->dmPaperWidth = 0;
      pDm->dmFields = (pDm->dmFields | DM_PAPERSIZE) & ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
    }
  }
  // Must come before the geometry, which is computed from the record and should find the size of
  // the chosen form or custom paper there.
  SetServerPaper(pPage, lCode);
  RefreshPaperGeometry(pPage);
  return TRUE;
}

BOOL CommitOutPaperSize(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  if (!HasDlgItem(hDlg, 1040)) return TRUE;
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  LONG lCode = 0;
  if (!pOemDev || !GetSelectedValue(hDlg, 1040, &lCode)) return FALSE;
  pOemDev->nOutPaperSize = SHORT(lCode);
  RefreshPaperGeometry(pPage);
  return TRUE;
}

void RefreshPaperGeometry(LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  PaperListEntry* pOutList = GetSheetOutPaperList(pPage);
  const LONG nOut = GetSheetOutPaperCount(pPage);
  // Without an output paper list nothing is derived, not even the document paper's own size.
  if (!pOemDev || !g_pCmnDevCap || !pOutList || nOut <= 0) return;
  LONG w = 0, l = 0, m[4] = {};
  // If the geometry cannot be found, the former paper size and margins stay. The four margins
  // arrive as left, top, right and bottom.
  if (GetPaperGeometry(g_pCmnDevCap, pOemDev, pOemDev->nPaperSize, FALSE, &w, &l, m)) {
    pOemDev->sizPaper.cx = SHORT(w), pOemDev->sizPaper.cy = SHORT(l);
    pOemDev->rcMargin.left = SHORT(m[0]), pOemDev->rcMargin.top = SHORT(m[1]);
    pOemDev->rcMargin.right = SHORT(m[2]), pOemDev->rcMargin.bottom = SHORT(m[3]);
  }
  const LONG lOut = pOemDev->nOutPaperSize;
  // "Same as document" copies sizPaper, which is why the document paper is worked out first.
  if (lOut == OUTPAPER_SAME_356 || lOut == OUTPAPER_SAME) {
    pOemDev->sizOutPaper = pOemDev->sizPaper;
  } else {
    const LONG lResolved = ResolveOutPaperSize(g_pCmnDevCap, pOemDev->nPaperSize, lOut);
    // Forms and custom papers take their dimensions from the sheet's output list. If the list has
    // no row for the resolved code, sizOutPaper keeps its former value.
    if ((lResolved & PAPER_FORM_BIT) || IsCustomPaper(lResolved)) {
      if (const PaperListEntry* pRow = FindListRow(pOutList, nOut, lResolved)) {
        if (lOut == OUTPAPER_TWICE) {
          // Two sheets side by side: the length becomes the width and the doubled width the
          // length. A row of 2100 x 2970 gives 2970 x 4200.
          pOemDev->sizOutPaper.cx = SHORT(pRow->nLength), pOemDev->sizOutPaper.cy = SHORT(2 * pRow->nWidth);
        } else {
          pOemDev->sizOutPaper.cx = SHORT(pRow->nWidth), pOemDev->sizOutPaper.cy = SHORT(pRow->nLength);
        }
      }
    } else if (GetOutPaperDimensions(g_pCmnDevCap, pOemDev, &w, &l)) {
      pOemDev->sizOutPaper.cx = SHORT(w), pOemDev->sizOutPaper.cy = SHORT(l);
    } else {
      // Last resort when the dimensions cannot be found: output on the document paper's size.
      pOemDev->sizOutPaper = pOemDev->sizPaper;
    }
  }
  if (DEVMODEW* pDm = GetSheetPublicDM(pPage)) {
    // The dimensions are stored for standard sizes too. Whether they count is decided by the
    // dmFields bits, which are not touched here.
    pDm->dmPaperLength = pOemDev->sizPaper.cy;
    pDm->dmPaperWidth = pOemDev->sizPaper.cx;
  }
}

// Keeps the old fields, takes the new size into the record, tests it there and puts the old fields
// back when the rules refuse. The staple, punch and zoom follow-ups come last, so that they work
// on the size that was finally settled.
void OnPaperSizeChange(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!pOemDev) return;
  const KeptPaper kept = {pOemDev->nPaperSize, pOemDev->sizInUserDefPaperMM, pOemDev->sizInUserDefPaperIN,
                          pOemDev->sizServerPaper};
  if (DocPageWorkFields* pWork = GetDocPageWork(pPage)) pWork->PrevPaperSize = kept.nCode;
  HoldPaper(pPage, FALSE, &kept);
  LONG lCode = 0;
  if (!GetSelectedValue(hDlg, 1000, &lCode)) {
    HoldPaper(pPage, FALSE, nullptr);
    return;
  }
  // bTest tells whether the rules still have to be asked, bAccepted whether the user closed the
  // dialog with OK.
  BOOL bTest = TRUE, bAccepted = FALSE;
  if (lCode == PAPER_USER) {
    // The user-defined size: the dialog edits it (the public paper fields follow at validation).
    pOemDev->nPaperSize = PAPER_USER;
    // A user-defined size the rules mark as not available is tested before the dialog opens.
    const PaperListEntry* pUserRow =
        FindListRow(GetSheetPaperList(pPage), GetSheetPaperCount(pPage), PAPER_USER);
    // The test needs PAPER_USER in the record, so the code is stored first and taken back if it is
    // forbidden. The rules have then had their say, and the later test is skipped.
    if (pUserRow && pUserRow->dwSecond && TestBasicsChange(hDlg, 1000) == CONSTRAINT_FORBIDDEN) {
      pOemDev->nPaperSize = kept.nCode;
      pOemDev->sizInUserDefPaperMM = kept.sizMM;
      pOemDev->sizInUserDefPaperIN = kept.sizIN;
      ShowPaperSize(hDlg, pPage);
      bTest = FALSE;
    } else if (ShouldOpenUserPaper(FALSE)) {
      bAccepted = RunUserPaperDialog(hDlg, pPage, FALSE) == IDOK;
      // After Cancel the old code is back and the box shows it again. The test below then runs on
      // the old settings.
      if (!bAccepted) {
        pOemDev->nPaperSize = kept.nCode;
        ShowPaperSize(hDlg, pPage);
      }
    } else {
      bTest = FALSE;
    }
  } else if (lCode == kept.nCode || !CommitPaperSize(hDlg, pPage)) {
    HoldPaper(pPage, FALSE, nullptr);
    return;
  }
  const LONG lResult = bTest ? TestBasicsChange(hDlg, 1000) : 0;
  if (RulesRefused(lResult)) {
    pOemDev->nPaperSize = kept.nCode;
    pOemDev->sizInUserDefPaperMM = kept.sizMM;
    pOemDev->sizInUserDefPaperIN = kept.sizIN;
    // Restored before RestorePublicPaper, which recomputes the geometry from these fields.
    pOemDev->sizServerPaper = kept.sizServer;
    RestorePublicPaper(pPage);
    if (bAccepted) {
      // An accepted dialog may have changed more than the selection, so the whole page is shown
      // afresh. Otherwise a test of the whole sheet and the old selection are enough.
      OnBasicsSetActive(hDlg, pPage);
    } else {
      TestBasicsChange(hDlg, 0);
      ShowPaperSize(hDlg, pPage);
    }
  } else if (bAccepted && lResult == CONSTRAINT_OK) {
    AlignUserPaperInch(pPage, FALSE);
  }
  HoldPaper(pPage, FALSE, nullptr);
  if (CanRefreshHints(hDlg, pPage)) RefreshBasicsHints(hDlg, pPage);
  // False after a refusal or Cancel, and also when just the dimensions of the user-defined size
  // changed. That last case has already been reported by RunUserPaperDialog.
  if (pOemDev->nPaperSize != kept.nCode) {
    FixSheetStapleMode(pPage);
    FixPunchMode(g_pCmnDevCap, pOemDev);
    NoteBasicsChange(hDlg, pPage);
  }
  RefreshAutoZoomText(hDlg, pPage, TRUE);
  FinishBasicsChange(hDlg, pPage);
}

// The output twin of OnPaperSizeChange. It commits and tests a repeated choice of the same size
// too, and it brings the zoom text up to date before the rules are asked.
void OnOutPaperSizeChange(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!pOemDev) return;
  const KeptPaper kept = {pOemDev->nOutPaperSize, pOemDev->sizOutUserDefPaperMM,
                          pOemDev->sizOutUserDefPaperIN, pOemDev->sizServerPaper};
  if (DocPageWorkFields* pWork = GetDocPageWork(pPage)) pWork->PrevOutPaperSize = kept.nCode;
  HoldPaper(pPage, TRUE, &kept);
  LONG lCode = 0;
  BOOL bAccepted = FALSE, bCommit = TRUE;
  // Without a selection this branch is passed over, and the failing commit below ends the handler.
  if (GetSelectedValue(hDlg, 1040, &lCode) && lCode == PAPER_USER) {
    pOemDev->nOutPaperSize = PAPER_USER;
    // A user-defined size the rules mark as not available is tested before the dialog opens.
    const PaperListEntry* pUserRow =
        FindListRow(GetSheetOutPaperList(pPage), GetSheetOutPaperCount(pPage), PAPER_USER);
    if (pUserRow && pUserRow->dwSecond && TestBasicsChange(hDlg, 1040) == CONSTRAINT_FORBIDDEN) {
      pOemDev->nOutPaperSize = kept.nCode;
      pOemDev->sizOutUserDefPaperMM = kept.sizMM;
      pOemDev->sizOutUserDefPaperIN = kept.sizIN;
      ShowOutPaperSize(hDlg, pPage);
      bCommit = FALSE;
    } else if (ShouldOpenUserPaper(TRUE)) {
      bAccepted = RunUserPaperDialog(hDlg, pPage, TRUE) == IDOK;
      // After Cancel the commit still runs and reads its code from the box, so ShowOutPaperSize
      // has to select the old item first.
      if (!bAccepted) {
        pOemDev->nOutPaperSize = kept.nCode;
        ShowOutPaperSize(hDlg, pPage);
      }
    } else {
      // The Enter key skipped the dialog: the size is kept as it is, untested, and the change is
      // still told to the sheet below.
      bCommit = FALSE;
    }
  }
  LONG lResult = 0;
  if (bCommit) {
    if (!CommitOutPaperSize(hDlg, pPage)) {
      HoldPaper(pPage, TRUE, nullptr);
      return;
    }
    // In automatic mode the zoom depends on the output paper. It is written before the test, so
    // that the rules see the new paper together with its zoom.
    RefreshAutoZoomText(hDlg, pPage, FALSE);
    lResult = TestBasicsChange(hDlg, 1040);
  }
  if (RulesRefused(lResult)) {
    pOemDev->nOutPaperSize = kept.nCode;
    pOemDev->sizOutUserDefPaperMM = kept.sizMM;
    pOemDev->sizOutUserDefPaperIN = kept.sizIN;
    // The commit derived sizOutPaper from the refused size, so it is computed again from the
    // restored one.
    RefreshPaperGeometry(pPage);
    if (bAccepted)
      OnBasicsSetActive(hDlg, pPage);
    else
      ShowOutPaperSize(hDlg, pPage);
  } else if (bAccepted && lResult == CONSTRAINT_OK) {
    AlignUserPaperInch(pPage, TRUE);
  }
  HoldPaper(pPage, TRUE, nullptr);
  if (CanRefreshHints(hDlg, pPage)) RefreshBasicsHints(hDlg, pPage);
  if (pOemDev->nOutPaperSize != kept.nCode) {
    FixSheetStapleMode(pPage);
    FixPunchMode(g_pCmnDevCap, pOemDev);
    NoteBasicsChange(hDlg, pPage);
  }
  // Needed a second time because a refusal may have brought back the old paper, and with it
  // another automatic zoom.
  RefreshAutoZoomText(hDlg, pPage, FALSE);
  FinishBasicsChange(hDlg, pPage);
}

void DrawPaperSizeItem(HWND hDlg, LPPROPSHEETPAGEW pPage, const DRAWITEMSTRUCT* pItem) {
  // An item number of -1 means that the list is empty or has no selection, so there is no row to
  // draw.
  if (pItem->itemID == static_cast<UINT>(-1)) {
    DrawItemFocus(pItem, 0);
    return;
  }
  if (pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    DrawItemBackground(pItem, 0);
    const BYTE* pItemRow = reinterpret_cast<const BYTE*>(pItem->itemData);
    // The row is looked up again by its code in the sheet's document paper list, and name and mark
    // are taken from there. Nothing but the background is drawn if the code has no row.
    const PaperListEntry* pRow =
        pItemRow ? FindListRow(GetSheetPaperList(pPage), GetSheetPaperCount(pPage), RowValue(pItemRow))
                 : nullptr;
    if (pRow) {
      WCHAR szName[OPTION_NAME_SIZE + 1];
      RowName(reinterpret_cast<const BYTE*>(pRow), szName);
      // The icon is shown only for a row whose dwSecond mark is set; 0 stands for no icon.
      const WORD wIcon = pRow->dwSecond ? pRow->wIconId : 0;
      DrawOwnerItem(pItem, wIcon, szName);
    }
  }
  if ((pItem->itemAction & ODA_FOCUS) || ((pItem->itemState & ODS_FOCUS) && GetFocus() == pItem->hwndItem))
    DrawItemFocus(pItem, 0);
  (void)hDlg;
}

// --- Orientation -----------------------------------------------------------------------------------

void ShowOrientation(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!pOemDev || !HasDlgItem(hDlg, 1020) || !HasDlgItem(hDlg, 1023)) return;
  // The numbers are those of DEVMODE: 1 is portrait, 2 landscape. With another value both buttons
  // stay as they are.
  if (pOemDev->nOrientation == 1) {
    ButtonSetCheck(hDlg, 1020, BST_CHECKED);
    ButtonSetCheck(hDlg, 1023, BST_UNCHECKED);
  } else if (pOemDev->nOrientation == 2) {
    ButtonSetCheck(hDlg, 1020, BST_UNCHECKED);
    ButtonSetCheck(hDlg, 1023, BST_CHECKED);
  }
}

BOOL CommitOrientation(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!HasDlgItem(hDlg, 1020) || !pOemDev) return TRUE;
  // Only button 1020 is read; unchecked means landscape. The value goes unchanged into
  // dmOrientation.
  const BYTE nNew = ButtonGetCheck(hDlg, 1020) == BST_CHECKED ? 1 : 2;
  const BYTE nOld = pOemDev->nOrientation;
  pOemDev->nOrientation = nNew;
  if (DEVMODEW* pDm = GetSheetPublicDM(pPage)) pDm->dmOrientation = nNew;
  if (nNew != nOld) {
    // Binding edge, page layout, booklet order and layout mode depend on the orientation. A fix-up
    // returns nonzero when it changed something, and just then the sheet is told and the page
    // redrawn.
    BOOL(*const kFixups[])
    (LPPROPSHEETPAGEW) = {FixSheetBinding, FixSheetPageLayout, FixSheetBookletOrder, FixSheetLayoutMode};
    for (auto pfnFix : kFixups) {
      if (!pfnFix(pPage)) continue;
      NoteBasicsChange(hDlg, pPage);
      InvalidatePage(hDlg);
    }
  }
  RefreshBasicsAvailability(hDlg, pPage);
  return TRUE;
}

void OnOrientationChange(HWND hDlg, LPPROPSHEETPAGEW pPage, WORD wClickedId) {
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!pOemDev) return;
  // The binding edge is kept too, because the fix-ups inside CommitOrientation may change it
  // before the rules have been asked.
  const BYTE nKept = pOemDev->nOrientation, nKeptBinding = pOemDev->nBinding;
  PreviewHoldArea* pHold = GetPreviewHoldArea(pPage);
  if (pHold) pHold->Table.bOrientation = 1, pHold->Table.nOrientation = nKept;
  CommitOrientation(hDlg, pPage);
  // The rules see the new orientation with the binding edge of before.
  const BYTE nFixedBinding = pOemDev->nBinding;
  pOemDev->nBinding = nKeptBinding;
  if (RulesRefused(TestBasicsChange(hDlg, wClickedId))) {
    // On refusal nBinding already holds the old edge again, so just the orientation and its public
    // twin are put back.
    pOemDev->nOrientation = nKept;
    if (DEVMODEW* pDm = GetSheetPublicDM(pPage)) pDm->dmOrientation = nKept;
    ShowOrientation(hDlg, pPage);
  } else {
    pOemDev->nBinding = nFixedBinding;
  }
  if (pHold) pHold->Table.bOrientation = 0, pHold->Table.nOrientation = 0;
  RefreshBasicsHints(hDlg, pPage);
  if (pOemDev->nOrientation != nKept) {
    // The fix-ups ran in the commit already, but the test and the exchange of the binding edge
    // came afterwards. They run again on the accepted state.
    FixSheetBinding(pPage);
    FixSheetPageLayout(pPage);
    FixSheetBookletOrder(pPage);
    FixSheetLayoutMode(pPage);
    NoteBasicsChange(hDlg, pPage);
  }
  RefreshBasicsAvailability(hDlg, pPage);
  if (HWND hPicture = GetDlgItem(hDlg, 1211)) InvalidateRect(hPicture, nullptr, TRUE);
  InvalidatePage(hDlg);
}

// --- Zoom ------------------------------------------------------------------------------------------

void SetZoomRange(HWND hDlg, BOOL bAuto) {
  // The maximum is passed before the minimum. Automatic mode starts at 1 because a fitting zoom
  // can lie below the model's minimum.
  if (HasDlgItem(hDlg, 1206)) SpinSetRange(hDlg, 1206, GetZoomMax(), bAuto ? 1 : GetZoomMin());
}

void WriteZoomText(HWND hDlg, LONG lZoom) {
  // s_bShowingNumber is deliberately not set here: OnZoomValueChange must take the number as typed
  // and store it in nScale. ShowZoomValue does the opposite and shields its writes.
  SetDlgItemInt(hDlg, 1033, UINT(lZoom), FALSE);
}

void ShowZoomMode(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!pOemDev || !HasDlgItem(hDlg, 1227) || !HasDlgItem(hDlg, 1228)) return;
  ButtonSetCheck(hDlg, 1227, pOemDev->bScaleAuto ? BST_CHECKED : BST_UNCHECKED);
  ButtonSetCheck(hDlg, 1228, pOemDev->bScaleAuto ? BST_UNCHECKED : BST_CHECKED);
}

void ShowZoomValue(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!pOemDev || !HasDlgItem(hDlg, 1033)) return;
  // The flag covers the up-down control as well, since setting its position can also change the
  // text of the edit.
  s_bShowingNumber = TRUE;
  SetDlgItemInt(hDlg, 1033, UINT(LONG(pOemDev->nScale)), TRUE);
  SpinSetPos(hDlg, 1206, pOemDev->nScale);
  s_bShowingNumber = FALSE;
}

BOOL CommitZoomMode(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!pOemDev || !HasDlgItem(hDlg, 1227)) return TRUE;
  pOemDev->bScaleAuto = ButtonGetCheck(hDlg, 1227) == BST_CHECKED ? 1 : 0;
  return TRUE;
}

BOOL CommitZoomValue(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!pOemDev || !HasDlgItem(hDlg, 1033)) return TRUE;
  BOOL bNumber = FALSE;
  LONG lValue = LONG(GetDlgItemInt(hDlg, 1033, &bNumber, FALSE));
  // An empty edit, or text that is not a number, counts as 0.
  if (!bNumber) lValue = 0;
  const DocPageWorkFields* pWork = GetDocPageWork(pPage);
  const LONG lMin = GetZoomMin(), lMax = GetZoomMax();
  // The range is enforced only while the page is validated, and only in manual mode. During typing
  // an unfinished number must pass: on the way to 150 the edit holds 1 and then 15. A value
  // refused here is not stored.
  if (pWork && pWork->ValidatingPage && !pOemDev->bScaleAuto && (lValue < lMin || lValue > lMax)) {
    ShowMessageById(hDlg, 1, 2, 10, MB_ICONWARNING, lMin, lMax);
    return FALSE;
  }
  // While My Tab hosts the control, an empty edit or a 0 leaves the former zoom in place.
  if (!(IsHostedInMyTab(pPage) && lValue == 0)) pOemDev->nScale = SHORT(lValue);
  return TRUE;
}

LONG GetSheetAutoZoom(LPPROPSHEETPAGEW pPage) {
  const OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!pOemDev || !g_pCmnDevCap) return 100;
  return CalcAutoZoom(g_pCmnDevCap, pOemDev);
}

void OnZoomModeChange(HWND hDlg, LPPROPSHEETPAGEW pPage, WORD wClickedId) {
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  if (!pOemDev) return;
  const BYTE bKept = pOemDev->bScaleAuto;
  CommitZoomMode(hDlg, pPage);
  // The rules are asked with the new mode in the record. If they refuse, the mode and both buttons
  // go back.
  if (RulesRefused(TestBasicsChange(hDlg, wClickedId))) {
    pOemDev->bScaleAuto = bKept;
    ShowZoomMode(hDlg, pPage);
  }
  RefreshBasicsHints(hDlg, pPage);
  if (pOemDev->bScaleAuto != bKept) {
    SetZoomRange(hDlg, pOemDev->bScaleAuto);
    NoteBasicsChange(hDlg, pPage);
  }
  // The fitting zoom reaches nScale through the edit's change handler.
  if (pOemDev->bScaleAuto) {
    const LONG lZoom = GetSheetAutoZoom(pPage);
    if (lZoom > 0) WriteZoomText(hDlg, lZoom);
  } else if (pOemDev->nScale < GetZoomMin() || pOemDev->nScale > GetZoomMax()) {
    WriteZoomText(hDlg, 100);
  }
  FinishBasicsChange(hDlg, pPage);
}

void OnZoomValueChange(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  // Numbers the page shows itself are ignored. Without this check, showing a value would commit it
  // and could mark the settings as changed.
  if (!pOemDev || s_bShowingNumber) return;
  // Typing is stored without asking the rules; OnZoomTest does that separately. The sheet is told
  // only if the stored zoom really differs.
  const SHORT nKept = pOemDev->nScale;
  CommitZoomValue(hDlg, pPage);
  if (pOemDev->nScale != nKept) NoteBasicsChange(hDlg, pPage);
  RefreshBasicsAvailability(hDlg, pPage);
  InvalidateAfterEdit(hDlg, pPage, 1206);
}

void OnZoomTest(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // A declined change sends the focus back to the zoom edit and reports TRUE as the message
  // result. The hints and the redraw are then skipped.
  if (TestBasicsChange(hDlg, 1033) == CONSTRAINT_DECLINED) {
    SetFocus(GetDlgItem(hDlg, 1033));
    SetPageWindowLong(hDlg, pPage, DWLP_MSGRESULT, TRUE);
    return;
  }
  RefreshBasicsHints(hDlg, pPage);
  FinishBasicsChange(hDlg, pPage);
}

BOOL IsShowingBasicsNumber() {
  return s_bShowingNumber;
}

// Calls must come in pairs, TRUE before the write and FALSE after it. While the flag is set,
// OnZoomValueChange ignores typed zooms as well.
void SetShowingBasicsNumber(BOOL bShowing) {
  s_bShowingNumber = bShowing;
}
