// The page-number start dialog (template 2551), opened from the date, time and page edit dialog:
// the format of the page numbers, the chapter number of the chapter-page format and the number of
// the first numbered page, with a sample and the document's chapter pages. Changes go into the
// working settings at once, each checked by the settings rules; the dialog keeps its own copy of
// the whole settings for Cancel because its opener holds the sheet's snapshot.
#include <commctrl.h>

#include <cstring>
#include <initializer_list>

#include "controllimits.h"
#include "dialogs/detailframe.h"
#include "dialogs/layoutdlgshared.h"
#include "dialogs/numberingcommon.h"
#include "dialogs/datetimedlgs.h"
#include "dialogs/numberingdlgs.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/fieldchange.h"
#include "framework/helpsupport.h"
#include "framework/numtext.h"
#include "framework/pagehooks.h"
#include "framework/queries.h"
#include "messagetables.h"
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
using namespace numberingdlg;

namespace {

constexpr LONG kId = PAGE_NUM_START_DLG_ID;
constexpr int kFormat = 2553, kChapter = 2555, kChapterSpin = 2556, kStart = 2241, kStartSpin = 1378;
constexpr int kSample = 2560, kChapterLabel = 2561, kChapterPages = 2562;
constexpr LONG kChapterMin = 1, kChapterMax = 100;
// The extra text of the chapter range warning (447 is the device password mismatch text).
constexpr LONG kChapterRangeMessage = 448;
constexpr UINT kHelpTopic = 4560;
constexpr LONG kDateTimePageDlgId = 2055;  // the opener's layout whose labels this dialog shares

#define NO_HELP 0xFFFFFFFFu
// Pairs of a control id and its help topic, ended by a pair of zeros; neighbouring controls share
// a topic, as an edit, its spin and their labels do.
const DWORD kHelpIds[] = {2551, 4560, 2552, 4562, 2553, 4562, 2554, 4564, 2555, 4564, 2556, 4564,
                          2557, 4564, 1606, 4566, 2241, 4566, 1378, 4566, 1392, 4566, 2559, 4568,
                          2560, 4568, 2561, 4569, 2562, 4569, 1032, 9510, 0,    0};
// Control ids ended by a zero, handed to DetailDisableReadOnly at the end of InitDialog. A new
// control that edits a setting needs an entry here.
const int kReadOnly[] = {2552, 2553, 2554, 2555, 2556, 2557, 1606, 2241,
                         1378, 1392, 2559, 2560, 2561, 2562, 1032, 0};

// The whole settings as they were when the dialog opened (one modal dialog at a time).
OEMDEV g_Saved;
// Set while the dialog writes its own edits: their change notifications then store nothing.
bool g_bWriting = false;

DATETIMEPAGENO& Block(OEMDEV* p) {
  return p->DateTimePageNo;
}

// SetDlgItemInt makes the edit send EN_CHANGE before it returns, so the flag is still set when
// OnChapter or OnStart gets that notification and both leave at once. Without it, writing a number
// back would start another guarded change from inside the first. The flag is cleared rather than
// restored, so calls must not nest.
void WriteNumber(HWND hDlg, int nId, LONG lValue) {
  g_bWriting = true;
  SetDlgItemInt(hDlg, nId, static_cast<UINT>(lValue), TRUE);
  g_bWriting = false;
}

// Brings the display in line with the working settings and stores nothing itself. Each handler
// that changes a field calls it last, also after a refused change, when the old value is back in
// place.
void UpdateSample(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  OEMDEV* p = Oem(hDlg);
  if (!page || !p) return;
  SetPageNumberPreviewText(hDlg, page, kSample);
  // The chapter pages follow the greying of the chapter edit: while that is greyed, their label
  // and text are disabled and the text is emptied, so no stale list stays on view.
  if (IsControlGreyed(static_cast<WORD>(kId), static_cast<WORD>(kChapter), g_pFeatureControlTable)) {
    EnableDlgItem(hDlg, kChapterLabel, FALSE);
    EnableDlgItem(hDlg, kChapterPages, FALSE);
    SetDlgItemTextW(hDlg, kChapterPages, u"");
  } else {
    EnableDlgItem(hDlg, kChapterLabel, TRUE);
    EnableDlgItem(hDlg, kChapterPages, TRUE);
    WCHAR pages[513];
    std::memcpy(pages, p->szChapterPage, sizeof p->szChapterPage);
    // The setting is copied by its full size, not as a string, so the last element is set to zero
    // here in case the field is filled to its end. The buffer must stay larger than the field.
    pages[512] = 0;
    SetDlgItemTextW(hDlg, kChapterPages, pages);
  }
}

// The opener's labels of the first number replace this dialog's ones (the same keys).
void TakeOverLabels() {
  DispStringRow* mine = FindDialogDispStrings(kId);
  const DispStringRow* opener = FindDialogDispStrings(kDateTimePageDlgId);
  if (!mine || !opener) return;
  // The text is overwritten in this dialog's own table rows, so the labels have to be taken over
  // before the controls are set up. A key the opener lacks leaves this dialog's own label as it
  // is.
  for (const char* key : {"DPE_PageNumStartNum", "DPE_PageNumStartNumRange"}) {
    const DispStringRow* from = nullptr;
    // The search begins behind the row the lookup returned and ends at the first row with an empty
    // key.
    for (const DispStringRow* r = opener + 1; r->szKey[0]; ++r)
      if (std::strcmp(r->szKey, key) == 0) {
        from = r;
        break;
      }
    if (!from) continue;
    for (DispStringRow* r = mine + 1; r->szKey[0]; ++r)
      if (std::strcmp(r->szKey, key) == 0) std::memcpy(r->szText, from->szText, sizeof r->szText);
  }
}

void InitDialog(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  TakeOverLabels();
  Begin(hDlg, pPage, kId);
  CreateToolWnd(hDlg);
  StoreStopIconRect(hDlg, InfoIconTable);
  CheckPageRules(hDlg, nullptr);
  Hints(hDlg, kId);
  OEMDEV* p = Oem(hDlg);
  // The copy for Cancel is taken after CheckPageRules and before the controls are filled, so
  // Cancel goes back to the settings as that check left them.
  if (p) std::memcpy(&g_Saved, p, sizeof g_Saved);
  // Three digits are needed for 100 but also let 101 to 999 be typed, so OnChapter and OnOk still
  // check the range.
  EditLimitText(hDlg, kChapter, 3);
  SpinSetBase(hDlg, kChapterSpin, 10);
  SpinSetRange32(hDlg, kChapterSpin, kChapterMax, kChapterMin);
  EditLimitText(hDlg, kStart, 5);
  SpinSetBase(hDlg, kStartSpin, 10);
  SpinSetRange32(hDlg, kStartSpin, PageNumStartNumLimits[1], PageNumStartNumLimits[0]);
  FillOptionCombo(hDlg, kFormat, "DPE_PN_PageNumFormat");
  if (p) {
    ComboSelectRowByValue(hDlg, kFormat, Block(p).bPN_PageNumFormat);
    WriteNumber(hDlg, kChapter, ReadField(&Block(p).nPN_ChapterNum, 4));
    WriteNumber(hDlg, kStart, ReadField(&Block(p).nPN_StartNum, 4));
  }
  UpdateSample(hDlg);
  // This comes after UpdateSample, which can enable the chapter label and pages again and would
  // otherwise undo the disabling.
  DetailDisableReadOnly(hDlg, pPage, kReadOnly);
}

// The new format is stored inside the guard's first function, and the second puts the combo back
// on the kept value if the change is refused.
void OnFormat(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  BYTE* field = &Block(p).bPN_PageNumFormat;
  const BYTE kept = *field;
  GuardFieldChange(
      hDlg, nullptr, static_cast<WORD>(kFormat), field,
      [&] {
        // Starting from the kept value means that a combo without a selected row writes the old
        // format back instead of a zero.
        LONG v = kept;
        ComboGetSelectedRowValue(hDlg, kFormat, &v);
        *field = static_cast<BYTE>(v);
        return TRUE;
      },
      [&] { ComboSelectRowByValue(hDlg, kFormat, kept); });
  UpdateSample(hDlg);
}

// Runs on each edit change, so it meets half-typed numbers. Empty or out-of-range text is passed
// over without a message and the last good value stays stored: typing 250 stores 2, then 25, and
// 250 is ignored. OnOk reads the edit again and warns about it then.
void OnChapter(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p || g_bWriting) return;
  BOOL read = FALSE;
  const LONG v = static_cast<LONG>(GetDlgItemInt(hDlg, kChapter, &read, TRUE));
  if (!read || v < kChapterMin || v > kChapterMax) return;
  const LONG kept = ReadField(&Block(p).nPN_ChapterNum, 4);
  GuardFieldChange(
      hDlg, nullptr, static_cast<WORD>(kChapter), &Block(p).nPN_ChapterNum, 4,
      [&] { return WriteField(&Block(p).nPN_ChapterNum, 4, v), TRUE; },
      [&] { WriteNumber(hDlg, kChapter, kept); });
  UpdateSample(hDlg);
}

