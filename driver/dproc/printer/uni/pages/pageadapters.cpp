// The page adapters: results of a page routed to its own sheet or through the My Tab page, the
// sheet's My Tab access, and the one table of which controls the model offers.
#include "pages/pageadapters.h"

#include <cstring>

#include "dispstrings.h"
#include "framework/helpsupport.h"
#include "modeldata/capability.h"
#include "modeldata/optiontables.h"
#include "pages/mytabcatalog.h"
#include "settings/devcaps.h"
#include "settings/ruleenv.h"
#include "settings/userstore.h"
#include "sheetcontext/sheetaccess.h"

// Answers, for a control id, whether the current model offers it, and uses that answer to record
// where each offered control of a page sits. The recorded rectangles hang in the sheet's work
// area, one slot per entry of the id list below, and the right-click code later hit-tests them to
// hand the clicked control to the registered My Tab menu. A second group of functions looks at the
// sheet's hosting record to decide whether messages and results go to the page itself or to the
// window around it. Rectangles must be recorded before the menu can open, and freed when the page
// ends.
const LONG DocPageIds[8] = {100, 101, 110, 105, 112, 190, 187, 0};

namespace {

// Without model data the callers read an all-zero block instead of a null pointer. Rules that ask
// for a feature then fail, while the negated ones, such as kMediaTypeDetailOff, kSelectColorRadio
// and kNotOverlayBoth, still hold.
const CMNDCDATA& Cmn() {
  static const CMNDCDATA kNone = {};
  return g_pCmnDevCap ? *g_pCmnDevCap : kNone;
}

// The rows of an option list up to its end row (a row with an empty keyword).
LONG CountRows(const void* pList, DWORD cbRow) {
  // The list is walked bytewise because the row size is known only to the caller: cbRow must be
  // the exact size of a row, or the keyword test lands inside another field and the end row is
  // missed.
  if (!pList) return 0;
  LONG n = 0;
  for (const BYTE* p = static_cast<const BYTE*>(pList); p[offsetof(OptionEntry, szKeyword)]; p += cbRow) ++n;
  return n;
}

// TRUE when the model's colour-setting list offers the ICM or the custom colour setting.
BOOL HasColorSettingDialog() {
  const BuiltInOptionTable* pTable = FindBuiltInOptionTable("ColorSetting");
  if (!pTable || !pTable->pRows) return FALSE;
  for (const BYTE* p = static_cast<const BYTE*>(pTable->pRows); p[offsetof(OptionEntry, szKeyword)];
       p += pTable->dwRowSize) {
    const CHAR* pszKeyword = reinterpret_cast<const CHAR*>(p + offsetof(OptionEntry, szKeyword));
    if (!strncmp(pszKeyword, "Color_ICM", OPTION_KEYWORD_SIZE) ||
        !strncmp(pszKeyword, "Color_Custom", OPTION_KEYWORD_SIZE))
      return TRUE;
  }
  return FALSE;
}

// FALSE also stands for "could not find out": no page, no printer handle or no printer name. The
// rules that negate this result therefore keep their controls on offer in those cases.
BOOL IsSheetMonoDriver(LPPROPSHEETPAGEW pPage) {
  HANDLE hPrinter = pPage ? GetSheetPrinter(pPage) : nullptr;
  if (!hPrinter || hPrinter == INVALID_HANDLE_VALUE) return FALSE;
  WCHAR szName[MAX_PATH] = {};
  if (!GetPrinterNameOf(hPrinter, szName, MAX_PATH)) return FALSE;
  return IsMonoDriver(hPrinter, szName);
}

// One value for each distinct condition, not for each control. A new value needs its own case in
// Evaluate, since a value without one falls through to TRUE there.
enum Rule {
  kMediaTypeDetailOff,
  kMediaTypeDetailOn,
  kTraySetting,
  kPaperSourceTraySetting,
  kCollate,
  kJobOffset,
  kJobRetention,
  kPaperOption1,
  kPaperOption2,
  kAuthOrAccount,
  kEngine2in1,
  kChapter,
  kBindingShift,
  kImageShift,
  kPrintPosition,
  kAdhesiveBind,
  kTabImageShift,
  kBookletSetting,
  kSaveBlankPaper,
  kPageGiven,
  kStaple,
  kHolePunch,
  kCenterStaple,
  kCenterErase,
  kFolding,
  kTrim,
  kDivideOutput,
  kOutputTray,
  kOutputOrder,
  kPileMode,
  kTandem,
  kPerfectBinding,
  kPaperArrangement,
  kOhpInterleave,
  kOhpInterleaveOp,
  kPiInsertPage,
  kTonerSave,
  kResolution,
  kColorSetting,
  kColorSeparation,
  kColorAdjust,
  kGlossyMode,
  kImageCompression,
  kPattern,
  kEdgeType,
  kEdgeTypeOp,
  kPrintWithBlack,
  kSelectColorCombo,
  kSelectColorRadio,
  kTwoColor,
  kNotMono,
  kSelectColorKind,
  kQualityOption,
  kEmailNotify,
  kExcelJobCtrl,
  kRectOutMode,
  kChkBlankRatio,
  kUserAuthentication,
  kOverlay,
  kOverlayNotBoth,
  kOverlaySoft,
  kOverlayBoth,
  kOverlayNotPrinter,
  kNotOverlayBoth,
  kDownloadManager,
  kHeaderFooter,
  kDateTimePage,
  kNumbering,
  kCopyProtectDriver,
  kCopyProtectAny,
  kNever,
};

struct AvailabilityRow {
  Rule rule;
  // A row with fewer than nine ids is filled up with zeros by the initializer. A row with exactly
  // nine, like the first kNever row, has no 0 and ends with the array, so further ids need a
  // second row with the same rule.
  LONG alIds[9];  // ended by 0
};

// Ids in one row appear and vanish together. A control that is missing here counts as offered on
// every model, so a new control that depends on the model must be entered.
const AvailabilityRow kAvailability[] = {
    // Basics
    {kMediaTypeDetailOff, {1003, 1005}},
    {kMediaTypeDetailOn, {1898}},
    {kTraySetting, {1108}},
    {kPaperSourceTraySetting, {1287}},
    {kCollate, {1014, 1111, 1203}},
    {kJobOffset, {1018, 1145, 2242}},
    {kJobRetention, {1136, 1138, 1140, 1285}},
    {kPaperOption1, {1193, 1195}},
    {kPaperOption2, {1194, 1196}},
    {kAuthOrAccount, {2170, 2504}},
    // Layout
    {kEngine2in1, {1031, 1296, 2210}},
    {kChapter, {1035, 1147, 1294, 2211}},
    {kBindingShift, {1052, 1288, 2224}},
    {kImageShift, {1212, 1291, 2212}},
    {kPrintPosition, {1204}},
    {kAdhesiveBind, {1230, 2209}},
    {kTabImageShift, {2306, 2307}},
    {kBookletSetting, {1128}},
    {kSaveBlankPaper, {1290}},
    {kPageGiven, {2279}},
    // Finish
    {kStaple, {1026, 1047, 2197}},
    {kHolePunch, {1029, 1050, 2198}},
    {kCenterStaple, {1780, 2200}},
    {kCenterErase, {1781, 2201}},
    {kFolding, {1037, 1053, 2199}},
    {kTrim, {1044, 2202}},
    {kDivideOutput, {1021, 1182, 1184, 1185, 1186, 2203}},
    {kOutputTray, {1177, 1179, 2204}},
    {kOutputOrder, {1142, 1144, 2205}},
    {kPileMode, {1183, 2207}},
    {kTandem, {1055, 2208}},
    {kPerfectBinding, {2303, 2304, 2305}},
    {kPaperArrangement, {2117, 2118, 2206}},
    // Cover Page and its detail dialogs
    {kOhpInterleave, {1154, 1155, 1214, 1321, 1322}},
    {kOhpInterleaveOp, {1319, 1320}},
    {kPiInsertPage, {2289, 2290, 2291, 2292, 2293, 2294, 2295, 2296}},
    // Quality
    {kTonerSave, {1009, 1167}},
    {kResolution, {1013, 1165, 1297}},
    {kColorSetting, {1007, 1119}},
    {kColorSeparation, {1168, 1310}},
    {kColorAdjust, {1295}},
    {kGlossyMode, {1298, 2213}},
    {kImageCompression, {1299, 1300, 2544}},
    {kPattern, {1304, 1307}},
    {kEdgeType, {2346, 2347}},
    {kEdgeTypeOp, {2348}},
    {kPrintWithBlack, {2354, 2355, 2356}},
    {kSelectColorCombo, {1832, 1833}},
    {kSelectColorRadio, {1292, 1060, 1061}},
    {kTwoColor, {1834, 1835}},
    {kNotMono, {2220}},
    {kSelectColorKind, {2280}},
    {kQualityOption, {1129}},
    // Other and Initialize
    {kEmailNotify, {1218, 1233, 1880, 2501}},
    {kExcelJobCtrl, {2263, 2264}},
    {kRectOutMode, {2527, 2528}},
    {kChkBlankRatio, {2596, 2597, 2598}},
    {kUserAuthentication, {1866, 1867}},
    // Overlay and its dialogs
    {kOverlay, {1326}},
    {kOverlayNotBoth, {1205, 1219, 1279}},
    {kOverlaySoft, {1276}},
    {kOverlayBoth, {3103, 3104, 3105, 3107}},
    {kOverlayNotPrinter, {3106}},
    {kNotOverlayBoth, {2533}},
    {kDownloadManager, {1210}},
    {kHeaderFooter, {1162, 1202, 2194}},
    {kDateTimePage, {2113, 2114, 2115, 2192, 2193}},
    {kNumbering, {2338, 2340}},
    {kCopyProtectDriver, {1164, 1166}},
    {kCopyProtectAny, {2191}},
    // Controls no model offers.
    {kNever, {2256, 2257, 2258, 2259, 3156, 3157, 3158, 3159, 3160}},
    {kNever, {3297, 3298, 2591, 2592, 3051}},
};

// The first row holding the id decides, so an id entered twice obeys only the earlier rule. Id 0
// finds nothing, because the 0 that ends a row is tested before the comparison.
const AvailabilityRow* FindAvailabilityRow(LONG lControlId) {
  for (const AvailabilityRow& row : kAvailability)
    for (LONG id : row.alIds) {
      if (!id) break;
      if (id == lControlId) return &row;
    }
  return nullptr;
}

constexpr LONG kOverlayPrinter = 0, kOverlaySoftKind = 1, kOverlayBothKind = 2;
constexpr LONG kCopyProtectEnable = 1, kCopyProtectDriverValue = 256, kCopyProtectType2 = 2;
constexpr LONG kSelectColorComboBox = 1;
constexpr BYTE kDevInfoSelectColor = 3;

// Most rules read only the model data. Some also look at the page, its printer or its current
// settings, so their answer can differ between a call with a page and one with null, or change
// while the sheet is open.
BOOL Evaluate(Rule rule, LPPROPSHEETPAGEW pPage) {
  const CMNDCDATA& c = Cmn();
  switch (rule) {
    case kMediaTypeDetailOff:
      return !c.MediaTypeDetail;
    case kMediaTypeDetailOn:
      return c.MediaTypeDetail != 0;
    // With only MediaTypeDetail set the answer is TRUE. With PaperSourceTraySetting set it follows
    // the sheet's paper source: FALSE while the source is the first entry of TrayKeywordTable,
    // TRUE for another one. Without a page or its settings the source is unknown and the control
    // stays on offer.
    case kTraySetting: {
      if (!c.MediaTypeDetail && !c.PaperSourceTraySetting) return FALSE;
      if (!c.PaperSourceTraySetting) return TRUE;
      const OEMDEV* pOemDev = pPage ? GetSheetOemDev(pPage) : nullptr;
      return !pOemDev || pOemDev->nDefaultSource != TrayKeywordTable[0].nTrayId;
    }
    case kPaperSourceTraySetting:
      return c.PaperSourceTraySetting != 0;
    case kCollate:
      return c.Collate != 0;
    case kJobOffset:
      return c.JobOffset != 0;
    case kJobRetention:
      return c.JobRetention != 0;
    case kPaperOption1:
      return c.PaperOption1 != 0;
    case kPaperOption2:
      return c.PaperOption2 != 0;
    case kAuthOrAccount:
      return c.UserAuthentication || c.AccountTrackSetting;
    case kEngine2in1:
      return c.Engine2in1 != 0;
    case kChapter:
      return c.Chapter != 0;
    case kBindingShift:
      return c.BindingShift != 0;
    case kImageShift:
      return c.ImageShift != 0;
    case kPrintPosition:
      return c.PrintPosition != 0;
    case kAdhesiveBind:
      return c.AdhesiveBind != 0;
    case kTabImageShift:
      return c.TABImageShift != 0;
    // A call without a page is accepted only when GetOsClass is not 0; with a page, BookletPrint
    // alone decides.
    case kBookletSetting:
      return c.BookletPrint && (pPage || GetOsClass() != 0);
    case kSaveBlankPaper:
      return pPage && c.SaveBlankPaper;
    case kPageGiven:
      return pPage != nullptr;
    case kStaple:
      return c.Staple != 0;
    case kHolePunch:
      return c.HolePunch != 0;
    case kCenterStaple:
      return c.CenterStaple != 0;
    case kCenterErase:
      return c.CenterErase != 0;
    case kFolding:
      return c.Folding != 0;
    case kTrim:
      return c.Trim != 0;
    case kDivideOutput:
      return c.DivideOutput != 0;
    case kOutputTray:
      return c.OutputTray != 0;
    case kOutputOrder:
      return c.OutputOrder != 0;
    case kPileMode:
      return c.PileMode != 0;
    case kTandem:
      return c.Tandem != 0;
    case kPerfectBinding:
      return c.PerfectBinding != 0;
    case kPaperArrangement:
      return c.PaperArrangement != 0;
    case kOhpInterleave:
      return c.OHP_Interleave != 0;
    case kOhpInterleaveOp:
      return c.OHP_Interleave && c.OHP_Interleave_op;
    case kPiInsertPage:
      return c.PICover_InsertPage != 0;
    case kTonerSave:
      return c.TonerSave != 0;
    // A list with a single resolution leaves nothing to choose, so the controls need at least two
    // rows. 122 is the row size in bytes that CountRows steps by.
    case kResolution:
      return CountRows(c.pResolution, 122) >= 2;
    case kColorSetting:
      return HasColorSettingDialog();
    case kColorSeparation:
      return c.ColorSeparation != 0;
    case kColorAdjust:
      return c.Dlg_ColorAdjust != 0;
    case kGlossyMode:
      return c.GlossyMode != 0;
    case kImageCompression:
      return pPage && c.ImageCompression;
    case kPattern:
      return pPage && c.Pattern;
    case kEdgeType:
      return c.EdgeType != 0;
    case kEdgeTypeOp:
      return c.EdgeType && c.EdgeType_op;
    case kPrintWithBlack:
      return c.PrintWithBlack != 0;
    case kSelectColorCombo:
      return c.SelectColorUI == kSelectColorComboBox;
    case kSelectColorRadio:
      return c.SelectColorUI != kSelectColorComboBox;
    case kTwoColor:
      return c.SelectColor2Color != 0;
    case kNotMono:
      return !IsSheetMonoDriver(pPage);
    // Two different questions, depending on byDevInfo_dmColor: with the value 3 the driver must
    // not be a mono one, otherwise the model must use the combo box form of the colour selection.
    case kSelectColorKind:
      return c.byDevInfo_dmColor == kDevInfoSelectColor ? !IsSheetMonoDriver(pPage)
                                                        : c.SelectColorUI == kSelectColorComboBox;
    case kQualityOption:
      return c.QualityOption != 0;
    case kEmailNotify:
      return c.EmailNotify != 0;
    case kExcelJobCtrl:
      return c.ExcelJobCtrl != 0;
    case kRectOutMode:
      return c.RectOutMode != 0;
    case kChkBlankRatio:
      return c.ChkBlankRatio != 0;
    case kUserAuthentication:
      return c.UserAuthentication != 0;
    case kOverlay:
      return c.Overlay != 0;
    case kOverlayNotBoth:
      return c.Overlay && c.Overlay_DlgType != kOverlayBothKind;
    case kOverlaySoft:
      return c.Overlay && c.Overlay_DlgType == kOverlaySoftKind;
    case kOverlayBoth:
      return c.Overlay && c.Overlay_DlgType == kOverlayBothKind;
    case kOverlayNotPrinter:
      return c.Overlay && c.Overlay_DlgType != kOverlayPrinter;
    // Not the same as kOverlayNotBoth: this one is also TRUE on a model without Overlay, where
    // kOverlayNotBoth is FALSE.
    case kNotOverlayBoth:
      return !(c.Overlay && c.Overlay_DlgType == kOverlayBothKind);
    case kDownloadManager:
      return c.PrinterOverlay_DLMgr != 0;
    case kHeaderFooter:
      return c.HeaderFooterNumber_HeaderFooter != 0;
    case kDateTimePage:
      return c.DateTimePage != 0;
    case kNumbering:
      return c.DateTimePage && c.DateTimePage_DlgType == 4;
    case kCopyProtectDriver:
      return c.CopyProtect == kCopyProtectDriverValue;
    case kCopyProtectAny:
      return c.CopyProtect == kCopyProtectEnable || c.CopyProtect == kCopyProtectDriverValue ||
             c.CopyProtect == kCopyProtectType2;
    case kNever:
      return FALSE;
  }
  // Reached only by a rule value that has no case above.
  return TRUE;
}

}  // namespace

