// The three passes over the section FeatureSetting. Each pass is a table of rules in the order of
// its tests; every entry of the section is tested against every rule, so a key given twice takes
// its last value and a key that a pass tests twice fills both fields.
#include "modeldata/featureset.h"
#include "textmatch.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr LONG kUnchanged = 0x7FFFFFFF;  // "else unchanged"

BYTE* FieldAt(CMNDCDATA* data, DWORD offset) { return reinterpret_cast<BYTE*>(data) + offset; }

void SetField(CMNDCDATA* data, DWORD offset, BYTE size, LONG value) {
  if (size == 1) {
    *FieldAt(data, offset) = static_cast<BYTE>(value);
  } else {
    std::memcpy(FieldAt(data, offset), &value, sizeof value);
  }
}

int ParsePrefixedNumber(LPCSTR text, const char* prefix) {
  if (!text) return 0;
  char formatted[32];
  for (int n = 1; n <= 255; ++n) {
    std::snprintf(formatted, sizeof formatted, "%s%d", prefix, n);
    if (EqualNoCaseAscii(text, formatted)) return n;
  }
  return 0;
}

struct Entry {
  char key[33];
  char value[33];
};

struct WordValue {
  const char* word;
  LONG value;
};

enum TypeRule : BYTE { TYPE_NONE, TYPE_N, TYPE_N_OR_DRIVER };

struct Rule;
using Special = void (*)(CMNDCDATA* data, const Entry& entry, const Rule& rule, FeaturePassModule module);

// One test of a pass: the key, the field it fills (offset and size), the words it knows with their
// values, TYPE numbers, and what any other value gives. A special rule does its own work.
struct Rule {
  const char* key;
  DWORD field;
  BYTE size;
  WordValue words[4];
  TypeRule type;
  LONG otherwise;
  Special special;
  DWORD field2;  // a second field that some rules fill
};

#define FIELD(name) offsetof(CMNDCDATA, name), static_cast<BYTE>(sizeof(CMNDCDATA::name))

void ApplyRule(CMNDCDATA* data, const Entry& entry, const Rule& rule, FeaturePassModule module) {
  if (rule.special) {
    rule.special(data, entry, rule, module);
    return;
  }
  for (const WordValue& w : rule.words) {
    if (w.word && EqualNoCaseAscii(entry.value, w.word)) {
      SetField(data, rule.field, rule.size, w.value);
      return;
    }
  }
  int n = rule.type == TYPE_N_OR_DRIVER ? ParseDriverTypeNumber(entry.value) : 0;
  if (n == 0 && rule.type != TYPE_NONE) n = ParseTypeNumber(entry.value);
  if (n > 0) {
    SetField(data, rule.field, rule.size, n);
  } else if (rule.otherwise != kUnchanged) {
    SetField(data, rule.field, rule.size, rule.otherwise);
  }
}

// --- Special rules ---------------------------------------------------------------------------

void SeparatePagePrintRule(CMNDCDATA* d, const Entry& e, const Rule&, FeaturePassModule) {
  bool disable = EqualNoCaseAscii(e.value, "Disable"), driver = EqualNoCaseAscii(e.value, "Driver");
  d->SeparatePagePrint = disable ? 0 : 1;
  d->SeparatePagePrintByDriver = driver ? 1 : 0;
}

void OhpInterleaveOpRule(CMNDCDATA* d, const Entry& e, const Rule&, FeaturePassModule) {
  d->OHP_Interleave_op = d->OHP_Interleave;
  if (EqualNoCaseAscii(e.value, "Enable")) d->OHP_Interleave_op = 1;
  if (EqualNoCaseAscii(e.value, "Disable")) d->OHP_Interleave_op = 0;
}

void DlgColorAdjustRule(CMNDCDATA* d, const Entry& e, const Rule&, FeaturePassModule) {
  int n = ParseTypeNumber(e.value);
  d->Dlg_ColorAdjust = EqualNoCaseAscii(e.value, "Enable") || n > 0 ? 1 : 0;
  d->Dlg_ColorAdjust_Type = n > 0 ? n : 1;
}

