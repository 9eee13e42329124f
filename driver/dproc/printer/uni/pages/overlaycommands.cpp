// What the Overlay page does when a person works its controls: every change is stored, tested
// against the model's rules and undone when they refuse it; the enabling rules; Default; the check
// made when the page is left.
#include <cctype>
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "devicelink/cipher/drivercipher.h"
#include "dialogs/cseeditdlg.h"
#include "dialogs/datetimedlgs.h"
#include "dialogs/devoverlaydlgs.h"
#include "dialogs/overlayinfodlg.h"
#include "framework/controlwrappers.h"
#include "framework/overlayfolder.h"
#include "messagetables.h"
#include "modeldata/capability.h"
#include "overlay/deviceformlist.h"
#include "overlay/copyprotectdlg.h"
#include "overlay/copyprotectdlgs.h"
#include "overlay/devoverlay.h"
#include "overlay/copyprotectlists.h"
#include "overlay/formlist.h"
#include "overlay/wmpreview.h"
#include "overlay/wmsettingdlg.h"
#include "overlay/wmstore.h"
#include "pages/overlaypage.h"
#include "pages/pageadapters.h"
#include "pages/pagerefresh.h"
#include "preview/previewpane.h"
#include "settings/builtinrules.h"
#include "settings/editfields.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/ruleenv.h"
#include "settings/sheetdefaults.h"
#include "settings/userstore.h"
#include "sheetcontext/sheetaccess.h"
#include "startwatermarks.h"

namespace {

// The CopyProtect capability value for which copy protection counts against Overlay on a printer
// connection, in step 6-8 of UpdateOverlayPageControls.
constexpr LONG kCopyProtectDriver = 256;
// With this value in nCSE_CopyProtectOp, ticking Copy Protect also needs a password that
// CheckCopyProtectPassword accepts.
constexpr BYTE kPasswordCopyKind = 2;
constexpr int kPasswordEditId = 3174;  // the password edit of the copy-protect and stamp edit dialog
// Used both as the number of stored bytes and as the most characters decrypted from them, so a
// text buffer needs one character more for its terminator.
constexpr int kPasswordField = PASSWORD_FIELD_SIZE;
// The DateTimePage_DlgType value that moves the numbering switch into DateTimePageNo; see
// NumberingField.
constexpr LONG kDateTimeTypeNumbering = 4;
// Caption and message ids that LeaveOverlayPage passes to ShowMessageById.
constexpr LONG kNoFormCaption = 7;
constexpr LONG kNoFormMessage = 295;

// The built-in watermark with the key (compared without regard to case), or null.
const WatermarkRecord* FindDefaultWatermark(const CHAR* pszKey) {
  // The table ends at its first empty title or after DEFAULT_WATERMARK_SLOTS records, whichever
  // comes first; a null table skips the loop and gives null.
  const WatermarkRecord* table = GetDefaultWatermarkTable();
  for (int i = 0; table && i < DEFAULT_WATERMARK_SLOTS && table[i].szWmkTitle[0]; ++i) {
    // Keys may fill all 32 bytes without a terminator, so each is copied into 33 zeroed bytes. The
    // copy reads 32 bytes whatever the key's length, so pszKey must point to a full key field, not
    // to a short string.
    CHAR a[33] = {}, b[33] = {};
    std::memcpy(a, table[i].szKey, 32);
    std::memcpy(b, pszKey, 32);
    // A table record without a key matches nothing; otherwise an empty key passed in would be
    // found equal to it.
    BOOL same = a[0] != 0;
    for (int k = 0; same && k < 33; ++k) {
      // The cast matters: tolower is undefined for the negative values a signed char gives above
      // 127.
      if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k])))
        same = FALSE;
      // The end is tested after the comparison, so the terminators are compared too: "ab" against
      // "abc" differs at k = 2, where 0 meets 'c', before this break is reached.
      if (!a[k]) break;
    }
    if (same) return &table[i];
  }
  return nullptr;
}

// Both strings must be terminated; callers that copy fixed-size name fields have to see to that
// first.
BOOL SameTextNoCase(const WCHAR* a, const WCHAR* b) {
  return lstrcmpiW(a, b) == 0;
}

// Without capability data the caller gets a zeroed record, so each capability reads as absent and
// no null test is needed at the point of use.
const CMNDCDATA& Cmn() {
  static const CMNDCDATA kNone = {};
  return g_pCmnDevCap ? *g_pCmnDevCap : kNone;
}

// Call this after the rule check and any undo, when the settings hold their final values; the
// handlers compare with the old value first so that a refused change is not announced.
void Report(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SendPageChanged(hDlg, pPage);
  MarkEasySetModified(hDlg, GetSheetOemDev(pPage));
}

// The printer may be asked for its settings (the device option AutoAcquisition).
BOOL AutoAcquisitionOn(LPPROPSHEETPAGEW pPage) {
  // Without device options the answer is no, and the printer is not asked.
  const DEVOPTION* pOpt = GetSheetDevOption(pPage);
  SHORT on = 0;
  if (pOpt) std::memcpy(&on, &pOpt->nAutoAcquisition, sizeof on);
  return on != 0;
}

// A detail dialog opened over the page; the preview pane shows the frozen settings meanwhile.
INT_PTR OpenSubDialog(LPPROPSHEETPAGEW pPage, INT_PTR (*pfnOpen)(HWND, LPPROPSHEETPAGEW), HWND hDlg) {
  // The flag must be cleared on the way out whatever the dialog returned, since the callers leave
  // at once on a cancel and do not reset it themselves.
  SetSheetSubDialogOpen(pPage, 1);
  const INT_PTR result = pfnOpen(hDlg, pPage);
  SetSheetSubDialogOpen(pPage, 0);
  return result;
}

// Anything but 1 from the dialog leaves the page as it was. After a 1 the list is rebuilt before
// its selection is synchronised, because the selection has to be made among the new rows.
INT_PTR OnWatermarkEdit(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  if (OpenSubDialog(pPage, OpenEditWatermarkDlg, hDlg) != 1) return 1;
  FillWatermarkOrderList(hDlg, pPage);
  SyncWatermarkListSelection(hDlg, pPage);
  CheckPageRules(hDlg, OverlayTipWindow, OC_WATERMARK_EDIT);
  UpdateOverlayPageControls(hDlg, pPage);
  RefreshOverlayPreview(hDlg, pPage);
  InvalidatePage(hDlg);
  Report(hDlg, pPage);
  UpdateOverlayPageControls(hDlg, pPage);
  return 1;
}

// The page is repainted after a cancel too, but the change is reported only when the dialog
// returned 1.
INT_PTR OnHeaderFooterSetting(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  if (OpenSubDialog(pPage, OpenHeaderFooterDetailDlg, hDlg) == 1) {
    Report(hDlg, pPage);
    UpdateOverlayPageControls(hDlg, pPage);
  }
  InvalidatePage(hDlg);
  return 1;
}

