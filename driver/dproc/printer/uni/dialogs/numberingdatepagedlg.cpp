// The numbering, date, time and page edit dialog (template 224) of the models that print a running
// number beside the date and the page numbers: three groups, each switched on by its check box,
// with the numbering's first number, density and text size, the date's format and position, and
// the page numbers' first number and position. Every change goes into the working settings at
// once, checked by the settings rules; OK stores the lists; Cancel puts the snapshot back.
#include <commctrl.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "controllimits.h"
#include "dialogs/datetimedlgs.h"
#include "dialogs/detailframe.h"
#include "dialogs/layoutdlgshared.h"
#include "dialogs/numberingcommon.h"
#include "dialogs/numberingdlgs.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/fieldchange.h"
#include "framework/helpsupport.h"
#include "framework/numtext.h"
#include "framework/pagehooks.h"
#include "messagetables.h"
#include "pages/pagerefresh.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/ruleenv.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "startup.h"

using namespace layoutdlg;
using namespace numberingdlg;

namespace {

constexpr LONG kId = NUMBERING_DATE_PAGE_DLG_ID;
constexpr int kNumbering = 2602, kNumStart = 1714, kNumSpin = 1715, kDensity = 2605, kTextSize = 2607;
constexpr int kDate = 2237, kDateEdit = 2060, kDatePos = 2066;
constexpr int kPageNo = 2239, kPageStart = 2241, kPageSpin = 1378, kPagePos = 2082;
// The date and page-number checks are checked by the rules as this dialog's own controls: the
// Overlay page's DateTime and PageNumber controls, bound to the same switches, have no rule rows on
// this dialog, so that a check under their ids would let any combination through.
constexpr WORD kDateRuleId = kDate, kPageNoRuleId = kPageNo;
constexpr UINT kHelpTopic = 4400;

#define NO_HELP 0xFFFFFFFFu
const DWORD kHelpIds[] = {2602, 4551, 2603, 4551, 1712, 4552, 1714, 4552, 1715, 4552,    2604,    4553, 2605,
                          4553, 2606, 4554, 2607, 4554, 224,  4400, 2237, 4410, 1703,    NO_HELP, 2058, 4420,
                          2060, 4430, 2065, 4460, 2066, 4460, 2239, 4500, 1704, NO_HELP, 1606,    4520, 2241,
                          4520, 1378, 4520, 1392, 4520, 2081, 4550, 2082, 4550, 1032,    9510,    0,    0};
const int kReadOnly[] = {2602, 2603, 1712, 1714, 1715, 2604, 2605, 2606, 2607, 1703, 2237, 2058, 2059,
                         2065, 2066, 1704, 2239, 1606, 2241, 1378, 1392, 2081, 2082, 1032, 0};

HWND g_hTip = nullptr;
// Set while the dialog writes its own edits: their change notifications then store nothing.
bool g_bWriting = false;

DATETIMEPAGENO& Block(OEMDEV* p) {
  return p->DateTimePageNo;
}

// The lists, the option table each shows and the field (16-bit) it stores.
struct ListField {
  int nId;
  const char* pszTable;
  size_t offset;  // within the date and page-number block
};
const ListField kLists[] = {{kDensity, "DPE_NumberingDensity", offsetof(DATETIMEPAGENO, nNM_DensityPRN)},
                            {kTextSize, "DPE_NumberingTextSize", offsetof(DATETIMEPAGENO, nNM_TextSizePRN)},
                            {kDatePos, "DPE_DateTimePosition", offsetof(DATETIMEPAGENO, nDT_Position)},
                            {kPagePos, "DPE_PageNumPosition", offsetof(DATETIMEPAGENO, nPN_PrintNumPos)}};

void* FieldOf(OEMDEV* p, size_t offset) {
  return reinterpret_cast<BYTE*>(&p->DateTimePageNo) + offset;
}

// An edit with its up-down control, the range and the field it stores.
struct NumberField {
  int nEdit;
  int nSpin;
  size_t offset;
  size_t size;
  LONG (*pfnMin)();
  LONG (*pfnMax)();
  LONG lRangeMessage;
};
const NumberField kNumStartField = {kNumStart,
                                    kNumSpin,
                                    offsetof(DATETIMEPAGENO, nNM_StartNumPRN),
                                    sizeof(SHORT),
                                    GetDpeNumberingStartNumMin,
                                    GetDpeNumberingStartNumMax,
                                    99};
const NumberField kPageStartField = {kPageStart,
                                     kPageSpin,
                                     offsetof(DATETIMEPAGENO, nPN_StartNum),
                                     sizeof(LONG),
                                     GetDpePageNumStartNumMin,
                                     GetDpePageNumStartNumMax,
                                     98};

LONG Value(OEMDEV* p, const NumberField& f) {
  return ReadField(FieldOf(p, f.offset), f.size);
}

void WriteNumber(HWND hDlg, int nId, LONG lValue) {
  g_bWriting = true;
  SetDlgItemInt(hDlg, nId, static_cast<UINT>(lValue), TRUE);
  g_bWriting = false;
}

void ShowValues(HWND hDlg, OEMDEV* p) {
  DATETIMEPAGENO& b = Block(p);
  Check(hDlg, kDate, b.bDateTime != 0);
  Check(hDlg, kNumbering, b.bNumberingPRN != 0);
  for (const ListField& l : kLists)
    ComboSelectRowByValue(hDlg, l.nId, ReadField(FieldOf(p, l.offset), sizeof(SHORT)));
  Check(hDlg, kPageNo, b.bPageNo != 0);
  WriteNumber(hDlg, kPageStart, Value(p, kPageStartField));
  WriteNumber(hDlg, kNumStart, Value(p, kNumStartField));
}

void Refresh(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  OEMDEV* p = Oem(hDlg);
  if (!page || !p) return;
  ShowDpeDateTimeSample(hDlg, page);
  const DATETIMEPAGENO& b = Block(p);
  for (int id : {1712, 1714, 1715, 1716, 2604, 2605, 2606, 2607})
    EnableDlgItem(hDlg, id, b.bNumberingPRN != 0);
  for (int id : {2058, 2059, 2060, 2065, 2066}) EnableDlgItem(hDlg, id, b.bDateTime != 0);
  for (int id : {1606, 2241, 1378, 1392, 2081, 2082}) EnableDlgItem(hDlg, id, b.bPageNo != 0);
  DetailDisableReadOnly(hDlg, page, kReadOnly);
}

void RunRules(HWND hDlg) {
  CheckPageRules(hDlg, g_hTip);
}

// The check box of a group switched: when the group is off and its edit holds a number outside
// the range, the field takes the default settings' value, with the rules, hints and the Easy Set
// mark.
void ResetOutOfRange(HWND hDlg, OEMDEV* p, const NumberField& f) {
  BOOL read = FALSE;
  const UINT n = GetDlgItemInt(hDlg, f.nEdit, &read, FALSE);
  const LONGLONG v = read ? static_cast<LONGLONG>(n) : 0;
  if (v >= f.pfnMin() && v <= f.pfnMax()) return;
  const OEMDEV* d = LoadSheetDefaultOemDev(Page(hDlg));
  if (!d) return;
  std::memcpy(FieldOf(p, f.offset), reinterpret_cast<const BYTE*>(&d->DateTimePageNo) + f.offset, f.size);
  WriteNumber(hDlg, f.nEdit, Value(p, f));
  RunRules(hDlg);
  Hints(hDlg, kId);
  MarkEasySetModified(hDlg, p);
}

void NumberingCheckStep(HWND hDlg, OEMDEV* p) {
  Block(p).bNumberingPRN = Checked(hDlg, kNumbering) ? 1 : 0;
  if (!Block(p).bNumberingPRN) ResetOutOfRange(hDlg, p, kNumStartField);
}

void PageNumberCheckStep(HWND hDlg, OEMDEV* p) {
  Block(p).bPageNo = Checked(hDlg, kPageNo) ? 1 : 0;
  if (!Block(p).bPageNo) ResetOutOfRange(hDlg, p, kPageStartField);
}

LONG StoreNumberingCheck(HWND hDlg, LPPROPSHEETPAGEW, int) {
  if (OEMDEV* p = Oem(hDlg)) NumberingCheckStep(hDlg, p);
  return 1;
}
LONG StorePageNoCheck(HWND hDlg, LPPROPSHEETPAGEW, int) {
  if (OEMDEV* p = Oem(hDlg)) PageNumberCheckStep(hDlg, p);
  Hints(hDlg, kId);
  return 1;
}
HWND DialogTip(HWND, LPPROPSHEETPAGEW) {
  return g_hTip;
}

#define BLOCK_FIELD(name) \
  offsetof(OEMDEV, DateTimePageNo.name), static_cast<BYTE>(sizeof(DATETIMEPAGENO::name))

// The three check boxes and their fields; numbering and page numbers store through their check
// steps (an edit outside its range goes back to the default when the group is switched off).
const FieldMember kChecks[] = {
    {kNumbering, BLOCK_FIELD(bNumberingPRN), FIELD_SHOW_BOOLEAN, 0, 0, FIELD_HOLD_NONE, 0, 0,
     StoreNumberingCheck},
    {kDate, BLOCK_FIELD(bDateTime), FIELD_SHOW_BOOLEAN, 0, 0, FIELD_HOLD_NONE, 0, kDateRuleId},
    {kPageNo, BLOCK_FIELD(bPageNo), FIELD_SHOW_BOOLEAN, 0, 0, FIELD_HOLD_NONE, 0, kPageNoRuleId,
     StorePageNoCheck},
};
static_assert(sizeof(DATETIMEPAGENO::bNumberingPRN) == 1 && sizeof(DATETIMEPAGENO::bPageNo) == 1);
#undef BLOCK_FIELD

// The check boxes rebuild no hint line of their own: Refresh follows each.
const FieldPage kChecksFieldPage = {0, DialogTip, nullptr};

void OnCheck(HWND hDlg, int nId) {
  const FieldMember* m = FindFieldMember(kChecks, nId);
  if (!Oem(hDlg) || !m) return;
  RunFieldChange(hDlg, Page(hDlg), kChecksFieldPage, *m);
  Refresh(hDlg);
}

void OnNumberEdit(HWND hDlg, const NumberField& f) {
  OEMDEV* p = Oem(hDlg);
  if (!p || g_bWriting) return;
  WCHAR text[65] = {};
  GetDlgItemTextW(hDlg, f.nEdit, text, 65);
  FilterNumericEdit(hDlg, f.nEdit, text, FALSE, FALSE);
  BOOL read = FALSE;
  const LONG v = static_cast<LONG>(GetDlgItemInt(hDlg, f.nEdit, &read, TRUE));
  const LONG kept = Value(p, f);
  const bool stored = read && v >= f.pfnMin() && v <= f.pfnMax();
  GuardFieldChange(
      hDlg, g_hTip, static_cast<WORD>(f.nEdit), FieldOf(p, f.offset), f.size,
      [&] {
        if (stored) WriteField(FieldOf(p, f.offset), f.size, v);
        return !TakeRulesEditFlag(Page(hDlg)) && stored;
      },
      [&] { WriteNumber(hDlg, f.nEdit, kept); });
  Refresh(hDlg);
}

void OnDateEdit(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  SheetWorkArea* work = page ? GetSheetWorkArea(page) : nullptr;
  if (!work) return;
  work->DateTimeDlgTarget = DATETIME_EDIT_TARGET_PAGE_EDIT;
  if (OpenDateTimeDlg(hDlg, page) == 1) Refresh(hDlg);
}

void OnDefault(HWND hDlg) {
  FocusDlgItemOnce(hDlg, DETAIL_DEFAULT_BUTTON);
  OEMDEV* p = Oem(hDlg);
  const OEMDEV* d = Page(hDlg) ? LoadSheetDefaultOemDev(Page(hDlg)) : nullptr;
  if (!p || !d) return;
  // Every field of the block but the page-number format and the chapter number (the date format
  // is a record of its own and stays).
  static const std::pair<size_t, size_t> kFields[] = {
      {offsetof(DATETIMEPAGENO, bDateTime), 1},       {offsetof(DATETIMEPAGENO, nDT_PagetoPrint), 2},
      {offsetof(DATETIMEPAGENO, nDT_Color), 2},       {offsetof(DATETIMEPAGENO, nDT_Position), 2},
      {offsetof(DATETIMEPAGENO, bPageNo), 1},         {offsetof(DATETIMEPAGENO, nPN_StartPage), 4},
      {offsetof(DATETIMEPAGENO, nPN_StartNum), 4},    {offsetof(DATETIMEPAGENO, bPN_PrintCoverCK), 1},
      {offsetof(DATETIMEPAGENO, nPN_PrintCover), 2},  {offsetof(DATETIMEPAGENO, nPN_PrintNumColor), 2},
      {offsetof(DATETIMEPAGENO, nPN_PrintNumPos), 2}, {offsetof(DATETIMEPAGENO, bNumberingPRN), 1},
      {offsetof(DATETIMEPAGENO, nNM_StartNumPRN), 2}, {offsetof(DATETIMEPAGENO, nNM_DensityPRN), 2},
      {offsetof(DATETIMEPAGENO, nNM_TextSizePRN), 2}};
  for (const auto& [offset, size] : kFields)
    std::memcpy(FieldOf(p, offset), reinterpret_cast<const BYTE*>(&d->DateTimePageNo) + offset, size);
  ShowValues(hDlg, p);
  Refresh(hDlg);
}

// A list's row into its field; FALSE (focus on the list) without a selection.
BOOL StoreList(HWND hDlg, OEMDEV* p, const ListField& l) {
  LONG v = 0;
  if (!ComboGetSelectedRowValue(hDlg, l.nId, &v)) {
    FocusDlgItem(hDlg, l.nId);
    return FALSE;
  }
  WriteField(FieldOf(p, l.offset), sizeof(SHORT), v);
  return TRUE;
}

// The edit's number into its field; FALSE (message, focus on the edit) when missing or out of range.
BOOL StoreNumber(HWND hDlg, OEMDEV* p, const NumberField& f) {
  BOOL read = FALSE;
  const LONG v = static_cast<LONG>(GetDlgItemInt(hDlg, f.nEdit, &read, TRUE));
  const LONG lMin = f.pfnMin(), lMax = f.pfnMax();
  if (!read || v < lMin || v > lMax) {
    ShowMessageById(hDlg, 1, 2, f.lRangeMessage, MB_ICONWARNING, lMin, lMax);
    FocusDlgItem(hDlg, f.nEdit);
    return FALSE;
  }
  WriteField(FieldOf(p, f.offset), f.size, v);
  return TRUE;
}

void OnOk(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!Page(hDlg) || !p) return;
  NumberingCheckStep(hDlg, p);
  if (!StoreList(hDlg, p, kLists[0]) || !StoreList(hDlg, p, kLists[1])) return;
  if (Block(p).bNumberingPRN == 1 && !StoreNumber(hDlg, p, kNumStartField)) return;
  Block(p).bDateTime = Checked(hDlg, kDate) ? 1 : 0;
  if (!StoreList(hDlg, p, kLists[2])) return;
  PageNumberCheckStep(hDlg, p);
  if (Block(p).bPageNo == 1 && !StoreNumber(hDlg, p, kPageStartField)) return;
  if (!StoreList(hDlg, p, kLists[3])) return;
  EndDialog(hDlg, 1);
}