// An id without a row is available. With Overlay 1 and Overlay_DlgType 2, for example, 3104 gives
// 1 (kOverlayBoth), 1205 gives 0 (kOverlayNotBoth), and 1132, which no row lists, gives 1.
LONG IsControlAvailable(LPPROPSHEETPAGEW pPage, LONG lControlId) {
  const AvailabilityRow* pRow = FindAvailabilityRow(lControlId);
  return !pRow || Evaluate(pRow->rule, pPage) ? 1 : 0;
}

MyTabHostRecord* GetMyTabRecord(HWND hWnd, LPPROPSHEETPAGEW pPage) {
  return GetMyTabHostRecord(hWnd, pPage);
}

// Any nonzero tag counts as hosted here, whereas SendPageChanged asks for MYTAB_HOST_TAG itself. A
// sheet without a hosting record gives 0.
LONG IsHostedInMyTab(LPPROPSHEETPAGEW pPage) {
  const MyTabHostRecord* pRecord = GetMyTabRecord(nullptr, pPage);
  return pRecord && pRecord->dwTag ? 1 : 0;
}

// Gives 0 as well when the window has no page data or the sheet no work area, so the callers then
// skip their My Tab work.
DWORD IsMyTabSheet(HWND hPageWnd) {
  LPPROPSHEETPAGEW pPage = GetDlgSheetPage(hPageWnd);
  const SheetWorkArea* pArea = pPage ? GetSheetWorkArea(pPage) : nullptr;
  return pArea ? pArea->MyTabShown : 0;
}