// Copy Protect Setting: the string and pattern dialog on models of the third dialog kind, else the
// driver-type dialog; the page is repainted after the latter only.
INT_PTR OnCopyProtectSetting(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Without capability data this is false, so the driver-type dialog opens.
  const bool stringOnly = g_pCmnDevCap && g_pCmnDevCap->CopyProtect_DlgType == 3;
  if (OpenSubDialog(pPage, stringOnly ? OpenCopyProtectStringDlg : OpenCopyProtectDrvEditDlg, hDlg) == 1) {
    Report(hDlg, pPage);
    UpdateOverlayPageControls(hDlg, pPage);
  }
  if (!stringOnly) InvalidatePage(hDlg);
  return 1;
}

// Declared ahead of its definition because OnOverlayInformation needs it.
void SetCheck(HWND hDlg, int nId, BYTE bValue);

// The forms handed to the Overlay Information dialog through the sheet's work area.
void HandFormsToInfoDialog(HWND hDlg, LPPROPSHEETPAGEW pPage, const OEMDEV* pOem) {
  SheetWorkArea* w = GetSheetWorkArea(pPage);
  if (!w) return;
  auto rowData = [&](LONG lRow) -> void* {
    // Negative rows stand for "none": LB_ERR and an unset list position are both -1, so callers
    // may pass either without testing it.
    if (lRow < 0) return nullptr;
    const LRESULT d = SendDlgItemMessageW(hDlg, OC_FORM_LIST, LB_GETITEMDATA, static_cast<WPARAM>(lRow), 0);
    return d == LB_ERR || d == -1 ? nullptr : reinterpret_cast<void*>(d);
  };
  void* pFirst = nullptr;
  void* pSecond = nullptr;
  // The second form left in the work area is the first choice for a single-page setting; the
  // two-page branch replaces it.
  std::memcpy(&pSecond, &w->pSecondPageOverlayForm, sizeof pSecond);
  // Rows count from 0, so the two-page setting takes the second and fourth rows of the list. A
  // list of three rows gives a null second form, since row 3 does not exist.
  if (pOem->bEnable2p) {
    pFirst = rowData(1);
    pSecond = rowData(3);
  } else {
    // With no row selected the first form falls back to the head of the list the model uses, host
    // forms or device forms.
    const LRESULT sel = SendDlgItemMessageW(hDlg, OC_FORM_LIST, LB_GETCURSEL, 0, 0);
    pFirst = rowData(sel == LB_ERR ? -1 : static_cast<LONG>(sel));
    if (!pFirst)
      pFirst = IsHostFormOverlayModel() ? static_cast<void*>(GetFormListHead(w->pFormList))
                                        : static_cast<void*>(GetDeviceFormListHead(w->pDeviceFormList));
    // The second form is looked for in order: the one already in the work area, the row at
    // nFormListPos2p, then the first form.
    if (!pSecond) {
      pSecond = rowData(pOem->nFormListPos2p);
      if (!pSecond) pSecond = pFirst;
    }
  }
  std::memcpy(&w->pSelectedOverlayForm, &pFirst, sizeof pFirst);
  std::memcpy(&w->pSecondPageOverlayForm, &pSecond, sizeof pSecond);
}

INT_PTR OnOverlayInformation(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = GetSheetOemDev(pPage);
  if (!pOem) return 1;
  // The device overlays of a SoftAndPrinter model.
  if (OverlayKind() == OVERLAY_KIND_SOFT_AND_PRINTER &&
      pOem->nOverlay_Switch_op == OVERLAY_SOURCE_DEVICE_PRINT) {
    // This branch ends before any form is handed over, because the device overlay dialog is not
    // given a row of the form list.
    if (OpenDevOverlayInfoDlg(hDlg, pPage) == 1) UpdateOverlaySummary(hDlg, pPage);
    return 1;
  }
  // Must come before the dialog opens, as the work area is the only way the chosen forms are
  // passed on.
  HandFormsToInfoDialog(hDlg, pPage, pOem);
  if (OpenSubDialog(pPage, OpenOverlayInfoDlg, hDlg) != 1) return 1;
  FillOverlayFormList(hDlg, pPage);
  // Zero rows, or LB_ERR, means there is no form left to print, so the switch and its check box go
  // off together.
  if (SendDlgItemMessageW(hDlg, OC_FORM_LIST, LB_GETCOUNT, 0, 0) <= 0) {
    SetCheck(hDlg, OC_OVERLAY, 0);
    pOem->bOverlay = 0;
  }
  // The selection is made before the commit below, which stores the selected row.
  SelectOverlayFormListRow(hDlg, pPage);
  if (IsHostFormOverlayModel()) {
    UpdateOverlaySummary(hDlg, pPage);
    UpdateOverlayPageControls(hDlg, pPage);
  } else {
    // On models without host forms the selected row is written back to the settings; host-form
    // models refresh the summary and the enabling instead.
    CommitOverlayFormListSelection(hDlg, pPage);
  }
  CheckPageRules(hDlg, OverlayTipWindow);
  BuildHintTexts(hDlg, pPage, OVERLAY_PAGE_ID, 1);
  Report(hDlg, pPage);
  UpdateOverlayPageControls(hDlg, pPage);
  return 1;
}

// The indeterminate state and a missing control both read as 0.
BYTE Checked(HWND hDlg, int nId) {
  return IsDlgButtonChecked(hDlg, nId) == BST_CHECKED ? 1 : 0;
}
// Controls absent from the dialog are skipped. CheckDlgButton sends no BN_CLICKED, so a handler
// can put a box back without being entered again.
void SetCheck(HWND hDlg, int nId, BYTE bValue) {
  if (HasDlgItem(hDlg, nId)) CheckDlgButton(hDlg, nId, bValue ? BST_CHECKED : BST_UNCHECKED);
}

BOOL IsNumberingPrn() {
  return Cmn().DateTimePage_DlgType == kDateTimeTypeNumbering;
}
// Numbering is kept in one of two fields, by model. Read and write it through this pointer, or the
// check box and the settings would use different fields. It points into the live settings, so a
// write takes effect at once.
BYTE* NumberingField(OEMDEV* pOem) {
  return IsNumberingPrn() ? &pOem->DateTimePageNo.bNumberingPRN : &pOem->bNumbering;
}

