// The records that ZEDQ_UIC and ZEDQ_PRC share: the 9,688-byte device-mode object every device mode
// of the driver passes through, and the per-sheet context a property sheet works on. Both modules
// compile against this one declaration. Include as "sheetcontext/sheetcontext.h".
#pragma once

#include <windows.h>

#include <compstui.h>
#include <prsht.h>

#include "settings/oemdev.h"

#pragma pack(push, 1)

// --- The device-mode object ----------------------------------------------------------------------

#define DEVMODEOBJECT_SIZE 9688
#define DEVMODEOBJECT_DEVDMODE_OFFSET 7904
#define DEVMODE_PUBLIC_SIZE 220

// The first 7896 bytes are the device mode applications and the spooler keep (DOCDMODE); the
// printer's device record follows at 7904.
struct DevModeObject {
  DEVMODEW dm;              // public part
  BYTE abyReserved220[4];   // never written, never copied between objects
  OEMDEV oem;               // private settings record
  DWORD DevModeSignature;   // DOCDMODE_SIGNATURE
  BYTE abyReserved7892[4];  // travels with the signature
  BYTE abyReserved7896[8];
  DEVDMODE dev;  // the printer's device record
  BYTE abyReserved9684[4];
};
static_assert(sizeof(DEVMODEW) == DEVMODE_PUBLIC_SIZE);
static_assert(sizeof(DevModeObject) == DEVMODEOBJECT_SIZE);
static_assert(offsetof(DevModeObject, dm) == 0);
static_assert(offsetof(DevModeObject, abyReserved220) == 220);
static_assert(offsetof(DevModeObject, oem) == 224);
static_assert(offsetof(DevModeObject, oem.dwOemDevSize) == 224 + 12);
static_assert(offsetof(DevModeObject, oem.szModelName) == 224 + 16);
static_assert(offsetof(DevModeObject, oem.szPDLName) == 224 + 32);
static_assert(offsetof(DevModeObject, oem.hPrinter) == 224 + 64);
static_assert(offsetof(DevModeObject, oem.szHostProgram) == 224 + 7606);
static_assert(offsetof(DevModeObject, oem.dwHostProgramVersion) == 224 + 7640);
static_assert(offsetof(DevModeObject, oem.byHostReserved) == 224 + 7644);
static_assert(offsetof(DevModeObject, oem.bRemotePrinter) == 224 + 7645);
static_assert(offsetof(DevModeObject, oem.dwOSMajor) == 224 + 7648);
static_assert(offsetof(DevModeObject, oem.dwOSMinor) == 224 + 7652);
static_assert(offsetof(DevModeObject, oem.dwOSPlatform) == 224 + 7656);
static_assert(offsetof(DevModeObject, oem.dwCheckSum) == 224 + 7660);
static_assert(offsetof(DevModeObject, DevModeSignature) == 7888);
static_assert(offsetof(DevModeObject, abyReserved7892) == 7892);
static_assert(offsetof(DevModeObject, dev) == DEVMODEOBJECT_DEVDMODE_OFFSET);
static_assert(offsetof(DevModeObject, dev.DevOption) == DEVMODEOBJECT_DEVDMODE_OFFSET + 132);
static_assert(offsetof(DevModeObject, dev.abyReserved1636) == DEVMODEOBJECT_DEVDMODE_OFFSET + 1636);
// The public part, the private record and the signature trailer are the stored DOCDMODE.
static_assert(offsetof(DevModeObject, abyReserved7896) == DOCDMODE_SIZE);

// --- The sheet context ---------------------------------------------------------------------------

#define SHEET_MAX_PAGES 20
#define SHEET_PAGE_TITLE_LENGTH 48
#define SHEET_WORK_AREA_SIZE 75320
#define SHEET_POPUP_PARAM_SIZE 112
#define SHEET_WORK_AREA_POPUP_PARAM 67544  // 8-aligned; a settings record's room behind the block
#define BIDI_RESULT_BLOCK_SIZE 744
#define SHEET_KIND_DOCUMENT 0
#define SHEET_KIND_ADVANCED 1
#define SHEET_KIND_USER_DEFAULT 2
#define SHEET_KIND_PRINTER 3
#define SHEET_KIND_WORD_PRINTER 0x100
#define SHEET_ITEM_STATE_COMPLETE 256

