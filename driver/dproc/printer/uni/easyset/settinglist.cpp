// The setting list's frame: the label table, tabs and columns, the row primitives, the loading of a
// set for the list and the choice of filler by tab.
#include "easyset/settinglist.h"

#include <cstdarg>
#include <cstring>

#include "dialogstrings.h"
#include "framework/controlhelpers.h"
#include "framework/numtext.h"
#include "modeldata/capability.h"
#include "modeldata/modelfile.h"
#include "modeldata/optiontables.h"
#include "modeldata/versions.h"
#include "startup.h"

// Fills a list view with the contents of a settings record, one tab's worth at a time. The labels
// come from one global table: LoadSettingLabels reads it from the model file and GetSettingLabel
// searches it, so it must be loaded before rows are added or their labels come out empty.
// InitSettingListTabs stores a tab number in each tab, and FillSelectedSettingTab reads it back to
// choose the filler. SettingRowWriter keeps the row counter, inserts rows and puts values into
// columns 1 and 2. Separator dashes come last, because FillSeparatorRows decides by the texts
// already in each column.
SettingLabelTable g_SettingLabels = {0, nullptr};

namespace {

// Folds only the ASCII letters, so the result does not depend on the locale; other bytes must be
// equal. Neither pointer may be null.
bool SameNoCase(LPCSTR a, LPCSTR b) {
  for (;; ++a, ++b) {
    char ca = *a, cb = *b;
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<char>(cb - 'A' + 'a');
    if (ca != cb) return false;
    if (!ca) return true;
  }
}

// cchOut counts the terminator: with 4, "ABCDE" becomes "ABC". A null source gives an empty text.
// Characters behind the terminator are left as they were.
void CopyCut(LPWSTR pszOut, DWORD cchOut, LPCWSTR pszText) {
  if (!pszOut || !cchOut) return;
  DWORD n = 0;
  for (; pszText && n + 1 < cchOut && pszText[n]; ++n) pszOut[n] = pszText[n];
  pszOut[n] = 0;
}

// A row with an empty key ends the table. A null table counts as having no match, so callers can
// pass a failed lookup straight in.
const DispStringRow* FindTitleRow(const DispStringRow* pTable, LPCSTR pszKey) {
  for (const DispStringRow* row = pTable; row && row->szKey[0]; ++row)
    if (SameNoCase(row->szKey, pszKey)) return row;
  return nullptr;
}

struct TabSpec {
  LONG number;
  LPCSTR titleKey;
  LPCSTR section;
};
// The order here is the order on screen. Filling goes by the number, not the position, so rows may
// be moved freely; a new tab also needs the count constant raised and a case in
// FillSettingListTab.
const TabSpec kTabs[SETTING_LIST_TAB_COUNT] = {
    {SETTING_TAB_BASIC, "Prop_Basic", "Property_1"},
    {SETTING_TAB_LAYOUT, "Prop_Layout", "Property_2"},
    {SETTING_TAB_FINISHING, "Prop_Finisher", "Property_12"},
    {SETTING_TAB_COVER, "Prop_CoverPage", "Property_3"},
    {SETTING_TAB_WATERMARKS, "Prop_WatermarksForms", "Property_4"},
    {SETTING_TAB_QUALITY, "Prop_Quality", "Property_6"},
    {SETTING_TAB_OTHER, "Prop_Other", "Property_Other"},
};

// The model lists of the capability record, by section.
struct NamedList {
  LPCSTR section;
  // Byte offset of the list's pointer in the capability record, because the record is known only
  // at run time and may be absent.
  size_t field;
};
// A section not named here, or whose pointer in the record is null, is looked up among the
// built-in tables instead.
const NamedList kModelLists[] = {
    {"InTray", offsetof(CMNDCDATA, pInTray)},
    {"MediaType", offsetof(CMNDCDATA, pMediaType)},
    {"MediaWeight", offsetof(CMNDCDATA, pMediaWeight)},
    {"MediaColor", offsetof(CMNDCDATA, pMediaColor)},
    {"MediaPrePunched", offsetof(CMNDCDATA, pMediaPrePunched)},
    {"Combination", offsetof(CMNDCDATA, pCombination)},
    {"DoubleSides", offsetof(CMNDCDATA, pDoubleSides)},
    {"BindingEdge_MFP", offsetof(CMNDCDATA, pBindingEdgeMFP)},
    {"Staple", offsetof(CMNDCDATA, pStaple)},
    {"HolePunch", offsetof(CMNDCDATA, pHolePunch)},
    {"Folding", offsetof(CMNDCDATA, pFolding)},
    {"OutputTray", offsetof(CMNDCDATA, pOutputTray)},
    {"OutputOrder", offsetof(CMNDCDATA, pOutputOrder)},
    {"PaperArrangement", offsetof(CMNDCDATA, pPaperArrangement)},
    {"OHP_Interleave", offsetof(CMNDCDATA, pOHPInterleave)},
    {"FCoverTray", offsetof(CMNDCDATA, pFCoverTray)},
    {"BCoverTray", offsetof(CMNDCDATA, pBCoverTray)},
    {"SeparatePageTray", offsetof(CMNDCDATA, pSeparatePageTray)},
    {"OHPIntTray", offsetof(CMNDCDATA, pOHPIntTray)},
    {"OutPaperSize", offsetof(CMNDCDATA, pOutPaperSize)},
    {"SelectColor", offsetof(CMNDCDATA, pSelectColor)},
    {"Resolution", offsetof(CMNDCDATA, pResolution)},
    {"OvlForm_Location", offsetof(CMNDCDATA, pOvlFormLocation)},
};

}  // namespace

