// The header/footer detail dialogs: 185 with the device's program list, the Reflect button and
// the chosen program's contents; 223 with the header/footer switches, the start number, the pages
// and the text colour only. Every control writes the working settings at once; Cancel puts the
// snapshot back.
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "devicelink/devlinkversion.h"
#include "dialogs/detailframe.h"
#include "dialogs/devoverlaydlgs.h"
#include "dialogs/itemdrawing.h"
#include "dialogs/layoutdlgshared.h"
#include "dialogstrings.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/fieldchange.h"
#include "framework/helpsupport.h"
#include "framework/numtext.h"
#include "framework/overlayfolder.h"
#include "modeldata/capability.h"
#include "modeldata/optiontables.h"
#include "overlay/copyprotectdlgs.h"
#include "overlay/devoverlay.h"
#include "settings/devcaps.h"
#include "settings/engine.h"
#include "settings/featurecontrol.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"
#include "startup.h"

using namespace layoutdlg;

namespace {

// Runs both dialogs through one message procedure, which gets the dialog id from a thin wrapper.
// Opening fills the combos from the built-in option tables, shows the working settings, takes the
// snapshot and only then runs the rules. A changed control is matched to its settings field
// through one member table, stored by the shared field-change code, and followed by a new pass of
// the enable rules. The contents list is rebuilt from the global program records whenever the
// chosen program changes. Controls that exist only in 185 are looked up before use, so most
// helpers serve either template.
constexpr int kProgram = 2244, kReflect = 2582, kDetail = 2245, kHeader = 2247, kFooter = 2248;
constexpr int kStart = 2250, kShareEdit = 2251, kPages = 2253, kColour = 2255, kHeaderPos = 2565;
constexpr int kFooterPos = 2567;

HWND g_hHfTip = nullptr;  // both dialogs share it

#define NO_HELP 0xFFFFFFFFu
// Pairs of control id and help context, closed by a pair of zeros; NO_HELP marks a control without
// a topic.
const DWORD kHelp185[] = {185,  4600, 2243, 4690, 2244, 4610, 2582, 4685, 2245,    4610, 2246, 4620, 2247,
                          4630, 2283, 4630, 2248, 4640, 2284, 4640, 2249, 4650,    2250, 4650, 2251, 4660,
                          2252, 4670, 2253, 4670, 2254, 4680, 2255, 4680, 2285,    4680, 2564, 4682, 2565,
                          4682, 2566, 4684, 2567, 4684, 1032, 9510, 1069, NO_HELP, 0,    0};
const DWORD kHelp223[] = {223,  4600, 2246, 4620, 2247, 4630, 2283, 4630,    2248, 4640, 2284, 4640,
                          2249, 4650, 2250, 4650, 2251, 4660, 2252, 4670,    2253, 4670, 2254, 4680,
                          2255, 4680, 2285, 4680, 1032, 9510, 1069, NO_HELP, 0,    0};
// The controls ApplyEnableRules disables when the document settings may not be edited; 223 has its
// own shorter list because it lacks the program and position controls.
const int kLocked185[] = {2243, 2244, 2245, 2246, 2247, 2248, 2249, 2250, 2252,
                          2253, 2254, 2255, 2564, 2565, 2566, 2567, 2582, 1032};
const int kLocked223[] = {2246, 2247, 2248, 2249, 2250, 2252, 2253, 2254, 2255, 1032};

// The combos and the option list each shows.
struct ComboList {
  int nId;
  const char* pszTable;
};
// Init and OnReflect walk this whole table for either dialog; Fill skips a combo the template does
// not have. WM_MEASUREITEM uses the same table to recognise the owner-drawn combos.
const ComboList kCombos[] = {{kProgram, "HFE_SelectDevSetting"},
                             {kPages, "HFE_PagetoPrint"},
                             {kColour, "HFE_TextColor"},
                             {kHeaderPos, "HFE_HeaderPosition"},
                             {kFooterPos, "HFE_FooterPosition"}};

// Tells the dialogs apart by the program combo, which only 185 has, so helpers that get nothing
// but the window need no id passed in.
LONG DialogId(HWND hDlg) {
  return GetDlgItem(hDlg, kProgram) ? HEADER_FOOTER_DETAIL_DLG_ID : HEADER_FOOTER_DETAIL_EX_DLG_ID;
}

// Both dialogs take their texts from the string table of 185.
const DispStringRow* Texts() {
  return FindDialogDispStrings(HEADER_FOOTER_DETAIL_DLG_ID);
}

// Each item carries a pointer to its table row, not a copy: selecting, reading back and drawing go
// through that pointer, so the table must outlive the list's contents.
void Fill(HWND hDlg, const ComboList& c) {
  if (!GetDlgItem(hDlg, c.nId)) return;
  ComboResetContent(hDlg, c.nId);
  const BuiltInOptionTable* t = FindBuiltInOptionTable(c.pszTable);
  if (!t) return;
  for (DWORD i = 0, n = CountOptionRows(t); i < n; ++i) {
    OptionEntry* row = OptionTableRow(t, i);
    WCHAR name[OPTION_NAME_SIZE];
    // The name is copied and its last character forced to zero, so a name that fills the whole
    // field still ends.
    std::memcpy(name, row->szName, sizeof name);
    name[OPTION_NAME_SIZE - 1] = 0;
    const LRESULT at = ComboInsertString(hDlg, c.nId, static_cast<LONG>(i), name);
    // A negative result is the combo's error code (CB_ERR or CB_ERRSPACE); without an index there
    // is no item to attach the row to, so filling stops.
    if (at < 0) break;
    ComboSetItemData(hDlg, c.nId, static_cast<LONG>(at), reinterpret_cast<LONG_PTR>(row));
  }
}

void Select(HWND hDlg, int nId, LONG lValue) {
  ComboSelectRowByValue(hDlg, nId, lValue);
}

// The selected row's id; FALSE without a selection or row.
BOOL Commit(HWND hDlg, int nId, LONG* pValue) {
  return ComboGetSelectedRowValue(hDlg, nId, pValue);
}

#define HF_FIELD(name) offsetof(OEMDEV, name), static_cast<BYTE>(sizeof(OEMDEV::name))

// The combos and check boxes and their fields (the device setting and text colour are 16 bits,
// the others bytes).
const FieldMember kMembers[] = {
    {kProgram, HF_FIELD(nHFE_DevSetting), FIELD_LIST},
    {kColour, HF_FIELD(nHFE_TextColor), FIELD_LIST},
    {kPages, HF_FIELD(nHFE_PagetoPrint), FIELD_LIST},
    {kHeaderPos, HF_FIELD(nHFE_HeaderPos), FIELD_LIST},
    {kFooterPos, HF_FIELD(nHFE_FooterPos), FIELD_LIST},
    {kHeader, HF_FIELD(bHFE_PrintHeader), FIELD_SHOW_BOOLEAN},
    {kFooter, HF_FIELD(bHFE_PrintFooter), FIELD_SHOW_BOOLEAN},
};
// HF_FIELD records each width with sizeof, so a changed field type would silently change how many
// bytes are read and written; this stops the build instead.
static_assert(sizeof(OEMDEV::nHFE_DevSetting) == 2 && sizeof(OEMDEV::nHFE_TextColor) == 2 &&
              sizeof(OEMDEV::nHFE_PagetoPrint) == 1);
#undef HF_FIELD

// The field of a combo or check box as a number, and setting it back.
LONG GetField(const OEMDEV* p, int nId) {
  // An id without a member reads as 0, and SetField ignores it.
  const FieldMember* m = FindFieldMember(kMembers, nId);
  return m ? ReadFieldValue(p, *m) : 0;
}
void SetField(OEMDEV* p, int nId, LONG v) {
  if (const FieldMember* m = FindFieldMember(kMembers, nId)) WriteFieldValue(p, *m, v);
}

// Takes the window and page only to fit the callback slot in kHfFieldPage; the tip window does not
// depend on them.
HWND HfTip(HWND, LPPROPSHEETPAGEW) {
  return g_hHfTip;
}
// The dialogs' changes rebuild no hint line.
const FieldPage kHfFieldPage = {0, HfTip, nullptr};

void ShowStartNumber(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  LONG n;
  // Copied bytewise, which needs no alignment of the field inside the settings record.
  std::memcpy(&n, &p->dwHFE_StartNumber, sizeof n);
  WCHAR text[32] = {};
  // With bHFE_Digit set the number is shown as it is, otherwise padded with zeros to eight digits:
  // 42 gives "42" or "00000042".
  wsprintfW(text, p->bHFE_Digit ? u"%d" : u"%08d", n);
  SetDlgItemTextW(hDlg, kStart, text);
}

// Brings the controls in line with the working settings. bCreateColumns is TRUE only on the call
// from Init: the list keeps its columns afterwards, and a second TRUE would insert three more.
void ShowAll(HWND hDlg, BOOL bCreateColumns) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  if (GetDlgItem(hDlg, kProgram)) {
    Select(hDlg, kProgram, GetField(p, kProgram));
    FillHeaderFooterDetailList(hDlg, Page(hDlg), bCreateColumns);
  }
  Check(hDlg, kHeader, p->bHFE_PrintHeader != 0);
  Check(hDlg, kFooter, p->bHFE_PrintFooter != 0);
  ShowStartNumber(hDlg);
  // 223 has no position combos, hence the lookup before each selection.
  for (int id : {kPages, kColour, kHeaderPos, kFooterPos})
    if (GetDlgItem(hDlg, id)) Select(hDlg, id, GetField(p, id));
}

