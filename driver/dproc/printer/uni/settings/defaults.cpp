/*
 * Fills a settings record with the defaults that a model data file states. A section's default is
 * read in one of three ways: as the value of its default record, as the third number of its range,
 * or as a keyword that is then looked up in a built-in option table or a capability list. Where a
 * section is absent the field generally keeps what it had, so the record must hold usable values
 * beforehand. BuildDefaultOemDevFrom runs the steps in a fixed order, since later ones read paper,
 * media and binding fields set by earlier ones. LoadFontSubstitutes can then replace the font
 * pairs with those a font module confirms.
 */
#include "settings/defaults.h"

#include <winnls.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "modeldata/wmfonts.h"
#include "modeldata/capread.h"
#include "modeldata/featureset.h"
#include "modeldata/optiontables.h"
#include "settings/bindingedges.h"
#include "settings/papergeometry.h"

using capread::EqualNoCase;

namespace {

// The default is the last of the three numbers of the range record. On FALSE the output is left
// unwritten, so callers must test the result before using it.
BOOL RangeDefault(ModelDataFile* pFile, LPCSTR pszSection, LONG* pValue) {
  LONG v[3];
  if (!LoadRangeRecord(pFile, pszSection, v)) return FALSE;
  *pValue = v[2];
  return TRUE;
}

// Fields of the packed record may sit at any address: they are written byte-wise.
template <typename T>
void Store(T* pField, LONG v) {
  // The value is narrowed to the field's type before the copy, without a range check: 300 stored
  // in a BYTE field becomes 44.
  T t = static_cast<T>(v);
  memcpy(pField, &t, sizeof t);
}

// Takes the numeric value straight from the section's default record, with no table in between. A
// missing section or default leaves the field as it was.
template <typename T>
void SetFromDefault(ModelDataFile* pFile, LPCSTR pszSection, T* pField) {
  LONG id;
  if (GetSectionDefaultId(pFile, pszSection, &id)) Store(pField, id);
}

// The counterpart of SetFromDefault for numeric ranges; without a readable range record the field
// keeps its value.
template <typename T>
void SetFromRange(ModelDataFile* pFile, LPCSTR pszSection, T* pField) {
  LONG v;
  if (RangeDefault(pFile, pszSection, &v)) Store(pField, v);
}

// The value of the row of a capability list whose keyword is the section's default keyword.
template <typename T>
BOOL LookupListDefault(ModelDataFile* pFile, LPCSTR pszSection, const void* pList, T* pField) {
  CHAR szKey[OPTION_KEYWORD_SIZE * 4];
  if (!pList || !GetSectionDefaultKey(pFile, pszSection, szKey, sizeof szKey)) return FALSE;
  const BYTE* row = static_cast<const BYTE*>(pList);
  // The first row states the distance between rows, so one loop can walk lists whose rows differ
  // in length.
  DWORD dwSize = reinterpret_cast<const OptionEntry*>(row)->dwSize;
  // A distance smaller than the common head is refused. This also covers 0, with which the loop
  // below would stay on the first row forever.
  if (dwSize < sizeof(ShortOptionHead)) return FALSE;
  for (;; row += dwSize) {
    const auto* head = reinterpret_cast<const ShortOptionHead*>(row);
    // A row with an empty keyword ends the list. There is no count to stop at, so a list without
    // that row would be read past its end.
    if (!head->szKeyword[0]) return FALSE;
    if (EqualNoCase(head->szKeyword, szKey)) {
      Store(pField, head->nValue);
      return TRUE;
    }
  }
}

// The built-in row of an option table whose keyword is the section's default keyword. The tables
// are read in their built-in state: the model's own order and subset do not change the defaults.
// pszTable names the table when it is not the section's own.
const OptionEntry* FindDefaultOptionRow(ModelDataFile* pFile, LPCSTR pszSection, LPCSTR pszTable = nullptr) {
  CHAR szKey[OPTION_KEYWORD_SIZE * 4];
  if (!GetSectionDefaultKey(pFile, pszSection, szKey, sizeof szKey)) return nullptr;
  // The section name doubles as the table name unless the caller names another one.
  const BuiltInOptionTable* pTable = FindBuiltInOptionTable(pszTable ? pszTable : pszSection);
  // Keyword and value lie in the first 40 bytes of every row size.
  if (!pTable || !pTable->pBuiltIn || pTable->dwRowSize < offsetof(OptionEntry, bRuleDisabled))
    return nullptr;
  const BYTE* rows = static_cast<const BYTE*>(pTable->pBuiltIn);
  // The capacity is only the upper bound; a table that is not full ends earlier, at its first
  // empty keyword.
  for (DWORD i = 0; i < pTable->dwCapacity; ++i) {
    // Steps by the table's own row size, not by sizeof(OptionEntry), because tables may have
    // shorter or longer rows. A caller must check dwRowSize before it reads anything beyond
    // keyword and value.
    const auto* row = reinterpret_cast<const OptionEntry*>(rows + static_cast<size_t>(i) * pTable->dwRowSize);
    if (!row->szKeyword[0]) break;
    if (EqualNoCase(row->szKeyword, szKey)) return row;
  }
  return nullptr;
}

// The built-in binding-edge row of the section's default keyword (the printer binding-edge lists
// are not option tables of their own section).
const OptionEntry* FindDefaultBindingEdge(ModelDataFile* pFile, LPCSTR pszSection) {
  // The keyword comes from the model file, but the search goes through FindBuiltInBindingEdge.
  // Null means either that the section has no default keyword or that no built-in row carries it.
  CHAR szKey[OPTION_KEYWORD_SIZE * 4];
  if (!GetSectionDefaultKey(pFile, pszSection, szKey, sizeof szKey)) return nullptr;
  return FindBuiltInBindingEdge(pszSection, szKey);
}

// Goes from the default keyword to the built-in row and stores that row's value. Without a match
// the field is untouched and the result is FALSE, which lets calls for the same field be chained
// so that the last match wins.
template <typename T>
BOOL SetFromOption(ModelDataFile* pFile, LPCSTR pszSection, T* pField) {
  const OptionEntry* row = FindDefaultOptionRow(pFile, pszSection);
  if (row) Store(pField, row->nValue);
  return row != nullptr;
}

// A missing section and an unreadable header both count as the flag not being set.
BOOL SectionHasFlag(ModelDataFile* pFile, LPCSTR pszSection, DWORD dwFlag) {
  DWORD dwSection = FindModelSection(pFile, pszSection);
  ModelSection header;
  return dwSection && ReadSectionHeader(pFile, dwSection, &header) && (header.dwFlags & dwFlag);
}

// Code page 932 bytes of the Japanese face names of the built-in substitution list.
const struct {
  // The order matters: SetDefaultFontSubstitutes takes the first 5 or all 9 pairs, so the Japanese
  // faces must stay behind the five Latin and symbol ones.
  const char* pszTrueType;
  BYTE byIndex;
  const char* pszPrinter;
} kDefaultFontPairs[] = {
    {"Arial", 5, "Arial"},
    {"Courier New", 11, "Courier"},
    {"Times New Roman", 23, "Times New Roman"},
    {"Symbol", 20, "Symbol"},
    {"Wingdings", 26, "Wingdings"},
    {"\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E", 29, "HGGothic-Bold"},
    {"\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E", 30, "HGPGothic-Bold"},
    {"\x82\x6C\x82\x72 \x96\xBE\x92\xA9", 31, "HGMincho-Light"},
    {"\x82\x6C\x82\x72 \x82\x6F\x96\xBE\x92\xA9", 32, "HGPMincho-Light"},
};

// Clears the whole font table before filling it, so that no pair from an earlier state survives
// behind the new count. Works without capability data too, and then uses all nine pairs.
void SetDefaultFontSubstitutes(const CMNDCDATA* pCmn, OEMDEV* r) {
  memset(r->SubTTFontName, 0, sizeof r->SubTTFontName);
  memset(r->bySubPrnFontIndex, 0, sizeof r->bySubPrnFontIndex);
  memset(r->SubPrnFontName, 0, sizeof r->SubPrnFontName);
  memset(r->SubTTFontNameNumber, 0, sizeof r->SubTTFontNameNumber);
  // Kinds 2 and 7 get only the first five pairs, which leaves out the Japanese faces.
  WORD n = (pCmn && (pCmn->Dlg_ColorSetting == 2 || pCmn->Dlg_ColorSetting == 7)) ? 5 : 9;
  for (WORD j = 0; j < n; ++j) {
    // At most 31 bytes go into the cleared field, so the zero behind them ends the name.
    strncpy(r->SubTTFontName[j], kDefaultFontPairs[j].pszTrueType, 31);
    r->bySubPrnFontIndex[j] = kDefaultFontPairs[j].byIndex;
    strncpy(r->SubPrnFontName[j], kDefaultFontPairs[j].pszPrinter, 31);
    // The checksum of a name is the sum of its bytes, with the zero fill adding nothing: "Arial"
    // gives 65 + 114 + 105 + 97 + 108 = 489. The bytes are taken as unsigned, so 0x82 of a
    // Japanese name adds 130 and not a negative number.
    LONG sum = 0;
    for (BYTE b : r->SubTTFontName[j]) sum += b;
    r->SubTTFontNameNumber[j] = sum;
  }
  r->SubFontEntryNum = n;
}

// The default watermark of the "Watermark" section (80-byte records: keyword offset at 0, the
// offsets of title, text and font name at 20, 32 and 44, then style, size, colour, angle, position
// and frame), and the text density of monochrome models.
void ApplyWatermarkDefault(ModelDataFile* pFile, const CMNDCDATA* pCmn, OEMDEV* r) {
  // Without capability data the model is treated as a colour one.
  const bool mono = pCmn && !pCmn->bDevInfo_ColorDevice;
  capread::SectionEntries entries;
  DWORD dwKey = 0;
  CHAR szDefault[128] = {};
  // The section's default is the file offset of a record, and the first DWORD of that record is
  // the offset of its keyword. If any step fails szDefault stays empty and the search below does
  // not run.
  if (capread::FindSectionEntries(pFile, "Watermark", 80, &entries) && entries.info.dwDefault &&
      ReadModelDword(pFile, entries.info.dwDefault, &dwKey))
    capread::ReadKeyword(pFile, dwKey, szDefault, sizeof szDefault);
  for (DWORD i = 0; szDefault[0] && i < entries.info.dwCount; ++i) {
    DWORD dwOffset;
    BYTE rec[80] = {};
    // An unreadable record is skipped but still counts in i, so the positions of the rows behind
    // it do not shift.
    if (!capread::EntryOffset(pFile, entries, i, &dwOffset) ||
        !ReadModelBytes(pFile, dwOffset, sizeof rec, rec))
      continue;
    CHAR szKey[128];
    DWORD dwRowKey;
    memcpy(&dwRowKey, rec, sizeof dwRowKey);
    capread::ReadKeyword(pFile, dwRowKey, szKey, sizeof szKey);
    if (!EqualNoCase(szKey, szDefault)) continue;
    // The list position is the row's index in the section, and it is stored for "WM_None" as well.
    // That row stops right after this, leaving title, text, font and the other watermark fields as
    // they were.
    Store(&r->wWmkListPos, static_cast<LONG>(i));
    if (EqualNoCase(szKey, "WM_None")) break;
    // Reads a LONG at a byte offset of the record through memcpy, since rec is a plain byte array
    // without guaranteed alignment.
    auto at = [&rec](int offset) {
      LONG v;
      memcpy(&v, rec + offset, sizeof v);
      return v;
    };
    // Texts go through local buffers: the record's fields are not aligned.
    WCHAR szTitle[32], szText[129], szFont[32];
    capread::ReadText(pFile, static_cast<DWORD>(at(20)), szTitle, 32);
    capread::ReadText(pFile, static_cast<DWORD>(at(32)), szText, 129);
    capread::ReadText(pFile, static_cast<DWORD>(at(44)), szFont, 32);
    memcpy(r->WmkInfo.szWmkTitle, szTitle, sizeof szTitle);
    memcpy(r->WmkInfo.szWmkStr, szText, sizeof szText);
    memcpy(r->WmkInfo.szFontName, szFont, sizeof szFont);
    Store(&r->WmkInfo.nStyle, at(48));
    Store(&r->WmkInfo.wSize, at(52));
    // A monochrome model ignores the record's colour and takes middle grey, which the density step
    // below may replace.
    Store(&r->WmkInfo.crColor, mono ? 0x808080 : at(56));
    Store(&r->WmkInfo.nAngle, at(60));
    Store(&r->WmkInfo.ptWmkPos.x, at(64));
    Store(&r->WmkInfo.ptWmkPos.y, at(68));
    Store(&r->WmkInfo.wFrame, at(72));
    break;
  }
  // Runs even when no default watermark was found, and after the search, because it overwrites the
  // colour taken from the record.
  if (mono || (pCmn && pCmn->WatermarkTextDensityKind == 2)) {
    LONG d;
    LONG colour = 0x808080;
    if (RangeDefault(pFile, "WM_TextDensity", &d)) {
      // Density is clamped to 0 to 255 and inverted, so a higher density gives a darker grey: 255
      // becomes black and 0 white. A density of 55 gives grey 200, which is repeated in all three
      // colour bytes as 0xC8C8C8.
      LONG grey = 255 - (d < 0 ? 0 : d > 255 ? 255 : d);
      colour = grey | (grey << 8) | (grey << 16);
    }
    Store(&r->WmkInfo.crColor, colour);
  }
}

// Colour-mode, colour-matching and per-object colour defaults.
void ApplyColourDefaults(ModelDataFile* pFile, const CMNDCDATA* pCmn, OEMDEV* r) {
  SetFromDefault(pFile, "SelectColor", &r->nColorMode);
  // Set from the capability data alone, so an earlier value is replaced even when the model file
  // has no colour sections.
  r->nSelectTwoColors = (pCmn && pCmn->BlackCNRed) ? 6 : 0;
  const struct {
    LPCSTR pszSection;
    BYTE* pField;
  } options[] = {{"ColorSetting", &r->nColorMatch},
                 {"Text_RGBColorMatch", &r->ColorChar.nColorChg},
                 {"Text_Halftone", &r->ColorChar.nScreen},
                 {"Text_RGBGray", &r->ColorChar.nMkBlack},
                 {"Img_RGBColorMatch", &r->ColorImage.nColorChg},
                 {"Img_Halftone", &r->ColorImage.nScreen},
                 {"Img_RGBGray", &r->ColorImage.nMkBlack}};
  for (const auto& o : options) SetFromOption(pFile, o.pszSection, o.pField);
  CHAR szKey[128];
  // Any default keyword other than "Graph_MatchImage" gives 0; only a section without a default
  // keyword leaves the field alone.
  if (GetSectionDefaultKey(pFile, "Graphics", szKey, sizeof szKey))
    r->nColorGraphics = EqualNoCase(szKey, "Graph_MatchImage") ? 1 : 0;
  SetFromOption(pFile, "Graph_RGBColorMatch", &r->ColorGraphics.nColorChg);
  SetFromOption(pFile, "Graph_Halftone", &r->ColorGraphics.nScreen);
  SetFromOption(pFile, "Graph_RGBGray", &r->ColorGraphics.nMkBlack);
}

// Source profiles of the objects, where profiles come from, and the destination and simulation
// profile choices.
void ApplyProfileDefaults(ModelDataFile* pFile, const CMNDCDATA* pCmn, OEMDEV* r) {
  // The common "RGBProf" choice has no profile record of its own, hence the null. The three object
  // sections fill both the choice number and the profile name.
  const struct {
    LPCSTR pszSection;
    SHORT* pField;
    PROFILEINFO* pProfile;
  } sources[] = {{"RGBProf", &r->nCommonRGBColor, nullptr},
                 {"Text_RGBProf", &r->nCharRGBColor, &r->CharRGBSc},
                 {"Img_RGBProf", &r->nImageRGBColor, &r->ImageRGBSc},
                 {"Graph_RGBProf", &r->nGraphicsRGBColor, &r->GraphRGBSc}};
  for (const auto& src : sources) {
    const OptionEntry* row = FindDefaultOptionRow(pFile, src.pszSection);
    if (!row) continue;
    Store(src.pField, row->nValue);
    // The built-in rows have no display text yet; a row without one keeps the built-in name.
    const BuiltInOptionTable* pTable = FindBuiltInOptionTable(src.pszSection);
    // The table pointer needs no null test here: a row was found above through the same table
    // name. Shorter rows end before szName, so reading a name from them would run into the next
    // row.
    if (!src.pProfile || pTable->dwRowSize < sizeof(OptionEntry)) continue;  // rows without a name
    // One character longer than the 40 copied and zeroed first, so a name that fills the row's
    // field is still terminated.
    WCHAR szName[41] = {};
    memcpy(szName, row->szName, 40 * sizeof(WCHAR));
    if (szName[0]) memcpy(src.pProfile->szProfileName, szName, sizeof szName);
  }
  // One default location is shared by the three source profiles, the simulation profile and the
  // destination profile. If the lookup fails all five keep their own.
  LONG dwSrcType;
  if (pCmn && LookupListDefault(pFile, "Prof_Location", pCmn->pProfLocation, &dwSrcType))
    for (PROFILEINFO* p : {&r->CharRGBSc, &r->ImageRGBSc, &r->GraphRGBSc, &r->SimProfile, &r->DestProfile})
      Store(&p->dwSrcType, dwSrcType);
  SetFromOption(pFile, "Text_Destination", &r->nCharDestColor);
  SetFromOption(pFile, "Img_Destination", &r->nImageDestColor);
  SetFromOption(pFile, "Graph_Destination", &r->nGraphDestColor);
  SetFromOption(pFile, "SimulationProf", &r->nSimProfileMode);
  SetFromOption(pFile, "DestinationProf", &r->nDestProfileMode);
}

// Stamp and background-pattern defaults of the copy-protect kind the model has.
void ApplyCopyProtectDefaults(ModelDataFile* pFile, const CMNDCDATA* pCmn, OEMDEV* r) {
  // This kind uses only the two CPDE sections. The early return keeps the CPE, HFE and CSE
  // defaults below from touching the record.
  if (pCmn && pCmn->CopyProtect == 256) {
    SetFromOption(pFile, "CPDE_String", &r->nFixedStamp);
    SetFromOption(pFile, "CPDE_Pattern", &r->nBackPattern);
    return;
  }
  if (pCmn && pCmn->CopyProtect_DlgType == 3) {
    const BuiltInOptionTable* pTable = FindBuiltInOptionTable("CPE_StringTYPE3_op");
    const OptionEntry* row = FindDefaultOptionRow(pFile, "CPE_StringTYPE3_op");
    // The stamp kind is the byte behind the 144-byte head of the 146-byte rows.
    if (row && pTable && pTable->dwRowSize > sizeof(OptionEntry)) {
      // Kind 0 puts the row's value into nFixedStamp with stamp type 0. Any other kind puts it
      // into nRecordStamp with type 1, and the field not chosen keeps its old value.
      BYTE kind = reinterpret_cast<const BYTE*>(row)[sizeof(OptionEntry)];
      r->nStampType = kind == 0 ? 0 : 1;
      Store(kind == 0 ? &r->nFixedStamp : &r->nRecordStamp, row->nValue);
    }
  }
  SetFromOption(pFile, "CPE_CP_Pattern", &r->nBackPattern);
  SetFromOption(pFile, "HFE_HeaderPosition", &r->nHFE_HeaderPos);
  SetFromOption(pFile, "HFE_FooterPosition", &r->nHFE_FooterPos);
  SetFromOption(pFile, "CopyProtect_op", &r->nCSE_CopyProtectOp);
  // A "CSE_CP_Pattern" default wins over a "CPE_CP_Pattern" one.
  SetFromOption(pFile, "CSE_CP_Pattern", &r->nBackPattern);
}

// The watermark faces of "WM_Font" fill the module's table; the default one becomes the copy-protect
// font.
void ApplyWatermarkFonts(ModelDataFile* pFile, OEMDEV* r) {
  // Called for two effects: it loads the module's font table and returns the default face. On null
  // the copy-protect font stays as it was.
  LPCWSTR pszDefault = LoadWatermarkFontTable(pFile);
  if (!pszDefault) return;
  // Cleared first because the copy takes the smaller of the two sizes and may not reach the end of
  // the field.
  memset(r->szCPFontName, 0, sizeof r->szCPFontName);
  memcpy(r->szCPFontName, pszDefault,
         sizeof(WatermarkFontName) < sizeof r->szCPFontName ? sizeof(WatermarkFontName)
                                                            : sizeof r->szCPFontName);
}

}  // namespace