// The date, time and page edit dialog of the model's kind; after OK the page shows the checks it
// changed.
INT_PTR OnDateTimeSetting(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  if (OpenSubDialog(pPage, OpenPageEditDlg, hDlg) == 1) {
    // The dialog's result is read back from the settings, and the boxes are set from there.
    if (OEMDEV* pOem = GetSheetOemDev(pPage)) {
      SetCheck(hDlg, OC_DATE_TIME, pOem->DateTimePageNo.bDateTime);
      SetCheck(hDlg, OC_PAGE_NUMBER, pOem->DateTimePageNo.bPageNo);
      if (Cmn().DateTimePage_DlgType == kDateTimeTypeNumbering) {
        SetCheck(hDlg, OC_NUMBERING, *NumberingField(pOem));
        BuildHintTexts(hDlg, pPage, OVERLAY_PAGE_ID, 1);
      }
    }
    UpdateOverlayPageControls(hDlg, pPage);
    Report(hDlg, pPage);
    UpdateOverlayPageControls(hDlg, pPage);
  }
  InvalidatePage(hDlg);
  return 1;
}

// The question is asked under this page's own id, also when the controls are hosted by another
// page.
BOOL IsGreyed(int nId) {
  return IsControlGreyed(OVERLAY_PAGE_ID, static_cast<WORD>(nId), g_pFeatureControlTable) != 0;
}
// A missing control is passed over, so the enabling rules can name controls that a given model's
// dialog does not have.
void Enable(HWND hWnd, int nId, BOOL bEnable) {
  if (HasDlgItem(hWnd, nId)) EnableDlgItem(hWnd, nId, bEnable);
}
// A missing list counts as empty, which the callers treat like a list without forms.
LONG ListRows(HWND hWnd, int nId) {
  return HasDlgItem(hWnd, nId) ? static_cast<LONG>(SendDlgItemMessageW(hWnd, nId, LB_GETCOUNT, 0, 0)) : 0;
}

// The summary takes the place of the form list.
void ShowSummaryInPlaceOfList(HWND hWnd, LPPROPSHEETPAGEW pPage, BOOL bSummary) {
  if (bSummary) {
    // When the summary cannot be shown, nothing is hidden either, so the form list does not vanish
    // without a replacement.
    if (!IsControlAvailable(pPage, OC_SUMMARY) || !HasDlgItem(hWnd, OC_SUMMARY)) return;
    RECT rc;
    // The summary is given the list's rectangle before it appears. The move does not repaint; the
    // show and hide calls below bring the change to the screen.
    if (HasDlgItem(hWnd, OC_FORM_LIST) && GetDlgItemClientRect(hWnd, OC_FORM_LIST, &rc))
      MoveWindow(GetDlgItem(hWnd, OC_SUMMARY), rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                 FALSE);
    ShowDlgItem(hWnd, OC_FORM_LIST, FALSE);
    ShowDlgItem(hWnd, OC_SUMMARY, TRUE);
  } else if (IsControlAvailable(pPage, OC_FORM_LIST) && HasDlgItem(hWnd, OC_FORM_LIST)) {
    // The two controls share one area, so one is hidden before the other is shown.
    ShowDlgItem(hWnd, OC_SUMMARY, FALSE);
    ShowDlgItem(hWnd, OC_FORM_LIST, TRUE);
  }
}

// This and FieldPageNo give RunCheckChange the byte to change, which lets both boxes share one
// case in OnCheckBox.
BYTE* FieldDateTime(OEMDEV* p) {
  return &p->DateTimePageNo.bDateTime;
}
BYTE* FieldPageNo(OEMDEV* p) {
  return &p->DateTimePageNo.bPageNo;
}

// The rule every control change follows: keep, store, test, undo on refusal, hint line, report.
// TRUE when the value changed.
BOOL RunCheckChange(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId, BYTE* pField, BOOL bHint) {
  const BYTE old = *pField;
  *pField = Checked(hDlg, nId);
  // The new value is stored before the test because CheckPageRules is given the control's id but
  // not its value.
  const LONG lRules = CheckPageRules(hDlg, OverlayTipWindow, static_cast<WORD>(nId));
  // For example, old is 1 and the box is cleared: the field becomes 0, the rules refuse, the field
  // and the box return to 1, and nothing is reported.
  if (RulesRefused(lRules)) {
    *pField = old;
    SetCheck(hDlg, nId, old);
  }
  // Built after a possible undo, so that the hints describe the value that was kept.
  if (bHint) BuildHintTexts(hDlg, pPage, OVERLAY_PAGE_ID, 1);
  const BOOL bChanged = *pField != old;
  if (bChanged) Report(hDlg, pPage);
  return bChanged;
}

