// The changes a person makes on the Quality page: every control change is stored, tested against
// the model's rules and undone when they refuse it; and the Default button.
#include <cstddef>
#include <cstring>

#include "colour/coloradjustdlg.h"
#include "colour/colorsettingdlg.h"
#include "dialogs/fontsetting.h"
#include "framework/controlwrappers.h"
#include "framework/fieldchange.h"
#include "messagetables.h"
#include "modeldata/capability.h"
#include "pages/pageadapters.h"
#include "pages/pagerefresh.h"
#include "pages/qualitypage.h"
#include "settings/devcaps.h"
#include "settings/devoptions.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/ruleenv.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"

namespace {

// The SelectColorUI value of a model that offers the colour mode as a list; with any other value
// ColourControlExists looks for the two radio buttons instead.
constexpr LONG kSelectColorComboBox = 1;
constexpr LONG kForcedColorCaption = 7;
constexpr LONG kForcedColorMessage = 446;

// The capability record, or an all-zero one while none is loaded, so that callers read fields
// without a null test. The zero record has SelectColorUI 0, which selects the radio button branch
// in ColourControlExists.
const CMNDCDATA& Cmn() {
  static const CMNDCDATA kNone = {};
  return g_pCmnDevCap ? *g_pCmnDevCap : kNone;
}

// The span of the settings record a control's store writes: kept before the change and put back
// when the rules refuse it.
#define FIELD_SPAN(first, last) \
  offsetof(OEMDEV, first), offsetof(OEMDEV, last) + sizeof(OEMDEV::last) - offsetof(OEMDEV, first)

// Any nonzero byte shows as checked, so a stored value other than 1 still gives a ticked box.
void CheckBox(HWND hDlg, int nId, BYTE bValue) {
  CheckDlgButton(hDlg, nId, bValue ? BST_CHECKED : BST_UNCHECKED);
}
// Gives strictly 1 or 0: an indeterminate box counts as 0, and so does a control the dialog does
// not have. A caller that must tell "missing" from "unchecked" has to test HasDlgItem first.
BYTE Checked(HWND hDlg, int nId) {
  return IsDlgButtonChecked(hDlg, nId) == BST_CHECKED ? 1 : 0;
}

// Serves both radio rows of kCommands. Only the colour button is read: a click on the gray one
// arrives here with the colour button unchecked, which stores QUALITY_GRAYSCALE. The settings
// record is used without a null test because RunQualityChange returns before any commit when there
// is none.
LONG CommitColorRadio(HWND hDlg, LPPROPSHEETPAGEW pPage, int) {
  OEMDEV* pOem = GetSheetOemDev(pPage);
  // Must come before the store: a missing colour button would read as unchecked and turn the
  // setting to grayscale.
  if (!HasDlgItem(hDlg, QC_COLOR_RADIO)) return 1;
  pOem->nColorMode = Checked(hDlg, QC_COLOR_RADIO) ? QUALITY_COLOR : QUALITY_GRAYSCALE;
  SetCmnDModeColor(g_pCmnDevCap, GetSheetPublicDM(pPage), pOem);
  return 1;
}
// The counterpart of the commit: it sets the buttons from the record, so after an undo the page
// can show the value that was put back.
LRESULT ShowColorRadio(HWND hDlg, LPPROPSHEETPAGEW pPage, int) {
  ShowColorModeRadios(hDlg, GetSheetOemDev(pPage)->nColorMode);
  return 0;
}
// The public DEVMODE is brought in line only when CommitQualityList reports that it stored a
// value, whereas the radio commit does so after every store.
LONG CommitColorList(HWND hDlg, LPPROPSHEETPAGEW pPage, int) {
  OEMDEV* pOem = GetSheetOemDev(pPage);
  if (CommitQualityList(hDlg, QC_COLOR_MODE_LIST, &pOem->nColorMode, FALSE))
    SetCmnDModeColor(g_pCmnDevCap, GetSheetPublicDM(pPage), pOem);
  return 1;
}
LRESULT ShowColorList(HWND hDlg, LPPROPSHEETPAGEW pPage, int) {
  SelectQualityList(hDlg, QC_COLOR_MODE_LIST, GetSheetOemDev(pPage)->nColorMode, FALSE);
  return 0;
}

// A list whose chosen row's value goes into one byte of the record.
template <int Id, BYTE OEMDEV::*Field, BOOL ListBox = FALSE>
LONG CommitList(HWND hDlg, LPPROPSHEETPAGEW pPage, int) {
  // The parentheses matter: & binds tighter than ->*, and the call needs the address of the byte
  // that Field selects inside the record.
  CommitQualityList(hDlg, Id, &(GetSheetOemDev(pPage)->*Field), ListBox);
  return 1;
}
// The control id and the field are template arguments because a table row holds plain function
// pointers, which cannot carry data. Each row therefore names its own instance, and the commit and
// show of one row must be given the same id, field and ListBox value.
template <int Id, BYTE OEMDEV::*Field, BOOL ListBox = FALSE>
LRESULT ShowList(HWND hDlg, LPPROPSHEETPAGEW pPage, int) {
  SelectQualityList(hDlg, Id, GetSheetOemDev(pPage)->*Field, ListBox);
  return 0;
}
// A check box stored as 1 or 0.
template <int Id, BYTE OEMDEV::*Field>
LONG CommitCheck(HWND hDlg, LPPROPSHEETPAGEW pPage, int) {
  GetSheetOemDev(pPage)->*Field = Checked(hDlg, Id);
  return 1;
}
template <int Id, BYTE OEMDEV::*Field>
LRESULT ShowCheck(HWND hDlg, LPPROPSHEETPAGEW pPage, int) {
  CheckBox(hDlg, Id, GetSheetOemDev(pPage)->*Field);
  return 0;
}

LONG CommitResolution(HWND hDlg, LPPROPSHEETPAGEW pPage, int) {
  CommitResolutionCombo(hDlg, pPage);
  return 1;
}
LRESULT ShowResolution(HWND hDlg, LPPROPSHEETPAGEW pPage, int) {
  SelectResolutionCombo(hDlg, pPage);
  return 0;
}

// A row of the page's table: the control, the span its store writes, its store and show.
constexpr FieldMember Change(int nId, size_t offset, size_t size,
                             LONG (*pfnCommit)(HWND, LPPROPSHEETPAGEW, int),
                             LRESULT (*pfnShow)(HWND, LPPROPSHEETPAGEW, int)) {
  // Starts zeroed, so the members of FieldMember that are not set below are 0 or null in every
  // row.
  FieldMember m{};
  m.nId = nId;
  m.field = offset;
  // The width of the row's own value, which is a single byte; the number of bytes to keep and put
  // back is cbSpan and may be larger.
  m.cbField = 1;
  m.pfnCommit = pfnCommit;
  m.pfnShow = pfnShow;
  // Has to cover every byte the commit writes, or an undo would leave part of the change behind.
  // The resolution row spans byResolution to the end of nBitsPixel, with whatever lies between
  // them in OEMDEV, so moving those fields changes what is restored.
  m.cbSpan = size;
  return m;
}

// The change handlers by notification code and control id, and whether the preview follows.
struct QualityCommand {
  // Compared together with the control id, since the codes overlap between control classes:
  // LBN_SELCHANGE and CBN_SELCHANGE are both 1.
  WORD wCode;
  FieldMember change;
  // TRUE for the radio buttons, the check boxes, the colour mode list and the colour matching
  // list; FALSE for the other combos.
  BOOL bRepaint;
};

// QualityPageCommand takes the first row whose code and id both match, so a pair belongs here
// once. Combos use CBN_SELENDOK, which comes when a choice is accepted, so a drop-down that is
// cancelled stores nothing. A new row does not take part in the Default button by itself;
// RestoreQualityDefaults has its own list.
const QualityCommand kCommands[] = {
    {BN_CLICKED, Change(QC_COLOR_RADIO, FIELD_SPAN(nColorMode, nColorMode), CommitColorRadio, ShowColorRadio),
     TRUE},
    {BN_CLICKED, Change(QC_GRAY_RADIO, FIELD_SPAN(nColorMode, nColorMode), CommitColorRadio, ShowColorRadio),
     TRUE},
    {CBN_SELENDOK,
     Change(QC_COLOR_MODE_LIST, FIELD_SPAN(nColorMode, nColorMode), CommitColorList, ShowColorList), TRUE},
    {CBN_SELENDOK,
     Change(QC_TWO_COLORS_LIST, FIELD_SPAN(nSelectTwoColors, nSelectTwoColors),
            CommitList<QC_TWO_COLORS_LIST, &OEMDEV::nSelectTwoColors>,
            ShowList<QC_TWO_COLORS_LIST, &OEMDEV::nSelectTwoColors>),
     FALSE},
    {BN_CLICKED,
     Change(QC_PRINT_BLACK, FIELD_SPAN(bPrintBlack, bPrintBlack),
            CommitCheck<QC_PRINT_BLACK, &OEMDEV::bPrintBlack>,
            ShowCheck<QC_PRINT_BLACK, &OEMDEV::bPrintBlack>),
     TRUE},
    {CBN_SELENDOK,
     Change(QC_PRINT_BLACK_KIND, FIELD_SPAN(nPrintBlack, nPrintBlack),
            CommitList<QC_PRINT_BLACK_KIND, &OEMDEV::nPrintBlack>,
            ShowList<QC_PRINT_BLACK_KIND, &OEMDEV::nPrintBlack>),
     FALSE},
    {LBN_SELCHANGE,
     Change(QC_COLOR_MATCH_LIST, FIELD_SPAN(nColorMatch, nColorMatch),
            CommitList<QC_COLOR_MATCH_LIST, &OEMDEV::nColorMatch, TRUE>,
            ShowList<QC_COLOR_MATCH_LIST, &OEMDEV::nColorMatch, TRUE>),
     TRUE},
    {CBN_SELENDOK,
     Change(QC_RESOLUTION, FIELD_SPAN(byResolution, nBitsPixel), CommitResolution, ShowResolution), FALSE},
    {CBN_SELENDOK,
     Change(QC_PATTERN, FIELD_SPAN(nColorPattern, nColorPattern),
            CommitList<QC_PATTERN, &OEMDEV::nColorPattern>, ShowList<QC_PATTERN, &OEMDEV::nColorPattern>),
     FALSE},
    {CBN_SELENDOK,
     Change(QC_COMPRESSION, FIELD_SPAN(nCompressMode, nCompressMode),
            CommitList<QC_COMPRESSION, &OEMDEV::nCompressMode>,
            ShowList<QC_COMPRESSION, &OEMDEV::nCompressMode>),
     FALSE},
    {BN_CLICKED,
     Change(QC_LUSTER, FIELD_SPAN(bGlossyMode, bGlossyMode), CommitCheck<QC_LUSTER, &OEMDEV::bGlossyMode>,
            ShowCheck<QC_LUSTER, &OEMDEV::bGlossyMode>),
     TRUE},
    {BN_CLICKED,
     Change(QC_TONER_SAVE, FIELD_SPAN(bTonerSave, bTonerSave),
            CommitCheck<QC_TONER_SAVE, &OEMDEV::bTonerSave>, ShowCheck<QC_TONER_SAVE, &OEMDEV::bTonerSave>),
     TRUE},
    {BN_CLICKED,
     Change(QC_POINT4, FIELD_SPAN(bPoint4Char, bPoint4Char), CommitCheck<QC_POINT4, &OEMDEV::bPoint4Char>,
            ShowCheck<QC_POINT4, &OEMDEV::bPoint4Char>),
     TRUE},
    {BN_CLICKED,
     Change(QC_DIMIN_BARCODE, FIELD_SPAN(bDiminBarcode, bDiminBarcode),
            CommitCheck<QC_DIMIN_BARCODE, &OEMDEV::bDiminBarcode>,
            ShowCheck<QC_DIMIN_BARCODE, &OEMDEV::bDiminBarcode>),
     TRUE},
    {BN_CLICKED,
     Change(QC_SEPARATION, FIELD_SPAN(bColorSeparation, bColorSeparation),
            CommitCheck<QC_SEPARATION, &OEMDEV::bColorSeparation>,
            ShowCheck<QC_SEPARATION, &OEMDEV::bColorSeparation>),
     TRUE},
    {BN_CLICKED,
     Change(QC_EDGE, FIELD_SPAN(bEdgeType, bEdgeType), CommitCheck<QC_EDGE, &OEMDEV::bEdgeType>,
            ShowCheck<QC_EDGE, &OEMDEV::bEdgeType>),
     TRUE},
    {CBN_SELENDOK,
     Change(QC_EDGE_LEVEL, FIELD_SPAN(nEdgeType, nEdgeType), CommitList<QC_EDGE_LEVEL, &OEMDEV::nEdgeType>,
            ShowList<QC_EDGE_LEVEL, &OEMDEV::nEdgeType>),
     FALSE},
    {BN_CLICKED,
     Change(QC_AUTO_TRAPPING, FIELD_SPAN(bAutoTrapping, bAutoTrapping),
            CommitCheck<QC_AUTO_TRAPPING, &OEMDEV::bAutoTrapping>,
            ShowCheck<QC_AUTO_TRAPPING, &OEMDEV::bAutoTrapping>),
     TRUE},
    {BN_CLICKED,
     Change(QC_BLACK_OVERPRINT, FIELD_SPAN(bBlackOverPrint, bBlackOverPrint),
            CommitCheck<QC_BLACK_OVERPRINT, &OEMDEV::bBlackOverPrint>,
            ShowCheck<QC_BLACK_OVERPRINT, &OEMDEV::bBlackOverPrint>),
     TRUE},
    {CBN_SELENDOK,
     Change(QC_BLACK_OVERPRINT_KIND, FIELD_SPAN(nBlackOverPrint, nBlackOverPrint),
            CommitList<QC_BLACK_OVERPRINT_KIND, &OEMDEV::nBlackOverPrint>,
            ShowList<QC_BLACK_OVERPRINT_KIND, &OEMDEV::nBlackOverPrint>),
     FALSE},
};

// Reads the variable at each call, so the constant kQualityFieldPage never holds on to an old
// tooltip window handle.
HWND QualityTip(HWND, LPPROPSHEETPAGEW) {
  return QualityTipWindow;
}
const FieldPage kQualityFieldPage = {QUALITY_PAGE_ID, QualityTip, nullptr};

// The commit protocol: keep, store, test, undo on refusal, hint line, report a change, refresh.
INT_PTR RunQualityChange(HWND hDlg, LPPROPSHEETPAGEW pPage, const QualityCommand& command) {
  // This test covers the commit and show functions as well, which use the record unchecked. The
  // message still counts as handled.
  OEMDEV* pOem = GetSheetOemDev(pPage);
  if (!pOem) return 1;
  // Nonzero means the change stands. Only then is the sheet told and the Easy Set selection
  // dropped; both calls are needed, as MarkEasySetModified sends no PSM_CHANGED itself.
  if (RunFieldChange(hDlg, pPage, kQualityFieldPage, command.change)) {
    SendPageChanged(hDlg, pPage);
    MarkEasySetModified(hDlg, pOem);
  }
  // Forced full colour prints every page in colour: said each time it is chosen from the list.
  if (command.change.nId == QC_COLOR_MODE_LIST && pOem->nColorMode == QUALITY_FORCED_COLOR)
    ShowMessageById(hDlg, kForcedColorCaption, kForcedColorMessage, 0, MB_ICONWARNING, 0, 0);
  // Runs after a refusal too, so the state of the dependent controls follows the record whether
  // the new value was kept or undone.
  RefreshQualityControls(hDlg, pPage);
  if (command.bRepaint) InvalidatePage(hDlg);
  return 1;
}

// The model's capability decides which control counts, not what the dialog happens to contain: a
// list on a page whose model uses radio buttons is ignored. One of the two radio buttons is
// enough.
BOOL ColourControlExists(HWND hDlg) {
  if (Cmn().SelectColorUI == kSelectColorComboBox) return HasDlgItem(hDlg, QC_COLOR_MODE_LIST);
  return HasDlgItem(hDlg, QC_COLOR_RADIO) || HasDlgItem(hDlg, QC_GRAY_RADIO);
}

// Copies the field (cb bytes at the offset) from the defaults when the control exists and the
// values differ; TRUE when it copied.
BOOL CopyWhenDiffers(HWND hDlg, int nId, OEMDEV* pOem, const OEMDEV* pDefault, size_t offset, size_t cb) {
  // A setting without a control on this page is left alone, so the Default button does not alter
  // something the page does not offer.
  if (!HasDlgItem(hDlg, nId)) return FALSE;
  BYTE* pTo = reinterpret_cast<BYTE*>(pOem) + offset;
  const BYTE* pFrom = reinterpret_cast<const BYTE*>(pDefault) + offset;
  // Equal bytes return FALSE, so pressing Default on settings that already match does not count as
  // a change.
  if (!memcmp(pTo, pFrom, cb)) return FALSE;
  memcpy(pTo, pFrom, cb);
  return TRUE;
}

}  // namespace