// Searches the paper list for the user's country first and falls back to the model's default paper
// keyword. The first matching row wins, so the list order decides when several papers name the
// same country. The output is cleared up front and is an empty string when neither source has an
// answer. A country code of 0 skips the search.
void GetLocaleDefaultPaperKeyFor(const CMNDCDATA* pCmn, ModelDataFile* pFile, CHAR* pszOut, DWORD cbOut) {
  if (!pszOut || !cbOut) return;
  memset(pszOut, 0, cbOut);
  LONG country = GetUserCountryCode();
  if (pCmn && pCmn->pPaperSize && country)
    for (const auto* row = static_cast<const PaperSizeEntry*>(pCmn->pPaperSize); row->szKeyword[0]; ++row)
      for (int k = 0; k < 47 && row->alCountries[k]; ++k)
        if (row->alCountries[k] == country) {
          strncpy(pszOut, row->szKeyword, cbOut - 1);
          return;
        }
  if (pFile) GetSectionDefaultKey(pFile, "PaperSize", pszOut, cbOut);
}

// Follows the section to its info block, from there to the default record, and returns that
// record's value. A default offset of 0 means the section has none. *pId is written only on TRUE,
// so a caller can set a fallback in it beforehand.
BOOL GetSectionDefaultId(ModelDataFile* pFile, LPCSTR pszSection, LONG* pId) {
  DWORD dwSection = pFile ? FindModelSection(pFile, pszSection) : 0;
  if (!dwSection) return FALSE;
  ModelSectionInfo info;
  if (!ReadSectionInfo(pFile, dwSection + MODEL_SECTION_INFO_OFFSET, &info) || !info.dwDefault) return FALSE;
  ModelOptionRecord rec;
  if (!ReadOptionRecord16(pFile, info.dwDefault, &rec)) return FALSE;
  *pId = rec.lValue;
  return TRUE;
}