// Only disables, never enables, so it has to run after the rules and again after each change, in
// case those have switched a control back on.
void ApplyEnableRules(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  const bool is185 = DialogId(hDlg) == HEADER_FOOTER_DETAIL_DLG_ID;
  if (page && !CanEditDocSettings(page)) {
    if (is185)
      for (int id : kLocked185) EnableDlgItem(hDlg, id, FALSE);
    else
      for (int id : kLocked223) EnableDlgItem(hDlg, id, FALSE);
  }
  // A mono driver has no use for a text colour, so the combo goes grey together with 2254, which
  // shares its help topic.
  if (page && IsMonoDriver(GetSheetPrinter(page), GetSheetPrinterName(page))) {
    EnableDlgItem(hDlg, 2254, FALSE);
    EnableDlgItem(hDlg, kColour, FALSE);
  }
}

void HideItem(HWND hDlg, int nId) {
  if (HWND h = GetDlgItem(hDlg, nId)) {
    // Hiding alone is not enough: the dialog manager still acts on the access key of a hidden
    // control unless it is disabled too.
    ShowWindow(h, SW_HIDE);
    EnableWindow(h, FALSE);
  }
}

void Init(HWND hDlg, LPPROPSHEETPAGEW pPage, LONG lId) {
  Begin(hDlg, pPage, lId);
  if (const DispStringRow* rows = Texts()) ReplaceDlgDispString(hDlg, rows);
  StoreStopIconRect(hDlg, InfoIconTable);
  g_hHfTip = CreateToolWnd(hDlg);
  // The lists must be filled before ShowAll, which selects rows by the value found in them.
  for (const ComboList& c : kCombos) Fill(hDlg, c);
  ShowAll(hDlg, TRUE);
  OEMDEV* p = Oem(hDlg);
  // The snapshot is taken before RunRules, so whatever the rules change in the settings is also
  // undone by Cancel.
  if (OEMDEV* snapshot = pPage ? GetSheetOemDevSnapshot(pPage) : nullptr)
    if (p) std::memcpy(snapshot, p, sizeof(OEMDEV));
  RunRules(hDlg, g_hHfTip);
  ApplyEnableRules(hDlg);
  // What follows concerns the position combos and the Reflect button, which belong to 185.
  if (lId != HEADER_FOOTER_DETAIL_DLG_ID) return;
  const CMNDCDATA* cmn = g_pCmnDevCap;
  // The position controls stay only when the device capability is exactly 1; missing capability
  // data hides them as well. The combos remain filled and selected while hidden, because OnOk
  // still reads them and refuses to close without a selection.
  if (!cmn || cmn->HeaderPosition != 1)
    for (int id : {2564, kHeaderPos, 2571}) HideItem(hDlg, id);
  if (!cmn || cmn->FooterPosition != 1)
    for (int id : {2566, kFooterPos, 2572}) HideItem(hDlg, id);
  // A device link version of 0.0, or no page to ask about, leaves nothing to fetch programs with,
  // so the button goes.
  if (!pPage || GetDeviceDLNKVersion(cmn, GetSheetDevOption(pPage),
                                     static_cast<const DevOptionEntry*>(GetDevOptionTable())) == 0.0)
    HideItem(hDlg, kReflect);
}

