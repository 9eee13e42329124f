// The Watermark Setting dialog: its procedure, the field controls of the selected watermark (each
// writes its value into WmkInfo as soon as it is valid), Default, OK, Cancel, help and the
// owner-drawn items. The list and its buttons are in wmlist.cpp, the preview in wmpreview.cpp.
#include "overlay/wmsettingdlg.h"

#include <commdlg.h>

#include <cstring>

#include "dialogs/detailframe.h"
#include "dialogs/itemdrawing.h"
#include "dialogstrings.h"
#include "dialogtexts.h"
#include "dispstrings.h"
#include "framework/cliptest.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/helpsupport.h"
#include "framework/pagehooks.h"
#include "messagetables.h"
#include "modeldata/capability.h"
#include "modeldata/optionrows.h"
#include "modeldata/optiontables.h"
#include "overlay/facenames.h"
#include "overlay/wmpreview.h"
#include "overlay/wmstore.h"
#include "pages/pagerefresh.h"
#include "settings/combotips.h"
#include "settings/editfields.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "startup.h"
#include "startwatermarks.h"

namespace {

// Longest watermark text taken over, in UTF-16 units without the terminator. ApplyField adds one
// for it and copies all 62 units, so szWmkStr must never become shorter than that.
constexpr int kTextChars = 61;  // read from the text edit

// The dialog's tooltip windows (the dialog is modal: one at a time).
struct DialogTips {
  // The dialog the windows belong to. Readers compare it with their own handle first, so another
  // dialog never gets these tooltips.
  HWND hDlg;
  HWND rules, vertical, horizontal;
};
// Filled in InitDialog and cleared at WM_DESTROY. Outside that time hDlg is null and lookups for a
// real dialog give a null tooltip window.
DialogTips g_tips{};

// Pairs of control id and help topic for ShowDialogItemHelp, closed by a pair of zeros. A new
// control's pair must go before that end, and an odd number of entries would shift every pair
// after it.
const DWORD kHelpIds[] = {
    1450, 5250, 1681, 5250, 1679,        5250, 1680,        5250, 1682, 5110, 1677, 5110, 1683, 5120, 1678,
    5120, 1602, 5260, 1684, 5270,        1693, 0xFFFFFFFFu, 1439, 5190, 1696, 5190, 1698, 5190, 1699, 5190,
    1440, 5190, 1697, 5190, 1700,        5190, 1701,        5190, 1441, 5200, 1442, 5210, 1443, 5210, 1444,
    5210, 1445, 5210, 1446, 5220,        1447, 5220,        1448, 5220, 1449, 5220, 1342, 5230, 1383, 5160,
    1344, 5160, 1346, 5160, 1384,        5160, 1685,        5130, 1350, 5130, 1686, 5150, 1352, 5150, 1687,
    5170, 1351, 5170, 1688, 5140,        1689, 5140,        1349, 5140, 1690, 5140, 1691, 5180, 1692, 5180,
    1385, 5280, 1451, 5280, 1694,        5280, 1675,        5280, 1695, 5280, 1581, 5240, 1056, 5030, 1054,
    5040, 1234, 5050, 1069, 0xFFFFFFFFu, 1032, 9510,        0,    0};

// Reads back the page pointer that InitDialog stored. It is null for messages that arrive before
// WM_INITDIALOG, so the dialog procedure tests it.
LPPROPSHEETPAGEW PageOf(HWND hDlg) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
}
// A missing page or work area gives null. Callers pass the result on untested because the
// preview's setters and DrawWMPreview accept a null preview.
WMPreview* PreviewOf(LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* work = pPage ? GetSheetWorkArea(pPage) : nullptr;
  return work ? static_cast<WMPreview*>(work->pWmkPreview) : nullptr;
}
// Only marks the control as dirty; the drawing follows when WM_DRAWITEM reaches OnDrawItem. The
// background is not erased, since the preview is built off screen and copied in one step, and
// erasing would flicker.
void RedrawPreview(HWND hDlg) {
  InvalidateRect(GetDlgItem(hDlg, IDC_WMK_PREVIEW), nullptr, FALSE);
}
// Control id 0 is passed where no single control caused the check, as on opening or Default.
// Handlers that can take a change back give the result to RulesRefused.
LONG RulesCheck(HWND hDlg, LONG lControlId) {
  return CheckPageRules(hDlg, g_tips.hDlg == hDlg ? g_tips.rules : nullptr, lControlId);
}
void Hint(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  BuildHintTexts(hDlg, pPage, WATERMARK_DIALOG_ID, 1);
}

// A whole signed decimal number (an optional minus sign, then at least one digit).
bool ParseSigned(LPCWSTR pszText, LONG* pValue) {
  // "-45" sets the sign, builds 4 and then 45, and yields -45. The result is written only on
  // success, so the caller's value survives "12a".
  LONG sign = 1, value = 0;
  if (*pszText == u'-') {
    sign = -1;
    ++pszText;
  }
  // Empty text and a lone minus sign are normal states while the user types; they count as no
  // number yet.
  if (!*pszText) return false;
  for (; *pszText; ++pszText) {
    if (*pszText < u'0' || *pszText > u'9') return false;
    value = value * 10 + (*pszText - u'0');
    // Checked after each digit to keep the next multiplication in range: from at most 100000 it
    // reaches at most 1000009, far below the limit of a LONG.
    if (value > 100000) return false;
  }
  *pValue = sign * value;
  return true;
}
// Both limits are allowed values: with 7 to 600, "7" and "600" pass while "6" and "601" fail. On
// failure the caller's value stays as it was.
bool ReadNumber(HWND hDlg, int nId, LONG lMin, LONG lMax, LONG* pValue) {
  WCHAR text[16] = {};
  GetDlgItemTextW(hDlg, nId, text, 16);
  LONG v = 0;
  if (!ParseSigned(text, &v) || v < lMin || v > lMax) return false;
  *pValue = v;
  return true;
}
// Writes with a sign, so -20 appears as "-20". Changing the edit also raises EN_CHANGE, and
// through it OnNumericEdit stores the value; callers use this instead of writing the record
// themselves.
void SetNumber(HWND hDlg, int nId, LONG lValue) {
  SetDlgItemInt(hDlg, nId, static_cast<UINT>(lValue), TRUE);
}

// Null both for an index the combo does not have and for an item whose data was never set, so
// callers test the pointer before reading the row.
const OptionEntry* RowOfItem(HWND hDlg, int nCombo, LRESULT lItem) {
  const LRESULT data = SendDlgItemMessageW(hDlg, nCombo, CB_GETITEMDATA, static_cast<WPARAM>(lItem), 0);
  return data == CB_ERR ? nullptr : reinterpret_cast<const OptionEntry*>(data);
}
// The value is copied bytewise, which makes no demand on the alignment of the row in its table.
LONG RowValue(const OptionEntry* pRow) {
  LONG v;
  std::memcpy(&v, reinterpret_cast<const BYTE*>(pRow) + offsetof(OptionEntry, nValue), sizeof v);
  return v;
}
// The buffer has one unit more than the name field and is cleared first, so a name that fills the
// whole field still ends in a zero. A row without a name shows its keyword, converted from the
// ANSI code page.
void RowName(const OptionEntry* pRow, WCHAR (&name)[OPTION_NAME_SIZE + 1]) {
  std::memset(name, 0, sizeof name);
  std::memcpy(name, reinterpret_cast<const BYTE*>(pRow) + offsetof(OptionEntry, szName),
              OPTION_NAME_SIZE * sizeof(WCHAR));
  if (!name[0]) MultiByteToWideChar(CP_ACP, 0, pRow->szKeyword, -1, name, OPTION_NAME_SIZE);
}
// Negative (CB_ERR) when nothing is selected; callers test for that before using the index.
LRESULT CurSel(HWND hDlg, int nId) {
  return SendDlgItemMessageW(hDlg, nId, CB_GETCURSEL, 0, 0);
}