void SmoothingRule(CMNDCDATA* d, const Entry& e, const Rule&, FeaturePassModule module) {
  if (EqualNoCaseAscii(e.value, "Enable")) {
    d->Smoothing = 1;
  } else if (module == FEATURE_PASS_UI_MODULE && EqualNoCaseAscii(e.value, "Enable_JALocale")) {
    d->Smoothing = GetUserCountryCode() == 81 ? 1 : 0;
  } else {
    d->Smoothing = 0;
  }
}

void ChapterMaxCntRule(CMNDCDATA* d, const Entry& e, const Rule&, FeaturePassModule) {
  d->ChapterMaxCnt = 30;
  if (e.value[0] == '\0') return;
  LONG n = StrToIntSigned(e.value);  // leading blanks, one sign, digits
  if (n >= 31 && n <= 99) d->ChapterMaxCnt = n;
}

void VePjlVerRule(CMNDCDATA* d, const Entry& e, const Rule&, FeaturePassModule) {
  d->VEPJLVer = 0;
  if (e.value[0] == '\0') return;
  LONG n = StrToIntSigned(e.value);
  if (n > 0) d->VEPJLVer = n;
}

void HeaderFooterNumberRule(CMNDCDATA* d, const Entry& e, const Rule&, FeaturePassModule) {
  d->HeaderFooterNumber_HeaderFooter = EqualNoCaseAscii(e.value, "HeaderFooter") ? 1 : 0;
  d->HeaderFooterNumber_Number = EqualNoCaseAscii(e.value, "Number") ? 1 : 0;
}

void CopyProtectDlgTypeRule(CMNDCDATA* d, const Entry& e, const Rule&, FeaturePassModule) {
  d->CopyProtect_DlgType = 1;
  for (int n = 1; n <= 255; ++n) {
    char driverType[32], type[32];
    std::snprintf(driverType, sizeof driverType, "DriverTYPE%d", n);
    std::snprintf(type, sizeof type, "TYPE%d", n);
    if (EqualNoCaseAscii(e.value, driverType)) {
      d->CopyProtect_DlgType = n;
      d->CopyProtect_DriverDlg = 1;  // never set back to 0
      return;
    }
    if (EqualNoCaseAscii(e.value, type)) {
      d->CopyProtect_DlgType = n;
      return;
    }
  }
}

void DateTimePageDlgTypeRule(CMNDCDATA* d, const Entry& e, const Rule&, FeaturePassModule) {
  int n = ParseTypeNumber(e.value);
  d->DateTimePage_DlgType = n > 0 ? n : 1;
  if (d->DateTimePage_DlgType == 2) {
    d->nPageNumStartPageMax = 9999;
    d->nDpePageNumStartNumMax = 9999;
    d->nPageNumStartPageMin = 1;
    d->nDpePageNumStartNumMin = 1;
  }
}

void PpsListLinesRule(CMNDCDATA* d, const Entry& e, const Rule&, FeaturePassModule) {
  FeatureSettingEntry entry;
  std::memcpy(entry.szKey, e.key, sizeof entry.szKey);
  std::memcpy(entry.szValue, e.value, sizeof entry.szValue);
  ParsePPSListLines(&entry, d);
}

void PaperMergeSizeRule(CMNDCDATA* d, const Entry& e, const Rule&, FeaturePassModule) {
  std::memcpy(d->PaperMergeSize, e.value, 32);
  d->PaperMergeSize[sizeof(d->PaperMergeSize) - 1] = '\0';
}

void PaperMergeRangeRule(CMNDCDATA* d, const Entry& e, const Rule&, FeaturePassModule) {
  d->PaperMergeRange = StrToIntSigned(e.value);
}

void OverlaySharedRule(CMNDCDATA* d, const Entry& e, const Rule&, FeaturePassModule) {
  d->Overlay_Shared =
      EqualNoCaseAscii(e.value, "Enable") && d->Overlay_DlgType == 2 && d->SoftOverlay_DlgType == 2 ? 1 : 0;
}