// Looks the paper up by keyword, ignoring case. A null, empty or unknown keyword selects the
// section's default paper, so FALSE means that there was no default to fall back on or that the
// chosen record could not be read.
BOOL FindPaperSizeRecord(ModelDataFile* pFile, LPCSTR pszPaperKey, PaperSizeRecord* pRecord) {
  capread::SectionEntries entries;
  if (!pFile || !capread::FindSectionEntries(pFile, "PaperSize", sizeof(ModelOptionRecord), &entries))
    return FALSE;
  // Starts with the default record; a matching keyword in the loop replaces the offset.
  DWORD dwRecord = entries.info.dwDefault;
  for (DWORD i = 0; pszPaperKey && pszPaperKey[0] && i < entries.info.dwCount; ++i) {
    DWORD dwOffset;
    ModelOptionRecord rec;
    CHAR szKey[128];
    // An entry that cannot be read is passed over, so one bad entry does not end the search.
    if (!capread::EntryOffset(pFile, entries, i, &dwOffset) || !ReadOptionRecord16(pFile, dwOffset, &rec))
      continue;
    capread::ReadKeyword(pFile, rec.dwKeyword, szKey, sizeof szKey);
    if (EqualNoCase(szKey, pszPaperKey)) {
      dwRecord = dwOffset;
      break;
    }
  }
  return dwRecord && ReadPaperSizeRecord(pFile, dwRecord, pRecord);
}