void OnChange(HWND hDlg, int nId) {
  const FieldMember* m = FindFieldMember(kMembers, nId);
  LONG v = 0;
  if (!Oem(hDlg) || !m) return;
  // A list without a row chosen: nothing happens.
  if ((m->dwFlags & FIELD_LIST) && !Commit(hDlg, nId, &v)) return;
  // The value read by Commit above served only to prove that a row is chosen; the field itself is
  // handled here, through the member's offset and size.
  RunFieldChange(hDlg, Page(hDlg), kHfFieldPage, *m);
  // Must come after the field change, since the list reads the chosen program from the settings
  // and not from the combo.
  if (nId == kProgram) FillHeaderFooterDetailList(hDlg, Page(hDlg), FALSE);
  ApplyEnableRules(hDlg);
}

// The share-number dialog on the header/footer numbering; the start number shown again after OK.
void OnShareEdit(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  SheetWorkArea* work = page ? GetSheetWorkArea(page) : nullptr;
  if (!work) return;
  // The share-number dialog serves more than one numbering, so the target has to be set before it
  // opens.
  work->ShareNumberDlgTarget = SHARE_NUMBER_TARGET_HEADER_FOOTER;
  if (OpenShareNumberDlg(hDlg, page) == 1) ShowStartNumber(hDlg);
}

