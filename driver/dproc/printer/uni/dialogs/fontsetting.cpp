// The Font Setting dialog of the Quality page: how TrueType fonts reach the printer (download
// format, substitution by printer fonts) and the table that pairs TrueType families with the
// printer fonts of the font module.
#include "dialogs/fontsetting.h"

#include <cstring>
#include <initializer_list>

#include "dialogs/detailframe.h"
#include "dialogs/itemdrawing.h"
#include "dialogstrings.h"
#include "dialogtexts.h"
#include "dispstrings.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/helpsupport.h"
#include "framework/pagehooks.h"
#include "modeldata/optionrows.h"
#include "modeldata/optiontables.h"
#include "overlay/facenames.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "startup.h"

// A row with an empty name ends the table for the code that walks it, unless all PRINTER_FONT_ROWS
// rows are in use. List items keep pointers to these rows as their item data, so rows must not
// move while the dialog is open.
PrinterFontEntry PrinterFontTable[PRINTER_FONT_ROWS] = {};

namespace {

// Dialog control ids: the format box, the substitution check box, the TrueType list, the text
// showing the selected face, and the box of printer fonts.
constexpr int kFormat = 1491, kSubstitute = 1492, kList = 1496, kFace = 1499, kPrinterFont = 1283;
constexpr int kPrinterTitle = 1495;
// Upper bound for the stored pairs. Counts read from an OEMDEV are clamped to it before they index
// the pair arrays.
constexpr LONG kMaxPairs = OEMDEV_FONT_PAIRS;

// Pairs of control id and help id, closed by a 0, 0 pair. Several controls share one help id.
const DWORD kHelpIds[] = {1490,
                          6400,
                          kFormat,
                          6400,
                          kSubstitute,
                          6410,
                          1493,
                          6420,
                          1494,
                          6430,
                          kPrinterTitle,
                          6440,
                          kList,
                          6450,
                          1497,
                          6460,
                          1498,
                          6460,
                          kFace,
                          6460,
                          1500,
                          6460,
                          kPrinterFont,
                          6460,
                          1069,
                          0xFFFFFFFFu,
                          DETAIL_DEFAULT_BUTTON,
                          9510,
                          0,
                          0};

// These types must match the exports of the font module in signature and calling convention,
// because GetProcAddress checks neither.
typedef BOOL(WINAPI* PFN_InitXLFontData)(BOOL);
typedef void(WINAPI* PFN_TermXLFontData)();
typedef WORD(WINAPI* PFN_GetXLFontCount)();
typedef BOOL(WINAPI* PFN_GetXLFontData)(WORD, WORD*, void*, WORD, WORD*);

template <typename F>
F Entry(HMODULE h, LPCSTR pszName) {
  // The step through void* turns the FARPROC into the wanted function type. A missing export stays
  // null, so the caller has to test the result.
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(h, pszName)));
}

LPPROPSHEETPAGEW PageOf(HWND hDlg) {
  // InitFontSetting stores the page in DWLP_USER; for messages that arrive before WM_INITDIALOG
  // this gives null.
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
}
OEMDEV* OemOf(HWND hDlg) {
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  return page ? GetSheetOemDev(page) : nullptr;
}

