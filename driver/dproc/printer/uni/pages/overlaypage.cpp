// The Overlay page: its procedure and message order, its start (display strings, what the model
// offers, the check of the selected host forms), its activation (lists filled, values shown), its
// owner-drawn items, help and end; and the small services other dialogs call.
#include "pages/overlaypage.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "devicelib.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "easyset/easysetapply.h"
#include "framework/controlhelpers.h"
#include "framework/cliptest.h"
#include "framework/controlwrappers.h"
#include "framework/helpsupport.h"
#include "framework/overlayfolder.h"
#include "framework/pagehooks.h"
#include "modeldata/capability.h"
#include "dialogs/devoverlaydlgs.h"
#include "overlay/checkformfile.h"
#include "overlay/devoverlay.h"
#include "overlay/facenames.h"
#include "overlay/formfile.h"
#include "overlay/formlist.h"
#include "overlay/wmpreview.h"
#include "overlay/wmsettingdlg.h"
#include "pages/initializepage.h"
#include "pages/pageadapters.h"
#include "pages/pagerefresh.h"
#include "preview/previewpane.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/papergeometry.h"
#include "settings/builtinrules.h"
#include "settings/ruleenv.h"
#include "settings/userstore.h"
#include "sheetcontext/sheetaccess.h"

// Runs one property sheet page from start to end. OverlayPageProc offers each message to the page
// hook chain first and handles what is left, with the page pointer kept in DWLP_USER as the way to
// the sheet's settings (OEMDEV) and its work area. InitOverlayPage has to run first: it stores
// that pointer, takes away what the model lacks and corrects stale form positions.
// OverlayPageSetActive then fills the controls from those settings at each activation. The work
// area is shared by the instances of the page, so DestroyOverlayPage counts users before it frees
// the watermark preview. This tooltip handle is set only by a page outside My Tab.
HWND OverlayTipWindow = nullptr;

