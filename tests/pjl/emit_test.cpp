// The start-job walk (which variants the job settings select, in which order), the trailer, the
// colour-adjust entries and the lookups over the job settings and the model's option lists.
#include <gtest/gtest.h>

#include <zplat/testkit.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "modeldata/cmndcdata.h"
#include "modeldata/optionrows.h"
#include "pjl/pjlemit.h"
#include "pjl/pjllookup.h"
#include "pjl/pjlsources.h"
#include "settings/devoptions.h"
#include "settings/oemdev.h"
#include "vdfc/layout.h"
#include "common/model_override.h"

namespace {

// Every variant's template is its own name followed by ';', so what is sent reads as the list of
// variants in sending order.
std::string listSource(const std::vector<std::pair<std::string, std::vector<std::string>>>& entries) {
  std::string s = "layout command\nsection PJL_StartCommand\n";
  for (const auto& [name, variants] : entries) {
    s += "  entry " + name + "\n";
    for (const std::string& v : variants) s += "    variant " + v + " pjl=\"" + v + ";\"\n";
  }
  return s + "section PJL_EndCommand\n  entry Footer\n    variant EndJob pjl=\"footer;\"\n"
             "  entry Trailer\n    variant EndJob pjl=\"end1;\"\n    variant Other pjl=\"other;\"\n"
             "  entry trailer\n    variant EndJob pjl=\"lower;\"\n  entry Trailer\n    variant EndJob pjl=\"end2;\"\n";
}

void Append(void* context, const BYTE* data, DWORD length) {
  static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(data), length);
}

const std::vector<std::pair<std::string, std::vector<std::string>>> kEntries = {
    {"NonUI1", {"DateStamp", "StringCodeSet", "DriverJobId", "VECOE", "UserName", "Comment", "StartJob"}},
    {"jobname", {"JobNameAuto"}},  // other letter case: not recognised
    {"JobName", {"JobNameAuto", "JobNameCustom"}},
    {"Embeded_3", {"X"}},
    {"VeDriver", {"X"}},
    {"JobRetention", {"NormalPrint", "SecurePrint", "SaveBox"}},
    {"OutputMethod", {"NormalPrint", "SecurePrint", "SecurePrintId", "SecPassword", "SaveBox"}},
    {"Collate", {"CollateON", "CollateOFF"}},
    {"UserAuthentication",
     {"UserAuthenticationOFF", "PublicUser", "PublicUserPassword", "UserAuthSVType_None", "RecipientUser",
      "RecipientUserName", "RecipientPassword", "Interim_SelectType_Flex", "Interim_ControlCount", "Interim_ControlID",
      "Interim_ControlType", "Interim_String", "Interim_Password", "Interim_Numeric", "Interim_Select",
      "Interim_ScreenID"}},
    {"AccountTrack", {"DepartmentName", "DepartmentPassword"}},
    {"EmailNotify", {"EmailNotifyON", "EmailNotifyOFF"}},
    {"ColAdj_Brightness", {"ColAdj_Brightness", "ColAdj_Contrast"}},
    {"Unknown", {"X"}},
    {"NonUI2", {"EnterLang", "DrvLanguageEnglishUSA", "DrvVersion", "OsType64bit"}},
};

class StartJob : public ::testing::Test {
 protected:
  void SetUp() override {
    auto bytes = modeloverride::CompileEdited(listSource(kEntries));
    LoadCommandDataImage(&lists, bytes.data(), static_cast<DWORD>(bytes.size()));
    job.pfnSink = Append;
    job.pSinkContext = &sent;
    oem = std::make_unique<OEMDEV>();
    dev = std::make_unique<DEVOPTION>();
    caps = std::make_unique<CMNDCDATA>();
    std::memset(oem.get(), 0, sizeof(OEMDEV));
    std::memset(dev.get(), 0, sizeof(DEVOPTION));
    std::memset(caps.get(), 0, sizeof(CMNDCDATA));
    caps->nCountry = 1033;
    // Device options: OpHDD (installed / not), DevUserAuthentication, DevAccountTrack.
    AddOption("OpHDD", {"EnaOpHDD", "DisOpHDD"});
    AddOption("DevUserAuthentication", {"DevUserAuthentic_Dis", "DevUserAuthentic_Engin", "DevUserAuthentic_InterSV"});
    AddOption("DevAccountTrack", {"DevAccountTrack_Dis", "DevAccountTrack_Ena"});
    table.push_back(DevOptionEntry{});
    in.pOemDev = oem.get();
    in.pDevOption = dev.get();
    in.pDevOptionTable = table.data();
    in.pfnMatchDevOption = MatchDevOptionValue;
    in.pCaps = caps.get();
    in.pCollateCopies = &collateCopies;
  }
  void TearDown() override { FreeCommandData(&lists); }