// The printer fonts of the font module beside this module: the table keeps its rows when the
// module or one of its entry points is missing.
void RefillPrinterFonts() {
  WCHAR path[MAX_PATH + 16] = {};
  const DWORD n = GetModuleFileNameW(GetModuleInst(), path, MAX_PATH);
  // A result equal to MAX_PATH means the path was truncated, and a cut path would name the wrong
  // folder, so the table is left alone.
  if (!n || n >= MAX_PATH) return;
  LPWSTR cut = path;
  // Leaves cut just behind the last backslash: for C:\drv\a.dll it points at a.dll, which the next
  // call overwrites. The 16 extra characters of the buffer leave room for the new name even when
  // the folder part is long.
  for (LPWSTR p = path; *p; ++p)
    if (*p == u'\\') cut = p + 1;
  lstrcpynW(cut, u"ZEDQ_FNT.DLL", static_cast<int>(path + MAX_PATH + 16 - cut));
  HMODULE module = LoadLibraryW(path);
  if (!module) return;
  auto init = Entry<PFN_InitXLFontData>(module, "InitXLFontData");
  auto term = Entry<PFN_TermXLFontData>(module, "TermXLFontData");
  auto count = Entry<PFN_GetXLFontCount>(module, "GetXLFontCount");
  auto data = Entry<PFN_GetXLFontData>(module, "GetXLFontData");
  // The four entry points are used together, so one missing export skips the whole refill. term is
  // called before the module is freed, and the names have by then been copied into the table.
  if (init && term && count && data) {
    init(FALSE);
    WORD fonts = count();
    // The module may report more fonts than the table has rows; the surplus is ignored.
    if (fonts >= PRINTER_FONT_ROWS) fonts = PRINTER_FONT_ROWS;
    for (WORD i = 0; i < fonts; ++i) {
      WORD family = 0;
      data(i, &family, PrinterFontTable[i].szName, sizeof PrinterFontTable[i].szName, nullptr);
      // Forces a terminator into the last character, so a name that fills the whole field still
      // ends inside it.
      PrinterFontTable[i].szName[PRINTER_FONT_NAME - 1] = 0;
      // The low byte of the family is kept: 0x0112 would be stored as 0x12. OnFontOk later writes
      // this byte beside the stored pair.
      PrinterFontTable[i].byFamily = static_cast<BYTE>(family & 0xFF);
    }
    term();
  }
  FreeLibrary(module);
}

// ANSI (system code page) of a text into a zeroed field of 32 bytes.
void ToAnsi(LPCWSTR pszText, CHAR (&out)[32]) {
  std::memset(out, 0, sizeof out);
  // One byte fewer than the field is offered, so the last byte stays zero and the text is
  // terminated even when a long name does not fit. Zeroing the field first also makes names
  // comparable over the full 32 bytes.
  WideCharToMultiByte(CP_ACP, 0, pszText, -1, out, sizeof out - 1, nullptr, nullptr);
}

void FillFormatBox(HWND hDlg) {
  ComboResetContent(hDlg, kFormat);
  const BuiltInOptionTable* table = FindBuiltInOptionTableByFirstKeyword("FontDownloadAuto");
  if (!table) return;
  const DWORD rows = CountOptionRows(table);
  // With more than two rows the first one is not offered; with one or two rows the list starts at
  // row 0.
  for (DWORD i = rows > 2 ? 1 : 0; i < rows; ++i) {
    const OptionEntry* row = OptionTableRow(table, i);
    // This format is left out of the box, so SelectFormat shows no selection if its value is
    // stored and no other listed row shares it.
    if (lstrcmpiA(row->szKeyword, "NativeTTDownload") == 0) continue;
    WCHAR name[OPTION_NAME_SIZE + 1] = {};
    // The buffer is one character longer than the field and zeroed, so a name filling the whole
    // field is still terminated. A row without a name shows its keyword instead.
    std::memcpy(name, row->szName, sizeof row->szName);
    if (!name[0]) MultiByteToWideChar(CP_ACP, 0, row->szKeyword, -1, name, OPTION_NAME_SIZE);
    const LRESULT at = ComboAddString(hDlg, kFormat, name);
    // The item carries its table row, not an index, so the value can be read back whatever
    // position the box gave the text.
    if (at >= 0) ComboSetItemData(hDlg, kFormat, static_cast<LONG>(at), reinterpret_cast<LONG_PTR>(row));
  }
}

void SelectFormat(HWND hDlg, LONG lValue) {
  const LONG n = static_cast<LONG>(ComboGetCount(hDlg, kFormat));
  for (LONG i = 0; i < n; ++i) {
    const auto* row = reinterpret_cast<const OptionEntry*>(ComboGetItemData(hDlg, kFormat, i));
    if (row && row->nValue == lValue) {
      ComboSetCurSel(hDlg, kFormat, i);
      return;
    }
  }
  // A value that matches no listed row clears the selection rather than leaving the former one
  // visible.
  ComboSetCurSel(hDlg, kFormat, -1);
}