// Paper id, size and margins are taken from the same record, so they stay consistent with each
// other. Nothing in the settings is changed when no record is found.
BOOL ApplyPaperDefault(ModelDataFile* pFile, const CMNDCDATA* pCmn, LPCSTR pszPaperKey, OEMDEV* r) {
  PaperSizeRecord rec;
  if (!FindPaperSizeRecord(pFile, pszPaperKey, &rec)) return FALSE;
  r->nPaperSize = static_cast<SHORT>(rec.lPaperId);
  r->sizPaper = {static_cast<SHORT>(rec.lWidth), static_cast<SHORT>(rec.lLength)};
  r->rcMargin = {static_cast<SHORT>(rec.alMargin[0]), static_cast<SHORT>(rec.alMargin[1]),
                 static_cast<SHORT>(rec.alMargin[2]), static_cast<SHORT>(rec.alMargin[3])};
  return TRUE;
}

// Returns 0 for "no default to apply": the model lacks job retention, its section has no default,
// or the id is not positive. The caller must leave the output method alone on 0.
BYTE GetModelDefaultOutputMethod(ModelDataFile* pFile, const CMNDCDATA* pCmn) {
  if (pFile && pCmn && pCmn->JobRetention == 1 && pCmn->pJobRetention)
    if (LONG id; GetSectionDefaultId(pFile, "JobRetention", &id) && id > 0) return static_cast<BYTE>(id);
  return 0;
}