// The position found here also indexes PageControlRects and g_DocPageHelpIds, so the order of
// DocPageIds binds all three. Id 0 ends the list and gives -1, like an unknown id.
LONG PageIndexOf(LONG lPageId) {
  for (LONG i = 0; DocPageIds[i]; ++i)
    if (DocPageIds[i] == lPageId) return i;
  return -1;
}

// PSM_CHANGED must reach the sheet and name one of the sheet's own pages. For a hosted page the
// parent is that page and the sheet is the root window; otherwise the parent is the sheet and the
// window itself is the page.
LRESULT SendPageChanged(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  const MyTabHostRecord* pRecord = GetMyTabRecord(hPageWnd, pPage);
  HWND hParent = GetParent(hPageWnd);
  if (pRecord && pRecord->dwTag == MYTAB_HOST_TAG)
    return SendMessageW(GetAncestor(hPageWnd, GA_ROOT), PSM_CHANGED, reinterpret_cast<WPARAM>(hParent), 0);
  return SendMessageW(hParent, PSM_CHANGED, reinterpret_cast<WPARAM>(hPageWnd), 0);
}

// Leaves the result in the hosting record instead of a window. 0 means that there is no record and
// nothing was stored, so the caller has to deliver the result another way.
LONG SetMyTabPageResult(HWND hWnd, LPPROPSHEETPAGEW pPage, DWORD dwValue) {
  MyTabHostRecord* pRecord = GetMyTabRecord(hWnd, pPage);
  if (!pRecord) return 0;
  pRecord->dwPageResult = dwValue;
  return 1;
}