  void AddOption(const char* name, std::vector<const char*> values) {
    auto& rows = valueRows.emplace_back(values.size() + 1);
    for (size_t i = 0; i < values.size(); ++i) std::strcpy(rows[i].szKeyword, values[i]);
    DevOptionEntry e{};
    std::strcpy(e.head.szKeyword, name);
    e.pValues = rows.data();
    table.push_back(e);
  }
  void Select(const char* option, LONG index) {
    for (size_t i = 0; i < table.size(); ++i)
      if (std::strcmp(table[i].head.szKeyword, option) == 0) dev->anOptionValue[i] = index;
  }
  std::string Walk() {
    sent.clear();
    EmitPjlStartJob(&job, lists.pStart, &in);
    return sent;
  }

  CommandLists lists{};
  PjlJob job{};
  std::string sent;
  std::unique_ptr<OEMDEV> oem;
  std::unique_ptr<DEVOPTION> dev;
  std::unique_ptr<CMNDCDATA> caps;
  std::vector<std::vector<OptionEntry>> valueRows;
  std::vector<DevOptionEntry> table;
  PjlStartJobInputs in{};
  WORD collateCopies = 0;
};

TEST_F(StartJob, DefaultJobInFileOrder) {
  // NonUI1 sends its variants in its own order, whatever their order in the file; NonUI2 last.
  EXPECT_EQ(Walk(),
            "StartJob;Comment;UserName;VECOE;DriverJobId;StringCodeSet;DateStamp;"
            "JobNameAuto;NormalPrint;NormalPrint;CollateOFF;UserAuthenticationOFF;EmailNotifyOFF;"
            "ColAdj_Brightness;OsType64bit;DrvVersion;DrvLanguageEnglishUSA;EnterLang;");
  caps->nCountry = 2058;  // no language variant
  EXPECT_EQ(Walk().substr(Walk().find("OsType64bit")), "OsType64bit;DrvVersion;EnterLang;");
}

TEST_F(StartJob, OutputMethodsAndPasswords) {
  struct Case {
    BYTE method;
    const char* retention;
    const char* output;
  } cases[] = {
      {3, "SecurePrint;", "SecurePrint;SecurePrintId;SecPassword;"},
      {5, "SaveBox;", ""},
      {7, "", "SaveBox;"},
      {42, "", ""},
  };
  for (const Case& c : cases) {
    oem->nOutputMethod = c.method;
    std::string s = Walk();
    size_t from = s.find("JobNameAuto;") + 12, to = s.find("CollateOFF;");
    EXPECT_EQ(s.substr(from, to - from), std::string(c.retention) + c.output) << int(c.method);
  }
}