namespace {

constexpr DWORD kNoHelp = static_cast<DWORD>(-1);
constexpr UINT kSourceItemHeight = 16;
constexpr WORD kLogoKind = 4;

// Control id: help context pairs, ended by 0, 0.
const DWORD kOverlayHelpIds[] = {
    1199, kNoHelp, 1235, kNoHelp, 1123, kNoHelp, 1131, 9570, 1132, 9570,    1133, 9580,
    1134, 9590,    1069, kNoHelp, 1208, 5010,    1280, 5010, 1255, 5350,    1202, 5360,
    1162, 5362,    1164, 5370,    1166, 5372,    2191, 5370, 2113, 5390,    2114, 5392,
    2115, 5394,    1135, kNoHelp, 1205, 5380,    1219, 4020, 1326, 4020,    1276, 4050,
    3103, 5381,    3104, 5381,    1279, 4080,    3107, 5382, 1074, kNoHelp, 1015, kNoHelp,
    1016, kNoHelp, 1201, 9520,    1130, 11000,   1032, 9510, 2338, 5410,    0,    0};
// My Tab's hosted controls of this page take their help topics from this table.
[[maybe_unused]] const bool g_bHelpIdsRegistered =
    (RegisterDocPageHelpIds(OVERLAY_TEMPLATE_ID, kOverlayHelpIds), true);

// Without a capability record this returns a zeroed one, so callers can read fields without a null
// check and each option reads as not offered.
const CMNDCDATA& Cmn() {
  static const CMNDCDATA kNone = {};
  return g_pCmnDevCap ? *g_pCmnDevCap : kNone;
}

// This only takes controls away; an available control keeps the state it had. Hiding alone is not
// enough, because a hidden control that is still enabled can answer its keyboard mnemonic.
void HideIfNotOffered(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId) {
  if (IsControlAvailable(pPage, nId)) return;
  ShowDlgItem(hDlg, nId, FALSE);
  EnableWindow(GetDlgItem(hDlg, nId), FALSE);
}

// Returns 1 when the item was drawn and 0 when it was left alone. The page pointer can be null
// here, as items may be drawn before WM_INITDIALOG has stored it.
INT_PTR OnDrawItem(HWND hDlg, LPPROPSHEETPAGEW pPage, DRAWITEMSTRUCT* pItem) {
  const CMNDCDATA& c = Cmn();
  switch (pItem->CtlID) {
    case OC_HINT_ICON:
      DrawInfoIcon(hDlg, pItem);
      return 1;
    case OC_CAPABILITY:
      DrawCapabilityPane(pItem->hDC, &pItem->rcItem, hDlg, OverlayTipWindow);
      return 1;
    case OC_PREVIEW:
      DrawPreview(OVERLAY_PAGE_ID, hDlg, pItem->hDC, &pItem->rcItem, pPage,
                  pPage && IsSheetSubDialogOpen(pPage) ? 0x10000 : 0);
      return 1;
    case OC_OVERLAY_ICON:
    case OC_PAGE_NUMBER_ICON:
    case OC_WATERMARK_EDIT_ICON:
    case OC_WATERMARK_ICON:
    case OC_WATERMARK_LIST_ICON:
    case OC_CREATE_FORM_ICON:
    case OC_SOURCE_ICON:
      DrawStopInfoIconItem(hDlg, pItem);
      return 1;
    // This icon and the three below are drawn only if the model has the function. With no
    // capability record the fields are zero, so all four stay undrawn.
    case OC_COPY_PROTECT_ICON:
      if (!c.CopyProtect) return 0;
      DrawStopInfoIconItem(hDlg, pItem);
      return 1;
    case OC_DATE_TIME_ICON:
      if (!c.DateTimePage) return 0;
      DrawStopInfoIconItem(hDlg, pItem);
      return 1;
    case OC_HEADER_FOOTER_ICON:
      if (!c.HeaderFooterNumber_HeaderFooter) return 0;
      DrawStopInfoIconItem(hDlg, pItem);
      return 1;
    case OC_NUMBERING_ICON:
      if (!c.HeaderFooterNumber_Number) return 0;
      DrawStopInfoIconItem(hDlg, pItem);
      return 1;
    case OC_WATERMARK_LIST:
      DrawWatermarkOrderItem(hDlg, pPage, pItem);
      return 1;
    case OC_FORM_LIST:
      DrawOverlayFormItem(hDlg, pPage, pItem);
      return 1;
    case OC_SOURCE:
      DrawOverlaySourceItem(hDlg, pItem);
      return 1;
    default:
      return 0;
  }
}

// The text-fit report of the page's controls and lists.
void ReportOverlayTextFit(HWND hDlg, LONG lLevel) {
  // The low word is the average character width of the system font. Halving rounds down, so a
  // width of 8 gives 4 and 2 * 4 + 34 = 42 below, while a width of 7 gives 3 and 2 * 3 + 34 = 40.
  const LONG lHalf = LOWORD(GetDialogBaseUnits()) / 2;
  ClipTestBanner(u"Stamp/Composition Tab", TRUE);
  ClipTestControl(hDlg, OC_EASYSET_LABEL, CLIPTEST_STATIC, 0, lLevel);
  ClipTestComboItems(hDlg, OC_EASYSET_LIST, u"EasySet Combo", 2 * lHalf + 34, lLevel);
  ClipTestControl(hDlg, OC_EASYSET_SAVE, CLIPTEST_PUSHBUTTON, 0, lLevel);
  ClipTestControl(hDlg, OC_EASYSET_EDIT, CLIPTEST_PUSHBUTTON, 0, lLevel);
  ClipTestControl(hDlg, OC_WATERMARK, CLIPTEST_CHECKBOX, 0, lLevel);
  ClipTestListItems(hDlg, OC_WATERMARK_LIST, u"Watermark List", 2 * lHalf + 16, lLevel);
  ClipTestControl(hDlg, OC_WATERMARK_EDIT, CLIPTEST_PUSHBUTTON, 0, lLevel);
  ClipTestControl(hDlg, OC_CREATE_FORM, CLIPTEST_CHECKBOX, 0, lLevel);
  ClipTestControl(hDlg, OC_OVERLAY, CLIPTEST_CHECKBOX, 0, lLevel);
  ClipTestListItems(hDlg, OC_FORM_LIST, u"Overlay List", 0, lLevel);
  ClipTestControl(hDlg, OC_INFO, CLIPTEST_PUSHBUTTON, 0, lLevel);
  ClipTestControl(hDlg, OC_COPY_PROTECT, CLIPTEST_CHECKBOX, 0, lLevel);
  ClipTestControl(hDlg, OC_COPY_PROTECT_SETTING, CLIPTEST_PUSHBUTTON, 0, lLevel);
  ClipTestControl(hDlg, OC_DATE_TIME, CLIPTEST_CHECKBOX, 0, lLevel);
  ClipTestControl(hDlg, OC_PAGE_NUMBER, CLIPTEST_CHECKBOX, 0, lLevel);
  ClipTestControl(hDlg, OC_DATE_TIME_SETTING, CLIPTEST_PUSHBUTTON, 0, lLevel);
  ClipTestControl(hDlg, OC_HEADER_FOOTER, CLIPTEST_CHECKBOX, 0, lLevel);
  for (int nId : {OC_HEADER_FOOTER_SETTING, OC_DEFAULT, OC_VIEW_TOGGLE, OC_PRINTER_INFO})
    ClipTestControl(hDlg, nId, CLIPTEST_PUSHBUTTON, 0, lLevel);
  ClipTestBanner(u"Stamp/Composition Tab", FALSE);
}

INT_PTR OnNotify(HWND hDlg, LPPROPSHEETPAGEW pPage, const NMHDR* pHeader) {
  switch (pHeader->code) {
    case PSN_SETACTIVE:
      OverlayPageSetActive(hDlg, pPage);
      return 0;
    case PSN_KILLACTIVE:
      return LeaveOverlayPage(hDlg, pPage);
    case PSN_APPLY:
      return ApplyPageNow(hDlg, pPage);
    case PSN_HELP:
      // The Help button has two uses: with the text-fit test on it writes the report, otherwise it
      // opens the help topic. Without a page there is no printer to ask about, so the level is 0
      // and help is shown.
      if (const LONG lLevel = pPage ? IsClipTestOn(hDlg, GetSheetPrinter(pPage)) : 0)
        ReportOverlayTextFit(hDlg, lLevel);
      else
        ShowHelp(hDlg, HELP_CONTEXT, OVERLAY_PAGE_HELP_TOPIC);
      return 0;
    default:
      return 0;
  }
}

LONG PaintOverlayLogo(HWND hDlg) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hDlg, &ps);
  // The drawing routine may be missing from the device library; then nothing is drawn. BeginPaint
  // and EndPaint still have to run, since they validate the update region and Windows would
  // otherwise keep sending WM_PAINT.
  if (auto pfnDraw = reinterpret_cast<PFN_DrawLogoImage>(GetDeviceLibraryEntry(DEVLIB_DrawLogoImage))) {
    RECT rc;
    GetClientRect(hDlg, &rc);
    pfnDraw(hdc, hDlg, &rc, kLogoKind);
  }
  EndPaint(hDlg, &ps);
  return 1;
}