// SheetPage flags.
#define SHEET_PAGE_HELP 1
#define SHEET_PAGE_ICON 2
#define SHEET_PAGE_MODULE 4

struct SheetPage {
  DLGPROC pfnDlgProc;  // the trampoline of the page
  DWORD dwTemplateId;
  HMODULE hModule;  // valid with SHEET_PAGE_MODULE
  WORD wIconId;     // valid with SHEET_PAGE_ICON
  DWORD dwFlags;
  WCHAR szTitle[SHEET_PAGE_TITLE_LENGTH];
};
static_assert(sizeof(SheetPage) == 8 + 4 + 8 + 2 + 4 + 96);

struct SheetPageTable {
  DWORD dwCount;
  SheetPage Pages[SHEET_MAX_PAGES];
  // Extra items, type records, parameter records, text count, text length, 32-byte records,
  // extended check boxes, extended push buttons (all 0 in this driver).
  DWORD adwExtraCounts[8];
  WCHAR szHelpFile[MAX_PATH];
  DWORD dwOptions;
};

struct SheetPageSlot {
  HPROPSHEETPAGE hPage;
  COMPROPSHEETUI ComPropSheetUI;
  DLGPAGE DlgPage;
};
static_assert(sizeof(COMPROPSHEETUI) == 128);
static_assert(sizeof(DLGPAGE) == 40);
static_assert(sizeof(SheetPageSlot) == 8 + 128 + 40);

// The seven item tables of the common-UI item tree: items, type records, parameter records, texts,
// 32-byte records, extended check boxes, extended push buttons.
#define SHEET_ITEM_TABLES 7
struct SheetItemBookkeeping {
  DWORD adwCapacity[SHEET_ITEM_TABLES];
  DWORD dwTextLength;  // characters of one text slot
  DWORD adwUsed[SHEET_ITEM_TABLES];
  DWORD dwHandedOut;      // items already handed to page slots
  DWORD dwPendingParams;  // parameters announced for a type and still missing
  DWORD adwRequested[SHEET_ITEM_TABLES];
  void* apBase[SHEET_ITEM_TABLES];
};

// The device-query result of a sheet.
struct BidiTrayRow {
  BYTE abyRow[48];
};
struct BidiResultBlock {
  DWORD dwValid;
  DWORD dwOptionCount;
  LONG anOptionValue[DEVOPTION_MAX_OPTIONS];
  BidiTrayRow Trays[DEVOPTION_TRAY_COUNT];
};
static_assert(sizeof(BidiResultBlock) == BIDI_RESULT_BLOCK_SIZE);

// The records other subsystems keep behind pointers of the work area; only their addresses travel
// through this header.
struct EasySetList;
struct FormList;
struct DeviceFormList;
struct MyTabHostRecord;
struct PageControlRect;
#define SHEET_DOC_PAGE_COUNT 7
struct EasySetSheetState;

// A picture control of a page whose window procedure the preview pane replaced.
#define SHEET_PREVIEW_PANES 32
#define SHEET_PREVIEW_PANES_USED 31
struct PreviewPaneEntry {
  HWND hPage;
  HWND hControl;
  WNDPROC pfnPrevious;
};
static_assert(sizeof(PreviewPaneEntry) == 24);