// --- Labels ------------------------------------------------------------------------------------

void FreeSettingLabels() {
  if (g_SettingLabels.rows) {
    // Only the locked address is kept, so the handle is recovered from it; GlobalFree needs the
    // handle, not the address of a movable block.
    HGLOBAL block = GlobalHandle(g_SettingLabels.rows);
    GlobalUnlock(block);
    GlobalFree(block);
  }
  // Clearing both fields makes a second call harmless and lets GetSettingLabel find nothing
  // instead of reading freed memory.
  g_SettingLabels.rows = nullptr;
  g_SettingLabels.count = 0;
}

void LoadSettingLabels() {
  // The old table goes first, so every early return below leaves an empty table rather than labels
  // of an earlier load.
  FreeSettingLabels();
  WCHAR path[MAX_PATH] = {};
  if (!BuildModuleSiblingPath(GetModuleInst(), u"ZEDQ_DEV.VDF", path, MAX_PATH)) return;
  ModelDataFile* file = OpenModelFile(path);
  if (!file) return;
  const DWORD section = FindModelSection(file, "Easy_ShowSetting");
  ModelSection header{};
  ModelSectionInfo info{};
  if (!section || !ReadSectionHeader(file, section, &header) ||
      !ReadSectionInfo(file, section + MODEL_SECTION_INFO_OFFSET, &info) || info.dwCount == 0) {
    CloseModelFile(file);
    return;
  }
  // Zeroed memory matters: when the item chain ends early, the remaining rows keep empty keys and
  // texts. The block stays locked for as long as the global table points to it.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, info.dwCount * sizeof(SettingLabel));
  auto* rows = block ? static_cast<SettingLabel*>(GlobalLock(block)) : nullptr;
  if (!rows) {
    if (block) GlobalFree(block);
    CloseModelFile(file);
    return;
  }
  DWORD at = header.dwFirstItem;
  // The items form a chain of file offsets ended by 0. The count bounds it as well, so a chain
  // longer than announced cannot write past the block, and one that loops still ends.
  for (DWORD i = 0; i < info.dwCount && at; ++i) {
    ModelItem item{};
    // A failed read keeps the rows filled so far; the table is still published.
    if (!ReadModelItem(file, at, &item)) break;
    // Longer texts than the rows hold are cut (the reader gives up to 350 characters).
    CHAR key[MODEL_STRING_SIZE] = {};
    WCHAR text[MODEL_STRING_SIZE] = {};
    if (item.dwKey && ReadModelString(file, item.dwKey, key)) {
      std::memcpy(rows[i].key, key, SETTING_LABEL_CHARS - 1);
      rows[i].key[SETTING_LABEL_CHARS - 1] = 0;
    }
    if (item.dwWText && ReadModelWString(file, item.dwWText, text))
      CopyCut(rows[i].text, SETTING_LABEL_CHARS, text);
    at = item.dwNext;
  }
  g_SettingLabels.rows = rows;
  // This is the announced count, not the number of items read. Rows that were not reached have an
  // empty key and text, so a search passes over them harmlessly.
  g_SettingLabels.count = static_cast<LONG>(info.dwCount);
  CloseModelFile(file);
}