// Tries the table of stored controls first and then the buttons. Returns 0 for a command that
// neither knows, and nonzero when it was handled.
INT_PTR QualityPageCommand(HWND hDlg, LPPROPSHEETPAGEW pPage, WPARAM wParam) {
  const WORD wId = LOWORD(wParam);
  const WORD wCode = HIWORD(wParam);
  for (const QualityCommand& command : kCommands)
    if (command.wCode == wCode && command.change.nId == wId) return RunQualityChange(hDlg, pPage, command);
  // The ids below are buttons; other notifications, such as a combo's CBN_DROPDOWN, end here as
  // not handled.
  if (wCode != BN_CLICKED) return 0;
  switch (wId) {
    case QC_DEFAULT:
      return RestoreQualityDefaults(hDlg, pPage);
    case QC_EASYSET_SAVE:
    case QC_EASYSET_EDIT:
      RefreshQualityControls(hDlg, pPage);
      return 1;
    case QC_QUALITY_OPTION:
      return 1;
    case QC_FONT_SETTING: {
      // The mark is set just around the dialog and cleared before the result is looked at, on OK
      // and on Cancel alike, so the reports that follow run with it cleared.
      SetSheetSubDialogOpen(pPage, 1);
      const INT_PTR result = OpenFontSettingDlg(hDlg, pPage);
      SetSheetSubDialogOpen(pPage, 0);
      // The dialog's OK counts as one change, whatever was edited in it; Cancel leaves the sheet
      // and the Easy Set selection as they were.
      if (result == IDOK) {
        SendPageChanged(hDlg, pPage);
        MarkEasySetModified(hDlg, GetSheetOemDev(pPage));
        RefreshQualityControls(hDlg, pPage);
      }
      return 1;
    }
    case QC_COLOR_SETTING: {
      // The dialog of the colour matching shown: ICM (7) or the device library's colour setting (8).
      const OEMDEV* pOem = GetSheetOemDev(pPage);
      // Without a settings record this is 0, which opens no dialog.
      const BYTE match = pOem ? pOem->nColorMatch : 0;
      // For example, 7 opens the ICM dialog and 8 the colour setting dialog, while 5 opens neither
      // and goes straight to the refresh and repaint below.
      if (match == 7 || match == 8) {
        SetSheetSubDialogOpen(pPage, 1);
        const INT_PTR result = match == 7 ? OpenIcmSettingDlg(hDlg, pPage) : OpenColorSettingDlg(hDlg, pPage);
        SetSheetSubDialogOpen(pPage, 0);
        if (result == IDOK) {
          SendPageChanged(hDlg, pPage);
          MarkEasySetModified(hDlg, GetSheetOemDev(pPage));
        }
      }
      // Outside the tests above, so the controls are refreshed after Cancel and for the other
      // matching values as well.
      RefreshQualityControls(hDlg, pPage);
      InvalidateRect(hDlg, nullptr, TRUE);
      return 1;
    }
    case QC_COLOR_ADJUST: {
      SetSheetSubDialogOpen(pPage, 1);
      // Type 3 has its own dialog; every other type, and a missing capability record, opens the
      // detail dialog.
      const INT_PTR result = g_pCmnDevCap && g_pCmnDevCap->Dlg_ColorAdjust_Type == 3
                                 ? OpenColorAdjustDlg(hDlg, pPage)
                                 : OpenColorAdjustDetailDlg(hDlg, pPage);
      SetSheetSubDialogOpen(pPage, 0);
      if (result == IDOK) {
        SendPageChanged(hDlg, pPage);
        MarkEasySetModified(hDlg, GetSheetOemDev(pPage));
        RefreshQualityControls(hDlg, pPage);
      }
      // The window is repainted after Cancel too, but the controls are refreshed only after OK.
      InvalidateRect(hDlg, nullptr, TRUE);
      return 1;
    }
    default:
      return 0;
  }
}