// The scratch record of all pages, dialogs and the preview pane of one sheet, zero when the sheet
// opens. Some fields stand at fixed places that the pages' code relies on; the others are named
// regions whose contents the module that owns them lays out (see the static_asserts there).
struct SheetWorkArea {
  BYTE abyReserved0[24];
  DWORD nSharedWatermarks;  // the sheet's watermark lists: count and array of records
  void* pSharedWatermarks;
  DWORD nPersonalWatermarks;
  void* pPersonalWatermarks;
  DWORD nWatermarkOrder;  // the watermark order list
  void* pWatermarkOrder;
  // Filled by ZEDQ_UIC when it builds the sheet.
  DWORD MyTabOnly;  // 1 when the sheet has no other document page
  DWORD DevHeaderFooterBufferSize;
  void* DevHeaderFooterBuffer;
  DWORD DevOverlayListBufferSize;
  void* DevOverlayListBuffer;
  void* SheetDLNKCom;
  BYTE DevLinkUserRecord[76];  // 73 bytes of password text, a 16-bit length at its end
  WCHAR DevLinkUserPassword[PASSWORD_FIELD_SIZE];
  BYTE abyReserved318[2];
  BYTE PaperListArea[1100];  // the sheet's paper lists and its custom-paper copy
  BYTE abyReserved1420[5];
  DWORD ExcelJobCtrlOn;  // the sheet's Excel job control (0 or 1)
  BYTE abyReserved1429[885];
  BYTE RuleFieldArea[464];  // the rules' fields (fixed settings, paper codes)
  BYTE ComboTipArea[32];    // the option lists' item tooltips
  BYTE abyReserved2810[84];
  void* InterSheetLists[10];              // the per-page lists
  EasySetSheetState* pEasySetSheetState;  // the Easy Set code's per-sheet record, null until loaded
  BYTE abyReserved2982[118];
  DWORD DlgEditFlags;               // bit 0: an up-down control just wrote its edit; bits 5 and 6:
                                    // the selected watermark is shared (1) or personal (2);
                                    // 0x80: the next edit change notification comes from the rules
  CHAR szPrinterAddress[64];        // the device's address as the device query found it (ANSI)
  EasySetList* pEasySetList;        // the sheet's Easy Set list
  DWORD bDLNKUserPassAllowed;       // the machine's DevLink version allows a driver user and password
  DWORD dwUserSettingOpener;        // SHEET_USER_SETTING_*: why the User Setting dialog is open
  FormList* pFormList;              // the sheet's host overlay form list (own and shared forms)
  DeviceFormList* pDeviceFormList;  // the sheet's device overlay form list
  DWORD anPrinterProfileCount[3];   // entries of the three printer-resident colour-profile lists
  // The printer-resident colour-profile lists (RGB source, simulation, destination), arrays of
  // ResidentProfileEntry: as stored (counts above), as the management dialog edits them and as the
  // device reports them.
  void* apStoredProfiles[3];
  void* apWorkingProfiles[3];
  LONG anWorkingProfileCount[3];
  void* apDeviceProfiles[3];
  LONG anDeviceProfileCount[3];
  DWORD dwEasySetEditItemState;  // the last drawn state of an Edit Easy Set list item
  // The watermark preview and the Watermark Setting dialog.
  void* pWmkPreview;        // the sheet's WMPreview (overlay/wmpreview.h), null when none
  void* pFaceNameList;      // the sheet's FaceNameList of display font faces, null when none
  DWORD WmkCustColors[16];  // the colour chooser's custom colours
  DWORD WmkListLastAction;  // the item action of the last drawing of a watermark list entry
  DWORD WmkPreviewUsers;    // Overlay page instances sharing pWmkPreview
  BYTE abyReserved3400[3964 - 3400];
  // The device overlays: the table of the 100 numbers (DeviceOverlaySlot records, owned by the
  // overlay code, freed with the sheet), the device overlay file dialog's opening positions and
  // the number it is offered and returns.
  void* pDeviceOverlayTable;
  LONG* pDevOvlOrderPositions;
  LONG DevOvlPickedNumber;
  MyTabHostRecord* pMyTabHost;  // the My Tab page's hosting record, null when none
  DWORD MyTabShown;             // 1 when the sheet carries the My Tab page
  DWORD MyTabEditForbidden;     // 1 when editing My Tab is forbidden for this sheet
  BYTE abyReserved4000[88];
  // The preview pane of the pages.
  DWORD PrinterViewOn;       // 1 while the document pages show the printer figure
  DWORD PrinterAddressRead;  // 1 once szPrinterAddress was filled for the sheet
  DWORD PreviewPaneCount;    // used entries of PreviewPanes
  DWORD PaneScrolled;        // 1 after a scroll step of a pane
  LONG PaneScrollX;          // the last positions a scroll step set
  LONG PaneScrollY;
  DWORD AuthWarningShown;    // 1 once the first page ran its initialisation checks
  DWORD DevHFProgramsKnown;  // 1 once the device returned its header/footer programs
  DWORD DevHFProgramsNone;   // 1 when the device reported no header/footer program
  BYTE abyReserved4124[4];
  PreviewPaneEntry PreviewPanes[SHEET_PREVIEW_PANES];
  // The sheet's device talk (the Bidi_ sheet initialisations and the device-acquire operations).
  DWORD DevHeaderFooterFetched;                   // 1 once DevHeaderFooterBuffer holds the device's answer
  DWORD DevOverlayListFetched;                    // 1 once DevOverlayListBuffer holds the device's answer
  DWORD LastUpdateCount;                          // the middle-server "UpdateCount" the sheet saw last
  DWORD UserAuthLoaded;                           // 1 once the user's stored authentication was loaded
  DWORD InterimCopied;                            // 1 once "InterimUI" was copied to "InterimUITmp"
  BYTE InterimUICopy[INTERIM_UI_RECORD_SIZE];  // the sheet's copy of the middle-server entries
  // The Configure page's acquisition of the device's configuration.
  DWORD ConfigAcquired;         // 1 once the device was asked (address and library found)
  DWORD ConfigRefreshed;        // 1 once the device answered
  DWORD ConfigIsUsb;            // 1 when the printer is reached over USB
  HANDLE hConfigUsbStatus;      // the device library's USB status, ended by the next acquisition
  DWORD ConfigApplied;          // 1 after the Configure page applied: its next activation skips the device
  DWORD ConfigAuthAcquired;     // 1 when the last acquisition took the device's authentication items
  DWORD ConfigEncryptionKnown;  // 1 when the device reported its printer-encryption block
  SHORT ConfigEncryptionType;   // that block's key type (1 factory default, 2 user defined, 3 unidentified)
  CHAR ConfigPassphrase[21];    // that block's passphrase (20 characters and a zero)
  CHAR ConfigKeyAtActivation[21];  // the printer-encryption key text as the page showed it
  BYTE abyReserved9464[9600 - 9464];
  // The Overlay page and its Overlay Information dialog: the forms handed to the dialog and left by
  // it (FormListEntry or DeviceFormEntry of the sheet's form list), read by the next list fill.
  void* pSelectedOverlayForm;
  void* pSecondPageOverlayForm;
  DWORD OverlayFormsChanged;  // 1 once the Overlay Information dialog imported or deleted a form
  BYTE abyReserved9620[9700 - 9620];
  // The copy-protect dialogs: which start number the share-number dialog edits (1: the copy-protect
  // share number; any other value, 2 from the header/footer dialogs: the header/footer numbering).
  BYTE ShareNumberDlgTarget;
  BYTE abyReserved9701[9800 - 9701];
  // The print-items pages of the copy-protect dialogs: the control id of the item switched off last,
  // -1 for none.
  LONG LastClearedStampItem;
  BYTE abyReserved9804[9900 - 9804];
  // 1 while the Overlay page opens the copy-protect and stamp edit dialog to ask for the password
  // (the caret then starts in the password).
  LONG CopyProtectPasswordPrompt;
  BYTE abyReserved9904[10000 - 9904];
  // The date and time format dialog: which format record it edits (1 the copy-protect stamp's,
  // any other value the printed date's); set by the dialog that opens it.
  BYTE DateTimeDlgTarget;
  BYTE abyReserved10001[10200 - 10001];
  // The Color Profile Management dialog: its page window while the dialog is open.
  HWND hProfilePage;
  BYTE abyReserved10208[10300 - 10208];
  // The Color Adjust dialog: the windows of its pages 147, 148, 149 and 162, the current tab (0, 1
  // or 2), the dialog's own window, the window of page 189, and the number of built-in rows in the
  // three profile combos of page 189 (RGB source, destination, simulation).
  HWND hColAdjPage147;
  HWND hColAdjPage148;
  HWND hColAdjPage149;
  HWND hColAdjPage162;
  LONG ColAdjTabIndex;
  HWND hColorAdjustDlg;
  HWND hColAdjPage189;
  LONG anColAdjBuiltInCount[3];
  BYTE abyReserved10364[67008 - 10364];
  // The My Tab child window: its help-id pairs, the waiting dialog of a rebuild, whether a mouse
  // button is down on a hosted control, and the guide's frame (client coordinates of the child).
  DWORD* pMyTabHelpIds;
  HWND hMyTabWaitDlg;
  DWORD MyTabButtonDown;
  RECT rcMyTabGuide;
  // Per document page (in the pages' table order): where its controls lie on the stand-alone page,
  // for the My Tab context menu; null when not recorded.
  PageControlRect* PageControlRects[SHEET_DOC_PAGE_COUNT];
  BYTE abyReserved67100[SHEET_WORK_AREA_POPUP_PARAM - 67100];
  // A popup's parameter block (laid out by ZEDQ_PRC's popup code), followed by room for the
  // authentication dialog's settings snapshot.
  BYTE PopupParamArea[SHEET_POPUP_PARAM_SIZE];
  BYTE abyReservedAfterPopup[SHEET_WORK_AREA_SIZE - SHEET_WORK_AREA_POPUP_PARAM - SHEET_POPUP_PARAM_SIZE];
};
#define SHEET_USER_SETTING_FROM_SECURE_OUTPUT 1  // opened for output method 3 or 17
#define SHEET_USER_SETTING_FROM_OTHER_OUTPUT 2   // opened for another output method
#define SHEET_WMK_SHARE_SHIFT 5
#define SHEET_WMK_SHARE_MASK (3u << SHEET_WMK_SHARE_SHIFT)
static_assert(sizeof(SheetWorkArea) == SHEET_WORK_AREA_SIZE);
static_assert(offsetof(SheetWorkArea, PopupParamArea) == SHEET_WORK_AREA_POPUP_PARAM);
static_assert(SHEET_WORK_AREA_POPUP_PARAM % 8 == 0 &&
              SHEET_WORK_AREA_POPUP_PARAM + SHEET_POPUP_PARAM_SIZE + OEMDEV_SIZE == SHEET_WORK_AREA_SIZE);