// The first row with the key wins. An unknown or null key leaves the output empty, which shows as
// a blank label.
void GetSettingLabel(LPCSTR pszKey, LPWSTR pszOut, DWORD cchOut) {
  if (!pszOut || !cchOut) return;
  std::memset(pszOut, 0, cchOut * sizeof(WCHAR));
  if (!pszKey) return;
  for (LONG i = 0; i < g_SettingLabels.count && g_SettingLabels.rows; ++i)
    if (SameNoCase(g_SettingLabels.rows[i].key, pszKey)) {
      CopyCut(pszOut, cchOut, g_SettingLabels.rows[i].text);
      return;
    }
}

void GetTabTitleText(const DispStringRow* pTable, LPCSTR pszKey, LPWSTR pszOut, DWORD cchOut) {
  if (!pszOut || !cchOut) return;
  std::memset(pszOut, 0, cchOut * sizeof(WCHAR));
  WCHAR text[SETTING_LIST_TEXT_CHARS] = {};
  if (const DispStringRow* row = FindTitleRow(pTable, pszKey))
    CopyCut(text, SETTING_LIST_TEXT_CHARS, row->szText);
  WCHAR title[SETTING_LIST_TEXT_CHARS] = {};
  int n = 0;
  for (int i = 0; text[i] && n < SETTING_LIST_TEXT_CHARS - 1; ++i) {
    // Drops the mnemonic mark: "&Basic" becomes "Basic" and "A&&B" becomes "A&B". A lone "&" at
    // the very end has nothing to mark and is kept.
    if (text[i] == u'&' && text[i + 1]) ++i;
    title[n++] = text[i];
  }
  CopyCut(pszOut, cchOut, title);
}

// --- Tabs and columns --------------------------------------------------------------------------

