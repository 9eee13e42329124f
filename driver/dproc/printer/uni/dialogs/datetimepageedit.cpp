// The date, time and page edit dialogs behind the Overlay page's Date/Time Setting button: 2055
// (DateTimePage_DlgType 1: date format, colours, positions, cover numbering, page-number format)
// and 191 (any other type but 4: date pages, start page and number, pages to skip). One procedure
// serves both; the dialog's id (2055 or 191) follows the model's type everywhere.
#include <climits>
#include <initializer_list>
#include <cstring>

#include "dialogs/datetimedlgs.h"
#include "dialogs/detailframe.h"
#include "dialogs/itemdrawing.h"
#include "dialogs/layoutdlgshared.h"
#include "controllimits.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/fieldchange.h"
#include "framework/helpsupport.h"
#include "framework/numtext.h"
#include "framework/pagehooks.h"
#include "framework/queries.h"
#include "messagetables.h"
#include "modeldata/capability.h"
#include "modeldata/optiontables.h"
#include "pages/pagerefresh.h"
#include "settings/devcaps.h"
#include "settings/engine.h"
#include "settings/featurecontrol.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/ruleenv.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "startup.h"

using namespace layoutdlg;

LONG PageNumStartNumLimits[2] = {0, 0};

namespace {

// Controls.
constexpr int kDateGroup = 1703, kPageGroup = 1704, kDate = 2237, kDateIcon = 2195, kPageIcon = 2196,
              kStartPageIcon = 2236;
// ShowDpeDateTimeSample writes to the sample control by its plain number 2059, so a new id here
// must be changed there as well.
constexpr int kFormatLabel = 2058, kFormatSample = 2059, kDateEdit = 2060, kPagesLabel = 1041, kPages = 2238;
constexpr int kDateColourLabel = 2063, kDateColour = 2064, kDatePosLabel = 2065, kDatePos = 2066;
constexpr int kPageNo = 2239, kSkipLabel = 2573;
constexpr int kStartPageLabel = 1604, kStartPage = 2240, kStartPageSpin = 1376, kStartPageRange = 1390;
constexpr int kStartNumLabel = 1606, kStartNum = 2241, kStartNumSpin = 1378, kStartNumRange = 1392;
constexpr int kNumFormatLabel = 2548, kNumFormat = 2549, kNumFormatEdit = 2550;
constexpr int kCoverCheck = 2077, kCover = 1051, kNumColourLabel = 2079, kNumColour = 2080,
              kNumPosLabel = 2081, kNumPos = 2082;

// The Date and Page Number check boxes are checked by the rules as this dialog's own controls: the
// Overlay page's controls for the same bytes (2113, 2114) are bound to the page alone, so under their
// ids no rule would see the change.
constexpr WORD kDateRule = kDate, kPageNoRule = kPageNo;

HWND g_hPageEditTip = nullptr;

#define NO_HELP 0xFFFFFFFFu

// Without device capabilities the type is 0, which leads to the plain dialog 191.
LONG DlgType() {
  return g_pCmnDevCap ? g_pCmnDevCap->DateTimePage_DlgType : 0;
}
// The fallback is 1 here, not 0, so without capabilities the start number keeps its own edit.
LONG PageNumberType() {
  return g_pCmnDevCap ? g_pCmnDevCap->PageNumberType : 1;
}
// Worked out anew on each call and used for the hook, the rules, the hints and the help, so they
// agree. Type 4 would give 191 here, but OpenPageEditDlg sends that type to the numbering
// procedure.
WORD DialogId() {
  return DlgType() == 1 ? DATETIME_PAGE_EDIT_DLG_ID : DATETIME_PAGE_EDIT_PLAIN_DLG_ID;
}
bool Full() {
  return DialogId() == DATETIME_PAGE_EDIT_DLG_ID;
}
// The start number is taken from 2241 by the edit and by OK.
bool StartNumStored() {
  // With DlgType 1 and PageNumberType 2 this is false: InitDialog hides the edit, and the number
  // is set in the page number start dialog instead.
  return PageNumberType() == 1 || DlgType() == 2;
}

const OptionEntry* SelectedRow(HWND hDlg, int nId) {
  const LRESULT sel = ComboGetCurSel(hDlg, nId);
  if (sel < 0) return nullptr;
  const LRESULT data = ComboGetItemData(hDlg, nId, static_cast<LONG>(sel));
  // Item data of 0 also counts as no selection, so callers may use a returned row without a
  // further test.
  return data == CB_ERR || data == 0 ? nullptr : reinterpret_cast<const OptionEntry*>(data);
}

void Fill(HWND hDlg, int nId, const char* pszTable) {
  // InitDialog asks for the lists of both templates; one that the shown template lacks is passed
  // over.
  if (!GetDlgItem(hDlg, nId)) return;
  ComboResetContent(hDlg, nId);
  const BuiltInOptionTable* t = FindBuiltInOptionTable(pszTable);
  for (DWORD i = 0, n = t ? CountOptionRows(t) : 0; i < n; ++i) {
    OptionEntry* row = OptionTableRow(t, i);
    WCHAR name[OPTION_NAME_SIZE];
    std::memcpy(name, row->szName, sizeof name);
    name[OPTION_NAME_SIZE - 1] = 0;
    const LRESULT at = ComboAddString(hDlg, nId, name);
    if (at < 0) break;
    // Stored at the index the list returned, which in a sorted list can differ from i. SelectedRow
    // relies on this pointer.
    ComboSetItemData(hDlg, nId, static_cast<LONG>(at), reinterpret_cast<LONG_PTR>(row));
  }
}

// The fields behind the lists, read and written by value (the block is packed).
BYTE* ListFieldBytes(DATETIMEPAGENO* b, int nId) {
  // A list that is missing here reads as 0 and is silently not stored, so a new list needs a case
  // of its own.
  switch (nId) {
    case kPages:
      return reinterpret_cast<BYTE*>(&b->nDT_PagetoPrint);
    case kDateColour:
      return reinterpret_cast<BYTE*>(&b->nDT_Color);
    case kDatePos:
      return reinterpret_cast<BYTE*>(&b->nDT_Position);
    case kCover:
      return reinterpret_cast<BYTE*>(&b->nPN_PrintCover);
    case kNumColour:
      return reinterpret_cast<BYTE*>(&b->nPN_PrintNumColor);
    case kNumPos:
      return reinterpret_cast<BYTE*>(&b->nPN_PrintNumPos);
    default:
      return nullptr;
  }
}

// The 16-bit list fields lie at odd places of the packed record: read and written bytewise.
SHORT GetListField(DATETIMEPAGENO* b, int nId) {
  SHORT value = 0;
  if (const BYTE* p = ListFieldBytes(b, nId)) std::memcpy(&value, p, sizeof value);
  return value;
}
void SetListField(DATETIMEPAGENO* b, int nId, SHORT value) {
  if (BYTE* p = ListFieldBytes(b, nId)) std::memcpy(p, &value, sizeof value);
}

// Null when the sheet has no working settings; the handlers test for it before they touch a field.
DATETIMEPAGENO* Block(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  return p ? &p->DateTimePageNo : nullptr;
}

void SetInt(HWND hDlg, int nId, LONG lValue) {
  SetDlgItemInt(hDlg, nId, static_cast<UINT>(lValue), TRUE);
}

// The edits' text is written by the dialog itself: its change notification skips the rules.
void Rewrite(HWND hDlg, int nId, LONG lValue) {
  // Setting the text raises EN_CHANGE before SetInt returns, so OnStartEdit runs while the flag is
  // up. The flag is cleared afterwards so that the next real keystroke is not taken for the
  // dialog's own text.
  LPPROPSHEETPAGEW page = Page(hDlg);
  if (SheetWorkArea* w = page ? GetSheetWorkArea(page) : nullptr) w->DlgEditFlags |= SHEET_EDIT_FROM_RULES;
  SetInt(hDlg, nId, lValue);
  if (SheetWorkArea* w = page ? GetSheetWorkArea(page) : nullptr) w->DlgEditFlags &= ~SHEET_EDIT_FROM_RULES;
}

// With bStartNum false the start-number edit keeps its text; OnDefault uses that where the number
// does not belong to this dialog.
void ShowValues(HWND hDlg, bool bStartNum) {
  DATETIMEPAGENO* b = Block(hDlg);
  if (!b) return;
  Check(hDlg, kDate, b->bDateTime != 0);
  // Lists that template 191 does not have are skipped.
  for (int id : {kPages, kDateColour, kDatePos, kCover, kNumColour, kNumPos})
    if (GetDlgItem(hDlg, id)) ComboSelectRowByValue(hDlg, id, GetListField(b, id));
  Check(hDlg, kPageNo, b->bPageNo != 0);
  // Through Rewrite, because plain text setting would send the shown value through the rules as if
  // it had been typed.
  Rewrite(hDlg, kStartPage, b->nPN_StartPage);
  if (bStartNum) Rewrite(hDlg, kStartNum, b->nPN_StartNum);
  if (Full()) Check(hDlg, kCoverCheck, b->bPN_PrintCoverCK != 0);
  if (Full() && PageNumberType() == 2) SetPageNumberPreviewText(hDlg, Page(hDlg), kNumFormat);
}

// Enables the control when wanted and no rule greys it on this dialog; the state set.
BOOL RuleEnable(HWND hDlg, int nId, BOOL bWanted) {
  // The returned state is what the rules allowed, not what was wanted; Refresh passes it on to the
  // labels, so a label never looks enabled beside a greyed control.
  return EnableControlByRule(hDlg, DialogId(), static_cast<WORD>(nId), g_pFeatureControlTable, bWanted);
}

void Give(HWND hDlg, BOOL bState, std::initializer_list<int> ids) {
  for (int id : ids) EnableDlgItem(hDlg, id, bState);
}

// Sets the enabled state of the controls from the stored block, so handlers store first and call
// this last. The order inside matters: the date and page number switches and the rules come first,
// then the read-only and mono steps, which only disable and must have the last word.
void Refresh(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  DATETIMEPAGENO* b = Block(hDlg);
  if (!page || !b) return;
  ShowDpeDateTimeSample(hDlg, page);
  const BOOL bDate = b->bDateTime != 0;
  if (Full()) {
    Give(hDlg, RuleEnable(hDlg, kFormatSample, bDate), {kFormatLabel});
    RuleEnable(hDlg, kDateEdit, bDate);
    Give(hDlg, RuleEnable(hDlg, kPages, bDate), {kPagesLabel});
    Give(hDlg, RuleEnable(hDlg, kDateColour, bDate), {kDateColourLabel});
    Give(hDlg, RuleEnable(hDlg, kDatePos, bDate), {kDatePosLabel});
  } else {
    Give(hDlg, RuleEnable(hDlg, kPages, bDate), {kPagesLabel});
  }
  const BOOL bPage = b->bPageNo != 0;
  Give(hDlg, RuleEnable(hDlg, kStartPage, bPage), {kStartPageLabel, kStartPageSpin, kStartPageRange});
  // Just one of the two start-number editors is handled in the full dialog: the edit for
  // PageNumberType 1, the format preview with its button for type 2. The plain dialog uses the
  // edit.
  if (!Full() || PageNumberType() == 1)
    Give(hDlg, RuleEnable(hDlg, kStartNum, bPage), {kStartNumLabel, kStartNumSpin, kStartNumRange});
  if (Full() && PageNumberType() == 2)
    Give(hDlg, RuleEnable(hDlg, kNumFormat, bPage), {kNumFormatLabel, kNumFormatEdit});
  // In the full dialog the cover list also needs its check box: with page numbers on and the box
  // clear, the list is greyed. In the plain dialog the page number switch and the rules are
  // enough.
  if (RuleEnable(hDlg, kCoverCheck, bPage))
    EnableDlgItem(hDlg, kCover, !Full() || Checked(hDlg, kCoverCheck));
  else
    EnableDlgItem(hDlg, kCover, FALSE);
  if (Full()) {
    Give(hDlg, RuleEnable(hDlg, kNumColour, bPage), {kNumColourLabel});
    Give(hDlg, RuleEnable(hDlg, kNumPos, bPage), {kNumPosLabel});
  }
  // OK and Cancel are not in this list, so a read-only sheet can be looked at and closed.
  if (!CanEditDocSettings(page)) {
    for (int id : {kDateGroup,      kDate,      kFormatLabel,         kFormatSample,
                   kPagesLabel,     kPages,     kDateColourLabel,     kDateColour,
                   kDatePosLabel,   kDatePos,   kPageGroup,           kPageNo,
                   kStartPageLabel, kStartPage, kStartPageSpin,       kStartPageRange,
                   kStartNumLabel,  kStartNum,  kStartNumSpin,        kStartNumRange,
                   kCoverCheck,     kCover,     kNumColourLabel,      kNumColour,
                   kNumPosLabel,    kNumPos,    DETAIL_DEFAULT_BUTTON})
      EnableDlgItem(hDlg, id, FALSE);
  }
  // A mono printer has no use for the colour lists, so they are greyed even when the date or page
  // number is on.
  if (IsMonoDriver(GetSheetPrinter(page), GetSheetPrinterName(page)))
    Give(hDlg, FALSE, {kDateColourLabel, kDateColour, kNumColourLabel, kNumColour});
}

LONG Rules(HWND hDlg, WORD wControlId) {
  return CheckPageRules(hDlg, g_hPageEditTip, wControlId);
}
void Hints(HWND hDlg) {
  BuildHintTexts(hDlg, Page(hDlg), DialogId(), 1);
}

// The edit's digits as a number; FALSE when it holds none or more than a LONG takes.
BOOL ReadNumber(HWND hDlg, int nId, LONG* pValue) {
  // Room for 64 characters and the terminator; longer text is cut by the call.
  WCHAR text[65] = {};
  GetDlgItemTextW(hDlg, nId, text, 65);
  if (!text[0]) return FALSE;
  long long v = 0;
  // A sign, a blank or a letter ends the reading with FALSE, and *pValue is then left as it was.
  for (const WCHAR* c = text; *c; ++c) {
    if (*c < u'0' || *c > u'9') return FALSE;
    v = v * 10 + (*c - u'0');
    // Tested after each digit, so v is at most 2147483647 before the next step and v * 10 + 9
    // cannot overflow a long long. The text 2147483648 fails at its last digit.
    if (v > LONG_MAX) return FALSE;
  }
  *pValue = static_cast<LONG>(v);
  return TRUE;
}

// The page-number check step (the check box's change and OK): page numbers on or off; when off,
// start values the edits hold outside their ranges are replaced by the defaults. The start-number
// edit is judged only where it is the start number's editor: otherwise its text may be older than a
// number set in the page number start dialog.
void PageNumberCheckStep(HWND hDlg) {
  DATETIMEPAGENO* b = Block(hDlg);
  LPPROPSHEETPAGEW page = Page(hDlg);
  if (!b || !page) return;
  b->bPageNo = Checked(hDlg, kPageNo) ? 1 : 0;
  // While page numbers are on, the edits are left alone; OnOk then judges them and warns.
  if (b->bPageNo) return;
  const OEMDEV* d = LoadSheetDefaultOemDev(page);
  struct Row {
    int nEdit;
    LONG lMin, lMax;
    LONG DATETIMEPAGENO::*field;
    bool bUsed;
  };
  const Row rows[] = {
      {kStartPage, GetPageNumStartPageMin(), GetPageNumStartPageMax(), &DATETIMEPAGENO::nPN_StartPage, true},
      {kStartNum, GetDpePageNumStartNumMin(), GetDpePageNumStartNumMax(), &DATETIMEPAGENO::nPN_StartNum,
       StartNumStored()}};
  for (const Row& r : rows) {
    // Without loaded defaults there is nothing to put in place of a bad value, so both edits are
    // left as they are.
    if (!r.bUsed || !d) continue;
    // An empty edit, or one whose text is no number, gives 0 here and is judged like a typed 0.
    const UINT shown = GetDlgItemInt(hDlg, r.nEdit, nullptr, FALSE);
    if (shown >= static_cast<UINT>(r.lMin) && shown <= static_cast<UINT>(r.lMax)) continue;
    // The member pointer names the same field in the default block and in the working block. The
    // field is set before the edit is rewritten, so record and text agree when the rules run.
    b->*r.field = d->DateTimePageNo.*r.field;
    Rewrite(hDlg, r.nEdit, b->*r.field);
    Rules(hDlg, 0);
    Hints(hDlg);
    MarkEasySetModified(hDlg, Oem(hDlg));
  }
}

LONG StorePageNoCheck(HWND hDlg, LPPROPSHEETPAGEW, int) {
  PageNumberCheckStep(hDlg);
  return 1;
}
// Given as a function because the tooltip window exists only after InitDialog, while
// kPageEditFieldPage is a constant set up before that.
HWND PageEditTip(HWND, LPPROPSHEETPAGEW) {
  return g_hPageEditTip;
}

// Expands to two values, the field's offset counted from the start of OEMDEV, not of the block,
// and its size in bytes. The members using it must keep both in this place.
#define BLOCK_FIELD(name) \
  offsetof(OEMDEV, DateTimePageNo.name), static_cast<BYTE>(sizeof(DATETIMEPAGENO::name))

// The check boxes and colour lists and their fields of the block; a colour list without a row
// chosen asks nothing. The page-number check box's store is the page-number check step.
const FieldMember kMembers[] = {
    {kDate, BLOCK_FIELD(bDateTime), FIELD_SHOW_BOOLEAN, 0, 0, FIELD_HOLD_NONE, 0, kDateRule},
    {kPageNo, BLOCK_FIELD(bPageNo), FIELD_SHOW_BOOLEAN, 0, 0, FIELD_HOLD_NONE, 0, kPageNoRule,
     StorePageNoCheck},
    {kDateColour, BLOCK_FIELD(nDT_Color), FIELD_LIST | FIELD_ASK_WHEN_STORED},
    {kNumColour, BLOCK_FIELD(nPN_PrintNumColor), FIELD_LIST | FIELD_ASK_WHEN_STORED},
};
// Stops the build when a field behind the table changes size: the check boxes are stored as one
// byte, the colour lists as two.
static_assert(sizeof(DATETIMEPAGENO::nDT_Color) == 2 && sizeof(DATETIMEPAGENO::bDateTime) == 1);
#undef BLOCK_FIELD

// The dialog's changes rebuild no hint line of their own: Refresh follows each.
const FieldPage kPageEditFieldPage = {0, PageEditTip, nullptr};

// Shared by the two check boxes and the two colour lists; a control that has no row in kMembers is
// ignored.
void OnMemberChange(HWND hDlg, int nId) {
  const FieldMember* m = FindFieldMember(kMembers, nId);
  if (!Block(hDlg) || !m) return;
  RunFieldChange(hDlg, Page(hDlg), kPageEditFieldPage, *m);
  Refresh(hDlg);
}

void OnStartEdit(HWND hDlg, int nId) {
  DATETIMEPAGENO* b = Block(hDlg);
  LPPROPSHEETPAGEW page = Page(hDlg);
  if (!b || !page) return;
  WCHAR text[65] = {};
  GetDlgItemTextW(hDlg, nId, text, 65);
  // The length before filtering. FilterNumericEdit shortens text when it removes something, so
  // comparing lengths tells whether the edit was written back.
  const int typed = lstrlenW(text);
  FilterNumericEdit(hDlg, nId, text, FALSE, FALSE);
  // A cut text was written back: its own change notification did the rest.
  if (lstrlenW(text) != typed) return;
  // Both start edits share the code below; the member pointer decides which field is kept, stored
  // and restored.
  LONG DATETIMEPAGENO::*field =
      nId == kStartPage ? &DATETIMEPAGENO::nPN_StartPage : &DATETIMEPAGENO::nPN_StartNum;
  // Needed for the undo step, which writes it back through Rewrite so that the restored text does
  // not ask the rules again.
  const LONG kept = b->*field;
  // Asked whether or not a number was stored, unless the rules wrote the text themselves.
  GuardFieldChange(
      hDlg, g_hPageEditTip, static_cast<WORD>(nId), &(b->*field),
      [&] {
        LONG value = 0;
        // A number outside its range, or an empty edit, is not stored: the field keeps its last
        // good value while the user is still typing. With a range from 1 to 999, typing 1000 over
        // 100 leaves 100 in the field, and only OnOk warns.
        if (ReadNumber(hDlg, nId, &value)) {
          if (nId == kStartPage) {
            if (value >= GetPageNumStartPageMin() && value <= GetPageNumStartPageMax())
              b->nPN_StartPage = value;
          } else if (StartNumStored() && value >= GetDpePageNumStartNumMin() &&
                     value <= GetDpePageNumStartNumMax()) {
            b->nPN_StartNum = value;
          }
        }
        // False when the text came from Rewrite, so the rules are not asked about a value the
        // dialog set itself.
        return !TakeRulesEditFlag(page);
      },
      [&] { Rewrite(hDlg, nId, kept); });
  Refresh(hDlg);
}

// Does not store the check box: Refresh reads it straight from the control, and bPN_PrintCoverCK
// is written by OnOk. What is stored here is the row chosen in the cover list, if there is one.
void OnCoverCheck(HWND hDlg) {
  DATETIMEPAGENO* b = Block(hDlg);
  if (!b) return;
  if (const OptionEntry* row = SelectedRow(hDlg, kCover)) b->nPN_PrintCover = static_cast<SHORT>(row->nValue);
  Refresh(hDlg);
}

void OnDateEdit(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  SheetWorkArea* w = page ? GetSheetWorkArea(page) : nullptr;
  if (!w) return;
  // Must be set before the format dialog opens, since that dialog looks up its record by this
  // value each time.
  w->DateTimeDlgTarget = DATETIME_EDIT_TARGET_PAGE_EDIT;
  // After Cancel there is nothing to redraw, because the format dialog has put the working
  // settings back from its own copy.
  if (OpenDateTimeDlg(hDlg, page) == 1) Refresh(hDlg);
}

void OnPageNumFormat(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  DATETIMEPAGENO* b = Block(hDlg);
  if (!page || !b) return;
  // The other dialog takes its limits from this shared array, so they have to be in place before
  // it opens.
  PageNumStartNumLimits[0] = GetDpePageNumStartNumMin();
  PageNumStartNumLimits[1] = GetDpePageNumStartNumMax();
  if (OpenPageNumStartNumDlg(hDlg, page) != 1) return;
  // The rules run before the edit and the preview are rewritten, so what they change is shown too.
  Rules(hDlg, 0);
  Rewrite(hDlg, kStartPage, b->nPN_StartPage);
  SetPageNumberPreviewText(hDlg, page, kNumFormat);
  Refresh(hDlg);
}

void OnDefault(HWND hDlg) {
  FocusDlgItemOnce(hDlg, DETAIL_DEFAULT_BUTTON);
  DATETIMEPAGENO* b = Block(hDlg);
  const OEMDEV* d = Page(hDlg) ? LoadSheetDefaultOemDev(Page(hDlg)) : nullptr;
  if (!b || !d) return;
  const DATETIMEPAGENO& f = d->DateTimePageNo;
  // Copied field by field rather than as a block, because the start number is restored only under
  // the condition below.
  b->bDateTime = f.bDateTime;
  b->nDT_PagetoPrint = f.nDT_PagetoPrint;
  b->nDT_Color = f.nDT_Color;
  b->nDT_Position = f.nDT_Position;
  b->bPageNo = f.bPageNo;
  b->nPN_StartPage = f.nPN_StartPage;
  // False for the full dialog with a PageNumberType other than 1: the number is not edited there,
  // so neither the field nor the text is reset. The same flag goes to ShowValues to keep the two
  // in step.
  const bool bStartNum = !Full() || PageNumberType() == 1;
  if (bStartNum) b->nPN_StartNum = f.nPN_StartNum;
  b->bPN_PrintCoverCK = f.bPN_PrintCoverCK;
  b->nPN_PrintCover = f.nPN_PrintCover;
  b->nPN_PrintNumColor = f.nPN_PrintNumColor;
  b->nPN_PrintNumPos = f.nPN_PrintNumPos;
  ShowValues(hDlg, bStartNum);
  Refresh(hDlg);
}

// A list's selection into its field; FALSE (focus on the list) without one.
BOOL StoreList(HWND hDlg, int nId) {
  const OptionEntry* row = SelectedRow(hDlg, nId);
  if (!row) {
    FocusDlgItem(hDlg, nId);
    return FALSE;
  }
  // Block is not tested here, so a caller must have checked it, as OnOk does at its start.
  SetListField(Block(hDlg), nId, static_cast<SHORT>(row->nValue));
  return TRUE;
}

// A start value from its edit; FALSE (warning shown, focus on the edit) when missing or outside.
BOOL StoreStart(HWND hDlg, int nId, LONG lMin, LONG lMax, LONG lMessage, LONG* pField) {
  LONG value = 0;
  // The number is read first; only a readable one is compared with the limits. The field is
  // written after all tests, so a refused value does not reach it.
  if (!ReadNumber(hDlg, nId, &value) || value < lMin || value > lMax) {
    // The limits are passed along for the message text.
    ShowMessageById(hDlg, 1, 2, lMessage, MB_ICONWARNING, lMin, lMax);
    FocusDlgItem(hDlg, nId);
    return FALSE;
  }
  *pField = value;
  return TRUE;
}

// Fields are stored one after the other, and the first one that is missing or out of range ends
// the run with the dialog still open. What was stored up to then stays in the working settings,
// until a later OK completes it or Cancel restores the snapshot.
void OnOk(HWND hDlg) {
  DATETIMEPAGENO* b = Block(hDlg);
  if (!b) return;
  b->bDateTime = Checked(hDlg, kDate) ? 1 : 0;
  if (!StoreList(hDlg, kPages)) return;
  // The colour and position lists are asked for only in the full dialog; in 191, which lacks them,
  // a missing selection would keep OK from ever closing the dialog.
  if (Full() && (!StoreList(hDlg, kDateColour) || !StoreList(hDlg, kDatePos))) return;
  // Has to come before the start values are checked: with page numbers off it replaces values
  // outside their ranges by the defaults, so a leftover bad number does not hold up OK with a
  // warning.
  PageNumberCheckStep(hDlg);
  LONG value = 0;
  if (!StoreStart(hDlg, kStartPage, GetPageNumStartPageMin(), GetPageNumStartPageMax(), 97, &value)) return;
  b->nPN_StartPage = value;
  // Where the number belongs to the page number start dialog, the edit is hidden and its text may
  // be out of date, so it is not read.
  if (StartNumStored()) {
    if (!StoreStart(hDlg, kStartNum, GetDpePageNumStartNumMin(), GetDpePageNumStartNumMax(), 98, &value))
      return;
    b->nPN_StartNum = value;
  }
  b->bPN_PrintCoverCK = Checked(hDlg, kCoverCheck) ? 1 : 0;
  if (!StoreList(hDlg, kCover)) return;
  if (Full() && (!StoreList(hDlg, kNumColour) || !StoreList(hDlg, kNumPos))) return;
  EndDialog(hDlg, 1);
}

// The number of characters of a value's decimal text.
LONG Digits(LONG lValue) {
  // Sixteen places are enough for the longest LONG, -2147483648, with 11 characters and the
  // terminator.
  WCHAR text[16];
  wsprintfW(text, u"%d", lValue);
  return lstrlenW(text);
}

void HideItem(HWND hDlg, int nId) {
  ShowDlgItem(hDlg, nId, FALSE);
}

void InitDialog(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const WORD id = DialogId();
  Begin(hDlg, pPage, id);
  g_hPageEditTip = CreateToolWnd(hDlg);
  StoreStopIconRect(hDlg, InfoIconTable);
  // Runs before the snapshot is taken, so Cancel goes back to the settings as the rules left them
  // at opening.
  Rules(hDlg, 0);
  Hints(hDlg);
  OEMDEV* p = pPage ? GetSheetOemDev(pPage) : nullptr;
  // The copy Cancel restores from; it has to be made before the user can change a value.
  if (OEMDEV* snapshot = pPage ? GetSheetOemDevSnapshot(pPage) : nullptr)
    if (p) std::memcpy(snapshot, p, sizeof(OEMDEV));
  struct Edit {
    int nEdit, nSpin;
    LONG lMin, lMax;
  };
  for (const Edit& e :
       {Edit{kStartPage, kStartPageSpin, GetPageNumStartPageMin(), GetPageNumStartPageMax()},
        Edit{kStartNum, kStartNumSpin, GetDpePageNumStartNumMin(), GetDpePageNumStartNumMax()}}) {
    // The edit takes as many digits as the largest value has: a maximum of 999 gives 3. Larger
    // numbers of the same length, or too small ones, are left to the range checks.
    EditLimitText(hDlg, e.nEdit, Digits(e.lMax));
    SpinSetBase(hDlg, e.nSpin, 10);
    // The 32-bit form takes the lower limit in wParam and the upper in lParam, and is not bound to
    // the 16-bit range of UDM_SETRANGE.
    SendDlgItemMessageW(hDlg, e.nSpin, UDM_SETRANGE32, static_cast<WPARAM>(e.lMin),
                        static_cast<LPARAM>(e.lMax));
  }
  Fill(hDlg, kPages, "DPE_DateTimePagetoPrint");
  Fill(hDlg, kDateColour, "DPE_DateTimeColor");
  Fill(hDlg, kDatePos, "DPE_DateTimePosition");
  // The same control has a different meaning in each template, so its rows come from a different
  // table; the stored value is a row id of the table shown.
  Fill(hDlg, kCover, Full() ? "DPE_PageNumPrintCover" : "DPE_PageNumSkipPages");
  Fill(hDlg, kNumColour, "DPE_PageNumColor");
  Fill(hDlg, kNumPos, "DPE_PageNumPosition");
  // The lists are filled by now, so their rows can be selected. The start number is written even
  // if its edit is hidden just below.
  ShowValues(hDlg, true);
  Refresh(hDlg);
  if (Full()) {
    // Only the editor not in use is hidden; a PageNumberType other than 1 or 2 hides neither.
    if (PageNumberType() == 1)
      for (int c : {kNumFormatLabel, kNumFormat, kNumFormatEdit}) HideItem(hDlg, c);
    else if (PageNumberType() == 2)
      for (int c : {kStartNumLabel, kStartNum, kStartNumSpin, kStartNumRange}) HideItem(hDlg, c);
  }
  // Missing capabilities count as no colour support.
  if (!g_pCmnDevCap || g_pCmnDevCap->DateTimePageColor == 0)
    for (int c : {kDateColourLabel, kDateColour, kNumColourLabel, kNumColour}) HideItem(hDlg, c);
}

void Help(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Not a constant table, since its first id is that of the dialog itself and is known only at run
  // time. It is put in before the table is used.
  DWORD ids[] = {0,
                 4400,
                 kDate,
                 4410,
                 kDateGroup,
                 NO_HELP,
                 kFormatLabel,
                 4420,
                 kDateEdit,
                 4430,
                 kPagesLabel,
                 4440,
                 kPages,
                 4440,
                 kDateColourLabel,
                 4450,
                 kDateColour,
                 4450,
                 kDatePosLabel,
                 4460,
                 kDatePos,
                 4460,
                 kPageNo,
                 4500,
                 kPageGroup,
                 NO_HELP,
                 kStartPageLabel,
                 4510,
                 kStartPage,
                 4510,
                 kStartPageSpin,
                 4510,
                 kStartPageRange,
                 4510,
                 kStartNumLabel,
                 4520,
                 kStartNum,
                 4520,
                 kStartNumSpin,
                 4520,
                 kStartNumRange,
                 4520,
                 kCoverCheck,
                 4530,
                 kCover,
                 4530,
                 kNumColourLabel,
                 4540,
                 kNumColour,
                 4540,
                 kNumPosLabel,
                 4550,
                 kNumPos,
                 4550,
                 kNumFormatLabel,
                 4521,
                 kNumFormat,
                 4521,
                 kNumFormatEdit,
                 4522,
                 kSkipLabel,
                 4530,
                 DETAIL_DEFAULT_BUTTON,
                 9510,
                 0,
                 0};
  ids[0] = DialogId();
  ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, ids);
}

}  // namespace