void OnStart(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p || g_bWriting) return;
  WCHAR text[65] = {};
  GetDlgItemTextW(hDlg, kStart, text, 65);
  // The number is read from the edit after this call, not from the text buffer, so it is the one
  // the filter left there.
  FilterNumericEdit(hDlg, kStart, text, FALSE, FALSE);
  BOOL read = FALSE;
  const LONG v = static_cast<LONG>(GetDlgItemInt(hDlg, kStart, &read, TRUE));
  const LONG kept = ReadField(&Block(p).nPN_StartNum, 4);
  // Unlike OnChapter, an unreadable or out-of-range number still goes through the guard: nothing
  // is written and the change is reported as failed.
  const bool stored = read && v >= PageNumStartNumLimits[0] && v <= PageNumStartNumLimits[1];
  GuardFieldChange(
      hDlg, nullptr, static_cast<WORD>(kStart), &Block(p).nPN_StartNum, 4,
      [&] {
        if (stored) WriteField(&Block(p).nPN_StartNum, 4, v);
        // The flag call stands on the left so that it is made even when nothing was stored;
        // swapping the operands would skip it in that case.
        return !TakeRulesEditFlag(Page(hDlg)) && stored;
      },
      [&] { WriteNumber(hDlg, kStart, kept); });
  UpdateSample(hDlg);
}