// The numbered steps must keep their order. The output paper and the user-defined sizes copy the
// paper of step 1, the trays copy the media of step 3, and the equal-binding switch compares the
// margins of step 8. The orientation is read but not set here, so the caller must have filled it
// in. Without a model file only the font pairs are set.
void BuildDefaultOemDevFrom(ModelDataFile* pFile, const CMNDCDATA* pCmn, LPCSTR pszPaperKey, OEMDEV* r) {
  if (!r) return;
  SetDefaultFontSubstitutes(pCmn, r);
  if (!pFile) return;
  // 1, 2: the paper and the output paper.
  ApplyPaperDefault(pFile, pCmn, pszPaperKey, r);
  {
    DWORD dwSection = FindModelSection(pFile, "OutPaperSize");
    ModelSectionInfo info;
    OutPaperRecord rec;
    if (dwSection && ReadSectionInfo(pFile, dwSection + MODEL_SECTION_INFO_OFFSET, &info) && info.dwDefault &&
        ReadOutPaperRecord(pFile, info.dwDefault, &rec)) {
      // OUTPAPER_SAME copies the paper size just applied, so the paper step has to come first.
      // Other records bring their own size.
      r->nOutPaperSize = static_cast<SHORT>(rec.lPaperId);
      if (rec.lPaperId == OUTPAPER_SAME)
        r->sizOutPaper = r->sizPaper;
      else {
        // Width and length at record bytes 24 and 28.
        LONG size[2];
        memcpy(size, rec.abReserved20 + 4, sizeof size);
        r->sizOutPaper = {static_cast<SHORT>(size[0]), static_cast<SHORT>(size[1])};
      }
    }
  }
  // 3: default records.
  if (LONG id; GetSectionDefaultId(pFile, "MediaType", &id)) {
    // The media type also goes to the automatic tray, from which the other trays are filled in
    // step 30.
    r->nMediaType = static_cast<SHORT>(id);
    r->PTInfoAuto.nPaperType2 = r->nMediaType;
  }
  SetFromDefault(pFile, "MediaWeight", &r->PTInfoAuto.nPaperWeight);
  SetFromDefault(pFile, "MediaColor", &r->PTInfoAuto.nPaperColor);
  SetFromDefault(pFile, "MediaPrePunched", &r->PTInfoAuto.nPaperPrePunched);
  SetFromDefault(pFile, "InTray", &r->nDefaultSource);
  SetFromDefault(pFile, "Collate", &r->bCollate);
  // 4: ranges.
  SetFromRange(pFile, "Copies", &r->nCopies);
  SetFromRange(pFile, "Zoom", &r->nScale);
  // 5: job retention.
  if (BYTE nMethod = GetModelDefaultOutputMethod(pFile, pCmn)) r->nOutputMethod = nMethod;
  // 6: the user-defined sizes follow the paper.
  bool thousandths = pCmn && pCmn->nPaperSizeFigure;
  // Sizes in tenths of a millimetre, like the paper size itself.
  r->sizInUserDefPaperMM = {r->sizPaper.cx, r->sizPaper.cy};
  r->sizOutUserDefPaperMM = r->sizInUserDefPaperMM;
  // The model decides how fine the inch sizes are: a width of 2100 tenths of a millimetre is about
  // 827 hundredths, or about 8268 thousandths of an inch. The same unit must be assumed wherever
  // these two fields are read.
  SIZE32 inch = {
      thousandths ? TenthMmToThousandthInch(r->sizPaper.cx) : TenthMmToHundredthInch(r->sizPaper.cx),
      thousandths ? TenthMmToThousandthInch(r->sizPaper.cy) : TenthMmToHundredthInch(r->sizPaper.cy)};
  r->sizInUserDefPaperIN = inch;
  r->sizOutUserDefPaperIN = inch;
  // 7.
  SetFromDefault(pFile, "PaperOption1", &r->bPaperOption1);
  SetFromDefault(pFile, "PaperOption2", &r->bPaperOption2);
  SetFromDefault(pFile, "Staple", &r->nStapleMode);
  SetFromDefault(pFile, "HolePunch", &r->nPunchNum);
  SetFromDefault(pFile, "Folding", &r->nFoldingMode);
  SetFromDefault(pFile, "Combination", &r->nLayoutMode);
  SetFromDefault(pFile, "OutputTray", &r->nOutBin);
  SetFromDefault(pFile, "OutputOrder", &r->nOutputMode);
  // 8: binding margins in whole millimetres, and in 1/100 inch.
  SetFromRange(pFile, "BindShift_Front", &r->nBindingUp);
  SetFromRange(pFile, "BindShift_Back", &r->nBindingDown);
  // One inch is 25.4 mm, so millimetres times 1000 / 254 gives hundredths of an inch: 10 mm
  // becomes 39. The inch fields are derived from the current millimetre fields even if the model
  // gave no range.
  r->nBindingUp_Inch = static_cast<SHORT>(MulDivRound(r->nBindingUp, 1000, 254));
  r->nBindingDown_Inch = static_cast<SHORT>(MulDivRound(r->nBindingDown, 1000, 254));
  // 9.
  // Print sides are 1 to 4; a model id outside them leaves the built-in one-sided printing.
  if (LONG id; GetSectionDefaultId(pFile, "DoubleSides", &id) && id >= 1 && id <= 4)
    r->nDuplex = static_cast<BYTE>(id);
  // 10: image shift in 0.1 mm and in 1/100 inch.
  const struct {
    LPCSTR pszSection;
    SHORT* pField;
    SHORT* pInch;
  } shifts[] = {{"ImgShiftPrn_FrontH", &r->nFrontImgShiftX, &r->nFrontImgShiftX_Inch},
                {"ImgShiftPrn_FrontV", &r->nFrontImgShiftY, &r->nFrontImgShiftY_Inch},
                {"ImgShiftPrn_BackH", &r->nBackImgShiftX, &r->nBackImgShiftX_Inch},
                {"ImgShiftPrn_BackV", &r->nBackImgShiftY, &r->nBackImgShiftY_Inch}};
  for (const auto& s : shifts) {
    LONG v;
    // A missing range leaves both units untouched, so the metric and the inch field never come
    // from different sources in this loop.
    if (!RangeDefault(pFile, s.pszSection, &v)) continue;
    // The model states whole millimetres: 5 is stored as 50 tenths, and as about 20 hundredths of
    // an inch.
    SHORT tenths = static_cast<SHORT>(v * 10);
    Store(s.pField, tenths);
    Store(s.pInch, TenthMmToHundredthInch(tenths));
  }
  // 11, 12.
  SetFromRange(pFile, "DivideFinish", &r->nPageLoopNum);
  SetFromDefault(pFile, "OHP_Interleave", &r->nOHPMode);
  const struct {
    LPCSTR pszSection;
    SHORT* pField;
  } trays[] = {{"FCoverTray", &r->nFrontCoverTray},
               {"BCoverTray", &r->nBackCoverTray},
               {"SeparatePageTray", &r->CoverPrinter.nSeparatorTray},
               {"OHPIntTray", &r->nOHPTray}};
  for (const auto& t : trays) {
    CHAR szKey[128];
    LONG id;
    // Trays are resolved by keyword for the given kind of tray list. A keyword that has no tray id
    // there leaves the field as it was.
    if (GetSectionDefaultKey(pFile, t.pszSection, szKey, sizeof szKey) &&
        FindTrayIdForKind(t.pszSection, szKey, &id))
      Store(t.pField, id);
  }
  // 13: where overlay forms come from.
  if (pCmn) LookupListDefault(pFile, "OvlForm_Location", pCmn->pOvlFormLocation, &r->dwOvlSrcType);
  // 14: the watermark.
  ApplyWatermarkDefault(pFile, pCmn, r);
  // 15: numbering, copy-protect densities and page-number starts.
  SetFromRange(pFile, "NME_StartNumber", &r->nNumberingStartNum);
  SetFromRange(pFile, "CPE_CP_Density", &r->nCPE_CP_Density);
  SetFromRange(pFile, "CPE_SS_Density", &r->nCPE_SS_Density);
  // Comes from the dialog type and not from a section, and replaces the earlier value whenever
  // capability data is present.
  if (pCmn) r->DateTimePageNo.nPN_PrintCover = pCmn->DateTimePage_DlgType == 1 ? 1 : 0;
  if (LONG v; RangeDefault(pFile, "DPE_PageNumStartNum", &v))
    Store(&r->DateTimePageNo.nPN_StartNum, static_cast<LONG>(static_cast<SHORT>(v)));
  SetFromRange(pFile, "DPE_NumberingStartNum", &r->DateTimePageNo.nNM_StartNumPRN);
  // 16: colour.
  ApplyColourDefaults(pFile, pCmn, r);
  // 17: resolution row of the default keyword.
  {
    CHAR szKey[128];
    capread::SectionEntries entries;
    if (GetSectionDefaultKey(pFile, "Resolution", szKey, sizeof szKey) &&
        capread::FindSectionEntries(pFile, "Resolution", sizeof(ResolutionRecord), &entries)) {
      // The resolution is stored as the row's index in the section. Skipped rows still count, so
      // the index remains valid for the section as it lies in the file.
      for (DWORD i = 0; i < entries.info.dwCount; ++i) {
        DWORD dwOffset;
        ResolutionRecord rec;
        CHAR szRow[128];
        if (!capread::EntryOffset(pFile, entries, i, &dwOffset) ||
            !ReadResolutionRecord(pFile, dwOffset, &rec))
          continue;
        capread::ReadKeyword(pFile, rec.head.dwKeyword, szRow, sizeof szRow);
        if (!EqualNoCase(szRow, szKey)) continue;
        r->byResolution = static_cast<BYTE>(i);
        r->nResoH = static_cast<SHORT>(rec.lResoH);
        r->nResoV = static_cast<SHORT>(rec.lResoV);
        r->nResoHV = static_cast<SHORT>(rec.lResoHV);
        // Only 1 and 24 bits per pixel are kept; any other depth, such as 8, is stored as 24.
        r->nBitsPixel =
            static_cast<SHORT>((rec.lBitsPixel == 1 || rec.lBitsPixel == 24) ? rec.lBitsPixel : 24);
        break;
      }
    }
  }
  // 18: colour profiles.
  ApplyProfileDefaults(pFile, pCmn, r);
  // 19: paper-colour matching and the choices held in the model's own lists.
  {
    CHAR szKey[128];
    // Reset first, so a model without this section ends with matching off and does not keep an
    // earlier setting.
    r->bMatchPaperColor = 0;
    if (GetSectionDefaultKey(pFile, "MatchPaperColor", szKey, sizeof szKey) &&
        EqualNoCase(szKey, "MatchPaperColorON"))
      r->bMatchPaperColor = 1;
  }
  SetFromOption(pFile, "Simu_CMYKGray", &r->nSimCMYKGray);
  // These lists hang on the capability record, so they are skipped without it.
  if (pCmn) {
    LookupListDefault(pFile, "NME_Density", pCmn->pNmeDensity, &r->nNumberingDensity);
    LookupListDefault(pFile, "Smoothing_op", pCmn->pSmoothingOp, &r->nSmoothing);
    LookupListDefault(pFile, "Thinning_op", pCmn->pThinningOp, &r->nThinning);
  }
  SetFromOption(pFile, "EdgeType_op", &r->nEdgeType);
  // 20: copy protect.
  ApplyCopyProtectDefaults(pFile, pCmn, r);
  // 21: grayscale adjustments.
  SetFromRange(pFile, "Dnst_Density", &r->nMonoDensity);
  SetFromRange(pFile, "ColAdj_Brightness", &r->nMonoBrightness);
  SetFromRange(pFile, "ColAdj_Contrast", &r->nMonoContrast);
  // 22, 25: switches from default records.
  SetFromDefault(pFile, "Img_Edge", &r->bImageEdgeEnhance);
  SetFromDefault(pFile, "Text_Edge", &r->bCharEdgeEnhance);
  SetFromDefault(pFile, "Graph_Edge", &r->bGraphEdgeEnhance);
  SetFromDefault(pFile, "EdgeType", &r->bEdgeType);
  SetFromOption(pFile, "PrintWithBlack_op", &r->nPrintBlack);
  SetFromDefault(pFile, "AutoTrapping", &r->bAutoTrapping);
  if (const OptionEntry* row = FindDefaultOptionRow(pFile, "ColAdj_PureBlack")) {
    // One default fills four places, the common adjustment and those for text, photo and the
    // further object type, so that they start out alike.
    COLORADJUSTMFP& adjust = r->ColorAdjustMFP;
    for (signed char* p : {&adjust.OthersAll.nPureBlack, &adjust.EachText.Others.nPureBlack,
                           &adjust.EachPhoto.Others.nPureBlack, &adjust.EachEtcType2.Others.nPureBlack})
      Store(p, row->nValue);
  }
  SetFromDefault(pFile, "RectOutMode", &r->bRectOutMode);
  SetFromDefault(pFile, "ChkBlankRatio", &r->bChkBlankRatio);
  SetFromOption(pFile, "ChkBlankRatio_op", &r->nChkBlankRatio);
  // 26: binding edge; models with their own binding-edge feature choose by orientation.
  if (pCmn && pCmn->BindingEdge) {
    // Fallback edges for a model that has the feature but no default keyword that matches a
    // built-in row.
    LONG portrait = 0, landscape = 2;
    if (const OptionEntry* row = FindDefaultBindingEdge(pFile, "BindingEdge_PRN_Portrait"))
      portrait = row->nValue;
    if (const OptionEntry* row = FindDefaultBindingEdge(pFile, "BindingEdge_PRN_Landscape"))
      landscape = row->nValue;
    // Orientation 1 takes the portrait edge and any other value the landscape one. Changing the
    // orientation later does not update this choice.
    Store(&r->nBinding, r->nOrientation == 1 ? portrait : landscape);
  } else {
    // A binding value outside the known edges is reset before the model's list is consulted, so
    // the field is in range even if the lookup finds nothing.
    if (r->nBinding < BINDING_AUTO || r->nBinding > BINDING_TOP) r->nBinding = BINDING_AUTO;
    if (pCmn) LookupListDefault(pFile, "BindingEdge_MFP", pCmn->pBindingEdgeMFP, &r->nBinding);
  }
  // Compares the millimetre margins, so it must run after both have been read.
  r->bBindingSame = r->nBindingUp == r->nBindingDown ? 1 : 0;
  // 27: font substitution mode.
  r->nFontDownLoad = 1;
  // Both font switches are first set to 1; the model's sections can change them only when they
  // carry the shortenable flag.
  r->nTTFont = 1;
  if (SectionHasFlag(pFile, "FontDownload", MODEL_SECTION_SHORTENABLE))
    SetFromOption(pFile, "FontDownload", &r->nFontDownLoad);
  if (SectionHasFlag(pFile, "FontSubstitute", MODEL_SECTION_SHORTENABLE)) {
    CHAR szKey[128];
    if (GetSectionDefaultKey(pFile, "FontSubstitute", szKey, sizeof szKey)) {
      // The field works the other way round from the keyword: "FontSubstituteON" stores 0, and
      // other keywords leave the 1 set above.
      if (EqualNoCase(szKey, "FontSubstituteON")) r->nTTFont = 0;
    }
  }
  // 28: the server paper size is the default paper's.
  r->sizServerPaper = r->sizInUserDefPaperMM;
  // 30: the source trays other than the automatic one.
  if (pCmn && pCmn->pInTray) {
    // The first row of the tray keyword table supplies the id of the automatic tray, which
    // PTInfoAuto already covers.
    LONG nAuto = TrayKeywordTable[0].nTrayId;
    int i = 0;
    for (const auto* row = static_cast<const InTrayEntry*>(pCmn->pInTray);
         row->head.szKeyword[0] && i < OEMDEV_TRAY_COUNT; ++row) {
      if (row->head.nValue == nAuto) continue;
      // The index advances only for trays that are stored, so the entries lie without gaps:
      // automatic, A, B in the list gives A at 0 and B at 1. Trays beyond OEMDEV_TRAY_COUNT are
      // dropped.
      TRAYINFO& t = r->PTInfoEach[i++];
      memset(t.szKey, 0, sizeof t.szKey);
      strncpy(t.szKey, row->head.szKeyword, sizeof t.szKey - 1);
      t.nValue = row->head.nValue;
      // Each tray starts with the media defaults read in step 3, so those fields must be final by
      // now.
      t.nPaperType2 = r->nMediaType;
      t.nPaperWeight = r->PTInfoAuto.nPaperWeight;
      t.nPaperColor = r->PTInfoAuto.nPaperColor;
      t.nPaperPrePunched = r->PTInfoAuto.nPaperPrePunched;
    }
  }
  // 31: cover modes.
  if (pCmn) {
    // The modes depend only on whether the model can print on the cover: 1 if it can, else 4.
    // Earlier modes are overwritten.
    r->nFrontCoverMode = pCmn->FCoverPrint ? 1 : 4;
    r->nBackCoverMode = pCmn->BCoverPrint ? 1 : 4;
  }
  // 32: paper arrangement.
  if (pCmn && pCmn->PaperArrangement == 1 && pCmn->pPaperArrangement)
    if (LONG id; GetSectionDefaultId(pFile, "PaperArrangement", &id) && id != 0)
      r->bPaperArrangement = static_cast<BYTE>(id);
  // 33: colour matching of models with the colour-adjustment dialog of the third kind.
  if (pCmn && pCmn->Dlg_ColorAdjust == 1 && pCmn->Dlg_ColorAdjust_Type == 3) {
    r->ColorAdjustMFP.nMatchSettings = 1;
    r->ColorAdjustMFP.nMatchType = 0;
  }
  // 34: the copy-protect font.
  ApplyWatermarkFonts(pFile, r);
}