// Whether the stored form at the index names a readable form file (a UNC path only while the shared
// folder is on).
BOOL IsStoredFormValid(HANDLE hPrinter, LONG lIndex, BOOL bSharedOn) {
  WCHAR szPath[FORM_LIST_VALUE_CHARS + 1] = {};
  // A negative index stands for no form, the -1 that CheckSelectedHostForms stores. The buffer
  // starts zeroed, so an entry without a path is caught by the test for an empty string.
  if (lIndex < 0 || !GetFormPathByIndex(hPrinter, lIndex, szPath, FORM_LIST_VALUE_CHARS + 1) || !szPath[0])
    return FALSE;
  // Only the two leading backslashes are tested, so a path through a mapped drive letter passes.
  // The test comes before the header is read, which avoids touching the network while the shared
  // folder is off.
  if (szPath[0] == u'\\' && szPath[1] == u'\\' && !bSharedOn) return FALSE;
  FormFileHeader header;
  return ReadFormFileHeader(szPath, &header);
}

}  // namespace

INT_PTR OverlayPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR lResult = 0;
  // When a hook reports the message as handled, its result is returned and nothing below runs, not
  // even the start or end of the page.
  if (RunPageHookChain(PAGE_CHAIN_LISTS_FIRST, OVERLAY_PAGE_ID, hDlg, uMsg, wParam, lParam, &lResult))
    return lResult;
  LPPROPSHEETPAGEW pPage = reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
  switch (uMsg) {
    case WM_INITDIALOG:
      // The page comes from lParam because DWLP_USER is still empty at this point; InitOverlayPage
      // fills it for the messages that follow.
      InitOverlayPage(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_DESTROY:
      DestroyOverlayPage(hDlg, pPage);
      return 1;
    case WM_PAINT:
      return PaintOverlayLogo(hDlg);
    // Windows can send this while the controls are being created, before WM_INITDIALOG, so the
    // answer must not depend on the page pointer.
    case WM_MEASUREITEM: {
      MEASUREITEMSTRUCT* pMeasure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (!pMeasure || pMeasure->CtlID != OC_SOURCE) return 0;
      pMeasure->itemHeight = kSourceItemHeight;
      return 1;
    }
    case WM_DRAWITEM:
      return lParam ? OnDrawItem(hDlg, pPage, reinterpret_cast<DRAWITEMSTRUCT*>(lParam)) : 0;
    case WM_NOTIFY:
      return lParam ? OnNotify(hDlg, pPage, reinterpret_cast<const NMHDR*>(lParam)) : 0;
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowPageItemHelp(hDlg, OVERLAY_TEMPLATE_ID, uMsg, wParam, lParam, kOverlayHelpIds);
      return 0;
    case WM_COMMAND:
      return OverlayPageCommand(hDlg, wParam, lParam);
    default:
      return 0;
  }
}