// Resets just this dialog's three fields and leaves the rest of the settings alone. The fields are
// set first and the controls filled from them, with WriteNumber keeping the edits from storing the
// values a second time. Cancel can still undo it.
void OnDefault(HWND hDlg) {
  FocusDlgItemOnce(hDlg, DETAIL_DEFAULT_BUTTON);
  OEMDEV* p = Oem(hDlg);
  const OEMDEV* d = Page(hDlg) ? LoadSheetDefaultOemDev(Page(hDlg)) : nullptr;
  if (!p || !d) return;
  Block(p).bPN_PageNumFormat = d->DateTimePageNo.bPN_PageNumFormat;
  std::memcpy(&Block(p).nPN_ChapterNum, &d->DateTimePageNo.nPN_ChapterNum, 4);
  std::memcpy(&Block(p).nPN_StartNum, &d->DateTimePageNo.nPN_StartNum, 4);
  ComboSelectRowByValue(hDlg, kFormat, Block(p).bPN_PageNumFormat);
  WriteNumber(hDlg, kChapter, ReadField(&Block(p).nPN_ChapterNum, 4));
  WriteNumber(hDlg, kStart, ReadField(&Block(p).nPN_StartNum, 4));
  UpdateSample(hDlg);
}

// Reads all three controls again, because the change handlers let invalid text stand. Each value
// is stored as soon as its own check passes: with chapter 7 and a bad first number, 7 is already
// in the settings while the dialog stays open on the faulty edit. Cancel still takes that back.
void OnOk(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  LONG format = 0;
  if (!ComboGetSelectedRowValue(hDlg, kFormat, &format)) {
    FocusDlgItem(hDlg, kFormat);
    return;
  }
  Block(p).bPN_PageNumFormat = static_cast<BYTE>(format);
  BOOL read = FALSE;
  const LONG chapter = static_cast<LONG>(GetDlgItemInt(hDlg, kChapter, &read, TRUE));
  if (!read || chapter < kChapterMin || chapter > kChapterMax) {
    ShowMessageById(hDlg, 1, 2, kChapterRangeMessage, MB_ICONWARNING, GetChapterNumberMin(),
                    GetChapterNumberMax());
    FocusDlgItem(hDlg, kChapter);
    return;
  }
  WriteField(&Block(p).nPN_ChapterNum, 4, chapter);
  const LONG start = static_cast<LONG>(GetDlgItemInt(hDlg, kStart, &read, TRUE));
  if (!read || start < PageNumStartNumLimits[0] || start > PageNumStartNumLimits[1]) {
    ShowMessageById(hDlg, 1, 2, 98, MB_ICONWARNING, GetDpePageNumStartNumMin(), GetDpePageNumStartNumMax());
    FocusDlgItem(hDlg, kStart);
    return;
  }
  WriteField(&Block(p).nPN_StartNum, 4, start);
  EndDialog(hDlg, 1);
}