void MyTabRule(CMNDCDATA* d, const Entry& e, const Rule& rule, FeaturePassModule) {
  BYTE v = EqualNoCaseAscii(e.value, "on") ? 1 : EqualNoCaseAscii(e.value, "only") ? 2 : 0;
  SetField(d, rule.field, 1, v);
  if (rule.field2) SetField(d, rule.field2, 1, v);
}

// --- The passes ------------------------------------------------------------------------------

#define ENABLE(name) {#name, FIELD(name), {{"Enable", 1}}, TYPE_NONE, 0, nullptr, 0}
#define DISABLE(name) {#name, FIELD(name), {{"Disable", 0}}, TYPE_NONE, 1, nullptr, 0}
#define DRIVER(name) {#name, FIELD(name), {{"Driver", 1}}, TYPE_NONE, 0, nullptr, 0}
#define TYPE_ELSE(name, otherwise) {#name, FIELD(name), {}, TYPE_N, otherwise, nullptr, 0}
#define ENABLE_DISABLE_KEEP(name) {#name, FIELD(name), {{"Enable", 1}, {"Disable", 0}}, TYPE_NONE, kUnchanged, nullptr, 0}
#define SPECIAL(key, name, fn) {key, FIELD(name), {}, TYPE_NONE, 0, fn, 0}