// Style and frame: one item per row, item data the row.
void FillRowCombo(HWND hDlg, int nId, LPCSTR pszSection) {
  SendDlgItemMessageW(hDlg, nId, CB_RESETCONTENT, 0, 0);
  const BuiltInOptionTable* table = FindBuiltInOptionTable(pszSection);
  // The list has already been emptied, so a section without a table leaves an empty combo rather
  // than the old items.
  if (!table) return;
  const DWORD rows = CountOptionRows(table);
  for (DWORD i = 0; i < rows; ++i) {
    const OptionEntry* row = OptionTableRow(table, i);
    WCHAR name[OPTION_NAME_SIZE + 1];
    RowName(row, name);
    // The returned index is where the item really landed. The row is attached there, not at i, and
    // a failed insertion (negative) gets no data.
    const LRESULT at = SendDlgItemMessageW(hDlg, nId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (at >= 0)
      SendDlgItemMessageW(hDlg, nId, CB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(row));
  }
}
// Looks for the row by its value because list positions and stored values need not agree.
void SelectRow(HWND hDlg, int nId, LONG lValue) {
  const LRESULT n = SendDlgItemMessageW(hDlg, nId, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    const OptionEntry* row = RowOfItem(hDlg, nId, i);
    if (row && RowValue(row) == lValue) {
      SendDlgItemMessageW(hDlg, nId, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
  // A value the list does not offer clears the selection instead of leaving the previous
  // watermark's choice visible. ReadWatermarkFields relies on this to recognise such values.
  SendDlgItemMessageW(hDlg, nId, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// Colour: item data is the colour itself; the chooser's item carries a custom colour.
bool IsCustomValue(LRESULT v) {
  // A plain COLORREF has a zero top byte, so any bit there marks a custom colour: 0x000000FF is
  // plain red, 0xFF0000FF is the same red as a custom colour.
  return (static_cast<DWORD>(v) & 0xFF000000u) != 0;
}
void FillColorCombo(HWND hDlg, const OEMDEV* pOem) {
  SendDlgItemMessageW(hDlg, IDC_WMK_COLOR, CB_RESETCONTENT, 0, 0);
  const BuiltInOptionTable* table = FindBuiltInOptionTable("WM_Color");
  if (!table) return;
  const DWORD rows = CountOptionRows(table);
  for (DWORD i = 0; i < rows; ++i) {
    const OptionEntry* row = OptionTableRow(table, i);
    WCHAR name[OPTION_NAME_SIZE + 1];
    RowName(row, name);
    DWORD value = static_cast<DWORD>(RowValue(row));
    // The chooser's item takes over the custom colour the watermark already has, so
    // SelectWatermarkColor finds it by plain comparison. With a plain colour in the record the
    // item keeps the table's own value.
    if (IsCustomValue(value) && IsCustomValue(static_cast<DWORD>(pOem->WmkInfo.crColor)))
      value = static_cast<DWORD>(pOem->WmkInfo.crColor);
    const LRESULT at =
        SendDlgItemMessageW(hDlg, IDC_WMK_COLOR, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (at >= 0) SendDlgItemMessageW(hDlg, IDC_WMK_COLOR, CB_SETITEMDATA, static_cast<WPARAM>(at), value);
  }
}
// For an index the combo lacks, CB_ERR turns into 0xFFFFFFFF, which IsCustomValue would accept as
// a custom colour. Callers therefore pass only indexes they have checked.
DWORD ColorOfItem(HWND hDlg, LRESULT lItem) {
  return static_cast<DWORD>(
      SendDlgItemMessageW(hDlg, IDC_WMK_COLOR, CB_GETITEMDATA, static_cast<WPARAM>(lItem), 0));
}
// The item of the chooser's row ("WM_ColorSetting"): the last row whose value carries the custom
// mark (the combo keeps the table's order); -1 when none.
LRESULT CustomColorItem(HWND hDlg) {
  const BuiltInOptionTable* table = FindBuiltInOptionTable("WM_Color");
  if (!table) return -1;
  const LRESULT n = SendDlgItemMessageW(hDlg, IDC_WMK_COLOR, CB_GETCOUNT, 0, 0);
  LRESULT item = -1;
  for (LRESULT i = 0; i < n && static_cast<DWORD>(i) < CountOptionRows(table); ++i)
    if (IsCustomValue(static_cast<DWORD>(RowValue(OptionTableRow(table, static_cast<DWORD>(i)))))) item = i;
  return item;
}
// Selects the item that carries exactly the record's colour, mark included. If there is none, the
// colour is put on the chooser's item and that item is selected. The record itself is not changed.
void SelectWatermarkColor(HWND hDlg, OEMDEV* pOem) {
  const LRESULT n = SendDlgItemMessageW(hDlg, IDC_WMK_COLOR, CB_GETCOUNT, 0, 0);
  // The chooser's item is found by its row: a plain colour that an earlier watermark left on it
  // must neither hide it from the next off-list colour nor keep the chooser from opening.
  const LRESULT custom = CustomColorItem(hDlg);
  const DWORD colour = static_cast<DWORD>(pOem->WmkInfo.crColor);
  for (LRESULT i = 0; i < n; ++i) {
    if (ColorOfItem(hDlg, i) != colour) continue;
    // Another item matches, so a plain colour left on the chooser's item is replaced by a marked
    // value. Without the mark, picking that item would apply the old colour and OnComboField would
    // not open the chooser.
    if (custom >= 0 && i != custom && !IsCustomValue(ColorOfItem(hDlg, custom)))
      SendDlgItemMessageW(hDlg, IDC_WMK_COLOR, CB_SETITEMDATA, static_cast<WPARAM>(custom), 0xFFFFFFFFu);
    SendDlgItemMessageW(hDlg, IDC_WMK_COLOR, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    return;
  }
  if (custom >= 0) {
    // The colour is stored as it is, with or without the mark, so an ApplyField that follows reads
    // back the same value and leaves the record unchanged.
    SendDlgItemMessageW(hDlg, IDC_WMK_COLOR, CB_SETITEMDATA, static_cast<WPARAM>(custom), colour);
    SendDlgItemMessageW(hDlg, IDC_WMK_COLOR, CB_SETCURSEL, static_cast<WPARAM>(custom), 0);
  } else {
    SendDlgItemMessageW(hDlg, IDC_WMK_COLOR, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  }
}

void FillFontCombo(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* work = GetSheetWorkArea(pPage);
  if (!work) return;
  SendDlgItemMessageW(hDlg, IDC_WMK_FONT, CB_RESETCONTENT, 0, 0);
  // The face list hangs on the sheet's work area. The first opening enumerates the fonts; later
  // openings in the same sheet reuse the list and only refill the combo.
  auto* list = static_cast<FaceNameList*>(work->pFaceNameList);
  if (!list) {
    list = static_cast<FaceNameList*>(LocalAlloc(LPTR, sizeof(FaceNameList)));
    if (!list) return;
    InitFaceNameList(list);
    if (HDC dc = GetDC(hDlg)) {
      // With no family given, GDI reports one font per family. CollectFaceNameProc filters them
      // and adds the accepted ones to the list passed as its parameter.
      EnumFontFamiliesW(dc, nullptr, CollectFaceNameProc, reinterpret_cast<LPARAM>(list));
      ReleaseDC(hDlg, dc);
    }
    // From here the work area holds the list; it outlives the dialog and must not be freed when
    // the dialog closes.
    work->pFaceNameList = list;
  }
  for (const FaceNameNode* node = list->pHead; node; node = node->pNext)
    SendDlgItemMessageW(hDlg, IDC_WMK_FONT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(node->lf.lfFaceName));
}

// --- Field handlers: "apply" writes a valid value into WmkInfo and updates the preview -----------
enum class Field { Text, Font, Size, Style, Angle, Color, Frame, PosX, PosY };

// 1 applied, 0 invalid (nothing written).
bool ApplyField(HWND hDlg, LPPROPSHEETPAGEW pPage, Field f) {
  // Each case reads its control, writes the record only when the value is valid and passes it to
  // the preview. An invalid value leaves through an early return, so neither record nor picture
  // changes. It serves the change handlers while the user edits, and ReadWatermarkFields for the
  // complete check.
  OEMDEV* oem = GetSheetOemDev(pPage);
  WMPreview* preview = PreviewOf(pPage);
  if (!oem) return false;
  WMKINFO& w = oem->WmkInfo;
  LONG v = 0;
  switch (f) {
    case Field::Text: {
      WCHAR text[kTextChars + 1] = {};
      GetDlgItemTextW(hDlg, IDC_WMK_TEXT, text, kTextChars + 1);
      // While the edit is empty the record keeps its last text. ReadWatermarkFields is the place
      // where an empty text is reported to the user.
      if (!text[0]) return false;
      // The field is cleared as a whole because the copy below covers only 62 units and could
      // leave the end of a longer old text behind.
      std::memset(w.szWmkStr, 0, sizeof w.szWmkStr);
      std::memcpy(w.szWmkStr, text, sizeof text);
      SetWMPreviewText(preview, text);
      break;
    }
    case Field::Font: {
      const LRESULT i = CurSel(hDlg, IDC_WMK_FONT);
      // No selection means the record's face is not in the list, for example a font not installed
      // here. This counts as applied, so the record keeps its face and the final check does not
      // stop the user.
      if (i < 0) return true;
      // CB_GETLBTEXT takes no buffer size, so the buffer must hold the longest item. The items are
      // lfFaceName strings of at most 31 characters plus the terminator.
      WCHAR face[LF_FACESIZE + 40] = {};
      SendDlgItemMessageW(hDlg, IDC_WMK_FONT, CB_GETLBTEXT, static_cast<WPARAM>(i),
                          reinterpret_cast<LPARAM>(face));
      std::memset(w.szFontName, 0, sizeof w.szFontName);
      // Copies the 31 characters a LOGFONTW face can have; the terminator comes from the clearing
      // above.
      std::memcpy(w.szFontName, face, 31 * sizeof(WCHAR));
      SetWMPreviewWatermark(preview, &w);
      break;
    }
    case Field::Size:
      if (!ReadNumber(hDlg, IDC_WMK_SIZE, 7, 600, &v)) return false;
      w.wSize = static_cast<WORD>(v);
      SetWMPreviewWatermark(preview, &w);
      break;
    case Field::Style: {
      const LRESULT i = CurSel(hDlg, IDC_WMK_STYLE);
      const OptionEntry* row = i >= 0 ? RowOfItem(hDlg, IDC_WMK_STYLE, i) : nullptr;
      if (!row) return false;
      w.nStyle = static_cast<SHORT>(RowValue(row));
      SetWMPreviewFontStyle(preview, w.nStyle);
      break;
    }
    case Field::Angle:
      if (!ReadNumber(hDlg, IDC_WMK_ANGLE, -180, 180, &v)) return false;
      w.nAngle = static_cast<SHORT>(v);
      SetWMPreviewWatermark(preview, &w);
      break;
    case Field::Color: {
      const LRESULT i = CurSel(hDlg, IDC_WMK_COLOR);
      if (i < 0) return false;
      // The custom mark is stored along with the colour. SelectWatermarkColor compares the full 32
      // bits, so dropping the mark here would make a custom colour miss its own item.
      w.crColor = static_cast<LONG>(ColorOfItem(hDlg, i));
      SetWMPreviewColor(preview, static_cast<COLORREF>(w.crColor));
      break;
    }
    case Field::Frame: {
      const LRESULT i = CurSel(hDlg, IDC_WMK_FRAME);
      const OptionEntry* row = i >= 0 ? RowOfItem(hDlg, IDC_WMK_FRAME, i) : nullptr;
      if (!row) return false;
      w.wFrame = static_cast<WORD>(RowValue(row));
      SetWMPreviewFrame(preview, w.wFrame);
      break;
    }
    case Field::PosX:
      if (!ReadNumber(hDlg, IDC_WMK_POSX, -100, 100, &v)) return false;
      // The position has no setter: WMPreview holds no such field, and DrawWMPreview is given the
      // OEMDEV at each drawing. The redraw below is enough.
      w.ptWmkPos.x = v;
      break;
    case Field::PosY:
      if (!ReadNumber(hDlg, IDC_WMK_POSY, -100, 100, &v)) return false;
      w.ptWmkPos.y = v;
      break;
  }
  RedrawPreview(hDlg);
  return true;
}

// Runs for typing and for values set by the program alike, because both raise EN_CHANGE. The
// record and the preview therefore follow the sliders, the Center button and
// RefreshWatermarkControls without further calls.
void OnNumericEdit(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId, Field f) {
  if (nId != IDC_WMK_SIZE) {
    WCHAR text[16] = {};
    GetDlgItemTextW(hDlg, nId, text, 16);
    FilterNumericEdit(hDlg, nId, text, TRUE, FALSE);
  }
  // An unfinished or out-of-range number, such as "-" or "200" for a position, leaves the record
  // and the slider where they were.
  if (!ApplyField(hDlg, pPage, f)) return;
  // Needs no null test: ApplyField has already returned false if there is no OEMDEV.
  const OEMDEV* oem = GetSheetOemDev(pPage);
  if (f == Field::PosX) TrackSetPos(hDlg, IDC_WMK_HSLIDER, oem->WmkInfo.ptWmkPos.x);
  // A vertical trackbar has its minimum at the top, so the sign is turned: y = 40 becomes slider
  // position -40, above the middle. The WM_VSCROLL handler turns it back.
  if (f == Field::PosY) TrackSetPos(hDlg, IDC_WMK_VSLIDER, -oem->WmkInfo.ptWmkPos.y);
}

// The colour chooser for the item with a custom value; false when the user cancelled.
bool ChooseCustomColor(HWND hDlg, LPPROPSHEETPAGEW pPage, LRESULT lItem) {
  OEMDEV* oem = GetSheetOemDev(pPage);
  SheetWorkArea* work = GetSheetWorkArea(pPage);
  CHOOSECOLORW cc = {};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = hDlg;
  // The mark is removed because the common dialog expects a plain COLORREF; CC_RGBINIT makes it
  // open with this colour.
  cc.rgbResult = static_cast<COLORREF>(oem->WmkInfo.crColor) & 0xFFFFFFu;
  COLORREF custom[16];
  std::memcpy(custom, work->WmkCustColors, sizeof custom);
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT;
  const BOOL ok = ChooseColorW(&cc);
  // Copied back even after Cancel, because the user may have defined custom colours before
  // cancelling, and lpCustColors points to the local copy.
  std::memcpy(work->WmkCustColors, custom, sizeof custom);
  if (!ok) {
    // The record still has the old colour, so this moves the selection back from the chooser's
    // item to the item of that colour.
    SelectWatermarkColor(hDlg, oem);
    return false;
  }
  // The mark is put back so that the item stays recognisable as the chooser's: a result of
  // 0x00204080 is stored as 0xFF204080. OnComboField then has ApplyField read it from the item.
  SendDlgItemMessageW(hDlg, IDC_WMK_COLOR, CB_SETITEMDATA, static_cast<WPARAM>(lItem),
                      static_cast<LPARAM>((cc.rgbResult & 0xFFFFFFu) | 0xFF000000u));
  return true;
}

// Font, style, colour and frame: apply, rules check, the old value back when declined.
void OnComboField(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId) {
  OEMDEV* oem = GetSheetOemDev(pPage);
  if (!oem) return;
  // The whole record is kept before anything is written, so one assignment undoes the change
  // whichever of the four combos caused it.
  const WMKINFO kept = oem->WmkInfo;
  Field f = Field::Font;
  if (nId == IDC_WMK_STYLE) f = Field::Style;
  if (nId == IDC_WMK_FRAME) f = Field::Frame;
  if (nId == IDC_WMK_COLOR) {
    f = Field::Color;
    const LRESULT i = CurSel(hDlg, IDC_WMK_COLOR);
    // The result can be ignored: after a cancel the old colour is selected again, and the
    // ApplyField below writes the same value once more.
    if (i >= 0 && IsCustomValue(ColorOfItem(hDlg, i))) ChooseCustomColor(hDlg, pPage, i);
  }
  ApplyField(hDlg, pPage, f);
  // A refused change is undone in three places: the record, the combo and the preview. The record
  // comes first because SelectWatermarkColor and the preview read from it.
  if (RulesRefused(RulesCheck(hDlg, nId))) {
    oem->WmkInfo = kept;
    if (nId == IDC_WMK_FONT) {
      // The search starts at the top (-1) and wants the full name. If the face is not in the list
      // the result is CB_ERR, which as the new selection clears the combo.
      const LRESULT at = SendDlgItemMessageW(hDlg, IDC_WMK_FONT, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(kept.szFontName));
      SendDlgItemMessageW(hDlg, IDC_WMK_FONT, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    } else if (nId == IDC_WMK_COLOR) {
      SelectWatermarkColor(hDlg, oem);
    } else {
      SelectRow(hDlg, nId, nId == IDC_WMK_STYLE ? kept.nStyle : kept.wFrame);
    }
    SetWMPreviewWatermark(PreviewOf(pPage), &oem->WmkInfo);
    RedrawPreview(hDlg);
  }
  // Built only after a possible rollback, so the hints and the buttons reflect the values that are
  // really in force.
  Hint(hDlg, pPage);
  UpdateWatermarkButtons(hDlg, pPage);
}

void OnCheckField(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId) {
  OEMDEV* oem = GetSheetOemDev(pPage);
  if (!oem) return;
  // Any id other than the first two ends up at the repeat field, so a further check box needs its
  // own branch here besides its case in OnCommand.
  BYTE* field = nId == IDC_WMK_TRANSPARENT ? &oem->WmkInfo.bBkGrnd
                : nId == IDC_WMK_FIRSTPAGE ? &oem->WmkInfo.bFstPg
                                           : &oem->WmkInfo.bMultiStamp;
  const BYTE kept = *field;
  *field = SendDlgItemMessageW(hDlg, nId, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
  if (RulesRefused(RulesCheck(hDlg, nId))) {
    *field = kept;
    SendDlgItemMessageW(hDlg, nId, BM_SETCHECK, kept ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  Hint(hDlg, pPage);
  // Compared after the rollback: a change the rules refused equals the kept value again and does
  // not mark the sheet as changed.
  if (*field != kept) {
    SendMessageW(GetParent(hDlg), PSM_CHANGED, reinterpret_cast<WPARAM>(hDlg), 0);
    MarkEasySetModified(hDlg, oem);
    // Printing on the first page only makes no difference to the miniature page, so it needs no
    // redraw.
    if (nId != IDC_WMK_FIRSTPAGE) {
      SetWMPreviewWatermark(PreviewOf(pPage), &oem->WmkInfo);
      RedrawPreview(hDlg);
    }
  }
  UpdateWatermarkButtons(hDlg, pPage);
}

// Builds the new record aside: the template's settings with the name and text now in the edits.
// With sharing on, a watermark whose key belongs to a shipped one gets the complete shipped record
// instead, including its name and text. Only then does the result replace the current record.
void OnDefault(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* oem = GetSheetOemDev(pPage);
  if (!oem) return;
  FocusDlgItemOnce(hDlg, IDC_WMK_DEFAULT);
  WMKINFO result;
  std::memcpy(&result, GetNewWatermarkTemplate(), sizeof result);
  // Cleared buffers let the copies below cover the whole fields, so nothing of the template's
  // longer strings remains behind a shorter name or text.
  WCHAR name[32] = {}, text[129] = {};
  GetDlgItemTextW(hDlg, IDC_WMK_NAME, name, 32);
  GetDlgItemTextW(hDlg, IDC_WMK_TEXT, text, 129);
  std::memcpy(result.szWmkTitle, name, sizeof result.szWmkTitle);
  std::memcpy(result.szWmkStr, text, sizeof result.szWmkStr);
  if (GetWmkShareState(pPage) == 1 && oem->WmkInfo.szKey[0]) {
    const WMKINFO* table = GetDefaultWatermarkTable();
    // The table ends at its first entry without a title or after DEFAULT_WATERMARK_SLOTS entries,
    // whichever comes first.
    for (int i = 0; i < DEFAULT_WATERMARK_SLOTS && table[i].szWmkTitle[0]; ++i) {
      // The keys are compared as 32 bytes that may lack a terminator; the extra zero byte ends
      // each copy for lstrcmpiA, which ignores case.
      CHAR a[33] = {}, b[33] = {};
      std::memcpy(a, table[i].szKey, 32);
      std::memcpy(b, oem->WmkInfo.szKey, 32);
      if (lstrcmpiA(a, b) == 0) {
        std::memcpy(&result, &table[i], sizeof result);
        break;
      }
    }
  }
  std::memcpy(&oem->WmkInfo, &result, sizeof result);
  RulesCheck(hDlg, 0);
  Hint(hDlg, pPage);
  SetWMPreviewWatermark(PreviewOf(pPage), &oem->WmkInfo);
  RedrawPreview(hDlg);
  // Must follow the replacement of the record, since the controls are filled from it. The edits'
  // change handlers then write the same values back.
  RefreshWatermarkControls(hDlg, pPage);
  UpdateWatermarkButtons(hDlg, pPage);
}

// Two checks can keep the dialog open: the text edit and CommitWatermarkSelection. A refusal by
// the rules does not; it only takes the list position back before the lists are stored and the
// dialog ends.
void OnOk(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* oem = GetSheetOemDev(pPage);
  if (!oem) return;
  if (!CheckEditFieldOnKillFocus(hDlg, IDC_WMK_TEXT, 0, 0, 0, 30)) return;
  // Remembered before the commit, as the only way back to the former list position if the rules
  // refuse the new one.
  const WORD kept = oem->wWmkListPos;
  if (!CommitWatermarkSelection(hDlg, pPage)) return;
  if (RulesRefused(RulesCheck(hDlg, IDC_WATERMARK_LIST))) {
    oem->wWmkListPos = kept;
    SyncWatermarkSelection(hDlg, pPage);
  }
  Hint(hDlg, pPage);
  // Done while the list still has its items; they are freed at WM_DESTROY, which follows once
  // EndDialog has taken effect.
  StoreWatermarkLists(hDlg, pPage);
  EndDialog(hDlg, IDOK);
  if (g_pCmnDevCap) {
    g_pCmnDevCap->nTextFitResolution = 0;
    g_pCmnDevCap->nTextFitSize = 0;
  }
}

void ClipTestReport(HWND hDlg, LONG level) {
  const LPCWSTR name = u"Edit Watermark Tab";
  ClipTestBanner(name, TRUE);
  ClipTestControl(hDlg, 1450, CLIPTEST_GROUPBOX, 0, level);
  // The low word is the average character width of the system font. Halving and doubling rounds it
  // down to an even number, so widths 8 and 9 both give 24.
  ClipTestListItems(hDlg, IDC_WATERMARK_LIST, u"Watermark List", 2 * (LOWORD(GetDialogBaseUnits()) / 2) + 16,
                    level);
  for (int id : {1679, 1680}) ClipTestControl(hDlg, id, CLIPTEST_PUSHBUTTON, 0, level);
  for (int id : {1682, 1683}) ClipTestControl(hDlg, id, CLIPTEST_STATIC, 0, level);
  for (int id : {1602, 1684}) ClipTestControl(hDlg, id, CLIPTEST_PUSHBUTTON, 0, level);
  for (int id : {1698, 1699, 1700, 1701}) ClipTestControl(hDlg, id, CLIPTEST_STATIC, 0, level);
  ClipTestControl(hDlg, 1441, CLIPTEST_GROUPBOX, 0, level);
  for (int id : {1442, 1445, 1446, 1449}) ClipTestControl(hDlg, id, CLIPTEST_STATIC, 0, level);
  ClipTestControl(hDlg, 1342, CLIPTEST_PUSHBUTTON, 0, level);
  for (int id : {1383, 1384, 1685}) ClipTestControl(hDlg, id, CLIPTEST_STATIC, 0, level);
  ClipTestComboItems(hDlg, IDC_WMK_FONT, u"WM_Font Combo", 0, level);
  ClipTestControl(hDlg, 1686, CLIPTEST_STATIC, 0, level);
  ClipTestComboItems(hDlg, IDC_WMK_STYLE, u"WM_Style Combo", 20, level);
  ClipTestControl(hDlg, 1687, CLIPTEST_STATIC, 0, level);
  ClipTestComboItems(hDlg, IDC_WMK_COLOR, u"WM_Color Combo", 20, level);
  for (int id : {1688, 1690, 1691}) ClipTestControl(hDlg, id, CLIPTEST_STATIC, 0, level);
  ClipTestComboItems(hDlg, IDC_WMK_FRAME, u"WM_Box Combo", 20, level);
  for (int id : {1385, 1694, 1695}) ClipTestControl(hDlg, id, CLIPTEST_STATIC, 0, level);
  for (int id : {1581, 1056, 1054, 1234}) ClipTestControl(hDlg, id, CLIPTEST_CHECKBOX, 0, level);
  for (int id : {1, 2, 1032, 9}) ClipTestControl(hDlg, id, CLIPTEST_PUSHBUTTON, 0, level);
  ClipTestBanner(name, FALSE);
}

void OnHelp(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // A nonzero level turns the Help button into the clipping test of this dialog's texts; otherwise
  // it opens the help topic.
  const LONG level = IsClipTestOn(hDlg, GetSheetPrinter(pPage));
  if (level)
    ClipTestReport(hDlg, level);
  else
    ShowHelp(hDlg, HELP_CONTEXT, 5000);
}

void DrawWatermarkColorItem(HWND hDlg, const DRAWITEMSTRUCT* pItem) {
  // Windows sends item -1 for a combo without items; there is no item data to read then, only the
  // focus to show.
  if (pItem->itemID == static_cast<UINT>(-1)) {
    DrawItemFocus(pItem, 0);
    return;
  }
  if (pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    DrawItemBackground(pItem, 0);
    const DWORD value = static_cast<DWORD>(pItem->itemData);
    const OptionEntry* found = nullptr;
    if (const BuiltInOptionTable* table = FindBuiltInOptionTable("WM_Color")) {
      const DWORD rows = CountOptionRows(table);
      for (DWORD i = 0; i < rows; ++i) {
        const OptionEntry* row = OptionTableRow(table, i);
        const DWORD rv = static_cast<DWORD>(RowValue(row));
        // Two custom values match even if the colours differ, because the table holds a fixed
        // marked value while the item carries the user's colour: an item of 0xFF204080 still finds
        // the chooser's row. If several rows match, the last one is used.
        if (rv == value || (IsCustomValue(rv) && IsCustomValue(value))) found = row;
      }
      // A colour of no row without the custom mark (the grey a monochrome model gives its
      // watermarks) sits on the chooser's item: that item still shows the chooser's name.
      const LRESULT custom = CustomColorItem(hDlg);
      if (!found && custom >= 0 && static_cast<LRESULT>(pItem->itemID) == custom)
        found = OptionTableRow(table, static_cast<DWORD>(custom));
    }
    if (found) {
      WCHAR name[OPTION_NAME_SIZE + 1];
      RowName(found, name);
      // A nonzero bRuleDisabled has the row drawn with its icon, otherwise without one. Both
      // fields are copied bytewise, as in RowValue.
      LONG flag;
      std::memcpy(&flag, reinterpret_cast<const BYTE*>(found) + offsetof(OptionEntry, bRuleDisabled),
                  sizeof flag);
      WORD icon;
      std::memcpy(&icon, reinterpret_cast<const BYTE*>(found) + offsetof(OptionEntry, wIconId), sizeof icon);
      DrawOwnerItem(pItem, flag ? icon : 0, name);
    }
  }
  // A pure focus change draws only the focus. After a full redraw the background has covered it,
  // so it is drawn again when the combo really has the keyboard focus.
  if (pItem->itemAction & ODA_FOCUS)
    DrawItemFocus(pItem, 0);
  else if ((pItem->itemState & ODS_FOCUS) && GetFocus() == pItem->hwndItem)
    DrawItemFocus(pItem, 0);
}

// The hint icons of the two sliders: a one-row table with their bitmaps.
void DrawSliderHintIcon(HWND hDlg, DRAWITEMSTRUCT* pItem) {
  InfoIconEntry row = {};
  row.rcPlace = pItem->rcItem;
  row.lControlId = static_cast<LONG>(pItem->CtlID);
  // 1439 is the icon of the vertical slider and 1440 that of the horizontal one, as their tooltips
  // in InitDialog show; each has a picture and a mask.
  row.wImageId = pItem->CtlID == 1439 ? 405 : 200;
  row.wMaskId = pItem->CtlID == 1439 ? 406 : 201;
  DrawStopInfoIcon(hDlg, *pItem, row);
}

void InitDialog(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Stored before anything else because the calls below send messages to this dialog, and the
  // procedure gets its page through this slot.
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  SetWindowLongPtrW(hDlg, GWLP_ID, WATERMARK_DIALOG_ID);  // the rules find the dialog's controls by it
  if (!pPage) return;
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, WATERMARK_DIALOG_ID, pPage);
  if (const DispStringRow* table = FindDialogDispStrings(WATERMARK_DIALOG_ID))
    ReplaceDlgDispString(hDlg, table);
  CreateInfoIconTips(hDlg);
  g_tips = DialogTips{hDlg, CreateTooltipWindow(hDlg), CreateTooltipWindow(hDlg), CreateTooltipWindow(hDlg)};
  SetControlToolTip(GetDlgItem(hDlg, 1439), g_tips.vertical, 180);
  SetControlToolTip(GetDlgItem(hDlg, 1440), g_tips.horizontal, 181);
  StoreStopIconRect(hDlg, InfoIconTable);
  RulesCheck(hDlg, 0);
  Hint(hDlg, pPage);
  OEMDEV* oem = GetSheetOemDev(pPage);
  SheetWorkArea* work = GetSheetWorkArea(pPage);
  if (!oem || !work) return;
  // Taken before the controls are filled, since from then on each valid entry goes straight into
  // WmkInfo. It keeps the settings as they were before the editing.
  if (OEMDEV* snapshot = GetSheetOemDevSnapshot(pPage)) std::memcpy(snapshot, oem, sizeof(OEMDEV));
  const DWORD low = static_cast<DWORD>(oem->WmkInfo.crColor) & 0xFFFFFFu;
  bool known = false;
  for (DWORD c : work->WmkCustColors) known = known || c == low;
  // Offers the current colour in the chooser's custom row. It takes the first of the custom slots
  // only when none of them holds it already, so reopening the dialog does not use up another.
  if (!known) work->WmkCustColors[0] = low;
  // Without any watermark in the list the record starts from the new-watermark template, so the
  // controls and the preview do not show leftovers.
  if (!work->pWatermarkOrder || work->nWatermarkOrder == 0)
    std::memcpy(&oem->WmkInfo, GetNewWatermarkTemplate(), sizeof oem->WmkInfo);
  SetWMPreviewWatermark(PreviewOf(pPage), &oem->WmkInfo);
  work->WmkListLastAction = 0;
  for (int id : {1385, 1451, 1694, 1695, 1675}) ShowDlgItem(hDlg, id, FALSE);
  SendDlgItemMessageW(hDlg, IDC_WMK_NAME, EM_LIMITTEXT, 30, 0);
  LimitEditFieldText(hDlg, IDC_WMK_TEXT, 30);
  // The list and the combos must have their items before SyncWatermarkSelection and
  // RefreshWatermarkControls below, which select among them.
  FillWatermarkList(hDlg, pPage);
  FillFontCombo(hDlg, pPage);
  SendDlgItemMessageW(hDlg, IDC_WMK_SIZE, EM_LIMITTEXT, 3, 0);
  SpinSetBase(hDlg, IDC_WMK_SIZE_SPIN, 10);
  SpinSetRange(hDlg, IDC_WMK_SIZE_SPIN, 600, 7);
  FillRowCombo(hDlg, IDC_WMK_STYLE, "WM_Style");
  // Four characters fit the longest value, "-180"; the size gets three for "600", the positions
  // four for "-100". The limit binds only typing, and the range itself is checked in ApplyField.
  SendDlgItemMessageW(hDlg, IDC_WMK_ANGLE, EM_LIMITTEXT, 4, 0);
  SpinSetBase(hDlg, IDC_WMK_ANGLE_SPIN, 10);
  SpinSetRange(hDlg, IDC_WMK_ANGLE_SPIN, 180, -180);
  FillColorCombo(hDlg, oem);
  FillRowCombo(hDlg, IDC_WMK_FRAME, "WM_Box");
  for (int id : {IDC_WMK_POSX, IDC_WMK_POSY}) SendDlgItemMessageW(hDlg, id, EM_LIMITTEXT, 4, 0);
  for (int id : {IDC_WMK_POSX_SPIN, IDC_WMK_POSY_SPIN}) {
    SpinSetBase(hDlg, id, 10);
    SpinSetRange(hDlg, id, 100, -100);
  }
  for (int id : {IDC_WMK_HSLIDER, IDC_WMK_VSLIDER}) {
    // This message packs both limits into 16-bit words, with -100 as 0xFF9C. The two messages
    // after it set the same limits as full signed values.
    SendDlgItemMessageW(hDlg, id, TBM_SETRANGE, FALSE, MAKELPARAM(static_cast<WORD>(-100), 100));
    SendDlgItemMessageW(hDlg, id, TBM_SETRANGEMIN, FALSE, -100);
    SendDlgItemMessageW(hDlg, id, TBM_SETRANGEMAX, FALSE, 100);
    SendDlgItemMessageW(hDlg, id, TBM_SETPAGESIZE, 0, 10);
    SendDlgItemMessageW(hDlg, id, TBM_SETLINESIZE, 0, 1);
  }
  // The order matters: first the list selection, then the controls from the record, then the
  // selection is applied, and last the rules are checked against the final state.
  SyncWatermarkSelection(hDlg, pPage);
  RefreshWatermarkControls(hDlg, pPage);
  if (!CanEditDocSettings(pPage)) UpdateWatermarkButtons(hDlg, pPage);
  ApplyWatermarkSelection(hDlg, pPage);
  RulesCheck(hDlg, IDC_WATERMARK_LIST);
  ResetSheetComboItemTips(pPage);
  InitComboItemTips(pPage, hDlg, 1);
  AddComboItemTip(pPage, hDlg, IDC_WMK_FONT);
}

bool OnCommand(HWND hDlg, LPPROPSHEETPAGEW pPage, WPARAM wParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // Button clicks have notification code 0, so this branch takes only buttons and check boxes. The
  // notifications of combos and edits are nonzero and are handled below.
  if (code == 0 || code == BN_CLICKED) {
    switch (id) {
      case IDOK:
        OnOk(hDlg, pPage);
        return true;
      case IDCANCEL:
        CancelDialogRestore(hDlg, pPage);
        return true;
      // 9 is the standard IDHELP of the Help button.
      case 9:
        OnHelp(hDlg, pPage);
        return true;
      case IDC_WMK_DEFAULT:
        OnDefault(hDlg, pPage);
        return true;
      case IDC_WMK_TRANSPARENT:
      case IDC_WMK_FIRSTPAGE:
      case IDC_WMK_REPEAT:
        OnCheckField(hDlg, pPage, id);
        return true;
      // Setting the two edits is enough: their EN_CHANGE brings the record, both sliders and the
      // preview to the centre through OnNumericEdit.
      case IDC_WMK_CENTER:
        SetNumber(hDlg, IDC_WMK_POSX, 0);
        SetNumber(hDlg, IDC_WMK_POSY, 0);
        return true;
      case IDC_WMK_SHARING:
        OnWatermarkSharing(hDlg, pPage);
        return true;
      case IDC_WMK_NEW:
        OnNewWatermark(hDlg, pPage);
        return true;
      case IDC_WMK_UP:
        OnMoveWatermark(hDlg, pPage, TRUE);
        return true;
      case IDC_WMK_DOWN:
        OnMoveWatermark(hDlg, pPage, FALSE);
        return true;
      case IDC_WMK_DELETE:
        OnDeleteWatermark(hDlg, pPage);
        return true;
      default:
        break;
    }
  }
  if (code == CBN_CLOSEUP && id == IDC_WMK_FONT) {
    DestroySheetComboItemTipWnd(pPage);
    return true;
  }
  if (code == CBN_SELENDOK &&
      (id == IDC_WMK_FONT || id == IDC_WMK_COLOR || id == IDC_WMK_STYLE || id == IDC_WMK_FRAME)) {
    OnComboField(hDlg, pPage, id);
    return true;
  }
  if (code == EN_CHANGE) {
    switch (id) {
      case IDC_WMK_ANGLE:
        OnNumericEdit(hDlg, pPage, id, Field::Angle);
        return true;
      case IDC_WMK_POSX:
        OnNumericEdit(hDlg, pPage, id, Field::PosX);
        return true;
      case IDC_WMK_POSY:
        OnNumericEdit(hDlg, pPage, id, Field::PosY);
        return true;
      case IDC_WMK_SIZE:
        OnNumericEdit(hDlg, pPage, id, Field::Size);
        return true;
      case IDC_WMK_TEXT:
        // The field check comes first, so ApplyField reads the text as that check leaves it.
        CheckEditFieldOnChange(hDlg, IDC_WMK_TEXT, 0, 0, 0, 30);
        ApplyField(hDlg, pPage, Field::Text);
        return true;
      case IDC_WMK_NAME:
        OnWatermarkNameChange(hDlg, pPage);
        return true;
      default:
        break;
    }
  }
  return false;
}

void OnDrawItem(HWND hDlg, LPPROPSHEETPAGEW pPage, DRAWITEMSTRUCT* pItem) {
  switch (pItem->CtlID) {
    case IDC_WATERMARK_LIST:
      OnWatermarkListDrawn(hDlg, pPage, pItem);
      break;
    // The end of each RedrawPreview: the invalidated owner-drawn control asks for its picture
    // here, and it is drawn from the current settings.
    case IDC_WMK_PREVIEW:
      DrawWMPreview(PreviewOf(pPage), hDlg, IDC_WMK_PREVIEW, GetSheetOemDev(pPage), pPage);
      break;
    case IDC_WMK_COLOR:
      DrawWatermarkColorItem(hDlg, pItem);
      break;
    case IDC_WMK_STYLE:
    case IDC_WMK_FRAME:
      DrawIconComboItem(hDlg, pItem);
      break;
    case 1439:
    case 1440:
      DrawSliderHintIcon(hDlg, pItem);
      break;
    case 2217:
    case 2218:
    case 2219:
    case 2547:
      DrawStopInfoIconItem(hDlg, pItem);
      break;
    case 2368:
      ReqDrawStopInfoIcon(hDlg, 2368, pItem, InfoIconTable);
      break;
    default:
      break;
  }
}

}  // namespace

// Gives code outside this file the rules tooltip, but only for the dialog that is open now; any
// other handle gets null.
HWND GetWatermarkTipWnd(HWND hDlg) {
  return g_tips.hDlg == hDlg ? g_tips.rules : nullptr;
}

// Returns 1 for rejected fonts as well, because 0 would end the enumeration and drop all families
// after them.
int CALLBACK CollectFaceNameProc(const LOGFONTW* pLogFont, const TEXTMETRICW*, DWORD dwType, LPARAM lParam) {
  if (!pLogFont || !lParam) return 1;
  // Only TrueType fonts that do not come from the device are accepted.
  if (!(dwType & TRUETYPE_FONTTYPE) || (dwType & DEVICE_FONTTYPE)) return 1;
  // The callback receives an ENUMLOGFONTW: its full name follows the LOGFONTW.
  const auto* full = reinterpret_cast<const ENUMLOGFONTW*>(pLogFont);
  // Names starting with "@" are the faces GDI offers for vertical writing; they and names starting
  // with "&" or "$" are left out of the list.
  const WCHAR first = pLogFont->lfFaceName[0];
  if (first == u'@' || first == u'&' || first == u'$') return 1;
  AddFaceName(reinterpret_cast<FaceNameList*>(lParam),
              full->elfFullName[0] ? full->elfFullName : pLogFont->lfFaceName, pLogFont);
  return 1;
}

LONG ReadWatermarkFields(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Applies the fields in table order and stops at the first invalid one with its message and the
  // focus on it. Returns 1 when all are in the record, 0 otherwise. Fields before the failing one
  // have then already been written, so 0 does not mean an unchanged record.
  if (!pPage || !GetSheetOemDev(pPage)) return 0;
  struct Check {
    Field field;
    int id;
    LONG text2, lo, hi;  // the message, 0 for a combo without a selection (no message)
  };
  static const Check kChecks[] = {
      {Field::Text, IDC_WMK_TEXT, 141, 0, 0},       {Field::Font, IDC_WMK_FONT, 0, 0, 0},
      {Field::Size, IDC_WMK_SIZE, 70, 7, 600},      {Field::Style, IDC_WMK_STYLE, 0, 0, 0},
      {Field::Angle, IDC_WMK_ANGLE, 71, -180, 180}, {Field::Color, IDC_WMK_COLOR, 0, 0, 0},
      {Field::Frame, IDC_WMK_FRAME, 0, 0, 0},       {Field::PosX, IDC_WMK_POSX, 72, -100, 100},
      {Field::PosY, IDC_WMK_POSY, 72, -100, 100}};
  for (const Check& c : kChecks) {
    // A greyed field (a watermark the user may not change) keeps the record's value: a value its
    // list does not offer must not lock the user in the watermark.
    if (!IsWindowEnabled(GetDlgItem(hDlg, c.id))) continue;
    // A style or frame list left without a selection holds a record value it does not offer (the
    // shipped built-ins carry style 0 and frame 0, both printed as regular text without a frame):
    // the user never chose anything there, so the record keeps its value rather than locking the
    // user in the watermark without a word.
    if ((c.field == Field::Style || c.field == Field::Frame) && CurSel(hDlg, c.id) < 0) continue;
    if (ApplyField(hDlg, pPage, c.field)) continue;
    // The text has a message without numbers; the number fields pass their limits, so a size of
    // 601 shows message 70 with 7 and 600. A combo with text2 = 0 only gets the focus.
    if (c.text2 == 141)
      ShowMessageById(hDlg, 1, 3, 141, MB_ICONWARNING, 0, 0);
    else if (c.text2)
      ShowMessageById(hDlg, 1, 2, c.text2, MB_ICONWARNING, c.lo, c.hi);
    FocusDlgItemOnce(hDlg, c.id);
    return 0;
  }
  OEMDEV* oem = GetSheetOemDev(pPage);
  // Read last, after every field has passed. The check boxes cannot be invalid, and the comparison
  // stores exactly 0 or 1.
  oem->WmkInfo.bBkGrnd = SendDlgItemMessageW(hDlg, IDC_WMK_TRANSPARENT, BM_GETCHECK, 0, 0) == BST_CHECKED;
  oem->WmkInfo.bFstPg = SendDlgItemMessageW(hDlg, IDC_WMK_FIRSTPAGE, BM_GETCHECK, 0, 0) == BST_CHECKED;
  oem->WmkInfo.bMultiStamp = SendDlgItemMessageW(hDlg, IDC_WMK_REPEAT, BM_GETCHECK, 0, 0) == BST_CHECKED;
  return 1;
}

void RefreshWatermarkControls(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* oem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!oem) return;
  // Copied first: setting an edit fires its handler, which writes the same value back.
  const WMKINFO w = oem->WmkInfo;
  // Each buffer is longer than its record field and cleared, so a string that fills its field
  // still ends in a zero.
  WCHAR title[33] = {}, text[130] = {}, face[33] = {};
  std::memcpy(title, w.szWmkTitle, sizeof w.szWmkTitle);
  std::memcpy(text, w.szWmkStr, sizeof w.szWmkStr);
  std::memcpy(face, w.szFontName, sizeof w.szFontName);
  SetDlgItemTextW(hDlg, IDC_WMK_NAME, title);
  SetDlgItemTextW(hDlg, IDC_WMK_TEXT, text);
  const LRESULT at = SendDlgItemMessageW(hDlg, IDC_WMK_FONT, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(face));
  SendDlgItemMessageW(hDlg, IDC_WMK_FONT, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  // Spin, edit and slider keep separate positions, so each is set. A spin left behind would
  // continue from the previous watermark's number at the next click.
  SpinSetPos(hDlg, IDC_WMK_SIZE_SPIN, w.wSize);
  SetNumber(hDlg, IDC_WMK_SIZE, w.wSize);
  SelectRow(hDlg, IDC_WMK_STYLE, w.nStyle);
  SpinSetPos(hDlg, IDC_WMK_ANGLE_SPIN, w.nAngle);
  SetNumber(hDlg, IDC_WMK_ANGLE, w.nAngle);
  // Takes the live record, not the copy, but the colour is the same in both: the edits set above
  // do not touch it.
  SelectWatermarkColor(hDlg, oem);
  SelectRow(hDlg, IDC_WMK_FRAME, w.wFrame);
  SpinSetPos(hDlg, IDC_WMK_POSX_SPIN, w.ptWmkPos.x);
  TrackSetPos(hDlg, IDC_WMK_HSLIDER, w.ptWmkPos.x);
  SetNumber(hDlg, IDC_WMK_POSX, w.ptWmkPos.x);
  SpinSetPos(hDlg, IDC_WMK_POSY_SPIN, w.ptWmkPos.y);
  SetNumber(hDlg, IDC_WMK_POSY, w.ptWmkPos.y);
  TrackSetPos(hDlg, IDC_WMK_VSLIDER, -w.ptWmkPos.y);
  SendDlgItemMessageW(hDlg, IDC_WMK_SHARING, BM_SETCHECK,
                      GetWmkShareState(pPage) == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
  SendDlgItemMessageW(hDlg, IDC_WMK_TRANSPARENT, BM_SETCHECK, w.bBkGrnd ? BST_CHECKED : BST_UNCHECKED, 0);
  SendDlgItemMessageW(hDlg, IDC_WMK_FIRSTPAGE, BM_SETCHECK, w.bFstPg ? BST_CHECKED : BST_UNCHECKED, 0);
  SendDlgItemMessageW(hDlg, IDC_WMK_REPEAT, BM_SETCHECK, w.bMultiStamp ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The device's hook comes first and may take a message completely; otherwise PageComboProc sees
// it, then the switch. Edits, combos and check boxes arrive as WM_COMMAND, sliders as scroll
// messages, spin arrows as WM_NOTIFY, and all positions meet in the edits.
INT_PTR CALLBACK EditWatermarkDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  if (CallDeviceDialogHook(WATERMARK_DIALOG_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  PageComboProc(hDlg, uMsg, wParam, lParam);
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  switch (uMsg) {
    case WM_INITDIALOG:
      InitDialog(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      // FALSE tells Windows not to set the initial focus itself.
      return FALSE;
    case WM_COMMAND:
      if (!page) return FALSE;
      return OnCommand(hDlg, page, wParam) ? TRUE : FALSE;
    case WM_HSCROLL:
      // The sender is compared because up-down controls send scroll messages too; only the
      // slider's own may change the position.
      if (page && reinterpret_cast<HWND>(lParam) == GetDlgItem(hDlg, IDC_WMK_HSLIDER)) {
        const LONG pos = static_cast<LONG>(SendDlgItemMessageW(hDlg, IDC_WMK_HSLIDER, TBM_GETPOS, 0, 0));
        SpinSetPos(hDlg, IDC_WMK_POSX_SPIN, pos);
        SetNumber(hDlg, IDC_WMK_POSX, pos);
        return TRUE;
      }
      return FALSE;
    case WM_VSCROLL:
      if (page && reinterpret_cast<HWND>(lParam) == GetDlgItem(hDlg, IDC_WMK_VSLIDER)) {
        // Turns the slider's sign back, so a thumb at the top (-100) gives y = 100.
        const LONG pos = -static_cast<LONG>(SendDlgItemMessageW(hDlg, IDC_WMK_VSLIDER, TBM_GETPOS, 0, 0));
        SpinSetPos(hDlg, IDC_WMK_POSY_SPIN, pos);
        SetNumber(hDlg, IDC_WMK_POSY, pos);
        return TRUE;
      }
      return FALSE;
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      // Sent before the spin moves, so the new position is the old one plus the step. FALSE lets
      // the move go ahead.
      if (!page || hdr->code != UDN_DELTAPOS) return FALSE;
      const auto* ud = reinterpret_cast<const NMUPDOWN*>(lParam);
      // At the limit this can be 101 (100 plus 1); the trackbar keeps such a value within its
      // range.
      if (hdr->idFrom == IDC_WMK_POSX_SPIN) TrackSetPos(hDlg, IDC_WMK_HSLIDER, ud->iPos + ud->iDelta);
      if (hdr->idFrom == IDC_WMK_POSY_SPIN) TrackSetPos(hDlg, IDC_WMK_VSLIDER, -(ud->iPos + ud->iDelta));
      return FALSE;
    }
    case WM_APPLY_WATERMARK_SELECTION:
      if (page) ApplyWatermarkSelection(hDlg, page);
      return TRUE;
    case WM_DRAWITEM:
      OnDrawItem(hDlg, page, reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Windows may ask for the item height while the controls are being created, before
      // WM_INITDIALOG, so this case uses no page data.
      if (m->CtlID != IDC_WMK_COLOR && m->CtlID != IDC_WMK_STYLE && m->CtlID != IDC_WMK_FRAME) return FALSE;
      m->itemHeight = 16;
      return TRUE;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kHelpIds);
      return TRUE;
    // The child controls still exist at this point, so the data of the list items can still be
    // reached and freed.
    case WM_DESTROY:
      FreeWatermarkListItems(hDlg);
      if (page) FreeSheetComboItemTips(page, hDlg);
      // Cleared only if the entry is this dialog's, so that the tooltip handles do not outlast
      // their windows.
      if (g_tips.hDlg == hDlg) g_tips = DialogTips{};
      return FALSE;
    default:
      return FALSE;
  }
}

// The page travels as the dialog's start parameter and comes back as lParam of WM_INITDIALOG,
// where InitDialog stores it for PageOf.
INT_PTR OpenEditWatermarkDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hPageWnd, WATERMARK_DIALOG_ID, EditWatermarkDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