void OnReflect(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  if (!page) return;
  // The result is not used here; the call is made before the programs are requested from the
  // device.
  GetSheetPrinterAddress(page);
  // On failure the combos and the contents list stay as they were.
  if (!LoadDeviceHeaderFooter(hDlg, page, TRUE)) return;
  // The program rows may have new names after the load, so the lists are built again. That drops
  // every selection, and ShowAll restores them from the settings.
  for (const ComboList& c : kCombos) Fill(hDlg, c);
  ShowAll(hDlg, FALSE);
}

// Reads every control once more and closes only when each list has a row chosen. At the first list
// without one it moves the focus there and stays open; fields written earlier in the loop keep
// their new values.
void OnOk(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  const bool is185 = DialogId(hDlg) == HEADER_FOOTER_DETAIL_DLG_ID;
  static const int k185[] = {kProgram, kHeader, kFooter, kPages, kColour, kHeaderPos, kFooterPos};
  static const int k223[] = {kHeader, kFooter, kPages, kColour};
  const int* ids = is185 ? k185 : k223;
  // The counts must match the two arrays above; an id added to one of them needs its count raised
  // here.
  const size_t n = is185 ? 7 : 4;
  for (size_t i = 0; i < n; ++i) {
    const int id = ids[i];
    LONG v = 0;
    if (id == kHeader || id == kFooter) {
      v = Checked(hDlg, id) ? 1 : 0;
    } else if (!Commit(hDlg, id, &v)) {
      FocusDlgItem(hDlg, id);
      return;
    }
    SetField(p, id, v);
  }
  EndDialog(hDlg, 1);
}

void OnDefault(HWND hDlg) {
  FocusDlgItemOnce(hDlg, DETAIL_DEFAULT_BUTTON);
  OEMDEV* p = Oem(hDlg);
  const OEMDEV* d = Page(hDlg) ? LoadSheetDefaultOemDev(Page(hDlg)) : nullptr;
  if (!p || !d) return;
  // The nine header/footer fields lie together (offsets 3024 to 3037).
  const size_t from = offsetof(OEMDEV, nHFE_DevSetting), to = offsetof(OEMDEV, nHFE_FooterPos) + 1;
  // One block copy covers all nine fields: the end is one past the single-byte footer position, so
  // offsets 3024 to 3037 make 14 bytes. A field inserted between the first and the last would be
  // copied with them.
  std::memcpy(reinterpret_cast<BYTE*>(p) + from, reinterpret_cast<const BYTE*>(d) + from, to - from);
  // The controls are refreshed first, then the rules judge the restored values and the locks are
  // applied on top.
  ShowAll(hDlg, FALSE);
  RunRules(hDlg, g_hHfTip);
  ApplyEnableRules(hDlg);
}