void InitOverlayPage(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // 1. The context and the display strings.
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, OVERLAY_TEMPLATE_ID, pPage);
  if (const DispStringRow* pTable = FindDialogDispStrings(OVERLAY_TEMPLATE_ID))
    ReplaceDlgDispString(hDlg, pTable);
  // Inside My Tab the steps for the control id, the tooltips, the hint texts and the icon places
  // are skipped, so a hosted instance leaves OverlayTipWindow as it found it.
  const BOOL bHosted = pPage && IsHostedInMyTab(pPage);
  // 2. The My Tab groups of the page.
  RecordPageControlRects(hDlg, pPage, OVERLAY_TEMPLATE_ID);
  // 3. The tooltip window and the hint line.
  if (!bHosted) {
    // The settings rules know a page by its window's control id.
    if (!GetWindowLongPtrW(hDlg, GWLP_ID)) SetWindowLongPtrW(hDlg, GWLP_ID, OVERLAY_PAGE_ID);
    CreateInfoIconTips(hDlg);
    OverlayTipWindow = CreateTooltipWindow(hDlg);
    BuildHintTexts(hDlg, pPage, OVERLAY_PAGE_ID, 1);
  }
  // 4. The icons of copy protect and header/footer.
  HideIfNotOffered(hDlg, pPage, OC_COPY_PROTECT_ICON);
  HideIfNotOffered(hDlg, pPage, OC_HEADER_FOOTER_ICON);
  SheetWorkArea* w = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (w) {
    // 5. The display's font faces for the watermark dialog, once per sheet.
    if (!w->pFaceNameList) {
      // If the allocation fails the pointer stays null, and the next instance to start tries
      // again.
      if (auto* list = static_cast<FaceNameList*>(LocalAlloc(LPTR, sizeof(FaceNameList)))) {
        InitFaceNameList(list);
        if (HDC dc = GetDC(hDlg)) {
          // A null family name makes Windows report one font for each family, which gives a list
          // of names without their styles and sizes.
          EnumFontFamiliesW(dc, nullptr, CollectFaceNameProc, reinterpret_cast<LPARAM>(list));
          ReleaseDC(hDlg, dc);
        }
        w->pFaceNameList = list;
      }
    }
    // 6. The colour chooser's custom colours start white.
    DWORD white[16];
    // The Windows colour dialog needs an array of exactly 16 COLORREF values.
    for (DWORD& colour : white) colour = 0xFFFFFF;
    std::memcpy(w->WmkCustColors, white, sizeof white);
    // 7. One watermark preview for all instances of the page.
    if (w->WmkPreviewUsers == 0) w->pWmkPreview = CreateWMPreview();
    ++w->WmkPreviewUsers;
  }
  // 8. The selected host forms.
  CheckSelectedHostForms(hDlg, pPage);
  // 9. What the model offers, in pairs.
  for (int nId :
       {OC_HEADER_FOOTER_ICON, OC_HEADER_FOOTER, OC_HEADER_FOOTER_SETTING, OC_DATE_TIME_ICON, OC_DATE_TIME,
        OC_PAGE_NUMBER_ICON, OC_PAGE_NUMBER, OC_DATE_TIME_SETTING, OC_NUMBERING, OC_NUMBERING_ICON})
    HideIfNotOffered(hDlg, pPage, nId);
  if (Cmn().Overlay && OverlayKind() == OVERLAY_KIND_SOFT_AND_PRINTER) {
    for (int nId : {OC_SUMMARY, OC_CREATE_FORM_ICON, OC_CREATE_FORM, OC_OVERLAY_ICON, OC_OVERLAY})
      HideIfNotOffered(hDlg, pPage, nId);
    // Unlike the controls around it, this one is set both ways: shown when available and hidden
    // when not.
    ShowDlgItem(hDlg, OC_INFO_HOST_DEVICE, IsControlAvailable(pPage, OC_INFO_HOST_DEVICE));
    HideIfNotOffered(hDlg, pPage, OC_INFO);
  } else {
    for (int nId : {OC_SOURCE_ICON, OC_SOURCE_LABEL, OC_SOURCE, OC_SUMMARY, OC_CREATE_FORM, OC_OVERLAY_ICON,
                    OC_OVERLAY, OC_INFO_HOST_DEVICE, OC_INFO, OC_FORM_LIST})
      HideIfNotOffered(hDlg, pPage, nId);
  }
  // 10. The places of the information icons.
  if (!bHosted) StoreStopIconRect(hDlg, InfoIconTable);
  // 11. The device overlay table, rebuilt from the device's answer once it was read.
  if (pPage) {
    ResetDeviceOverlayTable(hDlg, pPage);
    // The reset always runs, but the table is built only if the device's list was already fetched
    // for this sheet.
    if (w && w->DevOverlayListFetched) BuildDeviceOverlayTable(hDlg, pPage);
  }
  // 12. Copy protect.
  HideIfNotOffered(hDlg, pPage, OC_COPY_PROTECT);
  HideIfNotOffered(hDlg, pPage, OC_COPY_PROTECT_SETTING);
  // 13. Creating in the shared folder needs the folder.
  ValidateSharedOverlaySource(pPage);
  // 14. A printer connection before Windows Vista in the 32-bit host process cannot print the
  // driver's copy protect.
  HANDLE hPrinter = pPage ? GetSheetPrinter(pPage) : nullptr;
  // Both null and INVALID_HANDLE_VALUE count as having no printer. All the conditions must hold,
  // and the check box is then only disabled, not hidden.
  if (hPrinter && hPrinter != INVALID_HANDLE_VALUE && IsPrinterConnection(hPrinter) && !IsVistaOrLater() &&
      IsSplWow64Host() && Cmn().CopyProtect == 256)
    EnableWindow(GetDlgItem(hDlg, OC_COPY_PROTECT), FALSE);
}

