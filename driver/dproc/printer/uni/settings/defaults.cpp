#include "settings/defaults.h"

#include <winnls.h>

#include <cstring>

#include "modeldata/capread.h"
#include "modeldata/featureset.h"
#include "settings/papergeometry.h"

using capread::EqualNoCase;

namespace {

BOOL RangeDefault(ModelDataFile* pFile, LPCSTR pszSection, LONG* pValue) {
  LONG v[3];
  if (!LoadRangeRecord(pFile, pszSection, v)) return FALSE;
  *pValue = v[2];
  return TRUE;
}

// Fields of the packed record may sit at any address: they are written byte-wise.
template <typename T>
void Store(T* pField, LONG v) {
  T t = static_cast<T>(v);
  memcpy(pField, &t, sizeof t);
}

template <typename T>
void SetFromDefault(ModelDataFile* pFile, LPCSTR pszSection, T* pField) {
  LONG id;
  if (GetSectionDefaultId(pFile, pszSection, &id)) Store(pField, id);
}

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
  DWORD dwSize = reinterpret_cast<const OptionEntry*>(row)->dwSize;
  if (dwSize < sizeof(ShortOptionHead)) return FALSE;
  for (;; row += dwSize) {
    const auto* head = reinterpret_cast<const ShortOptionHead*>(row);
    if (!head->szKeyword[0]) return FALSE;
    if (EqualNoCase(head->szKeyword, szKey)) {
      Store(pField, head->nValue);
      return TRUE;
    }
  }
}

BOOL SectionHasFlag(ModelDataFile* pFile, LPCSTR pszSection, DWORD dwFlag) {
  DWORD dwSection = FindModelSection(pFile, pszSection);
  ModelSection header;
  return dwSection && ReadSectionHeader(pFile, dwSection, &header) && (header.dwFlags & dwFlag);
}

// Code page 932 bytes of the Japanese face names of the built-in substitution list.
const struct {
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

void SetDefaultFontSubstitutes(const CMNDCDATA* pCmn, OEMDEV* r) {
  memset(r->SubTTFontName, 0, sizeof r->SubTTFontName);
  memset(r->bySubPrnFontIndex, 0, sizeof r->bySubPrnFontIndex);
  memset(r->SubPrnFontName, 0, sizeof r->SubPrnFontName);
  memset(r->SubTTFontNameNumber, 0, sizeof r->SubTTFontNameNumber);
  WORD n = (pCmn && (pCmn->Dlg_ColorSetting == 2 || pCmn->Dlg_ColorSetting == 7)) ? 5 : 9;
  for (WORD j = 0; j < n; ++j) {
    strncpy(r->SubTTFontName[j], kDefaultFontPairs[j].pszTrueType, 31);
    r->bySubPrnFontIndex[j] = kDefaultFontPairs[j].byIndex;
    strncpy(r->SubPrnFontName[j], kDefaultFontPairs[j].pszPrinter, 31);
    LONG sum = 0;
    for (BYTE b : r->SubTTFontName[j]) sum += b;
    r->SubTTFontNameNumber[j] = sum;
  }
  r->SubFontEntryNum = n;
}

}  // namespace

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