const Rule kFirstPass[] = {
    SPECIAL("SeparatePagePrint", SeparatePagePrint, SeparatePagePrintRule),
    DISABLE(Separator_HostName),
    DISABLE(Separator_AccessNum),
    ENABLE(UseDeviceLinkProfile),
    ENABLE(OHP_Interleave),
    SPECIAL("OHP_Interleave_op", OHP_Interleave_op, OhpInterleaveOpRule),
    ENABLE(PerPageSetting),
    ENABLE(PICover),
    SPECIAL("Dlg_ColorAdjust", Dlg_ColorAdjust, DlgColorAdjustRule),
    ENABLE(ColorSeparation),
    ENABLE(TonerSave),
    ENABLE(Point4Character),
    ENABLE(DiminBarcode),
    ENABLE(ImageCompression),
    ENABLE(QualityOption),
    ENABLE(Dnst_TonerSave),
    ENABLE(Dnst_DraftPrint),
    SPECIAL("Smoothing", Smoothing, SmoothingRule),
    ENABLE(Smoothing_op),
    ENABLE(Thinning),
    ENABLE(Thinning_op),
    ENABLE(EdgeType),
    ENABLE(EdgeType_op),
    ENABLE(Pattern),
    {"ColorProfileSource", FIELD(ColorProfileSource), {{"DevLink", 1}}, TYPE_NONE, 0, nullptr, 0},
    ENABLE(ColorAdjustIccProf),
    TYPE_ELSE(Dlg_ColorSetting, kUnchanged),
    TYPE_ELSE(ColorProfile_FileName, 1),
    TYPE_ELSE(ColorProfile_MgrType, kUnchanged),
    ENABLE(PaperOption1),
    ENABLE(PaperOption2),
    ENABLE(Poster),
    ENABLE(MediaTypeDetail),
    ENABLE(MediaWeight),
    ENABLE(MediaColor),
    ENABLE(MediaPrePunched),
    ENABLE(JobOffset),
    ENABLE(BoxSave),
    ENABLE(Engine2in1),
    ENABLE(Chapter),
    SPECIAL("ChapterMaxCnt", ChapterMaxCnt, ChapterMaxCntRule),
    DRIVER(BookletPrint),
    {"BindingEdge", FIELD(BindingEdge), {{"4Bind", 1}}, TYPE_NONE, 0, nullptr, 0},
    ENABLE(BindingShift),
    ENABLE(ImageShift),
    ENABLE(ImageShift_SwitchSetup),
    ENABLE(Staple),
    ENABLE(HolePunch),
    ENABLE(CenterStaple),
    ENABLE(CenterErase),
    ENABLE(Folding),
    ENABLE(AdhesiveBind),
    ENABLE(Trim),
    ENABLE(DivideOutput),
    ENABLE(OutputTray),
    ENABLE(OutputOrder),
    ENABLE(PileMode),
    ENABLE(Tandem),
    ENABLE(PerfectBinding),
    ENABLE(TABImageShift),
    ENABLE(PaperArrangement),
    DISABLE(BookletCentering),
    ENABLE(PPS_PaperSrc),
    ENABLE(PPS_MediaType),
    ENABLE(PPS_Staple),
    ENABLE(PPS_FinishStapling),
    ENABLE(PPS_HolePunch),
    ENABLE(PPS_TabPaper),
    ENABLE(PPS_TabPosition),
    ENABLE(PPS_InsertPage),
    {"PPS_TabPaperSetting", FIELD(PPS_TabPaperSetting), {{"Disable", 0}, {"Enable", 1}}, TYPE_N, 0, nullptr, 0},
    ENABLE(PPS_PunchSetting),
    ENABLE(PPS_StapleSetting),
    ENABLE(HeaderFooter),
    ENABLE(NumberDlg_Type),
    ENABLE(NumberDlg_Color),
    TYPE_ELSE(PageNumberType, 1),
    ENABLE(HeaderPosition),
    ENABLE(FooterPosition),
    {"CopyProtect", FIELD(CopyProtect), {{"Enable", 1}, {"Disable", 0}, {"Driver", 256}, {"TYPE2", 2}}, TYPE_NONE, 0,
     nullptr, 0},
    TYPE_ELSE(Watermark_DrawType, 1),
    ENABLE(Overlay),
    TYPE_ELSE(PrinterOverlay_MgrType, 1),
    TYPE_ELSE(PrinterOverlay_FileName, 1),
    ENABLE(DateTimePage),
    SPECIAL("HeaderFooterNumber", HeaderFooterNumber_HeaderFooter, HeaderFooterNumberRule),
    SPECIAL("CopyProtect_DlgType", CopyProtect_DlgType, CopyProtectDlgTypeRule),
    SPECIAL("DateTimePage_DlgType", DateTimePage_DlgType, DateTimePageDlgTypeRule),
    TYPE_ELSE(HeaderFooter_DlgType, 1),
    ENABLE(GlossyMode),
    ENABLE(EMFSpool),
    ENABLE(UserAuthentication),
    ENABLE(AccountTrack),
    ENABLE(PaperSourceTraySetting),
    ENABLE(PrintPosition),
    ENABLE(TMarkWebConsole),
    ENABLE(TMarkDataAdmin),
    ENABLE(TMarkPrnComplete),
    ENABLE(FirstSheetAll),
    ENABLE(ExcelJobCtrl),
    ENABLE(RectOutMode),
    ENABLE(EncryptionKey),
    ENABLE(UserData),
    {"UserAuthentication", FIELD(UserAuthenticationSetup), {{"Enable", 1}}, TYPE_NONE, 0, nullptr, 0},
    ENABLE(AccountTrackSetting),
    ENABLE(MultiDepartmentMng),
    ENABLE(EmailNotify),
    ENABLE(TreeDomainName),
    ENABLE(ExpenseCode),
    ENABLE(ExpenseCodePassword),
    TYPE_ELSE(Dlg_MediaType, 1),
    DRIVER(ImageShiftPrint),
    DRIVER(FCoverPrint),
    DRIVER(BCoverPrint),
    DRIVER(OHPPrint),
    ENABLE(AuthenticationServerSetting),
    ENABLE(AuthenticationVerify),
    DISABLE(PublicUserAuthentication),
    ENABLE(InterimAuthenticSetting),
    SPECIAL("VEPJLVer", VEPJLVer, VePjlVerRule),
    ENABLE(Dlg_MediaType_DevStatus),
    SPECIAL("PPS_LVEditLines", PPS_LVEditLines, PpsListLinesRule),
    ENABLE(MediaTypeInfo),
    ENABLE(Paper_L_LargerThan_W),
    ENABLE(PaperMerge),
    {"PaperMergeSize", offsetof(CMNDCDATA, PaperMergeSize), 1, {}, TYPE_NONE, 0, PaperMergeSizeRule, 0},
    SPECIAL("PaperMergeRange", PaperMergeRange, PaperMergeRangeRule),
    ENABLE(VerifyAuthentic),
    TYPE_ELSE(CustomPaperType, 1),
    ENABLE(ConfirmFaxNumber),
};