// Returns 1 for a click it has dealt with, also when the rules refused it or there are no
// settings, and 0 for an id it does not know.
INT_PTR OnCheckBox(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId) {
  OEMDEV* pOem = GetSheetOemDev(pPage);
  if (!pOem) return 1;
  switch (nId) {
    case OC_WATERMARK: {
      // Kept here as well because RunCheckChange overwrites the field; the lines below need it to
      // tell a box just ticked from one that was already on.
      const BYTE old = pOem->bWmk;
      BOOL bChanged = RunCheckChange(hDlg, pPage, nId, &pOem->bWmk, TRUE);
      // A watermark switched on takes the selected row of the list.
      if (pOem->bWmk && !old) CommitWatermarkListSelection(hDlg, pPage);
      UpdateOverlayPageControls(hDlg, pPage);
      if (bChanged) {
        RefreshOverlayPreview(hDlg, pPage);
        InvalidatePage(hDlg);
      }
      return 1;
    }
    case OC_HEADER_FOOTER: {
      const BYTE old = pOem->bHeadFooter;
      RunCheckChange(hDlg, pPage, nId, &pOem->bHeadFooter, TRUE);
      // Reached only when the switch went from off to on and the rules let it stay, and only if
      // the printer may be asked.
      if (pOem->bHeadFooter && !old && AutoAcquisitionOn(pPage)) {
        // The device is asked once per sheet; an answer another read kept is only converted.
        SheetWorkArea* w = GetSheetWorkArea(pPage);
        if (w && !w->DevHeaderFooterFetched) {
          // The wait cursor covers the exchange with the device; the previous cursor is put back
          // afterwards.
          HCURSOR hOld = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
          LoadDeviceHeaderFooter(hDlg, pPage, FALSE);
          SetCursor(hOld);
        } else if (w && !w->DevHFProgramsKnown) {
          LoadDeviceHeaderFooterPrograms(hDlg, pPage);
        }
      }
      RefreshOverlayPreview(hDlg, pPage);
      UpdateOverlayPageControls(hDlg, pPage);
      return 1;
    }
    case OC_COPY_PROTECT: {
      // RunCheckChange does not fit here: the password test below may still change the value, and
      // the hints and the report must wait for its outcome.
      const BYTE old = pOem->bCopyProtect;
      pOem->bCopyProtect = Checked(hDlg, nId);
      const LONG lRules = CheckPageRules(hDlg, OverlayTipWindow, static_cast<WORD>(nId));
      if (RulesRefused(lRules)) {
        pOem->bCopyProtect = old;
        SetCheck(hDlg, nId, old);
      }
      // The password copy kind stays on only with a password the rule accepts.
      if (pOem->bCopyProtect && pOem->nCSE_CopyProtectOp == kPasswordCopyKind &&
          !CheckCopyProtectPassword(hDlg, pPage)) {
        // For example, the box is ticked with no password and the password dialog is cancelled:
        // the value goes from 0 to 1 and back to 0, equals old, and no change is reported.
        pOem->bCopyProtect = 0;
        SetCheck(hDlg, nId, 0);
      }
      BuildHintTexts(hDlg, pPage, OVERLAY_PAGE_ID, 1);
      if (pOem->bCopyProtect != old) Report(hDlg, pPage);
      RefreshOverlayPreview(hDlg, pPage);
      UpdateOverlayPageControls(hDlg, pPage);
      InvalidatePage(hDlg);
      return 1;
    }
    case OC_OVERLAY: {
      const BYTE old = pOem->bOverlay;
      // Ticking Overlay can also choose a form, so the list position is saved with the switch and
      // both are restored on a refusal.
      const SHORT oldPos = pOem->nFormListPos;
      pOem->bOverlay = Checked(hDlg, nId);
      // Only on the step from off to on, and only if there is a form to take; unticking leaves the
      // position alone.
      if (pOem->bOverlay && !old && ListRows(hDlg, OC_FORM_LIST) > 0) {
        // -1 means no form is chosen yet, and the first row is taken. LB_SETCURSEL sends no
        // LBN_SELCHANGE, so the commit below has to be called directly.
        if (pOem->nFormListPos == -1) {
          pOem->nFormListPos = 0;
          SendDlgItemMessageW(hDlg, OC_FORM_LIST, LB_SETCURSEL, 0, 0);
        }
        CommitOverlayFormListSelection(hDlg, pPage);
      }
      const LONG lRules = CheckPageRules(hDlg, OverlayTipWindow, static_cast<WORD>(nId));
      // For example, with position -1 the tick makes it 0; when the rules refuse, the switch
      // returns to 0 and the position to -1.
      if (RulesRefused(lRules)) {
        pOem->bOverlay = old;
        pOem->nFormListPos = oldPos;
        SetCheck(hDlg, nId, old);
      }
      BuildHintTexts(hDlg, pPage, OVERLAY_PAGE_ID, 1);
      if (pOem->bOverlay != old || pOem->nFormListPos != oldPos) Report(hDlg, pPage);
      // The list is filled again first and its row selected afterwards, from the position that
      // survived the rules.
      FillOverlayFormList(hDlg, pPage);
      SelectOverlayFormListRow(hDlg, pPage);
      UpdateOverlayPageControls(hDlg, pPage);
      InvalidatePage(hDlg);
      return 1;
    }
    case OC_CREATE_FORM:
      RunCheckChange(hDlg, pPage, nId, &pOem->bCreateForm, TRUE);
      FillOverlayFormList(hDlg, pPage);
      SelectOverlayFormListRow(hDlg, pPage);
      UpdateOverlayPageControls(hDlg, pPage);
      InvalidatePage(hDlg);
      return 1;
    case OC_DATE_TIME:
    case OC_PAGE_NUMBER:
      // No hint line is built for these two boxes, unlike most others on the page.
      RunCheckChange(hDlg, pPage, nId, nId == OC_DATE_TIME ? FieldDateTime(pOem) : FieldPageNo(pOem), FALSE);
      UpdateOverlayPageControls(hDlg, pPage);
      InvalidatePage(hDlg);
      return 1;
    case OC_NUMBERING:
      // The hint line is rebuilt only on models that keep numbering in DateTimePageNo.
      RunCheckChange(hDlg, pPage, nId, NumberingField(pOem), IsNumberingPrn());
      UpdateOverlayPageControls(hDlg, pPage);
      InvalidatePage(hDlg);
      return 1;
    default:
      return 0;
  }
}

INT_PTR OnWatermarkSelection(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = GetSheetOemDev(pPage);
  if (!pOem) return 1;
  // The old position and the whole old record are kept, since the comparison at the end needs
  // both.
  WORD oldPos = 0;
  std::memcpy(&oldPos, &pOem->wWmkListPos, sizeof oldPos);
  WatermarkRecord oldInfo;
  std::memcpy(&oldInfo, &pOem->WmkInfo, sizeof oldInfo);
  // When the selected row cannot be committed, the list is rebuilt and position 0 is used. The
  // position is stored first because the sync selects from it, and the second commit then reads
  // that selection.
  if (!CommitWatermarkListSelection(hDlg, pPage)) {
    FillWatermarkOrderList(hDlg, pPage);
    const WORD zero = 0;
    std::memcpy(&pOem->wWmkListPos, &zero, sizeof zero);
    SyncWatermarkListSelection(hDlg, pPage);
    CommitWatermarkListSelection(hDlg, pPage);
  }
  const LONG lRules = CheckPageRules(hDlg, OverlayTipWindow, OC_WATERMARK_LIST);
  if (RulesRefused(lRules)) {
    std::memcpy(&pOem->wWmkListPos, &oldPos, sizeof oldPos);
    SyncWatermarkListSelection(hDlg, pPage);
  }
  BuildHintTexts(hDlg, pPage, OVERLAY_PAGE_ID, 1);
  WORD newPos = 0;
  std::memcpy(&newPos, &pOem->wWmkListPos, sizeof newPos);
  // The record is compared as well as the position, because the same position can hold a different
  // watermark after the list has been rebuilt.
  if (newPos != oldPos || std::memcmp(&oldInfo, &pOem->WmkInfo, sizeof oldInfo)) Report(hDlg, pPage);
  UpdateOverlayPageControls(hDlg, pPage);
  RefreshOverlayPreview(hDlg, pPage);
  // The page itself needs a repaint only while the watermark is switched on; the preview was
  // refreshed either way.
  if (pOem->bWmk) InvalidatePage(hDlg);
  return 1;
}

INT_PTR OnFormSelection(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = GetSheetOemDev(pPage);
  if (!pOem) return 1;
  const SHORT oldPos = pOem->nFormListPos;
  // Room for 40 characters and a terminator. The copy takes the full 82 bytes, so the settings
  // field must be at least that long.
  WCHAR oldName[41];
  std::memcpy(oldName, pOem->szOvlFname_PS, sizeof oldName);
  LONG oldType = 0;
  std::memcpy(&oldType, &pOem->dwOvlSrcType, sizeof oldType);
  CommitOverlayFormListSelection(hDlg, pPage);
  const LONG lRules = CheckPageRules(hDlg, OverlayTipWindow, OC_FORM_LIST);
  if (RulesRefused(lRules)) {
    pOem->nFormListPos = oldPos;
    // Host-form models go back by position alone; on the others the form's name and source type
    // are stored too and must return with it.
    if (!IsHostFormOverlayModel()) {
      std::memcpy(pOem->szOvlFname_PS, oldName, sizeof oldName);
      std::memcpy(&pOem->dwOvlSrcType, &oldType, sizeof oldType);
    }
    SelectOverlayFormListRow(hDlg, pPage);
  }
  BuildHintTexts(hDlg, pPage, OVERLAY_PAGE_ID, 1);
  WCHAR newName[41];
  std::memcpy(newName, pOem->szOvlFname_PS, sizeof newName);
  BOOL bChanged = pOem->nFormListPos != oldPos;
  // On models without host forms a different name counts as a change even at an unchanged
  // position; a difference in case alone does not.
  if (!IsHostFormOverlayModel()) bChanged = bChanged || !SameTextNoCase(oldName, newName);
  if (bChanged) {
    Report(hDlg, pPage);
    UpdateOverlaySummary(hDlg, pPage);
  }
  UpdateOverlayPageControls(hDlg, pPage);
  InvalidatePage(hDlg);
  return 1;
}