// The sheet reads a page's answer from the window it created as the page. For hosted controls that
// is the parent, so a value such as DWLP_MSGRESULT set on the inner window would go unnoticed.
LONG_PTR SetPageWindowLong(HWND hPageWnd, LPPROPSHEETPAGEW pPage, int nIndex, LONG_PTR lValue) {
  if (!pPage) pPage = GetDlgSheetPage(hPageWnd);
  HWND hTarget = IsHostedInMyTab(pPage) ? GetParent(hPageWnd) : hPageWnd;
  return SetWindowLongPtrW(hTarget, nIndex, lValue);
}

// Fills three bytes: whether My Tab may be opened, whether it may be edited, and the kind of
// access (2 printer connection, 0 administrator, 1 other user). They are worked out once and kept
// in the hosting record, so a later change of rights does not show while that record keeps them. A
// null pOut only fills the record.
LONG GetMyTabAccessKind(LPPROPSHEETPAGEW pPage, BYTE* pOut, LONG cb) {
  MyTabHostRecord* pRecord = GetMyTabRecord(nullptr, pPage);
  if (!pRecord) return 0;
  if (!pRecord->pAccessKind) {
    BYTE* pBlock = static_cast<BYTE*>(GlobalAlloc(GPTR, MYTAB_ACCESS_KIND_SIZE));
    if (!pBlock) return 0;
    const CMNDCDATA& c = Cmn();
    HANDLE hPrinter = GetSheetPrinter(pPage);
    if (hPrinter && hPrinter != INVALID_HANDLE_VALUE && IsPrinterConnection(hPrinter)) {
      pBlock[0] = c.MyTab_Open_Client;
      pBlock[1] = c.MyTab_Edit_Client;
      pBlock[2] = 2;
    } else {
      WCHAR szName[256] = {};
      GetPrinterNameOf(hPrinter, szName, 256);
      HANDLE hAdmin = nullptr;
      // The open serves purely as a test of administrator rights, which is why the handle is
      // closed at once. An empty printer name skips the test and counts as an ordinary user.
      PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
      if (szName[0] && OpenPrinterW(szName, &hAdmin, &defaults)) {
        ClosePrinter(hAdmin);
        pBlock[0] = c.MyTab_Open;
        pBlock[1] = c.MyTab_Edit;
        pBlock[2] = 0;
      } else {
        pBlock[0] = c.MyTab_Open_User;
        pBlock[1] = c.MyTab_Edit_User;
        pBlock[2] = 1;
      }
    }
    pRecord->pAccessKind = pBlock;
  }
  // A shorter buffer gets only the leading bytes: with cb 2 the open and edit values arrive
  // without the kind.
  if (pOut && cb > 0)
    memcpy(pOut, pRecord->pAccessKind, cb < MYTAB_ACCESS_KIND_SIZE ? cb : MYTAB_ACCESS_KIND_SIZE);
  return 1;
}