static_assert(offsetof(SheetWorkArea, nSharedWatermarks) == 24);
static_assert(offsetof(SheetWorkArea, pSharedWatermarks) == 28);
static_assert(offsetof(SheetWorkArea, nPersonalWatermarks) == 36);
static_assert(offsetof(SheetWorkArea, pPersonalWatermarks) == 40);
static_assert(offsetof(SheetWorkArea, nWatermarkOrder) == 48);
static_assert(offsetof(SheetWorkArea, pWatermarkOrder) == 52);
static_assert(offsetof(SheetWorkArea, PaperListArea) == 320);
static_assert(offsetof(SheetWorkArea, ExcelJobCtrlOn) == 1425);
static_assert(offsetof(SheetWorkArea, RuleFieldArea) == 2314);
static_assert(offsetof(SheetWorkArea, InterSheetLists) == 2894);
static_assert(offsetof(SheetWorkArea, pEasySetSheetState) == 2974);
static_assert(offsetof(SheetWorkArea, DlgEditFlags) == 3100);
static_assert(offsetof(SheetWorkArea, apStoredProfiles) == 3212);
static_assert(offsetof(SheetWorkArea, dwEasySetEditItemState) == 3308);
static_assert(offsetof(SheetWorkArea, pWmkPreview) == 3312);
static_assert(offsetof(SheetWorkArea, WmkCustColors) == 3328);
static_assert(offsetof(SheetWorkArea, WmkPreviewUsers) == 3396);
static_assert(offsetof(SheetWorkArea, pDeviceOverlayTable) == 3964);
static_assert(offsetof(SheetWorkArea, pMyTabHost) == 3984);
static_assert(offsetof(SheetWorkArea, MyTabShown) == 3992);
static_assert(offsetof(SheetWorkArea, MyTabEditForbidden) == 3996);
static_assert(offsetof(SheetWorkArea, PrinterViewOn) == 4088);
static_assert(offsetof(SheetWorkArea, AuthWarningShown) == 4112);
static_assert(offsetof(SheetWorkArea, PreviewPanes) == 4128);
static_assert(offsetof(SheetWorkArea, DevHeaderFooterFetched) == 4896);
static_assert(offsetof(SheetWorkArea, pMyTabHelpIds) == 67008);
static_assert(offsetof(SheetWorkArea, hMyTabWaitDlg) == 67016);
static_assert(offsetof(SheetWorkArea, rcMyTabGuide) == 67028);
static_assert(offsetof(SheetWorkArea, InterimUICopy) == 4916);
static_assert(offsetof(SheetWorkArea, ConfigAcquired) == 9388);
static_assert(offsetof(SheetWorkArea, hConfigUsbStatus) == 9400);
static_assert(offsetof(SheetWorkArea, ConfigKeyAtActivation) == 9443);
static_assert(offsetof(SheetWorkArea, pSelectedOverlayForm) == 9600);
static_assert(offsetof(SheetWorkArea, OverlayFormsChanged) == 9616);
static_assert(offsetof(SheetWorkArea, ShareNumberDlgTarget) == 9700);
static_assert(offsetof(SheetWorkArea, LastClearedStampItem) == 9800);
static_assert(offsetof(SheetWorkArea, CopyProtectPasswordPrompt) == 9900);
static_assert(offsetof(SheetWorkArea, DateTimeDlgTarget) == 10000);
static_assert(offsetof(SheetWorkArea, hProfilePage) == 10200);
static_assert(offsetof(SheetWorkArea, hColAdjPage147) == 10300);
static_assert(offsetof(SheetWorkArea, ColAdjTabIndex) == 10332);
static_assert(offsetof(SheetWorkArea, hColorAdjustDlg) == 10336);
static_assert(offsetof(SheetWorkArea, anColAdjBuiltInCount) == 10352);
static_assert(offsetof(SheetWorkArea, PageControlRects) == 67044);