INT_PTR OnSourceChange(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = GetSheetOemDev(pPage);
  if (!pOem) return 1;
  // The source and the form position are saved together, because choosing to print from the list
  // may also set the position.
  const BYTE old = pOem->nOverlay_Switch_op;
  const SHORT oldPos = pOem->nFormListPos;
  CommitOverlaySourceCombo(hDlg, pPage);
  // Printing a form of the list takes its first form when none is chosen yet, as ticking Overlay
  // does on the models without the source list: the list shows that form selected, and a job
  // with no form chosen would be refused as one whose form is missing.
  if (pOem->nOverlay_Switch_op == OVERLAY_SOURCE_HOST_PRINT && old != OVERLAY_SOURCE_HOST_PRINT &&
      pOem->nFormListPos == -1 && ListRows(hDlg, OC_FORM_LIST) > 0) {
    pOem->nFormListPos = 0;
    SendDlgItemMessageW(hDlg, OC_FORM_LIST, LB_SETCURSEL, 0, 0);
    CommitOverlayFormListSelection(hDlg, pPage);
  }
  const LONG lRules = CheckPageRules(hDlg, OverlayTipWindow, OC_SOURCE);
  // The settings are put back first, then the combo box is set from them.
  if (RulesRefused(lRules)) {
    pOem->nOverlay_Switch_op = old;
    pOem->nFormListPos = oldPos;
    SelectOverlaySourceCombo(hDlg, pPage);
  }
  BuildHintTexts(hDlg, pPage, OVERLAY_PAGE_ID, 1);
  if (pOem->nOverlay_Switch_op != old) {
    Report(hDlg, pPage);
    // The device's overlays are read once per sheet, when a device overlay is first chosen.
    SheetWorkArea* w = GetSheetWorkArea(pPage);
    if (OverlayKind() == OVERLAY_KIND_SOFT_AND_PRINTER &&
        pOem->nOverlay_Switch_op == OVERLAY_SOURCE_DEVICE_PRINT && AutoAcquisitionOn(pPage) && w &&
        !w->DevOverlayListFetched) {
      HCURSOR hOld = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      FetchDeviceOverlays(hDlg, pPage, FALSE);
      SetCursor(hOld);
    }
  }
  // From here on the controls are refreshed after a refusal too, so that list, summary and
  // enabling agree with the source that was kept.
  UpdateOverlaySummary(hDlg, pPage);
  FillOverlayFormList(hDlg, pPage);
  SelectOverlayFormListRow(hDlg, pPage);
  UpdateOverlayPageControls(hDlg, pPage);
  InvalidatePage(hDlg);
  return 1;
}

}  // namespace

// Accepts a null page: the preview's watermark is then left alone and only the pane is repainted.
void RefreshOverlayPreview(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* w = pPage ? GetSheetWorkArea(pPage) : nullptr;
  const OEMDEV* pOem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (w && pOem && w->pWmkPreview) {
    WatermarkRecord rec;
    std::memcpy(&rec, &pOem->WmkInfo, sizeof rec);
    SetWMPreviewWatermark(static_cast<WMPreview*>(w->pWmkPreview), &rec);
  }
  // FALSE leaves the background unerased, which avoids a flicker while the pane draws itself
  // again.
  if (HWND hPane = GetDlgItem(hDlg, OC_CAPABILITY)) InvalidateRect(hPane, nullptr, FALSE);
}

void ShowOverlayChecks(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!pOem) return;
  SetCheck(hDlg, OC_WATERMARK, pOem->bWmk);
  SetCheck(hDlg, OC_HEADER_FOOTER, pOem->bHeadFooter);
  SetCheck(hDlg, OC_COPY_PROTECT, pOem->bCopyProtect);
  SetCheck(hDlg, OC_NUMBERING, *NumberingField(pOem));
  // On these models the source combo box takes the place of the two check boxes.
  if (OverlayKind() != OVERLAY_KIND_SOFT_AND_PRINTER) {
    SetCheck(hDlg, OC_CREATE_FORM, pOem->bCreateForm);
    SetCheck(hDlg, OC_OVERLAY, pOem->bOverlay);
  }
  SetCheck(hDlg, OC_DATE_TIME, pOem->DateTimePageNo.bDateTime);
  SetCheck(hDlg, OC_PAGE_NUMBER, pOem->DateTimePageNo.bPageNo);
}

// Returns 1 for a command that was handled and 0 for the rest. The page pointer comes from
// DWLP_USER, which is null until the dialog has stored it, so earlier commands are ignored.
INT_PTR OverlayPageCommand(HWND hDlg, WPARAM wParam, LPARAM) {
  LPPROPSHEETPAGEW pPage = reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
  if (!pPage) return 0;
  const int nId = LOWORD(wParam);
  switch (HIWORD(wParam)) {
    case BN_CLICKED:
      switch (nId) {
        case OC_DEFAULT:
          return ResetOverlayPageToDefault(hDlg, pPage);
        case OC_EASYSET_SAVE:
        case OC_EASYSET_EDIT:
          UpdateOverlayPageControls(hDlg, pPage);
          return 1;
        case OC_WATERMARK_EDIT:
          return OnWatermarkEdit(hDlg, pPage);
        case OC_HEADER_FOOTER_SETTING:
          return OnHeaderFooterSetting(hDlg, pPage);
        case OC_COPY_PROTECT_SETTING:
          return OnCopyProtectSetting(hDlg, pPage);
        case OC_DATE_TIME_SETTING:
          return OnDateTimeSetting(hDlg, pPage);
        case OC_INFO:
        case OC_INFO_HOST_DEVICE:
          return OnOverlayInformation(hDlg, pPage);
        case OC_WATERMARK:
        case OC_HEADER_FOOTER:
        case OC_COPY_PROTECT:
        case OC_OVERLAY:
        case OC_CREATE_FORM:
        case OC_DATE_TIME:
        case OC_PAGE_NUMBER:
        case OC_NUMBERING:
          return OnCheckBox(hDlg, pPage, nId);
        default:
          return 0;
      }
    // LBN_SELCHANGE and CBN_SELCHANGE have the same value, so combo boxes arrive here as well; the
    // id test sorts them out.
    case LBN_SELCHANGE:
      if (nId == OC_WATERMARK_LIST) return OnWatermarkSelection(hDlg, pPage);
      if (nId == OC_FORM_LIST) return OnFormSelection(hDlg, pPage);
      return 0;
    // Sent when a choice in the combo box is accepted, not when the drop-down list is closed
    // without one.
    case CBN_SELENDOK:
      return nId == OC_SOURCE ? OnSourceChange(hDlg, pPage) : 0;
    default:
      return 0;
  }
}