// All conditions must hold together: the model manages My Tab, the printer's setting both shares
// it and permits editing, the user has administrator access, and the printer is a connection. An
// administrator at a local printer therefore gets 0.
LONG CanEditSharedMyTab(LPPROPSHEETPAGEW pPage) {
  if (!Cmn().MyTab_Management || !pPage) return 0;
  const DEVOPTION* pDevOption = GetSheetDevOption(pPage);
  // The printer's My Tab Setting: the arrangement is shared and may be edited.
  if (!pDevOption || !pDevOption->bMyTabShare || !pDevOption->bMyTabEdit) return 0;
  HANDLE hPrinter = GetSheetPrinter(pPage);
  if (!hPrinter || hPrinter == INVALID_HANDLE_VALUE) return 0;
  WCHAR szName[MAX_PATH] = {};
  if (!GetPrinterNameOf(hPrinter, szName, MAX_PATH) || !HasPrinterAdminAccess(szName)) return 0;
  return IsPrinterConnection(hPrinter) ? 1 : 0;
}

namespace {

// The page's part of the catalogue: the entry after its id; null when the page has none.
const LONG* CatalogPageOf(LONG lPageId) {
  // The catalogue is one flat list in which page ids and control ids stand side by side. The
  // search compares both, so a page id must not equal a control id that is listed before it.
  for (const LONG* p = MyTabCatalog; *p; ++p)
    if (*p != MYTAB_GROUP_END && *p != MYTAB_PAGE_END && *p == lPageId) return p + 1;
  return nullptr;
}

// The slot is a field of the packed work area: it is read and written bytewise.
void* PageControlSlot(HWND hPageWnd, LPPROPSHEETPAGEW pPage, LONG lPageId) {
  // Returns the address of the slot, not the array it points to, so that callers can also replace
  // the pointer. Null means an id outside DocPageIds or a sheet without a work area.
  const LONG lIndex = PageIndexOf(lPageId);
  if (lIndex < 0) return nullptr;
  if (!pPage) pPage = GetDlgSheetPage(hPageWnd);
  SheetWorkArea* pArea = GetSheetWorkArea(pPage);
  return pArea ? &pArea->PageControlRects[lIndex] : nullptr;
}

void StoreRects(void* pSlot, PageControlRect* pRects) {
  memcpy(pSlot, &pRects, sizeof pRects);
}

// The array was allocated movable and stays locked while the slot holds it, so the handle is
// recovered from the pointer, unlocked and then freed. Clearing the slot afterwards keeps a second
// call from freeing the same memory; an empty slot is left alone.
void FreeRects(void* pSlot) {
  PageControlRect* pRects = nullptr;
  memcpy(&pRects, pSlot, sizeof pRects);
  if (!pRects) return;
  if (HGLOBAL hMem = GlobalHandle(pRects)) {
    GlobalUnlock(hMem);
    GlobalFree(hMem);
  }
  StoreRects(pSlot, nullptr);
}

}  // namespace