// Returns TRUE only if it altered a setting. It does nothing for a model without host forms or a
// sheet without a form list.
BOOL CheckSelectedHostForms(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = pPage ? GetSheetOemDev(pPage) : nullptr;
  SheetWorkArea* w = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!pOem || !w || !IsHostFormOverlayModel() || !w->pFormList) return FALSE;
  const BOOL bSharedOn = IsSharedFolderOn(pPage);
  if (bSharedOn) {
    DEVOPTION* pOpt = GetSheetDevOption(pPage);
    ProbeOverlaySharedFolder(pOpt);
    if (IsOverlaySharedFolderPresent(pOpt)) ScanSharedFormFolder(w->pFormList, pOpt->szOverlaySharedPath);
  }
  HANDLE hPrinter = GetSheetPrinter(pPage);
  BOOL bValid = IsStoredFormValid(hPrinter, pOem->nFormListPos, bSharedOn);
  // The second form counts only while bEnable2p is set, and one bad form fails the pair. With
  // position 3 readable and position 7 of the second form missing, both are set to 0 below.
  if (bValid && pOem->bEnable2p) bValid = IsStoredFormValid(hPrinter, pOem->nFormListPos2p, bSharedOn);
  BOOL bChanged = FALSE;
  // A setting that prints no host form has nothing to check.
  const BOOL bUsesForm = pOem->bOverlay || pOem->nOverlay_Switch_op == OVERLAY_SOURCE_HOST_PRINT;
  if (!bValid && bUsesForm) {
    // With forms in the list, the selection falls back to the first one and the overlay stays on.
    // A position that was already 0 is not reported as a change.
    if (GetFormListHead(w->pFormList)) {
      if (pOem->nFormListPos != 0) bChanged = TRUE;
      pOem->nFormListPos = 0;
      if (pOem->bEnable2p) {
        if (pOem->nFormListPos2p != 0) bChanged = TRUE;
        pOem->nFormListPos2p = 0;
      }
    } else {
      // With an empty list there is nothing to fall back to, so the overlay is switched off and
      // the position becomes -1. For example, bOverlay 1 with position 2 ends as 0 and -1, and a
      // source of host printing becomes none.
      if (pOem->bOverlay || pOem->nFormListPos != -1) bChanged = TRUE;
      pOem->bOverlay = 0;
      pOem->nFormListPos = -1;
      if (pOem->nOverlay_Switch_op == OVERLAY_SOURCE_HOST_PRINT) {
        pOem->nOverlay_Switch_op = OVERLAY_SOURCE_NONE;
        bChanged = TRUE;
      }
    }
  }
  // The sheet and the EasySet mark are told only of a real change, so merely opening the page with
  // valid forms does not make the settings look edited.
  if (bChanged) {
    SendPageChanged(hDlg, pPage);
    MarkEasySetModified(hDlg, pOem);
  }
  // The list is saved even when no setting changed, because the folder scan above works on this
  // same list.
  SaveFormList(w->pFormList);
  return bChanged;
}