// The withholding decision: the model's hardening-security switch and the printer's own word (taken
// before the per-user block) must both be set; the word of the device options the walk sees (the
// per-user block's, after the replacement) does not count. Withheld are the secure-print, public
// user, recipient and department passwords, never the copy-protect password (a stamp entry).
TEST_F(StartJob, PasswordsWithheldInHardeningSecurityMode) {
  caps->UserAuthentication_M = 1;
  Select("DevUserAuthentication", 1);  // by the device
  Select("DevAccountTrack", 1);
  struct Case {
    LONG modelSwitch;
    SHORT printerWord;
    SHORT userBlockWord;
    bool withheld;
  } cases[] = {
      {0, 0, 0, false}, {0, 1, 0, false}, {1, 0, 0, false}, {1, 1, 0, true},
      {0, 0, 1, false}, {0, 1, 1, false}, {1, 0, 1, false}, {1, 1, 1, true},
  };
  for (const Case& c : cases) {
    caps->HardeningSecurityMode = c.modelSwitch;
    in.nPrinterHardSecurityMode = c.printerWord;
    dev->nHardSecurityMode = c.userBlockWord;
    std::string what = "switch " + std::to_string(c.modelSwitch) + " word " + std::to_string(c.printerWord) +
                       " per-user word " + std::to_string(c.userBlockWord);
    oem->nOutputMethod = 3;
    oem->nUserType = 0;
    std::string s = Walk();
    EXPECT_EQ(s.find("SecPassword;") == std::string::npos, c.withheld) << what << ": " << s;
    EXPECT_EQ(s.find("PublicUserPassword;") == std::string::npos, c.withheld) << what << ": " << s;
    EXPECT_NE(s.find("SecurePrint;SecurePrintId;"), std::string::npos) << what;
    oem->nOutputMethod = 0;
    oem->nUserType = 1;
    s = Walk();
    EXPECT_EQ(s.find("RecipientPassword;") == std::string::npos, c.withheld) << what << ": " << s;
    EXPECT_EQ(s.find("DepartmentPassword;") == std::string::npos, c.withheld) << what << ": " << s;
    EXPECT_NE(s.find("RecipientUserName;"), std::string::npos) << what;
    EXPECT_NE(s.find("DepartmentName;"), std::string::npos) << what;
  }
}

TEST_F(StartJob, CollateNeedsStorageAndTheModelSwitch) {
  caps->Collate = 1;
  in.bCollateRequested = TRUE;
  oem->nCopies = 3;
  Select("OpHDD", 1);  // no hard disk and no memory card
  EXPECT_NE(Walk().find("CollateOFF;"), std::string::npos);
  EXPECT_EQ(collateCopies, 0);
  Select("OpHDD", 0);
  EXPECT_NE(Walk().find("CollateON;"), std::string::npos);
  EXPECT_EQ(collateCopies, 3);
  collateCopies = 0;
  in.bDriverSeparatorPage = TRUE;
  oem->CoverPrinter.nSeparatorMode = 1;
  std::string s = Walk();
  EXPECT_EQ(s.find("Collate"), std::string::npos);
  EXPECT_EQ(collateCopies, 0);
}

TEST_F(StartJob, AuthenticationAndAccounts) {
  caps->UserAuthentication_M = 1;
  Select("DevUserAuthentication", 1);  // by the device
  Select("DevAccountTrack", 1);
  std::string s = Walk();
  EXPECT_NE(s.find("PublicUser;PublicUserPassword;UserAuthSVType_None;EmailNotifyOFF"), std::string::npos) << s;
  oem->nUserType = 1;
  s = Walk();
  EXPECT_NE(s.find("RecipientUser;RecipientUserName;RecipientPassword;UserAuthSVType_None;DepartmentName;DepartmentPassword;"),
            std::string::npos) << s;
  caps->HardeningSecurityMode = 1;
  in.nPrinterHardSecurityMode = 1;
  s = Walk();
  EXPECT_NE(s.find("RecipientUser;RecipientUserName;UserAuthSVType_None;DepartmentName;EmailNotifyOFF"), std::string::npos) << s;
  // Authentication off and a held job: nothing at all for the entry.
  Select("DevUserAuthentication", 0);
  oem->nOutputMethod = 9;
  EXPECT_EQ(Walk().find("UserAuth"), std::string::npos);
}