namespace {

// Signatures of the font module's exports. The module is loaded at run time, so nothing checks
// these types against it; a change in the module must be repeated here.
typedef BOOL(WINAPI* PFN_InitXLFontData)(BOOL);
typedef void(WINAPI* PFN_TermXLFontData)();
typedef WORD(WINAPI* PFN_GetXLFontCount)();
typedef BOOL(WINAPI* PFN_GetXLFontData)(WORD, WORD*, void*, WORD, WORD*);

// Null when the module lacks the export, so the result must be tested before the call. The step
// through void* permits the cast to any function type.
template <typename F>
F Entry(HMODULE h, LPCSTR pszName) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(h, pszName)));
}

}  // namespace

// Replaces the font pairs with those of the model's "XLFontSubList" whose printer font the module
// really lists. It has to run after BuildDefaultOemDevFrom, which would otherwise overwrite the
// result. If the module cannot be loaded, lacks an export or fails to initialise, the pairs
// already in the record stay.
void LoadFontSubstitutes(LPCWSTR pszFontModule, ModelDataFile* pFile, OEMDEV* r) {
  if (!pszFontModule || !r) return;
  HMODULE h = LoadLibraryW(pszFontModule);
  if (!h) return;
  auto init = Entry<PFN_InitXLFontData>(h, "InitXLFontData");
  auto term = Entry<PFN_TermXLFontData>(h, "TermXLFontData");
  auto count = Entry<PFN_GetXLFontCount>(h, "GetXLFontCount");
  auto data = Entry<PFN_GetXLFontData>(h, "GetXLFontData");
  // init is the last operand, so it is called only once all four exports are known. When it fails,
  // term is not called and the module is just released.
  if (!init || !term || !count || !data || !init(FALSE)) {
    FreeLibrary(h);
    return;
  }
  WORD nFonts = count();
  // From here on the old pairs are gone: a model without the list, or with no match in it, ends
  // with a count of 0.
  memset(r->SubTTFontName, 0, sizeof r->SubTTFontName);
  memset(r->bySubPrnFontIndex, 0, sizeof r->bySubPrnFontIndex);
  memset(r->SubPrnFontName, 0, sizeof r->SubPrnFontName);
  memset(r->SubTTFontNameNumber, 0, sizeof r->SubTTFontNameNumber);
  WORD n = 0;
  capread::SectionEntries entries;
  if (pFile && capread::FindSectionEntries(pFile, "XLFontSubList", 64, &entries)) {
    for (DWORD i = 0; i < entries.info.dwCount && n < OEMDEV_FONT_PAIRS; ++i) {
      DWORD dwOffset;
      CHAR pair[64];
      if (!capread::EntryOffset(pFile, entries, i, &dwOffset) || !ReadModelBytes(pFile, dwOffset, 64, pair))
        continue;
      // Each 64-byte entry holds two 32-byte names, the TrueType one first. The 33rd byte stays
      // zero and ends a name that fills its half.
      CHAR szTrueType[33] = {}, szPrinter[33] = {};
      memcpy(szTrueType, pair, 32);
      memcpy(szPrinter, pair + 32, 32);
      // Looks for the printer font by name among the module's fonts. Without a match n does not
      // advance, so the pair is dropped and the next one takes its place.
      for (WORD k = 0; k < nFonts; ++k) {
        WORD wFamily = 0;
        WCHAR szName[32] = {};
        // The size is passed in bytes, not characters. A font whose data cannot be fetched is
        // passed over.
        if (!data(k, &wFamily, szName, sizeof szName, nullptr)) continue;
        CHAR szAnsi[33] = {};
        // The list's names are byte strings, so the module's wide name is converted to the
        // system's ANSI code page before the comparison.
        WideCharToMultiByte(CP_ACP, 0, szName, 32, szAnsi, 32, nullptr, nullptr);
        if (!EqualNoCase(szAnsi, szPrinter)) continue;
        memcpy(r->SubTTFontName[n], szTrueType, 31);
        memcpy(r->SubPrnFontName[n], szPrinter, 31);
        // The index comes from the module, not from the position in the list, and is narrowed to a
        // byte.
        r->bySubPrnFontIndex[n] = static_cast<BYTE>(wFamily);
        ++n;
        break;
      }
    }
  }
  r->SubFontEntryNum = n;
  // The same byte sums as in SetDefaultFontSubstitutes; they must be recomputed whenever the names
  // change.
  for (WORD j = 0; j < n; ++j) {
    LONG sum = 0;
    for (BYTE b : r->SubTTFontName[j]) sum += b;
    r->SubTTFontNameNumber[j] = sum;
  }
  // term must come before FreeLibrary, since its code lies in the module being released.
  term();
  FreeLibrary(h);
}

// Writes to the capability data and not to the settings. The default is 1 and is replaced only
// when the model file has an "ExcelJobCtrl" default, which may also be 0.
void ApplyExcelJobCtrlDefault(ModelDataFile* pFile, CMNDCDATA* pCmn) {
  if (!pCmn) return;
  pCmn->nExcelJobCtrlDefault = 1;
  LONG lId = 0;
  if (pFile && GetSectionDefaultId(pFile, "ExcelJobCtrl", &lId)) pCmn->nExcelJobCtrlDefault = lId;
}
