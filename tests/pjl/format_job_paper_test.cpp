// Value formatters of the job's identity and accounting, and of copies, paper, trays and media:
// settings in, the exact value text out, including the commands that get no value at all.
#include "format_fixture.h"

#include <cstring>

namespace pjlfmt {
namespace {

class JobValues : public FormatterTest {};
class PaperValues : public FormatterTest {};

void SetWide(WCHAR* field, size_t chars, const std::u16string& text) {
  std::memset(field, 0, chars * sizeof(WCHAR));
  std::memcpy(field, text.data(), std::min(text.size(), chars - 1) * sizeof(WCHAR));
}
#define SET_WIDE(field, text) SetWide(field, sizeof field / sizeof(WCHAR), text)

TEST_F(JobValues, TextsOfTheJobAndItsUser) {
  std::u16string document = u"Q3 \"final\" \\\\ report";
  ctx.pszDocumentName = document.c_str();
  SET_WIDE(oem->szJobName, u"Caf\u00e9 plan");
  SET_WIDE(oem->szEmailAddress, u"ana@example.org");
  SET_WIDE(oem->szUserName, u"Bob");
  SET_WIDE(oem->szDepartmentName, u"Sales");
  SET_WIDE(oem->szTreeDomainName, u"corp.example");
  SET_WIDE(oem->szExpenseCode, u"EX-7");
  const char16_t host[] = u"HOST-1";
  std::memcpy(reinterpret_cast<BYTE*>(dev.get()) + 1717, host, sizeof host);
  // The access number runs from byte 1751 to the end of the device record.
  std::memcpy(reinterpret_cast<BYTE*>(dev.get()) + 1751, "12\"34-5678", 10);
  char jobId[27] = "JOB-0042\"\r\n@PJL RESET";
  ctx.pszDriverJobId = jobId;
  oem->nServerSetting = -3;

  struct Row {
    const char* name;
    bool api, utf8;
    std::string value;
  } rows[] = {
      // The document name: wide text; quotes cannot end the PJL value, backslashes stay as written.
      {"JobName", true, false, "Q3 final \\\\ report"},
      {"JobName", false, false, "<none>"},
      {"JobNameCustom", false, false, "Caf\xe9 plan"},
      {"JobNameCustom", false, true, "Caf\xc3\xa9 plan"},
      {"JobNameCustom", true, false, "<none>"},
      {"HostName", false, false, "HOST-1"},
      {"EmailAddress", false, false, "ana@example.org"},
      {"AccessNumber", false, false, "1234-5678"},
      {"DriverJobId", false, false, "JOB-0042@PJL RESET"},  // no line break can start a command
      {"RecipientUserName", false, false, "Bob"},
      {"PublicUser", false, false, "Public"},
      {"PublicUser", true, false, "<none>"},
      {"DepartmentName", false, false, "Sales"},
      {"ServerSetting", false, false, "-3"},
      {"TreeDomainName", false, false, "corp.example"},
      {"ExpenseCode", false, false, "EX-7"},
      {"SecurePrintId", false, false, "<none>"},
      {"SecurePrintId", true, false, "<none>"},
      {"BoxNum", false, false, "<none>"},
      {"BoxFileName", true, false, "<none>"},
      {"UserName", false, false, "<none>"},  // only from the system
      {"DateStamp", false, false, "<none>"},
  };
  for (const Row& r : rows) EXPECT_EQ(Show(r.name, r.api, r.utf8), r.value) << r.name << " api " << r.api;
}

TEST_F(JobValues, EmptySettingsGiveEmptyValues) {
  for (const char* name : {"JobNameCustom", "HostName", "EmailAddress", "AccessNumber", "DriverJobId",
                           "RecipientUserName", "DepartmentName", "TreeDomainName", "ExpenseCode"}) {
    Value v = Fmt(name);
    EXPECT_EQ(v.result, 1) << name;
    EXPECT_EQ(v.text, "") << name;
  }
  ctx.pszDocumentName = nullptr;
  EXPECT_EQ(Show("JobName", true), "");
}

TEST_F(JobValues, StoredPasswordsAreDeciphered) {
  Store(oem->abySecurePrintPass, &oem->nSecurePrintPassLen, "pa\\\\ss");
  Store(oem->abyUserPass, &oem->nUserPassLen, std::string(80, 'r'));
  Store(oem->abyDepartmentPass, &oem->nDepartmentPassLen, "dept");
  Store(oem->szCSE_Password, &oem->wCSE_PasswordLen, "copy");
  Store(oem->abyExpenseCodePass, &oem->nExpenseCodePassLen, "exp");
  struct Row {
    const char* name;
    std::string plain;
  } rows[] = {
      {"Password", "pa\\\\ss"},  // two backslashes reach the printer as two backslashes
      {"RecipientPassword", std::string(80, 'r')},
      {"DepartmentPassword", "dept"},
      {"CSE_Password", "copy"},
      {"ExpenseCodePassword", "exp"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Shown(Raw(r.name)), r.plain) << r.name;
    EXPECT_EQ(Shown(Raw(r.name, true)), "<none>") << r.name << " with the API prefix";
    // A model that enciphers nothing: the password goes as it stands (all such a device takes).
    EXPECT_EQ(Show(r.name), r.plain) << r.name;
  }

  // Deciphering that fails gives no value, never the stored bytes.
  Store(oem->abySecurePrintPass, &oem->nSecurePrintPassLen, "!garbled");
  EXPECT_EQ(Shown(Raw("Password")), "<none>");
  // An empty secret is an empty value.
  oem->nDepartmentPassLen = 0;
  Value empty = Raw("DepartmentPassword");
  EXPECT_EQ(empty.result, 1);
  EXPECT_EQ(empty.text, "");
  // A stored length beyond the field is read within the field.
  oem->nExpenseCodePassLen = 500;
  EXPECT_EQ(Raw("ExpenseCodePassword").result, 1);
}

// Whether a password command goes at all is the start-job walk's choice: the formatters give every
// stored password whatever the device's hardening word says.
TEST_F(JobValues, StoredPasswordsWhateverTheHardeningWord) {
  Store(oem->abySecurePrintPass, &oem->nSecurePrintPassLen, "secure");
  Store(oem->abyUserPass, &oem->nUserPassLen, "user");
  Store(oem->abyDepartmentPass, &oem->nDepartmentPassLen, "dept");
  Store(oem->szCSE_Password, &oem->wCSE_PasswordLen, "copy");
  Store(oem->abyExpenseCodePass, &oem->nExpenseCodePassLen, "exp");
  dev->DevOption.nHardSecurityMode = 1;
  EXPECT_EQ(Shown(Raw("Password")), "secure");
  EXPECT_EQ(Shown(Raw("RecipientPassword")), "user");
  EXPECT_EQ(Shown(Raw("DepartmentPassword")), "dept");
  EXPECT_EQ(Shown(Raw("CSE_Password")), "copy");
  EXPECT_EQ(Shown(Raw("ExpenseCodePassword")), "exp");
}

TEST_F(JobValues, NoContextGivesNoValue) {
  job.pValues = nullptr;
  for (const char* name : {"JobNameCustom", "Copies", "Staple", "CP_Pattern", "PPSParam", "InpControlCount"})
    EXPECT_EQ(Show(name), "<none>") << name;
  EXPECT_EQ(Show("JobName", true), "<none>");
}

// Without model data, known sources, device record or per-page and input context every formatter
// still answers (value or no value) without touching what is not there.
TEST_F(JobValues, EveryFormatterCopesWithoutModelOrContext) {
  ctx.pCaps = nullptr;
  ctx.pTrays = nullptr;
  ctx.pDevRecord = nullptr;
  ctx.pDevOption = nullptr;
  ctx.pState = nullptr;
  ctx.pfnOutPaperGeometry = nullptr;
  ctx.pfnDecryptDriverText = nullptr;
  oem->nBinding = 14;
  oem->nDuplex = 3;
  oem->nOutPaperSize = 357;
  oem->bPerfectBinding = 1;
  oem->bTABImageShift = 1;
  oem->nCoverTray = 3;
  oem->bStamp = 1;
  oem->nCopies = 2;
  Store(oem->abySecurePrintPass, &oem->nSecurePrintPassLen, "secret");
  for (const PjlFormatterRow* r = PjlValueFormatterTable(); r->pszName; ++r) {
    Fmt(r->pszName);
    Fmt(std::string(r->pszName) + "7", true);
  }
  EXPECT_EQ(Show("Copies"), "2");
  EXPECT_EQ(Show("OutPaperSize"), "<none>");
  EXPECT_EQ(Show("CustomPaperWidthM"), "0");
  EXPECT_EQ(Show("MediaType"), "<none>");
  EXPECT_EQ(Show("InTray"), "");
  EXPECT_EQ(Show("FrontCoverTray"), "<none>");
  EXPECT_EQ(Show("Binding"), "TOP");  // a device booklet on landscape paper binds at the top
  EXPECT_EQ(Show("PBTray"), "TRAY3,NOSET,NOSET,NOSET");
  EXPECT_EQ(Shown(Raw("Password")), "<none>");  // no cipher to decipher with
  EXPECT_EQ(Show("HostName"), "");
  EXPECT_EQ(Show("PPSIndex2"), "<none>");
}

TEST_F(PaperValues, CopiesAndOutputPaper) {
  struct Row {
    WORD copies;
    SHORT paper, outPaper;
    std::string copiesText, paperText;
  } rows[] = {
      {65535, 9, 9, "65535", "A4"},
      {0, 1, 9, "0", "A4"},
      {3, 1, 357, "3", "LETTER"},  // 356, 357 and 358 stand for the job's paper
      {3, 9, 358, "3", "A4"},
      {1, 9, 515, "1", "CUSTOM"},      // custom sizes have the user size's row
      {1, 9, 0x1003, "1", "CUSTOM"},   // so do the spooler's forms
      {1, 9, 77, "1", "<none>"},       // a paper without a row sends nothing
  };
  for (const Row& r : rows) {
    oem->nCopies = r.copies;
    oem->nPaperSize = r.paper;
    oem->nOutPaperSize = r.outPaper;
    EXPECT_EQ(Show("Copies"), r.copiesText);
    EXPECT_EQ(Show("OutPaperSize"), r.paperText) << r.outPaper;
  }
  EXPECT_EQ(Show("Copies", true), "<none>");
}

TEST_F(PaperValues, CustomSizesWithinTheUserRange) {
  struct Row {
    LONG width, length;
    BOOL found;
    std::string wm, hm, wi, hi;
  } rows[] = {
      {2100, 2970, TRUE, "2100", "2970", "8268", "11693"},
      {0, 0, FALSE, "900", "1480", "3543", "5827"},  // no paper: the model's minimum
      {5000, 9000, TRUE, "3000", "4570", "11811", "17992"},
      {-5, 1480, TRUE, "3000", "1480", "11811", "5827"},  // compared unsigned: -5 is above the maximum
  };
  for (const Row& r : rows) {
    g_geometry[0] = r.width;
    g_geometry[1] = r.length;
    g_geometryFound = r.found;
    EXPECT_EQ(Show("CustomPaperWidthM"), r.wm) << r.width;
    EXPECT_EQ(Show("CustomPaperHeightM"), r.hm) << r.length;
    EXPECT_EQ(Show("CustomPaperWidthI"), r.wi) << r.width;
    EXPECT_EQ(Show("CustomPaperHeightI"), r.hi) << r.length;
  }
}

TEST_F(PaperValues, SourceAndMediaOfTheJob) {
  oem->nDefaultSource = 258;
  oem->nMediaType = 3;
  oem->PTInfoEach[2].nValue = 258;
  oem->PTInfoEach[2].nPaperType2 = 1;
  oem->PTInfoEach[2].nPaperWeight = 91;
  oem->PTInfoEach[2].nPaperColor = 4;
  oem->PTInfoAuto.nPaperType2 = 9;

  EXPECT_EQ(Show("InTray"), "TRAY2");
  // Media set for the whole job.
  EXPECT_EQ(Show("MediaType"), "THICK");
  EXPECT_EQ(Show("MediaWeight"), "<none>");
  EXPECT_EQ(Show("MediaColor"), "<none>");
  // Media set per source.
  caps->MediaTypeDetail = 1;
  EXPECT_EQ(Show("MediaType"), "PLAIN");
  EXPECT_EQ(Show("MediaWeight"), "W91-120");
  EXPECT_EQ(Show("MediaColor"), "BLUE");
  oem->nDefaultSource = 7;  // the automatic source: PTInfoAuto; the model's text keeps its line break
  EXPECT_EQ(Show("MediaType"), "LINE\r\nBREAK");
  EXPECT_EQ(Show("InTray"), "AUTO");
  oem->nDefaultSource = 259;  // no entry describes the source: no value at all
  for (const char* name : {"MediaType", "MediaWeight", "MediaColor"}) EXPECT_EQ(Show(name), "<none>") << name;
  EXPECT_EQ(Show("InTray"), "");  // an id no row knows: empty
  oem->PTInfoEach[2].nValue = 259;
  oem->PTInfoEach[2].nPaperWeight = 55;
  Value unknown = Fmt("MediaWeight");
  EXPECT_EQ(unknown.result, 1);
  EXPECT_EQ(unknown.text, "");
  caps->pInTray = nullptr;
  EXPECT_EQ(Show("InTray"), "");
}

TEST_F(PaperValues, OutputTrayAndPaperArrangement) {
  struct Row {
    SHORT outBin;
    BYTE arrangement;
    std::string tray, arranged;
  } rows[] = {
      {1, 1, "UPPER", "ARRANGE"},
      {2, 0, "LOWER", "OFF"},  // a row after the automatic tray's row of id 0
      {0, 0, "AUTO", "OFF"},
      {9, 7, "", ""},
  };
  for (const Row& r : rows) {
    oem->nOutBin = r.outBin;
    oem->bPaperArrangement = r.arrangement;
    EXPECT_EQ(Show("OutputTray"), r.tray) << r.outBin;
    EXPECT_EQ(Show("PaperArrangement"), r.arranged) << int(r.arrangement);
  }
  caps->pOutputTray = nullptr;
  caps->pPaperArrangement = nullptr;
  EXPECT_EQ(Show("OutputTray"), "<none>");
  EXPECT_EQ(Show("PaperArrangement"), "<none>");
}

TEST_F(PaperValues, CoverAndInterleaveTrays) {
  oem->nDefaultSource = 258;
  struct Row {
    SHORT source;
    std::string cover, ohp;
  } rows[] = {
      {32767, "TRAY2", "SAME"},  // the job's own source; the interleave tray keeps 32767
      {1001, "PITRAY1", "PITRAY1"},
      {4, "MANUAL", "MANUAL"},
      {55, "<none>", "<none>"},
  };
  for (const Row& r : rows) {
    oem->nFrontCoverTray = oem->nBackCoverTray = oem->nOHPTray = r.source;
    EXPECT_EQ(Show("FrontCoverTray"), r.cover) << r.source;
    EXPECT_EQ(Show("BackCoverTray"), r.cover) << r.source;
    EXPECT_EQ(Show("OHPOpTray"), r.ohp) << r.source;
  }
}

TEST_F(PaperValues, CoverTrayMedia) {
  oem->nDefaultSource = 7;
  oem->nMediaType = 1;
  oem->PTInfoEach[0] = TRAYINFO{};
  oem->PTInfoEach[0].nValue = 258;
  oem->PTInfoEach[0].nPaperType2 = 3;
  oem->PTInfoEach[0].nPaperWeight = 60;
  oem->PTInfoEach[0].nPaperColor = 4;
  oem->PTInfoEach[0].nPaperPrePunched = 1;
  oem->PTInfoAuto.nPaperType2 = 9;
  oem->PTInfoAuto.nPaperWeight = 91;
  oem->PTInfoAuto.nPaperColor = 1;
  struct Row {
    SHORT front, back;
    LONG detail;
    std::string type, weight, color, punched, backType, backPunched;
  } rows[] = {
      {258, 259, 0, "THICK", "W60-90", "BLUE", "ON", "NOSET", "OFF"},
      // The job's own (automatic) source: the job's media type unless media is set per source.
      {32767, 258, 0, "PLAIN", "W91-120", "WHITE", "OFF", "THICK", "ON"},
      {32767, 258, 1, "LINE\r\nBREAK", "W91-120", "WHITE", "OFF", "THICK", "ON"},
  };
  for (const Row& r : rows) {
    oem->nFrontCoverTray = r.front;
    oem->nBackCoverTray = r.back;
    caps->MediaTypeDetail = r.detail;
    EXPECT_EQ(Show("FCTrayMediaType"), r.type) << r.front;
    EXPECT_EQ(Show("FCTrayMediaWeight"), r.weight) << r.front;
    EXPECT_EQ(Show("FCTrayMediaColor"), r.color) << r.front;
    EXPECT_EQ(Show("FCTrayMediaPrePunched"), r.punched) << r.front;
    EXPECT_EQ(Show("BCTrayMediaType"), r.backType) << r.back;
    EXPECT_EQ(Show("BCTrayMediaPrePunched"), r.backPunched) << r.back;
  }
  oem->nBackCoverTray = 259;  // no entry: weight and colour 0, which no row knows
  EXPECT_EQ(Show("BCTrayMediaWeight"), "NOSET");
  EXPECT_EQ(Show("BCTrayMediaColor"), "NOSET");
}

}  // namespace
}  // namespace pjlfmt
