// The setting list's rows of the watermark-and-forms tab (watermark, copy protect, header and
// footer, overlays, numbering, date and page number, the set's watermark and form lists) and of the
// quality tab.
#include <cstring>

#include "easyset/settinglist.h"
#include "framework/queries.h"
#include "modeldata/capability.h"
#include "modeldata/optiontables.h"
#include "overlay/formfile.h"
#include "overlay/wmstore.h"

namespace {

// True for any nonzero capability value. A model without the field set, or no model at all, reads
// as 0, so every row guarded by this test simply stays out of the list.
bool Switch(LONG CMNDCDATA::*field) {
  return SettingCapValue(field) != 0;
}
// For capability fields whose exact number picks a layout, where Switch would only tell zero from
// nonzero. With no model loaded it gives 0, which callers treat as one more kind, not as an error.
LONG Kind(LONG CMNDCDATA::*field) {
  return SettingCapValue(field);
}

// Scope guard around one refill of the list. A filler must create it before adding rows: the
// constructor stops redrawing and empties the list, and the destructor does the finishing work
// that needs the complete set of rows.
class FillFrame {
 public:
  explicit FillFrame(HWND hList) : hList_(hList) {
    SendMessageW(hList_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(hList_, LVM_DELETEALLITEMS, 0, 0);
  }
  ~FillFrame() {
    // Runs after the last row is in, on every way out of the filler. Column widths depend on the
    // row texts, so they are set first, then the separators are filled, and painting comes back
    // last so that the user sees only the finished list.
    AutoSizeListColumns(hList_);
    FillSeparatorRows(hList_);
    SendMessageW(hList_, WM_SETREDRAW, TRUE, 0);
  }

 private:
  HWND hList_;
};

// ANSI text of a fixed field (not always terminated) to UTF-16.
void FromAnsi(const CHAR* pszText, int cbField, LPWSTR pszOut, int cchOut) {
  pszOut[0] = 0;
  // The length is found within cbField bytes because a full field has no terminator. Passing n
  // instead of -1 also means the conversion adds no terminator, so it is written by hand below.
  int n = 0;
  while (n < cbField && pszText[n]) ++n;
  if (!n) return;
  // A text that does not fit makes the conversion return 0, and the result is then empty rather
  // than cut. Callers therefore pass an output larger than the field, such as 40 characters for 32
  // bytes.
  const int written = MultiByteToWideChar(CP_ACP, 0, pszText, n, pszOut, cchOut - 1);
  pszOut[written > 0 ? written : 0] = 0;
}

// A UTF-16 field that may fill its room without a terminator. Records of odd sizes (watermarks,
// forms) put their texts at odd addresses: read one unit at a time by copy.
void CopyField(LPWSTR pszOut, const WCHAR* pszField, int cchField) {
  // Copies up to cchField characters and then a terminator, so pszOut needs room for cchField + 1.
  // The callers keep to this, for example 128 characters into a buffer of 130.
  const BYTE* field = reinterpret_cast<const BYTE*>(pszField);
  int n = 0;
  for (; n < cchField; ++n) {
    WCHAR c;
    std::memcpy(&c, field + n * sizeof(WCHAR), sizeof c);
    if (!c) break;
    pszOut[n] = c;
  }
  pszOut[n] = 0;
}

// Finds a built-in table by the keyword of its first row. It is for tables that the section name
// alone does not single out; an unknown keyword gives null and a stride of 0.
const void* TableByFirstKeyword(LPCSTR keyword, DWORD* stride) {
  const BuiltInOptionTable* t = FindBuiltInOptionTableByFirstKeyword(keyword);
  *stride = t ? t->dwRowSize : 0;
  return t ? t->pRows : nullptr;
}

// The later of two tables of one section (the profile tables: the fuller one), else the first.
const void* FullerTable(LPCSTR section, DWORD* stride) {
  // Index 1 is tried before index 0, so a section with a single table still gets that one. Only
  // built-in tables are searched here; a list supplied by the model is not consulted.
  const BuiltInOptionTable* t = FindBuiltInOptionTable(section, 1);
  if (!t) t = FindBuiltInOptionTable(section, 0);
  *stride = t ? t->dwRowSize : 0;
  return t ? t->pRows : nullptr;
}

// The row of a copy-protect string or pattern table that shows the value: both flags of a row
// follow its 144-byte head (machine setting, read from the device).
void CopyProtectRowText(LPCSTR section, bool machine, LONG id, LPWSTR pszOut, int cchOut) {
  // Set first so that a missing table, too short a row or an id that is not found all leave an
  // empty text.
  pszOut[0] = 0;
  const BuiltInOptionTable* t = FindBuiltInOptionTable(section);
  // The two flags lie directly behind the OptionEntry head, so a table with smaller rows has none
  // to read and is refused before the loop.
  if (!t || !t->pRows || t->dwRowSize < sizeof(OptionEntry) + 2) return;
  for (DWORD i = 0;; ++i) {
    // Rows are stepped by the table's own row size, not by sizeof(OptionEntry), since each row
    // carries extra bytes after the head. An empty keyword ends the table.
    const BYTE* row = static_cast<const BYTE*>(t->pRows) + static_cast<SIZE_T>(i) * t->dwRowSize;
    const auto* head = reinterpret_cast<const OptionEntry*>(row);
    if (!head->szKeyword[0]) return;
    const bool rowMachine = row[sizeof(OptionEntry)] != 0;
    const bool rowDevice = row[sizeof(OptionEntry) + 1] != 0;
    // The same id may stand in both a machine row and a fixed row, so the id counts only together
    // with the matching machine flag. The first such row wins.
    if (rowMachine != machine || head->nValue != id) continue;
    WCHAR name[OPTION_NAME_SIZE + 1] = {};
    CopyField(name, head->szName, OPTION_NAME_SIZE - 1);
    // Only a machine row that also has the device flag gets the star: a name "Abc" is then shown
    // as "*Abc", and otherwise as "Abc". An empty name never becomes a lone star.
    if (rowMachine && rowDevice && name[0])
      FormatSettingText(pszOut, cchOut, u"*%s", name);
    else
      lstrcpynW(pszOut, name, cchOut);
    return;
  }
}

// The file name with extension of a path.
void FileNameOf(const WCHAR* pszPath, LPWSTR pszOut, int cchOut) {
  WCHAR path[521] = {};
  CopyField(path, pszPath, 520);
  // Moves past each separator found, so it ends behind the last one: "C:\Forms\a.frm" gives
  // "a.frm". The colon covers "C:a.frm", a text without separators is kept whole, and one ending
  // in a separator gives an empty name.
  const WCHAR* name = path;
  for (const WCHAR* p = path; *p; ++p)
    if (*p == u'\\' || *p == u'/' || *p == u':') name = p + 1;
  lstrcpynW(pszOut, name, cchOut);
}

// The form name in a form file's header (its ANSI name, else its UTF-16 name); empty when the
// header cannot be read.
void FormFileName(const WCHAR* pszPath, LPWSTR pszOut, int cchOut) {
  // Opens the form file itself, so the name is what the file holds now. The output is emptied
  // first because a file that cannot be read leaves through the early return.
  pszOut[0] = 0;
  WCHAR path[521] = {};
  CopyField(path, pszPath, 520);
  FormFileHeader header{};
  if (!ReadFormFileHeader(path, &header)) return;
  if (header.szFormName[0])
    FromAnsi(header.szFormName, 63, pszOut, cchOut);
  else
    CopyField(pszOut, header.wszFormName, cchOut - 1 < 63 ? cchOut - 1 : 63);
}

// Looks the source type of a form up in the "OvlForm_Location" option list. A type without a row
// there gives an empty text, which callers show as it is.
void LocationName(DWORD location, LPWSTR pszOut, int cchOut) {
  pszOut[0] = 0;
  DWORD stride = 0;
  const BYTE* rows = FindSettingOptionList("OvlForm_Location", &stride);
  if (LPCWSTR name = FindOptionName(rows, stride, static_cast<LONG>(location)))
    lstrcpynW(pszOut, name, cchOut);
}

// Writes the watermark row and, only when a watermark is on, its details. Each value call applies
// to the row added just before it, so the pairs of calls must stay together.
void AddWatermarkRows(SettingRowWriter& w, const OEMDEV* o, const SettingFileHeader* r) {
  w.Check("ES_Watermark", 0, o->bWmk);
  WCHAR text[130] = {};
  // With the watermark on, the title comes from the settings themselves. With it off, the row
  // still names the entry at the stored list position, provided that position lies inside the
  // set's order list; otherwise the value stays empty.
  if (o->bWmk) {
    CopyField(text, o->WmkInfo.szWmkTitle, 31);
    w.Value(text);
  } else if (r->pWmkOrder && o->wWmkListPos < r->nWmkOrder) {
    CopyField(text, r->pWmkOrder[o->wWmkListPos].szName, 31);
    w.Value(text);
  }
  if (!o->bWmk) return;
  const WMKINFO& wm = o->WmkInfo;
  w.Row("ES_WM_String", 1);
  CopyField(text, wm.szWmkStr, 128);
  w.Value(text);
  w.Row("ES_WM_Font", 1);
  CopyField(text, wm.szFontName, 31);
  w.Value(text);
  w.Row("ES_WM_Style", 1);
  w.Option("WM_Style", wm.nStyle);
  w.Row("ES_WM_Color", 1);
  w.Option("WM_Color", wm.crColor);
  w.Row("ES_WM_Size", 1);
  w.Number(wm.wSize);
  w.Row("ES_WM_Box", 1);
  w.Option("WM_Box", wm.wFrame);
  w.Row("ES_WM_Position", 1);
  w.Row("ES_WM_Pos_X", 2);
  w.Number(wm.ptWmkPos.x);
  w.Row("ES_WM_Pos_Y", 2);
  w.Number(wm.ptWmkPos.y);
  w.Row("ES_WM_Angle", 1);
  w.Number(wm.nAngle);
  w.Check("ES_WM_Transparent", 1, wm.bBkGrnd);
  w.Check("ES_WM_FirstPage", 1, wm.bFstPg);
  w.Check("ES_WM_Repeat", 1, wm.bMultiStamp);
}

void AddCopyProtectRows(SettingRowWriter& w, const OEMDEV* o) {
  // These rows belong to one exact capability value; any other, including the 0 of a missing
  // model, leaves copy protection out of the list.
  if (Kind(&CMNDCDATA::CopyProtect) != 256) return;
  w.Check("ES_CopyProtect", 0, o->bCopyProtect);
  if (!o->bCopyProtect) return;
  WCHAR text[64] = {};
  w.Row("ES_CPDE_Effect", 1);
  w.Option("CPDE_Effect", o->nPattern);
  w.Row("ES_CPDE_Placement", 1);
  w.Option("CPDE_Placement", o->nCPE_CP_Placement);
  w.Row("ES_CPDE_Pattern", 1);
  // Patterns are looked up among the machine rows only, hence the fixed true. The string further
  // down may come from either group.
  CopyProtectRowText("CPDE_Pattern", true, o->nBackPattern, text, 64);
  w.Value(text);
  w.Row("ES_CPDE_Color", 1);
  w.Option("CPDE_Color", o->nCPE_CP_Color);
  w.Row("ES_CPDE_String", 1);
  // Three sources for the string: the value 100 means the text stored in the settings, whatever
  // the stamp type. Otherwise stamp type 0 looks nFixedStamp up among the fixed rows, and other
  // types look nRecordStamp up among the machine rows.
  if (o->nFixedStamp == 100)
    CopyField(text, o->szCPText, 31);
  else if (o->nStampType == 0)
    CopyProtectRowText("CPDE_String", false, o->nFixedStamp, text, 64);
  else
    CopyProtectRowText("CPDE_String", true, o->nRecordStamp, text, 64);
  w.Value(text);
  w.Row("ES_CPDE_Font", 1);
  CopyField(text, o->szCPFontName, 31);
  w.Value(text);
  w.Row("ES_CPDE_TextSize", 1);
  w.Option("CPDE_TextSize", o->nPatternSize);
}

// The detail rows are written even when the header and footer setting is off; only the model's
// capability hides them.
void AddHeaderFooterRows(SettingRowWriter& w, const OEMDEV* o) {
  if (!Switch(&CMNDCDATA::HeaderFooterNumber_HeaderFooter)) return;
  w.Check("ES_HeaderFooter", 0, o->bHeadFooter);
  w.Row("ES_HFE_DistributionNumber", 1);
  w.Check("ES_HFE_PrintHeader", 2, o->bHFE_PrintHeader);
  w.Check("ES_HFE_PrintFooter", 2, o->bHFE_PrintFooter);
  w.Row("ES_HFE_StartNumber", 2);
  WCHAR number[16] = {};
  const unsigned start = static_cast<unsigned>(o->dwHFE_StartNumber);
  // The digit flag drops the zero padding: a start number of 12 is shown as "12" with the flag and
  // as "00000012" without it. The second value column says in words which of the two applies.
  FormatSettingText(number, 16, o->bHFE_Digit ? u"%u" : u"%08u", start);
  w.Value(number);
  w.LabelValue2(o->bHFE_Digit ? "ES_StartNumberRequireDigit" : "ES_StartNumber8DigitFix");
  w.Row("ES_HFE_PagetoPrint", 1);
  w.Option("HFE_PagetoPrint", o->nHFE_PagetoPrint);
  w.Row("ES_HFE_TextColor", 1);
  w.Option("HFE_TextColor", o->nHFE_TextColor);
  if (Switch(&CMNDCDATA::HeaderPosition)) {
    w.Row("ES_HFE_HeaderPosition", 1);
    w.Option("HFE_HeaderPosition", o->nHFE_HeaderPos);
  }
  if (Switch(&CMNDCDATA::FooterPosition)) {
    w.Row("ES_HFE_FooterPosition", 1);
    w.Option("HFE_FooterPosition", o->nHFE_FooterPos);
  }
}

// Builds the one-line description of the form chosen in the settings. The layout depends on kind:
// 1 describes a form file on disk, other kinds a form known by its key and location.
void SelectedFormText(const OEMDEV* o, const SettingFileHeader* r, LONG kind, LPWSTR pszOut, int cchOut) {
  pszOut[0] = 0;
  if (!o->bOverlay || o->nFormListPos == -1 || !r->pForms || !r->nForms) return;
  // The sign is tested before the cast, as a negative position would turn into a huge unsigned
  // one. A position past the end of the set's form table leaves the text empty.
  if (o->nFormListPos < 0 || static_cast<DWORD>(o->nFormListPos) >= r->nForms) return;
  const FormTableRow& row = r->pForms[o->nFormListPos];
  if (kind == 1) {
    WCHAR file[260] = {}, form[64] = {};
    // The file name comes from the path and the form name from the file's header, giving for
    // example "a.frm (Invoice)". When the header gives no name, the file name stands alone.
    FileNameOf(row.szPath, file, 260);
    FormFileName(row.szPath, form, 64);
    if (form[0])
      FormatSettingText(pszOut, cchOut, u"%s (%s)", file, form);
    else
      lstrcpynW(pszOut, file, cchOut);
  } else {
    // The table row has all that is needed here, so no file is opened. The result has the shape
    // "key (name) location", or "key location" when the form has no name.
    WCHAR key[64] = {}, name[80] = {}, location[OPTION_NAME_SIZE + 1] = {};
    FromAnsi(row.szFname, sizeof row.szFname, key, 64);
    FromAnsi(row.szFormName, sizeof row.szFormName, name, 80);
    LocationName(row.dwSrcType, location, OPTION_NAME_SIZE + 1);
    if (name[0])
      FormatSettingText(pszOut, cchOut, u"%s (%s) %s", key, name, location);
    else
      FormatSettingText(pszOut, cchOut, u"%s %s", key, location);
  }
}

// Three layouts by dialog kind: 0 and 1 show the overlay switch with the chosen form, and 2 shows
// a selector instead. Any other kind adds nothing, so a new kind needs its own branch here.
void AddOverlayRows(SettingRowWriter& w, const OEMDEV* o, const SettingFileHeader* r) {
  if (!Switch(&CMNDCDATA::Overlay)) return;
  const LONG kind = Kind(&CMNDCDATA::Overlay_DlgType);
  if (kind != 0 && kind != 1 && kind != 2) return;
  if (kind == 1) w.Check("ES_Ovl_Create", 0, o->bCreateForm);
  if (kind == 0 || kind == 1) {
    w.Check("ES_Overlay", 0, o->bOverlay);
    WCHAR form[400] = {};
    SelectedFormText(o, r, kind, form, 400);
    w.Value(form);
  }
  if (kind == 2) {
    w.Row("ES_Overlay_Switch", 0);
    w.Option("Overlay_Switch", o->nOverlay_Switch_op);
  }
  const bool soft2 = Kind(&CMNDCDATA::SoftOverlay_DlgType) == 2;
  // The page and placement rows belong to kind 1, and to kind 2 unless its selector is 3. Selector
  // 3 brings the device overlay rows at the end instead, so the two groups never appear together.
  if (kind == 1 || (kind == 2 && o->nOverlay_Switch_op != 3)) {
    w.Row("ES_Ovl_Pages", 1);
    DWORD stride = 0;
    const BYTE* rows = FindSettingOptionList("Ovl_Pages", &stride);
    // Walks the list by hand, unlike the other options, because the name shown may have to come
    // from a different row than the one that matches. The byte at offset 4 starts the keyword, so
    // a zero there ends the list; a zero stride is refused because the walk would never advance.
    for (const BYTE* row = rows; row && stride && row[4]; row += stride) {
      const auto* head = reinterpret_cast<const OptionEntry*>(row);
      if (head->nValue != o->nOverlay) continue;
      if (soft2 && std::strcmp(head->szKeyword, "Ovl_FirstPage") == 0) {
        // For this dialog kind the "Ovl_FirstPage" row borrows the name of the "Ovl_FirstPageOnly"
        // row of the same list. If the list has no such row, head is unchanged and the original
        // name is shown.
        for (const BYTE* other = rows; other[4]; other += stride)
          if (std::strcmp(reinterpret_cast<const OptionEntry*>(other)->szKeyword, "Ovl_FirstPageOnly") == 0) {
            head = reinterpret_cast<const OptionEntry*>(other);
            break;
          }
      }
      WCHAR name[OPTION_NAME_SIZE + 1] = {};
      CopyField(name, head->szName, OPTION_NAME_SIZE - 1);
      w.Value(name);
      break;
    }
    w.Row("ES_Ovl_Placement", 1);
    w.Option("Ovl_Placement", o->nFormLaying);
    if (soft2) w.Check("ES_Ovl_OtherPages", 1, o->bEnable2p);
  }
  if (kind == 2 && o->nOverlay_Switch_op == 3) {
    // The surface and the back have the same three details, each from its own part of the settings
    // and its own option list. They are shown whether or not that side's print switch is on.
    const DEVOVLINFO& d = o->DevOvlInfo;
    w.Check("ES_DevOvlSurfacePrint", 1, d.bDevOvlSurfacePrint);
    w.Row("ES_DevOvlSurfaceSelColor", 2);
    w.Option("DevOvlSurfaceSelColor", d.DevOvlSurface.nDevOvlColor);
    w.Row("ES_DevOvlSurfaceSelDensity", 2);
    w.Number(d.DevOvlSurface.nDevOvlDensity);
    w.Row("ES_DevOvlSurfaceSelPlacement", 2);
    w.Option("DevOvlSurfaceSelPlacement", d.DevOvlSurface.nDevOvlPlacement);
    w.Check("ES_DevOvlbackPrint", 1, d.bDevOvlBackPrint);
    w.Row("ES_DevOvlbackSelColor", 2);
    w.Option("DevOvlBackSelColor", d.DevOvlBack.nDevOvlColor);
    w.Row("ES_DevOvlbackSelDensity", 2);
    w.Number(d.DevOvlBack.nDevOvlDensity);
    w.Row("ES_DevOvlbackSelPlacement", 2);
    w.Option("DevOvlBackSelPlacement", d.DevOvlBack.nDevOvlPlacement);
    w.Row("ES_DevOvlPages", 1);
    w.Option("DevOvlPages", d.nDevOvlPages);
  }
}

// A display name without its enclosing characters; empty when it has fewer than two.
void StripEnds(LPCWSTR pszName, LPWSTR pszOut, int cchOut) {
  pszOut[0] = 0;
  const int n = pszName ? lstrlenW(pszName) : 0;
  if (n < 2) return;
  // Leaves out the first and last character whatever they are: a name of 10 characters gives the 8
  // starting at index 1. A longer rest is cut to the room in pszOut.
  int m = n - 2;
  if (m > cchOut - 1) m = cchOut - 1;
  std::memcpy(pszOut, pszName + 1, m * sizeof(WCHAR));
  pszOut[m] = 0;
}

// Joins the date and time format names into one text. Both ids must be found, even when the time
// part is switched off, or the result is empty.
void DateTimeFormatText(const OEMDEV* o, LPWSTR pszOut, int cchOut) {
  pszOut[0] = 0;
  DWORD ds = 0, ts = 0;
  const BYTE* dates = FindSettingOptionList("DateFormat", &ds);
  const BYTE* times = FindSettingOptionList("TimeFormat", &ts);
  LPCWSTR date = FindOptionName(dates, ds, o->DPE_DateTime.wDateFormat);
  LPCWSTR time = FindOptionName(times, ts, o->DPE_DateTime.wTimeFormat);
  if (!date || !time) return;
  WCHAR text[32] = {}, part[32] = {};
  StripEnds(date, text, 32);
  if (o->DPE_DateTime.bTimeFormat) {
    StripEnds(time, part, 32);
    const int used = lstrlenW(text);
    // Room is needed for the space as well as the terminator. With a date of 10 characters the
    // space goes to index 10 and the time starts at index 11 with 21 characters of room,
    // terminator included; a date of 31 leaves no room and stands alone.
    if (used < 31) {
      text[used] = u' ';
      lstrcpynW(text + used + 1, part, 32 - used - 1);
    }
  }
  lstrcpynW(pszOut, text, cchOut);
}

void AddNumberingAndDateRows(SettingRowWriter& w, const OEMDEV* o) {
  const DATETIMEPAGENO& d = o->DateTimePageNo;
  // The dialog kind decides nearly every row below. Kind 4 alone has the numbering group, which
  // comes before the DateTimePage test and so does not depend on that capability.
  const LONG k = Kind(&CMNDCDATA::DateTimePage_DlgType);
  if (k == 4) {
    w.Check("ES_DPE_Numbering", 0, d.bNumberingPRN);
    w.Row("ES_DPE_NumberingStartNum", 1);
    w.Number(d.nNM_StartNumPRN);
    w.Row("ES_DPE_NumberingDensity", 1);
    w.Option("DPE_NumberingDensity", d.nNM_DensityPRN);
    w.Row("ES_DPE_NumberingTextSize", 1);
    w.Option("DPE_NumberingTextSize", d.nNM_TextSizePRN);
  }
  if (!Switch(&CMNDCDATA::DateTimePage)) return;
  // The colour rows need both this capability and dialog kind 1. The page number type matters only
  // for kind 1, where it picks the form of the start number row.
  const bool colour = Kind(&CMNDCDATA::DateTimePageColor) == 1;
  const LONG pageType = Kind(&CMNDCDATA::PageNumberType);
  w.Check("ES_DPE_DateTime", 0, d.bDateTime);
  if (k == 1 || k == 4) {
    w.Row("ES_DPE_DateTimeFormat", 1);
    WCHAR text[32] = {};
    DateTimeFormatText(o, text, 32);
    w.Value(text);
  }
  if (k != 4) {
    w.Row("ES_DPE_DateTimePagetoPrint", 1);
    w.Option("DPE_DateTimePagetoPrint", d.nDT_PagetoPrint);
  }
  if (k == 1 && colour) {
    w.Row("ES_DPE_DateTimeColor", 1);
    w.Option("DPE_DateTimeColor", d.nDT_Color);
  }
  if (k == 1 || k == 4) {
    w.Row("ES_DPE_DateTimePosition", 1);
    w.Option("DPE_DateTimePosition", d.nDT_Position);
  }
  w.Check("ES_DPE_PageNumber", 0, d.bPageNo);
  if (k == 2) {
    w.Row("ES_DPE_PageNumSkipPages", 1);
    w.Option("DPE_PageNumSkipPages", d.nPN_PrintCover);
  }
  WCHAR number[16] = {};
  if (k != 4) {
    w.Row("ES_DPE_PageNumStartPage", 1);
    FormatSettingText(number, 16, u"%u", static_cast<unsigned>(d.nPN_StartPage));
    w.Value(number);
  }
  // Kinds other than 1 always get the plain number. For kind 1, page number type 1 gets it too,
  // type 2 gets the formatted sample below instead, and any other type gets neither row.
  if (k != 1 || pageType == 1) {
    w.Row("ES_DPE_PageNumStartNum", 1);
    FormatSettingText(number, 16, u"%u", static_cast<unsigned>(d.nPN_StartNum));
    w.Value(number);
  }
  if (k == 1 && pageType == 2) {
    w.Row("ES_DPE_PageNumStartNum2", 1);
    WCHAR sample[64] = {};
    FormatPageNumberPreview(o, sample, 64);
    w.Value(sample);
  }
  if (k == 1) {
    // One row carries both the on/off state and, as its value, the chosen option. The same
    // nPN_PrintCover field feeds the skip-pages row of kind 2, but through another option list.
    w.Check("ES_DPE_PageNumPrintCover", 1, d.bPN_PrintCoverCK);
    w.Option("DPE_PageNumPrintCover", d.nPN_PrintCover);
  }
  if (k == 1 && colour) {
    w.Row("ES_DPE_PageNumColor", 1);
    w.Option("DPE_PageNumColor", d.nPN_PrintNumColor);
  }
  if (k == 1 || k == 4) {
    w.Row("ES_DPE_PageNumPosition", 1);
    w.Option("DPE_PageNumPosition", d.nPN_PrintNumPos);
  }
}

// Lists every watermark and form of the set, not just those in use. These rows do not depend on
// the overlay switch; a set without entries still shows both headings.
void AddListRows(SettingRowWriter& w, const SettingFileHeader* r) {
  w.Separator();
  w.Row("ES_WMList", 0);
  for (DWORD i = 0; r->pWmkOrder && i < r->nWmkOrder; ++i) {
    const WmkOrderRecord& entry = r->pWmkOrder[i];
    WCHAR name[33] = {};
    CopyField(name, entry.szName, 31);
    w.RowWithLabel(name, 1, 0);
    // The order record is read as a WatermarkOrderEntry for the comparison, so the fields
    // IsSameWatermark uses must keep the same layout in both types.
    const auto* order = reinterpret_cast<const WatermarkOrderEntry*>(&entry);
    // The public flag picks the array to search, and count must come from the same side. An entry
    // without a matching record keeps its name row with no text beside it.
    const WMKINFO* records = entry.bPublic ? r->pSharedWmk : r->pPersonalWmk;
    const DWORD count = entry.bPublic ? r->nSharedWmk : r->nPersonalWmk;
    for (DWORD j = 0; records && j < count; ++j)
      if (IsSameWatermark(order, &records[j])) {
        WCHAR text[130] = {};
        CopyField(text, records[j].szWmkStr, 128);
        w.Value(text);
        break;
      }
    // Stands outside the search so that a shared watermark is marked as such even when its record
    // was not found.
    if (entry.bPublic) w.LabelValue2("ES_WM_Sharing");
  }
  w.Separator();
  w.Row("ES_OvlList", 0);
  const LONG kind = Kind(&CMNDCDATA::Overlay_DlgType);
  for (DWORD i = 0; r->pForms && i < r->nForms; ++i) {
    const FormTableRow& row = r->pForms[i];
    // Kind 2 is listed like kind 1 here, by file name with the form name read from the file. Other
    // kinds show the key, form name and location from the table row.
    if (kind == 1 || kind == 2) {
      WCHAR file[260] = {}, form[64] = {};
      FileNameOf(row.szPath, file, 260);
      w.RowWithLabel(file, 1, 0);
      FormFileName(row.szPath, form, 64);
      w.Value(form);
    } else {
      WCHAR key[64] = {}, name[80] = {}, location[OPTION_NAME_SIZE + 1] = {};
      FromAnsi(row.szFname, sizeof row.szFname, key, 64);
      w.RowWithLabel(key, 1, 0);
      FromAnsi(row.szFormName, sizeof row.szFormName, name, 80);
      w.Value(name);
      LocationName(row.dwSrcType, location, OPTION_NAME_SIZE + 1);
      w.Value2(location);
    }
  }
}

// --- Quality ---------------------------------------------------------------------------------------

struct ObjectRow {
  LPCSTR key;
  int indent;
};

// Gives the row just added its value, by looking its label key up in a table that ties the key to
// an option section and a setting. A key not in the table leaves the value empty, so a new token
// in the lists below needs an entry here.
void ObjectValue(SettingRowWriter& w, const OEMDEV* o, LPCSTR key) {
  struct Valued {
    LPCSTR key;
    LPCSTR table;
    LONG value;
    // Set for the per-object profiles, whose names come from FullerTable. The others go through
    // the usual option search, which prefers the model's own list.
    bool profile;
  };
  const Valued rows[] = {
      {"ES_RGBProf", "RGBProf", o->nCommonRGBColor, false},
      {"ES_Img_RGBProf", "Img_RGBProf", o->nImageRGBColor, true},
      {"ES_Img_RGBColorMatch", "Img_RGBColorMatch", o->ColorImage.nColorChg, false},
      {"ES_Img_RGBGray", "Img_RGBGray", o->ColorImage.nMkBlack, false},
      {"ES_Img_Halftone", "Img_Halftone", o->ColorImage.nScreen, false},
      {"ES_Text_RGBProf", "Text_RGBProf", o->nCharRGBColor, true},
      {"ES_Text_RGBColorMatch", "Text_RGBColorMatch", o->ColorChar.nColorChg, false},
      {"ES_Text_RGBGray", "Text_RGBGray", o->ColorChar.nMkBlack, false},
      {"ES_Text_Halftone", "Text_Halftone", o->ColorChar.nScreen, false},
      {"ES_Graph_RGBProf", "Graph_RGBProf", o->nGraphicsRGBColor, true},
      {"ES_Graph_RGBColorMatch", "Graph_RGBColorMatch", o->ColorGraphics.nColorChg, false},
      {"ES_Graph_RGBGray", "Graph_RGBGray", o->ColorGraphics.nMkBlack, false},
      {"ES_Graph_Halftone", "Graph_Halftone", o->ColorGraphics.nScreen, false},
  };
  for (const Valued& v : rows)
    if (std::strcmp(v.key, key) == 0) {
      if (v.profile) {
        DWORD stride = 0;
        const void* table = FullerTable(v.table, &stride);
        w.OptionIn(table, stride, v.value);
      } else {
        w.Option(v.table, v.value);
      }
      return;
    }
}

// One object's rows: the tokens are keys without "ES_"; "#" marks a heading, "=" the valued
// graphics row, "?" an edge row shown under its model switch, "!" an edge row shown always.
void AddObjectRows(SettingRowWriter& w, const OEMDEV* o, const char* const* tokens) {
  // Draws one token list from top to bottom until its null end. The first character chooses the
  // kind of row, and the order of tokens is the order on screen.
  for (; *tokens; ++tokens) {
    const char* t = *tokens;
    // Starts with the common prefix, and the token is copied behind it: "#Image" becomes
    // "ES_Image" and "Img_Halftone" becomes "ES_Img_Halftone". The limit of 60 includes the
    // terminator, so 3 + 60 stays within the 64 characters.
    CHAR key[64] = "ES_";
    if (t[0] == '#') {
      lstrcpynA(key + 3, t + 1, 60);
      w.Row(key, 1);
    } else if (t[0] == '=') {
      w.Row("ES_Graphics", 1);
      // Graphics have no settings of their own in these layouts but follow the text for 0 or the
      // images for 1. Any other value leaves the row without one.
      if (o->nColorGraphics == 0) w.LabelValue("ES_Graph_MatchText");
      if (o->nColorGraphics == 1) w.LabelValue("ES_Graph_MatchImage");
    } else if (t[0] == '?' || t[0] == '!') {
      lstrcpynA(key + 3, t + 1, 60);
      // The object is told by the token's prefix, and whatever is neither "Img" nor "Text" counts
      // as graphics. Both the capability and the setting follow from it, so a token must keep this
      // spelling.
      const bool img = std::strncmp(t + 1, "Img", 3) == 0, text = std::strncmp(t + 1, "Text", 4) == 0;
      if (t[0] == '?') {
        const bool on = img    ? Switch(&CMNDCDATA::Img_EdgeEnhance)
                        : text ? Switch(&CMNDCDATA::Text_EdgeEnhance)
                               : Switch(&CMNDCDATA::Graph_EdgeEnhance);
        if (!on) continue;
      }
      w.Check(key, 2, img ? o->bImageEdgeEnhance : text ? o->bCharEdgeEnhance : o->bGraphEdgeEnhance);
    } else if (std::strcmp(t, "RGBProf") == 0) {
      // The common profile stands above the objects, so it is indented like their headings. Its
      // test must come before the general branch, which would put it one level deeper.
      w.Row("ES_RGBProf", 1);
      ObjectValue(w, o, "ES_RGBProf");
    } else {
      lstrcpynA(key + 3, t, 60);
      w.Row(key, 2);
      ObjectValue(w, o, key);
    }
  }
}

// Token lists for AddObjectRows, one for each colour dialog layout, with this one shared by types
// 1 and 3. Each must end in a null pointer, as the loop has no other end.
const char* const kObjects13[] = {
    "#Image", "Img_RGBProf",  "Img_RGBColorMatch",  "Img_RGBGray",  "Img_Halftone",
    "#Text",  "Text_RGBProf", "Text_RGBColorMatch", "Text_RGBGray", "Text_Halftone",
    "=",      nullptr};
const char* const kObjects2[] = {"RGBProf",      "#Image",        "Img_RGBColorMatch",
                                 "Img_Halftone", "#Text",         "Text_RGBColorMatch",
                                 "Text_RGBGray", "Text_Halftone", "=",
                                 nullptr};
// Here graphics are a full object with their own rows instead of the "=" row. The edge rows are
// optional, each under its object's capability.
const char* const kObjects4[] = {
    "#Image",    "Img_RGBProf",   "Img_RGBColorMatch",   "Img_RGBGray",   "Img_Halftone",   "?Img_Edge",
    "#Text",     "Text_RGBProf",  "Text_RGBColorMatch",  "Text_RGBGray",  "Text_Halftone",  "?Text_Edge",
    "#Graphics", "Graph_RGBProf", "Graph_RGBColorMatch", "Graph_RGBGray", "Graph_Halftone", "?Graph_Edge",
    nullptr};
// The list of types 1 and 3 with the common profile added in front.
const char* const kObjects5[] = {
    "RGBProf",       "#Image", "Img_RGBProf",  "Img_RGBColorMatch",  "Img_RGBGray",
    "Img_Halftone",  "#Text",  "Text_RGBProf", "Text_RGBColorMatch", "Text_RGBGray",
    "Text_Halftone", "=",      nullptr};
const char* const kObjects6[] = {"#Image",    "Img_Halftone",   "#Text", "Text_Halftone",
                                 "#Graphics", "Graph_Halftone", nullptr};
const char* const kObjects7[] = {"RGBProf",        "#Image",    "Img_RGBColorMatch",   "Img_RGBGray",
                                 "Img_Halftone",   "#Text",     "Text_RGBColorMatch",  "Text_RGBGray",
                                 "Text_Halftone",  "#Graphics", "Graph_RGBColorMatch", "Graph_RGBGray",
                                 "Graph_Halftone", nullptr};
// The edge rows use "!" here and so appear without asking the model, unlike those of type 4.
const char* const kObjects8[] = {"#Image",        "Img_Halftone", "!Img_Edge", "#Text",
                                 "Text_Halftone", "!Text_Edge",   "#Graphics", "Graph_Halftone",
                                 "!Graph_Edge",   nullptr};

// Null for an unknown layout, including the 0 of a missing model; the caller then adds no object
// rows.
const char* const* ObjectRowsOf(LONG t) {
  switch (t) {
    case 1:
    case 3:
      return kObjects13;
    case 2:
      return kObjects2;
    case 4:
      return kObjects4;
    case 5:
      return kObjects5;
    case 6:
      return kObjects6;
    case 7:
      return kObjects7;
    case 8:
      return kObjects8;
  }
  return nullptr;
}

// Counts up to the empty keyword. A null list or a zero stride counts as no rows.
LONG CountRows(const BYTE* rows, DWORD stride) {
  LONG n = 0;
  for (const BYTE* row = rows; row && stride && row[4]; row += stride) ++n;
  return n;
}

}  // namespace

void FillWatermarksFormsTab(LPPROPSHEETPAGEW, HWND hList, const SettingFileHeader* pRecord) {
  const OEMDEV* o = pRecord->pOemDev;
  // Declared before the writer and the rows so that its destructor runs after the last row has
  // been added.
  FillFrame frame(hList);
  SettingRowWriter w(hList);
  AddWatermarkRows(w, o, pRecord);
  AddCopyProtectRows(w, o);
  AddHeaderFooterRows(w, o);
  AddOverlayRows(w, o, pRecord);
  AddNumberingAndDateRows(w, o);
  AddListRows(w, pRecord);
}

void FillQualityTab(LPPROPSHEETPAGEW, HWND hList, const SettingFileHeader* pRecord) {
  const OEMDEV* o = pRecord->pOemDev;
  FillFrame frame(hList);
  SettingRowWriter w(hList);
  // With the selector, the mode's name comes from an option list. Without it only modes 0, 1 and 3
  // have a label, and any other mode shows an empty value.
  if (Kind(&CMNDCDATA::SelectColorUI) == 1) {
    w.Row("ES_SelectColor", 0);
    w.Option("SelectColor", o->nColorMode);
    if (Switch(&CMNDCDATA::SelectColor2Color)) {
      w.Row("ES_TwoColors", 1);
      DWORD stride = 0;
      // The two colour pairs are told apart by the first keyword of their tables, so the table is
      // found by that keyword and handed to OptionIn instead of going by section name.
      const void* table =
          TableByFirstKeyword(Switch(&CMNDCDATA::BlackCNRed) ? "BlackCNRed" : "BlackRed", &stride);
      w.OptionIn(table, stride, o->nSelectTwoColors);
    }
  } else {
    w.Row("ES_SelectColor", 0);
    if (o->nColorMode == 0) w.LabelValue("ES_FullColor");
    if (o->nColorMode == 1) w.LabelValue("ES_Grayscale");
    if (o->nColorMode == 3) w.LabelValue("ES_ForcedFullColor");
  }
  if (Switch(&CMNDCDATA::PrintWithBlack)) {
    w.Check("ES_PrintWithBlack", 1, o->bPrintBlack);
    w.Option("PrintWithBlack_op", o->nPrintBlack);
  }
  if (Switch(&CMNDCDATA::Dlg_ColorAdjust)) {
    const LONG n = Kind(&CMNDCDATA::Dlg_ColorAdjust_Type);
    w.Row("ES_ColorAdjustment", 0);
    // The density row moves with the adjustment type: type 1 has none, type 3 has it after the
    // contrast, and all others have it before the brightness. The two tests together never add it
    // twice.
    if (n != 1 && n != 3) {
      w.Row("ES_Dnst_Density", 1);
      w.Number(o->nMonoDensity);
    }
    w.Row("ES_ColAdj_Brightness", 1);
    w.Number(o->nMonoBrightness);
    w.Row("ES_ColAdj_Contrast", 1);
    w.Number(o->nMonoContrast);
    if (n == 3) {
      w.Row("ES_Dnst_Density", 1);
      w.Number(o->nMonoDensity);
    }
  }
  w.Row("ES_ColorSetting", 0);
  w.Option("ColorSetting", o->nColorMatch);
  const LONG t = Kind(&CMNDCDATA::Dlg_ColorSetting);
  // The colour setting decides which details follow: 7 shows the ICM rows and 8 the rows of each
  // object. Other settings show none, apart from layout 7 below.
  if (o->nColorMatch == 7) {
    w.Row("ES_ICM_Method", 1);
    if (o->ColorICM.nMethod == 1 || o->ColorICM.nMethod == 2) w.LabelValue("ES_ICM_Host");
    if (o->ColorICM.nMethod == 3) w.LabelValue("ES_ICM_Printer");
    if (o->ColorICM.nMethod == 4) w.LabelValue("ES_ICM_PrinterCalib");
    w.Row("ES_ICM_Intent", 1);
    static const LPCSTR kIntents[] = {nullptr, "ES_ICM_Graphics", "ES_ICM_Pictures", "ES_ICM_Proof",
                                      "ES_ICM_Match"};
    // The range test keeps the index within the five entries; entry 0 is only a filler so that the
    // intent can be used as the index directly.
    if (o->ColorICM.nIntent >= 1 && o->ColorICM.nIntent <= 4) w.LabelValue(kIntents[o->ColorICM.nIntent]);
  } else if (o->nColorMatch == 8 && t != 7) {
    if (const char* const* rows = ObjectRowsOf(t)) AddObjectRows(w, o, rows);
  }
  // Layout 7 shows its object rows for every colour setting, even beside the ICM rows. The branch
  // above leaves it out so that setting 8 does not list them twice.
  if (t == 7) AddObjectRows(w, o, kObjects7);
  DWORD stride = 0;
  const BYTE* resolutions = FindSettingOptionList("Resolution", &stride);
  // A single resolution is no choice, so the row appears only from two on. The list already found
  // is reused for the name.
  if (CountRows(resolutions, stride) > 1) {
    w.Row("ES_Resolution", 0);
    w.OptionIn(resolutions, stride, o->byResolution);
  }
  if (Switch(&CMNDCDATA::Pattern)) {
    w.Row("ES_Pattern", 0);
    w.Option("Pattern", o->nColorPattern);
  }
  if (Switch(&CMNDCDATA::ImageCompression)) {
    w.Row("ES_ImageCompression", 0);
    w.Option("ImageCompression", o->nCompressMode);
  }
  if (Switch(&CMNDCDATA::GlossyMode)) w.Check("ES_GlossyMode", 0, o->bGlossyMode);
  if (Switch(&CMNDCDATA::ColorSeparation)) w.Check("ES_ColorSeparation", 0, o->bColorSeparation);
  if (Switch(&CMNDCDATA::TonerSave)) w.Check("ES_TonerSave", 0, o->bTonerSave);
  if (Switch(&CMNDCDATA::Point4Character)) w.Check("ES_Point4Character", 0, o->bPoint4Char);
  if (Switch(&CMNDCDATA::DiminBarcode)) w.Check("ES_DiminBarcode", 0, o->bDiminBarcode);
  if (Switch(&CMNDCDATA::EdgeType)) {
    w.Check("ES_EdgeType", 0, o->bEdgeType);
    // Adds the edge type's name to the on/off row above it, not to a row of its own.
    if (Switch(&CMNDCDATA::EdgeType_op)) w.Option("EdgeType_op", o->nEdgeType);
  }
  w.Row("ES_FontSetting", 0);
  w.Row("ES_FontDownload", 1);
  w.Option("FontDownload", o->nFontDownLoad);
  // The setting is stored the other way round from the row: 0 means that substitution is on.
  w.Check("ES_FontSubstitute", 1, o->nTTFont == 0);
  w.Row("ES_FontSubTable", 1);
  // The stored count is held to the size of the arrays so that a larger one cannot read past them.
  // Zero or a negative count gives just the heading.
  const int pairs = o->SubFontEntryNum < OEMDEV_FONT_PAIRS ? o->SubFontEntryNum : OEMDEV_FONT_PAIRS;
  for (int i = 0; i < pairs; ++i) {
    WCHAR font[40] = {}, printerFont[40] = {};
    // The names are 32-byte fields that may lack a terminator; 40 characters hold the longest with
    // room to spare. The document's font becomes the label and the printer's font its value.
    FromAnsi(o->SubTTFontName[i], 32, font, 40);
    FromAnsi(o->SubPrnFontName[i], 32, printerFont, 40);
    w.RowWithLabel(font, 2, 0);
    w.Value(printerFont);
  }
}