struct SheetUiData {
  OEMDEV DefaultOemDev;
  OEMDEV OemDevSnapshot;
  DWORD dwModeFlag;      // 0, set by nobody
  DWORD dwPrinterLevel;  // 1 for sheet kinds 2 and 3
  DWORD dwChanged;       // set by ZEDQ_PRC
  SheetWorkArea WorkArea;
  BidiResultBlock BidiResult;
  DEVOPTION DefaultDevOption;
};
static_assert(offsetof(SheetUiData, OemDevSnapshot) == OEMDEV_SIZE);
static_assert(offsetof(SheetUiData, dwModeFlag) == 2 * OEMDEV_SIZE);
static_assert(offsetof(SheetUiData, WorkArea) == 2 * OEMDEV_SIZE + 12);
static_assert(offsetof(SheetUiData, BidiResult) == 2 * OEMDEV_SIZE + 12 + SHEET_WORK_AREA_SIZE);
static_assert(offsetof(SheetUiData, DefaultDevOption) ==
              2 * OEMDEV_SIZE + 12 + SHEET_WORK_AREA_SIZE + BIDI_RESULT_BLOCK_SIZE);
static_assert(sizeof(SheetUiData) ==
              2 * OEMDEV_SIZE + 12 + SHEET_WORK_AREA_SIZE + BIDI_RESULT_BLOCK_SIZE + DEVOPTION_SIZE);