const Rule kSecondPass[] = {
    DISABLE(UserAuthentication_M),
    DISABLE(ColAdj_Smoothing),
    {"SelectColorUI", FIELD(SelectColorUI), {{"ComboBox", 1}, {"RadioButton", 2}}, TYPE_NONE, kUnchanged, nullptr, 0},
    {"JobRetention", FIELD(JobRetention), {{"Disable", 0}}, TYPE_NONE, kUnchanged, nullptr, 0},
    {"Collate", FIELD(Collate), {{"Disable", 0}}, TYPE_NONE, kUnchanged, nullptr, 0},
    ENABLE(ChkBlankRatio),
    ENABLE(PrinterOverlay_DLMgr),
    ENABLE(ColorSetting_DLMgr),
    ENABLE(ColorSetting_MngProf),
    ENABLE(ColAdj_DLMgr),
    ENABLE(ColAdj_MngProf),
    DRIVER(PrintWithBlack),
    ENABLE(AddDevInfoToRec),
    ENABLE(AutoTrapping),
    ENABLE(BlackOverPrint),
    ENABLE(BlackOverPrint_op),
    {"Overlay_DlgType", FIELD(Overlay_DlgType), {{"SoftOverlay", 1}, {"PrinterOverlay", 0}, {"SoftAndPrinter2Overlay", 2}},
     TYPE_NONE, kUnchanged, nullptr, 0},
    {"SoftOverlay_DlgType", FIELD(SoftOverlay_DlgType), {{"TYPE1", 1}, {"TYPE2", 2}}, TYPE_NONE, 1, nullptr, 0},
    SPECIAL("Overlay_Shared", Overlay_Shared, OverlaySharedRule),
    ENABLE(PICover_InsertPage),
    {"SaveBlankPaper", FIELD(SaveBlankPaper), {{"Disable", 0}}, TYPE_NONE, kUnchanged, nullptr, 0},
    TYPE_ELSE(Dlg_EasySet, 1),
    {"UseLongLengthPaper", FIELD(UseLongLengthPaper), {{"Enable", 1}}, TYPE_NONE, kUnchanged, nullptr, 0},
    {"UseLargeCustomPaper", FIELD(UseLargeCustomPaper), {{"Enable", 1}}, TYPE_NONE, kUnchanged, nullptr, 0},
    {"DLNKDriverUserPassword", FIELD(DLNKDriverUserPassword), {{"Enable", 1}}, TYPE_NONE, kUnchanged, nullptr, 0},
    {"DateTimePageColor", FIELD(DateTimePageColor), {{"TypeColor", 1}, {"Disable", 0}}, TYPE_NONE, kUnchanged, nullptr,
     0},
    ENABLE_DISABLE_KEEP(OverlayInfoColor),
    ENABLE_DISABLE_KEEP(DAPI_PrintSupport),
    ENABLE_DISABLE_KEEP(BlackCNRed),
    ENABLE_DISABLE_KEEP(Img_EdgeEnhance),
    ENABLE_DISABLE_KEEP(Text_EdgeEnhance),
    ENABLE_DISABLE_KEEP(Graph_EdgeEnhance),
    {"SeparatePage_Type", FIELD(SeparatePage_Type), {}, TYPE_N_OR_DRIVER, 1, nullptr, 0},
};

const Rule kMyTabPass[] = {
    {"MyTab_Open", FIELD(MyTab_Open), {}, TYPE_NONE, 0, MyTabRule, offsetof(CMNDCDATA, MyTab_OpenCopy)},
    {"MyTab_Open_Client", FIELD(MyTab_Open_Client), {}, TYPE_NONE, 0, MyTabRule, offsetof(CMNDCDATA, MyTab_Open_ClientCopy)},
    {"MyTab_Open_User", FIELD(MyTab_Open_User), {}, TYPE_NONE, 0, MyTabRule, offsetof(CMNDCDATA, MyTab_Open_UserCopy)},
    {"MyTab_Edit", FIELD(MyTab_Edit), {}, TYPE_NONE, 0, MyTabRule, 0},
    {"MyTab_Edit_Client", FIELD(MyTab_Edit_Client), {}, TYPE_NONE, 0, MyTabRule, 0},
    {"MyTab_Edit_User", FIELD(MyTab_Edit_User), {}, TYPE_NONE, 0, MyTabRule, 0},
    ENABLE(MyTab_Management),
};