struct FaceCollector {
  FaceNameList list;
};
int CALLBACK CollectFace(const LOGFONTW* pLogFont, const TEXTMETRICW*, DWORD dwType, LPARAM lParam) {
  // Takes TrueType fonts that are not device fonts. Names starting with @ are the rotated variants
  // Windows lists for vertical writing; names starting with & or $ are dropped as well.
  if ((dwType & TRUETYPE_FONTTYPE) && !(dwType & DEVICE_FONTTYPE)) {
    const WCHAR first = pLogFont->lfFaceName[0];
    if (first != u'@' && first != u'&' && first != u'$')
      AddFaceName(&reinterpret_cast<FaceCollector*>(lParam)->list, pLogFont->lfFaceName, pLogFont);
  }
  // A nonzero result keeps the enumeration going, also after a skipped font.
  return 1;
}

// The substitute row of a face from the stored pairs (null when none).
PrinterFontEntry* StoredSubstitute(const OEMDEV* pOem, LPCWSTR pszFace) {
  CHAR face[32];
  ToAnsi(pszFace, face);
  // The stored count may exceed the arrays, so it is clamped before the loop reads them.
  const LONG pairs = pOem->SubFontEntryNum > kMaxPairs ? kMaxPairs : pOem->SubFontEntryNum;
  for (LONG i = 0; i < pairs; ++i) {
    // Both sides are compared in the 32-byte ANSI form that OnFontOk writes. The first pair with
    // this face decides: if its printer font is not in the table the result is null, and later
    // pairs for the same face are not tried.
    if (std::strncmp(pOem->SubTTFontName[i], face, 32) != 0) continue;
    for (PrinterFontEntry& row : PrinterFontTable) {
      if (!row.szName[0]) break;
      CHAR name[32];
      ToAnsi(row.szName, name);
      if (std::strncmp(name, pOem->SubPrnFontName[i], 32) == 0) return &row;
    }
    return nullptr;
  }
  return nullptr;
}