// The steps run in a fixed order and a later one overrules an earlier one for the same control. A
// new rule therefore has to stand after those it must beat, and before step 13, which must stay
// last.
void UpdateOverlayPageControls(HWND hWnd, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!pOem) return;
  const CMNDCDATA& c = Cmn();
  const LONG kind = OverlayKind();
  const BYTE source = pOem->nOverlay_Switch_op;
  // 1, 2. Header/footer and copy protect settings, the printer web page button.
  if (IsGreyed(OC_HEADER_FOOTER)) {
    Enable(hWnd, OC_HEADER_FOOTER, FALSE);
    Enable(hWnd, OC_HEADER_FOOTER_SETTING, FALSE);
  } else if (pOem->bHeadFooter) {
    Enable(hWnd, OC_HEADER_FOOTER_SETTING, TRUE);
  }
  if (pOem->bCopyProtect) Enable(hWnd, OC_COPY_PROTECT_SETTING, TRUE);
  EnableWebPageButton(hWnd, pPage);
  // 3. The watermark list and its button.
  Enable(hWnd, OC_WATERMARK_LIST, pOem->bWmk != 0);
  Enable(hWnd, OC_WATERMARK_EDIT, pOem->bWmk != 0);
  // Counted once, before the list can be hidden, and used again by the rules for Overlay and for
  // the form list.
  const LONG rows = ListRows(hWnd, OC_FORM_LIST);
  if (kind == OVERLAY_KIND_SOFT_AND_PRINTER) {
    // 4. The source decides between the list and the summary.
    Enable(hWnd, OC_SOURCE, !IsGreyed(OC_SOURCE));
    ShowSummaryInPlaceOfList(hWnd, pPage,
                             source == OVERLAY_SOURCE_NONE || source == OVERLAY_SOURCE_DEVICE_PRINT ||
                                 (pOem->bEnable2p && source == OVERLAY_SOURCE_HOST_PRINT));
    // With these sources no form is picked from the list, so it is greyed whatever the feature
    // table says.
    if (source == OVERLAY_SOURCE_DEVICE_PRINT || source == OVERLAY_SOURCE_HOST_CREATE ||
        source == OVERLAY_SOURCE_HOST_CREATE_SHARE) {
      Enable(hWnd, OC_FORM_LIST, FALSE);
    } else {
      const BOOL bOn = !IsGreyed(OC_FORM_LIST);
      Enable(hWnd, OC_FORM_LIST, bOn);
      // An enabled list shows its first row when nothing is selected. This touches the control
      // only; nFormListPos in the settings stays as it is.
      if (bOn && rows > 0 && SendDlgItemMessageW(hWnd, OC_FORM_LIST, LB_GETCURSEL, 0, 0) == LB_ERR)
        SendDlgItemMessageW(hWnd, OC_FORM_LIST, LB_SETCURSEL, 0, 0);
    }
    if (source == OVERLAY_SOURCE_DEVICE_PRINT)
      Enable(hWnd, OC_SUMMARY, !IsGreyed(OC_SUMMARY));
    else
      Enable(hWnd, OC_SUMMARY, pOem->bEnable2p && source == OVERLAY_SOURCE_HOST_PRINT);
    // The information button has something to show only for the two printing sources.
    Enable(hWnd, OC_INFO_HOST_DEVICE,
           (source == OVERLAY_SOURCE_HOST_PRINT || source == OVERLAY_SOURCE_DEVICE_PRINT) &&
               !IsGreyed(OC_INFO_HOST_DEVICE));
  } else {
    // 5. The form list, or the summary of the two-page setting.
    Enable(hWnd, OC_FORM_LIST, pOem->bOverlay != 0);
    // The two-page setting is shown as a summary, since a single selected row cannot stand for it.
    if (pOem->bOverlay && pOem->bEnable2p) {
      ShowSummaryInPlaceOfList(hWnd, pPage, TRUE);
      Enable(hWnd, OC_SUMMARY, TRUE);
    } else {
      ShowSummaryInPlaceOfList(hWnd, pPage, FALSE);
    }
  }
  // 6-8. Creating a form and printing one.
  HANDLE hPrinter = GetSheetPrinter(pPage);
  // Both null and INVALID_HANDLE_VALUE count as no printer, and the connection question is not
  // asked then.
  const BOOL bConnection = hPrinter && hPrinter != INVALID_HANDLE_VALUE && IsPrinterConnection(hPrinter);
  const DEVOPTION* pOpt = GetSheetDevOption(pPage);
  SHORT emf = 0;
  if (pOpt) std::memcpy(&emf, &pOpt->nEMFSpool, sizeof emf);
  // EMF spooling needs both the model's capability and the user's option.
  const BOOL bEmf = c.EMFSpool && emf;
  // Refused only when four things meet: a system before Vista, a printer connection, the splwow64
  // host and EMF spooling. From Vista on this is always true.
  const BOOL bCreateAllowed = !(!IsVistaOrLater() && bConnection && IsSplWow64Host() && bEmf);
  Enable(hWnd, OC_CREATE_FORM, bCreateAllowed);
  // A local printer always passes. On a connection, EMF spooling under splwow64 refuses it, and
  // from Vista on so does a watermark, a separator or driver-type copy protection: bWmk = 1 alone
  // is enough.
  const BOOL bOverlayAllowed =
      !(bConnection && ((bEmf && IsSplWow64Host()) ||
                        (IsVistaOrLater() && (pOem->bWmk || pOem->CoverPrinter.bSeparator ||
                                              (pOem->bCopyProtect && c.CopyProtect == kCopyProtectDriver)))));
  Enable(hWnd, OC_OVERLAY, bOverlayAllowed);
  // Creating a form and printing one exclude each other, so each switch greys the other's box. The
  // refusals above stay in force because this line runs only when they did not apply.
  if (bCreateAllowed) Enable(hWnd, OC_CREATE_FORM, !pOem->bOverlay);
  // With no row in the list there is nothing to print, so the box stays grey.
  if (bOverlayAllowed) Enable(hWnd, OC_OVERLAY, !pOem->bCreateForm && rows > 0);
  // 9. Booklet printing takes no overlay.
  if (c.BookletPrint && (pOem->nDuplex == 3 || pOem->nDuplex == 4)) Enable(hWnd, OC_OVERLAY, FALSE);
  // 10. The form list and the information button.
  if (kind != OVERLAY_KIND_SOFT_AND_PRINTER) {
    // This replaces step 5. With Overlay off, a list of three rows is greyed, while an empty one
    // is enabled.
    Enable(hWnd, OC_FORM_LIST, pOem->bOverlay || rows == 0);
    // Dialog kind 2 ties the button to Overlay and the two-page setting; the other kinds tie it to
    // Create Form.
    if (c.SoftOverlay_DlgType == 2)
      Enable(hWnd, OC_INFO, pOem->bOverlay || !pOem->bEnable2p);
    else
      Enable(hWnd, OC_INFO, !pOem->bCreateForm);
  }
  // 11, 12. The detail buttons follow their switches.
  Enable(hWnd, OC_HEADER_FOOTER_SETTING, pOem->bHeadFooter != 0);
  Enable(hWnd, OC_COPY_PROTECT_SETTING, pOem->bCopyProtect != 0);
  // One button serves date/time, page number and numbering, so any one of the three enables it.
  Enable(
      hWnd, OC_DATE_TIME_SETTING,
      pOem->DateTimePageNo.bDateTime || pOem->DateTimePageNo.bPageNo || pOem->DateTimePageNo.bNumberingPRN);
  // 13. A sheet that may not change document settings.
  if (!CanEditDocSettings(pPage)) {
    // Runs after all other rules so that none of them can enable these controls again. The detail
    // and information buttons are not in the list and keep the state the steps above gave them.
    for (int nId : {OC_PREVIEW,        OC_CAPABILITY,   OC_VIEW_TOGGLE, OC_EASYSET_LABEL, OC_EASYSET_LIST,
                    OC_EASYSET_SAVE,   OC_EASYSET_EDIT, OC_FORM_LIST,   OC_CREATE_FORM,   OC_OVERLAY,
                    OC_SOURCE_LABEL,   OC_SOURCE,       OC_SUMMARY,     OC_DEFAULT,       OC_WATERMARK,
                    OC_WATERMARK_LIST, OC_DATE_TIME,    OC_PAGE_NUMBER, OC_HEADER_FOOTER, OC_COPY_PROTECT,
                    OC_NUMBERING})
      Enable(hWnd, nId, FALSE);
  }
}