LONG OverlayPageSetActive(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = pPage ? GetSheetOemDev(pPage) : nullptr;
  SheetWorkArea* w = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!pOem || !w) return 0;
  // 1. The shared overlay folder, rescanned when present.
  if (IsSharedFolderOn(pPage) && w->pFormList) {
    // The folder is scanned again at each activation, since its files can change while the sheet
    // is open.
    DEVOPTION* pOpt = GetSheetDevOption(pPage);
    ProbeOverlaySharedFolder(pOpt);
    if (IsOverlaySharedFolderPresent(pOpt)) ScanSharedFormFolder(w->pFormList, pOpt->szOverlaySharedPath);
  }
  // 2. The keyboard focus goes to the sheet's tabs.
  HWND hSheet = GetParent(hDlg);
  // The message is posted rather than sent, so the focus moves after the sheet has finished
  // activating the page. TRUE says that wParam is a window handle, not a direction.
  if (HWND hTab = hSheet ? PropSheet_GetTabControl(hSheet) : nullptr)
    PostMessageW(hSheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hTab), TRUE);
  // 3. The rules, the hint line and the spool fix-ups, twice over.
  PageSetActiveRefresh(hDlg, pPage, OVERLAY_PAGE_ID, 1, 1, 3);
  // 4. The watermark preview follows the paper and the watermark.
  if (auto* pPreview = static_cast<WMPreview*>(w->pWmkPreview)) {
    LONG lWidth = 0, lLength = 0, alMargins[4] = {};
    // Width and length travel in one 64-bit value, width in the low half. A width of 2100 and a
    // length of 2970 give 0x00000B9A00000834. The casts through DWORD keep a negative width from
    // spilling its sign into the length. If no geometry is found, the paper is not set again.
    if (g_pCmnDevCap &&
        GetPaperGeometry(g_pCmnDevCap, pOem, pOem->nPaperSize, FALSE, &lWidth, &lLength, alMargins))
      SetWMPreviewPaper(pPreview, pOem->nOrientation == 1,
                        static_cast<ULONGLONG>(static_cast<DWORD>(lWidth)) |
                            (static_cast<ULONGLONG>(static_cast<DWORD>(lLength)) << 32));
  }
  RefreshOverlayPreview(hDlg, pPage);
  // 5. The lists and the checks.
  FillWatermarkOrderList(hDlg, pPage);
  ShowOverlayChecks(hDlg, pPage);
  SyncWatermarkListSelection(hDlg, pPage);
  FillOverlayFormList(hDlg, pPage);
  if (OverlayKind() == OVERLAY_KIND_SOFT_AND_PRINTER) {
    FillOverlaySourceCombo(hDlg, pPage);
    SelectOverlaySourceCombo(hDlg, pPage);
  }
  SelectOverlayFormListRow(hDlg, pPage);
  UpdateOverlaySummary(hDlg, pPage);
  UpdateOverlayPageControls(hDlg, pPage);
  return 0;
}