// The colour combo: the swatch of the colour before its name.
void DrawColourItem(const DRAWITEMSTRUCT* pItem) {
  DrawOptionRow(pItem, [](const DRAWITEMSTRUCT* item, const OptionEntry* row, const WCHAR* name) {
    // Indexed by the row's value: 1 gives bitmap 1068 and 3 gives 1070. Values outside 1 to 7 get
    // no swatch.
    static const WORD kSwatch[] = {0, 1068, 1072, 1070, 1067, 1073, 1071, 1069};
    // A row barred by a rule shows its icon in place of the swatch.
    if (row->bRuleDisabled)
      DrawOwnerItem(item, row->wIconId, name);
    else
      DrawOwnerItemBitmap(item, 0, row->nValue >= 1 && row->nValue <= 7 ? kSwatch[row->nValue] : 0,
                          SWATCH_MASK_ID, 0, name, 16, 16);
  });
}

// The program combo: a row named after a device program shows "*" before its name.
void DrawProgramItem(const DRAWITEMSTRUCT* pItem) {
  DrawOptionRow(pItem, [](const DRAWITEMSTRUCT* item, const OptionEntry* row, const WCHAR* name) {
    // The item data is the whole row: its head, then the device-program mark.
    const auto* full = reinterpret_cast<const OptionEntry145*>(row);
    // Two characters more than a name, enough for the "*" and the terminating zero.
    WCHAR shown[OPTION_NAME_SIZE + 2] = {};
    if (full->abExtra[0] == 1) shown[0] = u'*';
    lstrcatW(shown, name);
    // The row's icon is passed on only while a rule bars the row; otherwise 0 stands for no icon.
    DrawOwnerItem(item, row->bRuleDisabled ? row->wIconId : 0, shown);
  });
}