template <size_t N>
void ClearFields(CMNDCDATA* data, const Rule (&rules)[N]) {
  for (const Rule& r : rules) {
    if (r.field == offsetof(CMNDCDATA, PaperMergeSize)) {
      std::memset(data->PaperMergeSize, 0, sizeof data->PaperMergeSize);
    } else {
      SetField(data, r.field, r.size, 0);
    }
    if (r.field2) SetField(data, r.field2, 1, 0);
  }
}

// Reads the entries of FeatureSetting in file order and tests each against every rule.
template <size_t N>
void RunPass(ModelDataFile* file, CMNDCDATA* data, const Rule (&rules)[N], FeaturePassModule module) {
  DWORD offset = FindModelSection(file, "FeatureSetting");
  ModelSection section;
  if (!ReadSectionHeader(file, offset, &section)) return;
  ModelSectionInfo info = {};
  if (!ReadSectionInfo(file, offset + MODEL_SECTION_INFO_OFFSET, &info) || info.dwCount == 0 || info.dwArray == 0)
    return;
  // The first array entry points to {entry count, unused, first entry}.
  DWORD block = 0;
  ReadModelDword(file, info.dwArray, &block);
  DWORD header[3] = {0, 0, 0};
  if (block == 0 || ReadModelFile(file, header, sizeof header, block) != sizeof header) return;
  DWORD count = header[0];
  const DWORD first = header[2];
  // No more entries than the file can hold from the first one on.
  const uint64_t size = file->bSizeKnown ? file->dwImageSize : 0;
  const uint64_t room = size > first ? (size - first + sizeof(FeatureSettingEntry) - 1) / sizeof(FeatureSettingEntry)
                                     : (file->bSizeKnown ? 0 : 65536);
  if (count > room) count = static_cast<DWORD>(room);
  for (DWORD i = 0; i < count; ++i) {
    uint64_t at = first + uint64_t(i) * sizeof(FeatureSettingEntry);
    if (at > 0xFFFFFFFFu) break;
    FeatureSettingEntry raw;
    std::memset(&raw, 0, sizeof raw);  // an entry that cannot be read has an empty key
    ReadModelBytes(file, static_cast<DWORD>(at), sizeof raw, &raw);
    Entry entry;
    std::memcpy(entry.key, raw.szKey, 32);
    entry.key[32] = '\0';
    std::memcpy(entry.value, raw.szValue, 32);
    entry.value[32] = '\0';
    if (entry.key[0] == '\0') continue;
    for (const Rule& rule : rules) {
      if (EqualNoCaseAscii(entry.key, rule.key)) ApplyRule(data, entry, rule, module);
    }
  }
}

}  // namespace

int ParseTypeNumber(LPCSTR pszText) { return ParsePrefixedNumber(pszText, "TYPE"); }
int ParseDriverTypeNumber(LPCSTR pszText) { return ParsePrefixedNumber(pszText, "DriverTYPE"); }

void ParsePPSListLines(const FeatureSettingEntry* pEntry, CMNDCDATA* pData) {
  if (!pEntry || !pData) return;
  char value[33];
  std::memcpy(value, pEntry->szValue, 32);
  value[32] = '\0';
  // atoi: leading white space, an optional sign, digits up to the first other character.
  const char* p = value;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  LONG n = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    n = n * 10 + (*p - '0');
    if (n > 100000) n = 100000;  // far above the limit; keeps the sum from overflowing
  }
  if (negative) n = -n;
  pData->PPS_LVEditLines = n < 20 ? 20 : n > 256 ? 256 : n;
}