// Rebuilds the list from the installed fonts and the pairs in the OEMDEV. Substitutes chosen in
// the list but not yet stored are lost, and PrinterFontTable must be filled beforehand because the
// pairs are resolved against it.
void FillTrueTypeList(HWND hDlg) {
  const OEMDEV* oem = OemOf(hDlg);
  HWND list = GetDlgItem(hDlg, kList);
  if (!oem || !list) return;
  // Redraw is off while the rows are added, which avoids flicker and painting rows whose item data
  // is not set yet.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  ListResetContent(hDlg, kList);
  FaceCollector collector;
  InitFaceNameList(&collector.list);
  if (HDC dc = GetDC(hDlg)) {
    EnumFontFamiliesW(dc, nullptr, CollectFace, reinterpret_cast<LPARAM>(&collector));
    ReleaseDC(hDlg, dc);
  }
  for (const FaceNameNode* node = collector.list.pHead; node; node = node->pNext) {
    const LRESULT at = ListAddString(hDlg, kList, node->lf.lfFaceName);
    if (at >= 0)
      ListSetItemData(hDlg, kList, static_cast<LONG>(at),
                      reinterpret_cast<LONG_PTR>(StoredSubstitute(oem, node->lf.lfFaceName)));
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  ClearFaceNameList(&collector.list);
}

void FillPrinterFontBox(HWND hDlg) {
  ComboResetContent(hDlg, kPrinterFont);
  for (LONG i = 0; i < PRINTER_FONT_ROWS && PrinterFontTable[i].szName[0]; ++i) {
    const LRESULT at = ComboAddString(hDlg, kPrinterFont, PrinterFontTable[i].szName);
    // The item data holds the table index, because the position in the box can differ from it.
    if (at >= 0) ComboSetItemData(hDlg, kPrinterFont, static_cast<LONG>(at), i);
  }
  // Inserted last at position 0, which moves the fonts down by one. Item 0 therefore means no
  // substitute, and OnSubstituteChange does not read its item data.
  ComboInsertString(hDlg, kPrinterFont, 0, g_szPrinterFontNotUse);
}

PrinterFontEntry* ItemSubstitute(HWND hDlg, LONG lItem) {
  const LRESULT data = SendDlgItemMessageW(hDlg, kList, LB_GETITEMDATA, lItem, 0);
  // LB_ERR is -1 and would otherwise pass for a non-null pointer, so an invalid item is reported
  // as having no substitute.
  return data == LB_ERR ? nullptr : reinterpret_cast<PrinterFontEntry*>(data);
}

// Counts the faces that have a substitute and decides whether the printer-font box may be used for
// the selected one.
void ApplyEnableRule(HWND hDlg) {
  const LONG items = static_cast<LONG>(ListGetCount(hDlg, kList));
  LONG pairs = 0;
  for (LONG i = 0; i < items; ++i) {
    const PrinterFontEntry* sub = ItemSubstitute(hDlg, i);
    if (sub && sub->szName[0]) ++pairs;
  }
  const LRESULT selected = SendDlgItemMessageW(hDlg, kList, LB_GETCURSEL, 0, 0);
  const PrinterFontEntry* current =
      selected >= 0 ? ItemSubstitute(hDlg, static_cast<LONG>(selected)) : nullptr;
  // Once kMaxPairs faces have a substitute, a face without one cannot get one, but a face that
  // already has one can still be changed or released.
  EnableDlgItem(hDlg, kPrinterFont, pairs < kMaxPairs || current != nullptr);
  static const int kReadOnly[] = {1490, kFormat, kSubstitute, 1493, 1494,         kPrinterTitle,
                                  1497, 1498,    kFace,       1500, kPrinterFont, DETAIL_DEFAULT_BUTTON,
                                  0};
  DetailDisableReadOnly(hDlg, PageOf(hDlg), kReadOnly);
}

// The substitute's item of the printer-font box: exact text, searched from item 2 with wrap.
LONG FindPrinterFontItem(HWND hDlg, LPCWSTR pszName) {
  const LONG n = static_cast<LONG>(ComboGetCount(hDlg, kPrinterFont));
  for (LONG k = 0; k < n; ++k) {
    // With five items the order is 2, 3, 4, 0, 1. With a single item, 2 % 1 gives 0, so short
    // boxes are covered too.
    const LONG i = (2 + k) % (n ? n : 1);
    WCHAR text[PRINTER_FONT_NAME + 1] = {};
    if (ComboGetLBText(hDlg, kPrinterFont, i, text) != CB_ERR && lstrcmpW(text, pszName) == 0) return i;
  }
  return -1;
}

// Copies the selected list row into the face text and the printer-font box. Without a selection it
// returns early and leaves the controls and their enabled state as they are.
void ShowSelectedItem(HWND hDlg) {
  const LRESULT selected = SendDlgItemMessageW(hDlg, kList, LB_GETCURSEL, 0, 0);
  if (selected < 0) return;
  WCHAR face[LF_FACESIZE + 1] = {};
  ListGetText(hDlg, kList, static_cast<LONG>(selected), face);
  SetDlgItemTextW(hDlg, kFace, face);
  const PrinterFontEntry* sub = ItemSubstitute(hDlg, static_cast<LONG>(selected));
  // No substitute selects item 0. A substitute whose name is not in the box yields -1, which the
  // next line also turns into item 0.
  const LONG item = sub ? FindPrinterFontItem(hDlg, sub->szName) : 0;
  ComboSetCurSel(hDlg, kPrinterFont, item < 0 ? 0 : item);
  ApplyEnableRule(hDlg);
}

void ShowSwitches(HWND hDlg, const OEMDEV* pOem) {
  SelectFormat(hDlg, pOem->nFontDownLoad);
  // The stored flag is inverted: 0 means substitution is checked, and the handlers write 1 for
  // unchecked.
  ButtonSetCheck(hDlg, kSubstitute, pOem->nTTFont == 0 ? BST_CHECKED : BST_UNCHECKED);
}

void InitFontSetting(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Must come first: OemOf reads the page from here, and FillTrueTypeList would return without
  // filling the list if it were missing.
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  SetWindowLongPtrW(hDlg, GWLP_ID, FONT_SETTING_DIALOG_ID);
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, FONT_SETTING_DIALOG_ID, pPage);
  if (const DispStringRow* table = FindDialogDispStrings(FONT_SETTING_DIALOG_ID))
    ReplaceDlgDispString(hDlg, table);
  CheckPageRules(hDlg, nullptr);
  BuildHintTexts(hDlg, pPage, FONT_SETTING_DIALOG_ID, 1);
  OEMDEV* oem = GetSheetOemDev(pPage);
  // The handlers write straight into the live OEMDEV, so its state is copied before the user can
  // change anything.
  if (OEMDEV* snapshot = GetSheetOemDevSnapshot(pPage); oem && snapshot)
    std::memcpy(snapshot, oem, sizeof(OEMDEV));
  // The table has to be filled before both fonts lists: FillTrueTypeList resolves stored pairs to
  // its rows, and FillPrinterFontBox copies its names.
  RefillPrinterFonts();
  FillFormatBox(hDlg);
  FillTrueTypeList(hDlg);
  FillPrinterFontBox(hDlg);
  ListSetCurSel(hDlg, kList, 0);
  if (oem) ShowSwitches(hDlg, oem);
  // Setting the selection by message sends no LBN_SELCHANGE, so the dependent controls are filled
  // by hand.
  ShowSelectedItem(hDlg);
  // Needed for an empty TrueType list, where ShowSelectedItem returns before it reaches the enable
  // rule.
  ApplyEnableRule(hDlg);
}