// Copies the page's fields from the sheet's defaults one at a time and notes whether any differed,
// so pressing Default on a page already at its defaults reports nothing.
INT_PTR ResetOverlayPageToDefault(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  FocusDlgItemOnce(hDlg, OC_DEFAULT);
  OEMDEV* pOem = GetSheetOemDev(pPage);
  const OEMDEV* pDefault = LoadSheetDefaultOemDev(pPage);
  SheetWorkArea* w = GetSheetWorkArea(pPage);
  // If the settings, the defaults or the work area are missing, the click counts as handled and
  // nothing is altered.
  if (!pOem || !pDefault || !w) return 1;
  BOOL bChanged = FALSE;
  // Copies one byte and raises bChanged only when the value really differs.
  auto take = [&](BYTE* pTo, BYTE from) {
    if (*pTo == from) return;
    *pTo = from;
    bChanged = TRUE;
  };
  // 1. The watermark; its record only when the position differs.
  take(&pOem->bWmk, pDefault->bWmk);
  // Both fields go together, so that the stored record belongs to the stored position.
  if (std::memcmp(&pOem->wWmkListPos, &pDefault->wWmkListPos, sizeof pOem->wWmkListPos)) {
    std::memcpy(&pOem->wWmkListPos, &pDefault->wWmkListPos, sizeof pOem->wWmkListPos);
    std::memcpy(&pOem->WmkInfo, &pDefault->WmkInfo, sizeof pOem->WmkInfo);
    bChanged = TRUE;
  }
  // 2. Header/footer, numbering, copy protect.
  take(&pOem->bHeadFooter, pDefault->bHeadFooter);
  // The cast only lets the default pass through NumberingField; the default is read, not written.
  take(NumberingField(pOem), *NumberingField(const_cast<OEMDEV*>(pDefault)));
  take(&pOem->bCopyProtect, pDefault->bCopyProtect);
  // 3. The built-in shared watermarks get their definitions back (not counted as a change).
  if (HasDlgItem(hDlg, OC_WATERMARK_LIST) && w->pSharedWatermarks) {
    auto* pShared = static_cast<WatermarkRecord*>(w->pSharedWatermarks);
    const LONG n = ListRows(hDlg, OC_WATERMARK_LIST);
    for (LONG i = 0; i < n; ++i) {
      const LRESULT data = SendDlgItemMessageW(hDlg, OC_WATERMARK_LIST, LB_GETITEMDATA, i, 0);
      // Rows without an entry behind them are skipped.
      if (data == LB_ERR || !data) continue;
      auto* pEntry = reinterpret_cast<WatermarkOrderEntry*>(data);
      LONG bPublic = 0;
      std::memcpy(&bPublic, &pEntry->bPublic, sizeof bPublic);
      // Private watermarks keep the user's edits; only shared ones are looked up below.
      if (!bPublic) continue;
      for (DWORD k = 0; k < w->nSharedWatermarks; ++k) {
        if (!IsSameWatermark(pEntry, &pShared[k])) continue;
        // A shared watermark without a key has no built-in definition to go back to and is left as
        // it is.
        if (pShared[k].szKey[0]) {
          if (const WatermarkRecord* pBuiltIn = FindDefaultWatermark(pShared[k].szKey)) {
            // The shared record is restored first and the list entry is then set from it, so that
            // the two agree. The entry keeps its shared flag.
            std::memcpy(&pShared[k], pBuiltIn, sizeof pShared[k]);
            SetWatermarkOrderEntry(pEntry, &pShared[k], bPublic);
          }
        }
        // The search ends at the first matching record, whether or not it was restored.
        break;
      }
    }
  }
  // 4. The watermark list and the checks.
  FillWatermarkOrderList(hDlg, pPage);
  // The boxes are set from the settings, which hold the defaults by now.
  SetCheck(hDlg, OC_WATERMARK, pOem->bWmk);
  SyncWatermarkListSelection(hDlg, pPage);
  SetCheck(hDlg, OC_HEADER_FOOTER, pOem->bHeadFooter);
  SetCheck(hDlg, OC_COPY_PROTECT, pOem->bCopyProtect);
  SetCheck(hDlg, OC_NUMBERING, *NumberingField(pOem));
  // 5. The overlay source, the overlay and the form.
  const LONG kind = OverlayKind();
  // The summary depends on the source, so it is rebuilt as soon as the source changes.
  if (pOem->nOverlay_Switch_op != pDefault->nOverlay_Switch_op) {
    pOem->nOverlay_Switch_op = pDefault->nOverlay_Switch_op;
    bChanged = TRUE;
    UpdateOverlaySummary(hDlg, pPage);
  }
  take(&pOem->bOverlay, pDefault->bOverlay);
  // The position is reset only where the form list is in use after the reset. With
  // OVERLAY_KIND_SOFT and a default of bOverlay = 0, for example, the user's row is kept.
  if (((kind == OVERLAY_KIND_SOFT && pOem->bOverlay) ||
       (kind == OVERLAY_KIND_SOFT_AND_PRINTER && pOem->nOverlay_Switch_op == OVERLAY_SOURCE_HOST_PRINT)) &&
      pOem->nFormListPos != pDefault->nFormListPos) {
    pOem->nFormListPos = pDefault->nFormListPos;
    bChanged = TRUE;
  }
  // 6. By model.
  if (kind == OVERLAY_KIND_SOFT) {
    take(&pOem->bCreateForm, pDefault->bCreateForm);
    SetCheck(hDlg, OC_OVERLAY, pOem->bOverlay);
    SelectOverlayFormListRow(hDlg, pPage);
    SetCheck(hDlg, OC_CREATE_FORM, pOem->bCreateForm);
  } else if (kind == OVERLAY_KIND_PRINTER) {
    // This kind identifies the form by name. Both names are copied and cut at 40 characters, since
    // the comparison needs terminated strings.
    WCHAR szNow[41], szDefault[41];
    std::memcpy(szNow, pOem->szOvlFname_PS, sizeof szNow);
    std::memcpy(szDefault, pDefault->szOvlFname_PS, sizeof szDefault);
    szNow[40] = szDefault[40] = 0;
    if (!SameTextNoCase(szNow, szDefault)) {
      std::memcpy(pOem->szOvlFname_PS, szDefault, sizeof szDefault);
      bChanged = TRUE;
    }
    SetCheck(hDlg, OC_OVERLAY, pOem->bOverlay);
    SelectOverlayFormListRow(hDlg, pPage);
  } else {
    SelectOverlaySourceCombo(hDlg, pPage);
    SelectOverlayFormListRow(hDlg, pPage);
  }
  // 7. Date/time and page number.
  take(&pOem->DateTimePageNo.bDateTime, pDefault->DateTimePageNo.bDateTime);
  take(&pOem->DateTimePageNo.bPageNo, pDefault->DateTimePageNo.bPageNo);
  SetCheck(hDlg, OC_DATE_TIME, pOem->DateTimePageNo.bDateTime);
  SetCheck(hDlg, OC_PAGE_NUMBER, pOem->DateTimePageNo.bPageNo);
  // 8. A change is reported.
  if (bChanged) {
    // The result is not used: defaults are not undone here.
    CheckPageRules(hDlg, OverlayTipWindow);
    BuildHintTexts(hDlg, pPage, OVERLAY_PAGE_ID, 1);
    Report(hDlg, pPage);
    // When My Tab hosts the controls it is told that they changed.
    if (IsHostedInMyTab(pPage)) SetMyTabPageResult(hDlg, pPage, 1);
  }
  // 9. Enabling rules, repaint, preview.
  UpdateOverlayPageControls(hDlg, pPage);
  InvalidatePage(hDlg);
  // On its own sheet the preview is refreshed in any case; inside My Tab only when something
  // changed.
  if (!IsHostedInMyTab(pPage) || bChanged) RefreshOverlayPreview(hDlg, pPage);
  return 1;
}