BOOL FindPaperSizeRecord(ModelDataFile* pFile, LPCSTR pszPaperKey, PaperSizeRecord* pRecord) {
  capread::SectionEntries entries;
  if (!pFile || !capread::FindSectionEntries(pFile, "PaperSize", sizeof(ModelOptionRecord), &entries))
    return FALSE;
  DWORD dwRecord = entries.info.dwDefault;
  for (DWORD i = 0; pszPaperKey && pszPaperKey[0] && i < entries.info.dwCount; ++i) {
    DWORD dwOffset;
    ModelOptionRecord rec;
    CHAR szKey[128];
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

BOOL ApplyPaperDefault(ModelDataFile* pFile, const CMNDCDATA* pCmn, LPCSTR pszPaperKey, OEMDEV* r) {
  PaperSizeRecord rec;
  if (!FindPaperSizeRecord(pFile, pszPaperKey, &rec)) return FALSE;
  r->nPaperSize = static_cast<SHORT>(rec.lPaperId);
  r->sizPaper = {static_cast<SHORT>(rec.lWidth), static_cast<SHORT>(rec.lLength)};
  r->rcMargin = {static_cast<SHORT>(rec.alMargin[0]), static_cast<SHORT>(rec.alMargin[1]),
                 static_cast<SHORT>(rec.alMargin[2]), static_cast<SHORT>(rec.alMargin[3])};
  return TRUE;
}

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
  if (pCmn && pCmn->JobRetention == 1 && pCmn->pJobRetention)
    if (LONG id; GetSectionDefaultId(pFile, "JobRetention", &id) && id > 0)
      r->nOutputMethod = static_cast<BYTE>(id);
  // 6: the user-defined sizes follow the paper.
  bool thousandths = pCmn && pCmn->nPaperSizeFigure;
  r->sizInUserDefPaperMM = {r->sizPaper.cx, r->sizPaper.cy};
  r->sizOutUserDefPaperMM = r->sizInUserDefPaperMM;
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
  r->nBindingUp_Inch = static_cast<SHORT>((r->nBindingUp * 1000 + 127) / 254);
  r->nBindingDown_Inch = static_cast<SHORT>((r->nBindingDown * 1000 + 127) / 254);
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
    if (!RangeDefault(pFile, s.pszSection, &v)) continue;
    SHORT tenths = static_cast<SHORT>(v * 10);
    Store(s.pField, tenths);
    Store(s.pInch, (tenths * 100 + 127) / 254);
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
    if (GetSectionDefaultKey(pFile, t.pszSection, szKey, sizeof szKey) &&
        FindTrayIdForKind(t.pszSection, szKey, &id))
      Store(t.pField, id);
  }
  // 13: where overlay forms come from.
  if (pCmn) LookupListDefault(pFile, "OvlForm_Location", pCmn->pOvlFormLocation, &r->dwOvlSrcType);
  // 19: paper-colour matching and the choices held in the model's own lists.
  {
    CHAR szKey[128];
    r->bMatchPaperColor = 0;
    if (GetSectionDefaultKey(pFile, "MatchPaperColor", szKey, sizeof szKey) &&
        EqualNoCase(szKey, "MatchPaperColorON"))
      r->bMatchPaperColor = 1;
  }
  if (pCmn) {
    LookupListDefault(pFile, "NME_Density", pCmn->pNmeDensity, &r->nNumberingDensity);
    LookupListDefault(pFile, "Smoothing_op", pCmn->pSmoothingOp, &r->nSmoothing);
    LookupListDefault(pFile, "Thinning_op", pCmn->pThinningOp, &r->nThinning);
  }
  // 16 (colour mode), 17: resolution row of the default keyword.
  SetFromDefault(pFile, "SelectColor", &r->nColorMode);
  r->nSelectTwoColors = (pCmn && pCmn->BlackCNRed) ? 6 : 0;
  {
    CHAR szKey[128];
    capread::SectionEntries entries;
    if (GetSectionDefaultKey(pFile, "Resolution", szKey, sizeof szKey) &&
        capread::FindSectionEntries(pFile, "Resolution", sizeof(ResolutionRecord), &entries)) {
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
        r->nBitsPixel =
            static_cast<SHORT>((rec.lBitsPixel == 1 || rec.lBitsPixel == 24) ? rec.lBitsPixel : 24);
        break;
      }
    }
  }
  // 21: grayscale adjustments.
  SetFromRange(pFile, "Dnst_Density", &r->nMonoDensity);
  SetFromRange(pFile, "ColAdj_Brightness", &r->nMonoBrightness);
  SetFromRange(pFile, "ColAdj_Contrast", &r->nMonoContrast);
  // 22, 25: switches from default records.
  SetFromDefault(pFile, "Img_Edge", &r->bImageEdgeEnhance);
  SetFromDefault(pFile, "Text_Edge", &r->bCharEdgeEnhance);
  SetFromDefault(pFile, "Graph_Edge", &r->bGraphEdgeEnhance);
  SetFromDefault(pFile, "EdgeType", &r->bEdgeType);
  SetFromDefault(pFile, "AutoTrapping", &r->bAutoTrapping);
  SetFromDefault(pFile, "RectOutMode", &r->bRectOutMode);
  SetFromDefault(pFile, "ChkBlankRatio", &r->bChkBlankRatio);
  // 26: binding edge.
  if (!(pCmn && pCmn->BindingEdge)) {
    if (r->nBinding < BINDING_AUTO || r->nBinding > BINDING_TOP) r->nBinding = BINDING_AUTO;
    if (pCmn) LookupListDefault(pFile, "BindingEdge_MFP", pCmn->pBindingEdgeMFP, &r->nBinding);
  }
  r->bBindingSame = r->nBindingUp == r->nBindingDown ? 1 : 0;
  // 27: font substitution mode.
  r->nFontDownLoad = 1;
  r->nTTFont = 1;
  if (SectionHasFlag(pFile, "FontSubstitute", MODEL_SECTION_SHORTENABLE)) {
    CHAR szKey[128];
    if (GetSectionDefaultKey(pFile, "FontSubstitute", szKey, sizeof szKey)) {
      if (EqualNoCase(szKey, "FontSubstituteON")) r->nTTFont = 0;
    }
  }
  // 28: the server paper size is the default paper's.
  r->sizServerPaper = r->sizInUserDefPaperMM;
  // 30: the source trays other than the automatic one.
  if (pCmn && pCmn->pInTray) {
    LONG nAuto = TrayKeywordTable[0].nTrayId;
    int i = 0;
    for (const auto* row = static_cast<const InTrayEntry*>(pCmn->pInTray);
         row->head.szKeyword[0] && i < OEMDEV_TRAY_COUNT; ++row) {
      if (row->head.nValue == nAuto) continue;
      TRAYINFO& t = r->PTInfoEach[i++];
      memset(t.szKey, 0, sizeof t.szKey);
      strncpy(t.szKey, row->head.szKeyword, sizeof t.szKey - 1);
      t.nValue = row->head.nValue;
      t.nPaperType2 = r->nMediaType;
      t.nPaperWeight = r->PTInfoAuto.nPaperWeight;
      t.nPaperColor = r->PTInfoAuto.nPaperColor;
      t.nPaperPrePunched = r->PTInfoAuto.nPaperPrePunched;
    }
  }
  // 31: cover modes.
  if (pCmn) {
    r->nFrontCoverMode = pCmn->FCoverPrint ? 1 : 4;
    r->nBackCoverMode = pCmn->BCoverPrint ? 1 : 4;
  }
  // 15: page-number cover switch.
  if (pCmn) r->DateTimePageNo.nPN_PrintCover = pCmn->DateTimePage_DlgType == 1 ? 1 : 0;
}