void InitDialog(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  Begin(hDlg, pPage, kId);
  g_hTip = CreateToolWnd(hDlg);
  StoreStopIconRect(hDlg, InfoIconTable);
  RunRules(hDlg);
  Hints(hDlg, kId);
  OEMDEV* p = Oem(hDlg);
  if (OEMDEV* snapshot = pPage ? GetSheetOemDevSnapshot(pPage) : nullptr)
    if (p) std::memcpy(snapshot, p, sizeof(OEMDEV));
  for (const NumberField* f : {&kPageStartField, &kNumStartField}) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(f->pfnMax()));
    EditLimitText(hDlg, f->nEdit, static_cast<LONG>(std::strlen(digits)));
    SpinSetBase(hDlg, f->nSpin, 10);
    SpinSetRange32(hDlg, f->nSpin, f->pfnMax(), f->pfnMin());
  }
  for (const ListField& l : kLists) FillOptionCombo(hDlg, l.nId, l.pszTable);
  if (p) ShowValues(hDlg, p);
  Refresh(hDlg);
}

}  // namespace

INT_PTR CALLBACK NumberingDateTimePageEditDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  if (CallDeviceDialogHook(kId, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  PageComboProc(hDlg, uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      switch (item->CtlID) {
        case kDatePos:
        case kPagePos:
          DrawStampPositionItem(hDlg, item);
          return 1;
        case 2603:
        case 2541:
        case 2195:
        case 2196:
        case 2236:
          DrawStopInfoIconItem(hDlg, item);
          return 1;
        default:
          return 0;
      }
    }
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (m->CtlType == ODT_COMBOBOX && (m->CtlID == kDatePos || m->CtlID == kPagePos)) {
        m->itemHeight = 32;
        return 1;
      }
      return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kHelpIds);
      return 0;
    case WM_INITDIALOG:
      InitDialog(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
          OnOk(hDlg);
          return 1;
        case IDCANCEL:
          return CancelDialogRestore(hDlg, Page(hDlg));
        case 9:
          ShowHelp(hDlg, HELP_CONTEXT, kHelpTopic);
          return 1;
        case DETAIL_DEFAULT_BUTTON:
          OnDefault(hDlg);
          return 1;
        case kDateEdit:
          OnDateEdit(hDlg);
          return 1;
        case kNumbering:
        case kDate:
        case kPageNo:
          OnCheck(hDlg, static_cast<int>(wParam));
          return 1;
        case MAKEWPARAM(kNumStart, EN_CHANGE):
          OnNumberEdit(hDlg, kNumStartField);
          return 1;
        case MAKEWPARAM(kPageStart, EN_CHANGE):
          OnNumberEdit(hDlg, kPageStartField);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}