struct SheetContext {
  WORD wKind;  // 0 document sheet, 0x100 printer sheet; low byte always 0
  SheetContext* pSelf;
  DWORD cbSize;
  SheetPageTable PageTable;
  HANDLE hPrinter;
  WCHAR szPrinterName[MAX_PATH];
  WCHAR szHelpPath[MAX_PATH];
  DWORD dwPermission;
  DWORD fMode;
  DWORD dwSheetKind;  // SHEET_KIND_*
  DevModeObject* pWorking;
  DevModeObject* pReference;
  DWORD dwItemState;  // builder error code, SHEET_ITEM_STATE_COMPLETE when built
  HANDLE hContextHeap;
  HANDLE hItemHeap;
  DevModeObject Reference;
  DevModeObject Working;
  SheetPageSlot Slots[SHEET_MAX_PAGES];
  PFNCOMPROPSHEET pfnComPropSheet;
  HANDLE hComPropSheet;
  SheetItemBookkeeping Items;
  OEMDEV PreviewOemDev;  // frozen while a detail dialog is open
  DWORD dwSubDialogOpen;
  SheetUiData UiData;
  SheetContext* pSelfTrailer;
};
static_assert(offsetof(SheetContext, wKind) == 0);
static_assert(offsetof(SheetContext, pSelf) == 2);
static_assert(offsetof(SheetContext, cbSize) == 10);
static_assert(offsetof(SheetContext, PageTable) == 14);
static_assert(offsetof(SheetContext, hPrinter) == 14 + sizeof(SheetPageTable));
static_assert(offsetof(SheetContext, Working) == offsetof(SheetContext, Reference) + DEVMODEOBJECT_SIZE);
static_assert(offsetof(SheetContext, Slots) == offsetof(SheetContext, Working) + DEVMODEOBJECT_SIZE);
static_assert(offsetof(SheetContext, dwSubDialogOpen) == offsetof(SheetContext, PreviewOemDev) + OEMDEV_SIZE);
static_assert(offsetof(SheetContext, UiData) == offsetof(SheetContext, dwSubDialogOpen) + 4);
static_assert(offsetof(SheetContext, pSelfTrailer) == offsetof(SheetContext, UiData) + sizeof(SheetUiData));
static_assert(sizeof(SheetContext) == offsetof(SheetContext, pSelfTrailer) + 8);