LONG PageEditTemplateId(LONG lDateTimePageType) {
  // Type 4 is told apart here because DialogId knows only the two templates of this procedure.
  if (lDateTimePageType == 4) return NUMBERING_DATETIME_PAGE_EDIT_DLG_ID;
  return lDateTimePageType == 1 ? DATETIME_PAGE_EDIT_DLG_ID : DATETIME_PAGE_EDIT_PLAIN_DLG_ID;
}

INT_PTR OpenPageEditDlg(HWND hParent, LPPROPSHEETPAGEW pPage) {
  // Template and procedure are both chosen from this one id, so they cannot fall out of step.
  const LONG id = PageEditTemplateId(DlgType());
  return MyDialogBox(
      GetDlgResInst(), hParent, static_cast<int>(id),
      id == NUMBERING_DATETIME_PAGE_EDIT_DLG_ID ? NumberingDateTimePageEditDlgProc : DateTimePageEditDlgProc,
      reinterpret_cast<LPARAM>(pPage));
}

void ShowDpeDateTimeSample(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const OEMDEV* p = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!p) return;
  const DATETIMEFORMAT f = p->DPE_DateTime;
  WCHAR sample[64] = {};
  // On failure the control keeps its old text rather than being emptied.
  if (!BuildDateTimeSample(f.wDateFormat, f.bTimeFormat != 0, f.wTimeFormat, sample, 64)) return;
  SetDlgItemTextW(hDlg, 2059, sample);
}