void DestroyOverlayPage(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  if (SheetWorkArea* w = pPage ? GetSheetWorkArea(pPage) : nullptr) {
    if (auto* list = static_cast<FaceNameList*>(w->pFaceNameList)) {
      // The list is released through its own function table. Clearing the pointer keeps another
      // instance from releasing it twice and lets a later start build a new one.
      list->pVtbl->pfnDelete(list, 1);
      w->pFaceNameList = nullptr;
    }
    // Testing for zero before the decrement keeps the count from running below zero if the page
    // ends without having counted itself in.
    if (w->WmkPreviewUsers && --w->WmkPreviewUsers == 0) {
      if (w->pWmkPreview) LocalFree(w->pWmkPreview);
      w->pWmkPreview = nullptr;
    }
  }
  FreePageControlRects(hDlg, pPage, OVERLAY_TEMPLATE_ID);
  // The tooltip is destroyed by Windows together with the dialog that owns it, so only the handle
  // is dropped. The parent test keeps one instance from clearing a handle that belongs to another.
  if (OverlayTipWindow && GetParent(OverlayTipWindow) == hDlg) OverlayTipWindow = nullptr;
}

// --- Small services ---

void SetValueLabelText(HWND hDlg, LONG, LPCSTR pszPrefix, LONG cchPrefix, const DispStringRow* pRows,
                       LONG lValue, int nLabelId, BOOL bPlain) {
  if (!pszPrefix || !pRows || cchPrefix < 0) return;
  // The rows end at one whose first control id is 0. The first row whose key begins with the
  // prefix wins, and if none matches the label keeps its text.
  for (const DispStringRow* p = pRows; p->alControlIds[0]; ++p) {
    if (std::strncmp(p->szKey, pszPrefix, static_cast<size_t>(cchPrefix)) != 0) continue;
    // The extra zeroed character ends the string even if the row's text fills its whole field.
    WCHAR szFormat[DISP_STRING_TEXT + 1] = {};
    std::memcpy(szFormat, p->szText, sizeof p->szText);
    // An empty text falls back to a plain number or one with a plus sign, so 5 shows as 5 or +5.
    // The count of 4 covers the three characters of the longer format and its terminator.
    if (!szFormat[0]) lstrcpynW(szFormat, bPlain ? u"%d" : u"+%d", 4);
    // The model's format has one number; anything else in it is shown as it stands.
    WCHAR szText[97] = {};
    std::u16string format;
    BOOL bUsed = FALSE;
    // The format is rebuilt so that just one argument is ever read. With the value 50, "%d%% (%s)"
    // becomes "%d%% (%%s)" and shows as "50% (%s)". Left as it was, the %s would make the
    // formatter read an argument that was not passed.
    for (const WCHAR* q = szFormat; *q; ++q) {
      if (q[0] == u'%' && q[1] == u'd' && !bUsed) {
        format += u"%d";
        ++q;
        bUsed = TRUE;
      } else if (q[0] == u'%') {
        format += u"%%";
        if (q[1] == u'%') ++q;
      } else {
        format += *q;
      }
    }
    FormatText(szText, 97, format.c_str(), static_cast<int>(lValue));
    SetDlgItemTextW(hDlg, nLabelId, szText);
    return;
  }
}