int GetUserCountryCode() {
  WCHAR buffer[32] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, buffer, 32) <= 0) return 0;
  int n = 0;
  for (const WCHAR* p = buffer; *p >= u'0' && *p <= u'9'; ++p) n = n * 10 + (*p - u'0');
  return n;
}

void ReadFeatureSettings(ModelDataFile* pFile, CMNDCDATA* pData, FeaturePassModule module) {
  if (!pData) return;
  ClearFields(pData, kFirstPass);
  // The second fields of the rules that fill two.
  pData->SeparatePagePrintByDriver = 0;
  pData->Dlg_ColorAdjust_Type = 0;
  pData->HeaderFooterNumber_Number = 0;
  pData->CopyProtect_DriverDlg = 0;
  pData->Dlg_MediaType_DevStatus = 1;
  pData->PPS_LVEditLines = 20;
  pData->MediaTypeInfo = 1;
  std::memset(pData->PaperMergeSize, 0, sizeof pData->PaperMergeSize);
  std::strcpy(pData->PaperMergeSize, "UserPaper");
  pData->VerifyAuthentic = 1;
  pData->Separator_HostName = 1;
  pData->Separator_AccessNum = 1;
  pData->PublicUserAuthentication = 1;
  pData->PrinterOverlay_FileName = 1;
  pData->ColorProfile_FileName = 1;
  pData->PageNumberType = 1;
  pData->nPageNumStartPageMax = 99999;
  pData->nPageNumStartPageMin = 1;
  pData->nDpePageNumStartNumMax = 99999;
  pData->nDpePageNumStartNumMin = 1;
  pData->nDpeNumberingStartNumMax = 9999;
  pData->nDpeNumberingStartNumMin = 1;
  pData->nChapterNumberMax = 100;
  pData->nChapterNumberMin = 1;
  pData->Dlg_ColorSetting = 1;
  pData->ChapterMaxCnt = 30;
  pData->ColorProfile_MgrType = 1;
  pData->Dlg_ColorAdjust_Type = 1;
  pData->Pattern = 1;
  if (pFile) RunPass(pFile, pData, kFirstPass, module);
}

void ReadMoreFeatureSettings(ModelDataFile* pFile, CMNDCDATA* pData) {
  if (!pData) return;
  ClearFields(pData, kSecondPass);
  pData->UserAuthentication_M = 1;
  pData->ColAdj_Smoothing = 1;
  pData->SelectColorUI = 1;
  pData->JobRetention = 1;
  pData->Collate = 1;
  pData->PrinterOverlay_DLMgr = 1;
  pData->ColorSetting_DLMgr = 1;
  pData->ColorSetting_MngProf = 1;
  pData->ColAdj_DLMgr = 1;
  pData->ColAdj_MngProf = 1;
  pData->Overlay_DlgType = 1;
  pData->SoftOverlay_DlgType = 1;
  pData->SaveBlankPaper = 1;
  pData->Dlg_EasySet = 1;
  pData->WatermarkTextDensityKind = 1;
  pData->Reserved10 = 1;
  pData->DateTimePageColor = 1;
  pData->HeaderFooterTextColor = 1;
  pData->Reserved11 = 1;
  pData->Img_EdgeEnhance = 1;
  pData->Text_EdgeEnhance = 1;
  pData->Graph_EdgeEnhance = 1;
  pData->SeparatePage_Type = 1;
  pData->OverlayInfoColor = 1;
  if (pFile) RunPass(pFile, pData, kSecondPass, FEATURE_PASS_OTHER_MODULE);
}

void ReadMyTabSwitches(ModelDataFile* pFile, CMNDCDATA* pData) {
  if (!pData) return;
  ClearFields(pData, kMyTabPass);
  if (pFile) RunPass(pFile, pData, kMyTabPass, FEATURE_PASS_OTHER_MODULE);
}

void LoadFeatureSettings(ModelDataFile* pFile, CMNDCDATA* pData, FeaturePassModule module) {
  ReadFeatureSettings(pFile, pData, module);
  ReadMoreFeatureSettings(pFile, pData);
}