// Only a page on its own sheet is recorded, since hosted controls belong to the My Tab page's
// window. The offered controls are counted first, then the array is allocated and filled in the
// same catalogue order.
void RecordPageControlRects(HWND hPageWnd, LPPROPSHEETPAGEW pPage, LONG lPageId) {
  if (!IsMyTabSheet(hPageWnd) || IsHostedInMyTab(pPage)) return;
  void* pSlot = PageControlSlot(hPageWnd, pPage, lPageId);
  const LONG* pFirst = CatalogPageOf(lPageId);
  if (!pSlot || !pFirst) return;
  LONG lCount = 0;
  for (const LONG* p = pFirst; *p && *p != MYTAB_PAGE_END; ++p)
    if (*p != MYTAB_GROUP_END && IsControlAvailable(pPage, *p)) ++lCount;
  // A page recorded again (a second WM_INITDIALOG) gives its earlier array back first.
  FreeRects(pSlot);
  // GHND clears the memory, so the one extra row keeps control id 0 and ends the list for
  // ShowPageContextMenu. Three offered controls take four rows. If the allocation fails, the slot
  // is already empty and no stale array remains.
  HGLOBAL hMem = GlobalAlloc(GHND, static_cast<SIZE_T>(lCount + 1) * sizeof(PageControlRect));
  auto* pRects = hMem ? static_cast<PageControlRect*>(GlobalLock(hMem)) : nullptr;
  if (!pRects) {
    if (hMem) GlobalFree(hMem);
    return;
  }
  StoreRects(pSlot, pRects);
  PageControlRect* pRow = pRects;
  // The bound on pRow keeps the end row untouched even if a rule that depends on settings answered
  // differently from the counting pass.
  for (const LONG* p = pFirst; *p && *p != MYTAB_PAGE_END && pRow < pRects + lCount; ++p) {
    if (*p == MYTAB_GROUP_END || !IsControlAvailable(pPage, *p)) continue;
    pRow->lControlId = *p;
    // An offered control that this dialog lacks keeps its row with an empty rectangle, which
    // PtInRect never hits.
    if (HWND hControl = GetDlgItem(hPageWnd, *p)) {
      RECT rc = {};
      GetWindowRect(hControl, &rc);
      // Stored relative to the page's client area, so the values stay right when the sheet is
      // moved. With the client origin at screen (200,100), a control at (230,150)-(300,170) is
      // kept as (30,50)-(100,70).
      POINT corners[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
      ScreenToClient(hPageWnd, &corners[0]);
      ScreenToClient(hPageWnd, &corners[1]);
      pRow->rc = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    ++pRow;
  }
}

// Tests the same two conditions as RecordPageControlRects, so a hosted page does not free the
// array that belongs to the page on its own sheet.
void FreePageControlRects(HWND hPageWnd, LPPROPSHEETPAGEW pPage, LONG lPageId) {
  if (!IsMyTabSheet(hPageWnd) || IsHostedInMyTab(pPage)) return;
  if (void* pSlot = PageControlSlot(hPageWnd, pPage, lPageId)) FreeRects(pSlot);
}

namespace {
const DWORD* g_DocPageHelpIds[7] = {};
// The help table has no entry for the closing 0 of DocPageIds: 7 + 1 = 8. Adding a page id without
// enlarging the table stops the build here instead of writing past its end.
static_assert(sizeof g_DocPageHelpIds / sizeof g_DocPageHelpIds[0] + 1 ==
              sizeof DocPageIds / sizeof DocPageIds[0]);
MyTabContextMenuProc g_pfnMyTabContextMenu = nullptr;
constexpr LONG kMyTabTemplateId = 800;
}  // namespace

// Only the pointer is kept, so the array must outlive its use by the pages. An id outside
// DocPageIds is ignored.
void RegisterDocPageHelpIds(LONG lPageId, const DWORD* pHelpIds) {
  const LONG lIndex = PageIndexOf(lPageId);
  if (lIndex >= 0) g_DocPageHelpIds[lIndex] = pHelpIds;
}

const DWORD* GetDocPageHelpIds(LONG lPageId) {
  const LONG lIndex = PageIndexOf(lPageId);
  return lIndex >= 0 ? g_DocPageHelpIds[lIndex] : nullptr;
}

// Until a procedure is registered, ShowPageContextMenu gives 0 and ShowPageItemHelp falls back to
// the help.
void RegisterMyTabContextMenu(MyTabContextMenuProc pfnMenu) {
  g_pfnMyTabContextMenu = pfnMenu;
}

// 0 tells the caller that no menu was handled: the sheet shows no My Tab, the page has no recorded
// rectangles, or no menu procedure is registered.
LONG ShowPageContextMenu(HWND hPageWnd, LONG lPageId, HWND hClicked, LPARAM lPos) {
  if (!IsMyTabSheet(hPageWnd)) return 0;
  if (!GetMyTabRecord(hPageWnd, nullptr)) {
    // The My Tab page creates the sheet's hosting record: show it once, then come back.
    HWND hSheet = GetParent(hPageWnd);
    if (SendMessageW(hSheet, PSM_SETCURSELID, 0, kMyTabTemplateId)) {
      // The way back goes through the page's current index, looked up from its window, because
      // PSM_SETCURSEL selects by position.
      const LRESULT lIndex = SendMessageW(hSheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(hPageWnd), 0);
      SendMessageW(hSheet, PSM_SETCURSEL, WPARAM(lIndex), 0);
    }
  }
  void* pSlot = PageControlSlot(hPageWnd, nullptr, lPageId);
  PageControlRect* pRects = nullptr;
  if (pSlot) memcpy(&pRects, pSlot, sizeof pRects);
  if (!pRects) return 0;
  // The halves are read as signed numbers, since a monitor left of or above the primary one has
  // negative coordinates: 0xFF9C must become -100, not 65436.
  POINT pt = {static_cast<short>(LOWORD(lPos)), static_cast<short>(HIWORD(lPos))};
  ScreenToClient(hPageWnd, &pt);
  // The position decides over the window passed in, because a disabled control gets no mouse input
  // and the click then arrives with its parent as the target. The first rectangle hit wins, so the
  // catalogue order settles overlaps; without a hit hClicked stays as given.
  for (const PageControlRect* pRow = pRects; pRow->lControlId; ++pRow) {
    if (!PtInRect(&pRow->rc, pt)) continue;
    hClicked = GetDlgItem(hPageWnd, pRow->lControlId);
    break;
  }
  return g_pfnMyTabContextMenu ? g_pfnMyTabContextMenu(hPageWnd, hClicked, lPos) : 0;
}

// F1 goes straight to the help of the item. A right-click is first offered to the My Tab menu, and
// the help opens only when that returns 0. Other messages are ignored.
void ShowPageItemHelp(HWND hPageWnd, LONG lPageId, UINT uMsg, WPARAM wParam, LPARAM lParam,
                      const DWORD* pHelpIds) {
  if (uMsg == WM_HELP) {
    if (const HELPINFO* pInfo = reinterpret_cast<const HELPINFO*>(lParam))
      ShowHelp(static_cast<HWND>(pInfo->hItemHandle), HELP_WM_HELP, HelpIdsToData(pHelpIds));
    return;
  }
  if (uMsg != WM_CONTEXTMENU) return;
  HWND hTarget = GetContextHelpTarget(hPageWnd, reinterpret_cast<HWND>(wParam), lParam);
  if (!ShowPageContextMenu(hPageWnd, lPageId, hTarget, lParam))
    ShowHelp(hTarget, HELP_CONTEXTMENU, HelpIdsToData(pHelpIds));
}