// Lines the label up with the thumb at position 0. It really moves the trackbar there and leaves
// it, so a caller must set the wanted position afterwards.
void CenterLabelOnThumb(HWND hDlg, LONG, int nTrackbarId, int nLabelId) {
  HWND hTrack = GetDlgItem(hDlg, nTrackbarId);
  HWND hLabel = GetDlgItem(hDlg, nLabelId);
  if (!hTrack || !hLabel) return;
  SendMessageW(hTrack, TBM_SETPOS, TRUE, 0);
  RECT rcThumb = {};
  SendMessageW(hTrack, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&rcThumb));
  // With a count of 2, both corners of the rectangle are converted together. Thumb and label must
  // share the dialog's coordinates before they are compared, and MoveWindow expects the same ones.
  MapWindowPoints(hTrack, hDlg, reinterpret_cast<POINT*>(&rcThumb), 2);
  RECT rcLabel = {};
  GetWindowRect(hLabel, &rcLabel);
  MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rcLabel), 2);
  const LONG width = rcLabel.right - rcLabel.left;
  // A thumb from 100 to 111 gives 100 + 12 / 2 = 106. A label 31 wide is then placed at 106 - 32 /
  // 2 = 90. Its top and height are kept.
  const LONG centre = rcThumb.left + (rcThumb.right - rcThumb.left + 1) / 2;
  MoveWindow(hLabel, centre - (width + 1) / 2, rcLabel.top, width, rcLabel.bottom - rcLabel.top, FALSE);
}

// Lets My Tab run the same enabling step that ends OverlayPageSetActive, on the window it passes
// in.
void MyTabEnableWOControls(HWND hWnd, LPPROPSHEETPAGEW pPage) {
  UpdateOverlayPageControls(hWnd, pPage);
}

// Copies the whole snapshot over the live settings, which drops every change made since it was
// taken, including those of other pages. The dialog closes with 2, the value of IDCANCEL, even if
// there was no snapshot to restore. It must be a modal dialog, as EndDialog is used.
LONG RestoreOemDevAndCancel(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = pPage ? GetSheetOemDev(pPage) : nullptr;
  const OEMDEV* pSnapshot = pPage ? GetSheetOemDevSnapshot(pPage) : nullptr;
  if (pOem && pSnapshot) std::memcpy(pOem, pSnapshot, OEMDEV_SIZE);
  EndDialog(hDlg, 2);
  return 1;
}