void DrawStampPositionItem(HWND, const DRAWITEMSTRUCT* pItem) {
  DrawOptionRow(pItem, [](const DRAWITEMSTRUCT* item, const OptionEntry* row, const WCHAR* name) {
    // Cells 0, 2, ... 16 of the strip show the positions 1 to 9.
    const LONG cell = row->nValue >= 1 && row->nValue <= 9 ? 2 * row->nValue - 2 : 0;
    // Position 3 takes cell 2 * 3 - 2 = 4. A value outside 1 to 9 falls back to cell 0, the
    // picture of position 1.
    DrawOwnerItemImage(item, 1064, 1065, cell, name);
  });
}

INT_PTR CALLBACK DateTimePageEditDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  // The device hook comes before everything else; a message it takes reaches neither the combo
  // tracking nor the cases below.
  if (CallDeviceDialogHook(DialogId(), hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  // Gets each message that the hook leaves, ahead of the switch, so the tracking also sees
  // notifications that have no case here.
  PageComboProc(hDlg, uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      switch (item->CtlID) {
        case kDateColour:
        case kNumColour:
          DrawColorSwatchItem(hDlg, item);
          return 1;
        case kDatePos:
        case kNumPos:
          DrawStampPositionItem(hDlg, item);
          return 1;
        case kDateIcon:
        case kPageIcon:
        case kStartPageIcon:
          DrawStopInfoIconItem(hDlg, item);
          return 1;
        default:
          return 0;
      }
    }
    // For fixed-height owner-drawn combo boxes Windows sends this before WM_INITDIALOG, so nothing
    // here may rely on the page or on what InitDialog sets up.
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (m->CtlType != ODT_COMBOBOX) return 0;
      if (m->CtlID == kDateColour || m->CtlID == kNumColour) {
        m->itemHeight = 20;
        return 1;
      }
      if (m->CtlID == kDatePos || m->CtlID == kNumPos) {
        m->itemHeight = 32;
        return 1;
      }
      return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      Help(hDlg, uMsg, wParam, lParam);
      return 0;
    case WM_INITDIALOG:
      InitDialog(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_COMMAND:
      // The handlers work on the sheet's settings, so commands that arrive while no page is
      // attached are dropped.
      if (!Page(hDlg)) return 0;
      switch (wParam) {
        case IDOK:
          OnOk(hDlg);
          return 1;
        case IDCANCEL:
          // Counterpart of the snapshot made in InitDialog.
          return CancelDialogRestore(hDlg, Page(hDlg));
        case 9:
          ShowHelp(hDlg, HELP_CONTEXT, 4400);
          return 1;
        case DETAIL_DEFAULT_BUTTON:
          OnDefault(hDlg);
          return 1;
        case MAKEWPARAM(kDateEdit, BN_CLICKED):
          OnDateEdit(hDlg);
          return 1;
        case MAKEWPARAM(kCoverCheck, BN_CLICKED):
          OnCoverCheck(hDlg);
          return 1;
        case MAKEWPARAM(kDate, BN_CLICKED):
        case MAKEWPARAM(kPageNo, BN_CLICKED):
          OnMemberChange(hDlg, LOWORD(wParam));
          return 1;
        case MAKEWPARAM(kNumFormatEdit, BN_CLICKED):
          OnPageNumFormat(hDlg);
          return 1;
        // Taken when the choice is made (CBN_SELENDOK): the combo tracking has then let go of the
        // list, so a rule's change of another control cannot put the list's old item back.
        case MAKEWPARAM(kDateColour, CBN_SELENDOK):
        case MAKEWPARAM(kNumColour, CBN_SELENDOK):
          OnMemberChange(hDlg, LOWORD(wParam));
          return 1;
        // Comes for typed text and for text set by Rewrite alike; OnStartEdit tells them apart by
        // the flag in the work area.
        case MAKEWPARAM(kStartPage, EN_CHANGE):
        case MAKEWPARAM(kStartNum, EN_CHANGE):
          OnStartEdit(hDlg, LOWORD(wParam));
          return 1;
        // Choices in the page, position and cover lists end up here: they ask no rules and wait in
        // the control until OnOk stores them.
        default:
          return 0;
      }
    default:
      return 0;
  }
}