#pragma pack(pop)

// The context's layout is fixed byte by byte; its device-mode objects, the preview copy and the
// work area all sit 2 bytes past an 8-byte boundary. A context is therefore placed 2 bytes into
// its (16-byte aligned) block, so that those records, which the pages and the settings code reach
// through plain pointers, are naturally aligned.
#define SHEET_CONTEXT_PLACEMENT 2
static_assert((offsetof(SheetContext, Working) + SHEET_CONTEXT_PLACEMENT) % 8 == 0);
static_assert((offsetof(SheetContext, Reference) + SHEET_CONTEXT_PLACEMENT) % 8 == 0);
static_assert((offsetof(SheetContext, PreviewOemDev) + SHEET_CONTEXT_PLACEMENT) % 8 == 0);
static_assert((offsetof(SheetContext, UiData.WorkArea) + SHEET_CONTEXT_PLACEMENT) % 8 == 0);

// The context placed in a zero-filled block of sizeof(SheetContext) + SHEET_CONTEXT_PLACEMENT bytes.
inline SheetContext* PlaceSheetContext(void* pBlock) {
  return pBlock ? reinterpret_cast<SheetContext*>(static_cast<BYTE*>(pBlock) + SHEET_CONTEXT_PLACEMENT)
                : nullptr;
}

// TRUE when the pointer names a complete context at its own address.
inline BOOL IsValidSheetContext(const SheetContext* pContext) {
  return pContext && pContext->pSelf == pContext && pContext->pSelfTrailer == pContext &&
         pContext->cbSize == sizeof(SheetContext);
}