// Records the choice in the list item alone; the pairs in the OEMDEV are not touched until
// OnFontOk collects them.
void OnSubstituteChange(HWND hDlg) {
  const LRESULT box = ComboGetCurSel(hDlg, kPrinterFont);
  const LRESULT item = SendDlgItemMessageW(hDlg, kList, LB_GETCURSEL, 0, 0);
  if (box < 0 || item < 0) return;
  PrinterFontEntry* sub = nullptr;
  if (box > 0) {
    const LRESULT row = ComboGetItemData(hDlg, kPrinterFont, static_cast<LONG>(box));
    if (row >= 0 && row < PRINTER_FONT_ROWS) sub = &PrinterFontTable[row];
  }
  ListSetItemData(hDlg, kList, static_cast<LONG>(item), reinterpret_cast<LONG_PTR>(sub));
  // The list draws the substitute's name itself and does not repaint when item data changes, so it
  // is invalidated here.
  InvalidateRect(GetDlgItem(hDlg, kList), nullptr, FALSE);
}

void OnFormatChange(HWND hDlg) {
  OEMDEV* oem = OemOf(hDlg);
  const LRESULT i = ComboGetCurSel(hDlg, kFormat);
  if (!oem) return;
  if (i < 0) {
    FocusDlgItemOnce(hDlg, kFormat);
    return;
  }
  const auto* row =
      reinterpret_cast<const OptionEntry*>(ComboGetItemData(hDlg, kFormat, static_cast<LONG>(i)));
  if (!row) return;
  const BYTE kept = oem->nFontDownLoad;
  // The new value is stored before the rules are checked, so a refusal has to put back both the
  // old value and the old selection of the box.
  oem->nFontDownLoad = static_cast<BYTE>(row->nValue);
  const LONG result = CheckPageRules(hDlg, nullptr, kFormat);
  if (RulesRefused(result)) {
    oem->nFontDownLoad = kept;
    SelectFormat(hDlg, kept);
  }
  BuildHintTexts(hDlg, PageOf(hDlg), FONT_SETTING_DIALOG_ID, 1);
  ApplyEnableRule(hDlg);
}

// Follows the same pattern as OnFormatChange: store, check the rules, and on refusal restore the
// flag and the check mark together.
void OnSubstituteCheck(HWND hDlg) {
  OEMDEV* oem = OemOf(hDlg);
  if (!oem) return;
  const BYTE kept = oem->nTTFont;
  oem->nTTFont = ButtonGetCheck(hDlg, kSubstitute) == BST_CHECKED ? 0 : 1;
  const LONG result = CheckPageRules(hDlg, nullptr, kSubstitute);
  if (RulesRefused(result)) {
    oem->nTTFont = kept;
    ButtonSetCheck(hDlg, kSubstitute, kept == 0 ? BST_CHECKED : BST_UNCHECKED);
  }
  BuildHintTexts(hDlg, PageOf(hDlg), FONT_SETTING_DIALOG_ID, 1);
  ApplyEnableRule(hDlg);
}