// Returns 1 when the stored password is long enough or the edit dialog was confirmed, and 0
// otherwise; the caller then switches copy protection off.
LONG CheckCopyProtectPassword(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const OEMDEV* pOem = GetSheetOemDev(pPage);
  SheetWorkArea* w = GetSheetWorkArea(pPage);
  if (!pOem || !w) return 0;
  // Without a rule for the field a password copy still needs a password.
  const EditFieldRule* pRule = FindEditFieldRule(kPasswordEditId);
  const LONG lMinimum = pRule ? pRule->lMinLength : 1;
  BYTE stored[kPasswordField];
  WORD wLength;
  std::memcpy(stored, pOem->szCSE_Password, sizeof stored);
  std::memcpy(&wLength, &pOem->wCSE_PasswordLen, sizeof wLength);
  WCHAR text[kPasswordField + 1] = {};
  DecryptToWide(GetSheetPrinter(pPage), stored, wLength, kPasswordField, text);
  // The terminator is forced before lstrlenW runs, in case the decrypted text fills the whole
  // field.
  text[kPasswordField] = 0;
  const LONG lLength = lstrlenW(text);
  // The length is all that is needed, so the plain text is wiped at once, before the dialog can
  // open or the function can return.
  WipeSecret(text, sizeof text);
  // Without a rule the minimum is 1: an empty password has length 0 and leads to the prompt, while
  // one character passes.
  if (lLength >= lMinimum) return 1;
  LONG lPrompt = 1;
  // The flag is up only while the dialog is open and tells it through the work area that it was
  // opened to ask for a password. It must come down again whatever the result.
  std::memcpy(&w->CopyProtectPasswordPrompt, &lPrompt, sizeof lPrompt);
  const INT_PTR result = OpenCopyProtectEditDlg(hDlg, pPage);
  lPrompt = 0;
  std::memcpy(&w->CopyProtectPasswordPrompt, &lPrompt, sizeof lPrompt);
  return result == 1 ? 1 : 0;
}

// Returns 1 when there is nothing to object to, which includes a missing page, other overlay kinds
// and other sources.
LONG CheckHostFormSelected(LPPROPSHEETPAGEW pPage) {
  const OEMDEV* pOem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!pOem || OverlayKind() != OVERLAY_KIND_SOFT_AND_PRINTER ||
      pOem->nOverlay_Switch_op != OVERLAY_SOURCE_HOST_PRINT)
    return 1;
  SheetWorkArea* w = GetSheetWorkArea(pPage);
  if (!w || !w->pFormList) return 0;
  // The test is whether a form exists at all, in the user's own list or the shared one; it does
  // not look at which row is selected.
  return GetFormListHead(w->pFormList) || GetSharedFormListHead(w->pFormList) ? 1 : 0;
}

// Returns 0 when the page may be left. Otherwise it returns 1 with TRUE as the message result,
// which makes a property sheet stay on the page.
LONG LeaveOverlayPage(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  if (CheckHostFormSelected(pPage)) return 0;
  // Shown before the result is set, because the message box dispatches messages and a dialog
  // procedure handling one could overwrite DWLP_MSGRESULT.
  ShowMessageById(hDlg, kNoFormCaption, kNoFormMessage, 0, MB_ICONWARNING, 0, 0);
  // Inside My Tab this dialog is a child, and the property sheet reads the result from the page
  // that holds it, so the parent gets the value.
  HWND hTarget = IsHostedInMyTab(pPage) ? GetParent(hDlg) : hDlg;
  SetWindowLongPtrW(hTarget, DWLP_MSGRESULT, TRUE);
  return 1;
}