namespace {

typedef BOOL(WINAPI* PFN_InitXLFontData)(BOOL);
typedef void(WINAPI* PFN_TermXLFontData)();
typedef WORD(WINAPI* PFN_GetXLFontCount)();
typedef BOOL(WINAPI* PFN_GetXLFontData)(WORD, WORD*, void*, WORD, WORD*);

template <typename F>
F Entry(HMODULE h, LPCSTR pszName) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(h, pszName)));
}

}  // namespace

void LoadFontSubstitutes(LPCWSTR pszFontModule, ModelDataFile* pFile, OEMDEV* r) {
  if (!pszFontModule || !r) return;
  HMODULE h = LoadLibraryW(pszFontModule);
  if (!h) return;
  auto init = Entry<PFN_InitXLFontData>(h, "InitXLFontData");
  auto term = Entry<PFN_TermXLFontData>(h, "TermXLFontData");
  auto count = Entry<PFN_GetXLFontCount>(h, "GetXLFontCount");
  auto data = Entry<PFN_GetXLFontData>(h, "GetXLFontData");
  if (!init || !term || !count || !data || !init(FALSE)) {
    FreeLibrary(h);
    return;
  }
  WORD nFonts = count();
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
      CHAR szTrueType[33] = {}, szPrinter[33] = {};
      memcpy(szTrueType, pair, 32);
      memcpy(szPrinter, pair + 32, 32);
      for (WORD k = 0; k < nFonts; ++k) {
        WORD wFamily = 0;
        WCHAR szName[32] = {};
        if (!data(k, &wFamily, szName, sizeof szName, nullptr)) continue;
        CHAR szAnsi[33] = {};
        WideCharToMultiByte(CP_ACP, 0, szName, 32, szAnsi, 32, nullptr, nullptr);
        if (!EqualNoCase(szAnsi, szPrinter)) continue;
        memcpy(r->SubTTFontName[n], szTrueType, 31);
        memcpy(r->SubPrnFontName[n], szPrinter, 31);
        r->bySubPrnFontIndex[n] = static_cast<BYTE>(wFamily);
        ++n;
        break;
      }
    }
  }
  r->SubFontEntryNum = n;
  for (WORD j = 0; j < n; ++j) {
    LONG sum = 0;
    for (BYTE b : r->SubTTFontName[j]) sum += b;
    r->SubTTFontNameNumber[j] = sum;
  }
  term();
  FreeLibrary(h);
}