// Writes the controls into the OEMDEV and rebuilds the pair arrays from the list's item data.
// Without an OEMDEV it returns and the dialog stays open.
void OnFontOk(HWND hDlg) {
  OEMDEV* oem = OemOf(hDlg);
  if (!oem) return;
  const LRESULT i = ComboGetCurSel(hDlg, kFormat);
  if (i >= 0)
    if (const auto* row =
            reinterpret_cast<const OptionEntry*>(ComboGetItemData(hDlg, kFormat, static_cast<LONG>(i))))
      oem->nFontDownLoad = static_cast<BYTE>(row->nValue);
  oem->nTTFont = ButtonGetCheck(hDlg, kSubstitute) == BST_CHECKED ? 0 : 1;
  const LONG items = static_cast<LONG>(ListGetCount(hDlg, kList));
  LONG pairs = 0;
  // Pairs are packed in list order: skipped faces leave no gap, and the loop stops once kMaxPairs
  // are stored.
  for (LONG item = 0; item < items && pairs < kMaxPairs; ++item) {
    const PrinterFontEntry* sub = ItemSubstitute(hDlg, item);
    // A substitute must still be listed in the printer-font box by exact name; otherwise its face
    // is saved without one.
    if (!sub || !sub->szName[0] || FindPrinterFontItem(hDlg, sub->szName) < 0) continue;
    WCHAR face[LF_FACESIZE + 1] = {};
    ListGetText(hDlg, kList, item, face);
    std::memset(oem->SubTTFontName[pairs], 0, 32);
    std::memset(oem->SubPrnFontName[pairs], 0, 32);
    ToAnsi(face, oem->SubTTFontName[pairs]);
    ToAnsi(sub->szName, oem->SubPrnFontName[pairs]);
    DWORD sum = 0;
    // Sum of the bytes of the ANSI face name: "AB" gives 65 + 66 = 131. The cast to BYTE matters
    // for characters above 127, since 0xE4 has to add 228 and not -28 where char is signed.
    for (int b = 0; b < 32; ++b) sum += static_cast<BYTE>(oem->SubTTFontName[pairs][b]);
    oem->SubTTFontNameNumber[pairs] = static_cast<LONG>(sum);
    oem->bySubPrnFontIndex[pairs] = 0;
    // Looks up the family byte by name. The first row with that name wins, and the index stays 0
    // when none matches.
    for (const PrinterFontEntry& row : PrinterFontTable) {
      if (!row.szName[0]) break;
      if (lstrcmpW(row.szName, sub->szName) == 0) {
        oem->bySubPrnFontIndex[pairs] = row.byFamily;
        break;
      }
    }
    ++pairs;
  }
  // The count limits which entries are valid; array entries behind it keep their former content.
  oem->SubFontEntryNum = static_cast<WORD>(pairs);
  EndDialog(hDlg, IDOK);
}

void OnFontDefault(HWND hDlg) {
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  OEMDEV* oem = OemOf(hDlg);
  FocusDlgItemOnce(hDlg, DETAIL_DEFAULT_BUTTON);
  // If the defaults or the OEMDEV are not available, nothing is changed.
  const OEMDEV* defaults = page ? LoadSheetDefaultOemDev(page) : nullptr;
  if (!oem || !defaults) return;
  oem->nTTFont = defaults->nTTFont;
  oem->nFontDownLoad = defaults->nFontDownLoad;
  // Clamped so that the copy stays inside the pair arrays, as in StoredSubstitute.
  const LONG pairs = defaults->SubFontEntryNum > kMaxPairs ? kMaxPairs : defaults->SubFontEntryNum;
  for (LONG i = 0; i < pairs; ++i) {
    std::memcpy(oem->SubTTFontName[i], defaults->SubTTFontName[i], 32);
    std::memcpy(oem->SubPrnFontName[i], defaults->SubPrnFontName[i], 32);
  }
  oem->SubFontEntryNum = defaults->SubFontEntryNum;
  LRESULT selected = SendDlgItemMessageW(hDlg, kList, LB_GETCURSEL, 0, 0);
  // Comes after the pairs are copied, because the list derives its substitutes from the OEMDEV.
  // The selection is read beforehand, since the refill clears it.
  FillTrueTypeList(hDlg);
  // The old position is kept if it still exists; otherwise the first face is selected.
  if (selected < 0 || selected >= ListGetCount(hDlg, kList)) selected = 0;
  ListSetCurSel(hDlg, kList, static_cast<LONG>(selected));
  CheckPageRules(hDlg, nullptr);
  BuildHintTexts(hDlg, page, FONT_SETTING_DIALOG_ID, 1);
  ShowSwitches(hDlg, oem);
  ShowSelectedItem(hDlg);
}