// Copies the default values straight into the record rather than sending each control through
// RunQualityChange. The rules then run once over the complete result, so a half-copied mix of old
// and default values is never tested.
INT_PTR RestoreQualityDefaults(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  FocusDlgItemOnce(hDlg, QC_DEFAULT);
  OEMDEV* pOem = GetSheetOemDev(pPage);
  const OEMDEV* pDefault = LoadSheetDefaultOemDev(pPage);
  // With either record missing, neither the settings nor the controls are touched, and the click
  // still counts as handled.
  if (!pOem || !pDefault) return 1;
  // Collects whether a field that belongs to a control was really altered; it decides below
  // whether the sheet hears of the button at all.
  BOOL bChanged = FALSE;

  // The colour mode, unless the printer's installer fixed it.
  const SheetRuleFields* pFields = GetSheetRuleFields(pPage);
  // Without rule fields nothing counts as fixed. The test guards the colour mode alone; the colour
  // matching and the fields after it are restored even when the mode is fixed.
  const BOOL bFixed = pFields && IsInFixSettingList(&pFields->FixSettings, "SelectColor");
  if (ColourControlExists(hDlg) && pOem->nColorMode != pDefault->nColorMode && !bFixed) {
    pOem->nColorMode = pDefault->nColorMode;
    bChanged = TRUE;
  }
  if (CopyWhenDiffers(hDlg, QC_COLOR_MATCH_LIST, pOem, pDefault, FIELD_SPAN(nColorMatch, nColorMatch)))
    bChanged = TRUE;

  // The colour profiles and object settings follow the defaults without counting as a change.
  pOem->ColorChar = pDefault->ColorChar;
  pOem->ColorImage = pDefault->ColorImage;
  pOem->ColorGraphics = pDefault->ColorGraphics;
  pOem->nColorGraphics = pDefault->nColorGraphics;
  // Method and intent are copied one by one, so nothing else in ColorICM is touched.
  pOem->ColorICM.nMethod = pDefault->ColorICM.nMethod;
  pOem->ColorICM.nIntent = pDefault->ColorICM.nIntent;
  pOem->nCommonRGBColor = pDefault->nCommonRGBColor;
  pOem->nCharRGBColor = pDefault->nCharRGBColor;
  pOem->nImageRGBColor = pDefault->nImageRGBColor;
  pOem->nGraphicsRGBColor = pDefault->nGraphicsRGBColor;
  pOem->CharRGBSc = pDefault->CharRGBSc;
  pOem->ImageRGBSc = pDefault->ImageRGBSc;
  pOem->GraphRGBSc = pDefault->GraphRGBSc;
  pOem->nCharDestColor = pDefault->nCharDestColor;
  pOem->nImageDestColor = pDefault->nImageDestColor;
  pOem->nGraphDestColor = pDefault->nGraphDestColor;
  pOem->CharDestSc = pDefault->CharDestSc;
  pOem->ImageDestSc = pDefault->ImageDestSc;
  pOem->GraphDestSc = pDefault->GraphDestSc;
  pOem->nSimProfileMode = pDefault->nSimProfileMode;
  pOem->SimProfile = pDefault->SimProfile;
  pOem->nDestProfileMode = pDefault->nDestProfileMode;
  pOem->DestProfile = pDefault->DestProfile;
  pOem->bMatchPaperColor = pDefault->bMatchPaperColor;
  pOem->nSimCMYKGray = pDefault->nSimCMYKGray;

  // Every output field whose control exists (also when the model hides it).
  const struct {
    // FIELD_SPAN supplies the offset and size together. Resolution and compression are not listed
    // because other fields must move with them; they are handled after the loop.
    int nId;
    size_t offset;
    size_t size;
  } fields[] = {
      {QC_TONER_SAVE, FIELD_SPAN(bTonerSave, bTonerSave)},
      {QC_POINT4, FIELD_SPAN(bPoint4Char, bPoint4Char)},
      {QC_DIMIN_BARCODE, FIELD_SPAN(bDiminBarcode, bDiminBarcode)},
      {QC_SEPARATION, FIELD_SPAN(bColorSeparation, bColorSeparation)},
      {QC_PATTERN, FIELD_SPAN(nColorPattern, nColorPattern)},
      {QC_TWO_COLORS_LIST, FIELD_SPAN(nSelectTwoColors, nSelectTwoColors)},
      {QC_LUSTER, FIELD_SPAN(bGlossyMode, bGlossyMode)},
      {QC_EDGE, FIELD_SPAN(bEdgeType, bEdgeType)},
      {QC_EDGE_LEVEL, FIELD_SPAN(nEdgeType, nEdgeType)},
      {QC_PRINT_BLACK, FIELD_SPAN(bPrintBlack, bPrintBlack)},
      {QC_PRINT_BLACK_KIND, FIELD_SPAN(nPrintBlack, nPrintBlack)},
      {QC_AUTO_TRAPPING, FIELD_SPAN(bAutoTrapping, bAutoTrapping)},
      {QC_BLACK_OVERPRINT, FIELD_SPAN(bBlackOverPrint, bBlackOverPrint)},
      {QC_BLACK_OVERPRINT_KIND, FIELD_SPAN(nBlackOverPrint, nBlackOverPrint)},
  };
  for (const auto& f : fields)
    if (CopyWhenDiffers(hDlg, f.nId, pOem, pDefault, f.offset, f.size)) bChanged = TRUE;
  // The resolution row with its dots per inch and bits per pixel.
  if (HasDlgItem(hDlg, QC_RESOLUTION) && pOem->byResolution != pDefault->byResolution) {
    // The row number alone decides: when it differs all four fields are copied, so the dots per
    // inch and bits per pixel always belong to the row stored with them.
    pOem->byResolution = pDefault->byResolution;
    pOem->nResoH = pDefault->nResoH;
    pOem->nResoV = pDefault->nResoV;
    pOem->nBitsPixel = pDefault->nBitsPixel;
    bChanged = TRUE;
  }
  // The JPEG ratio and sampling rate go with the compression mode they belong to.
  if (HasDlgItem(hDlg, QC_COMPRESSION) && pOem->nCompressMode != pDefault->nCompressMode) {
    pOem->nCompressMode = pDefault->nCompressMode;
    // Copied only when the mode itself differs. With the same mode and, say, a different ratio,
    // the present ratio stays and no change is counted.
    pOem->nJpegCompressRatio = pDefault->nJpegCompressRatio;
    pOem->nJpegSamplingRate = pDefault->nJpegSamplingRate;
    bChanged = TRUE;
  }

  // Done even when nothing changed, and before the rules, so the page already shows the restored
  // values when they are checked.
  ShowQualityValues(hDlg, pPage);
  if (bChanged) {
    // The same order as in PageSetActiveRefresh: first the rules, then the hint texts.
    CheckPageRules(hDlg, QualityTipWindow);
    BuildHintTexts(hDlg, pPage, QUALITY_PAGE_ID, 1);
    SendPageChanged(hDlg, pPage);
    MarkEasySetModified(hDlg, pOem);
    // Only a hosted page has a result to report to My Tab; a stand-alone page is done with the
    // PSM_CHANGED above.
    if (IsHostedInMyTab(pPage)) SetMyTabPageResult(hDlg, pPage, 1);
  }
  RefreshQualityControls(hDlg, pPage);
  InvalidatePage(hDlg);
  return 1;
}