// Copies the whole settings back, not just the three fields, so that changes made elsewhere in
// them while the dialog was open are undone too.
INT_PTR OnCancel(HWND hDlg) {
  if (OEMDEV* p = Oem(hDlg)) std::memcpy(p, &g_Saved, sizeof g_Saved);
  EndDialog(hDlg, 2);
  return 1;
}

}  // namespace

INT_PTR CALLBACK PageNumStartNumDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  // The device hook comes first, and a message it takes reaches neither the combo handling nor the
  // switch below.
  if (CallDeviceDialogHook(kId, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  PageComboProc(hDlg, uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID == 2558 || item->CtlID == 2563) {
        DrawStopInfoIconItem(hDlg, item);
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
      // Commands that arrive while no page is attached are dropped, since the handlers work on the
      // page's settings.
      if (!Page(hDlg)) return 0;
      // The whole wParam is compared, notification code included: the plain ids match button
      // clicks, whose code is 0, while the combo and the edits need theirs packed in.
      switch (wParam) {
        case IDOK:
          OnOk(hDlg);
          return 1;
        case IDCANCEL:
          return OnCancel(hDlg);
        case 9:
          ShowHelp(hDlg, HELP_CONTEXT, kHelpTopic);
          return 1;
        case DETAIL_DEFAULT_BUTTON:
          OnDefault(hDlg);
          return 1;
        // Taken when the choice is made (CBN_SELENDOK): the combo tracking has then let go of the
        // list, so the sample's change notification cannot put the list's old item back.
        case MAKEWPARAM(kFormat, CBN_SELENDOK):
          OnFormat(hDlg);
          return 1;
        case MAKEWPARAM(kChapter, EN_CHANGE):
          OnChapter(hDlg);
          return 1;
        case MAKEWPARAM(kStart, EN_CHANGE):
          OnStart(hDlg);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

// The page travels as the dialog's init parameter and reaches InitDialog through the lParam of
// WM_INITDIALOG.
INT_PTR OpenPageNumStartNumDlg(HWND hParent, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hParent, PAGE_NUM_START_DLG_ID, PageNumStartNumDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