// A row of the TrueType list: the face, then its substitute under the "Printer Font" title.
void DrawFontListItem(HWND hDlg, const DRAWITEMSTRUCT* pItem) {
  // An item id of -1 stands for an empty list that has the focus: there is no text to fetch, so
  // just the focus is drawn.
  if (pItem->itemID == static_cast<UINT>(-1)) {
    DrawItemFocus(pItem, 0);
    return;
  }
  if (pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    DrawItemBackground(pItem, 0);
    COLORREF colour = GetSysColor(COLOR_WINDOWTEXT);
    if (pItem->itemState & ODS_SELECTED) colour = GetSysColor(COLOR_HIGHLIGHTTEXT);
    // Tested after the selected state, so a disabled row is grey even when it is selected.
    if (pItem->itemState & ODS_DISABLED) colour = GetSysColor(COLOR_GRAYTEXT);
    SetTextColor(pItem->hDC, colour);
    SetBkMode(pItem->hDC, TRANSPARENT);
    // The low word is the average character width of the system font, and a quarter of it is one
    // horizontal dialog unit: a width of 8 pixels gives an indent of 2.
    const LONG quarter = LOWORD(GetDialogBaseUnits()) / 4;
    WCHAR face[LF_FACESIZE + 1] = {};
    ListGetText(hDlg, kList, static_cast<LONG>(pItem->itemID), face);
    RECT text = pItem->rcItem;
    text.left += quarter;
    DrawTextW(pItem->hDC, face, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    RECT title = {};
    GetWindowRect(GetDlgItem(hDlg, kPrinterTitle), &title);
    // Converts the title's rectangle from screen to list coordinates, treating it as two points.
    // The second column thus follows the title control wherever the dialog layout puts it.
    MapWindowPoints(nullptr, pItem->hwndItem, reinterpret_cast<POINT*>(&title), 2);
    text.left = title.left + quarter;
    const auto* sub = reinterpret_cast<const PrinterFontEntry*>(pItem->itemData);
    DrawTextW(pItem->hDC, sub ? sub->szName : g_szPrinterFontNotUse, -1, &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (pItem->itemAction & ODA_FOCUS) DrawItemFocus(pItem, 0);
}

}  // namespace

INT_PTR CALLBACK FontSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  // The device hook sees each message first, and a message it handles goes no further.
  if (CallDeviceDialogHook(FONT_SETTING_DIALOG_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  PageComboProc(hDlg, uMsg, wParam, lParam);
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  switch (uMsg) {
    case WM_INITDIALOG:
      InitFontSetting(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_COMMAND:
      // The command handlers need the page, so commands arriving before WM_INITDIALOG has stored
      // it are ignored.
      if (!page) return 0;
      switch (wParam) {
        case IDOK:
          OnFontOk(hDlg);
          return 1;
        case IDCANCEL:
          return CancelDialogRestore(hDlg, page);
        case 9:
          return DetailDialogHelp(hDlg, 6350, nullptr, nullptr);
        case DETAIL_DEFAULT_BUTTON:
          OnFontDefault(hDlg);
          return 1;
        // A button click has notification code 0, so wParam equals the bare control id. The boxes
        // and the list are matched with their notification code in the high word.
        case kSubstitute:
          OnSubstituteCheck(hDlg);
          return 1;
        case MAKEWPARAM(kFormat, CBN_SELENDOK):
          OnFormatChange(hDlg);
          return 1;
        case MAKEWPARAM(kPrinterFont, CBN_SELENDOK):
          OnSubstituteChange(hDlg);
          return 1;
        case MAKEWPARAM(kList, LBN_SELCHANGE):
          ShowSelectedItem(hDlg);
          return 1;
      }
      return 0;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Can arrive before WM_INITDIALOG, while the page is still null, so this case relies on
      // nothing but the message data.
      if (m->CtlID != kFormat && m->CtlID != kList) return 0;
      m->itemHeight = 16;
      return 1;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID == kFormat)
        DrawIconComboItem(hDlg, item);
      else if (item->CtlID == kList)
        DrawFontListItem(hDlg, item);
      else
        return 0;
      return 1;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kHelpIds);
      return 0;
  }
  return 0;
}

// The page travels as the lParam of WM_INITDIALOG and is kept as a raw pointer, so it must stay
// valid until the dialog closes.
INT_PTR OpenFontSettingDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hPageWnd, FONT_SETTING_DIALOG_ID, FontSettingDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