TEST_F(StartJob, ServerDefinedControls) {
  caps->UserAuthentication_M = 1;
  caps->InterimAuthenticSetting = 1;
  oem->nUserType = 1;
  Select("DevUserAuthentication", 2);
  std::vector<BYTE> record(INTERIM_UI_RECORD_SIZE, 0);
  const SHORT count = 12;  // only ten controls exist
  std::memcpy(&record[36], &count, 2);
  auto control = [&](int k) { return &record[40 + PJL_INTERIM_CONTROL_SIZE * k]; };
  for (int k = 0; k < 10; ++k) control(k)[32] = 7;  // not sent
  control(0)[32] = 1;
  control(1)[32] = 4;
  control(1)[36] = 7;  // a date kind without a variant
  control(2)[32] = 6;
  // Answers typed into masked entries: a password goes by the enciphering variant; a masked number,
  // for which the model has no enciphering variant, is not sent at all (not as a plain number).
  control(3)[32] = 1;
  control(3)[INTERIM_E_MASKED] = 1;
  control(4)[32] = 2;
  control(4)[INTERIM_E_MASKED] = 1;
  SHORT index[2] = {-1, -1};
  in.pInterimRecord = record.data();
  in.pInterimIndex = index;
  std::string s = Walk();
  std::string expected = "RecipientUser;Interim_SelectType_Flex;Interim_ControlCount;"
                         "Interim_ControlID;Interim_ControlType;Interim_String;"
                         "Interim_ControlID;Interim_ControlType;"
                         "Interim_ControlID;Interim_ControlType;Interim_Select;"
                         "Interim_ControlID;Interim_ControlType;Interim_Password;"
                         "Interim_ControlID;Interim_ControlType;";
  for (int k = 5; k < 10; ++k) expected += "Interim_ControlID;Interim_ControlType;";
  expected += "Interim_ScreenID;";
  EXPECT_NE(s.find(expected), std::string::npos) << s;
  EXPECT_EQ(index[0], 10);  // left at the control count
  EXPECT_EQ(index[1], 0);
}

TEST_F(StartJob, TrailerAndNothingWithoutLists) {
  sent.clear();
  EmitPjlEndJob(&job, lists.pEnd);
  EXPECT_EQ(sent, "end1;end2;");
  sent.clear();
  EmitPjlEndJob(&job, nullptr);
  EmitPjlStartJob(&job, nullptr, &in);
  EXPECT_EQ(sent, "");
}

TEST(PjlLanguage, Variants) {
  EXPECT_STREQ(PjlLanguageVariant(1028), "DrvLanguageChinese_tw");
  EXPECT_STREQ(PjlLanguageVariant(17), "DrvLanguageJapanese");
  EXPECT_EQ(PjlLanguageVariant(2058), nullptr);
  EXPECT_EQ(PjlLanguageVariant(4), nullptr);
}

TEST(PjlLookups, TrayMediaAndRows) {
  auto oem = std::make_unique<OEMDEV>();
  std::memset(oem.get(), 0, sizeof(OEMDEV));
  const LONG autoTray = 7;
  oem->PTInfoAuto.nPaperWeight = 90;
  oem->PTInfoAuto.nPaperType2 = 2;
  oem->PTInfoEach[3].nValue = 260;
  oem->PTInfoEach[3].nPaperWeight = 120;
  oem->PTInfoEach[3].nPaperColor = 4;
  oem->PTInfoEach[3].nPaperPrePunched = 1;
  oem->PTInfoEach[3].nPaperType2 = 5;
  oem->nDefaultSource = autoTray;
  EXPECT_EQ(GetTrayMediaWeight(PJL_JOB_SOURCE, oem.get(), autoTray), 90);
  EXPECT_EQ(GetTrayMediaWeight(260, oem.get(), autoTray), 120);
  EXPECT_EQ(GetTrayMediaColor(260, oem.get(), autoTray), 4);
  EXPECT_EQ(GetTrayPrePunched(260, oem.get(), autoTray), 1);
  EXPECT_EQ(GetTrayMediaWeight(261, oem.get(), autoTray), 0);

  auto caps = std::make_unique<CMNDCDATA>();
  std::memset(caps.get(), 0, sizeof(CMNDCDATA));
  std::vector<OptionTextEntry> media(4);
  std::memset(media.data(), 0, media.size() * sizeof(OptionTextEntry));
  const char* names[] = {"Plain", "Thick1", "Recycled"};
  const LONG values[] = {1, 2, 5};
  for (int i = 0; i < 3; ++i) {
    std::strcpy(media[i].head.szKeyword, names[i]);
    media[i].head.nValue = values[i];
  }
  caps->pMediaType = media.data();
  SHORT row = -1;
  oem->nMediaType = 5;
  EXPECT_TRUE(FindJobMediaTypeRow(caps.get(), oem.get(), autoTray, &row));
  EXPECT_STREQ(MediaTypeKeyword(caps.get(), row), "Recycled");
  caps->MediaTypeDetail = 1;  // media per source: the automatic tray's
  EXPECT_TRUE(FindJobMediaTypeRow(caps.get(), oem.get(), autoTray, &row));
  EXPECT_STREQ(MediaTypeKeyword(caps.get(), row), "Thick1");
  oem->nDefaultSource = 999;  // a source without a record
  EXPECT_FALSE(FindJobMediaTypeRow(caps.get(), oem.get(), autoTray, &row));
  EXPECT_EQ(row, 0);
  EXPECT_EQ(MediaTypeKeyword(caps.get(), 3), nullptr);
}