INT_PTR Proc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, LONG lId) {
  INT_PTR hooked = 0;
  // The device hook sees every message first, WM_INITDIALOG included; once it reports a message as
  // handled, its result is returned and nothing below runs.
  if (CallDeviceDialogHook(lId, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  switch (uMsg) {
    case WM_INITDIALOG:
      Init(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam), lId);
      return 0;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // For combos this message arrives before WM_INITDIALOG, so the answer may use only constants
      // and not the page or anything Init sets up.
      for (const ComboList& c : kCombos)
        if (static_cast<int>(m->CtlID) == c.nId) {
          m->itemHeight = 16;
          return 1;
        }
      return 0;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      switch (item->CtlID) {
        case kProgram:
          DrawProgramItem(item);
          return 1;
        case kPages:
        case kHeaderPos:
        case kFooterPos:
          DrawIconComboItem(hDlg, item);
          return 1;
        case kColour:
          DrawColourItem(item);
          return 1;
        case 2283:
        case 2284:
        case 2285:
        case 2571:
        case 2572:
          ReqDrawStopInfoIcon(hDlg, static_cast<LONG>(item->CtlID), item, InfoIconTable);
          return 1;
        default:
          return 0;
      }
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam,
                         lId == HEADER_FOOTER_DETAIL_DLG_ID ? kHelp185 : kHelp223);
      return 0;
    case WM_COMMAND:
      // Without an attached page there are no settings to work on, so commands are dropped.
      if (!Page(hDlg)) return 0;
      // The whole wParam is compared. A button click has notification code 0 (BN_CLICKED), so it
      // equals the bare id, while the combos need their code in the high word.
      switch (wParam) {
        case IDOK:
          OnOk(hDlg);
          return 1;
        case IDCANCEL:
          return CancelDialogRestore(hDlg, Page(hDlg));
        case 9:
          ShowHelp(hDlg, HELP_CONTEXT, 4600);
          return 1;
        case DETAIL_DEFAULT_BUTTON:
          OnDefault(hDlg);
          return 1;
        case kReflect:
          OnReflect(hDlg);
          return 1;
        case kShareEdit:
          OnShareEdit(hDlg);
          return 1;
        case kHeader:
        case kFooter:
          OnChange(hDlg, static_cast<int>(wParam));
          return 1;
        // CBN_SELENDOK comes when a choice is accepted, so moving through an open list does not
        // yet run the rules.
        case MAKEWPARAM(kProgram, CBN_SELENDOK):
        case MAKEWPARAM(kPages, CBN_SELENDOK):
        case MAKEWPARAM(kColour, CBN_SELENDOK):
        case MAKEWPARAM(kHeaderPos, CBN_SELENDOK):
        case MAKEWPARAM(kFooterPos, CBN_SELENDOK):
          OnChange(hDlg, LOWORD(wParam));
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

// LVM_SETITEMTEXTW looks only at the subitem and the text, so no mask is set; the row travels in
// wParam. The cast is harmless because the control only reads the text.
void SetCell(HWND hList, int nRow, int nColumn, LPCWSTR pszText) {
  LVITEMW item = {};
  item.iSubItem = nColumn;
  item.pszText = const_cast<LPWSTR>(pszText);
  SendMessageW(hList, LVM_SETITEMTEXTW, static_cast<WPARAM>(nRow), reinterpret_cast<LPARAM>(&item));
}

}  // namespace

// Fills five rows for header and footer in one of four states: "unknown" until the programs have
// been fetched, blank when the device has none, "off" throughout for an inactive program,
// otherwise the program's contents.
void FillHeaderFooterDetailList(HWND hDlg, LPPROPSHEETPAGEW pPage, BOOL bCreateColumns) {
  HWND hList = GetDlgItem(hDlg, kDetail);
  if (!hList) return;
  const DispStringRow* rows = Texts();
  WCHAR on[DISP_STRING_TEXT], off[DISP_STRING_TEXT], unknown[DISP_STRING_TEXT];
  CopyDispStringByKey(rows, "HFE_Detail_ON", on, DISP_STRING_TEXT);
  CopyDispStringByKey(rows, "HFE_Detail_OFF", off, DISP_STRING_TEXT);
  CopyDispStringByKey(rows, "HFE_Detail_Unknown", unknown, DISP_STRING_TEXT);
  if (bCreateColumns) {
    // Without HDS_BUTTONS the column titles no longer behave like push buttons.
    if (HWND hHeader = reinterpret_cast<HWND>(SendMessageW(hList, LVM_GETHEADER, 0, 0)))
      SetWindowLongW(hHeader, GWL_STYLE, GetWindowLongW(hHeader, GWL_STYLE) & ~HDS_BUTTONS);
    RECT rc = {};
    GetClientRect(hList, &rc);
    static const char* const kTitles[] = {"HFE_Detail_PrintItem", "HFE_Detail_Header", "HFE_Detail_Footer"};
    for (int i = 0; i < 3; ++i) {
      WCHAR title[DISP_STRING_TEXT];
      CopyDispStringByKey(rows, kTitles[i], title, DISP_STRING_TEXT);
      LVCOLUMNW col = {};
      col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
      col.fmt = LVCFMT_LEFT;
      // Each column gets a third of the client width: 300 pixels give 100 each, and a remainder of
      // one or two stays free at the right.
      col.cx = (rc.right - rc.left) / 3;
      col.pszText = title;
      col.iSubItem = i;
      SendMessageW(hList, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&col));
    }
  }
  // Redrawing is off while the rows are replaced, to avoid flicker. Every path from here must
  // reach the WM_SETREDRAW at the end, or the list stays frozen, so do not return in between.
  SendMessageW(hList, WM_SETREDRAW, FALSE, 0);
  SendMessageW(hList, LVM_DELETEALLITEMS, 0, 0);
  // This order fixes the row numbers used by the SetCell calls below.
  static const char* const kRows[] = {"HFE_Detail_String", "HFE_Detail_DateTime", "HFE_Detail_SerialNum",
                                      "HFE_Detail_JobNum", "HFE_Detail_UserName"};
  for (int i = 0; i < 5; ++i) {
    WCHAR title[DISP_STRING_TEXT];
    CopyDispStringByKey(rows, kRows[i], title, DISP_STRING_TEXT);
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = title;
    SendMessageW(hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  SheetWorkArea* w = pPage ? GetSheetWorkArea(pPage) : nullptr;
  OEMDEV* p = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!w || !w->DevHeaderFooterFetched) {
    for (int r = 0; r < 5; ++r)
      for (int c = 1; c <= 2; ++c) SetCell(hList, r, c, unknown);
  } else if (w->DevHFProgramsNone) {
    for (int r = 0; r < 5; ++r)
      for (int c = 1; c <= 2; ++c) SetCell(hList, r, c, u"");
  } else {
    // The program of the row whose id is the chosen number (entry i for row i; entry 0 when none).
    int entry = 0;
    SHORT chosen = 0;
    if (p) std::memcpy(&chosen, &p->nHFE_DevSetting, sizeof chosen);
    // If the rows have the values 1, 2, 3 and 3 is chosen, entry becomes 2. The limit of
    // HF_PROGRAM_COUNT keeps the index inside the program array even when the table is longer.
    if (const BuiltInOptionTable* t = FindBuiltInOptionTable("HFE_SelectDevSetting"))
      for (DWORD i = 0, n = CountOptionRows(t); i < n && i < HF_PROGRAM_COUNT; ++i)
        if (OptionTableRow(t, i)->nValue == chosen) {
          entry = static_cast<int>(i);
          break;
        }
    HeaderFooterProgram prog;
    std::memcpy(&prog, &g_HeaderFooterPrograms[entry], sizeof prog);
    if (!prog.bActive) {
      for (int r = 0; r < 5; ++r)
        for (int c = 1; c <= 2; ++c) SetCell(hList, r, c, off);
    } else {
      // The texts sit unaligned in the packed record: copy them out first.
      WCHAR header[128], footer[128];
      std::memcpy(header, prog.szHeader, sizeof header);
      std::memcpy(footer, prog.szFooter, sizeof footer);
      // A text that fills all 128 characters has no terminator of its own.
      header[127] = footer[127] = 0;
      SetCell(hList, 0, 1, header);
      SetCell(hList, 0, 2, footer);
      for (int c = 1; c <= 2; ++c) {
        // The flags are ordered differently from the rows: 0 is the user name (row 4), while 1 to
        // 3 match rows 1 to 3.
        const BYTE* items = c == 1 ? prog.abHeaderItems : prog.abFooterItems;
        WCHAR date[64] = {};
        if (items[1]) BuildDateTimeFormatText(date, prog.nDateId, prog.nTimeId);
        SetCell(hList, 1, c, items[1] ? date : off);
        SetCell(hList, 2, c, items[2] ? on : off);  // serial number
        SetCell(hList, 3, c, items[3] ? on : off);  // job number
        SetCell(hList, 4, c, items[0] ? on : off);  // user name
      }
    }
  }
  SendMessageW(hList, WM_SETREDRAW, TRUE, 0);
}

// A dialog procedure has no parameter for the id, so each template has its own wrapper that adds
// it.
INT_PTR CALLBACK HeaderFooterDetailDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return Proc(hDlg, uMsg, wParam, lParam, HEADER_FOOTER_DETAIL_DLG_ID);
}

INT_PTR CALLBACK HeaderFooterDetailExDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return Proc(hDlg, uMsg, wParam, lParam, HEADER_FOOTER_DETAIL_EX_DLG_ID);
}

INT_PTR OpenHeaderFooterDetailDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  // Only type 2 selects the small dialog; any other type, or missing capability data, opens 185.
  const bool ex = g_pCmnDevCap && g_pCmnDevCap->HeaderFooter_DlgType == 2;
  // Template and procedure must be chosen as a pair: Proc trusts the id it is given, while
  // DialogId looks at the controls. The page travels as the lParam of WM_INITDIALOG.
  return MyDialogBox(
      GetDlgResInst(), hPageWnd, ex ? HEADER_FOOTER_DETAIL_EX_DLG_ID : HEADER_FOOTER_DETAIL_DLG_ID,
      ex ? HeaderFooterDetailExDlgProc : HeaderFooterDetailDlgProc, reinterpret_cast<LPARAM>(pPage));
}