void InitSettingListTabs(HWND hTab) {
  for (int i = 0; i < SETTING_LIST_TAB_COUNT; ++i) {
    WCHAR title[SETTING_LIST_TEXT_CHARS] = {};
    GetTabTitleText(FindDialogDispStringsBySection(kTabs[i].section), kTabs[i].titleKey, title,
                    SETTING_LIST_TEXT_CHARS);
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = title;
    // FillSelectedSettingTab reads this number back, so the tab's position never has to match it.
    item.lParam = kTabs[i].number;
    SendMessageW(hTab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
}

void InitSettingListColumns(HWND hList) {
  const DispStringRow* table = FindDialogDispStringsBySection("Dlg_EditEasySet");
  const LPCSTR keys[3] = {"EditEasy_Control", "EditEasy_Value1", "EditEasy_Value2"};
  RECT client{};
  GetClientRect(hList, &client);
  // 250 is the sum of the two fixed widths. A client width of 600 leaves 350 for the third column;
  // one of 200 gives -50, which is raised to 0 below.
  LONG rest = (client.right - client.left) - 250;
  const LONG widths[3] = {150, 100, rest > 0 ? rest : 0};
  for (int c = 0; c < 3; ++c) {
    WCHAR title[DISP_STRING_TEXT] = {};
    // A missing title still gives a column, with an empty heading, so the column numbers used for
    // the values stay right.
    if (const DispStringRow* row = FindTitleRow(table, keys[c]))
      CopyCut(title, DISP_STRING_TEXT, row->szText);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH | LVCF_TEXT;
    column.cx = widths[c];
    column.pszText = title;
    SendMessageW(hList, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
  }
  // The rows refer to this list by index: AddSettingRow uses image 0 for a plain row, 1 for off
  // and 2 for on.
  SendMessageW(hList, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(CreateListIconImageList()));
  // A zero mask makes the message replace all extended styles, not just add this one.
  SendMessageW(hList, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
}

// --- Loading a set -----------------------------------------------------------------------------

SettingFileHeader* LoadEasySetForList(HANDLE hPrinter, const EasySetEntry* pEntry, OEMDEV* pOemDev) {
  if (!pEntry || !pOemDev) return nullptr;
#pragma pack(push, 1)
  // Packing puts the text pointer directly behind the header. Only the header's address is passed
  // on, so the pointer can be reached from it only by this position; keep the two adjacent. The
  // text itself is not copied and still belongs to the entry.
  struct HeaderAndText {
    EasySetHeader header;
    BYTE* text;
  } copy;
#pragma pack(pop)
  std::memcpy(&copy.header, &pEntry->header, sizeof(EasySetHeader));
  std::memcpy(&copy.text, reinterpret_cast<const BYTE*>(pEntry) + offsetof(EasySetEntry, text),
              sizeof copy.text);
  // Set in the copy only, so the entry keeps its own flags. Reading an OEMDEV section skips the
  // keys gated by restore items 0 to 2 while their flag is clear, and the list is meant to show
  // the whole set.
  for (BYTE& r : copy.header.restore) r = 1;
  return ReadEasySetTransfer(hPrinter, &copy.header, pOemDev);
}

// --- Rows --------------------------------------------------------------------------------------

void AddSettingRow(HWND hList, LPCSTR pszKey, int nIndent, BOOL bOnOff, BOOL bOn, int nRow) {
  WCHAR label[SETTING_LABEL_CHARS] = {};
  if (pszKey && pszKey[0]) GetSettingLabel(pszKey, label, SETTING_LABEL_CHARS);
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT;
  item.iItem = nRow;
  item.pszText = label;
  item.iImage = !bOnOff ? 0 : (bOn ? 2 : 1);
  // FillSeparatorRows takes any nonzero lParam for a separator, so this constant has to be zero
  // and SETTING_ROW_SEPARATOR nonzero.
  item.lParam = SETTING_ROW_SETTING;
  item.iIndent = nIndent;
  SendMessageW(hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

// The row starts without text; FillSeparatorRows draws the dashes once it is known which columns
// are in use.
void AddSeparatorRow(HWND hList, int nRow) {
  WCHAR empty[1] = {0};
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT;
  item.iItem = nRow;
  item.pszText = empty;
  item.lParam = SETTING_ROW_SEPARATOR;
  SendMessageW(hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

// The text is copied because the item structure wants a writable pointer. A null text empties the
// cell.
void SetSettingRowText(HWND hList, int nRow, int nColumn, LPCWSTR pszText) {
  WCHAR text[SETTING_LIST_TEXT_CHARS + 256] = {};
  CopyCut(text, SETTING_LIST_TEXT_CHARS + 256, pszText);
  LVITEMW item{};
  item.iSubItem = nColumn;
  item.pszText = text;
  SendMessageW(hList, LVM_SETITEMTEXTW, nRow, reinterpret_cast<LPARAM>(&item));
}

// Asks for column after column until the message fails, so the count follows the control and not a
// constant.
LONG CountListColumns(HWND hList) {
  LONG n = 0;
  for (;; ++n) {
    LVCOLUMNW column{};
    column.mask = LVCF_FMT;
    if (!SendMessageW(hList, LVM_GETCOLUMNW, n, reinterpret_cast<LPARAM>(&column))) break;
  }
  return n;
}

// Fits each column to the wider of its heading and its texts, and lets the last one take the
// remaining width. Call it after the rows are filled; dashes already present count as text.
void AutoSizeListColumns(HWND hList) {
  const LONG n = CountListColumns(hList);
  for (LONG c = 0; c < n; ++c) SendMessageW(hList, LVM_SETCOLUMNWIDTH, c, LVSCW_AUTOSIZE_USEHEADER);
}

void FillSeparatorRows(HWND hList) {
  static const WCHAR kLine[] = u"------------------------------------------------------------";
  const LONG columns = CountListColumns(hList);
  const LONG rows = static_cast<LONG>(SendMessageW(hList, LVM_GETITEMCOUNT, 0, 0));
  for (LONG c = 0; c < columns; ++c) {
    bool text = false, separator = false;
    // Stops as soon as the column is known to hold a text and the list a separator; one of each is
    // enough.
    for (LONG r = 0; r < rows && !(text && separator); ++r) {
      WCHAR buffer[SETTING_LIST_TEXT_CHARS] = {};
      LVITEMW item{};
      item.mask = LVIF_TEXT | LVIF_PARAM;
      item.iItem = r;
      item.iSubItem = c;
      item.pszText = buffer;
      item.cchTextMax = SETTING_LIST_TEXT_CHARS;
      if (!SendMessageW(hList, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) continue;
      if (buffer[0]) text = true;
      if (item.lParam) separator = true;
    }
    // A column without any text stays blank in separator rows too, so an unused second value
    // column shows no stray dashes.
    if (!text || !separator) continue;
    for (LONG r = 0; r < rows; ++r) {
      LVITEMW item{};
      item.mask = LVIF_PARAM;
      item.iItem = r;
      if (SendMessageW(hList, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) && item.lParam)
        SetSettingRowText(hList, r, c, kLine);
    }
  }
}

// --- Option lists ------------------------------------------------------------------------------

const BYTE* FindSettingOptionList(LPCSTR pszSection, DWORD* pStride) {
  if (pStride) *pStride = 0;
  if (!pszSection) return nullptr;
  if (g_pCmnDevCap)
    for (const NamedList& l : kModelLists)
      if (SameNoCase(l.section, pszSection)) {
        const BYTE* rows = nullptr;
        std::memcpy(&rows, reinterpret_cast<const BYTE*>(g_pCmnDevCap) + l.field, sizeof rows);
        // Leaves the search loop, so a model without this list falls back to the built-in table. A
        // list with too small a row size, below, returns null without that fallback.
        if (!rows) break;
        DWORD size = 0;
        // The first four bytes of a model list hold its row size, which serves as the stride.
        // Copying bytes avoids any demand on alignment.
        std::memcpy(&size, rows, sizeof size);
        if (size < sizeof(ShortOptionHead)) return nullptr;
        if (pStride) *pStride = size;
        return rows;
      }
  const BuiltInOptionTable* table = FindBuiltInOptionTable(pszSection);
  if (!table || !table->pRows) return nullptr;
  if (pStride) *pStride = table->dwRowSize;
  return static_cast<const BYTE*>(table->pRows);
}

// An empty keyword ends the list, and the first row with the value wins. The result points into
// the table, so it lives only as long as the table does.
LPCWSTR FindOptionName(const void* pRows, DWORD dwStride, LONG lValue) {
  // A stride of 0 would stay on the first row for ever, and one shorter than the head would read
  // fields across row borders.
  if (!pRows || dwStride < sizeof(ShortOptionHead)) return nullptr;
  for (const BYTE* row = static_cast<const BYTE*>(pRows); row[offsetof(ShortOptionHead, szKeyword)];
       row += dwStride) {
    LONG id = 0;
    std::memcpy(&id, row + offsetof(ShortOptionHead, nValue), sizeof id);
    if (id == lValue) return reinterpret_cast<const WCHAR*>(row + offsetof(ShortOptionHead, szName));
  }
  return nullptr;
}

// The text is formatted at full size first and then cut, so a small output buffer is never
// overrun. The arguments must match the format, as nothing checks them.
void FormatSettingText(LPWSTR pszOut, DWORD cchOut, LPCWSTR pszFormat, ...) {
  if (!pszOut || !cchOut) return;
  WCHAR text[1100] = {};  // wsprintfW writes at most 1024 characters
  va_list args;
  va_start(args, pszFormat);
  wvsprintfW(text, pszFormat, args);
  va_end(args);
  CopyCut(pszOut, cchOut, text);
}

// --- Row writer --------------------------------------------------------------------------------

int SettingRowWriter::Row(LPCSTR pszKey, int nIndent) {
  AddSettingRow(hList_, pszKey, nIndent, FALSE, FALSE, row_);
  return row_++;
}

// Any nonzero lOn counts as on, so 2 or -1 shows the same image as 1.
int SettingRowWriter::Check(LPCSTR pszKey, int nIndent, LONG lOn) {
  AddSettingRow(hList_, pszKey, nIndent, TRUE, lOn != 0, row_);
  return row_++;
}

// For labels that are not in the label table: the text is taken as given, and the caller picks the
// image index itself.
int SettingRowWriter::RowWithLabel(LPCWSTR pszLabel, int nIndent, LONG lImage) {
  WCHAR label[SETTING_LABEL_CHARS] = {};
  CopyCut(label, SETTING_LABEL_CHARS, pszLabel);
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT;
  item.iItem = row_;
  item.pszText = label;
  item.iImage = lImage;
  item.lParam = SETTING_ROW_SETTING;
  item.iIndent = nIndent;
  SendMessageW(hList_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  return row_++;
}

// A separator uses up a row number like any other row; otherwise the values of later rows would
// land one row too high.
void SettingRowWriter::Separator() {
  AddSeparatorRow(hList_, row_++);
}

// Goes to the row added last, so add the row first. An empty or null text leaves the cell
// untouched and does not clear it.
void SettingRowWriter::Value(LPCWSTR pszText) {
  if (pszText && pszText[0]) SetSettingRowText(hList_, Current(), 1, pszText);
}

void SettingRowWriter::Value2(LPCWSTR pszText) {
  if (pszText && pszText[0]) SetSettingRowText(hList_, Current(), 2, pszText);
}

void SettingRowWriter::Number(LONG lValue) {
  // Large enough for any LONG: "-2147483648" takes 11 characters and the terminator.
  WCHAR text[16] = {};
  FormatSettingText(text, 16, u"%d", static_cast<int>(lValue));
  Value(text);
}

void SettingRowWriter::Tenths(LONG lValue) {
  WCHAR text[32] = {};
  FormatDecimal1(lValue, text, 32);
  Value(text);
}

void SettingRowWriter::Hundredths(LONG lValue) {
  WCHAR text[32] = {};
  FormatDecimal2(lValue, text, 32);
  Value(text);
}

// For values that are words from the label table. An unknown key gives an empty label, which Value
// ignores, so the cell stays blank.
void SettingRowWriter::LabelValue(LPCSTR pszKey) {
  WCHAR label[SETTING_LABEL_CHARS] = {};
  GetSettingLabel(pszKey, label, SETTING_LABEL_CHARS);
  Value(label);
}

void SettingRowWriter::LabelValue2(LPCSTR pszKey) {
  WCHAR label[SETTING_LABEL_CHARS] = {};
  GetSettingLabel(pszKey, label, SETTING_LABEL_CHARS);
  Value2(label);
}

// An unknown section gives null rows and a stride of 0, which FindOptionName rejects; the row then
// simply has no value.
void SettingRowWriter::Option(LPCSTR pszSection, LONG lValue) {
  DWORD stride = 0;
  const BYTE* rows = FindSettingOptionList(pszSection, &stride);
  OptionIn(rows, stride, lValue);
}

void SettingRowWriter::OptionIn(const void* pRows, DWORD dwStride, LONG lValue) {
  if (LPCWSTR name = FindOptionName(pRows, dwStride, lValue)) {
    // The extra element is for the terminator. The copy reads at most OPTION_NAME_SIZE characters,
    // even from a name that fills its field without one.
    WCHAR text[OPTION_NAME_SIZE + 1] = {};
    CopyCut(text, OPTION_NAME_SIZE + 1, name);
    Value(text);
  }
}

// --- Fill by tab -------------------------------------------------------------------------------

BOOL FillSettingListTab(LONG lTab, LPPROPSHEETPAGEW pPage, HWND hList, const SettingFileHeader* pRecord) {
  if (!pRecord || !pRecord->pOemDev) return FALSE;
  switch (lTab) {
    case SETTING_TAB_BASIC:
      FillBasicTab(pPage, hList, pRecord);
      return TRUE;
    case SETTING_TAB_LAYOUT:
      FillLayoutTab(pPage, hList, pRecord);
      return TRUE;
    case SETTING_TAB_FINISHING:
      FillFinishingTab(pPage, hList, pRecord);
      return TRUE;
    case SETTING_TAB_COVER:
      FillCoverPageTab(pPage, hList, pRecord);
      return TRUE;
    case SETTING_TAB_WATERMARKS:
      FillWatermarksFormsTab(pPage, hList, pRecord);
      return TRUE;
    case SETTING_TAB_QUALITY:
      FillQualityTab(pPage, hList, pRecord);
      return TRUE;
    case SETTING_TAB_OTHER:
      FillOtherTab(pPage, hList, pRecord);
      return TRUE;
  }
  return FALSE;
}

BOOL FillSelectedSettingTab(HWND hTab, LPPROPSHEETPAGEW pPage, HWND hList, const SettingFileHeader* pRecord) {
  if (!pRecord) return FALSE;
  const LRESULT selected = SendMessageW(hTab, TCM_GETCURSEL, 0, 0);
  // The control answers -1 when no tab is selected.
  if (selected < 0) return FALSE;
  TCITEMW item{};
  item.mask = TCIF_PARAM;
  if (!SendMessageW(hTab, TCM_GETITEMW, selected, reinterpret_cast<LPARAM>(&item))) return FALSE;
  return FillSettingListTab(static_cast<LONG>(item.lParam), pPage, hList, pRecord);
}

// Gives 0 without a capability record, so callers cannot tell a missing record from a field that
// is 0. The value is copied bytewise, so the field need not be aligned.
LONG SettingCapValue(LONG CMNDCDATA::*field) {
  if (!g_pCmnDevCap) return 0;
  const LONG* pField = &(g_pCmnDevCap->*field);
  LONG value = 0;
  std::memcpy(&value, pField, sizeof value);
  return value;
}