TEST(PjlLookups, AutoBinding) {
  auto oem = std::make_unique<OEMDEV>();
  std::memset(oem.get(), 0, sizeof(OEMDEV));
  auto caps = std::make_unique<CMNDCDATA>();
  std::memset(caps.get(), 0, sizeof(CMNDCDATA));
  // No paper rows: an unlisted paper gives left binding, and the print position may be set.
  EXPECT_EQ(ResolveAutoBinding(caps.get(), 9, 1, oem.get()), PJL_LEFT_BINDING);
  EXPECT_TRUE(PaperAllowsPrintPosition(caps.get(), 9, 357));
  // A booklet made by the device: portrait left, landscape top; a two-in-one layout swaps them.
  oem->nDuplex = 4;
  EXPECT_EQ(ResolveAutoBinding(caps.get(), 9, 1, oem.get()), PJL_LEFT_BINDING);
  EXPECT_EQ(ResolveAutoBinding(caps.get(), 9, 2, oem.get()), PJL_TOP_BINDING);
  oem->bLayout = 1;
  EXPECT_EQ(ResolveAutoBinding(caps.get(), 9, 1, oem.get()), PJL_TOP_BINDING);
  EXPECT_EQ(ResolveAutoBinding(caps.get(), 0x1005, 2, oem.get()), PJL_LEFT_BINDING);
}

// A stored per-user block of any size up to the device options' own, of any type, is read as it
// stands: a shorter one fills only the leading bytes. A larger one counts as missing.
TEST(PjlLookups, PerUserDeviceOptionsUpToTheirSize) {
  zplat::test::FreshHostRoot root;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\PjlTest", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  std::vector<BYTE> out(DEVOPTION_SIZE, 0xAA);
  EXPECT_EQ(ReadQA521149Hkcu(key, out.data(), DEVOPTION_SIZE), 0);  // no value
  EXPECT_EQ(ReadQA521149Hkcu(nullptr, out.data(), DEVOPTION_SIZE), 0);
  std::vector<BYTE> shortValue(100, 1);
  RegSetValueExW(key, QA521149_VALUE_NAME, 0, REG_BINARY, shortValue.data(), 100);
  EXPECT_EQ(ReadQA521149Hkcu(key, out.data(), DEVOPTION_SIZE), 1);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[99], 1);
  EXPECT_EQ(out[100], 0xAA);
  std::vector<BYTE> whole(DEVOPTION_SIZE, 2);
  RegSetValueExW(key, QA521149_VALUE_NAME, 0, REG_NONE, whole.data(),
                 DEVOPTION_SIZE);  // the type is not asked
  EXPECT_EQ(ReadQA521149Hkcu(key, out.data(), DEVOPTION_SIZE), 1);
  EXPECT_EQ(out, whole);
  std::vector<BYTE> longValue(2000, 3);
  RegSetValueExW(key, QA521149_VALUE_NAME, 0, REG_BINARY, longValue.data(), 2000);
  EXPECT_EQ(ReadQA521149Hkcu(key, out.data(), DEVOPTION_SIZE), 0);
  EXPECT_EQ(out, whole);
  RegCloseKey(key);
}

}  // namespace
